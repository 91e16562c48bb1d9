// User-added transport methods: the templates as delivered (the boxed
// report, the run goes on, no value), the work vector and the conversions of
// UTRANS, and the interpolating sample behind the guard word.
#include "thermo/utrans.hpp"

#include <gtest/gtest.h>

#include "dbaccess/ufactr.hpp"
#include "phcase.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "tests/datamgr/abort_text.hpp"
#include "tests/runtime/dm_units.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/ukhs.hpp"

namespace tvx::phtest {
namespace {

class UserTransport : public PhaseCase {
 protected:
  void TearDown() override {
    utrans_forget();
    ukhs_forget();
    ufactr_forget();
  }
};

const RVec kTrnX = {0.4, 0.3, 0.2, 0.1};

struct Seen {
  INTEGER phase = 0, kind = 0;
  std::array<SINGLE, utr::kWork> w = {};
  SINGLE answer = 0;
};
Seen g_seen;

void recording(INTEGER phase, INTEGER kind, SINGLE* work, SINGLE& value) {
  g_seen.phase = phase;
  g_seen.kind = kind;
  std::copy_n(work, utr::kWork, g_seen.w.begin());
  value = g_seen.answer;
}

// As delivered: every code reaches a template, which reports the invalid
// call at level 1 (message 1700010034 registered, the run goes on); the
// dispatchers then answer status 2 with the value 0.
TEST_F(UserTransport, TemplatesReportAndGiveNoValue) {
  for (INTEGER code : {901, 902, 903, 904, 905}) {
    const INTEGER before = g_ukhs.invalid_calls;
    REAL v = -1;
    INTEGER st = -1;
    UTRANS(code, th::kSlotVisL, utr::kViscosity, 2, 4, kTrnX.data(), 300.0, 100.0, v, st);
    EXPECT_EQ(v, 0.0) << code;
    EXPECT_EQ(st, utr::kInvalid) << code;
    EXPECT_EQ(g_ukhs.invalid_calls, before + 1) << code;
  }
  REAL q = -1;
  INTEGER ierr = -1;
  VCONDD(300.0, 100.0, kTrnX.data(), q, 903, ierr);
  EXPECT_EQ(q, 0.0);
  EXPECT_EQ(ierr, kTrNoMethod);
  VVISCD(300.0, 100.0, kTrnX.data(), q, 904, ierr);
  EXPECT_EQ(ierr, kTrNoMethod);
}

// The work vector (scale 1, T and P in input units, the mole fractions from
// element 11), the routine by code mod 100, and the result converted from
// the input units by the kind's dimension class; a kind outside 1 to 3
// gives 0 whatever the routine answers.
TEST_F(UserTransport, WorkVectorRoutingAndConversion) {
  for (auto& r : g_utran_routines) r = recording;
  g_seen.answer = 2.5f;
  const struct {
    INTEGER kind;
    INTEGER dim;
  } kinds[] = {{utr::kConductivity, 35}, {utr::kViscosity, 40}, {utr::kSurface, 42}, {4, 0}, {0, 0}};
  for (const auto& k : kinds) {
    REAL v = -1;
    INTEGER st = -1;
    UTRANS(902, th::kSlotSurf, k.kind, 1, 4, kTrnX.data(), 350.0, 1500.0, v, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(g_seen.kind, k.kind);
    EXPECT_EQ(g_seen.phase, 1);
    EXPECT_DOUBLE_EQ(v, k.dim == 0 ? 0.0 : DMCONV(2.5, k.dim, 5, 1)) << k.kind;
  }
  EXPECT_EQ(g_seen.w[0], 1.0f);
  EXPECT_FLOAT_EQ(g_seen.w[1], static_cast<SINGLE>(DMCONV(350.0, 1, 1, 5)));
  EXPECT_FLOAT_EQ(g_seen.w[2], static_cast<SINGLE>(DMCONV(1500.0, 4, 1, 5)));
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g_seen.w[static_cast<std::size_t>(10 + i)], static_cast<SINGLE>(kTrnX[static_cast<std::size_t>(i)]));
  EXPECT_EQ(g_seen.w[14], 0.0f);
  // The liquid dispatchers hand their value through.
  REAL q = 0;
  INTEGER ierr = -1;
  LCONDD(300.0, 100.0, kTrnX.data(), q, 905, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(q, DMCONV(2.5, 35, 5, 1));
}

// UTRAN2 with the guard word: a viscosity table in F and cP interpolated
// linearly in T, extrapolated from the end pairs; the cP answer arrives in
// Pa s (1 cP = 1e-3 Pa s, NIST SP 811). A table that is not increasing
// gives 0.
TEST_F(UserTransport, ViscosityTableSampleBehindTheGuard) {
  g_umd.guard = 1234.0f;
  constexpr int kCp = 94;
  const INTEGER saved_t = g_dmtab.set_code(dmtab::kSetInput, dmtab::kTemperature);
  const INTEGER saved_v = g_dmtab.set_code(dmtab::kSetInput, 40);
  g_dmtab.set_code(dmtab::kSetInput, dmtab::kTemperature) = uc::F;
  g_dmtab.set_code(dmtab::kSetInput, 40) = kCp;
  g_dmref.w(dmref::kRankine) = uc::R;
  g_dmref.w(dmref::kPsia) = uc::PSIA;
  UFACTR();
  g_umd.v.fill(0.0f);
  g_umd.v[0] = 3.0f;  // points
  g_umd.v[1] = 1.0f;  // linear
  const SINGLE tf[3] = {50.0f, 100.0f, 200.0f}, mu[3] = {2.0f, 1.0f, 0.5f};
  for (int k = 0; k < 3; ++k) {
    g_umd.v[static_cast<std::size_t>(10 + k)] = tf[k];
    g_umd.v[static_cast<std::size_t>(20 + k)] = mu[k];
  }
  auto at = [&](REAL f) {
    REAL v = -1;
    INTEGER st = -1;
    UTRANS(902, th::kSlotVisL, utr::kViscosity, 2, 4, kTrnX.data(), (f + 459.67) / 1.8, 100.0, v, st);
    EXPECT_EQ(st, 0);
    return v;
  };
  EXPECT_NEAR(at(75.0), 1.5e-3, 1e-8);
  EXPECT_NEAR(at(150.0), 0.75e-3, 1e-8);
  EXPECT_NEAR(at(250.0), 0.25e-3, 1e-8);  // beyond the table: the last pair
  EXPECT_NEAR(at(25.0), 2.5e-3, 1e-8);
  g_umd.v[11] = 40.0f;  // not increasing
  EXPECT_EQ(at(75.0), 0.0);
  g_dmtab.set_code(dmtab::kSetInput, dmtab::kTemperature) = saved_t;
  g_dmtab.set_code(dmtab::kSetInput, 40) = saved_v;
}

}  // namespace
}  // namespace tvx::phtest
