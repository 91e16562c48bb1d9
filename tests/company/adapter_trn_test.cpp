// The density, transport and derived-property adapters behind the edition
// identity: which package entry each edition reaches, what it is handed
// (names, units, the normalised composition in a work array that is freed),
// what comes back (results without a given position answer undefined with
// status 9), the warnings and limit messages, the fatal statuses, and the
// gate of the callers wired here (SPCTRN, CVCOMP, SRPROP, SPE600, KCALC1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "company/brcall.hpp"
#include "company/brinit.hpp"
#include "company/ksldrp.hpp"
#include "company/ksltrn.hpp"
#include "company/kslvpr.hpp"
#include "company/pkgcall.hpp"
#include "company/spchid.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dogwood.hpp"
#include "dbaccess/cvcomp.hpp"
#include "dbaccess/srprop.hpp"
#include "petro/spe600.hpp"
#include "pkgfake.hpp"
#include "pkgmsg.hpp"
#include "runtime/cpu.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "tests/runtime/dm_units.hpp"
#include "tests/thermo/builtdb.hpp"
#include "thermo/cltrn.hpp"
#include "thermo/lsurfd.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::pkgtest {
namespace {

using pkg::arg;

// ---- what the fakes saw ----

struct Seen {
  explicit Seen(const char* e) : entry(e) {}
  std::string entry;
  INTEGER n = 0;
  REAL t = 0, p = 0, extra = 0;
  std::vector<REAL> x;
  const void* xaddr = nullptr;
  std::string text;  // the texts handed over, joined by "|"
};
std::vector<Seen> g_seen;
REAL g_answer = 0.0;  // the real result a fake writes

INTEGER iv(const void* v) { return *static_cast<const INTEGER*>(v); }
REAL rv(const void* v) { return *static_cast<const REAL*>(v); }
std::string tv(const void* s, const void* len) {
  return std::string(static_cast<const char*>(s), static_cast<std::size_t>(*static_cast<const int*>(len)));
}
std::vector<REAL> vv(const void* x, INTEGER n) {
  const REAL* p = static_cast<const REAL*>(x);
  return std::vector<REAL>(p, p + n);
}

// The positions every call of this family uses: count 1 or 2 (list, count),
// T and P at 2-3 (Dogwood, Birch) or 3-4 (Cedar), the composition after them.
template <class... P>
Seen dogwood_seen(const char* entry, P... a) {
  Seen s(entry);
  s.n = iv(arg<1>(a...));
  s.t = rv(arg<2>(a...));
  s.p = rv(arg<3>(a...));
  s.xaddr = arg<4>(a...);
  s.x = vv(arg<4>(a...), s.n);
  return s;
}
template <class... P>
Seen cedar_seen(const char* entry, P... a) {
  Seen s(entry);
  s.n = iv(arg<2>(a...));
  s.t = rv(arg<3>(a...));
  s.p = rv(arg<4>(a...));
  s.x = vv(arg<5>(a...), s.n);
  return s;
}

template <class... P>
void fake_bgnrho(P... a) {
  Seen s = dogwood_seen("BGNRHO", a...);
  s.text = tv(arg<9>(a...), arg<10>(a...)) + "|" + tv(arg<11>(a...), arg<12>(a...));
  *arg<8>(a...) = g_answer;
  g_seen.push_back(s);
}
template <class... P>
void fake_vappro(P... a) {
  Seen s = dogwood_seen("VAPPRO", a...);
  s.extra = rv(arg<5>(a...));
  g_seen.push_back(s);
}
template <class... P>
void fake_liqpro(P... a) {
  Seen s = dogwood_seen("LIQPRO", a...);
  s.extra = rv(arg<5>(a...));
  g_seen.push_back(s);
}
template <class... P>
void fake_btrpar(P... a) {
  *arg<1>(a...) = 3;
  g_seen.push_back(Seen("BTRPAR"));
}
// Divides x(1..n) by its sum, as a package would.
template <class... P>
void adapter_trn_fake_bxnorm(P... a) {
  REAL* x = static_cast<REAL*>(arg<2>(a...));
  const INTEGER n = iv(arg<1>(a...));
  REAL sum = 0;
  for (INTEGER i = 0; i < n; ++i) sum += x[i];
  for (INTEGER i = 0; i < n; ++i) x[i] /= sum;
  *arg<3>(a...) = sum;
}
template <class... P>
void fake_spprho(P... a) {
  Seen s = cedar_seen("SPPRHO", a...);
  s.text = tv(arg<6>(a...), arg<7>(a...)) + "|" + tv(arg<8>(a...), arg<9>(a...));
  s.extra = rv(arg<10>(a...));
  g_seen.push_back(s);
}
template <class... P>
void fake_sppvis(P... a) {
  Seen s = cedar_seen("SPPVIS", a...);
  s.text = tv(arg<6>(a...), arg<7>(a...)) + "|" + tv(arg<8>(a...), arg<9>(a...));
  *arg<10>(a...) = g_answer;
  g_seen.push_back(s);
}
template <class... P>
void fake_sppthc(P... a) {
  Seen s = cedar_seen("SPPTHC", a...);
  s.text = tv(arg<6>(a...), arg<7>(a...)) + "|" + tv(arg<8>(a...), arg<9>(a...));
  *arg<10>(a...) = g_answer;
  g_seen.push_back(s);
}
template <class... P>
void fake_sppift(P... a) {
  Seen s = cedar_seen("SPPIFT", a...);
  s.text = tv(arg<7>(a...), arg<8>(a...));
  *arg<9>(a...) = g_answer;
  g_seen.push_back(s);
}
template <class... P>
void fake_sppdrp(P... a) {
  Seen s = cedar_seen("SPPDRP", a...);
  const INTEGER count = *arg<10>(a...);
  s.extra = static_cast<REAL>(count);
  s.text = tv(arg<6>(a...), arg<7>(a...));
  if (arg<11>(a...) != nullptr && count > 1) {
    const int len = *static_cast<const int*>(arg<12>(a...));
    s.text += "|" + std::string(static_cast<const char*>(arg<11>(a...)),
                                static_cast<std::size_t>(count * len));
  }
  for (INTEGER k = 0; k < count; ++k) arg<13>(a...)[k] = g_answer;
  g_seen.push_back(s);
}
template <class... P>
void fake_mobil(P... a) {
  Seen s = dogwood_seen("MOBIL", a...);
  s.extra = static_cast<REAL>(iv(arg<5>(a...)));
  g_seen.push_back(s);
}
INTEGER g_edl2mx_status = 0;
template <class... P>
void fake_edl2mx(P... a) {
  *arg<31>(a...) = g_edl2mx_status;
  g_seen.push_back(Seen("EDL2MX"));
}

// Dogwood units: K -> R and kPa -> psia through the reference unit codes,
// the block built afresh for the run.
class DogwoodUnits : public DogwoodRun {
 protected:
  void SetUp() override {
    DogwoodRun::SetUp();
    g_dmtab.set_code(dmtab::kSetInternal, dmtab::kTemperature) = uc::K;
    g_dmtab.set_code(dmtab::kSetInternal, dmtab::kPressure) = uc::KPA;
    g_dmref.w(dmref::kRankine) = uc::R;
    g_dmref.w(dmref::kPsia) = uc::PSIA;
    (*br_).BGNRHO = fake_bgnrho;
    (*br_).VAPPRO = fake_vappro;
    (*br_).LIQPRO = fake_liqpro;
    (*br_).BTRPAR = fake_btrpar;
    (*br_).BXNORM = adapter_trn_fake_bxnorm;
    g_seen.clear();
    g_answer = 0.0;
  }
  void TearDown() override {
    g_brblk = DogwoodBlock{};
    g_gpr = GprBlock{};
    UnitTables::TearDown();
  }
  // Arena use: the index the next array of one word would get.
  static INTEGER next_index() {
    INTEGER probe = ICMGTR(1, 0);
    const INTEGER at = probe;
    CMFRER(probe);
    return at;
  }
  TableSwap<DogwoodEntries> br_{g_pkg_br};
  EditionGuard ed_{edition::kDogwood};
};

// 300 K = 540 R (T/R = 1.8 T/K exactly); 1 psi = 6.894757293168361 kPa (NIST
// SP 811, B.8), so 1000 kPa = 145.0377 psia.
constexpr REAL kT = 300.0, kTR = 540.0, kP = 1000.0, kPsi = 6.894757293168361;

// ---- density ----

// Each edition reaches its package's density entry; results without a given
// position answer undefined with status 9, EDLRHO keeps its own answer.
TEST(DensityDispatch, EntryByEdition) {
  CMINIT(0, 0, 0);
  FakeSet set(712);
  struct Case {
    INTEGER edition, code;
    const char* entry;  // nullptr: no density entry
    INTEGER ierr;
  };
  const Case cases[] = {
      {edition::kDogwood, 762, "BGNRHO", kRoleNotGiven}, {edition::kCedar, 712, "SPPRHO", kRoleNotGiven},
      {edition::kBirch, 736, "MOBILD", kRoleNotGiven},   {edition::kAlder, 733, "MOBILD", kRoleNotGiven},
      {edition::kAlder, 758, "EDLMXP", 1},               {edition::kAlder, 712, nullptr, 1},
      {edition::kStandard, 762, nullptr, 1},
  };
  const std::vector<std::string> density = {"BGNRHO", "SPPRHO", "MOBILD", "EDLMXP"};
  for (const Case& c : cases) {
    INTEGER reset = -1, unused = 0;
    INIDAT(reset, unused);
    RecordAll rec;
    EditionGuard ed(c.edition);
    ThMethodRec r;
    r.code = c.code;
    const REAL x[2] = {0.5, 0.5};
    REAL z = 7, rho = 7;
    INTEGER ierr = 0;
    SPCRHO(2, kT, kP, x, r, 1, z, rho, ierr);
    for (const std::string& e : density) {
      const bool reached = std::count(g_entry_calls.begin(), g_entry_calls.end(), e) > 0;
      EXPECT_EQ(reached, c.entry != nullptr && e == c.entry) << c.edition << " " << e;
    }
    EXPECT_EQ(ierr, c.ierr) << c.edition;
    if (c.ierr == kRoleNotGiven) {
      EXPECT_EQ(z, kUndefReal);
      EXPECT_EQ(rho, kUndefReal);
    } else if (c.entry == nullptr) {
      EXPECT_EQ(z, 0.0);
      EXPECT_EQ(rho, 0.0);
    }
  }
  g_brblk = DogwoodBlock{};
}

// BRTRHO: T and P in the package's units, the composition normalised in a
// work array that is freed, both options named; a real output above the limit
// of GPR real word 6 is reported with the value and the limit.
TEST_F(DogwoodUnits, DensityCall) {
  g_gpr.r(gpr::kLimit) = 100.0;
  const REAL x[3] = {0.1, 0.1, 0.2};
  ThMethodRec r;
  r.code = 762;
  REAL z = 0, rho = 0;
  INTEGER ierr = 0;
  SPCRHO(3, kT, kP, x, r, 2, z, rho, ierr);  // the block is built on the first call
  const INTEGER before = next_index();
  struct Case {
    REAL answer;
    bool message;
  };
  for (const Case& c : {Case{50.0, false}, Case{250.0, true}}) {
    Messages msgs;
    g_seen.clear();
    g_answer = c.answer;
    SPCRHO(3, kT, kP, x, r, 2, z, rho, ierr);
    ASSERT_EQ(g_seen.size(), 1u);
    const Seen& s = g_seen[0];
    EXPECT_EQ(s.n, 3);
    EXPECT_NEAR(s.t, kTR, 1e-6 * kTR);  // 4-byte unit factors
    EXPECT_NEAR(s.p, kP / kPsi, 1e-6 * kP / kPsi);
    EXPECT_NE(s.xaddr, static_cast<const void*>(x));
    EXPECT_EQ(s.x, (std::vector<REAL>{0.25, 0.25, 0.5}));
    EXPECT_EQ(s.text, "ETHYLENE        |BROOT DENSITY   ");
    EXPECT_EQ(next_index(), before);  // the work array is freed
    EXPECT_EQ(ierr, kRoleNotGiven);
    EXPECT_EQ(rho, kUndefReal);
    ASSERT_EQ(msgs.issued().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_NE(msgs.issued()[0].find("B-R DENSITY: VALUE 250"), std::string::npos) << msgs.issued()[0];
      EXPECT_NE(msgs.issued()[0].find("LIMIT 100"), std::string::npos) << msgs.issued()[0];
    }
  }
}

class CedarAdapters : public ::testing::Test {
 protected:
  void SetUp() override {
    (*shl_).SPPWRN = fake_sppwrn;
    (*shl2_).SPPRHO = fake_spprho;
    (*shl2_).SPPVIS = fake_sppvis;
    (*shl2_).SPPTHC = fake_sppthc;
    (*shl2_).SPPIFT = fake_sppift;
    (*shl2_).SPPDRP = fake_sppdrp;
    g_seen.clear();
    g_warnings.clear();
    g_answer = 0.0;
  }
  void TearDown() override {
    g_gpr = GprBlock{};
    g_warnings.clear();
  }
  TableSwap<CedarUtilEntries> shl_{g_pkg_shl};
  TableSwap<CedarPropEntries> shl2_{g_pkg_shl2};
  EditionGuard ed_{edition::kCedar};
  FakeSet set_{712};
};

// KSLRHO: method and phase names by code and phase, the gas constant
// 8.314471, then the warning loop (a level-2 warning at message level 3).
TEST_F(CedarAdapters, Density) {
  struct Case {
    INTEGER code, phase;
    const char* names;
  };
  const Case cases[] = {{712, 1, "SMIRK |LIQUID"}, {713, 1, "NRTL  |LIQUID"},
                        {713, 2, "SMIRK |VAPOUR"}, {715, 2, "SADIP |VAPOUR"}};
  g_gpr.w(gpr::kCompanyMsgLevel) = 3;
  for (const Case& c : cases) {
    Messages msgs;
    g_seen.clear();
    g_warnings = {{2, "DENSITY ROOT"}};
    ThMethodRec r;
    r.code = c.code;
    const REAL x[2] = {0.3, 0.7};
    REAL z = 0, rho = 0;
    INTEGER ierr = 0;
    SPCRHO(2, kT, kP, x, r, c.phase, z, rho, ierr);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].text, c.names);
    EXPECT_EQ(g_seen[0].n, 2);
    EXPECT_EQ(g_seen[0].t, kT);
    EXPECT_EQ(g_seen[0].p, kP);
    EXPECT_EQ(g_seen[0].extra, 8.314471);
    EXPECT_EQ(g_seen[0].x, (std::vector<REAL>{0.3, 0.7}));
    EXPECT_EQ(ierr, kRoleNotGiven);
    EXPECT_EQ(z, kUndefReal);
    ASSERT_EQ(msgs.issued().size(), 1u);
    const std::string method(c.names, std::string(c.names).find_first_of(" |"));
    EXPECT_NE(msgs.issued()[0].find("WARNING, LEVEL 2, METHOD " + method + ":"), std::string::npos)
        << msgs.issued()[0];
  }
}

