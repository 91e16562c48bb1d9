// Elapsed-time timers on the wall-clock time of day, the call statistics of
// the hot routines and the first-call registry.
//
// Readings are seconds since midnight with hundredths resolution; an interval
// that crosses midnight once is corrected by adding a day.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "runtime/gblock.hpp"

namespace tvx {

inline constexpr REAL kSecondsPerDay = 86400.0;
inline constexpr int kTimers = 10;      // interval timers 1..10 (0 is the start-up reading)
inline constexpr int kStatSlots = 50;   // call statistics slots 1..50
inline constexpr int kNestedSets = 3;   // sets of nested call counters
inline constexpr int kIniMax = 500;     // registrations of the first-call registry

// Interval timer modes.
inline constexpr INTEGER kTimerFree = 0;
inline constexpr INTEGER kTimerOnce = 1;     // freed when read
inline constexpr INTEGER kTimerRunning = 2;  // keeps running when read
inline constexpr INTEGER kTimerLap = 3;      // restarts when read

// Current reading: seconds since midnight.
void CPU(REAL& t);

// Elapsed time dt from t0 to t1; unless iopt is 1, t1 is first set to the
// current reading. Differences below 0.001 s count as 0; a negative one
// crossed midnight and gains a day.
void CPUDIF(INTEGER iopt, REAL t0, REAL& t1, REAL& dt);

// Adds the time elapsed since t0 to tsum when it is positive (CPUAD2; ncount
// is the caller's timed-count slot and is left as it is) or always (CPUADD).
void CPUAD2(REAL t0, SINGLE& tsum, INTEGER& ncount);
void CPUADD(REAL t0, SINGLE& tsum);

// Starts the first free interval timer in the given mode; islot is its
// number 1..10, or -1 when all ten are taken (nothing changes then).
void CPBEG(INTEGER& islot, INTEGER mode);

// Reads interval timer islot (0: time since CPINIT); 0 for a slot outside
// 0..10 or a free timer.
void CPEND(INTEGER islot, REAL& dt);

// Frees every interval timer, takes the start-up reading and the start time
// and date texts.
void CPINIT();

// Current time "hh:mm:ss", date "mm/dd/yy" and century "cc".
void CPDATE(Txt time, Txt date, Txt cent);

// First-call registry. id 0: registers the caller (id := its number) and
// reports ifirst 1; id > 0: ifirst 1 on its first call since the last reset,
// else 0; id < 0: resets every caller's flag (ifirst untouched). The 501st
// registration ends the run with the stop text "INIDAT/MAXINI".
void INIDAT(INTEGER& id, INTEGER& ifirst);

// Blanks the 256-character text area and sets its count to 0.
void CLINIT();

// Interval timers.
struct TimerBlock {
  REAL start[kTimers + 1] = {};   // start readings of timers 0..10
  INTEGER mode[kTimers + 1] = {}; // modes of timers 0..10 (0 unused)
  FChar<8> time;                  // start time "hh:mm:ss"
  FChar<8> date;                  // start date "mm/dd/yy"
  FChar<2> cent;                  // century of the start date
};
extern TimerBlock g_timer;

// Text area reset by CLINIT; nothing reads it.
struct ClTextBlock {
  FChar<256> text;
  INTEGER count = 0;
};
extern ClTextBlock g_cltext;

// Call statistics: per slot 1..50 a call count, the elapsed seconds and a
// timed-call count. Slots: 1 FLASH, 2 FLASHG, 3 FLASHR, 4 FLASTP, 5 KCALCP,
// 6 TLCEOS/TDCEOS, 7 TLCMIX/TDCMIX, 8 TLALFA/TDALFA, 9 TLSPLT, 10 TLKLLE,
// 11 XPCALC/HIDEAL, 12 FLCALC/FLCALD, 13 FVCALC/FVCALD, 14 WPROP, 15 ENTHAL,
// 16 HLCALC, 17 HVCALC, 18 LDENS, 19 VDENS, 20 VOLUME, 21 TRANSP, 22 DMFACT,
// 23 DMCONV, 42 FILEIO, 43 FIDTCH, 44 FILPRT, 46 FIUAN, 47 FIURN, 48 FIUWN,
// 49 SRSET, 50 SRSETT.
struct CallCounters {
  INTEGER count[kStatSlots] = {};
  SINGLE time[kStatSlots] = {};
  INTEGER timed[kStatSlots] = {};
  INTEGER& calls(int slot) { return count[slot - 1]; }
  SINGLE& seconds(int slot) { return time[slot - 1]; }
  INTEGER& timed_calls(int slot) { return timed[slot - 1]; }
};
extern CallCounters g_calls;

// Nested call counters: work done by callees inside a caller, three sets of
// 50 time and count slots.
struct NestedCounters {
  SINGLE time[kNestedSets][kStatSlots] = {};
  INTEGER count[kNestedSets][kStatSlots] = {};
  SINGLE& seconds(int set, int slot) { return time[set - 1][slot - 1]; }
  INTEGER& calls(int set, int slot) { return count[set - 1][slot - 1]; }
};
extern NestedCounters g_nested;

// Zeroes the call statistics and the nested call counters.
void stat_clear();

// True while the statistics switch (GDP word 127) is above 0.
inline bool stat_on() { return g_gdp.w(gdp::kStatistics) > 0; }

// Counts one call of a routine in its slot and adds the call's elapsed time
// when the scope ends, both only while statistics are on:
//   void FLASH(...) { StatCall stat(1); ... }
// Switched off it costs one test of the switch on entry and one on exit.
class StatCall {
 public:
  explicit StatCall(int slot) : slot_(stat_on() ? slot : 0) {
    if (slot_ != 0) begin();
  }
  ~StatCall() {
    if (slot_ != 0) end();
  }
  StatCall(const StatCall&) = delete;
  StatCall& operator=(const StatCall&) = delete;

 private:
  void begin();
  void end();
  int slot_;
  REAL t0_ = 0.0;
};

}  // namespace tvx
