// The activity route end to end: the liquid as x gamma Psat Poynting phisat
// through FLCALC and ACCALC, the vapour by the slot-17 method through
// FVCALC, and the K-values of KCALC, on a database with a Wilson method set.
#include <algorithm>
#include <cmath>
#include <string>

#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"

#include "datamgr/coolds.hpp"
#include "phaseeq/accalc.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "runtime/mstat.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "tests/runtime/report_unit.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx::kvtest {
namespace {

const std::vector<Component> kActroutePair = {eostest::kPropane, eostest::kButane};
constexpr REAL kRgas = 8.314471;  // kJ/(kmol K), the value the Poynting factor is defined with

// Antoine-type vapour pressures ln P = A + B/(T + C), kPa.
constexpr REAL kA[2] = {15.2, 14.7}, kB[2] = {-2500.0, -2800.0}, kC = -20.0;
REAL actroute_psat(int i, REAL t) { return std::exp(kA[i] + kB[i] / (t + kC)); }

BuildCorrSet antoine() { return antoine_set({kA[0], kA[1]}, {kB[0], kB[1]}, kC); }

// Wilson a_ij (K) and V (m3/kmol) of the pair; cache mode 2.
constexpr REAL kA12 = 150.0, kA21 = -60.0, kV1 = 0.0756, kV2 = 0.1014;
BuildMethodData wilson_block() {
  return {1, 1, {0, 0, 0, 0, 2, 0}, {0.0, kA21, kA12, 0.0, kV1, kV2}};
}

// Binary Wilson ln gamma (Wilson, J. Am. Chem. Soc. 86 (1964) 127).
RVec wilson_lng(REAL x1, REAL t) {
  const REAL l12 = kV2 / kV1 * std::exp(-kA12 / t), l21 = kV1 / kV2 * std::exp(-kA21 / t);
  const REAL x2 = 1 - x1, s1 = x1 + l12 * x2, s2 = x2 + l21 * x1;
  const REAL c = l12 / s1 - l21 / s2;
  return {-std::log(s1) + x2 * c, -std::log(s2) - x1 * c};
}

// Rackett (J. Chem. Eng. Data 15 (1970) 514), V = R Tc/Pc Zra^(1 + (1 - Tr)^(2/7)).
REAL rackett(const Component& c, REAL zra, REAL t) {
  return kRgas * c.tc / c.pc * std::pow(zra, 1 + std::pow(1 - t / c.tc, 2.0 / 7.0));
}

constexpr REAL kVliq[2] = {0.089, 0.101}, kZra[2] = {0.2766, 0.2730};
constexpr REAL kRho0[2] = {17.5, 14.2}, kRho1[2] = {-0.021, -0.015};

class ActRoute : public KvFiles {
 protected:
  INTEGER hl_code = 0;  // liquid-enthalpy code of the set (0: none)
  // slot17: pure-vapour fugacity code; header words of the set.
  void open_set(INTEGER code, INTEGER slot17, std::map<int, INTEGER> header = {},
                const char* name = "act") {
    DatabaseSpec d = kv_spec(kActroutePair, code, wilson_block(), th::kRouteActivity);
    for (int k = 0; k < 2; ++k) {
      d.components[static_cast<std::size_t>(k)].vliq = kVliq[k];
      d.components[static_cast<std::size_t>(k)].zra = kZra[k];
    }
    d.correlations = {antoine()};
    // Library liquid densities rho = r0 + r1 T (kmol/m3).
    BuildCorrSet rho{xpt::kLiqDens, 1, {}};
    for (INTEGER i = 1; i <= 2; ++i) {
      CorrEntry e;
      e.comp = i;
      e.form = 1;
      e.c = {kRho0[i - 1], kRho1[i - 1]};
      rho.entries.push_back(e);
    }
    d.correlations.push_back(rho);
    ThSetSpec& s = d.method_sets[0];
    s.code[th::kSlotPhi] = slot17;
    if (hl_code != 0) {
      // Liquid enthalpy by the library (polynomial in T, kJ/kmol) plus the excess term.
      s.code[th::kSlotHL] = hl_code;
      BuildCorrSet hl{xpt::kLiquidH, 1, {}};
      for (INTEGER i = 1; i <= 2; ++i) {
        CorrEntry e;
        e.comp = i;
        e.form = 1;
        e.c = {1000.0 * i, 90.0, 0.05};
        hl.entries.push_back(e);
      }
      d.correlations.push_back(hl);
    }
    for (auto [w, v] : header) s.header[w] = v;
    if (slot17 != 107) {
      s.dir[th::kSlotPhi] = 2;
      eostest::System sys = eostest::make_system(eostest::Family::kPr, 101, kActroutePair);
      const CubicBlock blk = sys.block();
      for (int k = 0; k < 3; ++k) sys.rsec[static_cast<std::size_t>(blk.w_pairs() - 1 + k)] = 0.0;
      BuildMethodData pr = cubic_data(sys, 1);  // kij = 0
      pr.entry = 2;
      d.method_data.push_back(pr);
    }
    open_spec(d, name);
  }
  // ln(f/x) of the liquid and its T derivative.
  static RVec liquid(const RVec& x, REAL t, REAL p, RVec* dt = nullptr, INTEGER* ier = nullptr) {
    RVec ln(2);
    REAL z = 0;
    INTEGER e = 0, sw = 0;
    const INTEGER pres[2] = {1, 1};
    FLCALC(2, x.data(), ln.data(), t, p, z, 1, 0, pres, 0, e, sw);
    if (dt != nullptr) dt->assign(kv_vec(kvw::kDlnPhiLdT).p, kv_vec(kvw::kDlnPhiLdT).p + 2);
    if (ier != nullptr) *ier = e;
    return ln;
  }
};

// K = gamma Psat / P with an ideal vapour at 101.325 kPa, dK/dT by central
// differences; the excess scalars are the model's.
TEST_F(ActRoute, WilsonIdealVapourKValues) {
  open_set(404, 107);
  const REAL p = 101.325;
  for (REAL x1 : {0.1, 0.55, 0.999}) {
    const RVec x = {x1, 1 - x1}, y = {0.5, 0.5};
    for (REAL t : {250.0, 290.0}) {
      SCOPED_TRACE(::testing::Message() << "x1 " << x1 << " T " << t);
      const KCall r = kcalc(2, 2, y, x, t, p);
      ASSERT_EQ(r.ier, 0);
      const RVec lg = wilson_lng(x1, t);
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(r.k[i], std::exp(lg[i]) * actroute_psat(i, t) / p, 1e-10 * r.k[i]);
        const REAL h = 1e-3;
        const REAL d = (kcalc(2, 2, y, x, t + h, p).k[i] - kcalc(2, 2, y, x, t - h, p).k[i]) / (2 * h);
        EXPECT_NEAR(r.dkdt[i], d, 1e-6 * std::fabs(d));
        EXPECT_NEAR(r.dkdp[i], -r.k[i] / p, 1e-14 * r.k[i]);
      }
      kcalc(2, 2, y, x, t, p);
      EXPECT_NEAR(g_thm.act.ge, x1 * lg[0] + (1 - x1) * lg[1], 1e-12);
    }
  }
}

