// Free-space management: which unit takes a block, reuse of freed space, the
// hole sort and its limits, and random use never handing out a record twice.
#include "datamgr/finew.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

#include "fitest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::HasSubstr;

class FreeSpace : public FileLayer {
 protected:
  // Attaches for writing a new group of the given record lengths.
  INTEGER open(std::initializer_list<INTEGER> recl) {
    GroupSpec s;
    s.group = 21;
    s.nunits = static_cast<INTEGER>(recl.size());
    std::copy(recl.begin(), recl.end(), s.recl.begin());
    create(s);
    return attach(2);
  }
  // Writes a new block of n words at addr (990000000 or a unit address).
  static INTEGER put(INTEGER n, INTEGER addr = kNone) {
    std::vector<INTEGER> w(static_cast<std::size_t>(n), 1);
    FILEIO(kFiWrite, w.data(), n, n, addr);
    return addr;
  }
  static std::pair<INTEGER, INTEGER> hole(int slot) { return {g_fi.hsize(slot), g_fi.haddr(slot)}; }
};

// Cost of a unit: 35 per record written plus the words wasted.
TEST_F(FreeSpace, TheCheapestUnitTakesTheBlock) {
  open({125, 250, 500});
  struct Case {
    INTEGER length, unit;
  } cases[] = {
      {126, 2},  // 194, 159, 409
      {1, 1},    // 159, 284, 534
      {250, 2},  // 70, 35, 285
      {500, 3},  // 140, 70, 35
      {126, 2},
      {1000, 3},  // 280, 140, 70
  };
  for (const Case& c : cases) EXPECT_EQ(put(c.length) / kFiAddrUnit, 210 + c.unit) << c.length;
}

TEST_F(FreeSpace, EqualCostGoesToTheLaterUnit) {
  open({125, 125, 250});
  EXPECT_EQ(put(100), 212000001);
  EXPECT_EQ(put(100), 212000002);
}

TEST_F(FreeSpace, FreedSpaceIsHandedOutAgainFirst) {
  open({125, 250, 500});
  const INTEGER a = put(126), b = put(126);
  EXPECT_EQ(b, a + 1);
  INTEGER fa = a;
  FILFRE(126, fa);
  EXPECT_EQ(fa, kNone);
  EXPECT_EQ(g_fi.nh(), 10);
  EXPECT_EQ(hole(10), std::make_pair(1, a));
  EXPECT_EQ(put(126), a);
  EXPECT_EQ(hole(10), std::make_pair(0, a + 1));
  EXPECT_EQ(put(126), b + 1);
}

TEST_F(FreeSpace, SortMergesAdjacentHoles) {
  open({125, 250, 500});
  INTEGER a = put(50), b = put(50), c = put(50);
  ASSERT_EQ(a, 211000003);
  ASSERT_EQ(c, 211000005);
  FILFRE(50, b);
  FILFRE(50, a);
  EXPECT_EQ(g_fi.nh(), 11);
  FISORT(false);
  EXPECT_EQ(g_fi.nh(), 10);
  EXPECT_EQ(hole(1), std::make_pair(999999 - 5, 211000006));
  EXPECT_EQ(hole(10), std::make_pair(2, 211000003));
  EXPECT_EQ(hole(11), std::make_pair(0, 0));
  // Freeing the block between them and the unit's hole joins everything.
  FILFRE(50, c);
  FISORT(false);
  EXPECT_EQ(g_fi.nh(), 9);
  EXPECT_EQ(hole(1), std::make_pair(999999 - 2, 211000003));
}

TEST_F(FreeSpace, SortKeepsTheLargestHolesUpToItsLimit) {
  open({125, 250, 500});
  std::vector<INTEGER> blk;
  for (int i = 0; i < 130; ++i) blk.push_back(put(1 + i % 125, 211000000));
  // Every other block back (one record each): 53 holes that cannot merge
  // fill the table.
  auto give_back = [&blk](int i) {
    INTEGER x = blk[i];
    FILFRE(1 + i % 125, x);
  };
  for (int i = 0; i < 106; i += 2) give_back(i);
  EXPECT_EQ(g_fi.nh(), 9 + 53);
  // The next free sorts first, keeping the 45 largest further holes.
  give_back(106);
  EXPECT_EQ(g_fi.nh(), 9 + 45 + 1);
  for (int slot = 10; slot < 55; ++slot) EXPECT_EQ(g_fi.hsize(slot), 1) << slot;
  EXPECT_EQ(hole(55), std::make_pair(1, blk[106]));
  // The holes the sort kept are in address order among equal sizes.
  EXPECT_EQ(g_fi.haddr(10), blk[0]);
  EXPECT_EQ(g_fi.haddr(54), blk[88]);
  EXPECT_EQ(hole(56), std::make_pair(0, 0));
}

