// The amine method 511 on a built database: the K-values of water, CO2, H2S
// and the amines come from the amine model, the others (and the general
// route beneath) from the block's cubic part, as the plain asymmetric code
// gives them on the same data; the liquid enthalpy adds the model's heat of
// solution. As the second-liquid method it gives the amine-system
// components' distribution coefficients on a stored split. A block without
// the amine record answers "no data".
#include <algorithm>
#include <cmath>
#include <string>

#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "eos/tlamex.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/llwork.hpp"
#include "phaseeq/tlklle.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx::kvtest {
namespace {

const std::vector<Component>& kAmine = kAmineSystem;
constexpr INTEGER kAmineRouteN = 6;
const RVec kAa = {18.3, 15.3, 14.8, 17.5, 18.0, 13.6}, kAb = {-3816.0, -1900.0, -2100.0,
                                                              -4500.0, -5200.0, -900.0};
constexpr REAL kAc = -46.0;
REAL amine_psat(int i, REAL t) { return std::exp(kAa[i] + kAb[i] / (t + kAc)); }
REAL dpsat(int i, REAL t) { return -amine_psat(i, t) * kAb[i] / ((t + kAc) * (t + kAc)); }

// The amine record: two amines (MEA with carbamate, MDEA without), CO2 2,
// water 1, H2S 3, coefficient forms, amines 4 and 5.
const std::vector<INTEGER> kWords = {2, 0, 0, 2, 1, 3, 0, 0, 0, 0, 0, 4, 5};
// ln Ka = c0 + c1/T_R, ln Kc = d0 + d1/T_R (T_R in Rankine; the tlamex test's
// MEA-like and MDEA-like amines); molar masses kg/mol; solvent fraction.
RVec amine_reals() {
  RVec r = {-3.3636, -10532.0, 0, 0, 0, -9.4165, -7622.96, 0, 0, 0,
            6.69425, -5563.5,  0, 0, 0, 0,       0,        0, 0, 0};
  r.insert(r.end(), {0.018015, 0.04401, 0.03408, 0.06108, 0.11916, 0.016043});
  r.push_back(0.5);
  return r;
}

class AmineRoute : public KvFiles {
 protected:
  eostest::System sys = eostest::make_system(eostest::Family::kPr, eostest::kAsymPower, kAmine);
  DatabaseSpec spec(INTEGER code, bool record) {
    BuildMethodData d = cubic_data(sys);
    if (code == 511) {
      const auto roff = static_cast<std::ptrdiff_t>(8 * kAmineRouteN * (kAmineRouteN - 1) / 2 + 7 * kAmineRouteN + 2);
      std::vector<INTEGER> ints(sys.isec.begin(), sys.isec.begin() + kAmineRouteN);
      RVec reals(sys.rsec.begin(), sys.rsec.begin() + roff);
      if (record) {
        ints.insert(ints.end(), kWords.begin(), kWords.end());
        const RVec a = amine_reals();
        reals.insert(reals.end(), a.begin(), a.end());
      }
      d.ints = ints;
      d.reals = reals;
    }
    DatabaseSpec s = kv_spec(kAmine, code, d);
    s.correlations = {antoine_set(kAa, kAb, kAc)};
    // Liquid enthalpies h_i = c0 + c1 T (kJ/kmol) for the enthalpy route.
    BuildCorrSet hl{xpt::kLiquidH, 1, {}};
    for (INTEGER i = 1; i <= kAmineRouteN; ++i) {
      CorrEntry e;
      e.comp = i;
      e.form = 1;
      e.c = {-1000.0 * static_cast<REAL>(i), 75.0 + static_cast<REAL>(i)};
      hl.entries.push_back(e);
    }
    s.correlations.push_back(hl);
    s.method_sets[0].code[th::kSlotHL] = code == 511 ? 511 : 1;
    s.method_sets[0].dir[th::kSlotHL] = 1;
    return s;
  }
};

struct Direct {
  RVec k, dk;
  REAL hco2 = 0, hh2s = 0;
};
Direct direct(const RVec& x, REAL t, REAL p) {
  RVec pv(kAmineRouteN), dpv(kAmineRouteN);
  for (int i = 0; i < kAmineRouteN; ++i) {
    pv[i] = amine_psat(i, t);
    dpv[i] = dpsat(i, t);
  }
  const RVec r = amine_reals();
  Direct d;
  d.k.assign(kAmineRouteN, -1.0);
  d.dk.assign(kAmineRouteN, -1.0);
  REAL q1 = 0, q2 = 0;
  int st = 0;
  const std::vector<INTEGER> am = {4, 5}, corr = {0, 0};
  TLAMEX(2, 1, kAmineRouteN, p, pv.data(), dpv.data(), t, x.data(), d.k.data(), d.dk.data(), q1, q2, st,
         d.hco2, d.hh2s, r[26], r.data(), 2, 1, 3, am.data(), 0, 0, 0, 0, 0, corr.data(), 2,
         r.data() + 10, r.data() + 20);
  return d;
}

TEST_F(AmineRoute, KValuesAndHeatOfSolution) {
  const RVec x = {0.84, 0.03, 0.01, 0.07, 0.04, 0.01}, y = {0.1, 0.4, 0.2, 0.01, 0.01, 0.28};
  const REAL t = 300.0, p = 400.0;
  open_spec(spec(eostest::kAsymPower, false), "plain");
  const KCall plain = kcalc(kAmineRouteN, kAmineRouteN, y, x, t, p, 1, 1);
  ASSERT_EQ(plain.ier, 0);
  close();
  open_spec(spec(511, true), "amine");
  const KCall r = kcalc(kAmineRouteN, kAmineRouteN, y, x, t, p, 1, 1);
  EXPECT_EQ(r.ier, 0);
  const Direct d = direct(x, t, p);
  for (std::size_t i = 0; i < kAmineRouteN; ++i) {
    const bool model = i < 5;  // methane is not an amine-system species
    const REAL k = model ? d.k[i] : plain.k[i], dk = model ? d.dk[i] : plain.dkdt[i];
    EXPECT_NEAR(r.k[i], k, 1e-9 * k) << i;
    EXPECT_NEAR(r.dkdt[i], dk, 1e-6 * std::fabs(dk) + 1e-12) << i;
  }
  EXPECT_NEAR(r.k[0], amine_psat(0, t) / p, 1e-12);  // Raoult for water
  // Liquid enthalpy: the library sum plus the heat of solution
  // -(h1 + h2)/(1.8 T) R T.
  REAL tt = t, h = 0, dh = 0, hw = 0, dhw = 0, z = 0, dep = 0;
  INTEGER ierr = -1, kf = 0;
  HLCALC(kAmineRouteN, tt, p, x.data(), h, dh, hw, dhw, z, 1, 0, ierr, kf, dep);
  ASSERT_EQ(ierr, 0);
  REAL lib = 0;
  for (int i = 0; i < kAmineRouteN; ++i) lib += x[i] * (-1000.0 * (i + 1) + (75.0 + (i + 1)) * t);
  const REAL he = -(d.hco2 + d.hh2s) / (1.8 * t) * kGasConstant * t;
  EXPECT_NE(he, 0.0);
  EXPECT_NEAR(h, lib + he, 1e-9 * std::fabs(lib));
  close();
}

// The liquid enthalpy's slope includes the heat of solution's: dH/dT equals
// a central difference of H at loaded solutions over the model's range.
TEST_F(AmineRoute, EnthalpySlopeIncludesTheHeatOfSolution) {
  open_spec(spec(511, true), "amine");
  const RVec loads[] = {{0.84, 0.03, 0.01, 0.07, 0.04, 0.01}, {0.80, 0.06, 0.02, 0.06, 0.05, 0.01}};
  auto hl = [](const RVec& x, REAL t, REAL& dh) {
    REAL tt = t, h = 0, hw = 0, dhw = 0, z = 0, dep = 0;
    INTEGER ierr = -1, kf = 0;
    HLCALC(kAmineRouteN, tt, 400.0, x.data(), h, dh, hw, dhw, z, 1, 0, ierr, kf, dep);
    EXPECT_EQ(ierr, 0);
    return h;
  };
  for (const RVec& x : loads) {
    for (const REAL t : {300.0, 330.0, 360.0}) {
      REAL dh = 0, unused = 0;
      hl(x, t, dh);
      const REAL dt = 3e-5 * t;  // another step than the calculator's own
      const REAL diff = (hl(x, t + dt, unused) - hl(x, t - dt, unused)) / (2 * dt);
      // The library sum alone has the slope sum x_i c1_i: the heat of
      // solution must move it.
      REAL lib = 0;
      for (int i = 0; i < kAmineRouteN; ++i) lib += x[i] * (75.0 + (i + 1));
      EXPECT_GT(std::fabs(diff - lib), 1e-3 * lib) << t;
      EXPECT_NEAR(dh, diff, 1e-5 * std::fabs(diff)) << t;
    }
  }
  close();
}

// Code 511 as the second-liquid method on a stored split: TLKLLE takes the
// K-values of water, CO2, H2S and the amines over the aqueous liquid 2 from
// the amine model (as its direct call gives them), K1 = GL1/phi_V, D =
// K2/K1 and GL2 = phi_V K2, so that x1 = D x2 has x1 GL1 = x2 GL2; methane
// keeps the fugacity route's D; the data positions are as on entry.
TEST_F(AmineRoute, SecondLiquidAmineComponents) {
  DatabaseSpec s = spec(511, true);
  s.method_sets[0].code[th::kSlotK2] = 511;
  s.method_sets[0].dir[th::kSlotK2] = 1;
  s.method_sets[0].option[th::kSlotK2] = th::kRouteEos;
  open_spec(s, "amine2");
  SRSET(ISRNO("FEED"), kSrWritable);
  INTEGER rst = -1;
  SRAUX(kSrAuxForm, 3, sr::kWork, rst);
  ASSERT_EQ(rst, 0);
  SRVLLE();
  const RVec aqueous = {0.84, 0.03, 0.01, 0.07, 0.04, 0.01}, y = {0.1, 0.4, 0.2, 0.01, 0.01, 0.28};
  const RVec oily = {0.01, 0.02, 0.02, 0.001, 0.001, 0.948};
  const RVec lnphiv = {-0.02, -0.05, -0.07, -0.01, -0.01, -0.03};
  const REAL t = 300.0, p = 400.0;
  const INTEGER ipres[kAmineRouteN] = {1, 1, 1, 1, 1, 1};
  struct Out {
    RVec d, g1, g2, k1, k2;
    INTEGER st = -1;
  };
  auto dcoef = [&](REAL share1) {
    Out o;
    o.d.assign(kAmineRouteN, 3.0);
    o.g1.assign(kAmineRouteN, 7.0);
    o.g2.assign(kAmineRouteN, 5.0);
    REAL* x1 = ll_vec(1, l2p::kVecX);
    REAL* x2 = ll_vec(2, l2p::kVecX);
    std::copy(oily.begin(), oily.end(), x1);
    std::copy(aqueous.begin(), aqueous.end(), x2);
    ll_word(1, l2p::kShare) = share1;
    ll_word(2, l2p::kShare) = share1 > 0 ? 1.0 - share1 : -1.0;
    std::copy(lnphiv.begin(), lnphiv.end(), kv_vec(kvw::kLnPhiV).p);
    REAL z1 = 0, z2 = 0;
    TLKLLE(ipres, llk::kFugacity, kAmineRouteN, kAmineRouteN, p, t, x1, x2, y.data(), o.d.data(),
           o.g1.data(), o.g2.data(), z1, z2, llk::kBoth, o.st);
    o.k1.assign(ll_vec(1, l2p::kVecK), ll_vec(1, l2p::kVecK) + kAmineRouteN);
    o.k2.assign(ll_vec(2, l2p::kVecK), ll_vec(2, l2p::kVecK) + kAmineRouteN);
    return o;
  };
  const Out ref = dcoef(-1.0);
  ASSERT_EQ(ref.st, 0);
  const INTEGER ipos = g_thm.isec_pos, rpos = g_thm.rsec_pos;
  const Out o = dcoef(0.4);
  ASSERT_EQ(o.st, 0);
  EXPECT_EQ(g_thm.isec_pos, ipos);
  EXPECT_EQ(g_thm.rsec_pos, rpos);
  const Direct dm = direct(aqueous, t, p);
  for (std::size_t i = 0; i < kAmineRouteN; ++i) {
    SCOPED_TRACE(i);
    if (i == 5) {
      EXPECT_NEAR(o.d[i], ref.d[i], 1e-12 * ref.d[i]);
      continue;
    }
    const REAL phiv = std::exp(lnphiv[i]);
    EXPECT_NEAR(o.k2[i], dm.k[i], 1e-9 * dm.k[i]);
    EXPECT_NEAR(o.k1[i], o.g1[i] / phiv, 1e-12 * o.k1[i]);
    EXPECT_NEAR(o.d[i], o.k2[i] / o.k1[i], 1e-12 * o.d[i]);
    EXPECT_NEAR(o.d[i] * o.g1[i] / o.g2[i], 1.0, 1e-12);
    EXPECT_NEAR(o.g2[i], phiv * o.k2[i], 1e-12 * o.g2[i]);
  }
}

// Without the amine record: "no data" from the K-values and the enthalpy.
TEST_F(AmineRoute, MissingRecordAnswersNoData) {
  open_spec(spec(511, false), "norec");
  const RVec x = {0.84, 0.03, 0.01, 0.07, 0.04, 0.01}, y = {0.1, 0.4, 0.2, 0.01, 0.01, 0.28};
  EXPECT_EQ(kcalc(kAmineRouteN, kAmineRouteN, y, x, 300.0, 400.0, 1, 1).ier, kEosNoData);
  REAL tt = 300.0, h = 0, dh = 0, hw = 0, dhw = 0, z = 0, dep = 0;
  INTEGER ierr = -1, kf = 0;
  HLCALC(kAmineRouteN, tt, 400.0, x.data(), h, dh, hw, dhw, z, 1, 0, ierr, kf, dep);
  EXPECT_EQ(ierr, kEosNoData);
}

}  // namespace
}  // namespace tvx::kvtest
