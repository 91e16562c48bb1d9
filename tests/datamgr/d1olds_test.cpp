// Unit-of-measure data sets: the support file restores the source tables,
// problem tables overlay it, and only a writable support file is saved.
#include "datamgr/d1olds.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "runtime/dmconv.hpp"
#include "runtime/dmsrc.hpp"
#include "tools/lib/tvxsupport.hpp"
#include "dstest.hpp"

namespace tvx::fitest {
namespace {

const DmSource& source() {
  static const std::unique_ptr<DmSource> src = [] {
    auto s = std::make_unique<DmSource>();
    std::string err;
    if (!dm_read_source(std::string(TVX_SOURCE_DIR) + "/data/tarvx_units.txt", *s, err)) ADD_FAILURE() << err;
    return s;
  }();
  return *src;
}

std::string support_stem() { return std::string(TVX_DATA_DIR) + "/tarvx.sp"; }

std::vector<char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

struct timespec mtime(const std::string& path) {
  struct stat st{};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

class UnitDataSets : public DataSets {
 protected:
  void TearDown() override {
    SPCLSF(spf::kKeep);
    g_dmtab = DmTables{};
    g_dmref = DmRefBlock{};
    g_dmnames = DmNameList{};
    DataSets::TearDown();
  }
  INTEGER attach_support(const std::string& stem = support_stem(), INTEGER mode = spf::kReadOnly) {
    INTEGER h = 0;
    SPOLDF(h, stem, 0, mode);
    return h;
  }
  static bool tables_equal(const DmTables& a, const DmTables& b) {
    return std::equal(std::begin(a.factor), std::end(a.factor), std::begin(b.factor)) &&
           std::equal(std::begin(a.offset), std::end(a.offset), std::begin(b.offset)) &&
           std::equal(std::begin(a.iw), std::end(a.iw), std::begin(b.iw)) &&
           a.text1.view() == b.text1.view() && a.text2.view() == b.text2.view() &&
           std::equal(std::begin(a.ctl), std::end(a.ctl), std::begin(b.ctl)) &&
           std::equal(std::begin(a.ctlr), std::end(a.ctlr), std::begin(b.ctlr));
  }
};

TEST_F(UnitDataSets, GeneratorIsDeterministicAndTheBuildsFileIsFresh) {
  std::string err;
  ASSERT_TRUE(write_support(stem("a.sp"), source(), err)) << err;
  ASSERT_TRUE(write_support(stem("b.sp"), source(), err)) << err;
  const std::vector<char> a = file_bytes(group_file(stem("a.sp"), 1));
  EXPECT_GT(a.size(), 100000u);
  EXPECT_EQ(a, file_bytes(group_file(stem("b.sp"), 1)));
  EXPECT_EQ(a, file_bytes(group_file(support_stem(), 1)));
  // The generator's start-up left this fixture's arena and files behind.
  forget_families();
  CMINIT(0, 0, 0);
  SBINIT();
  seq_ = attach(2);
}

TEST_F(UnitDataSets, SupportFileRestoresTheSourceTablesAndIsNeverWritten) {
  const std::string path = group_file(support_stem(), 1);
  const std::vector<char> bytes = file_bytes(path);
  const struct timespec when = mtime(path);
  g_dmnames.loaded = 7;
  const INTEGER h = attach_support();
  EXPECT_GT(h, 0);
  EXPECT_TRUE(tables_equal(g_dmtab, source().tables));
  EXPECT_TRUE(std::equal(std::begin(g_dmref.code), std::end(g_dmref.code), std::begin(source().ref.code)));
  EXPECT_EQ(g_dmnames.loaded, 0);
  ASSERT_NE(g_dmtab.dir, kUnassigned);
  ASSERT_NE(g_vi.index, kUnassigned);
  std::string list(dmtab::kListLen, '?');
  for (int d = 1; d <= dmtab::kClasses; ++d) {
    ASSERT_TRUE(dm_directory_names(d, Txt(list.data(), list.size()))) << d;
    EXPECT_EQ(list, source().name_list(d)) << d;
  }
  EXPECT_FALSE(dm_directory_names(51, Txt(list.data(), list.size())));
  // Names by unit code come from the directory.
  EXPECT_EQ(ftrim(DMNAME(1, 13, 0).view()), "F");
  EXPECT_EQ(g_dmnames.loaded, 1);
  SPCLSF(spf::kKeep);
  EXPECT_EQ(g_dmtab.dir, kUnassigned);
  EXPECT_EQ(g_sp.seq, 0);
  EXPECT_EQ(file_bytes(path), bytes);
  const struct timespec now = mtime(path);
  EXPECT_EQ(now.tv_sec, when.tv_sec);
  EXPECT_EQ(now.tv_nsec, when.tv_nsec);
  // A second close does nothing.
  SPCLSF(spf::kKeep);
}

// The support file's tables are converted once per state of a file that
// was last changed more than a second ago: a second attach takes them from
// that copy, whatever changed the tables in between; another file is read
// anew, and so is one changed within the last second.
TEST_F(UnitDataSets, SupportTablesComeFromTheFileAttached) {
  attach_support();  // the installed file: written by the build, long settled
  ASSERT_TRUE(tables_equal(g_dmtab, source().tables));
  SPCLSF(spf::kKeep);
  // What a database or a query does to the tables never reaches the copy.
  std::fill(std::begin(g_dmtab.factor), std::end(g_dmtab.factor), 7.0f);
  std::fill(std::begin(g_dmtab.offset), std::end(g_dmtab.offset), -7.0f);
  std::fill(std::begin(g_dmtab.iw), std::end(g_dmtab.iw), -1);
  g_dmtab.text1.assign("X");
  g_dmtab.text2.assign("Y");
  attach_support();
  EXPECT_TRUE(tables_equal(g_dmtab, source().tables));
  SPCLSF(spf::kKeep);

  DmSource other = source();
  other.tables.f(5, 30) = 2.5f;
  std::string err;
  ASSERT_TRUE(write_support(stem("o.sp"), other, err)) << err;
  forget_families();  // the writer's start-up left this fixture's arena behind
  CMINIT(0, 0, 0);
  SBINIT();
  attach_support(stem("o.sp"));  // just written: read, never kept
  EXPECT_EQ(g_dmtab.f(5, 30), 2.5f);
  SPCLSF(spf::kKeep);
  // Settled (its change time a second behind), it is kept in turn; the
  // installed file, another stamp, is read again.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    attach_support(stem("o.sp"));
    EXPECT_EQ(g_dmtab.f(5, 30), 2.5f);
    EXPECT_EQ(g_dmtab.f(1, 11), source().tables.f(1, 11));
    SPCLSF(spf::kKeep);
    attach_support();
    EXPECT_TRUE(tables_equal(g_dmtab, source().tables));
    SPCLSF(spf::kKeep);
  }
}

TEST_F(UnitDataSets, WritableSupportFileSavesItsTables) {
  std::string err;
  ASSERT_TRUE(write_support(stem("w.sp"), source(), err)) << err;
  forget_families();
  CMINIT(0, 0, 0);
  SBINIT();
  attach_support(stem("w.sp"), spf::kReadWrite);
  g_dmtab.f(5, 30) = 2.5f;
  g_dmref.w(dmref::kApiGravity) = 33;
  g_dmtab.c(dmtab::kCurrentSet) = 6;
  SPCLSF(spf::kKeep);
  g_dmtab = DmTables{};
  g_dmref = DmRefBlock{};
  attach_support(stem("w.sp"));
  EXPECT_EQ(g_dmtab.f(5, 30), 2.5f);
  EXPECT_EQ(g_dmref.w(dmref::kApiGravity), 33);
  EXPECT_EQ(g_dmtab.c(dmtab::kCurrentSet), 6);
  EXPECT_EQ(g_dmtab.f(1, 11), source().tables.f(1, 11));
  std::string list(dmtab::kListLen, '?');
  ASSERT_TRUE(dm_directory_names(4, Txt(list.data(), list.size())));
  EXPECT_EQ(list, source().name_list(4));
}

TEST_F(UnitDataSets, ProblemTablesOverlayTheSupportFile) {
  attach_support();
  // The problem's own part, as a database would store it.
  DmTables mine = source().tables;
  for (int d = 1; d <= dmtab::kClasses; ++d)
    for (int s = dmtab::kSetInput; s <= dmtab::kSetAlternate; ++s) mine.set_code(s, d) = mine.set_code(dmtab::kSetSi, d);
  for (int u = dmtab::kFirstCode; u <= dmtab::kLastOffsetCode; ++u) mine.op(u) = 0.5f * u;
  for (int d = 1; d <= dmtab::kClasses; ++d) mine.f(d, 161) = static_cast<SINGLE>(d);
  fmove(mine.set_name(dmtab::kSetOutput, 1), "PROBLEM-K");
  ffill(fsub(mine.text2.txt(), dmtab::kProblemText2First, dmtab::kProblemText2First + 2999), 'Q');
  mine.c(dmtab::kCurrentSet) = 6;
  mine.ctlr[11] = 4.5f;
  mine.dir = g_dmtab.dir;
  g_dmtab = mine;

  Dm2Family& f = g_dm2;
  f = Dm2Family{};
  new_dm_control(false, f.control_len, f.control);
  f.carried[0] = fill_block({6}, {2}, f.carried_len[0]);
  const std::vector<INTEGER> carried = image(f.carried[0], f.carried_len[0]);
  f.loaded = true;
  D2CLSS(kDim, m());
  EXPECT_EQ(f.control, kUnassigned);

  // Back to the support file's tables, then the overlay.
  g_dmtab = source().tables;
  g_dmtab.dir = mine.dir;
  g_dmref.w(1) = -4;  // the reference codes are DM1's alone
  D2OLDS(kDim, m(), 0);
  for (int d = 1; d <= dmtab::kClasses; ++d) {
    for (int s = 0; s < dmtab::kSets; ++s) {
      const DmTables& want = s >= dmtab::kSetInput ? mine : source().tables;
      ASSERT_EQ(g_dmtab.set_code(s, d), want.set_code(s, d)) << s << " " << d;
    }
    EXPECT_EQ(g_dmtab.f(d, 161), d);
    EXPECT_EQ(g_dmtab.f(d, 159), source().tables.f(d, 159));
  }
  for (int u = dmtab::kFirstCode; u <= dmtab::kLastOffsetCode; ++u) {
    EXPECT_EQ(g_dmtab.op(u), 0.5f * u);
    EXPECT_EQ(g_dmtab.ot(u), source().tables.ot(u));
  }
  const DmTables& now = g_dmtab;
  EXPECT_EQ(ftrim(now.set_name(dmtab::kSetOutput, 1)), "PROBLEM-K");
  EXPECT_EQ(now.set_name(dmtab::kSetInternal, 1), source().tables.set_name(dmtab::kSetInternal, 1));
  EXPECT_EQ(g_dmtab.text2.view(), mine.text2.view());
  EXPECT_EQ(g_dmtab.c(dmtab::kCurrentSet), 6);
  EXPECT_EQ(g_dmtab.ctlr[11], 4.5f);
  EXPECT_EQ(g_dmref.w(1), -4);
  EXPECT_EQ(image(f.carried[0], f.carried_len[0]), carried);
  EXPECT_EQ(f.carried[1], kUnassigned);
  // Conversions follow: set 6 is now SI, so a temperature in set 6 is kelvin.
  EXPECT_EQ(DMCONV(300.0, 1, dmtab::kSetOutput, dmtab::kSetInternal), 300.0);

  // The control words at close are what the next restore sees; nothing moves.
  g_dmtab.c(dmtab::kCurrentSet) = 2;
  const std::vector<INTEGER> master = master_;
  D2CLSS(kDim, m());
  EXPECT_EQ(master_, master);
  g_dmtab.c(dmtab::kCurrentSet) = 0;
  D2OLDS(kDim, m(), 0);
  EXPECT_EQ(g_dmtab.c(dmtab::kCurrentSet), 2);
  const Ptr control = Ptr(std::to_array(f.head.pw[dmds::kControl - 1]));
  EXPECT_EQ(control[dp::kTotal - 1] > 0, true);
  SBSETC(f.control_len, f.control);
  EXPECT_EQ(g_sb.nsect(sb::kSys), 0);  // no reference codes in the database
  D2CLRS(kDim, m());
  EXPECT_EQ(f.control, kUnassigned);
  EXPECT_EQ(f.carried[0], kUnassigned);
  EXPECT_NE(g_dmtab.dir, kUnassigned);  // the support file's directory stays open
}

}  // namespace
}  // namespace tvx::fitest
