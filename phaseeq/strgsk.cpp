// Grayson-Streed type K-values (strgsk.hpp): the pure-liquid fugacity
// polynomials, the regular solution and the Redlich-Kwong vapour.
#include "phaseeq/strgsk.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlcmix.hpp"
#include "phaseeq/actcoef.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/kvwork.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace gsk {
// A0..A9 of log10 nu0 = A0 + A1/Tr + A2 Tr + A3 Tr^2 + A4 Tr^3
//   + (A5 + A6 Tr + A7 Tr^2) Pr + (A8 + A9 Tr) Pr^2 - log10 Pr.
const REAL kCoef[kSets][10] = {
    {2.05135, -2.10899, 0, -0.19396, 0.02282, 0.08852, 0, -0.00872, -0.00353, 0.00203},
    {1.50709, 2.74283, -0.0211, 0.00011, 0, 0.008585, 0, 0, 0, 0},
    {1.36822, -1.54831, 0, 0.02889, -0.01076, 0.10486, -0.02529, 0, 0, 0},
    {5.75748, -3.01761, -4.985, 2.02299, 0, 0.08427, 0.26667, -0.31138, -0.02655, 0.02883},
    {1.96718, 1.02972, -0.054009, 0.0005288, 0, 0.008585, 0, 0, 0, 0},
    {2.4384, -2.2455, -0.34084, 0.00212, -0.00223, 0.10486, -0.03691, 0, 0, 0},
    {2.7365534, -1.981831, -0.51487289, 0.042470988, -0.002814385, -0.029474696, 0.021495843, 0,
     0, 0},
    {-30.060874, 6.1409853, 45.263229, -27.303012, 5.9152545, 0.36838431, -0.67916811,
     0.15546365, 0, 0.089562849},
    {3.058121, -2.6491906, 0.37457945, -1.4647096, 0.45734766, -0.95721679, 1.4272648,
     -0.50242238, 0.33859029, -0.26678483},
    {3.204044, -3.533847, 3.159748, -4.633924, 1.572562, 0.07940235, -0.008722639, 0,
     -0.003530441, -0.002030497},
};
}  // namespace gsk

