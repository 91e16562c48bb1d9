#include "flashdrv/vflash.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <string>

#include "flash/flhook.hpp"
#include "flashdrv/uhs.hpp"
#include "flashdrv/vprops.hpp"
#include "runtime/dmconv.hpp"
#include "thermo/enthal.hpp"
#include "thermo/svcscope.hpp"

namespace tvx {

VfRoot g_vfroot;
ServiceRecords g_vflrec;

namespace {

constexpr INTEGER kClassTemp = 1, kClassPres = 4, kClassEnth = 28, kClassEntropy = 29;
constexpr INTEGER kIn = dmtab::kSetInput, kInt = dmtab::kSetInternal, kSi = dmtab::kSetSi;
constexpr INTEGER kBubbleAtP = 7, kDewAtP = 5, kAdiabaticAtP = 3;
constexpr INTEGER kIsenT = 8, kIsenP = 9, kAdiaT = 2;
constexpr const char* kFile = "VFlash.txt";

bool between(REAL x, REAL a, REAL b) { return x > std::min(a, b) && x < std::max(a, b); }

// Enthalpy flows of the three phase records summed (input units, word 4).
REAL enthalpy_sum(const ServiceRecords& r) {
  return static_cast<REAL>(srw(r.vap, svr::kEnth)) + srw(r.liq, svr::kEnth) +
         srw(r.wat, svr::kEnth);
}

}  // namespace

int ServiceTrace::open(const char* name) {
  close();
  errno = 0;
  f_ = std::fopen(name, "w");
  if (f_ != nullptr) return 0;
  // Status 1 stands for a null address: an I/O status at or below it is
  // answered as an I/O error.
  return errno > vfl::kNullAddress ? errno : EIO;
}

void ServiceTrace::close() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

void ServiceTrace::value(const char* label, double v) {
  if (f_ != nullptr) std::fprintf(f_, "%-26s: %.10g\n", label, v);
}

void ServiceTrace::value(const char* label, long long v) {
  if (f_ != nullptr) std::fprintf(f_, "%-26s: %lld\n", label, v);
}

void ServiceTrace::text(const char* label, Str s) {
  if (f_ != nullptr)
    std::fprintf(f_, "%-26s: %.*s\n", label, static_cast<int>(s.size()), s.data());
}

void ServiceTrace::line(const char* fmt, ...) {
  if (f_ == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(f_, fmt, ap);
  va_end(ap);
  std::fputc('\n', f_);
}

void VFROOT(INTEGER& state, REAL a, REAL b, REAL tol, REAL& x, REAL f, INTEGER itmax) {
  VfRoot& r = g_vfroot;
  if (state <= 0) {
    r = VfRoot{};
    r.xa = a;
    r.xb = b;
    r.count = 1;
    // The limit's size; INT_MIN, which has no positive counterpart, stands
    // for the largest.
    r.limit = itmax == INT_MIN ? INT_MAX : std::abs(itmax);
    r.s = 1;
    x = a;
    state = 1;
    return;
  }
  if (std::fabs(f) <= tol) {
    state = 2;
    return;
  }
  REAL next = x;
  // Secant step from the current point (x, f) and the previous (xp, fp);
  // false: the point cannot move (converged).
  auto secant = [&](REAL xc, REAL fc) {
    if (fc == r.fp) return false;  // a flat pair: the caller bisects
    REAL d = (xc - r.xp) * fc / (fc - r.fp);
    REAL x1 = xc - d;
    while (x1 == xc) {
      if (d == 0) {
        x = xc;
        state = 2;
        return true;
      }
      d *= 2;
      x1 = xc - d;
    }
    r.xp = xc;
    r.fp = fc;
    r.fhalf = 0.5 * std::min(std::fabs(r.fa), std::fabs(r.fb));
    x = xc;
    if (!between(x1, r.xa, r.xb)) return false;
    next = x1;
    return true;
  };
  auto bisect = [&]() {
    const REAL x1 = 0.5 * (r.xa + r.xb);
    r.fhalf = 0;
    if (!between(x1, r.xa, r.xb)) {
      state = 2;
      return false;
    }
    next = x1;
    return true;
  };
  // From the bracket ends: the end with the smaller residual is current.
  auto secant_start = [&]() {
    REAL xc = r.xa, fc = r.fa;
    r.xp = r.xb;
    r.fp = r.fb;
    if (std::fabs(r.fb) < std::fabs(r.fa)) {
      xc = r.xb;
      fc = r.fb;
      r.xp = r.xa;
      r.fp = r.fa;
    }
    return secant(xc, fc) || state == 2 || bisect();
  };
  // A sign change between XA and the new point: the bracket is found.
  auto bracketed = [&]() {
    r.xb = x;
    r.fb = f;
    r.s = 4;
    return secant_start();
  };
  bool moved = false;
  switch (r.s) {
    case 1:
      r.fa = f;
      x = r.xb;
      r.s = 2;
      state = 1;
      return;
    case 2:
      if (r.fa * f < 0) {
        moved = bracketed();
      } else {
        r.xp = r.xa;
        r.fp = r.fa;
        r.dx = r.xb - r.xa;
        r.nlim = 1;
        r.nstep = 1;
        r.s = 3;
        next = r.xa + r.dx / 2;
        moved = true;
      }
      break;
    case 3:
      if (r.fa * f < 0) {
        moved = bracketed();
      } else if (r.nstep < r.nlim) {
        r.xa = x;
        r.fa = f;
        ++r.nstep;
        next = x + r.dx;
        moved = true;
      } else {
        r.xa = r.xp;
        r.fa = r.fp;
        r.nlim *= 2;
        r.dx /= 2;
        r.nstep = 1;
        next = r.xa + r.dx / 2;
        moved = true;
      }
      break;
    default:  // bracketed
      if (f * r.fa >= 0) {
        r.xa = x;
        r.fa = f;
      } else {
        r.xb = x;
        r.fb = f;
      }
      if (r.fhalf <= 0)
        moved = secant_start();
      else if (std::fabs(f) <= r.fhalf)
        moved = secant(x, f) || state == 2 || bisect();
      else
        moved = bisect();
      break;
  }
  if (!moved || state == 2) {
    state = 2;
    return;
  }
  ++r.count;
  if (r.count < r.limit) {
    x = next;
    state = 1;
  } else {
    state = r.s;
  }
}

void FRACFL(ServiceTrace& trace, REAL vfrac, INTEGER itmax, REAL tol, REAL a, REAL b,
            ServiceRecords& r, INTEGER& status) {
  status = vfl::kDone;
  trace.line("Debug from Fracfl ... ");
  INTEGER state = 0, count = 0, st = 0;
  REAL x = 0, f = 0, vfcalc = 0;
  SINGLE last = 0;  // the record's enthalpy at the last flash
  bool flashed = false;
  auto record_value = [](REAL h) { return static_cast<SINGLE>(h / vfl::kEnthScale); };
  // The feed record holds the enthalpy in single precision: a trial that
  // rounds to the record's enthalpy of a flash made before is that flash
  // again, and its fraction is taken from it. A trial lies inside the
  // bracket, so the flash it rounds onto is at or next to an end of it:
  // kRecalled, the flashes kept, covers the ends while they are among the
  // last eight flashes (the half-vapour search of the two-phase feed at 2
  // MPa rounds onto flashes at most two back); one older is flashed again,
  // to the same fraction.
  constexpr int kRecalled = 8;
  SINGLE seen_h[kRecalled] = {};
  REAL seen_f[kRecalled] = {};
  int seen = 0;
  auto recalled = [&](REAL h, REAL& fraction) {
    const SINGLE rv = record_value(h);
    for (int i = 0; i < std::min(seen, kRecalled); ++i)
      if (seen_h[i] == rv) {
        fraction = seen_f[i];
        return true;
      }
    return false;
  };
  auto flash_at = [&](REAL h) {
    srw(r.feed, svr::kEnth) = record_value(h);
    UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, kAdiabaticAtP, st);
    if (st != 0) {
      status = vfl::kSearch - st;
      trace.error(status);
      return false;
    }
    vfcalc = srw(r.vap, svr::kRate) / srw(r.feed, svr::kRate);
    last = record_value(h);
    flashed = true;
    seen_h[seen % kRecalled] = last;
    seen_f[seen % kRecalled] = vfcalc;
    ++seen;
    return true;
  };
  // The feed record holds the enthalpy in single precision: once the
  // bracket's ends are neighbouring enthalpies of the record, a point
  // between them flashes as one of them, and the bracket is closed at the
  // end nearer the fraction.
  for (;;) {
    VFROOT(state, a, b, tol, x, f, itmax);
    ++count;
    if (state == 1 && g_vfroot.s == 4) {
      const VfRoot& q = g_vfroot;
      const SINGLE lo = std::min(record_value(q.xa), record_value(q.xb));
      const SINGLE hi = std::max(record_value(q.xa), record_value(q.xb));
      if (std::nextafter(lo, hi) >= hi) {
        x = std::fabs(q.fa) <= std::fabs(q.fb) ? q.xa : q.xb;
        state = 2;
      }
    }
    if (state == 1) {
      REAL known = 0;
      if (!recalled(x, known)) {
        if (!flash_at(x)) return;
        known = vfcalc;
      }
      f = vfrac - known;
      trace.line("Iter %d Error = %.10g", static_cast<int>(count), f);
      continue;
    }
    if (state == 2) {
      // The records must hold the flash of the answer.
      if (!flashed || last != record_value(x))
        if (!flash_at(x)) return;
      // The bracket closed without the fraction within TOL: it jumps across
      // VFRAC between neighbouring enthalpies of the record, and no state
      // the record can hold has it.
      if (!(std::fabs(vfrac - vfcalc) <= tol)) {
        status = vfl::kNoFraction;
        trace.error(status);
        return;
      }
      trace.line("Solved VFRAC Flash in %d, Iterations", static_cast<int>(count));
      trace.line(" VFRAC, VFCALC, ENTHD = %.10g %.10g %.10g", vfrac, vfcalc, x);
      return;
    }
    status = state == 3 ? vfl::kScanLimit : vfl::kBracketLimit;
    trace.error(status);
    return;
  }
}

void VFLASH(const VflashIn& in, VflashOut& out, INTEGER& status) {
  status = vfl::kDone;
  ServiceTrace trace;
  if (in.debug > 0) {
    const int io = trace.open(kFile);
    if (io != 0) {
      status = io;
      return;
    }
    trace.text("Debug from VFlash for file", kFile);
    trace.text("Stream ID", in.id);
    trace.value("TEMPIN", in.tempin);
    trace.value("PRESIN", in.presin);
    trace.value("VFRAC", in.vfrac);
    trace.value("ENTHIN", in.enthin);
    trace.value("ENTRIN", in.entrin);
    trace.value("NCOMP", static_cast<long long>(in.ncomp));
    trace.value("IFTYPE", static_cast<long long>(in.iftype));
    trace.value("HMIN", in.hmin);
    trace.value("HMAX", in.hmax);
    trace.value("IESTI", static_cast<long long>(in.iesti));
  }
  auto fail = [&](INTEGER code) {
    status = code;
    trace.error(code);
  };
  REAL* const comps[3] = {out.compv, out.compl_, out.compw};
  {
    REAL* c[3] = {out.compv, out.compl_, out.compw};
    out = VflashOut{};
    out.compv = c[0];
    out.compl_ = c[1];
    out.compw = c[2];
  }
  // The feed words past NCOMP would be the last call's: refuse another count.
  const INTEGER nc = svc_ncomp();
  if (in.ncomp != nc || nc <= 0 || nc > svr::kMaxComp) return fail(vfl::kBadCount);
  for (REAL* c : comps) std::fill_n(c, nc, 0.0);
  REAL sum = 0;
  for (INTEGER i = 0; i < nc; ++i) sum += in.comp[i];
  if (!(sum > 0)) return fail(vfl::kNoComposition);
  for (INTEGER i = 0; i < nc; ++i) in.comp[i] /= sum;

  const REAL dtemp = DMCONV(in.tempin, kClassTemp, kSi, kIn);
  const REAL dpres = DMCONV(in.presin / vfl::kPresScale, kClassPres, kSi, kIn);
  const DmConv enth_in(kClassEnth, kSi, kIn);
  const REAL denth = enth_in(in.enthin);
  const REAL dentr = DMCONV(in.entrin / vfl::kEntrScale, kClassEntropy, kSi, kIn);
  const REAL dhmin = enth_in(in.hmin);
  const REAL dhmax = enth_in(in.hmax);
  trace.value("DTEMP  (Input units)", dtemp);
  trace.value("DPRES", dpres);
  trace.value("DENTH", denth);
  trace.value("DENTR", dentr);
  trace.value("DHMIN", dhmin);
  trace.value("DHMAX", dhmax);

  ServiceRecords& r = g_vflrec;
  INTEGER set = 0;
  if (in.iftype <= vfl::kFractionType) {
    std::fill_n(r.feed, svr::kWords, 0.0F);
    srw(r.feed, svr::kRate) = 1.0F;
    srw(r.feed, svr::kTemp) = static_cast<SINGLE>(dtemp);
    srw(r.feed, svr::kPres) = static_cast<SINGLE>(dpres);
    srw(r.feed, svr::kEnth) = static_cast<SINGLE>(denth / vfl::kEnthScale);
    for (INTEGER i = 1; i <= nc; ++i) srw(r.feed, svr::comp(i)) = static_cast<SINGLE>(in.comp[i - 1]);
  }
  if (GSTHER(in.id, set) != 0) return fail(vfl::kNoStream);
  const HoldPosition2 hold;
  trace.value(" Thermo set number", static_cast<long long>(set));
  trace.line("Before Flash...");

  INTEGER st = 0;
  if (in.iftype < vfl::kFractionType) {
    if (in.iftype == kIsenT || in.iftype == kIsenP) {
      g_fsv.spec = static_cast<SINGLE>(dentr);
      trace.value("My SISENV = ", static_cast<double>(g_fsv.spec));
    }
    UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, in.iftype, st);
    if (st != 0) return fail(vfl::kFlash - st);
  } else if (in.iftype == vfl::kFractionType) {
    REAL a = dhmin, b = dhmax;
    if (in.iesti == 0) {
      trace.line(" Estimating limits for VFRAC calcs ... ");
      // The bubble and dew searches answer only checked saturation points.
      UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, kBubbleAtP, st);
      if (st != 0) return fail(vfl::kBubble - st);
      a = enthalpy_sum(r) * vfl::kEnthScale;
      UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, kDewAtP, st);
      if (st != 0) return fail(vfl::kDew - st);
      b = enthalpy_sum(r) * vfl::kEnthScale;
      trace.line(" Limits are %.10g %.10g", a, b);
    }
    FRACFL(trace, in.vfrac, in.itmax, in.tol, a, b, r, st);
    if (st != 0) {
      status = st;
      return;
    }
  }

  const REAL f = srw(r.feed, svr::kRate);
  const REAL v = srw(r.vap, svr::kRate), l = srw(r.liq, svr::kRate), w = srw(r.wat, svr::kRate);
  if (f > 0) {
    out.fracv = v / f;
    out.fracl = l / f;
    out.fracw = w / f;
  }
  // Entropies of the phases present (a phase without amount has none). Each
  // product is a phase of the flash: an adiabatic flash of it alone would
  // find it again, so its own composition serves. As in the flash, a
  // product whose cubic has a single root of the other kind is that fluid.
  const PhaseServiceScope products(PhaseServiceOptions{.one_fluid = true});
  SINGLE s1 = 0, s2 = 0;
  const DmConv entr_int(kClassEntropy, kIn, kInt);
  if (v > 0) {
    uhs_entropy(uhs::kVapour, r.vap, r.vap, s1, st);
    if (st != 0) return fail(vfl::kVapEntropy - st);
    out.entrv = entr_int(s1) / v * vfl::kEntrScale;
  }
  if (l > 0) {
    uhs_entropy(uhs::kLiquid, r.liq, r.liq, s1, st);
    if (st != 0) return fail(vfl::kLiqEntropy - st);
    out.entrl = entr_int(s1) / l * vfl::kEntrScale;
  }
  if (w > 0 && srw(r.wat, svr::kLiqFrac) == 0.0F) {
    // The water record holds a second liquid: its own liquid entropy.
    UHS(uhs::kEntropy, uhs::kLiquid, r.wat, s1, s2, st);
    if (st != 0) return fail(vfl::kLiqEntropy - st);
    out.entrw = entr_int(s1) / w * vfl::kEntrScale;
  } else if (w > 0) {
    // Free water: the entropy the flash's own entropy balance takes.
    const REAL tw = DMCONV(srw(r.wat, svr::kTemp), kClassTemp, kIn, kInt);
    const REAL pw = DMCONV(srw(r.wat, svr::kPres), kClassPres, kIn, kInt);
    const REAL sw = free_water_entropy(tw, pw);
    // A water method that gives no value (a company one without its
    // package) fails as the liquid entropy calculator.
    if (is_undef(sw) || !std::isfinite(sw)) return fail(vfl::kLiqEntropy - uhs::kCalcError);
    out.entrw = sw * vfl::kEntrScale;
  }
  out.tempot = DMCONV(srw(r.vap, svr::kTemp), kClassTemp, kIn, kSi);
  out.presot = DMCONV(srw(r.vap, svr::kPres), kClassPres, kIn, kSi) * vfl::kPresScale;
  const DmConv enth_int(kClassEnth, kIn, kInt);
  auto molar = [&enth_int](const SINGLE* rec, REAL rate) {
    const REAL h = enth_int(srw(rec, svr::kEnth)) * vfl::kEnthScale;
    return rate > 0 ? h / rate : h;
  };
  out.enthv = molar(r.vap, v);
  out.enthl = molar(r.liq, l);
  out.enthw = molar(r.wat, w);
  const SINGLE* rec[3] = {r.vap, r.liq, r.wat};
  const REAL rate[3] = {v, l, w};
  for (int k = 0; k < 3; ++k)
    if (rate[k] > 0)
      for (INTEGER i = 1; i <= nc; ++i) comps[k][i - 1] = srw(rec[k], svr::comp(i)) / rate[k];

  if (trace.on()) {
    trace.line("After Flash...");
    trace.text("Stream ID", in.id);
    trace.value("TEMPOT", out.tempot);
    trace.value("PRESOT", out.presot);
    trace.value("ENTHV", out.enthv);
    trace.value("ENTHL", out.enthl);
    trace.value("ENTHW", out.enthw);
    trace.value("ENTHT", enthalpy_sum(r));
    trace.value("ENTRV", out.entrv);
    trace.value("ENTRL", out.entrl);
    trace.value("ENTRW", out.entrw);
    trace.value("FRACV", out.fracv);
    trace.value("FRACL", out.fracl);
    trace.value("FRACW", out.fracw);
    trace.line("COMPIN(I)   COMPV(I)    COMPL(I)    COMPW(I)");
    for (INTEGER i = 0; i < nc; ++i)
      trace.line("%-11.6g %-11.6g %-11.6g %-11.6g", in.comp[i], comps[0][i], comps[1][i],
                 comps[2][i]);
  }
}

