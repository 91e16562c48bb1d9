#include "eos/tlamex.hpp"

#include <algorithm>
#include <vector>

#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr REAL kExpBound = 50.0;       // exponent bound of the constants
constexpr REAL kExpBig = 5.18e21;      // their value at the bound
constexpr REAL kSpeciesBound = 30.0;   // exponent bound of the species
constexpr REAL kMmHgPerBar = 750.062;
constexpr REAL kWaterPerKg = 55.50929780738274;  // mol of water per kg
constexpr REAL kDtPass2 = -0.011111111111111112;  // K: -0.02 degrees Rankine
constexpr REAL kDtrPass2 = -0.02;
constexpr REAL kSolventMin = 1e-6;
constexpr REAL kNoSpeciesFraction = 0.001;  // free fraction without the acid gas
constexpr REAL kMinFreeAmine = 0.1;        // floor of the amine free fraction
constexpr REAL kLnKH2SMax = 80.59;         // ln K_H2S above which K_H2S = 1e35
constexpr REAL kKH2SBig = 1e35;
constexpr REAL kHeatExpMin = -65.0;
constexpr REAL kCO2OverR = 44.01 / 1.9872;  // g/mol over cal/(mol K)
constexpr REAL kPhTol = 1e-6;
constexpr int kPhIter = 100;
constexpr REAL kVanLaarA12 = 8.0;
constexpr REAL kVanLaarRatio = 3.4782608695652177;  // A12/A21 = 8/2.3
constexpr int kCarbamateIterCap = 500;  // safety bound; the iterates rise monotonically

// Fixed constants: c0..c4 of Kw, K1, K2, K3, K4; Henry constants of H2S
// and CO2 (mmHg kg/mol before the conversion).
constexpr REAL kFixed[5][5] = {
    {-21.758, 867.328, -7.35e6, 4.41815e9, -1.25556e12},
    {-241.818, 536855.0, -4.8123e8, 1.94e11, -2.96445e13},
    {-294.74, 655893.0, -5.9667e8, 2.4249e11, -3.7192e13},
    {-25.0002, 8924.7, 1.9461e6, -2.634e9, 2.1882e11},
    {-657.965, 1.64936e6, -1.58964e9, 6.72472e11, -1.06043e14},
};
constexpr REAL kHenryH2S[5] = {104.518, -246254.0, 2.39029e8, -1.01898e11, 1.59734e13};
constexpr REAL kHenryCO2[5] = {22.2819, -24895.1, 2.23996e7, -9.0918e9, 1.2601e12};

REAL poly_inv(const REAL* c, REAL tr) {
  const REAL u = 1 / tr;
  return c[0] + u * (c[1] + u * (c[2] + u * (c[3] + u * c[4])));
}

// exp(e) with e beyond +-50 giving 5.18e21 or its inverse.
REAL exp_bounded(REAL e) {
  if (e < -kExpBound) return 1 / kExpBig;
  if (e > kExpBound) return kExpBig;
  return std::exp(e);
}

REAL exp_species(REAL e) { return std::exp(std::clamp(e, -kSpeciesBound, kSpeciesBound)); }

bool all_zero(const REAL* c) {
  for (int i = 0; i < 5; ++i)
    if (IDDIFF(c[i], 0.0) != 0) return false;
  return true;
}

// Per-amine working arrays, sized from the amine count of the record; the
// usual counts live on the stack.
struct AmineWork {
  static constexpr int kArrays = 9, kInline = 8;
  REAL inline_buf[kArrays * kInline];
  std::vector<REAL> heap;
  REAL *x, *mw, *m, *ka, *kc, *carb, *prot, *free, *k1;
  explicit AmineWork(int na) {
    const int s = std::max(na, 1);
    REAL* b = inline_buf;
    if (s > kInline) {
      heap.resize(static_cast<size_t>(kArrays) * s);
      b = heap.data();
    }
    for (REAL** p : {&x, &mw, &m, &ka, &kc, &carb, &prot, &free, &k1}) {
      *p = b;
      b += s;
    }
  }
};

}  // namespace

void amine_fixed_constants(REAL tr, REAL* kfix, REAL& hco2, REAL& hh2s) {
  for (int i = 0; i < 5; ++i) kfix[i] = exp_bounded(poly_inv(kFixed[i], tr));
  hh2s = exp_bounded(poly_inv(kHenryH2S, tr)) / kMmHgPerBar;
  hco2 = exp_bounded(poly_inv(kHenryCO2, tr)) / kMmHgPerBar;
}