namespace {

constexpr REAL kLn10 = 2.302585092994046;
constexpr REAL kLnKCap = 70.0;
constexpr REAL kRefPressure = 101.325;
constexpr INTEGER kNoAcentric = 1;    // units digit of a set code
constexpr int kAlphaRk = 12;          // the vapour's alpha form
constexpr REAL kRkDelta1 = 0.0, kRkDelta2 = -1.0;  // Redlich-Kwong: a/(V (V + b))
constexpr INTEGER kRegularOnly = 6;   // TLREGU option without the Flory-Huggins term
constexpr INTEGER kLocalOnFixed = 2;  // local K-model on word: model being set up

// log10 nu1 (the acentric correction): the cubic below Tr 1, its value at
// Tr 1 above (slope kept at the cubic's, or 0 while the local model is set up).
constexpr REAL kNu1[4] = {-4.23893, 8.65808, -1.2206, -3.15224};
constexpr REAL kNu1P = -0.025, kNu1PRef = 0.6;
constexpr REAL kNu1AtTr1 = 0.04631000000000007, kNu1SlopeTr1 = 0.42195999999999856;

// High-temperature form of code 120 (Tr > 2.5).
constexpr REAL kHighTr = 2.5;
constexpr REAL kHw[2] = {1.3036545, -0.323327}, kHy[2] = {1.5558658, 0.655553};
constexpr REAL kHc[7] = {0.2597648, 0.02310105, 0.001545, 1.02972, -0.054009, 0.0005288, -0.008585};

// Code 120 water rule.
constexpr REAL kWaterRich = 0.3, kRankine = 1.8, kIceR = 491.67;
constexpr REAL kWaterDeltaStored = 23.3616, kWaterDeltaTol = 0.0001;
constexpr REAL kWaterDelta0 = 31.6, kWaterDeltaSlope = 0.0163;

// One polynomial with its derivatives in Tr and Pr.
struct Poly {
  REAL f = 0, ft = 0, ftt = 0, fp = 0;
};

Poly set_poly(const REAL* a, REAL tr, REAL pr) {
  Poly r;
  r.f = a[0] + a[1] / tr + a[2] * tr + a[3] * tr * tr + a[4] * tr * tr * tr +
        (a[5] + a[6] * tr + a[7] * tr * tr) * pr + (a[8] + a[9] * tr) * pr * pr - std::log10(pr);
  r.ft = -a[1] / (tr * tr) + a[2] + 2 * a[3] * tr + 3 * a[4] * tr * tr + (a[6] + 2 * a[7] * tr) * pr +
         a[9] * pr * pr;
  r.ftt = 2 * a[1] / (tr * tr * tr) + 2 * a[3] + 6 * a[4] * tr + 2 * a[7] * pr;
  r.fp = a[5] + a[6] * tr + a[7] * tr * tr + 2 * (a[8] + a[9] * tr) * pr - 1.0 / (pr * kLn10);
  return r;
}

Poly nu1_poly(REAL tr, REAL pr) {
  Poly r;
  r.fp = kNu1P;
  if (tr < 1.0) {
    r.f = kNu1[0] + kNu1[1] * tr + kNu1[2] / tr + kNu1[3] * tr * tr * tr + kNu1P * (pr - kNu1PRef);
    r.ft = kNu1[1] - kNu1[2] / (tr * tr) + 3 * kNu1[3] * tr * tr;
    r.ftt = 2 * kNu1[2] / (tr * tr * tr) + 6 * kNu1[3] * tr;
  } else {
    r.f = kNu1AtTr1 + kNu1P * (pr - kNu1PRef);
    r.ft = g_lkm.on == kLocalOnFixed ? 0.0 : kNu1SlopeTr1;
  }
  return r;
}

// Scratch of the vapour evaluation and the per-call copies (grow only).
struct GsScratch {
  std::vector<REAL> r;
  std::vector<INTEGER> form;
  REAL* fit(std::size_t n) {
    if (r.size() < n) r.resize(n);
    return r.data();
  }
} g_gss;

// Maxwell-Bonnell log10 of the vapour pressure (psia) at T' (R) of a
// boiling point tb (R), with the Watson-factor correction of heavy
// fractions (rho lb/ft3).
REAL maxwell_bonnell(REAL tp, REAL tb, REAL rho) {
  constexpr REAL c[7] = {5.32159, -4615.5, 2617454.0, -1601348000.0, 432642100000.0,
                         -52576460000000.0, 2274413000000000.0};
  REAL tbp = tb, lp = 0.0;
  for (int pass = 1; pass <= 5; ++pass) {
    const REAL x = (tbp / tp - 0.0002867 * tbp) / (748.1 - 0.2145 * tbp);
    if (x > 0.002831) {
      lp = 6.7848153 - x / 0.00027;
    } else {
      lp = 0.0;
      for (int k = 6; k >= 0; --k) lp = lp * x + c[k];
    }
    lp = std::max(lp, -10.0);
    if (tb <= 659.7) break;
    const REAL kw12 = 62.34409 * std::cbrt(tb) / rho - 12.0;
    REAL tbn = tb < 859.7 && lp > 1.167317
                   ? tb - (lp - 1.167317) * (2.5 * (tb - 659.7) / 200.0) * kw12
                   : tb - 2.5 * kw12 * (lp - 1.167317);
    tbn = std::max(tbn, 1.8);
    if (std::fabs(tbn - tbp) < 0.05) break;
    tbp = tbn;
  }
  return lp;
}

}  // namespace

void TLGSNU(INTEGER& flag, INTEGER n, REAL p, REAL t, REAL* lnnu, REAL* dlnnut, REAL* d2lnnut,
            REAL* dlnnup, const REAL* om, const REAL* pc, const REAL* tc, const INTEGER* sets,
            bool hightemp) {
  flag = 0;
  const bool dp = g_lkm.on != kLocalOnFixed;
  for (INTEGER i = 0; i < n; ++i) {
    const INTEGER code = sets[i];
    const INTEGER k = code / 100;
    if (code < 0 || k >= gsk::kSets) {
      lnnu[i] = dlnnut[i] = d2lnnut[i] = 0.0;
      if (dp) dlnnup[i] = 0.0;
      continue;
    }
    const bool acentric = code % 10 != kNoAcentric;
    const REAL tr = t / tc[i], pr = p / pc[i];
    Poly f = set_poly(gsk::kCoef[k], tr, pr);
    if (hightemp && acentric && tr > kHighTr) {
      // Value of the high-temperature form; the derivatives stay the set's.
      const REAL w = kHw[0] * tr + kHw[1];
      const REAL y = kHy[0] * pr / (1.0 + kHy[1] / w);
      f.f = kHc[0] + kHc[1] * pr + kHc[2] * pr * pr + kHc[3] / w + kHc[4] * w + kHc[5] * w * w +
            kHc[6] * y - std::log10(y);
    }
    if (acentric) {
      const Poly g = nu1_poly(tr, pr);
      f.f += om[i] * g.f;
      f.ft += om[i] * g.ft;
      f.ftt += om[i] * g.ftt;
      f.fp += om[i] * g.fp;
    }
    lnnu[i] = kLn10 * f.f;
    dlnnut[i] = kLn10 * f.ft / tc[i];
    d2lnnut[i] = kLn10 * f.ftt / (tc[i] * tc[i]);
    if (dp) dlnnup[i] = kLn10 * f.fp / pc[i];
  }
}

