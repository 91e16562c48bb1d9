// The sample as the builder writes it: every stream's stored phase split
// comes from the library's own flash, so the stream reader and the flash
// service agree on it, and the separator's products are the phases of its
// feed flashed at the separator's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "patest.hpp"
#include "sampletest.hpp"
#include "tools/lib/tvxflashed.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

constexpr std::size_t kSampleflNc = 7, kSampleflWater = 6;  // component count; water's index

class SampleStreams : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    spec_ = sample_gas_plant(support_stem());
    ASSERT_EQ(open_and_count(build("sample", spec_)).ierr, 0);
  }
  void TearDown() override {
    ::PACLOS();
    PaFiles::TearDown();
  }
  const BuildStream& stream(const std::string& id) const {
    for (const BuildStream& b : spec_.streams)
      if (b.id == id) return b;
    ADD_FAILURE() << "no stream " << id;
    return spec_.streams[0];
  }
  DatabaseSpec spec_;
};

// VFLASH type 1 at each stream's stored temperature and pressure, on its
// stored composition: the vapour, liquid and free-water fractions, the
// compositions of the phases present and the molar enthalpies of the stream
// and its phases the reader gives, within the single precision of the
// stored words.
TEST_F(SampleStreams, StoredSplitEqualsVflashTypeOne) {
  struct Case {
    const char* id;
    int phases;  // how many phases the stream holds at its state
  };
  const Case cases[] = {{"FEED", 3}, {"GAS", 1}, {"CONDENSATE", 1}, {"WATER", 1}, {"WARM GAS", 1}};
  ASSERT_EQ(spec_.streams.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const BuildStream& b = stream(c.id);
    const SampleFlash f = sample_vflash(c.id, b.z, b.temp, b.pres);
    ASSERT_EQ(f.status, 0);
    EXPECT_NEAR(stream_value(c.id, "Temperature"), f.t, 1e-4);
    EXPECT_NEAR(stream_value(c.id, "Pressure"), f.p, 1e-7 * f.p);
    const double vf = stream_value(c.id, "VaporFraction"), lf = stream_value(c.id, "LiquidFraction"),
                 wf = stream_value(c.id, "WaterFraction");
    EXPECT_NEAR(vf, f.fv, 2e-7);
    EXPECT_NEAR(lf, f.fl, 2e-7);
    EXPECT_NEAR(wf, f.fw, 2e-7);
    EXPECT_NEAR(vf + lf + wf, 1.0, 1e-6);  // single-precision records
    EXPECT_EQ((f.fv > 0) + (f.fl > 0) + (f.fw > 0), c.phases);
    const std::vector<float> y = stream_values(c.id, "VaporComposition"),
                             x = stream_values(c.id, "LiquidComposition");
    ASSERT_EQ(y.size(), kSampleflNc);
    ASSERT_EQ(x.size(), kSampleflNc);
    for (std::size_t i = 0; i < kSampleflNc; ++i) {
      if (f.fv > 0) {
        EXPECT_NEAR(y[i], f.y[i], 2e-7 * std::max(1.0, f.y[i])) << i;
      }
      if (f.fl > 0) {
        EXPECT_NEAR(x[i], f.x[i], 2e-7 * std::max(1.0, f.x[i])) << i;
      }
    }
    const double h = stream_value(c.id, "TotalMolarEnthalpy");
    EXPECT_NEAR(h, f.h(), 1e-6 * std::abs(f.h()));
    // The phases' enthalpies: the vapour's, and the liquids' (hydrocarbon
    // liquid and free water together) per kmol of liquid.
    if (f.fv > 0) {
      EXPECT_NEAR(stream_value(c.id, "VapMolarEnthalpy"), f.hv, 1e-6 * std::abs(f.hv));
    }
    if (f.fl + f.fw > 0) {
      const double hl = (f.fl * f.hl + f.fw * f.hw) / (f.fl + f.fw);
      EXPECT_NEAR(stream_value(c.id, "LiqMolarEnthalpy"), hl, 1e-6 * std::abs(hl));
    }
  }
  // The feed is in three phases: vapour, a hydrocarbon condensate and free
  // water, which the sample's set decants.
  const SampleFlash feed = sample_vflash("FEED", stream("FEED").z, 303.15, 6000.0);
  EXPECT_GT(feed.fv, 0.9);
  EXPECT_GT(feed.fl, 0.0);
  EXPECT_GT(feed.fw, 0.0);
  EXPECT_EQ(feed.w[kSampleflWater], 1.0);
}

