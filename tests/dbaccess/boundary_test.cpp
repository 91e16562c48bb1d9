// The export boundary: a database that cannot be used (damaged, unreadable,
// without its message and support files) makes the open answer status 3
// instead of ending the process; nothing is written back, the files stay as
// they were, and the next open of a sound database works in the same
// process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <vector>
#include <iterator>
#include <map>
#include <string>

#include "patest.hpp"
#include "runtime/erabrt.hpp"

namespace tvx::dbtest {
namespace {

namespace fs = std::filesystem;

class Boundary : public PaFiles {
 protected:
  // The three database files' bytes, by extension.
  static std::map<std::string, std::string> files(const std::string& stem) {
    std::map<std::string, std::string> m;
    for (const char* ext : {".tx1", ".tx2", ".tx3"})
      if (fs::is_regular_file(stem + ext)) m[ext] = file_text(stem + ext);
    return m;
  }

  // After a status 3 the process goes on: a sound database opens, counts
  // and answers, and closes.
  void expect_sound_open_works(const std::string& when) {
    const std::string good = build("good", small_spec());
    const Counts c = open_and_count(good);
    EXPECT_EQ(c.ierr, 0) << when;
    EXPECT_EQ(c.nc, 3) << when;
    EXPECT_EQ(real("STREAM", "Temperature", 1, "FEED").ierr, 0) << when;
    ::PACLOS();
  }
};

TEST_F(Boundary, AnUnusableDatabaseAnswersThreeAndTheNextOpenWorks) {
  const struct {
    const char* what;
    std::function<void(const std::string& stem)> damage;
    std::string work;  // the work directory given to the open
  } cases[] = {
      {"truncated .tx1", [](const std::string& s) { fs::resize_file(s + ".tx1", 1000); },
       work_dir()},
      {"empty .tx2", [](const std::string& s) { fs::resize_file(s + ".tx2", 0); }, work_dir()},
      {"empty .tx1", [](const std::string& s) { fs::resize_file(s + ".tx1", 0); }, work_dir()},
      {".tx3 a folder",
       [](const std::string& s) {
         fs::remove(s + ".tx3");
         fs::create_directory(s + ".tx3");
       },
       work_dir()},
      {"blank work directory (the default folder does not exist)", [](const std::string&) {},
       "   "},
      {"work directory without the message and support files", [](const std::string&) {},
       "/nonexistent-tarvex-folder/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stem = build("bad", small_spec());
    c.damage(stem);
    const auto before = files(stem);
    EXPECT_EQ(pa_open(stem, c.work), 3);
    EXPECT_FALSE(t8_database_open());
    EXPECT_EQ(files(stem), before) << "nothing is written back";
    // The layer's message is in the output file.
    const std::string report = file_text(stem + ".pds");
    EXPECT_NE(report.find("*** ABORT ***"), std::string::npos) << report;
    // Every call then answers as without a database.
    int nc = -5, ns = -5, nu = -5, ierr = -5;
    ::PAMISC(&nc, &ns, &nu, &ierr);
    EXPECT_EQ(ierr, 1);
    ::PACLOS();
    expect_sound_open_works(c.what);
    fs::remove_all(dir_ / "bad.tx3");
  }
}

// The open right after a drop takes the stores as the drop's reset left
// them; after an exported call between the two (which may have changed
// them: here every block the start-up resets is overwritten after it) the
// open resets them again. Either way the sound database reads as the first open read it.
TEST_F(Boundary, AnOpenAfterADropReadsAsTheFirstWhateverRanBetween) {
  const std::string good = build("good", small_spec());
  ASSERT_EQ(pa_open(good), 0);
  const std::string first = snapshot();
  ::PACLOS();
  for (const bool call_between : {false, true}) {
    SCOPED_TRACE(call_between ? "an exported call between, the start-up's blocks overwritten"
                              : "the open right after the drop");
    const std::string bad = build("bad", small_spec());
    fs::resize_file(bad + ".tx1", 1000);
    ASSERT_EQ(pa_open(bad), 3);
    if (call_between) {
      EXPECT_EQ(pa_open((dir_ / "none").string()), 1);  // no such database
      scribble_start_blocks();
    }
    ASSERT_EQ(pa_open(good), 0);
    EXPECT_EQ(snapshot(), first);
    ::PACLOS();
  }
}

// Files that may not be written (for the superuser as well): the open
// holds the session's writes in memory, so the database opens, answers and
// closes, and the files stay as they were.
TEST_F(Boundary, ADatabaseThatCannotBeWrittenAnswersAndStaysAsItWas) {
  const std::string stem = build("ro", small_spec());
  for (const char* ext : {".tx1", ".tx2", ".tx3"}) ::chmod((stem + ext).c_str(), 0444);
  const auto before = files(stem);
  {
    const BoundaryNoOverride no_override;
    // The mechanism must really deny the write, for the superuser as well.
    const int fd = ::open((stem + ".tx1").c_str(), O_RDWR);
    if (fd >= 0) {
      ::close(fd);
      GTEST_SKIP() << "this machine lets the test process write a file without write permission";
    }
    const Counts c = open_and_count(stem);
    EXPECT_EQ(c.ierr, 0);
    EXPECT_EQ(c.nc, 3);
    EXPECT_EQ(real("STREAM", "Temperature", 1, "FEED").ierr, 0);
    ::PACLOS();
  }
  EXPECT_EQ(files(stem), before) << "nothing is written";
  expect_sound_open_works("after a read-only database");
}

// An open and a close of a database that nothing changed leave its three
// files as they were (bytes and modification times) and write no output
// file: nothing was reported.
TEST_F(Boundary, AnOpenAndCloseThatChangeNothingWriteNothing) {
  const std::string stem = build("same", small_spec());
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const char* ext : {".tx1", ".tx2", ".tx3"}) fs::last_write_time(stem + ext, past);
  const auto before = files(stem);
  ASSERT_EQ(open_and_count(stem).ierr, 0);
  EXPECT_EQ(real("STREAM", "Temperature", 1, "FEED").ierr, 0);
  ::PACLOS();
  EXPECT_EQ(files(stem), before);
  for (const char* ext : {".tx1", ".tx2", ".tx3"})
    EXPECT_EQ(fs::last_write_time(stem + ext), past) << ext;
  EXPECT_FALSE(fs::exists(stem + ".pds"));
}

// Lengths below zero are refused before anything is opened.
TEST_F(Boundary, ANegativeTextLengthOfTheOpenIsStatusOne) {
  const std::string stem = build_small();
  const std::string work = work_dir();
  for (const auto& [dl, wl] : {std::pair{-1, static_cast<int>(work.size())},
                              std::pair{static_cast<int>(stem.size()), -5}}) {
    int iout = -7, ierr = -7;
    ::PAOPEN(stem.data(), dl, work.data(), wl, &iout, &ierr);
    EXPECT_EQ(ierr, 1) << dl << " " << wl;
    EXPECT_EQ(iout, -7);
    EXPECT_FALSE(t8_database_open());
  }
}

// A query that does not answer writes nothing but its status; negative
// lengths answer 1; an identifier is compared over its 12 characters and one
// with more than blanks past them names nothing.
TEST_F(Boundary, QueriesThatDoNotAnswerWriteOnlyTheStatus) {
  ASSERT_EQ(open_and_count(build_small()).ierr, 0);
  const struct {
    const char *cls, *attr, *obj;
    int ierr;
  } reals[] = {
      {"STREAM", "NoSuchAttr", "FEED", 1},
      {"STREAM", "Temperature", "FEED         X", 1},
      {"STREAM", "Temperature", "feed", 1},
      {"STREAM", "Temperature", "FEED                ", 0},
  };
  for (const auto& q : reals) {
    SCOPED_TRACE(std::string(q.attr) + " '" + q.obj + "'");
    const RealAnswer a = real(q.cls, q.attr, 1, q.obj);
    EXPECT_EQ(a.ierr, q.ierr);
    if (q.ierr == 0) continue;
    EXPECT_EQ(a.n, -9);
    EXPECT_EQ(a.idim, -9);
    EXPECT_EQ(a.v[0], -7.0f);
  }
  char area[64];
  std::fill(std::begin(area), std::end(area), '#');
  int lc = -9, n = -9, ierr = -9;
  ::PADATC("COMPS", 5, "IDS", 3, " ", 1, area, -16, &lc, &n, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, -9);
  EXPECT_EQ(std::string(area, 64), std::string(64, '#'));
  for (const auto& [c, a] : {std::pair{-1, 3}, std::pair{5, -3}}) {
    ierr = -9;
    float v = -7.0f;
    int iuom = 1, idim = -9;
    ::PADATR("COMPS", c, "MolWeight", a, " ", 1, &v, &n, &iuom, &idim, &ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(v, -7.0f);
  }
  int idim = 1, iset = 2;
  ierr = -9;
  ::PAUOM1(&idim, &iset, &ierr, area, -5);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(area[0], '#');
  ::PACLOS();
}

// A stop met inside a query (here the message layer's abort, from a reader
// entered for the test) ends the query with status 3, drops the database
// and leaves its files as they were.
TEST_F(Boundary, AStopInsideAQueryAnswersThreeAndDropsTheDatabase) {
  const std::string stem = build_small();
  const auto before = files(stem);
  ASSERT_EQ(open_and_count(stem).ierr, 0);
  g_pa_test_class = {"Stop", [](Str, Str, PaReals, PaInts, PaTexts, INTEGER&, INTEGER&, INTEGER&,
                                INTEGER, INTEGER&, INTEGER&) { ERABRT(" ", " ", " ", "test stop"); }};
  EXPECT_EQ(real("Stop", "X", 1).ierr, 3);
  EXPECT_FALSE(t8_database_open());
  EXPECT_EQ(ints("STREAM", "Phase", "FEED").ierr, 1);
  EXPECT_EQ(files(stem), before);
  expect_sound_open_works("after a stop inside a query");
}

// Any exception met inside a query, a refused allocation above all, ends
// the query as a stop does: status 3, the database dropped with its files
// as they were, the boundary back at rest, and the next open works.
TEST_F(Boundary, AnExceptionInsideAQueryAnswersThreeAndDropsTheDatabase) {
  const std::string stem = build_small();
  const auto before = files(stem);
  using Thrower = void (*)();
  static Thrower thrower = nullptr;
  const struct {
    const char* what;
    Thrower raise;
  } kinds[] = {{"a refused allocation", [] { throw std::bad_alloc(); }},
               {"a length error", [] { std::vector<double> v(std::size_t(-1) / 2); }},
               {"any other exception", [] { throw 7; }}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(open_and_count(stem).ierr, 0);
    thrower = k.raise;
    g_pa_test_class = {"Throw", [](Str, Str, PaReals, PaInts, PaTexts, INTEGER&, INTEGER&, INTEGER&,
                                   INTEGER, INTEGER&, INTEGER&) { thrower(); }};
    EXPECT_EQ(real("Throw", "X", 1).ierr, 3);
    EXPECT_EQ(ints("Throw", "X").ierr, 1) << "the database is dropped";
    EXPECT_FALSE(t8_database_open());
    EXPECT_EQ(g_export.depth, 0);
    EXPECT_EQ(g_export.last_stop, kExportException);
    EXPECT_EQ(files(stem), before);
    expect_sound_open_works(k.what);
  }
}

}  // namespace
}  // namespace tvx::dbtest
