// Correlation library: the table of correlation sets, the descriptor of the
// set held in the correlation block buffer, the choice of the set index of a
// property type, and the evaluator of one property type for the components
// of a set (equations through CORCAL, tables by interpolation), with
// extrapolation beyond the limits, the physical floors and the molar basis.
//
// A correlation set is a sectored block of the database file:
//   integer sector 1, the set header: word 2 the length of the component
//     list, 3 the entries evaluated for all components, 4 the words of one
//     entry of integer sector 3, 6 the words of each entry's real header;
//   integer sector 2, the component list: word j the component of entry j;
//   integer sector 3, entry j at words (j - 1) x (entry length) + 1..5:
//     1 IDEQN x 1,000,000 + ITEMPC x 1000 + ITEMPU (1,000,000 or less: no
//       correlation), 2 LOGBAS x 1,000,000 + MOLBAS x 1000, 4 NOCOEF (tables:
//       grid offset x 1000 + points), 5 the offset of its real data;
//   real sector 1, at an entry's offset: 1 scale factor, 2 auxiliary value,
//     4 TMIN, 5 TMAX, 6..9 value and slope at TMIN and TMAX, then after the
//     real header the coefficients (tables: the values); a table's grid (K)
//     follows the grid offset.
#pragma once
#include <array>

#include "datamgr/coolds.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Start-up state: the table preset, no set in the buffer.
void xp_forget();

// Property types.
namespace xpt {
inline constexpr INTEGER kIdealGasH = 110;
inline constexpr INTEGER kLiquidH = 211;
inline constexpr INTEGER kLiquidS = 216;
inline constexpr INTEGER kSolidH = 311;
inline constexpr INTEGER kSolid312 = 312;
inline constexpr INTEGER kHeatVap = 903;
inline constexpr INTEGER kVapPress = 1001;
inline constexpr INTEGER kVapCond = 1121;
inline constexpr INTEGER kVapVisc = 1122;
inline constexpr INTEGER kLiqCond = 1221;
inline constexpr INTEGER kLiqVisc = 1222;
inline constexpr INTEGER kSurfTens = 1223;
inline constexpr INTEGER kLiqDens = 1231;
inline constexpr INTEGER kSolid1321 = 1321;
inline constexpr INTEGER kSolidDens = 1331;
inline constexpr INTEGER kKCorr = 1902;
inline constexpr INTEGER kKCorr2 = 1907;
}  // namespace xpt

inline constexpr INTEGER kMsgNoCorrSet = 1990002100;

// The enthalpy types (ideal gas, liquid, solid): their slope is a heat
// capacity, and the entropy integrals take the same correlations.
inline bool xp_enthalpy_type(INTEGER type) {
  return type == xpt::kIdealGasH || type == xpt::kLiquidH || type == xpt::kSolidH;
}

// Whether an enthalpy correlation's stored heat capacity beyond one of its
// limits (real word 7 or 9) is one: above zero, as the heat capacity of any
// stable phase is. A value not above zero marks end words left empty; the
// enthalpy and the entropy then go on past the limit from the correlation's
// own value and heat capacity there, so that neither jumps at the limit.
inline bool xp_end_cp_given(REAL cp) { return cp > 0.0; }

// ---------------------------------------------------------------------------
// Correlation set table: a count word and five columns of 600 entries, in
// the order the stored table holds them (3001 words): column 1 the key
// (property type x 1,000,000 + set index), 2 the block address, 3 the block
// length in words, 4 a core handle, 5 not used.

namespace xptab {
inline constexpr int kEntries = 600;
inline constexpr int kColumns = 5;
inline constexpr INTEGER kWords = 1 + kColumns * kEntries;  // 3001
inline constexpr int kKey = 1;
inline constexpr int kAddr = 2;
inline constexpr int kLen = 3;
inline constexpr int kCore = 4;
inline constexpr int kSpare = 5;
inline constexpr INTEGER kKeyFactor = 1000000;
}  // namespace xptab

struct XpSetTable {
  std::array<INTEGER, xptab::kWords> word = {};

  constexpr INTEGER& count() { return word[0]; }
  constexpr INTEGER count() const { return word[0]; }
  // Entry i (1..600) of column c (1..5).
  constexpr INTEGER& at(int c, int i) {
    return word[static_cast<std::size_t>(1 + (c - 1) * xptab::kEntries + i - 1)];
  }
  constexpr INTEGER at(int c, int i) const {
    return word[static_cast<std::size_t>(1 + (c - 1) * xptab::kEntries + i - 1)];
  }
};

