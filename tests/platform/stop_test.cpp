// Stop: flushes the file units and ends the process with its status (death
// test).
#include "platform/stop.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/export.hpp"
#include "platform/funit.hpp"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Records written to file units just before a stop reach their files: the
// stop flushes and closes every unit before the process ends.
TEST(StopDeathTest, FlushesTheFileUnitsAndEndsWithTheStatus) {
  const fs::path dir = fs::temp_directory_path() / ("tvx_stop_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path a = dir / "a.txt", b = dir / "b.dat";
  auto write_and_stop = [&](int status) {
    FuOpen seq{FuStatus::Replace, FuAction::Write};
    FuOpen rec{FuStatus::Replace, FuAction::ReadWrite, FuForm::Unformatted, FuAccess::Direct, 4};
    if (funit_open(30, a.string(), seq) != kFuOk || funit_open(31, b.string(), rec) != kFuOk) return;
    funit_write(30, "LAST RECORD");
    funit_write_rec(31, 2, "WXYZ", 4);
    if (status < 0) proc_stop_plain();
    proc_stop(status);
  };
  EXPECT_EXIT(write_and_stop(15), ::testing::ExitedWithCode(15), "");
  EXPECT_EQ(read_all(a), "LAST RECORD\n");
  EXPECT_EQ(read_all(b), std::string(4, '\0') + "WXYZ");

  // A stop without a code never looks like success.
  fs::remove(a);
  EXPECT_EXIT(write_and_stop(-1), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(read_all(a), "LAST RECORD\n");
  fs::remove_all(dir);
}

// Inside an exported call a stop drops the stores and a question stop
// settles them instead; nested calls pass either on to the outermost one; a
// stop inside the settle step drops; outside any call a question stop ends
// the process with its status.
TEST(StopDeathTest, QuestionStopsEndTheCallNotTheDatabase) {
  static int drops = 0, settles = 0;
  static bool stop_in_settle = false;
  ExportBoundary saved = g_export;
  g_export.drop = [] { ++drops; };
  g_export.settle = [] {
    ++settles;
    if (stop_in_settle) proc_stop(15);
  };
  struct Case {
    const char* what;
    void (*body)();
    bool keep_open, settle_stops;
    ExportEnd end;
    int drops, settles;
  };
  const Case cases[] = {
      {"done", [] {}, true, false, ExportEnd::kDone, 0, 0},
      {"stop", [] { proc_stop(15); }, true, false, ExportEnd::kDropped, 1, 0},
      {"question", [] { question_stop(15); }, true, false, ExportEnd::kQuestion, 0, 1},
      {"question, nested", [] { export_call([] { question_stop(15); }); }, true, false,
       ExportEnd::kQuestion, 0, 1},
      {"question in an open or close", [] { question_stop(15); }, false, false, ExportEnd::kDropped, 1,
       0},
      {"stop in the settle step", [] { question_stop(15); }, true, true, ExportEnd::kDropped, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drops = settles = 0;
    stop_in_settle = c.settle_stops;
    EXPECT_EQ(export_call(c.body, c.keep_open), c.end);
    EXPECT_EQ(drops, c.drops);
    EXPECT_EQ(settles, c.settles);
    EXPECT_EQ(g_export.depth, 0);
    if (c.end != ExportEnd::kDone) {
      EXPECT_EQ(g_export.last_stop, 15);
    }
  }
  // A step whose question fails on its own: the work around it goes on.
  drops = settles = 0;
  bool after = false;
  EXPECT_EQ(export_call([&] {
              EXPECT_FALSE(question_answered([] { question_stop(15); }));
              EXPECT_TRUE(question_answered([] {}));
              after = true;
            }),
            ExportEnd::kDone);
  EXPECT_TRUE(after);
  EXPECT_EQ(drops + settles, 0);
  g_export = saved;
  EXPECT_EXIT(question_stop(15), ::testing::ExitedWithCode(15), "");
}

// Clean-up that meets a stop (a destructor's storage call inside an export)
// records it instead of throwing out of the destructor: the export answers
// it when its body returns, also when the clean-up runs while another stop
// unwinds the call, and a nested export hands it to the outermost one.
TEST(ExportBoundary, AStopMetInCleanUpIsRecordedAndAnswered) {
  struct CleanUp {
    int code;
    ~CleanUp() {
      export_quiet([this] { proc_stop(code); });
    }
  };
  struct Case {
    const char* what;
    void (*body)();
    int stop;  // the status the export records
  } cases[] = {
      {"clean-up after a body that ended normally", [] { CleanUp c{15}; }, 15},
      {"clean-up while a stop unwinds the call",
       [] {
         CleanUp c{16};
         proc_stop(17);
       },
       17},
      {"two clean-ups: the first stop is kept",
       [] {
         CleanUp b{12};
         CleanUp a{11};
       },
       11},
      {"inside a nested export", [] { EXPECT_FALSE(export_run([] { CleanUp c{14}; })); }, 14},
  };
  int dropped = 0;
  static int* count = nullptr;
  count = &dropped;
  g_export.drop = [] { ++*count; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dropped = 0;
    g_export.last_stop = 0;
    EXPECT_FALSE(export_run(c.body));
    EXPECT_EQ(g_export.last_stop, c.stop);
    EXPECT_EQ(g_export.deferred, 0);
    EXPECT_EQ(g_export.depth, 0);
    EXPECT_EQ(dropped, 1);
  }
  // A body whose clean-up meets nothing answers normally.
  EXPECT_TRUE(export_run([] { export_quiet([] {}); }));
  g_export.drop = nullptr;
}

}  // namespace
}  // namespace tvx
