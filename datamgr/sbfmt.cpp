#include "datamgr/sbfmt.hpp"

#include <algorithm>
#include <cstdint>

#include "datamgr/cminit.hpp"
#include "platform/fview.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

namespace {

using i64 = std::int64_t;

// Longest block: every word of it must have a core index.
constexpr i64 kMaxBlock = 2111111110;

constexpr const char* kMaxMessage[sb::kKinds + 1] = {
    "MAXIMUM DISK POINTER SECTORS EXCEEDED", "MAXIMUM VAT SECTORS EXCEEDED",
    "MAXIMUM SYSTEM SECTORS EXCEEDED",       "MAXIMUM INTEGER SECTORS EXCEEDED",
    "MAXIMUM SINGLE SECTORS EXCEEDED",       "MAXIMUM REAL SECTORS EXCEEDED",
    "MAXIMUM DOUBLE SECTORS EXCEEDED",       "MAXIMUM SIZING VALUES EXCEEDED"};

constexpr const char* kLengthMessage[sb::kKinds] = {
    "BAD DISK POINTER SECTOR LENGTH", "BAD VAT SECTOR LENGTH",  "BAD SYSTEM SECTOR LENGTH",
    "BAD INTEGER SECTOR LENGTH",      "BAD SINGLE SECTOR LENGTH", "BAD REAL SECTOR LENGTH",
    "BAD DOUBLE SECTOR LENGTH"};

// Message of a bad sector length of kind k, and of too many sectors of kind k
// (k = kKinds + 1: sizing values).
Str length_message(int k) { return Vec<const char* const>(kLengthMessage, sb::kKinds)(k); }
Str max_message(int k) { return Vec<const char* const>(kMaxMessage, sb::kKinds + 1)(k); }

// 1-based view of a sector list: the sector counts of each kind, the counts
// and entry lengths of each kind's sectors, the sizing values.
struct ListView {
  Vec<const INTEGER> n;
  Vec<const INTEGER* const> cnt, elen;
  Vec<const INTEGER> siz;
  explicit ListView(const SbLayout& l)
      : n(l.n, sb::kKinds), cnt(l.cnt, sb::kKinds), elen(l.elen, sb::kVAT), siz(l.siz, l.nsiz) {}
  Vec<const INTEGER> counts(int k) const { return Vec<const INTEGER>(cnt(k), n(k)); }
  Vec<const INTEGER> lengths(int k) const { return Vec<const INTEGER>(elen(k), n(k)); }
};

inline INTEGER clamp_int(i64 v) {
  return static_cast<INTEGER>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

// Lays out a checked list in the tables.
void layout(const SbLayout& l) {
  SBCLR();
  SbTables& t = g_sb;
  t.h(sb::kType) = sb::kTypeSectored;
  t.h(sb::kSub) = 0;
  t.h(sb::kSub2) = 0;
  const ListView v(l);
  t.nsiz() = l.nsiz;
  for (INTEGER s = 1; s <= l.nsiz; ++s) t.sizing(s) = v.siz(s);

  i64 h = sb::kHeaderLen;
  if (l.nsiz > 0) {
    t.h(sb::kSizOff) = sb::kHeaderLen;
    h += l.nsiz;
  } else {
    t.h(sb::kSizOff) = kUnassigned;
  }
  for (int k = 1; k <= sb::kKinds; ++k) {
    const INTEGER n = v.n(k);
    t.nsect(k) = n;
    if (n > 0) {
      t.h(sb::kDirOff + k) = static_cast<INTEGER>(h);
      h += i64{sb::dir_arrays(k)} * n;
    } else {
      t.h(sb::kDirOff + k) = kUnassigned;
    }
    for (INTEGER s = 1; s <= n; ++s) {
      t.count(k, s) = v.counts(k)(s);
      if (k <= sb::kVAT) {
        const INTEGER el = v.lengths(k)(s);
        if (el < 0) {
          ERAINT("SECTOR", s);
          ERAINT("VALUE", el);
          sb_abort("SBFMT", length_message(k));
        }
        t.entlen(k, s) = el;
      }
    }
  }
  t.h(sb::kHdrLen) = static_cast<INTEGER>(h);

  // Items of a sector: the count or length, or its sizing value.
  auto items = [&](INTEGER c) -> i64 {
    if (c > 0) return c;
    if (c < 0) return std::max<i64>(1, t.sizing(-c));
    return 0;
  };
  i64 total = h;
  for (int k = 1; k <= sb::kKinds; ++k) {
    if (k == sb::kReal || k == sb::kDbl) total += total & 1;
    for (INTEGER s = 1; s <= t.nsect(k); ++s) {
      t.offset(k, s) = clamp_int(total);
      const INTEGER c = t.count(k, s);
      i64 words;
      if (k <= sb::kVAT) {
        const i64 el = t.entlen(k, s);
        words = c > 0 ? c * el : c < 0 ? std::max<i64>(1, i64{t.sizing(-c)} * el) : 1;
      } else {
        words = std::max<i64>(1, items(c));
        if (k >= sb::kReal) words *= 2;
      }
      total += words;
      if (total > kMaxBlock) {
        ERAINT("REQUIRE", clamp_int(total));
        ERAINT("MAXIMUM", static_cast<INTEGER>(kMaxBlock));
        sb_abort("SBFMT", "BLOCK LENGTH OUT OF RANGE");
      }
    }
  }
  total += total & 1;
  t.h(sb::kTotal) = static_cast<INTEGER>(total);
  t.h(sb::kPart) = static_cast<INTEGER>(total);
}

// Takes or checks the arena area of a laid-out block, writes its header and
// directories and positions the tables there.
void place(Str routine, INTEGER& len, INTEGER& icore, INTEGER irtn, INTEGER& ierr) {
  const INTEGER total = g_sb.h(sb::kTotal);
  if (icore == kUnassigned) {
    const INTEGER area = ICMGTI(total, 10);
    if (area == 0) {
      if (irtn != 0) {
        ierr = 3;
        return;
      }
      ERAINT("REQUIRE", total);
      sb_abort(routine, "NOT ENOUGH SPACE AVAILABLE TO GET NEW CORE AREA");
    }
    icore = area;
    len = total;
  } else if (len < total) {
    if (irtn != 0) {
      ierr = 3;
      return;
    }
    ERAINT("REQUIRE", total);
    ERAINT("AVAIL", len);
    sb_abort(routine, "NOT ENOUGH SPACE AVAILABLE IN EXISTING CORE AREA");
  }
  SBFMTC(len, cm_ivec(icore, len).p);
  SBCVTL();
  SBCVTP(icore, true);
}

}  // namespace

void SBCHKA(const SbLayout& l, INTEGER irtn, INTEGER& ierr) {
  ierr = 0;
  const ListView v(l);
  for (int k = 1; k <= sb::kKinds + 1; ++k) {
    const INTEGER n = k <= sb::kKinds ? v.n(k) : l.nsiz;
    if (n >= 0 && n <= sb::kMaxSectors) continue;
    if (irtn != 0) {
      ierr = 1;
      return;
    }
    ERAINT("REQUEST", n);
    ERAINT("MAXIMUM", sb::kMaxSectors);
    sb_abort("SBCHKA", max_message(k));
  }
  for (INTEGER s = 1; s <= l.nsiz; ++s) {
    const INTEGER value = v.siz(s);
    if (value >= 0) continue;
    if (irtn != 0) {
      ierr = 2;
      return;
    }
    ERAINT("NUM ER", s);
    ERAINT("VALUE", value);
    sb_abort("SBCHKA", "BAD SIZING VALUE");
  }
  for (int k = 1; k <= sb::kKinds; ++k) {
    for (INTEGER s = 1; s <= v.n(k); ++s) {
      const INTEGER c = v.counts(k)(s);
      if (c >= 0 || c >= -l.nsiz) continue;
      if (irtn != 0) {
        ierr = 2;
        return;
      }
      ERAINT("SECTOR", s);
      ERAINT("VALUE", c);
      ERAINT("MAXIMUM", l.nsiz);
      sb_abort("SBCHKA", length_message(k));
    }
  }
}

void SBFMT(const SbLayout& l) {
  INTEGER ierr = 0;
  SBCHKA(l, 0, ierr);
  layout(l);
}

void SBFMTC(INTEGER len, INTEGER* block) {
  SbTables& t = g_sb;
  if (len < t.h(sb::kTotal)) {
    ERAINT("REQUIRE", t.h(sb::kTotal));
    ERAINT("AVAIL", len);
    sb_abort("SBFMTC", "NOT ENOUGH SPACE AVAILABLE IN EXISTING CORE AREA");
  }
  std::fill_n(block, len, 0);
  std::copy(t.hdr, t.hdr + sb::kHeaderLen, block);
  if (t.nsiz() > 0) std::copy_n(t.siz, t.nsiz(), block + t.h(sb::kSizOff));
  for (int k = 1; k <= sb::kKinds; ++k) {
    const INTEGER n = t.nsect(k);
    if (n == 0) continue;
    const Vec<INTEGER> d(block + t.h(sb::kDirOff + k), sb::dir_arrays(k) * n);
    for (INTEGER s = 1; s <= n; ++s) {
      d(s) = t.count(k, s);
      d(n + s) = t.offset(k, s);
      if (k <= sb::kVAT) d(2 * n + s) = t.entlen(k, s);
    }
  }
}

void SBMLTF(INTEGER irtn, INTEGER& ierr, const SbLayout& l) {
  sb_enter("SBMLTF");
  SBCHKA(l, irtn, ierr);
  if (ierr == 0) layout(l);
}

void SBMLTC(INTEGER& len, INTEGER& icore, INTEGER irtn, INTEGER& ierr, const SbLayout& l) {
  sb_enter("SBMLTC");
  SBCHKA(l, irtn, ierr);
  if (ierr != 0) return;
  layout(l);
  place("SBMLTC", len, icore, irtn, ierr);
}

void SBSGLC(INTEGER& len, INTEGER& icore, INTEGER irtn, INTEGER& ierr, INTEGER ndpe,
            INTEGER nvate, INTEGER nsys, INTEGER nint, INTEGER nreal, INTEGER nsgl, INTEGER ndbl) {
  sb_enter("SBSGLC");
  ierr = 0;
  static constexpr INTEGER kDpLen = sb::kDpEntry, kVatLen = sb::kVatEntry;
  const INTEGER itemsp[sb::kKinds] = {ndpe, nvate, nsys, nint, nsgl, nreal, ndbl};
  const Vec<const INTEGER> items(itemsp, sb::kKinds);
  SbLayout l;
  for (int k = 1; k <= sb::kKinds; ++k)
    if (items(k) > 0)
      l.kind(k, 1, items.at(k), k == sb::kDP ? &kDpLen : k == sb::kVAT ? &kVatLen : nullptr);
  layout(l);
  place("SBSGLC", len, icore, irtn, ierr);
}

void SBIDC(INTEGER, INTEGER icore, INTEGER itype, INTEGER isub, INTEGER isub2) {
  sb_enter("SBIDC");
  const bool current = g_sb.in_arena && g_sb.base == icore;
  auto set = [&](int w, INTEGER v) {
    if (v <= 0) return;
    cm_seti(icore + w, v);
    if (current) g_sb.h(w) = v;
  };
  set(sb::kType, itype);
  set(sb::kSub, isub);
  set(sb::kSub2, isub2);
}

}  // namespace tvx
