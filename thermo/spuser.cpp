#include "thermo/spuser.hpp"

#include <algorithm>
#include <cmath>

namespace tvx {

namespace {
constexpr REAL kRankineShift = 460.0;      // the sample adds 460 after the shift below
constexpr REAL kFahrenheitZero = 459.67;
constexpr REAL kDegree = 1.8;
const REAL kMaxExpE = spu::kMaxExp10 * std::log(10.0);
}  // namespace

void SPUSER(Str, INTEGER iprop, INTEGER request, INTEGER nc, const REAL* v, INTEGER nint,
            const INTEGER* idata, INTEGER nreal, const REAL* rdata, const REAL* x, REAL& value) {
  value = kUndefReal;
  const INTEGER option = nint >= 1 ? idata[0] : 0;
  if (request == 1 && iprop == spu::kSampleProp) {
    if (option != 1 && option != 2) return;
    REAL s = 0.0;
    for (INTEGER i = 0; i < nc; ++i) s += v[i] * x[i];
    for (INTEGER k = 0; k < nreal; ++k) s += rdata[k];
    for (INTEGER k = 0; k < nint; ++k) s += idata[k];
    value = option == 2 ? spu::kScale2 * s : s;
  } else if (request == 2 && iprop == spu::kUserViscosity) {
    if (option == 1) value = spu::kViscOption1;
    if (option == 2) value = spu::kViscOption2;
  } else if (request == 2 && iprop == spu::kUserFixed) {
    value = spu::kFixedValue;
  }
}

void CVUSER(INTEGER mode, REAL in, REAL& out, REAL a, REAL b, INTEGER form) {
  out = 0.0;
  if (!(in > 0.0)) return;
  if (form == spu::kTempForm) {
    if (mode == 1) {
      const REAL t = in / kDegree - kFahrenheitZero + kRankineShift;
      out = std::exp(std::min(a * (t - b), kMaxExpE));
    } else if (a != 0.0) {
      const REAL t = std::log(in) / a + b;
      out = (t + kFahrenheitZero - kRankineShift) * kDegree;
    }
    return;
  }
  if (mode == 1) {
    out = std::pow(10.0, std::min(a * (std::log10(in) - b), spu::kMaxExp10));
  } else if (a != 0.0) {
    out = std::pow(10.0, std::min(std::log10(in) / a + b, spu::kMaxExp10));
  }
}

}  // namespace tvx
