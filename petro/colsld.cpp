#include "petro/colsld.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/colitr.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/kolsld.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "petro/iiuget.hpp"
#include "platform/export.hpp"
#include "runtime/tlvlmx.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

ColTrayWords g_coltw;

namespace {

using namespace kol;
using namespace cls;

constexpr int kSolidVector = 4;
constexpr INTEGER kSteamTables = 1;  // WPROP method: the steam-table equations

void set_vectors_zero() {
  const CurStream& s = work();
  const INTEGER nc = ncomp();
  for (int v = 1; v <= kSolidVector; ++v)
    for (INTEGER i = 1; i <= nc; ++i) cm_setr(s.vec(v, static_cast<int>(i)), 0.0);
}

// The header words a load sets before its phase: conditions, rate,
// fractions and enthalpies.
void set_head(REAL temp, REAL pres, REAL rate, REAL vap, REAL liq) {
  set_rh(sr::kRhTemp, temp);
  set_rh(sr::kRhPres, pres);
  set_rh(sr::kRhRate, rate);
  set_rh(sr::kRhWater, 0.0);
  set_rh(kRhWaterH, 0.0);
  set_rh(sr::kRhVapour, vap);
  set_rh(sr::kRhLiquid, liq);
  set_rh(sr::kRhSolid, 0.0);
  set_rh(sr::kRhEnth, 0.0);
  set_rh(kRhVapH, 0.0);
  set_rh(kRhLiqH, 0.0);
}

// A tray phase without flow: an empty stream at the tray's conditions, so
// that no reader sees the previous load.
void load_empty(REAL temp, REAL pres) {
  set_head(temp, pres, 0.0, 0.0, 0.0);
  set_vectors_zero();
}

// A draw of one component as liquid (component 0: every entry zero).
void load_pure_liquid(REAL temp, REAL pres, REAL rate, INTEGER comp, INTEGER set) {
  set_head(temp, pres, rate, 0.0, 1.0);
  set_vectors_zero();
  if (comp >= 1 && comp <= ncomp()) {
    cm_setr(work().vec(1, static_cast<int>(comp)), 1.0);
    cm_setr(work().vec(3, static_cast<int>(comp)), 1.0);
  }
  cm_seti(work().ih(sr::kIhThermo), set);
}

// Rate, vapour and liquid fractions of a stream and the last component of
// its total composition above kPureShare, read at position 1. false when the
// number names no stream with data.
struct StreamLook {
  REAL rate = 0.0, vap = 0.0, liq = 0.0;
  INTEGER comp = 0;
};
bool look(INTEGER s, StreamLook& out) {
  out = StreamLook{};
  if (CHKSNO(s) || ISRSTA(s) < sr::kNormal) return false;
  SRSETT(s);
  const CurStream& c = g_head.cur(sr::kView);
  auto word = [&](int k) {
    const REAL v = cm_getr(c.rh(k));
    return is_undef(v) ? 0.0 : v;
  };
  out.rate = word(sr::kRhRate);
  out.vap = word(sr::kRhVapour);
  out.liq = word(sr::kRhLiquid);
  for (INTEGER i = 1; i <= ncomp(); ++i)
    if (cm_getr(c.vec(1, static_cast<int>(i))) > kPureShare) out.comp = i;
  return out.rate > 0.0;
}

// Keeps the stream of position 1 across the look-ups.
struct ViewKept {
  INTEGER stream = g_head.cur(sr::kView).stream();
  ~ViewKept() {
    if (stream > 0 && g_head.cur(sr::kView).stream() != stream)
      export_quiet([this] { SRSETT(stream); });
  }
};

// The water words of a liquid: the molar heat capacities of liquid water
// at the tray's conditions and of the steam over it (at water's vapour
// pressure at the tray's temperature, capped by the tray's pressure).
void water_words(REAL temp, REAL pres) {
  if (g_ths.problem_water < 1) return;
  REAL h = 0.0, cpw = 0.0, cps = 0.0, psat = 0.0, dpdt = 0.0;
  WPROP(kWpEnthalpy, kSteamTables, temp, pres, h, cpw, kWpLiquid, 0, 0, 0, 0.0);
  WPROP(kWpVapPress, kSteamTables, temp, pres, psat, dpdt, kWpSteam, 0, 0, 0, 0.0);
  const REAL dry = std::max(pres - psat, 0.0);
  WPROP(kWpEnthalpy, kSteamTables, temp, pres, h, cps, kWpSteam, 0, 0, 0, dry);
  set_rh(kRhWaterCp, cpw);
  set_rh(kRhSteamCp, cps);
}

INTEGER column_algorithm() {
  INTEGER v = 0;
  if (!uo_int_at(col8::kSection, col8::kAlgorithm, v) || v == kUndefInt) return 0;
  return v;
}

// The two-liquid selector of a liquid load.
INTEGER liquid_selector(INTEGER tray, INTEGER n, INTEGER section, INTEGER selector) {
  if (column_algorithm() != kTwoLiquid || section >= kLiquid1 || selector == kTotal) return section;
  const REAL a1 = bound_value(kRate1, tray), a2 = bound_value(kRate2, tray);
  if (a1 <= 0.0 || a2 <= 0.0) return section;
  const REAL b1 = bound_value(kRate1, n + tray), b2 = bound_value(kRate2, n + tray);
  if (b1 <= 0.0) return kLiquid2;
  if (b2 <= 0.0) return kLiquid1;
  if (a1 - b1 >= kSplitMin || a2 - b2 >= kSplitMin) return kLiquidMix;
  return section;
}

// One liquid of a two-liquid tray: rate, enthalpy and its row.
void one_liquid(INTEGER tray, INTEGER n, int which, INTEGER selector, TrayPhase& p, REAL* row) {
  const int rate = which == 1 ? kRate1 : kRate2, rows = which == 1 ? kRows1 : kRows2;
  p.rate = bound_value(rate, (selector == kNet ? n : 0) + tray);
  p.enth = bound_value(kHLiq, which * n + tray);
  INTEGER off = 0;
  if (!uo_int(kRowOffsets, tray, off) || off < 0) off = 0;
  bound_reals(rows, off + 1, ncomp(), row);
}

}  // namespace

