// A petroleum sample for the distillation-curve queries: four narrow
// boiling cuts at 300, 350, 400 and 450 K, n-hexane and water (the
// problem's water component) under one Peng-Robinson method set, with
//   "CUT"     the four cuts in equal liquid volumes and 20 mole % water,
//   "HEXANE"  n-hexane alone,
//   "WATER"   water alone (no curve),
//   "TOP"     the 300 and 350 K cuts of "CUT" with all its water,
//   "BOTTOM"  the 400 and 450 K cuts of "CUT",
// all liquid at 300 K and 200 kPa, and the unit "COL" whose data record
// names "CUT" its one feed and "TOP" and "BOTTOM" its products.
#pragma once
#include <string>
#include <vector>

#include "tools/lib/tvxbuild.hpp"

namespace tvx {

inline constexpr int kPetroCuts = 4;
inline constexpr int kPetroHexane = 5;
inline constexpr int kPetroWater = 6;
inline constexpr REAL kPetroWaterFraction = 0.2;  // of stream "CUT"
inline constexpr REAL kPetroRate = 100.0;
// Words of the column data record (integer sector, word).
inline constexpr int kPetroFeedCount = 16, kPetroFeeds = 3, kPetroProducts = 81;

const std::vector<BuildComponent>& petroleum_components();
// Whole-stream mole fractions of "CUT".
std::vector<REAL> petroleum_cut_composition();
DatabaseSpec petroleum_sample(const std::string& support);

}  // namespace tvx
