#include "thermo/rlcalc.hpp"

#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/tlrack.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kR = kGasConstant;
constexpr INTEGER kDensityKind = 4;  // UKHS property kind

// Vector v (1-based) of the method data of the liquid-density codes: n
// reals each, one after the other from word 1 of the real sector; null when
// the sector is shorter.
const REAL* data_vector(int v, INTEGER n) {
  if (g_thm.rsec_len < v * n) return nullptr;
  return cm_rptr(g_thm.rsec_pos + 1) + (v - 1) * n;
}

// Component constant column over components 1..n.
const REAL* constants(int column, INTEGER n) {
  static std::vector<REAL> omega, pc;
  std::vector<REAL>& v = column == cocd::kAcentric ? omega : pc;
  if (v.size() < static_cast<std::size_t>(n)) v.resize(static_cast<std::size_t>(n));
  for (INTEGER i = 1; i <= n; ++i) v[static_cast<std::size_t>(i - 1)] = co_const_real(column, i);
  return v.data();
}

// 1 / z from P / (R T Z).
REAL from_z(REAL z, REAL t, REAL p) { return is_undef(z) || !(z > 0) ? kUndefReal : p / (kR * t * z); }

// 1 / V for a defined positive volume.
REAL from_v(REAL v) { return is_undef(v) || !(v > 0) ? kUndefReal : 1.0 / v; }

}  // namespace

void RLCALC(INTEGER nc, REAL t, REAL p, const REAL* x, REAL& rhol, INTEGER& ierr) {
  ierr = 0;
  rhol = kUndefReal;
  const CalcRoute rt = calc_entry(g_thm.rl, RLSET, nc, p, x);
  PhaseCalcWork& w = g_phc;
  const REAL* xd = w.xd.data();
  const Vec<const REAL> xv(xd, nc);
  const INTEGER code = rt.code, n = g_co.nc1();
  auto fail = [&](INTEGER st) {
    rhol = kUndefReal;
    ierr = st;
  };
  if (rt.user) {
    REAL z = 0, d = 0, dep = 0, ddep = 0, r2 = 0, r1 = 0;
    INTEGER done = 0;
    UKHS(code, th::kSlotRL, kDensityKind, 2, nc, xd, xd, xd, t, p, 0, z, d, dep, ddep, done, r2,
         r1, 0);
    rhol = from_z(z, t, p);
    return;
  }
  if (rt.cls != 0 && rt.cls != 1) return fail(kRlFailed);  // company packages give nothing here
  switch (code) {
    case 303: {  // COSTALD
      const REAL *osrk = data_vector(1, n), *vs = data_vector(2, n), *tc = data_vector(3, n);
      if (osrk == nullptr || nc > n) return fail(kRlFailed);
      REAL z = 0;
      INTEGER e = 0;
      CSTALD(t, p, nc, xd, constants(cocd::kAcentric, nc), vs, constants(cocd::kCritPres, nc), tc,
             z, osrk, e);
      if (e != 0) return fail(kRlFailed);
      rhol = from_z(z, t, p);
      break;
    }
    case 302: {  // Rackett per component
      const REAL *zra = data_vector(1, n), *tc = data_vector(2, n), *pc = data_vector(3, n);
      if (zra == nullptr || nc > n) return fail(kRlFailed);
      if (w.scr.size() < 2 * static_cast<std::size_t>(nc)) w.scr.resize(2 * static_cast<std::size_t>(nc));
      REAL* v = w.scr.data();
      REAL* dv = v + nc;
      TLRACK(nc, pc, tc, t, zra, dv, v);
      REAL sum = 0;
      for (INTEGER i = 1; i <= nc; ++i) {
        if (!(xv(i) > 0)) continue;
        if (is_undef(v[i - 1])) return fail(kRlFailed);
        sum += xv(i) * v[i - 1];
      }
      rhol = from_v(sum);
      break;
    }
    case 305: {  // Spencer-Danner
      const REAL *zra = data_vector(1, n), *tc = data_vector(2, n), *pc = data_vector(3, n),
                 *vc = data_vector(4, n);
      if (zra == nullptr || vc == nullptr || nc > n) return fail(kRlFailed);
      REAL v = 0;
      TLRCK2(nc, pc, tc, t, zra, vc, xd, v, p);
      rhol = from_v(v);
      break;
    }
    case 1: {  // library correlation: volumes additive
      if (w.scr.size() < static_cast<std::size_t>(nc)) w.scr.resize(static_cast<std::size_t>(nc));
      XPCALC(xpt::kLiqDens, ICORRS(xpt::kLiqDens), nc, 0, 0, 0, t, p, w.scr.data(), nullptr);
      REAL sum = 0;
      for (INTEGER i = 1; i <= nc; ++i) {
        if (!(xv(i) > 0)) continue;
        const REAL r = w.scr[static_cast<std::size_t>(i - 1)];
        if (!(r > 0)) return fail(kRlFailed);
        sum += xv(i) / r;
      }
      rhol = from_v(sum);
      break;
    }
    case 301: {  // API
      REAL sdry = 0;
      INTEGER e = 0;
      APIDEN(t, p, xd, nc, rhol, sdry, g_head.water, e);
      if (e != 0) return fail(kRlFailed);
      break;
    }
    default: {
      if (!ISCEOS(code)) return fail(kRlNoRoute);  // Lee-Kesler, BWRS, SAFT, PHSC, others
      REAL z = 0;
      if (cubic_z(code, 2, nc, t, p, xd, z) != 0) return fail(kRlNoRoute);
      rhol = from_z(z, t, p);
      break;
    }
  }
  if (is_undef(rhol)) ierr = kRlFailed;
}

}  // namespace tvx
