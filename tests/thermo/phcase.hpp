// Shared fixture of the phase and stream enthalpy and entropy tests: a
// database written by the builder over propane, n-butane, n-hexane and water
// (water the problem's water component), opened once per test program.
// Method sets:
//   1 "PR"      code 101 (Peng-Robinson data, alpha cache switch 2) in the
//               K-value, second-liquid K-value, enthalpy, entropy and density
//               slots; entropy option digit 3
//   2 "LIBRARY" code 1 in the vapour and liquid enthalpy slots (correlations)
//   3 "RK"      liquid enthalpy 419 with Redlich-Kister data
//   4 "DENS"    Rackett liquid density 302, Peng-Robinson vapour density
//   5 "LK"      Lee-Kesler-Ploecker 204 in every slot, entropy option digit
//               3 (the Lee-Kesler
//               critical volumes, so that a pure component keeps its Tc, Pc)
//   6 "BWRS"    BWRS 110 in every slot (Starling's generalised parameters)
//   7 "TB"      the asymmetric rule 121 in every slot (the cubic harness's
//               Peng-Robinson data with its P, Q and exponent pair words)
//   8 "HF"      code 122 in every slot, the same data with propane standing
//               for the associating component (count word 1, component 1)
//   9 "HOC"     Hayden-O'Connell 115 in every slot (hoc_data)
//  10 "DIM"     dimerisation 123 in every slot (dimer_data)
//  11 "SAFT"    SAFT 125 in every slot (chain_data)
//  12 "PHSC"    PHSC 126 in every slot (chain_data)
//  13 "NRTL"    the excess-Gibbs rule 109 with NRTL in every slot (nrtl_block)
//  14 "UNIFAC"  the excess-Gibbs rule 113 with UNIFAC in every slot
//  15 "USER"    user-added codes: 901 in the enthalpy, entropy and density
//               slots, 903 in the liquid enthalpy slot, their data the
//               second entry (reals 0.5, 1.0, 1.5, ...); Peng-Robinson K
//  16 "VIR"     the virial vapour 210 in the vapour enthalpy, entropy and
//               density slots and slot 17 (virial_data, second entry);
//               Peng-Robinson K
//  17 "JG"      Johnson-Grayson 202 in both enthalpy slots (jg_data, second
//               entry); Peng-Robinson K
//  18 "COSTALD" COSTALD liquid density 303 (costald_data, second entry)
//  19 "CP"      Curl-Pitzer 217 in the enthalpy and entropy slots (cp_data,
//               second entry: Tc, Pc, omega, Vc, Zc, Vc^(1/3))
//  20 "CP4"     Curl-Pitzer 201 in the same slots (cp_data with the rule's
//               sqrt(Pc) and (Tc/Pc)^(1/3) as vectors 4 and 5)
//  21 "RL417"   liquid density slot code 417 (the library correlation)
//  22 "LK6"     Lee-Kesler 211 in every slot, its six component vectors
//               (entropy option digit 3); 23 "LK203" and 24 "LK214" the
//               same for codes 203 and 214, whose rules read other vectors
// Correlations: ideal-gas heat capacities (DIPPR 801, Aly-Lee form), and
// polynomials for the liquid enthalpy (211), heat of vaporisation (903),
// solid enthalpy (311) and liquid density.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "dbaccess/open2.hpp"
#include "eos/tlaeos.hpp"
#include "eos/dimrex.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlhocv.hpp"
#include "eos/tltvir.hpp"
#include "tests/eos/bwrs_harness.hpp"
#include "tests/eos/chain_harness.hpp"
#include "tests/eos/cubic_harness.hpp"
#include "tests/eos/leekes_harness.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/mcodes.hpp"
#include "thermo/thblk.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "tests/thermo/builtdb.hpp"

