// The vapour enthalpy calculator HVCALC and the pieces the liquid enthalpy,
// entropy and density calculators share with it (hvcalc.hpp): the water-free
// composition, the ideal-gas sums, the departure by method code and the
// cubic route with its caches.
#include "thermo/hvcalc.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/syinit.hpp"
#include "eos/dimrex.hpp"
#include "eos/leekes.hpp"
#include "eos/tlaeos.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlcmix.hpp"
#include "eos/tlgemx.hpp"
#include "eos/tlhocv.hpp"
#include "eos/tlkdmx.hpp"
#include "eos/tlsaft.hpp"
#include "eos/tltbmx.hpp"
#include "eos/tltvir.hpp"
#include "eos/tlunif.hpp"
#include "eos/xbwrs.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hvset.hpp"
#include "thermo/jongrh.hpp"
#include "thermo/leekh.hpp"
#include "thermo/setcmp.hpp"
#include "thermo/svcscope.hpp"
#include "thermo/thhook.hpp"
#include "thermo/thstat.hpp"
#include "thermo/tlcpex.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

PhaseCalcWork g_phc;

namespace {

constexpr REAL kR = kGasConstant;
constexpr INTEGER kOptIdealDeparture = 3;  // option digit: ideal gas plus departure
constexpr REAL kDt122 = 1e-4;              // relative temperature step of code 122
constexpr int kAlphaLd = 3;                // alpha parameters per component

// Alpha functions, interaction values, mixture parameters and solver
// outputs of the cubic route. The alpha and interaction values are reused
// while the cache words of the method data block allow it and the block,
// set, code and component count are those they were made for.
struct CubicCache {
  INTEGER addr = 0, set = kUndefInt, code = 0, nc = 0;
  REAL t = kUndefReal;
  int level = 0;  // the level the pair values were made to (1: no temperature derivatives)
  std::vector<REAL> sqa, a, da, d2a;
  std::vector<REAL> k1, dk1, d2k1, k2, dk2, d2k2;
  std::vector<REAL> abar, dabart, dabarn, bbar, dbbart, dbbarn;
  std::vector<REAL> phi, dphit, dphip, dphin, dhn, dzn;

  // The n x n composition matrices only for a call that asks for them
  // (level 4), the temperature derivatives of the pair values only for one
  // that asks for derivatives (level 2 and up), the second pair order only
  // for a code that has one: a property of many components then never holds
  // them (a density of 300 components holds one pair vector of 45,000
  // values, not three).
  void reserve(int n, int np, bool matrices, bool pair_derivatives, bool second_order) {
    const auto un = static_cast<std::size_t>(n), un2 = un * un;
    const auto up = static_cast<std::size_t>(np);
    for (auto* v : {&sqa, &a, &da, &d2a, &abar, &dabart, &bbar, &dbbart, &phi, &dphit, &dphip,
                    &dhn, &dzn})
      if (v->size() < un) v->resize(un);
    if (matrices)
      for (auto* v : {&dabarn, &dbbarn, &dphin})
        if (v->size() < un2) v->resize(un2);
    if (k1.size() < up) k1.resize(up);
    if (second_order && k2.size() < up) k2.resize(up);
    if (pair_derivatives) {
      for (auto* v : {&dk1, &d2k1})
        if (v->size() < up) v->resize(up);
      if (second_order)
        for (auto* v : {&dk2, &d2k2})
          if (v->size() < up) v->resize(up);
    }
  }
};

CubicCache g_cubic;

// The kept results of the cubic route while a sharing scope is open: the
// last few phase states, each valid only for the alpha and interaction
// values it was computed with (a refresh of them forgets every kept
// result); a new state takes the place of the oldest.
struct CubicShared {
  bool valid = false;
  INTEGER code = 0, phase = 0, nc = 0, water = 0;
  bool one_fluid = false;
  int level = 0;
  REAL t = 0, p = 0, z = 0, hdep = 0, dh = 0, sdep = 0;
  INTEGER iroot = 1;
  std::vector<REAL> x;
};
struct CubicShare {
  static constexpr int kKept = 4;
  int depth = 0;
  int next = 0;  // the entry the next new state takes
  CubicShared kept[kKept];
  CubicShareCount count;
  void forget() {
    for (CubicShared& k : kept) k.valid = false;
  }
};
CubicShare g_cshare;

}  // namespace

CubicPseudoCount g_cpseudo;

