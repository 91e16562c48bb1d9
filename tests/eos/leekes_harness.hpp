// Test harness of the Lee-Kesler equation of state: a method data block
// (real sector) with the published constants, estimate tables authored for
// the tests, and the component part of a method code; a call wrapper.
#pragma once
#include <cmath>
#include <vector>

#include "cubic_harness.hpp"
#include "eos/leekes.hpp"
#include "eos/tlk1mx.hpp"

namespace tvx::eostest {

// Lee and Kesler, AIChE J. 21 (1975) 510, Table 1: b1..b4, c1..c4, d1, d2,
// beta, gamma of the simple fluid and of the reference fluid (n-octane).
inline const RVec kLkSimple = {0.1181193, 0.265728, 0.154790,  0.030323,    0.0236744, 0.0186984,
                               0.0,       0.042724, 0.155488e-4, 0.623689e-4, 0.65392,   0.060167};
inline const RVec kLkReference = {0.2026579, 0.331511, 0.027655,   0.203488,     0.0313385,
                                  0.0503618, 0.016901, 0.041577,   0.48736e-4,   0.0740336e-4,
                                  1.226,     0.03754};

// Estimate tables authored for these tests (not published data): per row
// Tr_low, Tr_high and the linear fits p Tr + q of four reduced volumes, for
// the simple fluid (E1, E2) and the reference fluid (E3, E4). Vapour: E_a =
// 1.15 x the volume of the vapour spinodal, E_b halfway between the two
// spinodals. Liquid: E_a = 0.98 x the volume of the liquid spinodal, E_b 30 %
// of the way from it to the vapour spinodal. Fitted over each row's range.
inline const RVec kLkVapourTable = {
    0.40, 0.60, -11.6932, 8.60717, -5.03792, 3.78134, -28.7343, 19.4631, -12.4588, 8.49622,
    0.60, 0.80, -4.17871, 4.23663, -1.75692, 1.87255, -7.95807, 7.41896, -3.40501, 3.24705,
    0.80, 0.92, -2.56923, 2.98698, -1.00848, 1.29015, -3.98332, 4.33184, -1.62955, 1.86689,
    0.92, 1.00, -2.98003, 3.37718, -0.91361, 1.20559, -3.92746, 4.30043, -1.37145, 1.63602};
inline const RVec kLkLiquidTable = {
    0.40, 0.60, 0.0903379, 0.0766238, -2.98588, 2.30008, 0.0673175, 0.0666124, -7.44782, 5.12492,
    0.60, 0.75, 0.110036, 0.0646532, -1.10944, 1.21496, 0.0999724, 0.0471038, -2.24926, 2.12798,
    0.75, 0.88, 0.168305, 0.0205349, -0.617229, 0.850473, 0.158465, 0.00291582, -1.09857, 1.27747,
    0.88, 0.95, 0.321056, -0.113915, -0.413749, 0.673609, 0.29849, -0.120282, -0.701767, 0.932989,
    0.95, 1.00, 1.05451, -0.814427, -0.13378, 0.406646, 0.916449, -0.710492, -0.485105, 0.727165};

// Critical volumes (m3/kmol), Poling, Prausnitz and O'Connell, 5th ed., Appendix A.
struct LkComponent {
  Component c;
  REAL vc;
};
inline constexpr LkComponent kLkMethane{kMethane, 0.0986};
inline constexpr LkComponent kLkEthane{kEthane, 0.1455};
inline constexpr LkComponent kLkPropane{kPropane, 0.2000};
inline constexpr LkComponent kLkButane{kButane, 0.2550};
inline constexpr LkComponent kLkCo2{kCo2, 0.0941};

// Lee-Kesler critical volume: Vc = (0.2905 - 0.085 omega) R Tc / Pc, with
// which the rules of codes 203, 204 and 212 return Pc for one component.
inline REAL lk_vc(const Component& c) {
  return (kLkZc0 - kLkZcSlope * c.omega) * kR * c.tc / c.pc;
}

// Method data block of a method code for the components.
struct LkData {
  int code;
  int nc;
  RVec r;  // the first real sector

