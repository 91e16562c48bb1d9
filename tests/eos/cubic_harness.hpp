// Test harness of the cubic equation-of-state kernels: builds a cubic method
// data block for a few real components, forms the pair coefficients at T as
// the calculators do, runs alpha functions, a mixing rule and the solver.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlcmix.hpp"
#include "eos/tlgemx.hpp"
#include "eos/tlkdmx.hpp"
#include "eos/tltbmx.hpp"
#include "eos/tlunif.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"

namespace tvx::eostest {

using RVec = std::vector<REAL>;

inline constexpr REAL kR = tvx::kGasConstant;
inline const REAL kSqrt2 = std::sqrt(2.0);

// Mole fractions of the amounts n.
inline RVec fractions(RVec n) {
  REAL s = 0;
  for (REAL v : n) s += v;
  for (REAL& v : n) v /= s;
  return n;
}

inline REAL total(const RVec& n) {
  REAL s = 0;
  for (REAL v : n) s += v;
  return s;
}

inline REAL dot(const RVec& a, const RVec& b) {
  REAL s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// Critical constants (K, kPa) and acentric factors; Poling, Prausnitz and
// O'Connell, The Properties of Gases and Liquids, 5th ed., Appendix A.
struct Component {
  const char* name;
  REAL tc, pc, omega;
};
inline constexpr Component kMethane{"methane", 190.56, 4599.0, 0.011};
inline constexpr Component kEthane{"ethane", 305.32, 4872.0, 0.099};
inline constexpr Component kPropane{"propane", 369.83, 4248.0, 0.152};
inline constexpr Component kButane{"n-butane", 425.12, 3796.0, 0.200};
inline constexpr Component kCo2{"carbon dioxide", 304.12, 7374.0, 0.225};
inline constexpr Component kNitrogen{"nitrogen", 126.20, 3398.0, 0.037};
inline constexpr Component kWater{"water", 647.14, 22064.0, 0.344};
inline constexpr Component kAcetone{"acetone", 508.2, 4701.0, 0.307};
inline constexpr Component kPentane{"n-pentane", 469.7, 3370.0, 0.252};
inline constexpr Component kEthanol{"ethanol", 513.9, 6148.0, 0.645};
inline constexpr Component kHexane{"n-hexane", 507.6, 3025.0, 0.301};

enum class Family { kPr, kSrk, kVdw, kOther, kEqual };

inline const char* family_name(Family f) {
  switch (f) {
    case Family::kPr: return "PR";
    case Family::kSrk: return "SRK";
    case Family::kVdw: return "vdW";
    case Family::kEqual: return "equal constants";
    default: return "other";
  }
}

// Mixing rule codes; kZeroK selects TL0KMX.
inline constexpr int kClassical = 101;
inline constexpr int kWaterTerm = 108;
inline constexpr int kAsymLinear = 111;
inline constexpr int kAsymPower = 116;
inline constexpr int kZeroK = 0;
inline constexpr int kTbmx = 121;      // TLTBMX: P, Q, alpha1, alpha2 per pair
inline constexpr int kNrtlGe = 109;    // TLGEMX after T8NRTL
inline constexpr int kUnifacGe = 113;  // TLGEMX after T8UNIF

// Pair words of the block layout of a code (113 laid out like 109).
inline int layout_pair_words(int code) {
  if (code == kZeroK) return 3;
  return cubic_pair_words(code == kUnifacGe ? kNrtlGe : code);
}

// Model data of the excess-Gibbs codes: the integer and real words of the
// NRTL or UNIFAC method data, with the work areas of one call.
struct GeData {
  std::vector<INTEGER> ints;
  RVec reals;
  int m = 0;  // UNIFAC subgroups
};

// Arena words (a resident method data block, component constants) for the
// excess-Gibbs codes: the arena is made once for the test program.
inline void ensure_arena() {
  static bool made = false;
  if (!made) {
    CMINIT(0, 0, 0);
    made = true;
  }
}

// Copies the reals into a new arena array; element k is real word k.
inline INTEGER arena_reals(const RVec& v) {
  ensure_arena();
  const INTEGER idx = ICMGTR(static_cast<INTEGER>(v.size()) + 1, 1);
  for (size_t k = 0; k < v.size(); ++k) cm_setr(idx + 1 + static_cast<INTEGER>(k), v[k]);
  return idx;
}

// Molar masses and specific gravities of class-1 components 1..n (read by
// the free-volume term of UNIFAC variant 4).
inline void set_mw_sg(const RVec& mw, const RVec& sg) {
  ensure_arena();
  const INTEGER n = static_cast<INTEGER>(mw.size());
  g_co.w(co::kClass1) = n;
  co_point_vector(codesc::kIntVectors + 1, arena_reals(mw), n);
  co_point_vector(codesc::kIntVectors + unifac::kRvSpecGravity, arena_reals(sg),
                  static_cast<INTEGER>(sg.size()));
}

// NRTL data of nc components in a temperature form; pair words of form 4
// cycle through 0, 1, 2. tau is of order 1 near 300 K, alpha about 0.3.
inline GeData nrtl_data(int nc, int form) {
  const int np = nc * (nc - 1) / 2;
  GeData d;
  d.ints.assign(6 + std::max(np, 1), 0);
  d.ints[1] = form;
  d.ints[4] = 1;  // recompute on every call
  for (int k = 0; k < np; ++k) d.ints[6 + k] = k % 3;
  const int n2 = nc * nc;
  d.reals.assign(5 * n2, 0.0);
  auto at = [&](int blk, int j, int i) -> REAL& { return d.reals[(blk - 1) * n2 + (j - 1) + (i - 1) * nc]; };
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= nc; ++j) {
      if (i == j) continue;
      const int lo = std::max(i, j), hi = std::min(i, j);
      const int word = ((lo - 1) * (lo - 2) / 2 + hi - 1) % 3;
      const REAL sgn = j > i ? 1.0 : -0.6;
      at(1, j, i) = 2e-4 * sgn;
      at(2, j, i) = 0.25 + 0.05 * ((i + j) % 3);
      at(5, j, i) = 0.3 * sgn;
      if (form < 4 || word == 0) {
        at(4, j, i) = 250.0 + 80.0 * j - 60.0 * i;
        at(3, j, i) = 2.0e4 * sgn;
      } else if (word == 1) {
        at(4, j, i) = 150.0 + 50.0 * j;
        at(3, j, i) = 1.5e-3 * sgn;
      } else {
        at(4, j, i) = 2e-3 * sgn;
        at(3, j, i) = 3e-6;
      }
    }
  }
  return d;
}

