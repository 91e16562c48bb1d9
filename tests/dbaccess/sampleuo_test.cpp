// The unit operations of the sample database through the exported
// functions, as a client queries them: every keyword of the separator V-100
// ("Flash"), the gas heater E-100 ("Hx") and both through "UNIT", in the
// internal and the English unit sets, against the results the builder stored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patest.hpp"
#include "sampletest.hpp"
#include "tools/lib/tvxcolumn.hpp"
#include "tools/lib/tvxflashed.hpp"

namespace tvx::dbtest {
namespace {

// Unit definitions (NIST Special Publication 811, 2008, Appendix B): the
// British thermal unit (IT) 1055.05585262 J, the foot 0.3048 m, the pound
// 0.45359237 kg, standard gravity 9.80665 m/s2, the inch 0.0254 m;
// T/F = 1.8 T/K - 459.67.
constexpr double kBtuKj = 1.05505585262;
constexpr double kFt2 = 0.3048 * 0.3048;
constexpr double kPsiKpa = 0.45359237 * 9.80665 / (0.0254 * 0.0254) / 1000.0;

// A stored internal value of dimension class dim in unit set 2 (English).
double english(int dim, double v) {
  switch (dim) {
    case 1: return 1.8 * v - 459.67;         // K -> F
    case 2: return 1.8 * v;                  // K difference -> F difference
    case 4: case 5: return v / kPsiKpa;      // kPa -> psi
    case 12: return v / kFt2;                // m2 -> ft2
    case 26: return v / (kBtuKj * 1.0e6);    // kJ/h -> MM Btu/h
    case 36: return v * kFt2 / (kBtuKj * 1.8);          // kJ/(h m2 K) -> Btu/(h ft2 F)
    case 38: return v / (kBtuKj * 1.8 * 1000.0);        // kJ/(h K) -> k Btu/(h F)
    default: return v;
  }
}

std::string sampleuo_label(int dim, int set) {
  char buf[30];
  int ierr = -1;
  ::PAUOM1(&dim, &set, &ierr, buf, 30);
  return ierr == 0 ? std::string(ftrim(Str(buf, 30))) : std::string("?");
}

class SampleUnits : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    spec_ = sample_gas_plant(support_stem());
    const Counts c = open_and_count(build("gas", spec_));
    ASSERT_EQ(c.ierr, 0);
    ASSERT_EQ(c.nu, 3);
  }
  void TearDown() override {
    ::PACLOS();
    PaFiles::TearDown();
  }

