#include "petro/std86a.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr int kTbpPoints = 21;

// Quadratic a2 d^2 + a1 d + a0.
struct Quad {
  REAL a2, a1, a0;
  REAL operator()(REAL d) const { return (a2 * d + a1) * d + a0; }
};

// A method-1 segment: low fit for d <= lo, mid fit for lo < d < hi, high fit
// for d >= hi (hi = lo: no mid range, the high fit for d > lo).
struct SegA {
  REAL lo, hi;
  Quad low, mid, high;
};

constexpr std::array<SegA, kD86aSegments> kSegA = {{
    {108, 202, {0.0033557, 0.49098, -0.0464}, {-0.002615626, 1.751691, -67.0055}, {0, 0.695, 39.61}},
    {94, 200, {0.00414646, 0.351443, 0.1674}, {-0.0026917, 1.802044, -76.041}, {0, 0.72536, 31.628}},
    {68, 68, {0.003272056, 0.371203, -0.2007}, {0, 0, 0}, {0, 0.8148, -15.4064}},
    {96, 200, {0.00320609, 0.563678, -0.2831}, {-0.002258744, 1.613203, -51.227}, {0, 0.7097, 39.12}},
    {107, 200, {0.0022973, 0.702343, -0.6337}, {-0.002304425, 1.605381, -45.526}, {0, 0.6836, 46.65}},
    {45, 120, {0.003961, 0.751894, 0.0536}, {-0.00356732, 1.283552, -8.751}, {0, 0.4274, 42.712}},
}};
enum SegIdA { kA50to30, kA30to10, kA10to0, kA50to70, kA70to90, kA90to100 };

// Method-3 segment: difference B + (A - B) ratio(x), x = max(0, (d - B')/(A' - B')).
struct SegC {
  REAL a, b, ap, bp, c, q, p;
};
constexpr std::array<SegC, kD86aSegments> kSegC = {{
    {138.614, 0, 302.362, 0, 5.88454, 3.14662, 1.20742},
    {180, 0, 205.905, 0, 4.20575, 11.5521, 0.975162},
    {180, 0, 201.969, 0, 3.42273, 6.11187, 1.04625},
    {180, 0, 199.454, 0, 3.21785, 5.02694, 1.03877},
    {180, 0, 196.733, 0, 3.18565, 4.75996, 1.0088},
    {100, -19.1771, 142.0, -56.7481, 2.88141, -0.129528, 2.37676},
}};
enum SegIdC { kC0to10, kC10to30, kC30to50, kC50to70, kC70to90, kC90to100 };

// Normalised exponential: 0 at x = 0, 1 at x = 1.
REAL exp_ratio(REAL x, REAL c, REAL q, REAL p) {
  const REAL e = std::exp(-c * std::pow(x, p));
  const REAL e1 = std::exp(-c);
  return ((1.0 - e) / (1.0 + q * e)) * ((1.0 + q * e1) / (1.0 - e1));
}

// Method 3, 50 % point: TBP(50) = T + d(T), degrees F.
constexpr REAL kC50Break = 900.0, kC50Low = 200.0, kC50Shift = 120.0;
constexpr REAL kC50c = 1.32939, kC50q = -0.657521, kC50p = 1.12663;
constexpr REAL kC50Start = 450.0, kC50Step = 0.1, kC50Tol = 0.001, kC50MinSlope = 1.0e-10;
constexpr int kC50Rounds = 50;
REAL d86c_mid_shift(REAL t) {
  if (t >= kC50Break) return kC50Shift + 0.5 * (t - kC50Break);
  const REAL x = std::max(0.0, (t - kC50Break) / (kC50Low - kC50Break));
  return kC50Shift - kC50Shift * exp_ratio(x, kC50c, kC50q, kC50p);
}

// Method 1, 50 % point ranges.
constexpr REAL kA50Lo = 400.0, kA50Hi = 834.7;

