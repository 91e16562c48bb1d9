// Equation-of-state evaluation of one phase for the fugacity dispatchers:
// the temperature-dependent binary terms with their per-temperature cache,
// the alpha terms, the mixing rule of the method code's class and the cubic
// solver.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Where one evaluation leaves its results (each nc long; the matrix nc x nc,
// column j holding n d ln phi_i/dn_j).
struct EosPhaseOut {
  REAL* lnphi = nullptr;
  REAL* dlnphit = nullptr;
  REAL* dlnphip = nullptr;
  REAL* dlnphin = nullptr;
  // Where not null, receives 1 where the cubic's root is a liquid's by
  // density (cubic_liquid_density), else 0 (also for the other models and
  // the association).
  INTEGER* dense = nullptr;
  // Where not null, receives 1 where the root is the one real root of the
  // cubic's window the vapour and the liquid both take (a real root kept,
  // the cubic solved): the other phase's evaluation gives the same
  // numbers. Else 0 (also for the other models and the association).
  INTEGER* lone = nullptr;
};

// Control words of the EOS parameter cache: the last three words of a cubic
// block's integer section.
namespace eosc {
inline constexpr int kControlWords = 3;
inline constexpr INTEGER kModeNever = 1;  // mode: recompute at every call
inline constexpr INTEGER kModeReuse = 2;  // mode: reuse at the same temperature, and record
inline constexpr INTEGER kEmpty = 0;      // state
inline constexpr INTEGER kFilled = 1;
}  // namespace eosc

// Status of an evaluation whose method data are missing or too short for nc
// components (no solve is made on them).
inline constexpr INTEGER kEosNoData = 2;

// Derivative order option of a derivative request word: 4 (composition
// derivatives) when its hundreds digit is 1, else 2 when its units digit is
// 1, else 1.
inline int eos_option(INTEGER ider) {
  return (ider / 100) % 10 == 1 ? 4 : (ider % 10 == 1 ? 2 : 1);
}

// Real model cache area of slot `slot` in the method work area, after its
// loader: the first word and the words left to the end of the area (null
// and 0 when it lies outside).
REAL* method_cache(int slot, INTEGER& avail);

// Phase iphase (1 vapour, 2 liquid) of nc components of composition x at t
// (K) and p (kPa) by method `code`, from the method data block resident for
// thermo slot `slot` (made resident by the loader before). With `cached`
// the binary and alpha terms are taken from, and kept in, the EOS parameter
// cache of the slot's work area under the block's control words; otherwise
// they are recomputed. The solver's pseudo-root option is the method
// block's ISEUDI; iroot receives 1 for a real root, 0 for a pseudo-root.
// Code 122 with its associating component present (1e-12 or more) solves
// the association: ln phi, with iopt 2 d ln phi/dT (a 0.1 K difference) and
// d ln phi/dP (a central difference); composition derivatives are not
// formed (hf_rule leaves them to the caller).
// Returns 0; kNotAvailable for a code whose kernels are not built or that
// belongs to no class of the cubic family (nothing solved, outputs
// untouched); kEosNoData when no fitting block is resident or the block
// gives no usable values (phase_fug_usable).
INTEGER FUGEOS(INTEGER code, int slot, int iphase, int nc, const REAL* x, REAL t, REAL p, int iopt,
               bool cached, REAL& z, const EosPhaseOut& out, INTEGER& iroot);

// True when z and ln phi of nc components are values a caller may use
// (finite, below the undefined marker's magnitude); a method run on method
// data of another layout gives no such values.
bool phase_fug_usable(int nc, REAL z, const REAL* lnphi);

// True when FUGEOS evaluates method `code` (a cubic code whose kernels are
// built, BWRS 110, Lee-Kesler-Ploecker 204, the chain codes 125-128).
bool fugeos_evaluates(INTEGER code);

// Makes the next cached evaluation of method `code` for nc components
// recompute its binary and alpha terms: the cached temperature of thermo
// slot `slot`'s parameter area (its block resident) becomes -1.
void fugeos_forget(INTEGER code, int slot, int nc);

}  // namespace tvx
