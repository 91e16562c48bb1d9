#include "petro/stmtbp.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "datamgr/comrd.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/syinit.hpp"
#include "petro/std86a.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

CurveEnds g_crvend;

const REAL kCurveFractions[kCurvePoints] = {0.00, 0.05, 0.10, 0.15, 0.20, 0.25, 0.30,
                                            0.35, 0.40, 0.45, 0.50, 0.55, 0.60, 0.65,
                                            0.70, 0.75, 0.80, 0.85, 0.90, 0.95, 1.00};

namespace {

constexpr REAL kGroupGap = 1.0;        // K: a larger step in boiling point starts a group
constexpr REAL kUndefLimit = -1.0e35;  // below: undefined
constexpr REAL kUndefBoil = 1.0;       // an undefined boiling point counts as this
constexpr REAL kFirstPercent = 0.01;   // TBP000 averages the first 1 %
constexpr REAL kLowAnchor = 0.005;     // abscissa of the first anchor
constexpr REAL kMidScale = 100000.0;   // a group has volume when round(MID) and round(CUM) differ
constexpr REAL kAnchorSlack = 0.01;    // K around TBP000 .. EP
constexpr REAL kFlatTol = 1.0e-6;      // a relative TBP step this small is flat
constexpr REAL kCrackFloor = 475.0;    // F: no cracking correction at or below
constexpr REAL kCrackA = 0.00473, kCrackB = 1.587, kCrackMaxExp = 30.0, kCrackTol = 1.0e-4;
constexpr int kCrackSteps = 20;
// Maxwell-Bonnell parameter at 10 mmHg from its middle-range equation.
constexpr REAL kMbX10 = (5.994296 - 0.972546) / (2663.129 - 95.76);
constexpr REAL kMbA = 0.0002867, kMbB = 748.1, kMbC = 0.2145;
// D2887 0 % point: the published 10-0 % segment pair.
constexpr REAL kD2887a = 0.15779, kD2887b = 1.4296;
constexpr int kEight = 8;
constexpr INTEGER kPackageCurve = cvo::kPackageCurve;
constexpr int kCurveOptionWord = cvo::kCurveOption;
constexpr int kMaxPrinted = 50;        // component rows of the diagnostic table

// Fixed abscissae of the nine-point (D86, D1160) and eight-point (D2887)
// splines; the first and last entries depend on k and j.
constexpr std::array<REAL, npt::kCount> kNineFractions = {0.0, 0.05, 0.1, 0.3, 0.5, 0.7, 0.9, 0.95, 1.0};
constexpr std::array<REAL, kEight> kEightFractions = {0.05, 0.1, 0.3, 0.5, 0.7, 0.9, 0.95, 1.0};
// The 21-point positions of the eight D2887 points.
constexpr std::array<int, kEight> kEightPoints = {cpt::k5, cpt::k10, cpt::k30, cpt::k50,
                                                  cpt::k70, cpt::k90, cpt::k95, cpt::k100};
// The 21-point positions of the nine D1160 points, for a D1160 curve held.
constexpr std::array<int, npt::kCount> kNinePoints = {cpt::k0, cpt::k5, cpt::k10, cpt::k30, cpt::k50,
                                                      cpt::k70, cpt::k90, cpt::k95, cpt::k100};

// Work of STMTBP: the representative of each boiling group.
struct StmtbpWork {
  std::vector<INTEGER> rep;
};
StmtbpWork g_stmw;

// Work of composition_curve, sized to the component count.
struct CompCurveWork {
  std::vector<REAL> mw, tb, sg, cum, mid;
  std::array<REAL, kCurvePoints> tbpc{};
  std::vector<INTEGER> order;
};
CompCurveWork g_ccw;

REAL boil(const REAL* tb, INTEGER c) {
  const REAL t = tb[c - 1];
  return t < kUndefLimit ? kUndefBoil : t;
}

// Spline through the points (x(i), y(i)) whose abscissae rise, evaluated at
// the 21 fractions into out. Points whose abscissa does not exceed the
// previous one are left out, so that a first or last abscissa that meets
// its neighbour never makes a zero interval.
template <std::size_t N>
void spline21(const std::array<REAL, N>& x, const std::array<REAL, N>& y, REAL* out) {
  std::array<REAL, N> xs{}, ys{}, s{};
  INTEGER n = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (n > 0 && !(x[i] > xs[static_cast<std::size_t>(n - 1)])) continue;
    xs[static_cast<std::size_t>(n)] = x[i];
    ys[static_cast<std::size_t>(n)] = y[i];
    ++n;
  }
  SPLINE(n, xs.data(), ys.data(), s.data(), kCurvePoints, kCurveFractions, out, nullptr, nullptr, 0, 0);
}

