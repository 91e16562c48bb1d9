// Argument lists and inert bodies of the outside packages' entry points.
//
// Every package argument is passed by address; a text is two arguments, its
// address and its length. An entry that this library never calls keeps its
// argument count, with only the arguments its inert body writes typed:
//   Entry<11, At<7, INTEGER*>>   eleven arguments, the seventh an integer
// The inert bodies read their arguments by position:
//   set_int<7, 11>               integer argument 7 := 11
#pragma once
#include <algorithm>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/ftypes.hpp"

namespace tvx::pkg {

// The status of an Alder entry when the package is not present.
inline constexpr INTEGER kAbsent = 11;

// Argument k (1-based) of an entry has type T; other arguments are untyped
// addresses.
template <int K, class T>
struct At {};

template <int I, class... A>
struct ArgOf {
  using type = void*;
};
template <int I, int K, class T, class... A>
struct ArgOf<I, At<K, T>, A...> {
  using type = std::conditional_t<I == K, T, typename ArgOf<I, A...>::type>;
};

template <class R, class Seq, class... A>
struct EntryOf;
template <class R, int... I, class... A>
struct EntryOf<R, std::integer_sequence<int, I...>, A...> {
  using type = R(typename ArgOf<I + 1, A...>::type...);
};

// Type of an entry of n arguments, and of a function entry with result R.
template <int N, class... A>
using Entry = typename EntryOf<void, std::make_integer_sequence<int, N>, A...>::type;
template <class R, int N, class... A>
using Function = typename EntryOf<R, std::make_integer_sequence<int, N>, A...>::type;

// Argument k (1-based) of an argument pack.
template <int K, class... P>
auto arg(P... a) {
  return std::get<K - 1>(std::tuple<P...>(a...));
}

// Blanks a text of len characters (nothing for len <= 0).
inline void blank(char* s, int len) {
  if (len > 0) std::memset(s, ' ', static_cast<std::size_t>(len));
}

// Writes text into a result of len characters, cut or blank-padded.
inline void put_text(char* s, int len, const char* text) {
  if (len <= 0) return;
  const int n = std::min<int>(len, static_cast<int>(std::strlen(text)));
  std::memcpy(s, text, static_cast<std::size_t>(n));
  blank(s + n, len - n);
}

// Sets the first n elements of a real array to 0.0 (nothing for n <= 0).
inline void zero(REAL* v, INTEGER n) {
  for (INTEGER i = 0; i < n; ++i) v[i] = 0.0;
}

// ---- inert bodies ----

// Returns at once.
template <class... P>
void returns(P...) {}

// Integer argument K := V.
template <int K, INTEGER V, class... P>
void set_int(P... a) {
  *arg<K>(a...) = V;
}

// Integer argument K1 := V1 and integer argument K2 := V2.
template <int K1, INTEGER V1, int K2, INTEGER V2, class... P>
void set_ints(P... a) {
  *arg<K1>(a...) = V1;
  *arg<K2>(a...) = V2;
}

// Real argument K := 0.0 for each K listed.
template <int... K, class... P>
void zero_reals(P... a) {
  ((*arg<K>(a...) = 0.0), ...);
}

// Integer argument K := 0 for each K listed.
template <int... K, class... P>
void zero_ints(P... a) {
  ((*arg<K>(a...) = 0), ...);
}

// Text arguments K (address) and K + 1 (length) := blanks.
template <int K, class... P>
void blank_text(P... a) {
  blank(arg<K>(a...), arg<K + 1>(a...));
}

// Function result V (a named constant: taken by reference, since not every
// compiler accepts a floating-point value as a template argument).
template <class R, const R& V, class... P>
R result(P...) {
  return V;
}

}  // namespace tvx::pkg
