// Shared fixture of the spec evaluator tests: the sample gas plant's
// components with hydrogen sulphide added (component 8), method sets
//   1 "PR"    the sample's set (free water decanted)
//   2 "SRK"   K-value code 101 with Soave-Redlich-Kwong data
//   3 "PR78"  K-value code 102 with Peng-Robinson data
//   4 "TAB"   K-value code 124 with marked words
//   5 "C108"  K-value code 108 (a cubic the thermo operand does not serve)
//   6 "SHIFT" code 102 with critical temperatures kShift times the
//             component data (so Tc and Pc of the set are kShift times theirs)
// (sets 2 and 3 hold the alpha slopes of the acentric factors kOmegas, their
// covolumes b = Omega_b R Tc / Pc), streams
//   1 "SPLIT"  vapour 0.5, hydrocarbon liquid 0.4, free water 0.1
//   2 "SOUR"   methane with 15.9 ppm hydrogen sulphide
//   3 "NORATE" conditions but no molar rate
//   4 "WATER"  pure water liquid
// and the builder's specs, CS items and one reaction set.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datamgr/gblock.hpp"
#include "eos/tlalfa.hpp"
#include "petro/spestr.hpp"
#include "petro/speval.hpp"
#include "runtime/irdiff.hpp"
#include "tests/thermo/builtdb.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::spectest {

using RVec = std::vector<REAL>;
inline constexpr int kNc = 8;
inline constexpr int kWater = 7, kH2s = 8;
inline constexpr INTEGER kSetPr = 1, kSetSrk = 2, kSetPr78 = 3, kSetTab = 4, kSetOther = 5, kSetShift = 6;
inline constexpr REAL kShift = 1.2;  // critical temperatures of set 6 over the component data
inline constexpr INTEGER kSplit = 1, kSour = 2, kNoRate = 3, kPureWater = 4;
inline constexpr REAL kRate = 100.0, kFv = 0.5, kFl = 0.4, kFw = 0.1, kTemp = 300.0, kPres = 1500.0;
inline constexpr REAL kH2sPpm = 15.9e-6;
// Unit 1 "SPECS" (the only unit): word 2 of its system sector 15 names
// spec 3, word 1 holds 1500 (no spec).
inline constexpr INTEGER kSpecUnit = 1;

inline const RVec kZ = {0.30, 0.10, 0.15, 0.20, 0.05, 0.05, 0.13, 0.02};
inline const RVec kY = {0.55, 0.15, 0.10, 0.05, 0.08, 0.05, 0.01, 0.01};
inline const RVec kX = {0.04, 0.06, 0.25, 0.58, 0.01, 0.03, 0.01, 0.02};
// Acentric factors of the alpha slopes of sets 2 and 3: both sides of the
// Peng-Robinson cubic branch (omega > 0.39849).
inline const RVec kOmegas = {-0.1, 0.0, 0.2, 0.39, 0.45, 0.7, 1.0, 1.2};

// Hydrogen sulphide: molar mass, critical constants and acentric factor from
// Poling, Prausnitz and O'Connell, The Properties of Gases and Liquids, 5th
// ed., Appendix A; gross heat of combustion 562.0 MJ/kmol (to SO2 and liquid
// water), GPSA Engineering Data Book, Fig. 23-2.
inline BuildComponent h2s() {
  return {"HYDROGEN SULFIDE", 50, 34.082, 0.80142, 212.8, 373.4, 8963.0, 0.0985, 0.284, 0.090, -20630.0,
          -33560.0, 562000.0, 562000.0 - 44000.0};
}

// Slope polynomials: Soave (1972), Peng and Robinson (1976) and the heavy
// component form of Robinson and Peng (1978).
inline REAL srk_m(REAL w) { return 0.48 + 1.574 * w - 0.176 * w * w; }
inline REAL pr_m(REAL w) {
  return w > 0.39849 ? 0.379642 + 1.48503 * w - 0.164423 * w * w + 0.016666 * w * w * w
                     : 0.37464 + 1.54226 * w - 0.26992 * w * w;
}

