#include "thermo/tlrack.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/entblk.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/spline.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

namespace {

constexpr REAL kR = kGasConstant;
constexpr REAL kStdTemp = 288.7056;  // K
constexpr REAL kStdPres = 101.325;   // kPa

// API factor: a(k), k = 0..15, multiplies Tr^(k mod 4) Pr^(k div 4).
constexpr REAL kApiFactor[16] = {1.49592,     -1.41987,   1.77625,    -1.30284,
                                 -0.0344404,  0.233379,   -0.480569,  0.341342,
                                 0.0042176,   -0.0281059, 0.0567429,  -0.0368455,
                                 -0.00018657, 0.00122713, -0.00238691, 0.00142466};

// Rackett: switch of the exponent and the high-temperature form.
constexpr REAL kTrSwitch = 0.75;
constexpr REAL kHighA = 1.6, kHighB = 0.00693026, kHighC = 0.655;
constexpr REAL kTwoSevenths = 2.0 / 7.0;
constexpr REAL kTrMaxSd = 0.95;  // Spencer-Danner: tau held at 1 - 0.95

// COSTALD.
constexpr REAL kTrMin = 0.25, kTrHigh = 0.99;
constexpr REAL kA = 1.52816, kB = 1.43907, kC = 0.81446, kD = 0.190454;
constexpr REAL kE0 = -0.296123, kE1 = 0.386914, kE2 = -0.0427258, kE3 = -0.0480645;
constexpr REAL kTrPole = 1.00001;
constexpr REAL kB1 = -9.070217, kB2 = 62.45326, kB3 = -135.1102;
constexpr REAL kF0 = 4.79594, kF1 = 0.250047, kF2 = 1.14188;
constexpr REAL kPcm0 = 5.808, kPcm1 = 4.93;
constexpr REAL kCt0 = 0.0861488, kCt1 = 0.0344483;

bool bad_divisor(REAL v) { return !(std::fabs(v) > 0) || is_undef(v); }

}  // namespace

void TLRACK(INTEGER nc, const REAL* pc, const REAL* tc, REAL t, const REAL* zra, REAL* dvdt,
            REAL* v) {
  for (INTEGER i = 0; i < nc; ++i) {
    if (bad_divisor(tc[i]) || bad_divisor(pc[i])) {
      v[i] = dvdt[i] = kUndefReal;
      continue;
    }
    const REAL tr = t / tc[i];
    REAL e, de;
    if (tr <= kTrSwitch) {
      const REAL tau = 1 - tr, phi = std::pow(tau, kTwoSevenths);
      e = 1 + phi;
      de = -kTwoSevenths * phi / (tau * tc[i]);
    } else {
      const REAL q = kHighB / (tr - kHighC);
      e = kHighA + q;
      de = -q / ((tr - kHighC) * tc[i]);
    }
    v[i] = kR * tc[i] * std::pow(zra[i], e) / pc[i];
    dvdt[i] = std::log(zra[i]) * v[i] * de;
  }
}

void TLRCK2(INTEGER nc, const REAL* pc, const REAL* tc, REAL t, const REAL* zra, const REAL* vc,
            const REAL* x, REAL& v, REAL) {
  const Vec<const REAL> pcv(pc, nc), tcv(tc, nc), zv(zra, nc), vcv(vc, nc), xv(x, nc);
  REAL sv = 0, zm = 0, stp = 0;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (bad_divisor(pcv(i))) {
      v = kUndefReal;
      return;
    }
    sv += xv(i) * vcv(i);
    zm += xv(i) * zv(i);
    stp += xv(i) * tcv(i) / pcv(i);
  }
  if (bad_divisor(sv)) {
    v = kUndefReal;
    return;
  }
  REAL tcm = 0;
  for (INTEGER i = 1; i <= nc; ++i) {
    const REAL phi_i = xv(i) * vcv(i) / sv, ci = std::cbrt(vcv(i));
    for (INTEGER j = 1; j <= nc; ++j) {
      const REAL phi_j = xv(j) * vcv(j) / sv, cj = std::cbrt(vcv(j));
      const REAL r = std::sqrt(ci * cj) / (0.5 * (ci + cj));
      const REAL k = 1 - r * r * r;
      tcm += phi_i * phi_j * (1 - k) * std::sqrt(tcv(i) * tcv(j));
    }
  }
  if (bad_divisor(tcm)) {
    v = kUndefReal;
    return;
  }
  const REAL tr = t / tcm;
  const REAL tau = tr <= kTrMaxSd ? 1 - tr : 1 - kTrMaxSd;
  v = kR * stp * std::pow(zm, 1 + std::pow(tau, kTwoSevenths));
}

