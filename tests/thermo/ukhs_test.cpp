// User method entries: the invalid-call box names the routine, and every user
// routine ends the run as delivered.
#include "thermo/ukhs.hpp"

#include "datamgr/syinit.hpp"
#include "runtime/errreg.hpp"
#include "runtime/otline.hpp"
#include "tests/datamgr/enttest.hpp"

namespace tvx::fitest {
namespace {

// The installed message file is open (the entity store fixture's).
class UserMethods : public EntityStore {
 protected:
  void SetUp() override {
    EntityStore::SetUp();
    OTINIT();
  }
  void TearDown() override {
    OTINIT();
    EntityStore::TearDown();
  }
  // The report lines of one ERRUAS call.
  std::vector<std::string> box(INTEGER level, Str name) {
    report_to_file();
    g_report.s(1).unit = g_sysunit.report;
    g_report.s(1).left = 100;
    g_msg_sink = nullptr;
    ERRUAS(level, name);
    g_msg_sink = throw_abort;
    g_report.s(1).unit = -1;
    return report_lines();
  }
};

TEST_F(UserMethods, InvalidCallBoxNamesTheRoutineAndTheRunGoesOnBelowLevel3) {
  const std::vector<std::string> common = {
      "  ***********************************************************",
      "  *  AN INVALID CALL HAS BEEN MADE TO USER-ADDED SUBROUTINE *",
      "  *                                                         *",
      "  *                         UKHS12                          *",
      "  *    WHICH IS A DUMMY SUBROUTINE SUPPLIED BY KESTRO FOR   *",
      "  *  DEMONSTRATION AND TESTING PURPOSES ONLY.  IT WILL NOT  *",
  };
  const std::vector<std::string> tail = {
      "  *                                                         *",
      "  *  PLEASE REPLACE THIS ROUTINE WITH CODE APPROPRIATE TO   *",
      "  *       YOUR NEEDS BEFORE RE-RUNNING THIS PROBLEM.        *",
      "  ***********************************************************",
      "  ",
  };
  struct Case {
    INTEGER level;
    const char* line7;
    int severity;  // counted as
  } cases[] = {
      {1, "  *      CORRECTLY PERFORM THE REQUESTED CALCULATIONS.      *", kSevError},
      {2, "  *         GENERATE THE EXPECTED PRINTOUT REPORT.          *", kSevWarning},
  };
  for (const Case& c : cases) {
    const INTEGER before = g_msgbuf.count[c.severity - 1];
    std::vector<std::string> want = common;
    want.push_back(c.line7);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(box(c.level, "UKHS12  "), want) << c.level;
    EXPECT_EQ(g_msgbuf.count[c.severity - 1], before + 1) << c.level;
  }
}

TEST_F(UserMethods, EveryUserRoutineEndsTheRunAsDelivered) {
  struct Case {
    INTEGER code;
    const char* routine;
  } cases[] = {{905, "UKHS5;"}, {915, "UKHS15;"}, {900, "UKHS1;"}, {916, "UKHS1;"}, {901, "UKHS1;"}};
  for (const Case& c : cases) {
    const REAL x = 1.0;
    REAL r[6] = {};
    INTEGER flag = 0;
    EXPECT_ABORT(UKHS(c.code, 1, ukhs::kSetUp, 1, 1, &x, &x, &x, 300.0, 100.0, 0, r[0], r[1],
                      r[2], r[3], flag, r[4], r[5], 0),
                 "USER-ADDED ROUTINE", c.routine);
  }
}

}  // namespace
}  // namespace tvx::fitest
