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

}  // namespace tvx