  LkData(int code_, const std::vector<LkComponent>& comps, REAL eta = 0.25,
         bool lk_volumes = false)
      : code(code_), nc(static_cast<int>(comps.size())) {
    r = kLkSimple;
    r.insert(r.end(), kLkReference.begin(), kLkReference.end());
    r.insert(r.end(), kLkVapourTable.begin(), kLkVapourTable.end());
    r.insert(r.end(), kLkLiquidTable.begin(), kLkLiquidTable.end());
    auto vc = [&](const LkComponent& k) { return lk_volumes ? lk_vc(k.c) : k.vc; };
    if (code == lkcode::kPloecker) {
      for (const auto& k : comps) r.push_back(vc(k));
      for (const auto& k : comps) r.push_back(k.c.omega);
      for (const auto& k : comps) r.push_back(std::pow(vc(k), eta) * k.c.tc);
      // Ploecker, Knapp and Prausnitz, Ind. Eng. Chem. Process Des. Dev. 17
      // (1978) 324: Vc_ij = (Vc_i^(1/3) + Vc_j^(1/3))^3/8, Tc_ij = sqrt(Tc_i Tc_j).
      RVec vij, tij;
      for (int j = 2; j <= nc; ++j)
        for (int i = 1; i < j; ++i) {
          const REAL v = std::pow(std::cbrt(vc(comps[i - 1])) + std::cbrt(vc(comps[j - 1])), 3) / 8;
          vij.push_back(v);
          tij.push_back(std::pow(v, eta) * std::sqrt(comps[i - 1].c.tc * comps[j - 1].c.tc));
        }
      r.insert(r.end(), vij.begin(), vij.end());
      r.insert(r.end(), tij.begin(), tij.end());
      r.push_back(eta);
      return;
    }
    for (const auto& k : comps) r.push_back(k.c.tc);
    for (const auto& k : comps) r.push_back(k.c.pc);
    for (const auto& k : comps) r.push_back(k.c.omega);
    // V4, V5, V6 as the rule of the code reads them.
    for (int v = 4; v <= 6; ++v)
      for (const auto& k : comps) r.push_back(rule_vector(v, k.c, vc(k)));
  }

  static REAL rule_vector(int v, const Component& c, REAL vc) {
    switch (v) {
      case 4: return vc;  // code 212: Vc; 203: sqrt(Tc); 214: sqrt(Pc) (set by the caller)
      case 5: return (kLkZc0 - kLkZcSlope * c.omega);
      default: return std::cbrt(vc);
    }
  }
  REAL* part(int word) { return r.data() + word - 1; }
  const REAL* part(int word) const { return r.data() + word - 1; }
  REAL* comp_vec(int k) { return part(lkdata::kComponents) + (k - 1) * nc; }
};

// Data of the codes whose vectors hold other quantities: 203 (V4 sqrt(Tc),
// V5 Vc^(1/3)), 214 (V4 sqrt(Pc), V5 (Tc/Pc)^(1/3)).
inline LkData lk_data(int code, const std::vector<LkComponent>& comps, bool lk_volumes = false) {
  LkData d(code, comps, 0.25, lk_volumes);
  if (code == lkcode::kPloecker) return d;
  for (int i = 1; i <= d.nc; ++i) {
    const Component& c = comps[i - 1].c;
    const REAL vc = lk_volumes ? lk_vc(c) : comps[i - 1].vc;
    if (code == lkcode::kLeeKesler) {
      d.comp_vec(4)[i - 1] = std::sqrt(c.tc);
      d.comp_vec(5)[i - 1] = std::cbrt(vc);
    } else if (code == lkcode::kSbvLorentz) {
      d.comp_vec(4)[i - 1] = std::sqrt(c.pc);
      d.comp_vec(5)[i - 1] = std::cbrt(c.tc / c.pc);
    }
  }
  return d;
}

struct LkOut {
  REAL z[2] = {-7.0, -7.0};  // marks of untouched slots
  REAL hdep = 0, dhdt = 0, sdep = 0;
  INTEGER status = -1;
  RVec phi, dphit;
};

inline LkOut lk_run(const LkData& d, int mode, int phase, int kder, REAL t, REAL p,
                    const RVec& x, int debug = 0, int lunit = -1) {
  LkOut o;
  o.phi.assign(d.nc, -99.0);
  o.dphit.assign(d.nc, -99.0);
  LEEKES(d.nc, lunit, debug, kder, mode, phase, o.status, p, t, x.data(),
         d.part(lkdata::kConstants), d.part(lkdata::kVapourTable),
         d.part(lkdata::kLiquidTable), d.part(lkdata::kComponents), 0, o.z, o.hdep, o.dhdt,
         o.sdep, d.code, o.phi.data(), o.dphit.data());
  return o;
}

}  // namespace tvx::eostest
