// One call of the isothermal flash dispatch FLASTP with its own storage for
// all 45 arguments: a feed z (water component w, 0 none) at 300 K and
// 1000 kPa unless changed, critical temperatures 300 K unless given.
#pragma once
#include <array>
#include <vector>

#include "flashdrv/flastp.hpp"

namespace tvx::fltest {

struct IsoCall {
  using RV = std::vector<REAL>;
  INTEGER unit = 0, unit2 = 0, nvl = 0, n = 0, initfl = 0, print = 0, ieos = 0, kxflag = 0,
          itpfix = 0, iffail = -1, deriv = 0, ifixlw = 0, kxopt = 1, print_copy = 0, first = 0;
  std::vector<INTEGER> flags;
  REAL rate = 100.0, t = 300.0, p = 1000.0, gflsh = 0, gtol = 1e-5, ftotlq = 0, fliqhc = 0,
       fwater = 0, fvapor = 0, spare = 0, var = 0, zwater = 0, zv = 1, zl = 0, dissolved = 0;
  RV z, x, y, k, xs, ys, tc;
  std::array<RV, 5> work;
  std::array<REAL, 3> steps = {0.0, 30.0, 0.0};

  IsoCall(const RV& feed, INTEGER water) : z(feed) {
    const std::size_t m = z.size();
    nvl = n = static_cast<INTEGER>(m);
    flags.assign(m, 0);
    for (std::size_t i = 0; i < m; ++i) flags[i] = z[i] > 0 ? 1 : 0;
    x = y = xs = ys = RV(m, 0.0);
    k = RV(m, 1.0);
    tc = RV(m, 300.0);
    for (RV& w : work) w.assign(m, 0.0);
    if (water > 0) zwater = z[static_cast<std::size_t>(water - 1)];
  }
  IsoFlash args() {
    IsoFlash a;
    a.unit = &unit; a.unit2 = &unit2; a.nvl = &nvl; a.n = &n; a.initfl = &initfl; a.print = &print;
    a.ieos = &ieos; a.kxflag = &kxflag; a.itpfix = &itpfix; a.flags = flags.data(); a.iffail = &iffail;
    a.deriv = &deriv; a.ifixlw = &ifixlw; a.kxopt = &kxopt; a.print_copy = &print_copy; a.first = &first;
    a.rate = &rate; a.z = z.data(); a.x = x.data(); a.y = y.data(); a.k = k.data(); a.xs = xs.data();
    a.ys = ys.data(); a.t = &t; a.p = &p; a.gflsh = &gflsh; a.gtol = &gtol; a.ftotlq = &ftotlq;
    a.fliqhc = &fliqhc; a.fwater = &fwater; a.fvapor = &fvapor;
    for (int w = 0; w < 5; ++w) a.work[static_cast<std::size_t>(w)] = work[static_cast<std::size_t>(w)].data();
    a.spare = &spare; a.var = &var; a.step = &steps[0]; a.steps = &steps[1]; a.zwater = &zwater;
    a.zv = &zv; a.zl = &zl; a.tc = tc.data(); a.dissolved = &dissolved;
    return a;
  }
  void run() {
    IsoFlash a = args();
    FLASTP(a);
  }
};

}  // namespace tvx::fltest
