// The ten-component natural gas of the cubic equation-of-state benchmarks:
// Peng-Robinson constants, Soave alpha slopes, a composition.
#pragma once
#include <cmath>
#include <vector>

#include "platform/ftypes.hpp"
#include "runtime/irdiff.hpp"

namespace tvxbench {

using tvx::INTEGER;
using tvx::REAL;

inline constexpr int kGasNc = 10;

struct Gas10 {
  // N2, CO2, C1, C2, C3, iC4, nC4, iC5, nC5, nC6: Tc K, Pc kPa, omega.
  REAL tc[kGasNc] = {126.2, 304.12, 190.56, 305.32, 369.83, 407.8, 425.12, 460.4, 469.7, 507.6};
  REAL pc[kGasNc] = {3398, 7374, 4599, 4872, 4248, 3640, 3796, 3380, 3370, 3025};
  REAL om[kGasNc] = {0.037, 0.225, 0.011, 0.099, 0.152, 0.186, 0.200, 0.229, 0.252, 0.300};
  REAL x[kGasNc] = {0.01, 0.02, 0.80, 0.07, 0.04, 0.015, 0.02, 0.01, 0.008, 0.007};
  std::vector<INTEGER> form = std::vector<INTEGER>(kGasNc, 1);
  std::vector<REAL> sqac, b, par;
  REAL d1 = -1 + std::sqrt(2.0), d2 = -1 - std::sqrt(2.0);

  Gas10() {
    const REAL r = tvx::kGasConstant;
    for (int i = 0; i < kGasNc; ++i) {
      sqac.push_back(std::sqrt(0.457235528921 * r * r * tc[i] * tc[i] / pc[i]));
      b.push_back(0.0777960739039 * r * tc[i] / pc[i]);
      par.insert(par.end(), {0.37464 + 1.54226 * om[i] - 0.26992 * om[i] * om[i], 0, 0});
    }
  }
};

}  // namespace tvxbench
