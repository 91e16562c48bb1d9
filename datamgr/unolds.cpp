#include "datamgr/unolds.hpp"

#include "datamgr/entblk.hpp"
#include "datamgr/unset.hpp"

namespace tvx {

UnFamily g_unds;

namespace {

// Frees the unit work area and the binding work area when they were taken.
void free_work_areas(UnClass& c) {
  ds_free_block(c.work_len, c.work_core);
  ds_free_block(c.bind_len, c.bind_core);
}

}  // namespace

void UNOLDS(INTEGER dim, const INTEGER* master, INTEGER mode) {
  UnFamily& f = g_unds;
  UnClass& c = g_un;
  f = UnFamily{};
  ds_read_header(dim, master, ds::kUn, ds_ref(f.head));
  ds_begin_index(ds::kUnIndex, c.index, f.head.ptr(und::kIndex));
  ds_begin_paged(ds::kUnPointers, c.ptrs, f.head.ptr(und::kPointers));
  ds_begin_paged(ds::kUnNames, c.names, f.head.ptr(und::kNames));
  ds_create_slots(un::kLevelOption, un::kHierOption, un::kSlots, mode, c.slots);
  un_reset_positions();
  c.bind_len = 0;
  c.bind_core = kUnassigned;
  g_head.unit_reader = und::kReaderWord;
  f.loaded = true;
}

void UNCLSS(INTEGER dim, INTEGER* master) {
  UnFamily& f = g_unds;
  if (!f.loaded) return;
  UnClass& c = g_un;
  UNFLUS();
  free_work_areas(c);
  ds_kill_slots(c.slots);
  ds_end_index(c.index, f.head.ptr(und::kIndex));
  ds_end_paged(c.ptrs, f.head.ptr(und::kPointers));
  ds_end_paged(c.names, f.head.ptr(und::kNames));
  ds_write_header(dim, master, ds::kUn, ds_ref(f.head));
  un_reset_positions();
  f.loaded = false;
}

void UNCLRS(INTEGER, const INTEGER*) {
  UnFamily& f = g_unds;
  if (!f.loaded) return;
  UnClass& c = g_un;
  free_work_areas(c);
  ds_kill_slots(c.slots);
  ds_clear_index(c.index);
  ds_clear_paged(c.ptrs);
  ds_clear_paged(c.names);
  un_reset_positions();
  f.loaded = false;
}

void UNFLUS() {
  ++g_un.stamp;
  ds_flush_slots(g_un.slots, g_un.index);
}

void un_forget() {
  g_unds = start_value<UnFamily>();
  g_un = start_value<UnClass>();
}

}  // namespace tvx
