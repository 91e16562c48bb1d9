#include "dbaccess/srprop.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "company/ksldrp.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "petro/kvisco.hpp"
#include "petro/sprst1.hpp"
#include "petro/stsprp.hpp"
#include "platform/fview.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/sxprop.hpp"
#include "thermo/ttprop.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/vdens.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

constexpr int kWetCount = 4, kDryCount = 5;
constexpr int kVecWhole = 1, kVecVapour = 2, kVecLiquid = 3, kVecFourth = 4;
constexpr INTEGER kDimStdDensity = 21;  // class of the standard liquid density word
constexpr INTEGER kInternalSet = 1;
constexpr int kGclConstants = gcl::kStreamPropOption;  // 1: constants recomputed every call
constexpr REAL kMinMolarFrac = 1e-6, kMaxMolarFrac = 0.999999;
constexpr REAL kMinMassBase = 1e-10;
constexpr REAL kPhaseMass = 0.999999;
constexpr INTEGER kRefineryDigit = 100000;  // request digit of the refinery properties
constexpr REAL kAllWater = 0.9999;          // water mole fraction of a stream left alone
constexpr std::size_t kKvisFlag = 0;        // request flag of generic property 1 (KVIS)
// Real header words of the liquid's kinematic viscosities at the two
// reference temperatures and at the stream temperature.
constexpr int kRhKinematic[] = {43, 44, 45};

// Work vectors of SRPROP: water-free compositions of the vapour and liquid
// (the surface tension reads both) and of the phase in hand.
struct SrpWork {
  std::vector<REAL> ydry, xdry, zdry;
  void reserve(INTEGER n) {
    const auto un = static_cast<std::size_t>(std::max<INTEGER>(n, 1));
    for (auto* v : {&ydry, &xdry, &zdry})
      if (v->size() < un) v->resize(un);
  }
};
SrpWork g_srpw;

bool defined(REAL v) { return !is_undef(v); }
REAL product(REAL a, REAL b) { return defined(a) && defined(b) ? a * b : kUndefReal; }

// Part of the cache selected by code for a phase code; 0 for none.
int cache_part(INTEGER phase, INTEGER cache) {
  if (cache == srp::kDryCode) {
    switch (phase) {
      case 0: return 1;
      case 1: return 2;
      case 2: return 3;
      case 6: return 4;
      case 7: return 5;
      default: return 0;
    }
  }
  return phase >= 0 && phase <= 2 ? static_cast<int>(phase) + 1 : phase == 4 ? 4 : 0;
}

// Integer position of the flag word of word w in the part of the phase code,
// and the digit's worth; false when the cache or the part is not at hand.
bool flag_word(INTEGER phase, INTEGER w, INTEGER cache, INTEGER& at, INTEGER& worth) {
  const int part = cache_part(phase, cache);
  if (part == 0 || w < 1 || w > srp::kPartLen) return false;
  const INTEGER kind = cache == srp::kDryCode ? srp::kDry : srp::kWet;
  const INTEGER core = g_head.aux_word(sr::aux_table_word(kind));
  const INTEGER pos = sr_sector(core, sb::kInt, part);
  if (pos <= 0) return false;
  const INTEGER d = w % 10 == 0 ? 10 : w % 10;
  at = pos + (w - d) / 10 + 1;
  worth = 1;
  for (INTEGER k = 1; k < d; ++k) worth *= 10;
  return true;
}

// Positions (real elements) of the wet and dry parts of phase code 0..2.
INTEGER wet_part(INTEGER phase) { return g_ent.rf(rf::kK6Reals + static_cast<int>(phase)); }
INTEGER dry_part(INTEGER phase) { return g_ent.rf(rf::kK7Reals + static_cast<int>(phase)); }

// Water-free compositions and amounts of one phase.
struct PhaseState {
  INTEGER wstat = 0;
  REAL fdry = 0, fw = 0;
  const REAL* xdry = nullptr;
};

