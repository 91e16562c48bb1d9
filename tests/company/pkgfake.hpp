// Test doubles of the company package tests: a scoped edition identity, a
// scoped swap of a module's entry table, a recording Alder package, recording
// fakes over every module, and a thermo set in core whose header words a test
// sets.
#pragma once
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "company/bgnfug.hpp"
#include "company/cvmeth.hpp"
#include "company/edinit.hpp"
#include "company/mshex1.hpp"
#include "company/oresen.hpp"
#include "company/sangcv.hpp"
#include "company/t8dp26.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"

namespace tvx::pkgtest {

// Sets the edition identity for one scope.
class EditionGuard {
 public:
  explicit EditionGuard(INTEGER id, INTEGER kspecl) : saved_(g_edition) {
    g_edition.ispcno = id;
    g_edition.kspecl = kspecl;
  }
  explicit EditionGuard(INTEGER id) : EditionGuard(id, id) {}
  ~EditionGuard() { g_edition = saved_; }
  EditionGuard(const EditionGuard&) = delete;
  EditionGuard& operator=(const EditionGuard&) = delete;

 private:
  EditionIdentity saved_;
};

// Puts a copy of a module's table back at the end of the scope.
template <class T>
class TableSwap {
 public:
  explicit TableSwap(T& table) : table_(table), saved_(table) {}
  ~TableSwap() { table_ = saved_; }
  TableSwap(const TableSwap&) = delete;
  TableSwap& operator=(const TableSwap&) = delete;
  T& operator*() { return table_; }