  // A real keyword in sets 1 and 2: one value, the class, the stored value
  // converted (4-byte reals).
  void expect_real(const char* cls, const char* id, const char* attr, int dim, double want,
                   const char* unit2 = nullptr) {
    for (int set : {1, 2}) {
      const RealAnswer r = real(cls, attr, set, id, 4);
      SCOPED_TRACE(std::string(cls) + " " + id + " " + attr + " set " + std::to_string(set));
      EXPECT_EQ(r.ierr, 0);
      EXPECT_EQ(r.n, 1);
      EXPECT_EQ(r.idim, dim);
      const double w = set == 1 ? want : english(dim, want);
      EXPECT_NEAR(r.v[0], w, 2e-6 * std::abs(w) + 1e-5);
      if (set == 2 && unit2 != nullptr) {
        EXPECT_EQ(sampleuo_label(dim, 2), unit2);
      }
    }
  }
  void expect_int(const char* cls, const char* id, const char* attr, int want) {
    const IntAnswer a = ints(cls, attr, id);
    EXPECT_EQ(a.ierr, 0) << cls << " " << id << " " << attr;
    EXPECT_EQ(a.n, 1) << attr;
    EXPECT_EQ(a.v[0], want) << cls << " " << id << " " << attr;
  }
  void expect_texts(const char* cls, const char* id, const char* attr,
                    const std::vector<std::string>& want, int len = 12) {
    const TextAnswer t = texts(cls, attr, len, 20, id);
    EXPECT_EQ(t.ierr, 0) << cls << " " << id << " " << attr;
    ASSERT_EQ(t.n, static_cast<int>(want.size())) << attr;
    for (std::size_t k = 0; k < want.size(); ++k)
      EXPECT_EQ(t.v[k], padded(want[k], static_cast<std::size_t>(len))) << attr << " " << k;
  }
  // A keyword the unit cannot answer: status 1, no values written.
  void expect_none(const char* cls, const char* id, const char* attr) {
    const RealAnswer r = real(cls, attr, 1, id, 4);
    EXPECT_EQ(r.ierr, 1) << cls << " " << id << " " << attr;
    EXPECT_EQ(r.v[0], -7.0f) << attr;
  }
  // K-values of a unit (keyword attr) against those of its K-value stream:
  // its stored vapour over liquid fractions, as the stream reader gives them.
  void expect_stream_kvalues(const char* cls, const char* id, const char* attr,
                             const std::string& stream) {
    const RealAnswer k = real(cls, attr, 1, id);
    EXPECT_EQ(k.ierr, 0) << attr;
    ASSERT_EQ(k.n, 7) << attr;
    const std::vector<float> y = stream_values(stream, "VaporComposition"),
                             x = stream_values(stream, "LiquidComposition");
    ASSERT_EQ(y.size(), 7u);
    ASSERT_EQ(x.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
      ASSERT_GT(x[i], 0.0f) << i;
      EXPECT_NEAR(k.v[i], y[i] / x[i], 1e-6 * y[i] / x[i]) << attr << " " << i;
    }
    EXPECT_EQ(k.v[7], -7.0f) << attr;
  }
  DatabaseSpec spec_;
};

TEST_F(SampleUnits, SeparatorAnswersItsStoredResults) {
  // At the products' 303.15 K and 5950 kPa, with the duty that keeps it in
  // enthalpy balance with its streams.
  expect_real("Flash", "V-100", "TempCalc", 1, 303.15, "F");
  expect_real("Flash", "V-100", "PresCalc", 4, 5950.0, "PSIA");
  const REAL duty = enthalpy_balance(spec_, {"FEED"}, {"GAS", "CONDENSATE", "WATER"});
  EXPECT_GT(std::abs(duty), 1.0);  // kJ/h: the gas expands at constant temperature
  expect_real("Flash", "V-100", "DutyCalc", 26, duty, "MM BTU/HR");
  // K-values of GAS, the separator's vapour, over the liquid it is in
  // equilibrium with; they are the separator's: VFLASH of FEED's
  // composition at its state gives the same y/x.
  expect_stream_kvalues("Flash", "V-100", "KValues", "GAS");
  const SampleFlash f = sample_vflash("FEED", spec_.streams[0].z, 303.15, 5950.0);
  ASSERT_EQ(f.status, 0);
  const RealAnswer k = real("Flash", "KValues", 1, "V-100");
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(k.v[i], f.y[i] / f.x[i], 1e-5 * f.y[i] / f.x[i]) << i;
  expect_none("Flash", "V-100", "NoSuchKeyword");
}

