#include "datamgr/coolds.hpp"

#include <algorithm>
#include <cstdint>

#include "datamgr/cminit.hpp"
#include "datamgr/cmspbl.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/sbsetc.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

CoClassBlock g_co;
CoDescriptor g_codesc[2];
CoFamily g_cof;

namespace {

// Words of the class block that the control block's sector holds.
INTEGER class_words() {
  const INTEGER s = ds_sector(sb::kInt, cof::kControlSector);
  if (s == kUnassigned) return 0;
  return std::min<INTEGER>(g_sb.count(sb::kInt, cof::kControlSector), co::kWords);
}

void read_control() {
  CoFamily& f = g_cof;
  if (!ds_read_block(f.head.ptr(cof::kControl), f.len_of(cof::kControl), f.core_of(cof::kControl)))
    return;
  const INTEGER n = class_words();
  const INTEGER* s = cm_ivec(ds_sector(sb::kInt, cof::kControlSector), n).p;
  std::copy_n(s, n, g_co.word.begin());
}

// Descriptors and published positions from the class-1 data block, which
// is the current block.
void describe_class1() {
  CoDescriptor& d1 = co_descriptor(1);
  CoDescriptor& d2 = co_descriptor(2);
  auto held = [](int kind, int i) {
    return ds_sector(kind, i) == kUnassigned ? 0 : g_sb.count(kind, i);
  };
  for (int i = 1; i <= codesc::kIntVectors; ++i)
    co_point_vector(i, ds_sector(sb::kInt, i), held(sb::kInt, i));
  for (int i = 1; i <= codesc::kRealVectors; ++i)
    co_point_vector(codesc::kIntVectors + i, ds_sector(sb::kReal, i), held(sb::kReal, i));
  for (int w : codesc::kClass2Words)
    d2.w(w) = d1.w(w) == kUnassigned ? kUnassigned : d1.w(w) + g_co.nc1();
  CoFamily& f = g_cof;
  for (int k = 1; k <= sb::kKinds; ++k) f.first_sector[static_cast<std::size_t>(k - 1)] = ds_sector(k, 1);
  for (int i = 1; i <= cof::kPublishedInts; ++i) f.int_sector[static_cast<std::size_t>(i - 1)] = ds_sector(sb::kInt, i);
}

void read_data(int k) {
  CoFamily& f = g_cof;
  INTEGER* p = f.head.ptr(k);
  if (k == cof::kOptReal) {
    f.opt_real = kUnassigned;
    f.opt_real_count = 0;
  }
  if (!ds_read_block(p, f.len_of(k), f.core_of(k))) return;
  switch (k) {
    case cof::kData1:
      describe_class1();
      break;
    case cof::kData2:
      for (int i = 1; i <= cof::kData2Ints; ++i) f.data2_int[static_cast<std::size_t>(i - 1)] = ds_sector(sb::kInt, i);
      for (int i = 1; i <= cof::kData2Reals; ++i) f.data2_real[static_cast<std::size_t>(i - 1)] = ds_sector(sb::kReal, i);
      break;
    case cof::kOptReal:
      f.opt_real = ds_sector(sb::kReal, 1);
      f.opt_real_count = f.opt_real == kUnassigned ? 0 : g_sb.count(sb::kReal, 1);
      break;
    case cocd::kBlock:
      // A directory needs its words and one entry per class-1 component.
      f.const_dir = ds_sector(sb::kInt, 1);
      if (f.const_dir != kUnassigned) f.const_dir_len = g_sb.count(sb::kInt, 1);
      break;
    default:
      break;
  }
}

// Positions and descriptors lose their meaning when the blocks leave the arena.
void unpublish() {
  CoFamily& f = g_cof;
  g_codesc[0] = CoDescriptor{};
  g_codesc[1] = CoDescriptor{};
  f.data2_int.fill(kUnassigned);
  f.data2_real.fill(kUnassigned);
  f.first_sector.fill(kUnassigned);
  f.int_sector.fill(kUnassigned);
  f.opt_real = kUnassigned;
  f.opt_real_count = 0;
  f.const_dir = kUnassigned;
  f.const_dir_len = 0;
  f.loaded = false;
}

// Offset of column k when the directory holds it and entry j of a column of
// `width` words per entry lies inside the sector; -1 otherwise.
INTEGER column_offset(int k, INTEGER j, INTEGER width) {
  const CoFamily& f = g_cof;
  if (f.const_dir == kUnassigned || k < 1 || k > cocd::kWords || f.const_dir_len < cocd::kWords)
    return -1;
  if (j < 1 || j > g_co.nc1()) return -1;
  const INTEGER off = cm_geti(f.const_dir + k);
  const std::int64_t last = std::int64_t{off} + width * std::int64_t{j};
  if (off < cocd::kWords || last > f.const_dir_len) return -1;
  return off;
}

}  // namespace

