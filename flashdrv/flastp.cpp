#include "flashdrv/flastp.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "flash/btplim.hpp"
#include "flashdrv/flas3p.hpp"
#include "flash/flashc.hpp"
#include "flash/flashn.hpp"
#include "flash/flmesg.hpp"
#include "flashdrv/flsdif.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flasht.hpp"
#include "flash3/flcald.hpp"
#include "flash3/fls3w1.hpp"
#include "flash3/fwloop.hpp"
#include "flash3/stabl.hpp"
#include "flash3/stjudg.hpp"
#include "flash3/tprule.hpp"
#include "flash3/vlle.hpp"
#include "company/edlfls.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fvcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/chstor.hpp"
#include "runtime/cpu.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr REAL kPresent = 5e-7;          // a phase fraction above this is present
constexpr REAL kAllWater = 0.9999995;    // feed fraction of an all-water feed
constexpr INTEGER kFailNoteLimit = 200;  // counter 1
constexpr INTEGER kSkipNoteLimit = 10;   // counter 6
constexpr INTEGER kRootNoteLimit = 100;  // counter 8
constexpr INTEGER kFlsdifRecord = 1, kFlsdifCompare = 2;
constexpr int kTolKWord = 4;  // K-value tolerance word
// Gap in ln f between a split's phases that says one of them stood on
// another root of the cubic than its kind's: the free-water flash leaves
// its hydrocarbon parts up to about 1e-3 apart (the sample's feed at
// 303 K, 6 MPa: 1.1e-3), while the roots of one composition differ by 0.1
// and more in ln phi.
constexpr REAL kOtherRootGap = 1e-2;
// A phase's Gibbs energy (G/RT per mole) on its own root may exceed that on
// its other root by this much: a nearly pure phase at its vapour pressure
// has two roots of almost one energy (propane with 0.1 % water at 300 K
// and 1 MPa, its split's vapour 1.5e-3 above its liquid root), while the
// vapours of the cold box held on a metastable root lie 6.7e-3 to 0.11
// above theirs (nitrogen with carbon dioxide, propane or butane, 110-120 K).
constexpr REAL kOtherRootGibbs = 5e-3;


// The split the free-water flash of the current dispatch found undercut
// (FLASHT's record, cleared on entry), for the test of the rigorous
// route's answer after it.
UndercutSplit g_undercut;
// The one-phase answer of the current dispatch's free-water flash that its
// test found unstable (FLASHT's record, cleared on entry), likewise.
UnstablePhase g_unstable;
// The split that test converged from that answer (FLASHT's record, cleared
// on entry), for the answer after the rigorous route's failure.
UnstableSplit g_unstable_split;
// The split the passes of the free-water flash of the current dispatch
// drifted to at their pass limit (FLASHT's record, cleared on entry), for
// the answer after the rigorous route's failure.
DriftSplit g_drift_split;

INTEGER slot_code(int slot) {
  if (!g_ths.loaded()) return 0;
  const INTEGER c = cm_geti(th_iword(th::kSecCode, slot));
  return c == kUndefInt ? 0 : c;
}

bool fugacity_based(INTEGER code) {
  switch (code) {
    case 1: case 103: case 104: case 105: case 118: case 119: case 120: case 503: case 510:
    case 511:
      return false;
    default:
      return !(code >= 901 && code <= 915);
  }
}

bool cubic_k(INTEGER code) {
  switch (code) {
    case 101: case 102: case 108: case 109: case 111: case 112: case 114: case 116: case 117:
    case 121:
      return true;
    default:
      return false;
  }
}

bool polymer_system(INTEGER code1, INTEGER code2) {
  if (!g_ths.loaded()) return false;
  FChar<th::kNameLen> name;
  THSNAM(name.txt(), g_ths.current_set);
  if (name.view() == "NOPOLYSYH   ") return false;
  return ISPOLY(code1) || ISPOLY(code2) || name.view() == "POLYSYH     ";
}

void run(IsoRoute r, IsoFlash& a) { g_iso_routes.at(r)(a); }

INTEGER nnflst() { return g_calls.calls(fslot::kFlastp); }

// The failure note of a rigorous route.
void failure_note(Str label, const IsoFlash& a) {
  INTEGER& ctr = g_flw.ctr(flw::kCtrFailure);
  if (ctr >= kFailNoteLimit && g_gdp.w(fdbg::kDump) <= 0) return;
  FLine text;
  text.A(label).A(" FLASH (").I(8, nnflst()).A(" ) FAILED AT").F(10, 2, *a.t).A(" K,")
      .F(12, 2, *a.p).A(" KPA");
  msg_text(text.str());
  if (*a.print > 0) {
    FLine l;
    funit_write(*a.unit, l.A(" ** ERROR ** ").A(text.str()).str());
  }
  ERRREG(kMsgFlashNote);
  ++ctr;
}

void trace(const IsoFlash& a, Str text) {
  if (*a.print >= 1) funit_write(*a.unit, text);
}

// The phase fractions of an isothermal flash, kept and put back.
struct IsoFractions {
  REAL ftotlq = 0.0, fliqhc = 0.0, fwater = 0.0, fvapor = 0.0;
  void keep(const IsoFlash& a) {
    ftotlq = *a.ftotlq;
    fliqhc = *a.fliqhc;
    fwater = *a.fwater;
    fvapor = *a.fvapor;
  }
  void restore(IsoFlash& a) const {
    *a.ftotlq = ftotlq;
    *a.fliqhc = fliqhc;
    *a.fwater = fwater;
    *a.fvapor = fvapor;
  }
};

// Entry values kept for the comparison run of the free-water flash.
struct Entry {
  INTEGER kxflag, kxopt, initfl;
  IsoFractions fractions;
  bool shares = false;  // the liquid shares of a second-liquid method set
  REAL share1 = 0.0, share2 = 0.0;
  void keep(const IsoFlash& a, bool second_liquid) {
    shares = second_liquid && TwoLiquid::set();
    if (shares) {
      share1 = TwoLiquid::share(1);
      share2 = TwoLiquid::share(2);
    }
    kxflag = *a.kxflag;
    kxopt = *a.kxopt;
    initfl = *a.initfl;
    fractions.keep(a);
  }
  void restore(IsoFlash& a) const {
    if (shares) {
      TwoLiquid::share(1) = share1;
      TwoLiquid::share(2) = share2;
    }
    *a.kxflag = kxflag;
    *a.kxopt = kxopt;
    *a.initfl = initfl;
    fractions.restore(a);
  }
};

// Pseudo-root note of the free-water flash.
void root_note(const IsoFlash& a, Str what) {
  INTEGER& ctr = g_flw.ctr(flw::kCtrPseudoRoot);
  ++ctr;
  FLine l;
  l.A(" FLASHT (").I(8, nnflst()).A(" ) - ").A(what).A(" FLIQHC =").E(12, 4, *a.fliqhc)
      .A("  FVAPOR   =").E(12, 4, *a.fvapor).A(" TEMP(K)=").F(10, 2, *a.t).A("  PRES(KPA)=")
      .F(12, 2, *a.p);
  FLMESG(1, *a.print, *a.unit, l.str());
  if (ctr == kRootNoteLimit) FLMESG(1, *a.print, *a.unit, "100 pseudo root messages.");
}

