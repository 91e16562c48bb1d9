#include "datamgr/fbibeg.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "runtime/chstor.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

FbLayer g_fb;

using i64 = std::int64_t;

// ---------------------------------------------------------------------------
// Shared by index and paged blocks.

void fb_abort(Str routine, Str message) { ERABRT("FB", routine, g_fb.routine, message); }

namespace {
void fb_restamp(INTEGER c) { fb_ctl(c, fbc::kStamp) = static_cast<INTEGER>(++g_fb.stamps); }
}  // namespace

INTEGER fb_open(INTEGER& handle, Str routine, Str exists) {
  if (handle != kUnassigned) fb_abort(routine, exists);
  const INTEGER c = ICMGTI(fbc::kCtlLen, 1);
  handle = c;
  fb_restamp(c);
  fb_ctl(c, fbc::kHdrCore) = kUnassigned;
  fb_ctl(c, fbc::kPageCore) = kUnassigned;
  return c;
}

void fb_no_blocks(INTEGER pos, INTEGER n, INTEGER el) {
  // Word 8 of a pointer is the next-to-last word of an entry of any length.
  for (INTEGER e = 0; e < n; ++e) cm_seti(pos + e * el + el - 1, kNone);
}

namespace {

// A new header block in a new area: the primary entry names sector 2, every
// directory entry locates no block.
void layout_header(INTEGER type, INTEGER maxpages, INTEGER& len, INTEGER& core) {
  const INTEGER dpn[fbs::kDpSectors] = {1, -1}, dpl[fbs::kDpSectors] = {sb::kDpEntry, fbs::kDirWords};
  const INTEGER intl[1] = {fbc::kDescLen};
  const INTEGER siz[1] = {maxpages};
  SbLayout l;
  l.kind(sb::kDP, fbs::kDpSectors, dpn, dpl).kind(sb::kInt, 1, intl).sizing(1, siz);
  INTEGER ierr = 0;
  len = 0;
  core = kUnassigned;
  SBMLTC(len, core, 0, ierr, l);
  SBIDC(len, core, type, 0, 0);
  cm_seti(g_sb.position(sb::kDP, fbs::kPrimary) + dp::kSecondary, fbs::kEntries);
  fb_no_blocks(g_sb.position(sb::kDP, fbs::kEntries), g_sb.count(sb::kDP, fbs::kEntries), fbs::kDirWords);
}

// Records the header buffer (the current block) in control area c.
void note_header(INTEGER c, INTEGER len, INTEGER core) {
  fb_ctl(c, fbc::kHdrSize) = len;
  fb_ctl(c, fbc::kHdrCore) = core;
  fb_ctl(c, fbc::kDescPos) = g_sb.position(sb::kInt, fbs::kDesc);
}

// The header grows to exactly p directory entries: a new buffer with the
// old directory and the description copied over.
void grow_header(INTEGER c, INTEGER p) {
  INTEGER oldcore = fb_ctl(c, fbc::kHdrCore);
  const INTEGER oldmax = fb_ctl(c, fbc::kMaxPages);
  SBSETC(fb_ctl(c, fbc::kHdrSize), oldcore);
  const INTEGER old1 = g_sb.position(sb::kDP, fbs::kPrimary), old2 = g_sb.position(sb::kDP, fbs::kEntries);
  INTEGER len = 0, core = kUnassigned;
  layout_header(cm_geti(oldcore + sb::kType), p, len, core);
  cm_movew(g_sb.position(sb::kDP, fbs::kPrimary) + 1, old1 + 1, sb::kDpEntry);
  cm_movew(g_sb.position(sb::kDP, fbs::kEntries) + 1, old2 + 1, fbs::kDirWords * std::int64_t{oldmax});
  fb_ctl(c, fbc::kMaxPages) = p;
  note_header(c, len, core);
  cm_movew(fb_ctl(c, fbc::kDescPos) + 1, c + 1, fbc::kDescLen);
  CMFREI(oldcore);
}

}  // namespace

