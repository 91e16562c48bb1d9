#include "company/edlord.hpp"

#include "company/cvmeth.hpp"
#include "company/t8dp26.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"

namespace tvx {

AlderOrderBlock g_edlord;
BirchTables g_mob_tables;

namespace {

void free_order(INTEGER& h) {
  if (h != kUnassigned && h != 0) CMFREI(h);
  h = kUnassigned;
}

// An array of n consecutive internal component numbers from first; none for
// n <= 0.
void build_order(INTEGER& h, INTEGER n, INTEGER first) {
  if (n <= 0) return;
  h = ICMGTI(n, 0);
  for (INTEGER i = 1; i <= n; ++i) cm_seti(h + i, first + i - 1);
}

}  // namespace

void EDLORD(INTEGER mode) {
  AlderOrderBlock& b = g_edlord;
  switch (mode) {
    case 0:
      b = AlderOrderBlock{};
      break;
    case 1: {
      // Freed first, so a repeated build leaves the arena use unchanged.
      free_order(b.vapliq);
      free_order(b.class1);
      const INTEGER first = g_co.w(co::kGroupFirst);
      build_order(b.vapliq, g_co.nv(), first);
      build_order(b.class1, g_co.nc1(), first);
      break;
    }
    case 2:
      free_order(b.vapliq);
      free_order(b.class1);
      break;
    default:
      break;
  }
}

void SHLLD() { g_pkg_shl2.SHLINC(); }

void MOBLD() {
  g_mob_tables = BirchTables{};
  g_pkg_mob.X1BD65();
}

}  // namespace tvx