INTEGER vflash_input_status(const VflashIn& in) {
  if (!flash_database_open()) return vfl::kNoDatabase;
  const INTEGER nc = svc_ncomp();
  if (in.ncomp != nc || nc <= 0 || nc > svr::kMaxComp) return vfl::kBadCount;
  const INTEGER type = in.iftype;
  if (type < 1 || type > vfl::kFractionType) return vfl::kBadType;
  if (!svc_state_ok(in.tempin, in.presin, svc_fixes_temp(type), svc_fixes_pres(type)) ||
      !svc_amounts_ok(in.comp, nc))
    return vfl::kBadValue;
  REAL sum = 0;
  for (INTEGER i = 0; i < nc; ++i) sum += in.comp[i];
  if (!std::isfinite(sum)) return vfl::kBadValue;
  // The given enthalpy or entropy as the feed record holds it.
  auto enth_fits = [](REAL h) { return svc_fits(DMCONV(h, kClassEnth, kSi, kIn) / vfl::kEnthScale); };
  if ((type == kAdiaT || type == kAdiabaticAtP) && !enth_fits(in.enthin)) return vfl::kBadValue;
  if ((type == kIsenT || type == kIsenP) &&
      !svc_fits(DMCONV(in.entrin / vfl::kEntrScale, kClassEntropy, kSi, kIn)))
    return vfl::kBadValue;
  if (type == vfl::kFractionType) {
    // A negative iteration limit counts as its absolute value.
    if (!(in.vfrac >= 0 && in.vfrac <= 1) || in.itmax == 0 || in.itmax < -vfl::kMaxIter ||
        in.itmax > vfl::kMaxIter ||
        !(in.tol > 0) || !std::isfinite(in.tol))
      return vfl::kBadValue;
    if (in.iesti != 0 && !(enth_fits(in.hmin) && enth_fits(in.hmax)))
      return vfl::kBadValue;
  }
  return vfl::kDone;
}

}  // namespace tvx

