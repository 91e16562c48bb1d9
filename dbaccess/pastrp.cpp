#include "dbaccess/pastrp.hpp"

#include <algorithm>
#include <array>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "dbaccess/cvcomp.hpp"
#include "dbaccess/gstrrd.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stnamp.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

namespace {

enum class Row { kHeader, kBulk, kComposition };

struct StrpRow {
  const char* keyword;
  INTEGER dim;
  Row row;
  int word;              // real header word (kHeader)
  const char* property;  // property keyword of GSTRRD (kBulk)
};

constexpr StrpRow kRows[] = {
    {"TotalMolarRate", 31, Row::kHeader, sr::kRhRate, nullptr},
    {"Temperature", 1, Row::kHeader, sr::kRhTemp, nullptr},
    {"Pressure", 4, Row::kHeader, sr::kRhPres, nullptr},
    {"BulkMolecularWeight", 0, Row::kBulk, 0, "BUMW"},
    {"BulkSpecificGravity", 0, Row::kBulk, 0, "SG60"},
    {"BulkStandardDensity", 0, Row::kBulk, 0, "SDEN"},
};

constexpr INTEGER kStdGravity = 21;
constexpr INTEGER kTemperatureClass = 1;

// Refinery rows: keyword, property number of the refinery property table,
// dimension class (1: a temperature, converted; 0: as given).
struct RefRow {
  const char* keyword;
  INTEGER property;
  INTEGER dim;
};
constexpr RefRow kRefRows[] = {
    {"FlashPt", 4, 1},
    {"CloudPt", 2, 1},
    {"PourPt", 3, 1},
    {"CetaneNumber", 6, 0},
    {"SmokePoint", 7, 0},
    {"MonoAromatics", 8, 0},
    {"DiAromatics", 9, 0},
    {"TriAromatics", 10, 0},
    {"TetraAromatics", 11, 0},
    {"PentaAromatics", 12, 0},
    {"HeptaAromatics", 13, 0},
    {"TotalAromatics", 14, 0},
    {"Naphthene", 15, 0},
    {"NormalParaffin", 16, 0},
    {"IsoParaffin", 17, 0},
    {"AlkylParaffin", 18, 0},
    {"PolyParaffin", 19, 0},
    {"TotalParaffin", 20, 0},
    {"MonoOlefin", 21, 0},
    {"BranchedOlefin", 22, 0},
    {"CyclicOlefin", 23, 0},
    {"Hydrogen", 24, 0},
    {"Carbon", 25, 0},
    {"Vanadium", 26, 0},
    {"Nickel", 27, 0},
    {"Sodium", 28, 0},
    {"Oxygen", 29, 0},
    {"TotalNitrogen", 30, 0},
    {"BasicNitrogen", 31, 0},
    {"NonBasicNitrogen", 32, 0},
    {"C5Asphaltenes", 33, 0},
    {"C7Asphaltenes", 34, 0},
    {"V50Number", 35, 0},
    {"ViscosityIndex", 36, 0},
    {"Penetration", 37, 0},
    {"FreezePt", 38, 1},
    {"Conradson", 39, 0},
    {"Ramsbottom", 40, 0},
    {"CHRatio", 41, 0},
    {"TotalAcid", 42, 0},
    {"Wax", 43, 0},
    {"Ash", 44, 0},
    {"RefractiveIndex", 47, 0},
    {"RingIndex", 48, 0},
    {"AromaticIndex", 49, 0},
    {"GradeIndex", 50, 0},
    {"StructureIndex", 51, 0},
    {"CetanIndex", 59, 0},
    {"SulfurWtPerc", 5, 0},
    {"ResOctaneNumb", 45, 0},
    {"MotOctaneNumb", 46, 0},
};

// Curve rows: keyword and curve kind.
struct CurveRow {
  const char* keyword;
  INTEGER kind;
};
constexpr CurveRow kCurveRows[] = {
    {"TBPCurve", crv::kTbp},
    {"D86Curve", crv::kD86},
    {"D1160Curve", crv::kD1160},
};

// The 13 reported points among the 21 of a curve: 0, 5, 10, 20, ..., 90,
// 95, 100 percent.
constexpr std::array<int, kPatbpPoints> kPatbpPick = {1, 2, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20, 21};

// User property keyword: "SPROP(" then the digits and ")".
constexpr Str kUserPrefix = "SPROP(";
constexpr std::size_t kUserMaxDigits = 3;

// Refinery property of the stream's total composition at its pressure, by
// the current thermo set: a temperature row converted from the internal set,
// the others as given. A property the set cannot give is the undefined real
// (the keyword is answered).
void refinery_row(const RefRow& r, PaReals rval, INTEGER&, INTEGER& idim, INTEGER iuom) {
  const CurStream& s = g_head.cur(sr::kWork);
  REAL v = kUndefReal;
  STNAMP(r.property, cm_rptr(s.vec(1, 1)), g_co.nc1(), v, cm_getr(s.rh(sr::kRhPres)));
  idim = r.dim;
  rval.put(1, r.dim != 0 ? DMCONV(v, r.dim, pa::kInternalSet, iuom) : v);
}

// User property n of the stream's total composition, class 0. A number
// the stream's user property set does not hold (0, one past the set, any
// number when the method set has no user set) is no answer: miss flag
// kMissNoProperty, which the stream reader answers with status 1. A
// property that exists answers what its blend gives, the undefined value
// included.
void user_row(INTEGER n, PaReals rval, INTEGER& miss, INTEGER& idim) {
  REAL v = kUndefReal;
  bool found = false;
  STUSRP(n, cm_rptr(g_head.cur(sr::kWork).vec(1, 1)), g_co.nc1(), v, found);
  if (!found) {
    miss = kMissNoProperty;
    return;
  }
  idim = 0;
  rval.put(1, v);
}

// Reid and true vapour pressures: the rows of RVPTVP.
bool vapour_pressure_row(Str attr, PaReals rval, INTEGER&, INTEGER& idim, INTEGER iuom) {
  return rvptvp_row(attr, rval, idim, iuom);
}

}  // namespace

