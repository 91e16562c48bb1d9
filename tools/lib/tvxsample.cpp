#include "tools/lib/tvxsample.hpp"
#include "runtime/irdiff.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "datamgr/gblock.hpp"
#include "eos/tlalfa.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxcolumn.hpp"
#include "tools/lib/tvxflashed.hpp"

namespace tvx {

namespace {

// Gas constant of the engine, kJ/(kmol K).
constexpr REAL kR = kGasConstant;

// Peng-Robinson constants (Peng and Robinson, Ind. Eng. Chem. Fundam. 15
// (1976) 59-64): P = RT/(V - b) - a/((V - d1 b)(V - d2 b)) with d1 = -1 +
// sqrt 2 and d2 = -1 - sqrt 2, a_c = Omega_a (R Tc)^2/Pc, b = Omega_b R Tc/Pc,
// m = 0.37464 + 1.54226 omega - 0.26992 omega^2.
constexpr REAL kOmegaA = 0.457235528921;
constexpr REAL kOmegaB = 0.0777960739039;
constexpr REAL kM0 = 0.37464, kM1 = 1.54226, kM2 = -0.26992;
constexpr INTEGER kCubicCode = 101;
constexpr INTEGER kMixtureTransport = 2;  // transport methods of the mixture kernels
constexpr int kTransportSlots[] = {th::kSlotVisL, th::kSlotVisV, th::kSlotCondL, th::kSlotCondV,
                                   th::kSlotSurf};
constexpr INTEGER kIdealGasForm = 17;  // Aly-Lee form of the ideal-gas enthalpy

// Component positions of the sample.
enum Comp { kMethane = 1, kEthane, kPropane, kButane, kNitrogen, kCarbonDioxide, kWater, kCount };

// Ideal-gas heat capacity, Aly-Lee form, DIPPR Project 801 coefficients in
// J/(kmol K) as tabulated in Perry's Chemical Engineers' Handbook, 8th ed.,
// Table 2-156: Cp = C1 + C2 ((C3/T)/sinh(C3/T))^2 + C4 ((C5/T)/cosh(C5/T))^2.
struct AlyLee {
  REAL c1, c2, c3, c4, c5;
};
constexpr AlyLee kCp[kCount - 1] = {
    {33298.0, 79933.0, 2086.9, 41602.0, 991.96},    // methane
    {40326.0, 134220.0, 1655.5, 73223.0, 752.87},   // ethane
    {51920.0, 192450.0, 1626.5, 116800.0, 723.6},   // propane
    {71340.0, 243000.0, 1630.0, 150330.0, 730.42},  // n-butane
    {29105.0, 8614.9, 1701.6, 103.47, 909.79},      // nitrogen
    {29370.0, 34540.0, 1428.0, 26400.0, 588.0},     // carbon dioxide
    {33363.0, 26790.0, 2610.5, 8896.0, 1169.0},     // water
};

CorrEntry ideal_gas(INTEGER comp) {
  const AlyLee& c = kCp[comp - 1];
  CorrEntry e;
  e.comp = comp;
  e.form = kIdealGasForm;
  e.c = {0.0, c.c1, c.c2, c.c3, c.c4, c.c5};
  e.factor = 1e-3;  // J to kJ
  e.tmin = 100.0;
  e.tmax = 1500.0;
  return e;
}

// The raw gas: 1,000 kmol/h of a rich gas with 1 % water. At the inlet
// separator's state it splits into gas, a propane and butane condensate and
// free water, which the sample's method set decants.
constexpr REAL kFeedRate = 1000.0;
// Feed, separator and heater outlet conditions, K and kPa; the steam
// condensing in the heater, K.
constexpr REAL kFeedTemp = 303.15, kFeedPres = 6000.0, kSeparatorTemp = 303.15,
               kSeparatorPres = 5950.0, kWarmGasTemp = 323.15, kWarmGasPres = 5900.0,
               kSteamTemp = 393.15;
const std::vector<REAL> kFeed = {0.71, 0.08, 0.07, 0.08, 0.02, 0.03, 0.01};

// Stream numbers of the sample, in the order of its streams.
constexpr INTEGER kFeedStream = 1, kGasStream = 2, kCondensateStream = 3, kWaterStream = 4,
                  kWarmGasStream = 5;
constexpr INTEGER kSeparatorType = 10001;  // flash drum
constexpr INTEGER kFlashResults = 109;     // record word locating the flash results
constexpr INTEGER kFlashTemp = 4, kFlashPres = 8, kFlashDuty = 12;

// System sectors of a unit data record listing the codes of its feed and
// product streams (the stream numbers), one code a word.
constexpr int kFeedList = 11, kProductList = 12;

void stream_lists(UnitRecord& r, const std::vector<INTEGER>& feeds,
                  const std::vector<INTEGER>& products) {
  r.sys[kFeedList] = feeds;
  r.sys[kProductList] = products;
  unit_set_dims(r, kFeedList, static_cast<INTEGER>(feeds.size()), 1);
  unit_set_dims(r, kProductList, static_cast<INTEGER>(products.size()), 1);
}

// A flash drum with its results at temperature t, pressure p and duty; the
// connection list (feed group, product group) gives its feed and product
// lists: consecutive stream numbers from each group's first stream.
UnitDef flash_drum(const std::string& id, const std::string& name, REAL t, REAL p, REAL duty,
                   const std::vector<INTEGER>& connections) {
  UnitDef u = simple_unit(id, name, kSeparatorType);
  UnitParts parts;
  parts.set_real_at(kFlashResults, kFlashTemp, t);
  parts.set_real_at(kFlashResults, kFlashPres, p);
  parts.set_real_at(kFlashResults, kFlashDuty, duty);
  u.has_data = true;
  UnitRecord r = unit_data_record(connections);
  auto group = [&connections](std::size_t g) {
    std::vector<INTEGER> s;
    for (INTEGER k = 0; k < connections[3 * g]; ++k) s.push_back(connections[3 * g + 2] + k);
    return s;
  };
  stream_lists(r, group(0), group(1));
  u.data = unit_with_parts(r, parts);
  return u;
}

// The inlet separator V-100: one feed (FEED), three products from GAS on
// (the first product holds the K-value stream), at the products' 303.15 K
// and 5950 kPa, with the duty that keeps it in enthalpy balance.
UnitDef separator(REAL duty) {
  return flash_drum("V-100", "INLET SEPARATOR", kSeparatorTemp, kSeparatorPres, duty,
                    {1, 0, kFeedStream, 3, 0, kGasStream});
}
// The three products are counted from GAS on: GAS, CONDENSATE and WATER.
static_assert(kCondensateStream == kGasStream + 1 && kWaterStream == kGasStream + 2);

// The gas heater E-100: a utility exchanger, condensing steam on the hot
// side (side 1, no streams), the separator gas on the cold side heated from
// GAS to WARM GAS, with the results of sample_heater.
constexpr INTEGER kExchangerType = 20001;
constexpr INTEGER kHxResults = 112, kHxData = 96;  // record words locating the parts
constexpr INTEGER kUtilitySide = 1;

UnitDef gas_heater(const SampleExchanger& h) {
  UnitDef u = simple_unit("E-100", "GAS HEATER", kExchangerType, {{2, 1}, {10, 1}});
  UnitParts parts;
  const std::pair<INTEGER, REAL> reals[] = {{2, h.duty},   {14, h.hot_out}, {16, h.cold_out},
                                            {30, h.ua},    {32, h.u},       {34, h.area},
                                            {38, h.lmtd_factor}, {40, h.mtd},
                                            {44, h.hot_dp}, {46, h.cold_dp}};
  for (const auto& [w, v] : reals) parts.set_real_at(kHxResults, w, v);
  // Data part: utility side and flag (integers 17, 18; the flag names no
  // component), passes (21, 22), no attachment (23, 68).
  parts.int_at(kHxData, 17) = kUtilitySide;
  parts.int_at(kHxData, 18) = h.utility_flag;
  parts.int_at(kHxData, 21) = h.shell_passes;
  parts.int_at(kHxData, 22) = h.tube_passes;
  parts.int_at(kHxData, 68) = 0;
  // Connection list: side 1 feeds and products (none), side 2 feeds and
  // products.
  UnitRecord r = unit_data_record({0, 0, 0, 0, 0, 0, 1, 0, kGasStream, 1, 0, kWarmGasStream});
  unit_set_dims(r, 23, 6, 2);  // two sides of six words
  stream_lists(r, {kGasStream}, {kWarmGasStream});
  u.has_data = true;
  u.data = unit_with_parts(r, parts);
  return u;
}

constexpr INTEGER kValveType = 10004;
constexpr INTEGER kValveResults = 89;  // record word locating the valve results
constexpr INTEGER kValveTemp = 2, kValvePres = 4;

UnitDef valve(const std::string& id, REAL t, REAL p, const std::vector<INTEGER>& connections) {
  UnitDef u = simple_unit(id, "LETDOWN VALVE", kValveType);
  UnitParts parts;
  parts.set_real_at(kValveResults, kValveTemp, t);
  parts.set_real_at(kValveResults, kValvePres, p);
  u.has_data = true;
  u.data = unit_with_parts(unit_data_record(connections), parts);
  return u;
}

// Identifier with a four-digit number.
std::string numbered(const char* prefix, int k) {
  char num[16];
  std::snprintf(num, sizeof num, "%04d", k);
  return std::string(prefix) + "-" + num;
}

const BuildStream& stream_of(const DatabaseSpec& s, const std::string& id) {
  for (const BuildStream& b : s.streams)
    if (b.id == id) return b;
  std::fprintf(stderr, "sample: no stream %s\n", id.c_str());
  std::abort();
}

std::vector<FlashedStream> flashed_or_exit(const DatabaseSpec& s,
                                            const std::vector<BuildStream>& probes) {
  std::vector<FlashedStream> f;
  std::string err;
  if (!flash_probes(s, probes, f, err)) {
    std::fprintf(stderr, "sample: the streams could not be flashed with the support file \"%s1\": %s\n",
                 s.support.c_str(), err.c_str());
    std::exit(1);
  }
  return f;
}

// The stored results of the sample's streams from the library's own flash,
// so that the stream reader and VFLASH agree on every stream and the units
// balance: FEED flashed at its state; the separator's products are the
// phases of FEED flashed at the separator's state (GAS the vapour,
// CONDENSATE the hydrocarbon liquid, WATER the free water, each at its
// phase's rate); each product and WARM GAS (GAS at the heater's outlet) is
// then flashed at its own state. Made once per support file.
void flash_sample_streams(DatabaseSpec& s, const std::string& support) {
  static std::map<std::string, std::vector<BuildStream>> made;
  auto it = made.find(support);
  if (it == made.end()) {
    BuildStream feed = stream_of(s, "FEED"), drum = feed;
    drum.id = "V-100 FLASH";
    drum.temp = kSeparatorTemp;
    drum.pres = kSeparatorPres;
    const std::vector<FlashedStream> f = flashed_or_exit(s, {feed, drum});
    apply_flashed(feed, f[0]);
    const FlashedStream& sep = f[1];
    std::vector<REAL> pure(s.components.size(), 0.0);
    pure[kWater - 1] = 1.0;
    struct Part {
      const char* id;
      REAL share;                   // of the feed's rate
      const std::vector<REAL>& z;   // composition
    };
    const Part parts[] = {{"GAS", sep.vapour, sep.y},
                          {"CONDENSATE", sep.liquid, sep.x},
                          {"WATER", sep.water, pure},
                          {"WARM GAS", sep.vapour, sep.y}};
    std::vector<BuildStream> products;
    for (const Part& q : parts) {
      BuildStream b = stream_of(s, q.id);
      b.rate = feed.rate * q.share;
      b.z = q.z;
      products.push_back(b);
    }
    const std::vector<FlashedStream> g = flashed_or_exit(s, products);
    for (std::size_t k = 0; k < products.size(); ++k) apply_flashed(products[k], g[k]);
    products.insert(products.begin(), feed);
    it = made.emplace(support, products).first;
  }
  for (const BuildStream& b : it->second)
    for (BuildStream& t : s.streams)
      if (t.id == b.id) t = b;
}

}  // namespace

SampleExchanger sample_heater(const DatabaseSpec& s) {
  SampleExchanger h;
  const BuildStream &gas = stream_of(s, "GAS"), &warm = stream_of(s, "WARM GAS");
  h.cold_in = gas.temp;
  h.cold_out = warm.temp;
  h.cold_out_pres = warm.pres;
  h.hot_out = kSteamTemp;
  h.duty = enthalpy_balance(s, {"GAS"}, {"WARM GAS"});
  const REAL dt1 = kSteamTemp - h.cold_in, dt2 = kSteamTemp - h.cold_out;
  h.mtd = (dt1 - dt2) / std::log(dt1 / dt2);
  h.ua = h.duty / h.mtd;
  h.u = 720.0;  // kJ/(h m2 K): 200 W/(m2 K), a steam-heated gas
  h.area = h.ua / h.u;
  h.lmtd_factor = 1.0;  // one side condenses
  h.hot_dp = 0.0;
  h.cold_dp = gas.pres - warm.pres;
  h.shell_passes = 1;
  h.tube_passes = 2;
  h.utility_flag = 1;
  return h;
}

// Constants: molar mass, normal boiling point (for carbon dioxide the
// sublimation point), critical temperature, pressure, volume and
// compressibility factor, acentric factor and the ideal-gas enthalpy and
// Gibbs energy of formation at 298.15 K from Poling, Prausnitz and O'Connell,
// The Properties of Gases and Liquids, 5th ed., Appendix A; specific gravity
// 60 F / 60 F from the GPSA Engineering Data Book, Fig. 23-2. Heating values
// of the four hydrocarbons: the standard enthalpies of combustion of the
// gases at 25 C (NIST Chemistry WebBook), 890.6, 1560.7, 2219.2 and 2877.5
// kJ/mol with liquid water formed (gross); the net values have the water
// formed as vapour, 44.0 kJ/mol less per mole of water (2, 3, 4, 5 moles).
// Library numbers are the builder's own.
const std::vector<BuildComponent>& sample_components() {
  constexpr REAL kCondense = 44000.0;  // kJ/kmol of water
  static const std::vector<BuildComponent> c = {
      {"METHANE", 1, 16.043, 0.3000, 111.66, 190.56, 4599.0, 0.0986, 0.286, 0.011, -74520.0, -50450.0,
       890600.0, 890600.0 - 2 * kCondense},
      {"ETHANE", 2, 30.070, 0.35643, 184.55, 305.32, 4872.0, 0.1455, 0.279, 0.099, -83820.0, -31860.0,
       1560700.0, 1560700.0 - 3 * kCondense},
      {"PROPANE", 3, 44.097, 0.50738, 231.02, 369.83, 4248.0, 0.2000, 0.276, 0.152, -104680.0, -24290.0,
       2219200.0, 2219200.0 - 4 * kCondense},
      {"N-BUTANE", 4, 58.123, 0.58408, 272.66, 425.12, 3796.0, 0.2550, 0.274, 0.200, -125790.0, -16570.0,
       2877500.0, 2877500.0 - 5 * kCondense},
      {"NITROGEN", 46, 28.014, 0.80940, 77.35, 126.20, 3398.0, 0.0901, 0.289, 0.037, 0.0, 0.0, 0.0, 0.0},
      {"CARBON DIOXIDE", 49, 44.010, 0.81802, 194.67, 304.12, 7374.0, 0.0941, 0.274, 0.225, -393510.0,
       -394380.0, 0.0, 0.0},
      {"WATER", 62, 18.015, 1.0000, 373.15, 647.14, 22064.0, 0.0559, 0.229, 0.344, -241810.0, -228420.0,
       0.0, 0.0},
  };
  return c;
}

BuildMethodData peng_robinson_data(const std::vector<BuildComponent>& comps, INTEGER set) {
  const int nc = static_cast<int>(comps.size());
  CubicBlock v;
  v.nc = nc;
  v.q = 3;
  // Alpha form codes, then the cache control words: mode 2 (reuse at the
  // same temperature), state 0 (empty), level 0.
  std::vector<INTEGER> ints(static_cast<std::size_t>(nc), alform::kSoave);
  ints.insert(ints.end(), {2, 0, 0});
  std::vector<REAL> r(static_cast<std::size_t>(v.real_words()), 0.0);
  auto at = [&r](int word) -> REAL& { return r[static_cast<std::size_t>(word - 1)]; };
  at(CubicBlock::kDelta1) = -1.0 + std::sqrt(2.0);
  at(CubicBlock::kDelta2) = -1.0 - std::sqrt(2.0);
  for (int i = 0; i < nc; ++i) {
    const BuildComponent& c = comps[static_cast<std::size_t>(i)];
    const REAL w = c.omega;
    at(v.w_sqac() + i) = std::sqrt(kOmegaA) * kR * c.tc / std::sqrt(c.pc);
    at(v.w_b() + i) = kOmegaB * kR * c.tc / c.pc;
    at(v.w_par() + 3 * i) = kM0 + kM1 * w + kM2 * w * w;
    at(v.w_tc() + i) = c.tc;
    at(v.w_pc() + i) = c.pc;
    at(v.w_vc() + i) = c.vc;
  }
  return {set, 1, ints, r};
}

DatabaseSpec sample_gas_plant(const std::string& support) {
  DatabaseSpec s;
  s.support = support;
  s.components = sample_components();
  s.problem_water = kWater;

  ThSetSpec pr;
  pr.name = "PR";
  for (int slot : {th::kSlotK, th::kSlotHL, th::kSlotHV, th::kSlotRL, th::kSlotRV, th::kSlotSL,
                   th::kSlotSV}) {
    pr.code[slot] = kCubicCode;
    pr.dir[slot] = 1;
  }
  // K-values from the equation of state, free water decanted.
  pr.option[th::kSlotK] = th::kDecantDigit + th::kRouteEos;
  // Entropies as ideal gas plus the equation of state's departure.
  pr.option[th::kSlotSL] = 3;
  pr.option[th::kSlotSV] = 3;
  // Transport properties by the mixture methods, which need only the
  // components' constants: viscosities, thermal conductivities and the
  // surface tension answer for every phase.
  for (int slot : kTransportSlots) pr.code[slot] = kMixtureTransport;
  pr.header[th::kHwWater] = kWater;
  s.method_sets = {pr};
  s.method_data = {peng_robinson_data(s.components, 1)};
  s.default_set = 1;

  BuildCorrSet cp{xpt::kIdealGasH, 1, {}};
  for (INTEGER i = 1; i < kCount; ++i) cp.entries.push_back(ideal_gas(i));
  s.correlations = {cp};

  // The streams at their states and rates; their compositions, splits and
  // enthalpies come from the library's flash.
  auto stream = [](const char* id, const char* desc, REAL t, REAL p) {
    BuildStream b;
    b.id = id;
    b.desc = desc;
    b.thermo = 1;
    b.temp = t;
    b.pres = p;
    return b;
  };
  s.streams = {stream("FEED", "RAW GAS FROM THE GATHERING SYSTEM", kFeedTemp, kFeedPres),
               stream("GAS", "SEPARATOR GAS", kSeparatorTemp, kSeparatorPres),
               stream("CONDENSATE", "SEPARATOR HYDROCARBON LIQUID", kSeparatorTemp, kSeparatorPres),
               stream("WATER", "SEPARATOR FREE WATER", kSeparatorTemp, kSeparatorPres),
               stream("WARM GAS", "SEPARATOR GAS HEATED", kWarmGasTemp, kWarmGasPres)};
  s.streams[0].rate = kFeedRate;
  s.streams[0].z = kFeed;
  flash_sample_streams(s, support);
  // The separator and the heater with their solved results, in balance
  // with the streams.
  s.units = {separator(enthalpy_balance(s, {"FEED"}, {"GAS", "CONDENSATE", "WATER"})),
             gas_heater(sample_heater(s))};

  // The condensate stabiliser T-100 and its solved trays (tvxcolumn.hpp).
  for (const UnitDef& u : stabiliser_units(s.components, kCondensateStream, static_cast<INTEGER>(s.units.size()) + 1))
    s.units.push_back(u);

  s.text32 = "GAS PLANT INLET SEPARATION";
  s.text80 = "SAMPLE DATABASE WRITTEN BY THE DATABASE BUILDER";
  s.project = "GASPLANT";
  s.problem = "INLET SEP";
  s.user = "TARVEX";
  s.date = "2025-01-01";
  s.site = "GULF";
  s.description = {"RAW NATURAL GAS FROM THE GATHERING SYSTEM IS SPLIT BY THE INLET",
                   "SEPARATOR INTO GAS, CONDENSATE AND FREE WATER; THE GAS HEATER",
                   "E-100 WARMS THE GAS ABOVE ITS DEW POINT WITH STEAM."};
  return s;
}

REAL sized_unit_temp(int u) { return 280.0 + 0.05 * u; }
REAL sized_unit_pres(int u) { return 5000.0 - 2.0 * u; }
std::string sized_unit_id(int u) { return numbered("U", u); }
std::string sized_stream_id(int k) { return numbered("S", k); }
bool sized_unit_is_flash(int u, int nunit) { return u % 2 == 1 || u == nunit; }

void without_transport_methods(DatabaseSpec& s) {
  for (ThSetSpec& t : s.method_sets)
    for (int slot : kTransportSlots) t.code.erase(slot);
}

DatabaseSpec sized_gas_plant(const std::string& support, int ncomp, int nstrm, int nunit) {
  DatabaseSpec s = sample_gas_plant(support);
  const std::vector<BuildComponent>& base = sample_components();
  const int nbase = static_cast<int>(base.size());
  s.components.clear();
  s.correlations[0].entries.clear();
  std::vector<REAL> z;
  for (int i = 1; i <= ncomp; ++i) {
    BuildComponent c = base[static_cast<std::size_t>((i - 1) % nbase)];
    if (i > nbase) {
      c.id = numbered("COMP", i);
      c.library = 1000 + i;
    }
    s.components.push_back(c);
    CorrEntry e = ideal_gas((i - 1) % nbase + 1);
    e.comp = i;
    s.correlations[0].entries.push_back(e);
    z.push_back(kFeed[static_cast<std::size_t>((i - 1) % nbase)]);
  }
  REAL sum = 0.0;
  for (REAL v : z) sum += v;
  for (REAL& v : z) v /= sum;
  s.method_data = {peng_robinson_data(s.components, 1)};

  s.streams.clear();
  for (int k = 1; k <= nstrm; ++k) {
    BuildStream b;
    b.id = sized_stream_id(k);
    b.desc = "STREAM " + b.id;
    b.thermo = 1;
    b.temp = 300.0 + 0.01 * k;
    b.pres = 5000.0;
    b.rate = 100.0;
    b.vapour = 1.0;
    b.liquid = 0.0;
    b.water = 0.0;
    b.z = z;
    b.y = z;
    s.streams.push_back(b);
  }

  s.units.clear();
  for (int u = 1; u <= nunit; ++u) {
    // Feed and product: two streams of the database (the first when it has one).
    const INTEGER feed = nstrm > 0 ? (u - 1) % nstrm + 1 : 0;
    const INTEGER product = nstrm > 0 ? u % nstrm + 1 : 0;
    const std::vector<INTEGER> conn = {1, 0, feed, 1, 0, product};
    if (sized_unit_is_flash(u, nunit))
      s.units.push_back(flash_drum(sized_unit_id(u), "FLASH DRUM", sized_unit_temp(u),
                                   sized_unit_pres(u), 10.0 * u, conn));
    else
      s.units.push_back(valve(sized_unit_id(u), sized_unit_temp(u), sized_unit_pres(u), conn));
  }
  return s;
}

// Molar mass, normal boiling point, critical temperature, pressure, volume
// and compressibility factor and acentric factor of methane to n-decane:
// Poling, Prausnitz and O'Connell, The Properties of Gases and Liquids, 5th
// ed., Appendix A (n-hexane's acentric factor 0.301 as the equation-of-state
// tests use it).
BuildCorrSet methane_heat_capacities(int n) {
  BuildCorrSet cp{xpt::kIdealGasH, 1, {}};
  for (INTEGER i = 1; i <= n; ++i) cp.entries.push_back(ideal_gas(kMethane));
  for (INTEGER i = 1; i <= n; ++i) cp.entries[static_cast<std::size_t>(i - 1)].comp = i;
  return cp;
}

const std::vector<BuildComponent>& alkane_components() {
  auto comp = [](const char* id, INTEGER lib, REAL mw, REAL tb, REAL tc, REAL pc, REAL vc, REAL zc,
                 REAL om) {
    BuildComponent c;
    c.id = id;
    c.library = lib;
    c.mw = mw;
    c.tb = tb;
    c.tc = tc;
    c.pc = pc;
    c.vc = vc;
    c.zc = zc;
    c.omega = om;
    return c;
  };
  static const std::vector<BuildComponent> c = {
      comp("METHANE", 1, 16.043, 111.66, 190.56, 4599.0, 0.0986, 0.286, 0.011),
      comp("ETHANE", 2, 30.070, 184.55, 305.32, 4872.0, 0.1455, 0.279, 0.099),
      comp("PROPANE", 3, 44.097, 231.02, 369.83, 4248.0, 0.2000, 0.276, 0.152),
      comp("N-BUTANE", 4, 58.123, 272.66, 425.12, 3796.0, 0.2550, 0.274, 0.200),
      comp("N-PENTANE", 6, 72.150, 309.22, 469.70, 3370.0, 0.3110, 0.270, 0.252),
      comp("N-HEXANE", 8, 86.177, 341.88, 507.60, 3025.0, 0.3680, 0.264, 0.301),
      comp("N-HEPTANE", 10, 100.204, 371.58, 540.20, 2740.0, 0.4280, 0.261, 0.350),
      comp("N-OCTANE", 12, 114.231, 398.83, 568.70, 2490.0, 0.4920, 0.256, 0.399),
      comp("N-NONANE", 14, 128.258, 423.97, 594.60, 2290.0, 0.5550, 0.257, 0.445),
      comp("N-DECANE", 16, 142.285, 447.30, 617.70, 2110.0, 0.6240, 0.256, 0.490),
  };
  return c;
}

DatabaseSpec alkane_sample(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.components = alkane_components();
  s.problem_water = 0;
  ThSetSpec& pr = s.method_sets[0];
  pr.name = "PR10";
  pr.header[th::kHwWater] = 0;
  s.method_data = {peng_robinson_data(s.components, 1)};
  s.correlations.clear();
  const std::vector<REAL> z(s.components.size(), 1.0 / static_cast<REAL>(s.components.size()));
  s.streams = {{"FEED", "C1 TO C10 EQUIMOLAR", 2, 1, 300.0, 100.0, 100.0, kUndefReal, 0.5, 0.5, 0.0,
                z, z, z}};
  s.units.clear();
  s.text32 = "N-ALKANE SAMPLE";
  s.problem = "C1-C10";
  return s;
}

namespace {

// The vapour-liquid-liquid sample's feed (water, methane, n-octane) and state.
const std::vector<REAL> kVlleFeed = {0.5, 0.25, 0.25};
constexpr REAL kVlleTemp = 350.0, kVllePres = 2000.0, kVlleRate = 100.0;
// Constant Peng-Robinson kij of the water-hydrocarbon pairs: 0.5 for water
// with the n-alkanes and 0.485 for water with methane (Peng and Robinson,
// "Two and three phase equilibrium calculations for coal gasification and
// related processes", ACS Symp. Ser. 133 (1980) 393-414); 0 between the
// hydrocarbons.
constexpr VlleKij kVlleKij = {0.485, 0.5, 0.0};
constexpr INTEGER kFlashOptionRigorous = 3;  // GCL flash option: rigorous isothermal flashes
// n-octane's ideal-gas heat capacity (Aly-Lee form, DIPPR 801 coefficients in
// J/(kmol K), Perry's Chemical Engineers' Handbook, 8th ed., Table 2-156).
constexpr AlyLee kOctaneCp = {135540.0, 443100.0, 1635.6, 305400.0, 746.4};

}  // namespace

const std::vector<REAL>& vlle_feed() { return kVlleFeed; }
REAL vlle_feed_temp() { return kVlleTemp; }
REAL vlle_feed_pres() { return kVllePres; }
VlleKij vlle_kij() { return kVlleKij; }

DatabaseSpec vlle_sample(const std::string& support) {
  DatabaseSpec s;
  s.support = support;
  const std::vector<BuildComponent>& gas = sample_components();
  s.components = {gas[kWater - 1], gas[kMethane - 1], alkane_components()[7]};
  s.problem_water = 1;
  ThSetSpec pr;
  pr.name = "PRVLLE";
  for (int slot : {th::kSlotK, th::kSlotHL, th::kSlotHV, th::kSlotRL, th::kSlotRV, th::kSlotSL,
                   th::kSlotSV}) {
    pr.code[slot] = kCubicCode;
    pr.dir[slot] = 1;
  }
  // Entropies as ideal gas plus the equation of state's departure.
  pr.option[th::kSlotSL] = 3;
  pr.option[th::kSlotSV] = 3;
  // K-values of both liquids from the equation of state, water included.
  pr.option[th::kSlotK] = th::kRouteEos;
  pr.code[th::kSlotK2] = kCubicCode;
  pr.dir[th::kSlotK2] = 1;
  pr.option[th::kSlotK2] = th::kRouteEos;
  pr.header[th::kHwWater] = 1;
  pr.header[th::kHwWaterK] = 3;  // water through the equation of state
  s.method_sets = {pr};
  s.default_set = 1;
  BuildMethodData data = peng_robinson_data(s.components, 1);
  CubicBlock v;
  v.nc = 3;
  v.q = 3;
  // Pairs (2, 1), (3, 1), (3, 2): the constant terms.
  REAL* pairs = &data.reals[static_cast<std::size_t>(v.w_pairs() - 1)];
  pairs[0] = kVlleKij.water_methane;
  pairs[1] = kVlleKij.water_octane;
  pairs[2] = kVlleKij.methane_octane;
  // Set 2: the same without the second-liquid method.
  ThSetSpec vle = s.method_sets[0];
  vle.name = "PRVLE";
  vle.code.erase(th::kSlotK2);
  vle.dir.erase(th::kSlotK2);
  vle.option.erase(th::kSlotK2);
  s.method_sets.push_back(vle);
  BuildMethodData data2 = data;
  data2.set = 2;
  s.method_data = {data, data2};
  BuildCorrSet cp{xpt::kIdealGasH, 1, {ideal_gas(kWater), ideal_gas(kMethane)}};
  cp.entries[0].comp = 1;
  cp.entries[1].comp = 2;
  CorrEntry oct = ideal_gas(kMethane);
  oct.comp = 3;
  oct.c = {0.0, kOctaneCp.c1, kOctaneCp.c2, kOctaneCp.c3, kOctaneCp.c4, kOctaneCp.c5};
  cp.entries.push_back(oct);
  s.correlations = {cp};
  s.control_words = {{gcl::kFlashOption, kFlashOptionRigorous}};
  BuildStream feed;
  feed.id = "FEED";
  feed.desc = "WATER, METHANE AND N-OCTANE";
  feed.thermo = 1;
  feed.temp = kVlleTemp;
  feed.pres = kVllePres;
  feed.rate = kVlleRate;
  feed.z = kVlleFeed;
  s.streams = {feed};
  s.text32 = "VAPOUR-LIQUID-LIQUID SAMPLE";
  s.text80 = "SAMPLE DATABASE WRITTEN BY THE DATABASE BUILDER";
  s.project = "VLLE";
  s.problem = "VLLE";
  s.user = "TARVEX";
  s.date = "2025-01-01";
  s.description = {"WATER, METHANE AND N-OCTANE: A VAPOUR, A HYDROCARBON LIQUID AND A",
                   "WATER-RICH LIQUID UNDER ONE PENG-ROBINSON METHOD SET."};
  return s;
}

DatabaseSpec small_gas_plant(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  const std::vector<BuildComponent>& all = sample_components();
  s.components = {all[0], all[1], all[6]};
  s.problem_water = 3;
  s.method_sets[0].header[th::kHwWater] = 3;
  s.method_data = {peng_robinson_data(s.components, 1)};
  for (BuildCorrSet& c : s.correlations) c.entries.resize(3);
  s.correlations[0].entries[2].comp = 3;
  s.correlations[0].entries[2].c = {0.0, 33363.0, 26790.0, 2610.5, 8896.0, 1169.0};
  s.streams = {
      {"FEED", "FEED GAS", 2, 1, 300.0, 5000.0, 100.0, kUndefReal, 1.0, 0.0, 0.0,
       {0.9, 0.08, 0.02}, {0.9, 0.08, 0.02}, {}},
      {"PRODUCT", "PRODUCT GAS", 2, 1, 280.0, 4900.0, 98.0, kUndefReal, 1.0, 0.0, 0.0,
       {0.918, 0.081, 0.001}, {0.918, 0.081, 0.001}, {}},
  };
  s.units.clear();
  return s;
}

}  // namespace tvx