void fb_new_header(INTEGER c, INTEGER type, INTEGER maxpages) {
  INTEGER len = 0, core = kUnassigned;
  layout_header(type, maxpages, len, core);
  note_header(c, len, core);
}

void fb_read_header(INTEGER c, const INTEGER* dp, Str routine, Str invalid) {
  INTEGER len = 0, core = kUnassigned, istat = 0;
  SBRDC(len, core, dp, istat);
  SbTables& t = g_sb;
  const bool ok = t.nsect(sb::kDP) >= fbs::kDpSectors && t.count(sb::kDP, fbs::kPrimary) >= 1 &&
                  t.entlen(sb::kDP, fbs::kPrimary) == sb::kDpEntry &&
                  t.entlen(sb::kDP, fbs::kEntries) == fbs::kDirWords && t.nsect(sb::kInt) >= fbs::kDesc &&
                  t.count(sb::kInt, fbs::kDesc) >= fbc::kDescLen &&
                  cm_geti(t.position(sb::kDP, fbs::kPrimary) + dp::kSecondary) == fbs::kEntries;
  note_header(c, len, core);
  if (!ok) {
    ERAINT("BLK TYP", t.h(sb::kType));
    fb_abort(routine, invalid);
  }
  // The description must agree with the directory it describes.
  const INTEGER maxpages = cm_geti(fb_ctl(c, fbc::kDescPos) + fbc::kMaxPages);
  if (maxpages != t.count(sb::kDP, fbs::kEntries)) {
    ERAINT("WORD", fbc::kMaxPages);
    ERAINT("VALUE", maxpages);
    ERAINT("AVAIL", t.count(sb::kDP, fbs::kEntries));
    fb_abort(routine, invalid);
  }
}

void fb_flush_page(INTEGER c) {
  if (fb_ctl(c, fbc::kModified) != 1) return;
  INTEGER istat = 0;
  INTEGER* pdp = fb_ctl_ptr(c, fbc::kPageDp + 1);
  SBWTC(fb_ctl(c, fbc::kPageSize), fb_ctl(c, fbc::kPageCore), pdp, istat);
  SBPUTC(fb_ctl(c, fbc::kHdrSize), fb_ctl(c, fbc::kHdrCore), fbs::kPrimary, 1, fb_ctl(c, fbc::kPageNo), pdp);
  fb_ctl(c, fbc::kModified) = 0;
}

int fb_swap(INTEGER c, INTEGER p) {
  if (p == fb_ctl(c, fbc::kPageNo)) return 0;
  fb_flush_page(c);
  if (p > fb_ctl(c, fbc::kMaxPages)) grow_header(c, p);
  INTEGER* pdp = fb_ctl_ptr(c, fbc::kPageDp + 1);
  SBGETC(fb_ctl(c, fbc::kHdrSize), fb_ctl(c, fbc::kHdrCore), fbs::kPrimary, 1, p, pdp);
  int r = 2;
  if (Vec<const INTEGER>(pdp, dp::kLen)(dp::kAddress) != kNone) {
    INTEGER len = fb_ctl(c, fbc::kPageSize), core = fb_ctl(c, fbc::kPageCore), istat = 0;
    SBRDC(len, core, pdp, istat);
    r = 1;
  }
  fb_ctl(c, fbc::kPages) = std::max<INTEGER>(fb_ctl(c, fbc::kPages), p);
  fb_ctl(c, fbc::kPageNo) = p;
  return r;
}

void fb_write(INTEGER c, INTEGER* dp) {
  fb_flush_page(c);
  cm_movew(fb_ctl(c, fbc::kDescPos) + 1, c + 1, fbc::kDescLen);
  INTEGER istat = 0;
  INTEGER* hdp = fb_ctl_ptr(c, fbc::kHdrDp + 1);
  SBWTC(fb_ctl(c, fbc::kHdrSize), fb_ctl(c, fbc::kHdrCore), hdp, istat);
  std::copy_n(hdp, dp::kLen, dp);
}

