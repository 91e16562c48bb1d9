// Curves of stored streams: the D2887 law in the database's unit tables,
// the curve codes of stream operands, the TBP cut point of a column
// product, the initial and final boiling points, the boiling-point
// averages (API Technical Data Book 2B1.1 definitions) and the Watson
// factor, on the petroleum sample (four equal-volume cuts at 300, 350,
// 400, 450 K with water; n-hexane; water; a column splitting the cuts).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "dbaccess/comrd.hpp"
#include "petro/cutvol.hpp"
#include "petro/spe400.hpp"
#include "petro/std86a.hpp"
#include "petro/stmtbp.hpp"
#include "runtime/errreg.hpp"
#include "petrodb.hpp"
#include "tests/thermo/builtdb.hpp"
#include "tools/lib/tvxpetro.hpp"

namespace tvx {
namespace {

// API Technical Data Book procedure 3A3.1 (Daubert), ASTM D2887 to TBP,
// coefficients as tabulated in Riazi, ASTM MNL50 (2005), Table 3.5, degrees
// F: TBP50 = SD50; TBP difference = A (SD difference)^B. The D2887 data
// below are a typical gas oil's; the TBP is computed here from the law.
TEST_F(CurveDb, D2887LawBothWaysKeepsTheMiddle) {
  const std::array<REAL, 8> sd_f = {318.0, 346.0, 413.0, 467.0, 519.0, 589.0, 616.0, 667.0};
  const std::array<REAL, 7> a = {0.02172, 0.97476, 0.31531, 0.19861, 0.05342, 0.011903, 0.15779};
  const std::array<REAL, 7> b = {1.9733, 0.8723, 1.2938, 1.3975, 1.6988, 2.0253, 1.4296};
  std::array<REAL, 8> want{};
  want[3] = sd_f[3];
  for (int i = 4; i < 8; ++i)  // 70-50 .. 100-95 are pairs 3, 2, 1, 0
    want[static_cast<std::size_t>(i)] = want[static_cast<std::size_t>(i - 1)] +
        a[static_cast<std::size_t>(7 - i)] * std::pow(sd_f[static_cast<std::size_t>(i)] - sd_f[static_cast<std::size_t>(i - 1)], b[static_cast<std::size_t>(7 - i)]);
  for (int i = 2; i >= 0; --i)  // 50-30, 30-10, 10-first are pairs 4, 5, 6
    want[static_cast<std::size_t>(i)] = want[static_cast<std::size_t>(i + 1)] -
        a[static_cast<std::size_t>(6 - i)] * std::pow(sd_f[static_cast<std::size_t>(i + 1)] - sd_f[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(6 - i)]);
  std::array<REAL, 8> sd{}, tbp{}, back{};
  for (std::size_t i = 0; i < 8; ++i) sd[i] = f_to_k(sd_f[i]);
  SDTBP(0, sd.data(), tbp.data());
  // The unit tables' factors hold about eight digits.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(k_to_f(tbp[i]), want[i], 1e-5) << i;
  EXPECT_DOUBLE_EQ(tbp[3], sd[3]);
  SDTBP(1, back.data(), tbp.data());
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(back[i], sd[i], 1e-7 * sd[i]) << i;
}

// An operand record asking code `code` of the stream at position 1.
std::array<INTEGER, opw::kLength> operand(INTEGER code, INTEGER w15 = 0, INTEGER w16 = 1, INTEGER phase = 0,
                                          INTEGER w14 = 0, INTEGER stream = 0) {
  std::array<INTEGER, opw::kLength> op{};
  op[0] = 1;
  op[opw::kStream - 1] = stream;
  op[opw::kPhase - 1] = phase;
  op[opw::kCode - 1] = code;
  op[opw::kOption1 - 1] = w14;
  op[opw::kOption2 - 1] = w15;
  op[opw::kOption3 - 1] = w16;
  return op;
}

constexpr REAL kPreset = 123.0;

REAL spe400(const char* id, const std::array<INTEGER, opw::kLength>& op, REAL pct) {
  SRSETT(ISRNO(id));
  INTEGER ierr = 0;
  REAL r = kPreset;
  SPE400(1, op.data(), opw::kLength, ierr, r, 0, pct);
  return r;
}

// Code 400 on the hand-worked cut: IBP 300, 25 % 325, 50 % 375, 80 % 435,
// EP 450 K; water never enters; beyond the problem's percents the ends.
TEST_F(CurveDb, TbpCodeReadsTheCurve) {
  const std::vector<std::pair<REAL, REAL>> want = {{0.5, 300}, {1.0, 300}, {25, 325}, {50, 375},
                                                   {80, 435},  {98, 450},  {99.5, 450}};
  for (const auto& [pct, t] : want) EXPECT_NEAR(spe400("CUT", operand(p400::kTbp), pct), t, 1e-9) << pct;
  // Weight basis: another curve.
  EXPECT_GT(std::fabs(spe400("CUT", operand(p400::kTbp, 2), 50) - 375.0), 1.0);
  // Not asked to read the curve: the caller's value stands.
  EXPECT_EQ(spe400("CUT", operand(p400::kTbp, 0, 0), 50), kPreset);
}

// Each curve code reads the curve of its kind (compared at a 21-point
// knot with the curve formed directly from the stream's composition).
TEST_F(CurveDb, CodesSelectTheirCurveKinds) {
  struct Case {
    INTEGER code, w15, kind;
  };
  std::vector<REAL> z = composition("CUT");
  for (const Case& c : {Case{400, 0, crv::kTbp}, Case{400, 2, crv::kTbpWeight}, Case{401, 0, crv::kD86},
                        Case{402, 0, crv::kTbp10}, Case{403, 1, crv::kD1160}, Case{403, 2, crv::kD1160Atm},
                        Case{409, 0, crv::kD2887}}) {
    std::array<REAL, kCurvePoints> curve{};
    ASSERT_EQ(composition_curve(c.kind, z.data(), g_co.nc1(), 0, curve.data()), 0) << c.code;
    EXPECT_NEAR(spe400("CUT", operand(c.code, c.w15), 30.0), curve[6], 1e-6) << c.code << "/" << c.w15;
  }
}

// Without a curve, and for the codes that have none here, the undefined
// real: never a temperature of 0 K. (The vapour-pressure codes 404 and 405
// are tested with the vapour-pressure routines.)
TEST_F(CurveDb, NoCurveIsUndefined) {
  struct Case {
    const char* what;
    const char* stream;
    std::array<INTEGER, opw::kLength> op;
  };
  const std::vector<Case> cases = {
      {"water only", "WATER", operand(p400::kTbp)},
      {"vapour of a liquid", "CUT", operand(p400::kD86, 0, 1, 1)},
      {"D1160 without a pressure", "CUT", operand(p400::kD1160, 0)},
      {"code 407", "CUT", operand(407)},
      {"code 408", "CUT", operand(408)},
      {"code 410", "CUT", operand(410)},
      {"code 499", "CUT", operand(499)},
  };
  for (const Case& c : cases) EXPECT_TRUE(is_undef(spe400(c.stream, c.op, 50))) << c.what;
  for (INTEGER method : {4, 5, 7}) {
    g_prob.o(cvo::kD86Method) = method;
    EXPECT_TRUE(is_undef(spe400("CUT", operand(p400::kD86), 50))) << method;
  }
  g_prob.o(cvo::kD86Method) = 5;
  EXPECT_TRUE(is_undef(spe400("CUT", operand(p400::kTbp), 50)));
  REAL r = 0;
  CUTTBP(ISRNO("CUT"), 50, 0, r);
  EXPECT_TRUE(is_undef(r));
}

// The package-curve option 4 still returns the TBP, with a warning; D86
// method 4 gives a warning and no curve; method 3 warns when the 50 % D86
// lies outside 200-900 F and returns its curve all the same.
TEST_F(CurveDb, PackageCurvesAndRangeWarnings) {
  struct Case {
    const char* what;
    INTEGER option, method, code;
    const char* stream;
    bool defined;
  };
  const Case cases[] = {
      {"package TBP", cvo::kPackageCurve, 2, p400::kTbp, "CUT", true},
      {"package D86", cvo::kPackageCurve, 2, p400::kD86, "CUT", false},
      {"method 4", 1, 4, p400::kD86, "CUT", false},
      {"method 3 below 200 F", 1, 3, p400::kD86, "HEXANE", true},
  };
  for (const Case& c : cases) {
    g_prob.o(cvo::kCurveOption) = c.option;
    g_prob.o(cvo::kD86Method) = c.method;
    const INTEGER before = g_msgbuf.nwarn;
    const REAL v = spe400(c.stream, operand(c.code), 50);
    EXPECT_EQ(g_msgbuf.nwarn, before + 1) << c.what;
    EXPECT_EQ(!is_undef(v), c.defined) << c.what;
  }
  g_prob = saved_;
  const INTEGER before = g_msgbuf.nwarn;
  EXPECT_NEAR(spe400("CUT", operand(p400::kTbp), 50), 375.0, 1e-9);
  spe400("CUT", operand(p400::kD86), 50);
  EXPECT_EQ(g_msgbuf.nwarn, before);
}

// The cut point of the column: "TOP" takes the 300 and 350 K cuts, half
// the feed's water-free liquid volume; with "BOTTOM" the whole of it.
TEST_F(CurveDb, CutVolumeAndCutPoint) {
  INTEGER col = 0;
  for (INTEGER u = 1; u <= IUNNOU(); ++u)
    if (feq(IUNID(u).view(), "COL")) col = u;
  ASSERT_GT(col, 0);
  UNSETC(col);
  const INTEGER cut = ISRNO("CUT"), top = ISRNO("TOP"), bottom = ISRNO("BOTTOM");
  REAL pct = -1;
  CUTVOL(cut, top, pct);
  EXPECT_NEAR(pct, 50.0, 1e-9);
  CUTVOL(cut, bottom, pct);
  EXPECT_NEAR(pct, 100.0, 1e-9);
  // A product that is not in the list: all products counted.
  CUTVOL(cut, 999, pct);
  EXPECT_NEAR(pct, 100.0, 1e-9);
  CUTVOL(ISRNO("WATER"), top, pct);
  EXPECT_EQ(pct, 0.0);
  EXPECT_NEAR(spe400("CUT", operand(p400::kCutPoint, 0, 1, 0, cut, top), 0), 375.0, 1e-9);
  EXPECT_NEAR(spe400("CUT", operand(p400::kCutPoint, 0, 1, 0, cut, bottom), 0), 450.0, 1e-9);
  g_un.pos(un::kReader).unit = 0;
  CUTVOL(cut, top, pct);
  EXPECT_EQ(pct, 0.0);
}

TEST_F(CurveDb, CutTbpAtTheEndsAndKnots) {
  const INTEGER cut = ISRNO("CUT");
  const std::vector<std::pair<REAL, REAL>> want = {{1.0, 300}, {25, 325}, {50, 375}, {80, 435}, {98, 450}};
  for (const auto& [pct, t] : want) {
    REAL r = 0;
    CUTTBP(cut, pct, 0, r);
    EXPECT_NEAR(r, t, 1e-9) << pct;
  }
  REAL r = 0;
  CUTTBP(ISRNO("WATER"), 50, 0, r);
  EXPECT_TRUE(is_undef(r));
  CUTTBP(999, 50, 0, r);
  EXPECT_TRUE(is_undef(r));
}

// Initial and final boiling points on the weight basis.
TEST_F(CurveDb, InitialAndFinalBoilingPoints) {
  std::vector<REAL> z = composition("CUT");
  REAL r = 0;
  STIFBP(abp::kInitial, z.data(), g_co.nc1(), r);
  EXPECT_NEAR(r, 300.0, 1e-9);
  STIFBP(abp::kFinal, z.data(), g_co.nc1(), r);
  EXPECT_NEAR(r, 450.0, 1e-9);
  STIFBP(62, z.data(), g_co.nc1(), r);
  EXPECT_TRUE(is_undef(r));
  std::vector<REAL> w = composition("WATER");
  STIFBP(abp::kInitial, w.data(), g_co.nc1(), r);
  EXPECT_TRUE(is_undef(r));
}

// API TDB 2B1.1: MABP = sum x_i Tb_i (mole fractions), CABP = (sum v_i
// Tb_i^(1/3))^3 (volume fractions), MeABP = (MABP + CABP)/2.
TEST_F(CurveDb, BoilingPointAverages) {
  auto abp_of = [](INTEGER key, INTEGER code, std::vector<REAL> x) {
    REAL r = -1;
    STMABP(key, code, x.data(), static_cast<INTEGER>(x.size()), r);
    return r;
  };
  const std::vector<REAL> hexane = {0, 0, 0, 0, 2.0, 0};
  for (INTEGER key : {abp::kMean, abp::kCubic, abp::kMolal})
    EXPECT_NEAR(abp_of(key, abp::kOwnCode, hexane), 341.88, 1e-9) << key;
  // A binary of the 300 and 450 K cuts, 3:1 in moles, with water.
  const std::vector<REAL> bin = {3.0, 0, 0, 1.0, 0, 7.0};
  const REAL x1 = 0.75, x4 = 0.25;
  const REAL v1 = x1 * comp(1).mw / comp(1).sg, v4 = x4 * comp(4).mw / comp(4).sg;
  const REAL mabp = x1 * 300.0 + x4 * 450.0;
  const REAL cabp = std::pow((v1 * std::cbrt(300.0) + v4 * std::cbrt(450.0)) / (v1 + v4), 3.0);
  EXPECT_NEAR(abp_of(abp::kMolal, abp::kOwnCode, bin), mabp, 1e-9);
  EXPECT_NEAR(abp_of(abp::kCubic, abp::kOwnCode, bin), cabp, 1e-9);
  EXPECT_NEAR(abp_of(abp::kMean, abp::kOwnCode, bin), 0.5 * (mabp + cabp), 1e-9);
  EXPECT_GT(cabp, mabp);  // the heavier cut has the larger volume per mole
  // The water flow is left as it was.
  std::vector<REAL> x = bin;
  REAL r = 0;
  STMABP(abp::kMolal, abp::kOwnCode, x.data(), 6, r);
  EXPECT_EQ(x, bin);
  // Other keys and codes 0; the package code and an empty composition
  // undefined.
  EXPECT_EQ(abp_of(88, abp::kOwnCode, bin), 0.0);
  EXPECT_EQ(abp_of(abp::kMean, 374, bin), 0.0);
  EXPECT_TRUE(is_undef(abp_of(abp::kMean, abp::kPackageCode, bin)));
  EXPECT_TRUE(is_undef(abp_of(abp::kMean, abp::kOwnCode, {0, 0, 0, 0, 0, 5.0})));
}

// Watson K of n-hexane from its Tb (341.88 K) and SG (0.664): 12.81.
TEST_F(CurveDb, WatsonFactor) {
  std::vector<REAL> x = {0, 0, 0, 0, 1.0, 0};
  const Vec<REAL> v(x.data(), 6);
  EXPECT_NEAR(SRUOPK(1, 6, 0, v), 12.81, 0.005);
  EXPECT_NEAR(SRUOPK(1, 6, 0, v), std::cbrt(1.8 * 341.88) / 0.664, 1e-12);
  // Mass average over a mixture; the excluded component and one outside
  // the range do not count.
  x = {1.0, 0, 0, 1.0, 0, 3.0};
  const REAL k1 = std::cbrt(1.8 * 300.0) / comp(1).sg, k4 = std::cbrt(1.8 * 450.0) / comp(4).sg;
  const REAL want = (comp(1).mw * k1 + comp(4).mw * k4) / (comp(1).mw + comp(4).mw);
  EXPECT_NEAR(SRUOPK(1, 6, 6, v), want, 1e-12);
  EXPECT_NEAR(SRUOPK(1, 5, 6, v), want, 1e-12);
  EXPECT_NEAR(SRUOPK(1, 5, 9, v), want, 1e-12);
  EXPECT_EQ(SRUOPK(2, 3, 0, v), 0.0);
}

}  // namespace
}  // namespace tvx
