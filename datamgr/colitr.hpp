// Decoders of the column record bound by the unit record binding (uoplod.hpp),
// and the search of a name list in a unit's stored data record.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Words of the column unit record (type 8) and the limits of the column
// configuration work (g_col8, dbaccess/pacolu.hpp).
namespace col8 {
// Record words locating the arrays.
inline constexpr INTEGER kSection = 491;
inline constexpr INTEGER kFeedCodes = 368, kDecantTrays = 495, kHeaterCodes = 497;
inline constexpr INTEGER kPaFrom = 539, kPaTo = 540;
inline constexpr INTEGER kDecantRates = 856, kHeaterDuties = 858;
inline constexpr INTEGER kTrayTemp = 859, kTrayPres = 860, kNetVap = 861, kNetLiq = 862,
                         kTotVap = 863, kTotLiq = 864, kNetLiq1 = 880, kNetLiq2 = 881;
inline constexpr INTEGER kPaRates = 961, kHeatLoss = 970;
// Entries of the column section.
inline constexpr INTEGER kTrays = 4, kFeeds = 5, kDraws = 6, kDecants = 7, kPumpArounds = 8,
                         kHeaters = 9, kAlgorithm = 41, kFeedSeparate = 59, kCondenser = 61,
                         kReboiler = 62, kReboiler2 = 236, kLightKeys = 75, kHeavyKeys = 76,
                         kHeatLossFlag = 231;
// Work limits.
inline constexpr INTEGER kMaxFeeds = 25, kMaxDraws = 25, kMaxDecants = 25, kMaxPumpArounds = 500,
                         kMaxHeaters = 500, kMaxTrays = 500;
inline constexpr INTEGER kFeedSys = 11, kProductSys = 12;
inline constexpr INTEGER kUnitColumn = 120001, kUnitSide = 120002;
inline constexpr INTEGER kKeyPack = 10000;   // two component positions packed
inline constexpr INTEGER kTrayDiv = 10000;   // tray number = (code div 10,000) mod 10,000
inline constexpr INTEGER kPhaseDiv = 100000000;
inline constexpr REAL kDutyScale = 1000.0;   // heater duties are kept x1000
inline constexpr INTEGER kExtractor = 4;     // mapped algorithm type of an extractor
inline constexpr INTEGER kDecantStride = 3;  // reals per decanter in the rate array
}  // namespace col8

// r1 and r2 for a tray: both 0 unless word 93 of the column array (of
// column_len words) is at least the tray; then, in the part of the bound
// record whose offset stands in record word 491, r1 is its word 56 and r2
// its word 53 when the units digit of its word 41 is 1 to 8, else 0.
void COLITR(INTEGER tray, INTEGER column_len, const INTEGER* column, INTEGER& r1, INTEGER& r2);

// Entry of integer sector 16: its thousands digit, hundreds digit and value
// modulo 100 (all 0 for an entry the record does not hold).
void L3IITH(INTEGER entry, INTEGER& thousands, INTEGER& hundreds, INTEGER& last2);

// Entry w of system sector 11 (the feed list) and v of integer sector 11:
// w / 10^8, (w / 10^4) mod 10^4, w mod 10^4, (v / 10^4) mod 10^4, and
// v mod 10^4 when that is not 0, else w mod 10^4.
void L3IIF(INTEGER entry, INTEGER& r1, INTEGER& r2, INTEGER& r3, INTEGER& r4, INTEGER& r5);

// Entry w of system sector 12 (the product list): w / 10^8,
// (w / 10^4) mod 10^4, w mod 10^4 and the same entry of integer sector 4
// modulo 10^4.
void L3IID(INTEGER entry, INTEGER& r1, INTEGER& r2, INTEGER& r3, INTEGER& r4);

// Position (1-based, 0 when absent) of the 12-character name held in three
// words of character storage among the 3-word entries of integer sector 53
// (selector 1) or 75 (any other selector) of the unit's stored data record.
// The previously current position-1 unit is current again afterwards.
void XUHTR1(INTEGER unit, INTEGER& position, const INTEGER* name, INTEGER selector);

}  // namespace tvx
