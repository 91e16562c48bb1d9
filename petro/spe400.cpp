#include "petro/spe400.hpp"

#include <array>

#include "datamgr/cminit.hpp"
#include "datamgr/comrd.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/tblint.hpp"
#include "petro/cutvol.hpp"
#include "petro/setphc.hpp"
#include "petro/spetvp.hpp"
#include "petro/stmtbp.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {

constexpr REAL kExtremumCheck = 100000.0;  // asks TBLINT for its extremum check
constexpr INTEGER kWeightBasis = 2, kAtTenMmHg = 1, kAtmospheric = 2, kReadCurve = 1;
constexpr std::size_t kD86At5 = 1, kD86At15 = 3;  // curve points at 5 and 15 percent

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

// Reid (404) and true (405) vapour pressures of the composition z of the
// stream the selector names (1: the stream shown at position 1, whose
// composition z is; 0: operand word 4; else none). Methods 1 and 2 take the
// slope of the composition's D86 curve between 5 and 15 %, over 10 (over
// 15, of a curve of zeros, under D86 method word 5); a curve that cannot
// be formed gives the undefined real.
REAL vapour_pressure(INTEGER code, Vec<const INTEGER> w, REAL* z, INTEGER& ierr) {
  if (z == nullptr) return kUndefReal;
  const INTEGER sel = w(opw::kSelector);
  const INTEGER stream = sel == 1 ? g_head.cur(sr::kView).stream() : (sel == 0 ? w(opw::kStream) : 0);
  const INTEGER method = code == p400::kRvp ? rvp_method(w(opw::kOption1)) : 0;
  REAL slope = 0.0;
  if (method == 1 || method == 2) {
    std::array<REAL, kCurvePoints> d86{};
    const bool package = g_prob.o(cvo::kD86Method) == cvo::kPackageD86;
    if (!package && composition_curve(crv::kD86, z, g_co.nc1(), 0, d86.data()) != 0) return kUndefReal;
    slope = (d86[kD86At15] - d86[kD86At5]) / (package ? 15.0 : 10.0);
  }
  return stream_vapour_pressure(code, stream, method, slope, z, ierr);
}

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
  REAL* z = work > 0 ? cm_rptr(vec + 1) : nullptr;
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
