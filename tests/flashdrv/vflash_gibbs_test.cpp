// The flash service VFLASH with the Gibbs-energy flash selected (debug word
// 145 of the stored problem-data block): the type-1 split of a water-free
// feed of the gas-plant sample equals the default route's.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "flash3/solmin.hpp"
#include "include/tarvex.h"
#include "tests/dbaccess/dbtest.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx {
namespace {

class VflashGibbs : public dbtest::CaseFiles {
 protected:
  static constexpr int kNc = 7;
  struct Out {
    REAL fv = -1, fl = -1;
    std::vector<REAL> xv, xl;
    int status = 99;
    INTEGER eos_calls = 0;
  };
  Out split(const std::string& name, INTEGER gibbs, REAL t, REAL p) {
    DatabaseSpec s = sample_gas_plant(dbtest::support_stem());
    if (gibbs != 0) s.debug_words[145] = gibbs;
    open(build(name, s));
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, 1);
    EXPECT_EQ(g_gdp.w(145), gibbs);
    Out o;
    o.xv.assign(kNc, -1.0);
    o.xl.assign(kNc, -1.0);
    std::vector<REAL> z = {0.5, 0.1, 0.2, 0.2, 0.0, 0.0, 0.0}, xw(kNc);
    const int debug = 0, type = 1, ncomp = kNc, iesti = 0, itmax = 100;
    const REAL vfrac = 0, h = 0, sv = 0, hmin = 0, hmax = 0, tol = 1e-7;
    REAL to = 0, po = 0, hv = 0, hl = 0, hw = 0, s1 = 0, s2 = 0, s3 = 0, fw = 0;
    const std::string id = "FEED";
    g_gbfl = GibbsFlashWords{};
    ::VFLASH(&debug, id.data(), static_cast<int>(id.size()), &t, &p, &vfrac, &h, &sv, z.data(),
             &type, &ncomp, &iesti, &hmin, &hmax, &itmax, &tol, &to, &po, &hv, &hl, &hw, &s1, &s2,
             &s3, &o.fv, &o.fl, &fw, o.xv.data(), o.xl.data(), xw.data(), &o.status);
    o.eos_calls = g_gbfl.eos_calls;
    close();
    SYINIT();
    return o;
  }
};

// C1 0.5, C2 0.1, C3 0.2, nC4 0.2 at 250 K and 2000 kPa: fractions and both
// compositions within 1e-6 of the default route.
TEST_F(VflashGibbs, TypeOneSplitEqualsDefaultRoute) {
  const Out ref = split("plain", 0, 250.0, 2.0e6);
  const Out gb = split("gibbs", 1, 250.0, 2.0e6);
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(gb.status, 0);
  ASSERT_GT(ref.fv, 0.05);
  // The default route evaluates the cubic once, for the potentials of its
  // liquid in the near-pure screen of its answer.
  EXPECT_LE(ref.eos_calls, 1);
  EXPECT_GT(gb.eos_calls, 1);  // the split came from the Gibbs flash
  EXPECT_NEAR(gb.fv, ref.fv, 1e-6);
  EXPECT_NEAR(gb.fl, ref.fl, 1e-6);
  for (std::size_t i = 0; i < kNc; ++i) {
    EXPECT_NEAR(gb.xv[i], ref.xv[i], 1e-6) << i;
    EXPECT_NEAR(gb.xl[i], ref.xl[i], 1e-6) << i;
  }
}

}  // namespace
}  // namespace tvx
