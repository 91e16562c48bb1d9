// The spec evaluator: operators and their inverse, the evaluation modes
// and tolerance kinds over the builder's specs, the thermo operand on
// cubic data built from published constants, the reaction operand and the
// other-spec operand.
#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/vsset.hpp"
#include "flash/flsngl.hpp"
#include "flash/flsnpc.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/chstor.hpp"
#include "runtime/errreg.hpp"
#include "tests/petro/evaltest.hpp"
#include "thermo/copnum.hpp"

namespace tvx::spectest {
namespace {

TEST(Vopevl, OperatorsAndTheirGuards) {
  struct Case {
    INTEGER op;
    REAL a, b, combined, inverse;
  };
  const Case cases[] = {
      {1, 5.0, 2.0, 7.0, 3.0},    {2, 5.0, 2.0, 3.0, 7.0},     {3, 6.0, 2.0, 3.0, 12.0},
      {4, 6.0, 2.0, 12.0, 3.0},   {0, 6.0, 2.0, 6.0, 6.0},     {9, 6.0, 2.0, 6.0, 6.0},
      {1, 6.0, 0.0, 6.0, 6.0},    {2, 6.0, 0.0, 6.0, 6.0},     {3, 6.0, 0.0, 6.0, 0.0},
      {4, 6.0, 0.0, 0.0, 1e30},   {4, -6.0, 0.0, -0.0, -1e30}, {4, 0.0, 0.0, 0.0, 1e30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " a " << c.a << " b " << c.b);
    EXPECT_EQ(VOPEVL(c.op, c.a, c.b), c.combined);
    EXPECT_EQ(VOPINV(c.op, c.a, c.b), c.inverse);
  }
  // An undefined second operand leaves the first one, whatever the operator.
  for (INTEGER op = 0; op <= 5; ++op) EXPECT_EQ(VOPEVL(op, 4.5, kUndefReal), 4.5);
  // The inverse reproduces the target through the operator.
  for (INTEGER op = 1; op <= 4; ++op)
    for (REAL b : {2.5, -0.4, 1e-3})
      for (REAL t : {300.0, -7.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << "op " << op << " b " << b << " t " << t);
        EXPECT_TRUE(near_rel(VOPEVL(op, VOPINV(op, t, b), b), t, 1e-12, 1e-12));
      }
}

class Speval : public SpecDb {};

TEST_F(Speval, DirectModeOverOperatorsAndToleranceKinds) {
  const REAL kind2 = DMCONV(kTolKinds[1], 2, 1, 5);
  for (INTEGER op = 0; op <= 4; ++op) {
    for (INTEGER kind = 0; kind <= 5; ++kind) {
      const INTEGER n = SpecIds::kTable + op * 6 + kind;
      SCOPED_TRACE(testing::Message() << "op " << op << " kind " << kind);
      REAL target = 0, value = 0, res = 0, tol = 0;
      INTEGER flag = 9;
      SPEVAL(n, 0, target, value, res, tol, flag);
      EXPECT_EQ(target, table_target(op, kind));
      const REAL want_tol = kind == 2 ? kind2 : (kind >= 1 && kind <= 4 ? kTolKinds[kind - 1] : kOwnTol);
      EXPECT_EQ(tol, want_tol);
      EXPECT_EQ(value, VOPEVL(op, kTemp, op >= 1 ? kConst2 : 0.0));
      // Relative only with a positive tolerance and a non-zero target.
      if (tol > 0) EXPECT_TRUE(near_rel(res * target, value - target, 1e-12));
      else EXPECT_TRUE(near_rel(res, value - target, 1e-12));
      EXPECT_EQ(flag, std::fabs(res) <= std::fabs(tol) ? kSpecWithin : kSpecOutside);
    }
  }
}

TEST_F(Speval, InverseThenDirectAtTheInvertedTargetMeetsTheSpec) {
  for (INTEGER op = 0; op <= 4; ++op) {
    const INTEGER n = SpecIds::kTable + op * 6;
    SCOPED_TRACE(testing::Message() << "op " << op);
    REAL target = 0, value = 0, res = 0, tol = 0;
    INTEGER flag = 9;
    SPEVAL(n, 10, target, value, res, tol, flag);
    EXPECT_EQ(value, kTemp);  // operand 1 as delivered
    EXPECT_EQ(target, VOPINV(op, table_target(op, 0), op >= 1 ? kConst2 : 1.0));
    // Operand 1 (the stream temperature) set to the inverted target.
    SRSET(kSplit, 1);
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), target);
    REAL t2 = 0, v2 = 0, r2 = 1, tol2 = 0;
    SPEVAL(n, 0, t2, v2, r2, tol2, flag);
    SRSET(kSplit, 1);
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), kTemp);
    EXPECT_NEAR(r2, 0.0, 1e-12);
    EXPECT_EQ(flag, kSpecWithin);
  }
}

