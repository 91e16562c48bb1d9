// Report lines: page headers and their texts, centring, page numbers, and the
// reset, against hand-written expected lines.
#include "runtime/otline.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "datamgr/syinit.hpp"
#include "platform/funit.hpp"

namespace tvx {
namespace {

namespace fs = std::filesystem;

constexpr int kOtUnit = 42;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    OTINIT();
    g_report_problem = ReportProblemTexts{};
    dir_ = fs::temp_directory_path() / ("tvx_otline_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    out_ = dir_ / "report.pds";
  }
  void TearDown() override {
    funit_close(kOtUnit);
    OTINIT();
    g_report_problem = ReportProblemTexts{};
    fs::remove_all(dir_);
  }
  // Opens the output file as stream 1, as the case open does.
  void open_output() {
    FuOpen how;
    how.status = FuStatus::Replace;
    how.action = FuAction::Write;
    ASSERT_EQ(funit_open(kOtUnit, out_.string(), how), kFuOk);
    OTSETF(kOtUnit, -1, -1, -1);
  }
  std::string written() {
    funit_close(kOtUnit);
    return read_all(out_);
  }
  static std::string golden(const char* name) {
    return read_all(fs::path(TVX_SOURCE_DIR) / "tests" / "runtime" / "golden" / name);
  }
  fs::path dir_, out_;
};

// First line: form feed and page-1 header; SKIP: a new page and nothing
// else; the 55th line after a header opens the next page; blank, indented
// and long lines.
TEST_F(Report, PagesOfTheStandardHeader) {
  open_output();
  OTSID("tarvex", "", "5.5", "", "x86");
  OTLINE("FIRST LINE");
  EXPECT_EQ(g_report.s(1).page, 1);
  EXPECT_EQ(g_report.s(1).left, 53);
  OTLINE("SKIP");
  EXPECT_EQ(g_report.s(1).page, 2);
  EXPECT_EQ(g_report.s(1).left, 54);
  for (int i = 1; i <= 55; ++i) OTLINE("LINE " + std::to_string(i));
  EXPECT_EQ(g_report.s(1).page, 3);
  OTLINE("");
  OTLINE("   INDENTED  ");
  OTLINE(std::string(100, 'X'));
  EXPECT_EQ(written(), golden("report_pages.txt"));
}

// Release above the program name, a fourth text, the page title and the
// problem texts, each extra header line taking a text line of the page.
TEST_F(Report, HeaderWithReleasePageTitleAndProblemTexts) {
  open_output();
  OTSID("QuickSim", "b2", "12.1", "Standard", "Linux");
  g_report.page_title.assign("FLASH RESULTS");
  g_report_problem.show = 1;
  g_report_problem.text32.assign("PROBLEM ONE");
  g_report_problem.text80.assign("DESCRIPTION OF THE PROBLEM");
  OTLINE("RESULT 1");
  OTLINE("RESULT 2");
  EXPECT_EQ(g_report.s(1).left, 54 - 3 - 2);
  EXPECT_EQ(written(), golden("report_header.txt"));
}

TEST_F(Report, HeaderLinesAreCentredAsOne) {
  struct Case {
    const char *prog, *rel, *ver, *fourth, *line1, *line2;
  };
  const Case cases[] = {
      // 15 characters centred in 30 start at column 8.
      {"abc", "", "5.0", "", "", "       ABC VERSION 5.0"},
      // The release stands above the two columns after the program name.
      {"abc", "b2", "5.0", "", "         B2", "      ABC   VERSION 5.0"},
      // A fourth text is right-adjusted in 12 columns behind two blanks:
      // 26 characters centred in 30 start at column 3.
      {"ab", "", "1", "std", "", "  AB VERSION 1           STD"},
      // Longer than the 30 centring columns: not shifted, cut at 37; the
      // fourth text keeps its right end.
      {"simulation", "", "10.2.3", "standard edition", "", "SIMULATION VERSION 10.2.3  DARD EDITI"},
      // A program name longer than its field loses its right end.
      {"abcdefghijklmnop", "", "v", "", "", "    ABCDEFGHIJKL VERSION V"},
  };
  for (const Case& c : cases) {
    OTSID(c.prog, c.rel, c.ver, c.fourth, "");
    EXPECT_EQ(ftrim(g_report.header1), c.line1) << c.prog << "/" << c.rel;
    EXPECT_EQ(ftrim(g_report.header2), c.line2) << c.prog << "/" << c.rel;
  }
}

TEST(ReportPageText, PageGoesJustBeforeTheFirstDigit) {
  struct Case {
    INTEGER page;
    const char* text;
  };
  const Case cases[] = {
      {1, "      PAGE 1"}, {7, "      PAGE 7"}, {123, "    PAGE 123"},
      {1234567, "PAGE 1234567"}, {123456789, "GE 123456789"},
  };
  for (const Case& c : cases) {
    FChar<12> t;
    report_page_text(c.page, t.txt());
    EXPECT_EQ(t.view(), c.text);
  }
}

TEST_F(Report, AStreamWithoutAUnitWritesNothingAndCountsNoPage) {
  OTLINE("LOST");
  EXPECT_EQ(g_report.s(1).page, 0);
  EXPECT_EQ(g_report.s(1).left, 53);
  OTLINE("SKIP");
  EXPECT_EQ(g_report.s(1).page, 0);
  EXPECT_EQ(g_report.s(1).left, 54);
}

TEST_F(Report, ResetAndUnits) {
  g_sysunit.report = 12;
  OTINIT();
  EXPECT_EQ(g_sysunit.report, -1);
  OTSETD(9);
  EXPECT_EQ(g_sysunit.report, 9);
  OTSETF(20, 21, 22, 23);
  EXPECT_EQ(g_report.s(1).unit, 20);
  EXPECT_EQ(g_report.s(3).unit, 21);
  EXPECT_EQ(g_report.s(5).unit, 22);
  EXPECT_EQ(g_report.s(4).unit, 23);
  EXPECT_EQ(g_report.s(2).unit, -1);
  EXPECT_EQ(g_report.s(3).title.view(), std::string(17, ' ') + "INDEX" + std::string(18, ' '));
  EXPECT_EQ(g_report.s(4).title.view(), std::string(16, ' ') + "HISTORY" + std::string(17, ' '));
  EXPECT_EQ(g_report.s(5).title.view(), std::string(13, ' ') + "SOURCE LISTING" + std::string(13, ' '));
  EXPECT_EQ(g_report.lines_per_page, 59);
  EXPECT_EQ(g_report.current, 1);
  EXPECT_EQ(g_report.section, 1);
  OTINIT();
  EXPECT_EQ(g_report.s(1).unit, -1);
  EXPECT_TRUE(fblank(g_report.s(3).title));
}

}  // namespace
}  // namespace tvx
