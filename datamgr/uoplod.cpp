#include "datamgr/uoplod.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/unset.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

UoWork g_uowrk;

namespace {

using i64 = std::int64_t;

// Index of a system sector among the bank's dimension words; -1 when its
// dimensions are not kept.
constexpr int dim_index(int sys) {
  for (int i = 0; i < unb::kDimLen; ++i)
    if (unb::kDimSys[i] == sys) return i;
  return -1;
}
constexpr int kWorkDim = dim_index(uo::kWorkSys);
static_assert(kWorkDim >= 0);

UnBank& reader_bank() { return g_un.bank(un::kReader); }

// True when the work area still holds the record the position-3 bank shows.
bool bound() {
  const UnBank& b = reader_bank();
  return b.unit != 0 && g_un.work_unit == b.unit && g_un.work_core == b.work;
}

// Position, in its kind's view, of sector j of bank kind k (1..4), and its
// length in items; false when the bank does not show it.
bool sector_of(int k, INTEGER j, INTEGER& pos, INTEGER& len) {
  if (!bound() || j < 1 || j > unb::kMaxSectors) return false;
  UnBank& b = reader_bank();
  pos = b.sector(k, static_cast<int>(j));
  len = b.count(k, static_cast<int>(j));
  if (pos == kUnassigned) return false;
  if (b.bind.relative) pos += b.bind.base[k - 1];
  return true;
}

// Item w of sector j of bank kind k (integer or real).
template <class T>
bool sector_item(int k, INTEGER j, INTEGER w, T& v) {
  INTEGER pos = 0, len = 0;
  v = T{};
  if (!sector_of(k, j, pos, len) || w < 1 || w > len) return false;
  if constexpr (std::is_same_v<T, REAL>)
    v = cm_getr(pos + w);
  else
    v = cm_geti(pos + w);
  return true;
}

// Record words first .. first + n - 1 lie within the words loaded.
bool loaded_words(i64 first, i64 n) { return first >= 1 && first + n - 1 <= g_un.loaded; }

// The bases and totals of a binding in mode 1 or above: each kind's sector
// 1 is its base and every position of the kind becomes an offset from it.
// The bank holds no more sectors of a kind than the loaded block has.
void relative_bases(UnBank& b) {
  UnBinding& d = b.bind;
  for (int k = 1; k <= unb::kBindKinds; ++k) {
    const INTEGER base = b.sector(k, 1);
    d.base[k - 1] = base;
    INTEGER total = 0;
    if (base != kUnassigned) {
      const int n = std::clamp<INTEGER>(g_sb.nsect(unb::kBlockKind[k - 1]), 0, unb::kMaxSectors);
      for (int j = 1; j <= n; ++j) {
        INTEGER& p = b.sector(k, j);
        if (p == kUnassigned) continue;
        p -= base;
        total += std::max<INTEGER>(b.count(k, j), 1);
      }
    }
    d.total[k - 1] = total;
  }
  d.relative = true;
}

// The bases and totals of a binding in a mode below 1: the current block's
// first sector of each kind and the length the bank shows of it.
void block_bases(UnBank& b) {
  UnBinding& d = b.bind;
  for (int k = 1; k <= unb::kBindKinds; ++k) {
    const int kind = unb::kBlockKind[k - 1];
    d.base[k - 1] = g_sb.nsect(kind) >= 1 ? g_sb.position(kind, 1) : kUnassigned;
    d.total[k - 1] = std::max<INTEGER>(b.count(k, 1), 1);
  }
  d.relative = false;
}

}  // namespace

INTEGER uo_slot_word(INTEGER position, int w) {
  if (position < 1 || position > un::kPositions) return 0;
  const UnPosition& t = g_un.pos(static_cast<int>(position));
  if (t.unit == 0 || t.sint[0] == kUnassigned) return 0;
  // The slot record must be the current block for its sector lengths.
  if (!g_sb.in_arena || g_sb.base != g_un.cur_core || g_sb.position(sb::kInt, 1) != t.sint[0])
    return 0;
  if (w < 1 || w > g_sb.count(sb::kInt, 1)) return 0;
  return cm_geti(t.sint[0] + w);
}

