#include "thermo/xpslib.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/syinit.hpp"
#include "platform/fformat.hpp"
#include "platform/fview.hpp"
#include "platform/funit.hpp"
#include "platform/stop.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr int kMaxCoef = 20;
constexpr REAL kLn2 = 0.6931471805599453;

// ln|sinh u| and ln cosh v without overflow for large arguments.
REAL ln_sinh(REAL u) {
  const REAL a = std::fabs(u);
  if (a < 20.0) return std::log(std::sinh(a));
  return a + std::log1p(-std::exp(-2.0 * a)) - kLn2;
}
REAL ln_cosh(REAL v) {
  const REAL a = std::fabs(v);
  return a + std::log1p(std::exp(-2.0 * a)) - kLn2;
}

// Coefficients C1..C20 of an entry, 0 beyond n.
struct Coef {
  REAL c[kMaxCoef + 1] = {};
  int n = 0;
  Coef() = default;
  Coef(const REAL* v, int count) : n(std::clamp(count, 0, kMaxCoef)) {
    const Vec<const REAL> given(v, n);
    c[0] = 0.0;
    for (int k = 1; k <= kMaxCoef; ++k) c[k] = k <= n ? given(k) : 0.0;
  }
};

// Antiderivative of H'(t)/t for forms 17 and 25.
REAL f17(const Coef& q, REAL t) {
  const REAL* c = q.c;
  const REAL v = c[6] / t;
  REAL f = -c[5] * (v * std::tanh(v) - ln_cosh(v));
  if (IRDIFF(c[4], 0.0) == 0) return f + (c[2] + c[3]) * std::log(t);
  const REAL u = c[4] / t;
  return f + c[2] * std::log(t) + c[3] * (u / std::tanh(u) - ln_sinh(u));
}
REAL f25(const Coef& q, REAL t) {
  const REAL* c = q.c;
  return c[2] * std::log(t) + 2.0 * c[3] * t + 1.5 * c[4] * t * t + (4.0 * c[5] / 3.0) * t * t * t +
         (0.5 * c[6]) / (t * t) + (2.0 * c[7]) / (3.0 * t * t * t);
}

// Integral from tl to tu of H'(t) / (t - e), form 1 (e the unit's offset).
REAL int_form1(const Coef& q, REAL tl, REAL tu, REAL e) {
  const REAL* c = q.c;
  const int n = q.n;
  // dp[p] = (tu^p - tl^p) / p
  REAL dp[kMaxCoef + 1];
  REAL pu = 1.0, pl = 1.0;
  for (int p = 1; p <= n; ++p) {
    pu *= tu;
    pl *= tl;
    dp[p] = (pu - pl) / p;
  }
  const REAL lnr = std::log((tu - e) / (tl - e));
  REAL sum = 0.0;
  REAL ek = 1.0;  // e^(k-2)
  for (int k = 2; k <= n; ++k) {
    REAL term = ek * lnr;
    REAL ei = 1.0;  // e^(k-3-i), i running down from k-3
    for (int i = k - 3; i >= 0; --i) {
      term += ei * dp[i + 1];
      ei *= e;
    }
    sum += (k - 1) * c[k] * term;
    ek *= e;
  }
  return sum;
}

// Integral of the form-35 heat capacity over t, tau = 1 - t/Tc.
REAL f35(const Coef& q, REAL t, REAL tc) {
  const REAL* c = q.c;
  const REAL tau = 1.0 - t / tc;
  const REAL lt = std::log(t);
  REAL f = 0.0;
  if (q.n >= 2) f += c[2] * (lt - std::log(tc - t));
  if (q.n >= 3) f += c[3] * lt;
  REAL tp = 1.0, part = 0.0;  // part = sum tau^i / i, i = 1..k-3
  for (int k = 4; k <= q.n; ++k) {
    const int i = k - 3;
    tp *= tau;
    part += tp / i;
    f += (k - 2) * c[k] * (lt + part);
  }
  return f;
}

