// Shared fixture of the free-water flash tests: a database of a component
// list with one Peng-Robinson method set (kij 0), a call of FLASHT with all
// its work vectors, and an independent Peng-Robinson flash by successive
// substitution on the closed form of the K-value tests.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "datamgr/cminit.hpp"
#include "flash/flsngl.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flasht.hpp"
#include "runtime/cpu.hpp"
#include "runtime/tolx1.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/fcinit.hpp"

namespace tvx::fwtest {

using kvtest::RVec;
using eostest::Component;

// Critical constants and acentric factors of the n-alkanes C7..C10: Poling,
// Prausnitz and O'Connell, The Properties of Gases and Liquids, 5th ed.,
// Appendix A.
inline constexpr Component kHeptane{"n-heptane", 540.2, 2740.0, 0.350};
inline constexpr Component kOctane{"n-octane", 568.7, 2490.0, 0.399};
inline constexpr Component kNonane{"n-nonane", 594.6, 2290.0, 0.445};
inline constexpr Component kDecane{"n-decane", 617.7, 2110.0, 0.490};

inline const std::vector<Component> kC1C10 = {
    eostest::kMethane, eostest::kEthane,  eostest::kPropane, eostest::kButane, eostest::kPentane,
    eostest::kHexane,  kHeptane,          kOctane,           kNonane,          kDecane};

// Options of one FLASHT call.
struct Opts {
  INTEGER kxflag = 0, kxopt = 0, ieos = 1, initfl = 0, ifixlw = 0, itpfix = 0, iprint = 0;
  REAL trate = 1.0;
  INTEGER nosingle = 0;
  IsoOptions options = {};  // the caller's options (a search's flash)
  UndercutSplit* undercut = nullptr;  // FLASHT's record of an undercut split
};

// Results of one FLASHT call.
struct Result {
  RVec x, y, k;
  REAL fl = 0, fw = 0, ftl = 0, fv = 0, g = 0, gtol = 0, gabs = 0, tpout = 0, stepout = 0;
  REAL step[2] = {0, 0};
  INTEGER iffail = -1, kxopt = 0, kcalls = 0, polish = 0;
};

class FlashFiles : public kvtest::KvFiles {
 protected:
  // Opens a database of the components (water at `water`, 0 none) with a
  // Peng-Robinson K-value method whose kij are 0 and the K-value option word
  // `option`; `edit` may change the description before it is built.
  void open_comps(const std::vector<Component>& comps, INTEGER water = 0,
                  INTEGER option = th::kRouteEos,
                  const std::function<void(DatabaseSpec&)>& edit = nullptr) {
    comps_ = comps;
    eostest::System s = eostest::make_system(eostest::Family::kPr, 101, comps);
    const CubicBlock blk = s.block();
    const std::size_t pairs = comps.size() * (comps.size() - 1) / 2;
    const std::size_t words = static_cast<std::size_t>(eostest::layout_pair_words(101)) * pairs;
    std::fill_n(s.rsec.begin() + (blk.w_pairs() - 1), words, 0.0);
    DatabaseSpec spec = kvtest::kv_spec(comps, 101, kvtest::cubic_data(s), option, water);
    if (edit) edit(spec);
    open_spec(spec);
    const std::size_t n = comps.size();
    x = y = k = xstor = ystor = dx = dx1 = dy = dy1 = xkstor = RVec(n, 0.0);
    tc.clear();
    for (const Component& c : comps) tc.push_back(c.tc);
  }

  // The builder's gas-plant sample with free water decanted (water
  // component 7); returns its FEED.
  RVec open_sample() {
    DatabaseSpec s = sample_gas_plant(dbtest::support_stem());
    s.method_sets[0].option[th::kSlotK] = th::kDecantDigit + th::kRouteEos;
    open_spec(s, "sample");
    comps_.clear();
    tc.clear();
    for (const BuildComponent& b : s.components) {
      comps_.push_back({b.id.c_str(), b.tc, b.pc, b.omega});
      tc.push_back(b.tc);
    }
    x = y = k = xstor = ystor = dx = dx1 = dy = dy1 = xkstor = RVec(comps_.size(), 0.0);
    return s.streams[0].z;
  }

  // FLASHT of z at T, P; the vectors of the previous call stay as the next
  // call's start (x, y, K and the work vectors).
  Result flash(const RVec& z0, REAL t, REAL p, const Opts& o = {}) {
    const INTEGER n = static_cast<INTEGER>(comps_.size());
    RVec z = z0;
    std::vector<INTEGER> flags(z.size());
    for (std::size_t i = 0; i < z.size(); ++i) flags[i] = z[i] > 0.0 ? 1 : 0;
    const INTEGER w = g_head.water;
    const REAL zw = w > 0 ? z[static_cast<std::size_t>(w - 1)] : 0.0;
    Result r;
    r.kxopt = o.kxopt;
    r.fl = fl_start;
    r.gtol = gtol_in;
    INTEGER kxnew = 0;
    REAL zv = 0, zl = 0, a45 = 0;
    const INTEGER calls = g_calls.calls(kStatKcalc);
    FLASHT(6, 6, n, n, o.initfl, o.iprint, o.ieos, o.kxflag, o.itpfix, flags.data(), r.iffail, 0,
           o.ifixlw, r.kxopt, kxnew, o.nosingle, o.trate, z.data(), x.data(), y.data(), k.data(),
           xstor.data(), ystor.data(), t, p, r.g, r.gtol, r.ftl, r.fl, r.fw, r.fv, dx.data(),
           dx1.data(), dy.data(), dy1.data(), xkstor.data(), r.gabs, r.tpout, r.stepout, r.step,
           zw, zv, zl, tc.data(), a45, o.options, o.undercut);
    r.kcalls = g_calls.calls(kStatKcalc) - calls;
    r.x = x;
    r.y = y;
    r.k = k;
    r.polish = g_fls.polish;
    EXPECT_EQ(z, z0);  // the feed comes back unchanged
    return r;
  }