TEST_F(Speval, CelsiusOperandAndTheAbsoluteSwitch) {
  REAL target = 0, value = 0, res = 0, tol = 0;
  INTEGER flag = 9;
  // 300 K is 26.85 deg C (T/K - 273.15); the absolute tolerance 0.5 covers 26.9.
  SPEVAL(SpecIds::kAbs, 0, target, value, res, tol, flag);
  // The unit table holds its offsets in single precision.
  EXPECT_NEAR(value, 300.0 - 273.15, 1e-4);
  EXPECT_EQ(value, DMCONV(kTemp, 1, 1, 11));
  EXPECT_EQ(tol, -0.5);
  EXPECT_NEAR(res, value - 26.9, 1e-12);
  EXPECT_EQ(flag, kSpecWithin);
  // Without a dimensioned operand 1 the flag does not make it absolute.
  SPEVAL(SpecIds::kAbsBare, 0, target, value, res, tol, flag);
  EXPECT_EQ(value, kTemp);
  EXPECT_EQ(tol, 0.5);
  EXPECT_NEAR(res, (kTemp - 26.9) / 26.9, 1e-12);
  EXPECT_EQ(flag, kSpecOutside);
  // Inverse mode: the target goes back to kelvin and the absolute 0.5 K
  // becomes relative to it.
  SPEVAL(SpecIds::kAbs, 10, target, value, res, tol, flag);
  EXPECT_NEAR(target, 26.9 + 273.15, 1e-4);
  EXPECT_EQ(target, DMCONV(26.9, 1, 11, 1));
  EXPECT_NEAR(tol, 0.5 / target, 1e-15);
  EXPECT_NEAR(res, (kTemp - target) / target, 1e-12);
  EXPECT_EQ(flag, kSpecWithin);
}

TEST_F(Speval, ValueModeTargetOnlyAndCsItems) {
  REAL target = 0, value = 0, res = 7, tol = 0;
  INTEGER flag = 9;
  // Mode 2: 300 K in deg C, read as deg F and returned in kelvin.
  SPEVAL(SpecIds::kMode2, 0, target, value, res, tol, flag);
  EXPECT_NEAR(value, (kTemp - 273.15 + 459.67) / 1.8, 1e-4);
  EXPECT_EQ(value, DMCONV(DMCONV(kTemp, 1, 1, 11), 1, 13, 1));
  EXPECT_EQ(res, 0.0);
  EXPECT_EQ(flag, kSpecOutside);
  // Target only.
  res = value = 7;
  SPEVAL(SpecIds::kTable + 7, 100, target, value, res, tol, flag);
  EXPECT_EQ(target, table_target(1, 1));
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(res, 0.0);
  EXPECT_EQ(flag, kSpecOutside);
  // CS item 1.
  SPEVAL(1, 10100, target, value, res, tol, flag);
  EXPECT_EQ(target, 123.0);
  SPEVAL(1, 10000, target, value, res, tol, flag);
  EXPECT_EQ(value, kTemp);
}

