// The property services (vprops.hpp): VPROPS, the properties of one phase
// of a composition in SI units from the service's own flash, and the phase
// volume flows and water or steam properties on service stream records.
#include "flashdrv/vprops.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "flash3/flashw.hpp"
#include "flash3/flcald.hpp"
#include "flash/flhook.hpp"
#include "flashdrv/uhs.hpp"
#include "flashdrv/vflash.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/svcscope.hpp"
#include "thermo/ttprop.hpp"
#include "thermo/vdens.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

ServiceRecords g_vprrec;

namespace {

constexpr INTEGER kClassTemp = 1, kClassPres = 4, kClassMass = 7, kClassLiqVol = 16,
                  kClassVapVol = 17, kClassEnth = 28, kClassEntropy = 29, kClassHeatCap = 30,
                  kClassRate = 31, kClassLiqFlow = 33, kClassVapFlow = 34, kClassCond = 35,
                  kClassVisc = 40, kClassSurf = 42;
constexpr INTEGER kIn = dmtab::kSetInput, kInt = dmtab::kSetInternal, kSi = dmtab::kSetSi;
constexpr INTEGER kIsothermal = 1;
constexpr int kVecFeed = 1, kVecVapour = 2, kVecLiquid = 3;
constexpr INTEGER kUdensBadPhase = 1, kUdensNoDensity = 2;
constexpr const char* kFile = "VProps.txt";
// Water fraction of a phase above which water is the phase's main component
// rather than a solute in it: a half, the share past which water is the
// majority, so that below the ice point the phase's steam is judged as
// water alone (by its frost point), not as dilute steam.
constexpr REAL kMostlyWater = 0.5;
// K-value call of the phase's water test: rigorous K-values (the flash's
// own request) with both phases' roots.
constexpr INTEGER kKBothPhases = 12, kKRigorous = 1;
// Relative excess of water over the solubility that still counts as the
// solubility itself. A phase the flash hands out saturated holds that
// share only as closely as the flash's split closes and its words round:
// its shares are normalised from mole numbers whose sums close within the
// split's tolerance, and reach VPROPS through single-precision words (6e-8
// each). A vapour of 3e-6 of a cold feed beside free water (111 K, 25 kPa)
// holds 1.6e-5 more water than its saturation: 1e-4 covers that, and is
// far below any real excess of water (free water of 1e-4 of the phase's
// dissolved water).
constexpr REAL kSaturatedShare = 1e-4;
// Share of a phase its own flash may split off as its incipient phase of
// the other kind and still hand the phase out whole. A phase a flash
// handed out is saturated: flashed alone at the state it lies on its
// bubble or dew point, which its flash meets only as closely as the split
// it came from closed, and may split off a sliver of its incipient phase.
// The sliver is that closure over the phases' composition difference,
// largest near a critical point where the two differ least: the liquid of
// a split at 412 K and 5.1 MPa (a butane-rich liquid beside a vapour of
// twice its water) splits off 4e-5. 1e-4 covers that and is no second
// phase of any weight in the phase's properties.
constexpr REAL kIncipientShare = 1e-4;

// The water-free part of phase comp (water component iw present) into
// dry, normalised; its water entry zero.
void water_free(const REAL* comp, INTEGER nc, INTEGER iw, REAL* dry) {
  const REAL rest = 1.0 - comp[iw - 1];
  for (INTEGER i = 1; i <= nc; ++i) dry[i - 1] = i == iw ? 0.0 : comp[i - 1] / rest;
}

REAL factor(INTEGER cls) {
  REAL f = 1, o = 0;
  DMFACT(cls, kInt, kIn, f, o);
  return f;
}

}  // namespace

