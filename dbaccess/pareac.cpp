#include "dbaccess/pareac.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/uoplod.hpp"
#include "dbaccess/uoread.hpp"
#include "petro/vatdec.hpp"

namespace tvx {

namespace {

constexpr int kTotalVector = 1;  // the stream record's whole-stream composition

// The work vectors PARXND fills for a query.
struct ReactorMoles {
  std::array<REAL, pa::kMaxComps> feed{}, prod{}, conv{};
};
ReactorMoles g_rxmol;

// Rate times composition entry of component i of a current stream.
REAL moles(const CurStream& s, REAL rate, INTEGER i) {
  if (i > g_co.nc()) return 0.0;
  const REAL x = cm_getr(s.vec(kTotalVector, static_cast<int>(i)));
  if (is_undef(x) || is_undef(rate)) return 0.0;
  return rate * x;
}

}  // namespace

void PARXND(INTEGER feed, INTEGER product, Vec<REAL> feed_moles, Vec<REAL> prod_moles,
            Vec<REAL> conversion) {
  const INTEGER nc = std::clamp<INTEGER>(g_paidx.ncomp, 0, pa::kMaxComps);
  SRSET(feed, 0);
  const CurStream& f = g_head.cur(sr::kWork);
  const REAL frate = cm_getr(f.rh(sr::kRhRate));
  for (INTEGER i = 1; i <= nc; ++i) feed_moles(i) = moles(f, frate, i);
  SRSETT(product);
  const CurStream& p = g_head.cur(sr::kView);
  const REAL prate = cm_getr(p.rh(sr::kRhRate));
  for (INTEGER i = 1; i <= nc; ++i) {
    prod_moles(i) = moles(p, prate, i);
    const REAL d = prod_moles(i) - feed_moles(i);
    conversion(i) = d < 0.0 && feed_moles(i) > 0.0 ? std::fabs(d) / feed_moles(i) : 0.0;
  }
}

namespace {

// ---- shared keywords ----

constexpr UoLoc kFeed = uo_sys(23, 3);
constexpr UoLoc kProduct = uo_sys(23, 6);

enum class MolesOf : std::uint8_t { kFeed, kProd, kChange, kConv };

// The per-component keywords: value i belongs to component i of the query
// index tables, the work-vector entry at that component's position.
template <MolesOf what>
void component_moles(UoQuery& q, const UoKey&) {
  INTEGER feed = 0, product = 0;
  if (!uo_stream(q, kFeed, feed)) {
    q.args.nval = 0;
    return;
  }
  if (!uo_get(kProduct, 1, product) || !uo_normal_stream(product)) {
    q.fail();
    q.args.nval = 0;
    return;
  }
  ReactorMoles& w = g_rxmol;
  constexpr long n = pa::kMaxComps;
  PARXND(feed, product, {w.feed.data(), n}, {w.prod.data(), n}, {w.conv.data(), n});
  const INTEGER nc = q.count();
  for (INTEGER i = 1; i <= nc; ++i) {
    const INTEGER at = g_paidx.pos(i);
    REAL v = 0.0;
    if (at >= 1 && at <= nc) {
      const std::size_t k = static_cast<std::size_t>(at - 1);
      switch (what) {
        case MolesOf::kFeed: v = w.feed[k]; break;
        case MolesOf::kProd: v = w.prod[k]; break;
        case MolesOf::kChange: v = w.prod[k] - w.feed[k]; break;
        case MolesOf::kConv: v = w.conv[k]; break;
      }
    }
    q.put_real(i, v);
  }
}

constexpr UoKey moles_key(Str name, INTEGER dim, UoKeyFn fn) {
  return {.name = name, .dim = dim, .src = UoSrc::kCustom, .count = UoCount::kComps, .fn = fn};
}

// Name of base component number c: blank for the undefined integer; blank
// with status 1 for a number that names no component of the query index
// tables.
void put_component(UoQuery& q, INTEGER r, INTEGER c) {
  FChar<pa::kCompNameLen> name;
  if (c > kUndefInt && !uo_comp_name(c, name)) q.fail();
  q.put_text(r, name);
}

// One base component name per reaction: the component numbers from the
// key's location on.
void base_components(UoQuery& q, const UoKey& k) {
  const INTEGER n = q.count();
  for (INTEGER r = 1; r <= n; ++r) {
    INTEGER c = kUndefInt;
    if (!uo_get(k.at, r, c)) q.fail();
    put_component(q, r, c);
  }
}

// The one base component of a CSTR, repeated for each reaction.
void base_component_repeated(UoQuery& q, const UoKey& k) {
  const INTEGER n = q.count();
  INTEGER c = kUndefInt;
  if (!uo_get(k.at, 1, c)) q.fail();
  for (INTEGER r = 1; r <= n; ++r) put_component(q, r, c);
}

// The keywords counted by the reaction count at `count`.
constexpr UoKey per_reaction(Str name, UoLoc at, UoLoc count, UoKeyFn fn = nullptr) {
  UoKey k{
      .name = name, .at = at, .count = UoCount::kFromInt, .n = pa::kMaxValues, .count_at = count};
  if (fn != nullptr) {
    k.src = UoSrc::kCustom;
    k.fn = fn;
  }
  return k;
}

constexpr UoKey base_key(UoLoc at, UoLoc count, UoKeyFn fn = base_components) {
  UoKey k = per_reaction("BaseComponentID", at, count, fn);
  k.kind = pa::kText;
  k.len = pa::kCompNameLen;
  return k;
}

constexpr UoKey kMolesKeys[] = {
    moles_key("FeedMoles", 31, component_moles<MolesOf::kFeed>),
    moles_key("ProdMoles", 31, component_moles<MolesOf::kProd>),
    moles_key("ChangeMoles", 31, component_moles<MolesOf::kChange>),
    moles_key("FractionConv", 0, component_moles<MolesOf::kConv>),
};
constexpr std::size_t kNMoles = std::size(kMolesKeys);

// A reader's own keywords followed by the per-component ones.
template <std::size_t N>
constexpr std::array<UoKey, N + kNMoles> with_moles(const UoKey (&own)[N]) {
  std::array<UoKey, N + kNMoles> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = own[i];
  for (std::size_t i = 0; i < kNMoles; ++i) all[N + i] = kMolesKeys[i];
  return all;
}

// ---- Reactor, ConReactor, EquReactor ----

constexpr UoKey kReactorOwn[] = {
    uo_int("NumberOfReactions", uo_int_at(108, 1)),
    uo_int("ReactorTypeFlag", uo_int_at(108, 9)),
    uo_int("CalcTypeFlag", uo_int_at(108, 2)),
    uo_int("ReacModeFlag", uo_int_at(108, 6)),
    uo_int("ReactorPhase", uo_int_at(108, 4)),
    base_key(uo_int_at(109, 1), uo_int_at(108, 1)),
    uo_real("InletTemperature", 1, uo_real_at(120, 12)),
    uo_real("InletPressure", 4, uo_real_at(120, 13)),
    uo_real("OutletTemperature", 1, uo_real_at(120, 2)),
    uo_real("OutletPressure", 4, uo_real_at(120, 4)),
    uo_real("TotalDuty", 26, uo_real_at(120, 23)),
    uo_real("TotalHeatOfReaction", 26, uo_real_at(120, 15)),
    per_reaction("ConversionBaseComp", uo_real_at(121, 1), uo_int_at(108, 1)),
};
constexpr auto kReactorKeys = with_moles(kReactorOwn);

// Real o + plus of real sector 1, o being word 2 (the element) of unit
// attribute descriptor n.
void descriptor_real(UoQuery& q, INTEGER n, INTEGER plus) {
  const INTEGER* table = nullptr;
  INTEGER words = 0, st = 1, o = kUndefInt;
  if (uo_vat_table(table, words)) o = IVATGT(vat::kFieldElement, n, table, words, st);
  const std::int64_t w = std::int64_t{o} + plus;
  REAL v = kUndefReal;
  if (st != 0 || o == kUndefInt || w < 1 || w > INT32_MAX ||
      !uo_get(uo_real_sec(1, static_cast<INTEGER>(w)), 1, v))
    q.fail();
  q.put_real(1, v);
}

constexpr INTEGER kConNumber = 1;  // reactions: integer 1 of integer sector 1

constexpr UoKey kConversionOwn[] = {
    uo_int("NumberOfReactions", uo_int_sec(1, kConNumber)),
    uo_int("ReactorTypeFlag", uo_int_sec(1, 8)),
    uo_const("CalcTypeFlag", 1, pa::kInteger),
    uo_int("ReacModeFlag", uo_int_sec(1, 5)),
    uo_int("ReactorPhase", uo_int_sec(1, 3)),
    base_key(uo_int_sec(2, 1), uo_int_sec(1, kConNumber)),
    uo_real("InletTemperature", 1, uo_real_sec(1, 12)),
    uo_real("InletPressure", 4, uo_real_sec(1, 13)),
    uo_custom("OutletTemperature", pa::kReal, 1,
              [](UoQuery& q, const UoKey&) { descriptor_real(q, 1, 1); }),
    uo_custom("OutletPressure", pa::kReal, 4,
              [](UoQuery& q, const UoKey&) { descriptor_real(q, 2, 1); }),
    uo_custom("TotalDuty", pa::kReal, 26,
              [](UoQuery& q, const UoKey&) { descriptor_real(q, 8, 0); }),
    uo_real("TotalHeatOfReaction", 26, uo_real_sec(1, 15)),
    per_reaction("ConversionBaseComp", uo_real_sec(2, 1), uo_int_sec(1, kConNumber)),
};
constexpr auto kConversionKeys = with_moles(kConversionOwn);

constexpr UoKey kEquilibriumOwn[] = {
    uo_int("NumberOfReactions", uo_int_at(115, 1)),
    uo_int("ReactorTypeFlag", uo_int_at(115, 8)),
    uo_const("CalcTypeFlag", 2, pa::kInteger),
    uo_int("ReacModeFlag", uo_int_at(115, 5)),
    uo_int("ReactorPhase", uo_int_at(115, 3)),
    base_key(uo_int_at(121, 1), uo_int_at(115, 1)),
    uo_real("InletTemperature", 1, uo_real_at(149, 12)),
    uo_real("InletPressure", 4, uo_real_at(149, 13)),
    uo_real("OutletTemperature", 1, uo_real_at(149, 2)),
    uo_real("OutletPressure", 4, uo_real_at(149, 4)),
    uo_real("TotalDuty", 26, uo_real_at(149, 6)),
    uo_real("TotalHeatOfReaction", 26, uo_real_at(149, 15)),
    per_reaction("ConversionBaseComp", uo_real_at(150, 1), uo_int_at(115, 1)),
};
constexpr auto kEquilibriumKeys = with_moles(kEquilibriumOwn);

// ---- Cstr ----

constexpr INTEGER kCstrReals = 201;
constexpr INTEGER kCstrVolume = 6, kCstrFlow = 29;
constexpr INTEGER kSpaceTimeDim = 8;
constexpr INTEGER kReciprocalTime = -2;  // returned class of a reciprocal time
constexpr INTEGER kCstrConversion = 11;  // attribute descriptor of the conversions

// The space time volume / flow, internal; false when it is not formed:
// 0.0, with status 1 for a zero flow.
bool space_time(UoQuery& q, REAL& t) {
  REAL vol = kUndefReal, flow = kUndefReal;
  t = 0.0;
  if (!uo_get(uo_real_at(kCstrReals, kCstrVolume), 1, vol) ||
      !uo_get(uo_real_at(kCstrReals, kCstrFlow), 1, flow))
    q.fail();
  if (is_undef(vol) || is_undef(flow)) return false;
  if (flow == 0.0) {
    q.fail();
    return false;
  }
  t = vol / flow;
  return true;
}

void space_time_key(UoQuery& q, const UoKey&) {
  REAL t = 0.0;
  if (space_time(q, t))
    q.put_real(1, t);
  else
    q.put_value(1, 0.0);
}

void space_velocity(UoQuery& q, const UoKey&) {
  REAL t = 0.0;
  if (space_time(q, t)) t = uo_convert(t, kSpaceTimeDim, pa::kInternalSet, q.args.iuom);
  q.put_value(1, t > 0.0 ? 1.0 / t : 0.0);
}

// The conversions of the real sector that attribute descriptor 11 names.
void cstr_conversions(UoQuery& q, const UoKey&) {
  const INTEGER n = q.count();
  const INTEGER* table = nullptr;
  INTEGER words = 0, flag = 1;
  if (uo_vat_table(table, words)) VATDEC(kCstrConversion, table, words, flag);
  const bool named = flag == 0 && g_vatw.segment >= 1 && uo_real_len(g_vatw.segment) > 0;
  const INTEGER off = named ? IVATV() : 0;
  for (INTEGER i = 1; i <= n; ++i) {
    REAL v = kUndefReal;
    if (!named || !uo_real_data(off + i, v)) q.fail();
    q.put_real(i, v);
  }
}

constexpr UoLoc kCstrCount = uo_int_at(144, 4);

constexpr UoKey kCstrOwn[] = {
    uo_int("NumberOfReactions", kCstrCount),
    uo_int("ReactorTypeFlag", uo_int_at(144, 1)),
    uo_int("ReactorPhase", uo_int_at(144, 2)),
    base_key(uo_int_at(145, 1), kCstrCount, base_component_repeated),
    uo_real("InletTemperature", 1, uo_real_at(kCstrReals, 18)),
    uo_real("InletPressure", 4, uo_real_at(kCstrReals, 19)),
    uo_real("ReactorTemperature", 1, uo_real_at(kCstrReals, 2)),
    uo_real("ReactorPressure", 4, uo_real_at(kCstrReals, 4)),
    uo_real("TotalDuty", 26, uo_real_at(kCstrReals, 8)),
    uo_real("TotalHeatOfReaction", 26, uo_real_at(kCstrReals, 20)),
    uo_real("ReactorVolumeCalc", 16, uo_real_at(kCstrReals, kCstrVolume)),
    uo_custom("ReactorSpaceTime", pa::kReal, kSpaceTimeDim, space_time_key),
    uo_custom("ReactorSpaceVelocity", pa::kReal, kReciprocalTime, space_velocity),
    per_reaction("ConversionBaseComp", {}, kCstrCount, cstr_conversions),
};
constexpr auto kCstrKeys = with_moles(kCstrOwn);

// ---- Plug ----

constexpr INTEGER kPlugInts = 140, kPlugReals = 216;
constexpr UoLoc kPlugCount = uo_int_at(kPlugInts, 4);
constexpr UoLoc kProfilePoints = uo_int_at(kPlugInts, 12);
constexpr INTEGER kFluidDivisor = 100;

constexpr UoLoc plug(INTEGER w) { return uo_real_at(kPlugReals, w); }

// Integer 8 at word 140 over 100; the undefined integer is passed as it is.
void annulus_fluid(UoQuery& q, const UoKey&) {
  INTEGER v = 0;
  if (!uo_get(uo_int_at(kPlugInts, 8), 1, v)) q.fail();
  q.put_int(1, v <= kUndefInt ? v : v / kFluidDivisor);
}

// Profile f (1-based) of the five that follow one another in the part at
// word 230, p reals each.
template <INTEGER f>
void profile(UoQuery& q, const UoKey& k) {
  const INTEGER p = q.count();
  for (INTEGER i = 1; i <= p; ++i) {
    REAL v = kUndefReal;
    if (!uo_get(k.at, (f - 1) * p + i, v)) q.fail();
    q.put_real(i, v);
  }
}

constexpr UoKey profile_key(Str name, INTEGER dim, UoKeyFn fn) {
  return {.name = name,
          .dim = dim,
          .src = UoSrc::kCustom,
          .at = uo_real_at(230, 1),
          .count = UoCount::kFromInt,
          .n = pa::kMaxValues,
          .count_at = kProfilePoints,
          .fn = fn};
}

constexpr UoKey kPlugOwn[] = {
    uo_int("NumberOfReactions", kPlugCount),
    uo_int("ReactorTypeFlag", uo_int_at(kPlugInts, 1)),
    uo_int("ReactorPhase", uo_int_at(kPlugInts, 2)),
    uo_custom("AnnulFluidFlag", pa::kInteger, 0, annulus_fluid),
    uo_int("NumberProfPoints", kProfilePoints),
    base_key(uo_int_at(141, 1), kPlugCount),
    uo_real("TotalDuty", 26, plug(8)),
    uo_real("TotalHeatOfReaction", 26, plug(39)),
    uo_real("NumberOfTubes", 0, plug(20)),
    uo_real("TubeDiameter", 10, plug(10)),
    uo_real("TubeLength", 9, plug(12)),
    uo_real("TotalVolume", 16, plug(37)),
    uo_real("HeatTransCoeff", 36, plug(14)),
    uo_real("ResidenceTime", 0, plug(41)),
    uo_real("VelocityMaximum", 9, plug(22)),
    uo_real("MaxVelocityDist", 9, plug(40)),
    uo_real("InletTemperature", 1, plug(34)),
    uo_real("InletPressure", 4, plug(35)),
    uo_real("OutletTemperature", 1, plug(6)),
    uo_real("OutletPressure", 4, plug(36)),
    uo_real("AnnulTempIn", 1, plug(24)),
    uo_real("AnnulPressIn", 4, plug(29)),
    uo_real("AnnulTempOut", 1, plug(26)),
    uo_real("AnnulPressOut", 4, plug(32)),
    per_reaction("ConversionBaseComp", uo_real_at(242, 1), kPlugCount),
    profile_key("ProfileDistance", 9, profile<1>),
    profile_key("ReacTempProfile", 1, profile<2>),
    profile_key("ReacPresProfile", 4, profile<3>),
    profile_key("AnnulTempProfile", 1, profile<4>),
    profile_key("AnnulPresProfile", 4, profile<5>),
};
constexpr auto kPlugKeys = with_moles(kPlugOwn);

// ---- Gibbs ----

constexpr UoLoc gibbs(INTEGER w) { return uo_real_at(149, w); }

constexpr UoKey kGibbsOwn[] = {
    uo_int("ReactorTypeFlag", uo_int_at(113, 1)),
    uo_int("ReactorPhase", uo_int_at(113, 2)),
    uo_real("InletTemperature", 1, gibbs(17)),
    uo_real("InletPressure", 4, gibbs(18)),
    uo_real("ReactorTemperature", 1, gibbs(2)),
    uo_real("ReactorPressure", 4, gibbs(4)),
    uo_real("TotalDuty", 26, gibbs(13)),
    uo_real("TotalHeatOfReaction", 26, gibbs(19)),
    uo_real("GibbsMinFreeEnergy", 0, gibbs(22)),
};
constexpr auto kGibbsKeys = with_moles(kGibbsOwn);

constexpr UoReader kReactor = {.type = 10008, .word = "REACTOR", .keys = kReactorKeys};
constexpr UoReader kConversion = {
    .type = 10024, .word = "CONVERSION REACTOR", .keys = kConversionKeys};
constexpr UoReader kEquilibrium = {
    .type = 10025, .word = "EQUILIBRIUM REACTOR", .keys = kEquilibriumKeys};
constexpr UoReader kCstr = {.type = 10010, .word = "CSTR", .keys = kCstrKeys};
constexpr UoReader kPlug = {.type = 20004, .word = "PLUG FLOW", .keys = kPlugKeys};
constexpr UoReader kGibbs = {.type = 10009, .word = "GIBBS REACTOR", .keys = kGibbsKeys};

}  // namespace

TVX_UO_READER(PAREAC, kReactor)

TVX_UO_READER(PACONR, kConversion)

TVX_UO_READER(PAEQUR, kEquilibrium)

TVX_UO_READER(PACSTR, kCstr)

TVX_UO_READER(PAPLUG, kPlug)

TVX_UO_READER(PAGIBB, kGibbs)

}  // namespace tvx
