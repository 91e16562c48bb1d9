// Pseudo-critical rules of the Lee-Kesler equation of state: one component
// returns its own constants, which components each sum skips, the exponent
// clamp, J of the Lorentz rule and the Ploecker rule against its paper.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "leekes_harness.hpp"

namespace tvx::eostest {
namespace {

struct Crit {
  REAL tcm = 0, pcm = 0, vcm = 0, j = 0;
};

// Runs the rule of a code on the component part of its method data block.
Crit rule(const LkData& d, const RVec& x, REAL t = 300.0, REAL p = 1000.0) {
  Crit c;
  const int nc = d.nc;
  const REAL* v = d.part(lkdata::kComponents);
  auto vec = [&](int k) { return v + (k - 1) * nc; };
  REAL omm = 0;
  const REAL* om = d.code == lkcode::kPloecker ? vec(2) : vec(3);
  for (int i = 0; i < nc; ++i) omm += x[i] * om[i];
  const int np = nc * (nc - 1) / 2;
  switch (d.code) {
    case lkcode::kLinear: TLK1MX(nc, vec(2), c.pcm, vec(1), c.tcm, x.data()); break;
    case lkcode::kExponent:
      TLK2MX(nc, vec(2), c.pcm, p, vec(1), c.tcm, t, vec(4), vec(6), c.vcm, x.data(), vec(5));
      break;
    case lkcode::kSbv: TLK3MX(nc, vec(2), c.pcm, vec(1), c.tcm, x.data()); break;
    case lkcode::kSbvLorentz:
      TLK4MX(nc, vec(2), c.pcm, vec(4), vec(1), c.tcm, c.j, vec(5), x.data());
      break;
    case lkcode::kLeeKesler:
      TLK5MX(nc, omm, c.pcm, vec(1), c.tcm, vec(4), vec(5), c.vcm, x.data());
      break;
    default:
      TLKPMX(nc, np, vec(1), vec(3), vec(4), vec(4) + np, vec(4)[2 * np], x.data(), c.tcm, c.pcm,
             omm, c.vcm);
  }
  return c;
}

constexpr int kCodes[] = {lkcode::kLinear, lkcode::kExponent, lkcode::kSbv,
                          lkcode::kSbvLorentz, lkcode::kLeeKesler, lkcode::kPloecker};

// One component gives its own Tc and Pc; the rules that form Pc from the
// critical compressibility and volume (203, 204, 212) do so with the
// Lee-Kesler critical volume; the others with any volume.
TEST(LeeKeslerRules, OneComponent) {
  for (int code : kCodes) {
    SCOPED_TRACE(code);
    for (bool lk_volumes : {true, false}) {
      const LkData d = lk_data(code, {kLkPropane}, lk_volumes);
      const Crit c = rule(d, {1.0});
      // The exponent rule's Tcm is Tc only with the volume of the compressibility.
      if (code == lkcode::kExponent && !lk_volumes) continue;
      EXPECT_NEAR(c.tcm, kPropane.tc, 1e-9 * kPropane.tc);
      const bool recomputed = code == lkcode::kPloecker || code == lkcode::kLeeKesler;
      const REAL pc = lk_volumes || !recomputed ? kPropane.pc
                                                : lk_vc(kPropane) / kLkPropane.vc * kPropane.pc;
      EXPECT_NEAR(c.pcm, pc, 1e-9 * kPropane.pc);
      if (code == lkcode::kSbvLorentz) {
        EXPECT_NEAR(c.j, kPropane.tc / kPropane.pc, 1e-12);
      }
    }
  }
}

// A component at x = 5e-11 (with its critical data far off) is skipped by
// the rules of 203, 212 and 213 and counted by 211 and 204 (the Part's
// sums); 214 keeps it in the sums over i.
TEST(LeeKeslerRules, TraceComponents) {
  const LkComponent odd{{"odd", 900.0, 500.0, 0.9}, 1.5};
  for (int code : kCodes) {
    SCOPED_TRACE(code);
    const LkData two = lk_data(code, {kLkMethane, odd});
    const LkData one = lk_data(code, {kLkMethane});
    const Crit a = rule(two, {1.0 - 5e-11, 5e-11});
    const Crit a1 = rule(one, {1.0 - 5e-11});
    const Crit b = rule(one, {1.0});
    const bool skipped = code == lkcode::kExponent || code == lkcode::kSbv ||
                         code == lkcode::kLeeKesler;
    if (skipped) {
      EXPECT_EQ(a.tcm, a1.tcm);
      EXPECT_EQ(a.vcm, a1.vcm);
      // Pcm of 203 takes the caller's omega_m, which counts every component.
      if (code != lkcode::kLeeKesler) {
        EXPECT_EQ(a.pcm, a1.pcm);
      }
    } else if (code != lkcode::kSbvLorentz) {
      // Counted: the trace shifts the linear sums by about 5e-11 of its value.
      EXPECT_NE(a.tcm, a1.tcm);
      EXPECT_NEAR(a.tcm, b.tcm, 1e-8 * b.tcm);
    }
    // At exactly 1e-10 the >= rules count it and the > rules do not.
    const Crit e = rule(two, {1.0 - 1e-10, 1e-10});
    const Crit e1 = rule(one, {1.0 - 1e-10});
    if (code == lkcode::kSbv) {
      EXPECT_NE(e.tcm, e1.tcm);
    }
    if (code == lkcode::kLeeKesler) {
      EXPECT_EQ(e.tcm, e1.tcm);
    }
  }
}

// The exponent n = 2.43 - 0.74 (P/P_K)/(T/T_K) is held in [1.0, 2.2]: at
// P -> 0 the rule equals n = 2.2, at high P_r and low T_r n = 1.0 (the
// formula for Tcm evaluated here by hand for a binary).
TEST(LeeKeslerRules, ExponentClamp) {
  const std::vector<LkComponent> comps = {kLkMethane, kLkButane};
  const LkData d = lk_data(lkcode::kExponent, comps);
  const RVec x = {0.4, 0.6};
  auto tcm_of = [&](REAL n) {
    REAL vsum = 0, s = 0;
    for (int i = 0; i < 2; ++i) {
      const Component& c = comps[i].c;
      const REAL zc = kLkZc0 - kLkZcSlope * c.omega;
      vsum += 8 * x[i] * x[i] * comps[i].vc;
      s += x[i] * std::sqrt(kR * zc * std::pow(c.tc, n + 1) / c.pc);
    }
    vsum += 2 * x[0] * x[1] * std::pow(std::cbrt(comps[0].vc) + std::cbrt(comps[1].vc), 3);
    return std::pow(s * s / (vsum / 8), 1 / n);
  };
  const REAL tk = 0.4 * kMethane.tc + 0.6 * kButane.tc, pk = 0.4 * kMethane.pc + 0.6 * kButane.pc;
  EXPECT_NEAR(rule(d, x, 300.0, 1e-6).tcm, tcm_of(2.2), 1e-9 * tcm_of(2.2));
  EXPECT_NEAR(rule(d, x, 0.3 * tk, 3.0 * pk).tcm, tcm_of(1.0), 1e-9 * tcm_of(1.0));
  // Inside the range: n from the formula.
  const REAL n = 2.43 - 0.74 * 0.5 / 1.2;
  EXPECT_NEAR(rule(d, x, 1.2 * tk, 0.5 * pk).tcm, tcm_of(n), 1e-9 * tcm_of(n));
}

// The Ploecker rule with eta = 0.25 against the paper's double sums for a
// methane and n-butane binary (Ploecker, Knapp and Prausnitz, Ind. Eng. Chem.
// Process Des. Dev. 17 (1978) 324, eqs. for Vcm, Tcm and Pcm; k*_ij = 1).
TEST(LeeKeslerRules, PloeckerBinary) {
  const std::vector<LkComponent> comps = {kLkMethane, kLkButane};
  const RVec x = {0.35, 0.65};
  const LkData d(lkcode::kPloecker, comps, 0.25);
  const Crit c = rule(d, x);
  REAL vcm = 0, num = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const REAL vij = std::pow(std::cbrt(comps[i].vc) + std::cbrt(comps[j].vc), 3) / 8;
      const REAL tij = std::sqrt(comps[i].c.tc * comps[j].c.tc);
      vcm += x[i] * x[j] * vij;
      num += x[i] * x[j] * std::pow(vij, 0.25) * tij;
    }
  const REAL tcm = num / std::pow(vcm, 0.25);
  const REAL omm = x[0] * kMethane.omega + x[1] * kButane.omega;
  EXPECT_NEAR(c.vcm, vcm, 1e-12);
  EXPECT_NEAR(c.tcm, tcm, 1e-9 * tcm);
  EXPECT_NEAR(c.pcm, (0.2905 - 0.085 * omm) * kR * tcm / vcm, 1e-9 * c.pcm);
  // The pair position (j - 1)(j - 2)/2 + i.
  EXPECT_EQ(lk_pair(1, 2), 1);
  EXPECT_EQ(lk_pair(1, 3), 2);
  EXPECT_EQ(lk_pair(2, 3), 3);
  EXPECT_EQ(lk_pair(3, 4), 6);
}

}  // namespace
}  // namespace tvx::eostest