// Boiling groups of the sorted components: cumulative fraction cum(g),
// mid-point mid(g), representative rep(g); the count is returned, total the
// amount before normalising.
struct Groups {
  INTEGER n = 0;
  REAL total = 0.0;
};

Groups form_groups(INTEGER nc, Vec<const INTEGER> order, const REAL* mw, const REAL* tb, const REAL* sg,
                   const REAL* f, bool weight, Vec<REAL> cum, Vec<INTEGER> rep) {
  Groups g;
  REAL run = 0.0;
  REAL prev_tb = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    const INTEGER c = order(i);
    REAL p = std::max(f[c - 1], 0.0);
    p = weight ? p * mw[c - 1] : p * mw[c - 1] / (sg[c - 1] * kWaterStdDensity);
    run += p;
    const REAL t = boil(tb, c);
    if (g.n == 0 || t > prev_tb + kGroupGap) ++g.n;
    cum(g.n) = run;
    rep(g.n) = c;
    prev_tb = t;
  }
  g.total = run;
  return g;
}

// Average boiling point of the first x of the volume.
REAL front_average(INTEGER ng, Vec<const REAL> cum, Vec<const INTEGER> rep, const REAL* tb, REAL x) {
  REAL sum = 0.0, prev = 0.0;
  if (!(x > 0.0)) {
    // The limit of the average: the first group with volume.
    for (INTEGER g = 1; g <= ng; ++g)
      if (cum(g) > 0.0) return boil(tb, rep(g));
    return boil(tb, rep(ng));
  }
  for (INTEGER g = 1; g <= ng; ++g) {
    const REAL t = boil(tb, rep(g));
    if (cum(g) < x && g < ng) {
      sum += t * (cum(g) - prev);
      prev = cum(g);
    } else {
      sum += t * (x - prev);
      break;
    }
  }
  return sum / x;
}

// Average boiling point of the last 1 - j of the volume.
REAL back_average(INTEGER ng, Vec<const REAL> cum, Vec<const INTEGER> rep, const REAL* tb, REAL j) {
  if (!(j < 1.0)) return boil(tb, rep(ng));
  REAL sum = 0.0, prev = 1.0;
  for (INTEGER g = ng; g >= 1; --g) {
    const REAL lower = g > 1 ? cum(g - 1) : 0.0;
    const REAL t = boil(tb, rep(g));
    if (lower > j) {
      sum += t * (prev - lower);
      prev = lower;
    } else {
      sum += t * (prev - j);
      break;
    }
  }
  return sum / (1.0 - j);
}

// The component TBP (steps 1 to 7): curve, ibp, ep and the end store.
struct TbpInput {
  INTEGER nc;
  Vec<const INTEGER> order;
  const REAL *mw, *tb, *sg, *f;
  REAL k, j;
};

void diagnostics_head(INTEGER iunit, INTEGER iflag, INTEGER jflag) {
  FLine l;
  l.A(" ENTERED STMTBP - IFLAG=").I(3, iflag).A("  JFLAG=").I(3, jflag);
  funit_write(iunit, l.str());
}

