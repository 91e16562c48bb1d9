// Refinery property sets: loading once per thermo set and blend data once
// per property, the builder's sets read back part for part, the blend sum
// and power-law index against sums formed here, and the common blend of
// every method code through STNAMP and STUSRP.
#include "petro/sprst1.hpp"

#include <cmath>

#include "dbaccess/comld.hpp"
#include "petro/stnamp.hpp"
#include "petro/stuprp.hpp"
#include "rptest.hpp"
#include "thermo/spuser.hpp"

namespace tvx::rptest {
namespace {

class Sets : public RpDb {};

// Words of the loaded set iset.
INTEGER iword(INTEGER iset, int part, INTEGER w) {
  return cm_geti(g_sprp.of(iset).ip[static_cast<std::size_t>(part - 1)] + w);
}
REAL rword(INTEGER iset, int part, INTEGER w) {
  return cm_getr(g_sprp.of(iset).rp[static_cast<std::size_t>(part - 1)] + w);
}
INTEGER dword(INTEGER iset, int part, INTEGER j, int w) {
  return cm_geti(g_sprp.of(iset).dp[static_cast<std::size_t>(part - 1)] + 9 * (j - 1) + w);
}

struct Fetched {
  INTEGER basis = -1, flag = -1, blend = -1, icv1 = -1, icv2 = -1, ierr = -1;
  REAL a = -1, b = -1;
};
Fetched fetch(INTEGER iset, INTEGER iprop) {
  Fetched f;
  SPRST2(iset, iprop, f.basis, f.flag, f.blend, f.a, f.b, f.icv1, f.icv2, f.ierr);
  return f;
}

RVec reals_at(INTEGER r, std::size_t n) {
  RVec v;
  for (std::size_t i = 1; i <= n; ++i) v.push_back(cm_getr(r + static_cast<INTEGER>(i)));
  return v;
}

TEST_F(Sets, ReadOncePerThermoSetAndBlendDataOncePerProperty) {
  INTEGER ierr = -1;
  const INTEGER sets0 = g_sprt.set_reads, blends0 = g_sprt.blend_reads;
  for (int k = 0; k < 3; ++k) {
    SPRST1(rps::kGeneric, ierr);
    EXPECT_EQ(ierr, 0);
  }
  EXPECT_EQ(g_sprt.set_reads, sets0 + 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(fetch(rps::kGeneric, rpn::kSulf).ierr, 0);
    EXPECT_EQ(fetch(rps::kGeneric, 39).ierr, 0);
  }
  EXPECT_EQ(g_sprt.blend_reads, blends0 + 2);
  // The current blend data follows the property fetched last.
  EXPECT_EQ(g_sprp.blend(rps::kGeneric).core, g_sprt.generic[39 - 1].core);
  fetch(rps::kGeneric, rpn::kSulf);
  EXPECT_EQ(g_sprp.blend(rps::kGeneric).core, g_sprt.generic[rpn::kSulf - 1].core);

  // A change of thermo set releases both; the next use reads again.
  use(sstest::kSetTwoLiquid);
  EXPECT_FALSE(g_sprp.of(rps::kGeneric).loaded());
  EXPECT_FALSE(g_sprt.generic[rpn::kSulf - 1].loaded());
  use(sstest::kSetPr);
  SPRST1(rps::kGeneric, ierr);
  EXPECT_EQ(fetch(rps::kGeneric, rpn::kSulf).ierr, 0);
  EXPECT_EQ(g_sprt.set_reads, 1);
  EXPECT_EQ(g_sprt.blend_reads, 1);

  // So does the reset of an open.
  COMLD2();
  EXPECT_FALSE(g_sprp.of(rps::kGeneric).loaded());
  EXPECT_FALSE(g_sprt.generic[rpn::kSulf - 1].loaded());
  EXPECT_EQ(g_sprt.set_reads, 0);
  SPRST1(rps::kGeneric, ierr);
  EXPECT_EQ(fetch(rps::kGeneric, rpn::kSulf).ierr, 0);
  EXPECT_EQ(g_sprt.set_reads, 1);
  EXPECT_EQ(g_sprt.blend_reads, 1);
}

TEST_F(Sets, MissingSetsAndPropertiesAnswerAbsent) {
  INTEGER ierr = -1;
  // Set 2 of the thermo set has neither set: address 990000000.
  use(sstest::kSetTwoLiquid);
  EXPECT_EQ(cm_geti(th_dword(th::kDpSetData, rps::kGeneric, dp::kAddress)), kNone);
  for (INTEGER iset : {rps::kGeneric, rps::kUser}) {
    SPRST1(iset, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(fetch(iset, 5).ierr, 1);
  }
  REAL v = 0.0;
  STNAMP(rpn::kSulf, sstest::kZ.data(), kNc, v, 1500.0);
  EXPECT_EQ(v, kUndefReal);
  STUSRP(3, sstest::kZ.data(), kNc, v);
  EXPECT_EQ(v, kUndefReal);

  // Set 3: a generic set of no properties answers every property absent.
  use(sstest::kSetStub);
  SPRST1(rps::kGeneric, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(iword(rps::kGeneric, rps::kPtHeader, rps::kHdrCount), 0);
  for (INTEGER k = 2; k <= rpd::kRows; ++k) {
    EXPECT_EQ(ISPOFF(k, rps::kGeneric), 0);
    STNAMP(k, sstest::kZ.data(), kNc, v, 1500.0);
    EXPECT_EQ(v, kUndefReal) << k;
  }
  EXPECT_EQ(fetch(rps::kGeneric, 0).ierr, 1);

  // Set 1: an absent property.
  use(sstest::kSetPr);
  EXPECT_EQ(fetch(rps::kGeneric, 3).ierr, 1);
  EXPECT_EQ(fetch(rps::kUser, 4).ierr, 1);
}

TEST_F(Sets, BuilderSetsReadBackPartForPart) {
  for (INTEGER iset : {rps::kGeneric, rps::kUser}) {
    SCOPED_TRACE(iset);
    const std::vector<RefineryProperty> def = iset == rps::kGeneric ? generic_set() : user_set();
    INTEGER ierr = -1;
    SPRST1(iset, ierr);
    ASSERT_EQ(ierr, 0);
    const INTEGER n = static_cast<INTEGER>(def.size()), cap = rps::capacity(iset);
    EXPECT_EQ(iword(iset, rps::kPtHeader, 1), n);
    EXPECT_EQ(iword(iset, rps::kPtHeader, 2), n);
    EXPECT_EQ(iword(iset, rps::kPtHeader, 3), 0);
    for (INTEGER p = 1; p <= cap; ++p) {
      const bool used = p <= n;
      RefineryProperty r;
      if (used) {
        r = def[static_cast<std::size_t>(p - 1)];
      } else {
        r.blend = r.basis = 0;
      }
      EXPECT_EQ(iword(iset, rps::kPtProp, p), r.number);
      EXPECT_EQ(iword(iset, rps::kPtBlend, p), r.blend);
      EXPECT_EQ(iword(iset, rps::kPtBasis, p), r.basis);
      EXPECT_EQ(rword(iset, rps::kPtA, p), r.a);
      EXPECT_EQ(rword(iset, rps::kPtB, p), r.b);
      EXPECT_EQ(iword(iset, rps::kPtUndef5, p), kUndefInt);
      EXPECT_EQ(iword(iset, rps::kPtUndef6, p), kUndefInt);
      EXPECT_EQ(iword(iset, rps::kPtZero7, p), 0);
      EXPECT_EQ(iword(iset, rps::kPtZero8, p), 0);
      for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(iword(iset, rps::kPtText9, 3 * (p - 1) + t), 0x20202020);
        EXPECT_EQ(iword(iset, rps::kPtText10, 3 * (p - 1) + t), 0x20202020);
      }
      EXPECT_EQ(dword(iset, rps::kDpUnread, p, dp::kAddress), kNone);
      EXPECT_EQ(dword(iset, rps::kDpBlendData, p, dp::kAddress) != kNone, used) << p;
      if (!used) continue;
      EXPECT_EQ(ISPOFF(r.number, iset), p);
      // Its blend data block.
      const Fetched f = fetch(iset, r.number);
      ASSERT_EQ(f.ierr, 0);
      EXPECT_EQ(f.basis, r.basis);
      EXPECT_EQ(f.blend, r.blend);
      EXPECT_EQ(f.flag, r.blend == rps::kLinear ? 0 : 1);
      EXPECT_EQ(f.a, r.a);
      EXPECT_EQ(f.b, r.b);
      const RpBlendParts& d = g_sprp.blend(iset);
      EXPECT_EQ(cm_geti(d.header + rps::kBdIntCount), static_cast<INTEGER>(r.idata.size()));
      EXPECT_EQ(cm_geti(d.header + rps::kBdRealCount), static_cast<INTEGER>(r.rdata.size()));
      for (std::size_t j = 0; j < r.idata.size(); ++j)
        EXPECT_EQ(cm_geti(d.data + static_cast<INTEGER>(j) + 1), r.idata[j]);
      EXPECT_EQ(reals_at(d.r[rps::kBdRefTemps - 1], r.ref_temps.size()), r.ref_temps);
      EXPECT_EQ(reals_at(f.icv1, r.values.size()), r.values);
      EXPECT_EQ(reals_at(d.r[rps::kBdRealData - 1], r.rdata.size()), r.rdata);
      EXPECT_EQ(reals_at(d.r[rps::kBdSecond - 1], r.second.size()), r.second);
      // The second-value vector is the kinematic viscosity's alone.
      if (iset == rps::kGeneric && r.number == rpn::kKvis) {
        EXPECT_EQ(f.icv2, d.r[rps::kBdSecond - 1]);
        EXPECT_NE(f.icv2, f.icv1);
      } else {
        EXPECT_EQ(f.icv2, f.icv1);
      }
    }
  }
}

TEST_F(Sets, BlendSumOnEachBasis) {
  const RVec& x = sstest::kZ;
  for (INTEGER basis : {1, 2, 3, 7}) {
    const REAL got = CSPSUM(x.data(), kSulfur.data(), kNc, basis);
    EXPECT_NEAR(got, blend_sum(x, kSulfur, basis < 3 ? basis : 3), 1e-14) << basis;
  }
  // Zero weights: the denominator is 0 and so is the sum.
  const RVec zero(kNc, 0.0);
  for (INTEGER basis : {1, 2, 3}) EXPECT_EQ(CSPSUM(zero.data(), kSulfur.data(), kNc, basis), 0.0);
}

TEST(Cvindx, PowerLawIndexBothWays) {
  struct Case {
    REAL idx, a, b, val;
  };
  const Case cases[] = {
      {100.0, 1.5, 0.2, std::pow(10.0, 1.5 * 1.8)},
      {0.04, 0.5, -2.0, std::pow(10.0, 0.5 * (std::log10(0.04) + 2.0))},
      {1e10, 4.0, 0.0, 1e35},  // exponent 40 capped at 35
  };
  for (const Case& c : cases) {
    REAL idx = c.idx, val = -1.0;
    CVINDX(1, idx, val, c.a, c.b);
    EXPECT_NEAR(val, c.val, 1e-12 * c.val);
    if (c.val < 1e35) {
      REAL back = -1.0;
      CVINDX(2, back, val, c.a, c.b);
      EXPECT_NEAR(back, c.idx, 1e-12 * c.idx);
    }
  }
  for (REAL bad : {0.0, -1.0}) {
    REAL idx = bad, val = -1.0;
    CVINDX(1, idx, val, 1.0, 0.0);
    EXPECT_EQ(val, 0.0);
    val = bad;
    idx = -1.0;
    CVINDX(2, idx, val, 1.0, 0.0);
    EXPECT_EQ(idx, 0.0);
  }
  // A zero exponent parameter has no inverse.
  REAL idx = -1.0, val = 1.0;
  CVINDX(2, idx, val, 0.0, 0.0);
  EXPECT_EQ(idx, 0.0);
}

// The common blend by method code, through the routines the readers call.
TEST_F(Sets, CommonBlendOfEveryMethodCode) {
  const RVec& x = sstest::kZ;
  auto named = [&](INTEGER k) {
    REAL v = 0.0;
    STNAMP(k, x.data(), kNc, v, 1500.0);
    return v;
  };
  auto user = [&](INTEGER u) {
    REAL v = 0.0;
    STUSRP(u, x.data(), kNc, v);
    return v;
  };
  REAL dot_vana = 0.0;
  for (int i = 0; i < kNc; ++i) dot_vana += x[static_cast<std::size_t>(i)] * kVanadium[static_cast<std::size_t>(i)];
  REAL nick = 0.0, user2 = 0.0;
  CVUSER(1, blend_sum(x, kNickel, 1), nick, kNickA, kNickB, 27);
  CVUSER(1, blend_sum(x, kUser2, 1), user2, kUser2A, kUser2B, 2);
  // Form 2 of the sample: exp(a (t - b)), t = T / 1.8 - 459.67 + 460.
  EXPECT_NEAR(user2, std::exp(kUser2A * (blend_sum(x, kUser2, 1) / 1.8 + 0.33 - kUser2B)), 1e-12);
  struct Case {
    const char* what;
    REAL got, expect;
  };
  const Case cases[] = {
      {"372 SULF by mole", named(rpn::kSulf), blend_sum(x, kSulfur, 1)},
      {"371 CCR power law", named(39), std::pow(10.0, kCcrA * (std::log10(blend_sum(x, kCcrIndex, 1)) - kCcrB))},
      {"375 VANA, sample property 26", named(26), 1.1 * (dot_vana + 0.75 + 5.0)},
      {"374 NICK, sample correlation", named(27), nick},
      {"372 VIND negative", named(rpn::kVind), -1.2},
      {"CLOU 372: no cloud-point transform", named(rpn::kClou), kUndefReal},
      {"PEN 372 blends linearly", named(rpn::kPen), -1.2},
      {"390 without the package", named(44), kUndefReal},
      {"code 380 serves nothing", named(43), kUndefReal},
      {"KVIS is not answered here", named(rpn::kKvis), kUndefReal},
      {"user 3, 372 by mass", user(3), blend_sum(x, kUser3, 2)},
      {"user 2, 374 temperature form", user(2), user2},
      {"user 12, 375", user(12), 29.447},
      {"user 1, 375 option 2", user(1), 55.8184},
      {"user 7, 371 by liquid volume",
       user(7), std::pow(10.0, kUser7A * (std::log10(blend_sum(x, kUser7, 3)) - kUser7B))},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expect, 1e-12 * std::fabs(c.expect)) << c.what;

  // SULF on the other two bases: the basis word of the loaded set.
  const INTEGER p = ISPOFF(rpn::kSulf, rps::kGeneric);
  const INTEGER at = g_sprp.of(rps::kGeneric).ip[rps::kPtBasis - 1] + p;
  for (INTEGER basis : {2, 3}) {
    cm_seti(at, basis);
    EXPECT_NEAR(named(rpn::kSulf), blend_sum(x, kSulfur, basis), 1e-14) << basis;
  }
  cm_seti(at, rps::kMole);
  // Both special handles are released after every property.
  g_sprh.work[0] = ICMGTR(4, 0);
  named(rpn::kSulf);
  EXPECT_EQ(g_sprh.work[0], kUnassigned);
}

}  // namespace
}  // namespace tvx::rptest
