// Column tray readers: the tray loaders, the tray compositions and K-values
// on both paths, the stored and computed tray properties, the tray stream
// evaluation, and the builder's column result records they read.
#include "dbaccess/pacol2.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "datamgr/cminit.hpp"
#include "datamgr/kolsld.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/uoplod.hpp"
#include "dbaccess/pacolu.hpp"
#include "dbaccess/strprx.hpp"
#include "runtime/irdiff.hpp"
#include "tools/lib/tvxcolumn.hpp"
#include "uotest.hpp"

namespace tvx::uotest {
namespace {

using namespace col8;

constexpr INTEGER kTagTrays = 4;
constexpr INTEGER kPacol2Nc = 7;  // the sample's components
// Stream numbers of the sample: FEED, GAS, CONDENSATE, WATER, WARM GAS.
constexpr INTEGER kFeed = 1, kPacol2Gas = 2, kCondensate = 3, kPacol2Water = 4;

// Value w of real sector j of the tagged column and of its property block
// (phase sector 1 or 3).
REAL result_tag(int j, INTEGER w) { return j + w / 1000.0; }
REAL block_tag(int sector, int b, INTEGER t) { return 100.0 * sector + b + t / 1000.0; }

std::vector<REAL> tags(int j, INTEGER n) {
  std::vector<REAL> v;
  for (INTEGER w = 1; w <= n; ++w) v.push_back(result_tag(j, w));
  return v;
}

// A column of kTagTrays trays whose every stored value is its tag.
ColumnTrays tagged_trays() {
  ColumnTrays c;
  c.nc = kPacol2Nc;
  // Real sectors 7..18 in order.
  std::vector<REAL> ColumnTrays::*const per_tray[] = {
      &ColumnTrays::temp,  &ColumnTrays::pres,    &ColumnTrays::net_vap, &ColumnTrays::net_liq,
      &ColumnTrays::tot_vap, &ColumnTrays::tot_liq, &ColumnTrays::h_vap, &ColumnTrays::h_liq,
      &ColumnTrays::word3, &ColumnTrays::word4,   &ColumnTrays::cp_vap,  &ColumnTrays::cp_liq};
  for (int j = kol::kTemp; j <= kol::kCpLiq; ++j) c.*per_tray[j - kol::kTemp] = tags(j, kTagTrays);
  c.y = tags(20, kTagTrays * kPacol2Nc);
  c.x = tags(21, kTagTrays * kPacol2Nc);
  c.k = tags(22, kTagTrays * kPacol2Nc);
  c.template_code = 70000 + kCondensate;
  c.method_sets = {101, 201, 301, 401};
  for (INTEGER b = 1; b <= kColumnPropBlocks; ++b)
    for (INTEGER t = 1; t <= kTagTrays; ++t) {
      c.vap_blocks.push_back(block_tag(1, static_cast<int>(b), t));
      c.liq_blocks.push_back(block_tag(3, static_cast<int>(b), t));
    }
  return c;
}

ColumnData tagged_config() {
  ColumnData d;
  d.section[kTrays] = kTagTrays;
  d.section[kAlgorithm] = 3;
  return d;
}

constexpr std::pair<const char*, REAL> kThresholds[] = {
    {"V-ALL", 0.99999996}, {"V-MIXED", 0.9999999}, {"V-TRACE", 4e-8}};
constexpr INTEGER kThresholdStates[] = {sx::kAllVapour, sx::kMixed, sx::kAllLiquid};

class TrayDb : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = sample_gas_plant(support_stem());
    without_transport_methods(s);  // the tray transport properties cannot be formed
    // Identifiers for the number reader (streams 6, 7, 8, 9).
    for (const char* id : {"1234 OVHD", "  42", "C3-X", "-7"}) {
      BuildStream b = s.streams[kPacol2Gas - 1];
      b.id = id;
      s.streams.push_back(b);
    }
    // Vapour fractions either side of the phase-state thresholds (streams
    // 10, 11, 12): the feed's composition and conditions.
    for (const auto& [id, v] : kThresholds) {
      BuildStream b = s.streams[kFeed - 1];
      b.id = id;
      b.vapour = v;
      b.liquid = 1.0 - v;
      b.water = 0.0;
      s.streams.push_back(b);
    }
    const ColumnTrays stab = stabiliser_trays(s.components, kCondensate);
    s.units.push_back(column_unit("T-100", kUnitColumn, stabiliser_config(), stab));
    s.units.push_back(column_unit("C-TAG", kUnitSide, tagged_config(), tagged_trays()));
    ColumnTrays none = stab;  // the template names no stream
    none.template_code = 999;
    s.units.push_back(column_unit("C-NOTMPL", kUnitColumn, stabiliser_config(), none));
    ColumnTrays half = stab;  // the loaders know only the first half of the trays
    half.loader_trays = kStabiliserTrays / 2;
    s.units.push_back(column_unit("C-HALF", kUnitColumn, stabiliser_config(), half));
    ColumnTrays noset = stab;  // tray 4 names a method set the case lacks
    noset.method_sets[3] = 7;
    s.units.push_back(column_unit("C-NOSET", kUnitColumn, stabiliser_config(), noset));
    ColumnData empty = tagged_config();  // no trays
    empty.section[kTrays] = 0;
    s.units.push_back(column_unit("C-EMPTY", kUnitColumn, empty, ColumnTrays{}));
    open_counted(s);
    trays_ = stab;
  }
  void TearDown() override {
    computed(true);
    UnitDb::TearDown();
  }
  // The data-fill level: 0 (what the open leaves of a complete case) asks
  // the computed path, 1 the stored one.
  static void computed(bool on) { g_gcl.w(gcl::kFillLevel) = on ? 0 : 1; }
  ColumnTrays trays_;
};

