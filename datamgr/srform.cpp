#include "datamgr/srform.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/scfind.hpp"
#include "datamgr/srset.hpp"
#include "runtime/chstor.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/tlvlmx.hpp"

namespace tvx {

namespace {

// ---------------------------------------------------------------------------
// Part lists.

constexpr int kMaxParts = 100;  // most sectors of one kind in any form (kind 24: 86)
constexpr int kMaxSizing = 18;

// The sector lists of one record form, built part by part. A part sized by a
// sizing value refers to it by its negative number.
class Form {
 public:
  // n parts of the given length (items, or entries of 9 words for disk
  // pointers) of a sector kind.
  Form& add(int kind, INTEGER length, int n = 1) {
    const Vec<int> count(n_, sb::kKinds);
    const Mat<INTEGER> parts(&cnt_[0][0], kMaxParts, sb::kKinds);
    for (int i = 0; i < n; ++i) parts(++count(kind), kind) = length;
    return *this;
  }
  // Appends a sizing value; returns the length that refers to it.
  INTEGER size(INTEGER v) {
    Vec<INTEGER>(siz_, kMaxSizing)(++nsiz_) = v;
    return -nsiz_;
  }
  SbLayout layout() const {
    const Vec<const int> count(n_, sb::kKinds);
    const Mat<const INTEGER> parts(&cnt_[0][0], kMaxParts, sb::kKinds);
    SbLayout l;
    for (int k = 1; k <= sb::kKinds; ++k)
      if (count(k) > 0) l.kind(k, count(k), parts.col(k).p, k <= sb::kVAT ? kDpLens : nullptr);
    l.sizing(nsiz_, siz_);
    return l;
  }

