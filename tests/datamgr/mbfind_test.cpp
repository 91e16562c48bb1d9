// Master block: layout, put/get/find/replace, a full block, corrupt blocks, and
// a database saved and reopened (including random corruption).
#include "datamgr/mbfind.hpp"

#include <cstdio>
#include <random>

#include "datamgr/fbfint.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fbpbeg.hpp"
#include "sbtest.hpp"
#include "tools/lib/tvxmaster.hpp"

namespace tvx::fitest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

constexpr INTEGER kMbfindDim = mb::kProblemDim;

class Master : public BlockLayer {
 protected:
  void SetUp() override {
    BlockLayer::SetUp();
    m_.assign(kMbfindDim, 0);
  }
  void put(const std::string& name, INTEGER value, const Ptr& p) { MBPUT(kMbfindDim, m_.data(), name, value, p.data()); }
  std::pair<INTEGER, Ptr> get(const std::string& name) {
    INTEGER v = -1;
    Ptr p{};
    MBGET(kMbfindDim, m_.data(), name, v, p.data());
    return {v, p};
  }
  INTEGER find(const std::string& name) {
    INTEGER e = -1;
    MBFIND(kMbfindDim, m_.data(), name, e);
    return e;
  }
  static Ptr header(INTEGER addr, INTEGER total = 40) { return {0, 3, 0, total, total, 31, 0, addr, 0}; }

  std::vector<INTEGER> m_;
};

TEST_F(Master, LayoutOfAFiveHundredWordBlock) {
  EXPECT_EQ(master_capacity(500), 45);
  EXPECT_EQ(master_capacity(250), 20);
  ASSERT_TRUE(new_master(m_.data(), kMbfindDim, 45));
  EXPECT_FALSE(new_master(m_.data(), kMbfindDim, 46));
  ASSERT_TRUE(new_master(m_.data(), kMbfindDim, 45));
  EXPECT_EQ(m_[sb::kType - 1], sb::kTypeMaster);
  EXPECT_LE(m_[sb::kTotal - 1], kMbfindDim);
  EXPECT_EQ(find("SR"), 0);
  for (int k = 1; k <= 45; ++k) {
    char n[16];
    std::snprintf(n, sizeof n, "X%d", k);
    EXPECT_EQ(get(n).second, no_block());
  }
}

TEST_F(Master, PutGetFindReplace) {
  ASSERT_TRUE(new_master(m_.data(), kMbfindDim, 45));
  put("SR", 7, header(211000010));
  put("UN", 8, header(211000020, 60));
  EXPECT_EQ(find("SR"), 1);
  EXPECT_EQ(find("SR          "), 1);
  EXPECT_EQ(find("SR          X"), 1);  // only 12 characters count
  EXPECT_EQ(find("sr"), 0);
  EXPECT_EQ(find("UN"), 2);
  EXPECT_EQ(get("SR  "), std::make_pair(7, header(211000010)));
  EXPECT_EQ(get("UN"), std::make_pair(8, header(211000020, 60)));
  // Replacing keeps the entry number.
  put("SR", 9, header(212000001, 96));
  EXPECT_EQ(find("SR"), 1);
  EXPECT_EQ(get("SR"), std::make_pair(9, header(212000001, 96)));
  // An absent name: value 0 and no block.
  EXPECT_EQ(get("CASE"), std::make_pair(0, no_block()));
  EXPECT_EQ(ftrim(g_mb.routine), "MBGET");
  // The pointers of one master block share their block type.
  Ptr other = header(211000030);
  other[dp::kType - 1] = sb::kTypeIndex;
  EXPECT_THAT(abort_of([&] { put("CASE", 1, other); }),
              aborts_with({"DISK POINTER CONTENTS CONFLICT WITH CURRENT VALUES", "SUBSYSTEM SB",
                           "FAILED IN SBPUT", "USER CALL SBPUTA", "WORD 2"}));
}

TEST_F(Master, FullBlock) {
  ASSERT_TRUE(new_master(m_.data(), kMbfindDim, 2));
  put("A", 1, header(211000010));
  put("B", 2, header(211000020));
  put("B", 3, header(211000030));
  EXPECT_EQ(get("A").first, 1);
  EXPECT_THAT(abort_of([&] { get("C"); }),
              aborts_with({"MASTER BLOCK IS FULL", "SUBSYSTEM MB", "FAILED IN MBGET"}));
  EXPECT_THAT(abort_of([&] { put("C", 1, header(211000040)); }),
              aborts_with({"MASTER BLOCK IS FULL", "SUBSYSTEM MB", "FAILED IN MBPUT"}));
  EXPECT_ABORT(put("C", 1, header(211000040)), "MASTER BLOCK IS FULL", "SUBSYSTEM MB",
               "FAILED IN MBPUT");
}

