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
// hydrocarbon-liquid and free-water fractions, the molar enthalpy of the
// stream and of its vapour, hydrocarbon liquid and free water (internal
// units; undefined for a phase the flash left unset) and the vapour and
// hydrocarbon-liquid compositions.
struct FlashedStream {
  REAL vapour = 0, liquid = 0, water = 0, enthalpy = 0;
  std::vector<REAL> y, x;
  REAL h_vapour = kUndefReal, h_liquid = kUndefReal, h_water = kUndefReal;
};

// The child's scratch database lies in a new private folder
// tvx_flashed_<pid>_XXXXXX of the temporary folder (mkdtemp: an entry
// already there, a link planted under a name to come above all, is never
// used); the child ends with the process that started it. This user's
// folders whose child has ended (a run killed before it could remove its
// own) are removed by the next run, never through a link: flash_streams
// calls remove_stale_flash_folders first; a live child's folder is left
// alone.
void remove_stale_flash_folders();

// The flashed results of the streams `ids` of `spec`, in their order; the
// support file of the spec must exist. False with a message in err when the
// database cannot be written or opened, a stream is missing or its flash
// fails.
bool flash_streams(const DatabaseSpec& spec, const std::vector<std::string>& ids,
                   std::vector<FlashedStream>& out, std::string& err);

// The flashed results of streams the spec need not hold: the spec's
// components, method sets and data with `probes` as its only streams (no
// units), each flashed at its own temperature and pressure under its set.
bool flash_probes(const DatabaseSpec& spec, const std::vector<BuildStream>& probes,
                  std::vector<FlashedStream>& out, std::string& err);

// The stored results of each stream of `ids` replaced by the flashed ones.
void apply_flashed(DatabaseSpec& spec, const std::vector<std::string>& ids,
                   const std::vector<FlashedStream>& flashed);
void apply_flashed(BuildStream& s, const FlashedStream& f);

// Enthalpy leaving with the streams `products` less that entering with
// `feeds` (rate times stored molar enthalpy, internal units: kJ/h): the duty
// of a unit operation in balance; undefined when a stream is missing or has
// no rate or enthalpy.
REAL enthalpy_balance(const DatabaseSpec& spec, const std::vector<std::string>& feeds,
                      const std::vector<std::string>& products);

}  // namespace tvx
