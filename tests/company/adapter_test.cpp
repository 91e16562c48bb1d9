// The company adapters behind the edition identity: the gate in the standard
// edition, and with the edition opened, what each adapter hands its package
// and how it converts the answer; the Cedar warning loop; the restart file
// names; the load services.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "company/edlhvl.hpp"
#include "company/edlord.hpp"
#include "company/kslstr.hpp"
#include "company/kslvpr.hpp"
#include "company/spchid.hpp"
#include "datamgr/coolds.hpp"
#include "dbaccess/comld.hpp"
#include "dbaccess/comrd.hpp"
#include "dbaccess/open2.hpp"
#include "phaseeq/kwater.hpp"
#include "phaseeq/vapres.hpp"
#include "pkgfake.hpp"
#include "pkgmsg.hpp"
#include "platform/funit.hpp"
#include "runtime/errreg.hpp"

namespace tvx::pkgtest {
namespace {

// Gate: in the standard edition the callers of this family reach no package
// entry, whatever the company code.
TEST(AdapterGate, StandardEditionReachesNoAdapter) {
  RecordAll rec;
  FakeSet set;
  for (INTEGER code = 711; code <= 765; ++code) {
    set.kvalue(code);
    REAL ps[3] = {1, 2, 3}, dps[3] = {4, 5, 6};
    SPCVPR(3, 1, 350.0, ps, dps);
    EXPECT_EQ(ps[0], 1.0);
    EXPECT_EQ(dps[2], 6.0);
    REAL x[3] = {0.2, 0.3, 0.5}, xw = 7.0, dxw = 8.0;
    INTEGER st = 0;
    SPCWSL(3, 3, 1, x, 350.0, 500.0, xw, dxw, st);
    EXPECT_EQ(xw, 7.0);
    EXPECT_EQ(dxw, 8.0);
    ThMethodRec r;
    r.code = code;
    REAL z = 9, rho = 9;
    SPCRHO(3, 350.0, 500.0, x, r, 1, z, rho, st);
    REAL h[3], dh[3];
    SPCHID(3, 1, 350.0, h, dh);
  }
  EXPECT_TRUE(g_entry_calls.empty()) << g_entry_calls.front();
  // A new case and its problem read build nothing for a package.
  const AlderOrderBlock order = g_edlord;
  COMLD();
  COMRD();
  EXPECT_TRUE(g_entry_calls.empty());
  EXPECT_EQ(g_edlord.vapliq, order.vapliq);
  EXPECT_EQ(g_edlord.class1, order.class1);
}

// ---- Alder adapters ----

struct PackageStatus {
  INTEGER status;
};

// EDLVPR: "VP" (+ "DVPDT" for derivative switch 1), pressure 0, phase flag
// 1, method 0; the pressures and slopes come in MPa.
TEST(AlderAdapters, VapourPressure) {
  EditionGuard ed(edition::kAlder);
  FakeSet set(755);
  FakeAlder pkg;
  for (INTEGER dflag : {0, 1}) {
    pkg.calls().clear();
    pkg.answer().slot = {{1, 0.25}, {2, 0.004}};
    pkg.answer().status = -3;  // not examined
    REAL ps[2] = {0, 0}, dps[2] = {-1, -1};
    EDLVPR(2, dflag, 350.0, ps, dps);
    ASSERT_EQ(pkg.calls().size(), 1u);
    const AlderCall& c = pkg.calls()[0];
    EXPECT_EQ(c.entry, "EDLPR1");
    EXPECT_EQ(c.keys, dflag == 1 ? (std::vector<std::string>{"VP", "DVPDT"})
                                 : (std::vector<std::string>{"VP"}));
    EXPECT_EQ(c.p, 0.0);
    EXPECT_EQ(c.phase, 1);
    EXPECT_EQ(c.method, 0);
    EXPECT_EQ(c.t, 350.0);
    EXPECT_EQ(c.caller, "EDLVPR");
    EXPECT_DOUBLE_EQ(ps[0], 250.0);  // 0.25 MPa
    EXPECT_EQ(ps[1], 0.0);
    if (dflag == 1) {
      EXPECT_DOUBLE_EQ(dps[0], 4.0);
      EXPECT_EQ(dps[1], -1000.0);  // all n slopes are in MPa/K
    } else {
      EXPECT_EQ(dps[0], 0.004);  // written by the package, not converted
      EXPECT_EQ(dps[1], -1.0);
    }
  }
}

// EDLHID through SPCHID in the Alder edition: "H" (+ "DHDT"), 1E-9 MPa, the
// set's K-value code or the Alder cubic code of its words 13.
TEST(AlderAdapters, IdealGasEnthalpy) {
  EditionGuard ed(edition::kAlder);
  FakeSet set(755);
  FakeAlder pkg;
  struct Case {
    INTEGER ideriv, word13, method;
    std::vector<std::string> keys;
  };
  const Case cases[] = {{0, 0, 755, {"H"}}, {1, 0, 755, {"H", "DHDT"}},
                        {11, 752, 752, {"H", "DHDT"}}, {10, 752, 752, {"H"}}};
  for (const Case& c : cases) {
    set.word13(th::kSecHeader, c.word13);
    pkg.calls().clear();
    pkg.answer().slot = {{1, 1234.0}};
    REAL h[2] = {5, 5}, d[2] = {6, 6};
    SPCHID(2, c.ideriv, 400.0, h, d);
    ASSERT_EQ(pkg.calls().size(), 1u) << c.ideriv;
    EXPECT_EQ(pkg.calls()[0].keys, c.keys);
    EXPECT_EQ(pkg.calls()[0].p, 1e-9);
    EXPECT_EQ(pkg.calls()[0].method, c.method);
    EXPECT_EQ(h[0], 1234.0);
    EXPECT_EQ(h[1], kUndefReal);  // nothing answered: no old value
  }
}

// EDLRHO through SPCRHO: P / 1000, RHO * 1000 / MW, IERR 1 for MW <= 0; a
// Birch code in the Alder edition goes to MOBRHO.
TEST(AlderAdapters, Density) {
  EditionGuard ed(edition::kAlder);
  FakeSet set(755);
  FakeAlder pkg;
  struct Case {
    REAL mw;
    REAL rho;
    INTEGER ierr;
  };
  const Case cases[] = {{20.0, 800.0 * 1000.0 / 20.0, 0}, {0.0, 0.0, 1}, {-4.0, 0.0, 1}};
  for (const Case& c : cases) {
    pkg.calls().clear();
    pkg.answer().slot = {{2, 0.85}, {3, 800.0}, {4, c.mw}};
    ThMethodRec r;
    r.code = 758;
    REAL x[2] = {0.4, 0.6}, z = -1, rho = -1;
    INTEGER ierr = 7;
    SPCRHO(2, 320.0, 2500.0, x, r, 1, z, rho, ierr);
    ASSERT_EQ(pkg.calls().size(), 1u);
    const AlderCall& call = pkg.calls()[0];
    EXPECT_EQ(call.keys, (std::vector<std::string>{"COMP", "Z", "RHO", "MW"}));
    EXPECT_DOUBLE_EQ(call.p, 2.5);
    EXPECT_EQ(call.phase, 0);
    EXPECT_EQ(call.method, 758);
    EXPECT_EQ(call.nc, 2);
    EXPECT_EQ(call.in[0], 0.4);  // the composition slot
    EXPECT_EQ(z, 0.85);
    EXPECT_DOUBLE_EQ(rho, c.rho);
    EXPECT_EQ(ierr, c.ierr);
  }
}

void density_with_failed_package() {
  EditionGuard ed(edition::kAlder);
  FakeSet set(755);
  FakeAlder pkg;
  pkg.answer().status = -1;
  ThMethodRec r;
  r.code = 755;
  REAL x[1] = {1.0}, z = 0, rho = 0;
  INTEGER ierr = 0;
  SPCRHO(1, 320.0, 100.0, x, r, 2, z, rho, ierr);
}

TEST(AlderAdaptersDeath, NegativeStatusEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(density_with_failed_package(), ::testing::ExitedWithCode(15), "");
}

// A positive status of EDLRHO is not fatal.
TEST(AlderAdapters, PositiveDensityStatusGoesOn) {
  EditionGuard ed(edition::kAlder);
  FakeSet set(755);
  FakeAlder pkg;
  pkg.answer().status = 11;
  ThMethodRec r;
  r.code = 755;
  REAL x[1] = {1.0}, z = 0, rho = 0;
  INTEGER ierr = 0;
  SPCRHO(1, 320.0, 100.0, x, r, 2, z, rho, ierr);
  EXPECT_EQ(ierr, 1);  // no molecular weight answered
}

TEST(AlderAdapters, WaterSolubility) {
  REAL x[2] = {0.5, 0.5}, xw = 3.0, dxw = 4.0;
  INTEGER st = 0;
  {
    EditionGuard ed(edition::kAlder);
    SPCWSL(2, 2, 1, x, 300.0, 100.0, xw, dxw, st);
    EXPECT_EQ(xw, 1e-6);
    EXPECT_EQ(dxw, 0.0);
  }
  xw = 3.0;
  SPCWSL(2, 2, 1, x, 300.0, 100.0, xw, dxw, st);
  EXPECT_EQ(xw, 3.0);
}

// EDLHVL: negative fractions as 0, the rest normalised; keyword count by the
// switches; sum 0 gives 0 with no call.
TEST(AlderAdapters, Enthalpy) {
  FakeSet set(721);
  FakeAlder pkg;
  using K = std::vector<std::string>;
  struct Case {
    INTEGER code;
    bool deriv, ideal;
    K keys;
  };
  const Case cases[] = {
      {721, false, false, {"COMP", "Z", "H"}},
      {759, true, false, {"COMP", "Z", "H", "DHDT"}},
      {753, true, true, {"COMP", "Z", "H", "DHDT", "HI"}},
      {722, false, false, {"COMP", "H"}},
      {756, true, false, {"COMP", "H", "DHDT"}},
      {729, false, true, {"COMP", "H", "DHDT", "HI"}},
  };
  const REAL x[3] = {0.3, -0.2, 0.9};
  for (const Case& c : cases) {
    pkg.calls().clear();
    CompanyPropRequest r;
    r.code = c.code;
    r.nc = 3;
    r.t = 330.0;
    r.p = 1500.0;
    r.x = x;
    r.phase = 2;
    r.deriv = c.deriv;
    r.ideal = c.ideal;
    REAL h = 1, d = 1, hi = 1;
    EDLHVL(r, h, d, hi);
    ASSERT_EQ(pkg.calls().size(), 1u);
    const AlderCall& call = pkg.calls()[0];
    EXPECT_EQ(call.keys, c.keys) << c.code;
    EXPECT_DOUBLE_EQ(call.p, 1.5);
    EXPECT_EQ(call.phase, 1);
    EXPECT_EQ(call.method, c.code);
    const REAL* comp = call.slot[0];
    EXPECT_DOUBLE_EQ(comp[0], 0.25);
    EXPECT_EQ(comp[1], 0.0);
    EXPECT_DOUBLE_EQ(comp[2], 0.75);
  }
  pkg.calls().clear();
  const REAL none[2] = {0.0, -0.5};
  CompanyPropRequest r;
  r.code = 721;
  r.nc = 2;
  r.x = none;
  REAL h = 5, d = 5, hi = 5;
  EDLHVL(r, h, d, hi);
  EXPECT_TRUE(pkg.calls().empty());
  EXPECT_EQ(h, 0.0);
  EXPECT_EQ(d, 0.0);
}

TEST(AlderAdapters, EntropyAndHeatCapacityRatio) {
  FakeSet set(722);
  FakeAlder pkg;
  using K = std::vector<std::string>;
  const REAL x[2] = {0.4, 0.6}, tiny[2] = {4e-6, 5e-6};
  CompanyPropRequest r;
  r.code = 722;
  r.nc = 2;
  r.p = 200.0;
  r.x = x;
  struct Case {
    bool deriv, ideal;
    K keys;
  };
  for (const Case& c : {Case{false, false, {"COMP", "S"}}, Case{true, false, {"COMP", "S", "DSDT"}},
                        Case{false, true, {"COMP", "S", "DSDT", "SI"}}}) {
    pkg.calls().clear();
    r.deriv = c.deriv;
    r.ideal = c.ideal;
    REAL s = 0, d = 0, si = 0;
    EDLSVL(r, s, d, si);
    ASSERT_EQ(pkg.calls().size(), 1u);
    EXPECT_EQ(pkg.calls()[0].keys, c.keys);
    EXPECT_DOUBLE_EQ(pkg.calls()[0].p, 0.2);
  }
  pkg.calls().clear();
  r.x = tiny;  // sum 9E-6: no call
  REAL s = 3, d = 3, si = 3;
  EDLSVL(r, s, d, si);
  EXPECT_TRUE(pkg.calls().empty());
  EXPECT_EQ(s, 3.0);

  // Cp/Cv: the ratio of the two results; a zero Cv or a failure gives no ratio.
  r.x = x;
  struct Ratio {
    REAL cp, cv;
    INTEGER status;
    REAL ratio;
    INTEGER ierr;
  };
  const Ratio ratios[] = {{35.0, 25.0, 0, 1.4, 0}, {35.0, 0.0, 0, kUndefReal, 1},
                          {35.0, 25.0, -1, kUndefReal, 1}, {35.0, 25.0, 11, 1.4, 0}};
  for (const Ratio& c : ratios) {
    pkg.answer().slot = {{2, c.cp}, {3, c.cv}};
    pkg.answer().status = c.status;
    REAL ratio = 0;
    INTEGER ierr = -1;
    EDLGCV(r, ratio, ierr);
    EXPECT_DOUBLE_EQ(ratio, c.ratio);
    EXPECT_EQ(ierr, c.ierr);
  }
}

void entropy_with_failed_package() {
  FakeSet set(722);
  FakeAlder pkg;
  pkg.answer().status = 11;  // any non-zero status is fatal here
  const REAL x[1] = {1.0};
  CompanyPropRequest r;
  r.code = 722;
  r.nc = 1;
  r.x = x;
  REAL s = 0, d = 0, si = 0;
  EDLSVL(r, s, d, si);
}

TEST(AlderAdaptersDeath, NonZeroEntropyStatusEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(entropy_with_failed_package(), ::testing::ExitedWithCode(15), "");
}

// ---- Birch density ----

INTEGER g_mob_model = 0;
void fake_mobild(void* model, void*, void*, void*, void*, void*, void*, void*, void*) {
  g_mob_model = *static_cast<INTEGER*>(model);
}

TEST(BirchAdapters, DensityModelByCode) {
  TableSwap<BirchEntries> mob(g_pkg_mob);
  (*mob).MOBILD = fake_mobild;
  const INTEGER codes[][2] = {{736, 1}, {732, 2}, {733, 3}, {735, 4}, {737, 5}, {738, 6},
                              {731, 1}, {745, 1}};
  for (INTEGER ed : {edition::kBirch, edition::kAlder}) {
    EditionGuard guard(ed);
    for (const auto& c : codes) {
      g_mob_model = 0;
      ThMethodRec r;
      r.code = c[0];
      REAL x[1] = {1.0}, z = 0, rho = 0;
      INTEGER ierr = 0;
      SPCRHO(1, 300.0, 100.0, x, r, 1, z, rho, ierr);
      EXPECT_EQ(g_mob_model, c[1]) << c[0];
    }
  }
}

// ---- Cedar adapters and their warning loop ----

std::vector<std::string> g_cedar_calls;

void fake_sppvpr(void*, void* nc, void* ref, void* name, void* len, void*, void*, void* ps, void*,
                 void*) {
  g_cedar_calls.push_back("SPPVPR " + std::to_string(*static_cast<INTEGER*>(nc)) + " " +
                          std::to_string(*static_cast<REAL*>(ref)) + " " +
                          std::string(static_cast<char*>(name),
                                      static_cast<std::size_t>(*static_cast<int*>(len))));
  static_cast<REAL*>(ps)[0] = 55.0;
}

void fake_spphid(void*, void* nc, void* h, void*, void*) {
  g_cedar_calls.push_back("SPPHID " + std::to_string(*static_cast<INTEGER*>(nc)));
  static_cast<REAL*>(h)[0] = 77.0;
}

class CedarWarnings : public ::testing::Test {
 protected:
  void SetUp() override {
    (*shl_).SPPWRN = fake_sppwrn;
    (*shl2_).SPPVPR = fake_sppvpr;
    (*shl2_).SPPHID = fake_spphid;
    g_cedar_calls.clear();
  }
  void TearDown() override { g_gpr = GprBlock{}; }
  // Levels 2, 1, 0 with a 256-character text whose last six characters
  // lie beyond the 250 the message takes.
  static void queue() {
    const std::string text = std::string(244, 'A') + "ENDING" + "HIDDEN";
    g_warnings = {{2, text}, {1, text}};
  }
  TableSwap<CedarUtilEntries> shl_{g_pkg_shl};
  TableSwap<CedarPropEntries> shl2_{g_pkg_shl2};
  EditionGuard ed_{edition::kCedar};
};

TEST_F(CedarWarnings, PropertyWarningsByMessageLevel) {
  FakeSet set(712);
  struct Case {
    INTEGER msglevel;
    std::vector<std::string> heads;  // what the issued messages say, in order
  };
  const Case cases[] = {
      {2, {}},
      {3, {"ENTHALPY WARNING, LEVEL 2, METHOD SMIRK"}},
      {4, {"ENTHALPY WARNING, LEVEL 2, METHOD SMIRK", "ENTHALPY NOTE, LEVEL 1, METHOD SMIRK"}},
  };
  for (const Case& c : cases) {
    Messages msgs;
    g_gpr.w(gpr::kCompanyMsgLevel) = c.msglevel;
    queue();
    REAL h[2] = {0, 0}, d[2] = {0, 0};
    SPCHID(2, 1, 300.0, h, d);
    EXPECT_EQ(h[0], 77.0);
    EXPECT_TRUE(g_warnings.empty());  // the loop asked until level 0
    ASSERT_EQ(msgs.issued().size(), c.heads.size()) << c.msglevel;
    for (std::size_t i = 0; i < c.heads.size(); ++i) {
      const std::string& m = msgs.issued()[i];
      EXPECT_NE(m.find(c.heads[i]), std::string::npos) << m;
      EXPECT_NE(m.find("AENDING"), std::string::npos) << m;
      EXPECT_EQ(m.find("HIDDEN"), std::string::npos) << m;
    }
  }
  EXPECT_EQ(g_cedar_calls, (std::vector<std::string>{"SPPHID 2", "SPPHID 2", "SPPHID 2"}));
}

TEST_F(CedarWarnings, VapourPressureWarningsAboveLevelTwo) {
  FakeSet set(712);
  for (INTEGER msglevel : {2, 3, 4}) {
    Messages msgs;
    g_gpr.w(gpr::kCompanyMsgLevel) = msglevel;
    queue();
    g_cedar_calls.clear();
    REAL ps[3] = {0, 0, 0}, dps[3] = {0, 0, 0};
    SPCVPR(3, 0, 300.0, ps, dps);
    EXPECT_EQ(ps[0], kUndefReal);  // what the package wrote has no given place
    EXPECT_EQ(g_cedar_calls, (std::vector<std::string>{"SPPVPR 3 100.000000 CEDAR "}));
    ASSERT_EQ(msgs.issued().size(), msglevel > 2 ? 2u : 0u) << msglevel;
    for (const std::string& m : msgs.issued()) {
      EXPECT_NE(m.find("VAPOUR PRESSURE WARNING"), std::string::npos) << m;
      EXPECT_NE(m.find("METHOD CEDAR"), std::string::npos) << m;
    }
  }
}

TEST(CedarNames, MethodPhaseAndOption) {
  EXPECT_EQ(cedar_method(712, 1), "SMIRK ");
  EXPECT_EQ(cedar_method(713, 1), "NRTL  ");
  EXPECT_EQ(cedar_method(713, 2), "SMIRK ");
  EXPECT_EQ(cedar_method(715, 2), "SADIP ");
  EXPECT_EQ(cedar_phase(1), "LIQUID");
  EXPECT_EQ(cedar_phase(2), "VAPOUR");
  EXPECT_EQ(cedar_option(false, false), 0);
  EXPECT_EQ(cedar_option(true, false), 1);
  EXPECT_EQ(cedar_option(false, true), 4);
  EXPECT_EQ(cedar_option(true, true), 5);
  CedarList big(300);
  EXPECT_EQ(big.n, kCedarListLen);
  EXPECT_EQ(big.id[235], 236);
}

// ---- restart files ----

std::vector<std::string> g_restart_calls;
void fake_spprsf(char* action, int alen, char* name, int nlen, INTEGER*) {
  std::string n(name, static_cast<std::size_t>(nlen));
  n.erase(n.find_last_not_of(' ') + 1);
  g_restart_calls.push_back(std::string(action, static_cast<std::size_t>(alen)) + "|" + n);
}

class RestartFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    names_ = g_t8names;
    g_t8names.database.assign("/data/run/case1.tx1");
    g_restart_names = RestartNames{};
    (*shl_).SPPRSF = fake_spprsf;
    (*shl_).SPPWRN = fake_sppwrn;
    g_restart_calls.clear();
    g_warnings.clear();
  }
  void TearDown() override {
    g_t8names = names_;
    g_restart_names = RestartNames{};
  }
  RunFileNames names_;
  TableSwap<CedarUtilEntries> shl_{g_pkg_shl};
};