void CSTALD(REAL t, REAL p, INTEGER nc, const REAL* x, const REAL* omega, const REAL* vstar,
            const REAL* pc, const REAL* tc, REAL& z, const REAL* omsrk, INTEGER& ierr) {
  ierr = 0;
  const Vec<const REAL> xv(x, nc), om(omega, nc), vs(vstar, nc), pcv(pc, nc), tcv(tc, nc),
      osrk(omsrk, nc);
  REAL wsrk = 0, wm = 0, sv = 0, sv23 = 0, sv13 = 0, tpc = 0, ppc = 0, cross = 0;
  for (INTEGER i = 1; i <= nc; ++i) {
    wsrk += xv(i) * osrk(i);
    wm += xv(i) * om(i);
    sv += xv(i) * vs(i);
    sv23 += xv(i) * std::pow(vs(i), 2.0 / 3.0);
    sv13 += xv(i) * std::cbrt(vs(i));
    tpc += xv(i) * tcv(i);
    ppc += xv(i) * pcv(i);
    for (INTEGER j = 1; j <= nc; ++j)
      cross += xv(i) * xv(j) * std::sqrt(vs(i) * tcv(i) * vs(j) * tcv(j));
  }
  const REAL vm = (sv + 3 * sv23 * sv13) / 4;
  if (bad_divisor(vm) || bad_divisor(tpc) || bad_divisor(t)) {
    z = kUndefReal;
    ierr = 1;
    return;
  }
  const REAL tcm = cross / vm;
  const REAL pcm = ppc + (kPcm0 + kPcm1 * wm) * ppc * (tcm - tpc) / tpc;
  REAL tr = bad_divisor(tcm) ? kTrHigh : t / tcm;
  if (bad_divisor(tcm)) ierr = 1;
  if (tr < kTrMin) {
    ierr = 1;
    tr = kTrMin;
  } else if (tr >= 1) {
    ierr = 1;
    tr = kTrHigh;
  }
  const REAL tau = 1 - tr, u = std::cbrt(tau);
  const REAL vr0 = 1 - kA * u + kB * u * u - kC * tau + kD * tau * u;
  const REAL vrd = (kE0 + kE1 * tr + kE2 * tr * tr + kE3 * tr * tr * tr) / (tr - kTrPole);
  const REAL vsat = vm * vr0 * (1 - wsrk * vrd);
  const REAL e = std::exp(kF0 + kF1 * wsrk + kF2 * wsrk * wsrk);
  const REAL b = pcm * (-1 + kB1 * u + kB2 * u * u + kB3 * tau + e * tau * u);
  const REAL alpha = 35 - 36 / tr - 96.736 * std::log10(tr) + std::pow(tr, 6);
  const REAL beta = std::log10(tr) + 0.03721754 * alpha;
  const REAL ps = pcm * std::pow(10.0, 5.8031817 * std::log10(tr) + 0.07608141 * alpha +
                                           4.86601 * beta * wm);
  const REAL ct = kCt0 + kCt1 * wsrk;
  const REAL r = (b + p) / (b + ps);
  const REAL v = r > 0 ? vsat * (1 - ct * std::log(r)) : vsat;
  z = p * v / (kR * t);
}

void APIDEN(REAL t, REAL p, const REAL* x, INTEGER nc, REAL& rhol, REAL& sdry, INTEGER iwat,
            INTEGER& ierr) {
  ierr = 0;
  REAL tpc = 0, ppc = 0, vstd = 0, avg = 0, sum = 0, sumx = 0;
  SXPROP(sxk::kTc, 1, nc, iwat, x, tpc, avg, sdry, sum);
  SXPROP(sxk::kPc, 1, nc, iwat, x, ppc, avg, sumx, sum);
  SXPROP(sxk::kStdVol, 1, nc, iwat, x, vstd, avg, sumx, sum);
  REAL tr = 1, trs = 1, pr = 1, prs = 1;
  if (IRDIFF(tpc, 0.0) != 0) {
    trs = std::min(kStdTemp / tpc, 1.0);
    tr = std::min(t / tpc, 1.0);
  }
  if (IRDIFF(ppc, 0.0) != 0) {
    pr = p / ppc;
    prs = kStdPres / ppc;
  }
  if (!(vstd > 0)) {
    rhol = kUndefReal;
    ierr = 1;
    return;
  }
  REAL k = 0, ks = 0;
  SURFIT(0, 1, 1, 0, 0, tr, pr, kApiFactor, 4, 4, k);
  SURFIT(0, 1, 1, 0, 0, trs, prs, kApiFactor, 4, 4, ks);
  rhol = k / (ks * vstd);
}

}  // namespace tvx