namespace {

// Cache words of a cubic method data block: switch, valid flag and cached
// level, the last three words of integer sector 1 (for code 122 the words
// NC + 1 to NC + 3). A sector without room after the alpha form codes has no
// cache words.
constexpr INTEGER kCacheOff = 1;     // switch 1 recomputes every call
constexpr INTEGER kCacheByTemp = 2;  // switch 2 keeps the values of one temperature
constexpr INTEGER kCacheWords = 3;

// Codes whose pair data hold the interaction coefficients of two pair orders.
bool two_orders(INTEGER code) {
  return code == 111 || code == 114 || code == 116 || code == 117 || code == 121 ||
         code == 122 || code == 502;
}

// Mixing rules of this library by cubic code.
enum class Rule { kNone, kClassical, kWaterTerm, kLinear, kPower, kTbmx, kNrtl, kUnifac };

Rule rule_of(INTEGER code) {
  switch (code) {
    case 101: case 102: case 124: return Rule::kClassical;
    case 108: return Rule::kWaterTerm;
    case 111: case 114: return Rule::kLinear;
    case 116: case 117: case 502: return Rule::kPower;
    case 121: case 122: return Rule::kTbmx;
    case 109: case 112: return Rule::kNrtl;
    case 113: return Rule::kUnifac;
    default: return Rule::kNone;  // codes no rule names
  }
}

// Alpha functions and the interaction values at T into the cache; the
// interaction values' temperature derivatives when pair_level is 2 or more.
void cubic_temperature_terms(const CubicBlock& blk, INTEGER code, REAL t, int level,
                             int pair_level) {
  CubicCache& c = g_cubic;
  const int nc = blk.nc, np = blk.np();
  TLALFA(blk.sqac(), blk.par(), blk.iform(), level, kAlphaLd, nc, t, blk.tc(), c.sqa.data(),
         c.a.data(), c.da.data(), c.d2a.data());
  const Rule rule = rule_of(code);
  if (nc < 2 || rule == Rule::kNrtl || rule == Rule::kUnifac) return;  // no pair terms
  const REAL t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  const int stride = two_orders(code) ? 2 * np : np;
  const Vec<const REAL> e(blk.pairs(), 3 * stride);
  if (pair_level < 2) {
    for (int k = 1; k <= np; ++k) {
      const REAL q = 1 - (e(k) + e(stride + k) / t + e(2 * stride + k) / t2);
      const auto i = static_cast<std::size_t>(k - 1);
      if (!two_orders(code)) {
        c.k1[i] = q;
        continue;
      }
      c.k1[i] = 1 - q;
      c.k2[i] = e(np + k) + e(stride + np + k) / t + e(2 * stride + np + k) / t2;
    }
    return;
  }
  for (int k = 1; k <= np; ++k) {
    const REAL k0 = e(k), kk1 = e(stride + k), kk2 = e(2 * stride + k);
    const REAL q = 1 - (k0 + kk1 / t + kk2 / t2);
    const REAL dq = kk1 / t2 + 2 * kk2 / t3;
    const REAL d2q = -2 * kk1 / t3 - 6 * kk2 / t4;
    const auto i = static_cast<std::size_t>(k - 1);
    if (!two_orders(code)) {
      c.k1[i] = q;
      c.dk1[i] = dq;
      c.d2k1[i] = d2q;
      continue;
    }
    c.k1[i] = 1 - q;
    c.dk1[i] = -dq;
    c.d2k1[i] = -d2q;
    const REAL r0 = e(np + k), r1 = e(stride + np + k), r2 = e(2 * stride + np + k);
    c.k2[i] = r0 + r1 / t + r2 / t2;
    c.dk2[i] = -r1 / t2 - 2 * r2 / t3;
    c.d2k2[i] = 2 * r1 / t3 + 6 * r2 / t4;
  }
}

}  // namespace

void phc_reserve(INTEGER n) {
  const auto un = static_cast<std::size_t>(std::max<INTEGER>(n, 1));
  PhaseCalcWork& w = g_phc;
  if (w.ip.size() < un) w.ip.resize(un);
  for (auto* v : {&w.xd, &w.hcomp, &w.hl, &w.dhl, &w.hv, &w.dhv, &w.pdep, &w.scomp, &w.scr})
    if (v->size() < un) v->resize(un);
}

void phc_forget() {
  g_phc = PhaseCalcWork{};
  g_cubic = CubicCache{};
  g_cshare = CubicShare{};
  g_cpseudo = CubicPseudoCount{};
}

CubicShareScope::CubicShareScope() { ++g_cshare.depth; }

CubicShareScope::~CubicShareScope() {
  if (--g_cshare.depth <= 0) {
    g_cshare.depth = 0;
    g_cshare.forget();
  }
}

CubicShareCount cubic_share_count() { return g_cshare.count; }

void phase_prepare(INTEGER nc, REAL p, const REAL* x) {
  phc_reserve(nc);
  PhaseCalcWork& w = g_phc;
  SETCMP(nc, x, w.xd.data(), w.ip.data(), 1, g_head.water, kPhaseThresh, w.dry, w.total);
  w.pdry = w.dry * p;
}

CalcRoute calc_entry(const ThMethodRec& rec, void (*loader)(), INTEGER nc, REAL p, const REAL* x) {
  CalcRoute r;
  r.code = rec.code;
  r.opt = rec.option % 10;
  r.user = r.code >= ukhs::kFirstCode && r.code <= ukhs::kLastCode;
  r.cls = ISSPEC(r.code);
  if (!r.user && r.cls == 0) loader();
  phase_prepare(nc, p, x);
  return r;
}

bool user_route(const CalcRoute& r, INTEGER slot, INTEGER kind, INTEGER phase, INTEGER nc,
                const REAL* x, REAL t, REAL p, INTEGER kder, REAL& v, REAL& dv, REAL& dep,
                REAL& z, INTEGER kcomp) {
  INTEGER done = 0;
  REAL ddep = 0, scratch = 0;
  const bool vap = phase == kPhVapour;
  UKHS(r.code, slot, kind, phase, nc, x, x, x, t, p, kder, v, dv, dep, ddep, done,
       vap ? scratch : z, vap ? z : scratch, kcomp);
  return done == 1;
}

void liquid_above_tc(INTEGER i, REAL tc, REAL t, REAL p, INTEGER kder, REAL& hl, REAL& dhl) {
  REAL hc = 0, dd = 0, hb = 0, slope = 0;
  XPCALC(xpt::kLiquidH, ICORRS(xpt::kLiquidH), 1, i, 0, 0, tc, p, &hc, &dd);
  XPCALC(xpt::kLiquidH, ICORRS(xpt::kLiquidH), 1, i, 1, 0, comp_const(xpc::kTb, i), p, &hb,
         &slope);
  hl = hc + (t - tc) * slope;
  if (kder > 0) dhl = slope;
}

