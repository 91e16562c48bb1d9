// Interpolation in a table of points by a local quadratic (or odd cubic)
// through three neighbouring points, with the interval and coefficients of
// the last fit kept by the caller.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Value at x of the table (X(i), Y(i)), i = 1..n, into v. An incoming v
// above 95000 asks for the extremum check: a fit whose turning point falls
// between the data and x is refitted as y = c1 x^3 + c2 x + c3, and failing
// that replaced by a straight line. c(1..3) are the coefficients used, k the
// interval they were fitted on, negative while they are an odd cubic (reused
// while x stays in it below its middle point; 0 after a straight line). The
// model order of the last call (2 or 3) stands in the arena head block. A
// table of one point, or of two points with equal abscissae, gives the line
// through the origin (the constant Y(1) when X(1) is 0); n below 1 gives 0.
void TBLINT(const REAL* X, const REAL* Y, INTEGER n, REAL x, REAL& v, REAL* c, INTEGER& k);

}  // namespace tvx
