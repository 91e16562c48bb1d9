// Shared fixture of the method-set tests: a database group with a synthetic
// thermodynamic data set built through the data manager (thermo global
// block, method-set records with their method data blocks, the name index),
// the method data cache buffers, and the thermo state reset around every test.
#pragma once
#include <string>
#include <vector>

#include "datamgr/entblk.hpp"
#include "dbaccess/comld.hpp"
#include "tests/datamgr/dstest.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/tholds.hpp"
#include "thermo/ukhs.hpp"
#include "tools/lib/tvxthermo.hpp"

namespace tvx::fitest {

using SetDef = ThSetSpec;

class ThermoSets : public DataSets {
 protected:
  void SetUp() override {
    DataSets::SetUp();
    forget();
  }
  void TearDown() override {
    forget();
    DataSets::TearDown();
  }

  static void forget() {
    th_forget();
    mdc_forget();
    thds_forget();
    prds_forget();
    COMLD2();
    g_ukhs = UserMethodBlock{};
    g_head.thermo_sets = 0;
    g_head.water = 0;
  }

  // A stored method data block: integer word j = 100 tag + j, real j =
  // tag + j / 1000.
  static Ptr method_block(INTEGER tag, INTEGER nint = 4, INTEGER nreal = 3) {
    std::vector<INTEGER> ints;
    std::vector<REAL> reals;
    for (INTEGER j = 1; j <= nint; ++j) ints.push_back(100 * tag + j);
    for (INTEGER j = 1; j <= nreal; ++j) reals.push_back(tag + j / 1000.0);
    return th_data_block(ints, reals);
  }

  // A stored component data block: integer sectors of the given lengths
  // (word j of sector s = 1000 s + j) and real sectors (s + j / 1000).
  static Ptr comp_block(const std::vector<INTEGER>& ilen, const std::vector<INTEGER>& rlen) {
    INTEGER len = 0;
    INTEGER core = fill_block(ilen, rlen, len);
    Ptr p = no_block();
    ds_write_block(p.data(), len, core);
    return p;
  }

  // Data set TH of the sets (entry n = set n), the default set and the
  // problem water index.
  void store_th(const std::vector<SetDef>& sets, INTEGER default_set, INTEGER problem_water = 0,
                bool records = true) {
    th_store_dataset(kDim, m(), sets, default_set, problem_water, records);
  }

  void load() { THOLDS(kDim, m(), 0); }

  // Takes the method data cache buffers (sizes in reals; the method data
  // buffer holds `data` reals).
  static void buffers(INTEGER data = 64) {
    for (int w : mdc::kRealBuffers) g_mdc.sz(w) = 40;
    g_mdc.sz(mdc::kMethodData) = data;
    g_mdc.sz(mdc::kIntWork) = 40;
    mdc_take_buffers();
  }

  static void make_current(INTEGER set) {
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, set);
  }

  // Word k of integer sector s of the current record.
  static INTEGER word(int s, int k) { return cm_geti(th_iword(s, k)); }
};

}  // namespace tvx::fitest
