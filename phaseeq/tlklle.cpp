#include "phaseeq/tlklle.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "phaseeq/llwork.hpp"
#include "phaseeq/sourex.hpp"
#include "platform/fview.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/flwrk.hpp"
#include "thermo/hlcalc.hpp"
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
constexpr INTEGER kMaxSpecial = 32;  // special components of one method
constexpr INTEGER kAmineList = 9;    // amine word na + 9 + a: component of amine a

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

// The special components of a special second-liquid method and whether
// its model ran.
struct Special {
  std::array<INTEGER, kMaxSpecial> comp{};
  INTEGER count = 0;
  bool ok = false;
  void add(INTEGER c) {
    if (count < kMaxSpecial) comp[static_cast<std::size_t>(count++)] = c;
  }
};

// K2, the K-values of the vapour y over liquid 2, of the special components
// of code (503, 510, 511) from the sour-water or amine part of the resident
// slot-2 block, with the block's data positions moved past its general part
// of ncvl components for the call and put back on every exit. The amine
// model reads its ncvl molar masses; the sour-water models see all nc.
Special special_liquid2(INTEGER code, INTEGER nc, INTEGER ncvl, REAL p, REAL t, const REAL* x2,
                        const REAL* y) {
  Special sp;
  KVSET(th::kSlotK2);
  const KDataPastGeneral past(ncvl);
  if (!past.ok()) return sp;
  REAL* k2 = ll_vec(2, l2p::kVecK);
  REAL* dkdt = kv_vec(kvw::kDkdt).p;
  if (code == kAmine511) {
    const ThMethodBlock& m = g_thm;
    const INTEGER na = m.isec_len >= 1 ? cm_geti(m.isec_pos + 1) : 0;
    if (na <= 0) {
      sp.ok = true;  // no amine system: nothing special
      return sp;
    }
    REAL he = 0.0;
    INTEGER st = 0;
    AMINEX(ncvl, t, p, x2, y, k2, dkdt, 0, 1, he, st);
    if (st != 0) return sp;
    // Carbon dioxide, water and hydrogen sulfide, then the amines.
    const Vec<const INTEGER> w(cm_iptr(m.isec_pos + 1), m.isec_len);
    for (INTEGER j = na + 2; j <= na + 4; ++j) sp.add(w(j));
    for (INTEGER a = 1; a <= na; ++a) sp.add(w(na + kAmineList + a));
  } else {
    const SourData sd = sour_part(code);
    if (sd.iw == nullptr) return sp;
    SOUREX(nc, t, p, 0.0, x2, y, k2, code, dkdt, 0, sd.iw, sd.rw,
           slot_word(th::kSecHeader, th::kHwSourWater));
    if (code == kSour503) {
      for (INTEGER j = 0; j < sour::kSpecies; ++j) sp.add(sd.iw[j]);
    } else {
      for (INTEGER j = 1; j <= sd.count; ++j) sp.add(sd.iw[j]);
    }
  }
  sp.ok = true;
  return sp;
}

// Special component k: K1 = GL1/phi_V over liquid 1 (into the K1 vector),
// D = K2/K1 (limited to exp(+-30)), the liquid-2 ln-coefficient that puts
// liquid 2 in equilibrium with the vapour at K2, and its GL2. False when
// code 510 meets a K-value of 0 or less.
bool special_component(INTEGER code, INTEGER k, REAL gl1, REAL& d, REAL& lnstore2, REAL& gl2) {
  const REAL phiv = clipped_exp(kv_vec(kvw::kLnPhiV)(k), kClipAct);
  REAL& k1 = ll_vec(1, l2p::kVecK)[k - 1];
  const REAL k2 = ll_vec(2, l2p::kVecK)[k - 1];
  k1 = gl1 / phiv;
  if (code == kSour510 && (!(k1 > 0.0) || !(k2 > 0.0))) return false;
  const REAL lnd = std::log(k2) - std::log(k1);
  d = lnd > kClipAct ? std::exp(kClipAct) : !(lnd >= -kClipAct) ? std::exp(-kClipAct) : k2 / k1;
  lnstore2 = std::log(phiv * d * k1);
  gl2 = clipped_exp(lnstore2, kClipAct);
  return true;
}

}  // namespace

INTEGER ll_method_kind(INTEGER c, bool company_zero) {
  if (company_zero && ISSHEL(c)) return llk::kFugacity;
  if (ISLACT(c) || c == kCode120) return llk::kActivity;
  if (c >= ukhs::kFirstCode && c <= ukhs::kLastCode) return llk::kUser;
  if (c == kNoKCode) return llk::kNoLiquid;
  return llk::kFugacity;
}

void TLKLLE(const INTEGER* ipres, INTEGER kind, INTEGER nc, INTEGER ncvl, REAL p, REAL t, REAL* x1,
            REAL* x2, const REAL* y, REAL* d, REAL* gl1, REAL* gl2, REAL& z1, REAL& z2,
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

  // Special second-liquid methods on a stored two-liquid result: the
  // sour-water or amine model gives the special components' K-values over
  // liquid 2, and their D and liquid-2 coefficients follow from them (not
  // after a failed liquid evaluation, whose liquid stays as it was).
  const INTEGER code2 = slot_word(th::kSecCode, th::kSlotK2);
  bool ended = false;
  if ((code2 == kSour503 || code2 == kSour510 || code2 == kAmine511) && !failed &&
      ll_word(1, l2p::kShare) > kSharePresent && ll_word(2, l2p::kShare) > kSharePresent) {
    const Special sp = special_liquid2(code2, nc, ncvl, p, t, x2, y);
    for (INTEGER j = 0; j < sp.count && !ended; ++j) {
      const INTEGER k = sp.comp[static_cast<std::size_t>(j)];
      if (k < 1 || k > ncvl || k > nc || !treated(k)) continue;
      ended = !special_component(code2, k, g1(k), dv(k), s2(k), g2(k));
    }
    if (!sp.ok || ended) failed = true;
  }

  // User-added method: D from the single-precision K-values it leaves.
  if (kind == llk::kUser && !ended) {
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
  if (!ended && (kind == llk::kNoLiquid || slot_word(th::kSecHeader, th::kHwKCorr2) > 0)) {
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
