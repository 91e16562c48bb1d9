// Repeat test of an iterated vapour fraction.
#include <gtest/gtest.h>

#include <vector>

#include "flash/flsosc.hpp"
#include "flash/flwrk.hpp"

namespace tvx {
namespace {

class Flsosc : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = g_flw.ctr(flw::kCtrFlashNotes); }
  void TearDown() override { g_flw.ctr(flw::kCtrFlashNotes) = saved_; }
  // Records teta at iteration iter (message level above the print level:
  // no note is registered).
  void record(REAL teta, INTEGER iter, INTEGER ifirst = 1) {
    FLSOSC(1, "FLASHN", iosc, iter, ifirst, ndet, teta, h.data(), 6, 6, 0, 9);
  }
  std::vector<REAL> h = std::vector<REAL>(6, -1.0);
  INTEGER iosc = -1, ndet = -1, saved_ = 0;
};

TEST_F(Flsosc, InitialiseRecordAndDetect) {
  FLSOSC(0, "FLASHN", iosc, 1, 1, ndet, 0.3, h.data(), 6, 6, 0, 9);
  EXPECT_EQ(iosc, 0);
  EXPECT_EQ(ndet, 0);
  for (REAL v : h) EXPECT_EQ(v, kOscEmpty);  // mode 0 records nothing
  const INTEGER ctr = g_flw.ctr(flw::kCtrFlashNotes);
  record(0.3, 1);
  EXPECT_EQ(iosc, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h[static_cast<std::size_t>(i)], kOscEmpty);
  EXPECT_EQ(h[5], 0.3);
  record(0.4, 2);
  EXPECT_EQ(iosc, 0);
  // Period 2: a repeat within 5e-10 relative.
  record(0.3 * (1 + 4e-10), 3);
  EXPECT_EQ(iosc, 1);
  EXPECT_EQ(ndet, 1);
  EXPECT_EQ(g_flw.ctr(flw::kCtrFlashNotes), ctr + 1);
  // While the flag stands nothing is tested; the history still shifts.
  record(0.4, 4);
  EXPECT_EQ(ndet, 1);
  EXPECT_EQ(h[5], 0.4);
  // The caller resets the flag: a second detection counts, the counter does not.
  iosc = 0;
  record(0.4, 5);
  EXPECT_EQ(iosc, 1);
  EXPECT_EQ(ndet, 2);
  EXPECT_EQ(g_flw.ctr(flw::kCtrFlashNotes), ctr + 1);
  // Not a repeat beyond the tolerance; no test before the first tested iteration.
  iosc = 0;
  record(0.3 * (1 + 2e-9), 6);
  EXPECT_EQ(iosc, 0);
  record(0.4, 7, 8);
  EXPECT_EQ(iosc, 0);
}

}  // namespace
}  // namespace tvx