void company_not_available(REAL& v, REAL& dv, INTEGER& ierr) {
  v = dv = kUndefReal;
  ierr = kNotAvailable;
}

bool ideal_gas_code(INTEGER code) { return code == 107 || code == 1 || code == 5; }

int block_count(INTEGER code, INTEGER nc) {
  const ThMethodBlock& m = g_thm;
  const Rule rule = rule_of(code);
  const int n = static_cast<int>(nc), nt = static_cast<int>(g_co.total());
  if (nt <= n || rule == Rule::kNrtl || rule == Rule::kUnifac) return n;
  const CubicBlock full{nullptr, nullptr, nt, cubic_pair_words(static_cast<int>(code))};
  return m.isec_len >= nt + kCacheWords && full.w_end_pairs() <= m.rsec_len ? nt : n;
}

namespace {

// x of n components followed by zeros up to nb (kept between calls).
const REAL* padded(const REAL* x, int n, int nb) {
  static std::vector<REAL> w;
  if (w.size() < static_cast<std::size_t>(nb)) w.resize(static_cast<std::size_t>(nb));
  std::copy_n(x, n, w.begin());
  std::fill(w.begin() + n, w.begin() + nb, 0.0);
  return w.data();
}

}  // namespace

INTEGER cubic_route(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd,
                    int level, REAL& z, REAL& hdep, REAL& dh, REAL& sdep) {
  const Rule rule = rule_of(code);
  if (rule == Rule::kNone || nc < 1 || g_thm.rsec_len <= 0 || g_thm.isec_len <= 0)
    return kNotAvailable;
  const ThMethodBlock& m = g_thm;
  // Codes 109 and 112: the NRTL data from real word 6 NC + 3 (all but the
  // last NC words) and integer word NC + 1; code 113: the UNIFAC data first,
  // the per-component words last. Neither has cache words.
  const bool nrtl = rule == Rule::kNrtl, unifac = rule == Rule::kUnifac;
  // A block of more components than the call's: the composition padded with
  // zeros to its count gives the full-count result of the same mixture.
  const int n0 = block_count(code, nc);
  if (n0 > nc) xd = padded(xd, nc, n0);
  const CubicBlock blk =
      unifac ? unifac_block_view(cm_iptr(m.isec_pos + 1), static_cast<int>(m.isec_len),
                                 cm_rptr(m.rsec_pos + 1), static_cast<int>(m.rsec_len), n0)
             : CubicBlock{cm_iptr(m.isec_pos + 1), cm_rptr(m.rsec_pos + 1), n0,
                          cubic_pair_words(static_cast<int>(code))};
  if (unifac ? m.rsec_len <= 6 * nc || m.isec_len <= nc + unifac::kWordMainGroup
      : nrtl ? m.rsec_len <= 7 * nc + 2 || m.isec_len <= nc
             : blk.q == 0 || blk.w_end_pairs() > m.rsec_len || m.isec_len < nc)
    return kNotAvailable;
  CubicCache& c = g_cubic;
  // Pair values without temperature derivatives for a call that asks none.
  const int pair_level = level >= 2 ? 3 : 1;
  c.reserve(blk.nc, blk.np(), level >= 4, pair_level >= 2, two_orders(code));

  // Alpha and interaction cache.
  const bool words = !nrtl && !unifac && m.isec_len >= nc + kCacheWords;
  INTEGER* cw =
      words ? cm_iptr(m.isec_pos + (code == 122 ? n0 : m.isec_len - kCacheWords) + 1) : nullptr;
  const INTEGER sw = words ? cw[0] : 0;
  // Values of another block, temperature or data state (stale), or the same
  // values made again for a higher level than the last call's.
  const bool stale = !words || sw == kCacheOff || cw[1] == 0 || IRDIFF(t, c.t) != 0 ||
                     c.addr != g_mdc.res_addr || c.set != g_ths.current_set || c.code != code ||
                     c.nc != n0;
  const bool fresh = stale || cw[2] < level || c.level < pair_level;
  if (fresh) {
    cubic_temperature_terms(blk, code, t, std::max(level, 3), pair_level);
    c.level = pair_level;
    c.addr = g_mdc.res_addr;
    c.set = g_ths.current_set;
    c.code = code;
    c.nc = n0;
    c.t = kUndefReal;
    if (words && sw == kCacheByTemp) {
      cw[1] = 1;
      c.t = t;
    }
  }
  if (words) cw[2] = level;

  // A kept result of this phase state while a sharing scope is open.
  const int n = blk.nc, np = blk.np();
  const INTEGER water = g_head.water;
  CubicShared* keep = nullptr;
  if (g_cshare.depth > 0 && level < 4) {
    CubicShare& cs = g_cshare;
    if (stale) cs.forget();
    for (const CubicShared& k : cs.kept) {
      if (!(k.valid && k.t == t && k.p == p && k.phase == phase && k.code == code &&
            k.nc == n0 && k.water == water && k.one_fluid == g_phsvc.opt.one_fluid &&
            level <= k.level &&
            std::equal(xd, xd + n, k.x.begin())))
        continue;
      ++cs.count.shared;
      if (k.iroot == 0) ++g_cpseudo.roots;
      z = k.z;
      if (level >= 2) {
        hdep = k.hdep;
        sdep = k.sdep;
      }
      dh = level >= 3 ? k.dh : 0.0;
      return 0;
    }
    keep = &cs.kept[cs.next];
    cs.next = (cs.next + 1) % CubicShare::kKept;
    ++cs.count.evaluated;
  }

  // Mixing rule of the code, then the solver.
  REAL am = 0, dam = 0, d2am = 0, bm = 0, dbm = 0, d2bm = 0;
  switch (rule) {
    case Rule::kClassical:
      TLCMIX(c.sqa.data(), c.da.data(), c.d2a.data(), blk.b(), c.k1.data(), c.dk1.data(),
             c.d2k1.data(), level, np, n, xd, am, dam, d2am, c.abar.data(), c.dabart.data(),
             c.dabarn.data(), bm, dbm, d2bm, c.bbar.data(), c.dbbart.data(), c.dbbarn.data());
      break;
    case Rule::kWaterTerm: {
      const INTEGER iw = g_head.water > 0 && g_head.water <= nc ? g_head.water : 0;
      TLKDMX(c.sqa.data(), c.da.data(), c.d2a.data(), blk.b(), c.k1.data(), c.dk1.data(),
             c.d2k1.data(), blk.gw(), static_cast<int>(iw), level, np, n, t,
             iw > 0 ? blk.tc()[iw - 1] : 1.0, xd, am, dam, d2am, c.abar.data(), c.dabart.data(),
             c.dabarn.data(), bm, dbm, d2bm, c.bbar.data(), c.dbbart.data(), c.dbbarn.data());
      break;
    }
    case Rule::kLinear:
      TLPRMX(c.sqa.data(), c.da.data(), c.d2a.data(), blk.b(), c.k1.data(), c.dk1.data(),
             c.d2k1.data(), c.k2.data(), c.dk2.data(), c.d2k2.data(), level, np, n, xd, am, dam,
             d2am, c.abar.data(), c.dabart.data(), c.dabarn.data(), bm, dbm, d2bm,
             c.bbar.data(), c.dbbart.data(), c.dbbarn.data());
      break;
    case Rule::kPower: {
      const REAL* cc = blk.pairs() + 6 * np;
      TLMDMX(c.sqa.data(), c.da.data(), c.d2a.data(), blk.b(), c.k1.data(), c.dk1.data(),
             c.d2k1.data(), c.k2.data(), c.dk2.data(), c.d2k2.data(), cc, cc + np, level, np, n,
             xd, am, dam, d2am, c.abar.data(), c.dabart.data(), c.dabarn.data(), bm, dbm, d2bm,
             c.bbar.data(), c.dbbart.data(), c.dbbarn.data());
      break;
    }
    case Rule::kTbmx: {
      // P and Q the two pair orders, then the exponent pair vectors.
      const REAL* al = blk.pairs() + 6 * np;
      TLTBMX(c.sqa.data(), c.da.data(), c.d2a.data(), blk.b(), c.k1.data(), c.dk1.data(),
             c.d2k1.data(), c.k2.data(), c.dk2.data(), c.d2k2.data(), al, al + np, level, np, n,
             xd, t, am, dam, d2am, c.abar.data(), c.dabart.data(), c.dabarn.data(), bm, dbm,
             d2bm, c.bbar.data(), c.dbbart.data(), c.dbbarn.data());
      break;
    }
    case Rule::kNrtl:
      nrtl_rule(c.a.data(), c.da.data(), c.d2a.data(), blk.b(), cm_rptr(m.rsec_pos + blk.w_pairs()),
                static_cast<int>(m.rsec_len - 7 * nc - 2), blk.isec + nc,
                static_cast<int>(m.isec_len - nc), t, p, level, n, blk.delta1(), blk.delta2(), xd,
                am, dam, d2am, c.abar.data(), c.dabart.data(), c.dabarn.data(), bm, dbm, d2bm,
                c.bbar.data(), c.dbbart.data(), c.dbbarn.data());
      break;
    case Rule::kUnifac:
      unifac_rule(c.a.data(), c.da.data(), c.d2a.data(), blk.b(), cm_rptr(m.rsec_pos + 1),
                  static_cast<int>(m.rsec_len) - 6 * n, cm_iptr(m.isec_pos + 1),
                  static_cast<int>(m.isec_len) - n, t, p, level, n, xd, am, dam, d2am,
                  c.abar.data(), c.dabart.data(), c.dabarn.data(), bm, dbm, d2bm, c.bbar.data(),
                  c.dbbart.data(), c.dbbarn.data());
      break;
    case Rule::kNone:
      return kNotAvailable;
  }
  const REAL d1 = unifac ? 0.0 : blk.delta1(), d2 = unifac ? 0.0 : blk.delta2();
  REAL dzdt = 0, dzdp = 0, cpdep = 0, cvdep = 0, cpcv = 0;
  CubicRoot root;  // the association's root is a true one: it has no pseudo-root
  // Code 122 with hydrogen fluoride present solves the association with the
  // cubic; its entropy departure, relative to the ideal gas at (T, P), is
  // moved to the reference pressure of the other routes.
  const int ihf =
      code == 122 ? hf_component(blk.isec, static_cast<int>(m.isec_len), n, n, xd) : 0;
  if (ihf > 0) {
    TLAEOS(am, dam, d2am, c.abar.data(), c.dabart.data(), c.dabarn.data(), bm, dbm, d2bm,
           c.bbar.data(), c.dbbart.data(), c.dbbarn.data(), static_cast<int>(phase), level, n, p,
           kDepRefPres, blk.delta1(), blk.delta2(), t, z, dzdt, dzdp, c.phi.data(),
           c.dphit.data(), c.dphip.data(), c.dphin.data(), hdep, sdep, cpdep, cvdep, cpcv,
           c.dhn.data(), c.dzn.data(), 0, ihf, root.iroot, xd[ihf - 1], xd);
    if (level >= 2) sdep -= std::log(p / kDepRefPres);
  } else {
    // A phase a service names the one fluid of the state: where the cubic
    // has a single root, of the other kind, that root stands for the phase.
    const int keep_lone = g_phsvc.opt.one_fluid ? 1 : 0;
    for (int nopsd = 0; nopsd <= keep_lone; ++nopsd) {
      TLCEOS(am, dam, d2am, c.abar.data(), c.dabart.data(), c.dabarn.data(), bm, dbm, d2bm,
             c.bbar.data(), c.dbbart.data(), c.dbbarn.data(), static_cast<int>(phase), level, n,
             p, kDepRefPres, d1, d2, t, z, dzdt, dzdp, c.phi.data(), c.dphit.data(),
             c.dphip.data(), c.dphin.data(), hdep, sdep, cpdep, cvdep, cpcv, c.dhn.data(),
             c.dzn.data(), nopsd, root);
      if (root.iroot != 0 || root.lone == 0) break;
    }
  }
  dh = level >= 3 ? cpdep : 0.0;
  if (root.iroot == 0) ++g_cpseudo.roots;
  if (keep != nullptr) {
    CubicShared& k = *keep;
    k.valid = true;
    k.code = code;
    k.phase = phase;
    k.nc = n0;
    k.water = water;
    k.one_fluid = g_phsvc.opt.one_fluid;
    k.level = level;
    k.t = t;
    k.p = p;
    k.z = z;
    k.hdep = hdep;
    k.dh = dh;
    k.sdep = sdep;
    k.iroot = root.iroot;
    k.x.assign(xd, xd + n);
  }
  if (level >= 4 && ihf == 0)  // the association gives no partial departures
    for (INTEGER i = 0; i < nc; ++i) g_phc.pdep[static_cast<std::size_t>(i)] = hdep + c.dhn[static_cast<std::size_t>(i)];
  return 0;
}

