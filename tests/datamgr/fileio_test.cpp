// Block transfers: whole and partial reads and writes checked against a simple
// in-memory model of the file, their bounds, the cache and the statistics.
#include "datamgr/fileio.hpp"

#include <gmock/gmock.h>

#include <cstdlib>
#include <sstream>

#include "fitest.hpp"
#include "runtime/cpu.hpp"

namespace tvx::fitest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One single-record transfer, as the record trace shows it.
struct Xfer {
  std::string name;
  INTEGER iblk, nwords;
  bool operator==(const Xfer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Xfer& x) {
  return os << x.name << "(" << x.iblk << ", " << x.nwords << ")";
}

class Transfer : public FileLayer {
 protected:
  void SetUp() override {
    FileLayer::SetUp();
    create();
    seq_ = attach(2);
  }

  // The single-record transfers that f makes, from the record trace.
  std::vector<Xfer> traced(const std::function<void()>& f) {
    report_to_file();
    g_fi.trc_rec = 1000000;
    f();
    g_fi.trc_rec = 0;
    g_fi.trc_all = 0;
    std::vector<Xfer> out;
    for (const std::string& l : report_lines()) {
      // "CALL FIURN   >   " then the values: IU, IBLK, NWORDS, UNIT.
      if (l.rfind("CALL ", 0) != 0 || l.size() < 20 || l.substr(17, 2) == "IN") continue;
      std::istringstream in(l.substr(17));
      INTEGER iu, iblk, nwords;
      in >> iu >> iblk >> nwords;
      out.push_back({l.substr(5, 5), iblk, nwords});
    }
    return out;
  }

  // A block of n words at unit 1 holding 1000 + word number.
  INTEGER block(INTEGER n) {
    std::vector<INTEGER> w(static_cast<std::size_t>(n));
    for (INTEGER i = 0; i < n; ++i) w[i] = 1000 + i + 1;
    INTEGER blk = 211000000;
    FILEIO(kFiWrite, w.data(), n, n, blk);
    return blk;
  }
  std::vector<INTEGER> whole(INTEGER blk, INTEGER n) {
    std::vector<INTEGER> w(static_cast<std::size_t>(n));
    FILEIO(kFiRead, w.data(), n, n, blk);
    return w;
  }

