// Shared fixture of the specified-fraction flash tests: a database of a
// component list under Peng-Robinson (kij 0, see fwtest.hpp), calls of the
// specified-fraction solvers, and independent bubble and dew points by
// fugacity iteration on the closed-form Peng-Robinson of the K-value tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "flash/flasl1.hpp"
#include "flash/flasl2.hpp"
#include "tests/flash3/fwtest.hpp"
#include "tools/lib/tvxcorr.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::frtest {

using kvtest::RVec;
using eostest::Component;

// One solve and what it left.
struct Solve {
  INTEGER iffail = -1;
  REAL t = 0, p = 0, ftotlq = 0, fliqhc = 0, fwater = -1;
  RVec x, y, k;
};

enum class Solver { kFlasl1, kFlasl2 };

class FracFiles : public fwtest::FlashFiles {
 protected:
  Solve solve(Solver which, const RVec& z, INTEGER itpfix, REAL v, REAL t, REAL p, INTEGER iprint = 0) {
    const std::size_t n = z.size();
    Solve s;
    s.x.assign(n, 0.0);
    s.y.assign(n, 0.0);
    s.k.assign(n, 0.0);
    RVec a1(n), a2(n);
    FracFlash a;
    a.ncvl = a.nctot = static_cast<INTEGER>(n);
    a.iprint = iprint;
    a.itpfix = itpfix;
    a.z = z.data();
    a.x = s.x.data();
    a.y = s.y.data();
    a.k = s.k.data();
    a.t = t;
    a.p = p;
    a.fvapor = v;
    a.aux1 = a1.data();
    a.aux2 = a2.data();
    if (which == Solver::kFlasl1) FLASL1(a);
    else FLASL2(a);
    s.iffail = a.iffail;
    s.t = a.t;
    s.p = a.p;
    s.ftotlq = a.ftotlq;
    s.fliqhc = a.fliqhc;
    s.fwater = a.fwater;
    return s;
  }

  // As open_comps, with the enthalpies of the equation of state on ideal-gas
  // enthalpies, so that a flash through FLASH can evaluate the stream's
  // enthalpy: every component takes methane's Aly-Lee heat capacity (DIPPR
  // 801, Perry's 8th ed., Table 2-156).
  void open_with_enthalpy(const std::vector<Component>& comps) {
    open_comps(comps, 0, th::kRouteEos, [&](DatabaseSpec& spec) {
      spec.correlations = {methane_heat_capacities(static_cast<int>(comps.size()))};
      for (int slot : {th::kSlotHL, th::kSlotHV}) {
        spec.method_sets[0].code[slot] = 101;
        spec.method_sets[0].dir[slot] = 1;
      }
    });
  }

  std::vector<RVec> no_kij() const { return std::vector<RVec>(comps_.size(), RVec(comps_.size(), 0.0)); }

  // Independent saturation point by fugacity iteration at fixed T (P
  // sought) or fixed P (T sought): bubble (V 0, x = z) or dew (V 1, y = z);
  // the incipient phase by successive substitution, the variable by a
  // secant on ln(sum) = 0 (sum of K z, or of z/K).
  struct Sat {
    REAL t = 0, p = 0;
    RVec inc;
  };
  Sat saturation(const RVec& z, bool bubble, bool psought, REAL t, REAL p) const {
    const std::size_t n = z.size();
    const auto kij = no_kij();
    // Incipient phase from Wilson's K-values (never the trivial z).
    RVec inc(n);
    REAL sw = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Component& c = comps_[i];
      const REAL kw = c.pc / p * std::exp(5.373 * (1 + c.omega) * (1 - c.tc / t));
      inc[i] = bubble ? kw * z[i] : z[i] / kw;
      sw += inc[i];
    }
    for (REAL& v : inc) v /= sw;
    auto lnsum = [&](REAL tt, REAL pp) {
      REAL s = 0;
      for (int it = 0; it < 500; ++it) {
        const RVec& xl = bubble ? z : inc;
        const RVec& yv = bubble ? inc : z;
        const kvtest::PrResult l = kvtest::pr_lnphi(comps_, kij, xl, tt, pp, false);
        const kvtest::PrResult v = kvtest::pr_lnphi(comps_, kij, yv, tt, pp, true);
        RVec nxt(n);
        s = 0;
        for (std::size_t i = 0; i < n; ++i) {
          const REAL k = std::exp(l.lnphi[i] - v.lnphi[i]);
          nxt[i] = bubble ? k * z[i] : z[i] / k;
          s += nxt[i];
        }
        REAL d = 0;
        for (std::size_t i = 0; i < n; ++i) {
          nxt[i] /= s;
          d = std::max(d, std::fabs(nxt[i] - inc[i]));
        }
        inc = nxt;
        if (d < 1e-14) break;
      }
      return std::log(s);
    };
    REAL a = psought ? std::log(p) : 1.0 / t;
    REAL fa = psought ? lnsum(t, p) : lnsum(t, p);
    REAL b = a * (psought ? 1.0 + 0.02 / std::max(std::fabs(a), 1.0) : 1.01);
    auto eval = [&](REAL u) { return psought ? lnsum(t, std::exp(u)) : lnsum(1.0 / u, p); };
    REAL fb = eval(b);
    for (int it = 0; it < 100 && std::fabs(fb) > 1e-13; ++it) {
      const REAL c = b - fb * (b - a) / (fb - fa);
      a = b;
      fa = fb;
      b = c;
      fb = eval(b);
    }
    Sat r;
    r.t = psought ? t : 1.0 / b;
    r.p = psought ? std::exp(b) : p;
    r.inc = inc;
    return r;
  }

  // Largest |ln(x phi_L) - ln(y phi_V)| over the present components at a
  // solve's answer: the feed as the existing phase, the incipient one from
  // the returned K-values (y = K z or x = z/K, normalised).
  REAL gap(const Solve& s, const RVec& z, bool bubble) const {
    fwtest::Result r;
    r.x = z;
    r.y = z;
    RVec& inc = bubble ? r.y : r.x;
    for (std::size_t i = 0; i < z.size(); ++i) inc[i] = bubble ? s.k[i] * z[i] : z[i] / s.k[i];
    return fugacity_gap(r, s.t, s.p);
  }
};

}  // namespace tvx::frtest
