// The sample database: a small gas-processing case (a raw natural gas split
// by an inlet separator into gas, condensate and free water), described for
// the database builder, its separator V-100, gas heater E-100 and condensate
// stabiliser T-100 with data records holding their solved results. `make
// demo` opens it.
#pragma once
#include <string>
#include <vector>

#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxnaphtha.hpp"  // the light naphtha sample of the vapour-pressure tests

namespace tvx {

// The sample's components: methane, ethane, propane, n-butane, nitrogen,
// carbon dioxide and water, with their constants.
const std::vector<BuildComponent>& sample_components();

// The Peng-Robinson method data block of the components: alpha form 1 with
// the Peng-Robinson m(omega), the square roots of a_c, the covolumes, the
// critical temperatures, pressures and volumes, no binary interaction, the
// three cache control words after the alpha form codes; as
// method data of set `set`, directory entry 1.
BuildMethodData peng_robinson_data(const std::vector<BuildComponent>& comps, INTEGER set);

// The whole sample, reading the unit-of-measure tables from the support file
// of `support` (its stem, without the unit digit).
DatabaseSpec sample_gas_plant(const std::string& support);

// Removes the transport methods (viscosities, thermal conductivities,
// surface tension) from every method set of s, for tests of what answers
// when a set names none.
void without_transport_methods(DatabaseSpec& s);

// The n-alkane sample: methane to n-decane (C1..C10) under one
// Peng-Robinson method set "PR10" (kij 0, no water, no enthalpy
// correlations), with the equimolar stream "FEED" at 300 K, 100 kPa.
const std::vector<BuildComponent>& alkane_components();

// Ideal-gas enthalpies of n components that all take methane's Aly-Lee heat
// capacity, for flashes through FLASH that evaluate the stream's enthalpy.
BuildCorrSet methane_heat_capacities(int n);
DatabaseSpec alkane_sample(const std::string& support);

// The solved results the sample stores for its gas heater E-100 (class "Hx",
// a utility exchanger: condensing steam on side 1, which has no streams; the
// separator gas GAS heated into WARM GAS on side 2) from the streams GAS and
// WARM GAS of `s`, internal units: K, kPa, kJ/h, m2, kJ/(h m2 K), kJ/(h K).
// The duty is the enthalpy balance of the two streams, the mean temperature
// difference the logarithmic one against the steam.
struct SampleExchanger {
  REAL cold_in = 0.0, cold_out = 0.0, cold_out_pres = 0.0, hot_out = 0.0;
  REAL duty = 0.0, mtd = 0.0, ua = 0.0, u = 0.0, area = 0.0, lmtd_factor = 0.0;
  REAL hot_dp = 0.0, cold_dp = 0.0;
  INTEGER shell_passes = 0, tube_passes = 0, utility_flag = 0;
};
SampleExchanger sample_heater(const DatabaseSpec& s);

// The vapour-liquid-liquid sample: water, methane and n-octane under one
// Peng-Robinson method set "PRVLLE" whose second-liquid K-value method is
// its first (water in the equation of state, not decanted, with constant
// water-hydrocarbon kij), the flash option word of block GCL at 3 (every
// isothermal flash takes the rigorous route), a second set "PRVLE" equal
// to the first without the second-liquid method, and the stream "FEED"
// (vlle_feed()) at vlle_feed_temp(), vlle_feed_pres(): vapour and two
// liquids.
DatabaseSpec vlle_sample(const std::string& support);
const std::vector<REAL>& vlle_feed();
REAL vlle_feed_temp();
REAL vlle_feed_pres();
// kij of the sample's pairs (water-methane, water-n-octane, methane-n-octane).
struct VlleKij {
  REAL water_methane, water_octane, methane_octane;
};
VlleKij vlle_kij();

// A small database: three of the sample's components, one method set, two
// streams, no units, solved and complete.
DatabaseSpec small_gas_plant(const std::string& support);

// The sample grown to ncomp components, nstrm streams and nunit unit
// operations, for measuring query costs against database size. Components
// beyond the sample's seven repeat its constants under identifiers
// "COMP-0008", ...; streams "S-0001", ... carry the feed's conditions and a
// composition over every component; units "U-0001", ... alternate between
// flash drums (odd numbers and the last unit: temperature, pressure and duty
// 10 u results) and valves (temperature and pressure results), each with a
// data record that connects two streams. Water stays component 7 (needs
// ncomp >= 7).
DatabaseSpec sized_gas_plant(const std::string& support, int ncomp, int nstrm, int nunit);

// Results the sized database stores for its unit u (1-based): temperature
// (K), pressure (kPa) and, for flash drums, duty.
REAL sized_unit_temp(int u);
REAL sized_unit_pres(int u);
std::string sized_unit_id(int u);
std::string sized_stream_id(int k);
bool sized_unit_is_flash(int u, int nunit);

}  // namespace tvx