bool pseudo_present(const IsoFlash& a) {
  return (*a.fliqhc > kPresent && g_thm.iseudl == 0) || (*a.fvapor > kPresent && g_thm.iseudv == 0);
}

// The free-water flash, repeated once on real roots when a present phase was
// solved on a pseudo root.
void free_water_flash(IsoFlash& a) {
  for (int pass = 1; pass <= 2; ++pass) {
    run(IsoRoute::kFlasht, a);
    if (pass == 2) {
      g_thm.iseudi = 0;
      if (*a.iffail == kIsoSolved && pseudo_present(a)) *a.iffail = kIsoFailed;
      if (*a.print >= 1 && g_flw.ctr(flw::kCtrPseudoRoot) < kRootNoteLimit) {
        FLine l;
        l.A("Using REAL roots ..........: FLIQHC =").E(12, 4, *a.fliqhc).A("  FVAPOR   =")
            .E(12, 4, *a.fvapor);
        FLMESG(1, *a.print, *a.unit, l.str());
      }
      break;
    }
    const bool present = pseudo_present(a);
    const INTEGER msglev = *a.print >= 1 && present ? 1 : 2;
    if (msglev <= *a.print && (g_thm.iseudl == 0 || g_thm.iseudv == 0) &&
        g_flw.ctr(flw::kCtrPseudoRoot) < kRootNoteLimit)
      root_note(a, g_thm.iseudl == 0 && g_thm.iseudv == 0 ? "Solved at vapor and liquid pseudo roots"
                   : g_thm.iseudv == 0                    ? "Solved at vapor pseudo root"
                                                          : "Solved at liquid pseudo root.");
    // The repeat keeps a real root of the other kind where the phase's own
    // kind has none (a real-root option of 0 would repeat the same pseudo
    // roots): a status-0 answer stands on true roots of the equation of state.
    if (!present) break;
    g_thm.iseudi = g_thm.real_root != 0 ? g_thm.real_root : 1;
  }
  g_flw.jflnew = 0;
}

// Tail of the rigorous routes: the sought variable and its step limit, the
// result code, the stored-result record.
void rigorous_tail(IsoFlash& a) {
  const INTEGER itpfix = *a.itpfix;
  const Vec<REAL> steps(a.steps, 2);
  if (itpfix > 0) {
    *a.var = itpfix == 1 ? *a.t : *a.p;
    steps(2) = pressure_step_limit(*a.p);
    *a.step = steps(std::min<INTEGER>(itpfix, 2));
  }
  if (*a.iffail > 1) *a.iffail = 1;
  if (*a.print >= 1) {
    FLine l;
    funit_write(*a.unit, l.A("FLASTP   IFFAIL=").I(5, *a.iffail).str());
  }
  fl_store_result(*a.t, *a.p, *a.fliqhc, *a.fwater, *a.ftotlq, *a.fvapor, *a.nvl, a.k);
}

FlashSplit split_of(const IsoFlash& a) {
  FlashSplit s;
  s.liq = *a.fliqhc;
  s.water = *a.fwater;
  s.vap = *a.fvapor;
  return s;
}

enum class Outcome { kFreeWater, kTail, kCompare, kFailed };

// The rigorous route of a feed without a second-liquid method: the rigorous
// free-water flash when the feed holds water, else the two-phase flash with
// the corrected flash after its failure under a cubic K-value method.
// Returns the route whose answer stands.
IsoRoute water_or_two_phase(IsoFlash& a, INTEGER code1, INTEGER eff_print, REAL zw) {
  const INTEGER n = *a.n;
  if (zw > 0) {
    FLWRK(flw::kModeThreePhase, n);
    run(IsoRoute::kFls3w1, a);
    if (*a.iffail == kIsoSolved && !(*a.fwater > 0 && *a.fvapor > 0 && *a.fliqhc > 0))
      g_flw.jflnew = 0;
    return IsoRoute::kFls3w1;
  }
  FLWRK(flw::kModeTwoPhase, n);
  run(IsoRoute::kFlashn, a);
  if (*a.iffail == kIsoSolved || !cubic_k(code1)) return IsoRoute::kFlashn;
  if (*a.iffail != kIsoQuietFail && 1 <= eff_print) failure_note("Flash-N - Negative", a);
  FLWRK(flw::kModeCorrected, n);
  const INTEGER kxopt = *a.kxopt;
  trace(a, " FLASTP Before  FLASHC - ISEUDI=");
  run(IsoRoute::kFlashc, a);
  trace(a, " FLASTP After   FLASHC - ISEUDI=");
  *a.kxopt = kxopt;
  return IsoRoute::kFlashc;
}

// The rigorous routes; the outcome says where the dispatch goes on.
Outcome rigorous(IsoFlash& a, INTEGER code1, INTEGER iskle, INTEGER eff_print, IsoRoute& used) {
  const INTEGER mdcfla = g_gdp.w(fdbg::kMethod);
  const INTEGER m = mdcfla == 0 ? 1 : (mdcfla == 2 || mdcfla == 3 ? 0 : mdcfla);
  if (g_gdp.w(fdbg::kGibbs) > 0 || m > 0) return Outcome::kFreeWater;
  const bool fug = fugacity_based(code1);
  g_flw.jflnew = 1;
  *a.iffail = kIsoSolved;
  const INTEGER n = *a.n;
  const INTEGER water = g_head.water;
  if (iskle != 0) {
    if (!fug) return Outcome::kFreeWater;
    if (iskle != code1) {
      INTEGER& ctr = g_flw.ctr(flw::kCtrSkipVlle);
      if (*a.print >= 1 && ctr < kSkipNoteLimit) {
        FLine l;
        l.A(" FLASTP (").I(8, nnflst()).A(" ) - ").A("Skip FLAS3P since ")
            .A("KVAL(VLE) is not the same as KVAL(LLE)");
        FLMESG(1, *a.print, *a.unit, l.str());
        ++ctr;
      }
      return Outcome::kFreeWater;
    }
    FLWRK(flw::kModeThreePhase, n);
    used = IsoRoute::kFlas3p;
    run(used, a);
  } else {
    const REAL zw = water >= 1 && water <= n ? a.z[water - 1] : 0.0;
    if (water >= 1 && zw >= kAllWater) {
      trace(a, " ** Feed is all water");
      return Outcome::kFreeWater;
    }
    if (water >= 1 && !(zw > 0)) trace(a, " ** No water in feed");
    used = water_or_two_phase(a, code1, eff_print, water >= 1 ? zw : 0.0);
  }
  if (used == IsoRoute::kFlas3p && *a.iffail == kIsoUnstable) {
    if (eff_print >= 1) failure_note("FLAS3P - 3 phase", a);
    *a.iffail = kIsoFailed;
    g_flw.jflnew = 0;
    return Outcome::kFailed;
  }
  if (*a.iffail > 0) {
    bool accept_ten = false;
    if (used == IsoRoute::kFlashn || used == IsoRoute::kFlashc) {
      if (*a.iffail != kIsoQuietFail && 1 <= eff_print) {
        failure_note(used == IsoRoute::kFlashn ? "FLASHN - NEGATIVE" : "FLASHC - NEGATIVE", a);
        accept_ten = true;
      }
    } else if (used == IsoRoute::kFlas3p) {
      if (eff_print >= 1) {
        failure_note("FLAS3P - 3 phase", a);
        accept_ten = true;
      }
    } else {
      if (eff_print >= 1) failure_note("FLAS3W - Water", a);
      accept_ten = true;
    }
    if (!(accept_ten && *a.iffail == kIsoAcceptable)) return Outcome::kFreeWater;
    *a.iffail = kIsoSolved;
    g_flw.jflnew = 0;
    return Outcome::kTail;
  }
  return mdcfla == 3 ? Outcome::kCompare : Outcome::kTail;
}

