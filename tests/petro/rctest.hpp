// Shared fixture of the refinery correlation tests that read a property
// set: the stream-sum sample (sstest.hpp: C1, C2, C3, nC4, N2, CO2, H2O;
// water 7) whose method set 1 "PR" carries a generic set with the
// correlation codes; set 2 "PRLL" has no refinery set.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "petro/rpblend.hpp"
#include "petro/sprst1.hpp"
#include "rptest.hpp"
#include "sstest.hpp"
#include "tools/lib/tvxrefprop.hpp"

namespace tvx::rctest {

using sstest::kNc;
using sstest::RVec;

// Component values (C1, C2, C3, nC4, N2, CO2, H2O).
inline const RVec kRon = {107.0, 108.0, 105.0, 94.0, 0.0, 0.0, 0.0};
inline const RVec kOle1 = {0.0, 0.0, 60.0, 0.0, 0.0, 0.0, 0.0};     // volume per cent
inline const RVec kAroT = {10.0, 0.0, 0.0, 20.0, 0.0, 0.0, 0.0};    // mole basis: not read
inline const RVec kAro1 = {0.0, 0.0, 0.0, 20.0, 0.0, 0.0, 0.0};
inline const RVec kPart = {100.0, 100.0, 40.0, 80.0, 0.0, 0.0, 0.0};
inline const RVec kSmoke = {1.0 / 30, 1.0 / 25, 1.0 / 20, 1.0 / 18, 0.0, 0.0, 0.0};  // reciprocals
inline const RVec kSulfur = {0.0, 0.0, 0.2, 1.0, 0.0, 0.0, 0.0};   // mass per cent
inline const RVec kZero(kNc, 0.0);
inline const RVec kCloudIdx = {50.0, 80.0, 120.0, 200.0, 0.0, 0.0, 0.0};
inline constexpr REAL kCloudA = 0.05;
inline const RVec kCfpp = {2.0, 3.0, 4.0, 5.0, 0.0, 0.0, 0.0};
inline constexpr REAL kCfppA = 1.5, kCfppB = 0.2;

using rptest::prop;

inline DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sstest::spec(support);
  std::vector<RefineryProperty> g;
  g.push_back(prop(45, rbl::kOwn, rbb::kVolume, kRon));
  g.push_back(prop(46, rbl::kLinear, rbb::kVolume, kRon));
  g.push_back(prop(21, rbl::kLinear, rbb::kVolume, kOle1));
  g.push_back(prop(14, rbl::kLinear, rbb::kMole, kAroT));
  g.push_back(prop(8, rbl::kLinear, rbb::kVolume, kAro1));
  g.push_back(prop(20, rbl::kLinear, rbb::kVolume, kPart));
  g.push_back(prop(7, rbl::kCedarReid, rbb::kVolume, kSmoke));
  g.push_back(prop(52, rbl::kOwn, rbb::kVolume, kZero));
  g.push_back(prop(5, rbl::kLinear, rbb::kMass, kSulfur));
  g.push_back(prop(88, rbl::kOwn, rbb::kMass, kZero));
  g.push_back(prop(2, rbl::kOwn, rbb::kVolume, kCloudIdx, kCloudA));
  g.push_back(prop(3, rbl::kLinear, rbb::kVolume, kCloudIdx));  // 372: no pour point
  g.push_back(prop(67, rbl::kPowerLaw, rbb::kVolume, kCfpp, kCfppA, kCfppB));
  g.push_back(prop(47, rbl::kOwn, rbb::kVolume, kCfpp));        // 373: no refractive index
  s.method_sets[0].refinery.generic = g;
  return s;
}

class RcDb : public BuiltDatabase<&spec> {
 protected:
  void SetUp() override { use(sstest::kSetPr); }
  static const BuildComponent& comp(int i) {
    return sample_components()[static_cast<std::size_t>(i - 1)];
  }
  static REAL volume(int i, REAL x) { return x * comp(i).mw / comp(i).sg; }
};

}  // namespace tvx::rctest