void CLTRS1(INTEGER tray, INTEGER kind, INTEGER section, INTEGER selector) {
  if (column_algorithm() == kElectrolyte) {
    CLTRSE();
    return;
  }
  const bool vap = kind == kVapour;
  const INTEGER n = uo_real_len(kTemp), nc = ncomp();
  TrayPhase p;
  p.temp = bound_value(kTemp, tray);
  p.pres = bound_value(kPres, tray);
  p.word34 = bound_value(vap ? kWord3 : kWord4, tray);
  p.cp = bound_value(vap ? kCpVap : kCpLiq, tray);
  REAL* row = row_work(0);
  bool undefined34 = false;
  const INTEGER sel = vap ? section : liquid_selector(tray, n, section, selector);
  if (vap || sel < kLiquid1 || sel > kLiquidMix) {
    p.rate = bound_value(vap ? (selector == kTotal ? kTotVap : kNetVap) : (selector == kTotal ? kTotLiq : kNetLiq), tray);
    p.enth = bound_value(vap ? kHVap : kHLiq, tray);
    bound_reals(vap ? kYRows : kXRows, (tray - 1) * nc + 1, nc, row);
  } else if (sel != kLiquidMix) {
    one_liquid(tray, n, sel == kLiquid1 ? 1 : 2, selector, p, row);
  } else {
    // Both liquids, weighted by their net rates.
    TrayPhase p1 = p, p2 = p;
    REAL* row2 = row_work(1);
    one_liquid(tray, n, 1, kNet, p1, row);
    one_liquid(tray, n, 2, kNet, p2, row2);
    normalise(row);
    normalise(row2);
    p.rate = p1.rate + p2.rate;
    const REAL f1 = p.rate > 0.0 ? p1.rate / p.rate : 0.0, f2 = p.rate > 0.0 ? p2.rate / p.rate : 0.0;
    p.enth = f1 * p1.enth + f2 * p2.enth;
    for (INTEGER i = 0; i < nc; ++i) row[i] = f1 * row[i] + f2 * row2[i];
    undefined34 = true;
  }
  write_phase(kind, p, row, true);
  cm_seti(work().ih(sr::kIhThermo), col_tray_method_set(tray));
  if (undefined34) {
    set_rh(kRhWord4, kUndefReal);
    set_rh(kRhLiqCp, kUndefReal);
  }
  if (vap) return;
  // Solids on the tray: the first class joins the liquid, the second class
  // is kept in its own words.
  const REAL scale = selector == kNet && bound_value(kTotLiq, tray) > 0.0
                         ? bound_value(kNetLiq, tray) / bound_value(kTotLiq, tray)
                         : 1.0;
  const REAL solid = bound_value(kSolid1, tray) * (selector == kNet ? scale : 1.0);
  if (solid > 0.0) {
    const REAL liq = p.rate, total = liq + solid;
    const REAL sl = liq / total, ss = solid / total;
    REAL hs = 0.0;
    if (!uo_real(kSolid1H, tray, hs) || is_undef(hs)) hs = 0.0;
    REAL* srow = row_work(2);
    bound_reals(kSolidRows, (tray - 1) * nc + 1, nc, srow);
    normalise(srow);
    set_rh(sr::kRhRate, total);
    set_rh(sr::kRhLiquid, sl);
    set_rh(sr::kRhSolid, ss);
    set_rh(kRhSolid1H, hs);
    set_rh(kRhSolid1W, kUndefReal);
    set_rh(sr::kRhEnth, sl * p.enth + ss * hs);
    const CurStream& s = work();
    for (INTEGER i = 1; i <= nc; ++i) {
      const int ii = static_cast<int>(i);
      cm_setr(s.vec(1, ii), sl * row[i - 1] + ss * srow[i - 1]);
      cm_setr(s.vec(kSolidVector, ii), srow[i - 1]);
    }
  }
  const REAL solid2 = bound_value(kSolid2, tray) * (selector == kNet ? scale : 1.0);
  if (solid2 > 0.0) {
    set_rh(kRhSolid2, solid2);
    set_rh(kRhSolid2H, bound_value(kSolid2H, tray));
    set_rh(kRhSolid2W, kUndefReal);
  }
  water_words(p.temp, p.pres);
}