bool sprop_number(Str attr, INTEGER& n) {
  n = 0;
  if (attr.size() < kUserPrefix.size() || attr.substr(0, kUserPrefix.size()) != kUserPrefix) return false;
  const Str rest = attr.substr(kUserPrefix.size());
  const std::size_t close = rest.find(')');
  if (close == Str::npos || close == 0 || close > kUserMaxDigits) return false;
  // Nothing but blanks after the closing parenthesis.
  if (rest.find_first_not_of(' ', close + 1) != Str::npos) return false;
  for (std::size_t i = 0; i < close; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return false;
    n = 10 * n + (rest[i] - '0');
  }
  return true;
}

INTEGER put_composition(PaReals rval, int v) {
  const CurStream& t = g_head.cur(sr::kWork);
  const INTEGER n = std::clamp<INTEGER>(g_paidx.ncomp, 0, pa::kMaxComps);
  const INTEGER held = g_co.nc();
  for (INTEGER i = 1; i <= n; ++i) {
    const INTEGER p = g_paidx.pos(i);
    rval.put(i, p >= 1 && p <= held ? cm_getr(t.vec(v, static_cast<int>(p))) : 0.0);
  }
  return n;
}

void PATBP(INTEGER kind, PaReals rval, INTEGER iuom, INTEGER& ierr) {
  std::array<REAL, kCurvePoints> curve{};
  // The vapour-liquid components of the stream at the working position.
  const INTEGER nvl = std::clamp<INTEGER>(g_co.w(co::kVapLiq), 0, g_co.nc1());
  REAL* z = cm_rptr(g_head.cur(sr::kWork).vec(1, 1));
  ierr = nvl > 0 ? composition_curve(kind, z, nvl, 0, curve.data()) : kCurveNoVolume;
  for (int k = 1; k <= kPatbpPoints; ++k) {
    const REAL t = curve[static_cast<std::size_t>(kPatbpPick[static_cast<std::size_t>(k - 1)] - 1)];
    rval.put(k, ierr == 0 ? DMCONV(t, kTemperatureClass, pa::kInternalSet, iuom) : 0.0);
  }
}

void PASTRP(Str objid, Str attr, PaReals rval, INTEGER& miss, INTEGER& idim, INTEGER iuom,
            INTEGER& nval, INTEGER& itype) {
  nval = 1;
  miss = 0;
  const StrpRow* r = std::find_if(std::begin(kRows), std::end(kRows),
                                  [attr](const StrpRow& k) { return feq(attr, k.keyword); });
  if (r != std::end(kRows)) {
    idim = r->dim;
    itype = pa::kReal;
    if (r->row == Row::kHeader) {
      const REAL v = cm_getr(g_head.cur(sr::kWork).rh(r->word));
      rval.put(1, DMCONV(v, r->dim, pa::kInternalSet, iuom));
      return;
    }
    // Asked in the internal set: the standard density is converted once,
    // to the specific-gravity unit, here.
    REAL v = 0.0;
    INTEGER ierr = 0;
    gstrrd_to(objid, "TOTAL", r->property, v, ierr, pa::kInternalSet);
    if (ierr != 0 || is_undef(v)) {
      rval.put(1, 0.0);
      miss = 1;
      return;
    }
    if (feq(r->property, "SDEN"))
      v = DMCONV(v, kStdGravity, pa::kInternalSet, g_dmref.w(dmref::kSpecGravity));
    rval.put(1, v);
    return;
  }
  const RefRow* f = std::find_if(std::begin(kRefRows), std::end(kRefRows),
                                 [attr](const RefRow& k) { return feq(attr, k.keyword); });
  if (f != std::end(kRefRows)) {
    refinery_row(*f, rval, miss, idim, iuom);
    return;
  }
  INTEGER n = 0;
  if (attr.size() >= kUserPrefix.size() && attr.substr(0, kUserPrefix.size()) == kUserPrefix) {
    if (sprop_number(attr, n))
      user_row(n, rval, miss, idim);
    else
      miss = 1;
    return;
  }
  const CurveRow* c = std::find_if(std::begin(kCurveRows), std::end(kCurveRows),
                                   [attr](const CurveRow& k) { return feq(attr, k.keyword); });
  if (c != std::end(kCurveRows)) {
    INTEGER ierr = 0;
    PATBP(c->kind, rval, iuom, ierr);
    idim = kTemperatureClass;
    itype = pa::kReal;
    nval = kPatbpPoints;
    miss = ierr != 0 ? 1 : 0;
    return;
  }
  if (feq(attr, "TotalComposition")) {
    idim = 0;
    itype = pa::kReal;
    nval = put_composition(rval, 1);
    return;
  }
  if (vapour_pressure_row(attr, rval, miss, idim, iuom)) return;
  miss = 1;
}

void PASTRP_keys(std::vector<PaKeyDoc>& out) {
  for (const StrpRow& r : kRows) out.push_back({r.keyword, pa::kReal, r.dim, "1"});
  for (const RefRow& r : kRefRows) out.push_back({r.keyword, pa::kReal, r.dim, "1"});
  out.push_back({"SPROP(n)", pa::kReal, 0, "1"});
  for (const CurveRow& r : kCurveRows)
    out.push_back({r.keyword, pa::kReal, kTemperatureClass, std::to_string(kPatbpPoints)});
  out.push_back({"TotalComposition", pa::kReal, 0, "one per component"});
  rvptvp_keys(out);
}

}  // namespace tvx
