// The problem directory block and the problem block: the live blocks the
// two stored problem records are read into (COMRD, dbaccess/comrd.hpp), read
// by the evaluators and correlations of the layers above.
#pragma once
#include <array>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace pdir {
inline constexpr int kWords = 200;        // integer words held
inline constexpr int kCaseName = 3;       // words 3..5: current case name (character storage)
inline constexpr int kThinit = 31;        // passed to THINIT
inline constexpr int kCorrLen = 41;       // stored correlation set table: length in words
inline constexpr int kCorrAddr = 42;      //   and block address (the XPINIT locator)
inline constexpr int kThOptAddr = 56;     // thermodynamic option record: block address
inline constexpr int kThOptLen = 57;      //   and length in words
inline constexpr int kGlobalAddr = 58;    // global problem record: block address
inline constexpr int kGlobalLen = 59;     //   and length in words
}  // namespace pdir

struct ProblemDirectory {
  std::array<INTEGER, pdir::kWords> iw = {};
  INTEGER& w(int k) { return iw[static_cast<std::size_t>(k - 1)]; }
  INTEGER w(int k) const { return iw[static_cast<std::size_t>(k - 1)]; }
};

extern ProblemDirectory g_pdir;

// Word numbers of the global problem record.
namespace prec {
inline constexpr int kWords = 280;     // words read at most
inline constexpr int kEndPoint = 1;    // real: distillation-curve end point, percent
inline constexpr int kInitPoint = 3;   // real: distillation-curve initial point, percent
inline constexpr int kKeptReal1 = 5;   // reals kept for the save
inline constexpr int kKeptReal2 = 7;
inline constexpr int kStdVol = 9;      // real: standard molar volume
inline constexpr int kStdTemp = 11;    // real: standard temperature, K
inline constexpr int kStdPres = 13;    // real: standard pressure, kPa
inline constexpr int kOpt1 = 101;      // problem option words 1..11
inline constexpr int kEos1 = 112;      // EOS exchange word 1
inline constexpr int kEos4 = 114;      // EOS exchange word 4
inline constexpr int kEos2 = 115;      // EOS exchange word 2
inline constexpr int kEos3 = 116;      // EOS exchange word 3
inline constexpr int kEos5 = 117;      // EOS exchange word 5 (association-model option)
inline constexpr int kKept118 = 118;   // 3 words kept for the save
inline constexpr int kKept121 = 121;   // 2 words kept for the save
inline constexpr int kCache = 123;     // 14 size and control words of the method data cache
inline constexpr int kOpt12 = 137;     // problem option words 12..20
inline constexpr int kOpt21 = 146;     // problem option words 21..24
inline constexpr int kText32 = 150;    // 32-character problem text (8 words)
inline constexpr int kText80 = 158;    // 80-character problem text (20 words)
inline constexpr int kKept178 = 178;   // 4 words kept for the save
inline constexpr int kKept182 = 182;   // 3 words kept for the save
inline constexpr int kKept185 = 185;   // 40 words kept for the save (185..224)
inline constexpr int kRwWord = 225;    // copied into word 123 of the case's RW array
inline constexpr int kThControl = 226; // thermodynamic control word
inline constexpr int kKept227 = 227;   // word kept for the save
}  // namespace prec

namespace popt {
inline constexpr int kCount = 24;      // problem option words 1..24
inline constexpr INTEGER kFirstWord = -1;
// Defaults of option words 1..11; words 12..24 default to 0.
inline constexpr std::array<INTEGER, 11> kDefaults = {1, 3, 1, 0, 2, 2, 990000000, 0, 0, 0, 0};
inline constexpr int kCurveOption = 3;     // read by the distillation curves
inline constexpr int kPetroOption = 5;     // read by the petroleum property routines
inline constexpr int kReportHeader = 20;   // read by the report header
inline constexpr REAL kEndPoint = 98.0;
inline constexpr REAL kInitPoint = 1.0;
}  // namespace popt

// Problem block: what the global problem record holds for the problem
// itself, with the defaults the problem preset gives. The two problem texts
// and the header switch (option word 20) go to the report writer's problem
// texts (runtime/otline.hpp).
struct ProblemBlock {
  REAL end_point = popt::kEndPoint;    // distillation-curve end point, percent
  REAL init_point = popt::kInitPoint;  // distillation-curve initial point, percent
  INTEGER first = popt::kFirstWord;    // first word of the problem option block
  std::array<INTEGER, popt::kCount> opt = defaults();  // problem option words 1..24
  // Problem words carried for the save (the case file control block's).
  std::array<REAL, 2> kept_real = {kUndefReal, kUndefReal};       // words 5-8
  std::array<INTEGER, 3> kept118 = {0, 1013, 4001};                // words 118-120
  std::array<INTEGER, 2> kept121 = {0, kNone};                     // words 121-122
  std::array<INTEGER, 4> kept178 = {kNone, kUndefInt, kNone, kUndefInt};  // words 178-181
  std::array<INTEGER, 3> kept182 = {};                             // words 182-184
  std::array<INTEGER, 40> kept185 = {};                            // words 185-224
  INTEGER kept227 = 0;                                             // word 227

  INTEGER& o(int k) { return opt[static_cast<std::size_t>(k - 1)]; }
  INTEGER o(int k) const { return opt[static_cast<std::size_t>(k - 1)]; }

  static constexpr std::array<INTEGER, popt::kCount> defaults() {
    std::array<INTEGER, popt::kCount> a{};
    for (std::size_t k = 0; k < popt::kDefaults.size(); ++k) a[k] = popt::kDefaults[k];
    return a;
  }
};

extern ProblemBlock g_prob;

}  // namespace tvx