  INTEGER seq_ = 0;
};

TEST_F(Transfer, WholeBlockMovesRecordByRecord) {
  std::vector<INTEGER> a(300);
  for (int i = 0; i < 300; ++i) a[i] = 7 * i - 1000;
  INTEGER blk = 211000000;
  auto x = traced([&] { FILEIO(kFiWrite, a.data(), 300, 300, blk); });
  EXPECT_EQ(blk, 211000003);
  EXPECT_THAT(x, ElementsAre(Xfer{"FIUAN", 211000003, 125}, Xfer{"FIUAN", 211000004, 125},
                             Xfer{"FIUAN", 211000005, 50}));
  EXPECT_EQ(g_fi.recs(seq_, kFiRecNew), 3);

  // Rewriting an existing block, and reading part of it.
  x = traced([&] { FILEIO(kFiWrite, a.data(), 300, 300, blk); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIUWN", 211000003, 125}, Xfer{"FIUWN", 211000004, 125},
                             Xfer{"FIUWN", 211000005, 50}));
  std::vector<INTEGER> r(300, 0);
  x = traced([&] { FILEIO(kFiRead, r.data(), 130, 300, blk); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIURN", 211000003, 125}, Xfer{"FIURN", 211000004, 5}));
  EXPECT_TRUE(std::equal(r.begin(), r.begin() + 130, a.begin()));
  EXPECT_EQ(r[130], 0);
  FILEIO(kFiRead, r.data(), 300, 300, blk);
  EXPECT_EQ(r, a);
  EXPECT_EQ(g_fi.recs(seq_, kFiRecRead), 2 + 2 + 3);  // records 1 and 2 at the attach
  EXPECT_EQ(g_fi.recs(seq_, kFiRecRewrite), 3);
  EXPECT_EQ(g_fi.recs(seq_, kFiRecNew), 3);
  // The words past a short last record are zeros on disk.
  EXPECT_EQ(peek(unit_file(1), 125, 5, 50), a[299]);
  EXPECT_EQ(peek(unit_file(1), 125, 5, 51), 0);
}

TEST_F(Transfer, PartialReadUsesTheCacheOnlyForARecordEnteredInItsMiddle) {
  const INTEGER blk = block(300);
  fi_cache_clear();
  INTEGER w[5] = {};
  auto x = traced([&] { FILPRT(kFiRead, w, 5, 130, 300, blk, 126); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIURN", blk + 1, 5}));
  EXPECT_THAT(w, ElementsAre(1126, 1127, 1128, 1129, 1130));
  EXPECT_EQ(g_ficache.nvalid, 0);

  x = traced([&] { FILPRT(kFiRead, w, 3, 130, 300, blk, 124); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIURN", blk, 125}, Xfer{"FIURN", blk + 1, 1}));
  EXPECT_EQ(w[0], 1124);
  EXPECT_EQ(w[1], 1125);
  EXPECT_EQ(w[2], 1126);
  EXPECT_EQ(g_ficache.addr, blk);
  EXPECT_EQ(g_ficache.nvalid, 125);
  // Again: record 1 comes from the cache.
  x = traced([&] { FILPRT(kFiRead, w, 3, 130, 300, blk, 124); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIURN", blk + 1, 1}));
  x = traced([&] { FILPRT(kFiRead, w, 2, 130, 300, blk, 2); });
  EXPECT_TRUE(x.empty());
  EXPECT_EQ(w[0], 1002);

  // Writing the cached record as a whole block empties the cache.
  std::vector<INTEGER> a = whole(blk, 300);
  INTEGER b = blk;
  FILEIO(kFiWrite, a.data(), 300, 300, b);
  EXPECT_EQ(g_ficache.nvalid, 0);
}

TEST_F(Transfer, PartialWriteKeepsTheDataAroundTheNewWords) {
  const INTEGER blk = block(300);
  fi_cache_clear();
  INTEGER w[3] = {-1, -2, -3};
  auto x = traced([&] { FILPRT(kFiWrite, w, 3, 130, 300, blk, 124); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIURN", blk, 125}, Xfer{"FIUWN", blk, 125},
                             Xfer{"FIURN", blk + 1, 5}, Xfer{"FIUWN", blk + 1, 5}));
  EXPECT_EQ(g_ficache.addr, blk + 1);
  EXPECT_EQ(g_ficache.nvalid, 5);
  std::vector<INTEGER> r = whole(blk, 130);
  for (int i = 1; i <= 130; ++i) {
    const INTEGER want = i == 124 ? -1 : i == 125 ? -2 : i == 126 ? -3 : 1000 + i;
    EXPECT_EQ(r[i - 1], want) << i;
  }
  // Two words at 124 touch record 1 alone: it is read once (the cache held
  // record 2), then served from the cache.
  x = traced([&] { FILPRT(kFiWrite, w, 2, 130, 300, blk, 124); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIURN", blk, 125}, Xfer{"FIUWN", blk, 125}));
  x = traced([&] { FILPRT(kFiWrite, w, 2, 130, 300, blk, 124); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIUWN", blk, 125}));
  // Whole records go straight from the caller's buffer.
  std::vector<INTEGER> big(250, 9);
  x = traced([&] { FILPRT(kFiWrite, big.data(), 250, 300, 300, blk, 1); });
  EXPECT_THAT(x, ElementsAre(Xfer{"FIUWN", blk, 125}, Xfer{"FIUWN", blk + 1, 125}));
  EXPECT_EQ(g_ficache.nvalid, 0);
}

TEST_F(Transfer, PartialWriteBounds) {
  const INTEGER blk = block(300);
  INTEGER w[2] = {5, 6};
  // Appending right after the data is accepted, one word further is not.
  FILPRT(kFiWrite, w, 1, 130, 300, blk, 131);
  EXPECT_EQ(whole(blk, 131)[130], 5);
  EXPECT_THAT(abort_of([&] { FILPRT(kFiWrite, w, 1, 130, 300, blk, 132); }),
              HasSubstr("BAD PARTIAL BLOCK I/O REQUEST"));
  // A read stays within the data.
  EXPECT_THAT(abort_of([&] { FILPRT(kFiRead, w, 2, 130, 300, blk, 130); }),
              HasSubstr("BAD PARTIAL BLOCK I/O REQUEST"));
  EXPECT_THAT(abort_of([&] { FILPRT(kFiRead, w, 2, 301, 300, blk, 1); }),
              HasSubstr("BAD PARTIAL BLOCK I/O REQUEST"));
  EXPECT_THAT(abort_of([&] { FILPRT(3, w, 2, 130, 300, blk, 1); }),
              HasSubstr("1ST WRD 1"));
}

// A write past the block's space would land in the next block.
TEST_F(Transfer, PartialWriteNeverRunsIntoTheNextBlock) {
  const INTEGER a = block(375);  // records 3..5, full
  const INTEGER b = block(125);  // record 6
  ASSERT_EQ(b, a + 3);
  INTEGER w[2] = {-1, -2};
  const std::string msg = abort_of([&] { FILPRT(kFiWrite, w, 2, 375, 375, a, 375); });
  EXPECT_THAT(msg, HasSubstr("BAD PARTIAL BLOCK I/O REQUEST"));
  EXPECT_EQ(whole(b, 1)[0], 1001);
  // Within the space, a block whose data is shorter grows.
  FILPRT(kFiWrite, w, 2, 373, 375, a, 374);
  EXPECT_EQ(whole(a, 375)[374], -2);
}

TEST_F(Transfer, ReadOnlyGroupReadsButRefusesPartialWrites) {
  const INTEGER blk = block(300);
  FIDTCH(seq_, 3);
  attach(1);
  INTEGER w[2] = {};
  FILPRT(kFiRead, w, 2, 300, 300, blk, 200);
  EXPECT_EQ(w[0], 1200);
  EXPECT_THAT(abort_of([&] { FILPRT(kFiWrite, w, 2, 300, 300, blk, 200); }),
              HasSubstr("ATTEMPT TO WRITE READ-ONLY FILE"));
}

// Random partial writes and reads against a copy in memory; whole-block
// reads check what reached the file past the cache.
TEST_F(Transfer, PartialTransfersAgreeWithAModel) {
  const INTEGER len = 700;
  std::vector<INTEGER> model(len, 0);
  INTEGER blk = 211000000;
  FILEIO(kFiWrite, model.data(), 1, len, blk);
  INTEGER used = 1;
  std::srand(12345);
  std::vector<INTEGER> buf(len);
  for (int step = 0; step < 600; ++step) {
    const int kind = std::rand() % 3;
    if (kind == 0) {
      // Many writes start or end on a record boundary, so that straight and
      // merged transfers of the same records alternate.
      INTEGER pos = 1 + std::rand() % (used + 1);
      if (std::rand() % 2 == 0) pos = 1 + (pos - 1) / 125 * 125;
      INTEGER n = 1 + std::rand() % std::min<INTEGER>(len - pos + 1, 300);
      if (std::rand() % 2 == 0) n = std::min(len - pos + 1, (pos - 1) / 125 * 125 + 125 - pos + 1);
      for (INTEGER i = 0; i < n; ++i) buf[i] = step * 1000 + i;
      FILPRT(kFiWrite, buf.data(), n, used, len, blk, pos);
      std::copy(buf.begin(), buf.begin() + n, model.begin() + (pos - 1));
      used = std::max(used, pos + n - 1);
    } else if (kind == 1) {
      const INTEGER pos = 1 + std::rand() % used;
      const INTEGER n = 1 + std::rand() % (used - pos + 1);
      FILPRT(kFiRead, buf.data(), n, used, len, blk, pos);
      ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + n, model.begin() + (pos - 1)))
          << "step " << step << " read " << n << " at " << pos;
    } else {
      FILEIO(kFiRead, buf.data(), used, len, blk);
      ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + used, model.begin())) << "step " << step;
    }
  }
}

// Under the statistics switch the counted routines add their calls.
TEST_F(Transfer, CallStatistics) {
  stat_clear();
  std::vector<INTEGER> w(300, 4);
  INTEGER blk = kNone;
  FILEIO(kFiWrite, w.data(), 300, 300, blk);  // off: nothing counted
  g_gdp.w(gdp::kStatistics) = 1;
  FILEIO(kFiWrite, w.data(), 300, 300, blk);
  FILEIO(kFiRead, w.data(), 130, 300, blk);
  FILPRT(kFiWrite, w.data(), 2, 300, 300, blk, 124);
  FILPRT(kFiRead, w.data(), 2, 300, 300, blk, 1);
  INTEGER none = kNone;
  FILEIO(kFiWrite, w.data(), 10, 10, none);
  FIDTCH(seq_, 3);
  g_gdp.w(gdp::kStatistics) = 0;
  EXPECT_EQ(g_calls.calls(kFiStatFileio), 3);
  EXPECT_EQ(g_calls.calls(kFiStatPartial), 2);
  EXPECT_EQ(g_calls.calls(kFiStatDetach), 1);
  EXPECT_EQ(g_calls.calls(kFiStatNew), 1);
  // Reads: FILEIO 2, FILPRT 1 + 1, the detach's record 1; rewrites: FILEIO 3,
  // FILPRT 1, the detach's records 1 and 2.
  EXPECT_EQ(g_calls.calls(kFiStatRead), 2 + 1 + 1 + 1);
  EXPECT_EQ(g_calls.calls(kFiStatRewrite), 3 + 1 + 2);
  stat_clear();
}

TEST_F(Transfer, FullTransferRequestsAreChecked) {
  INTEGER w[2] = {}, blk = 211000003;
  for (auto [opt, dat, tot] : {std::tuple{1, 2, 1}, {1, 0, 1}, {2, 1, 0}, {0, 1, 1}, {3, 1, 1}}) {
    EXPECT_THAT(abort_of([&] { FILEIO(opt, w, dat, tot, blk); }),
                HasSubstr("BAD FULL BLOCK I/O REQUEST"))
        << opt << " " << dat << " " << tot;
  }
}

}  // namespace
}  // namespace tvx::fitest