namespace tvx::phtest {

using RVec = std::vector<REAL>;
inline constexpr REAL kR = kGasConstant;
inline constexpr int kNc = 4;
inline constexpr int kWater = 4;
inline constexpr INTEGER kSetPr = 1, kSetLibrary = 2, kSetRk = 3, kSetDens = 4, kSetLk = 5,
                         kSetBwrs = 6, kSetTb = 7, kSetHf = 8, kSetHoc = 9, kSetDim = 10,
                         kSetSaft = 11, kSetPhsc = 12, kSetNrtl = 13,
                         kSetUnifac = 14, kSetUser = 15, kSetVirial = 16, kSetJg = 17,
                         kSetCostald = 18, kSetCp = 19,
                         kSetCp4 = 20, kSetRl417 = 21,
                         kSetLk6 = 22, kSetLk203 = 23, kSetLk214 = 24;
inline constexpr int kUserReals = 3000;  // reals of the USER set's data block
inline constexpr INTEGER kHfComp = 1;  // the associating component of set 8

// Volume shifts of the Peng-Robinson block (m3/kmol), read by code 124.
inline constexpr REAL kShift[4] = {0.003, 0.004, 0.006, 0.002};
// Rackett data of set 4: ZRA, Tc, Pc, Vc (ZRA of propane 0.2766; the
// others the critical compressibility of Poling et al., App. A).
inline const RVec kZra = {0.2766, 0.2730, 0.2635, 0.2338};
inline const RVec kTcv = {369.83, 425.12, 507.60, 647.14};
inline const RVec kPcv = {4248.0, 3796.0, 3025.0, 22064.0};
inline const RVec kVcv = {0.2000, 0.2550, 0.3680, 0.0559};

// Constants of n-hexane: Poling, Prausnitz and O'Connell, The Properties of
// Gases and Liquids, 5th ed., Appendix A.
inline BuildComponent hexane() {
  return {"N-HEXANE", 5, 86.177, 0.6640, 341.88, 507.60, 3025.0, 0.368, 0.264, 0.300,
          -166920.0, -150.0};
}

inline std::vector<BuildComponent> components() {
  const std::vector<BuildComponent>& s = sample_components();
  return {s[2], s[3], hexane(), s[6]};  // propane, n-butane, n-hexane, water
}

// The cubic harness's code-121 system over the same components; the
// blocks of sets 7 and 8 are its data, so that a test can run the kernels
// on it directly.
inline eostest::System tb_system() {
  static const char* names[kNc] = {"propane", "n-butane", "n-hexane", "water"};
  std::vector<eostest::Component> c;
  const std::vector<BuildComponent> b = components();
  for (int i = 0; i < kNc; ++i) {
    const BuildComponent& k = b[static_cast<std::size_t>(i)];
    c.push_back({names[i], k.tc, k.pc, k.omega});
  }
  return eostest::make_system(eostest::Family::kPr, eostest::kTbmx, c);
}

// Code-109 block of the harness system (NRTL temperature form 2).
inline BuildMethodData nrtl_block(INTEGER set) {
  auto [ints, reals] = eostest::nrtl_method_data(tb_system(), 2);
  return {set, 1, ints, reals};
}

// Code-113 block of the harness system (UNIFAC variant 3 with temperature
// terms).
inline BuildMethodData unifac_block(INTEGER set) {
  auto [ints, reals] = eostest::unifac_method_data(tb_system(), 3, 0.3, 2e-3);
  return {set, 1, ints, reals};
}

// Method data of a set from the harness system: cache switch 2; code 122
// adds the count of associating components and their numbers.
inline BuildMethodData tb_data(INTEGER set, bool association) {
  const eostest::System s = tb_system();
  std::vector<INTEGER> ints = s.isec;
  ints[kNc] = 2;
  if (association) ints.insert(ints.end(), {1, kHfComp});
  return {set, 1, ints, s.rsec};
}

// Ideal-gas heat capacity, Aly-Lee form, DIPPR Project 801 coefficients in
// J/(kmol K) (Perry's Chemical Engineers' Handbook, 8th ed., Table 2-156).
inline CorrEntry aly_lee(INTEGER comp, RVec c) {
  CorrEntry e;
  e.comp = comp;
  e.form = 17;
  e.c = {0.0, c[0], c[1], c[2], c[3], c[4]};
  e.factor = 1e-3;
  e.tmin = 100.0;
  e.tmax = 1500.0;
  return e;
}

// A polynomial c0 + c1 T + c2 T^2 (kJ/kmol, T in K) without limits.
inline CorrEntry poly(INTEGER comp, RVec c) {
  CorrEntry e;
  e.comp = comp;
  e.form = 1;
  e.c = c;
  return e;
}

// Liquid enthalpy and heat of vaporisation polynomials of the library set.
inline const RVec& liquid_poly(int i) {
  static const std::vector<RVec> c = {
      {-25000.0, 90.0, 0.05}, {-30000.0, 110.0, 0.06}, {-40000.0, 150.0, 0.08},
      {-20000.0, 75.0, 0.0}};
  return c[static_cast<std::size_t>(i - 1)];
}
inline const RVec& latent_poly(int i) {
  static const std::vector<RVec> c = {
      {30000.0, -30.0, 0.0}, {35000.0, -35.0, 0.0}, {45000.0, -40.0, 0.0}, {52000.0, -28.0, 0.0}};
  return c[static_cast<std::size_t>(i - 1)];
}
inline REAL poly_at(const RVec& c, REAL t) { return c[0] + c[1] * t + c[2] * t * t; }
inline REAL poly_slope(const RVec& c, REAL t) { return c[1] + 2 * c[2] * t; }

// Redlich-Kister coefficients A1(1,2) and A1(2,1) of set 3 (HE/R, K).
inline constexpr REAL kRkA12 = 300.0, kRkA21 = -120.0;

// Liquid entropy polynomial (216) of component i.
inline REAL liquid_entropy(int i, REAL t) { return 50.0 + 10.0 * i + 0.1 * t; }

// Solid enthalpy polynomial of component 3.
inline const RVec& solid_poly() {
  static const RVec c = {-60000.0, 80.0, 0.0};
  return c;
}

// Hayden-O'Connell data of set 9: the eta triangle (packed lower), then
// dipoles (debye), critical pressures, mean radii of gyration (A) and
// critical temperatures. Propane carries the dipole and eta of acetic acid
// (1.74 D, 4.5: Prausnitz et al., Computer Calculations for Multicomponent
// Vapor-Liquid and Liquid-Liquid Equilibria, 1980, App. C), so that the
// dimerising branch runs; water has its own (1.83 D, 1.7).
inline RVec hoc_data() {
  const std::vector<BuildComponent> c = components();
  const int nq = kNc * (kNc + 1) / 2;
  const REAL mu[kNc] = {1.74, 0.0, 0.0, 1.83}, rd[kNc] = {2.431, 2.889, 3.812, 0.615};
  RVec r(static_cast<std::size_t>(nq), 0.0);
  r[static_cast<std::size_t>(lower_pair(1, 1) - 1)] = 4.5;
  r[static_cast<std::size_t>(lower_pair(4, 4) - 1)] = 1.7;
  for (int i = 0; i < kNc; ++i) r.push_back(mu[i]);
  for (int i = 0; i < kNc; ++i) r.push_back(c[static_cast<std::size_t>(i)].pc);
  for (int i = 0; i < kNc; ++i) r.push_back(rd[i]);
  for (int i = 0; i < kNc; ++i) r.push_back(c[static_cast<std::size_t>(i)].tc);
  return r;
}

// Virial data of set 16: dipole moments (debye; water 1.8 D, the others
// non-polar), association parameters (0), Tc, Pc, Vc and acentric factors
// of the components.
inline RVec virial_data() {
  const std::vector<BuildComponent> c = components();
  RVec r;
  for (int i = 0; i < kNc; ++i) r.push_back(i == kWater - 1 ? 1.8 : 0.0);
  for (int i = 0; i < kNc; ++i) r.push_back(0.0);
  for (const BuildComponent& b : c) r.push_back(b.tc);
  for (const BuildComponent& b : c) r.push_back(b.pc);
  for (const BuildComponent& b : c) r.push_back(b.vc);
  for (const BuildComponent& b : c) r.push_back(b.omega);
  return r;
}

// Dimerisation data of set 10: A and B association triangles with propane
// standing for acetic acid, log10 K (1/mmHg) = -10.4205 + 3166/T (Tsonopoulos
// and Prausnitz, Chem. Eng. J. 1 (1970) 273) turned to 1/kPa; no other
// constant.
inline RVec dimer_data() {
  const int nq = kNc * (kNc + 1) / 2;
  RVec r(static_cast<std::size_t>(2 * nq), 0.0);
  r[static_cast<std::size_t>(INDCON(1, 1, kNc) - 1)] = -10.4205 + 0.87510;
  r[static_cast<std::size_t>(nq + INDCON(1, 1, kNc) - 1)] = 3166.0;
  return r;
}

// SAFT (set 11) and PHSC (set 12) data (chaintest::block_data): segment
// numbers, sigma (4 A), u/k (400 K) and e/k (400 K) of the order of Huang and
// Radosz's for the light alkanes (test data).
inline RVec chain_data(bool saft) {
  return chaintest::block_data(saft, {{2.0, 0.93, 200.0 / 400, 10.0 / 400},
                                      {2.5, 0.93, 205.0 / 400, 10.0 / 400},
                                      {4.7, 0.90, 212.0 / 400, 10.0 / 400},
                                      {1.2, 0.75, 250.0 / 400, 10.0 / 400}});
}

// Johnson-Grayson data of set 17: Tc, Pc, omega; at offset 3 n the
// regular-solution volumes (m3/kmol) and solubility parameters of Chao and
// Seader (AIChE J. 7 (1961) 598: propane 0.084 and 6.40, n-butane 0.1014
// and 6.73, n-hexane 0.1316 and 7.266), Watson K, SG and TB (the library
// components' are not read).
inline BuildMethodData jg_data(INTEGER set) {
  const std::vector<BuildComponent> c = components();
  BuildMethodData d{set, 2, {3 * kNc}, {}};
  for (const BuildComponent& b : c) d.reals.push_back(b.tc);
  for (const BuildComponent& b : c) d.reals.push_back(b.pc);
  for (const BuildComponent& b : c) d.reals.push_back(b.omega);
  const RVec more = {0.084, 0.1014, 0.1316, 0.018, 6.40, 6.73, 7.266, 23.4,
                     12.0,  12.0,   12.8,   0.0,   0.5,  0.58, 0.664, 1.0};
  d.reals.insert(d.reals.end(), more.begin(), more.end());
  for (const BuildComponent& b : c) d.reals.push_back(b.tb);
  return d;
}

// COSTALD data of set 18: omega_SRK, characteristic volume V* (m3/kmol) and
// Tc (Hankinson and Thomson, AIChE J. 25 (1979) 653, Table 1, for the
// alkanes; water's of the same order).
inline BuildMethodData costald_data(INTEGER set) {
  BuildMethodData d{set, 2, {0}, {0.1532, 0.2008, 0.3007, 0.3852, 0.2000, 0.2543, 0.3682, 0.0436}};
  for (const BuildComponent& b : components()) d.reals.push_back(b.tc);
  return d;
}

// Corresponding-states data of sets 19 and 20: Tc, Pc, omega, then Vc, Zc
// and Vc^(1/3) of the components (set 19), or sqrt(Pc) and (Tc/Pc)^(1/3)
// (set 20, the rule of code 201).
inline BuildMethodData cp_data(INTEGER set) {
  BuildMethodData d{set, 2, {0}, {}};
  const std::vector<BuildComponent> c = components();
  for (const BuildComponent& b : c) d.reals.push_back(b.tc);
  for (const BuildComponent& b : c) d.reals.push_back(b.pc);
  for (const BuildComponent& b : c) d.reals.push_back(b.omega);
  const bool lorentz = set == kSetCp4;
  for (const BuildComponent& b : c) d.reals.push_back(lorentz ? std::sqrt(b.pc) : b.vc);
  for (const BuildComponent& b : c) d.reals.push_back(lorentz ? std::cbrt(b.tc / b.pc) : b.zc);
  if (!lorentz)
    for (const BuildComponent& b : c) d.reals.push_back(std::cbrt(b.vc));
  return d;
}

inline DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.components = components();
  s.problem_water = kWater;
  s.units.clear();
  s.columns.clear();

