// Writing a thermodynamic data set "TH": method data blocks, method-set
// records laid out and preset by the library's own record access, the thermo
// global block, the method-set name index and the paged block, stored under
// "TH" in a problem master block as a saved database holds them. Used by the
// tests, the benchmarks and the database builder.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/ftypes.hpp"
#include "tools/lib/tvxrefprop.hpp"

namespace tvx {

using ThPtr = std::array<INTEGER, 9>;  // a disk pointer

// A pointer that locates no block.
ThPtr th_no_block();

// One method set.
struct ThSetSpec {
  std::string name;
  INTEGER status = 2;                 // status word of its index entry
  std::map<int, INTEGER> code;        // slot -> method code (others: none)
  std::map<int, INTEGER> option;      // slot -> option word (others: 0)
  std::map<int, INTEGER> header;      // set header word -> value
  std::map<int, INTEGER> dir;         // slot -> directory index (others: the slot)
  std::map<int, ThPtr> block;         // directory entry -> method data block
  std::map<int, INTEGER> int_off, real_off;  // slot -> work offsets
  ThPtr comp = th_no_block();         // component data block
  RefinerySets refinery;              // refinery property sets 1 and 2
};

// Stores a method data block of one integer and one real sector.
ThPtr th_data_block(const std::vector<INTEGER>& ints, const std::vector<REAL>& reals);

// Lays a new record out in the arena (its sector positions become the
// current record's) with the defaults of a new record and the spec's words;
// false when the layout fails.
bool th_lay_out(const ThSetSpec& s, INTEGER& len, INTEGER& core);

// Stores the record of a spec; returns its pointer.
ThPtr th_store_record(const ThSetSpec& s);

// Makes the thermodynamic data set new in memory, as its restore leaves it:
// a thermo global block whose second integer sector (8 words) holds the
// problem water index in word 1 and the default set in word 6, the name
// index of the sets in order (entry n = set n, records stored unless
// `records` is false) and an empty paged block. Its save (THCLSS) writes it.
void th_new_dataset(const std::vector<ThSetSpec>& sets, INTEGER default_set,
                    INTEGER problem_water, bool records = true);

// Stores data set TH in the master block (dim words): th_new_dataset, then
// its save. The thermo words are reset afterwards.
void th_store_dataset(INTEGER dim, INTEGER* master, const std::vector<ThSetSpec>& sets,
                      INTEGER default_set, INTEGER problem_water, bool records = true);

}  // namespace tvx
