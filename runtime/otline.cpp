#include "runtime/otline.hpp"

#include <algorithm>
#include <string>

#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/chstor.hpp"

namespace tvx {

SysUnitBlock g_sysunit;

ReportBlock g_report;
ReportProblemTexts g_report_problem;

namespace {

constexpr int kSections = 6;
constexpr Str kSectionTitle[kSections] = {
    "", "INPUT", "CALCULATION", "OUTPUT", "OUTPUT - PRIMARY UNITS", "OUTPUT - ALTERNATE UNITS",
};

// One header record: carriage control and 78 columns.
using Record = FChar<1 + kReportWidth>;

// Writes rec up to its last non-blank character, keeping at least the
// carriage control and one more column.
void write_trimmed(int unit, Str rec) {
  std::size_t n = std::max<std::size_t>(ftrim(rec).size(), 2);
  funit_write(unit, rec.substr(0, n));
}

}  // namespace

void OTINIT() {
  g_report = ReportBlock{};
  OTSETD(-1);
}

void OTSETD(INTEGER unit) { g_sysunit.report = unit; }

void OTSETF(INTEGER u1, INTEGER u2, INTEGER u3, INTEGER u4) {
  g_report.s(1).unit = u1;
  g_report.s(3).unit = u2;
  g_report.s(3).title.assign("                 INDEX");
  g_report.s(5).unit = u3;
  g_report.s(5).title.assign("             SOURCE LISTING");
  g_report.s(4).unit = u4;
  g_report.s(4).title.assign("                HISTORY");
}

void OTSID(Str prog, Str rel, Str ver, Str fourth, Str plat) {
  ReportBlock& r = g_report;
  r.header1.blank();
  r.header2.blank();
  CHADJ(prog, r.program.txt(), -1);
  CHADJ(rel, r.release.txt(), -1);
  CHADJ(ver, r.version.txt(), -1);
  CHADJ(fourth, r.fourth.txt(), 1);
  CHADJ(plat, r.platform.txt(), 1);
  for (Txt f : {r.program.txt(), r.release.txt(), r.version.txt(), r.fourth.txt(), r.platform.txt()}) {
    CHCASE(f, 1);
  }
  const std::size_t lp = ICHLEN(r.program), lr = ICHLEN(r.release), lv = ICHLEN(r.version);

  // Line B carries program, version and fourth text; line A the release just
  // above the two columns after the program name.
  FChar<37> a, b;
  FLine tail;
  tail.A(" VERSION ").A(r.version.view().substr(0, lv));
  if (lr == 0) {
    FLine line;
    line.A(r.program.view().substr(0, lp)).A(tail.str()).A("  ").A(r.fourth);
    b.assign(line.str());
  } else {
    tail.A(" ").A(r.fourth);
    b.assign(r.program);
    fmove(b.txt().subspan(lp + lr), tail.str());
    fmove(a.txt().subspan(lp, 2), r.release);
  }

  // Centre line B in 30 columns; both lines then start where it starts.
  FChar<37> work;
  CHADJ(b, work.txt().first(30), 0);
  const auto k = static_cast<std::size_t>(std::clamp<INTEGER>(ICHLNB(work, 1, 37), 1, 37));
  fmove(r.header1.txt().subspan(k - 1), a);
  fmove(r.header2.txt().subspan(k - 1), b);
}

void report_page_text(INTEGER page, Txt out) {
  ffill(out);
  ff_i(out, page);
  std::size_t first = 0;
  while (first < out.size() && out[first] == ' ') ++first;
  constexpr Str kPage = "PAGE ";
  std::size_t from = first >= kPage.size() ? first - kPage.size() : 0;
  std::copy(kPage.end() - static_cast<long>(first - from), kPage.end(), out.begin() + static_cast<long>(from));
}

void OTHDR(int s) {
  ReportBlock& r = g_report;
  ReportStream& st = r.s(s);
  st.left = r.lines_per_page - 5;
  if (st.unit < 0) return;
  ++st.page;
  FChar<12> page;
  report_page_text(st.page, page.txt());

  funit_write(st.unit, Str(&r.form_feed, 1));

  FChar<30> section;
  CHADJ(kSectionTitle[std::clamp<INTEGER>(r.section, 0, kSections - 1)], section.txt(), 0);

  FLine line;
  line.X(1).A(kCompanyName).X(4).A(r.header1).X(1).A(page);
  funit_write(st.unit, line.str());
  line.clear().A(" PROJECT  ").A(r.project).X(7).A(r.header2).X(1).A(r.platform);
  funit_write(st.unit, line.str());
  line.clear().A(" PROBLEM  ").A(r.problem).X(7).A(section).X(8).A(r.section_right);
  funit_write(st.unit, line.str());
  line.clear().X(1).A(r.stream_left).X(2).A(st.title).X(3).A(r.stream_right);
  funit_write(st.unit, line.str());

  if (!fblank(r.page_title)) {
    Record rec;
    CHADJ(r.page_title, rec.txt().subspan(1), 0);
    write_trimmed(st.unit, rec);
    st.left -= 1;
  }
  if (g_report_problem.show == 1) {
    FChar<1 + 27 + 32> rec1;
    fmove(rec1.txt().subspan(28), g_report_problem.text32);
    write_trimmed(st.unit, rec1);
    FChar<1 + 3 + 80> rec2;
    fmove(rec2.txt().subspan(4), g_report_problem.text80);
    write_trimmed(st.unit, rec2);
    st.left -= 2;
  }
  Record rule;
  ffill(rule.txt().subspan(1), '=');
  funit_write(st.unit, rule);
}

void OTLINE(Str text) {
  ReportBlock& r = g_report;
  const int s = r.current;
  if (feq(text, "SKIP")) {
    OTHDR(s);
    return;
  }
  ReportStream& st = r.s(s);
  if (st.left < 1) OTHDR(s);
  // Carriage control, then the text up to its last non-blank character (at
  // least one column); long lines are written whole.
  std::string rec(" ");
  rec.append(text.substr(0, static_cast<std::size_t>(ICHLEN(text))));
  if (rec.size() < 2) rec.push_back(' ');
  funit_write(st.unit, rec);
  --st.left;
}

}  // namespace tvx
