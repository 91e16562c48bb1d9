// Spec operands read from column trays and merged feeds: the tray-stream
// operand against the builder's stored tray data, the column items (tray
// rates, flow ratios, draw values, overhead shares and temperatures), the
// merged feed of the unit being calculated against its feeds' material
// balance, and the temporary scratch stream that leaves no trace.
#include "petro/speutf.hpp"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/kolsld.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "datamgr/vsset.hpp"
#include "dbaccess/pacolu.hpp"
#include "petro/iiuget.hpp"
#include "petro/spcol1.hpp"
#include "petro/speuop.hpp"
#include "petro/speval.hpp"
#include "petro/sptwat.hpp"
#include "petro/srmerg.hpp"
#include "tests/dbaccess/uotest.hpp"
#include "thermo/copnum.hpp"
#include "tools/lib/tvxcolumn.hpp"
#include "tools/lib/tvxtarget.hpp"

namespace tvx::uotest {
namespace {

using namespace col8;
using Rec = std::array<INTEGER, spw::kOperandLen>;

constexpr INTEGER kGasNo = 2, kCondensateNo = 3;  // sample stream numbers
constexpr INTEGER kSpeutfComp = 3;                      // propane
constexpr INTEGER kMoleFraction = 10210;          // all phases, fraction, mole
constexpr INTEGER kMoleAmount = 10110;            // all phases, amount, mole
constexpr REAL kTiny = 5e-9;                      // a denominator just above 1E-10
constexpr int kFeedList = 11;                     // system sector of a unit's feeds

// Column variants of the stabiliser: rates of tray t (1-based) replaced.
struct RateEdit {
  INTEGER tray;
  REAL net_vap, net_liq;
};

ColumnTrays with_rates(ColumnTrays c, std::initializer_list<RateEdit> edits) {
  for (const RateEdit& e : edits) {
    const auto i = static_cast<std::size_t>(e.tray - 1);
    c.net_vap[i] = c.tot_vap[i] = e.net_vap;
    c.net_liq[i] = c.tot_liq[i] = e.net_liq;
    // A vapour on the condenser tray takes the liquid's composition.
    const auto row = i * static_cast<std::size_t>(c.nc);
    if (e.net_vap > 0.0 && c.y[row] == 0.0)
      std::copy_n(c.x.begin() + static_cast<std::ptrdiff_t>(row), c.nc, c.y.begin() + static_cast<std::ptrdiff_t>(row));
  }
  return c;
}

class SpecColumn : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = sample_gas_plant(support_stem());
    spec_ = s;
    trays_ = stabiliser_trays(s.components, kCondensateNo);
    auto add = [&](const char* id, INTEGER type, const ColumnData& d, const ColumnTrays& t) {
      s.units.push_back(column_unit(id, type, d, t));
      return static_cast<INTEGER>(s.units.size());
    };
    const ColumnData cfg = stabiliser_config();
    stab_ = 3;
    ASSERT_EQ(s.units[static_cast<std::size_t>(stab_ - 1)].id, "T-100");
    // Flow-ratio columns: liquid 10 on tray 1 with vapour 5, liquid 25 on
    // tray 2, 40 on tray 4.
    ratio_ = add("C-RATIO", kUnitColumn, cfg,
                 with_rates(trays_, {{1, 5, 10}, {2, 90, 25}, {4, 90, 40}}));
    // Denominators of exactly zero in both plain forms.
    zero_ = add("C-ZERO", kUnitColumn, cfg,
                with_rates(trays_, {{1, 5, 30}, {2, 90, 20}, {4, 90, 5}}));
    // Denominators of 5E-9: ratios of 2E10, capped.
    cap_ = add("C-CAP", kUnitColumn, cfg,
               with_rates(trays_, {{1, 0, 100}, {2, 90, 50}, {4, 90, 50 + kTiny}}));
    ColumnTrays cap2 = with_rates(trays_, {{1, 0, 100}, {2, 90, 100 + kTiny}});
    cap2_ = add("C-CAP2", kUnitColumn, cfg, cap2);
    // Top tray (the last) without liquid, and without either flow.
    dry_ = add("C-DRY", kUnitColumn, cfg, with_rates(trays_, {{kStabiliserTrays, 90, 0}}));
    noflow_ = add("C-NOFLOW", kUnitColumn, cfg, with_rates(trays_, {{kStabiliserTrays, 0, 0}}));
    // Tray 3's liquid row stored unnormalised (sum 2).
    ColumnTrays scaled = trays_;
    for (INTEGER i = 0; i < scaled.nc; ++i) scaled.x[static_cast<std::size_t>(2 * scaled.nc + i)] *= 2.0;
    scaled_ = add("C-SCALED", kUnitColumn, cfg, scaled);
    // A unit fed by GAS and CONDENSATE.
    UnitDef fed = column_unit("C-FEEDS", kUnitColumn, cfg, trays_);
    fed.data.sys[kFeedList] = {30000 + kGasNo, 50000 + kCondensateNo};
    unit_set_dims(fed.data, kFeedList, 2, 1);
    s.units.push_back(fed);
    feeds_ = static_cast<INTEGER>(s.units.size());
    // A parent column with draw values and two sub-units of 2 and 3 draws.
    const INTEGER parent = static_cast<INTEGER>(s.units.size()) + 3;
    auto sub = [&](const char* id, INTEGER draws) {
      UnitDef u;
      u.id = id;
      u.type = kUnitSide;
      u.data = unit_data_record();
      u.data.int_word(1, sptw::kDrawsWord) = draws;
      u.data.int_word(1, sptw::kParentWord) = parent;
      s.units.push_back(u);
      return static_cast<INTEGER>(s.units.size());
    };
    sub_a_ = sub("S-A", 2);
    sub_b_ = sub("S-B", 3);
    UnitDef p = column_unit("C-DRAWS", kUnitColumn, cfg, trays_);
    p.data.reals[spc::kDrawSector] = {11.0, 12.0, 13.0, 14.0, 15.0};
    p.data.int_word(1, spc::kChangedWord) = 0;
    p.data.int_word(1, uop::kPlacesWord) = 2;
    // S-A holds parent trays 1..4, S-B trays 5..10.
    p.data.ints[sptw::kOffsetSector] = {1 * 10000 + 4, 5 * 10000 + 10};
    p.data.ints[sptw::kListSector] = {sub_a_, sub_b_};
    s.units.push_back(p);
    draws_ = static_cast<INTEGER>(s.units.size());
    ASSERT_EQ(draws_, parent);
    // Specs: propane in the liquid of tray 3 of C-SCALED; the merged feed's
    // molar rate and propane fraction; a mode-4 spec for the draw put.
    BuildSpecRec tray;
    tray.id = "TRAYX";
    tray.a.kind = opk::kTray;
    tray.a.words = {{spw::kUnit, scaled_}, {sps::kSelector, kol::kLiquid}, {sps::kTray, 3},
                    {spw::kCode, 211}, {spw::kBasis, kMoleFraction}, {spw::kComp, kSpeutfComp * 10001}};
    BuildSpecRec rate;
    rate.id = "MERGED";
    rate.a.kind = opk::kMergedFeed;
    rate.a.words = {{spw::kCode, 211}, {spw::kBasis, kMoleAmount}};
    BuildSpecRec frac = rate;
    frac.id = "MERGEDX";
    frac.a.words = {{spw::kCode, 211}, {spw::kBasis, kMoleFraction}, {spw::kComp, kSpeutfComp * 10001}};
    BuildSpecRec put;
    put.id = "PUT4";
    put.mode = spc::kPutMode;
    s.specs = {tray, rate, frac, put};
    open_counted(s);
  }