TEST_F(SampleUnits, HeaterAnswersItsStoredResultsAndTheStreamsItNames) {
  const SampleExchanger h = sample_heater(spec_);
  // Side 2 (cold): GAS in at the separator's temperature, WARM GAS out.
  expect_real("Hx", "E-100", "ColdFeedTempCalc", 1, 303.15, "F");
  expect_real("Hx", "E-100", "ColdProdTempCalc", 1, h.cold_out);
  expect_real("Hx", "E-100", "DutyCalc", 26, h.duty, "MM BTU/HR");
  expect_real("Hx", "E-100", "UValueCalc", 36, h.u, "BTU/HR-FT2-F");
  expect_real("Hx", "E-100", "AreaCalc", 12, h.area, "FT2");
  expect_real("Hx", "E-100", "UACalc", 38, h.ua, "M BTU/HR-F");  // thousand Btu
  expect_real("Hx", "E-100", "LMTDFactorCalc", 0, 1.0);
  expect_real("Hx", "E-100", "HotDeltaP", 5, 0.0, "PSI");
  expect_real("Hx", "E-100", "ColdDeltaP", 5, 50.0);
  // Side 1 is the steam: no streams, so its temperatures, the mean
  // difference and its K-values have no answer.
  for (const char* attr : {"HotFeedTempCalc", "HotProdTempCalc", "MTDCalc", "HotKValues"})
    expect_none("Hx", "E-100", attr);
  expect_int("Hx", "E-100", "NumberShellPasses", 1);
  expect_int("Hx", "E-100", "NumberTubePasses", 2);
  expect_int("Hx", "E-100", "NumberHotFeeds", 0);
  expect_int("Hx", "E-100", "NumberHotProds", 0);
  expect_int("Hx", "E-100", "NumberColdFeeds", 1);
  expect_int("Hx", "E-100", "NumberColdProds", 1);
  expect_int("Hx", "E-100", "ExchTypeFlag", 1);  // a utility exchanger
  expect_int("Hx", "E-100", "ExchSideFlag", 1);
  expect_int("Hx", "E-100", "ExchUtilFlag", h.utility_flag);
  expect_int("Hx", "E-100", "ExchAttachFlag", 0);
  expect_texts("Hx", "E-100", "ExchAttachColu", {""});
  expect_stream_kvalues("Hx", "E-100", "ColdKValues", "WARM GAS");
  // The heater is no flash drum.
  expect_none("Flash", "E-100", "TempCalc");
}

TEST_F(SampleUnits, HeaterResultsAreConsistent) {
  // Q = UA * MTD = U * A * MTD, with the logarithmic mean against steam at
  // 393.15 K (120 C): (90 - 70) / ln(90 / 70) K.
  const SampleExchanger h = sample_heater(spec_);
  EXPECT_NEAR(h.mtd, 20.0 / std::log(90.0 / 70.0), 1e-9);
  EXPECT_NEAR(h.u * h.area * h.mtd, h.duty, 1e-6 * h.duty);
  // The duty is the gas's enthalpy rise from GAS to WARM GAS at its rate,
  // both enthalpies as VFLASH gives them at the streams' states.
  const BuildStream &gas = spec_.streams[1], &warm = spec_.streams[4];
  ASSERT_EQ(gas.id, "GAS");
  ASSERT_EQ(warm.id, "WARM GAS");
  const SampleFlash in = sample_vflash("GAS", gas.z, gas.temp, gas.pres),
                    out = sample_vflash("GAS", gas.z, warm.temp, warm.pres);
  ASSERT_EQ(in.status, 0);
  ASSERT_EQ(out.status, 0);
  EXPECT_NEAR(h.duty, gas.rate * (out.h() - in.h()), 1e-4 * h.duty);
  // More than the ideal-gas rise: the gas's heat capacity at 59 bar
  // exceeds its ideal-gas value, and the 50 kPa drop at constant
  // temperature raises a real gas's enthalpy. Ideal-gas heat capacities at
  // 298.15 K, kJ/(kmol K) (NIST Chemistry WebBook; they rise with
  // temperature, so they bound the mean over 303-323 K from below).
  const double cp_ideal[] = {35.69, 52.49, 73.60, 98.49, 29.12, 37.12, 33.58};
  double cp = 0.0;
  for (std::size_t i = 0; i < 7; ++i) cp += gas.z[i] * cp_ideal[i];
  EXPECT_GT(h.duty, gas.rate * cp * (warm.temp - gas.temp));
}