// One transport word (13, 14 or 15) of the vapour or liquid: both parts
// undefined and unflagged when the method fails.
void transport(INTEGER phase, int word, INTEGER ireq, INTEGER code, const PhaseState& ps,
               const CurStream& s, INTEGER wet, INTEGER dry, bool& computed) {
  if (!CKISPT(phase, word, srp::kDryCode)) return;
  // A failed method that leaves both words undefined, as they were, changes
  // nothing to write back.
  const REAL old_dry = cm_getr(dry + word), old_wet = cm_getr(wet + word);
  computed = computed || !is_undef(old_dry) || !is_undef(old_wet);
  const REAL t = cm_getr(s.rh(sr::kRhTemp)), p = cm_getr(s.rh(sr::kRhPres));
  REAL* y = cm_rptr(s.vec(kVecVapour, 1));
  REAL* x = cm_rptr(s.vec(kVecLiquid, 1));
  const REAL fl = cm_getr(s.rh(sr::kRhLiquid)), fwat = cm_getr(s.rh(sr::kRhWater));
  REAL qd = kUndefReal, qp = kUndefReal, qw = kUndefReal;
  INTEGER ierr = 0;
  TRANSP(ireq, ps.wstat, g_head.water, code, t, p, g_srpw.ydry.data(), g_srpw.xdry.data(), y, x,
         ps.fdry + ps.fw, ps.fw, fl, phase == 2 ? fwat : 0.0, qd, qp, qw, ierr);
  if (ierr != 0 || !defined(qd) || !defined(qp)) {
    cm_setr(dry + word, kUndefReal);
    cm_setr(wet + word, kUndefReal);
    return;
  }
  cm_setr(dry + word, qd);
  cm_setr(wet + word, qp);
  STISPT(phase, word, srp::kDryCode);
  computed = true;
}

// Molar densities of the stream states met last. A state is the stream's
// number, its method set, its real header and its four component vectors as
// the density routine found them; the routine's results follow from them
// alone, so a state met again word for word takes the two densities and the
// header the routine left (its compressibility word) without the equation
// of state being solved again, whichever routine wrote the stream in
// between. A set with a second-liquid method reads the stream's two-liquid
// record as well and is never kept. Forgotten when a database is opened.
struct DensityMemo {
  INTEGER stream = 0, phase = 0, set = 0;
  std::vector<REAL> state;  // header, then the vectors
  std::vector<REAL> after;  // header as the density routine left it
  REAL rdry = kUndefReal, rwet = kUndefReal;
};
constexpr std::size_t kMemoEntries = 8;
struct DensityMemos {
  std::array<DensityMemo, kMemoEntries> e;
  std::size_t next = 0;  // entry replaced next
  std::vector<REAL> key;
};
DensityMemos g_dmemo;

constexpr int kStateVectors = 4;
constexpr int kDensityZWords[] = {9, 10};  // vapour and liquid compressibility of the densities

// The state of the working stream into g_dmemo.key.
void density_key(const CurStream& s, INTEGER nc) {
  std::vector<REAL>& k = g_dmemo.key;
  const auto nh = static_cast<std::size_t>(sr::kRealHeadLen), un = static_cast<std::size_t>(nc);
  k.resize(nh + kStateVectors * un);
  std::copy_n(cm_rptr(s.rh(1)), nh, k.begin());
  for (int v = 1; v <= kStateVectors; ++v)
    std::copy_n(cm_rptr(s.vec(v, 1)), un, k.begin() + static_cast<std::ptrdiff_t>(nh + (v - 1) * un));
  // The compressibility words the routines write are results, never read.
  for (int w : kDensityZWords) k[static_cast<std::size_t>(w - 1)] = 0.0;
}

DensityMemo* density_hit(INTEGER stream, INTEGER phase, INTEGER set) {
  for (DensityMemo& m : g_dmemo.e)
    if (m.stream == stream && m.phase == phase && m.set == set && m.state.size() == g_dmemo.key.size() &&
        std::memcmp(m.state.data(), g_dmemo.key.data(), m.state.size() * sizeof(REAL)) == 0)
      return &m;
  return nullptr;
}

