// Fixture of the company-edition refinery tests: the petroleum sample
// (petrodb.hpp: four cuts, n-hexane, water 6) with five method sets whose
// generic sets feed the index routines:
//   1 "CEDAR"   the index properties, REFI, RON, MON and CLOU with code 378,
//               POUR 379; KVIS 377 at the widened reference temperatures;
//               SULF, CCR, CHRA blended linearly
//   2 "EXACT"   KVIS 377 at 313.15 and 373.15 K as written; CCR, CHRA with
//               code 373; no SULF; CLOU 385, POUR 386, REFI 387
//   3 "COMMON"  the index properties with common-blend codes (RIND, VIND
//               373)
//   4 "MISSING" the index properties with code 378 and nothing they read
//   5 "D341"    KVIS 371 from ASTM D341 constants; V50 with code 378
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "datamgr/entblk.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "petro/rpblend.hpp"
#include "petro/sprst1.hpp"
#include "petro/strind.hpp"
#include "petro/stsprp.hpp"
#include "petrodb.hpp"
#include "rptest.hpp"
#include "tools/lib/tvxrefprop.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::cedartest {

using RVec = std::vector<REAL>;
inline constexpr int kNc = 6;
inline constexpr INTEGER kSetCedar = 1, kSetExact = 2, kSetCommon = 3, kSetMissing = 4, kSetD341 = 5;

// ASTM D2270 worked example: U = 73.30 cSt at 40 C, Y = 8.86 cSt at 100 C
// gives VI 92.4. Every component carries the same code-377 indices, so
// the blend returns these viscosities whatever the weights.
inline constexpr REAL kU = 73.30, kY = 8.86;
inline REAL index40(REAL v) { return std::log10(std::log(v + 0.6)); }
inline REAL index100(REAL v) { return std::log10(std::log(v + 1.1 - 0.2 / v)); }

inline const RVec kSulfur = {0.1, 0.5, 1.0, 2.0, 0.0, 0.0};  // wt %
inline constexpr REAL kCcr = 1.459;                          // wt %: RCR 1
inline constexpr REAL kCh = 6.5;                             // C/H weight ratio
inline const RVec kReidIdx = {800.0, 1000.0, 1200.0, 1500.0, 900.0, 0.0};
inline const RVec kGibbsIdx = {0.5, 0.6, 0.7, 0.8, 0.55, 0.0};
inline constexpr REAL kBirchA = 2.5;
inline constexpr REAL kRonA = 0.1, kRonB = 90.0, kMonB = 82.0;
inline constexpr REAL kCommonA = 1.5, kCommonB = 0.2;
inline const RVec kCommonV = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
// D341 constants ln ln Z = c1 + c2 ln T with 9.15 cSt at 50 C (Z = nu +
// 0.7), at the widened temperature the routine asks for.
inline constexpr REAL kC2 = -3.0;
inline const REAL kC1 = std::log(std::log(9.15 + 0.7)) - kC2 * std::log(kT50);

inline RVec same(REAL v) { return RVec(kNc, v); }
using rptest::prop;

inline RefineryProperty kvis(INTEGER code, REAL t1, REAL t2, REAL v1, REAL v2, REAL a = 0.0) {
  RefineryProperty p = prop(1, code, rbb::kVolume, same(v1), a);
  p.ref_temps = {t1, t2};
  p.second = same(v2);
  return p;
}

inline const INTEGER kIndexProps[] = {rpx::kV50, rpx::kVind, rpx::kRcr, rpx::kRind,
                                      rpx::kArin, rpx::kGind, rpx::kSind};

inline std::vector<RefineryProperty> index_props(INTEGER code) {
  std::vector<RefineryProperty> g;
  for (INTEGER k : kIndexProps) g.push_back(prop(k, code, rbb::kVolume, same(0.0)));
  return g;
}

