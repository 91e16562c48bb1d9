#include "dbaccess/pastrm.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <cmath>
#include <cstdint>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/cvcomp.hpp"
#include "dbaccess/gstrrd.hpp"
#include "dbaccess/pakeys.hpp"
#include "dbaccess/pastrp.hpp"
#include "dbaccess/srprop.hpp"
#include "petro/cutvol.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/gblock.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/thblk.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

constexpr const char* kClass = "STREAM";
constexpr INTEGER kMol = pa::kMolar;
constexpr REAL kSmallFraction = 1.0e-6;
constexpr REAL kWaterOnly = 0.9995;  // water fraction above which no heating value is given

// Real header words read here besides those named in entblk.hpp.
namespace rh {
constexpr int kVapZ = 9, kLiqZ = 10, kEntropy = 13, kWaterEnth = 15, kWaterCp = 17,
              kVapEnth = 20, kVapEntropy = 21, kVapCp = 22, kLiqEnth = 26, kLiqEntropy = 27,
              kLiqCp = 28, kKineVisc = 45;
}  // namespace rh

// Component vectors.
constexpr int kTotalVec = 1, kVapourVec = 2, kLiquidVec = 3;

// Dimension classes.
constexpr INTEGER kEnthalpy = 28, kEntropyDim = 29, kHeatCap = 30, kMolarRate = 31,
                  kStdGravity = 21, kHeatValue = 24, kGravityRef = 17;

// One query: the arguments and what steps 6 to 9 found.
struct StQuery {
  Str attr;
  PaReals rval;
  PaInts ival;
  INTEGER& nval;
  INTEGER& itype;
  INTEGER iuom;
  INTEGER& idim;
  INTEGER& ierr;
  INTEGER stream = 0;
  bool two_liquid = false;
  REAL liquid[2] = {0.0, 0.0};  // liquid shares of the two-liquid record (0: none)
  bool entropy = false;

  REAL hdr(int w) const { return cm_getr(g_head.cur(sr::kWork).rh(w)); }
  REAL dry(int part, int w) const { return sr_cache_word(srp::kDry, part, w); }
  // Value 1 converted from the internal set in class dim (0: as given). The
  // class the answer names (idim) is the keyword table's.
  void put(REAL v, INTEGER dim) const {
    rval.put(1, dim == 0 ? v : DMCONV(v, dim, pa::kInternalSet, iuom));
  }
};

// Arithmetic that keeps a missing operand missing: a product with an
// undefined factor, a quotient with an undefined operand or a zero
// divisor, and a fraction-weighted term whose fraction is not 0 and either
// operand is undefined are undefined. A term of fraction 0 is 0.
REAL times(REAL a, REAL b) { return is_undef(a) || is_undef(b) ? kUndefReal : a * b; }
REAL over(REAL a, REAL b) { return is_undef(a) || is_undef(b) || b == 0.0 ? kUndefReal : a / b; }
REAL plus(REAL a, REAL b) { return is_undef(a) || is_undef(b) ? kUndefReal : a + b; }
REAL term(REAL frac, REAL v) { return frac == 0.0 ? 0.0 : times(frac, v); }

using KeyFn = void (*)(StQuery& q);

struct StKey {
  const char* keyword;
  INTEGER dim;  // the dimension class the answer names (idim)
  KeyFn fn;
  // Whether the answer reads the property cache or what SRPROP leaves:
  // stored header words and vectors are answered without it.
  bool cache = false;
  INTEGER kind = pa::kReal;
  const char* count = "1";
};
constexpr bool kCache = true;
constexpr const char* kPerComp = "one per component";

// Entropy of real header word w after ENTROP; a status from it gives 0.0
// and that status.
void entropy_word(StQuery& q, int w) {
  INTEGER st = 0;
  ENTROP(st);
  if (st != 0) {
    q.put(0.0, 0);
    q.ierr = st;
    return;
  }
  q.put(q.hdr(w), kEntropyDim);
}