 private:
  static constexpr INTEGER kDpLens[kMaxParts] = {
#define TVX_NINE9 9, 9, 9, 9, 9, 9, 9, 9, 9, 9
      TVX_NINE9, TVX_NINE9, TVX_NINE9, TVX_NINE9, TVX_NINE9,
      TVX_NINE9, TVX_NINE9, TVX_NINE9, TVX_NINE9, TVX_NINE9
#undef TVX_NINE9
  };
  int n_[sb::kKinds] = {};                     // parts of each kind
  INTEGER cnt_[sb::kKinds][kMaxParts] = {};  // their lengths, kind by kind
  INTEGER nsiz_ = 0;
  INTEGER siz_[kMaxSizing] = {};
};

constexpr int DP = sb::kDP, INT = sb::kInt, REALS = sb::kReal, DBL = sb::kDbl;

INTEGER nc() { return g_ccls.nc(); }
// Total component count, at least 1.
INTEGER nt() { return std::max<INTEGER>(g_ccls.w(cc::kTotal), 1); }
INTEGER c(int k) { return g_ent.sr.head(k); }
INTEGER x(int k) { return g_ent.x(k); }
INTEGER t(int k) { return g_ent.rf(k); }

// The parts of each record kind, one builder per form.
void parts0(Form& f) {
  const INTEGER n = f.size(nc());
  f.add(DP, sr::kAuxKinds).add(INT, sr::kIntHeadLen).add(INT, sr::kInt2Len);
  f.add(REALS, sr::kRealHeadLen).add(REALS, n, sr::kVectors);
}

void parts1(Form& f) {
  const INTEGER s[10] = {f.size(c(5)),  f.size(c(6)),  f.size(c(7)),  f.size(c(9)),
                         f.size(c(10)), f.size(c(11)), f.size(c(12)), f.size(c(13)),
                         f.size(c(8)),  f.size(c(14))};
  f.add(REALS, s[0]).add(REALS, s[1], 16);
  for (int k = 2; k <= 7; ++k) f.add(REALS, s[k], 8);
  f.add(REALS, s[8], 2).add(REALS, s[9], 4);
}

void parts2(Form& f) {
  const INTEGER c3 = f.size(c(3)), n = f.size(nc()), c4 = f.size(c(4));
  f.add(REALS, 5).add(REALS, c3, 2).add(REALS, n, 2).add(REALS, c4);
}

void parts3(Form& f) {
  const INTEGER n = f.size(nc()), n3 = f.size(3 * nc());
  f.add(INT, n);
  f.add(REALS, 7).add(REALS, n, 5).add(REALS, 7).add(REALS, n, 5).add(REALS, n3);
}

void parts4(Form& f) {
  f.add(REALS, 26, 3);
  f.add(REALS, g_ccls.w(cc::kSolids1) < 1 ? 0 : 26);
  f.add(REALS, g_ccls.w(cc::kSolids2) < 1 ? 0 : 15);
}

void parts5(Form& f) {
  const INTEGER n = f.size(nc());
  f.add(INT, 2).add(INT, 4);
  for (int k = 0; k < 4; ++k) f.add(REALS, 11).add(REALS, n);
}

void parts6(Form& f) {
  f.add(INT, 4, 4).add(REALS, 40, 4);
}

void parts7(Form& f) {
  f.add(INT, 4, 5).add(REALS, 40, 5);
}

void parts8(Form& f) {
  const INTEGER x1 = f.size(x(1)), n1 = f.size(nc()), n2 = f.size(nc());
  f.add(INT, 70).add(INT, x1).add(INT, n1).add(INT, n2).add(INT, 8);
  f.add(REALS, 41).add(REALS, x1).add(REALS, n1).add(REALS, n2);
}

void parts9(Form& f) {
  INTEGER s[6];
  for (int k = 0; k < 6; ++k) s[k] = f.size(t(rf::kT150 + k));
  const INTEGER t150 = s[0], t151 = s[1], t152 = s[2], t153 = s[3], t154 = s[4], t155 = s[5];
  const INTEGER t154x3 = f.size(3 * t(rf::kT154)), t155x3 = f.size(3 * t(rf::kT155));
  f.add(DP, t154).add(DP, t155);
  f.add(INT, 35).add(INT, t154, 2).add(INT, t155, 2).add(INT, t153);
  f.add(INT, t154x3).add(INT, t155x3).add(INT, t154x3).add(INT, t155x3);
  f.add(REALS, 16).add(REALS, t150, 2).add(REALS, t151, 2).add(REALS, t152, 2).add(REALS, t153);
}

void parts10(Form& f) {
  const INTEGER t156 = f.size(t(rf::kT156)), t157 = f.size(t(rf::kT157)), t158 = f.size(t(rf::kT158));
  const INTEGER d1 = f.size(89), d2 = f.size(60);
  f.add(DP, d1).add(DP, d2);
  f.add(INT, 6).add(INT, t157);
  f.add(REALS, 5).add(REALS, t156, 7).add(REALS, t157, 5).add(REALS, t158);
}

// Kinds 11, 31.
void parts11(Form& f) {
  f.add(INT, 101).add(REALS, 101);
}

void parts12(Form& f) {
  f.add(INT, 60).add(REALS, 60);
}

void parts13(Form& f) {
  f.add(INT, 10).add(INT, 30).add(REALS, 20).add(REALS, 30, 3);
}

void parts14(Form& f) {
  const INTEGER n = f.size(nc()), n2 = f.size(nc() * nc());
  f.add(INT, 7);
  f.add(REALS, 20).add(REALS, n, 5).add(REALS, n2, 2).add(REALS, n, 11).add(REALS, n2, 2);
}

void parts15(Form& f) {
  const INTEGER t1 = f.size(t(rf::kT1)), t2 = f.size(t(rf::kT2)), t3 = f.size(t(rf::kT3));
  const INTEGER t3x3 = f.size(3 * t(rf::kT3));
  f.add(DP, t3);
  f.add(INT, 4).add(INT, t3, 2).add(INT, t2).add(INT, t1).add(INT, t3x3, 2);
  f.add(REALS, t2, 6).add(REALS, t1).add(REALS, t2, 2);
}

void parts16(Form& f) {
  const INTEGER n = f.size(nc()), n3 = f.size(3 * nc());
  const INTEGER s3 = f.size(5 * nc() * (nc() - 1) / 2);
  f.add(INT, n);
  f.add(REALS, 2).add(REALS, n, 2).add(REALS, n3).add(REALS, n).add(REALS, s3, 4);
}

void parts17(Form& f) {
  f.add(REALS, 303, 4);
}

void parts18(Form& f) {
  f.add(INT, 10).add(INT, f.size(x(1)));
}

// Kinds 19, 20.
void parts19(Form& f) {
  // X1..X4, then four sizing values of the component total.
  const INTEGER x1 = f.size(x(1)), x2 = f.size(x(2)), x3 = f.size(x(3)), x4 = f.size(x(4));
  const INTEGER n1 = f.size(nt()), n2 = f.size(nt()), n3 = f.size(nt()), n4 = f.size(nt());
  f.add(INT, 33).add(INT, n1).add(INT, x4, 2).add(INT, n1).add(INT, n2).add(INT, n3);
  f.add(INT, n4, 2);
  f.add(REALS, 20).add(REALS, x1, 2).add(REALS, x2, 2).add(REALS, x3, 2);
  f.add(REALS, n2).add(REALS, n3).add(REALS, n4);
}

// Kinds 22, 23, 25, 26.
void parts22(Form& f) {
  const INTEGER x1 = f.size(3 * x(1)), x2 = f.size(x(2));
  f.add(INT, 2).add(INT, x1).add(DBL, x2);
}

// Kinds 24, 27.
void parts24(Form& f) {
  for (int k = 1; k <= ent::kExtraDims; ++k) f.size(x(k));
  f.add(INT, 103);
  INTEGER d, item_kind;
  for (INTEGER i = 1; i <= 85; ++i) {
    PCNS2C(i, d, item_kind);
    f.add(INT, -d);
  }
  for (INTEGER i = 1; i <= 85; ++i) {
    PCNS2C(i, d, item_kind);
    f.add(DBL, -(d + 9));
  }
}

void parts28(Form& f) {
  f.add(INT, 4, 2).add(REALS, 40, 2);
}

void parts29(Form& f) {
  f.add(INT, 1).add(REALS, f.size(72));
}

void parts30(Form& f) {
  f.add(REALS, 127);
}

using PartsFn = void (*)(Form& f);

// Builder of each kind 0..31; null: no parts (kind 21).
constexpr PartsFn kParts[sr::kAuxKinds + 1] = {
    /*  0 */ parts0, parts1, parts2, parts3,
    /*  4 */ parts4, parts5, parts6, parts7,
    /*  8 */ parts8, parts9, parts10, parts11,
    /* 12 */ parts12, parts13, parts14, parts15,
    /* 16 */ parts16, parts17, parts18, parts19,
    /* 20 */ parts19, nullptr, parts22, parts22,
    /* 24 */ parts24, parts22, parts22, parts24,
    /* 28 */ parts28, parts29, parts30, parts11,
};

// The parts of a record kind.
void build(INTEGER kind, Form& f) {
  if (kind >= 0 && kind <= sr::kAuxKinds && kParts[kind] != nullptr) kParts[kind](f);
}

// ---------------------------------------------------------------------------
// Parts of the current block.

INTEGER pos(int kind, int s) { return g_sb.position(kind, s); }
INTEGER items(int kind, int s) { return g_sb.count(kind, s); }
INTEGER nsect(int kind) { return g_sb.nsect(kind); }

void fill_ints(int s, INTEGER v) {
  const INTEGER p = pos(INT, s), n = items(INT, s);
  if (n > 0) std::fill_n(cm_ivec(p, n).p, n, v);
}
// Every integer part from s1 to s2.
void fill_ints(int s1, int s2, INTEGER v) {
  for (int s = s1; s <= s2; ++s) fill_ints(s, v);
}
void set_int(int s, int w, INTEGER v) { cm_seti(pos(INT, s) + w, v); }

void fill_reals(int kind, int s, REAL v) {
  const INTEGER p = pos(kind, s), n = items(kind, s);
  if (n > 0) std::fill_n(cm_rvec(p, n).p, n, v);
}
// Every real (or double) part from s1 to s2; s2 0 means the last.
void fill_reals(int kind, int s1, int s2, REAL v) {
  if (s2 == 0) s2 = nsect(kind);
  for (int s = s1; s <= s2; ++s) fill_reals(kind, s, v);
}

// Stream record the auxiliary record being formed belongs to: the one an
// auxiliary access named, else the stream at position 2; 0 when none.
INTEGER form_record() {
  if (g_ent.sr.form_record != kUnassigned) return g_ent.sr.form_record;
  const CurStream& cs = g_head.cur(sr::kWork);
  return cs.stream() != 0 ? cs.w(sr::kCore) : 0;
}

// Integer part 1 words that a new record of kinds 8, 9, 19 and 20 sets.
namespace init_word {
constexpr int kK8Sizes = 43;            // kind 8, words 43-45: X1, NC, NC
constexpr int kK8Code = 9;              // kind 8: a fixed code word
constexpr INTEGER kK8CodeValue = 110330000;
constexpr int kK8Open = 42;             // kind 8: left undefined
constexpr int kK9ZeroFirst = 12, kK9ZeroLast = 17;  // kind 9: words 12-17 cleared
constexpr int kK9ZeroPair = 25;         // kind 9: words 25-26 cleared
constexpr int kK19CountFirst = 19, kK19CountLast = 22;  // kinds 19, 20: NT
}  // namespace init_word

// Initial content of a newly laid-out record of a kind (the layout is zero).
void initialise(INTEGER kind) {
  using namespace init_word;
  // Every disk pointer of a new record locates no block: a zero entry would
  // name block address 0 to the deletion of the stream's blocks.
  for (int s = 1; s <= nsect(DP); ++s)
    for (INTEGER e = 0; e < items(DP, s); ++e) cm_seti(pos(DP, s) + sb::kDpEntry * e + dp::kAddress, kNone);
  switch (kind) {
    case 0: {
      INTEGER ierr;
      const INTEGER text = pos(INT, 2) + sr::kInt2Text;
      CHSTOR(" ", cm_ivec(text - 1, sr::kInt2Len - sr::kInt2Ints).p,
             sr::kInt2Len - sr::kInt2Ints, ierr);
      break;
    }
    case 2: {
      fill_reals(REALS, 1, 0, kUndefReal);
      const int last = nsect(REALS);
      if (items(REALS, last) > 0) cm_setr(pos(REALS, last) + items(REALS, last), 0.0);
      break;
    }
    case 3:
      fill_reals(REALS, 1, 6, kUndefReal);
      // Distribution coefficients never set read as 1.0 (no split).
      fill_reals(REALS, 13, 1.0);
      break;
    case 4: {
      fill_reals(REALS, 1, 0, kUndefReal);
      CurStream s;
      const INTEGER rec = form_record();
      if (rec != 0 && sr_locate(rec, s)) cm_int(s.ih(sr::kIhFlags)) = IBTMSK(cm_geti(s.ih(sr::kIhFlags)), 1);
      break;
    }
    case 5:
      for (int w = 1; w <= 4; ++w) set_int(2, w, 5 - w);
      break;
    case 6:
    case 7:
    case 28:
    case 29:
    case 30:
      fill_reals(REALS, 1, 0, kUndefReal);
      if (kind == 6 || kind == 7) SRAINI(kind);
      break;
    case 8:
      fill_reals(REALS, 1, 0, kUndefReal);
      set_int(1, kK8Sizes, x(1));
      set_int(1, kK8Sizes + 1, nc());
      set_int(1, kK8Sizes + 2, nc());
      set_int(1, kK8Code, kK8CodeValue);
      set_int(1, kK8Open, kUndefInt);
      break;
    case 9:
      fill_ints(1, 6, kUndefInt);
      fill_reals(REALS, 1, 0, kUndefReal);
      for (int w = kK9ZeroFirst; w <= kK9ZeroLast; ++w) set_int(1, w, 0);
      set_int(1, kK9ZeroPair, 0);
      set_int(1, kK9ZeroPair + 1, 0);
      break;
    case 13:
      fill_ints(1, kUndefInt);
      fill_reals(REALS, 1, kUndefReal);
      break;
    case 15:
      fill_ints(4, kUndefInt);
      fill_reals(REALS, 1, 0, kUndefReal);
      break;
    case 18:
      set_int(1, 2, x(1));
      break;
    case 19:
    case 20:
      fill_ints(1, nsect(INT), kUndefInt);
      for (int w = kK19CountFirst; w <= kK19CountLast; ++w) set_int(1, w, nt());
      fill_reals(REALS, 1, 0, kUndefReal);
      break;
    case 22:
    case 23:
    case 25:
    case 26:
    case 24:
    case 27:
      fill_reals(DBL, 1, 0, kUndefReal);
      break;
    default:  // 1, 10, 11, 12, 14, 16, 17, 31: all zero
      break;
  }
}

// One run of record form table words: from word on, the positions of parts
// first, first + step, ... up to last of one sector kind.
struct Run {
  int word, sector, first, last, step = 1;
};
constexpr int kMaxRuns = 9;
// The runs a kind publishes; a run of word 0 ends the row.
struct PublishRow {
  Run runs[kMaxRuns];
};

// Part positions each kind publishes, one row per kind 0..31. Kinds 0 and
// 18..27 publish none; kinds 2 and 3 add the words of publish_items.
constexpr PublishRow kPublish[sr::kAuxKinds + 1] = {
    /* 0 */ {},
    /* 1 */ {{{rf::kK1Reals, REALS, 1, 71}}},
    /* 2 */ {{{rf::kK2Reals, REALS, 2, 6}}},
    /* 3 */ {{{rf::kK3Ints, INT, 1, 1}, {rf::kK3Phases, REALS, 1, 6}, {rf::kK3Last, REALS, 13, 13}}},
    /* 4 */ {{{rf::kK4Reals, REALS, 1, 5}}},
    /* 5 */ {{{rf::kK5Ints, INT, 1, 2}, {rf::kK5Reals, REALS, 1, 7, 2}, {rf::kK5Reals + 4, REALS, 2, 8, 2}}},
    /* 6 */ {{{rf::kK6Reals, REALS, 1, 4}}},
    /* 7 */ {{{rf::kK7Reals, REALS, 1, 5}}},
    /* 8 */ {{{rf::kK8Ints, INT, 1, 4}, {rf::kK8Reals, REALS, 1, 4}, {rf::kK8Int5, INT, 5, 5}}},
    /* 9 */ {{{rf::kK9Ptrs, DP, 1, 2}, {rf::kK9Ints, INT, 1, 5}, {rf::kK9Int7, INT, 7, 7},
              {rf::kK9Int9, INT, 9, 9}, {rf::kK9Int8, INT, 8, 8}, {rf::kK9Int10, INT, 10, 10},
              {rf::kK9Reals, REALS, 1, 7}, {rf::kK9Int6, INT, 6, 6}, {rf::kK9Real8, REALS, 8, 8}}},
    /* 10 */ {{{rf::kK10Ptrs, DP, 1, 2}, {rf::kK10Ints, INT, 1, 2}, {rf::kK10Reals, REALS, 1, 6},
               {rf::kK10Real8, REALS, 8, 8}, {rf::kK10Real7, REALS, 7, 7}, {rf::kK10Reals9, REALS, 9, 14}}},
    /* 11 */ {{{rf::kK11Reals, REALS, 1, 1}, {rf::kK11Ints, INT, 1, 1}}},
    /* 12 */ {{{rf::kK12Reals, REALS, 1, 1}, {rf::kK12Ints, INT, 1, 1}}},
    /* 13 */ {{{rf::kK13Ints, INT, 1, 2}, {rf::kK13Reals, REALS, 1, 4}}},
    /* 14 */ {{{rf::kK14Ints, INT, 1, 1}, {rf::kK14Reals, REALS, 1, 21}}},
    /* 15 */ {{{rf::kK15Ptrs, DP, 1, 1}, {rf::kK15Ints, INT, 1, 7}, {rf::kK15Reals, REALS, 1, 9}}},
    /* 16 */ {{{rf::kK16Ints, INT, 1, 1}, {rf::kK16Reals, REALS, 1, 9}}},
    /* 17 */ {{{rf::kK17Reals, REALS, 1, 4}}},
    /* 18 */ {}, /* 19 */ {}, /* 20 */ {}, /* 21 */ {}, /* 22 */ {}, /* 23 */ {},
    /* 24 */ {}, /* 25 */ {}, /* 26 */ {}, /* 27 */ {},
    /* 28 */ {{{rf::kK28Reals, REALS, 1, 2}}},
    /* 29 */ {{{rf::kK29Reals, REALS, 1, 1}}},
    /* 30 */ {{{rf::kK30Reals, REALS, 1, 1}}},
    /* 31 */ {{{rf::kK11Reals, REALS, 1, 1}, {rf::kK11Ints, INT, 1, 1}}},
};

// Words that name items rather than parts: kind 2's first five items, kind
// 3's group length, against which its phase parts are published one group
// early.
void publish_items(INTEGER kind) {
  EntityControl& e = g_ent;
  if (kind == 2) {
    for (int k = 1; k <= 5; ++k) e.rf(rf::kK2Items + k - 1) = pos(REALS, 1) + k;
  } else if (kind == 3) {
    const INTEGER group = 5 * nc() + 7;
    e.rf(rf::kK3Group) = group;
    for (int s = 1; s <= 6; ++s) e.rf(rf::kK3Phases + s - 1) -= group;
  }
}

// Publishes the part positions of the current block as a record of the kind.
void publish(INTEGER kind) {
  for (const Run& r : kPublish[kind].runs) {
    if (r.word == 0) break;
    int w = r.word;
    for (int s = r.first; s <= r.last; s += r.step) g_ent.rf(w++) = pos(r.sector, s);
  }
  publish_items(kind);
}

// ---------------------------------------------------------------------------
// Property cache initialisation.

// a x b, undefined when either is undefined.
REAL times(REAL a, REAL b) { return is_undef(a) || is_undef(b) ? kUndefReal : a * b; }
// 1 - a, undefined when a is.
REAL one_minus(REAL a) { return is_undef(a) ? kUndefReal : 1.0 - a; }
// a > 0 for a defined a.
bool positive(REAL a) { return !is_undef(a) && a > 0.0; }

// Elements 1..3 of a phase part at real position p: temperature, pressure and
// amount when the condition holds, else zeros.
void phase_part(INTEGER p, bool holds, REAL temp, REAL pres, REAL amount) {
  cm_setr(p + 1, holds ? temp : 0.0);
  cm_setr(p + 2, holds ? pres : 0.0);
  cm_setr(p + 3, holds ? amount : 0.0);
}

}  // namespace

// ---------------------------------------------------------------------------

namespace {

// Arrays of a kind's directory in a block: lengths (or counts), offsets.
constexpr int kDirLengths = 0, kDirOffsets = 1;

// Core index of the word of sector s in array a of the kind's directory in
// the block at core; 0 when there is no block or no such sector.
INTEGER directory_word(INTEGER core, int kind, int s, int a) {
  if (core <= 0 || core == kUnassigned) return 0;
  const INTEGER n = cm_geti(core + sb::kCount + kind);
  if (s < 1 || s > n) return 0;
  return core + cm_geti(core + sb::kDirOff + kind) + a * n + s;
}

// Items of sector s of a kind in the block at core, a length that names a
// sizing value resolved through it; -1 when there is no block or no such
// sector.
INTEGER sector_items(INTEGER core, int kind, int s) {
  const INTEGER at = directory_word(core, kind, s, kDirLengths);
  if (at == 0) return -1;
  const INTEGER c = cm_geti(at);
  return c >= 0 ? c : cm_geti(core + cm_geti(core + sb::kSizOff) - c);
}

}  // namespace

INTEGER sr_sector(INTEGER core, int kind, int s) {
  const INTEGER at = directory_word(core, kind, s, kDirOffsets);
  if (at == 0) return 0;
  const INTEGER off = cm_geti(at);
  return kind == sb::kReal ? ICMI2R(core + off) : core + off;
}

bool sr_locate(INTEGER core, CurStream& t) {
  const auto parts = sr_table_parts(nc());
  for (const SrTablePart& p : parts)
    if (sector_items(core, p.kind, p.sector) < p.items) return false;
  t.w(sr::kCore) = core;
  for (const SrTablePart& p : parts) t.w(p.word) = sr_sector(core, p.kind, p.sector);
  return true;
}

void SRFORM(INTEGER mode, INTEGER kind, INTEGER& size, INTEGER& core) {
  if (kind == 21 || kind < 0 || kind > sr::kAuxKinds) return;
  ++g_ent.sr.stamp;
  if (const int w = sr::aux_table_word(kind); w != 0) g_head.aux_word(w) = core;
  if (mode == kSrPublish) {
    publish(kind);
    return;
  }
  Form f;
  build(kind, f);
  INTEGER ierr = 0;
  if (mode == kSrSize) {
    SBMLTF(0, ierr, f.layout());
    size = g_sb.h(sb::kTotal);
    size += size % 2;
    if (kind == 0) g_ent.sr.head(sr::kHeadRecLen) = size;
    return;
  }
  if (mode != kSrLayout) return;
  SBMLTC(size, core, 0, ierr, f.layout());
  publish(kind);  // before the caches are initialised from their positions
  initialise(kind);
  if (const int w = sr::aux_table_word(kind); w != 0) g_head.aux_word(w) = core;
}

void SRAINI(INTEGER kind) {
  if (kind != 6 && kind != 7) return;
  ++g_ent.sr.stamp;
  CurStream s;
  const INTEGER rec = form_record();
  if (rec == 0 || !sr_locate(rec, s)) return;
  const int first = kind == 6 ? rf::kK6Reals : rf::kK7Reals;
  for (int p = 0; p < (kind == 6 ? 4 : 5); ++p)
    if (g_ent.rf(first + p) <= 0) return;  // no cache of the kind laid out
  auto rh = [&](int w) { return cm_getr(s.rh(w)); };
  auto part = [&](int p) { return g_ent.rf(first + p - 1); };
  const REAL temp = rh(sr::kRhTemp), pres = rh(sr::kRhPres), rate = rh(sr::kRhRate);
  const INTEGER sw = g_ent.cache_switch();

  if (kind == 6) {
    phase_part(part(1), positive(rate), temp, pres, rate);
    const int fractions[3] = {sr::kRhVapour, sr::kRhLiquid, sr::kRhSolid};
    for (int p = 2; p <= 4; ++p) {
      const REAL f = rh(fractions[p - 2]);
      phase_part(part(p), positive(f), temp, pres, sw != 0 ? 0.0 : times(rate, f));
    }
    if (!is_undef(rh(sr::kRhWord30)) && rh(sr::kRhWord30) > 1e-20)
      cm_setr(part(3) + 39, rh(sr::kRhWord29));
    return;
  }

  // Kind 7: water-free amounts. The water component counts only when it lies
  // within the component vectors.
  const INTEGER w = g_head.water;
  const bool water = w >= 1 && w <= nc();
  auto dry = [&](REAL amount, int v) {
    return water ? times(amount, one_minus(cm_getr(s.vec(v, w)))) : amount;
  };
  const REAL fw = rh(sr::kRhWater), fv = rh(sr::kRhVapour), fl = rh(sr::kRhLiquid);
  struct Phase {
    bool holds;
    REAL amount;
  };
  const Phase phases[5] = {
      {positive(rate), dry(times(rate, one_minus(fw)), 1)},
      {positive(fv), dry(times(rate, fv), 2)},
      {positive(fl), dry(times(rate, fl), 3)},
      {positive(one_minus(fw)), times(one_minus(fw), rate)},
      {positive(fw), times(rate, fw)},
  };
  for (int p = 1; p <= 5; ++p) {
    const Phase& ph = Vec<const Phase>(phases, 5)(p);
    phase_part(part(p), ph.holds, temp, pres, ph.holds && sw == 1 ? 0.0 : ph.amount);
  }
}

// ---------------------------------------------------------------------------
// Auxiliary record access.

namespace {

// Number of slots of the structure at handle.
INTEGER slot_count(INTEGER handle) { return cm_geti(handle + sc::kCount); }

// The position's slot of the kind's structure for a record of length words;
// slot 0 when there is none. Auxiliary slots are never left changed, so an
// eviction request is only answered by asking again.
void aux_slot(INTEGER handle, INTEGER position, INTEGER length, INTEGER& slot, INTEGER& core) {
  INTEGER state;
  do {
    SCFIND(position, length, position, handle, slot, core, state);
  } while (slot != 0 && state > 0);
}

void aux_access(INTEGER option, INTEGER kind, INTEGER position, INTEGER& status, INTEGER stream) {
  sr_enter("SRAUX");
  status = 0;
  SrClass& cls = g_ent.sr;
  ++cls.stamp;
  const INTEGER handle = kind >= 1 && kind <= sr::kAuxKinds ? cls.aux_handle(kind) : kUnassigned;
  if (handle <= 0 || handle >= kUnassigned || position < 1 || position > sr::kPositions ||
      position > slot_count(handle)) {
    status = 2;
    return;
  }
  INTEGER dp[dp::kLen];
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  INTEGER slot, core;

  if (option == kSrAuxWrite) {
    INTEGER entity, length, level, write, hier;
    SCGET(handle, position, entity, length, core, level, write, hier);
    const INTEGER owner = cls.owner(kind, position);
    INTEGER rec;
    const INTEGER rec_len = owner > 0 && length > 0 ? sr_resident(owner, rec) : 0;
    if (rec_len == 0) {
      status = 1;
      return;
    }
    SBGETC(rec_len, rec, 1, kind, 0, dp);
    // An entry of total length 0 or less (a fresh record's entries are zero)
    // names no record yet: the write places a new block.
    if (ptr(dp::kTotal) <= 0) SBMISS(dp);
    INTEGER changed;
    SBWTC(length, core, dp, changed);
    if (changed == 1) {
      SBPUTC(rec_len, rec, 1, kind, 0, dp);
      // The stream record now differs from its stored copy.
      INTEGER rslot, rcore;
      SCLOC(owner, cls.slots, rslot, rcore);
      if (rslot != 0) SCSET(cls.slots, rslot, "WRITE", "INCREASE", 1);
    }
    return;
  }
  if (option != kSrAuxForm && option != kSrAuxRead) return;

  INTEGER rec;
  const INTEGER rec_len = sr_resident(stream, rec);
  if (rec_len == 0 || (option == kSrAuxForm && kind == 21)) {
    status = 1;
    return;
  }
  INTEGER size;
  if (option == kSrAuxForm) {
    core = kUnassigned;
    SRFORM(kSrSize, kind, size, core);
    aux_slot(handle, position, size, slot, core);
    if (slot == 0) {
      status = 2;
      return;
    }
    cls.form_record = rec;
    SRFORM(kSrLayout, kind, size, core);
    cls.form_record = kUnassigned;
  } else {
    SBGETC(rec_len, rec, 1, kind, 0, dp);
    size = ptr(dp::kTotal);
    if (size <= 0 || ptr(dp::kAddress) == kNone) {
      status = 1;
      return;
    }
    aux_slot(handle, position, size, slot, core);
    if (slot == 0) {
      status = 2;
      return;
    }
    INTEGER len = size, st;
    SBRDC(len, core, dp, st);
    if (st != 0) {
      status = 1;
      return;
    }
    SRFORM(kSrPublish, kind, size, core);
  }
  cls.owner(kind, position) = stream;
  g_ent.last_size = size;
  g_ent.last_core = core;
}

}  // namespace

void SRAUX(INTEGER option, INTEGER kind, INTEGER position, INTEGER& status) {
  aux_access(option, kind, position, status, g_head.cur(sr::kWork).stream());
}

void SRAUX(INTEGER option, INTEGER kind, INTEGER position, INTEGER& status, INTEGER stream) {
  aux_access(option, kind, position, status, stream);
}

}  // namespace tvx
