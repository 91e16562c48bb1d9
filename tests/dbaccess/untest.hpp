// Shared fixture of the unit record tests: a group attached for writing, the
// message file, empty unit class blocks, and the stored words of records.
#pragma once
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "tests/datamgr/enttest.hpp"
#include "tools/lib/tvxunit.hpp"

namespace tvx::fitest {

class UnitRecords : public EntityStore {
 protected:
  void SetUp() override {
    EntityStore::SetUp();
    unit_begin();
    g_uowrk = UoWork();
    g_head = ArenaHead();
    g_head.unit_reader = 100;
    g_co = CoClassBlock();
    g_gcl = GclBlock();
  }

  // The pointer of the unit's data record.
  static Ptr data_ptr(INTEGER unit) {
    Ptr p{};
    FBPPNT(kFbRead, g_un.ptrs, unit, p.data());
    return p;
  }
  static void set_data_ptr(INTEGER unit, Ptr p) { FBPPNT(kFbWrite, g_un.ptrs, unit, p.data()); }

  // Offset and length in words of sector j of a kind in the unit's stored
  // data record.
  static INTEGER offset_of(INTEGER unit, int kind, int j, INTEGER* words = nullptr) {
    const Ptr p = data_ptr(unit);
    INTEGER ierr = 0, len = 0, off = 0;
    SBDLOC(p[dp::kTotal - 1], p[dp::kAddress - 1], kind, j, ierr, len, off);
    if (words != nullptr) *words = len;
    return off;
  }

  // The unit's stored data record, word w at index w - 1.
  static std::vector<INTEGER> record_of(INTEGER unit) { return stored(data_ptr(unit)); }

  // Integer w and real w of sector j of a kind in a stored record image.
  static INTEGER int_at(const std::vector<INTEGER>& rec, INTEGER off, INTEGER w) {
    return rec[static_cast<std::size_t>(off + w - 1)];
  }
  static REAL real_at(const std::vector<INTEGER>& rec, INTEGER off, INTEGER w) {
    REAL v;
    std::memcpy(&v, &rec[static_cast<std::size_t>(off + 2 * w - 2)], sizeof v);
    return v;
  }
};

}  // namespace tvx::fitest