// Entropy that needs the entropy switch: off gives 0.0 and status 1.
void switched_entropy(StQuery& q, int w) {
  if (!q.entropy) {
    q.put(0.0, 0);
    q.ierr = 1;
    return;
  }
  entropy_word(q, w);
}

// A transport property of the stream's water-free vapour or hydrocarbon
// liquid from the property cache. Without that phase (a stream of free
// water alone has no hydrocarbon liquid), or with a viscosity or
// conductivity the cache holds no value for (no transport method), the
// answer is missing: 0.0 with status 1, never a 0 that reads as a value.
void phase_transport(StQuery& q, int part, int w, INTEGER dim) {
  const REAL frac = q.hdr(part == srp::kVapour ? sr::kRhVapour : sr::kRhLiquid);
  const REAL v = q.dry(part, w);
  const bool none = is_undef(frac) || !(frac > 0) || is_undef(v) || !std::isfinite(v) ||
                    (w == srp::kSurfTension ? v < 0 : !(v > 0));
  if (none)
    q.rval.put(1, kUndefReal);
  else
    q.put(v, dim);
}

// Liquid L's share of the stream's two-liquid record, 0.0 without one.
void liquid_fraction(StQuery& q, int liq) { q.put(q.liquid[liq - 1], 0); }

// Heating value per standard volume from the component vector of the class
// descriptor's real vector rv.
void heating_value(StQuery& q, int rv) {
  const CurStream& t = g_head.cur(sr::kWork);
  const INTEGER water = g_head.water;
  const INTEGER nc = g_co.nc();
  if (water >= 1 && water <= nc && cm_getr(t.vec(kTotalVec, static_cast<int>(water))) > kWaterOnly) {
    q.rval.put(1, 0.0);
    q.ierr = 1;
    return;
  }
  const INTEGER n = std::min(g_co.w(co::kClassCounts), nc);
  const INTEGER at = co_descriptor(1).rvec(rv);
  REAL sum = 0.0;
  if (at == kUnassigned || at == kUndefInt)
    sum = kUndefReal;
  else if (!co_vector_holds(1, codesc::kIntVectors + rv, n))
    co_damaged("PASTRM");
  for (INTEGER i = 1; i <= n && !is_undef(sum); ++i) {
    if (i == water) continue;
    const REAL x = cm_getr(t.vec(kTotalVec, static_cast<int>(i)));
    const REAL h = cm_getr(at + i);
    if (x > 0.0 && h > 0.0) sum += x * h;
  }
  const REAL per_volume = DMCONV(over(sum, g_head.std_vol), kHeatValue, pa::kInternalSet, q.iuom);
  q.put(DMCONV(per_volume, -kGravityRef, pa::kInternalSet, q.iuom), 0);
}

// Constant-volume heat capacity of the vapour, on an all-vapour copy of the
// stream that is deleted afterwards.
void vapour_cv(StQuery& q) {
  const REAL vf = q.hdr(sr::kRhVapour);
  if (is_undef(vf) || vf < kSmallFraction) {
    q.put(is_undef(vf) ? kUndefReal : 0.0, 0);
    return;
  }
  INTEGER copy = 0;
  SRDUP(q.stream, copy);
  if (copy == 0) {
    q.put(0.0, 0);
    q.ierr = 1;
    return;
  }
  SRSET(copy, kSrWritable);
  const CurStream& t = g_head.cur(sr::kWork);
  if (std::fabs(vf - 1.0) > kSmallFraction) {
    cm_setr(t.rh(sr::kRhVapour), 1.0);
    cm_setr(t.rh(sr::kRhLiquid), 0.0);
    cm_setr(t.rh(sr::kRhWater), 0.0);
    for (INTEGER i = 1; i <= g_co.nc(); ++i) {
      const int k = static_cast<int>(i);
      cm_setr(t.vec(kTotalVec, k), cm_getr(t.vec(kVapourVec, k)));
      cm_setr(t.vec(kLiquidVec, k), 0.0);
    }
  }
  REAL cv = kUndefReal;
  CVCOMP(copy, cv);
  q.put(cv, kHeatCap);
  SRKILL(copy);
  SRSET(q.stream, kSrWritable);
}