namespace {

// What the density calculator gave for the record's phase.
struct PhaseDensity {
  REAL dry = 0, wet = 0, dry_frac = 0, fi = 0;
  REAL t = 0, p = 0;  // the record's conditions, internal units
  INTEGER st = 0;
};

// The service stream set to phase iphase (1 or 2) of the record, then the
// phase's density calculator.
PhaseDensity phase_density(INTEGER iphase, const SINGLE* rec) {
  PhaseDensity out;
  const INTEGER nc = svc_ncomp();
  const INTEGER isno = svc_stream_take();
  const CurStream& cs = g_head.cur(sr::kWork);
  const REAL f = srw(rec, svr::kRate);
  const REAL fi = DMCONV(f, kClassRate, kIn, kInt);
  out.fi = fi;
  cm_setr(cs.rh(sr::kRhRate), fi);
  out.t = DMCONV(srw(rec, svr::kTemp), kClassTemp, kIn, kInt);
  out.p = DMCONV(srw(rec, svr::kPres), kClassPres, kIn, kInt);
  cm_setr(cs.rh(sr::kRhTemp), out.t);
  cm_setr(cs.rh(sr::kRhPres), out.p);
  const INTEGER nv = g_co.nc1();
  const bool vapour = iphase == 1;
  for (INTEGER i = 1; i <= nv; ++i) {
    const REAL z = i <= nc && f > 0 ? srw(rec, svr::comp(i)) / f : 0.0;
    cm_setr(cs.vec(kVecFeed, i), z);
    cm_setr(cs.vec(kVecVapour, i), vapour ? z : 0.0);
    cm_setr(cs.vec(kVecLiquid, i), vapour ? 0.0 : z);
  }
  REAL d = 0, e = 0, g = 0;
  if (vapour) {
    cm_setr(cs.rh(rhw::kVapFrac), 1.0);
    cm_setr(cs.rh(rhw::kLiqFrac), 0.0);
    cm_setr(cs.rh(rhw::kWaterFrac), 0.0);
    VDENS(isno, out.dry, out.wet, out.dry_frac, d, out.st);
  } else {
    const INTEGER w = g_head.water;
    REAL fw = 0.0, h = 1.0;
    if (w >= 1 && w <= nv) {
      fw = srw(rec, svr::kWaterFrac);
      h = 1.0 - fw;
      if (h > 0) {
        cm_setr(cs.vec(kVecLiquid, w), cm_getr(cs.vec(kVecFeed, w)) - fw);
        for (INTEGER i = 1; i <= nv; ++i) cm_setr(cs.vec(kVecLiquid, i), cm_getr(cs.vec(kVecLiquid, i)) / h);
      }
    }
    cm_setr(cs.rh(rhw::kWaterFrac), fw);
    cm_setr(cs.rh(rhw::kLiqFrac), h);
    cm_setr(cs.rh(rhw::kVapFrac), 0.0);
    LDENS(isno, out.dry, out.wet, d, out.dry_frac, e, g, out.st);
  }
  return out;
}

// Dry and wet volume flows of the phase (input units) from its densities.
void volume_flows(INTEGER iphase, const PhaseDensity& d, SINGLE& dry, SINGLE& wet,
                  INTEGER& status) {
  // A density the calculator could not give is no volume: refuse it.
  if (d.st != 0 || !(d.wet > 0)) {
    status = kUdensNoDensity;
    return;
  }
  const DmConv flow(iphase == 1 ? kClassVapFlow : kClassLiqFlow, kInt, kIn);
  wet = static_cast<SINGLE>(flow(d.fi / d.wet));
  dry = static_cast<SINGLE>(d.dry > 0 ? flow(d.dry_frac * d.fi / d.dry) : 0.0);
}

// A phase of water alone: every other component absent.
bool water_phase(const REAL* comp, INTEGER nc) {
  const INTEGER w = g_head.water;
  if (w < 1 || w > nc || !(comp[w - 1] > 0)) return false;
  for (INTEGER i = 1; i <= nc; ++i)
    if (i != w && comp[i - 1] != 0.0) return false;
  return true;
}

// Water's molar entropy (kJ/(kmol K)) in phase iphase at the record's
// temperature and pressure (the state of its other properties) by the
// method set's water method.
REAL water_entropy(INTEGER iphase, const SINGLE* rec) {
  const REAL t = DMCONV(srw(rec, svr::kTemp), kClassTemp, kIn, kInt);
  const REAL p = DMCONV(srw(rec, svr::kPres), kClassPres, kIn, kInt);
  REAL s = 0, ds = 0;
  WPROP(kWpEntropy, g_ths.water_method, t, p, s, ds, iphase == 1 ? kWpSteam : kWpLiquid,
        g_ths.gas_water, 0, 0, 0.0);
  return s;
}

// Whether phase iphase (1 vapour, 2 liquid) of composition comp (water
// present, below kMostlyWater) at the state of record rec holds its water
// dissolved: the free-water flash's own test (water_dissolves,
// flash3/flashw.hpp) with the phase as the whole of its kind, on water's
// K-value and solubility from the K-value call the flash makes, at the
// phase's composition and at the record's temperature and pressure, those
// the flash of the phase ran at. A phase saturated within the flash's
// closure (kSaturatedShare) holds it. The call's water words (XWD, YWD)
// are left as they were.
bool water_dissolved(const REAL* comp, INTEGER nc, INTEGER iphase, const SINGLE* rec) {
  const REAL t = DMCONV(srw(rec, svr::kTemp), kClassTemp, kIn, kInt);
  const REAL p = DMCONV(srw(rec, svr::kPres), kClassPres, kIn, kInt);
  const INTEGER nv = g_co.nv(), iw = g_head.water;
  if (nv < iw || nv > nc) return false;
  std::array<REAL, svr::kMaxComp> k{};
  REAL zv = 0, zl = 0, arg = 0;
  INTEGER phases = 0, ier = 0;
  const REAL xwd_kept = g_ths.xwd, ywd_kept = g_ths.ywd;
  KCALC(nv, nv, comp, comp, k.data(), t, p, zv, zl, kKBothPhases, 0, kKRigorous, phases, arg, ier);
  const REAL xwd = g_ths.xwd, kw = k[static_cast<std::size_t>(iw - 1)];
  g_ths.xwd = xwd_kept;
  g_ths.ywd = ywd_kept;
  if (ier > 0 || !(xwd > 0) || !(kw > 0)) return false;
  const REAL zw = comp[iw - 1] / (1.0 + kSaturatedShare);
  const bool vapour = iphase == 1;
  return water_dissolves(zw, vapour ? 0.0 : 1.0, vapour ? 1.0 : 0.0, kw, xwd);
}

// Properties 4 to 9 of a sound answer: finite, compressibility and wet
// volume above zero, the dry volume not below, and a heat capacity of a
// fluid: at least 2.5 R, the ideal monatomic gas's (J/(kmol K), within the
// single-precision words' rounding).
bool thermo_physical(const REAL* props) {
  constexpr REAL kCpFloor = 2.5 * kGasConstant * 1000.0 * (1 - 1e-4);
  for (int k = vpr::kEnth; k <= vpr::kWetVol; ++k)
    if (!std::isfinite(props[k - 1])) return false;
  return props[vpr::kCp - 1] >= kCpFloor && props[vpr::kZ - 1] > 0 &&
         props[vpr::kWetVol - 1] > 0 && props[vpr::kDryVol - 1] >= 0;
}

}  // namespace

