#include "flashdrv/uflsh.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "flashdrv/flash.hpp"
#include "flash/flhook.hpp"
#include "flashdrv/flashg.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/flwrk.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/svcscope.hpp"
#include "thermo/thblk.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

FlashServiceBlock g_fsv;
ServiceStream g_svcs;

namespace {

constexpr int kVecFeed = 1, kVecVapour = 2, kVecLiquid = 3;
constexpr INTEGER kClassTemp = 1, kClassPres = 4, kClassDuty = 26, kClassEntropy = 29,
                  kClassRate = 31;
constexpr INTEGER kIn = dmtab::kSetInput, kInt = dmtab::kSetInternal;

// FLASH's fixed-variable switch and spec type of each flash type.
struct TypeMap {
  INTEGER itpfix, ispec;
};
constexpr TypeMap kTypes[ufl::kTypes] = {
    {0, fspec::kIsot}, {2, fspec::kAdia}, {1, fspec::kAdia}, {2, fspec::kDew},
    {1, fspec::kDew},  {2, fspec::kBubb}, {1, fspec::kBubb}, {2, fspec::kIsen},
    {1, fspec::kIsen}, {2, fspec::kDeww}, {1, fspec::kDeww}};

bool blank(Str id) {
  return std::all_of(id.begin(), id.end(), [](char c) { return c == ' '; });
}

// Conversions of the output records from internal to input units, fetched
// once per call.
struct OutUnits {
  DmConv rate{kClassRate, kInt, kIn}, temp{kClassTemp, kInt, kIn}, pres{kClassPres, kInt, kIn},
      duty{kClassDuty, kInt, kIn};
};

// One output record of a phase: rate, temperature, pressure, enthalpy flow
// of the molar enthalpy h, the material words and the compressibility.
void phase_header(const OutUnits& u, SINGLE* r, REAL rate, REAL t, REAL p, REAL h, SINGLE liq,
                  SINGLE wat, REAL z) {
  srw(r, svr::kRate) = to_single(u.rate(rate));
  srw(r, svr::kTemp) = to_single(u.temp(t));
  srw(r, svr::kPres) = to_single(u.pres(p));
  srw(r, svr::kEnth) = to_single(u.duty(rate * h) * svr::kEnthScale);
  srw(r, svr::kLiqFrac) = liq;
  srw(r, svr::kWaterFrac) = wat;
  srw(r, svr::kZ) = to_single(z);
}

// Compressibility factor of free water at t (K), p (kPa) from the molar
// volume of the method set's water method (the free-water density of the
// density calculators); 0 when the method gives none.
REAL free_water_z(REAL t, REAL p) {
  REAL v = 0, dv = 0;
  WPROP(kWpVolume, g_ths.water_method, t, p, v, dv, kWpLiquid, g_ths.gas_water, 0, 0, 0.0);
  return v > 0 && std::isfinite(v) ? p * v / (kGasConstant * t) : 0.0;
}

}  // namespace

INTEGER svc_stream_take() {
  ServiceStream& svc = g_svcs;
  INTEGER& no = svc.no;
  CurStream& cur = g_head.cur(sr::kWork);
  if (!sr_shown(no, sr::kWork, true)) {
    // The position table of its last use, while its slot still holds it
    // there; else a set-up (or the stream made).
    if (no > 0 && svc.table.stream() == no) cur = svc.table;
    if (!sr_shown(no, sr::kWork, true)) {
      if (no > 0 && ISRSTA(no) == sr::kInternal) {
        SRSET(no, kSrWritable);
      } else {
        INTEGER made = 0;
        SRCREA(sr::kInternal, "", no, made);
        SRFREE(no, 0);
      }
    }
    svc.table = cur;
  }
  const CurStream& cs = g_head.cur(sr::kWork);
  std::fill_n(cm_rvec(cs.w(sr::kRealHead), sr::kRealHeadLen).p, sr::kRealHeadLen, kUndefReal);
  cm_setr(cs.rh(sr::kRhSolid), 0.0);
  cm_setr(cs.rh(sr::kRhRate2), 0.0);
  cm_seti(cs.ih(sr::kIhWord19), kUndefInt);
  cm_seti(cs.ih(sr::kIhThermo), kUndefInt);
  cm_seti(cs.ih(sr::kIhPhase), 0);
  const INTEGER n = g_co.nc1();
  if (n > 0) {
    std::fill_n(cm_rvec(cs.w(sr::kVector + 1), n).p, n, kUndefReal);
    for (int v = 2; v <= sr::kVectors; ++v) std::fill_n(cm_rvec(cs.w(sr::kVector + v), n).p, n, 0.0);
  }
  return no;
}

