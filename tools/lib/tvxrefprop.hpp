// Refinery property sets of a method set for the database builder: the
// generic and user sets with the blend data block of every property,
// written through the library's own set and blend data routines (their
// create and write modes).
#pragma once
#include <optional>
#include <vector>

#include "platform/ftypes.hpp"

namespace tvx {

// One property of a set and its blend data.
struct RefineryProperty {
  INTEGER number = 0;            // generic property number, or user number
  INTEGER blend = 372;           // blend method code
  INTEGER basis = 1;             // 1 mole, 2 mass, other liquid volume
  REAL a = 0.0, b = 0.0;         // blending parameters
  std::vector<REAL> values;      // one blending value per component
  std::vector<REAL> ref_temps;   // the two reference temperatures (K) of KVIS data
  std::vector<INTEGER> idata;    // integer data of the user property routine
  std::vector<REAL> rdata;       // real data of the user property routine
  std::vector<REAL> second;      // second value per component (KVIS)
};

// The two sets of a method set; an absent set is not stored (the record's
// entry locates no block), an empty one is stored with no properties.
struct RefinerySets {
  std::optional<std::vector<RefineryProperty>> generic;
  std::optional<std::vector<RefineryProperty>> user;
};

// Writes the sets into the method set record laid out in the arena (len
// words at core): each set block and its blend data blocks are stored and
// their pointers entered. False when a block cannot be formed or written.
bool write_refinery_sets(const RefinerySets& sets, INTEGER len, INTEGER core);

}  // namespace tvx
