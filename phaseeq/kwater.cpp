#include "phaseeq/kwater.hpp"

#include <algorithm>
#include <cmath>

#include "company/edlwsl.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "phaseeq/kvwork.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

constexpr REAL kTcWater = 647.28;  // critical temperature of water for this purpose
constexpr REAL kFreezing = 273.15;
constexpr REAL kFrozenSolubility = 1e-6;
constexpr REAL kSupercriticalK = 1.1;
constexpr REAL kNoLiquid = 1e-10;
constexpr REAL kLnClip = 80.0;
// Water options (set header word 2).
constexpr INTEGER kOptKerosene = 2, kOptFugacity = 3, kOptCompany = 4, kOptNoPw = 5;

// Descriptor vector of the class-1 components, or null when not held.
const REAL* descriptor_vector(int rv) {
  const INTEGER pos = co_descriptor(1).rvec(rv);
  if (pos == kUnassigned || pos == kUndefInt) return nullptr;
  return cm_rptr(pos + 1);
}

}  // namespace

void WSOLKR(REAL t, REAL& xw, REAL& dxwdt) {
  const REAL a = std::min(7218.58364 / (1.8 * t), 20.0);
  xw = std::exp(6.23685 - a);
  dxwdt = a * xw / t;
  if (xw > 1.0) {
    xw = 1.0;
    dxwdt = 0.0;
  }
}

void WSOLST(INTEGER nctot, INTEGER iw, REAL t, const REAL* x, const REAL* c3, const REAL* c1,
            const REAL* c2, const REAL* c4, REAL& xw, REAL& dxwdt, INTEGER& status) {
  status = 0;
  dxwdt = 0.0;
  if (t < kFreezing) {
    xw = kFrozenSolubility;
    return;
  }
  if (c1 == nullptr || c2 == nullptr || c3 == nullptr || c4 == nullptr) {
    status = 1;
    return;
  }
  REAL s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  for (INTEGER i = 0; i < nctot; ++i) {
    if (i + 1 == iw) continue;
    s3 += x[i] * c3[i];
    s1 += x[i] * c1[i];
    s2 += x[i] * c3[i] * c2[i];
    s4 += x[i] * c3[i] * c4[i];
  }
  if (!(s3 > 0.0)) {
    status = 1;
    return;
  }
  const REAL z = std::max(1.0 - (s2 / s3 - 0.5) / (1.0 + s1) - s4 / s3, 0.0);
  const REAL u = z + 0.5, lu = std::log(u), lt = std::log(t);
  REAL lnx = -15.943 / u - 4729.06 / t + 1758.12 / (u * t) - 7.43125 * u + 366.133 * u / t -
             8.84834 * lu + 1.25069 * lt + 0.859272 * lu * lt + 2328.54 * lu / t +
             2.04263 * lt / u + 1.01762 * u * lt;
  lnx = std::clamp(lnx, -kLnClip, kLnClip);
  xw = std::exp(lnx);
  dxwdt = xw * ((4729.06 - 1758.12 / u - 366.133 * u - 2328.54 * lu) / (t * t) +
                (1.25069 + 0.859272 * lu + 2.04263 / u + 1.01762 * u) / t);
  if (xw >= 1.0) {
    xw = 1.0;
    dxwdt = 0.0;
  }
}

void SPCWSL(INTEGER, INTEGER, INTEGER, const REAL*, REAL, REAL, REAL& xw, REAL& dxwdt, INTEGER&) {
  if (ISPGET() == edition::kAlder) EDLWSL(xw, dxwdt);
}

void WSOLTB() {}

void KWATER(INTEGER nctot, const REAL* x2, REAL*, REAL*, REAL& kw, INTEGER dflag, REAL& dkwdt,
            REAL& dkwdp, REAL& dpwdt, INTEGER kx1, INTEGER itab, REAL t, REAL p, INTEGER iout,
            INTEGER iprint, REAL& pw, INTEGER kx6) {
  ThSets& h = g_ths;
  const INTEGER opt = h.water_k;
  pw = 0.0;
  dpwdt = 0.0;
  REAL xw = 1.0, dxw = 0.0;
  if (t > kTcWater && nctot == 1) {
    kw = kSupercriticalK;
    h.ywd = 1.0;
    dkwdt = 0.0;
    dkwdp = 0.0;
    return;
  }
  if (opt != kOptNoPw)
    WPROP(kWpVapPress, h.water_method, t, p, pw, dpwdt, kWpLiquid, h.gas_water, iprint, iout, p);
  h.xwd = 1.0;
  if (itab != 0) {
    WSOLTB();
  } else if (kx1 == 0) {
    if (nctot != 1 && kx6 == 0) WSOLKR(t, xw, dxw);
  } else if (g_kvh.frac2 >= kNoLiquid) {
    INTEGER st = 0;
    if (opt <= 1) {
      WSOLST(nctot, g_head.water, t, x2, descriptor_vector(wsol::kC3),
             descriptor_vector(wsol::kC1), descriptor_vector(wsol::kC2),
             descriptor_vector(wsol::kC4), xw, dxw, st);
      if (st == 1) WSOLKR(t, xw, dxw);
    } else if (opt == kOptKerosene) {
      WSOLKR(t, xw, dxw);
    } else if (opt == kOptFugacity) {
      // water handled by the fugacity route
    } else if (opt >= kOptCompany) {
      SPCWSL(nctot, g_head.water, dflag, x2, t, p, xw, dxw, st);
      if (st == 1) WSOLKR(t, xw, dxw);
    }
  }
  h.xwd = xw;
  h.ywd = pw / p;
  kw = h.ywd / h.xwd;
  dkwdt = IRDIFF(pw, 0.0) != 0 ? (dpwdt / pw - dxw / h.xwd) * kw : 0.0;
  dkwdp = -kw / p;
}

}  // namespace tvx
