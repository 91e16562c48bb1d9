// The Dogwood call convention that the Dogwood adapters share: the package
// block built for the run (BRINIT), temperature and pressure in the
// package's units (DMCONV: Rankine and psia through the reference unit
// codes), the composition normalised by BXNORM in a work array of the core
// arena that is freed when the call ends, and a result above the limit of GPR
// real word 6 reported as 1040010050 with the property's item text.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Normalises x(1..n) through the package's BXNORM (its third argument, the
// sum, is the package's).
void bxnorm(INTEGER n, REAL* x);

class DogwoodCall {
 public:
  // t in K, p in kPa, x(1..nc) the composition.
  DogwoodCall(INTEGER nc, REAL t, REAL p, const REAL* x);
  ~DogwoodCall();
  DogwoodCall(const DogwoodCall&) = delete;
  DogwoodCall& operator=(const DogwoodCall&) = delete;

  INTEGER nc;  // components
  REAL t;      // package temperature unit
  REAL p;      // package pressure unit
  REAL* x = nullptr;  // normalised composition (work array of the arena)

  // Registers 1040010050 (item text, the value and the limit) when a
  // defined value lies above the limit of GPR real word 6.
  static void check(REAL value, Str item);

 private:
  INTEGER work_ = 0;
};

}  // namespace tvx