// UNIFAC subgroups: R, Q and main group (Hansen et al. 1991 table).
struct Subgroup {
  REAL r, q;
  int main;
};
inline const std::vector<Subgroup>& unifac_subgroups() {
  static const std::vector<Subgroup> g = {
      {0.9011, 0.848, 1},  // 1 CH3
      {0.6744, 0.540, 1},  // 2 CH2
      {1.6724, 1.488, 2},  // 3 CH3CO
      {1.0000, 1.200, 3},  // 4 OH
      {0.9200, 1.400, 4},  // 5 H2O
  };
  return g;
}
// Main-group parameters a(m, n) in K (the same table).
inline REAL unifac_a(int m, int n) {
  static const REAL a[4][4] = {{0, 476.40, 986.5, 1318.0},
                               {26.76, 0, 164.5, 472.5},
                               {156.4, 84.0, 0, 353.5},
                               {300.0, -195.4, -229.1, 0}};
  return a[m - 1][n - 1];
}

// Group make-up (count, subgroup) of a component by name.
inline std::vector<std::pair<int, int>> unifac_groups(const char* name) {
  const std::string n = name;
  if (n == "acetone") return {{1, 1}, {1, 3}};
  if (n == "n-pentane") return {{2, 1}, {3, 2}};
  if (n == "n-hexane") return {{2, 1}, {4, 2}};
  if (n == "ethanol") return {{1, 1}, {1, 2}, {1, 4}};
  if (n == "water") return {{1, 5}};
  if (n == "propane") return {{2, 1}, {1, 2}};
  if (n == "n-butane") return {{2, 1}, {2, 2}};
  return {{2, 1}};  // ethane
}

