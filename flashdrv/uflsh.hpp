// Exported flash of a stream record: the single-precision service stream
// record in the problem's input units, the flash of a temporary internal
// stream under one of eleven flash types, and the selection of a named
// stream's method set.
#pragma once
#include "datamgr/entblk.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Words of a service stream record (single precision, input unit set):
// ten header words, then one molar rate per component.
namespace svr {
inline constexpr int kRate = 1;       // molar rate (class 31)
inline constexpr int kTemp = 2;       // temperature (class 1)
inline constexpr int kPres = 3;       // pressure (class 4)
inline constexpr int kEnth = 4;       // enthalpy flow in the duty unit (class 26) times 1000
inline constexpr int kLiqFrac = 5;    // liquid fraction of the record's material
inline constexpr int kWaterFrac = 6;  // water fraction of the record's material
inline constexpr int kZ = 7;          // compressibility factor of the phase
inline constexpr int kHeader = 10;
inline constexpr int kMaxComp = 300;  // the query tables' component limit
inline constexpr int kWords = kHeader + kMaxComp;
inline constexpr REAL kEnthScale = 1000.0;  // record word 4 = enthalpy flow x 1000
constexpr int comp(int i) { return kHeader + i; }
}  // namespace svr

// Statuses of UFLSH.
namespace ufl {
inline constexpr INTEGER kDone = 0;
inline constexpr INTEGER kFailed = 1;    // the flash failed, or no database is open
inline constexpr INTEGER kBadType = 2;   // flash type outside 1..11
inline constexpr INTEGER kNoFlow = 3;    // feed rate zero or less, or no component flow
// Statuses of the exported call only.
inline constexpr INTEGER kBadValue = 4;  // a feed word not finite or not physical
inline constexpr INTEGER kNoDatabase = 5;
inline constexpr INTEGER kUnusable = 6;  // a fatal condition dropped the database
inline constexpr INTEGER kNotAvailable = 7;  // a method the flash needs is not available; the database stays open
inline constexpr INTEGER kTypes = 11;
// What an internal caller reads of the products.
inline constexpr INTEGER kAllWords = 0;
inline constexpr INTEGER kNoEnthalpy = 1;  // no enthalpy flow nor compressibility
inline constexpr REAL kMaxRate = 1.0e20;  // feed rates above it overflow the records
}  // namespace ufl

// Flash service block: the flash spec value (entropy flow of flash
// types 8 and 9, input units, class 29); UFLSH replaces it by the molar value.
struct FlashServiceBlock {
  SINGLE spec = 0.0F;
};
extern FlashServiceBlock g_fsv;

// A service stream record of its owner (feed, vapour, liquid, water) and the
// auxiliary record, all of svr::kWords words.
struct ServiceRecords {
  SINGLE feed[svr::kWords] = {}, vap[svr::kWords] = {}, liq[svr::kWords] = {},
         wat[svr::kWords] = {}, aux[svr::kWords] = {};
};

// The internal stream the services flash and evaluate on: created at the
// first use after a database is opened, made current at position 2 with its
// record reset (real header undefined, component vectors zero) on every
// use, and deleted before the database is saved or cleared, so that the
// services make no file transfer per call and leave nothing in the database.
struct ServiceStream {
  INTEGER no = 0;
  CurStream table;  // its position-2 table as its last set-up left it
  // Inside a HoldPosition2: the stream stays current at position 2 between
  // the uses of one service, so that each use does not set it up again.
  bool kept = false;
};
extern ServiceStream g_svcs;

// Makes the service stream current at position 2, reset; its number. A
// stream still shown there (kept by a hold), or still held by its slot where
// its last set-up put it, is not set up again.
INTEGER svc_stream_take();
// Ends a use: position 2 shows the stream `before` again (writable), or
// nothing when before is 0 (inside a hold: the service stream stays).
void svc_stream_give(INTEGER before);
// Sets aside the stream at position 2 (the one GSTHER made current) while a
// service runs several flashes and evaluations on the service stream, which
// stays current between them; on destruction the stream set aside is
// current again (writable), as the last of them would have left it: its
// position table is put back while its slot still holds it, else it is set
// up again.
class HoldPosition2 {
 public:
  HoldPosition2();
  ~HoldPosition2();
  HoldPosition2(const HoldPosition2&) = delete;
  HoldPosition2& operator=(const HoldPosition2&) = delete;

 private:
  INTEGER held_;
  CurStream table_;
  bool kept_;
};
// Deletes the service stream (the case close calls it before saving).
void svc_stream_release();
// Start-up state.
void svc_forget();

// Component count of the service records: the problem's total count.
INTEGER svc_ncomp();

// Word w (1-based) of a record.
inline SINGLE& srw(SINGLE* r, int w) { return r[w - 1]; }
inline SINGLE srw(const SINGLE* r, int w) { return r[w - 1]; }

// Flashes the feed record (rate word 1 > 0, temperature, pressure, enthalpy
// flow, component rates) under flash type iftype (1 T and P; 2, 3 enthalpy at
// given T or P; 4, 5 dew point; 6, 7 bubble point; 8, 9 entropy; 10, 11
// water dew point; the first of each pair fixes T, the second P) into the
// vapour, liquid and water (or second-liquid) records and the K-values into
// aux. The temporary stream carries the method set current on entry; the
// stream current at position 2 before the call is current afterwards.
// Every output record is zero on any status but 0 (and 1 after a failed
// flash, which leaves the feed as vapour).
// ufl::kNoEnthalpy is for a caller that reads no product's enthalpy flow or
// compressibility (words 4 and 7): the flash forms no phase enthalpy and
// those words are 0; every other word is what the full call gives. It
// changes nothing for the flash types whose spec is the enthalpy (2, 3).
void UFLSH(const SINGLE* feed, SINGLE* vap, SINGLE* liq, SINGLE* wat, SINGLE* aux, INTEGER iftype,
           INTEGER& status, INTEGER outputs = ufl::kAllWords);

// Input checks of the exported services, made before anything is flashed.
// The flash type fixes the temperature (types 1, 2, 4, 6, 8, 10) or the
// pressure (types 1, 3, 5, 7, 9, 11 and the vapour-fraction type 12).
bool svc_fixes_temp(INTEGER iftype);
bool svc_fixes_pres(INTEGER iftype);
// A value that single precision holds as a finite number.
bool svc_fits(REAL v);
// A state in K and Pa: both finite and held by the records in the input
// unit set as normal single-precision numbers (or zero); the fixed ones
// above absolute zero.
bool svc_state_ok(REAL t, REAL p, bool fix_t, bool fix_p);
// Component amounts: each finite and not negative.
template <class T>
bool svc_amounts_ok(const T* v, INTEGER n) {
  for (INTEGER i = 0; i < n; ++i)
    if (!(v[i] >= 0) || !svc_fits(v[i])) return false;
  return true;
}

// Makes the method set of the stream named by id current: 1 (set 0) for a
// blank identifier, one that names no stream, or no open database; else 0.
INTEGER GSTHER(Str id, INTEGER& set);

// Makes the stream named by id current at position 2 (writable) and returns
// its method set number: 1 (set 0) as GSTHER.
INTEGER GSTTM1(Str id, INTEGER& set);

}  // namespace tvx
