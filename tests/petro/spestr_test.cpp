// Stream property codes of specs: header words, the range amounts and
// fractions of code 211 in every basis and phase, averages, heating values
// against published gas data, contents in grains, transport properties and
// the codes that give no value.
#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/srset.hpp"
#include "petro/spe400.hpp"
#include "petro/spe600.hpp"
#include "tests/petro/evaltest.hpp"
#include "thermo/ttprop.hpp"

namespace tvx::spectest {
namespace {

class Spestr : public SpecDb {
 protected:
  static REAL value(INTEGER stream, INTEGER code, INTEGER phase = 0, INTEGER basis = 0, INTEGER range = 0,
                    REAL preset = 7.0) {
    INTEGER rec[spw::kOperandLen] = {};
    rec[spw::kKind - 1] = opk::kStream;
    rec[spw::kStream - 1] = stream;
    rec[spw::kCode - 1] = code;
    rec[spw::kPhase - 1] = phase;
    rec[spw::kBasis - 1] = basis;
    rec[spw::kComp - 1] = range;
    REAL v = preset;
    INTEGER norm = 0;
    SPESTR(1, rec, spw::kOperandLen, v, norm, 0.0);
    return v;
  }
  static const BuildComponent& comp(int i) {
    static const BuildComponent hs = h2s();
    return i <= 7 ? sample_components()[static_cast<std::size_t>(i - 1)] : hs;
  }
};

TEST_F(Spestr, HeaderWordsAndCodesWithoutValue) {
  struct Case {
    INTEGER stream, code, phase;
    REAL want;
  };
  const Case cases[] = {
      {kSplit, 201, 0, kTemp}, {kSplit, 202, 0, kPres}, {kSplit, 211, 0, kRate},
      {kSplit, 219, 0, kFv},   {kSplit, 225, 0, kFl + kFw},
      // Enthalpy flows: vapour, liquid, whole stream.
      {kSplit, 212, 1, -1000.0 * kFv * kRate}, {kSplit, 212, 2, -6000.0 * kFl * kRate},
      {kSplit, 212, 0, -2000.0 * kRate},
      {kSplit, 761, 0, 64.5}, {kSplit, 762, 0, 68.5}, {kSplit, 763, 0, 75.5}, {kSplit, 764, 0, 89.5},
      {kSplit, 765, 0, 65.5}, {kSplit, 766, 0, 90.5}, {kSplit, 801, 0, 29.5},
      // Codes left as preset.
      {kSplit, 150, 0, 7.0}, {kSplit, 600, 0, 7.0}, {kSplit, 800, 0, 7.0}, {kSplit, 950, 0, 7.0},
      {kSplit, 399, 0, 7.0}, {kSplit, 799, 0, 0.0},
      // No molar rate: only temperature and pressure.
      {kNoRate, 201, 0, kTemp}, {kNoRate, 202, 0, kPres}, {kNoRate, 211, 0, 0.0},
      {kNoRate, 761, 0, 0.0},  {kNoRate, 401, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stream " << c.stream << " code " << c.code << " phase " << c.phase);
    EXPECT_TRUE(near_rel(value(c.stream, c.code, c.phase, 11100), c.want, 1e-14));
  }
  // Curve codes without a value, a refinery property the stream's set does
  // not carry, and electrolyte codes beyond 801 (not served): no value, and
  // the run goes on.
  for (INTEGER code : {407, 408, 499, 601, 605, 802, 899}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(is_undef(value(kSplit, code)));
  }
}

// The curve and refinery codes reach their readers with the operand's extra
// real (the percent of a curve) and the normalisation switch: a D86 point
// and the density of the whole stream.
TEST_F(Spestr, CurveAndRefineryCodesReachTheirReaders) {
  using Reader = void (*)(INTEGER, const INTEGER*, INTEGER, INTEGER&, REAL&, INTEGER, REAL);
  struct Case {
    INTEGER code, option3;
    REAL extra;
    Reader reader;
  };
  const Case cases[] = {{p400::kD86, 1, 50.0, SPE400}, {p600::kDensity, 0, 0.0, SPE600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    INTEGER rec[spw::kOperandLen] = {};
    rec[spw::kKind - 1] = opk::kStream;
    rec[spw::kStream - 1] = kSplit;
    rec[spw::kCode - 1] = c.code;
    rec[opw::kOption3 - 1] = c.option3;
    REAL v = 7.0;
    INTEGER norm = 0;
    SPESTR(1, rec, spw::kOperandLen, v, norm, c.extra);
    SRSETT(kSplit);
    REAL direct = 7.0;
    INTEGER st = 0;
    c.reader(1, rec, spw::kOperandLen, st, direct, 0, c.extra);
    EXPECT_EQ(v, direct);
    EXPECT_NE(v, 7.0);
    EXPECT_FALSE(is_undef(v));
  }
}

// Code 211 from the stored phase vectors: four bases x amount, fraction,
// percent and ppm x five phases, for propane and for all components.
TEST_F(Spestr, RangeAmountsInEveryBasisAndPhase) {
  struct PhaseData {
    INTEGER code;
    RVec x;
    REAL amount;
  };
  RVec liq(kNc), water(kNc, 0.0);
  for (int i = 0; i < kNc; ++i) liq[static_cast<std::size_t>(i)] = kX[static_cast<std::size_t>(i)] * kFl / (kFl + kFw);
  liq[kWater - 1] += kFw / (kFl + kFw);
  water[kWater - 1] = 1.0;
  const PhaseData phases[] = {{0, kZ, kRate},        {1, kY, kRate * kFv}, {2, liq, kRate * (kFl + kFw)},
                              {12, kX, kRate * kFl}, {22, water, kRate * kFw}};
  // Ideal-gas molar volume at 60 F and 1 atm, R T / P (CODATA R).
  const REAL vstd = g_head.std_vol;
  EXPECT_NEAR(vstd, 8.314462618 * 288.7055555555556 / 101.325, 1e-3);
  for (const PhaseData& ph : phases) {
    for (INTEGER tens = 1; tens <= 4; ++tens) {
      // Per-component weight of the basis.
      auto weight = [&](int i) {
        const BuildComponent& c = comp(i);
        if (tens == 2) return c.mw;
        if (tens == 3) return c.mw / (c.sg * 999.014);
        return 1.0;
      };
      for (INTEGER range : {INTEGER{30003}, INTEGER{0}}) {
        REAL part = 0, all = 0;
        for (int i = 1; i <= kNc; ++i) {
          const REAL w = ph.x[static_cast<std::size_t>(i - 1)] * weight(i);
          all += w;
          if (range == 0 || i == 3) part += w;
        }
        for (INTEGER hund = 1; hund <= 4; ++hund) {
          SCOPED_TRACE(testing::Message() << "phase " << ph.code << " tens " << tens << " range " << range
                                          << " hundreds " << hund);
          const INTEGER basis = 10000 + 100 * hund + 10 * tens;
          REAL want = 0;
          if (hund == 1) {
            want = ph.amount * part * (tens == 4 ? vstd : 1.0);
          } else {
            // Standard gas volume fractions are mole fractions.
            REAL p = part, a = all;
            if (tens == 4) {
              p = 0;
              a = 0;
              for (int i = 1; i <= kNc; ++i) {
                a += ph.x[static_cast<std::size_t>(i - 1)];
                if (range == 0 || i == 3) p += ph.x[static_cast<std::size_t>(i - 1)];
              }
            }
            want = p / a * (hund == 3 ? 100.0 : (hund == 4 ? 1e6 : 1.0));
          }
          EXPECT_TRUE(near_rel(value(kSplit, 211, ph.code, basis, range), want, 1e-12, 1e-15));
        }
      }
    }
  }
  // Water-free fractions: the water leaves the denominator; a phase that is
  // all water has no fraction.
  EXPECT_TRUE(near_rel(value(kSplit, 211, 0, 20200, 30003), kZ[2] / (1.0 - kZ[kWater - 1]), 1e-12));
  EXPECT_EQ(value(kSplit, 211, 22, 20200, 30003), 0.0);
  EXPECT_EQ(value(kSplit, 211, 22, 10200, 70007), 1.0);
}

TEST_F(Spestr, AveragesOfComponentProperties) {
  REAL n = 0, m = 0, v = 0, nd = 0, md = 0, vd = 0;
  for (int i = 1; i <= kNc; ++i) {
    const REAL x = kZ[static_cast<std::size_t>(i - 1)], mw = comp(i).mw, vol = mw / comp(i).sg;
    n += x;
    m += x * mw;
    v += x * vol;
    if (i != kWater) {
      nd += x;
      md += x * mw;
      vd += x * vol;
    }
  }
  const REAL sg = m / v, sgd = md / vd;
  struct Case {
    INTEGER code, basis;
    REAL want;
  };
  // API gravity = 141.5 / SG(60 F/60 F) - 131.5 (API definition).
  const Case cases[] = {{301, 10000, m / n},          {301, 20000, md / nd},
                        {302, 10000, sg},             {302, 20000, sgd},
                        {303, 10000, sg * 999.014},   {304, 10000, 141.5 / sg - 131.5},
                        {304, 20000, 141.5 / sgd - 131.5}, {305, 10000, v / n / 999.014},
                        {301, 30000, 7.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " basis " << c.basis);
    EXPECT_TRUE(near_rel(value(kSplit, c.code, 0, c.basis), c.want, 1e-12));
  }
  // A phase without specific gravity (no solids) has no API gravity.
  EXPECT_TRUE(is_undef(value(kSplit, 304, 3, 10000)));
}

// Methane: GPSA Engineering Data Book, Fig. 23-2, gross heating value
// 1010.0 Btu/scf, ideal gas at 60 F and 14.696 psia (1 Btu = 1055.056 J,
// 1 ft3 = 0.028316847 m3).
TEST_F(Spestr, HeatingValuesAgainstPublishedGasData) {
  RVec x(kNc, 0.0);
  x[0] = 1.0;
  REAL gross = 0, net = 0, wobbe = 0;
  INTEGER st = 9;
  GHVLHV(x.data(), kNc, gross, net, wobbe, st);
  EXPECT_EQ(st, 0);
  const REAL gpsa = 1010.0 * 1.055056 / 0.028316847;  // kJ/m3
  EXPECT_NEAR(gross, gpsa, 0.003 * gpsa);
  EXPECT_NEAR(gross / 1000.0, 37.6, 0.05);
  EXPECT_NEAR(wobbe, gross / std::sqrt(comp(1).mw / 28.964), 1e-9 * wobbe);
  EXPECT_NEAR(wobbe / 1000.0, 50.5, 0.1);
  EXPECT_NEAR(net / gross, comp(1).net_heat / comp(1).gross_heat, 1e-12);
  // The stream codes over the methane of the sour gas: its mole fraction
  // (1 - p) scales the heating value, sqrt(1 - p) the Wobbe index.
  const REAL share = 1.0 - kH2sPpm;
  EXPECT_TRUE(near_rel(value(kSour, 306, 0, 0, 10001), share * gross, 1e-12));
  EXPECT_TRUE(near_rel(value(kSour, 307, 0, 0, 10001), share * net, 1e-12));
  EXPECT_TRUE(near_rel(value(kSour, 310, 0, 0, 10001), std::sqrt(share) * wobbe, 1e-12));
  // Pure water: nothing burns.
  EXPECT_EQ(value(kPureWater, 306), 0.0);
  EXPECT_EQ(value(kPureWater, 307), 0.0);
  EXPECT_EQ(value(kPureWater, 310), 0.0);
  // Without standard conditions: the default molar density.
  const ArenaHead saved = g_head;
  g_head.std_temp = kUndefReal;
  g_head.std_vol = kUndefReal;
  GHVLHV(x.data(), kNc, gross, net, wobbe, st);
  g_head.std_temp = saved.std_temp;
  g_head.std_vol = saved.std_vol;
  EXPECT_EQ(gross, 0.04461498842890198 * comp(1).gross_heat);
}

// GPSA Engineering Data Book: 1 grain of H2S per 100 scf is about 15.9 ppm
// by volume.
TEST_F(Spestr, GrainsPerHundredStandardCubicFeet) {
  const REAL g = value(kSour, 751, 0, 0, 80008);
  EXPECT_NEAR(g, 1.0, 0.01);
  EXPECT_NEAR(g, kH2sPpm * comp(kH2s).mw * 7000.0 * 100.0 / 379.49, 1e-12);
  // No solids: no water-to-solids ratio; no auxiliary record: no value.
  EXPECT_EQ(value(kSplit, 752), 0.0);
  EXPECT_TRUE(is_undef(value(kSplit, 753)));
}

TEST_F(Spestr, TransportCodesMatchTheStreamTransportRoutine) {
  REAL q[trs::kCount];
  INTEGER ierr = 0;
  SRTRAN(kSplit, 1, 0, 1122, 1222, q, ierr);
  EXPECT_EQ(ierr, 0);
  struct Case {
    INTEGER code, phase, basis;
    REAL want;
  };
  const Case cases[] = {{500, 1, 10000, q[trs::kVapPhase]}, {500, 1, 20000, q[trs::kVapDry]},
                        {500, 2, 10000, q[trs::kLiqPhase]}, {500, 2, 20000, q[trs::kLiqDry]},
                        {500, 12, 10000, q[trs::kHcLiquid]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " phase " << c.phase << " basis " << c.basis);
    if (ierr == 0) {
      EXPECT_TRUE(near_rel(value(kSplit, c.code, c.phase, c.basis), c.want, 1e-12));
    } else {
      EXPECT_TRUE(is_undef(value(kSplit, c.code, c.phase, c.basis)));
    }
  }
  // Surface tension of a vapour, and unknown phases: no value.
  EXPECT_TRUE(is_undef(value(kSplit, 502, 1)));
  EXPECT_TRUE(is_undef(value(kSplit, 500, 0)));
  EXPECT_TRUE(is_undef(value(kSplit, 500, 3)));
}

TEST_F(Spestr, OwnMethodSetOptionRestoresTheCurrentSet) {
  g_gcl.w(kGclStreamOwnSet) = 1;
  use(kSetSrk);
  EXPECT_EQ(value(kSplit, 201), kTemp);
  EXPECT_EQ(g_ths.current_set, kSetSrk);
  EXPECT_EQ(value(kNoRate, 211), 0.0);
  EXPECT_EQ(g_ths.current_set, kSetSrk);
  g_gcl.w(kGclStreamOwnSet) = 0;
}

}  // namespace
}  // namespace tvx::spectest
