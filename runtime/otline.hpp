// Report writer: text lines to the output file in pages of fixed length, each
// page opened by a form-feed record and a page header.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// System unit block: the console units and the report unit; start-up sets
// them (datamgr/syinit.hpp), OTSETD the report unit.
struct SysUnitBlock {
  INTEGER input = 5;       // word 1: console input
  INTEGER terminal = 6;    // word 2: console output
  INTEGER report = -1;     // word 3: report unit, -1 until the case open sets it
  INTEGER word4 = 0;       // word 4: carried, read by nobody here
  INTEGER flash_msg = 0;   // word 5: 1 suppresses flash notes; start-up leaves it
};

extern SysUnitBlock g_sysunit;

namespace sysu {
inline constexpr INTEGER kInput = 5;
inline constexpr INTEGER kTerminal = 6;
inline constexpr INTEGER kNoReport = -1;
}  // namespace sysu

inline constexpr int kReportStreams = 10;
inline constexpr INTEGER kReportLinesPerPage = 59;  // header included
inline constexpr INTEGER kReportWidth = 78;         // carriage control not counted
inline constexpr char kFormFeed = '\f';
inline constexpr Str kCompanyName = "QUERNDALE THERMAL WORKS.";

struct ReportStream {
  INTEGER unit = -1;   // -1: no unit
  INTEGER page = 0;    // last page number written
  INTEGER left = 0;    // text lines left on the page
  FChar<40> title;
};

// Report state, reset by OTINIT.
struct ReportBlock {
  INTEGER lines_per_page = kReportLinesPerPage;
  INTEGER width = kReportWidth;
  INTEGER current = 1;  // stream OTLINE writes to; nothing changes it
  INTEGER section = 1;  // row of the section title table in the header
  char form_feed = kFormFeed;
  ReportStream stream[kReportStreams];
  ReportStream& s(int k) { return stream[k - 1]; }

  // Header identification (OTSID).
  FChar<12> program;
  FChar<2> release;
  FChar<12> version;
  FChar<12> fourth;
  FChar<12> platform;
  FChar<37> header1;
  FChar<37> header2;

  // Header fields no operation sets; they print as blanks.
  FChar<12> project;
  FChar<12> problem;
  FChar<12> section_right;
  FChar<21> stream_left;
  FChar<12> stream_right;
  FChar<78> page_title;
};
extern ReportBlock g_report;

// The problem's header switch (problem option word 20) and its two header
// texts, kept by the problem load; with the switch at 1 every page header
// shows the texts. OTINIT leaves them alone.
struct ReportProblemTexts {
  INTEGER show = 0;
  FChar<32> text32;
  FChar<80> text80;
};
extern ReportProblemTexts g_report_problem;

// Resets the report state and the report unit of the system unit block (-1).
void OTINIT();

// Sets the report unit of the system unit block.
void OTSETD(INTEGER unit);

// Units of stream 1 (u1), 3 "INDEX" (u2), 5 "SOURCE LISTING" (u3) and
// 4 "HISTORY" (u4), with those titles.
void OTSETF(INTEGER u1, INTEGER u2, INTEGER u3, INTEGER u4);

// Header identification: program, release and version left-adjusted, fourth
// text and platform tag right-adjusted, all upper case; composes the two
// centred header lines.
void OTSID(Str prog, Str rel, Str ver, Str fourth, Str plat);

// Writes one line to the current stream after a new page header when the page
// is full; "SKIP" only starts a new page.
void OTLINE(Str text);

// Writes the page header of stream s (1..10); nothing for a stream without a
// unit, which only gets a fresh line count.
void OTHDR(int s);

// Page text of a page number: right-adjusted in 12 columns with "PAGE " just
// before its first digit.
void report_page_text(INTEGER page, Txt out);

}  // namespace tvx