inline DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = petro_spec(support);
  const char* names[] = {"CEDAR", "EXACT", "COMMON", "MISSING", "D341"};
  const ThSetSpec base = s.method_sets[0];
  s.method_sets.clear();
  s.method_data.clear();
  for (INTEGER set = 1; set <= 5; ++set) {
    ThSetSpec t = base;
    t.name = names[set - 1];
    s.method_sets.push_back(t);
    s.method_data.push_back(peng_robinson_data(s.components, set));
  }
  // 1 CEDAR.
  std::vector<RefineryProperty> g = index_props(rbl::kCedarReid);
  g.push_back(kvis(377, kT40, kT100, index40(kU), index100(kY)));
  g.push_back(prop(rpx::kSulf, rbl::kLinear, rbb::kMass, kSulfur));
  g.push_back(prop(rpx::kCcr, rbl::kLinear, rbb::kMass, same(kCcr)));
  g.push_back(prop(rpx::kChra, rbl::kLinear, rbb::kMass, same(kCh)));
  g.push_back(prop(47, rbl::kCedarReid, rbb::kVolume, same(0.0)));
  g.push_back(prop(45, rbl::kCedarReid, rbb::kVolume, same(0.5), kRonA, kRonB));
  g.push_back(prop(46, rbl::kCedarReid, rbb::kVolume, same(0.5), kRonA, kMonB));
  g.push_back(prop(2, rbl::kCedarReid, rbb::kVolume, kReidIdx));
  g.push_back(prop(3, rbl::kCedarGibbs, rbb::kVolume, kGibbsIdx));
  s.method_sets[0].refinery.generic = g;
  // 2 EXACT.
  g = index_props(rbl::kCedarReid);
  g.push_back(kvis(377, 313.15, 373.15, index40(kU), index100(kY)));
  g.push_back(prop(rpx::kCcr, rbl::kOwn, rbb::kMass, same(kCcr)));
  g.push_back(prop(rpx::kChra, rbl::kOwn, rbb::kMass, same(kCh)));
  g.push_back(prop(2, rbl::kBirchCold, rbb::kVolume, kReidIdx, kBirchA));
  g.push_back(prop(3, rbl::kBirchCold2, rbb::kVolume, kGibbsIdx, kBirchA));
  g.push_back(prop(47, rbl::kBirch, rbb::kVolume, same(0.0)));
  s.method_sets[1].refinery.generic = g;
  // 3 COMMON: 35 and 51 the power law, 40, 49, 50 linear, 36 and 48 code 373.
  g.clear();
  for (INTEGER k : kIndexProps) {
    const INTEGER code = k == rpx::kV50 || k == rpx::kSind ? rbl::kPowerLaw
                         : k == rpx::kVind || k == rpx::kRind ? rbl::kOwn
                                                               : rbl::kLinear;
    g.push_back(prop(k, code, rbb::kVolume, kCommonV, kCommonA, kCommonB));
  }
  s.method_sets[2].refinery.generic = g;
  // 4 MISSING.
  s.method_sets[3].refinery.generic = index_props(rbl::kCedarReid);
  // 5 D341.
  g = index_props(rbl::kCedarReid);
  g.push_back(kvis(rbl::kPowerLaw, kT40, kT100, kC1, kC2, 1.0));
  s.method_sets[4].refinery.generic = g;
  return s;
}

class CedarDb : public BuiltDatabase<&spec> {
 protected:
  void SetUp() override {
    use(kSetCedar);
    saved_ = g_prob;
    g_sprq = SpecialRequests{};
  }
  void TearDown() override { g_prob = saved_; }
  static const BuildComponent& comp(int i) { return petroleum_components()[static_cast<std::size_t>(i - 1)]; }
  static REAL blend_sum(const RVec& x, const RVec& v, INTEGER basis) {
    return rptest::blend_sum(petroleum_components(), x, v, basis);
  }
  // Evaluates the generic properties props of stream "CUT" (composition x)
  // under the current set into its record; their stored values, re-read.
  static std::vector<REAL> evaluated(const RVec& x, std::initializer_list<INTEGER> props) {
    const INTEGER n = ISRNO("CUT");
    SRSET(n, kSrWritable);
    g_sprq = SpecialRequests{};
    for (INTEGER k : props) g_sprq.flag[static_cast<std::size_t>(k - 1)] = 1;
    STSPRP(x.data(), kNc, rps::kGeneric, n, 200.0);
    INTEGER st = -1;
    SRAUX(kSrAuxRead, stsp::kGenericKind, sr::kWork, st);
    EXPECT_EQ(st, 0);
    const INTEGER reals = g_ent.rf(rf::kK11Reals);
    std::vector<REAL> v;
    for (INTEGER k : props) v.push_back(cm_getr(reals + k));
    return v;
  }
  ProblemBlock saved_;
};

}  // namespace tvx::cedartest
