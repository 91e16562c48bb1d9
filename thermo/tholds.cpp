#include "thermo/tholds.hpp"

#include "datamgr/fbibeg.hpp"
#include "datamgr/syinit.hpp"
#include "thermo/fcinit.hpp"
#include "datamgr/entblk.hpp"

namespace tvx {

ThDataWords g_thdw;
ThDataSet g_thds;
PrDataSet g_prds;

INTEGER thdw_word2(int k) {
  if (g_thdw.isec2 == kUnassigned || k < 1 || k > g_thds.isec2_len) return 0;
  return cm_geti(g_thdw.isec2 + k);
}

void thds_forget() {
  g_thds = ThDataSet{};
  g_thdw = ThDataWords{};
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_thds_forget_registered = sy_register_forget(thds_forget);

void prds_forget() { g_prds = PrDataSet{}; }
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_prds_forget_registered = sy_register_forget(prds_forget);

// ---------------------------------------------------------------------------
// TH

void THOLDS(INTEGER dim, const INTEGER* master, INTEGER) {
  ThDataSet& d = g_thds;
  thds_forget();
  ds_read_header(dim, master, ds::kTh, ds_ref(d.head));
  th_mark_areas();
  if (ds_read_block(d.head.ptr(thd::kGlobal), d.len, d.core)) {
    g_thdw.isec1 = ds_sector(sb::kInt, 1);
    g_thdw.isec2 = ds_sector(sb::kInt, 2);
    g_thdw.rsec1 = ds_sector(sb::kReal, 1);
    if (g_thdw.isec2 != kUnassigned) d.isec2_len = g_sb.count(sb::kInt, 2);
  }
  ds_begin_index(ds::kThIndex, d.index, d.head.ptr(thd::kIndex));
  INTEGER total = 0, live = 0;
  FBICNT(d.index, total, live);
  g_head.thermo_sets = total;
  ds_begin_paged(ds::kThPaged, d.paged, d.head.ptr(thd::kPaged));
  d.loaded = true;
}

void THCLSS(INTEGER dim, INTEGER* master) {
  ThDataSet& d = g_thds;
  if (!d.loaded) return;
  th_release_areas();
  ds_write_block(d.head.ptr(thd::kGlobal), d.len, d.core);
  ds_end_index(d.index, d.head.ptr(thd::kIndex));
  ds_end_paged(d.paged, d.head.ptr(thd::kPaged));
  ds_write_header(dim, master, ds::kTh, ds_ref(d.head));
  g_thdw = ThDataWords{};
  d.loaded = false;
}

void THCLRS(INTEGER, const INTEGER*) {
  ThDataSet& d = g_thds;
  if (!d.loaded) return;
  th_release_areas();
  ds_free_block(d.len, d.core);
  ds_clear_index(d.index);
  ds_clear_paged(d.paged);
  g_thdw = ThDataWords{};
  d.loaded = false;
}

// ---------------------------------------------------------------------------
// PR

void PROLDS(INTEGER dim, const INTEGER* master, INTEGER) {
  PrDataSet& d = g_prds;
  prds_forget();
  ds_read_header(dim, master, ds::kPr, ds_ref(d.head));
  d.field.blank();
  ds_begin_index(ds::kPrIndex, d.index, d.head.ptr(prd::kIndex));
  ds_read_block(d.head.ptr(prd::kBlock), d.len, d.core);
  d.loaded = true;
}

void PRCLSS(INTEGER dim, INTEGER* master) {
  PrDataSet& d = g_prds;
  if (!d.loaded) return;
  ds_end_index(d.index, d.head.ptr(prd::kIndex));
  ds_write_block(d.head.ptr(prd::kBlock), d.len, d.core);
  ds_write_header(dim, master, ds::kPr, ds_ref(d.head));
  d.loaded = false;
}

void PRCLRS(INTEGER, const INTEGER*) {
  PrDataSet& d = g_prds;
  if (!d.loaded) return;
  ds_clear_index(d.index);
  ds_free_block(d.len, d.core);
  d.loaded = false;
}

}  // namespace tvx
