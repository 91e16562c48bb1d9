#include "datamgr/d1olds.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/fbfint.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/sbsetc.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

Dm1Family g_dm1;
Dm2Family g_dm2;

namespace {

using namespace dmtab;

// The stored block's part of the tables that a flat block holds.
SINGLE* problem_factors() { return g_dmtab.factor + (kProblemFactorFirst - 1); }
SINGLE* pressure_offsets() { return g_dmtab.offset + (kPressOffsetFirst - 1); }
INTEGER* problem_sets() { return g_dmtab.iw + (kProblemSetWordFirst - 1); }
Txt problem_text1() { return g_dmtab.text1.txt().subspan(kProblemText1First - 1, kProblemTextLen); }
Txt problem_text2() { return g_dmtab.text2.txt().subspan(kProblemText2First - 1, kProblemTextLen); }

// Items of the first sector of a kind of the current block, at most n.
INTEGER first_items(int kind, INTEGER n) {
  return ds_sector(kind, 1) == kUnassigned ? 0 : std::min<INTEGER>(g_sb.count(kind, 1), n);
}

// Moves the control words (and the reference codes with reference) between
// the tables and the first sectors of the current control block.
void control_in(bool reference) {
  if (reference) {
    const INTEGER n = first_items(sb::kSys, dmref::kCount);
    std::copy_n(cm_ivec(ds_sector(sb::kSys, 1), n).p, n, g_dmref.code);
  }
  const INTEGER ni = first_items(sb::kInt, kCtlWords);
  std::copy_n(cm_ivec(ds_sector(sb::kInt, 1), ni).p, ni, g_dmtab.ctl);
  const INTEGER ns = first_items(sb::kSgl, kCtlReals);
  std::copy_n(cm_svec(ds_sector(sb::kSgl, 1), ns).p, ns, g_dmtab.ctlr);
}

void control_out(bool reference) {
  if (reference) {
    const INTEGER n = first_items(sb::kSys, dmref::kCount);
    std::copy_n(g_dmref.code, n, cm_ivec(ds_sector(sb::kSys, 1), n).p);
  }
  const INTEGER ni = first_items(sb::kInt, kCtlWords);
  std::copy_n(g_dmtab.ctl, ni, cm_ivec(ds_sector(sb::kInt, 1), ni).p);
  const INTEGER ns = first_items(sb::kSgl, kCtlReals);
  std::copy_n(g_dmtab.ctlr, ns, cm_svec(ds_sector(sb::kSgl, 1), ns).p);
}

void read_control(INTEGER* p, INTEGER& len, INTEGER& core, bool reference) {
  if (ds_read_block(p, len, core)) control_in(reference);
}

void write_control(INTEGER* p, INTEGER& len, INTEGER& core, bool reference) {
  if (core == kUnassigned) return;
  SBSETC(len, core);
  control_out(reference);
  ds_write_block(p, len, core);
}

// True when the flat block of p is to be moved: always when written, when
// read only if p locates a block (the tables keep their values otherwise).
bool moves(INTEGER option, const INTEGER* p) {
  return option != kFbGet || Vec<const INTEGER>(p, dp::kLen)(dp::kAddress) != kNone;
}

void flat_sgl(INTEGER option, INTEGER* p, INTEGER n, SINGLE* a) {
  INTEGER st = 0;
  if (moves(option, p)) FBFSGL(option, p, n, a, st);
}

void flat_int(INTEGER option, INTEGER* p, INTEGER n, INTEGER* a) {
  INTEGER st = 0;
  if (moves(option, p)) FBFINT(option, p, n, a, st);
}

void flat_chr(INTEGER option, INTEGER* p, Txt t) {
  INTEGER st = 0;
  if (moves(option, p)) FBFCHR(option, p, t, st);
}

// The five flat blocks of a data set: option get or put.
void flat1(INTEGER option, Dm1Family& f) {
  flat_sgl(option, f.head.ptr(dmds::kFactors), kFactors, g_dmtab.factor);
  flat_sgl(option, f.head.ptr(dmds::kOffsets), kOffsets, g_dmtab.offset);
  flat_int(option, f.head.ptr(dmds::kIntTable), kIntWords, g_dmtab.iw);
  flat_chr(option, f.head.ptr(dmds::kText1), g_dmtab.text1.txt());
  flat_chr(option, f.head.ptr(dmds::kText2), g_dmtab.text2.txt());
}

// The tables of the five flat blocks as the last read of a stamped support
// file converted them, with the stamp and the five block pointers.
struct Dm1Copy {
  bool held = false;
  FuStamp from;
  std::array<INTEGER, 5 * dp::kLen> where = {};
  DmTables tables;
};
Dm1Copy g_dm1copy;

constexpr int kFlatPointers[5] = {dmds::kFactors, dmds::kOffsets, dmds::kIntTable, dmds::kText1,
                                  dmds::kText2};

std::array<INTEGER, 5 * dp::kLen> flat_pointers(Dm1Family& f) {
  std::array<INTEGER, 5 * dp::kLen> w{};
  for (int k = 0; k < 5; ++k)
    std::copy_n(f.head.ptr(kFlatPointers[k]), dp::kLen, w.begin() + k * dp::kLen);
  return w;
}

// The flat blocks read: from the copy where it holds this state of the file
// and these blocks (the blocks without an address keep the tables' values,
// as a read leaves them), else from the file, and then kept when stamped.
void flat1_get(Dm1Family& f, const FuStamp* from) {
  const std::array<INTEGER, 5 * dp::kLen> where = flat_pointers(f);
  Dm1Copy& c = g_dm1copy;
  if (from != nullptr && c.held && c.from == *from && c.where == where) {
    DmTables& t = g_dmtab;
    if (moves(kFbGet, f.head.ptr(dmds::kFactors))) std::copy_n(c.tables.factor, kFactors, t.factor);
    if (moves(kFbGet, f.head.ptr(dmds::kOffsets))) std::copy_n(c.tables.offset, kOffsets, t.offset);
    if (moves(kFbGet, f.head.ptr(dmds::kIntTable))) std::copy_n(c.tables.iw, kIntWords, t.iw);
    if (moves(kFbGet, f.head.ptr(dmds::kText1))) t.text1 = c.tables.text1;
    if (moves(kFbGet, f.head.ptr(dmds::kText2))) t.text2 = c.tables.text2;
    return;
  }
  c.held = false;
  flat1(kFbGet, f);
  if (from == nullptr) return;
  c.tables = g_dmtab;
  c.from = *from;
  c.where = where;
  c.held = true;
}

void flat2(INTEGER option, Dm2Family& f) {
  flat_sgl(option, f.head.ptr(dmds::kFactors), kProblemFactorCount, problem_factors());
  flat_sgl(option, f.head.ptr(dmds::kOffsets), kOffsetCodes, pressure_offsets());
  flat_int(option, f.head.ptr(dmds::kIntTable), kProblemSetWords, problem_sets());
  flat_chr(option, f.head.ptr(dmds::kText1), problem_text1());
  flat_chr(option, f.head.ptr(dmds::kText2), problem_text2());
}

}  // namespace

