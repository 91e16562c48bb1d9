// Timers: readings in hundredths since midnight, intervals across midnight,
// the accumulation rules and the timer slots.
#include "runtime/cpu.hpp"

#include <gtest/gtest.h>

#include "datamgr/gblock.hpp"
#include "platform/clock.hpp"

namespace tvx {
namespace {

// Clock readings in hundredths of a second since midnight.
constexpr int at(int h, int m, int s, int hs = 0) { return ((h * 60 + m) * 60 + s) * 100 + hs; }

class Timers : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    clock_test_clear();
    g_gdp = GdpBlock{};
    stat_clear();
    CPINIT();
  }
};

TEST_F(Timers, ReadingIsSecondsSinceMidnightInHundredths) {
  clock_test_set(at(13, 5, 9, 27));
  REAL t = 0.0;
  CPU(t);
  EXPECT_DOUBLE_EQ(t, 13 * 3600.0 + 5 * 60.0 + 9.0 + 0.27);
}

TEST_F(Timers, AnIntervalAcrossMidnightGainsADay) {
  clock_test_set(kClockDay - 50);  // 23:59:59.50
  REAL t0 = 0.0, t1 = 0.0, dt = 0.0;
  CPU(t0);
  EXPECT_EQ(t0, 86399.5);
  clock_test_set(25);  // 00:00:00.25
  CPUDIF(0, t0, t1, dt);
  EXPECT_EQ(t1, 0.25);
  EXPECT_EQ(dt, 0.75);
}

TEST_F(Timers, DifferencesBelowAThousandthCountAsZero) {
  struct Case {
    REAL t0, t1, dt;
  };
  const Case cases[] = {
      {100.0, 100.0005, 0.0},   // below the resolution
      {100.0, 100.0, 0.0},      // no time
      {100.0, 100.01, 0.01},    // one hundredth
      {100.0, 100.25, 0.25},
      {86399.0, 1.0, 2.0},      // across midnight
  };
  for (const Case& c : cases) {
    REAL t1 = c.t1, dt = -1.0;
    CPUDIF(1, c.t0, t1, dt);  // mode 1 keeps the given end reading
    EXPECT_NEAR(dt, c.dt, 1e-9) << c.t0 << " " << c.t1;
    EXPECT_EQ(t1, c.t1);
  }
}

TEST_F(Timers, Cpuad2AddsOnlyPositiveTimesAndLeavesItsCountAlone) {
  clock_test_set(at(10, 0, 0));
  REAL t0 = 0.0;
  CPU(t0);
  SINGLE sum = 1.5f, sum0 = 1.5f;
  INTEGER count = 7;
  CPUAD2(t0, sum, count);  // no time has passed
  EXPECT_EQ(sum, 1.5f);
  CPUADD(t0, sum0);
  EXPECT_EQ(sum0, 1.5f);
  clock_test_set(at(10, 0, 2, 50));
  CPUAD2(t0, sum, count);
  EXPECT_EQ(sum, 4.0f);
  EXPECT_EQ(count, 7);
  CPUADD(t0, sum0);
  EXPECT_EQ(sum0, 4.0f);
}

TEST_F(Timers, ElevenStartsGiveTimersOneToTenThenMinusOne) {
  for (INTEGER k = 1; k <= 10; ++k) {
    INTEGER slot = 0;
    CPBEG(slot, kTimerRunning);
    EXPECT_EQ(slot, k);
  }
  INTEGER slot = 0;
  CPBEG(slot, kTimerRunning);
  EXPECT_EQ(slot, -1);
  REAL dt = 5.0;
  CPEND(slot, dt);
  EXPECT_EQ(dt, 0.0);
  CPEND(11, dt);
  EXPECT_EQ(dt, 0.0);
}

TEST_F(Timers, ModesDecideWhatAReadingDoes) {
  clock_test_set(at(8, 0, 0));
  INTEGER once = 0, running = 0, lap = 0;
  CPBEG(once, kTimerOnce);
  CPBEG(running, kTimerRunning);
  CPBEG(lap, kTimerLap);
  REAL dt = 0.0;

  clock_test_set(at(8, 0, 1));
  CPEND(once, dt);
  EXPECT_EQ(dt, 1.0);
  CPEND(once, dt);  // freed by the first reading
  EXPECT_EQ(dt, 0.0);
  CPEND(running, dt);
  EXPECT_EQ(dt, 1.0);
  CPEND(lap, dt);
  EXPECT_EQ(dt, 1.0);

  clock_test_set(at(8, 0, 3));
  CPEND(running, dt);  // still from the start
  EXPECT_EQ(dt, 3.0);
  CPEND(lap, dt);  // from the last lap
  EXPECT_EQ(dt, 2.0);

  // The freed timer is the first one taken again.
  INTEGER again = 0;
  CPBEG(again, kTimerOnce);
  EXPECT_EQ(again, once);

  // A reading across midnight gains a day.
  clock_test_set(at(0, 0, 2));
  CPEND(running, dt);
  EXPECT_EQ(dt, 86400.0 - 8 * 3600.0 + 2.0);
}

