// Amine apparent-equilibrium model: equilibrium constants against the
// literature, the speciation's charge and mass balances, closed forms of the
// amine-free solution, the edge cases of the K-values, and the root search.
#include "eos/tlamex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tvx {
namespace {

using RVec = std::vector<REAL>;
using IVec = std::vector<INTEGER>;

REAL rankine(REAL t) { return 1.8 * t; }

TEST(Amine, ConstantsAt25CAgainstLiterature) {
  REAL k[5], hc = 0, hs = 0;
  amine_fixed_constants(rankine(298.15), k, hc, hs);
  const auto pk = [](REAL v) { return -std::log10(v); };
  // The correlation's own values at 25 C.
  EXPECT_NEAR(pk(k[0]), 13.990, 1e-3);
  EXPECT_NEAR(pk(k[1]), 6.336, 1e-3);
  EXPECT_NEAR(pk(k[2]), 10.332, 1e-3);
  EXPECT_NEAR(pk(k[3]), 6.956, 1e-3);
  EXPECT_NEAR(hc, 30.46, 0.01);
  EXPECT_NEAR(hs, 9.80, 0.01);
  // Literature: pKw 13.995 (H.S. Harned and B.B. Owen, The Physical
  // Chemistry of Electrolytic Solutions, 1958); pK1 6.35 and pK2 10.33 of
  // carbonic acid (ibid.); pK of H2S about 7.0 (CRC Handbook of Chemistry and
  // Physics); Henry constants about 29.4 bar kg/mol for CO2 (k_H = 0.034
  // mol/(kg bar), R. Sander, Atmos. Chem. Phys. 15 (2015) 4399) and about 10
  // for H2S (k_H = 0.1 mol/(kg bar), ibid.).
  EXPECT_NEAR(pk(k[0]), 13.995, 0.01 * 13.995);
  EXPECT_NEAR(pk(k[1]), 6.35, 0.01 * 6.35);
  EXPECT_NEAR(pk(k[2]), 10.33, 0.01 * 10.33);
  EXPECT_NEAR(pk(k[3]), 7.0, 0.01 * 7.0);
  EXPECT_NEAR(hc, 29.4, 0.05 * 29.4);
  EXPECT_NEAR(hs, 10.0, 0.05 * 10.0);
}

// A speciation problem for TLAMS1/TLAMS2 at t.
struct Speciation {
  REAL kfix[5];
  RVec am, ka, kc;
  REAL mc, ms;
  RVec carb, prot, free;
  REAL spec[kSpCount];
  int status = -7;
  REAL ph = -7, resid = -7;

  Speciation(REAL t, RVec m, RVec kav, RVec kcv, REAL mco2, REAL mh2s)
      : am(std::move(m)), ka(std::move(kav)), kc(std::move(kcv)), mc(mco2), ms(mh2s) {
    REAL hc, hs;
    amine_fixed_constants(rankine(t), kfix, hc, hs);
    const size_t na = am.size();
    carb.assign(std::max<size_t>(na, 1), 0);
    prot = free = carb;
  }
  int na() const { return static_cast<int>(am.size()); }
  int ncarb() const {
    int c = 0;
    for (REAL v : kc) c += v > 0;
    return c;
  }
  int flag() const {
    REAL s = 0;
    for (REAL v : am) s += v;
    return s > 0;
  }
  void solve() {
    TLAMS1(1e-6, 100, status, 0.0, -std::log10(kfix[0]), resid, ph, kfix, am.data(), ka.data(),
           mc, kc.data(), ms, flag(), ncarb(), na(), carb.data(), spec, prot.data(), free.data());
  }
  REAL residual_at(REAL p) {
    return TLAMS2(p, kfix, am.data(), ka.data(), mc, kc.data(), ms, flag(), ncarb(), na(),
                  carb.data(), spec, prot.data(), free.data());
  }
};

TEST(Amine, ChargeAndMassBalances) {
  // MEA-like (carbamate) and MDEA-like (none) amines with CO2 and H2S.
  Speciation s(313.15, {3.0, 1.5}, {3e-10, 5e-9}, {0.05, 0.0}, 1.2, 0.4);
  s.solve();
  EXPECT_EQ(s.status, 0);
  EXPECT_LT(std::fabs(s.residual_at(s.ph)), 100 * 1e-6);
  const REAL c = s.spec[kSpCO2 - 1] + s.spec[kSpHCO3 - 1] + s.spec[kSpCO3 - 1] + s.carb[0] +
                 s.carb[1];
  EXPECT_NEAR(c, s.mc, 1e-10 * s.mc);
  // H2S: the molecular fraction takes the factored denominator
  // ([H+] + K3)([H+] + K4), so the three species add up to the total times
  // ([H+]^2 + K3 [H+] + K3 K4)/(([H+] + K3)([H+] + K4)), short of it by about
  // K4/K3 (1e-7 here).
  const REAL h = s.spec[kSpHplus - 1], k3 = s.kfix[3], k4 = s.kfix[4];
  const REAL share = (h * h + k3 * h + k3 * k4) / ((h + k3) * (h + k4));
  EXPECT_NEAR(s.spec[kSpH2S - 1] + s.spec[kSpHS - 1] + s.spec[kSpS - 1], s.ms * share,
              1e-10 * s.ms);
  EXPECT_NEAR(share, 1.0, 1e-6);
  for (int k = 0; k < 2; ++k)
    EXPECT_NEAR(s.free[k] + s.prot[k] + s.carb[k], s.am[k], 1e-10 * s.am[k]) << k;
  EXPECT_GT(s.carb[0], 0);
  EXPECT_EQ(s.carb[1], 0);
}

TEST(Amine, TraceH2SSpeciesStayWithinTheirTotal) {
  // At trace loading every H2S species would be raised to exp(-30), above
  // the total; each is capped at it instead.
  Speciation s(313.15, {3.0}, {3e-10}, {0.0}, 0.0, 1e-20);
  s.residual_at(12.0);
  EXPECT_LE(s.spec[kSpH2S - 1], 1e-20);
  EXPECT_LE(s.spec[kSpHS - 1], 1e-20);
  EXPECT_LE(s.spec[kSpS - 1], 1e-20);
}

// Components: 1 water, 2 CO2, 3 H2S, 4 and following the amines.
struct Liquid {
  RVec x, pvap, dpvap, mw;
  RVec cka, ckc;
  IVec iam, icorr;
  int ico2 = 2, iwat = 1, ih2s = 3, iheat = 0, isola = 0, isolb = 0;
  REAL w = 0.5;
  RVec k, dk;
  REAL qco2 = -7, qh2s = -7, hco2 = -7, hh2s = -7;
  int status = -7;