TEST_F(SampleUnits, UnitClassAnswersForEveryUnit) {
  expect_texts("UNIT", " ", "IDS", {"V-100", "E-100", "T-100"});
  expect_texts("UNIT", "T-100", "CLASS", {"Colu"}, 20);
  expect_texts("UNIT", "V-100", "CLASS", {"Flash"}, 20);
  expect_texts("UNIT", "E-100", "CLASS", {"Hx"}, 20);
  expect_texts("UNIT", "V-100", "TYPE", {"FLASH"}, 20);
  expect_texts("UNIT", "E-100", "TYPE", {"HX"}, 20);
  expect_int("UNIT", "V-100", "NumberFeeds", 1);
  expect_int("UNIT", "V-100", "NumberProducts", 3);
  expect_int("UNIT", "E-100", "NumberFeeds", 1);
  expect_int("UNIT", "E-100", "NumberProducts", 1);
  expect_int("UNIT", "E-100", "NumberSides", 2);
  expect_texts("UNIT", "V-100", "FeedData", {"FEED"});
  expect_texts("UNIT", "V-100", "ProdData", {"GAS", "CONDENSATE", "WATER"});
  expect_texts("UNIT", "E-100", "FeedData", {"GAS"});
  expect_texts("UNIT", "E-100", "ProdData", {"WARM GAS"});
}

// The stabiliser answers its configuration, its stored profiles and, as the
// opened sample is on the computed path, tray compositions rebuilt from its
// trays: each liquid row sums to 1, and tray 1 (a total condenser) has no
// vapour.
TEST_F(SampleUnits, StabiliserAnswersItsTrays) {
  expect_int("Colu", "T-100", "NumberOfTrays", kStabiliserTrays);
  expect_int("Colu", "T-100", "CondenserType", 1);
  expect_real("Colu", "T-100", "CondenserDuty", 26, -2.6e6);
  const ColumnTrays t = stabiliser_trays(sample_components(), 3);
  const RealAnswer temps = real("Colu", "TrayTemperatures", 1, "T-100", 20);
  ASSERT_EQ(temps.n, kStabiliserTrays);
  for (int k = 0; k < kStabiliserTrays; ++k)
    EXPECT_NEAR(temps.v[static_cast<std::size_t>(k)], t.temp[static_cast<std::size_t>(k)], 1e-4);
  const RealAnswer x = real("Colu", "TrayLiquidMoleFracs", 1, "T-100", 100);
  const RealAnswer y = real("Colu", "TrayVaporMoleFracs", 1, "T-100", 100);
  ASSERT_EQ(x.ierr, 0);
  ASSERT_EQ(x.n, kStabiliserTrays * 7);
  for (int tray = 0; tray < kStabiliserTrays; ++tray) {
    double sx = 0.0, sy = 0.0;
    for (int i = 0; i < 7; ++i) {
      sx += x.v[static_cast<std::size_t>(tray * 7 + i)];
      sy += y.v[static_cast<std::size_t>(tray * 7 + i)];
    }
    EXPECT_NEAR(sx, 1.0, 1e-6);
    EXPECT_NEAR(sy, tray == 0 ? 0.0 : 1.0, 1e-6);
  }
}

// The heater's product is a stream of the sample like the others.
TEST_F(SampleUnits, WarmGasStreamHoldsTheHeaterOutlet) {
  const SampleExchanger h = sample_heater(spec_);
  const RealAnswer t = real("STREAM", "Temperature", 1, "WARM GAS", 4);
  EXPECT_EQ(t.ierr, 0);
  EXPECT_NEAR(t.v[0], h.cold_out, 1e-4);
  const RealAnswer p = real("STREAM", "Pressure", 1, "WARM GAS", 4);
  EXPECT_NEAR(p.v[0], h.cold_out_pres, 1e-3);
  EXPECT_NEAR(5950.0 - p.v[0], h.cold_dp, 1e-3);
}

}  // namespace
}  // namespace tvx::dbtest
