#include "phaseeq/tlklle.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "phaseeq/llwork.hpp"
#include "platform/fview.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/flwrk.hpp"
#include "thermo/thstat.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kClipEos = 70.0;   // ln phi and ln D of equation-of-state liquids
constexpr REAL kClipAct = 30.0;   // ln gamma, user K floor
constexpr INTEGER kCode120 = 120;
constexpr INTEGER kNoKCode = 504;
constexpr INTEGER kSour503 = 503, kSour510 = 510, kAmine511 = 511;
constexpr REAL kSharePresent = 5e-7;

INTEGER slot_word(int sec, int slot) { return g_ths.loaded() ? cm_geti(th_iword(sec, slot)) : 0; }

// The K-value route and liquid switch of the second liquid for the call;
// slot 1's route and the caller's liquid switch on every exit.
class SecondLiquidRoute {
 public:
  SecondLiquidRoute() : liquid_(g_thm.k.liquid) {
    g_thm.k.route = slot_word(th::kSecOption, th::kSlotK2) % 10;
    g_thm.k.liquid = 2;
  }
  ~SecondLiquidRoute() {
    g_thm.k.route = slot_word(th::kSecOption, th::kSlotK) % 10;
    g_thm.k.liquid = liquid_;
  }
  SecondLiquidRoute(const SecondLiquidRoute&) = delete;
  SecondLiquidRoute& operator=(const SecondLiquidRoute&) = delete;

 private:
  INTEGER liquid_;
};

REAL clipped_exp(REAL v, REAL c) { return std::exp(std::clamp(v, -c, c)); }

// One liquid through FLCALC into its ln-coefficient store; false on failure.
bool evaluate(INTEGER nc, REAL* x, REAL* store, REAL t, REAL p, REAL& z, const INTEGER* ipres) {
  VNORM(nc, x);
  INTEGER st = 0, numsw = 0;
  FLCALC(nc, x, store, t, p, z, 0, 0, ipres, 0, st, numsw);
  return st == 0;
}

}  // namespace

INTEGER ll_method_kind(INTEGER c, bool company_zero) {
  if (company_zero && ISSHEL(c)) return llk::kFugacity;
  if (ISLACT(c) || c == kCode120) return llk::kActivity;
  if (c >= ukhs::kFirstCode && c <= ukhs::kLastCode) return llk::kUser;
  if (c == kNoKCode) return llk::kNoLiquid;
  return llk::kFugacity;
}

void TLKLLE(const INTEGER* ipres, INTEGER kind, INTEGER nc, INTEGER, REAL p, REAL t, REAL* x1,
            REAL* x2, const REAL*, REAL* d, REAL* gl1, REAL* gl2, REAL& z1, REAL& z2,
            INTEGER mode, INTEGER& status) {
  HotCall stat(llk::kStatDcoef);
  status = 0;
  const SecondLiquidRoute route;
  const Vec<REAL> dv(d, nc), g1(gl1, nc), g2(gl2, nc);
  const bool all_treated = g_fl3.w(fl3::kFugK) == 1;
  auto treated = [&](INTEGER i) { return all_treated || ipres[i - 1] != 0; };
  const Vec<REAL> lng = kv_vec(kvw::kLnGamma);
  REAL* store1 = ll_vec(1, l2p::kVecLnStore);
  REAL* store2 = ll_vec(2, l2p::kVecLnStore);
  const Vec<REAL> s1(store1, nc), s2(store2, nc);
  bool failed = false;

  // Liquids 1 and 2 by the fugacity or activity route.
  if (kind < llk::kUser) {
    if (mode != llk::kSkipLiquid1) {
      if (evaluate(nc, x1, store1, t, p, z1, ipres)) {
        for (INTEGER i = 1; i <= nc; ++i)
          g1(i) = !treated(i) ? 1.0
                  : kind == llk::kFugacity ? clipped_exp(s1(i), kClipEos)
                                           : clipped_exp(lng(i), kClipAct);
      } else {
        failed = true;
      }
    }
    if (mode != llk::kSkipLiquid2) {
      if (evaluate(nc, x2, store2, t, p, z2, ipres)) {
        for (INTEGER i = 1; i <= nc; ++i) {
          if (!treated(i)) {
            g2(i) = dv(i) = 1.0;
          } else if (kind == llk::kFugacity) {
            g2(i) = clipped_exp(s2(i), kClipEos);
            dv(i) = clipped_exp(s2(i) - s1(i), kClipEos);
          } else {
            g2(i) = clipped_exp(lng(i), kClipAct);
            dv(i) = g2(i) / g1(i);
          }
        }
      } else {
        failed = true;
      }
    }
  }

  // Special second-liquid methods on a stored two-liquid result: their
  // liquid evaluation is not built (FLCALC answers not available for them),
  // so a call that reaches them reports a failed evaluation.
  const INTEGER code2 = slot_word(th::kSecCode, th::kSlotK2);
  if ((code2 == kSour503 || code2 == kSour510 || code2 == kAmine511) &&
      ll_word(1, l2p::kShare) > kSharePresent && ll_word(2, l2p::kShare) > kSharePresent)
    failed = true;

  // User-added method: D from the single-precision K-values it leaves.
  if (kind == llk::kUser) {
    static std::vector<REAL> work;  // laid out once, grown for a larger count
    work.assign(std::max<std::size_t>(work.size(), static_cast<std::size_t>(nc)), 0.0);
    REAL s1w = 0, s2w = 0, s3w = 0, s4w = 0, zl = 0, zv = 0;
    INTEGER flag = 0;
    UKHS(code2, th::kSlotK2, 1, 1, nc, work.data(), x1, x2, t, p, 0, s1w, s2w, s3w, s4w, flag, zl,
         zv, 0);
    const REAL floor = std::exp(-kClipAct);
    for (INTEGER i = 1; i <= nc; ++i) {
      const REAL k = i <= ukhs::kMaxComp ? g_ukhs.res[0][static_cast<std::size_t>(i - 1)] : 0.0;
      g1(i) = 1.0;
      g2(i) = dv(i) = std::max(k, floor);
    }
  }

  // Correlated distribution coefficients.
  if (kind == llk::kNoLiquid || slot_word(th::kSecHeader, th::kHwKCorr2) > 0) {
    const INTEGER set = ICORRS(xpt::kKCorr2);
    const Vec<REAL> dlndt = kv_vec(kvw::kDlnGamdT);
    for (INTEGER i = 1; i <= nc; ++i) {
      REAL v = 0.0, dvdt = 0.0;
      XPCALC(xpt::kKCorr2, set, 1, i, 1, 0, t, p, &v, &dvdt);
      if (!(v > 0.0)) continue;
      g1(i) = 1.0;
      g2(i) = dv(i) = v;
      if (i <= dlndt.size()) dlndt(i) = dvdt / v;
    }
  }
  if (failed) status = llk::kFailed;
}

}  // namespace tvx
