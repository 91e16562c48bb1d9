// Problem records: every word of the global record reaches its block; short,
// over-long and missing records leave the defaults; read failures end the run.
#include "dbaccess/comrd.hpp"

#include <cstring>
#include <functional>
#include <vector>

#include "datamgr/entblk.hpp"
#include "datamgr/fileio.hpp"
#include "dbaccess/comld.hpp"
#include "runtime/chstor.hpp"
#include "runtime/otline.hpp"
#include "tests/datamgr/dstest.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thblk.hpp"

namespace tvx::fitest {
namespace {

constexpr Str kText32 = "GAS PLANT NORTH";
constexpr Str kText80 = "Inlet separation, dehydration and the sales gas compressors";

// Integer word k of a test record: 10000 + k.
constexpr INTEGER tag(int k) { return 10000 + k; }

class ProblemRecords : public DataSets {
 protected:
  void SetUp() override {
    DataSets::SetUp();
    SETCOM();
    COMLD();
  }
  void TearDown() override {
    comrd_forget();
    g_thopt = ThOptionWords{};
    g_eosx = EosExchange{};
    g_thctl = ThControl{};
    g_report_problem = ReportProblemTexts{};
    DataSets::TearDown();
  }

  // A global problem record of n words: integer word k = tag(k), the reals
  // 1.5, 2.5, ..., 7.5 at words 1, 3, ..., 13 and the two texts at 150 and
  // 158 (as far as the record reaches).
  static std::vector<INTEGER> global_record(int n) {
    std::vector<INTEGER> w(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) w[k - 1] = tag(k);
    for (int j = 0; j < 7; ++j) {
      const int k = 1 + 2 * j;
      const REAL r = 1.5 + j;
      if (k + 1 <= n) std::memcpy(&w[k - 1], &r, sizeof r);
    }
    INTEGER ierr = 0;
    if (n >= 157) CHSTOR(kText32, &w[149], 8, ierr);
    if (n >= 177) CHSTOR(kText80, &w[157], 20, ierr);
    return w;
  }

