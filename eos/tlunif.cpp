#include "eos/tlunif.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/coolds.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {

// Psi between subgroups: 1 (no temperature dependence) within one main group.
struct GroupPsi {
  Vec<const INTEGER> mg;
  Mat<const REAL> psi, dpsi;
  REAL p(int a, int b) const { return mg(a) == mg(b) ? 1.0 : psi(mg(a), mg(b)); }
  REAL dp(int a, int b) const { return mg(a) == mg(b) ? 0.0 : dpsi(mg(a), mg(b)); }
};

// Group terms over the subgroups list(1..n) with area fractions th (aligned
// with the list): S_k = sum_l th_l Psi(l, k), its temperature derivative
// sp, ln Gamma_k and d ln Gamma_k/dT.
void group_terms(int n, Vec<INTEGER> list, Vec<REAL> th, Vec<REAL> s, Vec<REAL> sp,
                 Vec<REAL> lg, Vec<REAL> dlg, Vec<const REAL> qk, const GroupPsi& gp) {
  for (int k = 1; k <= n; ++k) {
    REAL sk = 0, spk = 0;
    for (int l = 1; l <= n; ++l) {
      sk += th(l) * gp.p(list(l), list(k));
      spk += th(l) * gp.dp(list(l), list(k));
    }
    s(k) = sk;
    sp(k) = spk;
  }
  for (int k = 1; k <= n; ++k) {
    REAL sum1 = 0, sum2 = 0;
    for (int l = 1; l <= n; ++l) {
      const REAL p = gp.p(list(k), list(l)), w = th(l) / s(l);
      sum1 += w * p;
      sum2 += w * (gp.dp(list(k), list(l)) - p * sp(l) / s(l));
    }
    const REAL q = qk(list(k));
    lg(k) = q * (1 - std::log(s(k)) - sum1);
    dlg(k) = -q * (sp(k) / s(k) + sum2);
  }
}

// Molar volume MW/SG of class-1 component c in cm3/mol; 0 when undefined.
REAL molar_volume(int c) {
  const REAL mw = comp_const(xpc::kMw, c), sg = comp_const(unifac::kRvSpecGravity, c);
  if (!(mw > 0) || !(sg > 0)) return 0;
  return mw / sg;
}

}  // namespace

void TLUNFT(int ng, REAL t, const REAL* a1, const REAL* a2, const REAL* a3, int ivar,
            REAL* psi, REAL* dpsi) {
  const long n2 = static_cast<long>(ng) * ng;
  const REAL lt = std::log(unifac::kT0 / t);
  for (long e = 0; e < n2; ++e) {
    REAL a = 0, da = 0;
    switch (ivar) {
      case 1:
        if (std::fabs(a3[e]) < 1e-10) {
          a = a1[e] + a2[e] * (t - unifac::kT0);
          da = a2[e];
        } else {
          a = a1[e] + (a2[e] + a3[e]) * (t - unifac::kT0) + a3[e] * t * lt;
          da = a2[e] + a3[e] * lt;
        }
        break;
      case 2:
        a = a1[e] + (a2[e] + a3[e] * t) * t;
        da = a2[e] + 2 * a3[e] * t;
        break;
      case 3:
        a = a1[e] + a2[e] * t + a3[e] * t * t * t;
        da = a2[e] + 3 * a3[e] * t * t;
        break;
      case 4: a = a1[e]; break;
      default: break;
    }
    const REAL u = std::clamp(a / t, -unifac::kExpClamp, unifac::kExpClamp);
    psi[e] = std::exp(-u);
    dpsi[e] = psi[e] / t * (u - da);
  }
}