// A split of the feed the stability test converged from a one-phase answer
// without free water: phases xa | xb, vf the share of xb.
struct FoundSplit {
  bool converged = false;
  std::array<REAL, gbe::kMaxComp> xa{}, xb{};
  REAL vf = 0.0;
};
// How the rigorous route's answer is tested: with the near-pure trials of
// Wilson's pure liquids; counting a phase unstable only `depth` below its
// tangent plane (0: from the test's own proof); with Wilson's trials last
// (their vapour-like trial on the liquid root too, and a split's near-pure
// trials without their screen, as the free-water flash's cold splits).
struct FallbackCheck {
  bool near_pure = false;
  REAL depth = 0.0;
  bool wilson_last = false;
  // The judge's near-critical trials follow (JudgeOptions::near_critical),
  // as on the free-water flash's own cold answers: the rigorous route can
  // answer the same nitrogen-rich vapour near its critical point beside a
  // liquid, which parts a second phase close to it.
  bool near_critical = false;
  // The split the free-water flash's near-pure trials found undercut, or
  // null (on_undercut_split).
  const UndercutSplit* undercut = nullptr;
  // The one-phase answer the free-water flash's test found unstable, or
  // null (on_unstable_phase).
  const UnstablePhase* unstable = nullptr;
};
void fallback_must_be_stable(IsoFlash& a, const FallbackCheck& check,
                             FoundSplit* found = nullptr);
bool real_root(INTEGER iphase, INTEGER n, const REAL* x, REAL t, REAL p, REAL* lnphi, REAL& z,
               bool* lone = nullptr, bool* dense = nullptr);
void label_split(IsoFlash& a);

// The split s the stability test converged (equal fugacities, each phase
// on its stable root) as the answer of a water-free feed, its vapour the
// phase richer in the feed's most volatile component: labelled as the
// routes' splits (label_split), it stands only where the whole test of its
// larger phase finds it stable (the caller's check).
void answer_found_split(IsoFlash& a, const FoundSplit& s) {
  const INTEGER n = *a.nvl;
  const bool b_vapour = tpr::second_is_vapour(n, a.z, a.tc, 0, s.xa.data(), s.xb.data());
  const REAL* v = b_vapour ? s.xb.data() : s.xa.data();
  const REAL* l = b_vapour ? s.xa.data() : s.xb.data();
  std::array<REAL, gbe::kMaxComp> lnphi{};
  REAL zv = 0.0, zl = 0.0;
  if (!real_root(1, n, v, *a.t, *a.p, lnphi.data(), zv) ||
      !real_root(2, n, l, *a.t, *a.p, lnphi.data(), zl))
    return;
  for (INTEGER i = 0; i < n; ++i) {
    a.y[i] = v[i];
    a.x[i] = l[i];
    a.k[i] = l[i] > 0.0 ? v[i] / l[i] : 1.0;
  }
  *a.fvapor = b_vapour ? s.vf : 1.0 - s.vf;
  *a.fliqhc = 1.0 - *a.fvapor;
  *a.ftotlq = *a.fliqhc;
  *a.fwater = 0.0;
  *a.zv = zv;
  *a.zl = zl;
  *a.gflsh = 0.0;
  *a.iffail = kIsoSolved;
  trace(a, " ** The rigorous route's answer is not stable: the stability test's split");
  label_split(a);
}

// The split s of a feed with water beside free water, after the rigorous
// route's failure (rigorous_after_free_water): its hydrocarbon phases
// labelled as answer_found_split labels a water-free feed's split, each
// then holding the water of its kind that the rigorous route's answer
// dissolved (xw in its hydrocarbon liquid, yw in its vapour: both
// saturated beside that answer's free water at this T and P), the feed's
// hydrocarbon in each by the split's shares, the rest of the water free.
// Not solved where no water would be left free.
void answer_split_beside_water(IsoFlash& a, const FoundSplit& s, REAL xw, REAL yw) {
  const INTEGER n = *a.nvl, w = g_head.water;
  if (w < 1 || w > n) return;
  answer_found_split(a, s);
  if (*a.iffail != kIsoSolved) return;
  const REAL zw = a.z[w - 1];
  const REAL share = *a.fvapor / (*a.fvapor + *a.fliqhc);  // the vapour's share of the hydrocarbon
  const REAL fv = (1.0 - zw) * share / (1.0 - yw);
  const REAL fl = (1.0 - zw) * (1.0 - share) / (1.0 - xw);
  const REAL fw = zw - fv * yw - fl * xw;
  if (!(xw < 1.0) || !(yw < 1.0) || !(fw > 0.0)) {
    *a.iffail = kIsoFailed;
    return;
  }
  for (INTEGER i = 0; i < n; ++i) {
    a.x[i] *= 1.0 - xw;
    a.y[i] *= 1.0 - yw;
  }
  a.x[w - 1] = xw;
  a.y[w - 1] = yw;
  a.k[w - 1] = xw > 0.0 ? yw / xw : 1.0;
  *a.fvapor = fv;
  *a.fliqhc = fl;
  *a.fwater = fw;
  *a.ftotlq = fl + fw;
}

// The outputs of an isothermal flash that a failed answer leaves behind,
// kept so that a trial answer that fails leaves them as they were.
struct IsoOutputs {
  std::array<REAL, gbe::kMaxComp> x{}, y{}, k{};
  IsoFractions fractions;
  REAL zv = 0.0, zl = 0.0, gflsh = 0.0;
  void keep(const IsoFlash& a) {
    const std::size_t n = static_cast<std::size_t>(*a.n);
    std::copy_n(a.x, n, x.data());
    std::copy_n(a.y, n, y.data());
    std::copy_n(a.k, n, k.data());
    fractions.keep(a);
    zv = *a.zv;
    zl = *a.zl;
    gflsh = *a.gflsh;
  }
  void restore(IsoFlash& a) const {
    const std::size_t n = static_cast<std::size_t>(*a.n);
    std::copy_n(x.data(), n, a.x);
    std::copy_n(y.data(), n, a.y);
    std::copy_n(k.data(), n, a.k);
    fractions.restore(a);
    *a.zv = zv;
    *a.zl = zl;
    *a.gflsh = gflsh;
  }
};

