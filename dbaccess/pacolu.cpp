#include "dbaccess/pacolu.hpp"

#include <algorithm>

#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "dbaccess/pacol2.hpp"
#include "dbaccess/uoread.hpp"
#include "thermo/copnum.hpp"

namespace tvx {

Col8Work g_col8;

namespace {

using namespace col8;

// Draw phase by the digit (code div 100,000,000) mod 10.
constexpr INTEGER kDrawPhase[10] = {0, 2, 1, 2, 1, 1, 1, 2, 1, 0};

INTEGER section(INTEGER e) {
  INTEGER v = 0;
  if (!uo_int_at(kSection, e, v) || v <= kUndefInt) v = 0;
  return v;
}
INTEGER int_of(INTEGER d, INTEGER j) {
  INTEGER v = 0;
  if (!uo_int_at(d, j, v) || v <= kUndefInt) v = 0;
  return v;
}
// Real j of the array at word d; 0.0 when not held or undefined.
REAL real_or_zero(INTEGER d, INTEGER j) {
  REAL v = 0.0;
  if (!uo_real_at(d, j, v) || is_undef(v)) v = 0.0;
  return v;
}
INTEGER tray_of(INTEGER code) { return (code / kTrayDiv) % kTrayDiv; }

// A stored count cut to [0, limit]; a cut is remembered.
INTEGER limited(INTEGER n, INTEGER limit, Col8Work& w) {
  if (n < 0 || n > limit) w.clamped = true;
  return std::clamp<INTEGER>(n, 0, limit);
}

// The two component positions packed in a key entry, each mapped to its
// internal number; 0 for a position outside the component count.
void keys(INTEGER packed, INTEGER out[2]) {
  out[0] = out[1] = 0;
  if (packed <= 0) return;
  const INTEGER nc = std::clamp<INTEGER>(g_paidx.ncomp, 0, pa::kMaxComps);
  const INTEGER pos[2] = {packed / kKeyPack, packed % kKeyPack};
  for (int k = 0; k < 2; ++k) {
    if (pos[k] < 1 || pos[k] > nc) continue;
    INTEGER code = 0;
    COPNUM(pos[k], 1, code);
    out[k] = code;
  }
}

struct Ctx {
  PaReals rval;
  PaInts ival;
  INTEGER& lcval;
  INTEGER& nval;
  INTEGER& itype;
  INTEGER iuom;
  INTEGER& idim;
  INTEGER& ierr;