TEST_F(Master, NotAMasterBlockOrCorrupt) {
  ASSERT_TRUE(new_master(m_.data(), kMbfindDim, 4));
  put("A", 1, header(211000010));
  const std::vector<INTEGER> good = m_;
  m_[sb::kType - 1] = sb::kTypeShortcut;
  EXPECT_THAT(abort_of([&] { find("A"); }),
              aborts_with({"BLOCK IS NOT A MASTER BLOCK", "SUBSYSTEM MB", "FAILED IN MBFIND", "BLK TYP 3"}));
  EXPECT_ABORT(get("A"), "BLOCK IS NOT A MASTER BLOCK", "SUBSYSTEM MB", "FAILED IN MBGET", "BLK TYP 3");
  // Capacity and entries in use beyond what the block holds.
  SBSETA(kMbfindDim, good.data());
  const INTEGER info = g_sb.position(sb::kInt, 1);
  struct Case {
    INTEGER word, value;
    const char* text;
  } cases[] = {{info + 1, 5, "NAM LEN 12"}, {info + 1, -1, "CAPACITY -1"}, {info + 2, 5, "IN USE 5"},
               {info + 2, -2, "IN USE -2"}};
  for (const Case& c : cases) {
    m_ = good;
    m_[c.word - 1] = c.value;
    EXPECT_THAT(abort_of([&] { put("B", 1, header(211000010)); }),
                aborts_with({"MASTER BLOCK LAYOUT INVALID", "SUBSYSTEM MB", "FAILED IN MBPUT", c.text}));
  }
  // A block longer than the array.
  m_ = good;
  INTEGER e = 0;
  EXPECT_THAT(abort_of([&] { MBFIND(m_[sb::kTotal - 1] - 1, m_.data(), "A", e); }),
              aborts_with({"BLOCK HEADER INVALID", "SUBSYSTEM SB", "FAILED IN SBSET", "USER CALL SBSETA"}));
}

// ---- a whole group: data sets behind a master block ----

class Database : public Master {
 protected:
  // The stored contents the test compares after each re-open.
  struct Contents {
    std::vector<INTEGER> sr_ints;
    std::vector<Ptr> sr_pnts;
    std::vector<std::pair<std::string, std::vector<INTEGER>>> index;  // name, data block words
    std::vector<std::string> names;  // paged character entries
    std::vector<INTEGER> flat_int;
    std::vector<SINGLE> flat_sgl;
    std::string flat_chr;
    bool operator==(const Contents&) const = default;
  };

  Ptr flat_int(std::vector<INTEGER> v, Ptr p = no_block()) {
    INTEGER st = 0;
    FBFINT(2, p.data(), static_cast<INTEGER>(v.size()), v.data(), st);
    return p;
  }

  // Builds every data set and enters the shortcut headers "SR" and "UN".
  void build() {
    // An index whose entries own flat data blocks.
    INTEGER h = kUnassigned, st = 0, e = 0;
    Ptr none = no_block();
    FBIBEG(6, 12, 1, 4, 1, h, none.data(), st);
    for (int i = 1; i <= 9; ++i) {
      char n[20];
      std::snprintf(n, sizeof n, "STREAM %d", i);
      Ptr p = flat_int({i, i * i, -i});
      INTEGER d = i;
      FBINAM(kFbPut, h, n, kFbEither, e, p.data(), &d, st);
    }
    Ptr idx{};
    FBIEND(h, idx.data());
    // A paged character block.
    FBPBEG(8, 40, 5, 1, h, none.data(), st);
    for (int i = 1; i <= 12; ++i) {
      std::string s = "UNIT NAME " + std::to_string(i);
      s.resize(40, ' ');
      FBPCHR(kFbWrite, h, i, Txt(s.data(), 40));
    }
    Ptr pg{};
    FBPEND(h, pg.data());
    // Flat blocks.
    const Ptr fi = flat_int({10, 20, 30, 40});
    std::vector<SINGLE> s{1.5f, 2.5f};
    Ptr fs = no_block();
    FBFSGL(2, fs.data(), 2, s.data(), st);
    std::string t = "A TITLE OF THE PROBLEM";
    Ptr fc = no_block();
    FBFCHR(2, fc.data(), Txt(t.data(), t.size()), st);
    // The shortcut headers.
    std::vector<INTEGER> ints(23);
    for (int i = 0; i < 23; ++i) ints[i] = 100 + i;
    std::vector<INTEGER> pw;
    for (const Ptr& q : {idx, pg, fi, fs, fc}) pw.insert(pw.end(), q.begin(), q.end());
    REAL r = 288.7056;
    Ptr sr = no_block();
    FBSHRT(2, sr.data(), 23, ints.data(), 1, &r, 5, pw.data(), Txt(), st);
    put("SR", 5, sr);
    Ptr un = no_block();
    FBSHRT(2, un.data(), 2, ints.data(), 0, &r, 0, pw.data(), Txt(), st);
    put("UN", 2, un);
  }

