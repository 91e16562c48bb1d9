// FLASHG, the outer iteration of the specified flashes: isothermal flashes
// at trial temperatures or pressures until an enthalpy, entropy, water dew
// or fraction spec is met (fixed fractions through FLASHR), and the result
// and failure tail of the iteration.
#include "flashdrv/flashg.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/vsset.hpp"
#include "flash/btplim.hpp"
#include "flashdrv/flashr.hpp"
#include "flash/flhook.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flsrs1.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "flash/hfun.hpp"
#include "phaseeq/vapres.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "runtime/xextrp.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kPresent = 5e-7;        // phase-fraction floor
constexpr REAL kFull = 0.9999995;      // phase-fraction ceiling
constexpr REAL kNearPure = 0.999999;   // near-pure feed
constexpr REAL kRound = 1e-6;          // fractions below it become 0
constexpr REAL kRelFloor = 1e-6;       // relative step floor
constexpr REAL kWarmLow = 0.001, kWarmHigh = 0.9999, kWarmPure = 0.999;
constexpr REAL kMajorFeed = 0.95;
constexpr REAL kNoK = 1e-30;
constexpr REAL kBigError = 1e30;
constexpr REAL kSwitchRatio = 1000.0;  // vapour-fraction change over relative variable change
constexpr REAL kStall = 5e-6;          // residual change of a stalled single-phase search

// The bracketing walk of a pressure search widens its steps where it has
// run far toward a spec without reaching it: a liquid's entropy or
// enthalpy barely moves with pressure, and a feed that boils only decades
// below its start (n-octane with a tenth of methane at 199 K: from 15.6 MPa
// to 0.38 Pa) is otherwise walked down in steps of at most half the
// pressure.
namespace widen {
// Steps in a row that each failed to bracket the spec while its residual
// shrank, before the steps widen: the pressure searches of the flash
// scans (round trips, saturation, cryogenic and cold-box states, the
// three-phase scans) take at most 7 such steps before they bracket, so
// none of them widens.
inline constexpr INTEGER kAfter = 8;
// Each widened step is this many times the last one in ln P. A walk whose
// spec lies a distance D (in ordinary steps) away reaches past it in about
// log(D)/log(kGrowth) widened steps, and a step past it is halved back in
// at most log2(kGrowth) flashes: both together are fewest between 4 and 8
// for the distances of decades, and the widened flashes, at the higher
// pressures, cost more than the halving ones nearer the spec (the fuzz
// feed above: 29 flashes and 19.0 M instructions with 8, 21.5 M with 4,
// 24.0 M doubling).
inline constexpr REAL kGrowth = 8.0;
// Widenings counted at most: kGrowth to this power is far beyond any
// pressure range (a step past the limits is cut to them), and the power
// stays finite.
inline constexpr INTEGER kMaxWidenings = 40;
}  // namespace widen

enum class Iopt { kOne = 0, kFlashr = 1, kDewWater = 2, kEnergy = 3, kSpec = 4 };

// Hydrocarbon-liquid fraction of the balance polish of the free-water
// flashes, read when they leave the flash state work word at 1 (which no
// isothermal flash of this build does).
REAL solver_liquid() { return 0.0; }

bool one_phase(REAL ftotlq) { return ftotlq <= kPresent || ftotlq >= kFull; }

// Working state of one call.
struct Outer {
  OuterFlash& g;
  Iopt iopt = Iopt::kOne;
  INTEGER ifixlw = 0, kvar = 0, kxopt = 1;
  INTEGER itrial = 0, iftril = 0, ittril = 0, nxpass = 0, idir = 1, l2pass = 0, l2pure = 0;
  INTEGER isoln = 0, jerr = 0, steps_taken = 0, flashr_calls = 0;
  REAL spcalc = 0, error = 0, sperr = 0, aerror = 0, aerrok = kBigError;
  REAL dvar = 0, var = 0, dvmin = 0, dvart1 = 0, dvarp1 = 0, dvarlf = 0;
  REAL fh[3] = {}, xh[3] = {};
  REAL limits[3] = {0.0, tpl::kTStep, 0.0};  // step-limit array, elements 0..2
  REAL var_cell = 0;
  REAL t_first = 0, p_first = 0;               // after the first flash
  REAL save_sperr = 0, save_var = 0, save_tp = 0;  // start of the search
  REAL fvap_prev = 0, var_prev = 0;  // vapour fraction and variable of the previous evaluation
  REAL first_resid = 0;                        // single-phase search
  bool first_eval = true, first_ok_seen = false, single_ran = false, vlle = false;
  bool polymer = false;
  INTEGER first_flag = 0, print_copy = 0, iso_print = 0, iffail_iso = 0;
  REAL spare = 0, zwater = 0, zv = 1, zl = 0;
  bool limit_fail = false;
  bool fraction_last = false;  // the last fractions came from FLASHR, not an isothermal flash
  bool fresh = false;          // an isothermal flash ran since the last residual
  bool guarded = false;        // the answered-point search has run
  // The answered points nearest the spec on either side: flashes at a
  // temperature that answered, with the residual there (below: negative,
  // at the highest such temperature; above: positive, at the lowest).
  REAL below_t = 0, below_e = 0, above_t = 0, above_e = 0;
  bool below_seen = false, above_seen = false;
  REAL tol_entry = 0;          // the spec tolerance the call came with
  // The bracketing walk of a pressure search: steps in a row that failed to
  // bracket while the residual shrank, whether a widened step was taken,
  // the last point on the walk's side and the ordinary step in |ln P|
  // there, and the nearest pressure past the spec found by a widened step
  // (0: none) that the walk closes in on in ln P before it interpolates.
  INTEGER streak = 0;
  bool widened = false;
  REAL side_p = 0, walk_ln = 0, past_p = 0;

  explicit Outer(OuterFlash& a) : g(a) {}
  REAL& t() { return *g.t; }
  REAL& p() { return *g.p; }
  REAL& fl() { return *g.fliqhc; }
  REAL& fw() { return *g.fwater; }
  REAL& fv() { return *g.fvapor; }
  REAL rh(int k) const { return g.rh[k - 1]; }
};

INTEGER gcl_option() { return g_gcl.w(gcl::kFlashOption); }
INTEGER step_option() { return g_gcl.w(gcl::kOuterFlashOption); }

