// Thermodynamic work layout: lengths by set kind, placement inside the buffers
// and shared vectors, checked against lengths worked out by hand.
#include "dbaccess/thpart.hpp"

#include <numeric>

#include "datamgr/syinit.hpp"
#include "tests/runtime/report_unit.hpp"
#include "tests/thermo/thtest.hpp"
#include "thermo/hideal.hpp"
#include "thermo/thblk.hpp"

namespace tvx::fitest {
namespace {

constexpr INTEGER kNv = 4, kNl = 3, kNc1 = 5;

class WorkLayout : public ThermoSets {
 protected:
  void SetUp() override {
    ThermoSets::SetUp();
    g_co.w(co::kVapLiq) = kNv;
    g_co.w(co::kVapLiq2) = kNl;
    g_co.w(co::kClass1) = kNc1;
    thblk_forget();
    hideal_forget();
  }
  void TearDown() override {
    g_co = CoClassBlock{};
    g_gdp = GdpBlock{};
    g_sysunit.report = sysu::kNoReport;
    thblk_forget();
    hideal_forget();
    ThermoSets::TearDown();
  }

  void open(const std::vector<SetDef>& sets) {
    store_th(sets, 1);
    load();
    buffers();
  }

  // A set of the given name and method codes of slots 1, 2 and 7.
  static SetDef set(const char* name, INTEGER k1, INTEGER k2, INTEGER hv) {
    SetDef s;
    s.name = name;
    s.code = {{1, k1}, {2, k2}, {7, hv}};
    return s;
  }

