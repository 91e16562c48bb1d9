// Corrected two-phase flash FLASHC and its Newton correction FLASC1 on the
// Peng-Robinson K-values of the n-alkane sample (C1..C10, kij 0): fugacity
// equality, material balance and quadratic convergence against the test's
// own Peng-Robinson; the Jacobian against central differences along the
// balance; a near-critical feed where FLASHN gives up; the edge paths with
// scripted K-values and fugacities; the isothermal dispatch and the SI flash
// service reaching it.
#include "flash/flashc.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flashk.hpp"
#include "flash/flashn.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flcrit.hpp"
#include "flash/flsngl.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "include/tarvex.h"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/funit.hpp"
#include "runtime/cpu.hpp"
#include "tests/flash/isocall.hpp"
#include "tests/flash3/fwtest.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::fwtest {
namespace {

constexpr int kMethodWord = 141;  // flash method switch
constexpr int kTolKWord = 4;      // K-value tolerance of the tolerance block
constexpr INTEGER kFlashcNc = 10;
constexpr int kUnit = 71;         // report unit of the traced runs

// The Y8 gas (Yarborough, J. Chem. Eng. Data 17 (1972) 129): C1 0.8097, C2
// 0.0566, C3 0.0306, nC5 0.0457, nC7 0.0330, nC10 0.0244.
const RVec kY8 = {0.8097, 0.0566, 0.0306, 0.0, 0.0457, 0.0, 0.0330, 0.0, 0.0, 0.0244};
const RVec kEquimolar(kFlashcNc, 0.1);

// All arguments of one FLASHC call, sized for n components.
struct CRun {
  RVec x, y, k, ks, wz, wx, wy, wk, w1, w2, w3, w4, w5, w6, w7, w8, w10;
  std::vector<INTEGER> ipres, ipiv;
  INTEGER iffail = -1, kxopt = 0, kcalls = 0;
  REAL gflsh = -1, ftotlq = 0, fliqhc = 0, fwater = -1, fvapor = 0, spare = -1, zv = 0, zl = 0,
       arg = 0;
  explicit CRun(std::size_t n) {
    x = y = k = ks = wz = wx = wy = wk = w1 = w2 = w3 = w4 = w6 = w8 = w10 = RVec(n, 0.0);
    w5 = RVec(n * n, 0.0);
    w7 = RVec(n * (n + 1), 0.0);
    ipres = ipiv = std::vector<INTEGER>(n, 0);
  }
  REAL dkpct() const {  // the last pass's largest relative K-value change
    REAL d = 0;
    for (std::size_t i = 0; i < k.size(); ++i) d = std::max(d, std::fabs(k[i] - ks[i]) / k[i]);
    return d;
  }
};

CRun flashc(const RVec& z0, REAL t, REAL p, INTEGER kxopt = 0, const RVec& k0 = {},
            INTEGER iprint = 0, INTEGER ncvl = -1) {
  const std::size_t n = z0.size();
  RVec z = z0;
  CRun r(n);
  if (!k0.empty()) r.k = k0;
  r.kxopt = kxopt;
  const INTEGER nc = static_cast<INTEGER>(n);
  const INTEGER calls = g_calls.calls(kStatKcalc);
  FLASHC(kUnit, ncvl < 0 ? nc : ncvl, nc, 0, iprint, 1, 0, 0, r.iffail, 0, 0, r.kxopt, 1.0,
         z.data(), r.x.data(), r.y.data(), r.k.data(), t, p, r.gflsh, 1e-5, r.ftotlq, r.fliqhc,
         r.fwater, r.fvapor, r.spare, r.zv, r.zl, r.arg, r.ks.data(), r.wz.data(), r.wx.data(),
         r.wy.data(), r.wk.data(), r.ipres.data(), r.ipiv.data(), r.w1.data(), r.w2.data(),
         r.w3.data(), r.w4.data(), r.w5.data(), r.w6.data(), r.w7.data(), r.w8.data(),
         r.w10.data(), 1);
  r.kcalls = g_calls.calls(kStatKcalc) - calls;
  EXPECT_EQ(z, z0);
  return r;
}

// Text written to the report unit while f runs.
std::string traced(const std::function<void()>& f) {
  const std::string path = ::testing::TempDir() + "flashc_trace.txt";
  FuOpen how;
  how.status = FuStatus::Replace;
  EXPECT_EQ(funit_open(kUnit, path, how), 0);
  f();
  funit_close(kUnit);
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  std::remove(path.c_str());
  return all.str();
}

// The DKPCT column of the pass lines of a trace.
RVec pass_changes(const std::string& text) {
  RVec d;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    int pass = 0, iter = 0;
    double v = 0;
    if (std::sscanf(line.c_str(), " TP %d/%d %lf", &pass, &iter, &v) == 3) d.push_back(v);
  }
  return d;
}

