#include "runtime/chstor.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/irdiff.hpp"

namespace tvx {

INTEGER ICHLEN(Str s) { return static_cast<INTEGER>(ftrim(s).size()); }

namespace {

// Columns i1..i2 of s, or false when the bounds are invalid.
bool window(Str s, INTEGER i1, INTEGER i2, Str& w) {
  if (i1 <= 0 || i1 > i2 || static_cast<std::size_t>(i2) > s.size()) return false;
  w = fsub(s, i1, i2);
  return true;
}

}  // namespace

INTEGER ICHLOC(Str s, INTEGER i1, INTEGER i2, Str sub) {
  Str w;
  if (sub.empty() || !window(s, i1, i2, w)) return 0;
  auto p = w.find(sub);
  return p == Str::npos ? 0 : i1 + static_cast<INTEGER>(p);
}

INTEGER ICHLST(Str s, INTEGER i1, INTEGER i2, Str sub) {
  Str w;
  if (sub.empty() || !window(s, i1, i2, w)) return 0;
  auto p = w.rfind(sub);
  return p == Str::npos ? 0 : i1 + static_cast<INTEGER>(p);
}

INTEGER ICHLNB(Str s, INTEGER i1, INTEGER i2) {
  Str w;
  if (!window(s, i1, i2, w)) return 0;
  auto p = w.find_first_not_of(' ');
  return p == Str::npos ? 0 : i1 + static_cast<INTEGER>(p);
}

void CHBLNK(Txt s) {
  auto end = std::remove(s.begin(), s.end(), ' ');
  std::fill(end, s.end(), ' ');
}

void CHPACK(Txt s) {
  // Eight blanks after a blank add nothing: such a run is passed in one
  // compare. A message line is mostly its blank padding (a query's message
  // fills well under half of its 200 characters), and a character at a time
  // the packing was four fifths of a message's cost.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  const std::size_t n = s.size();
  std::size_t o = 0, i = 0;
  bool prev_blank = true;
  while (i < n) {
    if (prev_blank && n - i >= sizeof kEightBlanks) {
      std::uint64_t w = 0;
      std::memcpy(&w, s.data() + i, sizeof w);
      if (w == kEightBlanks) {
        i += sizeof w;
        continue;
      }
    }
    const char c = s[i++];
    if (c == ' ' && prev_blank) continue;
    s[o++] = c;
    prev_blank = c == ' ';
  }
  std::fill(s.begin() + o, s.end(), ' ');
}

void CHADJ(Str in, Txt out, INTEGER mode) {
  const auto f0 = in.find_first_not_of(' ');
  if (f0 == Str::npos || out.empty()) {
    ffill(out);
    return;
  }
  const double f = double(f0 + 1), l = double(in.find_last_not_of(' ') + 1);
  const double n = double(out.size());
  double a, b;
  if (mode == -1) {
    a = f, b = 1;
  } else if (mode == 1) {
    a = l, b = n;
  } else {
    a = (f + l) / 2, b = (n + 1) / 2;
  }
  const double d1 = std::min(a - f, b - 1), d2 = std::min(l - a, n - b);
  const long o1 = long(b - d1 + 0.1), o2 = long(b + d2 + 0.1);
  const long s1 = long(a - d1 + 0.1);
  // Move first, then blank around the moved part: in and out may overlap.
  std::memmove(out.data() + (o1 - 1), in.data() + (s1 - 1), std::size_t(o2 - o1 + 1));
  std::fill(out.begin(), out.begin() + (o1 - 1), ' ');
  std::fill(out.begin() + o2, out.end(), ' ');
}

void CHCASE(Txt s, INTEGER mode) {
  auto upper = [](char& c) { if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A'); };
  auto lower = [](char& c) { if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a'); };
  bool flag = true;
  switch (mode) {
    case 1: for (char& c : s) upper(c); break;
    case 2: for (char& c : s) lower(c); break;
    case 3:  // only the first non-blank character is capitalised
    case 4:  // every blank-separated word is capitalised
      for (char& c : s) {
        if (flag) {
          upper(c);
          flag = c == ' ';
        } else {
          lower(c);
          flag = mode == 4 && c == ' ';
        }
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Texts in words.

namespace {

// Character code table of the old packed form: code = position from 0.
constexpr char kTable[101] =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "+-*/=().,'\":;!@#$&?<>_%              ";
static_assert(sizeof(kTable) == 101 && kTable[85] == '%' && kTable[86] == ' ');

// Code of each character in the table (its first occurrence; 0 when absent).
constexpr std::array<std::uint8_t, 256> make_codes() {
  std::array<std::uint8_t, 256> c{};
  for (int k = 99; k >= 1; --k) c[static_cast<unsigned char>(kTable[k])] = std::uint8_t(k);
  c[' '] = 0;
  return c;
}
constexpr std::array<std::uint8_t, 256> kCode = make_codes();

// A character as stored: codes 33..127 as they are, every other code a blank.
inline char stored(unsigned char c) { return (c > 32 && c < 128) ? char(c) : ' '; }

// The copy step of every transfer, seen from the destination: character k of
// the destination and the overflow report. get(k) yields source byte k; the
// source ends at len or at its first code 0.
template <class Get>
struct Source {
  Get get;
  long len;
  Source(Get g, long n) : get(g), len(0) {
    while (len < n && get(len) != 0) ++len;
  }
  char at(long k) const { return k < len ? stored(get(k)) : ' '; }
  // 1 when a non-blank character lies at or beyond position cap.
  INTEGER overflow(long cap) const {
    for (long k = cap; k < len; ++k)
      if (at(k) != ' ') return 1;
    return 0;
  }
};

template <class Get>
Source<Get> source(Get g, long n) { return Source<Get>(g, n); }

auto text_source(Str s) {
  return source([s](long k) { return static_cast<unsigned char>(s[std::size_t(k)]); },
                long(s.size()));
}

// Used where the words are not the text's bytes in order (CHSTOR).
[[maybe_unused]] inline INTEGER raw_word(char c1, char c2, char c3, char c4) {
  auto u = [](char c) { return std::uint32_t(static_cast<unsigned char>(c)); };
  return static_cast<INTEGER>(u(c1) | u(c2) << 8 | u(c3) << 16 | u(c4) << 24);
}

inline bool old_form(const INTEGER* w, INTEGER n) { return n > 0 && w[0] >= 0 && w[0] < 100000000; }

// Table character k (0..3) of an old packed word; a code outside the table
// (from a negative word) reads as a blank.
inline unsigned char old_char(INTEGER word, long k) {
  INTEGER code;
  switch (k) {
    case 0: code = word / 1000000 % 100; break;
    case 1: code = word / 10000 % 100; break;
    case 2: code = word / 100 % 100; break;
    default: code = word % 100; break;
  }
  return static_cast<unsigned char>(code >= 0 ? kTable[code] : ' ');
}

// ---- Whole-word transfers of the word form ----
//
// On a little-endian machine the word form of four characters is their four
// bytes as they lie in memory, so texts move a word at a time; only a word
// holding a byte that is stored otherwise (codes 0..31 and 128..255) is
// mapped byte by byte. The byte-wise routines above remain the definition.

constexpr bool kWordsAreBytes = std::endian::native == std::endian::little;
constexpr std::uint32_t kBlanks = 0x20202020u;

// Non-zero when some byte of v is below 32 or above 127.
constexpr std::uint32_t odd_bytes(std::uint32_t v) {
  return (((v - kBlanks) & ~v) | v) & 0x80808080u;
}

inline std::uint32_t load(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline std::uint32_t byte_of(std::uint32_t v, long b) { return (v >> (8 * b)) & 0xffu; }

// 1 when a byte of words w[j..n) that would be stored non-blank comes before
// the first code 0, from byte b of word j on.
INTEGER words_overflow(const INTEGER* w, long j, long b, long n) {
  for (; j < n; ++j, b = 0) {
    const auto v = static_cast<std::uint32_t>(w[j]);
    if (b == 0 && v == kBlanks) continue;
    for (; b < 4; ++b) {
      const std::uint32_t c = byte_of(v, b);
      if (c == 0) return 0;
      if (stored(static_cast<unsigned char>(c)) != ' ') return 1;
    }
  }
  return 0;
}

void chstor_words(Str s, INTEGER* w, long n, INTEGER& ierr) {
  const char* p = s.data();
  std::size_t len = s.size();
  if (const void* z = len > 0 ? std::memchr(p, 0, len) : nullptr)
    len = std::size_t(static_cast<const char*>(z) - p);
  const long full = std::min<long>(long(len / 4), n);
  for (long j = 0; j < full; ++j) {
    std::uint32_t v = load(p + 4 * j);
    if (odd_bytes(v) != 0) {
      char c[4];
      for (long b = 0; b < 4; ++b) c[b] = stored(static_cast<unsigned char>(p[4 * j + b]));
      v = load(c);
    }
    w[j] = static_cast<INTEGER>(v);
  }
  for (long j = full; j < n; ++j) {
    char c[4] = {' ', ' ', ' ', ' '};
    for (long b = 0; b < 4 && std::size_t(4 * j + b) < len; ++b)
      c[b] = stored(static_cast<unsigned char>(p[4 * j + b]));
    w[j] = static_cast<INTEGER>(load(c));
  }
  ierr = 0;
  for (std::size_t k = std::size_t(4 * n); k < len; ++k)
    if (stored(static_cast<unsigned char>(p[k])) != ' ') {
      ierr = 1;
      break;
    }
}

void chretr_words(Txt s, const INTEGER* w, long n, INTEGER& ierr) {
  char* out = s.data();
  const long len = long(s.size());
  auto blank_from = [out, len](long k) {
    if (k < len) std::memset(out + k, ' ', std::size_t(len - k));
  };
  long k = 0, j = 0;
  ierr = 0;
  for (; j < n && k + 4 <= len; ++j, k += 4) {
    const auto v = static_cast<std::uint32_t>(w[j]);
    if (odd_bytes(v) == 0) {
      std::memcpy(out + k, &v, 4);
      continue;
    }
    for (long b = 0; b < 4; ++b) {
      const std::uint32_t c = byte_of(v, b);
      if (c == 0) {  // the text ends here
        blank_from(k + b);
        return;
      }
      out[k + b] = stored(static_cast<unsigned char>(c));
    }
  }
  if (j == n) {
    blank_from(k);
    return;
  }
  // Fewer than four characters of s remain: the word is split between s and
  // what is dropped.
  const auto v = static_cast<std::uint32_t>(w[j]);
  long b = 0;
  for (; k < len; ++b, ++k) {
    const std::uint32_t c = byte_of(v, b);
    if (c == 0) {
      blank_from(k);
      return;
    }
    out[k] = stored(static_cast<unsigned char>(c));
  }
  ierr = words_overflow(w, j, b, n);
}

}  // namespace

void CHSTOR(Str s, INTEGER* w, INTEGER n, INTEGER& ierr) {
  if constexpr (kWordsAreBytes) {
    chstor_words(s, w, std::max<INTEGER>(n, 0), ierr);
  } else {
    auto src = text_source(s);
    for (long j = 0; j < n; ++j)
      w[j] = raw_word(src.at(4 * j), src.at(4 * j + 1), src.at(4 * j + 2), src.at(4 * j + 3));
    ierr = src.overflow(4L * std::max<INTEGER>(n, 0));
  }
}

void CHSOLD(Str s, INTEGER* w, INTEGER n, INTEGER& ierr) {
  auto src = text_source(s);
  auto code = [&src](long k) { return INTEGER(kCode[static_cast<unsigned char>(src.at(k))]); };
  for (long j = 0; j < n; ++j)
    w[j] = code(4 * j) * 1000000 + code(4 * j + 1) * 10000 + code(4 * j + 2) * 100 + code(4 * j + 3);
  ierr = src.overflow(4L * std::max<INTEGER>(n, 0));
}

void CHRETR(Txt s, const INTEGER* w, INTEGER n, INTEGER& ierr) {
  const long nchar = 4L * std::max<INTEGER>(n, 0);
  auto fill = [&](auto src) {
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = src.at(long(k));
    ierr = src.overflow(long(s.size()));
  };
  if (old_form(w, n)) {
    fill(source([w](long k) { return old_char(w[k / 4], k % 4); }, nchar));
  } else if constexpr (kWordsAreBytes) {
    chretr_words(s, w, std::max<INTEGER>(n, 0), ierr);
  } else {
    fill(source([w](long k) {
      return static_cast<unsigned char>(std::uint32_t(w[k / 4]) >> (8 * (k % 4)));
    }, nchar));
  }
}

void A1COPY(INTEGER iopt, SINGLE* s4, REAL* r8, INTEGER n) {
  for (INTEGER i = 0; i < n; ++i) {
    if (iopt == 1)
      r8[i] = s4[i];
    else
      s4[i] = static_cast<SINGLE>(r8[i]);
  }
}

// ---------------------------------------------------------------------------
// Neat numbers.

namespace {

constexpr REAL kPow10[26] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                             1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
                             1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25};
constexpr std::int64_t kIPow10[10] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};

// a * 10^p, the power applied in factors of at most 10^25.
REAL scale10(REAL a, int p) {
  for (; p > 25; p -= 25) a *= kPow10[25];
  for (; p < -25; p += 25) a /= kPow10[25];
  return p >= 0 ? a * kPow10[p] : a / kPow10[-p];
}

// Characters of v written as an integer.
int int_width(long v) {
  int w = v < 0 ? 2 : 1;
  for (long a = v < 0 ? -v : v; a >= 10; a /= 10) ++w;
  return w;
}

// Writes v as an integer at out[o..]; returns the position after it.
std::size_t put_int(Txt out, std::size_t o, long v) {
  if (v < 0) {
    out[o++] = '-';
    v = -v;
  }
  char d[24];
  int k = 0;
  do d[k++] = char('0' + v % 10); while ((v /= 10) > 0);
  while (k > 0) out[o++] = d[--k];
  return o;
}

}  // namespace

void SCINOT(REAL x, INTEGER nsig, REAL& xmant, INTEGER& iexp) {
  if (!std::isfinite(x)) {
    xmant = x;
    iexp = 0;
    return;
  }
  if (IRDIFF(x, 0.0) == 0) {
    xmant = 0.0;
    iexp = 0;
    return;
  }
  const REAL a = std::fabs(x);
  const int e = int(std::log10(a) + 500) - 500;  // floor of log10
  std::int64_t y = std::int64_t(scale10(a, 8 - e) + 0.5);
  const int n = std::clamp<INTEGER>(nsig, 1, 9);
  // Half a unit of the last kept digit; with all nine digits kept there is
  // nothing to round (half of the units digit adds nothing to an integer).
  const std::int64_t h = n < 9 ? 5 * kIPow10[8 - n] : 0;
  iexp = e;
  if (y + h >= 1000000000) {
    y /= 10;
    iexp = e + 1;
  } else if (y + h < 100000000) {
    y *= 10;
    iexp = e - 1;
  }
  xmant = REAL((y + h) / kIPow10[9 - n]) / kPow10[n - 1];
  if (x < 0) xmant = -xmant;
}

void CHNEAT(INTEGER icode, INTEGER nsig, INTEGER& nout, REAL x, Txt s) {
  const bool point = icode % 10 == 2;
  const bool fixed_digits = icode / 10 % 10 == 1;
  const long len = long(s.size());
  ffill(s);

  if (std::isfinite(x) && IRDIFF(x, 0.0) == 0) {
    fmove(s, point ? "0." : "0");
    nout = fixed_digits ? INTEGER(std::min(len, point ? 2L : 1L)) : 9;
    return;
  }

  const int dmax = std::min(std::clamp<INTEGER>(nsig, 1, 9), 7);
  const long width = fixed_digits ? len : std::min<long>(len, nsig);
  const int dmin = fixed_digits ? dmax : 1;
  for (int d = dmax; std::isfinite(x) && d >= dmin; --d) {
    REAL xm;
    INTEGER ex;
    SCINOT(x, d, xm, ex);
    long digits = long(std::fabs(xm) * kPow10[d - 1] + 0.5);
    int k = d;
    while (k > 1 && digits % 10 == 0) digits /= 10, --k;
    char dg[8];
    for (int i = k - 1; i >= 0; --i, digits /= 10) dg[i] = char('0' + digits % 10);

    long lfix = ex >= k - 1 ? ex + 1 + (point ? 1 : 0) : ex >= 0 ? k + 1 : k - ex;
    long lexp = (k > 1 ? k + 2 : point ? 3 : 2) + int_width(ex);
    const long sign = x < 0 ? 1 : 0;
    lfix += sign;
    lexp += sign;
    const bool use_fixed = lfix <= lexp;
    if ((use_fixed ? lfix : lexp) > width) continue;

    std::size_t o = 0;
    if (sign) s[o++] = '-';
    if (use_fixed) {
      if (ex >= k - 1) {
        for (int i = 0; i < k; ++i) s[o++] = dg[i];
        for (long i = k; i <= ex; ++i) s[o++] = '0';
        if (point) s[o++] = '.';
      } else if (ex >= 0) {
        for (int i = 0; i < k; ++i) {
          s[o++] = dg[i];
          if (i == ex) s[o++] = '.';
        }
      } else {
        s[o++] = '.';
        for (long i = 1; i < -ex; ++i) s[o++] = '0';
        for (int i = 0; i < k; ++i) s[o++] = dg[i];
      }
    } else {
      s[o++] = dg[0];
      if (k > 1 || point) s[o++] = '.';
      for (int i = 1; i < k; ++i) s[o++] = dg[i];
      s[o++] = 'E';
      o = put_int(s, o, ex);
    }
    nout = fixed_digits ? INTEGER(o) : d;
    return;
  }
  std::fill(s.begin(), s.begin() + std::min(len, 40L), '*');
  nout = 0;
}

}  // namespace tvx
