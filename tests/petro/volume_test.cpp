// Actual volumetric rates and solid densities: the volumes against the
// density calculators called here, the solids of both classes against
// 1 / sum (x / rho) and total mass over total volume formed here, and the
// statuses of a missing density and of a stream without solids.
#include <gtest/gtest.h>

#include "petro/srmerg.hpp"
#include "petro/ssprop.hpp"
#include "runtime/mstat.hpp"
#include "sstest.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/vdens.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx::sstest {
namespace {

struct Vol {
  REAL ta = -1, tb = -1, va = -1, vb = -1, la = -1, lb = -1;
  INTEGER status = -1;
};
Vol volume_of(const char* id) {
  SRSET(ISRNO(id), kSrWritable);
  Vol v;
  VOLUME(v.ta, v.tb, v.va, v.vb, v.la, v.lb, v.status);
  return v;
}

class Volume : public SsDb {};

TEST_F(Volume, TwoPhaseStreamFromTheDensityCalculators) {
  const INTEGER n = ISRNO("SPLIT");
  const Vol v = volume_of("SPLIT");
  REAL vd = 0, vw = 0, fvd = 0, fv = 0, ld = 0, lw = 0, lhc = 0, fld = 0, flt = 0, flhc = 0;
  INTEGER st = 0;
  VDENS(n, vd, vw, fvd, fv, st);
  LDENS(n, ld, lw, lhc, fld, flt, flhc, st);
  ASSERT_GT(vd, 0);
  ASSERT_GT(ld, 0);
  EXPECT_EQ(v.status, 0);
  EXPECT_TRUE(near_rel(v.va, fvd * kRate / vd, 1e-14));
  EXPECT_TRUE(near_rel(v.vb, fv * kRate / vw, 1e-14));
  EXPECT_TRUE(near_rel(v.la, fld * kRate / ld, 1e-14));
  EXPECT_TRUE(near_rel(v.lb, flt * kRate / lw, 1e-14));
  EXPECT_EQ(v.ta, v.va + v.la);
  EXPECT_EQ(v.tb, v.vb + v.lb);
  // The whole liquid holds the free water: more volume than its dry part.
  EXPECT_GT(v.lb, v.la);
}

TEST_F(Volume, RateZeroGivesZeros) {
  SRSET(ISRNO("SPLIT"), kSrWritable);
  const CurStream& s = g_head.cur(sr::kWork);
  cm_setr(s.rh(sr::kRhRate), 0.0);
  Vol v;
  VOLUME(v.ta, v.tb, v.va, v.vb, v.la, v.lb, v.status);
  cm_setr(s.rh(sr::kRhRate), kRate);
  for (REAL x : {v.ta, v.tb, v.va, v.vb, v.la, v.lb}) EXPECT_EQ(x, 0.0);
  EXPECT_EQ(v.status, 0);
}

// Phases present without a density (an electrolyte K-value method, whose
// densities this library does not keep): status 1 and those volumes 0.
TEST_F(Volume, MissingDensityGivesStatusOne) {
  const INTEGER saved = g_thm.k.code;
  g_thm.k.code = 601;
  const Vol v = volume_of("SPLIT");
  g_thm.k.code = saved;
  EXPECT_EQ(v.status, 1);
  for (REAL x : {v.ta, v.tb, v.va, v.vb, v.la, v.lb}) EXPECT_EQ(x, 0.0);
  // A stream with a density for every phase present: status 0.
  EXPECT_EQ(volume_of("DRYLIQ").status, 0);
}

// Solids: components 8 and 9 (coke, sulphur) of the first class, 10 (ash)
// of the second, with constant solid densities.
constexpr REAL kRhoCoke = 2000.0 / 12.011, kRhoSulphur = 2070.0 / 32.06;  // kmol/m3
constexpr REAL kRhoAsh = 2500.0;                                            // kg/m3
constexpr REAL kMwCoke = 12.011, kMwSulphur = 32.06;
constexpr REAL kFs = 0.2, kVolumeAsh = 50.0, kX1 = 0.6, kX2 = 0.4;

DatabaseSpec solid_spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.units.clear();
  s.streams.clear();
  s.method_sets[0].option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;
  const BuildComponent& c3 = sample_components()[2];
  auto solid = [&](const char* id, REAL mw) {
    BuildComponent c = c3;
    c.id = id;
    c.library = kUndefInt;
    c.mw = mw;
    return c;
  };
  s.components.push_back(solid("COKE", kMwCoke));
  s.components.push_back(solid("SULPHUR", kMwSulphur));
  s.components.push_back(solid("ASH", kUndefReal));
  s.method_data = {peng_robinson_data(s.components, 1)};
  // Solids from position 8, three of them, the last of the second class.
  s.class_words = {{co::kGroupFirst, 8}, {co::kSolids1, 3}, {co::kSolids2, 1},
                   {co::kVapLiq, kNc}, {co::kVapLiq2, kNc}};
  CorrEntry e;
  e.form = 1;
  BuildCorrSet rho{xpt::kSolidDens, 1, {}};
  for (auto [comp, value] : {std::pair{8, kRhoCoke}, {9, kRhoSulphur}, {10, kRhoAsh}}) {
    e.comp = comp;
    e.c = {value};
    rho.entries.push_back(e);
  }
  s.correlations = {rho};
  auto stream = [](const char* id, REAL fv, REAL fs, REAL ash, RVec solids) {
    BuildStream b;
    b.id = id;
    b.desc = id;
    b.thermo = 1;
    b.temp = 350.0;
    b.pres = 500.0;
    b.rate = kRate;
    b.vapour = fv;
    b.liquid = 0.0;
    b.water = 0.0;
    RVec y = {0.7, 0.2, 0.1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    b.y = y;
    y[9] = solids[9];  // the second-class entry of the whole stream
    b.z = y;
    b.words = {{sr::kRhSolid, fs}, {sr::kRhRate2, ash}};
    b.s = solids;
    return b;
  };
  const RVec first = {0, 0, 0, 0, 0, 0, 0, kX1, kX2, 0};
  const RVec second = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0};
  const RVec both = {0, 0, 0, 0, 0, 0, 0, kX1, kX2, 1.0};
  s.streams = {stream("FIRST", 1.0 - kFs, kFs, 0.0, first),
               stream("SECOND", 1.0, 0.0, kVolumeAsh, second),
               stream("BOTH", 1.0 - kFs, kFs, kVolumeAsh, both),
               stream("NONE", 1.0, 0.0, 0.0, RVec(10, 0.0))};
  return s;
}

