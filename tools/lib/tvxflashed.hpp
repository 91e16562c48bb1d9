// Stream results of a database spec computed with the library's own flash:
// the builder writes the spec to a temporary folder, opens it, flashes the
// named streams at their stored temperature and pressure under their method
// set, and reads back what the flash stored. The work runs in a child
// process, so that the caller's open database and the library's state are
// untouched.
#pragma once
#include <string>
#include <vector>

#include "tools/lib/tvxbuild.hpp"

namespace tvx {

// What the isothermal flash stored in one stream: the vapour,
// hydrocarbon-liquid and free-water fractions, the molar enthalpy (internal
// units) and the vapour and hydrocarbon-liquid compositions.
struct FlashedStream {
  REAL vapour = 0, liquid = 0, water = 0, enthalpy = 0;
  std::vector<REAL> y, x;
};

// The flashed results of the streams `ids` of `spec`, in their order; the
// support file of the spec must exist. False with a message in err when the
// database cannot be written or opened, a stream is missing or its flash
// fails.
bool flash_streams(const DatabaseSpec& spec, const std::vector<std::string>& ids,
                   std::vector<FlashedStream>& out, std::string& err);

// The stored results of each stream of `ids` replaced by the flashed ones.
void apply_flashed(DatabaseSpec& spec, const std::vector<std::string>& ids,
                   const std::vector<FlashedStream>& flashed);

}  // namespace tvx
