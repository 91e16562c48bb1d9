#include "dbaccess/gstrrd.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/cvcomp.hpp"
#include "dbaccess/srprop.hpp"
#include "petro/ssprop.hpp"
#include "runtime/chstor.hpp"
#include "runtime/dmconv.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/tholds.hpp"
#include "thermo/vdens.hpp"

namespace tvx {

namespace {

constexpr int kPhaseEntries = 23;
// The phase keyword table, searched in this order.
constexpr const char kPhaseTable[] =
    "TOTAL       MIXED       OVERALL     "
    "VAPOR       VAP         V           VAPOUR      "
    "LIQUID      LIQ         L           "
    "SOLID       MWSOLID     MSOLID      MWS         MWSOL       "
    "NMWSOLID    NMSOLID     NMWS        NMWSOL      INERT       "
    "DECANT      H2O         WATER       ";
static_assert(sizeof kPhaseTable - 1 == kPhaseEntries * gsp::kEntryLen);
constexpr INTEGER kPhaseCodes[kPhaseEntries] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3,
                                                3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5};

// Property codes.
enum Prop : INTEGER {
  kNoProp = 0, kTc, kPc, kVc, kZc, kOmega, kMw, kSden, kDens, kTcon, kVisc, kSurf, kRvp, kTvp,
  kEntr, kGibb, kBumw, kSg60
};
constexpr const char* kPropWords[] = {"TC",   "PC",   "VC",  "ZC",  "OMEG", "MW",
                                      "SDEN", "DENS", "TCON", "VISC", "SURF", "RVP",
                                      "TVP",  "ENTR", "GIBB", "BUMW", "SG60"};

constexpr INTEGER kReadOnlyPinned = 11;  // SRSET mode: read-only, pin level 1
constexpr INTEGER kWritablePinned = 2;   // writable, pin level 2
constexpr REAL kTiny = 1.0e-10;

// Dimension classes of the conversions.
constexpr INTEGER kTemperature = 1, kPressure = 4, kDensity = 19, kCritVol = 22, kEntropy = 29,
                  kCondDim = 35, kViscDim = 40, kSurfDim = 42;

INTEGER prop_code(Str keyword) {
  for (INTEGER k = 0; k < static_cast<INTEGER>(std::size(kPropWords)); ++k)
    if (feq(keyword, kPropWords[k])) return k + 1;
  return kNoProp;
}

// A cache row: the phases it accepts, its word and conversion.
struct CacheRow {
  INTEGER code;
  bool phase[3];  // whole stream, vapour, liquid
  int word;
  INTEGER dim;      // 0: none
  bool always;      // convert even an undefined value (the conversion keeps it)
};
constexpr CacheRow kCacheRows[] = {
    {kTc, {true, true, true}, srp::kCritTemp, kTemperature, false},
    {kPc, {true, true, true}, srp::kCritPres, kPressure, false},
    {kVc, {true, true, true}, srp::kCritVol, kCritVol, false},
    {kZc, {true, true, true}, srp::kCritZ, 0, false},
    {kOmega, {true, true, true}, srp::kAcentric, 0, false},
    {kSden, {true, true, true}, srp::kStdDensity, kDensity, false},
    {kTcon, {false, true, true}, srp::kThermCond, kCondDim, true},
    {kVisc, {false, true, true}, srp::kViscosity, kViscDim, true},
    {kSurf, {false, false, true}, srp::kSurfTension, kSurfDim, true},
};

// The value converted in class dim from the internal set to `to` when it is
// defined.
REAL defined_converted(REAL v, INTEGER dim, INTEGER to) {
  return is_undef(v) ? v : DMCONV(v, dim, dmtab::kSetInternal, to);
}

// Makes the stream current with the mode, runs fn, and lowers the pin the
// mode raised.
template <class Fn>
void with_stream(INTEGER stream, INTEGER mode, Fn fn) {
  SRSET(stream, mode);
  fn();
  SRFREE(stream, 0);
}

// The per-component vector of the class-1 descriptor's real vector rv over
// n components; false when the descriptor holds none.
bool comp_vector(int rv, INTEGER n, Vec<REAL>& v) {
  const INTEGER at = co_descriptor(1).rvec(rv);
  if (at == kUnassigned || at == kUndefInt || n < 1) return false;
  if (!co_vector_holds(1, codesc::kIntVectors + rv, n)) co_damaged("GSTRRD");
  v = cm_rvec(at, n);
  return true;
}

void bulk(INTEGER stream, INTEGER code, REAL& value, INTEGER& ierr) {
  with_stream(stream, kReadOnlyPinned, [&] {
    if (!stream_set_current()) {
      ierr = 1;
      return;
    }
    // The stream's vectors hold the class-1 components.
    const INTEGER n = std::min(g_co.total(), g_co.nc());
    Vec<REAL> mw, sg;
    if (!comp_vector(codesc::kMolWeight, n, mw) || (code == kSg60 && !comp_vector(codesc::kSpecGravity, n, sg))) {
      ierr = 1;
      return;
    }
    Vec<REAL> x = cm_rvec(g_head.cur(sr::kWork).vec(1, 0), n);
    if (code == kBumw)
      PAMOLW(n, x, mw, value);
    else
      PASG60(n, x, mw, sg, value);
  });
}

void density(INTEGER stream, INTEGER phase, REAL& value, INTEGER& ierr, INTEGER to) {
  SrSummary s;
  INTEGER st = 0;
  SRINF1(stream, s, st);
  REAL rhodry = kUndefReal, rho = kUndefReal, a = 0, b = 0, c = 0, d = 0;
  switch (phase) {
    case gsp::kVapour:
    case gsp::kLiquid: {
      if (phase == gsp::kVapour)
        VDENS(stream, rhodry, rho, a, b, st);
      else
        LDENS(stream, rhodry, rho, a, b, c, d, st);
      const REAL mw = phase == gsp::kVapour ? s.mw_vapour : s.mw_liquid;
      value = rho;
      if (!is_undef(rho) && !is_undef(mw) && rho > kTiny && mw > kTiny) value = rho * mw;
      break;
    }
    case gsp::kSolid:
    case gsp::kSolidNoMw: {
      REAL molar = kUndefReal, mass = kUndefReal, second = kUndefReal;
      SDENS(stream, molar, mass, second, a, b, c, st);
      value = phase == gsp::kSolid ? molar : second;
      break;
    }
    default:
      ierr = 1;
      return;
  }
  value = defined_converted(value, kDensity, to);
}

}  // namespace