class Solids : public BuiltDatabase<&solid_spec> {
 protected:
  void SetUp() override { use(1); }
  struct Dens {
    REAL molar = 0, mass = 0, second = 0, mixture = 0, f1 = -1, f2 = -1;
    INTEGER status = -1;
  };
  static Dens sdens(const char* id) {
    Dens d;
    SDENS(ISRNO(id), d.molar, d.mass, d.second, d.mixture, d.f1, d.f2, d.status);
    return d;
  }
};

TEST_F(Solids, DensitiesOfEachClassAndTheMixture) {
  const REAL molar = 1.0 / (kX1 / kRhoCoke + kX2 / kRhoSulphur);
  const REAL mass = (kX1 * kMwCoke + kX2 * kMwSulphur) * molar;
  const Dens a = sdens("FIRST");
  EXPECT_EQ(a.status, 0);
  EXPECT_TRUE(near_rel(a.molar, molar, 1e-13));
  EXPECT_TRUE(near_rel(a.mass, mass, 1e-13));
  EXPECT_TRUE(is_undef(a.second));
  EXPECT_EQ(a.mixture, a.mass);
  EXPECT_EQ(a.f1, 1.0);
  EXPECT_EQ(a.f2, 0.0);

  const Dens b = sdens("SECOND");
  EXPECT_EQ(b.status, 0);
  EXPECT_TRUE(is_undef(b.molar));
  EXPECT_TRUE(near_rel(b.second, kRhoAsh, 1e-13));
  EXPECT_EQ(b.mixture, b.second);
  EXPECT_EQ(b.f1, 0.0);
  EXPECT_EQ(b.f2, 1.0);

  const Dens c = sdens("BOTH");
  const REAL m1 = kRate * kFs * (kX1 * kMwCoke + kX2 * kMwSulphur), m2 = kVolumeAsh;
  const REAL vol = kRate * kFs / molar + kVolumeAsh / kRhoAsh;
  EXPECT_TRUE(near_rel(c.mixture, (m1 + m2) / vol, 1e-13));
  EXPECT_TRUE(near_rel(c.f1, m1 / (m1 + m2), 1e-13));
  EXPECT_TRUE(near_rel(c.f2, m2 / (m1 + m2), 1e-13));

  const Dens n = sdens("NONE");
  EXPECT_EQ(n.status, kSdensNoSolids);
  for (REAL x : {n.molar, n.mass, n.second, n.mixture}) EXPECT_TRUE(is_undef(x));
}

