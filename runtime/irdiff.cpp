#include "runtime/irdiff.hpp"

#include <cmath>

namespace tvx {

INTEGER IBTMSK(INTEGER i, INTEGER j) {
  INTEGER r = 0, a = i, b = j;
  for (int k = 0; k <= 30; ++k) {
    if (a >= 0 && b >= 0 && a % 2 == 1 && b % 2 == 1) r += INTEGER(1) << k;
    a /= 2;
    b /= 2;
  }
  return r;
}

int sort_gaps(int n, int* gaps, int maxgaps) {
  if (n <= 1 || maxgaps <= 0) return 0;
  int h = 1;
  if (n >= 20) {
    // Largest 3h+1 increment with 3h + 1 < n.
    while (3 * (3 * h + 1) + 1 < n) h = 3 * h + 1;
  }
  int k = 0;
  for (; h >= 1 && k < maxgaps; h = (h - 1) / 3) gaps[k++] = h;
  return k;
}

namespace {

// Shell sort of the index vector; `after(a, b)` tells that key a must
// follow key b (strictly), so equal keys are never moved past each other.
template <class After>
void shell(int n, const REAL* keys, INTEGER* index, After after) {
  if (n <= 0) return;
  for (int k = 0; k < n; ++k) index[k] = k + 1;
  if (n <= 1) return;
  int gaps[32];
  int ng = sort_gaps(n, gaps, 32);
  for (int g = 0; g < ng; ++g) {
    const int h = gaps[g];
    for (int j = 0; j < h; ++j) {
      for (int i = j + h; i < n; i += h) {
        const INTEGER v = index[i];
        const REAL kv = keys[v - 1];
        int m = i;
        while (m - h >= 0 && after(keys[index[m - h] - 1], kv)) {
          index[m] = index[m - h];
          m -= h;
        }
        index[m] = v;
      }
    }
  }
}

}  // namespace

void SRTDI(int n, const REAL* keys, INTEGER* index) {
  shell(n, keys, index, [](REAL a, REAL b) { return a > b; });
}
void SRTDIA(int n, const REAL* keys, INTEGER* index) {
  shell(n, keys, index, [](REAL a, REAL b) { return std::fabs(a) > std::fabs(b); });
}
void SRTDD(int n, const REAL* keys, INTEGER* index) {
  shell(n, keys, index, [](REAL a, REAL b) { return a < b; });
}
void SRTDDA(int n, const REAL* keys, INTEGER* index) {
  shell(n, keys, index, [](REAL a, REAL b) { return std::fabs(a) < std::fabs(b); });
}

void SORTR(int option, int n, const REAL* keys, INTEGER* index) {
  switch (option) {
    case 1: SRTDI(n, keys, index); break;
    case 2: SRTDIA(n, keys, index); break;
    case -1: SRTDD(n, keys, index); break;
    case -2: SRTDDA(n, keys, index); break;
    default: break;
  }
}

void SETSVV(REAL t, REAL p, REAL& v) { v = kGasConstant * t / p; }

}  // namespace tvx
