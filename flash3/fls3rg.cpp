// The phase-type code FLS3RG of a three-phase flash result.
#include "flash3/fls3rg.hpp"

#include <algorithm>

#include "platform/fformat.hpp"
#include "platform/funit.hpp"

namespace tvx {

namespace {

void fractions_line(INTEGER iout, REAL y, REAL x, REAL z) {
  FLine l;
  funit_write(iout, l.A(" FLS3RG- THETAY THETAX THETAZ =").E(14, 6, y).E(14, 6, x).E(14, 6, z).str());
}

bool inside(REAL v) { return v > 0.0 && v < 1.0; }

}  // namespace

void FLS3RG(INTEGER iout, INTEGER iprint, REAL& thetax, REAL& thetay, REAL& thetaz,
            INTEGER& iphtyp) {
  if (iprint >= 1) {
    funit_write(iout, " ENTERED FLS3RG");
    fractions_line(iout, thetay, thetax, thetaz);
  }
  for (REAL* v : {&thetay, &thetax, &thetaz}) *v = std::clamp(*v, 0.0, 1.0);
  const REAL s = thetay + thetax + thetaz;
  if (s > 0.0) {
    thetay /= s;
    thetax /= s;
    thetaz /= s;
  }
  if (iprint >= 1) fractions_line(iout, thetay, thetax, thetaz);
  if (inside(thetaz) && inside(thetax) && inside(thetay))
    iphtyp = ptype::kThree;
  else if (thetay > 0.0)
    iphtyp = inside(thetax) ? ptype::kVapourLiquid1
                            : (inside(thetaz) ? ptype::kVapourLiquid2 : ptype::kVapour);
  else
    iphtyp = thetaz <= 0.0 ? ptype::kLiquid1 : (thetax > 0.0 ? ptype::kLiquids : ptype::kLiquid2);
  if (iprint >= 1) {
    FLine l;
    funit_write(iout, l.A(" LEAVING FLS3RG - IPHTYP=").I(3, iphtyp).str());
  }
}

}  // namespace tvx
