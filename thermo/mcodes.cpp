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
constexpr int kK = 1 << kKValue;
constexpr int kPhi = (1 << kVapourPhi) | (1 << kSatPhi);
constexpr const char* kLkFugacity =
    "the fugacity routes evaluate the Lee-Kesler-Ploecker form (204) only";
constexpr const char* kNoModel =
    "no model is given for this code: the run ends with message 1990020001";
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
     "no liquid-density route names 113: the cubic route takes the cubic class, which 113 is "
     "not in",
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

    // K-values (slot 1): both phases by the equation of state of the code
    // (option digit 3), the activity models for the liquid (digit 4), the
    // correlations and the special equilibria.
    {kK, 101, 102, "cubic equation of state, classical mixing", kCubic, nullptr, nullptr},
    {kK, 108, 108, "cubic equation of state, Kabadi-Danner mixing", kCubic, nullptr, nullptr},
    {kK, 124, 124, "cubic equation of state with volume translation", kCubic, nullptr, nullptr},
    {kK, 106, 106, "cubic equation of state without binary terms", kCubic, nullptr, nullptr},
    {kK, 111, 111, "cubic equation of state, Panagiotopoulos-Reid mixing", kCubicPairs, nullptr,
     nullptr},
    {kK, 114, 114, "cubic equation of state, Panagiotopoulos-Reid mixing", kCubicPairs, nullptr,
     nullptr},
    {kK, 116, 117, "cubic equation of state, modified Panagiotopoulos-Reid mixing", kCubicPairs,
     nullptr, nullptr},
    {kK, 121, 121, "cubic equation of state, asymmetric mixing", kCubicPairs, nullptr, nullptr},
    {kK, 122, 122, "cubic equation of state with association", kAssociation, nullptr, nullptr},
    {kK, 109, 109, "cubic equation of state, excess-Gibbs mixing with NRTL", kNrtlRule, nullptr,
     nullptr},
    {kK, 112, 112, "cubic equation of state, excess-Gibbs mixing with NRTL", kNrtlRule, nullptr,
     nullptr},
    {kK, 113, 113, "cubic equation of state, excess-Gibbs mixing with UNIFAC", kUnifacRule,
     nullptr, nullptr},
    {kK, 110, 110, "BWRS", kBwrs, nullptr, nullptr},
    {kK, 204, 204, "Lee-Kesler-Ploecker", kLeeKesler, nullptr, nullptr},
    {kK, 203, 203, "Lee-Kesler", kLeeKeslerRules, kLkFugacity, nullptr},
    {kK, 211, 214, "Lee-Kesler, pseudo-critical rule variants", kLeeKeslerRules, kLkFugacity,
     nullptr},
    {kK, 125, 125, "SAFT", kSaft, nullptr, nullptr},
    {kK, 127, 127, "SAFT", kSaft, nullptr, nullptr},
    {kK, 126, 126, "PHSC", kPhsc, nullptr, nullptr},
    {kK, 128, 128, "PHSC", kPhsc, nullptr, nullptr},
    {kK, 115, 115, "Hayden-O'Connell virial", kHaydenOConnell, kVapourOnly, nullptr},
    {kK, 123, 123, "dimerisation", kDimerisation, kVapourOnly, nullptr},
    {kK, 210, 210, "second virial coefficients", kVirial, kVapourOnly, nullptr},
    {kK, 504, 504, "no K-value calculation (K = 1)", kNoData, nullptr,
     "KvFiles.UnbuiltAndUnknownCodesAreNotAvailable (tests/phaseeq/kcalc_test.cpp)"},
    {kK, 1, 1, "Raoult's law (ideal solution)", kVapourPressure, nullptr, nullptr},
    {kK, 103, 104, "Grayson-Streed type", kGraysonStreed, nullptr,
     "GraysonStreed.RigorousKIsNuGammaOverPhi (tests/phaseeq/strgsk_test.cpp)"},
    {kK, 118, 120, "Grayson-Streed type", kGraysonStreed, nullptr,
     "GraysonStreed.RigorousKIsNuGammaOverPhi, Water120 (tests/phaseeq/strgsk_test.cpp)"},
    {kK, 105, 105, "K10 charts", kCharts, nullptr,
     "KvFiles.K10ChartRoutes (tests/phaseeq/kroutes_test.cpp)"},
    {kK, 503, 503, "sour water", kSourWater, nullptr,
     "KvFiles.SourWaterGateShutRoute (tests/phaseeq/kroutes_test.cpp)"},
    {kK, 510, 510, "sour water (speciation)", kSourWater, nullptr,
     "KvFiles.SourWaterSpeciationGate (tests/phaseeq/kroutes_test.cpp)"},
    {kK, 511, 511, "amine model", kAmine, nullptr,
     "AmineRoute.KValuesAndHeatOfSolution (tests/phaseeq/amine_route_test.cpp)"},
    {kK, 404, 404, "Wilson (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 405, 405, "UNIFAC (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 412, 415, "UNIFAC variants (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 401, 401, "NRTL (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 501, 501, "NRTL (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 403, 403, "UNIQUAC (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 410, 410, "van Laar (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 411, 411, "Margules (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 406, 407, "regular solution, Flory-Huggins (liquid), slot-17 vapour", kActivityModel,
     nullptr, nullptr},
    {kK, 513, 513, "Flory-Huggins (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 409, 409, "polymer solution (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 514, 514, "polymer solution (liquid), slot-17 vapour", kActivityModel, nullptr, nullptr},
    {kK, 402, 402, "activity class without a model", kActivityModel, kNoModel,
     "ActRoute.UnbuiltAndUnknownCodes (tests/phaseeq/actroute_test.cpp)"},
    {kK, 408, 408, "activity class without a model", kActivityModel, kNoModel,
     "ActRoute.UnbuiltAndUnknownCodes (tests/phaseeq/actroute_test.cpp)"},
    {kK, 516, 516, "activity class without a model", kActivityModel, kNoModel,
     "ActRoute.UnbuiltAndUnknownCodes (tests/phaseeq/actroute_test.cpp)"},
    {kK, 721, 729, "company package", kCompany, kCompanyText, nullptr},
    {kK, 731, 745, "company package", kCompany, kCompanyText, nullptr},
    {kK, 751, 759, "company package", kCompany, kCompanyText, nullptr},
    {kK, 901, 915, "user-added method", kUser, kUserText, nullptr},

    // The pure-vapour fugacity method of slot 17: the vapour of the activity
    // route and the saturated pure vapour of the liquid standard state.
    {kPhi, 107, 107, "ideal gas", kPureVapour, nullptr, nullptr},
    {kPhi, 101, 102, "cubic equation of state", kCubic, nullptr, nullptr},
    {kPhi, 106, 106, "cubic equation of state without binary terms", kCubic, nullptr, nullptr},
    {kPhi, 108, 108, "cubic equation of state, Kabadi-Danner mixing", kCubic, nullptr, nullptr},
    {kPhi, 124, 124, "cubic equation of state with volume translation", kCubic, nullptr, nullptr},
    {kPhi, 111, 111, "cubic equation of state, Panagiotopoulos-Reid mixing", kCubicPairs, nullptr,
     nullptr},
    {kPhi, 114, 114, "cubic equation of state, Panagiotopoulos-Reid mixing", kCubicPairs, nullptr,
     nullptr},
    {kPhi, 116, 117, "cubic equation of state, modified Panagiotopoulos-Reid mixing",
     kCubicPairs, nullptr, nullptr},
    {kPhi, 121, 121, "cubic equation of state, asymmetric mixing", kCubicPairs, nullptr, nullptr},
    {kPhi, 110, 110, "BWRS", kBwrs, nullptr, nullptr},
    {kPhi, 115, 115, "Hayden-O'Connell virial", kHaydenOConnell, nullptr, nullptr},
    {kPhi, 123, 123, "dimerisation", kDimerisation, nullptr, nullptr},
    {kPhi, 210, 210, "second virial coefficients", kVirial, nullptr, nullptr},
    {kPhi, 125, 125, "SAFT", kSaft, nullptr, nullptr},
    {kPhi, 127, 127, "SAFT", kSaft, nullptr, nullptr},
    {kPhi, 126, 126, "PHSC", kPhsc, nullptr, nullptr},
    {kPhi, 128, 128, "PHSC", kPhsc, nullptr, nullptr},
    {1 << kVapourPhi, 204, 204, "Lee-Kesler-Ploecker", kLeeKesler, nullptr, nullptr},
    {1 << kSatPhi, 204, 204, "Lee-Kesler-Ploecker", kLeeKesler,
     "the saturated pure vapour takes the cubic, virial, BWRS, dimerisation, SAFT and PHSC codes",
     nullptr},
    {1 << kVapourPhi, 721, 729, "company package", kCompany, kCompanyText, nullptr},
    {1 << kVapourPhi, 731, 745, "company package", kCompany, kCompanyText, nullptr},
    {1 << kVapourPhi, 751, 759, "company package", kCompany, kCompanyText, nullptr},

    // Transport (slots 12 to 16).
    {kTransportRoutes, 1, 1, "library correlations with the phase's mixing rule",
     kCorrelations, nullptr, nullptr},
    {kTransportRoutes, 2, 2, "mixture kernels of the component constants", kConstants, nullptr,
     nullptr},
    {kTransportRoutes & ~(1 << kSurface), 6, 7, "corresponding states", kTransportCs, nullptr,
     nullptr},
    {1 << kSurface, 6, 7, "corresponding states", kTransportCs,
     "no surface tension of the corresponding-states method", nullptr},
    {(1 << kVapourVisc) | (1 << kLiquidVisc), 124, 124, "Lohrenz-Bray-Clark", kCubic, nullptr,
     nullptr},
    {1 << kSurface, 124, 124, "parachors with the equation-of-state densities", kParachors,
     nullptr, nullptr},
    {(1 << kVapourCond) | (1 << kLiquidCond), 124, 124, "equation-of-state transport", kCubic,
     "the equation-of-state transport method gives viscosities and surface tension only",
     nullptr},
    {1 << kLiquidVisc, 3, 4, "petroleum viscosity correlations", kConstants, nullptr, nullptr},
    {1 << kLiquidVisc, 5, 5, "electrolyte liquid viscosity", kConstants, nullptr, nullptr},
    {1 << kLiquidVisc, 8, 8, "refinery kinematic viscosity", kRefinery, nullptr,
     "LiquidViscosity.RoutesByCode (tests/thermo/ttprop_test.cpp)"},
    {1 << kLiquidVisc, 147, 152, "emulsion (Woelflin tables or the user's)", kEmulsion, nullptr,
     nullptr},
    {kTransportRoutes, 901, 905, "user-added method", kUser, kUserText, nullptr},
};
const int kMethodCodeCount = static_cast<int>(sizeof(kMethodCodes) / sizeof(kMethodCodes[0]));

const char* method_route_name(int route) {
  switch (route) {
    case kVapourH: return "vapour enthalpy (slot 7)";
    case kLiquidH: return "liquid enthalpy (slot 6)";
    case kVapourS: return "vapour entropy (slot 11)";
    case kLiquidS: return "liquid entropy (slot 10)";
    case kLiquidRho: return "liquid density (slot 8)";
    case kKValue: return "K-values (slot 1)";
    case kVapourPhi: return "vapour of the activity route (slot 17)";
    case kSatPhi: return "saturated pure vapour of the liquid standard state (slot 17)";
    case kVapourVisc: return "vapour viscosity (slot 13)";
    case kLiquidVisc: return "liquid viscosity (slot 12)";
    case kVapourCond: return "vapour thermal conductivity (slot 15)";
    case kLiquidCond: return "liquid thermal conductivity (slot 14)";
    case kSurface: return "surface tension (slot 16)";
    default: return "-";
  }
}

const char* method_route_status(int route) {
  switch (route) {
    case kLiquidRho: return "status 1 or 2, density -1.5E35";
    case kKValue: return "status 9 (2 without usable method data), K-values left at their start";
    case kVapourPhi: case kSatPhi: return "status 9 (2 without usable method data)";
    case kVapourH: case kLiquidH: case kVapourS: case kLiquidS:
      return "status 9, value -1.5E35";
    default: return "status 2 (1 when the method's data fail), value 0";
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
    case kVapourPressure: return "the vapour-pressure correlations";
    case kGraysonStreed: return "Grayson-Streed block: Tc, Pc, omega, volumes, solubility parameters";
    case kCharts: return "chart codes per component, then shape factors, Tc, Pc, Tb";
    case kSourWater: return "cubic block followed by the sour-water words";
    case kActivityModel:
      return "the model's block; vapour pressures; slot 17 names the vapour (107 the ideal gas)";
    case kNoData: return "nothing";
    case kPureVapour: return "nothing";
    case kTransportCs: return "critical density, Tc, Zc, omega, molar mass, ideal-gas Cp";
    case kParachors: return "cubic block with the parachors and their exponent";
    case kEmulsion: return "the built-in emulsion table, or the user's";
    case kRefinery: return "the refinery kinematic viscosity data of the stream";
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
