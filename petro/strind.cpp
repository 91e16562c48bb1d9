#include "petro/strind.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/coolds.hpp"
#include "petro/kvisco.hpp"
#include "petro/rpblend.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stuprp.hpp"
#include "petro/stvind.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {

constexpr REAL kPresetZero = 0.0;

// What an index routine receives.
struct IndexArgs {
  INTEGER blend, basis;
  const REAL* x;
  const REAL* v;
  INTEGER nc;
  REAL a, b;
};

// The shape every index routine shares: value = preset; a code other than
// 378 takes the common blend of the routine's own property (codes it does
// not serve leave the preset). true when the code-378 index is to be formed.
bool index_start(INTEGER iprop, REAL preset, const IndexArgs& c, REAL& value) {
  value = preset;
  if (c.blend == rbl::kCedarReid) return true;
  STUPRP(iprop, c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value);
  return false;
}

// Common blend of property p of set 1 over x; false when p is absent. out
// stays undefined when p's code is no common blend.
bool set1_blend(INTEGER p, const REAL* x, INTEGER nc, REAL& out) {
  out = kUndefReal;
  const RpFetched f = rp_fetch_generic(p);
  if (f.ierr != 0) return false;
  if (rp_common_code(f.blend)) STUPRP(p, f.blend, f.basis, x, f.v, nc, f.a, f.b, out);
  return true;
}

// Sulfur content (wt %) of the stream, 0 when set 1 gives none.
REAL sulfur(const REAL* x, INTEGER nc) {
  REAL s = 0.0;
  return set1_blend(rpx::kSulf, x, nc, s) && !is_undef(s) ? s : 0.0;
}

// Mixture weight M = sum x M_i and gravity SG = M / sum (x M_i / s_i) over
// all components, water included; false when either sum vanishes.
bool weight_and_gravity(const REAL* x, INTEGER nc, REAL& m, REAL& sg) {
  const Vec<const REAL> xv(x, nc);
  REAL vol = 0.0;
  m = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    const REAL mi = xv(i) * co_const_real(cocd::kMolWeight, i);
    m += mi;
    vol += mi / co_const_real(cocd::kSpecGravity, i);
  }
  if (!(m > 0.0) || !(vol > 0.0)) return false;
  sg = m / vol;
  return true;
}

// Ring index of the stream (code 378) and its weight M; false without a
// D86 50 per cent point or without weight.
bool ring_index(const REAL* x, INTEGER nc, REAL& ridx, REAL& m) {
  REAL curve[kCurvePoints];
  if (!rp_d86_curve(x, nc, curve)) return false;
  const REAL t50 = curve[rcp::kT50 - 1];
  REAL sg = 0.0;
  if (!(t50 > 0.0) || !weight_and_gravity(x, nc, m, sg)) return false;
  RINGIX(t50, sg, sulfur(x, nc), ridx);
  return true;
}

// Kinematic viscosities of the stream at the temperatures t (from property
// 1 of set 1); false when property 1 is absent.
template <std::size_t N>
bool viscosities(const REAL* x, INTEGER nc, const REAL (&t)[N], REAL (&nu)[N]) {
  KvisData d;
  if (!rp_fetch_kvis(d)) return false;
  for (std::size_t k = 0; k < N; ++k) nu[k] = rp_kvisco(d, x, nc, t[k]);
  return true;
}

// Structure or grade index (code 378) from the viscosities at 40 and 100 C.
void viscosity_pair_index(INTEGER iprop, void (*index)(REAL, REAL, REAL&), const IndexArgs& c, REAL& value) {
  if (!index_start(iprop, kPresetZero, c, value)) return;
  REAL nu[2];
  if (viscosities(c.x, c.nc, {kT40, kT100}, nu)) index(nu[0], nu[1], value);
}

}  // namespace

void RINGIX(REAL t, REAL sg, REAL s, REAL& ridx) {
  const REAL r = 283.0 * (1.0 / (0.894 * std::exp(-43.04 / t - 20070.0 / (t * t))) -
                          1.0 / (0.99913 * sg - 0.007 * s));
  ridx = std::min(std::max(r, 0.0), 100.0);
}

void ARINDX(REAL ridx, REAL m, REAL ch, REAL& aidx) {
  aidx = 0.0;
  if (!(ch > 0.0) || !(m > 3.0)) return;
  const REAL a = ((28.0 / (m - 2.0) + 2.0) * (100.0 - ridx) + (40.5 / (m - 3.0) + 1.5) * ridx - 1200.0 / ch) /
                 (3.0 / (m - 3.0) + 1.0);
  aidx = std::min(std::max(a, 0.0), 100.0);
}

void SINDEX(REAL v40, REAL v100, REAL& sidx) {
  sidx = kUndefReal;
  if (v40 > 0.0 && v100 > 0.0) sidx = 419.07 * std::log(v40) - 578.28 * std::log(v100) - 278.36;
}

void GINDEX(REAL v40, REAL v100, REAL& gidx) {
  gidx = kUndefReal;
  if (v40 > 0.0 && v100 > 0.0) gidx = -45.097 * std::log(v40) + 117.413 * std::log(v100) + 0.5756;
}

void STRIND(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value) {
  if (!index_start(rpx::kRind, kPresetZero, {iblend, ibasis, x, v, nc, a, b}, value)) return;
  REAL ridx = 0.0, m = 0.0;
  if (ring_index(x, nc, ridx, m)) value = ridx;
}

void STARIN(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value) {
  if (!index_start(rpx::kArin, kPresetZero, {iblend, ibasis, x, v, nc, a, b}, value)) return;
  REAL ch = 0.0;
  if (!set1_blend(rpx::kChra, x, nc, ch) || is_undef(ch)) return;
  REAL ridx = 0.0, m = 0.0;
  if (ring_index(x, nc, ridx, m)) ARINDX(ridx, m, ch, value);
}

void STSIND(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value) {
  viscosity_pair_index(rpx::kSind, SINDEX, {iblend, ibasis, x, v, nc, a, b}, value);
}

void STGIND(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value) {
  viscosity_pair_index(rpx::kGind, GINDEX, {iblend, ibasis, x, v, nc, a, b}, value);
}

void STRCR(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
           REAL& value) {
  if (!index_start(rpx::kRcr, kPresetZero, {iblend, ibasis, x, v, nc, a, b}, value)) return;
  REAL ccr = 0.0;
  if (set1_blend(rpx::kCcr, x, nc, ccr) && !is_undef(ccr)) value = ramsbottom_residue(ccr);
}

void STV50(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
           REAL& value) {
  if (!index_start(rpx::kV50, kUndefReal, {iblend, ibasis, x, v, nc, a, b}, value)) return;
  REAL nu[1];
  if (viscosities(x, nc, {kT50}, nu)) value = v50_value(nu[0]);
}

void STVIND(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value) {
  if (!index_start(rpx::kVind, kUndefReal, {iblend, ibasis, x, v, nc, a, b}, value)) return;
  REAL nu[2];
  if (viscosities(x, nc, {kT40, kT100}, nu)) value = viscosity_index(nu[0], nu[1]);
}

}  // namespace tvx
