#include "phaseeq/tlsplt.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/tlklle.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/flwrk.hpp"
#include "thermo/thstat.hpp"

namespace tvx {

SplitKernels g_split_kernels;

namespace {

// Tolerance-block words read or written by the split.
constexpr int kTolSecondFlash = 4;  // its fiftieth is the split tolerance unless option 2
constexpr int kTolSplit = 7;        // split tolerance RTOLVL
constexpr int kTolVanish = 8;       // a liquid fraction this small vanishes
constexpr int kTolClampLow = 12;    // K-value clamp words of the free-water split
constexpr int kTolClampHigh = 13;
constexpr REAL kClampLow = 1e-30, kClampHigh = 1e30;

constexpr int kGdpFlashTrace = 136;
constexpr int kFlashOption = 24;  // GCL word: 2 gives the split its short limits
constexpr INTEGER kShortLimit = 100, kShortRelax = 60, kLongLimit = 300, kLongRelax = 350;
constexpr REAL kEpsFugacity = 1e-4, kEpsOther = 0.02;
constexpr REAL kPresent = 5e-7;      // feed fraction of a candidate key
constexpr REAL kKeyTest = 5e-7;      // |D - 1| of a usable key
constexpr REAL kTrivial = 1e-4;      // smallest liquid fraction of a split
constexpr REAL kIdentical = 1e-6;    // feed-weighted composition difference of two liquids
constexpr REAL kOmegaMin = 0.2;
constexpr int kGrowRun = 4;          // steps without growth before omega doubles
constexpr INTEGER kInnerLimit = 60;
constexpr REAL kChangeStart = 1e6;
constexpr REAL kRatioStart = 2e6;    // start of the smallest D/X of the alternative partner
constexpr INTEGER kErrSplit = 1, kErrIdentical = 2, kErrLimit = 3;

INTEGER kdebug() { return g_gdp.w(kGdpKDebug); }
bool noted() { return g_gdp.w(kGdpFlashTrace) > 0 || kdebug() > 0; }

void put(INTEGER iout, const FLine& l) { funit_write(iout, l.str()); }

// Component table of the given columns for the components with x > 5E-7.
void table(INTEGER iout, Str head, INTEGER nc, const REAL* x,
           std::initializer_list<const REAL*> cols) {
  funit_write(iout, head);
  for (INTEGER i = 1; i <= nc; ++i) {
    if (!(x[i - 1] > kPresent)) continue;
    FLine l;
    l.I(5, i);
    for (const REAL* c : cols) l.E(15, 6, c[i - 1]);
    put(iout, l);
  }
}

// Keeps the split tolerance and the clamp words and puts them back on every
// exit.
class KeepTolerances {
 public:
  KeepTolerances()
      : split_(g_tol.w(kTolSplit)), low_(g_tol.w(kTolClampLow)), high_(g_tol.w(kTolClampHigh)) {}
  ~KeepTolerances() {
    g_tol.w(kTolSplit) = split_;
    g_tol.w(kTolClampLow) = low_;
    g_tol.w(kTolClampHigh) = high_;
  }
  KeepTolerances(const KeepTolerances&) = delete;
  KeepTolerances& operator=(const KeepTolerances&) = delete;

 private:
  REAL split_, low_, high_;
};

// What the split routines share: the arguments of the split and the key
// search over nearly pure trial liquids.
struct Split {
  const INTEGER* ipres;
  INTEGER kind, nc, ncvl;
  REAL p, t;
  Vec<const REAL> x;
  Vec<REAL> x1, x2;
  const REAL* y;
  Vec<REAL> d, gl1, gl2, s1, s2;
  REAL& z1;
  REAL& z2;
  bool variant;  // the split's own search (four ratios, alternative partner)
  REAL eps = 0.0;
  INTEGER calls = 0;    // TLKLLE calls (LKLLE)
  INTEGER partner = 0;  // partner the search chose, and the alternative
  INTEGER alt = 0;
  int place = 0;        // where a TLKLLE error happened

