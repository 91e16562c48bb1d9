// SI phase-property service on the phase compositions of a type-1 flash:
// compressibility against the Peng-Robinson closed form, enthalpy and heat
// capacity against the flash and a central difference, volumes, statuses.
#include "flashdrv/vprops.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/uhs.hpp"
#include "flashdrv/vflash.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/thermo/trcase.hpp"
#include "thermo/ttprop.hpp"

namespace tvx::svctest {
namespace {

// The fixture's method sets name no transport methods: VPROPS answers the
// transport status with conductivity, viscosity and surface tension 0 and
// every other property set.
class Vprops : public SvcDb {
 protected:
  static void expect_done(const VpOut& o) {
    EXPECT_EQ(o.status, vpr::kTransport);
    for (int k : {vpr::kCond, vpr::kVisc, vpr::kSurf}) EXPECT_EQ(o.v[k - 1], 0.0);
  }
};

TEST_F(Vprops, PhasesOfATwoPhaseFlash) {
  const VfOut f = vflash(VfIn{});
  ASSERT_EQ(f.status, 0);
  for (int phase : {1, 2}) {
    SCOPED_TRACE(phase);
    const RVec& x = phase == 1 ? f.xv : f.xl;
    const VpOut o = vprops(x, phase);
    expect_done(o);
    // Z of the closed form at the same (single-precision) composition.
    EXPECT_NEAR(o.v[vpr::kZ - 1], pr_z(o.z, kT0, kP0 / 1000, phase == 1), 1e-6);
    // H as the flash's phase enthalpy (J/kmol).
    const REAL h = phase == 1 ? f.hv : f.hl;
    EXPECT_NEAR(o.v[vpr::kEnth - 1], h, 1e-5 * std::fabs(h));
    // Cp = dH/dT by central difference over +-0.5 K of the same phase.
    const VpOut hi = vprops(x, phase, kT0 + 0.5), lo = vprops(x, phase, kT0 - 0.5);
    const REAL cp = (hi.v[vpr::kEnth - 1] - lo.v[vpr::kEnth - 1]) / 1.0;
    EXPECT_NEAR(o.v[vpr::kCp - 1], cp, 1e-3 * cp);
    EXPECT_GT(o.v[vpr::kCp - 1], 0.0);
    // Entropy of the phase as the flash gives it.
    const REAL s = phase == 1 ? f.sv : f.sl;
    EXPECT_NEAR(o.v[vpr::kEntr - 1], s, 1e-4 * std::fabs(s) + 1.0);
    EXPECT_GT(o.v[vpr::kDryVol - 1], 0.0);
    EXPECT_GT(o.v[vpr::kWetVol - 1], 0.0);
    // A water-free phase: dry and wet volumes agree.
    EXPECT_NEAR(o.v[vpr::kDryVol - 1], o.v[vpr::kWetVol - 1], 1e-6 * o.v[vpr::kWetVol - 1]);
    // Mole numbers summing to 3 give the same values.
    RVec three = x;
    for (REAL& v : three) v *= 3.0;
    const VpOut m = vprops(three, phase);
    expect_done(m);
    for (int k = 0; k < vpr::kProps; ++k) EXPECT_NEAR(m.v[k], o.v[k], 1e-9 * std::fabs(o.v[k])) << k;
  }
}

TEST_F(Vprops, Statuses) {
  struct Case {
    const char* what;
    RVec z;
    std::string id;
    int ncomp;
    int status;
  } cases[] = {
      {"zero composition", RVec(7, 0.0), "FEED", 7, vpr::kNoComposition},
      {"blank id", kMix, "", 7, vpr::kNoStream},
      {"unknown id", kMix, "NOSUCH", 7, vpr::kNoStream},
      {"id with text past its width", kMix, "FEED         X", 7, vpr::kNoStream},
      {"id in another case", kMix, "feed", 7, vpr::kNoStream},
      {"ncomp 5", kMix, "FEED", 5, vpr::kBadCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const VpOut o = vprops(c.z, 1, kT0, kP0, c.id, c.ncomp);
    EXPECT_EQ(o.status, c.status);
    for (REAL v : o.v) EXPECT_EQ(v, 0.0);
  }
  // Exactly the property count's words are written, on an error as on an
  // answer; a count outside 1..9 writes none.
  for (int nprop : {1, 3, 9}) {
    SCOPED_TRACE(nprop);
    const VpOut e = vprops(kMix, 1, kT0, kP0, "", 7, nprop);
    EXPECT_EQ(e.status, vpr::kNoStream);
    for (int k = 0; k < vpr::kProps; ++k) EXPECT_EQ(e.v[k], k < nprop ? 0.0 : -1.0) << k;
    const VpOut o = vprops(kMix, 1, kT0, kP0, "FEED", 7, nprop);
    EXPECT_EQ(o.status, vpr::kTransport);
    for (int k = vpr::kEnth; k <= vpr::kProps; ++k)
      EXPECT_EQ(o.v[k - 1] == -1.0, k > nprop) << k;
  }
  for (int nprop : {0, -1, 10, 50}) {
    SCOPED_TRACE(nprop);
    const VpOut e = vprops(kMix, 1, kT0, kP0, "FEED", 7, nprop);
    EXPECT_EQ(e.status, vpr::kBadValue);
    for (REAL v : e.v) EXPECT_EQ(v, -1.0);
  }
}

// VPROPS's feed record with its enthalpy flow (word 4) as a full type-1
// flash of it gives it: VPROPS itself forms no product enthalpy.
std::vector<SINGLE> vprops_feed_with_enthalpy() {
  std::vector<SINGLE> rec(std::begin(g_vprrec.feed), std::end(g_vprrec.feed));
  ServiceRecords r;
  INTEGER st = -1;
  UFLSH(rec.data(), r.vap, r.liq, r.wat, r.aux, 1, st);
  EXPECT_EQ(st, 0);
  srw(rec.data(), svr::kEnth) = srw(r.vap, svr::kEnth) + srw(r.liq, svr::kEnth) + srw(r.wat, svr::kEnth);
  return rec;
}

// The entropy of a phase takes that phase's rates over their sum after the
// re-flash: a record whose liquid-fraction word is not the flash's gives the
// same entropy.
TEST_F(Vprops, EntropyFractionsFromThePhaseRates) {
  ASSERT_EQ(vprops(kMix, 1).status, vpr::kTransport);
  std::vector<SINGLE> feed = vprops_feed_with_enthalpy();
  SINGLE* rec = feed.data();
  const SINGLE fl = srw(rec, svr::kLiqFrac);
  ASSERT_GT(fl, 0.1F);
  ASSERT_LT(fl, 0.9F);
  for (INTEGER phase : {1, 2}) {
    SCOPED_TRACE(phase);
    SINGLE s0 = 0, s1 = 0, d = 0;
    INTEGER st = -1;
    UHS(2, phase, rec, s0, d, st);
    ASSERT_EQ(st, 0);
    srw(rec, svr::kLiqFrac) = phase == 1 ? 0.0F : 1.0F;  // as if one phase
    UHS(2, phase, rec, s1, d, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(s1, s0);
    srw(rec, svr::kLiqFrac) = fl;
  }
}

// The entropies of VPROPS and VFLASH take each phase's composition from the
// products of the service's own flash: one flash per call, and the values
// the re-flash they no longer make gives (an adiabatic flash of the feed,
// or of each product, at its enthalpy) within that flash's tolerance.
TEST_F(Vprops, EntropiesFromTheServicesOwnFlash) {
  const auto flashes = [] { return g_calls.calls(fslot::kFlastp); };
  const auto si = [](SINGLE s, REAL per) {
    return DMCONV(s, 29, dmtab::kSetInput, dmtab::kSetInternal) / per * vfl::kEntrScale;
  };
  // The enthalpy tolerance of the adiabatic flash over Cp, as a temperature
  // change, times dS/dT = Cp/T: about 1e-5 of the entropy's size.
  const auto tol = [](REAL s) { return 2e-5 * std::fabs(s) + 1e-3; };
  for (int phase : {1, 2}) {
    SCOPED_TRACE(phase);
    const INTEGER f0 = flashes();
    const VpOut o = vprops(kMix, phase);
    expect_done(o);
    EXPECT_EQ(flashes() - f0, 1);
    SINGLE s = 0, d = 0;
    INTEGER st = -1;
    UHS(uhs::kEntropy, phase, vprops_feed_with_enthalpy().data(), s, d, st);
    ASSERT_EQ(st, 0);
    const REAL reflash = si(s, 1.0);
    EXPECT_NEAR(o.v[vpr::kEntr - 1], reflash, tol(reflash));
  }
  const INTEGER f0 = flashes();
  const VfOut f = vflash(VfIn{});
  ASSERT_EQ(f.status, 0);
  EXPECT_EQ(flashes() - f0, 1);
  const ServiceRecords r = g_vflrec;
  for (int phase : {1, 2}) {
    SCOPED_TRACE(phase);
    const SINGLE* prod = phase == 1 ? r.vap : r.liq;
    SINGLE s = 0, d = 0;
    INTEGER st = -1;
    UHS(uhs::kEntropy, phase, prod, s, d, st);
    ASSERT_EQ(st, 0);
    const REAL reflash = si(s, srw(prod, svr::kRate));
    EXPECT_NEAR(phase == 1 ? f.sv : f.sl, reflash, tol(reflash));
  }
}

// The services keep their stream current between uses and put the named
// stream back by its position table while the slots still hold them where
// their set-ups put them. Once other streams have taken every slot, the same
// request gives the same values bit for bit, the named stream is current with
// its own record, and none of the other streams' records is written over.
// Without the trace VPROPS's flash forms no product enthalpy; with it the
// products carry theirs (the trace shows the feed's). Every property is
// the same to the bit either way.
TEST_F(Vprops, SamePropertiesWithAndWithoutTheProductEnthalpies) {
  for (int phase : {1, 2}) {
    SCOPED_TRACE(phase);
    const VpOut bare = vprops(kMix, phase);
    expect_done(bare);
    EXPECT_EQ(srw(g_vprrec.feed, svr::kEnth), 0.0F);
    VpOut traced;
    traced.z = kMix;
    const int debug = 1, ncomp = fltest::kNc, nprop = vpr::kProps;
    const REAL t = kT0, p = kP0;
    ::VPROPS(&debug, "FEED", 4, &t, &p, traced.z.data(), &phase, &ncomp, &nprop, traced.v,
             &traced.status);
    std::remove("VProps.txt");
    EXPECT_EQ(traced.status, bare.status);
    EXPECT_NE(srw(g_vprrec.feed, svr::kEnth), 0.0F);
    for (int k = 0; k < vpr::kProps; ++k) EXPECT_EQ(traced.v[k], bare.v[k]) << k + 1;
  }
}

TEST_F(Vprops, KeptStreamsAfterTheirSlotsWereTaken) {
  const VfOut f = vflash(VfIn{});
  ASSERT_EQ(f.status, 0);
  const INTEGER feed = ISRNO("FEED");
  SRSET(feed, kSrWritable);
  const REAL t_feed = cm_getr(g_head.cur(sr::kWork).rh(sr::kRhTemp));
  const CurStream before = g_head.cur(sr::kWork);
  const VpOut first = vprops(f.xv, 1);
  expect_done(first);
  const CurStream after = g_head.cur(sr::kWork);
  EXPECT_TRUE(std::equal(std::begin(after.word), std::end(after.word), std::begin(before.word)));

  // Streams of their own temperatures in every slot, each released.
  std::vector<INTEGER> others;
  for (int i = 0; i < sr::kRecSlots + 5; ++i) {
    INTEGER n = 0, made = 0;
    SRCREA(sr::kInternal, " ", n, made);
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), 1000.0 + i);
    SRFREE(n, 0);
    others.push_back(n);
  }
  SRSET(feed, kSrWritable);
  for (int round = 0; round < 2; ++round) {
    const VpOut again = vprops(f.xv, 1);
    for (int k = 0; k < vpr::kProps; ++k) EXPECT_EQ(again.v[k], first.v[k]) << k;
    EXPECT_EQ(g_head.cur(sr::kWork).stream(), feed);
    EXPECT_EQ(cm_getr(g_head.cur(sr::kWork).rh(sr::kRhTemp)), t_feed);
  }
  for (std::size_t i = 0; i < others.size(); ++i) {
    SRSET(others[i], kSrReadOnly);
    EXPECT_EQ(cm_getr(g_head.cur(sr::kWork).rh(sr::kRhTemp)), 1000.0 + static_cast<REAL>(i)) << i;
    SRKILL(others[i]);
  }
  SRSET(feed, kSrWritable);
}

// The companion services on records: a phase other than 1 or 2 and the
// vapour pressure of water in the input set.
TEST_F(Vprops, Companions) {
  SINGLE rec[svr::kWords] = {};
  srw(rec, svr::kRate) = 1;
  SINGLE dry = -1, wet = -1;
  INTEGER st = -1;
  UDENS(3, rec, dry, wet, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(dry, 0.0F);
  EXPECT_EQ(wet, 0.0F);
  // Saturation pressure of water at 100 C: 101.418 kPa (IAPWS-IF97 table).
  // The code asks for the simple correlation (water method 0): within 1 %.
  SINGLE v = 0, d = 0;
  const SINGLE t = static_cast<SINGLE>(DMCONV(373.15, 1, dmtab::kSetInternal, dmtab::kSetInput));
  const SINGLE p = static_cast<SINGLE>(DMCONV(101.325, 4, dmtab::kSetInternal, dmtab::kSetInput));
  UH2OP(uh2::kVapPress, 2, t, p, v, d);
  EXPECT_NEAR(DMCONV(v, 4, dmtab::kSetInput, dmtab::kSetInternal), 101.418, 1.0);
}

// A database whose set names the library transport methods (constant
// pure-component correlations): the transport properties are those of the
// transport driver on the same record, in SI units, and the status is 0.
class VpropsTransport : public BuiltDatabase<&trtest::spec> {
 protected:
  void SetUp() override { use(trtest::kSetLib); }
};

TEST_F(VpropsTransport, TransportOfThePhase) {
  const RVec y = {0.86, 0.06, 0.03, 0.01, 0.02, 0.02, 0.0};
  const RVec x = {0.0, 0.0, 0.4, 0.6, 0.0, 0.0, 0.0};
  for (int phase : {1, 2}) {
    SCOPED_TRACE(phase);
    const VpOut o = vprops(phase == 1 ? y : x, phase, phase == 1 ? 320.0 : 280.0, 5.0e6, "GAS");
    SINGLE tr[ttv::kCount] = {};
    INTEGER st = -1;
    TTPROP(ttk::kAll, phase, tr, g_vprrec.feed, st);
    ASSERT_EQ(st, 0);
    if (st != 0) {
      EXPECT_EQ(o.status, vpr::kTransport);
      for (int k : {vpr::kCond, vpr::kVisc, vpr::kSurf}) EXPECT_EQ(o.v[k - 1], 0.0);
      EXPECT_GT(o.v[vpr::kZ - 1], 0.0);
      continue;
    }
    ASSERT_EQ(o.status, vpr::kDone);
    const bool vap = phase == 1;
    auto si = [](SINGLE v, INTEGER cls) { return DMCONV(v, cls, dmtab::kSetInput, dmtab::kSetSi); };
    EXPECT_EQ(o.v[vpr::kCond - 1], si(tr[(vap ? ttv::kVapCond : ttv::kLiqCond) - 1], 35));
    EXPECT_EQ(o.v[vpr::kVisc - 1], si(tr[(vap ? ttv::kVapVisc : ttv::kLiqVisc) - 1], 40));
    EXPECT_EQ(o.v[vpr::kSurf - 1], vap ? 0.0 : si(tr[ttv::kSurface - 1], 42));
    // The correlations hold about 1e-5 Pa s for the gases and 1e-4 Pa s
    // and up for the liquids (tests/thermo/trcase.hpp); component 4 holds no
    // data (0), so the liquid's cube-root mix is 0.4^3 of component 3's.
    EXPECT_GT(o.v[vpr::kVisc - 1], vap ? 5e-6 : 1e-5);
    EXPECT_LT(o.v[vpr::kVisc - 1], vap ? 5e-5 : 5e-3);
    EXPECT_GT(o.v[vpr::kCond - 1], 0.0);
    if (!vap) {
      EXPECT_GT(o.v[vpr::kSurf - 1], 0.0);
    }
  }
}

}  // namespace
}  // namespace tvx::svctest
