#include "phaseeq/vapres.hpp"

#include "company/kslvpr.hpp"
#include "datamgr/coolds.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thhook.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

VapPresCache g_vpc;
KvHeadWords g_kvh;

void kv_forget() {
  g_vpc = VapPresCache{};
  g_kvh = KvHeadWords{};
}

namespace {
constexpr INTEGER kExtrapolate = 2;  // extrapolation option of the vapour-pressure correlations
}  // namespace

void VAPRES(INTEGER dflag, REAL t, REAL p) {
  VapPresCache& c = g_vpc;
  const INTEGER set = g_ths.current_set;
  const bool same = c.set == set && IRDIFF(c.t, t) == 0;
  if (dflag == 0) {
    if (same) return;
    c.tder = 0.0;
  } else {
    if (same && IRDIFF(c.tder, t) == 0) return;
    c.tder = t;
  }
  c.t = t;
  c.set = set;
  REAL* ps = kv_vec(kvw::kPsat).p;
  REAL* dps = kv_vec(kvw::kDPsatdT).p;
  const INTEGER code = g_ths.loaded() ? cm_geti(th_iword(th::kSecCode, th::kSlotK)) : 0;
  if (ISSPEC(code) == 2) {
    SPCVPR(g_co.nv(), dflag, t, ps, dps);
    return;
  }
  XPCALC(xpt::kVapPress, ICORRS(xpt::kVapPress), g_co.nv(), 0, dflag, kExtrapolate, t, p, ps, dps);
}

void SPCVPR(INTEGER n, INTEGER dflag, REAL t, REAL* psat, REAL* dpsat) {
  if (ISPGET() == edition::kCedar) KSLVPR(n, dflag, t, psat, dpsat);
  if (ISPGET() == edition::kAlder) EDLVPR(n, dflag, t, psat, dpsat);
}

void install_phase_kernels() {
  g_phase_kernels.flcalc = FLCALC;
  g_phase_kernels.vapres = [](INTEGER dflag, REAL t, REAL p, const REAL*& psat,
                              const REAL*& dpsat) {
    VAPRES(dflag, t, p);
    psat = kv_vec(kvw::kPsat).p;
    dpsat = kv_vec(kvw::kDPsatdT).p;
  };
  g_phase_kernels.company_psat = SPCVPR;
}
[[maybe_unused]] static const bool g_phase_kernels_installed = (install_phase_kernels(), true);

}  // namespace tvx