// Vapour or liquid mass densities into word 12 of both parts; whether
// either word or the flag changed.
bool densities(INTEGER phase, INTEGER stream, INTEGER wet, INTEGER dry) {
  REAL rdry = kUndefReal, rwet = kUndefReal, a = 0, b = 0, c = 0, d = 0;
  INTEGER ierr = 0;
  const CurStream& s = g_head.cur(sr::kWork);
  const INTEGER set = cm_geti(s.ih(sr::kIhThermo));
  const bool keep = thermo_slot_code(th::kSlotK2) <= 0;
  DensityMemo* hit = nullptr;
  if (keep) {
    density_key(s, g_co.nc1());
    hit = density_hit(stream, phase, set);
  }
  if (hit != nullptr) {
    rdry = hit->rdry;
    rwet = hit->rwet;
    std::copy(hit->after.begin(), hit->after.end(), cm_rptr(s.rh(1)));
    // The routines leave the stream current at the read-only position too.
    if (!sr_shown(stream, sr::kView, false)) SRSETT(stream);
  } else {
    if (phase == 1)
      VDENS(stream, rdry, rwet, a, b, ierr);
    else
      LDENS(stream, rdry, rwet, a, b, c, d, ierr);
    if (keep && ierr == 0) {
      DensityMemo& m = g_dmemo.e[g_dmemo.next];
      g_dmemo.next = (g_dmemo.next + 1) % kMemoEntries;
      m.stream = stream;
      m.phase = phase;
      m.set = set;
      m.state.swap(g_dmemo.key);
      const CurStream& t = g_head.cur(sr::kWork);
      m.after.assign(cm_rptr(t.rh(1)), cm_rptr(t.rh(1)) + sr::kRealHeadLen);
      m.rdry = rdry;
      m.rwet = rwet;
    }
  }
  const REAL old_dry = cm_getr(dry + srp::kDensity), old_wet = cm_getr(wet + srp::kDensity);
  const bool was_flagged = !CKISPT(phase, srp::kDensity, srp::kDryCode);
  cm_setr(dry + srp::kDensity, product(rdry, cm_getr(dry + srp::kMolWeight)));
  cm_setr(wet + srp::kDensity, product(rwet, cm_getr(wet + srp::kMolWeight)));
  const bool ok = defined(cm_getr(dry + srp::kDensity)) && defined(cm_getr(wet + srp::kDensity));
  if (ok) STISPT(phase, srp::kDensity, srp::kDryCode);
  // The caches need writing back only when the words or the flag changed.
  const auto same = [](REAL a, REAL b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  return !(ok && was_flagged && same(old_dry, cm_getr(dry + srp::kDensity)) &&
           same(old_wet, cm_getr(wet + srp::kDensity)));
}

constexpr int kConstantWords[] = {srp::kMolWeight, srp::kStdDensity, srp::kAcentric,
                                  srp::kCritTemp,  srp::kCritPres,   srp::kCritVol,
                                  srp::kCritZ};

}  // namespace

bool CKISPT(INTEGER phase, INTEGER w, INTEGER cache) {
  INTEGER at = 0, worth = 0;
  if (!flag_word(phase, w, cache, at, worth)) return false;
  return (cm_geti(at) / worth) % 10 == 0;
}

void STISPT(INTEGER phase, INTEGER w, INTEGER cache) {
  INTEGER at = 0, worth = 0;
  if (!flag_word(phase, w, cache, at, worth)) return;
  // A digit already set stays 1: adding again would carry into the next word.
  if ((cm_geti(at) / worth) % 10 == 0) cm_seti(at, cm_geti(at) + worth);
}

