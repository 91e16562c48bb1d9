// Module D_EXX: the entry points of the Alder property package. The package
// is not part of this library: each entry is an inert body that answers the
// Alder status 11 (package not present) or returns at once. The library
// calls the entries through the module's table g_pkg_exx, which it never
// changes; a test may put its own entries there for one scope.
#pragma once
#include <algorithm>
#include <initializer_list>

#include "company/pkgarg.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Edition start-up of another edition's problem: sets status to 0; the other
// arguments are not read.
void EDINIT(INTEGER& status, INTEGER a1, INTEGER a2, INTEGER a3, INTEGER a4, Str caller,
            INTEGER a5);

namespace pkg {

// The package flash: flash type, target value, T (K), P (MPa), method
// code, thermo set, number of components, feed, liquid and vapour mole
// fractions, a work array of NC reals, hydrocarbon liquid and vapour
// fractions, fixed-variable switch, water component, convergence flag, error
// code (-1 and -2 failures).
using CflashFn = void(const INTEGER* type, const REAL* spec, REAL* t, REAL* p,
                      const INTEGER* method, const INTEGER* set, const INTEGER* nc,
                      const REAL* z, REAL* x, REAL* y, REAL* work, REAL* lhc, REAL* v,
                      const INTEGER* itpfix, const INTEGER* iwat, INTEGER* conv, INTEGER* ierr);

// Mixture properties by keyword: the keyword list (8-character keywords,
// address and element length), the keyword count, ten value slots in
// keyword order, T (K), P (MPa), phase flag, method code, thermo set,
// component data word, number of components, status, trace level, output
// unit, caller name.
using EdlmxpFn = void(const char* keys, int keylen, const INTEGER* nkeys, REAL* s1, REAL* s2,
                      REAL* s3, REAL* s4, REAL* s5, REAL* s6, REAL* s7, REAL* s8, REAL* s9,
                      REAL* s10, const REAL* t, const REAL* p, const INTEGER* phase,
                      const INTEGER* method, const INTEGER* set, INTEGER* comp,
                      const INTEGER* nc, INTEGER* status, const INTEGER* level,
                      const INTEGER* unit, const char* caller, int callerlen);

// Pure-component properties by keyword: keyword list and count, twenty
// value slots, thermo set, component data word, T (K), P (MPa), phase flag,
// method code, status, trace level, output unit, caller name.
using Edlpr1Fn = void(const char* keys, int keylen, const INTEGER* nkeys, REAL* s1, REAL* s2,
                      REAL* s3, REAL* s4, REAL* s5, REAL* s6, REAL* s7, REAL* s8, REAL* s9,
                      REAL* s10, REAL* s11, REAL* s12, REAL* s13, REAL* s14, REAL* s15,
                      REAL* s16, REAL* s17, REAL* s18, REAL* s19, REAL* s20, const INTEGER* set,
                      INTEGER* comp, const REAL* t, const REAL* p, const INTEGER* phase,
                      const INTEGER* method, INTEGER* status, const INTEGER* level,
                      const INTEGER* unit, const char* caller, int callerlen);

// Name of a method code as a 12-character text (result address and length,
// method code).
using EdlnamFn = void(char* name, int len, const INTEGER* method);

void CFLASH(const INTEGER*, const REAL*, REAL*, REAL*, const INTEGER*, const INTEGER*,
            const INTEGER*, const REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, const INTEGER*,
            const INTEGER*, INTEGER*, INTEGER* ierr);
void EDLMXP(const char*, int, const INTEGER*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*,
            REAL*, REAL*, REAL*, const REAL*, const REAL*, const INTEGER*, const INTEGER*,
            const INTEGER*, INTEGER*, const INTEGER*, INTEGER* status, const INTEGER*,
            const INTEGER*, const char*, int);
void EDLPR1(const char*, int, const INTEGER*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*,
            REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*,
            REAL*, const INTEGER*, INTEGER*, const REAL*, const REAL*, const INTEGER*,
            const INTEGER*, INTEGER* status, const INTEGER*, const INTEGER*, const char*, int);
void EDLNAM(char* name, int len, const INTEGER* method);

}  // namespace pkg