// KSLVPR: the places of SPPVPR's results are not given, so the vapour
// pressures (and slopes when asked) answer undefined.
TEST_F(CedarAdapters, VapourPressureAnswersUndefined) {
  for (INTEGER dflag : {0, 1}) {
    REAL ps[2] = {1, 2}, dps[2] = {3, 4};
    EXPECT_EQ(KSLVPR(2, dflag, kT, ps, dps), kRoleNotGiven);
    EXPECT_EQ(ps[0], kUndefReal);
    EXPECT_EQ(ps[1], kUndefReal);
    EXPECT_EQ(dps[1], dflag == 1 ? kUndefReal : 4.0);
  }
}

// ---- transport ----

// The arguments of one SPCTRN call: three components, water third.
struct TrArgs {
  REAL ydry[3] = {0.5, 0.5, 0.0}, xdry[3] = {0.2, 0.8, 0.0};
  REAL y[3] = {0.45, 0.45, 0.1}, x[3] = {0.1, 0.4, 0.5};
  REAL qd = -1, qp = -1, qw = -1;
  INTEGER ierr = -1;
  void call(INTEGER ireq, INTEGER code, INTEGER iwat = 3, REAL fwat = 0.0) {
    SPCTRN(ireq, iwat, 3, code, kT, kP, ydry, xdry, y, x, 1.0, 0.1, 0.5, fwat, qd, qp, qw, ierr);
  }
};

