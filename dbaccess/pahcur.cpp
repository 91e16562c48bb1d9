#include "dbaccess/pahcur.hpp"

#include <algorithm>
#include <array>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "dbaccess/pakeys.hpp"
#include "dbaccess/uoread.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

namespace {

// Parts of the unit data record.
constexpr INTEGER kCount = 105;       // integer 1: the curve count
constexpr INTEGER kType = 106;        // integer k: type of curve k
constexpr INTEGER kStream = 107;      // integer k: source stream of curve k
constexpr INTEGER kUnit = 111;        // integer k: source unit of curve k (0: a stream)
constexpr INTEGER kSide = 112;        // integer k: side number of a unit source
constexpr INTEGER kHxSide = 113;      // the same when the source is an exchanger
constexpr INTEGER kPoints = 116;      // integer k: points of curve k
constexpr INTEGER kSource = 119;      // integer 1: the source unit of every curve (0: none)
constexpr INTEGER kRateSector = 9;    // real sector: source rate of curve k
constexpr INTEGER kIndexSector = 11;  // integer sector: packed point indexes of curve k
constexpr INTEGER kHx = 20001, kHxRig = 20003;
constexpr INTEGER kStreamReadOnly = 10;  // SRSET access mode of a stream source

// The curves of the unit bound for this query.
struct HeatCurves {
  INTEGER m = 0;  // curves held (at most 50)
  std::array<INTEGER, hc::kMaxCurves> points{}, source{}, side{};
  std::array<FChar<pa::kIdLen>, hc::kMaxCurves> id;
  std::array<REAL, hc::kMaxCurves> rate{};
};
HeatCurves g_hcur;

// Integer k of the part at word d; status 1 when the record lacks it.
INTEGER int_at(UoQuery& q, INTEGER d, INTEGER k) {
  INTEGER v = 0;
  if (!uo_get(uo_int_at(d, k), 1, v)) q.fail();
  return v;
}

// The source of curve k: identifier, number, side and rate. False (status 1)
// when its stream is not a stream of normal status.
bool curve_source(UoQuery& q, INTEGER k, INTEGER common) {
  HeatCurves& t = g_hcur;
  const std::size_t i = static_cast<std::size_t>(k - 1);
  const INTEGER u = int_at(q, kUnit, k);
  if (u == 0) {
    const INTEGER s = int_at(q, kStream, k);
    if (!uo_normal_stream(s)) {
      q.fail();
      return false;
    }
    t.id[i] = ISRID(s);
    t.source[i] = common;
    t.side[i] = 0;
    SRSET(s, kStreamReadOnly);
    t.rate[i] = uo_stream_word(sr::kRhRate);
    return true;
  }
  const INTEGER unit = common != 0 ? common : u;
  t.id[i] = IUNID(unit);
  t.source[i] = unit;
  const INTEGER type = IUNTYP(unit);
  t.side[i] = int_at(q, type == kHx || type == kHxRig ? kHxSide : kSide, k);
  REAL r = kUndefReal;
  if (!uo_get(uo_real_sec(kRateSector, k), 1, r)) q.fail();
  t.rate[i] = r;
  return true;
}

// Every query: the curves, their point counts and sources. An undefined
// source rate ends the query with status 99.
bool curves(UoQuery& q) {
  HeatCurves& t = g_hcur;
  UoArgs& a = q.args;
  t = HeatCurves();
  const INTEGER n = int_at(q, kCount, 1);
  t.m = std::clamp<INTEGER>(n, 0, hc::kMaxCurves);
  const INTEGER common = t.m > 0 ? int_at(q, kSource, 1) : 0;
  for (INTEGER k = 1; k <= t.m; ++k) {
    t.points[static_cast<std::size_t>(k - 1)] = int_at(q, kPoints, k);
    if (!curve_source(q, k, common)) {
      a.nval = 0;
      return false;
    }
    if (is_undef(t.rate[static_cast<std::size_t>(k - 1)])) {
      a.ierr = hc::kNoRate;
      q.put_value(k, kUndefReal);
      a.nval = 0;
      return false;
    }
  }
  a.nval = t.m;
  a.lcval = pa::kNumLen;
  a.itype = pa::kInteger;
  a.idim = 0;
  return true;
}

// Per-curve keywords answer the curves held; a count above 50 was cut.
INTEGER per_curve(UoQuery& q) {
  INTEGER n = 0;
  if (uo_get(uo_int_at(kCount, 1), 1, n) && n > hc::kMaxCurves) q.fail();
  q.args.nval = g_hcur.m;
  return g_hcur.m;
}

void source_type(UoQuery& q, const UoKey&) {
  const INTEGER m = per_curve(q);
  for (INTEGER k = 1; k <= m; ++k)
    q.put_text(k, g_hcur.source[static_cast<std::size_t>(k - 1)] == 0 ? "STREAM" : "UNIT");
}

void source_id(UoQuery& q, const UoKey&) {
  const INTEGER m = per_curve(q);
  for (INTEGER k = 1; k <= m; ++k) q.put_text(k, g_hcur.id[static_cast<std::size_t>(k - 1)]);
}

void side_number(UoQuery& q, const UoKey&) {
  const INTEGER m = per_curve(q);
  for (INTEGER k = 1; k <= m; ++k) q.put_int(k, g_hcur.side[static_cast<std::size_t>(k - 1)]);
}

// A field of the packed point-index word of each curve (integer k of
// integer sector 11): bubble x 1,000,000 + water x 1000 + dew. The key's
// value is the divisor; the field is the quotient modulo 1000, the bubble
// index the whole quotient.
void point_index(UoQuery& q, const UoKey& k) {
  const INTEGER m = per_curve(q);
  const INTEGER div = static_cast<INTEGER>(k.value);
  for (INTEGER c = 1; c <= m; ++c) {
    INTEGER w = 0;
    if (!uo_get(uo_int_sec(kIndexSector, c), 1, w)) q.fail();
    const INTEGER v = w / div;
    q.put_int(c, div == 1000000 ? v : v % 1000);
  }
}

// Per-curve values of the record: one per curve held.
constexpr UoKey curve_ints(Str name, INTEGER d) {
  return {.name = name,
          .kind = pa::kInteger,
          .at = uo_int_at(d, 1),
          .count = UoCount::kFromInt,
          .n = hc::kMaxCurves,
          .count_at = uo_int_at(kCount, 1)};
}

constexpr UoKey index_key(Str name, INTEGER divisor) {
  return {.name = name,
          .kind = pa::kInteger,
          .src = UoSrc::kCustom,
          .value = static_cast<REAL>(divisor),
          .fn = point_index};
}

// Item length of SourceType: its longer text.
constexpr INTEGER kSourceTypeLen = 6;

constexpr UoKey kCurveKeys[] = {
    uo_int("NumberOfHCurves", uo_int_at(kCount, 1)),
    curve_ints("NumberOfPoints", kPoints),
    curve_ints("HcurveType", kType),
    {.name = "SourceType",
     .kind = pa::kText,
     .src = UoSrc::kCustom,
     .len = kSourceTypeLen,
     .fn = source_type},
    uo_custom("SideNumber", pa::kInteger, 0, side_number),
    {.name = "SourceID",
     .kind = pa::kText,
     .src = UoSrc::kCustom,
     .len = pa::kIdLen,
     .fn = source_id},
    index_key("DewPointIndices", 1),
    index_key("BubblePointIndices", 1000000),
    index_key("WaterPointIndices", 1000),
};

// ---- point keywords ----

// Which real of a curve block part point j is: j, 2j - 1 (vapour) or 2j
// (liquid) of the paired parts.
enum class Pick : std::uint8_t { kPoint, kVapour, kLiquid };
// What multiplies or divides it.
enum class Scale : std::uint8_t {
  kNone,
  kRate,      // times the source rate
  kStdVol,    // times the source rate and the standard molar volume
  kPerWeight  // converted, then divided by the phase's molecular weight
};

struct PointKey {
  Str name;
  INTEGER dim;
  INTEGER word;  // curve block word locating the part
  Pick pick;
  Scale scale = Scale::kNone;
};

constexpr INTEGER kMolWeight = 89;  // part of the phase molecular weights

constexpr PointKey kPointKeys[] = {
    {"Temperatures", 1, 78, Pick::kPoint},
    {"Pressures", 4, 79, Pick::kPoint},
    {"EnthalpyTotal", 26, 80, Pick::kPoint},
    {"EnthalpyVapor", 26, 86, Pick::kVapour},
    {"EnthalpyLiquid", 26, 86, Pick::kLiquid},
    {"EnthalpyDecant", 26, 81, Pick::kPoint},
    {"MoleFracVapor", 0, 85, Pick::kVapour},
    {"MoleFracLiquid", 0, 85, Pick::kLiquid},
    {"MoleFracDecant", 0, 82, Pick::kPoint},
    {"MoleRateVapor", 31, 85, Pick::kVapour, Scale::kRate},
    {"MoleRateLiquid", 31, 85, Pick::kLiquid, Scale::kRate},
    {"MoleRateDecant", 31, 82, Pick::kPoint, Scale::kRate},
    {"MolWeightVapor", 0, kMolWeight, Pick::kVapour},
    {"MolWeightLiquid", 0, kMolWeight, Pick::kLiquid},
    {"ActDensVapor", 20, 93, Pick::kVapour},
    {"ActDensLiquid", 19, 93, Pick::kLiquid},
    {"StdVolRateVapor", 34, 85, Pick::kVapour, Scale::kStdVol},
    {"SpecGravLiquid", 21, 91, Pick::kLiquid},
    {"ZFactor", 0, 83, Pick::kPoint},
    {"CpVapor", 30, 94, Pick::kVapour, Scale::kPerWeight},
    {"CpLiquid", 30, 94, Pick::kLiquid, Scale::kPerWeight},
    {"EntropyVapor", 29, 87, Pick::kVapour, Scale::kPerWeight},
    {"EntropyLiquid", 29, 87, Pick::kLiquid, Scale::kPerWeight},
    {"ViscosityVapor", 40, 97, Pick::kVapour},
    {"ViscosityLiquid", 40, 97, Pick::kLiquid},
    {"ThermalCondVapor", 35, 98, Pick::kVapour},
    {"ThermalCondLiquid", 35, 98, Pick::kLiquid},
    {"SurfTensLiquid", 42, 109, Pick::kPoint},
    {"CritPresVapor", 4, 100, Pick::kVapour},
    {"CritPresLiquid", 4, 100, Pick::kLiquid},
    {"CritTempVapor", 1, 99, Pick::kVapour},
    {"CritTempLiquid", 1, 99, Pick::kLiquid},
    {"HeatVap", 28, 124, Pick::kPoint},
};

// A curve block read into the binding work area: its words 1..len.
struct CurveBlock {
  INTEGER core = kUnassigned;
  INTEGER len = 0;

