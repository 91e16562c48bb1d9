#include "datamgr/fbfint.hpp"

#include <algorithm>
#include <cstring>

#include "datamgr/cminit.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "runtime/chstor.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

namespace {

// One flat block kind.
struct Flat {
  const char* routine;
  INTEGER type;
  int kind;           // sector kind holding the array
  const char* not_this;
  const char* sizes;
};

constexpr Flat kFlatInt{"FBFINT", sb::kTypeInt, sb::kInt, "BLOCK IS NOT A FLAT INTEGER BLOCK",
                        "INTEGER SIZES DO NOT MATCH"};
constexpr Flat kFlatSgl{"FBFSGL", sb::kTypeSingle, sb::kSgl, "BLOCK IS NOT A FLAT SINGLE BLOCK",
                        "SINGLE PRECISION SIZES DO NOT MATCH"};
constexpr Flat kFlatChr{"FBFCHR", sb::kTypeChar, sb::kInt, "BLOCK IS NOT A FLAT CHARACTER BLOCK",
                        "CHARACTER SIZES DO NOT MATCH"};

[[noreturn]] void not_this(Str routine, INTEGER type, Str message) {
  ERAINT("BLK TYP", type);
  fb_abort(routine, message);
}

[[noreturn]] void sizes_differ(Str routine, INTEGER stored, INTEGER given, Str message) {
  ERAINT("FIL SIZ", stored);
  ERAINT("ARR SIZ", given);
  fb_abort(routine, message);
}

// Reads the block of dp into a temporary area (core). False when dp locates
// no block (status 1). The block must be of the expected type.
bool read_temp(const INTEGER* dp, INTEGER type, Str routine, Str message, INTEGER& core,
               INTEGER& status) {
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  if (ptr(dp::kType) != type) not_this(routine, ptr(dp::kType), message);
  INTEGER len = 0;
  core = kUnassigned;
  SBRDC(len, core, dp, status);
  if (status != 0) return false;
  if (g_sb.h(sb::kType) != type) not_this(routine, g_sb.h(sb::kType), message);
  return true;
}

// Items of sector 1 of a kind of the current block (0 when it has none), and
// its position.
INTEGER first_sector(int kind, INTEGER& pos) {
  if (g_sb.nsect(kind) < 1) {
    pos = kUnassigned;
    return 0;
  }
  pos = g_sb.position(kind, 1);
  return g_sb.count(kind, 1);
}

// Reads a flat block: copy(pos, stored) moves the stored items out.
template <class Copy>
void flat_read(const Flat& f, INTEGER* dp, INTEGER size, INTEGER per_word, INTEGER& status,
               Copy copy) {
  // A flat block never written reads nothing, whatever its pointer's type.
  if (Vec<const INTEGER>(dp, dp::kLen)(dp::kAddress) == kNone) {
    status = 1;
    return;
  }
  INTEGER core = kUnassigned;
  if (!read_temp(dp, f.type, f.routine, f.not_this, core, status)) return;
  INTEGER pos = 0;
  const INTEGER stored = first_sector(f.kind, pos);
  if (size < std::int64_t{per_word} * stored) sizes_differ(f.routine, stored, size, f.sizes);
  copy(pos, stored);
  CMFREI(core);
}

// Writes a flat block of n items of its kind: fill(pos) moves them in.
template <class Fill>
void flat_write(const Flat& f, INTEGER* dp, INTEGER n, INTEGER& status, Fill fill) {
  n = std::max<INTEGER>(n, 0);
  INTEGER len = 0, core = kUnassigned, ierr = 0;
  // The aborting mode: a block that finds no room ends the run here.
  SBSGLC(len, core, 0, ierr, 0, 0, 0, f.kind == sb::kInt ? n : 0, 0, f.kind == sb::kSgl ? n : 0,
         0);
  SBIDC(len, core, f.type, 0, 0);
  if (n > 0) fill(g_sb.position(f.kind, 1));
  SBWTC(len, core, dp, status);
  CMFREI(core);
}

}  // namespace

void FBFINT(INTEGER option, INTEGER* dp, INTEGER n, INTEGER* array, INTEGER& status) {
  fb_enter("FBFINT");
  if (option == kFbGet) {
    flat_read(kFlatInt, dp, n, 1, status, [&](INTEGER pos, INTEGER stored) {
      std::copy_n(cm_ivec(pos, stored).p, stored, array);
    });
  } else {
    flat_write(kFlatInt, dp, n, status,
               [&](INTEGER pos) { std::copy_n(array, n, cm_ivec(pos, n).p); });
  }
}

void FBFSGL(INTEGER option, INTEGER* dp, INTEGER n, SINGLE* array, INTEGER& status) {
  fb_enter("FBFSGL");
  if (option == kFbGet) {
    flat_read(kFlatSgl, dp, n, 1, status, [&](INTEGER pos, INTEGER stored) {
      std::copy_n(cm_svec(pos, stored).p, stored, array);
    });
  } else {
    flat_write(kFlatSgl, dp, n, status,
               [&](INTEGER pos) { std::copy_n(array, n, cm_svec(pos, n).p); });
  }
}

