#include "thermo/fcinit.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/syinit.hpp"
#include "eos/tlgemx.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"
#include "thermo/thhook.hpp"
#include "thermo/tholds.hpp"

namespace tvx {

ThMethodBlock g_thm;
ThSets g_ths;
LocalKModel g_lkm;

void install_nrtl_method() {
  g_nrtl_method.kvalue_method = [](INTEGER& code, INTEGER& rsec_pos) {
    code = g_thm.k.code;
    rsec_pos = g_thm.rsec_pos;
    return true;
  };
}
[[maybe_unused]] static const bool g_nrtl_method_installed = (install_nrtl_method(), true);

namespace {

// Method codes the set logic tests for.
constexpr INTEGER kPhiIdealGas = 107;   // slot 17: the ideal-gas vapour
constexpr INTEGER kExcessFirst = 417;   // liquid enthalpy and density: excess enthalpy models
constexpr INTEGER kExcessHFirst = 418;  // 418..420 add the excess-enthalpy term of the activity option
constexpr INTEGER kExcessLast = 420;

// Presets of a new record's header: words 2..22 zero but these.
constexpr int kHwPresetFirst = 2;
constexpr int kHwPresetLast = 22;
constexpr int kHwPresetOnes[] = {10, 11, 17};  // set to 1
constexpr int kHwWord12 = 12;                  // set to 7
constexpr INTEGER kHwWord12Preset = 7;
constexpr int kExtZeroWords[] = {6, 7};        // extension words preset to 0 (others undefined)
constexpr int kSpareSelfFirst = 12;            // spare sectors 12..15 hold the slot's own number
constexpr int kSpareSelfLast = 15;
constexpr int kSetDataNone[] = {1, 2, 5};      // set data entries that start locating no block
constexpr INTEGER kBlankWord = 0x20202020;     // four blanks

// Sector shape of a set record: entries of the disk-pointer sectors and
// lengths of the integer sectors.
constexpr INTEGER kDpCounts[th::kDpSectors] = {th::kSetDataEntries, -1, -1, -1, -1};
constexpr INTEGER kDpEntryLens[th::kDpSectors] = {sb::kDpEntry, sb::kDpEntry, sb::kDpEntry,
                                                  sb::kDpEntry, sb::kDpEntry};
constexpr INTEGER kIntLens[th::kIntSectors] = {th::kHeaderLen, th::kHeaderLen, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                               th::kDescWords};
constexpr INTEGER kSizing[1] = {th::kSizing};

constexpr INTEGER resolved(INTEGER n) { return n < 0 ? th::kSizing : n; }

// Word k of integer sector s of the record in core.
INTEGER rec(int s, int k) { return cm_geti(th_iword(s, k)); }
void set_rec(int s, int k, INTEGER v) { cm_seti(th_iword(s, k), v); }

// True when the current block has the sectors of a set record, at least as
// long as the record format makes them; every word the framework reads then
// lies inside the record.
bool record_shape() {
  SbTables& t = g_sb;
  if (t.nsect(sb::kDP) < th::kDpSectors || t.nsect(sb::kInt) < th::kIntSectors) return false;
  for (int s = 1; s <= th::kDpSectors; ++s)
    if (t.entlen(sb::kDP, s) != sb::kDpEntry || t.count(sb::kDP, s) < resolved(kDpCounts[s - 1]))
      return false;
  for (int s = 1; s <= th::kIntSectors; ++s)
    if (t.count(sb::kInt, s) < resolved(kIntLens[s - 1])) return false;
  return true;
}

void publish_positions() {
  for (int s = 1; s <= th::kIntSectors; ++s) g_ths.isec(s) = g_sb.position(sb::kInt, s);
  for (int s = 1; s <= th::kDpSectors; ++s) g_ths.dsec(s) = g_sb.position(sb::kDP, s);
}

bool positions_placed() {
  return std::none_of(g_ths.ipos.begin(), g_ths.ipos.end(), [](INTEGER p) { return p == kUnassigned; }) &&
         std::none_of(g_ths.dpos.begin(), g_ths.dpos.end(), [](INTEGER p) { return p == kUnassigned; });
}

void unplace() {
  g_ths.ipos.fill(kUnassigned);
  g_ths.dpos.fill(kUnassigned);
}

// Header and extension header of a new record.
void preset_headers() {
  for (int k = kHwPresetFirst; k <= kHwPresetLast; ++k) set_rec(th::kSecHeader, k, 0);
  for (int k : kHwPresetOnes) set_rec(th::kSecHeader, k, 1);
  set_rec(th::kSecHeader, kHwWord12, kHwWord12Preset);
  set_rec(th::kSecHeader, th::kHwActPhi, 1);
  for (int k = 1; k <= th::kHeaderLen; ++k) set_rec(th::kSecExt, k, kUndefInt);
  for (int k : kExtZeroWords) set_rec(th::kSecExt, k, 0);
}

// Slot vectors, data-block pointers and description of a new record.
void preset_slots() {
  for (int j = 1; j <= th::kSlots; ++j) {
    set_rec(th::kSecCode, j, kUndefInt);
    set_rec(th::kSecOption, j, 0);
    for (int s = th::kSecIntOff; s <= th::kSecRealBase; ++s) set_rec(s, j, 0);
    set_rec(th::kSecDir, j, j);
    for (int s = th::kSecSpare1; s <= th::kSecSpareLast; ++s)
      set_rec(s, j, s >= kSpareSelfFirst && s <= kSpareSelfLast ? j : kUndefInt);
    for (int s = th::kDpSlot2; s <= th::kDpCompData; ++s)
      cm_seti(th_dword(s, j, dp::kAddress), kNone);
  }
  set_rec(th::kSecSpare1, th::kSlotPhi, kPhiIdealGas);
  for (int j : kSetDataNone) cm_seti(th_dword(th::kDpSetData, j, dp::kAddress), kNone);
  if (g_refinery.forget_sets != nullptr) g_refinery.forget_sets();
  for (int k = 1; k <= th::kDescWords; ++k) set_rec(th::kSecDesc, k, kBlankWord);
}

// Block of slot s: the method data block locator named by its directory
// index. A directory index outside the sector names no block.
void slot_block(int s, INTEGER& addr, INTEGER& len) {
  const INTEGER d = rec(th::kSecDir, s);
  if (d < 1 || d > th::kSlots) {
    addr = kNone;
    len = 0;
    return;
  }
  addr = cm_geti(th_dword(th::kDpMethod, d, dp::kAddress));
  len = cm_geti(th_dword(th::kDpMethod, d, dp::kTotal));
}

void fill(ThMethodRec& r, int s) {
  r.code = rec(th::kSecCode, s);
  r.option = rec(th::kSecOption, s) % 10;
  slot_block(s, r.addr, r.len);
}

void no_block(ThMethodRec& r) {
  r.addr = kNone;
  r.len = 0;
}

bool excess_code(INTEGER c) { return c >= kExcessFirst && c <= kExcessLast; }

// Reads the set's component data block into the component data area and
// points the class-1 component descriptor at its sectors.
void load_component_data() {
  const INTEGER addr = cm_geti(th_dword(th::kDpCompData, 1, dp::kAddress));
  if (addr == kNone) return;
  const INTEGER len = cm_geti(th_dword(th::kDpCompData, 1, dp::kTotal));
  ThSets& h = g_ths;
  fi_check_extent(addr, len);
  if (h.comp_core == kUnassigned || h.comp_len < len) {
    // A longer block gets a new area. The old one is left in place: the
    // descriptor may still point into it for sectors the new block lacks.
    h.comp_core = ICMGTI(std::max(len, INTEGER{1}), 1);
    h.comp_len = len;
  }
  SBWRD(h.comp_core, len, addr);
  const int ni = std::min<int>(g_sb.nsect(sb::kInt), codesc::kIntVectors);
  for (int i = 1; i <= ni; ++i)
    if (g_sb.count(sb::kInt, i) > 0) co_point_vector(i, g_sb.position(sb::kInt, i), g_sb.count(sb::kInt, i));
  const int nr = std::min<int>(g_sb.nsect(sb::kReal), codesc::kRealVectors);
  for (int i = 1; i <= nr; ++i)
    if (g_sb.count(sb::kReal, i) > 0)
      co_point_vector(codesc::kIntVectors + i, g_sb.position(sb::kReal, i), g_sb.count(sb::kReal, i));
}

[[noreturn]] void no_set(INTEGER n) {
  msg_int(1, n);
  ERRQST(th::kNoSetMessage, "FCINIT");
}

}  // namespace

void th_slot_block(int s, INTEGER& addr, INTEGER& len) { slot_block(s, addr, len); }

void th_forget() {
  g_thm = start_value<ThMethodBlock>();
  g_ths = start_value<ThSets>();
  g_lkm = start_value<LocalKModel>();
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_th_forget_registered = sy_register_forget(th_forget);

void th_mark_areas() {
  g_ths.rec_core = kUnassigned;
  g_ths.rec_len = 0;
  g_ths.comp_core = kUnassigned;
  g_ths.comp_len = 0;
  g_ths.current_set = -1;
  unplace();
}

void th_release_areas() {
  if (g_ths.rec_core != kUnassigned) CMFREI(g_ths.rec_core);
  if (g_ths.comp_core != kUnassigned) CMFREI(g_ths.comp_core);
  th_mark_areas();
}

// ---------------------------------------------------------------------------

void FCINIT(INTEGER& iop1, INTEGER& iop2, INTEGER& iop3, INTEGER& iop4, INTEGER iset) {
  ThSets& h = g_ths;
  ThMethodBlock& m = g_thm;
  h.xwd = 0.0;
  h.ywd = 0.0;
  iop4 = th::kFourthOutput;
  const INTEGER n = iset < 1 ? h.default_set : iset;
  if (n != h.current_set) {
    // The Cedar package keeps a restart file per set.
    const bool cedar = ISPGET() == edition::kCedar;
    const CompanyThermoHooks& co = g_company_thermo;
    if (cedar && h.current_set > 0 && co.restart_save != nullptr) co.restart_save(h.current_set);
    FCINI1(n);
    if (cedar && co.restart_load != nullptr) co.restart_load(n);
  }
  if (h.loaded()) {
    slot_block(th::kSlotK, m.k.addr, m.k.len);
    const INTEGER w = rec(th::kSecOption, th::kSlotK);
    m.k.route = w % 10;
    iop1 = (w / 100) % 10;
    iop2 = (w / 1000) % 10;
    iop3 = (w / 10000) % 10;
    g_head.water = (w / th::kDecantDigit) % 10 == 1 ? rec(th::kSecHeader, th::kHwWater) : 0;
    h.problem_water = thdw_word2(thd::kProblemWater);
  }
  if (h.no_free_water == 1) g_head.water = 0;
  m.dens_reuse = 0;
}

void FCINI1(INTEGER iset) {
  ThSets& h = g_ths;
  const INTEGER n = iset < 1 ? h.default_set : iset;
  h.current_set = n;
  FChar<th::kNameLen> name;
  INTEGER ptr[dp::kLen] = {}, status = 0, ierr = 0;
  FBINUM(kFbGet, g_thds.index, n, name.txt(), ptr, &status, ierr);
  // An entry whose pointer locates no record names no set either.
  if (ierr != 0 || ptr[dp::kAddress - 1] == kNone) no_set(n);
  GTHPTR(ptr[dp::kTotal - 1], h.rec_len, h.rec_core);
  STHPTR(1, h.rec_len, h.rec_core, ptr, ierr);
  if (ierr != 0) {
    ERAINT("SET", n);
    ERABRT("TH", "FCINIT", "FCINIT", "THERMODYNAMIC METHOD SET RECORD HAS AN INVALID LAYOUT");
  }
  h.water_k = rec(th::kSecHeader, th::kHwWaterK);
  h.gas_water = rec(th::kSecHeader, th::kHwGasWater);
  h.water_method = rec(th::kSecHeader, th::kHwWaterMethod);
  h.no_free_water = rec(th::kSecHeader, th::kHwNoFreeWater);
  if (h.dsec(th::kDpCompData) == kUnassigned) return;
  load_component_data();
  FCINI2();
}

void FCINI2() {
  ThMethodBlock& m = g_thm;
  const INTEGER c1 = rec(th::kSecCode, th::kSlotK);
  m.k.kslot = 1;
  m.k.liquid = 1;
  m.k.code = c1;
  if (ISLACT(c1)) {
    const INTEGER henry = rec(th::kSecCode, th::kSlotHenry);
    m.act.code = c1;
    m.act.flag = 1;
    slot_block(th::kSlotK, m.act.addr, m.act.len);
    m.k.henry = henry > 0 ? 1 : 0;
    INTEGER opt = henry > 0 ? th::kActHenry : 0;
    const INTEGER c6 = rec(th::kSecCode, th::kSlotHL);
    if (c6 >= kExcessHFirst && c6 <= kExcessLast) opt += th::kActExcessH;
    if (rec(th::kSecCode, th::kSlotPhi) != kPhiIdealGas) opt += th::kActPhi;
    if (rec(th::kSecHeader, th::kHwActPlus) == 1) opt += 1;
    m.act.option_code = opt;
  } else {
    m.act = ThMethodBlock::Activity{};
    m.k.henry = 0;
  }
  fill(m.hv, th::kSlotHV);
  fill(m.hl, th::kSlotHL);
  if (excess_code(m.hl.code)) {
    m.he.code = m.hl.code;
    m.he.addr = m.hl.addr;
    m.he.len = m.hl.len;
    m.hl.code = 1;
    no_block(m.hl);
  } else {
    m.he = ThMethodBlock::Excess{};
  }
  fill(m.sv, th::kSlotSV);
  fill(m.sl, th::kSlotSL);
  fill(m.rv, th::kSlotRV);
  fill(m.rl, th::kSlotRL);
  if (excess_code(m.rl.code)) {
    m.rl.code = 1;
    no_block(m.rl);
  }
  fill(m.phi, th::kSlotPhi);
  constexpr int kTransportSlots[5] = {th::kSlotVisV, th::kSlotVisL, th::kSlotCondV,
                                      th::kSlotCondL, th::kSlotSurf};
  for (int r = 1; r <= 5; ++r) fill(m.trans(r), kTransportSlots[r - 1]);
  // The refinery property caches belong to the set that was current (none
  // while the refinery sets are not installed).
  if (g_refinery.release != nullptr) g_refinery.release();
}

void STHPTR(INTEGER mode, INTEGER& len, INTEGER& icore, INTEGER* dptr, INTEGER& ierr) {
  ierr = 0;
  switch (mode) {
    case 0: {
      SbLayout l;
      l.kind(sb::kDP, th::kDpSectors, kDpCounts, kDpEntryLens)
          .kind(sb::kInt, th::kIntSectors, kIntLens)
          .sizing(1, kSizing);
      INTEGER e = 0;
      SBMLTC(len, icore, 1, e, l);
      if (e != 0) {
        ierr = 1;
        return;
      }
      break;
    }
    case 1: {
      INTEGER st = 0;
      SBRDC(len, icore, dptr, st);
      if (st != 0 || !record_shape()) {
        ierr = 1;
        return;
      }
      break;
    }
    case 2: {
      if (icore == kUnassigned) {
        ierr = 1;
        return;
      }
      INTEGER moved = 0;
      SBWTC(cm_geti(icore + sb::kTotal), icore, dptr, moved);
      return;
    }
    case -1:
      if (!positions_placed()) {
        ierr = 1;
        return;
      }
      break;
    default:
      ierr = 1;
      return;
  }
  if (mode >= 0) publish_positions();
  if (mode <= 0) preset_headers();
  if (mode == -1) preset_slots();
}

void GTHPTR(INTEGER need, INTEGER& alloc, INTEGER& icore) {
  if (icore != kUnassigned && alloc >= need) return;
  if (icore != kUnassigned) CMFREI(icore);
  const INTEGER c = ICMGTI(need, 0);
  icore = c == 0 ? kUnassigned : c;
  alloc = c == 0 ? 0 : need;
}

void THSNAM(Txt name, INTEGER iset) {
  ffill(name);
  const INTEGER n = iset < 1 ? g_ths.default_set : iset;
  const INTEGER index = g_thds.index;
  if (n < 1 || index == kUnassigned) return;
  ThSets::NameKept& kept = g_ths.name_kept;
  const INTEGER stamp = fb_stamp_if_open(index);
  if (stamp != 0 && kept.set == n && kept.index == index && kept.stamp == stamp) {
    fmove(name, kept.name);
    return;
  }
  FChar<th::kNameLen> got;
  INTEGER ptr[dp::kLen] = {}, status = 0, ierr = 0;
  FBINUM(kFbGet, index, n, got.txt(), ptr, &status, ierr);
  if (ierr != 0) return;
  fmove(name, got);
  kept = {n, index, fb_stamp_if_open(index), got};
}

INTEGER ITHSTA(INTEGER iset) {
  if (iset < 1 || g_thds.index == kUnassigned) return 0;
  FChar<th::kNameLen> name;
  INTEGER ptr[dp::kLen] = {}, status = 0, ierr = 0;
  FBINUM(kFbGet, g_thds.index, iset, name.txt(), ptr, &status, ierr);
  return ierr == 0 ? status : 0;
}

void LOCBLK(INTEGER& icore, INTEGER& ierr) {
  ierr = 0;
  LocalKModel& k = g_lkm;
  const bool second = k.order > 1, third = k.order >= 3;
  if (icore == 0) {
    icore = kUnassigned;
    const INTEGER nc = g_co.nc1();
    const INTEGER sizing[2] = {nc, nc * nc};
    const INTEGER ints[1] = {th::kLkInts};
    INTEGER reals[th::kLkRealSectors] = {};
    reals[0] = th::kLkFixedReals;
    for (int s : {2, 3, 4, 5, 6, 15, 16, 17, 18, 19}) reals[s - 1] = -1;
    if (second) reals[6] = reals[19] = reals[20] = -2;
    if (third) reals[7] = -2;
    SbLayout l;
    l.kind(sb::kInt, 1, ints).kind(sb::kReal, th::kLkRealSectors, reals).sizing(2, sizing);
    INTEGER len = 0, e = 0;
    SBMLTC(len, icore, 1, e, l);
    if (e != 0) {
      icore = kUnassigned;
      ierr = 1;
      return;
    }
  } else {
    SBSETC(cm_geti(icore + sb::kTotal), icore);
  }
  k.int_pos = g_sb.position(sb::kInt, 1);
  for (int s = 1; s <= th::kLkRealSectors; ++s) k.rpos(s) = g_sb.position(sb::kReal, s);
  if (!second) k.rpos(7) = k.rpos(20) = k.rpos(21) = kUnassigned;
  if (!third) k.rpos(8) = kUnassigned;
}

}  // namespace tvx
