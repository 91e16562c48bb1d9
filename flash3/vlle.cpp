// The pieces the vapour-liquid-liquid flash stages share: their K-value call,
// the two-liquid work arrays' views, the liquids' coefficients, the warning.
#include "flash3/vlle.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thblk.hpp"

namespace tvx {

namespace {
constexpr REAL kLnCap = 700.0;
}  // namespace

VlleKcalc g_vlle_kcalc = &KCALC1;

void vlle_kvalues(INTEGER nc, REAL* y, REAL* x, REAL* k, REAL t, REAL p, INTEGER iphopt,
                  INTEGER* flags, REAL& arg, INTEGER& ier) {
  REAL zv = 0.0, zl = 0.0;
  INTEGER istat = 0;
  ier = 0;
  g_vlle_kcalc(nc, nc, y, x, k, t, p, zv, zl, iphopt, 0, vlle::kKxflag, istat, 1.0, 1.0, flags,
               arg, ier);
}

bool TwoLiquid::set() {
  return g_l2p.head(1) != kUnassigned && g_l2p.head(2) != kUnassigned &&
         g_l2p.dcoef != kUnassigned;
}
REAL& TwoLiquid::share(int liq) { return *cm_rptr(g_l2p.head(liq) + l2p::kShare); }
Vec<REAL> TwoLiquid::vec(int liq, int v, INTEGER n) { return cm_rvec(g_l2p.vec(liq, v), n); }
Vec<REAL> TwoLiquid::dcoef(INTEGER n) { return cm_rvec(g_l2p.dcoef, n); }

void vlle_liquid_coef(INTEGER nc, Vec<REAL> coef) {
  const int v = ISLACT(g_thm.k.code) ? kvw::kLnGamma : kvw::kLnPhiL;
  if (g_twp.len(v) < nc) return;  // no K-value work area laid out
  const Vec<REAL> ln = kv_vec(v);
  // Kept finite: a trace component of a liquid-like phase may carry a very
  // large ln phi.
  for (INTEGER i = 1; i <= nc; ++i) coef(i) = std::exp(std::min(ln(i), kLnCap));
}

void vlle_warning(INTEGER unit, Str text) {
  msg_text(text);
  FLine l;
  funit_write(unit, l.A(" ** WARNING ** ").A(text).str());
  ERRREG(vlle::kMsgWarning);
}

}  // namespace tvx