// ---- the builder's column record ----

TEST_F(TrayDb, BuilderLocatesEveryColumnResult) {
  const INTEGER unit = unit_of("C-TAG");
  INTEGER st = 0;
  UOPLOD(unit, uo::kModeWhole, st);
  for (int j = kol::kTemp; j <= kol::kKRows; ++j) {
    if (j == 19) continue;
    SCOPED_TRACE(j);
    const INTEGER n = j >= kol::kYRows ? kTagTrays * kPacol2Nc : kTagTrays;
    ASSERT_EQ(uo_real_len(j), n);
    for (INTEGER w = 1; w <= n; ++w) {
      REAL a = 0.0, b = 0.0;
      ASSERT_TRUE(uo_real(j, w, a));
      ASSERT_TRUE(uo_real_at(kol::kSectorWord + j, w, b));
      EXPECT_EQ(a, result_tag(j, w));
      EXPECT_EQ(b, a);
    }
  }
  EXPECT_EQ(col_loader_trays(), kTagTrays);
  for (INTEGER t = 1; t <= kTagTrays; ++t) EXPECT_EQ(col_tray_method_set(t), 1);
  EXPECT_EQ(col_template_stream(), kCondensate);
  INTEGER tray_count = 0;
  EXPECT_TRUE(uo_int_at(kSection, kTrays, tray_count));
  EXPECT_EQ(tray_count, kTagTrays);
  UNFREE(unit, 0);
}

// ---- compositions and K-values ----

// The rows a composition keyword answers, tray after tray.
std::vector<REAL> rows(const std::vector<REAL>& v, INTEGER trays) {
  return std::vector<REAL>(v.begin(), v.begin() + trays * kPacol2Nc);
}

TEST_F(TrayDb, StoredRowsAnswerInEveryUnitSetUnconverted) {
  computed(false);
  const ColumnTrays t = tagged_trays();
  sweep("Side", "C-TAG",
        {{"TrayLiquidMoleFracs", 0, rows(t.x, kTagTrays)},
         {"TrayVaporMoleFracs", 0, rows(t.y, kTagTrays)},
         {"TrayVleKValues", 0, rows(t.k, kTagTrays)}});
}

TEST_F(TrayDb, ComputedRowsAreTheStoredRowsNormalised) {
  computed(true);
  const ColumnTrays t = tagged_trays();
  std::vector<REAL> x, y, k;
  for (INTEGER tr = 0; tr < kTagTrays; ++tr) {
    const auto b = t.x.begin() + tr * kPacol2Nc, c = t.y.begin() + tr * kPacol2Nc;
    const REAL sx = std::accumulate(b, b + kPacol2Nc, 0.0), sy = std::accumulate(c, c + kPacol2Nc, 0.0);
    for (INTEGER i = 0; i < kPacol2Nc; ++i) {
      x.push_back(b[i] / sx);
      y.push_back(c[i] / sy);
      k.push_back(y.back() / x.back());
    }
  }
  sweep("Colu", "C-TAG",
        {{"TrayLiquidMoleFracs", 0, x}, {"TrayVaporMoleFracs", 0, y}, {"TrayVleKValues", 0, k}});
}