// The sample's cubic data block with the covolumes of code's Omega_b and
// the slopes m(omega_i).
inline BuildMethodData cubic_data(const std::vector<BuildComponent>& comps, INTEGER set, REAL omega_b,
                                  REAL (*m)(REAL)) {
  BuildMethodData d = peng_robinson_data(comps, set);
  CubicBlock v;
  v.nc = static_cast<int>(comps.size());
  v.q = 3;
  for (int i = 0; i < v.nc; ++i) {
    const BuildComponent& c = comps[static_cast<std::size_t>(i)];
    d.reals[static_cast<std::size_t>(v.w_b() + i - 1)] = omega_b * kGasConstant * c.tc / c.pc;
    d.reals[static_cast<std::size_t>(v.w_par() + 3 * i - 1)] = m(kOmegas[static_cast<std::size_t>(i)]);
  }
  return d;
}

// Code-124 block: word w holds 1000 + w.
inline BuildMethodData marked_data(INTEGER set, int words) {
  std::vector<REAL> r(static_cast<std::size_t>(words));
  for (int w = 1; w <= words; ++w) r[static_cast<std::size_t>(w - 1)] = 1000.0 + w;
  std::vector<INTEGER> ints(kNc, alform::kSoave);
  ints.insert(ints.end(), {2, 0, 0});
  return {set, 1, ints, r};
}

// Spec numbers of the builder's list (spec_list order).
struct SpecIds {
  static constexpr INTEGER kTable = 1;  // 30 specs: operator 0..4 x tolerance kind 0..5
  static constexpr INTEGER kAbs = 31;       // absolute flag, dimensioned operand (deg C)
  static constexpr INTEGER kAbsBare = 32;   // absolute flag, operand without dimension
  static constexpr INTEGER kUndefOp = 33;   // operand 2 a curve code without a value
  static constexpr INTEGER kMode2 = 34;     // value only, operand in deg C, result in deg F
  static constexpr INTEGER kOther = 35;     // the target of spec 3 through unit "SPECS"
  static constexpr INTEGER kOtherBad = 36;  // a unit word that names no spec
  static constexpr INTEGER kReaction = 37;  // reaction operands
  static constexpr INTEGER kUnknownRx = 38;
  static constexpr INTEGER kThermo = 39;    // Pc of component 3 in set PR78, absolute
  static constexpr INTEGER kFlashSpec = 40; // propane mole fraction in the vapour of SPLIT
};

inline constexpr REAL kOwnTol = 0.002;
inline constexpr REAL kTolKinds[4] = {0.01, -0.5, 0.001, -2.0};  // GTO words 15-18
inline constexpr REAL kConst2 = 2.0;
// Dimension words: class 1 (temperature) with the fixed unit codes of the
// installed unit table (11 Celsius, 13 Fahrenheit).
inline constexpr INTEGER kDimTempC = 1011, kDimTempF = 1013;

// Target of table spec k (operator, tolerance kind): the combined value
// moved by a small offset so that some specs are met and others not.
inline REAL table_target(INTEGER op, INTEGER kind) {
  const REAL a = kTemp, b = kConst2;
  REAL v = a;
  switch (op) {
    case 1: v = a + b; break;
    case 2: v = a - b; break;
    case 3: v = a / b; break;
    case 4: v = a * b; break;
    default: break;
  }
  return v * (1.0 + 0.001 * static_cast<REAL>(kind));
}

