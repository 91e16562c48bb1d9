#include "flash/flashn.hpp"

#include "platform/fview.hpp"

namespace tvx {

void FLWERR(INTEGER n, const REAL* a, const REAL* b, REAL& suma, REAL& sumb, REAL& diff) {
  const Vec<const REAL> fa(a, n), fb(b, n);
  suma = sumb = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    suma += fa(i);
    sumb += fb(i);
  }
  diff = sumb - suma;
}

}  // namespace tvx
