// Inert bodies of the package entries that write more than one output.
#pragma once
#include "company/pkgarg.hpp"

namespace tvx::pkg {

// Result of the Birch geometry and molecular-weight functions: a tiny
// negative number, not the undefined marker.
inline constexpr SINGLE kTiny = -1.5e-35f;
inline constexpr REAL kTinyReal = kTiny;  // the same, as a double-precision result
inline constexpr REAL kOne = 1.0;

// Birch package version text, blank-padded to the result length.
template <class... P>
void version(P... a) {
  put_text(arg<1>(a...), arg<2>(a...), "4.5 - Dummy");
}

// RSDF: text 6-7 blanked; element 1 of real array 26 := 0; element 1 of real
// array 11 := 0 when integer 8 is positive; integer 32 := 0.
template <class... P>
void rsdf(P... a) {
  blank(arg<6>(a...), arg<7>(a...));
  arg<26>(a...)[0] = 0.0;
  if (*arg<8>(a...) > 0) arg<11>(a...)[0] = 0.0;
  *arg<32>(a...) = 0;
}

// SPPBIN: elements 1-8 of real array 7 := 0.
template <class... P>
void sppbin(P... a) {
  zero(arg<7>(a...), 8);
}

// SPPC7P: the first N (integer 1) elements of the text array 9-10 blanked.
template <class... P>
void sppc7p(P... a) {
  const INTEGER n = *arg<1>(a...);
  if (n > 0) blank(arg<9>(a...), n * arg<10>(a...));
}

// SPPDBR: elements 1-300 of the real arrays 3-10, 13 and 14 := 0.
template <class... P>
void sppdbr(P... a) {
  for (REAL* v : {arg<3>(a...), arg<4>(a...), arg<5>(a...), arg<6>(a...), arg<7>(a...),
                  arg<8>(a...), arg<9>(a...), arg<10>(a...), arg<13>(a...), arg<14>(a...)}) {
    zero(v, 300);
  }
}

// SPPDRP: the first N (integer 10) elements of real array 13 := 0.
template <class... P>
void sppdrp(P... a) {
  zero(arg<13>(a...), *arg<10>(a...));
}

// SPPWRN: both texts blanked, warning level and second word := 0.
template <class... P>
void sppwrn(P... a) {
  blank(arg<2>(a...), arg<3>(a...));
  blank(arg<4>(a...), arg<5>(a...));
  *arg<6>(a...) = 0;
  *arg<7>(a...) = 0;
}

// BGNINT: integer 1 := 0, reals 2-10 := 0.
template <class... P>
void bgnint(P... a) {
  *arg<1>(a...) = 0;
  zero_reals<2, 3, 4, 5, 6, 7, 8, 9, 10>(a...);
}

}  // namespace tvx::pkg
