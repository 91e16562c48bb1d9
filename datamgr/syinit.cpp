#include "datamgr/syinit.hpp"

#include "company/edinit.hpp"
#include "datamgr/bpolds.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/csolds.hpp"
#include "datamgr/d1olds.hpp"
#include "datamgr/fiinit.hpp"
#include "datamgr/gomold.hpp"
#include "datamgr/lpolds.hpp"
#include "datamgr/rgolds.hpp"
#include "datamgr/rwolds.hpp"
#include "datamgr/rxolds.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/spoldf.hpp"
#include "datamgr/sqolds.hpp"
#include "datamgr/srolds.hpp"
#include "datamgr/unolds.hpp"
#include "datamgr/violds.hpp"
#include "datamgr/vsolds.hpp"
#include "dbaccess/comrd.hpp"
#include "dbaccess/open2.hpp"
#include "dbaccess/tholds.hpp"
#include "dbaccess/ufactr.hpp"
#include "flash/flwrk.hpp"
#include "platform/export.hpp"
#include "platform/funit.hpp"
#include "runtime/fatalmsg.hpp"
#include "runtime/errreg.hpp"
#include "runtime/otline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thblk.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/utrans.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

SysUnitBlock g_sysunit;
ProgIdentBlock g_progid;

void sy_drop() {
  // The fatal message of the stop goes to the output file, where the client
  // looks for the reason of the status.
  FatalMsgBlock& m = g_fatal_msg;
  const INTEGER out = g_t8units.output;
  if (out >= 1 && funit_opened(out))
    for (INTEGER k = 0; k < m.nlines; ++k) funit_write(out, ftrim(m.line[k].view()));
  m.nlines = 0;
  SYINIT();
}

void SYINIT() {
  // A stop caught at the export boundary drops the open database: every
  // store back to its start state, the files closed as they are.
  g_export.drop = sy_drop;
  CMINIT(0, 0, 0);
  ERINIT();
  FIINIT();
  OTINIT();
  SBINIT();
  g_sysunit.input = sysu::kInput;
  g_sysunit.terminal = sysu::kTerminal;
  g_sysunit.report = sysu::kNoReport;
  g_progid = ProgIdentBlock{};
  // The arena and the file tables are new: nothing the families held is valid.
  sy_forget_families();
}

void sy_forget_families() {
  gom_forget();
  bp_forget();
  co_forget();
  nc_forget();
  rg_forget();
  vi_forget();
  dm_forget();
  sp_forget();
  thds_forget();
  prds_forget();
  th_forget();
  mdc_forget();
  sy_forget_case_families();
  xp_forget();
  hideal_forget();
  thblk_forget();
  flash_forget();
  comrd_forget();
  ufactr_forget();
  ukhs_forget();
  utrans_forget();
  t8_forget();
  company_forget();
}

void sy_forget_case_families() {
  cs_forget();
  lp_forget();
  rw_forget();
  rx_forget();
  sq_forget();
  sr_forget();
  un_forget();
  vs_forget();
}

void SYIDNT(Str program, Str release, Str version, Str fourth, INTEGER year1, INTEGER year2,
            Str fifth, Str sixth) {
  ProgIdentBlock& p = g_progid;
  p.platform.assign(kPlatformTag);
  auto set = [](Txt field, Str text) {
    if (!fblank(text)) fmove(field, text);
  };
  set(p.program.txt(), program);
  set(p.release.txt(), release);
  set(p.version.txt(), version);
  set(p.fourth.txt(), fourth);
  if (year1 != 0) p.year1 = year1;
  if (year2 != 0) p.year2 = year2;
  set(p.fifth.txt(), fifth);
  set(p.sixth.txt(), sixth);
}

}  // namespace tvx
