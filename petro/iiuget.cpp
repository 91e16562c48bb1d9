#include "petro/iiuget.hpp"

#include "datamgr/cminit.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/unset.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

namespace {

constexpr INTEGER kFirstSector = 1, kLastSector = unb::kMaxSectors;

void check(bool ok) {
  if (!ok) ERRABT(kIiugetRange, "IIUGET");
}

}  // namespace

bool unit_in_reader(INTEGER unit) {
  return unit > 0 && g_un.pos(un::kReader).unit == unit && g_un.bank(un::kReader).unit == unit &&
         g_un.work_unit == unit;
}

INTEGER IIUGET(INTEGER unit, INTEGER sector, INTEGER word, INTEGER& status) {
  status = 0;
  UnBank& b = g_un.bank(un::kReader);
  if (unit_in_reader(unit)) {
    check(sector >= kFirstSector && sector <= kLastSector);
    INTEGER pos = b.sector(unb::kInt, static_cast<int>(sector));
    const INTEGER len = b.count(unb::kInt, static_cast<int>(sector));
    check(pos != kUnassigned && word >= 1 && word <= len);
    if (b.bind.relative) pos += b.bind.base[unb::kInt - 1];
    return cm_geti(pos + word);
  }
  const INTEGER previous = g_un.pos(un::kView).unit;
  UNSETT(unit);
  check(sector >= kFirstSector && sector <= kLastSector);
  INTEGER ilen = 0, iaddr = 0, part = 0, total = 0, addr = kNone;
  UNPNTR(unit, ilen, iaddr, part, total, addr);
  INTEGER value = kUndefInt;
  if (total < 1 || addr == kNone) {
    status = 1;
  } else {
    INTEGER ierr = 0, len = 0, off = 0;
    SBDLOC(total, addr, sb::kInt, sector, ierr, len, off);
    check(ierr != 1);
    check(ierr == 0 && word >= 1 && word <= len);
    fi_check_extent(addr, total);
    FILPRT(kFiRead, &value, 1, total, total, addr, off + word);
  }
  if (previous > 0 && previous != unit) UNSETT(previous);
  return value;
}

}  // namespace tvx