  // An operand record of kind 4 on unit u, item `item`, word 10 w10.
  static Rec uop_record(INTEGER u, INTEGER item, INTEGER w10 = 0, INTEGER element = 0) {
    Rec r{};
    r[spw::kKind - 1] = opk::kUnitAttr;
    r[spw::kUnit - 1] = u;
    r[uop::kItem - 1] = item;
    r[sps::kSelector - 1] = w10;
    r[uop::kElement - 1] = element;
    return r;
  }
  static REAL uop_value(Rec& r) {
    INTEGER iv = 0;
    REAL v = 0.0;
    SPEUOP(1, 0, r.data(), spw::kOperandLen, iv, v, 0.0);
    return v;
  }
  // Stored value w (1-based) of a tray vector.
  static REAL at(const std::vector<REAL>& v, INTEGER w) { return v[static_cast<std::size_t>(w - 1)]; }

  // Streams with a record and the streams of both positions.
  struct Streams {
    std::vector<INTEGER> status;
    INTEGER pos1 = 0, pos2 = 0;
    bool operator==(const Streams&) const = default;
  };
  static Streams streams() {
    Streams s;
    for (INTEGER k = 1; k <= ISRNOS(); ++k) s.status.push_back(ISRSTA(k));
    while (!s.status.empty() && s.status.back() == 0) s.status.pop_back();
    s.pos1 = g_head.cur(sr::kView).stream();
    s.pos2 = g_head.cur(sr::kWork).stream();
    return s;
  }

