// The support file of the installation: written from the readable units
// source (data/tarvx_units.txt) through the library's own write path.
#pragma once
#include <string>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "runtime/dmsrc.hpp"

namespace tvx {

// Product, version and edition texts of the support group's description.
inline constexpr const char* kSupportProduct = "TARVEX";
inline constexpr const char* kSupportVersion = "5.5";
inline constexpr const char* kSupportEdition = "SUPPORT";

// Name of unit directory entry d ("DIM" and the two-digit class).
std::string unit_directory_name(int d);

// Writes the support file group of stem (its file is stem followed by "1"):
// start-up, the group description and free-space records, an empty support
// master block, then data sets DM1 (the tables, the reference codes and
// control words, and a unit directory with the unit-name list of every
// class) and VI (an empty name index), saved by the library's support-file
// close. False, with error set, when the group cannot be created.
bool write_support(Str stem, const DmSource& src, std::string& error);

// The support file a user names, given either as the file itself
// ("tarvx.sp1", as the installation holds it) or as its stem ("tarvx.sp"):
// stem receives the stem. True when the file can be read and begins with
// the description record of a support group written by this product; else
// false with error naming the file and saying what is wrong with it. Checked
// before any library routine opens it, so that a wrong name ends a tool with
// a message, not with the library's stop.
bool find_support(const std::string& given, std::string& stem, std::string& error);

// A new unit control block in the core arena: a system sector of the 40
// reference unit codes (when reference), an integer sector of the 15 control
// words and a single sector of the 12 control reals, all zero.
void new_dm_control(bool reference, INTEGER& len, INTEGER& core);

}  // namespace tvx
