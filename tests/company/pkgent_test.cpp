// The inert entries of the package modules, each checked against its row:
// every argument is its own buffer filled with a canary, and exactly the
// listed words change, to the listed values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "pkgfake.hpp"

namespace tvx::pkgtest {
namespace {

constexpr int kMaxArgs = 70;
constexpr int kBytes = 8 * 310;        // room for 300 reals and a canary tail
constexpr unsigned char kCanary = 0xA5;
constexpr int kTextLen = 10;           // passed length of every text argument

alignas(8) unsigned char g_buf[kMaxArgs + 1][kBytes];

template <class T>
T argument(int i) {
  if constexpr (std::is_same_v<T, int>) {
    return kTextLen;
  } else if constexpr (std::is_same_v<T, void*>) {
    return static_cast<void*>(g_buf[i]);
  } else {
    return reinterpret_cast<T>(g_buf[i]);
  }
}

template <class R, class... A, std::size_t... I>
R call(R (*f)(A...), std::index_sequence<I...>) {
  return f(argument<A>(static_cast<int>(I) + 1)...);
}

// Calls the entry with every argument on its own buffer; the argument count.
template <class R, class... A>
int run(R (*f)(A...)) {
  call(f, std::index_sequence_for<A...>{});
  return static_cast<int>(sizeof...(A));
}

// An effect of a row: kind i integer := value; r the first n reals := 0;
// t the first n texts of kTextLen characters blanked; p an integer input
// preset to value.
struct Eff {
  char kind;
  int arg;
  int n;
  INTEGER value;
};
Eff i(int a, INTEGER v) { return {'i', a, 1, v}; }
Eff r(int a, int n) { return {'r', a, n, 0}; }
Eff t(int a, int n = 1) { return {'t', a, n, 0}; }
Eff p(int a, INTEGER v) { return {'p', a, 1, v}; }

struct Row {
  const char* name;
  int count;
  int (*call)();
  std::vector<Eff> eff;
};

// The rows of the modules' entry tables.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"CFLASH", 17, [] { return run(g_pkg_exx.CFLASH); }, {i(17, 11)}},
      {"EDLCPL", 11, [] { return run(g_pkg_exx.EDLCPL); }, {i(6, 0), i(7, 11)}},
      {"EDL2MX", 35, [] { return run(g_pkg_exx.EDL2MX); }, {i(31, 11)}},
      {"EDLCPP", 70, [] { return run(g_pkg_exx.EDLCPP); }, {i(66, 11)}},
      {"EDLGIJ", 20, [] { return run(g_pkg_exx.EDLGIJ); }, {i(16, 11)}},
      {"EDLGRP", 10, [] { return run(g_pkg_exx.EDLGRP); }, {i(6, 11)}},
      {"EDLKIJ", 11, [] { return run(g_pkg_exx.EDLKIJ); }, {i(7, 11)}},
      {"EDLMXP", 25, [] { return run(g_pkg_exx.EDLMXP); }, {i(21, 11)}},
      {"EDLPR1", 34, [] { return run(g_pkg_exx.EDLPR1); }, {i(30, 11)}},
      {"EDLPRS", 16, [] { return run(g_pkg_exx.EDLPRS); }, {i(12, 11)}},
      {"EDLPUR", 12, [] { return run(g_pkg_exx.EDLPUR); }, {i(8, 11)}},
      {"EDLSP2", 13, [] { return run(g_pkg_exx.EDLSP2); }, {i(7, 0), i(9, 11)}},
      {"IDLCPP", 56, [] { return run(g_pkg_exx.IDLCPP); }, {i(52, 11)}},
      {"ORESEN", 7, [] { return run(g_pkg_ty.ORESEN); }, {}},
      {"TBPAS", 3, [] { return run(g_pkg_ty.TBPAS); }, {}},
      {"CVMETH", 4, [] { return run(g_pkg_mob.CVMETH); }, {}},
      {"CVMRDC", 5, [] { return run(g_pkg_mob.CVMRDC); }, {}},
      {"CVMSMK", 4, [] { return run(g_pkg_mob.CVMSMK); }, {}},
      {"FLOSS", 5, [] { return run(g_pkg_mob.FLOSS); }, {}},
      {"MBCFPP", 3, [] { return run(g_pkg_mob.MBCFPP); }, {}},
      {"MBCVKV", 5, [] { return run(g_pkg_mob.MBCVKV); }, {}},
      {"MBFLPT", 4, [] { return run(g_pkg_mob.MBFLPT); }, {}},
      {"MBKVEX", 6, [] { return run(g_pkg_mob.MBKVEX); }, {}},
      {"MBMABP", 8, [] { return run(g_pkg_mob.MBMABP); }, {}},
      {"MCETAN", 4, [] { return run(g_pkg_mob.MCETAN); }, {}},
      {"MLUMNO", 2, [] { return run(g_pkg_mob.MLUMNO); }, {}},
      {"MOBNHV", 7, [] { return run(g_pkg_mob.MOBNHV); }, {}},
      {"MRI20C", 4, [] { return run(g_pkg_mob.MRI20C); }, {}},
      {"MRI70C", 4, [] { return run(g_pkg_mob.MRI70C); }, {}},
      {"OPTMAIN", 30, [] { return run(g_pkg_mob.OPTMAIN); }, {}},
      {"CRUSYN", 23, [] { return run(g_pkg_mob.CRUSYN); }, {}},
      {"FITCPM", 13, [] { return run(g_pkg_mob.FITCPM); }, {}},
      {"FITKVM", 23, [] { return run(g_pkg_mob.FITKVM); }, {}},
      {"MBCOLD", 9, [] { return run(g_pkg_mob.MBCOLD); }, {}},
      {"MOBILK", 18, [] { return run(g_pkg_mob.MOBILK); }, {}},
      {"MOBILH", 20, [] { return run(g_pkg_mob.MOBILH); }, {}},
      {"M1PETP", 10, [] { return run(g_pkg_mob.M1PETP); }, {}},
      {"M1ALLC", 8, [] { return run(g_pkg_mob.M1ALLC); }, {}},
      {"M1MOBC", 9, [] { return run(g_pkg_mob.M1MOBC); }, {}},
      {"M1SOAC", 5, [] { return run(g_pkg_mob.M1SOAC); }, {}},
      {"M1EQNC", 5, [] { return run(g_pkg_mob.M1EQNC); }, {}},
      {"M1LQDC", 8, [] { return run(g_pkg_mob.M1LQDC); }, {}},
      {"M1LKEC", 5, [] { return run(g_pkg_mob.M1LKEC); }, {}},
      {"DECISION", 7, [] { return run(g_pkg_mob.DECISION); }, {}},
      {"PRINT2M", 3, [] { return run(g_pkg_mob.PRINT2M); }, {}},
      {"M1SOAV", 27, [] { return run(g_pkg_mob.M1SOAV); }, {}},
      {"M1EQN2", 27, [] { return run(g_pkg_mob.M1EQN2); }, {}},
      {"MOBILD", 9, [] { return run(g_pkg_mob.MOBILD); }, {}},
      {"MOBILS", 18, [] { return run(g_pkg_mob.MOBILS); }, {}},
      {"MOBILV", 8, [] { return run(g_pkg_mob.MOBILV); }, {}},
      {"MOBILT", 8, [] { return run(g_pkg_mob.MOBILT); }, {}},
      {"PIPWOLGA", 42, [] { return run(g_pkg_mob.PIPWOLGA); }, {}},
      {"MOTIP", 0, [] { return run(g_pkg_mob.MOTIP); }, {}},
      {"USMOB", 15, [] { return run(g_pkg_mob.USMOB); }, {}},
      {"X1BD65", 0, [] { return run(g_pkg_mob.X1BD65); }, {}},
      {"T8DP26", 9, [] { return run(g_pkg_shl2.T8DP26); }, {}},
      {"T8OP26", 16, [] { return run(g_pkg_shl2.T8OP26); }, {}},
      {"SHLINC", 0, [] { return run(g_pkg_shl2.SHLINC); }, {}},
      {"SPPFRC", 9, [] { return run(g_pkg_shl2.SPPFRC); }, {}},
      {"SPPHID", 5, [] { return run(g_pkg_shl2.SPPHID); }, {}},
      {"SPPHVL", 15, [] { return run(g_pkg_shl2.SPPHVL); }, {}},
      {"SPPINI", 6, [] { return run(g_pkg_shl2.SPPINI); }, {}},
      {"SPPLOD", 3, [] { return run(g_pkg_shl2.SPPLOD); }, {}},
      {"SPPLRF", 11, [] { return run(g_pkg_shl2.SPPLRF); }, {}},
      {"SPPRHO", 14, [] { return run(g_pkg_shl2.SPPRHO); }, {}},
      {"SPPSVL", 15, [] { return run(g_pkg_shl2.SPPSVL); }, {}},
      {"SPPVER", 4, [] { return run(g_pkg_shl2.SPPVER); }, {}},
      {"SPPVPR", 10, [] { return run(g_pkg_shl2.SPPVPR); }, {}},
      {"TSRF59", 22, [] { return run(g_pkg_shl2.TSRF59); }, {}},
      {"USERYY", 13, [] { return run(g_pkg_shl2.USERYY); }, {}},
      {"USERZZ", 13, [] { return run(g_pkg_shl2.USERZZ); }, {}},
      {"PMSHP2", 0, [] { return run(g_pkg_shl2.PMSHP2); }, {}},
      {"RSDF", 45, [] { return run(g_pkg_shl2.RSDF); }, {t(6), p(8, 1), r(26, 1), r(11, 1), i(32, 0)}},
      {"RSDF", 45, [] { return run(g_pkg_shl2.RSDF); }, {t(6), p(8, 0), r(26, 1), i(32, 0)}},
      {"RSDF", 45, [] { return run(g_pkg_shl2.RSDF); }, {t(6), p(8, -1), r(26, 1), i(32, 0)}},
      {"SPPBIN", 8, [] { return run(g_pkg_shl2.SPPBIN); }, {r(7, 8)}},
      {"SPPC7P", 20, [] { return run(g_pkg_shl2.SPPC7P); }, {p(1, -1), t(9, 0)}},
      {"SPPDRP", 14, [] { return run(g_pkg_shl2.SPPDRP); }, {p(10, -1), r(13, 0)}},
      {"SPPC7P", 20, [] { return run(g_pkg_shl2.SPPC7P); }, {p(1, 0), t(9, 0)}},
      {"SPPDRP", 14, [] { return run(g_pkg_shl2.SPPDRP); }, {p(10, 0), r(13, 0)}},
      {"SPPC7P", 20, [] { return run(g_pkg_shl2.SPPC7P); }, {p(1, 3), t(9, 3)}},
      {"SPPDRP", 14, [] { return run(g_pkg_shl2.SPPDRP); }, {p(10, 3), r(13, 3)}},
      {"SPPC7P", 20, [] { return run(g_pkg_shl2.SPPC7P); }, {p(1, 5), t(9, 5)}},
      {"SPPDRP", 14, [] { return run(g_pkg_shl2.SPPDRP); }, {p(10, 5), r(13, 5)}},
      {"SPPDBR", 15, [] { return run(g_pkg_shl2.SPPDBR); }, {r(3, 300), r(4, 300), r(5, 300), r(6, 300), r(7, 300), r(8, 300), r(9, 300), r(10, 300), r(13, 300), r(14, 300)}},
      {"SPPFUG", 19, [] { return run(g_pkg_shl2.SPPFUG); }, {t(17)}},
      {"SPPIFT", 10, [] { return run(g_pkg_shl2.SPPIFT); }, {r(9, 1)}},
      {"SPPTHC", 11, [] { return run(g_pkg_shl2.SPPTHC); }, {r(10, 1)}},
      {"SPPVIS", 11, [] { return run(g_pkg_shl2.SPPVIS); }, {r(10, 1)}},
      {"KSLAMT", 16, [] { return run(g_pkg_shl2.KSLAMT); }, {i(12, 0), i(13, 0), i(14, 0), i(15, 0)}},
      {"SHLFLD", 18, [] { return run(g_pkg_shl2.SHLFLD); }, {r(8, 1), r(16, 1), r(17, 1)}},
      {"MSHEX1", 28, [] { return run(g_pkg_shl.MSHEX1); }, {}},
      {"MSHEXV", 5, [] { return run(g_pkg_shl.MSHEXV); }, {}},
      {"OUMSHE", 29, [] { return run(g_pkg_shl.OUMSHE); }, {}},
      {"SHLOUC", 21, [] { return run(g_pkg_shl.SHLOUC); }, {}},
      {"SHLSWC", 7, [] { return run(g_pkg_shl.SHLSWC); }, {}},
      {"SHLSWI", 7, [] { return run(g_pkg_shl.SHLSWI); }, {}},
      {"SPPCMP", 5, [] { return run(g_pkg_shl.SPPCMP); }, {}},
      {"XWSDF1", 4, [] { return run(g_pkg_shl.XWSDF1); }, {}},
      {"SCMNP2", 0, [] { return run(g_pkg_shl.SCMNP2); }, {}},
      {"KSLAEP", 3, [] { return run(g_pkg_shl.KSLAEP); }, {}},
      {"SHLUSC", 17, [] { return run(g_pkg_shl.SHLUSC); }, {}},
      {"SHLUSO", 17, [] { return run(g_pkg_shl.SHLUSO); }, {}},
      {"CNVFIL2", 5, [] { return run(g_pkg_shl.CNVFIL2); }, {}},
      {"SPPRSF", 5, [] { return run(g_pkg_shl.SPPRSF); }, {}},
      {"CNVFIL", 9, [] { return run(g_pkg_shl.CNVFIL); }, {t(7)}},
      {"SHHXOK", 1, [] { return run(g_pkg_shl.SHHXOK); }, {i(1, -1)}},
      {"SHMHOK", 1, [] { return run(g_pkg_shl.SHMHOK); }, {i(1, -1)}},
      {"SHLMOD", 18, [] { return run(g_pkg_shl.SHLMOD); }, {i(17, 0)}},
      {"SPPMW", 6, [] { return run(g_pkg_shl.SPPMW); }, {r(5, 1)}},
      {"SPPWRN", 7, [] { return run(g_pkg_shl.SPPWRN); }, {t(2), t(4), i(6, 0), i(7, 0)}},
      {"BGNFUG", 8, [] { return run(g_pkg_br.BGNFUG); }, {}},
      {"BHSANT", 16, [] { return run(g_pkg_br.BHSANT); }, {}},
      {"BHSIGC", 2, [] { return run(g_pkg_br.BHSIGC); }, {}},
      {"BHSINT", 0, [] { return run(g_pkg_br.BHSINT); }, {}},
      {"BHSPET", 4, [] { return run(g_pkg_br.BHSPET); }, {}},
      {"BPRFLP", 5, [] { return run(g_pkg_br.BPRFLP); }, {}},
      {"BPRINP", 0, [] { return run(g_pkg_br.BPRINP); }, {}},
      {"BTRFIL", 3, [] { return run(g_pkg_br.BTRFIL); }, {}},
      {"BTRFLP", 2, [] { return run(g_pkg_br.BTRFLP); }, {}},
      {"BTRINT", 0, [] { return run(g_pkg_br.BTRINT); }, {}},
      {"BNSSET", 6, [] { return run(g_pkg_br.BNSSET); }, {}},
      {"LIQPRO", 16, [] { return run(g_pkg_br.LIQPRO); }, {}},
      {"VAPPRO", 11, [] { return run(g_pkg_br.VAPPRO); }, {}},
      {"BGNINT2", 2, [] { return run(g_pkg_br.BGNINT2); }, {}},
      {"BGNHVL", 22, [] { return run(g_pkg_br.BGNHVL); }, {r(7, 1)}},
      {"BGNINT", 10, [] { return run(g_pkg_br.BGNINT); }, {i(1, 0), r(2, 1), r(3, 1), r(4, 1), r(5, 1), r(6, 1), r(7, 1), r(8, 1), r(9, 1), r(10, 1)}},
      {"BGNRHO", 15, [] { return run(g_pkg_br.BGNRHO); }, {r(8, 1)}},
      {"BGNSVL", 7, [] { return run(g_pkg_br.BGNSVL); }, {r(7, 1)}},
      {"BHSFLP", 7, [] { return run(g_pkg_br.BHSFLP); }, {i(6, 0)}},
      {"BTRPAR", 1, [] { return run(g_pkg_br.BTRPAR); }, {i(1, 0)}},
      {"BXNORM", 3, [] { return run(g_pkg_br.BXNORM); }, {r(3, 1)}},
      {"SANGCV", 6, [] { return run(g_pkg_sn.SANGCV); }, {}},
  };
  return table;
}

