// Held writes and their commit: reads see what is held while the files stay
// as they were; a commit writes every unit's records as one change, writes
// nothing when nothing differs, and a commit cut at any write call (killed
// or out of space) leaves every file old or every file new once the
// journal is recovered; a journal cut while written is only removed.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/funit.hpp"
#include "tests/platform/jrnltest.hpp"

namespace tvx {
namespace {

namespace fs = std::filesystem;

constexpr int kHeldRecl = 16;
// The files the fixture's journal may name.
const std::string kHeldOwn[] = {"db.tx1", "db.tx2"};

std::string held_file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put_held_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Two direct files (units 31 and 32), their old bytes, the writes a session
// holds, and the bytes the files must have after the commit.
class HeldWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tvx_held_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    old_ = {std::string(4 * kHeldRecl, 'a'), std::string(2 * kHeldRecl, 'b')};
    for (int k = 0; k < 2; ++k) put_held_file(file(k), old_[static_cast<std::size_t>(k)]);
    // File 1: record 2 rewritten in part, record 6 written past the end
    // (records 5 and 6 new, 5 zeros); file 2: record 1 rewritten.
    new_ = old_;
    new_[0].replace(kHeldRecl, 4, "WXYZ");
    new_[0] += std::string(kHeldRecl, '\0') + std::string(kHeldRecl, 'N');
    new_[1].replace(0, kHeldRecl, std::string(kHeldRecl, 'M'));
  }
  void TearDown() override {
    funit_close(31);
    funit_close(32);
    g_fu_faults = FuFaults{};
    fs::remove_all(dir_);
  }
  fs::path file(int k) const { return dir_ / ("db.tx" + std::to_string(k + 1)); }
  std::string journal() const { return (dir_ / "db.txj").string(); }
  std::vector<std::string> bytes() const { return {held_file_bytes(file(0)), held_file_bytes(file(1))}; }

  void open_and_hold() {
    for (int k = 0; k < 2; ++k) {
      const FuOpen how{FuStatus::Old, FuAction::ReadWrite, FuForm::Unformatted, FuAccess::Direct,
                       kHeldRecl};
      ASSERT_EQ(funit_open(31 + k, file(k).string(), how), kFuOk);
      ASSERT_EQ(funit_hold_writes(31 + k), kFuOk);
    }
  }
  void hold_session() {
    open_and_hold();
    const std::string n(kHeldRecl, 'N'), m(kHeldRecl, 'M');
    ASSERT_EQ(funit_write_rec(31, 2, "WXYZ", 4), kFuOk);
    ASSERT_EQ(funit_write_rec(31, 6, n.data(), kHeldRecl), kFuOk);
    ASSERT_EQ(funit_write_rec(32, 1, m.data(), kHeldRecl), kFuOk);
  }
  int commit() {
    const int units[] = {31, 32};
    return funit_commit(units, 2, journal());
  }

  fs::path dir_;
  std::vector<std::string> old_, new_;
};

TEST_F(HeldWrites, ReadsSeeHeldRecordsAndTheFilesChangeOnlyAtTheCommit) {
  hold_session();
  char rec[kHeldRecl];
  const struct Case {
    int unit;
    long rec;
    std::string want;
  } cases[] = {{31, 2, "WXYZ" + std::string(kHeldRecl - 4, 'a')},
               {31, 1, std::string(kHeldRecl, 'a')},
               {31, 5, std::string(kHeldRecl, '\0')},  // between the end and a held record
               {31, 6, std::string(kHeldRecl, 'N')},
               {32, 1, std::string(kHeldRecl, 'M')},
               {32, 2, std::string(kHeldRecl, 'b')}};
  for (const Case& c : cases) {
    ASSERT_EQ(funit_read_rec(c.unit, c.rec, rec, kHeldRecl), kFuOk) << c.unit << ' ' << c.rec;
    EXPECT_EQ(std::string(rec, kHeldRecl), c.want) << c.unit << ' ' << c.rec;
  }
  EXPECT_EQ(funit_read_rec(31, 7, rec, 1), kFuPastEnd);
  EXPECT_EQ(funit_size(31), 6 * kHeldRecl);
  EXPECT_EQ(bytes(), old_);
  ASSERT_EQ(commit(), kFuOk) << funit_error();
  EXPECT_EQ(bytes(), new_);
  EXPECT_FALSE(fs::exists(journal()));
  // After the commit the units read the files' new bytes.
  ASSERT_EQ(funit_read_rec(31, 2, rec, kHeldRecl), kFuOk);
  EXPECT_EQ(std::string(rec, kHeldRecl), new_[0].substr(kHeldRecl, kHeldRecl));
}

