#include "thermo/ttprop.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "platform/export.hpp"
#include "platform/fview.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/lviscd.hpp"
#include "thermo/sxprop.hpp"
#include "thermo/thhook.hpp"
#include "thermo/thstat.hpp"
#include "thermo/trcomp.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

// Dimension classes and unit sets of the conversions.
constexpr INTEGER kDimTemp = 1, kDimPres = 4, kDimMolarH = 28, kDimRate = 31;
constexpr INTEGER kDimCond = 35, kDimVisc = 40, kDimSurf = 42;
constexpr INTEGER kInternal = 1, kInput = 5;

constexpr int kVecFeed = 1, kVecVapour = 2, kVecLiquid = 3;  // stream component vectors
constexpr INTEGER kInternalStream = 3;  // SRCREA status of an internal stream
constexpr INTEGER kCompanyClass = 4;    // ISSPEC class of the company hooks
constexpr REAL kTinyHc = 1e-6;          // water-free part below this share of the phase: not computed
constexpr INTEGER kWaterId = 16020200;  // identification number of water
constexpr INTEGER kVpExtrap = 2;        // extrapolation of the vapour pressures: ln P linear in 1/T

// ---------------------------------------------------------------------------
// TRANSP

// Mean molar mass of the water-free composition over n components.
REAL dry_mw(const REAL* xd, INTEGER n) {
  const Vec<const REAL> v(xd, n);
  REAL m = 0;
  for (INTEGER i = 1; i <= n; ++i)
    if (v(i) != 0.0) m += v(i) * tr_mw(i);
  return m;
}

REAL water_value(INTEGER ireq, REAL t) {
  switch (ireq) {
    case trq::kLiqVisc: return WLVISC(t);
    case trq::kLiqCond: return WLCOND(t);
    case trq::kSurface: return WLSURF(t);
    case trq::kVapVisc: return WVVISC(t);
    case trq::kVapCond: return WVCOND(t);
    default: return 0.0;
  }
}

bool known_request(INTEGER ireq) {
  return ireq == trq::kLiqVisc || ireq == trq::kLiqCond || ireq == trq::kSurface ||
         ireq == trq::kVapVisc || ireq == trq::kVapCond;
}

// Liquid viscosity of the water-free part; for the emulsion codes the
// liquid vectors are prepared as the emulsion factor needs them and given
// back exactly as they came, and the water index is restored.
void liquid_viscosity(INTEGER iwstat, INTEGER& iwat, INTEGER code, REAL t, REAL p, REAL* xdry,
                      REAL* x, REAL fl, REAL& qd, REAL& factor, INTEGER& cont, INTEGER& ierr) {
  if (!emulsion_code(code)) {
    LVISCD(t, p, xdry, x, factor, cont, qd, code, iwat, ierr);
    return;
  }
  const INTEGER nc = g_co.nc1(), nl = std::min(tr_nl(), nc);
  trw_reserve(nc);
  TransportWork& w = g_trw;
  std::copy(x, x + nc, w.xsave.begin());
  std::copy(xdry, xdry + nc, w.xdsave.begin());
  const INTEGER iwat0 = iwat;
  struct Restore {
    REAL *x, *xd;
    INTEGER &iwat, iwat0;
    INTEGER nc;
    ~Restore() {
      std::copy(g_trw.xsave.begin(), g_trw.xsave.begin() + nc, x);
      std::copy(g_trw.xdsave.begin(), g_trw.xdsave.begin() + nc, xd);
      iwat = iwat0;
    }
  } restore{x, xdry, iwat, iwat0, nc};
  const Vec<REAL> xv(x, nc), xd(xdry, nc);
  if (iwstat == wst::kWaterAndDry || iwstat == wst::kTraceWater) {
    REAL s = 0;
    for (INTEGER i = 1; i <= nc; ++i) {
      xv(i) *= fl;
      if (i != iwat) s += xv(i);
    }
    if (iwat >= 1 && iwat <= nc) xv(iwat) = 1.0 - s;
  } else if (iwstat == wst::kNoWater) {
    for (INTEGER i = 1; i <= nl; ++i)
      if (tr_ivec(trc::kIdVector, i) == kWaterId) iwat = i;
    REAL s = 0;
    for (INTEGER i = 1; i <= nl; ++i)
      if (i != iwat) s += xv(i);
    if (!(s > 0)) {
      qd = 0.0;
      factor = 1.0;
      cont = 1;
      return;
    }
    for (INTEGER i = 1; i <= nc; ++i) xd(i) = i == iwat ? 0.0 : xv(i) / s;
  }
  LVISCD(t, p, xdry, x, factor, cont, qd, code, iwat, ierr);
}

}  // namespace