void svc_stream_give(INTEGER before) {
  if (before > 0) {
    if (!sr_shown(before, sr::kWork, true)) SRSET(before, kSrWritable);
  } else if (!g_svcs.kept) {
    g_head.cur(sr::kWork) = CurStream{};
  }
}

HoldPosition2::HoldPosition2()
    : held_(g_head.cur(sr::kWork).stream()), table_(g_head.cur(sr::kWork)), kept_(g_svcs.kept) {
  g_head.cur(sr::kWork) = CurStream{};
  g_svcs.kept = true;
}
HoldPosition2::~HoldPosition2() {
  g_svcs.kept = kept_;
  g_head.cur(sr::kWork) = held_ > 0 ? table_ : CurStream{};
  if (held_ > 0 && !sr_shown(held_, sr::kWork, true)) SRSET(held_, kSrWritable);
}

void svc_stream_release() {
  const INTEGER no = g_svcs.no;
  if (no > 0 && ISRSTA(no) == sr::kInternal) SRKILL(no);
  g_svcs = ServiceStream{};
}

void svc_forget() { g_svcs = ServiceStream{}; }
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_svc_forget_registered = sy_register_forget(svc_forget);

INTEGER svc_ncomp() { return flash_database_open() ? g_co.total() : 0; }

INTEGER GSTTM1(Str id, INTEGER& set) {
  set = 0;
  if (blank(id) || !flash_database_open()) return 1;
  // An identifier that names no stream is refused like a blank one: a query
  // never ends the host process. One with a non-blank character past the
  // identifier's width names none (it is not cut to a shorter one).
  if (ftrim(id).size() > static_cast<std::size_t>(sr::kIdLen)) return 1;
  const INTEGER no = ISRNO(id);
  if (no <= 0 || ISRSTA(no) < sr::kNormal) return 1;
  if (!sr_shown(no, sr::kWork, true)) SRSET(no, kSrWritable);
  set = cm_geti(g_head.cur(sr::kWork).ih(sr::kIhThermo));
  if (set == kUndefInt) set = 0;
  return 0;
}

INTEGER GSTHER(Str id, INTEGER& set) {
  if (GSTTM1(id, set) != 0) return 1;
  INTEGER a = 0, b = 0, c = 0, d = 0;
  FCINIT(a, b, c, d, set);
  return 0;
}

