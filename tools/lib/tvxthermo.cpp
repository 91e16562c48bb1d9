#include "tools/lib/tvxthermo.hpp"

#include "datamgr/cminit.hpp"
#include "datamgr/dsproto.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/tholds.hpp"

namespace tvx {

ThPtr th_no_block() {
  ThPtr p{};
  SBMISS(p.data());
  return p;
}

ThPtr th_data_block(const std::vector<INTEGER>& ints, const std::vector<REAL>& reals) {
  const INTEGER il[1] = {static_cast<INTEGER>(ints.size())};
  const INTEGER rl[1] = {static_cast<INTEGER>(reals.size())};
  SbLayout l;
  l.kind(sb::kInt, 1, il).kind(sb::kReal, 1, rl);
  INTEGER len = 0, core = kUnassigned, e = 0;
  SBMLTC(len, core, 0, e, l);
  for (std::size_t j = 0; j < ints.size(); ++j)
    cm_seti(g_sb.position(sb::kInt, 1) + static_cast<INTEGER>(j) + 1, ints[j]);
  for (std::size_t j = 0; j < reals.size(); ++j)
    cm_setr(g_sb.position(sb::kReal, 1) + static_cast<INTEGER>(j) + 1, reals[j]);
  ThPtr p = th_no_block();
  INTEGER moved = 0;
  SBWTC(len, core, p.data(), moved);
  CMFREI(core);
  return p;
}

bool th_lay_out(const ThSetSpec& s, INTEGER& len, INTEGER& core) {
  ThPtr none = th_no_block();
  INTEGER e = 0;
  len = 0;
  core = kUnassigned;
  STHPTR(0, len, core, none.data(), e);
  if (e == 0) STHPTR(-1, len, core, none.data(), e);
  if (e != 0) return false;
  for (auto [k, v] : s.code) cm_seti(th_iword(th::kSecCode, k), v);
  for (auto [k, v] : s.option) cm_seti(th_iword(th::kSecOption, k), v);
  for (auto [k, v] : s.header) cm_seti(th_iword(th::kSecHeader, k), v);
  for (auto [k, v] : s.dir) cm_seti(th_iword(th::kSecDir, k), v);
  for (auto [k, v] : s.int_off) cm_seti(th_iword(th::kSecIntOff, k), v);
  for (auto [k, v] : s.real_off) cm_seti(th_iword(th::kSecRealOff, k), v);
  for (const auto& [j, p] : s.block)
    for (int w = 1; w <= dp::kLen; ++w) cm_seti(th_dword(th::kDpMethod, j, w), p[w - 1]);
  for (int w = 1; w <= dp::kLen; ++w) cm_seti(th_dword(th::kDpCompData, 1, w), s.comp[w - 1]);
  return true;
}

ThPtr th_store_record(const ThSetSpec& s) {
  INTEGER len = 0, core = kUnassigned, e = 0;
  ThPtr p = th_no_block();
  if (!th_lay_out(s, len, core)) return p;
  write_refinery_sets(s.refinery, len, core);
  STHPTR(2, len, core, p.data(), e);
  CMFREI(core);
  return p;
}

void th_new_dataset(const std::vector<ThSetSpec>& sets, INTEGER default_set,
                    INTEGER problem_water, bool records) {
  THOLDS(0, kNewDataSet, ds::kFullSlots);
  ThDataSet& d = g_thds;
  const INTEGER il[2] = {6, 8}, rl[1] = {2};
  SbLayout l;
  l.kind(sb::kInt, 2, il).kind(sb::kReal, 1, rl);
  INTEGER e = 0;
  SBMLTC(d.len, d.core, 0, e, l);
  g_thdw.isec1 = g_sb.position(sb::kInt, 1);
  g_thdw.isec2 = g_sb.position(sb::kInt, 2);
  g_thdw.rsec1 = g_sb.position(sb::kReal, 1);
  d.isec2_len = il[1];
  cm_seti(g_thdw.isec2 + thd::kProblemWater, problem_water);
  cm_seti(g_thdw.isec2 + thd::kDefaultSet, default_set);
  for (const ThSetSpec& s : sets) {
    ThPtr p = records ? th_store_record(s) : th_no_block();
    INTEGER status = s.status, entry = 0, st = 0;
    FBINAM(kFbPut, d.index, s.name, kFbMustBeNew, entry, p.data(), &status, st);
  }
}

void th_store_dataset(INTEGER dim, INTEGER* master, const std::vector<ThSetSpec>& sets,
                      INTEGER default_set, INTEGER problem_water, bool records) {
  th_new_dataset(sets, default_set, problem_water, records);
  THCLSS(dim, master);
  th_forget();
}

}  // namespace tvx