void UDENS(INTEGER iphase, const SINGLE* rec, SINGLE& dry, SINGLE& wet, INTEGER& status) {
  dry = wet = 0.0F;
  status = 0;
  if (iphase != 1 && iphase != 2) {
    status = kUdensBadPhase;
    return;
  }
  const INTEGER before = g_head.cur(sr::kWork).stream();
  volume_flows(iphase, phase_density(iphase, rec), dry, wet, status);
  svc_stream_give(before);
}

void UH2OP(INTEGER code, INTEGER phase, SINGLE t, SINGLE p, SINGLE& value, SINGLE& second) {
  const REAL ti = DMCONV(t, kClassTemp, kIn, kInt), pi = DMCONV(p, kClassPres, kIn, kInt);
  REAL v = 0, dv = 0;
  WPROP(code == uh2::kVolume2 ? uh2::kVolume : code, code < uh2::kVapPress ? 1 : 0, ti, pi, v, dv,
        phase, g_ths.gas_water, 0, 0, 0.0);
  const REAL ft = factor(kClassTemp);
  auto with = [&](INTEGER cls, REAL div) {
    value = static_cast<SINGLE>(DMCONV(v, cls, kInt, kIn) / div);
    second = static_cast<SINGLE>(DMCONV(dv, cls, kInt, kIn) / ft);
  };
  switch (code) {
    case uh2::kVolume: with(kClassVapVol, factor(kClassMass)); break;
    case uh2::kEnthalpy: with(kClassEnth, 1.0); break;
    case uh2::kEntropy: with(kClassEntropy, 1.0); break;
    case uh2::kVolume2: with(kClassLiqVol, factor(kClassMass)); break;
    case uh2::kVapPress:
      value = static_cast<SINGLE>(DMCONV(v, kClassPres, kInt, kIn));
      second = static_cast<SINGLE>(dv);
      break;
    case uh2::kSatTemp:
      value = static_cast<SINGLE>(DMCONV(v, kClassTemp, kInt, kIn));
      second = static_cast<SINGLE>(dv);
      break;
    default:
      value = static_cast<SINGLE>(v);
      second = static_cast<SINGLE>(dv);
      break;
  }
}

