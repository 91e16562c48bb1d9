#include "dbaccess/cvcomp.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "company/ksldrp.hpp"
#include "company/stpidl.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "dbaccess/comrd.hpp"
#include "petro/spetvp.hpp"
#include "petro/stmtbp.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "runtime/otline.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/vdens.hpp"

namespace tvx {

namespace {

// Dimension classes of the trace values.
constexpr INTEGER kDimTemp = 1, kDimPres = 4, kDimPresDiff = 5, kDimEnergyRate = 26,
                  kDimMolarEnergy = 28, kDimVolRate = 33;
constexpr INTEGER kInternalSet = 1;

constexpr REAL kStepTol = 1e-6;    // pressure step and volume change, below: stop
constexpr REAL kRelVolTol = 1e-5;  // volume match, relative (volumes of 100 and more)
constexpr REAL kAbsVolTol = 1e-4;  // volume match, absolute
constexpr REAL kLargeVolume = 100.0;
constexpr REAL kMaxStep = 0.95;    // pressure step limit, fraction of the pressure

bool defined(REAL v) { return !is_undef(v); }

// Trace lines: a label, then values converted from the internal set to the
// current one, four to a line in 14 columns.
void trace(const char* label, std::initializer_list<std::pair<REAL, INTEGER>> values) {
  std::string line = label;
  int n = 0;
  for (const auto& [v, dim] : values) {
    char buf[32];
    const REAL x = dim != 0 && defined(v) ? DMCONV(v, dim, kInternalSet, dmtab::kSetCurrent) : v;
    std::snprintf(buf, sizeof buf, "%14.6G", x);
    line += buf;
    if (++n == 4) {
      OTLINE(line);
      line.assign(std::string(std::char_traits<char>::length(label), ' '));
      n = 0;
    }
  }
  if (n > 0) OTLINE(line);
}

bool traced() { return g_gdp.w(gdp::kVapPressTrace) > 0; }

// The temporary copy: its molar volume and enthalpy at (t, p).
struct Copy {
  INTEGER number = 0;
  REAL word(int w) const { return cm_getr(g_head.cur(sr::kWork).rh(w)); }
  void at(REAL t, REAL p) const {
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), t);
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhPres), p);
  }
  bool volume(REAL t, REAL p, REAL& v) const {
    at(t, p);
    REAL rdry = kUndefReal, rho = kUndefReal, a = 0, b = 0;
    INTEGER ierr = 0;
    VDENS(number, rdry, rho, a, b, ierr);
    if (ierr != 0 || !defined(rho) || !(rho > 0)) return false;
    v = 1.0 / rho;
    return true;
  }
  bool enthalpy(REAL t, REAL p, REAL& h) const {
    at(t, p);
    INTEGER ierr = 0;
    ENTHAL(ierr);
    h = word(sr::kRhEnth);
    return defined(h);
  }
};

bool matched(REAL v, REAL va) {
  return va >= kLargeVolume ? std::fabs(v - va) / va < kRelVolTol : std::fabs(v - va) < kAbsVolTol;
}