TEST(InertEntries, WriteExactlyTheirRows) {
  static unsigned char want[kMaxArgs + 1][kBytes];
  for (const Row& row : rows()) {
    std::memset(g_buf, kCanary, sizeof g_buf);
    for (const Eff& e : row.eff) {
      if (e.kind == 'p') std::memcpy(g_buf[e.arg], &e.value, sizeof e.value);
    }
    std::memcpy(want, g_buf, sizeof want);
    for (const Eff& e : row.eff) {
      if (e.kind == 'i') std::memcpy(want[e.arg], &e.value, sizeof e.value);
      const REAL zero = 0.0;
      for (int k = 0; e.kind == 'r' && k < e.n; ++k) std::memcpy(want[e.arg] + 8 * k, &zero, 8);
      if (e.kind == 't') std::memset(want[e.arg], ' ', static_cast<std::size_t>(e.n * kTextLen));
    }
    EXPECT_EQ(row.call(), row.count) << row.name;
    for (int a = 1; a <= kMaxArgs; ++a) {
      EXPECT_EQ(std::memcmp(g_buf[a], want[a], kBytes), 0) << row.name << " argument " << a;
    }
  }
}

TEST(InertEntries, FunctionResults) {
  void* a[3] = {g_buf[1], g_buf[2], g_buf[3]};
  EXPECT_EQ(g_pkg_mob.GEOMATOW(a[0], a[1], a[2]), -1.5e-35f);
  EXPECT_EQ(g_pkg_mob.GEOMLTOA(a[0], a[1]), -1.5e-35f);
  EXPECT_EQ(g_pkg_mob.X1PFMW(a[0], a[1]), REAL{-1.5e-35f});
  EXPECT_LT(g_pkg_mob.X1PFMW(a[0], a[1]), 0.0);
  EXPECT_GT(g_pkg_mob.X1PFMW(a[0], a[1]), -1e-30);  // not the undefined marker
  EXPECT_EQ(g_pkg_mob.LJUST(a[0], a[1], a[2]), -2111111111);
  EXPECT_EQ(g_pkg_mob.COEFM1(a[0], a[1]), 1.0);

  char v[22];
  std::memset(v, '#', sizeof v);
  g_pkg_mob.MVER(v, 20);
  EXPECT_EQ(std::string(v, 22), "4.5 - Dummy         ##");
  std::memset(v, '#', sizeof v);
  g_pkg_mob.MVER(v, 5);
  EXPECT_EQ(std::string(v, 6), "4.5 -#");

  // The method name is 12 characters whatever the code and the passed length.
  for (INTEGER code : {0, 752, -5}) {
    char n[16];
    std::memset(n, '#', sizeof n);
    g_pkg_exx.EDLNAM(n, 16, &code);
    EXPECT_EQ(std::string(n, 16), "...         ####") << code;
    std::memset(n, '#', sizeof n);
    g_pkg_exx.EDLNAM(n, 2, &code);
    EXPECT_EQ(std::string(n, 3), "..#") << code;
  }

  INTEGER status = -9;
  g_pkg_exx.EDINIT(status, 1, 2, 3, 4, "SETRET", 5);
  EXPECT_EQ(status, 0);
}

// The flash entry leaves its convergence flag as the caller set it.
TEST(InertEntries, FlashKeepsTheConvergenceFlag) {
  const INTEGER type = 1, method = 721, set = 1, nc = 2, itpfix = 0, iwat = 0;
  REAL spec = 0, t = 300, p = 1, z[2] = {0.5, 0.5}, x[2] = {0.5, 0.5}, y[2] = {0.5, 0.5},
       w[2], lhc = 0.3, v = 0.7;
  INTEGER conv = 4, code = 0;
  g_pkg_exx.CFLASH(&type, &spec, &t, &p, &method, &set, &nc, z, x, y, w, &lhc, &v, &itpfix,
                   &iwat, &conv, &code);
  EXPECT_EQ(code, 11);
  EXPECT_EQ(conv, 4);
  EXPECT_EQ(t, 300.0);
  EXPECT_EQ(lhc, 0.3);
}

}  // namespace
}  // namespace tvx::pkgtest
