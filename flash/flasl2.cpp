#include "flash/flasl2.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/gblock.hpp"
#include "flash/btplim.hpp"
#include "flash/flastp.hpp"
#include "flash/flhook.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/tolx1.hpp"
#include "runtime/xextrp.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kExp60 = 60.0, kExp70 = 70.0;
constexpr REAL kDInvTMax = 0.5;            // largest model step of 1/T, times 1/T
constexpr REAL kDLnPMax = 0.6931472;       // largest model step of ln P (ln 2)
constexpr REAL kModelTMin = 20.0;
constexpr REAL kDewFloor = 5e-8;
constexpr int kInnerMax = 100;
constexpr int kOuterMax = 100;
constexpr int kStarts = 5;                 // pressure starts kept; one more is made
constexpr REAL kPure = 0.999999999999;
constexpr REAL kCycleMix = 1e-6, kCyclePure = 1e-7;
constexpr int kCycleFrom = 10;
constexpr REAL kSearchStep = 50.0;         // K, step of the search when the model solve fails
constexpr REAL kTStepMax = 100.0;
constexpr REAL kRatioLow = 0.623, kRatioHigh = 1.5797788309636651;
constexpr REAL kKLow = 3.9794244489999995e-31;
constexpr REAL kTLow = 1.00001, kTHigh = 4999.95;
constexpr REAL kPLow = 1.00001e-6, kPHigh = 9999900000.0;
constexpr REAL kSameK = 0.999;
constexpr REAL kPureTol = 2e-7;
constexpr REAL kPcFloor = 1e-6;
constexpr REAL kRestartFactor = 100.0;
constexpr REAL kNudgeUp = 1.000000001, kNudgeDown = 0.999999999;
// Derivative words of the K-value calls: dK/dT and dK/dP; the same with the
// composition derivatives, which some methods need for their dK/dP.
constexpr INTEGER kDerivTP = 1, kDerivAll = 1111111;
constexpr int kNestedSet = 2, kSlotCalls = 3, kSlotKcalc = 4, kSlotMax = 5;

REAL clip_exp(REAL e, REAL c) { return std::exp(std::clamp(e, -c, c)); }

}  // namespace

