// Stream merge: conservation of component amounts per phase, phase amounts
// and enthalpy flow over several sources, the pressure rule, a stream that
// reproduces itself, the empty list, the re-flash of a source of another
// enthalpy class, and the two-liquid record of the set preparation.
#include "petro/srmerg.hpp"

#include <gtest/gtest.h>

#include "datamgr/srdup.hpp"
#include "datamgr/srform.hpp"
#include "flashdrv/flash.hpp"
#include "sstest.hpp"
#include "thermo/thblk.hpp"

namespace tvx::sstest {
namespace {

// What a stream holds: header words and the three composition vectors.
struct Held {
  REAL t = 0, p = 0, f = 0, h = 0, fv = 0, fl = 0, fw = 0;
  RVec z, y, x;
  std::vector<INTEGER> ih;
};
Held held(INTEGER n) {
  SRSETT(n);
  const CurStream& s = g_head.cur(sr::kView);
  Held h;
  h.t = cm_getr(s.rh(sr::kRhTemp));
  h.p = cm_getr(s.rh(sr::kRhPres));
  h.f = cm_getr(s.rh(sr::kRhRate));
  h.h = cm_getr(s.rh(sr::kRhEnth));
  h.fv = cm_getr(s.rh(sr::kRhVapour));
  h.fl = cm_getr(s.rh(sr::kRhLiquid));
  h.fw = cm_getr(s.rh(sr::kRhWater));
  for (int i = 1; i <= kNc; ++i) {
    h.z.push_back(cm_getr(s.vec(1, i)));
    h.y.push_back(cm_getr(s.vec(2, i)));
    h.x.push_back(cm_getr(s.vec(3, i)));
  }
  for (int w = 1; w <= sr::kIntHeadLen; ++w) h.ih.push_back(cm_geti(s.ih(w)));
  return h;
}

class Srmerg : public SsDb {
 protected:
  static INTEGER merge(std::vector<INTEGER> list) {
    SRSET(ISRNO("MIX"), kSrWritable);
    INTEGER st = -1;
    SRMERG(static_cast<INTEGER>(list.size()), list.data(), st);
    return st;
  }
};

TEST_F(Srmerg, ConservesAmountsPhasesAndEnthalpy) {
  const INTEGER a = ISRNO("SPLIT"), b = ISRNO("LOWP"), c = ISRNO("ZERO");
  const Held ha = held(a), hb = held(b);
  // Entries are read modulo 10000.
  ASSERT_EQ(merge({a, 20000 + b, c}), 0);
  const Held m = held(ISRNO("MIX"));
  EXPECT_TRUE(near_rel(m.f, ha.f + hb.f, 1e-14));
  for (int i = 0; i < kNc; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_TRUE(near_rel(m.f * m.z[k], ha.f * ha.z[k] + hb.f * hb.z[k], 1e-12, 1e-300)) << i;
    EXPECT_TRUE(near_rel(m.f * m.fv * m.y[k], ha.f * ha.fv * ha.y[k] + hb.f * hb.fv * hb.y[k], 1e-12)) << i;
    EXPECT_TRUE(near_rel(m.f * m.fl * m.x[k], ha.f * ha.fl * ha.x[k] + hb.f * hb.fl * hb.x[k], 1e-12, 1e-300)) << i;
  }
  EXPECT_TRUE(near_rel(m.f * m.fv, ha.f * ha.fv + hb.f * hb.fv, 1e-12));
  EXPECT_TRUE(near_rel(m.f * m.fl, ha.f * ha.fl + hb.f * hb.fl, 1e-12));
  EXPECT_TRUE(near_rel(m.f * m.fw, ha.f * ha.fw + hb.f * hb.fw, 1e-12));
  EXPECT_TRUE(near_rel(m.f * m.h, ha.f * ha.h + hb.f * hb.h, 1e-12));
  // The rate-0 source at 100 kPa does not count for the pressure.
  EXPECT_EQ(m.p, kLowPres);
  EXPECT_TRUE(near_rel(m.t, (ha.f * ha.t + hb.f * hb.t) / (ha.f + hb.f), 1e-14));
  EXPECT_EQ(m.ih[sr::kIhThermo - 1], g_ths.current_set);
}

TEST_F(Srmerg, OneStreamReproducesItself) {
  const INTEGER a = ISRNO("SPLIT");
  const Held h = held(a);
  ASSERT_EQ(merge({a}), 0);
  const Held m = held(ISRNO("MIX"));
  EXPECT_EQ(m.t, h.t);
  EXPECT_EQ(m.p, h.p);
  EXPECT_TRUE(near_rel(m.h, h.h, 1e-15));
  for (auto [got, want] : {std::pair{m.fv, h.fv}, {m.fl, h.fl}, {m.fw, h.fw}}) EXPECT_TRUE(near_rel(got, want, 1e-15));
  for (int i = 0; i < kNc; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_TRUE(near_rel(m.z[k], h.z[k], 1e-15, 1e-300));
    EXPECT_TRUE(near_rel(m.y[k], h.y[k], 1e-15, 1e-300));
    EXPECT_TRUE(near_rel(m.x[k], h.x[k], 1e-15, 1e-300));
  }
  for (int w = 1; w <= sr::kIntHeadLen; ++w)
    if (w != 20 && w != 22 && w != 23) {
      EXPECT_EQ(m.ih[static_cast<std::size_t>(w - 1)], 0) << w;
    }
}

// A contributing source without a molar enthalpy leaves the merged one
// undefined instead of an enthalpy that leaves its amount out.
TEST_F(Srmerg, UndefinedSourceEnthalpyLeavesTheMergedOneUndefined) {
  const INTEGER a = ISRNO("SPLIT");
  SRSET(a, kSrWritable);
  const CurStream& s = g_head.cur(sr::kWork);
  const REAL h = cm_getr(s.rh(sr::kRhEnth));
  cm_setr(s.rh(sr::kRhEnth), kUndefReal);
  const INTEGER st = merge({a, ISRNO("LOWP")});
  SRSET(a, kSrWritable);
  cm_setr(g_head.cur(sr::kWork).rh(sr::kRhEnth), h);
  ASSERT_EQ(st, 0);
  const Held m = held(ISRNO("MIX"));
  EXPECT_TRUE(is_undef(m.h));
  EXPECT_TRUE(near_rel(m.f, kRate + 40.0, 1e-14));
}

TEST_F(Srmerg, NothingToMerge) {
  EXPECT_EQ(merge({}), kSrmergEmpty);
  EXPECT_EQ(merge({ISRNO("ZERO")}), kSrmergEmpty);
  const Held m = held(ISRNO("MIX"));
  EXPECT_EQ(m.f, 0.0);
  EXPECT_EQ(m.p, 0.0);
  EXPECT_EQ(m.t, 0.0);
}

// A source whose set has library enthalpies is re-flashed with the current
// set: its enthalpy is that of the same flash done here; the source itself
// is not changed.
TEST_F(Srmerg, SourceOfAnotherEnthalpyClassIsReflashed) {
  const INTEGER s = ISRNO("STUB");
  const Held before = held(s);
  ASSERT_EQ(merge({s}), 0);
  const Held m = held(ISRNO("MIX"));
  EXPECT_EQ(g_ths.current_set, kSetPr);
  INTEGER copy = 0;
  SRDUP(s, copy);
  cm_seti(g_head.cur(sr::kWork).ih(sr::kIhThermo), kSetPr);
  INTEGER iff = -1;
  FLASH(copy, 0, 1, 0, 0.0, 0, 0, 0.0, 0.0, iff);
  ASSERT_EQ(iff, 0);
  const Held f = held(copy);
  SRKILL(copy);
  use(kSetPr);
  EXPECT_NE(m.h, before.h);
  EXPECT_TRUE(near_rel(m.h, f.h, 1e-12));
  const Held after = held(s);
  EXPECT_EQ(after.h, before.h);
  EXPECT_EQ(after.ih, before.ih);
}

TEST_F(Srmerg, SetPreparationCreatesTheTwoLiquidRecordOnce) {
  INTEGER a = 0, b = 0, c = 0, d = 0;
  const INTEGER n = ISRNO("DRYLIQ");
  SRSET(n, kSrWritable);
  SRSETT(n);
  SRMSET(a, b, c, d, kSetPr);  // no second-liquid method: the set only
  EXPECT_EQ(g_ths.current_set, kSetPr);
  INTEGER st = -1;
  SRAUX(kSrAuxRead, 3, sr::kWork, st);
  EXPECT_EQ(st, 1);
  SRMSET(a, b, c, d, kSetTwoLiquid);
  EXPECT_EQ(g_ths.current_set, kSetTwoLiquid);
  EXPECT_TRUE(is_undef(cm_getr(g_l2p.vec(1, l2p::kVecX) + 1)));
  SRAUX(kSrAuxWrite, 3, sr::kView, st);
  SRAUX(kSrAuxRead, 3, sr::kWork, st, n);
  EXPECT_EQ(st, 0);
  SRMSET(a, b, c, d, kSetTwoLiquid);  // read, not created again
  EXPECT_TRUE(is_undef(cm_getr(g_l2p.vec(1, l2p::kVecX) + 1)));
  use(kSetPr);
}

}  // namespace
}  // namespace tvx::sstest
