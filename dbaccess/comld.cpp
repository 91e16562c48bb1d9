#include "dbaccess/comld.hpp"

#include "company/asinit.hpp"
#include "company/edlord.hpp"
#include "company/kslstr.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/rxset.hpp"
#include "dbaccess/comrd.hpp"
#include "eos/tlceos.hpp"
#include "flash/flwrk.hpp"
#include "petro/sprst1.hpp"
#include "petro/vatdec.hpp"
#include "phaseeq/actcoef.hpp"
#include "phaseeq/strgsk.hpp"
#include "phaseeq/tlgpsw.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "runtime/otline.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/jongrh.hpp"
#include "thermo/thblk.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {
constexpr int kGdpSwitchFirst = 101;  // debug and timing switches preset by the problem load
constexpr int kGdpSwitchLast = 200;
}  // namespace

void SETCOM() {
  ArenaHead& h = g_head;
  h.std_temp = head::kStdTemp;
  h.std_pres = head::kStdPres;
  SETSVV(h.std_temp, h.std_pres, h.std_vol);
  std::fill(std::begin(g_dmtab.ctl), std::end(g_dmtab.ctl), 0);
  std::fill(std::begin(g_dmtab.ctlr), std::end(g_dmtab.ctlr), 0.0f);
  g_vatw = AttrDescWords{};
}

void COMLD() {
  // Problem texts and options.
  g_report_problem = ReportProblemTexts{};
  g_prob = ProblemBlock{};
  // Method data cache, correlation index, call statistics.
  mdc_forget();
  xp_table_preset();
  stat_clear();
  for (int k = kGdpSwitchFirst; k <= kGdpSwitchLast; ++k) g_gdp.w(k) = 0;
  // Flash state.
  g_fls = FlashState{};
  g_flspec = FlashSpec{};
  g_fl3.iw.fill(0);
  g_fl3.state.fill(kUndefInt);
  COMLD2();
  COMLD3();
  FLWRK(flw::kModePreset, 0);
  // The Johnson-Grayson liquid takes the K-value layer's Grayson-Streed and
  // regular-solution kernels.
  g_jg_kernels = {TLGSNU, TLREGU};
  TOLX1();
  g_thctl.word = 1;
  g_usw = UserMethodSwitches{};
  LOCINI();
  for (int p = 1; p <= kRxSetPositions; ++p) g_rxclass.set(p) = RxSetPosition{};
  g_cubic_eos.trace_request = 0;
  gpsw_reset();
  g_restart_names = RestartNames{};
  switch (ISPGET()) {
    case edition::kAlder: EDLORD(0); break;
    case edition::kCedar: SHLLD(); break;
    case edition::kBirch: MOBLD(); break;
    default: break;
  }
  if (EXXMOB() || ISPGET() == edition::kBirch) ASINIT();
}

void COMLD2() {
  g_sprp = RefineryPointers{};
  g_sprt = RefineryTables{};
  g_sprh = SpecialHandles{};
}

void COMLD3() { g_sprq = SpecialRequests{}; }

void LOCINI() {
  g_lkm.on = 0;
  g_lkm.order = 0;
  g_lkm.valid = 0;
  g_lkm.handle = 0;  // the arena of the new problem holds no block
}

}  // namespace tvx