namespace {

// A compressibility computed on the method data: positive and usable, else
// the data were not the method's.
INTEGER checked_z(INTEGER rc, REAL z) { return rc == 0 && !(is_usable(z) && z > 0) ? kNotAvailable : rc; }

}  // namespace

INTEGER cubic_z(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd, REAL& z) {
  REAL hdep = 0, dh = 0, sdep = 0;
  INTEGER rc = cubic_route(code, phase, nc, t, p, xd, 1, z, hdep, dh, sdep);
  rc = checked_z(rc, z);
  if (rc != 0 || code != 124) return rc;
  const CubicBlock blk{nullptr, cm_rptr(g_thm.rsec_pos + 1), block_count(code, nc),
                       cubic_pair_words(124)};
  if (blk.w_shift() + nc - 1 > g_thm.rsec_len) return kNotAvailable;
  const REAL z0 = z;
  TLPENE(z0, t, p, static_cast<int>(nc), blk.shift(), xd, z);
  return 0;
}

namespace {

// Work of the non-cubic models (grown, never released).
struct ModelWork {
  std::vector<REAL> y, phi, dphit, dphip, dphin, tri, scr, dhn;
  std::vector<INTEGER> iw;
};
ModelWork g_mw;

void grow(std::vector<REAL>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
}

}  // namespace

