// Formatted output: fixed-point, exponent, integer and text edit descriptors
// against hand-written expected fields.
#include "platform/fformat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tvx {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class Ed { I, F, E, PE };

struct RealCase {
  Ed ed;
  int w, d;
  double x;
  const char* want;
};

std::string run(const RealCase& c) {
  std::string s(static_cast<std::size_t>(c.w), '?');
  Txt t(s.data(), s.size());
  bool fit = false;
  switch (c.ed) {
    case Ed::I: fit = ff_i(t, static_cast<long long>(c.x)); break;
    case Ed::F: fit = ff_f(t, c.d, c.x); break;
    case Ed::E: fit = ff_e(t, c.d, c.x); break;
    case Ed::PE: fit = ff_pe(t, c.d, c.x); break;
  }
  EXPECT_EQ(fit, s.find('*') == std::string::npos) << s;
  return s;
}

// Hand-worked values. Decimal literals are not exact in binary: 0.05 is
// 0.05000000000000000277 (rounds up), 0.95 is 0.94999999999999995559 (rounds
// down), 9.995 is 9.99499999999999921840; 0.25, 0.125 and 2.5 are exact ties.
TEST(Fformat, FixedPoint) {
  const RealCase cases[] = {
      {Ed::F, 8, 3, -0.5, "  -0.500"},
      {Ed::F, 8, 3, 0.5, "   0.500"},
      {Ed::F, 4, 3, 0.5, ".500"},      // no room for the leading zero
      {Ed::F, 5, 3, -0.5, "-.500"},
      {Ed::F, 4, 3, -0.5, "****"},
      {Ed::F, 8, 3, 123.4567, " 123.457"},
      {Ed::F, 8, 2, -1234.5, "-1234.50"},
      {Ed::F, 7, 2, -1234.5, "*******"},
      {Ed::F, 5, 1, 0.05, "  0.1"},
      {Ed::F, 5, 1, 0.95, "  0.9"},
      {Ed::F, 5, 1, 0.45, "  0.5"},    // 0.45000000000000001110
      {Ed::F, 5, 1, 0.25, "  0.2"},    // exact tie, even digit
      {Ed::F, 5, 2, 0.125, " 0.12"},
      {Ed::F, 3, 0, 2.5, " 2."},
      {Ed::F, 3, 0, 3.5, " 4."},
      {Ed::F, 6, 2, 9.995, "  9.99"},
      {Ed::F, 5, 2, 9.996, "10.00"},   // rounding adds a digit
      {Ed::F, 4, 2, 9.996, "****"},
      {Ed::F, 2, 0, 0.3, "0."},
      {Ed::F, 1, 0, 0.3, "*"},         // "." alone shows no digit
      {Ed::F, 2, 0, -0.3, "**"},
      {Ed::F, 3, 0, -0.3, "-0."},
      {Ed::F, 3, 5, 1.0, "***"},       // d + 1 > w
      {Ed::F, 8, 3, 0.0, "   0.000"},
      {Ed::F, 8, 3, -0.0, "  -0.000"},
      {Ed::F, 8, 3, -0.0001, "  -0.000"},
      {Ed::F, 8, 3, 1e-300, "   0.000"},
      {Ed::F, 10, 3, 1e20, "**********"},
      {Ed::F, 25, 3, 1e20, "100000000000000000000.000"},
      {Ed::F, 12, 3, 1.7976931348623157e308, "************"},
      {Ed::F, 8, 3, kNaN, "     NaN"},
      {Ed::F, 2, 0, kNaN, "**"},
      {Ed::F, 8, 3, kInf, "Infinity"},
      {Ed::F, 7, 3, kInf, "    Inf"},
      {Ed::F, 3, 1, kInf, "Inf"},
      {Ed::F, 9, 3, -kInf, "-Infinity"},
      {Ed::F, 8, 3, -kInf, "    -Inf"},
      {Ed::F, 3, 1, -kInf, "***"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c), c.want) << "F" << c.w << "." << c.d << " of " << c.x;
}