void TRANSP(INTEGER ireq, INTEGER iwstat, INTEGER& iwat, INTEGER code, REAL t, REAL p, REAL* ydry,
            REAL* xdry, REAL* y, REAL* x, REAL tot, REAL fw, REAL fl, REAL fwat, REAL& qd,
            REAL& qp, REAL& qw, INTEGER& ierr) {
  HotCall stat(kStatTransp);
  ierr = 0;
  const REAL hc = tot - fw;
  const REAL pv = tot > 0 ? p * hc / tot : p;
  qd = 0.0;
  auto zeros = [&](INTEGER st) {
    qd = qp = qw = 0.0;
    ierr = st;
  };

  // Company and client codes.
  const INTEGER cls = ISSPEC(code);
  const INTEGER nv = tr_nv();
  if (cls == kCompanyClass || (code >= 770 && code <= 774)) {
    SPCTRN(ireq, iwat, nv, code, t, p, ydry, xdry, y, x, tot, fw, fl, fwat, qd, qp, qw, ierr);
    return;
  }
  if (cls == 3) {
    if (ireq != trq::kSurface) {
      SPCTRN(ireq, iwat, nv, code, t, p, ydry, xdry, y, x, tot, fw, fl, fwat, qd, qp, qw, ierr);
      return;
    }
    constexpr INTEGER kMixtureMethod = 2;
    qw = 0.0;
    if (hc > kTinyHc * tot) LSURFD(t, p, xdry, ydry, qd, kMixtureMethod, ierr);
    if (fw > 0) qw = WLSURF(t);
    qp = tot > 0 ? (hc * qd + fw * qw) / tot : 0.0;
    return;
  }

  // Water-free part.
  REAL factor = 0.0;
  INTEGER cont = 0;
  const bool dry_part = iwstat == wst::kWaterAndDry || iwstat == wst::kTraceWater ||
                        iwstat == wst::kNoWater;
  if (!known_request(ireq)) return zeros(kTpBadRequest);
  if (dry_part && hc > kTinyHc * tot) {
    switch (ireq) {
      case trq::kLiqVisc:
        liquid_viscosity(iwstat, iwat, code, t, p, xdry, x, fl, qd, factor, cont, ierr);
        break;
      case trq::kLiqCond: LCONDD(t, p, xdry, qd, code, ierr); break;
      case trq::kSurface: LSURFD(t, p, xdry, ydry, qd, code, ierr); break;
      case trq::kVapVisc: VVISCD(t, pv, ydry, qd, code, ierr); break;
      case trq::kVapCond: VCONDD(t, pv, ydry, qd, code, ierr); break;
      default: break;
    }
  }
  if (ierr == kTrNoMethod) return zeros(kTpFailed);
  const bool emulsion = ireq == trq::kLiqVisc && emulsion_code(code);
  switch (iwstat) {
    case wst::kEmpty:
      qd = qp = qw = 0.0;
      return;
    case wst::kTraceWater:
      qw = 0.0;
      qp = qd;
      return;
    case wst::kNoWater:
      qw = 0.0;
      qp = emulsion ? (cont == 0 ? factor * qd : WLVISC(t)) : qd;
      return;
    default:
      break;
  }
  // All water, or water and a water-free part.
  qw = water_value(ireq, t);
  if (iwstat == wst::kAllWater || !(qd > 0)) {
    qp = qw;
    return;
  }
  if (emulsion) {
    qp = cont == 0 ? factor * qd : WLVISC(t);
    return;
  }
  const bool vapour = ireq == trq::kVapVisc || ireq == trq::kVapCond;
  const REAL md = vapour ? dry_mw(ydry, nv) : dry_mw(xdry, tr_nl());
  const REAL mw = iwat >= 1 ? tr_mw(iwat) : 0.0;
  switch (ireq) {
    case trq::kLiqVisc: {
      const REAL s = (hc * std::cbrt(qd) + fw * std::cbrt(qw)) / tot;
      qp = s * s * s;
      break;
    }
    case trq::kLiqCond: {
      const REAL m = md * hc + mw * fw;
      qp = std::sqrt(m / (md * hc / (qd * qd) + mw * fw / (qw * qw)));
      break;
    }
    case trq::kSurface:
      qp = (hc * qd + fw * qw) / tot;
      break;
    case trq::kVapVisc: {
      const REAL a = hc * std::sqrt(md), b = fw * std::sqrt(mw);
      qp = (a * qd + b * qw) / (a + b);
      break;
    }
    case trq::kVapCond: {
      const REAL a = hc * std::cbrt(md), b = fw * std::cbrt(mw);
      qp = (a * qd + b * qw) / (a + b);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// SRTRAN

namespace {

// Makes the remembered stream of position 1 and the remembered method set
// current again on every return.
struct Position1Guard {
  INTEGER stream = g_head.cur(sr::kView).stream();
  INTEGER set = g_ths.current_set;
  ~Position1Guard() {
    if (stream > 0 && !sr_shown(stream, sr::kView, false)) SRSETT(stream);
    if (set > 0 && g_ths.current_set != set) {
      INTEGER a = 0, b = 0, c = 0, d = 0;
      FCINIT(a, b, c, d, set);
    }
  }
};

INTEGER vapour_code(INTEGER ireq) {
  if (ireq == trq::kVapVisc) return g_thm.trans(1).code;  // slot 13
  if (ireq == trq::kVapCond) return g_thm.trans(3).code;  // slot 15
  return -1;
}

INTEGER liquid_code(INTEGER ireq) {
  if (ireq == trq::kLiqVisc) return g_thm.trans(2).code;  // slot 12
  if (ireq == trq::kLiqCond) return g_thm.trans(4).code;  // slot 14
  if (ireq == trq::kSurface) return g_thm.trans(5).code;  // slot 16
  return -1;
}

}  // namespace

void SRTRAN(INTEGER istrm, INTEGER ifw, INTEGER ifeed, INTEGER ivreq, INTEGER ilreq, REAL* q,
            INTEGER& ierr) {
  for (int k = 0; k < trs::kCount; ++k) q[k] = kUndefReal;
  ierr = 0;
  const Position1Guard guard;
  if (!sr_shown(istrm, sr::kView, false)) SRSETT(istrm);
  {
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, cm_geti(g_head.cur(sr::kView).ih(sr::kIhThermo)));
  }
  const CurStream& s = g_head.cur(sr::kView);
  const INTEGER nc = g_co.nc1();
  trw_reserve(nc);
  REAL* ydry = g_trw.ydry.data();
  REAL* xdry = g_trw.xdry.data();
  const REAL t = cm_getr(s.rh(sr::kRhTemp)), p = cm_getr(s.rh(sr::kRhPres));
  const bool feed = ifeed != 0;
  REAL* yv = cm_rptr(s.vec(feed ? kVecFeed : kVecVapour, 1));
  REAL* xv = cm_rptr(s.vec(feed ? kVecFeed : kVecLiquid, 1));
  REAL fv = feed ? 1.0 : cm_getr(s.rh(sr::kRhVapour));
  const REAL fl = feed ? 1.0 : cm_getr(s.rh(sr::kRhLiquid));
  const REAL fwat = feed ? 0.0 : cm_getr(s.rh(sr::kRhWater));
  const INTEGER iw = g_head.water;
  REAL fdry = 0, fw = 0;
  INTEGER st = 0, e = 0;

  if (ivreq != 0) {
    const INTEGER code = vapour_code(ivreq);
    if (code < 0) {
      ierr = kStBadVapourReq;
    } else {
      SXVDRY(iw, 1, yv, fv, ydry, fdry, fw, st, nc);
      if (st < 1) {
        ierr = kStNoVapour;
      } else {
        TRANSP(ivreq, st, g_head.water, code, t, p, ydry, xdry, yv, xv, fdry + fw, fw, fl, fwat,
               q[trs::kVapDry], q[trs::kVapPhase], q[trs::kVapWater], e);
        ierr += e;
      }
    }
  }
  if (ilreq == 0) return;
  const INTEGER code = liquid_code(ilreq);
  if (code < 0) {
    ierr += kStBadLiquidReq;
    return;
  }
  if (!feed && IRDIFF(fv, 0.0) == 0) fv = 1.0;
  // One liquid pass with the free water ffree: the vapour first for the
  // surface tension, then the liquid; the phase value, or false when the
  // liquid is empty.
  auto liquid_pass = [&](REAL ffree, REAL& qd, REAL& qp, REAL& qw) {
    if (ilreq == trq::kSurface) {
      REAL vd = 0, vw = 0;
      INTEGER vs = 0;
      SXVDRY(iw, 1, yv, fv, ydry, vd, vw, vs, nc);
    }
    SXLDRY(iw, 1, xv, fl, ffree, xdry, fdry, fw, st, nc);
    if (st < 1) {
      ierr += kStNoLiquid;
      return;
    }
    TRANSP(ilreq, st, g_head.water, code, t, p, ydry, xdry, yv, xv, fdry + fw, fw, fl, ffree, qd,
           qp, qw, e);
    ierr += e;
  };
  liquid_pass(fwat, q[trs::kLiqDry], q[trs::kLiqPhase], q[trs::kLiqWater]);
  if (feed) return;
  if (iw < 1 || ifw < 1) {
    q[trs::kHcLiquid] = q[trs::kLiqPhase];
    return;
  }
  REAL qd = 0, qw = 0;
  liquid_pass(0.0, qd, q[trs::kHcLiquid], qw);
}

// ---------------------------------------------------------------------------
// TTPROP

namespace {

// The arrays TTPROP takes from the core arena, released on every return
// (none for a count of 0).
struct ArenaArray {
  INTEGER index = kUnassigned;
  ArenaArray(INTEGER n, INTEGER mode) : index(n > 0 ? ICMGTR(n, mode) : kUnassigned) {}
  ~ArenaArray() {
    if (index != kUnassigned && index != 0) CMFRER(index);
  }
  REAL* data() const { return cm_rptr(index + 1); }
};

// The temporary stream of TTPROP: deleted on every return, position 2 then
// showing what it showed before the call.
struct TempStream {
  INTEGER number = 0;
  INTEGER before = g_head.cur(sr::kWork).stream();
  ~TempStream() {
    if (number <= 0) return;
    export_quiet([this] {
      SRKILL(number);
      g_head.cur(sr::kWork).w(sr::kStream) = 0;
      if (before > 0) SRSET(before, kSrReadOnly);
    });
  }
};

// Pure-component values of kind 1 or 2 into r (nc values).
void pure_values(INTEGER kind, REAL t, REAL p, INTEGER nc, REAL* r) {
  const bool company = ISSPEC(g_thm.k.code) == kCompanyClass;
  const ArenaArray work(nc, 1);
  if (kind == ttk::kVapPress) {
    // A company hook gives nothing here: r keeps its undefined fill.
    const auto company_psat = g_phase_kernels.company_psat;
    if (company) {
      if (company_psat != nullptr) company_psat(nc, 0, t, r, work.data());
    }
    else XPCALC(xpt::kVapPress, ICORRS(xpt::kVapPress), nc, 0, 0, kVpExtrap, t, p, r, nullptr);
  } else {
    if (company) company_ideal_h(nc, 0, t, r, work.data());
    else XPCALC(xpt::kIdealGasH, ICORRS(xpt::kIdealGasH), nc, 0, 0, 0, t, p, r, nullptr);
  }
  const INTEGER dim = kind == ttk::kVapPress ? kDimPres : kDimMolarH;
  for (INTEGER i = 0; i < nc; ++i) r[i] = DMCONV(r[i], dim, kInternal, kInput);
}

}  // namespace

namespace {

// TTPROP's work; `stream` (current and writable at position 2) is used for
// kinds 3 to 6, made by `make` when it is 0.
template <class MakeStream>
void ttprop_run(INTEGER kind, INTEGER phase, SINGLE* values, const SINGLE* rec, INTEGER& ierr,
                MakeStream make) {
  const INTEGER nc = g_co.nc1();
  const Vec<const SINGLE> r(rec, ttr::kCompFirst - 1 + nc);
  if (!(r(ttr::kRate) > 0)) {
    ierr = kTtNoRate;
    return;
  }
  if (kind < ttk::kVapPress || kind > ttk::kSurface) {
    ierr = kTtBadKind;
    return;
  }
  if (phase != kTtVapour && phase != kTtLiquid) {
    ierr = kTtBadPhase;
    return;
  }
  ierr = 0;
  const bool pure = kind <= ttk::kIdealH;
  const INTEGER n = pure ? nc : ttv::kCount;
  // Kinds 1 and 2 start undefined, so that a hook which delivers nothing
  // leaves -1.5E35; the transport values start at 0 (the five of them need
  // no arena block).
  const ArenaArray res(pure ? n : 0, 2);
  REAL transport[ttv::kCount] = {};
  REAL* out = pure ? res.data() : transport;
  const REAL total = DMCONV(r(ttr::kRate), kDimRate, kInput, kInternal);
  const REAL t = DMCONV(r(ttr::kTemp), kDimTemp, kInput, kInternal);
  const REAL p = DMCONV(r(ttr::kPres), kDimPres, kInput, kInternal);

  if (pure) {
    pure_values(kind, t, p, nc, out);
  } else {
    const INTEGER set = g_ths.current_set;
    const INTEGER number = make();
    const CurStream& s = g_head.cur(sr::kWork);
    const bool liquid = phase == kTtLiquid || kind == ttk::kSurface;
    const DmConv rate(kDimRate, kInput, kInternal);
    for (INTEGER i = 1; i <= nc; ++i) {
      const REAL z = rate(r(ttr::kCompFirst - 1 + i)) / total;
      const int k = static_cast<int>(i);
      cm_setr(s.vec(kVecFeed, k), z);
      cm_setr(s.vec(kVecVapour, k), liquid ? 0.0 : z);
      cm_setr(s.vec(kVecLiquid, k), liquid ? z : 0.0);
    }
    cm_setr(s.rh(sr::kRhRate), total);
    cm_setr(s.rh(sr::kRhTemp), t);
    cm_setr(s.rh(sr::kRhPres), p);
    cm_setr(s.rh(sr::kRhVapour), liquid ? 0.0 : 1.0);
    cm_setr(s.rh(sr::kRhLiquid), liquid ? 1.0 : 0.0);
    cm_setr(s.rh(sr::kRhWater), 0.0);
    // The properties belong to the method set the caller made current.
    if (set > 0) cm_seti(s.ih(sr::kIhThermo), set);

    // One SRTRAN call per property: the phase value goes to value slot v.
    REAL q[trs::kCount];
    auto property = [&](INTEGER ireq, int v) {
      INTEGER st = 0;
      const bool vap = ireq == trq::kVapVisc || ireq == trq::kVapCond;
      SRTRAN(number, 0, 0, vap ? ireq : 0, vap ? 0 : ireq, q, st);
      out[v - 1] = q[vap ? trs::kVapPhase : trs::kLiqPhase];
      if (ierr == 0) ierr = st;
    };
    if (kind == ttk::kSurface) {
      property(trq::kSurface, ttv::kSurface);
    } else if (phase == kTtVapour) {
      if (kind != ttk::kConductivity) property(trq::kVapVisc, ttv::kVapVisc);
      if (kind != ttk::kViscosity) property(trq::kVapCond, ttv::kVapCond);
    } else {
      if (kind == ttk::kAll) property(trq::kSurface, ttv::kSurface);
      if (kind != ttk::kConductivity) property(trq::kLiqVisc, ttv::kLiqVisc);
      if (kind != ttk::kViscosity) property(trq::kLiqCond, ttv::kLiqCond);
    }
    const DmConv surf(kDimSurf, kInternal, kInput), visc(kDimVisc, kInternal, kInput),
        cond(kDimCond, kInternal, kInput);
    const DmConv* conv[ttv::kCount] = {&surf, &visc, &cond, &visc, &cond};
    for (int v = 0; v < ttv::kCount; ++v) out[v] = (*conv[v])(out[v]);
  }
  for (INTEGER i = 0; i < n; ++i) values[i] = static_cast<SINGLE>(out[i]);
}

}  // namespace

void TTPROP(INTEGER kind, INTEGER phase, SINGLE* values, const SINGLE* rec, INTEGER& ierr) {
  TempStream tmp;
  ttprop_run(kind, phase, values, rec, ierr, [&tmp] {
    INTEGER result = 0;
    SRCREA(kInternalStream, " ", tmp.number, result);
    return tmp.number;
  });
}

void TTPROP(INTEGER kind, INTEGER phase, SINGLE* values, const SINGLE* rec, INTEGER stream,
            INTEGER& ierr) {
  ttprop_run(kind, phase, values, rec, ierr, [stream] { return stream; });
}

}  // namespace tvx
