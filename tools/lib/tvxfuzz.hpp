// One input of the corrupted-file tests: the three files of a database in
// one byte string, [length of file 1][length of file 2][file 1][file 2]
// [file 3], the lengths as 4-byte little-endian words. Any byte string
// unpacks: lengths beyond the input are cut to what is there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tvx {

// The three files of the database stem as one input; empty when a file is missing.
std::string pack_database(const std::string& stem);

// Writes the three files of stem from an input.
void unpack_database(const std::uint8_t* data, std::size_t size, const std::string& stem);

// Writes the seed inputs into dir: the sample database, a small variant
// (three components, two streams, no units) and the petroleum sample (its
// column), built with the support file of support_stem. Returns the number
// written.
int write_seed_inputs(const std::string& dir, const std::string& support_stem);

}  // namespace tvx
