// Vapour enthalpy calculator, and the pieces the liquid enthalpy, entropy and
// density calculators share with it: the water-free composition of a phase,
// the ideal-gas sums, the departure of the water-free part by method code and
// the cubic route with its alpha and interaction cache.
//
// Units: K, kPa, kJ/kmol, kJ/(kmol K); departures are dimensionless (H^R/(R T),
// S^R/R relative to the ideal gas at 101.325 kPa).
#pragma once
#include <vector>

#include "platform/fview.hpp"
#include "platform/ftypes.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

// Options of the enthalpy calculators: units digit KDER (1: also the
// temperature derivative), tens digit KCOMP (0 none, 1 ideal-gas component
// enthalpies, 2 partial molar enthalpies).
inline constexpr INTEGER kHcompIdeal = 1;
inline constexpr INTEGER kHcompPartial = 2;

inline constexpr REAL kPhaseThresh = 1e-10;  // presence threshold of the dry composition
inline constexpr REAL kDepRefPres = 101.325;  // reference pressure of the departures, kPa
inline constexpr INTEGER kIerrEmpty = 2;      // HLCALC: composition sums to zero or less

// Phases of the departure routines.
inline constexpr INTEGER kPhVapour = 1;
inline constexpr INTEGER kPhLiquid = 2;

// Work words of the phase calculators (one set shared by all of them; the
// vectors grow to the largest component count asked for and are never
// released).
struct PhaseCalcWork {
  REAL dry = 1.0;    // dry fraction of the last composition
  REAL pdry = 0.0;   // dry pressure: dry fraction x P (ENTHAL and ENTROP set it for free water)
  REAL total = 0.0;  // sum of all fractions
  std::vector<REAL> xd;     // dry composition
  std::vector<INTEGER> ip;  // presence flags
  std::vector<REAL> hcomp;  // component enthalpies (the KCOMP output)
  std::vector<REAL> hl, dhl, hv, dhv;  // liquid enthalpy, latent heat and their derivatives
  std::vector<REAL> pdep;   // partial departures (hdep + n d(hdep)/dn_i)
  std::vector<REAL> scomp;  // component entropies
  std::vector<REAL> scr;    // scratch of the adapters
};

extern PhaseCalcWork g_phc;

// Makes every vector of g_phc hold n elements (allocates only on growth).
void phc_reserve(INTEGER n);

// Component enthalpies of the last enthalpy call that asked for them.
inline Vec<REAL> phase_comp_h(INTEGER n) { return Vec<REAL>(g_phc.hcomp.data(), n); }

// Start-up state of the work words and of the cubic cache.
void phc_forget();

// Water-free composition of x(1..nc) into g_phc.xd with the presence flags,
// the dry fraction and the total; dry pressure = dry x p.
void phase_prepare(INTEGER nc, REAL p, const REAL* x);

// Departure of the water-free composition xd (nc components) of a phase by
// the method code, from the method data block the caller made resident:
// z, hdep = H^R/(R T), dh = d(H^R)/dT / R, sdep = S^R/R at the reference
// pressure 101.325 kPa. level: 2 values and first temperature derivatives,
// 3 adds dh, 4 adds the partial departures into g_phc.pdep. entropy true
// asks for sdep (the adapters' entropy mode), false for hdep and dh. Returns
// 0, or kNotAvailable (thermo/mstat.hpp) when the code's model is not in this
// library; p is the pressure the route evaluates at. ierr receives the
// status of the Lee-Kesler and BWRS adapters.
INTEGER phase_departure(INTEGER code, INTEGER phase, bool entropy, INTEGER nc, REAL t, REAL p,
                        const REAL* xd, int level, REAL& z, REAL& hdep, REAL& dh, REAL& sdep);

// Component count of the resident cubic block of method code for a call of
// nc components. A call may pass only the vapour-liquid components of a
// problem that counts more (solids after them) while the block was written
// for every component: its layout is then that of the problem's count, when
// its integer sector holds that many alpha form codes with the three cache
// words and its real sector reaches that count's pair terms; else the call's
// count. The first nc entries of each per-component vector are the call's.
int block_count(INTEGER code, INTEGER nc);

// The cubic route alone (mixing rule of the code, then the cubic solver):
// the same outputs as phase_departure; kNotAvailable for a code without a
// mixing rule of this library. Code 122 with its associating component
// present (1e-12 or more) solves the association at p (TLAEOS): no partial
// departures, and level 3 gives the cubic part of dh only. Alpha functions and interaction values are
// kept between calls as the cache words of the method data block allow.
INTEGER cubic_route(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd,
                    int level, REAL& z, REAL& hdep, REAL& dh, REAL& sdep);

// While a scope of this kind is open, the cubic route keeps its results of
// the last few phase states and answers a call on the same code, phase,
// temperature, pressure, water component and composition (to the bit), at
// no higher derivative level than the kept one and with its alpha and
// interaction values still valid, from that result: a service that asks the
// enthalpy and the density of one phase state evaluates the mixture once.
// Calls at the composition-derivative level are not kept. Nothing is kept
// outside a scope, so separate calls always see the method data as they
// are; the holder changes no method data while it is open.
class CubicShareScope {
 public:
  CubicShareScope();
  ~CubicShareScope();
  CubicShareScope(const CubicShareScope&) = delete;
  CubicShareScope& operator=(const CubicShareScope&) = delete;
};

// Cubic mixture evaluations made, and calls answered from a kept result,
// inside sharing scopes since start-up.
struct CubicShareCount {
  long long evaluated = 0, shared = 0;
};
CubicShareCount cubic_share_count();

