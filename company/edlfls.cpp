#include "company/edlfls.hpp"

#include <algorithm>

#include "company/edinit.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

EdlflsTiming g_edlfls_time;

namespace {

constexpr INTEGER kPkgFailed = -1;
constexpr INTEGER kPkgFailed2 = -2;
constexpr INTEGER kDumpLevel = 10;

constexpr const char* kTypeLabel[8] = {"ISOTHERMAL,", "ADIABATIC,",     "ISENTROPIC,",
                                       "VFRACTION,",  "DEW POINT,",     "DEW(W) POINT,",
                                       "DEW(HC) POINT,", "BUBBLE POINT,"};
constexpr const char* kFixLabel[3] = {"T & P FIXED", "P FIXED", "T FIXED"};

const char* type_label(INTEGER itype) {
  const INTEGER k = itype <= 3 ? itype : itype - 3;
  return k >= 1 && k <= 8 ? kTypeLabel[k - 1] : "";
}

void put(FLine& line) {
  funit_write(g_sysunit.report, line.str());
  line.clear();
}

void dump(INTEGER itype, REAL spec, REAL t, REAL p, INTEGER method, INTEGER nc, Vec<const REAL> z,
          Vec<REAL> x, Vec<REAL> y, Vec<REAL> k, REAL ltot, REAL lhc, REAL lwat, REAL v,
          INTEGER itpfix, INTEGER conv, INTEGER code) {
  FLine l;
  put(l.A(" ----  STARTING DUMP FROM EDLFLS ---"));
  put(l.A(" TEMP(K) = ").PE(14, 6, t).A("   PRESS(KPA) = ").PE(14, 6, p));
  // Labels left-justified in fields of 14 and 11 characters.
  char f[14];
  l.A(" FLASH TYPE IS ");
  pkg::put_text(f, 14, type_label(itype));
  l.A(Str(f, 14));
  pkg::put_text(f, 11, itpfix >= 0 && itpfix <= 2 ? kFixLabel[itpfix] : "");
  put(l.A(Str(f, 11)));
  char name[12];
  g_pkg_exx.EDLNAM(name, 12, &method);
  put(l.A(" METHOD PASSED TO CFLASH IS ").A(Str(name, 12)));
  put(l.A(" CFLASH CONVERGENCE FLAG IS ").I(6, conv));
  put(l.A(" CFLASH ERROR CODE IS       ").I(6, code));
  put(l.A(" TOTAL LIQUID FRACTION = ").PE(14, 6, ltot));
  put(l.A(" HC LIQUID FRACTION    = ").PE(14, 6, lhc));
  put(l.A(" PURE WATER FRACTION   = ").PE(14, 6, lwat));
  put(l.A(" VAPOR FRACTION        = ").PE(14, 6, v));
  if (itype == 2 || itype == 3 || itype == 7) {
    put(l.A(" SPECIFICATION (H, S OR VFRAC) = ").PE(14, 6, spec));
  }
  put(l.A(12, "COMPONENT").A(16, "FEED").A(16, "VAPOR").A(16, "LIQUID").A(16, "KVALUE"));
  put(l.A(12, "=========").A(16, "====").A(16, "=====").A(16, "======").A(16, "======"));
  for (INTEGER i = 1; i <= nc; ++i) {
    put(l.I(12, i).PE(16, 6, z(i)).PE(16, 6, y(i)).PE(16, 6, x(i)).PE(16, 6, k(i)));
  }
  put(l.A(" ----  END OF DUMP FROM EDLFLS ---"));
}

}  // namespace

void EDLFLS(INTEGER itype, REAL spec, REAL& t, REAL& p, INTEGER method, INTEGER nc,
            const REAL* zp, REAL* xp, REAL* yp, REAL* kp, REAL& ltot, REAL& lhc, REAL& lwat,
            REAL& v, INTEGER itpfix, INTEGER iwat, INTEGER& ierr) {
  const Vec<const REAL> z(zp, nc);
  const Vec<REAL> x(xp, nc), y(yp, nc), k(kp, nc);
  const INTEGER trace = g_gdp.w(kGdpCompanyTrace);
  REAL start = 0.0;
  ierr = 0;
  INTEGER conv = 0, code = 0;
  if (trace > 0) CPU(start);

  INTEGER work = ICMGTR(std::max<INTEGER>(nc, 1), 0);
  const INTEGER meth = alder_method(method);
  const REAL pmpa = p / 1000.0;
  REAL pp = pmpa;
  const INTEGER set = g_ths.current_set;
  g_pkg_exx.CFLASH(&itype, &spec, &t, &pp, &meth, &set, &nc, zp, xp, yp, cm_rptr(work + 1), &lhc,
                   &v, &itpfix, &iwat, &conv, &code);

  if (code == kPkgFailed || code == pkg::kAbsent) {
    // Without the package nothing was flashed: the caller's values are no
    // result.
    ierr = kEdlflsFailed;
  } else if (code == kPkgFailed2) {
    ierr = kEdlflsFailed2;
  } else {
    lwat = 1.0 - (lhc + v);
    if (iwat >= 1 && IRDIFF(z(iwat), 0.0) == 0) lwat = 0.0;
    ltot = lwat + lhc;
    for (INTEGER i = 1; i <= nc; ++i) k(i) = IRDIFF(x(i), 0.0) != 0 ? y(i) / x(i) : 0.0;
    if (iwat >= 1) {
      g_ths.xwd = x(iwat);
      g_ths.ywd = y(iwat);
    }
    // (P / 1000) x 1000 is not always P: only a pressure the package sought
    // is written back.
    if (pp != pmpa) p = pp * 1000.0;
  }

  if (ierr != 0) {
    msg_int(1, ierr);
    msg_int(2, code);
    ERRREG(ierr == kEdlflsFailed ? kMsgCompanyFlash : kMsgCompanyFlash2);
  } else if (conv != 0 && conv != 2) {
    msg_int(1, conv);
    ERRREG(kMsgCompanyFlashConv);
    ierr = kEdlflsNotConverged;
  }
  CMFRER(work);

  if (trace > 0) {
    REAL now = 0.0, dt = 0.0;
    CPUDIF(0, start, now, dt);
    ++g_edlfls_time.calls;
    g_edlfls_time.seconds += dt;
  }
  if (trace >= kDumpLevel) {
    dump(itype, spec, t, p, meth, nc, z, x, y, k, ltot, lhc, lwat, v, itpfix, conv, code);
  }
}

}  // namespace tvx
