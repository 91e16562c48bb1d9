// Company transport wrappers: the transport hook SPCTRN hands a request of a
// company method to the wrapper of the package the edition identity
// selects. Requests 1121 vapour and 1221 liquid thermal conductivity, 1122
// vapour and 1222 liquid viscosity, 1223 surface tension.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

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

// Edition dispatch of SPCTRN: Dogwood BRTTRN, Birch MOBTRN, Cedar KSLTRN,
// Alder EDLTRN for Alder codes and MOBTRN for Birch codes. False (nothing
// written) when the edition selects no wrapper: always in the standard
// edition.
bool company_transport(const TransportCall& c, TransportResult r);

// BRTTRN: the Dogwood call (BRINIT, DMCONV, BXNORM) with BTRPAR and VAPPRO
// (vapour requests) or LIQPRO (liquid requests), the mean molecular weight
// by SXPROP handed over.
// EDLTRN: EDLMXP at P / 1000 with "COMP" and the request's keyword
// ("THCOND"; "MW", "DYNVIS"; "SRFTN") for the water-free phase; EDLPR1 with
// the same keyword for the water of a liquid request; EDL2MX for a liquid
// with free water. A negative EDLMXP or EDLPR1 status ends the run with
// 1990060004, a negative EDL2MX status with 2000060004.
// KSLTRN: SPPVIS, SPPTHC or SPPIFT with the method name ("SADIP     " for
// code 715, else "COMPOUND  "); qd the entry's real output; for a liquid
// request with a water component qw by WLVISC, WLCOND or WLSURF; qp = qd
// without free water; then the Cedar warning loop.
// MOBTRN: MOBILV (viscosity) or MOBILT (thermal conductivity) with the
// composition in a work array of the core arena; no entry for the surface
// tension.
// The scalings and positions of the packages' results are not given:
// BRTTRN, EDLTRN and MOBTRN answer qd and qp undefined with the status
// kRoleNotGiven, and KSLTRN answers qp so with free water.
void BRTTRN(const TransportCall& c, TransportResult r);
void EDLTRN(const TransportCall& c, TransportResult r);
void KSLTRN(const TransportCall& c, TransportResult r);
void MOBTRN(const TransportCall& c, TransportResult r);

}  // namespace tvx
