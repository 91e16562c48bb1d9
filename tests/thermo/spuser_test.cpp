// The two petroleum user hooks as delivered: the sample property routine
// and the sample blending correlation, against values formed here.
#include "thermo/spuser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tvx {
namespace {

TEST(Spuser, SampleAnswersOfBothSets) {
  const std::vector<REAL> v = {1.0, 2.0, 4.0}, x = {0.5, 0.25, 0.25};
  const std::vector<REAL> reals = {0.5, 0.25};
  const REAL dot = 0.5 + 0.5 + 1.0;
  struct Case {
    const char* what;
    INTEGER prop, request;
    std::vector<INTEGER> ints;
    REAL expect;
  };
  const Case cases[] = {
      {"property 26, option 1", 26, 1, {1, 3}, dot + 0.75 + 4.0},
      {"property 26, option 2 scales", 26, 1, {2, 3}, 1.1 * (dot + 0.75 + 5.0)},
      {"property 26, option 3", 26, 1, {3}, kUndefReal},
      {"property 26, no option", 26, 1, {}, kUndefReal},
      {"other generic property", 5, 1, {1}, kUndefReal},
      {"user 1, option 1", 1, 2, {1}, 50.744},
      {"user 1, option 2", 1, 2, {2}, 55.8184},
      {"user 1, option 4", 1, 2, {4}, kUndefReal},
      {"user 12", 12, 2, {}, 29.447},
      {"user 26", 26, 2, {1}, kUndefReal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    REAL value = 7.0;
    SPUSER("FEED", c.prop, c.request, 3, v.data(), static_cast<INTEGER>(c.ints.size()), c.ints.data(),
           static_cast<INTEGER>(reals.size()), reals.data(), x.data(), value);
    EXPECT_DOUBLE_EQ(value, c.expect);
  }
}

TEST(Cvuser, BothFormsAndTheirInverses) {
  struct Case {
    INTEGER form;
    REAL in, a, b, expect;
  };
  // Power form: 10^(a (log10 in - b)); temperature form: exp(a (t - b))
  // with t = in / 1.8 - 459.67 + 460.
  const Case cases[] = {
      {1, 100.0, 1.5, 0.2, std::pow(10.0, 1.5 * (2.0 - 0.2))},
      {5, 0.5, 2.0, -1.0, std::pow(10.0, 2.0 * (std::log10(0.5) + 1.0))},
      {2, 360.0, 0.01, 150.0, std::exp(0.01 * (360.0 / 1.8 - 459.67 + 460.0 - 150.0))},
      {2, 1000.0, -0.02, 500.0, std::exp(-0.02 * (1000.0 / 1.8 + 0.33 - 500.0))},
  };
  for (const Case& c : cases) {
    REAL out = -1.0, back = -1.0;
    CVUSER(1, c.in, out, c.a, c.b, c.form);
    EXPECT_NEAR(out, c.expect, 1e-12 * std::fabs(c.expect)) << c.form << " " << c.in;
    CVUSER(2, out, back, c.a, c.b, c.form);
    EXPECT_NEAR(back, c.in, 1e-10 * c.in);
  }
  // Non-positive arguments and the exponent cap.
  for (INTEGER form : {1, 2})
    for (INTEGER mode : {1, 2})
      for (REAL in : {0.0, -3.0}) {
        REAL out = -1.0;
        CVUSER(mode, in, out, 1.0, 0.0, form);
        EXPECT_EQ(out, 0.0);
      }
  REAL big = 0.0;
  CVUSER(1, 1e10, big, 4.0, 0.0, 1);
  EXPECT_DOUBLE_EQ(big, 1e35);
}

}  // namespace
}  // namespace tvx
