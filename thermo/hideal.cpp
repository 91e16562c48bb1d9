#include "thermo/hideal.hpp"

#include <algorithm>

#include "datamgr/coolds.hpp"
#include "datamgr/syinit.hpp"
#include "runtime/cpu.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thhook.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

HidealWords g_hideal;

void hideal_preset() {
  g_hideal.set = kUndefInt;
  g_hideal.th = kUndefReal;
  g_hideal.tcp = kUndefReal;
  ++g_hideal.stamp;
}

void hideal_forget() { g_hideal = HidealWords{}; }
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_hideal_forget_registered = sy_register_forget(hideal_forget);

namespace {

constexpr INTEGER kCompanyClass = 4;

// Vectors of at least nv reals, zero-filled when new.
void place_vectors(INTEGER nv) {
  HidealWords& w = g_hideal;
  if (w.h0 != kUnassigned && w.cp0 != kUnassigned && w.len >= nv) return;
  if (w.h0 != kUnassigned) CMFRER(w.h0);
  if (w.cp0 != kUnassigned) CMFRER(w.cp0);
  const INTEGER n = std::max<INTEGER>(nv, 1);
  w.h0 = ICMGTR(n, 1);
  w.cp0 = ICMGTR(n, 1);
  w.len = n;
  hideal_preset();
}

}  // namespace

void HIDEAL(INTEGER ifdrv, REAL t, REAL p) {
  const bool stat = stat_on();
  REAL t0 = 0.0;
  if (stat) {
    ++g_nested.calls(kNestHideal, kNestHidealSlot);
    CPU(t0);
  }
  HidealWords& w = g_hideal;
  const INTEGER nv = g_co.nv();
  place_vectors(nv);
  const bool want_cp = ifdrv % 10 != 0;
  const INTEGER set = g_ths.current_set;
  const bool same = w.set == set && IRDIFF(t, w.th) == 0 && (!want_cp || IRDIFF(t, w.tcp) == 0);
  if (!same) {
    // Heat capacities of another set are no longer those of the set now
    // current, whatever their temperature.
    if (want_cp) {
      w.tcp = t;
    } else if (w.set != set) {
      w.tcp = kUndefReal;
    }
    w.set = set;
    w.th = t;
    REAL* h = cm_rptr(w.h0 + 1);
    REAL* cp = cm_rptr(w.cp0 + 1);
    if (ISSPEC(g_thm.k.code) == kCompanyClass) {
      company_ideal_h(nv, ifdrv, t, h, cp);
    } else {
      // The evaluator writes heat capacities only when they are asked for,
      // so those of an earlier temperature stay matched with their word.
      REAL tx = 0.0;
      if (stat) {
        ++g_nested.calls(kNestXpInHideal, kNestXpInHidealSlot);
        CPU(tx);
      }
      XPCALC(xpt::kIdealGasH, ICORRS(xpt::kIdealGasH), nv, 0, want_cp ? 1 : 0, 0, t, p, h, cp);
      if (stat) CPUADD(tx, g_nested.seconds(kNestXpInHideal, kNestXpInHidealSlot));
    }
  }
  if (stat) CPUADD(t0, g_nested.seconds(kNestHideal, kNestHidealSlot));
}

}  // namespace tvx
