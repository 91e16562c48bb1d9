// Column tray results for the database builder: the tray profiles,
// enthalpies, heat capacities, composition and K-value rows a rigorous
// column's data record holds (real sectors 7..22, located by record words
// 859..874), the template stream and per-tray method sets the tray loaders
// read, and the stored property block (vapour blocks in real sector 1,
// liquid blocks in real sector 3, eleven blocks of one value per tray) that
// the last entry of the record's first disk-pointer sector names. Also the
// sample's condensate stabiliser.
#pragma once
#include <string>
#include <vector>

#include "platform/ftypes.hpp"
#include "tools/lib/tvxunit.hpp"

namespace tvx {

struct BuildComponent;

inline constexpr int kColumnPropBlocks = 11;  // blocks per phase in the property block

struct ColumnTrays {
  INTEGER nc = 0;  // components per row
  // Per tray (real sectors 7..18).
  std::vector<REAL> temp, pres, net_vap, net_liq, tot_vap, tot_liq, h_vap, h_liq, word3, word4,
      cp_vap, cp_liq;
  std::vector<REAL> y, x, k;  // rows of nc reals per tray (real sectors 20, 21, 22)
  INTEGER template_code = 1;  // first entry of the feed list: stream number mod 10,000
  std::vector<INTEGER> method_sets;  // integer sector 16, per tray
  INTEGER loader_trays = -1;         // word 4 of integer sector 1; -1: the tray count
  // Property block: block b of a phase is values (b - 1) n + 1 .. b n.
  std::vector<REAL> vap_blocks, liq_blocks;
  // Tray results beyond real sectors 7..22, stored as real sectors of the
  // record (two-liquid sectors 26..29, solids 49..51, 58, 60, liquid
  // a third block of sector 14 goes in h_liq's place),
  // and integer sectors of the loaders (11: the vapour trays of the feeds,
  // 12: packed product words; 17: the offset of each tray's row in sectors
  // 26 and 27).
  std::map<int, std::vector<REAL>> more_reals = {};
  std::map<int, std::vector<INTEGER>> more_ints = {};
  // Liquid temperature per tray (real sector 175): held by the column
  // record unit of column_burst_units only (the column unit's record
  // locates its arrays by record words a sector that far would push past).
  std::vector<REAL> liq_temp = {};
  // The stored lists of the column record unit (integer sector 4 with the
  // feed and product counts at words 51 and 52, 11 and 12 the packed feed
  // and product words, 16 the method sets).
  std::map<int, std::vector<INTEGER>> record_ints = {};
  // System sector 11 when given (status x 10^8 + liquid tray x 10^4 +
  // stream); the first entry's stream is the template stream.
  std::vector<INTEGER> feed_codes = {};

  INTEGER trays() const { return static_cast<INTEGER>(temp.size()); }
};

// Writes the tray results into the column data (its reals at words
// 859..874, integer sectors 1 and 16, the feed list, two disk-pointer
// entries) and the property block record.
void column_add_trays(ColumnData& c, const ColumnTrays& t);
UnitRecord column_property_block(const ColumnTrays& t);

// A column unit (type 120001 or 120002) with its data record and, when the
// trays carry property blocks, the block the record's last disk-pointer
// entry names.
UnitDef column_unit(const std::string& id, INTEGER type, ColumnData c, const ColumnTrays& t);

// The column with its burst: the column unit of column_unit, whose word 93
// names the record unit, then the section units and the column record unit
// of `burst` (its sections' trays adding up to the column's, the record's
// tray sectors 7..18 and 20..22 holding the column's values). first is the
// column's unit number (units are numbered in the order entered); the
// sections follow it, the record unit is first + 1 + the section count.
std::vector<UnitDef> column_burst_units(const std::string& id, INTEGER type, ColumnData c,
                                        const ColumnTrays& t, ColumnDef burst, INTEGER first);

// A two-liquid column of 6 trays over the sample's 7 components (methane,
// ethane, propane, n-butane, nitrogen, carbon dioxide, water), algorithm
// code 4: trays 1..5 hold a hydrocarbon and a water-rich liquid (sectors
// 26..29, rows located by integer sector 17), tray 5 first- and
// second-class solids (sectors 49..51, 58, 60), tray 6 is dry (no liquid);
// feeds and products (a kind-6 water draw on tray 4) from the given
// streams. Two sub-units: trays 1..4 (2 draws "OVHD LIQ", "WATER DRAW")
// and a side stripper of trays 5..6 (1 draw "SS BOTTOMS").
struct TwoLiquidStreams {
  INTEGER feed = 1, gas = 2, water = 4, product = 3;
};
inline constexpr INTEGER kTwoLiquidTrays = 6;
ColumnTrays two_liquid_trays(const std::vector<BuildComponent>& comps, const TwoLiquidStreams& s);
ColumnData two_liquid_config(const TwoLiquidStreams& s);
ColumnDef two_liquid_burst();
// Appends the two-liquid column (type 120001) with its burst to the units of
// a case holding the sample's streams FEED, GAS, WATER and CONDENSATE
// (streams are numbered in the order given, units too); its numbers.
struct DatabaseSpec;
ColumnUnits two_liquid_add(DatabaseSpec& s, const std::string& id);

// The sample's condensate stabiliser T-100: 10 trays at 1380..1425 kPa,
// 313..420 K, a total condenser (tray 1 without vapour) and a reboiler on
// tray 10, the feed on tray 3; liquid rows interpolated between the
// overhead and the bottoms and normalised, vapour rows y = K x / sum K x
// with Wilson's K-values from the components' critical constants, stored
// K = y / x (0 where x is 0). The template stream is stream number tmpl.
ColumnTrays stabiliser_trays(const std::vector<BuildComponent>& comps, INTEGER tmpl);
ColumnData stabiliser_config();
inline constexpr INTEGER kStabiliserTrays = 10;
// The stabiliser as the sample enters it: unit "T-100" of type 120001.
UnitDef stabiliser_unit(const std::vector<BuildComponent>& comps, INTEGER tmpl);
// The stabiliser with its burst (column_burst_units): T-100 (unit number
// first), two sub-units of 5 trays and a record unit.
std::vector<UnitDef> stabiliser_units(const std::vector<BuildComponent>& comps, INTEGER tmpl,
                                      INTEGER first);

}  // namespace tvx