INTEGER model_departure(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd,
                        int level, REAL& z, REAL& hdep, REAL& dh, REAL& sdep) {
  const ThMethodBlock& m = g_thm;
  const int n = static_cast<int>(nc), nq = n * (n + 1) / 2;
  if (n < 1 || m.rsec_len <= 0) return kNotAvailable;
  const REAL* rsec = cm_rptr(m.rsec_pos + 1);
  ModelWork& w = g_mw;
  const auto un = static_cast<std::size_t>(n);
  for (auto* v : {&w.y, &w.phi, &w.dphit, &w.dphip, &w.dhn})
    grow(*v, un);
  grow(w.dphin, un * un);
  REAL cpdep = 0, cvdep = 0, cpcv = 0;
  const bool vapour_only = code == 115 || code == 123 || code == 210;
  if (vapour_only && phase != kPhVapour) return kNotAvailable;
  switch (code) {
    case 115: {  // Hayden-O'Connell: eta triangle, then mu, Pc, radius of gyration, Tc
      if (m.rsec_len < nq + 4 * n) return kNotAvailable;
      const auto nscr = static_cast<std::size_t>(hoc_scratch_length(n));
      grow(w.tri, static_cast<std::size_t>(7 * nq + n));  // six triangles, K, monomers
      grow(w.scr, nscr);
      REAL* tr = w.tri.data();
      const REAL* mu = rsec + nq;
      int st = 0;
      REAL xiinv = 0, dzdt = 0, dzdp = 0;
      TLHOCV(mu, rsec, level, 9, nq, n, p, mu + n, mu + 2 * n, t, mu + 3 * n, xd, st, xiinv, z,
             dzdt, dzdp, w.phi.data(), w.dphit.data(), w.dphip.data(), w.dphin.data(), hdep, sdep,
             cpdep, cvdep, cpcv, tr, tr + nq, tr + 2 * nq, tr + 3 * nq, tr + 4 * nq, tr + 5 * nq,
             tr + 6 * nq, tr + 7 * nq, w.scr.data(), static_cast<int>(nscr));
      if (st != 0) return st;
      break;
    }
    case 123: {  // dimerisation: A and B association triangles
      if (m.rsec_len < 2 * nq) return kNotAvailable;
      const auto nrw = static_cast<std::size_t>(dimrex_real_work(n));
      grow(w.scr, nrw);
      if (w.iw.size() < 2 * un) w.iw.resize(2 * un);
      std::copy_n(xd, n, w.y.data());  // DIMREX normalises in place
      DIMREX(t, p, 2, n, w.y.data(), w.iw.data(), 2 * n, w.scr.data(), static_cast<int>(nrw),
             w.phi.data(), w.dphit.data(), z, rsec, rsec + nq, hdep, cpdep, cvdep, cpcv, sdep,
             level);
      break;
    }
    case 210: {  // virial: the departures of the second coefficient
      if (m.rsec_len < virial_data_words(n)) return kNotAvailable;
      grow(w.tri, static_cast<std::size_t>(3 * nq));
      VirialPhase o;
      virial_phase(rsec, n, xd, p, t, w.phi.data(), w.dphit.data(), nullptr, nullptr, o,
                   w.tri.data());
      z = o.z;
      hdep = o.hdep;
      sdep = o.sdep;
      cpdep = o.cpdep;
      break;
    }
    case 125: case 127: case 126: case 128: {
      // SAFT and PHSC: their entropy departure is already relative to the
      // reference pressure.
      const bool saft = code == 125 || code == 127;
      if (m.rsec_len < chain_data_words(saft, n)) return kNotAvailable;
      ChainOut o;
      chain_block(saft, rsec, n, n, t, p, xd, static_cast<int>(phase), level, o, nullptr,
                  nullptr, nullptr, nullptr, w.dhn.data());
      z = o.z;
      hdep = o.hdep;
      sdep = o.sdep;
      dh = level >= 3 ? o.cpdep : 0.0;
      if (level >= 4)
        for (int i = 0; i < n; ++i)
          g_phc.pdep[static_cast<std::size_t>(i)] = hdep + w.dhn[static_cast<std::size_t>(i)];
      return 0;
    }
    default:
      return kNotAvailable;
  }
  // The vapour-only models give S^R relative to the ideal gas at (T, P).
  if (level >= 2) sdep -= std::log(p / kDepRefPres);
  dh = level >= 3 ? cpdep : 0.0;
  return 0;
}

