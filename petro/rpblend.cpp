#include "petro/rpblend.hpp"

#include <vector>

#include "datamgr/bpolds.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "petro/stmtbp.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {
constexpr int kD86MethodWord = 5;  // problem option word: D86 method
constexpr INTEGER kPackageD86 = 5; // the package method, not in this library
constexpr INTEGER kSortAscending = 1;
constexpr REAL kPercent = 100.0;
}  // namespace

REAL rp_weight(INTEGER ibasis, REAL xi, INTEGER i) {
  if (ibasis == rbb::kMole) return xi;
  const REAL m = xi * co_const_real(cocd::kMolWeight, i);
  if (ibasis == rbb::kMass) return m;
  return m / co_const_real(cocd::kSpecGravity, i);
}

bool rp_d86_curve(const REAL* x, INTEGER nc, REAL* curve) {
  for (int k = 0; k < kCurvePoints; ++k) curve[k] = kUndefReal;
  const INTEGER method = g_popt.w(kD86MethodWord);
  if (method == kPackageD86 || nc < 1) return false;
  const auto n = static_cast<std::size_t>(nc);
  std::vector<REAL> mw(n), tb(n), sg(n), f(x, x + n), cum(n), mid(n), tbpc(kCurvePoints);
  std::vector<INTEGER> order(n);
  for (INTEGER i = 1; i <= nc; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    mw[k] = co_const_real(cocd::kMolWeight, i);
    tb[k] = co_const_real(cocd::kNormBoil, i);
    sg[k] = co_const_real(cocd::kSpecGravity, i);
  }
  SORTR(kSortAscending, nc, tb.data(), order.data());
  REAL k = g_popt.curve_first, j = g_popt.curve_last;
  if (j > 1.0) {
    k /= kPercent;
    j /= kPercent;
  }
  INTEGER iflag = 0, ierr = 0, iwt = 0;
  REAL ibp = 0.0, ep = 0.0;
  STMTBP(iflag, crv::kD86, ierr, 0, 0, method, g_head.water, nc, order.data(), k, j, ibp, ep, iwt,
         mw.data(), tb.data(), sg.data(), f.data(), cum.data(), mid.data(), curve, tbpc.data());
  if (ierr == 0) return true;
  for (int p = 0; p < kCurvePoints; ++p) curve[p] = kUndefReal;
  return false;
}

}  // namespace tvx
