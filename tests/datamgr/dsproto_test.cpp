// Data set protocol: header rewrites, master block updates, flushes of changed
// slots only, index round trips, and the fatal ends of missing or bad sets.
#include "datamgr/dsproto.hpp"

#include <functional>

#include "datamgr/gblold.hpp"
#include "datamgr/scfind.hpp"
#include "dstest.hpp"

namespace tvx::fitest {
namespace {

using Protocol = DataSets;

TEST_F(Protocol, HeaderRewrittenInPlaceLeavesTheMasterBlockAlone) {
  Head h(ds::kRgHead);
  EXPECT_TRUE(ds_write_header(kDim, m(), ds::kRg, h.ref()));  // new: entered
  const Ptr first = entry(ds::kRg);
  const std::vector<INTEGER> master = master_;
  Head again = stored(ds::kRg, ds::kRgHead);
  EXPECT_FALSE(ds_write_header(kDim, m(), ds::kRg, again.ref()));
  EXPECT_EQ(master_, master);
  EXPECT_EQ(entry(ds::kRg), first);
}

TEST_F(Protocol, MovedHeaderUpdatesTheMasterBlock) {
  // A GLOBAL data set of 40 words restored into 100 and saved with 100 moves.
  std::vector<INTEGER> a(100, 0);
  for (int k = 0; k < 40; ++k) a[k] = k + 1;
  GBLCLS(kDim, m(), 40, a.data());
  const Ptr before = entry(ds::kGlobal);
  std::vector<INTEGER> b(100, -5);
  GBLOLD(kDim, m(), 100, b.data());
  for (int k = 0; k < 40; ++k) EXPECT_EQ(b[k], k + 1);
  EXPECT_EQ(b[40], -5);  // not stored: left as it was
  GBLCLS(kDim, m(), 100, b.data());
  const Ptr after = entry(ds::kGlobal);
  EXPECT_NE(after[dp::kAddress - 1], before[dp::kAddress - 1]);
  EXPECT_EQ(after[dp::kTotal - 1] > before[dp::kTotal - 1], true);
  std::vector<INTEGER> c(100, 0);
  GBLOLD(kDim, m(), 100, c.data());
  EXPECT_EQ(c, b);
}

TEST_F(Protocol, GlobalLongerThanTheCallersArrayEndsTheRun) {
  std::vector<INTEGER> a(100, 3);
  GBLCLS(kDim, m(), 100, a.data());
  EXPECT_ABORT(GBLOLD(kDim, m(), 99, a.data()), "INTEGER SIZES DO NOT MATCH", "FBSHRT");
}

// Every restore of a data set missing from its master block ends the run.
TEST_F(Protocol, MissingDataSetsEndTheRun) {
  std::vector<INTEGER> a(100, 0);
  const std::vector<std::pair<const char*, std::function<void()>>> restores = {
      {"GOM", [&] { GOMOLD(kDim, m(), 0); }}, {"BP", [&] { BPOLDS(kDim, m(), 0); }},
      {"CO", [&] { COOLDS(kDim, m(), 0); }},  {"RG", [&] { RGOLDS(kDim, m(), 0); }},
      {"VI", [&] { VIOLDS(kDim, m(), 0); }},  {"DM1", [&] { D1OLDS(kDim, m(), 0); }},
      {"DM2", [&] { D2OLDS(kDim, m(), 0); }}, {"GLOBAL", [&] { GBLOLD(kDim, m(), 100, a.data()); }},
      {"GDP", [&] { GDPOLD(kDim, m()); }},    {"GTI", [&] { GTIOLD(kDim, m()); }},
      {"NC", [&] { NCOLDS(kDim, m(), 0); }},  {"CS", [&] { CSOLDS(kDim, m(), 0); }},
      {"LP", [&] { LPOLDS(kDim, m(), 0); }},  {"RW", [&] { RWOLDS(kDim, m(), 0); }},
      {"RX", [&] { RXOLDS(kDim, m(), 0); }},  {"SQ", [&] { SQOLDS(kDim, m(), 0); }},
      {"SR", [&] { SROLDS(kDim, m(), 0); }},  {"UN", [&] { UNOLDS(kDim, m(), 0); }},
      {"VS", [&] { VSOLDS(kDim, m(), 0); }},
  };
  for (const auto& [name, f] : restores) {
    SCOPED_TRACE(name);
    EXPECT_ABORT(f(), "BLOCK IS NOT A SHORTCUT BLOCK", "FBSHRT");
  }
}

TEST_F(Protocol, NamesAndSizesOfAStoredHeaderAreChecked) {
  // A stored integer array longer than the family's count.
  empty_set(ds::kBp, {2, 0, 2, 12});
  EXPECT_ABORT(BPOLDS(kDim, m(), 0), "INTEGER SIZES DO NOT MATCH");
  // A shorter one is accepted: the missing pointers locate no block.
  empty_set(ds::kRg, {0, 0, 1, 0});
  RGOLDS(kDim, m(), 0);
  EXPECT_NE(g_rg.index[1], kUnassigned);
  EXPECT_EQ(Ptr(std::to_array(g_rg.head.pw[1])), no_block());
}

TEST_F(Protocol, FlushWritesOnlyChangedSlotsAndClearsTheirWriteFlag) {
  INTEGER index = kUnassigned, slots = kUnassigned;
  ds_begin_index(ds::kNcIndex, index, no_block().data());
  ds_create_slots(2, 2, 4, 0, slots);
  for (INTEGER n = 1; n <= 3; ++n) {
    INTEGER entry = 0, st = 0, data[1] = {2};
    FBINAM(kFbPut, index, "ITEM" + std::to_string(n), kFbMustBeNew, entry, no_block().data(), data, st);
    INTEGER slot = 0, core = 0, state = 0;
    SCFIND(n, 32, 1, slots, slot, core, state);
    INTEGER len = 32, ierr = 0;
    SBSGLC(len, core, 0, ierr, 0, 0, 0, 4, 0, 0, 0);
    cm_seti(g_sb.position(sb::kInt, 1) + 1, 10 * n);
    SCSET(slots, slot, "WRITE", "STORE", n == 2 ? 0 : 1);
  }
  ds_flush_slots(slots, index);
  for (INTEGER n = 1; n <= 3; ++n) {
    FChar<12> name;
    Ptr p = no_block();
    INTEGER data[1] = {}, st = -1;
    FBINUM(kFbGet, index, n, name.txt(), p.data(), data, st);
    EXPECT_EQ(data[0], 2);
    EXPECT_EQ(p[dp::kAddress - 1] != kNone, n != 2) << n;
    INTEGER slot = 0, core = 0, e = 0, len = 0, lev = 0, wr = -1, hier = 0;
    SCLOC(n, slots, slot, core);
    SCGET(slots, slot, e, len, core, lev, wr, hier);
    EXPECT_EQ(wr, 0);
  }
  ds_kill_slots(slots);
  ds_clear_index(index);
  EXPECT_EQ(slots, kUnassigned);
}

TEST_F(Protocol, RegistryIndexesRoundTrip) {
  empty_set(ds::kRg, ds::kRgHead);
  RGOLDS(kDim, m(), 0);
  EXPECT_EQ(g_rg.core[0], kUnassigned);
  EXPECT_EQ(g_rg.count[1], 0);
  INTEGER entry = 0, st = -1;
  FBINAM(kFbPut, g_rg.index[0], "ALPHA", kFbEither, entry, no_block().data(), nullptr, st);
  FBINAM(kFbPut, g_rg.index[1], "BETA", kFbEither, entry, no_block().data(), nullptr, st);
  FBINAM(kFbPut, g_rg.index[1], "GAMMA", kFbEither, entry, no_block().data(), nullptr, st);
  RGCLSS(kDim, m());
  EXPECT_EQ(g_rg.index[0], kUnassigned);
  rg_forget();
  RGOLDS(kDim, m(), 0);
  INTEGER total = 0, live = 0;
  FBICNT(g_rg.index[0], total, live);
  EXPECT_EQ(total, 1);
  FBICNT(g_rg.index[1], total, live);
  EXPECT_EQ(total, 2);
  Ptr p = no_block();
  FBINAM(kFbGet, g_rg.index[1], "GAMMA", kFbMustExist, entry, p.data(), nullptr, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(entry, 2);
}

TEST_F(Protocol, SupportIndexRoundTripAndClear) {
  empty_set(ds::kVi, ds::kViHead);
  VIOLDS(kDim, m(), 0);
  INTEGER entry = 0, st = -1;
  FBINAM(kFbPut, g_vi.index, "VIEW0001", kFbEither, entry, no_block().data(), nullptr, st);
  VICLSS(kDim, m());
  vi_forget();
  VIOLDS(kDim, m(), 0);
  FBINAM(kFbGet, g_vi.index, "VIEW0001", kFbMustExist, entry, no_block().data(), nullptr, st);
  EXPECT_EQ(st, 0);
  // A clear forgets what changed since the restore.
  FBINAM(kFbPut, g_vi.index, "VIEW0002", kFbEither, entry, no_block().data(), nullptr, st);
  const std::vector<INTEGER> master = master_;
  VICLRS(kDim, m());
  EXPECT_EQ(master_, master);
  EXPECT_EQ(g_vi.index, kUnassigned);
  vi_forget();
  VIOLDS(kDim, m(), 0);
  FBINAM(kFbGet, g_vi.index, "VIEW0002", kFbMustExist, entry, no_block().data(), nullptr, st);
  EXPECT_EQ(st, 1);
}

TEST_F(Protocol, SavesAndClearsOfUnloadedFamiliesDoNothing) {
  const std::vector<INTEGER> master = master_;
  GOMCLS(kDim, m());
  BPCLSS(kDim, m());
  BPCLRS(kDim, m());
  COCLSS(kDim, m());
  COCLRS(kDim, m());
  RGCLSS(kDim, m());
  VICLSS(kDim, m());
  VICLRS(kDim, m());
  D1CLSS(kDim, m());
  D2CLSS(kDim, m());
  D1CLRS(kDim, m());
  D2CLRS(kDim, m());
  NCCLSS(kDim, m());
  NCCLRS(kDim, m());
  CSCLSS(kDim, m());
  CSCLRS(kDim, m());
  LPCLSS(kDim, m());
  LPCLRS(kDim, m());
  RWCLSS(kDim, m());
  RWCLRS(kDim, m());
  RXCLSS(kDim, m());
  RXCLRS(kDim, m());
  SQCLSS(kDim, m());
  SQCLRS(kDim, m());
  SRCLSS(kDim, m());
  SRCLRS(kDim, m());
  UNCLSS(kDim, m());
  UNCLRS(kDim, m());
  VSCLSS(kDim, m());
  VSCLRS(kDim, m());
  EXPECT_EQ(master_, master);
}

}  // namespace
}  // namespace tvx::fitest