TEST(TransportDispatch, EntryByEdition) {
  CMINIT(0, 0, 0);
  FakeSet set(712);
  struct Case {
    INTEGER edition, code, ireq;
    const char* entry;  // nullptr: no transport entry
    INTEGER ierr;
    REAL qd;
  };
  // The wrappers answer qd undefined; without one qd stays as it was (-1).
  const Case cases[] = {
      {edition::kDogwood, 762, trq::kVapVisc, "VAPPRO", kRoleNotGiven, kUndefReal},
      {edition::kDogwood, 762, trq::kLiqCond, "LIQPRO", kRoleNotGiven, kUndefReal},
      {edition::kBirch, 736, trq::kVapVisc, "MOBILV", kRoleNotGiven, kUndefReal},
      {edition::kBirch, 736, trq::kLiqCond, "MOBILT", kRoleNotGiven, kUndefReal},
      {edition::kBirch, 736, trq::kSurface, nullptr, kRoleNotGiven, kUndefReal},
      {edition::kCedar, 712, trq::kVapVisc, "SPPVIS", 0, 0.0},
      {edition::kCedar, 712, trq::kVapCond, "SPPTHC", 0, 0.0},
      {edition::kCedar, 712, trq::kSurface, "SPPIFT", 0, 0.0},
      {edition::kAlder, 758, trq::kLiqVisc, "EDLMXP", kRoleNotGiven, kUndefReal},
      {edition::kAlder, 733, trq::kLiqVisc, "MOBILV", kRoleNotGiven, kUndefReal},
      {edition::kAlder, 712, trq::kLiqVisc, nullptr, kNotAvailable, -1.0},
      {edition::kStandard, 758, trq::kLiqVisc, nullptr, kNotAvailable, -1.0},
      {edition::kCedar, kClFirstCode, trq::kLiqVisc, nullptr, kClNotProvided, kUndefReal},  // a client code
  };
  const std::vector<std::string> transport = {"VAPPRO", "LIQPRO", "MOBILV", "MOBILT", "SPPVIS",
                                              "SPPTHC", "SPPIFT", "EDLMXP"};
  for (const Case& c : cases) {
    INTEGER reset = -1, unused = 0;
    INIDAT(reset, unused);
    RecordAll rec;
    EditionGuard ed(c.edition);
    TrArgs a;
    a.call(c.ireq, c.code);
    for (const std::string& e : transport) {
      const bool reached = std::count(g_entry_calls.begin(), g_entry_calls.end(), e) > 0;
      EXPECT_EQ(reached, c.entry != nullptr && e == c.entry) << c.edition << " " << c.ireq << " " << e;
    }
    EXPECT_EQ(a.ierr, c.ierr) << c.edition << " " << c.code << " " << c.ireq;
    EXPECT_EQ(a.qd, c.qd) << c.edition << " " << c.code << " " << c.ireq;
    if (c.ierr != 0) {
      EXPECT_EQ(a.qp, kUndefReal);
    }
  }
  g_brblk = DogwoodBlock{};
}

