#include "flash/hfun.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

// A relative tolerance stands for kDegrees x tolerance kelvin of the
// stream's temperature: 5e-4 K at the flash tolerance 1e-5.
constexpr REAL kDegrees = 50.0;
constexpr REAL kDewFactor = 3.6e-5;   // 2e-6 of residual is about 0.1 F
constexpr REAL kFreeWaterSlope = -2.5;

REAL rh(int k) { return cm_getr(g_head.cur(sr::kWork).rh(k)); }

// Tolerance of the enthalpy and entropy residuals before scaling: a given
// one, else the flash tolerance, doubled in the two-phase region unless the
// residual is judged in kelvin (the heat capacity below already leaves a
// two-phase stream's margin).
REAL base_tolerance(REAL gtol, REAL tol, bool kelvin) {
  if (IRDIFF(tol, 0.0) != 0) return tol;
  const REAL s = rh(rhw::kLiqFrac) + rh(rhw::kWaterFrac);
  return s > 0 && s < 1 && !kelvin ? 2.0 * gtol : gtol;
}

// Heat capacity of the stream per mole: its phases' weighted by their
// fractions (the frozen heat capacity, below the apparent one of a
// two-phase stream, so that a residual over it overstates the temperature
// it is worth). 0 when no phase has one.
REAL stream_cp() {
  REAL cp = 0;
  const int words[3][2] = {{rhw::kVapFrac, rhw::kVapDh}, {rhw::kLiqFrac, rhw::kLiqDh},
                           {rhw::kWaterFrac, rhw::kWaterDh}};
  for (const auto& w : words)
    if (rh(w[0]) > 0 && rh(w[1]) > 0) cp += rh(w[0]) * rh(w[1]);
  return cp;
}

void judge(REAL e, REAL& tol, REAL error, INTEGER& jerr) {
  tol = e;
  jerr = std::fabs(e) < std::fabs(error) ? kSpecNotMet : kSpecMet;
}

}  // namespace

void HFUN(INTEGER& jerr, REAL& spcalc, REAL spvalu, REAL& error, REAL gtol, REAL& tol,
          INTEGER solids) {
  jerr = kSpecMet;
  const REAL cp = solids > 0 ? 0.0 : stream_cp();
  REAL e = base_tolerance(gtol, tol, cp > 0);
  spcalc = rh(rhw::kEnth);
  if (solids > 0) spcalc = spcalc * rh(sr::kRhRate) + rh(rhw::kFourFrac) * rh(rhw::kFourH);
  error = spcalc - spvalu;
  if (e > 0) e *= cp > 0 ? kDegrees * cp : std::fabs(spvalu);
  judge(e, tol, error, jerr);
}

void SFUN(INTEGER& jerr, REAL& spcalc, REAL spvalu, REAL& error, REAL gtol, REAL& tol) {
  jerr = kSpecMet;
  const REAL t = rh(sr::kRhTemp), cp = t > 0 ? stream_cp() : 0.0;
  REAL e = base_tolerance(gtol, tol, cp > 0);
  spcalc = rh(rhw::kEntr);
  error = spcalc - spvalu;
  if (e > 0) e *= cp > 0 ? kDegrees * cp / t : spvalu;
  judge(e, tol, error, jerr);
}

void CENTHL(const REAL* src, REAL* dst) {
  static constexpr int kWords[] = {7, 8, 12, 15, 17, 18, 20, 22, 26, 28, 32, 34, 36, 38};
  const Vec<const REAL> s(src);
  const Vec<REAL> d(dst);
  for (int k : kWords) d(k) = s(k);
}

void water_dew_residual(REAL t, REAL p, REAL ywater, REAL& fwater, REAL& fvapor, REAL gtol,
                        REAL& tol, REAL& spcalc, REAL& error, INTEGER& jerr) {
  if (tol == 0.0) tol = gtol;
  REAL waterp = 0, dwpdt = 0;
  WPROP(kWpVapPress, g_ths.water_method, t, p, waterp, dwpdt, kWpSteam, g_ths.gas_water, 0, 0, p);
  if (fwater > 0) {
    spcalc = kFreeWaterSlope * fwater;
  } else {
    spcalc = (waterp - ywater * p) * kDewFactor;
    if (dwpdt > 0) spcalc /= dwpdt;
  }
  error = spcalc;
  jerr = std::fabs(tol) > std::fabs(spcalc) ? kSpecMet : kSpecNotMet;
  fvapor += fwater;
  fwater = 0.0;
}

void fraction_residual(REAL spcalc, REAL spvalu, REAL tol, REAL& error, INTEGER& jerr) {
  error = spcalc - spvalu;
  if (spvalu > 0) error /= spvalu;
  jerr = std::fabs(tol) < std::fabs(error) ? kSpecNotMet : kSpecMet;
}

}  // namespace tvx