  // A master block of the given capacity holding every data set, saved
  // through the group; returns its pointer.
  Ptr build_and_save(INTEGER capacity) {
    EXPECT_TRUE(new_master(m_.data(), kMbfindDim, capacity));
    build();
    Ptr mp = no_block();
    INTEGER istat = 0;
    MBSAVE(kMbfindDim, m_.data(), mp.data(), istat);
    EXPECT_EQ(istat, 1);
    return mp;
  }

  // Reads every data set through the master block in m_.
  Contents contents() {
    Contents c;
    auto [v, sr] = get("SR");
    EXPECT_EQ(v, 5);
    c.sr_ints.assign(23, 0);
    std::vector<INTEGER> pw(45);
    REAL r = 0;
    INTEGER st = 0;
    FBSHRT(1, sr.data(), 23, c.sr_ints.data(), 1, &r, 5, pw.data(), Txt(), st);
    EXPECT_EQ(r, 288.7056);
    for (int i = 0; i < 5; ++i) {
      Ptr p;
      std::copy_n(pw.begin() + 9 * i, 9, p.begin());
      c.sr_pnts.push_back(p);
    }
    INTEGER h = kUnassigned, e = 0;
    FBIBEG(6, 12, 1, 4, 1, h, c.sr_pnts[0].data(), st);
    for (INTEGER i = 1;; ++i) {
      char n[12];
      Ptr p{};
      INTEGER d = 0;
      FBINUM(kFbGet, h, i, Txt(n, 12), p.data(), &d, st);
      if (st != 0) break;
      std::vector<INTEGER> w(3);
      FBFINT(1, p.data(), 3, w.data(), e);
      w.push_back(d);
      c.index.emplace_back(std::string(ftrim(Str(n, 12))), w);
    }
    FBICLR(h);
    FBPBEG(8, 40, 5, 1, h, c.sr_pnts[1].data(), st);
    for (INTEGER i = 1; i <= 13; ++i) {
      std::string s(40, ' ');
      FBPCHR(kFbRead, h, i, Txt(s.data(), 40));
      c.names.push_back(std::string(ftrim(s)));
    }
    FBPCLR(h);
    c.flat_int.assign(4, 0);
    FBFINT(1, c.sr_pnts[2].data(), 4, c.flat_int.data(), st);
    c.flat_sgl.assign(2, 0);
    FBFSGL(1, c.sr_pnts[3].data(), 2, c.flat_sgl.data(), st);
    c.flat_chr.assign(24, ' ');
    FBFCHR(1, c.sr_pnts[4].data(), Txt(c.flat_chr.data(), 24), st);
    return c;
  }

  // Detaches and attaches the group again, then reads its master block as
  // the database open does: through the length and address the group
  // description records, with header length 1.
  Ptr reopen() {
    reattach();
    m_.assign(kMbfindDim, 0);
    Ptr p{0, 0, 0, umlen_, umlen_, 1, 0, umpnt_, 0};
    INTEGER istat = -1;
    SBRDA(kMbfindDim, m_.data(), p.data(), istat);
    EXPECT_EQ(istat, 0);
    return p;
  }
};

