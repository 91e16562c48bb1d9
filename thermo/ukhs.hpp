// Boundary to the user-added thermodynamic methods (codes 901 to 915): the
// user method interface block, the legacy user block, the user method data
// and the entry UKHS, which hands a request to the user routine of the code
// and turns what the routine left in the blocks into results in internal
// units. The library delivers the user routines as templates: UKHS1 to
// UKHS5 hold sample code that runs only behind the guard word, UKHS6 to
// UKHS15 report an invalid call.
#pragma once
#include <array>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// User unit factor block and user component property block: what the
// user-added method routines read of the problem's units and components,
// filled by the case open (UFACTR, dbaccess/ufactr.hpp).
namespace uxp {
inline constexpr int kMaxComp = 300;
inline constexpr int kArrays = 12;
// Arrays of the user component property block that the user-added method
// samples read (English units).
inline constexpr int kLibNo = 1;   // library number
inline constexpr int kMw = 2;      // molar mass, lb/lbmol
inline constexpr int kTc = 3;      // critical temperature, R
inline constexpr int kPc = 4;      // critical pressure, psia
inline constexpr int kOmega = 5;   // acentric factor
inline constexpr int kSg = 6;      // specific gravity 60/60 F
inline constexpr int kTb = 7;      // normal boiling point, R
inline constexpr int kWatson = 8;  // Watson characterisation factor
}  // namespace uxp

// Factors and offsets from the problem's input units to the fixed units of
// the user-added routine interface: x_fixed = factor * x_input + offset.
struct UserUnitFactors {
  SINGLE t_factor = 0, t_offset = 0;  // temperature to degrees Rankine
  SINGLE p_factor = 0, p_offset = 0;  // pressure to psia
};

extern UserUnitFactors g_ufact;

// User component property block: 12 arrays of 300 per-component values of
// the class-1 components for the user-added routines.
// Every start-up clears it, and no routine of the library fills it: the
// block remembers whether a value may have been set since it was last
// cleared, so that a clear of the block still clear (14 kB) writes nothing.
class UserCompProps {
 public:
  SINGLE& v(int arr, int i) {
    touched_ = true;
    return a_[static_cast<std::size_t>(arr - 1)][static_cast<std::size_t>(i - 1)];
  }
  SINGLE v(int arr, int i) const { return a_[static_cast<std::size_t>(arr - 1)][static_cast<std::size_t>(i - 1)]; }
  // Every value back to 0.
  void clear() {
    if (!touched_) return;
    a_ = {};
    touched_ = false;
  }

 private:
  std::array<std::array<SINGLE, uxp::kMaxComp>, uxp::kArrays> a_ = {};
  bool touched_ = false;  // v() handed out a reference since the last clear
};

extern UserCompProps g_uxprop;

namespace ukhs {
inline constexpr int kMaxComp = 300;
inline constexpr int kLegacyComp = 50;   // components of the legacy block
inline constexpr int kUserWords = 15;
inline constexpr int kRoutines = 15;     // UKHS1 .. UKHS15
inline constexpr int kDataWords = 2600;  // reals of the user method data
inline constexpr INTEGER kSetUp = -1;    // property kinds
inline constexpr INTEGER kKValues = 1;
inline constexpr INTEGER kEnthalpy = 2;
inline constexpr INTEGER kEntropy = 3;
inline constexpr INTEGER kDensity = 4;
inline constexpr INTEGER kFirstCode = 901;
inline constexpr INTEGER kLastCode = 915;
inline constexpr INTEGER kCannot = 99;                 // IXXFLG: the routine cannot compute it
inline constexpr INTEGER kUserFailed = 1990001251;     // fatal keyed message of IXXFLG 99
inline constexpr INTEGER kInvalidCall = 1700010034;    // keyed message of an invalid call
inline constexpr INTEGER kInvalidReport = 1700010035;  // the same, report not printed
inline constexpr INTEGER kClearWords = -2111111111;    // first user word: clear them all
inline constexpr SINGLE kGuardLo = 1233.9f, kGuardHi = 1234.1f;
inline constexpr int kBoxWidth = 60;
}  // namespace ukhs