// ---------------------------------------------------------------------------
// Exported function

#include "platform/export.hpp"

TVX_EXPORT void VFLASH(const int* debug, const char* id, int id_len, const double* tempin,
                       const double* presin, const double* vfrac, const double* enthin,
                       const double* entrin, double* comp, const int* iftype, const int* ncomp,
                       const int* iesti, const double* hmin, const double* hmax,
                       const int* itmax, const double* tol, double* tempot, double* presot,
                       double* enthv, double* enthl, double* enthw, double* entrv,
                       double* entrl, double* entrw, double* fracv, double* fracl,
                       double* fracw, double* compv, double* compl_, double* compw,
                       int* status) {
  using namespace tvx;
  if (status == nullptr) return;
  const void* in[] = {debug, tempin, presin, vfrac, enthin, entrin, comp, iftype, ncomp,
                      iesti, hmin, hmax, itmax, tol};
  const void* out[] = {tempot, presot, enthv, enthl, enthw, entrv, entrl, entrw,
                       fracv, fracl, fracw, compv, compl_, compw};
  for (const void* p : in)
    if (p == nullptr) return void(*status = vfl::kNullAddress);
  for (const void* p : out)
    if (p == nullptr) return void(*status = vfl::kNullAddress);
  VflashIn a;
  a.debug = *debug;
  a.id = ctext(id, id_len);
  a.tempin = *tempin;
  a.presin = *presin;
  a.vfrac = *vfrac;
  a.enthin = *enthin;
  a.entrin = *entrin;
  a.comp = comp;
  a.iftype = *iftype;
  a.ncomp = *ncomp;
  a.iesti = *iesti;
  a.hmin = *hmin;
  a.hmax = *hmax;
  a.itmax = *itmax;
  a.tol = *tol;
  VflashOut o;
  o.compv = compv;
  o.compl_ = compl_;
  o.compw = compw;
  *status = vflash_input_status(a);
  if (*status == vfl::kDone) {
    const ExportEnd end = export_call([&] { VFLASH(a, o, *status); });
    if (end != ExportEnd::kDone) *status = end == ExportEnd::kQuestion ? vfl::kNotAvailable : vfl::kUnusable;
  }
  // Every error leaves the outputs at zero; the phase compositions too once
  // their length is known to be the caller's.
  if (*status != vfl::kDone) {
    o = VflashOut{};
    if (*status != vfl::kNoDatabase && *status != vfl::kBadCount)
      for (double* c : {compv, compl_, compw}) std::fill_n(c, a.ncomp, 0.0);
  }
  *tempot = o.tempot;
  *presot = o.presot;
  *enthv = o.enthv;
  *enthl = o.enthl;
  *enthw = o.enthw;
  *entrv = o.entrv;
  *entrl = o.entrl;
  *entrw = o.entrw;
  *fracv = o.fracv;
  *fracl = o.fracl;
  *fracw = o.fracw;
}
