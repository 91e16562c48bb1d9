// Column tray readers: the tray mole fractions and K-values (PACOL2) and the
// tray vapour and liquid properties (PACOL3) of a rigorous column or side
// stripper, on the record PACOLU bound at position 3.
//
// Two paths, by the data-fill level (IFILLR "CHECK" 0): computed (level 0),
// each tray's vapour and liquid rebuilt as two temporary streams duplicated
// from the column's template stream (LDCOL4 compositions, LDCOL3 properties
// through STRPRX, in unit set 5) and PACOL4 entropies; stored (level above
// 0), the rows of record words 872..874 and the property block the last
// entry of the record's first disk-pointer sector names (PACOL5).
//
// A tray that cannot be formed (no template stream, a tray beyond the
// loaders' count, a failed evaluation) answers 0.0 with status 1; a tray
// phase without rate answers 0.0.
#pragma once
#include <array>
#include <vector>

#include "dbaccess/padata.hpp"
#include "dbaccess/pakeys.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace ct {
inline constexpr INTEGER kMaxTrays = 500, kMaxComps = 300;
inline constexpr int kSlots = 18;        // property slots, PACOL3's keywords without entropies
inline constexpr int kResultLen = 120;   // LDCOL3's result: 1-60 liquid, 61-120 vapour
inline constexpr int kVapourResult = 60;
// Stored rows and profiles located by record words.
inline constexpr INTEGER kYRowsWord = 872, kXRowsWord = 873, kKRowsWord = 874;
inline constexpr INTEGER kHVapWord = 865, kHLiqWord = 866;
// Stored property block: real sector 1 the vapour blocks, 3 the liquid ones.
inline constexpr int kVapourBlocks = 1, kLiquidBlocks = 3;
inline constexpr INTEGER kNewCore = 2111111111;
inline constexpr REAL kTrace = 1e-10;    // smaller fractions count as absent
}  // namespace ct

// Work storage of the tray readers: the profiles LDCOL2 copies, the three
// composition arrays (300 components x 500 trays, component-major per
// tray), the property slots, LDCOL3's result and STRPRX's vectors.
struct ColTrayWork {
  std::array<REAL, ct::kMaxTrays> pres{}, temp{}, totvap{}, totliq{}, netvap{}, netliq{};
  std::array<REAL, ct::kMaxComps * ct::kMaxTrays> x{}, y{}, k{};
  std::array<REAL, ct::kSlots * ct::kMaxTrays> slot{};
  std::array<REAL, ct::kMaxTrays> entropy{};
  std::array<REAL, ct::kResultLen> result{};
  std::array<REAL, 323> whole{};
  std::array<REAL, 360> vap{}, liq{};
};
extern ColTrayWork g_coltray;

// Copies entries 1..ntrays of the profiles at words 860, 859, 863, 864, 861
// and 862 into g_coltray (pressures, temperatures, total vapour and liquid,
// net vapour and liquid); nothing when ntrays is below 1.
void LDCOL2(INTEGER ntrays);

// Tray t's liquid (values 1..NC) and vapour (NC + 1..2 NC) mole fractions
// and K-values of the bound column of unit; ierr 1 when t lies outside the
// loaders' tray count or the template stream cannot be duplicated.
void LDCOL4(INTEGER unit, INTEGER tmpl, INTEGER tray, Vec<REAL> values, Vec<REAL> kvalues,
            INTEGER& ierr);

// Tray t's 120 phase properties into g_coltray.result (liquid 1..60, vapour
// 61..120, unit set 5); ierr as LDCOL4, or STRPRX's.
void LDCOL3(INTEGER unit, INTEGER tmpl, INTEGER tray, INTEGER& ierr);

// Tray entropies of phase 1 (vapour, g_coltray.y) or 2 (liquid,
// g_coltray.x) into g_coltray.entropy, internal units; ierr 1 from the
// first tray whose method set is unknown or has no entropy method of the
// phase, or whose calculator fails (that tray and the rest answer 0.0).
void PACOL4(INTEGER ntrays, INTEGER phase, INTEGER& ierr);

// The readers, on the record PACOLU bound; the arguments are the reader's.
void PACOL2(Str attr, INTEGER unit, INTEGER ntrays, PaReals rval, INTEGER& lcval, INTEGER& nval,
            INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr);
void PACOL3(Str attr, INTEGER unit, INTEGER ntrays, PaReals rval, INTEGER& lcval, INTEGER& nval,
            INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr);
void PACOL5(Str attr, PaReals rval, INTEGER ntrays, INTEGER& nval, INTEGER& idim, INTEGER iuom,
            INTEGER& ierr);

// Keyword documentation of PACOL2 and PACOL3.
void PACOL2_keys(std::vector<PaKeyDoc>& out);

}  // namespace tvx