void isothermal(Outer& o, INTEGER itpfix, INTEGER ifixlw) {
  IsoFlash a;
  INTEGER unit = o.g.unit, unit2 = o.g.unit2, nvl = o.g.nvl, n = o.g.n, print = o.g.print;
  INTEGER ieos = o.g.kthou, kxflag = o.g.khund, deriv = o.g.deriv, itp = itpfix, ifx = ifixlw;
  REAL rate = o.rh(sr::kRhRate);
  o.print_copy = o.g.print;
  a.unit = &unit; a.unit2 = &unit2; a.nvl = &nvl; a.n = &n; a.initfl = &o.g.warm; a.print = &print;
  a.ieos = &ieos; a.kxflag = &kxflag; a.itpfix = &itp; a.flags = o.g.flags; a.iffail = &o.iffail_iso;
  a.deriv = &deriv; a.ifixlw = &ifx; a.kxopt = &o.kxopt; a.print_copy = &o.print_copy;
  a.first = &o.first_flag; a.rate = &rate; a.z = o.g.z; a.x = o.g.x; a.y = o.g.y; a.k = o.g.k;
  a.xs = o.g.work[0]; a.ys = o.g.work[1]; a.t = o.g.t; a.p = o.g.p; a.gflsh = &o.g.gflsh;
  a.gtol = &o.g.gtol; a.ftotlq = &o.g.ftotlq; a.fliqhc = o.g.fliqhc; a.fwater = o.g.fwater;
  a.fvapor = o.g.fvapor;
  for (int w = 0; w < 5; ++w) a.work[static_cast<std::size_t>(w)] = o.g.work[static_cast<std::size_t>(w + 2)];
  a.spare = &o.spare; a.var = &o.var_cell; a.step = &o.limits[0]; a.steps = &o.limits[1];
  a.zwater = &o.zwater; a.zv = &o.zv; a.zl = &o.zl; a.tc = o.g.tc; a.dissolved = &o.g.dissolved;
  FLASTP(a);
  o.g.iffail = o.iffail_iso;
  o.fraction_last = false;
  o.fresh = true;
  ++o.steps_taken;
}

// Step 16-17: fractions and compositions after a flash or a step.
void pass(Outer& o) {
  if (o.fw() < kRound) o.fw() = 0.0;
  if (o.ifixlw != 1 && o.fl() < kRound) o.fl() = 0.0;
  if (o.ifixlw == 2) {
    o.g.ftotlq = 1.0 - o.fv();
    if (o.fw() == 0.0) o.fl() = o.g.ftotlq;
    if (o.fl() == 0.0) o.fw() = o.g.ftotlq;
  } else if (g_fls.work == 1) {
    const REAL xl = solver_liquid();
    o.fl() = o.g.ftotlq = xl;
    if (xl <= kFull) {
      o.fv() = 1.0 - xl;
    } else {
      o.g.ftotlq = 1.0;
      o.fv() = 0.0;
    }
  } else {
    o.g.ftotlq = o.fl() + o.fw();
    if (o.g.ftotlq > kFull) o.g.ftotlq = 1.0;
    o.fv() = 1.0 - o.g.ftotlq;
  }
  if (o.polymer) return;
  const INTEGER n = o.g.n, w = g_head.water;
  const Vec<REAL> x(o.g.x, n), y(o.g.y, n), k(o.g.k, n);
  const Vec<const REAL> z(o.g.z, n);
  if (o.fl() == 0.0 && o.fv() == 0.0) {
    for (INTEGER i = 1; i <= n; ++i) x(i) = y(i) = 0.0;
    if (w >= 1 && w <= n) {
      x(w) = 1.0;
      y(w) = k(w);
    }
    return;
  }
  const bool solver = g_fls.work == 1;
  const REAL xl = solver ? solver_liquid() : 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    if (k(i) >= kNoK) {
      const REAL d = solver ? (1.0 - xl) * k(i) + xl : k(i) * o.fv() + o.fl();
      x(i) = z(i) / d;
      y(i) = k(i) * x(i);
    } else if (o.fl() > 0) {
      x(i) = z(i) / o.fl();
      y(i) = kNoK * z(i);
    } else {
      x(i) = z(i) / 5e-8;
      y(i) = z(i) / o.fv();
    }
  }
  if (w >= 1 && w <= n && o.fw() > 0) {
    // The water the hydrocarbon phases dissolve is what the free water
    // leaves of the feed's: never below none. Where the free water takes
    // the whole feed's water its fraction can exceed z(w) by a rounding
    // (nitrogen with 0.1 % water near its critical point: -9.3e-13), which
    // would hand out a phase with a negative amount of water.
    x(w) = std::max(z(w) - o.fw(), 0.0) / (k(w) * o.fv() + o.fl());
    y(w) = k(w) * x(w);
  }
  if (o.fv() > 0) VNORM(o.g.nvl, o.g.y);
  if (o.fl() > 0) VNORM(n, o.g.x);
}

// Step 19: the residual of the spec; false when it cannot be evaluated.
bool residual(Outer& o) {
  OuterFlash& g = o.g;
  if (o.iopt == Iopt::kEnergy) {
    INTEGER ierr = 0;
    REAL tol = g.tol;
    o.spcalc = 0;
    const bool entropy = g.ispec == fspec::kIsen;
    if (g.refcopy > 0) FLASMS(g.isno, g.rescopy, g.refcopy);
    if (entropy) {
      // The heat capacities the entropy residual is judged by (what it is
      // worth in kelvin) come with the phase enthalpies; without them it
      // is judged by the entropy's size.
      ENTHAL(ierr);
      ierr = 0;
      ENTROP(ierr);
      SFUN(o.jerr, o.spcalc, g.spvalu, o.error, g.gtol, tol);
    } else {
      ENTHAL(ierr);
      HFUN(o.jerr, o.spcalc, g.spvalu, o.error, g.gtol, tol, g.refcopy);
    }
    if (g.refcopy > 0) solids_back(g.isno, g.rescopy, g.rh, !entropy);
    g.tol = tol;
    if (ierr > 1) return false;
    o.sperr = o.error;
    return true;
  }
  if (o.iopt == Iopt::kDewWater) {
    const INTEGER w = g_head.water;
    const REAL yw = w >= 1 && w <= g.n ? g.y[w - 1] : 0.0;
    water_dew_residual(o.t(), o.p(), yw, o.fw(), o.fv(), g.gtol, g.tol, o.spcalc, o.error, o.jerr);
    o.sperr = o.spcalc - g.spvalu;
    return true;
  }
  if (o.iopt == Iopt::kSpec && g.ispec == fspec::kHcfr) {
    // The hydrocarbon-liquid fraction reached, relative to a positive
    // target and absolute against a zero one.
    o.spcalc = o.fl();
    o.error = o.spcalc - g.spvalu;
    if (g.spvalu > 0) o.error /= g.spvalu;
    o.jerr = std::fabs(g.tol) < std::fabs(o.error) ? kSpecNotMet : kSpecMet;
    o.sperr = o.spcalc - g.spvalu;
    return true;
  }
  // A stream spec: its target and tolerance come from the spec record.
  if (o.iopt != Iopt::kSpec || g.specno < 1) return false;
  // Vapour pressures of the trial are evaluated afresh; a stream with
  // solids is evaluated as the flashed fluid put back with its solids.
  g_vpc.t = kUndefReal;
  if (g.refcopy > 0) FLASMS(g.isno, g.rescopy, g.refcopy);
  flash_spec_value(g.specno, 0, g.spvalu, o.spcalc, o.error, g.tol, o.jerr);
  if (g.refcopy > 0) solids_back(g.isno, g.rescopy, g.rh, false);
  if (o.jerr < 0) return false;
  o.sperr = o.spcalc - g.spvalu;
  if (g.print >= 1) {
    FLine l;
    funit_write(g.unit, l.A(" FLASHG-").A(g.itpfix == 2 ? "PRESS=" : "TEMP=")
                            .E(14, 6, g.itpfix == 2 ? o.p() : o.t()).A(" SPCALC= ").E(14, 6, o.spcalc)
                            .A(" SPVALU= ").E(14, 6, g.spvalu).str());
  }
  return true;
}

