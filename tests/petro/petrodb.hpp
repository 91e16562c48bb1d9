// Shared fixture of the tests on the petroleum sample (tools/lib/tvxpetro:
// four equal-volume cuts at 300, 350, 400, 450 K with water; n-hexane;
// water; a column splitting the cuts), with the problem block restored
// after each test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/comrd.hpp"
#include "tests/thermo/builtdb.hpp"
#include "tools/lib/tvxpetro.hpp"

namespace tvx {

inline DatabaseSpec petro_spec(const std::string& support) { return petroleum_sample(support); }

class CurveDb : public BuiltDatabase<&petro_spec> {
 protected:
  void SetUp() override {
    use(1);
    saved_ = g_prob;
  }
  void TearDown() override { g_prob = saved_; }
  static const BuildComponent& comp(int i) { return petroleum_components()[static_cast<std::size_t>(i - 1)]; }
  // Whole-stream composition of a stored stream.
  static std::vector<REAL> composition(const char* id) {
    SRSETT(ISRNO(id));
    const CurStream& s = g_head.cur(sr::kView);
    std::vector<REAL> z;
    for (INTEGER i = 1; i <= g_co.nc1(); ++i) z.push_back(cm_getr(s.vec(1, static_cast<int>(i))));
    return z;
  }
  ProblemBlock saved_;
};

}  // namespace tvx