  // Two amines: MEA-like with carbamate, MDEA-like without.
  Liquid() {
    x = {0.85, 0.03, 0.01, 0.07, 0.04};
    pvap = {7.38, 0, 0, 0.1, 0.005};
    dpvap = {0.4, 0, 0, 0.01, 0.0005};
    mw = {0.018015, 0.04401, 0.03408, 0.06108, 0.11916};
    // ln Ka = c0 + c1/T_R, ln Kc = d0 + d1/T_R (T_R in Rankine).
    cka = {-3.3636, -10532.0, 0, 0, 0, -9.4165, -7622.96, 0, 0, 0};
    ckc = {6.69425, -5563.5, 0, 0, 0, 0, 0, 0, 0, 0};
    iam = {4, 5};
    icorr = {0, 0};
  }
  int na() const { return static_cast<int>(iam.size()); }
  int run(int mode, REAL p, REAL t) {
    k.assign(x.size(), -7);
    dk.assign(x.size(), -7);
    return TLAMEX(mode, 1, static_cast<int>(x.size()), p, pvap.data(), dpvap.data(), t,
                  x.data(), k.data(), dk.data(), qco2, qh2s, status, hco2, hh2s, w, cka.data(),
                  ico2, iwat, ih2s, iam.data(), iheat, 0, 0, isola, isolb, icorr.data(), na(),
                  ckc.data(), mw.data());
  }
};

TEST(Amine, WaterAndCO2WithoutAmine) {
  Liquid l;
  l.x = {0.999, 0.001, 0.0};
  l.pvap = {7.38, 0, 0};
  l.dpvap = {0.4, 0, 0};
  l.mw = {0.018015, 0.04401, 0.03408};
  l.iam.clear();
  l.icorr.clear();
  const REAL t = 313.15, p = 200.0;
  EXPECT_EQ(l.run(1, p, t), 0);
  const REAL mco2 = 0.001 / (0.999 * 0.018015);
  Speciation s(t, {}, {}, {}, mco2, 0.0);
  s.solve();
  const REAL h = std::pow(10.0, -s.ph);
  // Weak acid: [H+]^2 = K1 [CO2] with [CO2] close to its total.
  EXPECT_NEAR(h * h, s.kfix[1] * mco2, 0.01 * s.kfix[1] * mco2);
  REAL kf[5], hc, hs;
  amine_fixed_constants(rankine(t), kf, hc, hs);
  const REAL molecular = mco2 / (1 + kf[1] / h + kf[1] * kf[2] / (h * h));
  EXPECT_NEAR(l.k[1], (1 / 0.018015) * hc * (molecular / mco2) / (p / 100), 1e-6 * l.k[1]);
  EXPECT_NEAR(l.k[0], 7.38 / p, 1e-15);
  EXPECT_EQ(l.status, 1);
}

TEST(Amine, EdgeCases) {
  const REAL t = 313.15, p = 300.0;
  REAL kf[5], hc, hs;
  amine_fixed_constants(rankine(t), kf, hc, hs);
  const REAL pbar = p / 100, nw = 1 / 0.018015;
  {
    SCOPED_TRACE("no CO2 or H2S in the liquid: free fraction 0.001");
    Liquid l;
    l.x = {0.9, 0.0, 0.0, 0.06, 0.04};
    l.run(2, p, t);
    EXPECT_NEAR(l.k[1], nw * hc * 0.001 / pbar, 1e-12 * l.k[1]);
    EXPECT_NEAR(l.k[2], nw * hs * 0.001 / pbar, 1e-12 * l.k[2]);
    EXPECT_EQ(l.hco2, 0);
  }
  {
    SCOPED_TRACE("built-in correlation, no acid gas: Ka = 1, no carbamate");
    Liquid l;
    l.x = {0.9, 0.0, 0.0, 0.06, 0.04};
    l.icorr = {1, 1};
    l.run(1, p, t);
    // free fraction 1/(1 + [H+]/Ka) with Ka = 1: the Raoult K-value.
    EXPECT_NEAR(l.k[3], 0.1 / p, 1e-6 * 0.1 / p);
    EXPECT_NEAR(l.k[4], 0.005 / p, 1e-6 * 0.005 / p);
  }
  {
    SCOPED_TRACE("zero carbamate coefficients: molecular CO2 = m_C/D");
    Speciation s(t, {2.0}, {3e-10}, {0.0}, 0.5, 0.0);
    s.solve();
    const REAL h = s.spec[kSpHplus - 1];
    EXPECT_NEAR(s.spec[kSpCO2 - 1], 0.5 / (1 + kf[1] / h + kf[1] * kf[2] / (h * h)), 1e-14);
    EXPECT_EQ(s.carb[0], 0);
  }
  {
    SCOPED_TRACE("nearly fully reacted amine keeps 0.1 of its Raoult K");
    Liquid l;
    l.x = {0.8, 0.12, 0.0, 0.08};
    l.iam = {4};
    l.icorr = {0};
    l.cka = {-3.3636, -10532.0, 0, 0, 0};
    l.ckc = {6.69425, -5563.5, 0, 0, 0};
    l.pvap.resize(4);
    l.dpvap.resize(4);
    l.mw.resize(4);
    l.x[1] = 0.12;
    l.run(1, p, t);
    EXPECT_NEAR(l.k[3], 0.1 * 0.1 / p, 1e-15);
  }
  {
    SCOPED_TRACE("one pass: no derivative, heats only from correlations");
    Liquid l;
    l.run(1, p, t);
    for (REAL v : l.dk) EXPECT_EQ(v, -7);
    EXPECT_EQ(l.qco2, 0);
    EXPECT_EQ(l.qh2s, 0);
    EXPECT_EQ(l.hco2, 0);
    l.isola = 1;
    l.run(1, p, t);
    EXPECT_NEAR(l.qco2, (807.2 + 467.0 * 0.07) * 44.01 / 1.9872, 1e-9);
    EXPECT_EQ(l.status, 2);
    EXPECT_GT(l.hco2, 0);
  }
  {
    SCOPED_TRACE("heat switch without a first-amine fraction: L/D");
    Liquid l, ref;
    l.iheat = 1;
    l.x[3] = 0;
    ref.x[3] = 0;
    l.run(2, p, t);
    ref.run(2, p, t);
    EXPECT_EQ(l.qco2, ref.qco2);
    EXPECT_NE(l.qco2, 0);
  }
  {
    SCOPED_TRACE("H2S cap");
    Liquid l;
    l.mw[0] = 1e-40;  // an absurd water content drives ln K_H2S past 80.59
    l.run(1, p, t);
    EXPECT_EQ(l.k[2], 1e35);
  }
  {
    SCOPED_TRACE("solvent below 1e-6: only the heat terms are written");
    Liquid l;
    l.x = {0, 0.5, 0.5, 0, 0};
    EXPECT_EQ(l.run(2, p, t), -1);
    EXPECT_EQ(l.k[0], -7);
    EXPECT_EQ(l.status, -7);
    EXPECT_EQ(l.hco2, 0);
    EXPECT_EQ(l.hh2s, 0);
  }
}

TEST(Amine, SixAminesAreComputed) {
  // More amines than the usual five: every one gets its K-value.
  Liquid l;
  l.x = {0.7, 0.03, 0.01, 0.05, 0.04, 0.05, 0.04, 0.04, 0.04};
  l.pvap = {7.38, 0, 0, 0.1, 0.005, 0.1, 0.005, 0.1, 0.005};
  l.dpvap.assign(9, 0.01);
  l.mw = {0.018015, 0.04401, 0.03408, 0.06108, 0.11916, 0.06108, 0.11916, 0.06108, 0.11916};
  l.iam = {4, 5, 6, 7, 8, 9};
  l.icorr.assign(6, 0);
  const RVec c = l.cka, d = l.ckc;
  l.cka = c;
  l.ckc = d;
  for (int r = 0; r < 2; ++r) {
    l.cka.insert(l.cka.end(), c.begin(), c.end());
    l.ckc.insert(l.ckc.end(), d.begin(), d.end());
  }
  l.run(2, 300.0, 313.15);
  for (int i = 3; i < 9; ++i) {
    EXPECT_GT(l.k[i], 0) << i;
    EXPECT_NE(l.dk[i], -7) << i;
  }
  EXPECT_NEAR(l.k[3], l.k[5], 1e-12 * l.k[3]);
  EXPECT_NEAR(l.k[4], l.k[8], 1e-12 * l.k[4]);
}

TEST(Amine, SearchStatusIsReturned) {
  // An amine so weak an acid that it stays protonated at the top of the pH
  // range: no sign change, status 2.
  Liquid l;
  l.cka = {std::log(1e-22), 0, 0, 0, 0, std::log(1e-22), 0, 0, 0, 0};
  l.x = {0.5, 0.0, 0.0, 0.3, 0.2};
  EXPECT_EQ(l.run(1, 300.0, 313.15), 2);
  Liquid ok;
  EXPECT_EQ(ok.run(1, 300.0, 313.15), 0);
}

TEST(Amine, TemperatureDerivativesAndHeat) {
  const REAL t = 323.15, p = 250.0, h = 0.05;
  Liquid l;
  l.run(2, p, t);
  Liquid up, dn;
  for (size_t i = 0; i < up.pvap.size(); ++i) {
    up.pvap[i] += h * up.dpvap[i];
    dn.pvap[i] -= h * dn.dpvap[i];
  }
  up.run(1, p, t + h);
  dn.run(1, p, t - h);
  // The model's derivative is a forward difference over -0.0111 K.
  for (int i : {1, 2, 3, 4}) {
    const REAL fd = (up.k[i] - dn.k[i]) / (2 * h);
    EXPECT_NEAR(l.dk[i], fd, 2e-3 * std::fabs(fd) + 1e-12) << i;
  }
  EXPECT_NEAR(l.dk[0], 0.4 / p, 1e-15);
  // Q_H2S is the van 't Hoff slope of (molecular H2S) H_H2S = K_H2S P_bar/n_w
  // between T and T - 0.02 R.
  Liquid a, b;
  a.run(1, p, t);
  b.run(1, p, t - 0.011111111111111112);
  const REAL tr = 1.8 * t;
  EXPECT_NEAR(l.qh2s, std::log(b.k[2] / a.k[2]) / (1 / tr - 1 / (tr - 0.02)),
              1e-6 * std::fabs(l.qh2s));
  EXPECT_GT(l.qh2s, 0);
  EXPECT_GT(l.qco2, 0);
}

TEST(Amine, RootSearchOnAnalyticFunctions) {
  int st = -7;
  REAL fx = 0;
  const auto cubic = [](REAL x) { return x * x * x - 2 * x - 5; };  // root 2.0945514815
  const REAL r = amine_root_search(cubic, 1e-10, 100, st, 0.0, 4.0, fx);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(r, 2.0945514815423265, 1e-8);
  const auto decaying = [](REAL x) { return std::exp(-x) - 0.3; };
  EXPECT_NEAR(amine_root_search(decaying, 1e-12, 100, st, 0.0, 5.0, fx), -std::log(0.3), 1e-9);
  EXPECT_EQ(st, 0);
  // No sign change: status 2 at the upper bound.
  const auto pos = [](REAL x) { return x * x + 1; };
  EXPECT_EQ(amine_root_search(pos, 1e-8, 100, st, -1.0, 2.0, fx), 2.0);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(fx, 5.0);
  // The limit: status 1, and the end with the smaller residual.
  const REAL l1 = amine_root_search(cubic, 1e-300, 2, st, 0.0, 4.0, fx);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(fx, cubic(l1));
  EXPECT_LT(std::fabs(fx), 5.0);
  const auto line = [](REAL x) { return x - 0.3; };
  amine_root_search(line, 1e-14, 0, st, 0.0, 1.0, fx);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(fx, -0.3) << "the lower end has the smaller residual";
}

}  // namespace
}  // namespace tvx
