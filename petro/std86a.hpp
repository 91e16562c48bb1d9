// Distillation curve conversions: TBP to ASTM D86 by the D86 methods 1, 2,
// 3, 4 and 6, the API segment power laws between D86 and TBP and between
// ASTM D2887 and TBP, and the D1160 difference functions. The 21-point TBP
// curve holds 0, 5, ..., 100 percent; the nine D86 points are 0, 5, 10, 30,
// 50, 70, 90, 95, 100 percent. Temperatures are in K unless a routine says
// otherwise; the correlations work in degrees F (differences) or R.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Positions of the standard points in the 21-point curve (1-based).
namespace cpt {
inline constexpr int k0 = 1, k5 = 2, k10 = 3, k30 = 7, k50 = 11, k70 = 15, k90 = 19, k95 = 20,
                     k100 = 21;
}  // namespace cpt

// Positions in the nine-point D86 (and D1160) curves.
namespace npt {
inline constexpr int kCount = 9;
inline constexpr int k0 = 1, k5 = 2, k10 = 3, k30 = 4, k50 = 5, k70 = 6, k90 = 7, k95 = 8, k100 = 9;
}  // namespace npt

// Degrees F and R of a temperature in K, and back.
inline constexpr REAL kRankinePerKelvin = 1.8;
inline constexpr REAL kFahrenheitZero = 459.67;  // degrees R at 0 F
inline constexpr REAL k_to_f(REAL t) { return kRankinePerKelvin * t - kFahrenheitZero; }
inline constexpr REAL f_to_k(REAL t) { return (t + kFahrenheitZero) / kRankinePerKelvin; }

// Keyed messages of the conversions.
inline constexpr INTEGER kMsgD86OutOfRange = 1040010013;  // method 3: 50 % D86 outside 200-900 F
inline constexpr INTEGER kMsgPackageCurve = 1700010030;   // package curve routine not available

// Method 1: segment fits in degrees F.
void STD86A(const REAL* tbp21, REAL* d86);
// Method 2: Riazi-Daubert power law per point, degrees R.
void STD86B(const REAL* tbp21, REAL* d86);
// Method 2 initial point: D86(0 %) moved to the initial-point fraction k.
void D86IP(REAL k, REAL j, const REAL* frac21, const REAL* tbp21, REAL tbp000, REAL tbp100,
           INTEGER iprint, INTEGER iunit, REAL* d86);
// Method 3: normalised exponential segment fits; registers 1040010013 (with
// the identifier of the stream at the working position) when the 50 % D86
// lies outside 200-900 F. The curve is returned all the same.
void STD86C(const REAL* tbp21, REAL* d86);
// Method 4: the package table method is not available: registers 1700010030
// and leaves d86 unchanged.
void STD86D(const REAL* tbp21, REAL* d86);
// Method 6: the API segment law of D86TBP, inverted.
void STD86F(const REAL* tbp21, REAL* d86);

// API segment power law between D86 and TBP, seven points (0, 10, 30, 50,
// 70, 90, 100 %) in degrees R: iopt 0 D86 -> TBP, iopt 1 TBP -> D86.
void D86TBP(INTEGER iopt, REAL* d86, REAL* tbp);

// API segment power law between ASTM D2887 and TBP, eight points (the first
// point, 10, 30, 50, 70, 90, 95, 100 %) in the internal temperature unit,
// worked in the unit of reference unit code 4 (degrees F): iopt 0 D2887 ->
// TBP, iopt 1 TBP -> D2887. The 50 % points are equal.
void SDTBP(INTEGER iopt, REAL* d2887, REAL* tbp);

// D1160 difference functions (degrees F): g1 for the 50-30 and 30-10
// steps, g0 for the 10-0 step.
REAL d1160_g1(REAL d);
REAL d1160_g0(REAL d);
// Nine D1160 points at 10 mmHg from the 21-point TBP at 10 mmHg (K).
void d1160_points(const REAL* tbp21, REAL* d9);

// Step function of method 1: segment s (0: 50-30, 1: 30-10, 2: 10-0, 3:
// 50-70, 4: 70-90, 5: 90-100) of a TBP difference d, degrees F.
inline constexpr int kD86aSegments = 6;
REAL d86a_step(int s, REAL d);
// 50 % D86 of method 1 from the 50 % TBP, degrees F.
REAL d86a_mid(REAL t);
// Difference of method 3 segment s (0: 0-10, 1: 10-30, 2: 30-50, 3: 50-70,
// 4: 70-90, 5: 90-100) for a TBP difference d, degrees F.
REAL d86c_step(int s, REAL d);

// The five- and ninety-five-percent rule on the nine points d (any unit)
// from the TBP tbp21.
void rule_5_95(const REAL* tbp21, REAL* d);

}  // namespace tvx
