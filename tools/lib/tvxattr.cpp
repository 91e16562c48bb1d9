#include "tools/lib/tvxattr.hpp"

namespace tvx {

std::vector<INTEGER> unit_attr_table() {
  constexpr INTEGER kU = kUndefInt;
  return {100020000, 2, 1000201, 0,  //
          300020000, 3, 0,       0,  //
          200030001, 1, 1234507, 9,  //
          500000000, 0, 0,       1,  //
          100020000, 1, kU,      0,  //
          100020000, 2, 2,       0,  //
          100020000, 2, 0,       0,  //
          300020000, 4, 0,       0,  //
          100020000, 3, 1,       0,  //
          500000000, 0, 0,       9,  //
          500000000, 0, 0,       7};
}

UnitRecord unit_attr_record() {
  constexpr int kSysSectors = 23;
  UnitRecord r;
  r.dps.push_back(unit_no_block());
  r.vat = unit_attr_table();
  for (int n = 1; n <= kSysSectors; ++n) r.sys_word(n, 1) = n;
  r.int_word(1, 1) = 1;
  for (int w = 1; w <= 3; ++w) r.int_word(2, w) = 100 + w;
  r.int_word(2, 4) = kUndefInt;
  for (int w = 1; w <= 6; ++w) r.real_item(2, w) = 2.0 + 0.25 * w;
  for (int w = 1; w <= 6; ++w) r.real_item(3, w) = 30.0 + w;
  return r;
}

}  // namespace tvx
