#include "runtime/erabrt.hpp"

#include <algorithm>
#include <charconv>

#include "platform/stop.hpp"
#include "runtime/chstor.hpp"
#include "runtime/fatalmsg.hpp"
#include "runtime/gblock.hpp"

namespace tvx {

MsgBufBlock g_msgbuf;
MsgSink g_msg_sink = nullptr;
FatalMsgBlock g_fatal_msg;

void erabrt_reset() {
  for (auto& ln : g_msgbuf.line) ln.blank();
  for (auto& it : g_msgbuf.item) it.blank();
  g_msgbuf.nlines = 0;
  g_msgbuf.nitems = 0;
}

void msg_display(INTEGER nlines, const MsgLine* lines, INTEGER mode) {
  if (mode != 0) {  // a fatal message: kept until the stop that follows it
    g_fatal_msg.nlines = std::clamp<INTEGER>(nlines, 0, kMsgLines);
    std::copy_n(lines, g_fatal_msg.nlines, g_fatal_msg.line);
  }
  if (g_msg_sink != nullptr) g_msg_sink(nlines, lines, mode);
}

INTEGER fatal_display_mode() { return g_gdp.w(gdp::kFatalDisplay) % 10 == 1 ? 2 : 1; }

void ERAINT(Str label, INTEGER value) {
  MsgBufBlock& b = g_msgbuf;
  if (b.nitems < 0 || b.nitems >= kAbortItems) return;
  auto& item = b.item[b.nitems++];
  Txt t = item.txt();
  CHADJ(label, fsub(t, 1, 8), -1);
  t[8] = ' ';
  Txt v = fsub(t, 10, 20);
  if (value <= kUndefInt || value == kNone || value >= kUnassigned) {
    fmove(v, "MISSING");
  } else {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    const std::size_t n = std::size_t(r.ptr - buf);  // at most 11 characters
    ffill(v);
    std::copy(buf, buf + n, v.end() - n);
  }
  CHPACK(t);
}

namespace {

// Characters first..first+n-1 (1-based) of a text; what lies beyond it is empty.
Str part(Str s, std::size_t first, std::size_t n) {
  return first > s.size() ? Str() : s.substr(first - 1, n);
}

}  // namespace

namespace {

// Lays out and shows the abort block of ERABRT and ERABRQ.
void abort_block(Str subsys, Str routine, Str usrcal, Str message) {
  MsgBufBlock& b = g_msgbuf;
  for (auto& ln : b.line) ln.blank();
  auto last = []() { return g_msgbuf.line[g_msgbuf.nlines - 1].txt(); };
  auto add = []() { return g_msgbuf.line[g_msgbuf.nlines++].txt(); };

  const bool subsys_line = !fblank(subsys);
  int item_lines = 0;
  for (int g = 0; g < kAbortItems; g += 3) item_lines += fblank(b.item[g]) ? 0 : 1;

  // Message: line 1, then continuation lines as long as the area holds them
  // beside the subsystem and item lines; a cut message ends in " ...".
  b.nlines = 0;
  Txt t = add();
  fmove(fsub(t, 1, 15), "*** ABORT ***");
  fmove(fsub(t, 16, 78), part(message, 1, 63));
  const int room = kMsgLines - 1 - (subsys_line ? 1 : 0) - item_lines;
  const int want = (ICHLEN(message) - 9) / 55;
  const int k = std::min(want, room);
  for (int j = 1; j <= k; ++j) {
    fmove(fsub(last(), 75, 78), " ...");
    t = add();
    fmove(fsub(t, 16, 19), "... ");
    fmove(fsub(t, 20, 78), part(message, std::size_t(60 + 55 * (j - 1)), 59));
  }
  if (want > k) fmove(fsub(last(), 75, 78), " ...");

  if (subsys_line) {
    t = add();
    fmove(fsub(t, 16, 25), "SUBSYSTEM");
    fmove(fsub(t, 26, 36), subsys);
    fmove(fsub(t, 37, 46), "FAILED IN");
    fmove(fsub(t, 47, 57), routine);
    if (!feq(usrcal, routine)) {
      fmove(fsub(t, 58, 67), "USER CALL");
      fmove(fsub(t, 68, 78), usrcal);
    }
  }

  for (int g = 0; g < kAbortItems; g += 3) {
    if (fblank(b.item[g])) continue;
    t = add();
    for (int i = 0; i < 3; ++i) fmove(fsub(t, 16 + 21 * i, 35 + 21 * i), b.item[g + i]);
  }

  msg_display(b.nlines, b.line, fatal_display_mode());
}

}  // namespace

void ERABRT(Str subsys, Str routine, Str usrcal, Str message) {
  abort_block(subsys, routine, usrcal, message);
  proc_stop(kAbortStop);
}

void ERABRQ(Str subsys, Str routine, Str usrcal, Str message) {
  abort_block(subsys, routine, usrcal, message);
  question_stop(kAbortStop);
}

void SETRET(INTEGER code) { proc_stop(10 + std::clamp<INTEGER>(code, 0, 9)); }

}  // namespace tvx

TVX_EXPORT void ERSETU(void) {}

TVX_EXPORT void OTHIST(const int*, const char*, int) {}
