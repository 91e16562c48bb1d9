// Creation of a new, empty file group: writes record 1 (the group
// description record) and record 2 (the free-space table) of unit 1, in the
// layout the file layer reads. Every later transfer goes through the file
// layer itself. Used by the tests and by the database builder.
#pragma once
#include <array>
#include <string>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

struct GroupSpec {
  INTEGER group = 21;                    // group id
  INTEGER nunits = 1;                    // units 1..9
  std::array<INTEGER, 9> recl = {125};   // record length of each unit, in words
  bool read_only = false;                // every unit read-only
  INTEGER master_len = 0;                // length of the group's master block
  INTEGER master_ptr = kNone;            // its block address
  std::string file;                      // product text (12 characters)
  std::string level;                     // version text (12 characters)
  std::string desc;                      // edition text (100 characters)
  // A stamped group carries the set mark and stamp in its description
  // record and in record 1 of each other unit, whose files are then written
  // here too (see gdr::kSetMarkWord); the stamp itself is written by
  // stamp_group once the files are complete. The attach refuses a file of
  // the group whose stamp differs from the description record's.
  bool stamped = false;
};

// Writes the file of unit 1 (stem followed by "1"), replacing any entry of
// that name (removed, never written through a link), with records 1 and 2
// (each of unit 1's record length). Without a stamp the other units' files
// are left to be created by the file layer on first use; with one, each is
// written here with its record 1. Each unit u starts with one hole, in slot
// u, over all its records (from record 3 in unit 1, from record 2 in the
// others of a stamped group). Returns false when a file cannot be written
// (error, when given, names it with the system's reason) or the spec is
// outside the layout (unit count, record lengths, group id).
bool create_group(Str stem, const GroupSpec& spec, std::string* error = nullptr);

// Writes the set stamp of a stamped group whose nunits files are complete
// (and closed): a digest of their contents (the stamp words taken as zero),
// into the description record and record 1 of each other unit. Files of
// two builds that differ anywhere get different stamps; a build that
// writes the same bytes again gets the same stamp, so that building one
// description twice still gives byte-identical files. False (error, when
// given, names the file and the system's reason) when a file cannot be
// read or written.
bool stamp_group(Str stem, int nunits, std::string* error = nullptr);

// Name of unit u's file of a group.
std::string group_file(Str stem, int unit);

}  // namespace tvx
