// Company transport wrappers: the transport hook SPCTRN hands a request of a
// company method to the wrapper of the package the edition identity
// selects. Requests 1121 vapour and 1221 liquid thermal conductivity, 1122
// vapour and 1222 liquid viscosity, 1223 surface tension.
#pragma once
#include "platform/ftypes.hpp"
#include "thermo/thhook.hpp"  // TransportCall, TransportResult

namespace tvx {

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