  // Every set: Peng-Robinson K-values with free water, water the set's water
  // component by the steam-table equations.
  auto set = [](const char* name) {
    ThSetSpec t;
    t.name = name;
    t.code[th::kSlotK] = 101;
    t.dir[th::kSlotK] = 1;
    t.option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;
    t.header[th::kHwWater] = kWater;
    t.header[th::kHwWaterMethod] = 1;
    return t;
  };
  ThSetSpec pr = set("PR");
  for (int slot : {th::kSlotK2, th::kSlotHL, th::kSlotHV, th::kSlotRL, th::kSlotRV, th::kSlotSL,
                   th::kSlotSV}) {
    pr.code[slot] = 101;
    pr.dir[slot] = 1;
  }
  pr.option[th::kSlotSL] = 3;
  pr.option[th::kSlotSV] = 3;
  ThSetSpec lib = set("LIBRARY");
  lib.code[th::kSlotHL] = 1;
  lib.code[th::kSlotHV] = 1;
  ThSetSpec rk = set("RK");
  rk.code[th::kSlotHL] = 419;
  rk.dir[th::kSlotHL] = 2;
  ThSetSpec dens = set("DENS");
  dens.code[th::kSlotRL] = 302;
  dens.dir[th::kSlotRL] = 3;
  dens.code[th::kSlotRV] = 101;
  dens.dir[th::kSlotRV] = 1;
  // One equation of state in every slot, its block the first entry.
  auto whole = [&](const char* name, INTEGER code) {
    ThSetSpec t = set(name);
    for (int slot : {th::kSlotK, th::kSlotK2, th::kSlotHL, th::kSlotHV, th::kSlotRL, th::kSlotRV,
                     th::kSlotSL, th::kSlotSV}) {
      t.code[slot] = code;
      t.dir[slot] = 1;
    }
    t.option[th::kSlotSL] = 3;  // entropy by the equation of state
    t.option[th::kSlotSV] = 3;
    return t;
  };
  s.method_sets = {pr,  lib, rk, dens, whole("LK", 204), whole("BWRS", 110), whole("TB", 121),
                   whole("HF", 122), whole("HOC", 115), whole("DIM", 123),
                   whole("SAFT", 125), whole("PHSC", 126), whole("NRTL", 109),
                   whole("UNIFAC", 113)};
  ThSetSpec user = set("USER");
  for (int slot : {th::kSlotHL, th::kSlotHV, th::kSlotRL, th::kSlotRV, th::kSlotSL, th::kSlotSV}) {
    user.code[slot] = slot == th::kSlotHL ? 903 : 901;
    user.dir[slot] = 2;
  }
  s.method_sets.push_back(user);
  ThSetSpec vir = set("VIR");
  for (int slot : {th::kSlotHV, th::kSlotRV, th::kSlotSV, th::kSlotPhi}) {
    vir.code[slot] = 210;
    vir.dir[slot] = 2;
  }
  vir.option[th::kSlotSV] = 3;
  s.method_sets.push_back(vir);
  ThSetSpec jg = set("JG");
  for (int slot : {th::kSlotHL, th::kSlotHV}) {
    jg.code[slot] = 202;
    jg.dir[slot] = 2;
  }
  s.method_sets.push_back(jg);
  ThSetSpec cost = set("COSTALD");
  cost.code[th::kSlotRL] = 303;
  cost.dir[th::kSlotRL] = 2;
  s.method_sets.push_back(cost);
  for (INTEGER code : {217, 201}) {
    ThSetSpec cps = set(code == 217 ? "CP" : "CP4");
    for (int slot : {th::kSlotHL, th::kSlotHV, th::kSlotSL, th::kSlotSV}) {
      cps.code[slot] = code;
      cps.dir[slot] = 2;
    }
    cps.option[th::kSlotSL] = 3;
    cps.option[th::kSlotSV] = 3;
    s.method_sets.push_back(cps);
  }
  ThSetSpec rl417 = set("RL417");
  rl417.code[th::kSlotRL] = 417;
  s.method_sets.push_back(rl417);
  s.method_sets.push_back(whole("LK6", 211));
  s.method_sets.push_back(whole("LK203", 203));
  s.method_sets.push_back(whole("LK214", 214));

