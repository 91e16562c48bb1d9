// Message file look-ups: keys, notes for a missing file, rewinds, the cache and
// the lists, against small hand-written message files.
#include "runtime/errreg.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/gblock.hpp"
#include "platform/funit.hpp"
#include "runtime/chstor.hpp"

namespace tvx {
namespace {

namespace fs = std::filesystem;

constexpr int kUnit = 41;

// What the display hook was handed.
struct Display {
  std::vector<std::string> lines;
  INTEGER mode = -1;
  int calls = 0;
};
Display g_display;

void record(INTEGER n, const MsgLine* lines, INTEGER mode) {
  g_display.lines.clear();
  for (INTEGER i = 0; i < n; ++i) g_display.lines.emplace_back(lines[i].view());
  g_display.mode = mode;
  ++g_display.calls;
}

// Unwinds out of a fatal message so that its lines can be inspected.
struct Fatal {};
void record_and_unwind(INTEGER n, const MsgLine* lines, INTEGER mode) {
  record(n, lines, mode);
  throw Fatal{};
}

// For death tests: the lines go to stderr where EXPECT_EXIT can match them.
void print_reg_lines(INTEGER n, const MsgLine* lines, INTEGER mode) {
  for (INTEGER i = 0; i < n; ++i) std::fprintf(stderr, "[%.78s]\n", lines[i].view().data());
  std::fprintf(stderr, "mode %d\n", int(mode));
}

// A message line from its heading and its columns 16-78.
std::string msg_line(const std::string& head, const std::string& rest) {
  std::string s = head;
  s.resize(15, ' ');
  s += rest;
  s.resize(kMsgLineLen, ' ');
  return s;
}

std::string expanded() { return std::string(g_msgbuf.exp.view().substr(0, static_cast<std::size_t>(g_msgbuf.nexp))); }
std::string raw_text() { return std::string(g_msgbuf.raw.view().substr(0, static_cast<std::size_t>(g_msgbuf.nraw))); }

// A header line of the message file: key, severity, text from column 14.
std::string hdr(const std::string& key, char sev, const std::string& text) {
  std::string s = key;
  s.resize(10, ' ');
  s += ' ';
  s += sev;
  s += ' ';
  return s + text;
}
std::string cont(const std::string& text) { return std::string(13, ' ') + text; }

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    dir_ = fs::temp_directory_path() / ("tvx_errreg_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    funit_close(kUnit);
    reset();
    fs::remove_all(dir_);
  }
  static void reset() {
    ERINIT();
    g_gdp = GdpBlock{};
    g_msg_sink = record;
    g_display = Display{};
  }
  // Writes a message file and makes it the message file of the system.
  void use_file(const std::vector<std::string>& lines) {
    fs::path p = dir_ / "msg.err";
    {
      std::ofstream out(p);
      for (const auto& l : lines) out << l << '\n';
    }
    FuOpen how;
    how.status = FuStatus::Old;
    how.action = FuAction::Read;
    ASSERT_EQ(funit_open(kUnit, p.string(), how), kFuOk);
    ERSET("FILE", kUnit);
  }
  fs::path dir_;
};

// ---- look-up ------------------------------------------------------------------

TEST_F(Messages, MissingFileGivesTheKeyAndTheReasonAsANote) {
  ERRREG(30001271);
  ASSERT_EQ(g_display.calls, 1);
  EXPECT_EQ(g_display.mode, 0);
  ASSERT_EQ(g_display.lines.size(), 1u);
  EXPECT_EQ(g_display.lines[0], msg_line("** MESSAGE **", "0030001271 - ERROR FILE NOT OPEN"));
  EXPECT_EQ(g_msgbuf.count[0], 1);
  EXPECT_EQ(g_msgbuf.nnote, 1);
}

TEST_F(Messages, LookUpReadsOnRewindsForALowerKeyAndKeepsTheOrder) {
  use_file({"* comment before the first message",
            hdr("0000000010", 'E', "TEN"),
            hdr("0000000020", 'W', "TWENTY"), cont("MORE"), "*",
            hdr("0000000030", ' ', "THIRTY"),
            hdr("0000000040", 'A', "FORTY"),
            hdr("ALIST", ' ', "A/B")});
  struct Case {
    const char* key;
    INTEGER ierr;
    const char* text;
    INTEGER sev;
  };
  // 20 after 10 reads on; 10 after 30 and 20 after 40 need a rewind; 25 lies
  // between two headers; 50 would be after the last message; 05 before the
  // first.
  const Case cases[] = {
      {"0000000010", 0, "TEN", kSevError},       {"0000000020", 0, "TWENTY MORE", kSevWarning},
      {"0000000030", 0, "THIRTY", kSevNote},     {"0000000010", 0, "TEN", kSevError},
      {"0000000040", 0, "FORTY", kSevFatal},     {"0000000020", 0, "TWENTY MORE", kSevWarning},
      {"0000000025", 1, "", kSevNote},           {"0000000030", 0, "THIRTY", kSevNote},
      {"0000000050", 1, "", kSevNote},           {"0000000005", 1, "", kSevNote},
      {"0000000040", 0, "FORTY", kSevFatal},
  };
  for (const Case& c : cases) {
    INTEGER ierr = -1;
    ERGMES(c.key, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.key;
    EXPECT_EQ(raw_text(), c.text) << c.key;
    EXPECT_EQ(g_msgbuf.severity, c.sev) << c.key;
  }
}

TEST_F(Messages, ARepeatedLookUpIsServedFromTheCacheWithoutReading) {
  use_file({hdr("0000000001", 'W', "FIRST"), hdr("0000000002", 'E', "SECOND")});
  INTEGER ierr = -1;
  ERGMES("0000000001", ierr);
  ASSERT_EQ(ierr, 0);
  // With the unit closed any read fails, so a second look-up that reads
  // would report a bad file.
  funit_close(kUnit);
  ERGMES("0000000001", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(raw_text(), "FIRST");
  EXPECT_EQ(g_msgbuf.severity, kSevWarning);
  ERGMES("0000000002", ierr);
  EXPECT_EQ(ierr, 4);
}

// Messages read before come back with their text and severity without a
// read, whichever message stood between; a ninth key displaces the oldest,
// which must be read again; another file drops them all.
TEST_F(Messages, MessagesReadBeforeAreServedWithoutReadingUntilTheFileChanges) {
  std::vector<std::string> lines;
  const char sev[] = {'E', 'W', ' ', 'A'};
  const INTEGER sev_of[] = {kSevError, kSevWarning, kSevNote, kSevFatal};
  for (int i = 1; i <= kMsgKept + 1; ++i)
    lines.push_back(hdr("000000000" + std::to_string(i), sev[i % 4], "TEXT " + std::to_string(i)));
  use_file(lines);
  INTEGER ierr = -1;
  // Read in descending order: every look-up after the first rewinds.
  for (int i = kMsgKept; i >= 1; --i) {
    ERGMES("000000000" + std::to_string(i), ierr);
    ASSERT_EQ(ierr, 0) << i;
  }
  // With the unit closed any read fails (a bad file), so these come from
  // the messages kept.
  funit_close(kUnit);
  for (int i : {3, 8, 1, 5, 5, 2}) {
    const std::string key = "000000000" + std::to_string(i);
    ERGMES(key, ierr);
    EXPECT_EQ(ierr, 0) << key;
    EXPECT_EQ(raw_text(), "TEXT " + std::to_string(i)) << key;
    EXPECT_EQ(g_msgbuf.severity, sev_of[i % 4]) << key;
  }
  // A key never read must be read: the closed file answers bad.
  ERGMES("0000000009", ierr);
  EXPECT_EQ(ierr, 4);
  EXPECT_EQ(g_msgbuf.severity, kSevNote);

  // A ninth message read displaces the oldest kept (the first read, 8).
  use_file(lines);
  for (int i = kMsgKept; i >= 1; --i) ERGMES("000000000" + std::to_string(i), ierr);
  ERGMES("0000000009", ierr);
  ASSERT_EQ(ierr, 0);
  funit_close(kUnit);
  ERGMES("0000000001", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(raw_text(), "TEXT 1");
  ERGMES("0000000008", ierr);
  EXPECT_EQ(ierr, 4);

  // Another file with other texts under the same keys: nothing kept from
  // the first is served.
  for (std::string& l : lines) l += " NEW";
  use_file(lines);
  ERGMES("0000000002", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(raw_text(), "TEXT 2 NEW");
  ERGMES("0000000007", ierr);
  EXPECT_EQ(raw_text(), "TEXT 7 NEW");
}

TEST_F(Messages, ListLookUpsSkipMessagesAndRewindForALowerKey) {
  use_file({hdr("0000000001", 'E', "ONE"), hdr("0000000002", 'E', "TWO"),
            hdr("ALPHA", ' ', "A1/A2"), cont("/A3"),
            hdr("BETA", ' ', "B1"), "* end"});
  INTEGER ierr = -1;
  ERGMES("0000000001", ierr);
  ASSERT_EQ(ierr, 0);
  ERGLIS("BETA", ierr);  // reads on past the second message and ALPHA
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::string(g_msgbuf.list.view().substr(0, static_cast<std::size_t>(g_msgbuf.nlist))), "B1");
  ERGLIS("ALPHA", ierr);  // below: rewind
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::string(g_msgbuf.list.view().substr(0, static_cast<std::size_t>(g_msgbuf.nlist))), "A1/A2 /A3");
  ERGLIS("GAMMA", ierr);
  EXPECT_EQ(ierr, 1);
  ERGLIS("ALPHA", ierr);  // the failure emptied the cache: found again by reading
  EXPECT_EQ(ierr, 0);
  // The message look-up after a list rewinds and finds its message.
  ERGMES("0000000002", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(raw_text(), "TWO");
}

TEST_F(Messages, AListHeaderEndsAMessageAndAMessageHeaderInAListMakesTheFileBad) {
  use_file({hdr("0000000001", 'E', "LAST MESSAGE"), hdr("ALPHA", ' ', "A1/A2"),
            hdr("0000000002", 'E', "OUT OF PLACE")});
  INTEGER ierr = -1;
  ERGMES("0000000001", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(raw_text(), "LAST MESSAGE");
  ERGLIS("ALPHA", ierr);
  EXPECT_EQ(ierr, 4);
  EXPECT_EQ(g_msgbuf.state, 3);
}

TEST_F(Messages, FailedLookUpsShowTheKeyAndTheReason) {
  std::vector<std::string> lines = {hdr("0000000001", 'E', "GOOD"),
                                    hdr("0000000002", 'E', ""),
                                    hdr("0000000003", 'A', std::string(67, 'X'))};
  for (int i = 0; i < 10; ++i) lines.push_back(cont(std::string(67, 'Y')));
  lines.push_back(hdr("0000000004", 'E', "AFTER"));
  lines.push_back("* a comment ends the text before a bad line");
  lines.push_back("#0000000005 E BAD FIRST CHARACTER");
  lines.push_back(hdr("0000000006", 'E', "BEHIND THE BAD LINE"));
  use_file(lines);
  struct Case {
    INTEGER number;
    const char* text;
  };
  const Case cases[] = {
      {1, "GOOD"},
      {2, "0000000002 - MESSAGE EMPTY"},
      {3, "0000000003 - MESSAGE TOO LONG"},
      {3, "0000000003 - MESSAGE TOO LONG"},  // a failure is not cached
      {4, "AFTER"},
      {6, "0000000006 - ERROR FILE BAD"},
      {7, "0000000007 - ERROR FILE BAD"},
  };
  for (const Case& c : cases) {
    ERGENR(c.number);
    EXPECT_EQ(expanded(), c.text) << c.number;
  }
  // Failures are shown as notes.
  ERGENR(3);
  EXPECT_EQ(g_msgbuf.severity, kSevNote);
}

TEST_F(Messages, ATextOfExactly700CharactersFits) {
  // 67 + 9 x (1 + 67) = 679; one more piece of 20 gives 700 exactly.
  std::vector<std::string> lines = {hdr("0000000001", 'E', std::string(67, 'X'))};
  for (int i = 0; i < 9; ++i) lines.push_back(cont(std::string(67, 'Y')));
  lines.push_back(cont(std::string(20, 'Z')));
  lines.push_back(hdr("0000000002", 'E', std::string(67, 'X')));
  for (int i = 0; i < 9; ++i) lines.push_back(cont(std::string(67, 'Y')));
  lines.push_back(cont(std::string(21, 'Z')));
  use_file(lines);
  INTEGER ierr = -1;
  ERGMES("0000000001", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(g_msgbuf.nraw, 700);
  ERGMES("0000000002", ierr);
  EXPECT_EQ(ierr, 2);
}

// ---- macros --------------------------------------------------------------------

TEST_F(Messages, MacrosExpandWithTheCallersValues) {
  struct Case {
    const char* raw;
    const char* expanded;
  };
  const Case cases[] = {
      {"T = $I1$ K", "T = 42 K"},
      {"[$I1$]", "[42]"},
      {"$ I 1 $", "42"},
      {"$I3$", "MISSING"},
      {"$I11$", "$MACRO ERROR$"},
      {"$I0$", "$MACRO ERROR$"},
      {"$IX$", "$MACRO ERROR$"},
      {"$I1 X$", "$MACRO ERROR$"},
      {"$I99999999999999999999$", "$MACRO ERROR$"},
      {"$R1$", "1234.5"},
      {"$R5$", "1.2346E8"},
      {"$R2$", "MISSING"},
      {"$C1$ AND $C2$", "PUMP-1 AND"},
      {"$D1$", "FEED STREAM"},
      {"$D6$", "ABCDEFGHIJ"},
      {"$D7$", "KLMNO"},
      {"$D9$", "PQRST"},
      {"<$D10$>", "<>"},
      {"$D11$", "$MACRO ERROR$"},
      {"$DU2$", "$MACRO ERROR$"},
      {"$S1:3$", "ABC"},
      {"$S 2 , 4 $", "BCD"},
      {"$S5,3$", "$MACRO ERROR$"},
      {"$S0:3$", "$MACRO ERROR$"},
      {"$S1:251$", "$MACRO ERROR$"},
      {"$S1;3$", "$MACRO ERROR$"},
      {"$S1:$", "$MACRO ERROR$"},
      {"$T2(ONE/TWO/THREE)$", "TWO"},
      {"$T2( ONE / TWO / THREE )$", "TWO"},
      {"$T4(ONE/TWO/THREE)$", "$MACRO ERROR$"},
      {"$T3(ONE/TWO)$", "$MACRO ERROR$"},
      {"$T6(ONE/TWO)$", "$MACRO ERROR$"},
      {"$T2 ONE/TWO$", "$MACRO ERROR$"},
      {"$T2(ONE/TWO$", "$MACRO ERROR$"},
      {"$T2(ONE/TWO) X$", "$MACRO ERROR$"},
      {"$L2(COLOR)$", "GREEN"},
      {"$L2( CO LOR )$", "GREEN"},
      {"$L4(COLOR)$", "$MACRO ERROR$"},
      {"$L2(NOSUCH)$", "$MACRO ERROR$"},
      {"$L2()$", "$MACRO ERROR$"},
      {"$Q1$", "$MACRO ERROR$"},
      {"$$", "$MACRO ERROR$"},
      {"A $I1$$I1$ B", "A 4242 B"},
      {"ENDS IN $", "ENDS IN $MACRO ERROR$"},
      {"A $I1 B C", "A $MACRO ERROR$"},
  };
  std::vector<std::string> lines;
  int k = 0;
  for (const Case& c : cases) {
    char key[11];
    std::snprintf(key, sizeof key, "%010d", ++k);
    lines.push_back(hdr(key, 'E', c.raw));
  }
  lines.push_back(hdr("COLOR", ' ', "RED/GREEN/BLUE"));
  use_file(lines);

  msg_int(1, 42);
  msg_int(2, 2);
  msg_int(4, 4);
  msg_int(6, 0);
  msg_real(1, 1234.5);
  msg_real(5, 123456789.0);
  msg_name(1, "PUMP-1");
  msg_desc(1, "FEED STREAM");
  std::string text(250, ' ');
  text.replace(0, 10, "ABCDEFGHIJ");
  text.replace(75, 5, "KLMNO");
  text.replace(225, 5, "PQRST");
  msg_text(text);

  k = 0;
  for (const Case& c : cases) {
    ERGENR(++k);
    EXPECT_EQ(expanded(), c.expanded) << c.raw;
    EXPECT_EQ(g_msgbuf.overflow, 0) << c.raw;
  }
}

TEST_F(Messages, TheUserFieldIsTheMacroErrorTextUnderErrreg) {
  use_file({hdr("0000000001", 'E', "USER $DU1$")});
  g_msgbuf.user.assign("MY FIELD");
  ERGENR(1);
  EXPECT_EQ(expanded(), "USER MY FIELD");
  ERRREG(1);
  ASSERT_EQ(g_display.lines.size(), 1u);
  EXPECT_EQ(g_display.lines[0], msg_line("*** ERROR ***", "USER $MACRO ERROR$"));
  // A reset leaves the user field alone.
  ERINIT();
  EXPECT_EQ(ftrim(g_msgbuf.user), "$MACRO ERROR$");
}

TEST_F(Messages, AnExpansionPast800CharactersIsCutAndMarked) {
  // Four copies of a 250-character word with no blank: 1003 characters.
  use_file({hdr("0000000001", 'E', "$S1:250$ $S1:250$ $S1:250$ $S1:250$")});
  msg_text(std::string(250, 'W'));
  ERGENR(1);
  EXPECT_EQ(g_msgbuf.nexp, kMsgExpLen);
  EXPECT_EQ(g_msgbuf.overflow, 1);
  ERSPLI();
  // 800 characters without a blank fill ten lines of 63 and are cut there.
  ASSERT_EQ(g_msgbuf.nlines, 10);
  EXPECT_EQ(g_msgbuf.line[9].view(), msg_line("", std::string(44, 'W') + " $MESSAGE OVERFLOW$"));
}

// ---- line splitting ---------------------------------------------------------------

class Split : public Messages {
 protected:
  static std::vector<std::string> split(const std::string& text, INTEGER severity = kSevNote) {
    g_msgbuf.exp.assign(text);
    g_msgbuf.nexp = ICHLEN(g_msgbuf.exp);
    g_msgbuf.severity = severity;
    g_msgbuf.overflow = 0;
    ERSPLI();
    std::vector<std::string> out;
    for (INTEGER i = 0; i < g_msgbuf.nlines; ++i) out.emplace_back(g_msgbuf.line[i].view());
    return out;
  }
};

TEST_F(Split, SixtyThreeCharactersFitOneLineAndSixtyFourNeedTwo) {
  const std::string w63 = std::string(30, 'A') + " " + std::string(32, 'B');
  EXPECT_EQ(split(w63), (std::vector<std::string>{msg_line("** MESSAGE **", w63)}));

  // Its only blank at column 50: the break falls there.
  const std::string b64 = std::string(49, 'A') + " " + std::string(14, 'B');
  EXPECT_EQ(split(b64), (std::vector<std::string>{msg_line("** MESSAGE **", std::string(49, 'A')),
                                                   msg_line("", std::string(14, 'B'))}));

  // No blank at all: cut hard after 63 characters.
  const std::string n64 = std::string(63, 'A') + "B";
  EXPECT_EQ(split(n64), (std::vector<std::string>{msg_line("** MESSAGE **", std::string(63, 'A')),
                                                   msg_line("", "B")}));
}

TEST_F(Split, TheHeadingNamesTheSeverity) {
  const char* heads[] = {"** MESSAGE **", "** WARNING **", "*** ERROR ***", "*** ABORT ***"};
  for (INTEGER sev = 1; sev <= 4; ++sev) {
    EXPECT_EQ(split("TEXT", sev), (std::vector<std::string>{msg_line(heads[sev - 1], "TEXT")}));
  }
}

TEST_F(Split, AMessageNeedingMoreThanTenLinesEndsWithTheOverflowMarker) {
  // 11 words of 60 characters: one a line.
  std::string text;
  for (int i = 0; i < 11; ++i) text += std::string(60, static_cast<char>('A' + i)) + " ";
  auto lines = split(text);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(g_msgbuf.overflow, 1);
  // The marker starts at column 60 at the latest.
  EXPECT_EQ(lines[9], msg_line("", std::string(44, 'J') + " $MESSAGE OVERFLOW$"));
  // A short last line takes the marker right behind its text.
  text = std::string(10, 'A');
  for (int i = 0; i < 10; ++i) text += " " + std::string(60, 'B');
  lines = split(text);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], msg_line("** MESSAGE **", std::string(10, 'A')));
}

// ---- issuing ---------------------------------------------------------------------

TEST_F(Messages, ErrregCountsShowsAndResetsTheValues) {
  use_file({hdr("0000000001", 'E', "VALUE $I1$ NAME $C1$ LINE $D1$ TEXT $S1:4$ REAL $R1$"),
            hdr("0000000002", 'W', "WARNING $I1$")});
  msg_int(1, 7);
  msg_real(1, 2.5);
  msg_name(1, "ABC");
  msg_desc(1, "DESC");
  msg_text("TEXT");
  ERRREG(1);
  ASSERT_EQ(g_display.lines.size(), 1u);
  EXPECT_EQ(g_display.lines[0], msg_line("*** ERROR ***", "VALUE 7 NAME ABC LINE DESC TEXT TEXT REAL 2.5"));
  EXPECT_EQ(g_display.mode, 0);
  EXPECT_EQ(g_msgbuf.count[2], 1);
  EXPECT_EQ(g_msgbuf.nerr, 1);
  for (int k = 0; k < kMsgValues; ++k) {
    EXPECT_EQ(g_msgbuf.ival[k], kUndefInt);
    EXPECT_EQ(g_msgbuf.rval[k], static_cast<SINGLE>(kUndefReal));
  }
  EXPECT_TRUE(fblank(g_msgbuf.name[0]));
  EXPECT_TRUE(fblank(g_msgbuf.text));
  EXPECT_EQ(ftrim(g_msgbuf.desc[0]), "DESC");  // description lines stay

  // Warnings switched off: nothing shown, counted or reset.
  ERSET("WARNING", 0);
  msg_int(1, 9);
  g_display = Display{};
  ERRREG(2);
  EXPECT_EQ(g_display.calls, 0);
  EXPECT_EQ(g_msgbuf.count[1], 0);
  EXPECT_EQ(g_msgbuf.nwarn, 0);
  EXPECT_EQ(g_msgbuf.ival[0], 9);
  // Switched on again.
  ERSET("WARNING", 1);
  ERRREG(2);
  ASSERT_EQ(g_display.calls, 1);
  EXPECT_EQ(g_display.lines[0], msg_line("** WARNING **", "WARNING 9"));
  EXPECT_EQ(g_msgbuf.count[1], 1);
  EXPECT_EQ(g_msgbuf.ival[0], kUndefInt);
}

TEST_F(Messages, ErsetPresetsTheRunningCountsAndIgnoresOtherKeywords) {
  ERSET("ECOUNT", 5);
  ERSET("WCOUNT", 6);
  ERSET("MCOUNT", 7);
  ERSET("TRACEB", 1);
  ERSET("file", 3);  // keywords are exact and upper case
  ERSET("NOSUCH", 3);
  EXPECT_EQ(g_msgbuf.nerr, 5);
  EXPECT_EQ(g_msgbuf.nwarn, 6);
  EXPECT_EQ(g_msgbuf.nnote, 7);
  EXPECT_EQ(g_msgbuf.traceb, 1);
  EXPECT_EQ(g_msgbuf.unit, -1);
  ERRREG(5);  // no file: a note
  EXPECT_EQ(g_msgbuf.nnote, 8);
  ERINIT();
  EXPECT_EQ(g_msgbuf.nnote, 0);
  EXPECT_EQ(g_msgbuf.warn, 2);
}

TEST_F(Messages, AFatalSeverityShowsItsLinesInTheFatalDisplayMode) {
  use_file({hdr("0000000001", 'A', "FATAL $I1$")});
  g_gdp.w(gdp::kFatalDisplay) = 21;
  g_msg_sink = record_and_unwind;
  msg_int(1, 3);
  EXPECT_THROW(ERRREG(1), Fatal);
  EXPECT_EQ(g_display.mode, 2);
  EXPECT_EQ(g_display.lines[0], msg_line("*** ABORT ***", "FATAL 3"));
  EXPECT_EQ(g_msgbuf.count[3], 1);
  g_gdp.w(gdp::kFatalDisplay) = 12;
  EXPECT_THROW(ERRREG(1), Fatal);
  EXPECT_EQ(g_display.mode, 1);
}

using MessagesDeath = Messages;

TEST_F(MessagesDeath, FatalMessagesAndEveryErrabtEndTheRunWithStatus15) {
  use_file({hdr("0000000001", 'A', "FATAL $I1$"), hdr("0000000002", 'W', "ONLY A WARNING $S1:20$")});
  g_msg_sink = print_reg_lines;
  msg_int(1, 5);
  EXPECT_EXIT(ERRREG(1), ::testing::ExitedWithCode(15), "ABORT \\*\\*\\*  FATAL 5");
  EXPECT_EXIT(ERRABT(2, "XPSLIB"), ::testing::ExitedWithCode(15),
              "WARNING \\*\\*  ONLY A WARNING - CALLED FROM XPSLIB");
  EXPECT_EXIT(ERRABT(3, " "), ::testing::ExitedWithCode(15), "0000000003 - MESSAGE NOT FOUND");
}

// ---- the installed message file -------------------------------------------------

struct Installed {
  INTEGER number;
  char severity;
};

// Every message number the library issues, with the severity it must carry:
// fatal only where the run ends at the message.
const Installed kInstalled[] = {
    {30001271, 'M'},   {1000000213, 'W'}, {1000000214, 'M'}, {1000001010, 'E'}, {1000001020, 'E'},
    {1000001030, 'E'}, {1000001040, 'E'}, {1000001080, 'E'}, {1000001090, 'E'}, {1000001091, 'E'},
    {1030001098, 'E'}, {1030001198, 'W'}, {1030001199, 'W'}, {1030001254, 'W'}, {1030001255, 'M'},
    {1030001256, 'W'}, {1030001263, 'W'}, {1030001264, 'M'}, {1030001265, 'W'}, {1030001272, 'E'},
    {1040010013, 'W'}, {1040010050, 'W'}, {1050000150, 'E'}, {1050000162, 'W'}, {1050000163, 'W'},
    {1100000016, 'E'}, {1100000017, 'E'}, {1700010030, 'W'}, {1700010034, 'E'}, {1700010035, 'W'},
    {1990001130, 'A'}, {1990001131, 'A'}, {1990001132, 'A'}, {1990001251, 'A'}, {1990001273, 'E'},
    {1990002100, 'A'}, {1990002102, 'A'}, {1990002103, 'A'}, {1990020001, 'A'}, {1990020003, 'A'},
    {1990020004, 'A'}, {1990020005, 'A'}, {1990050002, 'A'}, {1990050110, 'A'}, {1990060004, 'A'},
    {1990100000, 'A'}, {1990111203, 'A'}, {2000060004, 'A'},
};

TEST(MessageFile, TheInstalledFileIsWellFormedAndOrdered) {
  std::ifstream in(std::string(TVX_DATA_DIR) + "/tarvx.err");
  ASSERT_TRUE(in) << "message file not installed";
  std::string line, last_msg, last_list;
  bool in_lists = false;
  int messages = 0;
  while (std::getline(in, line)) {
    ASSERT_LE(line.size(), 80u) << line;
    if (line.empty() || line[0] == '*' || line[0] == ' ') continue;
    std::string key = line.substr(0, 10);
    key.resize(10, ' ');
    if (line[0] >= '0' && line[0] <= '9') {
      EXPECT_FALSE(in_lists) << "message after the lists: " << line;
      EXPECT_LT(last_msg, key);
      last_msg = key;
      ++messages;
    } else {
      ASSERT_TRUE(line[0] >= 'A' && line[0] <= 'Z') << line;
      in_lists = true;
      EXPECT_LT(last_list, key);
      last_list = key;
    }
  }
  EXPECT_EQ(messages, static_cast<int>(std::size(kInstalled)));
}

TEST_F(Messages, EveryMessageOfTheInstalledFileIsFoundWithItsSeverityAndExpands) {
  FuOpen how;
  how.status = FuStatus::Old;
  how.action = FuAction::Read;
  ASSERT_EQ(funit_open(kUnit, std::string(TVX_DATA_DIR) + "/tarvx.err", how), kFuOk);
  ERSET("FILE", kUnit);
  for (const Installed& m : kInstalled) {
    for (int k = 1; k <= kMsgValues; ++k) {
      msg_int(k, 1);
      msg_real(k, 1.0);
      msg_name(k, "NAME");
    }
    msg_desc(1, "DESCRIPTION");
    msg_text("TEXT");
    ERGENR(m.number);
    const std::string text = expanded();
    EXPECT_EQ(text.find(" - MESSAGE"), std::string::npos) << text;
    EXPECT_EQ(text.find(" - ERROR FILE"), std::string::npos) << text;
    EXPECT_EQ(text.find("$MACRO ERROR$"), std::string::npos) << text;
    const INTEGER sev = m.severity == 'A' ? 4 : m.severity == 'E' ? 3 : m.severity == 'W' ? 2 : 1;
    EXPECT_EQ(g_msgbuf.severity, sev) << m.number;
  }
}

}  // namespace
}  // namespace tvx
