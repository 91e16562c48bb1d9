// The distillation curves and the Watson factor of the stream reader on the
// petroleum sample (four equal-volume cuts at 300, 350, 400, 450 K with
// water), asked as a client asks them in three unit sets; the user property
// keyword forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "dbaccess/pastrp.hpp"
#include "petro/stmtbp.hpp"
#include "runtime/dmconv.hpp"
#include "tools/lib/tvxpetro.hpp"
#include "uotest.hpp"

namespace tvx::uotest {
namespace {

class PaPetro : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    stem_ = build("petro", petroleum_sample(support_stem()));
    ASSERT_EQ(open_and_count(stem_).ierr, 0);
  }
  void TearDown() override {
    ::PACLOS();
    PaFiles::TearDown();
  }
  static Answer ask(Str attr, Str id, INTEGER iuom = 1) { return query("STREAM", attr, id, iuom); }
  std::string stem_;
};

// The hand-worked TBP of "CUT" at 0, 5, 10, 20, ..., 90, 95, 100 % with the
// default percents 1 and 98: the first 1 % averages the 300 K cut, the
// interior points lie on straight lines between the cuts' mid-volumes
// (12.5, 37.5, 62.5, 87.5 %). Read as K = 1 the initial point would be the
// whole cut's average, 375 K.
constexpr std::array<REAL, kPatbpPoints> kCutTbp = {300, 300, 300, 315, 335, 355, 375,
                                                    395, 415, 435, 450, 450, 450};

TEST_F(PaPetro, TbpCurveInThreeUnitSets) {
  for (INTEGER iuom : {1, 2, 5}) {
    SCOPED_TRACE(iuom);
    const Answer a = ask("TBPCurve", "CUT", iuom);
    ASSERT_EQ(a.ierr, 0);
    EXPECT_EQ(a.nval, kPatbpPoints);
    EXPECT_EQ(a.idim, 1);
    for (int k = 0; k < kPatbpPoints; ++k)
      EXPECT_NEAR(a.r[static_cast<std::size_t>(k)], DMCONV(kCutTbp[static_cast<std::size_t>(k)], 1, 1, iuom), 1e-6)
          << k;
    EXPECT_EQ(a.r[kPatbpPoints], kGuardReal);
  }
}

// D86 and D1160 (10 mmHg) curves: 13 values; the D86 near the TBP in the
// middle, the D1160 never decreasing and equal to the TBP at 10 mmHg at
// 50, 70, 90 and 100 %.
TEST_F(PaPetro, D86AndD1160Curves) {
  const Answer d86 = ask("D86Curve", "CUT");
  ASSERT_EQ(d86.ierr, 0);
  EXPECT_EQ(d86.nval, kPatbpPoints);
  EXPECT_EQ(d86.idim, 1);
  EXPECT_NEAR(d86.r[6], 375.0, 15.0);
  const Answer d = ask("D1160Curve", "CUT");
  ASSERT_EQ(d.ierr, 0);
  EXPECT_EQ(d.nval, kPatbpPoints);
  for (int k = 1; k < kPatbpPoints; ++k) EXPECT_LE(d.r[static_cast<std::size_t>(k - 1)], d.r[static_cast<std::size_t>(k)]) << k;
  for (int k : {6, 8, 10, 12})  // 50, 70, 90, 100 %
    EXPECT_NEAR(d.r[static_cast<std::size_t>(k)], tbp_at_10mmhg(kCutTbp[static_cast<std::size_t>(k)]), 1e-6) << k;
}

// No curve of a water stream: status 1 and 13 zeros, never a curve of 0 K
// reported as a success.
TEST_F(PaPetro, NoCurveIsNotAnswered) {
  for (const char* kw : {"TBPCurve", "D86Curve", "D1160Curve"}) {
    const Answer a = ask(kw, "WATER");
    EXPECT_EQ(a.ierr, 1) << kw;
    EXPECT_EQ(a.nval, kPatbpPoints) << kw;
    for (int k = 0; k < kPatbpPoints; ++k) EXPECT_EQ(a.r[static_cast<std::size_t>(k)], 0.0) << kw << " " << k;
  }
}

// Watson K of n-hexane (Tb 341.88 K, SG 0.664): (1.8 Tb)^(1/3) / SG = 12.81.
TEST_F(PaPetro, WatsonFactorOfHexane) {
  const Answer a = ask("BulkUopK", "HEXANE");
  ASSERT_EQ(a.ierr, 0);
  EXPECT_EQ(a.idim, 0);
  EXPECT_NEAR(a.r[0], 12.81, 0.005);
}

TEST(SpropKeyword, DigitsBetweenTheParentheses) {
  struct Case {
    const char* kw;
    bool ok;
    INTEGER n;
  };
  const Case cases[] = {
      {"SPROP(7)", true, 7},     {"SPROP(07)", true, 7},   {"SPROP(007)", true, 7},
      {"SPROP(123)", true, 123}, {"SPROP(0)", true, 0},    {"SPROP(7)   ", true, 7},
      {"SPROP(1234)", false, 0}, {"SPROP()", false, 0},    {"SPROP(1X)", false, 0},
      {"SPROP(X1)", false, 0},   {"SPROP( 7)", false, 0},  {"SPROP(12)X", false, 0},
      {"SPROP(7", false, 0},     {"SPROP", false, 0},      {"sprop(7)", false, 0},
  };
  for (const Case& c : cases) {
    INTEGER n = -1;
    EXPECT_EQ(sprop_number(c.kw, n), c.ok) << c.kw;
    if (c.ok) {
      EXPECT_EQ(n, c.n) << c.kw;
    }
  }
}

}  // namespace
}  // namespace tvx::uotest