// UNIFAC data of the components in a variant; a2s and a3s scale the
// temperature coefficients A2 = a2s a/300, A3 = a3s a/300^k.
inline GeData unifac_data(const std::vector<Component>& comps, int variant, REAL a2s = 0,
                          REAL a3s = 0) {
  const std::vector<Subgroup>& sg = unifac_subgroups();
  const int nc = static_cast<int>(comps.size()), m = static_cast<int>(sg.size()), ng = 4;
  GeData d;
  d.m = m;
  std::vector<INTEGER> counts, entries;
  RVec q(nc, 0), r(nc, 0);
  for (int i = 0; i < nc; ++i) {
    const auto groups = unifac_groups(comps[i].name);
    counts.push_back(static_cast<INTEGER>(groups.size()));
    for (auto [nu, k] : groups) {
      entries.push_back(nu * unifac::kEntryBase + k);
      q[i] += nu * sg[k - 1].q;
      r[i] += nu * sg[k - 1].r;
    }
  }
  const int wa1 = 3 * nc + m + 1;
  d.ints.assign(20, 0);
  d.ints[unifac::kWordM - 1] = m;
  d.ints[unifac::kWordNg - 1] = ng;
  d.ints[unifac::kWordA1 - 1] = wa1;
  d.ints[unifac::kWordA2 - 1] = wa1 + ng * ng;
  d.ints[unifac::kWordA3 - 1] = wa1 + 2 * ng * ng;
  d.ints[unifac::kWordVariant - 1] = variant;
  for (const Subgroup& g : sg) d.ints.push_back(g.main);
  d.ints.insert(d.ints.end(), counts.begin(), counts.end());
  d.ints.insert(d.ints.end(), entries.begin(), entries.end());
  d.reals = q;
  d.reals.insert(d.reals.end(), r.begin(), r.end());
  for (int i = 0; i < nc; ++i) d.reals.push_back(r[i] * (variant == 2 ? 0.9 : 1.0));  // r'
  for (const Subgroup& g : sg) d.reals.push_back(g.q);
  const int k3 = variant == 3 ? 3 : 2;
  for (int blk = 0; blk < 5; ++blk) {
    for (int n = 1; n <= ng; ++n) {
      for (int mm = 1; mm <= ng; ++mm) {
        const REAL a = unifac_a(mm, n);
        REAL v = 0;
        if (blk == 0) v = a;
        if (blk == 1) v = a2s * a / 300;
        if (blk == 2) v = a3s * a / std::pow(300.0, k3);
        d.reals.push_back(v);
      }
    }
  }
  return d;
}

// One model call for the mixing rule: ln gamma, d ln gamma/dT, L, g, h,
// dh/dT; the model option word from the derivative order.
struct GeResult {
  RVec lng, dlng, lmat, diag;
  REAL g = 0, h = 0, dhdt = 0;
};
inline GeResult run_ge(int code, GeData& d, REAL t, const RVec& x, int iopt) {
  const int n = static_cast<int>(x.size());
  GeResult r;
  r.lng.assign(n, 0);
  r.dlng.assign(n, 0);
  r.diag.assign(n, 0);
  r.lmat.assign(n * n, 0);
  INTEGER status = -1;
  if (code == kNrtlGe) {
    RVec cache(nrtl_cache_words(n)), sums(4 * n);
    const int word = (iopt >= 4 ? 100 : 0) + (iopt >= 3 ? 3 : 0);
    T8NRTL(x.data(), t, 0.0, n, word, d.reals.data(), 0, d.ints.data(), 0, cache.data(), 0,
           nullptr, 0, sums.data(), 4 * n, nullptr, 0, r.lng.data(), r.dlng.data(),
           r.diag.data(), r.lmat.data(), r.g, r.h, &r.dhdt, status);
  } else {
    const int lr = unifac::real_work(d.m, n), li = unifac::int_work(d.m, n);
    RVec rw(lr);
    std::vector<INTEGER> iw(li);
    const int word = (iopt >= 4 ? 10 : 0) + (iopt >= 3 ? 3 : 0);
    T8UNIF(x.data(), t, 0.0, n, word, d.reals.data(), 0, d.ints.data(), 0, nullptr, 0, nullptr,
           0, rw.data(), lr, iw.data(), li, r.lng.data(), r.dlng.data(), r.diag.data(),
           r.lmat.data(), r.g, r.h, &r.dhdt, status);
  }
  return r;
}

struct Mixture {
  REAL am = 0, dam = 0, d2am = 0, bm = 0, dbm = 0, d2bm = 0;
  RVec sqa, a, da, d2a, abar, dabart, dabarn, bbar, dbbart, dbbarn;
};

struct Result {
  REAL z = 0, dzdt = 0, dzdp = 0, hdep = 0, sdep = 0, cpdep = 0, cvdep = 0, cpcv = 0;
  RVec phi, dphit, dphip, dphin, dhn, dzn;
  INTEGER iroot = -1, lone = -1;  // TLCEOS's CubicRoot
};