void SRPR01(INTEGER phase, INTEGER iwat, const REAL* xp, REAL total, REAL water, INTEGER wet,
            INTEGER dry, INTEGER, INTEGER& status, INTEGER nc) {
  status = 0;
  const Vec<const REAL> x(xp, nc);
  const bool full = phase != 4;
  const REAL f = total > 0 ? std::max((total - water) / total, 0.0) : 0.0;
  // Words 6..9 (critical constants), 5 (molecular weight), 10 (acentric
  // factor) of the dry mixture, and the molar volume sum of its standard
  // liquid density.
  struct Column {
    int word, column;
  };
  constexpr Column kColumns[] = {{srp::kCritTemp, cocd::kCritTemp}, {srp::kCritPres, cocd::kCritPres},
                                 {srp::kCritVol, cocd::kCritVol},   {srp::kCritZ, cocd::kCritZ},
                                 {srp::kMolWeight, cocd::kMolWeight}, {srp::kAcentric, cocd::kAcentric}};
  const int ncol = full ? 6 : 4;
  std::array<REAL, 6> mix{};
  REAL vsum = 0.0, xsum = 0.0;
  bool vdef = true;
  std::array<bool, 6> def{};
  def.fill(true);
  if (f > 0) {
    for (INTEGER i = 1; i <= nc; ++i) {
      if (!(x(i) > 0)) continue;
      xsum += x(i);
      for (int k = 0; k < ncol; ++k) {
        const REAL c = co_const_real(kColumns[k].column, i);
        if (!defined(c)) def[k] = false;
        else mix[k] += x(i) * c;
      }
      const REAL mw = co_const_real(cocd::kMolWeight, i), sg = co_const_real(cocd::kSpecGravity, i);
      if (!defined(mw) || !defined(sg) || !(sg > 0)) vdef = false;
      else vsum += x(i) * mw / sg;
    }
    for (int k = 0; k < ncol; ++k) {
      mix[k] = def[k] && xsum > 0 ? mix[k] / xsum : kUndefReal;
      cm_setr(dry + kColumns[k].word, mix[k]);
    }
    vsum = vdef && xsum > 0 ? vsum / xsum : kUndefReal;
    if (full) {
      const REAL mw = mix[4];
      cm_setr(dry + srp::kStdDensity, defined(mw) && defined(vsum) && vsum > 0 ? mw / vsum : kUndefReal);
    }
  }

  // Wet part: the water's share mixed in. A water-only phase takes the water
  // component's constants alone; an undefined operand gives undefined.
  const bool wet_water = iwat >= 1 && iwat <= nc && water > 0 && total > 0;
  if (f > 0 || wet_water) {
    for (int k = 0; k < ncol; ++k) {
      REAL v = f > 0 ? mix[k] : 0.0;
      if (wet_water) {
        const REAL cw = co_const_real(kColumns[k].column, iwat);
        v = !defined(cw) || (f > 0 && !defined(mix[k])) ? kUndefReal
                                                        : (1 - f) * cw + (f > 0 ? f * mix[k] : 0.0);
      }
      cm_setr(wet + kColumns[k].word, v);
    }
    if (full) {
      REAL rho = f > 0 ? cm_getr(dry + srp::kStdDensity) : kUndefReal;
      if (wet_water) {
        const REAL mww = co_const_real(cocd::kMolWeight, iwat), sgw = co_const_real(cocd::kSpecGravity, iwat);
        const REAL mw = cm_getr(wet + srp::kMolWeight);
        const bool ok = defined(mww) && defined(sgw) && sgw > 0 && defined(mw) &&
                        (f == 0 || defined(vsum));
        const REAL v = ok ? (1 - f) * (mww / sgw) + (f > 0 ? f * vsum : 0.0) : kUndefReal;
        rho = ok && v > 0 ? mw / v : kUndefReal;
      }
      cm_setr(wet + srp::kStdDensity, rho);
    }
  }

  // Standard liquid densities from the component data's gravity unit to the
  // internal set.
  if (full) {
    const INTEGER ref = g_dmref.w(dmref::kSpecGravity);
    for (INTEGER part : {wet, dry}) {
      const REAL v = cm_getr(part + srp::kStdDensity);
      if ((part == dry && f > 0) || (part == wet && (f > 0 || wet_water)))
        cm_setr(part + srp::kStdDensity, defined(v) ? DMCONV(v, kDimStdDensity, ref, kInternalSet) : v);
    }
  }
  for (int w : kConstantWords) {
    if (!full && (w == srp::kMolWeight || w == srp::kStdDensity || w == srp::kAcentric)) continue;
    STISPT(phase, w, srp::kDryCode);
    if ((f > 0 && !defined(cm_getr(dry + w))) || ((f > 0 || wet_water) && !defined(cm_getr(wet + w))))
      status = 1;
  }
}