// Activity code 1: ln(f/x) = ln Psat, no excess Gibbs energy or enthalpy left
// behind by an earlier model.
TEST_F(ActRoute, IdealSolutionIsLnPsat) {
  open_set(1, 107);
  g_thm.act.ge = g_thm.act.he = 5.0;
  const RVec ln = liquid({0.3, 0.7}, 280.0, 500.0);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(ln[i], std::log(actroute_psat(i, 280.0)), 1e-12);
  EXPECT_EQ(g_thm.act.ge, 0.0);
  EXPECT_EQ(g_thm.act.he, 0.0);
}

// Components past the vapour-liquid count take ln gamma alone.
TEST_F(ActRoute, PastVapourLiquidCountLnGammaOnly) {
  open_set(404, 107, {{th::kHwActPlus, 1}});
  g_co.w(co::kVapLiq) = 1;
  const REAL t = 280.0, p = 800.0;
  const RVec ln = liquid({0.4, 0.6}, t, p);
  const RVec lg = wilson_lng(0.4, t);
  EXPECT_NEAR(ln[1], lg[1], 1e-12);
  EXPECT_NEAR(ln[0], lg[0] + std::log(actroute_psat(0, t)) + (p - actroute_psat(0, t)) * kVliq[0] / (kRgas * t), 1e-10);
}

