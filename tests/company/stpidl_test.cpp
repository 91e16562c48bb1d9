// Stream properties asked of the Alder package: the requests, the water and
// empty-composition tests, and the answers with and without a package.
#include "company/stpidl.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/entblk.hpp"
#include "pkgfake.hpp"

namespace tvx::pkgtest {
namespace {

class StreamProps : public ::testing::Test {
 protected:
  void SetUp() override {
    water_ = g_head.water;
    g_head.water = 2;
  }
  void TearDown() override { g_head.water = water_; }
  FakeSet set{0};
  REAL x[3] = {0.5, 0.3, 0.2};

 private:
  INTEGER water_ = 0;
};

using Keys = std::vector<std::string>;

TEST_F(StreamProps, RefineryPropertyRequests) {
  struct Case {
    INTEGER prop;
    const char* name;
  };
  // The request name of each generic property number.
  const Case cases[] = {
      {3, "POUR"},  {64, "ANPT"},   {38, "FREEZE"}, {2, "CLOUD"},  {47, "RI"},    {7, "SMOK"},
      {20, "PARV"}, {15, "NAPV"},   {14, "AROV"},   {5, "SUL"},    {39, "CCAR"},  {31, "BN2"},
      {30, "N2"},   {29, "O2"},     {78, "FE"},     {27, "NI"},    {26, "V"},     {66, "NEUT"},
      {52, "LUM"},  {45, "RONC"},   {59, "CI"},     {4, "FLASHCC"}, {53, "NOACK"}, {69, "SUI"},
      {70, "WUI"},  {68, "II"},     {1, "VISC"},    {82, "FLASHOC"}, {83, "CVLIUS"},
      {84, "CVLIEU"}};
  Options opt(0, 3);
  for (const Case& c : cases) {
    FakeAlder pkg;
    pkg.answer().slot = {{2, 250.0}};
    REAL value = 0;
    STPIDL(c.prop, x, 3, value, 310.0);
    ASSERT_EQ(pkg.calls().size(), 1u) << c.prop;
    const AlderCall& call = pkg.calls()[0];
    EXPECT_EQ(call.entry, "EDLMXP");
    EXPECT_EQ(call.keys, (Keys{"COMP", c.name})) << c.prop;
    EXPECT_EQ(call.slot[0], x);
    EXPECT_EQ(call.slot[1], &value);
    EXPECT_EQ(call.t, 310.0);
    EXPECT_EQ(call.p, 0.1);
    EXPECT_EQ(call.phase, 1);
    EXPECT_EQ(call.method, 0);
    EXPECT_EQ(call.set, FakeSet::kSet);
    EXPECT_EQ(call.nc, 3);
    EXPECT_EQ(call.level, 3);
    EXPECT_EQ(call.caller, "STPIDL");
    EXPECT_EQ(value, c.prop == 1 ? 0.025 : 250.0) << c.prop;  // viscosity / 10000
  }
  // A property without a request, an empty composition, practically pure
  // water: undefined without a call.
  REAL empty[3] = {0, 0, 0}, water[3] = {0.00005, 0.99991, 0.00004},
       edge[3] = {0.00005, 0.9999, 0.00005};
  struct NoCall {
    INTEGER prop;
    const REAL* x;
  };
  for (const NoCall& c : {NoCall{6, x}, NoCall{45, empty}, NoCall{45, water}}) {
    FakeAlder pkg;
    REAL value = 0;
    STPIDL(c.prop, c.x, 3, value, 310.0);
    EXPECT_TRUE(pkg.calls().empty()) << c.prop;
    EXPECT_EQ(value, kUndefReal);
  }
  FakeAlder pkg;
  REAL value = 0;
  STPIDL(45, edge, 3, value, 310.0);  // 0.9999 is not above the limit
  EXPECT_EQ(pkg.calls().size(), 1u);
}

TEST_F(StreamProps, DistillationPointRequests) {
  struct Case {
    INTEGER code, iopt, ikind;
    Keys keys;
  };
  const Case cases[] = {
      {400, 1, 1, {"COMP", "PCTOFF", "T@TBP"}},   {400, 2, 1, {"COMP", "PCTOFF", "T@TBPW"}},
      {401, 1, 1, {"COMP", "PCTOFF", "T@D86"}},   {407, 1, 1, {"COMP", "PCTOFF", "T@D158"}},
      {403, 1, 1, {"COMP", "PCTOFF", "T@D1160"}}, {408, 1, 1, {"COMP", "PCTOFF", "T@HIVAC"}},
      {405, 2, 1, {"COMP", "PCTOFF", "T@TBP"}},   {400, 1, 2, {"COMP", "V@TBPT"}},
      {400, 2, 2, {"COMP", "W@TBPWT"}},           {401, 1, 2, {"COMP", "V@D86T"}},
      {407, 1, 2, {"COMP", "V@D158T"}},           {403, 1, 2, {"COMP", "V@D1160T"}},
      {408, 1, 2, {"COMP", "V@HIVACT"}},          {404, 1, 1, {"COMP", "RVP"}},
      {404, 1, 2, {"COMP", "RVP"}},
  };
  for (const Case& c : cases) {
    FakeAlder pkg;
    pkg.answer().slot = {{2, 41.0}, {3, 512.0}};
    REAL vin = 50.0, vout = 450.0;
    IDLRVP(c.code, c.iopt, c.ikind, x, 3, vin, vout);
    ASSERT_EQ(pkg.calls().size(), 1u);
    const AlderCall& call = pkg.calls()[0];
    EXPECT_EQ(call.keys, c.keys) << c.code << " " << c.ikind;
    EXPECT_EQ(call.slot[0], x);
    EXPECT_EQ(call.slot[1], &vin);
    EXPECT_EQ(call.caller, "IDLRVP");
    EXPECT_EQ(call.p, 0.1);
    if (c.keys.size() == 3) {  // a temperature at an amount: 300 K passed
      EXPECT_EQ(call.slot[2], &vout);
      EXPECT_EQ(call.t, 300.0);
      EXPECT_EQ(vout, 512.0);
    } else {  // an amount (or RVP): 300 K in slot 3, the caller's value as T
      EXPECT_NE(call.slot[2], &vout);
      EXPECT_EQ(call.t, 450.0);
      EXPECT_EQ(vout, 450.0);
      EXPECT_EQ(vin, 41.0);
    }
  }
}

TEST_F(StreamProps, CurveOfThirteenPoints) {
  const char* names[6] = {"T@TBP", "T@TBPW", "T@D86", "T@D158", "T@D1160", "T@HIVAC"};
  const REAL pct[kIdlPoints] = {0, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100};
  for (int c = 1; c <= 6; ++c) {
    FakeAlder pkg;
    REAL out[kIdlPoints] = {};
    IDLTBP(c, x, 3, out);
    ASSERT_EQ(pkg.calls().size(), std::size_t{kIdlPoints});
    for (int k = 0; k < kIdlPoints; ++k) {
      const AlderCall& call = pkg.calls()[static_cast<std::size_t>(k)];
      EXPECT_EQ(call.keys, (Keys{"COMP", "PCTOFF", names[c - 1]}));
      EXPECT_EQ(call.slot[2], &out[k]);
    }
  }
  // The percent points reach the package as the amounts.
  struct Seen {
    static void mxp(const char* keys, int keylen, const INTEGER* n, REAL* s1, REAL* s2, REAL* s3,
                    REAL* s4, REAL* s5, REAL* s6, REAL* s7, REAL* s8, REAL* s9, REAL* s10,
                    const REAL* t, const REAL* p, const INTEGER* ph, const INTEGER* m,
                    const INTEGER* set, INTEGER* comp, const INTEGER* nc, INTEGER* status,
                    const INTEGER* lv, const INTEGER* u, const char* cl, int cll) {
      *s3 = *s2 + 1000.0;  // the temperature comes back from the amount
      fake_mxp(keys, keylen, n, s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, t, p, ph, m, set, comp,
               nc, status, lv, u, cl, cll);
    }
  };
  FakeAlder pkg;
  g_pkg_exx.EDLMXP = Seen::mxp;
  REAL out[kIdlPoints];
  IDLTBP(3, x, 3, out);
  for (int k = 0; k < kIdlPoints; ++k) EXPECT_EQ(out[k], pct[k] + 1000.0) << k;
  // Another curve: undefined, no call.
  for (INTEGER c : {0, 7, -1}) {
    FakeAlder none;
    IDLTBP(c, x, 3, out);
    EXPECT_TRUE(none.calls().empty());
    for (REAL o : out) EXPECT_EQ(o, kUndefReal);
  }
}

TEST_F(StreamProps, WaterTestsOfTheDistillationPoint) {
  REAL at[3] = {0.00005, 0.9999, 0.00005}, below[3] = {0.00005, 0.99989, 0.00006};
  {
    FakeAlder pkg;
    REAL vin = 5, vout = 300;
    IDLRVP(404, 1, 1, at, 3, vin, vout);
    EXPECT_TRUE(pkg.calls().empty());
    EXPECT_EQ(vin, 0.0);
    EXPECT_EQ(vout, 0.0);
  }
  FakeAlder pkg;
  REAL vin = 5, vout = 300;
  IDLRVP(404, 1, 1, below, 3, vin, vout);
  EXPECT_EQ(pkg.calls().size(), 1u);
}

// Without the package: undefined results and the process goes on.
TEST_F(StreamProps, NoPackageGivesUndefinedResults) {
  REAL value = 7;
  STPIDL(45, x, 3, value, 300.0);
  EXPECT_EQ(value, kUndefReal);
  REAL vin = 50, vout = 400;
  IDLRVP(401, 1, 1, x, 3, vin, vout);  // temperature at an amount
  EXPECT_EQ(vin, 50.0);
  EXPECT_EQ(vout, kUndefReal);
  vin = 50, vout = 400;
  IDLRVP(404, 1, 1, x, 3, vin, vout);  // RVP
  EXPECT_EQ(vin, kUndefReal);
  EXPECT_EQ(vout, 400.0);
  REAL out[kIdlPoints];
  IDLTBP(2, x, 3, out);
  for (REAL o : out) EXPECT_EQ(o, kUndefReal);
}

// A package that answers with another failure status ends the run.
TEST_F(StreamProps, FailureStatusOfAPackageEndsTheRun) {
  EXPECT_EXIT(
      {
        FakeAlder pkg;
        pkg.answer().status = -1;
        REAL value = 0;
        STPIDL(45, x, 3, value, 300.0);
      },
      ::testing::ExitedWithCode(15), "");
  EXPECT_EXIT(
      {
        FakeAlder pkg;
        pkg.answer().status = 3;
        REAL vin = 0;
        REAL vout = 0;
        IDLRVP(404, 1, 1, x, 3, vin, vout);
      },
      ::testing::ExitedWithCode(15), "");
}

}  // namespace
}  // namespace tvx::pkgtest