TEST_F(TrayDb, StabiliserComputedRowsEqualItsStoredRows) {
  for (const char* key : {"TrayLiquidMoleFracs", "TrayVaporMoleFracs", "TrayVleKValues"}) {
    SCOPED_TRACE(key);
    computed(false);
    const Answer s = query("Colu", key, "T-100");
    computed(true);
    const Answer c = query("Colu", key, "T-100");
    ASSERT_EQ(s.ierr, 0);
    ASSERT_EQ(c.ierr, 0);
    ASSERT_EQ(s.nval, kStabiliserTrays * kPacol2Nc);
    ASSERT_EQ(c.nval, s.nval);
    for (INTEGER v = 0; v < s.nval; ++v) EXPECT_NEAR(c.r[v], s.r[v], 1e-12) << v;
  }
  // Tray 1 (total condenser) has no vapour; water is absent: its K is 0.
  computed(true);
  const Answer y = query("Colu", "TrayVaporMoleFracs", "T-100");
  const Answer k = query("Colu", "TrayVleKValues", "T-100");
  const Answer x = query("Colu", "TrayLiquidMoleFracs", "T-100");
  for (INTEGER i = 0; i < kPacol2Nc; ++i) EXPECT_EQ(y.r[i], 0.0);
  for (INTEGER t = 1; t <= kStabiliserTrays; ++t) {
    const std::size_t w = static_cast<std::size_t>((t - 1) * kPacol2Nc + kPacol2Nc - 1);
    EXPECT_EQ(x.r[w], 0.0);
    EXPECT_EQ(k.r[w], 0.0);
    // Each row sums to 1 (tray 1's vapour row excepted) and K = y / x.
    REAL sx = 0.0, sy = 0.0;
    for (INTEGER i = 0; i < kPacol2Nc; ++i) {
      const std::size_t v = static_cast<std::size_t>((t - 1) * kPacol2Nc + i);
      sx += x.r[v];
      sy += y.r[v];
      if (x.r[v] > 0.0) {
        EXPECT_NEAR(k.r[v], y.r[v] / x.r[v], 1e-12);
      }
    }
    EXPECT_NEAR(sx, 1.0, 1e-12);
    EXPECT_NEAR(sy, t == 1 ? 0.0 : 1.0, 1e-12);
  }
  // No temporary tray stream is left: another query reuses the numbers.
  const INTEGER numbers = ISRNOS();
  query("Colu", "TrayVleKValues", "T-100");
  EXPECT_EQ(ISRNOS(), numbers);
  for (INTEGER s = 1; s <= ISRNOS(); ++s) EXPECT_NE(ISRSTA(s), sr::kInternal) << s;
}

TEST_F(TrayDb, TraysThatCannotBeFormedAnswerZeroWithStatusOne) {
  computed(true);
  // No template stream: every tray zero.
  const Answer a = query("Colu", "TrayLiquidMoleFracs", "C-NOTMPL");
  EXPECT_EQ(a.ierr, 1);
  ASSERT_EQ(a.nval, kStabiliserTrays * kPacol2Nc);
  for (INTEGER v = 0; v < a.nval; ++v) EXPECT_EQ(a.r[v], 0.0);
  // The loaders know trays 1..5: those answer, trays 6..10 are zeros (not
  // tray 5's values).
  const Answer h = query("Colu", "TrayLiquidMoleFracs", "C-HALF");
  const Answer f = query("Colu", "TrayLiquidMoleFracs", "T-100");
  EXPECT_EQ(h.ierr, 1);
  EXPECT_EQ(f.ierr, 0);
  for (INTEGER v = 0; v < h.nval; ++v)
    EXPECT_EQ(h.r[v], v < kStabiliserTrays / 2 * kPacol2Nc ? f.r[v] : 0.0) << v;
  EXPECT_EQ(pin_level(unit_of("C-HALF")), 0);
}

// ---- stored and computed tray properties ----

// One tray property keyword: the class its values convert in, the IDIM it
// reports and the internal values.
struct PropRow {
  const char* keyword;
  INTEGER dim, idim;
  std::vector<REAL> internal;
};