// User method interface block (single precision, fields in order).
struct UserMethodBlock {
  INTEGER kind = 0;     // property kind: -1 set-up, 1 K, 2 enthalpy, 3 entropy, 4 density
  INTEGER ixxflg = 0;   // return code; on the set-up query the method's option value
  INTEGER count = 0;
  INTEGER phase = 0;
  INTEGER unit = 0;     // report unit
  SINGLE t = 0, dt = 0, p = 0;  // input units; dt the 1 K step, 0 without a derivative
  std::array<std::array<SINGLE, ukhs::kMaxComp>, 3> x = {};
  SINGLE ywd = 0, xwd = 0;
  std::array<std::array<SINGLE, ukhs::kMaxComp>, 2> res = {};
  std::array<SINGLE, 4> result = {};
  std::array<INTEGER, ukhs::kUserWords> user = {};  // shared with the legacy block
  INTEGER water = 0;       // free-water component, 0 none
  INTEGER slot_class = 0;  // 1 K slot, 2 second-liquid K slot, 0 other slots
  INTEGER done = 0;        // completion flag
  // Address of the method data block last copied for the user routines;
  // 990000000: none.
  INTEGER data_addr = kNone;
  // Template reports of an invalid call at level 1 so far (the run goes on);
  // the transport boundary reads it to tell a template's 0 from a value.
  INTEGER invalid_calls = 0;
};

// Legacy user block (50 components). Its 15 user words are the interface
// block's.
struct LegacyUserBlock {
  INTEGER kind = 0;
  INTEGER count = 0;
  INTEGER phase = 0;
  INTEGER water_switch = 0;  // 1 no water component, 2 water component present
  INTEGER unit = 0;
  SINGLE t = 0, dt = 0, p = 0;
  std::array<std::array<SINGLE, ukhs::kLegacyComp>, 3> x = {};
  SINGLE ywd = 0, xwd = 0;
  std::array<std::array<SINGLE, ukhs::kLegacyComp>, 2> res = {};
  std::array<SINGLE, 4> result = {};
  INTEGER ret = 0;  // return code
};

// User method data: the first 2600 reals of the slot's method data block,
// and the guard word the sample templates test (nothing in the library
// sets it).
struct UserMethodData {
  std::array<SINGLE, ukhs::kDataWords> v = {};
  SINGLE guard = 0;
  SINGLE d(int k) const { return v[static_cast<std::size_t>(k - 1)]; }
};

extern UserMethodBlock g_ukhs;
extern LegacyUserBlock g_ukhl;
extern UserMethodData g_umd;

// The user routines UKHS1 .. UKHS15 by number; a test may replace an entry.
using UserRoutine = void (*)();
extern std::array<UserRoutine, ukhs::kRoutines> g_ukhs_routines;

// Start-up state of the blocks, the data and the routine table.
void ukhs_forget();

// True when the guard word lets the sample templates run.
bool ukhs_guard_open();

// Request of a user-added method: code (code mod 100 gives the user routine,
// 1 to 15, anything else routine 1), slot, property kind, phase, N, the
// three compositions, T (K), P (kPa), derivative request (> 0: a 1 K step),
// then the results: property (H kJ/kmol or S kJ/(kmol K)), its temperature
// derivative (enthalpy; entropy for IXXFLG 1 and 2), a word not written,
// the entropy derivative of IXXFLG 0, the result flag (1 when the results
// were assembled), the density results 2 (Z) and 1, and the caller's
// component-value request (kcomp 1: ideal-gas, 2: partial enthalpies into
// the phase work vector).
void UKHS(INTEGER code, INTEGER slot, INTEGER kind, INTEGER phase, INTEGER n, const REAL* x1,
          const REAL* x2, const REAL* x3, REAL t, REAL p, INTEGER ider, REAL& prop, REAL& dprop,
          REAL& ignored, REAL& dsdep, INTEGER& flag, REAL& rho2, REAL& rho1, INTEGER compreq);

// Copies the first 2600 reals of the method data block (addr, len) into the
// user method data as single precision, unless addr is 990000000 or, with
// cache, the block copied last.
void ukhs_load_data(INTEGER addr, INTEGER len, bool cache);

// Method data block (address, length) of slot s of the current set; the K
// slots 1 and 2 give the K-value record's block; 990000000 when none.
void ukhs_slot_block(INTEGER slot, INTEGER& addr, INTEGER& len);

// Templates with samples behind the guard word, and the plain templates.
void UKHS1();
void UKHS2();
void UKHS3();
void UKHS4();
void UKHS5();

// Boxed report of an invalid call of the user routine name, then keyed
// message 1700010034 (level 1, the run goes on), 1700010035 (level 2) or the
// fatal 1700010034 (any other level).
void ERRUAS(INTEGER level, Str name);

}  // namespace tvx
