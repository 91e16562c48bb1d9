// Module D_SHL2: the entry points of the Cedar property package, property part. The package is not part
// of this library: each entry is an inert body (see company/pkgarg.hpp),
// called through the module's table, which the library never changes.
#pragma once
#include "company/pkgarg.hpp"
#include "company/pkgbody.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Entry table of module D_SHL2, in the module's order.
struct CedarPropEntries {
  pkg::Entry<9>* T8DP26 = pkg::returns;
  pkg::Entry<16>* T8OP26 = pkg::returns;
  pkg::Entry<0>* SHLINC = pkg::returns;
  pkg::Entry<9>* SPPFRC = pkg::returns;
  pkg::Entry<5>* SPPHID = pkg::returns;
  pkg::Entry<15>* SPPHVL = pkg::returns;
  pkg::Entry<6>* SPPINI = pkg::returns;
  pkg::Entry<3>* SPPLOD = pkg::returns;
  pkg::Entry<11>* SPPLRF = pkg::returns;
  pkg::Entry<14>* SPPRHO = pkg::returns;
  pkg::Entry<15>* SPPSVL = pkg::returns;
  pkg::Entry<4>* SPPVER = pkg::returns;
  pkg::Entry<10>* SPPVPR = pkg::returns;
  pkg::Entry<22>* TSRF59 = pkg::returns;
  pkg::Entry<13>* USERYY = pkg::returns;
  pkg::Entry<13>* USERZZ = pkg::returns;
  pkg::Entry<0>* PMSHP2 = pkg::returns;
  pkg::Entry<45, pkg::At<6, char*>, pkg::At<7, int>, pkg::At<8, const INTEGER*>, pkg::At<11, REAL*>,
             pkg::At<26, REAL*>, pkg::At<32, INTEGER*>>* RSDF = pkg::rsdf;
  pkg::Entry<8, pkg::At<7, REAL*>>* SPPBIN = pkg::sppbin;
  pkg::Entry<20, pkg::At<1, const INTEGER*>, pkg::At<9, char*>, pkg::At<10, int>>* SPPC7P = pkg::sppc7p;
  pkg::Entry<15, pkg::At<3, REAL*>, pkg::At<4, REAL*>, pkg::At<5, REAL*>, pkg::At<6, REAL*>,
             pkg::At<7, REAL*>, pkg::At<8, REAL*>, pkg::At<9, REAL*>, pkg::At<10, REAL*>,
             pkg::At<13, REAL*>, pkg::At<14, REAL*>>* SPPDBR = pkg::sppdbr;
  pkg::Entry<14, pkg::At<10, const INTEGER*>, pkg::At<13, REAL*>>* SPPDRP = pkg::sppdrp;
  pkg::Entry<19, pkg::At<17, char*>, pkg::At<18, int>>* SPPFUG = pkg::blank_text<17>;
  pkg::Entry<10, pkg::At<9, REAL*>>* SPPIFT = pkg::zero_reals<9>;
  pkg::Entry<11, pkg::At<10, REAL*>>* SPPTHC = pkg::zero_reals<10>;
  pkg::Entry<11, pkg::At<10, REAL*>>* SPPVIS = pkg::zero_reals<10>;
  pkg::Entry<16, pkg::At<12, INTEGER*>, pkg::At<13, INTEGER*>, pkg::At<14, INTEGER*>,
             pkg::At<15, INTEGER*>>* KSLAMT = pkg::zero_ints<12, 13, 14, 15>;
  pkg::Entry<18, pkg::At<8, REAL*>, pkg::At<16, REAL*>, pkg::At<17, REAL*>>* SHLFLD =
      pkg::zero_reals<8, 16, 17>;
};
extern CedarPropEntries g_pkg_shl2;

}  // namespace tvx