// Each keyword in unit sets 1, 2, 5: status 0, the IDIM, one value per tray
// converted in its class, nothing past the count, the unit released.
void sweep_props(const char* id, const std::vector<PropRow>& table, REAL tol = 1e-9) {
  for (INTEGER set : kSets)
    for (const PropRow& e : table) {
      SCOPED_TRACE(std::string(e.keyword) + " set " + std::to_string(set));
      const Answer a = query("Colu", e.keyword, id, set);
      EXPECT_EQ(a.ierr, 0);
      EXPECT_EQ(a.itype, pa::kReal);
      EXPECT_EQ(a.idim, e.idim);
      ASSERT_EQ(a.nval, static_cast<INTEGER>(e.internal.size()));
      for (std::size_t k = 0; k < e.internal.size(); ++k) {
        const REAL want = converted(e.internal[k], e.dim, 1, set);
        EXPECT_NEAR(a.r[k], want, tol * std::max(1.0, std::abs(want))) << k;
      }
      EXPECT_EQ(a.r[e.internal.size()], kGuardReal);
      EXPECT_EQ(pin_level(unit_of(id)), 0);
    }
}

TEST_F(TrayDb, StoredPropertiesReadTheLastBlockAndTheEnthalpyWords) {
  computed(false);
  auto block = [](int sector, int b) {
    std::vector<REAL> v;
    for (INTEGER t = 1; t <= kTagTrays; ++t) v.push_back(block_tag(sector, b, t));
    return v;
  };
  auto rate = [&](int sector, int j) {
    std::vector<REAL> v = block(sector, 3);
    for (INTEGER t = 1; t <= kTagTrays; ++t) v[static_cast<std::size_t>(t - 1)] *= result_tag(j, t);
    return v;
  };
  constexpr INTEGER kH = pa::kMolar + 28, kS = pa::kMolar + 29;
  sweep_props("C-TAG", {{"TrayVapMolecWeight", 0, 0, block(1, 3)},
                        {"TrayVapWeightRate", 32, 32, rate(1, kol::kTotVap)},
                        {"TrayVapDensityAct", 20, 20, block(1, 7)},
                        {"TrayVapVolumeRateAct", 34, 34, block(1, 5)},
                        {"TrayVapVolumeRateStd", 34, 34, block(1, 4)},
                        {"TrayVapEnthalpy", 28, kH, tags(kol::kHVap, kTagTrays)},
                        {"TrayVapViscosity", 40, 40, block(1, 8)},
                        {"TrayVapThermalCond", 35, 35, block(1, 9)},
                        {"TrayVapEntropy", 29, kS, block(1, 10)},
                        {"TrayLiqMolecWeight", 0, 0, block(3, 3)},
                        {"TrayLiqWeightRate", 32, 32, rate(3, kol::kTotLiq)},
                        {"TrayLiqDensityAct", 19, 19, block(3, 7)},
                        {"TrayLiqVolumeRateAct", 33, 33, block(3, 5)},
                        {"TrayLiqVolumeRateStd", 33, 33, block(3, 4)},
                        {"TrayLiqSpecGravity", 0, 0, block(3, 1)},
                        {"TrayLiqEnthalpy", 28, kH, tags(kol::kHLiq, kTagTrays)},
                        {"TrayLiqViscosity", 40, 40, block(3, 8)},
                        {"TrayLiqThermalCond", 35, 35, block(3, 9)},
                        {"TrayLiqSurfTens", 42, 42, block(3, 11)},
                        {"TrayLiqEntropy", 29, kS, block(3, 10)}});
}

TEST_F(TrayDb, StoredPropertyBlockIsReleasedAfterEveryQuery) {
  computed(false);
  query("Colu", "TrayLiqSurfTens", "C-TAG");
  INTEGER probe = ICMGTI(1, 0);
  const INTEGER first = probe;
  CMFREI(probe);
  for (int q = 0; q < 1000; ++q) query("Colu", "TrayLiqSurfTens", "C-TAG");
  probe = ICMGTI(1, 0);
  EXPECT_EQ(probe, first);
  CMFREI(probe);
}

TEST_F(TrayDb, UnknownTrayKeywordsOnBothPaths) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "computed" : "stored");
    computed(on);
    lines().clear();
    const Answer a = query("Colu", "TrayVapColour", "T-100");
    EXPECT_EQ(a.ierr, 1);
    EXPECT_EQ(a.nval, 0);
    EXPECT_EQ(a.r[0], kGuardReal);
    // The computed path reports through the frame; the stored path prints
    // its line on the console instead.
    EXPECT_EQ(lines().size(), on ? 1u : 0u);
    EXPECT_EQ(pin_level(unit_of("T-100")), 0);
  }
}

// Sum over the components of a row times a constant of the sample's
// components.
REAL row_sum(const std::vector<REAL>& rows, INTEGER t, REAL BuildComponent::*c) {
  REAL s = 0.0;
  for (INTEGER i = 0; i < kPacol2Nc; ++i)
    s += rows[static_cast<std::size_t>((t - 1) * kPacol2Nc + i)] * (sample_components()[static_cast<std::size_t>(i)].*c);
  return s;
}