  void ints(const INTEGER* v, INTEGER stored, INTEGER held) {
    itype = pa::kInteger;
    if (stored < 0) ierr = 1;
    nval = std::max<INTEGER>(stored, 0);
    if (held < nval) ierr = 1;
    for (INTEGER k = 1; k <= std::min(nval, held); ++k) ival.put(k, v[k - 1]);
    nval = std::min(nval, held);
  }
  void one(INTEGER v) { ints(&v, 1, 1); }
  void reals(const REAL* v, INTEGER stored, INTEGER held, INTEGER dim, REAL scale = 1.0) {
    itype = pa::kReal;
    idim = dim;
    if (stored < 0) ierr = 1;
    nval = std::max<INTEGER>(stored, 0);
    if (held < nval) ierr = 1;
    nval = std::min(nval, held);
    for (INTEGER k = 1; k <= nval; ++k)
      rval.put(k, uo_convert(v[k - 1] / scale, dim, pa::kInternalSet, iuom));
  }
};

// Condenser (tray 1) or reboiler (bottom tray) duty: the last heater on the
// tray, taken when the type is not 0.
REAL end_duty(const Col8Work& w, INTEGER tray, INTEGER type) {
  REAL q = 0.0;
  if (type == 0) return q;
  for (INTEGER k = 0; k < w.nheater; ++k)
    if (w.heater_tray[static_cast<std::size_t>(k)] == tray)
      q = w.heater_duty[static_cast<std::size_t>(k)];
  return q;
}

INTEGER reboiler_type(const Col8Work& w) {
  if (w.reboiler2 == 2) return 4;
  if (w.reboiler2 == 1) return 3;
  if (w.reboiler == 2) return 2;
  if (w.reboiler == 1) return 1;
  return 0;
}

enum class Key {
  kTrays, kAlgorithm, kFeedSeparate, kFeeds, kDraws, kDecants, kPumpArounds, kHeaters,
  kCondenserType, kReboilerType, kLightKeys, kHeavyKeys, kFeedTrays, kDrawTrays, kDrawPhase,
  kDecantTrays, kHeaterTrays, kPaFrom, kPaTo, kPaPhase, kPaRate, kDecantRate, kHeaterDuties,
  kCondenserDuty, kReboilerDuty, kQLossData, kQLossTotal,
};

struct KeyDef {
  const char* name;
  Key key;
  INTEGER kind;
  INTEGER dim;
  const char* count;
};

constexpr KeyDef kKeys[] = {
    {"NumberOfTrays", Key::kTrays, pa::kInteger, -1, "1"},
    {"AlgorithmType", Key::kAlgorithm, pa::kInteger, -1, "1"},
    {"FeedSeparateFlag", Key::kFeedSeparate, pa::kInteger, -1, "1"},
    {"NumberFeedTrays", Key::kFeeds, pa::kInteger, -1, "1"},
    {"NumberDrawTrays", Key::kDraws, pa::kInteger, -1, "1"},
    {"NumberDecantTrays", Key::kDecants, pa::kInteger, -1, "1"},
    {"NumberOfPumpArounds", Key::kPumpArounds, pa::kInteger, -1, "1"},
    {"NumberOfHeaters", Key::kHeaters, pa::kInteger, -1, "1"},
    {"CondenserType", Key::kCondenserType, pa::kInteger, -1, "1"},
    {"ReboilerType", Key::kReboilerType, pa::kInteger, -1, "1"},
    {"LtKeyComponents", Key::kLightKeys, pa::kInteger, -1, "2"},
    {"HvyKeyComponents", Key::kHeavyKeys, pa::kInteger, -1, "2"},
    {"FeedTrays", Key::kFeedTrays, pa::kInteger, -1, "feed trays"},
    {"DrawTrays", Key::kDrawTrays, pa::kInteger, -1, "draw trays"},
    {"DrawPhase", Key::kDrawPhase, pa::kInteger, -1, "draw trays"},
    {"DecantTrays", Key::kDecantTrays, pa::kInteger, -1, "decanters"},
    {"HeaterTrays", Key::kHeaterTrays, pa::kInteger, -1, "heaters"},
    {"PumpAroundTrayFrom", Key::kPaFrom, pa::kInteger, -1, "pump-arounds"},
    {"PumpAroundTrayTo", Key::kPaTo, pa::kInteger, -1, "pump-arounds"},
    {"PumpAroundPhase", Key::kPaPhase, pa::kInteger, -1, "pump-arounds"},
    {"PumpAroundRate", Key::kPaRate, pa::kReal, 31, "pump-arounds"},
    {"DecantDrawRate", Key::kDecantRate, pa::kReal, 31, "decanters"},
    {"HeaterDuties", Key::kHeaterDuties, pa::kReal, 26, "heaters"},
    {"CondenserDuty", Key::kCondenserDuty, pa::kReal, 26, "1"},
    {"ReboilerDuty", Key::kReboilerDuty, pa::kReal, 26, "1"},
    {"QLossData", Key::kQLossData, pa::kReal, 26, "trays"},
    {"QLossTotal", Key::kQLossTotal, pa::kReal, 26, "1"},
};

struct Profile {
  const char* name;
  INTEGER dim;
  INTEGER word;
};
constexpr Profile kColumnProfiles[] = {
    {"TrayPressures", 4, kTrayPres},         {"TrayTemperatures", 1, kTrayTemp},
    {"TrayNetVapRates", 31, kNetVap},        {"TrayNetLiqRates", 31, kNetLiq},
    {"TrayTotalVapRates", 31, kTotVap},      {"TrayTotalLiqRates", 31, kTotLiq},
};
constexpr Profile kExtractorProfiles[] = {
    {"TrayPressures", 4, kTrayPres},
    {"TrayTemperatures", 1, kTrayTemp},
    {"TrayNetLiq1Rates", 31, kNetLiq1},
    {"TrayNetLiq2Rates", 31, kNetLiq2},
};

// The profile of the keyword, tray by tray, converted from set 1.
template <std::size_t N>
bool profile(const Profile (&table)[N], Str attr, INTEGER trays, PaReals rval, INTEGER& lcval,
             INTEGER& nval, INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr) {
  for (const Profile& p : table) {
    if (!feq(attr, p.name)) continue;
    lcval = pa::kNumLen;
    itype = pa::kReal;
    idim = p.dim;
    if (trays < 0 || trays > kMaxTrays) ierr = 1;
    nval = std::clamp<INTEGER>(trays, 0, kMaxTrays);
    for (INTEGER t = 1; t <= nval; ++t)
      rval.put(t, uo_convert(real_or_zero(p.word, t), p.dim, pa::kInternalSet, iuom));
    return true;
  }
  return false;
}

void unknown(Str attr, Str cls, INTEGER& nval, INTEGER& ierr) {
  PA1001(attr, cls);
  ierr = 1;
  nval = 0;
}

void answer(const KeyDef& d, Ctx& c) {
  Col8Work& w = g_col8;
  const std::size_t z = 0;
  INTEGER pair[2] = {0, 0};
  switch (d.key) {
    case Key::kTrays: return c.one(w.trays);
    case Key::kAlgorithm: return c.one(col_algorithm_type(w.algorithm));
    case Key::kFeedSeparate: return c.one(w.feed_separate);
    case Key::kFeeds: return c.one(w.feeds);
    case Key::kDraws: return c.one(w.draws);
    case Key::kDecants: return c.one(w.decants);
    case Key::kPumpArounds: return c.one(w.pumparounds);
    case Key::kHeaters: return c.one(w.heaters);
    case Key::kCondenserType: return c.one(w.condenser);
    case Key::kReboilerType: return c.one(reboiler_type(w));
    case Key::kLightKeys:
    case Key::kHeavyKeys:
      keys(d.key == Key::kLightKeys ? w.light_keys : w.heavy_keys, pair);
      return c.ints(pair, 2, 2);
    case Key::kFeedTrays: return c.ints(&w.feed_tray[z], w.feeds, w.nfeed);
    case Key::kDrawTrays: return c.ints(&w.draw_tray[z], w.draws, w.ndraw);
    case Key::kDrawPhase: return c.ints(&w.draw_phase[z], w.draws, w.ndraw);
    case Key::kDecantTrays: return c.ints(&w.decant_tray[z], w.decants, w.ndecant);
    case Key::kHeaterTrays: return c.ints(&w.heater_tray[z], w.heaters, w.nheater);
    case Key::kPaFrom: return c.ints(&w.pa_from[z], w.pumparounds, w.npa);
    case Key::kPaTo: return c.ints(&w.pa_to[z], w.pumparounds, w.npa);
    case Key::kPaPhase: return c.ints(&w.pa_phase[z], w.pumparounds, w.npa);
    case Key::kPaRate: return c.reals(&w.pa_rate[z], w.pumparounds, w.npa, d.dim);
    case Key::kDecantRate: return c.reals(&w.decant_rate[z], w.decants, w.ndecant, d.dim);
    case Key::kHeaterDuties:
      return c.reals(&w.heater_duty[z], w.heaters, w.nheater, d.dim, kDutyScale);
    case Key::kCondenserDuty: {
      const REAL q = end_duty(w, 1, w.condenser);
      return c.reals(&q, 1, 1, d.dim, kDutyScale);
    }
    case Key::kReboilerDuty: {
      const REAL q = end_duty(w, w.trays, reboiler_type(w));
      return c.reals(&q, 1, 1, d.dim, kDutyScale);
    }
    case Key::kQLossData:
    case Key::kQLossTotal: {
      const INTEGER n = std::clamp<INTEGER>(w.trays, 0, kMaxTrays);
      REAL total = 0.0;
      c.itype = pa::kReal;
      c.idim = d.dim;
      if (w.trays > kMaxTrays) c.ierr = 1;
      for (INTEGER t = 1; t <= n; ++t) {
        const REAL q = w.heat_loss_flag == 1 ? real_or_zero(kHeatLoss, t) : 0.0;
        total += q;
        if (d.key == Key::kQLossData)
          c.rval.put(t, uo_convert(q, d.dim, pa::kInternalSet, c.iuom));
      }
      if (d.key == Key::kQLossData) {
        c.nval = n;
      } else {
        c.nval = 1;
        c.rval.put(1, uo_convert(total, d.dim, pa::kInternalSet, c.iuom));
      }
      return;
    }
  }
}

}  // namespace

INTEGER col_algorithm_type(INTEGER code) {
  switch (code) {
    case 3: return 1;
    case 1: return 2;
    case 4: return 3;
    case 6: return 4;
    case 7: return 5;
    case 8: return 6;
    default: return 1;
  }
}

void LDCOL8() {
  Col8Work& w = g_col8;
  w = Col8Work();
  w.trays = section(kTrays);
  w.feeds = section(kFeeds);
  w.draws = section(kDraws);
  w.decants = section(kDecants);
  w.pumparounds = section(kPumpArounds);
  w.heaters = section(kHeaters);
  w.algorithm = section(kAlgorithm);
  w.feed_separate = section(kFeedSeparate);
  w.condenser = section(kCondenser);
  w.reboiler = section(kReboiler);
  w.reboiler2 = section(kReboiler2);
  w.light_keys = section(kLightKeys);
  w.heavy_keys = section(kHeavyKeys);
  w.heat_loss_flag = section(kHeatLossFlag);

  // Feed trays: one per feed of the unit section tables.
  w.nfeed = limited(std::min(uo_sys_dim(kFeedSys, 1), w.feeds), kMaxFeeds, w);
  for (INTEGER k = 1; k <= w.nfeed; ++k)
    w.feed_tray[static_cast<std::size_t>(k - 1)] = tray_of(int_of(kFeedCodes, k));
  // Draw trays and phases from the product list.
  w.ndraw = limited(std::min(uo_sys_dim(kProductSys, 1), w.draws), kMaxDraws, w);
  for (INTEGER k = 1; k <= w.ndraw; ++k) {
    INTEGER code = 0;
    if (!uo_sys(kProductSys, k, code) || code < 0) code = 0;
    w.draw_tray[static_cast<std::size_t>(k - 1)] = tray_of(code);
    w.draw_phase[static_cast<std::size_t>(k - 1)] = kDrawPhase[(code / kPhaseDiv) % 10];
  }
  // Decanters: the trays as stored, rate k at real 3 (k - 1) + 1.
  w.ndecant = limited(w.decants, kMaxDecants, w);
  for (INTEGER k = 1; k <= w.ndecant; ++k) {
    w.decant_tray[static_cast<std::size_t>(k - 1)] = int_of(kDecantTrays, k);
    w.decant_rate[static_cast<std::size_t>(k - 1)] =
        real_or_zero(kDecantRates, kDecantStride * (k - 1) + 1);
  }
  // Heaters, duties x1000.
  w.nheater = limited(w.heaters, kMaxHeaters, w);
  for (INTEGER k = 1; k <= w.nheater; ++k) {
    w.heater_tray[static_cast<std::size_t>(k - 1)] = tray_of(int_of(kHeaterCodes, k));
    w.heater_duty[static_cast<std::size_t>(k - 1)] = real_or_zero(kHeaterDuties, k) * kDutyScale;
  }
  // Pump-arounds.
  w.npa = limited(w.pumparounds, kMaxPumpArounds, w);
  for (INTEGER k = 1; k <= w.npa; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const INTEGER from = int_of(kPaFrom, k);
    w.pa_from[i] = from % kTrayDiv;
    w.pa_phase[i] = (from / kTrayDiv) % 2 + 1;
    w.pa_to[i] = int_of(kPaTo, k) % kTrayDiv;
    w.pa_rate[i] = real_or_zero(kPaRates, k);
  }
}

void PACOL1(Str attr, INTEGER unit, INTEGER trays, PaReals rval, INTEGER& lcval, INTEGER& nval,
            INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr) {
  if (profile(kColumnProfiles, attr, trays, rval, lcval, nval, itype, iuom, idim, ierr)) return;
  LDCOL2(trays);
  PACOL2(attr, unit, trays, rval, lcval, nval, itype, iuom, idim, ierr);
}

void PALLE1(Str attr, INTEGER trays, PaReals rval, INTEGER& lcval, INTEGER& nval, INTEGER& itype,
            INTEGER iuom, INTEGER& idim, INTEGER& ierr) {
  if (profile(kExtractorProfiles, attr, trays, rval, lcval, nval, itype, iuom, idim, ierr)) return;
  unknown(attr, "LLEX", nval, ierr);
}

void PACOLU(Str attr, Str objid, PaReals rval, PaInts ival, PaTexts, INTEGER& lcval,
            INTEGER& nval, INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr) {
  const INTEGER unit = PAIUNT(objid);
  if (unit == 0) {
    PA1002(objid);
    ierr = 1;
    return;
  }
  const INTEGER type = IUNTYP(unit);
  if (type != kUnitColumn && type != kUnitSide) {
    PA1003(objid, "COLUMN OR SIDE");
    ierr = 1;
    return;
  }
  if (!un_has_data(unit)) {
    ierr = 1;
    return;
  }
  INTEGER status = 0;
  UOPLOD(unit, uo::kModeWhole, status);
  LDCOL8();
  lcval = pa::kNumLen;
  nval = 1;
  idim = 0;
  itype = pa::kInteger;
  Ctx c{rval, ival, lcval, nval, itype, iuom, idim, ierr};
  const KeyDef* match = nullptr;
  for (const KeyDef& d : kKeys)
    if (feq(attr, d.name)) {
      match = &d;
      break;
    }
  if (match != nullptr) {
    answer(*match, c);
  } else if (col_algorithm_type(g_col8.algorithm) == kExtractor) {
    PALLE1(attr, g_col8.trays, rval, lcval, nval, itype, iuom, idim, ierr);
  } else {
    PACOL1(attr, unit, g_col8.trays, rval, lcval, nval, itype, iuom, idim, ierr);
  }
  if (itype == pa::kReal) {
    const long n = std::min<long>(nval, rval.size());
    for (long k = 1; k <= n; ++k)
      if (rval(k) < -1.0e35) rval(k) = 0.0;
  }
  UNFREE(unit, 0);
}

void PACOLU_keys(std::vector<PaKeyDoc>& out) {
  for (const KeyDef& d : kKeys) out.push_back({d.name, d.kind, d.dim, d.count});
  for (const Profile& p : kColumnProfiles) out.push_back({p.name, pa::kReal, p.dim, "trays"});
  for (const Profile& p : kExtractorProfiles)
    if (p.word == kNetLiq1 || p.word == kNetLiq2)
      out.push_back({p.name, pa::kReal, p.dim, "trays"});
  PACOL2_keys(out);
}

}  // namespace tvx
