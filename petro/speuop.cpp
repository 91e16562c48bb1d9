#include "petro/speuop.hpp"

#include <algorithm>
#include <initializer_list>

#include "datamgr/unset.hpp"
#include "petro/iiuget.hpp"
#include "petro/spcol1.hpp"
#include "petro/speutf.hpp"
#include "petro/speval.hpp"
#include "petro/sptwat.hpp"
#include "petro/vatdec.hpp"
#include "petro/vatop.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

namespace {

constexpr INTEGER kReadOnly = 10;  // UNSET access mode of attribute reads
constexpr INTEGER kInternalSet = 1, kInputSet = 5;
constexpr INTEGER kPairFirst = 1, kPairSecond = 2;
constexpr INTEGER kPairFixed = 1, kPairCaller = 2;  // option digit 6

bool is_column(INTEGER type) {
  return type == uop::kColumn || type == uop::kSideStripper || type == uop::kColumnOther;
}

// Attributes of a sub-unit read at the sub-unit's place in its parent.
bool at_place(INTEGER item) {
  return item == 10 || item == 11 || item == 17 || item == 18 || (item >= 32 && item <= 35);
}

// value / den, with a denominator at or below uop::kTinyDen giving
// uop::kRatioCap, and capped there when asked.
REAL ratio(REAL value, REAL den, bool cap) {
  if (den <= uop::kTinyDen) return uop::kRatioCap;
  const REAL r = value / den;
  return cap ? std::min(r, uop::kRatioCap) : r;
}

// The column flow ratio (item 2) of the unit; undefined when a rate it
// needs cannot be read.
REAL flow_ratio(INTEGER unit, INTEGER n, INTEGER* rec, INTEGER len, REAL extra) {
  auto rate = [&](INTEGER k, INTEGER t, INTEGER s) {
    REAL r = kUndefReal;
    SPCOL1(n, rec, len, k, t, s, r, extra);
    return r;
  };
  auto any_undef = [](std::initializer_list<REAL> l) {
    return std::any_of(l.begin(), l.end(), [](REAL x) { return is_undef(x); });
  };
  const INTEGER v = rec[sps::kSelector - 1] / sps::kSectionPlace % sps::kSectionMod;
  if (v == 0) {
    const REAL a = rate(1, 1, 1), b = rate(2, 1, 1), e = rate(1, 2, 1), d = rate(1, 4, 1);
    if (any_undef({a, b, e, d})) return kUndefReal;
    return ratio(a, b - a + e + d, true);
  }
  INTEGER form = 0;
  if (unit_int_word(unit, 1, uop::kRatioFormWord, form) != UnitWordRead::kOk) form = 0;
  if (form != uop::kTwoLiquidForm) {
    const REAL a = rate(1, 2, 1), b = rate(1, 1, 1);
    if (any_undef({a, b})) return kUndefReal;
    return ratio(b, std::max(a - b, 0.0), true);
  }
  const REAL a = rate(2, 2, 2);
  const INTEGER w10 = rec[sps::kSelector - 1];
  rec[sps::kSelector - 1] = uop::kFirstLiquidLoad;
  const REAL b = rate(1, 1, 1);
  rec[sps::kSelector - 1] = uop::kSecondLiquidLoad;
  const REAL e = rate(1, 1, 1);
  rec[sps::kSelector - 1] = w10;
  if (any_undef({a, b, e})) return kUndefReal;
  const REAL top = v == uop::kBothLiquids ? e + b : v == uop::kFirstLiquid ? b : e;
  return ratio(top, a - b - e, false);
}

// The column items served by the tray loads; false for the other items,
// which take the generic path.
bool column_item(INTEGER unit, INTEGER item, INTEGER n, INTEGER* rec, INTEGER len, REAL& value,
                 REAL extra) {
  const bool known = item == 1 || item == 2 || item == 3 ||
                     (item >= spc::kRefluxLiquid && item <= spc::kTopRise);
  if (!known) return false;
  // The tray readers name the column by word 5: the unit resolved here,
  // also when word 3 asks for the unit of position 3.
  const INTEGER named = rec[spw::kUnit - 1];
  rec[spw::kUnit - 1] = unit;
  if (item == 3) {
    SPCOL2(n, spc::kGet, rec, len, value);
  } else {
    // One scratch stream serves every tray load of the item.
    SpecScratchScope scope;
    if (item == 1)
      SPCOL1(n, rec, len, 1, 1, 1, value, extra);
    else if (item == 2)
      value = flow_ratio(unit, n, rec, len, extra);
    else
      SPCOL3(item, value, rec, len, n);
  }
  rec[spw::kUnit - 1] = named;
  return true;
}

}  // namespace

