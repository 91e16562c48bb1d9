#include "runtime/xextrp.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/fview.hpp"
#include "runtime/cubic.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/tolx1.hpp"

namespace tvx {

namespace {

// Sign with zero counting as positive.
inline REAL sgn(REAL v) { return v >= 0.0 ? 1.0 : -1.0; }
inline bool same_side(REAL a, REAL b) { return sgn(a) == sgn(b); }

// Stable exchange sort of three points: two passes from the end, swapping
// neighbours for which `out_of_order(key k, key k+1)` holds.
template <class OutOfOrder>
void sort3(REAL* key, REAL* other, OutOfOrder out_of_order) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 1; k >= 0; --k) {
      if (out_of_order(key[k], key[k + 1])) {
        std::swap(key[k], key[k + 1]);
        std::swap(other[k], other[k + 1]);
      }
    }
  }
}

}  // namespace

void XINTRP(REAL& x1, REAL& x2, REAL& x3, REAL& f1, REAL f2, REAL& f3) {
  const REAL t = g_tol.w(tol::kBracketRel);
  const bool left = sgn(f1) * sgn(f2) < 0.0;
  const REAL m12 = (x1 + x2) / 2.0;
  const REAL m23 = (x2 + x3) / 2.0;
  const REAL d12 = std::fabs(m12) * t < x2 - x1 ? (f2 - f1) / (x2 - x1) : 0.0;
  const REAL d23 = std::fabs(m23) * t < x3 - x2 ? (f3 - f2) / (x3 - x2) : 0.0;
  const REAL mid = left ? m12 : m23;

  REAL e;
  if (std::fabs(d12) > 1e-30 && std::fabs(d23) > 1e-30 && sgn(d12) == sgn(d23)) {
    REAL r = d12 / d23;
    if (r < 1.0) r = 1.0 / r;
    if (r > 10.0) {
      e = mid;
    } else {
      const REAL z1 = x1 - f1 / d12;
      const REAL z2 = x3 - f3 / d23;
      const bool mean = left ? std::fabs(f1) < 10.0 * std::fabs(f3)
                             : std::fabs(f3) < 10.0 * std::fabs(f1);
      if (mean)
        e = (std::fabs(f1) * z2 + std::fabs(f3) * z1) / std::fabs(f3 - f1);
      else
        e = sgn(d12) * sgn(d12 - d23) >= 0.0 ? z2 : z1;
      if (left ? e > x2 : e < x2) e = mid;
    }
  } else if (left) {
    if (std::fabs(d12) >= 1e-30) {
      e = x1 - f1 / d12;
      if (IRDIFF(x2, x3) != 0) e = (e + m12) / 2.0;
    } else {
      e = m12;
    }
  } else {
    if (std::fabs(d23) >= 1e-30) {
      e = x3 - f3 / d23;
      if (IRDIFF(x1, x2) != 0) e = (e + m23) / 2.0;
    } else {
      e = m23;
    }
  }

  if (e <= x1) e = (m12 + x1) / 2.0;
  if (e >= x3) e = (m23 + x3) / 2.0;
  if (IRDIFF(e, x2) == 0) e = mid;

  if (left) {
    x3 = x2;
    f3 = f2;
  } else {
    x1 = x2;
    f1 = f2;
  }
  x2 = e;
}

void XEXTRP(INTEGER iter, REAL f, REAL x, REAL* fhp, REAL* xhp, REAL dxmax, REAL& dx) {
  Vec<REAL> fh(fhp, 3), xh(xhp, 3);
  const REAL ta = g_tol.w(tol::kExtrapStep);
  const REAL tb = g_tol.w(tol::kExtrapStall);
  const REAL tc = g_tol.w(tol::kExtrapProbe);
  auto put = [&](int k) {
    xh(k) = x;
    fh(k) = f;
  };
  auto bounded = [&](REAL step) {
    return std::fabs(step) > std::fabs(dxmax) ? std::copysign(std::fabs(dxmax), step) : step;
  };

  dx = 0.0;
  int j = 1;
  if (iter <= 1) {
    for (int k = 1; k <= 3; ++k) put(k);
    dx = bounded(dxmax);
    return;
  }
  if (iter == 2) {
    put(2);
    put(3);
    dx = dxmax;
  } else {
    if (iter >= 4) {
      dx = ta * x;
      // Still on one side of a root that lies toward the oldest point: keep
      // the oldest point (mode 2) or probe toward it (mode 3).
      int mode = 1;
      if (!same_side(f, fh(1)) && same_side(fh(2), fh(3)) && same_side(fh(3), f)) {
        mode = 3;
        const REAL d = xh(1) - xh(2);
        if (d != 0.0 && std::fabs((xh(1) - x) / d) > 0.1) mode = 2;
        if (mode == 3) {
          const REAL probe = std::max(std::fabs(xh(1)), std::fabs(d)) * tc;
          dx = d >= 0.0 ? probe : -probe;
        }
      }
      if (mode != 2) {
        xh(1) = xh(2);
        fh(1) = fh(2);
      }
      xh(2) = xh(3);
      fh(2) = fh(3);
      put(3);
      if (mode == 3) {
        dx = bounded(dx);
        return;
      }
    } else {
      put(3);
    }
    // Stall test: a collapsed history keeps the default step; when only the
    // two newest points coincide the secant uses the oldest one.
    if (std::fabs(xh(2) - xh(3)) < std::fabs(xh(2)) * tb) {
      if (std::fabs(xh(1) - xh(2)) < std::fabs(xh(1)) * tb) {
        dx = bounded(dx);
        return;
      }
    } else {
      j = 3;
    }
  }

  REAL xs[3] = {xh(1), xh(2), xh(3)};
  REAL fs[3] = {fh(1), fh(2), fh(3)};
  if (!same_side(fh(1), fh(2)) || !same_side(fh(1), fh(3))) {
    // Bracketed: interpolate on the triple ordered by abscissa.
    sort3(xs, fs, [](REAL a, REAL b) { return a > b; });
    XINTRP(xs[0], xs[1], xs[2], fs[0], fs[1], fs[2]);
    dx = xs[1] - x;
    if (IRDIFF(xh(3), xh(2)) != 0 && IRDIFF(dx / (xh(3) - xh(2)), -0.5) == -1) dx *= 0.5;
  } else {
    sort3(fs, xs, [](REAL a, REAL b) { return a < b; });
    if (fs[0] < 0.0 || fs[2] > 0.0) {
      if (IRDIFF(fh(j), fh(2)) == 0) {
        const bool collapsed = std::fabs(xh(1) - xh(2)) < std::fabs(xh(2)) * tb &&
                               std::fabs(xh(2) - xh(3)) < std::fabs(xh(3)) * tb;
        if (!collapsed) {
          // Between the two points nearest the root of the quadratic, 20 % to 80 % of the way.
          REAL cf[3];
          const REAL r = ROOT2(fs, xs, 1, cf);
          const int k = fs[1] > 0.0 ? 1 : 0;  // sorted points k, k + 1 bracket the root
          const REAL xk = xs[k], xk1 = xs[k + 1];
          REAL frac = 0.0;
          if (IRDIFF(xk, xk1) != 0) frac = std::clamp((xk - r) / (xk - xk1), 0.2, 0.8);
          dx = xk + frac * (xk1 - xk) - x;
        }
      } else {
        dx = xh(2) + (xh(2) - xh(j)) * fh(2) / (fh(j) - fh(2)) - x;
      }
    }
  }
  dx = bounded(dx);
}

}  // namespace tvx
