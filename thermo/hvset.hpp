// Method data cache and the method data loaders.
//
// The cache keeps exactly one method data block resident in the method data
// buffer, identified by its block address alone. Each loader publishes its
// slot's work offsets (thermo method block, fcinit.hpp), then makes its
// method record's block resident, reading it only when another block is
// there. Addressing of a method's data and work area after a loader call
// (s = the loader's slot, m = g_thm):
//   integer word k of the data:   arena integer word m.isec_pos + k
//   real word k of the data:      arena real element m.rsec_pos + k
//   integer word k of the work:   m.work_ipos + m.int_off - (integer base of s) + k
//   real word k of the work:      m.work_rorg + m.real_off - (real base of s) + k
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

namespace mdc {
inline constexpr int kWords = 14;       // size words and core-index words
inline constexpr int kSpare = 8;        // spare real buffer
inline constexpr int kCorr = 9;         // correlation block buffer (REAL)
inline constexpr int kRealWork = 11;    // real thermodynamic work area
inline constexpr int kMethodData = 12;  // method data buffer (REAL elements)
inline constexpr int kMethodWork = 13;  // method work area (REAL)
inline constexpr int kIntWork = 14;     // integer thermodynamic work area (INTEGER)
// Words whose buffers the case open takes: the real ones, then the integer one.
inline constexpr int kRealBuffers[5] = {kSpare, kCorr, kRealWork, kMethodData, kMethodWork};
inline constexpr int kSizeWords[6] = {kSpare, kCorr, kRealWork, kMethodData, kMethodWork, kIntWork};
}  // namespace mdc

struct MethodDataCache {
  // Size words 1..14 (from the problem record): words 8, 9, 11, 12, 13 in
  // REAL elements, word 14 in INTEGER elements.
  std::array<INTEGER, mdc::kWords> size = {};
  INTEGER res_addr = 0;  // block address of the resident block; 0 none
  INTEGER res_len = 0;   // its length in integer words
  // Core-index words 1..14 of the buffers.
  std::array<INTEGER, mdc::kWords> core = {};

  INTEGER& sz(int w) { return size[static_cast<std::size_t>(w - 1)]; }
  INTEGER sz(int w) const { return size[static_cast<std::size_t>(w - 1)]; }
  INTEGER& ci(int w) { return core[static_cast<std::size_t>(w - 1)]; }
  INTEGER ci(int w) const { return core[static_cast<std::size_t>(w - 1)]; }
};

extern MethodDataCache g_mdc;

// Takes the cache buffers from the core arena with the sizes of the size
// words (real buffers and the integer buffer not cleared; a size below 1
// takes one element). Called by the case open after the problem record.
void mdc_take_buffers();

// Zeroes the whole cache (size, resident and core-index words).
void mdc_forget();

// Loaders: each publishes its slot's work offsets and makes its method
// record's block resident.
void HVSET();  // vapour enthalpy, slot 7; no block: cache unchanged
void HLSET();  // liquid enthalpy, slot 6; no block: cache unchanged
void HESET();  // excess enthalpy (slot 6's block); no block: cache unchanged
void SVSET();  // vapour entropy, slot 11; no block: cache unchanged
void SLSET();  // liquid entropy, slot 10; no block: cache unchanged
void RVSET();  // vapour density, slot 9; no block: cache emptied
void RLSET();  // liquid density, slot 8; no block: cache emptied
void VLSET();  // liquid viscosity, slot 12 (transport record 2); no block: cache emptied
void VVSET();  // vapour viscosity, slot 13 (transport record 1); no block: cache emptied
void TLSET();  // surface tension, slot 16 (transport record 5); no block: cache emptied

// The shared step of every loader, for the loaders of other subsystems that
// follow the same protocol: publishes slot s's work offsets, then makes the
// block (addr, len) resident; with no block (990000000) an emptying loader
// drops the resident block and the published sector words.
void mdc_load(int slot, INTEGER addr, INTEGER len, bool empty_on_none);

}  // namespace tvx
