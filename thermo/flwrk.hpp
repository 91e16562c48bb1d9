// Flash work vectors and the flash state: the flash work-pointer table with
// its message counters, the flash state block, the value the flash is
// specified at, the three-phase flash state, and the layout of the service
// stream records. The K-value dispatch, the two-liquid routines and the
// enthalpy routine read and write some of their words, so the blocks are
// declared here, below them; the flash lays out the work vectors and presets
// the blocks (flash/flwrk.hpp).
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

namespace flw {
inline constexpr int kWords = 30;     // flash work-pointer table
inline constexpr int kCounters = 11;  // flash message counters
inline constexpr INTEGER kModePreset = 0;
inline constexpr INTEGER kModeTwoPhase = 1;  // words 13..16
inline constexpr INTEGER kModeThreePhase = 2;  // words 13..16, then 1..12 and 17
inline constexpr INTEGER kModeCorrected = 3;   // words 18..28 of the corrected flash
// Message counters.
inline constexpr int kCtrFailure = 1;      // failure and flash-difference notes
inline constexpr int kCtrFlashNotes = 5;   // notes of the two-phase flash and its checks
inline constexpr int kCtrSkipVlle = 6;     // "Skip FLAS3P" notes
inline constexpr int kCtrInARow = 7;       // "10 IN A ROW" notes
inline constexpr int kCtrPseudoRoot = 8;   // pseudo-root notes
inline constexpr int kCtrOverFlashg = 9;   // roll-overs of the FLASHG call count
inline constexpr int kCtrOverFlastp = 10;  // roll-overs of the FLASTP call count
inline constexpr int kCtrOverKcalc = 11;   // roll-overs of the K-value call count
}  // namespace flw

// Flash work-pointer table: per word the core index of a work vector of n
// elements (element k at index + k; 8-byte reals), or 2111111111 when the
// vector does not exist; n is the component count it was laid out for.
// Vectors live until the next problem load.
struct FlashWork {
  std::array<INTEGER, flw::kWords> ptr = filled(kUnassigned);
  std::array<INTEGER, flw::kWords> len = {};  // elements of each vector laid out
  INTEGER jflnew = 0;  // 1 while the result comes from the rigorous routes
  // Core real index x of the K-value work vector the current flash writes
  // (element k at x + k; 0 none): what FLCURK reads.
  INTEGER kvec = 0;
  // Core double index and length of the block FLASH keeps its K-value and
  // work vectors in (kvec lies in it); kept between flashes for reuse.
  INTEGER kblock = 0, kblock_len = 0;
  std::array<INTEGER, flw::kCounters> counter = {};

  INTEGER& w(int k) { return ptr[static_cast<std::size_t>(k - 1)]; }
  INTEGER w(int k) const { return ptr[static_cast<std::size_t>(k - 1)]; }
  INTEGER& n(int k) { return len[static_cast<std::size_t>(k - 1)]; }
  INTEGER& ctr(int k) { return counter[static_cast<std::size_t>(k - 1)]; }
  INTEGER ctr(int k) const { return counter[static_cast<std::size_t>(k - 1)]; }

  static constexpr std::array<INTEGER, flw::kWords> filled(INTEGER v) {
    std::array<INTEGER, flw::kWords> a{};
    a.fill(v);
    return a;
  }
};

extern FlashWork g_flw;

// Flash state block.
struct FlashState {
  INTEGER active = 0;            // 1 from the check of what is specified to the exit of FLASH
  std::array<INTEGER, 3> kopt = {};  // hundreds, thousands, ten-thousands digits of the K option word
  INTEGER fcinit4 = 0;           // fourth FCINIT output
  INTEGER header_pos = 0;        // header-position (temperature override) word
  INTEGER work = 0;              // work word cleared on entry
  INTEGER status = 0;            // flash status word IHVDAT
  INTEGER result_ptr = 0;        // stored-result pointer IKVPNT
  INTEGER polish = 0;            // 1 when the last free-water inner loop ended through DRICE
  INTEGER no_enthalpy = 0;       // 1: the caller of the next FLASH reads no phase enthalpy
                                 // or compressibility of its result (FLASH takes it on entry)
};

extern FlashState g_fls;

// Flash solver words: the liquid fraction the Newton polish of a
// vapour-liquid split left.
struct FlashSolver {
  REAL liquid = 0.0;
};

extern FlashSolver g_flsol;

// Value the flash is specified at (the entropy of flash types 8 and 9).
struct FlashSpec {
  SINGLE value = 0.0f;
};

extern FlashSpec g_flspec;

// Three-phase flash state: the named words the K-value dispatch, the
// two-liquid routines and the three-phase flashes exchange, and the state
// words the problem preset marks undefined.
namespace fl3 {
inline constexpr int kWords = 9;
inline constexpr int kFugK = 1;       // fugacity-K flag
inline constexpr int kPackage = 3;    // package status word
inline constexpr int kL1Key = 5;      // key components of the two liquids
inline constexpr int kL2Key = 6;
inline constexpr int kResCount = 7;   // count and mode left for the residual routine
inline constexpr int kResMode = 8;
inline constexpr int kIhvlle = 9;     // key-search word
inline constexpr int kStateWords = 15;
}  // namespace fl3

struct ThreePhaseState {
  std::array<INTEGER, fl3::kWords> iw = {};
  std::array<INTEGER, fl3::kStateWords> state = {};
  INTEGER& w(int k) { return iw[static_cast<std::size_t>(k - 1)]; }
  INTEGER w(int k) const { return iw[static_cast<std::size_t>(k - 1)]; }
};

extern ThreePhaseState g_fl3;

// Service stream records: single-precision, 10 header words and one molar
// rate per component, in the problem's input units.
namespace ssr {
inline constexpr int kHeader = 10;
inline constexpr int kRate = 1;        // molar rate
inline constexpr int kTemp = 2;        // temperature
inline constexpr int kPres = 3;        // pressure
inline constexpr int kEnthalpy = 4;    // enthalpy flow times 1000
inline constexpr int kLiquid = 5;      // liquid fraction of the record's material
inline constexpr int kWater = 6;       // water fraction of the record's material
inline constexpr int kZ = 7;           // compressibility factor of the phase
inline constexpr SINGLE kEnthalpyScale = 1000.0f;
inline constexpr int kMaxComp = 300;   // room of the products of the stream property routine
inline constexpr int kProductWords = kHeader + kMaxComp;
// Word of component i's molar rate.
constexpr int comp(int i) { return kHeader + i; }
}  // namespace ssr

}  // namespace tvx