// A link planted under the journal's name before a commit (a symbolic link
// to a file elsewhere, a dangling one, a hard link to a file elsewhere):
// the commit writes a new journal of its own, the link's target keeps its
// bytes (a dangling one's is not made) and the files take their new bytes.
TEST_F(HeldWrites, AJournalIsNeverWrittenThroughALinkPlantedUnderItsName) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path victim = elsewhere / "victim", absent = elsewhere / "absent";
  const struct {
    const char* what;
    bool hard;
    fs::path target;
  } links[] = {{"symbolic", false, victim}, {"dangling", false, absent}, {"hard", true, victim}};
  for (const auto& l : links) {
    SCOPED_TRACE(l.what);
    for (int k = 0; k < 2; ++k) put_held_file(file(k), old_[static_cast<std::size_t>(k)]);
    put_held_file(victim, "the victim's bytes");
    if (l.hard)
      fs::create_hard_link(l.target, journal());
    else
      fs::create_symlink(l.target, journal());
    hold_session();
    ASSERT_EQ(commit(), kFuOk) << funit_error();
    EXPECT_EQ(bytes(), new_);
    EXPECT_EQ(held_file_bytes(victim), "the victim's bytes");
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_FALSE(fs::exists(fs::symlink_status(journal())));
    funit_close(31);
    funit_close(32);
  }
}

// Nothing held, or records changed and changed back: no write call at all,
// the files untouched (bytes and times).
TEST_F(HeldWrites, ACommitOfNothingChangedWritesNothing) {
  struct stat before[2];
  for (int k = 0; k < 2; ++k) ASSERT_EQ(stat(file(k).c_str(), &before[k]), 0);
  open_and_hold();
  const std::string a(kHeldRecl, 'a'), x(kHeldRecl, 'x');
  ASSERT_EQ(funit_write_rec(31, 1, a.data(), kHeldRecl), kFuOk);  // the bytes it holds
  ASSERT_EQ(funit_write_rec(31, 3, x.data(), kHeldRecl), kFuOk);  // changed ...
  ASSERT_EQ(funit_write_rec(31, 3, a.data(), kHeldRecl), kFuOk);  // ... and back
  const long long calls = g_fu_faults.calls;
  ASSERT_EQ(commit(), kFuOk);
  EXPECT_EQ(g_fu_faults.calls, calls);
  EXPECT_EQ(bytes(), old_);
  for (int k = 0; k < 2; ++k) {
    struct stat now;
    ASSERT_EQ(stat(file(k).c_str(), &now), 0);
    EXPECT_EQ(now.st_mtim.tv_nsec, before[k].st_mtim.tv_nsec);
    EXPECT_EQ(now.st_mtim.tv_sec, before[k].st_mtim.tv_sec);
  }
  EXPECT_FALSE(fs::exists(journal()));
}

