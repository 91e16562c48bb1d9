// The property services' phase words: a scope sets them for its lifetime
// and restores the words before it on exit; end_water ends the water words
// early, keeps one_fluid and reports a water state that did not exist.
#include "thermo/svcscope.hpp"

#include <gtest/gtest.h>

namespace tvx {
namespace {

TEST(PhaseServiceScope, NestedScopesRestoreTheWordsBeforeThem) {
  ASSERT_FALSE(g_phsvc.opt.one_fluid);
  ASSERT_FALSE(g_phsvc.opt.water);
  {
    PhaseServiceScope outer(PhaseServiceOptions{
        .one_fluid = true, .water = true, .water_alone = false, .mostly_water = true});
    EXPECT_TRUE(g_phsvc.opt.one_fluid);
    EXPECT_TRUE(g_phsvc.opt.mostly_water);
    g_phsvc.water_missing = 1;  // as WPROP marks a state that does not exist
    {
      PhaseServiceScope inner(PhaseServiceOptions{
          .one_fluid = false, .water = true, .water_alone = true, .mostly_water = false});
      EXPECT_FALSE(g_phsvc.opt.one_fluid);
      EXPECT_TRUE(g_phsvc.opt.water_alone);
      EXPECT_TRUE(inner.all_water_exists()) << "a new scope starts with no missing state";
      EXPECT_TRUE(inner.end_water());
      // The water words are the outer scope's again; one_fluid stays the inner's.
      EXPECT_FALSE(g_phsvc.opt.water_alone);
      EXPECT_TRUE(g_phsvc.opt.mostly_water);
      EXPECT_EQ(g_phsvc.water_missing, 1);
      EXPECT_FALSE(g_phsvc.opt.one_fluid);
    }
    EXPECT_TRUE(g_phsvc.opt.one_fluid);
    EXPECT_TRUE(g_phsvc.opt.water);
    EXPECT_FALSE(g_phsvc.opt.water_alone);
    EXPECT_FALSE(outer.end_water()) << "the outer scope's missing state is reported";
    EXPECT_FALSE(g_phsvc.opt.water);
    EXPECT_FALSE(g_phsvc.opt.mostly_water);
    EXPECT_TRUE(g_phsvc.opt.one_fluid) << "end_water leaves one_fluid";
  }
  EXPECT_FALSE(g_phsvc.opt.one_fluid);
  EXPECT_FALSE(g_phsvc.opt.water);
  EXPECT_EQ(g_phsvc.water_missing, 0);
}

}  // namespace
}  // namespace tvx
