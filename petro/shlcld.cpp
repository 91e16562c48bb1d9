#include "petro/shlcld.hpp"

#include <algorithm>
#include <array>

#include "company/cvmeth.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "petro/cvreid.hpp"
#include "petro/rpblend.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stuprp.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {
constexpr INTEGER kIndexToTemp = 1;
constexpr INTEGER kKindCloud = 1, kKindOther = 2;  // MBCOLD kinds: code 385, any other
// The 4-byte undefined marker the Birch result is preset to.
constexpr SINGLE kUndefSingle = static_cast<SINGLE>(kUndefReal);
}  // namespace

void SHLCLD(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL& value) {
  if (iblend != rbl::kCedarReid && iblend != rbl::kCedarGibbs) return;
  REAL s = CSPSUM(x, v, nc, ibasis);
  REAL t = 0.0;
  if (iblend == rbl::kCedarReid) {
    REAL curve[kCurvePoints];
    const REAL tm = rp_d86_curve(x, nc, curve) ? curve[rcp::kT50 - 1] : kUndefReal;
    if (!(tm > 0.0)) {  // no curve, or no defined 50 per cent point
      value = kUndefReal;
      return;
    }
    CVREID(kIndexToTemp, s, t, tm);
  } else {
    CVGIBS(kIndexToTemp, s, t);
  }
  value = t > 0.0 ? t : kUndefReal;  // 0 K: the index has no temperature
}

void MOBCLD(INTEGER iblend, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL& value) {
  INTEGER kind = iblend == rbl::kBirchCold ? kKindCloud : kKindOther;
  const INTEGER n = std::max<INTEGER>(nc, 1);
  // Composition, values, molecular weights, gravities, boiling points.
  std::array<INTEGER, 5> h{};
  for (INTEGER& k : h) k = ICMGTS(n, 1);
  const Vec<const REAL> xv(x, nc), vv(v, nc);
  Vec<SINGLE> xs = cm_svec(h[0], n), vs = cm_svec(h[1], n), ms = cm_svec(h[2], n), ss = cm_svec(h[3], n),
              ts = cm_svec(h[4], n);
  for (INTEGER i = 1; i <= nc; ++i) {
    xs(i) = static_cast<SINGLE>(xv(i));
    vs(i) = static_cast<SINGLE>(vv(i));
    ms(i) = static_cast<SINGLE>(co_const_real(cocd::kMolWeight, i));
    ss(i) = static_cast<SINGLE>(co_const_real(cocd::kSpecGravity, i));
    ts(i) = static_cast<SINGLE>(co_const_real(cocd::kNormBoil, i));
  }
  INTEGER ncomp = nc;
  SINGLE a4 = static_cast<SINGLE>(a);
  SINGLE result = kUndefSingle;
  g_pkg_mob.MBCOLD(&kind, &xs(1), &vs(1), &ms(1), &ss(1), &ts(1), &ncomp, &a4, &result);
  for (INTEGER& k : h) CMFRES(k);
  value = result == kUndefSingle ? kUndefReal : static_cast<REAL>(result);
}

}  // namespace tvx
