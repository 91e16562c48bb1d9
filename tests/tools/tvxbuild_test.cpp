// The database builder and the structural checker: builds are byte for byte
// repeatable, in this process or by the command; a built database is sound;
// the checker finds blocks outside their files, on free space, on the
// reserved records or disagreeing with their pointers, and data-set blocks
// that differ from the stored format; the dump follows the data.
#include "tools/lib/tvxbuild.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "datamgr/coolds.hpp"
#include "datamgr/d1olds.hpp"
#include "datamgr/fiinit.hpp"
#include "datamgr/gblock.hpp"
#include "tests/dbaccess/dbtest.hpp"
#include "thermo/tholds.hpp"
#include "tools/lib/tvxcheck.hpp"
#include "tools/lib/tvxgroup.hpp"

namespace tvx::dbtest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class Builder : public CaseFiles {
 protected:
  // Word w (1-based) of record r of unit u of a database, read or written.
  INTEGER peek(const std::string& stem, int u, INTEGER recl, long r, int w) {
    std::fstream f(database_file(stem, u), std::ios::in | std::ios::binary);
    f.seekg(((r - 1) * recl + w - 1) * 4);
    INTEGER v = 0;
    f.read(reinterpret_cast<char*>(&v), 4);
    return v;
  }
  void poke(const std::string& stem, int u, INTEGER recl, long r, int w, INTEGER v) {
    std::fstream f(database_file(stem, u), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(((r - 1) * recl + w - 1) * 4);
    f.write(reinterpret_cast<const char*>(&v), 4);
  }
  static std::string problems(const GroupCheck& c) {
    std::string s;
    for (const std::string& p : c.problems) s += p + "\n";
    return s;
  }
};

// The sample with the set stamp, as the command writes it.
DatabaseSpec stamped_sample() {
  DatabaseSpec s = sample_gas_plant(support_stem());
  s.set_stamp = true;
  return s;
}

TEST_F(Builder, TwoBuildsAreByteIdentical) {
  const std::string a = build("a", stamped_sample());
  // Other work in between leaves its traces in the arena and the file layer.
  build("other", small_spec());
  const std::string b = build("b", stamped_sample());
  const std::vector<std::string> fa = file_bytes(a), fb = file_bytes(b);
  for (int u = 0; u < 3; ++u) {
    EXPECT_FALSE(fa[static_cast<std::size_t>(u)].empty());
    EXPECT_TRUE(fa[static_cast<std::size_t>(u)] == fb[static_cast<std::size_t>(u)]) << "unit " << u + 1;
  }
  // The command writes the same files.
  const std::string c = (dir_ / "c").string();
  const std::string mkdb = std::string(TVX_DATA_DIR) + "/../mkdb";
  ASSERT_EQ(std::system((mkdb + " " + support_stem() + " " + c).c_str()), 0);
  EXPECT_TRUE(file_bytes(c) == fa);
}

TEST_F(Builder, BuiltDatabasesAreSound) {
  for (const DatabaseSpec& s : {sample_gas_plant(support_stem()), small_spec(), stamped_sample()}) {
    const std::string stem = build("db", s);
    const GroupCheck c = check_database(stem);
    EXPECT_TRUE(c.ok()) << problems(c);
    EXPECT_GT(c.blocks, 40);
  }
}

// A stamped build: the mark and one stamp in words 7 to 9 of the group
// description record and in record 1 of the other files; a build of
// another description has another stamp.
TEST_F(Builder, AStampedBuildCarriesOneStampInEachFile) {
  auto set_words = [this](const std::string& stem) {
    std::vector<INTEGER> w;
    for (int k = 0; k < gdr::kSetWords; ++k) w.push_back(peek(stem, 1, 125, 1, gdr::kSetMarkWord + k));
    for (int u = 2; u <= 3; ++u)
      for (int k = 1; k <= gdr::kSetWords; ++k) w.push_back(peek(stem, u, u == 2 ? 500 : 1000, 1, k));
    return w;
  };
  const std::vector<INTEGER> a = set_words(build("a", stamped_sample()));
  EXPECT_EQ(a[0], gdr::kSetMark);
  EXPECT_TRUE(a[1] != 0 || a[2] != 0);
  for (int u = 1; u < 3; ++u)
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 3, a.begin() + 3 * u)) << "unit " << u + 1;
  DatabaseSpec other = stamped_sample();
  other.debug_words[5] = 1;
  const std::vector<INTEGER> b = set_words(build("b", other));
  EXPECT_NE(a, b);
}

// The first file of a group replaces whatever entry has its name (a
// symbolic link to a file elsewhere, a hard link to one) without writing
// through it: the target keeps its bytes, the new file is a regular file
// of one name.
TEST_F(Builder, TheFirstFileOfAGroupIsNeverWrittenThroughALink) {
  const fs::path victim = dir_ / "victim";
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    std::ofstream(victim, std::ios::trunc) << "the victim's bytes";
    const std::string stem = (dir_ / "g.tx").string();
    fs::remove(stem + "1");
    if (hard)
      fs::create_hard_link(victim, stem + "1");
    else
      fs::create_symlink(victim, stem + "1");
    GroupSpec g;
    ASSERT_TRUE(create_group(stem, g));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the victim's bytes");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stem + "1")));
    EXPECT_EQ(fs::hard_link_count(stem + "1"), 1u);
  }
}

TEST_F(Builder, SupportFileIsSound) {
  const GroupCheck c = check_support(support_stem());
  EXPECT_TRUE(c.ok()) << problems(c);
  EXPECT_GT(c.blocks, 5);
}

