// Column tray, feed and draw streams for the spec operands: one stream of a
// rigorous column tray loaded into the scratch stream (the stream current at
// positions 1 and 2, made writable by the caller).
//
// COLSLD loads in memory (COLCCU) for the column bound at position 3 and
// from the stored record of any other unit (COLNCU). Stream kind 1 is the
// tray's vapour, 2 its liquid; stream selector 1 the net rates, 2 the total
// rates, 3 the feed rate to the tray, 4 the free-water draw of the tray (a
// pure component liquid). The section argument selects a liquid of a
// two-liquid tray: 6 the first, 7 the second, 8 both mixed; below 6 the
// plain liquid, switched by the tray's rates on a two-liquid column.
//
// Real sectors read beyond those of dbaccess/kolsld.hpp: 26 and 27 the rows
// of the first and second liquid (at the offset integer sector 17 gives for
// the tray), 28 and 29 their rates (first block per tray, second block the
// net rates), sector 14 with the enthalpies of the two liquids in its second
// and third blocks, 49 first-class solid rate, 50 its molar enthalpy, 51 the
// solid row (one block per tray), 58 and 60 the second-class solid words,
// 175 the liquid temperature of a stored record.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace cls {
inline constexpr INTEGER kNet = 1, kTotal = 2, kFeed = 3, kDraw = 4;  // stream selectors
inline constexpr INTEGER kLiquid1 = 6, kLiquid2 = 7, kLiquidMix = 8;   // section selectors
inline constexpr int kRows1 = 26, kRows2 = 27, kRate1 = 28, kRate2 = 29;
inline constexpr int kRowOffsets = 17;  // integer sector: row offset of each tray in 26, 27
inline constexpr int kSolid1 = 49, kSolid1H = 50, kSolidRows = 51, kSolid2H = 58, kSolid2 = 60;
inline constexpr int kLiqTemp = 175;
inline constexpr INTEGER kTwoLiquid = 4, kElectrolyte = 8;  // column algorithm codes
inline constexpr REAL kSplitMin = 1.0e-12;  // first block above the second by this: both liquids
// Stored record: integer sector 4 words 51 and 52 count the feeds and
// products of integer sectors 11 (tray x 10^4 + stream) and 12 (kind x
// 10^8 + tray x 10^4 + stream).
inline constexpr int kListCounts = 4, kFeedCountWord = 51, kProductCountWord = 52;
inline constexpr int kFeedSector = 11, kProductSector = 12;
inline constexpr INTEGER kWaterDraw = 6;   // product kind of a free-water draw
inline constexpr REAL kPureShare = 0.9;    // a draw's component: mole fraction above this
// Real header words the loads write beyond those of the tray loaders
// (which name the water words 17 and 18).
inline constexpr int kRhSolid1H = 32, kRhSolid1W = 34,
                     kRhSolid2 = 35, kRhSolid2H = 36, kRhSolid2W = 38;
}  // namespace cls

// The column tray words: the feed and product counts and the tray count of
// the column bound at position 3 (its feed and product lists' dimensions,
// the length of its temperature sector), set by COLCCU.
struct ColTrayWords {
  INTEGER feeds = 0, products = 0, trays = 0;
};
extern ColTrayWords g_coltw;

// Loads stream `kind` of tray `tray` of the unit into the scratch stream.
// comp: the draw's component for selector 4 (0 when none). status 0, or 1
// when the unit holds no such tray (the scratch stream is then unchanged).
// A tray phase with no flow loads as an empty stream at the tray's
// temperature and pressure (rate 0, every vector zero).
void COLSLD(INTEGER unit, INTEGER tray, INTEGER kind, INTEGER section, INTEGER selector,
            INTEGER& comp, INTEGER& status);
void COLCCU(INTEGER tray, INTEGER kind, INTEGER section, INTEGER selector, INTEGER& comp,
            INTEGER& status);
void COLNCU(INTEGER unit, INTEGER tray, INTEGER kind, INTEGER selector, INTEGER& comp,
            INTEGER& status);

// The tray stream of the bound column from its sections.
void CLTRS1(INTEGER tray, INTEGER kind, INTEGER section, INTEGER selector);

// Feed rate to the tray of the bound column's first n feeds (status 0 only):
// rate x liquid fraction for its liquid tray, rate x vapour fraction for its
// vapour tray (vapour tray 0: tray 1). The stream of position 1 is current
// there again afterwards.
REAL COLFED(INTEGER n, INTEGER tray);
// Rate of the kind-6 draws of the tray among the first n products, and the
// last component whose mole fraction in the draw exceeds 0.9 (0: none).
void COLPRD(INTEGER n, INTEGER tray, REAL& rate, INTEGER& comp);

// The same from the stored record: feeds whose packed word names the tray,
// kind-6 products of the tray.
REAL NCUFED(INTEGER unit, INTEGER tray);
void NCUPRD(INTEGER unit, INTEGER tray, REAL& rate, INTEGER& comp);

}  // namespace tvx
