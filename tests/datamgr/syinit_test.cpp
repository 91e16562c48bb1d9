// System start-up: every store back to its start state, a second start-up
// forgetting extensions and open files, and the identification.
#include "datamgr/syinit.hpp"

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/csolds.hpp"
#include "datamgr/rwolds.hpp"
#include "datamgr/rxolds.hpp"
#include "datamgr/rxset.hpp"
#include "datamgr/srolds.hpp"
#include "datamgr/unolds.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/vsolds.hpp"
#include "datamgr/vsset.hpp"
#include "datamgr/d1olds.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/spoldf.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "runtime/otline.hpp"
#include "fitest.hpp"

namespace tvx::fitest {
namespace {

class StartUp : public FileLayer {
 protected:
  void TearDown() override {
    SYINIT();
    g_dmtab = DmTables{};
    g_dmref = DmRefBlock{};
    g_dmnames = DmNameList{};
    g_sysunit = SysUnitBlock{};
    FileLayer::TearDown();
  }
};

TEST_F(StartUp, EveryStoreIsBackToItsStartState) {
  // A first "database": a grown arena, messages counted, a group attached,
  // the support file restored, report and block tables used.
  CMINIT(0, 0, 0);
  const INTEGER big = ICMGTI(cm::kMaxSize, 0);
  ASSERT_NE(big, 0);
  ASSERT_GT(g_cmarea.count, 1);
  ERSET("ECOUNT", 5);
  create();
  attach(2);
  INTEGER h = 0;
  SPOLDF(h, std::string(TVX_DATA_DIR) + "/tarvx.sp", 0, 10);
  ASSERT_NE(g_dmtab.dir, kUnassigned);
  DMDATA(1);
  ASSERT_EQ(g_dmnames.loaded, 1);
  g_cof.loaded = true;
  g_cof.index1 = 12345;
  // Case families and entity classes of the first database.
  g_srds.loaded = true;
  g_ent.sr.slots = 321;
  g_head.cur(2).w(sr::kStream) = 4;
  g_un.index = 654;
  g_un.work_core = 77;
  g_vsclass.slots = 11;
  g_ncds.loaded = true;
  g_rxclass.set(1).core = 99;
  g_cs.block.core = 55;
  g_rw.loaded = true;
  g_report.s(1).unit = 60;
  g_sb.nsect(sb::kInt) = 3;
  g_sysunit = {9, 9, 9, 4, 1};
  g_progid.program.assign("OLD");
  g_progid.year1 = 1999;
  const SINGLE factor = g_dmtab.f(1, 11);

  SYINIT();
  EXPECT_EQ(g_cmarea.count, 1);
  EXPECT_EQ(g_cm.size, cm::kMaxSize);
  EXPECT_EQ(g_msgbuf.nerr, 0);
  EXPECT_EQ(g_fi.nunits, 0);
  EXPECT_EQ(g_fi.first(1), 0);
  EXPECT_EQ(g_report.s(1).unit, ReportBlock{}.s(1).unit);
  EXPECT_EQ(g_sb.nsect(sb::kInt), 0);
  EXPECT_EQ(g_sysunit.input, 5);
  EXPECT_EQ(g_sysunit.terminal, 6);
  EXPECT_EQ(g_sysunit.report, -1);
  EXPECT_EQ(g_sysunit.flash_msg, 1);  // the flash message switch is not touched
  EXPECT_TRUE(fblank(g_progid.program.view()));
  EXPECT_TRUE(fblank(g_progid.platform.view()));
  EXPECT_EQ(g_progid.year1, 0);
  // No handle of the first database survives; the unit tables keep their values.
  EXPECT_FALSE(g_cof.loaded);
  EXPECT_EQ(g_cof.index1, kUnassigned);
  EXPECT_EQ(g_dmtab.dir, kUnassigned);
  EXPECT_EQ(g_dmnames.loaded, 0);
  EXPECT_EQ(g_sp.seq, 0);
  EXPECT_FALSE(g_srds.loaded);
  EXPECT_EQ(g_ent.sr.slots, kUnassigned);
  EXPECT_EQ(g_head.cur(2).stream(), 0);
  EXPECT_EQ(g_un.index, kUnassigned);
  EXPECT_EQ(g_un.work_core, kUnassigned);
  EXPECT_EQ(g_vsclass.slots, kUnassigned);
  EXPECT_FALSE(g_ncds.loaded);
  EXPECT_EQ(g_rxclass.set(1).core, 0);
  EXPECT_EQ(g_cs.block.core, kUnassigned);
  EXPECT_FALSE(g_rw.loaded);
  EXPECT_EQ(g_dmtab.f(1, 11), factor);
  EXPECT_FALSE(dm_directory_names(1, g_dmnames.list.txt()));
}

TEST_F(StartUp, ASecondStartUpForgetsExtensionsAndOpenFiles) {
  SYINIT();
  const int fds = open_fds();
  for (int run = 0; run < 3; ++run) {
    ICMGTI(cm::kMaxSize, 0);
    ICMGTI(cm::kMaxSize, 0);
    EXPECT_EQ(g_cmarea.count, 3);
    create();
    attach(2);
    INTEGER h = 0;
    SPOLDF(h, std::string(TVX_DATA_DIR) + "/tarvx.sp", 0, 10);
    EXPECT_GT(open_fds(), fds);
    SYINIT();
    EXPECT_EQ(g_cmarea.count, 1);
    EXPECT_EQ(open_fds(), fds);
    EXPECT_EQ(g_fi.nunits, 0);
    EXPECT_EQ(g_fi.flag(7), kFiFree);
  }
}

TEST_F(StartUp, Identification) {
  SYINIT();
  SYIDNT(" ", " ", "", " ", 0, 0, " ", "");
  EXPECT_EQ(g_progid.platform.view(), "386/EM      ");
  EXPECT_TRUE(fblank(g_progid.program.view()));
  EXPECT_EQ(g_progid.year2, 0);
  SYIDNT("TARVEX-PROGRAM-NAME", "R", "5.5", " ", 2001, 0, "TXRS", " ");
  EXPECT_EQ(g_progid.program.view(), "TARVEX-PROGR");
  EXPECT_EQ(g_progid.release.view(), "R ");
  EXPECT_EQ(g_progid.version.view(), "5.5         ");
  EXPECT_TRUE(fblank(g_progid.fourth.view()));
  EXPECT_EQ(g_progid.year1, 2001);
  EXPECT_EQ(g_progid.year2, 0);
  EXPECT_EQ(ftrim(g_progid.fifth.view()), "TXRS");
  // Blank texts and zero years leave what is there.
  SYIDNT("", "  ", " ", "FOURTH", 0, 2002, "", "SIXTH TEXT OF TWENTY CHARS");
  EXPECT_EQ(g_progid.program.view(), "TARVEX-PROGR");
  EXPECT_EQ(g_progid.release.view(), "R ");
  EXPECT_EQ(ftrim(g_progid.fourth.view()), "FOURTH");
  EXPECT_EQ(g_progid.year1, 2001);
  EXPECT_EQ(g_progid.year2, 2002);
  EXPECT_EQ(ftrim(g_progid.fifth.view()), "TXRS");
  EXPECT_EQ(g_progid.sixth.view(), "SIXTH TEXT OF TWENTY");
}

}  // namespace
}  // namespace tvx::fitest
