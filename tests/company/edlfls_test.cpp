// The company flash: what the Alder flash entry is handed, how its answer
// becomes the flash result, its failures and messages, timing and dump.
#include "company/edlfls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datamgr/syinit.hpp"
#include "pkgfake.hpp"
#include "pkgmsg.hpp"
#include "platform/funit.hpp"
#include "runtime/errreg.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx::pkgtest {
namespace {

constexpr int kReport = 44;

// A flash of three components (water third) with the library's message file.
class CompanyFlash : public ::testing::Test {
 protected:
  void SetUp() override {
    g_edlfls_time = EdlflsTiming{};
    g_ths.xwd = g_ths.ywd = -3.0;
  }
  // The text of the messages issued, one string.
  std::string messages() const {
    std::string s;
    for (const std::string& m : msgs_.issued()) s += m;
    return s;
  }
  Messages msgs_;
  void flash(INTEGER type = 1, INTEGER itpfix = 0, INTEGER iwat = 3) {
    EDLFLS(type, spec, t, p, method, 3, z, x, y, k, ltot, lhc, lwat, v, itpfix, iwat, ierr);
  }
  FakeSet set{721};
  REAL spec = 0.25, t = 320.0, p = 1000.2;
  INTEGER method = 721;
  REAL z[3] = {0.3, 0.5, 0.2}, x[3] = {0.6, 0.0, 0.4}, y[3] = {0.3, 0.6, 0.1}, k[3] = {-1, -1, -1};
  REAL ltot = -1, lhc = 0.3, lwat = -1, v = 0.6;
  INTEGER ierr = -5;
};

TEST_F(CompanyFlash, SolvedFlashFromThePackagesFractions) {
  for (INTEGER conv : {0, 2}) {
    FakeAlder pkg;
    pkg.answer().conv = conv;
    pkg.answer().set_conv = true;
    lwat = -1;
    flash();
    EXPECT_EQ(ierr, 0) << conv;
    EXPECT_DOUBLE_EQ(lwat, 1.0 - (0.3 + 0.6));
    EXPECT_DOUBLE_EQ(ltot, lwat + 0.3);
    EXPECT_DOUBLE_EQ(k[0], 0.3 / 0.6);
    EXPECT_EQ(k[1], 0.0);  // no liquid of component 2
    EXPECT_DOUBLE_EQ(k[2], 0.1 / 0.4);
    EXPECT_EQ(g_ths.xwd, 0.4);
    EXPECT_EQ(g_ths.ywd, 0.1);
    EXPECT_TRUE(msgs_.issued().empty());
  }
  // A feed without water has no free water.
  FakeAlder pkg;
  z[2] = 0.0;
  flash();
  EXPECT_EQ(lwat, 0.0);
  EXPECT_EQ(ltot, 0.3);
  // No water component: the dissolved-water words are left alone.
  g_ths.xwd = g_ths.ywd = -3.0;
  z[2] = 0.2;
  flash(1, 0, 0);
  EXPECT_EQ(lwat, 1.0 - (0.3 + 0.6));
  EXPECT_EQ(g_ths.xwd, -3.0);
  EXPECT_EQ(g_ths.ywd, -3.0);
}

TEST_F(CompanyFlash, ArgumentsOfThePackageFlash) {
  FakeAlder pkg;
  const INTEGER probe = ICMGTR(3, 0);
  INTEGER freed = probe;
  CMFRER(freed);
  EDLFLS(7, spec, t, p, method, 3, z, x, y, k, ltot, lhc, lwat, v, 2, 3, ierr);
  ASSERT_EQ(pkg.calls().size(), 1u);
  const AlderCall& c = pkg.calls()[0];
  EXPECT_EQ(c.type, 7);
  EXPECT_EQ(c.spec, 0.25);
  EXPECT_EQ(c.t, 320.0);
  EXPECT_EQ(c.p, 1000.2 / 1000.0);
  EXPECT_EQ(c.method, 721);
  EXPECT_EQ(c.set, FakeSet::kSet);
  EXPECT_EQ(c.nc, 3);
  EXPECT_EQ(c.itpfix, 2);
  EXPECT_EQ(c.iwat, 3);
  EXPECT_EQ(c.conv_in, 0);
  EXPECT_NE(c.work, nullptr);
  EXPECT_NE(c.work, x);
  // The work array went back to the arena.
  const INTEGER again = ICMGTR(3, 0);
  EXPECT_EQ(again, probe);
  INTEGER f = again;
  CMFRER(f);
  // 752 in either header word 13 replaces the method.
  for (int sector : {th::kSecExt, th::kSecHeader}) {
    set.word13(sector, 752);
    FakeAlder p2;
    flash();
    EXPECT_EQ(p2.calls()[0].method, 752) << sector;
    set.word13(sector, 0);
  }
}

// P goes back only when the package moved it: P/1000*1000 is not always P.
TEST_F(CompanyFlash, PressureWrittenBackOnlyWhenSought) {
  ASSERT_NE(1000.2 / 1000.0 * 1000.0, 1000.2);  // the value of the fixture shows it
  {
    FakeAlder pkg;
    flash();
    EXPECT_EQ(p, 1000.2);
  }
  FakeAlder pkg;
  pkg.answer().set_p = true;
  pkg.answer().pmpa = 2.5;
  pkg.answer().set_t = true;
  pkg.answer().t = 333.0;
  flash(1, 2);
  EXPECT_EQ(p, 2500.0);
  EXPECT_EQ(t, 333.0);
}

TEST_F(CompanyFlash, FailuresAndTheirMessages) {
  struct Case {
    INTEGER code, conv, ierr;
    const char* text;
  };
  const Case cases[] = {
      {-1, 0, 1, "COMPANY PACKAGE FLASH FAILED (PACKAGE CODE -1), STATUS 1"},
      {-2, 0, 10, "COMPANY PACKAGE FLASH FAILED (PACKAGE CODE -2), STATUS 10"},
      {-1, 3, 1, "COMPANY PACKAGE FLASH FAILED (PACKAGE CODE -1), STATUS 1"},
      {0, 1, 20, "COMPANY PACKAGE FLASH DID NOT CONVERGE, CONVERGENCE FLAG 1"},
      {5, 3, 20, "COMPANY PACKAGE FLASH DID NOT CONVERGE, CONVERGENCE FLAG 3"},
  };
  for (const Case& c : cases) {
    FakeAlder pkg;
    pkg.answer().status = c.code;
    pkg.answer().conv = c.conv;
    pkg.answer().set_conv = true;
    g_msg_lines.clear();
    lwat = ltot = -1;
    k[0] = -1;
    flash();
    EXPECT_EQ(ierr, c.ierr) << c.code;
    EXPECT_NE(messages().find(c.text), std::string::npos) << messages();
    if (c.code < 0) {  // nothing is computed after a package failure
      EXPECT_EQ(lwat, -1.0);
      EXPECT_EQ(ltot, -1.0);
      EXPECT_EQ(k[0], -1.0);
    } else {
      EXPECT_EQ(lwat, 1.0 - (0.3 + 0.6));
    }
  }
}

// Without the package no flash was made: a failure, the caller's T and P
// untouched to the bit, and no result computed.
TEST_F(CompanyFlash, NoPackageIsAFailedFlash) {
  lwat = -1;
  flash();
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(t, 320.0);
  EXPECT_EQ(p, 1000.2);
  EXPECT_EQ(lwat, -1.0);
  EXPECT_EQ(k[0], -1.0);
  EXPECT_EQ(g_ths.xwd, -3.0);
  EXPECT_NE(messages().find("COMPANY PACKAGE FLASH FAILED (PACKAGE CODE 11), STATUS 1"),
            std::string::npos)
      << messages();
}

TEST_F(CompanyFlash, TimingAndDump) {
  ReportUnit rep(kReport);
  const INTEGER saved = g_sysunit.report;
  g_sysunit.report = kReport;
  {
    Options opt(0, 0);
    FakeAlder pkg;
    flash();
    EXPECT_EQ(g_edlfls_time.calls, 0);
  }
  {
    Options opt(0, 5);
    FakeAlder pkg;
    flash();
    flash();
    EXPECT_EQ(g_edlfls_time.calls, 2);
    EXPECT_GE(g_edlfls_time.seconds, 0.0);
    EXPECT_TRUE(rep.take().empty());  // levels below 10 only time the flash
  }
  struct Case {
    INTEGER type;
    const char* label;
    bool spec_line;
  };
  const Case cases[] = {{1, "ISOTHERMAL,", false},   {2, "ADIABATIC,", true},
                        {3, "ISENTROPIC,", true},    {7, "VFRACTION,", true},
                        {8, "DEW POINT,", false},    {9, "DEW(W) POINT,", false},
                        {10, "DEW(HC) POINT,", false}, {11, "BUBBLE POINT,", false}};
  for (const Case& c : cases) {
    Options opt(0, 10);
    FakeAlder pkg;
    flash(c.type, 1);
    const std::vector<std::string> lines = rep.take();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines.front(), " ----  STARTING DUMP FROM EDLFLS ---");
    EXPECT_EQ(lines.back(), " ----  END OF DUMP FROM EDLFLS ---");
    std::string label = c.label;
    label.resize(14, ' ');
    EXPECT_EQ(lines[2], " FLASH TYPE IS " + label + "P FIXED") << c.type;
    EXPECT_EQ(lines[3], " METHOD PASSED TO CFLASH IS M721");
    bool spec = false;
    for (const std::string& l : lines) {
      spec = spec || l.rfind(" SPECIFICATION (H, S OR VFRAC) = ", 0) == 0;
    }
    EXPECT_EQ(spec, c.spec_line) << c.type;
    // Heading, underline, one row per component, the end line.
    const std::size_t n = lines.size();
    EXPECT_NE(lines[n - 6].find("COMPONENT"), std::string::npos);
    EXPECT_NE(lines[n - 6].find("KVALUE"), std::string::npos);
    EXPECT_NE(lines[n - 5].find("========="), std::string::npos);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(std::stoi(lines[n - 5 + i]), i);
    }
  }
  g_sysunit.report = saved;
}

}  // namespace
}  // namespace tvx::pkgtest