void set_var(Outer& o) {
  if (o.kvar == 3) {
    o.dvmin = 1e-6;
    o.var = o.ifixlw == 1 ? o.fl() : o.fv();
    return;
  }
  o.var = o.g.itpfix == 2 ? o.p() : o.t();
  o.dvmin = std::max(kRelFloor * std::fabs(o.var), kRelFloor);
}

enum class Next { kPass, kDecide, kBracket, kInterp, kStep, kFlash, kSingle, kSolution, kEnd, kFail,
                  kLimitFail, kResult };

Next to_fraction(Outer& o);
Next fraction_flash(Outer& o);
void call_flashr(Outer& o);
Next switch_back(Outer& o);

// The bracketing walk's next pressure (as o.dvar from o.var, the last point
// on the walk's side) where it widens: after widen::kAfter failed steps
// whose residual shrank, the ordinary step in ln P times widen::kGrowth
// once more for each further one; once a widened step went past the spec, the middle in ln P
// of the walk's point and that pressure while they lie more than an
// ordinary step apart, else that pressure itself, so the interpolation
// starts beside it. Widened pressures stay inside the pressure limits.
void widen_step(Outer& o) {
  const REAL p = o.var;
  if (!(p > 0)) return;
  const REAL ordinary = std::log1p(o.dvar / p);
  o.walk_ln = std::fabs(ordinary);
  o.side_p = p;
  REAL target = 0;
  if (o.past_p > 0) {
    const REAL gap = std::log(o.past_p / p);
    target = std::fabs(gap) > o.walk_ln ? p * std::exp(gap / 2) : o.past_p;
  } else if (o.streak >= widen::kAfter) {
    const INTEGER times = std::min(o.streak - widen::kAfter + 1, widen::kMaxWidenings);
    target = p * std::exp(ordinary * std::pow(widen::kGrowth, static_cast<REAL>(times)));
    o.widened = true;
  } else {
    return;
  }
  // p + dvar must land inside the limits as the step adds it (CTPLIM would
  // put a pressure a rounding outside halfway back).
  o.dvar = std::clamp(target, tpl::kPMin, tpl::kPMax) - p;
  while (p + o.dvar < tpl::kPMin) o.dvar = std::nextafter(o.dvar, tpl::kPMax);
  while (p + o.dvar > tpl::kPMax) o.dvar = std::nextafter(o.dvar, -tpl::kPMax);
}

// Steps 33-34.
Next bracket(Outer& o) {
  if (o.iftril > 0 || (o.iopt == Iopt::kEnergy && o.ifixlw > 0)) return Next::kInterp;
  ++o.itrial;
  ++o.ittril;
  if (o.itrial <= fgl::kTrialMax) {
    if (o.itrial == 1 || (o.sperr < 0) == (o.save_sperr < 0)) {
      o.streak = o.itrial > 1 && std::fabs(o.sperr) < std::fabs(o.save_sperr) ? o.streak + 1 : 0;
      return Next::kStep;
    }
    // Past the spec after a widened step: the pressures between the last
    // point on the walk's side and this one are halved in ln P until they
    // lie within an ordinary step, so the interpolation starts from a
    // bracket the ordinary walk could have found.
    if (o.widened && std::fabs(std::log(o.p() / o.side_p)) > o.walk_ln) {
      o.past_p = o.p();
      o.p() = o.var_cell = std::sqrt(o.side_p * o.past_p);
      return Next::kFlash;
    }
    o.past_p = 0;
    o.iftril = 1;
    return Next::kInterp;
  }
  if (o.l2pass == 1) return Next::kFail;
  o.l2pass = 1;
  o.t() = o.t_first;
  o.p() = o.p_first;
  o.itrial = o.iftril = 0;
  o.var_cell = o.g.itpfix == 1 ? o.t() : o.p();
  o.idir = o.idir == 1 ? 2 : 1;
  return Next::kFlash;
}

// Steps 36-37 with the rules of the step control.
Next step(Outer& o) {
  if (++o.steps_taken > fgl::kStepMax) {
    o.g.iffail = 1;
    return Next::kResult;
  }
  const INTEGER itpfix = o.ifixlw > 0 ? 0 : o.g.itpfix;
  o.var = o.ifixlw == 0 ? (o.g.itpfix == 2 ? o.p() : o.t()) : (o.ifixlw == 1 ? o.fl() : o.fv());
  const REAL limit = step_limit_in_progress(o.g.itpfix, o.ifixlw, o.itrial, o.iftril, o.t(), o.limits);
  (void)itpfix;
  if (o.iftril <= 1) {
    if (o.itrial <= 1) {
      o.save_sperr = o.sperr;
      o.save_var = o.var;
      o.save_tp = o.g.itpfix == 1 ? o.t() : o.p();
    }
    REAL dummy = 0;
    XEXTRP(1, o.sperr, o.var, o.fh, o.xh, limit, dummy);
    const bool adia_first = o.g.ispec == fspec::kAdia && o.g.itpfix == 1 && o.ifixlw == 0 &&
                            o.itrial <= 1 && g_fls.status > 0 && g_fls.result_ptr != 0;
    const REAL last_dt = adia_first ? cm_getr(g_fls.result_ptr + fsr::kDeltaT) : 0.0;
    o.dvar = first_step(limit, adia_first, o.g.ftotlq, last_dt, o.sperr,
                        o.ifixlw == 0 && o.g.itpfix == 1, o.ifixlw,
                        o.g.ispec == fspec::kHcfr || o.g.ispec == fspec::kLfra, o.idir);
    if (o.itrial <= 1) {
      o.streak = 0;
      o.widened = false;
      o.past_p = 0;
    }
    if (o.ifixlw == 0 && o.g.itpfix == 2) widen_step(o);
    o.save_sperr = o.sperr;
    o.fvap_prev = o.fv();
    o.var_prev = o.var;
  } else {
    XEXTRP(o.iftril, o.sperr, o.var, o.fh, o.xh, limit, o.dvar);
    if (o.ifixlw == 0 && o.iftril >= 3) {
      // Switch to the fraction variable when the vapour fraction moved over
      // the last step far more than the variable itself did.
      const REAL rel = std::fabs((o.var - o.var_prev) / o.var);
      if (std::fabs(o.fv() - o.fvap_prev) > kSwitchRatio * rel && rel > 0) return to_fraction(o);
    }
    o.fvap_prev = o.fv();
    o.var_prev = o.var;
    if (o.ifixlw > 0) o.dvmin = kRelFloor;
    if (o.iftril > 10 && std::fabs(o.dvar) <= o.dvmin) {
      if (o.isoln == 1) return Next::kSolution;
      if (o.ifixlw == 0) return to_fraction(o);
      return Next::kFail;
    }
  }
  if (o.ifixlw == 0) {
    INTEGER hits = 0;
    const REAL v = CTPLIM(o.g.itpfix, o.var + o.dvar, o.var + o.dvar, o.var_cell, hits);
    (o.g.itpfix == 2 ? o.p() : o.t()) = v;
    o.var_cell = v;
    return Next::kFlash;
  }
  REAL v = 0;
  if (!fraction_step(o.iopt == Iopt::kSpec ? 4 : 0, o.var, o.dvar, v)) return switch_back(o);
  if (o.ifixlw == 2) {
    o.fv() = v;
    o.g.ftotlq = 1.0 - v;
  } else {
    o.g.ftotlq = v;
    o.fv() = 1.0 - v;
  }
  o.fl() = o.g.ftotlq;
  return fraction_flash(o);
}

