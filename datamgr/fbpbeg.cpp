#include "datamgr/fbpbeg.hpp"

#include <algorithm>
#include <cstdint>

#include "datamgr/sbfmt.hpp"
#include "datamgr/sbsetc.hpp"
#include "runtime/chstor.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

namespace {

using i64 = std::int64_t;

constexpr Str kInvalid = "PAGED BLOCK LAYOUT INVALID";

bool valid_type(INTEGER type) { return type >= sb::kTypeInt && type <= sb::kTypePointer; }

// Sector kind of a page of each element type 4..9.
int page_kind(INTEGER type) {
  switch (type) {
    case sb::kTypeReal: return sb::kReal;
    case sb::kTypeSingle: return sb::kSgl;
    case sb::kTypeDouble: return sb::kDbl;
    case sb::kTypePointer: return sb::kDP;
    default: return sb::kInt;
  }
}

// Items of a page's sector, in 64 bits.
i64 page_items(INTEGER type, INTEGER entlen, INTEGER pagelen) {
  if (type == sb::kTypePointer) return pagelen;
  if (type == sb::kTypeChar) return i64{pagelen} * ((i64{entlen} + 3) / 4);
  return i64{pagelen} * entlen;
}

bool page_fits(INTEGER type, INTEGER entlen, INTEGER pagelen) {
  return page_items(type, entlen, pagelen) * sb::kDpEntry <= INT32_MAX / 4;
}

INTEGER paged_ctl(INTEGER handle, Str routine) {
  if (handle == kUnassigned) fb_abort(routine, "PAGE CONTROL AREA DOES NOT EXIST");
  return handle;
}

// Control area of an open block of element type `type`.
INTEGER typed_ctl(INTEGER handle, Str routine, INTEGER type, Str message) {
  const INTEGER c = paged_ctl(handle, routine);
  const INTEGER t = fb_ctl(c, fbc::kType);
  if (t != type) {
    ERAINT("PAG TYP", t);
    fb_abort(routine, message);
  }
  return c;
}

void check_option(INTEGER option, Str routine) {
  if (option == kFbRead || option == kFbWrite) return;
  ERAINT("OPTION", option);
  fb_abort(routine, "INVALID PAGE OPTION");
}

void check_entry(INTEGER entry, Str routine) {
  if (entry >= 1) return;
  ERAINT("ENTRY", entry);
  fb_abort(routine, "ENTRY NUMBER NEGATIVE OR ZERO");
}

// Lays a page out in the area of len words at core (2111111111: a new area).
void layout_page(INTEGER c, INTEGER& len, INTEGER& core, INTEGER ndpe, INTEGER nint,
                 INTEGER nreal, INTEGER nsgl, INTEGER ndbl) {
  INTEGER ierr = 0;
  SBSGLC(len, core, 0, ierr, ndpe, 0, 0, nint, nreal, nsgl, ndbl);
  if (ndpe > 0) fb_no_blocks(g_sb.position(sb::kDP, 1), ndpe, sb::kDpEntry);
  const int k = page_kind(fb_ctl(c, fbc::kType));
  fb_ctl(c, fbc::kEntryPos) = g_sb.nsect(k) > 0 ? g_sb.position(k, 1) : kUnassigned;
}

// A page read from disk must hold a sector of the block's kind large enough
// for its entries.
void check_page(INTEGER c, INTEGER p) {
  SbTables& t = g_sb;
  const INTEGER type = fb_ctl(c, fbc::kType);
  const int k = page_kind(type);
  const i64 need = page_items(type, fb_ctl(c, fbc::kEntryLen), fb_ctl(c, fbc::kPageLen));
  const bool ok = t.nsect(k) >= 1 && t.count(k, 1) >= need &&
                  (k != sb::kDP || t.entlen(k, 1) == sb::kDpEntry);
  if (!ok) {
    ERAINT("PAGE", p);
    ERAINT("BLK TYP", t.h(sb::kType));
    fb_abort("FBPSWP", kInvalid);
  }
  fb_ctl(c, fbc::kEntryPos) = t.position(k, 1);
}

// Swaps in the page of entry e; returns the entry's place on it.
INTEGER swap_entry(INTEGER c, INTEGER e) {
  const INTEGER pl = fb_ctl(c, fbc::kPageLen);
  INTEGER ndpe, nint, nreal, nsgl, ndbl;
  fbp_page_sizes(c, ndpe, nint, nreal, nsgl, ndbl);
  FBPSWP(c, (e - 1) / pl + 1, ndpe, nint, nreal, nsgl, ndbl);
  return (e - 1) % pl;
}

}  // namespace