  DatabaseSpec spec_;
  ColumnTrays trays_;
  INTEGER stab_ = 0, ratio_ = 0, zero_ = 0, cap_ = 0, cap2_ = 0, dry_ = 0, noflow_ = 0, scaled_ = 0,
          feeds_ = 0, sub_a_ = 0, sub_b_ = 0, draws_ = 0;
};

// ---- the tray-stream operand ----

TEST_F(SpecColumn, TrayLiquidFractionEqualsTheStoredNormalisedRow) {
  // Tray 3 of C-SCALED stores the stabiliser's row times 2: the operand is
  // the row normalised, x_3 / sum x (tvxcolumn: rows of the stabiliser).
  const INTEGER nc = trays_.nc;
  REAL sum = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) sum += 2.0 * at(trays_.x, 2 * nc + i);
  const REAL expected = 2.0 * at(trays_.x, 2 * nc + kSpeutfComp) / sum;
  ASSERT_GT(expected, 0.0);
  const Streams before = streams();
  REAL target = 0, value = 0, residual = 0, tol = 0;
  INTEGER flag = 0;
  SPEVAL(1, 0, target, value, residual, tol, flag);
  EXPECT_NEAR(value, expected, 1e-14);
  // The temporary scratch stream is gone, every other stream as it was.
  EXPECT_EQ(streams(), before);
  EXPECT_EQ(g_specscr.stream, 0);

  // Directly: the record is unchanged afterwards, for each kind of tray
  // stream and also for trays the column lacks (undefined).
  struct Case {
    INTEGER w10, tray;
    REAL expected;
  };
  const Case cases[] = {
      {kol::kLiquid, 3, expected},
      {kol::kVapour, 3, at(trays_.y, 2 * nc + kSpeutfComp)},  // stored vapour rows sum to 1
      {kol::kLiquid, kStabiliserTrays + 1, kUndefReal},
      {kol::kLiquid, 0, kUndefReal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w10) + " tray " + std::to_string(c.tray));
    Rec r{};
    r[spw::kKind - 1] = opk::kTray;
    r[spw::kUnit - 1] = scaled_;
    r[sps::kSelector - 1] = c.w10;
    r[sps::kTray - 1] = c.tray;
    r[spw::kCode - 1] = 211;
    r[spw::kBasis - 1] = kMoleFraction;
    r[spw::kComp - 1] = kSpeutfComp * 10001;
    const Rec copy = r;
    REAL v = 0.0;
    INTEGER norm = 0;
    SPECSR(0, r.data(), spw::kOperandLen, v, 1, norm, 0.0);
    if (c.expected == kUndefReal)
      EXPECT_EQ(v, kUndefReal);
    else
      EXPECT_NEAR(v, c.expected, 1e-14);
    EXPECT_EQ(r, copy);
  }
  EXPECT_EQ(streams(), before);
}