INTEGER uop_alias_dim(INTEGER k) {
  if (k == 1) return 26;
  if ((k >= 2 && k <= 8) || (k >= 11 && k <= 14)) return 1;
  if (k == 15) return 36;
  if (k == 16) return 12;
  if (k == 20 || k == 21) return 2;
  if (k == 22 || k == 23) return 5;
  return 0;
}

void SPEUOP(INTEGER selector, INTEGER n, INTEGER* rec, INTEGER len, INTEGER& ivalue, REAL& value,
            REAL extra) {
  value = kVatNoValue;
  const INTEGER which = rec[spw::kWhich - 1];
  const INTEGER unit = which == 0   ? rec[spw::kUnit - 1]
                       : which == 1 ? g_un.pos(un::kReader).unit
                                    : 0;
  // Only a unit with a slot record can be made current.
  if (!unit_readable(unit)) return;
  UNSET(unit, kReadOnly);
  const INTEGER item = rec[uop::kItem - 1];
  // Words 1, 3 and 10 of the record are put back on every exit.
  const INTEGER w1 = rec[spw::kKind - 1], w3 = rec[spw::kWhich - 1], w10 = rec[sps::kSelector - 1];
  struct PutBack {
    INTEGER* rec;
    INTEGER w1, w3, w10;
    ~PutBack() {
      rec[spw::kKind - 1] = w1;
      rec[spw::kWhich - 1] = w3;
      rec[sps::kSelector - 1] = w10;
    }
  } put_back{rec, w1, w3, w10};
  const bool column = is_column(IUNTYP(unit));
  if (column && column_item(unit, item, n, rec, len, value, extra)) return;
  INTEGER flag = 0;
  vat_decode_unit(unit, item, flag);
  if (flag != 0) return;
  INTEGER alias = 0;
  if (g_vatw.type == vat::kTypeAlias) {
    alias = g_vatw.extra;
    vat_decode_unit(unit, alias, flag);
    if (flag != 0) return;
  }
  // A column sub-unit is read in its parent: the element is its tray there,
  // or for some attributes its place in the parent's sub-unit list.
  INTEGER element = rec[uop::kElement - 1], source = unit;
  if (column) {
    INTEGER tray = element;
    SPTWAT(unit, element, source, tray);
    if (at_place(item)) {
      INTEGER count = 0, sub = 0;
      if (unit_int_word(source, 1, uop::kPlacesWord, count) != UnitWordRead::kOk) count = 0;
      for (INTEGER k = 1; k <= count; ++k)
        if (unit_int_word(source, sptw::kListSector, k, sub) == UnitWordRead::kOk && sub == unit) {
          element = k;
          break;
        }
    } else {
      element = tray;
    }
  }
  INTEGER st = 1;
  REAL v = kVatNoValue;
  if (g_vatw.type == vat::kTypeReal || g_vatw.type == vat::kTypeInt) {
    const INTEGER d6 = g_vatw.digit[vat::kDigits - 1];
    const INTEGER pair = d6 == kPairFixed                         ? kPairFirst
                         : d6 == kPairCaller && selector == 1      ? kPairFirst
                                                                   : kPairSecond;
    INTEGER iv = kUndefInt;
    VTSEGT(pair, source, iv, v, st);
    if (st == 0 && g_vatw.type == vat::kTypeInt) {
      ivalue = iv;
      v = iv == kUndefInt ? kVatNoValue : static_cast<REAL>(iv);
    }
  } else if (g_vatw.type == vat::kTypeVector) {
    // The attribute number of the operand itself, also behind an alias.
    VATGET(source, item, element, v, st);
  }
  if (st != 0) return;
  value = v;
  const INTEGER dim = alias != 0 ? uop_alias_dim(alias) : 0;
  if (dim > 0 && value > kUndefRealTest) value = DMCONV(value, dim, kInternalSet, kInputSet);
}

}  // namespace tvx