REAL COLFED(INTEGER n, INTEGER tray) {
  const ViewKept kept;
  REAL rate = 0.0;
  for (INTEGER k = 1; k <= n; ++k) {
    INTEGER status = 0, ltray = 0, stream = 0, vtray = 0, vstream = 0;
    L3IIF(k, status, ltray, stream, vtray, vstream);
    if (status != 0) continue;
    StreamLook s;
    if (ltray == tray && look(stream, s)) rate += s.rate * s.liq;
    if ((vtray == tray || (vtray == 0 && tray == 1)) && look(vstream, s)) rate += s.rate * s.vap;
  }
  return rate;
}

namespace {

// The kind-6 draws of the tray among products 1..n, each given by
// product(k, kind, tray, stream): their rate and the last draw's component.
template <class Product>
void draw_sum(INTEGER n, INTEGER tray, Product product, REAL& rate, INTEGER& comp) {
  const ViewKept kept;
  rate = 0.0;
  comp = 0;
  for (INTEGER k = 1; k <= n; ++k) {
    INTEGER kind = 0, ptray = 0, stream = 0;
    product(k, kind, ptray, stream);
    StreamLook s;
    if (kind != kWaterDraw || ptray != tray || !look(stream, s)) continue;
    rate += s.rate;
    comp = s.comp;
  }
}

}  // namespace

void COLPRD(INTEGER n, INTEGER tray, REAL& rate, INTEGER& comp) {
  draw_sum(
      n, tray,
      [](INTEGER k, INTEGER& kind, INTEGER& ptray, INTEGER& stream) {
        INTEGER extra = 0;
        L3IID(k, kind, ptray, stream, extra);
      },
      rate, comp);
}

void COLCCU(INTEGER tray, INTEGER kind, INTEGER section, INTEGER selector, INTEGER& comp,
            INTEGER& status) {
  status = 0;
  comp = 0;
  g_coltw.trays = uo_real_len(kTemp);
  g_coltw.feeds = std::max<INTEGER>(uo_sys_dim(col8::kFeedSys, 1), 0);
  g_coltw.products = std::max<INTEGER>(uo_sys_dim(col8::kProductSys, 1), 0);
  if (tray < 1 || tray > g_coltw.trays) {
    status = 1;
    return;
  }
  const REAL temp = bound_value(kTemp, tray), pres = bound_value(kPres, tray);
  if (bound_value(kind == kLiquid ? kNetLiq : kNetVap, tray) <= 0.0) {
    load_empty(temp, pres);
    return;
  }
  if (selector == kFeed) {
    const REAL rate = COLFED(g_coltw.feeds, tray);
    set_rh(sr::kRhRate, rate);
  } else if (selector == kDraw) {
    REAL rate = 0.0;
    COLPRD(g_coltw.products, tray, rate, comp);
    INTEGER th = 0, hu = 0, set = 0;
    L3IITH(tray, th, hu, set);
    load_pure_liquid(temp, pres, rate, comp, set);
  } else {
    CLTRS1(tray, kind, section, selector);
  }
}

