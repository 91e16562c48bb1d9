// Component data set restore, save and clear: round trips, short class
// sectors, optional blocks never read, and the fatal ends of bad data sets.
#include "datamgr/coolds.hpp"

#include "datamgr/cmspbl.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/scfind.hpp"
#include "dstest.hpp"

namespace tvx::fitest {
namespace {

constexpr INTEGER kNc1 = 5, kNc2 = 2;

class Components : public DataSets {
 protected:
  void restore(INTEGER mode = 0) { COOLDS(kDim, m(), mode); }
  void save() { COCLSS(kDim, m()); }

  // Fills every part of the family in memory after the restore of an empty
  // data set: the class block, the data blocks, index entries, the special
  // property blocks, a paged entry and a changed component record in a slot.
  void fill() {
    CoFamily& f = g_cof;
    for (int k = 1; k <= co::kWords; ++k) g_co.w(k) = 7 * k;
    g_co.w(co::kTotal) = kNc1 + kNc2;
    g_co.w(co::kClass1) = kNc1;
    g_co.w(co::kClass2) = kNc2;
    g_co.w(co::kVapLiq) = kNc1;
    g_co.w(co::kVapLiq2) = kNc1 - 1;
    f.core_of(cof::kControl) = fill_block({10, co::kWords}, {}, f.len_of(cof::kControl));
    f.core_of(cof::kData1) = fill_block(std::vector<INTEGER>(27, kNc1 + kNc2),
                                        std::vector<INTEGER>(45, kNc1 + kNc2), f.len_of(cof::kData1));
    f.core_of(cof::kData2) = fill_block({3, 3, 3}, std::vector<INTEGER>(17, 2), f.len_of(cof::kData2));
    f.core_of(cof::kOptReal) = fill_block({}, {11}, f.len_of(cof::kOptReal));
    for (int k = 13; k <= 15; ++k) f.core_of(k) = fill_block({k}, {}, f.len_of(k));

    const char* names[] = {"METHANE", "ETHANE", "PROPANE", "N-BUTANE", "WATER"};
    for (INTEGER i = 1; i <= kNc1; ++i) put(f.index1, names[i - 1], {i, 100 + i, 0});
    put(f.index2, "SOLID CARBON", {kNc1 + 1, 0, 0});
    put(f.segments, "SEG1", {2, 0});
    put(f.segments, "SEG2", {1, 0});
    put(f.segments, "SEG3", {2, 0});

    INTEGER count = 101, st = -1;
    CMSPBL(count, spb::kDefine, 1, f.len_of(cof::kSpecial1), f.core_of(cof::kSpecial1), st);
    ASSERT_EQ(st, 0);
    count = 75;
    CMSPBL(count, spb::kDefine, 2, f.len_of(cof::kSpecial2), f.core_of(cof::kSpecial2), st);
    ASSERT_EQ(st, 0);
    std::string entry(96, ' ');
    entry.replace(0, 11, "PAGED ENTRY");
    FBPCHR(kFbWrite, f.paged[1], 3, Txt(entry.data(), entry.size()));

    // Component 2's record, changed in a slot; component 3's record only read.
    record_in_slot(2, 1);
    record_in_slot(3, 0);
  }

  void put(INTEGER index, Str name, std::vector<INTEGER> data) {
    data.resize(4, 0);
    INTEGER entry = 0, st = -1;
    Ptr p = no_block();
    FBINAM(kFbPut, index, name, kFbMustBeNew, entry, p.data(), data.data(), st);
    ASSERT_EQ(st, 0);
  }

  // A 40-word record of component n in a class-1 slot, its integers n*100+j.
  void record_in_slot(INTEGER n, INTEGER write) {
    INTEGER slot = 0, core = 0, state = 0;
    SCFIND(n, 40, 0, g_cof.slots1, slot, core, state);
    ASSERT_GT(slot, 0);
    INTEGER len = 40, ierr = 0;
    SBSGLC(len, core, 0, ierr, 0, 0, 0, 8, 0, 0, 0);
    for (INTEGER j = 1; j <= 8; ++j) cm_seti(g_sb.position(sb::kInt, 1) + j, 100 * n + j);
    SCSET(g_cof.slots1, slot, "WRITE", "STORE", write);
  }

