// The refinery and user property keywords of the stream reader on the
// petroleum sample with refinery property sets: class-0 rows as blended,
// the temperature rows in their class, absent properties undefined with
// status 0, SPROP(n) through the user set (a number outside it status 1),
// and the boiling-point rows of the generic set reached through the average
// and end-point routines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "petro/cutvol.hpp"
#include "petro/rpdesc.hpp"
#include "petro/sprst1.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stnamp.hpp"
#include "runtime/dmconv.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxpetro.hpp"
#include "tools/lib/tvxrefprop.hpp"
#include "uotest.hpp"

namespace tvx::uotest {
namespace {

constexpr int kNcPetro = kPetroWater;
const std::vector<REAL> kSulfur = {0.1, 0.4, 0.9, 1.6, 0.0, 0.0};
const std::vector<REAL> kUser3 = {2.0, 4.0, 6.0, 8.0, 1.0, 0.0};
const std::vector<REAL> kRon = {95.0, 85.0, 70.0, 60.0, 25.0, 0.0};
const std::vector<REAL> kParaffins = {100.0, 100.0, 100.0, 100.0, 100.0, 0.0};  // volume per cent
const std::vector<REAL> kNoRefValues(kNcPetro, 0.0);

RefineryProperty prop(INTEGER n, INTEGER blend, const std::vector<REAL>& v, INTEGER basis = rps::kMole) {
  RefineryProperty p;
  p.number = n;
  p.blend = blend;
  p.basis = basis;
  p.values = v;
  return p;
}

DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = petroleum_sample(support);
  s.method_sets[0].refinery.generic = std::vector<RefineryProperty>{
      prop(rpn::kSulf, rps::kLinear, kSulfur),  prop(rpn::kPour, rps::kPowerLaw, kSulfur),
      prop(rpn::kMeab, rps::kOwnMethod, kSulfur), prop(rpn::kCabp, rps::kOwnMethod, kSulfur),
      prop(rpn::kMoab, rps::kOwnMethod, kSulfur), prop(rpn::kIbp, rps::kOwnMethod, kSulfur),
      prop(rpn::kFbp, rps::kOwnMethod, kSulfur),
      // The correlations: flash point from the D86 10 per cent point
      // (376), cetane index (373), research octane by the interaction
      // model (373) over all-paraffin cuts.
      prop(rpn::kFlpo, 376, kNoRefValues), prop(rpn::kCeta, rps::kOwnMethod, kNoRefValues),
      prop(rpn::kRon, rps::kOwnMethod, kRon, rps::kLiqVol), prop(20, rps::kLinear, kParaffins, rps::kLiqVol)};
  s.method_sets[0].refinery.user = std::vector<RefineryProperty>{prop(3, rps::kLinear, kUser3)};
  return s;
}

class PaRefinery : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    stem_ = build("petroref", spec(support_stem()));
    ASSERT_EQ(open_and_count(stem_).ierr, 0);
  }
  void TearDown() override {
    ::PACLOS();
    PaFiles::TearDown();
  }
  static Answer ask(Str attr, INTEGER iuom = 1) { return query("STREAM", attr, "CUT", iuom); }
  static REAL blend(const std::vector<REAL>& v) {
    const std::vector<REAL> z = petroleum_cut_composition();
    REAL s = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) s += z[i] * v[i];
    return s;
  }
  std::string stem_;
};

TEST_F(PaRefinery, RowsInThreeUnitSets) {
  struct Row {
    const char* kw;
    INTEGER dim;
    REAL internal;
  };
  const Row rows[] = {
      {"SulfurWtPerc", 0, blend(kSulfur)},
      {"SPROP(3)", 0, blend(kUser3)},
      {"SPROP(003)", 0, blend(kUser3)},
      // Power law with A = B = 0: 10^0 (implausible data, as blended).
      {"PourPt", 1, 1.0},
      // Absent: undefined, answered.
      {"CloudPt", 1, kUndefReal},
      {"FreezePt", 1, kUndefReal},
      {"Ash", 0, kUndefReal},
  };
  for (INTEGER iuom : {1, 2, 5}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.kw) + " in set " + std::to_string(iuom));
      const Answer a = ask(r.kw, iuom);
      EXPECT_EQ(a.ierr, 0);
      EXPECT_EQ(a.nval, 1);
      EXPECT_EQ(a.idim, r.dim);
      const REAL expect = r.dim != 0 ? DMCONV(r.internal, r.dim, 1, iuom) : r.internal;
      EXPECT_NEAR(a.r[0], expect, 1e-12 * std::fabs(expect));
      if (is_undef(r.internal)) {
        EXPECT_EQ(a.r[0], kUndefReal);
      }
    }
  }
}

