#include "petro/iiuget.hpp"

#include "datamgr/cminit.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/unset.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

namespace {

constexpr INTEGER kFirstSector = 1, kLastSector = unb::kMaxSectors;

}  // namespace

bool unit_readable(INTEGER unit) { return unit >= 1 && unit <= IUNNOU() && IUNSTA(unit) >= 2; }

bool unit_in_reader(INTEGER unit) {
  return unit > 0 && g_un.pos(un::kReader).unit == unit && g_un.bank(un::kReader).unit == unit &&
         g_un.work_unit == unit;
}

UnitWordRead unit_int_word(INTEGER unit, INTEGER sector, INTEGER word, INTEGER& value) {
  value = kUndefInt;
  if (sector < kFirstSector || sector > kLastSector) return UnitWordRead::kRange;
  if (unit_in_reader(unit)) {
    UnBank& b = g_un.bank(un::kReader);
    INTEGER pos = b.sector(unb::kInt, static_cast<int>(sector));
    const INTEGER len = b.count(unb::kInt, static_cast<int>(sector));
    if (pos == kUnassigned || word < 1 || word > len) return UnitWordRead::kRange;
    if (b.bind.relative) pos += b.bind.base[unb::kInt - 1];
    value = cm_geti(pos + word);
    return UnitWordRead::kOk;
  }
  // A number naming no unit with a record has nothing to read.
  if (!unit_readable(unit)) return UnitWordRead::kNoRecord;
  const INTEGER previous = g_un.pos(un::kView).unit;
  UNSETT(unit);
  INTEGER ilen = 0, iaddr = 0, part = 0, total = 0, addr = kNone;
  UNPNTR(unit, ilen, iaddr, part, total, addr);
  UnitWordRead r = UnitWordRead::kNoRecord;
  if (total >= 1 && addr != kNone) {
    INTEGER ierr = 0, len = 0, off = 0;
    SBDLOC(total, addr, sb::kInt, sector, ierr, len, off);
    r = UnitWordRead::kRange;
    if (ierr == 0 && word >= 1 && word <= len) {
      fi_check_extent(addr, total);
      FILPRT(kFiRead, &value, 1, total, total, addr, off + word);
      r = UnitWordRead::kOk;
    }
  }
  if (previous > 0 && previous != unit) UNSETT(previous);
  return r;
}

INTEGER IIUGET(INTEGER unit, INTEGER sector, INTEGER word, INTEGER& status) {
  INTEGER value = kUndefInt;
  const UnitWordRead r = unit_int_word(unit, sector, word, value);
  if (r == UnitWordRead::kRange) ERRABT(kIiugetRange, "IIUGET");
  status = r == UnitWordRead::kNoRecord ? 1 : 0;
  return value;
}

}  // namespace tvx
