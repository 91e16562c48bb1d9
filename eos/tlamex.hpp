// Apparent-equilibrium model of aqueous amine solutions with CO2 and H2S:
// molality-based equilibrium constants (exponentials of polynomials in 1/T,
// T in degrees Rankine), unit activity coefficients, Henry's law for the
// molecular acid gases, Raoult's law for water and the amines, and the pH
// from electroneutrality. Gives the K-values of water, CO2, H2S and the
// amines, their temperature derivatives, and the heats of absorption.
#pragma once
#include <cmath>

#include "platform/ftypes.hpp"

namespace tvx {

// Species vector of TLAMS2, 1-based positions.
inline constexpr int kSpHplus = 1, kSpOH = 2, kSpCO2 = 3, kSpHCO3 = 4, kSpCO3 = 5, kSpH2S = 6,
                     kSpHS = 7, kSpS = 8, kSpCount = 8;

// Fixed constants at the Rankine temperature tr: kfix = Kw, K1, K2, K3, K4
// (molality basis) and the Henry constants of CO2 and H2S in bar kg/mol.
void amine_fixed_constants(REAL tr, REAL* kfix, REAL& hco2, REAL& hh2s);

// K-values and heats for one liquid. Arguments in order: mode (<= 1 one
// pass, >= 2 also a pass at T - 0.02 R for derivatives and heats); speciation
// switch (any value is treated as 1); n (not read); p kPa; vapour pressures
// and their temperature derivatives (all components); t K; liquid mole
// fractions; out K-values and dK/dT (only the water, CO2, H2S and amine
// entries are written); out Q_CO2, Q_H2S (heat released per mole / R, in
// degrees Rankine); out status (1, or 2 with the solvent factor on K_CO2); out
// CO2 and H2S heat terms (zeroed first); solvent fraction w; dissociation
// coefficients (5 per amine); component indices of CO2, water, H2S (1-based,
// 0 none) and of the amines (na); heat-correlation switch; two words not
// read; solvent switches A and B; per-amine correlation switches; na;
// carbamate coefficients (5 per amine); molar masses kg/mol (all
// components). Returns the status of the pH search of the last pass (0
// converged, 1 iteration limit, 2 no sign change), or -1 when the solvent
// total is below 1e-6 and nothing but the heat terms was written.
int TLAMEX(int mode, int ispec, int n, REAL p, const REAL* pvap, const REAL* dpvap, REAL t,
           const REAL* x, REAL* kval, REAL* dkdt, REAL& qco2, REAL& qh2s, int& status,
           REAL& hco2, REAL& hh2s, REAL w, const REAL* cka, int ico2, int iwat, int ih2s,
           const INTEGER* iamine, int iheat, int unused23, int unused24, int isola, int isolb,
           const INTEGER* icorr, int na, const REAL* ckc, const REAL* mw);

// Charge-balance residual at ph: positive charges minus negative ones.
// kfix Kw, K1..K4; am, ka, kc per amine (na); mc, ms the total CO2 and H2S
// molalities; iflag > 0 when amines are present; ncarb the number of
// carbamate-forming amines. Out: carbamate, species (8), protonated and
// free amine molalities.
REAL TLAMS2(REAL ph, const REAL* kfix, const REAL* am, const REAL* ka, REAL mc, const REAL* kc,
            REAL ms, int iflag, int ncarb, int na, REAL* carb, REAL* spec, REAL* prot,
            REAL* free);

// Bracketed root search of f on [xlo, xhi] by bisection with three-point
// interpolation; status 0 converged, 1 iteration limit, 2 no sign change (x
// = xhi). Returns x; fx its residual.
template <class F>
REAL amine_root_search(const F& f, REAL tol, int nmax, int& status, REAL xlo, REAL xhi,
                       REAL& fx) {
  status = 0;
  REAL fa = f(xlo);
  if (fa == 0) return fx = fa, xlo;
  REAL fb = f(xhi);
  if (fb == 0) return fx = fb, xhi;
  if ((fa < 0 && fb < 0) || (fa > 0 && fb > 0)) {
    status = 2;
    fx = fb;
    return xhi;
  }
  REAL a = xlo, b = xhi, xl = xhi, fl = fb;  // (xl, fl): the last evaluated point
  const auto opposite = [](REAL u, REAL v) { return (u < 0 && v > 0) || (u > 0 && v < 0); };
  const auto near = [&](REAL step, REAL at, REAL res) {
    return std::fabs(step) <= tol * std::fmax(1.0, std::fabs(at)) &&
           std::fabs(res) <= 100 * tol;
  };
  for (int k = 1;; ++k) {
    if (nmax <= 0) {
      status = 1;
      break;
    }
    const bool interp = k <= nmax;
    bool to_interp = false, done = false;
    REAL xm = 0, fm = 0, d1 = 0;
    for (int it = 0; it < nmax; ++it) {
      xm = (a + b) / 2;
      fm = f(xm);
      xl = xm;
      fl = fm;
      if (fm == 0) return fx = fm, xm;
      if (opposite(fm, fb)) {
        const REAL fa0 = fa;
        a = b;
        fa = fb;
        fb = fa0;  // belongs to 2 xm - a
      }
      d1 = fm - fa;
      if (interp && (fb - fa) * fb > 2 * fm * d1) {
        to_interp = true;
        break;
      }
      b = xm;
      fb = fm;
      if (near(xm - a, xm, d1)) {
        done = true;
        break;
      }
    }
    if (done) break;
    if (!to_interp) {
      status = 1;
      break;
    }
    // Interpolation through a, xm and 2 xm - a.
    const REAL d2 = fb - fm;
    const REAL step = (xm - a) * fa * (1 + (d2 - d1) * fm / ((fb - fa) * d2)) / d1;
    const REAL xn = a - step, fn = f(xn);
    xl = xn;
    fl = fn;
    if (fn == 0 || near(step, xn, fn)) return fx = fn, xn;
    if (opposite(fn, fa)) {
      b = xn;
      fb = fn;
    } else {
      a = xn;
      fa = fn;
      b = xm;
      fb = fm;
    }
  }
  if (std::fabs(fa) < std::fabs(fb)) return fx = fa, a;
  fx = fl;
  return xl;
}

// The pH search of the model: amine_root_search over TLAMS2 with its
// arguments 2 to 14.
REAL TLAMS1(REAL tol, int nmax, int& status, REAL xlo, REAL xhi, REAL& resid, REAL& ph,
            const REAL* kfix, const REAL* am, const REAL* ka, REAL mc, const REAL* kc, REAL ms,
            int iflag, int ncarb, int na, REAL* carb, REAL* spec, REAL* prot, REAL* free);

}  // namespace tvx
