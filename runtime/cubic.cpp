#include "runtime/cubic.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

struct Monic {
  REAL a1, a2, a3;
  REAL f(REAL x) const { return ((x + a1) * x + a2) * x + a3; }
  REAL slope(REAL x) const { return (3.0 * x + 2.0 * a1) * x + a2; }
};

// Newton refinement of x; true (x updated) when |f| < |x| tol is reached.
// Gives up when |f| stops falling or the slope changes sign; after ten plain
// steps, ten more steps scaled by (f/f_previous + 1) follow.
bool refine(const Monic& c, REAL& x, REAL dxmax, REAL tol) {
  REAL fx = c.f(x);
  if (std::fabs(fx) < std::fabs(x) * tol) return true;
  REAL d = c.slope(x);
  if (!(std::fabs(d) >= tol) || !(std::fabs(fx / d) <= std::fabs(dxmax))) return false;
  REAL xn = x - fx / d;
  REAL fprev = fx, dprev = d;
  for (int phase = 0; phase < 2; ++phase) {
    for (int k = 0; k < 10; ++k) {
      fx = c.f(xn);
      if (std::fabs(fx) < std::fabs(xn) * tol) {
        x = xn;
        return true;
      }
      d = c.slope(xn);
      if (!(std::fabs(fx) < std::fabs(fprev)) || !(d * dprev > 0.0)) return false;
      const REAL scale = phase == 0 ? 1.0 : fx / fprev + 1.0;
      xn -= scale * fx / d;
      fprev = fx;
      dprev = d;
    }
  }
  return false;
}

// Puts the root asked for by iopt into x1 (three real roots only).
void select(INTEGER iopt, REAL& x1, REAL& x2, REAL& x3) {
  REAL* v[3] = {&x1, &x2, &x3};
  auto pick = [&](auto better) {
    int c = 0;
    for (int k = 1; k < 3; ++k)
      if (better(*v[k], *v[c])) c = k;
    return c;
  };
  int c;
  bool swap = true;
  switch (iopt) {
    case 1: c = pick([](REAL a, REAL b) { return a > b; }); break;
    case 2: c = pick([](REAL a, REAL b) { return a > 0.0 && (b < 0.0 || b > a); }); break;
    case -1: c = pick([](REAL a, REAL b) { return a > b; }); swap = false; break;
    case -2: c = pick([](REAL a, REAL b) { return a < b; }); swap = false; break;
    case -3: c = pick([](REAL a, REAL b) { return a < b; }); break;
    case -4: c = pick([](REAL a, REAL b) { return std::fabs(a) > std::fabs(b); }); break;
    case -5: c = pick([](REAL a, REAL b) { return std::fabs(a) < std::fabs(b); }); break;
    default: return;
  }
  if (swap)
    std::swap(*v[0], *v[c]);
  else
    *v[0] = *v[c];
}

}  // namespace

void CUBIC(INTEGER iopt, REAL a1, REAL a2, REAL a3, REAL& x1, REAL& x2, REAL& x3,
           INTEGER& nroot, INTEGER newt, REAL dxmax, REAL tol) {
  const Monic c{a1, a2, a3};
  if (newt != 0) {
    REAL x = x1;
    if (refine(c, x, dxmax, tol)) {
      // Deflate to t^2 + 2h t + c1 and take its roots without cancellation.
      x1 = x;
      const REAL c1 = x * (a1 + x) + a2;
      const REAL h = (a1 + x) / 2.0;
      const REAL d = h * h - c1;
      if (d <= 0.0) {
        nroot = 1;
        x2 = x;
        x3 = x;
      } else {
        nroot = 3;
        x2 = h <= 0.0 ? -h + std::sqrt(d) : -h - std::sqrt(d);
        x3 = c1 / x2;
      }
      if (nroot == 3 && iopt != 0) {
        select(iopt, x1, x2, x3);
        // A root other than the refined one now leads: refine it as well.
        REAL y = x1;
        if (IRDIFF(y, x) != 0 && refine(c, y, dxmax, tol)) x1 = y;
      }
      return;
    }
  }

  const REAL third = a1 / 3.0;
  const REAL s = -a1 / 3.0;
  const REAL p = third * third - a2 / 3.0;
  const REAL q = (2.0 * p - a2 / 3.0) * third + a3;
  const REAL disc = q * q / 4.0 - p * p * p;
  if (disc < 0.0) {
    nroot = 3;
    REAL r = std::sqrt(q * q / (4.0 * p * p * p));
    if (q > 0.0) r = -r;
    // Rounding can put the cosine a hair outside [-1, 1].
    r = std::clamp(r, -1.0, 1.0);
    const REAL theta = std::acos(r) / 3.0;
    const REAL big = 2.0 * std::sqrt(p);
    constexpr REAL kThird = 2.0 * std::numbers::pi / 3.0;
    x1 = big * std::cos(theta) + s;
    x2 = big * std::cos(theta + kThird) + s;
    x3 = big * std::cos(theta + 2.0 * kThird) + s;
    if (iopt != 0) select(iopt, x1, x2, x3);
  } else {
    nroot = 1;
    const REAL sd = std::sqrt(disc);
    const REAL h = -q / 2.0;
    x1 = std::cbrt(h + sd) + std::cbrt(h - sd) + s;
    x2 = x1;
    x3 = x1;
  }
}

