// Character utilities: search, pack, justification, case, storing texts in
// words and back, and number formatting, against hand-worked cases.
#include "runtime/chstor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tvx {
namespace {

// Runs an in-place text routine on a copy of s.
template <class F>
std::string in_place(std::string s, F f) {
  f(Txt(s.data(), s.size()));
  return s;
}

TEST(Chsearch, LengthAndSearches) {
  EXPECT_EQ(ICHLEN("     "), 0);
  EXPECT_EQ(ICHLEN("AB   "), 2);
  EXPECT_EQ(ICHLEN(" A B "), 4);
  EXPECT_EQ(ICHLEN(""), 0);

  struct Case { const char* s; int i1, i2; const char* sub; int loc, lst; };
  const Case cases[] = {
      {"ABABAB", 1, 6, "AB", 1, 5},
      {"ABABAB", 2, 6, "AB", 3, 5},
      {"ABABAB", 1, 5, "AB", 1, 3},   // the find at 5 would cross column 5
      {"AAAA", 1, 4, "AA", 1, 3},     // overlapping finds count
      {"ABCDEF", 1, 4, "DE", 0, 0},   // crosses I2
      {"ABCDEF", 0, 4, "AB", 0, 0},   // I1 = 0
      {"ABCDEF", 4, 3, "D", 0, 0},    // I1 > I2
      {"ABCDEF", 1, 7, "A", 0, 0},    // I2 beyond the text
      {"ABCDEF", 3, 3, "C", 3, 3},
      {"ABCDEF", 1, 6, "X", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ICHLOC(c.s, c.i1, c.i2, c.sub), c.loc) << c.s << " " << c.i1 << ".." << c.i2;
    EXPECT_EQ(ICHLST(c.s, c.i1, c.i2, c.sub), c.lst) << c.s << " " << c.i1 << ".." << c.i2;
  }

  struct Nb { const char* s; int i1, i2, want; };
  const Nb nb[] = {{"   X  Y", 1, 7, 4}, {"   X  Y", 5, 7, 7}, {"   X  Y", 1, 3, 0},
                   {"   X  Y", 0, 7, 0}, {"   X  Y", 1, 0, 0}, {"   X  Y", 1, 8, 0},
                   {"   X  Y", 8, 8, 0}, {"   X  Y", 6, 5, 0}};
  for (const Nb& c : nb) EXPECT_EQ(ICHLNB(c.s, c.i1, c.i2), c.want) << c.i1 << ".." << c.i2;
}

TEST(Chpack, PackAndBlankRemoval) {
  struct Case { const char* in; const char* pack; const char* blnk; };
  const Case cases[] = {
      {"  X   Y  Z", "X Y Z     ", "XYZ       "},
      {"          ", "          ", "          "},
      {"ABC", "ABC", "ABC"},
      {"A B ", "A B ", "AB  "},
      {" A", "A ", "A "},
      {"", "", ""},
      // Runs of eight blanks and more, before, between and after words.
      {"A        B", "A B       ", "AB        "},  // eight blanks after a word
      {"A         B", "A B        ", "AB         "},
      {"        X", "X        ", "X        "},
      {"AB        CD       E                   F", "AB CD E F                               ", "ABCDEF                                  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in_place(c.in, CHPACK), c.pack) << '"' << c.in << '"';
    EXPECT_EQ(in_place(c.in, CHBLNK), c.blnk) << '"' << c.in << '"';
  }
}

TEST(Chadj, Justification) {
  struct Case { const char* in; int outlen, mode; const char* want; };
  const Case cases[] = {
      {"AB", 5, 0, " AB  "},
      {"AB", 5, 1, "   AB"},
      {"AB", 5, -1, "AB   "},
      {"  AB ", 5, -1, "AB   "},
      {"A", 4, 0, " A  "},                 // odd surplus leans left
      {"ABCDEFGHIJ", 8, -1, "ABCDEFGH"},   // loses its right end
      {"ABCDEFGHIJ", 8, 1, "CDEFGHIJ"},    // loses its left end
      {"ABCDEFGHIJ", 8, 0, "BCDEFGHI"},    // loses both ends
      {"A C", 5, 7, " A C "},              // any other mode centres
      {"     ", 3, 0, "   "},
      {"", 3, 1, "   "},
  };
  for (const Case& c : cases) {
    std::string out(c.outlen, '#');
    CHADJ(c.in, Txt(out.data(), out.size()), c.mode);
    EXPECT_EQ(out, c.want) << '"' << c.in << "\" mode " << c.mode;
  }
  // In place: the text is its own source.
  std::string s = "AB   ";
  CHADJ(s, Txt(s.data(), s.size()), 1);
  EXPECT_EQ(s, "   AB");
  CHADJ(s, Txt(s.data(), s.size()), -1);
  EXPECT_EQ(s, "AB   ");
}

TEST(Chcase, Modes) {
  struct Case { int mode; const char* in; const char* want; };
  const Case cases[] = {
      {1, "aBc 1z", "ABC 1Z"},
      {2, "aBc 1Z", "abc 1z"},
      {3, "  hELLO wORLD", "  Hello world"},
      {4, "  hELLO wORLD", "  Hello World"},
      {4, "1ABC -dEF g", "1abc -def G"},  // a word beginning with a digit or sign
      {3, "9aBC", "9abc"},
      {0, "aBc", "aBc"},
      {5, "aBc", "aBc"},
      {1, "\xe9z", "\xe9Z"},  // only A-Z / a-z change
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in_place(c.in, [&](Txt t) { CHCASE(t, c.mode); }), c.want)
        << "mode " << c.mode << " '" << c.in << "'";
  }
}

// Text back from n words through a text of the given length.
std::string retrieve(const std::vector<INTEGER>& w, std::size_t len, INTEGER& ierr) {
  std::string s(len, '#');
  CHRETR(Txt(s.data(), s.size()), w.data(), INTEGER(w.size()), ierr);
  return s;
}

TEST(Chstor, RawWordForm) {
  std::vector<INTEGER> w(2, 0);
  INTEGER ierr = -1;
  CHSTOR("ABCD", w.data(), 1, ierr);
  EXPECT_EQ(w[0], 65 + 256 * 66 + 65536 * 67 + 16777216 * 68);
  EXPECT_EQ(ierr, 0);
  unsigned char bytes[4];
  std::memcpy(bytes, &w[0], 4);
  EXPECT_EQ(std::string(bytes, bytes + 4), "ABCD");  // first character in the lowest byte

  struct Case { std::string in; int n; std::string back; int ierr; };
  const Case cases[] = {
      {"ABCDE", 1, "ABCD", 1},
      {"ABCDE", 2, "ABCDE   ", 0},
      {"ABCD ", 1, "ABCD", 0},               // a trailing blank beyond W
      {"", 1, "    ", 0},
      {std::string("A\tB\x80", 4) + "C\xff" + "D\x1f", 2, "A B C D ", 0},  // <= 32, >= 128
      {std::string("AB\0CDEFGH", 9), 1, "AB  ", 0},                    // code 0 ends the text
      {"ABCDEFGHIJKL", 3, "ABCDEFGHIJKL", 0},
  };
  for (const Case& c : cases) {
    std::vector<INTEGER> v(c.n, 0);
    CHSTOR(c.in, v.data(), c.n, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.back;
    EXPECT_EQ(retrieve(v, v.size() * 4, ierr), c.back);
    EXPECT_EQ(ierr, 0);
    for (INTEGER x : v) EXPECT_GE(x, 538976288);  // never mistaken for the old form
  }
  CHSTOR("A", nullptr, 0, ierr);
  EXPECT_EQ(ierr, 1);
}

TEST(Chstor, OldPackedForm) {
  std::vector<INTEGER> w(1, 0);
  INTEGER ierr = -1;
  CHSOLD("AB1 ", w.data(), 1, ierr);
  EXPECT_EQ(w[0], 1025400);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(retrieve(w, 4, ierr), "AB1 ");

  // Every table character survives the old form; others become blanks.
  const std::string table =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-*/=().,'\":;!@#$&?<>_%";
  std::vector<INTEGER> v((table.size() + 3) / 4);
  CHSOLD(table, v.data(), INTEGER(v.size()), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ftrim(retrieve(v, v.size() * 4, ierr)), table);
  for (INTEGER x : v) EXPECT_TRUE(x >= 0 && x < 100000000);

  CHSOLD("[~\\|A", v.data(), 2, ierr);
  EXPECT_EQ(retrieve({v[0], v[1]}, 8, ierr), "    A   ");
  CHSOLD("ABCDE", v.data(), 1, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(v[0], 1020304);
}

TEST(Chretr, FormsAndEdges) {
  INTEGER ierr = -1;
  EXPECT_EQ(retrieve({538976288}, 4, ierr), "    ");   // raw: four blanks
  EXPECT_EQ(retrieve({99999999}, 4, ierr), "    ");    // old: code 99 is a blank
  EXPECT_EQ(retrieve({0}, 4, ierr), "    ");
  // A negative word after an old-form first word reads as blanks.
  EXPECT_EQ(retrieve({1020304, -1020304}, 8, ierr), "ABCD    ");
  // Into a shorter text: the dropped non-blank part is reported.
  EXPECT_EQ(retrieve({1020304, 5000000}, 6, ierr), "ABCDE ");
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(retrieve({1020304, 5060000}, 5, ierr), "ABCDE");
  EXPECT_EQ(ierr, 1);
  // Into a longer text: blank-filled.
  EXPECT_EQ(retrieve({1020304}, 7, ierr), "ABCD   ");
  std::string s = "###";
  CHRETR(Txt(s.data(), s.size()), nullptr, 0, ierr);
  EXPECT_EQ(s, "   ");
  EXPECT_EQ(ierr, 0);
}

// The byte-at-a-time definition of the two forms, kept here as the
// reference the word-at-a-time transfers must equal.
namespace ref {

const std::string kOldTable =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "+-*/=().,'\":;!@#$&?<>_%" + std::string(14, ' ');

char stored(unsigned char c) { return (c > 32 && c < 128) ? char(c) : ' '; }

// Source characters up to the first code 0, as stored.
std::string source(const std::vector<unsigned char>& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0) break;
    out.push_back(stored(c));
  }
  return out;
}

// Characters of n words (either form) as the source of a retrieval.
std::vector<unsigned char> word_bytes(const std::vector<INTEGER>& w) {
  std::vector<unsigned char> b;
  const bool old = !w.empty() && w[0] >= 0 && w[0] < 100000000;
  for (INTEGER x : w)
    for (int k = 0; k < 4; ++k) {
      if (old) {
        static const int kDiv[4] = {1000000, 10000, 100, 1};
        const INTEGER code = x / kDiv[k] % 100;
        b.push_back(static_cast<unsigned char>(code >= 0 ? kOldTable[std::size_t(code)] : ' '));
      } else {
        b.push_back(static_cast<unsigned char>(std::uint32_t(x) >> (8 * k)));
      }
    }
  return b;
}

// Places the source into len characters; ierr 1 when a non-blank one is cut.
std::string place(const std::string& src, std::size_t len, INTEGER& ierr) {
  std::string s(len, ' ');
  ierr = 0;
  for (std::size_t k = 0; k < src.size(); ++k) {
    if (k < len)
      s[k] = src[k];
    else if (src[k] != ' ')
      ierr = 1;
  }
  return s;
}

std::vector<INTEGER> chstor(const std::string& text, INTEGER n, INTEGER& ierr) {
  const std::string t = place(source({text.begin(), text.end()}), std::size_t(4 * n), ierr);
  std::vector<INTEGER> w(static_cast<std::size_t>(n));
  for (INTEGER j = 0; j < n; ++j) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(t[std::size_t(4 * j + k)]);
    w[std::size_t(j)] = static_cast<INTEGER>(v);
  }
  return w;
}

std::string chretr(const std::vector<INTEGER>& w, std::size_t len, INTEGER& ierr) {
  return place(source(word_bytes(w)), len, ierr);
}

}  // namespace ref

