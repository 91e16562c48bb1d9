// The tests' own judge of the sample's flashes: Peng-Robinson with the
// sample's critical constants and acentric factors (the sample's own data;
// the sample's method set takes kij 0), the water-free part of a
// composition, which that cubic judges, and the check that VPROPS answers
// an answer's phases as labelled.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flashdrv/vprops.hpp"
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

// Each phase of answer o at T (K), P (Pa) answered by VPROPS as labelled,
// with the flash's enthalpy (the fixture's set has no transport method:
// VPROPS answers the other properties with the transport status).
inline void expect_vprops_as_labelled(const VfOut& o, REAL t, REAL p) {
  for (int kind : {1, 2}) {
    if (!((kind == 1 ? o.fv : o.fl) > 0.0)) continue;
    const VpOut v = vprops(kind == 1 ? o.xv : o.xl, kind, t, p);
    EXPECT_TRUE(v.status == 0 || v.status == vpr::kTransport) << kind << " " << v.status;
    const REAL h = kind == 1 ? o.hv : o.hl;
    EXPECT_NEAR(v.v[vpr::kEnth - 1], h, 1e-6 * std::max(std::fabs(h), 1e6)) << kind;
  }
}

}  // namespace tvx::svctest