TEST_F(RestartFiles, NamesFromTheBlockOrTheDatabase) {
  struct Case {
    const char* dir;
    const char* stem;
    INTEGER set;
    const char* want;
  };
  const Case cases[] = {
      {"", "", 7, "/data/run/case1.s07"},
      {"", "", 12, "/data/run/case1.s12"},
      {"/rs/", "", 3, "/rs/case1.s03"},
      {"", "RSTEM", 3, "/data/run/RSTEM.s03"},
      {"/rs/", "RSTEM", 10, "/rs/RSTEM.s10"},
  };
  for (const Case& c : cases) {
    g_restart_names.dir.assign(c.dir);
    g_restart_names.stem.assign(c.stem);
    FChar<kRestartNameLen> name;
    ASSERT_TRUE(restart_file_name(c.set, name)) << c.want;
    EXPECT_EQ(std::string(name.view()).substr(0, std::string(c.want).size()), c.want);
    EXPECT_EQ(name.view().find_last_not_of(' ') + 1, std::string(c.want).size());
  }
  g_restart_names.dir.assign("/rs/");
  g_restart_names.stem.blank();
  KSLSTR(4);
  KSLRST(4);
  EXPECT_EQ(g_restart_calls,
            (std::vector<std::string>{"WRITE |/rs/case1.s04", "READ  |/rs/case1.s04"}));
}