 private:
  T& table_;
  T saved_;
};

// ---- a recording Alder package ----

struct AlderCall {
  std::string entry;
  std::vector<std::string> keys;  // the keywords the count covers, trailing blanks removed
  int keylen = 0;
  std::array<REAL*, kPr1Slots> slot{};
  std::array<REAL, kPr1Slots> in{};  // first element of each slot as the call found it
  REAL t = 0, p = 0;
  INTEGER phase = 0, method = 0, set = 0, comp = 0, nc = 0, level = 0, unit = 0;
  std::string caller;
  // CFLASH only.
  INTEGER type = 0, itpfix = 0, iwat = 0, conv_in = 0;
  REAL spec = 0;
  REAL* work = nullptr;
};

// What the recording package answers.
struct AlderAnswer {
  INTEGER status = 0;             // EDLMXP, EDLPR1; CFLASH: the error code
  std::map<int, REAL> slot;       // value slot k := value (its first element)
  // CFLASH.
  INTEGER conv = 0;
  bool set_conv = false;
  REAL pmpa = 0, t = 0, lhc = 0, v = 0;
  bool set_p = false, set_t = false, set_lhc_v = false;
  std::vector<REAL> x, y;         // written when not empty
};

struct AlderLog {
  std::vector<AlderCall> calls;
  AlderAnswer answer;
};
inline AlderLog g_alder_log;

inline std::vector<std::string> key_list(const char* keys, int keylen, INTEGER n) {
  std::vector<std::string> out;
  for (INTEGER i = 0; i < n; ++i) {
    std::string k(keys + i * keylen, static_cast<std::size_t>(keylen));
    while (!k.empty() && k.back() == ' ') k.pop_back();
    out.push_back(k);
  }
  return out;
}

inline void answer_slots(AlderCall& c) {
  for (auto [k, v] : g_alder_log.answer.slot) *c.slot[static_cast<std::size_t>(k - 1)] = v;
}

// Records a keyword call of the package and answers it.
inline void keyword_call(AlderCall& c, const char* keys, int keylen, const INTEGER* nkeys,
                         const REAL* t, const REAL* p, const INTEGER* phase,
                         const INTEGER* method, const INTEGER* set, const INTEGER* comp,
                         INTEGER* status, const INTEGER* level, const INTEGER* unit,
                         const char* caller, int callerlen) {
  c.keys = key_list(keys, keylen, *nkeys);
  c.keylen = keylen;
  c.t = *t;
  c.p = *p;
  c.phase = *phase;
  c.method = *method;
  c.set = *set;
  c.comp = *comp;
  c.level = *level;
  c.unit = *unit;
  c.caller.assign(caller, static_cast<std::size_t>(callerlen));
  for (std::size_t k = 0; k < c.slot.size(); ++k) c.in[k] = c.slot[k] != nullptr ? *c.slot[k] : 0.0;
  answer_slots(c);
  *status = g_alder_log.answer.status;
  g_alder_log.calls.push_back(c);
}

inline void fake_mxp(const char* keys, int keylen, const INTEGER* nkeys, REAL* s1, REAL* s2,
                     REAL* s3, REAL* s4, REAL* s5, REAL* s6, REAL* s7, REAL* s8, REAL* s9,
                     REAL* s10, const REAL* t, const REAL* p, const INTEGER* phase,
                     const INTEGER* method, const INTEGER* set, INTEGER* comp, const INTEGER* nc,
                     INTEGER* status, const INTEGER* level, const INTEGER* unit, const char* caller,
                     int callerlen) {
  AlderCall c;
  c.entry = "EDLMXP";
  c.slot = {s1, s2, s3, s4, s5, s6, s7, s8, s9, s10};
  c.nc = *nc;
  keyword_call(c, keys, keylen, nkeys, t, p, phase, method, set, comp, status, level, unit,
               caller, callerlen);
}

inline void fake_pr1(const char* keys, int keylen, const INTEGER* nkeys, REAL* s1, REAL* s2,
                     REAL* s3, REAL* s4, REAL* s5, REAL* s6, REAL* s7, REAL* s8, REAL* s9,
                     REAL* s10, REAL* s11, REAL* s12, REAL* s13, REAL* s14, REAL* s15, REAL* s16,
                     REAL* s17, REAL* s18, REAL* s19, REAL* s20, const INTEGER* set, INTEGER* comp,
                     const REAL* t, const REAL* p, const INTEGER* phase, const INTEGER* method,
                     INTEGER* status, const INTEGER* level, const INTEGER* unit, const char* caller,
                     int callerlen) {
  AlderCall c;
  c.entry = "EDLPR1";
  c.slot = {s1,  s2,  s3,  s4,  s5,  s6,  s7,  s8,  s9,  s10,
            s11, s12, s13, s14, s15, s16, s17, s18, s19, s20};
  keyword_call(c, keys, keylen, nkeys, t, p, phase, method, set, comp, status, level, unit,
               caller, callerlen);
}

inline void fake_cflash(const INTEGER* type, const REAL* spec, REAL* t, REAL* p,
                        const INTEGER* method, const INTEGER* set, const INTEGER* nc,
                        const REAL*, REAL* x, REAL* y, REAL* work, REAL* lhc, REAL* v,
                        const INTEGER* itpfix, const INTEGER* iwat, INTEGER* conv, INTEGER* ierr) {
  const AlderAnswer& a = g_alder_log.answer;
  AlderCall c;
  c.entry = "CFLASH";
  c.type = *type;
  c.spec = *spec;
  c.t = *t;
  c.p = *p;
  c.method = *method;
  c.set = *set;
  c.nc = *nc;
  c.itpfix = *itpfix;
  c.iwat = *iwat;
  c.conv_in = *conv;
  c.work = work;
  for (INTEGER i = 0; i < *nc; ++i) work[i] = 7.0;  // the work array is the package's
  if (a.set_t) *t = a.t;
  if (a.set_p) *p = a.pmpa;
  if (a.set_lhc_v) {
    *lhc = a.lhc;
    *v = a.v;
  }
  if (!a.x.empty()) std::copy(a.x.begin(), a.x.end(), x);
  if (!a.y.empty()) std::copy(a.y.begin(), a.y.end(), y);
  if (a.set_conv) *conv = a.conv;
  *ierr = a.status;
  g_alder_log.calls.push_back(c);
}

inline void fake_nam(char* name, int len, const INTEGER* method) {
  std::string s = "M" + std::to_string(*method);
  s.resize(static_cast<std::size_t>(len), ' ');
  std::copy(s.begin(), s.end(), name);
  AlderCall c;
  c.entry = "EDLNAM";
  c.method = *method;
  g_alder_log.calls.push_back(c);
}

// The recording package in the Alder table for one scope.
class FakeAlder {
 public:
  FakeAlder() : swap_(g_pkg_exx) {
    g_alder_log = AlderLog{};
    g_pkg_exx.EDLMXP = fake_mxp;
    g_pkg_exx.EDLPR1 = fake_pr1;
    g_pkg_exx.CFLASH = fake_cflash;
    g_pkg_exx.EDLNAM = fake_nam;
  }
  ~FakeAlder() { g_alder_log = AlderLog{}; }
  AlderAnswer& answer() { return g_alder_log.answer; }
  std::vector<AlderCall>& calls() { return g_alder_log.calls; }

