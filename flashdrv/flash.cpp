#include "flashdrv/flash.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "company/edlfls.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/scfind.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srprop.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "flashdrv/flashg.hpp"
#include "flash/flastp.hpp"
#include "flash/flslda.hpp"
#include "flash/flsrs1.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "phaseeq/kvwork.hpp"
#include "phaseeq/llwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/sxprop.hpp"
#include "thermo/thblk.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr int kVecFeed = 1, kVecVapour = 2, kVecLiquid = 3, kVecSolid = 4;
constexpr int kTolFlash = 3;       // tolerance block: flash tolerance
constexpr int kTolNearPure = 10;   // near-pure bound
constexpr REAL kFlow = 1e-30;
constexpr REAL kUndefBelow = -1e35;
constexpr REAL kFracTol = 0.01;    // tolerance of the fraction specs
constexpr REAL kDewwStart = 400.0, kDewwLow = 273.0;
constexpr REAL kKelvin0 = 273.15;  // 0 C in K

bool undefined(REAL v) { return v < kUndefBelow; }

constexpr int kGdpVlleDump = 122;  // debug word: the two-liquid dump after each flash

// The two-liquid result of the flash on the report unit: the liquid
// shares, both liquids with their coefficients, the K-values of the vapour
// over each liquid with D and the K ratio, and feed, vapour and liquid.
void vlle_dump(INTEGER n, REAL t, const Vec<REAL>& z, const Vec<REAL>& y, const Vec<REAL>& x) {
  const INTEGER iout = g_sysunit.report;
  auto row = [&](INTEGER i, std::initializer_list<REAL> v) {
    FLine l;
    l.I(5, i);
    for (REAL c : v) l.E(15, 6, c);
    funit_write(iout, l.str());
  };
  const REAL s1 = ll_word(1, l2p::kShare), s2 = ll_word(2, l2p::kShare);
  FLine l;
  if (s1 < 0.0) {
    funit_write(iout, " LIQUID PHASE DID NOT SPLIT ");
    funit_write(iout, l.A(" TEMPERATURE, K =").E(15, 6, t).str());
    funit_write(iout, " COMP       FEED           VAPOR          LIQUID");
    for (INTEGER i = 1; i <= n; ++i) row(i, {z(i), y(i), x(i)});
    return;
  }
  const REAL* x1 = ll_vec(1, l2p::kVecX);
  const REAL* x2 = ll_vec(2, l2p::kVecX);
  const REAL* g1 = ll_vec(1, l2p::kVecCoef);
  const REAL* g2 = ll_vec(2, l2p::kVecCoef);
  const REAL* k1 = ll_vec(1, l2p::kVecK);
  const REAL* k2 = ll_vec(2, l2p::kVecK);
  const REAL* d = ll_dcoef();
  funit_write(iout, "--- VLLE DUMP ---");
  funit_write(iout, l.A(" LIQUID FRACTIONS: L1 =").E(15, 6, s1).A("  L2 =").E(15, 6, s2).str());
  l.clear();
  funit_write(iout, l.A(" TEMPERATURE, K =").E(15, 6, t).str());
  funit_write(iout, " COMP       X1             GAMMA1         X2             GAMMA2");
  for (INTEGER i = 1; i <= n; ++i) row(i, {x1[i - 1], g1[i - 1], x2[i - 1], g2[i - 1]});
  funit_write(iout, " COMP       K1             K2             DCOEF          K2/K1");
  for (INTEGER i = 1; i <= n; ++i)
    row(i, {k1[i - 1], k2[i - 1], d[i - 1], k1[i - 1] != 0.0 ? k2[i - 1] / k1[i - 1] : 0.0});
  funit_write(iout, " COMP       FEED           VAPOR          LIQUID");
  for (INTEGER i = 1; i <= n; ++i) row(i, {z(i), y(i), x(i)});
  funit_write(iout, " END OF VLLE DUMP ");
}

// Pin level of the stream's record slot (0 when no slot holds it).
INTEGER pin_level(INTEGER isno) {
  INTEGER slot = 0, core = 0, entity = 0, length = 0, level = 0, write = 0, hier = 0;
  SCLOC(isno, g_ent.sr.slots, slot, core);
  if (slot <= 0) return 0;
  SCGET(g_ent.sr.slots, slot, entity, length, core, level, write, hier);
  return level;
}

