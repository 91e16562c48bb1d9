// Refinery property sets of the current thermo set: the stored set blocks
// and blend data blocks, the loaded-set state, the per-property caches of
// blend data, and the request tables the query interface fills.
//
// Two sets hang off a thermo set record (entries 1 and 2 of its first
// disk-pointer sector): set 1 the generic set (101 slots, property numbers
// are rows of the refinery property table), set 2 the user set (60 slots,
// user numbers). A set block has ten integer parts, two real parts and two
// disk-pointer parts; part 2 of the disk pointers locates each property's
// blend data block (header, integer data, reference temperatures, component
// values, real data, second component values).
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

namespace rps {
inline constexpr INTEGER kGeneric = 1;  // set 1: generic properties
inline constexpr INTEGER kUser = 2;     // set 2: user properties
inline constexpr int kGenericSlots = 101;
inline constexpr int kUserSlots = 60;
inline constexpr int kMaxSlots = kGenericSlots;
inline constexpr INTEGER kNotLoaded = kUnassigned;
inline constexpr int kTextWords = 3;    // a 12-character text, four characters a word

// Parts of a set block.
inline constexpr int kIntParts = 10;
inline constexpr int kRealParts = 2;
inline constexpr int kDpParts = 2;
inline constexpr int kHeaderWords = 3;
inline constexpr int kPtHeader = 1;     // words: count, count, 0
inline constexpr int kPtProp = 2;       // property number per position
inline constexpr int kPtBlend = 3;      // blend method code
inline constexpr int kPtBasis = 4;      // blending basis
inline constexpr int kPtUndef5 = 5;     // parts 5, 6: undefined integer when initialised
inline constexpr int kPtUndef6 = 6;
inline constexpr int kPtZero7 = 7;      // parts 7, 8: 0 when initialised
inline constexpr int kPtZero8 = 8;
inline constexpr int kPtText9 = 9;      // parts 9, 10: 12-character texts, blank
inline constexpr int kPtText10 = 10;
inline constexpr int kPtA = 1;          // real parts: blending parameters A, B
inline constexpr int kPtB = 2;
inline constexpr int kDpUnread = 1;     // disk-pointer part 1: not read here
inline constexpr int kDpBlendData = 2;  // disk-pointer part 2: blend data blocks
inline constexpr int kHdrCount = 1;
inline constexpr int kHdrCount2 = 2;
inline constexpr int kHdrSpare = 3;

// Parts of a blend data block.
inline constexpr int kBdHeaderWords = 4;
inline constexpr int kBdIntCount = 1;   // header word 1: integer data count for SPUSER
inline constexpr int kBdRealCount = 3;  // header word 3: real data count for SPUSER
inline constexpr int kBdRefTemps = 1;   // real part 1: the two reference temperatures (K)
inline constexpr int kBdValues = 2;     // real part 2: one blending value per component
inline constexpr int kBdRealData = 3;   // real part 3: real data for SPUSER
inline constexpr int kBdSecond = 4;     // real part 4: second value per component

// Blend method codes.
inline constexpr INTEGER kPowerLaw = 371;
inline constexpr INTEGER kLinear = 372;
inline constexpr INTEGER kOwnMethod = 373;
inline constexpr INTEGER kUserCorr = 374;   // CVUSER on the blend sum
inline constexpr INTEGER kUserProp = 375;   // SPUSER
inline constexpr INTEGER kCompany = 390;    // STPIDL

// Blending bases.
inline constexpr INTEGER kMole = 1;
inline constexpr INTEGER kMass = 2;
inline constexpr INTEGER kLiqVol = 3;  // any other value too

// Refinery trace switch: GDP word 153, tens digit.
inline constexpr int kTraceWord = 153;
inline constexpr INTEGER kTraceLevel = 10;

// Capacity of set iset (1 generic, any other user).
constexpr int capacity(INTEGER iset) { return iset == kGeneric ? kGenericSlots : kUserSlots; }
constexpr int index(INTEGER iset) { return iset == kGeneric ? 0 : 1; }
}  // namespace rps

// Arena positions of a set block's parts: word w of integer part s is
// integer element ip[s-1] + w, word w of real part s real element
// rp[s-1] + w, word w of entry j of disk-pointer part s integer element
// dp[s-1] + 9 (j - 1) + w.
struct RpSetParts {
  INTEGER core = rps::kNotLoaded;  // arena integer index of the block
  INTEGER len = 0;
  std::array<INTEGER, rps::kIntParts> ip = {};
  std::array<INTEGER, rps::kRealParts> rp = {};
  std::array<INTEGER, rps::kDpParts> dp = {};
  bool loaded() const { return core != rps::kNotLoaded; }
};

// Arena positions of a blend data block's parts (the same conventions).
struct RpBlendParts {
  INTEGER core = rps::kNotLoaded;
  INTEGER len = 0;
  INTEGER header = 0;  // integer part 1
  INTEGER data = 0;    // integer part 2
  std::array<INTEGER, 4> r = {};  // real parts 1..4
  bool loaded() const { return core != rps::kNotLoaded; }
};

