// Shared storage of the thermodynamic framework that the problem load fills
// at open: the thermodynamic option words, the thermodynamic control word,
// the EOS exchange words, the user-added method switches and the thermo
// work-pointer block.
#pragma once
#include <array>

#include "eos/eosstat.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Thermodynamic option words: the stored thermodynamic option record, read
// whole as far as the words hold it; words beyond what was read are 0.
namespace thopt {
inline constexpr int kWords = 1000;
}  // namespace thopt

struct ThOptionWords {
  std::array<INTEGER, thopt::kWords> iw = {};
  INTEGER count = 0;  // words read from the stored record
  INTEGER& w(int k) { return iw[static_cast<std::size_t>(k - 1)]; }
  INTEGER w(int k) const { return iw[static_cast<std::size_t>(k - 1)]; }
};

extern ThOptionWords g_thopt;

// Thermodynamic control word, read by the enthalpy, entropy and density
// calculators and the two-phase flash.
struct ThControl {
  INTEGER word = 1;
};

extern ThControl g_thctl;

// User-added method switches, one per user routine 1..15; 0 after the
// problem preset.
namespace usw {
inline constexpr int kCount = 15;
}  // namespace usw

struct UserMethodSwitches {
  std::array<INTEGER, usw::kCount> sw = {};
  INTEGER& w(int k) { return sw[static_cast<std::size_t>(k - 1)]; }
};

extern UserMethodSwitches g_usw;

// Thermo work-pointer block: length and offset of the 56 real and 2 integer
// work vectors. Element k of real vector v is real element off(v) + k of the
// arena, element k of integer vector v integer word ioff(v) + k (after the
// layout in mode 2; mode 1 leaves offsets counted from 0).
namespace twp {
inline constexpr int kReal = 56;
inline constexpr int kInt = 2;
inline constexpr int kFurther = 6;  // further words cleared with the lengths
// Vectors of the ideal-gas enthalpies and heat capacities (HIDEAL's output).
inline constexpr int kIdealH = 47;
inline constexpr int kIdealCp = 48;
}  // namespace twp

struct ThWorkPointers {
  std::array<INTEGER, twp::kReal> rlen = {};
  std::array<INTEGER, twp::kReal> roff = {};
  std::array<INTEGER, twp::kInt> ilen_ = {};
  std::array<INTEGER, twp::kInt> ioff_ = {};
  std::array<INTEGER, twp::kFurther> further = {};
  INTEGER hideal_placed = 0;  // 1: the ideal-gas vectors of HIDEAL are the layout's

  INTEGER& len(int v) { return rlen[static_cast<std::size_t>(v - 1)]; }
  INTEGER len(int v) const { return rlen[static_cast<std::size_t>(v - 1)]; }
  INTEGER& off(int v) { return roff[static_cast<std::size_t>(v - 1)]; }
  INTEGER off(int v) const { return roff[static_cast<std::size_t>(v - 1)]; }
  INTEGER& ilen(int v) { return ilen_[static_cast<std::size_t>(v - 1)]; }
  INTEGER ilen(int v) const { return ilen_[static_cast<std::size_t>(v - 1)]; }
  INTEGER& ioff(int v) { return ioff_[static_cast<std::size_t>(v - 1)]; }
  INTEGER ioff(int v) const { return ioff_[static_cast<std::size_t>(v - 1)]; }
};

extern ThWorkPointers g_twp;

// Second-liquid pointers of the thermo work-pointer block: SRVLLE points them
// into the two-liquid data record (auxiliary record kind 3) of the stream at
// current position 2; entry L (1, 2) for liquid L. The real words of liquid
// L's header are real elements head(L) + k, element i of its vector v real
// element vec(L, v) + i. stream 0: not set.
namespace l2p {
inline constexpr int kShare = 1;     // the liquid's fraction of the total liquid (-1.0: none)
inline constexpr int kEnthalpy = 2;  // molar enthalpy
inline constexpr int kDhdt = 3;      // its temperature derivative
inline constexpr int kZ = 4;         // compressibility factor
inline constexpr int kEntropy = 5;   // molar entropy
inline constexpr int kDensity = 6;   // liquid density word
inline constexpr int kVecX = 1;      // mole fractions
inline constexpr int kVecCoef = 2;   // liquid coefficients
inline constexpr int kVecK = 3;      // K-values of the vapour over the liquid
inline constexpr int kVecLnStore = 4;  // last ln-coefficient vector
inline constexpr int kVecSpare = 5;
inline constexpr int kVectors = 5;
}  // namespace l2p

struct SecondLiquidPointers {
  INTEGER stream = 0;  // stream the pointers were set for
  std::array<INTEGER, 2> hd = {kUnassigned, kUnassigned};
  std::array<std::array<INTEGER, l2p::kVectors>, 2> vc = {};
  INTEGER dcoef = kUnassigned;  // distribution coefficients, then two scratch vectors
  INTEGER head(int liq) const { return hd[static_cast<std::size_t>(liq - 1)]; }
  INTEGER vec(int liq, int v) const {
    return vc[static_cast<std::size_t>(liq - 1)][static_cast<std::size_t>(v - 1)];
  }
};

extern SecondLiquidPointers g_l2p;

// Start-up state of these blocks.
void thblk_forget();

}  // namespace tvx