namespace {

// Stored integer word; 0 when not held or undefined.
INTEGER stored_int(INTEGER unit, INTEGER sector, INTEGER word) {
  INTEGER v = 0;
  if (unit_int_word(unit, sector, word, v) != UnitWordRead::kOk || v == kUndefInt) return 0;
  return v;
}

}  // namespace

REAL NCUFED(INTEGER unit, INTEGER tray) {
  const ViewKept kept;
  const INTEGER n = stored_int(unit, kListCounts, kFeedCountWord);
  REAL rate = 0.0;
  for (INTEGER k = 1; k <= n; ++k) {
    const INTEGER w = stored_int(unit, kFeedSector, k);
    StreamLook s;
    if (w / col8::kTrayDiv % col8::kTrayDiv == tray && look(w % kStreamMod, s)) rate += s.rate;
  }
  return rate;
}

void NCUPRD(INTEGER unit, INTEGER tray, REAL& rate, INTEGER& comp) {
  draw_sum(
      stored_int(unit, kListCounts, kProductCountWord), tray,
      [unit](INTEGER k, INTEGER& kind, INTEGER& ptray, INTEGER& stream) {
        const INTEGER w = stored_int(unit, kProductSector, k);
        kind = w / col8::kPhaseDiv;
        ptray = w / col8::kTrayDiv % col8::kTrayDiv;
        stream = w % kStreamMod;
      },
      rate, comp);
}

void COLNCU(INTEGER unit, INTEGER tray, INTEGER kind, INTEGER selector, INTEGER& comp,
            INTEGER& status) {
  status = 1;
  comp = 0;
  if (selector == kFeed) {
    StoredRecord rec;
    REAL t = 0.0;
    if (tray < 1 || !rec.open(unit) || !rec.reals(kTemp, tray, 1, &t)) return;
    const REAL rate = NCUFED(unit, tray);
    set_rh(sr::kRhRate, rate);
    status = 0;
    return;
  }
  REAL draw = 0.0;
  if (selector == kDraw) NCUPRD(unit, tray, draw, comp);
  StoredRecord rec;
  if (!rec.open(unit)) return;
  const bool vap = kind == kVapour;
  TrayPhase p;
  if (tray < 1 || !rec.reals(kTemp, tray, 1, &p.temp)) return;
  // A record without liquid temperatures gives the tray's.
  if (!vap) rec.reals(kLiqTemp, tray, 1, &p.temp);
  rec.reals(kPres, tray, 1, &p.pres);
  status = 0;
  if (selector == kDraw) {
    INTEGER set = stored_int(unit, kMethodSector, tray);
    load_pure_liquid(p.temp, p.pres, draw, comp, set % kMethodMod);
    return;
  }
  const int rate = vap ? (selector == kTotal ? kTotVap : kNetVap) : (selector == kTotal ? kTotLiq : kNetLiq);
  rec.reals(rate, tray, 1, &p.rate);
  if (p.rate <= 0.0) {
    load_empty(p.temp, p.pres);
    return;
  }
  rec.reals(vap ? kWord3 : kWord4, tray, 1, &p.word34);
  rec.reals(vap ? kHVap : kHLiq, tray, 1, &p.enth);
  const INTEGER nc = ncomp();
  REAL* row = row_work(0);
  std::fill_n(row, nc, 0.0);
  if (nc > 0) rec.reals(vap ? kYRows : kXRows, (tray - 1) * nc + 1, nc, row);
  write_phase(kind, p, row, false);
}

void COLSLD(INTEGER unit, INTEGER tray, INTEGER kind, INTEGER section, INTEGER selector,
            INTEGER& comp, INTEGER& status) {
  if (col_bound(unit))
    COLCCU(tray, kind, section, selector, comp, status);
  else
    COLNCU(unit, tray, kind, selector, comp, status);
}

}  // namespace tvx