// Loaded-set state: per set its block and part positions, and the blend
// data of the property last fetched from it, which the property routines
// read.
struct RefineryPointers {
  std::array<RpSetParts, 2> set = {};
  std::array<RpBlendParts, 2> current = {};
  RpSetParts& of(INTEGER iset) { return set[static_cast<std::size_t>(rps::index(iset))]; }
  RpBlendParts& blend(INTEGER iset) { return current[static_cast<std::size_t>(rps::index(iset))]; }
};

// Per-property caches of blend data: the generic set by property number,
// the user set by position.
struct RefineryTables {
  std::array<RpBlendParts, rps::kGenericSlots> generic = {};
  std::array<RpBlendParts, rps::kUserSlots> user = {};
  // Block reads since the last reset (set blocks, blend data blocks).
  INTEGER set_reads = 0;
  INTEGER blend_reads = 0;
};

// Special property handles: a pair of arena real indexes for distillation
// work vectors of the property correlations, released by STNAMP after
// every property.
struct SpecialHandles {
  std::array<INTEGER, 2> work = {kUnassigned, kUnassigned};
};

extern RefineryPointers g_sprp;
extern RefineryTables g_sprt;
extern SpecialHandles g_sprh;

// Releases every loaded set, blend data block and special handle of the
// thermo set that was current, and resets the state (a change of set).
void refinery_release();

// Installs the release, the forgetting of the set blocks and the kinematic
// viscosity of the blend into the method routines' hook (g_refinery,
// thermo/thhook.hpp); done when this file is loaded and by the query side's
// start-up step.
void install_refinery_hooks();

// Special property request tables, filled by the query interface: the
// generic properties (by property number) and user properties requested for
// the stream evaluation.
namespace sprq {
inline constexpr int kGeneric = 101;
inline constexpr int kUser = 60;
}  // namespace sprq

struct SpecialRequests {
  INTEGER n_generic = 0;  // count of requested generic properties
  INTEGER n_user = 0;     // count of requested user properties
  std::array<INTEGER, sprq::kGeneric> flag = {};  // 1: generic property k requested
  std::array<INTEGER, sprq::kGeneric> tag = {};   // tag word of generic property k
  std::array<INTEGER, sprq::kUser> user = {};     // user property numbers; below 1: empty
};

extern SpecialRequests g_sprq;

// Creates (mode 0, for nprop properties: len and icore out), reads (mode 1:
// the stored block into the area of len words at icore, nprop out) or
// writes back (mode 2) the block of set iset (1 generic, any other user) of
// the thermo set record of len_th words at icore_th; mode 2 stores a new
// disk address in the record. The block becomes the current block. ierr 1
// when the block layer fails or the record has no such set (mode 1).
void SSPPTR(INTEGER& nprop, INTEGER iset, INTEGER mode, INTEGER& len, INTEGER& icore,
            INTEGER len_th, INTEGER icore_th, INTEGER& ierr);

// Part positions of the set block of len words at icore (made current).
RpSetParts rp_set_parts(INTEGER len, INTEGER icore);

// Makes set iset of the current thermo set available, read once per thermo
// set; ierr 1 when the thermo set has no such set or it cannot be read.
void SPRST1(INTEGER iset, INTEGER& ierr);

// Position of property iprop in the loaded set iset; 0 when absent or the
// set is not loaded.
INTEGER ISPOFF(INTEGER iprop, INTEGER iset);

// Fetches property iprop of set iset: blending basis, flag (0 for blend code
// 372, else 1), blend code, parameters A and B, and the arena real indexes
// of the component values (icv1, element icv1 + i for component i) and of
// the second values (icv2; the same as icv1 but for property 1 of set 1);
// its blend data becomes the set's current blend data, read once per
// property. ierr 1 when the set is not loaded, the property is absent or
// its blend data cannot be read.
void SPRST2(INTEGER iset, INTEGER iprop, INTEGER& basis, INTEGER& flag, INTEGER& blend, REAL& a,
            REAL& b, INTEGER& icv1, INTEGER& icv2, INTEGER& ierr);

// The blend data block of position ipos of set iset (its set block of
// len_set words at icore_set): mode 0 defines a new block with integer data
// of n1 words and real parts of n2..n5 words (len, icore out), mode 1 reads
// it (len, icore out), mode 2 writes it back and stores a new disk address
// in the set block. After modes 0 and 1 it is the set's current blend data.
// ierr 1 when the block layer fails or position ipos locates no block.
void SPCLBL(INTEGER mode, INTEGER n1, INTEGER n2, INTEGER n3, INTEGER n4, INTEGER n5, INTEGER iset,
            INTEGER& len, INTEGER& icore, INTEGER len_set, INTEGER icore_set, INTEGER ipos,
            INTEGER& ierr);

}  // namespace tvx