  // Real i of the part located by block word d; false when the block does
  // not hold it.
  bool real(INTEGER d, INTEGER i, REAL& v) const {
    v = kUndefReal;
    if (d < 1 || d > len || i < 1) return false;
    const std::int64_t off = cm_geti(core + d);
    const std::int64_t at = off + 2 * std::int64_t{i} - 1;
    if (off < 0 || at + 1 > len) return false;
    v = cm_load<REAL>(core + at);
    return true;
  }
};

// Length and address of curve c's block; false when the record names none
// or the block would not fit the binding work area.
bool curve_block(INTEGER c, INTEGER& len, INTEGER& addr) {
  if (!uo_dp(c, dp::kTotal, len) || !uo_dp(c, dp::kAddress, addr)) return false;
  return len > 0 && addr > 0 && addr != kNone && len <= g_un.bind_len;
}

INTEGER pick(Pick p, INTEGER j) {
  switch (p) {
    case Pick::kPoint: return j;
    case Pick::kVapour: return 2 * j - 1;
    case Pick::kLiquid: return 2 * j;
  }
  return j;
}

// Point j of curve k as the client receives it.
REAL point_value(UoQuery& q, const CurveBlock& b, const PointKey& p, INTEGER k, INTEGER j) {
  const INTEGER i = pick(p.pick, j);
  REAL v = kUndefReal;
  if (!b.real(p.word, i, v)) q.fail();
  if (is_undef(v)) return v;
  const REAL rate = g_hcur.rate[static_cast<std::size_t>(k - 1)];
  switch (p.scale) {
    case Scale::kNone: break;
    case Scale::kRate: v *= rate; break;
    case Scale::kStdVol: v *= rate * g_head.std_vol; break;
    case Scale::kPerWeight: {
      REAL mw = kUndefReal;
      if (!b.real(kMolWeight, i, mw)) q.fail();
      if (is_undef(mw) || mw <= 0.0) return 0.0;
      return uo_convert(v, p.dim, pa::kInternalSet, q.args.iuom) / mw;
    }
  }
  return uo_convert(v, p.dim, pa::kInternalSet, q.args.iuom);
}

// PAHCR1: the point keywords, each curve's points one after the other.
void PAHCR1(UoQuery& q) {
  UoArgs& a = q.args;
  const PointKey* p = nullptr;
  for (const PointKey& k : kPointKeys)
    if (feq(a.attr, k.name)) {
      p = &k;
      break;
    }
  if (p == nullptr) {
    PA1001(a.attr, q.reader.word);
    a.ierr = 1;
    a.nval = 0;
    return;
  }
  a.itype = pa::kReal;
  a.idim = p->dim;
  const INTEGER m = per_curve(q);
  a.nval = 0;
  if (m == 0) return;
  UOPWRK();
  // Every curve must have its block before anything is read.
  for (INTEGER c = 1; c <= m; ++c) {
    INTEGER len = 0, addr = 0;
    if (!curve_block(c, len, addr)) {
      a.ierr = hc::kNoRate;
      return;
    }
  }
  INTEGER at = 0;
  for (INTEGER c = 1; c <= m; ++c) {
    CurveBlock b{g_un.bind_core, 0};
    INTEGER addr = 0;
    curve_block(c, b.len, addr);
    SBURD(g_un.bind_len, cm_ivec(g_un.bind_core, g_un.bind_len).p, b.len, addr);
    const INTEGER stored = g_hcur.points[static_cast<std::size_t>(c - 1)];
    if (stored > hc::kMaxPoints) q.fail();
    const INTEGER np = std::clamp<INTEGER>(stored, 0, hc::kMaxPoints);
    for (INTEGER j = 1; j <= np; ++j) q.put_value(++at, point_value(q, b, *p, c, j));
  }
  a.nval = at;
}

constexpr UoReader kHeatCurve = {.type = 310001,
                                 .word = "HEAT CURVE",
                                 .keys = kCurveKeys,
                                 .mode = 3,
                                 .kind = pa::kInteger,
                                 .prepare = curves,
                                 .fallback = PAHCR1};

}  // namespace

TVX_UO_READER(PAHCUR, kHeatCurve)

void PAHCR1_keys(std::vector<PaKeyDoc>& out) {
  for (const PointKey& k : kPointKeys) out.push_back({std::string(k.name), pa::kReal, k.dim, "one per point"});
}

}  // namespace tvx