// Evaluations of the cubic route (kept results included) whose phase had no
// root of its kind at the state asked, so that the equation of state stood
// in an extrapolated pseudo-root: its fugacities serve a flash, but its
// heat capacity and density describe no state of the fluid. A service
// clears the count before it evaluates a phase and reads it after.
// Inside a PhaseServiceScope whose one_fluid is set (svcscope.hpp: the
// service's own flash handed out the phase whole as that kind), a phase
// whose cubic has a single root at the state, of the other kind, is that
// one fluid: the root stands (no pseudo-root, not counted).
struct CubicPseudoCount {
  long long roots = 0;
};
extern CubicPseudoCount g_cpseudo;

// The cubic route's compressibility of a phase (derivative level 1) with the
// volume translation of code 124 applied; kNotAvailable as cubic_route.
INTEGER cubic_z(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd, REAL& z);

// Compressibility of a phase by the Lee-Kesler (LEEKZ) or BWRS (BWRSZZ) code,
// or by the other non-cubic models (model_departure), from the resident
// method data; kNotAvailable for any other code or without method data, else
// the Lee-Kesler status (a fallback pseudo-root = phase) or the model's.
INTEGER noncubic_z(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd,
                   REAL& z);

// The non-cubic models from the resident method data (packed lower pair
// triangles): the vapour-only Hayden-O'Connell (115: eta triangle, then the
// dipoles, critical pressures, radii of gyration and critical temperatures)
// and dimerisation (123: the A and B association triangles), SAFT (125,
// 127: u0 and sigma triangles, segment numbers, e/k) and PHSC (126, 128:
// epsilon and sigma triangles, segment numbers). Outputs as
// phase_departure (sdep relative to the ideal gas at 101.325 kPa; partial
// departures at level 4 from SAFT and PHSC only); level 1 gives z alone.
// Returns 0, kNotAvailable for another code, a liquid of a vapour-only
// model or data too short, or the Hayden-O'Connell status.
INTEGER model_departure(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd,
                        int level, REAL& z, REAL& hdep, REAL& dh, REAL& sdep);

// True for a code whose departure is that of the ideal gas: 107 always; 1 and
// 5 (the library codes, which reach the departure only with option digit 3).
bool ideal_gas_code(INTEGER code);

// Entry of a phase calculator: the method code of its record, the option
// digit, whether the code is user-added and its company class (ISSPEC). The
// method data block is loaded by the loader unless the code is user-added or
// of a company class, and the composition is prepared (phase_prepare).
struct CalcRoute {
  INTEGER code = 0, opt = 0, cls = 0;
  bool user = false;
  bool company() const { return cls == 3 || cls == 4; }  // classes with inert hooks
};
CalcRoute calc_entry(const ThMethodRec& rec, void (*loader)(), INTEGER nc, REAL p, const REAL* x);

// The user-added route of a calculator: the request handed to UKHS (kind 2
// enthalpy, 3 entropy); true when the user routine delivered the results.
bool user_route(const CalcRoute& r, INTEGER slot, INTEGER kind, INTEGER phase, INTEGER nc,
                const REAL* x, REAL t, REAL p, INTEGER kder, REAL& v, REAL& dv, REAL& dep,
                REAL& z, INTEGER kcomp);

// A company-package route: the hooks of this library return zeros, which are
// not a value of the method: v and dv undefined, ierr kNotAvailable.
void company_not_available(REAL& v, REAL& dv, INTEGER& ierr);

// Liquid enthalpy correlation of component i above its critical
// temperature tc: the value at tc extended with the slope at the normal
// boiling point; hl and (kder > 0) dhl receive it.
void liquid_above_tc(INTEGER i, REAL tc, REAL t, REAL p, INTEGER kder, REAL& hl, REAL& dhl);

// Statistics slots.
inline constexpr int kStatEnthal = 15;
inline constexpr int kStatHlcalc = 16;
inline constexpr int kStatHvcalc = 17;

// Vapour enthalpy by the method of slot 7 (see the header comment of the
// file for units). T is changed during the call for code 122 and restored.
// hw, dhwdt: the steam enthalpy of water and its derivative (0 when not
// computed); z the compressibility where the route has one; ierr 0, or
// kNotAvailable with h and dhdt undefined (-1.5E35); kflag non-zero: no
// component enthalpies are stored (set to 1 when code 122 cannot give
// partial values); hdep the departure of the water-free part.
void HVCALC(INTEGER nc, REAL& t, REAL p, const REAL* y, REAL& h, REAL& dhdt, REAL& hw,
            REAL& dhwdt, REAL& z, INTEGER kopt, INTEGER unused, INTEGER& ierr, INTEGER& kflag,
            REAL& hdep);

// The ideal-gas-plus-departure part shared by HVCALC and HLCALC. phase 1
// vapour (steam, dry pressure, all components), 2 liquid (liquid water,
// departure at p, components with x_i > 0). Returns the status of the
// departure (0 or kNotAvailable); h and dhdt hold the results.
INTEGER enthalpy_ideal_plus_departure(INTEGER code, INTEGER phase, INTEGER nc, REAL& t, REAL p,
                                      const REAL* x, REAL& h, REAL& dhdt, REAL& hw, REAL& dhwdt,
                                      REAL& z, INTEGER kder, INTEGER kcomp, INTEGER& kflag,
                                      REAL& hdep);

}  // namespace tvx
