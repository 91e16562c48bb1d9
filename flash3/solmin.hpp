// Numerical engine of the Gibbs-energy flash at fixed T, P and feed: the
// fugacity evaluation of a trial phase (EOS), successive substitution of the
// split (DIRSUB, CLSOLV) and of the stationary-point search of the tangent-
// plane distance (STASUB, HEBMIN), the second-order minimisation of the
// split's Gibbs energy (SOLMIN), the trust-region step (DIACOR, LDLDEC) and
// vector utilities. All Gibbs quantities are divided by RT and measured
// from the feed potentials d_i = ln z_i + ln phi_i(z) (ln z_i = -30 for
// z_i <= 0). Vectors hold nc entries, matrices 50 x nc (leading dimension 50).
#pragma once
#include <array>

#include "flash3/flcald.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Flash scratch words of the Gibbs flash.
struct GibbsFlashWords {
  INTEGER eos_calls = 0;        // EOS calls
  INTEGER eos_deriv_calls = 0;  // EOS calls with composition derivatives
  INTEGER eval_failed = 0;      // 1 once an evaluation did not run (kept until reset)
  INTEGER feed_root = 0;        // root of the feed's lower Gibbs sum: 1 liquid, -1 vapour
  // Evaluations on the vapour root whose one real root the liquid's
  // evaluation by the same method shares (it gives the same numbers).
  // Counted beside eos_calls: a run of vapour-root evaluations that all
  // counted here would repeat itself number for number on the liquid root.
  INTEGER shared_root = 0;
};
extern GibbsFlashWords g_gbfl;

namespace gbm {
inline constexpr INTEGER kLiquid = 1, kVapour = -1, kLower = 0;  // EOS phase codes
inline constexpr INTEGER kValues = 1, kDerivs = 2;               // EOS derivative requests
inline constexpr int kLd = 50;                                   // leading dimension
inline constexpr REAL kLnZeroFeed = -30.0;
}  // namespace gbm

// The root of a composition that an evaluation on the root of the lower
// Gibbs sum did not pick (the kind g_gbfl.feed_root does not name), where
// that evaluation formed it too: the numbers an evaluation asked for that
// root gives at the same T and P (ln phi as EOS hands it out, and Z). With
// one real root the vapour's evaluation stands for both: the liquid is
// picked, and the vapour's numbers are the same ones.
struct OtherRoot {
  bool known = false;
  REAL z = 0.0;
  std::array<REAL, gbe::kMaxComp> lnphi{};
};

// ln phi of x (normalised inside) for the liquid root (iphase 1), the
// vapour root (-1) or the root of the lower Gibbs sum (0, a tie takes the
// liquid); with ideriv 2 also dlnphi(i, j) = d ln phi_i/dn_j at one mole.
// ierr 0; an evaluation that did not run leaves its outputs and sets
// g_gbfl.eval_failed. With iphase 0 and values only, `other` (when given)
// receives the root not handed out (OtherRoot).
void EOS(INTEGER nc, INTEGER ideriv, INTEGER iphase, INTEGER& ierr, REAL t, REAL p, REAL& z,
         const REAL* x, REAL* lnphi, REAL* dlnphi, OtherRoot* other = nullptr);

// Phase fraction and phases of z at K = exp(lnk) (Rachford-Rice with a
// 1e-10 tolerance). Returns the split's code: 0 two phases, 2 and 3 one
// phase (vf at its bound); 1 (all K 1) and 4 (no convergence) fail: their
// message goes to the run history, the caller decides.
INTEGER CLSOLV(INTEGER nc, REAL* x, REAL* y, const REAL* z, const REAL* lnk, REAL& vf);

// One substitution step of the split from lnk: phases by CLSOLV, lnknew =
// ln phi_L - ln phi_V, dlnk = lnknew - lnk, gmax = max |dlnk|, ssq = sum
// z dlnk^2, the tangent-plane distances of both phases and obfun = (1 - vf)
// tpdx + vf tpdy. Returns CLSOLV's code (nothing else is formed when it
// failed).
INTEGER DIRSUB(INTEGER nc, REAL t, REAL p, REAL* x, REAL* y, const REAL* z, const REAL* lnk,
               REAL* lnknew, REAL& vf, REAL* dlnk, REAL& ssq, REAL& gmax, const REAL* d,
               REAL& tpdx, REAL& tpdy, REAL& obfun, REAL& zl, REAL& zv, INTEGER iprt);

// One substitution step of the stationary-point search from ln W: W, ln W
// new = d - ln phi(W), delta, wssq = sum W delta^2, dmax = max |delta| and
// the modified distance tm = 1 - sum W (delta + 1). W is evaluated on the
// EOS root `root` (vapour, or the root of the lower Gibbs sum).
void STASUB(INTEGER nc, REAL t, REAL p, const REAL* z, const REAL* lnw, REAL* w, REAL* lnwnew,
            REAL* delta, const REAL* d, REAL& wssq, REAL& dmax, REAL& tm,
            INTEGER root = gbm::kVapour);

// Stationary point of the tangent-plane distance from the trial phase w
// (overwritten by the last point): accelerated substitution, then at most
// 20 trust-region steps in 2 sqrt(W). iret 1 stopped early on a negative
// distance (nostop 0), 2 stationary; iunst 1 when the feed is unstable;
// tpd the last modified distance; every evaluation of W on the EOS root
// `root` (vapour, or the root of the lower Gibbs sum). The search stops
// as stable where, not below the plane, it is plainly heading for the
// trivial solution z, or for `held` where given: another phase at the same
// tangent plane (the other phase of a split whose potentials d are), which
// is a minimum at distance 0 all the same.
void HEBMIN(INTEGER nc, INTEGER nostop, INTEGER& iret, INTEGER& iunst, REAL t, REAL p, REAL* w,
            const REAL* z, const REAL* d, REAL& tpd, INTEGER iprt, INTEGER root = gbm::kVapour,
            const REAL* held = nullptr);

// Minimum of the split's Gibbs energy in the liquid and vapour mole numbers
// xl, xv (xl + xv = z throughout): at most 20 trust-region steps; icode 1
// when they ran out or a step search failed, the amounts then hold the last
// accepted point.
void SOLMIN(INTEGER nc, INTEGER, REAL t, REAL p, REAL* xl, REAL* xv, const REAL* z, REAL& zl,
            REAL& zv, REAL g0, INTEGER iprt, INTEGER& icode);

// Trust-region step s of (H + mu I) s = r with |s| near delta (relative
// tolerance tol on |s|^2/delta^2): Hebden iteration on the shift mu with a
// bracket. a, w1, w2: work. False when 100 shifts gave no step.
bool DIACOR(INTEGER nc, INTEGER ld, const REAL* h, REAL* a, const REAL* r, REAL& delta, REAL tol,
            REAL& mu, REAL* s, REAL* w1, REAL* w2, REAL& snorm);

// Mode 1: A = L D L' in place without pivoting (D on the diagonal, the unit
// lower factor below); false when a pivot is not positive. Mode 2: solves
// with the stored factors, b overwritten by the solution.
bool LDLDEC(INTEGER ld, INTEGER n, REAL* a, REAL* b, INTEGER mode);

// s = sum of v; with inorm not 0 and s not 0 v is divided by s.
void SUM(INTEGER n, REAL* v, REAL& s, INTEGER inorm);
// b := a.
void VCOPY(INTEGER n, const REAL* a, REAL* b);
// s = sum of x; xn = x / s unless s is 0 or 1/s is 0 (xn unchanged).
void XNORM(INTEGER n, const REAL* x, REAL* xn, REAL& s);

}  // namespace tvx
