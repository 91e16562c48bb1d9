// The test's own check that a bubble or dew point is one: T,P flashes
// (VFLASH type 1) either side of it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/flash/svctest.hpp"

namespace tvx::svctest {

// T,P flash (type 1) of z at t (K), p (Pa) under the stream FEED's set.
inline VfOut tp_flash(const RVec& z, REAL t, REAL p) {
  VfIn in;
  in.z = z;
  in.t = t;
  in.p = p;
  return vflash(in);
}

// Amount of the phase a saturation point sees appear: vapour at a bubble
// point, liquid (hydrocarbon or water) at a dew point.
inline REAL incipient(const VfOut& f, bool bubble) { return bubble ? f.fv : f.fl + f.fw; }

// The test's own check of a status-0 answer of a bubble or dew search (type
// 4..7): T,P flashes either side at relative steps of the searched variable
// shrinking fivefold from 0.1 % (pressure) or 0.02 % (temperature). The
// incipient phase is absent on one side at every step down to the first
// where it is present on the other side in less than 5 % of the feed (or
// gone from both: the point lies between two steps), and its amount there
// shrinks with the step; a pure feed is all of the other phase on that side
// instead. The answer itself holds none of it. Empty: a saturation point;
// else why not.
inline std::string saturation_fault(const RVec& z, int type, const VfOut& o) {
  const bool bubble = type == 6 || type == 7, at_t = type == 4 || type == 6;
  if (std::fabs(incipient(o, bubble)) > 1e-6) return "incipient phase in the answer";
  if (std::fabs(o.fv + o.fl + o.fw - 1) > 1e-6) return "phases do not make up the feed";
  const bool pure = *std::max_element(z.begin(), z.end()) == 1.0;
  int absent_side = -1;
  REAL last = 2;
  std::string seen;
  REAL step = at_t ? 1e-3 : 2e-4;
  for (int k = 0; k < 5; ++k, step /= 5) {
    REAL a[2];
    for (int s = 0; s < 2; ++s) {
      const REAL f = 1 + (s == 0 ? -step : step);
      const VfOut n = tp_flash(z, at_t ? o.t : o.t * f, at_t ? o.p * f : o.p);
      if (n.status != 0) return "a T,P flash beside it fails";
      a[s] = incipient(n, bubble);
    }
    seen += testing::PrintToString(std::vector<REAL>{a[0], a[1]});
    // Gone from both sides at a finer step: the point lies between it and
    // the step before.
    if (k > 0 && a[0] == 0 && a[1] == 0) return {};
    const int absent = a[0] == 0 && a[1] > 0 ? 0 : (a[1] == 0 && a[0] > 0 ? 1 : -1);
    if (absent < 0 || (absent_side >= 0 && absent != absent_side)) return seen;
    absent_side = absent;
    const REAL present = a[1 - absent];
    if (pure && present == 1.0) return {};
    if (present > last) return seen;
    if (present < 0.05) return {};
    last = present;
  }
  return seen;
}

}  // namespace tvx::svctest