void diagnostics_tables(INTEGER iprint, INTEGER iunit, const TbpInput& in, INTEGER ng,
                        Vec<const REAL> cum, Vec<const REAL> mid, Vec<const INTEGER> rep, INTEGER iwater) {
  for (const auto& [name, v] : {std::pair<const char*, REAL>{" TBP000=", g_crvend.tbp000},
                                std::pair<const char*, REAL>{" TBP100=", g_crvend.tbp100}}) {
    FLine l;
    l.A(name).F(10, 2, v).A(" K").F(10, 2, k_to_f(v)).A(" F");
    funit_write(iunit, l.str());
  }
  if (iprint == 1 || iprint == 3) {
    FLine h;
    h.A(" SEQU  COMP").A(" MID VOLUME").A("  BOILING").A("  FRACTION").A("   POINT K");
    funit_write(iunit, h.str());
    INTEGER g = 1;
    for (INTEGER i = 1; i <= std::min<INTEGER>(in.nc, kMaxPrinted); ++i) {
      const INTEGER c = in.order(i);
      FLine l;
      l.I(5, i).I(6, c).F(11, 5, g <= ng ? mid(g) : 0.0).F(10, 2, boil(in.tb, c));
      funit_write(iunit, l.str());
      if (g <= ng && rep(g) == c) ++g;  // the group's last member
    }
    if (iwater > 0)
      funit_write(iunit, "***  WATER IS DECANTED       -  NOT INCLUDED IN ASSAYS  *** ");
  }
  if (iprint >= 2) {
    FLine h;
    h.A(" END VOLUME").A("  WEIGHTED").A("    NBP");
    funit_write(iunit, h.str());
    for (INTEGER g = 1; g <= ng; ++g) {
      FLine l;
      l.F(11, 5, cum(g)).F(10, 5, mid(g)).F(10, 2, boil(in.tb, rep(g)));
      funit_write(iunit, l.str());
    }
  }
}

// Steps 1-7; false when the composition has no volume (or weight).
bool component_tbp(const TbpInput& in, bool weight, Vec<REAL> cum, Vec<REAL> mid, Vec<INTEGER> rep,
                   Vec<REAL> curve, REAL& ibp, REAL& ep, INTEGER& ngroups) {
  const Groups g = form_groups(in.nc, in.order, in.mw, in.tb, in.sg, in.f, weight, cum, rep);
  ngroups = g.n;
  if (!(g.total > 0.0)) return false;
  const INTEGER ng = g.n;
  REAL prev = 0.0;
  for (INTEGER i = 1; i <= ng; ++i) {
    cum(i) /= g.total;
    mid(i) = 0.5 * (cum(i) + prev);
    prev = cum(i);
  }
  for (INTEGER i = ng; i >= 1; --i)
    if (cum(i) > 0.0) {
      g_crvend.tbp100 = boil(in.tb, rep(i));
      break;
    }
  const Vec<const REAL> ccum(cum.p, ng);
  const Vec<const INTEGER> crep(rep.p, ng);
  g_crvend.tbp000 = front_average(ng, ccum, crep, in.tb, kFirstPercent);
  ibp = in.k == kFirstPercent ? g_crvend.tbp000 : front_average(ng, ccum, crep, in.tb, in.k);
  ep = back_average(ng, ccum, crep, in.tb, in.j);
  curve(1) = ibp;
  curve(kCurvePoints) = ep;

  // Interior points: straight lines between anchors, the scan carried on.
  const REAL top = (in.j + 1.0) / 2.0;
  const REAL lo_t = g_crvend.tbp000 - kAnchorSlack, hi_t = ep + kAnchorSlack;
  auto qualifies = [&](INTEGER i) {
    const REAL t = boil(in.tb, rep(i));
    return std::round(mid(i) * kMidScale) != std::round(cum(i) * kMidScale) && mid(i) > kLowAnchor &&
           mid(i) < top && t >= lo_t && t <= hi_t;
  };
  REAL xl = kLowAnchor, tl = g_crvend.tbp000;
  REAL xu = std::max(top, 0.95), tu = ep;
  const REAL xdef = xu;
  INTEGER scan = 1;
  for (int n = 2; n < kCurvePoints; ++n) {
    const REAL x = kCurveFractions[n - 1];
    xu = xdef;
    tu = ep;
    while (scan <= ng) {
      if (qualifies(scan)) {
        if (mid(scan) < x) {
          xl = mid(scan);
          tl = boil(in.tb, rep(scan));
        } else {
          xu = mid(scan);
          tu = boil(in.tb, rep(scan));
          break;
        }
      }
      ++scan;
    }
    curve(n) = ((xu - x) * tl + (x - xl) * tu) / (xu - xl);
  }
  return true;
}