TEST(Fformat, Exponent) {
  const RealCase cases[] = {
      {Ed::E, 12, 4, 12345.678, "  0.1235E+05"},
      {Ed::E, 12, 4, -12345.678, " -0.1235E+05"},
      {Ed::E, 10, 4, 12345.678, "0.1235E+05"},
      {Ed::E, 9, 4, 12345.678, ".1235E+05"},
      {Ed::E, 10, 4, -12345.678, "-.1235E+05"},
      {Ed::E, 8, 4, 12345.678, "********"},
      {Ed::E, 12, 4, 0.5, "  0.5000E+00"},
      {Ed::E, 12, 4, 0.0, "  0.0000E+00"},
      {Ed::E, 12, 4, -0.0, " -0.0000E+00"},
      {Ed::E, 12, 4, 9.99995, "  0.1000E+02"},  // 9.99995000000000011 rounds up
      {Ed::E, 12, 4, 1e99, "  0.1000+100"},
      {Ed::E, 12, 4, 1e-100, "  0.1000E-99"},
      {Ed::E, 12, 4, 1e-101, "  0.1000-100"},
      {Ed::E, 12, 4, 1.7976931348623157e308, "  0.1798+309"},
      {Ed::E, 12, 4, 4.9406564584124654e-324, "  0.4941-323"},
      {Ed::E, 8, 0, 1.0, "********"},  // Ew.0 shows no digit
      {Ed::E, 12, 4, kNaN, "         NaN"},
      {Ed::E, 12, 4, -kInf, "   -Infinity"},
      {Ed::PE, 12, 4, 12345.678, "  1.2346E+04"},
      {Ed::PE, 12, 4, -12345.678, " -1.2346E+04"},
      {Ed::PE, 11, 4, -12345.678, "-1.2346E+04"},
      {Ed::PE, 10, 4, -12345.678, "**********"},
      {Ed::PE, 12, 4, 0.5, "  5.0000E-01"},
      {Ed::PE, 12, 4, 1e-5, "  1.0000E-05"},
      {Ed::PE, 12, 4, 9.99995, "  1.0000E+01"},
      {Ed::PE, 12, 4, 0.0, "  0.0000E+00"},
      {Ed::PE, 8, 0, 12345.678, "  1.E+04"},
      {Ed::PE, 12, 4, 1e100, "  1.0000+100"},
      {Ed::PE, 12, 4, 1e-100, "  1.0000-100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(run(c), c.want) << (c.ed == Ed::PE ? "1PE" : "E") << c.w << "." << c.d << " of " << c.x;
}

TEST(Fformat, Integer) {
  const RealCase cases[] = {
      {Ed::I, 5, 0, 0, "    0"},
      {Ed::I, 5, 0, -42, "  -42"},
      {Ed::I, 3, 0, 1234, "***"},
      {Ed::I, 3, 0, -99, "-99"},
      {Ed::I, 3, 0, -100, "***"},
      {Ed::I, 1, 0, -1, "*"},
      {Ed::I, 11, 0, -2147483648.0, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c), c.want) << "I" << c.w << " of " << c.x;
  char b[20];
  ff_i(Txt(b, 20), std::numeric_limits<long long>::min());
  EXPECT_EQ(Str(b, 20), "-9223372036854775808");
}

TEST(Fformat, Text) {
  char b[5];
  ff_a(Txt(b, 5), "AB");
  EXPECT_EQ(Str(b, 5), "   AB");  // a short text is right-justified
  ff_a(Txt(b, 2), "ABCD");
  EXPECT_EQ(Str(b, 2), "AB");
  ff_a(Txt(b, 5), "");
  EXPECT_EQ(Str(b, 5), "     ");
}

TEST(Fformat, LineBuilder) {
  FLine line;
  line.A("T=").F(10, 3, 1.5).X(2).I(5, 42);
  EXPECT_EQ(line.str(), "T=     1.500     42");
  line.clear().A(4, "AB").X(3);  // a trailing X writes nothing
  EXPECT_EQ(line.str(), "  AB");
  line.E(12, 4, 12345.678).PE(12, 4, 12345.678).I(3, 1234);  // the X counts once a field follows
  EXPECT_EQ(line.str(), "  AB     0.1235E+05  1.2346E+04***");
  EXPECT_FALSE(line.overflow());

  // Filling the buffer exactly is fine; the next field is dropped with all after it.
  line.clear().X(FLine::kCap - 3).A("XYZ");
  EXPECT_EQ(line.size(), FLine::kCap);
  EXPECT_FALSE(line.overflow());
  line.clear().X(FLine::kCap - 2).A("XYZ").A("Q");
  EXPECT_TRUE(line.overflow());
  EXPECT_EQ(line.size(), 0);
  line.clear().A("AB").A(std::string(FLine::kCap, 'x')).I(2, 1);
  EXPECT_TRUE(line.overflow());
  EXPECT_EQ(line.str(), "AB");
}

}  // namespace
}  // namespace tvx
