// Module D_SHL: the entry points of the Cedar property package, utility part. The package is not part
// of this library: each entry is an inert body (see company/pkgarg.hpp),
// called through the module's table, which the library never changes.
#pragma once
#include "company/pkgarg.hpp"
#include "company/pkgbody.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Entry table of module D_SHL, in the module's order.
struct CedarUtilEntries {
  pkg::Entry<28>* MSHEX1 = pkg::returns;
  pkg::Entry<5>* MSHEXV = pkg::returns;
  pkg::Entry<29>* OUMSHE = pkg::returns;
  pkg::Entry<21>* SHLOUC = pkg::returns;
  pkg::Entry<7>* SHLSWC = pkg::returns;
  pkg::Entry<7>* SHLSWI = pkg::returns;
  pkg::Entry<5>* SPPCMP = pkg::returns;
  pkg::Entry<4>* XWSDF1 = pkg::returns;
  pkg::Entry<0>* SCMNP2 = pkg::returns;
  pkg::Entry<3>* KSLAEP = pkg::returns;
  pkg::Entry<17>* SHLUSC = pkg::returns;
  pkg::Entry<17>* SHLUSO = pkg::returns;
  pkg::Entry<5>* CNVFIL2 = pkg::returns;  // second entry point of CNVFIL
  // Restart file (second entry point of SPPMW): action "WRITE " or "READ  ",
  // file name of 200 characters, one package word.
  pkg::Entry<5, pkg::At<1, char*>, pkg::At<2, int>, pkg::At<3, char*>, pkg::At<4, int>,
             pkg::At<5, INTEGER*>>* SPPRSF = pkg::returns;
  pkg::Entry<9, pkg::At<7, char*>, pkg::At<8, int>>* CNVFIL = pkg::blank_text<7>;
  pkg::Entry<1, pkg::At<1, INTEGER*>>* SHHXOK = pkg::set_int<1, -1>;
  pkg::Entry<1, pkg::At<1, INTEGER*>>* SHMHOK = pkg::set_int<1, -1>;
  pkg::Entry<18, pkg::At<17, INTEGER*>>* SHLMOD = pkg::zero_ints<17>;
  pkg::Entry<6, pkg::At<5, REAL*>>* SPPMW = pkg::zero_reals<5>;
  // Warnings: two texts, the warning level (0: none) and a second word.
  pkg::Entry<7, pkg::At<2, char*>, pkg::At<3, int>, pkg::At<4, char*>, pkg::At<5, int>,
             pkg::At<6, INTEGER*>, pkg::At<7, INTEGER*>>* SPPWRN = pkg::sppwrn;
};
extern CedarUtilEntries g_pkg_shl;

}  // namespace tvx
