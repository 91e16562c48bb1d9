#include "company/stpidl.hpp"

#include "company/edinit.hpp"
#include "datamgr/entblk.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr REAL kPureWater = 0.9999;
constexpr REAL kRequestTemp = 300.0;   // K
constexpr REAL kRequestPres = 0.1;     // MPa
constexpr INTEGER kViscosity = 1;
constexpr REAL kViscosityScale = 10000.0;

struct PropName {
  INTEGER prop;
  const char* name;
};
constexpr PropName kPropNames[] = {
    {3, "POUR"},   {64, "ANPT"},     {38, "FREEZE"}, {2, "CLOUD"},    {47, "RI"},
    {7, "SMOK"},   {20, "PARV"},     {15, "NAPV"},   {14, "AROV"},    {5, "SUL"},
    {39, "CCAR"},  {31, "BN2"},      {30, "N2"},     {29, "O2"},      {78, "FE"},
    {27, "NI"},    {26, "V"},        {66, "NEUT"},   {52, "LUM"},     {45, "RONC"},
    {59, "CI"},    {4, "FLASHCC"},   {53, "NOACK"},  {69, "SUI"},     {70, "WUI"},
    {68, "II"},    {1, "VISC"},      {82, "FLASHOC"}, {83, "CVLIUS"}, {84, "CVLIEU"}};

constexpr const char* kPointNames[kIdlPoints] = {
    "T@TBP",  "T@TBPW",  "T@D86",   "T@D158",   "T@D1160",  "T@HIVAC", "V@TBPT",
    "W@TBPWT", "V@D86T", "V@D158T", "V@D1160T", "V@HIVACT", "RVP"};
constexpr int kRvpIndex = 13;
constexpr int kAmountOffset = 6;  // ikind 2: the amount at a temperature

constexpr REAL kPercents[kIdlPoints] = {0, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100};

// Water fraction of x (0 without a water component).
REAL water_fraction(Vec<const REAL> x, INTEGER nc) {
  const INTEGER w = g_head.water;
  return w >= 1 && w <= nc ? x(w) : 0.0;
}

// The fixed part of a stream property request.
AlderState request(INTEGER nc, REAL t) {
  AlderState s;
  s.t = t;
  s.p = kRequestPres;
  s.phase = 1;
  s.method = 0;
  s.set = g_ths.current_set;
  s.comp = &g_alder_pkg.handle;
  s.nc = nc;
  return s;
}

}  // namespace

void STPIDL(INTEGER iprop, const REAL* xp, INTEGER nc, REAL& value, REAL t) {
  const Vec<const REAL> x(xp, nc);
  REAL sum = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) sum += x(i);
  const char* name = nullptr;
  for (const PropName& p : kPropNames) {
    if (p.prop == iprop) name = p.name;
  }
  if (IRDIFF(sum, 0.0) <= 0 || water_fraction(x, nc) > kPureWater || name == nullptr) {
    value = kUndefReal;
    return;
  }
  REAL work = 0.0;
  AlderSlots<kMxpSlots> v{const_cast<REAL*>(xp), &value, &work};
  const INTEGER status = alder_mxp({"COMP", name}, v, request(nc, t), "STPIDL");
  if (status == pkg::kAbsent) {
    value = kUndefReal;
    return;
  }
  if (status != 0) ERRQST(kMsgPackageFailed, " ");
  if (iprop == kViscosity) value /= kViscosityScale;
}

void IDLRVP(INTEGER icode, INTEGER iopt, INTEGER ikind, const REAL* xp, INTEGER nc, REAL& vin,
            REAL& vout) {
  const Vec<const REAL> x(xp, nc);
  if (water_fraction(x, nc) >= kPureWater) {
    vin = 0.0;
    vout = 0.0;
    return;
  }
  int index;
  switch (icode) {
    case 404: index = kRvpIndex; break;
    case 400: index = iopt == 1 ? 1 : 2; break;
    case 401: index = 3; break;
    case 407: index = 4; break;
    case 403: index = 5; break;
    case 408: index = 6; break;
    default: index = 1; break;
  }
  if (icode != 404 && ikind == 2) index += kAmountOffset;
  REAL* const xw = const_cast<REAL*>(xp);  // the package reads the composition only
  const char* name = kPointNames[index - 1];
  INTEGER status;
  if (index <= kAmountOffset) {
    AlderSlots<kMxpSlots> v{xw, &vin, &vout};
    status = alder_mxp({"COMP", "PCTOFF", name}, v, request(nc, kRequestTemp), "IDLRVP");
    if (status == pkg::kAbsent) vout = kUndefReal;
  } else {
    REAL t300 = kRequestTemp;
    AlderSlots<kMxpSlots> v{xw, &vin, &t300};
    status = alder_mxp({"COMP", name}, v, request(nc, vout), "IDLRVP");
    if (status == pkg::kAbsent) vin = kUndefReal;
  }
  if (status != 0 && status != pkg::kAbsent) ERRQST(kMsgPackageFailed, "IDLRVP");
}

void IDLTBP(INTEGER icurve, const REAL* x, INTEGER nc, REAL* outp) {
  const Vec<REAL> out(outp, kIdlPoints);
  struct Curve {
    INTEGER code, iopt;
  };
  constexpr Curve kCurves[6] = {{400, 1}, {400, 2}, {401, 1}, {407, 1}, {403, 1}, {408, 1}};
  if (icurve < 1 || icurve > 6) {
    for (int k = 1; k <= kIdlPoints; ++k) out(k) = kUndefReal;
    return;
  }
  const Curve c = kCurves[icurve - 1];
  for (int k = 1; k <= kIdlPoints; ++k) {
    REAL pct = kPercents[k - 1];
    IDLRVP(c.code, c.iopt, 1, x, nc, pct, out(k));
  }
}

}  // namespace tvx