void fb_release(INTEGER& handle) {
  INTEGER h = fb_ctl(handle, fbc::kHdrCore), p = fb_ctl(handle, fbc::kPageCore);
  if (h != kUnassigned) CMFREI(h);
  if (p != kUnassigned) CMFREI(p);
  CMFREI(handle);
}

// ---------------------------------------------------------------------------
// Index blocks.

namespace {

constexpr Str kInvalid = "INDEX BLOCK LAYOUT INVALID";

// Control area of an open index.
INTEGER index_ctl(INTEGER handle, Str routine) {
  if (handle == kUnassigned) fb_abort(routine, "INDEX CONTROL AREA DOES NOT EXIST");
  const INTEGER type = fb_ctl(handle, fbc::kType);
  if (type != sb::kTypeIndex) {
    ERAINT("PAG TYP", type);
    fb_abort(routine, "BLOCK IS NOT AN INDEX BLOCK");
  }
  return handle;
}

void check_option(INTEGER option, Str routine) {
  if (option == kFbGet || option == kFbPut || option == kFbDelete) return;
  ERAINT("OPTION", option);
  fb_abort(routine, "INVALID INDEX OPTION");
}

// Words of the parts of a page, in 64 bits: the product of a page length
// and a part length must fit a sector.
bool page_fits(INTEGER pagelen, INTEGER namewords, INTEGER datalen, INTEGER ptrlen) {
  const i64 limit = INT32_MAX / 4;
  return i64{pagelen} * namewords <= limit && i64{pagelen} * datalen <= limit &&
         i64{pagelen} * ptrlen <= limit;
}

// Lays a page out in the area of len words at core (2111111111: a new
// area): every pointer locates no block and every place is free.
void layout_page(INTEGER c, INTEGER& len, INTEGER& core) {
  const INTEGER pl = fb_ctl(c, fbc::kPageLen), nw = fb_ctl(c, fbc::kNameWords);
  const INTEGER pw = fb_ctl(c, fbc::kPtrLen);
  const INTEGER dpn[fbs::kDpSectors] = {1, pl}, dpl[fbs::kDpSectors] = {sb::kDpEntry, pw};
  const INTEGER intl[fbs::kPageInts] = {pl * nw, pl * fb_ctl(c, fbc::kDataLen)};
  SbLayout l;
  l.kind(sb::kDP, fbs::kDpSectors, dpn, dpl).kind(sb::kInt, fbs::kPageInts, intl);
  INTEGER ierr = 0;
  SBMLTC(len, core, 0, ierr, l);
  SBIDC(len, core, sb::kTypeIndex, 0, 0);
  cm_seti(g_sb.position(sb::kDP, fbs::kPrimary) + dp::kSecondary, fbs::kEntries);
  fb_no_blocks(g_sb.position(sb::kDP, fbs::kEntries), pl, pw);
  INTEGER* names = cm_ivec(g_sb.position(sb::kInt, fbs::kNames), i64{pl} * nw).p;
  for (INTEGER j = 0; j < pl; ++j) names[j * nw] = -1;
  fb_ctl(c, fbc::kNamePos) = g_sb.position(sb::kInt, fbs::kNames);
  fb_ctl(c, fbc::kDataPos) = g_sb.position(sb::kInt, fbs::kData);
}

// A page read from disk must have the shape of the index's pages.
void check_page(INTEGER c, INTEGER p) {
  SbTables& t = g_sb;
  const INTEGER pl = fb_ctl(c, fbc::kPageLen);
  const bool ok = t.h(sb::kType) == sb::kTypeIndex && t.nsect(sb::kDP) >= fbs::kDpSectors &&
                  t.count(sb::kDP, fbs::kPrimary) >= 1 && t.entlen(sb::kDP, fbs::kPrimary) == sb::kDpEntry &&
                  cm_geti(t.position(sb::kDP, fbs::kPrimary) + dp::kSecondary) == fbs::kEntries &&
                  t.count(sb::kDP, fbs::kEntries) == pl &&
                  t.entlen(sb::kDP, fbs::kEntries) == fb_ctl(c, fbc::kPtrLen) &&
                  t.nsect(sb::kInt) >= fbs::kPageInts &&
                  t.count(sb::kInt, fbs::kNames) == pl * fb_ctl(c, fbc::kNameWords) &&
                  t.count(sb::kInt, fbs::kData) == pl * fb_ctl(c, fbc::kDataLen);
  if (!ok) {
    ERAINT("PAGE", p);
    ERAINT("BLK TYP", t.h(sb::kType));
    fb_abort("FBISWP", kInvalid);
  }
  fb_ctl(c, fbc::kNamePos) = t.position(sb::kInt, fbs::kNames);
  fb_ctl(c, fbc::kDataPos) = t.position(sb::kInt, fbs::kData);
}

// A stored description word out of range.
[[noreturn]] void bad_description(int w, INTEGER v) {
  ERAINT("WORD", w);
  ERAINT("VALUE", v);
  fb_abort("FBIBEG", kInvalid);
}

// A name as the index keeps it: packed into its name words, and as the text
// those words hold.
struct Key {
  INTEGER nw = 0;
  INTEGER w[(kFbMaxName + 3) / 4] = {};
  char text[kFbMaxName + 3] = {};
  Key(Str name, INTEGER nwords) : nw(nwords) {
    INTEGER ierr = 0;
    CHSTOR(name, w, nw, ierr);
    CHRETR(Txt(text, static_cast<std::size_t>(4 * nw)), w, nw, ierr);
  }
  // True when the stored name at s (nw words) holds the same text. Names in
  // the word form compare word for word; the old packed form is unpacked.
  bool matches(const INTEGER* s) const {
    if (s[0] >= 0 && s[0] < 100000000) {
      char buf[kFbMaxName + 3];
      INTEGER ierr = 0;
      CHRETR(Txt(buf, static_cast<std::size_t>(4 * nw)), s, nw, ierr);
      return std::memcmp(buf, text, static_cast<std::size_t>(4 * nw)) == 0;
    }
    return std::memcmp(s, w, sizeof(INTEGER) * static_cast<std::size_t>(nw)) == 0;
  }
};

// Used places of page p: those below the entry count.
INTEGER used_places(INTEGER c, INTEGER p) {
  const INTEGER pl = fb_ctl(c, fbc::kPageLen);
  return static_cast<INTEGER>(
      std::clamp<i64>(i64{fb_ctl(c, fbc::kCount)} - i64{p - 1} * pl, 0, pl));
}

// Visits the page in the buffer first, then the pages from the page count
// down to 1; f(p) returns true to stop.
template <class F>
bool visit_pages(INTEGER c, F f) {
  const INTEGER buffered = fb_ctl(c, fbc::kPageNo);
  if (buffered > 0 && f(buffered)) return true;
  for (INTEGER p = fb_ctl(c, fbc::kPages); p >= 1; --p)
    if (p != buffered && f(p)) return true;
  return false;
}

// Option 1, 2 or 4 on entry e (not free).
void perform(INTEGER c, INTEGER option, INTEGER e, INTEGER* dpo, INTEGER* data) {
  const INTEGER pl = fb_ctl(c, fbc::kPageLen), j = (e - 1) % pl;
  FBISWP(c, (e - 1) / pl + 1);
  const INTEGER ps = fb_ctl(c, fbc::kPageSize), pc = fb_ctl(c, fbc::kPageCore);
  const INTEGER dl = fb_ctl(c, fbc::kDataLen);
  const INTEGER dpos = fb_ctl(c, fbc::kDataPos) + j * dl;
  const Vec<INTEGER> dv(data, dl);
  switch (option) {
    case kFbGet:
      SBGETC(ps, pc, fbs::kPrimary, 1, j + 1, dpo);
      for (INTEGER k = 1; k <= dl; ++k) dv(k) = cm_geti(dpos + k);
      break;
    case kFbPut: {
      fb_ctl(c, fbc::kModified) = 1;
      SBPUTC(ps, pc, fbs::kPrimary, 1, j + 1, dpo);
      bool changed = false;
      for (INTEGER k = 1; k <= dl; ++k) {
        changed = changed || cm_geti(dpos + k) != dv(k);
        cm_seti(dpos + k, dv(k));
      }
      if (changed) fb_restamp(c);
      break;
    }
    default: {
      fb_ctl(c, fbc::kModified) = 1;
      fb_restamp(c);
      INTEGER old[dp::kLen];
      SBGETC(ps, pc, fbs::kPrimary, 1, j + 1, old);
      if (Vec<const INTEGER>(old, dp::kLen)(dp::kAddress) != kNone) TSDELE(old);
      SBPUTC(ps, pc, fbs::kPrimary, 1, j + 1, old);
      for (INTEGER k = 1; k <= dl; ++k) cm_seti(dpos + k, 0);
      const INTEGER nw = fb_ctl(c, fbc::kNameWords);
      const INTEGER at = fb_ctl(c, fbc::kNamePos) + j * nw;
      cm_seti(at + 1, -1);
      for (INTEGER k = 2; k <= nw; ++k) cm_seti(at + k, 0);
      break;
    }
  }
}

}  // namespace