namespace {

INTEGER noncubic_z_of(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd,
                      REAL& z) {
  const ThMethodBlock& m = g_thm;
  if (nc < 1 || m.rsec_len <= 0) return kNotAvailable;
  const REAL* rsec = cm_rptr(m.rsec_pos + 1);
  switch (code) {
    case 203: case 204: case 211: case 212: case 213: case 214:  // Lee-Kesler
      if (m.rsec_len < lk_sector_words(static_cast<int>(code), static_cast<int>(nc)))
        return kNotAvailable;
      return LEEKZ(t, p, xd, z, rsec, nullptr, nullptr, nullptr, static_cast<int>(nc), 0,
                   static_cast<int>(phase), 0, 0, static_cast<int>(code));
    case 110:  // BWRS
      if (m.rsec_len < bwrs_sector_words(static_cast<int>(nc))) return kNotAvailable;
      BWRSZZ(t, p, xd, z, rsec, g_phc.ip.data(), nullptr, static_cast<int>(nc), nullptr,
             static_cast<int>(phase), 0);
      return 0;
    case 115: case 123: case 210:            // vapour-only models
    case 125: case 126: case 127: case 128: {  // SAFT, PHSC
      REAL hdep = 0, dh = 0, sdep = 0;
      return model_departure(code, phase, nc, t, p, xd, 1, z, hdep, dh, sdep);
    }
    default:
      return kNotAvailable;
  }
}

}  // namespace

INTEGER noncubic_z(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p, const REAL* xd,
                   REAL& z) {
  const INTEGER rc = noncubic_z_of(code, phase, nc, t, p, xd, z);
  return checked_z(rc, z);
}

namespace {

// Method data too short for the equation of state: no departure.
INTEGER no_data(REAL& hdep, REAL& dh, REAL& sdep) {
  hdep = dh = sdep = kUndefReal;
  return kNotAvailable;
}

}  // namespace

