// Unit directory of the support file: an index block whose entry d locates
// the flat character block that holds the unit-name list of dimension class d.
#include "datamgr/d1olds.hpp"
#include "datamgr/fbfint.hpp"
#include "datamgr/fbibeg.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

bool dm_directory_names(INTEGER idim, Txt list) {
  const INTEGER dir = g_dmtab.dir;
  if (dir == kUnassigned || !dmtab::is_class(idim)) return false;
  FChar<dmds::kDirectoryNameLen> name;
  INTEGER p[dp::kLen] = {}, data[ds::kUnitDirectory.datalen] = {}, status = 0;
  FBINUM(kFbGet, dir, idim, name.txt(), p, data, status);
  if (status != 0 || Vec<const INTEGER>(p, dp::kLen)(dp::kAddress) == kNone) return false;
  // A shorter stored list leaves the rest blank; a longer one ends the run.
  ffill(list);
  FBFCHR(kFbGet, p, list, status);
  return status == 0;
}

}  // namespace tvx