 private:
  TableSwap<AlderEntries> swap_;
};

// ---- a thermo set in core ----

// Sectors 1-3 of a set record in the arena (24 words each), set number 3,
// K-value method code and words 13 as the test sets them.
class FakeSet {
 public:
  explicit FakeSet(INTEGER kcode = 0) : saved_(g_ths) {
    CMINIT(0, 0, 0);
    const INTEGER base = ICMGTI(4 * th::kHeaderLen, 1);
    for (int s = 1; s <= 3; ++s) g_ths.isec(s) = base + th::kHeaderLen * (s - 1);
    g_ths.isec(th::kSecDir) = base + 3 * th::kHeaderLen;
    g_ths.current_set = kSet;
    kvalue(kcode);
  }
  ~FakeSet() { g_ths = saved_; }
  FakeSet(const FakeSet&) = delete;
  FakeSet& operator=(const FakeSet&) = delete;

  static constexpr INTEGER kSet = 3;
  void kvalue(INTEGER code) { cm_seti(th_iword(th::kSecCode, th::kSlotK), code); }
  void word13(int sector, INTEGER v) { cm_seti(th_iword(sector, 13), v); }

 private:
  ThSets saved_;
};

// Sets the GCL flash option and the company trace level for one scope.
class Options {
 public:
  Options(INTEGER flash_option, INTEGER trace = 0) : gcl_(g_gcl), gdp_(g_gdp) {
    g_gcl.w(gcl::kFlashOption) = flash_option;
    g_gdp.w(kGdpCompanyTrace) = trace;
  }
  ~Options() {
    g_gcl = gcl_;
    g_gdp = gdp_;
  }

 private:
  GclBlock gcl_;
  GdpBlock gdp_;
};

// ---- recording fakes over every module ----

template <std::size_t N>
struct Lit {
  char s[N];
  constexpr Lit(const char (&a)[N]) { std::copy(a, a + N, s); }
};

inline std::vector<std::string> g_entry_calls;

// An entry that records its name and answers nothing (0 for a function).
template <Lit L, class R, class... P>
R rec(P...) {
  g_entry_calls.emplace_back(L.s);
  if constexpr (!std::is_void_v<R>) return R{};
}

// Every entry of every module records its call, for one scope.
class RecordAll {
 public:
  RecordAll();
  ~RecordAll() { g_entry_calls.clear(); }

 private:
  TableSwap<AlderEntries> exx_{g_pkg_exx};
  TableSwap<TyEntries> ty_{g_pkg_ty};
  TableSwap<BirchEntries> mob_{g_pkg_mob};
  TableSwap<CedarPropEntries> shl2_{g_pkg_shl2};
  TableSwap<CedarUtilEntries> shl_{g_pkg_shl};
  TableSwap<DogwoodEntries> br_{g_pkg_br};
  TableSwap<SnEntries> sn_{g_pkg_sn};
};

}  // namespace tvx::pkgtest
