// Column tray loaders: one tray phase of a rigorous column made the content
// of the current stream, from the column results of the unit's data record
// (real sector j of the record: 7 temperatures, 8 pressures, 9 and 10 net
// vapour and liquid rates, 13 and 14 vapour and liquid molar enthalpies, 15
// and 16 the values of real header words 3 and 4, 17 and 18 heat
// capacities, 20 and 21 vapour and liquid mole fraction rows of NC reals per
// tray, 22 the K-value rows). Also the stream-number check and the number in
// a stream identifier.
//
// KOLSLD loads in memory (KOLCCU) when the unit's record is the one bound at
// position 3 of the unit class, otherwise from the stored record (KOLNCU).
// The target is the stream current at position 2, which the callers make
// current at positions 1 and 2 (writable) first.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

struct CurStream;

namespace kol {
inline constexpr int kVapour = 1, kLiquid = 2;
// Real sectors of the column results.
inline constexpr int kTemp = 7, kPres = 8, kNetVap = 9, kNetLiq = 10, kTotVap = 11, kTotLiq = 12,
                     kHVap = 13, kHLiq = 14, kWord3 = 15, kWord4 = 16, kCpVap = 17, kCpLiq = 18,
                     kYRows = 20, kXRows = 21, kKRows = 22;
// Record word 852 + j locates real sector j.
inline constexpr INTEGER kSectorWord = 852;
// Integer sector 1 word 4: the tray count of the tray loaders; integer
// sector 16: the method set of each tray (mod 100).
inline constexpr int kCountSector = 1, kCountWord = 4, kMethodSector = 16;
inline constexpr INTEGER kMethodMod = 100;
// System sector 11, the feed list: the first entry's code mod 10,000 is the
// template stream of the tray streams.
inline constexpr INTEGER kFeedSys = 11;
inline constexpr INTEGER kStreamMod = 10000;
// Real header words the loaders write beyond those of entblk.hpp.
inline constexpr int kRhWord3 = 3, kRhWord4 = 4, kRhWaterH = 15, kRhWaterCp = 17,
                     kRhSteamCp = 18, kRhVapH = 20, kRhVapCp = 22, kRhLiqH = 26, kRhLiqCp = 28;

// Pieces the tray loaders of the column family share (here and the spec
// operands' loaders, petro/colsld.hpp). The target is the stream current
// at position 2.
tvx::CurStream& work();
void set_rh(int k, REAL v);
INTEGER ncomp();  // components of a composition row
// Value t of real sector j of the record bound at position 3; 0.0 when not
// held or undefined. bound_reals: n values from value first.
REAL bound_value(int j, INTEGER t);
void bound_reals(int j, INTEGER first, INTEGER n, REAL* out);
// Scales the row (ncomp values) to unit sum when its sum is above 0; the sum.
REAL normalise(REAL* row);
// The phase's words of a tray.
struct TrayPhase {
  REAL temp = 0.0, pres = 0.0, rate = 0.0, enth = 0.0, word34 = 0.0, cp = 0.0;
};
// Writes the phase: header words, the row (normalised in place) into vector
// 1 and the phase's vector, the other phase's vector cleared; with_cp also
// word 12 and the phase's heat capacity word.
void write_phase(INTEGER phase, const TrayPhase& p, REAL* row, bool with_cp);
// Row work vector k (0 .. kRowWorks - 1) of ncomp values.
inline constexpr int kRowWorks = 4;
REAL* row_work(int k = 0);
// A unit's stored data record (made current at position 1 of the unit
// class): reals first .. first + n - 1 of real sector j, undefined ones as
// 0.0; false when the record or the sector lacks them.
struct StoredRecord {
  INTEGER total = 0, addr = 0;
  bool open(INTEGER unit);
  bool reals(int j, INTEGER first, INTEGER n, REAL* out) const;
};

}  // namespace kol

// Loads phase 1 (vapour) or 2 (liquid) of tray t of the unit into the stream
// current at position 2. status 0, or 1 when the record gives no such tray.
// A phase whose rate is 0 or below leaves the stream's molar rate 0 (with
// tray t's own row as its composition), so that no caller evaluates it.
void KOLSLD(INTEGER unit, INTEGER tray, INTEGER phase, INTEGER& status);

// The in-memory load from the record bound at position 3 (the rate check,
// then KLTRS1), and the load from the stored record of any unit (left
// current at position 1 of the unit class).
void KOLCCU(INTEGER tray, INTEGER phase, INTEGER& status);
void KLTRS1(INTEGER tray, INTEGER phase);
void KOLNCU(INTEGER unit, INTEGER tray, INTEGER phase, INTEGER& status);

// True when the unit's whole record is bound at position 3 of the unit
// class (the loads then read it in memory).
bool col_bound(INTEGER unit);

// True when the stream number is 0 or below or above ISRNOS.
bool CHKSNO(INTEGER stream);

// The integer in the first four characters of the stream's identifier
// (blanks ignored, an optional sign); 0 when they form no integer.
INTEGER ISTID(INTEGER stream);

// The template stream of the column bound at position 3 (system sector
// 11's first entry mod 10,000), 0 when it names no stream with a record.
INTEGER col_template_stream();

// The method set of tray t of the bound column (integer sector 16 entry t
// mod 100, 0 when not held).
INTEGER col_tray_method_set(INTEGER tray);

// The tray count of the loaders: word 4 of integer sector 1 of the bound
// record, 0 when not held.
INTEGER col_loader_trays();

}  // namespace tvx
