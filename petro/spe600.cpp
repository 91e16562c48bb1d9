#include "petro/spe600.hpp"

#include <vector>

#include "company/ksldrp.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "petro/kvisco.hpp"
#include "petro/setphc.hpp"
#include "petro/ssprop.hpp"
#include "petro/stnamp.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr int kVecWhole = 1, kVecVapour = 2, kVecLiquid = 3;

REAL header(const CurStream& s, int w) {
  const REAL v = cm_getr(s.rh(w));
  return is_undef(v) ? 0.0 : v;
}

// Mean molecular weight of z(1..n), and over the components but iw
// renormalised (the dry one); iw 0: both the same.
void mean_weights(const std::vector<REAL>& z, INTEGER iw, REAL& all, REAL& dry) {
  REAL sa = 0.0, sd = 0.0, xd = 0.0;
  for (std::size_t k = 0; k < z.size(); ++k) {
    const INTEGER i = static_cast<INTEGER>(k) + 1;
    const REAL w = z[k] * co_const_real(cocd::kMolWeight, i);
    sa += w;
    if (i != iw) {
      sd += w;
      xd += z[k];
    }
  }
  all = sa;
  dry = xd > 0.0 ? sd / xd : 0.0;
}

// Mass rate of the phase of selector sel (1 vapour, 2 liquid, other the
// whole stream); whole true for the whole-phase volumes, else water-free.
REAL mass_rate(const CurStream& s, INTEGER sel, bool whole) {
  const INTEGER nc = ss_equilibrium_count();
  const INTEGER iw = g_head.water >= 1 && g_head.water <= nc ? g_head.water : 0;
  const REAL rate = header(s, sr::kRhRate);
  const int v = sel == 1 ? kVecVapour : sel == 2 ? kVecLiquid : kVecWhole;
  const REAL f = sel == 1 ? header(s, sr::kRhVapour) : sel == 2 ? header(s, sr::kRhLiquid) : 1.0;
  std::vector<REAL> x(static_cast<std::size_t>(nc));
  for (INTEGER i = 1; i <= nc; ++i) x[static_cast<std::size_t>(i - 1)] = cm_getr(s.vec(v, i));
  const REAL xw = iw > 0 ? x[static_cast<std::size_t>(iw - 1)] : 0.0;
  const REAL fw = header(s, sr::kRhWater);
  if (sel == 2 && iw > 0 && fw > 0.0) {
    // Liquid with free water: the combined liquid composition.
    std::vector<REAL> z(x.size());
    REAL sum = 0.0;
    for (std::size_t k = 0; k < z.size(); ++k) {
      z[k] = rate * f * x[k] + (static_cast<INTEGER>(k) + 1 == iw ? rate * fw : 0.0);
      sum += z[k];
    }
    if (sum > 0.0)
      for (REAL& e : z) e /= sum;
    REAL m = 0.0, md = 0.0;
    mean_weights(z, iw, m, md);
    return whole ? rate * (f + fw) * m : rate * f * (1.0 - xw) * md;
  }
  REAL m = 0.0, md = 0.0;
  mean_weights(x, iw, m, md);
  return whole || iw == 0 ? rate * f * m : rate * f * (1.0 - xw) * md;
}

// Kinematic viscosity of x at rarg (undefined without refinery data).
void kinematic_viscosity(const REAL* x, INTEGER nc, REAL rarg, REAL& value) {
  value = kUndefReal;
  rp_kinematic_viscosity(x, nc, rarg, value);
}

}  // namespace

void SPE600(INTEGER, const INTEGER* opnd, INTEGER, INTEGER&, REAL& value, INTEGER norm, REAL rarg) {
  auto word = [&](int w) { return opnd[w - 1]; };
  const INTEGER before1 = g_head.cur(sr::kView).stream(), before2 = g_head.cur(sr::kWork).stream();
  const INTEGER stream = word(spw::kKind) == 1 && word(spw::kWhich) == 0 ? word(spw::kStream) : before2;
  value = 0.0;
  if (stream < 1) return;
  // SETPHC reads position 1, VOLUME position 2: the stream is made current
  // at both.
  if (before2 != stream) SRSET(stream, kSrReadOnly);
  if (before1 != stream) SRSETT(stream);
  const CurStream& s = g_head.cur(sr::kWork);
  const INTEGER set_before = g_ths.current_set;
  INTEGER o1 = 0, o2 = 0, o3 = 0, o4 = 0;
  FCINIT(o1, o2, o3, o4, cm_geti(s.ih(sr::kIhThermo)));

  const INTEGER code = word(spw::kCode), k = code - 600;
  const INTEGER sel = word(spw::kPhase);
  if (code >= p600::kFirst && code <= p600::kUserCode) {
    if (header(s, sr::kRhRate) > 0.0) {
      INTEGER work = 0, vec = 0;
      REAL amount = 0.0, solid = 0.0;
      SETPHC(sel, work, vec, amount, solid, norm);
      const REAL* x = cm_rptr(vec + 1);
      const INTEGER nc = g_co.nc1();
      if (code == p600::kUserCode) STUSRP(word(p600::kUserWord), x, nc, value);
      else if (k == 1) kinematic_viscosity(x, nc, rarg, value);
      else STNAMP(k, x, nc, value, cm_getr(s.rh(sr::kRhPres)));
      CMFRER(work);
    }
  } else if (code > p600::kUserCode && code < p600::kVolume && ISPGET() == edition::kCedar) {
    // The Cedar package's derived properties of the phase.
    INTEGER work = 0, vec = 0;
    REAL amount = 0.0, solid = 0.0;
    SETPHC(sel, work, vec, amount, solid, norm);
    KSLDRC(company_stream_request(cm_rptr(vec + 1)), value);
    CMFRER(work);
  } else if (code == p600::kVolume || code == p600::kDensity) {
    REAL ta = 0, tb = 0, va = 0, vb = 0, la = 0, lb = 0;
    INTEGER st = 0;
    VOLUME(ta, tb, va, vb, la, lb, st);
    const bool whole = (word(p600::kVolumeWord) / p600::kPhaseDigit) % 10 == 1;
    const REAL vol = sel == 1 ? (whole ? vb : va) : sel == 2 ? (whole ? lb : la) : (whole ? tb : ta);
    value = vol;
    if (code == p600::kDensity && vol > 0.0) value = mass_rate(s, sel, whole) / vol;
  }

  if (set_before > 0 && g_ths.current_set != set_before) FCINIT(o1, o2, o3, o4, set_before);
  if (before2 > 0 && before2 != stream) SRSET(before2, kSrReadOnly);
  if (before1 > 0 && before1 != stream) SRSETT(before1);
}

}  // namespace tvx
