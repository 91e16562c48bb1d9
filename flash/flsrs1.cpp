#include "flash/flsrs1.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "flash/hfun.hpp"
#include "platform/fview.hpp"
#include "runtime/spline.hpp"
#include "thermo/enthal.hpp"

namespace tvx {

namespace {

constexpr int kVecFeed = 1, kVecVapour = 2, kVecLiquid = 3, kVecSolid = 4;
// A balance remainder below this share of the rate is rounding, not liquid.
constexpr REAL kRoundShare = 1e-12;

struct StreamAt {
  const CurStream& cs;
  REAL& rh(int k) const { return *cm_rptr(cs.rh(k)); }
  Vec<REAL> vec(int v) const { return Vec<REAL>(cm_rptr(cs.vec(v, 1)), g_co.nc1()); }
};

}  // namespace

SolidGroups solid_groups() {
  SolidGroups g;
  const INTEGER nc = g_co.nc1();
  g.fluid_last = nc;
  if (!g_co.solids()) return g;
  auto range = [nc](int first, int last, INTEGER& f, INTEGER& l) {
    f = std::max<INTEGER>(g_co.w(first), 1);
    l = std::min<INTEGER>(g_co.w(last), nc);
  };
  range(slg::kCapableFirst, slg::kCapableLast, g.cap_first, g.cap_last);
  range(slg::kDissolvedFirst, slg::kDissolvedLast, g.dis_first, g.dis_last);
  range(slg::kOnlyFirst, slg::kOnlyLast, g.only_first, g.only_last);
  g.fluid_last = std::min(g.first(), nc + 1) - 1;
  return g;
}

void FLSRS1() {
  const SolidGroups g = solid_groups();
  const StreamAt s{g_head.cur(sr::kWork)};
  const Vec<REAL> z = s.vec(kVecFeed), w = s.vec(kVecSolid);
  const REAL f = s.rh(sr::kRhRate), fs = f * s.rh(sr::kRhSolid);
  for (INTEGER i = 1; i <= g.fluid_last; ++i) z(i) *= f;
  for (INTEGER i = g.cap_first; i <= g.cap_last; ++i) z(i) = std::max(0.0, f * z(i) - fs * w(i));
  for (INTEGER i = g.only_first; i <= g.only_last; ++i) z(i) = 0.0;
  REAL sum = 0;
  for (INTEGER i = 1; i <= g_co.nc1(); ++i) sum += z(i);
  s.rh(sr::kRhRate) = sum;
  VNORM(std::max(g.cap_last, g.fluid_last), z.p);
}

void FLASMS(INTEGER stream, INTEGER res, INTEGER ref) {
  const SolidGroups g = solid_groups();
  const INTEGER nc = g_co.nc1(), nv = std::min(g_co.nv(), nc);
  SRSET(res, kSrWritable);
  SRSETT(ref);
  const StreamAt r{g_head.cur(sr::kWork)}, from{g_head.cur(sr::kView)};
  for (int v : {kVecFeed, kVecSolid}) std::copy_n(from.vec(v).p, nc, r.vec(v).p);
  for (int k : {sr::kIhThermo, sr::kIhPhase}) cm_seti(r.cs.ih(k), cm_geti(from.cs.ih(k)));

  SRSETT(stream);
  const StreamAt fl{g_head.cur(sr::kView)};
  r.rh(sr::kRhTemp) = fl.rh(sr::kRhTemp);
  r.rh(sr::kRhPres) = fl.rh(sr::kRhPres);
  const REAL f = r.rh(sr::kRhRate), ff = fl.rh(sr::kRhRate);
  const REAL ratio = f > 0 ? ff / f : 1.0;
  for (int k : {rhw::kVapFrac, rhw::kLiqFrac, rhw::kWaterFrac}) r.rh(k) = fl.rh(k) * ratio;

  const Vec<REAL> z = r.vec(kVecFeed), w = r.vec(kVecSolid), y = r.vec(kVecVapour),
                  x = r.vec(kVecLiquid), xf = fl.vec(kVecLiquid), yf = fl.vec(kVecVapour);
  for (INTEGER i = 1; i <= nc; ++i) y(i) = i <= nv ? yf(i) : 0.0;
  const REAL fs = f * r.rh(sr::kRhSolid), fv = f * r.rh(rhw::kVapFrac);
  const REAL liquid = ff * fl.rh(rhw::kLiqFrac);
  for (INTEGER i = 1; i <= nc; ++i) x(i) = i <= g.fluid_last ? liquid * xf(i) : 0.0;
  auto rest = [&](INTEGER i, REAL vapour) {
    const REAL l = f * z(i) - fs * w(i) - vapour;
    return l > kRoundShare * f ? l : 0.0;
  };
  for (INTEGER i = g.cap_first; i <= g.cap_last; ++i) {
    // A dissolving solid that is not solid is all in the liquid.
    const bool dissolved = i >= g.dis_first && i <= g.dis_last;
    x(i) = rest(i, dissolved ? 0.0 : fv * y(i));
  }
  VNORM(std::max(g.liquid_last(), g.fluid_last), x.p);
}

void solids_back(INTEGER stream, INTEGER res, REAL* rh, bool enthalpy) {
  SRSET(stream, 1);
  if (!enthalpy) return;
  SRSETT(res);
  CENTHL(cm_rptr(g_head.cur(sr::kView).rh(1)), rh);
}

}  // namespace tvx
