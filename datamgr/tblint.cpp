#include "datamgr/tblint.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/entblk.hpp"
#include "platform/fview.hpp"
#include "runtime/cubic.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr REAL kCheckFlag = 95000.0;
constexpr INTEGER kQuadratic = 2;
constexpr INTEGER kOddCubic = 3;

// c = (0, slope, intercept) of the line through (xa, ya) and (xb, yb); with
// equal abscissae the line through the origin and (xa, ya), or the constant
// ya when xa is 0.
void line(REAL xa, REAL ya, REAL xb, REAL yb, Vec<REAL> c) {
  c(1) = 0.0;
  if (xa != xb) {
    c(2) = (yb - ya) / (xb - xa);
    c(3) = ya - c(2) * xa;
  } else if (xa != 0.0) {
    c(2) = ya / xa;
    c(3) = 0.0;
  } else {
    c(2) = 0.0;
    c(3) = ya;
  }
}

// The extremum check of the fit on points i .. i + 2: a model whose turning
// point lies between the data and x is refitted as an odd cubic, and a
// rejected cubic becomes the line through the two points nearest x.
void check_extremum(Vec<const REAL> X, Vec<const REAL> Y, INTEGER i, REAL x, Vec<REAL> c,
                    INTEGER& order) {
  auto stands = [&](REAL tp) {
    return (tp <= X(i) && x >= X(i)) || (tp <= X(i + 1) && x >= X(i + 1)) ||
           (tp >= X(i + 1) && x <= X(i + 1)) || (tp >= X(i + 2) && x <= X(i + 2));
  };
  while (c(1) != 0.0) {
    if (order != kOddCubic) {
      if (stands(-c(2) / (2.0 * c(1)))) return;
      ROOT2(Y.at(i), X.at(i), kOddCubic, c.p);
      order = kOddCubic;
      continue;
    }
    const REAL q = -c(2) / (3.0 * c(1));
    if (q < 0.0) return;  // no turning point
    const REAL r = std::sqrt(q);
    const bool other = (r < X(i) && r < x) || (r > X(i + 2) && r > x);
    if (stands(other ? -r : r)) return;
    if (x <= X(i + 1))
      line(X(i), Y(i), X(i + 1), Y(i + 1), c);
    else
      line(X(i + 1), Y(i + 1), X(i + 2), Y(i + 2), c);
    return;
  }
}

}  // namespace

void TBLINT(const REAL* xs, const REAL* ys, INTEGER n, REAL x, REAL& v, REAL* cs, INTEGER& k) {
  Vec<REAL> c(cs, 3);
  INTEGER& order = g_head.interp_order;
  const bool check = v > kCheckFlag;
  if (n < 1) {
    c(1) = c(2) = c(3) = 0.0;
    order = kQuadratic;
    k = 0;
    v = 0.0;
    return;
  }
  Vec<const REAL> X(xs, n), Y(ys, n);

  // The interval of a straight line (0: a three-point model on i .. i + 2).
  INTEGER straight = 0, i = 0;
  if (n <= 2) {
    straight = 1;
  } else {
    INTEGER j = n - 1;
    for (INTEGER m = 2; m <= n - 1; ++m) {
      if (x <= X(m)) {
        j = m;
        break;
      }
    }
    if (IRDIFF(Y(j - 1), Y(j)) == 0)
      straight = j - 1;
    else
      i = std::min(j, n - 1) - 1;
  }

  if (straight != 0) {
    if (n == 1)
      line(X(1), Y(1), X(1), Y(1), c);
    else
      line(X(straight), Y(straight), X(straight + 1), Y(straight + 1), c);
    order = kQuadratic;
    // The coefficients no longer belong to a fitted interval.
    k = 0;
  } else {
    // The interval is kept as its negative while its coefficients are an odd
    // cubic, so that reusing them never takes another table's model order.
    if (std::abs(k) == i && x < X(i + 1)) {
      order = k < 0 ? kOddCubic : kQuadratic;
    } else {
      order = kQuadratic;
      ROOT2(Y.at(i), X.at(i), kQuadratic, c.p);
    }
    if (check) check_extremum(X, Y, i, x, c, order);
    k = order == kOddCubic ? -i : i;
  }
  const REAL xp = order == kOddCubic ? x * x : x;  // x to the power order - 1
  v = (xp * c(1) + c(2)) * x + c(3);
}

}  // namespace tvx
