// Equation-of-state evaluation of one phase for the fugacity dispatchers
// (fugeos.hpp): binary terms with their cache, alpha, mixing rule, solver.
#include "phaseeq/fugeos.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/syinit.hpp"
#include "eos/leekes.hpp"
#include "eos/tlaeos.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlcmix.hpp"
#include "eos/tlgemx.hpp"
#include "eos/tlkdmx.hpp"
#include "eos/tlsaft.hpp"
#include "eos/tltbmx.hpp"
#include "eos/tlunif.hpp"
#include "eos/xbwrs.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thblk.hpp"

namespace tvx {

namespace {

constexpr REAL kRefPressure = 101.325;

enum class Rule {
  kNone, kUnbuilt, kClassical, kWaterTerm, kZeroK, kAsymLinear, kAsymPower, kTbmx, kNrtl, kUnifac
};

constexpr INTEGER kHfCode = 122;
constexpr REAL kDpRel = 1e-3;  // relative pressure step of d ln phi/dP under association

Rule rule_of(INTEGER code) {
  switch (code) {
    case 101: case 102: case 124: return Rule::kClassical;
    case 108: return Rule::kWaterTerm;
    case 106: return Rule::kZeroK;  // pure-component cubic: no binary terms
    case 111: case 114: return Rule::kAsymLinear;
    case 116: case 117: case 502: case 503: case 510: case 511: case 512: return Rule::kAsymPower;
    case 121: case 122: return Rule::kTbmx;
    case 109: case 112: return Rule::kNrtl;
    case 113: return Rule::kUnifac;
    default: return Rule::kNone;
  }
}

bool special(INTEGER code) { return code == 503 || (code >= 510 && code <= 512); }

bool asymmetric(Rule r) {
  return r == Rule::kAsymLinear || r == Rule::kAsymPower || r == Rule::kTbmx;
}

// Component count of the block from its integer sector of ni words: the
// alpha form codes, then the three control words; for code 122 the count
// word of the associating components and their numbers follow, so the count
// is the first nb from nc up whose count word accounts for the rest of the
// sector (0 when none does).
int block_components(INTEGER code, const INTEGER* isec, int ni, int nc) {
  if (code == 109 || code == 112 || code == 113) {
    // The excess-Gibbs model's words share the sector with the alpha form
    // codes: the block is taken as the second vapour-liquid count of
    // components, which must be the call's.
    const int ns = std::max(static_cast<int>(g_co.w(co::kVapLiq2)), nc);
    return ns == nc && ni > nc ? nc : 0;
  }
  // The sour-water codes keep their model's words right after the alpha form
  // codes (no control words): the block is the call's components.
  if (special(code)) return ni > nc ? nc : 0;
  if (code != kHfCode) return ni - eosc::kControlWords;
  for (int nb = nc; nb + hfassoc::kCountWord <= ni; ++nb)
    if (isec[nb + hfassoc::kCountWord - 1] == ni - nb - hfassoc::kCountWord) return nb;
  return 0;
}

int pair_words(INTEGER code, Rule r) {
  if (r == Rule::kZeroK) return 3;
  if (special(code)) return 8;
  return cubic_pair_words(static_cast<int>(code));
}

// k = a + b/T + c/T^2 and its two temperature derivatives, from the
// coefficients c[0], c[s], c[2 s]; u = 1/T.
void pair_term(const REAL* c, int s, REAL u, REAL& k, REAL& dk, REAL& d2k) {
  const REAL a = c[0], b = c[s], cc = c[2 * s], u2 = u * u, u3 = u2 * u;
  k = a + b * u + cc * u2;
  dk = -b * u2 - 2.0 * cc * u3;
  d2k = 2.0 * b * u3 + 6.0 * cc * u3 * u;
}

// Scratch of the evaluation (mixing-rule outputs, solver scratch, and a
// parameter area when the cache cannot be used); grows, never shrinks.
std::vector<REAL> g_scratch;

REAL* scratch(std::size_t n) {
  if (g_scratch.size() < n) g_scratch.resize(n);
  return g_scratch.data();
}

// Every component switched on: ln phi_i is wanted at x_i = 0 too.
std::vector<INTEGER> g_all_on;

// A resident block with a real sector for nc components, for a K slot the
// one the slot names (a slot without a block leaves another method's block
// resident).
bool real_data_resident(int slot, int nc) {
  const ThMethodBlock& m = g_thm;
  const bool kslot = slot == th::kSlotK || slot == th::kSlotK2;
  if (kslot && (m.k.addr == kNone || g_mdc.res_addr != m.k.addr)) return false;
  return m.rsec_pos != kUnassigned && nc >= 1;
}

// BWRS (110) and Lee-Kesler-Ploecker (204): the equation of state gives Z,
// ln phi and, with a derivative order above 1, d ln phi/dT itself; no
// composition derivatives (the K-value dispatch perturbs compositions).
INTEGER noncubic_phase(INTEGER code, int slot, int iphase, int nc, const REAL* x, REAL t, REAL p,
                       int iopt, REAL& z, const EosPhaseOut& out, INTEGER& iroot) {
  const ThMethodBlock& m = g_thm;
  if (!real_data_resident(slot, nc)) return kEosNoData;
  const REAL* rsec = cm_rptr(m.rsec_pos + 1);
  const int kder = iopt >= 2 && out.dlnphit != nullptr ? 1 : 0;
  iroot = 1;
  if (code == 110) {
    const int np = std::max(1, nc * (nc - 1) / 2);
    const long n11 = 11L * nc;
    if (m.rsec_len < bwrs_sector_words(nc)) return kEosNoData;
    if (g_all_on.size() < static_cast<std::size_t>(nc)) g_all_on.assign(static_cast<std::size_t>(nc), 1);
    REAL cp = 0, hdep = 0, sdep = 0, cv = 0, cpcv = 0;
    XBWRS(x, nc, 1, iphase, kder, g_all_on.data(), t, cp, p, z, nullptr, hdep, sdep, out.lnphi,
          kder > 0 ? out.dlnphit : nullptr, rsec, rsec + np, rsec + np + n11, rsec + np + 2 * n11,
          cv, cpcv, np);
    return 0;
  }
  if (m.rsec_len < lk_sector_words(lkcode::kPloecker, nc)) return kEosNoData;
  REAL zz[2] = {z, z}, hdep = 0, dhdt = 0, sdep = 0;
  INTEGER st = 0;
  LEEKES(nc, g_sysunit.report, 0, kder, lkmode::kFugacity, iphase, st, p, t, x,
         rsec + (lkdata::kConstants - 1), rsec + (lkdata::kVapourTable - 1),
         rsec + (lkdata::kLiquidTable - 1), rsec + (lkdata::kComponents - 1), 0, zz, hdep, dhdt,
         sdep, lkcode::kPloecker, out.lnphi, kder > 0 ? out.dlnphit : nullptr);
  if (st == kNotAvailable) return kNotAvailable;
  z = zz[iphase == 1 ? 0 : 1];
  if (st != 0) iroot = 0;  // a fluid's root was replaced by the pseudo-root
  return 0;
}

// SAFT (125, 127) and PHSC (126, 128): Z, ln phi and its derivatives of the
// first nc components from a block laid out for the second vapour-liquid
// count of components.
INTEGER chain_phase(INTEGER code, int slot, int iphase, int nc, const REAL* x, REAL t, REAL p,
                    int iopt, REAL& z, const EosPhaseOut& out, INTEGER& iroot) {
  const ThMethodBlock& m = g_thm;
  if (!real_data_resident(slot, nc)) return kEosNoData;
  const bool saft = code == 125 || code == 127;
  const int nb = std::max(static_cast<int>(g_co.w(co::kVapLiq2)), nc);
  if (m.rsec_len < chain_data_words(saft, nb)) return kEosNoData;
  ChainOut o;
  chain_block(saft, cm_rptr(m.rsec_pos + 1), nb, nc, t, p, x, iphase, iopt, o, out.lnphi,
              iopt >= 2 ? out.dlnphit : nullptr, iopt >= 2 ? out.dlnphip : nullptr,
              iopt >= 4 ? out.dlnphin : nullptr, nullptr);
  z = o.z;
  iroot = g_eosx.root_err == 0 ? 1 : 0;  // a substituted packing fraction: no root of the phase
  return 0;
}

}  // namespace

REAL* method_cache(int slot, INTEGER& avail) {
  const ThMethodBlock& m = g_thm;
  const INTEGER rbase = g_ths.loaded() ? cm_geti(th_iword(th::kSecRealBase, slot)) : 0;
  const INTEGER c0 = m.work_rorg + m.real_off - rbase;
  const INTEGER lo = g_mdc.ci(mdc::kMethodWork), hi = lo + g_mdc.sz(mdc::kMethodWork);
  avail = 0;
  if (c0 < lo || c0 >= hi) return nullptr;
  avail = hi - c0;
  return cm_rptr(c0 + 1);
}

bool fugeos_evaluates(INTEGER code) {
  if (code == 110 || code == 204 || (code >= 125 && code <= 128)) return true;
  const Rule r = rule_of(code);
  return r != Rule::kNone && r != Rule::kUnbuilt;
}

void fugeos_forget(INTEGER code, int slot, int nc) {
  const Rule rule = rule_of(code);
  if (rule == Rule::kNone || rule == Rule::kUnbuilt || rule == Rule::kNrtl ||
      rule == Rule::kUnifac || special(code))
    return;
  const ThMethodBlock& m = g_thm;
  if (m.isec_pos == kUnassigned || m.isec_len < eosc::kControlWords + 1) return;
  const int nb = block_components(code, cm_iptr(m.isec_pos + 1), static_cast<int>(m.isec_len), nc);
  if (nb < 1) return;
  const int npb = nb > 1 ? nb * (nb - 1) / 2 : 1;
  INTEGER avail = 0;
  REAL* area = method_cache(slot, avail);
  const int tpos = 3 * npb + 4 * nb;
  if (area != nullptr && tpos < avail) area[tpos] = -1.0;
}

namespace {

INTEGER fugeos_of(INTEGER code, int slot, int iphase, int nc, const REAL* x, REAL t, REAL p,
                  int iopt, bool cached, REAL& z, const EosPhaseOut& out, INTEGER& iroot) {
  if (code == 110 || code == 204)
    return noncubic_phase(code, slot, iphase, nc, x, t, p, iopt, z, out, iroot);
  if (code >= 125 && code <= 128)
    return chain_phase(code, slot, iphase, nc, x, t, p, iopt, z, out, iroot);
  const Rule rule = rule_of(code);
  if (rule == Rule::kNone || rule == Rule::kUnbuilt) return kNotAvailable;
  const ThMethodBlock& m = g_thm;
  const INTEGER ni = m.isec_len;
  // The resident block must be the one the K slot names (a slot without a
  // block leaves another method's block resident).
  const bool kslot = slot == th::kSlotK || slot == th::kSlotK2;
  if (kslot && (m.k.addr == kNone || g_mdc.res_addr != m.k.addr)) return kEosNoData;
  if (m.isec_pos == kUnassigned || m.rsec_pos == kUnassigned || ni < eosc::kControlWords + 1 ||
      nc < 1)
    return kEosNoData;
  INTEGER* isec = cm_iptr(m.isec_pos + 1);
  const int nb = block_components(code, isec, static_cast<int>(ni), nc);
  const bool nrtl = rule == Rule::kNrtl, unifac = rule == Rule::kUnifac;
  const CubicBlock blk =
      unifac ? unifac_block_view(isec, static_cast<int>(ni), cm_rptr(m.rsec_pos + 1),
                                 static_cast<int>(m.rsec_len), nb)
             : CubicBlock{isec, cm_rptr(m.rsec_pos + 1), nb, pair_words(code, rule)};
  const int npb = blk.np();
  const int need = unifac ? 6 * nb + 1
                   : nrtl ? 7 * nb + 3
                          : blk.w_pairs() - 1 + blk.q * npb + (rule == Rule::kWaterTerm ? nb : 0);
  if (nb < 1 || nb < nc || m.rsec_len < need ||
      (unifac && ni <= nb + unifac::kWordMainGroup))
    return kEosNoData;
  const bool ge = nrtl || unifac;

  // Parameter area: binary terms, alpha terms, temperature, second binary term.
  const INTEGER len = 6 * npb + 4 * nb + 1;
  const std::size_t n = static_cast<std::size_t>(nc);
  const std::size_t nscr = 6 * n + 2 * n * n;
  REAL* area = nullptr;
  bool recompute = true;
  const int tpos = 3 * npb + 4 * nb;  // 0-based position of the cached temperature
  if (cached && !special(code) && !ge) {
    INTEGER avail = 0;
    REAL* c0 = method_cache(slot, avail);
    if (c0 != nullptr && len <= avail) {
      area = c0;
      INTEGER& mode = isec[nb];
      INTEGER& state = isec[nb + 1];
      INTEGER& level = isec[nb + 2];
      // The same temperature comes back call after call: an exact match
      // (finite, which IRDIFF finds equal too) is taken before the relative
      // comparison.
      const bool same_t = (area[tpos] == t && std::isfinite(t)) || IRDIFF(area[tpos], t) == 0;
      recompute = mode == eosc::kModeNever || state == eosc::kEmpty || !same_t;
      if (recompute) {
        if (mode == eosc::kModeReuse) state = eosc::kFilled;
        area[tpos] = t;
      } else if (iopt > level) {
        recompute = true;
      }
      level = iopt;
    }
  }
  REAL* scr = scratch(nscr + (area == nullptr ? static_cast<std::size_t>(len) : 0));
  if (area == nullptr) area = scr + nscr;
  REAL* om = area;
  REAL* dom = om + npb;
  REAL* d2om = dom + npb;
  REAL* a = d2om + npb;
  REAL* sqa = a + nb;
  REAL* da = sqa + nb;
  REAL* d2a = da + nb;
  REAL* lij = area + tpos + 1;
  REAL* dl = lij + npb;
  REAL* d2l = dl + npb;

  if (recompute) {
    TLALFA(blk.sqac(), blk.par(), blk.iform(), iopt, 3, nb, t, blk.tc(), sqa, a, da, d2a);
    if (nb > 1 && rule != Rule::kZeroK && !ge) {
      const REAL u = 1.0 / t;
      const REAL* tab = blk.pairs();
      const int s = asymmetric(rule) ? 2 * npb : npb;
      // The classical rules keep 1 - kij and its derivatives, the asymmetric
      // ones kij and lij.
      const REAL sign = asymmetric(rule) ? 1.0 : -1.0, base = asymmetric(rule) ? 0.0 : 1.0;
      for (int k = 0; k < npb; ++k) {
        pair_term(tab + k, s, u, om[k], dom[k], d2om[k]);
        om[k] = base + sign * om[k];
        dom[k] *= sign;
        d2om[k] *= sign;
      }
      if (asymmetric(rule))
        for (int k = 0; k < npb; ++k) pair_term(tab + npb + k, s, u, lij[k], dl[k], d2l[k]);
    }
  }

  REAL* abar = scr;
  REAL* dabart = abar + n;
  REAL* bbar = dabart + n;
  REAL* dbbart = bbar + n;
  REAL* dhn = dbbart + n;
  REAL* dzn = dhn + n;
  REAL* dabarn = dzn + n;
  REAL* dbbarn = dabarn + n * n;
  const int npc = nc > 1 ? nc * (nc - 1) / 2 : 1;
  REAL am = 0, dam = 0, d2am = 0, bm = 0, dbm = 0, d2bm = 0;
  switch (rule) {
    case Rule::kClassical:
      TLCMIX(sqa, da, d2a, blk.b(), om, dom, d2om, iopt, npc, nc, x, am, dam, d2am, abar, dabart,
             dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn);
      break;
    case Rule::kWaterTerm: {
      INTEGER iw = g_ths.loaded() ? cm_geti(th_iword(th::kSecHeader, th::kHwWater)) : 0;
      if (iw < 1 || iw > nc) iw = 0;
      const REAL tcw = iw > 0 ? blk.tc()[iw - 1] : 1.0;
      TLKDMX(sqa, da, d2a, blk.b(), om, dom, d2om, blk.gw(), static_cast<int>(iw), iopt, npc, nc,
             t, tcw, x, am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn);
      break;
    }
    case Rule::kZeroK:
      TL0KMX(sqa, da, d2a, blk.b(), iopt, nc, x, am, dam, d2am, abar, dabart, dabarn, bm, dbm,
             d2bm, bbar, dbbart, dbbarn);
      break;
    case Rule::kAsymLinear:
      TLPRMX(sqa, da, d2a, blk.b(), om, dom, d2om, lij, dl, d2l, iopt, npc, nc, x, am, dam, d2am,
             abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn);
      break;
    case Rule::kNrtl:
      nrtl_rule(a, da, d2a, blk.b(), cm_rptr(m.rsec_pos + blk.w_pairs()),
                static_cast<int>(m.rsec_len) - 7 * nb - 2, isec + nb, static_cast<int>(ni) - nb, t,
                p, iopt, nc, blk.delta1(), blk.delta2(), x, am, dam, d2am, abar, dabart, dabarn,
                bm, dbm, d2bm, bbar, dbbart, dbbarn);
      break;
    case Rule::kUnifac:
      unifac_rule(a, da, d2a, blk.b(), cm_rptr(m.rsec_pos + 1),
                  static_cast<int>(m.rsec_len) - 6 * nb, isec, static_cast<int>(ni) - nb, t, p,
                  iopt, nc, x, am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart,
                  dbbarn);
      break;
    case Rule::kTbmx: {
      const REAL* al = blk.pairs() + 6 * npb;  // exponent pair vectors alpha1, alpha2
      TLTBMX(sqa, da, d2a, blk.b(), om, dom, d2om, lij, dl, d2l, al, al + npb, iopt, npc, nc, x,
             t, am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn);
      break;
    }
    default: {
      const REAL* c1 = blk.pairs() + 6 * npb;
      TLMDMX(sqa, da, d2a, blk.b(), om, dom, d2om, lij, dl, d2l, c1, c1 + npb, iopt, npc, nc, x,
             am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn);
      break;
    }
  }
  REAL dzdt = 0, dzdp = 0, hdep = 0, sdep = 0, cpdep = 0, cvdep = 0, cpcv = 0;
  iroot = 1;
  const int ihf = code == kHfCode ? hf_component(isec, static_cast<int>(ni), nb, nc, x) : 0;
  if (ihf > 0) {
    // The association gives ln phi and its temperature derivative; the
    // pressure derivative is a central difference of ln phi, and the
    // composition derivatives are left to the caller (hf_rule).
    auto run = [&](REAL pp, int opt, REAL& zz, REAL* lnphi) {
      TLAEOS(am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn, iphase,
             opt, nc, pp, kRefPressure, blk.delta1(), blk.delta2(), t, zz, dzdt, dzdp, lnphi,
             out.dlnphit, out.dlnphip, out.dlnphin, hdep, sdep, cpdep, cvdep, cpcv, dhn, dzn,
             static_cast<int>(m.iseudi), ihf, iroot, x[ihf - 1], x);
    };
    if (iopt >= 2 && out.dlnphit != nullptr && out.dlnphip != nullptr) {
      const REAL dp = kDpRel * p;
      REAL zz = 0;
      run(p + dp, 1, zz, dhn);
      run(p - dp, 1, zz, dzn);
      for (int i = 0; i < nc; ++i) out.dlnphip[i] = (dhn[i] - dzn[i]) / (2 * dp);
    }
    run(p, std::min(iopt, out.dlnphit != nullptr ? 2 : 1), z, out.lnphi);
    return 0;
  }
  const REAL d1 = unifac ? 0.0 : blk.delta1(), d2 = unifac ? 0.0 : blk.delta2();
  CubicRoot root;
  TLCEOS(am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn, iphase, iopt,
         nc, p, kRefPressure, d1, d2, t, z, dzdt, dzdp, out.lnphi, out.dlnphit,
         out.dlnphip, out.dlnphin, hdep, sdep, cpdep, cvdep, cpcv, dhn, dzn,
         static_cast<int>(m.iseudi), root);
  iroot = root.iroot;
  if (out.lone != nullptr)
    *out.lone = root.lone != 0 && root.iroot == 1 && p > kCubicIdealPressure ? 1 : 0;
  if (out.dense != nullptr && !unifac)
    *out.dense = cubic_liquid_density(am, bm, d1, d2, t, p, z) ? 1 : 0;
  return 0;
}

}  // namespace

bool phase_fug_usable(int nc, REAL z, const REAL* lnphi) {
  if (!is_usable(z)) return false;
  for (int i = 0; i < nc; ++i)
    if (!is_usable(lnphi[i])) return false;
  return true;
}

INTEGER FUGEOS(INTEGER code, int slot, int iphase, int nc, const REAL* x, REAL t, REAL p, int iopt,
               bool cached, REAL& z, const EosPhaseOut& out, INTEGER& iroot) {
  if (out.dense != nullptr) *out.dense = 0;
  if (out.lone != nullptr) *out.lone = 0;
  const INTEGER rc = fugeos_of(code, slot, iphase, nc, x, t, p, iopt, cached, z, out, iroot);
  // Nothing in a block names its method: a block of another layout gives
  // NaN or values of the undefined marker's order, which is no result.
  if (rc == 0 && !phase_fug_usable(nc, z, out.lnphi)) return kEosNoData;
  return rc;
}

}  // namespace tvx