// Method 2 power law per point (a, b), and the points it serves.
constexpr int kBPoints = 7;
constexpr std::array<REAL, kBPoints> kBa = {0.91668, 0.5277, 0.7429, 0.89203, 0.87051, 0.948976, 0.80079};
constexpr std::array<REAL, kBPoints> kBb = {1.001868, 1.090011, 1.042533, 1.017565, 1.02259, 1.010955, 1.03549};
constexpr std::array<int, kBPoints> kBTbp = {cpt::k0, cpt::k10, cpt::k30, cpt::k50, cpt::k70, cpt::k90, cpt::k95};
constexpr std::array<int, kBPoints> kBD86 = {npt::k0, npt::k10, npt::k30, npt::k50, npt::k70, npt::k90, npt::k95};

// D86IP: the reference first point and the 5 % point.
constexpr REAL kIpFirst = 0.005, kIpFive = 0.05;

// D86TBP: 50 % law and the segments from the top (100-90 .. 10-0).
constexpr int kSeven = 7, kSevenMid = 4;
constexpr REAL k50a = 0.8718, k50b = 1.0258, k50Floor = 1.1;
constexpr REAL k50ra = 0.89203, k50rb = 1.017565;
constexpr std::array<REAL, 6> kTa = {0.11798, 3.0419, 2.5282, 3.0305, 4.9004, 7.4012};
constexpr std::array<REAL, 6> kTb = {1.6606, 0.75497, 0.82002, 0.80076, 0.71644, 0.60244};
constexpr REAL kTinyRatio = 2.0e-35;
// The seven points of D86TBP in the 21-point curve and in the nine points.
constexpr std::array<int, kSeven> kSevenTbp = {cpt::k0, cpt::k10, cpt::k30, cpt::k50, cpt::k70, cpt::k90, cpt::k100};
constexpr std::array<int, kSeven> kSevenD86 = {npt::k0, npt::k10, npt::k30, npt::k50, npt::k70, npt::k90, npt::k100};

// SDTBP segments from the top (100-95 .. 10-first). The last pair is the
// published 10-0 % one, applied here to the step from the first point (5 %).
constexpr int kEight = 8, kEightMid = 4;
constexpr std::array<REAL, 7> kDa = {0.02172, 0.97476, 0.31531, 0.19861, 0.05342, 0.011903, 0.15779};
constexpr std::array<REAL, 7> kDb = {1.9733, 0.8723, 1.2938, 1.3975, 1.6988, 2.0253, 1.4296};

// D1160 difference functions.
constexpr REAL kG1Break = 77.45, kG0Lo = 72.0, kG0Hi = 128.0;
constexpr Quad kG1Low = {0.0018628663, 0.75769771, 0}, kG1High = {0, 1.0714668, -12.857602};
constexpr Quad kG0Low = {0.0022249545, 0.42326066, 0}, kG0Mid = {0.00962315, -0.7063625, 42.7487},
               kG0High = {0, 1.818182, -122.7273};

// Difference in degrees F of two temperatures in K.
REAL dF(REAL hi, REAL lo) { return kRankinePerKelvin * (hi - lo); }

// Segment law y = a x^b and its inverse x = (y/a)^(1/b), the ratio kept
// above the floor.
REAL law(REAL a, REAL b, REAL x) { return a * std::pow(std::max(x, 0.0), b); }
REAL law_inv(REAL a, REAL b, REAL y) { return std::exp(std::log(std::max(y / a, kTinyRatio)) / b); }

// Assembles a curve of n points around its middle m from the differences of
// the other curve by the segment law (from the top: segment 0 is n..n-1):
// iopt 0 applies the law, 1 its inverse.
template <std::size_t S>
void assemble(INTEGER iopt, int n, int m, const std::array<REAL, S>& a, const std::array<REAL, S>& b,
              Vec<const REAL> in, Vec<REAL> out) {
  auto step = [&](int s, REAL d) { return iopt == 0 ? law(a[s], b[s], d) : law_inv(a[s], b[s], d); };
  for (int i = m + 1; i <= n; ++i) out(i) = out(i - 1) + step(n - i, in(i) - in(i - 1));
  for (int i = m - 1; i >= 1; --i) out(i) = out(i + 1) - step(n - i - 1, in(i + 1) - in(i));
}

