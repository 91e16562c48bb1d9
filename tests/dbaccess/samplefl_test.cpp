// The sample as the builder writes it: FEED's stored phase split comes from
// the library's own flash, so the stream reader and the flash service agree
// on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patest.hpp"
#include "tools/lib/tvxflashed.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

class SampleFeed : public PaFiles {
 protected:
  // A stream attribute of FEED in the internal unit set, as the reader
  // stores it (single precision).
  static std::vector<float> stored(const std::string& attr) {
    static float v[TARVEX_MAX_VALUES];
    int n = 0, iuom = 1, idim = 0, ierr = -1;
    const std::string cls = "STREAM", id = "FEED";
    ::PADATR(cls.data(), static_cast<int>(cls.size()), attr.data(), static_cast<int>(attr.size()),
             id.data(), static_cast<int>(id.size()), v, &n, &iuom, &idim, &ierr);
    EXPECT_EQ(ierr, 0) << attr;
    return std::vector<float>(v, v + (ierr == 0 ? n : 0));
  }
};

// VFLASH type 1 at FEED's stored temperature and pressure, on its stored
// composition: the vapour and liquid fractions and the phase compositions
// the reader gives, within the single precision of the stored words.
TEST_F(SampleFeed, StoredSplitEqualsVflashTypeOne) {
  const DatabaseSpec s = sample_gas_plant(support_stem());
  const BuildStream& feed = s.streams[0];
  ASSERT_EQ(feed.id, "FEED");
  ASSERT_EQ(open_and_count(build("sample", s)).ierr, 0);

  const std::vector<float> vf = stored("VaporFraction"), lf = stored("LiquidFraction"),
                           wf = stored("WaterFraction"), y = stored("VaporComposition"),
                           x = stored("LiquidComposition");
  const std::vector<float> t = stored("Temperature"), p = stored("Pressure");
  ASSERT_EQ(y.size(), 7u);
  ASSERT_EQ(x.size(), 7u);

  const int debug = 0, type = 1, nc = 7, iesti = 0, itmax = 100;
  const double tin = feed.temp, pin = feed.pres * 1000.0, vfrac = 0, hin = 0, sin = 0, hmin = 0,
               hmax = 0, tol = 1e-7;
  std::vector<double> z = feed.z, cv(7), cl(7), cw(7);
  double tout = 0, pout = 0, hv = 0, hl = 0, hw = 0, sv = 0, sl = 0, sw = 0, fv = 0, fl = 0,
         fw = 0;
  int st = -1;
  ::VFLASH(&debug, feed.id.data(), static_cast<int>(feed.id.size()), &tin, &pin, &vfrac, &hin,
           &sin, z.data(), &type, &nc, &iesti, &hmin, &hmax, &itmax, &tol, &tout, &pout, &hv, &hl,
           &hw, &sv, &sl, &sw, &fv, &fl, &fw, cv.data(), cl.data(), cw.data(), &st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(t.size(), 1u);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(t[0], tout, 1e-4);
  EXPECT_NEAR(p[0] * 1000.0, pout, 1e-7 * pout);
  // Two phases at the stored state (a vapour and a water-rich liquid under
  // the sample's set, which does not decant water).
  EXPECT_GT(fv, 0.5);
  EXPECT_LT(fv, 1.0);
  EXPECT_NEAR(vf[0], fv, 2e-7);
  EXPECT_NEAR(lf[0], fl, 2e-7);
  EXPECT_NEAR(wf[0], fw, 2e-7);
  EXPECT_NEAR(fv + fl + fw, 1.0, 1e-6);  // single-precision records
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(y[i], cv[i], 2e-7 * std::max(1.0, cv[i])) << i;
    EXPECT_NEAR(x[i], cl[i], 2e-7 * std::max(1.0, cl[i])) << i;
  }
}

// The flash runs in a child process: the caller's open database is not
// touched, and a stream the spec does not hold is a clear failure.
TEST_F(SampleFeed, FlashedStreamsLeaveTheCallerAlone) {
  const DatabaseSpec s = sample_gas_plant(support_stem());
  ASSERT_EQ(open_and_count(build("sample", s)).ierr, 0);
  const std::vector<float> before = stored("VaporFraction");
  std::vector<FlashedStream> f;
  std::string err;
  ASSERT_TRUE(flash_streams(s, {"FEED", "GAS"}, f, err)) << err;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NEAR(f[1].vapour + f[1].liquid + f[1].water, 1.0, 1e-12);
  EXPECT_EQ(stored("VaporFraction"), before);
  EXPECT_FALSE(flash_streams(s, {"NOSUCH"}, f, err));
  EXPECT_NE(err.find("NOSUCH"), std::string::npos) << err;
}

}  // namespace
}  // namespace tvx::dbtest
