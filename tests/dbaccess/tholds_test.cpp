// Thermodynamic data sets: restore counts the sets, save writes changes and
// releases the record areas, clear writes nothing.
#include "thermo/tholds.hpp"

#include "datamgr/fbibeg.hpp"
#include "datamgr/fbpbeg.hpp"
#include "tests/datamgr/abort_text.hpp"
#include "tests/thermo/thtest.hpp"

namespace tvx::fitest {
namespace {

class DataSetsTHPR : public ThermoSets {
 protected:
  void store_two() {
    SetDef a, b;
    a.name = "PR-SRK";
    a.code[7] = 101;
    a.block[7] = method_block(7);
    b.name = "IDEAL";
    b.status = 1;
    store_th({a, b}, 2, 9);
  }

  // Everything stored of TH: the header, the thermo global block, each
  // index entry (name, pointer, status), read without the family's routines.
  struct ThImage {
    std::vector<INTEGER> ints, pnts, global;
    std::vector<std::string> names;
    std::vector<Ptr> ptrs;
    std::vector<INTEGER> status;
  };
  static void expect_same(const ThImage& a, const ThImage& b) {
    EXPECT_EQ(a.ints, b.ints);
    EXPECT_EQ(a.pnts, b.pnts);
    EXPECT_EQ(a.global, b.global);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.ptrs, b.ptrs);
    EXPECT_EQ(a.status, b.status);
  }
  ThImage th_image() {
    ThImage im;
    Head h = stored(ds::kTh, ds::kThHead);
    im.ints = h.ints;
    im.pnts = h.pnts;
    INTEGER len = 0, core = kUnassigned;
    if (ds_read_block(h.ptr(thd::kGlobal).data(), len, core)) {
      im.global = image(core, len);
      ds_free_block(len, core);
    }
    INTEGER idx = kUnassigned;
    ds_begin_index(ds::kThIndex, idx, h.ptr(thd::kIndex).data());
    INTEGER total = 0, live = 0;
    FBICNT(idx, total, live);
    for (INTEGER n = 1; n <= total; ++n) {
      FChar<12> name;
      Ptr p{};
      INTEGER st = 0, ierr = 0;
      FBINUM(kFbGet, idx, n, name.txt(), p.data(), &st, ierr);
      im.names.emplace_back(name.view());
      im.ptrs.push_back(p);
      im.status.push_back(st);
    }
    ds_clear_index(idx);
    return im;
  }

  // Data set PR: one index entry and a sectored block.
  void store_pr() {
    DsHeader<0, 0, 2, 0> h;
    INTEGER index = kUnassigned;
    ds_begin_index(ds::kPrIndex, index, no_block().data());
    INTEGER data = 17, entry = 0, st = 0;
    Ptr p = no_block();
    FBINAM(kFbPut, index, "RECORD-1", kFbMustBeNew, entry, p.data(), &data, st);
    ds_end_index(index, h.ptr(prd::kIndex));
    INTEGER len = 0;
    INTEGER core = fill_block({5, 3}, {2}, len);
    ds_write_block(h.ptr(prd::kBlock), len, core);
    ds_write_header(kDim, m(), ds::kPr, ds_ref(h));
  }
  // Both data sets restored, a method set current, a word of each changed.
  void change_after_open() {
    load();
    PROLDS(kDim, m(), 0);
    make_current(1);
    ASSERT_NE(g_ths.rec_core, kUnassigned);
    cm_seti(g_thdw.isec2 + thd::kDefaultSet, 1);
    cm_seti(pr_word(), 4242);
  }
  static void expect_released() {
    EXPECT_FALSE(g_thds.loaded);
    EXPECT_EQ(g_thds.core, kUnassigned);
    EXPECT_EQ(g_thds.index, kUnassigned);
    EXPECT_EQ(g_ths.rec_core, kUnassigned);
    EXPECT_FALSE(g_ths.loaded());
    EXPECT_EQ(g_thdw.isec2, kUnassigned);
    EXPECT_FALSE(g_prds.loaded);
    EXPECT_EQ(g_prds.index, kUnassigned);
    EXPECT_EQ(g_prds.core, kUnassigned);
  }