TEST_F(TrayDb, ComputedPropertiesMeetTheirIdentities) {
  computed(true);
  auto values = [&](const char* key) {
    const Answer a = query("Colu", key, "T-100", 1);
    EXPECT_EQ(a.ierr, 0) << key;
    EXPECT_EQ(a.nval, kStabiliserTrays) << key;
    return a;
  };
  const Answer mwv = values("TrayVapMolecWeight"), mwl = values("TrayLiqMolecWeight");
  const Answer wv = values("TrayVapWeightRate"), wl = values("TrayLiqWeightRate");
  const Answer sv = values("TrayVapVolumeRateStd");
  const Answer av = values("TrayVapVolumeRateAct"), dv = values("TrayVapDensityAct");
  const Answer al = values("TrayLiqVolumeRateAct"), dl = values("TrayLiqDensityAct");
  const Answer hv = values("TrayVapEnthalpy"), hl = values("TrayLiqEnthalpy");
  const Answer sg = values("TrayLiqSpecGravity");
  EXPECT_EQ(hv.idim, pa::kMolar + 28);
  // Ideal-gas molar volume at the standard conditions 288.7056 K (60 F)
  // and 101.325 kPa: R T / P, about 23.69 m3/kmol.
  const REAL vstd = kGasConstant * 288.7055555555556 / 101.325;
  for (INTEGER t = 1; t <= kStabiliserTrays; ++t) {
    SCOPED_TRACE(t);
    const auto i = static_cast<std::size_t>(t - 1);
    const REAL v = trays_.net_vap[i], l = trays_.net_liq[i];
    // Molar masses of the phases: sum of x_i M_i with the molar masses of
    // Poling, Prausnitz and O'Connell, Appendix A (the sample's constants).
    EXPECT_NEAR(mwv.r[i], row_sum(trays_.y, t, &BuildComponent::mw), 1e-9 * 60);
    EXPECT_NEAR(mwl.r[i], row_sum(trays_.x, t, &BuildComponent::mw), 1e-9 * 60);
    // Specific gravity of the liquid by ideal volume mixing of the
    // components' 60 F / 60 F specific gravities (GPSA Engineering Data
    // Book, Fig. 23-2): sum x_i M_i / sum (x_i M_i / SG_i).
    REAL vol = 0.0;
    for (INTEGER c = 0; c < kPacol2Nc; ++c) {
      const BuildComponent& m = sample_components()[static_cast<std::size_t>(c)];
      vol += trays_.x[static_cast<std::size_t>((t - 1) * kPacol2Nc + c)] * m.mw / m.sg;
    }
    EXPECT_NEAR(sg.r[i], mwl.r[i] / vol, 1e-9);
    // Mass rate = molar mass x molar rate; the actual volume rate times the
    // density gives it back.
    EXPECT_NEAR(wv.r[i], mwv.r[i] * v, 1e-9 * std::max(1.0, wv.r[i]));
    EXPECT_NEAR(wl.r[i], mwl.r[i] * l, 1e-9 * wl.r[i]);
    EXPECT_NEAR(av.r[i] * dv.r[i], wv.r[i], 1e-9 * std::max(1.0, wv.r[i]));
    EXPECT_NEAR(al.r[i] * dl.r[i], wl.r[i], 1e-9 * wl.r[i]);
    EXPECT_NEAR(sv.r[i], vstd * v, 1e-5 * std::max(1.0, vstd * v));
    // Enthalpies are the tray's own words.
    EXPECT_NEAR(hv.r[i], trays_.h_vap[i], 1e-9 * std::max(1.0, std::abs(hv.r[i])));
    EXPECT_NEAR(hl.r[i], trays_.h_liq[i], 1e-9 * std::abs(hl.r[i]));
    if (t == 1) {
      // No vapour on the total condenser's tray.
      for (const Answer* a : {&mwv, &wv, &sv, &av, &dv, &hv}) EXPECT_EQ(a->r[i], 0.0);
      continue;
    }
    // The vapour's compressibility factor P M / (rho R T) lies between the
    // liquid-like and the ideal-gas values for a light hydrocarbon vapour
    // at 14 bar.
    const REAL z = trays_.pres[i] * mwv.r[i] / (dv.r[i] * kGasConstant * trays_.temp[i]);
    EXPECT_GT(z, 0.6);
    EXPECT_LT(z, 1.0);
    // A liquid of light hydrocarbons is lighter than water and denser than
    // its vapour.
    EXPECT_GT(dl.r[i], 5.0 * dv.r[i]);
    EXPECT_LT(dl.r[i], 1000.0);
  }
}