// The split the free-water flash's passes drifted to at their pass limit
// (g_drift_split: its phases at equal fugacities by the flash's own
// K-values, stable by the test of the flash's answers) as the answer after
// the rigorous route failed too, labelled as the flash's splits; not for
// a search's flash. True when it answers; false where it is no split of
// one vapour (label_split), the outputs left to the caller's failure.
// Beside a bubble point the passes of a small vapour creep to their limit
// while their K-values have settled (a hydrocarbon feed with a trace of
// water, all of it dissolved, at 353.6 K and 9.56 MPa, about 0.5 %
// vapour), and the rigorous route's split, converged on a K tolerance
// thirty times looser, is off its fugacities.
bool answer_drift_split(IsoFlash& a) {
  const DriftSplit& d = g_drift_split;
  const INTEGER n = *a.n;
  if (!d.set || d.t != *a.t || d.p != *a.p || a.options.search || n > gbe::kMaxComp) return false;
  std::copy_n(d.x.data(), n, a.x);
  std::copy_n(d.y.data(), n, a.y);
  std::copy_n(d.k.data(), n, a.k);
  *a.ftotlq = d.ftotlq;
  *a.fliqhc = d.fliqhc;
  *a.fwater = d.fwater;
  *a.fvapor = d.fvapor;
  *a.zv = d.zv;
  *a.zl = d.zl;
  *a.gflsh = 0.0;
  *a.iffail = kIsoSolved;
  g_flw.jflnew = 1;
  label_split(a);  // a split of two liquids is no answer of this route
  if (*a.iffail != kIsoSolved) return false;
  trace(a, " ** The free-water flash failed: the split its passes led to answers");
  rigorous_tail(a);
  return true;
}

// A free-water flash that ran out of passes (near a critical point its
// accelerated passes can cycle without settling) or whose one hydrocarbon
// phase is not stable hands the feed, from the
// dispatch's entry values, to the rigorous route of its kind; that route's
// answer stands when it solved and the stability test finds it stable (or
// the test's own split, below; after the pass limit, the split the
// free-water flash's passes drifted to, answer_drift_split), else the
// free-water flash's failure code.
// Not for a second-liquid method set or the Gibbs selector (their routes
// are the rigorous ones already) nor an all-water feed. Its cost falls on
// failed free-water flashes only.
void rigorous_after_free_water(IsoFlash& a, const Entry& entry, INTEGER code1, INTEGER eff_print) {
  const INTEGER failed = *a.iffail;
  const INTEGER n = *a.n, water = g_head.water;
  const REAL zw = water >= 1 && water <= n ? a.z[water - 1] : 0.0;
  if ((failed != fti::kOuterLimit && failed != fti::kUnstable) || zw >= kAllWater ||
      g_gdp.w(fdbg::kGibbs) > 0)
    return;
  entry.restore(a);
  g_flw.jflnew = 1;
  *a.iffail = kIsoSolved;
  water_or_two_phase(a, code1, eff_print, zw);
  if (*a.iffail != kIsoSolved) {
    if (failed == fti::kOuterLimit && answer_drift_split(a)) return;
    *a.iffail = failed;
    g_flw.jflnew = 0;
    return;
  }
  // The rigorous route's answer stands only where the test finds it
  // stable: after a free-water answer the test found unstable, and after
  // the pass limit (the route's one-phase answer of a feed whose passes
  // circled a split of two phases can lie far below its tangent plane: a
  // nitrogen-rich liquid beside carbon dioxide at 158 K and 29 MPa, 0.17
  // below). A water-free one-phase answer the test splits after the pass
  // limit is replaced by the test's split where that split, labelled as
  // the routes' splits, passes the whole test.
  // In the cold box Wilson's trials follow, as on the free-water flash's own
  // cold answers.
  const bool cold = tpr::in_cold_box(*a.t);
  const FallbackCheck after_limit{true, tpr::kColdTrialDepth, cold, cold && !a.options.search};
  const FallbackCheck after_unstable = cold ? after_limit : FallbackCheck{true, 0.0, false};
  FoundSplit split;
  FallbackCheck check = failed == fti::kUnstable ? after_unstable : after_limit;
  check.undercut = &g_undercut;
  // A flash whose one-phase answer the free-water flash's test found
  // unstable answers no such phase from the rigorous route
  // (on_unstable_phase): a search would read the side of its fraction
  // from a phase inside the two-phase region, and a full flash would hand
  // out a phase that test proved unstable.
  if (failed == fti::kUnstable) check.unstable = &g_unstable;
  fallback_must_be_stable(a, check, &split);
  if (*a.iffail != kIsoSolved && failed == fti::kOuterLimit && split.converged && !(zw > 0.0)) {
    answer_found_split(a, split);
    if (*a.iffail == kIsoSolved) fallback_must_be_stable(a, after_limit);
  }
  // A cold feed with water (not a search's flash) whose free-water flash's
  // test converged a split from the one-phase answer it found unstable,
  // and whose rigorous answer (one hydrocarbon phase beside free water)
  // fails the test as well, answers that split beside free water, as a
  // water-free feed's flash answers its test's split (FLASHT): a trace of
  // water beside nitrogen and methane at 142 K and 5.8 MPa leaves both
  // routes in the trivial solution of the dry feed, whose split the test
  // finds. It stands where the whole test passes its phases; else the
  // rigorous answer's outputs are left as they were.
  const UnstableSplit& u = g_unstable_split;
  if (*a.iffail != kIsoSolved && failed == fti::kUnstable && zw > 0.0 && cold &&
      !a.options.search && u.set && u.t == *a.t && u.p == *a.p && *a.fwater > 0.0 &&
      *a.n <= gbe::kMaxComp) {
    IsoOutputs kept;
    kept.keep(a);
    FoundSplit s;
    s.converged = true;
    s.xa = u.xa;
    s.xb = u.xb;
    s.vf = u.vf;
    answer_split_beside_water(a, s, a.x[water - 1], a.y[water - 1]);
    if (*a.iffail == kIsoSolved) fallback_must_be_stable(a, after_limit);
    if (*a.iffail != kIsoSolved) kept.restore(a);
  }
  if (*a.iffail != kIsoSolved && failed == fti::kOuterLimit && answer_drift_split(a)) return;
  if (*a.iffail != kIsoSolved) {
    *a.iffail = failed;
    g_flw.jflnew = 0;
    return;
  }
  trace(a, " ** The free-water flash failed: the rigorous route answers");
  rigorous_tail(a);
}

// The two phases y, x of the fallback free-water answer at equal fugacities within
// what the vapour-liquid-liquid route promises (a tenth of the K-value
// tolerance word in ln f): K of the route's K-value call at those phases
// against y/x, over the components above a trace (tpr::kTrace) in both (a trace
// held at a K-value floor carries no fugacity the flash converged); a
// K-value call that fails leaves the answer as found, as a stability test
// that cannot run does.
bool fallback_balanced(IsoFlash& a) {
  const INTEGER n = *a.nvl;
  std::array<REAL, gbe::kMaxComp> x{}, y{}, k{};
  std::copy_n(a.x, n, x.data());
  std::copy_n(a.y, n, y.data());
  INTEGER ier = 0;
  REAL arg = *a.dissolved;
  vlle_kvalues(n, y.data(), x.data(), k.data(), *a.t, *a.p, vlle::kBoth, a.flags, arg, ier);
  if (ier > 0) return true;  // a K-value call that cannot run checks nothing
  const REAL tol = g_tol.w(kTolKWord) / 10.0;
  for (INTEGER i = 0; i < n; ++i) {
    const std::size_t j = static_cast<std::size_t>(i);
    if (!(a.z[i] > 0.0) || !(a.x[i] > tpr::kTrace) || !(a.y[i] > tpr::kTrace)) continue;
    if (!(k[j] > 0.0) || !(std::fabs(std::log(k[j] * a.x[i] / a.y[i])) <= tol)) return false;
  }
  return true;
}