  BuildMethodData prd = peng_robinson_data(s.components, kSetPr);
  prd.ints.insert(prd.ints.end(), {2, 0, 0});  // cache switch 2, valid flag, level
  BuildMethodData libd = peng_robinson_data(s.components, kSetLibrary);
  BuildMethodData rkd = peng_robinson_data(s.components, kSetRk);
  BuildMethodData he{kSetRk, 2, {0}, RVec(4 * kNc * kNc, 0.0)};
  he.reals[(2 - 1) * kNc + (1 - 1)] = kRkA12;  // A1(1,2), column-major
  he.reals[(1 - 1) * kNc + (2 - 1)] = kRkA21;  // A1(2,1)
  he.reals[kNc * kNc + (2 - 1) * kNc] = 50.0;   // A2(1,2): vanishes at D = 0
  const CubicBlock lay{nullptr, nullptr, kNc, 3};
  for (int i = 0; i < kNc; ++i) prd.reals[static_cast<std::size_t>(lay.w_shift() - 1 + i)] = kShift[i];
  BuildMethodData densd = peng_robinson_data(s.components, kSetDens);
  BuildMethodData rack{kSetDens, 3, {0}, {}};
  for (const RVec* v : {&kZra, &kTcv, &kPcv, &kVcv}) rack.reals.insert(rack.reals.end(), v->begin(), v->end());
  std::vector<eostest::LkComponent> lkc;
  std::vector<eostest::BwrsComponent> bwc;
  for (const BuildComponent& c : s.components) {
    lkc.push_back({{c.id.c_str(), c.tc, c.pc, c.omega}, c.vc});
    bwc.push_back({c.id.c_str(), c.tc, 1.0 / c.vc, c.omega});
  }
  const eostest::LkData lk(lkcode::kPloecker, lkc, 0.25, true);
  const eostest::BwrsData bw(bwc);
  s.method_data = {prd, libd, rkd, he, densd, rack, {kSetLk, 1, {0}, lk.r},
                   {kSetBwrs, 1, {0}, bw.v}, tb_data(kSetTb, false), tb_data(kSetHf, true),
                   {kSetHoc, 1, {0}, hoc_data()}, {kSetDim, 1, {0}, dimer_data()},
                   {kSetSaft, 1, {0}, chain_data(true)}, {kSetPhsc, 1, {0}, chain_data(false)},
                   nrtl_block(kSetNrtl), unifac_block(kSetUnifac)};
  s.method_data.push_back(peng_robinson_data(s.components, kSetUser));
  BuildMethodData userd{kSetUser, 2, {0}, RVec(kUserReals)};
  for (int k = 0; k < kUserReals; ++k) userd.reals[static_cast<std::size_t>(k)] = 0.5 * (k + 1);
  s.method_data.push_back(userd);
  s.method_data.push_back(peng_robinson_data(s.components, kSetVirial));
  s.method_data.push_back({kSetVirial, 2, {0}, virial_data()});
  s.method_data.push_back(peng_robinson_data(s.components, kSetJg));
  s.method_data.push_back(jg_data(kSetJg));
  s.method_data.push_back(peng_robinson_data(s.components, kSetCostald));
  s.method_data.push_back(costald_data(kSetCostald));
  s.method_data.push_back(peng_robinson_data(s.components, kSetCp));
  s.method_data.push_back(cp_data(kSetCp));
  s.method_data.push_back(peng_robinson_data(s.components, kSetCp4));
  s.method_data.push_back(cp_data(kSetCp4));
  s.method_data.push_back(peng_robinson_data(s.components, kSetRl417));
  s.method_data.push_back({kSetLk6, 1, {0}, eostest::LkData(lkcode::kLinear, lkc, 0.25, true).r});
  s.method_data.push_back({kSetLk203, 1, {0}, eostest::lk_data(lkcode::kLeeKesler, lkc, true).r});
  s.method_data.push_back({kSetLk214, 1, {0}, eostest::lk_data(lkcode::kSbvLorentz, lkc, true).r});