// BRTTRN: BTRPAR first; the water-free composition of the request's phase
// normalised in a freed work array; T and P in the package's units; the
// mean molecular weight handed over.
TEST_F(DogwoodUnits, TransportCall) {
  TrArgs a;
  a.call(trq::kVapVisc, 762);
  const INTEGER before = next_index();
  struct Case {
    INTEGER ireq;
    const char* entry;
    std::vector<REAL> x;
  };
  const Case cases[] = {{trq::kVapCond, "VAPPRO", {0.5, 0.5, 0.0}},
                        {trq::kLiqVisc, "LIQPRO", {0.2, 0.8, 0.0}},
                        {trq::kSurface, "LIQPRO", {0.2, 0.8, 0.0}}};
  for (const Case& c : cases) {
    g_seen.clear();
    a.call(c.ireq, 762);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].entry, "BTRPAR");
    const Seen& s = g_seen[1];
    EXPECT_EQ(s.entry, c.entry);
    EXPECT_EQ(s.x, c.x);
    EXPECT_NEAR(s.t, kTR, 1e-6 * kTR);  // 4-byte unit factors
    EXPECT_NEAR(s.p, kP / kPsi, 1e-6 * kP / kPsi);
    EXPECT_EQ(next_index(), before);
    EXPECT_EQ(a.ierr, kRoleNotGiven);
    EXPECT_EQ(a.qp, kUndefReal);
    EXPECT_EQ(a.qw, -1.0);  // the water's value is not the wrapper's
  }
}