class FlashcPr : public FlashFiles {
 protected:
  void SetUp() override {
    FlashFiles::SetUp();
    open_alkane(alkane_sample(dbtest::support_stem()));
  }
  void open_alkane(const DatabaseSpec& s) {
    static const std::string name = "alkane";
    open_spec(s, name);
    comps_.clear();
    tc.clear();
    for (const BuildComponent& b : s.components) {
      comps_.push_back({b.id.c_str(), b.tc, b.pc, b.omega});
      tc.push_back(b.tc);
    }
    saved_tol_ = g_tol;
    saved_routes_ = g_iso_routes;
    saved_k_ = g_flash_kvalues;
    saved_fug_ = g_flashc_fugacity;
    g_flw.counter.fill(0);
    g_fls.status = 0;
    g_fls.result_ptr = 0;
  }
  void TearDown() override {
    g_tol = saved_tol_;
    g_iso_routes = saved_routes_;
    g_flash_kvalues = saved_k_;
    g_flashc_fugacity = saved_fug_;
    g_fls = FlashState{};
    g_gdp.w(kMethodWord) = 0;
    FlashFiles::TearDown();
  }

  REAL gap(const CRun& c, REAL t, REAL p) const {
    Result r;
    r.x = c.x;
    r.y = c.y;
    return fugacity_gap(r, t, p);
  }

  // FLASHN of z at t, p from computed K-values.
  struct NRes {
    INTEGER iffail = -1;
    REAL fvapor = 0;
  };
  static NRes flashn(const RVec& z0, REAL t, REAL p) {
    RVec z = z0, x(kFlashcNc), y(kFlashcNc), k(kFlashcNc), xs(kFlashcNc), ys(kFlashcNc), ks(kFlashcNc), wz(kFlashcNc), wx(kFlashcNc), wy(kFlashcNc),
        wk(kFlashcNc);
    NRes r;
    INTEGER kxopt = 0;
    REAL g = 0, ftl = 0, fl = 0, fw = 0, spare = 0, zv = 0, zl = 0, arg = 0;
    FLASHN(6, kFlashcNc, kFlashcNc, 0, 0, 1, 0, 0, r.iffail, 0, 0, kxopt, 1.0, z.data(), x.data(), y.data(),
           k.data(), xs.data(), ys.data(), t, p, g, 1e-5, ftl, fl, fw, r.fvapor, spare, zv, zl,
           arg, ks.data(), wz.data(), wx.data(), wy.data(), wk.data(), 1);
    return r;
  }

  // ln phi of the test's own Peng-Robinson (kij 0); ln P is left out, as it
  // cancels in every difference used here.
  RVec lnphi(const RVec& x, REAL t, REAL p, bool vapour) const {
    const std::vector<RVec> kij(comps_.size(), RVec(comps_.size(), 0.0));
    return kvtest::pr_lnphi(comps_, kij, x, t, p, vapour).lnphi;
  }

  // Tangent-plane distance of trial w (normalised) against feed z.
  REAL tpd(RVec w, const RVec& z, REAL t, REAL p, bool w_vapour) const {
    REAL s = 0;
    for (REAL v : w) s += v;
    for (REAL& v : w) v /= s;
    // The feed on its stable root: the lower Gibbs energy of the two.
    const RVec fl = lnphi(z, t, p, false), fv = lnphi(z, t, p, true);
    REAL gl = 0, gv = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
      if (z[i] > 0) {
        gl += z[i] * fl[i];
        gv += z[i] * fv[i];
      }
    const RVec& fz = gl < gv ? fl : fv;
    const RVec fw = lnphi(w, t, p, w_vapour);
    REAL d = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
      if (z[i] > 0 && w[i] > 0) d += w[i] * (std::log(w[i]) + fw[i] - std::log(z[i]) - fz[i]);
    return d;
  }

  TolBlock saved_tol_;
  IsoRoutes saved_routes_;
  FlashKvalueFn saved_k_ = nullptr;
  FlashcFugacity saved_fug_{};
};

// Fugacity calls that ask for composition derivatives, counted on their way
// to the library's own routines.
int flashc_deriv_requests = 0;
template <FlashFugacityFn F>
void flashc_counted(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER ider, INTEGER u,
                    const INTEGER* ipres, INTEGER ffs, INTEGER& ier, INTEGER& numsw) {
  if (ider != 0) ++flashc_deriv_requests;
  F(nc, x, lnphi, t, p, z, ider, u, ipres, ffs, ier, numsw);
}

