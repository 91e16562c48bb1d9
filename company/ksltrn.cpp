#include "company/ksltrn.hpp"

#include "company/bgnfug.hpp"
#include "company/brcall.hpp"
#include "company/cvmeth.hpp"
#include "company/edinit.hpp"
#include "company/kslvpr.hpp"
#include "company/pkgcall.hpp"
#include "company/t8dp26.hpp"
#include "datamgr/cminit.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"
#include "thermo/cltrn.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/sxprop.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

constexpr INTEGER kMsgTransportFailure = 2000060004;
constexpr INTEGER kCedarSadip = 715;
constexpr int kCedarTrnNameLen = 10;

enum class TrProp { kConductivity, kViscosity, kSurface };

TrProp property(INTEGER ireq) {
  switch (ireq) {
    case trq::kVapCond:
    case trq::kLiqCond: return TrProp::kConductivity;
    case trq::kSurface: return TrProp::kSurface;
    default: return TrProp::kViscosity;
  }
}

bool vapour_request(INTEGER ireq) { return ireq == trq::kVapCond || ireq == trq::kVapVisc; }

// The water-free composition of the request's phase.
const REAL* dry_phase(const TransportCall& c) { return vapour_request(c.ireq) ? c.ydry : c.xdry; }

// Role not given: the package's results have no given position or scaling.
void role_not_given(TransportResult& r) {
  r.qd = kUndefReal;
  r.qp = kUndefReal;
  r.ierr = kRoleNotGiven;
}

}  // namespace

bool company_transport(const TransportCall& c, TransportResult r) {
  switch (ISPGET()) {
    case edition::kDogwood: BRTTRN(c, r); return true;
    case edition::kBirch: MOBTRN(c, r); return true;
    case edition::kCedar: KSLTRN(c, r); return true;
    case edition::kAlder:
      if (ISEDL(c.code)) {
        EDLTRN(c, r);
        return true;
      }
      if (ISMOBL(c.code)) {
        MOBTRN(c, r);
        return true;
      }
      return false;
    default: return false;
  }
}

void BRTTRN(const TransportCall& c, TransportResult r) {
  DogwoodCall d(c.nv, c.t, c.p, dry_phase(c));
  INTEGER par = 0;
  g_pkg_br.BTRPAR(&par);
  REAL mwx = 0.0, mw = 0.0, sx = 0.0, s = 0.0;
  SXPROP(sxk::kMw, 1, c.nv, c.iwat, vapour_request(c.ireq) ? c.y : c.x, mwx, mw, sx, s);
  INTEGER ireq = c.ireq;
  if (vapour_request(c.ireq)) {
    call_entry(g_pkg_br.VAPPRO, {&d.nc, &d.t, &d.p, d.x, &mwx, &par, &ireq, nullptr, nullptr,
                                 nullptr, nullptr});
  } else {
    call_entry(g_pkg_br.LIQPRO, {&d.nc, &d.t, &d.p, d.x, &mwx, &par, &ireq, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  }
  role_not_given(r);
}

void EDLTRN(const TransportCall& c, TransportResult r) {
  const TrProp prop = property(c.ireq);
  const char* key = prop == TrProp::kConductivity ? "THCOND"
                    : prop == TrProp::kSurface    ? "SRFTN"
                                                  : "DYNVIS";
  const AlderKeys keys = prop == TrProp::kViscosity ? AlderKeys{"COMP", "MW", key}
                                                    : AlderKeys{"COMP", key};
  AlderState s;
  s.t = c.t;
  s.p = c.p / 1000.0;
  s.phase = vapour_request(c.ireq) ? 1 : 0;
  s.method = alder_method(c.code);
  s.set = g_ths.current_set;
  INTEGER word = thermo_water_word();
  s.comp = &word;
  s.nc = c.nv;
  AlderSlots<kMxpSlots> v{const_cast<REAL*>(dry_phase(c))};
  alder_check(alder_mxp(keys, v, s, "EDLTRN"), false, "EDLTRN");
  const bool liquid = !vapour_request(c.ireq);
  if (liquid && c.iwat > 0) {
    AlderSlots<kPr1Slots> w{};
    alder_check(alder_pr1(AlderKeys{key}, w, s, "EDLTRN"), false, "EDLTRN");
  }
  if (liquid && c.fwat > 0.0) {
    INTEGER status = 0;
    std::array<void*, 35> a{};
    a[30] = &status;  // argument 31
    call_entry(g_pkg_exx.EDL2MX, a);
    if (status < 0) ERRQST(kMsgTransportFailure, "EDLTRN");
  }
  // Which result is scaled by 1000 and which by 0.001 is not given: none is
  // taken.
  role_not_given(r);
}

void KSLTRN(const TransportCall& c, TransportResult r) {
  CedarList list(c.nv);
  const Str method = c.code == kCedarSadip ? "SADIP     " : "COMPOUND  ";
  const INTEGER phase = vapour_request(c.ireq) ? 2 : 1;
  PkgText<kCedarTrnNameLen> name(method);
  PkgText<kCedarNameLen> phname(cedar_phase(phase));
  REAL t = c.t, p = c.p, q = 0.0;
  void* x = pkg_addr(dry_phase(c));
  REAL (*water)(REAL) = WLVISC;
  switch (property(c.ireq)) {
    case TrProp::kViscosity:
      call_entry(g_pkg_shl2.SPPVIS, {list.id, &list.n, &t, &p, x, name.addr(), name.len_addr(),
                                     phname.addr(), phname.len_addr(), &q, &g_cedar_pkg.word});
      break;
    case TrProp::kConductivity:
      water = WLCOND;
      call_entry(g_pkg_shl2.SPPTHC, {list.id, &list.n, &t, &p, x, name.addr(), name.len_addr(),
                                     phname.addr(), phname.len_addr(), &q, &g_cedar_pkg.word});
      break;
    case TrProp::kSurface:
      water = WLSURF;
      call_entry(g_pkg_shl2.SPPIFT, {list.id, &list.n, &t, &p, x, pkg_addr(c.ydry), name.addr(),
                                     name.len_addr(), &q, &g_cedar_pkg.word});
      break;
  }
  cedar_warnings(method, c.ireq, CedarRule::kProperty);
  r.qd = q;
  if (phase == 1 && c.iwat > 0) r.qw = water(c.t);
  if (c.fwat > 0.0) {
    r.qp = kUndefReal;  // how the package's value and the water's combine is not given
    r.ierr = kRoleNotGiven;
    return;
  }
  r.qp = q;
  r.ierr = 0;
}

void MOBTRN(const TransportCall& c, TransportResult r) {
  // The package's constants 50.0, 977.5944444444444, 999.014 and 0.9999 have
  // no given role: none is used, and the results answer undefined.
  const TrProp prop = property(c.ireq);
  if (prop == TrProp::kSurface) {
    role_not_given(r);  // no Birch entry serves the surface tension
    return;
  }
  INTEGER work = ICMGTR(c.nv, 0);
  REAL* x = work != 0 ? cm_rptr(work + 1) : nullptr;
  const REAL* z = dry_phase(c);
  for (INTEGER i = 0; i < c.nv; ++i) x[i] = z[i];
  INTEGER nc = c.nv, ireq = c.ireq;
  REAL t = c.t, p = c.p;
  auto* entry = prop == TrProp::kViscosity ? g_pkg_mob.MOBILV : g_pkg_mob.MOBILT;
  call_entry(entry, {&nc, &t, &p, x, &ireq, nullptr, nullptr, nullptr});
  if (work != 0) CMFRER(work);
  role_not_given(r);
}

}  // namespace tvx