// EDLTRN: "COMP" and the request's keyword at P / 1000 for the water-free
// phase; EDLPR1 for the water of a liquid request; EDL2MX with free water.
TEST(AlderTransport, KeywordsAndCalls) {
  CMINIT(0, 0, 0);
  EditionGuard ed(edition::kAlder);
  FakeSet set(758);
  FakeAlder pkg;
  g_pkg_exx.EDL2MX = fake_edl2mx;
  using K = std::vector<std::string>;
  struct Case {
    INTEGER ireq, iwat;
    REAL fwat;
    K keys;
    INTEGER phase;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {trq::kVapCond, 3, 0.1, {"COMP", "THCOND"}, 1, {"EDLMXP"}},
      {trq::kVapVisc, 0, 0.0, {"COMP", "MW", "DYNVIS"}, 1, {"EDLMXP"}},
      {trq::kLiqCond, 0, 0.0, {"COMP", "THCOND"}, 0, {"EDLMXP"}},
      {trq::kLiqVisc, 3, 0.0, {"COMP", "MW", "DYNVIS"}, 0, {"EDLMXP", "EDLPR1"}},
      {trq::kSurface, 3, 0.2, {"COMP", "SRFTN"}, 0, {"EDLMXP", "EDLPR1", "EDL2MX"}},
  };
  for (const Case& c : cases) {
    pkg.calls().clear();
    g_seen.clear();
    TrArgs a;
    a.call(c.ireq, 758, c.iwat, c.fwat);
    std::vector<std::string> entries;
    for (const AlderCall& call : pkg.calls()) entries.push_back(call.entry);
    if (!g_seen.empty()) entries.push_back(g_seen[0].entry);
    EXPECT_EQ(entries, c.entries) << c.ireq;
    ASSERT_FALSE(pkg.calls().empty());
    const AlderCall& mxp = pkg.calls()[0];
    EXPECT_EQ(mxp.keys, c.keys) << c.ireq;
    EXPECT_DOUBLE_EQ(mxp.p, 1.0);  // 1000 kPa = 1 MPa
    EXPECT_EQ(mxp.phase, c.phase);
    EXPECT_EQ(mxp.method, 758);
    EXPECT_EQ(mxp.nc, 3);
    EXPECT_EQ(mxp.in[0], c.phase == 1 ? 0.5 : 0.2);  // the water-free phase
    if (pkg.calls().size() > 1) {
      EXPECT_EQ(pkg.calls()[1].keys, K(c.keys.end() - 1, c.keys.end()));  // the keyword alone
    }
    EXPECT_EQ(a.ierr, kRoleNotGiven);
    EXPECT_EQ(a.qd, kUndefReal);
    EXPECT_EQ(a.qw, -1.0);
  }
}

