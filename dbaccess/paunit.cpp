#include "dbaccess/paunit.hpp"

#include <algorithm>

#include "datamgr/srdup.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "dbaccess/pakeys.hpp"

namespace tvx {

namespace {

struct UnitType {
  INTEGER code;
  const char* name;
  const char* cls;
};

// The keywords of PAUNIT (the first five) and of PAUNT1 on the bound unit.
enum UnitKw { kIds, kType, kClass, kName, kSolutionFlags, kFeeds, kProducts, kSides, kFeedData, kProdData };
struct UnitKey {
  const char* name;
  INTEGER kind;
  const char* count;
};
constexpr UnitKey kUnitKeys[] = {
    {"IDS", pa::kText, "one per unit operation"},
    {"TYPE", pa::kText, "1"},
    {"CLASS", pa::kText, "1"},
    {"NAME", pa::kText, "1"},
    {"UnitSolutionFlags", pa::kInteger, "one per unit operation"},
    {"NumberFeeds", pa::kInteger, "1"},
    {"NumberProducts", pa::kInteger, "1"},
    {"NumberSides", pa::kInteger, "1"},
    {"FeedData", pa::kText, "one per feed"},
    {"ProdData", pa::kText, "one per product"},
};

bool is(Str attr, UnitKw k) { return feq(attr, kUnitKeys[k].name); }

// Type names and class keywords of the unit type codes, in lookup order.
constexpr UnitType kTypes[] = {
    {10001, "FLASH", "Flash"},
    {10002, "MIXER", "Mixer"},
    {10003, "SPLITTER", "Splitter"},
    {10004, "VALVE", "Valve"},
    {10005, "COMPRESSOR", "Compressor"},
    {10006, "EXPANDER", "Expander"},
    {10007, "PUMP", "Pump"},
    {10008, "REACTOR", "Reactor"},
    {10024, "REACTOR CONV.", "ConReactor"},
    {10025, "REACTOR EQUIL.", "EquReactor"},
    {10009, "GIBBS", "Gibbs"},
    {20004, "PLUG FLOW", "Plug"},
    {10010, "CSTR", "Cstr"},
    {10012, "PIPE", "Pipe"},
    {10018, "DEPRESSURIZER", "Depressurizer"},
    {10013, "RFILTER", "Filter"},
    {10014, "FCENTRIFUGE", "Centrifuge"},
    {10015, "DRYER", "Dryer"},
    {10016, "CRYSTALLIZER", "Crystallizer"},
    {10017, "DISSOLVER", "Dissolver"},
    {10021, "MELTER / FREEZER", "Melter/Freezer"},
    {20001, "HX", "Hx"},
    {20002, "LNGHX", "LngHx"},
    {20003, "HXRIG", "HxRig"},
    {20005, "CCDECANTER", "Decanter"},
    {110001, "SHORTCUT", "Short"},
    {120001, "COLUMN", "Colu"},  // "Llex" for an extractor: see PACLAS
    {120002, "SIDESTRIPPER", "Side"},
    {210001, "CONTROLLER", "Controller"},
    {210002, "MVC", "MVC"},
    {210003, "OPTIMIZER", "Optimizer"},
    {210004, "CTROPT", "N/A"},
    {220001, "STCALC", "STCalc"},
    {220002, "CALCULATOR", "Calc"},
    {310001, "HCURVE", "HCurve"},
    {310002, "PHASE ENVELOPE", "Phase"},
    {310003, "HYDRATE", "Hydrate"},
    {310004, "BVLE", "Bvle"},
    {310005, "HEXTABLE", "HexTable"},
    {410000, "USER ADDED", "User"},
};

constexpr Str kUnitClassWord = "UNIT";

const UnitType* type_of(Str objid) {
  const INTEGER unit = PAIUNT(objid);
  if (unit == 0) return nullptr;
  const INTEGER code = IUNTYP(unit);
  for (const UnitType& t : kTypes)
    if (t.code == code) return &t;
  return nullptr;
}

// Areas of the queries this reader makes through the dispatcher, as large as
// the dispatcher's own so that no reader can write past them.
struct NestedAreas {
  REAL reals[pa::kMaxValues] = {};
  INTEGER ints[pa::kMaxValues] = {};
  char texts[pa::kMaxValues] = {};
};
NestedAreas g_nested;

// One integer through the dispatcher, as the integer query function makes
// it; v keeps its preset when the query writes none. True when the query
// succeeded with an integer.
bool nested_integer(Str cls, Str attr, Str objid, INTEGER& v) {
  NestedAreas& a = g_nested;
  a.ints[0] = v;
  INTEGER lcval = 0, nval = 0, itype = pa::kInteger, iuom = 0, idim = 0, ierr = 0;
  PADATA(cls, attr, objid, {a.reals, pa::kMaxValues}, {a.ints, pa::kMaxValues},
         {a.texts, pa::kMaxValues, 1}, lcval, nval, itype, iuom, idim, ierr);
  v = a.ints[0];
  return ierr == 0 && itype == pa::kInteger && nval >= 1;
}

void map_streams(INTEGER count, const INTEGER* codes, UnitStreamMap& map, INTEGER type,
                 INTEGER& ierr) {
  map.fill(0);
  ierr = 0;
  const INTEGER n = std::clamp<INTEGER>(count, 0, pu::kMapLen);
  const QueryIndex& t = g_paidx;
  const INTEGER ns = std::clamp<INTEGER>(t.nstrm, 0, pa::kMaxStreams);
  for (INTEGER j = 1; j <= n; ++j) {
    const INTEGER s = codes[j - 1] % pu::kStreamCode;
    INTEGER found = 0;
    for (INTEGER k = 1; k <= ns && found == 0; ++k)
      if (t.strm_no[static_cast<std::size_t>(k - 1)] == s) found = k;
    if (found != 0) {
      map[static_cast<std::size_t>(j - 1)] = found;
    } else if (type != pu::kHx && type != pu::kHxRig) {
      ierr = 1;
      return;
    }
  }
}

// The codes of a feed or product list: as many as its count says, at most
// the map's length (more: status 1); a code the bound record does not hold
// is 0, which names no stream.
INTEGER list_codes(int sys, INTEGER count, std::array<INTEGER, pu::kMapLen>& codes,
                   INTEGER& ierr) {
  INTEGER n = std::max<INTEGER>(count, 0);
  if (n > pu::kMapLen) {
    n = pu::kMapLen;
    ierr = 1;
  }
  for (INTEGER j = 1; j <= n; ++j) uo_sys(sys, j, codes[static_cast<std::size_t>(j - 1)]);
  return n;
}

// The identifiers of the mapped streams, items 1..n; an unmapped entry is a
// blank item.
void put_streams(PaTexts cval, const UnitStreamMap& map, INTEGER n) {
  for (INTEGER j = 1; j <= n; ++j) {
    const INTEGER k = map[static_cast<std::size_t>(j - 1)];
    cval.put(j, k > 0 ? Str(g_paidx.sid(k)) : Str(" "));
  }
}

void integer_result(PaInts ival, INTEGER v, INTEGER& lcval, INTEGER& nval, INTEGER& itype) {
  ival.put(1, v);
  lcval = pa::kNumLen;
  nval = 1;
  itype = pa::kInteger;
}

// The keywords of PAUNT1 on the bound unit.
void bound_keyword(Str attr, Str objid, INTEGER unit, PaInts ival, PaTexts cval, INTEGER& lcval,
                   INTEGER& nval, INTEGER& itype, INTEGER& ierr) {
  const INTEGER type = IUNTYP(unit);
  const INTEGER feeds = std::max<INTEGER>(uo_sys_dim(pu::kFeedSys, 1), 0);
  const INTEGER products = std::max<INTEGER>(uo_sys_dim(pu::kProductSys, 1), 0);
  const INTEGER sides = std::max<INTEGER>(uo_sys_dim(pu::kConnectionSys, 2), 0);
  if (is(attr, kFeeds)) {
    integer_result(ival, feeds, lcval, nval, itype);
  } else if (is(attr, kProducts)) {
    integer_result(ival, products, lcval, nval, itype);
  } else if (is(attr, kSides)) {
    INTEGER v = sides;
    if (type == pu::kHx && feeds == 1 && sides == 2 && products == 1) {
      // One side of such an exchanger may be a utility.
      INTEGER util = 0;
      nested_integer("Hx", "ExchUtilFlag", objid, util);
      v = util == 0 ? 1 : sides;
    }
    integer_result(ival, v, lcval, nval, itype);
  } else if (is(attr, kFeedData) || is(attr, kProdData)) {
    const bool feed = is(attr, kFeedData);
    std::array<INTEGER, pu::kMapLen> codes = {};
    const INTEGER n =
        list_codes(feed ? pu::kFeedSys : pu::kProductSys, feed ? feeds : products, codes, ierr);
    UnitStreamMap map;
    INTEGER fail = 0;
    if (feed)
      PAFEED(n, codes.data(), map, type, fail);
    else
      PAPROD(n, codes.data(), map, type, fail);
    lcval = pa::kIdLen;
    itype = pa::kText;
    if (fail != 0) ierr = 1;
    if (feed && fail != 0) {
      cval.put(1, " ");
      nval = 1;
      return;
    }
    put_streams(cval, map, n);
    nval = n;
  } else {
    PA1001(attr, kUnitClassWord);
    ierr = 1;
  }
}

}  // namespace

FChar<pu::kNameLen> PAUTYP(Str objid) {
  const UnitType* t = type_of(objid);
  return FChar<pu::kNameLen>(t != nullptr ? Str(t->name) : pu::kNone);
}

FChar<pu::kNameLen> PACLAS(Str objid) {
  const UnitType* t = type_of(objid);
  if (t == nullptr) return FChar<pu::kNameLen>(pu::kNone);
  if (t->code == pu::kColumn) {
    INTEGER algorithm = 0;
    const bool ok = nested_integer("Colu", "AlgorithmType", objid, algorithm);
    return FChar<pu::kNameLen>(ok && algorithm == pu::kLlexAlgorithm ? "Llex" : "Colu");
  }
  return FChar<pu::kNameLen>(t->cls);
}

void PAFEED(INTEGER count, const INTEGER* codes, UnitStreamMap& map, INTEGER type, INTEGER& ierr) {
  map_streams(count, codes, map, type, ierr);
}

void PAPROD(INTEGER count, const INTEGER* codes, UnitStreamMap& map, INTEGER type, INTEGER& ierr) {
  map_streams(count, codes, map, type, ierr);
}

void PAUNT1(Str attr, Str objid, PaInts ival, PaTexts cval, INTEGER& lcval, INTEGER& nval,
            INTEGER& itype, INTEGER& ierr) {
  const INTEGER unit = PAIUNT(objid);
  if (unit == 0) {
    PA1002(objid);
    ierr = 1;
    return;
  }
  if (IUNTYP(unit) == pu::kHeatCurve) {
    cval.put(1, " ");
    ival.put(1, 0);
    ierr = 1;
    return;
  }
  if (!un_has_data(unit)) {
    ierr = 1;
    return;
  }
  INTEGER status = 0;
  UOPLOD(unit, uo::kModePart, status);
  bound_keyword(attr, objid, unit, ival, cval, lcval, nval, itype, ierr);
  UNFREE(unit, 0);
}

void PAUNIT(Str attr, Str objid, PaReals, PaInts ival, PaTexts cval, INTEGER& lcval,
            INTEGER& nval, INTEGER& itype, INTEGER, INTEGER&, INTEGER& ierr) {
  const QueryIndex& t = g_paidx;
  const INTEGER nu = std::clamp<INTEGER>(t.nunit, 0, pa::kMaxUnits);
  auto text = [&](Str s, INTEGER len) {
    cval.put(1, s);
    lcval = len;
    nval = 1;
    itype = pa::kText;
  };
  if (is(attr, kIds)) {
    for (INTEGER k = 1; k <= nu; ++k) cval.put(k, t.unit_id[static_cast<std::size_t>(k - 1)]);
    lcval = pa::kIdLen;
    nval = nu;
    itype = pa::kText;
  } else if (is(attr, kType) || is(attr, kClass)) {
    const FChar<pu::kNameLen> s = is(attr, kType) ? PAUTYP(objid) : PACLAS(objid);
    text(s, pu::kNameLen);
    if (feq(s, pu::kNone)) ierr = 1;
  } else if (is(attr, kName)) {
    const INTEGER unit = PAIUNT(objid);
    if (unit != 0) {
      text(IUNNAM(unit), pa::kDescLen);
    } else {
      cval.put(1, " ");
      itype = pa::kText;
      ierr = 1;
    }
  } else if (is(attr, kSolutionFlags)) {
    for (INTEGER k = 1; k <= nu; ++k) {
      INTEGER flag = 1, value = 0;
      GUUCST(t.unit_no[static_cast<std::size_t>(k - 1)], flag, value);
      if (flag != 0) {
        value = -1;
        ierr = 1;
      }
      ival.put(k, value);
    }
    lcval = pa::kNumLen;
    nval = nu;
    itype = pa::kInteger;
  } else {
    PAUNT1(attr, objid, ival, cval, lcval, nval, itype, ierr);
  }
}

void PAUNIT_keys(std::vector<PaKeyDoc>& out) {
  for (const UnitKey& k : kUnitKeys) out.push_back({k.name, k.kind, -1, k.count});
}

}  // namespace tvx
