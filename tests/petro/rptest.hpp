// Shared fixture of the refinery property tests: the stream-sum sample
// (sstest.hpp: seven components, water 7, streams SPLIT, DRYLIQ, ...) whose
// method set 1 "PR" carries a generic and a user refinery property set
// written by the builder; set 2 "PRLL" has neither; set 3 "STUB" a generic
// set with no properties.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "petro/rpdesc.hpp"
#include "petro/sprst1.hpp"
#include "sstest.hpp"
#include "tools/lib/tvxrefprop.hpp"

namespace tvx::rptest {

using sstest::RVec;
using sstest::kNc;

// Component values of the generic set (one per component: C1, C2, C3, nC4,
// N2, CO2, H2O).
inline const RVec kSulfur = {0.0, 0.1, 0.5, 1.2, 0.0, 0.0, 0.0};
inline const RVec kCcrIndex = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};
inline const RVec kVanadium = {1.0, 2.0, 4.0, 8.0, 0.5, 0.25, 0.0};
inline const RVec kNickel = {0.5, 1.5, 2.5, 3.5, 1.0, 1.0, 0.0};
inline const RVec kVisIndex = {-1.2, -1.2, -1.2, -1.2, -1.2, -1.2, -1.2};
inline const RVec kPen = {-1.2, -1.2, -1.2, -1.2, -1.2, -1.2, -1.2};
inline const RVec kAniline = {4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 1.0};
inline const RVec kCongeal = {250.0, 270.0, 290.0, 310.0, 260.0, 280.0, 273.0};
inline const RVec kAcid = {-0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5};
inline const RVec kJt = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
inline const RVec kCloud = {200.0, 210.0, 220.0, 230.0, 240.0, 250.0, 260.0};
inline const RVec kKvis1 = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
inline const RVec kKvis2 = {1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7};
inline const RVec kAsh = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.0};
inline const std::vector<INTEGER> kVanaInts = {2, 3};
inline const RVec kVanaReals = {0.5, 0.25};
inline constexpr REAL kCcrA = 1.5, kCcrB = 0.2;
inline constexpr REAL kNickA = 2.0, kNickB = 0.1;

// User set values.
inline const RVec kUser3 = {1.0, 3.0, 5.0, 7.0, 2.0, 4.0, 6.0};
inline const RVec kUser2 = {1000.0, 1010.0, 1020.0, 1030.0, 1040.0, 1050.0, 1060.0};
inline const RVec kUser7 = {1.0, 10.0, 100.0, 1000.0, 1.0, 1.0, 1.0};
inline constexpr REAL kUser2A = 0.01, kUser2B = 500.0;
inline constexpr REAL kUser7A = 0.5, kUser7B = -1.0;
inline const std::vector<INTEGER> kUser1Ints = {2};

// Blend sum formed here over the components comps: basis 1 mole, 2 mass,
// other liquid volume.
inline REAL blend_sum(const std::vector<BuildComponent>& comps, const RVec& x, const RVec& v, INTEGER basis) {
  REAL num = 0.0, den = 0.0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const REAL w = basis == 1 ? x[k] : basis == 2 ? x[k] * comps[k].mw : x[k] * comps[k].mw / comps[k].sg;
    num += w * v[k];
    den += w;
  }
  return basis == 1 ? num : num / den;
}

inline RefineryProperty prop(INTEGER n, INTEGER blend, INTEGER basis, const RVec& v, REAL a = 0.0,
                             REAL b = 0.0) {
  RefineryProperty p;
  p.number = n;
  p.blend = blend;
  p.basis = basis;
  p.values = v;
  p.a = a;
  p.b = b;
  return p;
}

// The generic set in stored order.
inline std::vector<RefineryProperty> generic_set() {
  std::vector<RefineryProperty> g;
  RefineryProperty kvis = prop(rpn::kKvis, 377, rps::kLiqVol, kKvis1);
  kvis.ref_temps = {313.15, 373.15};
  kvis.second = kKvis2;
  g.push_back(kvis);
  g.push_back(prop(rpn::kSulf, rps::kLinear, rps::kMole, kSulfur));
  g.push_back(prop(39, rps::kPowerLaw, rps::kMole, kCcrIndex, kCcrA, kCcrB));
  RefineryProperty vana = prop(26, rps::kUserProp, rps::kMole, kVanadium);
  vana.idata = kVanaInts;
  vana.rdata = kVanaReals;
  g.push_back(vana);
  g.push_back(prop(27, rps::kUserCorr, rps::kMole, kNickel, kNickA, kNickB));
  g.push_back(prop(rpn::kVind, rps::kLinear, rps::kMole, kVisIndex));
  g.push_back(prop(rpn::kPen, rps::kLinear, rps::kMole, kPen));
  g.push_back(prop(64, rps::kLinear, rps::kMole, kAniline));
  g.push_back(prop(94, rps::kLinear, rps::kMole, kCongeal));
  g.push_back(prop(42, rps::kLinear, rps::kMole, kAcid));
  g.push_back(prop(rpn::kJt, rps::kLinear, rps::kMole, kJt));
  g.push_back(prop(rpn::kClou, rps::kLinear, rps::kMole, kCloud));
  g.push_back(prop(44, rps::kCompany, rps::kMole, kAsh));
  g.push_back(prop(43, 380, rps::kMole, kAsh));  // a code nothing serves
  return g;
}

inline std::vector<RefineryProperty> user_set() {
  std::vector<RefineryProperty> u;
  u.push_back(prop(3, rps::kLinear, rps::kMass, kUser3));
  u.push_back(prop(2, rps::kUserCorr, rps::kMole, kUser2, kUser2A, kUser2B));
  u.push_back(prop(12, rps::kUserProp, rps::kMole, kUser3));
  RefineryProperty one = prop(1, rps::kUserProp, rps::kMole, kUser3);
  one.idata = kUser1Ints;
  u.push_back(one);
  u.push_back(prop(7, rps::kPowerLaw, rps::kLiqVol, kUser7, kUser7A, kUser7B));
  return u;
}

inline DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sstest::spec(support);
  s.method_sets[0].refinery.generic = generic_set();
  s.method_sets[0].refinery.user = user_set();
  s.method_sets[2].refinery.generic = std::vector<RefineryProperty>{};
  return s;
}

class RpDb : public BuiltDatabase<&spec> {
 protected:
  void SetUp() override {
    use(sstest::kSetPr);
    g_sprq = SpecialRequests{};
  }
  static const BuildComponent& comp(int i) {
    return sample_components()[static_cast<std::size_t>(i - 1)];
  }
  static REAL blend_sum(const RVec& x, const RVec& v, INTEGER basis) {
    return rptest::blend_sum(sample_components(), x, v, basis);
  }
};

}  // namespace tvx::rptest