void THETA2(INTEGER iprint, INTEGER iout, REAL tolx, REAL tolf, INTEGER itpfix, INTEGER ncvl,
            const REAL* z0, REAL vfrac, REAL t, REAL p, REAL* k0, const REAL* dk0, REAL* a10,
            REAL* a20, INTEGER maxit, INTEGER& iter, INTEGER& irc, REAL& xnew) {
  const Vec<const REAL> z(z0, ncvl), dk(dk0, ncvl);
  const Vec<REAL> k(k0, ncvl), aux1(a10, ncvl), aux2(a20, ncvl);
  const REAL l = 1.0 - vfrac;
  const bool dew = vfrac >= 1.0;
  const bool tsought = itpfix == 1;
  irc = 0;
  iter = 0;
  xnew = tsought ? t : p;
  const REAL lam0 = std::log(p);
  for (INTEGER i = 1; i <= ncvl; ++i) {
    const REAL kk = std::max(k(i), kKMin);
    const REAL s = (tsought ? t : p) * dk(i) / kk;
    aux1(i) = tsought ? std::log(kk) + s : std::log(kk) - lam0 * s;
    aux2(i) = tsought ? -t * s : s;
  }
  if (iprint >= 2) {
    FLine s;
    funit_write(iout, s.A(" ENTERING THETA2 - VFRAC=").E(14, 6, vfrac).A(" ITPFIX=").I(3, itpfix).str());
  }
  // At a bubble temperature (vfrac 0) the residual sum z (K - 1) is a sum
  // of exponentials of 1/T, convex: once it is positive at a point falling
  // and at a point rising, with their tangents meeting above zero, it is
  // positive everywhere and the model holds no root (Newton's steps would
  // cycle until maxit). The model fails there at once.
  const bool convex = vfrac == 0.0 && tsought;
  REAL fall_a = 0, fall_f = 0, fall_s = 0, rise_a = 0, rise_f = 0, rise_s = 0;
  bool fell = false, rose = false;
  for (;;) {
    if (++iter > maxit) {
      irc = 1;
      return;
    }
    const REAL xc = xnew;
    const REAL arg = tsought ? 1.0 / xc : std::log(xc);
    REAL f = 0, sl = 0;
    for (INTEGER i = 1; i <= ncvl; ++i) {
      k(i) = clip_exp(aux1(i) + aux2(i) * arg, kExp60);
      if (!(z(i) > 0)) continue;
      const REAL d = dew ? std::max(k(i), kDewFloor) : k(i) * vfrac + l;
      f += z(i) * (k(i) - 1.0) / d;
      sl += k(i) * z(i) * aux2(i) / (d * d);
    }
    if (convex && f > 0 && std::isfinite(f) && std::isfinite(sl)) {
      if (sl < 0 && (!fell || f < fall_f)) {
        fell = true;
        fall_a = arg, fall_f = f, fall_s = sl;
      } else if (sl > 0 && (!rose || f < rise_f)) {
        rose = true;
        rise_a = arg, rise_f = f, rise_s = sl;
      }
      if (fell && rose) {
        const REAL meet = (rise_f - fall_f + fall_s * fall_a - rise_s * rise_a) / (fall_s - rise_s);
        if (fall_f + fall_s * (meet - fall_a) > 0) {
          irc = 1;
          return;
        }
      }
    }
    REAL d = sl == 0.0 ? f : f / sl;
    REAL step = 0;
    if (tsought) {
      d = std::clamp(d, -kDInvTMax / xc, kDInvTMax / xc);
      const REAL tn = std::clamp(1.0 / (1.0 / xc - d), kModelTMin, tpl::kTMax);
      step = tn - xc;
      xnew = tn;
    } else {
      d = std::clamp(d, -kDLnPMax, kDLnPMax);
      const REAL pn = std::clamp(clip_exp(arg - d, kExp60), tpl::kPMin, tpl::kPMax);
      step = pn - xc;
      xnew = pn;
    }
    if (iprint >= 3) {
      FLine s;
      funit_write(iout, s.A(" ITER").I(4, iter).A(" DERI").E(14, 6, sl).A(" FUNC").E(14, 6, f)
                            .A(" VAR").E(14, 6, xc).A(tsought ? " DT" : " DP").E(14, 6, step).str());
    }
    if (tsought ? std::fabs(step) < tolx : std::fabs(step / xnew) < tolf) return;
  }
}

void theta2_kvalues(INTEGER itpfix, INTEGER ncvl, const REAL* aux1, const REAL* aux2, REAL v,
                    REAL* k) {
  const REAL arg = itpfix == 1 ? 1.0 / v : std::log(v);
  for (INTEGER i = 0; i < ncvl; ++i) k[i] = clip_exp(aux1[i] + aux2[i] * arg, kExp60);
}