TEST_F(Speval, UndefinedOperandGivesNoResidual) {
  for (INTEGER code : {0, 10}) {
    REAL target = 0, value = 0, res = 5, tol = 0;
    INTEGER flag = 9;
    SPEVAL(SpecIds::kUndefOp, code, target, value, res, tol, flag);
    EXPECT_TRUE(is_undef(value));
    EXPECT_EQ(res, 0.0);
    EXPECT_EQ(flag, kSpecUndefined);
  }
  // A unit word that names no spec: undefined too, the item current again.
  REAL target = 0, value = 0, res = 0, tol = 0;
  INTEGER flag = 9;
  SPEVAL(SpecIds::kOtherBad, 0, target, value, res, tol, flag);
  EXPECT_EQ(flag, kSpecUndefined);
  EXPECT_EQ(g_curspec.entity, SpecIds::kOtherBad);
}

TEST_F(Speval, OtherSpecTargetThroughAUnit) {
  REAL target = 0, value = 0, res = 0, tol = 0;
  INTEGER flag = 9;
  SPEVAL(SpecIds::kOther, 0, target, value, res, tol, flag);
  EXPECT_EQ(value, table_target(0, 2));  // spec 3: operator 0, tolerance kind 2
  EXPECT_EQ(g_curspec.entity, SpecIds::kOther);
  // A CS item names itself again after the other spec.
  INTEGER rec[spw::kOperandLen] = {};
  rec[spw::kUnit - 1] = kSpecUnit;
  rec[spw::kSysWord - 1] = 2;
  NCSET(1, 0);
  SPESPE(10001, rec, spw::kOperandLen, value);
  EXPECT_EQ(value, table_target(0, 2));
  EXPECT_EQ(cm_getr(g_curspec.sreal + spw::kTarget), 123.0);
}

// Critical pressure through the covolume: b = Omega_b R Tc / Pc (Soave,
// Chem. Eng. Sci. 27 (1972) 1197; Peng and Robinson, Ind. Eng. Chem.
// Fundam. 15 (1976) 59); acentric factor through the stored alpha slope.
TEST_F(Speval, ThermoOperandOnCubicData) {
  const auto& comps = sample_components();
  for (INTEGER set : {kSetSrk, kSetPr78}) {
    for (INTEGER i = 1; i <= kNc; ++i) {
      SCOPED_TRACE(testing::Message() << "set " << set << " component " << i);
      const BuildComponent c = i <= 7 ? comps[static_cast<std::size_t>(i - 1)] : h2s();
      use(kSetPr);
      EXPECT_EQ(spethr_item(set, i, 1), c.tc);
      EXPECT_TRUE(near_rel(spethr_item(set, i, 2), c.pc, 1e-12));
      EXPECT_NEAR(spethr_item(set, i, 3), kOmegas[static_cast<std::size_t>(i - 1)], 1e-9);
      EXPECT_EQ(g_ths.current_set, kSetPr);
      for (INTEGER item : {6, 7, 8, 9, 12, 13}) EXPECT_TRUE(is_undef(spethr_item(set, i, item)));
    }
  }
  // Other method codes hold no datum for the operand.
  for (INTEGER item = 1; item <= 12; ++item) EXPECT_TRUE(is_undef(spethr_item(kSetOther, 3, item)));
  EXPECT_EQ(g_ths.current_set, kSetPr);
  EXPECT_TRUE(is_undef(spethr_item(kSetShift + 1, 1, 1)));
  EXPECT_EQ(g_ths.current_set, kSetPr);
  EXPECT_TRUE(is_undef(spethr_item(kSetPr78, kNc + 1, 1)));
  EXPECT_TRUE(is_undef(spethr_item(kSetPr78, 0, 1)));
}

