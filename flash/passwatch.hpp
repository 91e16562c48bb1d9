// A watch for passes of an iteration that repeat to the last bit. Each pass
// of a successive-substitution loop is a function of the state it starts
// from (every vector and figure the passes carry), so a pass that starts
// where the one `period` passes back started, for `period` passes running
// (every state of the cycle seen twice), shows a cycle that every later
// pass repeats (the K-value calls keep nothing else between calls that the
// cycle's passes did not set alike). A loop that sees one may go on from
// the last start of the cycle's first pass before its pass limit, whose
// state is the present one's, to the same end.
#pragma once
#include <array>
#include <cstring>
#include <vector>

#include "platform/ftypes.hpp"

namespace tvx {

// The passes the watch holds: it sees cycles of up to kPassWatch - 1
// passes. The liquid-liquid refinement of the three-phase flash on the
// sample's fuzz-found feed cycles through two or four passes, the
// free-water flash's passes on that feed's dense liquid through three to
// six.
inline constexpr INTEGER kPassWatch = 8;

struct PassWatch {
  std::array<std::vector<REAL>, kPassWatch> state;
  std::array<INTEGER, kPassWatch> held = {};  // the pass each slot holds (0 none)
  INTEGER period = 0;  // the lag at which the last passes repeated
  INTEGER run = 0;     // passes running that repeated at that lag
  std::vector<REAL> now;  // the start state of the pass looking, filled by the loop
  bool empty = true;      // no state taken since the last clear
  void clear() {
    if (empty) return;
    held.fill(0);
    period = run = 0;
    empty = true;
  }
  static std::size_t slot(INTEGER pass) { return static_cast<std::size_t>(pass % kPassWatch); }
  // Takes pass `pass`'s start state (in `now`) into the watch; the period
  // of the cycle it confirms, else 0. Passes are numbered from 1 up without
  // gaps between clears.
  INTEGER take(INTEGER pass) {
    std::vector<REAL>& s = state[slot(pass)];
    s.assign(now.begin(), now.end());
    held[slot(pass)] = pass;
    empty = false;
    INTEGER lag = 0;
    for (INTEGER p = 1; p < kPassWatch && lag == 0 && pass - p >= 1; ++p) {
      const std::vector<REAL>& then = state[slot(pass - p)];
      if (held[slot(pass - p)] == pass - p && then.size() == s.size() &&
          std::memcmp(then.data(), s.data(), s.size() * sizeof(REAL)) == 0)
        lag = p;
    }
    run = lag != 0 && lag == period ? run + 1 : (lag != 0 ? 1 : 0);
    period = lag;
    return lag != 0 && run >= lag ? lag : 0;
  }
  // The pass counter moved on from `pass` by whole periods to the last
  // start of the cycle's first pass before `limit`, the pass that ends the
  // loop (the one `limit` passes in): the passes from there run to the
  // same end as from here. The watch is cleared.
  INTEGER skip(INTEGER pass, INTEGER period_found, INTEGER limit) {
    clear();
    return pass + period_found * ((limit - pass) / period_found);
  }
};

}  // namespace tvx