// Texts of every length 0..80 holding every byte value: family 0 steps
// through the byte values from position 0, family 1 places the value among
// letters.
std::vector<std::string> byte_texts() {
  std::vector<std::string> out;
  for (int len = 0; len <= 80; ++len)
    for (int b = 0; b < 256; ++b) {
      std::string a(std::size_t(len), ' '), l(std::size_t(len), ' ');
      for (int k = 0; k < len; ++k) {
        a[std::size_t(k)] = char((b + 13 * k) % 256);
        l[std::size_t(k)] = char('A' + (k + b) % 26);
      }
      if (len > 0) l[std::size_t((b * 7) % len)] = char(b);
      out.push_back(a);
      out.push_back(l);
    }
  return out;
}

TEST(Chstor, EveryByteAndLengthEqualsTheByteWiseDefinition) {
  INTEGER ierr = -1, rierr = -1;
  long checked = 0;
  for (const std::string& text : byte_texts()) {
    const INTEGER len = INTEGER(text.size());
    // Fewer, just enough and more words than the text needs.
    for (INTEGER n : {len / 4 - 1, len / 4, (len + 3) / 4, (len + 3) / 4 + 2}) {
      if (n < 0) continue;
      std::vector<INTEGER> w(std::size_t(n) + 1, 77);
      CHSTOR(text, w.data(), n, ierr);
      const std::vector<INTEGER> want = ref::chstor(text, n, rierr);
      ASSERT_EQ(std::vector<INTEGER>(w.begin(), w.begin() + n), want) << "length " << len;
      ASSERT_EQ(ierr, rierr) << "length " << len << " words " << n;
      ASSERT_EQ(w[std::size_t(n)], 77) << "written past the words";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2 * 256 * 320);
}

TEST(Chretr, EveryByteAndLengthInBothFormsEqualsTheByteWiseDefinition) {
  INTEGER ierr = -1, rierr = -1;
  const std::vector<std::string> texts = byte_texts();
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const std::string& text = texts[t];
    const INTEGER n = INTEGER(text.size() + 3) / 4;
    // Words as stored in the word form, then as raw words whose bytes are
    // the text itself (codes 0..32 and 128..255 and a first word of the old
    // form's range included), then the old packed form.
    std::vector<std::vector<INTEGER>> forms(3, std::vector<INTEGER>(std::size_t(n)));
    CHSTOR(text, forms[0].data(), n, ierr);
    for (INTEGER j = 0; j < n; ++j) {
      std::uint32_t v = 0;
      for (int k = 3; k >= 0; --k) {
        const std::size_t at = std::size_t(4 * j + k);
        v = v << 8 | (at < text.size() ? static_cast<unsigned char>(text[at]) : 0u);
      }
      forms[1][std::size_t(j)] = static_cast<INTEGER>(v);
    }
    CHSOLD(text, forms[2].data(), n, ierr);
    for (const std::vector<INTEGER>& w : forms)
      for (std::size_t len : {std::size_t(0), text.size() / 2, text.size(), text.size() + 5}) {
        std::string s(len, '#');
        CHRETR(Txt(s.data(), s.size()), w.data(), n, ierr);
        ASSERT_EQ(s, ref::chretr(w, len, rierr)) << "text " << t << " into " << len;
        ASSERT_EQ(ierr, rierr) << "text " << t << " into " << len;
      }
  }
}

