// Fugacity coefficients with composition derivatives for the Gibbs-energy
// flash: the liquid (FLCALD) and vapour (FVCALD) evaluators over the main
// equation-of-state evaluation FUGEOS of the K-value slot, with real roots
// only and its per-temperature parameter cache; the shared result block;
// and the alpha, mixing-rule and cubic entries (TDALFA, TDCMIX, TDCEOS) over
// the cubic kernels.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

namespace gbe {
inline constexpr int kMaxComp = 50;  // components of a Gibbs flash
}  // namespace gbe

// Result block of the last evaluation: column 0 holds ln phi_i (without
// ln P), columns 1..nc n d ln phi_i/dn_j at one mole when composition
// derivatives were asked for (50 rows, columns 0..50).
struct GibbsEosResult {
  std::array<REAL, gbe::kMaxComp*(gbe::kMaxComp + 1)> w{};
  // 1 when the last evaluation ran and its root is the one real root of
  // the cubic's window (EosPhaseOut::lone): the other phase's evaluation
  // by the same method and slot gives the same numbers; else 0.
  INTEGER lone = 0;
  REAL& operator()(int i, int j) { return w[static_cast<std::size_t>(i - 1 + gbe::kMaxComp * j)]; }
  REAL* column(int j) { return w.data() + gbe::kMaxComp * j; }
};
extern GibbsEosResult g_gbres;

// Liquid phase of nc components (at most 50) of mole fractions x at t (K),
// p (kPa), from K-value slot 2 when the K-value method's liquid switch is 2,
// else slot 1. iopt: hundreds digit 1 adds the composition derivatives,
// else units digit 1 the temperature derivatives. ilnp 1 adds ln P to
// lnphi (giving ln(f_i/x_i)). Code 122 with composition derivatives asked
// for gives temperature derivatives on its first call (first 0, then set to
// 1); codes 122, 110 and 204 form the composition derivatives by
// perturbation. ierr: 0, or the status of an evaluation that did not run
// (kNotAvailable for a method this evaluator does not cover, the activity
// route included; kEosNoData when the slot's data are missing): lnphi and
// z are then not written. The K-value method code and slot selector are
// restored; the pseudo-root words are not touched.
void FLCALD(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER iopt,
            INTEGER, INTEGER, INTEGER ilnp, INTEGER& ierr, INTEGER& first);

// Vapour phase, always from K-value slot 1; otherwise as FLCALD.
void FVCALD(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER iopt,
            INTEGER, INTEGER, INTEGER ilnp, INTEGER& ierr, INTEGER& first);

// FVCALD of values only without ln P (iopt 0, ilnp 0) that also answers
// FVDENS of the same phase from the root it solved: true where that root
// is a liquid's by density.
bool fvcald_dense(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z,
                  INTEGER& ierr);

// True when FLCALD evaluates the method and slot FVCALD does: the K-value
// method's liquid switch is not 2, its slot selector names slot 1 and its
// route is the equation of state's.
bool liquid_as_vapour();

// True where the vapour evaluator's real root of x (nc components, t K, p
// kPa) is a liquid's by density (cubic_liquid_density: denser than the
// cubic's critical density on an isotherm with a loop); false for a
// vapour-like root, a method without a cubic, or an evaluation that did
// not run.
bool FVDENS(INTEGER nc, const REAL* x, REAL t, REAL p);

// Attraction parameters a_i(T) = a_c,i alpha_i(T), sqrt(a_i) and the
// temperature derivatives (ider >= 2, >= 3) from the alpha forms; param
// holds the three parameters of component i in column i (leading
// dimension ld), in the order of the cubic data block (form 2: q1 + q2 (1 -
// Tr^q3), as every other route of the block evaluates it).
void TDALFA(const REAL* sqac, const REAL* param, const INTEGER* iform, INTEGER ider, INTEGER ld,
            INTEGER nc, REAL t, const REAL* tc, REAL* sqa, REAL* a, REAL* dadt, REAL* d2adt);

// Quadratic mixing rule with the pair factors f_ij (pairs (1,2), (1,3),
// (2,3), ...) and their temperature derivatives: a_m, b_m, the partial
// quantities and, at ider 4, the composition matrices (element (j, i) of
// the one of a is 2 a_ij - abar_i).
void TDCMIX(const REAL* sqa, const REAL* dadt, const REAL* d2adt, const REAL* b, const REAL* f,
            const REAL* dfdt, const REAL* d2fdt, INTEGER ider, INTEGER np, INTEGER nc,
            const REAL* x, REAL& am, REAL& damdt, REAL& d2amdt, REAL* abar, REAL* dabardt,
            REAL* amat, REAL& bm, REAL& dbmdt, REAL& d2bmdt, REAL* bbar, REAL* dbbardt,
            REAL* bmat);

// Generalised cubic (v - c1 b)(v - c2 b) for phase 1 (vapour, largest real
// root) or 2 (liquid, smallest): z, ln phi and, at ider 4, the composition
// matrix n d ln phi_i/dn_j (nc x nc). ln phi goes also to column 0 of the
// result block, the matrix to its columns 1..nc.
void TDCEOS(REAL am, REAL damdt, REAL d2amdt, const REAL* abar, const REAL* dabardt,
            const REAL* amat, REAL bm, REAL dbmdt, REAL d2bmdt, const REAL* bbar,
            const REAL* dbbardt, const REAL* bmat, INTEGER iphase, INTEGER ider, INTEGER nc,
            REAL p, REAL p0, REAL c1, REAL c2, REAL t, REAL& z, REAL& dzdt, REAL& dzdp,
            REAL* lnphi, REAL* dlnphidt, REAL* dlnphidp, REAL* dlnphidn);

}  // namespace tvx
