#include "tools/lib/tvxcolumn.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "datamgr/entblk.hpp"
#include "dbaccess/pacolu.hpp"
#include "runtime/chstor.hpp"
#include "runtime/irdiff.hpp"
#include "tools/lib/tvxbuild.hpp"

namespace tvx {

namespace {

constexpr INTEGER kFirstWord = kColumnResultBase;  // word 852 + j locates real sector j
constexpr int kTemp = 7, kPres = 8, kNetVap = 9, kNetLiq = 10, kTotVap = 11, kTotLiq = 12,
              kHVap = 13, kHLiq = 14, kWord3 = 15, kWord4 = 16, kCpVap = 17, kCpLiq = 18,
              kYRows = 20, kXRows = 21, kKRows = 22, kLiqTemp = 175;
constexpr int kCountSector = 1, kCountWord = 4, kMethodSector = 16;
constexpr int kPropEntry = 2;  // disk-pointer entry of the property block (the last)

}  // namespace

void column_add_trays(ColumnData& c, const ColumnTrays& t) {
  auto put = [&](int j, const std::vector<REAL>& v) {
    if (!v.empty()) c.reals[kFirstWord + j] = v;
  };
  put(kTemp, t.temp);
  put(kPres, t.pres);
  put(kNetVap, t.net_vap);
  put(kNetLiq, t.net_liq);
  put(kTotVap, t.tot_vap);
  put(kTotLiq, t.tot_liq);
  put(kHVap, t.h_vap);
  put(kHLiq, t.h_liq);
  put(kWord3, t.word3);
  put(kWord4, t.word4);
  put(kCpVap, t.cp_vap);
  put(kCpLiq, t.cp_liq);
  put(kYRows, t.y);
  put(kXRows, t.x);
  put(kKRows, t.k);
  std::vector<INTEGER>& s1 = c.int_sectors[kCountSector];
  if (s1.size() < kCountWord) s1.resize(kCountWord, 0);
  s1[0] = 1;
  s1[kCountWord - 1] = t.loader_trays >= 0 ? t.loader_trays : t.trays();
  if (!t.method_sets.empty()) c.int_sectors[kMethodSector] = t.method_sets;
  for (const auto& [j, v] : t.more_ints) c.int_sectors[j] = v;
  for (const auto& [j, v] : t.more_reals) c.real_sectors[j] = v;
  if (t.feed_codes.empty())
    c.feed_list.assign(1, t.template_code);
  else
    c.feed_list = t.feed_codes;
  c.feeds = std::max<INTEGER>(c.feeds, static_cast<INTEGER>(c.feed_list.size()));
  c.dp_entries = kPropEntry;
}

UnitRecord column_property_block(const ColumnTrays& t) {
  UnitRecord r;
  r.reals[1] = t.vap_blocks.empty() ? std::vector<REAL>{0.0} : t.vap_blocks;
  r.reals[2] = {0.0};
  r.reals[3] = t.liq_blocks.empty() ? std::vector<REAL>{0.0} : t.liq_blocks;
  return r;
}

UnitDef column_unit(const std::string& id, INTEGER type, ColumnData c, const ColumnTrays& t) {
  column_add_trays(c, t);
  UnitDef u = simple_unit(id, id, type);
  u.has_data = true;
  u.data = column_data_record(c);
  if (!t.vap_blocks.empty() || !t.liq_blocks.empty()) u.blocks[kPropEntry] = column_property_block(t);
  return u;
}

std::vector<UnitDef> column_burst_units(const std::string& id, INTEGER type, ColumnData c,
                                        const ColumnTrays& t, ColumnDef burst, INTEGER first) {
  const INTEGER n = t.trays();
  INTEGER section_trays = 0;
  for (const ColumnSection& s : burst.sections) section_trays += s.trays;
  if (section_trays != n) throw std::invalid_argument("the sections do not hold the column's trays");
  burst.id = id;
  burst.nc = t.nc;
  burst.sub_units = true;
  // The record's tray sectors: the first n (or n x nc) values of each.
  const std::vector<REAL>* per_tray[] = {&t.temp,  &t.pres,  &t.net_vap, &t.net_liq,
                                         &t.tot_vap, &t.tot_liq, &t.h_vap, &t.h_liq,
                                         &t.word3, &t.word4, &t.cp_vap, &t.cp_liq};
  auto result = [&](int j, const std::vector<REAL>& v, INTEGER len) {
    if (v.size() >= static_cast<std::size_t>(len) && len > 0)
      burst.results[j] = std::vector<REAL>(v.begin(), v.begin() + len);
  };
  for (int j = kTemp; j <= kCpLiq; ++j) result(j, *per_tray[j - kTemp], n);
  result(kYRows, t.y, n * t.nc);
  result(kXRows, t.x, n * t.nc);
  result(kKRows, t.k, n * t.nc);
  if (!t.liq_temp.empty()) burst.results[kLiqTemp] = t.liq_temp;
  for (const auto& [j, v] : t.record_ints) burst.int_results[j] = v;
  // The column first, then its sub-units and record unit.
  const std::vector<UnitDef> burst_defs = column_burst_defs(burst, first + 1);
  const INTEGER record = first + 1 + static_cast<INTEGER>(burst.sections.size());
  std::vector<INTEGER>& s1 = c.int_sectors[kCountSector];
  if (s1.size() < static_cast<std::size_t>(kColumnParentWord)) s1.resize(kColumnParentWord, 0);
  s1[kColumnParentWord - 1] = record;
  std::vector<UnitDef> defs = {column_unit(id, type, c, t)};
  defs.insert(defs.end(), burst_defs.begin(), burst_defs.end());
  return defs;
}

ColumnData two_liquid_config(const TwoLiquidStreams& s) {
  ColumnData c;
  using namespace col8;
  c.section[kTrays] = kTwoLiquidTrays;
  c.section[kFeeds] = 2;
  c.section[kDraws] = 3;
  c.section[kAlgorithm] = 4;  // two liquid phases on the trays
  c.feeds = 3;
  // A kind-6 water draw from tray 4, the overhead liquid from tray 1, the
  // bottoms from tray 6.
  c.product_codes = {6 * kPhaseDiv + 4 * kTrayDiv + s.water, 2 * kPhaseDiv + 1 * kTrayDiv + s.product,
                     8 * kPhaseDiv + 6 * kTrayDiv + s.product};
  return c;
}

ColumnDef two_liquid_burst() {
  ColumnDef d;
  ColumnSection top{4, 0, 0, 0, 2, 0, true, true, 6, 2, 0, {"OVHD LIQ", "WATER DRAW"}};
  ColumnSection side{2, 0, 0, 0, 1, 0, true, true, 6, 1, col8::kUnitSide, {"SS BOTTOMS"}};
  d.sections = {top, side};
  return d;
}

ColumnTrays two_liquid_trays(const std::vector<BuildComponent>& comps, const TwoLiquidStreams& s) {
  constexpr INTEGER n = kTwoLiquidTrays;
  const INTEGER nc = static_cast<INTEGER>(comps.size());
  const auto un = static_cast<std::size_t>(n), unc = static_cast<std::size_t>(nc);
  ColumnTrays c;
  c.nc = nc;
  c.template_code = s.feed;
  c.loader_trays = n;
  c.method_sets.assign(un, 1);
  // Rates of the two liquids: first block (all liquid of the phase) and
  // second block (the net liquid) per tray. Tray 1 mixes both, tray 2 has
  // no net first liquid, tray 3 no net second liquid, tray 4 equal blocks,
  // tray 5 no second liquid, tray 6 is dry.
  const REAL l1a[] = {20, 20, 25, 22, 20, 0}, l1b[] = {15, 0, 25, 22, 18, 0};
  const REAL l2a[] = {10, 12, 9, 14, 0, 0}, l2b[] = {8, 12, 0, 14, 0, 0};
  std::vector<REAL> r28, r29, h14(3 * un), row1(un * unc), row2(un * unc);
  r28.assign(l1a, l1a + n);
  r28.insert(r28.end(), l1b, l1b + n);
  r29.assign(l2a, l2a + n);
  r29.insert(r29.end(), l2b, l2b + n);
  std::vector<INTEGER> offsets(un);
  std::vector<REAL> s49(un, 0.0), s50(un, kUndefReal), s51(un * unc, 0.0), s58(un, 0.0),
      s60(un, 0.0), t175(un);
  for (INTEGER t = 1; t <= n; ++t) {
    const auto ti = static_cast<std::size_t>(t - 1);
    const REAL temp = 330.0 + 5.0 * (t - 1);
    c.temp.push_back(temp);
    c.pres.push_back(500.0 + 10.0 * (t - 1));
    c.net_vap.push_back(40.0 + 2.0 * (t - 1));
    c.tot_vap.push_back(45.0 + 2.0 * (t - 1));
    c.net_liq.push_back(t < n ? 30.0 + 2.0 * (t - 1) : 0.0);
    c.tot_liq.push_back(t < n ? 35.0 + 2.0 * (t - 1) : 0.0);
    c.h_vap.push_back(1000.0 * t);
    h14[ti] = -20000.0 - 100.0 * t;
    h14[un + ti] = -15000.0 - 100.0 * t;
    h14[2 * un + ti] = -40000.0 - 100.0 * t;
    c.word3.push_back(0.9);
    c.word4.push_back(0.05);
    c.cp_vap.push_back(40.0 + t);
    c.cp_liq.push_back(120.0 + t);
    t175[ti] = temp - 2.0;
    // Rows not normalised (the loaders normalise): vapour light, liquid
    // heavier, liquid 1 hydrocarbon, liquid 2 water-rich. Rows of sectors
    // 26 and 27 lie in reverse tray order, found through integer sector 17.
    offsets[ti] = (n - t) * nc;
    for (INTEGER i = 1; i <= nc; ++i) {
      const auto ii = static_cast<std::size_t>(i - 1);
      const bool water = i == nc;
      c.y.push_back(water ? 0.1 : 2.0 / i + 0.01 * t);
      c.x.push_back(water ? 0.5 : 0.2 * i + 0.01 * t);
      c.k.push_back(0.0);
      row1[static_cast<std::size_t>(offsets[ti]) + ii] = water ? 0.0 : 0.1 * i + 0.02 * t;
      row2[static_cast<std::size_t>(offsets[ti]) + ii] = water ? 3.0 : 0.01 * i;
    }
  }
  c.h_liq = h14;
  // Solids: tray 4 first-class solids without an enthalpy, tray 5 both
  // classes; the solid rows hold component 4 only.
  s49[3] = 2.0;
  s49[4] = 4.0;
  s50[4] = -90000.0;
  s51[3 * unc + 3] = 1.0;
  s51[4 * unc + 3] = 1.0;
  s58[4] = 321.0;
  s60[4] = 1.5;
  c.more_reals = {{26, row1}, {27, row2}, {28, r28}, {29, r29}, {49, s49},
                  {50, s50},  {51, s51},  {58, s58}, {60, s60}};
  c.liq_temp = t175;
  c.more_ints[17] = offsets;
  // Feeds: FEED's liquid to tray 3 and its vapour to tray 1 (vapour tray
  // 0), GAS to tray 2 both ways, a third feed with status 1.
  using namespace col8;
  c.feed_codes = {3 * kTrayDiv + s.feed, 2 * kTrayDiv + s.gas, 1 * kPhaseDiv + 3 * kTrayDiv + s.feed};
  c.more_ints[11] = {0, 2 * kTrayDiv + s.gas, 3 * kTrayDiv + s.feed};
  // The stored record's lists: products (integer sector 12), the counts at
  // words 51 and 52 of integer sector 4 (two feeds, three products).
  const ColumnData cfg = two_liquid_config(s);
  c.more_ints[12] = cfg.product_codes;
  std::vector<INTEGER> s4(52, 0);
  s4[50] = 2;
  s4[51] = 3;
  // The record unit's (the column unit's record has no room for sector 4
  // before the words that locate its arrays): the feeds of status 0 by
  // their liquid tray.
  c.record_ints = {{4, s4},
                   {11, {3 * kTrayDiv + s.feed, 2 * kTrayDiv + s.gas}},
                   {12, cfg.product_codes},
                   {16, c.method_sets}};
  return c;
}

ColumnUnits two_liquid_add(DatabaseSpec& s, const std::string& id) {
  auto stream = [&](const char* name) {
    for (std::size_t k = 0; k < s.streams.size(); ++k)
      if (s.streams[k].id == name) return static_cast<INTEGER>(k + 1);
    throw std::invalid_argument("the case lacks a stream the column needs");
  };
  TwoLiquidStreams st;
  st.feed = stream("FEED");
  st.gas = stream("GAS");
  st.water = stream("WATER");
  st.product = stream("CONDENSATE");
  const INTEGER first = static_cast<INTEGER>(s.units.size()) + 1;
  const std::vector<UnitDef> defs = column_burst_units(
      id, col8::kUnitColumn, two_liquid_config(st), two_liquid_trays(s.components, st), two_liquid_burst(), first);
  s.units.insert(s.units.end(), defs.begin(), defs.end());
  ColumnUnits u;
  u.column = first;
  for (std::size_t k = 1; k + 1 < defs.size(); ++k) u.sections.push_back(first + static_cast<INTEGER>(k));
  u.record = first + static_cast<INTEGER>(defs.size()) - 1;
  return u;
}

UnitDef stabiliser_unit(const std::vector<BuildComponent>& comps, INTEGER tmpl) {
  UnitDef u = column_unit("T-100", col8::kUnitColumn, stabiliser_config(), stabiliser_trays(comps, tmpl));
  u.name = "CONDENSATE STABILISER";
  return u;
}

std::vector<UnitDef> stabiliser_units(const std::vector<BuildComponent>& comps, INTEGER tmpl,
                                      INTEGER first) {
  ColumnDef burst;
  ColumnSection half{kStabiliserTrays / 2, 0, 0, 0, 1, 0, true, true, 6, 1, 0, {}};
  burst.sections = {half, half};
  burst.mark = 3;  // sliced by the builder: no burst at the open
  burst.presliced = true;
  std::vector<UnitDef> u = column_burst_units("T-100", col8::kUnitColumn, stabiliser_config(),
                                              stabiliser_trays(comps, tmpl), burst, first);
  u.front().name = "CONDENSATE STABILISER";
  return u;
}

ColumnData stabiliser_config() {
  ColumnData c;
  using namespace col8;
  c.section[kTrays] = kStabiliserTrays;
  c.section[kFeeds] = 1;
  c.section[kDraws] = 2;
  c.section[kHeaters] = 2;                 // condenser and reboiler
  c.section[kAlgorithm] = 3;               // mapped type 1
  c.section[kCondenser] = 1;               // total condenser
  c.section[kReboiler] = 1;
  c.ints[kFeedCodes] = {30001};            // feed on tray 3
  c.ints[kHeaterCodes] = {10001, 100002};  // heaters on trays 1 and 10
  c.reals[kHeaterDuties] = {-2.6e6, 3.1e6};  // kJ/h
  c.product_codes = {200010003, 800100004};  // overhead liquid from tray 1, bottoms from tray 10
  c.feeds = 1;
  return c;
}

ColumnTrays stabiliser_trays(const std::vector<BuildComponent>& comps, INTEGER tmpl) {
  constexpr INTEGER n = kStabiliserTrays;
  constexpr REAL kTop = 313.15, kBottom = 420.0, kPTop = 1380.0, kDp = 5.0;
  constexpr REAL kReflux = 60.0, kDistillate = 30.0, kFeed = 100.0, kBottoms = 70.0;
  constexpr REAL kVapourRate = kReflux + kDistillate;
  constexpr REAL kR = kGasConstant;
  const REAL std_vol = kR * head::kStdTemp / head::kStdPres;  // ideal gas at 60 F, 1 atm
  constexpr REAL kZv = 0.85, kZl = 0.06;
  const INTEGER nc = static_cast<INTEGER>(comps.size());
  // Overhead and bottoms liquids over methane, ethane, propane, n-butane,
  // nitrogen, carbon dioxide, water (a column of other components takes
  // the first entries).
  const REAL top[] = {0.10, 0.30, 0.40, 0.15, 0.01, 0.04, 0.0};
  const REAL bottom[] = {0.001, 0.01, 0.10, 0.889, 0.0, 0.0, 0.0};
  ColumnTrays c;
  c.nc = nc;
  c.template_code = tmpl;
  c.loader_trays = n;
  c.method_sets.assign(n, 1);
  const auto un = static_cast<std::size_t>(n), unc = static_cast<std::size_t>(nc);
  c.y.assign(un * unc, 0.0);
  c.x.assign(un * unc, 0.0);
  c.k.assign(un * unc, 0.0);
  c.vap_blocks.assign(kColumnPropBlocks * un, 0.0);
  c.liq_blocks.assign(kColumnPropBlocks * un, 0.0);
  for (INTEGER t = 1; t <= n; ++t) {
    const auto ti = static_cast<std::size_t>(t - 1);
    const REAL f = static_cast<REAL>(t - 1) / (n - 1);
    const REAL temp = kTop + f * (kBottom - kTop), pres = kPTop + kDp * (t - 1);
    const bool vapour = t > 1;  // total condenser
    const REAL liq = t == 1 ? kReflux : t < 3 ? kReflux : t < n ? kReflux + kFeed : kBottoms;
    const REAL vap = vapour ? kVapourRate : 0.0;
    c.temp.push_back(temp);
    c.pres.push_back(pres);
    c.net_vap.push_back(vap);
    c.net_liq.push_back(liq);
    c.tot_vap.push_back(vap);
    c.tot_liq.push_back(t == 1 ? kReflux + kDistillate : liq);
    // Liquid row, vapour row from Wilson's K, stored K = y / x.
    REAL sx = 0.0;
    for (INTEGER i = 0; i < nc; ++i) {
      const REAL a = i < 7 ? top[i] : 0.0, b = i < 7 ? bottom[i] : 0.0;
      c.x[ti * unc + static_cast<std::size_t>(i)] = a + f * (b - a);
      sx += a + f * (b - a);
    }
    REAL skx = 0.0;
    std::vector<REAL> kw(unc, 0.0);
    for (INTEGER i = 0; i < nc; ++i) {
      const BuildComponent& m = comps[static_cast<std::size_t>(i)];
      REAL& x = c.x[ti * unc + static_cast<std::size_t>(i)];
      x /= sx;
      kw[static_cast<std::size_t>(i)] =
          m.pc / pres * std::exp(5.373 * (1.0 + m.omega) * (1.0 - m.tc / temp));
      skx += kw[static_cast<std::size_t>(i)] * x;
    }
    REAL mwv = 0.0, mwl = 0.0, vl = 0.0;
    for (INTEGER i = 0; i < nc; ++i) {
      const auto ii = ti * unc + static_cast<std::size_t>(i);
      const BuildComponent& m = comps[static_cast<std::size_t>(i)];
      const REAL y = vapour ? kw[static_cast<std::size_t>(i)] * c.x[ii] / skx : 0.0;
      c.y[ii] = y;
      c.k[ii] = c.x[ii] > 0.0 ? y / c.x[ii] : 0.0;
      mwv += y * m.mw;
      mwl += c.x[ii] * m.mw;
      vl += c.x[ii] * m.mw / (m.sg * 999.0);  // m3/kmol at 15.6 C
    }
    // Enthalpies from a vapour reference, heat capacities and
    // compressibility factors of a light hydrocarbon system.
    const REAL cpv = 1.7 * mwv + 20.0, cpl = 2.4 * mwl;
    c.h_vap.push_back(vapour ? cpv * (temp - 298.15) : 0.0);
    c.h_liq.push_back(cpl * (temp - 298.15) - 15000.0);
    c.cp_vap.push_back(vapour ? cpv : 0.0);
    c.cp_liq.push_back(cpl);
    c.word3.push_back(vapour ? kZv : 0.0);
    c.word4.push_back(kZl);
    // Property blocks, internal units: 1 SG, 3 MW, 4 and 5 standard and
    // actual volume rates, 7 density, 8 viscosity, 9 thermal conductivity,
    // 10 entropy, 11 surface tension.
    auto blk = [&](std::vector<REAL>& v, int b) -> REAL& { return v[(b - 1) * un + ti]; };
    if (vapour) {
      const REAL rho = pres * mwv / (kZv * kR * temp);
      blk(c.vap_blocks, 3) = mwv;
      blk(c.vap_blocks, 4) = vap * std_vol;
      blk(c.vap_blocks, 5) = vap * mwv / rho;
      blk(c.vap_blocks, 7) = rho;
      blk(c.vap_blocks, 8) = 0.011;
      blk(c.vap_blocks, 9) = 0.025;
      blk(c.vap_blocks, 10) = 180.0;
    }
    const REAL sg = mwl / vl / 999.0;
    blk(c.liq_blocks, 1) = sg;
    blk(c.liq_blocks, 3) = mwl;
    blk(c.liq_blocks, 4) = liq * vl;
    blk(c.liq_blocks, 5) = liq * vl * 1.1;
    blk(c.liq_blocks, 7) = mwl / (vl * 1.1);
    blk(c.liq_blocks, 8) = 0.12;
    blk(c.liq_blocks, 9) = 0.09;
    blk(c.liq_blocks, 10) = 110.0;
    blk(c.liq_blocks, 11) = 5.0;
  }
  return c;
}

}  // namespace tvx
