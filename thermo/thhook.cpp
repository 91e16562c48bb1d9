#include "thermo/thhook.hpp"

#include <algorithm>

namespace tvx {

constinit CompanyThermoHooks g_company_thermo;
constinit PhaseEqKernels g_phase_kernels;
constinit RefineryHooks g_refinery;

void company_ideal_h(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt) {
  if (g_company_thermo.ideal_h != nullptr) {
    g_company_thermo.ideal_h(nc, ideriv, t, h, dhdt);
    return;
  }
  if (nc < 1) return;
  std::fill(h, h + nc, kUndefReal);
  if (ideriv % 10 != 0) std::fill(dhdt, dhdt + nc, kUndefReal);
}

}  // namespace tvx