TEST_F(Timers, TimerZeroCountsFromTheReset) {
  clock_test_set(at(9, 0, 0));
  CPINIT();
  INTEGER slot = 0;
  CPBEG(slot, kTimerOnce);
  EXPECT_EQ(slot, 1);
  clock_test_set(at(9, 1, 0));
  REAL dt = 0.0;
  CPEND(0, dt);
  EXPECT_EQ(dt, 60.0);
  CPINIT();  // frees every timer
  CPBEG(slot, kTimerOnce);
  EXPECT_EQ(slot, 1);
}

TEST_F(Timers, DateAndTimeTexts) {
  ClockDate d;
  d.year = 2023;
  d.month = 7;
  d.day = 4;
  d.hour = 13;
  d.minute = 5;
  d.second = 9;
  d.hundredths = 99;
  clock_test_set_date(d);
  FChar<8> time, date;
  FChar<2> cent;
  CPDATE(time.txt(), date.txt(), cent.txt());
  EXPECT_EQ(time.view(), "13:05:09");
  EXPECT_EQ(date.view(), "07/04/23");
  EXPECT_EQ(cent.view(), "20");
  CPINIT();
  EXPECT_EQ(g_timer.time.view(), "13:05:09");
  EXPECT_EQ(g_timer.date.view(), "07/04/23");
  EXPECT_EQ(g_timer.cent.view(), "20");
}

TEST_F(Timers, ClinitBlanksTheTextArea) {
  g_cltext.text.assign("SOMETHING");
  g_cltext.count = 4;
  CLINIT();
  EXPECT_TRUE(fblank(g_cltext.text));
  EXPECT_EQ(g_cltext.count, 0);
}

// ---- call statistics ---------------------------------------------------------

TEST_F(Timers, CallsAreCountedAndTimedOnlyWhileTheSwitchIsAboveZero) {
  clock_test_set(at(12, 0, 0));
  for (INTEGER sw : {0, -1}) {
    g_gdp.w(gdp::kStatistics) = sw;
    {
      StatCall stat(5);
      clock_test_set(at(12, 0, 1));
    }
    EXPECT_EQ(g_calls.calls(5), 0) << sw;
    EXPECT_EQ(g_calls.seconds(5), 0.0f) << sw;
  }
  g_gdp.w(gdp::kStatistics) = 1;
  clock_test_set(at(12, 0, 0));
  {
    StatCall stat(5);
    clock_test_set(at(12, 0, 0, 50));
  }
  {
    StatCall stat(5);
    clock_test_set(at(12, 0, 1, 25));
  }
  EXPECT_EQ(g_calls.calls(5), 2);
  EXPECT_EQ(g_calls.seconds(5), 1.25f);
  EXPECT_EQ(g_calls.timed_calls(5), 0);  // the timed count is the caller's
  EXPECT_EQ(g_calls.calls(4), 0);
  // Slot 50 is the last one.
  { StatCall stat(kStatSlots); }
  EXPECT_EQ(g_calls.calls(kStatSlots), 1);

  stat_clear();
  EXPECT_EQ(g_calls.calls(5), 0);
  EXPECT_EQ(g_calls.seconds(5), 0.0f);
}

TEST(NestedCounters, ClearedWithTheStatistics) {
  g_nested.calls(3, 21) = 4;
  g_nested.seconds(2, 5) = 1.0f;
  stat_clear();
  EXPECT_EQ(g_nested.calls(3, 21), 0);
  EXPECT_EQ(g_nested.seconds(2, 5), 0.0f);
}

// ---- first-call registry -------------------------------------------------------

TEST(FirstCall, RegistrationFirstCallsAndReset) {
  INTEGER a = 0, b = 0, first = -1;
  INIDAT(a, first);
  EXPECT_GT(a, 0);
  EXPECT_EQ(first, 1);
  INIDAT(b, first);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(first, 1);
  INIDAT(a, first);
  EXPECT_EQ(first, 0);
  INIDAT(b, first);
  EXPECT_EQ(first, 0);

  INTEGER reset = -1;
  first = 7;
  INIDAT(reset, first);
  EXPECT_EQ(first, 7);  // a reset reports nothing
  EXPECT_EQ(reset, -1);
  INIDAT(a, first);
  EXPECT_EQ(first, 1);
  INIDAT(a, first);
  EXPECT_EQ(first, 0);
  INIDAT(b, first);
  EXPECT_EQ(first, 1);

  // A number the registry never gave out is registered afresh.
  INTEGER stray = kIniMax + 7;
  INIDAT(stray, first);
  EXPECT_EQ(stray, b + 1);
  EXPECT_EQ(first, 1);
}

// Registers callers until the registry is full and one more.
void register_too_many() {
  for (int i = 0; i <= kIniMax; ++i) {
    INTEGER id = 0, first = 0;
    INIDAT(id, first);
  }
}

TEST(FirstCallDeath, The501stRegistrationStopsTheRun) {
  EXPECT_EXIT(register_too_many(), ::testing::ExitedWithCode(1), "INIDAT/MAXINI");
}

}  // namespace
}  // namespace tvx
