// Company vapour-pressure adapters, and the call conventions the company
// adapters share: the Cedar component list, method and phase names and its
// warning loop, and the Alder failure abort.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Cedar package block: the package word handed to every Cedar entry.
struct CedarPackageBlock {
  INTEGER word = 0;
};
extern CedarPackageBlock g_cedar_pkg;

inline constexpr int kCedarListLen = 236;   // room of the Cedar component list
inline constexpr int kCedarNameLen = 6;     // method and phase names
inline constexpr int kCedarWarnLen = 256;   // warning text
inline constexpr int kCedarMsgTextLen = 250;

// The Cedar component list 1..nc (at most 236).
struct CedarList {
  INTEGER id[kCedarListLen];
  INTEGER n = 0;
  explicit CedarList(INTEGER nc);
};

// Method name of a Cedar code for a phase (1 liquid, else vapour):
// 712 "SMIRK ", 713 "NRTL  " for the liquid and "SMIRK " for the vapour,
// 715 "SADIP "; blank for other codes.
Str cedar_method(INTEGER code, INTEGER phase);
// Phase name: "LIQUID" for phase 1, else "VAPOUR".
Str cedar_phase(INTEGER phase);
// Option code of the Cedar property calls: +1 for the derivative switch, +4
// for the ideal-part switch (0, 1, 4 or 5).
INTEGER cedar_option(bool deriv, bool ideal);

// Which messages the Cedar warnings become.
enum class CedarRule {
  kVapourPressure,  // every warning as 1030001265 when the message level is above 2
  kProperty,        // level >= 2 as 1030001263 at message level >= 3; level 1 as 1030001264 at 4
  kFugacity,        // every warning as 1030001256
};

// Asks SPPWRN for the package's warnings until its level is 0 and registers
// each as the rule says: message item 1 the method name, values 1 and 2 the
// level and info, the text the first 250 characters of the warning.
void cedar_warnings(Str method, INTEGER info, CedarRule rule);

// Asks SPPWRN (first text: text1) for the package's warnings until its level
// is 0, handing each level and warning text to on_warning.
template <class F>
void cedar_warning_loop(Str text1, F on_warning);

// Ends the run with 1990060004 (stop code 15) when the Alder status is
// negative, or not 0 when any_nonzero.
void alder_check(INTEGER status, bool any_nonzero, Str caller);

// Vapour pressures psat(1..n) (kPa) at t (K) and, when dflag is 1, their
// temperature derivatives dpsat(1..n) (kPa/K), by the Cedar or the Alder
// package. KSLVPR calls SPPVPR, whose result positions are not given: it
// answers psat (and dpsat) undefined and the status kRoleNotGiven.
INTEGER KSLVPR(INTEGER n, INTEGER dflag, REAL t, REAL* psat, REAL* dpsat);
void EDLVPR(INTEGER n, INTEGER dflag, REAL t, REAL* psat, REAL* dpsat);

namespace cedar_detail {
// One SPPWRN call: the level (0 for none) and the warning text.
INTEGER next_warning(Str text1, FChar<kCedarWarnLen>& text);
}  // namespace cedar_detail

template <class F>
void cedar_warning_loop(Str text1, F on_warning) {
  for (;;) {
    FChar<kCedarWarnLen> text;
    const INTEGER level = cedar_detail::next_warning(text1, text);
    if (level <= 0) return;
    on_warning(level, text.view());
  }
}

}  // namespace tvx