void co_forget() {
  g_co = start_value<CoClassBlock>();
  g_cof = start_value<CoFamily>();
  unpublish();
}

void COOLDS(INTEGER dim, const INTEGER* master, INTEGER mode) {
  CoFamily& f = g_cof;
  co_forget();
  ds_read_header(dim, master, ds::kCo, ds_ref(f.head));
  read_control();
  // The vapour-liquid counts walk the stream's component vectors, which
  // hold the class-1 count of entries.
  const INTEGER nc1 = g_co.nc1();
  if (g_co.nv() < 0 || g_co.nv() > nc1 || g_co.nl() < 0 || g_co.nl() > nc1) co_damaged("COOLDS");
  for (int k : cof::kDataBlocks) read_data(k);
  ds_begin_index(ds::kCoCompIndex, f.index1, f.head.ptr(cof::kIndex1));
  ds_begin_index(ds::kCoSegIndex, f.segments, f.head.ptr(cof::kSegments));
  ds_begin_index(ds::kCoCompIndex, f.index2, f.head.ptr(cof::kIndex2));
  for (INTEGER kind = 1; kind <= 2; ++kind) {
    const int k = kind == 1 ? cof::kSpecial1 : cof::kSpecial2;
    INTEGER count = 0, status = 0;
    CMSPBL(count, spb::kRead, kind, f.len_of(k), f.core_of(k), status);
  }
  ds_create_slots(ds::kCoSlotLevel, ds::kCoSlotHier, ds::kCoSlots, mode, f.slots1);
  ds_create_slots(ds::kCoSlotLevel, ds::kCoSlotHier, ds::kCoSlots, mode, f.slots2);
  for (int i = 0; i < 3; ++i)
    ds_begin_paged(ds::kCoPaged, f.paged[static_cast<std::size_t>(i)], f.head.ptr(cof::kPaged1 + i));
  SEGCNT(f.seg_total, f.seg_normal);
  f.loaded = true;
}

void COCLSS(INTEGER dim, INTEGER* master) {
  CoFamily& f = g_cof;
  if (!f.loaded) return;
  INTEGER& ccore = f.core_of(cof::kControl);
  if (ccore != kUnassigned) {
    SBSETC(f.len_of(cof::kControl), ccore);
    const INTEGER n = class_words();
    std::copy_n(g_co.word.begin(), n, cm_ivec(ds_sector(sb::kInt, cof::kControlSector), n).p);
    ds_write_block(f.head.ptr(cof::kControl), f.len_of(cof::kControl), ccore);
  }
  CIFLUS();
  CEFLUS();
  for (int k : cof::kDataBlocks) ds_write_block(f.head.ptr(k), f.len_of(k), f.core_of(k));
  ds_kill_slots(f.slots1);
  ds_kill_slots(f.slots2);
  ds_end_index(f.index1, f.head.ptr(cof::kIndex1));
  ds_end_index(f.segments, f.head.ptr(cof::kSegments));
  ds_end_index(f.index2, f.head.ptr(cof::kIndex2));
  for (INTEGER kind = 1; kind <= 2; ++kind) {
    const int k = kind == 1 ? cof::kSpecial1 : cof::kSpecial2;
    INTEGER count = 0, status = 0;
    CMSPBL(count, spb::kWrite, kind, f.len_of(k), f.core_of(k), status);
    ds_free_block(f.len_of(k), f.core_of(k));
  }
  for (int i = 0; i < 3; ++i)
    ds_end_paged(f.paged[static_cast<std::size_t>(i)], f.head.ptr(cof::kPaged1 + i));
  ds_write_header(dim, master, ds::kCo, ds_ref(f.head));
  unpublish();
}