// K-value vector, seven work vectors and the critical temperatures of the
// ordinary road, n each.
constexpr INTEGER kWorkVectors = 8;
constexpr INTEGER kBlockVectors = kWorkVectors + 1;

// The block of the ordinary road's vectors for n components, zeroed; the
// K-value vector at its start is the current flash's (FLCURK) until the
// next flash. A block kept from an earlier flash serves when long enough.
INTEGER work_block(INTEGER n) {
  FlashWork& f = g_flw;
  const INTEGER len = kBlockVectors * n;
  if (f.kblock > 0 && f.kblock_len < len) {
    CMFRED(f.kblock);
    f.kblock = f.kblock_len = 0;
  }
  if (f.kblock <= 0) {
    f.kblock = ICMGTD(len, 1);
    f.kblock_len = len;
  }
  std::fill_n(cm_rptr(f.kblock + 1), f.kblock_len, 0.0);
  f.kvec = f.kblock;
  return f.kblock;
}

struct Spec {
  INTEGER code = 0;
  REAL value = 0.0, tol = 0.0, ftotlq = 0.0;
};

// The company-package flash of GCL flash option 1 for the specs it
// takes; true when it solved the flash (the results are then final).
bool company_flash(INTEGER ispec, REAL value, const Vec<REAL>& rh, INTEGER n, const Vec<REAL>& z,
                   const Vec<REAL>& x, const Vec<REAL>& y, REAL* k, INTEGER itpfix, INTEGER water) {
  if (g_gcl.w(gcl::kFlashOption) != 1) return false;
  switch (ispec) {
    case 1: case 2: case 3: case 7: case 8: case 9: case 10: case 11: break;
    default: return false;
  }
  INTEGER ier = 0;
  REAL ftotlq = 0.0;
  EDLFLS(ispec, value, rh(sr::kRhTemp), rh(sr::kRhPres), g_thm.k.code, n, z.p, x.p, y.p, k, ftotlq,
         rh(rhw::kLiqFrac), rh(rhw::kWaterFrac), rh(rhw::kVapFrac), itpfix, water, ier);
  if (ier != 0) return false;
  INTEGER e = 0;
  ENTHAL(e);
  fl_store_result(rh(sr::kRhTemp), rh(sr::kRhPres), rh(rhw::kLiqFrac), rh(rhw::kWaterFrac), ftotlq,
                  rh(rhw::kVapFrac), g_co.nv(), k);
  return true;
}

REAL def0(REAL v) { return undefined(v) ? 0.0 : v; }

// What the solids of a stream make of its flash.
struct SolidScan {
  bool carries = false;    // a solid phase, or a solid-only component in the feed
  bool dissolved = false;  // a dissolving solid partly out of its solid phase
  bool all = false;        // nothing but solids
};

constexpr REAL kSolidMatch = 1e-6;  // relative match of a feed fraction and its solid amount

// Scans the solid groups of the stream: feed z, solid phase w (nullptr when the
// problem has no solids) and the solid fraction of the real header.
SolidScan scan_solids(const Vec<REAL>& rh, const Vec<REAL>& z, const REAL* wp) {
  SolidScan r;
  if (wp == nullptr) return r;
  const SolidGroups g = solid_groups();
  const Vec<const REAL> w(wp, g_co.nc1());
  const REAL fs = def0(rh(sr::kRhSolid));
  auto differs = [&](INTEGER i) {
    const REAL held = fs * w(i);
    return std::fabs(held - z(i)) > kSolidMatch * std::max(std::fabs(z(i)), std::fabs(held));
  };
  for (INTEGER i = g.first(); i <= g.last(); ++i) {
    if (w(i) > 0) r.carries = true;
    if (i >= g.only_first && i <= g.only_last && z(i) > 0) r.carries = true;
  }
  for (INTEGER i = g.dis_first; i <= g.dis_last; ++i)
    if (z(i) > 0 && differs(i)) r.dissolved = true;
  r.all = true;
  for (INTEGER i = 1; i <= g.fluid_last; ++i)
    if (z(i) > 0) r.all = false;
  for (INTEGER i = g.cap_first; i <= g.cap_last; ++i)
    if (differs(i)) r.all = false;
  r.all = r.all && r.carries;
  return r;
}

