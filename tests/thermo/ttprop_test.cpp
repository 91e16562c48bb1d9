// Transport driver over a built database: the dispatchers' library routes
// and mixing rules, TRANSP over request x water state x water-free share,
// SRTRAN on stored streams and TTPROP from a service record.
#include "thermo/ttprop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/dmconv.hpp"
#include "runtime/mstat.hpp"
#include "thermo/conl02.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/lviscd.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/surf02.hpp"
#include "thermo/trapex.hpp"
#include "thermo/visv02.hpp"
#include "trcase.hpp"

namespace tvx::trtest {
namespace {

const BuildComponent& comp(int i) { return sample_components()[static_cast<std::size_t>(i - 1)]; }

// The water-free composition of the tests and a version with water.
const RVec kDry = {0.50, 0.15, 0.12, 0.10, 0.05, 0.08, 0.0};

// Mixing rules of the library route over the constant pure values (the
// component without data contributes 0, as it does to the sums).
REAL library_mix(INTEGER req, const RVec& x) {
  REAL num = 0, den = 0;
  for (int i = 1; i <= kNc; ++i) {
    const REAL xi = x[static_cast<std::size_t>(i - 1)], q = pure_value(req, i), m = comp(i).mw;
    switch (req) {
      case trq::kSurface: num += xi * q; den = 1.0; break;
      case trq::kVapVisc: num += xi * std::sqrt(m) * q; den += xi * std::sqrt(m); break;
      case trq::kVapCond: num += xi * std::cbrt(m) * q; den += xi * std::cbrt(m); break;
      case trq::kLiqCond: den += xi * m; break;
      case trq::kLiqVisc: num += xi * std::cbrt(q); den = 1.0; break;
      default: break;
    }
  }
  if (req == trq::kLiqVisc) return num * num * num;
  if (req != trq::kLiqCond) return num / den;
  REAL s = 0;
  for (int i = 1; i <= kNc; ++i) {
    const REAL w = x[static_cast<std::size_t>(i - 1)] * comp(i).mw / den, q = pure_value(req, i);
    if (q > 1e-6 && w > 1e-6) s += w / (q * q);
  }
  return 1.0 / std::sqrt(s);
}

REAL dispatch(INTEGER req, INTEGER code, REAL t, REAL p, const RVec& x, INTEGER& ierr) {
  REAL q = -1.0;
  switch (req) {
    case trq::kSurface: LSURFD(t, p, x.data(), x.data(), q, code, ierr); break;
    case trq::kLiqCond: LCONDD(t, p, x.data(), q, code, ierr); break;
    case trq::kVapVisc: VVISCD(t, p, x.data(), q, code, ierr); break;
    case trq::kVapCond: VCONDD(t, p, x.data(), q, code, ierr); break;
    case trq::kLiqVisc: {
      REAL f = 0;
      INTEGER c = 0;
      LVISCD(t, p, x.data(), x.data(), f, c, q, code, kWater, ierr);
      break;
    }
    default: break;
  }
  return q;
}

using Dispatchers = TransportCase;

constexpr INTEGER kRequests[] = {trq::kSurface, trq::kLiqCond, trq::kVapVisc, trq::kVapCond};

// Code 1 mixes the library values by each property's rule; codes that are
// no method of these properties answer status 2 with the result 0.
TEST_F(Dispatchers, LibraryRouteAndMethodsNotOffered) {
  for (INTEGER req : kRequests) {
    INTEGER ierr = -1;
    EXPECT_NEAR(dispatch(req, 1, 300.0, 2000.0, kDry, ierr) / library_mix(req, kDry), 1.0, 1e-13)
        << req;
    EXPECT_EQ(ierr, 0);
    for (INTEGER code : {3, 0, 905, 999}) {
      EXPECT_EQ(dispatch(req, code, 300.0, 2000.0, kDry, ierr), 0.0) << req << " " << code;
      EXPECT_EQ(ierr, kTrNoMethod);
    }
    // Corresponding states without its method data: failed (surface
    // tension has no such method).
    for (INTEGER code : {6, 7}) {
      EXPECT_EQ(dispatch(req, code, 300.0, 2000.0, kDry, ierr), 0.0) << req << " " << code;
      EXPECT_EQ(ierr, req == trq::kSurface ? kTrNoMethod : kTrFailed);
    }
  }
  INTEGER ierr = 0;
  EXPECT_EQ(dispatch(trq::kLiqCond, 124, 300.0, 2000.0, kDry, ierr), 0.0);
  EXPECT_EQ(ierr, kTrNoMethod);
  EXPECT_EQ(dispatch(trq::kVapCond, 124, 300.0, 2000.0, kDry, ierr), 0.0);
  EXPECT_EQ(ierr, kTrNoMethod);
}

// A component without library data contributes 0 unless it is a petroleum
// pseudo-component (type code above 199), which takes its kernel estimate.
TEST_F(Dispatchers, PseudoComponentEstimates) {
  const INTEGER types = co_descriptor(1).ivec(3);
  ASSERT_GT(types, 0);
  cm_seti(types + kNoData, 200);
  const REAL t = 300.0, p = 2000.0;
  const BuildComponent& c = comp(kNoData);
  const REAL est[] = {
      SURF02(t, c.tc, std::cbrt(1.8 * c.tb) / c.sg),
      CONL02(t, p, c.tb, c.tc, c.pc, c.mw),
      VISV02(t, c.tc, c.pc, c.vc, c.mw, RKVDEN(c.tc, c.pc, t, p)),
      VCON02(t, c.mw, c.tc, c.pc, c.vc, RKVDEN(c.tc, c.pc, t, p)),
  };
  RVec one(kNc, 0.0);
  one[kNoData - 1] = 1.0;
  for (int k = 0; k < 4; ++k) {
    INTEGER ierr = -1;
    EXPECT_NEAR(dispatch(kRequests[k], 1, t, p, one, ierr) / est[k], 1.0, 1e-13) << kRequests[k];
  }
  cm_seti(types + kNoData, 0);
  for (INTEGER req : {trq::kSurface, trq::kLiqCond}) {
    INTEGER ierr = -1;
    EXPECT_EQ(dispatch(req, 1, t, p, one, ierr), 0.0);
  }
}

// Code 2 is the mixture kernel of each property.
TEST_F(Dispatchers, MixtureKernels) {
  INTEGER e = 0;
  const REAL t = 320.0, p = 3000.0;
  EXPECT_EQ(dispatch(trq::kSurface, 2, t, p, kDry, e), SURF01(t, p, kDry.data(), e));
  EXPECT_EQ(dispatch(trq::kLiqCond, 2, t, p, kDry, e), CONL01(t, p, kDry.data(), e));
  EXPECT_EQ(dispatch(trq::kVapVisc, 2, t, p, kDry, e), VISV01(t, p, kDry.data(), e));
  EXPECT_EQ(dispatch(trq::kVapCond, 2, t, p, kDry, e), VCON01(t, p, kDry.data(), e));
  // An empty composition: the documented pseudo-critical defaults.
  const RVec zero(kNc, 0.0);
  EXPECT_EQ(SURF01(t, p, zero.data(), e), SURF02(t, 500.0, 12.0));
}

// Code 124: Macleod-Sugden with the liquid density of the set's liquid
// method and the vapour density of the method-124 cubic; an undefined
// parachor is estimated and kept in the resident block; without method 124
// for the vapour density the vapour term is left out.
TEST_F(Dispatchers, ParachorRoute) {
  const RVec x = {0.05, 0.10, 0.30, 0.45, 0.0, 0.10, 0.0};
  const RVec y = {0.70, 0.12, 0.08, 0.03, 0.02, 0.05, 0.0};
  const REAL t = 280.0, p = 1500.0;
  for (INTEGER set : {kSetEos, kSetEosLiquid}) {
    use(set);
    REAL rhol = 0, rhov = 0;
    INTEGER e = 0;
    RLCALC(kNc, t, p, x.data(), rhol, e);
    ASSERT_EQ(e, 0);
    RVPCLC(kNc, t, p, y.data(), rhov, e);
    ASSERT_EQ(e, 0);
    if (set == kSetEosLiquid) EXPECT_EQ(rhov, 0.0);
    else EXPECT_GT(rhov, 0.0);
    REAL s = 0;
    for (int i = 1; i <= kNc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      const BuildComponent& c = comp(i);
      const REAL par = is_undef(kParachor[k]) ? parachor_estimate(c.mw, c.tc, c.vc) : kParachor[k];
      s += par * (rhol * x[k] - rhov * y[k]) / 1000.0;
    }
    REAL sigma = -1;
    INTEGER ierr = -1;
    LSURFD(t, p, x.data(), y.data(), sigma, 124, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(sigma / (std::pow(s, 4) / 1000.0), 1.0, 1e-12) << set;
    // Propane-butane liquids near 280 K: of the order of 10 to 15 mN/m
    // (Poling et al., ch. 12).
    EXPECT_GT(sigma, 5e-3);
    EXPECT_LT(sigma, 20e-3);
    const CubicBlock lay{nullptr, nullptr, kNc, 3};
    EXPECT_EQ(cm_getr(g_thm.rsec_pos + lay.w_parachor() + 1),
              parachor_estimate(comp(2).mw, comp(2).tc, comp(2).vc));
  }
}

// Codes 6 and 7 read the slot's method data: the dispatchers give the
// corresponding-states steps on the components' constants.
TEST_F(Dispatchers, CorrespondingStatesFromTheSlotData) {
  use(kSetCs);
  const std::vector<REAL> blk = cs_block();
  CsData c;
  c.n = kNc;
  c.rhoc = blk.data() + kNc;
  c.tc = blk.data() + 2 * kNc;
  c.zc = blk.data() + 3 * kNc;
  c.w = blk.data() + 4 * kNc;
  c.m = blk.data() + 5 * kNc;
  c.cp = blk.data() + 7 * kNc;
  const REAL t = 300.0, p = 3000.0;
  const RVec liq = {0.02, 0.05, 0.25, 0.60, 0.0, 0.08, 0.0};
  struct Case {
    INTEGER req, phase;
    const RVec* x;
  };
  const Case cases[] = {{trq::kVapVisc, kCsVapour, &kDry}, {trq::kVapCond, kCsVapour, &kDry},
                        {trq::kLiqCond, kCsLiquid, &liq}, {trq::kLiqVisc, kCsLiquid, &liq}};
  for (const Case& k : cases) {
    CsState s;
    ASSERT_TRUE(TRN321(c, k.x->data(), t, p / 101.325, k.phase, s)) << k.req;
    TRN325(c, k.x->data(), t, s);
    const bool visc = k.req == trq::kVapVisc || k.req == trq::kLiqVisc;
    const REAL expect = visc ? TRN331(c, k.x->data(), t, s) * 1e-7 : TRN341(c, k.x->data(), t, s) * 1e-3;
    INTEGER ierr = -1;
    EXPECT_NEAR(dispatch(k.req, 6, t, p, *k.x, ierr) / expect, 1.0, 1e-12) << k.req;
    EXPECT_EQ(ierr, 0);
  }
}

// ---------------------------------------------------------------------------
// TRANSP

using Transp = TransportCase;

struct TpResult {
  REAL qd = -9, qp = -9, qw = -9;
  INTEGER ierr = -9;
};

TpResult transp(INTEGER req, INTEGER state, INTEGER code, REAL t, REAL p, RVec dry, REAL tot,
                REAL fw) {
  RVec wet = dry;
  for (REAL& v : wet) v *= (tot - fw) / tot;
  wet[kWater - 1] = fw / tot;
  RVec dry2 = dry, wet2 = wet;
  TpResult r;
  INTEGER iwat = kWater;
  TRANSP(req, state, iwat, code, t, p, dry.data(), dry2.data(), wet.data(), wet2.data(), tot, fw,
         1.0, 0.0, r.qd, r.qp, r.qw, r.ierr);
  EXPECT_EQ(iwat, kWater);
  return r;
}

REAL water_of(INTEGER req, REAL t) {
  switch (req) {
    case trq::kSurface: return WLSURF(t);
    case trq::kLiqCond: return WLCOND(t);
    case trq::kVapVisc: return WVVISC(t);
    case trq::kVapCond: return WVCOND(t);
    case trq::kLiqVisc: return WLVISC(t);
    default: return 0.0;
  }
}

// One table over request x water state 0..4 x water-free share below or
// above 1e-6 of the phase.
TEST_F(Transp, RequestByWaterStateByShare) {
  const REAL t = 330.0, p = 4000.0, tot = 0.8, mw = comp(kWater).mw;
  REAL md = 0;
  for (int i = 1; i <= kNc; ++i) md += kDry[static_cast<std::size_t>(i - 1)] * comp(i).mw;
  for (INTEGER req : {trq::kSurface, trq::kLiqCond, trq::kVapVisc, trq::kVapCond, trq::kLiqVisc}) {
    const REAL qwater = water_of(req, t);
    for (INTEGER state = 0; state <= 4; ++state) {
      for (REAL hcshare : {0.5e-6, 0.3}) {
        const REAL hc = hcshare * tot, fw = tot - hc;
        const TpResult r = transp(req, state, 1, t, p, kDry, tot, fw);
        SCOPED_TRACE(testing::Message() << req << " state " << state << " hc " << hcshare);
        EXPECT_EQ(r.ierr, 0);
        const bool dry_part = state >= 2 && hcshare > 1e-6;
        // The vapour dispatchers see the partial pressure of the water-free part.
        INTEGER e = 0;
        const bool vap = req == trq::kVapVisc || req == trq::kVapCond;
        const REAL qd = dry_part ? dispatch(req, 1, t, vap ? p * hc / tot : p, kDry, e) : 0.0;
        EXPECT_NEAR(r.qd, qd, 1e-15);
        if (state == 0) {
          EXPECT_EQ(r.qp, 0.0);
          EXPECT_EQ(r.qw, 0.0);
        } else if (state >= 3) {
          EXPECT_EQ(r.qw, 0.0);
          EXPECT_EQ(r.qp, r.qd);
        } else if (state == 1 || !(qd > 0)) {
          EXPECT_EQ(r.qw, qwater);
          EXPECT_EQ(r.qp, qwater);
        } else {
          EXPECT_EQ(r.qw, qwater);
          REAL qp = 0;
          switch (req) {
            case trq::kSurface: qp = (hc * qd + fw * qwater) / tot; break;
            case trq::kLiqCond:  // mass fractions, inverse squares
              qp = 1.0 / std::sqrt((md * hc / (qd * qd) + mw * fw / (qwater * qwater)) /
                                   (md * hc + mw * fw));
              break;
            case trq::kVapVisc:
              qp = (hc * std::sqrt(md) * qd + fw * std::sqrt(mw) * qwater) /
                   (hc * std::sqrt(md) + fw * std::sqrt(mw));
              break;
            case trq::kVapCond:
              qp = (hc * std::cbrt(md) * qd + fw * std::cbrt(mw) * qwater) /
                   (hc * std::cbrt(md) + fw * std::cbrt(mw));
              break;
            case trq::kLiqVisc:
              qp = std::pow((hc * std::cbrt(qd) + fw * std::cbrt(qwater)) / tot, 3);
              break;
            default: break;
          }
          EXPECT_NEAR(r.qp / qp, 1.0, 1e-13);
        }
      }
    }
  }
}

// A method the property does not offer zeroes the three results with
// status 2; an unknown request is status 1; a client code answers through
// its template (status 2, undefined), a company code status 9.
TEST_F(Transp, FailuresAndHooks) {
  for (INTEGER req : kRequests) {
    const TpResult r = transp(req, 2, 905, 300.0, 1000.0, kDry, 1.0, 0.2);
    EXPECT_EQ(r.ierr, kTpFailed) << req;
    EXPECT_EQ(r.qd, 0.0);
    EXPECT_EQ(r.qp, 0.0);
    EXPECT_EQ(r.qw, 0.0);
  }
  const TpResult bad = transp(1321, 2, 1, 300.0, 1000.0, kDry, 1.0, 0.2);
  EXPECT_EQ(bad.ierr, kTpBadRequest);
  EXPECT_EQ(bad.qp, 0.0);
  const TpResult client = transp(trq::kVapVisc, 2, 770, 300.0, 1000.0, kDry, 1.0, 0.2);
  EXPECT_EQ(client.ierr, 2);
  EXPECT_EQ(client.qp, kUndefReal);
  const TpResult company = transp(trq::kVapVisc, 2, 725, 300.0, 1000.0, kDry, 1.0, 0.2);
  EXPECT_EQ(company.ierr, kNotAvailable);
  EXPECT_EQ(company.qp, kUndefReal);
  // Class 3: surface tension by the mixture kernel and the water value.
  const TpResult c3 = transp(trq::kSurface, 2, 735, 300.0, 1000.0, kDry, 1.0, 0.2);
  INTEGER e = 0;
  EXPECT_EQ(c3.ierr, 0);
  EXPECT_NEAR(c3.qp, 0.8 * SURF01(300.0, 1000.0, kDry.data(), e) + 0.2 * WLSURF(300.0), 1e-15);
}

// ---------------------------------------------------------------------------
// SRTRAN

class Srtran : public TransportCase {
 protected:
  struct Out {
    REAL q[trs::kCount];
    INTEGER ierr = -1;
  };
  static Out run(const char* id, INTEGER ivreq, INTEGER ilreq, INTEGER ifw = 0, INTEGER ifeed = 0) {
    Out o;
    SRTRAN(ISRNO(id), ifw, ifeed, ivreq, ilreq, o.q, o.ierr);
    return o;
  }
};

TEST_F(Srtran, StatusesAndSkippedPhases) {
  struct Case {
    const char* id;
    INTEGER v, l, status;
  };
  const Case cases[] = {
      {"GAS", trq::kVapVisc, 0, 0},
      {"GAS", trq::kVapCond, trq::kLiqCond, kStNoLiquid},
      {"GAS", trq::kLiqCond, 0, kStBadVapourReq},
      {"GAS", 0, trq::kVapVisc, kStBadLiquidReq},
      {"LIQ", trq::kVapVisc, trq::kLiqCond, kStNoVapour},
      {"LIQ", trq::kVapVisc, trq::kVapCond, kStNoVapour + kStBadLiquidReq},
      {"LIQ", 0, trq::kSurface, 0},
  };
  for (const Case& c : cases) {
    const Out o = run(c.id, c.v, c.l);
    SCOPED_TRACE(testing::Message() << c.id << " " << c.v << " " << c.l);
    EXPECT_EQ(o.ierr, c.status);
    if (c.status / 10 != 0 || c.v == 0) {
      for (int k : {trs::kVapDry, trs::kVapPhase, trs::kVapWater}) EXPECT_EQ(o.q[k], kUndefReal);
    }
    if (c.status % 10 != 0 || c.l == 0) {
      for (int k : {trs::kLiqDry, trs::kLiqPhase, trs::kLiqWater, trs::kHcLiquid})
        EXPECT_EQ(o.q[k], kUndefReal);
    }
  }
}

// The wet gas: the vapour value mixes the water-free part at its partial
// pressure with steam; the free water of the liquid counts only in the
// liquid value, not in the hydrocarbon-liquid value Qh.
TEST_F(Srtran, WaterSplitAndHydrocarbonLiquid) {
  const Out g = run("GAS", trq::kVapCond, 0);
  ASSERT_EQ(g.ierr, 0);
  EXPECT_EQ(g.q[trs::kVapWater], WVCOND(320.0));
  EXPECT_GT(g.q[trs::kVapDry], 0.0);
  EXPECT_GT(g.q[trs::kVapPhase], std::min(g.q[trs::kVapDry], g.q[trs::kVapWater]));
  EXPECT_LT(g.q[trs::kVapPhase], std::max(g.q[trs::kVapDry], g.q[trs::kVapWater]));

  const Out l = run("LIQ", 0, trq::kSurface, 1);
  ASSERT_EQ(l.ierr, 0);
  // The liquid: 0.8 hydrocarbon liquid with 0.005 dissolved water, 0.2 free
  // water; Qh has only the dissolved water.
  const REAL sw = WLSURF(300.0), sd = l.q[trs::kLiqDry];
  const REAL fwl = 0.8 * 0.005 + 0.2, fwh = 0.8 * 0.005;
  EXPECT_NEAR(l.q[trs::kLiqPhase], (0.8 * 0.995 * sd + fwl * sw) / 1.0, 1e-13);
  EXPECT_NEAR(l.q[trs::kHcLiquid], (0.8 * 0.995 * sd + fwh * sw) / 0.8, 1e-13);
  // Without the switch Qh is the liquid value.
  const Out l0 = run("LIQ", 0, trq::kSurface, 0);
  EXPECT_EQ(l0.q[trs::kHcLiquid], l0.q[trs::kLiqPhase]);
}

// The stream of position 1 and the current method set are those of before
// the call, on success and on a bad request alike.
TEST_F(Srtran, RestoresPositionAndMethodSet) {
  const INTEGER dry = ISRNO("DRY");
  for (INTEGER lreq : {trq::kSurface, INTEGER{1}}) {
    SRSETT(dry);
    use(kSetMix);
    const Out o = run("LIQ", 0, lreq);
    EXPECT_EQ(g_head.cur(sr::kView).stream(), dry);
    EXPECT_EQ(g_ths.current_set, kSetMix);
    EXPECT_EQ(g_thm.trans(5).code, 2);
    (void)o;
  }
}

// ---------------------------------------------------------------------------
// TTPROP

class Ttprop : public TransportCase {
 protected:
  // A service record in the input units of rate (kmol per unit time), T (K)
  // and P (kPa) given internally.
  static std::vector<SINGLE> record(REAL rate, REAL t, REAL p, const RVec& z) {
    std::vector<SINGLE> r(ttr::kCompFirst - 1 + kNc, 0.0f);
    r[0] = static_cast<SINGLE>(DMCONV(rate, 31, 1, 5));
    r[1] = static_cast<SINGLE>(DMCONV(t, 1, 1, 5));
    r[2] = static_cast<SINGLE>(DMCONV(p, 4, 1, 5));
    for (int i = 0; i < kNc; ++i)
      r[static_cast<std::size_t>(ttr::kCompFirst - 1 + i)] =
          static_cast<SINGLE>(DMCONV(rate * z[static_cast<std::size_t>(i)], 31, 1, 5));
    return r;
  }
  static REAL internal(SINGLE v, INTEGER dim) { return DMCONV(v, dim, 5, 1); }
};

TEST_F(Ttprop, StatusesLeaveTheValues) {
  struct Case {
    REAL rate;
    INTEGER kind, phase, status;
  };
  const Case cases[] = {{0.0, 3, 1, kTtNoRate},  {0.0, 9, 9, kTtNoRate},   {10.0, 0, 1, kTtBadKind},
                        {10.0, 7, 2, kTtBadKind}, {10.0, 3, 0, kTtBadPhase}, {10.0, 6, 3, kTtBadPhase}};
  for (const Case& c : cases) {
    std::vector<SINGLE> v(kNc, 42.0f);
    INTEGER st = -1;
    TTPROP(c.kind, c.phase, v.data(), record(c.rate, 300.0, 1000.0, kDry).data(), st);
    EXPECT_EQ(st, c.status);
    for (SINGLE x : v) EXPECT_EQ(x, 42.0f);
  }
}

// The vapour values in the input units come back to the library mixing
// rules; the temporary stream is gone and position 2 shows its stream again.
TEST_F(Ttprop, VapourValuesInInputUnits) {
  const INTEGER dry = ISRNO("DRY");
  SRSET(dry, kSrWritable);
  const INTEGER last = ISRNOS();
  std::vector<SINGLE> v(ttv::kCount, 42.0f);
  INTEGER st = -1;
  TTPROP(ttk::kAll, kTtVapour, v.data(), record(50.0, 310.0, 3000.0, kDry).data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(internal(v[ttv::kVapVisc - 1], 40) / library_mix(trq::kVapVisc, kDry), 1.0, 1e-6);
  EXPECT_NEAR(internal(v[ttv::kVapCond - 1], 35) / library_mix(trq::kVapCond, kDry), 1.0, 1e-6);
  for (int k : {ttv::kSurface, ttv::kLiqVisc, ttv::kLiqCond}) EXPECT_EQ(v[k - 1], 0.0f);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), dry);
  EXPECT_EQ(ISRSTA(ISRNOS()), 0);
  EXPECT_GE(ISRNOS(), last);
  // Kinds 4 and 5 fill one value each.
  for (INTEGER kind : {ttk::kConductivity, ttk::kViscosity}) {
    std::vector<SINGLE> w(ttv::kCount, 42.0f);
    TTPROP(kind, kTtVapour, w.data(), record(50.0, 310.0, 3000.0, kDry).data(), st);
    const int filled = kind == ttk::kConductivity ? ttv::kVapCond : ttv::kVapVisc;
    for (int k = 1; k <= ttv::kCount; ++k)
      if (k == filled) EXPECT_EQ(w[k - 1], v[k - 1]);
      else EXPECT_EQ(w[k - 1], 0.0f);
  }
}

// Kind 6 treats the composition as a liquid whatever the phase; with water
// the surface tension mixes the water value in.
TEST_F(Ttprop, SurfaceTensionAsLiquid) {
  RVec wet = kDry;
  for (REAL& x : wet) x *= 0.9;
  wet[kWater - 1] = 0.1;
  for (INTEGER phase : {kTtVapour, kTtLiquid}) {
    std::vector<SINGLE> v(ttv::kCount, 42.0f);
    INTEGER st = -1;
    TTPROP(ttk::kSurface, phase, v.data(), record(5.0, 300.0, 1000.0, wet).data(), st);
    EXPECT_EQ(st, 0);
    const REAL expect = 0.9 * library_mix(trq::kSurface, kDry) + 0.1 * WLSURF(300.0);
    EXPECT_NEAR(internal(v[0], 42) / expect, 1.0, 1e-6);
    for (int k = 2; k <= ttv::kCount; ++k) EXPECT_EQ(v[k - 1], 0.0f);
  }
}

// The values belong to the method set current at the call, which stays
// current; a failed earlier property is reported even when the last one
// succeeds.
TEST_F(Ttprop, MethodSetAndFirstFailure) {
  use(kSetMix);
  std::vector<SINGLE> v(ttv::kCount, 0.0f);
  INTEGER st = -1, e = 0;
  TTPROP(ttk::kViscosity, kTtVapour, v.data(), record(5.0, 300.0, 1000.0, kDry).data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(internal(v[ttv::kVapVisc - 1], 40) / VISV01(300.0, 1000.0, kDry.data(), e), 1.0,
              1e-6);
  EXPECT_EQ(g_ths.current_set, kSetMix);

  use(kSetPart);  // surface tension by code 6: not a method of it
  TTPROP(ttk::kAll, kTtLiquid, v.data(), record(5.0, 300.0, 1000.0, kDry).data(), st);
  EXPECT_EQ(st, kTpFailed);
  EXPECT_EQ(v[ttv::kSurface - 1], 0.0f);
  EXPECT_NEAR(internal(v[ttv::kLiqCond - 1], 35) / library_mix(trq::kLiqCond, kDry), 1.0, 1e-6);
}

// Kinds 1 and 2: the library values converted to the input units; with a
// company K-value method, whose hooks deliver nothing, every value is
// undefined.
TEST_F(Ttprop, PureComponentKinds) {
  std::vector<SINGLE> v(kNc, 0.0f);
  INTEGER st = -1;
  const auto rec = record(5.0, 300.0, 1000.0, kDry);
  TTPROP(ttk::kVapPress, kTtLiquid, v.data(), rec.data(), st);
  EXPECT_EQ(st, 0);
  for (int i = 1; i <= kNc; ++i)
    EXPECT_NEAR(internal(v[static_cast<std::size_t>(i - 1)], 4), pure_value(xpt::kVapPress, i), 1e-3);
  TTPROP(ttk::kIdealH, kTtLiquid, v.data(), rec.data(), st);
  RVec h(kNc, 0.0);
  XPCALC(xpt::kIdealGasH, ICORRS(xpt::kIdealGasH), kNc, 0, 0, 0, 300.0, 1000.0, h.data(), nullptr);
  for (int i = 1; i <= kNc; ++i)
    EXPECT_NEAR(internal(v[static_cast<std::size_t>(i - 1)], 28) / h[static_cast<std::size_t>(i - 1)],
                1.0, 1e-6);
  const INTEGER kcode = g_thm.k.code;
  g_thm.k.code = 725;
  for (INTEGER kind : {ttk::kVapPress, ttk::kIdealH}) {
    TTPROP(kind, kTtVapour, v.data(), rec.data(), st);
    EXPECT_EQ(st, 0);
    for (SINGLE x : v) EXPECT_EQ(x, static_cast<SINGLE>(kUndefReal));
  }
  g_thm.k.code = kcode;
}

}  // namespace
}  // namespace tvx::trtest

namespace tvx::trtest {
namespace {

// ---------------------------------------------------------------------------
// Liquid viscosity routes

using LiquidViscosity = TransportCase;

REAL lviscd(INTEGER code, REAL t, REAL p, const RVec& x, INTEGER& ierr, REAL* factor = nullptr,
            INTEGER* cont = nullptr) {
  REAL f = -7, mu = -1;
  INTEGER c = -7;
  LVISCD(t, p, x.data(), x.data(), f, c, mu, code, kWater, ierr);
  if (factor != nullptr) *factor = f;
  if (cont != nullptr) *cont = c;
  return mu;
}

TEST_F(LiquidViscosity, RoutesByCode) {
  const REAL t = 300.0, p = 2000.0;
  INTEGER ierr = -1, e = 0;
  // The mixing rule takes the cube root as the power 0.3333333.
  EXPECT_NEAR(lviscd(1, t, p, kDry, ierr) / library_mix(trq::kLiqVisc, kDry), 1.0, 1e-5);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(lviscd(2, t, p, kDry, ierr), VISL01(t, p, kDry.data(), e));
  REAL mu = 0, d = 0;
  ELECLV(nullptr, 0, t, p, mu, d);
  EXPECT_EQ(lviscd(5, t, p, kDry, ierr), mu);
  // The petroleum correlations on the mixture's pseudo-critical constants
  // (fitted to petroleum fractions, so only their route is checked here).
  const RVec cond = {0.02, 0.05, 0.25, 0.60, 0.0, 0.08, 0.0};
  for (INTEGER code : {3, 4}) {
    const REAL v = lviscd(code, t, p, cond, ierr);
    EXPECT_EQ(ierr, 0) << code;
    EXPECT_TRUE(std::isfinite(v) && v > 0.0) << code;
  }
  // Methods this library does not hold, or codes that are none.
  for (INTEGER code : {901, 905, 0, 999}) {
    EXPECT_EQ(lviscd(code, t, p, kDry, ierr), 0.0) << code;
    EXPECT_EQ(ierr, kTrNoMethod);
  }
  // The refinery kinematic viscosity: this set carries no refinery data.
  EXPECT_EQ(lviscd(8, t, p, kDry, ierr), 0.0);
  EXPECT_EQ(ierr, kTrFailed);
  EXPECT_EQ(lviscd(6, t, p, kDry, ierr), 0.0);  // no method data
  EXPECT_EQ(ierr, kTrFailed);
  // A non-emulsion code leaves the emulsion words as the caller preset them.
  REAL f = 0;
  INTEGER c = 0;
  lviscd(1, t, p, kDry, ierr, &f, &c);
  EXPECT_EQ(f, -7.0);
  EXPECT_EQ(c, -7);
}

// The emulsion code through TRANSP: the factor of the water volume fraction
// of the whole liquid times the water-free viscosity; the caller's vectors
// and the water index are given back exactly; beyond the inversion the
// water viscosity.
TEST_F(LiquidViscosity, EmulsionThroughTransp) {
  use(kSetEmulsion);
  const REAL t = 310.0, p = 1000.0;
  for (REAL fw : {0.3, 0.9}) {
    RVec x = kDry;
    for (REAL& v : x) v *= 1.0 - fw;
    x[kWater - 1] = fw;
    RVec xdry = kDry, ydry = kDry;
    const RVec x0 = x, xdry0 = xdry;
    INTEGER iwat = kWater;
    TpResult r;
    TRANSP(trq::kLiqVisc, 2, iwat, 149, t, p, ydry.data(), xdry.data(), x.data(), x.data(), 1.0, fw,
           0.9, 0.1, r.qd, r.qp, r.qw, r.ierr);
    EXPECT_EQ(iwat, kWater);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(xdry, xdry0);
    EXPECT_EQ(r.ierr, 0);
    // Water volume fraction of the liquid as the emulsion path prepares it:
    // the entries times 0.9, water 1 minus the others.
    REAL vol = 0, others = 0;
    for (int i = 1; i <= kNc; ++i) {
      const REAL xi = i == kWater ? 0.0 : 0.9 * x0[static_cast<std::size_t>(i - 1)];
      others += xi;
      vol += xi * comp(i).mw / comp(i).sg;
    }
    const REAL vw = (1.0 - others) * comp(kWater).mw / comp(kWater).sg;
    const REAL phi = vw / (vol + vw);
    REAL f = 0;
    INTEGER cont = 0, e = 0;
    VWOLF1(phi, kUndefReal, f, 0, cont, e);
    EXPECT_EQ(r.qd, VISL01(t, p, kDry.data(), e));
    if (cont == 0) EXPECT_NEAR(r.qp, f * r.qd, 1e-15) << fw;
    else EXPECT_EQ(r.qp, WLVISC(t)) << fw;
    EXPECT_EQ(cont, fw > 0.5 ? 1 : 0);
  }
}

// State 4 (no water component): the component numbered 16020200 is taken
// as the water for the emulsion factor; the water index and the water-free
// liquid are given back.
TEST_F(LiquidViscosity, EmulsionWithoutWaterComponent) {
  use(kSetEmulsion);
  const INTEGER ids = co_descriptor(1).ivec(1);
  ASSERT_GT(ids, 0);
  const INTEGER id0 = cm_geti(ids + kWater);
  cm_seti(ids + kWater, 16020200);
  RVec x = kDry;
  for (REAL& v : x) v *= 0.8;
  x[kWater - 1] = 0.2;
  RVec xdry = x, ydry = x;
  const RVec x0 = x, xdry0 = xdry;
  INTEGER iwat = 0;
  TpResult r;
  TRANSP(trq::kLiqVisc, 4, iwat, 149, 300.0, 1000.0, ydry.data(), xdry.data(), x.data(), x.data(), 1.0,
         0.0, 1.0, 0.0, r.qd, r.qp, r.qw, r.ierr);
  cm_seti(ids + kWater, id0);
  EXPECT_EQ(iwat, 0);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(xdry, xdry0);
  EXPECT_EQ(r.ierr, 0);
  INTEGER e = 0;
  EXPECT_NEAR(r.qd / VISL01(300.0, 1000.0, kDry.data(), e), 1.0, 1e-12);
  REAL vol = 0;
  for (int i = 1; i <= kNc; ++i) vol += x0[static_cast<std::size_t>(i - 1)] * comp(i).mw / comp(i).sg;
  const REAL phi = 0.2 * comp(kWater).mw / comp(kWater).sg / vol;
  REAL f = 0;
  INTEGER cont = 0;
  VWOLF1(phi, kUndefReal, f, 0, cont, e);
  EXPECT_NEAR(r.qp, f * r.qd, 1e-15);
  EXPECT_EQ(r.qw, 0.0);
}

// Method 124: Lohrenz-Bray-Clark at the method-124 vapour density and at
// the liquid density of the set's liquid method.
TEST_F(LiquidViscosity, LohrenzBrayClarkRoutes) {
  use(kSetLbc);
  const REAL t = 300.0, p = 4000.0;
  std::vector<REAL> tc, pc, vc, mw;
  for (int i = 1; i <= kNc; ++i) {
    tc.push_back(comp(i).tc);
    pc.push_back(comp(i).pc);
    vc.push_back(comp(i).vc);
    mw.push_back(comp(i).mw);
  }
  REAL rhov = 0, rhol = 0, expect = 0, mu = -1;
  INTEGER e = 0;
  RVPCLC(kNc, t, p, kDry.data(), rhov, e);
  ASSERT_GT(rhov, 0.0);
  TLLBC(kNc, tc.data(), pc.data(), vc.data(), mw.data(), rhov, kDry.data(), t, expect, e);
  VVISCD(t, p, kDry.data(), mu, 124, e);
  EXPECT_EQ(e, 0);
  EXPECT_NEAR(mu / expect, 1.0, 1e-12);
  const RVec x = {0.02, 0.05, 0.25, 0.60, 0.0, 0.08, 0.0};
  RLCALC(kNc, t, p, x.data(), rhol, e);
  ASSERT_GT(rhol, 0.0);
  TLLBC(kNc, tc.data(), pc.data(), vc.data(), mw.data(), rhol, x.data(), t, expect, e);
  EXPECT_NEAR(lviscd(124, t, p, x, e) / expect, 1.0, 1e-12);
  EXPECT_EQ(e, 0);
  // Different vapour and liquid counts: no method.
  const INTEGER nl = g_co.w(co::kVapLiq2);
  g_co.w(co::kVapLiq2) = kNc - 1;
  VVISCD(t, p, kDry.data(), mu, 124, e);
  EXPECT_EQ(e, kTrNoMethod);
  EXPECT_EQ(mu, 0.0);
  g_co.w(co::kVapLiq2) = nl;
}

}  // namespace
}  // namespace tvx::trtest