void COCLRS(INTEGER, const INTEGER*) {
  CoFamily& f = g_cof;
  if (!f.loaded) return;
  for (int k = 1; k <= cof::kBlocks; ++k) ds_free_block(f.len_of(k), f.core_of(k));
  ds_kill_slots(f.slots1);
  ds_kill_slots(f.slots2);
  ds_clear_index(f.index1);
  ds_clear_index(f.segments);
  ds_clear_index(f.index2);
  for (INTEGER& h : f.paged) ds_clear_paged(h);
  unpublish();
}

CoRealColumn co_real_column(int k) {
  const INTEGER off = column_offset(k, 1, 2);
  if (off < 0) return {};
  const INTEGER held = static_cast<INTEGER>((std::int64_t{g_cof.const_dir_len} - off) / 2);
  return {(g_cof.const_dir + off) / 2, std::min(g_co.nc1(), held)};
}

REAL co_const_real(int k, INTEGER j) { return co_real_column(k).at(j); }

INTEGER co_const_column(int k) {
  const INTEGER off = column_offset(k, g_co.nc1(), 2);
  return off < 0 ? kUnassigned : (g_cof.const_dir + off) / 2;
}

INTEGER co_const_int(int k, INTEGER j) {
  const INTEGER off = column_offset(k, j, 1);
  return off < 0 ? kUndefInt : cm_geti(g_cof.const_dir + off + j);
}

void CIFLUS() { ds_flush_slots(g_cof.slots1, g_cof.index1); }

void CEFLUS() { ds_flush_slots(g_cof.slots2, g_cof.index2); }

void SEGCNT(INTEGER& total, INTEGER& normal) {
  total = 0;
  normal = 0;
  const INTEGER h = g_cof.segments;
  if (h == kUnassigned) return;
  INTEGER live = 0;
  FBICNT(h, total, live);
  for (INTEGER n = 1; n <= total; ++n) {
    FChar<ds::kCoSegIndex.namelen> name;
    INTEGER pdp[dp::kLen] = {}, data[ds::kCoSegIndex.datalen] = {}, status = 0;
    FBINUM(kFbGet, h, n, name.txt(), pdp, data, status);
    if (status == 0 && data[0] == 2) ++normal;
  }
}

REAL comp_const(int rv, INTEGER c) {
  const INTEGER pos = co_descriptor(1).rvec(rv);
  if (c < 1 || c > g_co.nc1() || pos == kUnassigned || pos == kUndefInt) return kUndefReal;
  if (!co_vector_holds(1, codesc::kIntVectors + rv, c)) co_damaged("COCONS");
  return cm_getr(pos + c);
}

CompConstColumn comp_const_column(int rv) {
  CompConstColumn col;
  col.rv = rv;
  const INTEGER pos = co_descriptor(1).rvec(rv), n = g_co.nc1();
  if (pos == kUnassigned || pos == kUndefInt || n < 1) return col;
  if (!co_vector_holds(1, codesc::kIntVectors + rv, n)) return col;
  col.pos = pos;
  col.last = n;
  return col;
}

void co_point_vector(int word, INTEGER pos, INTEGER entries) {
  if (word < 1 || word > codesc::kWords) return;
  co_descriptor(1).w(word) = pos;
  g_cof.vec_len[static_cast<std::size_t>(word - 1)] = std::max<INTEGER>(entries, 0);
}

bool co_vector_holds(int icl, int word, INTEGER n) {
  if (icl < 1 || icl > 2 || word < 1 || word > codesc::kWords) return false;
  const INTEGER pos = co_descriptor(icl).w(word);
  if (pos == kUnassigned || pos == kUndefInt) return false;
  if (n <= 0) return true;
  // Class 2's entries follow class 1's: its vector is class 1's moved on by
  // the class-1 count, within the same sector.
  const std::int64_t before = icl == 2 ? std::max<INTEGER>(g_co.nc1(), 0) : 0;
  return before + n <= g_cof.vec_len[static_cast<std::size_t>(word - 1)];
}

void co_damaged(Str routine) {
  ERABRT("CO", routine, " ", "COMPONENT COUNTS BEYOND THE COMPONENT DATA BLOCK");
}

}  // namespace tvx