// A water-free split answer whose test would run the near-pure trials of
// every component (check.wilson_last, the cold box's) on its liquid, the
// larger phase, where its two phases lie within stb::kSamePhase of the
// split the free-water flash's same trials found undercut at this T and P
// (check.undercut): those trials depend on the two phases alone, and they
// find its liquid unstable again (the two-phase route's answer back on the
// free-water flash's split beside a carbon-dioxide-rich third phase, 0.4
// below its tangent plane at 100.7 K and 0.445 MPa).
bool on_undercut_split(const IsoFlash& a, const FallbackCheck& check) {
  const UndercutSplit* u = check.undercut;
  if (u == nullptr || !u->set || !check.wilson_last || u->t != *a.t || u->p != *a.p) return false;
  const INTEGER n = *a.nvl;
  std::array<REAL, gbe::kMaxComp> hx{}, hy{};
  if (!hydrocarbon_share(n, a.z, a.x, hx.data()) || !hydrocarbon_share(n, a.z, a.y, hy.data()))
    return false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
    if (std::fabs(hx[i] - u->x[i]) > stb::kSamePhase || std::fabs(hy[i] - u->y[i]) > stb::kSamePhase)
      return false;
  return true;
}

// A one-phase answer whose hydrocarbon phase (the vapour where vapour)
// lies within stb::kSamePhase of the phase the free-water flash's test
// found unstable at this T and P (check.unstable), as that phase's kind,
// where that test counted at least check.depth below the tangent plane:
// its trials depend on T, P and the phase alone, so the phase is
// unstable. The whole test need not run again, nor may its verdict stand
// against that one: seeded by the answer's K-values, all near 1 in the
// trivial solution, and without Wilson's trials, it passed 18 such phases
// of the scans' search flashes that Wilson's trials had split into a
// converged split, and three of those searches, reading one liquid inside
// the two-phase region, failed where a checked bubble point lies. Each
// test it saves costs 0.27-0.55 M instructions (the 20 % water feed at
// 320 K, 10.1-10.7 MPa).
bool on_unstable_phase(const IsoFlash& a, const FallbackCheck& check, const REAL* w, bool vapour) {
  const UnstablePhase* u = check.unstable;
  if (u == nullptr || !u->set || u->vapour != vapour || u->depth < check.depth || u->t != *a.t ||
      u->p != *a.p)
    return false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(*a.nvl); ++i)
    if (std::fabs(w[i] - u->w[i]) > stb::kSamePhase) return false;
  return true;
}

// The free-water flash that stood in for a failed vapour-liquid-liquid
// flash answers no better checked than the route it replaced: a water-free
// answer whose larger phase the tangent-plane test finds unstable (a second
// liquid that flash cannot hold), or whose two phases the route's K-values
// do not bring to equal fugacities (that flash stops on its phase fraction,
// a component's K-value may be far from settled), fails. Its cost falls on
// failed rigorous flashes only.
// With near_pure, the test's near-pure trials with Wilson's pure liquids
// follow (a nearly pure phase of a heavy component the answer's K-values
// do not reach).
// With free water the hydrocarbon phases are tested, water left out (free
// water is its own phase), as the free-water flash tests its own answers.
void fallback_must_be_stable(IsoFlash& a, const FallbackCheck& check, FoundSplit* found) {
  if (*a.iffail != kIsoSolved || *a.nvl > gbe::kMaxComp) return;
  const INTEGER n = *a.nvl;
  std::array<REAL, gbe::kMaxComp> xa{}, xb{}, hx{}, hy{};
  const REAL* x = a.x;
  const REAL* y = a.y;
  REAL fv = *a.fvapor;
  const bool free_water = *a.fwater > 0.0;
  if (free_water) {
    const REAL hc = *a.fvapor + *a.fliqhc;
    if (!(hc > 0.0)) return;  // all water: no hydrocarbon phase to test
    fv = *a.fvapor / hc;
    const bool vap = fv > 0.0, liq = fv < 1.0;
    if ((vap && !hydrocarbon_share(n, a.z, a.y, hy.data())) ||
        (liq && !hydrocarbon_share(n, a.z, a.x, hx.data())))
      return;
    x = hx.data();
    y = hy.data();
  }
  const bool vapour_larger = fv >= 0.5;
  const REAL* larger = vapour_larger ? y : x;
  const REAL* other = fv > 0.0 && fv < 1.0 ? (vapour_larger ? x : y) : nullptr;
  // The K-value balance of a free-water answer's phases is the free-water
  // flash's own; only phases without free water are checked here.
  if (!free_water && other != nullptr && !fallback_balanced(a)) {
    *a.iffail = kIsoFailed;
    trace(a, " ** The fallback free-water flash's phases are not at equal fugacities");
    return;
  }
  if (!free_water && other != nullptr && !vapour_larger && on_undercut_split(a, check)) {
    *a.iffail = kIsoFailed;
    trace(a, " ** The fallback free-water flash's answer is not stable");
    return;
  }
  if (other == nullptr && on_unstable_phase(a, check, larger, vapour_larger)) {
    *a.iffail = kIsoFailed;
    trace(a, " ** The fallback free-water flash's answer is the phase found unstable");
    return;
  }
  REAL vf = 0.0;
  JudgeOptions o;
  o.wilson_near_pure = check.near_pure;
  o.vapour = vapour_larger;
  o.depth = check.depth;
  o.wilson_last = check.wilson_last;
  o.liquid_root = check.wilson_last;
  o.unscreened = check.wilson_last;
  o.near_critical = check.near_critical;
  const INTEGER verdict = stjudg({n, *a.t, *a.p, larger, other, a.k}, o, xa.data(), xb.data(), vf);
  if (verdict > 0) {
    if (found != nullptr && verdict == 1 && other == nullptr && !free_water) {
      found->converged = true;
      found->xa = xa;
      found->xb = xb;
      found->vf = vf;
    }
    *a.iffail = kIsoFailed;
    trace(a, " ** The fallback free-water flash's answer is not stable");
  }
}

// Mass density over P/(R T) of a phase on the root z: its molar mass over z.
REAL mass_over_z(INTEGER n, const REAL* x, REAL z) {
  REAL mw = 0.0;
  for (INTEGER i = 1; i <= n; ++i) mw += x[i - 1] * comp_const(xpc::kMw, i);
  return mw / z;
}