// D86 points (degrees F) stepped from the 50 % point down to 0 % and up to
// 100 % by the segment function step(s, TBP difference in F); seg names the
// segments 50-30, 30-10, 10-0, 50-70, 70-90, 90-100 in the fit's table.
void steps_from_middle(Vec<const REAL> t, Vec<REAL> d, REAL (*step)(int, REAL), const std::array<int, 6>& seg) {
  d(npt::k30) = d(npt::k50) - step(seg[0], dF(t(cpt::k50), t(cpt::k30)));
  d(npt::k10) = d(npt::k30) - step(seg[1], dF(t(cpt::k30), t(cpt::k10)));
  d(npt::k0) = d(npt::k10) - step(seg[2], dF(t(cpt::k10), t(cpt::k0)));
  d(npt::k70) = d(npt::k50) + step(seg[3], dF(t(cpt::k70), t(cpt::k50)));
  d(npt::k90) = d(npt::k70) + step(seg[4], dF(t(cpt::k90), t(cpt::k70)));
  d(npt::k100) = d(npt::k90) + step(seg[5], dF(t(cpt::k100), t(cpt::k90)));
}

void to_kelvin(Vec<REAL> d) {
  for (int i = 1; i <= npt::kCount; ++i) d(i) = f_to_k(d(i));
}

}  // namespace

REAL d86a_step(int s, REAL d) {
  const SegA& g = kSegA[static_cast<std::size_t>(s)];
  if (d <= g.lo) return g.low(d);
  if (d < g.hi) return g.mid(d);
  return g.high(d);
}

REAL d86a_mid(REAL t) {
  if (t <= kA50Lo) return 0.971185 * t + 11.526;
  if (t < kA50Hi) return (-0.00012272 * t + 1.07148) * t - 8.8603;
  return 0.80564 * t + 127.533;
}

REAL d86c_step(int s, REAL d) {
  const SegC& g = kSegC[static_cast<std::size_t>(s)];
  const REAL x = std::max(0.0, (d - g.bp) / (g.ap - g.bp));
  return g.b + (g.a - g.b) * exp_ratio(x, g.c, g.q, g.p);
}

void rule_5_95(const REAL* tbp21, REAL* d86) {
  const Vec<const REAL> t(tbp21, kTbpPoints);
  const Vec<REAL> d(d86, npt::kCount);
  if (IRDIFF(t(cpt::k0), t(cpt::k10)) != 0)
    d(npt::k5) = ((t(cpt::k10) - t(cpt::k5)) * d(npt::k0) + (t(cpt::k5) - t(cpt::k0)) * d(npt::k10)) /
                 (t(cpt::k10) - t(cpt::k0));
  else
    d(npt::k5) = d(npt::k0);
  if (IRDIFF(t(cpt::k90), t(cpt::k100)) != 0)
    d(npt::k95) = ((t(cpt::k100) - t(cpt::k95)) * d(npt::k90) + (t(cpt::k95) - t(cpt::k90)) * d(npt::k100)) /
                  (t(cpt::k100) - t(cpt::k90));
  else
    d(npt::k95) = d(npt::k100);
}

void STD86A(const REAL* tbp21, REAL* d86) {
  const Vec<const REAL> t(tbp21, kTbpPoints);
  const Vec<REAL> d(d86, npt::kCount);
  d(npt::k50) = d86a_mid(k_to_f(t(cpt::k50)));
  steps_from_middle(t, d, d86a_step, {kA50to30, kA30to10, kA10to0, kA50to70, kA70to90, kA90to100});
  rule_5_95(tbp21, d86);
  to_kelvin(d);
}