// A full table of holes that cannot merge: 61 holes of sizes 1..61 in unit 2
// and one in unit 1. The sort keeps each unit's largest in its own slot and
// the largest further holes up to its limit; the rest are dropped.
TEST_F(FreeSpace, SortLimitsOfFurtherHoles) {
  open({125, 250, 500});
  struct Case {
    bool lshort;
    int kept;
  } cases[] = {{false, 53}, {true, 45}};
  for (const Case& c : cases) {
    std::fill(std::begin(g_fi.fst), std::end(g_fi.fst), 0);
    g_fi.nh() = fst::kSlots;
    g_fi.hsize(1) = 5;
    g_fi.haddr(1) = 211000100;
    for (int i = 0; i < 61; ++i) {
      g_fi.hsize(2 + i) = 1 + i;
      g_fi.haddr(2 + i) = 212000001 + 100 * i;
    }
    FISORT(c.lshort);
    EXPECT_EQ(g_fi.nh(), 9 + c.kept) << c.lshort;
    EXPECT_EQ(hole(1), std::make_pair(5, 211000100));
    EXPECT_EQ(hole(2), std::make_pair(61, 212000001 + 100 * 60));
    EXPECT_EQ(hole(3), std::make_pair(0, 0));
    for (int j = 0; j < c.kept; ++j) {
      EXPECT_EQ(hole(10 + j), std::make_pair(60 - j, 212000001 + 100 * (59 - j))) << j;
    }
    for (int slot = 10 + c.kept; slot <= fst::kSlots; ++slot) {
      EXPECT_EQ(hole(slot), std::make_pair(0, 0)) << slot;
    }
  }
}

// Seeded random writes of new blocks (anywhere, or in a named unit), frees
// and sorts, with detach and re-attach between rounds: the live blocks never
// share a record with each other, with a hole or with records 1 and 2 of
// unit 1, and each still reads back what was written.
TEST_F(FreeSpace, RandomUseNeverHandsOutARecordTwice) {
  const INTEGER recl[] = {125, 250, 500};
  INTEGER seq = open({125, 250, 500});
  std::mt19937 rng(5);
  struct Live {
    INTEGER addr;
    std::vector<INTEGER> w;
  };
  std::vector<Live> live;
  auto records = [&](const Live& l) {
    const INTEGER r = recl[(l.addr / kFiAddrUnit) % 10 - 1];
    return (static_cast<INTEGER>(l.w.size()) + r - 1) / r;
  };
  auto check = [&](int step) {
    std::vector<std::pair<INTEGER, INTEGER>> taken = {{211000001, 211000003}};
    for (const Live& l : live) taken.emplace_back(l.addr, l.addr + records(l));
    for (int i = 1; i <= fst::kSlots; ++i)
      if (g_fi.hsize(i) > 0) taken.emplace_back(g_fi.haddr(i), g_fi.haddr(i) + g_fi.hsize(i));
    std::sort(taken.begin(), taken.end());
    for (std::size_t i = 1; i < taken.size(); ++i)
      ASSERT_LE(taken[i - 1].second, taken[i].first) << "step " << step << " at " << taken[i].first;
    for (const Live& l : live) {
      std::vector<INTEGER> r(l.w.size());
      INTEGER a = l.addr;
      const INTEGER n = static_cast<INTEGER>(r.size());
      FILEIO(kFiRead, r.data(), n, n, a);
      ASSERT_EQ(r, l.w) << "step " << step;
    }
  };
  for (int step = 1; step <= 3000; ++step) {
    const unsigned r = rng() % 10;
    if (r < 6 || live.empty()) {
      Live l{(rng() % 4 == 0) ? static_cast<INTEGER>(211 + rng() % 3) * kFiAddrUnit : kNone,
             std::vector<INTEGER>(1 + rng() % 3000)};
      for (INTEGER& x : l.w) x = static_cast<INTEGER>(rng());
      const INTEGER n = static_cast<INTEGER>(l.w.size());
      FILEIO(kFiWrite, l.w.data(), n, n, l.addr);
      live.push_back(std::move(l));
    } else if (r < 9) {
      const std::size_t i = rng() % live.size();
      INTEGER a = live[i].addr;
      FILFRE(static_cast<INTEGER>(live[i].w.size()), a);
      live[i] = std::move(live.back());
      live.pop_back();
    } else {
      FISORT(rng() % 2 == 0);
    }
    if (step % 250 == 0) check(step);
    if (step % 1000 == 0) {
      FIDTCH(seq, 3);
      seq = attach(2);
    }
  }
}