void fbp_page_sizes(INTEGER handle, INTEGER& ndpe, INTEGER& nint, INTEGER& nreal,
                    INTEGER& nsgl, INTEGER& ndbl) {
  const INTEGER type = fb_ctl(handle, fbc::kType);
  const INTEGER n = static_cast<INTEGER>(
      page_items(type, fb_ctl(handle, fbc::kEntryLen), fb_ctl(handle, fbc::kPageLen)));
  ndpe = nint = nreal = nsgl = ndbl = 0;
  switch (page_kind(type)) {
    case sb::kDP: ndpe = n; break;
    case sb::kReal: nreal = n; break;
    case sb::kSgl: nsgl = n; break;
    case sb::kDbl: ndbl = n; break;
    default: nint = n; break;
  }
}

void FBPBEG(INTEGER type, INTEGER entlen, INTEGER pagelen, INTEGER maxpages, INTEGER& handle,
            const INTEGER* dp, INTEGER& status) {
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  fb_enter("FBPBEG");
  const INTEGER c = fb_open(handle, "FBPBEG", "PAGE CONTROL AREA ALREADY EXISTS");
  auto desc = [&](int w) { return cm_int(fb_ctl(c, fbc::kDescPos) + w); };
  const INTEGER words = type == sb::kTypeChar ? (entlen + 3) / 4 : 0;
  if (ptr(dp::kAddress) == kNone) {
    status = 2;
    if (!valid_type(type)) {
      ERAINT("TYP", type);
      fb_abort("FBPBEG", "TYPE IS NOT VALID");
    }
    auto bad_size = [](INTEGER v) {
      ERAINT("SIZ", v);
      fb_abort("FBPBEG", "SIZE IS NOT VALID");
    };
    if (entlen < 1) bad_size(entlen);
    if (pagelen < 1 || !page_fits(type, entlen, pagelen)) bad_size(pagelen);
    if (maxpages < 0) bad_size(maxpages);
    fb_new_header(c, sb::kTypePaged, maxpages);
    const INTEGER dw[fbc::kDescLen] = {type, 0, 0, 0, 0, entlen, pagelen, maxpages, words};
    const Vec<const INTEGER> dv(dw, fbc::kDescLen);
    for (int w = 1; w <= fbc::kDescLen; ++w) desc(w) = dv(w);
  } else {
    status = 1;
    if (ptr(dp::kType) != sb::kTypePaged) {
      ERAINT("BLK TYP", ptr(dp::kType));
      fb_abort("FBPBEG", "BLOCK IS NOT A PAGED BLOCK");
    }
    fb_read_header(c, dp, "FBPBEG", kInvalid);
    const INTEGER stored = desc(fbc::kType);
    if (stored != type) {
      static constexpr const char* kNotType[] = {
          "BLOCK IS NOT A PAGED INTEGER BLOCK", "BLOCK IS NOT A PAGED REAL BLOCK",
          "BLOCK IS NOT A PAGED SINGLE BLOCK",  "BLOCK IS NOT A PAGED DOUBLE BLOCK",
          "BLOCK IS NOT A PAGED CHARACTER BLOCK", "BLOCK IS NOT A PAGED POINTER BLOCK"};
      ERAINT("BLK TYP", stored);
      fb_abort("FBPBEG", valid_type(type) ? kNotType[type - sb::kTypeInt] : "BLOCK IS NOT A PAGED BLOCK");
    }
    if (desc(fbc::kEntryLen) != entlen) {
      ERAINT("FIL SIZ", desc(fbc::kEntryLen));
      ERAINT("USR SIZ", entlen);
      fb_abort("FBPBEG", "ENTRY LENGTHS DO NOT MATCH");
    }
    if (desc(fbc::kPageLen) != pagelen) {
      ERAINT("FIL SIZ", desc(fbc::kPageLen));
      ERAINT("USR SIZ", pagelen);
      fb_abort("FBPBEG", "PAGE LENGTHS DO NOT MATCH");
    }
    // What the caller's values do not fix must be consistent too.
    auto bad = [](int w, INTEGER v) {
      ERAINT("WORD", w);
      ERAINT("VALUE", v);
      fb_abort("FBPBEG", kInvalid);
    };
    const INTEGER pages = desc(fbc::kPages), count = desc(fbc::kCount);
    if (!valid_type(type)) bad(fbc::kType, type);
    if (entlen < 1) bad(fbc::kEntryLen, entlen);
    if (pagelen < 1 || !page_fits(type, entlen, pagelen)) bad(fbc::kPageLen, pagelen);
    if (desc(fbc::kEntryWords) != words) bad(fbc::kEntryWords, desc(fbc::kEntryWords));
    if (pages < 0 || pages > desc(fbc::kMaxPages)) bad(fbc::kPages, pages);
    if (count < 0 || i64{count} > i64{pages} * pagelen) bad(fbc::kCount, count);
  }
  for (int w = 1; w <= fbc::kDescLen; ++w) fb_ctl(c, w) = desc(w);
  INTEGER ndpe, nint, nreal, nsgl, ndbl;
  fbp_page_sizes(c, ndpe, nint, nreal, nsgl, ndbl);
  INTEGER len = 0, core = kUnassigned;
  layout_page(c, len, core, ndpe, nint, nreal, nsgl, ndbl);
  fb_ctl(c, fbc::kPageSize) = len;
  fb_ctl(c, fbc::kPageCore) = core;
  std::copy_n(dp, dp::kLen, fb_ctl_ptr(c, fbc::kHdrDp + 1));
}