  BuildCorrSet cp{xpt::kIdealGasH, 1, {}};
  cp.entries = {aly_lee(1, {51920.0, 192450.0, 1626.5, 116800.0, 723.6}),
                aly_lee(2, {71340.0, 243000.0, 1630.0, 150330.0, 730.42}),
                aly_lee(3, {104400.0, 352300.0, 1694.6, 236900.0, 761.6}),
                aly_lee(4, {33363.0, 26790.0, 2610.5, 8896.0, 1169.0})};
  BuildCorrSet hl{xpt::kLiquidH, 1, {}}, hv{xpt::kHeatVap, 1, {}}, hs{xpt::kSolidH, 1, {}};
  BuildCorrSet sl{xpt::kLiquidS, 1, {}}, rho{xpt::kLiqDens, 1, {}};
  for (INTEGER i = 1; i <= kNc; ++i) {
    rho.entries.push_back(poly(i, {16.0 - 2.0 * static_cast<REAL>(i), -0.005, 0.0}));
    hl.entries.push_back(poly(i, liquid_poly(static_cast<int>(i))));
    hv.entries.push_back(poly(i, latent_poly(static_cast<int>(i))));
    sl.entries.push_back(poly(i, {50.0 + 10.0 * static_cast<REAL>(i), 0.1, 0.0}));
  }
  hs.entries = {poly(3, solid_poly())};
  s.correlations = {cp, hl, hv, hs, sl, rho};