// Entry table of module D_EXX, in the module's order.
struct AlderEntries {
  decltype(&tvx::EDINIT) EDINIT = tvx::EDINIT;
  pkg::CflashFn* CFLASH = pkg::CFLASH;  // second entry point of EDINIT
  pkg::Entry<11, pkg::At<6, INTEGER*>, pkg::At<7, INTEGER*>>* EDLCPL = pkg::set_ints<6, 0, 7, 11>;
  pkg::Entry<35, pkg::At<31, INTEGER*>>* EDL2MX = pkg::set_int<31, pkg::kAbsent>;
  pkg::Entry<70, pkg::At<66, INTEGER*>>* EDLCPP = pkg::set_int<66, pkg::kAbsent>;
  pkg::Entry<20, pkg::At<16, INTEGER*>>* EDLGIJ = pkg::set_int<16, pkg::kAbsent>;
  pkg::Entry<10, pkg::At<6, INTEGER*>>* EDLGRP = pkg::set_int<6, pkg::kAbsent>;
  pkg::Entry<11, pkg::At<7, INTEGER*>>* EDLKIJ = pkg::set_int<7, pkg::kAbsent>;
  pkg::EdlmxpFn* EDLMXP = pkg::EDLMXP;
  pkg::EdlnamFn* EDLNAM = pkg::EDLNAM;
  pkg::Edlpr1Fn* EDLPR1 = pkg::EDLPR1;
  pkg::Entry<16, pkg::At<12, INTEGER*>>* EDLPRS = pkg::set_int<12, pkg::kAbsent>;
  pkg::Entry<12, pkg::At<8, INTEGER*>>* EDLPUR = pkg::set_int<8, pkg::kAbsent>;
  pkg::Entry<13, pkg::At<7, INTEGER*>, pkg::At<9, INTEGER*>>* EDLSP2 = pkg::set_ints<7, 0, 9, 11>;
  pkg::Entry<56, pkg::At<52, INTEGER*>>* IDLCPP = pkg::set_int<52, pkg::kAbsent>;
};
extern AlderEntries g_pkg_exx;

// ---- the Alder call convention ----

inline constexpr int kGdpCompanyTrace = 151;  // GDP word: company-package trace level
inline constexpr INTEGER kAlderCubic = 752;   // the Alder cubic method of a set's words 13
inline constexpr int kAlderKeyLen = 8;
inline constexpr int kMxpSlots = 10;
inline constexpr int kPr1Slots = 20;

// Alder package block: the package's handle word.
struct AlderPackageBlock {
  INTEGER handle = 0;
};
extern AlderPackageBlock g_alder_pkg;

// A keyword list of 8-character keywords, blank-padded.
class AlderKeys {
 public:
  AlderKeys(std::initializer_list<const char*> keys);
  const char* data() const { return buf_; }
  const INTEGER* count() const { return &n_; }
  // Appends a keyword (the list holds at most kPr1Slots).
  void add(const char* key);
  // Only the first n keywords are read (n at most the list's length).
  void set_count(INTEGER n) { n_ = std::min(n, n_); }

 private:
  char buf_[kPr1Slots * kAlderKeyLen];
  INTEGER n_ = 0;
};

// Value slots of one call; those not given point to scratch values of their own.
template <int N>
struct AlderSlots {
  REAL scratch[N] = {};
  REAL* at[N];
  explicit AlderSlots(std::initializer_list<REAL*> given) {
    for (int i = 0; i < N; ++i) at[i] = &scratch[i];
    int i = 0;
    for (REAL* v : given) at[i++] = v;
  }
};

// What the mixture and pure-component calls pass besides keywords and slots.
struct AlderState {
  REAL t = 0.0;        // K
  REAL p = 0.0;        // MPa
  INTEGER phase = 0;   // phase flag
  INTEGER method = 0;  // method code
  INTEGER set = 0;     // thermo set
  INTEGER* comp = nullptr;  // component data word
  INTEGER nc = 1;      // number of components (mixture calls)
};

// Call EDLMXP or EDLPR1 with the trace level of GDP word 151 and the report
// unit; the result is the package status.
INTEGER alder_mxp(const AlderKeys& keys, AlderSlots<kMxpSlots>& slots, const AlderState& s,
                  Str caller);
INTEGER alder_pr1(const AlderKeys& keys, AlderSlots<kPr1Slots>& slots, const AlderState& s,
                  Str caller);

// The method code of a package call: 752 when word 13 of integer sector 2,
// else of integer sector 1, of the current thermo set holds 752, else
// method.
INTEGER alder_method(INTEGER method);

// Resets the company package words (the Alder package block and the
// company flash timing words).
void company_forget();

// Installs the company adapters into the method routines' hook
// (g_company_thermo, thermo/thhook.hpp); done when this file is loaded and by
// the query side's start-up step.
void install_company_thermo();

}  // namespace tvx