void VPROPS(INTEGER debug, Str id, REAL t, REAL p, REAL* comp, INTEGER iphase, INTEGER ncomp,
            INTEGER nprop, REAL* props, INTEGER& status) {
  status = vpr::kDone;
  ServiceTrace trace;
  if (debug > 0) {
    const int io = trace.open(kFile);
    if (io != 0) {
      status = io;
      return;
    }
    trace.text("Debug from VProps for file", kFile);
    trace.text("Stream ID", id);
    trace.value("TEMPIN", t);
    trace.value("PRESIN", p);
    trace.value("NCOMP", static_cast<long long>(ncomp));
    trace.value("IPHASE", static_cast<long long>(iphase));
  }
  auto fail = [&](INTEGER code) {
    status = code;
    trace.error(code);
  };
  // The array holds nine properties: a larger count clears no more.
  std::fill_n(props, std::clamp<INTEGER>(nprop, 0, vpr::kProps), 0.0);
  ServiceRecords& r = g_vprrec;
  std::fill_n(r.feed, svr::kWords, 0.0F);
  const INTEGER nc = svc_ncomp();
  if (ncomp != nc || nc <= 0 || nc > svr::kMaxComp) return fail(vpr::kBadCount);
  INTEGER set = 0;
  if (GSTHER(id, set) != 0) return fail(vpr::kNoStream);
  const HoldPosition2 hold;
  trace.value(" Thermo set number", static_cast<long long>(set));
  REAL sum = 0;
  for (INTEGER i = 0; i < nc; ++i) sum += comp[i];
  if (!(sum > 0)) return fail(vpr::kNoComposition);
  for (INTEGER i = 0; i < nc; ++i) comp[i] /= sum;

  const REAL dtemp = DMCONV(t, kClassTemp, kSi, kIn);
  const REAL dpres = DMCONV(p / vfl::kPresScale, kClassPres, kSi, kIn);
  trace.value("DTEMP  (Input units)", dtemp);
  trace.value("DPRES  (Input units)", dpres);
  srw(r.feed, svr::kRate) = 1.0F;
  srw(r.feed, svr::kTemp) = static_cast<SINGLE>(dtemp);
  srw(r.feed, svr::kPres) = static_cast<SINGLE>(dpres);
  for (INTEGER i = 1; i <= nc; ++i) srw(r.feed, svr::comp(i)) = static_cast<SINGLE>(comp[i - 1]);

  // The products give the phase fractions and the entropy's composition;
  // their enthalpies only the feed's word 4, which the trace alone shows.
  INTEGER st = 0;
  UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, kIsothermal, st,
        trace.on() ? ufl::kAllWords : ufl::kNoEnthalpy);
  const INTEGER iw = g_head.water;
  const bool has_water = iw >= 1 && iw <= nc && comp[iw - 1] > 0;
  // A phase whose own flash at the state finds no answer is still the
  // phase asked where it is water-free: a phase a flash handed out is
  // saturated, and flashed alone it may sit on the edge of a second liquid
  // that the two-phase route cannot hand out. It is described as a
  // one-phase record of the kind asked, on that kind's own root (a kind
  // with only a pseudo-root answers kNoPhase below). So is a phase holding
  // a share of water it dissolves whole by the free-water flash's test (the
  // liquid of a split beside free water, saturated), no free water to
  // separate. A phase with more water, or mostly water, keeps the flash's
  // failure: without the flash its free water is unknown.
  const bool own_root =
      st == ufl::kFailed &&
      (!has_water || (comp[iw - 1] <= kMostlyWater && water_dissolved(comp, nc, iphase, r.feed)));
  if (st != 0 && !own_root) return fail(vpr::kFlash - st);
  if (own_root) {
    trace.line(" Flash failed: the phase on its own root");
    for (SINGLE* prod : {r.vap, r.liq, r.wat}) std::fill_n(prod, svr::kWords, 0.0F);
    std::copy_n(r.feed, svr::kWords, iphase == 1 ? r.vap : r.liq);
  }
  // The flash of the phase at the state handed it out whole as the kind
  // asked: where that kind has no root of its own but the fluid has a
  // single one (the cubic's, the water function's), the phase is that one
  // fluid (a liquid beyond its spinodal, past a critical point). Whole
  // means beside no more than a sliver (kIncipientShare) of its incipient
  // phase of the other kind, the saturated phase's own flash closing on
  // its bubble or dew point (the liquid of a near-critical split whose
  // single root is a vapour's by density).
  // A vapour its own flash hands out whole as a liquid is that one fluid
  // too where its root is no liquid by density (FVDENS): the criterion by
  // which a split's less dense phase stands as its vapour. Near a critical
  // point the cubic takes such a root for a liquid's by its near-spinodal
  // part (the nitrogen-rich vapour of a split at 130 K and 3.9 MPa), while
  // the flash of the split hands it out as the vapour. So is such a vapour
  // carrying water where its flash leaves the water dissolved (no free
  // water) and water is no main component: its water-free part decides by
  // density, as for its water-free counterpart, since the cubic's root of
  // the water-bearing phase is the solvent's (a trace of 1e-15 water in the
  // same cold vapour turns the flash's label from vapour to liquid).
  const REAL incipient = kIncipientShare * srw(r.feed, svr::kRate);
  const bool handed_whole =
      iphase == 1 ? srw(r.liq, svr::kRate) + srw(r.wat, svr::kRate) <= incipient
                  : srw(r.vap, svr::kRate) <= incipient;
  bool vapour_as_liquid = iphase == 1 && srw(r.vap, svr::kRate) == 0 &&
                          srw(r.wat, svr::kRate) == 0 &&
                          (!has_water || comp[iw - 1] <= kMostlyWater);
  if (vapour_as_liquid) {
    std::array<REAL, svr::kMaxComp> dry{};
    if (has_water) water_free(comp, nc, iw, dry.data());
    vapour_as_liquid = !FVDENS(nc, has_water ? dry.data() : comp, t, p / vfl::kPresScale);
  }
  const bool whole = !own_root && (handed_whole || vapour_as_liquid);
  // The enthalpy and the density below ask the same phase state of the
  // cubic route: one evaluation serves both.
  const CubicShareScope share;
  g_cpseudo.roots = 0;
  const REAL f = srw(r.feed, svr::kRate);
  const REAL l = srw(r.liq, svr::kRate), w = srw(r.wat, svr::kRate);
  // The feed's enthalpy flow (0 when the products carry none).
  srw(r.feed, svr::kEnth) = srw(r.vap, svr::kEnth) + srw(r.liq, svr::kEnth) + srw(r.wat, svr::kEnth);
  srw(r.feed, svr::kLiqFrac) = static_cast<SINGLE>((l + w) / f);
  // Free water only (water record word 5 = 1.0); a second liquid in the
  // water record is part of the one liquid.
  const bool free_water = srw(r.wat, svr::kLiqFrac) == 1.0F;
  srw(r.feed, svr::kWaterFrac) = free_water ? static_cast<SINGLE>(w / f) : 0.0F;

  // The phase's words for the calculators below, set once: whether it is
  // the one fluid of its state (whole, above), and its water part, where it
  // has one, one state of the water formulation for every property below
  // (a water part the formulation does not claim as that phase leaves no
  // phase to describe). The water words end before the transport
  // properties; one_fluid holds to the end of the call.
  const bool water_only = water_phase(comp, nc);
  PhaseServiceOptions words;
  words.one_fluid = whole;
  words.water = has_water;
  words.water_alone = has_water && water_only;
  words.mostly_water = has_water && comp[iw - 1] > kMostlyWater;
  PhaseServiceScope scope(words);
  SINGLE o1 = 0, o2 = 0;
  UHS(uhs::kEnthalpy, iphase, r.feed, o1, o2, st);
  if (st != 0) return fail(vpr::kEnthalpy);
  props[vpr::kEnth - 1] = DMCONV(o1, kClassEnth, kIn, kInt) * vfl::kEnthScale;
  props[vpr::kCp - 1] = DMCONV(o2, kClassHeatCap, kIn, kInt) * vfl::kEntrScale;
  trace.line(" ENTH, CP (input units) = %.10g %.10g", o1, o2);
  trace.line(" ENTH, CP (SI units) = %.10g %.10g", props[vpr::kEnth - 1], props[vpr::kCp - 1]);
  // A phase of water alone has no water-free part for the mixture
  // calculators: its entropy is the water method's own.
  if (water_only) {
    props[vpr::kEntr - 1] = water_entropy(iphase, r.feed) * vfl::kEntrScale;
  } else {
    // The phase's composition after an adiabatic flash of the feed at the
    // enthalpy of these products is that of the products themselves: taken
    // from them, not flashed again.
    uhs_entropy(iphase, r.feed, iphase == 1 ? r.vap : r.liq, o1, st);
    if (st != 0) return fail(vpr::kEntropy);
    props[vpr::kEntr - 1] = DMCONV(o1, kClassEntropy, kIn, kInt) * vfl::kEntrScale;
    trace.line(" ENTR (input units) = %.10g", o1);
  }
  trace.line(" ENTR (SI units) = %.10g", props[vpr::kEntr - 1]);
  // Z (UHS property 3) and the volume flows (UDENS) from one density
  // evaluation: Z is that of the phase's wet volume, Z = P V / (n R T),
  // whether the phase carries water or not.
  const PhaseDensity dens = phase_density(iphase, r.feed);
  if (dens.st > 0) return fail(vpr::kCompress);
  o1 = static_cast<SINGLE>(uhs_z(dens.wet, dens.t, dens.p));
  props[vpr::kZ - 1] = o1;
  trace.line(" Compressibility = %.10g", o1);
  if (trace.on())
    for (int k = 1; k <= svr::kHeader; ++k) trace.line("%d %.10g", k, srw(r.feed, k));

  SINGLE dry = 0, wet = 0;
  st = 0;
  volume_flows(iphase, dens, dry, wet, st);
  if (st != 0) return fail(vpr::kVolume);
  const DmConv volume(iphase == 1 ? kClassVapVol : kClassLiqVol, kIn, kInt);
  props[vpr::kDryVol - 1] = volume(dry);
  props[vpr::kWetVol - 1] = volume(wet);
  trace.line(" Dry/Wet Vol (input units) = %.10g %.10g", dry, wet);
  trace.line(" Dry volume flow = %.10g", props[vpr::kDryVol - 1]);
  trace.line(" Wet volume flow = %.10g", props[vpr::kWetVol - 1]);

  // The asked phase must exist at these conditions: a mixture phase the
  // equation of state met only as a pseudo-root, or a water part the water
  // formulation does not claim as that phase, has no properties to give
  // (unless it is the one fluid of the state, above).
  const bool water_exists = scope.end_water();
  if (g_cpseudo.roots > 0 || !water_exists) return fail(vpr::kNoPhase);
  if (!thermo_physical(props)) return fail(vpr::kUnphysical);

  // Transport on the kept service stream: no stream made and deleted per call.
  SINGLE tr[ttv::kCount] = {};
  const INTEGER before = g_head.cur(sr::kWork).stream();
  TTPROP(ttk::kAll, iphase, tr, r.feed, svc_stream_take(), st);
  svc_stream_give(before);
  if (st != 0) {
    // All nine words are written on every request that gets this far.
    for (int k : {vpr::kCond, vpr::kVisc, vpr::kSurf}) props[k - 1] = 0.0;
    return fail(vpr::kTransport);
  }
  const bool vapour = iphase == 1;
  const SINGLE cond = tr[(vapour ? ttv::kVapCond : ttv::kLiqCond) - 1];
  const SINGLE visc = tr[(vapour ? ttv::kVapVisc : ttv::kLiqVisc) - 1];
  const SINGLE surf = vapour ? 0.0F : tr[ttv::kSurface - 1];
  if (!(cond > 0 && visc > 0 && surf >= 0 && svc_fits(cond) && svc_fits(visc) && svc_fits(surf))) {
    // A transport method without a value here (or with none possible)
    // answers as a failed transport call.
    for (int k : {vpr::kCond, vpr::kVisc, vpr::kSurf}) props[k - 1] = 0.0;
    return fail(vpr::kTransport);
  }
  props[vpr::kCond - 1] = DMCONV(cond, kClassCond, kIn, kSi);
  props[vpr::kVisc - 1] = DMCONV(visc, kClassVisc, kIn, kSi);
  props[vpr::kSurf - 1] = DMCONV(surf, kClassSurf, kIn, kSi);
  trace.line(" PROPS (input units) = %.10g %.10g %.10g", cond, visc, surf);
  trace.line(" PROPRS (SI units) = %.10g %.10g %.10g", props[vpr::kCond - 1], props[vpr::kVisc - 1],
             props[vpr::kSurf - 1]);
}