REAL gs_pseudo_omega(REAL t, REAL p, REAL pv, REAL tb, REAL tc, REAL pc, REAL mw, REAL v) {
  constexpr REAL kPsia = 0.145037681;
  const REAL tbr = kRankine * tb, tcr = kRankine * tc, pcs = kPsia * pc, ps = kPsia * p;
  const REAL trk = kRankine * t, tr = trk / tcr;
  // Edmister.
  const REAL edm = 0.4285714 * std::log10(pcs / 14.696) / (tcr / tbr - 1.0) - 1.0;
  if (tr >= 1.0) return edm;
  const REAL trp = tr >= 0.9 ? 0.9 : tr, tp = tr >= 0.9 ? 0.9 * tcr : trk;
  const REAL rho = mw / v * 2.205 / 35.32;
  const REAL lps = maxwell_bonnell(tp, tbr, rho);
  const REAL lpp = lps - std::log10(ps);  // log10(P*/P)
  const REAL pstar = lpp > 30.0 ? 1e30 * ps : std::pow(10.0, lps);
  const REAL prs = std::max(pstar / pcs, 1e-10);
  REAL lphi = 0.0;
  if (prs >= 2.65e-6) {
    const REAL b = 0.08664035 * prs / trp, a = 4.933962448 * b / std::pow(trp, 1.5);
    if (a < 0.02) {
      lphi = 0.434294 * (b - a);
      if (a > 0.002) lphi += 0.21747 * a * (3 * b - a);
    } else {
      // Redlich-Kwong at the reduced state: a and b of one component.
      const REAL am = 69.13042800984098 * t * t * a / p, bm = kGasConstant * t * b / p;
      REAL w[12] = {};
      const REAL sq = std::sqrt(am), zero = 0.0, one = 1.0;
      REAL am1 = 0, dam = 0, d2am = 0, bm1 = 0, dbm = 0, d2bm = 0;
      TL0KMX(&sq, &zero, &zero, &bm, 1, 1, &one, am1, dam, d2am, w, w + 1, w + 2, bm1, dbm, d2bm,
             w + 3, w + 4, w + 5);
      REAL z = 1, dzdt = 0, dzdp = 0, hd = 0, sd = 0, cp = 0, cv = 0, cpcv = 0;
      CubicRoot root;
      TLCEOS(am1, dam, d2am, w, w + 1, w + 2, bm1, dbm, d2bm, w + 3, w + 4, w + 5, 1, 1, 1, pv,
             kRefPressure, kRkDelta1, kRkDelta2, t, z, dzdt, dzdp, w + 6, w + 7, w + 8, w + 9,
             hd, sd, cp, cv, cpcv, w + 10, w + 11, 0, root);
      lphi = w[6] / 2.302585;
    }
  }
  const REAL g0 = set_poly(gsk::kCoef[gsk::kGsSimpleFluid], trp, prs).f;
  // -4.22393 as the correlation is stored (the nu1 cubic has -4.23893).
  const REAL g1 = 8.65808 * trp - 4.22393 - 1.2206 / trp - 3.15224 * trp * trp * trp - 0.025 * prs;
  REAL om = (lphi - g0) / g1;
  if (tr > 0.9) {
    const REAL s = std::sin(15.70796 * (tr - 0.9));
    om += s * s * (edm - om);
  }
  return om;
}