  const RVec none;
  s.streams = {
      {"VAP", "VAPOUR", 2, kSetPr, 450.0, 300.0, 100.0, kUndefReal, 1.0, 0.0, 0.0,
       {0.4, 0.3, 0.1, 0.2}, {0.4, 0.3, 0.1, 0.2}, none},
      {"TWO", "VAPOUR AND LIQUID", 2, kSetPr, 320.0, 800.0, 50.0, kUndefReal, 0.4, 0.5, 0.1,
       {0.3, 0.3, 0.3, 0.1}, {0.6, 0.3, 0.05, 0.05}, {0.1, 0.3, 0.6, 0.0}},
  };
  return s;
}

// The database, built and opened once per test program.
class PhaseCase : public BuiltDatabase<&spec> {
 protected:
  void SetUp() override { use(kSetPr); }
};

// Peng-Robinson pure fluid, independent of the library's solver: the
// roots of Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3) and
// ln phi = Z - 1 - ln(Z - B) - A/(2 sqrt2 B) ln((Z + (1 + sqrt2) B)/(Z + (1 - sqrt2) B)).
struct PrPure {
  REAL tc, pc, omega;
  void state(REAL t, REAL p, bool vapour, REAL& z, REAL& lnphi) const {
    const REAL s2 = std::sqrt(2.0);
    const REAL m = 0.37464 + 1.54226 * omega - 0.26992 * omega * omega;
    const REAL al = std::pow(1 + m * (1 - std::sqrt(t / tc)), 2);
    const REAL a = 0.457235528921 * kR * kR * tc * tc / pc * al, b = 0.0777960739039 * kR * tc / pc;
    const REAL aa = a * p / (kR * kR * t * t), bb = b * p / (kR * t);
    auto f = [&](REAL zz) {
      return ((zz - (1 - bb)) * zz + (aa - 3 * bb * bb - 2 * bb)) * zz - (aa * bb - bb * bb - bb * bb * bb);
    };
    auto df = [&](REAL zz) { return (3 * zz - 2 * (1 - bb)) * zz + (aa - 3 * bb * bb - 2 * bb); };
    z = vapour ? 1.0 : bb * 1.05;
    for (int k = 0; k < 200; ++k) {
      const REAL step = f(z) / df(z);
      z -= step;
      if (std::fabs(step) < 1e-15 * z) break;
    }
    lnphi = z - 1 - std::log(z - bb) -
            aa / (2 * s2 * bb) * std::log((z + (1 + s2) * bb) / (z + (1 - s2) * bb));
  }
  REAL psat(REAL t) const {
    REAL p = pc * std::exp(5.373 * (1 + omega) * (1 - tc / t));
    for (int k = 0; k < 2000; ++k) {
      REAL zv, zl, fv, fl;
      state(t, p, true, zv, fv);
      state(t, p, false, zl, fl);
      const REAL pn = p * std::exp(fl - fv);
      if (std::fabs(pn - p) < 1e-14 * p) return pn;
      p = pn;
    }
    return p;
  }
};