INTEGER vprops_input_status(REAL t, REAL p, const REAL* comp, INTEGER iphase, INTEGER ncomp) {
  if (!flash_database_open()) return vpr::kNoDatabase;
  const INTEGER nc = svc_ncomp();
  if (ncomp != nc || nc <= 0 || nc > svr::kMaxComp) return vpr::kBadCount;
  if (iphase != uhs::kVapour && iphase != uhs::kLiquid) return vpr::kBadPhase;
  if (!svc_state_ok(t, p, true, true) || !svc_amounts_ok(comp, nc)) return vpr::kBadValue;
  REAL sum = 0;
  for (INTEGER i = 0; i < nc; ++i) sum += comp[i];
  return std::isfinite(sum) ? vpr::kDone : vpr::kBadValue;
}

}  // namespace tvx

// ---------------------------------------------------------------------------
// Exported function

#include "platform/export.hpp"

TVX_EXPORT void VPROPS(const int* debug, const char* id, int id_len, const double* temp,
                       const double* pres, double* comp, const int* iphase, const int* ncomp,
                       const int* nprop, double* props, int* status) {
  using namespace tvx;
  if (status == nullptr) return;
  if (debug == nullptr || temp == nullptr || pres == nullptr || comp == nullptr ||
      iphase == nullptr || ncomp == nullptr || nprop == nullptr || props == nullptr) {
    *status = vpr::kNullAddress;
    return;
  }
  // Exactly nprop properties are written: a count outside 1..9 writes none.
  if (*nprop < 1 || *nprop > vpr::kProps) {
    *status = vpr::kBadValue;
    return;
  }
  REAL all[vpr::kProps] = {};
  *status = vprops_input_status(*temp, *pres, comp, *iphase, *ncomp);
  if (*status == vpr::kDone) {
    const ExportEnd end = export_call([&] {
      VPROPS(*debug, ctext(id, id_len), *temp, *pres, comp, *iphase, *ncomp, vpr::kProps, all, *status);
    });
    if (end != ExportEnd::kDone) *status = end == ExportEnd::kQuestion ? vpr::kNotAvailable : vpr::kUnusable;
  }
  // A failed transport call keeps the other properties; any other error
  // leaves them at zero.
  if (*status != vpr::kDone && *status != vpr::kTransport) std::fill_n(all, vpr::kProps, 0.0);
  std::copy_n(all, *nprop, props);
}