// C1..C10 equimolar at 300 K, 100 kPa (V about 0.392) and 1000 kPa (V about
// 0.119), and Y8 at 250 K, 6000 kPa (V about 0.752; values of an
// independent Peng-Robinson flash, kij 0): from computed K-values the flash
// ends with DKPCT below 1e-10, fugacities equal by the test's own
// Peng-Robinson to 1e-9 in ln f, the balance to 1e-12, V equal to FLASHN's
// at the K-value tolerance 1e-9 within 1e-8, and the last passes of the
// trace show the quadratic decrease of DKPCT.
TEST_F(FlashcPr, SplitsWithNewtonOnLnK) {
  struct Case {
    const char* name;
    const RVec& z;
    REAL t, p, v;
  } cases[] = {{"C1..C10 100 kPa", kEquimolar, 300.0, 100.0, 0.392},
               {"C1..C10 1000 kPa", kEquimolar, 300.0, 1000.0, 0.119},
               {"Y8", kY8, 250.0, 6000.0, 0.752}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRun r(kFlashcNc);
    const std::string text = traced([&] { r = flashc(c.z, c.t, c.p, 0, {}, 1); });
    ASSERT_EQ(r.iffail, flc::kSolved) << text;
    EXPECT_EQ(r.kxopt, 2);
    EXPECT_EQ(r.kcalls, 1);
    EXPECT_LT(r.dkpct(), 1e-10);
    EXPECT_NEAR(r.fvapor, c.v, 0.001);
    EXPECT_EQ(r.fliqhc, 1.0 - r.fvapor);
    EXPECT_EQ(r.ftotlq, r.fliqhc);
    EXPECT_EQ(r.fwater, 0.0);
    EXPECT_EQ(r.gflsh, 0.0);
    EXPECT_LE(gap(r, c.t, c.p), 1e-9);
    for (std::size_t i = 0; i < c.z.size(); ++i)
      EXPECT_NEAR((1 - r.fvapor) * r.x[i] + r.fvapor * r.y[i], c.z[i], 1e-12);
    g_tol.w(kTolKWord) = 1e-9;
    const NRes n = flashn(c.z, c.t, c.p);
    g_tol = saved_tol_;
    ASSERT_EQ(n.iffail, fln::kSolved);
    EXPECT_NEAR(r.fvapor, n.fvapor, 1e-8);
    // Quadratic: each of the last changes above round-off is at most a
    // modest multiple of the square of the one before.
    const RVec d = pass_changes(text);
    ASSERT_GE(d.size(), 2u) << text;
    EXPECT_LT(d.back(), 1e-10);
    for (std::size_t i = 1; i < d.size(); ++i)
      if (d[i - 1] < 1e-2 && d[i] > 1e-14) {
        EXPECT_LE(d[i], 10.0 * d[i - 1] * d[i - 1]) << text;
      }
    // Restarted from its own converged K-values the flash keeps them after
    // one evaluation of each phase without composition derivatives; from
    // K-values 1e-6 off, the Newton correction runs and finds the same split.
    g_flashc_fugacity = {&flashc_counted<&FLCALC>, &flashc_counted<&FVCALC>};
    flashc_deriv_requests = 0;
    const CRun warm = flashc(c.z, c.t, c.p, 2, r.k);
    EXPECT_EQ(warm.iffail, flc::kSolved);
    EXPECT_EQ(flashc_deriv_requests, 0);
    EXPECT_EQ(warm.k, r.k);
    EXPECT_NEAR(warm.fvapor, r.fvapor, 1e-12);
    EXPECT_LE(gap(warm, c.t, c.p), 1e-9);
    RVec off = r.k;
    for (REAL& v : off) v *= 1.0 + 1e-6;
    const CRun moved = flashc(c.z, c.t, c.p, 2, off);
    EXPECT_EQ(moved.iffail, flc::kSolved);
    EXPECT_GE(flashc_deriv_requests, 2);
    EXPECT_NEAR(moved.fvapor, r.fvapor, 1e-8);
    g_flashc_fugacity = saved_fug_;
  }
}

// -dg/d ln K of the correction against central differences of g = ln K +
// ln phiV - ln phiL along the balance (the test solves Rachford-Rice for
// each perturbed K, ln phi by its own Peng-Robinson), at the Wilson
// K-values of C1..C10 at 300 K, 1000 kPa (two phases). The matrix is read
// through the correction's own steps: shifting ln phiV of component j by c
// moves the step by c times column j of the inverse. Mode 1 gives exactly
// exp(ln phiL - ln phiV) of the library's fugacities.
RVec g_shift;
void shifted_vapour(INTEGER nc, const REAL* y, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER ider,
                    INTEGER u, const INTEGER* ipres, INTEGER ffs, INTEGER& ier, INTEGER& numsw) {
  FVCALC(nc, y, lnphi, t, p, z, ider, u, ipres, ffs, ier, numsw);
  for (INTEGER i = 0; i < nc; ++i) lnphi[i] += g_shift[static_cast<std::size_t>(i)];
}