TEST_F(Speval, ThermoOperandPositionsOfCode124) {
  const INTEGER n = kNc, t = 3 * n * (n - 1) / 2, q = n * (n - 1) / 2;
  auto at = [&](INTEGER item, INTEGER i, INTEGER j = 0) {
    INTEGER rec[spw::kOperandLen] = {};
    rec[spw::kThSet - 1] = kSetTab;
    rec[spw::kComp - 1] = i * 10000 + j;
    rec[spw::kThItem - 1] = item;
    REAL v = 0;
    SPETHR(rec, spw::kOperandLen, v);
    return v - 1000.0;  // word w holds 1000 + w
  };
  for (INTEGER i : {1, 4, 8}) {
    EXPECT_EQ(at(1, i), 5 * n + i + 2);
    EXPECT_EQ(at(2, i), 7 * n + t + i + 2);
    EXPECT_EQ(at(3, i), 8 * n + t + i + 2);
    EXPECT_EQ(at(9, i), 9 * n + t + i + 2);
    EXPECT_EQ(at(10, i), 10 * n + t + i + 2);
    EXPECT_EQ(at(11, i), 11 * n + t + i + 2);
  }
  EXPECT_EQ(at(12, 2), 12 * n + t + 3);
  const INTEGER i = 5, j = 3, p = (i - 1) * (i - 2) / 2 + j;
  EXPECT_EQ(at(4, i, j), 6 * n + p + 2);
  EXPECT_EQ(at(5, i, j), 6 * n + q + p + 2);
}

TEST_F(Speval, ThermoSpecAndOtherMethodCodes) {
  REAL target = 0, value = 0, res = 0, tol = 0;
  INTEGER flag = 9;
  use(kSetPr);
  SPEVAL(SpecIds::kThermo, 0, target, value, res, tol, flag);
  EXPECT_TRUE(near_rel(value, 4248.0, 1e-12));
  EXPECT_EQ(flag, kSpecWithin);
  EXPECT_EQ(g_ths.current_set, kSetPr);
  // The sample's set holds K-value code 101 data; a set of another code has
  // no datum.
  INTEGER rec[spw::kOperandLen] = {};
  rec[spw::kThSet - 1] = kSetTab;
  rec[spw::kComp - 1] = 10000;
  rec[spw::kThItem - 1] = 6;
  SPETHR(rec, spw::kOperandLen, value);
  EXPECT_TRUE(is_undef(value));
}

// The near-pure phase decision takes the method set's critical constants:
// propane at 400 K and 4500 kPa lies above the component data's Tc and Pc
// (369.83 K, 4248 kPa) but below those of set SHIFT (1.2 times), so the
// dew-pressure search decides (the estimate, here liquid) instead of "all
// vapour above Tc".
int g_searches = 0;
void search_stub(INTEGER, INTEGER, INTEGER, INTEGER, INTEGER, INTEGER& iffail, INTEGER, const REAL*, REAL*,
                 REAL*, REAL*, REAL&, REAL&, REAL&, REAL&, REAL&, REAL&, REAL&, REAL&, REAL&, REAL*, REAL*) {
  ++g_searches;
  iffail = 0;
}
void kvalues_stub(INTEGER, INTEGER, const REAL*, const REAL*, REAL*, REAL, REAL, REAL&, REAL&, INTEGER,
                  INTEGER, INTEGER, INTEGER&, REAL&, INTEGER& ier) {
  ier = 0;
}

TEST_F(Speval, NearPureDecisionUsesTheMethodSetsCriticalConstants) {
  const FlashFractionSearchFn search = g_flsnpc_search;
  const FlashKvalueFn kv = g_flash_kvalues;
  g_flsnpc_search = &search_stub;
  g_flash_kvalues = &kvalues_stub;
  RVec z(kNc, 0.0), x(kNc, 0.0), y(kNc, 0.0), k(kNc, 0.0);
  z[2] = 1.0;
  for (INTEGER set : {kSetShift, kSetPr78}) {
    use(set);
    g_searches = 0;
    INTEGER iffail = -1;
    REAL ftotlq = 0, fl = 0, fw = 0, fv = -1, zv = 1, zl = 0, arg = 0;
    FLSNPC(3, 0, kNc, kNc, 0, iffail, 0, z.data(), x.data(), y.data(), k.data(), 400.0, 4500.0, ftotlq, fl, fw,
           fv, zv, zl, arg);
    EXPECT_EQ(iffail, 0);
    if (set == kSetShift) {
      EXPECT_EQ(g_searches, 1);
      EXPECT_EQ(fv, 0.0);
    } else {
      EXPECT_EQ(g_searches, 0);  // above the set's Tc: all vapour
      EXPECT_EQ(fv, 1.0);
    }
  }
  g_flsnpc_search = search;
  g_flash_kvalues = kv;
}

