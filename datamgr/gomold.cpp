#include "datamgr/gomold.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/sbrdc.hpp"

namespace tvx {

GomTable g_gom;

void gom_forget() { g_gom = start_value<GomTable>(); }

void GOMOLD(INTEGER dim, const INTEGER* master, INTEGER) {
  GomTable& g = g_gom;
  gom_forget();
  ds_read_header(dim, master, ds::kGom, ds_ref(g.head));
  ds_begin_index(ds::kGomIndex, g.index, g.head.ptr(1));
  g.loaded = true;
}

void GOMFLU(INTEGER n) {
  GomTable& g = g_gom;
  n = std::clamp<INTEGER>(n, 0, gom::kObjects);
  for (INTEGER i = 1; i <= n; ++i) {
    const INTEGER j = g.order[static_cast<std::size_t>(i - 1)];
    if (j < 1 || j > gom::kObjects) continue;
    GomEntry& o = g.e(j);
    if (o.core != kUnassigned) {
      const INTEGER len = cm_geti(o.core + gom::kLength);
      if (o.changed != 0 && len > 0) {
        INTEGER* p = cm_ivec(o.core + gom::kPointer, dp::kLen).p;
        INTEGER moved = 0;
        SBWTC(len, o.core, p, moved);
        if (moved != 0 && g.index != kUnassigned) {
          INTEGER entry = 0, status = 0, data[ds::kGomIndex.datalen] = {};
          INTEGER old[dp::kLen];
          FBINAM(kFbGet, g.index, o.name.view(), kFbEither, entry, old, data, status);
          FBINAM(kFbPut, g.index, o.name.view(), kFbEither, entry, p, data, status);
        }
      }
      INTEGER area = o.core - gom::kHead;
      CMFREI(area);
    }
    o = GomEntry{};
  }
}

void GOMCLS(INTEGER dim, INTEGER* master) {
  GomTable& g = g_gom;
  if (!g.loaded) return;
  for (int j = 1; j <= gom::kObjects; ++j) {
    g.order[static_cast<std::size_t>(j - 1)] = j;
    g.e(j).changed = g.e(j).used;
  }
  GOMFLU(gom::kObjects);
  ds_end_index(g.index, g.head.ptr(1));
  ds_write_header(dim, master, ds::kGom, ds_ref(g.head));
  g.loaded = false;
}

}  // namespace tvx