TEST(Chretr, SeededRandomWordsEqualTheByteWiseDefinition) {
  std::uint32_t seed = 12345u;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  INTEGER ierr = -1, rierr = -1;
  for (int trial = 0; trial < 20000; ++trial) {
    std::vector<INTEGER> w(next() % 24);
    for (INTEGER& x : w) {
      x = static_cast<INTEGER>(next());
      if (next() % 3 == 0) x = static_cast<INTEGER>(0x20202020u | (next() & 0x1f1f1f1fu));
    }
    if (!w.empty() && trial % 5 == 0) w[0] = static_cast<INTEGER>(next() % 100000000u);
    const std::size_t len = next() % 100;
    std::string s(len, '#');
    CHRETR(Txt(s.data(), s.size()), w.data(), INTEGER(w.size()), ierr);
    ASSERT_EQ(s, ref::chretr(w, len, rierr)) << "trial " << trial;
    ASSERT_EQ(ierr, rierr) << "trial " << trial;
  }
}

TEST(A1copy, BothDirections) {
  float s4[3] = {1.5f, -2.0f, 0.1f};
  double r8[3] = {0, 0, 0};
  A1COPY(1, s4, r8, 3);
  EXPECT_EQ(r8[0], 1.5);
  EXPECT_EQ(r8[2], double(0.1f));
  r8[1] = 1.0 / 3.0;
  A1COPY(2, s4, r8, 2);
  EXPECT_EQ(s4[1], 1.0f / 3.0f);
  EXPECT_EQ(s4[2], 0.1f);  // beyond n: untouched
  A1COPY(1, s4, r8, 0);
  EXPECT_EQ(r8[0], 1.5);
}