void liquid_enthalpy(StQuery& q) {
  const REAL hc = q.hdr(sr::kRhLiquid), w = q.hdr(sr::kRhWater);
  const REAL s = plus(hc, w);
  REAL v = 0.0;
  if (is_undef(s))
    v = kUndefReal;
  else if (s > kSmallFraction)
    v = over(plus(term(hc, q.hdr(rh::kLiqEnth)), term(w, q.hdr(rh::kWaterEnth))), s);
  q.put(v, kEnthalpy);
}

void liquid_entropy(StQuery& q) {
  const REAL x = q.hdr(rh::kLiqEntropy);
  if (x > 0.0)
    q.put(x, kEntropyDim);
  else
    switched_entropy(q, rh::kLiqEntropy);
}

void put_vector(StQuery& q, int v) { q.nval = put_composition(q.rval, v); }

// Keyword table, in comparison order.
constexpr StKey kKeys[] = {
    {"TotalMolarEnthalpy", kMol + kEnthalpy, [](StQuery& q) { q.put(q.hdr(sr::kRhEnth), kEnthalpy); }},
    {"CritPres", 4, [](StQuery& q) { q.put(q.dry(srp::kWhole, srp::kCritPres), 4); }, kCache},
    {"CritTemp", 1, [](StQuery& q) { q.put(q.dry(srp::kWhole, srp::kCritTemp), 1); }, kCache},
    {"VaporFraction", 0, [](StQuery& q) { q.put(q.hdr(sr::kRhVapour), 0); }},
    {"LiquidFraction", 0, [](StQuery& q) { q.put(q.hdr(sr::kRhLiquid), 0); }},
    {"WaterFraction", 0, [](StQuery& q) { q.put(q.two_liquid ? 0.0 : q.hdr(sr::kRhWater), 0); }},
    {"L1Fraction", 0, [](StQuery& q) { liquid_fraction(q, 1); }},
    {"L2Fraction", 0, [](StQuery& q) { liquid_fraction(q, 2); }},
    {"SolidFraction", 0, [](StQuery& q) { q.put(q.hdr(sr::kRhSolid), 0); }},
    {"TotalMolarEntropy", kMol + kEntropyDim, [](StQuery& q) { switched_entropy(q, rh::kEntropy); }, kCache},
    {"BulkUopK", 0,
     [](StQuery& q) {
       const INTEGER n = std::min(g_co.w(co::kClassCounts), g_co.nc());
       const Vec<REAL> z = cm_rvec(g_head.cur(sr::kWork).vec(kTotalVec, 0), n);
       q.put(SRUOPK(1, n, g_head.water, z), 0);
     }},
    {"GrosHeatValue", -1, [](StQuery& q) { heating_value(q, codesc::kGrossHeat); }},
    {"NetHeatValue", -1, [](StQuery& q) { heating_value(q, codesc::kNetHeat); }},
    {"VapMolarRate", kMolarRate,
     [](StQuery& q) { q.put(times(q.hdr(sr::kRhRate), q.hdr(sr::kRhVapour)), kMolarRate); }},
    {"VapMolarEnthalpy", kMol + kEnthalpy, [](StQuery& q) { q.put(q.hdr(rh::kVapEnth), kEnthalpy); }},
    {"VapMolecularWeight", 0, [](StQuery& q) { q.put(q.dry(srp::kVapour, srp::kMolWeight), 0); }, kCache},
    {"VapVolumeRateStd", 34,
     [](StQuery& q) {
       q.put(times(times(q.hdr(sr::kRhRate), q.hdr(sr::kRhVapour)), g_head.std_vol), 34);
     }},
    {"VapDensityAct", 20, [](StQuery& q) { q.put(q.dry(srp::kVapour, srp::kDensity), 20); }, kCache},
    {"VapCP", kMol + kHeatCap, [](StQuery& q) { q.put(q.hdr(rh::kVapCp), kHeatCap); }},
    {"VapCV", kMol + kHeatCap, vapour_cv, kCache},
    // The density routines leave their compressibility factors in words 9
    // and 10: these two are read after them.
    {"VapZDensity", 0, [](StQuery& q) { q.put(q.hdr(rh::kVapZ), 0); }, kCache},
    {"VapMolarEntropy", kMol + kEntropyDim,
     [](StQuery& q) { switched_entropy(q, rh::kVapEntropy); }, kCache},
    {"VapViscosity", 40, [](StQuery& q) { phase_transport(q, srp::kVapour, srp::kViscosity, 40); }, kCache},
    {"VapThermalCond", 35, [](StQuery& q) { phase_transport(q, srp::kVapour, srp::kThermCond, 35); }, kCache},
    {"VaporComposition", 0, [](StQuery& q) { put_vector(q, kVapourVec); }, false, pa::kReal, kPerComp},
    {"LiqMolarRate", kMolarRate,
     [](StQuery& q) {
       q.put(times(plus(q.hdr(sr::kRhLiquid), q.hdr(sr::kRhWater)), q.hdr(sr::kRhRate)), kMolarRate);
     }},
    {"LiqMolarEnthalpy", kMol + kEnthalpy, liquid_enthalpy},
    {"LiqMolecularWeight", 0, [](StQuery& q) { q.put(q.dry(srp::kLiquid, srp::kMolWeight), 0); }, kCache},
    {"LiqVolumeRateStd", 33,
     [](StQuery& q) {
       const REAL rate = times(plus(q.hdr(sr::kRhLiquid), q.hdr(sr::kRhWater)), q.hdr(sr::kRhRate));
       q.put(over(times(rate, q.dry(srp::kLiquid, srp::kMolWeight)),
                  q.dry(srp::kLiquid, srp::kStdDensity)),
             33);
     }, kCache},
    {"LiqSpecGravity", kStdGravity,
     [](StQuery& q) {
       q.rval.put(1, DMCONV(q.dry(srp::kLiquid, srp::kStdDensity), kStdGravity, pa::kInternalSet,
                            g_dmref.w(dmref::kSpecGravity)));
     }, kCache},
    {"LiqApiGravity", kStdGravity,
     [](StQuery& q) {
       q.rval.put(1, DMCONV(q.dry(srp::kLiquid, srp::kStdDensity), kStdGravity, pa::kInternalSet,
                            g_dmref.w(dmref::kApiGravity)));
     }, kCache},
    {"LiqDensityAct", 19, [](StQuery& q) { q.put(q.dry(srp::kLiquid, srp::kDensity), 19); }, kCache},
    {"LiqCP", kMol + kHeatCap,
     [](StQuery& q) {
       const REAL hc = q.hdr(sr::kRhLiquid), w = q.hdr(sr::kRhWater);
       q.put(over(plus(term(hc, q.hdr(rh::kLiqCp)), term(w, q.hdr(rh::kWaterCp))), plus(hc, w)),
             kHeatCap);
     }},
    {"LiqZDensity", 0, [](StQuery& q) { q.put(q.hdr(rh::kLiqZ), 0); }, kCache},
    {"LiqMolarEntropy", kMol + kEntropyDim, liquid_entropy, kCache},
    {"LiqViscosity", 40, [](StQuery& q) { phase_transport(q, srp::kLiquid, srp::kViscosity, 40); }, kCache},
    {"LiqThermalCond", 35, [](StQuery& q) { phase_transport(q, srp::kLiquid, srp::kThermCond, 35); }, kCache},
    {"LiqSurfTension", 42, [](StQuery& q) { phase_transport(q, srp::kLiquid, srp::kSurfTension, 42); }, kCache},
    {"LiqKineVisc", 41, [](StQuery& q) { q.put(q.hdr(rh::kKineVisc), 41); }, kCache},
    {"LiquidComposition", 0, [](StQuery& q) { put_vector(q, kLiquidVec); }, false, pa::kReal, kPerComp},
    {"StreamThermoMethod", 0,
     [](StQuery& q) {
       const INTEGER set = cm_geti(g_head.cur(sr::kWork).ih(sr::kIhThermo));
       q.itype = pa::kInteger;
       q.ival.put(1, set < 0 ? 0 : set);
     }, false, pa::kInteger},
};