// Steps 10-12: the D86 curve from the TBP in tbp (21 points); false when
// the method gives no points.
bool d86_curve(INTEGER method, REAL k, REAL j, INTEGER iprint, INTEGER iunit, Vec<REAL> curve,
               Vec<const REAL> tbpc) {
  const INTEGER m = g_prob.o(kCurveOptionWord) == kPackageCurve || method == 4 ? 4 : std::max<INTEGER>(method, 1);
  std::array<REAL, npt::kCount> d{};
  switch (m) {
    case 1:
      STD86A(curve.p, d.data());
      break;
    case 2:
      curve(1) = g_crvend.tbp000;
      STD86B(curve.p, d.data());
      D86IP(k, j, kCurveFractions, curve.p, g_crvend.tbp000, g_crvend.tbp100, iprint, iunit, d.data());
      break;
    case 3:
      STD86C(curve.p, d.data());
      break;
    case 4:
      STD86D(curve.p, d.data());
      return false;
    case 6:
      STD86F(curve.p, d.data());
      break;
    default:
      return false;
  }
  std::array<REAL, npt::kCount> x = kNineFractions;
  x.front() = std::min(k / 2.0, 0.05);
  x.back() = std::max((j + 1.0) / 2.0, 0.95);
  spline21(x, d, curve.p);
  if (m == 1 || m == 3) {
    // A flat TBP keeps the D86 flat: downward from 40 %, upward from 45 %.
    auto flat = [&](int i) { return std::fabs(tbpc(i) - tbpc(i + 1)) / tbpc(i) <= kFlatTol; };
    for (int i = 9; i >= 1; --i)
      if (flat(i)) curve(i) = curve(i + 1);
    for (int i = 10; i <= 20; ++i)
      if (flat(i)) curve(i + 1) = curve(i);
  }
  return true;
}

// Steps 15-17: D1160 nine points at 10 mmHg (from the TBP at 10 mmHg, or
// from a D1160 curve held), at 760 mmHg for kind 6, made non-decreasing and
// splined to the 21 points.
void d1160_curve(bool held_d1160, bool atmospheric, REAL k, REAL j, Vec<REAL> curve) {
  std::array<REAL, npt::kCount> d{};
  if (held_d1160)
    for (std::size_t i = 0; i < npt::kCount; ++i) d[i] = curve(kNinePoints[i]);
  else
    d1160_points(curve.p, d.data());
  if (atmospheric)
    for (REAL& t : d) t = tbp_at_760mmhg(t);
  curve_non_decreasing(npt::kCount, d.data());
  std::array<REAL, npt::kCount> x = kNineFractions;
  x.front() = std::min(k / 2.0, 0.05);
  x.back() = std::max((j + 1.0) / 2.0, 0.95);
  spline21(x, d, curve.p);
  curve_non_decreasing(kCurvePoints, curve.p);
}

// Step 18: D2887 from the atmospheric TBP.
void d2887_curve(REAL j, Vec<REAL> curve, Vec<const REAL> tbp) {
  std::array<REAL, kEight> t{}, d{};
  for (std::size_t i = 0; i < kEight; ++i) t[i] = tbp(kEightPoints[i]);
  SDTBP(1, d.data(), t.data());
  std::array<REAL, kEight> x = kEightFractions;
  x.back() = std::max((j + 1.0) / 2.0, 0.95);
  spline21(x, d, curve.p);
  const REAL d10 = d[1];
  curve(1) = tbp(cpt::k10) > tbp(cpt::k0)
                 ? d10 - std::pow(kRankinePerKelvin * (tbp(cpt::k10) - tbp(cpt::k0)) / kD2887a, 1.0 / kD2887b) /
                             kRankinePerKelvin
                 : d10;
  curve_non_decreasing(kCurvePoints, curve.p);
}