// A 260-character directory: its first 200 characters leave no room for the
// stem, so the package is not called with the name of another file.
TEST_F(RestartFiles, OverlongNameMakesNoCall) {
  const std::string dir = "/" + std::string(258, 'd') + "/";
  g_restart_names.dir.assign(dir);
  FChar<kRestartNameLen> name;
  EXPECT_FALSE(restart_file_name(1, name));
  Messages msgs;
  KSLSTR(1);
  EXPECT_TRUE(g_restart_calls.empty());
  ASSERT_EQ(msgs.issued().size(), 1u);
  EXPECT_NE(msgs.issued()[0].find("WARNING"), std::string::npos) << msgs.issued()[0];
  EXPECT_NE(msgs.issued()[0].find("200 CHARACTERS"), std::string::npos) << msgs.issued()[0];
  // A 200-character directory alone still fits only without the stem.
  g_restart_names.dir.assign("/ab/");
  EXPECT_TRUE(restart_file_name(1, name));
}

TEST_F(RestartFiles, WarningLevelsChooseTheMessage) {
  Messages msgs;
  g_warnings = {{1, "FIRST"}, {2, "SECOND"}, {0, ""}};
  KSLRST(5);
  ASSERT_EQ(msgs.issued().size(), 2u);
  EXPECT_NE(msgs.issued()[0].find("NOTE, LEVEL 1, READ RESTART FILE: FIRST"), std::string::npos)
      << msgs.issued()[0];
  EXPECT_NE(msgs.issued()[1].find("WARNING, LEVEL 2, READ RESTART FILE: SECOND"),
            std::string::npos)
      << msgs.issued()[1];
}