// Poynting factor for the constant and the Rackett volume sources, with its
// temperature derivative by central differences of ln(f/x).
TEST_F(ActRoute, PoyntingVolumeSources) {
  const REAL p = 3000.0, h = 1e-3;
  struct Case {
    INTEGER source;
    const char* name;
  };
  for (const Case& c : {Case{0, "c0"}, Case{1, "c1"}, Case{302, "c302"}, Case{305, "c305"}}) {
    SCOPED_TRACE(c.source);
    open_set(404, 107, {{th::kHwActPlus, 1}, {th::kHwActDriver, c.source}}, c.name);
    for (REAL t : {240.0, 270.0}) {
      RVec dt;
      const RVec ln = liquid({0.3, 0.7}, t, p, &dt);
      const RVec lg = wilson_lng(0.3, t);
      for (int i = 0; i < 2; ++i) {
        const REAL v = c.source == 0   ? kVliq[i]
                       : c.source == 1 ? 1.0 / (kRho0[i] + kRho1[i] * t)
                                       : rackett(kActroutePair[static_cast<std::size_t>(i)], kZra[i], t);
        EXPECT_NEAR(ln[i], lg[i] + std::log(actroute_psat(i, t)) + (p - actroute_psat(i, t)) * v / (kRgas * t), 1e-9)
            << "component " << i + 1;
        const REAL d = (liquid({0.3, 0.7}, t + h, p)[i] - liquid({0.3, 0.7}, t - h, p)[i]) / (2 * h);
        EXPECT_NEAR(dt[i], d, 1e-7) << "component " << i + 1;
      }
    }
    close();
  }
}

// phisat by the cubic slot-17 method equals the Peng-Robinson ln phi of the
// pure saturated vapour (closed form, kij = 0), only while word 24 of the set
// header is on; the vapour is the slot-17 mixture.
TEST_F(ActRoute, SaturatedVapourFugacityByCubicSlot17) {
  const REAL t = 280.0, p = 900.0, h = 1e-3;
  const std::vector<RVec> k0 = {{0, 0}, {0, 0}};
  open_set(404, 101, {{th::kHwActPhi, 1}}, "phi");
  RVec dt;
  const RVec ln = liquid({0.3, 0.7}, t, p, &dt);
  const RVec lg = wilson_lng(0.3, t);
  for (int i = 0; i < 2; ++i) {
    RVec pure(2, 0.0);
    pure[static_cast<std::size_t>(i)] = 1.0;
    const PrResult pr = pr_lnphi(kActroutePair, k0, pure, t, actroute_psat(i, t), true);
    EXPECT_NEAR(ln[i] - lg[i] - std::log(actroute_psat(i, t)), pr.lnphi[static_cast<std::size_t>(i)], 1e-8);
    const REAL d = (liquid({0.3, 0.7}, t + h, p)[i] - liquid({0.3, 0.7}, t - h, p)[i]) / (2 * h);
    EXPECT_NEAR(dt[i], d, 1e-7);
  }
  // Vapour: the PR mixture at P.
  const RVec y = {0.6, 0.4};
  RVec lv(2);
  REAL z = 0;
  INTEGER e = 0, sw = 0;
  FVCALC(2, y.data(), lv.data(), t, p, z, 1, 0, nullptr, 0, e, sw);
  EXPECT_EQ(e, 0);
  const PrResult prv = pr_lnphi(kActroutePair, k0, y, t, p, true);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(lv[i], prv.lnphi[static_cast<std::size_t>(i)], 1e-8);
  close();
  open_set(404, 101, {{th::kHwActPhi, 0}}, "phi0");
  const RVec off = liquid({0.3, 0.7}, t, p);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(off[i], lg[i] + std::log(actroute_psat(i, t)), 1e-12);
}

