// Shared fixture of the transport tests: the sample's components (methane,
// ethane, propane, n-butane, nitrogen, carbon dioxide, water; water the
// problem's water component) in a database written by the builder and
// opened once per test program.
// Method sets (Peng-Robinson K-values and densities in each):
//   1 "LIB"    code 1 in the five transport slots (library correlations)
//   2 "MIX"    code 2 in the five transport slots (mixture kernels)
//   3 "NONE"   no transport methods
//   4 "CLIENT" client code 770 in the five transport slots
//   5 "PART"   code 1, but 6 (not a surface-tension method) in slot 16
//   6 "EOS"    code 124 in the vapour-density and surface-tension slots,
//              Peng-Robinson data with the parachors of kParachor (ethane's
//              undefined)
//   7 "EOSL"   code 124 in the surface-tension slot only
//   8 "EMUL"   code 1, but the emulsion code 149 in slot 12 (built-in table)
//   9 "LBC"    code 124 in the vapour-density and the two viscosity slots
//   10 "CS"    corresponding states (code 6) in slots 12 to 15, their
//              method data the components' constants (cs_block)
// Correlations: the sample's ideal-gas heat capacities, and constant pure
// values (polynomials of degree 0) of the vapour pressure and of the five
// transport properties; n-butane (component 4) has none, so that it takes
// the petroleum estimate when the test makes it a pseudo-component.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "eos/tlalfa.hpp"
#include "tests/thermo/builtdb.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::trtest {

using RVec = std::vector<REAL>;
inline constexpr int kNc = 7;
inline constexpr int kWater = 7;
inline constexpr INTEGER kSetLib = 1, kSetMix = 2, kSetNone = 3, kSetClient = 4, kSetPart = 5;
inline constexpr INTEGER kSetEos = 6, kSetEosLiquid = 7, kSetEmulsion = 8, kSetLbc = 9, kSetCs = 10;
inline constexpr int kNoData = 4;  // component whose transport values are 0

// Constant pure values of the library sets (internal units).
inline REAL pure_value(INTEGER type, int i) {
  if (i == kNoData && type != xpt::kVapPress) return 0.0;
  switch (type) {
    case trq::kVapVisc: return 1.0e-5 * (1.0 + 0.1 * i);
    case trq::kVapCond: return 0.02 + 0.005 * i;
    case trq::kLiqCond: return 0.10 + 0.01 * i;
    case trq::kLiqVisc: return 1.0e-4 * (1.0 + i);
    case trq::kSurface: return 0.005 + 0.002 * i;
    case xpt::kVapPress: return 100.0 * i;
    default: return 0.0;
  }
}

// Parachors of the method-124 sets (Poling, Prausnitz and O'Connell, The
// Properties of Gases and Liquids, 5th ed., ch. 12, rounded); ethane's is
// left to the estimate.
inline const RVec kParachor = {74.0, kUndefReal, 150.0, 190.0, 41.0, 78.0, 52.0};

// Constant ideal-gas heat capacities (cal/(mol K)) of the corresponding-
// states data.
inline REAL cs_cp(int i) { return 6.0 + 2.0 * i; }

// Method data of the corresponding-states method: critical density
// (mol/L), Tc, Zc, acentric factor, molar mass, then the heat-capacity
// polynomials (constant terms only).
inline std::vector<REAL> cs_block() {
  const std::vector<BuildComponent>& c = sample_components();
  const std::size_t n = c.size();
  std::vector<REAL> r(14 * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    r[n + i] = 1.0 / c[i].vc;
    r[2 * n + i] = c[i].tc;
    r[3 * n + i] = c[i].zc;
    r[4 * n + i] = c[i].omega;
    r[5 * n + i] = c[i].mw;
    r[7 * n + i] = cs_cp(static_cast<int>(i + 1));
  }
  return r;
}

inline CorrEntry constant(INTEGER comp, REAL v) {
  CorrEntry e;
  e.comp = comp;
  e.form = 1;
  e.c = {v};
  return e;
}