INTEGER STRGSK(INTEGER n, REAL t, REAL pv, REAL p, REAL* kval, REAL* dkdt, REAL* dkdp,
               INTEGER dcode, INTEGER d1, const REAL* x2, const REAL* x1, REAL& zv, INTEGER code,
               INTEGER iw) {
  const ThMethodBlock& m = g_thm;
  const INTEGER nr = gsk::kVectors * n;
  const CubicBlock vap{nullptr, m.rsec_pos == kUnassigned ? nullptr : cm_rptr(m.rsec_pos + 1) + nr,
                       static_cast<int>(n), 0};
  if (n < 1 || m.isec_pos == kUnassigned || m.rsec_pos == kUnassigned || m.isec_len < n ||
      m.rsec_len < nr + vap.w_pairs() - 1)
    return kEosNoData;
  const INTEGER* sets = cm_iptr(m.isec_pos + 1);
  const REAL* rv = cm_rptr(m.rsec_pos + 1);
  auto vec = [&](int k) { return rv + (k - 1) * n; };
  const std::size_t nn = static_cast<std::size_t>(n);
  // Per-call copies (delta, omega), the second derivative of nu0, the
  // vapour's alpha and mixing terms.
  REAL* w = g_gss.fit(15 * nn + 2 * nn * nn + 8);
  REAL *delta = w, *om = delta + n, *d2 = om + n, *sqa = d2 + n, *a = sqa + n, *da = a + n,
       *d2a = da + n, *abar = d2a + n, *dabart = abar + n, *dabarn = dabart + n,
       *bbar = dabarn + nn * nn, *dbbart = bbar + n, *dbbarn = dbbart + n, *dhn = dbbarn + nn * nn,
       *dzn = dhn + n;
  std::copy_n(vec(gsk::kDelta), n, delta);
  std::copy_n(vec(gsk::kOmega), n, om);
  const bool c120 = code == gsk::kCode120;
  if (c120) {
    const REAL tr = kRankine * t;
    if (iw > 0 && iw <= n) {
      if (x2[iw - 1] > kWaterRich)
        std::copy_n(vec(gsk::kDeltaWet), n, delta);
      else if (std::fabs(delta[iw - 1] - kWaterDeltaStored) <= kWaterDeltaTol && tr > kIceR)
        delta[iw - 1] = kWaterDelta0 - kWaterDeltaSlope * tr;
    }
    // Pseudo-components: no library number.
    const INTEGER lib = co_descriptor(1).ivec(1);
    if (lib != kUnassigned && lib != kUndefInt) {
      for (INTEGER i = 1; i <= n; ++i) {
        if (cm_geti(lib + i) != kUndefInt) continue;
        om[i - 1] = gs_pseudo_omega(t, p, pv, comp_const(xpc::kTb, i), vec(gsk::kTc)[i - 1],
                                    vec(gsk::kPc)[i - 1], comp_const(xpc::kMw, i),
                                    vec(gsk::kVol)[i - 1]);
      }
    }
  }
  INTEGER flag = 0;
  TLGSNU(flag, n, p, t, kval, dkdt, d2, dkdp, om, vec(gsk::kPc), vec(gsk::kTc), sets, c120);
  const bool du = dcode % 10 > 0, cd = (dcode / 100) % 10 > 0;
  if (d1 <= 0) {
    for (INTEGER i = 0; i < n; ++i) {
      const REAL k = std::exp(std::min(kval[i], kLnKCap));
      dkdt[i] *= k;
      dkdp[i] *= k;
      kval[i] = k;
    }
    return 0;
  }
  const LocalKModel& l = g_lkm;
  int iopt = cd ? 4 : (du ? 2 : 1);
  if (l.on == kLocalOnFixed && l.order == 3) iopt = 4;
  const bool dx = cd || l.on == kLocalOnFixed;
  REAL* e9 = kv_vec(kvw::kLnPhiL).p;
  REAL* e7 = kv_vec(kvw::kLnPhiV).p;
  REAL* e24 = kv_vec(kvw::kDlnPhiVdP).p;
  REAL* e25 = kv_vec(kvw::kDlnPhiVdN).p;
  REAL* e28 = kv_vec(kvw::kDlnGamdN).p;
  INTEGER ier = 0;
  TLREGU(ier, dx ? n : 1, n, t, x2, e9, e7, e28, delta, kRegularOnly, vec(gsk::kVol));
  for (INTEGER i = 0; i < n; ++i) {
    kval[i] += e9[i];
    dkdt[i] += e7[i];
  }
  // Vapour: Redlich-Kwong alpha for every component, no binary terms.
  std::vector<INTEGER>& form = g_gss.form;
  if (form.size() < nn) form.resize(nn);
  std::fill_n(form.data(), n, kAlphaRk);
  std::fill_n(e24, n, 0.0);
  TLALFA(vap.sqac(), vap.par(), form.data(), iopt, 3, static_cast<int>(n), t, vap.tc(), sqa, a, da,
         d2a);
  REAL am = 0, dam = 0, d2am = 0, bm = 0, dbm = 0, d2bm = 0;
  TL0KMX(sqa, da, d2a, vap.b(), iopt, static_cast<int>(n), x1, am, dam, d2am, abar, dabart,
         dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn);
  REAL dzdt = 0, dzdp = 0, hd = 0, sd = 0, cp = 0, cv = 0, cpcv = 0;
  CubicRoot root;
  TLCEOS(am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn, 1, iopt,
         static_cast<int>(n), pv, kRefPressure, vap.delta1(), vap.delta2(), t, zv, dzdt, dzdp, e9,
         e7, e24, e25, hd, sd, cp, cv, cpcv, dhn, dzn, static_cast<int>(m.iseudi), root);
  for (INTEGER i = 0; i < n; ++i) {
    const REAL k = std::exp(std::min(kval[i] - e9[i], kLnKCap));
    dkdt[i] = (dkdt[i] - (iopt >= 2 ? e7[i] : 0.0)) * k;
    dkdp[i] = (dkdp[i] - e24[i]) * k;
    kval[i] = k;
  }
  return 0;
}

}  // namespace tvx