void FBIBEG(INTEGER ptrlen, INTEGER namelen, INTEGER datalen, INTEGER pagelen,
            INTEGER maxpages, INTEGER& handle, const INTEGER* dp, INTEGER& status) {
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  fb_enter("FBIBEG");
  const INTEGER c = fb_open(handle, "FBIBEG", "INDEX CONTROL AREA ALREADY EXISTS");
  auto desc = [&](int w) { return cm_int(fb_ctl(c, fbc::kDescPos) + w); };
  if (ptr(dp::kAddress) == kNone) {
    status = 2;
    auto bad_size = [](INTEGER v) {
      ERAINT("SIZ", v);
      fb_abort("FBIBEG", "SIZE IS NOT VALID");
    };
    if (ptrlen != 6 && ptrlen != 3) bad_size(ptrlen);
    if (namelen < 1 || namelen > kFbMaxName) bad_size(namelen);
    if (datalen < 0) bad_size(datalen);
    if (pagelen < 1) bad_size(pagelen);
    if (maxpages < 0) bad_size(maxpages);
    if (!page_fits(pagelen, (namelen + 3) / 4, datalen, ptrlen)) bad_size(pagelen);
    fb_new_header(c, sb::kTypeIndex, maxpages);
    const INTEGER dw[fbc::kDescLen] = {sb::kTypeIndex, ptrlen,   0,        0,
                                       namelen,        datalen,  pagelen,  maxpages,
                                       (namelen + 3) / 4};
    const Vec<const INTEGER> dv(dw, fbc::kDescLen);
    for (int w = 1; w <= fbc::kDescLen; ++w) desc(w) = dv(w);
  } else {
    status = 1;
    if (ptr(dp::kType) != sb::kTypeIndex) {
      ERAINT("BLK TYP", ptr(dp::kType));
      fb_abort("FBIBEG", "BLOCK IS NOT AN INDEX BLOCK");
    }
    fb_read_header(c, dp, "FBIBEG", kInvalid);
    if (desc(fbc::kType) != sb::kTypeIndex) {
      ERAINT("BLK TYP", desc(fbc::kType));
      fb_abort("FBIBEG", "BLOCK IS NOT AN INDEX BLOCK");
    }
    if (desc(fbc::kPtrLen) != ptrlen) {
      ERAINT("PTR SIZ", desc(fbc::kPtrLen));
      fb_abort("FBIBEG", "POINTER LENGTHS DO NOT MATCH");
    }
    const struct {
      int word;
      INTEGER given;
      const char* message;
    } same[] = {{fbc::kNameLen, namelen, "NAME LENGTHS DO NOT MATCH"},
                {fbc::kDataLen, datalen, "DATA LENGTHS DO NOT MATCH"},
                {fbc::kPageLen, pagelen, "PAGE LENGTHS DO NOT MATCH"}};
    for (const auto& s : same) {
      if (desc(s.word) == s.given) continue;
      ERAINT("FIL SIZ", desc(s.word));
      ERAINT("USR SIZ", s.given);
      fb_abort("FBIBEG", s.message);
    }
    // What the caller's lengths do not fix must be consistent too.
    const INTEGER nl = desc(fbc::kNameLen), pl = desc(fbc::kPageLen);
    const INTEGER mp = desc(fbc::kMaxPages), pages = desc(fbc::kPages);
    if (ptrlen != 6 && ptrlen != 3) bad_description(fbc::kPtrLen, ptrlen);
    if (nl < 1 || nl > kFbMaxName) bad_description(fbc::kNameLen, nl);
    if (desc(fbc::kNameWords) != (nl + 3) / 4) bad_description(fbc::kNameWords, desc(fbc::kNameWords));
    if (desc(fbc::kDataLen) < 0) bad_description(fbc::kDataLen, desc(fbc::kDataLen));
    if (pl < 1) bad_description(fbc::kPageLen, pl);
    if (!page_fits(pl, (nl + 3) / 4, desc(fbc::kDataLen), ptrlen)) bad_description(fbc::kPageLen, pl);
    if (pages < 0 || pages > mp) bad_description(fbc::kPages, pages);
    const INTEGER count = desc(fbc::kCount);
    if (count < 0 || i64{count} > i64{pages} * pl) bad_description(fbc::kCount, count);
  }
  for (int w = 1; w <= fbc::kDescLen; ++w) fb_ctl(c, w) = desc(w);
  INTEGER len = 0, core = kUnassigned;
  layout_page(c, len, core);
  fb_ctl(c, fbc::kPageSize) = len;
  fb_ctl(c, fbc::kPageCore) = core;
  std::copy_n(dp, dp::kLen, fb_ctl_ptr(c, fbc::kHdrDp + 1));
}

