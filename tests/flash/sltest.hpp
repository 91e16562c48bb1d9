// The database of the flash tests and benchmarks of streams that carry
// solids: the sample gas plant with carbon dioxide as a component that may
// also be solid and coke as a solid-only one, and three streams: SOLGAS (gas
// with both solids), FLUID (its fluid part alone), ALLSOL (solids only).
#pragma once
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "flash/flsrs1.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxcorr.hpp"
#include "tools/lib/tvxsample.hpp"
#include "petro/speval.hpp"
#include "tools/lib/tvxtarget.hpp"

namespace tvx::sltest {

using RVec = std::vector<REAL>;

// Components: methane, ethane, propane, n-butane, nitrogen, water (the fluid
// components), carbon dioxide (fluid that may also be solid), coke (solid
// only, counted with the vapour-liquid components but never in the fluid).
// Peng-Robinson; water decants as free water.
inline constexpr int kNc = 8, kWater = 6, kCo2 = 7, kCoke = 8;
inline constexpr INTEGER kSetPr = 1, kSetNoK = 2;

// Solid enthalpies H = a + b T, kJ/kmol: constant heat capacities of the
// order of those of solid carbon dioxide near its sublimation point (about
// 54 kJ/kmol K, Giauque and Egan, J. Chem. Phys. 5 (1937) 45) and of
// graphite at 298.15 K (8.517 kJ/kmol K, NIST-JANAF tables); the solid carbon
// dioxide lies its sublimation enthalpy (25.23 kJ/mol at 194.67 K, same
// source) below zero there.
inline constexpr REAL kCpCo2 = 54.0, kCpCoke = 8.517;
inline constexpr REAL kHCo2 = -25230.0 - kCpCo2 * 194.67, kHCoke = -kCpCoke * 298.15;
inline REAL solid_h(int i, REAL t) { return i == kCo2 ? kHCo2 + kCpCo2 * t : kHCoke + kCpCoke * t; }

// SOLGAS: a gas with solid carbon dioxide (3 % of the stream, 5 % more
// dissolved in the fluid) and coke (5 %).
inline constexpr REAL kRate = 100.0, kFs = 0.08;
inline const RVec kSolGas = {0.50, 0.10, 0.15, 0.10, 0.02, 0.0, 0.08, 0.05};
inline const RVec kSolGasSolid = {0, 0, 0, 0, 0, 0, 0.375, 0.625};
inline constexpr REAL kT0 = 250.0, kP0 = 2000.0;  // two fluid phases
inline constexpr REAL kSpecY = 0.12;  // propane in the vapour, target of spec 1
// ALLSOL: solid carbon dioxide and coke only.
inline const RVec kAllSol = {0, 0, 0, 0, 0, 0, 0.4, 0.6};

// The fluid part of SOLGAS: each component's rate not held as solid.
inline RVec fluid_part(REAL& rate) {
  RVec z(kNc, 0.0);
  rate = 0;
  for (int i = 0; i < kNc; ++i) {
    z[static_cast<std::size_t>(i)] = i + 1 == kCoke ? 0.0 : kRate * (kSolGas[i] - kFs * kSolGasSolid[i]);
    rate += z[static_cast<std::size_t>(i)];
  }
  for (REAL& v : z) v /= rate;
  return z;
}

inline DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.units.clear();
  s.streams.clear();
  // Water and carbon dioxide change places: the solid-capable component
  // follows the fluid ones.
  std::swap(s.components[kWater - 1], s.components[kCo2 - 1]);
  BuildComponent coke = s.components[2];
  coke.id = "COKE";
  coke.library = kUndefInt;
  coke.mw = 12.011;
  s.components.push_back(coke);
  s.problem_water = kWater;
  ThSetSpec& pr = s.method_sets[0];
  pr.option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;
  pr.header[th::kHwWater] = kWater;
  ThSetSpec nok = pr;
  nok.name = "GSNA";
  nok.code[th::kSlotK] = 104;  // a correlation this build cannot evaluate
  nok.option[th::kSlotK] = th::kRouteCorr;
  s.method_sets.push_back(nok);
  s.method_data = {peng_robinson_data(s.components, kSetPr), peng_robinson_data(s.components, kSetNoK)};
  std::vector<CorrEntry>& cp = s.correlations[0].entries;
  std::swap(cp[kWater - 1], cp[kCo2 - 1]);
  cp[kWater - 1].comp = kWater;
  cp[kCo2 - 1].comp = kCo2;
  cp.push_back(cp[2]);  // coke: never a gas, but every component has an ideal-gas entry
  cp.back().comp = kCoke;
  BuildCorrSet hs{xpt::kSolidH, 1, {}};
  for (int i : {kCo2, kCoke}) {
    CorrEntry e;
    e.comp = i;
    e.form = 1;
    e.c = {i == kCo2 ? kHCo2 : kHCoke, i == kCo2 ? kCpCo2 : kCpCoke};
    hs.entries.push_back(e);
  }
  s.correlations.push_back(hs);
  s.class_words = {{slg::kCapableFirst, kCo2}, {slg::kCapableLast, kCo2}, {slg::kOnlyFirst, kCoke},
                   {slg::kOnlyLast, kCoke},    {co::kSolids1, 2},         {co::kSolids2, 0},
                   {co::kVapLiq, kNc},         {co::kVapLiq2, kNc}};
  auto stream = [](const char* id, REAL t, REAL p, REAL rate, const RVec& z, REAL fs, const RVec& solid) {
    BuildStream b;
    b.id = id;
    b.desc = id;
    b.thermo = kSetPr;
    b.temp = t;
    b.pres = p;
    b.rate = rate;
    b.vapour = 1.0 - fs;
    b.liquid = 0.0;
    b.water = 0.0;
    b.z = z;
    b.y = z;
    b.words = {{sr::kRhSolid, fs}, {sr::kRhRate2, 0.0}};
    b.s = solid;
    return b;
  };
  REAL ff = 0;
  const RVec fluid = fluid_part(ff);
  s.streams = {stream("SOLGAS", kT0, kP0, kRate, kSolGas, kFs, kSolGasSolid),
               stream("FLUID", kT0, kP0, ff, fluid, 0.0, RVec(kNc, 0.0)),
               stream("ALLSOL", 200.0, 100.0, kRate, kAllSol, 1.0, kAllSol)};
  // Spec 1: the propane mole fraction of the vapour of the stream being
  // flashed (operand word 3 = 1: the stream at position 2).
  BuildSpecRec c3;
  c3.id = "C3VAP";
  c3.a = stream_operand(0, 211, 1, 10200, 3 * 10000 + 3);
  c3.a.words[spw::kWhich] = 1;
  c3.target = kSpecY;
  c3.tol = 1e-5;
  s.specs.push_back(c3);
  return s;
}

}  // namespace tvx::sltest
