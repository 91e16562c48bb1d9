// Method data cache: resident blocks read once, shared between sets, longer
// buffers for longer blocks, and the work-area origin.
#include "thermo/hvset.hpp"

#include "thtest.hpp"

namespace tvx::fitest {
namespace {

using Loader = void (*)();

struct LoaderCase {
  const char* name;
  Loader load;
  int slot;      // slot whose work offsets it publishes
  bool empties;  // a record without block empties the cache
};

const LoaderCase kLoaders[] = {
    {"HVSET", HVSET, 7, false},  {"HLSET", HLSET, 6, false}, {"HESET", HESET, 6, false},
    {"SVSET", SVSET, 11, false}, {"SLSET", SLSET, 10, false}, {"RVSET", RVSET, 9, true},
    {"RLSET", RLSET, 8, true},   {"VLSET", VLSET, 12, true},  {"VVSET", VVSET, 13, true},
    {"TLSET", TLSET, 16, true},
};

class MethodCache : public ThermoSets {
 protected:
  // Set 1: vapour enthalpy block A, liquid density block B, excess enthalpy
  // (code 419) block C; set 2 shares A; set 3 has no blocks at all. Work
  // offsets of slot s: integer 100 + s, real 200 + s.
  void SetUp() override {
    ThermoSets::SetUp();
    a_ = method_block(7);
    b_ = method_block(8, 6, 40);
    c_ = method_block(6);
    SetDef s1, s2, s3;
    s1.name = "ONE";
    s1.code = {{6, 419}, {7, 101}, {8, 301}};
    s1.block = {{6, c_}, {7, a_}, {8, b_}};
    s2.name = "TWO";
    s2.code = {{7, 101}};
    s2.block = {{7, a_}};
    s3.name = "THREE";
    for (int s = 1; s <= th::kSlots; ++s) {
      s1.int_off[s] = s3.int_off[s] = 100 + s;
      s1.real_off[s] = s3.real_off[s] = 200 + s;
    }
    s1.int_off[7] = 11;
    s1.int_off[8] = 0;
    store_th({s1, s2, s3}, 1);
    load();
    buffers();
  }

  // First integer word of the resident block's integer sector.
  static INTEGER first_int() { return cm_geti(g_thm.isec_pos + 1); }

  Ptr a_, b_, c_;
};

TEST_F(MethodCache, ResidentBlockIsReadOnceAndAnotherBlockForcesARead) {
  make_current(1);
  HVSET();
  EXPECT_EQ(g_mdc.res_addr, a_[dp::kAddress - 1]);
  EXPECT_EQ(g_mdc.res_len, a_[dp::kTotal - 1]);
  EXPECT_EQ(first_int(), 701);
  EXPECT_EQ(g_thm.isec_len, 4);
  EXPECT_EQ(g_thm.rsec_len, 3);
  EXPECT_EQ(cm_getr(g_thm.rsec_pos + 3), 7.003);
  // A word changed in the buffer stays: the second call reads nothing.
  cm_seti(g_thm.isec_pos + 1, -1);
  HVSET();
  EXPECT_EQ(first_int(), -1);
  // Another block replaces it; the first is read again afterwards.
  RLSET();
  EXPECT_EQ(g_mdc.res_addr, b_[dp::kAddress - 1]);
  EXPECT_EQ(first_int(), 801);
  EXPECT_EQ(g_thm.rsec_len, 40);
  HVSET();
  EXPECT_EQ(first_int(), 701);
  // The excess enthalpy loader reads slot 6's block.
  HESET();
  EXPECT_EQ(first_int(), 601);
  EXPECT_EQ(g_mdc.res_addr, c_[dp::kAddress - 1]);
}

TEST_F(MethodCache, SetsSharingABlockShareTheResidentCopy) {
  make_current(1);
  HVSET();
  cm_seti(g_thm.isec_pos + 1, -1);
  make_current(2);
  HVSET();
  EXPECT_EQ(first_int(), -1);
}

TEST_F(MethodCache, LoadersWithoutABlockEmptyOrKeepTheCache) {
  for (const LoaderCase& c : kLoaders) {
    SCOPED_TRACE(c.name);
    make_current(1);
    HVSET();
    const ThMethodBlock before = g_thm;
    make_current(3);
    c.load();
    const ThMethodBlock& m = g_thm;
    EXPECT_EQ(m.int_off, 100 + c.slot);
    EXPECT_EQ(m.real_off, 200 + c.slot);
    if (c.empties) {
      EXPECT_EQ(g_mdc.res_addr, 0);
      EXPECT_EQ(m.isec_pos, 0);
      EXPECT_EQ(m.isec_len, 0);
      EXPECT_EQ(m.rsec_pos, 0);
      EXPECT_EQ(m.rsec_len, 0);
    } else {
      EXPECT_EQ(g_mdc.res_addr, a_[dp::kAddress - 1]);
      EXPECT_EQ(m.isec_pos, before.isec_pos);
      EXPECT_EQ(m.isec_len, before.isec_len);
      EXPECT_EQ(m.rsec_pos, before.rsec_pos);
      EXPECT_EQ(m.rsec_len, before.rsec_len);
    }
  }
}

TEST_F(MethodCache, WorkAreaOriginFollowsTheIntegerOffset) {
  make_current(1);
  const INTEGER r = g_mdc.ci(mdc::kMethodWork);
  HVSET();  // integer offset 11
  EXPECT_EQ(g_thm.work_ipos, 2 * r);
  EXPECT_EQ(g_thm.work_rorg, r + 6);
  RLSET();  // integer offset 0
  EXPECT_EQ(g_thm.work_rorg, r);
  // Integer offset 12 lies in the same real element as 11.
  cm_seti(th_iword(th::kSecIntOff, 7), 12);
  HVSET();
  EXPECT_EQ(g_thm.work_rorg, r + 6);
}

TEST_F(MethodCache, BlockLongerThanTheBufferGetsALongerBuffer) {
  mdc_forget();
  buffers(4);  // far shorter than block B
  make_current(1);
  RLSET();
  EXPECT_GE(2 * g_mdc.sz(mdc::kMethodData), b_[dp::kTotal - 1]);
  EXPECT_EQ(first_int(), 801);
  EXPECT_EQ(cm_getr(g_thm.rsec_pos + 40), 8.04);
}

TEST_F(MethodCache, BlockLengthBelowAHeaderEndsTheRun) {
  make_current(1);
  g_thm.hv.len = 5;
  EXPECT_ABORT(HVSET(), "METHOD DATA BLOCK LENGTH INVALID");
}

// A stored length running past the end of the file ends the load before the
// buffer is grown to it (it would take and fill 800 MB here).
TEST_F(MethodCache, BlockLengthBeyondTheFileEndsTheRunBeforeTheBufferGrows) {
  make_current(1);
  g_thm.hv.len = 200000000;
  EXPECT_ABORT(HVSET(), "ATTEMPT TO READ NON-EXISTENT BLOCK");
}

}  // namespace
}  // namespace tvx::fitest