TEST(Scinot, MantissaAndExponent) {
  struct Case { double x; int nsig; double mant; int exp; };
  const Case cases[] = {
      {0.000123456, 3, 1.23, -4},
      {9.9996, 4, 1.0, 1},             // rounding carries into the exponent
      {0.0, 5, 0.0, 0},
      {-2.5, 5, -2.5, 0},
      {123456789.0, 5, 1.2346, 8},
      {1234.5, 0, 1.0, 3},             // digits limited to 1..9
      {1234.5, 12, 1.2345, 3},
      {123456789.4, 9, 1.23456789, 8},  // nine digits: nothing left to round
      {-987654321.6, 9, -9.87654322, 8},
      {1000.0, 3, 1.0, 3},
      {999.96, 4, 1.0, 3},
      {-0.0999999, 3, -1.0, -1},
      {1.7e308, 2, 1.7, 308},
      {2.5e-300, 2, 2.5, -300},
  };
  for (const Case& c : cases) {
    double m = -9;
    INTEGER e = -9;
    SCINOT(c.x, c.nsig, m, e);
    EXPECT_DOUBLE_EQ(m, c.mant) << c.x << " nsig " << c.nsig;
    EXPECT_EQ(e, c.exp) << c.x << " nsig " << c.nsig;
  }
  double m;
  INTEGER e = 5;
  SCINOT(std::numeric_limits<double>::infinity(), 3, m, e);
  EXPECT_TRUE(std::isinf(m));
  EXPECT_EQ(e, 0);
}