// Integral of the form-46 heat capacity over T / T, in reduced temperature.
REAL f46(const Coef& q, REAL tr) {
  const REAL* c = q.c;
  const REAL A = c[2], B = c[3], C = c[4], D = c[5];
  const REAL l = std::log(tr);
  const REAL t2 = tr * tr, t3 = t2 * tr, t4 = t3 * tr, t5 = t4 * tr;
  REAL f = 0.0;
  if (q.n >= 2) f += A * A * (l - std::log(1.0 - tr));
  if (q.n >= 3) f += B * l;
  if (q.n >= 4) {
    f -= 2.0 * A * C * (l - tr);
    f -= (C * C / 3.0) * (l - 3.0 * tr + 1.5 * t2 - t3 / 3.0);
  }
  if (q.n >= 5) {
    f -= A * D * (l - 2.0 * tr + 0.5 * t2);
    f -= (C * D / 2.0) * (l - 4.0 * tr + 3.0 * t2 - (4.0 / 3.0) * t3 + 0.25 * t4);
    f -= (D * D / 5.0) * (l - 5.0 * tr + 5.0 * t2 - (10.0 / 3.0) * t3 + 1.25 * t4 - t5 / 5.0);
  }
  return f;
}

// Form 41: x = K / (K + t), K = Cn.
REAL int_form41(const Coef& q, REAL tl, REAL tu) {
  const REAL* c = q.c;
  const int n = q.n;
  const REAL K = c[n];
  const REAL xl = K / (K + tl), xu = K / (K + tu);
  const int m = n - 4;
  REAL A = c[3], sum = 0.0;
  if (m >= 1) {
    // A_j = sum over i = j..m of i C(i+3), built from j = m down to 1.
    REAL aj = 0.0;
    for (int j = m; j >= 1; --j) {
      aj += j * c[j + 3];
      sum += aj * (std::pow(xu, j) - std::pow(xl, j)) / j;
    }
    A += aj;
  }
  const REAL lnr = std::log((tu / tl) * (xu / xl));
  return (-sum - A * lnr + c[2] * std::log(tu / tl)) / K;
}

// Forms whose integral is G(tu) - G(tl) with an antiderivative G.
bool split_form(int form) { return form == 17 || form == 25 || form == 35 || form == 46; }

REAL antiderivative(int form, const Coef& q, REAL t, const XpsUnit& u, REAL tc) {
  switch (form) {
    case 17:
      return f17(q, t);
    case 25:
      return f25(q, t);
    case 35:
      return f35(q, t, tc);
    default:
      return f46(q, (u.a * t + u.b) / tc);
  }
}

// G(tl) of a split form, kept with an exact copy of everything it was formed
// from. The lower limit is the entry's reference temperature or its lower
// bound, the same on every call, so each entry's term is formed once while
// the data stay the same (another database at the same address differs in
// its copy and is formed afresh).
struct LowerTerm {
  const REAL* vals = nullptr;
  int form = 0;
  REAL tl = 0.0, tc = 0.0, ua = 0.0, ub = 0.0, g = 0.0;
  Coef q;
};
constexpr std::size_t kLowerSlots = 64;
LowerTerm g_lower[kLowerSlots];

REAL lower_term(const REAL* vals, int form, const Coef& q, REAL tl, const XpsUnit& u, REAL tc) {
  LowerTerm& e = g_lower[(reinterpret_cast<std::uintptr_t>(vals) / sizeof(REAL)) % kLowerSlots];
  if (e.vals != vals || e.form != form || e.tl != tl || e.tc != tc || e.ua != u.a ||
      e.ub != u.b || e.q.n != q.n || !std::equal(q.c, q.c + q.n + 1, e.q.c)) {
    e.vals = vals;
    e.form = form;
    e.tl = tl;
    e.tc = tc;
    e.ua = u.a;
    e.ub = u.b;
    e.q = q;
    e.g = antiderivative(form, q, tl, u, tc);
  }
  return e.g;
}

