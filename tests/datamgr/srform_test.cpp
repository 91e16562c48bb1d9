// Stream record form, auxiliary records and the property cache start values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datamgr/sbrdc.hpp"
#include "runtime/chstor.hpp"
#include "srtest.hpp"
#include "tests/datamgr/abort_text.hpp"

namespace tvx::fitest {
namespace {

using StreamForm = StreamClass;

// ---------------------------------------------------------------------------
// The stream record.

TEST_F(StreamForm, RecordLengthFollowsTheLayout) {
  // Header 22, one sizing value (NC), directories of one disk-pointer sector
  // (3 words), two integer sectors (2 x 2) and five real sectors (5 x 2);
  // then 31 x 9 pointer words, 46 + 69 integers, no padding at 434, and
  // (95 + 4 NC) reals of two words.
  const INTEGER header = 22 + 1 + 3 + 2 * 2 + 5 * 2;
  const INTEGER ints = 31 * 9 + 46 + 69;
  const INTEGER reals = 2 * (95 + 4 * kNC);
  ASSERT_EQ((header + ints) % 2, 0);
  INTEGER size = 0, core = kUnassigned;
  SRFORM(kSrSize, 0, size, core);
  EXPECT_EQ(size, header + ints + reals);
  EXPECT_EQ(size, 704);
  EXPECT_EQ(g_ent.sr.head(sr::kHeadRecLen), 704);
}

TEST_F(StreamForm, NewRecordContents) {
  const INTEGER s = create("FEED");
  const CurStream& t = g_head.cur(sr::kWork);
  ASSERT_EQ(t.stream(), s);
  for (int k = 1; k <= sr::kIntHeadLen; ++k)
    EXPECT_EQ(ih(k), k == 19 || k == 20 ? kUndefInt : 0) << "integer header word " << k;
  for (int k = 1; k <= sr::kRealHeadLen; ++k)
    EXPECT_EQ(rh(k), k == 31 || k == 35 ? 0.0 : kUndefReal) << "real header word " << k;
  for (int i = 1; i <= kNC; ++i) {
    EXPECT_EQ(vec(1, i), kUndefReal);
    for (int v = 2; v <= 4; ++v) EXPECT_EQ(vec(v, i), 0.0);
  }
  for (int w = 1; w <= 5; ++w) EXPECT_EQ(cm_geti(t.w(sr::kInt2) + w), 0);
  FChar<256> text("x");
  INTEGER ierr;
  CHRETR(text.txt(), cm_ivec(t.w(sr::kInt2) + 5, 64).p, 64, ierr);
  EXPECT_TRUE(fblank(text));
  // No auxiliary records: every pointer entry is empty (total length 0, no
  // block).
  for (int k = 1; k <= sr::kAuxKinds; ++k) {
    Ptr entry;
    std::copy_n(cm_ivec(t.w(sr::kAuxPtrs) + 9 * (k - 1), 9).p, 9, entry.begin());
    EXPECT_EQ(entry, no_block()) << k;
  }

  // Written at once: the stored copy has the same words.
  const Stored st = stored(s);
  ASSERT_EQ(st.status, sr::kNormal);
  ASSERT_NE(st.dp[dp::kAddress - 1], kNone);
  INTEGER len = 0, copy = kUnassigned, istat;
  SBRDC(len, copy, st.dp.data(), istat);
  EXPECT_EQ(words(copy, len), words(t.w(sr::kCore), len));
  // The slot is pinned at level 1 and marked changed.
  const SlotInfo si = slot_of(s);
  EXPECT_EQ(si.level, 1);
  EXPECT_EQ(si.write, 1);
  EXPECT_EQ(g_ent.last_size, 704);
  EXPECT_EQ(g_ent.last_core, t.w(sr::kCore));
}

// ---------------------------------------------------------------------------
// Auxiliary kinds: what forming lays out, initialises and publishes.

struct KindCase {
  INTEGER kind;
  std::function<void(INTEGER core)> check;
};

REAL real_at(INTEGER r) { return cm_getr(r); }
INTEGER int_at(INTEGER i) { return cm_geti(i); }
int aux_word(INTEGER kind) { return sr::aux_table_word(kind); }
// Position of integer part s of the block at core, from its directory.
INTEGER int_part(INTEGER core, int s) {
  const INTEGER n = cm_geti(core + sb::kCount + sb::kInt), dir = cm_geti(core + sb::kDirOff + sb::kInt);
  return core + cm_geti(core + dir + n + s);
}

TEST_F(StreamForm, FormingEachKind) {
  // Dimensions of the kinds sized by class header, extra dimension and
  // record form table words.
  g_ent.sr.head(3) = 2;  // C3
  g_ent.sr.head(4) = 3;  // C4
  g_ent.x(1) = 5;        // X1
  create("A");
  const std::vector<KindCase> cases = {
      {2,
       [](INTEGER) {
         // Parts 5, C3, C3, NC, NC, C4 one after the other; every element
         // undefined but the very last.
         EntityControl& e = g_ent;
         const INTEGER p1 = e.rf(rf::kK2Items) - 1;
         for (int k = 1; k <= 5; ++k) EXPECT_EQ(e.rf(rf::kK2Items + k - 1), p1 + k);
         const INTEGER lengths[6] = {5, 2, 2, kNC, kNC, 3};
         INTEGER p = p1;
         for (int j = 2; j <= 6; ++j) {
           p += lengths[j - 2];
           EXPECT_EQ(e.rf(rf::kK2Reals + j - 2), p) << "part " << j;
         }
         const INTEGER total = 5 + 2 + 2 + 2 * kNC + 3;
         for (int k = 1; k < total; ++k) EXPECT_EQ(real_at(p1 + k), kUndefReal) << k;
         EXPECT_EQ(real_at(p1 + total), 0.0);
       }},
      {3,
       [](INTEGER) {
         EntityControl& e = g_ent;
         const INTEGER group = 5 * kNC + 7;
         EXPECT_EQ(e.rf(rf::kK3Group), group);
         // Phase 1 of part 1 starts at word 108 + the group length; phase 2
         // (real part 7) one group later and starts zero.
         const INTEGER phase1 = e.rf(rf::kK3Phases) + group;
         for (int k = 1; k <= group; ++k) EXPECT_EQ(real_at(phase1 + k), kUndefReal);
         for (int k = 1; k <= group; ++k) EXPECT_EQ(real_at(phase1 + group + k), 0.0);
         EXPECT_EQ(e.rf(rf::kK3Last), phase1 + 2 * group);  // part 13 follows
         EXPECT_EQ(int_at(e.rf(rf::kK3Ints) + 1), 0);
       }},
      {4,
       [&](INTEGER) {
         for (int j = 1; j <= 3; ++j)
           for (int k = 1; k <= 26; ++k) EXPECT_EQ(real_at(g_ent.rf(rf::kK4Reals + j - 1) + k), kUndefReal);
       }},
      {5,
       [](INTEGER) {
         for (int w = 1; w <= 4; ++w) EXPECT_EQ(int_at(g_ent.rf(rf::kK5Ints + 1) + w), 5 - w);
         // Words 122..129 name real parts 1, 3, 5, 7, 2, 4, 6, 8 of 11 and NC elements.
         EXPECT_EQ(g_ent.rf(rf::kK5Reals + 4) - g_ent.rf(rf::kK5Reals), 11);
         EXPECT_EQ(g_ent.rf(rf::kK5Reals + 1) - g_ent.rf(rf::kK5Reals + 4), kNC);
         EXPECT_EQ(g_ent.rf(rf::kK5Reals + 7) - g_ent.rf(rf::kK5Reals + 3), 11);
       }},
      {6,
       [](INTEGER) {
         for (int j = 0; j < 4; ++j) EXPECT_EQ(real_at(g_ent.rf(rf::kK6Reals + j) + 4), kUndefReal);
         // A fresh stream has no rate: the phase parts start at zero.
         EXPECT_EQ(real_at(g_ent.rf(rf::kK6Reals) + 3), 0.0);
       }},
      {7, [](INTEGER) { EXPECT_EQ(real_at(g_ent.rf(rf::kK7Reals + 4) + 40), kUndefReal); }},
      {8,
       [](INTEGER) {
         const INTEGER i1 = g_ent.rf(rf::kK8Ints);
         EXPECT_EQ(int_at(i1 + 43), 5);
         EXPECT_EQ(int_at(i1 + 44), kNC);
         EXPECT_EQ(int_at(i1 + 45), kNC);
         EXPECT_EQ(int_at(i1 + 9), 110330000);
         EXPECT_EQ(int_at(i1 + 42), kUndefInt);
         EXPECT_EQ(int_at(i1 + 1), 0);
         EXPECT_EQ(real_at(g_ent.rf(rf::kK8Reals) + 41), kUndefReal);
         EXPECT_EQ(g_ent.rf(rf::kK8Ints + 1) - i1, 70);  // integer part 2 (X1 words) follows part 1
       }},
      {9,
       [](INTEGER) {
         const INTEGER i1 = g_ent.rf(rf::kK9Ints);
         for (int w = 1; w <= 35; ++w) {
           const bool zero = (w >= 12 && w <= 17) || w == 25 || w == 26;
           EXPECT_EQ(int_at(i1 + w), zero ? 0 : kUndefInt) << w;
         }
         EXPECT_EQ(real_at(g_ent.rf(rf::kK9Reals) + 16), kUndefReal);
       }},
      {14,
       [](INTEGER) {
         EXPECT_EQ(g_ent.rf(rf::kK14Reals + 1) - g_ent.rf(rf::kK14Reals), 20);  // real part 2 after 20 elements
         EXPECT_EQ(g_ent.rf(rf::kK14Reals + 6) - g_ent.rf(rf::kK14Reals + 5), kNC);
         EXPECT_EQ(g_ent.rf(rf::kK14Reals + 7) - g_ent.rf(rf::kK14Reals + 6), kNC * kNC);  // an NC x NC part
         EXPECT_EQ(real_at(g_ent.rf(rf::kK14Reals + 20) + kNC * kNC), 0.0);
         EXPECT_EQ(int_at(g_ent.rf(rf::kK14Ints) + 7), 0);
       }},
      {16,
       [](INTEGER) {
         EXPECT_EQ(g_ent.rf(rf::kK16Reals + 4) - g_ent.rf(rf::kK16Reals + 3), 3 * kNC);
         EXPECT_EQ(g_ent.rf(rf::kK16Reals + 6) - g_ent.rf(rf::kK16Reals + 5), 5 * kNC * (kNC - 1) / 2);
       }},
      {18,
       [](INTEGER core) {
         EXPECT_EQ(g_head.aux_word(aux_word(18)), core);
         EXPECT_EQ(int_at(int_part(core, 1) + 2), 5);  // X1
       }},
      {19,
       [](INTEGER core) {
         EXPECT_EQ(g_head.aux_word(aux_word(19)), core);
         const INTEGER i1 = int_part(core, 1);
         for (int w = 1; w <= 33; ++w)
           EXPECT_EQ(int_at(i1 + w), w >= 19 && w <= 22 ? kNC : kUndefInt) << w;
       }},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    INTEGER status = -1;
    SRAUX(kSrAuxForm, c.kind, sr::kWork, status);
    ASSERT_EQ(status, 0);
    if (const int w = aux_word(c.kind)) {
      EXPECT_EQ(g_head.aux_word(w), g_ent.last_core);
    }
    c.check(g_ent.last_core);
  }
}

TEST_F(StreamForm, KindFourKeepsOnlyBitZeroOfTheFlagWord) {
  create("A");
  for (const auto& [before, after] : {std::pair{6, 0}, {7, 1}, {-1, 0}}) {
    ih(sr::kIhFlags) = before;
    INTEGER status;
    SRAUX(kSrAuxForm, 4, sr::kWork, status);
    EXPECT_EQ(ih(sr::kIhFlags), after) << before;
  }
}

TEST_F(StreamForm, KindFourSolidPartsFollowTheSolidsCounts) {
  create("A");
  // Lengths of parts 4 and 5; a part of length 0 still takes one element.
  for (const auto& [s1, s2, len4, len5] : {std::tuple{0, 0, 0, 0}, {1, 0, 26, 0}, {0, 2, 0, 15}}) {
    g_ccls.w(cc::kSolids1) = s1;
    g_ccls.w(cc::kSolids2) = s2;
    INTEGER status;
    SRAUX(kSrAuxForm, 4, sr::kWork, status);
    EXPECT_EQ(g_sb.count(sb::kReal, 4), len4);
    EXPECT_EQ(g_sb.count(sb::kReal, 5), len5);
    EXPECT_EQ(g_ent.rf(rf::kK4Reals + 4) - g_ent.rf(rf::kK4Reals + 3), std::max(len4, 1));
  }
}

TEST_F(StreamForm, KindTwentyOneHasNoForm) {
  create("A");
  const auto aux = g_head.aux;
  const auto rf = g_ent.record_form;
  INTEGER size = 7, core = 123;
  for (INTEGER mode : {kSrPublish, kSrSize, kSrLayout}) SRFORM(mode, 21, size, core);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(core, 123);
  INTEGER status;
  SRAUX(kSrAuxForm, 21, sr::kWork, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(aux, g_head.aux);
  EXPECT_EQ(rf, g_ent.record_form);
}

// ---------------------------------------------------------------------------
// SRAUX statuses.

TEST_F(StreamForm, AuxStatuses) {
  const INTEGER a = create("A");
  INTEGER status = -1;
  // No record of the kind stored: status 1, the slot untouched.
  SRAUX(kSrAuxRead, 3, sr::kView, status);
  EXPECT_EQ(status, 1);
  INTEGER entity, length, core, level, write, hier;
  SCGET(g_ent.sr.aux_handle(3), sr::kView, entity, length, core, level, write, hier);
  EXPECT_EQ(entity, -1);
  EXPECT_EQ(length, 0);
  // Nothing in the position's slot to write back.
  SRAUX(kSrAuxWrite, 3, sr::kView, status);
  EXPECT_EQ(status, 1);
  // Formed, written, read back: status 0.
  SRAUX(kSrAuxForm, 3, sr::kView, status);
  EXPECT_EQ(status, 0);
  const INTEGER group = g_ent.rf(rf::kK3Group);
  cm_setr(g_ent.rf(rf::kK3Phases) + group + 1, 42.5);
  SRAUX(kSrAuxWrite, 3, sr::kView, status);
  EXPECT_EQ(status, 0);
  SRAUX(kSrAuxRead, 3, sr::kWork, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cm_getr(g_ent.rf(rf::kK3Phases) + g_ent.rf(rf::kK3Group) + 1), 42.5);
  // The kind's structure does not exist (the stream data set is not
  // restored), or the position has no slot: status 2.
  SCKILL(g_ent.sr.aux_handle(5));
  for (const auto& [kind, position] : {std::pair{5, 2}, {3, 3}, {3, 0}, {0, 2}, {32, 1}}) {
    for (INTEGER option : {kSrAuxForm, kSrAuxRead, kSrAuxWrite}) {
      SRAUX(option, kind, position, status);
      EXPECT_EQ(status, 2) << kind << " " << position << " " << option;
    }
  }
  // No stream at position 2: nothing to form or read.
  SRKILL(a);
  SRAUX(kSrAuxForm, 3, sr::kWork, status);
  EXPECT_EQ(status, 1);
}

// The written record goes to the stream it was read for, not to the stream
// that is current when it is written back.
TEST_F(StreamForm, AuxWriteBackGoesToItsOwnStream) {
  const INTEGER a = create("A");
  INTEGER status;
  SRAUX(kSrAuxForm, 3, sr::kView, status);
  SRAUX(kSrAuxWrite, 3, sr::kView, status);
  SRAUX(kSrAuxRead, 3, sr::kView, status);  // A's record into position 1's slot
  ASSERT_EQ(status, 0);
  cm_setr(g_ent.rf(rf::kK3Phases) + g_ent.rf(rf::kK3Group) + 1, 7.25);
  const INTEGER b = create("B");  // now current at position 2
  ASSERT_EQ(g_head.cur(sr::kWork).stream(), b);
  SRAUX(kSrAuxWrite, 3, sr::kView, status);
  EXPECT_EQ(status, 0);
  // B still has no record of kind 3; A's stored one has the change.
  SRAUX(kSrAuxRead, 3, sr::kWork, status);
  EXPECT_EQ(status, 1);
  SRSET(a, kSrReadOnly);
  SRAUX(kSrAuxRead, 3, sr::kWork, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(cm_getr(g_ent.rf(rf::kK3Phases) + g_ent.rf(rf::kK3Group) + 1), 7.25);
}

// A new auxiliary pointer marks the stream record changed, so it reaches the
// stored stream record even when the stream was made current read-only.
TEST_F(StreamForm, NewAuxPointerIsWrittenBack) {
  const INTEGER a = create("A");
  const Ptr index = close_class();
  open_class(index);
  SRSET(a, kSrReadOnly);
  ASSERT_EQ(slot_of(a).write, 0);
  INTEGER status;
  SRAUX(kSrAuxForm, 6, sr::kWork, status);
  SRAUX(kSrAuxWrite, 6, sr::kWork, status);
  EXPECT_EQ(slot_of(a).write, 1);
  open_class(close_class());
  SRSET(a, kSrReadOnly);
  SRAUX(kSrAuxRead, 6, sr::kWork, status);
  EXPECT_EQ(status, 0);
}

// The second entry names a stream that no slot holds: its own record is paged
// in, and no other stream's record is touched.
TEST_F(StreamForm, AuxOfAStreamOutsideTheSlots) {
  const INTEGER a = create("A");
  INTEGER status;
  SRAUX(kSrAuxForm, 3, sr::kWork, status);
  cm_setr(g_ent.rf(rf::kK3Phases) + g_ent.rf(rf::kK3Group) + 1, 3.5);
  SRAUX(kSrAuxWrite, 3, sr::kWork, status);
  SRFREE(a, 0);
  // Enough streams to push A out of the stream slots.
  std::vector<INTEGER> others;
  for (int i = 0; i < sr::kRecSlots; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "O%d", i);
    others.push_back(create(id));
    SRFREE(others.back(), 0);
  }
  ASSERT_EQ(slot_of(a).slot, 0);
  // Every other record's pointer sector, before.
  std::vector<std::vector<INTEGER>> before;
  for (INTEGER o : others) {
    const SlotInfo si = slot_of(o);
    before.push_back(si.slot ? words(si.core, 300) : std::vector<INTEGER>{});
  }
  SRAUX(kSrAuxRead, 3, sr::kView, status, a);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(cm_getr(g_ent.rf(rf::kK3Phases) + g_ent.rf(rf::kK3Group) + 1), 3.5);
  cm_setr(g_ent.rf(rf::kK3Phases) + g_ent.rf(rf::kK3Group) + 1, 4.5);
  SRAUX(kSrAuxWrite, 3, sr::kView, status);
  EXPECT_EQ(status, 0);
  for (std::size_t i = 0; i < others.size(); ++i) {
    const SlotInfo si = slot_of(others[i]);
    if (si.slot != 0 && !before[i].empty()) {
      EXPECT_EQ(words(si.core, 300), before[i]) << i;
    }
  }
  SRSET(a, kSrReadOnly);
  SRAUX(kSrAuxRead, 3, sr::kWork, status);
  EXPECT_EQ(cm_getr(g_ent.rf(rf::kK3Phases) + g_ent.rf(rf::kK3Group) + 1), 4.5);
  // A stream without a record: nothing to read.
  INTEGER d, result;
  SRCREA(sr::kDeclared, "D", d, result);
  SRAUX(kSrAuxRead, 3, sr::kView, status, d);
  EXPECT_EQ(status, 1);
}

// A stored stream record cut short: forming an auxiliary record for a stream
// that no position shows pages the stream record in without the set-up, so
// its record form is checked where the new record reads it. A record whose
// directory gives the integer header, the real header or the component
// vectors shorter than the form (the block check passes it) is not read at
// the form's word numbers: kind 4 leaves the stream record as it is (the
// flag word lies past a header of ten words), kinds 6 and 7 keep their phase
// parts undefined (the rate lies past a real header of three reals, the
// water component's fractions past vectors one short). Each damage is first
// checked to change a word that holds the form's value; the sound record,
// restored, starts the caches from its header again.
TEST_F(StreamForm, FormingForAStoredRecordCutShortReadsNothingPastIt) {
  const INTEGER a = create("A");
  rh(sr::kRhTemp) = 350.0;
  rh(sr::kRhPres) = 200.0;
  rh(sr::kRhRate) = 10.0;
  rh(sr::kRhWater) = 0.2;
  rh(sr::kRhVapour) = 0.5;
  vec(1, kNC) = 0.25;
  ih(sr::kIhFlags) = 7;
  const INTEGER addr = stored(a).dp[dp::kAddress - 1];
  Ptr index = close_class();
  reattach();
  g_head.water = kNC;
  // Words of the stored block (1-based): the count of the first sector of a
  // kind in its directory, the first sizing value (the component count).
  const auto first_count = [&](int kind) { return stored_word(addr, sb::kDirOff + kind) + 1; };
  const struct {
    const char* what;
    INTEGER word, form, damaged, kind;
  } cases[] = {
      {"integer header of ten words", first_count(sb::kInt), sr::kIntHeadLen, 10, 4},
      {"real header of three reals", first_count(sb::kReal), sr::kRealHeadLen, 3, 6},
      {"component vectors one short", stored_word(addr, sb::kSizOff) + 1, kNC, kNC - 1, 7},
  };
  // Elements 1..3 of phase part 1 of the cache of kind 6 or 7 just formed.
  const auto phase_part_1 = [](INTEGER kind) {
    const INTEGER p = g_ent.rf(kind == 6 ? rf::kK6Reals : rf::kK7Reals);
    return std::vector<REAL>{cm_getr(p + 1), cm_getr(p + 2), cm_getr(p + 3)};
  };
  // Forms the record of the kind for A, paged in at no position; true when
  // the stream record in its slot is left as it was read.
  const auto form = [&](INTEGER kind) {
    open_class(index);
    EXPECT_EQ(slot_of(a).slot, 0) << "no set-up has read the record";
    INTEGER rec = 0;
    const INTEGER len = sr_resident(a, rec);
    EXPECT_GT(len, 0);
    const std::vector<INTEGER> read = words(rec, len);
    INTEGER status = -1;
    SRAUX(kSrAuxForm, kind, sr::kView, status, a);
    EXPECT_EQ(status, 0);
    return words(rec, len) == read;
  };
  const std::vector<REAL> undefined(3, kUndefReal);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(stored_word(addr, c.word), c.form);
    patch(addr, c.word, c.damaged);
    EXPECT_TRUE(form(c.kind)) << "the stream record is left as it is";
    if (c.kind != 4) {
      EXPECT_EQ(phase_part_1(c.kind), undefined);
    }
    index = close_class();
    patch(addr, c.word, c.form);
  }
  EXPECT_FALSE(form(4)) << "bit 0 of the flag word kept, the others cleared";
  index = close_class();
  form(6);
  EXPECT_EQ(phase_part_1(6), (std::vector<REAL>{350.0, 200.0, 10.0}));
  index = close_class();
  form(7);
  EXPECT_EQ(phase_part_1(7), (std::vector<REAL>{350.0, 200.0, 10.0 * (1.0 - 0.2) * (1.0 - 0.25)}));
}

// ---------------------------------------------------------------------------
// Property cache start values.

class PropertyCache : public StreamClass {
 protected:
  void SetUp() override {
    StreamClass::SetUp();
    create("S");
    rh(sr::kRhTemp) = 350.0;
    rh(sr::kRhPres) = 200.0;
  }
  // Elements 1..3 of part p of the cache of a kind, formed now.
  static std::vector<REAL> part(INTEGER kind, int p) {
    INTEGER status;
    SRAUX(kSrAuxForm, kind, sr::kWork, status);
    EXPECT_EQ(status, 0);
    const INTEGER pos = g_ent.rf((kind == 6 ? rf::kK6Reals : rf::kK7Reals) + p - 1);
    return {cm_getr(pos + 1), cm_getr(pos + 2), cm_getr(pos + 3)};
  }
  using V = std::vector<REAL>;
};

TEST_F(PropertyCache, WetCachePhases) {
  rh(sr::kRhRate) = 10.0;
  rh(sr::kRhVapour) = 0.25;
  EXPECT_EQ(part(6, 1), (V{350.0, 200.0, 10.0}));
  EXPECT_EQ(part(6, 2), (V{350.0, 200.0, 2.5}));
  EXPECT_EQ(part(6, 3), (V{0.0, 0.0, 0.0}));  // liquid fraction undefined
  rh(sr::kRhVapour) = 0.0;
  EXPECT_EQ(part(6, 2), (V{0.0, 0.0, 0.0}));
  // Word 39 of part 3 takes real header word 29 when word 30 is above 1e-20.
  rh(sr::kRhWord29) = 0.125;
  rh(sr::kRhWord30) = 1e-19;
  part(6, 3);
  EXPECT_EQ(cm_getr(g_ent.rf(rf::kK6Reals + 2) + 39), 0.125);
  // A non-zero cache switch leaves the phase amounts 0.
  rh(sr::kRhLiquid) = 0.5;
  g_ent.cache_options[0] = 1;
  EXPECT_EQ(part(6, 3), (V{350.0, 200.0, 0.0}));
}

TEST_F(PropertyCache, DryCachePhases) {
  rh(sr::kRhRate) = 10.0;
  rh(sr::kRhWater) = 1.0;
  rh(sr::kRhVapour) = 0.0;
  rh(sr::kRhLiquid) = 0.0;
  EXPECT_EQ(part(7, 4), (V{0.0, 0.0, 0.0}));
  EXPECT_EQ(part(7, 5), (V{350.0, 200.0, 10.0}));
  // With a water component: the vapour amount is rate x fraction x (1 - y_w).
  g_head.water = 3;
  rh(sr::kRhWater) = 0.2;
  rh(sr::kRhVapour) = 0.5;
  vec(1, 3) = 0.25;
  vec(2, 3) = 0.1;
  EXPECT_EQ(part(7, 1), (V{350.0, 200.0, 10.0 * (1.0 - 0.2) * (1.0 - 0.25)}));
  EXPECT_EQ(part(7, 2), (V{350.0, 200.0, 10.0 * 0.5 * (1.0 - 0.1)}));
  EXPECT_EQ(part(7, 4), (V{350.0, 200.0, (1.0 - 0.2) * 10.0}));
  EXPECT_EQ(part(7, 5), (V{350.0, 200.0, 10.0 * 0.2}));
  // Cache switch 1: the amounts of the parts that hold are 0.
  g_ent.cache_options[0] = 1;
  EXPECT_EQ(part(7, 5), (V{350.0, 200.0, 0.0}));
}

// An undefined header word or component fraction never enters arithmetic:
// the amount stays undefined, and a condition on it does not hold.
TEST_F(PropertyCache, UndefinedWordsStayUndefined) {
  // Rate undefined with a positive vapour fraction.
  rh(sr::kRhVapour) = 0.5;
  EXPECT_EQ(part(6, 2), (V{350.0, 200.0, kUndefReal}));
  EXPECT_EQ(part(7, 2), (V{350.0, 200.0, kUndefReal}));
  // Rate defined, water fraction undefined.
  rh(sr::kRhRate) = 10.0;
  EXPECT_EQ(part(7, 1), (V{350.0, 200.0, kUndefReal}));
  EXPECT_EQ(part(7, 4), (V{0.0, 0.0, 0.0}));
  EXPECT_EQ(part(7, 5), (V{0.0, 0.0, 0.0}));
  // Water fraction defined, the water component's vapour fraction undefined.
  g_head.water = 2;
  rh(sr::kRhWater) = 0.0;
  vec(2, 2) = kUndefReal;
  EXPECT_EQ(part(7, 2), (V{350.0, 200.0, kUndefReal}));
  // A water position outside the component vectors is no water component.
  g_head.water = kNC + 1;
  EXPECT_EQ(part(7, 2), (V{350.0, 200.0, 5.0}));
}

}  // namespace
}  // namespace tvx::fitest
