#include "company/kslvpr.hpp"

#include <algorithm>

#include "company/edinit.hpp"
#include "company/mshex1.hpp"
#include "company/pkgcall.hpp"
#include "company/t8dp26.hpp"
#include "datamgr/gblock.hpp"
#include "runtime/errreg.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

CedarPackageBlock g_cedar_pkg;

namespace {
constexpr INTEGER kMsgVapourPressure = 1030001265;
constexpr INTEGER kMsgFugacity = 1030001256;
constexpr INTEGER kMsgPropertyWarning = 1030001263;
constexpr INTEGER kMsgPropertyNote = 1030001264;
constexpr INTEGER kMsgAlderFailure = 1990060004;
}  // namespace

CedarList::CedarList(INTEGER nc) {
  n = std::clamp<INTEGER>(nc, 0, kCedarListLen);
  for (INTEGER i = 0; i < kCedarListLen; ++i) id[i] = i + 1;
}

Str cedar_method(INTEGER code, INTEGER phase) {
  switch (code) {
    case 712: return "SMIRK ";
    case 713: return phase == 1 ? "NRTL  " : "SMIRK ";
    case 715: return "SADIP ";
    default: return "      ";
  }
}

Str cedar_phase(INTEGER phase) { return phase == 1 ? "LIQUID" : "VAPOUR"; }

INTEGER cedar_option(bool deriv, bool ideal) { return (deriv ? 1 : 0) + (ideal ? 4 : 0); }

INTEGER cedar_detail::next_warning(Str text1, FChar<kCedarWarnLen>& text) {
  FChar<kCedarNameLen> first(text1);
  INTEGER level = 0, second = 0;
  g_pkg_shl.SPPWRN(&g_cedar_pkg.word, first.txt().data(), kCedarNameLen, text.txt().data(),
                   kCedarWarnLen, &level, &second);
  return level;
}

void cedar_warnings(Str method, INTEGER info, CedarRule rule) {
  const INTEGER msglevel = g_gpr.w(gpr::kCompanyMsgLevel);
  cedar_warning_loop(method, [&](INTEGER level, Str text) {
    INTEGER number = 0;
    if (rule == CedarRule::kVapourPressure) {
      if (msglevel > 2) number = kMsgVapourPressure;
    } else if (rule == CedarRule::kFugacity) {
      number = kMsgFugacity;
    } else if (level >= 2) {
      if (msglevel >= 3) number = kMsgPropertyWarning;
    } else if (msglevel == 4) {
      number = kMsgPropertyNote;
    }
    if (number == 0) return;
    msg_name(1, method);
    msg_int(1, level);
    msg_int(2, info);
    msg_text(text.substr(0, kCedarMsgTextLen));
    ERRREG(number);
  });
}

void alder_check(INTEGER status, bool any_nonzero, Str caller) {
  if (status < 0 || (any_nonzero && status != 0)) ERRQST(kMsgAlderFailure, caller);
}

INTEGER KSLVPR(INTEGER n, INTEGER dflag, REAL t, REAL* psat, REAL* dpsat) {
  CedarList list(n);
  REAL ref = 100.0;
  Str method = "CEDAR ";
  PkgText<kCedarNameLen> name(method);
  // The list, the reference value and the method name as the entry's first
  // arguments; the places of T, the switch and the results are the
  // package's, so the results answer undefined.
  call_entry(g_pkg_shl2.SPPVPR, {list.id, &list.n, &ref, name.addr(), name.len_addr(), &t,
                                 &dflag, psat, dpsat, &g_cedar_pkg.word});
  cedar_warnings(method, n, CedarRule::kVapourPressure);
  for (INTEGER i = 0; i < n; ++i) {
    psat[i] = kUndefReal;
    if (dflag == 1) dpsat[i] = kUndefReal;
  }
  return kRoleNotGiven;
}

void EDLVPR(INTEGER n, INTEGER dflag, REAL t, REAL* psat, REAL* dpsat) {
  const bool deriv = dflag == 1;
  const AlderKeys keys = deriv ? AlderKeys{"VP", "DVPDT"} : AlderKeys{"VP"};
  AlderSlots<kPr1Slots> v{psat, dpsat};
  AlderState s;
  s.t = t;
  s.p = 0.0;
  s.phase = 1;
  s.method = 0;
  s.set = g_ths.current_set;
  INTEGER word = thermo_water_word();
  s.comp = &word;
  alder_pr1(keys, v, s, "EDLVPR");  // the status is not examined
  // Pressures and their slopes come in MPa.
  for (INTEGER i = 0; i < n; ++i) {
    psat[i] *= 1000.0;
    if (deriv) dpsat[i] *= 1000.0;
  }
}

}  // namespace tvx