void FBFCHR(INTEGER option, INTEGER* dp, Txt text, INTEGER& status) {
  fb_enter("FBFCHR");
  const INTEGER size = static_cast<INTEGER>(text.size());
  INTEGER ierr = 0;
  if (option == kFbGet) {
    flat_read(kFlatChr, dp, size, 4, status, [&](INTEGER pos, INTEGER stored) {
      CHRETR(text, cm_ivec(pos, stored).p, stored, ierr);
    });
  } else {
    const INTEGER nw = (size + 3) / 4;
    flat_write(kFlatChr, dp, nw, status, [&](INTEGER pos) {
      CHSTOR(Str(text.data(), text.size()), cm_ivec(pos, nw).p, nw, ierr);
    });
  }
}

void FBSHRT(INTEGER option, INTEGER* dp, INTEGER nint, INTEGER* ints, INTEGER nreal, REAL* reals,
            INTEGER npnt, INTEGER* pnts, Txt text, INTEGER& status) {
  fb_enter("FBSHRT");
  constexpr const char* kNot = "BLOCK IS NOT A SHORTCUT BLOCK";
  const INTEGER nchar = static_cast<INTEGER>(text.size());
  INTEGER ierr = 0;
  if (option != kFbGet) {
    const INTEGER nw = (nchar + 3) / 4;
    const INTEGER dpn[1] = {npnt}, dpl[1] = {sb::kDpEntry}, intl[2] = {nint, nw};
    const INTEGER reall[1] = {nreal};
    SbLayout l;
    l.kind(sb::kDP, 1, dpn, dpl).kind(sb::kInt, 2, intl).kind(sb::kReal, 1, reall);
    INTEGER len = 0, core = kUnassigned;
    SBMLTC(len, core, 0, ierr, l);
    SBIDC(len, core, sb::kTypeShortcut, 0, 0);
    SbTables& t = g_sb;
    if (nint > 0) std::copy_n(ints, nint, cm_ivec(t.position(sb::kInt, 1), nint).p);
    const Vec<const REAL> rv(reals, nreal);
    for (INTEGER k = 1; k <= nreal; ++k) cm_setr(t.position(sb::kReal, 1) + k, rv(k));
    if (npnt > 0) {
      const Mat<INTEGER> e(cm_ivec(t.position(sb::kDP, 1), std::int64_t{npnt} * sb::kDpEntry).p,
                           sb::kDpEntry, npnt);
      std::copy_n(pnts, std::int64_t{npnt} * sb::kDpEntry, e.p);
      // A full pointer names no secondary sector.
      for (INTEGER i = 1; i <= npnt; ++i) e(dp::kSecondary, i) = 0;
    }
    if (nchar > 0) CHSTOR(Str(text.data(), text.size()), cm_ivec(t.position(sb::kInt, 2), nw).p, nw, ierr);
    SBWTC(len, core, dp, status);
    CMFREI(core);
    return;
  }
  INTEGER core = kUnassigned;
  if (!read_temp(dp, sb::kTypeShortcut, "FBSHRT", kNot, core, status)) return;
  SbTables& t = g_sb;
  if (t.nsect(sb::kDP) < 1 || t.entlen(sb::kDP, 1) != sb::kDpEntry || t.nsect(sb::kInt) < 2 ||
      t.nsect(sb::kReal) < 1)
    not_this("FBSHRT", t.h(sb::kType), kNot);
  const INTEGER si = t.count(sb::kInt, 1), sr = t.count(sb::kReal, 1);
  const INTEGER sp = t.count(sb::kDP, 1), sw = t.count(sb::kInt, 2);
  if (nint < si) sizes_differ("FBSHRT", si, nint, "INTEGER SIZES DO NOT MATCH");
  if (nreal < sr) sizes_differ("FBSHRT", sr, nreal, "REAL SIZES DO NOT MATCH");
  if (npnt < sp) sizes_differ("FBSHRT", sp, npnt, "POINTER SIZES DO NOT MATCH");
  if (nchar < std::int64_t{4} * sw) sizes_differ("FBSHRT", 4 * sw, nchar, "CHARACTER SIZES DO NOT MATCH");
  if (si > 0) std::copy_n(cm_ivec(t.position(sb::kInt, 1), si).p, si, ints);
  const Vec<REAL> rv(reals, nreal);
  for (INTEGER k = 1; k <= sr; ++k) rv(k) = cm_getr(t.position(sb::kReal, 1) + k);
  if (sp > 0)
    std::copy_n(cm_ivec(t.position(sb::kDP, 1), std::int64_t{sp} * sb::kDpEntry).p,
                std::int64_t{sp} * sb::kDpEntry, pnts);
  if (nchar > 0) CHRETR(text, cm_ivec(t.position(sb::kInt, 2), sw).p, sw, ierr);
  CMFREI(core);
}

}  // namespace tvx
