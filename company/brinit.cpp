#include "company/brinit.hpp"

#include <algorithm>
#include <cmath>

#include "company/bgnfug.hpp"
#include "company/brcall.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

DogwoodBlock g_brblk;

namespace {

// Library component number -> package component number.
struct BrPair {
  INTEGER lib;
  INTEGER pkg;
};
constexpr BrPair kBrMap[brb::kMapPairs] = {
    {16020090, 1},  {16020088, 2},  {16020160, 3},  {19010030, 4},  {16020170, 5},
    {16020020, 6},  {16020140, 7},  {16020050, 8},  {16020040, 9},  {16020200, 10},
    {9010090, 16},  {9010050, 17},  {9010130, 18},  {9010070, 19},  {9010010, 20},
    {9010080, 21},  {9010120, 22},  {9010100, 23},  {9010060, 24},  {9020190, 25},
    {9020130, 26},  {9020160, 27},  {9020210, 28},  {9030100, 29},  {9040010, 30},
    {11010040, 36}, {11010160, 37}, {11010060, 38}, {11010010, 39}, {11010030, 40},
    {11010020, 41}, {11010130, 42}, {11010050, 43}, {11050070, 51}, {11050020, 52},
    {11050060, 53}, {11050040, 54}, {11090030, 55}, {11070010, 61}, {11070030, 62},
    {11070020, 63}, {10020020, 71}, {10020100, 72}, {10030010, 73}, {10030100, 74},
    {12010010, 81}, {12010070, 82}, {12010110, 83}, {12010030, 84}, {12010100, 85},
    {12010020, 87},
};

INTEGER* iarr(int word) { return cm_iptr(g_brblk.at(word) + 1); }
REAL* rarr(int word) { return cm_rptr(g_brblk.at(word) + 1); }
REAL* rarr_from(int word, INTEGER k) { return cm_rptr(g_brblk.at(word) + k); }

// The count of an INTEGER(1) word; 0 when the array is missing.
INTEGER count_of(int word) {
  const INTEGER h = g_brblk.at(word);
  return h == kUnassigned || h == 0 ? 0 : cm_geti(h + 1);
}

}  // namespace

namespace {

// Package number of library number lib; pseudo-components take next, next + 1, ...
INTEGER br_number(INTEGER lib, INTEGER& next) {
  if (lib == kUndefInt) return next++;
  for (const BrPair& e : kBrMap) {
    if (e.lib == lib) return e.pkg;
  }
  return 0;
}

}  // namespace

void br_map(INTEGER nc, const INTEGER* lib, INTEGER* map) {
  INTEGER next = brb::kFirstPseudo;
  for (INTEGER i = 0; i < nc; ++i) map[i] = br_number(lib[i], next);
}

void BRCOMP(INTEGER nc, INTEGER* map) {
  INTEGER next = brb::kFirstPseudo;
  for (INTEGER i = 0; i < nc; ++i) map[i] = br_number(co_const_int(cocd::kLibraryNumber, i + 1), next);
}

