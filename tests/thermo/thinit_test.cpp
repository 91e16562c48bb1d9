// Thermodynamic start-up: the tolerance presets, the default set made current,
// and the run-ending errors of bad or user-added sets.
#include "thermo/thinit.hpp"

#include "datamgr/coolds.hpp"
#include "datamgr/syinit.hpp"
#include "runtime/tolx1.hpp"
#include "thtest.hpp"

namespace tvx::fitest {
namespace {

TEST(Tolerances, SetUpPresetsEveryWord) {
  g_tol.rw.fill(-1.0);
  g_tol.vf.fill(-1.0);
  g_tol.flash_floor = -1.0;
  TOLX1();
  const REAL words[23] = {5e-7, 0.9999995, 1e-5, 1e-3, 1e-3, 1e-5, 1e-5, 5e-7,
                          0.9999995, 0.999999, 0.999995, 1e-10, 1e10, 1e-6, 0.999999, 0.9999,
                          1e-3, 1e-6, 1e-6, 1e-6, 1e-6, 5e-7, 1e-6};
  for (int k = 1; k <= 23; ++k) EXPECT_EQ(g_tol.w(k), words[k - 1]) << k;
  EXPECT_EQ(g_tol.flash_floor, 1e-12);
  EXPECT_EQ(g_tol.v(1), 1e-3);
  EXPECT_DOUBLE_EQ(g_tol.v(2), 9e-4);
  EXPECT_EQ(g_tol.v(3), 5e-5);
  EXPECT_DOUBLE_EQ(g_tol.v(4), 1e-5);
}

class Startup : public ThermoSets {
 protected:
  // Sets 1..3: set 2 is only declared; set 3 holds a vapour enthalpy block.
  void store_three(INTEGER default_set) {
    SetDef a, b, c;
    a.name = "ONE";
    a.option[1] = 100402;
    a.header[th::kHwWater] = 2;
    b.name = "DECLARED";
    b.status = 1;
    c.name = "THREE";
    c.code[7] = 101;
    c.block[7] = method_block(3);
    store_th({a, b, c}, default_set, 5);
    load();
    buffers();
  }
};

TEST_F(Startup, DefaultSetBecomesCurrentAndTheCacheIsEmpty) {
  store_three(1);
  g_mdc.res_addr = 12345;
  g_mdc.res_len = 99;
  g_sysunit.flash_msg = 1;
  THINIT(0, 0);
  EXPECT_EQ(g_ths.default_set, 1);
  EXPECT_EQ(g_ths.current_set, 3);  // the last set THUINI made current
  EXPECT_EQ(g_mdc.res_addr, 0);
  EXPECT_EQ(g_mdc.res_len, 0);
  EXPECT_EQ(g_sysunit.flash_msg, 0);
  EXPECT_EQ(g_ths.problem_water, 5);
  // The first loader call reads.
  HVSET();
  EXPECT_EQ(cm_geti(g_thm.isec_pos + 1), 301);
}

TEST_F(Startup, WithoutDefinedSetsTheDefaultSetStaysCurrent) {
  SetDef a;
  a.name = "ONLY";
  a.status = 1;
  a.option[1] = 100402;
  a.header[th::kHwWater] = 2;
  store_th({a}, 1);
  load();
  THINIT(0, 0);
  EXPECT_EQ(g_ths.current_set, 1);
  EXPECT_EQ(g_head.water, 2);
  // A set count of 0 visits nothing.
  g_head.thermo_sets = 0;
  g_ths.current_set = 77;
  THUINI();
  EXPECT_EQ(g_ths.current_set, 77);
}

TEST_F(Startup, DefaultSetZeroEndsTheRunInTheIndexLookUp) {
  store_three(0);
  EXPECT_ABORT(THINIT(0, 0), "ENTRY NUMBER NEGATIVE OR ZERO");
}

TEST_F(Startup, UserAddedKValueMethodEndsTheRunWithTheTemplateMessage) {
  SetDef a;
  a.name = "USER";
  a.code[1] = 905;
  store_th({a}, 1);
  load();
  EXPECT_ABORT(THINIT(0, 0), "1700010034");
}

// The option word written for a user-added K-value set that answered the
// set-up query: hundreds digit = the option value, hundred-thousands digit =
// a water component, units digit = route 2.
TEST_F(Startup, UserAddedSetIsRewrittenWithItsOptionValue) {
  struct Case {
    INTEGER h5, optval, expected;
  } cases[] = {{0, 1, 100102}, {1, 1, 102}, {0, 3, 100302}};
  for (const Case& c : cases) {
    SetDef a;
    a.name = "USER";
    a.code[1] = 905;
    a.option[1] = 100004;
    a.header[th::kHwWater] = 3;
    a.header[th::kHwNoFreeWater] = c.h5;
    store_th({a}, 1);
    load();
    make_current(1);
    thuini_rewrite(1, c.optval);
    EXPECT_EQ(word(th::kSecOption, 1), c.expected) << c.h5;
    // The record on file and the index entry's pointer hold the new word.
    g_ths.current_set = -1;
    make_current(1);
    EXPECT_EQ(word(th::kSecOption, 1), c.expected) << c.h5;
    EXPECT_EQ(ITHSTA(1), 2);
    THCLSS(kDim, m());
    forget();
  }
}

TEST_F(Startup, SegmentStatusOfTheSegmentIndex) {
  ds_begin_index(ds::kCoSegIndex, g_cof.segments, no_block().data());
  const struct {
    const char* name;
    INTEGER status;
  } segs[] = {{"SEG1", 2}, {"SEG2", 1}};
  for (const auto& s : segs) {
    INTEGER data[2] = {s.status, 0}, entry = 0, st = 0;
    Ptr p = no_block();
    FBINAM(kFbPut, g_cof.segments, s.name, kFbMustBeNew, entry, p.data(), data, st);
  }
  EXPECT_EQ(ISGSTA(1), 2);
  EXPECT_EQ(ISGSTA(2), 1);
  EXPECT_EQ(ISGSTA(3), 0);
  EXPECT_EQ(ISGSTA(0), 0);
  EXPECT_EQ(ISGSTA(-1), 0);
  ds_clear_index(g_cof.segments);
  EXPECT_EQ(ISGSTA(1), 0);
}

TEST(FlashMessages, SwitchIsStored) {
  const INTEGER was = g_sysunit.flash_msg;
  FMESAG(1);
  EXPECT_EQ(g_sysunit.flash_msg, 1);
  FMESAG(0);
  EXPECT_EQ(g_sysunit.flash_msg, 0);
  g_sysunit.flash_msg = was;
}

}  // namespace
}  // namespace tvx::fitest
