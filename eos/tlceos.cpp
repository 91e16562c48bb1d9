// TLCEOS, the roots of the two-parameter cubic with the fugacity coefficients,
// departures and derivatives of the chosen one, and TLPENE, the volume shift.
#include "eos/tlceos.hpp"

#include <algorithm>
#include <cmath>

#include "eos/eosstat.hpp"
#include "platform/fformat.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/otline.hpp"

namespace tvx {

CubicEosState g_cubic_eos;

namespace {

constexpr int kStatSlot = 6;  // call statistics slot of TLCEOS

constexpr REAL kLogFloor = 1e-20;     // floor of every logarithm argument
constexpr REAL kFamilyTol = 1e-5;     // tolerance of the delta1/delta2 family tests
constexpr REAL kOmegaBPr = 0.0777960739039;
// Gas constant of the volume shift, kJ/(kmol K): the rounded value the
// stored shift parameters were fitted with, not the engine's kGasConstant.
constexpr REAL kShiftGasConstant = 8.314;

// F(Z) = Z^3 + c2 Z^2 + c1 Z + c0 in terms of A, B, s = delta1 + delta2 and
// p = delta1 delta2.
struct Cubic {
  REAL a, b, s, p;
  REAL c2, c1, c0;
  Cubic(REAL a_, REAL b_, REAL s_, REAL p_) : a(a_), b(b_), s(s_), p(p_) {
    c2 = -1 - b * (1 + s);
    c1 = a + s * b + (s + p) * b * b;
    c0 = -(a * b + p * b * b * (b + 1));
  }
  REAL f(REAL z) const { return ((z + c2) * z + c1) * z + c0; }
  REAL fz(REAL z) const { return (3 * z + 2 * c2) * z + c1; }
  REAL fa(REAL z) const { return z - b; }
  REAL fb(REAL z) const {
    return -(1 + s) * z * z + (s + 2 * (s + p) * b) * z - (a + 3 * p * b * b + 2 * p * b);
  }
  // Negative of the discriminant: above 0 one real root, else three.
  REAL disc() const {
    return 27 * c0 * c0 - 18 * c0 * c1 * c2 + 4 * c2 * c2 * c2 * c0 + 4 * c1 * c1 * c1 -
           c1 * c1 * c2 * c2;
  }
};

REAL secant(REAL x0, REAL f0, REAL x1, REAL f1) { return x0 - f0 * (x1 - x0) / (f1 - f0); }

// Root without attraction (A <= 0): Newton from above B + 1.
REAL root_repulsive(const Cubic& c) {
  const REAL top = c.b + 1;
  REAL z = top;
  for (int n = 0; n < 1000 && c.fz(z) <= 0.5; ++n) z += 0.1;
  for (int it = 0; it < 50; ++it) {
    const REAL step = c.f(z) / c.fz(z);
    z -= step;
    if (std::fabs(step) <= 1e-15 * top || std::fabs(step) <= 1e-10 * std::fabs(z)) break;
  }
  return z;
}

// One root in [B, B + 1], where F(B) < 0 < F(B + 1) = A: safeguarded Newton
// from a secant or inflection-point start, then second-order refinement.
REAL root_bracketed(const Cubic& c, REAL d) {
  REAL lo = c.b, hi = c.b + 1;
  const REAL flo = c.b * c.b * (c.s - c.p - 1);
  REAL z;
  if (d <= 0) {
    z = secant(lo, flo, hi, c.a);
  } else {
    const REAL zi = -c.c2 / 3;
    if (zi >= lo && zi <= hi) {
      const REAL fi = c.f(zi);
      if (IDDIFF(fi, 0.0) == 0) return zi;
      if (fi < 0) {
        lo = zi;
        z = secant(zi, fi, hi, c.a);
      } else {
        hi = zi;
        z = secant(lo, flo, zi, fi);
      }
    } else {
      z = 0.5 * (c.b * (1 + 1e-10) + (c.b + 1) * (1 - 1e-10));
    }
  }
  if (!(z > lo && z < hi)) z = 0.5 * (lo + hi);

  for (int it = 0; it < 100; ++it) {
    const REAL f = c.f(z), fz = c.fz(z);
    if (std::fabs(f) <= 1e-20) return z;
    if (f < 0) lo = z; else hi = z;
    REAL zn = 0.5 * (lo + hi);
    if (fz > 0) {
      const REAL zt = z - f / fz;
      if (zt >= lo && zt <= hi) zn = zt;
    }
    const REAL step = zn - z;
    z = zn;
    if (std::fabs(step) <= 1e-15 * std::fabs(z)) return z;
    if (fz >= 0 && std::fabs(step) <= 0.01 * std::fabs(z)) break;
  }

  REAL last = HUGE_VAL;
  for (int it = 0; it < 50; ++it) {
    const REAL f = c.f(z), fz = c.fz(z);
    if (std::fabs(f) <= 1e-20) break;
    if (f < 0) lo = z; else hi = z;
    REAL zn = 0.5 * (lo + hi);
    bool bisected = true;
    if (fz != 0) {
      const REAL r = f / fz;
      const REAL zt = z - r * (1 + (c.c2 + 3 * z) * r / fz);
      if (zt >= lo && zt <= hi) {
        zn = zt;
        bisected = false;
      }
    }
    const REAL change = std::fabs(zn - z);
    z = zn;
    if (change <= 1e-15 * std::fabs(z)) break;
    // Steps that stop shrinking at the rounding level of F end the search.
    if (!bisected && change <= 1e-12 * std::fabs(z) && change >= last) break;
    last = bisected ? HUGE_VAL : change;
  }
  return z;
}

// The roots the solver found and the one it chose for the phase.
struct Roots {
  enum Kind { kIdeal, kRepulsive, kOne, kThree };
  Kind kind = kIdeal;
  REAL z[3] = {1, 1, 1};
  REAL chosen = 1;
  bool lone = true;  // the vapour's and the liquid's choice are the same root
};

// The root of the phase asked for, before the pseudo-root test.
Roots phase_root(const Cubic& c, int iphase) {
  Roots r;
  if (c.a <= 0) {
    r.kind = Roots::kRepulsive;
    r.chosen = r.z[0] = r.z[1] = r.z[2] = root_repulsive(c);
    return r;
  }
  r.kind = Roots::kOne;
  if (c.b + 1 <= c.b) {
    r.chosen = r.z[0] = r.z[1] = r.z[2] = c.b;
    return r;
  }
  const REAL d = c.disc();
  const REAL z1 = root_bracketed(c, d);
  REAL z2 = z1, z3 = z1;
  if (d < 0) {
    r.kind = Roots::kThree;
    const REAL q = IDDIFF(z1, 0.0) == 0 ? 0.0 : -c.c0 / z1;
    const REAL h = z1 + c.c2;
    const REAL e = h * h - 4 * q;
    if (e >= 1e-20) {  // rounding can make e slightly negative: no distinct pair then
      const REAL se = std::sqrt(e);
      z2 = -0.5 * (h + (h >= 0 ? se : -se));
      z3 = IDDIFF(z2, 0.0) == 0 ? 0.0 : q / z2;
    }
  }
  r.z[0] = z1;
  r.z[1] = z2;
  r.z[2] = z3;
  const REAL lo = c.b, hi = c.b + 1;
  REAL zv = lo, zl = hi;
  for (REAL v : r.z) {
    if (v > lo && v <= hi && v > zv) zv = v;
    if (v >= lo && v < hi && v < zl) zl = v;
  }
  r.chosen = iphase == 1 ? zv : zl;
  r.lone = zv == zl;
  return r;
}

// Pressure as a function of molar density and its first two derivatives.
struct Isotherm {
  REAL rt, a, b, s, p;
  REAL pres(REAL rho) const {
    const REAL dn = 1 - s * b * rho + p * b * b * rho * rho;
    return rt * rho / (1 - b * rho) - a * rho * rho / dn;
  }
  REAL slope(REAL rho) const {
    const REAL u = 1 - b * rho;
    const REAL dn = 1 - s * b * rho + p * b * b * rho * rho;
    const REAL dn1 = -s * b + 2 * p * b * b * rho;
    return rt / (u * u) - a * (2 * rho * dn - rho * rho * dn1) / (dn * dn);
  }
  REAL curvature(REAL rho) const {
    const REAL u = 1 - b * rho;
    const REAL dn = 1 - s * b * rho + p * b * b * rho * rho;
    const REAL dn1 = -s * b + 2 * p * b * b * rho;
    const REAL dn2 = 2 * p * b * b;
    const REAL num1 = 2 * rho * dn - rho * rho * dn1;
    return 2 * rt * b / (u * u * u) -
           a * ((2 * dn - rho * rho * dn2) / (dn * dn) - 2 * dn1 * num1 / (dn * dn * dn));
  }
};

// Replaces a root of the wrong kind by a pseudo-root on an extrapolated
// branch of the isotherm. Returns false when the root stands; otherwise z is
// the pseudo-root and e the term added to every ln phi.
bool pseudo_root(const Isotherm& iso, int iphase, REAL pres, REAL rhoc, REAL& z, REAL& e) {
  const REAL rt = iso.rt;
  const REAL rho0 = pres / (z * rt);
  const bool wrong = (iphase == 2 && rho0 < rhoc) ||
                     (iphase == 1 && rho0 > rhoc && iso.slope(rhoc) < 0) ||
                     iso.slope(rho0) < 0.1 * rt;
  if (!wrong) return false;

  const bool vapour = iphase == 1;
  const REAL target = vapour ? 0.1 * rt : std::max(iso.slope(rhoc), 0.1 * rt);
  REAL lo, hi, rho;
  if (vapour) {
    if (rhoc <= 0 || iso.a <= 0) return false;
    lo = 0;
    hi = rhoc;
    rho = 0.45 * rt / iso.a;
    bool found = false;
    for (int n = 0; n <= 10; ++n) {
      if (iso.curvature(rho) < 0) {
        found = true;
        break;
      }
      rho *= 0.5;
    }
    if (!found) return false;
  } else {
    lo = rhoc;
    hi = 1 / iso.b;
    rho = 0.4 * rhoc + 0.6 / iso.b;
    for (int n = 0; n < 200 && iso.slope(rho) < target; ++n) rho = 0.5 * (hi + rho);
  }
  if (!(rho > lo && rho < hi)) rho = 0.5 * (lo + hi);

  // Newton on dP/drho = target inside the bracket.
  for (int it = 0; it < 20; ++it) {
    const REAL g = iso.slope(rho) - target;
    const REAL g1 = iso.curvature(rho);
    if ((g > 0) == vapour) lo = rho; else hi = rho;
    REAL rn = 0.5 * (lo + hi);
    if (g1 != 0) {
      const REAL rtry = rho - g / g1;
      if (rtry >= lo && rtry <= hi) rn = rtry;
    }
    const REAL step = rn - rho;
    rho = rn;
    if (std::fabs(step) <= 1e-6 * std::fabs(rho)) break;
  }
  const REAL rstar = rho;
  const REAL pstar = iso.pres(rstar);

  REAL rps;
  if (vapour) {
    // 1/P = 1/P* - (s*/P*^2)(rho - rho*) + k (rho - rho*)^2, zero at m.
    if (pstar <= 0) return false;
    const REAL du = 0.5 * (rhoc + rstar) - rstar;
    if (du == 0) return false;
    const REAL beta = target / (pstar * pstar);
    const REAL k = (beta * du - 1 / pstar) / (du * du);
    const REAL gam = 1 / pstar - 1 / pres;
    REAL u[2];
    int nu = 0;
    if (k == 0) {
      u[nu++] = gam / beta;
    } else {
      const REAL dsc = beta * beta - 4 * k * gam;
      if (dsc < 0) return false;
      const REAL sq = std::sqrt(dsc);
      u[nu++] = (beta + sq) / (2 * k);
      u[nu++] = (beta - sq) / (2 * k);
    }
    int pick = -1;
    for (int i = 0; i < nu && pick < 0; ++i)
      if (du > 0 ? (u[i] > 0 && u[i] < du) : (u[i] < 0 && u[i] > du)) pick = i;
    if (pick < 0) return false;
    rps = rstar + u[pick];
    e = 0;
  } else {
    // P = P* + s* (rho* - c) ln((rho - c)/(rho* - c)) below rho*.
    const REAL c = 0.7 * rhoc;
    rps = c + (rstar - c) * std::exp((pres - pstar) / (target * (rstar - c)));
    e = std::log(std::max(pstar / pres, kLogFloor));
  }
  z = pres / (rps * rt);
  return true;
}

// The attraction term Tm = A tau(Z, B) of ln phi and G^R/(R T), with the
// partial derivatives of tau and Q = (Z - delta1 B)(Z - delta2 B).
struct Attraction {
  REAL tau, tz, tb, q;
};

Attraction attraction(REAL z, REAL b, REAL d1, REAL d2, bool vdw) {
  Attraction r;
  if (vdw || std::fabs(d1 - d2) < kFamilyTol) {
    // Equal constants: the limit -A/(Z - d B); van der Waals has d = 0.
    const REAL d = vdw ? 0.0 : 0.5 * (d1 + d2);
    const REAL u = std::max(z - d * b, kLogFloor);
    r.q = u * u;
    r.tau = -1 / u;
    r.tz = 1 / r.q;
    r.tb = -d / r.q;
    return r;
  }
  const REAL u1 = z - d1 * b, u2 = z - d2 * b;
  const REAL v1 = std::max(u1, kLogFloor), v2 = std::max(u2, kLogFloor);
  r.q = v1 * v2;
  r.tz = 1 / r.q;
  if (b > 0) {
    // ln(v1/v2) as log1p of the exact difference, accurate at small B.
    const REAL diff = (v1 == u1 && v2 == u2) ? (d2 - d1) * b : v1 - v2;
    r.tau = std::log1p(diff / v2) / (b * (d1 - d2));
    r.tb = -(r.tau + z * r.tz) / b;
  } else {
    r.tau = -1 / z;
    r.tb = -(d1 + d2) / (2 * z * z);
  }
  return r;
}

// Families of the attraction denominator, as the state check prints them.
enum EosType { kOtherType = 0, kVdwType = 1, kSrkType = 2, kPrType = 3 };

// The family of delta1, delta2 and its Omega_b (0 for another family).
struct Family {
  EosType type = kOtherType;
  REAL omegab = 0;
};
Family family_of(REAL s, REAL pd) {
  if (std::fabs(s) < kFamilyTol && std::fabs(pd) < kFamilyTol) return {kVdwType, 0.125};
  if (std::fabs(pd) < kFamilyTol && std::fabs(s + 1) < kFamilyTol)
    return {kSrkType, (std::cbrt(2.0) - 1) / 3};
  if (std::fabs(s + 2) < kFamilyTol && std::fabs(pd + 1) < kFamilyTol) return {kPrType, kOmegaBPr};
  return {};
}

// The critical molar density of a fluid of co-volume bm in the family
// (Z_c / Omega_b = (1/Omega_b + 1 + s)/3 times b), 0 for another family.
REAL critical_density(REAL bm, REAL s, REAL omegab) {
  return omegab > 0 ? 3 / (bm * (1 / omegab + 1 + s)) : 0.0;
}

// Roots found and the root stored, at trace level 2 and above.
void trace_roots(const Roots& r, REAL z, int iphase) {
  const Str label = iphase == 1 ? "VAPOR " : "LIQUID";
  FLine line;
  switch (r.kind) {
    case Roots::kThree:
      line.A("EOS ZROOT =");
      for (REAL v : r.z) line.X(1).PE(15, 7, v);
      OTLINE(line.str());
      break;
    case Roots::kOne:
      OTLINE("EOS ZROOT - ONE ROOT - Q IS NON-NEGATIVE");
      break;
    default:
      line.A("EOS - ONE").X(1).A("ROOT");
      OTLINE(line.str());
      break;
  }
  line.clear().A("ZZ=").X(1).PE(15, 7, z).X(2).A(label);
  OTLINE(line.str());
}

// State check of the first call after a fugacity routine's entry, at trace
// level 5 and above: the pressure recomputed from V against P.
void trace_state(EosType type, REAL bigA, REAL bigB, REAL t, REAL p, REAL z, REAL am, REAL bm,
                 REAL d1, REAL d2) {
  const REAL rt = kGasConstant * t;
  const REAL v = z * rt / p;
  const REAL pv = rt / (v - bm) - am / ((v - d1 * bm) * (v - d2 * bm));
  FLine line;
  OTLINE(line.A("PCHK").X(2).A("EOSTYP=").I(2, type).str());
  OTLINE(line.clear().A("A=").PE(15, 7, bigA).X(2).A("B=").PE(15, 7, bigB).str());
  OTLINE(line.clear().A("T=").PE(15, 7, t).X(2).A("P=").PE(15, 7, p).str());
  OTLINE(line.clear().A("Z=").PE(15, 7, z).X(2).A("V=").PE(15, 7, v).X(2).A("V/R=")
             .PE(15, 7, v / kGasConstant).str());
  OTLINE(line.clear().A("PDIF=").PE(15, 7, (pv - p) / p).str());
}

}  // namespace

void TLCEOS(REAL am, REAL damt, REAL d2amt, const REAL* abar, const REAL* dabart,
            const REAL* dabarn, REAL bm, REAL dbmt, REAL /*d2bmt*/, const REAL* bbar,
            const REAL* dbbart, const REAL* dbbarn, int iphase, int iopt, int nc, REAL p,
            REAL p0, REAL delta1, REAL delta2, REAL t, REAL& z, REAL& dzdt, REAL& dzdp,
            REAL* phi, REAL* dphit, REAL* dphip, REAL* dphin, REAL& hdep, REAL& sdep,
            REAL& cpdep, REAL& cvdep, REAL& cpcv, REAL* dhn, REAL* dzn, int nopsd,
            CubicRoot& root) {
  eos::KernelStat stat(kStatSlot);
  root.iroot = 1;

  const REAL s = delta1 + delta2, pd = delta1 * delta2;
  const Family fam = family_of(s, pd);
  const EosType type = fam.type;
  const bool vdw = type == kVdwType;

  const REAL rt = kGasConstant * t;
  const REAL kap = p / (rt * rt);  // A per unit a
  const REAL bigA = am * kap, bigB = bm * p / rt;
  const Cubic cub(bigA, bigB, s, pd);

  Roots roots;
  REAL zz = 1, e = 0;
  if (!(p <= kCubicIdealPressure && iphase == 1)) {
    roots = phase_root(cub, iphase);
    zz = roots.chosen;
    if (nopsd == 0) {
      const Isotherm iso{rt, am, bm, s, pd};
      const REAL rhoc = critical_density(bm, s, fam.omegab);
      if (pseudo_root(iso, iphase, p, rhoc, zz, e)) root.iroot = 0;
    }
  }
  z = zz;
  root.lone = roots.lone ? 1 : 0;

  const INTEGER level = g_gdp.w(eos::kGdpEosTrace);
  if (level >= 2) trace_roots(roots, zz, iphase);
  if (g_cubic_eos.trace_request != 0) {
    if (level > 4) trace_state(type, bigA, bigB, t, p, zz, am, bm, delta1, delta2);
    g_cubic_eos.trace_request = 0;
  }

  // Fugacity coefficients: ln phi_i = (Z - 1) b_i/b - ln(Z - B) + Tm (a_i/a + 1 - b_i/b).
  const Attraction at = attraction(zz, bigB, delta1, delta2, vdw);
  const REAL zb = std::max(zz - bigB, kLogFloor);
  const REAL lzb = std::log(zb);
  const REAL gres = zz - 1 - lzb + bigA * at.tau;  // G^R/(R T)
  const REAL rb = 1 / bm;
  for (int i = 0; i < nc; ++i) {
    const REAL beta = bbar[i] * rb;
    phi[i] = (zz - 1) * beta - lzb + at.tau * kap * (abar[i] + am * (1 - beta)) + e;
  }
  if (iopt < 2) return;

  // Temperature and pressure derivatives along the root.
  const REAL fz = cub.fz(zz), fa = cub.fa(zz), fb = cub.fb(zz);
  const REAL a_t = kap * damt - 2 * bigA / t, b_t = p / rt * dbmt - bigB / t;
  const REAL a_p = am / (rt * rt), b_p = bm / rt;
  const REAL z_t = -(fa * a_t + fb * b_t) / fz;
  const REAL z_p = -(fa * a_p + fb * b_p) / fz;
  dzdt = z_t;
  dzdp = z_p;
  const REAL tau_t = at.tz * z_t + at.tb * b_t, tau_p = at.tz * z_p + at.tb * b_p;
  const REAL kap_t = -2 * kap / t, kap_p = 1 / (rt * rt);
  for (int i = 0; i < nc; ++i) {
    const REAL beta = bbar[i] * rb;
    const REAL beta_t = (dbbart[i] - beta * dbmt) * rb;
    const REAL g = abar[i] + am * (1 - beta);  // Tm (a_i/a + 1 - b_i/b) = tau kap g
    const REAL g_t = dabart[i] + damt * (1 - beta) - am * beta_t;
    dphit[i] = z_t * beta + (zz - 1) * beta_t - (z_t - b_t) / zb + tau_t * kap * g +
               at.tau * (kap_t * g + kap * g_t);
    dphip[i] = z_p * beta - (z_p - b_p) / zb + (tau_p * kap + at.tau * kap_p) * g;
  }
  const REAL dlnb = dbmt * rb;
  const REAL sres = lzb - t * at.tau * (kap * damt - bigA * dlnb) -
                    t * dlnb * (bigB / zb - zz * bigA * at.tz);  // S^R/R
  hdep = gres + sres;
  sdep = sres + std::log(p0 / p);
  if (iopt < 3) return;

  // Heat capacities (b independent of temperature).
  cvdep = -t * t * kap * d2amt * at.tau;
  const REAL y = 1 / zb - t * kap * damt * at.tz;     // T (dP/dT)_V / P
  const REAL w = -1 / (zb * zb) + bigA * (2 * zz - s * bigB) * at.tz * at.tz;  // (dP/dV)_T RT/P^2
  cpcv = -y * y / w;
  cpdep = cvdep + cpcv - 1;
  if (iopt < 4) return;

  // Composition derivatives at constant T and P.
  const Mat<const REAL> dan(dabarn, nc, nc), dbn(dbbarn, nc, nc);
  const Mat<REAL> dpn(dphin, nc, nc);
  const Vec<const REAL> ab(abar, nc), bb(bbar, nc), dat(dabart, nc), ph(phi, nc);
  const Vec<REAL> dz(dzn, nc), dh(dhn, nc);
  for (int j = 1; j <= nc; ++j) {
    const REAL an = kap * ab(j) - bigA, bn = bigB * (bb(j) * rb - 1);
    dz(j) = -(fa * an + fb * bn) / fz;
  }
  for (int j = 1; j <= nc; ++j) {
    const REAL betaj = bb(j) * rb;
    const REAL bn = bigB * (betaj - 1);
    const REAL zn = dz(j);
    const REAL taun = at.tz * zn + at.tb * bn;
    const REAL ztrm = -(zn - bn) / zb;
    for (int i = 1; i <= nc; ++i) {
      const REAL beta = bb(i) * rb;
      const REAL betan = (dbn(j, i) - bb(j)) * rb - beta * (betaj - 1);
      const REAL g = ab(i) + am * (1 - beta);
      const REAL gn = (dan(j, i) - ab(j)) + (ab(j) - am) * (1 - beta) - am * betan;
      dpn(i, j) = zn * beta + (zz - 1) * betan + ztrm + kap * (taun * g + at.tau * gn);
    }
  }
  for (int i = 1; i <= nc; ++i) {
    const REAL beta = bb(i) * rb;
    const REAL bn = bigB * (beta - 1);
    const REAL zn = dz(i);
    dh(i) = (zn - bn) / zb + (ph(i) - e) - gres -
            t * kap * ((dat(i) - beta * damt) * at.tau + (zn - (beta - 1) * zz) * at.tz * damt);
  }
}

void TLPENE(REAL z, REAL t, REAL p, int nc, const REAL* csh, const REAL* x, REAL& zout) {
  REAL sum = 0;
  for (int i = 0; i < nc; ++i) sum += x[i] * csh[i];
  zout = z - p * sum / (kShiftGasConstant * t);
}

bool cubic_liquid_density(REAL am, REAL bm, REAL delta1, REAL delta2, REAL t, REAL p, REAL z) {
  const REAL s = delta1 + delta2, pd = delta1 * delta2;
  const REAL rt = kGasConstant * t;
  const REAL rhoc = critical_density(bm, s, family_of(s, pd).omegab);
  if (!(rhoc > 0) || !(z > 0) || !(p / (z * rt) > rhoc)) return false;
  const Isotherm iso{rt, am, bm, s, pd};
  return iso.slope(rhoc) < 0;
}

}  // namespace tvx
