#include "petro/speutf.hpp"

#include <algorithm>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/kolsld.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "petro/colsld.hpp"
#include "petro/iiuget.hpp"
#include "petro/spestr.hpp"
#include "petro/speval.hpp"
#include "petro/sptwat.hpp"
#include "petro/srmerg.hpp"
#include "platform/export.hpp"
#include "thermo/copnum.hpp"

namespace tvx {

SpecScratch g_specscr;

namespace {

constexpr INTEGER kFeedList = 11;  // system sector of a unit's feed list

bool stream_exists(INTEGER s) { return s > 0 && !CHKSNO(s) && ISRSTA(s) >= sr::kNormal; }

// The record evaluated as a stream operand on stream s (kind 1, word 3 = 0,
// word 4 = s); the words rewritten are put back.
void stream_operand(INTEGER n, INTEGER* rec, INTEGER len, INTEGER s, REAL& value, INTEGER& norm,
                    REAL extra) {
  const INTEGER kind = rec[spw::kKind - 1], which = rec[spw::kWhich - 1],
                stream = rec[spw::kStream - 1];
  rec[spw::kKind - 1] = opk::kStream;
  rec[spw::kWhich - 1] = 0;
  rec[spw::kStream - 1] = s;
  SPESTR(n, rec, len, value, norm, extra);
  rec[spw::kKind - 1] = kind;
  rec[spw::kWhich - 1] = which;
  rec[spw::kStream - 1] = stream;
}

}  // namespace

SpecScratchScope::SpecScratchScope() : saved_word_(g_specscr.stream) {
  // Without the stream class (no case open) no stream can be made.
  if (g_ent.sr.slots == kUnassigned) {
    g_specscr.stream = 0;
    return;
  }
  if (stream_exists(g_specscr.stream)) return;
  // Both positions keep their streams' slots while the temporary lives.
  SRSAVE();
  INTEGER result = 0;
  SRCREA(sr::kInternal, " ", temp_, result);
  if (result != kSrCreated) temp_ = 0;
  if (temp_ > 0) SRFREE(temp_, 0);
  g_specscr.stream = temp_;
  saved_ = true;
}

SpecScratchScope::~SpecScratchScope() {
  export_quiet([this] {
    if (temp_ > 0) SRKILL(temp_);
    if (saved_) SRREST();
  });
  g_specscr.stream = saved_word_;
}

void SPCL3A(INTEGER& stream) { stream = g_specscr.stream; }

void COGCLC(INTEGER comp, INTEGER cls, INTEGER& pos) {
  pos = 0;
  if (comp == 0 || comp == kUndefInt || (cls != 1 && cls != 2)) return;
  const INTEGER n = cls == 1 ? g_co.nc1() : g_co.nc2();
  for (INTEGER k = 1; k <= n; ++k) {
    INTEGER code = 0;
    COPNUM(k, cls, code);
    if (code == comp) {
      pos = k;
      return;
    }
  }
}

void SPTFSU(INTEGER unit, INTEGER /*kind*/, INTEGER& stream) {
  stream = 0;
  const INTEGER s = g_specscr.stream;
  if (!stream_exists(s) || unit == 0 || g_un.pos(un::kReader).unit != unit) return;
  const INTEGER n = std::max<INTEGER>(uo_sys_len(kFeedList), 0);
  std::vector<INTEGER> list(static_cast<std::size_t>(n));
  INTEGER used = 0;
  for (INTEGER k = 1; k <= n; ++k) {
    INTEGER code = 0;
    if (uo_sys(kFeedList, k, code) && code > 0) list[static_cast<std::size_t>(used++)] = code;
  }
  SRSAVE();
  SRSET(s, kSrWritable);
  INTEGER st = 0;
  SRMERG(used, list.data(), st);
  SRFREE(s, 0);
  SRREST();
  stream = s;
}

void SPECSR(INTEGER n, INTEGER* rec, INTEGER len, REAL& value, INTEGER selector, INTEGER& norm,
            REAL extra) {
  value = kUndefReal;
  SpecScratchScope scope;
  const INTEGER s = scope.stream();
  if (s <= 0) return;
  SRSETT(s);
  SRSET(s, kSrWritable);
  INTEGER parent = 0, tray = 0, comp = 0, st = 0;
  SPTWAT(rec[spw::kUnit - 1], rec[sps::kTray - 1], parent, tray);
  const INTEGER w = rec[sps::kSelector - 1];
  COLSLD(parent, tray, w % sps::kKindMod, w / sps::kSectionPlace % sps::kSectionMod, selector, comp,
         st);
  if (st != 0) return;
  if (selector == cls::kFeed) {
    value = cm_getr(g_head.cur(sr::kWork).rh(sr::kRhRate));
    return;
  }
  stream_operand(n, rec, len, s, value, norm, extra);
}

void SPEUTF(INTEGER n, INTEGER* rec, INTEGER len, REAL& value, INTEGER& norm, REAL extra) {
  value = kUndefReal;
  SpecScratchScope scope;
  INTEGER s = 0;
  SPTFSU(g_un.pos(un::kReader).unit, 0, s);
  if (s <= 0) return;
  stream_operand(n, rec, len, s, value, norm, extra);
}

}  // namespace tvx