TEST_F(FlashcPr, JacobianAlongTheBalance) {
  const REAL t = 300.0, p = 1000.0;
  const std::size_t n = kFlashcNc;
  const RVec& z = kEquimolar;
  RVec k0(n);
  for (std::size_t i = 0; i < n; ++i)
    k0[i] = comps_[i].pc / p * std::exp(5.373 * (1 + comps_[i].omega) * (1 - comps_[i].tc / t));
  // The balance of the test: theta by bisection then Newton, x = z/D, y = K x.
  const auto balance = [&](const RVec& k, RVec& x, RVec& y) {
    auto rr = [&](REAL v) {
      REAL f = 0;
      for (std::size_t i = 0; i < n; ++i) f += z[i] * (k[i] - 1) / (1 + v * (k[i] - 1));
      return f;
    };
    REAL lo = 0, hi = 1;
    for (int b = 0; b < 100; ++b) (rr(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
    REAL v = 0.5 * (lo + hi);
    for (int it = 0; it < 3; ++it) {
      REAL d = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const REAL q = 1 + v * (k[i] - 1);
        d -= z[i] * (k[i] - 1) * (k[i] - 1) / (q * q);
      }
      v -= rr(v) / d;
    }
    x.assign(n, 0);
    y.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = z[i] / (1 + v * (k[i] - 1));
      y[i] = k[i] * x[i];
    }
    return v;
  };
  const auto g = [&](const RVec& k) {
    RVec x, y;
    balance(k, x, y);
    const RVec fl = lnphi(x, t, p, false), fv = lnphi(y, t, p, true);
    RVec r(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = std::log(k[i]) + fv[i] - fl[i];
    return r;
  };
  // Central differences: M(j, i) = -dg(j)/d ln K(i).
  std::vector<RVec> mfd(n, RVec(n));
  const REAL h = 1e-5;
  for (std::size_t i = 0; i < n; ++i) {
    RVec kp = k0, km = k0;
    kp[i] *= std::exp(h);
    km[i] *= std::exp(-h);
    const RVec gp = g(kp), gm = g(km);
    for (std::size_t j = 0; j < n; ++j) mfd[j][i] = -(gp[j] - gm[j]) / (2 * h);
  }
  // The library's steps at the library's balance of k0.
  RVec x(n), y(n), kk(k0);
  REAL teta = 0;
  INTEGER iter = 0, code = 0;
  FLASHK(kFlashcNc, z.data(), k0.data(), 1e-12, x.data(), y.data(), teta, iter, code);
  ASSERT_EQ(code, flk::kTwoPhase);
  const auto step = [&](const RVec& shift, INTEGER mode) {
    g_shift = shift;
    g_flashc_fugacity.vapour = &shifted_vapour;
    CRun w(n);
    for (std::size_t i = 0; i < n; ++i) w.ipres[i] = 1;
    RVec k = k0;
    INTEGER ierr = -1;
    FLASC1(kFlashcNc, w.ipres.data(), t, p, k.data(), x.data(), y.data(), teta, 0, w.w1.data(),
           w.w2.data(), w.w3.data(), w.w4.data(), w.w5.data(), w.w6.data(), w.w7.data(),
           w.w8.data(), w.ipiv.data(), w.w10.data(), mode, ierr, 0, 6);
    EXPECT_EQ(ierr, flc::kSolveOk);
    EXPECT_EQ(g_thm.iseudl, 1);
    EXPECT_EQ(g_thm.iseudv, 1);
    RVec d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = std::log(k[i] / k0[i]);
    return std::make_pair(k, d);
  };
  const RVec base = step(RVec(n, 0.0), flc::kModeNewton).second;
  for (REAL v : base) ASSERT_LT(std::fabs(v), 7.0);
  // Column j of the inverse from a shift of 1e-3 in ln phiV(j); then the
  // matrix is the inverse of that, by Gauss-Jordan.
  const REAL c = 1e-3;
  std::vector<RVec> a(n, RVec(2 * n, 0.0));
  for (std::size_t j = 0; j < n; ++j) {
    RVec s(n, 0.0);
    s[j] = c;
    const RVec d = step(s, flc::kModeNewton).second;
    for (std::size_t r = 0; r < n; ++r) a[r][j] = (d[r] - base[r]) / c;
    a[j][n + j] = 1.0;
  }
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t piv = col;
    for (std::size_t r = col; r < n; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
    std::swap(a[col], a[piv]);
    const REAL d = a[col][col];
    for (REAL& v : a[col]) v /= d;
    for (std::size_t r = 0; r < n; ++r)
      if (r != col) {
        const REAL f = a[r][col];
        for (std::size_t q = 0; q < 2 * n; ++q) a[r][q] -= f * a[col][q];
      }
  }
  // The step is M^-1 g with M = -dg/d ln K: the shift s gives M^-1 s.
  REAL scale = 0;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) scale = std::max(scale, std::fabs(mfd[j][i]));
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_NEAR(a[j][n + i], mfd[j][i], 1e-6 * scale) << j << "," << i;
  // The step itself solves M d = g.
  const RVec g0 = g(k0);
  for (std::size_t j = 0; j < n; ++j) {
    REAL md = 0;
    for (std::size_t i = 0; i < n; ++i) md += mfd[j][i] * base[i];
    EXPECT_NEAR(md, g0[j], 1e-6 * scale);
  }
  // Mode 1: the substitution K = phiL/phiV, exactly.
  g_flashc_fugacity = saved_fug_;
  const RVec ks = step(RVec(n, 0.0), flc::kModeSubstitution).first;
  RVec fl(n), fv(n);
  std::vector<INTEGER> pres(n, 1);
  REAL zz = 0;
  INTEGER st = 0, numsw = 0;
  FLCALC(kFlashcNc, x.data(), fl.data(), t, p, zz, 0, 0, pres.data(), 1, st, numsw);
  FVCALC(kFlashcNc, y.data(), fv.data(), t, p, zz, 0, 0, pres.data(), 1, st, numsw);
  for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(ks[i], std::exp(std::clamp(fl[i] - fv[i], -7.0, 7.0)));
}

// The Y8 gas at 300 K swept up in pressure toward its critical region
// until FLASHN fails (pass limit or oscillation): FLASHC either converges
// there with fugacities equal by the test's own Peng-Robinson, or settles a
// single phase whose tangent-plane distance, with the trials z/K and Kz, is
// not negative.
TEST_F(FlashcPr, NearCriticalFeedWhereFlashnGivesUp) {
  const REAL t = 300.0;
  REAL found = 0;
  for (REAL p = 19000.0; p <= 25000.0 && found == 0; p += 100.0)
    if (flashn(kY8, t, p).iffail != fln::kSolved) found = p;
  ASSERT_GT(found, 0.0) << "no pressure where FLASHN fails";
  const CRun r = flashc(kY8, t, found);
  ASSERT_EQ(r.iffail, flc::kSolved) << found;
  if (r.fvapor > 0.0 && r.fvapor < 1.0) {
    EXPECT_LE(gap(r, t, found), 1e-9);
  } else {
    RVec lo(kFlashcNc), hi(kFlashcNc);
    for (std::size_t i = 0; i < kFlashcNc; ++i) {
      lo[i] = kY8[i] / std::max(r.k[i], 1e-30);
      hi[i] = kY8[i] * r.k[i];
    }
    EXPECT_GE(tpd(lo, kY8, t, found, false), -1e-10) << found;
    EXPECT_GE(tpd(hi, kY8, t, found, true), -1e-10) << found;
  }
}

