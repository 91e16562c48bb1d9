#include "datamgr/sbrdc.hpp"

#include <unordered_set>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/finew.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

namespace {

// The stored block must have the total length its pointer gave.
void check_length(const INTEGER* block, const INTEGER* dp, Str routine) {
  const Vec<const INTEGER> blk(block, sb::kTotal), ptr(dp, dp::kLen);
  const INTEGER t = blk(sb::kTotal);
  if (t == ptr(dp::kTotal)) return;
  ERAINT("POINTER", ptr(dp::kAddress));
  ERAINT("TOT LEN", ptr(dp::kTotal));
  ERAINT("BLK LEN", t);
  sb_abort(routine, "BLOCK LENGTH DOES NOT MATCH DISK POINTER");
}

// Reads nwords of block iblk into buf and makes it current at base.
void read_raw(INTEGER* buf, INTEGER nwords, INTEGER iblk, INTEGER base, bool in_arena,
              Str routine) {
  INTEGER a = iblk;
  FILEIO(kFiRead, buf, nwords, nwords, a);
  sb_check(buf, nwords, routine);
  SBSET(nwords, buf);
  SBCVTL();
  SBCVTP(base, in_arena);
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing.

void SBWRT(INTEGER len, const INTEGER* block, INTEGER* dp, INTEGER& istat) {
  sb_check(block, len, "SBWRT");
  SBCHKP(dp, istat);
  Vec<INTEGER> d(dp, dp::kLen);
  const Vec<const INTEGER> blk(block, len);
  auto header_to_pointer = [&] {
    for (int w = sb::kType; w <= sb::kSub2; ++w) {
      if (d(dp::kType + w - 1) != blk(w)) istat = 1;
      d(dp::kType + w - 1) = blk(w);
    }
  };
  if (istat == 0 && d(dp::kTotal) != blk(sb::kTotal)) {
    // The block no longer fits its space: give the space back.
    INTEGER old = d(dp::kAddress);
    FILFRE(d(dp::kTotal), old);
    d(dp::kAddress) = kNone;
    istat = 1;
  }
  // The space a block takes is its total length alone: a block of the same
  // total length is rewritten where it is, whatever else its pointer said.
  header_to_pointer();
  const INTEGER total = d(dp::kTotal);
  FILEIO(kFiWrite, const_cast<INTEGER*>(block), total, total, d(dp::kAddress));
}

void SBWTC(INTEGER len, INTEGER icore, INTEGER* dp, INTEGER& istat) {
  sb_enter("SBWTC");
  SBWRT(len, cm_ivec(icore, len).p, dp, istat);
}

void SBWTA(INTEGER len, const INTEGER* array, INTEGER* dp, INTEGER& istat) {
  sb_enter("SBWTA");
  SBWRT(len, array, dp, istat);
}

void SBWWRT(INTEGER icore, INTEGER nwords, INTEGER& iblk) {
  sb_enter("SBWWRT");
  FILEIO(kFiWrite, cm_ivec(icore, nwords).p, nwords, nwords, iblk);
}

// ---------------------------------------------------------------------------
// Reading.

void SBRDC(INTEGER& len, INTEGER& icore, const INTEGER* dp, INTEGER& istat) {
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  sb_enter("SBRDC");
  SBCHKP(dp, istat);
  if (istat != 0) return;
  const INTEGER need = ptr(dp::kTotal);
  if (icore == kUnassigned) {
    fi_check_extent(ptr(dp::kAddress), need);
    const INTEGER area = ICMGTI(need, 10);
    if (area == 0) {
      ERAINT("REQUIRE", need);
      sb_abort("SBRDC", "NOT ENOUGH SPACE AVAILABLE TO GET NEW CORE AREA");
    }
    icore = area;
    len = need;
  } else if (len < need) {
    ERAINT("REQUIRE", need);
    ERAINT("AVAIL", len);
    sb_abort("SBRDC", "NOT ENOUGH SPACE AVAILABLE IN EXISTING CORE AREA");
  }
  INTEGER* buf = cm_ivec(icore, need).p;
  INTEGER a = ptr(dp::kAddress);
  FILEIO(kFiRead, buf, need, need, a);
  check_length(buf, dp, "SBRDC");
  sb_check(buf, need, "SBRDC");
  SBSET(need, buf);
  SBCVTL();
  SBCVTP(icore, true);
}

void SBRDA(INTEGER len, INTEGER* array, const INTEGER* dp, INTEGER& istat) {
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  sb_enter("SBRDA");
  SBCHKP(dp, istat);
  if (istat != 0) return;
  const INTEGER need = ptr(dp::kTotal);
  if (len < need) {
    ERAINT("REQUIRE", need);
    ERAINT("AVAIL", len);
    sb_abort("SBRDA", "NOT ENOUGH SPACE AVAILABLE IN USER ARRAY");
  }
  INTEGER a = ptr(dp::kAddress);
  FILEIO(kFiRead, array, need, need, a);
  check_length(array, dp, "SBRDA");
  sb_check(array, need, "SBRDA");
  SBSET(need, array);
  SBCVTL();
  SBCVTP(0, false);
}

void SBURD(INTEGER len, INTEGER* array, INTEGER nwords, INTEGER iblk) {
  sb_enter("SBURD");
  if (len < nwords) {
    ERAINT("REQUIRE", nwords);
    ERAINT("AVAIL", len);
    sb_abort("SBURD", "NOT ENOUGH SPACE AVAILABLE IN USER ARRAY");
  }
  read_raw(array, nwords, iblk, 0, false, "SBURD");
}

void SBWRD(INTEGER icore, INTEGER nwords, INTEGER iblk) {
  sb_enter("SBWRD");
  read_raw(cm_ivec(icore, nwords).p, nwords, iblk, icore, true, "SBWRD");
}

// ---------------------------------------------------------------------------
// Deleting a tree of blocks.

namespace {

// A block of the walk: its arena area and the place the walk has reached in
// its disk-pointer sectors (sector, entry, and the secondary entries done).
struct Frame {
  INTEGER len = 0, core = kUnassigned;
  INTEGER s = 1, e = 1, j = 0;
};

// The next pointer of the current block (the frame's) that locates a block.

// A pointer names a stored block unless its address is "no block", or it is
// an empty entry (no address, no length) as older records may hold.
bool names_block(const INTEGER* dp) {
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  return ptr(dp::kAddress) != kNone && ptr(dp::kAddress) > 0 && ptr(dp::kTotal) > 0;
}
bool next_child(Frame& f, INTEGER* child) {
  SbTables& t = g_sb;
  for (; f.s <= t.nsect(sb::kDP); ++f.s, f.e = 1, f.j = 0) {
    if (t.entlen(sb::kDP, f.s) != sb::kDpEntry) continue;
    for (; f.e <= t.count(sb::kDP, f.s); ++f.e, f.j = 0) {
      const INTEGER w1 = cm_geti(t.position(sb::kDP, f.s) + (f.e - 1) * sb::kDpEntry + dp::kSecondary);
      // A primary entry that names a secondary sector holds one pointer per
      // secondary entry; a sector number out of range is refused by SBGETC.
      const bool split = w1 != 0;
      const INTEGER n2 = !split ? 1 : w1 >= 1 && w1 <= t.nsect(sb::kDP) ? t.count(sb::kDP, w1) : 1;
      while (f.j < n2) {
        ++f.j;
        SBGETC(f.len, f.core, f.s, f.e, split ? f.j : 0, child);
        if (names_block(child)) return true;
      }
    }
  }
  return false;
}

}  // namespace

void TSDELE(INTEGER* dp) {
  const Vec<INTEGER> ptr(dp, dp::kLen);
  std::vector<Frame> stack;
  std::unordered_set<INTEGER> seen;
  // Reads the block of dp, frees its space and makes it the walk's top.
  auto enter = [&] {
    if (!seen.insert(ptr(dp::kAddress)).second) return;
    Frame f;
    INTEGER istat = 0;
    SBRDC(f.len, f.core, dp, istat);
    if (istat != 0) return;
    INTEGER a = ptr(dp::kAddress);
    FILFRE(ptr(dp::kTotal), a);
    stack.push_back(f);
  };
  if (names_block(dp)) enter();
  while (!stack.empty()) {
    // A child named before has been deleted already and is passed over.
    if (next_child(stack.back(), dp)) {
      enter();
      continue;
    }
    CMFREI(stack.back().core);
    stack.pop_back();
    if (!stack.empty()) SBSETC(stack.back().len, stack.back().core);
  }
  SBMISS(dp);
}

}  // namespace tvx
