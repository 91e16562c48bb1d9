// Stream-record flash: statuses with zero records and the current stream
// untouched, rates taken over word 1, the entropy spec written
// back as a molar value, and the temporary stream removed.
#include "flashdrv/uflsh.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/open2.hpp"
#include "dbaccess/padata.hpp"
#include "dbaccess/uhs.hpp"
#include "runtime/dmconv.hpp"
#include "tests/flash/svctest.hpp"

namespace tvx::svctest {
namespace {

class Uflsh : public SvcDb {
 protected:
  // Feed record of rate f with the composition z at 250 K, 2000 kPa (the
  // sample's input set is metric: C and kPa).
  static void feed(ServiceRecords& r, REAL f, const RVec& z, REAL scale = 1.0) {
    std::fill_n(r.feed, svr::kWords, 0.0F);
    srw(r.feed, svr::kRate) = static_cast<SINGLE>(f);
    srw(r.feed, svr::kTemp) = static_cast<SINGLE>(DMCONV(kT0, 1, dmtab::kSetInternal, dmtab::kSetInput));
    srw(r.feed, svr::kPres) = static_cast<SINGLE>(DMCONV(kP0 / 1000, 4, dmtab::kSetInternal, dmtab::kSetInput));
    for (std::size_t i = 0; i < z.size(); ++i)
      srw(r.feed, svr::comp(static_cast<int>(i) + 1)) = static_cast<SINGLE>(z[i] * f * scale);
  }
  static INTEGER run(ServiceRecords& r, INTEGER type) {
    for (SINGLE* rec : {r.vap, r.liq, r.wat, r.aux}) std::fill_n(rec, svr::kWords, 7.0F);
    INTEGER st = -1;
    UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, type, st);
    return st;
  }
};

TEST_F(Uflsh, RejectedCallsLeaveZerosAndTheCurrentStream) {
  struct Case {
    const char* what;
    INTEGER type;
    REAL rate;
    REAL scale;  // component rates over the rate
    INTEGER status;
  } cases[] = {
      {"type 0", 0, 1.0, 1.0, ufl::kBadType},   {"type 12", 12, 1.0, 1.0, ufl::kBadType},
      {"rate 0", 1, 0.0, 1.0, ufl::kNoFlow},    {"rate -1", 1, -1.0, 1.0, ufl::kNoFlow},
      {"no component flow", 1, 1.0, 0.0, ufl::kNoFlow},
  };
  const INTEGER gas = ISRNO("GAS"), streams = ISRNOS();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SRSET(gas, kSrWritable);
    ServiceRecords r;
    feed(r, c.rate, kMix, c.scale);
    if (c.rate == 0.0) srw(r.feed, svr::comp(1)) = 1.0F;  // component rates without a rate
    EXPECT_EQ(run(r, c.type), c.status);
    for (int w = 0; w < svr::kHeader + fltest::kNc; ++w) {
      EXPECT_EQ(r.vap[w], 0.0F);
      EXPECT_EQ(r.liq[w], 0.0F);
      EXPECT_EQ(r.wat[w], 0.0F);
    }
    for (int i = 0; i < fltest::kNc; ++i) EXPECT_EQ(r.aux[i], 0.0F);
    EXPECT_EQ(g_head.cur(sr::kWork).stream(), gas);
  }
  EXPECT_LE(ISRNOS(), streams + 1);  // the temporary stream's number is free again
}