// A user property number the stream's user set does not hold (the set
// holds property 3 only) is no answer: status 1, never the undefined value
// with status 0.
TEST_F(PaRefinery, UserPropertyNumbersOutsideTheSetAnswerStatusOne) {
  for (const char* kw : {"SPROP(0)", "SPROP(1)", "SPROP(2)", "SPROP(4)", "SPROP(9)", "SPROP(999)"}) {
    SCOPED_TRACE(kw);
    const Answer a = ask(kw);
    EXPECT_EQ(a.ierr, 1);
    EXPECT_EQ(a.nval, 0);
    EXPECT_EQ(a.r[0], kGuardReal) << "nothing written";
  }
  EXPECT_EQ(ask("SPROP(3)").ierr, 0);
}

// The correlations reached through the stream reader: the D86 curve of the
// stream's composition (water left out), its water-free standard density,
// and the liquid volumes of the components (water counted, octane 0).
TEST_F(PaRefinery, CorrelationRows) {
  ASSERT_EQ(ask("SulfurWtPerc").ierr, 0);  // the stream and its set current
  std::vector<REAL> z = petroleum_cut_composition();
  std::vector<REAL> d86(kCurvePoints);
  ASSERT_EQ(composition_curve(crv::kD86, z.data(), kNcPetro, 0, d86.data()), 0);
  const std::vector<BuildComponent>& c = petroleum_components();
  REAL m = 0, v = 0, vall = 0, ron = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const REAL vi = z[i] * c[i].mw / c[i].sg;
    vall += vi;
    ron += vi * kRon[i];
    if (static_cast<int>(i) + 1 == kPetroWater) continue;
    m += z[i] * c[i].mw;
    v += vi;
  }
  // Riazi-Daubert flash point (API Technical Data Book 2B7.1) in Rankine.
  const REAL t10 = 1.8 * d86[2];
  const REAL flash = 1.0 / (-0.014568 + 2.84947 / t10 + 0.001903 * std::log(t10)) / 1.8;
  // ASTM D976 on the 50 per cent point (C) and the density (g/cm3).
  const REAL b = d86[10] - 273.15, dens = m / v * 0.999014, lb = std::log10(b);
  const REAL cci = 454.74 - 1641.416 * dens + 774.74 * dens * dens - 0.554 * b + 97.803 * lb * lb;
  for (INTEGER iuom : {1, 2, 5}) {
    const Answer fp = ask("FlashPt", iuom);
    EXPECT_EQ(fp.idim, 1);
    EXPECT_NEAR(fp.r[0], DMCONV(flash, 1, 1, iuom), 1e-6) << iuom;
    const Answer ci = ask("CetanIndex", iuom);
    EXPECT_EQ(ci.idim, 0);
    EXPECT_NEAR(ci.r[0], cci, 1e-9) << iuom;
    // All paraffins: no interaction, the liquid-volume average.
    const Answer rn = ask("ResOctaneNumb", iuom);
    EXPECT_EQ(rn.idim, 0);
    EXPECT_NEAR(rn.r[0], ron / vall, 1e-9) << iuom;
  }
}

TEST_F(PaRefinery, BoilingPointRowsOfTheGenericSet) {
  ASSERT_EQ(ask("SulfurWtPerc").ierr, 0);  // the stream and its set current
  std::vector<REAL> z = petroleum_cut_composition();
  for (INTEGER k : {rpn::kMeab, rpn::kCabp, rpn::kMoab}) {
    REAL got = 0.0, direct = 0.0;
    STNAMP(k, z.data(), kNcPetro, got, 200.0);
    STMABP(k, rps::kOwnMethod, z.data(), kNcPetro, direct);
    EXPECT_GT(got, 300.0) << k;
    EXPECT_LT(got, 450.0) << k;
    EXPECT_EQ(got, direct) << k;
  }
  // Molal below cubic average: the heavier cuts weigh more by volume.
  REAL mo = 0.0, cu = 0.0;
  STNAMP(rpn::kMoab, z.data(), kNcPetro, mo, 200.0);
  STNAMP(rpn::kCabp, z.data(), kNcPetro, cu, 200.0);
  EXPECT_NE(mo, cu);
  for (INTEGER k : {rpn::kIbp, rpn::kFbp}) {
    REAL got = 0.0, direct = 0.0;
    STNAMP(k, z.data(), kNcPetro, got, 200.0);
    STIFBP(k, z.data(), kNcPetro, direct);
    EXPECT_EQ(got, direct) << k;
    EXPECT_GT(got, 250.0) << k;
  }
}

}  // namespace
}  // namespace tvx::uotest
