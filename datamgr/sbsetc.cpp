#include "datamgr/sbsetc.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "datamgr/cminit.hpp"
#include "datamgr/fileio.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

SbTables g_sb;

void sb_abort(Str routine, Str message) { ERABRT("SB", routine, g_sb.routine, message); }

namespace {

using i64 = std::int64_t;

// Header word w of a block image failed its check.
[[noreturn]] void bad_header(Str routine, int w, INTEGER value, INTEGER limit) {
  ERAINT("WORD", w);
  ERAINT("VALUE", value);
  ERAINT("AVAIL", limit);
  sb_abort(routine, "BLOCK HEADER INVALID");
}

// Directory entry of sector s of a kind failed its check.
[[noreturn]] void bad_directory(Str routine, int kind, int s, INTEGER count, INTEGER offset) {
  ERAINT("KIND", kind);
  ERAINT("SECTOR", s);
  ERAINT("LENGTH", count);
  ERAINT("OFFSET", offset);
  sb_abort(routine, "BLOCK DIRECTORY INVALID");
}

inline INTEGER clamp_int(i64 v) {
  return static_cast<INTEGER>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

// Reads of the header of a block image b of len words, checking each word as
// it is taken.
struct Image {
  const INTEGER* b;
  INTEGER len;
  Str routine;
  INTEGER w(INTEGER k) const { return Vec<const INTEGER>(b, len)(k); }

  INTEGER total() const {
    if (len < sb::kHeaderLen) bad_header(routine, 0, len, sb::kHeaderLen);
    const INTEGER t = w(sb::kTotal);
    if (t < sb::kHeaderLen || t > len) bad_header(routine, sb::kTotal, t, len);
    return t;
  }
  INTEGER nsect(int kind) const {
    const INTEGER n = w(sb::kCount + kind);
    if (n < 0 || n > sb::kMaxSectors) bad_header(routine, sb::kCount + kind, n, sb::kMaxSectors);
    return n;
  }
  // Offset of the kind's directory of n sectors, inside the first hl words.
  INTEGER dir(int kind, INTEGER n, INTEGER hl) const {
    const INTEGER d = w(sb::kDirOff + kind);
    if (d < sb::kHeaderLen || i64{d} + i64{sb::dir_arrays(kind)} * n > hl)
      bad_header(routine, sb::kDirOff + kind, d, hl);
    return d;
  }
  // A count or length resolved through the sizing values.
  INTEGER resolve(INTEGER c, int kind, int s, INTEGER offset, INTEGER limit) const {
    if (c >= 0) return c;
    const INTEGER nsiz = w(sb::kNSiz);
    if (nsiz < 0 || nsiz > sb::kMaxSizing) bad_header(routine, sb::kNSiz, nsiz, sb::kMaxSizing);
    if (c < -nsiz) bad_directory(routine, kind, s, c, offset);
    const INTEGER so = w(sb::kSizOff);
    if (so < sb::kHeaderLen || i64{so} + nsiz > limit) bad_header(routine, sb::kSizOff, so, limit);
    const INTEGER v = w(so - c);
    if (v < 0) bad_directory(routine, kind, s, v, offset);
    return v;
  }
};

// Words a sector of kinds 3..7 of length v covers.
inline i64 extent(int kind, INTEGER v) { return kind >= sb::kReal ? 2 * i64{v} : i64{v}; }

}  // namespace

void sb_check(const INTEGER* b, INTEGER len, Str routine) {
  const Image im{b, len, routine};
  const Vec<const INTEGER> bv(b, len);
  const INTEGER total = im.total();
  const INTEGER part = im.w(sb::kPart);
  if (part < 1 || part > total) bad_header(routine, sb::kPart, part, total);
  const INTEGER hl = im.w(sb::kHdrLen);
  if (hl < sb::kHeaderLen || hl > total) bad_header(routine, sb::kHdrLen, hl, total);
  const INTEGER nsiz = im.w(sb::kNSiz);
  if (nsiz < 0 || nsiz > sb::kMaxSizing) bad_header(routine, sb::kNSiz, nsiz, sb::kMaxSizing);
  if (nsiz > 0) {
    const INTEGER so = im.w(sb::kSizOff);
    if (so < sb::kHeaderLen || i64{so} + nsiz > hl) bad_header(routine, sb::kSizOff, so, hl);
    for (INTEGER s = 1; s <= nsiz; ++s)
      if (bv(so + s) < 0) {
        ERAINT("NUM ER", s);
        ERAINT("VALUE", bv(so + s));
        sb_abort(routine, "BAD SIZING VALUE");
      }
  }
  for (int k = 1; k <= sb::kKinds; ++k) {
    const INTEGER n = im.nsect(k);
    if (n == 0) continue;
    const INTEGER d = im.dir(k, n, hl);
    for (INTEGER s = 1; s <= n; ++s) {
      const INTEGER c = bv(d + s);
      const INTEGER o = bv(d + n + s);
      const INTEGER v = im.resolve(c, k, static_cast<int>(s), o, hl);
      i64 words;
      if (k <= sb::kVAT) {
        const INTEGER el = bv(d + 2 * n + s);
        if (el < 0) bad_directory(routine, k, static_cast<int>(s), el, o);
        words = i64{v} * el;
      } else {
        words = extent(k, v);
      }
      const bool odd8 = k >= sb::kReal && (o & 1) != 0;
      if (o < hl || i64{o} + words > total || odd8)
        bad_directory(routine, k, static_cast<int>(s), c, o);
    }
  }
}

// ---------------------------------------------------------------------------
// Tables.

// The sector tables as the start-up leaves them: every entry unassigned.
// Built once, at compile time, so that the start-up copies them instead of
// storing each of the 3,500 words in a loop.
constexpr auto kUnassignedSectors = [] {
  std::array<std::array<INTEGER, sb::kMaxSectors>, sb::kKinds> a{};
  for (auto& k : a) k.fill(kUnassigned);
  return a;
}();
static_assert(sizeof(kUnassignedSectors) == sizeof(SbTables::off) &&
              sizeof(kUnassignedSectors) == sizeof(SbTables::pos));

void SBINIT() {
  sb_enter("SBINIT");
  SbTables& t = g_sb;
  for (int k = 1; k <= sb::kKinds; ++k) {
    t.nsect(k) = 0;
    t.dir(k) = kUnassigned;
    t.h(sb::kDirOff + k) = kUnassigned;
  }
  std::memset(t.cnt, 0, sizeof t.cnt);
  std::memcpy(t.off, kUnassignedSectors.data(), sizeof t.off);
  std::memcpy(t.pos, kUnassignedSectors.data(), sizeof t.pos);
  t.nsiz() = 0;
  std::memset(t.siz, 0, sizeof t.siz);
  t.h(sb::kSizOff) = kUnassigned;
  t.base = 0;
  t.in_arena = false;
}

void SBCLR() {
  SbTables& t = g_sb;
  for (int k = 1; k <= sb::kKinds; ++k) {
    const INTEGER n = std::clamp<INTEGER>(t.nsect(k), 0, sb::kMaxSectors);
    for (INTEGER s = 1; s <= n; ++s) {
      t.count(k, s) = 0;
      if (k <= sb::kVAT) t.entlen(k, s) = 0;
      t.offset(k, s) = kUnassigned;
      t.position(k, s) = kUnassigned;
    }
    t.nsect(k) = 0;
    t.dir(k) = kUnassigned;
    t.h(sb::kDirOff + k) = kUnassigned;
  }
  const INTEGER ns = std::clamp<INTEGER>(t.nsiz(), 0, sb::kMaxSizing);
  for (INTEGER s = 1; s <= ns; ++s) t.sizing(s) = 0;
  t.nsiz() = 0;
  t.h(sb::kSizOff) = kUnassigned;
  for (int w = 1; w <= sb::kSub2; ++w) t.h(w) = 0;
}

void SBSET(INTEGER len, const INTEGER* block) {
  sb_check(block, len, "SBSET");
  SBCLR();
  SbTables& t = g_sb;
  std::copy(block, block + sb::kHeaderLen, t.hdr);
  const INTEGER nsiz = t.nsiz();
  if (nsiz > 0) std::copy_n(block + t.h(sb::kSizOff), nsiz, t.siz);
  for (int k = 1; k <= sb::kKinds; ++k) {
    const INTEGER n = t.nsect(k);
    if (n == 0) continue;
    const Vec<const INTEGER> d(block + t.h(sb::kDirOff + k), sb::dir_arrays(k) * n);
    for (INTEGER s = 1; s <= n; ++s) {
      t.count(k, s) = d(s);
      t.offset(k, s) = d(n + s);
      if (k <= sb::kVAT) t.entlen(k, s) = d(2 * n + s);
    }
  }
}

void SBSETC(INTEGER len, INTEGER icore) {
  sb_enter("SBSETC");
  SBSET(len, cm_ivec(icore, len).p);
  SBCVTL();
  SBCVTP(icore, true);
}

void SBSETA(INTEGER len, const INTEGER* array) {
  sb_enter("SBSETA");
  SBSET(len, array);
  SBCVTL();
  SBCVTP(0, false);
}

void SBCVTL() {
  SbTables& t = g_sb;
  for (int k = 1; k <= sb::kKinds; ++k) {
    const INTEGER n = t.nsect(k);
    for (INTEGER s = 1; s <= n; ++s) {
      const INTEGER c = t.count(k, s);
      if (c < 0) t.count(k, s) = t.sizing(-c);
    }
  }
}

void SBCVTP(INTEGER base, bool in_arena) {
  SbTables& t = g_sb;
  // Real and double items are whole pairs of words only when block word 1
  // is the first word of a pair.
  if ((base & 1) != 0 && (t.nsect(sb::kReal) > 0 || t.nsect(sb::kDbl) > 0)) {
    ERAINT("CORE", base);
    sb_abort("SBCVTP", "BLOCK POSITION NOT ALIGNED");
  }
  t.base = base;
  t.in_arena = in_arena;
  for (int k = 1; k <= sb::kKinds; ++k) {
    const INTEGER n = t.nsect(k);
    t.dir(k) = n > 0 ? t.h(sb::kDirOff + k) + base : kUnassigned;
    for (INTEGER s = 1; s <= n; ++s) {
      const INTEGER w = t.offset(k, s) + base;
      INTEGER p = w;
      if (k == sb::kSgl) p = ICMI2S(w);
      if (k == sb::kReal) p = ICMI2R(w);
      if (k == sb::kDbl) p = ICMI2D(w);
      t.position(k, s) = p;
    }
  }
}

// ---------------------------------------------------------------------------
// Disk-pointer entries.

void SBGP(INTEGER len, const INTEGER* block, INTEGER isct, INTEGER ient, INTEGER ient2,
          INTEGER& iocc, INTEGER& ipos, INTEGER& lpri, INTEGER& ipos2, INTEGER& lsec) {
  const Image im{block, len, "SBGP"};
  const Vec<const INTEGER> bv(block, len);
  const INTEGER total = im.total();
  const INTEGER n = im.nsect(sb::kDP);
  auto sector_range = [&](INTEGER s) {
    if (s < 1 || s > n) {
      ERAINT("REQUEST", s);
      ERAINT("AVAIL", n);
      sb_abort("SBGP", "DISK POINTER SECTOR NUMBER INVALID OR OUT OF RANGE");
    }
  };
  sector_range(isct);
  const INTEGER d = im.dir(sb::kDP, n, total);
  // Entry count, offset and entry length of sector s, the whole sector
  // inside the block.
  auto sector = [&](INTEGER s, INTEGER& cnt, INTEGER& off, INTEGER& el) {
    off = bv(d + n + s);
    el = bv(d + 2 * n + s);
    cnt = im.resolve(bv(d + s), sb::kDP, static_cast<int>(s), off, total);
    if (el < 0 || off < sb::kHeaderLen || i64{off} + i64{cnt} * el > total)
      bad_directory("SBGP", sb::kDP, static_cast<int>(s), cnt, off);
  };
  INTEGER cnt = 0, off = 0, el = 0;
  sector(isct, cnt, off, el);
  if (ient < 1 || ient > cnt) {
    ERAINT("PRI SCT", isct);
    ERAINT("REQUEST", ient);
    ERAINT("AVAIL", cnt);
    sb_abort("SBGP", "DISK POINTER ENTRY NUMBERS INVALID OR OUT OF RANGE");
  }
  auto lengths_invalid = [&](INTEGER l2) {
    ERAINT("PRI LEN", el);
    ERAINT("SEC LEN", l2);
    sb_abort("SBGP", "DISK POINTER SECTOR LENGTHS INVALID");
  };
  if (el != sb::kDpEntry) lengths_invalid(0);
  ipos = off + (ient - 1) * el;
  iocc = bv(ipos + dp::kType) != 0 ? 1 : 0;
  const INTEGER s2 = bv(ipos + dp::kSecondary);
  ipos2 = 0;
  lsec = 0;
  if (s2 != 0) {
    sector_range(s2);
    INTEGER cnt2 = 0, off2 = 0, el2 = 0;
    sector(s2, cnt2, off2, el2);
    if (ient2 < 1 || ient2 > cnt2) {
      ERAINT("PRI SCT", isct);
      ERAINT("REQUEST", ient);
      ERAINT("AVAIL", cnt);
      ERAINT("SEC SCT", s2);
      ERAINT("REQUIRE", ient2);
      ERAINT("AVAIL", cnt2);
      sb_abort("SBGP", "DISK POINTER ENTRY NUMBERS INVALID OR OUT OF RANGE");
    }
    if (el2 != 3 && el2 != 6) lengths_invalid(el2);
    ipos2 = off2 + (ient2 - 1) * el2;
    lsec = el2;
  }
  lpri = dp::kLen - lsec;
}

void SBGET(INTEGER len, const INTEGER* block, INTEGER isct, INTEGER ient, INTEGER ient2,
           INTEGER* dp) {
  INTEGER iocc, ipos, lpri, ipos2, lsec;
  SBGP(len, block, isct, ient, ient2, iocc, ipos, lpri, ipos2, lsec);
  const Vec<const INTEGER> bv(block, len);
  const Vec<INTEGER> d(dp, dp::kLen);
  d(1) = 0;
  for (INTEGER w = 2; w <= lpri; ++w) d(w) = bv(ipos + w);
  for (INTEGER j = 1; j <= lsec; ++j) d(lpri + j) = bv(ipos2 + j);
}

void SBGETC(INTEGER len, INTEGER icore, INTEGER isct, INTEGER ient, INTEGER ient2, INTEGER* dp) {
  sb_enter("SBGETC");
  SBGET(len, cm_ivec(icore, len).p, isct, ient, ient2, dp);
}

void SBGETA(INTEGER len, const INTEGER* array, INTEGER isct, INTEGER ient, INTEGER ient2,
            INTEGER* dp) {
  sb_enter("SBGETA");
  SBGET(len, array, isct, ient, ient2, dp);
}

void SBPUT(INTEGER len, INTEGER* block, INTEGER isct, INTEGER ient, INTEGER ient2,
           const INTEGER* dp) {
  INTEGER iocc, ipos, lpri, ipos2, lsec;
  SBGP(len, block, isct, ient, ient2, iocc, ipos, lpri, ipos2, lsec);
  const Vec<INTEGER> bv(block, len);
  const Vec<const INTEGER> d(dp, dp::kLen);
  if (lsec == 0) {
    for (INTEGER w = 2; w <= dp::kLen; ++w) bv(ipos + w) = d(w);
    return;
  }
  auto put_secondary = [&] {
    for (INTEGER j = 1; j <= lsec; ++j) bv(ipos2 + j) = d(lpri + j);
  };
  if (d(dp::kAddress) == kNone) {
    put_secondary();
    return;
  }
  if (iocc == 1) {
    for (INTEGER w = 2; w <= lpri; ++w) {
      if (bv(ipos + w) != d(w)) {
        ERAINT("WORD", w);
        ERAINT("OLD VAL", bv(ipos + w));
        ERAINT("NEW VAL", d(w));
        sb_abort("SBPUT", "DISK POINTER CONTENTS CONFLICT WITH CURRENT VALUES");
      }
    }
  } else {
    for (INTEGER w = 2; w <= lpri; ++w) bv(ipos + w) = d(w);
  }
  put_secondary();
}

void SBPUTC(INTEGER len, INTEGER icore, INTEGER isct, INTEGER ient, INTEGER ient2,
            const INTEGER* dp) {
  sb_enter("SBPUTC");
  SBPUT(len, cm_ivec(icore, len).p, isct, ient, ient2, dp);
}

void SBPUTA(INTEGER len, INTEGER* array, INTEGER isct, INTEGER ient, INTEGER ient2,
            const INTEGER* dp) {
  sb_enter("SBPUTA");
  SBPUT(len, array, isct, ient, ient2, dp);
}

// ---------------------------------------------------------------------------
// A sector of a stored block.

void SBDLOC(INTEGER len, INTEGER iblk, INTEGER kind, INTEGER isect, INTEGER& ierr,
            INTEGER& ilen, INTEGER& ioff) {
  sb_enter("SBDLOC");
  ierr = 0;
  if (len < 1 || iblk == kNone) {
    ierr = 1;
    return;
  }
  if (kind < 1 || kind > sb::kKinds) {
    ierr = 2;
    return;
  }
  if (len < sb::kHeaderLen) bad_header("SBDLOC", 0, len, sb::kHeaderLen);
  INTEGER h[sb::kHeaderLen];
  FILPRT(kFiRead, h, sb::kHeaderLen, len, len, iblk, 1);
  const Image im{h, sb::kHeaderLen, "SBDLOC"};
  const INTEGER n = im.nsect(static_cast<int>(kind));
  if (n < 1 || isect < 1 || isect > n) {
    ierr = 2;
    return;
  }
  const int na = sb::dir_arrays(static_cast<int>(kind));
  const INTEGER d = im.dir(static_cast<int>(kind), n, len);
  INTEGER dir[3 * sb::kMaxSectors];
  FILPRT(kFiRead, dir, na * n, len, len, iblk, d + 1);
  const Vec<const INTEGER> dv(dir, na * n), hv(h, sb::kHeaderLen);
  INTEGER c = dv(isect);
  const INTEGER o = dv(n + isect);
  if (c == 0) {
    ierr = 2;
    return;
  }
  i64 item = kind >= sb::kReal ? 2 : 1;
  if (kind <= sb::kVAT) {
    item = dv(2 * n + isect);
    if (item < 0) bad_directory("SBDLOC", static_cast<int>(kind), static_cast<int>(isect), c, o);
  }
  if (c < 0) {
    const INTEGER nsiz = hv(sb::kNSiz);
    const INTEGER so = hv(sb::kSizOff);
    if (nsiz < 0 || nsiz > sb::kMaxSizing || c < -nsiz)
      bad_directory("SBDLOC", static_cast<int>(kind), static_cast<int>(isect), c, o);
    if (so < sb::kHeaderLen || i64{so} + nsiz > len) bad_header("SBDLOC", sb::kSizOff, so, len);
    INTEGER v = 0;
    FILPRT(kFiRead, &v, 1, len, len, iblk, so - c);
    if (v < 0) bad_directory("SBDLOC", static_cast<int>(kind), static_cast<int>(isect), v, o);
    c = v;
  }
  const i64 words = item * c;
  if (o < sb::kHeaderLen || i64{o} + words > len)
    bad_directory("SBDLOC", static_cast<int>(kind), static_cast<int>(isect), clamp_int(words), o);
  ilen = static_cast<INTEGER>(words);
  ioff = o;
}

// ---------------------------------------------------------------------------
// Disk pointers.

void SBMISS(INTEGER* dp) {
  std::fill_n(dp, dp::kLen, 0);
  Vec<INTEGER>(dp, dp::kLen)(dp::kAddress) = kNone;
}

void SBCHKP(const INTEGER* dp, INTEGER& istat) {
  Vec<const INTEGER> d(dp, dp::kLen);
  if (d(dp::kAddress) == kNone) {
    istat = 1;
    return;
  }
  istat = 0;
  const bool bare = d(1) == 0 && d(2) == 0 && d(3) == 0 && d(5) == 0 && d(6) == 0 && d(7) == 0 &&
                    d(9) == 0;
  if (bare) {
    if (d(dp::kTotal) > 0) return;
  } else if (d(dp::kHdrLen) > 0 && d(dp::kTotal) > 0 && d(dp::kPart) > 0) {
    return;
  }
  ERAINT("POINTER", d(dp::kAddress));
  ERAINT("TOT LEN", d(dp::kTotal));
  if (!bare) {
    ERAINT("PRT LEN", d(dp::kPart));
    ERAINT("HDR LEN", d(dp::kHdrLen));
  }
  sb_abort("SBCHKP", "DISK BLOCK LENGTHS INVALID");
}

}  // namespace tvx
