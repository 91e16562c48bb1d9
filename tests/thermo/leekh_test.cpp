// Non-cubic departure adapters: how they split the real sector, hand over
// the kernels' results, answer not-available on missing data and restore
// the sector positions.

#include "thermo/leekh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "phcase.hpp"
#include "runtime/mstat.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvset.hpp"

namespace tvx {
namespace {

// Where each part of the real sector starts (word numbers, 1-based).
std::vector<long> words(const SectorParts& s, const REAL* base) {
  std::vector<long> w;
  for (const REAL* p : s.part) w.push_back(p == nullptr ? 0 : static_cast<long>(p - base) + 1);
  return w;
}

TEST(DepartureAdapters, SplitsOfTheRealSector) {
  std::vector<REAL> r(400, 0.0);
  EXPECT_EQ(words(lee_kesler_parts(r.data()), r.data()), (std::vector<long>{1, 25, 65, 115}));
  struct Case {
    INTEGER nc;
    std::vector<long> at;
  };
  // np = nc (nc - 1)/2, at least 1: one component gives 1, 2, 13, 24.
  const Case cases[] = {{1, {1, 2, 13, 24}}, {2, {1, 2, 24, 46}}, {4, {1, 7, 51, 95}}};
  for (const Case& c : cases) EXPECT_EQ(words(bwrs_parts(r.data(), c.nc), r.data()), c.at) << c.nc;
  // No sector: every part absent.
  EXPECT_EQ(words(bwrs_parts(nullptr, 3), nullptr), (std::vector<long>{0, 0, 0, 0}));
  EXPECT_EQ(words(lee_kesler_parts(nullptr), nullptr), (std::vector<long>{0, 0, 0, 0}));
}

// Without a real sector the adapters answer "method not available" with the
// undefined real and leave Z alone; Curl-Pitzer is not in this library.
TEST(DepartureAdapters, MissingDataAnswersNotAvailable) {
  const std::vector<REAL> x = {0.5, 0.5};
  const std::vector<INTEGER> ip = {1, 1};
  std::vector<REAL> r(200, 0.0);
  REAL dep = 1.0, ddep = 1.0, z = 0.7;
  INTEGER ierr = 0;
  LEEKH(300.0, 500.0, x.data(), dep, ddep, z, nullptr, ip.data(), 2, 2, 1, 0, 211, ierr);
  EXPECT_EQ(ierr, kNotAvailable);
  EXPECT_EQ(dep, kUndefReal);
  EXPECT_EQ(ddep, kUndefReal);
  EXPECT_EQ(z, 0.7);
  ierr = 0;
  LEEKS(300.0, 500.0, x.data(), dep, ddep, z, nullptr, ip.data(), 2, 1, 1, 0, 211, ierr);
  EXPECT_EQ(ierr, kNotAvailable);
  EXPECT_EQ(ddep, 0.0);
  ierr = 0;
  BWRSH(300.0, 500.0, x.data(), dep, ddep, z, nullptr, ip.data(), 2, 1, 1, ierr);
  EXPECT_EQ(ierr, kNotAvailable);
  ierr = 0;
  BWRSS(300.0, 500.0, x.data(), dep, z, nullptr, ip.data(), 2, 1, 1, ierr);
  EXPECT_EQ(ierr, kNotAvailable);
  EXPECT_EQ(dep, kUndefReal);
  EXPECT_EQ(z, 0.7);
  EXPECT_EQ(CURLPS(2, 1, 300.0, 101.325, x.data(), dep, r.data(), 200, 201), kNotAvailable);
  EXPECT_EQ(dep, kUndefReal);
}

// Curl-Pitzer entropy (one component, Tc 400 K, Pc 4000 kPa, linear rule):
// below P_R 0.001 the departure is the ideal gas's -ln(P/101.325); where the
// tables are needed the answer is "not available".
TEST(DepartureAdapters, CurlPitzerEntropyIdealGasAndNotAvailable) {
  const std::vector<REAL> r = {400.0, 4000.0, 0.2, 0.0, 0.0, 0.0};
  const REAL x = 1.0;
  REAL dep = 0.0;
  EXPECT_EQ(CURLPS(1, 1, 500.0, 2.0, &x, dep, r.data(), 6, 215), 0);
  EXPECT_NEAR(dep, -std::log(2.0 / 101.325), 1e-12);
  EXPECT_EQ(CURLPS(1, 1, 500.0, 2000.0, &x, dep, r.data(), 6, 215), kNotAvailable);
  EXPECT_EQ(dep, kUndefReal);
  EXPECT_EQ(CURLPS(1, 1, 500.0, 2.0, &x, dep, r.data(), 6, 999), kNotAvailable);
}

// The adapters hand on the equations' results in the calculators' form: the
// Lee-Kesler liquid (phase 2) gives the liquid root in Z and the departures
// of LEEKES modes 2 and 3; BWRS those of XBWRS modes 2 and 3 (one
// component: np raised to 1).
TEST(DepartureAdapters, HandOnTheKernelResults) {
  using namespace eostest;
  const LkData lk = lk_data(lkcode::kLinear, {kLkPropane, kLkButane});
  const std::vector<REAL> x = {0.3, 0.7};
  const REAL t = 300.0, p = 2000.0;
  const LkOut h = lk_run(lk, lkmode::kEnthalpy, 2, 1, t, p, x);
  const LkOut s = lk_run(lk, lkmode::kEntropy, 2, 0, t, p, x);
  REAL dep = 0, ddep = 0, z = 0.9;
  INTEGER ierr = -1;
  LEEKH(t, p, x.data(), dep, ddep, z, lk.r.data(), nullptr, 2, 2, 1, 0, lkcode::kLinear, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(dep, h.hdep);
  EXPECT_EQ(ddep, h.dhdt);
  EXPECT_EQ(z, h.z[1]);
  EXPECT_LT(z, 0.2);
  ddep = 5.0;
  LEEKS(t, p, x.data(), dep, ddep, z, lk.r.data(), nullptr, 2, 2, 0, 0, lkcode::kLinear, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(dep, s.sdep);
  EXPECT_EQ(ddep, 0.0);

  const BwrsData bw({kBwPropane});
  const std::vector<REAL> one = {1.0};
  const std::vector<INTEGER> on = {1};
  const BwrsOut bh = bwrs_run(bw, 2, 1, 1, 350.0, 1000.0, one);
  const BwrsOut bs = bwrs_run(bw, 3, 1, 0, 350.0, 1000.0, one);
  z = 0;
  BWRSH(350.0, 1000.0, one.data(), dep, ddep, z, bw.v.data(), on.data(), 1, 1, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(dep, bh.hdep);
  EXPECT_EQ(ddep, bh.cp);
  EXPECT_EQ(z, bh.z);
  BWRSS(350.0, 1000.0, one.data(), dep, z, bw.v.data(), on.data(), 1, 1, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(dep, bs.sdep);
}

TEST(DepartureAdapters, CompanyHooksClearTheirResults) {
  std::vector<REAL> comp = {3.0, 4.0};
  REAL h = 5.0, d = 6.0;
  SPCHVL(735, 2, 0, comp.data(), h, d);
  EXPECT_EQ(comp[0], 3.0);  // no component values asked for
  EXPECT_EQ(h, 0.0);
  EXPECT_EQ(d, 0.0);
  SPCHVL(735, 2, 1, comp.data(), h, d);
  EXPECT_EQ(comp, (std::vector<REAL>{0.0, 0.0}));
  comp = {3.0, 4.0};
  SPCSVL(722, 2, comp.data(), h, d);
  EXPECT_EQ(comp, (std::vector<REAL>{0.0, 0.0}));
}

using AmineCase = phtest::PhaseCase;

// Code 511: the library route with the amine heat of solution. A block
// without the amine record answers "no data", and the sector positions and
// lengths of the method data cache are the same before and after the call.
TEST_F(AmineCase, SectorPositionsRestored) {
  use(phtest::kSetLibrary);
  g_thm.hl.code = 511;
  g_thm.he.code = 0;
  HLSET();
  const INTEGER ipos = g_thm.isec_pos, rpos = g_thm.rsec_pos, ilen = g_thm.isec_len,
                rlen = g_thm.rsec_len;
  const std::vector<REAL> x = {0.5, 0.5, 0.0, 0.0};
  REAL t = 320.0, h = 0, d = 0, hw = 0, dhw = 0, z = 0, dep = 0;
  INTEGER ierr = 0, kf = 0;
  HLCALC(phtest::kNc, t, 500.0, x.data(), h, d, hw, dhw, z, 1, 0, ierr, kf, dep);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(h, kUndefReal);
  EXPECT_EQ(g_thm.isec_pos, ipos);
  EXPECT_EQ(g_thm.rsec_pos, rpos);
  EXPECT_EQ(g_thm.isec_len, ilen);
  EXPECT_EQ(g_thm.rsec_len, rlen);
}

}  // namespace
}  // namespace tvx