void STD86B(const REAL* tbp21, REAL* d86) {
  const Vec<const REAL> t(tbp21, kTbpPoints);
  const Vec<REAL> d(d86, npt::kCount);
  for (std::size_t p = 0; p < kBPoints; ++p)
    d(kBD86[p]) = std::pow(kRankinePerKelvin * t(kBTbp[p]) / kBa[p], 1.0 / kBb[p]) / kRankinePerKelvin;
  const REAL r100 = IRDIFF(t(cpt::k95), t(cpt::k90)) != 0
                        ? (t(cpt::k100) - t(cpt::k90)) / (t(cpt::k95) - t(cpt::k90))
                        : 1.0;
  d(npt::k100) = d(npt::k90) + (d(npt::k95) - d(npt::k90)) * r100;
  const REAL r5 = IRDIFF(t(cpt::k10), t(cpt::k0)) != 0
                      ? (t(cpt::k5) - t(cpt::k0)) / (t(cpt::k10) - t(cpt::k0))
                      : 1.0;
  d(npt::k5) = d(npt::k0) + (d(npt::k10) - d(npt::k0)) * r5;
}

void D86IP(REAL k, REAL j, const REAL* frac21, const REAL* tbp21, REAL tbp000, REAL tbp100,
           INTEGER iprint, INTEGER iunit, REAL* d86) {
  const Vec<REAL> d(d86, npt::kCount);
  const REAL b = k / 2.0;
  if (k == kIpFive)
    d(npt::k0) = d(npt::k5);
  else if (b != kIpFirst)
    d(npt::k0) = d(npt::k0) + (d(npt::k5) - d(npt::k0)) * (b - kIpFirst) / (kIpFive - kIpFirst);
  if (iprint <= 0) return;
  const Vec<const REAL> f(frac21, kTbpPoints), t(tbp21, kTbpPoints);
  FLine h;
  h.A(" D86IP ..  TBP000=").F(10, 2, tbp000).A("  TBP100=").F(10, 2, tbp100);
  funit_write(iunit, h.str());
  for (int i = 1; i <= kTbpPoints; ++i) {
    FLine l;
    l.A("  TBP=").F(8, 2, 100.0 * f(i)).F(10, 2, k_to_f(t(i))).F(10, 2, t(i) - 273.15);
    funit_write(iunit, l.str());
  }
  const std::array<REAL, npt::kCount> pct = {100.0 * b, 5, 10, 30, 50, 70, 90, 95, 100.0 * (j + 1.0) / 2.0};
  for (int i = 1; i <= npt::kCount; ++i) {
    FLine l;
    l.A("  D86=").F(8, 2, pct[static_cast<std::size_t>(i - 1)]).F(10, 2, k_to_f(d(i))).F(10, 2, d(i) - 273.15);
    funit_write(iunit, l.str());
  }
  funit_write(iunit, " LEAVING D86IP");
}

void STD86C(const REAL* tbp21, REAL* d86) {
  const Vec<const REAL> t(tbp21, kTbpPoints);
  const Vec<REAL> d(d86, npt::kCount);
  const REAL t50 = k_to_f(t(cpt::k50));
  auto residual = [t50](REAL x) { return x + d86c_mid_shift(x) - t50; };
  REAL x = kC50Start;
  for (int round = 0; round < kC50Rounds; ++round) {
    const REAL r = residual(x);
    if (std::fabs(r) <= kC50Tol) break;
    const REAL slope = (residual(x + kC50Step) - r) / kC50Step;
    if (std::fabs(slope) > kC50MinSlope) x -= r / slope;
  }
  d(npt::k50) = x;
  steps_from_middle(t, d, d86c_step, {kC30to50, kC10to30, kC0to10, kC50to70, kC70to90, kC90to100});
  rule_5_95(tbp21, d86);
  to_kelvin(d);
  if (x > kC50Break || x < kC50Low) {
    // The stream whose curve this is: the read-only view when it holds one.
    const INTEGER s = g_head.cur(sr::kView).stream() > 0 ? g_head.cur(sr::kView).stream()
                                                          : g_head.cur(sr::kWork).stream();
    msg_text(ISRID(s).view());
    ERRREG(kMsgD86OutOfRange);
  }
}

void STD86D(const REAL*, REAL*) { ERRREG(kMsgPackageCurve); }