// The fixture's method set has no transport methods: those tray properties
// cannot be formed and answer 0.0 with status 1.
TEST_F(TrayDb, ComputedPropertiesWithoutAMethodAnswerZeroWithStatusOne) {
  computed(true);
  for (const char* key : {"TrayVapViscosity", "TrayVapThermalCond", "TrayLiqViscosity",
                          "TrayLiqThermalCond", "TrayLiqSurfTens"}) {
    SCOPED_TRACE(key);
    const Answer a = query("Colu", key, "T-100", 2);
    EXPECT_EQ(a.ierr, 1);
    ASSERT_EQ(a.nval, kStabiliserTrays);
    for (INTEGER t = 0; t < kStabiliserTrays; ++t) EXPECT_EQ(a.r[t], 0.0);
  }
}

TEST_F(TrayDb, ComputedEntropiesAndTheirFailures) {
  computed(true);
  const Answer s = query("Colu", "TrayVapEntropy", "T-100", 1);
  EXPECT_EQ(s.ierr, 0);
  EXPECT_EQ(s.idim, pa::kMolar + 29);
  ASSERT_EQ(s.nval, kStabiliserTrays);
  EXPECT_EQ(s.r[0], 0.0);  // no vapour on tray 1
  for (INTEGER t = 2; t <= kStabiliserTrays; ++t) EXPECT_NE(s.r[static_cast<std::size_t>(t - 1)], 0.0);
  // Tray 4 names a method set the case lacks: trays 4.. answer 0.0 with
  // status 1, trays 1..3 as before.
  const Answer f = query("Colu", "TrayVapEntropy", "C-NOSET", 1);
  EXPECT_EQ(f.ierr, 1);
  for (INTEGER t = 1; t <= kStabiliserTrays; ++t) {
    const auto i = static_cast<std::size_t>(t - 1);
    EXPECT_EQ(f.r[i], t < 4 ? s.r[i] : 0.0) << t;
  }
}

// The stabiliser's stored blocks hold what the computed path forms from the
// same trays for the molar masses, the mass rates where the total rate is
// the net rate, the enthalpies and the ideal-gas standard volume rate.
TEST_F(TrayDb, ComputedAndStoredPropertiesOfOneColumnAgree) {
  for (const char* key : {"TrayVapMolecWeight", "TrayLiqMolecWeight", "TrayVapWeightRate",
                          "TrayVapEnthalpy", "TrayLiqEnthalpy", "TrayVapVolumeRateStd"}) {
    SCOPED_TRACE(key);
    for (INTEGER set : kSets) {
      computed(true);
      const Answer c = query("Colu", key, "T-100", set);
      computed(false);
      const Answer s = query("Colu", key, "T-100", set);
      ASSERT_EQ(c.ierr, 0);
      ASSERT_EQ(s.ierr, 0);
      EXPECT_EQ(c.idim, s.idim);
      ASSERT_EQ(c.nval, kStabiliserTrays);
      ASSERT_EQ(s.nval, kStabiliserTrays);
      for (INTEGER t = 0; t < kStabiliserTrays; ++t)
        EXPECT_NEAR(c.r[t], s.r[t], 1e-9 * std::max(1.0, std::abs(s.r[t]))) << t;
    }
  }
}

TEST_F(TrayDb, ColumnWithoutTraysAnswersNoValues) {
  for (bool on : {true, false}) {
    computed(on);
    for (const char* key : {"TrayLiquidMoleFracs", "TrayVleKValues", "TrayVapMolecWeight",
                            "TrayLiqEntropy", "TrayLiqSurfTens"}) {
      SCOPED_TRACE(std::string(key) + (on ? " computed" : " stored"));
      const Answer a = query("Colu", key, "C-EMPTY");
      EXPECT_EQ(a.ierr, 0);
      EXPECT_EQ(a.nval, 0);
      EXPECT_EQ(a.r[0], kGuardReal);
    }
  }
}

// 500 trays of 45 components exceed the 20,000 values a query hands out:
// the rows of whole trays that fit are answered, with status 1.
class WideColumn : public UnitDb {};

