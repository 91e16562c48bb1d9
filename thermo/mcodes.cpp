#include "thermo/mcodes.hpp"

namespace tvx {

namespace {
using namespace mcode;
constexpr int kH = (1 << kVapourH) | (1 << kLiquidH);
constexpr int kS = (1 << kVapourS) | (1 << kLiquidS);
constexpr int kRho = 1 << kLiquidRho;
constexpr const char* kNoTables =
    "the generalized corresponding-states tables are not part of this library";
constexpr const char* kVapourOnly = "a vapour model: no liquid";
constexpr const char* kCompanyText = "a company package of another edition";
constexpr const char* kUserText =
    "the delivered user routines are templates that end the run; a user's own routine answers";
}  // namespace

const MethodCodeRow kMethodCodes[] = {
    {kPhaseRoutes | kRho, 1, 1, "library correlations", kCorrelations, nullptr, nullptr},
    {kPhaseRoutes, 5, 5, "library correlations (electrolyte term 0)", kCorrelations, nullptr,
     nullptr},
    {kPhaseRoutes, 107, 107, "ideal gas", kConstants, nullptr, nullptr},
    {kAllRoutes, 101, 102, "cubic equation of state, classical mixing", kCubic, nullptr, nullptr},
    {kAllRoutes, 108, 108, "cubic equation of state, Kabadi-Danner mixing", kCubic, nullptr,
     nullptr},
    {kAllRoutes, 124, 124, "cubic equation of state with volume translation", kCubic, nullptr,
     nullptr},
    {kAllRoutes, 111, 111, "cubic equation of state, Panagiotopoulos-Reid mixing", kCubicPairs,
     nullptr, nullptr},
    {kAllRoutes, 114, 114, "cubic equation of state, Panagiotopoulos-Reid mixing", kCubicPairs,
     nullptr, nullptr},
    {kAllRoutes, 116, 117, "cubic equation of state, modified Panagiotopoulos-Reid mixing",
     kCubicPairs, nullptr, nullptr},
    {kAllRoutes, 121, 121, "cubic equation of state, asymmetric mixing", kCubicPairs, nullptr,
     nullptr},
    {kAllRoutes, 122, 122, "cubic equation of state with association", kAssociation, nullptr,
     nullptr},
    {kAllRoutes, 109, 109, "cubic equation of state, excess-Gibbs mixing with NRTL", kNrtlRule,
     nullptr, nullptr},
    {kAllRoutes, 112, 112, "cubic equation of state, excess-Gibbs mixing with NRTL", kNrtlRule,
     nullptr, nullptr},
    {kPhaseRoutes, 113, 113, "cubic equation of state, excess-Gibbs mixing with UNIFAC",
     kUnifacRule, nullptr, nullptr},
    {kRho, 113, 113, "cubic equation of state, excess-Gibbs mixing with UNIFAC", kUnifacRule,
     "the liquid density takes the cubic codes of the classical and Gibbs-energy rules only",
     nullptr},
    {kAllRoutes, 110, 110, "BWRS", kBwrs, nullptr, nullptr},
    {kAllRoutes, 204, 204, "Lee-Kesler-Ploecker", kLeeKesler, nullptr, nullptr},
    {kAllRoutes, 203, 203, "Lee-Kesler", kLeeKeslerRules, nullptr, nullptr},
    {kAllRoutes, 211, 214, "Lee-Kesler, pseudo-critical rule variants", kLeeKeslerRules, nullptr,
     nullptr},
    {kVapourRoutes, 115, 115, "Hayden-O'Connell virial", kHaydenOConnell, nullptr, nullptr},
    {kLiquidRoutes, 115, 115, "Hayden-O'Connell virial", kHaydenOConnell, kVapourOnly, nullptr},
    {kVapourRoutes, 123, 123, "dimerisation", kDimerisation, nullptr, nullptr},
    {kLiquidRoutes, 123, 123, "dimerisation", kDimerisation, kVapourOnly, nullptr},
    {kVapourRoutes, 210, 210, "second virial coefficients", kVirial, nullptr, nullptr},
    {kLiquidRoutes, 210, 210, "second virial coefficients", kVirial, kVapourOnly, nullptr},
    {kAllRoutes, 125, 125, "SAFT", kSaft, nullptr, nullptr},
    {kAllRoutes, 127, 127, "SAFT", kSaft, nullptr, nullptr},
    {kAllRoutes, 126, 126, "PHSC", kPhsc, nullptr, nullptr},
    {kAllRoutes, 128, 128, "PHSC", kPhsc, nullptr, nullptr},
    {kH | kS, 201, 201, "Curl-Pitzer", kCorrespondingStatesJ, kNoTables, nullptr},
    {kH | kS, 215, 218, "Curl-Pitzer", kCorrespondingStates, kNoTables, nullptr},
    {1 << kVapourH, 202, 202, "Johnson-Grayson", kJohnsonGrayson, kNoTables, nullptr},
    {1 << kLiquidH, 202, 202, "Johnson-Grayson", kJohnsonGrayson, nullptr, nullptr},
    {kS, 202, 202, "Johnson-Grayson", kJohnsonGrayson,
     "an enthalpy method: no entropy of its own", nullptr},
    {1 << kLiquidH, 511, 511, "amine model (heat of solution)", kAmine, nullptr,
     "AmineRoute (tests/phaseeq/amine_route_test.cpp)"},
    {kRho, 301, 301, "API", kConstants, nullptr, nullptr},
    {kRho, 302, 302, "Rackett", kRackett, nullptr, nullptr},
    {kRho, 303, 303, "COSTALD", kCostald, nullptr, "Costald (tests/thermo/tlrack_test.cpp)"},
    {kRho, 305, 305, "Spencer-Danner", kRackett, nullptr, nullptr},
    {kAllRoutes, 721, 729, "company package", kCompany, kCompanyText, nullptr},
    {kAllRoutes, 731, 745, "company package", kCompany, kCompanyText, nullptr},
    {kAllRoutes, 751, 759, "company package", kCompany, kCompanyText, nullptr},
    {kAllRoutes, 901, 915, "user-added method", kUser, kUserText, nullptr},
};
const int kMethodCodeCount = static_cast<int>(sizeof(kMethodCodes) / sizeof(kMethodCodes[0]));

const char* method_route_name(int route) {
  switch (route) {
    case kVapourH: return "vapour enthalpy (slot 7)";
    case kLiquidH: return "liquid enthalpy (slot 6)";
    case kVapourS: return "vapour entropy (slot 11)";
    case kLiquidS: return "liquid entropy (slot 10)";
    case kLiquidRho: return "liquid density (slot 8)";
    default: return "-";
  }
}

const char* method_data_text(int data) {
  switch (data) {
    case kConstants: return "the component constants";
    case kCorrelations: return "the component correlations (ideal gas, liquid, latent heat, density)";
    case kCubic: return "cubic block: Tc, Pc, omega, alpha forms, three coefficients per pair";
    case kCubicPairs: return "cubic block with coefficients of both pair orders";
    case kNrtlRule: return "cubic block with the NRTL parameters of the mixing rule";
    case kUnifacRule: return "cubic block with the UNIFAC groups of the mixing rule";
    case kAssociation: return "cubic block naming the associating component";
    case kLeeKesler: return "Lee-Kesler block: Vc, omega, the pair terms and eta";
    case kLeeKeslerRules: return "Lee-Kesler block: six component vectors of the rule";
    case kBwrs: return "BWRS block (generalised or fitted parameters)";
    case kHaydenOConnell: return "eta triangle, dipoles, Pc, radii of gyration, Tc";
    case kDimerisation: return "association constants A and B per pair";
    case kVirial: return "dipoles, association parameters, Tc, Pc, Vc, omega";
    case kSaft: return "segment numbers, sigma, u/k and e/k per component and pair";
    case kPhsc: return "segment numbers, sigma and epsilon per component and pair";
    case kRackett: return "Rackett Z, Tc, Pc, Vc";
    case kCostald: return "COSTALD characteristic volumes and acentric factors";
    case kJohnsonGrayson:
      return "Tc, Pc, omega; molar volume, solubility parameter, Watson K, SG, TB";
    case kCorrespondingStates:
      return "Tc, Pc, omega and the pseudo-critical rule's vectors (Vc, Zc, Vc^(1/3) for 216)";
    case kCorrespondingStatesJ: return "Tc, Pc, omega, sqrt(Pc), (Tc/Pc)^(1/3)";
    case kAmine: return "cubic block followed by the amine record";
    case kCompany: return "the company package's own data";
    case kUser: return "the user routine's own data";
    default: return "-";
  }
}

const MethodCodeRow* method_code_row(int route, INTEGER code) {
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& r = kMethodCodes[k];
    if ((r.routes & (1 << route)) != 0 && code >= r.first && code <= r.last) return &r;
  }
  return nullptr;
}

}  // namespace tvx