// Robinson and Peng, GPA Research Report RR-28 (1978): m(0.5) = 1.08313.
TEST(Speacn, SlopeOfOmegaAndItsInverse) {
  REAL m = 0, w = 0.5;
  SPEACN(2, m, w);
  EXPECT_NEAR(m, 1.08313, 5e-6);
  for (REAL omega = -0.1; omega <= 1.2001; omega += 0.05) {
    SCOPED_TRACE(omega);
    REAL slope = 0, back = 0, o = omega;
    SPEACN(2, slope, o);
    EXPECT_NEAR(slope, pr_m(omega), 1e-15);
    SPEACN(1, slope, back);
    EXPECT_NEAR(back, omega, 1e-9);
  }
}

TEST_F(Speval, ReactionOperand) {
  // Unknown identifiers: one warning per evaluation, no value; the look-up
  // is repeated next time.
  const INTEGER warned = g_msgbuf.count[kSevWarning - 1];
  REAL target = 0, value = 0, res = 0, tol = 0;
  INTEGER flag = 9;
  SPEVAL(SpecIds::kUnknownRx, 0, target, value, res, tol, flag);
  EXPECT_EQ(g_msgbuf.count[kSevWarning - 1], warned + 1);
  EXPECT_EQ(flag, kSpecUndefined);
  SPEVAL(SpecIds::kUnknownRx, 0, target, value, res, tol, flag);
  EXPECT_EQ(g_msgbuf.count[kSevWarning - 1], warned + 2);
  // Resolved: item 1 (real part 1 word 29), the number kept in word 7.
  SPEVAL(SpecIds::kReaction, 0, target, value, res, tol, flag);
  EXPECT_EQ(value, 10.0);
  VSSET(SpecIds::kReaction, 0);
  const INTEGER rx = cm_geti(g_curspec.intsec(spw::kPartOperand1) + spw::kRxNo);
  EXPECT_GE(rx, 1);
  // Every item reads its word, per-component items at component 3.
  INTEGER code3 = 0;
  COPNUM(3, 1, code3);
  for (INTEGER item = 1; item <= 20; ++item) {
    INTEGER rec[spw::kOperandLen] = {};
    rec[spw::kRxNo - 1] = rx;
    rec[spw::kComp - 1] = code3;
    rec[spw::kRxItem - 1] = item;
    SPERXN(SpecIds::kReaction, rec, spw::kOperandLen, value);
    SCOPED_TRACE(item);
    const bool per_comp = item == 3 || item == 4 || item == 18 || item == 19;
    if (item == 20) EXPECT_TRUE(is_undef(value));
    else EXPECT_EQ(value, 10.0 * item + (per_comp ? 3.0 : 0.0));
  }
  EXPECT_EQ(g_curspec.entity, SpecIds::kReaction);
  // A CS item with a reaction operand is current again afterwards.
  SPEVAL(2, 10000, target, value, res, tol, flag);
  EXPECT_EQ(value, 10.0);
  EXPECT_EQ(target, 0.75);
  EXPECT_EQ(cm_getr(g_curspec.sreal + spw::kTarget), 0.75);
  // A set that holds no reactions.
  INTEGER rec[spw::kOperandLen] = {};
  INTEGER ierr = 0;
  CHSTOR("R2          ", rec + spw::kRxId - 1, 3, ierr);
  CHSTOR("EMPTY       ", rec + spw::kRxSetId - 1, 3, ierr);
  rec[spw::kRxItem - 1] = 1;
  SPERXN(SpecIds::kReaction, rec, spw::kOperandLen, value);
  EXPECT_TRUE(is_undef(value));
  EXPECT_EQ(g_msgbuf.count[kSevWarning - 1], warned + 3);
}

}  // namespace
}  // namespace tvx::spectest