// ---------------------------------------------------------------------------
// Matching

INTEGER LEADCH(Str text, Str candidate) {
  for (std::size_t k = 1; k <= candidate.size(); ++k)
    if (feq(text, candidate.substr(0, k))) return 1;
  return 0;
}

void SVMCH1(INTEGER count, Str table, const INTEGER* codes, Str keyword, INTEGER& code,
            INTEGER& found) {
  found = kMatchNone;
  code = gsp::kNotFound;
  std::string key(keyword);
  CHBLNK(Txt(key.data(), key.size()));
  std::array<char, gsp::kEntryLen> entry{};
  for (INTEGER e = 0; e < count; ++e) {
    const std::size_t at = static_cast<std::size_t>(e) * gsp::kEntryLen;
    if (at + gsp::kEntryLen > table.size()) break;
    std::copy_n(table.data() + at, gsp::kEntryLen, entry.begin());
    CHBLNK(Txt(entry.data(), entry.size()));
    const Str ent(entry.data(), entry.size());
    if (feq(key, ent)) {
      found = kMatchFound;
      code = codes[e];
      return;
    }
    if (LEADCH(key, ftrim(ent)) == 0) continue;
    if (found == kMatchNone) {
      found = kMatchFound;
      code = codes[e];
    } else if (code != codes[e]) {
      found = kMatchAmbiguous;
      code = gsp::kNotFound;
      return;
    }
  }
}

void SVFND1(Str keyword, INTEGER selector, INTEGER& code, INTEGER& found) {
  if (selector != 1) {
    found = kMatchNone;
    code = gsp::kNotFound;
    return;
  }
  SVMCH1(kPhaseEntries, kPhaseTable, kPhaseCodes, keyword, code, found);
}

// ---------------------------------------------------------------------------
// Mixing rules

void PAMOLW(INTEGER n, Vec<REAL> x, Vec<REAL> mw, REAL& value) {
  value = kUndefReal;
  REAL sx = 0.0, sxm = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    if (x(i) == 0.0) continue;
    if (is_undef(x(i)) || is_undef(mw(i))) return;
    sx += x(i);
    sxm += x(i) * mw(i);
  }
  if (sx > 0.0) value = sxm / sx;
}