REAL ROOT2(const REAL* y, const REAL* x, INTEGER k, REAL* cf) {
  const REAL x1 = x[0], x2 = x[1], x3 = x[2];
  const REAL y1 = y[0], y2 = y[1], y3 = y[2];
  if (k == 3) {
    // y = a x^3 + b x + c by Cramer's rule.
    const REAL c1 = x1 * x1 * x1, c2 = x2 * x2 * x2, c3 = x3 * x3 * x3;
    const REAL det = (x2 - x3) * (c1 - x1 * (x2 * x2 + x2 * x3 + x3 * x3) + x2 * x3 * (x2 + x3));
    if (det != 0.0) {
      cf[0] = (y1 * (x2 - x3) - x1 * (y2 - y3) + (y2 * x3 - y3 * x2)) / det;
      cf[1] = (c1 * (y2 - y3) - y1 * (c2 - c3) + (c2 * y3 - c3 * y2)) / det;
      cf[2] = (c1 * (x2 * y3 - x3 * y2) - x1 * (c2 * y3 - c3 * y2) + y1 * (c2 * x3 - c3 * x2)) / det;
      return 0.0;
    }
  } else {
    const REAL det = (x1 - x2) * (x1 - x3) * (x2 - x3);
    if (det != 0.0) {
      const REAL q1 = x1 * x1, q2 = x2 * x2, q3 = x3 * x3;
      cf[0] = (y1 * (x2 - x3) - x1 * (y2 - y3) + (y2 * x3 - y3 * x2)) / det;
      cf[1] = (q1 * (y2 - y3) - y1 * (q2 - q3) + (q2 * y3 - q3 * y2)) / det;
      cf[2] = (q1 * (x2 * y3 - x3 * y2) - x1 * (q2 * y3 - q3 * y2) + y1 * (q2 * x3 - q3 * x2)) / det;
      if (k != 1) return 0.0;

      // A sign change between steep and flat segments: bisect the one that holds it.
      if (y1 >= 0.0 && y3 <= 0.0 && x3 - x2 != 0.0) {
        const REAL s12 = std::fabs((y2 - y1) / (x2 - x1));
        const REAL s23 = std::fabs((y3 - y2) / (x3 - x2));
        if (s23 >= 100.0 * s12 || s23 <= 0.01 * s12) return y2 <= 0.0 ? (x1 + x2) / 2.0 : (x2 + x3) / 2.0;
      }
      const REAL a = cf[0], b = cf[1], c = cf[2];
      const REAL d = b * b - 4.0 * a * c;
      if (b != 0.0 && std::fabs(a) >= std::fabs(b) * 1e-6 && a != 0.0 && d >= 0.0) {
        const REAL r1 = (-b + std::sqrt(d)) / (2.0 * a);
        const REAL r2 = (-b - std::sqrt(d)) / (2.0 * a);
        // Reference point (x(h) + x3)/2: p1, p2 tell that y1, y2 lie on the
        // other side of zero from y3 (zero counting as that side).
        const bool p1 = y3 < 0.0 ? y1 >= 0.0 : y1 <= 0.0;
        const bool p2 = y3 < 0.0 ? y2 >= 0.0 : y2 <= 0.0;
        int h;
        if (!p1 && !p2)
          h = std::fabs(y1) > std::fabs(y2) ? 2 : 1;
        else
          h = p1 && !p2 ? 1 : 2;
        const REAL ref = (x[h - 1] + x3) / 2.0;
        return std::fabs(r2 - ref) < std::fabs(r1 - ref) ? r2 : r1;
      }
    }
  }
  // Straight line through x2 and its nearer neighbour.
  const int j = std::fabs(x2 - x1) <= std::fabs(x3 - x2) ? 3 : 1;
  const REAL xj = x[j - 1], yj = y[j - 1];
  const REAL slope = x2 != xj ? (y2 - yj) / (x2 - xj) : 0.0;
  cf[0] = 0.0;
  cf[1] = slope;
  cf[2] = y2 - slope * x2;
  return slope != 0.0 ? -cf[2] / slope : (x2 + xj) / 2.0;
}

void WEGSTN(REAL qmin, REAL qmax, REAL dx, REAL df, REAL& y, REAL& q) {
  q = 0.0;
  if (std::fabs(df) > 1e-15) {
    REAL s;
    if (dx == 0.0)
      s = -1.0;
    else if (std::fabs(dx) < 1e20 * std::fabs(df))  // log10 |dx| - log10 |df| < 20
      s = dx / df - 1.0;
    else
      s = 1e20;
    if (std::fabs(s) <= 1e-10) {
      q = qmin;
    } else {
      q = (s + 1.0) / s;
      if (q < qmin) q = qmin;
      if (q > qmax) q = qmax;
    }
  }
  if (q * dx < y)
    y -= q * dx;
  else
    y /= 10.0;
}

}  // namespace tvx