// The integral of H'(t)/t (form 1: H'(t)/(t - e)) from tl to tu of the
// forms without an antiderivative kept apart.
REAL integral(int form, const Coef& q, REAL tl, REAL tu, const XpsUnit& u) {
  const REAL* c = q.c;
  switch (form) {
    case 1:
      return int_form1(q, tl, tu, u.e);
    case 41:
      return q.n < 3 ? 0.0 : int_form41(q, tl, tu);
    case 42: {
      REAL sum = c[2] * std::log(tu / tl);
      REAL pu = 1.0, pl = 1.0;
      for (int j = 1; j <= 4; ++j) {
        pu *= tu;
        pl *= tl;
        sum += ((j + 1.0) / j) * c[j + 2] * (pu - pl);
      }
      return sum + (c[7] / c[8]) * (std::log(std::fabs((c[8] - tu) / tu)) -
                                    std::log(std::fabs((c[8] - tl) / tl)));
    }
    default:
      return 0.0;
  }
}

// H'(t) of the integrated form at t (the heat capacity in the entry's units).
REAL heat_capacity(int form, const Coef& q, REAL t, const XpsUnit& u, REAL tc) {
  const REAL* c = q.c;
  const int n = q.n;
  switch (form) {
    case 1: {
      REAL d = 0.0;
      for (int k = n; k >= 2; --k) d = d * t + (k - 1) * c[k];
      return d;
    }
    case 17: {
      const REAL v = c[6] / t;
      const REAL cv = v / std::cosh(v);
      if (IRDIFF(c[4], 0.0) == 0) return c[2] + c[3] + c[5] * cv * cv;
      const REAL w = c[4] / t;
      const REAL sw = w / std::sinh(w);
      return c[2] + c[3] * sw * sw + c[5] * cv * cv;
    }
    case 25:
      return c[2] + t * (2.0 * c[3] + t * (3.0 * c[4] + t * 4.0 * c[5])) - c[6] / (t * t) -
             2.0 * c[7] / (t * t * t);
    case 35: {
      const REAL tau = 1.0 - t / tc;
      REAL d = n >= 2 ? c[2] / tau : 0.0, tp = 1.0;
      for (int k = 3; k <= n; ++k) {
        d += (k - 2) * c[k] * tp;
        tp *= tau;
      }
      return d;
    }
    case 41: {
      if (n < 3) return 0.0;
      const REAL K = c[n];
      const REAL x = K / (K + t);
      REAL d = c[2] - c[3] * x, xp = x * x;  // x^(j+1)
      for (int j = 1; j <= n - 4; ++j) {
        d -= j * c[j + 3] * xp;
        xp *= x;
      }
      return d / K;
    }
    case 42:
      return c[2] + t * (2.0 * c[3] + t * (3.0 * c[4] + t * (4.0 * c[5] + t * 5.0 * c[6]))) -
             c[7] / (c[8] - t);
    case 46: {
      const REAL tau = 1.0 - (u.a * t + u.b) / tc;
      const REAL A = c[2], B = c[3], C = c[4], D = c[5];
      const REAL t2 = tau * tau, t3 = t2 * tau, t4 = t3 * tau, t5 = t4 * tau;
      return A * A / tau + B - 2.0 * A * C * tau - A * D * t2 - (C * C / 3.0) * t3 -
             (C * D / 2.0) * t4 - (D * D / 5.0) * t5;
    }
    default:
      return 0.0;
  }
}

bool has_closed_form(int form) {
  switch (form) {
    case 1: case 17: case 25: case 35: case 41: case 42: case 46:
      return true;
    default:
      return false;
  }
}

}  // namespace