// A child commits and is killed before each of the commit's write calls;
// after the recovery every file holds its old bytes or every file its new
// ones: old up to the journal's removal, new from it.
TEST_F(HeldWrites, ACommitKilledAtEachWriteCallIsOldOrNewAfterRecovery) {
  std::string seen;
  for (long long k = 1;; ++k) {
    const pid_t pid = fork();
    if (pid == 0) {
      hold_session();
      g_fu_faults = FuFaults{};
      g_fu_faults.kill_at = k;
      _exit(commit() == kFuOk ? 0 : 1);
    }
    int ws = 0;
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    const bool killed = WIFSIGNALED(ws) && WTERMSIG(ws) == SIGKILL;
    if (!killed) {
      ASSERT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << "call " << k;
    }
    ASSERT_EQ(funit_recover(journal(), kHeldOwn), kFuOk) << funit_error();
    EXPECT_FALSE(fs::exists(journal()));
    const std::vector<std::string> now = bytes();
    const char state = now == old_ ? 'o' : now == new_ ? 'n' : '?';
    EXPECT_NE(state, '?') << "call " << k;
    seen += state;
    for (int u = 0; u < 2; ++u) put_held_file(file(u), old_[static_cast<std::size_t>(u)]);
    if (!killed || k > 100) break;
  }
  // The last run was not killed: it committed.
  ASSERT_GE(seen.size(), 6u) << "journal, its sync and folder, data, syncs, removal";
  EXPECT_EQ(seen.front(), 'o');
  EXPECT_EQ(seen.back(), 'n');
  EXPECT_EQ(seen.find_last_of('o') + 1, seen.find_first_of('n')) << seen;
}

// The disk full from each write call of the commit on: the commit fails
// with the system's reason and the files keep their old bytes, no journal
// left; from past the last call on it succeeds.
TEST_F(HeldWrites, ACommitOnAFullDiskLeavesTheOldFilesAndSaysWhy) {
  for (long long k = 1; k < 100; ++k) {
    hold_session();
    g_fu_faults = FuFaults{};
    g_fu_faults.full_from = k;
    const int rc = commit();
    g_fu_faults = FuFaults{};
    funit_close(31);
    funit_close(32);
    EXPECT_FALSE(fs::exists(journal())) << k;
    if (rc == kFuOk) {
      EXPECT_EQ(bytes(), new_) << k;
      EXPECT_GT(k, 1);
      return;
    }
    EXPECT_EQ(rc, kFuWriteErr);
    EXPECT_EQ(bytes(), old_) << "full from call " << k;
    EXPECT_NE(std::string(funit_error()).find("No space left on device"), std::string::npos)
        << funit_error();
  }
  ADD_FAILURE() << "the commit never succeeded";
}