// The inert Alder package gives no component volumes: no densities.
TEST_F(Solids, AlderClassWithoutVolumesLeavesDensitiesUndefined) {
  const INTEGER saved = g_thm.k.code;
  g_thm.k.code = 752;
  const Dens d = sdens("BOTH");
  g_thm.k.code = saved;
  for (REAL x : {d.molar, d.mass, d.second, d.mixture}) EXPECT_TRUE(is_undef(x));
}

// The solids add F w31 / molar density and w35 / second-class density to
// both totals; position 2 keeps the stream.
TEST_F(Solids, VolumeAddsTheSolids) {
  const INTEGER n = ISRNO("BOTH");
  SRSET(n, kSrWritable);
  Vol v;
  VOLUME(v.ta, v.tb, v.va, v.vb, v.la, v.lb, v.status);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), n);
  EXPECT_EQ(v.status, 0);
  const REAL molar = 1.0 / (kX1 / kRhoCoke + kX2 / kRhoSulphur);
  const REAL solids = kRate * kFs / molar + kVolumeAsh / kRhoAsh;
  ASSERT_GT(v.va, 0.0);
  EXPECT_TRUE(near_rel(v.ta, v.va + solids, 1e-13));
  EXPECT_TRUE(near_rel(v.tb, v.vb + solids, 1e-13));
}

// Merging the solid streams into the one without solids: the first-class
// solid amounts per component and the second-class amount add up.
TEST_F(Solids, MergeAddsTheSolids) {
  const INTEGER list[] = {ISRNO("FIRST"), ISRNO("SECOND"), ISRNO("BOTH")};
  SRSET(ISRNO("NONE"), kSrWritable);
  INTEGER st = -1;
  SRMERG(3, list, st);
  ASSERT_EQ(st, 0);
  const CurStream& m = g_head.cur(sr::kWork);
  const REAL f = cm_getr(m.rh(sr::kRhRate)), fs = cm_getr(m.rh(sr::kRhSolid));
  EXPECT_TRUE(near_rel(f, 3 * kRate, 1e-14));
  EXPECT_TRUE(near_rel(f * fs, 2 * kRate * kFs, 1e-14));
  EXPECT_TRUE(near_rel(f * fs * cm_getr(m.vec(4, 8)), 2 * kRate * kFs * kX1, 1e-14));
  EXPECT_TRUE(near_rel(f * fs * cm_getr(m.vec(4, 9)), 2 * kRate * kFs * kX2, 1e-14));
  EXPECT_TRUE(near_rel(cm_getr(m.rh(sr::kRhRate2)), 2 * kVolumeAsh, 1e-14));
  EXPECT_TRUE(near_rel(cm_getr(m.vec(1, 10)), 1.0, 1e-14));
  EXPECT_TRUE(near_rel(cm_getr(m.vec(4, 10)), 1.0, 1e-14));
  EXPECT_TRUE(near_rel(cm_getr(m.rh(sr::kRhTemp)), 350.0, 1e-14));
}

}  // namespace
}  // namespace tvx::sstest
