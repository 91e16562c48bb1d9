#include "dbaccess/uoread.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "runtime/dmconv.hpp"
#include "thermo/copnum.hpp"

namespace tvx {

namespace {

constexpr INTEGER kStreamReadMode = 0;  // SRSET access mode of the readers
constexpr int kVapourVector = 2, kLiquidVector = 3;

bool item_real(const UoLoc& at, INTEGER w, REAL& v) {
  switch (at.kind) {
    case UoLoc::kRealAt: return uo_real_at(at.d, w, v);
    case UoLoc::kRealSec: return uo_real(at.d, w, v);
    default: break;
  }
  v = 0.0;
  return false;
}

bool item_int(const UoLoc& at, INTEGER w, INTEGER& v) {
  switch (at.kind) {
    case UoLoc::kIntAt: return uo_int_at(at.d, w, v);
    case UoLoc::kSys: return uo_sys(at.d, w, v);
    case UoLoc::kIntSec: return uo_int(at.d, w, v);
    default: break;
  }
  v = 0;
  return false;
}

// Item w of the location, i from its first item; false beyond INTEGER.
bool item_index(const UoLoc& at, INTEGER i, INTEGER& w) {
  const std::int64_t x = std::int64_t{at.w} + i - 1;
  if (i < 1 || x < 1 || x > INT32_MAX) return false;
  w = static_cast<INTEGER>(x);
  return true;
}

// The values of a key from the record, a stream or a constant.
void record_values(UoQuery& q, const UoKey& k, INTEGER n) {
  for (INTEGER i = 1; i <= n; ++i) {
    if (k.kind == pa::kInteger) {
      INTEGER v = 0;
      if (!uo_get(k.at, i, v)) q.fail();
      q.put_int(i, v);
    } else {
      REAL v = kUndefReal;
      if (!uo_get(k.at, i, v)) {
        q.fail();
        v = kUndefReal;
      }
      q.put_real(i, v);
    }
  }
}

void stream_values(UoQuery& q, const UoKey& k, INTEGER n) {
  INTEGER s = 0;
  if (!uo_stream(q, k.at, s)) {
    q.args.nval = 0;
    return;
  }
  switch (k.src) {
    case UoSrc::kStreamTemp: q.put_real(1, uo_stream_word(sr::kRhTemp)); break;
    case UoSrc::kStreamPres: q.put_real(1, uo_stream_word(sr::kRhPres)); break;
    default: uo_put_kvalues(q, n); break;
  }
}

// Reals of the answer below the undefined marker become 0.0.
void zero_undefined(const UoArgs& a) {
  const long n = std::min<long>(a.nval, a.rval.size());
  for (long k = 1; k <= n; ++k)
    if (is_undef(a.rval(k))) a.rval(k) = 0.0;
}

}  // namespace

const UoKey* uo_find(std::span<const UoKey> keys, Str attr) {
  for (const UoKey& k : keys)
    if (feq(attr, k.name)) return &k;
  return nullptr;
}

void uo_evaluate(UoQuery& q, const UoKey& k) {
  UoArgs& a = q.args;
  q.key = &k;
  a.itype = k.kind;
  a.idim = k.dim;
  if (k.kind == pa::kText) a.lcval = k.len;
  const INTEGER n = q.count();
  a.nval = n;
  switch (k.src) {
    case UoSrc::kRecord: record_values(q, k, n); break;
    case UoSrc::kStreamTemp:
    case UoSrc::kStreamPres:
    case UoSrc::kKValues: stream_values(q, k, n); break;
    case UoSrc::kConst:
      for (INTEGER i = 1; i <= n; ++i) {
        if (k.kind == pa::kInteger)
          q.put_int(i, static_cast<INTEGER>(k.value));
        else
          q.put_value(i, k.value);
      }
      break;
    case UoSrc::kCustom:
      if (k.fn != nullptr) k.fn(q, k);
      break;
  }
}

bool uo_get(const UoLoc& at, INTEGER i, REAL& v) {
  v = at.is_real() ? kUndefReal : 0.0;
  INTEGER w = 0;
  if (!item_index(at, i, w)) return false;
  if (at.is_real()) {
    if (item_real(at, w, v)) return true;
    v = kUndefReal;
    return false;
  }
  INTEGER x = 0;
  if (!item_int(at, w, x)) return false;
  v = x;
  return true;
}

bool uo_get(const UoLoc& at, INTEGER i, INTEGER& v) {
  v = 0;
  INTEGER w = 0;
  if (!item_index(at, i, w)) return false;
  if (!at.is_real()) return item_int(at, w, v);
  REAL x = 0.0;
  if (!item_real(at, w, x)) return false;
  if (is_undef(x) || !std::isfinite(x) || std::fabs(x) >= 2147483647.0)
    v = kUndefInt;
  else
    v = static_cast<INTEGER>(x);
  return true;
}

REAL uo_convert(REAL v, INTEGER dim, INTEGER from, INTEGER iuom) {
  if (dim == 0 || is_undef(v)) return v;
  return DMCONV(v, dim, from, iuom);
}

void UoQuery::put_real(long k, REAL v) const {
  const INTEGER dim = key != nullptr ? key->dim : 0;
  const INTEGER from = key != nullptr ? key->from : pa::kInternalSet;
  args.rval.put(k, uo_convert(v, dim, from, args.iuom));
}

void UoQuery::put_int(long k, INTEGER v) const {
  if (reader.map_undef_int && v <= kUndefInt) v = reader.undef_int_as;
  args.ival.put(k, v);
}

INTEGER UoQuery::count() const {
  if (key == nullptr) return 0;
  const UoKey& k = *key;
  switch (k.count) {
    case UoCount::kOne: return 1;
    case UoCount::kFixed: return std::max<INTEGER>(k.n, 0);
    case UoCount::kComps: return std::clamp<INTEGER>(g_paidx.ncomp, 0, pa::kMaxComps);
    case UoCount::kFromInt: {
      INTEGER c = 0;
      if (!uo_get(k.count_at, 1, c)) {
        fail();
        return 0;
      }
      if (c > k.n) {
        fail();
        return k.n;
      }
      return std::max<INTEGER>(c, 0);
    }
  }
  return 0;
}

void uo_key_docs(std::span<const UoKey> keys, std::vector<PaKeyDoc>& out) {
  for (const UoKey& k : keys) {
    PaKeyDoc d{std::string(k.name), k.kind, k.kind == pa::kReal ? k.dim : -1, "1"};
    switch (k.count) {
      case UoCount::kOne: break;
      case UoCount::kFixed: d.count = std::to_string(k.n); break;
      case UoCount::kComps: d.count = "one per component"; break;
      case UoCount::kFromInt: d.count = "as stored, at most " + std::to_string(k.n); break;
    }
    out.push_back(std::move(d));
  }
}

void uo_read(const UoReader& r, const UoArgs& args) {
  UoQuery q(r, args);
  UoArgs& a = q.args;
  q.unit = PAIUNT(a.objid);
  if (q.unit == 0) {
    PA1002(a.objid);
    a.ierr = 1;
    return;
  }
  if (IUNTYP(q.unit) != r.type) {
    PA1003(a.objid, r.word);
    a.ierr = 1;
    return;
  }
  if (!un_has_data(q.unit)) {
    a.ierr = 1;
    return;
  }
  UOPLOD(q.unit, r.mode, q.status);
  a.lcval = pa::kNumLen;
  a.nval = 1;
  a.itype = r.kind;
  if (r.prepare == nullptr || r.prepare(q)) {
    if (const UoKey* match = uo_find(r.keys, a.attr); match != nullptr) {
      uo_evaluate(q, *match);
    } else if (r.fallback != nullptr) {
      r.fallback(q);
    } else {
      PA1001(a.attr, r.word);
      a.ierr = 1;
      a.nval = 0;
    }
    if (a.itype == pa::kReal) zero_undefined(a);
  }
  UNFREE(q.unit, 0);
}

bool uo_normal_stream(INTEGER s) { return s >= 1 && ISRSTA(s) == sr::kNormal; }

bool uo_stream(UoQuery& q, const UoLoc& at, INTEGER& stream) {
  stream = 0;
  INTEGER s = 0;
  if (!uo_get(at, 1, s) || !uo_normal_stream(s)) {
    q.fail();
    return false;
  }
  SRSET(s, kStreamReadMode);
  stream = s;
  return true;
}

REAL uo_stream_word(int word) { return cm_getr(g_head.cur(sr::kWork).rh(word)); }

REAL uo_kvalue(INTEGER i) {
  const CurStream& t = g_head.cur(sr::kWork);
  const REAL y = cm_getr(t.vec(kVapourVector, static_cast<int>(i)));
  const REAL x = cm_getr(t.vec(kLiquidVector, static_cast<int>(i)));
  if (is_undef(x) || x <= 0.0) return 1.0;
  if (is_undef(y)) return kUndefReal;
  return y / x;
}

void uo_put_kvalues(const UoQuery& q, INTEGER n) {
  // The stream holds the problem's components.
  const INTEGER held = std::min(n, g_co.nc());
  for (INTEGER i = 1; i <= n; ++i) q.put_real(i, i <= held ? uo_kvalue(i) : 0.0);
}

bool uo_comp_name(INTEGER n, FChar<pa::kCompNameLen>& name) {
  name.blank();
  const INTEGER nc = std::clamp<INTEGER>(g_paidx.ncomp, 0, pa::kMaxComps);
  if (n < 1 || n > nc) return false;
  INTEGER code = 0;
  COPNUM(n, 1, code);
  if (code < 1 || code > nc) return false;
  name = g_paidx.cname(code);
  return true;
}

bool uo_real_data(INTEGER k, REAL& v) {
  v = kUndefReal;
  const UnBank& b = g_un.bank(un::kReader);
  const UnBinding& d = b.bind;
  constexpr int kReal = unb::kReal - 1;
  if (b.unit == 0 || g_un.work_unit != b.unit || d.base[kReal] == kUnassigned) return false;
  if (k < 1 || k > d.total[kReal]) return false;
  // The two words of the real must lie within the words loaded.
  const std::int64_t last = 2 * (std::int64_t{d.base[kReal]} + k);
  if (last - 1 <= g_un.work_core || last > std::int64_t{g_un.work_core} + g_un.loaded) return false;
  v = cm_getr(d.base[kReal] + k);
  return true;
}

bool uo_vat_table(const INTEGER*& table, INTEGER& words) {
  table = nullptr;
  words = 0;
  UnBank& b = g_un.bank(un::kReader);
  if (b.unit == 0 || g_un.work_unit != b.unit || b.bind.vat == kUnassigned) return false;
  const INTEGER n = b.count(unb::kVat, 1) * sb::kVatEntry;
  if (n <= 0 || std::int64_t{b.bind.vat} + n > std::int64_t{g_un.work_core} + g_un.loaded)
    return false;
  table = cm_iptr(b.bind.vat + 1);
  words = n;
  return true;
}

}  // namespace tvx