  struct Totals {
    INTEGER real = 0, ints = 0;
  };
  static Totals part(INTEGER mode) {
    Totals t;
    THPART(t.real, t.ints, mode);
    return t;
  }
};

// Lengths the layout gives by the kind of one set (NV 4, NL 3).
struct ThpartKindCase {
  const char* what;
  SetDef def;
  INTEGER v1, v2;  // vectors 1 and 2
  INTEGER k;       // vector 11 (K-value method)
  INTEGER k2;      // vector 19 (second-liquid K-value method)
  INTEGER hv;      // vector 47 (vapour enthalpy codes 1, 5, class 1)
  INTEGER poly;    // vector 53 (polymer system)
};

SetDef named(const char* name, std::map<int, INTEGER> code) {
  SetDef s;
  s.name = name;
  s.code = std::move(code);
  return s;
}

// Polymer lengths, level 2: vector 1 (10*2 + 18) 4 + 14*2 + 15 = 195;
// vector 2 2 (10 + 70 + 161*4 + 6*16) + 28 + 6 = 1674. Level 3: 249 and
// 2 (10 + 105 + 193*4 + 12*16) + 34 = 2192.
const ThpartKindCase kThpartKinds[] = {
    {"plain cubic", named("SRK", {{1, 101}, {2, 0}, {7, 101}}), 1, 28, kNv, 1, 1, 1},
    {"slot 2 undefined counts as a method", named("SRK", {{1, 101}, {7, 101}}), 1, 28, kNv, kNv, 1, 1},
    {"no K-value method", named("LIB", {{1, 0}, {2, 0}, {7, 1}}), 1, 28, 1, 1, kNl, 1},
    {"negative K-value code", named("LIB", {{1, -3}, {2, 0}, {7, 101}}), 1, 28, 1, 1, 1, 1},
    {"vapour enthalpy code 5", named("CS", {{1, 101}, {2, 0}, {7, 5}}), 1, 28, kNv, 1, kNl, 1},
    {"vapour enthalpy of special class 1", named("EL", {{1, 101}, {2, 0}, {7, 601}}), 1, 28, kNv, 1, kNl, 1},
    {"NOPOLYSYH with polymer codes", named("NOPOLYSYH", {{1, 125}, {2, 407}, {7, 101}}), 1, 28, kNv, kNv, 1, 1},
    {"POLYSYH with plain codes", named("POLYSYH", {{1, 101}, {2, 0}, {7, 101}}), 195, 1674, kNv, 1, 1, kNv},
    {"polymer K-value code", named("SAFT", {{1, 125}, {2, 0}, {7, 101}}), 195, 1674, kNv, 1, 1, kNv},
    {"polymer second-liquid code", named("UNIQ", {{1, 101}, {2, 407}, {7, 101}}), 249, 2192, kNv, kNv, 1, kNv},
};

TEST_F(WorkLayout, LengthsFollowTheKindOfTheSet) {
  for (const ThpartKindCase& c : kThpartKinds) {
    SCOPED_TRACE(c.what);
    open({c.def});
    part(1);
    EXPECT_EQ(g_twp.len(1), c.v1);
    EXPECT_EQ(g_twp.len(2), c.v2);
    for (int v : {11, 12, 46, 52}) EXPECT_EQ(g_twp.len(v), c.k) << "vector " << v;
    for (int v : {14, 15, 16, 17, 45}) EXPECT_EQ(g_twp.len(v), c.k == 1 ? 1 : kNl) << "vector " << v;
    EXPECT_EQ(g_twp.len(28), c.k == 1 ? 1 : kNv * kNv);
    for (int v : {19, 51}) EXPECT_EQ(g_twp.len(v), c.k2) << "vector " << v;
    for (int v : {47, 48}) EXPECT_EQ(g_twp.len(v), c.hv) << "vector " << v;
    for (int v : {53, 54, 55, 56}) EXPECT_EQ(g_twp.len(v), c.poly) << "vector " << v;
    // Every defined set.
    for (int v : {3, 5, 6, 9, 10, 13, 18, 26}) EXPECT_EQ(g_twp.len(v), kNv) << "vector " << v;
    for (int v : {4, 7, 8, 20, 21, 22, 24, 35, 43, 44, 49, 50}) EXPECT_EQ(g_twp.len(v), kNl) << "vector " << v;
    for (int v : {25, 29, 30}) EXPECT_EQ(g_twp.len(v), kNl * kNl) << "vector " << v;
    EXPECT_EQ(g_twp.len(27), kNv * kNv);
    EXPECT_EQ(g_twp.len(31), 1);
    EXPECT_EQ(g_twp.len(32), 1);
    EXPECT_EQ(g_twp.ilen(1), kNc1);
    EXPECT_EQ(g_twp.ilen(2), kNc1);
    TearDown();
    SetUp();
  }
}

TEST_F(WorkLayout, EveryDefinedSetCountsAndOthersDoNot) {
  SetDef poly = named("POLYSYH", {{1, 101}, {2, 0}, {7, 101}});
  poly.status = 1;  // declared only
  open({named("LIB", {{1, 0}, {2, 0}, {7, 101}}), poly, named("SRK", {{1, 101}, {2, 0}, {7, 1}})});
  part(1);
  EXPECT_EQ(g_twp.len(1), 1);
  EXPECT_EQ(g_twp.len(53), 1);
  EXPECT_EQ(g_twp.len(11), kNv);  // from the third set
  EXPECT_EQ(g_twp.len(47), kNl);
  EXPECT_EQ(g_ths.current_set, -1);
}

// The plain cubic set: laid-out real lengths 1 + 28 + 8*4 + 12*3 + 3*9 + 16
// (every set) + 4*4 + 5*3 + 16 (K-value method) = 187; integers 2*5.
TEST_F(WorkLayout, ModeOneCountsFromZeroAndModeTwoPlacesInTheBuffers) {
  open({named("SRK", {{1, 101}, {2, 0}, {7, 101}})});
  const Totals t1 = part(1);
  EXPECT_EQ(t1.real, 187);
  EXPECT_EQ(t1.ints, 2 * kNc1);
  EXPECT_EQ(g_twp.off(1), 0);
  EXPECT_EQ(g_twp.off(2), 1);
  EXPECT_EQ(g_twp.off(3), 29);
  EXPECT_EQ(g_twp.ioff(1), 0);
  EXPECT_EQ(g_twp.ioff(2), kNc1);
  const ThWorkPointers zero_based = g_twp;

  const Totals t2 = part(2);
  EXPECT_EQ(t2.real, t1.real + 1);
  EXPECT_EQ(t2.ints, t1.ints + 1);
  const INTEGER rbase = g_mdc.ci(mdc::kRealWork), ibase = g_mdc.ci(mdc::kIntWork);
  for (int v = 1; v <= twp::kReal; ++v) {
    EXPECT_EQ(g_twp.len(v), zero_based.len(v)) << "vector " << v;
    EXPECT_EQ(g_twp.off(v), zero_based.off(v) + rbase) << "vector " << v;
  }
  for (int v = 1; v <= twp::kInt; ++v) EXPECT_EQ(g_twp.ioff(v), zero_based.ioff(v) + ibase);
  // Vectors without length sit at the buffer's start.
  for (int v : {19, 31, 32, 47, 53}) EXPECT_EQ(g_twp.off(v), rbase) << "vector " << v;
}

TEST_F(WorkLayout, SharingVectorsPointAtTheStorageTheyShare) {
  open({named("SRK", {{1, 101}, {2, 0}, {7, 101}})});
  part(2);
  struct Share {
    int v, with;
    INTEGER len;
  };
  for (const Share s : {Share{23, 22, kNv}, Share{33, 22, kNv}, Share{34, 35, kNv}, Share{36, 13, kNv},
                        Share{38, 13, kNv}, Share{40, 13, kNv}, Share{37, 13, kNl}, Share{39, 13, kNl},
                        Share{41, 13, kNl}, Share{42, 13, kNl}}) {
    EXPECT_EQ(g_twp.off(s.v), g_twp.off(s.with)) << "vector " << s.v;
    EXPECT_EQ(g_twp.len(s.v), s.len) << "vector " << s.v;
  }
  // The storage of 22 is not taken twice: 24 follows it directly.
  EXPECT_EQ(g_twp.off(24), g_twp.off(22) + kNl);
}

// The buffers taken with the stored sizes may be too small for the layout;
// the layout then takes larger ones, so every vector lies inside its buffer.
TEST_F(WorkLayout, EveryVectorLiesInsideItsBuffer) {
  struct Case {
    const char* what;
    std::vector<SetDef> sets;
    bool grows;  // the stored size is too small
  };
  SetDef declared = named("SRK", {{1, 101}});
  declared.status = 1;
  const Case cases[] = {
      {"polymer set", {named("UNIQ", {{1, 101}, {2, 407}, {7, 1}})}, true},
      {"no defined set", {declared}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.sets);
    const INTEGER small = g_mdc.ci(mdc::kRealWork);
    part(2);
    const INTEGER rbase = g_mdc.ci(mdc::kRealWork), rsize = g_mdc.sz(mdc::kRealWork);
    const INTEGER ibase = g_mdc.ci(mdc::kIntWork), isize = g_mdc.sz(mdc::kIntWork);
    EXPECT_EQ(rbase != small, c.grows);
    for (int v = 1; v <= twp::kReal; ++v) {
      EXPECT_GE(g_twp.off(v), rbase) << "vector " << v;
      EXPECT_LE(g_twp.off(v) - rbase + g_twp.len(v), rsize) << "vector " << v;
      for (INTEGER k = 1; k <= g_twp.len(v); ++k) cm_setr(g_twp.off(v) + k, 1.0);
    }
    for (int v = 1; v <= twp::kInt; ++v) {
      EXPECT_LE(g_twp.ioff(v) - ibase + g_twp.ilen(v), isize) << "integer vector " << v;
      for (INTEGER k = 1; k <= g_twp.ilen(v); ++k) cm_seti(g_twp.ioff(v) + k, 1);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(WorkLayout, LargeEnoughBuffersAreKept) {
  open({named("SRK", {{1, 101}, {2, 0}, {7, 101}})});
  g_mdc.sz(mdc::kRealWork) = 500;
  g_mdc.sz(mdc::kIntWork) = 50;
  mdc_take_buffers();
  const INTEGER r = g_mdc.ci(mdc::kRealWork), i = g_mdc.ci(mdc::kIntWork);
  part(2);
  EXPECT_EQ(g_mdc.ci(mdc::kRealWork), r);
  EXPECT_EQ(g_mdc.ci(mdc::kIntWork), i);
  EXPECT_EQ(g_mdc.sz(mdc::kRealWork), 500);
}

TEST_F(WorkLayout, IdealGasVectorsAreHandedToTheEvaluatorWhenLongEnough) {
  // NL = NV: vectors 47 and 48 hold NV values.
  g_co.w(co::kVapLiq2) = kNv;
  open({named("LIB", {{1, 101}, {2, 0}, {7, 1}})});
  g_hideal.set = 1;
  g_hideal.th = 300.0;
  part(2);
  EXPECT_EQ(g_hideal.h0, g_twp.off(twp::kIdealH));
  EXPECT_EQ(g_hideal.cp0, g_twp.off(twp::kIdealCp));
  EXPECT_EQ(g_hideal.len, kNv);
  EXPECT_EQ(g_hideal.set, kUndefInt);
  EXPECT_EQ(g_hideal.th, kUndefReal);
  EXPECT_EQ(g_eosx.last_tr, kUndefReal);
  // Shorter than NV (NL 3): the evaluator keeps to vectors of its own.
  g_co.w(co::kVapLiq2) = kNl;
  part(2);
  EXPECT_EQ(g_hideal.h0, kUnassigned);
  EXPECT_EQ(g_hideal.len, 0);
}

TEST_F(WorkLayout, TotalsAreReportedUnderTheWorkTraceSwitch) {
  open({named("SRK", {{1, 101}, {2, 0}, {7, 101}})});
  ReportUnit rep(41);
  g_sysunit.report = rep.unit();
  part(2);
  EXPECT_TRUE(rep.take().empty());
  g_gdp.w(gdp::kWorkTrace) = 1;
  part(2);
  const std::vector<std::string> want = {
      "",
      "**** PARTTN **** TOTAL  REAL   FLASH WORK SPACE (LPRFLW) IS        188 WORDS",
      "",
      "",
      "**** PARTTN **** TOTAL INTEGER FLASH WORK SPACE (LPRFLW) IS         11 WORDS",
      "",
  };
  EXPECT_EQ(rep.take(), want);
}

}  // namespace
}  // namespace tvx::fitest
