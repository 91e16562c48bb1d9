// True and Reid vapour pressures of a liquid composition: the bubble-point
// pressure search (TVP, kPa), the two correlations of the TVP at 100 F, and
// the simulated laboratory tests that chill the sample, saturate it with air
// and search the pressure of a chamber five times its liquid volume at 100 F
// (RVP, psi). Every search that does not converge, and every failed flash of
// a test, gives the undefined real (IERR tells why).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// GDP trace words: TVP (1 entry and exit, 2 iterations) and RVP (1 entry, 2
// iterations, 3 compositions).
namespace vpdbg {
inline constexpr int kTvpTrace = 112;
inline constexpr int kRvpTrace = 113;
}  // namespace vpdbg

// IERR values of the vapour-pressure routines.
namespace vperr {
inline constexpr INTEGER kOk = 0;
inline constexpr INTEGER kTvpNotConverged = 1;
inline constexpr INTEGER kChillFailed = 2;
inline constexpr INTEGER kSaturationFailed = 3;
inline constexpr INTEGER kChamberFailed = 6;
inline constexpr INTEGER kChamberNoVapour = 7;
inline constexpr INTEGER kChamberStalled = 8;
inline constexpr INTEGER kChamberRounds = 9;
}  // namespace vperr

// Keyed messages: a search that did not converge, a flash of a test failed.
inline constexpr INTEGER kMsgVpNotConverged = 1030001199;
inline constexpr INTEGER kMsgVpFlashFailed = 1030001198;

// Library numbers of air (and its alternative) and of water.
inline constexpr INTEGER kLibAir = 16020010;
inline constexpr INTEGER kLibAirAlt = 16020160;
inline constexpr INTEGER kLibWater = 16020200;

// Temperatures of the tests, K: 100 F (TVP and chamber), the chilling of
// method 3 (36 F) and of methods 4-6 (33 F).
inline constexpr REAL kTvpTemp100F = 310.928;
inline constexpr REAL kChamberTemp = 310.92777;
inline constexpr REAL kChillTemp3 = 275.3722;
inline constexpr REAL kChillTemp456 = 273.7056;
inline constexpr REAL kPsiaPerKpa = 0.1450373;
inline constexpr REAL kAtmPsia = 14.6959;

// Record of the last simulated test (read by the tests and the benchmarks):
// the chamber target and final total volume (m3 per kmol of sample), the
// liquid volume V_L, the charges (kmol per kmol of sample), the final chamber
// pressure (kPa, after the air correction) and the pressure before the air
// correction, and the flashes and chamber rounds the test ran.
struct RvpRecord {
  REAL vl = 0.0, vtarget = 0.0, volume = 0.0, error = 0.0;
  REAL air = 0.0, water = 0.0, ftot = 0.0;
  REAL pressure = 0.0, pressure_before_air = 0.0;
  INTEGER flashes = 0, rounds = 0, iair = 0, iwater = 0;
};
extern RvpRecord g_rvp;

// True vapour pressure tvp (kPa) of composition x(1..nc) (flows or
// fractions) at t (K) with method set iset: the bubble-point pressure from
// the Wilson estimate by at most 99 secant-type rounds on G = sum x K - 1.
// y and k are the caller's work vectors (vapour composition, K-values); isr
// names the stream in messages. Undefined for an electrolyte K-value method
// and, with ierr 1 and message 1030001199, when the search does not
// converge. The current method set is the same on return.
void SPETVP(INTEGER isr, INTEGER iset, INTEGER nc, REAL t, const REAL* x, REAL* y, REAL* k,
            INTEGER& ierr, REAL& tvp);

// Reid vapour pressure (psi) by correlation from the TVP at 100 F (kPa):
// method 1 (method equal to one) blends t and the Reid correlation R by the
// D86 slope (K per percent); method 2 a polynomial in t. TVP <= 0 gives the
// undefined real.
void SPERVP(INTEGER method, INTEGER one, REAL slope, REAL tvp, REAL& rvp);

// Reid vapour pressure (psi) by the simulated test of method 3: the water-free
// sample chilled to 36 F, air 4 V_L/24.13464 kmol, chamber 5 V_L at 100 F.
// tvp: the TVP at 100 F, kPa. A positive ierr on entry returns 0.96 t.
void SPERV1(INTEGER isr, INTEGER iset, INTEGER nc, const REAL* x, REAL tvp, INTEGER& ierr, REAL& rvp);

// Reid vapour pressure (psi) by the simulated tests 4, 5 and 6: the sample
// chilled to 33 F and degassed, saturated with air (when an air component
// exists), charged by the method's table and searched at 100 F; method 6
// turns the chamber pressure into 0.965 P - 0.548 (psia).
void SPERV2(INTEGER method, INTEGER isr, INTEGER iset, INTEGER nc, const REAL* x, REAL tvp,
            INTEGER& ierr, REAL& rvp);

// Problem option words read here: the TVP and RVP method-set overrides
// (used when positive) and the RVP package switch (1 forces method 7).
namespace vpopt {
inline constexpr int kTvpSet = 13;
inline constexpr int kRvpSet = 14;
inline constexpr int kRvpPackage = 18;
}  // namespace vpopt

// Stream property codes of the vapour pressures.
inline constexpr INTEGER kCodeRvp = 404, kCodeTvp = 405;

// RVP method of code 404: w14 when 1..7; else the calculation options'
// method when 3..7; else 2 when that is 2, otherwise 1. The RVP package
// switch 1 forces 7.
INTEGER rvp_method(INTEGER w14);

// Code 405: the TVP (kPa) at the vapour-pressure temperature of the
// calculation options; code 404: the RVP (psi) by `method` from the TVP at
// 100 F, slope the D86 slope (K per percent) for methods 1 and 2; method 7
// (an outside package) and other codes give the undefined real. stream is
// the stream whose method set applies (the overrides first) and that names
// messages; z its composition over the class-1 components. The stream
// positions are the same on return.
REAL stream_vapour_pressure(INTEGER code, INTEGER stream, INTEGER method, REAL slope, const REAL* z,
                            INTEGER& ierr);

}  // namespace tvx