// The query's record of the stream it answered (g_ent.sr.query_kept),
// written on every exit once the stream is current: the stamp the query
// finished at, and whether the property cache stands as its routine left
// it (computed, with nothing of the stream class changed since: the
// two-liquid record read or a copy of the stream made after it leaves the
// cache to be made again by the next query).
struct KeptOnExit {
  INTEGER stream = 0;
  bool props = false;
  std::uint64_t props_stamp = 0;  // the stamp the cache was left at
  void computed() {
    props = true;
    props_stamp = g_ent.sr.stamp;
  }
  ~KeptOnExit() {
    SrClass& c = g_ent.sr;
    if (g_head.cur(sr::kWork).stream() == stream)
      c.query_kept = {stream, c.stamp, props && props_stamp == c.stamp};
    else
      c.query_kept = {};
  }
};

// The stream's real header as it was before a property calculation: put
// back when the calculation is ended by a question stop (a correlation or
// model the method set lacks), so the unfinished calculation leaves no
// words of the stream changed.
class HeaderKept {
 public:
  explicit HeaderKept(INTEGER at) : at_(at), unwinding_(std::uncaught_exceptions()) {
    for (INTEGER k = 1; k <= sr::kRealHeadLen; ++k) words_[static_cast<std::size_t>(k - 1)] = cm_getr(at_ + k);
  }
  HeaderKept(const HeaderKept&) = delete;
  HeaderKept& operator=(const HeaderKept&) = delete;
  ~HeaderKept() {
    if (std::uncaught_exceptions() <= unwinding_) return;
    for (INTEGER k = 1; k <= sr::kRealHeadLen; ++k) cm_setr(at_ + k, words_[static_cast<std::size_t>(k - 1)]);
  }

