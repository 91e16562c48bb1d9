#include "petro/cutvol.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/comrd.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/vsset.hpp"
#include "petro/iiuget.hpp"
#include "petro/setphc.hpp"
#include "petro/stmtbp.hpp"
#include "platform/export.hpp"
#include "runtime/spline.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

namespace {

constexpr REAL kUndefLimit = -1.0e35;
constexpr REAL kRankine = 1.8;
constexpr REAL kThird = 1.0 / 3.0;

bool undefined(REAL v) { return v < kUndefLimit; }

// Keeps position 1 showing the stream it showed on entry.
struct ViewHold {
  INTEGER stream = g_head.cur(sr::kView).stream();
  ViewHold() = default;
  ~ViewHold() {
    export_quiet([this] {
      if (stream > 0 && ISRSTA(stream) >= sr::kNormal) SRSETT(stream);
    });
  }
  ViewHold(const ViewHold&) = delete;
  ViewHold& operator=(const ViewHold&) = delete;
};

bool known_stream(INTEGER s) { return s > 0 && ISRSTA(s) >= sr::kNormal; }

// Standard liquid volume rate of a stream (water left out when the problem
// has a water component); shown at position 1 afterwards.
REAL liquid_volume_rate(INTEGER stream) {
  if (!known_stream(stream)) return 0.0;
  SRSETT(stream);
  const CurStream& s = g_head.cur(sr::kView);
  const INTEGER nc = g_co.nc1();
  const REAL* z = cm_rptr(s.vec(1, 1));
  const REAL rate = cm_getr(s.rh(sr::kRhRate));
  if (undefined(rate)) return 0.0;
  const INTEGER water = problem_water_in(nc);
  REAL avgx = 0, avg = 0, sumx = 0, sum = 0;
  SXPROP(sxk::kStdVol, 1, nc, water, z, avgx, avg, sumx, sum);
  if (water == 0) return avg * rate;
  return avgx * rate * (1.0 - std::max(z[water - 1], 0.0));
}

// Releases a core vector on every way out.
struct RealVector {
  INTEGER index = 0;
  ~RealVector() {
    if (index > 0) CMFRER(index);
  }
};

}  // namespace

void CUTVOL(INTEGER ifeed, INTEGER iprod, REAL& pct) {
  pct = 0.0;
  const ViewHold hold;
  const REAL v = liquid_volume_rate(ifeed);
  const INTEGER unit = g_un.pos(un::kReader).unit;
  if (!(v > 0.0) || unit <= 0) return;
  INTEGER st = 0;
  const INTEGER nfeed = IIUGET(unit, cut::kFeedCountSector, 1, st);
  if (st != 0) return;
  // The slot of the current spec's stream among the column's feeds.
  const INTEGER own = g_curspec.entity > 0 && g_curspec.intsec(1) != kUnassigned
                          ? cm_geti(g_curspec.intsec(1) + cut::kSpecStreamWord)
                          : 0;
  INTEGER slot = 1;
  for (INTEGER i = 1; i <= nfeed; ++i) {
    if (IIUGET(unit, cut::kFeedSector, i, st) == own && st == 0) {
      slot = i;
      break;
    }
  }
  REAL sum = 0.0;
  for (INTEGER r = 1; r <= cut::kProductsPerFeed; ++r) {
    const INTEGER p = IIUGET(unit, cut::kProductSector, cut::kProductsPerFeed * (slot - 1) + r, st);
    if (st != 0 || p == 0) continue;
    sum += liquid_volume_rate(p);
    if (p == iprod) break;
  }
  pct = 100.0 * sum / v;
}