// Scripted fugacities: per liquid call the K-value the substitution is to
// give (ln phiL = ln K, ln phiV = 0), or, with `newton`, zero composition
// derivatives so that the Newton step is exactly ln K(next) - ln K. A call
// without composition derivatives (the check of given K-values before the
// first correction) sees the state the next call will see: it answers the
// current entry and does not count.
struct FlashcScript {
  std::vector<RVec> k;  // K-values by call, the last repeated
  INTEGER iseudl = 0, iseudv = 1, status = 0;
  bool newton = false, nan = false;
  REAL singular_c = 0;  // column 1 of the liquid derivatives
  int calls = 0;
};
FlashcScript flashc_g_script;

void scripted_liquid(INTEGER nc, const REAL*, REAL* lnphi, REAL, REAL, REAL& z, INTEGER request,
                     INTEGER, const INTEGER*, INTEGER, INTEGER& ier, INTEGER&) {
  FlashcScript& s = flashc_g_script;
  const RVec& k = s.k[std::min<std::size_t>(static_cast<std::size_t>(s.calls), s.k.size() - 1)];
  if (request != 0) ++s.calls;
  for (INTEGER i = 0; i < nc; ++i) lnphi[i] = s.nan ? std::nan("") : std::log(k[static_cast<std::size_t>(i)]);
  z = 0.1;
  ier = s.status;
  g_thm.iseudl = s.iseudl;
  REAL* m = kv_vec(kvw::kDlnPhiLdN).p;  // column 1 holds singular_c, the rest 0
  for (INTEGER i = 0; i < nc * nc; ++i) m[i] = i < nc ? s.singular_c : 0.0;
}
void scripted_vapour(INTEGER nc, const REAL*, REAL* lnphi, REAL, REAL, REAL& z, INTEGER, INTEGER,
                     const INTEGER*, INTEGER, INTEGER& ier, INTEGER&) {
  for (INTEGER i = 0; i < nc; ++i) lnphi[i] = 0.0;
  z = 0.9;
  ier = 0;
  g_thm.iseudv = flashc_g_script.iseudv;
  REAL* m = kv_vec(kvw::kDlnPhiVdN).p;
  for (INTEGER i = 0; i < nc * nc; ++i) m[i] = 0.0;
}

// Scripted K-value calls: a fixed answer, or a failure.
RVec g_kfixed;
INTEGER g_kier = 0, g_kcount = 0;
void fixed_k(INTEGER ncvl, INTEGER, const REAL*, const REAL*, REAL* k, REAL, REAL, REAL& zv,
             REAL& zl, INTEGER, INTEGER, INTEGER, INTEGER&, REAL&, INTEGER& ier) {
  for (INTEGER i = 0; i < ncvl; ++i) k[i] = g_kfixed[static_cast<std::size_t>(i)];
  zv = 0.9;
  zl = 0.1;
  ier = g_kier;
  ++g_kcount;
}

// Binary equimolar feeds: theta = (K1 - 1.5)/(K1 - 1) at K2 = 0.5, so K1 =
// (1.5 - theta)/(1 - theta) gives the vapour fraction theta.
RVec k_for(REAL teta) { return {(1.5 - teta) / (1.0 - teta), 0.5}; }

