// The property services' words for the phase they describe: what the
// service decided of the phase (one fluid, water alone, mostly water) as
// one block of named options, set once per request by a PhaseServiceScope
// and read by the cubic route (hvcalc.cpp) and the water methods
// (wprop.cpp).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// What a property service (VPROPS) decided of the one phase it is about to
// describe, before it asks the calculators for its properties.
struct PhaseServiceOptions {
  // The service's own flash handed the phase out whole as the kind asked:
  // where that kind has no root of its own but the fluid has a single one,
  // that root is the phase. The cubic route keeps a single root of the
  // other kind (no pseudo-root, not counted in g_cpseudo); the water
  // methods take the water function's one fluid (water_one_fluid) where
  // the branch asked has no state.
  bool one_fluid{false};
  // The phase carries water: WPROP answers the volume, enthalpy and
  // entropy of the library's own water methods from one water_state (see
  // wprop.hpp), and notes in water_missing a state that does not exist.
  bool water{false};
  // The phase is water alone (with water).
  bool water_alone{false};
  // Water is most of the phase (with water): below the ice point its steam
  // is judged as water alone, not as a dilute solute.
  bool mostly_water{false};
};

// The words in force and what the water methods report back.
struct PhaseServiceBlock {
  PhaseServiceOptions opt;
  INTEGER water_missing = 0;  // 1 once a water state was asked that does not exist
};
extern PhaseServiceBlock g_phsvc;

// Sets the phase service's words for its lifetime and restores the words
// in force before it on exit (so a scope inside another leaves the outer
// one's words as they were).
//
// One thread: the block is process-wide static storage, as all the
// library's state, and the library is called from one thread at a time.
// Two threads each inside a scope would read each other's words (one
// thread's phase taken as the other's one fluid or water alone) and the
// scope that ends first would restore words under the other; a host that
// calls from several threads serialises its calls.
class PhaseServiceScope {
 public:
  explicit PhaseServiceScope(const PhaseServiceOptions& opt) : saved_(g_phsvc) {
    g_phsvc = PhaseServiceBlock{opt, 0};
  }
  ~PhaseServiceScope() { g_phsvc = saved_; }
  PhaseServiceScope(const PhaseServiceScope&) = delete;
  PhaseServiceScope& operator=(const PhaseServiceScope&) = delete;

  // Whether every water state asked so far existed.
  bool all_water_exists() const { return g_phsvc.water_missing == 0; }

  // Ends the water words before the scope ends (the calculators asked
  // after them take water of their own methods), restoring the earlier
  // ones; one_fluid stays. Answers whether every water state asked existed.
  bool end_water() {
    const bool all = all_water_exists();
    g_phsvc.opt.water = saved_.opt.water;
    g_phsvc.opt.water_alone = saved_.opt.water_alone;
    g_phsvc.opt.mostly_water = saved_.opt.mostly_water;
    g_phsvc.water_missing = saved_.water_missing;
    return all;
  }

 private:
  PhaseServiceBlock saved_;
};

}  // namespace tvx
