#include "tools/lib/tvxpetro.hpp"

#include "thermo/fcinit.hpp"
#include "tools/lib/tvxsample.hpp"
#include "tools/lib/tvxunit.hpp"

namespace tvx {

const std::vector<BuildComponent>& petroleum_components() {
  // Identifier, library number, MW, SG, Tb, Tc, Pc, Vc, Zc, omega: narrow
  // cuts with plausible critical constants; n-hexane and water with their
  // handbook constants.
  static const std::vector<BuildComponent> c = {
      {"NBP300", 901, 72.0, 0.640, 300.0, 465.0, 3370.0, 0.311, 0.270, 0.25},
      {"NBP350", 902, 100.0, 0.700, 350.0, 530.0, 2900.0, 0.410, 0.262, 0.33},
      {"NBP400", 903, 130.0, 0.750, 400.0, 590.0, 2500.0, 0.520, 0.258, 0.42},
      {"NBP450", 904, 160.0, 0.780, 450.0, 640.0, 2200.0, 0.630, 0.255, 0.50},
      {"N-HEXANE", 8, 86.177, 0.664, 341.88, 507.60, 3025.0, 0.3680, 0.264, 0.301},
      {"WATER", 62, 18.015, 1.000, 373.15, 647.10, 22064.0, 0.0559, 0.229, 0.344},
  };
  return c;
}

std::vector<REAL> petroleum_cut_composition() {
  const std::vector<BuildComponent>& c = petroleum_components();
  // Equal liquid volumes: moles in proportion to SG / MW.
  std::vector<REAL> z(c.size(), 0.0);
  REAL s = 0.0;
  for (int i = 0; i < kPetroCuts; ++i) s += c[static_cast<std::size_t>(i)].sg / c[static_cast<std::size_t>(i)].mw;
  for (int i = 0; i < kPetroCuts; ++i)
    z[static_cast<std::size_t>(i)] =
        (1.0 - kPetroWaterFraction) * c[static_cast<std::size_t>(i)].sg / c[static_cast<std::size_t>(i)].mw / s;
  z[kPetroWater - 1] = kPetroWaterFraction;
  return z;
}

DatabaseSpec petroleum_sample(const std::string& support) {
  DatabaseSpec s = alkane_sample(support);
  s.components = petroleum_components();
  s.problem_water = kPetroWater;
  ThSetSpec& pr = s.method_sets[0];
  pr.name = "PRPETRO";
  pr.header[th::kHwWater] = kPetroWater;
  s.method_data = {peng_robinson_data(s.components, 1)};
  auto liquid = [](const char* id, const std::vector<REAL>& z) {
    return BuildStream{id, id, 2, 1, 300.0, 200.0, kPetroRate, kUndefReal, 0.0, 1.0, 0.0, z, {}, z};
  };
  std::vector<REAL> hexane(s.components.size(), 0.0), water(s.components.size(), 0.0);
  hexane[kPetroHexane - 1] = 1.0;
  water[kPetroWater - 1] = 1.0;
  // The column's products split the feed's moles.
  const std::vector<REAL> z = petroleum_cut_composition();
  std::vector<REAL> top(z.size(), 0.0), bottom(z.size(), 0.0);
  for (std::size_t i = 0; i < z.size(); ++i) (i < 2 || i + 1 == kPetroWater ? top : bottom)[i] = z[i];
  auto rated = [&](const char* id, std::vector<REAL> x) {
    REAL sum = 0.0;
    for (REAL v : x) sum += v;
    for (REAL& v : x) v /= sum;
    BuildStream b = liquid(id, x);
    b.rate = kPetroRate * sum;
    return b;
  };
  s.streams = {liquid("CUT", z),         liquid("HEXANE", hexane),         liquid("WATER", water),
               rated("TOP", top), rated("BOTTOM", bottom)};
  UnitDef col = simple_unit("COL", "CUT COLUMN", 10001);
  col.has_data = true;
  col.data = unit_data_record();
  col.data.int_word(kPetroFeedCount, 1) = 1;
  col.data.int_word(kPetroFeeds, 1) = 1;     // stream 1, "CUT"
  col.data.int_word(kPetroProducts, 1) = 4;  // "TOP"
  col.data.int_word(kPetroProducts, 2) = 5;  // "BOTTOM"
  col.data.int_word(kPetroProducts, 10) = 0; // ten product slots of the feed
  s.units = {col};
  s.text32 = "PETROLEUM CUTS";
  s.problem = "CUTS";
  return s;
}

}  // namespace tvx