// ---- load services ----

TEST(LoadServices, AlderOrderArrays) {
  CMINIT(0, 0, 0);
  const CoClassBlock saved = g_co;
  g_co.w(co::kVapLiq) = 3;
  g_co.w(co::kClass1) = 4;
  g_co.w(co::kGroupFirst) = 5;
  EDLORD(0);
  EXPECT_EQ(g_edlord.vapliq, kUnassigned);
  EXPECT_EQ(g_edlord.class1, kUnassigned);
  EDLORD(1);
  const AlderOrderBlock first = g_edlord;
  const INTEGER probe = ICMGTI(1, 0);
  INTEGER p = probe;
  CMFREI(p);
  EDLORD(1);  // freed before it is rebuilt: the same arena use
  EXPECT_EQ(g_edlord.vapliq, first.vapliq);
  EXPECT_EQ(g_edlord.class1, first.class1);
  EXPECT_EQ(ICMGTI(1, 0), probe);
  auto v = cm_ivec(g_edlord.vapliq, 3);
  auto c = cm_ivec(g_edlord.class1, 4);
  for (INTEGER i = 1; i <= 3; ++i) EXPECT_EQ(v(i), 4 + i);
  for (INTEGER i = 1; i <= 4; ++i) EXPECT_EQ(c(i), 4 + i);
  EDLORD(3);  // nothing
  EXPECT_EQ(g_edlord.vapliq, first.vapliq);
  EDLORD(2);
  EXPECT_EQ(g_edlord.vapliq, kUnassigned);
  EXPECT_EQ(g_edlord.class1, kUnassigned);
  g_co.w(co::kVapLiq) = 0;
  g_co.w(co::kClass1) = -2;
  EDLORD(1);  // counts of 0 or less allocate nothing
  EXPECT_EQ(g_edlord.vapliq, kUnassigned);
  EXPECT_EQ(g_edlord.class1, kUnassigned);
  g_co = saved;
  EDLORD(0);
}