void UFLSH(const SINGLE* feed, SINGLE* vap, SINGLE* liq, SINGLE* wat, SINGLE* aux, INTEGER iftype,
           INTEGER& status, INTEGER outputs) {
  const INTEGER nc = svc_ncomp();
  std::fill_n(aux, nc, 0.0F);
  for (SINGLE* r : {vap, liq, wat}) std::fill_n(r, svr::kHeader + nc, 0.0F);
  status = ufl::kDone;
  if (!flash_database_open()) {
    status = ufl::kFailed;
    return;
  }
  if (iftype < 1 || iftype > ufl::kTypes) {
    status = ufl::kBadType;
    return;
  }
  const REAL f = srw(feed, svr::kRate);
  if (!(f > 0)) {
    status = ufl::kNoFlow;
    return;
  }

  const INTEGER before = g_head.cur(sr::kWork).stream();
  const INTEGER set = g_ths.current_set > 0 ? g_ths.current_set : 0;
  const INTEGER isno = svc_stream_take();
  const CurStream& cs = g_head.cur(sr::kWork);
  auto rh = [&cs](int k) { return cm_real(cs.rh(k)); };
  const INTEGER nv = g_co.nc1();
  for (INTEGER i = 1; i <= nv; ++i)
    cm_setr(cs.vec(kVecFeed, i), i <= nc ? srw(feed, svr::comp(i)) / f : 0.0);
  const REAL fi = DMCONV(f, kClassRate, kIn, kInt);
  const REAL t = DMCONV(srw(feed, svr::kTemp), kClassTemp, kIn, kInt);
  const REAL p = DMCONV(srw(feed, svr::kPres), kClassPres, kIn, kInt);
  rh(sr::kRhRate) = fi;
  rh(sr::kRhTemp) = t;
  rh(sr::kRhPres) = p;
  rh(rhw::kEnth) = DMCONV(srw(feed, svr::kEnth) / svr::kEnthScale, kClassDuty, kIn, kInt) / fi;
  cm_seti(cs.ih(sr::kIhThermo), set);

  const TypeMap m = kTypes[iftype - 1];
  if (m.ispec == fspec::kIsen) {
    g_fsv.spec = static_cast<SINGLE>(g_fsv.spec / f);
    rh(rhw::kEntr) = DMCONV(g_fsv.spec, kClassEntropy, kIn, kInt);
  }
  INTEGER iffail = 0;
  const bool no_enthalpy = outputs == ufl::kNoEnthalpy && m.ispec != fspec::kAdia;
  g_fls.no_enthalpy = no_enthalpy ? 1 : 0;
  {
    // The flash hands each product out whole as its kind: where a
    // product's cubic has a single root, of the other kind, that root is
    // the phase. Its enthalpy, entropy and compressibility are the fluid's,
    // as VPROPS answers them, not those of the extrapolated pseudo-root that
    // serves the fugacities (whose enthalpy can fall as T rises near a
    // critical point, and send an enthalpy search to another temperature).
    const PhaseServiceScope products(PhaseServiceOptions{.one_fluid = true});
    FLASH(isno, m.itpfix, m.ispec, 0, 0.0, 0, 0, t, p, iffail);
  }
  g_fls.no_enthalpy = 0;

  if (iffail == fres::kNoFlow) {
    status = ufl::kNoFlow;
  } else if (iffail != fres::kDone && iffail != fres::kFailed) {
    // A rejected spec or solids the K-value method cannot treat:
    // the stream was never flashed, so nothing of it is a result.
    status = ufl::kFailed;
  } else {
    if (iffail == fres::kFailed) status = ufl::kFailed;
    const CurStream& s = g_head.cur(sr::kWork);  // FLASH leaves the stream current
    auto get = [&s](int k) { return cm_getr(s.rh(k)); };
    // Words the flash did not form read as 0.
    auto formed = [no_enthalpy](REAL v) { return no_enthalpy ? 0.0 : v; };
    const REAL ft = get(sr::kRhRate), tt = get(sr::kRhTemp), pp = get(sr::kRhPres);
    const REAL fv = get(rhw::kVapFrac), fl = get(rhw::kLiqFrac);
    const REAL v = ft * fv, l = ft * fl;
    const OutUnits u;
    auto rate_in = [&u](REAL r) { return to_single(u.rate(r)); };
    phase_header(u, vap, v, tt, pp, formed(get(rhw::kVapH)), 0.0F, 0.0F, formed(get(rhw::kZVap)));
    phase_header(u, liq, l, tt, pp, formed(get(rhw::kLiqH)), 1.0F, 0.0F, formed(get(rhw::kZLiq)));
    for (INTEGER i = 1; i <= std::min(nc, nv); ++i) {
      const REAL y = cm_getr(s.vec(kVecVapour, i)), x = cm_getr(s.vec(kVecLiquid, i));
      // A trace liquid component's K-value can exceed single precision.
      aux[i - 1] = x > 0 && y >= 0 ? to_single(y / x) : 0.0F;
      srw(vap, svr::comp(i)) = rate_in(v * y);
      srw(liq, svr::comp(i)) = rate_in(l * x);
    }
    const INTEGER phase = cm_geti(s.ih(sr::kIhPhase));
    const INTEGER w = g_head.water;
    if (phase != kUndefInt && (phase / kPhaseTwoLiquids) % 10 > 0) {
      INTEGER st = 0;
      SRAUX(kSrAuxRead, 3, sr::kWork, st);
      SRVLLE();
      SINGLE* rec[2] = {liq, wat};
      for (int k = 1; k <= 2; ++k) {
        SINGLE* r = rec[k - 1];
        std::fill_n(r, svr::kHeader + nc, 0.0F);
        const INTEGER hd = g_l2p.head(k);
        const REAL lk = (1.0 - fv) * ft * cm_getr(hd + l2p::kShare);
        phase_header(u, r, lk, tt, pp, formed(cm_getr(hd + l2p::kEnthalpy)), k == 1 ? 1.0F : 0.0F,
                     k == 1 ? 0.0F : 1.0F, formed(cm_getr(hd + l2p::kZ)));
        for (INTEGER i = 1; i <= std::min(nc, nv); ++i)
          srw(r, svr::comp(i)) = rate_in(lk * cm_getr(g_l2p.vec(k, l2p::kVecX) + i));
      }
    } else if (w >= 1 && w <= nc) {
      const REAL fw = get(rhw::kWaterFrac);
      const REAL wr = fw > 0 ? ft * fw : 0.0;
      phase_header(u, wat, wr, tt, pp, fw > 0 ? formed(get(rhw::kWaterH)) : 0.0, 1.0F, 1.0F,
                   fw > 0 ? formed(free_water_z(tt, pp)) : 0.0);
      srw(wat, svr::comp(w)) = srw(wat, svr::kRate);
    }
  }
  svc_stream_give(before);
}

