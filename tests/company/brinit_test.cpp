// Dogwood set-up: the component map, the once-per-run package block and the
// K-value correction factor.
#include "company/brinit.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "pkgfake.hpp"
#include "runtime/cpu.hpp"
#include "tests/runtime/dm_units.hpp"

namespace tvx::pkgtest {
namespace {

TEST(DogwoodMap, LibraryNumbersToPackageNumbers) {
  const INTEGER lib[] = {9010010, 11050070, kUndefInt, 16020090, 5, kUndefInt, 12010020, 9040010};
  const INTEGER want[] = {20, 51, 100, 1, 0, 101, 87, 30};
  INTEGER map[8] = {};
  br_map(8, lib, map);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(map[i], want[i]) << lib[i];
}

int g_bprinp_calls = 0;
INTEGER g_answer_n1 = -1, g_answer_n2 = -1;  // -1: BHSFLP writes nothing

void count_bprinp() { ++g_bprinp_calls; }
void answer_bhsflp(void*, void*, void*, void* n2, void* n1, INTEGER* nx, void*) {
  *nx = 2;
  if (g_answer_n2 < 0) return;
  *static_cast<INTEGER*>(n2) = g_answer_n2;
  *static_cast<INTEGER*>(n1) = g_answer_n1;
}

class DogwoodBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMINIT(0, 0, 0);
    INTEGER reset = -1, unused = 0;
    INIDAT(reset, unused);
    g_brblk = DogwoodBlock{};
    g_bprinp_calls = 0;
    g_answer_n1 = g_answer_n2 = -1;
    (*br_).BPRINP = count_bprinp;
    (*br_).BHSFLP = answer_bhsflp;
  }
  void TearDown() override { g_brblk = DogwoodBlock{}; }
  TableSwap<DogwoodEntries> br_{g_pkg_br};
};

// Without a component family every component is a pseudo-component; the
// block is built once per run and again after a new run begins.
TEST_F(DogwoodBlockTest, BuiltOncePerRun) {
  BRINIT(3);
  ASSERT_EQ(g_bprinp_calls, 1);
  auto num = cm_ivec(g_brblk.at(brb::kPkgNum), 3);
  EXPECT_EQ(num(1), 100);
  EXPECT_EQ(num(2), 101);
  EXPECT_EQ(num(3), 102);
  const INTEGER used = g_brblk.at(brb::kWork3);
  BRINIT(3);
  EXPECT_EQ(g_bprinp_calls, 1);
  EXPECT_EQ(g_brblk.at(brb::kWork3), used);
  INTEGER reset = -1, unused = 0;
  INIDAT(reset, unused);  // a new run
  CMINIT(0, 0, 0);
  BRINIT(3);
  EXPECT_EQ(g_bprinp_calls, 2);
}

// A package that answers no counts gives N1 = N2 = 0 (zero-filled counts),
// so no array is sized from arena contents; counts it answers renumber the
// pseudo-components from 100.
TEST_F(DogwoodBlockTest, CountsComeOnlyFromThePackage) {
  // Arena words that a count array without zero fill would take over.
  INTEGER junk = ICMGTI(64, 0);
  for (INTEGER i = 1; i <= 64; ++i) cm_seti(junk + i, 123456789);
  CMFREI(junk);
  BRINIT(4);
  EXPECT_EQ(cm_geti(g_brblk.at(brb::kN1) + 1), 0);
  EXPECT_EQ(cm_geti(g_brblk.at(brb::kN2) + 1), 0);
  EXPECT_EQ(g_brblk.at(brb::kConst1), 0);  // no elements

  INTEGER reset = -1, unused = 0;
  INIDAT(reset, unused);
  CMINIT(0, 0, 0);
  g_answer_n1 = 1;
  g_answer_n2 = 3;
  BRINIT(4);
  auto numbering = cm_ivec(g_brblk.at(brb::kNumbering), 4);
  EXPECT_EQ(numbering(1), 0);
  EXPECT_EQ(numbering(2), 100);
  EXPECT_EQ(numbering(3), 101);
  EXPECT_EQ(numbering(4), 0);
  EXPECT_NE(g_brblk.at(brb::kPer50), 0);
  EXPECT_NE(g_brblk.at(brb::kWorkNx), 0);
}

using DogwoodCorrection = UnitTables;

// Factor 0.378 ((x2 + x3) P / 14.7)^0.186 - 0.09 y3 with P in psia; the
// pressure is converted with 1 psi = 6.894757293 kPa (NIST SP 811).
TEST_F(DogwoodCorrection, FactorOfThePackageComponents) {
  CMINIT(0, 0, 0);
  g_dmtab.set_code(dmtab::kSetInternal, dmtab::kPressure) = uc::KPA;
  g_dmref.w(dmref::kPsia) = uc::PSIA;
  g_brblk = DogwoodBlock{};
  INTEGER i3 = -1, i4 = -1;
  REAL f = 0;
  const REAL x[5] = {0.1, 0.2, 0.3, 0.15, 0.25}, y[5] = {0.3, 0.1, 0.2, 0.25, 0.15};
  BRTFCR(1000.0, 5, x, y, i3, i4, f);  // no package numbers at all
  EXPECT_EQ(f, 1.0);
  EXPECT_EQ(i3, 0);
  EXPECT_EQ(i4, 0);

  g_brblk.at(brb::kPkgNum) = ICMGTI(5, 1);
  g_brblk.at(brb::kCorrMap) = ICMGTI(5, 1);
  struct Case {
    INTEGER num[5];
    INTEGER i3, i4;
    bool corrected;
    INTEGER map[5];
  };
  const Case cases[] = {
      {{1, 2, 16, 20, 0}, 0, 0, false, {1, 0, 4, 0, 0}},  // neither 3 nor 4
      {{1, 3, 16, 20, 0}, 2, 0, false, {1, 2, 4, 0, 0}},  // 3 without 4
      {{16, 4, 20, 3, 1}, 4, 2, true, {4, 3, 0, 2, 1}},
  };
  for (const Case& c : cases) {
    for (INTEGER i = 1; i <= 5; ++i) cm_seti(g_brblk.at(brb::kPkgNum) + i, c.num[i - 1]);
    BRTFCR(1000.0, 5, x, y, i3, i4, f);
    EXPECT_EQ(i3, c.i3);
    EXPECT_EQ(i4, c.i4);
    for (INTEGER i = 1; i <= 5; ++i) EXPECT_EQ(cm_geti(g_brblk.at(brb::kCorrMap) + i), c.map[i - 1]);
    if (!c.corrected) {
      EXPECT_EQ(f, 1.0);
      continue;
    }
    const REAL x2 = x[3], x3 = x[1], y3 = y[1];  // package numbers 3 and 4
    const REAL ppsia = 1000.0 / 6.894757293;
    EXPECT_NEAR(f, 0.378 * std::pow((x2 + x3) * ppsia / 14.7, 0.186) - 0.09 * y3, 1e-9);
  }
  g_brblk = DogwoodBlock{};
}

}  // namespace
}  // namespace tvx::pkgtest
