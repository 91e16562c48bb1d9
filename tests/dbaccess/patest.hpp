// Shared fixture of the query interface tests: databases written by the
// builder, opened and counted through the exported functions, the lines the
// query interface hands to its message hook, and the queries as a client
// makes them.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbaccess/padata.hpp"
#include "dbtest.hpp"
#include "include/tarvex.h"

namespace tvx::dbtest {

// Lines handed to the message hook since the fixture started, without their
// trailing blanks.
inline std::vector<std::string>& pa_lines() {
  static std::vector<std::string> lines;
  return lines;
}

inline void pa_collect(Str line) { pa_lines().emplace_back(ftrim(line)); }

// Answer of a real-valued query.
struct RealAnswer {
  std::vector<float> v;
  int n = -9, iuom = 0, idim = -9, ierr = -9;
};

// Answer of an integer-valued query.
struct IntAnswer {
  std::vector<int> v;
  int n = -9, ierr = -9;
};

// Answer of a text-valued query: the items cut to the caller's element length.
struct TextAnswer {
  std::vector<std::string> v;
  int n = -9, lc = -9, ierr = -9;
};

class PaFiles : public CaseFiles {
 protected:
  void SetUp() override {
    CaseFiles::SetUp();
    pa_lines().clear();
    g_pa_msg_sink = pa_collect;
  }
  void TearDown() override {
    g_pa_msg_sink = nullptr;
    g_pa_test_class = {nullptr, nullptr};
    CaseFiles::TearDown();
  }

  // PAOPEN on a name as the client gives it; returns the status.
  static int pa_open(const std::string& name, const std::string& work = work_dir()) {
    int iout = -5, ierr = -5;
    ::PAOPEN(name.data(), static_cast<int>(name.size()), work.data(), static_cast<int>(work.size()),
             &iout, &ierr);
    return ierr;
  }

  // PAOPEN and PAMISC on a database that must open; the counts of PAMISC.
  struct Counts {
    int nc = -1, ns = -1, nu = -1, ierr = -1;
  };
  static Counts open_and_count(const std::string& stem) {
    EXPECT_EQ(pa_open(stem), 0);
    Counts c;
    ::PAMISC(&c.nc, &c.ns, &c.nu, &c.ierr);
    return c;
  }

  static RealAnswer real(const std::string& cls, const std::string& attr, int iuom,
                         const std::string& obj = " ", std::size_t room = pa::kMaxValues) {
    RealAnswer a;
    a.v.assign(room, -7.0f);
    a.iuom = iuom;
    ::PADATR(cls.data(), static_cast<int>(cls.size()), attr.data(), static_cast<int>(attr.size()),
             obj.data(), static_cast<int>(obj.size()), a.v.data(), &a.n, &a.iuom, &a.idim, &a.ierr);
    return a;
  }

  static IntAnswer ints(const std::string& cls, const std::string& attr, const std::string& obj = " ") {
    IntAnswer a;
    a.v.assign(pa::kMaxValues, -7);
    ::PADATI(cls.data(), static_cast<int>(cls.size()), attr.data(), static_cast<int>(attr.size()),
             obj.data(), static_cast<int>(obj.size()), a.v.data(), &a.n, &a.ierr);
    return a;
  }

  // The text area has `items` elements of `len` characters, filled with '#'.
  static TextAnswer texts(const std::string& cls, const std::string& attr, int len,
                          std::size_t items = 20, const std::string& obj = " ") {
    TextAnswer a;
    std::string area(items * static_cast<std::size_t>(len), '#');
    ::PADATC(cls.data(), static_cast<int>(cls.size()), attr.data(), static_cast<int>(attr.size()),
             obj.data(), static_cast<int>(obj.size()), area.data(), len, &a.lc, &a.n, &a.ierr);
    for (std::size_t k = 0; k < items; ++k) a.v.push_back(area.substr(k * len, len));
    return a;
  }
};

// Write permission that binds the superuser too: while it lives, the
// process runs without the capability that overrides file permissions (the
// superuser of a test machine has it; dropping it from the effective set
// needs no privilege and it is raised again from the permitted set).
class BoundaryNoOverride {
 public:
  BoundaryNoOverride() {
    if (::geteuid() != 0) return;
    if (::syscall(SYS_capget, &head_, data_) != 0) return;
    saved_[0] = data_[0];
    saved_[1] = data_[1];
    data_[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    dropped_ = ::syscall(SYS_capset, &head_, data_) == 0;
  }
  ~BoundaryNoOverride() {
    if (dropped_) ::syscall(SYS_capset, &head_, saved_);
  }
  BoundaryNoOverride(const BoundaryNoOverride&) = delete;
  BoundaryNoOverride& operator=(const BoundaryNoOverride&) = delete;

 private:
  __user_cap_header_struct head_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data_[2]{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

// The bytes of a file (empty when it cannot be read).
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text blank-padded or cut to n characters.
inline std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace tvx::dbtest