// Cv of the copy current at position 2; undefined when a step fails.
REAL cv_of(const Copy& c) {
  const REAL ta = c.word(sr::kRhTemp), pa = c.word(sr::kRhPres);
  if (!defined(ta) || !defined(pa) || !(ta > 0) || !(pa > 0)) return kUndefReal;
  REAL va = 0, ha = 0;
  if (!c.volume(ta, pa, va) || !c.enthalpy(ta, pa, ha)) return kUndefReal;
  const REAL tb = ta + 1.0;
  REAL pb = pa * tb / ta, vb = 0;
  if (!c.volume(tb, pb, vb)) return kUndefReal;
  REAL d = (pb - pa) / 10.0, s = 0.0;
  // Secant on the pressure of the warmer state for the volume va.
  for (int it = 1; it <= kCvIterations; ++it) {
    REAL v = 0;
    if (!c.volume(tb, pb + d, v)) return kUndefReal;
    if (std::fabs(v - vb) < kStepTol) break;
    s = (vb - va) * d / (v - vb);
    if (std::fabs(s) < kStepTol) break;
    if (std::fabs(s) > kMaxStep * pb) s = std::copysign(kMaxStep * pb, s);
    pb -= s;
    bool small = false;
    while (std::fabs(d) >= std::fabs(s)) {
      d /= 2;
      if (std::fabs(d) < kStepTol) {
        small = true;
        break;
      }
    }
    if (!c.volume(tb, pb, vb)) return kUndefReal;
    if (traced()) trace(" DELP,PSTEP=", {{d, kDimPresDiff}, {s, kDimPresDiff}});
    if (small || matched(vb, va)) break;
  }
  const REAL rate = c.word(sr::kRhRate);
  if (traced()) {
    trace(" TA,TB,PA,PB=", {{ta, kDimTemp}, {tb, kDimTemp}, {pa, kDimPres}, {pb, kDimPres}});
    trace(" V1,V2,HA,HB=", {{va * rate, kDimVolRate}, {vb * rate, kDimVolRate}});
  }
  if (!matched(vb, va)) return kUndefReal;
  REAL hb = 0;
  if (!c.enthalpy(tb, pb, hb)) return kUndefReal;
  if (traced()) {
    trace(" V1,V2,HA,HB=", {{ha * rate, kDimEnergyRate}, {hb * rate, kDimEnergyRate}});
    trace(" PV1,PV2=", {{pa * va, kDimMolarEnergy}, {pb * vb, kDimMolarEnergy}});
    trace(" HA,HB=", {{ha, kDimMolarEnergy}, {hb, kDimMolarEnergy}});
  }
  return (hb - pb * vb) - (ha - pa * va);
}

}  // namespace

void CVCOMP(INTEGER stream, REAL& cv) {
  cv = kUndefReal;
  if (ISRSTA(stream) < sr::kNormal) return;
  const INTEGER ed = ISPGET();
  if (ed == edition::kCedar || ed == edition::kAlder) {
    // The company package's Cp/Cv; how it gives Cv is not given, so Cv
    // stays undefined.
    SRSET(stream, kSrWritable);
    const CompanyPropRequest r = company_stream_request(cm_rptr(g_head.cur(sr::kWork).vec(1, 1)));
    REAL ratio = kUndefReal;
    INTEGER ierr = 0;
    if (ed == edition::kCedar) KSLGCV(r, ratio, ierr);
    else EDLGCV(r, ratio, ierr);
    return;
  }
  Copy c;
  SRDUP(stream, c.number);
  if (c.number > 0) {
    SRSET(c.number, kSrWritable);
    cv = cv_of(c);
    SRFREE(c.number, 0);
    SRKILL(c.number);
  }
  SRSET(stream, kSrWritable);
}

// ---------------------------------------------------------------------------
// RVPTVP

RvpRoutes rvp_routes_default() { return {SPETVP, STMTBP, SPERVP, SPERV1, SPERV2, IDLRVP}; }

RvpRoutes g_rvp_routes = rvp_routes_default();

namespace {

constexpr REAL kSameTemp = 0.01;  // K: the vapour-pressure temperature is the reference
constexpr int kD86Low = 2, kD86High = 4;  // curve points at 5 and 15 percent
constexpr REAL kSlopeSpan = 10.0;
constexpr INTEGER kNoCurveOption = 6;
constexpr int kTvpSetOption = 13, kRvpSetOption = 14;
constexpr INTEGER kIdlRvpCode = 404;
constexpr REAL kIdlTemp = 300.0;

// Work of RVPTVP, sized to the component count.
struct RvpWork {
  std::vector<REAL> y, k, curve;
  void reserve(std::size_t n) {
    for (auto* v : {&y, &k})
      if (v->size() < n) v->resize(n);
    curve.resize(kCurvePoints);
  }
};
RvpWork g_rvpw;

}  // namespace

