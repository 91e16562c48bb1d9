// The open runs no journal recovery: a journal beside the database
// (<db>.txj) or beside the support file in the work directory (tarvx.spj),
// whatever it names (a file outside the folder, each database file, a file
// that is not there), is left alone; the open and a session of queries
// create, write, cut, rename and delete no file, inside the folders or
// outside them, and answer as without the journal, in a read-only folder
// too.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "patest.hpp"
#include "tests/platform/jrnltest.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

namespace fs = std::filesystem;
using jrnltest::ForgedFile;

// Every file under a folder: bytes and modification time (ns) by path; the
// folders' own times too, so a file made and removed again shows.
using TreeState = std::map<std::string, std::pair<std::string, long long>>;

long long mtime_ns(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

TreeState tree_state(const fs::path& root) {
  TreeState t;
  t[root.string()] = {"<folder>", mtime_ns(root)};
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const bool folder = e.is_directory();
    t[e.path().string()] = {folder ? "<folder>" : file_text(e.path().string()), mtime_ns(e.path())};
  }
  return t;
}

class JournalOpen : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    fs::create_directories(dir_ / "db");
    fs::create_directories(dir_ / "work");
    stem_ = build("db/gasplant", sample_gas_plant(support_stem()));
    // A work directory of the test's own, with the message and support files.
    for (const char* f : {"tarvx.err", "tarvx.sp1"})
      fs::copy_file(fs::path(TVX_DATA_DIR) / f, dir_ / "work" / f);
    work_ = (dir_ / "work").string() + "/";
    std::ofstream(dir_ / "victim.txt") << "a file beside the database's folder";
    baseline_ = session();
    ASSERT_NE(baseline_.find("FEED Temperature 0"), std::string::npos) << baseline_;
  }

  // An open, the count and a few queries, as text; then the close.
  std::string session() const {
    std::ostringstream o;
    int iout = 0, ierr = -1;
    ::PAOPEN(stem_.data(), static_cast<int>(stem_.size()), work_.data(), static_cast<int>(work_.size()),
             &iout, &ierr);
    o << "open " << ierr << '\n';
    if (ierr == 0) {
      int nc = 0, ns = 0, nu = 0, st = -1;
      ::PAMISC(&nc, &ns, &nu, &st);
      o << "counts " << nc << ' ' << ns << ' ' << nu << ' ' << st << '\n';
      for (const char* id : {"FEED", "GAS", "CONDENSATE", "WATER"})
        for (const char* attr : {"Temperature", "Pressure", "TotalMolarRate", "VapViscosity"}) {
          const RealAnswer a = real("STREAM", attr, 1, id);
          o << id << ' ' << attr << ' ' << a.ierr;
          for (int k = 0; k < std::max(a.n, 0); ++k) o << ' ' << a.v[static_cast<std::size_t>(k)];
          o << '\n';
        }
      const TextAnswer names = texts("COMPS", "IDS", 16);
      o << "comps " << names.ierr << ' ' << names.n << ' ' << names.v[0] << '\n';
    }
    ::PACLOS();
    return o.str();
  }

  std::string journal() const { return stem_ + ".txj"; }
  std::string support_journal() const { return work_ + "tarvx.spj"; }

  std::string stem_, work_, baseline_;
};

TEST_F(JournalOpen, APlantedJournalChangesNoFileAndTheDatabaseAnswersAsWithout) {
  const ForgedFile outside{"../victim.txt", 0};
  const ForgedFile cut_tx1{"gasplant.tx1", 1000};
  const ForgedFile into_tx2{"gasplant.tx2", static_cast<long long>(fs::file_size(stem_ + ".tx2")),
                            500, {{0, std::string(500, '\x5a')}}};
  const ForgedFile missing{"gasplant.tx9", 0};
  const ForgedFile cut_support{"tarvx.sp1", 10};
  const struct {
    const char* what;
    std::vector<ForgedFile> db, support;  // an empty list plants no journal there
  } cases[] = {
      {"a file beside the folder", {outside}, {}},
      {"the first database file cut", {cut_tx1}, {}},
      {"a record of the second database file", {into_tx2}, {}},
      {"a file that is not there", {missing}, {}},
      {"every database file and more", {outside, cut_tx1, into_tx2, missing}, {}},
      {"the support file cut, from the work directory", {}, {cut_support, outside}},
      {"both journals", {cut_tx1, into_tx2}, {cut_support}},
  };
  int planted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.db.empty()) jrnltest::forge_write(journal(), c.db);
    if (!c.support.empty()) jrnltest::forge_write(support_journal(), c.support);
    const TreeState before = tree_state(dir_);
    planted += static_cast<int>(!c.db.empty()) + static_cast<int>(!c.support.empty());
    EXPECT_EQ(session(), baseline_);
    EXPECT_EQ(session(), baseline_) << "a second open finds the journal and does the same";
    const TreeState after = tree_state(dir_);
    EXPECT_EQ(after.size(), before.size()) << "no file made or removed";
    for (const auto& [path, state] : before) {
      const auto it = after.find(path);
      ASSERT_NE(it, after.end()) << path << " removed";
      EXPECT_TRUE(it->second.first == state.first) << path << " changed";
      EXPECT_EQ(it->second.second, state.second) << path << " touched";
    }
    fs::remove(journal());
    fs::remove(support_journal());
  }
  EXPECT_EQ(planted, 8);
}

// A database in a folder that cannot be written, with a journal beside it
// naming its files, opens and answers as without it.
TEST_F(JournalOpen, AReadOnlyFolderWithAJournalOpens) {
  jrnltest::forge_write(journal(), {{"gasplant.tx1", 1000}, {"gasplant.tx3", 0}});
  const TreeState before = tree_state(dir_);
  for (const char* ext : {".tx1", ".tx2", ".tx3", ".txj"}) ::chmod((stem_ + ext).c_str(), 0444);
  ::chmod((dir_ / "db").c_str(), 0555);
  {
    const BoundaryNoOverride no_override;
    const int made = ::open((dir_ / "db" / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    if (made >= 0) {
      ::close(made);
      fs::remove(dir_ / "db" / "probe");
      ::chmod((dir_ / "db").c_str(), 0755);
      GTEST_SKIP() << "this machine lets the test process write without write permission";
    }
    EXPECT_EQ(session(), baseline_);
  }
  ::chmod((dir_ / "db").c_str(), 0755);
  for (const char* ext : {".tx1", ".tx2", ".tx3", ".txj"}) ::chmod((stem_ + ext).c_str(), 0644);
  const TreeState after = tree_state(dir_);
  EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace tvx::dbtest
