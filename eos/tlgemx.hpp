// Excess-Gibbs (Huron-Vidal) mixing rule of the cubic equations of state and
// its two activity models: a/b = sum x_i a_i/b_i + (R T/q0) gE/(R T),
// b = sum x_i b_i, with q0 fixed by the denominator constants of the cubic.
// Codes 109 and 112 take gE from NRTL (T8NRTL), code 113 from UNIFAC
// (T8UNIF); the callers then mix with TLGEMX and solve with TLCEOS.
#pragma once
#include "eos/tlalfa.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Excess-Gibbs model interface, shared by T8NRTL and T8UNIF (one argument
// list, positions in the comments; "not read" arguments are passed through
// for the callers' convenience):
//   1 x (nc)          2 t (K)           3 p (not read)     4 nc
//   5 iopt: option word; tens digit: T8UNIF copies the diagonal of lmat to
//     ldiag (T8NRTL ends the run); hundreds digit (T8NRTL) / iopt >= 10
//     (T8UNIF): composition matrix; units digit 3: dh/dT into position 24
//   6 rpar: real words of the method data (T8UNIF writes Psi and dPsi/dT)
//   7 nr (not read)   8 ipar: integer words (T8NRTL writes its cache state)
//   9 ni (not read)  10 cache: T8NRTL's 4 nc^2 + 1 reals (tau, G, dG/dT,
//     dtau/dT, temperature of the kept values)
//  11 (not read)     12 (not read)     13 (not read)
//  14 rwork, 15 its length: T8NRTL 4 nc column sums; T8UNIF UNIFAC work
//  16 iwork, 17 its length: T8UNIF UNIFAC work
//  18 ln gamma (nc)  19 d ln gamma/dT (nc)
//  20 ldiag: diagonal of lmat (T8UNIF, tens digit 1)
//  21 lmat(i, k) = n d ln gamma_i/dn_k (nc x nc, symmetric)
//  22 g = gE/(R T)   23 h = -dg/dT (1/K), so hE = h R T^2
//  24 dhdt: dh/dT when the units digit is 3 (may be null otherwise)
//  25 status: 0
using ExcessGibbsModel = void(const REAL* x, REAL t, REAL p, int nc, int iopt, REAL* rpar,
                              int nr, INTEGER* ipar, int ni, REAL* cache, int off4,
                              INTEGER* icache, int off3, REAL* rwork, int lrwork,
                              INTEGER* iwork, int liwork, REAL* lngam, REAL* dlngt,
                              REAL* ldiag, REAL* lmat, REAL& g, REAL& h, REAL* dhdt,
                              INTEGER& status);

// Words of the NRTL parameter record (1-based).
namespace nrtlrec {
inline constexpr int kForm = 2;       // temperature form 1..4
inline constexpr int kCacheMode = 5;  // 1 recompute every call, 2 keep per temperature
inline constexpr int kCacheState = 6; // 0 nothing kept, 1 kept for the stored temperature
inline constexpr int kPairWords = 7;  // form 4: one word per unlike pair
inline constexpr INTEGER kMsgTensDigit = 1990050110;  // fatal: tens digit in the option word
}  // namespace nrtlrec

// Size of T8NRTL's cache area.
inline int nrtl_cache_words(int nc) { return 4 * nc * nc + 1; }

// NRTL: tau and G from TLNRT1 when the temperature changed (or on every call
// in cache mode 1), scaled by row with the covolumes b_i (real word nc + 2 + i
// of the resident method data block) when the K-value method is 109 or 112;
// then TLNRT2. A non-zero tens digit in iopt ends the run.
ExcessGibbsModel T8NRTL;

// The resident method data T8NRTL reads: the method layer installs a routine
// that answers the K-value method code and the arena position of the method
// data block's real sector. While it is not installed no method set can be
// resident, and nothing is scaled.
struct NrtlMethodHook {
  bool (*kvalue_method)(INTEGER& code, INTEGER& rsec_pos) = nullptr;
};
extern NrtlMethodHook g_nrtl_method;

// UNIFAC: TLUNFT into the model reals, then TLUNIF; h = -sum x_i d ln
// gamma_i/dT. dh/dT (units digit 3) by a central difference of h.
ExcessGibbsModel T8UNIF;

// Mixing rule. In: a, da, d2a (nc each) of the pure components; b; lngam,
// dlngt, lmat (n d ln gamma_i/dn_k), g, h from the model; t; iopt 1 values,
// 2 first temperature derivatives, 3 d2a/dT2, 4 composition matrices; d1, d2
// the denominator constants (both 0: q0 = -1); x; dhdt = dh/dT of the model
// (read with iopt >= 3).
// Out: am, dam, d2am; abar = d(n a)/dn_i, dabart; dabarn(i, k) =
// d(n abar_i)/dn_k (as TLCEOS takes it); bm, dbm = d2bm = 0 always; bbar =
// b_i, dbbart = 0; dbbarn(i, k) = b_i. Outputs the option does not ask for
// are not touched.
void TLGEMX(const REAL* a, const REAL* da, const REAL* d2a, const REAL* b, const REAL* lngam,
            const REAL* dlngt, const REAL* lmat, REAL g, REAL h, REAL t, int iopt, int nc,
            REAL d1, REAL d2, const REAL* x, REAL& am, REAL& dam, REAL& d2am, REAL* abar,
            REAL* dabart, REAL* dabarn, REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar,
            REAL* dbbart, REAL* dbbarn, REAL dhdt);

// q0 of the rule for the denominator constants d1, d2.
REAL gemx_q0(REAL d1, REAL d2);

// Codes 109 and 112: T8NRTL on the NRTL reals (nr) and integer words (ni) of
// the method data, then TLGEMX, with the arguments and outputs of TLGEMX.
// The model's temperature cache is bypassed (it runs on a copy of the
// integer words in cache mode 1, with work of its own), so that callers
// sharing one method data block never read each other's kept values.
void nrtl_rule(const REAL* a, const REAL* da, const REAL* d2a, const REAL* b, REAL* nrtl_reals,
               int nr, const INTEGER* nrtl_ints, int ni, REAL t, REAL p, int iopt, int nc,
               REAL d1, REAL d2, const REAL* x, REAL& am, REAL& dam, REAL& d2am, REAL* abar,
               REAL* dabart, REAL* dabarn, REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar,
               REAL* dbbart, REAL* dbbarn);

// Code 113: T8UNIF on the UNIFAC reals and integer words of the method data
// (it keeps Psi in the reals), then TLGEMX with d1 = d2 = 0; the arguments
// and outputs of TLGEMX, work of its own.
void unifac_rule(const REAL* a, const REAL* da, const REAL* d2a, const REAL* b,
                 REAL* unifac_reals, int nr, INTEGER* unifac_ints, int ni, REAL t, REAL p,
                 int iopt, int nc, const REAL* x, REAL& am, REAL& dam, REAL& d2am, REAL* abar,
                 REAL* dabart, REAL* dabarn, REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar,
                 REAL* dbbart, REAL* dbbarn);

// The cubic block view of a code-113 method data block of nc components,
// nr reals and ni integer words: the per-component words are the last 6 nc
// reals and the alpha form codes the last nc integer words; the view's
// delta words are not the block's (the code's solver takes 0 and 0).
inline CubicBlock unifac_block_view(const INTEGER* isec, int ni, const REAL* rsec, int nr, int nc) {
  return CubicBlock{isec + (ni - nc), rsec + (nr - 6 * nc - 2), nc, 0};
}

}  // namespace tvx