REAL TLAMS2(REAL ph, const REAL* kfix, const REAL* am, const REAL* ka, REAL mc, const REAL* kc,
            REAL ms, int iflag, int ncarb, int na, REAL* carb, REAL* spec, REAL* prot,
            REAL* free) {
  const Vec<REAL> sp(spec, kSpCount), vc(carb, na), vp(prot, na), vf(free, na);
  const Vec<const REAL> vm(am, na), vka(ka, na), vkc(kc, na);
  for (int i = 1; i <= kSpCount; ++i) sp(i) = 0;
  for (int k = 1; k <= na; ++k) vc(k) = vp(k) = vf(k) = 0;
  const REAL kw = kfix[0], k1 = kfix[1], k2 = kfix[2], k3 = kfix[3], k4 = kfix[4];
  const REAL h = std::pow(10.0, -ph), lh = std::log(h);
  sp(kSpHplus) = h;
  sp(kSpOH) = kw / h;

  if (ms > 0) {
    // Each species at most the total H2S: the lower clamp of the logarithm
    // must not create sulphur.
    const REAL l0 = std::log(ms) + 2 * lh - std::log(h + k3) - std::log(h + k4);
    const REAL l1 = l0 + std::log(k3) - lh, l2 = l1 + std::log(k4) - lh;
    sp(kSpH2S) = std::min(exp_species(l0), ms);
    sp(kSpHS) = std::min(exp_species(l1), ms);
    sp(kSpS) = std::min(exp_species(l2), ms);
  }

  REAL s = 0;
  if (mc > 0) {
    const REAL d = 1 + k1 / h + k1 * k2 / (h * h);
    s = mc / d;
    if (ncarb > 0 && iflag > 0) {
      // L_k (held in carb meanwhile): the molecular CO2 at which half of
      // amine k is carbamate.
      bool any = false;
      for (int k = 1; k <= na; ++k) {
        if (!(vkc(k) > 0)) continue;
        const REAL e = vka(k) > 0 ? lh + std::log(vka(k) + h) + std::log(vkc(k)) -
                                        std::log(k1) - std::log(vka(k))
                                  : -kSpeciesBound;
        vc(k) = exp_species(e);
        any = true;
      }
      if (any) {
        REAL sc = 0;
        for (int it = 0; it < kCarbamateIterCap; ++it) {
          REAL f1 = d, f2 = d;
          for (int k = 1; k <= na; ++k) {
            if (!(vc(k) > 0)) continue;
            const REAL q = sc + vc(k);
            f1 += vm(k) / q;
            f2 += vm(k) * vc(k) / (q * q);
          }
          const REAL sn = sc - (sc * f1 - mc) / f2;
          const bool done = std::fabs(sn - sc) / std::max(sc, 1e-30) < 1e-6;
          sc = sn;
          if (done) break;
        }
        s = sc;
      }
      for (int k = 1; k <= na; ++k) vc(k) = 0;
    }
    sp(kSpCO2) = s;
    sp(kSpHCO3) = k1 * s / h;
    sp(kSpCO3) = k2 * sp(kSpHCO3) / h;
  }

  REAL pos = h, neg = sp(kSpOH) + sp(kSpHCO3) + 2 * sp(kSpCO3) + sp(kSpHS) + 2 * sp(kSpS);
  if (iflag > 0) {
    for (int k = 1; k <= na; ++k) {
      if (!(vm(k) > 0)) continue;
      const REAL lka = vka(k) > 0 ? std::log(vka(k)) : 0.0;
      REAL pk = exp_species(vka(k) > 0 ? std::log(vka(k) + h) - lka : -kSpeciesBound);
      const bool carbamate = IDDIFF(vkc(k), 0.0) != 0;
      if (carbamate)
        pk += exp_species(s > 0 ? std::log(k1) - lh - std::log(vkc(k)) + std::log(s)
                                : -kSpeciesBound);
      vf(k) = vm(k) / pk;
      vp(k) = exp_species(vka(k) > 0 ? std::log(vf(k)) + lh - lka : -kSpeciesBound);
      if (carbamate) vc(k) = sp(kSpHCO3) * vf(k) / vkc(k);
      pos += vp(k);
      neg += vc(k);
    }
  }
  return pos - neg;
}

REAL TLAMS1(REAL tol, int nmax, int& status, REAL xlo, REAL xhi, REAL& resid, REAL& ph,
            const REAL* kfix, const REAL* am, const REAL* ka, REAL mc, const REAL* kc, REAL ms,
            int iflag, int ncarb, int na, REAL* carb, REAL* spec, REAL* prot, REAL* free) {
  const auto f = [&](REAL x) {
    return TLAMS2(x, kfix, am, ka, mc, kc, ms, iflag, ncarb, na, carb, spec, prot, free);
  };
  ph = amine_root_search(f, tol, nmax, status, xlo, xhi, resid);
  return ph;
}

