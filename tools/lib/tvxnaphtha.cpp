#include "tools/lib/tvxnaphtha.hpp"

#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx {

namespace {

constexpr INTEGER kLibAir = 16020010, kLibWater = 16020200;
constexpr INTEGER kIdealGasForm = 17;  // Aly-Lee form of the ideal-gas enthalpy

// Ideal-gas heat capacity, Aly-Lee form, DIPPR Project 801 coefficients in
// J/(kmol K) (Perry's Chemical Engineers' Handbook, 8th ed., Table 2-156),
// in component order: n-butane, n-pentane, n-hexane, n-heptane, air, water.
constexpr REAL kCp[6][5] = {
    {71340.0, 243000.0, 1630.0, 150330.0, 730.42},
    {88050.0, 301100.0, 1650.2, 189200.0, 747.6},
    {104400.0, 352300.0, 1694.6, 236900.0, 761.6},
    {120150.0, 400100.0, 1676.6, 274000.0, 756.4},
    {28958.0, 9390.0, 3012.0, 7580.0, 1484.0},
    {33363.0, 26790.0, 2610.5, 8896.0, 1169.0},
};

}  // namespace

std::vector<BuildComponent> naphtha_components(bool air) {
  const std::vector<BuildComponent>& alk = alkane_components();
  std::vector<BuildComponent> c = {alk[3], alk[4], alk[5], alk[6]};
  // Standard liquid specific gravities 60 F/60 F (GPSA Engineering Data
  // Book, Fig. 23-2).
  const REAL sg[4] = {0.5844, 0.6310, 0.6640, 0.6882};
  for (int i = 0; i < 4; ++i) c[static_cast<std::size_t>(i)].sg = sg[i];
  if (air) {
    // Air as one component: Poling, Prausnitz and O'Connell, 5th ed.,
    // Appendix A (Tc 132.45 K, Pc 37.74 bar, Vc 0.0916 m3/kmol, omega 0).
    BuildComponent a;
    a.id = "AIR";
    a.library = kLibAir;
    a.mw = 28.951;
    a.sg = 0.8560;
    a.tb = 78.8;
    a.tc = 132.45;
    a.pc = 3774.0;
    a.vc = 0.0916;
    a.zc = 0.313;
    a.omega = 0.0;
    c.push_back(a);
  }
  BuildComponent w = sample_components()[6];
  w.library = kLibWater;
  c.push_back(w);
  return c;
}

DatabaseSpec light_naphtha_sample(const std::string& support, bool air) {
  DatabaseSpec s = sample_gas_plant(support);
  s.components = naphtha_components(air);
  const auto nc = static_cast<INTEGER>(s.components.size());
  s.problem_water = nc;
  ThSetSpec& pr = s.method_sets[0];
  pr.header[th::kHwWater] = nc;
  pr.option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;
  s.method_data = {peng_robinson_data(s.components, 1)};
  BuildCorrSet cp{xpt::kIdealGasH, 1, {}};
  for (INTEGER i = 1; i <= nc; ++i) {
    const int row = i <= 4 ? i - 1 : (i == nc ? 5 : 4);
    CorrEntry e;
    e.comp = i;
    e.form = kIdealGasForm;
    e.c = {0.0, kCp[row][0], kCp[row][1], kCp[row][2], kCp[row][3], kCp[row][4]};
    e.factor = 1e-3;  // J to kJ
    e.tmin = 100.0;
    e.tmax = 1500.0;
    cp.entries.push_back(e);
  }
  s.correlations = {cp};
  std::vector<REAL> z(static_cast<std::size_t>(nc), 0.0);
  for (std::size_t i = 0; i < kNaphthaAlkanes.size(); ++i) z[i] = kNaphthaAlkanes[i];
  s.streams = {{"NAPHTHA", "LIGHT NAPHTHA", 2, 1, 300.0, 500.0, 100.0, kUndefReal, 0.0, 1.0, 0.0,
                z, {}, z}};
  s.units.clear();
  s.text32 = "LIGHT NAPHTHA SAMPLE";
  s.problem = "NAPHTHA";
  return s;
}

}  // namespace tvx