  // TLKLLE on x1 and x2; false on an error.
  bool dcoef(INTEGER mode = llk::kBoth) {
    INTEGER st = 0;
    ++calls;
    TLKLLE(ipres, kind, nc, ncvl, p, t, x1.p, x2.p, y, d.p, gl1.p, gl2.p, z1, z2, mode, st);
    return st < llk::kFailed;
  }

  void trial(INTEGER a, INTEGER b) {
    x1(a) = 1.0 - eps;
    x1(b) = eps;
    x2(a) = eps;
    x2(b) = 1.0 - eps;
  }

  void trace_call(Str what) {
    if (variant && kdebug() >= 3) {
      FLine l;
      l.A("CALCULATION FOR ").A(what).A(" IN TLSPLT WITH TLKLLE");
      put(g_sysunit.report, l);
    }
  }

  // Fills the missing keys; false when a key stays 0 or TLKLLE failed.
  // With known compositions x1 and x2 are s1 and s2 again afterwards.
  bool search(INTEGER& l1key, INTEGER& l2key, bool known) {
    for (INTEGER i = 1; i <= nc; ++i) x1(i) = x2(i) = 0.0;
    INTEGER pivot = 0;
    const bool given2 = l2key >= 1;
    if (l1key != 0 || l2key != 0) {
      pivot = given2 ? l2key : std::max<INTEGER>(l1key, 0);
    } else {
      REAL largest = 1.0;
      auto rank = [&](REAL v, INTEGER c) {
        if (v > largest) {
          largest = v;
          pivot = c;
        }
      };
      for (INTEGER j = 2; j <= nc; ++j) {
        for (INTEGER i = 1; i < j; ++i) {
          if (!(x(i) > kPresent && x(j) > kPresent)) continue;
          trial(i, j);
          trace_call("L1KEY");
          if (!dcoef()) {
            place = 1;
            return false;
          }
          rank(d(i), i);
          if (variant) rank(1.0 / d(i), i);
          if (variant) rank(d(j), j);
          rank(1.0 / d(j), j);
          x1(i) = x1(j) = x2(i) = x2(j) = 0.0;
        }
      }
    }
    partner = alt = 0;
    if (pivot >= 1 && variant && nc == 2) {
      partner = pivot == 1 ? 2 : 1;
    } else if (pivot >= 1) {
      REAL smallest = 1.0, ratio = kRatioStart;
      INTEGER last = 0;
      for (INTEGER i = 1; i <= nc; ++i) {
        if (i == pivot || !(x(i) > kPresent)) continue;
        if (last != 0) x1(last) = x2(last) = 0.0;
        trial(pivot, i);
        last = i;
        trace_call("L2KEY");
        if (!dcoef()) {
          place = 2;
          return false;
        }
        if (d(i) < smallest) {
          smallest = d(i);
          partner = i;
        }
        if (variant && d(i) / x(i) < ratio) {
          ratio = d(i) / x(i);
          alt = i;
        }
      }
    }
    if (pivot < 1 || partner == 0) return false;
    if (given2) {
      l1key = partner;
    } else {
      l1key = pivot;
      l2key = partner;
    }
    if (known) {
      for (INTEGER i = 1; i <= nc; ++i) {
        x1(i) = s1(i);
        x2(i) = s2(i);
      }
    }
    return true;
  }

  // Start compositions of keys k1, k2 into the liquids (and scratch) the
  // flags name.
  void start(INTEGER k1, INTEGER k2, bool liq1, bool liq2) {
    if (liq1) {
      x1(k1) = s1(k1) = 1.0 - eps;
      x1(k2) = s1(k2) = eps;
    }
    if (liq2) {
      x2(k2) = s2(k2) = 1.0 - eps;
      x2(k1) = s2(k1) = eps;
    }
  }

  void fresh(INTEGER k1, INTEGER k2) {
    for (INTEGER i = 1; i <= nc; ++i) {
      x1(i) = x2(i) = s1(i) = s2(i) = 0.0;
      gl1(i) = gl2(i) = 1.0;
    }
    start(k1, k2, true, true);
  }