void FLASL2(FracFlash& a) {
  const bool stats = stat_on();
  REAL clock0 = 0;
  const INTEGER kcalls0 = g_calls.calls(kStatKcalc);
  const SINGLE ktime0 = g_calls.seconds(kStatKcalc);
  if (stats) {
    ++g_nested.calls(kNestedSet, kSlotCalls);
    CPU(clock0);
  }
  const REAL v = a.fvapor, l = 1.0 - v;
  const bool tsought = a.itpfix == 1;
  const REAL x0 = tsought ? a.t : a.p;
  const INTEGER ncvl = a.ncvl;
  const Vec<const REAL> z(a.z, a.nctot);
  const Vec<REAL> k(a.k, a.nctot), x(a.x, a.nctot), y(a.y, a.nctot);
  if (a.iprint >= 1) {
    FLine s;
    funit_write(a.iout, s.A(" ENTERING FLASL2 T=").E(14, 6, a.t).A(" P=").E(14, 6, a.p).A(" FVAPOR=")
                            .E(14, 6, v).str());
  }
  a.fwater = 0.0;
  const REAL pstepmax = a.p > 1e5 ? a.p / 200.0 : 500.0;
  REAL prstar[kStarts + 1] = {}, prfail[kStarts + 2] = {};
  INTEGER kprtry = 1;
  prstar[1] = a.p;
  INTEGER impure = 0;
  for (INTEGER i = 1; i <= ncvl && impure == 0; ++i)
    if (z(i) > kPure) impure = i;
  if (a.iprint >= 1) {
    FLine s;
    funit_write(a.iout, s.A(" IMPURE=").I(4, impure).str());
  }
  const REAL cycle_rel = impure != 0 ? kCyclePure : kCycleMix;
  // The pressure search reads dK/dP only: the composition derivatives are
  // asked of a method that needs them for it.
  const INTEGER pderiv = kvalue_dp_plain() ? kDerivTP : kDerivAll;

  enum class End { kConverged, kFailure, kPure, kExit };
  End end = End::kExit;
  bool first_due = false;
  REAL purepc = 0, last_step = 0;
  if (impure == 0) {
    first_due = !frac::stored_k(a, true);
  } else {
    for (INTEGER i = 1; i <= ncvl; ++i) {
      x(i) = y(i) = 0.0;
      k(i) = kKMin;
    }
    x(impure) = y(impure) = 1.0;
    // The method set's own critical constants; the component data where
    // they are missing or unusable.
    REAL puretc = flash_thermo_item(g_ths.current_set, impure, 1);
    purepc = flash_thermo_item(g_ths.current_set, impure, 2);
    if (!(puretc > 1.0)) puretc = comp_const(xpc::kTc, impure);
    if (!(purepc > kPcFloor)) purepc = comp_const(xpc::kPc, impure);
    if (a.iprint >= 3) {
      FLine s;
      funit_write(a.iout, s.A(" PURETC=").E(14, 6, puretc).A("   PUREPC=").E(14, 6, purepc).str());
    }
    if (tsought) {
      if (purepc > kPcFloor && a.p >= purepc) {
        const bool both = puretc > 1 && a.t > puretc;
        if (a.iprint >= 1)
          funit_write(a.iout, both ? "*** PURE COMPONENT - TEMPERATURE IS ABOVE CRITICAL ***"
                                   : "*** PURE COMPONENT - PRESSURE IS ABOVE CRITICAL ***");
        a.iffail = both ? ffr::kPureAboveTP : ffr::kPureAboveP;
        end = End::kFailure;
      } else if (puretc > 1 && a.t >= puretc) {
        a.t = 0.9 * puretc;
      }
      last_step = 100.0 * a.t;
    } else {
      if (puretc > 1 && a.t > puretc) {
        if (a.iprint >= 1) funit_write(a.iout, "*** PURE COMPONENT - TEMPERATURE IS ABOVE CRITICAL ***");
        a.iffail = ffr::kPureAboveT;
        end = End::kFailure;
      } else if (purepc > kPcFloor && a.p >= purepc) {
        a.p = 0.9 * purepc;
      }
      // The company vapour-pressure estimate of a class-4 K-value method is
      // not available in this edition: the estimate stands.
    }
  }
  const bool prefailed = end == End::kFailure;

  REAL hist[6];
  REAL gh[3] = {}, uh[3] = {};  // one-component extrapolation: ln K and 1/T or 1/P
  bool switched = false;
  INTEGER irc = 0;
  while (!prefailed) {
    // Start (and restart) of the search.
    std::fill_n(hist, 6, x0);
    a.ftotlq = a.fliqhc = l;
    if (first_due && !frac::kvalues(a, a.iderv1, 0)) {
      a.iffail = ffr::kFailed;
      end = End::kExit;
      break;
    }
    first_due = false;
    end = End::kFailure;
    for (INTEGER iter = kprtry > 1 ? 0 : 1; iter <= kOuterMax; ++iter) {
      if (a.iprint >= 3) {
        FLine s;
        funit_write(a.iout, s.A(" ITER=").I(4, iter).A("TEMP=").E(14, 6, a.t).A(" PRES=").E(14, 6, a.p).str());
      }
      REAL sumx = 1, sumy = 1;
      INTEGER deriv = kDerivTP;
      if (impure == 0) {
        frac::compositions(a, v >= 1.0, sumx, sumy);
        if (!tsought) deriv = pderiv;
      } else {
        x(impure) = y(impure) = 1.0;
      }
      if (!frac::kvalues(a, deriv, 1)) {
        a.iffail = ffr::kFailed;
        end = End::kExit;
        break;
      }
      bool converged = false;
      if (impure == 0) {
        const Vec<REAL> dk = kv_vec(tsought ? kvw::kDkdt : kvw::kDkdp);
        bool slope = false;
        for (INTEGER i = 1; i <= ncvl; ++i) slope = slope || dk(i) != 0.0;
        if (!slope) {
          a.iffail = ffr::kNoSlope;
          end = End::kExit;
          break;
        }
        bool low = true;
        for (INTEGER i = 1; i <= ncvl && !tsought; ++i)
          if (z(i) > 0 && k(i) > kKLow) low = false;
        INTEGER iter2 = 0;
        REAL xnew = 0;
        THETA2(a.iprint, a.iout, g_tol.v(2), g_tol.v(4), a.itpfix, ncvl, a.z, v, a.t, a.p, a.k, dk.p,
               a.aux1, a.aux2, kInnerMax, iter2, irc, xnew);
        const Vec<const REAL> aux1(a.aux1, ncvl), aux2(a.aux2, ncvl);
        if (tsought) {
          if (irc == 1) {
            const bool sane = sumy > 0.1 && sumy < 100 && sumx > 0.1 && sumx < 100;
            if (a.iprint >= 1) {
              FLine s;
              funit_write(a.iout, s.A(" THETA2 FAILED, SUMX=").E(14, 6, sumx).A("  SUMY=").E(14, 6, sumy).str());
            }
            REAL step = 0;
            if (!switched && sane) {
              step = v > 0.5 ? kSearchStep : -kSearchStep;
            } else if (!switched) {
              switched = true;
              a.t = x0;
              step = v > 0.5 ? -kSearchStep : kSearchStep;
            } else if (!sane) {
              if (a.iprint >= 1)
                funit_write(a.iout, " THETA2 FAILED SEARCHING ABOVE AND BELOW STARTING TEMP");
              a.iffail = ffr::kFailed;
              end = End::kExit;
              break;
            } else {
              step = v > 0.5 ? -kSearchStep : kSearchStep;
            }
            xnew = a.t + step;
          }
          const REAL tstep = std::clamp(xnew - a.t, -kTStepMax, kTStepMax);
          const bool clipped = tstep != xnew - a.t;
          if (a.iprint >= 1) {
            FLine s;
            funit_write(a.iout, s.A(" ITER,2=").I(4, iter).I(4, iter2).A(" TEMP").E(14, 6, a.t).A(" TNEW")
                                    .E(14, 6, xnew).A(" TSTEP").E(14, 6, tstep).str());
          }
          if (std::fabs(tstep) < g_tol.v(1) && !clipped && iter > 1) {
            converged = true;
          } else {
            a.t += tstep;
            if (a.t < kTLow) a.t = tpl::kTMin;
            if (a.t > kTHigh) a.t = tpl::kTMax;
            // After a failed model solve its last iterate's K-values hold
            // no temperature of the search: the model's at the new one.
            if (a.t != xnew || irc == 1)
              for (INTEGER i = 1; i <= ncvl; ++i) k(i) = clip_exp(aux1(i) + aux2(i) / a.t, kExp70);
          }
        } else {
          bool limited = false;
          if (irc == 1) {
            const REAL step = v <= 0.5 ? 0.5 * pstepmax : -0.5 * pstepmax;
            xnew = a.p + step;
            limited = true;
          }
          if (a.p > 0) {
            if (xnew / a.p < kRatioLow) {
              xnew = kRatioLow * a.p;
              limited = true;
            } else if (xnew / a.p > kRatioHigh) {
              xnew = kRatioHigh * a.p;
              limited = true;
            }
          }
          REAL pstep = xnew - a.p;
          if (low && pstep == 0.0) {
            if (a.iprint >= 1)
              funit_write(a.iout, "** ALL KVALUES ARE \"LOW\" ; PSTEP=0.0 .. RESET PSTEP **");
            xnew = kPLow;
            pstep = kPLow - a.p;
            limited = true;
          }
          if (a.iprint >= 1) {
            FLine s;
            funit_write(a.iout, s.A(" ITER,2=").I(4, iter).I(4, iter2).A(" PRES").E(14, 6, a.p).A(" PNEW")
                                    .E(14, 6, xnew).A(" PSTEP").E(14, 6, pstep).str());
          }
          if (!limited && iter > 1 && std::fabs(pstep / a.p) < g_tol.v(3)) {
            if (irc == 0) converged = true;
            else break;  // converged on a failed model solve: failure handling
          } else {
            a.p += pstep;
            if (a.p <= kPLow) a.p = tpl::kPMin;
            if (a.p > kPHigh) a.p = tpl::kPMax;
            if (a.p != xnew) {
              const REAL lp = std::log(a.p);
              for (INTEGER i = 1; i <= ncvl; ++i) k(i) = clip_exp(aux1(i) + aux2(i) * lp, kExp70);
            }
          }
        }
        if (converged) {
          end = End::kConverged;
          break;
        }
      } else {
        // One component: K = 1 by extrapolation of ln K against 1/T or 1/P.
        const REAL kk = k(impure), e = kk - 1.0;
        REAL& var = tsought ? a.t : a.p;
        const REAL vmax = tsought ? kTHigh : kPHigh;
        if (std::fabs(e) <= kPureTol && (!tsought || std::fabs(last_step / var) / 100.0 <= kPureTol)) {
          end = End::kPure;
          break;
        }
        const REAL u = var > vmax ? 1.0 / vmax : 1.0 / var;
        const REAL g = kk <= 0 ? -kExp70 : std::log(kk);
        if (a.iprint >= 1) {
          FLine s;
          funit_write(a.iout, s.A(" ITER=").I(4, iter).A(tsought ? "TEMP" : "PRES").A("=").E(14, 6, var)
                                  .A("  K=").E(14, 6, kk).A("  LN(K)=").E(14, 6, g).str());
        }
        const REAL old = var;
        REAL d = 0;
        if (iter == 1) {
          XEXTRP(1, g, u, gh, uh, 1.0, d);
          const REAL r = std::fabs(e) / kk;
          REAL s = 0;
          if (tsought) s = r <= kPureTol ? 1.98e-5 : r < 1e-5 ? 2e-4 : r < 1e-3 ? 2e-3 : r < 0.1 ? 0.02 : 0.2;
          else s = r < 1e-5 ? 0.01 : r < 1e-3 ? 0.05 : r < 0.1 ? 0.2 : 0.5;
          var = e > 0 ? (1.0 - s) * var : (1.0 + s) * var;
        } else {
          XEXTRP(iter, g, u, gh, uh, tsought ? 1.0 : 1e6, d);
          if (u + d > 0) var = 1.0 / (u + d);
          else var = tsought ? kTHigh : 0.9 * purepc;
          if (tsought && std::fabs(e) <= kPureTol && std::fabs((var - old) / var) / 100.0 <= kPureTol) {
            end = End::kPure;
            break;
          }
        }
        if (tsought) {
          if (var < kTLow) var = tpl::kTMin;
          if (var > kTHigh) var = tpl::kTMax;
          last_step = var - old;
        } else {
          if (var <= kPLow) var = tpl::kPMin;
          if (var > kPHigh) var = tpl::kPMax;
        }
      }
      frac::push(hist, tsought ? a.t : a.p);
      if (iter >= kCycleFrom && frac::two_cycle(hist, cycle_rel)) {
        if (a.iprint >= 1) funit_write(a.iout, "\"EXACT\" OSCILLATION");
        break;
      }
    }
    if (end != End::kFailure) break;
    // Failure handling: pressure restarts of a mixture.
    if (tsought || impure != 0 || kprtry > kStarts) {
      a.iffail = ffr::kFailed;
      break;
    }
    prfail[kprtry] = a.p;
    INTEGER down = 0, up = 0;
    for (INTEGER j = 1; j <= kprtry; ++j) (prfail[j] < prstar[j] ? down : up) += 1;
    if (a.iprint >= 1) {
      funit_write(a.iout, "*** FAILED VARYING PRESSURE");
      FLine s;
      funit_write(a.iout, s.A("*** RESETTING STARTING PRESSURE ... KPRTRY=").I(3, kprtry).str());
    }
    if (down > 0 && up > 0) {
      a.iffail = ffr::kFailed;
      break;
    }
    const REAL start = prstar[kprtry];
    a.p = a.p > start ? start / (prstar[1] > tpl::kPMax ? 10 * kRestartFactor : kRestartFactor)
                      : kRestartFactor * start;
    if (a.p <= kPLow) a.p = tpl::kPMin;
    if (a.p > kPHigh) a.p = tpl::kPMax;
    ++kprtry;
    if (kprtry <= kStarts) prstar[kprtry] = a.p;
    if (a.iprint >= 1) {
      FLine s;
      funit_write(a.iout, s.A("         NEXT PRSTAR=").E(14, 6, a.p).str());
    }
    first_due = true;
  }

  if (end == End::kConverged) {
    const bool at_bound = tsought ? (a.t <= kTLow || a.t >= kTHigh) : (a.p <= kPLow || a.p >= kPHigh);
    REAL kmax = 0, kmin = 1e38;
    INTEGER present = 0;
    for (INTEGER i = 1; i <= ncvl; ++i) {
      if (!(z(i) > 0)) continue;
      ++present;
      kmax = std::max(kmax, k(i));
      kmin = std::min(kmin, k(i));
    }
    if (at_bound) {
      a.iffail = ffr::kFailed;
    } else if (present >= 2 && kmax > 0 && kmin / kmax >= kSameK) {
      if (a.iprint >= 1) funit_write(a.iout, "ALL KVALUES ARE THE \"SAME\"");
      a.iffail = ffr::kFailed;
    }
  } else if (end == End::kPure) {
    REAL& var = tsought ? a.t : a.p;
    if (v <= 0) var *= tsought ? kNudgeDown : kNudgeUp;
    else if (v >= 1) var *= tsought ? kNudgeUp : kNudgeDown;
  }
  if (a.iffail != 0) (tsought ? a.t : a.p) = x0;
  frac::store(a);
  if (a.iprint >= 1) {
    FLine s;
    funit_write(a.iout, s.A(" LEAVING FLASL2 - IFFAIL=").I(3, a.iffail).A(" T=").E(14, 6, a.t).A(" P=")
                            .E(14, 6, a.p).str());
  }
  if (stats) {
    const INTEGER nk = g_calls.calls(kStatKcalc) - kcalls0;
    const SINGLE kt = g_calls.seconds(kStatKcalc) - ktime0;
    CPUADD(clock0, g_nested.seconds(kNestedSet, kSlotCalls));
    g_nested.calls(kNestedSet, kSlotKcalc) += nk;
    g_nested.seconds(kNestedSet, kSlotKcalc) += kt;
    INTEGER& nmax = g_nested.calls(kNestedSet, kSlotMax);
    SINGLE& tmax = g_nested.seconds(kNestedSet, kSlotMax);
    nmax = std::max(nmax, nk);
    tmax = std::max(tmax, kt);
    if (g_gdp.w(fdbg::kPrint) > 2) {
      FLine s;
      funit_write(a.iout, s.A("   LEAVE FLASL2- KCALCS").I(8, nk).A("   T").F(10, 3, a.t).A(" P")
                              .F(12, 3, a.p).A(" HC/F").F(8, 5, a.fliqhc).str());
    }
  }
}

}  // namespace tvx