  // Stores the words as a block; the directory words addr, len locate it.
  static void store(std::vector<INTEGER> w, int addr_word, int len_word) {
    INTEGER addr = kNone;
    const INTEGER n = static_cast<INTEGER>(w.size());
    FILEIO(kFiWrite, w.data(), n, n, addr);
    g_pdir.w(addr_word) = addr;
    g_pdir.w(len_word) = n;
  }
  static void store_global(int n) { store(global_record(n), pdir::kGlobalAddr, pdir::kGlobalLen); }
};

// Where each part of the global problem record goes.
struct Dest {
  int word;                        // first record word
  std::function<INTEGER()> live;   // the destination word
};

const Dest kIntDests[] = {
    {101, [] { return g_prob.o(1); }},          {111, [] { return g_prob.o(11); }},
    {112, [] { return g_eosx.w(1); }},          {115, [] { return g_eosx.w(2); }},
    {116, [] { return g_eosx.w(3); }},          {114, [] { return g_eosx.w(4); }},
    {117, [] { return g_eosx.w(eosx::kAssociation); }},
    {118, [] { return g_prob.kept118[0]; }},    {120, [] { return g_prob.kept118[2]; }},
    {121, [] { return g_prob.kept121[0]; }},    {122, [] { return g_prob.kept121[1]; }},
    {123, [] { return g_mdc.sz(1); }},          {133, [] { return g_mdc.sz(mdc::kRealWork); }},
    {136, [] { return g_mdc.sz(mdc::kIntWork); }},
    {137, [] { return g_prob.o(12); }},         {145, [] { return g_prob.o(20); }},
    {145, [] { return g_report_problem.show; }},
    {146, [] { return g_prob.o(21); }},         {149, [] { return g_prob.o(24); }},
    {178, [] { return g_prob.kept178[0]; }},    {181, [] { return g_prob.kept178[3]; }},
    {182, [] { return g_prob.kept182[0]; }},    {184, [] { return g_prob.kept182[2]; }},
    {185, [] { return g_prob.kept185[0]; }},    {224, [] { return g_prob.kept185[39]; }},
    {225, [] { return g_rw.w(rwd::kProblemWord); }},
    {226, [] { return g_thctl.word; }},         {227, [] { return g_prob.kept227; }},
};

struct RealDest {
  int word;
  REAL value;  // as global_record writes it
  std::function<REAL()> live;
};

const RealDest kRealDests[] = {
    {1, 1.5, [] { return g_prob.end_point; }},    {3, 2.5, [] { return g_prob.init_point; }},
    {5, 3.5, [] { return g_prob.kept_real[0]; }}, {7, 4.5, [] { return g_prob.kept_real[1]; }},
    {9, 5.5, [] { return g_head.std_vol; }},      {11, 6.5, [] { return g_head.std_temp; }},
    {13, 7.5, [] { return g_head.std_pres; }},
};

TEST_F(ProblemRecords, EveryWordOfTheGlobalRecordReachesItsBlock) {
  store_global(prec::kWords);
  COMRD();
  for (const Dest& d : kIntDests) EXPECT_EQ(d.live(), tag(d.word)) << "record word " << d.word;
  for (const RealDest& d : kRealDests) EXPECT_EQ(d.live(), d.value) << "record word " << d.word;
  EXPECT_EQ(ftrim(g_report_problem.text32), kText32);
  EXPECT_EQ(ftrim(g_report_problem.text80), kText80);
  // Words 113 and 15..100 are not read: nothing took their values.
  for (int x = 1; x <= eosx::kWords; ++x) EXPECT_NE(g_eosx.w(x), tag(113));
}

// Defaults the preset gives for the parts a short record does not reach.
void expect_defaults_from(int first_missing) {
  for (const Dest& d : kIntDests) {
    if (d.word < first_missing) continue;
    EXPECT_NE(d.live(), tag(d.word)) << "record word " << d.word;
  }
  EXPECT_EQ(g_thctl.word, 1);
  EXPECT_EQ(g_mdc.sz(mdc::kRealWork), 0);
  EXPECT_EQ(g_prob.o(12), 0);
  EXPECT_EQ(g_prob.kept121, (std::array<INTEGER, 2>{0, kNone}));
  EXPECT_TRUE(fblank(g_report_problem.text32));
}

TEST_F(ProblemRecords, AShortRecordFillsWhatItHasAndLeavesTheDefaults) {
  store_global(120);
  COMRD();
  EXPECT_EQ(g_prob.o(1), tag(101));
  EXPECT_EQ(g_eosx.w(eosx::kAssociation), tag(117));
  EXPECT_EQ(g_prob.kept118[2], tag(120));
  expect_defaults_from(121);
}

TEST_F(ProblemRecords, ARecordEndingInsideARealLeavesThatReal) {
  store_global(13);  // word 13 is the first half of the standard pressure
  COMRD();
  EXPECT_EQ(g_head.std_temp, 6.5);
  EXPECT_EQ(g_head.std_pres, 101.325);
  EXPECT_EQ(g_prob.o(1), 1);
  expect_defaults_from(101);
}

TEST_F(ProblemRecords, AnOverLongRecordIsReadForItsFirst280Words) {
  store_global(prec::kWords + 40);
  COMRD();
  for (const Dest& d : kIntDests) EXPECT_EQ(d.live(), tag(d.word)) << "record word " << d.word;
  EXPECT_EQ(ftrim(g_report_problem.text80), kText80);
}

TEST_F(ProblemRecords, TheOptionRecordFillsTheOptionWordsAsFarAsTheyReach) {
  struct Case {
    int len;
    INTEGER count;
  };
  for (const Case c : {Case{5, 5}, Case{thopt::kWords, thopt::kWords},
                       Case{thopt::kWords + 37, thopt::kWords}}) {
    std::vector<INTEGER> w(static_cast<std::size_t>(c.len));
    for (int k = 1; k <= c.len; ++k) w[k - 1] = 500000 + k;
    store(w, pdir::kThOptAddr, pdir::kThOptLen);
    g_thopt.iw.fill(-9);
    COMRD();
    EXPECT_EQ(g_thopt.count, c.count) << "record of " << c.len;
    EXPECT_EQ(g_thopt.w(1), 500001);
    EXPECT_EQ(g_thopt.w(c.count), 500000 + c.count);
    if (c.count < thopt::kWords) {
      EXPECT_EQ(g_thopt.w(c.count + 1), 0);
    }
  }
}

TEST_F(ProblemRecords, RecordsTheDirectoryDoesNotLocateLeaveTheDefaults) {
  for (INTEGER addr : {kNone, INTEGER{0}}) {
    g_pdir.w(pdir::kThOptAddr) = g_pdir.w(pdir::kGlobalAddr) = addr;
    g_pdir.w(pdir::kThOptLen) = g_pdir.w(pdir::kGlobalLen) = 50;
    COMRD();
    EXPECT_EQ(g_thopt.count, 0);
    EXPECT_EQ(g_head.std_temp, 288.7055555555556);
    expect_defaults_from(1);
  }
  store_global(prec::kWords);
  g_pdir.w(pdir::kGlobalLen) = 0;
  COMRD();
  expect_defaults_from(1);
}

// A record in a file group that is not attached: the block read ends the run.
TEST_F(ProblemRecords, AReadFailureEndsTheRunInTheFileLayer) {
  g_pdir.w(pdir::kGlobalAddr) = 911000001;
  g_pdir.w(pdir::kGlobalLen) = 100;
  EXPECT_ABORT(COMRD(), "FILEIO");
}

}  // namespace
}  // namespace tvx::fitest
