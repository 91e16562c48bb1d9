#include "petro/spe400.hpp"

#include <array>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "dbaccess/comrd.hpp"
#include "dbaccess/tblint.hpp"
#include "petro/cutvol.hpp"
#include "petro/setphc.hpp"
#include "petro/stmtbp.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {

constexpr REAL kExtremumCheck = 100000.0;  // asks TBLINT for its extremum check
constexpr INTEGER kWeightBasis = 2, kAtTenMmHg = 1, kAtmospheric = 2, kReadCurve = 1;

// Curve kind of a curve code, 0 for a code without a curve.
INTEGER curve_kind(INTEGER code, INTEGER w15) {
  switch (code) {
    case p400::kTbp:
      return w15 == kWeightBasis ? crv::kTbpWeight : crv::kTbp;
    case p400::kD86:
      return crv::kD86;
    case p400::kTbp10:
      return crv::kTbp10;
    case p400::kD1160:
      return w15 == kAtTenMmHg ? crv::kD1160 : w15 == kAtmospheric ? crv::kD1160Atm : crv::kNone;
    case p400::kD2887:
      return crv::kD2887;
    default:
      return crv::kNone;
  }
}

// Reid (404) and true (405) vapour pressures of the composition: not built
// yet, the undefined real.
REAL vapour_pressure(INTEGER, Vec<const INTEGER>, const REAL*, INTEGER&) { return kUndefReal; }

// The curve value at pct percent: the end values outside the problem's
// percents, else the table interpolation of the 21 points.
REAL curve_at(const std::array<REAL, kCurvePoints>& curve, REAL pct) {
  REAL k = 0, j = 0;
  curve_fractions(k, j);
  if (pct <= 100.0 * k) return curve.front();
  if (pct >= 100.0 * j) return curve.back();
  std::array<REAL, kCurvePoints> x{};
  for (int i = 0; i < kCurvePoints; ++i) x[static_cast<std::size_t>(i)] = 100.0 * kCurveFractions[i];
  x.front() = 100.0 * k;
  x.back() = 100.0 * j;
  REAL v = kExtremumCheck;
  std::array<REAL, 3> c{};
  INTEGER at = 0;
  TBLINT(x.data(), curve.data(), kCurvePoints, pct, v, c.data(), at);
  return v;
}

}  // namespace

void SPE400(INTEGER, const INTEGER* op, INTEGER len, INTEGER& ierr, REAL& result, INTEGER norm, REAL pct) {
  const Vec<const INTEGER> w(op, len);
  const INTEGER code = w(opw::kCode);
  if (code == p400::kCutPoint) {
    REAL cum = 0.0;
    CUTVOL(w(opw::kOption1), w(opw::kStream), cum);
    CUTTBP(w(opw::kOption1), cum, norm, result);
    return;
  }
  const INTEGER kind = curve_kind(code, w(opw::kOption2));
  if (kind == crv::kNone && code != p400::kRvp && code != p400::kTvp) {
    result = kUndefReal;
    return;
  }
  INTEGER work = 0, vec = 0;
  REAL amount = 0, solid = 0;
  SETPHC(w(opw::kPhase), work, vec, amount, solid, norm);
  const REAL* z = work > 0 ? cm_rptr(vec + 1) : nullptr;
  if (code == p400::kRvp || code == p400::kTvp) {
    result = vapour_pressure(code, w, z, ierr);
  } else {
    std::array<REAL, kCurvePoints> curve{};
    const bool formed = work > 0 && g_prob.o(cvo::kD86Method) != cvo::kPackageD86 &&
                        composition_curve(kind, cm_rptr(vec + 1), g_co.nc1(), 0, curve.data()) == 0;
    if (w(opw::kOption3) == kReadCurve) result = formed ? curve_at(curve, pct) : kUndefReal;
  }
  if (work > 0) CMFRER(work);
}

}  // namespace tvx