extern XpSetTable g_xptab;

// The presets of the problem defaults: count 0; keys, lengths and column 5
// -2111111111, addresses 990000000, core handles 2111111111.
void xp_table_preset();

// Prepares the table at database open. locator: the two words (stored
// length in words, block address) of the stored table. With iload above 0
// the stored table is read; a short-form table (1 + 5N words, N below 600)
// is spread to the 600-entry layout, its unused entries filled with
// -2111111111, and written back as a new 3001-word block whose length and
// address replace the locator's (the old space is freed). A locator that
// names no table leaves the table as preset; a stored table longer than
// 3001 words ends the run. The core handles are reset and the descriptor
// identification cleared in every case.
void XPINIT(INTEGER iload, INTEGER* locator);

// ---------------------------------------------------------------------------
// Descriptor of the correlation set held in the correlation block buffer.

struct XpDescriptor {
  INTEGER type = 0;  // property type and set index of the loaded set (0 none)
  INTEGER set = 0;
  INTEGER isec1 = 0, isec2 = 0, isec3 = 0;  // core positions (integer view)
  INTEGER rsec1 = 0;                        // core position (real view)
  INTEGER len2 = 0, len3 = 0, rlen1 = 0;    // their lengths in items
  INTEGER nlist = 0;    // set header word 2: length of the component list
  INTEGER nentry = 0;   // word 3: entries evaluated for all components
  INTEGER entlen = 0;   // word 4: words per entry of integer sector 3
  INTEGER nrhead = 0;   // word 6: words of each entry's real header
};

extern XpDescriptor g_xpdesc;

// Entry j (1 to the list length) of the set in the buffer: its component,
// packed words 1, 2 and 4 and form, and the real positions before its real
// word 1 (base), its first coefficient or table value (coef) and, for a
// table, its first grid temperature (grid); n is NOCOEF or the number of
// table points. False, with only comp and word1 set, for an entry without a
// correlation. An entry whose real words run outside the real sector ends
// the run.
struct XpEntry {
  INTEGER comp = 0, word1 = 0, word2 = 0, word4 = 0, form = 0, n = 0;
  INTEGER base = 0, coef = 0, grid = 0;
};
bool xp_entry(INTEGER j, XpEntry& e);


// Auxiliary value (real word 2) of the last entry evaluated, for the
// K-value routines.
extern REAL g_xpaux;

// Correlation set index for a property type: 1; the current method set for
// 1902 and 1907; the current set + 1 for 110, 211, 903, 1001 and 1231 while
// the alternate-data flag of block GCL is 1.
INTEGER ICORRS(INTEGER ixptyp);

// Word of block GCL holding the alternate-data flag.
inline constexpr int kGclAltCorrData = 16;

// Makes the set (ixptyp, nxpset) the one in the buffer. found: the property
// type when it already was, its table position when it was read, 0 when the
// table has no such set (the descriptor then stays as it was). The last
// table entry with the key wins. maxcoef is not used. A block longer than
// the correlation block buffer gets a longer buffer; a set whose header and
// sectors disagree ends the run.
void XPSET(INTEGER ixptyp, INTEGER nxpset, INTEGER maxcoef, INTEGER& found);

// Evaluates property type ixptyp from set nxpset at tempsu (K): with
// ncomps 1 and iconly not 0 the component iconly into cxpval(1), otherwise
// every entry into the position of its component number (solid types:
// from the first solid component). cxpval(1..ncomps) is cleared first, and
// with ifdrv > 0 also cxpdrv, which then receives the derivatives per K;
// without it cxpdrv is not touched. iextrp selects the extrapolation (1
// linear, 2 ln V linear in 1/T; 0 by the property type). pressu only
// appears in the debug dump. A missing set ends the run with message
// 1990002100.
void XPCALC(INTEGER ixptyp, INTEGER nxpset, INTEGER ncomps, INTEGER iconly, INTEGER ifdrv,
            INTEGER iextrp, REAL tempsu, REAL pressu, REAL* cxpval, REAL* cxpdrv);

inline constexpr int kGdpCorrPrint = 117;  // GDP word: dump of XPCALC at 2 and above
inline constexpr int kStatXpcalc = 11;     // call statistics slot

}  // namespace tvx