// Each kind of fault the checker reports, made in a copy of a sound database.
TEST_F(Builder, CheckerFindsStructuralFaults) {
  const std::string sound = build("sound", small_spec());
  const auto [mlen, maddr] = recorded_master(sound);
  const INTEGER recl1 = 125;
  struct Case {
    const char* fault;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"runs past the end of its file",
       [](const std::string& s) {
         const std::string f = database_file(s, 3);
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
       }},
      {"overlaps free space",
       [&](const std::string& s) {
         // The largest hole of unit 1 moved down onto the master block.
         poke(s, 1, recl1, 2, fst::kAddr + 1, maddr);
       }},
      {"overlaps records 1 and 2",
       [&](const std::string& s) { poke(s, 1, recl1, 1, gdr::kMasterPtr, (10 * t8::kGroup + 1) * kFiAddrUnit + 1); }},
      {"does not hold a block of that length",
       [&](const std::string& s) { poke(s, 1, recl1, 1, gdr::kMasterLen, mlen + 2); }},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string copy = (dir_ / ("copy" + std::to_string(++k))).string();
    for (int u = 1; u <= 3; ++u)
      std::filesystem::copy_file(database_file(sound, u), database_file(copy, u));
    c.make(copy);
    const GroupCheck r = check_database(copy);
    EXPECT_THAT(problems(r), HasSubstr(c.fault)) << c.fault;
  }
  EXPECT_TRUE(check_database(sound).ok());
}

// Copies of a sound database, each rewritten by the library's own routines
// with one deviation from the stored format of its data sets: the checker
// names each.
TEST_F(Builder, CheckerFindsFormatDeviations) {
  const std::string sound = build("sound", small_spec());
  struct Case {
    const char* fault;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"data set TH block 3: element type 9, expected 4",
       [] {
         // The thermodynamic paged block as a disk-pointer block.
         ds_clear_paged(g_thds.paged);
         g_thds.paged = kUnassigned;
         INTEGER* p = g_thds.head.ptr(thd::kPaged);
         SBMISS(p);
         ds_begin_paged(DsPaged{sb::kTypePointer, 9, 20, 5}, g_thds.paged, p);
       }},
      {"data set DM2 block 6: pointer is empty",
       [] {
         ds_free_block(g_dm2.control_len, g_dm2.control);
         SBMISS(g_dm2.head.ptr(dmds::kControl));
       }},
      {"data set CO block 2: pointer is empty",
       [] {
         ds_free_block(g_cof.len_of(cof::kData2), g_cof.core_of(cof::kData2));
         SBMISS(g_cof.head.ptr(cof::kData2));
       }},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string copy = (dir_ / ("format" + std::to_string(++k))).string();
    for (int u = 1; u <= 3; ++u)
      std::filesystem::copy_file(database_file(sound, u), database_file(copy, u));
    open(copy);
    c.make();
    close();
    const GroupCheck r = check_database(copy);
    EXPECT_THAT(problems(r), HasSubstr(c.fault)) << c.fault;
    // Nothing else is reported: every problem is of the deviating block.
    const std::string block(c.fault, std::string(c.fault).find(':'));
    for (const std::string& p : r.problems) EXPECT_THAT(p, StartsWith(block)) << c.fault;
  }
  EXPECT_TRUE(check_database(sound).ok());
}

// Debug words given to the builder are stored in the problem-data block and
// restored by an open, set in the description or on the command line (both
// forms of the option, repeated); a word outside the block or a malformed
// option writes no database.
TEST_F(Builder, DebugWordsReachTheOpenedProblem) {
  DatabaseSpec s = small_spec();
  s.debug_words = {{141, 2}, {145, -1}, {200, 7}};
  open(build("dbg", s));
  EXPECT_EQ(g_gdp.w(141), 2);
  EXPECT_EQ(g_gdp.w(145), -1);
  EXPECT_EQ(g_gdp.w(200), 7);
  EXPECT_EQ(g_gdp.w(142), 0);
  close();

  const std::string mkdb = std::string(TVX_DATA_DIR) + "/../mkdb " + support_stem() + " ";
  const std::string c = (dir_ / "cmd").string();
  ASSERT_EQ(std::system((mkdb + c + " --debug-word 141=3 --debug-word=66=-2").c_str()), 0);
  open(c);
  EXPECT_EQ(g_gdp.w(141), 3);
  EXPECT_EQ(g_gdp.w(66), -2);
  close();

  for (const std::map<int, INTEGER>& bad : {std::map<int, INTEGER>{{0, 1}}, {{201, 1}}}) {
    s.debug_words = bad;
    std::string err;
    EXPECT_FALSE(build_database((dir_ / "bad").string(), s, err));
    EXPECT_THAT(err, HasSubstr("outside 1..200"));
    EXPECT_FALSE(std::filesystem::exists(database_file((dir_ / "bad").string(), 1)));
  }
  for (const char* opt : {"--debug-word 0=1", "--debug-word 141", "--debug-word 141=x", "--debug-word"}) {
    const std::string stem = (dir_ / "badcmd").string();
    const std::string cmd = mkdb + stem + " " + opt + " 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0) << opt;
    EXPECT_FALSE(std::filesystem::exists(database_file(stem, 1))) << opt;
  }
}

// The dump changes with the data and only with it.
TEST_F(Builder, DumpFollowsTheData) {
  const std::string a = build("a", small_spec());
  DatabaseSpec s = small_spec();
  s.streams[1].temp = 281.0;
  const std::string b = build("b", s);
  const std::string c = build("c", small_spec());
  EXPECT_EQ(dump_database(a), dump_database(c));
  EXPECT_NE(dump_database(a), dump_database(b));
}

}  // namespace
}  // namespace tvx::dbtest