void UOPLOD(INTEGER unit, INTEGER mode, INTEGER& status) {
  // Modes beyond 3 would name another extent (or a write-back): refused as
  // UNSEC refuses a bad section code.
  if (mode < -uo::kModeWhole || mode > uo::kModeWhole) {
    msg_int(1, 10 * std::abs(std::clamp<INTEGER>(mode, -99, 99)) + uo::kSecBase);
    ERRABT(un::kMsgBadCode, "UOPLOD");
  }
  // The same unit bound in the same mode, with nothing of the unit layer
  // changed since and its record still the current block: the binding
  // stands as made.
  UnClass::ReaderLoad& kept = g_un.reader_load;
  if (kept.unit == unit && kept.mode == mode && kept.stamp == g_un.stamp && bound() &&
      g_sb.in_arena && g_sb.base == g_un.work_core) {
    status = kept.status;
    return;
  }
  UNSETC(unit);
  status = uo_slot_word(un::kReader, uo::kStatusWord);
  const INTEGER w3 = uo_slot_word(un::kReader, uo::kDigitWord);
  UNSEC(10 * std::abs(mode) + uo::kSecBase, unit, 0);

  UnBank& b = reader_bank();
  UnBinding& d = b.bind;
  d.mode = mode;
  d.vat = b.sector(unb::kVat, 1);
  d.reader = g_head.unit_reader;
  d.digit = {w3 / 100 % 10, w3 / 10 % 10, w3 % 10};
  if (mode < uo::kModeHeader)
    block_bases(b);
  else
    relative_bases(b);
  kept = {unit, mode, status, g_un.stamp};
}

void UOPWRK() {
  UnBank& b = reader_bank();
  // The descriptor entries: as many as the first dimension says, within the
  // sector as loaded and the 99 the tables hold.
  INTEGER n = 0;
  const INTEGER s22 = bound() ? b.sys_pos(uo::kWorkSys) : kUnassigned;
  if (s22 != kUnassigned)
    n = std::clamp<INTEGER>(b.dim1[kWorkDim], 0,
                            std::min<INTEGER>(uo::kMaxItems, b.sys_count(uo::kWorkSys)));
  struct Item {
    INTEGER kind, len;
  };
  Item items[uo::kMaxItems] = {};
  i64 size = uo::kWorkFixed, bound5 = 0;
  for (INTEGER e = 1; e <= n; ++e) {
    const INTEGER v = cm_geti(s22 + e);
    if (v <= 0) continue;
    const INTEGER len = v / 10, kind = v % 10;
    if (len <= 0) continue;
    items[e - 1] = {kind, len};
    if (kind == uo::kInt || kind == uo::kSgl) size += len;
    if (kind == uo::kReal || kind == uo::kDbl) size += 2 * i64{len};
    if (kind == uo::kBound) bound5 = std::max<i64>(bound5, len);
  }
  const i64 need = std::max(size + uo::kWorkSpare, bound5);
  // The item lengths come from the file: an area beyond the arena's own
  // size is a damaged descriptor, refused before it takes any memory.
  if (need > cm::kMaxSize) {
    ERAINT("REQUIRE", static_cast<INTEGER>(std::min<i64>(need, cm::kWordLimit)));
    ERABRT("UO", "UOPWRK", " ", "WORK AREA LENGTH INVALID");
  }

  UnClass& c = g_un;
  if (c.bind_len < need) {
    if (c.bind_core != kUnassigned) CMFREI(c.bind_core);
    c.bind_core = ICMGTI(static_cast<INTEGER>(need), 0);
    c.bind_len = static_cast<INTEGER>(need);
  }

  UoWork& w = g_uowrk;
  w = UoWork();
  w.count = n;
  w.kind_base(uo::kInt) = c.bind_core;
  // Kind by kind: integer, single, real, double; p is the running position
  // in the current kind's view.
  constexpr INTEGER kOrder[4] = {uo::kInt, uo::kSgl, uo::kReal, uo::kDbl};
  INTEGER p = c.bind_core + uo::kWorkStart;
  for (INTEGER kind : kOrder) {
    if (kind == uo::kSgl) p = ICMI2S(p);
    if (kind == uo::kReal) p = ICMS2R(p);
    if (kind == uo::kDbl) p = ICMR2D(p);
    bool first = true;
    INTEGER total = 0;
    for (INTEGER e = 1; e <= n; ++e) {
      const Item& it = items[e - 1];
      if (it.kind != kind) continue;
      if (first) {
        if (kind == uo::kReal) p += uo::kRealGap;
        w.kind_base(kind) = p;
        first = false;
      }
      w.off(e) = p - w.kind_base(kind);
      w.len(e) = it.len;
      p += it.len;
      total += it.len;
    }
    if (!first) w.kind_total(kind) = total;
  }
}