TEST_F(WideColumn, RowsBeyondTheResultAreaAreCutWithStatusOne) {
  constexpr INTEGER kWide = 45;
  DatabaseSpec s = sized_gas_plant(support_stem(), kWide, 2, 0);
  ColumnData d = tagged_config();
  d.section[kTrays] = kMaxTrays;
  ColumnTrays t;
  t.template_code = 1;
  s.units.push_back(column_unit("C-WIDE", kUnitColumn, d, t));
  open_counted(s);
  for (INTEGER level : {0, 1}) {
    g_gcl.w(gcl::kFillLevel) = level;
    const Answer a = query("Colu", "TrayVleKValues", "C-WIDE", 1, pa::kReal, pa::kMaxValues + 10);
    EXPECT_EQ(a.ierr, 1);
    EXPECT_EQ(a.nval, pa::kMaxValues / kWide * kWide);
    EXPECT_EQ(a.r[static_cast<std::size_t>(a.nval)], kGuardReal);
  }
  g_gcl.w(gcl::kFillLevel) = 0;
}

// ---- the tray loaders ----

TEST_F(TrayDb, LoadersFromMemoryAndFromTheStoredRecordAgree) {
  const INTEGER unit = unit_of("T-100"), other = unit_of("C-TAG");
  // Words both loaders write: conditions, rate, header words 3 and 4, the
  // phase enthalpies and fractions, free water, and the three vectors.
  const int words[] = {1, 2, 3, 4, 11, 14, 19, 20, 25, 26};
  for (INTEGER t : {1, 2, 7, kStabiliserTrays})
    for (INTEGER phase : {kol::kVapour, kol::kLiquid}) {
      SCOPED_TRACE(std::to_string(t) + " phase " + std::to_string(phase));
      std::vector<REAL> seen[2];
      for (int way = 0; way < 2; ++way) {
        INTEGER st = 0;
        UOPLOD(way == 0 ? unit : other, uo::kModeWhole, st);
        INTEGER a = 0;
        SRDUP(kCondensate, a);
        SRSETT(a);
        SRSET(a, kSrWritable);
        KOLSLD(unit, t, phase, st);  // in memory first, then from the record
        EXPECT_EQ(st, 0);
        const CurStream& c = g_head.cur(sr::kWork);
        for (int w : words) seen[way].push_back(cm_getr(c.rh(w)));
        for (int v = 1; v <= 3; ++v)
          for (int i = 1; i <= kPacol2Nc; ++i) seen[way].push_back(cm_getr(c.vec(v, i)));
        SRKILL(a);
        UNFREE(way == 0 ? unit : other, 0);
      }
      EXPECT_EQ(seen[0], seen[1]);
      // A phase without rate loads no rate.
      const bool none = phase == kol::kVapour && t == 1;
      EXPECT_EQ(seen[0][4] > 0.0, !none);
    }
  // A tray the record lacks.
  INTEGER a = 0, st = 0;
  SRDUP(kCondensate, a);
  KOLNCU(unit, kStabiliserTrays + 1, kol::kLiquid, st);
  EXPECT_EQ(st, 1);
  SRKILL(a);
}

TEST(TrayNumbers, StreamNumberCheckAndIdentifierNumbers) {
  // Without a case every number lies outside the stream index.
  EXPECT_TRUE(CHKSNO(0));
  EXPECT_TRUE(CHKSNO(-3));
}

TEST_F(TrayDb, StreamNumberCheckAndIdentifierNumbers) {
  const INTEGER n = ISRNOS();
  const std::pair<INTEGER, bool> checks[] = {{0, true}, {-1, true}, {1, false}, {n, false}, {n + 1, true}};
  for (const auto& [s, out] : checks) EXPECT_EQ(CHKSNO(s), out) << s;
  const std::pair<const char*, INTEGER> ids[] = {
      {"1234 OVHD", 1234}, {"  42", 42}, {"C3-X", 0}, {"-7", -7}, {"FEED", 0}};
  for (const auto& [id, want] : ids) EXPECT_EQ(ISTID(ISRNO(id)), want) << id;
  EXPECT_EQ(ISTID(n + 1), 0);
}

// ---- tray stream evaluation ----

struct Vectors {
  std::vector<REAL> whole = std::vector<REAL>(sx::kWholeLen, kGuardReal);
  std::vector<REAL> vap = std::vector<REAL>(sx::kPhaseLen, kGuardReal);
  std::vector<REAL> liq = std::vector<REAL>(sx::kPhaseLen, kGuardReal);
  INTEGER state = -9, ierr = -9;
  explicit Vectors(INTEGER stream) {
    STRPRX(stream, Vec<REAL>(whole.data(), sx::kWholeLen), Vec<REAL>(vap.data(), sx::kPhaseLen),
           Vec<REAL>(liq.data(), sx::kPhaseLen), state, ierr);
  }
};

