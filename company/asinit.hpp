// Crude-assay property table of the Birch editions: cut names and boiling
// bounds, assay headings and units, blend property names, whole-crude
// labels, and the value tables, which the case-open defaults initialise.
#pragma once
#include <array>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace asy {
inline constexpr int kCuts = 56;
inline constexpr int kLightEnds = 8;     // H2 .. NC5
inline constexpr int kBlendProps = 6;
inline constexpr int kBlendValues = 7;   // values per blend property
inline constexpr int kLabels = 8;        // whole-crude quantities
inline constexpr int kHeadings = 45;     // IBP, EP and the 43 value headings
inline constexpr int kProps = 43;        // values per cut
inline constexpr int kName = 10;
inline constexpr int kText = 80;
}  // namespace asy

using AssayName = FChar<asy::kName>;

struct AssayTable {
  std::array<AssayName, asy::kCuts> cut;
  std::array<AssayName, asy::kBlendProps> blend_name;
  std::array<AssayName, asy::kLabels> label;
  std::array<AssayName, asy::kHeadings> heading;  // right-aligned
  std::array<AssayName, asy::kHeadings> unit;
  std::array<SINGLE, asy::kCuts> lower{};  // degrees F
  std::array<SINGLE, asy::kCuts> upper{};
  std::array<SINGLE, asy::kCuts * asy::kProps> value{};  // cut index fastest
  std::array<SINGLE, asy::kLabels> crude{};
  std::array<SINGLE, asy::kBlendProps * asy::kBlendValues> blend{};  // property index fastest
  FChar<asy::kText> text;

  // 1-based: cut c, property p; blend property b, value j.
  SINGLE& at(int c, int p) { return value[static_cast<std::size_t>((p - 1) * asy::kCuts + c - 1)]; }
  SINGLE& blend_at(int b, int j) {
    return blend[static_cast<std::size_t>((j - 1) * asy::kBlendProps + b - 1)];
  }
};

extern AssayTable g_assay;

// Fills the whole table: names, bounds, headings and labels from fixed
// data; every value undefined; the assay text blank.
void ASINIT();

}  // namespace tvx