void TLUNIF(INTEGER& status, int ld, int nc, REAL t, const REAL* x, REAL* lngam, REAL* dlngt,
            REAL* lmat, int m, int ng, const REAL* q, const REAL* r, const REAL* rp,
            const REAL* qk, const INTEGER* mg, const INTEGER* ncnt, INTEGER /*w14*/,
            const INTEGER* ent, const REAL* psi, const REAL* dpsi, int liwork, INTEGER* iwork,
            int lrwork, REAL* rwork, int ivar) {
  (void)t;
  status = 0;
  std::fill(iwork, iwork + std::max(liwork, 0), 0);
  std::fill(rwork, rwork + std::max(lrwork, 0), 0.0);
  const Vec<const REAL> xv(x, nc), qv(q, nc), rv(r, nc), rpv(rp, nc), qkv(qk, m);
  const Vec<REAL> lg(lngam, nc), dlg(dlngt, nc);
  const GroupPsi gp{Vec<const INTEGER>(mg, m), Mat<const REAL>(psi, ng, ng),
                    Mat<const REAL>(dpsi, ng, ng)};
  // Integer work: counts and subgroups of the current list, then nu(k, i).
  const Vec<INTEGER> cnt(iwork, m), list(iwork + m, m);
  const Mat<INTEGER> nu(iwork + 2 * m, nc, m);  // nu(i, k): entry (k - 1) N + i
  // Real work: theta, S, S', ln Gamma, d ln Gamma/dT, group amounts (M each),
  // group surface of each component (N), then three blocks for the
  // composition derivatives.
  const Vec<REAL> th(rwork, m), s(rwork + m, m), sp(rwork + 2 * m, m), lgk(rwork + 3 * m, m),
      dlgk(rwork + 4 * m, m), gk(rwork + 5 * m, m), qt(rwork + 6 * m, nc),
      dth(rwork + 6 * m + nc, m), ds(rwork + 7 * m + nc, m), dlgj(rwork + 8 * m + nc, m);

  long pos = 0;
  for (int i = 1; i <= nc; ++i) {
    for (INTEGER e = 0; e < ncnt[i - 1]; ++e) {
      const INTEGER v = ent[pos++];
      const INTEGER k = v % unifac::kEntryBase;
      if (k >= 1 && k <= m) nu(i, k) += v / unifac::kEntryBase;
    }
  }
  REAL sxq = 0, sxr = 0, sxrp = 0;
  for (int i = 1; i <= nc; ++i) {
    sxq += xv(i) * qv(i);
    sxr += xv(i) * rv(i);
    sxrp += xv(i) * rpv(i);
  }

  // Pure-component group terms over each component's own subgroups.
  for (int i = 1; i <= nc; ++i) {
    int n = 0;
    for (int k = 1; k <= m; ++k) {
      if (nu(i, k) > 0) {
        list(++n) = k;
        cnt(n) = nu(i, k);
      }
    }
    REAL qx = 0;
    for (int l = 1; l <= n; ++l) qx += qkv(list(l)) * cnt(l);
    qt(i) = qx;
    for (int l = 1; l <= n; ++l) th(l) = qkv(list(l)) * cnt(l) / qx;
    group_terms(n, list, th, s, sp, lgk, dlgk, qkv, gp);
    REAL a = 0, da = 0;
    for (int l = 1; l <= n; ++l) {
      a -= cnt(l) * lgk(l);
      da -= cnt(l) * dlgk(l);
    }
    lg(i) = a;
    dlg(i) = da;
  }

  // Mixture group terms over all subgroups.
  REAL qg = 0;
  for (int k = 1; k <= m; ++k) {
    REAL g = 0;
    for (int i = 1; i <= nc; ++i) g += xv(i) * nu(i, k);
    gk(k) = g;
    list(k) = k;
    qg += qkv(k) * g;
  }
  for (int k = 1; k <= m; ++k) th(k) = qkv(k) * gk(k) / qg;
  group_terms(m, list, th, s, sp, lgk, dlgk, qkv, gp);
  for (int i = 1; i <= nc; ++i) {
    REAL a = 0, da = 0;
    for (int k = 1; k <= m; ++k) {
      if (nu(i, k) == 0) continue;
      a += nu(i, k) * lgk(k);
      da += nu(i, k) * dlgk(k);
    }
    lg(i) += a;
    dlg(i) += da;
  }

  // Combinatorial part: V_i = r_i/sum x r, F_i = q_i/sum x q, W_i = V'_i/F_i.
  auto vfrac = [&](int i) { return rv(i) / sxr; };
  auto vprime = [&](int i) { return ivar == 2 ? rpv(i) / sxrp : vfrac(i); };
  auto ffrac = [&](int i) { return qv(i) / sxq; };
  for (int i = 1; i <= nc; ++i) {
    const REAL v = vfrac(i);
    if (!(v > 0)) continue;
    REAL c = std::log(v) + 1 - v;
    if (ivar != 1) {
      const REAL w = vprime(i) / ffrac(i);
      c -= unifac::kHalfZ * qv(i) * (std::log(w) + 1 - w);
    }
    lg(i) += c;
  }

  // Free-volume term of variant 4 (no temperature dependence). It needs every
  // component's molar volume and reduced volumes above 1; without them the
  // term is left out.
  bool fv = ivar == 4;
  REAL sxv = 0;
  for (int i = 1; fv && i <= nc; ++i) {
    const REAL vol = molar_volume(i);
    fv = vol > 0 && vol / (unifac::kVolUnit * rv(i)) > 1;
    sxv += xv(i) * vol;
  }
  const REAL vm = fv ? sxv / (unifac::kVolUnitMix * sxr) : 0;
  fv = fv && vm > 1;
  const REAL c = unifac::kThird, c3 = 3 * unifac::kFvC1;
  if (fv) {
    for (int i = 1; i <= nc; ++i) {
      const REAL vi = molar_volume(i) / (unifac::kVolUnit * rv(i));
      const REAL vic = std::pow(vi, c);
      lg(i) += c3 * std::log((vic - 1) / (std::pow(vm, c) - 1)) -
               unifac::kFvC1 * (vi / vm - 1) / (1 - 1 / vic);
    }
  }

  if (ld <= 1) return;
  const Mat<REAL> lm(lmat, ld, nc);
  // Residual: n dtheta_m/dn_j = (Q_m nu_m(j) - theta_m qt_j)/sum Q G.
  for (int j = 1; j <= nc; ++j) {
    for (int k = 1; k <= m; ++k) dth(k) = (qkv(k) * nu(j, k) - th(k) * qt(j)) / qg;
    for (int k = 1; k <= m; ++k) {
      REAL sum = 0;
      for (int l = 1; l <= m; ++l) sum += dth(l) * gp.p(l, k);
      ds(k) = sum;
    }
    for (int k = 1; k <= m; ++k) {
      REAL sum = ds(k) / s(k);
      for (int l = 1; l <= m; ++l)
        sum += gp.p(k, l) * (dth(l) - th(l) * ds(l) / s(l)) / s(l);
      dlgj(k) = -qkv(k) * sum;
    }
    for (int i = 1; i <= j; ++i) {
      REAL sum = 0;
      for (int k = 1; k <= m; ++k)
        if (nu(i, k) != 0) sum += nu(i, k) * dlgj(k);
      lm(i, j) = sum;
      lm(j, i) = sum;
    }
  }
  // Combinatorial: (1 - V_i)(1 - V_k) - 5 q_i (1 - W_i)(F_k - V'_k).
  for (int i = 1; i <= nc; ++i) {
    const REAL vi = vfrac(i);
    if (!(vi > 0)) continue;
    for (int k = i; k <= nc; ++k) {
      const REAL vk = vfrac(k);
      if (!(vk > 0)) continue;
      REAL a = (1 - vi) * (1 - vk);
      if (ivar != 1) {
        const REAL wi = vprime(i) / ffrac(i);
        a -= unifac::kHalfZ * qv(i) * (1 - wi) * (ffrac(k) - vprime(k));
      }
      lm(i, k) += a;
      if (k != i) lm(k, i) += a;
    }
  }
  // Free volume through v_M: n dv_M/dn_k = V_k/(19.4176 sum x r) - v_M r_k/sum x r.
  if (fv) {
    const REAL vmc = std::pow(vm, c);
    for (int i = 1; i <= nc; ++i) {
      const REAL vi = molar_volume(i) / (unifac::kVolUnit * rv(i));
      const REAL dfv = -c3 * c * vmc / vm / (vmc - 1) +
                       unifac::kFvC1 * vi / (vm * vm) / (1 - 1 / std::pow(vi, c));
      for (int k = 1; k <= nc; ++k) {
        const REAL dvm = molar_volume(k) / (unifac::kVolUnitMix * sxr) - vm * rv(k) / sxr;
        lm(i, k) += dfv * dvm;
      }
    }
  }
}

}  // namespace tvx