// The edge paths of FLASHC on two components (C1, C2 of the sample for the
// pseudo-critical test), each with scripted K-values or fugacities.
TEST_F(FlashcPr, EdgePaths) {
  const RVec z2 = {0.5, 0.5};
  struct Case {
    const char* name;
    std::function<void()> setup;  // scripts, given K-values
    RVec z;
    REAL t, p;
    INTEGER kxopt;
    RVec k0;
    INTEGER iffail, kxopt_out;
    REAL fvapor;  // NaN: not checked
    std::function<void(const CRun&)> check;
  };
  const REAL any = std::nan("");
  const auto subst = [](std::vector<RVec> k) {
    flashc_g_script = FlashcScript{};
    flashc_g_script.k = std::move(k);
    g_flashc_fugacity = {&scripted_liquid, &scripted_vapour};
  };
  std::vector<RVec> rising;  // vapour fractions 0.3, 0.301, ... never repeating
  for (int i = 0; i < 120; ++i) rising.push_back(k_for(0.3 + 0.001 * (i + 1)));
  const Case cases[] = {
      // K all within 1 % of 1 three times: the pseudo-critical test (Tr of
      // C1+C2 about 1.4: above it all vapour) at three K-value calls.
      {"near one", [] { g_kfixed = {1.004, 0.998}; g_flash_kvalues = &fixed_k; }, z2, 300.0, 5000.0,
       0, {}, 0, 0, 1.0, [](const CRun& r) { EXPECT_EQ(g_kcount, 3); EXPECT_EQ(r.y[0], 0.5); }},
      // A stored record with K near 1 is refused (computed instead); a good
      // one is used without any K-value call.
      {"stored near one", [&] { g_kfixed = {3.0, 0.2}; g_flash_kvalues = &fixed_k; subst({{3.0, 0.2}}); },
       z2, 300.0, 1000.0, 1, {}, 0, 2, any,
       [](const CRun&) { EXPECT_EQ(g_kcount, 1); }},
      // Pseudo liquid root: the substitution K = phiL/phiV; then all K
      // below 1 on the second pass: code 3, all liquid (the feed), no failure.
      {"pseudo root then code 3", [&] { subst({{0.5, 0.3}}); }, z2, 300.0, 1000.0, 2, {2.0, 0.5},
       0, 2, 0.0, [](const CRun& r) {
         EXPECT_EQ(flashc_g_script.calls, 1);
         EXPECT_EQ(r.k[0], 0.5);
         EXPECT_EQ(r.x[0], 0.5);
       }},
      // A Newton step beyond 7 in ln K is cut to 7 per component.
      {"step cut", [&] {
         subst({{std::exp(20.0), std::exp(-20.0)}, {2.0 * std::exp(7.0), 0.5 * std::exp(-7.0)}});
         flashc_g_script.iseudl = 1;
       },
       z2, 300.0, 1000.0, 2, {2.0, 0.5}, 0, 2, any, [](const CRun& r) {
         // The second pass aims where the cut first step went: no change.
         EXPECT_EQ(flashc_g_script.calls, 2);
         EXPECT_NEAR(r.k[0], 2.0 * std::exp(7.0), 1e-9 * r.k[0]);
         EXPECT_NEAR(r.k[1], 0.5 * std::exp(-7.0), 1e-9 * r.k[1]);
       }},
      // -0.2, -0.3, -0.25 with the K-values still changing: all liquid after
      // the third pass, no failure.
      {"three below", [&] { subst({k_for(-0.3), k_for(-0.25), k_for(-0.1)}); }, z2, 300.0, 1000.0,
       2, k_for(-0.2), 0, 2, 0.0, [](const CRun& r) {
         EXPECT_EQ(flashc_g_script.calls, 3);
         EXPECT_EQ(r.x[0], 0.5);
       }},
      // 1.3 twice with other K-values: "TETA NOT CHANGING", all vapour.
      {"teta not changing", [&] { subst({{1.4166666666666667, 0.8}, {2.0, 0.5}}); }, z2, 300.0,
       1000.0, 2, {1.1351351351351351, 0.9}, 0, 2, 1.0,
       [](const CRun& r) { EXPECT_EQ(flashc_g_script.calls, 2); EXPECT_EQ(r.y[1], 0.5); }},
      // A singular correction: failure, the pass's fractions unadjusted
      // (-0.2 stays), K-values as given.
      {"singular", [&] {
         subst({{1.0, 1.0}});
         flashc_g_script.iseudl = 1;
         // Liquid derivatives c in column 1 only make the matrix c 1 r^T - I
         // with r(i) = K(i) dx1/dK(i) / c along the balance: singular at c
         // = 1/sum r.
         const RVec k = k_for(-0.2);
         const REAL th = -0.2;
         RVec w1(2);
         REAL s = 0;
         for (int i = 0; i < 2; ++i) {
           const REAL d = 1 + th * (k[i] - 1), x = 0.5 / d;
           w1[i] = x / d;
           s += (k[i] - 1) * (k[i] * x - x) / d;
         }
         REAL sr = 0;
         for (int i = 0; i < 2; ++i)
           sr += k[i] * (-(k[0] - 1) * w1[0] * w1[i] / s - (i == 0 ? th * w1[0] : 0.0));
         flashc_g_script.singular_c = 1.0 / sr;
       },
       z2, 300.0, 1000.0, 2, k_for(-0.2), 1, 2, -0.2, [](const CRun& r) {
         EXPECT_EQ(r.k, k_for(-0.2));
       }},
      // The vapour fraction oscillating inside (0, 1): failure once the
      // repeat test fires (from its tenth call).
      {"oscillation", [&] {
         std::vector<RVec> alt;
         for (int i = 0; i < 30; ++i) alt.push_back(k_for(i % 2 == 0 ? 0.6 : 0.3));
         subst(alt);
       },
       z2, 300.0, 1000.0, 2, k_for(0.3), 1, 2, any, [](const CRun&) {
         EXPECT_LT(flashc_g_script.calls, 20);
         EXPECT_GE(flashc_g_script.calls, 10);
       }},
      // 100 passes without an ending: failure.
      {"pass limit", [&] { subst(rising); }, z2, 300.0, 1000.0, 2, k_for(0.3), 1, 2, any,
       [](const CRun&) { EXPECT_EQ(flashc_g_script.calls, flc::kPassLimit); }},
      // A failed K-value call, a failed fugacity call, a non-finite
      // fugacity: failure with finite vectors.
      {"kcalc fails", [] { g_kfixed = {3.0, 0.2}; g_kier = 1; g_flash_kvalues = &fixed_k; }, z2,
       300.0, 1000.0, 0, {}, 1, 0, any, [](const CRun&) { EXPECT_EQ(g_kcount, 1); }},
      {"kcalc NaN", [] { g_kfixed = {std::nan(""), 0.2}; g_flash_kvalues = &fixed_k; }, z2, 300.0,
       1000.0, 0, {}, 1, 0, any, nullptr},
      {"fugacity fails", [&] { subst({{3.0, 0.2}}); flashc_g_script.status = 9; }, z2, 300.0, 1000.0, 2,
       {3.0, 0.2}, 1, 2, any, [](const CRun& r) { EXPECT_EQ(r.k, (RVec{3.0, 0.2})); }},
      {"fugacity NaN", [&] { subst({{3.0, 0.2}}); flashc_g_script.nan = true; }, z2, 300.0, 1000.0, 2,
       {3.0, 0.2}, 1, 2, any, nullptr},
      // A K-value route without composition derivatives: failure, K kept.
      {"no route", [&] { subst({{3.0, 0.2}}); g_thm.k.route = th::kRouteCorr; }, z2, 300.0, 1000.0,
       2, {3.0, 0.2}, 1, 2, any, [](const CRun& r) { EXPECT_EQ(r.k, (RVec{3.0, 0.2})); }},
      // Bad input: no call at all, vectors finite.
      {"zero feed", nullptr, {0.0, 0.0}, 300.0, 1000.0, 0, {}, 1, 0, any, nullptr},
      {"negative total", nullptr, {-0.5, 0.2}, 300.0, 1000.0, 0, {}, 1, 0, any, nullptr},
      {"zero T", nullptr, z2, 0.0, 1000.0, 0, {}, 1, 0, any, nullptr},
      {"NaN P", nullptr, z2, 300.0, std::nan(""), 0, {}, 1, 0, any, nullptr},
      {"NaN given K", nullptr, z2, 300.0, 1000.0, 2, {std::nan(""), 0.5}, 1, 2, any, nullptr},
  };
  const INTEGER store = ICMGTR(10 + 2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_flash_kvalues = saved_k_;
    g_flashc_fugacity = saved_fug_;
    g_kier = 0;
    g_kcount = 0;
    const INTEGER route = g_thm.k.route;
    if (c.setup) c.setup();
    if (c.kxopt == 1) {
      // Stored K-values near 1: refused, K computed; then good ones used.
      cm_setr(store + fsr::kVapour, 0.5);
      for (INTEGER i = 1; i <= 2; ++i) cm_setr(store + fsr::kvalue(i), 1.0 + 0.004 * i);
      g_fls.result_ptr = store;
      g_fls.status = 2;
    }
    const CRun r = flashc(c.z, c.t, c.p, c.kxopt, c.k0);
    g_thm.k.route = route;
    EXPECT_EQ(r.iffail, c.iffail);
    EXPECT_EQ(r.kxopt, c.kxopt_out);
    if (!std::isnan(c.fvapor)) {
      EXPECT_NEAR(r.fvapor, c.fvapor, 1e-12);
    }
    for (const RVec* v : {&r.x, &r.y, &r.k})
      for (REAL e : *v) EXPECT_TRUE(std::isfinite(e));
    EXPECT_TRUE(std::isfinite(r.fvapor) && std::isfinite(r.fliqhc));
    if (c.iffail == 0) {
      EXPECT_EQ(r.fliqhc, 1.0 - r.fvapor);
    }
    if (c.check) c.check(r);
    if (c.kxopt == 1) {
      for (INTEGER i = 1; i <= 2; ++i) cm_setr(store + fsr::kvalue(i), i == 1 ? 3.0 : 0.2);
      g_kcount = 0;
      const CRun w = flashc(c.z, c.t, c.p, 1);
      EXPECT_EQ(g_kcount, 0);
      EXPECT_EQ(w.iffail, 0);
      g_fls = FlashState{};
    }
  }
}