// Only the ratios of the component rates to word 1 count: twice the feed
// gives twice the phase rates and the same K-values; the stream current
// before is current after.
TEST_F(Uflsh, RatesOverWordOne) {
  ServiceRecords a, b;
  feed(a, 1.0, kMix);
  feed(b, 2.0, kMix);
  const INTEGER gas = ISRNO("GAS");
  SRSET(gas, kSrWritable);
  ASSERT_EQ(run(a, 1), 0);
  ASSERT_EQ(run(b, 1), 0);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), gas);
  EXPECT_NEAR(srw(b.vap, svr::kRate), 2 * srw(a.vap, svr::kRate), 1e-6);
  EXPECT_NEAR(srw(b.liq, svr::kRate), 2 * srw(a.liq, svr::kRate), 1e-6);
  EXPECT_EQ(srw(a.liq, svr::kLiqFrac), 1.0F);
  EXPECT_EQ(srw(a.vap, svr::kLiqFrac), 0.0F);
  for (int i = 1; i <= fltest::kNc; ++i) {
    EXPECT_NEAR(srw(b.vap, svr::comp(i)), 2 * srw(a.vap, svr::comp(i)), 1e-6);
    EXPECT_NEAR(b.aux[i - 1], a.aux[i - 1], 1e-6 * a.aux[i - 1]);
    // K = y / x of the phase records.
    if (srw(a.liq, svr::comp(i)) > 0) {
      const REAL y = srw(a.vap, svr::comp(i)) / srw(a.vap, svr::kRate);
      const REAL x = srw(a.liq, svr::comp(i)) / srw(a.liq, svr::kRate);
      EXPECT_NEAR(a.aux[i - 1], y / x, 1e-5 * y / x);
    }
  }
  // Material balance over the phases.
  for (int i = 1; i <= fltest::kNc; ++i)
    EXPECT_NEAR(srw(a.vap, svr::comp(i)) + srw(a.liq, svr::comp(i)) + srw(a.wat, svr::comp(i)),
                kMix[static_cast<std::size_t>(i - 1)], 1e-6);
}

// A caller that reads no enthalpy: every word but the enthalpy flow and
// the compressibility is the full call's, those two are 0; the flash types
// whose spec is the enthalpy give the full call's words. The T-P and
// adiabatic flashes from a new service stream repeat to the bit; a bubble
// or dew point search does not repeat to the bit even with the enthalpy
// (its start depends on earlier searches), so it agrees within its
// tolerance.
TEST_F(Uflsh, WithoutEnthalpyOnlyWordsFourAndSevenDiffer) {
  struct Case {
    const char* what;
    INTEGER type;
    REAL dt;   // temperature start offset (K)
    REAL tol;  // relative difference allowed (0: the same bits)
  } cases[] = {{"T and P", 1, 0.0, 0.0}, {"bubble point at P", 7, 0.0, 1e-3},
               {"dew point at T", 4, 0.0, 1e-3}, {"adiabatic at P", 3, 10.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceRecords full, bare;
    feed(full, 1.0, kMix);
    ASSERT_EQ(run(full, 1), 0);  // the enthalpy of the two-phase state
    srw(full.feed, svr::kEnth) = srw(full.vap, svr::kEnth) + srw(full.liq, svr::kEnth);
    srw(full.feed, svr::kTemp) += static_cast<SINGLE>(c.dt);
    std::copy(std::begin(full.feed), std::end(full.feed), bare.feed);
    // Both from the same start: a new service stream, no stored split.
    svc_stream_release();
    ASSERT_EQ(run(full, c.type), 0);
    svc_stream_release();
    for (SINGLE* rec : {bare.vap, bare.liq, bare.wat, bare.aux}) std::fill_n(rec, svr::kWords, 7.0F);
    INTEGER st = -1;
    UFLSH(bare.feed, bare.vap, bare.liq, bare.wat, bare.aux, c.type, st, ufl::kNoEnthalpy);
    ASSERT_EQ(st, 0);
    const bool adiabatic = c.type == 3;
    EXPECT_NE(srw(full.vap, svr::kEnth) + srw(full.liq, svr::kEnth), 0.0F);
    for (int w = 1; w <= svr::kHeader + fltest::kNc; ++w) {
      SCOPED_TRACE(w);
      const bool formed = adiabatic || (w != svr::kEnth && w != svr::kZ);
      for (const auto& [a, b] : {std::pair{full.vap, bare.vap}, {full.liq, bare.liq}, {full.wat, bare.wat}}) {
        if (!formed)
          EXPECT_EQ(srw(b, w), 0.0F);
        else if (c.tol == 0.0)
          EXPECT_EQ(srw(b, w), srw(a, w));
        else
          EXPECT_NEAR(srw(b, w), srw(a, w), c.tol * (std::fabs(srw(a, w)) + 1.0));
      }
    }
    for (int i = 0; i < fltest::kNc; ++i)
      EXPECT_NEAR(bare.aux[i], full.aux[i], c.tol * full.aux[i]);
  }
}

// Type 9 divides the entropy spec by the feed rate and writes the
// molar value back.
TEST_F(Uflsh, EntropySpecificationWrittenBackPerMole) {
  ServiceRecords r;
  feed(r, 1.0, kMix);
  ASSERT_EQ(run(r, 1), 0);
  REAL s = 0;  // entropy flow of the feed: the phases' entropies
  for (const SINGLE* rec : {r.vap, r.liq}) {
    SINGLE o1 = 0, o2 = 0;
    INTEGER st = -1;
    UHS(2, rec == r.vap ? 1 : 2, rec, o1, o2, st);
    ASSERT_EQ(st, 0);
    s += o1;
  }
  ServiceRecords b;
  feed(b, 2.0, kMix);
  g_fsv.spec = static_cast<SINGLE>(2 * s);
  srw(b.feed, svr::kTemp) += 15.0F;  // a start away from the answer
  ASSERT_EQ(run(b, 9), 0);
  EXPECT_NEAR(g_fsv.spec, s, 1e-6 * std::fabs(s));
  EXPECT_NEAR(srw(b.vap, svr::kTemp), srw(r.vap, svr::kTemp), 0.01);
}

// The services flash on one internal stream of the open database: reset on
// every use, position 2 empty afterwards when it was empty before, and
// deleted before the database is written back.
TEST_F(Uflsh, ServiceStreamLeavesNothingBehind) {
  ServiceRecords r;
  feed(r, 1.0, kMix);
  g_head.cur(sr::kWork) = CurStream{};
  ASSERT_EQ(run(r, 1), 0);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), 0);
  const INTEGER no = g_svcs.no;
  ASSERT_GT(no, 0);
  EXPECT_EQ(ISRSTA(no), sr::kInternal);
  EXPECT_EQ(ISRID(no).view(), std::string(sr::kIdLen, ' '));  // never listed
  // A second call on the same stream gives the same records.
  ServiceRecords again;
  feed(again, 1.0, kMix);
  ASSERT_EQ(run(again, 1), 0);
  EXPECT_EQ(g_svcs.no, no);
  for (int w = 0; w < svr::kHeader + fltest::kNc; ++w) EXPECT_EQ(again.vap[w], r.vap[w]) << w;

  const std::string stem = dir() + "/db";
  DBCLOS();
  EXPECT_EQ(g_svcs.no, 0);
  INTEGER out = 0;
  OPEN2(stem, std::string(TVX_DATA_DIR) + "/", out, 0);
  EXPECT_EQ(ISRSTA(no), 0);
  EXPECT_GT(ISRNO("FEED"), 0);
}