// Step 46: the total liquid fraction becomes the variable.
Next to_fraction(Outer& o) {
  o.iftril = 0;
  o.ifixlw = 2;
  if (step_option() == 1) o.kvar = 3;
  if (!one_phase(o.g.ftotlq)) return Next::kInterp;
  return fraction_flash(o);
}

// Step 47: temperature or pressure at the present fraction.
Next fraction_flash(Outer& o) {
  if (++o.flashr_calls > fgl::kFlashrMax) {
    o.g.iffail = 1;
    return Next::kResult;
  }
  call_flashr(o);
  INTEGER& f = o.g.iffail;
  if (f >= 11 && f <= 13) {
    if (o.kvar != 3) {
      f = 0;
    } else {
      o.l2pure = f - 10;
      if (o.l2pure == 2) {
        o.fv() = 1.0;
        o.g.ftotlq = o.fl() = 0.0;
      }
      return switch_back(o);
    }
  }
  if (f == 0 || f == 3 || f == 4) return Next::kPass;
  return switch_back(o);
}

// Stream property codes that depend on the composition alone: a fraction
// variable cannot be traded for temperature or pressure.
bool composition_only(INTEGER code) { return code == 211 || code == 409 || (code >= 400 && code <= 405); }

// Step 48: back to temperature or pressure. From a fraction variable that
// solved in the reversed direction, or from a pure component beyond its
// critical point, a stream spec whose value depends on more than the
// composition goes on in temperature or pressure; otherwise the search
// turns round once.
Next switch_back(Outer& o) {
  const INTEGER f = o.g.iffail;
  if ((f == 0 && o.idir == 2) || (f >= 11 && f <= 13)) {
    if (o.g.specno < 1 || o.iopt != Iopt::kSpec || o.ifixlw == 0) return Next::kFail;
    VSSET(o.g.specno, 0);
    if (composition_only(cm_geti(g_curspec.intsec(spw::kPartOperand1) + spw::kCode))) return Next::kFail;
    o.g.iffail = 0;
    o.ifixlw = 0;
    o.itrial = 1;
    o.var = o.g.itpfix == 1 ? o.t() : o.p();
    o.var_cell = o.var;
    if (step_option() > 0) o.kvar = o.g.itpfix == 1 ? 1 : 2;
    if (o.l2pure == 3) o.idir = 1;
    return Next::kStep;
  }
  if (o.idir == 2 || o.iopt != Iopt::kEnergy) return Next::kFail;
  o.g.iffail = 0;
  o.idir = 2;
  (o.g.itpfix == 2 ? o.p() : o.t()) = o.save_tp;
  o.ifixlw = 0;
  o.itrial = 1;
  o.iftril = 0;
  o.var = o.save_var;
  o.sperr = o.save_sperr;
  o.var_cell = o.save_tp;
  return Next::kStep;
}

// Steps 39-43: the search without flashes while the stream stays single-phase.
Next single(Outer& o) {
  if (o.jerr == kSpecMet) return Next::kSolution;
  ++o.itrial;
  ++o.ittril;
  if (o.itrial > fgl::kTrialMax) return Next::kFail;
  o.limits[1] = single_phase_temperature_step(o.t());
  o.limits[2] = pressure_step_limit(o.p());
  const INTEGER itp = o.g.itpfix;
  o.var = itp == 1 ? o.t() : o.p();
  const REAL limit = o.limits[itp == 1 ? 1 : 2];
  if (o.itrial == 1) {
    REAL dummy = 0;
    XEXTRP(1, o.sperr, o.var, o.fh, o.xh, limit, dummy);
    o.first_resid = o.sperr;
    o.dvar = (2 * itp - 3) * o.sperr < 0 ? -limit : limit;
  } else {
    if (o.itrial == 2) {
      const REAL d = std::fabs(o.sperr - o.first_resid);
      if (o.first_resid == 0 ? d < kStall : d < kStall * std::fabs(o.first_resid)) return Next::kFail;
    }
    XEXTRP(o.itrial, o.sperr, o.var, o.fh, o.xh, limit, o.dvar);
    if (std::fabs(o.dvar) <= o.dvmin) {
      o.isoln = 1;
      return Next::kSolution;
    }
    if (o.itrial >= 6) {
      const REAL hi = std::max({o.xh[0], o.xh[1], o.xh[2]}), lo = std::min({o.xh[0], o.xh[1], o.xh[2]});
      if (0.4 * (hi - lo) <= o.dvmin) {
        o.isoln = 2;
        return Next::kSolution;
      }
    }
  }
  (itp == 1 ? o.t() : o.p()) = o.var + o.dvar;
  if (BTPLIM(itp, o.t(), o.p())) return Next::kLimitFail;
  if (o.g.ispec == fspec::kHotv) return Next::kFlash;
  return Next::kPass;
}

// Steps 22-32.
Next decide(Outer& o) {
  set_var(o);
  o.aerror = std::fabs(o.error);
  const REAL atol = std::fabs(o.g.tol);
  o.isoln = o.aerror < 5 * atol ? 1 : (o.aerror < 20 * atol ? 2 : 0);
  if (BTPLIM(0, o.t(), o.p())) return Next::kLimitFail;
  if (step_option() > 0 && o.first_eval) {
    o.first_eval = false;
    if (o.aerror <= (o.vlle ? atol : atol / 100)) {
      o.jerr = kSpecMet;
      o.aerrok = std::fabs(o.sperr);
      return Next::kSolution;
    }
  }
  o.first_eval = false;
  if (o.jerr == kSpecMet && !o.first_ok_seen) {
    o.first_ok_seen = true;
    o.aerrok = std::fabs(o.sperr);
  }
  if (o.nxpass == 1) return Next::kSingle;
  if (o.kvar > 0) {
    if (o.iftril == 0) {
      o.jerr = kSpecNotMet;
    } else {
      const REAL rel = std::fabs(o.dvar / o.var);
      if ((o.kvar == 1 && rel > o.dvart1) || (o.kvar == 2 && rel > o.dvarp1)) o.jerr = kSpecNotMet;
    }
    if (o.jerr == kSpecMet && std::fabs(o.sperr) > o.aerrok) o.jerr = kSpecNotMet;
  }
  if (gcl_option() != 2 && o.aerror < atol / 1000) o.jerr = kSpecMet;
  if (o.jerr == kSpecMet) return Next::kSolution;
  if (o.iopt == Iopt::kDewWater) return Next::kInterp;
  if (o.iopt == Iopt::kEnergy && one_phase(o.g.ftotlq) && o.nxpass != 2 &&
      (0.5 - o.g.ftotlq) * o.sperr <= 0) {
    if (!(o.g.ispec == fspec::kAdia && o.g.ktenth == 1 && o.g.ftotlq == 1.0)) {
      o.itrial = 0;
      o.nxpass = 1;
      o.single_ran = true;
      return Next::kSingle;
    }
  }
  return Next::kBracket;
}

