// Module D_BR: the entry points of the Dogwood property package. The package is not part
// of this library: each entry is an inert body (see company/pkgarg.hpp),
// called through the module's table, which the library never changes.
#pragma once
#include "company/pkgarg.hpp"
#include "company/pkgbody.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Entry table of module D_BR, in the module's order.
struct DogwoodEntries {
  pkg::Entry<8>* BGNFUG = pkg::returns;
  pkg::Entry<16>* BHSANT = pkg::returns;
  pkg::Entry<2>* BHSIGC = pkg::returns;
  pkg::Entry<0>* BHSINT = pkg::returns;
  pkg::Entry<4>* BHSPET = pkg::returns;
  pkg::Entry<5>* BPRFLP = pkg::returns;
  pkg::Entry<0>* BPRINP = pkg::returns;
  pkg::Entry<3>* BTRFIL = pkg::returns;
  pkg::Entry<2>* BTRFLP = pkg::returns;
  pkg::Entry<0>* BTRINT = pkg::returns;
  pkg::Entry<6>* BNSSET = pkg::returns;
  pkg::Entry<16>* LIQPRO = pkg::returns;
  pkg::Entry<11>* VAPPRO = pkg::returns;
  pkg::Entry<2>* BGNINT2 = pkg::returns;  // second entry point of BGNINT
  pkg::Entry<22, pkg::At<7, REAL*>>* BGNHVL = pkg::zero_reals<7>;
  pkg::Entry<10, pkg::At<1, INTEGER*>, pkg::At<2, REAL*>, pkg::At<3, REAL*>, pkg::At<4, REAL*>,
             pkg::At<5, REAL*>, pkg::At<6, REAL*>, pkg::At<7, REAL*>, pkg::At<8, REAL*>,
             pkg::At<9, REAL*>, pkg::At<10, REAL*>>* BGNINT = pkg::bgnint;
  pkg::Entry<15, pkg::At<8, REAL*>>* BGNRHO = pkg::zero_reals<8>;
  pkg::Entry<7, pkg::At<7, REAL*>>* BGNSVL = pkg::zero_reals<7>;
  pkg::Entry<7, pkg::At<6, INTEGER*>>* BHSFLP = pkg::zero_ints<6>;
  pkg::Entry<1, pkg::At<1, INTEGER*>>* BTRPAR = pkg::zero_ints<1>;
  pkg::Entry<3, pkg::At<3, REAL*>>* BXNORM = pkg::zero_reals<3>;
};
extern DogwoodEntries g_pkg_br;

}  // namespace tvx
