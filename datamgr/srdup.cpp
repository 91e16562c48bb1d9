#include "datamgr/srdup.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "datamgr/cminit.hpp"
#include "datamgr/scfind.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/entcls.hpp"
#include "datamgr/unset.hpp"
#include "platform/fview.hpp"

namespace tvx {

void SRCOPY(INTEGER source, INTEGER dest) {
  sr_enter("SRCOPY");
  SRSET(dest, kSrWritable);
  SRSETT(source);
  const CurStream& to = g_head.cur(sr::kWork);
  const CurStream& from = g_head.cur(sr::kView);
  cm_int(to.ih(sr::kIhSource)) = source;
  auto copy_reals = [](INTEGER to_pos, INTEGER from_pos, INTEGER n) {
    if (n > 0) std::copy_n(cm_rvec(from_pos, n).p, n, cm_rvec(to_pos, n).p);
  };
  copy_reals(to.w(sr::kRealHead), from.w(sr::kRealHead), sr::kRealHeadLen);
  const INTEGER nc = g_ccls.nc();
  const int vectors = g_ccls.solids() ? 4 : 3;
  for (int v = 1; v <= vectors; ++v) copy_reals(to.w(sr::kVector + v), from.w(sr::kVector + v), nc);
  cm_int(to.ih(sr::kIhThermo)) = cm_geti(from.ih(sr::kIhThermo));
  cm_int(to.ih(sr::kIhPhase)) = -std::abs(cm_geti(from.ih(sr::kIhPhase)));
  cm_int(to.ih(sr::kIhWord10)) = 0;
  cm_int(to.ih(sr::kIhWord31)) = cm_geti(from.ih(sr::kIhWord31));
}

void SRDUP(INTEGER source, INTEGER& dest) {
  sr_enter("SRDUP");
  if (dest == 0) {
    INTEGER result;
    SRCREA(sr::kInternal, " ", dest, result);
  } else {
    SRSET(dest, kSrWritable);
  }
  SRCOPY(source, dest);
  const CurStream& to = g_head.cur(sr::kWork);
  cm_int(to.ih(sr::kIhThermo)) = cm_geti(g_head.cur(sr::kView).ih(sr::kIhThermo));
}

namespace {

// Hierarchy mark and entity of stream slot k.
struct SlotMark {
  INTEGER entity;
  INTEGER hier;
};
SlotMark slot_mark(INTEGER k) {
  INTEGER entity, length, core, level, write, hier;
  SCGET(g_ent.sr.slots, k, entity, length, core, level, write, hier);
  return {entity, hier};
}
INTEGER stream_slots() { return cm_geti(g_ent.sr.slots + sc::kCount); }

}  // namespace

void SRSAVE() {
  sr_enter("SRSAVE");
  for (INTEGER k = 1, n = stream_slots(); k <= n; ++k) {
    const SlotMark m = slot_mark(k);
    if (m.hier > 0) SCSET(g_ent.sr.slots, k, "HIER", "STORE", m.hier + kSrHierSaved);
  }
}

void SRREST() {
  sr_enter("SRREST");
  INTEGER at[sr::kPositions + 1] = {};
  for (INTEGER k = 1, n = stream_slots(); k <= n; ++k) {
    const SlotMark m = slot_mark(k);
    const INTEGER h = std::max<INTEGER>(m.hier - kSrHierSaved, 0);
    if (h <= 0) continue;
    SCSET(g_ent.sr.slots, k, "HIER", "STORE", h);
    if (h <= sr::kPositions) at[h] = m.entity;
  }
  if (at[sr::kWork] > 0 && ISRSTA(at[sr::kWork]) >= sr::kNormal) SRSET(at[sr::kWork], kSrReadOnly);
  if (at[sr::kView] > 0 && ISRSTA(at[sr::kView]) >= sr::kNormal) SRSETT(at[sr::kView]);
}

void XXDESC(Txt text, INTEGER format, INTEGER separator, Str kind, INTEGER number, Str id,
            Str name) {
  char buf[kDescTextLen];
  std::fill(std::begin(buf), std::end(buf), ' ');
  // Places s at column col (1-based); what passes column 75 is cut.
  const Vec<char> line(buf, kDescTextLen);
  auto put = [&](std::size_t col, Str s) {
    for (std::size_t i = 0; i < s.size() && col + i <= kDescTextLen; ++i) line(col + i) = s[i];
  };
  // The number right-justified in 4 columns, "****" when it does not fit.
  // (no formatting call: the open describes every unit it sets).
  char num[4] = {' ', ' ', ' ', ' '};
  const bool fits = number >= -999 && number <= 9999;
  if (fits) {
    long v = number < 0 ? -static_cast<long>(number) : number;
    int at = 3;
    do {
      num[at--] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    if (number < 0) num[at] = '-';
  }
  const Str field = fits ? Str(num, 4) : Str("****");

  std::size_t next;
  if (format == 0) {
    put(1, kind);
    put(kind.size() + 2, field);
    next = kind.size() + 7;
  } else {
    put(1, field);
    next = 6;
  }
  auto part = [&](Str lead, Str s) {
    put(next, lead);
    next += lead.size();
    put(next, s);
    next += s.size();
    put(next, "'");
    next += 1;
  };
  if (separator == 0) {
    if (!fblank(id) || !fblank(name)) part(" - '", id);
    if (!fblank(name)) part(" - '", name);
  } else {
    if (!fblank(id)) part(", '", ftrim(id));
    if (!fblank(name)) part(", '", ftrim(name));
  }
  fmove(text, Str(buf, kDescTextLen));
}

void SRDESC(Txt text, INTEGER code, INTEGER stream, Str id, Str name) {
  const INTEGER format = code / 100 % 10, own = code / 10 % 10, separator = code % 10;
  if (own == 0) {
    XXDESC(text, format, separator, "STREAM", stream, id, name);
    return;
  }
  const FChar<sr::kIdLen> sid = ISRID(stream);
  const FChar<sr::kDescLen> sname = ISRNAM(stream);
  XXDESC(text, format, separator, "STREAM", stream, sid, sname);
}

void GUUCST(INTEGER unit, INTEGER& flag, INTEGER& value) {
  flag = 1;
  value = 0;
  if (IUNSTA(unit) < kEntNormal) return;
  UNSET(unit, kSrReadOnly);
  value = cm_geti(g_un.pos(un::kWork).sint[0] + 1);
  flag = 0;
}

}  // namespace tvx
