#include "dbaccess/pahx.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "dbaccess/uoread.hpp"

namespace tvx {

namespace {

// ---- shared by Hx and HxRig ----

// The connection list and its four groups' first streams.
constexpr INTEGER kConnections = 23;
constexpr UoLoc kSide1Feed = uo_sys(kConnections, 3), kSide1Prod = uo_sys(kConnections, 6),
                kSide2Feed = uo_sys(kConnections, 9), kSide2Prod = uo_sys(kConnections, 12);
// Stream counts of the groups.
constexpr UoLoc kSide1Feeds = uo_sys(kConnections, 1), kSide1Prods = uo_sys(kConnections, 4),
                kSide2Feeds = uo_sys(kConnections, 7), kSide2Prods = uo_sys(kConnections, 10);
constexpr INTEGER kNoSides = 1;  // second dimension of a list without sides

// A group's stream count: 0 with status 1 when the list has no sides.
void side_count(UoQuery& q, const UoKey& key) {
  INTEGER v = 0;
  if (uo_sys_dim(kConnections, 2) == kNoSides || !uo_get(key.at, 1, v)) {
    q.fail();
    v = 0;
  }
  q.put_int(1, v);
}

constexpr UoKey side(Str name, UoLoc at) {
  return uo_custom(name, pa::kInteger, 0, side_count, at);
}

// ---- Hx ----

constexpr INTEGER kHxResults = 112, kHxData = 96;
constexpr UoLoc hx(INTEGER w) { return uo_real_at(kHxResults, w); }
constexpr UoLoc hx_int(INTEGER w) { return uo_int_at(kHxData, w); }

enum class Flow : std::uint8_t { kNoStream, kIdle, kFlowing };

// The stream named at `at`, made current at position 2: flowing when its
// molar rate is above 0.0. kNoStream, with status 1, when it names no stream
// of normal status.
Flow flow(UoQuery& q, const UoLoc& at) {
  INTEGER s = 0;
  if (!uo_stream(q, at, s)) return Flow::kNoStream;
  return uo_stream_word(sr::kRhRate) > 0.0 ? Flow::kFlowing : Flow::kIdle;
}

// A feed's temperature; undefined (answered 0.0) while it does not flow.
void feed_temp(UoQuery& q, const UoKey& key) {
  const Flow f = flow(q, key.at);
  if (f == Flow::kNoStream) {
    q.args.nval = 0;
    return;
  }
  q.put_real(1, f == Flow::kFlowing ? uo_stream_word(sr::kRhTemp) : kUndefReal);
}

// A product temperature from the record; undefined while the product does
// not flow.
void product_temp(UoQuery& q, const UoKey& key, const UoLoc& product) {
  const Flow f = flow(q, product);
  if (f == Flow::kNoStream) {
    q.args.nval = 0;
    return;
  }
  REAL v = kUndefReal;
  if (f == Flow::kFlowing && !uo_get(key.at, 1, v)) q.fail();
  q.put_real(1, f == Flow::kFlowing ? v : kUndefReal);
}
void side1_product_temp(UoQuery& q, const UoKey& key) { product_temp(q, key, kSide1Prod); }
void side2_product_temp(UoQuery& q, const UoKey& key) { product_temp(q, key, kSide2Prod); }

// The mean temperature difference: 0.0 unless both feeds flow.
void mean_difference(UoQuery& q, const UoKey& key) {
  const Flow hot = flow(q, kSide1Feed);
  const Flow cold = flow(q, kSide2Feed);
  if (hot == Flow::kNoStream || cold == Flow::kNoStream) {
    q.args.nval = 0;
    return;
  }
  REAL v = 0.0;
  if (hot == Flow::kFlowing && cold == Flow::kFlowing && !uo_get(key.at, 1, v)) q.fail();
  q.put_real(1, v);
}

// K-values of the product stream at the key's location; 0.0 while it does
// not flow.
void product_kvalues(UoQuery& q, const UoKey& key) {
  const INTEGER n = q.args.nval;
  const Flow f = flow(q, key.at);
  if (f == Flow::kNoStream) {
    q.args.nval = 0;
  } else if (f == Flow::kFlowing) {
    uo_put_kvalues(q, n);
  } else {
    for (INTEGER i = 1; i <= n; ++i) q.put_value(i, 0.0);
  }
}

// The exchanger's kind from the part at word 96: a utility exchanger when
// integer 17 (its side) is above 0, else an attached one when integer 23
// (its side) is, else a plain one.
constexpr INTEGER kPlain = 0, kUtility = 1, kAttached = 2;
constexpr UoLoc kUtilitySide = hx_int(17), kUtilityFlag = hx_int(18), kUtilityComp = hx_int(19),
                kAttachedSide = hx_int(23), kAttachedUnit = hx_int(68);
constexpr INTEGER kComponentUtility = 3;  // a utility flag above this names a component

struct HxKind {
  INTEGER type = kPlain;
  INTEGER side = 0;
};

HxKind hx_kind(UoQuery& q) {
  INTEGER v = 0;
  if (!uo_get(kUtilitySide, 1, v)) q.fail();
  if (v > 0) return {kUtility, v};
  if (!uo_get(kAttachedSide, 1, v)) q.fail();
  if (v > 0) return {kAttached, v};
  return {};
}

// An integer of the part at word 96 that only some kinds have: 0 with
// status 1 for the others.
void kind_int(UoQuery& q, const UoKey& key, bool has) {
  INTEGER v = 0;
  if (!has || !uo_get(key.at, 1, v)) {
    q.fail();
    v = 0;
  }
  q.put_int(1, v);
}

void exchanger_type(UoQuery& q, const UoKey&) { q.put_int(1, hx_kind(q).type); }

void exchanger_side(UoQuery& q, const UoKey&) {
  const HxKind k = hx_kind(q);
  if (k.type == kPlain) q.fail();
  q.put_int(1, k.side);
}

void utility_int(UoQuery& q, const UoKey& key) {
  kind_int(q, key, hx_kind(q).type == kUtility);
}

void attached_int(UoQuery& q, const UoKey& key) {
  kind_int(q, key, hx_kind(q).type != kPlain);
}

// The utility component's name: a utility exchanger whose flag names a
// component, and a component number of the query index tables.
void utility_component(UoQuery& q, const UoKey&) {
  FChar<pa::kCompNameLen> name;
  INTEGER flag = 0, comp = 0;
  const bool named = hx_kind(q).type == kUtility && uo_get(kUtilityFlag, 1, flag) &&
                     flag > kComponentUtility && uo_get(kUtilityComp, 1, comp) &&
                     uo_comp_name(comp, name);
  if (!named) q.fail();
  q.put_text(1, name);
}

// The attached unit's identifier: blank for a plain exchanger or when the
// record names no unit; blank with status 1 when the number it holds names
// no unit of the database.
void attached_unit(UoQuery& q, const UoKey&) {
  FChar<pa::kIdLen> id;
  if (hx_kind(q).type != kPlain) {
    INTEGER unit = 0;
    if (!uo_get(kAttachedUnit, 1, unit)) q.fail();
    if (unit > 0) {
      if (IUNSTA(unit) == 0)
        q.fail();
      else
        id = IUNID(unit);
    }
  }
  q.put_text(1, id);
}

constexpr UoKey kHxKeys[] = {
    uo_custom("HotFeedTempCalc", pa::kReal, 1, feed_temp, kSide1Feed),
    uo_custom("HotProdTempCalc", pa::kReal, 1, side1_product_temp, hx(14)),
    uo_custom("ColdFeedTempCalc", pa::kReal, 1, feed_temp, kSide2Feed),
    uo_custom("ColdProdTempCalc", pa::kReal, 1, side2_product_temp, hx(16)),
    uo_real("DutyCalc", 26, hx(2)),
    uo_real("UValueCalc", 36, hx(32)),
    uo_real("AreaCalc", 12, hx(34)),
    uo_real("UACalc", 38, hx(30)),
    uo_custom("MTDCalc", pa::kReal, 2, mean_difference, hx(40)),
    uo_real("LMTDFactorCalc", 0, hx(38)),
    uo_int("NumberShellPasses", hx_int(21)),
    uo_int("NumberTubePasses", hx_int(22)),
    uo_real("HotDeltaP", 5, hx(44)),
    uo_real("ColdDeltaP", 5, hx(46)),
    side("NumberHotFeeds", kSide1Feeds),
    side("NumberColdFeeds", kSide2Feeds),
    side("NumberHotProds", kSide1Prods),
    side("NumberColdProds", kSide2Prods),
    uo_custom("ExchTypeFlag", pa::kInteger, 0, exchanger_type),
    uo_custom("ExchSideFlag", pa::kInteger, 0, exchanger_side),
    uo_custom("ExchUtilFlag", pa::kInteger, 0, utility_int, kUtilityFlag),
    {.name = "ExchUtilComp", .kind = pa::kText, .src = UoSrc::kCustom,
     .len = pa::kCompNameLen, .fn = utility_component},
    uo_custom("ExchAttachFlag", pa::kInteger, 0, attached_int, hx_int(24)),
    uo_custom("ExchAttachTray", pa::kInteger, 0, attached_int, hx_int(34)),
    {.name = "ExchAttachColu", .kind = pa::kText, .src = UoSrc::kCustom, .len = pa::kIdLen,
     .fn = attached_unit},
    {.name = "HotKValues", .src = UoSrc::kCustom, .at = kSide1Prod, .count = UoCount::kComps,
     .fn = product_kvalues},
    {.name = "ColdKValues", .src = UoSrc::kCustom, .at = kSide2Prod, .count = UoCount::kComps,
     .fn = product_kvalues},
};

// ---- HxRig ----

constexpr INTEGER kRigInts = 98, kRigReals = 124;
constexpr UoLoc rig(INTEGER w) { return uo_real_at(kRigReals, w); }
constexpr UoLoc rig_int(INTEGER w) { return uo_int_at(kRigInts, w); }
constexpr INTEGER kTemaLen = 3;

void tema_type(UoQuery& q, const UoKey& key) {
  INTEGER code = 0;
  if (!uo_get(key.at, 1, code)) q.fail();
  FChar<kTemaLen> t;
  PATEMA(t.txt(), code);
  q.put_text(1, t);
}

// 1 for a finned tube (integer 22 above 1), else 0.
void fin_tube(UoQuery& q, const UoKey& key) {
  INTEGER v = 0;
  if (!uo_get(key.at, 1, v)) q.fail();
  q.put_int(1, v > 1 ? 1 : 0);
}

// The attached unit: the n-th unit identifier of the query index tables.
void rig_attached_unit(UoQuery& q, const UoKey& key) {
  INTEGER n = 0;
  const INTEGER units = std::clamp<INTEGER>(g_paidx.nunit, 0, pa::kMaxUnits);
  if (!uo_get(key.at, 1, n) || n < 1 || n > units) {
    q.fail();
    q.put_text(1, " ");
    return;
  }
  q.put_text(1, g_paidx.uid(n));
}

constexpr UoKey kHxRigKeys[] = {
    uo_real("UValFoul", 36, rig(2)),
    uo_real("UValNoFoul", 36, rig(3)),
    uo_real("FtFactor", 0, rig(8)),
    uo_real("MeanTempDiff", 2, rig(11)),
    uo_real("UValCalc", 36, rig(14)),
    uo_real("AreaCalc", 12, rig(18)),
    uo_real("AreaRequired", 12, rig(17)),
    uo_real("UAVal", 38, rig(28)),
    uo_real("ExchHtDuty", 26, rig(34)),
    {.name = "TEMAType", .kind = pa::kText, .src = UoSrc::kCustom, .at = rig_int(44),
     .len = kTemaLen, .fn = tema_type},
    uo_real("TubePitch", 10, rig(36)),
    uo_real("TubeLen", 9, rig(37)),
    uo_real("TubePresDropCalc", 5, rig(44)),
    uo_real("TubeFoulFct", 37, rig(46)),
    uo_real("TubeFoulLayerThck", 10, rig(47)),
    uo_real("TubeSheetThck", 10, rig(48)),
    uo_real("TubeThermCond", 35, rig(49)),
    uo_real("TubeDens", 19, rig(50)),
    uo_real("TubeThck", 10, rig(51)),
    uo_real("TubePipeSched", 0, rig(52)),
    uo_real("TubeVel", 14, rig(55)),
    uo_real("TubePrnNum", 0, rig(61)),
    uo_real("TubeReyNum", 0, rig(62)),
    uo_real("TubeFilmCoeffSclFct", 0, rig(60)),
    uo_real("TubeFilmCoeff", 36, rig(63)),
    uo_real("TubeBundleDiam", 10, rig(65)),
    uo_real("TubeBundleWt", 7, rig(68)),
    uo_real("TubeWallRes", 37, rig(69)),
    uo_stream_temp("TubeTempIn", kSide2Feed),
    uo_real("TubeTempOut", 1, rig(72)),
    uo_real("TubeID", 10, rig(76)),
    uo_real("TubeOD", 10, rig(77)),
    uo_real("FinRootDia", 10, rig(83)),
    uo_real("FinsPerInch", 0, rig(84)),
    uo_real("FinThermCond", 35, rig(85)),
    uo_real("FinHgt", 10, rig(86)),
    uo_real("FinThck", 10, rig(87)),
    uo_real("FinEffcyCalc", 0, rig(90)),
    uo_stream_temp("ShellTempIn", kSide1Feed),
    uo_real("ShellTempOut", 1, rig(74)),
    uo_real("ShellID", 10, rig(92)),
    uo_real("UnitAreaPerShell", 12, rig(94)),
    uo_real("ShellFoulFct", 37, rig(96)),
    uo_real("ShellFoulLayerThck", 10, rig(97)),
    uo_real("ShellPresDropCalc", 5, rig(101)),
    uo_real("ShellFilmCoeffSclFct", 0, rig(104)),
    uo_real("ShellFilmCoeff", 36, rig(111)),
    uo_real("ShellFoulRqrd", 37, rig(106)),
    uo_real("ShellOrigFoul", 37, rig(109)),
    uo_real("ShellVel", 14, rig(107)),
    uo_real("ShellMatDens", 19, rig(112)),
    uo_real("MaxAreaPerShell", 12, rig(114)),
    uo_real("ShellReyNum", 0, rig(110)),
    uo_real("ShellPrnNum", 0, rig(124)),
    uo_real("TubeNozzleInletID", 10, rig(140)),
    uo_real("TubeNozzleOutletID", 10, rig(141)),
    uo_real("ShellNozzleInletID", 10, rig(144)),
    uo_real("ShellNozzleOutletID", 10, rig(145)),
    uo_real("BaffleSpc", 10, rig(148)),
    uo_real("InletBaffleSpc", 10, rig(154)),
    uo_real("OutletBaffleSpc", 10, rig(155)),
    uo_real("BaffleThck", 10, rig(178)),
    uo_real("BaffleCutFrac", 0, rig(149)),
    uo_real("NumberBaffles", 0, rig(151)),
    uo_int("PositionFlag", rig_int(4)),
    uo_int("FlowTypeFlag", rig_int(14)),
    uo_int("TubePitchFlag", rig_int(23)),
    uo_int("NumOfTubes", rig_int(24)),
    uo_int("NumOfTubePasses", rig_int(25)),
    uo_int("TubeMatCode", rig_int(30)),
    uo_int("TubeBWG", rig_int(33)),
    uo_int("FinMatCode", rig_int(43)),
    uo_int("ShellMatCode", rig_int(48)),
    uo_int("NumOfParShells", rig_int(51)),
    uo_int("NumOfSerShells", rig_int(52)),
    uo_custom("FinTubeFlag", pa::kInteger, 0, fin_tube, rig_int(22)),
    side("NumberShellFeeds", kSide1Feeds),
    side("NumberTubeFeeds", kSide2Feeds),
    side("NumberShellProds", kSide1Prods),
    side("NumberTubeProds", kSide2Prods),
    uo_int("AttachSideFlag", rig_int(80)),
    uo_int("AttachTypeFlag", rig_int(81)),
    uo_int("AttachTrayFlag", rig_int(86)),
    {.name = "AttachUnit", .kind = pa::kText, .src = UoSrc::kCustom, .at = rig_int(82),
     .len = pa::kIdLen, .fn = rig_attached_unit},
    uo_int("NumberSealStrip", rig_int(45)),
    uo_int("NoTubesInWindow", rig_int(72)),
    uo_int("BaffleSegmentFlag", rig_int(71)),
};

// ---- LngHx ----

constexpr INTEGER kLngZone = 121, kLngCounts = 104;
constexpr UoLoc zone(INTEGER w) { return uo_real_at(kLngZone, w); }
constexpr UoLoc kCellGroups = uo_int_at(kLngCounts, 10);
// Per cell group g: real g of the outlet temperatures and duties, integer g
// of the cell types.
constexpr UoLoc kGroupOutletTemp = uo_real_at(124, 1), kGroupDuty = uo_real_at(126, 1),
                kGroupType = uo_int_at(105, 1);
// A cell group's entry in the connection list.
constexpr INTEGER kGroupWords = 6, kGroupCells = 1, kGroupInlets = 2, kGroupOutlets = 5;
constexpr INTEGER kInletSys = 11, kOutletSys = 12;
constexpr INTEGER kStreamCode = 10000;  // stream numbers are the codes modulo this

// The per-cell values a keyword asks for.
enum class CellValue : std::uint8_t { kInletTemp, kOutletTemp, kInletPres, kOutletPres, kDuty };

// The cell groups the record holds and the cells the per-cell keywords
// answer: the group count, at least 0; above the limit it is cut to it with
// status 1.
struct Cells {
  INTEGER groups = 0;
  INTEGER count = 0;
};

Cells cells_of(UoQuery& q) {
  Cells c;
  if (!uo_get(kCellGroups, 1, c.groups)) q.fail();
  c.count = std::max<INTEGER>(c.groups, 0);
  if (c.count > kMaxLngCells) {
    q.fail();
    c.count = kMaxLngCells;
  }
  return c;
}

// Word w of system sector n, w counted as a wide integer.
bool sys_word(INTEGER n, std::int64_t w, INTEGER& v) {
  v = 0;
  return w >= 1 && w <= INT32_MAX && uo_sys(n, static_cast<INTEGER>(w), v);
}

// The stream whose code stands at word w of system sector n; 0, with status
// 1, when the word is not held or the code names no stream of normal status.
INTEGER cell_stream(UoQuery& q, INTEGER n, std::int64_t w) {
  INTEGER code = 0;
  const INTEGER s = sys_word(n, w, code) ? code % kStreamCode : 0;
  if (uo_normal_stream(s)) return s;
  q.fail();
  return 0;
}

// Real-header word of the cell's inlet stream (made current at position 2)
// or its outlet pressure (the outlet made current at position 1); each
// stream is released again. Undefined when the stream cannot be read.
REAL inlet_word(UoQuery& q, std::int64_t w, int word) {
  const INTEGER s = cell_stream(q, kInletSys, w);
  if (s == 0) return kUndefReal;
  SRSET(s, 0);
  const REAL v = uo_stream_word(word);
  SRFREE(s, 0);
  return v;
}

REAL outlet_pressure(UoQuery& q, std::int64_t w) {
  const INTEGER s = cell_stream(q, kOutletSys, w);
  if (s == 0) return kUndefReal;
  SRSETT(s);
  const REAL v = cm_getr(g_head.cur(sr::kView).rh(sr::kRhPres));
  SRFREE(s, 0);
  return v;
}

// Fills values 1..count of the cells, across the cell groups in order; cells
// the groups do not fill stay 0. A group entry the connection list does not
// hold ends the filling with status 1, which also bounds the walk over the
// groups.
template <class T>
void LDLNGH(UoQuery& q, const Cells& cl, std::array<T, kMaxLngCells>& v,
            T (*value)(UoQuery& q, INTEGER group, std::int64_t in, std::int64_t out)) {
  v.fill(T{});
  INTEGER n = 0;
  for (std::int64_t g = 1; n < cl.count && g <= cl.groups; ++g) {
    const std::int64_t base = kGroupWords * (g - 1);
    INTEGER cells = 0, in = 0, out = 0;
    if (!sys_word(kConnections, base + kGroupCells, cells) ||
        !sys_word(kConnections, base + kGroupInlets, in) ||
        !sys_word(kConnections, base + kGroupOutlets, out)) {
      q.fail();
      return;
    }
    for (INTEGER c = 1; c <= cells && n < cl.count; ++c) {
      v[static_cast<std::size_t>(n)] =
          value(q, static_cast<INTEGER>(g), std::int64_t{in} + c, std::int64_t{out} + c);
      ++n;
    }
  }
}

template <CellValue What>
REAL cell_real(UoQuery& q, INTEGER g, std::int64_t in, std::int64_t out) {
  REAL v = kUndefReal;
  switch (What) {
    case CellValue::kInletTemp: return inlet_word(q, in, sr::kRhTemp);
    case CellValue::kInletPres: return inlet_word(q, in, sr::kRhPres);
    case CellValue::kOutletPres: return outlet_pressure(q, out);
    case CellValue::kOutletTemp:
      if (!uo_get(kGroupOutletTemp, g, v)) q.fail();
      return v;
    case CellValue::kDuty:
      if (!uo_get(kGroupDuty, g, v)) q.fail();
      return v;
  }
  return v;
}

INTEGER cell_type(UoQuery& q, INTEGER g, std::int64_t, std::int64_t) {
  INTEGER v = 0;
  if (!uo_get(kGroupType, g, v)) q.fail();
  return v;
}

template <CellValue What>
void cell_reals(UoQuery& q, const UoKey&) {
  const Cells cl = cells_of(q);
  std::array<REAL, kMaxLngCells> v;
  LDLNGH(q, cl, v, cell_real<What>);
  q.args.nval = cl.count;
  for (INTEGER k = 1; k <= cl.count; ++k) q.put_real(k, v[static_cast<std::size_t>(k - 1)]);
}

void cell_types(UoQuery& q, const UoKey&) {
  const Cells cl = cells_of(q);
  std::array<INTEGER, kMaxLngCells> v;
  LDLNGH(q, cl, v, cell_type);
  q.args.nval = cl.count;
  for (INTEGER k = 1; k <= cl.count; ++k) q.put_int(k, v[static_cast<std::size_t>(k - 1)]);
}

void number_of_cells(UoQuery& q, const UoKey&) { q.put_int(1, cells_of(q).count); }

constexpr UoKey kLngKeys[] = {
    uo_real("OverallDuty", 26, zone(1)),
    uo_real("ZoneMITA", 2, zone(5)),
    uo_real("ZoneUA", 38, zone(4)),
    uo_real("ZoneLMTD", 2, zone(3)),
    uo_custom("CellInletTempCalc", pa::kReal, 1, cell_reals<CellValue::kInletTemp>),
    uo_custom("CellOutletTempCalc", pa::kReal, 1, cell_reals<CellValue::kOutletTemp>),
    uo_custom("CellInletPresCalc", pa::kReal, 4, cell_reals<CellValue::kInletPres>),
    uo_custom("CellOutletPresCalc", pa::kReal, 4, cell_reals<CellValue::kOutletPres>),
    uo_custom("CellDutyCalc", pa::kReal, 26, cell_reals<CellValue::kDuty>),
    uo_custom("NumberOfCells", pa::kInteger, 0, number_of_cells),
    uo_int("NumberHotFeeds", uo_int_at(kLngCounts, 8)),
    uo_int("NumberColdFeeds", uo_int_at(kLngCounts, 9)),
    uo_custom("CellType", pa::kInteger, 0, cell_types),
};

constexpr INTEGER kUndefinedAs = -1;

constexpr UoReader kHx = {.type = 20001, .word = "HX", .keys = kHxKeys};
constexpr UoReader kHxRig = {.type = 20003,
                             .word = "HXRIG",
                             .keys = kHxRigKeys,
                             .map_undef_int = true,
                             .undef_int_as = kUndefinedAs};
constexpr UoReader kLngHx = {.type = 20002, .word = "LNGHX", .keys = kLngKeys};

}  // namespace

void PATEMA(Txt text, INTEGER code) {
  static constexpr char kFront[] = "ABCND";
  static constexpr char kShell[] = "EFGHJKX";
  static constexpr char kRear[] = "STULMNPW";
  const INTEGER h = code / 100, t = code / 10 % 10, u = code % 10;
  const bool valid = code >= 100 && code <= 999 && h <= 5 && t >= 1 && t <= 7 && u >= 1 && u <= 8;
  if (!valid) {
    fmove(text, "N/A");
    return;
  }
  const char letters[kTemaLen] = {kFront[h - 1], kShell[t - 1], kRear[u - 1]};
  fmove(text, Str(letters, kTemaLen));
}

TVX_UO_READER(PAHX, kHx)

TVX_UO_READER(PAHXRI, kHxRig)

TVX_UO_READER(PALNGH, kLngHx)

}  // namespace tvx
