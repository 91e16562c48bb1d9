#include "petro/cvreid.hpp"

#include <cmath>

namespace tvx {

namespace {
constexpr REAL kZeroCelsius = 273.15;
// Index intercept and Fahrenheit offset of the code 378 transform.
constexpr REAL kReidLogIndex = 3.344;
constexpr REAL kReidOffsetF = 53.0;
// Pole temperature (K), numerator and near-pole index of the code 379 transform.
constexpr REAL kGibsPole = 338.15;
constexpr REAL kGibsScale = 135.0;
constexpr REAL kGibsLowIndex = 0.3992311104539406;  // 135 / 338.15
constexpr REAL kGibsNearPole = 0.01;
constexpr REAL kGibsCapIndex = 13500.0;
}  // namespace

void CVREID(INTEGER mode, REAL& idx, REAL& t, REAL tm) {
  const REAL c = tm - kZeroCelsius;
  const REAL k = 0.01065 + 1.51e-05 * c + 4.56e-08 * c * c;  // positive for every c
  if (mode == 1) {
    if (idx <= 0.0) {
      t = 0.0;
      return;
    }
    t = ((std::log10(idx) - kReidLogIndex) / k + kReidOffsetF) / 1.8 + kZeroCelsius;
  } else if (mode == 2) {
    idx = std::pow(10.0, ((t - kZeroCelsius) * 1.8 - kReidOffsetF) * k + kReidLogIndex);
  }
}

void CVGIBS(INTEGER mode, REAL& idx, REAL& t) {
  if (mode == 1) {
    if (idx >= 0.0 && idx <= kGibsLowIndex) {
      t = 0.0;
      return;
    }
    t = kGibsPole - kGibsScale / idx;
  } else if (mode == 2) {
    const REAL d = kGibsPole - t;
    idx = std::fabs(d) > kGibsNearPole ? kGibsScale / d : kGibsCapIndex;
  }
}

}  // namespace tvx