struct System {
  Family family = Family::kPr;
  int code = kClassical;
  std::vector<Component> comps;
  std::vector<INTEGER> isec;
  RVec rsec;
  int iw = 0;  // water component for the water-term rule
  mutable GeData ge;     // model data of the excess-Gibbs codes
  INTEGER resident = 0;  // arena copy of the real words (code 109's covolumes)

  int nc() const { return static_cast<int>(comps.size()); }
  CubicBlock block() const {
    return CubicBlock{isec.data(), rsec.data(), nc(), layout_pair_words(code)};
  }
  REAL delta1() const { return block().delta1(); }
  void set_gw(const RVec& g) {
    const CubicBlock blk = block();
    for (int i = 0; i < nc(); ++i) rsec[blk.w_gw() - 1 + i] = g[i];
  }
  REAL delta2() const { return block().delta2(); }

  // Pair coefficients at T: k = E + F/T + G/T^2 and its derivatives, from
  // the arrays starting at pair word `first` of the pair area.
  void pair_k(REAL t, int first, int count, RVec& k, RVec& dk, RVec& d2k) const {
    const CubicBlock blk = block();
    const REAL* e = blk.pairs() + first;
    const int stride = (code == kClassical || code == kWaterTerm || code == kZeroK) ? blk.np()
                                                                                    : 2 * blk.np();
    const REAL* f = e + stride;
    const REAL* g = f + stride;
    k.assign(count, 0);
    dk.assign(count, 0);
    d2k.assign(count, 0);
    for (int i = 0; i < count; ++i) {
      k[i] = e[i] + f[i] / t + g[i] / (t * t);
      dk[i] = -f[i] / (t * t) - 2 * g[i] / (t * t * t);
      d2k[i] = 2 * f[i] / (t * t * t) + 6 * g[i] / (t * t * t * t);
    }
  }

  Mixture mix(REAL t, const RVec& x, int iopt) const {
    const CubicBlock blk = block();
    const int n = nc(), np = blk.np();
    Mixture m;
    m.sqa.assign(n, 0);
    m.a.assign(n, 0);
    m.da.assign(n, 0);
    m.d2a.assign(n, 0);
    m.abar.assign(n, 0);
    m.dabart.assign(n, 0);
    m.bbar.assign(n, 0);
    m.dbbart.assign(n, 0);
    m.dabarn.assign(n * n, 0);
    m.dbbarn.assign(n * n, 0);
    TLALFA(blk.sqac(), blk.par(), blk.iform(), 3, 3, n, t, blk.tc(), m.sqa.data(), m.a.data(),
           m.da.data(), m.d2a.data());
    RVec k1, dk1, d2k1, k2, dk2, d2k2;
    if (code == kNrtlGe || code == kUnifacGe) {
      // Code 109 scales NRTL's G by the covolumes of the resident block.
      g_thm.k.code = code;
      g_thm.rsec_pos = resident;
      const GeResult r = run_ge(code, ge, t, x, iopt);
      g_thm.k.code = 0;
      const bool unifac = code == kUnifacGe;
      TLGEMX(m.a.data(), m.da.data(), m.d2a.data(), blk.b(), r.lng.data(), r.dlng.data(),
             r.lmat.data(), r.g, r.h, t, iopt, n, unifac ? 0.0 : delta1(),
             unifac ? 0.0 : delta2(), x.data(), m.am, m.dam, m.d2am, m.abar.data(),
             m.dabart.data(), m.dabarn.data(), m.bm, m.dbm, m.d2bm, m.bbar.data(),
             m.dbbart.data(), m.dbbarn.data(), r.dhdt);
    } else if (code == kZeroK) {
      TL0KMX(m.sqa.data(), m.da.data(), m.d2a.data(), blk.b(), iopt, n, x.data(), m.am, m.dam,
             m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm, m.dbm, m.d2bm,
             m.bbar.data(), m.dbbart.data(), m.dbbarn.data());
    } else if (code == kClassical || code == kWaterTerm) {
      pair_k(t, 0, np, k1, dk1, d2k1);
      RVec omk(np), domk(np), d2omk(np);
      for (int i = 0; i < np; ++i) {
        omk[i] = 1 - k1[i];
        domk[i] = -dk1[i];
        d2omk[i] = -d2k1[i];
      }
      if (code == kClassical) {
        TLCMIX(m.sqa.data(), m.da.data(), m.d2a.data(), blk.b(), omk.data(), domk.data(),
               d2omk.data(), iopt, np, n, x.data(), m.am, m.dam, m.d2am, m.abar.data(),
               m.dabart.data(), m.dabarn.data(), m.bm, m.dbm, m.d2bm, m.bbar.data(),
               m.dbbart.data(), m.dbbarn.data());
      } else {
        TLKDMX(m.sqa.data(), m.da.data(), m.d2a.data(), blk.b(), omk.data(), domk.data(),
               d2omk.data(), blk.gw(), iw, iopt, np, n, t, iw > 0 ? blk.tc()[iw - 1] : 1.0,
               x.data(), m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(),
               m.bm, m.dbm, m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data());
      }
    } else {
      pair_k(t, 0, np, k1, dk1, d2k1);
      pair_k(t, np, np, k2, dk2, d2k2);
      if (code == kTbmx) {
        // P and Q from the two coefficient arrays, alpha1 and alpha2 the
        // further pair words.
        const REAL* al = blk.pairs() + 6 * np;
        TLTBMX(m.sqa.data(), m.da.data(), m.d2a.data(), blk.b(), k1.data(), dk1.data(),
               d2k1.data(), k2.data(), dk2.data(), d2k2.data(), al, al + np, iopt, np, n,
               x.data(), t, m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(),
               m.dabarn.data(), m.bm, m.dbm, m.d2bm, m.bbar.data(), m.dbbart.data(),
               m.dbbarn.data());
      } else if (code == kAsymLinear) {
        TLPRMX(m.sqa.data(), m.da.data(), m.d2a.data(), blk.b(), k1.data(), dk1.data(),
               d2k1.data(), k2.data(), dk2.data(), d2k2.data(), iopt, np, n, x.data(), m.am,
               m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm, m.dbm,
               m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data());
      } else {
        const REAL* c = blk.pairs() + 6 * np;
        TLMDMX(m.sqa.data(), m.da.data(), m.d2a.data(), blk.b(), k1.data(), dk1.data(),
               d2k1.data(), k2.data(), dk2.data(), d2k2.data(), c, c + np, iopt, np, n,
               x.data(), m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(),
               m.bm, m.dbm, m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data());
      }
    }
    return m;
  }