  static Ptr entry_ptr(INTEGER index, INTEGER n, std::string* name = nullptr) {
    Ptr p = no_block();
    FChar<16> nm;
    INTEGER data[4] = {}, st = -1;
    FBINUM(kFbGet, index, n, nm.txt(), p.data(), data, st);
    if (name) *name = std::string(ftrim(nm.view()));
    return p;
  }
};

TEST_F(Components, EmptyDataSetRestoresAnUnloadedFamilyWithItsStructures) {
  empty_set(ds::kCo, ds::kCoHead);
  g_co.w(4) = 99;
  restore();
  const CoFamily& f = g_cof;
  EXPECT_TRUE(f.loaded);
  EXPECT_EQ(g_co.w(4), 0);
  for (int k : cof::kDataBlocks) EXPECT_EQ(f.core[static_cast<std::size_t>(k - 1)], kUnassigned) << k;
  EXPECT_EQ(co_descriptor(1).ivec(1), kUnassigned);
  EXPECT_EQ(co_descriptor(2).w(4), kUnassigned);
  EXPECT_EQ(f.opt_real, kUnassigned);
  EXPECT_EQ(f.opt_real_count, 0);
  EXPECT_EQ(cm_geti(f.slots1 + sc::kCount), ds::kCoSlots);
  EXPECT_EQ(cm_geti(f.slots2 + sc::kCount), ds::kCoSlots);
  EXPECT_NE(f.index1, kUnassigned);
  EXPECT_NE(f.paged[2], kUnassigned);
  EXPECT_EQ(f.seg_total, 0);
  COCLRS(kDim, m());
  EXPECT_EQ(f.slots1, kUnassigned);
  EXPECT_EQ(f.index1, kUnassigned);
  EXPECT_FALSE(f.loaded);
}

TEST_F(Components, RestoreModeOtherThanZeroGivesOneSlot) {
  empty_set(ds::kCo, ds::kCoHead);
  restore(1);
  EXPECT_EQ(cm_geti(g_cof.slots1 + sc::kCount), 1);
  EXPECT_EQ(cm_geti(g_cof.slots2 + sc::kCount), 1);
}

TEST_F(Components, RoundTrip) {
  empty_set(ds::kCo, ds::kCoHead);
  restore();
  fill();
  const CoClassBlock block = g_co;
  const std::vector<INTEGER> b13 = image(g_cof.core_of(13), g_cof.len_of(13));
  save();
  EXPECT_FALSE(g_cof.loaded);
  EXPECT_EQ(g_cof.slots1, kUnassigned);
  EXPECT_EQ(g_cof.index2, kUnassigned);
  EXPECT_EQ(g_cof.core_of(cof::kData1), kUnassigned);
  EXPECT_EQ(co_descriptor(1).ivec(1), kUnassigned);

  co_forget();
  restore();
  const CoFamily& f = g_cof;
  EXPECT_EQ(g_co.word, block.word);
  EXPECT_EQ(g_co.nc1(), kNc1);

  // Class-1 descriptor: every vector of the data block; class 2 follows class 1.
  const CoDescriptor& d1 = co_descriptor(1);
  const CoDescriptor& d2 = co_descriptor(2);
  for (int i = 1; i <= codesc::kIntVectors; ++i)
    for (INTEGER j = 1; j <= kNc1 + kNc2; ++j) ASSERT_EQ(cm_geti(d1.ivec(i) + j), 1000 * i + j);
  for (int i = 1; i <= codesc::kRealVectors; ++i)
    for (INTEGER j = 1; j <= kNc1 + kNc2; ++j) ASSERT_EQ(cm_getr(d1.rvec(i) + j), i + j / 1000.0);
  EXPECT_EQ(d2.ivec(4), d1.ivec(4) + kNc1);
  EXPECT_EQ(d2.ivec(13), d1.ivec(13) + kNc1);
  EXPECT_EQ(d2.rvec(1), d1.rvec(1) + kNc1);
  EXPECT_EQ(cm_geti(d2.ivec(4) + 1), 4000 + kNc1 + 1);
  EXPECT_EQ(cm_getr(d2.rvec(1) + 2), 1 + (kNc1 + 2) / 1000.0);
  EXPECT_EQ(d2.ivec(1), kUnassigned);
  // Published positions of the class-1 block.
  EXPECT_EQ(f.int_sector[0], d1.ivec(1));
  EXPECT_EQ(f.int_sector[9], d1.ivec(10));
  EXPECT_EQ(f.first_sector[sb::kInt - 1], d1.ivec(1));
  EXPECT_EQ(f.first_sector[sb::kReal - 1], d1.rvec(1));
  EXPECT_EQ(f.first_sector[sb::kSys - 1], kUnassigned);

  // Second data block, optional real block, further blocks.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cm_geti(f.data2_int[i] + 3), 1000 * (i + 1) + 3);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(cm_getr(f.data2_real[i] + 2), i + 1 + 0.002);
  EXPECT_EQ(f.opt_real_count, 11);
  EXPECT_EQ(cm_getr(f.opt_real + 11), 1.011);
  EXPECT_EQ(image(f.core[12], f.len[12]), b13);

  // Indexes, segments, special-property blocks and paged entries.
  std::string name;
  entry_ptr(f.index1, 4, &name);
  EXPECT_EQ(name, "N-BUTANE");
  entry_ptr(f.index2, 1, &name);
  EXPECT_EQ(name, "SOLID CARBON");
  EXPECT_EQ(f.seg_total, 3);
  EXPECT_EQ(f.seg_normal, 2);
  EXPECT_EQ(cm_geti(g_spptr[0].sector(1) + 1), 101);
  EXPECT_EQ(cm_geti(g_spptr[1].sector(1) + 1), 75);
  std::string entry(96, ' ');
  FBPCHR(kFbRead, f.paged[1], 3, Txt(entry.data(), entry.size()));
  EXPECT_EQ(ftrim(entry), "PAGED ENTRY");

  // The changed record went to its index entry; the one only read did not.
  const Ptr p2 = entry_ptr(f.index1, 2);
  ASSERT_NE(p2[dp::kAddress - 1], kNone);
  INTEGER len = 0, core = kUnassigned, st = -1;
  SBRDC(len, core, p2.data(), st);
  ASSERT_EQ(st, 0);
  for (INTEGER j = 1; j <= 8; ++j) EXPECT_EQ(cm_geti(g_sb.position(sb::kInt, 1) + j), 200 + j);
  CMFREI(core);
  EXPECT_EQ(entry_ptr(f.index1, 3)[dp::kAddress - 1], kNone);
  COCLRS(kDim, m());
}

TEST_F(Components, SaveWritesNothingForAnOptionalBlockNeverRead) {
  empty_set(ds::kCo, ds::kCoHead);
  restore();
  g_cof.core_of(cof::kData1) = fill_block({4}, {4}, g_cof.len_of(cof::kData1));
  save();
  const Head h = stored(ds::kCo, ds::kCoHead);
  EXPECT_NE(h.ptr(cof::kData1)[dp::kAddress - 1], kNone);
  EXPECT_EQ(h.ptr(cof::kOptReal), no_block());
  EXPECT_EQ(h.ptr(13), no_block());
  EXPECT_EQ(h.ptr(cof::kSpecial1), no_block());
}

TEST_F(Components, AShortClassSectorFillsItsWordsOnly) {
  empty_set(ds::kCo, ds::kCoHead);
  restore();
  g_co.w(1) = 5;
  g_co.w(100) = 8;
  g_co.w(101) = 9;
  g_cof.core_of(cof::kControl) = fill_block({1, 100}, {}, g_cof.len_of(cof::kControl));
  save();
  co_forget();
  restore();
  EXPECT_EQ(g_co.w(1), 5);
  EXPECT_EQ(g_co.w(100), 8);
  EXPECT_EQ(g_co.w(101), 0);
}

TEST_F(Components, ClearWritesNothing) {
  empty_set(ds::kCo, ds::kCoHead);
  restore();
  fill();
  const std::vector<INTEGER> before = master_;
  COCLRS(kDim, m());
  EXPECT_EQ(master_, before);
  EXPECT_EQ(g_cof.core_of(cof::kSpecial2), kUnassigned);
  co_forget();
  restore();
  EXPECT_EQ(g_co.w(co::kClass1), 0);
  EXPECT_EQ(g_cof.seg_total, 0);
}

// The vapour-liquid counts walk the stream's component vectors (the
// transport routines' water-free compositions among them): a count beyond
// the class-1 count, or below zero, is a damaged data set.
TEST_F(Components, VapourLiquidCountsBeyondTheClassOneCountEndTheRun) {
  struct Case {
    int word;
    INTEGER value;
  } cases[] = {{co::kVapLiq, kNc1 + 1}, {co::kVapLiq2, kNc1 + 1}, {co::kVapLiq, -1},
               {co::kVapLiq2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.word << " " << c.value);
    empty_set(ds::kCo, ds::kCoHead);
    restore();
    fill();
    g_co.w(c.word) = c.value;
    save();
    co_forget();
    EXPECT_ABORT(restore(), "COMPONENT COUNTS BEYOND THE COMPONENT DATA BLOCK");
  }
  // The counts at their bounds restore.
  empty_set(ds::kCo, ds::kCoHead);
  restore();
  fill();
  g_co.w(co::kVapLiq2) = 0;
  save();
  co_forget();
  restore();
  EXPECT_EQ(g_co.nv(), kNc1);
}

TEST_F(Components, MissingOrOverlongDataSetEndsTheRun) {
  EXPECT_ABORT(restore(), "BLOCK IS NOT A SHORTCUT BLOCK");
  empty_set(ds::kCo, {0, 0, cof::kBlocks + 1, 0});
  EXPECT_ABORT(restore(), "POINTER SIZES DO NOT MATCH");
}

}  // namespace
}  // namespace tvx::fitest