// The sample under a set that decants no free water, so the problem has no
// water component index: the water record stays zero, even for a feed with
// water.
DatabaseSpec sample_without_decant(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.method_sets[0].option[th::kSlotK] = th::kRouteEos;
  return s;
}

class UflshNoWater : public BuiltDatabase<&sample_without_decant> {
 protected:
  void SetUp() override { use(1); }
};

TEST_F(UflshNoWater, WaterRecordStaysZero) {
  ASSERT_EQ(g_head.water, 0);
  ServiceRecords r;
  srw(r.feed, svr::kRate) = 1.0F;
  srw(r.feed, svr::kTemp) = 26.85F;  // C
  srw(r.feed, svr::kPres) = static_cast<SINGLE>(DMCONV(2000.0, 4, dmtab::kSetInternal, dmtab::kSetInput));
  const RVec z = fltest::lean_gas();
  for (int i = 1; i <= fltest::kNc; ++i) srw(r.feed, svr::comp(i)) = static_cast<SINGLE>(z[i - 1]);
  std::fill_n(r.wat, svr::kWords, 7.0F);
  INTEGER st = -1;
  UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_GT(srw(r.vap, svr::kRate), 0.0F);
  for (int w = 0; w < svr::kHeader + fltest::kNc; ++w) EXPECT_EQ(r.wat[w], 0.0F) << w;
}

// With no database open the flash answers 1, zero records.
TEST(UflshClosed, NoDatabase) {
  ServiceRecords r;
  srw(r.feed, svr::kRate) = 1.0F;
  std::fill_n(r.vap, svr::kWords, 7.0F);
  INTEGER st = -1;
  UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, 1, st);
  EXPECT_EQ(st, ufl::kFailed);
  INTEGER set = -1;
  EXPECT_EQ(GSTHER("FEED", set), 1);
  EXPECT_EQ(set, 0);
}

}  // namespace
}  // namespace tvx::svctest
