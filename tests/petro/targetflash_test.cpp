// A flash on a stream spec: the flash driver solves for the temperature at
// which the spec evaluator finds the propane mole fraction of the vapour of
// the equimolar C1..C10 stream at its target; an isothermal flash at that
// temperature meets the spec.
#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "petro/speval.hpp"
#include "runtime/errreg.hpp"
#include "tests/thermo/builtdb.hpp"
#include "tools/lib/tvxsample.hpp"
#include "tools/lib/tvxtarget.hpp"

namespace tvx {
namespace {

constexpr INTEGER kFeed = 1;
constexpr INTEGER kPropane = 3;
constexpr REAL kTargets[] = {0.05, 0.12};
constexpr REAL kTol = 1e-4;  // relative

DatabaseSpec alkanes_with_specs(const std::string& support) {
  DatabaseSpec s = alkane_sample(support);
  // Enthalpies of the equation of state on ideal-gas enthalpies, every
  // component with methane's Aly-Lee heat capacity (DIPPR 801, Perry's 8th
  // ed., Table 2-156), so that the flash can evaluate the stream's enthalpy.
  s.correlations = {methane_heat_capacities(static_cast<int>(s.components.size()))};
  for (int slot : {th::kSlotHL, th::kSlotHV}) {
    s.method_sets[0].code[slot] = 101;
    s.method_sets[0].dir[slot] = 1;
  }
  for (REAL y : kTargets) {
    BuildSpecRec c3;
    c3.id = "C3VAP" + std::to_string(s.specs.size() + 1);
    // Mole fraction (basis 10200) of propane alone in the vapour (phase 1).
    c3.a = stream_operand(kFeed, 211, 1, 10200, kPropane * 10000 + kPropane);
    c3.target = y;
    c3.tol = kTol;
    s.specs.push_back(c3);
  }
  // A spec on a curve code that has no value.
  BuildSpecRec d86;
  d86.id = "C407";
  d86.a = stream_operand(kFeed, 407);
  d86.target = 400.0;
  d86.tol = 1e-4;
  s.specs.push_back(d86);
  return s;
}

class SpecFlash : public BuiltDatabase<&alkanes_with_specs> {};

TEST_F(SpecFlash, TemperatureThatMeetsAVapourCompositionSpec) {
  for (INTEGER n = 1; n <= 2; ++n) {
    const REAL target = kTargets[n - 1];
    SCOPED_TRACE(target);
    INTEGER iffail = -1;
    FLASH(kFeed, 1, fspec::kSpec, n, 0.0, 0, 0, -1.0, -1.0, iffail);
    ASSERT_EQ(iffail, fres::kDone);
    SRSETT(kFeed);
    const CurStream& s = g_head.cur(sr::kView);
    const REAL t = cm_getr(s.rh(sr::kRhTemp)), p = cm_getr(s.rh(sr::kRhPres));
    EXPECT_NEAR(std::fabs(cm_getr(s.vec(2, kPropane)) - target) / target, 0.0, kTol);
    // Two phases at the temperature found.
    const REAL fv = cm_getr(s.rh(sr::kRhVapour));
    EXPECT_GT(fv, 0.0);
    EXPECT_LT(fv, 1.0);
    // An isothermal flash at the temperature found.
    FLASH(kFeed, 0, fspec::kIsot, 0, 0.0, 0, 0, t, p, iffail);
    ASSERT_EQ(iffail, fres::kDone);
    SRSETT(kFeed);
    const REAL y = cm_getr(g_head.cur(sr::kView).vec(2, kPropane));
    EXPECT_LE(std::fabs(y - target) / target, kTol);
    REAL tg = 0, v = 0, res = 0, tol = 0;
    INTEGER flag = 9;
    SPEVAL(n, 0, tg, v, res, tol, flag);
    EXPECT_EQ(flag, kSpecWithin);
    EXPECT_NEAR(v, y, 1e-12);  // the evaluator normalises the phase vector
    // Restart the next case from the stored feed conditions.
    SRSET(kFeed, 1);
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), 300.0);
  }
}

// A spec that cannot be evaluated: the flash fails with the note that the
// spec cannot be evaluated (1000001010) and the outer iteration's failure
// note, and the run goes on.
TEST_F(SpecFlash, SpecThatCannotBeEvaluatedFailsTheFlash) {
  const INTEGER n0 = g_msgbuf.nnote + g_msgbuf.nwarn + g_msgbuf.nerr;
  INTEGER iffail = -1;
  FLASH(kFeed, 1, fspec::kSpec, 3, 0.0, 0, 0, -1.0, -1.0, iffail);
  EXPECT_EQ(iffail, fres::kFailed);
  EXPECT_EQ(g_msgbuf.nnote + g_msgbuf.nwarn + g_msgbuf.nerr - n0, 2);
}

}  // namespace
}  // namespace tvx