// The all-solids road: no fluid phase; the enthalpy spec moves the
// temperature (pressure), any other spec evaluates the enthalpy. True when
// it failed.
bool all_solids(INTEGER ispec, INTEGER fix, REAL value, REAL tol, const Vec<REAL>& rh) {
  for (int k : {rhw::kVapFrac, rhw::kLiqFrac, rhw::kWaterFrac}) rh(k) = 0.0;
  const bool trace = g_gdp.w(fdbg::kKDebug) > 0 || g_gdp.w(fdbg::kTrace) > 0;
  auto show = [&](Str when) {
    if (!trace) return;
    const REAL t = rh(sr::kRhTemp);
    FLine l;
    l.A(" FLASH - ALL SOLIDS - ").A(when).A(" ENTHAL T,K=").E(14, 6, t).A("  T,C=")
        .E(14, 6, t - kKelvin0).A(" PRES,KPA=").E(14, 6, rh(sr::kRhPres)).A(" ENTH=")
        .E(14, 6, def0(rh(sr::kRhRate)) * def0(rh(rhw::kEnth)) +
                      def0(rh(rhw::kFourFrac)) * def0(rh(rhw::kFourH)));
    funit_write(g_sysunit.report, l.str());
  };
  show("BEFORE");
  INTEGER e = 0;
  if (ispec == fspec::kAdia) {
    FLSLDA(fix, value, tol, e);
  } else {
    ENTHAL(e);
    e = e > 1 ? 1 : 0;
  }
  show("AFTER");
  return e != 0;
}

}  // namespace

void FTPEST(REAL& t, REAL& p, const REAL* z, INTEGER n) {
  const INTEGER w = g_head.water;
  REAL tcx = 0, tc = 0, sx = 0, s = 0, pcx = 0, pc = 0;
  SXPROP(101, 1, n, w, z, tcx, tc, sx, s);
  SXPROP(102, 1, n, w, z, pcx, pc, sx, s);
  REAL sum = 0;
  for (INTEGER i = 0; i < n; ++i) sum += std::max(z[i], 0.0);
  if (undefined(t)) {
    if (tcx <= 0 || pcx <= 0) {
      t = 300.0;
    } else {
      const REAL r = p / pcx;
      t = r <= 0.0625 ? tcx * 0.6 : tcx * (0.5 + 0.4 * std::sqrt(r));
      t = std::max(t, 100.0);
    }
  }
  if (undefined(p)) {
    REAL f = sum;
    if (tcx > 0 && pcx > 0 && t / tcx > 0.5) f = std::min(std::pow((t / tcx - 0.5) / 0.4, 2), 1.5);
    p = std::max(f * pcx, 101.325);
  }
}

