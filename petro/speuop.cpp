#include "petro/speuop.hpp"

#include "datamgr/unset.hpp"
#include "petro/iiuget.hpp"
#include "petro/speval.hpp"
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

void SPEUOP(INTEGER selector, INTEGER /*n*/, INTEGER* rec, INTEGER /*len*/, INTEGER& ivalue,
            REAL& value, REAL /*extra*/) {
  value = kVatNoValue;
  const INTEGER which = rec[spw::kWhich - 1];
  const INTEGER unit = which == 0   ? rec[spw::kUnit - 1]
                       : which == 1 ? g_un.pos(un::kReader).unit
                                    : 0;
  // Only a unit with a slot record can be made current.
  if (!unit_readable(unit)) return;
  UNSET(unit, kReadOnly);
  const INTEGER item = rec[uop::kItem - 1];
  // The column items and the sub-unit mapping onto the parent column need
  // the tray loads, not built here: undefined.
  if (is_column(IUNTYP(unit))) return;
  INTEGER flag = 0;
  vat_decode_unit(unit, item, flag);
  if (flag != 0) return;
  INTEGER alias = 0;
  if (g_vatw.type == vat::kTypeAlias) {
    alias = g_vatw.extra;
    vat_decode_unit(unit, alias, flag);
    if (flag != 0) return;
  }
  INTEGER st = 1;
  REAL v = kVatNoValue;
  if (g_vatw.type == vat::kTypeReal || g_vatw.type == vat::kTypeInt) {
    const INTEGER d6 = g_vatw.digit[vat::kDigits - 1];
    const INTEGER pair = d6 == kPairFixed                         ? kPairFirst
                         : d6 == kPairCaller && selector == 1      ? kPairFirst
                                                                   : kPairSecond;
    INTEGER iv = kUndefInt;
    VTSEGT(pair, unit, iv, v, st);
    if (st == 0 && g_vatw.type == vat::kTypeInt) {
      ivalue = iv;
      v = iv == kUndefInt ? kVatNoValue : static_cast<REAL>(iv);
    }
  } else if (g_vatw.type == vat::kTypeVector) {
    // The attribute number of the operand itself, also behind an alias.
    VATGET(unit, item, rec[uop::kElement - 1], v, st);
  }
  if (st != 0) return;
  value = v;
  const INTEGER dim = alias != 0 ? uop_alias_dim(alias) : 0;
  if (dim > 0 && value > kUndefRealTest) value = DMCONV(value, dim, kInternalSet, kInputSet);
}

}  // namespace tvx