void STD86F(const REAL* tbp21, REAL* d86) {
  const Vec<const REAL> t(tbp21, kTbpPoints);
  const Vec<REAL> d(d86, npt::kCount);
  std::array<REAL, kSeven> tr{}, dr{};
  for (std::size_t p = 0; p < kSeven; ++p) tr[p] = kRankinePerKelvin * t(kSevenTbp[p]);
  D86TBP(1, dr.data(), tr.data());
  for (std::size_t p = 0; p < kSeven; ++p) d(kSevenD86[p]) = dr[p];
  std::array<REAL, kTbpPoints> tbpr{};
  for (int i = 1; i <= kTbpPoints; ++i) tbpr[static_cast<std::size_t>(i - 1)] = kRankinePerKelvin * t(i);
  rule_5_95(tbpr.data(), d86);
  for (int i = 1; i <= npt::kCount; ++i) d(i) /= kRankinePerKelvin;
}

void D86TBP(INTEGER iopt, REAL* d86, REAL* tbp) {
  const Vec<REAL> d(d86, kSeven), t(tbp, kSeven);
  if (iopt == 0) {
    const REAL f = d(kSevenMid) - kFahrenheitZero;
    t(kSevenMid) = f > k50Floor ? k50a * std::pow(f, k50b) + kFahrenheitZero
                                : k50ra * std::pow(d(kSevenMid), k50rb);
    assemble(0, kSeven, kSevenMid, kTa, kTb, Vec<const REAL>(d86, kSeven), t);
  } else {
    const REAL f = t(kSevenMid) - kFahrenheitZero;
    d(kSevenMid) = f > k50Floor ? std::exp(std::log(f / k50a) / k50b) + kFahrenheitZero
                                : std::pow(t(kSevenMid) / k50ra, 1.0 / k50rb);
    assemble(1, kSeven, kSevenMid, kTa, kTb, Vec<const REAL>(tbp, kSeven), d);
  }
}

void SDTBP(INTEGER iopt, REAL* d2887, REAL* tbp) {
  REAL fac = 1.0, off = 0.0;
  DMFACT(dmtab::kTemperature, dmtab::kSetInternal, g_dmref.w(dmref::kFahrenheit), fac, off);
  // Without unit tables the conversion is not known: degrees F all the same,
  // the unit the coefficients are for.
  if (fac == 1.0 && off == 0.0) {
    fac = kRankinePerKelvin;
    off = -kFahrenheitZero;
  }
  const Vec<REAL> d(d2887, kEight), t(tbp, kEight);
  std::array<REAL, kEight> in{}, out{};
  const Vec<REAL> from = iopt == 0 ? d : t, to = iopt == 0 ? t : d;
  for (int i = 1; i <= kEight; ++i) in[static_cast<std::size_t>(i - 1)] = fac * from(i) + off;
  out[kEightMid - 1] = in[kEightMid - 1];
  assemble(iopt == 0 ? 0 : 1, kEight, kEightMid, kDa, kDb, Vec<const REAL>(in.data(), kEight),
           Vec<REAL>(out.data(), kEight));
  for (int i = 1; i <= kEight; ++i) to(i) = (out[static_cast<std::size_t>(i - 1)] - off) / fac;
}

REAL d1160_g1(REAL d) { return d <= kG1Break ? kG1Low(d) : kG1High(d); }

REAL d1160_g0(REAL d) {
  if (d <= kG0Lo) return kG0Low(d);
  if (d < kG0Hi) return kG0Mid(d);
  return kG0High(d);
}

void d1160_points(const REAL* tbp21, REAL* d9) {
  const Vec<const REAL> t(tbp21, kTbpPoints);
  const Vec<REAL> d(d9, npt::kCount);
  d(npt::k50) = t(cpt::k50);
  d(npt::k70) = t(cpt::k70);
  d(npt::k90) = t(cpt::k90);
  d(npt::k100) = t(cpt::k100);
  d(npt::k30) = d(npt::k50) - d1160_g1(dF(t(cpt::k50), t(cpt::k30))) / kRankinePerKelvin;
  d(npt::k10) = d(npt::k30) - d1160_g1(dF(t(cpt::k30), t(cpt::k10))) / kRankinePerKelvin;
  d(npt::k0) = d(npt::k10) - d1160_g0(dF(t(cpt::k10), t(cpt::k0))) / kRankinePerKelvin;
  rule_5_95(tbp21, d9);
}

}  // namespace tvx
