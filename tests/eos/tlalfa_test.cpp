// Alpha functions of the cubic equations of state: every form's derivatives
// against central differences, alpha = 1 at Tc, the generalised Twu forms
// against their published constants, the table spline through its points.
#include "eos/tlalfa.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tvx {
namespace {

constexpr double kTc = 400.0;
constexpr double kSqac = 30.0;  // a_c = 900

struct One {
  double sqa = -7, a = -7, da = -7, d2a = -7;
};

One alpha_at(int form, double k1, double k2, double k3, double t, int iopt = 3) {
  const double par[3] = {k1, k2, k3};
  const INTEGER f = form;
  One r;
  TLALFA(&kSqac, par, &f, iopt, 3, 1, t, &kTc, &r.sqa, &r.a, &r.da, &r.d2a);
  return r;
}

struct FormCase {
  int form;
  double k1, k2, k3;
};

const FormCase kForms[] = {
    {1, 0.7, 0, 0},        {1, 0.5, 0, 0},         {2, 1.1, 0.6, 0.7},   {3, 0.4, 0.3, 0},
    {4, 0.35, 1.4, 0},     {5, 0.3, 0.9, 0},       {6, 0.4, 0.85, 2.1},  {7, 0.6, 0, 0},
    {7, -1.0, 0, 0},       {8, 0.5, 1.2, -0.3},    {9, 0.8, -0.3, 0.4},  {10, 0.6, 0.2, 0},
    {11, 0.5, 0.3, 0},     {12, 0, 0, 0},          {15, 0.3, 0, 0},      {16, 0.25, 0, 0},
    {20, 0, 0, 0},
};

// DA and D2A are the temperature derivatives of A and DA; A = SQA^2.
TEST(AlphaForms, DerivativesMatchCentralDifferences) {
  const double trs[] = {0.45, 0.62, 0.93, 1.0 + 1e-3, 1.4, 2.7, 25.0};
  for (const FormCase& c : kForms) {
    for (double tr : trs) {
      const double t = tr * kTc;
      const double h = 1e-5 * t;
      const One m = alpha_at(c.form, c.k1, c.k2, c.k3, t - h);
      const One z = alpha_at(c.form, c.k1, c.k2, c.k3, t);
      const One p = alpha_at(c.form, c.k1, c.k2, c.k3, t + h);
      if (z.a <= 1e-16 * kSqac * kSqac) continue;
      SCOPED_TRACE(testing::Message() << "form " << c.form << " k1 " << c.k1 << " Tr " << tr);
      EXPECT_NEAR(z.sqa * z.sqa, z.a, 1e-12 * z.a);
      const double fd1 = (p.a - m.a) / (2 * h);
      const double fd2 = (p.da - m.da) / (2 * h);
      EXPECT_NEAR(z.da, fd1, 1e-6 * (std::fabs(fd1) + z.a / t));
      EXPECT_NEAR(z.d2a, fd2, 1e-5 * (std::fabs(fd2) + z.a / (t * t)));
    }
  }
}

TEST(AlphaForms, UnityAtCriticalTemperature) {
  const FormCase unity[] = {{1, 0.7, 0, 0},     {2, 1.0, 0.6, 0.7}, {3, 0.4, 0.3, 0},
                            {4, 0.35, 1.4, 0},  {5, 0.3, 0.9, 0},   {6, 0.4, 0.85, 2.1},
                            {7, 0.6, 0, 0},     {8, 0.5, 1.2, -0.3}, {9, 0.8, -0.3, 0.4},
                            {10, 0.6, 0.2, 0},  {11, 0.5, 0.3, 0},  {12, 0, 0, 0},
                            {15, 0.3, 0, 0},    {16, 0.25, 0, 0}};
  for (const FormCase& c : unity) {
    const One r = alpha_at(c.form, c.k1, c.k2, c.k3, kTc);
    EXPECT_NEAR(r.a, kSqac * kSqac, 1e-12) << "form " << c.form;
    EXPECT_NEAR(r.sqa, kSqac, 1e-13) << "form " << c.form;
  }
  // Form 7 at k1 = -1 is the limit of its exponent: alpha = Tr.
  EXPECT_NEAR(alpha_at(7, -1.0, 0, 0, 1.3 * kTc).a, 1.3 * kSqac * kSqac, 1e-10);
  // Form 7 has the slope -k1 in Tr at Tr = 1.
  const One r7 = alpha_at(7, 0.6, 0, 0, kTc);
  EXPECT_NEAR(r7.da * kTc / (kSqac * kSqac), -0.6, 1e-12);
}

// Soave factor f = 1 + m (1 - Tr^0.5) turns negative above Tr = (1 + 1/m)^2:
// alpha = f^2 then rises with T, so its slope is 2 f f' > 0.
TEST(AlphaForms, NegativeSoaveFactorKeepsTheSlopeOfAlpha) {
  const double t = 25 * kTc;  // m = 0.5: f = 1 + 0.5 (1 - 5) = -1
  const One r = alpha_at(1, 0.5, 0, 0, t);
  const double ac = kSqac * kSqac;
  EXPECT_NEAR(r.a, ac, 1e-10);
  EXPECT_NEAR(r.sqa, kSqac, 1e-12);
  const double fprime = -0.5 * 0.5 / std::sqrt(25.0) / kTc;  // df/dT
  EXPECT_NEAR(r.da, ac * 2 * (-1.0) * fprime, 1e-12);
  EXPECT_GT(r.da, 0.0);
  const double fsecond = 0.25 * 0.5 / std::pow(25.0, 1.5) / (kTc * kTc);
  EXPECT_NEAR(r.d2a, ac * (2 * fprime * fprime + 2 * (-1.0) * fsecond), 1e-14);
}

// Generalised alpha of Twu, Coon and Cunningham, Fluid Phase Equilibria 105
// (1995) 49-59 (Peng-Robinson) and 61-69 (Redlich-Kwong/SRK): alpha0 and
// alpha1 are Tr^(N(M-1)) exp(L (1 - Tr^(NM))) with the published L, M, N.
TEST(AlphaForms, TwuGeneralisedMatchesPublishedConstants) {
  struct Lmn {
    double l, m, n;
  };
  struct Set {
    int form;
    Lmn lo0, lo1, hi0, hi1;
  };
  const Set sets[] = {
      {16, {0.125283, 0.911807, 1.948150}, {0.511614, 0.784054, 2.812520},
       {0.401219, 4.963070, -0.2}, {0.024955, 1.248089, -8.0}},
      {15, {0.141599, 0.919422, 2.496441}, {0.500315, 0.799457, 3.291790},
       {0.441411, 6.500018, -0.2}, {0.032580, 1.289098, -8.0}},
  };
  auto twu = [](const Lmn& c, double tr) {
    return std::pow(tr, c.n * (c.m - 1)) * std::exp(c.l * (1 - std::pow(tr, c.n * c.m)));
  };
  const double omega = 0.3;
  for (const Set& s : sets) {
    for (double tr : {0.4, 0.7, 0.95, 1.05, 1.8, 4.0}) {
      const Lmn& c0 = tr <= 1 ? s.lo0 : s.hi0;
      const Lmn& c1 = tr <= 1 ? s.lo1 : s.hi1;
      const double a0 = twu(c0, tr), a1 = twu(c1, tr);
      const double want = a0 + omega * (a1 - a0);
      const One r = alpha_at(s.form, omega, 0, 0, tr * kTc);
      EXPECT_NEAR(r.a / (kSqac * kSqac), want, 2e-5 * want) << "form " << s.form << " Tr " << tr;
    }
  }
}

// The tabulated form: flat outside the table, exact at its points, and its
// stored second derivatives are those of the natural spline through the
// points (the tridiagonal equations hold to the rounding of the table).
TEST(AlphaForms, TableSplineThroughItsPoints) {
  const double tr[28] = {0.41201,   0.4336984, 0.4553833, 0.4770682, 0.4987531, 0.520438,
                         0.542123,  0.5638079, 0.5854928, 0.6071777, 0.6288626, 0.6505476,
                         0.6722324, 0.6939174, 0.7156023, 0.7372872, 0.7589722, 0.7806571,
                         0.802342,  0.8240269, 0.8457118, 0.8673967, 0.8890817, 0.9107666,
                         0.9324515, 0.9541364, 0.9758213, 0.9975063};
  const double al[28] = {1.0418, 1.019,  0.998,  0.9789, 0.9614, 0.9457, 0.9316,
                         0.9193, 0.9089, 0.9003, 0.8937, 0.8891, 0.8868, 0.8865,
                         0.8885, 0.8928, 0.8991, 0.9076, 0.9179, 0.9299, 0.9431,
                         0.9569, 0.9708, 0.9838, 0.9948, 1.0026, 1.0056, 1.002};
  const double ac = kSqac * kSqac;
  for (double t : {0.3 * kTc, 1.2 * kTc}) {
    const One r = alpha_at(20, 0, 0, 0, t);
    EXPECT_DOUBLE_EQ(r.a / ac, t < kTc ? 1.0418 : 1.002);
    EXPECT_EQ(r.da, 0.0);
    EXPECT_EQ(r.d2a, 0.0);
  }
  for (int k = 0; k < 28; ++k) {
    const One r = alpha_at(20, 0, 0, 0, tr[k] * kTc);
    EXPECT_NEAR(r.a / ac, al[k], 1e-12) << "point " << k + 1;
  }
  // The stored second derivatives are those of the natural spline through
  // the points before their alpha values were rounded to four decimals: the
  // slopes on the two sides of an inner point agree within what that
  // rounding (5e-5 per value) can move them, 2e-4/h in dalpha/dTr.
  for (int k = 1; k < 27; ++k) {
    const double t = tr[k] * kTc;
    const double h = std::min(tr[k] - tr[k - 1], tr[k + 1] - tr[k]);
    const One left = alpha_at(20, 0, 0, 0, t);
    const One right = alpha_at(20, 0, 0, 0, t * (1 + 1e-13));
    EXPECT_NEAR(left.da * kTc / ac, right.da * kTc / ac, 2e-4 / h) << "point " << k + 1;
  }
}

TEST(AlphaForms, UnknownFormAndClampGiveMinimalAttraction) {
  const double ac = kSqac * kSqac;
  const One r13 = alpha_at(13, 0.5, 0.5, 0.5, 300);
  EXPECT_DOUBLE_EQ(r13.a, 1e-16 * ac);
  EXPECT_DOUBLE_EQ(r13.sqa, 1e-8 * kSqac);
  EXPECT_EQ(r13.da, 0.0);
  EXPECT_EQ(r13.d2a, 0.0);
  // Form 3 at Tr = 2 with k1 = 5: 1 + 5 (1 - 2) < 0.
  const One r3 = alpha_at(3, 5.0, 0, 0, 2 * kTc);
  EXPECT_DOUBLE_EQ(r3.a, 1e-16 * ac);
  EXPECT_DOUBLE_EQ(r3.sqa, 1e-8 * kSqac);
  EXPECT_EQ(r3.da, 0.0);
  EXPECT_EQ(r3.d2a, 0.0);
  // Form 3 without parameters: alpha = 1 at every temperature.
  for (double t : {100.0, 400.0, 1500.0}) EXPECT_DOUBLE_EQ(alpha_at(3, 0, 0, 0, t).a, ac);
}

TEST(AlphaForms, OptionLeavesUnaskedDerivativesUntouched) {
  const One r1 = alpha_at(1, 0.7, 0, 0, 300, 1);
  EXPECT_EQ(r1.da, -7.0);
  EXPECT_EQ(r1.d2a, -7.0);
  const One r2 = alpha_at(1, 0.7, 0, 0, 300, 2);
  EXPECT_NE(r2.da, -7.0);
  EXPECT_EQ(r2.d2a, -7.0);
}

// Several components in one call: each uses its own column of parameters.
TEST(AlphaForms, ComponentsUseTheirOwnColumns) {
  const double sqac[3] = {10, 20, 30};
  const double par[9] = {0.7, 0, 0, 0.4, 0.3, 0, 0.3, 0.9, 0};
  const INTEGER form[3] = {1, 3, 5};
  const double tc[3] = {300, 400, 500};
  double sqa[3], a[3], da[3], d2a[3];
  TLALFA(sqac, par, form, 3, 3, 3, 350, tc, sqa, a, da, d2a);
  for (int i = 0; i < 3; ++i) {
    const One one = [&] {
      One r;
      TLALFA(&sqac[i], &par[3 * i], &form[i], 3, 3, 1, 350, &tc[i], &r.sqa, &r.a, &r.da, &r.d2a);
      return r;
    }();
    EXPECT_EQ(a[i], one.a);
    EXPECT_EQ(da[i], one.da);
    EXPECT_EQ(d2a[i], one.d2a);
  }
}

TEST(CubicBlockLayout, WordsOfThreeComponentsWithPowerPairs) {
  std::vector<double> r(80);
  for (int i = 0; i < 80; ++i) r[i] = i + 1;  // word k holds k
  std::vector<INTEGER> iw = {1, 16, 20};
  const CubicBlock blk{iw.data(), r.data(), 3, cubic_pair_words(116)};
  EXPECT_EQ(blk.np(), 3);
  EXPECT_EQ(blk.delta1(), 1);
  EXPECT_EQ(blk.delta2(), 2);
  EXPECT_EQ(blk.sqac()[0], 3);
  EXPECT_EQ(blk.b()[0], 6);
  EXPECT_EQ(blk.par()[0], 9);
  EXPECT_EQ(blk.tc()[0], 18);
  EXPECT_EQ(blk.pairs()[0], 21);
  EXPECT_EQ(blk.w_end_pairs(), 44);  // W = 6NC + 8 NP + 2
  EXPECT_EQ(blk.gw()[0], 45);
  EXPECT_EQ(blk.pc()[0], 48);
  EXPECT_EQ(blk.vc()[0], 54);
  EXPECT_EQ(blk.shift()[0], 57);
  EXPECT_EQ(blk.parachor()[0], 60);
  EXPECT_EQ(blk.parachor_exp(), 63);
  EXPECT_EQ(blk.iform()[1], 16);
  const CubicBlock one{iw.data(), r.data(), 1, 3};
  EXPECT_EQ(one.np(), 1);  // at least one pair slot
  EXPECT_EQ(one.w_end_pairs(), 6 + 3 + 2);
}

TEST(CubicBlockLayout, PairWordsByMethodCode) {
  for (int c : {101, 102, 108, 124}) EXPECT_EQ(cubic_pair_words(c), 3) << c;
  for (int c : {111, 114}) EXPECT_EQ(cubic_pair_words(c), 6) << c;
  for (int c : {109, 112, 116, 117, 121, 122, 502}) EXPECT_EQ(cubic_pair_words(c), 8) << c;
  for (int c : {113, 200, 0}) EXPECT_EQ(cubic_pair_words(c), 0) << c;
}

}  // namespace
}  // namespace tvx
