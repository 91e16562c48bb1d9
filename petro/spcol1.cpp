#include "petro/spcol1.hpp"

#include <algorithm>
#include <array>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/kolsld.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/vsset.hpp"
#include "petro/colsld.hpp"
#include "petro/iiuget.hpp"
#include "petro/setphc.hpp"
#include "petro/speutf.hpp"
#include "petro/speval.hpp"
#include "petro/sptwat.hpp"
#include "petro/vatop.hpp"

namespace tvx {

namespace {

using Record = std::array<INTEGER, spw::kOperandLen>;

// Keeps a copy of the operand record and puts it back on exit.
class RecordGuard {
 public:
  RecordGuard(INTEGER* rec, INTEGER len) : rec_(rec), n_(std::clamp<INTEGER>(len, 0, spw::kOperandLen)) {
    std::copy(rec_, rec_ + n_, copy_.begin());
  }
  ~RecordGuard() { std::copy(copy_.begin(), copy_.begin() + n_, rec_); }
  RecordGuard(const RecordGuard&) = delete;
  RecordGuard& operator=(const RecordGuard&) = delete;

 private:
  INTEGER* rec_;
  INTEGER n_;
  Record copy_{};
};

INTEGER spec_mode() {
  if (g_curspec.entity <= 0 || g_curspec.intsec(spw::kPartHeader) == kUnassigned) return 0;
  return cm_geti(g_curspec.intsec(spw::kPartHeader) + spw::kMode);
}

// Temperature of the vapour of tray t of the unit, loaded in the scratch
// stream; undefined when it cannot be loaded.
REAL tray_temperature(INTEGER unit, INTEGER t) {
  const INTEGER s = g_specscr.stream;
  if (s <= 0) return kUndefReal;
  SRSETT(s);
  SRSET(s, kSrWritable);
  INTEGER comp = 0, st = 0;
  COLSLD(unit, t, kol::kVapour, 0, cls::kNet, comp, st);
  if (st != 0) return kUndefReal;
  return cm_getr(g_head.cur(sr::kWork).rh(sr::kRhTemp));
}

}  // namespace

void SPCOL1(INTEGER n, INTEGER* rec, INTEGER len, INTEGER kind_sel, INTEGER tray, INTEGER selector,
            REAL& value, REAL extra) {
  RecordGuard keep(rec, len);
  rec[spw::kCode - 1] = spc::kRateCode;
  INTEGER& kind = rec[sps::kSelector - 1];
  if (kind_sel == 1) {
    if (kind < 1) kind = kol::kLiquid;
  } else if (kind_sel == 2) {
    kind = kol::kVapour;
  } else {
    kind = kUndefInt;
    rec[sps::kTray - 1] = kUndefInt;
  }
  rec[sps::kTray - 1] = tray;
  IDFBAS(rec[spw::kBasis - 1]);
  INTEGER norm = 0;
  SPECSR(n, rec, len, value, selector, norm, extra);
}

void SPCOL2(INTEGER /*n*/, INTEGER op, INTEGER* rec, INTEGER /*len*/, REAL& value) {
  INTEGER column = 0, index = 0;
  SPDWAT(rec[spw::kUnit - 1], rec[spw::kSysWord - 1], rec + spc::kDrawName - 1, column, index);
  const bool put = op == spc::kPut;
  REAL v = value;
  if (!put) value = kUndefReal;
  if (!unit_real_item(column, spc::kDrawSector, index, v, put)) return;
  if (!put) {
    value = v;
    return;
  }
  if (spec_mode() == spc::kPutMode) unit_int_put(column, 1, spc::kChangedWord, 1);
}

void SPCOL3(INTEGER item, REAL& value, INTEGER* rec, INTEGER len, INTEGER n) {
  value = kUndefReal;
  RecordGuard keep(rec, len);
  const INTEGER unit = rec[spw::kUnit - 1];
  INTEGER trays = 0;
  if (unit_int_word(unit, 1, spc::kTrayCountWord, trays) != UnitWordRead::kOk || trays < 1) return;
  SpecScratchScope scope;
  // Rate leaving a tray of the kind in word 10.
  auto rate = [&](INTEGER kind, INTEGER t, INTEGER selector) {
    rec[sps::kSelector - 1] = kind;
    REAL r = kUndefReal;
    SPCOL1(n, rec, len, 1, t, selector, r, 0.0);
    return r;
  };
  switch (item) {
    case spc::kRefluxLiquid: value = rate(kol::kLiquid, trays - 1, cls::kNet); break;
    case spc::kVapourShare:
    case spc::kLiquidShare: {
      const REAL v = rate(kol::kVapour, trays, cls::kTotal);
      const REAL l = rate(kol::kLiquid, trays, cls::kTotal);
      if (is_undef(v) || is_undef(l)) return;
      const REAL share = v + l > 0.0 ? v / (v + l) : v;
      value = item == spc::kVapourShare ? share : 1.0 - share;
      break;
    }
    case spc::kTopTemp: value = tray_temperature(unit, trays); break;
    case spc::kTopRise: {
      const REAL top = tray_temperature(unit, trays), below = tray_temperature(unit, trays - 1);
      if (!is_undef(top) && !is_undef(below)) value = top - below;
      break;
    }
    default: break;
  }
}

}  // namespace tvx
