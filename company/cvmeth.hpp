// Module D_MOB: the entry points of the Birch property package. The package is not part
// of this library: each entry is an inert body (see company/pkgarg.hpp),
// called through the module's table, which the library never changes.
#pragma once
#include "company/pkgarg.hpp"
#include "company/pkgbody.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Entry table of module D_MOB, in the module's order.
struct BirchEntries {
  pkg::Entry<4>* CVMETH = pkg::returns;
  pkg::Entry<5>* CVMRDC = pkg::returns;
  pkg::Entry<4>* CVMSMK = pkg::returns;
  pkg::Entry<5>* FLOSS = pkg::returns;
  pkg::Entry<3>* MBCFPP = pkg::returns;
  pkg::Entry<5>* MBCVKV = pkg::returns;
  pkg::Entry<4>* MBFLPT = pkg::returns;
  pkg::Entry<6>* MBKVEX = pkg::returns;
  pkg::Entry<8>* MBMABP = pkg::returns;
  pkg::Entry<4>* MCETAN = pkg::returns;
  pkg::Entry<2>* MLUMNO = pkg::returns;
  pkg::Entry<7>* MOBNHV = pkg::returns;
  pkg::Entry<4>* MRI20C = pkg::returns;
  pkg::Entry<4>* MRI70C = pkg::returns;
  pkg::Entry<30>* OPTMAIN = pkg::returns;
  pkg::Entry<23>* CRUSYN = pkg::returns;
  pkg::Entry<13>* FITCPM = pkg::returns;
  pkg::Entry<23>* FITKVM = pkg::returns;
  pkg::Entry<9>* MBCOLD = pkg::returns;
  pkg::Entry<18>* MOBILK = pkg::returns;
  pkg::Entry<20>* MOBILH = pkg::returns;
  pkg::Entry<10>* M1PETP = pkg::returns;
  pkg::Entry<8>* M1ALLC = pkg::returns;
  pkg::Entry<9>* M1MOBC = pkg::returns;
  pkg::Entry<5>* M1SOAC = pkg::returns;
  pkg::Entry<5>* M1EQNC = pkg::returns;
  pkg::Entry<8>* M1LQDC = pkg::returns;
  pkg::Entry<5>* M1LKEC = pkg::returns;
  pkg::Entry<7>* DECISION = pkg::returns;
  pkg::Entry<3>* PRINT2M = pkg::returns;
  pkg::Entry<27>* M1SOAV = pkg::returns;
  pkg::Entry<27>* M1EQN2 = pkg::returns;
  pkg::Entry<9>* MOBILD = pkg::returns;
  pkg::Entry<18>* MOBILS = pkg::returns;
  pkg::Entry<8>* MOBILV = pkg::returns;
  pkg::Entry<8>* MOBILT = pkg::returns;
  pkg::Entry<42>* PIPWOLGA = pkg::returns;
  pkg::Entry<0>* MOTIP = pkg::returns;
  pkg::Entry<15>* USMOB = pkg::returns;
  pkg::Entry<0>* X1BD65 = pkg::returns;
  // Function entries.
  pkg::Function<SINGLE, 3>* GEOMATOW = pkg::result<SINGLE, pkg::kTiny>;
  pkg::Function<SINGLE, 2>* GEOMLTOA = pkg::result<SINGLE, pkg::kTiny>;
  pkg::Function<REAL, 2>* X1PFMW = pkg::result<REAL, pkg::kTinyReal>;
  pkg::Function<INTEGER, 3>* LJUST = pkg::result<INTEGER, kUndefInt>;
  pkg::Function<REAL, 2>* COEFM1 = pkg::result<REAL, pkg::kOne>;
  pkg::Entry<2, pkg::At<1, char*>, pkg::At<2, int>>* MVER = pkg::version;  // text result
};
extern BirchEntries g_pkg_mob;

}  // namespace tvx
