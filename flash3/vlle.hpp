// Pieces the vapour-liquid-liquid flash stages share: the K-value call they
// make (KCALC1 by default; a test may put a scripted stand-in in its place),
// the views of the two-liquid work arrays, the copy of a liquid's own
// coefficients and the failure warning issued by message threshold.
#pragma once
#include "platform/fview.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace vlle {
inline constexpr INTEGER kMsgWarning = 1000000213;  // the message that prints the text buffer
// Phase options of the K-value calls: both phases; the vapour's fugacity
// coefficients of the previous call kept; the liquid's kept.
inline constexpr INTEGER kBoth = 12;
inline constexpr INTEGER kKeepVapour = 1012;
inline constexpr INTEGER kKeepLiquid = 112;
inline constexpr INTEGER kKxflag = 1;  // rigorous K-values
inline constexpr REAL kNoShare = -1.0;  // share of a result without two liquids
}  // namespace vlle

// KCALC1's argument list.
using VlleKcalc = void (*)(INTEGER ncvl, INTEGER nctot, REAL* x1, REAL* x2, REAL* kval, REAL temp,
                           REAL pres, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv,
                           INTEGER kxflag, INTEGER& istat, REAL frac1, REAL frac2, INTEGER* ipres,
                           REAL& arg14, INTEGER& ier);
extern VlleKcalc g_vlle_kcalc;

// K = y/x of the vapour y over the liquid x for nc components (rigorous, no
// derivatives, both non-water fractions 1.0); ier > 0 is a failure.
void vlle_kvalues(INTEGER nc, REAL* y, REAL* x, REAL* k, REAL t, REAL p, INTEGER iphopt,
                  INTEGER* flags, REAL& arg, INTEGER& ier);

// The two-liquid work arrays of the stream the flash works on (thermo/thblk.hpp,
// g_l2p): set() is false when no stream's record is pointed to.
struct TwoLiquid {
  static bool set();
  static REAL& share(int liq);
  static Vec<REAL> vec(int liq, int v, INTEGER n);  // l2p::kVec*
  static Vec<REAL> dcoef(INTEGER n);                // distribution coefficients x1/x2
};

// coef(i) = exp of the liquid's own ln coefficient as the last K-value call
// left it: ln gamma for a liquid activity model, else the liquid's ln phi.
void vlle_liquid_coef(INTEGER nc, Vec<REAL> coef);

// The failure text: in the message text buffer, after " ** WARNING ** " on
// the report unit, and registered as message 1000000213.
void vlle_warning(INTEGER unit, Str text);

}  // namespace tvx
