// Distillation curves of a component composition: the component TBP curve
// on a liquid-volume or weight basis and the chain that converts it into
// ASTM D86, TBP at 10 mmHg, ASTM D1160 and ASTM D2887 curves, each returned
// at 0, 5, ..., 100 percent distilled.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr int kCurvePoints = 21;  // 0, 5, ..., 100 percent distilled

// Curve kinds.
namespace crv {
inline constexpr INTEGER kNone = 0;
inline constexpr INTEGER kTbp = 1;         // TBP, liquid volume, 760 mmHg
inline constexpr INTEGER kD86 = 2;         // ASTM D86 (cracking-corrected)
inline constexpr INTEGER kD86Raw = 3;      // ASTM D86, cracking correction removed
inline constexpr INTEGER kTbp10 = 4;       // TBP at 10 mmHg
inline constexpr INTEGER kD1160 = 5;       // ASTM D1160 at 10 mmHg
inline constexpr INTEGER kD1160Atm = 6;    // ASTM D1160 at 760 mmHg
inline constexpr INTEGER kD2887 = 7;       // ASTM D2887
inline constexpr INTEGER kTbpWeight = 8;   // TBP, weight basis
}  // namespace crv

// Statuses of STMTBP.
inline constexpr INTEGER kCurveNoVolume = 1;  // no positive liquid volume (or weight)
inline constexpr INTEGER kCurveNoPoints = 2;  // no curve of the kind: the D86 method gives no points, or an unknown kind

// Curve end store, rewritten by every curve formed: the average boiling
// point of the first 1 % of the volume and the boiling point of the last
// boiling group (K).
struct CurveEnds {
  REAL tbp000 = 0.0;
  REAL tbp100 = 0.0;
};
extern CurveEnds g_crvend;

// The 21-point fraction table 0, 0.05, ..., 1.
extern const REAL kCurveFractions[kCurvePoints];

// Curve jflag (1..8) of the component flows f(c) of the nc components
// listed in order(1..nc) by ascending boiling point, with molecular weights
// mw(c), boiling points tb(c) (K) and specific gravities sg(c); k and j are
// the initial- and end-point fractions. ibp and ep receive the average
// boiling points of the first k and of the last 1 - j; curve the requested
// curve at the 21 fractions, tbpc the volume-basis TBP (not for kind 8).
// iwt nonzero asks for the weight basis (kind 8 sets it for the call and
// leaves it 0). iflag 1..5 below jflag (not 7) resumes the chain from the
// curves already held in curve and tbpc; it becomes jflag on success. The
// water flow f(iwater) is zeroed for the call and restored on every exit.
// cum and mid are work arrays of nc. ierr 0, kCurveNoVolume (curve not
// written) or kCurveNoPoints (D86 method 4, 5 or another value without a
// D86 conversion: curve and tbpc hold the TBP and iflag becomes 1; a jflag
// outside 1..8: nothing written). method
// is the D86 method (below 1 counts as 1); iprint >= 1 writes the tables to
// unit iunit.
void STMTBP(INTEGER& iflag, INTEGER jflag, INTEGER& ierr, INTEGER iprint, INTEGER iunit,
            INTEGER method, INTEGER iwater, INTEGER nc, const INTEGER* order, REAL k, REAL j,
            REAL& ibp, REAL& ep, INTEGER& iwt, const REAL* mw, const REAL* tb, const REAL* sg,
            REAL* f, REAL* cum, REAL* mid, REAL* curve, REAL* tbpc);

// The ASTM D86 cracking correction removed from a temperature (K): the x
// with x + 10^(0.00473 x - 1.587) = T in degrees F, for T above 475 F.
REAL d86_uncracked(REAL t);

// TBP at 10 mmHg from the normal boiling point (K), Maxwell-Bonnell, and
// back.
REAL tbp_at_10mmhg(REAL tb);
REAL tbp_at_760mmhg(REAL t10);

// Makes v(1..n) non-decreasing: whenever a point is not above the running
// value, the running value becomes that point and the earlier points are
// lowered to it.
void curve_non_decreasing(INTEGER n, REAL* v);

// Initial- and end-point fractions of the problem's percents (both taken
// as percents and divided by 100 when the end point exceeds 1).
void curve_fractions(REAL& k, REAL& j);

// Problem option words read by the curves.
namespace cvo {
inline constexpr int kCurveOption = 3;    // package-curve option (4: package curves)
inline constexpr int kD86Method = 5;      // D86 method
inline constexpr INTEGER kPackageCurve = 4;
inline constexpr INTEGER kPackageD86 = 5;  // D86 method of a package this library lacks
}  // namespace cvo

// The problem's water component when it lies in 1..nc, else 0.
INTEGER problem_water_in(INTEGER nc);

// Curve jflag of the class-1 composition x(1..nc) of the current problem:
// the components sorted by boiling point, their constants, the problem's
// percents, D86 method and water component, the basis iwt (0 volume,
// nonzero weight). Returns the status of STMTBP (curve written on 0).
INTEGER composition_curve(INTEGER jflag, REAL* x, INTEGER nc, INTEGER iwt, REAL* curve);

// The same through the curve routine run (STMTBP or a stand-in with its
// arguments) with water component iwater.
using StmtbpRoutine = void (*)(INTEGER&, INTEGER, INTEGER&, INTEGER, INTEGER, INTEGER, INTEGER, INTEGER,
                               const INTEGER*, REAL, REAL, REAL&, REAL&, INTEGER&, const REAL*, const REAL*,
                               const REAL*, REAL*, REAL*, REAL*, REAL*, REAL*);
INTEGER composition_curve(INTEGER jflag, REAL* x, INTEGER nc, INTEGER iwt, REAL* curve, StmtbpRoutine run,
                          INTEGER iwater);

}  // namespace tvx
