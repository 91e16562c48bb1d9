// Global blocks of problem-wide settings, live block and save area of each:
// calculation options, debug and trace switches, property options, basis
// scale factors, titles and tolerances. Every layer reads them, the runtime
// included (statistics switch, unit style, fatal display), so they live at
// the bottom; the data manager restores and saves them (datamgr/gblock.hpp).
//
// Every block begins with a flag word (0 after a restore, read by no
// routine), followed by its integers, reals and characters, each addressed
// by word number from 1.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Calculation options (GCL): 30 integers and 2 reals.
struct GclBlock {
  INTEGER flag = 0;
  INTEGER iw[30] = {};
  REAL rw[2] = {};
  INTEGER& w(int k) { return iw[k - 1]; }
  INTEGER w(int k) const { return iw[k - 1]; }
  REAL& r(int k) { return rw[k - 1]; }
  REAL r(int k) const { return rw[k - 1]; }
};

namespace gcl {
inline constexpr int kIntCount = 30;
inline constexpr int kRealCount = 2;
inline constexpr int kVapPressOption = 18;    // option of the vapour-pressure and distillation codes
inline constexpr int kVapPressReal = 2;       // real: the same codes' real option
inline constexpr int kStreamPropOption = 22;  // option of the stream-property routines
inline constexpr int kFlashOption = 24;       // flash option of the flash drivers and water routines
inline constexpr int kOuterFlashOption = 25;  // option of the outer flash iteration
inline constexpr int kFillLevel = 26;         // data-fill level word
}  // namespace gcl

extern GclBlock g_gcl;       // live block
extern GclBlock g_gcl_save;  // save area

// A block of 20 integers (GDB).
struct GdbBlock {
  INTEGER flag = 0;
  INTEGER iw[20] = {};
  INTEGER& w(int k) { return iw[k - 1]; }
  INTEGER w(int k) const { return iw[k - 1]; }
};

namespace gdb {
inline constexpr int kIntCount = 20;
}  // namespace gdb

extern GdbBlock g_gdb;
extern GdbBlock g_gdb_save;

// Debug, trace, statistics and timing switches (GDP): a flag word and 200
// integers, addressed by word number from 1.
struct GdpBlock {
  INTEGER flag = 0;
  INTEGER iw[200] = {};
  INTEGER& w(int k) { return iw[k - 1]; }
  INTEGER w(int k) const { return iw[k - 1]; }
};

namespace gdp {
inline constexpr int kCount = 200;
inline constexpr int kFatalDisplay = 106;   // units digit 1: aborts shown as fatal (mode 2)
inline constexpr int kVapPressTrace = 111;  // trace of the vapour-pressure results
inline constexpr int kWorkTrace = 116;      // trace of the flash work partition
inline constexpr int kUnitStyle = 123;      // unit-label multiplier style switch
inline constexpr int kStatistics = 127;     // above 0: hot routines count calls and time
}  // namespace gdp

extern GdpBlock g_gdp;       // live block
extern GdpBlock g_gdp_save;  // save area

// Property options (GPR): 80 integers, 6 reals and 24 characters.
struct GprBlock {
  INTEGER flag = 0;
  INTEGER iw[80] = {};
  REAL rw[6] = {};
  FChar<24> text;
  INTEGER& w(int k) { return iw[k - 1]; }
  INTEGER w(int k) const { return iw[k - 1]; }
  REAL& r(int k) { return rw[k - 1]; }
  REAL r(int k) const { return rw[k - 1]; }
};

namespace gpr {
inline constexpr int kIntCount = 80;
inline constexpr int kRealCount = 6;
inline constexpr int kCharCount = 24;
inline constexpr int kViscRefTemp1 = 4;  // real: reference temperatures of the kinematic viscosities
inline constexpr int kViscRefTemp2 = 5;
inline constexpr int kLimit = 6;         // real: limit of the stream-property routine
inline constexpr int kCompanyMsgLevel = 73;  // message level of the company adapters
}  // namespace gpr

extern GprBlock g_gpr;
extern GprBlock g_gpr_save;

// Basis scale factors (GSC): a flag word, 8 integers, 4 reals and 24
// characters, addressed by word number from 1. The reals start undefined, so
// that no basis scale applies before the block is restored.
struct GscBlock {
  INTEGER flag = 0;
  INTEGER iw[8] = {};
  REAL rw[4] = {kUndefReal, kUndefReal, kUndefReal, kUndefReal};
  FChar<24> text;
  INTEGER& w(int k) { return iw[k - 1]; }
  INTEGER w(int k) const { return iw[k - 1]; }
  REAL& r(int k) { return rw[k - 1]; }
  REAL r(int k) const { return rw[k - 1]; }
};

namespace gsc {
inline constexpr int kIntCount = 8;
inline constexpr int kRealCount = 4;
inline constexpr int kCharCount = 24;
inline constexpr int kBasisDefined = 3;  // real: defined (not below -1E35) when a basis scale applies
inline constexpr int kBasisScale = 4;    // real: the basis scale factor
}  // namespace gsc

extern GscBlock g_gsc;       // live block
extern GscBlock g_gsc_save;  // save area

// Titles (GTI): 2 integers and 1,600 characters.
struct GtiBlock {
  INTEGER flag = 0;
  INTEGER iw[2] = {};
  FChar<1600> text;
  INTEGER& w(int k) { return iw[k - 1]; }
  INTEGER w(int k) const { return iw[k - 1]; }
};

namespace gti {
inline constexpr int kIntCount = 2;
inline constexpr int kCharCount = 1600;
// Title texts of the title reader: first character and length.
inline constexpr int kProject = 801, kProblem = 813, kUser = 825, kDate = 837;
inline constexpr int kNameLen = 12;
inline constexpr int kSite = 849;
inline constexpr int kSiteLen = 4;
inline constexpr int kLines = 853;  // ten description lines
inline constexpr int kLineCount = 10;
inline constexpr int kLineLen = 68;
}  // namespace gti

extern GtiBlock g_gti;
extern GtiBlock g_gti_save;

// Tolerances (GTO): 28 reals.
struct GtoBlock {
  INTEGER flag = 0;
  REAL rw[28] = {};
  REAL& r(int k) { return rw[k - 1]; }
  REAL r(int k) const { return rw[k - 1]; }
};

namespace gto {
inline constexpr int kRealCount = 28;
inline constexpr int kFlashTolFirst = 15;  // reals 15..18: tolerances of the flash entry and
inline constexpr int kFlashTolLast = 18;   //   the evaluator of stream specs
inline constexpr int kTwoPhaseTol = 28;    // tolerance of the two-phase flash
}  // namespace gto

extern GtoBlock g_gto;
extern GtoBlock g_gto_save;

}  // namespace tvx