TEST(LoadServices, BirchAndCedarLoadHooks) {
  RecordAll rec;
  g_mob_tables.value = 3.0;
  g_mob_tables.t101[100] = 1;
  g_mob_tables.t29[0] = 2;
  g_mob_tables.t79[78] = 3;
  MOBLD();
  EXPECT_EQ(g_mob_tables.value, 0.0);
  EXPECT_EQ(g_mob_tables.t101[100], 0);
  EXPECT_EQ(g_mob_tables.t29[0], 0);
  EXPECT_EQ(g_mob_tables.t79[78], 0);
  SHLLD();
  EXPECT_EQ(g_entry_calls, (std::vector<std::string>{"X1BD65", "SHLINC"}));
}

// A new case opens each package's load hook in its edition only, and blanks
// the restart file name block; the problem read builds the Alder order arrays.
TEST(LoadServices, CaseOpenByEdition) {
  struct Case {
    INTEGER edition;
    std::vector<std::string> calls;
    bool order;
  };
  const Case cases[] = {{edition::kStandard, {}, false},
                        {edition::kCedar, {"SHLINC"}, false},
                        {edition::kBirch, {"X1BD65"}, false},
                        {edition::kAlder, {}, true}};
  const CoClassBlock saved = g_co;
  for (const Case& c : cases) {
    CMINIT(0, 0, 0);
    g_co.w(co::kVapLiq) = 2;
    g_co.w(co::kClass1) = 2;
    g_co.w(co::kGroupFirst) = 1;
    RecordAll rec;
    EditionGuard ed(c.edition);
    g_restart_names.dir.assign("/keep/");
    g_mob_tables.value = 1.0;
    COMLD();
    EXPECT_EQ(g_restart_names.dir.view().find_first_not_of(' '), Str::npos);
    EXPECT_EQ(g_mob_tables.value, c.edition == edition::kBirch ? 0.0 : 1.0);
    COMRD();
    EXPECT_EQ(g_entry_calls, c.calls) << c.edition;
    EXPECT_EQ(g_edlord.vapliq != kUnassigned, c.order) << c.edition;
    EXPECT_EQ(g_edlord.class1 != kUnassigned, c.order) << c.edition;
    EDLORD(0);
  }
  g_co = saved;
  g_mob_tables = BirchTables{};
}

}  // namespace
}  // namespace tvx::pkgtest