  Result solve_mix(const Mixture& m, REAL t, REAL p, int phase, int iopt, int nopsd = 0) const {
    const int n = nc();
    Result r;
    r.phi.assign(n, 0);
    r.dphit.assign(n, 0);
    r.dphip.assign(n, 0);
    r.dhn.assign(n, 0);
    r.dzn.assign(n, 0);
    r.dphin.assign(n * n, 0);
    CubicRoot root{-1, -1};
    TLCEOS(m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm, m.dbm,
           m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data(), phase, iopt, n, p, 101.325,
           delta1(), delta2(), t, r.z, r.dzdt, r.dzdp, r.phi.data(), r.dphit.data(),
           r.dphip.data(), r.dphin.data(), r.hdep, r.sdep, r.cpdep, r.cvdep, r.cpcv,
           r.dhn.data(), r.dzn.data(), nopsd, root);
    r.iroot = root.iroot;
    r.lone = root.lone;
    return r;
  }

  Result solve(REAL t, REAL p, const RVec& x, int phase, int iopt, int nopsd = 0) const {
    return solve_mix(mix(t, x, iopt), t, p, phase, iopt, nopsd);
  }
};

// Builds the block: alpha form 1 with the family's Soave slope (form 3 with
// k1 = k2 = 0, alpha = 1, for van der Waals) unless forms/params are given;
// pair coefficients from the small deterministic table below.
inline System make_system(Family fam, int code, std::vector<Component> comps,
                          std::vector<int> forms = {}, std::vector<RVec> params = {}) {
  System s;
  s.family = fam;
  s.code = code;
  s.comps = comps;
  const int n = static_cast<int>(comps.size());
  const int np = n > 1 ? n * (n - 1) / 2 : 1;
  const int q = layout_pair_words(code);
  REAL d1 = 0, d2 = 0, oma = 0.42748023354, omb = 0.08664034996;
  switch (fam) {
    case Family::kPr:
      d1 = -1 + kSqrt2;
      d2 = -1 - kSqrt2;
      oma = 0.457235528921;
      omb = 0.0777960739039;
      break;
    case Family::kSrk: d1 = 0; d2 = -1; break;
    case Family::kVdw: oma = 27.0 / 64; omb = 0.125; break;
    case Family::kOther: d1 = -0.3; d2 = -1.7; oma = 0.45; omb = 0.08; break;
    case Family::kEqual: d1 = d2 = -1; oma = 0.45; omb = 0.08; break;
  }
  s.isec.assign(n + 3, 0);
  CubicBlock lay{nullptr, nullptr, n, q};
  s.rsec.assign(lay.real_words(), 0.0);
  RVec& r = s.rsec;
  r[0] = d1;
  r[1] = d2;
  for (int i = 0; i < n; ++i) {
    const Component& c = comps[i];
    const REAL w = c.omega;
    r[lay.w_sqac() - 1 + i] = std::sqrt(oma * kR * kR * c.tc * c.tc / c.pc);
    r[lay.w_b() - 1 + i] = omb * kR * c.tc / c.pc;
    r[lay.w_tc() - 1 + i] = c.tc;
    r[lay.w_pc() - 1 + i] = c.pc;
    REAL* par = &r[lay.w_par() - 1 + 3 * i];
    int form = alform::kSoave;
    if (fam == Family::kVdw) {
      form = alform::kTwoConstant;
    } else if (fam == Family::kSrk) {
      par[0] = 0.480 + 1.574 * w - 0.176 * w * w;
    } else {
      par[0] = 0.37464 + 1.54226 * w - 0.26992 * w * w;
    }
    if (i < static_cast<int>(forms.size()) && forms[i] > 0) {
      form = forms[i];
      for (int j = 0; j < 3; ++j) par[j] = params[i][j];
    }
    s.isec[i] = form;
    r[lay.w_gw() - 1 + i] = 0;
  }
  // Pair coefficients: E, F, G of k_ij (and of k_ji), then exponents.
  REAL* pw = &r[lay.w_pairs() - 1];
  const int half = (q == 3) ? np : 2 * np;
  for (int k = 0; k < np; ++k) {
    pw[k] = 0.02 + 0.015 * ((k * 7) % 5);     // E of k_ij
    pw[half + k] = 4.0 - 3.0 * (k % 3);       // F
    pw[2 * half + k] = -500.0 + 350.0 * (k % 2);  // G
    if (q > 3) {
      pw[np + k] = -0.01 + 0.03 * ((k * 3) % 4);      // E of k_ji
      pw[half + np + k] = -6.0 + 5.0 * (k % 2);       // F
      pw[2 * half + np + k] = 300.0 - 200.0 * (k % 3);  // G
    }
    if (q == 8) {
      pw[3 * half + k] = 0.7 + 0.4 * (k % 3);       // C1
      pw[3 * half + np + k] = 1.6 - 0.3 * (k % 2);  // C2
    }
  }
  if (code == kNrtlGe) {
    s.ge = nrtl_data(n, 2);
    s.resident = arena_reals(s.rsec);
  } else if (code == kUnifacGe) {
    s.ge = unifac_data(comps, 3, 0.3, 2e-3);
  }
  return s;
}