// V-100 splits FEED into the phases of FEED's composition flashed at the
// separator's state (the temperature and pressure it stores): GAS the
// vapour, CONDENSATE the hydrocarbon liquid, WATER the free water, each at
// its phase's rate; every component balances over the separator; E-100
// heats GAS into WARM GAS without changing its rate or composition.
TEST_F(SampleStreams, SeparatorSplitsItsFeedIntoTheFlashPhases) {
  const RealAnswer t = real("Flash", "TempCalc", 1, "V-100"), p = real("Flash", "PresCalc", 1, "V-100");
  ASSERT_EQ(t.ierr, 0);
  ASSERT_EQ(p.ierr, 0);
  const BuildStream& feed = stream("FEED");
  const SampleFlash f = sample_vflash("FEED", feed.z, t.v[0], p.v[0]);
  ASSERT_EQ(f.status, 0);
  const double rate = stream_value("FEED", "TotalMolarRate");
  EXPECT_NEAR(rate, 1000.0, 1e-4);
  struct Product {
    const char* id;
    double share;
    const std::vector<double>& z;
  };
  const Product products[] = {{"GAS", f.fv, f.y}, {"CONDENSATE", f.fl, f.x}, {"WATER", f.fw, f.w}};
  std::vector<double> out(kSampleflNc, 0.0);
  for (const Product& q : products) {
    SCOPED_TRACE(q.id);
    EXPECT_NEAR(stream_value(q.id, "Temperature"), t.v[0], 1e-4);
    EXPECT_NEAR(stream_value(q.id, "Pressure"), p.v[0], 1e-7 * p.v[0]);
    const double r = stream_value(q.id, "TotalMolarRate");
    EXPECT_NEAR(r, rate * q.share, 2e-6 * rate);
    const std::vector<float> z = stream_values(q.id, "TotalComposition");
    ASSERT_EQ(z.size(), kSampleflNc);
    for (std::size_t i = 0; i < kSampleflNc; ++i) {
      EXPECT_NEAR(z[i], q.z[i], 2e-6 * std::max(1.0, q.z[i])) << i;
      out[i] += r * z[i];
    }
  }
  const std::vector<float> z = stream_values("FEED", "TotalComposition");
  ASSERT_EQ(z.size(), kSampleflNc);
  for (std::size_t i = 0; i < kSampleflNc; ++i) EXPECT_NEAR(out[i], rate * z[i], 1e-6 * rate) << i;

  EXPECT_EQ(stream_value("WARM GAS", "TotalMolarRate"), stream_value("GAS", "TotalMolarRate"));
  EXPECT_EQ(stream_values("WARM GAS", "TotalComposition"), stream_values("GAS", "TotalComposition"));
}

// The units' stored duties close the enthalpy balance with the enthalpies
// of the flash service: V-100's is FEED's enthalpy change from its own
// state to the separator's (its products are FEED's phases there), E-100's
// the gas's rise from GAS to WARM GAS.
TEST_F(SampleStreams, UnitDutiesBalanceTheFlashEnthalpies) {
  const BuildStream &feed = stream("FEED"), &gas = stream("GAS"), &warm = stream("WARM GAS");
  const SampleFlash f0 = sample_vflash("FEED", feed.z, feed.temp, feed.pres),
                    f1 = sample_vflash("FEED", feed.z, gas.temp, gas.pres),
                    g0 = sample_vflash("GAS", gas.z, gas.temp, gas.pres),
                    g1 = sample_vflash("GAS", gas.z, warm.temp, warm.pres);
  for (const SampleFlash* s : {&f0, &f1, &g0, &g1}) ASSERT_EQ(s->status, 0);
  struct Case {
    const char *cls, *unit;
    double want;
  };
  const Case cases[] = {{"Flash", "V-100", feed.rate * (f1.h() - f0.h())},
                        {"Hx", "E-100", gas.rate * (g1.h() - g0.h())}};
  for (const Case& c : cases) {
    const RealAnswer q = real(c.cls, "DutyCalc", 1, c.unit);
    ASSERT_EQ(q.ierr, 0) << c.unit;
    EXPECT_NE(c.want, 0.0) << c.unit;
    EXPECT_NEAR(q.v[0], c.want, 1e-3 * std::abs(c.want)) << c.unit;
  }
}