// KSLTRN: the entry's real output is the water-free value; a liquid request
// with a water component takes the water's value from the library water
// correlation of its property; with free water the phase value is not given.
// Water at 300 K (IAPWS, via the NIST Chemistry WebBook): viscosity 0.8538
// mPa s, thermal conductivity 0.6103 W/(m K), surface tension 0.07172 N/m.
TEST_F(CedarAdapters, Transport) {
  g_gpr.w(gpr::kCompanyMsgLevel) = 3;
  struct Case {
    INTEGER ireq, code, iwat;
    REAL fwat;
    const char* entry;
    const char* text;
    REAL water;  // published value; 0: no water value
    INTEGER ierr;
  };
  const Case cases[] = {
      {trq::kVapVisc, 712, 3, 0.0, "SPPVIS", "COMPOUND  |VAPOUR", 0.0, 0},
      {trq::kVapCond, 715, 3, 0.0, "SPPTHC", "SADIP     |VAPOUR", 0.0, 0},
      {trq::kLiqVisc, 712, 3, 0.0, "SPPVIS", "COMPOUND  |LIQUID", 0.8538e-3, 0},
      {trq::kLiqCond, 712, 3, 0.0, "SPPTHC", "COMPOUND  |LIQUID", 0.6103, 0},
      {trq::kSurface, 715, 3, 0.0, "SPPIFT", "SADIP     ", 0.07172, 0},
      {trq::kLiqVisc, 712, 0, 0.0, "SPPVIS", "COMPOUND  |LIQUID", 0.0, 0},
      {trq::kLiqVisc, 712, 3, 0.3, "SPPVIS", "COMPOUND  |LIQUID", 0.8538e-3, kRoleNotGiven},
  };
  for (const Case& c : cases) {
    Messages msgs;
    g_seen.clear();
    g_warnings = {{2, "TRANSPORT"}};
    g_answer = 0.125;
    TrArgs a;
    a.call(c.ireq, c.code, c.iwat, c.fwat);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].entry, c.entry);
    EXPECT_EQ(g_seen[0].text, c.text);
    EXPECT_EQ(g_seen[0].t, kT);
    EXPECT_EQ(g_seen[0].p, kP);
    EXPECT_EQ(a.qd, 0.125);
    EXPECT_EQ(a.ierr, c.ierr);
    EXPECT_EQ(a.qp, c.ierr == 0 ? 0.125 : kUndefReal);
    if (c.water > 0.0) {
      EXPECT_NEAR(a.qw, c.water, 0.01 * c.water) << c.ireq;
    } else {
      EXPECT_EQ(a.qw, -1.0);
    }
    ASSERT_EQ(msgs.issued().size(), 1u);
    const std::string method(c.text, std::string(c.text).find(' '));
    EXPECT_NE(msgs.issued()[0].find("METHOD " + method + ":"), std::string::npos)
        << msgs.issued()[0];
  }
}