// x in set 5; an undefined value stays as it is.
REAL to_input(REAL x, INTEGER dim) { return is_undef(x) ? x : converted(x, dim, 1, pa::kInputSet); }

TEST_F(TrayDb, StreamVectorsByPhaseState) {
  struct Row {
    INTEGER stream, state;
    bool vap, liq;
  };
  const Row rows[] = {{kPacol2Gas, sx::kAllVapour, true, false},
                      {kCondensate, sx::kAllLiquid, false, true},
                      {kPacol2Water, sx::kAllLiquid, false, true},
                      {kFeed, sx::kMixed, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stream);
    const Vectors v(r.stream);
    ASSERT_EQ(v.ierr, 0);
    EXPECT_EQ(v.state, r.state);
    const CurStream& c = g_head.cur(sr::kWork);
    auto rh = [&](int w) { return cm_getr(c.rh(w)); };
    // Conditions and rate converted once into set 5, which the fixture
    // gives other temperature and pressure units than set 1.
    EXPECT_NEAR(v.whole[1], to_input(rh(sr::kRhTemp), 1), 1e-9 * 400);
    EXPECT_NE(v.whole[1], rh(sr::kRhTemp));
    EXPECT_NEAR(v.whole[2], to_input(rh(sr::kRhPres), 4), 1e-9 * 1e4);
    EXPECT_NEAR(v.whole[0], to_input(rh(sr::kRhRate), 31), 1e-9 * 1e4);
    EXPECT_EQ(v.whole[4], rh(sr::kRhLiquid) + rh(sr::kRhWater));
    // The phase vectors are written only for the phases present.
    EXPECT_EQ(v.vap[9], r.vap ? 1.0 : kGuardReal);
    EXPECT_EQ(v.liq[9], r.liq ? 0.0 : kGuardReal);
    EXPECT_EQ(v.vap[59], kGuardReal);  // entries not listed stay as they were
    // Component rates add up to the phase rates.
    REAL sum_whole = 0.0, sum_liq = 0.0;
    for (int i = 1; i <= kPacol2Nc; ++i) {
      sum_whole += v.whole[static_cast<std::size_t>(sx::kWholeValues + i - 1)];
      if (r.liq) sum_liq += v.liq[static_cast<std::size_t>(sx::kPhaseValues + i - 1)];
    }
    EXPECT_NEAR(sum_whole, v.whole[0], 1e-9 * std::max(1.0, v.whole[0]));
    if (r.liq) {
      EXPECT_NEAR(sum_liq, v.liq[10], 1e-9 * std::max(1.0, v.liq[10]));
    }
    if (r.stream == kPacol2Gas) {
      EXPECT_EQ(v.whole[6], rh(3));
      EXPECT_DOUBLE_EQ(v.whole[7], to_input(rh(kol::kRhVapCp), 30));
    }
  }
}

TEST_F(TrayDb, PhaseStateThresholds) {
  for (std::size_t k = 0; k < std::size(kThresholds); ++k) {
    SCOPED_TRACE(kThresholds[k].first);
    const Vectors v(ISRNO(kThresholds[k].first));
    ASSERT_EQ(v.ierr, 0);
    EXPECT_EQ(v.state, kThresholdStates[k]);
  }
}

// No written entry is infinite or not a number: every division by a phase
// amount, density or fraction is guarded, also for the free-water stream
// whose water-free liquid is empty.
TEST_F(TrayDb, StreamVectorsHoldOnlyFiniteValues) {
  for (INTEGER s : {kFeed, kPacol2Gas, kCondensate, kPacol2Water}) {
    const Vectors v(s);
    ASSERT_EQ(v.ierr, 0);
    for (const std::vector<REAL>* vec : {&v.whole, &v.vap, &v.liq})
      for (std::size_t k = 0; k < vec->size(); ++k)
        EXPECT_TRUE(std::isfinite((*vec)[k])) << s << " entry " << k + 1;
  }
}

TEST_F(TrayDb, StreamVectorsRefuseNumbersOutsideTheIndex) {
  for (INTEGER s : {INTEGER{0}, ISRNOS() + 1}) {
    const Vectors v(s);
    EXPECT_EQ(v.ierr, 1);
    EXPECT_EQ(v.whole[0], kGuardReal);
  }
}

}  // namespace
}  // namespace tvx::uotest
