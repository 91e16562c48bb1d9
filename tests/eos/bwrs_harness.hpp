// Test harness of the BWRS equation of state: component parameters from
// Starling's generalised correlation and the parameter vector of code 110.
#pragma once
#include <cmath>
#include <vector>

#include "eos/xbwrs.hpp"

namespace tvx::eostest {

using BVec = std::vector<REAL>;

// Critical temperature (K), critical density (mol/L) and acentric factor.
struct BwrsComponent {
  const char* name;
  REAL tc, rhoc, omega;
};
// Critical constants of the reference equations (NIST: Setzmann and Wagner
// 1991; Buecker and Wagner 2006; Lemmon, McLinden and Wagner 2009; Buecker
// and Wagner 2006 for n-butane).
inline constexpr BwrsComponent kBwMethane{"methane", 190.564, 10.139, 0.01142};
inline constexpr BwrsComponent kBwEthane{"ethane", 305.322, 6.857, 0.0995};
inline constexpr BwrsComponent kBwPropane{"propane", 369.89, 5.0, 0.1521};
inline constexpr BwrsComponent kBwButane{"n-butane", 425.125, 3.922, 0.201};

// Starling's generalised correlation of the eleven parameters in Tc, rho_c
// and omega (Starling, Fluid Thermodynamic Properties for Light Petroleum
// Systems, Gulf, 1973; Starling and Han, Hydrocarbon Processing 51 (1972)
// 129): A_j + B_j omega for B0, A0, C0, gamma, b, a, alpha, c, D0, d, E0.
inline constexpr REAL kHanA[11] = {0.443690, 1.28438,   0.356306,  0.544979,  0.528629, 0.484011,
                                   0.0705233, 0.504087, 0.0307452, 0.0732828, 0.006450};
inline constexpr REAL kHanB[11] = {0.115449, -0.920731, 1.70871,  -0.270896, 0.349261, 0.754130,
                                   -0.044448, 1.32245,  0.179433, 0.463492,  -0.022143};

// The eleven parameters in psia, ft3, lbmol and R, Starling's order.
inline BVec starling_parameters(const BwrsComponent& c) {
  const REAL r = kBwrsR, tc = kBwrsRankinePerK * c.tc;
  const REAL rc = c.rhoc * 0.0624279606;  // mol/L to lbmol/ft3
  const REAL w = c.omega;
  auto f = [&](int k) { return kHanA[k] + kHanB[k] * w; };
  return {f(0) / rc,
          f(1) * r * tc / rc,
          f(2) * r * std::pow(tc, 3) / rc,
          f(3) / (rc * rc),
          f(4) / (rc * rc),
          f(5) * r * tc / (rc * rc),
          f(6) / std::pow(rc, 3),
          f(7) * r * std::pow(tc, 3) / (rc * rc),
          f(8) * r * std::pow(tc, 4) / rc,
          f(9) * r * tc * tc / (rc * rc),
          (kHanA[10] + kHanB[10] * w * std::exp(-3.8 * w)) * r * std::pow(tc, 5) / rc};
}

// Real data of code 110: 1 - k_ij per pair, then the parameters (nc x 11,
// column-major), their square roots and their cube roots.
struct BwrsData {
  int nc, np;
  BVec v;
  BwrsData(const std::vector<BwrsComponent>& comps, const BVec& kij = {})
      : nc(static_cast<int>(comps.size())), np(std::max(1, nc * (nc - 1) / 2)) {
    v.assign(np + 33 * nc, 0.0);
    for (int k = 0; k < np; ++k) v[k] = 1.0 - (k < static_cast<int>(kij.size()) ? kij[k] : 0.0);
    for (int i = 0; i < nc; ++i) {
      const BVec p = starling_parameters(comps[i]);
      for (int k = 0; k < 11; ++k) {
        v[np + k * nc + i] = p[k];
        v[np + 11 * nc + k * nc + i] = std::sqrt(p[k]);
        v[np + 22 * nc + k * nc + i] = std::cbrt(p[k]);
      }
    }
  }
  const REAL* omk() const { return v.data(); }
  const REAL* par() const { return v.data() + np; }
  const REAL* psq() const { return par() + 11 * nc; }
  const REAL* pcr() const { return par() + 22 * nc; }
};

struct BwrsOut {
  REAL z = -7, hdep = -7, sdep = -7, cp = -7, cv = -7, cpcv = -7;
  INTEGER istat = -1;
  BVec phi, dphit;
};

inline BwrsOut bwrs_run(const BwrsData& d, int mode, int phase, int ider, REAL t, REAL p,
                        const BVec& x, std::vector<INTEGER> isw = {}) {
  BwrsOut o;
  o.phi.assign(d.nc, -99.0);
  o.dphit.assign(d.nc, -99.0);
  if (isw.empty()) isw.assign(d.nc, 1);
  XBWRS(x.data(), d.nc, mode, phase, ider, isw.data(), t, o.cp, p, o.z, &o.istat, o.hdep, o.sdep,
        o.phi.data(), o.dphit.data(), d.omk(), d.par(), d.psq(), d.pcr(), o.cv, o.cpcv, d.np);
  return o;
}

}  // namespace tvx::eostest