// Water-free composition of x and the pressure the route evaluates the
// phase at (the dry pressure for a vapour).
inline RVec dry_of(const RVec& x, bool vapour, REAL p, REAL& pd) {
  RVec xd = x;
  xd[kWater - 1] = 0.0;
  REAL s = 0;
  for (REAL v : xd) s += v;
  for (REAL& v : xd) v /= s;
  pd = vapour ? s * p : p;
  return xd;
}

// The kernels run directly on the data of sets 7 and 8: TLTBMX, then
// TLAEOS with the associating component (its entropy departure moved to
// 101.325 kPa) or TLCEOS.
inline eostest::Result kernel_state(bool association, REAL t, REAL p, const RVec& xd, int phase,
                                    int iopt) {
  const eostest::System sys = tb_system();
  if (!association) return sys.solve(t, p, xd, phase, iopt);
  eostest::Mixture m = sys.mix(t, xd, iopt);
  eostest::Result r = sys.solve_mix(m, t, p, phase, 1);
  TLAEOS(m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm, m.dbm,
         m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data(), phase, iopt, kNc, p, 101.325,
         sys.delta1(), sys.delta2(), t, r.z, r.dzdt, r.dzdp, r.phi.data(), r.dphit.data(),
         r.dphip.data(), r.dphin.data(), r.hdep, r.sdep, r.cpdep, r.cvdep, r.cpcv, r.dhn.data(),
         r.dzn.data(), 0, kHfComp, r.iroot, xd[kHfComp - 1], xd.data());
  r.sdep -= std::log(p / 101.325);
  return r;
}