// MOBTRN: the water-free composition in a work array of the arena, freed.
TEST(BirchTransport, WorkArrayAndEntries) {
  CMINIT(0, 0, 0);
  EditionGuard ed(edition::kBirch);
  TableSwap<BirchEntries> mob(g_pkg_mob);
  (*mob).MOBILV = fake_mobil;
  (*mob).MOBILT = fake_mobil;
  TrArgs a;
  INTEGER probe = ICMGTR(1, 0);
  const INTEGER before = probe;
  CMFRER(probe);
  for (INTEGER ireq : {trq::kVapVisc, trq::kLiqCond}) {
    g_seen.clear();
    a.call(ireq, 736);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].extra, static_cast<REAL>(ireq));
    const std::vector<REAL> dry = ireq == trq::kVapVisc ? std::vector<REAL>{0.5, 0.5, 0.0}
                                                        : std::vector<REAL>{0.2, 0.8, 0.0};
    EXPECT_EQ(g_seen[0].x, dry);
    EXPECT_NE(g_seen[0].xaddr, static_cast<const void*>(a.ydry));
    probe = ICMGTR(1, 0);
    EXPECT_EQ(probe, before);
    CMFRER(probe);
  }
}

// ---- derived properties ----

// KSLDRC asks for the five derived properties, KSLGCV for one result; both
// answer undefined with status 9.
TEST_F(CedarAdapters, DerivedProperties) {
  const REAL x[2] = {0.4, 0.6};
  CompanyPropRequest r;
  r.code = 713;
  r.nc = 2;
  r.t = kT;
  r.p = kP;
  r.x = x;
  r.phase = 2;
  g_answer = 42.0;
  REAL value = 0;
  EXPECT_EQ(KSLDRC(r, value), kRoleNotGiven);
  EXPECT_EQ(value, kUndefReal);
  REAL ratio = 0;
  INTEGER ierr = 0;
  KSLGCV(r, ratio, ierr);
  EXPECT_EQ(ratio, kUndefReal);
  EXPECT_EQ(ierr, kRoleNotGiven);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].extra, 5.0);
  EXPECT_EQ(g_seen[0].text, "SMIRK |CVOL  BMOD  VSND  EXPA  JT    ");
  EXPECT_EQ(g_seen[0].x, (std::vector<REAL>{0.4, 0.6}));
  EXPECT_EQ(g_seen[1].extra, 1.0);
  EXPECT_EQ(g_seen[1].t, kT);
}

// ---- the callers on a database ----

class CompanyCallers : public BuiltDatabase<&sample_gas_plant> {
 protected:
  void SetUp() override { use(1); }
  // The entries CVCOMP, SRPROP and SPE600 (code 720 of the gas) reach.
  static std::vector<std::string> reached() {
    RecordAll rec;
    const INTEGER gas = ISRNO("GAS");
    REAL cv = 0;
    CVCOMP(gas, cv);
    INTEGER st = 0;
    SRPROP(11, gas, 99, st);
    INTEGER opnd[spw::kOperandLen] = {};
    opnd[spw::kKind - 1] = 1;
    opnd[spw::kStream - 1] = gas;
    opnd[spw::kCode - 1] = 720;
    opnd[spw::kPhase - 1] = 1;
    REAL value = 5;
    SPE600(1, opnd, spw::kOperandLen, st, value, 0, 0.0);
    if (ISPGET() != edition::kStandard) {
      EXPECT_EQ(cv, kUndefReal);
    }
    EXPECT_EQ(value, ISPGET() == edition::kCedar ? kUndefReal : 0.0);
    std::vector<std::string> out = g_entry_calls;
    out.erase(std::remove(out.begin(), out.end(), "SPPWRN"), out.end());
    return out;
  }
};

// Standard edition: no entry; the Cedar edition asks SPPDRP from each of the
// three, the Alder edition EDLMXP from CVCOMP.
TEST_F(CompanyCallers, EditionBranches) {
  struct Case {
    INTEGER edition;
    std::vector<std::string> entries;
  };
  const Case cases[] = {{edition::kStandard, {}},
                        {edition::kCedar, {"SPPDRP", "SPPDRP", "SPPDRP"}},
                        {edition::kAlder, {"EDLMXP"}}};
  for (const Case& c : cases) {
    EditionGuard ed(c.edition);
    EXPECT_EQ(reached(), c.entries) << c.edition;
  }
}

