#include "flash/flasl1.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "flash/btplim.hpp"
#include "flash/flastp.hpp"
#include "flash/flsngl.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/tolx1.hpp"

namespace tvx {

namespace {

constexpr REAL kUndefBelow = -1e35;
constexpr REAL kVClipLow = 0.05, kVClipHigh = 0.95;
constexpr int kWilsonIters = 200;
constexpr REAL kExpClip = 60.0;
constexpr REAL kTEnd = 1.0, kPEnd = 10.0;  // Newton end steps of the estimate: K, kPa
constexpr int kIters = 100;
constexpr REAL kTStepMax = 100.0, kPStepMax = 500.0;
constexpr REAL kLnClip = 80.0;
constexpr REAL kStoredHigh = 0.9999995, kStoredLow = 5e-7;
constexpr REAL kKWindowLow = 0.99, kKWindowHigh = 1.01;
constexpr REAL kCycleRel = 1e-6;
constexpr int kCycleFrom = 10;
constexpr REAL kTLow = 1.00001, kTHigh = 4999.95;
constexpr REAL kPLow = 1.00001e-6, kPHigh = 9999900000.0;

}  // namespace

void THETA1(INTEGER itpfix, INTEGER ncvl, const REAL* tc0, const REAL* pc0, const REAL* om0,
            const REAL* z0, REAL vfrac, REAL& t, REAL& p, REAL* aux10, REAL* aux20) {
  if (itpfix != 1 && itpfix != 2) return;
  const Vec<const REAL> tc(tc0, ncvl), pc(pc0, ncvl), om(om0, ncvl), z(z0, ncvl);
  const Vec<REAL> aux1(aux10, ncvl), aux2(aux20, ncvl);
  const REAL v = std::clamp(vfrac, kVClipLow, kVClipHigh);
  const REAL t0 = t, p0 = p;
  // A non-positive fixed variable has no Wilson K-values either.
  bool defined = itpfix == 1 ? p > 0 : t > 0;
  for (INTEGER i = 1; i <= ncvl && defined; ++i)
    defined = pc(i) > kUndefBelow && om(i) > kUndefBelow && tc(i) > kUndefBelow;
  // F and its slope S at the Wilson K-values of the current point.
  auto residual = [&](auto kval, auto dterm, REAL& s) {
    REAL f = 0;
    s = 0;
    for (INTEGER i = 1; i <= ncvl; ++i) {
      if (!(z(i) > 0)) continue;
      const REAL k = kval(i);
      const REAL d = 1.0 - v + v * k;
      f += z(i) * (k - 1.0) / d;
      s += z(i) * k * dterm(i) / (d * d);
    }
    return f;
  };
  if (defined && itpfix == 1) {
    REAL tt = 0, tmax = 0;
    for (INTEGER i = 1; i <= ncvl; ++i) {
      aux2(i) = kWilsonA * (1.0 + om(i)) * tc(i);
      aux1(i) = std::log(pc(i) / p) + kWilsonA * (1.0 + om(i));
      if (z(i) > 0) {
        tt += z(i) * tc(i);
        tmax = std::max(tmax, tc(i));
      }
    }
    for (int it = 1;; ++it) {
      if (it > kWilsonIters) {
        t = t0;
        p = p0;
        return;
      }
      REAL s = 0;
      const REAL f = residual(
          [&](INTEGER i) { return std::exp(std::clamp(aux1(i) - aux2(i) / tt, -kExpClip, kExpClip)); },
          [&](INTEGER i) { return aux2(i); }, s);
      REAL step = f / (s / (tt * tt));
      if (step > 0.5 * tt) step = 0.5 * tt;
      tt -= step;
      if (std::fabs(step) < kTEnd) break;
    }
    t = std::min(tt, tmax);
  } else if (defined) {
    REAL pb = 0, sd = 0;
    for (INTEGER i = 1; i <= ncvl; ++i) {
      aux1(i) = pc(i) * std::exp(kWilsonA * (1.0 + om(i)) * (1.0 - tc(i) / t));
      pb += z(i) * aux1(i);
      sd += z(i) / aux1(i);
    }
    REAL pp = pb + v * (1.0 / sd - pb);
    for (int it = 1;; ++it) {
      if (it > kWilsonIters) {
        t = t0;
        p = p0;
        return;
      }
      REAL s = 0;
      const REAL f = residual([&](INTEGER i) { return aux1(i) / pp; }, [](INTEGER) { return 1.0; }, s);
      REAL step = f / (-s / pp);
      if (step > 0.5 * pp) step = 0.5 * pp;
      pp -= step;
      if (std::fabs(step) < kPEnd) break;
    }
    p = pp;
  }
  if (itpfix == 1) t = std::clamp(t, tpl::kTMin, tpl::kTMax);
  else p = std::clamp(p, tpl::kPMin, tpl::kPMax);
}

namespace frac {

bool kvalues(FracFlash& a, INTEGER ideriv, INTEGER kxflag) {
  INTEGER istat = 0, ier = 0;
  g_flash_kvalues(a.ncvl, a.nctot, a.y, a.x, a.k, a.t, a.p, a.zv, a.zl, 12, ideriv, kxflag, istat,
                  a.arg14, ier);
  return ier <= 0;
}

bool stored_k(FracFlash& a, bool every_k) {
  const INTEGER r = g_fls.result_ptr;
  if (g_fls.status != 2 || r == 0) return false;
  REAL kmax = 0, kmin = 1e38;
  for (INTEGER i = 1; i <= a.ncvl; ++i) {
    const REAL k = cm_getr(r + fsr::kvalue(i));
    a.k[i - 1] = k;
    kmax = std::max(kmax, k);
    kmin = std::min(kmin, k);
  }
  const REAL vs = cm_getr(r + fsr::kVapour);
  const bool near_one = every_k ? kmin > kKWindowLow && kmax < kKWindowHigh
                                : kmax > kKWindowLow && kmax < kKWindowHigh;
  return !(vs > kStoredHigh || vs < kStoredLow || near_one);
}

void store(const FracFlash& a) {
  if (g_fls.status <= 0) return;
  g_fls.status = 1;
  const INTEGER r = g_fls.result_ptr;
  if (r <= 0) return;
  cm_setr(r + fsr::kTemp, a.t);
  cm_setr(r + fsr::kPres, a.p);
  cm_setr(r + fsr::kLiqHc, a.fliqhc);
  cm_setr(r + fsr::kWater, a.fwater);
  cm_setr(r + fsr::kTotLiq, a.ftotlq);
  cm_setr(r + fsr::kVapour, a.fvapor);
  for (INTEGER i = 1; i <= a.ncvl; ++i) cm_setr(r + fsr::kvalue(i), a.k[i - 1]);
}

void compositions(FracFlash& a, bool dew_form, REAL& sumx, REAL& sumy) {
  const REAL v = a.fvapor, l = 1.0 - v;
  sumx = sumy = 0;
  for (INTEGER i = 0; i < a.nctot; ++i) {
    if (a.z[i] > 0) {
      const REAL d = dew_form ? std::max(a.k[i], 5e-8) : std::max(a.k[i] * v + l, 1e-10);
      a.x[i] = a.z[i] / d;
      a.y[i] = a.k[i] * a.x[i];
    } else {
      a.x[i] = a.y[i] = 0.0;
    }
    sumx += a.x[i];
    sumy += a.y[i];
  }
}

// h[0] is the value just dropped, h[5] the newest.
void push(REAL* h, REAL v) {
  for (int j = 0; j < 5; ++j) h[j] = h[j + 1];
  h[5] = v;
}

bool two_cycle(const REAL* h, REAL rel) {
  return std::fabs(h[4] - h[0]) <= rel * std::fabs(h[4]) && std::fabs(h[4] - h[2]) <= rel * std::fabs(h[4]) &&
         std::fabs(h[5] - h[3]) <= rel * std::fabs(h[5]) && std::fabs(h[5] - h[1]) <= rel * std::fabs(h[5]);
}

}  // namespace frac

void FLASL1(FracFlash& a) {
  const INTEGER kcalls0 = g_calls.calls(kStatKcalc);
  const bool stats = g_gdp.w(fdbg::kPrint) > 2;
  const REAL v = a.fvapor, l = 1.0 - v;
  const bool tsought = a.itpfix == 1;
  if (a.iprint >= 1) {
    FLine s;
    funit_write(a.iout, s.A(" ENTERING FLASL1 T=").E(14, 6, a.t).A(" P=").E(14, 6, a.p).A(" FVAPOR=")
                            .E(14, 6, v).A(" ITPFIX=").I(3, a.itpfix).str());
  }
  a.fwater = 0.0;
  REAL hist[6];
  std::fill_n(hist, 6, tsought ? a.t : a.p);
  bool ok = frac::stored_k(a, false) || frac::kvalues(a, a.iderv1, 0);
  a.fliqhc = a.ftotlq = l;
  const Vec<const REAL> z(a.z, a.nctot);
  const Vec<REAL> k(a.k, a.nctot);
  const bool dew = IRDIFF(v, 1.0) == 0;
  bool done = !ok;
  for (int iter = 1; iter <= kIters && !done; ++iter) {
    REAL sx = 0, sy = 0;
    frac::compositions(a, false, sx, sy);
    if (!frac::kvalues(a, 1, 1)) {
      ok = false;
      break;
    }
    const Vec<REAL> dk = kv_vec(tsought ? kvw::kDkdt : kvw::kDkdp);
    REAL f = 0, df = 0;
    bool slope = false;
    for (INTEGER i = 1; i <= a.nctot; ++i) {
      if (!(z(i) > 0)) continue;
      const REAL d = dew ? k(i) : k(i) * v + l;
      f += dew ? z(i) - z(i) / k(i) : z(i) * (k(i) - 1.0) / d;
      df += z(i) * dk(i) / (d * d);
    }
    for (INTEGER i = 1; i <= a.nctot && !tsought; ++i) slope = slope || dk(i) != 0.0;
    REAL old = 0, next = 0;
    bool clipped = false;
    if (tsought) {
      const REAL g = -a.t * a.t * df;
      const REAL tnew = IRDIFF(g, 0.0) == 0 ? 1.0 : 1.0 / (1.0 / a.t - f / g);
      if (a.iprint >= 1) {
        FLine s;
        funit_write(a.iout, s.A(" ITER=").I(4, iter).A(" TEMP=").E(14, 6, a.t).A(" F= ").E(14, 6, f)
                                .A(" TNEW=").E(14, 6, tnew).str());
      }
      const REAL step = std::clamp(tnew - a.t, -kTStepMax, kTStepMax);
      clipped = step != tnew - a.t;
      if (!clipped && std::fabs(step) < g_tol.v(1)) break;
      old = a.t;
      a.t += step;
      if (a.t < kTLow) a.t = tpl::kTMin;
      if (a.t > kTHigh) a.t = tpl::kTMax;
      next = a.t;
      const REAL d = (next - old) * old / next;
      for (INTEGER i = 1; i <= a.nctot; ++i)
        if (k(i) > 0) k(i) *= std::exp(std::min(d * dk(i) / k(i), kLnClip));
    } else {
      if (!slope) {
        ok = false;
        break;
      }
      const REAL g = a.p * df;
      REAL lam = 0;
      if (IRDIFF(g, 0.0) == 0) lam = f > 0 ? -kLnClip : kLnClip;
      else lam = std::min(std::log(a.p) - f / g, kLnClip);
      const REAL pnew = std::exp(lam);
      if (a.iprint >= 1) {
        FLine s;
        funit_write(a.iout, s.A(" ITER=").I(4, iter).A(" PRES=").E(14, 6, a.p).A(" F= ").E(14, 6, f)
                                .A(" PNEW=").E(14, 6, pnew).str());
      }
      const REAL step = std::clamp(pnew - a.p, -kPStepMax, kPStepMax);
      clipped = step != pnew - a.p;
      if (!clipped && std::fabs(step / a.p) < g_tol.v(3)) break;
      old = a.p;
      a.p += step;
      if (a.p <= kPLow) a.p = tpl::kPMin;
      if (a.p > kPHigh) a.p = tpl::kPMax;
      next = a.p;
      const REAL d = old * std::log(next / old);
      for (INTEGER i = 1; i <= a.nctot; ++i)
        if (k(i) > 0) k(i) *= std::exp(std::min(d * dk(i) / k(i), kLnClip));
    }
    frac::push(hist, next);
    if (iter >= kCycleFrom && frac::two_cycle(hist, kCycleRel)) {
      if (a.iprint >= 1) funit_write(a.iout, "\"EXACT\" OSCILLATION");
      ok = false;
      break;
    }
    if (iter == kIters) ok = false;
  }
  if (!ok) a.iffail = ffr::kFailed;
  a.fliqhc = a.ftotlq = l;
  frac::store(a);
  if (a.iprint >= 1) {
    FLine s;
    funit_write(a.iout, s.A(" LEAVING FLASL1 - IFFAIL=").I(3, a.iffail).A(" T=").E(14, 6, a.t).A(" P=")
                            .E(14, 6, a.p).str());
  }
  if (stats) {
    FLine s;
    funit_write(a.iout, s.A("   LEAVE FLASL1- KCALCS").I(8, g_calls.calls(kStatKcalc) - kcalls0).A("   T")
                            .F(10, 3, a.t).A(" P").F(12, 3, a.p).A(" HC/F").F(8, 5, a.fliqhc).str());
  }
}

}  // namespace tvx