// The non-cubic models run directly on the data of sets 9 to 12, with
// fresh work areas; entropy departures relative to 101.325 kPa.
struct ModelState {
  REAL z = 0, hdep = 0, sdep = 0, cpdep = 0;
};
inline ModelState model_state(INTEGER set, int phase, REAL t, REAL p, RVec y, int iopt) {
  const int n = kNc, nq = n * (n + 1) / 2;
  ModelState s;
  RVec phi(n), dphit(n), dphip(n), dphin(n * n);
  REAL cv = 0, cpcv = 0;
  if (set == kSetSaft || set == kSetPhsc) {
    const chaintest::Full f =
        chaintest::run_block(set == kSetSaft, chain_data(set == kSetSaft), n, t, p, y, phase, iopt);
    s.z = f.z;
    s.hdep = f.h;
    s.sdep = f.s;
    s.cpdep = f.cp;
    return s;
  }
  if (set == kSetHoc) {
    const RVec d = hoc_data();
    const REAL* mu = d.data() + nq;
    RVec tri(7 * nq + n), scr(hoc_scratch_length(n));
    int st = -1;
    REAL xiinv = 0, dzdt = 0, dzdp = 0;
    TLHOCV(mu, d.data(), iopt, 9, nq, n, p, mu + n, mu + 2 * n, t, mu + 3 * n, y.data(), st, xiinv,
           s.z, dzdt, dzdp, phi.data(), dphit.data(), dphip.data(), dphin.data(), s.hdep, s.sdep,
           s.cpdep, cv, cpcv, &tri[0], &tri[nq], &tri[2 * nq], &tri[3 * nq], &tri[4 * nq],
           &tri[5 * nq], &tri[6 * nq], &tri[7 * nq], scr.data(), static_cast<int>(scr.size()));
    EXPECT_EQ(st, 0);
  } else {
    const RVec d = dimer_data();
    std::vector<INTEGER> iw(2 * n);
    RVec rw(dimrex_real_work(n));
    DIMREX(t, p, 2, n, y.data(), iw.data(), 2 * n, rw.data(), static_cast<int>(rw.size()),
           phi.data(), dphit.data(), s.z, d.data(), d.data() + nq, s.hdep, s.cpdep, cv, cpcv,
           s.sdep, iopt);
  }
  s.sdep -= std::log(p / 101.325);
  return s;
}

// The fixture set whose method data serve a row's data family (for the
// Lee-Kesler rules, the code's own vectors); 0: none here (the row names
// the test that drives it, or it does not answer).
inline INTEGER set_of_data(int data, INTEGER code) {
  switch (data) {
    case mcode::kConstants: return kSetPr;
    case mcode::kCorrelations: return kSetLibrary;
    case mcode::kCubic: return kSetPr;
    case mcode::kCubicPairs: return kSetTb;
    case mcode::kAssociation: return kSetHf;
    case mcode::kNrtlRule: return kSetNrtl;
    case mcode::kUnifacRule: return kSetUnifac;
    case mcode::kLeeKesler: return kSetLk;
    case mcode::kLeeKeslerRules:
      return code == lkcode::kLeeKesler ? kSetLk203 : code == lkcode::kSbvLorentz ? kSetLk214 : kSetLk6;
    case mcode::kBwrs: return kSetBwrs;
    case mcode::kHaydenOConnell: return kSetHoc;
    case mcode::kDimerisation: return kSetDim;
    case mcode::kVirial: return kSetVirial;
    case mcode::kSaft: return kSetSaft;
    case mcode::kPhsc: return kSetPhsc;
    case mcode::kRackett: return kSetDens;
    case mcode::kCostald: return kSetCostald;
    case mcode::kJohnsonGrayson: return kSetJg;
    case mcode::kCorrespondingStates: return kSetCp;
    case mcode::kCorrespondingStatesJ: return kSetCp4;
    case mcode::kCompany: return kSetPr;
    default: return 0;
  }
}

// Relative closeness with an absolute floor.
inline ::testing::AssertionResult near_rel(REAL a, REAL b, REAL rel, REAL abs_floor = 0.0) {
  const REAL tol = rel * std::max(std::fabs(a), std::fabs(b)) + abs_floor;
  if (std::fabs(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b << " (diff " << a - b << ", tol " << tol
                                       << ")";
}

}  // namespace tvx::phtest