TEST_F(SpecColumn, HostScratchStreamReceivesTheTrayStream) {
  INTEGER host = 0;
  SRDUP(kCondensateNo, host);
  g_specscr.stream = host;
  INTEGER s = 0;
  SPCL3A(s);
  EXPECT_EQ(s, host);
  Rec r{};
  r[spw::kKind - 1] = opk::kTray;
  r[spw::kUnit - 1] = stab_;
  r[sps::kSelector - 1] = kol::kLiquid;
  r[sps::kTray - 1] = 4;
  r[spw::kCode - 1] = 211;
  r[spw::kBasis - 1] = kMoleAmount;
  REAL v = 0.0;
  INTEGER norm = 0;
  SPECSR(0, r.data(), spw::kOperandLen, v, 1, norm, 0.0);
  // The liquid leaving tray 4 in moles, the stream held by the host's stream.
  EXPECT_NEAR(v, at(trays_.net_liq, 4), 1e-12);
  EXPECT_EQ(g_specscr.stream, host);
  EXPECT_EQ(ISRSTA(host), sr::kInternal);
  SRSETT(host);
  const CurStream& c = g_head.cur(sr::kView);
  EXPECT_EQ(cm_getr(c.rh(sr::kRhTemp)), at(trays_.temp, 4));
  EXPECT_EQ(cm_getr(c.rh(sr::kRhPres)), at(trays_.pres, 4));
  EXPECT_EQ(cm_getr(c.rh(sr::kRhRate)), at(trays_.net_liq, 4));
  g_specscr.stream = 0;
  SRKILL(host);
}

// ---- column items ----

