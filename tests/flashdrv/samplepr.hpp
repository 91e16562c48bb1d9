// The tests' own judge of the sample's flashes: Peng-Robinson with the
// sample's critical constants and acentric factors (the sample's own data;
// the sample's method set takes kij 0), and the water-free part of a
// composition, which that cubic judges.
#pragma once

#include "tests/flash/svctest.hpp"
#include "tests/flash3/gbtest.hpp"

namespace tvx::svctest {

inline const gbtest::Cubic& sample_pr() {
  static const gbtest::Cubic eos{components(), false, 0.0, {}};
  return eos;
}

// The water-free part of a composition of the sample's components,
// normalised (empty when nothing is left).
inline RVec dry_part(const RVec& x) {
  RVec d = x;
  d[fltest::kWater - 1] = 0.0;
  REAL s = 0.0;
  for (REAL v : d) s += v;
  if (!(s > 0.0)) return {};
  for (REAL& v : d) v /= s;
  return d;
}

}  // namespace tvx::svctest
