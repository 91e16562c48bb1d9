#include "datamgr/bpolds.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/sbsetc.hpp"

namespace tvx {

ProblemOptionBlock g_popt;
BpFamily g_bp;

namespace {

bool entered_real(REAL x) { return x > -1.0e35; }

// Items of sector s of a kind of the current block that hold words 1..n.
INTEGER items(int kind, int s, INTEGER n) {
  return ds_sector(kind, s) == kUnassigned ? 0 : std::min<INTEGER>(g_sb.count(kind, s), n);
}

}  // namespace

void bp_forget() { g_bp = BpFamily{}; }

void BPFILM() {
  INTEGER ivw[bp::kInts];
  REAL rvw[bp::kReals];
  const Vec<INTEGER> iv(ivw, bp::kInts);
  const Vec<REAL> rv(rvw, bp::kReals);
  const Vec<const INTEGER> int_default(bp::kIntDefault, bp::kInts);
  const Vec<const REAL> real_default(bp::kRealDefault, bp::kReals);
  const Vec<const int> int_option(bp::kIntOption, bp::kInts);
  std::fill_n(ivw, bp::kInts, kUndefInt);
  std::fill_n(rvw, bp::kReals, kUndefReal);
  BpFamily& b = g_bp;
  const bool record = b.record != kUnassigned;
  if (record) {
    SBSETC(b.record_len, b.record);
    const INTEGER ni = items(sb::kInt, bp::kEntered, bp::kInts);
    const INTEGER nr = items(sb::kReal, bp::kEntered, bp::kReals);
    for (INTEGER k = 1; k <= ni; ++k) iv(k) = cm_geti(ds_sector(sb::kInt, bp::kEntered) + k);
    for (INTEGER k = 1; k <= nr; ++k) rv(k) = cm_getr(ds_sector(sb::kReal, bp::kEntered) + k);
  }
  for (int k = 1; k <= bp::kInts; ++k)
    if (iv(k) == kUndefInt) iv(k) = int_default(k);
  for (int k = 1; k <= bp::kReals; ++k)
    if (!entered_real(rv(k))) rv(k) = real_default(k);
  if (record) {
    const INTEGER ni = items(sb::kInt, bp::kInEffect, bp::kInts);
    const INTEGER nr = items(sb::kReal, bp::kInEffect, bp::kReals);
    for (INTEGER k = 1; k <= ni; ++k) cm_seti(ds_sector(sb::kInt, bp::kInEffect) + k, iv(k));
    for (INTEGER k = 1; k <= nr; ++k) cm_setr(ds_sector(sb::kReal, bp::kInEffect) + k, rv(k));
  }
  for (int k = 1; k <= bp::kInts; ++k) g_popt.w(int_option(k)) = iv(k);
  g_popt.curve_first = rv(1);
  g_popt.curve_last = rv(2);
}

void BPOLDS(INTEGER dim, const INTEGER* master, INTEGER) {
  BpFamily& b = g_bp;
  bp_forget();
  ds_read_header(dim, master, ds::kBp, ds_ref(b.head));
  ds_read_block(b.head.ptr(bp::kRecord), b.record_len, b.record);
  BPFILM();
  ds_begin_index(ds::kBpIndex, b.index, b.head.ptr(bp::kIndex));
  b.area = kUnassigned;
  b.area_uses = 0;
  b.problem.assign(bp::kNoName);
  b.loaded = true;
}

void BPCLSS(INTEGER dim, INTEGER* master) {
  BpFamily& b = g_bp;
  if (!b.loaded) return;
  ds_write_block(b.head.ptr(bp::kRecord), b.record_len, b.record);
  if (b.area != kUnassigned) CMFREI(b.area);
  b.area_uses = 0;
  ds_end_index(b.index, b.head.ptr(bp::kIndex));
  ds_write_header(dim, master, ds::kBp, ds_ref(b.head));
  b.loaded = false;
}

void BPCLRS(INTEGER, const INTEGER*) {
  BpFamily& b = g_bp;
  if (!b.loaded) return;
  ds_free_block(b.record_len, b.record);
  if (b.area != kUnassigned) CMFREI(b.area);
  b.area_uses = 0;
  ds_clear_index(b.index);
  b.loaded = false;
}

}  // namespace tvx
