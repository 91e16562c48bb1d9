// Simulated Reid vapour pressure tests (methods 3 to 6) on the light
// naphtha, with and without its air component: the converged chamber volume,
// the D5191 relation of method 6, the order of three blends, the water and
// air charges, the low-volatility branch, and what every path leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "datamgr/gblock.hpp"
#include "dbaccess/comrd.hpp"
#include "dbaccess/cvcomp.hpp"
#include "dbaccess/pastrp.hpp"
#include "flashdrv/flastp.hpp"
#include "petro/spe400.hpp"
#include "petro/spetvp.hpp"
#include "petro/stmtbp.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/mstat.hpp"
#include "tests/runtime/report_unit.hpp"
#include "vptest.hpp"

namespace tvx::vptest {
namespace {

struct Rvp {
  INTEGER ierr = 0;
  REAL rvp = 0, tvp = 0;
};

// TVP at 100 F, then RVP by the method, as the stream property routines
// chain them.
Rvp sperv_rvp_of(INTEGER method, const RVec& x, INTEGER set = kSetMain) {
  const auto nc = static_cast<INTEGER>(x.size());
  RVec y(x.size()), k(x.size());
  Rvp r;
  SPETVP(1, kSetMain, nc, kTvpTemp100F, x.data(), y.data(), k.data(), r.ierr, r.tvp);
  if (method == 3)
    SPERV1(1, set, nc, x.data(), r.tvp, r.ierr, r.rvp);
  else
    SPERV2(method, 1, set, nc, x.data(), r.tvp, r.ierr, r.rvp);
  return r;
}

// The naphtha over nc components: the four alkanes, then zeros, with water
// w (mole fraction of the whole) on the last component.
RVec naphtha_x(INTEGER nc, const RVec& alkanes = kNaphthaAlkanes, REAL w = 0.0) {
  RVec x(static_cast<std::size_t>(nc), 0.0);
  for (std::size_t i = 0; i < alkanes.size(); ++i) x[i] = alkanes[i] * (1.0 - w);
  x.back() += w;
  return x;
}

template <DatabaseSpec (*Spec)(const std::string&)>
class NaphthaDb : public BuiltDatabase<Spec> {
 protected:
  void SetUp() override {
    BuiltDatabase<Spec>::use(kSetMain);
    SRSET(ISRNO("NAPHTHA"), kSrWritable);
    SRSETT(ISRNO("NAPHTHA"));
  }
  static INTEGER nc() { return g_co.nc1(); }
};
class WithAir : public NaphthaDb<&naphtha> {};
class WithoutAir : public NaphthaDb<&naphtha_no_air> {};

// Methods 3-6: the chamber search ends at 5 V_L (0.5 %); method 6 is the
// D5191 relation DVPE = 0.965 P_total - 0.548 psi (ASTM D5191, total
// chamber pressure in psia).
void check_methods(INTEGER nc, bool air) {
  for (INTEGER m = 3; m <= 6; ++m) {
    SCOPED_TRACE(m);
    const Stock before = Stock::take();
    const Rvp r = sperv_rvp_of(m, naphtha_x(nc));
    ASSERT_EQ(r.ierr, 0);
    ASSERT_FALSE(is_undef(r.rvp));
    EXPECT_EQ(Stock::take(), before);
    EXPECT_NEAR(g_rvp.volume / g_rvp.vtarget, 1.0, 0.005);
    EXPECT_NEAR(g_rvp.vtarget, 5.0 * g_rvp.vl, 1e-12 * g_rvp.vl);
    EXPECT_EQ(g_rvp.iair > 0, air);
    const REAL chamber_psia = kPsiaPerKpa * g_rvp.pressure;
    if (m == 6)
      EXPECT_NEAR(r.rvp, 0.965 * chamber_psia - 0.548, 1e-9);
    else
      EXPECT_NEAR(r.rvp, chamber_psia - kAtmPsia, 1e-9);
    // A light naphtha: a few psi above and below its TVP.
    EXPECT_GT(r.rvp, 0.5 * kPsiaPerKpa * r.tvp);
    EXPECT_LT(r.rvp, 1.5 * kPsiaPerKpa * r.tvp + 5.0);
  }
}

TEST_F(WithAir, ChamberVolumeAndTheD5191Relation) { check_methods(nc(), true); }
TEST_F(WithoutAir, ChamberVolumeAndTheD5191Relation) { check_methods(nc(), false); }

// More n-butane, more volatile: every method ranks three blends alike.
void check_blends(INTEGER nc) {
  const RVec blends[] = {{0.05, 0.35, 0.35, 0.25}, {0.10, 0.35, 0.35, 0.20}, {0.20, 0.30, 0.30, 0.20}};
  for (INTEGER m = 3; m <= 6; ++m) {
    SCOPED_TRACE(m);
    REAL last = -1.0;
    for (const RVec& b : blends) {
      const Rvp r = sperv_rvp_of(m, naphtha_x(nc, b));
      ASSERT_EQ(r.ierr, 0);
      EXPECT_GT(r.rvp, last);
      last = r.rvp;
    }
  }
}
TEST_F(WithAir, RvpRisesWithNButane) { check_blends(nc()); }
TEST_F(WithoutAir, RvpRisesWithNButane) { check_blends(nc()); }

// The chamber charges per kmol of sample, from the liquid volume V_L (m3
// per kmol): method 3 air 4 V_L/24.13464; method 4 with water 0.001
// V_L/0.01817295 of water and 3.999 V_L/25.51395 of air; 5 air 4
// V_L/25.51395; 6 air 4 V_L/37495.14 (an evacuated chamber).
TEST_F(WithAir, ChargesOfEachMethod) {
  struct Case {
    INTEGER method;
    REAL water, air;  // per V_L
  };
  const Case cases[] = {{3, 0.0, 4.0 / 24.13464}, {4, 0.001 / 0.01817295, 3.999 / 25.51395},
                        {5, 0.0, 4.0 / 25.51395}, {6, 0.0, 4.0 / 37495.14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const Rvp r = sperv_rvp_of(c.method, naphtha_x(nc()));
    ASSERT_EQ(r.ierr, 0);
    // Liquid molar volume of the naphtha at 33-36 F, m3/kmol: between the
    // pure-alkane values of n-butane and n-heptane (0.096 and 0.142).
    EXPECT_GT(g_rvp.vl, 0.09);
    EXPECT_LT(g_rvp.vl, 0.15);
    EXPECT_NEAR(g_rvp.water, c.water * g_rvp.vl, 1e-12);
    EXPECT_NEAR(g_rvp.air, c.air * g_rvp.vl, 1e-12);
    EXPECT_EQ(g_rvp.iwater > 0, c.method == 4);
    // The chamber holds the sample and its charges.
    EXPECT_NEAR(g_rvp.ftot, 1.0 + g_rvp.water + g_rvp.air, 1e-6);
  }
}

// Without an air component the air enters as the pressure correction:
// c AIRMOL Q with c 0.957 for the cubic vapour density (code 101).
TEST_F(WithoutAir, AirEntersAsAPressureCorrection) {
  for (INTEGER m : {3, 5}) {
    SCOPED_TRACE(m);
    const Rvp r = sperv_rvp_of(m, naphtha_x(nc()));
    ASSERT_EQ(r.ierr, 0);
    const REAL added = g_rvp.pressure - g_rvp.pressure_before_air;
    EXPECT_GT(added, 0.0);
    // Ideal-gas scale of the correction: the air charge in the chamber's
    // vapour space at 100 F, R T/(V - V_L) per kmol (within a factor of 2).
    const REAL ideal = g_rvp.air * kGasConstant * kChamberTemp / (g_rvp.vtarget - g_rvp.vl);
    EXPECT_GT(added, 0.5 * ideal);
    EXPECT_LT(added, 2.0 * ideal);
  }
}

// t below 4 psia: (1 - (8 - t)/100) t, by method 3 without a flash, by
// methods 4-6 after the chilling flash only. Pure n-heptane: TVP about
// 11.2 kPa (1.62 psia) at 100 F (NIST WebBook).
TEST_F(WithAir, LowVolatilityBranch) {
  RVec x(static_cast<std::size_t>(nc()), 0.0);
  x[3] = 1.0;
  for (INTEGER m = 3; m <= 6; ++m) {
    SCOPED_TRACE(m);
    const INTEGER flastp = g_calls.calls(fslot::kFlastp);
    const Rvp r = sperv_rvp_of(m, x);
    ASSERT_EQ(r.ierr, 0);
    const REAL t = kPsiaPerKpa * r.tvp;
    ASSERT_LT(t, 4.0);
    EXPECT_NEAR(r.tvp, 11.2, 0.5);
    EXPECT_NEAR(r.rvp, (1.0 - (8.0 - t) / 100.0) * t, 1e-12);
    EXPECT_EQ(g_rvp.flashes, m == 3 ? 0 : 1);
    EXPECT_EQ(g_calls.calls(fslot::kFlastp) > flastp, m != 3);
  }
}

// A sample that is partly vapour at the chilling: its liquid alone is the
// sample. Heptane with 10 % air leaves nearly all the air in the chilling
// vapour; the liquid, saturated with air at 1 atm, keeps a TVP near 1 atm
// (air's Henry constant in n-heptane is of the order of 1e3 atm), so the
// test runs and ends a few psi above the heptane's, far below the air-laden
// sample's preliminary value.
TEST_F(WithAir, DegassedSampleIsTheChilledLiquid) {
  RVec x(static_cast<std::size_t>(nc()), 0.0);
  x[3] = 0.9;
  x[4] = 0.1;
  for (INTEGER m = 4; m <= 6; ++m) {
    SCOPED_TRACE(m);
    const Rvp r = sperv_rvp_of(m, x);
    ASSERT_EQ(r.ierr, 0);
    const REAL t = kPsiaPerKpa * r.tvp;
    EXPECT_GT(t, 100.0);
    EXPECT_GT(r.rvp, 0.0);
    EXPECT_LT(r.rvp, 0.1 * 0.96 * t);
    // V_L per kmol of the degassed liquid (nearly pure n-heptane at 33 F):
    // 100.20 kg/kmol over 696.4 kg/m3 (CRC Handbook, 679.5 kg/m3 at 20 C
    // with a cubic expansion of 1.24e-3 per K) = 0.1439 m3/kmol; the
    // Peng-Robinson liquid within 3 %.
    EXPECT_NEAR(g_rvp.vl, 0.1439, 0.03 * 0.1439);
  }
}

// A flash stand-in that fails: the chilling fails (IERR 2) and the value is
// undefined, never the preliminary 0.96 t; nothing is left behind.
TEST_F(WithAir, FailedFlashGivesTheUndefinedValue) {
  const IsoRoutes saved = g_iso_routes;
  g_iso_routes.fn.fill(+[](IsoFlash& a) { *a.iffail = kIsoFailed; });
  for (INTEGER m = 3; m <= 6; ++m) {
    SCOPED_TRACE(m);
    const Stock before = Stock::take();
    const Rvp r = sperv_rvp_of(m, naphtha_x(nc()));
    EXPECT_EQ(r.ierr, vperr::kChillFailed);
    EXPECT_TRUE(is_undef(r.rvp)) << r.rvp;
    EXPECT_EQ(Stock::take(), before);
  }
  g_iso_routes = saved;
}

// The answers without a test: electrolyte set, pure water, no sample, no
// TVP, a positive IERR on entry. Each leaves streams and set as they were.
TEST_F(WithAir, AnswersWithoutATest) {
  const RVec sample = naphtha_x(nc());
  RVec water(sample.size(), 0.0);
  water.back() = 1.0;
  const RVec empty(sample.size(), 0.0);
  struct Case {
    const char* what;
    INTEGER set;
    const RVec* x;
    REAL tvp;
    INTEGER ierr;
    REAL rvp;  // 1.0: 0.96 t
  };
  const Case cases[] = {
      {"electrolyte set", kSetElectrolyte, &sample, 80.0, 0, kUndefReal},
      {"pure water", kSetMain, &water, 6.6, 0, 0.0},
      {"no sample", kSetMain, &empty, 80.0, 0, kUndefReal},
      {"TVP zero", kSetMain, &sample, 0.0, 0, kUndefReal},
      {"TVP undefined", kSetMain, &sample, kUndefReal, 0, kUndefReal},
      {"IERR on entry", kSetMain, &sample, 80.0, 1, 1.0},
  };
  for (const Case& c : cases) {
    for (INTEGER m = 3; m <= 6; ++m) {
      SCOPED_TRACE(std::string(c.what) + " method " + std::to_string(m));
      const Stock before = Stock::take();
      const INTEGER flastp = g_calls.calls(fslot::kFlastp);
      INTEGER ierr = c.ierr;
      REAL rvp = -7.0;
      const auto n = static_cast<INTEGER>(c.x->size());
      if (m == 3)
        SPERV1(1, c.set, n, c.x->data(), c.tvp, ierr, rvp);
      else
        SPERV2(m, 1, c.set, n, c.x->data(), c.tvp, ierr, rvp);
      if (c.rvp == 1.0)
        EXPECT_NEAR(rvp, 0.96 * kPsiaPerKpa * c.tvp, 1e-12);
      else if (is_undef(c.rvp))
        EXPECT_TRUE(is_undef(rvp)) << rvp;
      else
        EXPECT_EQ(rvp, c.rvp);
      EXPECT_EQ(ierr, c.ierr);
      EXPECT_EQ(g_calls.calls(fslot::kFlastp), flastp);
      EXPECT_EQ(Stock::take(), before);
    }
  }
  // The electrolyte set has no TVP either.
  RVec y(sample.size()), k(sample.size());
  INTEGER ierr = 0;
  REAL tvp = 0;
  SPETVP(1, kSetElectrolyte, nc(), kTvpTemp100F, sample.data(), y.data(), k.data(), ierr, tvp);
  EXPECT_TRUE(is_undef(tvp));
  EXPECT_EQ(g_ths.current_set, kSetMain);
}

// The trace words: TVP entry, estimate, rounds and exit lines; RVP entry,
// chamber rounds and exit lines, compositions at level 3.
TEST_F(WithAir, TraceLinesReachTheReport) {
  ReportCapture report(dir() + "/trace.pds");
  ASSERT_TRUE(report.open());
  g_gdp.w(vpdbg::kTvpTrace) = 2;
  g_gdp.w(vpdbg::kRvpTrace) = 3;
  const Rvp r = sperv_rvp_of(3, naphtha_x(nc()));
  const Rvp r2 = sperv_rvp_of(4, naphtha_x(nc()));
  g_gdp.w(vpdbg::kTvpTrace) = 0;
  g_gdp.w(vpdbg::kRvpTrace) = 0;
  const std::string text = report.text();
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r2.ierr, 0);
  for (const char* label : {" ENTERED SPETVP - ISRNUM=", " SPETVP ESTIMATE TVP=", " SPETVP ITER=",
                            " LEAVING SPETVP - ISRNUM=", " ENTERED SPERV1", " VERR=",
                            " LEAVING SPERV1 - IER=", "  RVP(PSI)=", " SAMPLE=", " ENTERED SPERV2 D323",
                            " CHARGE="})
    EXPECT_NE(text.find(label), std::string::npos) << label;
}

// The stream reader's vapour pressures reach these routines: RVPTVP on the
// current stream gives the TVP at the vapour-pressure temperature and the
// Reid value of the selected method, as the routines called directly do.
TEST_F(WithAir, StreamReaderCallsTheseRoutines) {
  const INTEGER option0 = g_gcl.w(gcl::kVapPressOption);
  const REAL t0 = g_gcl.r(gcl::kVapPressReal);
  g_gcl.r(gcl::kVapPressReal) = kTvpTemp100F;
  const RVec x = naphtha_x(nc());
  for (INTEGER m = 3; m <= 6; ++m) {
    SCOPED_TRACE(m);
    g_gcl.w(gcl::kVapPressOption) = m;
    const Rvp direct = sperv_rvp_of(m, x);
    SRSET(ISRNO("NAPHTHA"), kSrWritable);
    REAL rvp = 0, tvp = 0;
    RVPTVP(rvp, tvp, 1);
    EXPECT_NEAR(tvp, direct.tvp, 1e-9 * direct.tvp);
    EXPECT_NEAR(rvp, direct.rvp, 1e-9);
    EXPECT_EQ(g_head.cur(sr::kWork).stream(), ISRNO("NAPHTHA"));
  }
  g_gcl.w(gcl::kVapPressOption) = option0;
  g_gcl.r(gcl::kVapPressReal) = t0;
}

// The method of code 404: the operand's option, else the calculation
// options' method 3-7, else 2 or 1; the RVP package switch forces 7.
TEST(RvpMethod, OperandOptionsAndPackageSwitch) {
  struct Case {
    INTEGER w14, gcl, package, method;
  };
  const Case cases[] = {{1, 5, 0, 1}, {7, 3, 0, 7}, {0, 3, 0, 3}, {0, 7, 0, 7}, {8, 6, 0, 6},
                        {0, 2, 0, 2},  {0, 1, 0, 1}, {0, 0, 0, 1}, {-1, 9, 0, 1}, {4, 5, 1, 7}};
  const INTEGER gcl0 = g_gcl.w(gcl::kVapPressOption), pkg0 = g_prob.o(vpopt::kRvpPackage);
  for (const Case& c : cases) {
    g_gcl.w(gcl::kVapPressOption) = c.gcl;
    g_prob.o(vpopt::kRvpPackage) = c.package;
    EXPECT_EQ(rvp_method(c.w14), c.method) << c.w14 << ' ' << c.gcl << ' ' << c.package;
  }
  g_gcl.w(gcl::kVapPressOption) = gcl0;
  g_prob.o(vpopt::kRvpPackage) = pkg0;
}

// Codes 404 and 405 of a stream: the routines called with the stream's set
// (or the overrides), the stream positions as they were.
TEST_F(WithAir, StreamCodesUseTheStreamsSetAndOverrides) {
  const RVec x = naphtha_x(nc());
  const INTEGER no = ISRNO("NAPHTHA");
  const REAL t0 = g_gcl.r(gcl::kVapPressReal);
  g_gcl.r(gcl::kVapPressReal) = 300.0;
  const Stock before = Stock::take();
  INTEGER ierr = 0;
  RVec y(x.size()), k(x.size());
  REAL tvp300 = 0, tvp100 = 0;
  SPETVP(no, kSetMain, nc(), 300.0, x.data(), y.data(), k.data(), ierr, tvp300);
  SPETVP(no, kSetMain, nc(), kTvpTemp100F, x.data(), y.data(), k.data(), ierr, tvp100);
  EXPECT_NEAR(stream_vapour_pressure(kCodeTvp, no, 0, 0.0, x.data(), ierr), tvp300, 1e-9 * tvp300);
  for (INTEGER m = 1; m <= 7; ++m) {
    SCOPED_TRACE(m);
    REAL direct = kUndefReal;
    INTEGER e = 0;
    if (m <= 2) SPERVP(m, 1, 1.5, tvp100, direct);
    if (m == 3) SPERV1(no, kSetMain, nc(), x.data(), tvp100, e, direct);
    if (m >= 4 && m <= 6) SPERV2(m, no, kSetMain, nc(), x.data(), tvp100, e, direct);
    ierr = 0;
    const REAL v = stream_vapour_pressure(kCodeRvp, no, m, 1.5, x.data(), ierr);
    if (m == 7)
      EXPECT_TRUE(is_undef(v));
    else
      EXPECT_NEAR(v, direct, 1e-9);
    EXPECT_EQ(Stock::take(), before);
  }
  // The overrides: an electrolyte set for the TVP, then for the RVP only.
  g_prob.o(vpopt::kTvpSet) = kSetElectrolyte;
  EXPECT_TRUE(is_undef(stream_vapour_pressure(kCodeTvp, no, 0, 0.0, x.data(), ierr)));
  g_prob.o(vpopt::kTvpSet) = 0;
  g_prob.o(vpopt::kRvpSet) = kSetElectrolyte;
  EXPECT_FALSE(is_undef(stream_vapour_pressure(kCodeRvp, no, 2, 1.5, x.data(), ierr)));
  EXPECT_TRUE(is_undef(stream_vapour_pressure(kCodeRvp, no, 5, 1.5, x.data(), ierr)));
  g_prob.o(vpopt::kRvpSet) = 0;
  EXPECT_EQ(Stock::take(), before);
  g_gcl.r(gcl::kVapPressReal) = t0;
}

// The stream reader's rows: TrueVapPres converted (class 4) in unit sets 1
// (kPa), 2 (psia; 1 kPa = 0.1450377 psi, NIST SP 811) and 5; ReidVapPres
// unconverted with class 0 in every set; a water stream answers 0.
TEST_F(WithAir, ReaderRows) {
  // One row of the reader for NAPHTHA at position 2; the miss flag.
  auto row = [](Str attr, PaReals rval, INTEGER& idim, INTEGER iuom) {
    SRSET(ISRNO("NAPHTHA"), kSrWritable);
    INTEGER miss = -1, nval = 0, itype = 0;
    PASTRP("NAPHTHA", attr, rval, miss, idim, iuom, nval, itype);
    EXPECT_EQ(nval, 1);
    return miss;
  };
  const INTEGER gcl0 = g_gcl.w(gcl::kVapPressOption);
  const REAL t0 = g_gcl.r(gcl::kVapPressReal);
  g_gcl.w(gcl::kVapPressOption) = 5;
  g_gcl.r(gcl::kVapPressReal) = kTvpTemp100F;
  INTEGER qc = 0, qs = 0, qu = 0, qerr = 0;
  PAMISC(qc, qs, qu, qerr);  // the query index tables: component positions
  ASSERT_EQ(qc, nc());
  const INTEGER no = ISRNO("NAPHTHA");
  const Rvp direct = sperv_rvp_of(5, naphtha_x(nc()));
  REAL area[2] = {-7.0, -7.0};
  const PaReals rval{area, 1};
  struct Case {
    INTEGER iuom;
    REAL factor;  // 0: check against the conversion routine
  };
  for (const Case& c : {Case{1, 1.0}, Case{2, 0.1450377}, Case{5, 0.0}}) {
    SCOPED_TRACE(c.iuom);
    INTEGER idim = -1;
    ASSERT_EQ(row("TrueVapPres", rval, idim, c.iuom), 0);
    EXPECT_EQ(idim, 4);
    const REAL want = c.factor > 0 ? direct.tvp * c.factor : DMCONV(direct.tvp, 4, 1, c.iuom);
    EXPECT_NEAR(area[0], want, 1e-6 * want);
    idim = -1;
    ASSERT_EQ(row("ReidVapPres", rval, idim, c.iuom), 0);
    EXPECT_EQ(idim, 0);
    EXPECT_NEAR(area[0], direct.rvp, 1e-9);
  }
  INTEGER idim = -1;
  EXPECT_FALSE(rvptvp_row("Temperature", rval, idim, 1));
  EXPECT_EQ(idim, -1);
  // A water stream: 0.0 without a test.
  SRSET(no, kSrWritable);
  const CurStream& s = g_head.cur(sr::kWork);
  RVec saved(static_cast<std::size_t>(nc()));
  for (INTEGER i = 1; i <= nc(); ++i) {
    saved[static_cast<std::size_t>(i - 1)] = cm_getr(s.vec(1, i));
    cm_setr(s.vec(1, i), i == nc() ? 0.96 : 0.04 / (nc() - 1));
  }
  const INTEGER flastp = g_calls.calls(fslot::kFlastp);
  area[0] = -7.0;
  ASSERT_EQ(row("ReidVapPres", rval, idim, 1), 0);
  EXPECT_EQ(area[0], 0.0);
  EXPECT_EQ(g_calls.calls(fslot::kFlastp), flastp);
  SRSET(no, kSrWritable);
  for (INTEGER i = 1; i <= nc(); ++i) cm_setr(g_head.cur(sr::kWork).vec(1, i), saved[static_cast<std::size_t>(i - 1)]);
  g_gcl.w(gcl::kVapPressOption) = gcl0;
  g_gcl.r(gcl::kVapPressReal) = t0;
}

// The stream property codes 404 (methods 1 to 6 by the operand's option,
// the options' method without one) and 405 of the stream shown at position
// 1 or named by the operand.
TEST_F(WithAir, Spe400VapourPressureCodes) {
  const INTEGER no = ISRNO("NAPHTHA");
  const RVec x = naphtha_x(nc());
  const INTEGER gcl0 = g_gcl.w(gcl::kVapPressOption);
  const REAL t0 = g_gcl.r(gcl::kVapPressReal);
  g_gcl.r(gcl::kVapPressReal) = 290.0;
  auto code = [&](INTEGER c, INTEGER w14, INTEGER selector) {
    std::array<INTEGER, opw::kLength> op{};
    op[opw::kSelector - 1] = selector;
    op[opw::kStream - 1] = selector == 0 ? no : 0;
    op[opw::kCode - 1] = c;
    op[opw::kOption1 - 1] = w14;
    SRSETT(no);
    INTEGER ierr = 0;
    REAL r = -7.0;
    SPE400(1, op.data(), opw::kLength, ierr, r, 0, 50.0);
    return r;
  };
  // The D86 slope of the naphtha, 5 to 15 %, for methods 1 and 2.
  RVec z = x;
  std::array<REAL, kCurvePoints> d86{};
  ASSERT_EQ(composition_curve(crv::kD86, z.data(), nc(), 0, d86.data()), 0);
  const REAL slope = (d86[3] - d86[1]) / 10.0;
  EXPECT_GT(slope, 0.0);
  RVec y(x.size()), k(x.size());
  REAL tvp100 = 0, tvp290 = 0;
  INTEGER e = 0;
  SPETVP(no, kSetMain, nc(), kTvpTemp100F, x.data(), y.data(), k.data(), e, tvp100);
  SPETVP(no, kSetMain, nc(), 290.0, x.data(), y.data(), k.data(), e, tvp290);
  for (INTEGER sel : {1, 0}) {
    SCOPED_TRACE(sel);
    EXPECT_NEAR(code(kCodeTvp, 0, sel), tvp290, 1e-9 * tvp290);
    for (INTEGER m = 1; m <= 6; ++m) {
      SCOPED_TRACE(m);
      REAL want = kUndefReal;
      if (m <= 2) SPERVP(m, 1, slope, tvp100, want);
      else want = sperv_rvp_of(m, x).rvp;
      EXPECT_NEAR(code(kCodeRvp, m, sel), want, 1e-9);
    }
  }
  g_gcl.w(gcl::kVapPressOption) = 4;
  EXPECT_NEAR(code(kCodeRvp, 0, 1), sperv_rvp_of(4, x).rvp, 1e-9);
  EXPECT_TRUE(is_undef(code(kCodeRvp, 7, 1)));
  g_gcl.w(gcl::kVapPressOption) = gcl0;
  g_gcl.r(gcl::kVapPressReal) = t0;
}

}  // namespace
}  // namespace tvx::vptest