// ln phi and z of phase x on the real root of kind iphase (1 vapour: the
// largest, 2 liquid: the smallest), as the flash's repeat on real roots
// keeps it where the kind has none; false where the method has no equation
// of state for the phase. `lone` (when given) says the root is the one
// real root of the cubic's window, evaluated by the method that evaluates
// both kinds (liquid_as_vapour): the other kind's evaluation gives the
// same numbers. `dense` (when given, of a vapour root) receives FVDENS's
// verdict on the root, from the same evaluation.
bool real_root(INTEGER iphase, INTEGER n, const REAL* x, REAL t, REAL p, REAL* lnphi, REAL& z,
               bool* lone, bool* dense) {
  INTEGER ier = 0, first = 0;
  z = 0.0;
  if (iphase == 1 && dense != nullptr)
    *dense = fvcald_dense(n, x, lnphi, t, p, z, ier);
  else if (iphase == 1)
    FVCALD(n, x, lnphi, t, p, z, 0, 0, 0, 0, ier, first);
  else
    FLCALD(n, x, lnphi, t, p, z, 0, 0, 0, 0, ier, first);
  const bool ok = ier == 0 && z > 0.0;
  if (lone != nullptr) *lone = ok && g_gbres.lone != 0 && liquid_as_vapour();
  return ok;
}

// Each phase of a split (hydrocarbon parts hy, hx with ln phi lv, ll on
// their own kinds' real roots) stands on the root of its lower Gibbs
// energy, within kOtherRootGibbs: a vapour whose liquid root lies lower is
// a liquid held on a metastable root (a nitrogen-rich phase beside a
// carbon-dioxide-rich liquid at 110 K, 1.8 MPa, whose fugacities on its
// liquid root are e^5 apart from the liquid's), and a liquid whose vapour
// root lies lower a vapour. Where the phase has one real root both kinds
// give it. ln phi of hy on the liquid root and of hx on the vapour root
// are lv_other and ll_other where the caller has them, else (nullptr)
// evaluated here; a root that cannot be evaluated judges nothing.
bool on_lower_roots(INTEGER n, REAL t, REAL p, const REAL* hy, const REAL* lv, const REAL* hx,
                    const REAL* ll, const REAL* lv_other = nullptr,
                    const REAL* ll_other = nullptr) {
  std::array<REAL, gbe::kMaxComp> other{};
  REAL z = 0.0;
  auto excess = [&](const REAL* x, const REAL* own, const REAL* alt) {
    REAL g = 0.0;
    for (INTEGER i = 0; i < n; ++i)
      if (x[i] > 0.0) g += x[i] * (own[i] - alt[i]);
    return g;
  };
  auto on_lower = [&](INTEGER other_kind, const REAL* x, const REAL* own, const REAL* known) {
    if (known != nullptr) return excess(x, own, known) <= kOtherRootGibbs;
    return !real_root(other_kind, n, x, t, p, other.data(), z) ||
           excess(x, own, other.data()) <= kOtherRootGibbs;
  };
  return on_lower(2, hy, lv, lv_other) && on_lower(1, hx, ll, ll_other);
}

// The phase of a split's two hydrocarbon phases handed out as the vapour is
// the less dense one, each on the root the flash solved it on. Where a
// route labelled them the other way round (a CO2-rich liquid handed out as
// the vapour beside a nitrogen-rich phase, after a restart) the labels are
// exchanged: compositions, fractions, K-values and compressibilities. The
// exchanged split stands where each phase on its new kind's real root is
// still at the fugacities the flash converged (within kOtherRootGap): a
// phase that had a root of each kind and stood on the other one is a
// liquid beside a liquid, which a route of one hydrocarbon liquid cannot
// hold, and the split fails (false). The hydrocarbon parts are judged:
// water beside free water holds the free water's fugacity, which the
// flash takes from the water method. Only where the method has an
// equation of state for both phases (the activity route's liquid has no
// root to compare). A less dense phase that is itself a liquid by density
// (FVDENS: denser than its cubic's critical density below its critical
// temperature; a nitrogen-rich phase compressed to 17 MPa at 103 K beside
// a carbon-dioxide-rich liquid) makes the split one of two liquids too:
// its phase has no vapour root, VPROPS answers it as no vapour, and the
// route's phases are one vapour and one hydrocarbon liquid (not under the
// Gibbs-flash selector, whose split is of any two phases). Near a
// critical point, where a vapour's root is close to its spinodal but less
// dense than the critical density, the split stands.
bool vapour_less_dense(IsoFlash& a) {
  const INTEGER n = *a.nvl;
  const REAL t = *a.t, p = *a.p;
  if (n < 1 || n > gbe::kMaxComp) return true;
  std::array<REAL, gbe::kMaxComp> hy{}, hx{}, lv{}, ll{};
  if (!hydrocarbon_share(n, a.z, a.y, hy.data()) || !hydrocarbon_share(n, a.z, a.x, hx.data()))
    return true;
  REAL zv = 0.0, zl = 0.0;
  // A phase on the one real root of its window has that root for both
  // kinds: its evaluation stands for the other kind's, not made again.
  bool lone_v = false, lone_l = false, dense_v = false;
  if (!real_root(1, n, hy.data(), t, p, lv.data(), zv, &lone_v, &dense_v) ||
      !real_root(2, n, hx.data(), t, p, ll.data(), zl, &lone_l))
    return true;
  // The Gibbs flash's split is of any two phases, its less dense one in
  // the vapour's place (the vapour-liquid-liquid route's two liquids are
  // checked against it): only the routes of one vapour ask for a vapour.
  const bool vapour_asked = g_gdp.w(fdbg::kGibbs) <= 0;
  if (mass_over_z(n, hy.data(), zv) <= mass_over_z(n, hx.data(), zl))
    return on_lower_roots(n, t, p, hy.data(), lv.data(), hx.data(), ll.data(),
                          lone_v ? lv.data() : nullptr, lone_l ? ll.data() : nullptr) &&
           !(vapour_asked && dense_v);
  // Exchanged, each phase's root of the other kind is the root of its old
  // label's kind: ln phi of the new vapour on the liquid root is the old
  // liquid's, of the new liquid on the vapour root the old vapour's.
  const std::array<REAL, gbe::kMaxComp> old_lv = lv, old_ll = ll;
  const REAL old_zv = zv, old_zl = zl;
  for (INTEGER i = 0; i < *a.n; ++i) {
    std::swap(a.x[i], a.y[i]);
    if (a.k[i] > 0.0 && std::isfinite(1.0 / a.k[i])) a.k[i] = 1.0 / a.k[i];
  }
  std::swap(hx, hy);
  std::swap(*a.fvapor, *a.fliqhc);
  *a.ftotlq = *a.fliqhc + *a.fwater;
  std::swap(*a.zv, *a.zl);
  // The new vapour is the old liquid, the new liquid the old vapour: on
  // the one real root of its window each has its new kind's root already.
  if (lone_l) {
    lv = old_ll;
    zv = old_zl;
  } else if (!real_root(1, n, hy.data(), t, p, lv.data(), zv, nullptr, &dense_v)) {
    return true;
  }
  if (lone_v) {
    ll = old_lv;
    zl = old_zv;
  } else if (!real_root(2, n, hx.data(), t, p, ll.data(), zl)) {
    return true;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    if (!(hx[i] > tpr::kTrace) || !(hy[i] > tpr::kTrace)) continue;
    const REAL gap = std::log(hy[i]) + lv[i] - std::log(hx[i]) - ll[i];
    if (!(std::fabs(gap) <= kOtherRootGap)) return false;
  }
  // The new vapour's verdict came with its evaluation, unless its lone root
  // stood in for it.
  return on_lower_roots(n, t, p, hy.data(), lv.data(), hx.data(), ll.data(), old_ll.data(),
                        old_lv.data()) &&
         !(vapour_asked && (lone_l ? FVDENS(n, hy.data(), t, p) : dense_v));
}

