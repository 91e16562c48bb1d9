// The two-liquid work arrays as the two-liquid routines use them: the words
// and vectors of each liquid in the stream's two-liquid data record that
// SRVLLE pointed the second-liquid pointers (g_l2p) at, and the
// distribution coefficients D with their two scratch vectors.
#pragma once
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "thermo/thblk.hpp"

namespace tvx {

// Header word k (l2p::kShare, kZ, ...) of liquid liq (1, 2).
inline REAL& ll_word(int liq, int k) { return *cm_rptr(g_l2p.head(liq) + k); }
// Vector v (l2p::kVecX, kVecCoef, kVecK, kVecLnStore) of liquid liq, from element 1.
inline REAL* ll_vec(int liq, int v) { return cm_rptr(g_l2p.vec(liq, v) + 1); }
// D (part 0) and its two scratch vectors (parts 1, 2), each of the record's
// component count.
inline REAL* ll_dcoef(int part = 0) { return cm_rptr(g_l2p.dcoef + 1 + part * g_co.nc()); }
// True when the second-liquid pointers are set.
inline bool ll_set() { return g_l2p.head(1) != kUnassigned && g_l2p.dcoef != kUnassigned; }

}  // namespace tvx