// An enthalpy or entropy search whose answer the fixed-fraction steps
// reached (FLASHR at the total liquid fraction) answers the split of an
// isothermal flash at its temperature or pressure, the split a flash at
// given T and P answers there. FLASHR ends when its variable's step falls
// below 1e-3 K with its phases' K-values still lagging: on a cold split of
// methane and nitrogen (100.8 K, 0.235 MPa) its enthalpy lay 440 J/kmol
// (2.3e-3 K's worth) from the isothermal flash's at the same temperature,
// and a search that met the spec on it answered a temperature off by as
// much. The isothermal flash's residual is checked again; where it misses,
// the variable is solved on isothermal flashes alone.
namespace settle {
// The probe step that gives the secant its first slope, relative to the
// variable: 0.01 K at 100 K, far above the flashes' noise in the residual
// (their K-values converge to 1e-10 there) and small beside the distance
// to a phase boundary of a split the fraction steps reached.
inline constexpr REAL kProbe = 1e-4;
// Flashes of the secant after the one at the answer: a smooth residual
// meets its tolerance on the first secant step; the rest are for a
// residual bent by a nearby phase boundary.
inline constexpr INTEGER kFlashMax = 8;
}  // namespace settle

// One isothermal flash of a search with the variable `var` (the stream's
// temperature or pressure) at v, and its residual; false where the flash
// fails or the residual cannot be evaluated. itpfix is the isothermal
// flash's own.
bool residual_flash(Outer& o, REAL& var, REAL v, INTEGER itpfix) {
  var = o.var_cell = v;
  o.kxopt = 1;
  isothermal(o, itpfix, 0);
  o.fresh = false;
  if (o.iffail_iso != kIsoSolved) return false;
  pass(o);
  o.g.tol = o.tol_entry;
  return residual(o);
}

// One isothermal flash of the settling at the variable v with its residual.
bool settle_flash(Outer& o, REAL v) {
  return residual_flash(o, o.g.itpfix == 2 ? o.p() : o.t(), v, 0);
}

// The settling of a fixed-fraction answer (above). Where the flash at the
// answer fails, or the secant does not meet the spec (a residual that
// jumps across a phase boundary), the fixed-fraction answer is solved
// again from where it stood and stands.
void settle_on_isothermal(Outer& o) {
  const REAL t0 = o.t(), p0 = o.p(), fl0 = o.fl(), fw0 = o.fw(), fv0 = o.fv(),
             tl0 = o.g.ftotlq;
  const INTEGER ifixlw0 = o.ifixlw;
  auto fixed_fraction_stands = [&] {
    o.t() = t0;
    o.p() = p0;
    o.fl() = fl0;
    o.fw() = fw0;
    o.fv() = fv0;
    o.g.ftotlq = tl0;
    o.ifixlw = ifixlw0;
    call_flashr(o);
    pass(o);
    o.g.tol = o.tol_entry;
    residual(o);
  };
  const bool pressure = o.g.itpfix == 2;
  const REAL v0 = pressure ? p0 : t0;
  if (!settle_flash(o, v0)) {
    fixed_fraction_stands();
    return;
  }
  o.ifixlw = 0;
  if (o.jerr == kSpecMet) return;
  // The secant from the answer and a probe step toward the spec (enthalpy
  // and entropy rise with temperature at fixed pressure).
  REAL va = v0, ea = o.sperr;
  REAL vb = v0 * (1.0 + (ea < 0 ? settle::kProbe : -settle::kProbe));
  for (INTEGER i = 0; i < settle::kFlashMax; ++i) {
    if (!settle_flash(o, vb)) break;
    const REAL eb = o.sperr;
    if (o.jerr == kSpecMet) return;
    if (eb == ea) break;
    const REAL next = vb - eb * (vb - va) / (eb - ea);
    if (!std::isfinite(next)) break;
    va = vb;
    ea = eb;
    vb = pressure ? std::clamp(next, tpl::kPMin, tpl::kPMax)
                  : std::clamp(next, tpl::kTMin, tpl::kTMax);
  }
  fixed_fraction_stands();
}

// Step 44-45.
Next solution(Outer& o) {
  if (o.nxpass == 2) {
    if (o.iopt == Iopt::kEnergy && o.fraction_last && o.ifixlw > 0) settle_on_isothermal(o);
    return Next::kEnd;
  }
  o.aerrok = kBigError;
  o.nxpass = 2;
  bool final_flash = false, decided = false;
  for (INTEGER i = 1; i <= o.g.nvl; ++i) {
    if (o.g.z[i - 1] > kMajorFeed) {
      if (o.g.z[i - 1] > kNearPure) return Next::kEnd;
      final_flash = decided = true;
      break;
    }
  }
  if (!decided && step_option() > 0 && o.kvar != 3 && !o.single_ran) return Next::kEnd;
  (void)final_flash;
  o.kxopt = 1;
  const bool fixed = o.iopt == Iopt::kEnergy || o.iopt == Iopt::kSpec;
  const INTEGER itp = fixed ? 0 : o.g.itpfix;
  const INTEGER ifx = fixed ? 0 : o.ifixlw;
  isothermal(o, itp, ifx);
  o.iftril = o.itrial = 0;
  o.first_eval = true;
  o.first_ok_seen = false;
  if (o.iopt == Iopt::kSpec) g_gdp.w(fdbg::kPass) = 1;
  return Next::kPass;
}

// The search over answered flashes of an enthalpy or entropy spec at given
// pressure (temperature the variable), run where the iteration above ends
// without a solution: a flash that fails (a feed of two liquids, which the
// route does not hand out) has no residual, and the iteration takes what
// such a flash left as one, or cannot bracket from a failed start. This
// search brackets the spec between two temperatures whose flashes answered
// and solves inside, so every residual it judges comes from an answered
// flash. The enthalpy and entropy of a stable equilibrium rise with the
// temperature at fixed pressure, which gives the side to search.
namespace guard {
// Flashes of the search: the iteration's own trial limit (the searches of
// the cold-box scan that answer take at most 21).
inline constexpr INTEGER kFlashMax = fgl::kTrialMax;
// First step from an answered or failed temperature, doubled each step: the
// regions of two liquids where the iteration's starts fail span a few
// kelvin (the N2/CO2 feed 0.709/0.291 at 7.77 MPa fails from 120.4 to
// 128.4 K), and the doubled steps pass the iteration's 30 K step limit in
// five.
inline constexpr REAL kFirstStep = 1.0;  // K
// A gap between a failed flash and a bracket end below this fraction of the
// temperature is not split further: the iteration's own smallest step.
inline constexpr REAL kGapFloor = kRelFloor;
}  // namespace guard