TEST(Chneat, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { int icode, nsig, len; double x; const char* want; int nout; };
  const Case cases[] = {
      // The message system's use: code 10, 5 digits, 12 columns.
      {10, 5, 12, 1234.5, "1234.5", 6},
      {10, 5, 12, 123456789.0, "1.2346E8", 8},
      {10, 5, 12, 0.001234, ".001234", 7},
      {10, 5, 12, 100.0, "100", 3},        // fixed wins the tie with 1E2
      {10, 5, 12, 1000.0, "1E3", 3},
      {10, 5, 12, -2.5, "-2.5", 4},
      {10, 5, 12, 1.5e-20, "1.5E-20", 7},
      {10, 5, 12, -1.5e-200, "-1.5E-200", 9},
      {10, 5, 12, 0.0, "0", 1},
      // Decimal point kept.
      {12, 5, 12, 100.0, "100.", 4},
      {12, 5, 12, 0.0, "0.", 2},
      {12, 5, 12, 1234.0, "1234.", 5},
      {12, 5, 12, 1e20, "1.E20", 5},
      {12, 5, 12, 0.5, ".5", 2},
      // Falling digit count: field min(length, nsig), nout the digits used.
      {0, 4, 12, 1234.5, "1235", 4},
      {0, 4, 12, 12345.6, "1E4", 1},
      {0, 4, 12, 0.0, "0", 9},
      {0, 7, 12, 3.14159265, "3.14159", 6},   // 3.141593 needs 8 columns
      // Nothing fits.
      {10, 5, 3, 123456789.0, "***", 0},
      {0, 0, 12, 1.0, "************", 0},
      {10, 5, 50, nan, "****************************************          ", 0},
      {10, 5, 6, -std::numeric_limits<double>::infinity(), "******", 0},
  };
  for (const Case& c : cases) {
    std::string s(c.len, '#');
    INTEGER nout = -5;
    CHNEAT(c.icode, c.nsig, nout, c.x, Txt(s.data(), s.size()));
    std::string want = c.want;
    want.resize(c.len, ' ');
    EXPECT_EQ(s, want) << "code " << c.icode << " x " << c.x;
    EXPECT_EQ(nout, c.nout) << "code " << c.icode << " x " << c.x;
  }
}

}  // namespace
}  // namespace tvx
