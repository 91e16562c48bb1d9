// Blank-padded fixed-length texts: move, fill, compare and index, as the
// routines of every layer use them. An input text is a string_view; a text
// written in place is a span of characters of fixed length.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace tvx {

using Str = std::string_view;  // text in
using Txt = std::span<char>;   // text out / in place, fixed length

// Fixed-length text field of a global block or record, blank at start.
template <std::size_t N>
struct FChar {
  std::array<char, N> c;
  constexpr FChar() { c.fill(' '); }
  FChar(Str s) { assign(s); }
  void assign(Str s) {
    std::size_t k = std::min(N, s.size());
    std::memcpy(c.data(), s.data(), k);
    std::fill(c.begin() + k, c.end(), ' ');
  }
  void blank() { c.fill(' '); }
  Str view() const { return Str(c.data(), N); }
  operator Str() const { return view(); }
  Txt txt() { return Txt(c.data(), N); }
  char& operator()(std::size_t i) { return c[i - 1]; }  // 1-based column
  static constexpr std::size_t size() { return N; }
};

// dst := src, cut or blank-padded to dst's length.
inline void fmove(Txt dst, Str src) {
  std::size_t k = std::min(dst.size(), src.size());
  if (k) std::memmove(dst.data(), src.data(), k);
  std::fill(dst.begin() + k, dst.end(), ' ');
}

inline void ffill(Txt dst, char ch = ' ') { std::fill(dst.begin(), dst.end(), ch); }

// Blank-padded comparison: <0, 0, >0 as a shorter text padded with blanks.
inline int fcompare(Str a, Str b) {
  std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}
inline bool feq(Str a, Str b) { return fcompare(a, b) == 0; }

// 1-based position of sub in s, 0 when absent.
inline int findex(Str s, Str sub) {
  auto p = s.find(sub);
  return p == Str::npos ? 0 : static_cast<int>(p) + 1;
}

// Text without its trailing blanks. Blank padding is passed eight columns
// to a compare: message and record buffers are mostly padding (a failed
// flash's message buffer holds 800 columns), and a column at a time their
// length was a third of a message's cost.
inline Str ftrim(Str s) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  std::size_t n = s.size();
  while (n >= sizeof kEightBlanks) {
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + n - sizeof w, sizeof w);
    if (w != kEightBlanks) break;
    n -= sizeof w;
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// True when every character is a blank: the text trims to nothing (eight
// columns a step; the name and directory fields are 260 columns of mostly
// padding, scanned at every open).
inline bool fblank(Str s) { return ftrim(s).empty(); }

// Columns i..j (1-based, inclusive) of a text.
inline Str fsub(Str s, std::size_t i, std::size_t j) { return s.substr(i - 1, j - i + 1); }
inline Txt fsub(Txt s, std::size_t i, std::size_t j) { return s.subspan(i - 1, j - i + 1); }

}  // namespace tvx