// Standard edition with each company K-value code in the stream's set: no
// entry, and the operand codes 702..747 answer 0.
TEST_F(CompanyCallers, StandardEditionGate) {
  RecordAll rec;
  const INTEGER gas = ISRNO("GAS");
  const INTEGER saved = cm_geti(th_iword(th::kSecCode, th::kSlotK));
  for (INTEGER code = 711; code <= 765; ++code) {
    cm_seti(th_iword(th::kSecCode, th::kSlotK), code);
    REAL cv = 0;
    CVCOMP(gas, cv);
    INTEGER st = 0;
    SRPROP(11, gas, 99, st);
  }
  cm_seti(th_iword(th::kSecCode, th::kSlotK), saved);
  for (INTEGER code = 702; code <= 747; ++code) {
    INTEGER opnd[spw::kOperandLen] = {};
    opnd[spw::kKind - 1] = 1;
    opnd[spw::kStream - 1] = gas;
    opnd[spw::kCode - 1] = code;
    opnd[spw::kPhase - 1] = 2;
    REAL value = 5;
    INTEGER st = 0;
    SPE600(1, opnd, spw::kOperandLen, st, value, 0, 0.0);
    EXPECT_EQ(value, 0.0) << code;
  }
  EXPECT_TRUE(g_entry_calls.empty()) << g_entry_calls.front();
}

// KCALC1 in the standard edition: every company code, no entry.
class CompanyKValues : public kvtest::KvFiles {};

TEST_F(CompanyKValues, StandardEditionReachesNoEntry) {
  const eostest::System s = eostest::make_system(eostest::Family::kPr, 101, kvtest::kGas);
  open_spec(kvtest::kv_spec(kvtest::kGas, 101, kvtest::cubic_data(s)));
  RecordAll rec;
  for (INTEGER code = 711; code <= 765; ++code) {
    g_thm.k.code = code;
    cm_seti(th_iword(th::kSecCode, th::kSlotK), code);
    kvtest::kcalc(5, 5, kvtest::kY, kvtest::kX, 280.0, 3000.0, 1, 1);
  }
  EXPECT_TRUE(g_entry_calls.empty()) << g_entry_calls.front();
  close();
}

// The gate of SPCTRN: standard edition, every company code and request.
TEST(TransportGate, StandardEditionReachesNoEntry) {
  RecordAll rec;
  FakeSet set;
  for (INTEGER code = 711; code <= 765; ++code) {
    for (INTEGER ireq : {trq::kVapCond, trq::kVapVisc, trq::kLiqCond, trq::kLiqVisc, trq::kSurface}) {
      TrArgs a;
      a.call(ireq, code, 3, 0.2);
      EXPECT_EQ(a.ierr, kNotAvailable);
      EXPECT_EQ(a.qp, kUndefReal);
      EXPECT_EQ(a.qd, -1.0);
    }
  }
  EXPECT_TRUE(g_entry_calls.empty()) << g_entry_calls.front();
}

// ---- fatal statuses ----

void transport_with_failed_mixture() {
  EditionGuard ed(edition::kAlder);
  FakeSet set(758);
  FakeAlder pkg;
  pkg.answer().status = -2;
  TrArgs a;
  a.call(trq::kVapVisc, 758);
}

void transport_with_failed_two_liquids() {
  EditionGuard ed(edition::kAlder);
  FakeSet set(758);
  FakeAlder pkg;
  g_pkg_exx.EDL2MX = fake_edl2mx;
  g_edl2mx_status = -1;
  TrArgs a;
  a.call(trq::kLiqVisc, 758, 3, 0.3);
}

void derived_without_cache() {
  CMINIT(0, 0, 0);
  EditionGuard ed(edition::kCedar);
  CompanyPropRequest r;
  KSLDRP(1, r);
}

TEST(CompanyAdaptersDeath, FatalStatusesEndTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(transport_with_failed_mixture(), ::testing::ExitedWithCode(15), "");
  EXPECT_EXIT(transport_with_failed_two_liquids(), ::testing::ExitedWithCode(15), "");
  EXPECT_EXIT(derived_without_cache(), ::testing::ExitedWithCode(15), "");
}

}  // namespace
}  // namespace tvx::pkgtest
