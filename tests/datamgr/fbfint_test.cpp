// Flat typed blocks and shortcut blocks: round trips, rewrites and moves, size
// checks, and the end of the run when no room is left (before any write).
#include "datamgr/fbfint.hpp"

#include "sbtest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

using Flat = BlockLayer;

TEST_F(Flat, IntegerBlockRoundTripRewriteAndMove) {
  std::vector<INTEGER> v{1, 2, 3, 4, 5};
  Ptr p = no_block();
  INTEGER status = -1;
  FBFINT(2, p.data(), 5, v.data(), status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p[dp::kType - 1], sb::kTypeInt);
  const INTEGER addr = p[dp::kAddress - 1];
  // Read into a larger array: only the stored length is filled.
  std::vector<INTEGER> r(8, -1);
  FBFINT(1, p.data(), 8, r.data(), status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(r, ElementsAre(1, 2, 3, 4, 5, -1, -1, -1));
  // Same length: rewritten in place.
  v[0] = 9;
  FBFINT(2, p.data(), 5, v.data(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p[dp::kAddress - 1], addr);
  // Longer: moved, the old space freed.
  v.resize(300, 7);
  FBFINT(2, p.data(), 300, v.data(), status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(p[dp::kAddress - 1], addr);
  EXPECT_TRUE(in_hole(addr));
  reattach();
  r.assign(300, 0);
  FBFINT(1, p.data(), 300, r.data(), status);
  EXPECT_EQ(r, v);
  // A pointer of the right type that locates no block reads nothing.
  Ptr none = no_block();
  none[dp::kType - 1] = sb::kTypeInt;
  r.assign(3, -4);
  FBFINT(1, none.data(), 3, r.data(), status);
  EXPECT_EQ(status, 1);
  EXPECT_THAT(r, ElementsAre(-4, -4, -4));
  // So does a "no block" pointer of any other type, as unwritten entries are.
  none[dp::kType - 1] = 0;
  FBFINT(1, none.data(), 3, r.data(), status);
  EXPECT_EQ(status, 1);
  std::string c(4, '?');
  FBFCHR(1, none.data(), Txt(c.data(), c.size()), status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(c, "????");
}

TEST_F(Flat, SingleAndCharacterBlocks) {
  std::vector<SINGLE> s{0.5f, -1.25f, 3e20f};
  Ptr ps = no_block();
  INTEGER status = 0;
  FBFSGL(2, ps.data(), 3, s.data(), status);
  EXPECT_EQ(ps[dp::kType - 1], sb::kTypeSingle);
  std::vector<SINGLE> rs(3);
  FBFSGL(1, ps.data(), 3, rs.data(), status);
  EXPECT_EQ(rs, s);
  EXPECT_THAT(abort_of([&] { FBFSGL(1, ps.data(), 2, rs.data(), status); }),
              aborts_with({"SINGLE PRECISION SIZES DO NOT MATCH", "SUBSYSTEM FB", "FAILED IN FBFSGL",
                           "FIL SIZ 3", "ARR SIZ 2"}));

  std::string t = "HELLO WORLD";
  Ptr pc = no_block();
  FBFCHR(2, pc.data(), Txt(t.data(), t.size()), status);
  EXPECT_EQ(pc[dp::kType - 1], sb::kTypeChar);
  std::string r(16, '?');
  FBFCHR(1, pc.data(), Txt(r.data(), r.size()), status);
  EXPECT_EQ(r, "HELLO WORLD     ");
  // Three stored words need 12 characters.
  r.assign(11, '?');
  EXPECT_THAT(abort_of([&] { FBFCHR(1, pc.data(), Txt(r.data(), r.size()), status); }),
              aborts_with({"CHARACTER SIZES DO NOT MATCH", "FAILED IN FBFCHR", "FIL SIZ 3", "ARR SIZ 11"}));
  // Each reader takes its own type only.
  std::vector<INTEGER> ri(10);
  EXPECT_THAT(abort_of([&] { FBFINT(1, pc.data(), 10, ri.data(), status); }),
              aborts_with({"BLOCK IS NOT A FLAT INTEGER BLOCK", "FAILED IN FBFINT", "BLK TYP 8"}));
  EXPECT_THAT(abort_of([&] { FBFCHR(1, ps.data(), Txt(r.data(), r.size()), status); }),
              aborts_with({"BLOCK IS NOT A FLAT CHARACTER BLOCK", "BLK TYP 6"}));
  EXPECT_ABORT(FBFINT(1, ps.data(), 10, ri.data(), status), "BLOCK IS NOT A FLAT INTEGER BLOCK",
               "SUBSYSTEM FB", "FAILED IN FBFINT", "BLK TYP 6");
}

TEST_F(Flat, IntegerSizesMustHoldTheStoredLength) {
  std::vector<INTEGER> v{1, 2, 3, 4, 5};
  Ptr p = no_block();
  INTEGER status = 0;
  FBFINT(2, p.data(), 5, v.data(), status);
  EXPECT_ABORT(FBFINT(1, p.data(), 4, v.data(), status), "INTEGER SIZES DO NOT MATCH",
               "SUBSYSTEM FB", "FAILED IN FBFINT", "FIL SIZ 5", "ARR SIZ 4");
}

TEST_F(Flat, NoRoomForTheBlockEndsTheRunBeforeAnyWrite) {
  std::vector<INTEGER> v(4, 1);
  Ptr p = no_block();
  INTEGER status = 0;
  EXPECT_THAT(abort_of([&] { FBFINT(2, p.data(), 2111000000, v.data(), status); }),
              aborts_with({"NOT ENOUGH SPACE AVAILABLE TO GET NEW CORE AREA", "SUBSYSTEM SB",
                           "FAILED IN SBSGLC"}));
  EXPECT_EQ(p, no_block());
  std::vector<REAL> r(1);
  EXPECT_THAT(abort_of([&] {
                FBSHRT(2, p.data(), 2111000000, v.data(), 0, r.data(), 0, v.data(), Txt(), status);
              }),
              aborts_with({"NOT ENOUGH SPACE AVAILABLE TO GET NEW CORE AREA", "FAILED IN SBMLTC"}));
  EXPECT_EQ(p, no_block());
}

class Shortcut : public BlockLayer {
 protected:
  // The stored parts of a shortcut block.
  struct Parts {
    std::vector<INTEGER> ints;
    std::vector<REAL> reals;
    std::vector<Ptr> pnts;
    std::string text;
  };
  INTEGER write(Ptr& p, Parts parts) {
    std::vector<INTEGER> pw;
    for (const Ptr& q : parts.pnts) pw.insert(pw.end(), q.begin(), q.end());
    INTEGER status = -1;
    FBSHRT(2, p.data(), static_cast<INTEGER>(parts.ints.size()), parts.ints.data(),
           static_cast<INTEGER>(parts.reals.size()), parts.reals.data(),
           static_cast<INTEGER>(parts.pnts.size()), pw.data(), Txt(parts.text.data(), parts.text.size()),
           status);
    return status;
  }
  // Reads with room for ni, nr, np and nc; room left over keeps -1 and '?'.
  Parts read(const Ptr& p, INTEGER ni, INTEGER nr, INTEGER np, INTEGER nc, INTEGER* status_out = nullptr) {
    Parts r{std::vector<INTEGER>(ni, -1), std::vector<REAL>(nr, -1.0), {}, std::string(nc, '?')};
    std::vector<INTEGER> pw(static_cast<std::size_t>(np) * 9, -1);
    Ptr q = p;
    INTEGER status = -1;
    FBSHRT(1, q.data(), ni, r.ints.data(), nr, r.reals.data(), np, pw.data(), Txt(r.text.data(), r.text.size()),
           status);
    if (status_out) *status_out = status;
    for (INTEGER i = 0; i < np; ++i) {
      Ptr x;
      std::copy_n(pw.begin() + 9 * i, 9, x.begin());
      r.pnts.push_back(x);
    }
    return r;
  }
};

TEST_F(Shortcut, RoundTrip) {
  const Ptr a{0, 11, 0, 40, 40, 31, 0, 211000004, 0};
  const Ptr b{0, 4, 0, 26, 26, 24, 0, 212000001, 0};
  Parts in{{}, {1.5, -2.25e-300}, {a, b}, "STREAM CLASS"};
  for (int i = 1; i <= 23; ++i) in.ints.push_back(i * i);
  Ptr p = no_block();
  EXPECT_EQ(write(p, in), 1);
  EXPECT_EQ(p[dp::kType - 1], sb::kTypeShortcut);
  reattach();
  const Parts r = read(p, 25, 3, 3, 16);
  EXPECT_TRUE(std::equal(in.ints.begin(), in.ints.end(), r.ints.begin()));
  EXPECT_EQ(r.ints[23], -1);
  EXPECT_THAT(r.reals, ElementsAre(1.5, -2.25e-300, -1.0));
  EXPECT_EQ(r.pnts[0], a);
  EXPECT_EQ(r.pnts[1], b);
  EXPECT_EQ(r.pnts[2][0], -1);
  EXPECT_EQ(r.text, "STREAM CLASS    ");
  // Same sizes: rewritten in place.
  in.ints[0] = -5;
  const Ptr before = p;
  EXPECT_EQ(write(p, in), 0);
  EXPECT_EQ(p, before);
  EXPECT_EQ(read(p, 23, 2, 2, 12).ints[0], -5);
}

TEST_F(Shortcut, EmptyTextAndCountChecks) {
  Ptr p = no_block();
  // The stream class header: 23 integers, one pointer, no reals, no text.
  Parts in{std::vector<INTEGER>(23, 4), {}, {no_block()}, ""};
  write(p, in);
  const Parts r = read(p, 23, 0, 1, 8);
  EXPECT_EQ(r.text, std::string(8, ' '));
  EXPECT_EQ(r.pnts[0], no_block());
  read(p, 23, 0, 1, 0);

  Ptr t = no_block();
  write(t, Parts{{1}, {2.0}, {}, "ABCDE"});
  struct Case {
    INTEGER ni, nr, np, nc;
    std::vector<const char*> texts;
  } cases[] = {
      {0, 1, 0, 8, {"INTEGER SIZES DO NOT MATCH", "FIL SIZ 1", "ARR SIZ 0"}},
      {1, 0, 0, 8, {"REAL SIZES DO NOT MATCH", "FIL SIZ 1", "ARR SIZ 0"}},
      {1, 1, 0, 7, {"CHARACTER SIZES DO NOT MATCH", "FIL SIZ 8", "ARR SIZ 7"}},
      {1, 1, 0, 0, {"CHARACTER SIZES DO NOT MATCH", "FIL SIZ 8", "ARR SIZ 0"}},
  };
  for (const Case& c : cases) {
    const std::string a = abort_of([&] { read(t, c.ni, c.nr, c.np, c.nc); });
    EXPECT_THAT(a, aborts_with({c.texts[0], "SUBSYSTEM FB", "FAILED IN FBSHRT"}));
    for (const char* x : c.texts) EXPECT_THAT(a, HasSubstr(x));
  }
  EXPECT_THAT(abort_of([&] { read(p, 23, 0, 0, 0); }),
              aborts_with({"POINTER SIZES DO NOT MATCH", "FIL SIZ 1", "ARR SIZ 0"}));
  // A data set missing from its master block reads through an empty pointer.
  EXPECT_ABORT(read(no_block(), 1, 1, 1, 1), "BLOCK IS NOT A SHORTCUT BLOCK", "SUBSYSTEM FB",
               "FAILED IN FBSHRT", "BLK TYP 0");
  // The right type and no block: absent.
  Ptr none = no_block();
  none[dp::kType - 1] = sb::kTypeShortcut;
  INTEGER status = -1;
  const Parts nothing = read(none, 1, 1, 1, 4, &status);
  EXPECT_EQ(status, 1);
  EXPECT_THAT(nothing.ints, ElementsAre(-1));
}

}  // namespace
}  // namespace tvx::fitest
