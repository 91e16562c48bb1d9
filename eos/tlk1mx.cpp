#include "eos/tlk1mx.hpp"

#include <algorithm>
#include <cmath>

#include "platform/fview.hpp"

namespace tvx {

namespace {

inline REAL cube(REAL v) { return v * v * v; }

// Pc of the Lee-Kesler critical compressibility: (0.2905 - 0.085 omm) R Tcm/Vcm.
inline REAL lk_pc(REAL omm, REAL tcm, REAL vcm) {
  return (kLkZc0 - kLkZcSlope * omm) * kLkGasConstant * tcm / vcm;
}

}  // namespace

void TLK1MX(int nc, const REAL* pcp, REAL& pcm, const REAL* tcp, REAL& tcm, const REAL* xp) {
  const Vec<const REAL> pc(pcp, nc), tc(tcp, nc), x(xp, nc);
  tcm = 0.0;
  pcm = 0.0;
  for (int i = 1; i <= nc; ++i) {
    tcm += x(i) * tc(i);
    pcm += x(i) * pc(i);
  }
}

void TLK2MX(int nc, const REAL* pcp, REAL& pcm, REAL p, const REAL* tcp, REAL& tcm, REAL t,
            const REAL* v4p, const REAL* v6p, REAL& vcm, const REAL* xp, const REAL* v5p) {
  const Vec<const REAL> pc(pcp, nc), tc(tcp, nc), v4(v4p, nc), v5(v5p, nc), v6(v6p, nc),
      x(xp, nc);
  REAL tk = 0.0, pk = 0.0, zcm = 0.0;
  for (int i = 1; i <= nc; ++i) {
    if (!(x(i) > kLkTrace)) continue;
    tk += x(i) * tc(i);
    pk += x(i) * pc(i);
    zcm += x(i) * v5(i);
  }
  const REAL n = std::clamp(2.43 - 0.74 * (p / pk) / (t / tk), 1.0, 2.2);
  REAL vsum = 0.0, s = 0.0;
  for (int i = 1; i <= nc; ++i) {
    if (x(i) < kLkTrace) continue;
    vsum += 8.0 * x(i) * x(i) * v4(i);
    for (int j = 1; j < i; ++j)
      if (x(j) >= kLkTrace) vsum += 2.0 * x(i) * x(j) * cube(v6(i) + v6(j));
    s += x(i) * std::sqrt(kLkGasConstant * v5(i) * std::pow(tc(i), n + 1.0) / pc(i));
  }
  vcm = vsum / 8.0;
  tcm = std::pow(s * s / vcm, 1.0 / n);
  pcm = kLkGasConstant * zcm * tcm / vcm;
}

void TLK3MX(int nc, const REAL* pcp, REAL& pcm, const REAL* tcp, REAL& tcm, const REAL* xp) {
  const Vec<const REAL> pc(pcp, nc), tc(tcp, nc), x(xp, nc);
  REAL k = 0.0, s2 = 0.0, s3 = 0.0;
  for (int i = 1; i <= nc; ++i) {
    if (x(i) < kLkTrace) continue;
    k += x(i) * tc(i) / std::sqrt(pc(i));
    s2 += x(i) * tc(i) / pc(i);
    s3 += x(i) * std::sqrt(tc(i) / pc(i));
  }
  const REAL j = (s2 + 2.0 * s3 * s3) / 3.0;
  tcm = k * k / j;
  pcm = tcm / j;
}

void TLK4MX(int nc, const REAL* pcp, REAL& pcm, const REAL* v4p, const REAL* tcp, REAL& tcm,
            REAL& j, const REAL* v5p, const REAL* xp) {
  const Vec<const REAL> pc(pcp, nc), tc(tcp, nc), v4(v4p, nc), v5(v5p, nc), x(xp, nc);
  REAL k = 0.0, s = 0.0;
  for (int i = 1; i <= nc; ++i) {
    k += x(i) * tc(i) / v4(i);
    s += 8.0 * x(i) * x(i) * tc(i) / pc(i);
    for (int m = 1; m < i; ++m)
      if (x(m) >= kLkTrace) s += 2.0 * x(i) * x(m) * cube(v5(i) + v5(m));
  }
  j = s / 8.0;
  tcm = k * k / j;
  pcm = tcm / j;
}

void TLK5MX(int nc, REAL omm, REAL& pcm, const REAL* tcp, REAL& tcm, const REAL* v4p,
            const REAL* v5p, REAL& vcm, const REAL* xp) {
  const Vec<const REAL> tc(tcp, nc), v4(v4p, nc), v5(v5p, nc), x(xp, nc);
  REAL vsum = 0.0, tsum = 0.0;
  for (int i = 1; i <= nc; ++i) {
    if (!(x(i) > kLkTrace)) continue;
    const REAL wii = 8.0 * cube(v5(i)) * x(i) * x(i);
    vsum += wii;
    tsum += wii * tc(i);
    for (int j = 1; j < i; ++j) {
      if (x(j) < kLkTrace) continue;
      const REAL wij = 2.0 * x(i) * x(j) * cube(v5(i) + v5(j));
      vsum += wij;
      tsum += wij * v4(i) * v4(j);
    }
  }
  tcm = tsum / vsum;
  vcm = vsum / 8.0;
  pcm = lk_pc(omm, tcm, vcm);
}

REAL lk_pair_row(int nc, const REAL* diagp, const REAL* pairp, const REAL* xp, int i) {
  const Vec<const REAL> diag(diagp, nc), x(xp, nc);
  const Vec<const REAL> pair(pairp, nc * (nc - 1) / 2);
  REAL r = x(i) * diag(i);
  for (int j = 1; j <= nc; ++j)
    if (j != i) r += x(j) * pair(j < i ? lk_pair(j, i) : lk_pair(i, j));
  return r;
}

void TLKPMX(int nc, int /*np*/, const REAL* v1, const REAL* v3, const REAL* vcij,
            const REAL* vtij, REAL eta, const REAL* xp, REAL& tcm, REAL& pcm, REAL omm,
            REAL& vcm) {
  const Vec<const REAL> x(xp, nc);
  REAL a = 0.0, v = 0.0;
  for (int i = 1; i <= nc; ++i) {
    a += x(i) * lk_pair_row(nc, v3, vtij, xp, i);
    v += x(i) * lk_pair_row(nc, v1, vcij, xp, i);
  }
  vcm = v;
  tcm = a / std::pow(vcm, eta);
  pcm = lk_pc(omm, tcm, vcm);
}

}  // namespace tvx