bool eligible_for_guard(const Outer& o) {
  const OuterFlash& g = o.g;
  return o.iopt == Iopt::kEnergy && (g.ispec == fspec::kAdia || g.ispec == fspec::kIsen) &&
         g.itpfix == 1 && g.refcopy == 0 && !o.polymer && !o.vlle && !o.guarded;
}

// After the residual of an isothermal flash: an answered flash at a
// temperature is kept where it is the nearest to the spec on its side.
void note_answered(Outer& o) {
  if (!o.fresh) return;
  o.fresh = false;
  if (o.iffail_iso != kIsoSolved || o.ifixlw != 0) return;
  const REAL t = o.t(), e = o.sperr;
  if (e < 0 && (!o.below_seen || t > o.below_t)) {
    o.below_t = t;
    o.below_e = e;
    o.below_seen = true;
  } else if (e > 0 && (!o.above_seen || t < o.above_t)) {
    o.above_t = t;
    o.above_e = e;
    o.above_seen = true;
  }
}

// One flash of the search at temperature t: false where it fails or its
// residual cannot be evaluated.
bool guard_flash(Outer& o, REAL t, INTEGER& flashes) {
  ++flashes;
  return residual_flash(o, o.t(), t, 1);
}

// The answered-point search; true with the stream at the solution.
bool guarded_search(Outer& o, REAL t0) {
  o.guarded = true;
  o.ifixlw = 0;
  o.g.iffail = 0;
  INTEGER flashes = 0;
  auto in_range = [](REAL t) { return t >= tpl::kTMin && t <= tpl::kTMax; };
  // An answered point: the iteration's nearest, else the start and ever
  // farther on both sides of it.
  bool have = o.below_seen || o.above_seen;
  REAL ta = o.below_seen ? o.below_t : o.above_t, ea = o.below_seen ? o.below_e : o.above_e;
  for (REAL d = 0; !have; d = d == 0 ? guard::kFirstStep : 2 * d) {
    bool inside = false;
    for (REAL side : {1.0, -1.0}) {
      const REAL t = t0 + side * d;
      if (!in_range(t) || have || flashes >= guard::kFlashMax) continue;
      inside = true;
      if (guard_flash(o, t, flashes)) {
        if (o.jerr == kSpecMet) return true;
        have = true;
        ta = t;
        ea = o.sperr;
      }
      if (d == 0) break;
    }
    if (!inside) return false;
  }
  // The bracket [lo, hi], its residuals of opposite signs from answered
  // flashes, and the failed flashes inside it, which lie from f_lo to f_hi
  // (none where f_lo > f_hi).
  REAL lo = 0, flo = 0, hi = 0, fhi = 0, f_lo = 1, f_hi = 0;
  if (o.below_seen && o.above_seen && o.below_t < o.above_t) {
    lo = o.below_t, flo = o.below_e, hi = o.above_t, fhi = o.above_e;
  } else {
    // Steps from the answered point toward the spec, doubled while the
    // flashes answer. A failed flash is first closed in on from the
    // answered side (the spec may lie before it); within a first step of
    // it, the steps go on past it, doubled, to the first flash beyond that
    // answers.
    const REAL dir = ea < 0 ? 1.0 : -1.0;
    REAL d = guard::kFirstStep, near = 0, far = 0;
    bool failed = false, past = false;
    for (;;) {
      if (flashes >= guard::kFlashMax) return false;
      const REAL t = !failed ? ta + dir * d : past ? far + dir * d : (ta + near) / 2;
      if (!in_range(t)) return false;
      if (!guard_flash(o, t, flashes)) {
        failed = true;
        if (past) {
          far = t;
          d *= 2;
        } else {
          near = far = t;
          if (std::fabs(near - ta) <= guard::kFirstStep) {
            past = true;
            d = guard::kFirstStep;
          }
        }
        continue;
      }
      if (o.jerr == kSpecMet) return true;
      if ((o.sperr < 0) == (ea < 0)) {
        ta = t;
        ea = o.sperr;
        if (!failed) {
          d *= 2;
        } else if (past) {
          failed = past = false;
          d = guard::kFirstStep;
        } else if (std::fabs(near - ta) <= guard::kFirstStep) {
          past = true;
          d = guard::kFirstStep;
        }
        continue;
      }
      lo = std::min(ta, t);
      hi = std::max(ta, t);
      flo = ta < t ? ea : o.sperr;
      fhi = ta < t ? o.sperr : ea;
      if (failed && past) {
        f_lo = std::min(near, far);
        f_hi = std::max(near, far);
      }
      break;
    }
    if (!(flo < 0 && fhi > 0)) return false;
  }
  // Inside the bracket: regula falsi with the Illinois halving while no
  // failed flash lies inside; else the middle of the wider gap between an
  // end and the failed flashes, closing in on them from the answered sides.
  int side = 0;
  while (flashes < guard::kFlashMax) {
    const bool gaps = f_lo <= f_hi && f_hi > lo && f_lo < hi;
    REAL t = 0;
    if (gaps) {
      f_lo = std::max(f_lo, lo);
      f_hi = std::min(f_hi, hi);
      const REAL below = f_lo - lo, above = hi - f_hi;
      if (std::max(below, above) <= guard::kGapFloor * hi) return false;
      t = below >= above ? lo + below / 2 : hi - above / 2;
    } else {
      t = (lo * fhi - hi * flo) / (fhi - flo);
      if (!(t > lo && t < hi)) t = (lo + hi) / 2;
      if (hi - lo <= guard::kGapFloor * hi) return false;
    }
    if (!guard_flash(o, t, flashes)) {
      if (gaps) {
        f_lo = std::min(f_lo, t);
        f_hi = std::max(f_hi, t);
      } else {
        f_lo = f_hi = t;
      }
      continue;
    }
    if (o.jerr == kSpecMet) return true;
    if (o.sperr < 0) {
      lo = t;
      flo = o.sperr;
      if (side < 0) fhi /= 2;
      side = -1;
    } else {
      hi = t;
      fhi = o.sperr;
      if (side > 0) flo /= 2;
      side = 1;
    }
  }
  return false;
}

// Step 15: one FLASHR call from the flash status word of the entry; a
// pure-component limit (11-13) is noted in L2PURE. True when the company
// flash option ends the iteration there.
bool flashr_stage(Outer& o, INTEGER status0) {
  OuterFlash& g = o.g;
  g_fls.status = status0;
  call_flashr(o);
  if (g.iffail >= 11 && g.iffail <= 13) {
    o.l2pure = g.iffail - 10;
    g.iffail = 0;
  }
  return gcl_option() == 1;
}

