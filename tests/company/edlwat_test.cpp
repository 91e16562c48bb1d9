// The company water methods 2 and 3 through WPROP: what the Alder package is
// asked, and what comes back with a package that answers and without one.
#include "company/edlwat.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkgfake.hpp"
#include "thermo/wprop.hpp"

namespace tvx::pkgtest {
namespace {

constexpr REAL kEdlT = 373.15, kEdlP = 250.0, kPdry = 50.0;
constexpr INTEGER kKCode = 723;

std::vector<std::string> keys_of(INTEGER kind, bool mixture) {
  if (mixture) return kind == 2 ? std::vector<std::string>{"COMP", "H", "DHDT"}
                                : std::vector<std::string>{"COMP", "S"};
  switch (kind) {
    case 1: return {"VOL"};
    case 2: return {"H", "DHDT"};
    case 3: return {"S"};
    case 4: return {"VP", "DVPDT"};
    default: return {"T", "DVPDT"};
  }
}

// Water method 2/3 x flash option 0/1 x kind 1-6 x phase x the set's words
// 13 (752 in the extension header, in the set header, neither).
TEST(CompanyWater, RequestsOfEveryRoad) {
  for (INTEGER wmeth : {2, 3}) {
    for (INTEGER option : {0, 1}) {
      for (int where : {2, 1, 0}) {
        for (INTEGER kind = 1; kind <= 6; ++kind) {
          for (INTEGER phase : {1, 2}) {
            FakeSet set(kKCode);
            if (where != 0) set.word13(where, kAlderCubic);
            Options opt(option);
            FakeAlder pkg;
            REAL a = 9, b = 9;
            WPROP(kind, wmeth, kEdlT, kEdlP, a, b, phase, 0, 0, 6, kPdry);
            const std::string c = "wmeth " + std::to_string(wmeth) + " option " +
                                  std::to_string(option) + " word13 in " + std::to_string(where) +
                                  " kind " + std::to_string(kind) + " phase " +
                                  std::to_string(phase);
            if (kind == 6) {
              EXPECT_TRUE(pkg.calls().empty()) << c;
              EXPECT_EQ(a, 0.0) << c;
              continue;
            }
            ASSERT_EQ(pkg.calls().size(), 1u) << c;
            const AlderCall& call = pkg.calls()[0];
            const bool mixture = option == 1 && (kind == 2 || kind == 3);
            EXPECT_EQ(call.entry, mixture ? "EDLMXP" : "EDLPR1") << c;
            EXPECT_EQ(call.keys, keys_of(kind, mixture)) << c;
            EXPECT_EQ(call.keylen, 8) << c;
            const INTEGER alder = where != 0 ? 752 : kKCode;
            const INTEGER method = option == 1 ? alder : wmeth == 3 ? 728 : 0;
            EXPECT_EQ(call.method, method) << c;
            EXPECT_EQ(call.phase, phase == 1 ? 0 : 1) << c;
            const REAL pw = phase == 1 ? kEdlP - kPdry : kEdlP;  // steam: the water partial pressure
            EXPECT_EQ(call.p, kind == 4 ? 0.0 : pw / 1000.0) << c;
            EXPECT_EQ(call.t, kind == 5 ? 0.0 : kEdlT) << c;
            EXPECT_EQ(call.set, FakeSet::kSet) << c;
            EXPECT_EQ(call.caller, mixture ? "EDLWT2" : "EDLWAT") << c;
            if (mixture) {
              EXPECT_EQ(call.in[0], 1.0) << c;  // pure water
              EXPECT_EQ(call.nc, 1) << c;
            }
          }
        }
      }
    }
  }
}

// A package that answers: its values with the unit conversions. Slot 1 and
// slot 2 of EDLPR1 (slots 2 and 3 of EDLMXP) answer 2.5 and 0.5.
TEST(CompanyWater, AnswersOfAPackageAreConverted) {
  struct Case {
    INTEGER option, kind;
    REAL out1, out2;
  };
  const Case cases[] = {
      {0, 1, 2.5e-3, 0.0},   // volume / 1000 (m3/kmol from the package's units)
      {0, 2, 2.5, 0.5},      {0, 3, 2.5, 0.0},
      {0, 4, 2500.0, 500.0},  // MPa to kPa
      {0, 5, 2.5, 0.002},     // dT/dP = 1 / (1000 x dP/dT)
      {1, 2, 2.5, 0.5},      {1, 3, 2.5, 0.0},
  };
  for (const Case& c : cases) {
    FakeSet set(kKCode);
    Options opt(c.option);
    FakeAlder pkg;
    if (c.option == 1) {
      pkg.answer().slot = {{2, 2.5}, {3, 0.5}};
    } else {
      pkg.answer().slot = {{1, 2.5}, {2, 0.5}};
    }
    REAL a = 9, b = 9;
    WPROP(c.kind, 3, kEdlT, kEdlP, a, b, 2, 0, 0, 6, kPdry);
    EXPECT_DOUBLE_EQ(a, c.out1) << c.kind;
    EXPECT_DOUBLE_EQ(b, c.out2) << c.kind;
    EXPECT_EQ(g_wprop.company, 0) << c.kind;
  }
  // A zero slope leaves dT/dP undefined, the temperature stands.
  FakeSet set(kKCode);
  Options opt(0);
  FakeAlder pkg;
  pkg.answer().slot = {{1, 380.0}, {2, 0.0}};
  REAL a = 0, b = 0;
  EDLWAT(5, kEdlT, kEdlP, a, b, 2, 0, 3);
  EXPECT_EQ(a, 380.0);
  EXPECT_EQ(b, kUndefReal);
}

// Without the package both results are undefined, no conversion applied,
// and WPROP says so; the shift of enthalpy method 5 leaves them undefined.
TEST(CompanyWater, NoPackageGivesNoValue) {
  const ThMethodBlock saved = g_thm;
  g_thm.hl.code = 5;
  g_thm.hv.code = 5;
  for (INTEGER option : {0, 1}) {
    for (INTEGER kind = 1; kind <= 5; ++kind) {
      for (INTEGER wmeth : {2, 3}) {
        FakeSet set(kKCode);
        Options opt(option);
        REAL a = 9, b = 9;
        WPROP(kind, wmeth, kEdlT, kEdlP, a, b, 2, 0, 0, 6, kPdry);
        EXPECT_EQ(a, kUndefReal) << option << kind;
        EXPECT_EQ(b, kUndefReal) << option << kind;
        EXPECT_EQ(g_wprop.company, kWpCompanyNoValue) << option << kind;
      }
    }
  }
  REAL a = 9, b = 9;
  WPROP(6, 2, kEdlT, kEdlP, a, b, 2, 0, 0, 6, kPdry);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(g_wprop.company, 0);
  g_thm = saved;
}

// Kind 6 writes nothing in either adapter.
TEST(CompanyWater, OtherKindsWriteNothing) {
  FakeAlder pkg;
  for (INTEGER kind : {0, 6, -1}) {
    REAL a = 4, b = 5;
    EDLWAT(kind, kEdlT, kEdlP, a, b, 1, 0, 3);
    EXPECT_EQ(a, 4.0);
    EXPECT_EQ(b, 5.0);
    EDLWT2(kind, kEdlT, kEdlP, a, b, 1, 0);
    EXPECT_EQ(a, 4.0);
    EXPECT_EQ(b, 5.0);
  }
  EXPECT_TRUE(pkg.calls().empty());
}

}  // namespace
}  // namespace tvx::pkgtest
