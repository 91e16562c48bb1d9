#include "tools/lib/tvxcolumn.hpp"

#include <cmath>

#include "datamgr/entblk.hpp"
#include "dbaccess/pacolu.hpp"
#include "runtime/irdiff.hpp"
#include "tools/lib/tvxbuild.hpp"

namespace tvx {

namespace {

constexpr INTEGER kFirstWord = kColumnResultBase;  // word 852 + j locates real sector j
constexpr int kTemp = 7, kPres = 8, kNetVap = 9, kNetLiq = 10, kTotVap = 11, kTotLiq = 12,
              kHVap = 13, kHLiq = 14, kWord3 = 15, kWord4 = 16, kCpVap = 17, kCpLiq = 18,
              kYRows = 20, kXRows = 21, kKRows = 22;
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
  s1.assign(kCountWord, 0);
  s1[0] = 1;
  s1[kCountWord - 1] = t.loader_trays >= 0 ? t.loader_trays : t.trays();
  if (!t.method_sets.empty()) c.int_sectors[kMethodSector] = t.method_sets;
  c.feed_list.assign(1, t.template_code);
  if (c.feeds < 1) c.feeds = 1;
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

UnitDef stabiliser_unit(const std::vector<BuildComponent>& comps, INTEGER tmpl) {
  UnitDef u = column_unit("T-100", col8::kUnitColumn, stabiliser_config(), stabiliser_trays(comps, tmpl));
  u.name = "CONDENSATE STABILISER";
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