namespace {

INTEGER departure_of(INTEGER code, INTEGER phase, bool entropy, INTEGER nc, REAL t, REAL p,
                     const REAL* xd, int level, REAL& z, REAL& hdep, REAL& dh, REAL& sdep) {
  if (ideal_gas_code(code)) {
    z = 1.0;
    hdep = dh = 0.0;
    sdep = -std::log(p / kDepRefPres);
    return 0;
  }
  const ThMethodBlock& m = g_thm;
  const REAL* rsec = m.rsec_len > 0 ? cm_rptr(m.rsec_pos + 1) : nullptr;
  const INTEGER* isec = m.isec_len > 0 ? cm_iptr(m.isec_pos + 1) : nullptr;
  const INTEGER kder = level >= 3 ? 1 : 0;
  INTEGER st = 0;
  REAL scratch = 0;
  switch (code) {
    case 201: case 215: case 216: case 217: case 218:  // Curl-Pitzer
      if (entropy) return CURLPS(nc, phase, t, p, xd, sdep, rsec, m.rsec_len, code);
      if (m.rsec_len < cp_sector_words(code, nc)) return no_data(hdep, dh, sdep);
      {
        const INTEGER rec[1] = {code};
        REAL omm = 0.0, pr = 0.0, tr = 0.0;
        TLCPEX(phase, nc, rec, rsec, m.rsec_len, xd, t, p, omm, pr, tr, hdep, dh, st);
      }
      return st;
    case 203: case 204: case 211: case 212: case 213: case 214:  // Lee-Kesler
      if (m.rsec_len < lk_sector_words(static_cast<int>(code), static_cast<int>(nc)))
        return no_data(hdep, dh, sdep);
      if (entropy)
        LEEKS(t, p, xd, sdep, scratch, z, rsec, isec, nc, phase, kder, 0, code, st);
      else
        LEEKH(t, p, xd, hdep, dh, z, rsec, isec, nc, phase, kder, 0, code, st);
      return st;
    case 110:  // BWRS
      if (m.rsec_len < bwrs_sector_words(static_cast<int>(nc))) return no_data(hdep, dh, sdep);
      if (entropy)
        BWRSS(t, p, xd, sdep, z, rsec, g_phc.ip.data(), nc, phase, kder, st);
      else
        BWRSH(t, p, xd, hdep, dh, z, rsec, g_phc.ip.data(), nc, phase, kder, st);
      return st;
    case 115:            // Hayden-O'Connell virial (vapour)
    case 123:            // dimerization (vapour)
    case 210:            // virial (vapour)
    case 125: case 127:  // SAFT
    case 126: case 128:  // PHSC
      st = model_departure(code, phase, nc, t, p, xd, code == 115 || code == 123 || code == 210 ? std::min(level, 3) : level,
                           z, hdep, dh, sdep);
      if (st != 0) hdep = dh = sdep = kUndefReal;
      return st;
    default:
      break;
  }
  const INTEGER rc = cubic_route(code, phase, nc, t, p, xd, level, z, hdep, dh, sdep);
  if (rc != 0) hdep = dh = sdep = kUndefReal;
  return rc;
}

}  // namespace

INTEGER phase_departure(INTEGER code, INTEGER phase, bool entropy, INTEGER nc, REAL t, REAL p,
                        const REAL* xd, int level, REAL& z, REAL& hdep, REAL& dh, REAL& sdep) {
  const INTEGER rc = departure_of(code, phase, entropy, nc, t, p, xd, level, z, hdep, dh, sdep);
  // Method data of another layout than the code's (nothing in a block names
  // its method) give NaN or values of the undefined marker's order: that is
  // data the method cannot use, never a result.
  if (rc == 0 && (entropy ? !is_usable(sdep)
                          : !is_usable(hdep) || (level >= 3 && !is_usable(dh))))
    return no_data(hdep, dh, sdep);
  return rc;
}

INTEGER enthalpy_ideal_plus_departure(INTEGER code, INTEGER phase, INTEGER nc, REAL& t, REAL p,
                                      const REAL* x, REAL& h, REAL& dhdt, REAL& hw, REAL& dhwdt,
                                      REAL& z, INTEGER kder, INTEGER kcomp, INTEGER& kflag,
                                      REAL& hdep) {
  PhaseCalcWork& w = g_phc;
  const bool vap = phase == kPhVapour;
  const INTEGER iw = g_head.water;
  const INTEGER nw = iw >= 1 && iw <= nc ? iw : 0;
  const Vec<const REAL> xv(x, nc);
  const Vec<REAL> hc(w.hcomp.data(), nc);

  // Ideal-gas sums (the liquid over the components present only).
  HIDEAL(kder, t, p);
  const INTEGER nh = std::min<INTEGER>(nc, g_hideal.len);
  const Vec<REAL> h0v = hideal_h(), cp0v = hideal_cp();
  REAL h0 = 0, cp0 = 0;
  for (INTEGER i = 1; i <= nh; ++i) {
    if (i == nw || (!vap && !(xv(i) > 0))) continue;
    h0 += xv(i) * h0v(i);
    if (kder > 0) cp0 += xv(i) * cp0v(i);
  }
  const bool with_water = nw > 0 && (!vap || xv(nw) > kPhaseThresh);
  REAL hwat = 0;
  if (with_water) {
    WPROP(kWpEnthalpy, g_ths.water_method, t, p, hw, dhwdt, phase, g_ths.gas_water, 0,
          g_sysunit.report, w.pdry);
    hwat = hw;
    cp0 += xv(nw) * dhwdt;
  }
  INTEGER status = 0;
  if (w.total > 0) {
    h0 /= w.total;
    cp0 /= w.total;
  } else if (!vap) {
    h0 = cp0 = 0;
    status = kIerrEmpty;
  }
  if (kcomp == kHcompPartial)
    for (INTEGER i = 0; i < nc; ++i) w.pdep[static_cast<std::size_t>(i)] = 0.0;

  // Departure of the water-free part; code 122 takes its temperature
  // derivative as a difference of two passes (T restored).
  REAL dh = 0.0;
  hdep = 0.0;
  if (w.dry > 0) {
    const REAL pdep = vap ? w.pdry : p;
    int level = kder == 1 ? 3 : 2;
    if (kcomp >= kHcompPartial) level = 4;
    REAL sdep = 0;
    INTEGER rc = 0;
    if (code == 122 && kder == 1) {
      if (kflag == 0 && kcomp >= kHcompPartial) kflag = 1;
      // A central difference of T hdep over T -+ dT: the association moves
      // fast with T, so that a one-sided difference is off by 1e-4 of the
      // slope.
      const REAL t0 = t, dt = kDt122 * t0;
      t = t0 + dt;
      rc = phase_departure(code, phase, false, nc, t, pdep, w.xd.data(), 2, z, hdep, dh, sdep);
      const REAL up = t * hdep;
      t = t0 - dt;
      if (rc == 0)
        rc = phase_departure(code, phase, false, nc, t, pdep, w.xd.data(), 2, z, hdep, dh, sdep);
      const REAL down = t * hdep;
      t = t0;
      if (rc == 0)
        rc = phase_departure(code, phase, false, nc, t, pdep, w.xd.data(), 2, z, hdep, dh, sdep);
      if (rc == 0) dh = (up - down) / (2 * dt);
    } else {
      if (code == 122 && level == 4) {
        level = 3;
        if (kflag == 0) kflag = 1;
      }
      rc = phase_departure(code, phase, false, nc, t, pdep, w.xd.data(), level, z, hdep, dh, sdep);
    }
    if (rc != 0) {
      h = dhdt = kUndefReal;
      return rc;
    }
  }
  h = hdep * kR * t * w.dry + h0;
  if (nw > 0 && with_water) {
    if (w.total > 0)
      h += xv(nw) * hwat / w.total;
  }
  if (!vap && status == kIerrEmpty) h = 0.0;
  dhdt = dh * kR * w.dry + cp0;
  if (kflag == 0 && kcomp > 0) {
    for (INTEGER i = 1; i <= nc; ++i) {
      if (i == nw) continue;
      const REAL hi = i <= nh ? h0v(i) : 0.0;
      hc(i) = kcomp == kHcompPartial ? hi + kR * t * w.pdep[static_cast<std::size_t>(i - 1)] : hi;
    }
    if (with_water) hc(nw) = hwat;
  }
  return status;
}