void SRPROP(INTEGER request, INTEGER stream, INTEGER phase, INTEGER& status) {
  status = 0;
  const INTEGER sst = ISRSTA(stream);
  if (sst < sr::kNormal) {
    status = sst == sr::kDeclared ? kSrpDeclared : kSrpNoStream;
    return;
  }
  // Phase codes to evaluate, in order.
  std::array<INTEGER, 5> order{};
  int n = 0;
  if (phase == kSrpAllPhases) {
    order = {4, 3, 2, 1, 0};
    n = 5;
  } else if (phase >= 0 && phase <= 4) {
    order[0] = phase;
    n = 1;
  } else {
    status = phase == 5 ? kSrpSelector5 : kSrpBadSelector;
    return;
  }
  const bool alone = n == 1;

  SRSET(stream, kSrWritable);
  const INTEGER before = g_ths.current_set;
  {
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, cm_geti(g_head.cur(sr::kWork).ih(sr::kIhThermo)));
  }
  if (request % 10 != 2) {
    bool dry_formed = false, wet_formed = false;
    cache_at_hand(srp::kDry, stream, dry_formed, "SRPROP");
    cache_at_hand(srp::kWet, stream, wet_formed, "SRPROP");
    // A cache read from the stream takes the stream's present conditions; a
    // new one was initialised when it was formed.
    if (!dry_formed) SRAINI(srp::kDry);
    if (!wet_formed) SRAINI(srp::kWet);
  }

  const CurStream& s = g_head.cur(sr::kWork);
  auto rh = [&](int w) { return cm_getr(s.rh(w)); };
  const INTEGER nc = g_co.nc1();
  const INTEGER iw = g_head.water;
  g_srpw.reserve(nc);
  const bool dens = (request / 10) % 10 > 0;
  bool computed = false;
  bool stop = false;

  for (int k = 0; k < n && !stop; ++k) {
    const INTEGER ph = order[static_cast<std::size_t>(k)];
    PhaseState ps;
    switch (ph) {
      case 0: {
        const REAL rate = rh(sr::kRhRate);
        if (!(defined(rate) && rate > g_gpr.r(gpr::kLimit))) {
          status = kSrpNoRate;
          stop = true;
          continue;
        }
        SXVDRY(iw, 1, cm_rptr(s.vec(kVecWhole, 1)), 1.0, g_srpw.zdry.data(), ps.fdry, ps.fw, ps.wstat, nc);
        ps.xdry = g_srpw.zdry.data();
        break;
      }
      case 1: {
        const REAL fv = rh(sr::kRhVapour);
        if (!(defined(fv) && fv > 0)) {
          if (alone) status = kSrpNoVapour;
          continue;
        }
        SXVDRY(iw, 1, cm_rptr(s.vec(kVecVapour, 1)), fv, g_srpw.ydry.data(), ps.fdry, ps.fw, ps.wstat, nc);
        ps.xdry = g_srpw.ydry.data();
        break;
      }
      case 2: {
        const REAL fl = rh(sr::kRhLiquid), fw = rh(sr::kRhWater);
        const REAL flt = (defined(fl) ? fl : 0.0) + (defined(fw) ? fw : 0.0);
        if (!(flt > 0)) {
          if (alone) status = kSrpNoLiquid;
          continue;
        }
        // The vapour's water-free composition serves the surface tension.
        REAL vd = 0, vw = 0;
        INTEGER vs = 0;
        const REAL fv = rh(sr::kRhVapour);
        SXVDRY(iw, 1, cm_rptr(s.vec(kVecVapour, 1)), defined(fv) ? fv : 0.0, g_srpw.ydry.data(), vd, vw, vs, nc);
        SXLDRY(iw, 1, cm_rptr(s.vec(kVecLiquid, 1)), defined(fl) ? fl : 0.0, defined(fw) ? fw : 0.0,
               g_srpw.xdry.data(), ps.fdry, ps.fw, ps.wstat, nc);
        ps.xdry = g_srpw.xdry.data();
        break;
      }
      default:
        continue;
    }
    const INTEGER wet = wet_part(ph), dry = dry_part(ph);
    if (wet <= 0 || dry <= 0) continue;

    // Constant-based properties.
    bool stale = g_gcl.w(kGclConstants) == 1;
    for (int w : kConstantWords) stale = stale || CKISPT(ph, w, srp::kDryCode);
    if (stale) {
      INTEGER st = 0;
      SRPR01(ph, iw, ps.xdry, ps.fdry + ps.fw, ps.fw, wet, dry, srp::kPartLen, st, nc);
      computed = true;
    }
    if (ph == 0) {
      // Refinery property sets of the whole stream (set 1 generic, set 2
      // user), when requested and the stream is not practically all water.
      const bool refinery = (request / kRefineryDigit) % 10 > 0 && ps.fw < kAllWater && ps.fdry > 0;
      if (refinery) {
        const REAL* z = cm_rptr(s.vec(kVecWhole, 1));
        if (g_sprq.n_generic > 0) STSPRP(z, nc, rps::kGeneric, stream, rh(sr::kRhPres));
        if (g_sprq.n_user > 0) STSPRP(z, nc, rps::kUser, stream, rh(sr::kRhPres));
      }
      continue;
    }

    if (dens) {
      if (densities(ph, stream, wet, dry)) computed = true;
    }
    // Transport properties by the set's methods (vapour slots 13 and 15,
    // liquid slots 12, 14 and 16).
    if (ph == 1) {
      transport(ph, srp::kThermCond, trq::kVapCond, g_thm.trans(3).code, ps, s, wet, dry, computed);
      transport(ph, srp::kViscosity, trq::kVapVisc, g_thm.trans(1).code, ps, s, wet, dry, computed);
    } else {
      transport(ph, srp::kThermCond, trq::kLiqCond, g_thm.trans(4).code, ps, s, wet, dry, computed);
      transport(ph, srp::kViscosity, trq::kLiqVisc, g_thm.trans(2).code, ps, s, wet, dry, computed);
      transport(ph, srp::kSurfTension, trq::kSurface, g_thm.trans(5).code, ps, s, wet, dry, computed);
    }
    // Kinematic viscosities of the liquid from the refinery set, when
    // requested: at the two reference temperatures and the stream's.
    if (ph == 2 && (request / kRefineryDigit) % 10 > 0 && g_sprq.flag[kKvisFlag] == 1 &&
        ps.fw < kAllWater && ps.fdry > 0) {
      const REAL at[] = {g_gpr.r(gpr::kViscRefTemp1), g_gpr.r(gpr::kViscRefTemp2), rh(sr::kRhTemp)};
      for (std::size_t k = 0; k < std::size(at); ++k) {
        REAL nu = kUndefReal;
        rp_kinematic_viscosity(ps.xdry, nc, at[k], nu);
        cm_setr(s.rh(kRhKinematic[k]), nu);
      }
    }
  }

  if (computed && !stop) {
    INTEGER st = 0;
    SRAUX(kSrAuxWrite, srp::kDry, sr::kWork, st);
    SRAUX(kSrAuxWrite, srp::kWet, sr::kWork, st);
  }
  // The Cedar package's derived properties, into the cache just written.
  if (!stop && ISPGET() == edition::kCedar) {
    KSLDRP(stream, company_stream_request(cm_rptr(s.vec(kVecWhole, 1))));
  }
  if (before > 0 && g_ths.current_set != before) {
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, before);
  }
}

