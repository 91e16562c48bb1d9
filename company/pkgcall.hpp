// Calls of package entries whose argument positions the entry tables leave
// open. The adapter places the addresses it hands over at the positions it
// chooses; every position it leaves empty (nullptr) gets a zeroed scratch
// word of its own. The results of such a call have no given position, so the
// adapters answer them undefined with the status kRoleNotGiven.
#pragma once
#include <array>
#include <cstddef>
#include <utility>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "runtime/mstat.hpp"

namespace tvx {

// Status of an adapter whose package results have no given position or role:
// the results answer undefined.
inline constexpr INTEGER kRoleNotGiven = kNotAvailable;

template <class R, class... P>
R call_entry(R (*entry)(P...), std::array<void*, sizeof...(P)> a) {
  REAL scratch[sizeof...(P) + 1] = {};
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == nullptr) a[i] = &scratch[i];
  }
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return entry(static_cast<P>(a[I])...);
  }(std::index_sequence_for<P...>{});
}

// An address handed to an untyped position.
template <class T>
void* pkg_addr(const T* v) {
  return const_cast<T*>(v);
}

// A text handed to untyped positions: its address, then the address of its
// length.
template <std::size_t N>
struct PkgText {
  FChar<N> s;
  int len = static_cast<int>(N);
  explicit PkgText(Str v) : s(v) {}
  void* addr() { return s.c.data(); }
  void* len_addr() { return &len; }
};

}  // namespace tvx