void CUTTBP(INTEGER istrm, REAL pct, INTEGER norm, REAL& result) {
  result = kUndefReal;
  if (!known_stream(istrm)) return;
  const ViewHold hold;
  REAL k = 0, j = 0;
  curve_fractions(k, j);
  SRSETT(istrm);
  RealVector comp;
  INTEGER vec = 0;
  REAL amount = 0, solid = 0;
  SETPHC(phc::kWhole, comp.index, vec, amount, solid, norm);
  // A package D86 method forms no curve of any kind.
  if (g_prob.o(cvo::kD86Method) == cvo::kPackageD86 || comp.index <= 0) return;
  std::array<REAL, kCurvePoints> curve{};
  if (composition_curve(crv::kTbp, cm_rptr(vec + 1), g_co.nc1(), 0, curve.data()) != 0) return;
  // Percent abscissae 100 k, 5, ..., 95, 100 j; an end that meets its
  // neighbour is left out.
  std::array<REAL, kCurvePoints> x{}, y{}, s{};
  INTEGER n = 0;
  for (int i = 0; i < kCurvePoints; ++i) {
    const REAL p = i == 0 ? 100.0 * k : i == kCurvePoints - 1 ? 100.0 * j : 100.0 * kCurveFractions[i];
    if (n > 0 && !(p > x[static_cast<std::size_t>(n - 1)])) continue;
    x[static_cast<std::size_t>(n)] = p;
    y[static_cast<std::size_t>(n)] = curve[static_cast<std::size_t>(i)];
    ++n;
  }
  REAL fp = 0, fpp = 0;
  SPLIN2(n, x.data(), y.data(), s.data(), pct, result, fp, fpp, 0, 0);
}

void STIFBP(INTEGER key, REAL* x, INTEGER nc, REAL& result) {
  result = kUndefReal;
  if (key != abp::kInitial && key != abp::kFinal) return;
  std::array<REAL, kCurvePoints> curve{};
  if (composition_curve(crv::kTbp, x, nc, 1, curve.data()) != 0) return;
  result = key == abp::kInitial ? curve.front() : curve.back();
}

void STMABP(INTEGER key, INTEGER code, REAL* x, INTEGER nc, REAL& result) {
  result = 0.0;
  if (key < abp::kMean || key > abp::kMolal) return;
  // The package routine of code 387 is inert here: no averages.
  if (code == abp::kPackageCode) {
    result = kUndefReal;
    return;
  }
  if (code != abp::kOwnCode) return;
  const INTEGER water = problem_water_in(nc);
  REAL sx = 0, sv = 0, mabp = 0, cube = 0;
  for (INTEGER i = 1; i <= nc; ++i) {
    const REAL xi = x[i - 1];
    if (i == water || !(xi > 0.0)) continue;
    const REAL tb = co_const_real(cocd::kNormBoil, i);
    const REAL mw = co_const_real(cocd::kMolWeight, i);
    const REAL sg = co_const_real(cocd::kSpecGravity, i);
    if (undefined(tb) || undefined(mw) || undefined(sg) || !(sg > 0.0)) {
      result = kUndefReal;
      return;
    }
    const REAL vi = xi * mw / sg;
    sx += xi;
    sv += vi;
    mabp += xi * tb;
    cube += vi * std::cbrt(tb);
  }
  if (!(sx > 0.0) || !(sv > 0.0)) {
    result = kUndefReal;
    return;
  }
  mabp /= sx;
  const REAL cabp = std::pow(cube / sv, 3.0);
  result = key == abp::kMolal ? mabp : key == abp::kCubic ? cabp : 0.5 * (mabp + cabp);
}

REAL SRUOPK(INTEGER i1, INTEGER i2, INTEGER iexcl, Vec<REAL> x) {
  REAL s = 0.0, sm = 0.0, sk = 0.0;
  for (INTEGER i = i1; i <= i2; ++i) {
    if (!(x(i) > 0.0)) continue;
    const REAL tb = co_const_real(cocd::kNormBoil, i);
    const REAL sg = co_const_real(cocd::kSpecGravity, i);
    if (undefined(tb) || undefined(sg)) return kUndefReal;
    if (i == iexcl) continue;
    const REAL m = x(i) * co_const_real(cocd::kMolWeight, i);
    s += x(i);
    sm += m;
    sk += m * std::pow(kRankine * tb, kThird) / sg;
  }
  if (!(s > 0.0) || !(sm > 0.0)) return 0.0;
  return sk / sm;
}

}  // namespace tvx