void FBPSWP(INTEGER handle, INTEGER p, INTEGER ndpe, INTEGER nint, INTEGER nreal, INTEGER nsgl,
            INTEGER ndbl) {
  const int r = fb_swap(handle, p);
  if (r == 1) check_page(handle, p);
  if (r == 2) {
    INTEGER len = fb_ctl(handle, fbc::kPageSize), core = fb_ctl(handle, fbc::kPageCore);
    layout_page(handle, len, core, ndpe, nint, nreal, nsgl, ndbl);
  }
}

void FBPPNT(INTEGER option, INTEGER handle, INTEGER entry, INTEGER* dpo) {
  fb_enter("FBPPNT");
  check_option(option, "FBPPNT");
  const INTEGER c =
      typed_ctl(handle, "FBPPNT", sb::kTypePointer, "BLOCK IS NOT A PAGED POINTER BLOCK");
  check_entry(entry, "FBPPNT");
  if (option == kFbRead && entry > fb_ctl(c, fbc::kCount)) {
    SBMISS(dpo);
    return;
  }
  const INTEGER j = swap_entry(c, entry);
  INTEGER* e = cm_ivec(fb_ctl(c, fbc::kEntryPos) + j * sb::kDpEntry, dp::kLen).p;
  if (option == kFbRead) {
    std::copy_n(e, dp::kLen, dpo);
  } else {
    fb_ctl(c, fbc::kCount) = std::max<INTEGER>(fb_ctl(c, fbc::kCount), entry);
    fb_ctl(c, fbc::kModified) = 1;
    std::copy_n(dpo, dp::kLen, e);
  }
}

void FBPCHR(INTEGER option, INTEGER handle, INTEGER entry, Txt text) {
  fb_enter("FBPCHR");
  check_option(option, "FBPCHR");
  const INTEGER c =
      typed_ctl(handle, "FBPCHR", sb::kTypeChar, "BLOCK IS NOT A PAGED CHARACTER BLOCK");
  const INTEGER size = static_cast<INTEGER>(text.size());
  if (size != fb_ctl(c, fbc::kEntryLen)) {
    ERAINT("FIL SIZ", fb_ctl(c, fbc::kEntryLen));
    ERAINT("ARR SIZ", size);
    fb_abort("FBPCHR", "CHARACTER SIZES DO NOT MATCH");
  }
  check_entry(entry, "FBPCHR");
  if (option == kFbRead && entry > fb_ctl(c, fbc::kCount)) {
    ffill(text);
    return;
  }
  const INTEGER j = swap_entry(c, entry);
  const INTEGER nw = fb_ctl(c, fbc::kEntryWords);
  INTEGER* e = cm_ivec(fb_ctl(c, fbc::kEntryPos) + j * nw, nw).p;
  INTEGER ierr = 0;
  if (option == kFbRead) {
    CHRETR(text, e, nw, ierr);
  } else {
    fb_ctl(c, fbc::kCount) = std::max<INTEGER>(fb_ctl(c, fbc::kCount), entry);
    fb_ctl(c, fbc::kModified) = 1;
    CHSTOR(Str(text.data(), text.size()), e, nw, ierr);
  }
}

INTEGER FBPCHK(INTEGER handle) {
  const INTEGER c = paged_ctl(handle, "FBPCHK");
  const INTEGER t = fb_ctl(c, fbc::kType);
  if (!valid_type(t)) {
    ERAINT("PAG TYP", t);
    fb_abort("FBPCHK", "BLOCK IS NOT A PAGED BLOCK");
  }
  return c;
}

void FBPFL2(INTEGER handle, INTEGER* dpo) { fb_write(handle, dpo); }

void FBPCL2(INTEGER& handle) { fb_release(handle); }

void FBPEND(INTEGER& handle, INTEGER* dpo) {
  fb_enter("FBPEND");
  FBPCHK(handle);
  FBPFL2(handle, dpo);
  FBPCL2(handle);
}

void FBPCLR(INTEGER& handle) {
  fb_enter("FBPCLR");
  FBPCHK(handle);
  FBPCL2(handle);
}

}  // namespace tvx
