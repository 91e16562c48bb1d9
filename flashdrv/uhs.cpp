#include "flashdrv/uhs.hpp"

#include <algorithm>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/uflsh.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/svcalc.hpp"
#include "thermo/vdens.hpp"

namespace tvx {

namespace {

constexpr INTEGER kClassTemp = 1, kClassPres = 4, kClassDuty = 26, kClassEntropy = 29,
                  kClassHeatCap = 30, kClassRate = 31;
constexpr INTEGER kIn = dmtab::kSetInput, kInt = dmtab::kSetInternal;
constexpr INTEGER kAdiabaticAtP = 3;  // UFLSH flash type
constexpr INTEGER kOptEnthalpy = 1;   // enthalpy with its temperature derivative
constexpr int kVecFeed = 1, kVecVapour = 2, kVecLiquid = 3;

// Scratch of one call: the mole fractions and the flash products of the
// entropy request (never state between calls).
struct UhsScratch {
  std::vector<REAL> x;
  ServiceRecords rec;
};
UhsScratch g_uhs;

bool has_method(INTEGER code) { return code != kUndefInt && code > 0; }

// Mole fractions of a product record: its component rates over their sum.
// A product without amount keeps the fractions x holds (the record's own).
void product_fractions(const SINGLE* prod, INTEGER nt, std::vector<REAL>& x) {
  REAL sum = 0;
  for (INTEGER i = 1; i <= nt; ++i) sum += srw(prod, svr::comp(i));
  if (sum > 0)
    for (INTEGER i = 1; i <= nt; ++i) x[static_cast<std::size_t>(i - 1)] = srw(prod, svr::comp(i)) / sum;
}

// The chosen product phase of the adiabatic flash of the record; null when
// the flash failed.
const SINGLE* adiabatic_product(const SINGLE* rec, INTEGER iphase) {
  ServiceRecords& r = g_uhs.rec;
  INTEGER st = 0;
  UFLSH(rec, r.vap, r.liq, r.wat, r.aux, kAdiabaticAtP, st);
  if (st != 0) return nullptr;
  return iphase == uhs::kVapour ? r.vap : r.liq;
}

// The record's conditions (internal units) and mole fractions into x;
// false with ierr set for a bad phase or record. rate 0 for a record
// without amount (every result 0).
struct RecordState {
  INTEGER nt = 0;
  REAL f = 0, fi = 0, t = 0, p = 0;
};
bool record_state(INTEGER iphase, const SINGLE* rec, RecordState& r, std::vector<REAL>& x,
                  INTEGER& ierr) {
  if (iphase != uhs::kVapour && iphase != uhs::kLiquid) {
    ierr = uhs::kBadPhase;
    return false;
  }
  r.nt = svc_ncomp();
  r.f = srw(rec, svr::kRate);
  r.t = DMCONV(srw(rec, svr::kTemp), kClassTemp, kIn, kInt);
  r.p = DMCONV(srw(rec, svr::kPres), kClassPres, kIn, kInt);
  bool bad = r.f < 0 || r.t < uhs::kTMin || r.t > uhs::kTMax || r.p < uhs::kPMin ||
             r.p > uhs::kPMax || r.nt > svr::kMaxComp;
  for (INTEGER i = 1; i <= r.nt; ++i) bad = bad || srw(rec, svr::comp(i)) < 0;
  if (bad) {
    ierr = uhs::kBadRecord;
    return false;
  }
  if (IRDIFF(r.f, 0.0) == 0) {
    r.f = 0;
    return true;
  }
  r.fi = DMCONV(r.f, kClassRate, kIn, kInt);
  x.assign(static_cast<std::size_t>(std::max<INTEGER>(r.nt, 1)), 0.0);
  for (INTEGER i = 1; i <= r.nt; ++i) x[static_cast<std::size_t>(i - 1)] = srw(rec, svr::comp(i)) / r.f;
  return true;
}

// Entropy of the record's amount (input units) of phase iphase of
// composition x at the record's conditions.
REAL phase_entropy(INTEGER iphase, const RecordState& r, const std::vector<REAL>& x, INTEGER& ierr) {
  REAL s = 0, ds = 0, z = 0;
  INTEGER e = 0;
  if (iphase == uhs::kVapour && has_method(g_thm.sv.code))
    SVCALC(r.nt, r.t, r.p, x.data(), s, ds, z, 0, 0, e);
  else if (iphase == uhs::kLiquid && has_method(g_thm.sl.code))
    SLCALC(r.nt, r.t, r.p, x.data(), s, ds, z, 0, 0, comp_type_vector(), e);
  if (e > 0) ierr = uhs::kCalcError;
  return DMCONV(s, kClassEntropy, kInt, kIn) * r.f;
}

// Wet density of the phase of composition x (water included) at t (K),
// p (kPa) and molar rate fi from the density calculator on the service
// stream.
REAL phase_rho(INTEGER iphase, INTEGER nt, const std::vector<REAL>& x, REAL t, REAL p, REAL fi,
               INTEGER& ierr) {
  const INTEGER before = g_head.cur(sr::kWork).stream();
  const INTEGER isno = svc_stream_take();
  const CurStream& cs = g_head.cur(sr::kWork);
  const INTEGER nv = g_co.nc1();
  const bool vapour = iphase == uhs::kVapour;
  for (INTEGER i = 1; i <= nv; ++i) {
    const REAL xi = i <= nt ? x[static_cast<std::size_t>(i - 1)] : 0.0;
    cm_setr(cs.vec(kVecFeed, i), xi);
    cm_setr(cs.vec(kVecVapour, i), vapour ? xi : 0.0);
    cm_setr(cs.vec(kVecLiquid, i), vapour ? 0.0 : xi);
  }
  cm_setr(cs.rh(sr::kRhTemp), t);
  cm_setr(cs.rh(sr::kRhPres), p);
  cm_setr(cs.rh(sr::kRhRate), fi);
  cm_setr(cs.rh(rhw::kVapFrac), vapour ? 1.0 : 0.0);
  cm_setr(cs.rh(rhw::kWaterFrac), 0.0);
  cm_setr(cs.rh(rhw::kLiqFrac), vapour ? 0.0 : 1.0);
  REAL dry = 0, rho = 0, c = 0, d = 0, e = 0, f = 0;
  INTEGER st = 0;
  if (vapour)
    VDENS(isno, dry, rho, c, d, st);
  else
    LDENS(isno, dry, rho, c, d, e, f, st);
  if (st > 0) ierr = uhs::kDensError;
  svc_stream_give(before);
  return rho;
}

}  // namespace

void UHS(INTEGER iprop, INTEGER iphase, const SINGLE* rec, SINGLE& out1, SINGLE& out2,
         INTEGER& ierr) {
  ierr = 0;
  REAL r1 = 0, r2 = 0;
  auto done = [&]() {
    out1 = static_cast<SINGLE>(r1);
    out2 = static_cast<SINGLE>(r2);
  };
  if (iprop < uhs::kEnthalpy || iprop > uhs::kZ) {
    ierr = uhs::kBadProp;
    return done();
  }
  RecordState r;
  std::vector<REAL>& x = g_uhs.x;
  if (!record_state(iphase, rec, r, x, ierr) || r.f == 0) return done();

  if (iprop == uhs::kEnthalpy) {
    REAL h = 0, cp = 0, hw = 0, dhw = 0, z = 0, hdep = 0;
    INTEGER e = 0, kflag = 1;
    if (iphase == uhs::kVapour)
      HVCALC(r.nt, r.t, r.p, x.data(), h, cp, hw, dhw, z, kOptEnthalpy, 0, e, kflag, hdep);
    else
      HLCALC(r.nt, r.t, r.p, x.data(), h, cp, hw, dhw, z, kOptEnthalpy, 0, e, kflag, hdep);
    if (e > 0) ierr = uhs::kCalcError;
    r1 = svr::kEnthScale * DMCONV(r.fi * h, kClassDuty, kInt, kIn);
    r2 = DMCONV(cp, kClassHeatCap, kInt, kIn);
  } else if (iprop == uhs::kEntropy) {
    const SINGLE* prod = adiabatic_product(rec, iphase);
    if (prod == nullptr) {
      ierr = uhs::kBadRecord;
      return done();
    }
    product_fractions(prod, r.nt, x);
    r1 = phase_entropy(iphase, r, x, ierr);
  } else {
    r1 = uhs_z(phase_rho(iphase, r.nt, x, r.t, r.p, r.fi, ierr), r.t, r.p);
  }
  done();
}

void uhs_entropy(INTEGER iphase, const SINGLE* rec, const SINGLE* prod, SINGLE& out, INTEGER& ierr) {
  ierr = 0;
  out = 0.0F;
  RecordState r;
  std::vector<REAL>& x = g_uhs.x;
  if (!record_state(iphase, rec, r, x, ierr) || r.f == 0) return;
  product_fractions(prod, r.nt, x);
  out = static_cast<SINGLE>(phase_entropy(iphase, r, x, ierr));
}

REAL uhs_z(REAL rho, REAL t, REAL p) { return rho > 0 ? p / (rho * kGasConstant * t) : 0.0; }

}  // namespace tvx