// Code-109 method data from a system laid out for 121 (make_system): the
// per-component words, the NRTL reals of nrtl_data (temperature form `form`)
// in place of the pair area and NC trailing words; the NRTL integer words
// after the alpha form codes.
inline std::pair<std::vector<INTEGER>, RVec> nrtl_method_data(const System& s, int form) {
  const int n = s.nc();
  const GeData g = nrtl_data(n, form);
  RVec r(s.rsec.begin(), s.rsec.begin() + (6 * n + 2));
  r.insert(r.end(), g.reals.begin(), g.reals.end());
  r.insert(r.end(), static_cast<std::size_t>(n), 0.0);
  std::vector<INTEGER> ints(s.isec.begin(), s.isec.begin() + n);
  ints.insert(ints.end(), g.ints.begin(), g.ints.end());
  return {ints, r};
}

// Code-113 method data of a system: the UNIFAC reals of unifac_data, then
// the per-component words (square roots of a_c, covolumes, alpha
// parameters, critical temperatures); the UNIFAC integer words, then the
// alpha form codes.
inline std::pair<std::vector<INTEGER>, RVec> unifac_method_data(const System& s, int variant,
                                                                 REAL a2s, REAL a3s) {
  const int n = s.nc();
  const GeData g = unifac_data(s.comps, variant, a2s, a3s);
  RVec r = g.reals;
  r.insert(r.end(), s.rsec.begin() + 2, s.rsec.begin() + (6 * n + 2));
  std::vector<INTEGER> ints = g.ints;
  ints.insert(ints.end(), s.isec.begin(), s.isec.begin() + n);
  return {ints, r};
}

}  // namespace tvx::eostest
