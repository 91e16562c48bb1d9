// A record of every answer the service tests receive, for comparing two
// builds answer by answer: with TVX_ANSWER_LOG naming a file, each VFLASH,
// VPROPS and UFLSH call made through the shared test helpers appends one
// line (the running test, the inputs, the status and every output, to the
// last bit). Without it nothing is written.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace tvx::answerlog {

inline std::FILE* log_file() {
  static std::FILE* f = [] {
    const char* name = std::getenv("TVX_ANSWER_LOG");
    return name != nullptr && *name != '\0' ? std::fopen(name, "a") : nullptr;
  }();
  return f;
}

// One line: the running test, the kind of call, then each group of values.
class Line {
 public:
  explicit Line(const char* kind) : f_(log_file()) {
    if (f_ == nullptr) return;
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(f_, "%s.%s %s", t != nullptr ? t->test_suite_name() : "-",
                 t != nullptr ? t->name() : "-", kind);
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
  ~Line() {
    if (f_ == nullptr) return;
    std::fputc('\n', f_);
    std::fflush(f_);
  }
  Line& put(std::initializer_list<double> v) { return put(v.begin(), v.size()); }
  Line& put(const double* v, std::size_t n) {
    if (f_ == nullptr) return *this;
    std::fputs(" |", f_);
    for (std::size_t i = 0; i < n; ++i) std::fprintf(f_, " %.17g", v[i]);
    return *this;
  }
  Line& put(const float* v, std::size_t n) {
    if (f_ == nullptr) return *this;
    std::fputs(" |", f_);
    for (std::size_t i = 0; i < n; ++i) std::fprintf(f_, " %.9g", static_cast<double>(v[i]));
    return *this;
  }
  Line& status(int s) {
    if (f_ != nullptr) std::fprintf(f_, " | status %d", s);
    return *this;
  }

 private:
  std::FILE* f_;
};

}  // namespace tvx::answerlog
