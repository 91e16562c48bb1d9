#include "petro/srmerg.hpp"

#include <algorithm>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/flash.hpp"
#include "petro/ssprop.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/thblk.hpp"

namespace tvx {

namespace {

constexpr int kVecTotal = 1, kVecVapour = 2, kVecLiquid = 3, kVecSolid = 4;
constexpr int kRhSolidEnth = 36;  // enthalpy per unit of the solid amount
constexpr INTEGER kSrWriteLevel1 = 1;  // writable, pin level 1
constexpr INTEGER kLibraryStub = 5;    // enthalpy code: library correlations, electrolyte stub
constexpr INTEGER kTwoLiquidKind = 3;
constexpr int kKeptIh1 = 22, kKeptIh2 = 23;
constexpr INTEGER kFlashTP = 1;  // FLASH spec type of a re-flash

REAL word(const CurStream& s, int w) {
  const REAL v = cm_getr(s.rh(w));
  return is_undef(v) ? 0.0 : v;
}

INTEGER set_of(const CurStream& s) {
  const INTEGER v = cm_geti(s.ih(sr::kIhThermo));
  return v == kUndefInt || v <= 0 ? g_ths.default_set : v;
}

bool slot_code_defined(int slot) {
  if (!g_ths.loaded()) return false;
  const INTEGER c = cm_geti(th_iword(th::kSecCode, slot));
  return c != kUndefInt && c != 0;
}

// Enthalpy method class of the current set: one flag per liquid and vapour
// enthalpy code.
int enthalpy_class() {
  int flags = 0, bit = 1;
  for (int slot : {th::kSlotHL, th::kSlotHV}) {
    const INTEGER c = g_ths.loaded() ? cm_geti(th_iword(th::kSecCode, slot)) : 0;
    if (c == kLibraryStub || ISSPEC(c) == 1) flags |= bit;
    bit <<= 1;
  }
  return flags;
}

void use_set(INTEGER set) {
  INTEGER a = 0, b = 0, c = 0, d = 0;
  FCINIT(a, b, c, d, set);
}

// Sums over the sources.
struct Sums {
  std::vector<REAL> total, vapour, liquid, solid;
  REAL rate = 0, enthalpy = 0, fv = 0, fl = 0, fs = 0, fw = 0, ft = 0, mass = 0, mass_t = 0;
  REAL sum_x = 0, sum_xs = 0, solid_amount = 0, solid_enth = 0, solid_t = 0, pres = 0;
  bool enth_defined = true, have_pres = false;
};

}  // namespace

void SRMERG(INTEGER n, const INTEGER* list, INTEGER& status) {
  const INTEGER target = g_head.cur(sr::kWork).stream();
  const INTEGER nc = ss_equilibrium_count(), nc1 = g_co.nc1();
  const bool solids = g_co.solids();
  const INTEGER current = g_ths.current_set;
  status = kSrmergEmpty;
  if (target == 0) return;
  {
    SRSET(target, kSrWritable);
    const CurStream& t = g_head.cur(sr::kWork);
    for (int w : {sr::kRhRate, sr::kRhEnth, sr::kRhTemp, sr::kRhPres, sr::kRhRate2, kRhSolidEnth})
      cm_setr(t.rh(w), 0.0);
    for (int v = kVecTotal; v <= (solids ? kVecSolid : kVecLiquid); ++v)
      for (INTEGER i = 1; i <= nc1; ++i) cm_setr(t.vec(v, i), 0.0);
  }
  SRSET(target, kSrWriteLevel1);
  const int cls = enthalpy_class();
  const INTEGER mwc = co_const_column(cocd::kMolWeight);
  Sums m;
  m.total.assign(static_cast<std::size_t>(nc1), 0.0);
  m.vapour = m.liquid = m.solid = m.total;
  INTEGER temp = 0;  // the temporary copy, created at the first re-flash
  for (INTEGER e = 0; e < n; ++e) {
    const INTEGER s = list[e] % kSrmergEntry;
    if (s <= 0 || ISRSTA(s) < sr::kNormal) continue;
    SRSETT(s);
    bool flash_failed = false;
    const INTEGER sset = set_of(g_head.cur(sr::kView));
    if (sset != current) {
      use_set(sset);
      const int scls = enthalpy_class();
      use_set(current);
      if (scls != cls) {
        if (temp == 0) {
          INTEGER result = 0;
          SRCREA(sr::kInternal, " ", temp, result);
        }
        SRCOPY(s, temp);
        cm_seti(g_head.cur(sr::kWork).ih(sr::kIhThermo), current);
        INTEGER iffail = 0;
        FLASH(temp, 0, kFlashTP, 0, 0.0, 0, 0, 0.0, 0.0, iffail);
        flash_failed = iffail != fres::kDone;
        use_set(current);
        SRSET(target, kSrWritable);
        SRSETT(temp);
      }
    }
    const CurStream& c = g_head.cur(sr::kView);
    const REAL f = word(c, sr::kRhRate), fsol = word(c, sr::kRhRate2);
    const REAL tk = word(c, sr::kRhTemp);
    if (f > 0) {
      const REAL fv = word(c, sr::kRhVapour), fl = word(c, sr::kRhLiquid), fs = word(c, sr::kRhSolid);
      REAL sx = 0, mw = 0;
      for (INTEGER i = 1; i <= nc; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const REAL x = cm_getr(c.vec(kVecTotal, i));
        m.total[k] += f * x;
        m.vapour[k] += f * cm_getr(c.vec(kVecVapour, i)) * fv;
        m.liquid[k] += f * cm_getr(c.vec(kVecLiquid, i)) * fl;
        if (solids) m.solid[k] += f * cm_getr(c.vec(kVecSolid, i)) * fs;
        sx += x;
        if (mwc != kUnassigned && !is_undef(cm_getr(mwc + i))) mw += x * cm_getr(mwc + i);
      }
      m.sum_x += sx;
      m.rate += f;
      const REAL h = cm_getr(c.rh(sr::kRhEnth));
      if (h > kUndefRealTest && !flash_failed)
        m.enthalpy += f * h;
      else
        m.enth_defined = false;
      m.fv += f * fv;
      m.fl += f * fl;
      m.fs += f * fs;
      m.fw += f * word(c, sr::kRhWater);
      m.ft += f * tk;
      m.mass += f * mw;
      m.mass_t += f * mw * tk;
    }
    if (fsol > 0 && solids) {
      for (INTEGER i = nc + 1; i <= nc1; ++i) {
        const REAL x = cm_getr(c.vec(kVecTotal, i));
        m.total[static_cast<std::size_t>(i - 1)] += fsol * x;
        m.sum_xs += x;
      }
      m.solid_amount += fsol;
      m.solid_enth += fsol * word(c, kRhSolidEnth);
      m.solid_t += fsol * tk;
    }
    if (f > 0 || fsol > 0) {
      const REAL p = word(c, sr::kRhPres);
      m.pres = m.have_pres ? std::min(m.pres, p) : p;
      m.have_pres = true;
    }
  }
  SRSET(target, kSrWritable);
  const CurStream& t = g_head.cur(sr::kWork);
  const bool flow = m.sum_x > 0 && m.rate > 0, solid_flow = m.sum_xs > 0 && m.solid_amount > 0;
  if (flow || solid_flow) {
    status = 0;
    auto put = [&](int v, const std::vector<REAL>& a, INTEGER lo, INTEGER hi, REAL d) {
      if (!(d > 0)) return;
      for (INTEGER i = lo; i <= hi; ++i) cm_setr(t.vec(v, i), a[static_cast<std::size_t>(i - 1)] / d);
    };
    put(kVecTotal, m.total, 1, nc, m.rate);
    put(kVecVapour, m.vapour, 1, nc, m.fv);
    put(kVecLiquid, m.liquid, 1, nc, m.fl);
    if (solids) {
      put(kVecSolid, m.solid, 1, nc, m.fs);
      put(kVecTotal, m.total, nc + 1, nc1, m.solid_amount);
      put(kVecSolid, m.total, nc + 1, nc1, m.solid_amount);
    }
    const REAL r = m.rate;
    cm_setr(t.rh(sr::kRhRate), r);
    cm_setr(t.rh(sr::kRhVapour), r > 0 ? m.fv / r : 0.0);
    cm_setr(t.rh(sr::kRhLiquid), r > 0 ? m.fl / r : 0.0);
    cm_setr(t.rh(sr::kRhSolid), r > 0 ? m.fs / r : 0.0);
    cm_setr(t.rh(sr::kRhWater), r > 0 ? m.fw / r : 0.0);
    cm_setr(t.rh(sr::kRhPres), m.pres);
    REAL tk = 0;
    if (m.solid_amount > 0)
      tk = (m.mass_t + m.solid_t) / (m.mass + m.solid_amount);
    else if (r > 0)
      tk = m.ft / r;
    cm_setr(t.rh(sr::kRhTemp), tk);
    if (r > 0) cm_setr(t.rh(sr::kRhEnth), m.enth_defined ? m.enthalpy / r : kUndefReal);
    cm_setr(t.rh(sr::kRhRate2), m.solid_amount);
    if (m.solid_amount > 0) cm_setr(t.rh(kRhSolidEnth), m.solid_enth / m.solid_amount);
    for (int w = 1; w <= sr::kIntHeadLen; ++w)
      if (w != kKeptIh1 && w != kKeptIh2) cm_seti(t.ih(w), 0);
    cm_seti(t.ih(sr::kIhThermo), current);
  }
  if (temp != 0) {
    SRKILL(temp);
    SRSET(target, kSrWritable);
  }
}

void SRMSET(INTEGER& o1, INTEGER& o2, INTEGER& o3, INTEGER& o4, INTEGER set) {
  FCINIT(o1, o2, o3, o4, set);
  if (!slot_code_defined(th::kSlotK2)) return;
  const INTEGER view = g_head.cur(sr::kView).stream();
  const INTEGER position = view != 0 ? sr::kView : sr::kWork;
  const INTEGER stream = g_head.cur(position).stream();
  if (stream == 0) return;
  INTEGER st = 0;
  SRAUX(kSrAuxRead, kTwoLiquidKind, position, st, stream);
  if (st == 1) SRAUX(kSrAuxForm, kTwoLiquidKind, position, st, stream);
  if (st != 0) return;
  SRVLLE();
  g_l2p.stream = stream;
  cm_setr(g_l2p.vec(1, l2p::kVecX) + 1, kUndefReal);
}

}  // namespace tvx