void FBISWP(INTEGER handle, INTEGER p) {
  const int r = fb_swap(handle, p);
  if (r == 1) check_page(handle, p);
  if (r == 2) {
    INTEGER len = fb_ctl(handle, fbc::kPageSize), core = fb_ctl(handle, fbc::kPageCore);
    layout_page(handle, len, core);
  }
}

void FBINAM(INTEGER option, INTEGER handle, Str name, INTEGER mode, INTEGER& entry, INTEGER* dpo,
            INTEGER* data, INTEGER& status) {
  fb_enter("FBINAM");
  check_option(option, "FBINAM");
  const INTEGER c = index_ctl(handle, "FBINAM");
  const INTEGER pl = fb_ctl(c, fbc::kPageLen), nw = fb_ctl(c, fbc::kNameWords);
  const Key key(name, nw);
  INTEGER found = 0, fpage = 0, fplace = 0;
  visit_pages(c, [&](INTEGER p) {
    FBISWP(c, p);
    const INTEGER used = used_places(c, p);
    const INTEGER* names = cm_ivec(fb_ctl(c, fbc::kNamePos), i64{pl} * nw).p;
    for (INTEGER j = used - 1; j >= 0; --j) {
      const INTEGER* s = names + j * nw;
      if (s[0] < 0) {
        // Free: remember the lowest place of the lowest page.
        if (fpage == 0 || p < fpage || (p == fpage && j < fplace)) {
          fpage = p;
          fplace = j;
        }
        continue;
      }
      if (key.matches(s)) {
        found = (p - 1) * pl + j + 1;
        return true;
      }
    }
    return false;
  });
  status = 1;
  if (found != 0 && mode == kFbMustBeNew) return;
  if (found == 0) {
    if (mode == kFbMustExist) return;
    found = fpage > 0 ? (fpage - 1) * pl + fplace + 1 : fb_ctl(c, fbc::kCount) + 1;
    const INTEGER j = (found - 1) % pl;
    FBISWP(c, (found - 1) / pl + 1);
    fb_ctl(c, fbc::kModified) = 1;
    fb_ctl(c, fbc::kCount) = std::max<INTEGER>(fb_ctl(c, fbc::kCount), found);
    std::copy_n(key.w, nw, cm_ivec(fb_ctl(c, fbc::kNamePos) + j * nw, nw).p);
    fb_restamp(c);
  }
  entry = found;
  perform(c, option, found, dpo, data);
  status = 0;
}