 private:
  INTEGER at_;
  int unwinding_;
  std::array<REAL, sr::kRealHeadLen> words_{};
};

// Step 12: returned reals below the undefined marker become 0.0 with
// status 1.
void zero_missing(const StQuery& q) {
  if (q.itype != pa::kReal) return;
  const long n = std::min<long>(q.nval, q.rval.size());
  for (long k = 1; k <= n; ++k) {
    if (!is_undef(q.rval(k))) continue;
    q.rval(k) = 0.0;
    if (q.ierr == 0) q.ierr = 1;
  }
}

}  // namespace

void PASTRM(Str attr, Str objid, PaReals rval, PaInts ival, PaTexts cval, INTEGER& lcval,
            INTEGER& nval, INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr) {
  const QueryIndex& t = g_paidx;
  if (feq(attr, "IDS")) {
    const INTEGER n = std::clamp<INTEGER>(t.nstrm, 0, pa::kMaxStreams);
    for (INTEGER k = 1; k <= n; ++k) cval.put(k, t.strm_id[static_cast<std::size_t>(k - 1)]);
    nval = n;
    lcval = pa::kIdLen;
    itype = pa::kText;
    return;
  }
  const INTEGER stream = PAISTR(objid);
  if (feq(attr, "NAME")) {
    itype = pa::kText;
    if (stream == 0 || ISRSTA(stream) < sr::kNormal) {
      cval.put(1, " ");
      ierr = 1;
      return;
    }
    cval.put(1, ISRNAM(stream));
    nval = 1;
    lcval = pa::kDescLen;
    return;
  }
  if (stream == 0) {
    PA1005(objid);
    ierr = 1;
    return;
  }
  // Only a stream with a record can be made current.
  if (ISRSTA(stream) < sr::kNormal) {
    ierr = 1;
    return;
  }
  // The stream answered last, with nothing of the stream class changed
  // since, is still current at position 2 with its property cache as that
  // query left it (the cache's routine gives the same words again on the
  // same stream): neither the set-up nor the cache is made again. An option
  // that recomputes the constants on every call keeps nothing.
  const SrClass::QueryKept& kept = g_ent.sr.query_kept;
  const bool unchanged =
      kept.stream == stream && kept.stamp == g_ent.sr.stamp && sr_shown(stream, sr::kWork, false);
  if (!unchanged) SRSET(stream, kSrWritable);
  KeptOnExit exit_record{stream, unchanged && kept.props && g_gcl.w(gcl::kStreamPropOption) != 1,
                         kept.stamp};
  StQuery q{attr, rval, ival, nval, itype, iuom, idim, ierr, stream};
  const REAL rate = q.hdr(sr::kRhRate);
  if (is_undef(rate) || rate <= 0.0) {
    ierr = -1;
    nval = 0;
    return;
  }
  if (!stream_set_current()) {
    ierr = 1;
    return;
  }
  lcval = pa::kNumLen;
  INTEGER miss = 1;
  PASTRP(objid, attr, rval, miss, idim, iuom, nval, itype);
  if (miss == 0) return;
  if (miss == kMissNoProperty) {
    nval = 0;
    ierr = 1;
    return;
  }

  // Stored words and vectors are answered before anything is computed; the
  // minimum rate the property cache asks for applies to them all.
  const StKey* key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                  [attr](const StKey& k) { return feq(attr, k.keyword); });
  INTEGER st = rate > g_gpr.r(gpr::kLimit) ? 0 : kSrpNoRate;
  const HeaderKept header(g_head.cur(sr::kWork).rh(0));
  if (st == 0 && key != std::end(kKeys) && key->cache && !exit_record.props) {
    SRPROP(kSrpDensities, stream, kSrpAllPhases, st);
    if (st == 0) exit_record.computed();
  }
  if (st > 0) {
    ierr = 1;
    return;
  }
  // A set with a second-liquid K-value method makes the stream two-liquid.
  q.two_liquid = thermo_slot_code(th::kSlotK2) > 0;
  if (q.two_liquid) {
    SRAUX(kSrAuxRead, 3, sr::kWork, st);
    if (st == 0) {
      SRVLLE();
      for (int liq = 1; liq <= 2; ++liq)
        q.liquid[liq - 1] = std::max(cm_getr(g_l2p.head(liq) + l2p::kShare), 0.0);
    }
  }
  q.entropy = thermo_slot_code(th::kSlotSL) > 0;

  // The value count stays as PASTRP left it: 1, or the 13 zeros of a curve
  // that could not be formed.
  itype = pa::kReal;
  lcval = pa::kNumLen;
  if (key == std::end(kKeys)) {
    PA1001(attr, kClass);
    rval.put(1, 0.0);
    ierr = 1;
    return;
  }
  idim = key->dim;
  key->fn(q);
  zero_missing(q);
}

// The identifiers and descriptions, the rows answered before the table
// (stored conditions, refinery and user properties, curves, the total
// composition, vapour pressures), then the table.
void PASTRM_keys(std::vector<PaKeyDoc>& out) {
  out.push_back({"IDS", pa::kText, kDimNotSaid, "one per stream"});
  out.push_back({"NAME", pa::kText, kDimNotSaid, "1"});
  PASTRP_keys(out);
  for (const StKey& k : kKeys) out.push_back({k.keyword, k.kind, k.dim, k.count});
}

}  // namespace tvx
