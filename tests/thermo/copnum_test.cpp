// Component numbers and compositions: number, code and identifier round trips,
// dry-basis and plain normalisation against hand-worked sums.
#include "thermo/copnum.hpp"

#include <vector>

#include "datamgr/coolds.hpp"
#include "tests/datamgr/dstest.hpp"
#include "thermo/setcmp.hpp"

namespace tvx::fitest {
namespace {

// Class 1: four components, class 2: two, in the shared code and entry
// vectors. Code 205 is in both classes. Component n of class 1 uses entry
// kEntry1[n] of the class-1 identifier index.
constexpr INTEGER kNc1 = 4, kNc2 = 2;
constexpr INTEGER kCodes[kNc1 + kNc2] = {101, 205, 330, 404, 205, 999};
constexpr INTEGER kEntries[kNc1 + kNc2] = {2, 1, 3, 4, 2, 1};
const char* const kNames1[kNc1] = {"METHANE", "WATER", "PROPANE", "N-BUTANE"};
constexpr INTEGER kStatus1[kNc1] = {2, 2, 1, 2};  // PROPANE's entry is not normal
const char* const kNames2[kNc2] = {"ASH", "SOLID CARBON"};

class Components : public DataSets {
 protected:
  void SetUp() override {
    DataSets::SetUp();
    g_co.w(co::kClass1) = kNc1;
    g_co.w(co::kClass2) = kNc2;
    const INTEGER codes = ICMGTI(kNc1 + kNc2, 0), entries = ICMGTI(kNc1 + kNc2, 0);
    for (INTEGER i = 1; i <= kNc1 + kNc2; ++i) {
      cm_seti(codes + i, kCodes[i - 1]);
      cm_seti(entries + i, kEntries[i - 1]);
    }
    co_point_vector(4, codes, kNc1 + kNc2);
    co_point_vector(13, entries, kNc1 + kNc2);
    co_descriptor(2).w(4) = codes + kNc1;
    co_descriptor(2).w(13) = entries + kNc1;
    ds_begin_index(ds::kCoCompIndex, g_cof.index1, no_block().data());
    ds_begin_index(ds::kCoCompIndex, g_cof.index2, no_block().data());
    for (INTEGER i = 1; i <= kNc1; ++i) put(g_cof.index1, kNames1[i - 1], kStatus1[i - 1]);
    for (INTEGER i = 1; i <= kNc2; ++i) put(g_cof.index2, kNames2[i - 1], 2);
  }
  static void put(INTEGER index, Str name, INTEGER status) {
    INTEGER data[3] = {status, 0, 0}, entry = 0, st = 0;
    Ptr p = no_block();
    FBINAM(kFbPut, index, name, kFbMustBeNew, entry, p.data(), data, st);
  }
  static std::string coname(INTEGER icl, INTEGER n) {
    FChar<16> name("GARBAGE");
    CONAME(name.txt(), icl, n);
    return std::string(ftrim(name));
  }
};

TEST_F(Components, NumberCodeAndIdentifierRoundTrip) {
  struct Case {
    INTEGER icl, n, code;
    const char* name;
    INTEGER back_icl, back_n;  // what the code finds
  } cases[] = {
      {1, 1, 101, "WATER", 1, 1},   {1, 2, 205, "METHANE", 1, 2}, {1, 3, 330, "", 1, 3},
      {1, 4, 404, "N-BUTANE", 1, 4}, {2, 1, 205, "SOLID CARBON", 1, 2},
      {2, 2, 999, "ASH", 2, 2},
  };
  for (const Case& c : cases) {
    INTEGER code = -1, icl = -1, n = -1;
    COPNUM(c.n, c.icl, code);
    EXPECT_EQ(code, c.code) << c.icl << "/" << c.n;
    COINUM(code, icl, n);
    EXPECT_EQ(icl, c.back_icl) << code;
    EXPECT_EQ(n, c.back_n) << code;
    EXPECT_EQ(coname(c.icl, c.n), c.name) << c.icl << "/" << c.n;
  }
}

TEST_F(Components, OutOfRangeNumbersAndCodesGiveZeroOrBlank) {
  struct Case {
    INTEGER n, icl;
  } cases[] = {{0, 1}, {-1, 1}, {1, 0}, {5, 1}, {3, 2}, {1, 3}};
  for (const Case& c : cases) {
    INTEGER code = -1;
    COPNUM(c.n, c.icl, code);
    EXPECT_EQ(code, 0) << c.n << "/" << c.icl;
    EXPECT_EQ(coname(c.icl, c.n), "") << c.n << "/" << c.icl;
  }
  for (INTEGER code : {kUndefInt, 777, 0}) {
    INTEGER icl = -1, n = -1;
    COINUM(code, icl, n);
    EXPECT_EQ(icl, 0) << code;
    EXPECT_EQ(n, 0) << code;
  }
  FChar<16> name("GARBAGE");
  for (INTEGER e : {0, -3, 5}) {
    ICIID(name.txt(), e);
    EXPECT_TRUE(fblank(name)) << e;
  }
  ICEID(name.txt(), 2);
  EXPECT_TRUE(feq(name, "SOLID CARBON"));
  ICIID(name.txt(), 3);  // status 1
  EXPECT_TRUE(fblank(name));
}

TEST_F(Components, NoComponentsLoaded) {
  co_forget();
  INTEGER code = -1, icl = -1, n = -1;
  COPNUM(1, 1, code);
  EXPECT_EQ(code, 0);
  COINUM(101, icl, n);
  EXPECT_EQ(icl, 0);
  EXPECT_EQ(coname(1, 1), "");
}

// ---------------------------------------------------------------------------

struct CmpCase {
  const char* what;
  std::vector<REAL> x;
  INTEGER iw, mode, calls;
  std::vector<REAL> xd;
  std::vector<INTEGER> ip;
  REAL dry, total;
};

const CmpCase kCmp[] = {
    {"water removed", {0.2, 0.5, 0.3}, 2, 1, 1, {0.4, 0, 0.6}, {1, 0, 1}, 0.5, 1.0},
    {"only water", {0, 1, 0}, 2, 1, 1, {0, 0, 0}, {0, 0, 0}, 0.0, 1.0},
    {"nothing, no water", {0, 0, 0}, 0, 1, 1, {0, 0, 0}, {0, 0, 0}, 0.0, 0.0},
    {"amounts normalised", {2, 6, 2}, 0, 1, 1, {0.2, 0.6, 0.2}, {1, 1, 1}, 1.0, 10.0},
    {"flags accumulate", {0.2, 0.5, 0.3}, 2, 11, 2, {0.4, 0, 0.6}, {2, 0, 2}, 0.5, 1.0},
    {"mode 0 only clears", {0.2, 0.5, 0.3}, 0, 0, 1, {0.2, 0.5, 0.3}, {0, 0, 0}, 1.0, 1.0},
    {"trace below threshold", {1e-12, 1, 0}, 0, 1, 1, {1e-12 / (1 + 1e-12), 1 / (1 + 1e-12), 0}, {0, 1, 0}, 1.0, 1 + 1e-12},
    {"water index beyond the count", {1, 3}, 5, 1, 1, {0.25, 0.75}, {1, 1}, 1.0, 4.0},
};

TEST(Compositions, DryBasisCases) {
  for (const CmpCase& c : kCmp) {
    SCOPED_TRACE(c.what);
    const INTEGER nc = static_cast<INTEGER>(c.x.size());
    std::vector<REAL> xd(c.x.size(), -7.0);
    std::vector<INTEGER> ip(c.x.size(), 0);
    REAL dry = -1, total = -1;
    for (INTEGER k = 0; k < c.calls; ++k)
      SETCMP(nc, c.x.data(), xd.data(), ip.data(), c.mode, c.iw, 1e-10, dry, total);
    for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_DOUBLE_EQ(xd[i], c.xd[i]) << i;
    EXPECT_EQ(ip, c.ip);
    EXPECT_DOUBLE_EQ(dry, c.dry);
    EXPECT_DOUBLE_EQ(total, c.total);
  }
}

TEST(Compositions, SumsKeepWhatDoublePrecisionWouldLose) {
  // Ten parts of 1e-16 added one by one to 1.0 vanish in 8-byte sums.
  std::vector<REAL> x(11, 1e-16), xd(11);
  x[0] = 1.0;
  std::vector<INTEGER> ip(11);
  REAL dry = 0, total = 0;
  SETCMP(11, x.data(), xd.data(), ip.data(), 1, 0, 0.0, dry, total);
  EXPECT_GT(total, 1.0);
  EXPECT_LT(xd[0], 1.0);
  SOLCMP(11, x.data(), xd.data(), ip.data(), 1, 0.0, total);
  EXPECT_GT(total, 1.0);
}

TEST(Compositions, PlainNormalisation) {
  const REAL x[3] = {1, 3, 0};
  REAL xd[3] = {};
  INTEGER ip[3] = {5, 5, 5};
  REAL total = 0;
  SOLCMP(3, x, xd, ip, 1, 1e-10, total);
  EXPECT_EQ(total, 4.0);
  EXPECT_EQ(xd[0], 0.25);
  EXPECT_EQ(xd[1], 0.75);
  EXPECT_EQ(ip[0] + ip[1] + ip[2], 2);
  EXPECT_EQ(ip[2], 0);
  const REAL z[2] = {0, -1};
  REAL zd[2] = {9, 9};
  INTEGER zp[2] = {3, 3};
  SOLCMP(2, z, zd, zp, 10, 1e-10, total);  // tens digit 1, units 0: flags kept
  EXPECT_EQ(total, -1.0);
  EXPECT_EQ(zd[0], 0.0);
  EXPECT_EQ(zd[1], -1.0);
  EXPECT_EQ(zp[0], 3);
}

}  // namespace
}  // namespace tvx::fitest
