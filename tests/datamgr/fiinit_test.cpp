// File unit pool: reserved console units, runs of units, reserve conflicts,
// and the abort texts naming the failing routine and its caller.
#include "datamgr/fiinit.hpp"

#include <gmock/gmock.h>

#include "fitest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Pool = FileLayer;

TEST_F(Pool, StartUpReservesTheConsoleUnits) {
  for (int lun = 1; lun <= 6; ++lun) EXPECT_EQ(g_fi.flag(lun), kFiReserved);
  for (int lun = 7; lun <= kFiUnits; ++lun) EXPECT_EQ(g_fi.flag(lun), kFiFree);
  EXPECT_EQ(ftrim(g_fi.dext), ".inp");
  EXPECT_EQ(g_fi.cost, 35);
  EXPECT_EQ(ftrim(g_fi.routine), "FIINIT");
  INTEGER u = 0;
  FIGET2(1, u, kFiSystem);
  EXPECT_EQ(u, 7);
}

TEST_F(Pool, RunsOfUnits) {
  INTEGER a = 0, b = 0, c = 0;
  FIGET2(1, a, kFiSystem);  // 7
  FIGET2(2, b, '2');        // 8, 9
  FIFRE2(1, a, kFiSystem);  // 7 free again
  EXPECT_EQ(a, -1);
  FIGET2(3, c, kFiSystem);  // the first run of three: 10..12
  EXPECT_EQ(b, 8);
  EXPECT_EQ(c, 10);
  EXPECT_EQ(g_fi.flag(8), '2');
  FIGET2(1, a, kFiSystem);
  EXPECT_EQ(a, 7);
  // Freeing a system unit twice: the second call finds "0" and leaves it.
  INTEGER again = 7;
  FIFRE2(1, again, kFiSystem);
  again = 7;
  FIFRE2(1, again, kFiSystem);
  EXPECT_EQ(g_fi.flag(7), kFiFree);
  // A system free leaves units of other flags alone.
  INTEGER mixed = 8;
  FIFRE2(2, mixed, kFiSystem);
  EXPECT_EQ(g_fi.flag(8), '2');
  mixed = 8;
  FIFRE2(2, mixed, '2');
  EXPECT_EQ(g_fi.flag(9), kFiFree);
}

TEST_F(Pool, ReserveConflicts) {
  INTEGER u = 0;
  FIGET2(1, u, kFiSystem);
  FIRES2(1, 6);  // already reserved: no change
  FIRES2(90, 100);
  EXPECT_EQ(g_fi.flag(95), kFiReserved);
  const std::string a = abort_of([] { FIRES2(5, 8); });
  EXPECT_THAT(a, HasSubstr("FILE UNIT ALREADY IN USE"));
  EXPECT_THAT(a, HasSubstr("UNT 7"));
  EXPECT_THAT(a, HasSubstr("FAILED IN FIRES2"));
  EXPECT_THAT(abort_of([] { FIRES2(0, 3); }), HasSubstr("BAD FILE UNIT RESERVE REQUEST"));
  EXPECT_THAT(abort_of([] { FIRES2(3, 101); }), HasSubstr("LST UNT 101"));
  // The reserved units are not handed out.
  for (int lun = 8; lun <= 89; ++lun) g_fi.flag(lun) = kFiSystem;
  EXPECT_THAT(abort_of([] {
                INTEGER v;
                FIGET2(1, v, kFiSystem);
              }),
              HasSubstr("INSUFFICIENT FILE UNITS AVAILABLE"));
}

struct PoolAbort {
  const char* what;
  std::function<void()> run;
  const char* message;
  const char* failing;
};

TEST_F(Pool, AbortsNameTheFailingRoutineAndTheCaller) {
  const PoolAbort cases[] = {
      {"get 0", [] { INTEGER u; FIGET2(0, u, kFiSystem); }, "BAD FILE UNIT GET REQUEST", "FIGETU"},
      {"get 10", [] { INTEGER u; FIGET2(10, u, kFiSystem); }, "NUM UNTS 10", "FIGETU"},
      {"free past 100", [] { INTEGER u = 98; FIFRE2(4, u, kFiSystem); },
       "BAD FILE UNIT FREE REQUEST", "FIFRE2"},
      {"free unit 0", [] { INTEGER u = 0; FIFRE2(1, u, kFiSystem); }, "1ST UNT 0", "FIFRE2"},
      {"free not in use", [] { INTEGER u = 20; FIFRE2(1, u, '2'); }, "FILE UNIT NOT IN USE",
       "FIFRE2"},
      {"free system unit", [] { INTEGER u = 7; FIGET2(1, u, kFiSystem); u = 7; FIFRE2(1, u, '2'); },
       "FILE UNIT IN USE BY SYSTEM", "FIFRE2"},
      {"free reserved", [] { INTEGER u = 3; FIFRE2(1, u, '2'); }, "FILE UNIT RESERVED", "FIFRE2"},
  };
  for (const PoolAbort& c : cases) {
    FIINIT();
    const std::string a = abort_of(c.run);
    EXPECT_THAT(a, HasSubstr(c.message)) << c.what;
    EXPECT_THAT(a, HasSubstr(std::string("FAILED IN ") + c.failing + " ")) << c.what;
    EXPECT_THAT(a, HasSubstr("USER CALL FIINIT")) << c.what;
  }
  // The user call is the layer's current routine.
  INTEGER lun = -1;
  FIOPEN(lun, 5, stem("out.txt"));
  const std::string a = abort_of([] { INTEGER u; FIGET2(0, u, kFiSystem); });
  EXPECT_THAT(a, HasSubstr("FAILED IN FIGETU     USER CALL FIOPEN"));
}

TEST_F(Pool, ErrorReport) {
  // Errors naming a file quote it, at most 232 characters of it.
  const std::string name(300, 'n');
  std::string a = abort_of([&] { FIABRT(22, "FIURN", name, 8, 7, 211, 211000003, 125); });
  EXPECT_THAT(a, HasSubstr("*** ABORT ***  FORTRAN ERROR READING FILE - \"nnn"));
  EXPECT_THAT(a, HasSubstr("ERR NUM 8"));
  EXPECT_THAT(a, HasSubstr("REC LEN 125"));
  EXPECT_THAT(a, Not(HasSubstr(std::string(233, 'n'))));
  a = abort_of([] { FIABRT(19, "FIUO", "/tmp/x1      "); });
  EXPECT_THAT(a, HasSubstr("FILE NOT FOUND - \"/tmp/x1\""));
  // An unknown code shows all nine values.
  a = abort_of([] { FIABRT(99, "FIXXXX", " ", 1, 2, 3, 4, 5, 6, 7, 8, 9); });
  EXPECT_THAT(a, HasSubstr("BAD ERROR CODE"));
  EXPECT_THAT(a, HasSubstr("I9 9"));
}

}  // namespace
}  // namespace tvx::fitest