// One present component never gets past the start check: the
// pseudo-critical test decides (propane at 300 K saturates at about 998 kPa,
// NIST Chemistry WebBook): vapour at 500 kPa, liquid at 1500 kPa.
TEST_F(FlashcPr, OnePresentComponent) {
  RVec z(kFlashcNc, 0.0);
  z[2] = 1.0;
  for (const auto& [p, v] : {std::pair{500.0, 1.0}, std::pair{1500.0, 0.0}}) {
    const CRun r = flashc(z, 300.0, p);
    EXPECT_EQ(r.iffail, flc::kSolved);
    EXPECT_EQ(r.fvapor, v);
    EXPECT_EQ(r.kxopt, 0);
    EXPECT_EQ(r.x[2], 1.0);
    EXPECT_EQ(r.y[2], 1.0);
  }
}

// The isothermal dispatch with FLASHN failing: FLASHC solves (IFFAIL 0,
// JFLNEW 1, the stored record holds its K-values and fractions) and the next
// flash of the stream starts from them without a K-value call; when FLASHC
// fails too, the free-water flash answers and "FLASHC - NEGATIVE" is noted.
void failing_flashn(IsoFlash& a) { *a.iffail = 1; }

TEST_F(FlashcPr, DispatchFallsToCorrectedFlash) {
  g_gdp.w(kMethodWord) = 2;
  g_iso_routes.at(IsoRoute::kFlashn) = &failing_flashn;
  FLWRK(flw::kModePreset, 0);
  const CRun direct = flashc(kEquimolar, 300.0, 1000.0);
  INTEGER rec = ICMGTD(10 + kFlashcNc, 1);
  g_fls.result_ptr = rec;
  g_fls.status = 1;
  fltest::IsoCall c(kEquimolar, 0);
  c.kxopt = 0;
  c.unit = c.unit2 = kUnit;
  c.run();
  EXPECT_EQ(c.iffail, 0);
  EXPECT_EQ(g_flw.jflnew, 1);
  EXPECT_EQ(c.kxopt, 0);  // the dispatch's own copy is written back
  EXPECT_NEAR(c.fvapor, direct.fvapor, 1e-12);
  for (std::size_t i = 0; i < kFlashcNc; ++i) EXPECT_NEAR(c.k[i], direct.k[i], 1e-10 * direct.k[i]);
  EXPECT_EQ(cm_getr(rec + fsr::kVapour), c.fvapor);
  EXPECT_EQ(cm_getr(rec + fsr::kLiqHc), c.fliqhc);
  for (INTEGER i = 1; i <= kFlashcNc; ++i) EXPECT_EQ(cm_getr(rec + fsr::kvalue(i)), c.k[static_cast<std::size_t>(i - 1)]);
  // The next flash of the stream: warm from the record.
  g_fls.status = 2;
  fltest::IsoCall warm(kEquimolar, 0);
  warm.kxopt = 1;
  const INTEGER calls = g_calls.calls(kStatKcalc);
  warm.run();
  EXPECT_EQ(g_calls.calls(kStatKcalc), calls);
  EXPECT_EQ(warm.iffail, 0);
  EXPECT_NEAR(warm.fvapor, direct.fvapor, 1e-12);
  g_fls = FlashState{};

  // FLASHC failing (its fugacities fail): the free-water flash's answer.
  flashc_g_script = FlashcScript{};
  flashc_g_script.k = {RVec(kFlashcNc, 1.0)};
  flashc_g_script.status = 9;
  g_flashc_fugacity = {&scripted_liquid, &scripted_vapour};
  g_flw.ctr(flw::kCtrFailure) = 0;
  fltest::IsoCall f(kEquimolar, 0);
  f.kxopt = 0;
  f.print = 1;
  f.unit = kUnit;
  const std::string text = traced([&] { f.run(); });
  EXPECT_EQ(f.iffail, 0);
  EXPECT_EQ(g_flw.jflnew, 0);
  EXPECT_NE(text.find("FLASHC - NEGATIVE FLASH"), std::string::npos) << text;
  EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), 2);  // "Flash-N - Negative", then FLASHC's
  EXPECT_NEAR(f.fvapor, direct.fvapor, 1e-4);  // the free-water flash's own split
  CMFRED(rec);
}