// Restores the water flow on every way out.
struct WaterHold {
  REAL* f;
  INTEGER w;
  REAL saved = 0.0;
  WaterHold(REAL* flows, INTEGER water) : f(flows), w(water) {
    if (w > 0) {
      saved = f[w - 1];
      f[w - 1] = 0.0;
    }
  }
  ~WaterHold() {
    if (w > 0) f[w - 1] = saved;
  }
  WaterHold(const WaterHold&) = delete;
  WaterHold& operator=(const WaterHold&) = delete;
};

}  // namespace

REAL d86_uncracked(REAL t) {
  const REAL tf = k_to_f(t);
  if (!(tf > kCrackFloor)) return t;
  REAL x = (tf + kCrackFloor) / 2.0;
  for (int s = 0; s < kCrackSteps; ++s) {
    const REAL p = std::pow(10.0, std::min(kCrackA * x - kCrackB, kCrackMaxExp));
    const REAL step = (x + p - tf) / (1.0 + kCrackA * p);
    x -= step;
    if (std::fabs(step / x) < kCrackTol) break;
  }
  return x <= kCrackFloor ? t : f_to_k(x);
}

REAL tbp_at_10mmhg(REAL tb) {
  const REAL r = kRankinePerKelvin * tb;
  return r / (kMbA * r + kMbX10 * (kMbB - kMbC * r)) / kRankinePerKelvin;
}

REAL tbp_at_760mmhg(REAL t10) {
  const REAL r = kRankinePerKelvin * t10;
  return kMbB * kMbX10 * r / (kMbC * kMbX10 * r - kMbA * r + 1.0) / kRankinePerKelvin;
}

void curve_non_decreasing(INTEGER n, REAL* v) {
  if (n < 1) return;
  REAL run = v[0];
  for (INTEGER i = 1; i < n; ++i) {
    if (v[i] <= run) {
      run = v[i];
      for (INTEGER e = 0; e < i; ++e) v[e] = std::min(v[e], run);
    } else {
      run = v[i];
    }
  }
}

void curve_fractions(REAL& k, REAL& j) {
  k = g_prob.init_point;
  j = g_prob.end_point;
  if (j > 1.0) {
    k /= 100.0;
    j /= 100.0;
  }
}

