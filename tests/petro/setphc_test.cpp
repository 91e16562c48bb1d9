// Phase compositions and amounts of a stream: every phase code with and
// without normalisation, with and without a water component and with and
// without second-liquid work data, against the stored words.
#include "petro/setphc.hpp"

#include <gtest/gtest.h>

#include "datamgr/srform.hpp"
#include "sstest.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/thblk.hpp"

namespace tvx::sstest {
namespace {

const RVec kL1 = {0.02, 0.04, 0.20, 0.70, 0.0, 0.04, 0.0};
const RVec kL2 = {0.0, 0.0, 0.0, 0.01, 0.0, 0.01, 0.98};

class Setphc : public SsDb {
 protected:
  // Points the second-liquid work data at SPLIT2's two-liquid record and
  // writes both liquid compositions there.
  static void two_liquid_data() {
    SRSET(ISRNO("SPLIT2"), kSrWritable);
    INTEGER st = -1;
    SRAUX(kSrAuxRead, 3, sr::kWork, st);
    ASSERT_EQ(st, 0);
    SRVLLE();
    for (int i = 1; i <= kNc; ++i) {
      cm_setr(g_l2p.vec(1, l2p::kVecX) + i, kL1[static_cast<std::size_t>(i - 1)]);
      cm_setr(g_l2p.vec(2, l2p::kVecX) + i, kL2[static_cast<std::size_t>(i - 1)]);
    }
  }
  struct Got {
    RVec x;
    REAL amount = -1, solid = -1;
  };
  static Got setphc(INTEGER phase, INTEGER norm) {
    INTEGER work = 0, vec = 0;
    Got g;
    SETPHC(phase, work, vec, g.amount, g.solid, norm);
    EXPECT_EQ(work, vec);
    EXPECT_GT(vec, 0);
    for (int i = 1; i <= kNc; ++i) g.x.push_back(cm_getr(vec + i));
    CMFRER(vec);
    return g;
  }
};

RVec normalised(RVec x) {
  REAL s = 0;
  for (REAL v : x) s += v;
  if (s > 0)
    for (REAL& v : x) v /= s;
  return x;
}

TEST_F(Setphc, EveryPhaseCode) {
  two_liquid_data();
  RVec liquid(kNc), water(kNc, 0.0);
  for (int i = 0; i < kNc; ++i) liquid[static_cast<std::size_t>(i)] = kX[static_cast<std::size_t>(i)] * kFl / (kFl + kFw);
  liquid[kWater - 1] += kFw / (kFl + kFw);
  water[kWater - 1] = 1.0;
  const RVec zero(kNc, 0.0);
  struct Case {
    const char* stream;
    INTEGER set;
    bool water_component;
    INTEGER phase;
    RVec x;
    REAL amount;
  };
  const Case cases[] = {
      {"SPLIT", kSetPr, true, 0, kZ, kRate},
      {"SPLIT", kSetPr, true, 1, kY, kRate * kFv},
      {"SPLIT", kSetPr, true, 2, liquid, kRate * (kFl + kFw)},
      {"SPLIT", kSetPr, false, 2, kX, kRate * (kFl + kFw)},
      {"SPLIT", kSetPr, true, 3, zero, 0.0},
      {"SPLIT", kSetPr, true, 12, kX, kRate * kFl},
      {"SPLIT", kSetPr, true, 22, water, kRate * kFw},
      {"SPLIT", kSetPr, false, 22, zero, kRate * kFw},
      {"SPLIT", kSetPr, true, 112, kX, kRate * kFl},  // read modulo 100
      {"SPLIT", kSetPr, true, 7, zero, 0.0},
      // Second-liquid data: only under a set with a second-liquid method.
      {"SPLIT2", kSetTwoLiquid, true, 12, kL1, kRate * kFl * kShare1},
      {"SPLIT2", kSetTwoLiquid, true, 22, kL2, kRate * kFl * kShare2},
      {"SPLIT2", kSetPr, true, 12, kX, kRate * kFl},
      {"SPLIT2", kSetPr, true, 22, water, kRate * kFw},
      // Data of another stream are not taken.
      {"SPLIT", kSetTwoLiquid, true, 12, kX, kRate * kFl},
  };
  const INTEGER problem_water = g_head.water;
  for (const Case& c : cases)
    for (INTEGER norm : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.stream << " set " << c.set << " water "
                                      << c.water_component << " phase " << c.phase << " norm " << norm);
      use(c.set);
      g_head.water = c.water_component ? problem_water : 0;
      SRSETT(ISRNO(c.stream));
      const Got g = setphc(c.phase, norm);
      g_head.water = problem_water;
      EXPECT_TRUE(near_rel(g.amount, c.amount, 1e-14, 1e-300));
      EXPECT_EQ(g.solid, 0.0);
      const RVec want = norm == 0 ? normalised(c.x) : c.x;
      for (int i = 0; i < kNc; ++i)
        EXPECT_NEAR(g.x[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-15) << i;
    }
}

}  // namespace
}  // namespace tvx::sstest