int TLAMEX(int mode, int ispec, int n, REAL p, const REAL* pvap, const REAL* dpvap, REAL t,
           const REAL* x, REAL* kval, REAL* dkdt, REAL& qco2, REAL& qh2s, int& status,
           REAL& hco2, REAL& hh2s, REAL w, const REAL* cka, int ico2, int iwat, int ih2s,
           const INTEGER* iamine, int iheat, int unused23, int unused24, int isola, int isolb,
           const INTEGER* icorr, int na, const REAL* ckc, const REAL* mw) {
  (void)ispec;  // every value is treated as 1: solve the speciation
  (void)n;
  (void)unused23;
  (void)unused24;
  hco2 = hh2s = 0;
  na = std::max(na, 0);
  const REAL tr = 1.8 * t, tf = tr - 459.67, pbar = p / 100;
  const REAL nw = iwat > 0 ? 1 / mw[iwat - 1] : kWaterPerKg;
  AmineWork a(na);
  for (int k = 0; k < na; ++k) {
    a.x[k] = x[iamine[k] - 1];
    a.mw[k] = mw[iamine[k] - 1];
  }
  const REAL xco2 = ico2 > 0 ? x[ico2 - 1] : 0.0, xh2s = ih2s > 0 ? x[ih2s - 1] : 0.0;
  const REAL xw = iwat > 0 ? x[iwat - 1] : 0.0;

  REAL s = xw;
  for (int k = 0; k < na; ++k) s += a.x[k];
  if (s < kSolventMin) return -1;
  REAL wsolv = iwat > 0 ? xw / s * mw[iwat - 1] : 0.0;
  for (int k = 0; k < na; ++k) wsolv += a.x[k] / s * a.mw[k];
  for (int k = 0; k < na; ++k) a.m[k] = a.x[k] / s / wsolv;
  const REAL mco2 = xco2 / (wsolv * s), mh2s = xh2s / (wsolv * s);
  REAL msum = 0;
  for (int k = 0; k < na; ++k) msum += a.m[k];

  const REAL kwat = iwat > 0 ? pvap[iwat - 1] / p : 0.0;
  const int passes = mode >= 2 ? 2 : 1;
  int search = 0;
  // Pass-1 values kept for the derivatives and heats.
  REAL kco2_1 = 0, kh2s_1 = 0, prod_co2_1 = 0, prod_h2s_1 = 0, mol_co2_1 = 0, mol_h2s_1 = 0;
  REAL prod_co2 = 0, prod_h2s = 0, mol_co2 = 0, mol_h2s = 0;
  REAL spec[kSpCount];
  for (int pass = 1; pass <= passes; ++pass) {
    const REAL tp = pass == 1 ? t : t + kDtPass2;
    const REAL trp = pass == 1 ? tr : tr + kDtrPass2;
    for (int k = 0; k < na; ++k) {
      if (icorr[k] < 1) {
        a.ka[k] = std::exp(poly_inv(cka + 5 * k, trp));
        a.kc[k] = all_zero(ckc + 5 * k) ? 0.0 : std::exp(poly_inv(ckc + 5 * k, trp));
        continue;
      }
      // Built-in loading correlation, T in K.
      a.kc[k] = 0;
      const REAL xk = a.x[k], m = a.m[k];
      if (!(xk > 0)) {
        a.ka[k] = 0;
        continue;
      }
      const REAL e1 = (1 - xh2s / xk) * ((146.3561 * m - 55.0239) / tp + 0.637126 - 0.0616999 * m) +
                      (0.117413 * m - 4.692379) - (109.10418 * m + 4917.2524) / tp;
      const REAL e2 = (1.422533 - 0.843009 * m) - (6489.6589 - 352.97934 * m) / tp;
      const REAL e3 = (1.0765816 * m - 7.100413) + (1742.4131 - 407.10586 * m) / tp;
      const REAL acid = xco2 + xh2s;
      const REAL lka = acid > 0 ? (xco2 * (e2 + e3 * std::sqrt(xco2 / xk)) + xh2s * e1) / acid
                                : 0.0;  // no acid gas: Ka = 1
      a.ka[k] = lka <= -kExpBound ? 1 / kExpBig : (lka >= kExpBound ? kExpBig : std::exp(lka));
    }
    REAL kfix[5], hc = 0, hs = 0;
    amine_fixed_constants(trp, kfix, hc, hs);

    int ncarb = 0;
    for (int k = 0; k < na; ++k)
      if (a.kc[k] > 0) ++ncarb;
    const int iflag = msum > 0 ? 1 : 0;
    REAL resid = 0, ph = 0;
    TLAMS1(kPhTol, kPhIter, search, 0.0, -std::log10(kfix[0]), resid, ph, kfix, a.m, a.ka, mco2,
           a.kc, mh2s, iflag, ncarb, na, a.carb, spec, a.prot, a.free);

    // CO2: Henry's law on the molecular fraction, with the solvent factor.
    status = 1;
    const REAL phic = mco2 > 0 ? spec[kSpCO2 - 1] / mco2 : kNoSpeciesFraction;
    REAL g = 1;
    if (isola > 0 || isolb > 0) {
      status = 2;
      const REAL u = 1 - w, den = u + kVanLaarRatio * (1.000001 - u);
      g = std::exp(kVanLaarA12 * u * u / (den * den));
    }
    const REAL kco2 = nw * hc * g * phic / pbar;
    const REAL phis = mh2s > 0 ? spec[kSpH2S - 1] / mh2s : kNoSpeciesFraction;
    REAL kh2s = 0;
    if (hs > 0 && phis > 0)
      kh2s = std::log(hs) + std::log(nw) + std::log(phis) - std::log(pbar) > kLnKH2SMax
                 ? kKH2SBig
                 : nw * hs * phis / pbar;
    for (int k = 0; k < na; ++k) {
      const int ic = iamine[k] - 1;
      REAL kk = (pass == 1 ? pvap[ic] : pvap[ic] + kDtPass2 * dpvap[ic]) / p;
      if (a.m[k] > 0) kk *= std::max(a.free[k] / a.m[k], kMinFreeAmine);
      if (pass == 1) {
        a.k1[k] = kk;
        kval[ic] = kk;
      } else {
        dkdt[ic] = (kk - a.k1[k]) / kDtPass2;
      }
    }
    mol_co2 = spec[kSpCO2 - 1];
    mol_h2s = spec[kSpH2S - 1];
    prod_co2 = mol_co2 * hc;
    prod_h2s = mol_h2s * hs;
    if (pass == 1) {
      if (iwat > 0) kval[iwat - 1] = kwat;
      if (ico2 > 0) kval[ico2 - 1] = kco2;
      if (ih2s > 0) kval[ih2s - 1] = kh2s;
      kco2_1 = kco2;
      kh2s_1 = kh2s;
      prod_co2_1 = prod_co2;
      prod_h2s_1 = prod_h2s;
      mol_co2_1 = mol_co2;
      mol_h2s_1 = mol_h2s;
    } else {
      if (iwat > 0) dkdt[iwat - 1] = dpvap[iwat - 1] / p;
      if (ico2 > 0) dkdt[ico2 - 1] = (kco2 - kco2_1) / kDtPass2;
      if (ih2s > 0) dkdt[ih2s - 1] = (kh2s - kh2s_1) / kDtPass2;
    }
  }

  // Heats from the van 't Hoff slope between the passes, or correlations.
  const REAL lco2 = ico2 > 0 && mol_co2_1 > 0 ? std::log(prod_co2 / prod_co2_1) : 0.0;
  const REAL lh2s = ih2s > 0 && mol_h2s_1 > 0 ? std::log(prod_h2s / prod_h2s_1) : 0.0;
  const REAL d = 1 / tr - 1 / (tr + kDtrPass2);
  qh2s = lh2s / d;
  const REAL x1 = na > 0 ? a.x[0] : 0.0;
  if (isola > 0) {
    qco2 = (807.2 + 467.0 * x1) * kCO2OverR;
    qh2s *= 0.92;
  } else if (isolb > 0) {
    qco2 = (0.6837 * tf + 288.4 * x1 + 407.7) * kCO2OverR;
  } else if (iheat > 0 && x1 > 0) {
    qco2 = std::exp(std::max(-1.31643 * xco2 / x1, kHeatExpMin)) * 1086.3 * kCO2OverR;
  } else {
    qco2 = lco2 / d;  // also the heat switch without a first amine
  }
  const REAL rco2 = mco2 > 0 ? (mco2 - mol_co2) / mco2 : 0.0;
  const REAL rh2s = mh2s > 0 ? (mh2s - mol_h2s) / mh2s : 0.0;
  hco2 = xco2 * qco2 * rco2;
  hh2s = xh2s * qh2s * rh2s;
  return search;
}

}  // namespace tvx