void PASG60(INTEGER n, Vec<REAL> x, Vec<REAL> mw, Vec<REAL> sg, REAL& value) {
  value = kUndefReal;
  REAL mass = 0.0, volume = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    if (x(i) == 0.0) continue;
    if (is_undef(x(i)) || is_undef(mw(i)) || is_undef(sg(i)) || !(sg(i) > 0.0)) return;
    mass += x(i) * mw(i);
    volume += x(i) * mw(i) / sg(i);
  }
  if (mass > 0.0 && volume > 0.0) value = mass / volume;
}

// ---------------------------------------------------------------------------
// The getter

bool stream_set_current() {
  const INTEGER set = cm_geti(g_head.cur(sr::kWork).ih(sr::kIhThermo));
  if (set > 0 && ITHSTA(set) != thd::kStatusDefined) return false;
  INTEGER i1 = 0, i2 = 0, i3 = 0, i4 = 0;
  FCINIT(i1, i2, i3, i4, set);
  return true;
}

void gstrrd_to(Str stream_id, Str phase_word, Str property, REAL& value, INTEGER& ierr,
               INTEGER to) {
  value = 0.0;
  ierr = 1;
  if (fblank(stream_id)) return;
  INTEGER phase = 0, found = 0;
  SVFND1(phase_word, 1, phase, found);
  if (found != kMatchFound || phase < gsp::kTotal || phase > gsp::kSolidNoMw) return;
  const INTEGER code = prop_code(property);
  if (phase == gsp::kSolidNoMw && code != kDens && code != kEntr) return;
  if ((code == kBumw || code == kSg60) && phase != gsp::kTotal) return;
  // Only a stream with a record can be made current.
  const INTEGER stream = ISRNO(stream_id);
  if (ISRSTA(stream) < sr::kNormal || code == kNoProp) return;
  ierr = 0;

  switch (code) {
    case kMw: {
      SrSummary s;
      INTEGER st = 0;
      SRINF1(stream, s, st);
      const REAL mw[4] = {s.mw, s.mw_vapour, s.mw_liquid, s.mw_fourth};
      if (st != 0 || phase > gsp::kSolid) {
        ierr = 1;
        return;
      }
      value = mw[phase];
      return;
    }
    case kDens:
      density(stream, phase, value, ierr, to);
      return;
    case kRvp:
    case kTvp:
      if (phase > gsp::kLiquid) {
        ierr = 1;
        return;
      }
      with_stream(stream, kWritablePinned, [&] {
        REAL rvp = kUndefReal, tvp = kUndefReal;
        RVPTVP(rvp, tvp, 1);
        if (code == kRvp)
          value = rvp;
        else if (!is_undef(tvp))
          value = DMCONV(tvp, kPressure, dmtab::kSetInternal, to);
      });
      return;
    case kEntr:
      with_stream(stream, kWritablePinned, [&] {
        INTEGER st = 0;
        ENTROP(st);
        if (st != 0) {
          ierr = 1;
          return;
        }
        constexpr int kWords[5] = {13, 21, 27, 33, 37};
        const REAL s = cm_getr(g_head.cur(sr::kWork).rh(kWords[phase]));
        value = defined_converted(s, kEntropy, to);
      });
      return;
    case kBumw:
    case kSg60:
      bulk(stream, code, value, ierr);
      return;
    default:
      break;
  }

  // The wet property cache.
  INTEGER st = 0;
  SRPROP(kSrpEverything, stream, kSrpAllPhases, st);
  const CacheRow* row = nullptr;
  for (const CacheRow& r : kCacheRows)
    if (r.code == code) row = &r;
  if (st > 0 || row == nullptr || phase > gsp::kLiquid || !row->phase[phase]) {
    ierr = 1;
    return;
  }
  const REAL v = sr_cache_word(srp::kWet, static_cast<int>(phase) + 1, row->word);
  if (row->dim == 0)
    value = v;
  else if (row->always)
    value = DMCONV(v, row->dim, dmtab::kSetInternal, to);
  else
    value = defined_converted(v, row->dim, to);
}

void GSTRRD(Str stream_id, Str phase, Str property, REAL& value, INTEGER& ierr) {
  gstrrd_to(stream_id, phase, property, value, ierr, dmtab::kSetCurrent);
}

}  // namespace tvx
