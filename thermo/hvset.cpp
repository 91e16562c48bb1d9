#include "thermo/hvset.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/syinit.hpp"
#include "runtime/erabrt.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

MethodDataCache g_mdc;

void mdc_forget() { g_mdc = MethodDataCache{}; }
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_mdc_forget_registered = sy_register_forget(mdc_forget);

void mdc_take_buffers() {
  MethodDataCache& c = g_mdc;
  // The sizes come from the file: one beyond the arena's own size is a
  // damaged record, refused before it takes (and fills) any memory.
  for (int w : mdc::kSizeWords) {
    if (c.sz(w) >= 0 && c.sz(w) <= cm::kMaxSize) continue;
    ERAINT("WORD", w);
    ERAINT("SIZE", c.sz(w));
    ERABRT("TH", "MDTAKE", " ", "METHOD DATA CACHE SIZE INVALID");
  }
  for (int w : mdc::kRealBuffers) c.ci(w) = ICMGTR(std::max(c.sz(w), INTEGER{1}), 0);
  c.ci(mdc::kIntWork) = ICMGTI(std::max(c.sz(mdc::kIntWork), INTEGER{1}), 0);
}

namespace {

bool assigned(INTEGER core) { return core != 0 && core != kUnassigned; }

// Makes the method data buffer hold at least len integer words: a block
// longer than the buffer gets a new, longer buffer instead of running past
// its end.
void fit_buffer(INTEGER len) {
  MethodDataCache& c = g_mdc;
  const INTEGER reals = (len + 1) / 2;
  if (assigned(c.ci(mdc::kMethodData)) && c.sz(mdc::kMethodData) >= reals) return;
  if (assigned(c.ci(mdc::kMethodData))) CMFRER(c.ci(mdc::kMethodData));
  c.ci(mdc::kMethodData) = ICMGTR(reals, 0);
  c.sz(mdc::kMethodData) = reals;
}

}  // namespace

void mdc_load(int slot, INTEGER addr, INTEGER len, bool empty_on_none) {
  ThMethodBlock& m = g_thm;
  MethodDataCache& c = g_mdc;
  if (g_ths.loaded()) {
    m.int_off = cm_geti(th_iword(th::kSecIntOff, slot));
    m.real_off = cm_geti(th_iword(th::kSecRealOff, slot));
  } else {
    m.int_off = 0;
    m.real_off = 0;
  }
  m.work_ipos = ICMR2I(c.ci(mdc::kMethodWork));
  m.work_rorg = ICMI2R(m.work_ipos + m.int_off);
  if (addr == c.res_addr && addr != kNone) return;
  if (addr != kNone) {
    if (len < sb::kHeaderLen) {
      ERAINT("BLOCK", addr);
      ERAINT("LENGTH", len);
      ERABRT("TH", "MDLOAD", " ", "METHOD DATA BLOCK LENGTH INVALID");
    }
    fi_check_extent(addr, len);
    fit_buffer(len);
    c.res_addr = addr;
    c.res_len = len;
    SBWRD(ICMR2I(c.ci(mdc::kMethodData)), len, addr);
    SbTables& t = g_sb;
    const bool ints = t.nsect(sb::kInt) >= 1, reals = t.nsect(sb::kReal) >= 1;
    m.isec_pos = ints ? t.pos[sb::kInt - 1][0] : kUnassigned;
    m.isec_len = ints ? t.cnt[sb::kInt - 1][0] : 0;
    m.rsec_pos = reals ? t.pos[sb::kReal - 1][0] : kUnassigned;
    m.rsec_len = reals ? t.cnt[sb::kReal - 1][0] : 0;
    return;
  }
  if (!empty_on_none) return;
  if (c.res_addr != kNone) c.res_addr = 0;
  m.isec_pos = m.isec_len = m.rsec_pos = m.rsec_len = 0;
}

void HVSET() { mdc_load(th::kSlotHV, g_thm.hv.addr, g_thm.hv.len, false); }
void HLSET() { mdc_load(th::kSlotHL, g_thm.hl.addr, g_thm.hl.len, false); }
void HESET() { mdc_load(th::kSlotHL, g_thm.he.addr, g_thm.he.len, false); }
void SVSET() { mdc_load(th::kSlotSV, g_thm.sv.addr, g_thm.sv.len, false); }
void SLSET() { mdc_load(th::kSlotSL, g_thm.sl.addr, g_thm.sl.len, false); }
void RVSET() { mdc_load(th::kSlotRV, g_thm.rv.addr, g_thm.rv.len, true); }
void RLSET() { mdc_load(th::kSlotRL, g_thm.rl.addr, g_thm.rl.len, true); }
void VLSET() { mdc_load(th::kSlotVisL, g_thm.trans(2).addr, g_thm.trans(2).len, true); }
void VVSET() { mdc_load(th::kSlotVisV, g_thm.trans(1).addr, g_thm.trans(1).len, true); }
void TLSET() { mdc_load(th::kSlotSurf, g_thm.trans(5).addr, g_thm.trans(5).len, true); }

}  // namespace tvx
