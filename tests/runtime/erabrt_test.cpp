// Abort and message routines: the message and item lines, the display modes,
// and the stop codes (death tests).
#include "runtime/erabrt.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/gblock.hpp"

namespace tvx {
namespace {

// What the display hook was handed; the sink then unwinds out of ERABRT so
// the layout can be inspected without ending the test process.
struct Shown {
  std::vector<std::string> lines;
  INTEGER mode = -1;
};
Shown g_shown;

void capture(INTEGER n, const MsgLine* lines, INTEGER mode) {
  g_shown.lines.clear();
  for (INTEGER i = 0; i < n; ++i) g_shown.lines.emplace_back(lines[i].view());
  g_shown.mode = mode;
  throw g_shown;
}

void print_lines(INTEGER n, const MsgLine* lines, INTEGER mode) {
  for (INTEGER i = 0; i < n; ++i) std::fprintf(stderr, "[%.78s]\n", lines[i].view().data());
  std::fprintf(stderr, "mode %d\n", int(mode));
}

class Abort : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    erabrt_reset();
    g_gdp.w(gdp::kFatalDisplay) = 0;
    g_msg_sink = nullptr;
  }
  // The lines of an abort block.
  static std::vector<std::string> layout(Str subsys, Str routine, Str usrcal, Str msg) {
    g_msg_sink = capture;
    try {
      ERABRT(subsys, routine, usrcal, msg);
    } catch (const Shown& s) {
      g_msg_sink = nullptr;
      return s.lines;
    }
    return {};
  }
  // A 78-column line from its columns 16-78.
  static std::string line(const std::string& head, const std::string& rest) {
    std::string s = head;
    s.resize(15, ' ');
    s += rest;
    s.resize(78, ' ');
    return s;
  }
};

// Message of n characters: A..Z repeated.
std::string msg(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('A' + i % 26);
  return s;
}

TEST_F(Abort, MessageLines) {
  const std::string m63 = msg(63), m64 = msg(64), m266 = msg(266);
  EXPECT_EQ(layout("", "X", "X", m63), (std::vector<std::string>{line("*** ABORT ***", m63)}));
  EXPECT_EQ(layout("", "X", "X", m63 + "     "), (std::vector<std::string>{line("*** ABORT ***", m63)}));

  auto l = layout("", "X", "X", m64);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], line("*** ABORT ***", m64.substr(0, 59) + " ..."));
  EXPECT_EQ(l[1], line("", "... " + m64.substr(59)));

  l = layout(" ", "X", "X", m266);
  ASSERT_EQ(l.size(), 5u);  // no subsystem line
  EXPECT_EQ(l[0], line("*** ABORT ***", m266.substr(0, 59) + " ..."));
  for (int j = 1; j <= 3; ++j)
    EXPECT_EQ(l[j], line("", "... " + m266.substr(59 + 55 * (j - 1), 55) + " ..."));
  EXPECT_EQ(l[4], line("", "... " + m266.substr(224)));

  EXPECT_EQ(layout("", "X", "X", ""), (std::vector<std::string>{line("*** ABORT ***", "")}));
}

TEST_F(Abort, SubsystemLine) {
  auto l = layout("SB", "SBRDC", "SBRDC", "BAD BLOCK");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1], line("", "SUBSYSTEM SB         FAILED IN SBRDC"));
  l = layout("SB", "SBRDC", "SRSET", "BAD BLOCK");
  EXPECT_EQ(l[1], line("", "SUBSYSTEM SB         FAILED IN SBRDC      USER CALL SRSET"));
  // Names are cut to their 11 columns; the comparison is blank-padded.
  l = layout("RXS", "ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN  ", "M");
  EXPECT_EQ(l[1], line("", "SUBSYSTEM RXS        FAILED IN ABCDEFGHIJK"));
  l = layout("CM", "CMGET", "ABCDEFGHIJKLMN", "M");
  EXPECT_EQ(l[1], line("", "SUBSYSTEM CM         FAILED IN CMGET      USER CALL ABCDEFGHIJK"));
}

