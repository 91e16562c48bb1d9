// Stream evaluation of the refinery property sets into the stream's
// auxiliary records: requested and unrequested slots, the kept slots 54-58,
// the plausibility test (with the signed indices exempt), the user slots,
// the record as re-read, and the evaluation the stream property results
// start.
#include "petro/stsprp.hpp"

#include "datamgr/entblk.hpp"
#include "datamgr/srform.hpp"
#include "dbaccess/srprop.hpp"
#include "petro/stnamp.hpp"
#include "rptest.hpp"

namespace tvx::rptest {
namespace {

class Stsprp : public RpDb {
 protected:
  // Makes SPLIT current and its generic or user record present, with
  // values v in slots 54..58 and an old tag, then evaluates.
  static INTEGER split() {
    const INTEGER n = ISRNO("SPLIT");
    SRSET(n, kSrWritable);
    return n;
  }
  struct Record {
    std::vector<REAL> v;
    std::vector<INTEGER> tag;
  };
  // The stored record of the kind, read afresh.
  static Record stored(INTEGER kind) {
    INTEGER st = -1;
    SRAUX(kSrAuxRead, kind, sr::kWork, st);
    EXPECT_EQ(st, 0);
    const bool generic = kind == stsp::kGenericKind;
    const INTEGER reals = g_ent.rf(generic ? rf::kK11Reals : rf::kK12Reals);
    const INTEGER ints = g_ent.rf(generic ? rf::kK11Ints : rf::kK12Ints);
    Record r;
    const int n = generic ? rps::kGenericSlots : rps::kUserSlots;
    r.v.assign(static_cast<std::size_t>(n + 1), 0.0);
    r.tag.assign(static_cast<std::size_t>(n + 1), 0);
    for (int k = 1; k <= n; ++k) {
      r.v[static_cast<std::size_t>(k)] = cm_getr(reals + k);
      r.tag[static_cast<std::size_t>(k)] = cm_geti(ints + k);
    }
    return r;
  }
};

TEST_F(Stsprp, GenericSetOfTheStream) {
  const INTEGER n = split();
  // An earlier record: slots 54..58 hold values, slot 2 an old tag.
  INTEGER st = -1;
  SRAUX(kSrAuxRead, stsp::kGenericKind, sr::kWork, st);
  if (st != 0) SRAUX(kSrAuxForm, stsp::kGenericKind, sr::kWork, st);
  ASSERT_EQ(st, 0);
  const INTEGER reals = g_ent.rf(rf::kK11Reals), ints = g_ent.rf(rf::kK11Ints);
  const REAL kept[5] = {0.25, -3.0, 1500.0, 0.0, 7.5};
  for (int k = 54; k <= 58; ++k) {
    cm_setr(reals + k, kept[k - 54]);
    cm_seti(ints + k, 900 + k);
  }
  cm_seti(ints + 2, 77);
  SRAUX(kSrAuxWrite, stsp::kGenericKind, sr::kWork, st);

  // Requested: SULF, CCR, VIND, PEN, ANIL (about 5 K), CPWX, TAN (negative),
  // CLOU (372: no transform), POUR (absent), JT and BULK (kept slots).
  const INTEGER asked[] = {5, 39, 36, 37, 64, 94, 42, 2, 3, 54, 56};
  for (INTEGER k : asked) {
    g_sprq.flag[static_cast<std::size_t>(k - 1)] = 1;
    g_sprq.tag[static_cast<std::size_t>(k - 1)] = 1000 + k;
  }
  g_sprq.n_generic = static_cast<INTEGER>(std::size(asked));
  const RVec& z = sstest::kZ;
  STSPRP(z.data(), kNc, rps::kGeneric, n, 1500.0);
  const Record r = stored(stsp::kGenericKind);

  auto named = [&](INTEGER k) {
    REAL v = 0.0;
    STNAMP(k, z.data(), kNc, v, 1500.0);
    return v;
  };
  const REAL aniline = blend_sum(z, kAniline, 1), congeal = blend_sum(z, kCongeal, 1);
  ASSERT_LE(aniline, stsp::kTempFloor);
  ASSERT_GT(congeal, stsp::kTempFloor);
  struct Slot {
    INTEGER k;
    REAL value;
    INTEGER tag;
  };
  const Slot slots[] = {
      {5, blend_sum(z, kSulfur, 1), 1005},
      {39, named(39), 1039},
      {36, -1.2, 1036},           // a negative viscosity index is kept
      {37, -1.2, 1037},           // 372 blends linearly; a negative index is kept
      {64, kUndefReal, 1064},     // a temperature not above 10 K
      {94, congeal, 1094},
      {42, kUndefReal, 1042},     // a negative acid number
      {2, kUndefReal, 1002},
      {3, kUndefReal, 1003},
      {26, kUndefReal, 0},        // present but not requested
      {101, kUndefReal, 0},
      {54, 0.25, 954},            // kept as held, tag untouched
      {55, -3.0, 955},            // not requested: kept even if implausible
      {56, 1500.0, 956},
      {57, 0.0, 957},
      {58, 7.5, 958},
  };
  for (const Slot& s : slots) {
    EXPECT_NEAR(r.v[static_cast<std::size_t>(s.k)], s.value, 1e-12 * std::fabs(s.value)) << s.k;
    EXPECT_EQ(r.tag[static_cast<std::size_t>(s.k)], s.tag) << s.k;
  }
  for (int k = 2; k <= 101; ++k) {
    const bool req = g_sprq.flag[static_cast<std::size_t>(k - 1)] == 1;
    if (!req && (k < 54 || k > 58)) {
      EXPECT_EQ(r.v[static_cast<std::size_t>(k)], kUndefReal) << k;
      EXPECT_EQ(r.tag[static_cast<std::size_t>(k)], 0) << k;
    }
  }

  // A requested kept slot is still tested: BULK 0.0 would fail it.
  g_sprq.flag[57 - 1] = 1;
  STSPRP(z.data(), kNc, rps::kGeneric, n, 1500.0);
  EXPECT_EQ(stored(stsp::kGenericKind).v[57], kUndefReal);
}

TEST_F(Stsprp, PlausibilityByValueClass) {
  struct Case {
    INTEGER k, cls;
    REAL v;
    bool ok;
  };
  const Case cases[] = {
      {64, rpd::kClassTemp, 10.0, false}, {64, rpd::kClassTemp, 10.5, true},
      {2, rpd::kClassTemp, -5.0, false},  {5, rpd::kClassMass, 0.0, false},
      {5, rpd::kClassMass, 1e-9, true},   {42, rpd::kClassOther, -0.5, false},
      {37, rpd::kClassOther, -1.2, true}, {36, rpd::kClassOther, -40.0, true},
      {37, rpd::kClassOther, kUndefReal, false}, {88, rpd::kClassHeat, 4.3e4, true},
  };
  for (const Case& c : cases) EXPECT_EQ(rp_plausible(c.k, c.cls, c.v), c.ok) << c.k << " " << c.v;
}

TEST_F(Stsprp, UserSetOfTheStream) {
  const INTEGER n = split();
  const INTEGER users[] = {3, 0, 12, -1, 7, 4};
  for (std::size_t j = 0; j < std::size(users); ++j) g_sprq.user[j] = users[j];
  g_sprq.n_user = 4;
  const RVec& z = sstest::kZ;
  STSPRP(z.data(), kNc, rps::kUser, n, 1500.0);
  const Record r = stored(stsp::kUserKind);
  EXPECT_NEAR(r.v[1], blend_sum(z, kUser3, 2), 1e-12);
  EXPECT_EQ(r.v[2], kUndefReal);  // user number 0
  EXPECT_DOUBLE_EQ(r.v[3], 29.447);
  EXPECT_EQ(r.v[4], kUndefReal);
  EXPECT_NEAR(r.v[5], std::pow(10.0, kUser7A * (std::log10(blend_sum(z, kUser7, 3)) - kUser7B)), 1e-9);
  EXPECT_EQ(r.v[6], kUndefReal);  // user 4 is absent
  for (int k = 7; k <= rps::kUserSlots; ++k) EXPECT_EQ(r.v[static_cast<std::size_t>(k)], kUndefReal);
}

// A record that can be neither read nor formed (no slot structure for its
// kind) ends the run with the keyed message's stop code.
TEST_F(Stsprp, RecordThatCannotBeFormed) {
  for (INTEGER kind : {stsp::kGenericKind, stsp::kUserKind}) {
    EXPECT_EXIT(
        {
          const INTEGER n = split();
          g_ent.sr.aux_handle(kind) = kUnassigned;
          STSPRP(sstest::kZ.data(), kNc, kind == stsp::kGenericKind ? rps::kGeneric : rps::kUser, n, 1500.0);
        },
        ::testing::ExitedWithCode(15), "")
        << kind;
  }
}

TEST_F(Stsprp, StreamPropertyResultsEvaluateTheRequestedSets) {
  g_sprq.flag[rpn::kSulf - 1] = 1;
  g_sprq.tag[rpn::kSulf - 1] = 11;
  g_sprq.n_generic = 1;
  g_sprq.user[0] = 3;
  g_sprq.n_user = 1;
  const INTEGER n = ISRNO("SPLIT");
  INTEGER st = -1;
  SRPROP(kSrpEverything, n, 0, st);
  ASSERT_EQ(st, 0);
  SRSET(n, kSrWritable);
  const RVec& z = sstest::kZ;
  const Record g = stored(stsp::kGenericKind);
  EXPECT_NEAR(g.v[rpn::kSulf], blend_sum(z, kSulfur, 1), 1e-12);
  EXPECT_EQ(g.tag[rpn::kSulf], 11);
  EXPECT_NEAR(stored(stsp::kUserKind).v[1], blend_sum(z, kUser3, 2), 1e-12);
}

}  // namespace
}  // namespace tvx::rptest