int xpslib_entry(INTEGER word1, INTEGER word2, INTEGER word4, const REAL* rw, const REAL* vals,
                 const REAL* grid, const XpsUnit& unit, REAL tc, REAL mw, REAL t, INTEGER ifdrv,
                 REAL& s, REAL& dsdt) {
  if (word1 <= 1000000) return kXpsNoEntry;
  const int form = word1 / 1000000;
  const REAL basis = (word2 / 1000) % 1000 == 2 ? mw : 1.0;
  const REAL f = rw[0];
  const REAL fc = f * unit.c;

  if (form >= 800 && form <= 899) {
    // Tabulated enthalpies: linear segments, each contributing slope x ln.
    const int np = word4 % 1000;
    if (np <= 1) {
      s = 0.0;
      if (ifdrv > 0) dsdt = 0.0;
      return kXpsDone;
    }
    const Vec<const REAL> tg(grid, np), hv(vals, np);
    REAL sum = 0.0, slope = 0.0;
    for (int j = 2; j <= np; ++j) {
      slope = (hv(j) - hv(j - 1)) / (tg(j) - tg(j - 1));
      const REAL lower = j == 2 ? kXpsTref : tg(j - 1);
      if (t <= tg(j) || j == np) {
        sum += slope * std::log(t / lower);
        break;
      }
      sum += slope * std::log(tg(j) / lower);
    }
    s = fc * sum * basis;
    if (ifdrv > 0) dsdt = fc * slope / t * basis;
    return kXpsDone;
  }
  if (!has_closed_form(form)) return kXpsBadForm;

  const Coef q(vals, word4);
  const REAL tmin = rw[3], tmax = rw[4], cplow = rw[6], cphigh = rw[8];
  const REAL tt = unit.c * t + unit.e;  // T in the entry's unit
  REAL base = 0.0, tl;
  bool below_min = false;
  // The heat capacity past a limit: the stored one, or without one the
  // correlation's own at the limit (the slope the enthalpy evaluator goes
  // on with there).
  auto cp_past = [&](REAL stored, REAL limit) {
    return xp_end_cp_given(stored) ? stored : fc * heat_capacity(form, q, limit, unit, tc) * basis;
  };
  if (!is_undef(tmin) && unit.a * tmin + unit.b >= kXpsTref) {
    const REAL tmin_k = unit.a * tmin + unit.b;
    if (tt <= tmin) {
      if (xp_end_cp_given(cplow)) {
        s = cplow * std::log(t / kXpsTref);
        if (ifdrv > 0) dsdt = cplow / t;
      } else {
        // On from the value at the limit, which stays that of the data.
        const REAL cp = cp_past(cplow, tmin);
        s = cplow * std::log(tmin_k / kXpsTref) + cp * std::log(t / tmin_k);
        if (ifdrv > 0) dsdt = cp / t;
      }
      return kXpsDone;
    }
    base = cplow * std::log(tmin_k / kXpsTref);
    tl = tmin;
  } else {
    tl = unit.c * kXpsTref + unit.e;
    below_min = !is_undef(tmin) && tt < tmin;
  }
  if (tt <= tl) {
    s = base;
    if (ifdrv > 0) dsdt = below_min ? cplow / t : fc * heat_capacity(form, q, tt, unit, tc) * basis / t;
    return kXpsDone;
  }
  REAL tu = tt;
  const bool above = !is_undef(tmax) && tt > tmax;
  const REAL cp_high = above ? cp_past(cphigh, tmax) : 0.0;
  if (above) {
    base += cp_high * std::log(t / (unit.a * tmax + unit.b));
    tu = tmax;
  }
  const REAL part = split_form(form) ? antiderivative(form, q, tu, unit, tc) -
                                           lower_term(vals, form, q, tl, unit, tc)
                                     : integral(form, q, tl, tu, unit);
  s = base + fc * part * basis;
  if (ifdrv > 0) dsdt = above ? cp_high / t : fc * heat_capacity(form, q, tt, unit, tc) * basis / t;
  return kXpsDone;
}

[[noreturn]] void xpslib_form_stop(INTEGER form, INTEGER icomp) {
  const INTEGER unit = g_sysunit.report;
  if (unit > 0) {
    FLine line;
    funit_write(unit, line.A(" ERROR (XPSVAP) -- REQUESTED EQUATION FORM ....").I(4, form).str());
    funit_write(unit, "       NOT YET IMPLEMENTED IN INTEGRATED FORM");
    funit_write(unit, "       FOR COMPUTING SOLID ENTROPY");
    line.clear();
    funit_write(unit, line.A("       CALLED FOR COMPONENT ................... ").I(4, icomp).str());
    funit_write(unit, "       *****     EXECUTION TERMINATED     *****");
  }
  proc_stop_plain();
}

namespace {
constexpr INTEGER kInternalUnits = 1;  // unit set of the engine's units (K)
}  // namespace

