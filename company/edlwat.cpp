#include "company/edlwat.hpp"

#include "company/edinit.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

constexpr INTEGER kWaterMethodSteam = 3;
constexpr INTEGER kSteamMethod = 728;  // the package's steam-table method

// Phase flag of the package: 0 for steam, 1 for any other phase.
INTEGER phase_flag(INTEGER phase) { return phase == kWpSteam ? 0 : 1; }

void undefined(REAL& out1, REAL& out2) {
  out1 = kUndefReal;
  out2 = kUndefReal;
}

}  // namespace

void EDLWAT(INTEGER iprop, REAL t, REAL p, REAL& out1, REAL& out2, INTEGER phase, INTEGER word,
            INTEGER wmeth) {
  AlderState s;
  s.t = t;
  s.p = p / 1000.0;
  s.phase = phase_flag(phase);
  s.method = gcl_company_flash() == 1 ? alder_method(thermo_slot_code(th::kSlotK))
             : wmeth == kWaterMethodSteam ? kSteamMethod
                                          : 0;
  s.set = g_ths.current_set;
  s.comp = &word;
  INTEGER status;
  switch (iprop) {
    case kWpVolume: {
      AlderSlots<kPr1Slots> v{&out1};
      status = alder_pr1({"VOL"}, v, s, "EDLWAT");
      if (status != pkg::kAbsent) out1 /= 1000.0;
      break;
    }
    case kWpEnthalpy: {
      AlderSlots<kPr1Slots> v{&out1, &out2};
      status = alder_pr1({"H", "DHDT"}, v, s, "EDLWAT");
      break;
    }
    case kWpEntropy: {
      AlderSlots<kPr1Slots> v{&out1};
      status = alder_pr1({"S"}, v, s, "EDLWAT");
      break;
    }
    case kWpVapPress: {
      AlderSlots<kPr1Slots> v{&out1, &out2};
      s.p = 0.0;
      status = alder_pr1({"VP", "DVPDT"}, v, s, "EDLWAT");
      if (status != pkg::kAbsent) {
        out1 *= 1000.0;
        out2 *= 1000.0;
      }
      break;
    }
    case kWpSatTemp: {
      AlderSlots<kPr1Slots> v{&out1, &out2};
      s.t = 0.0;
      status = alder_pr1({"T", "DVPDT"}, v, s, "EDLWAT");
      if (status != pkg::kAbsent) out2 = out2 != 0.0 ? 1.0 / (1000.0 * out2) : kUndefReal;
      break;
    }
    default:
      return;
  }
  // Other statuses belong to a package that answered: its values stand.
  if (status == pkg::kAbsent) undefined(out1, out2);
}

void EDLWT2(INTEGER iprop, REAL t, REAL p, REAL& out1, REAL& out2, INTEGER phase, INTEGER word) {
  if (iprop != kWpEnthalpy && iprop != kWpEntropy) return;
  AlderState s;
  s.t = t;
  s.p = p / 1000.0;
  s.phase = phase_flag(phase);
  s.method = alder_method(thermo_slot_code(th::kSlotK));
  s.set = g_ths.current_set;
  s.comp = &word;
  s.nc = 1;
  REAL x = 1.0;  // one component, pure water
  INTEGER status;
  if (iprop == kWpEnthalpy) {
    AlderSlots<kMxpSlots> v{&x, &out1, &out2};
    status = alder_mxp({"COMP", "H", "DHDT"}, v, s, "EDLWT2");
  } else {
    AlderSlots<kMxpSlots> v{&x, &out1};
    status = alder_mxp({"COMP", "S"}, v, s, "EDLWT2");
  }
  if (status == pkg::kAbsent) undefined(out1, out2);
}

}  // namespace tvx