  // Exchanges the liquids when the key of liquid 1 is not the richer in
  // liquid 1 (or that of liquid 2 in liquid 2).
  void orient(INTEGER k1, INTEGER k2, REAL& f1, REAL& f2) {
    const REAL a = std::max(x1(k1), x2(k1)), b = std::max(x1(k2), x2(k2));
    if ((a <= b && x2(k2) < x1(k2)) || (a > b && x1(k1) < x2(k1))) {
      std::swap(f1, f2);
      for (INTEGER i = 1; i <= nc; ++i) std::swap(x1(i), x2(i));
    }
  }

  REAL sum(const Vec<REAL>& v) const {
    REAL s = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) s += v(i);
    return s;
  }
};

void change_keys(INTEGER& l1key, INTEGER& l2key, INTEGER iprint, INTEGER iout) {
  std::swap(l1key, l2key);
  if (iprint >= 2) {
    FLine l;
    put(iout, l.A(" CHANGING KEYS, L1KEY =").I(5, l1key).A(", L2KEY =").I(5, l2key));
  }
}

void begin_lines(Str head, INTEGER iout, REAL p, REAL t, INTEGER l1key, INTEGER l2key, INTEGER nc,
                 const REAL* x) {
  FLine l;
  put(iout, l.A(head).E(14, 6, p).A(" KPA, TEMPERATURE =").E(14, 6, t).A(" DEG. K, L1KEY =")
                .I(5, l1key).A(" L2KEY =").I(5, l2key));
  table(iout, " COMP   ... FEED ...", nc, x, {x});
}

}  // namespace