// The flash runs in a child process: the caller's open database is not
// touched, and a stream the spec does not hold is a clear failure.
TEST_F(SampleStreams, FlashedStreamsLeaveTheCallerAlone) {
  const std::vector<float> before = stream_values("FEED", "VaporFraction");
  std::vector<FlashedStream> f;
  std::string err;
  ASSERT_TRUE(flash_streams(spec_, {"FEED", "GAS"}, f, err)) << err;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NEAR(f[1].vapour + f[1].liquid + f[1].water, 1.0, 1e-12);
  EXPECT_EQ(stream_values("FEED", "VaporFraction"), before);
  EXPECT_FALSE(flash_streams(spec_, {"NOSUCH"}, f, err));
  EXPECT_NE(err.find("NOSUCH"), std::string::npos) << err;
  // A balance over a stream the spec does not hold, or one without a rate,
  // has no value rather than counting that stream as zero.
  EXPECT_TRUE(is_undef(enthalpy_balance(spec_, {"NOSUCH"}, {"GAS"})));
  DatabaseSpec s = spec_;
  s.streams[1].rate = kUndefReal;
  EXPECT_TRUE(is_undef(enthalpy_balance(s, {"FEED"}, {"GAS"})));
  EXPECT_FALSE(is_undef(enthalpy_balance(spec_, {"FEED"}, {"GAS"})));
}

// The transport keywords of the sample's streams answer a value of the
// phase that is there, or status 1 with nothing written for a phase the
// stream does not hold: the separator's free water (WATER) has no
// hydrocarbon liquid, its gas none, its condensate no vapour. A value is
// never a 0 standing for a missing answer.
TEST_F(SampleStreams, TransportKeywordsAnswerAValueOrStatusOne) {
  const char* liquid[] = {"LiqViscosity", "LiqThermalCond", "LiqSurfTension", "LiqDensityAct"};
  const char* vapour[] = {"VapViscosity", "VapThermalCond"};
  struct Case {
    const char* id;
    bool has_liquid, has_vapour;
  } cases[] = {{"FEED", true, true},
               {"GAS", false, true},
               {"CONDENSATE", true, false},
               {"WATER", false, false},
               {"WARM GAS", false, true}};
  for (const Case& c : cases)
    for (int phase = 1; phase <= 2; ++phase)
      for (const char* attr : phase == 1 ? std::vector<const char*>(std::begin(vapour), std::end(vapour))
                                         : std::vector<const char*>(std::begin(liquid), std::end(liquid))) {
        SCOPED_TRACE(std::string(c.id) + " " + attr);
        const std::string cls = "STREAM", a = attr, id = c.id;
        float v[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
        int n = -1, iuom = 4, idim = -1, ierr = -1;
        ::PADATR(cls.data(), static_cast<int>(cls.size()), a.data(), static_cast<int>(a.size()),
                 id.data(), static_cast<int>(id.size()), v, &n, &iuom, &idim, &ierr);
        if (phase == 1 ? c.has_vapour : c.has_liquid) {
          EXPECT_EQ(ierr, 0);
          EXPECT_EQ(n, 1);
          EXPECT_GT(v[0], 0.0f);
          EXPECT_TRUE(std::isfinite(v[0]));
        } else {
          EXPECT_EQ(ierr, 1);
          EXPECT_EQ(v[0], -7.0f);  // nothing written
        }
      }
}

}  // namespace
}  // namespace tvx::dbtest