// Steps 11, 13 and 15: the fixed fraction of a dew, bubble or fraction
// spec, solved whole by FLASHR.
Next fixed_fraction(Outer& o, INTEGER status0) {
  OuterFlash& g = o.g;
  o.ifixlw = 2;
  switch (g.ispec) {
    case fspec::kBubb: g.ftotlq = o.fl() = 1.0; o.fv() = 0.0; break;
    case fspec::kDew: g.ftotlq = o.fl() = 0.0; o.fv() = 1.0; break;
    case fspec::kDewh: o.ifixlw = 1; g.ftotlq = o.fl() = 0.0; o.fv() = 1.0; break;
    case fspec::kVfra: o.fv() = g.spvalu; g.ftotlq = o.fl() = 1.0 - g.spvalu; break;
    default: o.fl() = g.ftotlq = g.spvalu; o.fv() = 1.0 - g.spvalu; break;  // LFRA
  }
  if (g.tol > 0) g.gtol = g.tol;
  else if (g.tol < 0) g.gtol = g.spvalu == 0 ? -g.tol : std::fabs(g.tol / g.spvalu);
  else g.tol = g.gtol;
  return flashr_stage(o, status0) ? Next::kEnd : Next::kPass;
}

// Steps 13 to 15 of a stream spec or a hydrocarbon-liquid fraction spec:
// the hydrocarbon-liquid fraction (HCFR, code 13) or the total liquid
// fraction becomes the variable, solved first by FLASHR. HCFR starts at its
// target; a stream spec at the first flash's fraction kept off 0 and 1.
Next spec_fraction(Outer& o, INTEGER status0) {
  OuterFlash& g = o.g;
  o.iopt = Iopt::kSpec;
  const bool hcfr = g.ispec == fspec::kHcfr;
  o.ifixlw = hcfr || g.code == fspec::kCodeSpecHc ? 1 : 2;
  REAL start = hcfr ? g.spvalu : (o.ifixlw == 1 ? o.fl() : g.ftotlq);
  if (!hcfr) {
    if (start <= 0.0) start = 0.05;
    else if (start >= 1.0) start = 0.95;
  }
  o.fl() = g.ftotlq = start;
  o.fv() = 1.0 - start;
  if (step_option() > 0) {
    o.kvar = 3;
    o.dvart1 = std::max(1e-5, kRelFloor);
    o.dvarp1 = std::max(1e-4, kRelFloor);
    o.dvarlf = std::max(g.itpfix == 1 ? 5e-6 : 5e-5, 1e-6);
  }
  if (flashr_stage(o, status0)) return Next::kEnd;
  // A pure component beyond its critical point: once more from all vapour.
  if (o.l2pure == 2 || o.l2pure == 3) {
    o.fv() = 1.0;
    g.ftotlq = o.fl() = 0.0;
    if (flashr_stage(o, status0)) return Next::kEnd;
  }
  return Next::kPass;
}

// FLASHR at the present fixed fractions; its code in IFFAIL.
void call_flashr(Outer& o) {
  OuterFlash& g = o.g;
  // Two work arrays and the critical pressures and acentric factors, n each.
  const INTEGER nw = std::max<INTEGER>(g.n, 1);
  INTEGER aux = ICMGTD(4 * nw, 1);
  for (INTEGER i = 1; i <= g.n; ++i) {
    cm_setr(aux + 2 * nw + i, comp_const(xpc::kPc, i));
    cm_setr(aux + 3 * nw + i, comp_const(xpc::kOmega, i));
  }
  FixedFraction r;
  r.g = &g;
  r.ifixlw = o.ifixlw;
  r.kxopt = o.kxopt;
  r.limits = o.limits;
  r.tc = g.tc;
  r.pc = cm_rptr(aux + 2 * nw + 1);
  r.omega = cm_rptr(aux + 3 * nw + 1);
  r.aux1 = cm_rptr(aux + 1);
  r.aux2 = cm_rptr(aux + nw + 1);
  FLASHR(r);
  o.fraction_last = true;
  CMFRED(aux);
  o.kxopt = r.kxopt;
  o.zv = r.zv;
  o.zl = r.zl;
  g.iffail = r.iffail;
}

void message(Outer& o, INTEGER key) {
  if (o.g.msgctl != 0) return;
  g_msgbuf.ival[0] = o.g.ispec;
  g_msgbuf.rval[2] = static_cast<SINGLE>(o.t());
  g_msgbuf.rval[3] = static_cast<SINGLE>(o.p());
  if (key != kMsgFlashLimit) {
    g_msgbuf.ival[1] = o.ittril;
    g_msgbuf.rval[4] = static_cast<SINGLE>(o.g.ftotlq);
    if (key == kMsgFlashFailed) {
      g_msgbuf.rval[8] = static_cast<SINGLE>(o.g.gflsh);
      g_msgbuf.rval[9] = static_cast<SINGLE>(o.g.gtol);
    } else {
      g_msgbuf.rval[5] = static_cast<SINGLE>(o.g.spvalu);
      g_msgbuf.rval[6] = static_cast<SINGLE>(std::clamp(o.spcalc, -1.5e30, 1.5e30));
      g_msgbuf.rval[7] = static_cast<SINGLE>(o.g.tol);
    }
  }
  ERRREG(key);
}

}  // namespace

void FLSTOP(INTEGER& n) { n = g_calls.calls(fslot::kFlashg); }