// A journal cut at any length, or with a byte changed, was not whole: the
// recovery removes it and touches no file.
TEST_F(HeldWrites, AJournalNotWholeIsRemovedAndTheFilesUntouched) {
  // A whole journal: left by a commit killed after making it (its sync and
  // the folder's are calls 2 and 3, the first data write call 4).
  const pid_t pid = fork();
  if (pid == 0) {
    hold_session();
    g_fu_faults = FuFaults{};
    g_fu_faults.kill_at = 4;
    commit();
    _exit(0);
  }
  int ws = 0;
  ASSERT_EQ(waitpid(pid, &ws, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(ws));
  ASSERT_EQ(bytes(), old_);
  const std::string whole = held_file_bytes(journal());
  ASSERT_GT(whole.size(), 40u);
  std::vector<std::string> broken;
  for (std::size_t len = 0; len < whole.size(); len += 7) broken.push_back(whole.substr(0, len));
  for (std::size_t at = 0; at < whole.size(); at += 11) {
    broken.push_back(whole);
    broken.back()[at] = static_cast<char>(broken.back()[at] ^ 0x20);
  }
  // Files with other bytes than the old ones show that nothing is written.
  const std::vector<std::string> other = {std::string(3 * kHeldRecl, 'q'), std::string(kHeldRecl, 'r')};
  for (const std::string& j : broken) {
    for (int u = 0; u < 2; ++u) put_held_file(file(u), other[static_cast<std::size_t>(u)]);
    put_held_file(journal(), j);
    ASSERT_EQ(funit_recover(journal(), kHeldOwn), kFuOk);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(bytes(), other) << "journal of " << j.size() << " bytes";
  }
  // The whole journal restores the old bytes and sizes of files cut
  // anywhere in the data writes, here after all of them.
  for (int u = 0; u < 2; ++u) put_held_file(file(u), new_[static_cast<std::size_t>(u)]);
  put_held_file(journal(), whole);
  ASSERT_EQ(funit_recover(journal(), kHeldOwn), kFuOk);
  EXPECT_EQ(bytes(), old_);
}

// Held writes need a direct file open for writing.
TEST_F(HeldWrites, OnlyADirectUnitOpenForWritingHoldsWrites) {
  const FuOpen read_only{FuStatus::Old, FuAction::Read, FuForm::Unformatted, FuAccess::Direct, kHeldRecl};
  ASSERT_EQ(funit_open(31, file(0).string(), read_only), kFuOk);
  EXPECT_EQ(funit_hold_writes(31), kFuBadMode);
  const int units[] = {31};
  EXPECT_EQ(funit_commit(units, 1, journal()), kFuBadMode);
  EXPECT_EQ(funit_hold_writes(33), kFuNotOpen);
}

// A journal is trusted with its own database's files only: one naming a
// file outside the folder, a path, a file of another name, a missing or
// linked file (alone or beside a sound entry) is refused before anything
// is touched, and the journal stays; the files beside and outside the
// folder keep their bytes.
TEST_F(HeldWrites, AJournalNamingAnyOtherFileIsRefusedWithNothingTouched) {
  using jrnltest::ForgedFile;
  const fs::path victim = dir_.parent_path() / (dir_.filename().string() + "_victim.txt");
  put_held_file(victim, "outside");
  fs::create_symlink(victim, dir_ / "db.tx3");
  const std::string own[] = {"db.tx1", "db.tx2", "db.tx3"};
  const ForgedFile sound{"db.tx1", 2 * kHeldRecl, kHeldRecl, {{0, "restored"}}};
  const std::string outside = "../" + victim.filename().string();
  const struct {
    const char* what;
    std::vector<ForgedFile> files;
  } cases[] = {
      {"a file beside the folder", {{outside, 0}}},
      {"an absolute path", {{victim.string(), 0}}},
      {"a path inside the folder", {{"./db.tx1", 0}}},
      {"the folder itself", {{".", 0}}},
      {"a name the database does not own", {{"db.tx9", 0}}},
      {"a missing own file", {sound, {"db.tx4", 0}}},
      {"a link named as an own file", {{"db.tx3", 0}}},
      {"a sound entry, then one outside", {sound, {outside, 0}}},
  };
  const std::string own4[] = {"db.tx1", "db.tx2", "db.tx3", "db.tx4"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    jrnltest::forge_write(journal(), c.files);
    const std::string planted = held_file_bytes(journal());
    EXPECT_EQ(funit_recover(journal(), own4), kFuBadArgs);
    EXPECT_NE(std::string(funit_error()).find("not one of its database"), std::string::npos);
    EXPECT_EQ(held_file_bytes(journal()), planted) << "the journal stays";
    EXPECT_EQ(bytes(), old_);
    EXPECT_EQ(held_file_bytes(victim), "outside");
  }
  // The sound entry alone is the database's own: restored.
  jrnltest::forge_write(journal(), {sound});
  ASSERT_EQ(funit_recover(journal(), own), kFuOk) << funit_error();
  EXPECT_FALSE(fs::exists(journal()));
  EXPECT_EQ(bytes()[0], std::string("restored") + std::string(kHeldRecl - 8, '\0') +
                            std::string(kHeldRecl, 'a'));
  fs::remove(victim);
}

}  // namespace
}  // namespace tvx