void XPSLIB(const INTEGER*, INTEGER kphase, INTEGER ifirst, INTEGER ilast, INTEGER, REAL t, REAL,
            INTEGER ifdrv, REAL* s, REAL* dsdt) {
  const INTEGER type = kphase == 1 ? xpt::kIdealGasH : kphase == 2 ? xpt::kLiquidH : xpt::kSolidH;
  INTEGER found = 0;
  XPSET(type, ICORRS(type), 10, found);
  if (found == 0) {
    msg_int(1, type);
    ERRQST(kMsgNoCorrSet, " ");
  }
  const INTEGER n = ilast - ifirst + 1;
  const Vec<REAL> sv(s, n), dv(dsdt, n);
  for (INTEGER k = 1; k <= n; ++k) {
    sv(k) = 0.0;
    if (ifdrv > 0) dv(k) = 0.0;
  }
  const XpDescriptor& d = g_xpdesc;
  INTEGER last_word1 = 0;
  XpsUnit unit;
  for (INTEGER j = 1; j <= d.nentry; ++j) {
    XpEntry e;
    const bool has = xp_entry(j, e);
    if (e.comp < ifirst || e.comp > ilast || !has) continue;
    if (e.word1 != last_word1) {
      last_word1 = e.word1;
      const INTEGER idim = (e.word1 / 1000) % 1000, code = e.word1 % 1000;
      DMFACT(idim, code, kInternalUnits, unit.a, unit.b);
      DMFACT(idim, kInternalUnits, code, unit.c, unit.e);
    }
    const INTEGER k = e.comp - ifirst + 1;
    REAL no_drv = 0.0;
    const int rc = xpslib_entry(e.word1, e.word2, e.word4, cm_rptr(e.base + 1),
                                e.n > 0 ? cm_rptr(e.coef + 1) : nullptr,
                                e.grid > 0 ? cm_rptr(e.grid + 1) : nullptr, unit,
                                comp_const(xpc::kTc, e.comp), comp_const(xpc::kMw, e.comp), t,
                                ifdrv, sv(k), ifdrv > 0 ? dv(k) : no_drv);
    if (rc == kXpsBadForm) xpslib_form_stop(e.form, e.comp);
  }
}

namespace {

constexpr INTEGER kCompanyClass = 4;

// Scratch vectors of the sums, grown once to the longest range.
std::vector<REAL> g_scr_s, g_scr_d;

void entropy_sum(bool company, INTEGER ifirst, INTEGER ilast, REAL t, REAL p, const REAL* x,
                 REAL& s, REAL& dsdt, INTEGER ifdrv, const INTEGER* istate, INTEGER kphase) {
  s = 0.0;
  dsdt = 0.0;
  const INTEGER n = ilast - ifirst + 1;
  if (n < 1) return;
  const auto len = static_cast<std::size_t>(n);
  if (g_scr_s.size() < len) {
    g_scr_s.resize(len);
    g_scr_d.resize(len);
  }
  std::fill_n(g_scr_s.begin(), len, 0.0);
  std::fill_n(g_scr_d.begin(), len, 0.0);
  // The company package's property entry answers no request in this
  // edition: its components keep 0.
  if (!company) {
    XPSLIB(istate, kphase, ifirst, ilast, ifirst == ilast ? ifirst : 0, t, p, ifdrv,
           g_scr_s.data(), g_scr_d.data());
  }
  for (std::size_t k = 0; k < len; ++k) {
    s += x[k] * g_scr_s[k];
    if (ifdrv > 0) dsdt += x[k] * g_scr_d[k];
  }
}

}  // namespace

void SICALC(INTEGER ifirst, INTEGER ilast, REAL t, REAL p, const REAL* x, REAL& s, REAL& dsdt,
            INTEGER ifdrv, INTEGER, const INTEGER* istate, INTEGER kphase, INTEGER) {
  entropy_sum(false, ifirst, ilast, t, p, x, s, dsdt, ifdrv, istate, kphase);
}

void SSCALC(INTEGER ifirst, INTEGER ilast, REAL t, REAL p, const REAL* x, REAL& s, REAL& dsdt,
            INTEGER ifdrv, INTEGER, const INTEGER* istate, INTEGER kphase, INTEGER) {
  entropy_sum(ISSPEC(g_thm.k.code) == kCompanyClass, ifirst, ilast, t, p, x, s, dsdt, ifdrv,
              istate, kphase);
}

}  // namespace tvx
