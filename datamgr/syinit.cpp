#include "datamgr/syinit.hpp"

#include <array>
#include <cstddef>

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
#include "runtime/errreg.hpp"
#include "runtime/otline.hpp"

namespace tvx {

ProgIdentBlock g_progid;

namespace {

// Start-up steps registered by the layers above the data manager.
struct StartupSteps {
  std::array<void (*)(), 32> step = {};
  int n = 0;
};
constinit StartupSteps g_sy_steps;

}  // namespace

bool sy_register_forget(void (*forget)()) {
  StartupSteps& r = g_sy_steps;
  for (int i = 0; i < r.n; ++i)
    if (r.step[static_cast<std::size_t>(i)] == forget) return true;
  if (forget == nullptr || r.n >= static_cast<int>(r.step.size())) return false;
  r.step[static_cast<std::size_t>(r.n++)] = forget;
  return true;
}

void SYINIT() {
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
  sy_forget_case_families();
  // The blocks of the layers above, each through the step its layer
  // registered when it was loaded.
  const StartupSteps& r = g_sy_steps;
  for (int i = 0; i < r.n; ++i) r.step[static_cast<std::size_t>(i)]();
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