TEST_F(Database, SavedAndReopenedTwice) {
  ASSERT_TRUE(new_master(m_.data(), kMbfindDim, master_capacity(kMbfindDim)));
  build();
  Ptr mp = no_block();
  INTEGER istat = 0;
  MBSAVE(kMbfindDim, m_.data(), mp.data(), istat);
  EXPECT_EQ(istat, 1);
  const std::vector<INTEGER> saved = m_;
  const Contents first = contents();
  EXPECT_EQ(first.index.size(), 9u);
  EXPECT_EQ(first.index[8], (std::make_pair(std::string("STREAM 9"), std::vector<INTEGER>{9, 81, -9, 9})));
  EXPECT_EQ(first.names[11], "UNIT NAME 12");
  EXPECT_EQ(first.names[12], "");
  EXPECT_EQ(first.flat_chr, "A TITLE OF THE PROBLEM  ");

  // First re-open: the master block is where the group says.
  Ptr opened = reopen();
  EXPECT_EQ(umpnt_, mp[dp::kAddress - 1]);
  EXPECT_EQ(umlen_, mp[dp::kTotal - 1]);
  EXPECT_EQ(m_, saved);
  EXPECT_EQ(contents(), first);

  // A save as a close makes it: a data set rewritten elsewhere, the master
  // block written back through the pointer the open formed.
  auto [v, un] = get("UN");
  std::vector<INTEGER> ints(40, 3);
  REAL r = 0;
  INTEGER st = 0;
  FBSHRT(2, un.data(), 40, ints.data(), 0, &r, 0, ints.data(), Txt(), st);
  EXPECT_EQ(st, 1);  // longer: moved
  put("UN", v + 1, un);
  SBWTA(kMbfindDim, m_.data(), opened.data(), istat);
  EXPECT_EQ(opened[dp::kAddress - 1], umpnt_);  // rewritten where it was
  const std::vector<INTEGER> second_master = m_;

  reopen();
  EXPECT_EQ(umpnt_, mp[dp::kAddress - 1]);
  EXPECT_EQ(m_, second_master);
  EXPECT_EQ(get("UN"), std::make_pair(3, un));
  std::vector<INTEGER> back(40);
  FBSHRT(1, un.data(), 40, back.data(), 0, &r, 0, back.data(), Txt(), st);
  EXPECT_EQ(back, ints);
  EXPECT_EQ(contents(), first);
}

TEST_F(Database, MovedMasterBlockIsRecordedInTheSameSave) {
  Ptr mp = build_and_save(10);
  INTEGER istat = 0;
  const Contents first = contents();
  const INTEGER old = mp[dp::kAddress - 1];
  // Rewritten unchanged: the record stays as it is.
  MBSAVE(kMbfindDim, m_.data(), mp.data(), istat);
  EXPECT_EQ(istat, 0);
  // A master block laid out again with a larger capacity no longer fits
  // its space: it moves, and the group records the new place.
  std::vector<INTEGER> bigger(kMbfindDim, 0);
  ASSERT_TRUE(new_master(bigger.data(), kMbfindDim, 30));
  for (const char* n : {"SR", "UN"}) {
    auto [v, p] = get(n);
    MBPUT(kMbfindDim, bigger.data(), n, v, p.data());
  }
  m_ = bigger;
  MBSAVE(kMbfindDim, m_.data(), mp.data(), istat);
  EXPECT_EQ(istat, 1);
  EXPECT_NE(mp[dp::kAddress - 1], old);
  EXPECT_TRUE(in_hole(old));
  reopen();
  EXPECT_EQ(umpnt_, mp[dp::kAddress - 1]);
  EXPECT_EQ(m_, bigger);
  EXPECT_EQ(contents(), first);
}

// ---- random corruption of a stored database ----

