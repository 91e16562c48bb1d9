#include "flashdrv/flsdif.hpp"

#include <cmath>

#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flwrk.hpp"
#include "flash3/fls3rg.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/chstor.hpp"
#include "runtime/cpu.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

namespace {

constexpr int kStatFlastp = 4;       // isothermal flash calls: the flash number of the note
constexpr REAL kZeroFrac = 1e-12;    // a fraction below this counts as 0
constexpr REAL kAbsent = 1e-6;       // phase absent on both sides
constexpr REAL kMajor = 0.4;         // largest fraction that leaves V deciding
constexpr REAL kRelTol = 1e-3;       // agreement relative to the value under test
constexpr REAL kEdge = 1e-5;         // same edge: both at most kEdge or both above 1 - kEdge
constexpr int kTraceLen = 115;       // characters of the note on the report unit
constexpr int kHookCode = 0;

// Fractions compared: vapour, liquid (liquid 1) and water (liquid 2).
struct Vlw {
  REAL v, l, w;
};

REAL nonzero(REAL f) { return f < kZeroFrac ? 0.0 : f; }

Vlw deciding(const FlashSplit& s, bool second_liquid, bool water) {
  if (second_liquid) return {nonzero(s.vap), nonzero(s.liq1), nonzero(s.liq2)};
  return {nonzero(s.vap), nonzero(s.liq), water ? nonzero(s.water) : 0.0};
}

bool agree(REAL o, REAL n) { return std::fabs(o - n) <= kRelTol * o; }

bool same_edge(REAL o, REAL n) {
  return (o <= kEdge && n <= kEdge) || (o > 1.0 - kEdge && n > 1.0 - kEdge);
}

// True when the deciding fractions of two results of one phase type agree.
bool fractions_agree(const Vlw& o, const Vlw& n) {
  if (o.w <= kAbsent && n.w < kAbsent) return (o.l <= kMajor && n.l <= kMajor) ? agree(o.v, n.v) : agree(o.l, n.l);
  if (o.l <= kAbsent && n.l < kAbsent) return (o.w <= kMajor && n.w <= kMajor) ? agree(o.v, n.v) : agree(o.w, n.w);
  if (o.v <= kAbsent && n.v < kAbsent) return (o.w <= kMajor && n.w <= kMajor) ? agree(o.l, n.l) : agree(o.w, n.w);
  return agree(o.v, n.v) && agree(o.l, n.l) && agree(o.w, n.w);
}

void detail_line(Str side, const FlashSplit& s, bool water, bool second_liquid) {
  FLine l;
  l.A(" ").A(side).A(" FLASH V=").E(14, 6, s.vap);
  if (water)
    l.A("  L=").E(14, 6, s.liq).A("  W=").E(14, 6, s.water);
  else if (!second_liquid)
    l.A("  L=").E(14, 6, s.liq);
  else
    l.A("  L1=").E(14, 6, s.liq1).A("  L2=").E(14, 6, s.liq2);
  msg_text(l.str());
  OTHIST(&kHookCode, g_msgbuf.text.c.data(), kMsgTextLen);
}

}  // namespace

void FLSDIF(INTEGER mode, INTEGER route, INTEGER iprint, INTEGER iout, INTEGER limit, INTEGER iskle,
            INTEGER n, const REAL* z, REAL t, REAL p, const FlashSplit& res, FlashSplit& rec) {
  const bool second_liquid = iskle != kUndefInt;
  if (mode == 1) {
    rec = res;
    if (!second_liquid) rec.liq1 = rec.liq2 = 0.0;
    return;
  }
  const INTEGER iw = g_head.water;
  const bool water = iw > 0 && iw <= n && z[iw - 1] > 0.0;

  const Vlw vn = deciding(rec, second_liquid, water);
  Vlw cn = vn;
  INTEGER iptypn = 0;
  FLS3RG(iout, iprint, cn.l, cn.v, cn.w, iptypn);
  Vlw vo = deciding(res, second_liquid, water);
  INTEGER iptypo = 0;
  FLS3RG(iout, iprint, vo.l, vo.v, vo.w, iptypo);
  if (iprint >= 1) {
    FLine l;
    funit_write(iout, l.A(" LEAVING FLSDIF - IPTYPO=").I(3, iptypo).A("  IPTYPN=").I(3, iptypn).str());
  }
  if (iptypo == iptypn && fractions_agree(vo, vn)) return;
  if (same_edge(vo.v, vn.v) && same_edge(vo.l, vn.l) && same_edge(vo.w, vn.w)) return;

  INTEGER& ctr = g_flw.ctr(flw::kCtrFailure);
  if (ctr >= limit && g_gdp.w(kGdpFlashDump) <= 0) return;
  FLine text;
  text.A("FLASH (").I(8, g_calls.calls(kStatFlastp)).A(" ) ")
      .A(route == 3 ? "3 PH" : (route == 2 ? "WATER" : "NEG.")).A(" DIFF PHASES ")
      .F(10, 2, t).A(" K,").F(12, 2, p).A(" KPA");
  msg_text(text.str());
  if (iprint >= 1) {
    FChar<kTraceLen> head(g_msgbuf.text.view().substr(0, kTraceLen));
    CHPACK(head.txt());
    FLine l;
    funit_write(iout, l.A(" ** ERROR ** ").A(head.view().substr(0, static_cast<std::size_t>(ICHLEN(head)))).str());
  }
  ERRREG(kFlashDiffKey);
  ++ctr;
  detail_line("OLD", res, iw > 0, second_liquid);
  detail_line("NEW", rec, iw > 0, second_liquid);
}

}  // namespace tvx