namespace {

// The name words of entry `entry` of the index at control area c, its page
// swapped in; nullptr when the entry is above the entry count or free.
const INTEGER* entry_name_words(INTEGER c, INTEGER entry) {
  if (entry < 1) {
    ERAINT("ENTRY", entry);
    fb_abort("FBINUM", "ENTRY NUMBER NEGATIVE OR ZERO");
  }
  if (entry > fb_ctl(c, fbc::kCount)) return nullptr;
  const INTEGER pl = fb_ctl(c, fbc::kPageLen), nw = fb_ctl(c, fbc::kNameWords);
  FBISWP(c, (entry - 1) / pl + 1);
  const INTEGER* s = cm_ivec(fb_ctl(c, fbc::kNamePos) + ((entry - 1) % pl) * nw, nw).p;
  return s[0] < 0 ? nullptr : s;
}

}  // namespace

void FBINUM(INTEGER option, INTEGER handle, INTEGER entry, Txt name, INTEGER* dpo, INTEGER* data,
            INTEGER& status) {
  fb_enter("FBINUM");
  check_option(option, "FBINUM");
  const INTEGER c = index_ctl(handle, "FBINUM");
  status = 1;
  const INTEGER* s = entry_name_words(c, entry);
  if (s == nullptr) return;
  INTEGER ierr = 0;
  CHRETR(name, s, fb_ctl(c, fbc::kNameWords), ierr);
  perform(c, option, entry, dpo, data);
  status = 0;
}