inline std::vector<BuildSpecRec> spec_list() {
  std::vector<BuildSpecRec> l;
  for (INTEGER op = 0; op <= 4; ++op) {
    for (INTEGER kind = 0; kind <= 5; ++kind) {
      BuildSpecRec s;
      s.id = {'T', static_cast<char>('0' + op), static_cast<char>('0' + kind)};
      s.op = op;
      s.tol_kind = kind;
      s.a = stream_operand(kSplit, 201);
      s.b.kind = opk::kConst;
      s.const2 = kConst2;
      s.target = table_target(op, kind);
      s.tol = kOwnTol;
      l.push_back(s);
    }
  }
  auto abs_spec = [](const char* id, INTEGER dim) {
    BuildSpecRec s;
    s.id = id;
    s.flags = 100;
    s.a = stream_operand(kSplit, 201, 0, 0, 0, dim);
    s.target = 26.9;
    s.tol = 0.5;
    return s;
  };
  l.push_back(abs_spec("ABS", kDimTempC));
  l.push_back(abs_spec("ABSBARE", 0));
  BuildSpecRec u;
  u.id = "UNDEF";
  u.op = 1;
  u.a = stream_operand(kSplit, 201);
  u.b = stream_operand(kSplit, 407);  // a curve code without a value
  u.target = 300.0;
  u.tol = 0.01;
  l.push_back(u);
  BuildSpecRec m2;
  m2.id = "MODE2";
  m2.mode = spw::kModeValue;
  m2.a = stream_operand(kSplit, 201, 0, 0, 0, kDimTempC);
  m2.result_dim = kDimTempF;
  l.push_back(m2);
  BuildSpecRec other;
  other.id = "OTHER";
  other.a.kind = opk::kOtherSpec;
  other.a.words = {{spw::kUnit, kSpecUnit}, {spw::kSysWord, 2}};
  other.tol = 0.01;
  l.push_back(other);
  BuildSpecRec bad = other;
  bad.id = "OTHERBAD";
  bad.a.words = {{spw::kUnit, kSpecUnit}, {spw::kSysWord, 1}};
  l.push_back(bad);
  BuildSpecRec rx;
  rx.id = "RXN";
  rx.a.kind = opk::kReaction;
  rx.a.rx_id = "R1";
  rx.a.rx_set_id = "SET1";
  rx.a.words = {{spw::kRxItem, 1}};
  rx.target = 0.5;
  rx.tol = 0.01;
  l.push_back(rx);
  BuildSpecRec unk = rx;
  unk.id = "RXUNK";
  unk.a.rx_id = "NOSUCH";
  l.push_back(unk);
  BuildSpecRec th;
  th.id = "THERMO";
  th.a.kind = opk::kThermo;
  th.a.words = {{spw::kThSet, kSetPr78}, {spw::kComp, 30000}, {spw::kThItem, 2}};
  th.target = 4248.0;
  th.tol = -1.0;
  l.push_back(th);
  BuildSpecRec fl;
  fl.id = "C3VAP";
  fl.a = stream_operand(kSplit, 211, 1, 10200, 30003);
  fl.target = 0.10;
  fl.tol = 1e-4;
  l.push_back(fl);
  return l;
}

// Reaction items of R1 in SET1: item k (1-19) holds 10 k (+ position for
// the per-component items).
inline BuildReactionSet reaction_set() {
  BuildReactionSet s;
  s.id = "SET1";
  BuildReaction r;
  r.id = "R1";
  const std::pair<int, int> words[] = {{1, 29}, {1, 8}, {0, 13}, {0, 3}, {1, 3}, {1, 12}, {4, 1},
                                       {4, 2},  {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8},
                                       {1, 37}, {1, 38}, {1, 39}, {0, 10}, {0, 12}};
  for (int k = 1; k <= 19; ++k) {
    const auto [part, word] = words[k - 1];
    if (part == 0) {
      for (int c = 1; c <= kNc; ++c) r.reals[{word, c}] = 10.0 * k + c;
    } else {
      r.reals[{part, word}] = 10.0 * k;
    }
  }
  s.reactions.push_back(r);
  return s;
}