// End to end: the n-alkane sample built with the flash method switch (debug
// word 141) at 2 and FLASHN made to fail: the SI flash service's type-1
// split is FLASHC's at the temperature and pressure the service hands on
// (the corrected route is watched to learn them), to the precision of the
// service's records.
REAL g_seen_t = 0, g_seen_p = 0;
void watched_flashc(IsoFlash& a) {
  g_seen_t = *a.t;
  g_seen_p = *a.p;
  flashc_route(a);
}

TEST_F(FlashcPr, FlashServiceReachesCorrectedFlash) {
  DatabaseSpec s = alkane_sample(dbtest::support_stem());
  s.debug_words = {{kMethodWord, 2}};
  s.correlations = {methane_heat_capacities(kFlashcNc)};
  close();
  open_alkane(s);
  ASSERT_EQ(g_gdp.w(kMethodWord), 2);
  g_iso_routes.at(IsoRoute::kFlashn) = &failing_flashn;
  g_iso_routes.at(IsoRoute::kFlashc) = &watched_flashc;
  g_seen_t = g_seen_p = 0;
  const std::string id = "FEED";
  const int debug = 0, type = 1, ncomp = kFlashcNc, iesti = 0, itmax = 100;
  const REAL t = 300.0, p = 1e5, vfrac = 0, h = 0, sv = 0, hmin = 0, hmax = 0, tol = 1e-7;
  RVec z = kEquimolar, xv(kFlashcNc), xl(kFlashcNc), xw(kFlashcNc);
  REAL to = 0, po = 0, hv = 0, hl = 0, hw = 0, s1 = 0, s2 = 0, s3 = 0, fv = 0, fl = 0, fw = -1;
  int status = -1;
  ::VFLASH(&debug, id.data(), static_cast<int>(id.size()), &t, &p, &vfrac, &h, &sv, z.data(), &type,
           &ncomp, &iesti, &hmin, &hmax, &itmax, &tol, &to, &po, &hv, &hl, &hw, &s1, &s2, &s3, &fv,
           &fl, &fw, xv.data(), xl.data(), xw.data(), &status);
  ASSERT_EQ(status, 0);
  ASSERT_NEAR(g_seen_t, 300.0, 1e-4);
  ASSERT_NEAR(g_seen_p, 100.0, 1e-4);
  const CRun direct = flashc(kEquimolar, g_seen_t, g_seen_p);
  ASSERT_EQ(direct.iffail, 0);
  // The service's stream records are single precision: equal to float
  // rounding (relative 6e-8).
  const auto same = [](REAL a, REAL b) { EXPECT_NEAR(a, b, 6e-8 * std::fabs(b) + 1e-30); };
  same(fv, direct.fvapor);
  same(fl, direct.fliqhc);
  EXPECT_EQ(fw, 0.0);
  for (std::size_t i = 0; i < kFlashcNc; ++i) {
    same(xv[i], direct.y[i]);
    same(xl[i], direct.x[i]);
    EXPECT_EQ(xw[i], 0.0);
  }
}

}  // namespace
}  // namespace tvx::fwtest