void STMTBP(INTEGER& iflag, INTEGER jflag, INTEGER& ierr, INTEGER iprint, INTEGER iunit,
            INTEGER method, INTEGER iwater, INTEGER nc, const INTEGER* order, REAL k, REAL j,
            REAL& ibp, REAL& ep, INTEGER& iwt, const REAL* mw, const REAL* tb, const REAL* sg,
            REAL* f, REAL* cum, REAL* mid, REAL* curve, REAL* tbpc) {
  if (iprint >= 1) diagnostics_head(iunit, iflag, jflag);
  const Vec<REAL> c(curve, kCurvePoints), tc(tbpc, kCurvePoints);
  const WaterHold water(f, iwater);
  ierr = 0;
  if (jflag < crv::kTbp || jflag > crv::kTbpWeight) {
    ierr = kCurveNoPoints;
    return;
  }
  if (jflag == crv::kTbpWeight) iwt = 1;
  // A curve held below the requested kind lets the chain resume (not for
  // D2887, which always starts from the components).
  INTEGER have = (iflag >= crv::kTbp && iflag <= crv::kD1160 && iflag < jflag && jflag != crv::kD2887)
                     ? iflag
                     : crv::kNone;
  if (have == crv::kNone) {
    const auto un = static_cast<std::size_t>(std::max<INTEGER>(nc, 1));
    if (g_stmw.rep.size() < un) g_stmw.rep.resize(un);
    const TbpInput in{nc, Vec<const INTEGER>(order, nc), mw, tb, sg, f, k, j};
    INTEGER ng = 0;
    const Vec<REAL> vcum(cum, nc), vmid(mid, nc);
    const Vec<INTEGER> vrep(g_stmw.rep.data(), nc);
    if (!component_tbp(in, iwt != 0, vcum, vmid, vrep, c, ibp, ep, ng)) {
      ierr = kCurveNoVolume;
      if (jflag == crv::kTbpWeight) iwt = 0;
      return;
    }
    if (iprint >= 1)
      diagnostics_tables(iprint, iunit, in, ng, Vec<const REAL>(cum, ng), Vec<const REAL>(mid, ng),
                         Vec<const INTEGER>(g_stmw.rep.data(), ng), iwater);
    if (g_prob.o(kCurveOptionWord) == kPackageCurve && jflag == crv::kTbp) ERRREG(kMsgPackageCurve);
    if (jflag == crv::kTbpWeight) {
      iwt = 0;
      iflag = crv::kTbpWeight;
      return;
    }
    std::copy(curve, curve + kCurvePoints, tbpc);
    have = crv::kTbp;
  }
  const Vec<const REAL> tcc(tbpc, kCurvePoints);
  if ((jflag == crv::kD86 || jflag == crv::kD86Raw) && have < crv::kD86) {
    if (!d86_curve(method, k, j, iprint, iunit, c, tcc)) {
      std::copy(tbpc, tbpc + kCurvePoints, curve);
      iflag = crv::kTbp;
      ierr = kCurveNoPoints;
      return;
    }
    have = crv::kD86;
  }
  if (jflag == crv::kD86Raw && have == crv::kD86) {
    for (int i = 1; i <= kCurvePoints; ++i) c(i) = d86_uncracked(c(i));
    have = crv::kD86Raw;
  }
  if (jflag >= crv::kTbp10 && jflag <= crv::kD1160Atm && have < crv::kTbp10) {
    for (int i = 1; i <= kCurvePoints; ++i) c(i) = tbp_at_10mmhg(tc(i));
    have = crv::kTbp10;
  }
  if ((jflag == crv::kD1160 || jflag == crv::kD1160Atm) && have >= crv::kTbp10)
    d1160_curve(have == crv::kD1160, jflag == crv::kD1160Atm, k, j, c);
  if (jflag == crv::kD2887) d2887_curve(j, c, tcc);
  iflag = jflag;
}

}  // namespace tvx

namespace tvx {

INTEGER problem_water_in(INTEGER nc) {
  const INTEGER w = g_ths.problem_water;
  return w >= 1 && w <= nc ? w : 0;
}

INTEGER composition_curve(INTEGER jflag, REAL* x, INTEGER nc, INTEGER iwt, REAL* curve) {
  return composition_curve(jflag, x, nc, iwt, curve, STMTBP, problem_water_in(nc));
}

INTEGER composition_curve(INTEGER jflag, REAL* x, INTEGER nc, INTEGER iwt, REAL* curve, StmtbpRoutine run,
                          INTEGER iwater) {
  CompCurveWork& w = g_ccw;
  const auto un = static_cast<std::size_t>(std::max<INTEGER>(nc, 1));
  for (auto* v : {&w.mw, &w.tb, &w.sg, &w.cum, &w.mid})
    if (v->size() < un) v->resize(un);
  if (w.order.size() < un) w.order.resize(un);
  for (INTEGER i = 1; i <= nc; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    w.mw[k] = co_const_real(cocd::kMolWeight, i);
    w.tb[k] = co_const_real(cocd::kNormBoil, i);
    w.sg[k] = co_const_real(cocd::kSpecGravity, i);
  }
  SORTR(1, static_cast<int>(nc), w.tb.data(), w.order.data());
  REAL k = 0, j = 0;
  curve_fractions(k, j);
  INTEGER iflag = crv::kNone, ierr = 0, basis = iwt;
  REAL ibp = 0, ep = 0;
  run(iflag, jflag, ierr, 0, g_sysunit.report, g_prob.o(cvo::kD86Method), iwater, nc, w.order.data(), k, j,
         ibp, ep, basis, w.mw.data(), w.tb.data(), w.sg.data(), x, w.cum.data(), w.mid.data(), curve,
         w.tbpc.data());
  return ierr;
}

}  // namespace tvx