void RVPTVP(REAL& rvp, REAL& tvp, INTEGER request) {
  const RvpRoutes& r = g_rvp_routes;
  tvp = kUndefReal;
  const CurStream& s = g_head.cur(sr::kWork);
  const INTEGER stream = s.stream();
  const INTEGER nc = g_co.nc1();
  const auto un = static_cast<std::size_t>(std::max<INTEGER>(nc, 1));
  RvpWork& w = g_rvpw;
  w.reserve(un);
  REAL* z = cm_rptr(s.vec(1, 1));
  const INTEGER own = cm_geti(s.ih(sr::kIhThermo));
  const INTEGER tvp_set = g_prob.o(kTvpSetOption) > 0 ? g_prob.o(kTvpSetOption) : own;
  const REAL t = g_gcl.r(gcl::kVapPressReal);
  INTEGER ierr = 0;
  r.spetvp(stream, tvp_set, nc, t, z, w.y.data(), w.k.data(), ierr, tvp);
  if (request != 1) {
    rvp = kUndefReal;
    return;
  }
  const INTEGER method = g_gcl.w(gcl::kVapPressOption);
  // A method outside 1..7 gives no Reid value.
  rvp = kUndefReal;
  if (method < 1 || method > 7) return;
  if (method == 7) {
    REAL t300 = kIdlTemp;
    r.idlrvp(kIdlRvpCode, 1, 1, z, g_co.total(), rvp, t300);
    return;
  }

  // The D86 curve, from the components sorted by normal boiling point.
  bool curve = false;
  if (g_prob.o(popt::kPetroOption) != kNoCurveOption) {
    const INTEGER st = composition_curve(crv::kD86, z, nc, 0, w.curve.data(), r.stmtbp, g_head.water);
    curve = st == 0 && defined(w.curve[kD86Low - 1]) && defined(w.curve[kD86High - 1]);
  }
  const INTEGER rvp_set = g_prob.o(kRvpSetOption) > 0 ? g_prob.o(kRvpSetOption) : own;
  REAL tvp100 = tvp;
  if (std::fabs(t - kRvpTemp) > kSameTemp) {
    INTEGER e = 0;
    r.spetvp(stream, tvp_set, nc, kRvpTemp, z, w.y.data(), w.k.data(), e, tvp100);
  }
  INTEGER e = 0;
  switch (method) {
    case 1:
    case 2:
      // Without the curve the slope is not known: no value.
      if (curve)
        r.spervp(method, 1, (w.curve[kD86High - 1] - w.curve[kD86Low - 1]) / kSlopeSpan, tvp100, rvp);
      break;
    case 3:
      r.sperv1(stream, rvp_set, nc, z, tvp100, e, rvp);
      break;
    default:
      r.sperv2(method, stream, rvp_set, nc, z, tvp100, e, rvp);
      break;
  }
}

namespace {

// Identification numbers of water, oxygen, nitrogen and air: a stream that
// is almost one of them has no Reid test.
constexpr INTEGER kNoRvpIds[] = {16020200, 16020040, 16020090, 16020160};
constexpr REAL kNoRvpShare = 0.95;
constexpr INTEGER kDimPressure = 4;

bool no_rvp_stream() {
  const CurStream& s = g_head.cur(sr::kWork);
  const INTEGER n = std::clamp<INTEGER>(g_paidx.ncomp, 0, pa::kMaxComps);
  const INTEGER held = g_co.nc1();
  for (INTEGER i = 1; i <= n; ++i) {
    const INTEGER p = g_paidx.pos(i);
    if (p < 1 || p > held) continue;
    const INTEGER id = co_const_int(cocd::kLibraryNumber, p);
    if (std::find(std::begin(kNoRvpIds), std::end(kNoRvpIds), id) != std::end(kNoRvpIds) &&
        cm_getr(s.vec(1, static_cast<int>(p))) > kNoRvpShare)
      return true;
  }
  return false;
}

}  // namespace

bool rvptvp_row(Str attr, PaReals rval, INTEGER& idim, INTEGER iuom) {
  REAL rvp = kUndefReal, tvp = kUndefReal;
  if (feq(attr, "ReidVapPres")) {
    idim = 0;
    if (no_rvp_stream()) {
      rval.put(1, 0.0);
      return true;
    }
    RVPTVP(rvp, tvp, 1);
    rval.put(1, rvp);
    return true;
  }
  if (feq(attr, "TrueVapPres")) {
    idim = kDimPressure;
    RVPTVP(rvp, tvp, 0);
    rval.put(1, DMCONV(tvp, kDimPressure, kInternalSet, iuom));
    return true;
  }
  return false;
}

void rvptvp_keys(std::vector<PaKeyDoc>& out) {
  out.push_back({"ReidVapPres", pa::kReal, 0, "1"});
  out.push_back({"TrueVapPres", pa::kReal, kDimPressure, "1"});
}

}  // namespace tvx