inline DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.components.push_back(h2s());
  s.method_sets[0].option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;
  s.method_data = {peng_robinson_data(s.components, kSetPr)};
  for (int slot : {th::kSlotVisL, th::kSlotVisV, th::kSlotCondL, th::kSlotCondV, th::kSlotSurf})
    s.method_sets[0].code[slot] = 1;
  auto cubic_set = [&](const char* name, INTEGER code) {
    ThSetSpec t = s.method_sets[0];
    t.name = name;
    for (auto& [slot, c] : t.code) c = code;
    return t;
  };
  s.method_sets.push_back(cubic_set("SRK", 101));
  s.method_data.push_back(cubic_data(s.components, kSetSrk, 0.086640349965, srk_m));
  s.method_sets.push_back(cubic_set("PR78", 102));
  s.method_data.push_back(cubic_data(s.components, kSetPr78, 0.0777960739039, pr_m));
  s.method_sets.push_back(cubic_set("TAB", 124));
  s.method_data.push_back(marked_data(kSetTab, 600));
  s.method_sets.push_back(cubic_set("C108", 108));
  s.method_data.push_back(cubic_data(s.components, kSetOther, 0.0777960739039, pr_m));
  s.method_sets.push_back(cubic_set("SHIFT", 102));
  BuildMethodData shift = cubic_data(s.components, kSetShift, 0.0777960739039, pr_m);
  CubicBlock v;
  v.nc = kNc;
  v.q = 3;
  for (int i = 0; i < kNc; ++i) shift.reals[static_cast<std::size_t>(v.w_tc() + i - 1)] *= kShift;
  s.method_data.push_back(shift);
  auto stream = [](const char* id, REAL fv, REAL fl, REAL fw, const RVec& z, const RVec& y, const RVec& x) {
    BuildStream b;
    b.id = id;
    b.desc = id;
    b.thermo = kSetPr;
    b.temp = kTemp;
    b.pres = kPres;
    b.enthalpy = -2000.0;
    b.rate = kRate;
    b.vapour = fv;
    b.liquid = fl;
    b.water = fw;
    b.z = z;
    b.y = y;
    b.x = x;
    b.words = {{20, -1000.0}, {26, -6000.0}, {29, 29.5}, {64, 64.5}, {65, 65.5}, {68, 68.5},
               {75, 75.5}, {89, 89.5}, {90, 90.5}};
    return b;
  };
  s.streams = {stream("SPLIT", kFv, kFl, kFw, kZ, kY, kX)};
  RVec sour(kNc, 0.0);
  sour[0] = 1.0 - kH2sPpm;
  sour[kH2s - 1] = kH2sPpm;
  s.streams.push_back(stream("SOUR", 1.0, 0.0, 0.0, sour, sour, RVec(kNc, 0.0)));
  BuildStream norate = stream("NORATE", kFv, kFl, kFw, kZ, kY, kX);
  norate.rate = kUndefReal;
  s.streams.push_back(norate);
  RVec water(kNc, 0.0);
  water[kWater - 1] = 1.0;
  s.streams.push_back(stream("WATER", 0.0, 1.0, 0.0, water, RVec(kNc, 0.0), water));
  UnitDef u = simple_unit("SPECS", "SPEC HOLDER", 10001);
  u.has_data = true;
  u.data = unit_data_record({});
  u.data.sys_word(15, 2) = 3;
  s.units = {u};
  s.columns.clear();
  s.specs = spec_list();
  s.cs_items = {spec_list()[0]};
  s.cs_items[0].id = "CS1";
  s.cs_items[0].target = 123.0;
  BuildSpecRec csrx = spec_list()[static_cast<std::size_t>(SpecIds::kReaction - 1)];
  csrx.id = "CSRX";
  csrx.target = 0.75;
  s.cs_items.push_back(csrx);
  s.reaction_sets = {reaction_set()};
  BuildReactionSet empty;
  empty.id = "EMPTY";
  empty.held = 0;
  BuildReaction e;
  e.id = "R2";
  empty.reactions.push_back(e);
  s.reaction_sets.push_back(empty);
  return s;
}

class SpecDb : public BuiltDatabase<&spec> {
 protected:
  void SetUp() override {
    use(kSetPr);
    g_gto.r(15) = kTolKinds[0];
    g_gto.r(16) = kTolKinds[1];
    g_gto.r(17) = kTolKinds[2];
    g_gto.r(18) = kTolKinds[3];
  }
};

// Relative closeness with an absolute floor.
inline ::testing::AssertionResult near_rel(REAL a, REAL b, REAL rel, REAL abs_floor = 1e-300) {
  const REAL tol = rel * std::max(std::fabs(a), std::fabs(b)) + abs_floor;
  if (std::fabs(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b << " (diff " << a - b << ")";
}

}  // namespace tvx::spectest