// A free with all 62 slots in use and no space left in any of them.
TEST_F(FreeSpace, FullTableWithoutSpaceDoesNotOverflow) {
  create();
  poke(unit_file(1), 125, 2, fst::kCount, fst::kSlots);
  for (int i = 1; i <= fst::kSlots; ++i) {
    poke(unit_file(1), 125, 2, fst::kSize + i, 0);
    poke(unit_file(1), 125, 2, fst::kAddr + i, 0);
  }
  attach(2);
  INTEGER blk = 211000040;
  FILFRE(125, blk);
  EXPECT_EQ(g_fi.nh(), 10);
  EXPECT_EQ(hole(10), std::make_pair(1, 211000040));
  EXPECT_EQ(hole(1), std::make_pair(0, 0));  // word 64 untouched
  EXPECT_EQ(put(100), 211000040);
}

TEST_F(FreeSpace, RequestNamingAUnitStaysInThatUnit) {
  create();
  poke(unit_file(1), 125, 2, fst::kSize + 1, 2);  // unit 1: records 3 and 4 only
  attach(2);
  EXPECT_EQ(put(126, 211000000), 211000003);
  // Unit 1 is full although units 2 and 3 have room.
  EXPECT_THAT(abort_of([] { put(10, 211000000); }),
              HasSubstr("NO SPACE AVAILABLE FOR NEW BLOCKS"));
  EXPECT_THAT(abort_of([] { put(10, 211000000); }), HasSubstr("LENGTH 10"));
  EXPECT_EQ(put(10) / kFiAddrUnit, 212);
}

TEST_F(FreeSpace, FreeRequestsThatWouldHandOutRecordsTwiceAreRefused) {
  open({125, 250, 500});
  const INTEGER a = put(126);
  INTEGER b = a;
  FILFRE(126, b);
  for (auto [len, addr] : {std::pair{126, a},          // freed twice
                           std::pair{250, 212500000},  // inside the unit's hole
                           std::pair{1, 211000001},    // the group description record
                           std::pair{1, 211000002},    // the free-space table
                           std::pair{0, a}}) {
    INTEGER x = addr;
    EXPECT_THAT(abort_of([&] { FILFRE(len, x); }), HasSubstr("BAD BLOCK FREE REQUEST")) << addr;
  }
  INTEGER none = kNone;
  EXPECT_THAT(abort_of([&] { FILFRE(5, none); }),
              HasSubstr("ATTEMPT TO WRITE NON-EXISTENT BLOCK"));
}

TEST_F(FreeSpace, ReadOnlyGroupCannotBecomeTheOutputGroup) {
  create();
  const INTEGER seq = attach(1);
  EXPECT_THAT(abort_of([&] { FISTA2(seq, kFiOutput); }),
              HasSubstr("READ ONLY FILE SELECTED FOR OUTPUT"));
  EXPECT_THAT(abort_of([] { FISTA2(3, kFiOutput); }), HasSubstr("BAD FILE SEQUENCE NUMBER"));
}

TEST_F(FreeSpace, NewOutputGroupWritesTheOldOneBack) {
  create();
  GroupSpec s;
  s.group = 22;
  s.nunits = 1;
  s.recl = {250};
  create(s, "other");
  const INTEGER a = attach(2);
  put(126);
  const INTEGER b = attach(2, "other", 22, 2);
  EXPECT_EQ(g_fi.outgrp, b);
  EXPECT_EQ(g_fi.u(1).status, kFiAttached);
  EXPECT_EQ(put(10) / kFiAddrUnit, 221);
  // Group 21's table comes back from its file as it was left.
  FISTA2(a, kFiOutput);
  EXPECT_EQ(g_fi.outgrp, a);
  EXPECT_EQ(g_fi.u(4).status, kFiAttached);
  EXPECT_EQ(g_fi.haddr(2), 212000002);
}

TEST_F(FreeSpace, AllocationStatistics) {
  open({125, 250, 500});
  put(126);
  put(2000);
  const FiAllocStats& a = g_fi.alloc[0];
  EXPECT_EQ(a.requests, 2);
  EXPECT_EQ(a.records, 1 + 4);
  EXPECT_EQ(a.words, 250 + 2000);
  EXPECT_EQ(a.requested, 2126);
  EXPECT_EQ(a.len_class[1], 1);
  EXPECT_EQ(a.len_longer, 1);
  EXPECT_EQ(a.recl_class[1], 1);
  EXPECT_EQ(a.recl_class[2], 1);
  // 126 words: costs 194, 159, 409, 909; 2000 words: 560, 280, 140, 70.
  EXPECT_EQ(a.best[1], 1);
  EXPECT_EQ(a.second[0], 1);
  EXPECT_EQ(a.best[3], 1);
  EXPECT_EQ(a.second[2], 1);
}

}  // namespace
}  // namespace tvx::fitest
