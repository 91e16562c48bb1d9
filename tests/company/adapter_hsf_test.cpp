// The company enthalpy, entropy and fugacity adapters behind the edition
// identity: the hooks' gate in the standard edition, the adapter each
// edition selects, and what each adapter hands its package and how it
// converts the answer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "company/brinit.hpp"
#include "company/brthvl.hpp"
#include "company/kslhvl.hpp"
#include "company/mobhvl.hpp"
#include "company/spchvl.hpp"
#include "dogwood.hpp"
#include "phaseeq/fvcalc.hpp"
#include "pkgfake.hpp"
#include "pkgmsg.hpp"
#include "runtime/cpu.hpp"
#include "tests/runtime/dm_units.hpp"
#include "thermo/leekh.hpp"

namespace tvx::pkgtest {
namespace {

enum class Hook { kEnthalpy, kEntropy, kFugacity };

// One call of a hook with a request; fugacity results land in lnphi and
// dlnphip (nc elements each), the hook's status in status.
struct HookCall {
  REAL v = -7.0, dv = -7.0;
  REAL lnphi[4] = {-7, -7, -7, -7};
  REAL dlnphip[4] = {3, 3, 3, 3};
  INTEGER status = -5;

  void run(Hook hook, const CompanyPropRequest& r, INTEGER iopt = fugopt::kNone) {
    REAL comp[4] = {}, z = 0, dt[4] = {}, dn[16] = {}, fsat[4] = {}, poy[4] = {}, gam[4] = {};
    switch (hook) {
      case Hook::kEnthalpy: SPCHVL(r.code, r.nc, 1, comp, v, dv, &r); break;
      case Hook::kEntropy: SPCSVL(r.code, r.nc, comp, v, dv, &r); break;
      case Hook::kFugacity:
        SPCFUG(r.nc, r.t, r.p, r.x, iopt, r.code, r.phase, z, lnphi, dt, dlnphip, dn, r.nc * r.nc,
               fsat, poy, gam, 1, status);
        break;
    }
  }
};

const REAL kX[3] = {0.2, 0.3, 0.5};

CompanyPropRequest request(INTEGER code, INTEGER phase = cphase::kLiquid, bool deriv = false,
                           bool ideal = false) {
  return CompanyPropRequest{code, 3, 350.0, 2000.0, kX, phase, deriv, ideal};
}

// A Dogwood run whose block and GPR words are cleared afterwards.
class CompanyHsf : public DogwoodRun {
 protected:
  void TearDown() override {
    g_brblk = DogwoodBlock{};
    g_gpr = GprBlock{};
    UnitTables::TearDown();
  }
};

// Gate: in the standard edition no company code reaches a package; the
// hooks answer their standard values.
TEST_F(CompanyHsf, StandardEditionHooksReachNoEntry) {
  RecordAll rec;
  FakeSet set;
  for (INTEGER code = 711; code <= 765; ++code) {
    set.kvalue(code);
    for (INTEGER phase : {cphase::kLiquid, cphase::kVapour}) {
      const CompanyPropRequest r = request(code, phase, true, true);
      for (Hook hook : {Hook::kEnthalpy, Hook::kEntropy}) {
        HookCall c;
        c.run(hook, r);
        EXPECT_EQ(c.v, 0.0) << code;
        EXPECT_EQ(c.dv, 0.0) << code;
      }
      HookCall f;
      f.run(Hook::kFugacity, r, fugopt::kComposition);
      EXPECT_DOUBLE_EQ(f.lnphi[2], std::log(2000.0)) << code;
      EXPECT_EQ(f.status, -5) << code;  // untouched
      EXPECT_EQ(f.dlnphip[0], 3.0) << code;
    }
  }
  EXPECT_TRUE(g_entry_calls.empty()) << g_entry_calls.front();
}

// Each edition takes its own family's adapter; the Alder edition takes the
// Birch adapters for Birch codes and none for other packages' codes.
TEST_F(CompanyHsf, EditionSelectsTheAdapter) {
  using V = std::vector<std::string>;
  struct Case {
    INTEGER edition, code;
    Hook hook;
    INTEGER phase;
    V calls;
  };
  const INTEGER L = cphase::kLiquid, G = cphase::kVapour;
  const Case cases[] = {
      {edition::kCedar, 712, Hook::kEnthalpy, L, {"SPPHVL", "SPPWRN"}},
      {edition::kCedar, 713, Hook::kEntropy, G, {"SPPSVL", "SPPWRN"}},
      {edition::kCedar, 715, Hook::kFugacity, L, {"SPPFUG", "SPPWRN", "SPPLRF", "SPPWRN"}},
      {edition::kCedar, 712, Hook::kFugacity, G, {"SPPFUG", "SPPWRN"}},
      {edition::kBirch, 733, Hook::kEnthalpy, L, {"MOBILH"}},
      {edition::kBirch, 735, Hook::kEntropy, G, {"MOBILS"}},
      {edition::kBirch, 732, Hook::kFugacity, G, {"MOBILK"}},
      {edition::kBirch, 736, Hook::kFugacity, G, {}},  // no fugacity model
      {edition::kAlder, 721, Hook::kEnthalpy, L, {"EDLMXP"}},
      {edition::kAlder, 755, Hook::kEntropy, G, {"EDLMXP"}},
      {edition::kAlder, 753, Hook::kFugacity, L, {"EDLMXP"}},
      {edition::kAlder, 733, Hook::kEnthalpy, G, {"MOBILH"}},
      {edition::kAlder, 712, Hook::kEnthalpy, G, {}},
      {edition::kAlder, 761, Hook::kFugacity, G, {}},
      {edition::kDogwood, 761, Hook::kEnthalpy, L, {"BXNORM", "BGNHVL"}},
      {edition::kDogwood, 764, Hook::kEntropy, G, {"BXNORM", "BGNSVL"}},
      {edition::kDogwood, 762, Hook::kEnthalpy, G, {"BXNORM"}},  // its own branch
      {edition::kDogwood, 763, Hook::kFugacity, L, {"BXNORM", "BNSSET", "BGNFUG"}},
  };
  FakeSet set;
  RecordAll rec;
  BRINIT(3);  // the block of this run: the adapters' BRINIT returns at once
  for (const Case& c : cases) {
    EditionGuard ed(c.edition);
    g_entry_calls.clear();
    HookCall h;
    h.run(c.hook, request(c.code, c.phase));
    EXPECT_EQ(g_entry_calls, c.calls) << c.edition << " " << c.code;
  }
}

// ---- Cedar ----

struct CedarArgs {
  std::string entry;
  INTEGER n = 0, first = 0, last = 0, option = -1;
  std::string method, phase;
  REAL t = 0, p = 0, x1 = 0;
};
std::vector<CedarArgs> g_cedar;

template <Lit L>
void record_cedar(void* list, void* n, void* option, void* method, void* mlen, void* phase,
                  void* plen, void* t, void* p, void* x, void*, void*, void*, void*, void*) {
  CedarArgs a;
  a.entry = L.s;
  a.n = *static_cast<INTEGER*>(n);
  a.first = static_cast<INTEGER*>(list)[0];
  a.last = static_cast<INTEGER*>(list)[a.n - 1];
  a.option = *static_cast<INTEGER*>(option);
  a.method.assign(static_cast<char*>(method), static_cast<std::size_t>(*static_cast<int*>(mlen)));
  a.phase.assign(static_cast<char*>(phase), static_cast<std::size_t>(*static_cast<int*>(plen)));
  a.t = *static_cast<REAL*>(t);
  a.p = *static_cast<REAL*>(p);
  a.x1 = static_cast<REAL*>(x)[0];
  g_cedar.push_back(a);
}

// Component list, option code 0, 1, 4 or 5 by the two switches, method and
// phase names by code and phase; the results have no given place, so they
// answer undefined with a status.
TEST_F(CompanyHsf, CedarNamesAndOptions) {
  TableSwap<CedarPropEntries> shl2(g_pkg_shl2);
  (*shl2).SPPHVL = record_cedar<"SPPHVL">;
  (*shl2).SPPSVL = record_cedar<"SPPSVL">;
  struct Case {
    INTEGER code, phase;
    bool deriv, ideal;
    const char* method;
    const char* phase_name;
    INTEGER option;
  };
  const Case cases[] = {
      {712, cphase::kLiquid, false, false, "SMIRK ", "LIQUID", 0},
      {713, cphase::kLiquid, true, false, "NRTL  ", "LIQUID", 1},
      {713, cphase::kVapour, false, true, "SMIRK ", "VAPOUR", 4},
      {715, cphase::kVapour, true, true, "SADIP ", "VAPOUR", 5},
  };
  for (const Case& c : cases) {
    for (bool entropy : {false, true}) {
      g_cedar.clear();
      const CompanyPropRequest r = request(c.code, c.phase, c.deriv, c.ideal);
      REAL v = 1, dv = 1;
      const INTEGER st = entropy ? KSLSVL(r, v, dv) : KSLHVL(r, v, dv);
      ASSERT_EQ(g_cedar.size(), 1u);
      const CedarArgs& a = g_cedar[0];
      EXPECT_EQ(a.entry, entropy ? "SPPSVL" : "SPPHVL");
      EXPECT_EQ(a.n, 3);
      EXPECT_EQ(a.first, 1);
      EXPECT_EQ(a.last, 3);
      EXPECT_EQ(a.option, c.option) << c.code;
      EXPECT_EQ(a.method, c.method) << c.code;
      EXPECT_EQ(a.phase, c.phase_name) << c.code;
      EXPECT_EQ(a.t, 350.0);
      EXPECT_EQ(a.p, 2000.0);
      EXPECT_EQ(a.x1, 0.2);
      EXPECT_EQ(st, kRoleNotGiven);
      EXPECT_EQ(v, kUndefReal);
      EXPECT_EQ(dv, kUndefReal);
    }
  }
}

// Every fugacity warning becomes 1030001256 with the method name, the
// level and the first 250 characters of the text; ln phi is undefined.
TEST_F(CompanyHsf, CedarFugacityWarnings) {
  TableSwap<CedarUtilEntries> shl(g_pkg_shl);
  (*shl).SPPWRN = fake_sppwrn;
  Messages msgs;
  const std::string text = std::string(244, 'A') + "ENDING" + "HIDDEN";
  g_warnings = {{2, text}, {1, text}};
  REAL lnphi[3] = {0, 0, 0};
  CompanyFugOut out;
  out.lnphi = lnphi;
  EXPECT_EQ(KSLFUG(request(715, cphase::kVapour), fugopt::kTP, out), kRoleNotGiven);
  EXPECT_TRUE(g_warnings.empty());
  ASSERT_EQ(msgs.issued().size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const std::string& m = msgs.issued()[static_cast<std::size_t>(k)];
    const std::string head = "FUGACITY WARNING, LEVEL " + std::to_string(2 - k) + ", METHOD SADIP";
    EXPECT_NE(m.find(head), std::string::npos) << m;
    EXPECT_NE(m.find("AENDING"), std::string::npos) << m;
    EXPECT_EQ(m.find("HIDDEN"), std::string::npos) << m;
  }
  EXPECT_EQ(lnphi[1], kUndefReal);
}

// ---- Birch ----

struct BirchArgs {
  INTEGER model = 0, nc = 0, phase = 0;
  REAL t = 0, p = 0, x1 = 0;
  bool work = false;
};
std::vector<BirchArgs> g_birch;

void record_birch(void* model, void* nc, void* work, void* t, void* p, void* x, void* phase) {
  BirchArgs a;
  a.model = *static_cast<INTEGER*>(model);
  a.nc = *static_cast<INTEGER*>(nc);
  a.work = work != nullptr;
  if (work != nullptr) static_cast<REAL*>(work)[a.nc - 1] = 1.0;  // the package's array
  a.t = *static_cast<REAL*>(t);
  a.p = *static_cast<REAL*>(p);
  a.x1 = static_cast<REAL*>(x)[0];
  a.phase = *static_cast<INTEGER*>(phase);
  g_birch.push_back(a);
}

template <int N>
struct BirchEntry;
template <>
struct BirchEntry<20> {  // MOBILH
  static void f(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void*, void*,
                void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*) {
    record_birch(a1, a2, a3, a4, a5, a6, a7);
  }
};
template <>
struct BirchEntry<18> {  // MOBILS, MOBILK (no work array)
  static void f(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void*, void*,
                void*, void*, void*, void*, void*, void*, void*, void*, void*) {
    record_birch(a1, a2, a3, a4, a5, a6, a7);
  }
  static void k(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void*, void*, void*,
                void*, void*, void*, void*, void*, void*, void*, void*, void*) {
    record_birch(a1, a2, nullptr, a3, a4, a5, a6);
  }
};

// The model code, the work array of the arena (freed afterwards), T, P, the
// composition and the phase; no call for a composition summing to 0 or
// less; the fugacity models 731-733 only.
TEST_F(CompanyHsf, BirchCalls) {
  TableSwap<BirchEntries> mob(g_pkg_mob);
  (*mob).MOBILH = BirchEntry<20>::f;
  (*mob).MOBILS = BirchEntry<18>::f;
  (*mob).MOBILK = BirchEntry<18>::k;
  const INTEGER probe = ICMGTR(1, 0);
  INTEGER freed = probe;
  CMFRER(freed);
  for (bool entropy : {false, true}) {
    g_birch.clear();
    const CompanyPropRequest r = request(735, cphase::kVapour, true);
    REAL v = 1, dv = 1;
    EXPECT_EQ(entropy ? MOBSVL(r, v, dv) : MOBHVL(r, v, dv), kRoleNotGiven);
    ASSERT_EQ(g_birch.size(), 1u);
    EXPECT_EQ(g_birch[0].model, 735);
    EXPECT_EQ(g_birch[0].nc, 3);
    EXPECT_TRUE(g_birch[0].work);
    EXPECT_EQ(g_birch[0].t, 350.0);
    EXPECT_EQ(g_birch[0].p, 2000.0);
    EXPECT_EQ(g_birch[0].x1, 0.2);
    EXPECT_EQ(g_birch[0].phase, cphase::kVapour);
    EXPECT_EQ(v, kUndefReal);
    EXPECT_EQ(ICMGTR(1, 0), probe);  // the work array was freed
    freed = probe;
    CMFRER(freed);

    const REAL none[3] = {0.0, -0.2, 0.1};
    CompanyPropRequest empty = r;
    empty.x = none;
    g_birch.clear();
    EXPECT_EQ(entropy ? MOBSVL(empty, v, dv) : MOBHVL(empty, v, dv), 0);
    EXPECT_TRUE(g_birch.empty());
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(dv, 0.0);
  }
  for (INTEGER code = 730; code <= 734; ++code) {
    g_birch.clear();
    REAL lnphi[3] = {1, 1, 1};
    CompanyFugOut out;
    out.lnphi = lnphi;
    EXPECT_EQ(MOBFUG(request(code, cphase::kLiquid), fugopt::kNone, out), kRoleNotGiven);
    const bool model = code >= 731 && code <= 733;
    ASSERT_EQ(g_birch.size(), model ? 1u : 0u) << code;
    if (model) {
      EXPECT_EQ(g_birch[0].model, code);
    }
    EXPECT_EQ(lnphi[2], kUndefReal);
  }
}

// ---- Dogwood ----

struct DogwoodSeen {
  REAL t, p, x1, x2;
};
std::vector<DogwoodSeen> g_dogwood;
REAL g_dog_a = 0.0, g_dog_b = 0.0;  // package value a + b T (T in R)
bool g_dog_square = false;          // or a T^2

REAL dogwood_answer(void* t, void* p, void* x) {
  const REAL tr = *static_cast<REAL*>(t);
  const REAL* xs = static_cast<REAL*>(x);
  g_dogwood.push_back({tr, *static_cast<REAL*>(p), xs[0], xs[1]});
  return g_dog_square ? g_dog_a * tr * tr : g_dog_a + g_dog_b * tr;
}
void fake_bgnhvl(void* t, void* p, void* x, void*, void*, void*, REAL* v, void*, void*, void*,
                 void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
                 void*) {
  *v = dogwood_answer(t, p, x);
}
void fake_bgnsvl(void* t, void* p, void* x, void*, void*, void*, REAL* v) {
  *v = dogwood_answer(t, p, x);
}
// Normalises x(1..n) as the package would.
void adapter_hsf_fake_bxnorm(void* n, void* x, REAL* sum) {
  REAL* v = static_cast<REAL*>(x);
  const INTEGER k = *static_cast<INTEGER*>(n);
  *sum = 0.0;
  for (INTEGER i = 0; i < k; ++i) *sum += v[i];
  for (INTEGER i = 0; i < k; ++i) v[i] /= *sum;
}

class DogwoodHsf : public CompanyHsf {
 protected:
  void SetUp() override {
    CompanyHsf::SetUp();
    (*br_).BGNHVL = fake_bgnhvl;
    (*br_).BGNSVL = fake_bgnsvl;
    (*br_).BXNORM = adapter_hsf_fake_bxnorm;
    BRINIT(2);
    g_dogwood.clear();
  }
  TableSwap<DogwoodEntries> br_{g_pkg_br};
  // 300 K, 1000 kPa, an unnormalised composition.
  const REAL x_[2] = {2.0, 6.0};
  CompanyPropRequest req(INTEGER code, bool deriv) const {
    return CompanyPropRequest{code, 2, 300.0, 1000.0, x_, cphase::kVapour, deriv, false};
  }
};

// Published unit factors: T/R = 1.8 T/K; 1 psi = 6.894757293168361 kPa;
// 1 Btu/lb-mol = 2.326 kJ/kmol and 1 Btu/(lb-mol R) = 4.1868 kJ/(kmol K)
// (International Table Btu; NIST SP 811, Appendix B).
// The converter keeps its factors as 4-byte reals: results agree to a
// relative 1E-6.
constexpr REAL kTr = 540.0;
constexpr REAL kBtuPerLb = 2.326;
constexpr REAL kBtuPerLbR = 4.1868;
constexpr REAL kRel = 1e-6;

// BRTHVL: T in R and P in psia, the normalised copy of the composition, the
// temperature also at 1.00001 T and 0.99999 T for dH/dT, the enthalpy back
// in kJ/kmol; the caller's composition and the arena are left as they were.
TEST_F(DogwoodHsf, EnthalpyConversions) {
  const INTEGER probe = ICMGTR(2, 0);
  INTEGER freed = probe;
  CMFRER(freed);
  g_dog_square = true;
  g_dog_a = 0.01;  // H = 0.01 T^2 Btu/lb-mol
  REAL h = 0, dhdt = 0;
  EXPECT_EQ(BRTHVL(req(761, true), h, dhdt), 0);
  ASSERT_EQ(g_dogwood.size(), 3u);
  const REAL temps[3] = {kTr, kTr * 1.00001, kTr * 0.99999};
  for (int k = 0; k < 3; ++k) {
    const DogwoodSeen& s = g_dogwood[static_cast<std::size_t>(k)];
    EXPECT_NEAR(s.t, temps[k], temps[k] * kRel);
    EXPECT_NEAR(s.p, 1000.0 / pub::psi, 145.0 * kRel);
    EXPECT_DOUBLE_EQ(s.x1, 0.25);
    EXPECT_DOUBLE_EQ(s.x2, 0.75);
  }
  EXPECT_EQ(x_[0], 2.0);
  const REAL tr = g_dogwood[0].t;  // the package's temperature
  EXPECT_NEAR(h, 0.01 * tr * tr * kBtuPerLb, h * kRel);
  // d(0.01 T_R^2)/dT_K = 0.02 T_R * 1.8, exact for a central difference.
  EXPECT_NEAR(dhdt, 0.02 * tr * 1.8 * kBtuPerLb, dhdt * kRel);
  EXPECT_EQ(ICMGTR(2, 0), probe);

  // Without the derivative switch one evaluation; code 762 none at all.
  g_dogwood.clear();
  dhdt = -1;
  BRTHVL(req(761, false), h, dhdt);
  EXPECT_EQ(g_dogwood.size(), 1u);
  EXPECT_EQ(dhdt, -1.0);
  g_dogwood.clear();
  EXPECT_EQ(BRTHVL(req(762, true), h, dhdt), kRoleNotGiven);
  EXPECT_TRUE(g_dogwood.empty());
  EXPECT_EQ(h, kUndefReal);
  EXPECT_EQ(dhdt, kUndefReal);
}

// BRTSVL: DMCONV of the result as a molar enthalpy, then x 1.8.
TEST_F(DogwoodHsf, EntropyConversions) {
  g_dog_square = false;
  g_dog_a = 10.0;
  g_dog_b = 0.05;  // S = 10 + 0.05 T Btu/(lb-mol R)
  REAL s = 0, dsdt = 0;
  EXPECT_EQ(BRTSVL(req(761, true), s, dsdt), 0);
  EXPECT_NEAR(s, (10.0 + 0.05 * kTr) * kBtuPerLbR, s * kRel);
  EXPECT_NEAR(dsdt, 0.05 * 1.8 * kBtuPerLbR, dsdt * kRel);
}

// A value above GPR real word 6 is reported with the item text, the value
// and the limit.
TEST_F(DogwoodHsf, ValueAboveTheLimit) {
  g_dog_square = false;
  g_dog_b = 0.0;
  struct Case {
    REAL value;  // Btu/lb-mol
    REAL limit;
    bool reported;
  };
  for (const Case& c : {Case{100.0, 200.0, true}, Case{100.0, 250.0, false}}) {
    Messages msgs;
    g_dog_a = c.value;
    g_gpr.r(gpr::kLimit) = c.limit;
    REAL h = 0, d = 0;
    BRTHVL(req(761, false), h, d);
    ASSERT_EQ(msgs.issued().size(), c.reported ? 1u : 0u) << c.limit;
    if (c.reported) {
      const std::string& m = msgs.issued()[0];
      EXPECT_NE(m.find("B-R ENTHALPY:"), std::string::npos) << m;
      EXPECT_NE(m.find("232.6"), std::string::npos) << m;  // 100 Btu/lb-mol in kJ/kmol
      EXPECT_NE(m.find("200"), std::string::npos) << m;
    }
  }
}

// ---- Alder ----

// The Alder edition with a thermo set of the code and the recording package.
struct AlderScope {
  EditionGuard ed{edition::kAlder};
  FakeSet set;
  FakeAlder pkg;
  explicit AlderScope(INTEGER code) : set(code) {}
};

// EDLFUG through SPCFUG: keywords by code and derivative option, P / 1000,
// the pressure derivatives of all nc components divided by 1000.
TEST_F(CompanyHsf, AlderFugacityKeywords) {
  AlderScope alder(753);
  FakeAlder& pkg = alder.pkg;
  using K = std::vector<std::string>;
  struct Case {
    INTEGER code, iopt;
    K keys;
  };
  const Case cases[] = {
      {721, fugopt::kNone, {"COMP", "Z", "LFCI"}},
      {722, fugopt::kTP, {"COMP", "LFCI", "DLFCIDT", "DLFCIDP"}},
      {724, fugopt::kComposition, {"COMP", "LFCI", "LNAC", "DLFCIDT", "DLFCIDP", "DLFCIDN"}},
      {753, fugopt::kComposition, {"COMP", "Z", "LFCI", "DLFCIDT", "DLFCIDP", "DLFCIDN"}},
  };
  for (const Case& c : cases) {
    for (INTEGER phase : {cphase::kLiquid, cphase::kVapour}) {
      pkg.calls().clear();
      const auto at = [&](const char* key) {
        for (std::size_t k = 0; k < c.keys.size(); ++k)
          if (c.keys[k] == key) return static_cast<int>(k) + 1;
        return 0;
      };
      pkg.answer().slot = {{at("LFCI"), -0.5}};
      if (at("DLFCIDP") > 0) pkg.answer().slot[at("DLFCIDP")] = 2.0;
      HookCall h;
      h.run(Hook::kFugacity, request(c.code, phase), c.iopt);
      ASSERT_EQ(pkg.calls().size(), 1u);
      const AlderCall& call = pkg.calls()[0];
      EXPECT_EQ(call.keys, c.keys) << c.code;
      EXPECT_DOUBLE_EQ(call.p, 2.0);
      EXPECT_EQ(call.t, 350.0);
      EXPECT_EQ(call.phase, phase == cphase::kLiquid ? 0 : 1);
      EXPECT_EQ(call.method, c.code);
      EXPECT_EQ(call.nc, 3);
      EXPECT_EQ(call.in[0], 0.2);  // the composition slot
      EXPECT_EQ(call.caller, "EDLFUG");
      EXPECT_EQ(h.lnphi[0], -0.5);
      EXPECT_EQ(h.status, 0);
      if (at("DLFCIDP") > 0) {
        EXPECT_DOUBLE_EQ(h.dlnphip[0], 0.002);  // per MPa to per kPa
        EXPECT_DOUBLE_EQ(h.dlnphip[2], 0.003);
        EXPECT_EQ(h.dlnphip[3], 3.0);  // beyond nc
      } else {
        EXPECT_EQ(h.dlnphip[0], 3.0);
      }
    }
  }
}

// EDLHVL and EDLSVL through the hooks: the hook's T, P / 1000, phase flag
// and derivative switch reach the package.
TEST_F(CompanyHsf, AlderEnthalpyAndEntropyThroughTheHooks) {
  AlderScope alder(722);
  FakeAlder& pkg = alder.pkg;
  using K = std::vector<std::string>;
  struct Case {
    Hook hook;
    INTEGER code, phase;
    bool deriv;
    K keys;
  };
  const Case cases[] = {
      {Hook::kEnthalpy, 721, cphase::kLiquid, true, {"COMP", "Z", "H", "DHDT"}},
      {Hook::kEnthalpy, 722, cphase::kVapour, false, {"COMP", "H"}},
      {Hook::kEntropy, 722, cphase::kLiquid, false, {"COMP", "S"}},
      {Hook::kEntropy, 755, cphase::kVapour, true, {"COMP", "S", "DSDT"}},
  };
  for (const Case& c : cases) {
    pkg.calls().clear();
    pkg.answer().slot = {{static_cast<int>(c.keys.size()) - (c.deriv ? 1 : 0), 1234.0}};
    HookCall h;
    h.run(c.hook, request(c.code, c.phase, c.deriv));
    ASSERT_EQ(pkg.calls().size(), 1u);
    const AlderCall& call = pkg.calls()[0];
    EXPECT_EQ(call.keys, c.keys) << c.code;
    EXPECT_DOUBLE_EQ(call.p, 2.0);
    EXPECT_EQ(call.t, 350.0);
    EXPECT_EQ(call.phase, c.phase == cphase::kLiquid ? 0 : 1);
    EXPECT_EQ(h.v, 1234.0);
  }
}

// A failure status of a fatal Alder adapter ends the run with stop code 15:
// EDLFUG and EDLSVL on any non-zero status, EDLHVL on a negative one.
void failed_alder(Hook hook, INTEGER status) {
  AlderScope alder(722);
  FakeAlder& pkg = alder.pkg;
  pkg.answer().status = status;
  HookCall h;
  h.run(hook, request(722, cphase::kVapour, true), fugopt::kTP);
}

TEST(CompanyHsfDeath, FailureStatusEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(failed_alder(Hook::kFugacity, 11), ::testing::ExitedWithCode(15), "");
  EXPECT_EXIT(failed_alder(Hook::kEntropy, 11), ::testing::ExitedWithCode(15), "");
  EXPECT_EXIT(failed_alder(Hook::kEnthalpy, -2), ::testing::ExitedWithCode(15), "");
}

// A positive status of EDLHVL is not fatal.
TEST(CompanyHsfStatus, PositiveEnthalpyStatusGoesOn) {
  AlderScope alder(722);
  FakeAlder& pkg = alder.pkg;
  pkg.answer().status = 11;
  HookCall h;
  h.run(Hook::kEnthalpy, request(722));
  EXPECT_EQ(pkg.calls().size(), 1u);
}

}  // namespace
}  // namespace tvx::pkgtest