void srprop_forget() { g_dmemo = DensityMemos{}; }

REAL sr_cache_word(INTEGER kind, int part, int w) {
  const bool wet = kind == srp::kWet;
  if (part < 1 || part > (wet ? kWetCount : kDryCount)) return kUndefReal;
  const INTEGER at = g_ent.rf((wet ? rf::kK6Reals : rf::kK7Reals) + part - 1);
  if (at <= 0) return kUndefReal;
  return cm_getr(at + w);
}

void SRINF1(INTEGER stream, SrSummary& s, INTEGER& status) {
  s = SrSummary{};
  status = 0;
  if (ISRSTA(stream) < sr::kNormal) {
    status = 1;
    return;
  }
  SRSET(stream, kSrWritable);
  const CurStream& c = g_head.cur(sr::kWork);
  auto rh = [&](int w) { return cm_getr(c.rh(w)); };
  auto fraction = [](REAL f) {
    if (!defined(f) || f < kMinMolarFrac) return 0.0;
    return f > kMaxMolarFrac ? 1.0 : f;
  };
  REAL fv = fraction(rh(sr::kRhVapour)), fl = fraction(rh(sr::kRhLiquid)),
       fw = fraction(rh(sr::kRhWater)), f4 = fraction(rh(sr::kRhSolid));
  const REAL sum = fv + fl + fw + f4;
  if (sum > kMinMolarFrac) {
    fv /= sum;
    fl /= sum;
    fw /= sum;
    f4 /= sum;
  }
  s.vapour = fv;
  s.hc_liquid = fl;
  s.water = fw;
  s.fourth = f4;
  s.liquid = fl + fw;

  const REAL rate = rh(sr::kRhRate), rate2 = rh(sr::kRhRate2);
  const bool has_rate = defined(rate) && rate > 0;
  const bool has_rate2 = defined(rate2) && rate2 > 0;
  if (!has_rate) {
    if (!has_rate2) {
      s = SrSummary{};
      status = 1;
      return;
    }
    s.vapour = s.liquid = s.hc_liquid = s.water = s.fourth = 0.0;
    s.mass_vapour = s.mass_liquid = s.mass_hc_liquid = s.mass_water = s.mass_fourth = 0.0;
    s.mass_solid = s.mass_fourth_solid = 1.0;
    s.phase = srph::kSolid;
    return;
  }

  // Molecular weights of the phases from their component vectors.
  const INTEGER nc = g_co.nc1();
  auto phase_mw = [&](int v) {
    REAL m = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      const REAL x = cm_getr(c.vec(v, static_cast<int>(i)));
      if (!defined(x)) return kUndefReal;
      if (x == 0.0) continue;
      const REAL mw = co_const_real(cocd::kMolWeight, i);
      if (!defined(mw)) return kUndefReal;
      m += x * mw;
    }
    return m;
  };
  const INTEGER iw = g_head.water;
  s.mw_vapour = phase_mw(kVecVapour);
  const REAL mw_hc = phase_mw(kVecLiquid);
  s.mw_fourth = phase_mw(kVecFourth);
  const REAL mw_w = iw >= 1 && iw <= nc ? co_const_real(cocd::kMolWeight, iw) : 0.0;
  // A phase that is absent does not need its molecular weight.
  auto term = [](REAL mw, REAL f) { return f > 0 ? product(mw, f) : 0.0; };
  auto add = [](REAL a, REAL b) { return defined(a) && defined(b) ? a + b : kUndefReal; };
  s.mw = add(add(term(s.mw_vapour, fv), term(mw_hc, fl)), add(term(mw_w, fw), term(s.mw_fourth, f4)));
  const REAL liq = add(term(mw_hc, fl), term(mw_w, fw));
  s.mw_liquid = s.liquid > kMinMolarFrac ? (defined(liq) ? liq / s.liquid : kUndefReal) : 0.0;

  // Mass fractions.
  const REAL base = defined(s.mw) ? (has_rate2 ? rate2 : 0.0) / rate + s.mw : kUndefReal;
  if (!defined(base)) {
    s.mass_vapour = s.mass_liquid = s.mass_hc_liquid = s.mass_water = s.mass_fourth = kUndefReal;
    s.mass_solid = s.mass_fourth_solid = kUndefReal;
    s.phase = kUndefInt;
    return;
  }
  const REAL factor = rate < kMinMassBase || base < kMinMassBase ? 0.0 : 1.0 / base;
  s.mass_vapour = factor * term(s.mw_vapour, fv);
  s.mass_hc_liquid = factor * term(mw_hc, fl);
  s.mass_water = factor * term(mw_w, fw);
  s.mass_fourth = factor * term(s.mw_fourth, f4);
  s.mass_solid = 1.0 - (s.mass_vapour + s.mass_hc_liquid + s.mass_water + s.mass_fourth);
  s.mass_liquid = s.mass_hc_liquid + s.mass_water;
  s.mass_fourth_solid = s.mass_fourth + s.mass_solid;
  if (s.mass_vapour > kPhaseMass) s.phase = srph::kVapour;
  else if (s.mass_water > kPhaseMass) s.phase = srph::kWater;
  else if (s.mass_liquid > kPhaseMass) s.phase = srph::kLiquid;
  else if (s.mass_fourth_solid > kPhaseMass) s.phase = srph::kSolid;
  else s.phase = srph::kMixed;
}

}  // namespace tvx
