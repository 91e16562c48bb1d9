// The three-phase flashes' first stage FLAS3B / FLS3W2: the free-water
// iteration scheme (FwLoop) under the estimates' rules, with its traces.
#include "flash3/flas3b.hpp"

#include <cmath>

#include "datamgr/entblk.hpp"
#include "flash/flwrk.hpp"
#include "flash3/fwloop.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

// The shared body; watch decides which K-value call ends it.
void estimate(Str name, fwl::Watch watch, const IsoFlash& a, INTEGER& iigo) {
  INTEGER& ihvlle = g_fl3.w(fl3::kIhvlle);
  const INTEGER iout = *a.unit, iprint = *a.print, n = *a.n, nc = *a.nvl;
  if (iprint >= 1) {
    FLine l;
    funit_write(iout, l.A("ENTERING ").A(name).A(" T=").E(14, 6, *a.t).A(" P=").E(14, 6, *a.p)
                          .A(" GTOL=").E(12, 4, *a.gtol).A(" IFIXLW=").I(3, *a.ifixlw)
                          .A(" ITPFIX=").I(3, *a.itpfix).A("  IEOS=").I(3, *a.ieos)
                          .A(" KXFLAG=").I(3, *a.kxflag).A(" KXOPT=").I(3, *a.kxopt)
                          .A(" INITFL=").I(3, *a.initfl).str());
  }
  ihvlle = 2;
  iigo = 0;
  FwLoop f{iout, iout, nc, n, *a.initfl, iprint, *a.ieos, *a.kxflag, *a.itpfix, a.flags,
           *a.iffail, *a.deriv, *a.ifixlw, *a.kxopt, *a.print_copy, *a.first, *a.rate, a.z,
           Vec<REAL>(a.z, n), Vec<REAL>(a.x, n), Vec<REAL>(a.y, n), Vec<REAL>(a.k, n),
           Vec<REAL>(a.xs, n), Vec<REAL>(a.ys, n), *a.t, *a.p, *a.gflsh, *a.gtol, *a.ftotlq,
           *a.fliqhc, *a.fwater, *a.fvapor, Vec<REAL>(a.work[0], n), Vec<REAL>(a.work[1], n),
           Vec<REAL>(a.work[2], n), Vec<REAL>(a.work[3], n), Vec<REAL>(a.work[4], n), *a.zwater,
           *a.zv, *a.zl, Vec<const REAL>(a.tc, nc), *a.dissolved, a.options};
  f.scheme = fwl::Scheme::kEstimate;
  f.watch = watch;
  f.dfktol = fwl::kEstimateKTol;
  f.limit = fwl::kEstimateLimit;
  f.loose_at_limit = true;
  const fwl::End end = f.run();
  if (end == fwl::End::kStopped) {
    iigo = f3b::kGoOn;
    if (iprint >= 1) {
      FLine l;
      funit_write(iout, l.A(" ").A(name).A("- 1930  FV FLHC FW=").E(14, 6, *a.fvapor)
                            .E(14, 6, *a.fliqhc).E(14, 6, *a.fwater).str());
      l.clear();
      funit_write(iout, l.A(" ").A(name).A("- 1930  YWD= ").E(14, 6, g_ths.ywd).A("  XWD= ")
                            .E(14, 6, g_ths.xwd).str());
      l.clear();
      funit_write(iout, l.A(" ").A(name).A("- 1930  IHVLLE=").I(3, ihvlle).str());
    }
  } else {
    *a.spare = std::fabs(*a.gflsh);
    iigo = f3b::kFinished;
    if (iprint == 3) {
      FLine l;
      for (INTEGER i = 1; i <= n; ++i) {
        if (!(f.zv(i) > 0.0)) continue;
        l.clear();
        funit_write(iout, l.I(5, i).E(12, 4, f.zv(i)).E(12, 4, f.y(i)).E(12, 4, f.x(i))
                              .E(12, 4, f.k(i)).E(12, 4, f.xstor(i)).E(12, 4, f.ystor(i))
                              .E(12, 4, f.xkstor(i)).str());
      }
      l.clear();
      funit_write(iout, l.E(12, 4, *a.rate).E(12, 4, *a.fvapor).E(12, 4, *a.ftotlq).str());
    }
  }
  ihvlle = 0;
  if (iprint >= 1) {
    FLine l;
    funit_write(iout, l.A(" LEAVING ").A(name).A(" - IIGO=").I(3, iigo).str());
  }
}

}  // namespace

void FLAS3B(const IsoFlash& a, INTEGER& iigo) {
  estimate("FLAS3B", fwl::Watch::kSecondLiquid, a, iigo);
}

void FLS3W2(const IsoFlash& a, INTEGER& iigo) { estimate("FLS3W2", fwl::Watch::kMainCall, a, iigo); }

}  // namespace tvx
