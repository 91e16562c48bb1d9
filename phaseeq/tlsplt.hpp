// The liquid-liquid split (TLSPLT) and the key-component choices of two
// liquids (FLAS3L for a three-phase flash, CALKEY for the free-water
// flash), with the hook through which the flash layer lends them its
// free-water split kernels.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Free-water split kernels the split and the two-liquid K-values use
// (FLASHW, FLASHZ and DZCHEK of the free-water flash, same argument lists).
// The flash layer installs them at every problem load; while they are not
// installed a split fails and the two-liquid K-values skip the check.
struct SplitKernels {
  void (*flashw)(INTEGER, INTEGER, INTEGER, REAL, REAL&, REAL&, REAL&, REAL&, REAL&, REAL*, REAL*,
                 REAL*, const REAL*) = nullptr;
  void (*flashz)(INTEGER&, INTEGER, REAL&, REAL&, REAL&, REAL&, REAL&, REAL&, REAL&, REAL, REAL,
                 INTEGER&, INTEGER&) = nullptr;
  void (*dzchek)(const INTEGER*, const REAL*, REAL, REAL, REAL, REAL, INTEGER&, INTEGER, REAL&,
                 INTEGER) = nullptr;
};
extern SplitKernels g_split_kernels;

// Splits liquid x (nc components; ncvl the vapour-liquid count) at p (kPa)
// and t (K) into liquid 1 (fraction fracl1 of x, composition x1) and liquid
// 2 (x2) with the second-liquid method of kind `kind` (tlklle.hpp). Keys
// l1key, l2key (0: searched); iwater the water component (0 none); known 1
// when x1 and x2 hold a previous split to start from. d, gl1, gl2 receive
// what TLKLLE gives for the last compositions, s1 and s2 are scratch, z1 and
// z2 the compressibility factors of the liquids. iprint the split print
// flag (0..2), iout the report unit. ierr 0 split; 1 no split: fracl1 =
// -1.0 and x1 = x2 = x.
void TLSPLT(const INTEGER* ipres, INTEGER& l1key, INTEGER& l2key, INTEGER iwater, INTEGER known,
            INTEGER kind, INTEGER nc, INTEGER ncvl, INTEGER iprint, INTEGER iout, REAL p, REAL t,
            const REAL* x, REAL& fracl1, INTEGER& ierr, REAL* x1, REAL* x2, const REAL* y, REAL* d,
            REAL* gl1, REAL* gl2, REAL* s1, REAL* s2, REAL& z1, REAL& z2);

// Key components and start compositions for a three-phase flash: the same
// arguments as TLSPLT (fracl1 not used, ierr always 0). Sets the key-search
// word to 1 after a successful choice and the key words of the three-phase
// flash state on every exit; a failed choice leaves a key at 0 and the
// incoming compositions.
void FLAS3L(const INTEGER* ipres, INTEGER& l1key, INTEGER& l2key, INTEGER iwater, INTEGER known,
            INTEGER kind, INTEGER nc, INTEGER ncvl, INTEGER iprint, INTEGER iout, REAL p, REAL t,
            const REAL* x, REAL& fracl1, INTEGER& ierr, REAL* x1, REAL* x2, const REAL* y, REAL* d,
            REAL* gl1, REAL* gl2, REAL* s1, REAL* s2, REAL& z1, REAL& z2);

// Key components for the free-water flash: the key search, the water-key
// exchange, the orientation of x1 and x2 (exchanging fracl1 and fracl2
// with them) and a final TLKLLE so that d, gl1 and gl2 belong to them.
// ierr always 0.
void CALKEY(const INTEGER* ipres, INTEGER& l1key, INTEGER& l2key, INTEGER iwater, INTEGER known,
            INTEGER kind, INTEGER nc, INTEGER ncvl, REAL p, REAL t, const REAL* x, REAL& fracl1,
            REAL& fracl2, INTEGER& ierr, REAL* x1, REAL* x2, const REAL* y, REAL* d, REAL* gl1,
            REAL* gl2, REAL* s1, REAL* s2);

}  // namespace tvx
