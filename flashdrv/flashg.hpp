// Outer iteration of the ordinary flash road: runs the isothermal flash at a
// sequence of temperatures or pressures until an enthalpy, entropy or water
// dew point spec is met, with a bracketing search, an interpolating
// iteration, a search without flashes while the stream stays single-phase and
// a final isothermal flash that confirms the solution.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

// Spec types (ISPEC) and internal codes.
namespace fspec {
inline constexpr INTEGER kIsot = 1, kAdia = 2, kIsen = 3, kHotv = 4, kLfra = 5, kHcfr = 6,
                         kVfra = 7, kDew = 8, kDeww = 9, kDewh = 10, kBubb = 11, kSpec = 12;
inline constexpr INTEGER kCodeIsot = 0, kCodeFrac = 11, kCodeSpec = 12, kCodeSpecHc = 13,
                         kCodeBubb = 103, kCodeDew = 104, kCodeDeww = 105, kCodeDewh = 106,
                         kCodeAdia = 111, kCodeIsen = 122, kCodeHotv = 123;
}  // namespace fspec

// Keyed messages of the outer iteration.
inline constexpr INTEGER kMsgSpecNotEvaluated = 1000001010;
inline constexpr INTEGER kMsgFlashLimit = 1000001020;
inline constexpr INTEGER kMsgFlashFailed = 1000001030;
inline constexpr INTEGER kMsgFlashFailedSpec = 1000001040;

// Counters and limits of the outer iteration.
namespace fgl {
inline constexpr INTEGER kTrialMax = 60;    // bracketing and single-phase trials
inline constexpr INTEGER kInterpMax = 50;   // interpolating trials
inline constexpr INTEGER kStepMax = 300;    // steps and isothermal flashes
inline constexpr INTEGER kFlashrMax = 300;  // calls of the fixed-fraction flash
}  // namespace fgl

// The arguments of one outer iteration (FLASH fills them).
struct OuterFlash {
  INTEGER ispec = 1;       // 1 spec type 1..12
  INTEGER unit = 0;        // report unit
  INTEGER unit2 = 0;       // 3 terminal unit
  INTEGER n = 0;           // 4 flash components
  INTEGER nvl = 0;         // 5 vapour-liquid count
  INTEGER warm = 0;        // 6 warm-start request (cleared when unsuitable)
  INTEGER print = 0;       // 7
  INTEGER kthou = 0;       // 8 thousands digit of the K option word
  INTEGER ktenth = 0;      // 9 ten-thousands digit
  INTEGER khund = 0;       // 10 hundreds digit
  INTEGER isno = 0;        // 11 stream number
  INTEGER refcopy = 0;     // 12 reference copy of a stream that carries solids
  INTEGER rescopy = 0;     // 13 result copy
  INTEGER msgctl = 0;      // 14 non-zero: keyed messages suppressed
  INTEGER itpfix = 0;      // 15
  INTEGER* flags = nullptr;  // 16
  INTEGER iffail = 0;      // 17 out
  INTEGER specno = 0;      // 18
  INTEGER code = 0;        // 19 internal code
  INTEGER deriv = 0;       // 20 units digit of the option word
  REAL* rh = nullptr;      // 22 real header, word 1 at rh
  REAL* z = nullptr;       // 23
  REAL* x = nullptr;       // 24
  REAL* y = nullptr;       // 25
  REAL* k = nullptr;       // 26
  std::array<REAL*, 7> work = {};  // 27, 28, 37..41
  // The components' critical temperatures (44 of the free-water flash),
  // apart from every work vector: the free-water flash stores K-values in
  // work 41 as it goes.
  REAL* tc = nullptr;
  REAL* t = nullptr;       // 29 real header word 1
  REAL* p = nullptr;       // 30 real header word 2
  REAL gflsh = 0.0;        // 31
  REAL gtol = 1e-5;        // 32
  REAL ftotlq = 0.0;       // 33
  REAL* fliqhc = nullptr;  // 34 real header word 25
  REAL* fwater = nullptr;  // 35 real header word 14
  REAL* fvapor = nullptr;  // 36 real header word 19
  REAL spvalu = 0.0;       // 42
  REAL tol = 0.0;          // 43
  REAL dissolved = 0.0;    // 44
  REAL targ = 0.0, parg = 0.0;  // 45, 46
  bool no_enthalpy = false;      // the result's phase enthalpies are not asked for
};

// One outer iteration; the stream current at position 2 with its method set
// current. iffail 0 solved, 1 failed, else what the isothermal flash passed.
void FLASHG(OuterFlash& g);

// Debugging hook of the outer iteration: n receives the FLASHG call count.
void FLSTOP(INTEGER& n);

}  // namespace tvx
