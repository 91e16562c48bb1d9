// Structural check and logical dump of stored file groups, read straight
// from the files (nothing attached, no library state touched).
//
// The check walks every block reachable from the group's master block
// through the disk-pointer sectors of sectored blocks (primary entries and
// their secondary sectors), plus the raw blocks the caller names, and
// reports every block that lies outside its file or in the reserved records,
// overlaps a hole of the free-space table or another block, or whose stored
// header disagrees with the pointer that names it. A database is also checked
// against the stored format of its data sets: every data set of the problem
// and case master blocks is present with its header counts, and every block
// pointer its restore reads names a block of the kind and layout the format
// gives (sectored with its sector counts, index, paged, flat), or is empty
// only where the format lets it be.
//
// The dump is a canonical text of the same tree in which block addresses are
// replaced by the dumps of the blocks they name, so two groups that hold the
// same data in different places give equal dumps.
#pragma once
#include <string>
#include <vector>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// A block that is not a sectored block, named by address and length.
struct RawBlock {
  INTEGER addr = 0;
  INTEGER len = 0;
  std::string what;
};

struct GroupCheck {
  std::vector<std::string> problems;  // empty when the group is sound
  INTEGER blocks = 0;                 // blocks visited
  bool ok() const { return problems.empty(); }
};

// Checks the group whose files are stem followed by the unit digit, starting
// from its master block, with the extra sectored roots and raw blocks.
GroupCheck check_group(Str stem, const std::vector<RawBlock>& roots = {},
                       const std::vector<RawBlock>& raw = {});

// Checks a database (files dbstem + ".tx1" .. ".tx3"): the group, the raw
// records of its problem directory block (the global problem record, the
// thermodynamic option record and the correlation set table) and every
// correlation set the table lists.
GroupCheck check_database(Str dbstem);

// Checks a support file group (files stem followed by the unit digit) and
// the stored format of its data sets.
GroupCheck check_support(Str stem);

// Canonical dump of a database (see above): its identity texts, the tree of
// its master block and the raw records with the sets they list.
std::string dump_database(Str dbstem);

}  // namespace tvx
