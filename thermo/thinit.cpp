#include "thermo/thinit.hpp"

#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/syinit.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/tholds.hpp"
#include "platform/export.hpp"
#include "thermo/ukhs.hpp"

namespace tvx {

void THINIT(INTEGER, INTEGER) {
  g_ths.current_set = -1;
  g_mdc.res_addr = 0;
  g_mdc.res_len = 0;
  g_ths.default_set = thdw_word2(thd::kDefaultSet);
  INTEGER i1 = 0, i2 = 0, i3 = 0, i4 = 0;
  FCINIT(i1, i2, i3, i4, g_ths.default_set);
  FMESAG(0);
  THUINI();
}

void THUINI() {
  g_ukhs.data_addr = kNone;
  for (INTEGER n = 1; n <= g_head.thermo_sets; ++n) {
    if (ITHSTA(n) != thd::kStatusDefined) continue;
    INTEGER i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    FCINIT(i1, i2, i3, i4, n);
    const INTEGER code = cm_geti(th_iword(th::kSecCode, th::kSlotK));
    if (code < ukhs::kFirstCode || code > ukhs::kLastCode) continue;
    const REAL x = 1.0;
    REAL prop = 0, dprop = 0, ignored = 0, dsdep = 0, rho2 = 0, rho1 = 0;
    INTEGER flag = 0;
    // A user routine left as its template answers no set-up: the set keeps
    // its record as stored, and each question put to it later answers on
    // its own.
    if (!question_answered([&] {
          UKHS(code, th::kSlotK, ukhs::kSetUp, 1, 1, &x, &x, &x, 0.0, 0.0, 0, prop, dprop, ignored,
               dsdep, flag, rho2, rho1, 0);
        }))
      continue;
    thuini_rewrite(n, g_ukhs.ixxflg);
  }
}

void thuini_rewrite(INTEGER n, INTEGER optval) {
  ThSets& h = g_ths;
  if (cm_geti(th_iword(th::kSecHeader, th::kHwNoFreeWater)) == 1) g_head.water = 0;
  cm_seti(th_iword(th::kSecOption, th::kSlotK),
          100 * optval + (g_head.water > 0 ? th::kDecantDigit : 0) + th::kRouteCorr);
  FChar<th::kNameLen> name;
  INTEGER ptr[dp::kLen] = {}, status = 0, ierr = 0;
  FBINUM(kFbGet, g_thds.index, n, name.txt(), ptr, &status, ierr);
  if (ierr != 0) SBMISS(ptr);
  STHPTR(2, h.rec_len, h.rec_core, ptr, ierr);
  FBINUM(kFbPut, g_thds.index, n, name.txt(), ptr, &status, ierr);
}

void FMESAG(INTEGER flag) { g_sysunit.flash_msg = flag; }

INTEGER ISGSTA(INTEGER n) {
  if (n < 1 || g_cof.segments == kUnassigned) return 0;
  FChar<ds::kCoSegIndex.namelen> name;
  INTEGER ptr[dp::kLen] = {}, data[ds::kCoSegIndex.datalen] = {}, ierr = 0;
  FBINUM(kFbGet, g_cof.segments, n, name.txt(), ptr, data, ierr);
  return ierr == 0 ? data[0] : 0;
}

}  // namespace tvx