void TLSPLT(const INTEGER* ipres, INTEGER& l1key, INTEGER& l2key, INTEGER iwater, INTEGER known,
            INTEGER kind, INTEGER nc, INTEGER ncvl, INTEGER iprint, INTEGER iout, REAL p, REAL t,
            const REAL* x, REAL& fracl1, INTEGER& ierr, REAL* x1, REAL* x2, const REAL* y, REAL* d,
            REAL* gl1, REAL* gl2, REAL* s1, REAL* s2, REAL& z1, REAL& z2) {
  HotCall stat(llk::kStatSplit);
  const KeepTolerances keep;
  const INTEGER dbg = kdebug();
  const bool short_limits = g_gcl.w(kFlashOption) == 2;
  const INTEGER limit = short_limits ? kShortLimit : kLongLimit;
  const INTEGER relax = short_limits ? kShortRelax : kLongRelax;
  REAL& rtolvl = g_tol.w(kTolSplit);
  if (!short_limits) rtolvl = g_tol.w(kTolSecondFlash) / 50.0;
  g_tol.w(kTolClampLow) = kClampLow;
  g_tol.w(kTolClampHigh) = kClampHigh;
  auto urtol_at = [&](INTEGER it) {
    return it < relax ? rtolvl : it < limit ? 5.0 * rtolvl : 50.0 * rtolvl;
  };
  REAL urtol = urtol_at(0), dxtol = 10.0 * urtol;
  if (dbg >= 2) {
    FLine l;
    put(iout, l.A(" ENTERED TLSPLT - RTOLVL=").E(12, 4, rtolvl).A("  URTOL=").E(12, 4, urtol)
                  .A("  DXTOL=").E(12, 4, dxtol));
  }
  Split s{ipres, kind, nc, ncvl, p, t, Vec<const REAL>(x, nc), Vec<REAL>(x1, nc), Vec<REAL>(x2, nc),
          y, Vec<REAL>(d, nc), Vec<REAL>(gl1, nc), Vec<REAL>(gl2, nc), Vec<REAL>(s1, nc),
          Vec<REAL>(s2, nc), z1, z2, true};
  s.eps = kind == llk::kFugacity ? kEpsFugacity : kEpsOther;
  const REAL vanish = g_tol.w(kTolVanish);
  ierr = 0;
  INTEGER kxiter = 0, mode = llk::kBoth;
  REAL omega = 1.0, delxl1 = kChangeStart, delxl2 = kChangeStart;
  REAL fracl2 = 1.0 - fracl1;
  if (known != 0) {
    for (INTEGER i = 1; i <= nc; ++i) {
      s.s1(i) = s.x1(i);
      s.s2(i) = s.x2(i);
    }
  }

  enum class Go { kStart, kRetry, kFail, kDone };
  Go go = Go::kStart;
  const bool searched = l1key == 0 || l2key == 0;
  const bool both_searched = l1key == 0 && l2key == 0;
  bool retried = false;
  auto trace_error = [&](int place) {
    if (dbg >= 1) {
      FLine l;
      put(iout, l.A(" TLSPLT AFTER TLKLLE ").I(3, place).A(" IERROR=").I(3, llk::kFailed));
    }
  };
  if (g_split_kernels.flashw == nullptr || g_split_kernels.flashz == nullptr) {
    go = Go::kFail;  // the flash layer has not lent its split kernels
  } else if (searched && !s.search(l1key, l2key, known != 0)) {
    if (s.place != 0) trace_error(s.place);
    go = Go::kFail;
  }
  if (go == Go::kStart) {
    if (iprint >= 2) begin_lines(" BEGIN TLSPLT- PRESSURE =", iout, p, t, l1key, l2key, nc, x);
    if (l1key == 0 || l2key == 0) {
      go = Go::kFail;
    } else if (both_searched && iwater > 0 && l1key == iwater) {
      change_keys(l1key, l2key, iprint, iout);
    }
  }

  bool fresh = known == 0;
  while (go == Go::kStart) {
    // Start compositions and the two-key start fraction.
    if (fresh) s.fresh(l1key, l2key);
    if (dbg >= 3) put(iout, FLine().A("CALCULATE INITIAL DISTRIBUTION COEFFICIENTS ")
                                .A("IN TLSPLT WITH TLKLLE"));
    if (!s.dcoef()) {
      trace_error(3);
      go = Go::kFail;
      break;
    }
    const REAL d1 = s.d(l1key), d2 = s.d(l2key);
    if (std::fabs(d1 - 1.0) < kKeyTest || std::fabs(d2 - 1.0) < kKeyTest) {
      go = Go::kRetry;
    } else {
      const REAL r = s.x(l1key) / (s.x(l1key) + s.x(l2key));
      fracl1 = std::clamp((r - 1.0) / (d1 - 1.0) - r / (d2 - 1.0), 0.0, 1.0);
      if (dbg >= 2) put(iout, FLine().A(" KXITER     DELXL1         DELXL2         DLFRAC"));
      int run = 0;
      REAL gdiff = 0.0;
      for (;;) {
        ++kxiter;
        urtol = urtol_at(kxiter);
        dxtol = 10.0 * urtol;
        if (dbg >= 1 && (kxiter == relax || (kxiter == limit && kxiter >= relax))) {
          FLine l;
          put(iout, l.A(" TLSPLT AT ITER").I(5, kxiter).A("  RESET - DXTOL=").E(12, 4, dxtol)
                        .A("  URTOL=").E(12, 4, urtol));
        }
        if (kxiter > limit) {
          if (dbg >= 2) {
            FLine l;
            put(iout, l.A(" TLSPLT AT ITER").I(5, kxiter).A(" DXTOL=").E(12, 4, dxtol)
                          .A("  URTOL=").E(12, 4, urtol));
          }
          if (noted()) put(iout, FLine().A(" ** WARNING TLSPLT FAILED AT ").I(5, limit)
                                     .A(" ITERATIONS"));
          ierr = kErrLimit;
          go = Go::kRetry;
          break;
        }
        const REAL f1old = fracl1, f2old = 1.0 - fracl1;
        if (dbg >= 3) put(iout, FLine().A("CALCULATE DISTRIBUTION COEFFICIENTS IN TLSPLT WITH TLKLLE"));
        if (!s.dcoef(mode)) {
          trace_error(4);
          go = Go::kFail;
          break;
        }
        if (iprint >= 2) {
          put(iout, FLine().A(" OUTER LOOP KXITER = ").I(5, kxiter));
          if (kxiter == 1 || kind == llk::kActivity)
            table(iout, " COMP   ... XL1 ...    ... XL2 ...   ... GL1 ...    ... GL2 ...   ... DCOEF ...",
                  nc, x, {x1, x2, gl1, gl2, d});
          put(iout, FLine().A("   IRITER   FRACL1    GFLSH   D(FRACL1)"));
        }
        // Inner solve of the liquid-liquid balance for the fraction.
        fracl1 = std::clamp(fracl1, 0.0, 1.0);
        fracl2 = 1.0 - fracl1;
        INTEGER iriter = 0, stop = 0, jump = 0;
        REAL h1 = 0, h2 = 0, h3 = 0, g1 = 0, g2 = 0, g3 = 0, gflsh = 0, spare1 = 0, spare2 = 0;
        for (;;) {
          // With a zero water term the split leaves the feed as it is.
          g_split_kernels.flashw(nc, nc, 0, 0.0, spare1, fracl2, spare2, fracl1, gflsh,
                                 const_cast<REAL*>(x), x2, x1, d);
          if (std::fabs(gflsh) <= urtol || (gflsh > 0.0 && fracl2 <= vanish) ||
              (gflsh < 0.0 && fracl1 <= vanish))
            break;
          g_split_kernels.flashz(iriter, kInnerLimit, fracl2, h1, h2, h3, g1, g2, g3, gflsh, 1.0,
                                 stop, jump);
          fracl1 = 1.0 - fracl2;
          if (jump == 1) break;
          if (jump == 2) {
            gflsh = 0.0;
            break;
          }
          if (iprint >= 2) {
            FLine l;
            put(iout, l.I(8, iriter).E(14, 6, fracl1).E(14, 6, gflsh).E(14, 6, fracl1 - f1old));
          }
        }
        if (iprint >= 2) {
          table(iout, " COMP   ... XL1 ...    ... XL2 ...", nc, x, {x1, x2});
          put(iout, FLine().A(" GFLSH = ").E(14, 6, gflsh));
        }
        // Mode of the next evaluation: a vanishing liquid is not evaluated.
        if (kxiter >= 2 && f1old < vanish && fracl1 < vanish)
          mode = llk::kSkipLiquid1;
        else if (kxiter >= 2 && f2old < vanish && fracl2 < vanish)
          mode = llk::kSkipLiquid2;
        else
          mode = llk::kBoth;
        // Changes, damping of the new compositions.
        const REAL dlfrac = std::fabs(f1old - fracl1);
        const REAL prev1 = delxl1, prev2 = delxl2;
        delxl1 = delxl2 = gdiff = 0.0;
        for (INTEGER i = 1; i <= nc; ++i) {
          delxl1 += std::fabs(s.s1(i) - s.x1(i)) * s.x1(i) * fracl1;
          delxl2 += std::fabs(s.s2(i) - s.x2(i)) * s.x2(i) * fracl2;
          gdiff += std::fabs(s.x1(i) - s.x2(i)) * s.x(i);
        }
        for (INTEGER i = 1; i <= nc; ++i) {
          s.x1(i) = s.s1(i) = (1.0 - omega) * s.s1(i) + omega * s.x1(i);
          s.x2(i) = s.s2(i) = (1.0 - omega) * s.s2(i) + omega * s.x2(i);
        }
        if (delxl1 > prev1 || delxl2 > prev2) {
          run = 0;
          omega = std::max(omega / 2.0, kOmegaMin);
        } else if (++run > kGrowRun) {
          omega = std::min(2.0 * omega, 1.0);
        }
        if (dbg >= 3) put(iout, FLine().A(" KXITER     DELXL1         DELXL2         DLFRAC"));
        if (dbg >= 2) {
          FLine l;
          put(iout, l.I(7, kxiter).E(15, 6, delxl1).E(15, 6, delxl2).E(15, 6, dlfrac));
        }
        if (!(dlfrac > urtol || delxl1 >= dxtol || delxl2 >= dxtol)) break;
      }
      if (go == Go::kStart) {
        // Converged: a trivial fraction, the orientation, identical liquids.
        if (fracl2 < kTrivial || fracl1 < kTrivial) {
          if (dbg >= 3) {
            FLine l;
            put(iout, l.A(" TLSPLT - TRIVIAL SOLUTION - FRACL1=").E(12, 4, fracl1)
                          .A(" OR FRACL2=").E(12, 4, fracl2).A(" IS LESS THAN ").E(12, 4, kTrivial));
          }
          go = Go::kRetry;
        } else {
          s.orient(l1key, l2key, fracl1, fracl2);
          if (gdiff >= kIdentical) {
            ierr = 0;
            go = Go::kDone;
          } else {
            if (noted()) put(iout, FLine().A("TRIVIAL SOLUTION - PHASE 1 COMP = PHASE 2 COMP. IERR=2"));
            ierr = kErrIdentical;
            go = Go::kRetry;
          }
        }
      }
    }
    if (go == Go::kRetry) {
      // One retry with the alternative partner of a searched key pair.
      if (!retried && searched && s.alt != 0 && s.alt != s.partner) {
        retried = true;
        (l1key == s.partner ? l1key : l2key) = s.alt;
        omega = 1.0;
        delxl1 = delxl2 = kChangeStart;
        kxiter = 0;
        mode = llk::kBoth;
        ierr = 0;
        fresh = true;
        go = Go::kStart;
      } else {
        go = Go::kFail;
      }
    }
  }
  if (go == Go::kFail) {
    fracl1 = -1.0;
    if (noted()) {
      put(iout, FLine().A("TLSPLT NOT SOLVED, SINGLE PHASE."));
      put(iout, FLine().A("SET L1/L2 COMPS SAME AS FEED. IERR=1"));
    }
    ierr = kErrSplit;
    for (INTEGER i = 1; i <= nc; ++i) s.x1(i) = s.x2(i) = s.x(i);
  }
  fracl2 = 1.0 - fracl1;
  if (dbg >= 2) {
    FLine l;
    put(iout, l.A(" LIQUID FRACTIONS ARE: FRACL1=").E(14, 6, fracl1).A("   FRACL2=").E(14, 6, fracl2));
  }
  if (iprint >= 1) {
    FLine l;
    put(iout, l.A(" END TLSPLT FRACL1 =").E(14, 6, fracl1).A(" KXITER= ").I(5, kxiter)
                  .A("  IERR=").I(3, ierr).A("  L1KEY=").I(5, l1key).A("  L2KEY=").I(5, l2key));
  }
  if (dbg >= 2) {
    FLine l;
    put(iout, l.A(" LEAVING TLSPLT-KXITER=").I(5, kxiter).A("  LKLLE=").I(5, s.calls)
                  .A("   IERR=").I(3, ierr));
  }
}