// FVPURE: an absent component takes 0 and the derivative -10; a slot-17
// code without a pure-vapour evaluation answers status 100.
TEST_F(ActRoute, PureVapourAbsentAndUnknownCodes) {
  open_set(404, 101, {{th::kHwActPhi, 1}}, "pure");
  PHISET();
  const RVec ps = {actroute_psat(0, 280.0), actroute_psat(1, 280.0)}, dps = {1.0, 1.0};
  const INTEGER pres[2] = {0, 1};
  RVec l(2, 5.0), dl(2, 5.0);
  INTEGER st = 0;
  FVPURE(280.0, ps.data(), dps.data(), pres, 1, 1, 101, l.data(), dl.data(), 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(l[0], 0.0);
  EXPECT_EQ(dl[0], -10.0);
  EXPECT_LT(l[1], 0.0);
  RVec u(2, 5.0);
  FVPURE(280.0, ps.data(), dps.data(), pres, 1, 1, 130, u.data(), dl.data(), 2, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(u[1], 5.0);
}

// Ideal-gas vapour on the activity route: ln P in the fugacity form, 0 in
// the plain form, Z = 1, a zero temperature derivative.
TEST_F(ActRoute, IdealVapourForms) {
  open_set(404, 107);
  RVec lv(2);
  for (INTEGER ffs : {0, 1}) {
    REAL z = 0;
    INTEGER e = 0, sw = 0;
    kv_vec(kvw::kDlnPhiVdT)(1) = 9.0;
    FVCALC(2, RVec{0.5, 0.5}.data(), lv.data(), 300.0, 700.0, z, 1, 0, nullptr, ffs, e, sw);
    EXPECT_EQ(z, 1.0);
    for (REAL v : lv) EXPECT_EQ(v, ffs == 1 ? std::log(700.0) : 0.0);
    EXPECT_EQ(kv_vec(kvw::kDlnPhiVdT)(1), 0.0);
  }
}

// Liquid-enthalpy code 418 adds the activity model's excess enthalpy:
// h(418) - h(417) = H^E = -R T^2 d(G^E/RT)/dT of the binary Wilson model.
TEST_F(ActRoute, ExcessEnthalpyOfCode418) {
  const REAL t = 280.0, p = 800.0, x1 = 0.35, ht = 1e-3;
  const RVec x = {x1, 1 - x1};
  REAL h[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    hl_code = k == 0 ? 417 : 418;
    open_set(404, 107, {}, k == 0 ? "h417" : "h418");
    REAL tt = t, d = 0, hw = 0, dhw = 0, z = 0, dep = 0;
    INTEGER ierr = 0, kf = 0;
    HLCALC(2, tt, p, x.data(), h[k], d, hw, dhw, z, 1, 0, ierr, kf, dep);
    EXPECT_EQ(ierr, 0);
    close();
  }
  auto g = [&](REAL tt) {
    const RVec lg = wilson_lng(x1, tt);
    return x1 * lg[0] + (1 - x1) * lg[1];
  };
  const REAL he = -kRgas * t * t * (g(t + ht) - g(t - ht)) / (2 * ht);
  EXPECT_NEAR(h[1] - h[0], he, 1e-6 * std::fabs(he));
}

// The derivative test finds every analytic K derivative of the activity
// route (the excess matrix in the mole-number form) within its tolerance.
TEST_F(ActRoute, DerivativeTestRaisesNoFlag) {
  open_set(404, 107, {{th::kHwActPlus, 1}});
  ReportUnit rep(64);
  const INTEGER saved = g_sysunit.report;
  g_sysunit.report = rep.unit();
  g_gdp.w(kGdpKDebug) = 4;
  kcalc(2, 2, {0.4, 0.6}, {0.3, 0.7}, 270.0, 800.0, 1, 1111);
  g_gdp.w(kGdpKDebug) = 0;
  g_sysunit.report = saved;
  const auto lines = rep.take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "X2 Kvalue Composition Derivative Test"),
            lines.end());
  for (const std::string& l : lines) EXPECT_EQ(l.find("ERROR?"), std::string::npos) << l;
}

// UNIFAC without its record answers "no data"; a code without a model
// ends the run with its message (stop code 15).
TEST_F(ActRoute, UnbuiltAndUnknownCodes) {
  open_set(404, 107);
  const RVec x = {0.5, 0.5};
  AcInput in;
  in.t = 300;
  in.p = 100;
  in.x = x.data();
  in.nc = 2;
  RVec ln(2), dl(2);
  in.code = 405;  // UNIFAC without its record
  INTEGER st = 0;
  ACCALC(in, ln.data(), dl.data(), nullptr, st);
  EXPECT_EQ(st, kEosNoData);
  // Method data shorter than the model reads: nothing is evaluated.
  RVec few(3, 0.0);
  INTEGER head[6] = {0, 0, 0, 0, 1, 0};
  in.code = 404;
  in.rdata = few.data();
  in.nr = 3;
  in.idata = head;
  in.ni = 6;
  st = 0;
  ACCALC(in, ln.data(), dl.data(), nullptr, st);
  EXPECT_EQ(st, kEosNoData);
  for (INTEGER code : {402, 408, 516, 999}) {
    in.code = code;
    EXPECT_EXIT(ACCALC(in, ln.data(), dl.data(), nullptr, st), ::testing::ExitedWithCode(15), "")
        << code;
  }
}

}  // namespace
}  // namespace tvx::kvtest