inline DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.units.clear();
  without_transport_methods(s);
  ThSetSpec base = s.method_sets[0];
  base.header[th::kHwWaterMethod] = 1;
  base.option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;  // water decants: the water index is set
  auto with = [&](const char* name, INTEGER code) {
    ThSetSpec t = base;
    t.name = name;
    for (int slot : {th::kSlotVisL, th::kSlotVisV, th::kSlotCondL, th::kSlotCondV, th::kSlotSurf})
      if (code != 0) t.code[slot] = code;
    return t;
  };
  ThSetSpec part = with("PART", 1);
  part.code[th::kSlotSurf] = 6;
  ThSetSpec eos = with("EOS", 1), eosl = with("EOSL", 1);
  for (ThSetSpec* t : {&eos, &eosl}) {
    t->code[th::kSlotSurf] = 124;
    t->dir[th::kSlotSurf] = 1;
  }
  eos.code[th::kSlotRV] = 124;
  ThSetSpec emul = with("EMUL", 1), lbc = with("LBC", 1);
  emul.code[th::kSlotVisL] = 149;
  for (int slot : {th::kSlotRV, th::kSlotVisL, th::kSlotVisV}) {
    lbc.code[slot] = 124;
    lbc.dir[slot] = 1;
  }
  ThSetSpec cs = with("CS", 1);
  for (int slot : {th::kSlotVisL, th::kSlotVisV, th::kSlotCondL, th::kSlotCondV}) {
    cs.code[slot] = 6;
    cs.dir[slot] = 2;
  }
  s.method_sets = {with("LIB", 1), with("MIX", 2), with("NONE", 0), with("CLIENT", 770), part, eos, eosl,
                   emul, lbc, cs};
  s.method_data.clear();
  s.method_data.push_back({kSetCs, 2, {0}, cs_block()});
  for (INTEGER set = 1; set <= 10; ++set) {
    BuildMethodData d = peng_robinson_data(s.components, set);
    const CubicBlock lay{nullptr, nullptr, kNc, 3};
    for (int i = 0; i < kNc; ++i)
      d.reals[static_cast<std::size_t>(lay.w_parachor() - 1 + i)] = kParachor[static_cast<std::size_t>(i)];
    d.reals[static_cast<std::size_t>(lay.w_parachor_exp() - 1)] = kUndefReal;
    s.method_data.push_back(d);
  }
  for (INTEGER type : {trq::kVapVisc, trq::kVapCond, trq::kLiqCond, trq::kLiqVisc, trq::kSurface,
                       xpt::kVapPress}) {
    BuildCorrSet c{type, 1, {}};
    for (int i = 1; i <= kNc; ++i)
      if (pure_value(type, i) != 0.0) c.entries.push_back(constant(i, pure_value(type, i)));
    s.correlations.push_back(c);
  }
  // A vapour with water, a liquid with free water, a dry vapour.
  const RVec none;
  const RVec y = {0.85, 0.06, 0.03, 0.01, 0.02, 0.02, 0.01};
  const RVec x = {0.10, 0.15, 0.30, 0.40, 0.005, 0.04, 0.005};
  const RVec yd = {0.86, 0.06, 0.03, 0.01, 0.02, 0.02, 0.0};
  s.streams = {
      {"GAS", "WET GAS", 2, kSetLib, 320.0, 5000.0, 100.0, kUndefReal, 1.0, 0.0, 0.0, y, y, none},
      {"LIQ", "CONDENSATE AND WATER", 2, kSetLib, 300.0, 5000.0, 10.0, kUndefReal, 0.0, 0.8, 0.2,
       {0.08, 0.12, 0.24, 0.32, 0.004, 0.032, 0.204}, none, x},
      {"DRY", "DRY GAS", 2, kSetLib, 320.0, 5000.0, 100.0, kUndefReal, 1.0, 0.0, 0.0, yd, yd, none},
  };
  return s;
}

class TransportCase : public BuiltDatabase<&spec> {
 protected:
  void SetUp() override { use(kSetLib); }
  static REAL mw(int i) { return sample_components()[static_cast<std::size_t>(i - 1)].mw; }
};

}  // namespace tvx::trtest
