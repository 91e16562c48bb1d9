// The light naphtha sample of the vapour-pressure tests: n-butane to
// n-heptane with, on request, an air component (library number 16020010) and
// water (16020200, the problem's water component), one Peng-Robinson method
// set "PR" with water decanting as free water, and the stream "NAPHTHA".
#pragma once
#include <string>
#include <vector>

#include "tools/lib/tvxbuild.hpp"

namespace tvx {

// Components in order: n-butane, n-pentane, n-hexane, n-heptane, then air
// (when `air`), then water.
std::vector<BuildComponent> naphtha_components(bool air);

// The stream's composition, mole fractions over the four alkanes.
inline const std::vector<REAL> kNaphthaAlkanes = {0.10, 0.35, 0.35, 0.20};

DatabaseSpec light_naphtha_sample(const std::string& support, bool air = true);

}  // namespace tvx
