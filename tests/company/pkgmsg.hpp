// Messages and Cedar warnings of the company adapter tests: the library's
// message file with every issued message kept as one string, and a fake
// SPPWRN that hands out a queue of warnings.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "company/pkgarg.hpp"
#include "platform/funit.hpp"
#include "runtime/errreg.hpp"

namespace tvx::pkgtest {

inline constexpr int kMsgUnit = 43;

inline std::vector<std::string> g_msg_lines;
inline void keep_lines(INTEGER n, const MsgLine* lines, INTEGER) {
  std::string s;
  for (INTEGER i = 0; i < n; ++i) s += std::string(lines[i].view()) + "\n";
  g_msg_lines.push_back(s);
}

// The library's message file, the issued messages kept one string each.
class Messages {
 public:
  Messages() {
    ERINIT();
    FuOpen how;
    how.status = FuStatus::Old;
    how.action = FuAction::Read;
    EXPECT_EQ(funit_open(kMsgUnit, TVX_SOURCE_DIR "/data/tarvx.err", how), kFuOk);
    ERSET("FILE", kMsgUnit);
    g_msg_sink = keep_lines;
    g_msg_lines.clear();
  }
  ~Messages() {
    g_msg_sink = nullptr;
    funit_close(kMsgUnit);
    ERINIT();
    g_msg_lines.clear();
  }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  const std::vector<std::string>& issued() const { return g_msg_lines; }
};

// The warnings the fake SPPWRN hands out, first to last; then level 0.
struct Warning {
  INTEGER level;
  std::string text;
};
inline std::vector<Warning> g_warnings;

inline void fake_sppwrn(void*, char*, int, char* text, int len, INTEGER* level, INTEGER* second) {
  *second = 0;
  if (g_warnings.empty()) {
    *level = 0;
    return;
  }
  const Warning w = g_warnings.front();
  g_warnings.erase(g_warnings.begin());
  pkg::put_text(text, len, w.text.c_str());
  *level = w.level;
}

}  // namespace tvx::pkgtest