void FLAS3L(const INTEGER* ipres, INTEGER& l1key, INTEGER& l2key, INTEGER iwater, INTEGER known,
            INTEGER kind, INTEGER nc, INTEGER ncvl, INTEGER iprint, INTEGER iout, REAL p, REAL t,
            const REAL* x, REAL&, INTEGER& ierr, REAL* x1, REAL* x2, const REAL* y, REAL* d,
            REAL* gl1, REAL* gl2, REAL* s1, REAL* s2, REAL& z1, REAL& z2) {
  if (iprint >= 2) funit_write(iout, " ENTERED FLAS3L");
  Split s{ipres, kind, nc, ncvl, p, t, Vec<const REAL>(x, nc), Vec<REAL>(x1, nc), Vec<REAL>(x2, nc),
          y, Vec<REAL>(d, nc), Vec<REAL>(gl1, nc), Vec<REAL>(gl2, nc), Vec<REAL>(s1, nc),
          Vec<REAL>(s2, nc), z1, z2, false};
  s.eps = kind == llk::kFugacity ? kEpsFugacity : kEpsOther;
  ierr = 0;
  const bool both_searched = l1key == 0 && l2key == 0;
  // The incoming compositions, for the error end.
  for (INTEGER i = 1; i <= nc; ++i) {
    s.s1(i) = s.x1(i);
    s.s2(i) = s.x2(i);
  }
  const bool ok = (l1key != 0 && l2key != 0) || s.search(l1key, l2key, known != 0);
  if (ok) {
    if (iprint >= 2) begin_lines(" FLAS3L- PRESSURE =", iout, p, t, l1key, l2key, nc, x);
    if (both_searched && iwater > 0 && l1key == iwater) change_keys(l1key, l2key, iprint, iout);
    if (known == 0) {
      s.fresh(l1key, l2key);
    } else {
      s.start(l1key, l2key, s.sum(s.x1) <= 0.0, s.sum(s.x2) <= 0.0);
    }
    s.dcoef();
    if (iprint >= 2)
      table(iout, " COMP   .. XL1 ...    .. XL2 ...   .. GL1 ...    .. GL2 ...   .. DCOEF ...", nc, x,
            {x1, x2, gl1, gl2, d});
    g_fl3.w(fl3::kIhvlle) = 1;
  } else {
    for (INTEGER i = 1; i <= nc; ++i) {
      s.x1(i) = s.s1(i);
      s.x2(i) = s.s2(i);
    }
    if (s.sum(s.x1) <= 0.0) s.x1(1) = 1.0;
    if (s.sum(s.x2) <= 0.0) s.x2(1) = 1.0;
  }
  if (iprint >= 1) {
    FLine l;
    put(iout, l.A(" LEAVING FLAS3L - IHVLLE =").I(3, g_fl3.w(fl3::kIhvlle)));
  }
  g_fl3.w(fl3::kL1Key) = l1key;
  g_fl3.w(fl3::kL2Key) = l2key;
}