INTEGER fb_data_words(INTEGER handle, INTEGER entry, INTEGER* data, INTEGER cap) {
  fb_enter("FBINUM");
  const INTEGER c = index_ctl(handle, "FBINUM");
  if (entry_name_words(c, entry) == nullptr) return 1;
  const INTEGER pl = fb_ctl(c, fbc::kPageLen), dl = fb_ctl(c, fbc::kDataLen);
  std::copy_n(cm_ivec(fb_ctl(c, fbc::kDataPos) + ((entry - 1) % pl) * dl, dl).p,
              std::min(dl, cap), data);
  return 0;
}

void FBICNT(INTEGER handle, INTEGER& total, INTEGER& live) {
  fb_enter("FBICNT");
  const INTEGER c = index_ctl(handle, "FBICNT");
  const INTEGER pl = fb_ctl(c, fbc::kPageLen), nw = fb_ctl(c, fbc::kNameWords);
  INTEGER nfree = 0;
  visit_pages(c, [&](INTEGER p) {
    FBISWP(c, p);
    const INTEGER used = used_places(c, p);
    const INTEGER* names = cm_ivec(fb_ctl(c, fbc::kNamePos), i64{pl} * nw).p;
    for (INTEGER j = 0; j < used; ++j)
      if (names[j * nw] < 0) ++nfree;
    return false;
  });
  total = fb_ctl(c, fbc::kCount);
  live = total - nfree;
}

INTEGER FBICHK(INTEGER handle) { return index_ctl(handle, "FBICHK"); }

INTEGER fb_stamp(INTEGER handle) { return fb_ctl(FBICHK(handle), fbc::kStamp); }

INTEGER fb_stamp_if_open(INTEGER handle) {
  if (handle == kUnassigned || fb_ctl(handle, fbc::kType) != sb::kTypeIndex) return 0;
  return fb_ctl(handle, fbc::kStamp);
}

void FBIFL2(INTEGER handle, INTEGER* dpo) { fb_write(handle, dpo); }

void FBICL2(INTEGER& handle) { fb_release(handle); }

void FBIEND(INTEGER& handle, INTEGER* dpo) {
  fb_enter("FBIEND");
  FBICHK(handle);
  FBIFL2(handle, dpo);
  FBICL2(handle);
}

void FBICLR(INTEGER& handle) {
  fb_enter("FBICLR");
  FBICHK(handle);
  FBICL2(handle);
}

}  // namespace tvx
