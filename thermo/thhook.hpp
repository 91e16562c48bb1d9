// Hooks of the method layer: the routines above it that a property route
// reaches (the company adapters, the phase-equilibrium kernels, the refinery
// property sets), as tables of function pointers that the layer owning the
// routines installs when its file is loaded. A table entry that is not
// installed answers as its route does without a package: "not available"
// (kNotAvailable, runtime/mstat.hpp) or the undefined real, never a value.
// Also the requests the company adapters take, which the method routines
// build.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Phase of a company request.
namespace cphase {
inline constexpr INTEGER kLiquid = 1;
inline constexpr INTEGER kVapour = 2;
}  // namespace cphase

// One mixture property request of a company method.
struct CompanyPropRequest {
  INTEGER code = 0;        // method code
  INTEGER nc = 0;          // components
  REAL t = 0.0;            // K
  REAL p = 0.0;            // kPa
  const REAL* x = nullptr; // mole fractions x(1..nc)
  INTEGER phase = 1;       // 1 liquid, else vapour
  bool deriv = false;      // temperature derivative wanted
  bool ideal = false;      // ideal-gas part wanted
};

// One transport request: the arguments of SPCTRN.
struct TransportCall {
  INTEGER ireq = 0;   // request code
  INTEGER iwat = 0;   // water component (0: none)
  INTEGER nv = 0;     // components of the compositions
  INTEGER code = 0;   // method code
  REAL t = 0.0;       // K
  REAL p = 0.0;       // kPa
  const REAL* ydry = nullptr;  // water-free vapour
  const REAL* xdry = nullptr;  // water-free liquid
  const REAL* y = nullptr;     // vapour
  const REAL* x = nullptr;     // liquid
  REAL tot = 0.0, fw = 0.0;    // phase amounts
  REAL fl = 0.0, fwat = 0.0;   // hydrocarbon-liquid and free-water fractions
};

// The request's results: qd of the water-free phase, qp of the phase with its
// water, qw of the water.
struct TransportResult {
  REAL& qd;
  REAL& qp;
  REAL& qw;
  INTEGER& ierr;
};

// The company adapters (company/): SPCHID, company_enthalpy,
// company_entropy, company_transport, EDLWAT, EDLWT2, KSLSTR and KSLRST, with
// their argument lists.
struct CompanyThermoHooks {
  void (*ideal_h)(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt) = nullptr;
  INTEGER (*enthalpy)(const CompanyPropRequest& r, REAL& h, REAL& dhdt) = nullptr;
  INTEGER (*entropy)(const CompanyPropRequest& r, REAL& s, REAL& dsdt) = nullptr;
  bool (*transport)(const TransportCall& c, TransportResult r) = nullptr;
  void (*water)(INTEGER iprop, REAL t, REAL p, REAL& out1, REAL& out2, INTEGER phase,
                INTEGER word, INTEGER wmeth) = nullptr;
  void (*water2)(INTEGER iprop, REAL t, REAL p, REAL& out1, REAL& out2, INTEGER phase,
                 INTEGER word) = nullptr;
  void (*restart_save)(INTEGER iset) = nullptr;
  void (*restart_load)(INTEGER iset) = nullptr;
};
extern CompanyThermoHooks g_company_thermo;

// Ideal-gas enthalpies h(1..nc) (and dh/dT when the units digit of ideriv
// is not 0) of the company package: undefined while no adapter is installed.
void company_ideal_h(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt);

// The phase-equilibrium kernels (phaseeq/): FLCALC; VAPRES with the vapour
// pressures and their temperature derivatives it leaves in the K-value work
// area; SPCVPR.
struct PhaseEqKernels {
  void (*flcalc)(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER ider,
                 INTEGER unused, const INTEGER* ipres, INTEGER ffs, INTEGER& ier,
                 INTEGER& numsw) = nullptr;
  void (*vapres)(INTEGER dflag, REAL t, REAL p, const REAL*& psat, const REAL*& dpsat) = nullptr;
  void (*company_psat)(INTEGER n, INTEGER dflag, REAL t, REAL* psat, REAL* dpsat) = nullptr;
};
extern PhaseEqKernels g_phase_kernels;

// The refinery property sets (petro/): refinery_release; the set blocks'
// positions forgotten without a release (a new method set record lays out
// its own); rp_kinematic_viscosity (false: no kinematic viscosity).
struct RefineryHooks {
  void (*release)() = nullptr;
  void (*forget_sets)() = nullptr;
  bool (*kinematic_viscosity)(const REAL* x, INTEGER nc, REAL t, REAL& nu) = nullptr;
};
extern RefineryHooks g_refinery;

}  // namespace tvx