// Two hydrocarbon phases of a split whose every mole fraction lies
// within kSameFluid of the other's are one fluid the passes
// could not part: the trivial solution, split by the noise of its own
// closure (a nitrogen-rich phase at 134.3 K and 3.9 MPa handed out as
// 5 % vapour and 95 % liquid 6e-8 apart). The free-water flash settles
// its K-values to 3e-6 relative (its default K tolerance); 1e-6 in mole
// fractions lies inside that closure, while the nearest genuine splits
// of the cold scans part by 1e-4 and more.
constexpr REAL kSameFluid = 1e-6;

// Of a solved answer whose hydrocarbon is one phase beside no free water,
// the phase in y (fvapor) or x (fliqhc) labelled as a liquid where its
// hydrocarbon part is a liquid by density (FVDENS), else as a vapour: the
// rule by which a split's less dense phase stands as its vapour
// (vapour_less_dense) and VPROPS takes a phase its own flash hands out
// whole. Exchanged, the phase, the other slot's incipient phase, the
// K-values and the compressibilities trade places, the new kind's root
// solved for the phase.
void label_one_phase(IsoFlash& a) {
  const INTEGER n = *a.nvl;
  const bool vapour = *a.fvapor > 0.0;
  if (*a.fwater > 0.0 || n < 1 || n > gbe::kMaxComp || vapour == (*a.fliqhc > 0.0)) return;
  std::array<REAL, gbe::kMaxComp> hc{}, lnphi{};
  if (!hydrocarbon_share(n, a.z, vapour ? a.y : a.x, hc.data())) return;
  const bool liquid = FVDENS(n, hc.data(), *a.t, *a.p);
  if (liquid != vapour) return;
  REAL z = 0.0;
  if (!real_root(liquid ? 2 : 1, n, vapour ? a.y : a.x, *a.t, *a.p, lnphi.data(), z)) return;
  for (INTEGER i = 0; i < *a.n; ++i) {
    std::swap(a.x[i], a.y[i]);
    if (a.k[i] > 0.0 && std::isfinite(1.0 / a.k[i])) a.k[i] = 1.0 / a.k[i];
  }
  std::swap(*a.fvapor, *a.fliqhc);
  *a.ftotlq = *a.fliqhc;
  (liquid ? *a.zl : *a.zv) = z;
  trace(a, liquid ? " ** One phase, a liquid by density" : " ** One phase, a vapour by density");
}

// A solved split without free water whose two phases are one fluid: every
// mole fraction (water included: the phases of a lone hydrocarbon beside
// dissolved water differ in their water) within kSameFluid of the other's,
// and each phase on the one real root of its cubic (a pure component's
// vapour and liquid, of one composition, stand on two roots). Such a split
// is answered as that fluid alone, the feed, labelled as a one-phase
// answer is (label_one_phase). True when it did.
bool one_fluid_split(IsoFlash& a) {
  const INTEGER n = *a.nvl;
  if (*a.fwater > 0.0 || n < 1 || n > gbe::kMaxComp) return false;
  for (INTEGER i = 0; i < n; ++i)
    if (!(std::fabs(a.x[i] - a.y[i]) <= kSameFluid)) return false;
  std::array<REAL, gbe::kMaxComp> lnphi{};
  REAL zv = 0.0, zl = 0.0;
  bool lone_v = false, lone_l = false;
  if (!real_root(1, n, a.y, *a.t, *a.p, lnphi.data(), zv, &lone_v) || !lone_v ||
      !real_root(2, n, a.x, *a.t, *a.p, lnphi.data(), zl, &lone_l) || !lone_l)
    return false;
  const REAL fv = *a.fvapor, fl = *a.fliqhc, hc = fv + fl;
  for (INTEGER i = 0; i < *a.n; ++i) {
    a.y[i] = (fv * a.y[i] + fl * a.x[i]) / hc;
    a.x[i] = a.y[i];
    a.k[i] = 1.0;
  }
  *a.fvapor = hc;
  *a.fliqhc = 0.0;
  *a.ftotlq = 0.0;
  *a.zv = *a.zl = zv;  // the one real root
  trace(a, " ** The split's two phases are one fluid");
  label_one_phase(a);
  return true;
}

// A solved split of a route of one hydrocarbon liquid with its vapour the
// less dense phase and each phase on its root of lower Gibbs energy, or the
// route's failure where its phases are two liquids (vapour_less_dense,
// on_lower_roots); a split of one fluid is that fluid (one_fluid_split).
void label_split(IsoFlash& a) {
  if (*a.iffail != kIsoSolved || *a.fvapor <= kPresent || *a.fliqhc <= kPresent) return;
  if (one_fluid_split(a) || vapour_less_dense(a)) return;
  *a.iffail = kIsoFailed;
  trace(a, " ** The split is of two liquids");
}

// The company-package flash at fixed T and P (GCL flash option 1).
void company_flash(IsoFlash& a) {
  INTEGER ier = 0;
  REAL t = *a.t, p = *a.p;
  EDLFLS(1, 0.0, t, p, g_thm.k.code, *a.nvl, a.z, a.x, a.y, a.k, *a.ftotlq, *a.fliqhc, *a.fwater,
         *a.fvapor, 0, g_head.water, ier);
  *a.iffail = ier == 0 ? kIsoSolved : kIsoFailed;
  *a.gflsh = *a.spare = ier == 0 ? 0.0 : 1.0;
}

// The free-water flash on the dispatch's arguments: argument 15 receives
// its new-K flag, argument 16 is its single-phase switch.
void flasht_route(IsoFlash& a) {
  FLASHT(*a.unit, *a.unit2, *a.nvl, *a.n, *a.initfl, *a.print, *a.ieos, *a.kxflag, *a.itpfix,
         a.flags, *a.iffail, *a.deriv, *a.ifixlw, *a.kxopt, *a.print_copy, *a.first, *a.rate, a.z,
         a.x, a.y, a.k, a.xs, a.ys, *a.t, *a.p, *a.gflsh, *a.gtol, *a.ftotlq, *a.fliqhc,
         *a.fwater, *a.fvapor, a.work[0], a.work[1], a.work[2], a.work[3], a.work[4], *a.spare,
         *a.var, *a.step, a.steps, *a.zwater, *a.zv, *a.zl, a.tc, *a.dissolved, a.options,
         &g_undercut, &g_unstable, &g_unstable_split, &g_drift_split);
  const IsoFractions found = [&] {
    IsoFractions f;
    f.keep(a);
    return f;
  }();
  label_split(a);
  // The stored result is the answer's, as labelled here.
  if (found.fvapor != *a.fvapor || found.fliqhc != *a.fliqhc)
    fl_store_result(*a.t, *a.p, *a.fliqhc, *a.fwater, *a.ftotlq, *a.fvapor, *a.nvl, a.k);
}

// The rigorous routes of one hydrocarbon liquid, their splits labelled as
// the free-water flash's.
void flashn_labelled(IsoFlash& a) {
  flashn_route(a);
  label_split(a);
}
void flashc_labelled(IsoFlash& a) {
  flashc_route(a);
  label_split(a);
}
void fls3w1_labelled(IsoFlash& a) {
  fls3w1_route(a);
  label_split(a);
}

