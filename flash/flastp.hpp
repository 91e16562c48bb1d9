// The isothermal flash's argument record, result codes, debug words and
// call-counter slots, which the flash kernels and the multiphase flashes
// read and fill; the dispatch FLASTP that hands the record to them is a
// driver (flashdrv/flastp.hpp).
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

// Debug and timing control words (GDP) read by the flash drivers.
namespace fdbg {
inline constexpr int kKDebug = 102;        // K-value debug level
inline constexpr int kVlleDump = 122;      // two-liquid dump switch
inline constexpr int kPrint = 128;         // flash print level
inline constexpr int kNearPure = 134;      // near-pure marker
inline constexpr int kTrace = 136;         // flash trace switch
inline constexpr int kPass = 137;          // flash pass word
inline constexpr int kMethod = 141;        // flash method switch MDCFLA
inline constexpr int kGibbs = 145;         // Gibbs-flash selector
inline constexpr int kDump = 147;          // flash dump level
inline constexpr int kHookCall = 152;      // hook call number of the outer iteration
inline constexpr int kOuterTrace = 167;    // outer-iteration trace switch
inline constexpr int kRealRoot = 169;      // real-root switch
}  // namespace fdbg

// Call-counter slots of the flash drivers.
namespace fslot {
inline constexpr int kFlash = 1;
inline constexpr int kFlashg = 2;
inline constexpr int kFlashr = 3;
inline constexpr int kFlastp = 4;
inline constexpr int kKcalc = 5;
inline constexpr INTEGER kRollOver = 1000000000;
}  // namespace fslot

// Keyed messages of the flash drivers.
inline constexpr INTEGER kMsgFlashNote = 1000000214;

// The isothermal flash's result word (argument 11, IFFAIL). On return from
// the dispatch FLASTP it holds one of
//   kIsoSolved, kIsoFailed                  any route;
//   kIsoOuterLimit, kIsoTrivialUnstable     the free-water flash's own
//                                           failures, passed through as it
//                                           gives them (its own codes are
//                                           these values);
// and nothing else: the rigorous routes' own codes below (kIsoAcceptable,
// kIsoUnstable, kIsoQuietFail and any other code above 1) are turned into
// kIsoSolved or kIsoFailed, or handed to the free-water flash, before the
// dispatch returns. No route answers 3: that is the fixed-fraction search's
// own code for a bracket closed at its smallest width (frr::kBracketed,
// flashdrv/flashr.hpp), a word of the search, not of this flash.
inline constexpr INTEGER kIsoSolved = 0;
inline constexpr INTEGER kIsoFailed = 1;
// The free-water flash's outer K-value iteration reached its limit (the
// dispatch tries the rigorous route of the feed's kind first).
inline constexpr INTEGER kIsoOuterLimit = 4;
// The free-water flash's passes fell into the trivial solution (every
// K-value near 1) and the one hydrocarbon phase they answer is not stable,
// nor did a restart from the stability test's split settle; a caller may
// flash the state again cold.
inline constexpr INTEGER kIsoTrivialUnstable = 5;
// Codes of the rigorous routes, seen only inside the dispatch:
// the vapour-liquid-liquid flash found its answer unstable, and so did its
// restart: the dispatch answers kIsoFailed without a fallback route, whose
// answer would be no better checked.
inline constexpr INTEGER kIsoUnstable = 12;
inline constexpr INTEGER kIsoAcceptable = 10;   // a rigorous route's answer that may be accepted
inline constexpr INTEGER kIsoQuietFail = 111;   // two-phase flash failure without a note

// What a caller tells the isothermal flash beside its 45 arguments; the
// algorithms read it from the record, never from a global word.
struct IsoOptions {
  // A flash of a fixed-fraction search (a bubble, dew or fraction point at
  // unknown T or P): the search reads only on which side of its fraction
  // the state lies, and checks the point it answers by flashes run in full.
  // The free-water flash may then end early on a phase whose label keeps
  // flipping or on passes settled in the trivial solution, and tests a
  // trivial answer by the trials of Wilson's K-values alone.
  bool search = false;
};

// The 45 arguments of the isothermal flash, in order, each by address; the
// vectors have n elements (argument 4) unless said otherwise; then the
// caller's options.
struct IsoFlash {
  INTEGER* unit = nullptr;        // 1 report unit
  INTEGER* unit2 = nullptr;       // 2 terminal unit
  INTEGER* nvl = nullptr;         // 3 vapour-liquid count
  INTEGER* n = nullptr;           // 4 flash components
  INTEGER* initfl = nullptr;      // 5 warm-start request
  INTEGER* print = nullptr;       // 6 print level
  INTEGER* ieos = nullptr;        // 7
  INTEGER* kxflag = nullptr;      // 8
  INTEGER* itpfix = nullptr;      // 9
  INTEGER* flags = nullptr;       // 10 integer flag vector
  INTEGER* iffail = nullptr;      // 11 out
  INTEGER* deriv = nullptr;       // 12 derivative request of the K-value calls
  INTEGER* ifixlw = nullptr;      // 13
  INTEGER* kxopt = nullptr;       // 14
  INTEGER* print_copy = nullptr;  // 15
  INTEGER* first = nullptr;       // 16 cleared before the first flash of the outer iteration
  REAL* rate = nullptr;           // 17 feed rate
  REAL* z = nullptr;              // 18
  REAL* x = nullptr;              // 19
  REAL* y = nullptr;              // 20
  REAL* k = nullptr;              // 21
  REAL* xs = nullptr;             // 22 composition vectors of the outer iteration
  REAL* ys = nullptr;             // 23
  REAL* t = nullptr;              // 24 K
  REAL* p = nullptr;              // 25 kPa
  REAL* gflsh = nullptr;          // 26 out
  REAL* gtol = nullptr;           // 27
  REAL* ftotlq = nullptr;         // 28
  REAL* fliqhc = nullptr;         // 29
  REAL* fwater = nullptr;         // 30
  REAL* fvapor = nullptr;         // 31
  std::array<REAL*, 5> work = {};  // 32-36
  REAL* spare = nullptr;          // 37 out
  REAL* var = nullptr;            // 38 out: the sought variable
  REAL* step = nullptr;           // 39 out: its step limit (element 0 of the step-limit array)
  REAL* steps = nullptr;          // 40 out: temperature and pressure step limits (elements 1, 2)
  REAL* zwater = nullptr;         // 41 water feed fraction
  REAL* zv = nullptr;             // 42
  REAL* zl = nullptr;             // 43
  REAL* tc = nullptr;             // 44 critical temperatures
  REAL* dissolved = nullptr;      // 45 dissolved-solids flag, handed to the K-value calls
  IsoOptions options;             // not an argument of the list
};

}  // namespace tvx