void HVCALC(INTEGER nc, REAL& t, REAL p, const REAL* y, REAL& h, REAL& dhdt, REAL& hw,
            REAL& dhwdt, REAL& z, INTEGER kopt, INTEGER, INTEGER& ierr, INTEGER& kflag,
            REAL& hdep) {
  HotCall stat(kStatHvcalc);
  ierr = 0;
  const INTEGER kder = kopt % 10, kcomp = (kopt / 10) % 10;
  hw = dhwdt = hdep = 0.0;
  const CalcRoute rt = calc_entry(g_thm.hv, HVSET, nc, p, y);
  const INTEGER code = rt.code, opt = rt.opt;
  PhaseCalcWork& w = g_phc;
  if (rt.user && user_route(rt, th::kSlotHV, 2, kPhVapour, nc, y, t, p, kder, h, dhdt, hdep, z, kcomp))
    return;
  if (rt.company()) {
    // The company package answers nothing in this library: its zeros are
    // not a value.
    const CompanyPropRequest req{code, nc, t, p, y, cphase::kVapour, kder > 0, false};
    SPCHVL(code, nc, kcomp, w.hcomp.data(), h, dhdt, &req);
    return company_not_available(h, dhdt, ierr);
  }
  if (opt != kOptIdealDeparture && (code == 1 || code == 5)) {
    // Library correlations: liquid enthalpy plus heat of vaporisation.
    XPCALC(xpt::kLiquidH, ICORRS(xpt::kLiquidH), nc, 0, kder, 0, t, p, w.hl.data(), w.dhl.data());
    XPCALC(xpt::kHeatVap, ICORRS(xpt::kHeatVap), nc, 0, kder, 0, t, p, w.hv.data(), w.dhv.data());
    const Vec<REAL> hl(w.hl.data(), nc), dhl(w.dhl.data(), nc), hv(w.hv.data(), nc),
        dhv(w.dhv.data(), nc);
    const Vec<const REAL> yv(y, nc);
    for (INTEGER i = 1; i <= nc; ++i) {
      const REAL tc = comp_const(xpc::kTc, i);
      if (is_undef(tc)) {
        if (hv(i) < 0) hv(i) = 0.0;
      } else if (t > tc) {
        // Above Tc: the liquid enthalpy extrapolated from Tc with the slope at
        // the normal boiling point; no latent heat.
        liquid_above_tc(i, tc, t, p, kder, hl(i), dhl(i));
        hv(i) = 0.0;
        if (kder > 0) dhv(i) = 0.0;
      }
    }
    REAL s = 0, ds = 0;
    for (INTEGER i = 1; i <= nc; ++i) {
      s += yv(i) * (hl(i) + hv(i));
      if (kder > 0) ds += yv(i) * (dhl(i) + dhv(i));
    }
    if (w.total > 0) {
      s /= w.total;
      ds /= w.total;
    }
    h = s;
    dhdt = ds;
    if (kcomp > 0 && kflag == 0)
      for (INTEGER i = 1; i <= nc; ++i) w.hcomp[static_cast<std::size_t>(i - 1)] = hl(i) + hv(i);
    return;
  }
  if (opt != kOptIdealDeparture && code == 202) {  // Johnson-Grayson
    ierr = JONGRH(kPhVapour, g_head.water, kder, kcomp, y, nc, w.xd.data(), t, p, h, dhdt, hw, dhwdt,
                  jg::kVapourRule);
    return;
  }
  ierr = enthalpy_ideal_plus_departure(code, kPhVapour, nc, t, p, y, h, dhdt, hw, dhwdt, z, kder,
                                       kcomp, kflag, hdep);
}

}  // namespace tvx
