#include "eos/deneos.hpp"

#include <algorithm>
#include <cmath>

#include "eos/eosstat.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

EosExchange g_eosx;

namespace {

constexpr REAL kStepTol = 1e-5;        // Muller step relative to x
constexpr REAL kCoincide = 1e-5;       // deflation: distance from an earlier root
constexpr REAL kNudge = 0.01;
constexpr int kMaxSteps = 100;
constexpr REAL kMarkerIter = 111111.0;
constexpr REAL kMarkerDiverged = 222222.0;
constexpr REAL kStartVapour = 1e-6;
constexpr REAL kStartLiquid = 0.45;
constexpr REAL kSameRoot = 1e-4;       // YPEOS: a root this close to the other phase's
constexpr REAL kPressureSplit = 0.5;   // reduced pressure of the remembered-root rule

}  // namespace

void DENEOS(EosResidual f, int n, REAL* x, int& nfound, REAL* roots, const REAL* par,
            int npar, REAL ftol) {
  g_eosx.root_err = 0;
  nfound = 0;
  const Vec<REAL> vx(x, n), vr(roots, n);
  REAL s1 = -1, s2 = 1, s3 = 0;
  for (int i = 1; i <= n; ++i) {
    const REAL xi = vx(i);
    const bool zero_start = IRDIFF(xi, 0.0) == 0;
    if (!zero_start) {
      s1 = 0.9 * xi;
      s2 = 1.1 * xi;
      s3 = xi;
    }
    REAL xc = s1, f0 = 0, f1 = 0, f2 = 0, lam = 0, h = 0, fdprev = 0;
    bool found = false, failed = false;
    for (int k = 1; !found && !failed;) {
      const REAL fx = f(xc, par, npar);
      if (i > 1 && k > 5 && std::fabs(fx) > 10 && std::fabs(fx) > std::fabs(fdprev)) {
        g_eosx.root_err = kRootDiverged;
        vx(i) = kMarkerDiverged;
        failed = true;
        break;
      }
      REAL fd = fx;
      bool moved = false;
      for (int j = 1; j < i; ++j) {
        const REAL dx = xc - vx(j);
        if (std::fabs(dx) < kCoincide) {
          moved = true;
          break;
        }
        fd /= dx;
      }
      if (moved) {
        xc += kNudge;  // evaluated again, not counted
        continue;
      }
      fdprev = fd;
      if (std::fabs(fx) <= ftol && std::fabs(fd) <= ftol) {
        found = true;
        break;
      }
      bool parabolic = false;
      if (k == 1) {
        f0 = fd;
        xc = s2;
      } else if (k == 2) {
        f1 = fd;
        xc = s3;
      } else if (k == 3) {
        f2 = fd;
        lam = -0.5;
        h = zero_start ? -1.0 : -0.1 * xi;
        parabolic = true;
      } else if (std::fabs(fd) >= 10 * std::fabs(f2)) {
        lam /= 2;
        h /= 2;
        xc -= h;
      } else {
        f0 = f1;
        f1 = f2;
        f2 = fd;
        parabolic = true;
      }
      if (parabolic) {
        const REAL del = 1 + lam;
        const REAL g = lam * lam * f0 - del * del * f1 + (lam + del) * f2;
        const REAL c = lam * (lam * f0 - del * f1 + f2);
        const REAL d = g * g - 4 * f2 * del * c;
        const REAL r = d > 0 ? std::sqrt(d) : 0.0;
        REAL den = std::fabs(g + r) > std::fabs(g - r) ? g + r : g - r;
        if (den == 0) den = 1;
        lam = -2 * del * f2 / den;
        h *= lam;
        xc += h;
        if (std::fabs(h) < kStepTol * std::fabs(xc)) {
          found = true;
          break;
        }
      }
      if (++k > kMaxSteps) {
        g_eosx.root_err = kRootOutOfIterations;
        vx(i) = kMarkerIter;
        failed = true;
      }
    }
    if (found) {
      vx(i) = xc;
      vr(++nfound) = xc;
    }
  }
}

REAL YPEOS(EosResidual f, const REAL* par, int npar, int iphase) {
  const bool vapour = iphase == 1;  // any other kind is a liquid
  if (g_eosx.w(eosx::kDensitySolves) == 1) {
    g_eosx.eta_vap = eosx::kEtaVapour;
    g_eosx.eta_liq = eosx::kEtaLiquid;
  }
  const REAL fallback = vapour ? eosx::kEtaVapour : eosx::kEtaLiquid;
  const REAL p = par[1];
  // The residual is in reduced pressure units: below unit pressure the
  // acceptance scales with it, so a low-pressure vapour root is as precise
  // in relative terms as any other.
  const REAL ftol = 1e-5 * std::min(1.0, std::fabs(p));
  REAL x = vapour ? kStartVapour : kStartLiquid, root = 0;
  int nfound = 0;
  DENEOS(f, 1, &x, nfound, &root, par, npar, ftol);
  // A negative liquid root or a vapour root beyond close packing is no root
  // of that phase.
  if (nfound == 1 && ((!vapour && root < 0) || (vapour && root > kClosePacking))) nfound = 0;
  if (nfound == 0) {
    g_eosx.root_err = kRootSubstituted;
    return fallback;
  }
  REAL eta = root;
  ++g_eosx.w(eosx::kDensitySolves);
  bool substituted = false;
  if (p < kPressureSplit) {
    if (vapour) {
      g_eosx.eta_vap = eta;
    } else if (IRDIFF(g_eosx.eta_vap, eosx::kEtaVapour) != 0 &&
               std::fabs(eta - g_eosx.eta_vap) <= kSameRoot) {
      eta = eosx::kEtaLiquid;
      substituted = true;
    }
  } else {
    if (!vapour) {
      g_eosx.eta_liq = eta;
    } else if (IRDIFF(g_eosx.eta_liq, eosx::kEtaLiquid) != 0 &&
               std::fabs(eta - g_eosx.eta_liq) <= kSameRoot) {
      eta = eosx::kEtaVapour;
      substituted = true;
    }
  }
  if (!vapour && eta > kClosePacking) {
    eta = kStartLiquid;
    substituted = true;
  } else if (vapour && eta < 0) {
    eta = kStartVapour;
    substituted = true;
  }
  g_eosx.root_err = substituted ? kRootSubstituted : 0;
  return eta;
}

}  // namespace tvx