// Reads and rewrites every data set of the group as an open and a close
// would, without expecting any particular contents.
void use_everything(INTEGER umlen, INTEGER umpnt) {
  std::vector<INTEGER> m(kMbfindDim, 0);
  Ptr mp{0, 0, 0, umlen, umlen, 1, 0, umpnt, 0};
  INTEGER istat = 0, v = 0, st = 0, e = 0;
  SBRDA(kMbfindDim, m.data(), mp.data(), istat);
  Ptr sr{}, un{};
  MBGET(kMbfindDim, m.data(), "SR", v, sr.data());
  MBGET(kMbfindDim, m.data(), "UN", v, un.data());
  std::vector<INTEGER> ints(40), pw(45);
  REAL r = 0;
  FBSHRT(1, un.data(), 40, ints.data(), 1, &r, 5, pw.data(), Txt(), st);
  FBSHRT(1, sr.data(), 40, ints.data(), 1, &r, 5, pw.data(), Txt(), st);
  Ptr p[5];
  for (int i = 0; i < 5; ++i) std::copy_n(pw.begin() + 9 * i, 9, p[i].begin());
  INTEGER h = kUnassigned;
  FBIBEG(6, 12, 1, 4, 1, h, p[0].data(), st);
  for (INTEGER i = 1; i <= 10; ++i) {
    char n[12];
    Ptr q{};
    INTEGER d = 0;
    FBINUM(kFbGet, h, i, Txt(n, 12), q.data(), &d, st);
    std::vector<INTEGER> w(3);
    if (st == 0) FBFINT(1, q.data(), 3, w.data(), e);
  }
  Ptr q = no_block();
  INTEGER d = 0;
  FBINAM(kFbDelete, h, "STREAM 3", kFbEither, e, q.data(), &d, st);
  FBINAM(kFbPut, h, "NEW ONE", kFbEither, e, q.data(), &d, st);
  INTEGER total = 0, live = 0;
  FBICNT(h, total, live);
  FBIEND(h, p[0].data());
  FBPBEG(8, 40, 5, 1, h, p[1].data(), st);
  for (INTEGER i = 1; i <= 13; ++i) {
    std::string s(40, ' ');
    FBPCHR(kFbRead, h, i, Txt(s.data(), 40));
    if (i == 13) FBPCHR(kFbWrite, h, i, Txt(s.data(), 40));
  }
  FBPEND(h, p[1].data());
  std::vector<INTEGER> fi(4);
  std::vector<SINGLE> fs(2);
  std::string fc(24, ' ');
  FBFINT(1, p[2].data(), 4, fi.data(), st);
  FBFSGL(1, p[3].data(), 2, fs.data(), st);
  FBFCHR(1, p[4].data(), Txt(fc.data(), fc.size()), st);
  TSDELE(un.data());
  MBPUT(kMbfindDim, m.data(), "UN", 0, un.data());
  MBSAVE(kMbfindDim, m.data(), mp.data(), istat);
}

// Words patched anywhere near the start of a record (where headers and
// directories lie), the group description record and the free-space table
// included: every run either completes or ends with the layers' abort.
TEST_F(Database, RandomCorruptionEndsWithAnAbortOrNothing) {
  build_and_save(10);
  FIDTCH(seq_, 3);
  struct Unit {
    std::string path;
    long recl;
    std::string bytes;
  };
  std::vector<Unit> units;
  for (int u = 1; u <= 3; ++u) {
    if (!fs::exists(unit_file(u))) continue;
    std::ifstream in(unit_file(u), std::ios::binary);
    units.push_back({unit_file(u), kRecl[u - 1], std::string(std::istreambuf_iterator<char>(in), {})});
  }
  // Written over in place: what runs appended past the saved end is free
  // space in the restored table.
  auto restore = [&] {
    for (const Unit& u : units)
      std::fstream(u.path, std::ios::binary | std::ios::in | std::ios::out) << u.bytes;
  };
  std::mt19937 rng(77);
  const INTEGER values[] = {0, -1, 1, 22, 251, 1000000, kUndefInt, kUnassigned, kNone};
  int aborted = 0;
  for (int run = 0; run < 1000; ++run) {
    restore();
    for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
      const Unit& u = units[rng() % units.size()];
      const long nrec = static_cast<long>(u.bytes.size()) / 4 / u.recl;
      const INTEGER v = rng() % 4 == 0 ? static_cast<INTEGER>(rng()) : values[rng() % 9];
      poke(u.path, static_cast<int>(u.recl), 1 + static_cast<long>(rng() % nrec),
           1 + static_cast<int>(rng() % 60), v);
    }
    CMINIT(0, 0, 0);
    SBINIT();
    FIINIT();
    const std::string a = abort_of([&] {
      seq_ = attach(2);
      use_everything(umlen_, umpnt_);
      FIDTCH(seq_, 3);
    });
    if (!a.empty()) {
      ++aborted;
      ASSERT_EQ(a.rfind("*** ABORT ***", 0), 0u) << a;
    }
  }
  EXPECT_GT(aborted, 200);
  // The untouched group still reads and writes.
  FIINIT();
  restore();
  EXPECT_EQ(abort_of([&] {
              seq_ = attach(2);
              use_everything(umlen_, umpnt_);
            }),
            "");
}

}  // namespace
}  // namespace tvx::fitest
