// Input checks of the exported flash services: every bad input answers its
// own status before anything is flashed (no database, another component
// count, an unknown type or phase, a value that is not finite or not
// physical), the outputs are zero and the caller's inputs untouched; and no
// such call ends the process (the iteration limit INT_MIN included).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "dbaccess/open2.hpp"
#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "runtime/dmconv.hpp"
#include "tests/flash/svctest.hpp"

namespace tvx::svctest {
namespace {

constexpr REAL kNan = std::numeric_limits<REAL>::quiet_NaN();
constexpr REAL kInf = std::numeric_limits<REAL>::infinity();
constexpr REAL kUndef = -1.5e35;  // the library's undefined value
constexpr REAL kDenormal = 5e-324;  // the smallest double: no single-precision number holds it

class SvcInput : public SvcDb {};

TEST_F(SvcInput, VflashRefusesEachBadInputWithItsStatus) {
  struct Case {
    const char* what;
    std::function<void(VfIn&)> set;
    int status;
  };
  auto type12 = [](VfIn& i) {
    i.type = 12;
    i.vfrac = 0.5;
  };
  const Case cases[] = {
      {"type 13", [](VfIn& i) { i.type = 13; }, vfl::kBadType},
      {"type INT_MIN", [](VfIn& i) { i.type = INT_MIN; }, vfl::kBadType},
      {"T NaN", [](VfIn& i) { i.t = kNan; }, vfl::kBadValue},
      {"T -inf", [](VfIn& i) { i.t = -kInf; }, vfl::kBadValue},
      {"T +inf, type 3", [](VfIn& i) { i.t = kInf; i.type = 3; }, vfl::kBadValue},
      {"T 0", [](VfIn& i) { i.t = 0; }, vfl::kBadValue},
      {"T -1e300, type 8", [](VfIn& i) { i.t = -1e300; i.type = 8; }, vfl::kBadValue},
      {"T undefined, type 8", [](VfIn& i) { i.t = kUndef; i.type = 8; }, vfl::kBadValue},
      {"T 1e300 (beyond single precision)", [](VfIn& i) { i.t = 1e300; }, vfl::kBadValue},
      {"T denormal", [](VfIn& i) { i.t = kDenormal; }, vfl::kBadValue},
      {"T 1e-40 (below single precision), type 6", [](VfIn& i) { i.t = 1e-40; i.type = 6; }, vfl::kBadValue},
      {"T denormal, type 8", [](VfIn& i) { i.t = kDenormal; i.type = 8; }, vfl::kBadValue},
      {"P denormal", [](VfIn& i) { i.p = kDenormal; }, vfl::kBadValue},
      {"P denormal, type 12", [&](VfIn& i) { type12(i); i.p = kDenormal; }, vfl::kBadValue},
      {"P NaN", [](VfIn& i) { i.p = kNan; }, vfl::kBadValue},
      {"P -inf, type 5", [](VfIn& i) { i.p = -kInf; i.type = 5; }, vfl::kBadValue},
      {"P -1e300, type 7", [](VfIn& i) { i.p = -1e300; i.type = 7; }, vfl::kBadValue},
      {"P -1, type 9", [](VfIn& i) { i.p = -1; i.type = 9; }, vfl::kBadValue},
      {"P 0", [](VfIn& i) { i.p = 0; }, vfl::kBadValue},
      {"P -1e300, type 12", [&](VfIn& i) { type12(i); i.p = -1e300; }, vfl::kBadValue},
      {"H NaN, type 2", [](VfIn& i) { i.type = 2; i.h = kNan; }, vfl::kBadValue},
      {"H inf, type 3", [](VfIn& i) { i.type = 3; i.h = kInf; }, vfl::kBadValue},
      {"H -1e300, type 3", [](VfIn& i) { i.type = 3; i.h = -1e300; }, vfl::kBadValue},
      {"S NaN, type 8", [](VfIn& i) { i.type = 8; i.s = kNan; }, vfl::kBadValue},
      {"S 1e300, type 9", [](VfIn& i) { i.type = 9; i.s = 1e300; }, vfl::kBadValue},
      {"S -inf, type 9", [](VfIn& i) { i.type = 9; i.s = -kInf; }, vfl::kBadValue},
      {"VF 1.5", [&](VfIn& i) { type12(i); i.vfrac = 1.5; }, vfl::kBadValue},
      {"VF -0.5", [&](VfIn& i) { type12(i); i.vfrac = -0.5; }, vfl::kBadValue},
      {"VF NaN", [&](VfIn& i) { type12(i); i.vfrac = kNan; }, vfl::kBadValue},
      {"itmax INT_MIN", [&](VfIn& i) { type12(i); i.itmax = INT_MIN; }, vfl::kBadValue},
      {"itmax -10001", [&](VfIn& i) { type12(i); i.itmax = -10001; }, vfl::kBadValue},
      {"itmax 0", [&](VfIn& i) { type12(i); i.itmax = 0; }, vfl::kBadValue},
      {"itmax INT_MAX", [&](VfIn& i) { type12(i); i.itmax = INT_MAX; }, vfl::kBadValue},
      {"tol 0", [&](VfIn& i) { type12(i); i.tol = 0; }, vfl::kBadValue},
      {"tol NaN", [&](VfIn& i) { type12(i); i.tol = kNan; }, vfl::kBadValue},
      {"hmin NaN", [&](VfIn& i) { type12(i); i.iesti = 1; i.hmin = kNan; i.hmax = 1; }, vfl::kBadValue},
      {"a negative entry", [](VfIn& i) { i.z = {0.5, -0.1, 0.2, 0.4, 0, 0, 0}; }, vfl::kBadValue},
      {"a negative entry, type 12", [&](VfIn& i) { type12(i); i.z = {0.5, -0.1, 0.2, 0.4, 0, 0, 0}; },
       vfl::kBadValue},
      {"an infinite entry", [](VfIn& i) { i.z = {kInf, 0.1, 0.2, 0.2, 0, 0, 0}; }, vfl::kBadValue},
      {"a NaN entry", [](VfIn& i) { i.z = {0.5, kNan, 0.2, 0.2, 0, 0, 0}; }, vfl::kBadValue},
      {"a sum beyond the doubles", [](VfIn& i) { i.z = {1e308, 1e308, 0, 0, 0, 0, 0}; }, vfl::kBadValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VfIn in;
    c.set(in);
    const VfOut o = vflash(in);
    EXPECT_EQ(o.status, c.status);
    expect_outputs_zero(o);
    for (std::size_t i = 0; i < in.z.size(); ++i)  // the composition is not normalised
      EXPECT_TRUE(o.z[i] == in.z[i] || (std::isnan(o.z[i]) && std::isnan(in.z[i]))) << i;
  }
  // A sound call still answers afterwards.
  EXPECT_EQ(vflash(VfIn{}).status, vfl::kDone);
}

// A flash that fails after the inputs were accepted (no dew or bubble point
// above the mixture's critical temperature) answers its status with every
// output at zero, as the input statuses do.
TEST_F(SvcInput, VflashFailedFlashLeavesEveryOutputAtZero) {
  for (const int type : {4, 6}) {
    SCOPED_TRACE(type);
    VfIn in;
    in.type = type;
    in.t = 1000.0;
    const VfOut o = vflash(in);
    EXPECT_EQ(o.status, vfl::kFlash - 1);
    expect_outputs_zero(o);
  }
}

TEST_F(SvcInput, VpropsRefusesEachBadInputWithItsStatus) {
  struct Case {
    const char* what;
    int phase;
    REAL t, p;
    RVec z;
    int status;
  } cases[] = {
      {"phase 0", 0, kT0, kP0, kMix, vpr::kBadPhase},
      {"phase 3", 3, kT0, kP0, kMix, vpr::kBadPhase},
      {"T NaN", 1, kNan, kP0, kMix, vpr::kBadValue},
      {"T -10", 2, -10, kP0, kMix, vpr::kBadValue},
      {"P 0", 1, kT0, 0, kMix, vpr::kBadValue},
      {"T denormal", 1, kDenormal, kP0, kMix, vpr::kBadValue},
      {"P denormal", 2, kT0, kDenormal, kMix, vpr::kBadValue},
      {"P 1e-40 (below single precision)", 2, kT0, 1e-40, kMix, vpr::kBadValue},
      {"P -inf", 1, kT0, -kInf, kMix, vpr::kBadValue},
      {"a negative entry", 2, kT0, kP0, {0.5, -0.1, 0.2, 0.4, 0, 0, 0}, vpr::kBadValue},
      {"a NaN entry", 2, kT0, kP0, {0.5, kNan, 0.2, 0.4, 0, 0, 0}, vpr::kBadValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const VpOut o = vprops(c.z, c.phase, c.t, c.p);
    EXPECT_EQ(o.status, c.status);
    for (REAL v : o.v) EXPECT_EQ(v, 0.0);
  }
}

// The exported stream-record flash on a feed in the input set.
class UflshInput : public SvcDb {
 protected:
  struct Records {
    float feed[svr::kWords] = {}, vap[svr::kWords], liq[svr::kWords], wat[svr::kWords],
        aux[svr::kWords];
  };
  static Records feed() {
    Records r;
    r.feed[svr::kRate - 1] = 1.0F;
    r.feed[svr::kTemp - 1] = static_cast<float>(DMCONV(kT0, 1, dmtab::kSetSi, dmtab::kSetInput));
    r.feed[svr::kPres - 1] = static_cast<float>(DMCONV(kP0 / 1000, 4, dmtab::kSetSi, dmtab::kSetInput));
    for (int i = 0; i < fltest::kNc; ++i) r.feed[svr::comp(i + 1) - 1] = static_cast<float>(kMix[i]);
    return r;
  }
  static int run(Records& r, int type) {
    for (float* rec : {r.vap, r.liq, r.wat, r.aux}) std::fill_n(rec, svr::kWords, 7.0F);
    int st = -1;
    ::UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, &type, &st);
    return st;
  }
};

TEST_F(UflshInput, RefusesEachBadFeedWithItsStatus) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    int type, word;
    float value;
    int status;
  } cases[] = {
      {"type 12", 12, 0, 0, ufl::kBadType},
      {"type INT_MIN", INT_MIN, 0, 0, ufl::kBadType},
      {"rate 0", 1, svr::kRate, 0, ufl::kNoFlow},
      {"rate NaN", 1, svr::kRate, nan, ufl::kBadValue},
      {"rate 3.4e38", 1, svr::kRate, 3.4e38F, ufl::kBadValue},
      {"P NaN, type 5", 5, svr::kPres, nan, ufl::kBadValue},
      {"P NaN, type 7", 7, svr::kPres, nan, ufl::kBadValue},
      {"P -inf, type 1", 1, svr::kPres, -inf, ufl::kBadValue},
      {"P -1.5e35, type 3", 3, svr::kPres, -1.5e35F, ufl::kBadValue},
      {"P -1e30, type 9", 9, svr::kPres, -1e30F, ufl::kBadValue},
      {"T -inf, type 1", 1, svr::kTemp, -inf, ufl::kBadValue},
      {"T NaN, type 3", 3, svr::kTemp, nan, ufl::kBadValue},
      {"T below absolute zero, type 2", 2, svr::kTemp, -300.0F, ufl::kBadValue},
      {"P denormal, type 1", 1, svr::kPres, 1e-45F, ufl::kBadValue},
      {"P denormal, type 7", 7, svr::kPres, 1e-45F, ufl::kBadValue},
      {"H NaN, type 2", 2, svr::kEnth, nan, ufl::kBadValue},
      {"H inf, type 3", 3, svr::kEnth, inf, ufl::kBadValue},
      {"H -inf, type 3", 3, svr::kEnth, -inf, ufl::kBadValue},
      {"component NaN", 1, svr::comp(2), nan, ufl::kBadValue},
      {"component -inf", 1, svr::comp(2), -inf, ufl::kBadValue},
      {"component negative", 1, svr::comp(2), -0.1F, ufl::kBadValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Records r = feed();
    if (c.word > 0) r.feed[c.word - 1] = c.value;
    Records given = r;
    EXPECT_EQ(run(r, c.type), c.status);
    for (const float* rec : {r.vap, r.liq, r.wat})
      for (int w = 0; w < svr::kHeader + fltest::kNc; ++w) EXPECT_EQ(rec[w], 0.0F) << w;
    for (int w = 0; w < fltest::kNc; ++w) EXPECT_EQ(r.aux[w], 0.0F) << w;
    EXPECT_EQ(std::memcmp(r.feed, given.feed, sizeof r.feed), 0) << "the feed is not written";
  }
  Records r = feed();
  EXPECT_EQ(run(r, 1), ufl::kDone);
  EXPECT_NEAR(r.vap[svr::kRate - 1] + r.liq[svr::kRate - 1] + r.wat[svr::kRate - 1], 1.0, 1e-5);
}

// A null address of any argument but the status answers 1 and writes
// nothing: each argument of VFLASH and VPROPS in turn.
TEST_F(SvcInput, ANullAddressAnswersOneAndWritesNothing) {
  VfIn in;
  VfOut o;
  o.z = in.z;
  o.xv.assign(in.z.size(), -1.0);
  o.xl.assign(in.z.size(), -1.0);
  o.xw.assign(in.z.size(), -1.0);
  const int len = static_cast<int>(in.id.size());
  for (int k = 0; k < 29; ++k) {
    SCOPED_TRACE(k);
    auto a = [k](int at, auto* p) { return at == k ? nullptr : p; };
    o.status = 99;
    ::VFLASH(a(0, &in.debug), in.id.data(), len, a(1, &in.t), a(2, &in.p), a(3, &in.vfrac),
             a(4, &in.h), a(5, &in.s), a(6, o.z.data()), a(7, &in.type), a(8, &in.ncomp),
             a(9, &in.iesti), a(10, &in.hmin), a(11, &in.hmax), a(12, &in.itmax), a(13, &in.tol),
             a(14, &o.t), a(15, &o.p), a(16, &o.hv), a(17, &o.hl), a(18, &o.hw), a(19, &o.sv),
             a(20, &o.sl), a(21, &o.sw), a(22, &o.fv), a(23, &o.fl), a(24, &o.fw),
             a(25, o.xv.data()), a(26, o.xl.data()), a(27, o.xw.data()),
             k == 28 ? nullptr : &o.status);
    EXPECT_EQ(o.status, k == 28 ? 99 : vfl::kNullAddress);
    for (REAL v : {o.t, o.p, o.hv, o.hl, o.hw, o.sv, o.sl, o.sw, o.fv, o.fl, o.fw}) EXPECT_EQ(v, -1.0);
    for (const RVec* c : {&o.xv, &o.xl, &o.xw})
      for (REAL v : *c) EXPECT_EQ(v, -1.0);
    EXPECT_EQ(o.z, in.z);  // not normalised
  }
  const int debug = 0, phase = 1, ncomp = fltest::kNc, nprop = 9;
  const REAL t = kT0, p = kP0;
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    auto a = [k](int at, auto* v) { return at == k ? nullptr : v; };
    RVec z = kMix;
    REAL props[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int st = 99;
    ::VPROPS(a(0, &debug), "FEED", 4, a(1, &t), a(2, &p), a(3, z.data()), a(4, &phase),
             a(5, &ncomp), a(6, &nprop), a(7, props), &st);
    EXPECT_EQ(st, vpr::kNullAddress);
    for (REAL v : props) EXPECT_EQ(v, -1.0);
    EXPECT_EQ(z, kMix);
  }
  // A sound call answers afterwards.
  EXPECT_EQ(vflash(VfIn{}).status, vfl::kDone);
}

// Without an open database each service says so with its own status and
// writes nothing it cannot size.
TEST_F(SvcInput, WithoutADatabaseEachServiceAnswersItsStatus) {
  ::PACLOS();
  ASSERT_FALSE(t8_database_open());
  const VfOut o = vflash(VfIn{});
  EXPECT_EQ(o.status, vfl::kNoDatabase);
  for (REAL v : o.xv) EXPECT_EQ(v, -1.0);  // the length of the arrays is not known
  EXPECT_EQ(vprops(kMix, 1).status, vpr::kNoDatabase);
  float rec[svr::kWords] = {1, 300, 100};
  float vap[4] = {7, 7, 7, 7};
  int type = 1, st = -1;
  ::UFLSH(rec, vap, vap, vap, vap, &type, &st);
  EXPECT_EQ(st, ufl::kNoDatabase);
  EXPECT_EQ(vap[0], 7.0F);
}

}  // namespace
}  // namespace tvx::svctest