void FLASHG(OuterFlash& g) {
  INTEGER& count = g_calls.calls(fslot::kFlashg);
  if (++count >= fslot::kRollOver) {
    ++g_flw.ctr(flw::kCtrOverFlashg);
    count = 0;
  }
  const INTEGER nnflsg = count;
  if (g_gdp.w(fdbg::kHookCall) == nnflsg && nnflsg != 0) {
    INTEGER n = 0;
    FLSTOP(n);
  }
  Outer o(g);
  const REAL t0 = o.t(), p0 = o.p(), tol0 = g.tol, gtol0 = g.gtol;
  const INTEGER status0 = g_fls.status, pass0 = g_gdp.w(fdbg::kPass);
  o.tol_entry = tol0;
  g.gflsh = 0;
  auto exit = [&]() {
    g_gdp.w(fdbg::kPass) = pass0;
    if (g_fls.status > 0) {
      g_fls.status = 1;
      if (g_fls.result_ptr != 0) {
        cm_setr(g_fls.result_ptr + fsr::kDeltaT, std::fabs(o.t() - t0));
        cm_setr(g_fls.result_ptr + fsr::kDeltaP, std::fabs(o.p() - p0));
      }
    }
  };
  if (!(o.rh(sr::kRhRate) > 0)) {
    g.iffail = 1;
    exit();
    return;
  }
  // Polymer systems keep the compositions of the isothermal flash.
  if (g_ths.loaded()) {
    FChar<th::kNameLen> name;
    THSNAM(name.txt(), g_ths.current_set);
    const INTEGER c1 = cm_geti(th_iword(th::kSecCode, th::kSlotK));
    const INTEGER c2 = cm_geti(th_iword(th::kSecCode, th::kSlotK2));
    o.polymer = name.view() != "NOPOLYSYH   " &&
                (ISPOLY(c1) || ISPOLY(c2) || name.view() == "POLYSYH     ");
    o.vlle = c2 != kUndefInt && c2 >= 1;
  }
  Next next = Next::kPass;
  if (BTPLIM(0, o.t(), o.p())) {
    next = Next::kLimitFail;
  } else {
    if (g.warm > 0) {
      bool cancel = (g.nvl == 1 && g.n == 1) || o.fl() < kWarmLow || o.fl() > kWarmHigh;
      for (INTEGER i = 1; i <= g.nvl && !cancel; ++i) cancel = g.z[i - 1] > kWarmPure;
      if (cancel) g.warm = 0;
    }
    o.kxopt = g.warm > 0 ? 2 : 1;
    o.limits[1] = tpl::kTStep;
    o.limits[2] = pressure_step_limit(o.p());
    o.fw() = 0.0;
    g_ths.xwd = 0.0;
    const INTEGER w = g_head.water;
    o.zwater = w >= 1 && w <= g.n ? g.z[w - 1] : 0.0;
    switch (g.ispec) {
      case fspec::kIsot: o.iopt = Iopt::kOne; break;
      case fspec::kDeww: o.iopt = Iopt::kDewWater; g.spvalu = 0.0; break;
      case fspec::kAdia: case fspec::kIsen: case fspec::kHotv: o.iopt = Iopt::kEnergy; break;
      default: o.iopt = Iopt::kFlashr; break;
    }
    if (g.code == fspec::kCodeSpec || g.code == fspec::kCodeSpecHc || g.ispec == fspec::kHcfr) {
      o.var_cell = g.itpfix == 1 ? o.t() : o.p();
      isothermal(o, g.itpfix, 0);
      o.t_first = o.t();
      o.p_first = o.p();
      next = spec_fraction(o, status0);
    } else if (o.iopt == Iopt::kFlashr) {
      next = fixed_fraction(o, status0);
    } else {
      o.var_cell = g.itpfix == 1 ? o.t() : o.p();
      isothermal(o, g.itpfix, 0);
      o.t_first = o.t();
      o.p_first = o.p();
      if (g.ispec == fspec::kIsot && g.iffail == kIsoOuterLimit) g.iffail = 1;
      if (step_option() > 0) {
        o.kvar = o.iopt == Iopt::kEnergy || g.ispec == fspec::kDeww ? (g.itpfix == 1 ? 1 : 2) : 0;
        const bool deww = g.ispec == fspec::kDeww;
        o.dvart1 = std::max(deww ? 5e-5 : 1e-5, kRelFloor);
        o.dvarp1 = std::max(deww ? 5e-4 : 1e-4, kRelFloor);
        o.dvarlf = std::max(g.itpfix == 1 ? 5e-6 : 5e-5, 1e-6);
      }
      if (g.ispec == fspec::kIsot) next = Next::kPass;
    }
  }

  for (int guard = 0; guard < 100000; ++guard) {
    switch (next) {
      case Next::kPass:
        pass(o);
        if (o.iopt == Iopt::kOne || o.iopt == Iopt::kFlashr) {
          next = Next::kEnd;
          break;
        }
        if (o.iopt == Iopt::kEnergy) g.tol = tol0;
        if (!residual(o)) {
          message(o, kMsgSpecNotEvaluated);
          next = Next::kFail;
          break;
        }
        note_answered(o);
        next = Next::kDecide;
        break;
      case Next::kDecide: next = decide(o); break;
      case Next::kBracket: next = bracket(o); break;
      case Next::kInterp:
        ++o.iftril;
        ++o.ittril;
        if (o.iftril <= fgl::kInterpMax) next = Next::kStep;
        else next = o.ifixlw > 0 ? Next::kFail : to_fraction(o);
        break;
      case Next::kStep: next = step(o); break;
      case Next::kFlash:
        o.kxopt = o.iftril <= 0 || o.nxpass == 2 ? 1 : 2;
        if (o.kxopt == 2 && g.kthou > 0 && o.rh(3) - o.rh(4) < 0.2) {
          o.kxopt = 1;
          if (g.ispec == fspec::kAdia && g_fls.status == 1) g_fls.status = 2;
        }
        if (o.l2pure > 0) o.kxopt = 1;
        isothermal(o, g.itpfix, o.ifixlw);
        next = o.steps_taken > fgl::kStepMax ? Next::kResult : Next::kPass;
        if (o.steps_taken > fgl::kStepMax) g.iffail = 1;
        break;
      case Next::kSingle: next = single(o); break;
      case Next::kSolution: next = solution(o); break;
      case Next::kEnd:
        if (g.ispec == fspec::kHcfr && o.fraction_last && g.iffail == 0) {
          // A hydrocarbon-liquid fraction solved at a fixed fraction is
          // confirmed by an isothermal flash at its temperature and
          // pressure: a fraction out of reach (more hydrocarbon liquid than
          // the feed less its free water holds) leaves FLASHR a state whose
          // free water does not balance, and fails here.
          isothermal(o, 0, 0);
          pass(o);
          if (g.iffail != kIsoSolved) {
            next = Next::kFail;
            break;
          }
          if (!residual(o) || o.jerr != kSpecMet) {
            next = Next::kFail;
            break;
          }
        }
        if (o.ifixlw != 2) {
          g.ftotlq = o.fl() + o.fw();
          if (g.ftotlq > kFull) g.ftotlq = 1.0;
        }
        next = BTPLIM(0, o.t(), o.p()) ? Next::kLimitFail : Next::kResult;
        break;
      case Next::kFail:
        g.iffail = 1;
        next = Next::kResult;
        break;
      case Next::kLimitFail:
        if (eligible_for_guard(o)) {
          next = guarded_search(o, t0) ? Next::kEnd : Next::kLimitFail;
          break;
        }
        message(o, kMsgFlashLimit);
        g.iffail = 1;
        exit();
        return;
      case Next::kResult:
        if (g.iffail == frr::kBracketed) g.iffail = 0;  // FLASHR's narrowest bracket stands
        if (g.iffail != 0 && eligible_for_guard(o)) {
          if (guarded_search(o, t0)) {
            next = Next::kEnd;
            break;
          }
          g.iffail = 1;
        }
        if (g.iffail == 1) {
          message(o, o.iopt == Iopt::kOne || o.iopt == Iopt::kFlashr ? kMsgFlashFailed
                                                                     : kMsgFlashFailedSpec);
        } else if (g.ispec != fspec::kAdia && !g.no_enthalpy) {
          // The phase enthalpies of a result whose spec did not need them.
          INTEGER ierr = 0;
          if (g.refcopy > 0) FLASMS(g.isno, g.rescopy, g.refcopy);
          ENTHAL(ierr);
          if (g.refcopy > 0) solids_back(g.isno, g.rescopy, g.rh, true);
        }
        g.gtol = gtol0;
        g.tol = tol0;
        if (g.iffail == 0 && o.fv() == 0.0) g.ftotlq = 1.0;
        exit();
        return;
    }
  }
  g.iffail = 1;
  exit();
}

}  // namespace tvx
