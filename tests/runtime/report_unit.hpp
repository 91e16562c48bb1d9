// A scratch file unit that a routine prints to, read back line by line.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datamgr/syinit.hpp"
#include "platform/funit.hpp"
#include "runtime/otline.hpp"

namespace tvx {

class ReportUnit {
 public:
  explicit ReportUnit(int unit) : unit_(unit) {
    funit_open(unit_, "", FuOpen{FuStatus::Scratch, FuAction::ReadWrite});
  }
  ~ReportUnit() { funit_close(unit_); }
  ReportUnit(const ReportUnit&) = delete;
  ReportUnit& operator=(const ReportUnit&) = delete;

  int unit() const { return unit_; }

  // Every line written so far (each without trailing blanks); the unit is
  // emptied for the next call.
  std::vector<std::string> take() {
    std::vector<std::string> lines;
    funit_rewind(unit_);
    char rec[512];
    int len = 0;
    while (funit_read(unit_, Txt(rec, sizeof rec), len) == kFuOk) {
      std::string s(rec, len < static_cast<int>(sizeof rec) ? len : sizeof rec);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      lines.push_back(s);
    }
    funit_close(unit_);
    funit_open(unit_, "", FuOpen{FuStatus::Scratch, FuAction::ReadWrite});
    return lines;
  }

 private:
  int unit_;
};

}  // namespace tvx

// The report's stream 1 written to a file (unit 61) while it lives; text()
// ends the capture (report state and report unit put back) and returns what
// the report received.
namespace tvx {

class ReportCapture {
 public:
  explicit ReportCapture(const std::string& path) : path_(path) {
    open_ = funit_open(kUnit, path_, FuOpen{FuStatus::Replace, FuAction::Write}) == kFuOk;
    if (open_) OTSETF(kUnit, -1, -1, -1);
  }
  ~ReportCapture() { end(); }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;
  bool open() const { return open_; }
  std::string text() {
    end();
    std::ifstream in(path_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  static constexpr int kUnit = 61;
  void end() {
    if (!open_) return;
    funit_close(kUnit);
    g_report = saved_;
    g_sysunit.report = report_;
    open_ = false;
  }
  std::string path_;
  ReportBlock saved_ = g_report;
  INTEGER report_ = g_sysunit.report;
  bool open_ = false;
};

}  // namespace tvx