TEST_F(SpecColumn, FlowRatioFormsAgainstTheTrayRates) {
  INTEGER form = 0;
  ASSERT_EQ(unit_int_word(ratio_, 1, uop::kRatioFormWord, form), UnitWordRead::kRange);
  // Net liquid L_t and vapour V_t as the builder stores them:
  //   v = 0:  L1 / (V1 - L1 + L2 + L4)
  //   v != 0: L1 / max(L2 - L1, 0)
  // (word 10 = 202: the variant digit 2 with the liquid kind).
  struct Case {
    const char* what;
    INTEGER unit, w10;
    REAL expected;
  };
  const Case cases[] = {
      {"v = 0", ratio_, 0, 10.0 / (5.0 - 10.0 + 25.0 + 40.0)},
      {"v != 0", ratio_, 202, 10.0 / (25.0 - 10.0)},
      {"v = 0, zero denominator", zero_, 0, uop::kRatioCap},
      {"v != 0, negative difference", zero_, 202, uop::kRatioCap},
      {"v = 0, capped", cap_, 0, uop::kRatioCap},
      {"v != 0, capped", cap2_, 202, uop::kRatioCap},
      {"stabiliser, v = 0", stab_, 0,
       at(trays_.net_liq, 1) /
           (0.0 - at(trays_.net_liq, 1) + at(trays_.net_liq, 2) + at(trays_.net_liq, 4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rec r = uop_record(c.unit, 2, c.w10);
    const Rec copy = r;
    const Streams before = streams();
    EXPECT_NEAR(uop_value(r), c.expected, 1e-12 * c.expected);
    EXPECT_EQ(r, copy);
    EXPECT_EQ(streams(), before);
  }
  // The denominators of the capped columns are above 1E-10: the ratio
  // itself would pass the cap.
  EXPECT_GT(100.0 / kTiny, uop::kRatioCap);
}

// The two-liquid form (integer word 61 = 2) on the builder's two-liquid
// column, bound at position 3: A the total vapour leaving tray 2, B and E
// the net first and second liquids of tray 1 (the second blocks of real
// sectors 28 and 29).
class TwoLiquidRatio : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = sample_gas_plant(support_stem());
    units_ = two_liquid_add(s, "T-300");
    s.units[static_cast<std::size_t>(units_.column - 1)].data.int_word(1, uop::kRatioFormWord) =
        uop::kTwoLiquidForm;
    // The tray rates do not depend on the stream numbers.
    trays_ = two_liquid_trays(s.components, TwoLiquidStreams{});
    open_counted(s);
  }
  void TearDown() override {
    UNFREE(units_.column, 0);
    UnitDb::TearDown();
  }
  ColumnUnits units_;
  ColumnTrays trays_;
};

TEST_F(TwoLiquidRatio, TwoLiquidFormAgainstTheTrayRates) {
  INTEGER st = 0;
  UOPLOD(units_.column, uo::kModeWhole, st);
  ASSERT_EQ(st, 0);
  const REAL a = trays_.tot_vap[1];
  const REAL b = trays_.more_reals.at(28)[kTwoLiquidTrays + 0];
  const REAL e = trays_.more_reals.at(29)[kTwoLiquidTrays + 0];
  ASSERT_GT(a - b - e, 0.0);
  struct Case {
    INTEGER w10;
    REAL expected;
  };
  // v = 2: both liquids; 6: the first; any other: the second (no cap).
  const Case cases[] = {{200, (e + b) / (a - b - e)}, {600, b / (a - b - e)}, {700, e / (a - b - e)},
                        {300, e / (a - b - e)}};
  for (const Case& c : cases) {
    std::array<INTEGER, spw::kOperandLen> r{};
    r[spw::kKind - 1] = opk::kUnitAttr;
    r[spw::kWhich - 1] = 1;  // the unit of position 3
    r[uop::kItem - 1] = 2;
    r[sps::kSelector - 1] = c.w10;
    const auto copy = r;
    INTEGER iv = 0;
    REAL v = 0.0;
    SPEUOP(1, 0, r.data(), spw::kOperandLen, iv, v, 0.0);
    EXPECT_NEAR(v, c.expected, 1e-12 * c.expected) << c.w10;
    EXPECT_EQ(r, copy) << c.w10;
  }
}

TEST_F(SpecColumn, TrayRateItemAndOverheadItems) {
  const INTEGER n = kStabiliserTrays;
  const REAL t_top = at(trays_.temp, n), t_below = at(trays_.temp, n - 1);
  struct Case {
    const char* what;
    INTEGER unit, item;
    REAL expected;
  };
  const REAL v = at(trays_.tot_vap, n), l = at(trays_.tot_liq, n);
  const Case cases[] = {
      // Item 1: the liquid leaving tray 1.
      {"item 1", stab_, 1, at(trays_.net_liq, 1)},
      {"item 26", stab_, 26, at(trays_.net_liq, n - 1)},
      {"item 27", stab_, 27, v / (v + l)},
      {"item 28", stab_, 28, l / (v + l)},
      {"item 27, dry tray", dry_, 27, 1.0},
      {"item 28, dry tray", dry_, 28, 0.0},
      {"item 27, no flow", noflow_, 27, 0.0},
      {"item 28, no flow", noflow_, 28, 1.0},
      {"item 29", stab_, 29, t_top},
      {"item 30", stab_, 30, t_top - t_below},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rec r = uop_record(c.unit, c.item);
    const Rec copy = r;
    EXPECT_NEAR(uop_value(r), c.expected, 1e-12 * std::max(1.0, std::abs(c.expected)));
    EXPECT_EQ(r, copy);
  }
  // The builder's top-tray temperatures rise towards the reboiler.
  EXPECT_GT(t_top - t_below, 0.0);
  // A unit that is not a column's tray holder, and no unit: undefined.
  Rec r = uop_record(draws_ + 100, 27);
  EXPECT_EQ(uop_value(r), kUndefReal);
}

TEST_F(SpecColumn, DrawValuesOfSubUnitsInTheirParent) {
  // Draw k of S-B is parent draw 2 + k (S-A has 2 draws).
  struct Case {
    INTEGER unit, element;
    REAL expected;
  };
  const Case cases[] = {
      {sub_a_, 1, 11.0}, {sub_a_, 2, 12.0}, {sub_b_, 1, 13.0}, {sub_b_, 3, 15.0},
      {draws_, 2, 12.0}, {sub_b_, 4, kUndefReal},  // beyond the draws
  };
  for (const Case& c : cases) {
    Rec r = uop_record(c.unit, 3, 0, c.element);
    EXPECT_EQ(uop_value(r), c.expected) << c.unit << " " << c.element;
  }
  // Put then get on the stored record; a put under a mode-4 spec marks the
  // column (integer sector 1 word 9).
  Rec r = uop_record(sub_b_, 3, 0, 2);
  REAL v = 42.5;
  SPCOL2(0, spc::kPut, r.data(), spw::kOperandLen, v);
  INTEGER mark = -1;
  ASSERT_EQ(unit_int_word(draws_, 1, spc::kChangedWord, mark), UnitWordRead::kOk);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(uop_value(r), 42.5);
  VSSET(4, 0);
  v = 43.5;
  SPCOL2(4, spc::kPut, r.data(), spw::kOperandLen, v);
  ASSERT_EQ(unit_int_word(draws_, 1, spc::kChangedWord, mark), UnitWordRead::kOk);
  EXPECT_EQ(mark, 1);
  v = 0.0;
  SPCOL2(4, spc::kGet, r.data(), spw::kOperandLen, v);
  EXPECT_EQ(v, 43.5);
}

// ---- the merged feed ----

TEST_F(SpecColumn, MergedFeedIsTheMaterialBalanceOfTheFeeds) {
  // GAS and CONDENSATE of the sample: total rate and propane fraction from
  // the builder's stream data (a material balance).
  const BuildStream& g = spec_.streams[kGasNo - 1];
  const BuildStream& c = spec_.streams[kCondensateNo - 1];
  auto frac = [](const BuildStream& b) {
    const REAL sum = std::accumulate(b.z.begin(), b.z.end(), 0.0);
    return b.z[kSpeutfComp - 1] / sum;
  };
  const REAL rate = g.rate + c.rate;
  const REAL x = (g.rate * frac(g) + c.rate * frac(c)) / rate;
  INTEGER st = 0;
  UOPLOD(feeds_, uo::kModeWhole, st);
  ASSERT_EQ(st, 0);
  const Streams before = streams();
  REAL target = 0, value = 0, residual = 0, tol = 0;
  INTEGER flag = 0;
  SPEVAL(2, 0, target, value, residual, tol, flag);
  EXPECT_NEAR(value, rate, 1e-9 * rate);
  SPEVAL(3, 0, target, value, residual, tol, flag);
  EXPECT_NEAR(value, x, 1e-12);
  EXPECT_EQ(streams(), before);

  // SPTFSU in a host's stream equals SRMERG of the feeds.
  INTEGER host = 0, ref = 0;
  SRDUP(kCondensateNo, host);
  SRDUP(kCondensateNo, ref);
  g_specscr.stream = host;
  INTEGER out = 0;
  SPTFSU(feeds_, 0, out);
  EXPECT_EQ(out, host);
  SRSET(ref, kSrWritable);
  const INTEGER list[] = {kGasNo, kCondensateNo};
  SRMERG(2, list, st);
  for (int w : {sr::kRhTemp, sr::kRhPres, sr::kRhRate, sr::kRhVapour, sr::kRhLiquid}) {
    SRSETT(host);
    const REAL a = cm_getr(g_head.cur(sr::kView).rh(w));
    SRSETT(ref);
    EXPECT_EQ(a, cm_getr(g_head.cur(sr::kView).rh(w))) << w;
  }
  for (int i = 1; i <= trays_.nc; ++i) {
    SRSETT(host);
    const REAL a = cm_getr(g_head.cur(sr::kView).vec(1, i));
    SRSETT(ref);
    EXPECT_EQ(a, cm_getr(g_head.cur(sr::kView).vec(1, i))) << i;
  }
  g_specscr.stream = 0;
  SRKILL(host);
  SRKILL(ref);
  UNFREE(feeds_, 0);

  // Without a unit at position 3 nothing is merged: undefined.
  g_un.pos(un::kReader).unit = 0;
  SPEVAL(2, 0, target, value, residual, tol, flag);
  EXPECT_EQ(value, kUndefReal);
  EXPECT_EQ(flag, kSpecUndefined);
}

TEST_F(SpecColumn, ComponentPositionsOfBothClasses) {
  for (INTEGER k = 1; k <= g_co.nc1(); ++k) {
    INTEGER code = 0, pos = -1;
    COPNUM(k, 1, code);
    COGCLC(code, 1, pos);
    EXPECT_EQ(pos, k);
  }
  INTEGER pos = -1;
  for (INTEGER comp : {0, kUndefInt, 999999}) {
    COGCLC(comp, 1, pos);
    EXPECT_EQ(pos, 0);
  }
  COGCLC(1, 3, pos);
  EXPECT_EQ(pos, 0);
}

}  // namespace
}  // namespace tvx::uotest