TEST_F(Abort, DataItems) {
  struct Case { const char* label; INTEGER value; const char* item; };
  const Case cases[] = {
      {"REQUEST", 500, "REQUEST 500"},
      {"AVAIL", -2111111111, "AVAIL MISSING"},
      {"ENTRY NUMBER", 7, "ENTRY NU 7"},
      {"  LEAD", -42, "LEAD -42"},
      {"X", 990000000, "X MISSING"},
      {"X", 2111111111, "X MISSING"},
      {"X", 2147483647, "X MISSING"},
      {"X", -2147483647 - 1, "X MISSING"},
      {"X", 2111111110, "X 2111111110"},
      {"X", -2111111110, "X -2111111110"},
      {"", 5, "5"},
  };
  for (const Case& c : cases) {
    erabrt_reset();
    ERAINT(c.label, c.value);
    EXPECT_EQ(g_msgbuf.nitems, 1);
    EXPECT_EQ(std::string(g_msgbuf.item[0].view()), FChar<20>(c.item).view()) << c.label;
  }
}

TEST_F(Abort, ItemLines) {
  for (int i = 1; i <= 4; ++i) ERAINT(std::string("ITEM") + char('0' + i), i);
  auto l = layout("CM", "CMGET", "CMGET", "INSUFFICIENT STORAGE AVAILABLE FOR GET");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[2], line("", "ITEM1 1              ITEM2 2              ITEM3 3"));
  EXPECT_EQ(l[3], line("", "ITEM4 4"));

  // A tenth item is dropped; three item lines.
  erabrt_reset();
  for (int i = 1; i <= 10; ++i) ERAINT(std::string("I") + std::to_string(i), i);
  EXPECT_EQ(g_msgbuf.nitems, 9);
  l = layout("", "X", "X", "M");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[3], line("", "I7 7                 I8 8                 I9 9"));
}

TEST_F(Abort, LineAreaNeverOverflows) {
  // A message longer than the area holds beside the subsystem and item
  // lines is cut, and its last shown line says so.
  for (int i = 1; i <= 9; ++i) ERAINT("I", i);
  const std::string m = msg(1000);
  auto l = layout("FI", "FIOPEN", "PAOPEN", m);
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[5], line("", "... " + m.substr(59 + 55 * 4, 55) + " ..."));
  EXPECT_EQ(l[6].substr(15, 9), "SUBSYSTEM");
  EXPECT_EQ(l[9].substr(15, 4), "I 7 ");
}

TEST_F(Abort, DisplayModeFromFatalSwitch) {
  struct Case { INTEGER sw, mode; };
  const Case cases[] = {{21, 2}, {12, 1}, {1, 2}, {0, 1}, {11, 2}, {-1, 1}};
  for (const Case& c : cases) {
    g_gdp.w(gdp::kFatalDisplay) = c.sw;
    layout("", "X", "X", "M");
    EXPECT_EQ(g_shown.mode, c.mode) << c.sw;
    EXPECT_EQ(fatal_display_mode(), c.mode);
  }
}

TEST(AbortDeath, SetretStopCodes) {
  struct Case { INTEGER code; int status; };
  const Case cases[] = {{-4, 10}, {0, 10}, {5, 15}, {9, 19}, {42, 19}};
  for (const Case& c : cases)
    EXPECT_EXIT(SETRET(c.code), ::testing::ExitedWithCode(c.status), "") << c.code;
}

TEST(AbortDeath, AbortEndsWithCode15) {
  EXPECT_EXIT(
      {
        erabrt_reset();
        g_msg_sink = print_lines;
        g_gdp.w(gdp::kFatalDisplay) = 1;
        ERAINT("REQUEST", 500);
        ERABRT("CM", "CMGET", "SRSET", "INSUFFICIENT STORAGE AVAILABLE FOR GET");
      },
      ::testing::ExitedWithCode(15),
      "\\[\\*\\*\\* ABORT \\*\\*\\*  INSUFFICIENT STORAGE AVAILABLE FOR GET +\\]\n"
      "\\[ {15}SUBSYSTEM CM {9}FAILED IN CMGET {6}USER CALL SRSET {6}\\]\n"
      "\\[ {15}REQUEST 500 {52}\\]\nmode 2");
  // Without an observer nothing is shown; the status is the same.
  EXPECT_EXIT(ERABRT("", "", "", "M"), ::testing::ExitedWithCode(15), "");
}

TEST(Exports, CallableFromTheSharedLibrary) {
  // The shared library is built beside the test program.
  const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libtarvex.so";
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto ersetu = reinterpret_cast<void (*)()>(dlsym(lib, "ERSETU"));
  auto othist = reinterpret_cast<void (*)(const int*, const char*, int)>(dlsym(lib, "OTHIST"));
  ASSERT_NE(ersetu, nullptr);
  ASSERT_NE(othist, nullptr);
  const int code = 0;
  ersetu();
  othist(&code, "MESSAGE", 7);
  othist(nullptr, nullptr, 0);
  dlclose(lib);
}

}  // namespace
}  // namespace tvx
