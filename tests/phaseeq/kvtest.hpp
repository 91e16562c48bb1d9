// Shared fixture of the K-value tests: a database written by the builder
// with one method set whose K-value method is a cubic equation of state (or
// another code), opened; a closed-form Peng-Robinson evaluation written
// independently of the library; central differences of the K-value call.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "tests/dbaccess/dbtest.hpp"
#include "tests/eos/cubic_harness.hpp"

namespace tvx::kvtest {

using RVec = std::vector<REAL>;
using eostest::Component;

// A five-component gas with a vapour and a liquid composition of it.
inline const std::vector<Component> kGas = {eostest::kMethane, eostest::kEthane, eostest::kPropane,
                                            eostest::kButane, eostest::kCo2};
inline const RVec kY = {0.85, 0.08, 0.03, 0.01, 0.03};
inline const RVec kX = {0.05, 0.10, 0.25, 0.50, 0.10};

inline BuildComponent build_comp(const Component& c, int k) {
  BuildComponent b;
  b.id = std::string(c.name);
  for (char& ch : b.id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  b.library = 100 + k;
  b.mw = 16.0 + k;
  b.tb = 0.6 * c.tc;
  b.tc = c.tc;
  b.pc = c.pc;
  b.vc = 0.1;
  b.zc = 0.28;
  b.omega = c.omega;
  return b;
}

// Water, CO2, H2S, MEA, MDEA, methane: the amine tests' system. Critical
// constants: Poling, Prausnitz and O'Connell, The Properties of Gases and
// Liquids, 5th ed., Appendix A.
inline const std::vector<Component> kAmineSystem = {
    eostest::kWater, eostest::kCo2, {"hydrogen sulfide", 373.20, 8940.0, 0.090},
    {"monoethanolamine", 678.20, 7124.0, 0.447}, {"methyldiethanolamine", 741.90, 3880.0, 1.242},
    eostest::kMethane};

// A cubic method data block of the components (harness layout), with the
// cache control words mode `mode`, state 0, level 0.
inline BuildMethodData cubic_data(const eostest::System& s, INTEGER mode = 2) {
  std::vector<INTEGER> ints = s.isec;
  const std::size_t n = static_cast<std::size_t>(s.nc());
  ints[n] = mode;
  ints[n + 1] = 0;
  ints[n + 2] = 0;
  return {1, 1, ints, s.rsec};
}

// Database of the components with one method set: K-value slot code `code`,
// option word `option` (3: both phases by the equation of state), the
// method data of directory entry 1, water component `water` (0 none).
inline DatabaseSpec kv_spec(const std::vector<Component>& comps, INTEGER code,
                            const BuildMethodData& data, INTEGER option = th::kRouteEos,
                            INTEGER water = 0) {
  DatabaseSpec s = sample_gas_plant(dbtest::support_stem());
  s.components.clear();
  for (std::size_t k = 0; k < comps.size(); ++k)
    s.components.push_back(build_comp(comps[k], static_cast<int>(k)));
  s.problem_water = water;
  ThSetSpec set;
  set.name = "KV";
  set.code[th::kSlotK] = code;
  set.dir[th::kSlotK] = 1;
  set.option[th::kSlotK] = option;
  set.header[th::kHwWater] = water;
  s.method_sets = {set};
  s.method_data = {data};
  s.correlations.clear();
  const std::size_t n = comps.size();
  RVec z(n, 1.0 / static_cast<REAL>(n));
  s.streams = {{"FEED", "FEED", 2, 1, 300.0, 5000.0, 100.0, kUndefReal, 1.0, 0.0, 0.0, z, z, {}}};
  s.units.clear();
  return s;
}

// Vapour pressures ln P = a_i + b_i/(T + c) (kPa) of the components, as a
// correlation set of property type 1001.
inline BuildCorrSet antoine_set(const RVec& a, const RVec& b, REAL c) {
  BuildCorrSet s{1001, 1, {}};
  for (std::size_t i = 0; i < a.size(); ++i) {
    CorrEntry e;
    e.comp = static_cast<INTEGER>(i + 1);
    e.form = 21;
    e.c = {a[i], b[i], c};
    e.tmin = 150.0;
    e.tmax = 600.0;
    s.entries.push_back(e);
  }
  return s;
}

// Result of one K-value call with the work vectors it left.
struct KCall {
  RVec k, dkdt, dkdp;
  REAL zv = 0, zl = 0;
  INTEGER ier = -1, istat = -1;
};

inline KCall kcalc(INTEGER ncvl, INTEGER nctot, const RVec& x1, const RVec& x2, REAL t, REAL p,
                   INTEGER kx = 1, INTEGER ideriv = 1, INTEGER iphopt = 12) {
  KCall r;
  r.k.assign(static_cast<std::size_t>(nctot), -9.0);
  REAL arg14 = 0.0;
  r.ier = 0;
  KCALC(ncvl, nctot, x1.data(), x2.data(), r.k.data(), t, p, r.zv, r.zl, iphopt, ideriv, kx,
        r.istat, arg14, r.ier);
  const REAL* dt = kv_vec(kvw::kDkdt).p;
  const REAL* dp = kv_vec(kvw::kDkdp).p;
  r.dkdt.assign(dt, dt + nctot);
  r.dkdp.assign(dp, dp + nctot);
  return r;
}

// Element (i, j) of work matrix v with leading dimension ld.
inline REAL wm(int v, INTEGER ld, INTEGER i, INTEGER j) { return kv_mat(v, ld)(i, j); }

// Closed-form Peng-Robinson (Peng and Robinson, Ind. Eng. Chem. Fundam. 15
// (1976) 59-64) with van der Waals one-fluid mixing and constant kij:
// ln phi of each component of the phase, the largest real root for the
// vapour and the smallest for the liquid (polished by Newton steps).
struct PrResult {
  RVec lnphi;
  REAL z = 0;
  int roots = 0;
};

inline PrResult pr_lnphi(const std::vector<Component>& c, const std::vector<RVec>& kij,
                         const RVec& x, REAL t, REAL p, bool vapour) {
  const std::size_t n = c.size();
  const REAL r = eostest::kR, s2 = std::sqrt(2.0);
  RVec ai(n), bi(n);
  for (std::size_t i = 0; i < n; ++i) {
    const REAL m = 0.37464 + 1.54226 * c[i].omega - 0.26992 * c[i].omega * c[i].omega;
    const REAL al = std::pow(1.0 + m * (1.0 - std::sqrt(t / c[i].tc)), 2);
    ai[i] = 0.457235528921 * r * r * c[i].tc * c[i].tc / c[i].pc * al;
    bi[i] = 0.0777960739039 * r * c[i].tc / c[i].pc;
  }
  REAL a = 0, b = 0;
  RVec sa(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    b += x[i] * bi[i];
    for (std::size_t j = 0; j < n; ++j) {
      const REAL aij = std::sqrt(ai[i] * ai[j]) * (1.0 - kij[i][j]);
      sa[i] += x[j] * aij;
      a += x[i] * x[j] * aij;
    }
  }
  const REAL A = a * p / (r * r * t * t), B = b * p / (r * t);
  const REAL c2 = -(1.0 - B), c1 = A - 3 * B * B - 2 * B, c0 = -(A * B - B * B - B * B * B);
  // Real roots by scanning for sign changes, then bisection and Newton.
  auto f = [&](REAL z) { return ((z + c2) * z + c1) * z + c0; };
  RVec roots;
  const int steps = 200000;
  auto polish = [&](REAL a0, REAL a1) {
    for (int it = 0; it < 200; ++it) {
      const REAL mid = 0.5 * (a0 + a1);
      if ((f(a0) < 0) != (f(mid) < 0)) a1 = mid; else a0 = mid;
    }
    REAL z = 0.5 * (a0 + a1);
    for (int it = 0; it < 3; ++it) z -= f(z) / ((3 * z + 2 * c2) * z + c1);
    roots.push_back(z);
  };
  REAL lo = B, flo = f(lo);
  // Roots within the scan's first step of B (a liquid at a fraction of a
  // pascal: n-octane at 199 K and 0.4 Pa, Z about 4e-8): where that step
  // shows no sign change it is split geometrically toward B.
  const REAL first = 4.0 / steps;
  if ((flo < 0) == (f(B + first) < 0)) {
    for (int j = 60; j >= 1; --j) {
      const REAL hi = B + std::ldexp(first, -j), fhi = f(hi);
      if ((flo < 0) != (fhi < 0)) polish(lo, hi);
      lo = hi;
      flo = fhi;
    }
  }
  for (int k = 1; k <= steps; ++k) {
    const REAL hi = B + 4.0 * k / steps, fhi = f(hi);
    if ((flo < 0) != (fhi < 0)) polish(lo, hi);
    lo = hi;
    flo = fhi;
  }
  PrResult res;
  res.roots = static_cast<int>(roots.size());
  if (roots.empty()) return res;
  const REAL z = vapour ? roots.back() : roots.front();
  res.z = z;
  res.lnphi.resize(n);
  const REAL lg = std::log((z + (1 + s2) * B) / (z + (1 - s2) * B));
  for (std::size_t i = 0; i < n; ++i)
    res.lnphi[i] = bi[i] / b * (z - 1) - std::log(z - B) -
                   A / (2 * s2 * B) * (2 * sa[i] / a - bi[i] / b) * lg;
  return res;
}

class KvFiles : public dbtest::CaseFiles {
 protected:
  // Builds and opens the database of the description; the method set is current.
  void open_spec(const DatabaseSpec& s, const std::string& name = "kv") {
    const std::string stem = build(name, s);
    open(stem);
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, 1);
  }
};

}  // namespace tvx::kvtest