  // Independent Peng-Robinson flash (kij 0): Wilson start, successive
  // substitution with a bisected Rachford-Rice split until ln K moves less
  // than 1e-13. v outside [0, 1] means one phase.
  struct Indep {
    REAL v = -1;
    RVec x, y;
  };
  Indep pr_flash(const RVec& z, REAL t, REAL p) const {
    const std::size_t n = comps_.size();
    const std::vector<RVec> kij(n, RVec(n, 0.0));
    RVec kk(n);
    for (std::size_t i = 0; i < n; ++i)
      kk[i] = comps_[i].pc / p * std::exp(5.373 * (1 + comps_[i].omega) * (1 - comps_[i].tc / t));
    Indep r;
    for (int it = 0; it < 300; ++it) {
      auto rr = [&](REAL v) {
        REAL f = 0;
        for (std::size_t i = 0; i < n; ++i) f += z[i] * (kk[i] - 1) / (1 + v * (kk[i] - 1));
        return f;
      };
      if (rr(0.0) <= 0.0 || rr(1.0) >= 0.0) return {};  // one phase at these K
      REAL lo = 0, hi = 1;
      for (int b = 0; b < 200; ++b) {
        const REAL mid = 0.5 * (lo + hi);
        (rr(mid) > 0 ? lo : hi) = mid;
      }
      r.v = 0.5 * (lo + hi);
      r.x.assign(n, 0.0);
      r.y.assign(n, 0.0);
      for (std::size_t i = 0; i < n; ++i) {
        r.x[i] = z[i] / (1 + r.v * (kk[i] - 1));
        r.y[i] = kk[i] * r.x[i];
      }
      const kvtest::PrResult l = kvtest::pr_lnphi(comps_, kij, r.x, t, p, false);
      const kvtest::PrResult v = kvtest::pr_lnphi(comps_, kij, r.y, t, p, true);
      REAL dmax = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const REAL knew = std::exp(l.lnphi[i] - v.lnphi[i]);
        dmax = std::max(dmax, std::fabs(std::log(knew / kk[i])));
        kk[i] = knew;
      }
      if (dmax < 1e-13) return r;
    }
    return {};
  }

  // Largest |ln(x_i phi_L,i) - ln(y_i phi_V,i)| over the present components
  // of the normalised phases of a run, by the closed form.
  REAL fugacity_gap(const Result& r, REAL t, REAL p) const {
    const std::size_t n = comps_.size();
    const std::vector<RVec> kij(n, RVec(n, 0.0));
    RVec xn = r.x, yn = r.y;
    REAL sumx = 0, sumy = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sumx += xn[i];
      sumy += yn[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
      xn[i] /= sumx;
      yn[i] /= sumy;
    }
    const kvtest::PrResult l = kvtest::pr_lnphi(comps_, kij, xn, t, p, false);
    const kvtest::PrResult v = kvtest::pr_lnphi(comps_, kij, yn, t, p, true);
    REAL gap = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (xn[i] > 0 && yn[i] > 0)
        gap = std::max(gap, std::fabs(std::log(xn[i]) + l.lnphi[i] - std::log(yn[i]) - v.lnphi[i]));
    return gap;
  }

  std::vector<Component> comps_;
  RVec x, y, k, xstor, ystor, dx, dx1, dy, dy1, xkstor, tc;
  REAL fl_start = 0.0, gtol_in = 1e-8;
};

// K-values a scripted evaluation answers: the rows in turn, the last one
// repeated (or all of them over and over); a call may fail. Each call sets
// the free-water terms as the water model would.
constexpr REAL kYwd = 0.01, kXwd = 0.002;
struct Script {
  std::vector<RVec> k;
  bool cycle = false;
  int calls = 0, fail_at = 0;
};
inline Script g_sc;

inline void scripted(INTEGER ncvl, INTEGER, const REAL*, const REAL*, REAL* k, REAL, REAL, REAL&,
                     REAL&, INTEGER, INTEGER, INTEGER, INTEGER&, REAL&, INTEGER& ier) {
  const std::size_t c = static_cast<std::size_t>(g_sc.calls++);
  const std::size_t n = g_sc.k.size();
  const RVec& row = g_sc.k[g_sc.cycle ? c % n : std::min(c, n - 1)];
  for (INTEGER i = 0; i < ncvl; ++i) k[i] = row[static_cast<std::size_t>(i)];
  ier = g_sc.calls == g_sc.fail_at ? 9 : 0;
  g_ths.ywd = kYwd;
  g_ths.xwd = kXwd;
}

// Fixture of the free-water stage tests: methane, n-decane and decanted
// water, whose K-value evaluation is the script above for the test's life.
class ScriptedFlash : public FlashFiles {
 protected:
  void SetUp() override {
    FlashFiles::SetUp();
    open_comps({eostest::kMethane, kDecane, eostest::kWater}, 3, th::kDecantDigit + th::kRouteEos);
    saved_ = g_flash_kvalues;
    g_flash_kvalues = &scripted;
    g_sc = Script{};
    g_ths.ywd = kYwd;
    g_ths.xwd = kXwd;
  }
  void TearDown() override {
    g_flash_kvalues = saved_;
    FlashFiles::TearDown();
  }
  FlashKvalueFn saved_ = nullptr;
};

}  // namespace tvx::fwtest
