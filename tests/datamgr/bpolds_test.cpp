// Problem data set restore and save: defaults for undefined entries, entered
// values in effect, short sectors, and a save/restore round trip.
#include "datamgr/bpolds.hpp"

#include "dstest.hpp"

namespace tvx::fitest {
namespace {

class Problem : public DataSets {
 protected:
  // A problem record with sectors of ni integers and nr reals, the entered
  // values as given (the rest undefined) and the values in effect zero.
  void record(std::vector<INTEGER> ents, std::vector<REAL> entr, INTEGER ni = 7, INTEGER nr = 2) {
    BpFamily& b = g_bp;
    b.record = fill_block({ni, ni}, {nr, nr}, b.record_len);
    for (INTEGER k = 1; k <= ni; ++k) {
      cm_seti(g_sb.position(sb::kInt, 1) + k, k <= INTEGER(ents.size()) ? ents[k - 1] : kUndefInt);
      cm_seti(g_sb.position(sb::kInt, 2) + k, 0);
    }
    for (INTEGER k = 1; k <= nr; ++k) {
      cm_setr(g_sb.position(sb::kReal, 1) + k, k <= INTEGER(entr.size()) ? entr[k - 1] : kUndefReal);
      cm_setr(g_sb.position(sb::kReal, 2) + k, 0.0);
    }
  }
  // Integer and real sector 2 of the record in memory.
  std::vector<INTEGER> in_effect_ints() {
    SBSETC(g_bp.record_len, g_bp.record);
    const INTEGER n = g_sb.count(sb::kInt, 2);
    return image(g_sb.position(sb::kInt, 2), n);
  }
  std::vector<REAL> in_effect_reals() {
    SBSETC(g_bp.record_len, g_bp.record);
    std::vector<REAL> v;
    for (INTEGER k = 1; k <= g_sb.count(sb::kReal, 2); ++k) v.push_back(cm_getr(g_sb.position(sb::kReal, 2) + k));
    return v;
  }
  std::vector<INTEGER> options() {
    std::vector<INTEGER> v;
    for (int k : bp::kIntOption) v.push_back(g_popt.w(k));
    return v;
  }
};

TEST_F(Problem, UndefinedEnteredValuesTakeTheDefaults) {
  empty_set(ds::kBp, ds::kBpHead);
  BPOLDS(kDim, m(), 0);
  record({}, {});
  BPFILM();
  EXPECT_EQ(in_effect_ints(), (std::vector<INTEGER>{3, 3, 1, 0, 2, 2, 0}));
  EXPECT_EQ(in_effect_reals(), (std::vector<REAL>{1.0, 98.0}));
  EXPECT_EQ(options(), (std::vector<INTEGER>{3, 3, 1, 0, 2, 2, 0}));
  EXPECT_EQ(g_popt.curve_first, 1.0);
  EXPECT_EQ(g_popt.curve_last, 98.0);
}

TEST_F(Problem, EnteredValuesAreInEffect) {
  empty_set(ds::kBp, ds::kBpHead);
  BPOLDS(kDim, m(), 0);
  // -1E35 counts as undefined, anything above as entered.
  record({1, kUndefInt, 5, -4, 0, 9, 12}, {-1.0e35, -0.99e35});
  BPFILM();
  EXPECT_EQ(options(), (std::vector<INTEGER>{1, 3, 5, -4, 0, 9, 12}));
  EXPECT_EQ(g_popt.w(11), 12);
  EXPECT_EQ(g_popt.curve_first, 1.0);
  EXPECT_EQ(g_popt.curve_last, -0.99e35);
}

TEST_F(Problem, ShortSectorsAreReadAndWrittenWithinThemselves) {
  empty_set(ds::kBp, ds::kBpHead);
  BPOLDS(kDim, m(), 0);
  record({6, 6, 6}, {50.0}, 3, 1);
  BPFILM();
  EXPECT_EQ(in_effect_ints(), (std::vector<INTEGER>{6, 6, 6}));
  EXPECT_EQ(in_effect_reals(), (std::vector<REAL>{50.0}));
  EXPECT_EQ(options(), (std::vector<INTEGER>{6, 6, 6, 0, 2, 2, 0}));
  EXPECT_EQ(g_popt.curve_last, 98.0);
}

TEST_F(Problem, RoundTrip) {
  Head h(ds::kBpHead);
  h.ints[0] = 42;
  h.text = "HEADER TEXTS";
  ds_write_header(kDim, m(), ds::kBp, h.ref());
  BPOLDS(kDim, m(), 0);
  EXPECT_TRUE(g_bp.loaded);
  EXPECT_EQ(g_bp.record, kUnassigned);
  EXPECT_EQ(options(), (std::vector<INTEGER>{3, 3, 1, 0, 2, 2, 0}));  // no record: the defaults
  EXPECT_EQ(ftrim(g_bp.problem.view()), "$NONAME");
  EXPECT_EQ(g_bp.area, kUnassigned);
  record({2, 2}, {10.0, 90.0});
  Ptr p = no_block();
  INTEGER entry = 0, st = -1;
  FBINAM(kFbPut, g_bp.index, "PROBLEM-A", kFbEither, entry, p.data(), nullptr, st);
  g_bp.area = ICMGTI(20, 1);
  g_bp.area_uses = 1;
  BPCLSS(kDim, m());
  EXPECT_EQ(g_bp.record, kUnassigned);
  EXPECT_EQ(g_bp.area, kUnassigned);

  bp_forget();
  g_popt = ProblemOptionBlock{};
  BPOLDS(kDim, m(), 0);
  EXPECT_EQ(g_bp.head.w(1), 42);
  EXPECT_EQ(g_bp.head.text.view(), "HEADER TEXTS");
  EXPECT_EQ(options(), (std::vector<INTEGER>{2, 2, 1, 0, 2, 2, 0}));
  EXPECT_EQ(in_effect_ints(), (std::vector<INTEGER>{2, 2, 1, 0, 2, 2, 0}));
  EXPECT_EQ(g_popt.curve_first, 10.0);
  EXPECT_EQ(g_popt.curve_last, 90.0);
  FBINAM(kFbGet, g_bp.index, "PROBLEM-A", kFbMustExist, entry, p.data(), nullptr, st);
  EXPECT_EQ(st, 0);
  BPCLRS(kDim, m());
  EXPECT_EQ(g_bp.record, kUnassigned);
  EXPECT_EQ(g_bp.index, kUnassigned);
}

}  // namespace
}  // namespace tvx::fitest