void CALKEY(const INTEGER* ipres, INTEGER& l1key, INTEGER& l2key, INTEGER iwater, INTEGER known,
            INTEGER kind, INTEGER nc, INTEGER ncvl, REAL p, REAL t, const REAL* x, REAL& fracl1,
            REAL& fracl2, INTEGER& ierr, REAL* x1, REAL* x2, const REAL* y, REAL* d, REAL* gl1,
            REAL* gl2, REAL* s1, REAL* s2) {
  REAL z1 = 0.0, z2 = 0.0;
  Split s{ipres, kind, nc, ncvl, p, t, Vec<const REAL>(x, nc), Vec<REAL>(x1, nc), Vec<REAL>(x2, nc),
          y, Vec<REAL>(d, nc), Vec<REAL>(gl1, nc), Vec<REAL>(gl2, nc), Vec<REAL>(s1, nc),
          Vec<REAL>(s2, nc), z1, z2, false};
  s.eps = kind == llk::kFugacity ? kEpsFugacity : kEpsOther;
  fracl2 = 1.0 - fracl1;
  ierr = 0;
  const bool both_searched = l1key == 0 && l2key == 0;
  if (known != 0) {
    for (INTEGER i = 1; i <= nc; ++i) {
      s.s1(i) = s.x1(i);
      s.s2(i) = s.x2(i);
    }
  }
  const bool ok = (l1key != 0 && l2key != 0) || s.search(l1key, l2key, known != 0);
  if (ok) {
    if (both_searched && iwater > 0 && l1key == iwater) change_keys(l1key, l2key, 0, 0);
    s.orient(l1key, l2key, fracl1, fracl2);
  } else if (known != 0) {
    for (INTEGER i = 1; i <= nc; ++i) {
      s.x1(i) = s.s1(i);
      s.x2(i) = s.s2(i);
    }
  }
  s.dcoef();
}

}  // namespace tvx
