// Exported flash of a composition in SI units under a named stream's method
// set, the vapour-fraction search of flash type 12 and its root finder, and
// the trace file of the SI services.
#pragma once
#include <cstdio>

#include "flashdrv/uflsh.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Statuses of VFLASH (besides the positive I/O status of the trace file).
namespace vfl {
inline constexpr INTEGER kDone = 0;
inline constexpr INTEGER kNullAddress = 1;      // an argument's address is null
inline constexpr INTEGER kNoComposition = -1;  // composition sums to zero or less
inline constexpr INTEGER kNoStream = -2;       // blank identifier or one naming no stream
inline constexpr INTEGER kBadCount = -4;       // NCOMP is not the problem's component count
// Input statuses of the exported call, checked before anything is flashed.
inline constexpr INTEGER kNoDatabase = -5;
inline constexpr INTEGER kBadType = -6;        // flash type outside 1..12 (VPROPS: phase)
inline constexpr INTEGER kBadValue = -7;       // a value not finite or not physical
inline constexpr INTEGER kUnusable = -8;       // a fatal condition dropped the database
inline constexpr INTEGER kNotAvailable = -9;   // a method the call needs is not available; the database stays open
inline constexpr INTEGER kMaxIter = 10000;     // type 12 iteration limits: 1..kMaxIter in size
// - (100 + UFLSH status), types 1..11; -101 also for a bubble or dew point
// (types 4..7) that T,P flashes beside it do not show as a saturation point,
// and for a split of two hydrocarbon liquids the default route found: its
// denser phase as the vapour, its vapour on a metastable root, or its less
// dense phase a liquid by density (iso_routes_default, flashdrv/flastp.hpp).
inline constexpr INTEGER kFlash = -100;
inline constexpr INTEGER kBubble = -150;       // type 12 bounds: bubble point (checked likewise)
inline constexpr INTEGER kDew = -250;          // type 12 bounds: dew point (checked likewise)
inline constexpr INTEGER kSearch = -1000;      // type 12: an adiabatic flash of the search
inline constexpr INTEGER kScanLimit = -1010;   // iteration limit before bracketing
inline constexpr INTEGER kBracketLimit = -1020;  // iteration limit while bracketed
// The bracket closed without the fraction within the tolerance: it jumps
// across VFRAC, or the tolerance is below what one step of the record's
// single-precision enthalpy moves the fraction.
inline constexpr INTEGER kNoFraction = -1030;
inline constexpr INTEGER kVapEntropy = -200;   // - (200 + UHS status)
inline constexpr INTEGER kLiqEntropy = -300;
inline constexpr INTEGER kFractionType = 12;
inline constexpr REAL kEnthScale = 1.0e6;      // feed word 4 = molar enthalpy / 1e6
inline constexpr REAL kEntrScale = 1000.0;
inline constexpr REAL kPresScale = 1000.0;     // Pa per kPa
}  // namespace vfl

// Trace file of the SI services: rewritten by every call with a positive
// debug flag, closed on every exit.
class ServiceTrace {
 public:
  ServiceTrace() = default;
  ServiceTrace(const ServiceTrace&) = delete;
  ServiceTrace& operator=(const ServiceTrace&) = delete;
  ~ServiceTrace() { close(); }
  // 0, or the I/O status of a failed open.
  int open(const char* name);
  void close();
  bool on() const { return f_ != nullptr; }
  // "label" padded to 26 characters, ": " and the value(s).
  void value(const char* label, double v);
  void value(const char* label, long long v);
  void text(const char* label, Str s);
  void line(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void error(INTEGER code) { line("***Error exit with code: %d", static_cast<int>(code)); }

 private:
  std::FILE* f_ = nullptr;
};

// Root finder of the vapour-fraction search: reverse communication on the
// interval [a, b]. state <= 0 starts; on return state 1 asks for f(x) and a
// new call; 2 converged (x, f); 3 and 4 the iteration limit |itmax| was
// reached while scanning for a sign change (3) or bracketed (4).
struct VfRoot {
  REAL xa = 0, xb = 0, fa = 0, fb = 0, xp = 0, fp = 0, dx = 0, fhalf = 0;
  INTEGER nstep = 0, nlim = 0, count = 0, limit = 0, s = 0;
};
extern VfRoot g_vfroot;
void VFROOT(INTEGER& state, REAL a, REAL b, REAL tol, REAL& x, REAL f, INTEGER itmax);

// Type-12 search: adiabatic flashes at the feed's pressure with the feed's
// molar enthalpy (input units, class 28) between a and b until the vapour
// fraction is vfrac within tol. status 0 (the fraction within tol); -(1000
// + s); -1010; -1020; -1030 when the bracket closes, its ends neighbouring
// enthalpies of the record (single precision), without the fraction within
// tol: a jump of the fraction across vfrac, or a tol below the fraction's
// change over one step of the record's enthalpy.
void FRACFL(ServiceTrace& trace, REAL vfrac, INTEGER itmax, REAL tol, REAL a, REAL b,
            ServiceRecords& r, INTEGER& status);

// Outputs of VFLASH (SI: K, Pa; enthalpies and entropies per mole of phase
// in the internal set scaled by 1e6 and 1000).
struct VflashOut {
  REAL tempot = 0, presot = 0, enthv = 0, enthl = 0, enthw = 0, entrv = 0, entrl = 0, entrw = 0,
       fracv = 0, fracl = 0, fracw = 0;
  REAL* compv = nullptr;
  REAL* compl_ = nullptr;
  REAL* compw = nullptr;
};

struct VflashIn {
  INTEGER debug = 0;
  Str id;
  REAL tempin = 0, presin = 0, vfrac = 0, enthin = 0, entrin = 0;
  REAL* comp = nullptr;  // normalised in place
  INTEGER iftype = 0, ncomp = 0, iesti = 0;
  REAL hmin = 0, hmax = 0;
  INTEGER itmax = 0;
  REAL tol = 0;
};

// The service records VFLASH keeps between calls.
extern ServiceRecords g_vflrec;

void VFLASH(const VflashIn& in, VflashOut& out, INTEGER& status);

// Input status of the exported call: 0, or in this order no database (-5),
// another component count (-4), a flash type outside 1..12 (-6), a value
// that is not finite or not physical (-7): a fixed temperature or pressure
// not above zero, a composition entry negative, a vapour fraction outside
// 0..1, a given enthalpy or entropy the records cannot hold, and for type 12 an
// iteration limit outside 1..10000, a tolerance not above zero or a given
// enthalpy bound that the records cannot hold.
INTEGER vflash_input_status(const VflashIn& in);

}  // namespace tvx