void dm_forget() {
  g_dm1 = Dm1Family{};
  g_dm2 = Dm2Family{};
  g_dmtab.dir = kUnassigned;
  g_dmnames.loaded = 0;
}

void d1_forget_copy() { g_dm1copy.held = false; }

void D1OLDS(INTEGER dim, const INTEGER* master, INTEGER, const FuStamp* from) {
  Dm1Family& f = g_dm1;
  f = Dm1Family{};
  ds_read_header(dim, master, ds::kDm1, ds_ref(f.head));
  flat1_get(f, from);
  read_control(f.head.ptr(dmds::kControl), f.control_len, f.control, true);
  ds_begin_index(ds::kUnitDirectory, g_dmtab.dir, f.head.ptr(dmds::kDirectory));
  g_dmnames.loaded = 0;
  f.loaded = true;
}

void D2OLDS(INTEGER dim, const INTEGER* master, INTEGER) {
  Dm2Family& f = g_dm2;
  f = Dm2Family{};
  ds_read_header(dim, master, ds::kDm2, ds_ref(f.head));
  flat2(kFbGet, f);
  read_control(f.head.ptr(dmds::kControl), f.control_len, f.control, false);
  for (int k = 0; k < dmds::kCarriedCount; ++k)
    ds_read_block(f.head.ptr(dmds::kCarried + k), f.carried_len[static_cast<std::size_t>(k)],
                  f.carried[static_cast<std::size_t>(k)]);
  f.loaded = true;
}

void D1CLSS(INTEGER dim, INTEGER* master) {
  Dm1Family& f = g_dm1;
  if (!f.loaded) return;
  flat1(kFbPut, f);
  write_control(f.head.ptr(dmds::kControl), f.control_len, f.control, true);
  ds_end_index(g_dmtab.dir, f.head.ptr(dmds::kDirectory));
  ds_write_header(dim, master, ds::kDm1, ds_ref(f.head));
  f.loaded = false;
}

void D2CLSS(INTEGER dim, INTEGER* master) {
  Dm2Family& f = g_dm2;
  if (!f.loaded) return;
  flat2(kFbPut, f);
  write_control(f.head.ptr(dmds::kControl), f.control_len, f.control, false);
  for (int k = 0; k < dmds::kCarriedCount; ++k)
    ds_write_block(f.head.ptr(dmds::kCarried + k), f.carried_len[static_cast<std::size_t>(k)],
                   f.carried[static_cast<std::size_t>(k)]);
  ds_write_header(dim, master, ds::kDm2, ds_ref(f.head));
  f.loaded = false;
}

void D1CLRS(INTEGER, const INTEGER*) {
  Dm1Family& f = g_dm1;
  if (!f.loaded) return;
  ds_free_block(f.control_len, f.control);
  ds_clear_index(g_dmtab.dir);
  f.loaded = false;
}

void D2CLRS(INTEGER, const INTEGER*) {
  Dm2Family& f = g_dm2;
  if (!f.loaded) return;
  ds_free_block(f.control_len, f.control);
  for (int k = 0; k < dmds::kCarriedCount; ++k)
    ds_free_block(f.carried_len[static_cast<std::size_t>(k)], f.carried[static_cast<std::size_t>(k)]);
  f.loaded = false;
}

}  // namespace tvx