void BRINIT(INTEGER nc) {
  INTEGER first = 0;
  INIDAT(g_brblk.first_id, first);
  if (first == 1) g_brblk.done = false;
  if (g_brblk.done) return;
  g_brblk.done = true;
  g_brblk.w.fill(kUnassigned);

  // Zero-filled, so that counts the package does not answer are 0, never
  // arena contents taken as an allocation size.
  constexpr int kPerComponent[] = {brb::kPrData, brb::kHsData, brb::kPrData2, brb::kNumbering,
                                   brb::kPkgNum, brb::kCorrMap};
  for (int w : kPerComponent) g_brblk.at(w) = ICMGTI(nc, 1);
  for (int w : {brb::kPrCount, brb::kN2, brb::kN1}) g_brblk.at(w) = ICMGTI(1, 1);

  BRCOMP(nc, iarr(brb::kPkgNum));
  DogwoodEntries& br = g_pkg_br;
  INTEGER ncw = nc, nx = 0;
  br.BPRINP();
  br.BPRFLP(iarr(brb::kPkgNum), iarr(brb::kPrData2), &ncw, iarr(brb::kPrCount),
            iarr(brb::kPrData));
  br.BHSINT();
  br.BHSFLP(iarr(brb::kPkgNum), iarr(brb::kNumbering), &ncw, iarr(brb::kN2), iarr(brb::kN1), &nx,
            iarr(brb::kHsData));

  INTEGER n1 = count_of(brb::kN1);
  INTEGER n2 = count_of(brb::kN2);
  // The numbering has nc elements: a package answer beyond it is cut.
  n2 = std::clamp<INTEGER>(n2, 0, nc);
  n1 = std::clamp<INTEGER>(n1, 0, n2);
  nx = std::max<INTEGER>(nx, 0);
  for (INTEGER i = n1 + 1; i <= n2; ++i) {
    iarr(brb::kNumbering)[i - 1] = brb::kFirstPseudo + (i - n1 - 1);
  }

  for (int w = brb::kConst1; w <= brb::kWork1 + 1; ++w) g_brblk.at(w) = ICMGTR(n2, 1);
  INTEGER s1 = ICMGTR(n2, 1), s2 = ICMGTR(n2, 1), s3 = ICMGTR(n2 * n2, 1);
  g_brblk.at(brb::kInter1) = ICMGTR(n2 * n2, 1);
  g_brblk.at(brb::kInter1 + 1) = ICMGTR(n2 * n2, 1);
  g_brblk.at(brb::kPer50) = ICMGTR(brb::kPerComp * n2, 1);

  BRGPET(n2, n1, rarr(10), rarr(11), rarr(12), rarr(13), rarr(16), rarr(17), rarr(18),
         cm_rptr(s2 + 1), rarr(brb::kPer50), iarr(brb::kPkgNum), iarr(brb::kNumbering));
  br.BHSPET(&nx, rarr_from(18, n1 + 1), rarr_from(13, n1 + 1),
            rarr_from(brb::kPer50, brb::kPerComp * n1 + 1));
  br.BHSANT(iarr(brb::kNumbering), iarr(brb::kN2), rarr(10), rarr(11), rarr(12), rarr(13),
            rarr(14), rarr(15), rarr(brb::kInter1), rarr(16), rarr(17), rarr(18), rarr(19),
            cm_rptr(s3 + 1), cm_rptr(s1 + 1), cm_rptr(s2 + 1));
  for (INTEGER* s : {&s1, &s2, &s3}) {
    if (*s != 0) CMFRER(*s);  // an empty array has no storage to free
  }

  g_brblk.at(brb::kWork3) = ICMGTR(n2, 1);
  g_brblk.at(brb::kWorkNx) = ICMGTR(nx, 1);
  br.BTRINT();
  br.BTRFLP(iarr(brb::kNumbering), &n1);
}

void BRGPET(INTEGER, INTEGER n1, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL* d50,
            const INTEGER*, const INTEGER*) {
  // The package's own component list and constant tables.
  INTEGER list[brb::kMapPairs] = {};
  REAL tab[9][brb::kMapPairs] = {};
  g_pkg_br.BGNINT(list, tab[0], tab[1], tab[2], tab[3], tab[4], tab[5], tab[6], tab[7], tab[8]);
  // Which of the package's tables and of the outputs c1..c7 holds which
  // constant is the package's business (role not given): the
  // outputs keep the zeros of their allocation.
  INTEGER n = n1;
  g_pkg_br.BHSIGC(&n, d50);
}

void BRTFCR(REAL p, INTEGER nc, const REAL* x, const REAL* y, INTEGER& i3, INTEGER& i4,
            REAL& factor) {
  const REAL pp = DMCONV(p, dmtab::kPressure, dmtab::kSetInternal, g_dmref.w(dmref::kPsia));
  factor = 1.0;
  i3 = 0;
  i4 = 0;
  const INTEGER hnum = g_brblk.at(brb::kPkgNum);
  if (hnum == kUnassigned || hnum == 0) return;  // no package numbers: no correction
  const INTEGER hmap = g_brblk.at(brb::kCorrMap);
  const bool keep_map = hmap != kUnassigned && hmap != 0;
  if (keep_map) {
    for (INTEGER i = 1; i <= nc; ++i) cm_seti(hmap + i, 0);
  }
  REAL xs[4] = {}, ys[4] = {};
  for (INTEGER i = 1; i <= nc; ++i) {
    int m = 0;
    switch (cm_geti(hnum + i)) {
      case 1: m = 1; break;
      case 3: m = 2; i3 = i; break;
      case 4: m = 3; i4 = i; break;
      case 16: m = 4; break;
      default: break;
    }
    if (m == 0) continue;
    if (keep_map) cm_seti(hmap + i, m);
    xs[m - 1] = x[i - 1];
    ys[m - 1] = y[i - 1];
  }
  bxnorm(4, xs);
  bxnorm(4, ys);
  if (xs[1] * ys[1] * xs[2] * ys[2] > 0.0) {
    factor = 0.378 * std::pow((xs[1] + xs[2]) * pp / 14.7, 0.186) - 0.09 * ys[2];
  }
}

}  // namespace tvx