bool svc_fixes_temp(INTEGER iftype) {
  return iftype >= 1 && iftype <= ufl::kTypes && kTypes[iftype - 1].itpfix != 1;
}

bool svc_fixes_pres(INTEGER iftype) {
  return iftype > ufl::kTypes || (iftype >= 1 && kTypes[iftype - 1].itpfix != 2);
}

bool svc_fits(REAL v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<SINGLE>::max(); }

bool svc_state_ok(REAL t, REAL p, bool fix_t, bool fix_p) {
  constexpr INTEGER kSi = dmtab::kSetSi;
  constexpr REAL kPaPerKpa = 1000.0;
  if (!std::isfinite(t) || !std::isfinite(p)) return false;
  if ((fix_t && !(t > 0)) || (fix_p && !(p > 0))) return false;
  // Single precision holds the state as a normal number (or zero): a value
  // it would flush towards zero is beyond it as much as one above its range.
  auto held = [](REAL v) {
    return svc_fits(v) && (v == 0 || std::fabs(v) >= std::numeric_limits<SINGLE>::min());
  };
  return held(t) && held(p) && held(DMCONV(t, kClassTemp, kSi, kIn)) &&
         held(DMCONV(p / kPaPerKpa, kClassPres, kSi, kIn));
}

namespace {

// Input status of the exported call on a feed record: 0, or the status that
// refuses it.
INTEGER uflsh_input_status(const SINGLE* feed, INTEGER iftype, INTEGER nc) {
  if (iftype < 1 || iftype > ufl::kTypes) return ufl::kBadType;
  const REAL f = srw(feed, svr::kRate);
  if (std::isnan(f) || f > ufl::kMaxRate) return ufl::kBadValue;
  if (!(f > 0)) return ufl::kNoFlow;
  constexpr INTEGER kSi = dmtab::kSetSi;
  constexpr REAL kPaPerKpa = 1000.0;
  const REAL t = DMCONV(srw(feed, svr::kTemp), kClassTemp, kIn, kSi);
  const REAL p = DMCONV(srw(feed, svr::kPres), kClassPres, kIn, kSi) * kPaPerKpa;
  if (!svc_state_ok(t, p, svc_fixes_temp(iftype), svc_fixes_pres(iftype))) return ufl::kBadValue;
  if (kTypes[iftype - 1].ispec == fspec::kAdia && !std::isfinite(srw(feed, svr::kEnth)))
    return ufl::kBadValue;
  if (!svc_amounts_ok(feed + svr::kHeader, nc)) return ufl::kBadValue;
  return ufl::kDone;
}

}  // namespace

}  // namespace tvx

// ---------------------------------------------------------------------------
// Exported function

#include "platform/export.hpp"

TVX_EXPORT void UFLSH(const float* feed, float* vap, float* liq, float* wat, float* aux,
                      const int* iftype, int* status) {
  using namespace tvx;
  if (status == nullptr) return;
  if (feed == nullptr || vap == nullptr || liq == nullptr || wat == nullptr || aux == nullptr ||
      iftype == nullptr) {
    *status = ufl::kFailed;
    return;
  }
  // Without a database the record length is not known: nothing is written.
  if (!flash_database_open()) {
    *status = ufl::kNoDatabase;
    return;
  }
  const INTEGER nc = svc_ncomp();
  auto clear = [&] {
    std::fill_n(aux, nc, 0.0F);
    for (SINGLE* r : {vap, liq, wat}) std::fill_n(r, svr::kHeader + nc, 0.0F);
  };
  clear();
  *status = uflsh_input_status(feed, *iftype, nc);
  if (*status != ufl::kDone) return;
  const ExportEnd end = export_call([&] { UFLSH(feed, vap, liq, wat, aux, *iftype, *status); });
  if (end != ExportEnd::kDone) {
    *status = end == ExportEnd::kQuestion ? ufl::kNotAvailable : ufl::kUnusable;
    clear();
    return;
  }
  // A failed flash hands out its last iterate; a search that ran off to an
  // overflow (an entropy at fixed T beyond the feed's reach) leaves words
  // that are not finite, which describe no state: the flash failed and its
  // records stay clear.
  auto finite = [](const SINGLE* w, INTEGER n) {
    return std::all_of(w, w + n, [](SINGLE v) { return std::isfinite(v); });
  };
  const INTEGER words = svr::kHeader + nc;
  if (!(finite(vap, words) && finite(liq, words) && finite(wat, words) && finite(aux, nc))) {
    *status = ufl::kFailed;
    clear();
  }
}