void FLASH(INTEGER isno, INTEGER itpfix, INTEGER ispec, INTEGER specno, REAL spval, INTEGER option,
           INTEGER pass, REAL temp, REAL pres, INTEGER& iffail) {
  StatCall stat(fslot::kFlash);
  const INTEGER near_pure0 = g_gdp.w(fdbg::kNearPure);
  if (near_pure0 > 0) {
    g_fls.status = 0;
    g_fls.result_ptr = 0;
  }
  g_fls.work = 0;
  // A request without phase enthalpies holds for this flash only.
  const bool no_enthalpy = g_fls.no_enthalpy != 0;
  g_fls.no_enthalpy = 0;
  iffail = fres::kDone;
  g_fls.header_pos = 0;
  const REAL spv = undefined(spval) ? 0.0 : spval;

  const INTEGER pin0 = pin_level(isno);
  SRSET(isno, 1);
  // Copies of a stream that carries solids: reference and result.
  INTEGER ref = 0, res = 0;
  auto finish = [&]() {
    // The copies go; the stream is current again with access mode 0,
    // without the pin this flash raised, on every exit.
    for (INTEGER c : {ref, res})
      if (c > 0) SRKILL(c);
    if (g_head.cur(sr::kWork).stream() != isno) SRSET(isno, 0);
    SRFREE(isno, pin0);
    CLISPT();
    g_gdp.w(fdbg::kNearPure) = near_pure0;
    g_fls.status = 0;
    g_fls.result_ptr = 0;
    g_fls.active = 0;
    g_fls.header_pos = 0;
  };
  const CurStream& cs = g_head.cur(sr::kWork);
  REAL* rhp = cm_rptr(cs.rh(1));
  const Vec<REAL> rh(rhp);
  if (pres > 0) rh(sr::kRhPres) = pres;
  if (temp > 0) rh(sr::kRhTemp) = temp;
  INTEGER d1 = 0, d2 = 0, d3 = 0, d4 = 0;
  FCINIT(d1, d2, d3, d4, cm_geti(cs.ih(sr::kIhThermo)));
  g_fls.kopt = {d1, d2, d3};
  g_fls.fcinit4 = d4;

  const INTEGER nvl = g_co.nv();
  const INTEGER code1 = cm_geti(th_iword(th::kSecCode, th::kSlotK));
  const INTEGER code2 = cm_geti(th_iword(th::kSecCode, th::kSlotK2));
  const bool second = code2 != kUndefInt && code2 >= 1;
  const bool electrolyte = ISSPEC(code1) == 1;
  const bool activity = ISLACT(code1) || (second && ISLACT(code2)) || electrolyte ||
                        (second && ISSPEC(code2) == 1);
  const INTEGER nc1 = g_co.nc1();
  const Vec<REAL> z(cm_rptr(cs.vec(kVecFeed, 1)), nc1), y(cm_rptr(cs.vec(kVecVapour, 1)), nc1),
      x(cm_rptr(cs.vec(kVecLiquid, 1)), nc1);
  const SolidScan solid = scan_solids(rh, z, g_co.solids() ? cm_rptr(cs.vec(kVecSolid, 1)) : nullptr);
  const INTEGER n = activity || solid.dissolved ? g_co.nl() : nvl;
  if (solid.dissolved && !ISLACT(code1) && !(second && ISLACT(code2)) && !electrolyte &&
      !(second && ISSPEC(code2) == 1) && (code1 < 125 || code1 > 128)) {
    // Dissolving solids need a K-value method that treats them.
    ERRREG(kMsgDissolvedSolids);
    iffail = fres::kDissolved;
    finish();
    return;
  }

  INTEGER st = 0;
  if (second) {
    SRAUX(kSrAuxRead, 3, sr::kWork, st);
    if (st != 0) SRAUX(kSrAuxForm, 3, sr::kWork, st);
    SRVLLE();
  }
  const INTEGER warm = (option / 10) % 10, deriv = option % 10;
  cm_seti(cs.ih(sr::kIhPhase), 0);

  // Flow test.
  const REAL f = rh(sr::kRhRate);
  const bool flow = f >= kFlow || (rh(sr::kRhRate2) >= kFlow &&
                                   (ispec == 1 || ispec == 2 || ispec == 4 || ispec == 12));
  if (!flow) iffail = fres::kNoFlow;
  if (itpfix < 0 || itpfix > 2) iffail = fres::kBadFixed;
  bool any = false;
  for (INTEGER i = 1; i <= nc1; ++i) {
    if (z(i) <= 0) x(i) = y(i) = 0.0;
    any = any || z(i) > 0;
  }
  g_fls.active = 1;
  if (!any && f >= kFlow) iffail = fres::kNoFlow;

  // Near-pure feeds.
  const REAL pure = g_tol.w(kTolNearPure);
  const INTEGER w = g_head.water;
  if (w >= 1 && w <= n && z(w) > pure)
    for (INTEGER i = 1; i <= n; ++i) x(i) = y(i) = 0.0;
  for (INTEGER i = 1; i <= n; ++i)
    if (z(i) > pure) {
      g_gdp.w(fdbg::kNearPure) = 1;
      if (g_fls.status == 2) g_fls.status = 1;
      break;
    }

  // Missing temperature or pressure.
  if (undefined(rh(sr::kRhTemp)) || undefined(rh(sr::kRhPres))) {
    REAL t = rh(sr::kRhTemp), p = rh(sr::kRhPres);
    FTPEST(t, p, z.p, n);
    rh(sr::kRhTemp) = t;
    rh(sr::kRhPres) = p;
  }
  if (iffail == fres::kDone && (ispec < 1 || ispec > 12)) iffail = fres::kBadSpec;
  if (iffail != fres::kDone) {
    finish();
    return;
  }

  // Spec.
  OuterFlash g;
  g.gtol = g_tol.w(kTolFlash);
  Spec s;
  INTEGER fix = itpfix;
  switch (ispec) {
    case fspec::kIsot: s.code = fspec::kCodeIsot; fix = 0; break;
    case fspec::kAdia:
      // Without a molar rate (a stream flashed for its second rate) the
      // target is the total enthalpy, never a division by the zero rate.
      // A stream that carries solids takes its total enthalpy.
      s.code = fspec::kCodeAdia;
      if (solid.carries || f < kFlow)
        s.value = (f >= kFlow ? f * def0(rh(rhw::kEnth)) : 0.0) + spv +
                  def0(rh(rhw::kFourFrac)) * def0(rh(rhw::kFourH));
      else
        s.value = spv / f + rh(rhw::kEnth);
      break;
    case fspec::kIsen: s.code = fspec::kCodeIsen; s.value = spv / f + rh(rhw::kEntr); break;
    case fspec::kHotv: s.code = fspec::kCodeHotv; s.value = spv; break;
    case fspec::kLfra:
      s = {fspec::kCodeFrac, spv, kFracTol, spv};
      rh(rhw::kVapFrac) = 1.0 - spv;
      break;
    case fspec::kHcfr:
      s = {fspec::kCodeFrac, spv, kFracTol, 0.0};
      rh(rhw::kLiqFrac) = spv;
      break;
    case fspec::kVfra:
      s = {fspec::kCodeFrac, spv, kFracTol, 1.0 - spv};
      rh(rhw::kVapFrac) = spv;
      break;
    case fspec::kDew: s.code = fspec::kCodeDew; s.value = spv; break;
    case fspec::kDeww:
      s.code = fspec::kCodeDeww;
      s.value = spv;
      g.gtol /= 5.0;
      if (itpfix == 1 && rh(sr::kRhTemp) < kDewwLow) rh(sr::kRhTemp) = kDewwStart;
      break;
    case fspec::kDewh: s.code = fspec::kCodeDewh; s.value = spv; break;
    case fspec::kBubb: s.code = fspec::kCodeBubb; s.value = spv; break;
    default: s.code = specno == 50 ? 0 : fspec::kCodeSpec; s.value = spv; break;
  }

  // Defaults of undefined header words.
  auto preset = [&](int k, REAL v) {
    if (undefined(rh(k))) rh(k) = v;
  };
  preset(3, 1.0);
  preset(4, 0.0);
  preset(7, 1.0);
  preset(8, 0.0);
  preset(rhw::kEnth, 0.0);
  if (w < 1) {
    preset(rhw::kWaterFrac, 0.0);
    preset(rhw::kWaterH, 0.0);
    preset(rhw::kWaterDh, 0.0);
  }

  bool failed = false;
  if (electrolyte) {
    // The electrolyte flash hook is empty: no split is made.
  } else {
    if (g_gcl.w(gcl::kFlashOption) == 1 && second)
      ERABRQ("FL", "FLASH", "FLASH", "CFLASH DOES NOT SUPPORT VLLE");
    const INTEGER nw = std::max<INTEGER>(n, 1);
    const INTEGER kvec = work_block(nw);
    const INTEGER tcs = kvec + kWorkVectors * nw;
    // No dissolved water yet; the free-water pressure is the flash's.
    g_ths.xwd = g_ths.ywd = 0.0;
    g_kvh.pfree = rh(sr::kRhPres);
    if (solid.carries && !solid.all) {
      // Reference and result copies (the all-solids road reads none).
      SRDUP(isno, ref);
      SRDUP(isno, res);
      SRSET(isno, 1);
    }
    if (solid.all) {
      failed = all_solids(ispec, fix, s.value, s.tol, rh);
    } else {
      const bool company = company_flash(ispec, s.value, rh, n, z, x, y, cm_rptr(kvec + 1), fix, w);
      for (INTEGER i = 1; i <= n; ++i) cm_setr(tcs + i, comp_const(xpc::kTc, i));
      std::vector<INTEGER> flags(static_cast<std::size_t>(nw), 1);
      g.ispec = ispec;
      g.unit = g_sysunit.report;
      g.unit2 = g_sysunit.report;
      g.n = n;
      g.nvl = nvl;
      g.warm = warm;
      g.print = g_gdp.w(fdbg::kKDebug);
      g.kthou = d2;
      g.ktenth = d3;
      g.khund = d1;
      g.isno = isno;
      g.refcopy = ref;
      g.rescopy = res;
      g.itpfix = fix;
      g.flags = flags.data();
      g.specno = specno;
      g.code = s.code;
      g.deriv = deriv;
      (void)pass;
      g.rh = rhp;
      g.z = z.p;
      g.x = x.p;
      g.y = y.p;
      g.k = cm_rptr(kvec + 1);
      for (int v = 0; v < 7; ++v) g.work[static_cast<std::size_t>(v)] = cm_rptr(kvec + nw * (v + 1) + 1);
      g.tc = cm_rptr(tcs + 1);
      g.t = rh.at(sr::kRhTemp);
      g.p = rh.at(sr::kRhPres);
      g.ftotlq = s.ftotlq;
      g.fliqhc = rh.at(rhw::kLiqFrac);
      g.fwater = rh.at(rhw::kWaterFrac);
      g.fvapor = rh.at(rhw::kVapFrac);
      g.spvalu = s.value;
      g.tol = s.tol;
      g.dissolved = solid.dissolved ? 1.0 : 0.0;
      g.targ = temp;
      g.parg = pres;
      // Only the ordinary road of a spec that needs no enthalpy skips it.
      g.no_enthalpy = no_enthalpy && ispec != fspec::kAdia && !company && !solid.carries;
      if (!company) {
        if (solid.carries) {
          // The enthalpy routines read the temperature of the flashed fluid part.
          g_fls.header_pos = cs.rh(sr::kRhTemp);
          FLSRS1();
        }
        FLASHG(g);
      }
      failed = !company && g.iffail != 0;
      if (!failed && w >= 1 && w <= n) {
        INTEGER present = 0;
        for (INTEGER i = 1; i <= n; ++i) present += z(i) > 0 ? 1 : 0;
        if (present == 1 && z(w) > 0 && rh(rhw::kLiqFrac) > 0 && !(rh(rhw::kWaterFrac) > 0)) {
          rh(rhw::kWaterFrac) = rh(rhw::kLiqFrac);
          rh(rhw::kLiqFrac) = 0.0;
        }
      }
      if (solid.carries) {
        // The flashed fluid together with the solids, at the flash's
        // temperature and pressure; after a failure the stream as it came.
        // The copy leaves the stream's own source and word 10 as they were.
        const REAL t = rh(sr::kRhTemp), p = rh(sr::kRhPres);
        const INTEGER source = cm_geti(cs.ih(sr::kIhSource)), word10 = cm_geti(cs.ih(sr::kIhWord10));
        if (!failed) FLASMS(isno, res, ref);
        SRCOPY(failed ? ref : res, isno);
        SRSET(isno, 1);
        cm_seti(cs.ih(sr::kIhSource), source);
        cm_seti(cs.ih(sr::kIhWord10), word10);
        rh(sr::kRhTemp) = t;
        rh(sr::kRhPres) = p;
        g_fls.header_pos = 0;
      }
    }
  }

  // Result.
  if (failed) {
    iffail = fres::kFailed;
    cm_seti(cs.ih(sr::kIhPhase), 0);
    for (int k : {rhw::kLiqH, rhw::kVapH, rhw::kWaterH, rhw::kWaterFrac, rhw::kLiqFrac}) rh(k) = 0.0;
    // The fluid all vapour at the feed composition; solids stay solid.
    rh(rhw::kVapFrac) = solid.carries ? 1.0 - def0(rh(sr::kRhSolid)) : 1.0;
    for (INTEGER i = 1; i <= n; ++i) y(i) = z(i);
  } else {
    cm_seti(cs.ih(sr::kIhPhase), kPhaseFlashed);
    if (g.no_enthalpy) {
      rh(rhw::kEnth) = kUndefReal;  // no phase enthalpy was formed
    } else if (!electrolyte) {
      REAL h = rh(rhw::kWaterH) * rh(rhw::kWaterFrac) + rh(rhw::kVapH) * rh(rhw::kVapFrac) +
               rh(rhw::kLiqH) * rh(rhw::kLiqFrac);
      if (!undefined(rh(rhw::kSolFrac)) && !undefined(rh(rhw::kSolH)))
        h += rh(rhw::kSolH) * rh(rhw::kSolFrac);
      rh(rhw::kEnth) = h;
    }
  }
  if (second) {
    SRAUX(kSrAuxWrite, 3, sr::kWork, st);
    if (g_l2p.head(1) != kUnassigned && cm_getr(g_l2p.head(1) + l2p::kShare) > 0)
      cm_seti(cs.ih(sr::kIhPhase), cm_geti(cs.ih(sr::kIhPhase)) + kPhaseTwoLiquids);
    if (g_gdp.w(kGdpVlleDump) > 0 && ll_set()) vlle_dump(n, rh(sr::kRhTemp), z, y, x);
  }
  finish();
}

}  // namespace tvx
