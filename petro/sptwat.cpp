#include "petro/sptwat.hpp"

#include <algorithm>

#include "datamgr/colitr.hpp"
#include "petro/iiuget.hpp"

namespace tvx {

namespace {

constexpr INTEGER kDrawNames = 1;  // XUHTR1 selector: the name list of integer sector 53

// Place k (1-based) of the unit in the parent's sub-unit list; 0 when absent.
INTEGER place_in(INTEGER parent, INTEGER unit) {
  INTEGER v = 0;
  for (INTEGER k = 1; unit_int_word(parent, sptw::kListSector, k, v) == UnitWordRead::kOk; ++k)
    if (v == unit) return k;
  return 0;
}

// Presets the outputs to the unit and v; true, with parent set, when the unit
// has a parent.
bool to_parent(INTEGER unit, INTEGER v, INTEGER& parent, INTEGER& out) {
  parent = unit;
  out = v;
  const INTEGER p = sptw_parent(unit);
  if (p == 0) return false;
  parent = p;
  return true;
}

}  // namespace

INTEGER sptw_parent(INTEGER unit) {
  if (unit_in_reader(unit)) return 0;
  INTEGER p = kUndefInt;
  if (unit_int_word(unit, 1, sptw::kParentWord, p) != UnitWordRead::kOk) return 0;
  return p == unit || !unit_readable(p) ? 0 : p;
}

void SPTWAT(INTEGER unit, INTEGER tray, INTEGER& parent, INTEGER& parent_tray) {
  if (!to_parent(unit, tray, parent, parent_tray)) return;
  const INTEGER p = parent;
  const INTEGER k = place_in(p, unit);
  INTEGER packed = 0;
  if (k > 0 && unit_int_word(p, sptw::kOffsetSector, k, packed) == UnitWordRead::kOk &&
      packed != kUndefInt)
    parent_tray = packed / sptw::kOffsetPlace % sptw::kOffsetLimit + tray - 1;
}

void SPDWAT(INTEGER unit, INTEGER element, const INTEGER* name, INTEGER& parent, INTEGER& index) {
  if (!to_parent(unit, element, parent, index)) return;
  const INTEGER p = parent;
  if (element < 1) {
    index = 0;
    if (name != nullptr) XUHTR1(unit, index, name, kDrawNames);
    if (index < 1) return;
  }
  const INTEGER k = std::max<INTEGER>(place_in(p, unit), 1);
  for (INTEGER j = 1; j < k; ++j) {
    INTEGER sub = 0, draws = 0;
    if (unit_int_word(p, sptw::kListSector, j, sub) == UnitWordRead::kOk && unit_readable(sub) &&
        unit_int_word(sub, 1, sptw::kDrawsWord, draws) == UnitWordRead::kOk && draws != kUndefInt)
      index += draws;
  }
}

}  // namespace tvx
