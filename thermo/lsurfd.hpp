// Phase transport dispatchers: surface tension (LSURFD), liquid thermal
// conductivity (LCONDD), vapour viscosity (VVISCD) and vapour thermal
// conductivity (VCONDD) of a water-free phase by the method code of the
// property's transport slot; the water correlations of the water part; and
// the company hook SPCTRN that hands the client transport codes to the
// client templates. T in K, P in kPa, results Pa s, W/(m K), N/m.
#pragma once
#include <vector>

#include "platform/ftypes.hpp"

namespace tvx {

// Transport request codes (also the correlation library's property types).
namespace trq {
inline constexpr INTEGER kVapCond = 1121;
inline constexpr INTEGER kVapVisc = 1122;
inline constexpr INTEGER kLiqCond = 1221;
inline constexpr INTEGER kLiqVisc = 1222;
inline constexpr INTEGER kSurface = 1223;
}  // namespace trq

// Statuses of the dispatchers.
inline constexpr INTEGER kTrFailed = 1;    // the method failed
inline constexpr INTEGER kTrNoMethod = 2;  // the code is not a method of the property

// Work vectors of the transport routines (grown to the largest component
// count asked for, never released): the pure-component values of the last
// library path, and the water-free vapour and liquid compositions of the
// stream routines.
struct TransportWork {
  std::vector<REAL> pure;
  std::vector<REAL> ydry, xdry;
  std::vector<REAL> xsave, xdsave;  // the caller's liquid vectors kept by the emulsion path
};
extern TransportWork g_trw;

// Makes every vector of g_trw hold n elements.
void trw_reserve(INTEGER n);

// Vectors of the resident method-124 data block of nc components that the
// transport methods read (the cubic block layout); false when the block is
// shorter.
struct EosTransportData {
  const REAL *tc = nullptr, *pc = nullptr, *vc = nullptr;
  REAL *par = nullptr, *expo = nullptr;
};
bool eos_transport_data(INTEGER nc, EosTransportData& d);

// The corresponding-states method for a dispatcher: status 1 when it
// finds no state or cannot form the property.
void corresponding_states(const REAL* x, REAL t, REAL p, INTEGER phase, INTEGER prop, INTEGER n,
                          REAL& q, INTEGER& ierr);

// Molar masses of components 1..n in the pure-value work vector.
const REAL* molar_masses(INTEGER n);

void LSURFD(REAL t, REAL p, const REAL* x, const REAL* y, REAL& sigma, INTEGER code,
            INTEGER& ierr);
void LCONDD(REAL t, REAL p, const REAL* x, REAL& k, INTEGER code, INTEGER& ierr);
void VVISCD(REAL t, REAL p, const REAL* y, REAL& mu, INTEGER code, INTEGER& ierr);
void VCONDD(REAL t, REAL p, const REAL* y, REAL& k, INTEGER code, INTEGER& ierr);

// Water correlations: surface tension (T clamped below 223.2 K; above 621.4 K
// falling linearly to 0 at the critical temperature 647.096 K, 0 beyond),
// liquid viscosity and conductivity (T clamped to 223.2..621.4 K), steam viscosity and conductivity (T clamped
// to 223.2..1273 K).
REAL WLSURF(REAL t);
REAL WLVISC(REAL t);
REAL WLCOND(REAL t);
REAL WVVISC(REAL t);
REAL WVCOND(REAL t);

// Company transport hook: the client codes 770..774 go to the client
// templates; another code goes to the transport wrapper of the company
// package the edition opens (company/ksltrn.hpp); with none (always in the
// standard edition) qp is undefined, qd and qw are left and the status is 9
// (method not available).
void SPCTRN(INTEGER ireq, INTEGER iwat, INTEGER nv, INTEGER code, REAL t, REAL p,
            const REAL* ydry, const REAL* xdry, const REAL* y, const REAL* x, REAL tot, REAL fw,
            REAL fl, REAL fwat, REAL& qd, REAL& qp, REAL& qw, INTEGER& ierr);

}  // namespace tvx