// Words of the leaving trace: temperature and pressure, the two liquids of a
// second-liquid method set, the phase description and the water split.
void leaving_trace(const IsoFlash& a, bool second_liquid) {
  FLine tp;
  funit_write(*a.unit, tp.A("         FLASTP- T     =").E(12, 5, *a.t).A("  P     =").E(12, 5, *a.p)
                           .str());
  const bool water = g_head.water >= 1;
  const REAL fv = *a.fvapor;
  bool both = false;
  if (second_liquid && TwoLiquid::set()) {
    const REAL s1 = TwoLiquid::share(1), s2 = TwoLiquid::share(2);
    const REAL f1 = s1 > 0.0 ? s1 * *a.ftotlq : 0.0, f2 = s2 > 0.0 ? s2 * *a.ftotlq : 0.0;
    both = f1 > 0.0 && f2 > 0.0;
    FLine m, f;
    funit_write(*a.unit, m.A("         FLASTP- MPFRC1=").E(12, 5, s1).A("  MPFRC2=").E(12, 5, s2).str());
    funit_write(*a.unit, f.A("         FLASTP- FLIQ1 =").E(12, 5, f1).A("  FLIQ2 =").E(12, 5, f2).str());
  }
  const char* text;
  if (fv >= 1.0)
    text = "All Vapor.";
  else if (fv > 0.0)
    text = second_liquid && both  ? "VAPOR AND LIQUID 1 AND LIQUID 2"
           : second_liquid || !water ? "VAPOR AND LIQUID"
           : *a.fwater > 0.0        ? (*a.fliqhc > 0.0 ? "VAPOR AND HC LIQUID AND WATER" : "VAPOR AND WATER")
                                    : "VAPOR AND HC LIQUID";
  else if (second_liquid)
    text = both ? "Liquid 1 and Liquid 2." : "All Liquid.";
  else if (!water)
    text = "ALL LIQUID";
  else
    text = *a.fliqhc >= 1.0 ? "ALL HC LIQUID" : (*a.fwater >= 1.0 ? "ALL WATER" : "HC LIQUID AND WATER");
  FLine d;
  funit_write(*a.unit, d.A("    ** ").A(text).A(" **").str());
  if (water) {
    FLine w;
    funit_write(*a.unit, w.A("         FLASTP- FLIQHC=").E(12, 5, *a.fliqhc).A("  FWATER=")
                             .E(12, 5, *a.fwater).str());
  }
}

IsoRoutes make_defaults() { return iso_routes_default(); }

}  // namespace

IsoRoutes g_iso_routes = make_defaults();

IsoRoutes iso_routes_default() {
  IsoRoutes r;
  r.at(IsoRoute::kFlashn) = &flashn_labelled;
  r.at(IsoRoute::kFlashc) = &flashc_labelled;
  r.at(IsoRoute::kFlasht) = &flasht_route;
  r.at(IsoRoute::kFlas3p) = &flas3p_route;
  r.at(IsoRoute::kFls3w1) = &fls3w1_labelled;
  return r;
}

void FLASTP(IsoFlash& a) {
  const INTEGER code1 = slot_code(th::kSlotK);
  const INTEGER iskle = slot_code(th::kSlotK2);
  if (g_gcl.w(gcl::kFlashOption) == 3) g_gdp.w(fdbg::kMethod) = 2;
  INTEGER& count = g_calls.calls(fslot::kFlastp);
  if (++count >= fslot::kRollOver) {
    ++g_flw.ctr(flw::kCtrOverFlastp);
    count = 0;
  }
  if (*a.print >= 1) {
    FLine l;
    l.A(" ENTERED FLASTP T=").E(12, 5, *a.t).A(" P=").E(12, 5, *a.p).A(" GTOL=").E(10, 3, *a.gtol)
        .A(" IFIXLW=").I(2, *a.ifixlw).A(" ITPFIX=").I(2, *a.itpfix).A("  MDCFLA= ")
        .I(3, g_gdp.w(fdbg::kMethod)).A("  ISKLLE= ").I(4, iskle);
    funit_write(*a.unit, l.str());
  }
  Entry entry;
  entry.keep(a, iskle != 0);
  g_undercut.set = false;
  g_unstable.set = false;
  g_unstable_split.set = false;
  g_drift_split.set = false;
  const INTEGER kcalls = g_calls.calls(fslot::kKcalc);
  g_thm.iseudl = g_thm.iseudv = 1;
  if (g_gdp.w(fdbg::kRealRoot) > 0) g_thm.iseudi = g_thm.real_root = 1;
  const INTEGER eff_print = *a.print <= 0 && g_gdp.w(fdbg::kPrint) >= 2 ? 1 : *a.print;

  Outcome out = Outcome::kFreeWater;
  IsoRoute used = IsoRoute::kFlasht;
  const bool polymer = g_gcl.w(gcl::kFlashOption) != 1 && polymer_system(code1, iskle);
  if (g_gcl.w(gcl::kFlashOption) == 1) {
    company_flash(a);
    out = Outcome::kTail;
  } else if (!polymer) {
    out = rigorous(a, code1, iskle, eff_print, used);
  }

  if (out == Outcome::kTail) {
    rigorous_tail(a);
  } else if (out == Outcome::kFailed) {
    // No fallback: the failure status stands.
  } else if (out == Outcome::kCompare) {
    FlashSplit rec;
    const INTEGER route = used == IsoRoute::kFlas3p ? 3 : (used == IsoRoute::kFls3w1 ? 2 : 1);
    FLSDIF(kFlsdifRecord, route, *a.print, *a.unit, kFailNoteLimit, iskle == 0 ? kUndefInt : iskle, *a.n, a.z, *a.t, *a.p,
           split_of(a), rec);
    entry.restore(a);
    free_water_flash(a);
    FLSDIF(kFlsdifCompare, route, *a.print, *a.unit, kFailNoteLimit, iskle == 0 ? kUndefInt : iskle, *a.n, a.z, *a.t, *a.p,
           split_of(a), rec);
  } else {
    free_water_flash(a);
    if (used == IsoRoute::kFlas3p) {
      fallback_must_be_stable(a, FallbackCheck{});
    } else if (used == IsoRoute::kFlasht && !polymer && iskle == 0 &&
               g_gdp.w(fdbg::kGibbs) <= 0) {
      rigorous_after_free_water(a, entry, code1, eff_print);
    }
  }
  if (stat_on()) {
    const INTEGER calls = g_calls.calls(fslot::kKcalc) - kcalls;
    g_nested.calls(3, 21) += calls;
    g_nested.calls(3, 27) = std::max(g_nested.calls(3, 27), calls);
  }
  if (*a.print >= 1) leaving_trace(a, iskle != 0);
  if (*a.print >= 1) {
    FLine l;
    l.A(" LEAVING FLASTP- FVAPOR=").E(12, 5, *a.fvapor).A("  FTOTLQ=").E(12, 5, *a.ftotlq)
        .A(" JFLNEW=").I(2, g_flw.jflnew);
    funit_write(*a.unit, l.str());
  }
}

}  // namespace tvx
