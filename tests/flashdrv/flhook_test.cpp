// The flash's hooks: with a hook not installed the flash and its services
// answer a status the caller sees (no database, a spec that cannot
// be evaluated, no method-set constant), never a value; installed again, the
// same calls answer.
#include <gtest/gtest.h>

#include "flash/flhook.hpp"
#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "tests/flash/svctest.hpp"

namespace tvx::svctest {
namespace {

// Clears the flash's hook table for its lifetime.
class FlhookCleared {
 public:
  FlhookCleared() : kept_(g_flash_hooks) { g_flash_hooks = FlashHooks{}; }
  ~FlhookCleared() { g_flash_hooks = kept_; }
  FlhookCleared(const FlhookCleared&) = delete;
  FlhookCleared& operator=(const FlhookCleared&) = delete;

 private:
  FlashHooks kept_;
};

class FlhookServices : public SvcDb {};

TEST_F(FlhookServices, WithoutTheDatabaseTestTheServicesAnswerNoDatabase) {
  ASSERT_NE(g_flash_hooks.database_open, nullptr);  // installed by the query side
  ASSERT_TRUE(flash_database_open());
  const int vflash_installed = vflash(VfIn{}).status, vprops_installed = vprops(kMix, 1).status;
  EXPECT_EQ(vflash_installed, vfl::kDone);
  EXPECT_NE(vprops_installed, vpr::kNoDatabase);
  {
    FlhookCleared cleared;
    EXPECT_FALSE(flash_database_open());
    EXPECT_EQ(vflash(VfIn{}).status, vfl::kNoDatabase);
    EXPECT_EQ(vprops(kMix, 1).status, vpr::kNoDatabase);
  }
  EXPECT_EQ(vflash(VfIn{}).status, vflash_installed);
  EXPECT_EQ(vprops(kMix, 1).status, vprops_installed);
}

TEST_F(FlhookServices, WithoutTheEvaluatorASpecificationIsNotEvaluated) {
  ASSERT_NE(g_flash_hooks.speval, nullptr);  // installed by the evaluator of specs
  ASSERT_NE(g_flash_hooks.thermo_item, nullptr);
  FlhookCleared cleared;
  REAL target = 7.0, value = 7.0, residual = 7.0, tol = 7.0;
  INTEGER flag = kSpecWithin;
  flash_spec_value(1, 0, target, value, residual, tol, flag);
  EXPECT_EQ(flag, kSpecUndefined);
  EXPECT_TRUE(is_undef(value));
  EXPECT_EQ(residual, 0.0);
  EXPECT_TRUE(is_undef(flash_thermo_item(1, 1, 1)));
}

}  // namespace
}  // namespace tvx::svctest