  // Word 1 of the first integer sector of the loaded PR block.
  static INTEGER pr_word() {
    SBSETC(g_prds.len, g_prds.core);
    return g_sb.position(sb::kInt, 1) + 1;
  }
  std::vector<INTEGER> pr_block() {
    Head h = stored(ds::kPr, ds::kPrHead);
    INTEGER len = 0, core = kUnassigned;
    EXPECT_TRUE(ds_read_block(h.ptr(prd::kBlock).data(), len, core));
    std::vector<INTEGER> w = image(core, len);
    ds_free_block(len, core);
    return w;
  }
};

TEST_F(DataSetsTHPR, RestoreLoadsTheDataWordsAndCountsTheSets) {
  store_two();
  g_ths.rec_core = 5;  // left from an earlier database
  g_ths.current_set = 4;
  load();
  const ThDataSet& d = g_thds;
  EXPECT_TRUE(d.loaded);
  EXPECT_NE(d.core, kUnassigned);
  EXPECT_NE(d.index, kUnassigned);
  EXPECT_NE(d.paged, kUnassigned);
  EXPECT_EQ(g_head.thermo_sets, 2);
  EXPECT_EQ(thdw_word2(thd::kDefaultSet), 2);
  EXPECT_EQ(thdw_word2(thd::kProblemWater), 9);
  EXPECT_EQ(thdw_word2(9), 0);  // beyond the sector
  // Integer sector 1 (6 words) comes just before sector 2, the real sector after both.
  EXPECT_EQ(g_thdw.isec2 - g_thdw.isec1, 6);
  EXPECT_GT(2 * (g_thdw.rsec1 + 1) - 1, g_thdw.isec2 + 8);
  EXPECT_EQ(g_ths.rec_core, kUnassigned);
  EXPECT_EQ(g_ths.comp_core, kUnassigned);
  EXPECT_EQ(g_ths.current_set, -1);
  EXPECT_FALSE(g_ths.loaded());
}

// The stored paged block is an integer block of 7-integer entries, 20 to a
// page, 3 pages; the sets read through it as before. A stored block of
// another element type ends the restore with the paged block's type abort.
TEST_F(DataSetsTHPR, PagedBlockIsAnIntegerBlockOfSevenWordEntries) {
  store_two();
  Head h = stored(ds::kTh, ds::kThHead);
  INTEGER paged = kUnassigned, st = 0;
  FBPBEG(sb::kTypeInt, 7, 20, 3, paged, h.ptr(thd::kPaged).data(), st);
  EXPECT_EQ(st, 1);
  const INTEGER pages = fb_ctl(paged, fbc::kMaxPages);
  EXPECT_EQ(pages, 3);
  FBPCLR(paged);
  load();
  EXPECT_EQ(g_head.thermo_sets, 2);
  make_current(1);
  EXPECT_NE(g_ths.rec_core, kUnassigned);
  THCLRS(kDim, m());

  // The same data set with a paged block of disk pointers.
  paged = kUnassigned;
  FBPBEG(sb::kTypePointer, 9, 20, 5, paged, no_block().data(), st);
  FBPEND(paged, h.pnts.data() + (thd::kPaged - 1) * dp::kLen);
  ds_write_header(kDim, m(), ds::kTh, h.ref());
  EXPECT_ABORT(load(), "BLOCK IS NOT A PAGED INTEGER BLOCK", "SUBSYSTEM FB", "FAILED IN FBPBEG", "BLK TYP 9");
}

TEST_F(DataSetsTHPR, EmptyNameIndexGivesNoSets) {
  store_th({}, 0);
  g_head.thermo_sets = 3;
  load();
  EXPECT_EQ(g_head.thermo_sets, 0);
}

TEST_F(DataSetsTHPR, OpenAndCloseWithoutChangeLeavesBothUnchanged) {
  store_two();
  store_pr();
  const ThImage th = th_image();
  const std::vector<INTEGER> pr = pr_block();
  ASSERT_FALSE(th.global.empty());
  load();
  PROLDS(kDim, m(), 0);
  THCLSS(kDim, m());
  PRCLSS(kDim, m());
  expect_same(th_image(), th);
  EXPECT_EQ(pr_block(), pr);
  Head h = stored(ds::kPr, ds::kPrHead);
  INTEGER idx = kUnassigned;
  ds_begin_index(ds::kPrIndex, idx, h.ptr(prd::kIndex).data());
  FChar<12> name;
  Ptr p{};
  INTEGER data = 0, ierr = 0;
  FBINUM(kFbGet, idx, 1, name.txt(), p.data(), &data, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(feq(name, "RECORD-1"));
  EXPECT_EQ(data, 17);
  ds_clear_index(idx);
}

TEST_F(DataSetsTHPR, SaveWritesChangesAndReleasesTheRecordAreas) {
  store_two();
  store_pr();
  change_after_open();
  THCLSS(kDim, m());
  PRCLSS(kDim, m());
  expect_released();
  EXPECT_EQ(g_thds.paged, kUnassigned);
  load();
  PROLDS(kDim, m(), 0);
  EXPECT_EQ(thdw_word2(thd::kDefaultSet), 1);
  EXPECT_EQ(cm_geti(pr_word()), 4242);
}

TEST_F(DataSetsTHPR, ClearWritesNothingAndReleasesEverything) {
  store_two();
  store_pr();
  const ThImage th = th_image();
  const std::vector<INTEGER> pr = pr_block();
  change_after_open();
  THCLRS(kDim, m());
  PRCLRS(kDim, m());
  expect_released();
  expect_same(th_image(), th);
  EXPECT_EQ(pr_block(), pr);
  // Save and clear of a data set never restored do nothing.
  THCLSS(kDim, m());
  THCLRS(kDim, m());
  PRCLSS(kDim, m());
  expect_same(th_image(), th);
}

}  // namespace
}  // namespace tvx::fitest
