// Value of one refinery property for a composition: a generic property by
// its own routine or the common blend (STNAMP), a user property by the
// common blend (STUSRP).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// What a generic property's own routine receives: property number, blend
// code, basis, composition x(1..nc), the component values v(1..nc) of its
// blend data, A, B and the stream pressure (kPa).
struct RpCall {
  INTEGER iprop = 0;
  INTEGER blend = 0;
  INTEGER basis = 0;
  const REAL* x = nullptr;
  const REAL* v = nullptr;
  INTEGER nc = 0;
  REAL a = 0.0;
  REAL b = 0.0;
  REAL p = 0.0;
};

// An own routine sets value (undefined on entry).
using RpRoutine = void (*)(const RpCall& c, REAL& value);

// Own routine of generic property k (1..101); nullptr for the properties the
// common blend serves.
RpRoutine rp_own_routine(INTEGER k);

// Value of generic property iprop (2..101) for the composition x(1..nc) at
// the stream pressure p (kPa): undefined (-1.5E35) when the thermo set has
// no generic set, the property is absent, or its routine gives nothing.
// Property 1 (kinematic viscosity) is not answered here. Blend code 390
// goes to the company stream property routine at 300 K. In the Cedar
// edition properties 35, 36, 40 and 48 to 51 go to their index routines
// (STV50, STVIND, STRCR, STRIND, STARIN, STGIND, STSIND). The special
// property handles are released afterwards.
void STNAMP(INTEGER iprop, const REAL* x, INTEGER nc, REAL& value, REAL p);

// Value of user property iuser for the composition; undefined when the
// thermo set has no user set or the property is absent.
void STUSRP(INTEGER iuser, const REAL* x, INTEGER nc, REAL& value);

// The same, with found false when the thermo set has no user set or its set
// holds no property iuser (the value is then undefined); found true when the
// property exists, whatever its blend gives.
void STUSRP(INTEGER iuser, const REAL* x, INTEGER nc, REAL& value, bool& found);

}  // namespace tvx
