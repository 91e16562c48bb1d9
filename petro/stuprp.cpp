#include "petro/stuprp.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "petro/sprst1.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/spuser.hpp"

namespace tvx {

namespace {

constexpr REAL kMaxExp10 = 35.0;

// Component constant column k as a pointer to its element 1 (nullptr when
// the directory cannot give every component).
const REAL* column(int k) {
  const INTEGER r = co_const_column(k);
  return r == kUnassigned ? nullptr : cm_rptr(r + 1);
}

// Common blend on the current blend data of set iset.
void common_blend(INTEGER iset, INTEGER number, INTEGER blend, INTEGER basis, const REAL* x,
                  const REAL* v, INTEGER nc, REAL a, REAL b, REAL& value) {
  switch (blend) {
    case rps::kUserProp: {
      const RpBlendParts& d = g_sprp.blend(iset);
      if (!d.loaded()) return;
      // The stream's identifier; blank for none or an internal stream.
      const INTEGER s = g_head.cur(sr::kWork).stream();
      FChar<sr::kIdLen> id;
      if (s > 0 && ISRSTA(s) == sr::kNormal) id = ISRID(s);
      const INTEGER nint = cm_geti(d.header + rps::kBdIntCount);
      const INTEGER nreal = cm_geti(d.header + rps::kBdRealCount);
      SPUSER(id, number, iset, nc, v, nint, cm_iptr(d.data + 1), nreal,
             cm_rptr(d.r[rps::kBdRealData - 1] + 1), x, value);
      return;
    }
    case rps::kPowerLaw:
    case rps::kLinear:
    case rps::kUserCorr: {
      REAL sum = CSPSUM(x, v, nc, basis);
      if (blend == rps::kPowerLaw) CVINDX(1, sum, value, a, b);
      else if (blend == rps::kUserCorr) CVUSER(1, sum, value, a, b, number);
      else value = sum;
      return;
    }
    default:
      return;
  }
}

}  // namespace

REAL CSPSUM(const REAL* x, const REAL* v, INTEGER nc, INTEGER basis) {
  REAL num = 0.0, den = 0.0;
  if (basis == rps::kMole) {
    for (INTEGER i = 0; i < nc; ++i) num += x[i] * v[i];
    return num;
  }
  const REAL* mw = column(cocd::kMolWeight);
  const REAL* sg = basis == rps::kMass ? nullptr : column(cocd::kSpecGravity);
  if (mw == nullptr || (basis != rps::kMass && sg == nullptr)) return 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    const REAL w = basis == rps::kMass ? x[i] * mw[i] : x[i] * mw[i] / sg[i];
    num += w * v[i];
    den += w;
  }
  return IRDIFF(den, 0.0) == 0 ? 0.0 : num / den;
}

void CVINDX(INTEGER mode, REAL& idx, REAL& val, REAL a, REAL b) {
  if (mode == 1) {
    val = idx <= 0.0 ? 0.0 : std::pow(10.0, std::min(a * (std::log10(idx) - b), kMaxExp10));
  } else if (mode == 2) {
    // A zero exponent parameter has no inverse: index 0, as for no value.
    idx = val <= 0.0 || a == 0.0 ? 0.0 : std::pow(10.0, std::min(std::log10(val) / a + b, kMaxExp10));
  }
}

void STUPRP(INTEGER iprop, INTEGER blend, INTEGER basis, const REAL* x, const REAL* v, INTEGER nc,
            REAL a, REAL b, REAL& value) {
  common_blend(rps::kGeneric, iprop, blend, basis, x, v, nc, a, b, value);
}

void SPROPX(INTEGER blend, INTEGER basis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value, INTEGER iuser) {
  common_blend(rps::kUser, iuser, blend, basis, x, v, nc, a, b, value);
}

}  // namespace tvx