bool uo_word(INTEGER d, INTEGER& v) {
  v = 0;
  if (!bound() || !loaded_words(d, 1)) return false;
  v = cm_geti(g_un.work_core + d);
  return true;
}

bool uo_int_at(INTEGER d, INTEGER w, INTEGER& v) {
  INTEGER off = 0;
  v = 0;
  if (!uo_word(d, off)) return false;
  const i64 at = i64{off} + w;
  if (w < 1 || !loaded_words(at, 1)) return false;
  v = cm_geti(static_cast<INTEGER>(g_un.work_core + at));
  return true;
}

bool uo_real_at(INTEGER d, INTEGER w, REAL& v) {
  INTEGER off = 0;
  v = 0.0;
  if (!uo_word(d, off)) return false;
  const i64 at = i64{off} + 2 * i64{w} - 1;
  if (w < 1 || !loaded_words(at, 2)) return false;
  v = cm_load<REAL>(g_un.work_core + at);
  return true;
}

bool uo_sys(INTEGER n, INTEGER w, INTEGER& v) {
  v = 0;
  if (!bound() || n < 1 || n > unb::kSysSectors) return false;
  UnBank& b = reader_bank();
  const INTEGER pos = b.sys_pos(static_cast<int>(n));
  if (pos == kUnassigned || w < 1 || w > b.sys_count(static_cast<int>(n))) return false;
  v = cm_geti(pos + w);
  return true;
}

bool uo_dp(INTEGER e, INTEGER w, INTEGER& v) {
  v = 0;
  if (!bound()) return false;
  const UnBank& b = reader_bank();
  if (b.sdp == kUnassigned || e < 1 || e > b.sdp_cnt || w < 1 || w > dp::kLen) return false;
  const i64 at = i64{b.sdp} + (i64{e} - 1) * sb::kDpEntry + w;
  if (at - g_un.work_core > g_un.loaded) return false;
  v = cm_geti(static_cast<INTEGER>(at));
  return true;
}

bool uo_int(INTEGER j, INTEGER w, INTEGER& v) { return sector_item(unb::kInt, j, w, v); }

bool uo_real(INTEGER j, INTEGER w, REAL& v) { return sector_item(unb::kReal, j, w, v); }

INTEGER uo_int_len(INTEGER j) {
  INTEGER pos = 0, len = 0;
  return sector_of(unb::kInt, j, pos, len) ? len : 0;
}

INTEGER uo_real_len(INTEGER j) {
  INTEGER pos = 0, len = 0;
  return sector_of(unb::kReal, j, pos, len) ? len : 0;
}

INTEGER uo_sys_len(INTEGER n) {
  if (!bound() || n < 1 || n > unb::kSysSectors) return 0;
  return reader_bank().sys_count(static_cast<int>(n));
}

INTEGER uo_sys_dim(INTEGER n, int k) {
  if (!bound() || (k != 1 && k != 2)) return 0;
  const int i = n >= 1 && n <= unb::kSysSectors ? dim_index(static_cast<int>(n)) : -1;
  if (i < 0) return 0;
  const UnBank& b = reader_bank();
  return k == 1 ? b.dim1[static_cast<std::size_t>(i)] : b.dim2[static_cast<std::size_t>(i)];
}

}  // namespace tvx
