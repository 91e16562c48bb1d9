#include "petro/spetvp.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/comrd.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srset.hpp"
#include "flash/btplim.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "petro/srmerg.hpp"
#include "petro/ssprop.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/vapres.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"
#include "runtime/otline.hpp"
#include "runtime/spline.hpp"
#include "runtime/xextrp.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

RvpRecord g_rvp;

namespace {

// ---- TVP search ----
constexpr int kTvpRounds = 99;
constexpr int kSlowRounds = 15;      // after these rounds a small G takes the step P/2
constexpr int kReleaseFrom = 6;      // points before a bracket may be released
constexpr REAL kWilson = 5.37;
constexpr REAL kExpLimit = 70.0;
constexpr REAL kPLow = 1e-6, kPHigh = 1e10;
constexpr REAL kPLowEdge = 1.0001e-6, kPHighEdge = 9.999e9;
constexpr REAL kGCap = 1e8;
constexpr REAL kGTol = 1e-5;
constexpr REAL kSmallG = 0.1;
constexpr REAL kSamePressure = 1e-6;

// ---- RVP ----
constexpr REAL kPreliminary = 0.96;      // RVP = 0.96 t before (or without) a test
constexpr REAL kLowVolatility = 4.0;     // psia: below, the low-volatility formula
constexpr REAL kAtmKpa = 101.325;
constexpr REAL kAllWater = 0.9999995;
constexpr REAL kWhole = 0.9999995;       // a phase fraction this large is the whole
constexpr REAL kTrace = 5e-7;            // a phase fraction this small is absent
constexpr REAL kAirVol3 = 24.13464;      // m3/kmol of the method 3 air charge
constexpr REAL kAirVol45 = 25.51395;     // m3/kmol of the method 4 and 5 air charge
constexpr REAL kAirVol6 = 37495.14;      // m3/kmol of the method 6 (evacuated) air charge
constexpr REAL kWaterVol = 0.01817295;   // m3/kmol of the method 4 water charge
constexpr REAL kSatVol = 22.45958;       // m3/kmol of the saturation air
constexpr int kSatRounds = 3;
constexpr REAL kSatTol = 1e-4;           // saturation vapour volume match, relative
constexpr REAL kChamberRatio = 5.0;
constexpr REAL kDvpeSlope = 0.965, kDvpeOffset = 0.548;

// ---- chamber search ----
constexpr int kChamberRounds = 20;
constexpr int kStallLimit = 5;
constexpr REAL kPChamberMax = 69000.0;
constexpr REAL kPRestart = 6900.0;
constexpr REAL kConverged = 0.005;
constexpr REAL kAccepted = 0.01;
constexpr REAL kBracketAccept = 0.00999;
constexpr REAL kSameError = 5e-8;
constexpr REAL kStepLimit = 0.49;
constexpr REAL kMinStepPsi = 1e-4;
constexpr REAL kAirFactorCubic = 0.957, kAirFactorOther = 0.94;
constexpr REAL kNoVapourQ = 7510.0;

constexpr int kVecFeed = 1, kVecVapour = 2, kVecLiquid = 3;
constexpr int kRhZVapour = 3;  // real header word: vapour compressibility factor

bool defined(REAL v) { return !is_undef(v); }
INTEGER tvp_trace() { return g_gdp.w(vpdbg::kTvpTrace); }
INTEGER rvp_trace() { return g_gdp.w(vpdbg::kRvpTrace); }

void line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void line(const char* fmt, ...) {
  char buf[160];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  OTLINE(buf);
}

INTEGER k_code() { return g_ths.loaded() ? cm_geti(th_iword(th::kSecCode, th::kSlotK)) : 0; }
bool electrolyte() { return ISSPEC(k_code()) == 1; }

// Makes set `set` current the way the stream routines do it.
void make_current(INTEGER set) {
  INTEGER a = 0, b = 0, c = 0, d = 0;
  SRMSET(a, b, c, d, set);
}
void restore_set(INTEGER set) {
  INTEGER a = 0, b = 0, c = 0, d = 0;
  FCINIT(a, b, c, d, set);
}

// Message with the stream description in the first line.
void vp_message(INTEGER key, INTEGER isr, INTEGER slot2) {
  SRDESC(g_msgbuf.desc[0].txt(), 10, isr, "", "");
  if (slot2 != 0) g_msgbuf.ival[1] = slot2;
  ERRREG(key);
}

INTEGER component_by_library(INTEGER nc, INTEGER lib) {
  for (INTEGER i = 1; i <= nc; ++i)
    if (co_const_int(cocd::kLibraryNumber, i) == lib) return i;
  return 0;
}
INTEGER air_component(INTEGER nc) {
  const INTEGER a = component_by_library(nc, kLibAir);
  return a != 0 ? a : component_by_library(nc, kLibAirAlt);
}
INTEGER water_component(INTEGER nc) {
  const INTEGER w = g_head.water;
  return w >= 1 && w <= nc ? w : 0;
}

// Work of the TVP search, sized to the component count.
struct TvpWork {
  std::vector<REAL> x;
  void reserve(INTEGER nc) {
    if (x.size() < static_cast<std::size_t>(nc)) x.resize(static_cast<std::size_t>(nc));
  }
};
TvpWork g_tvpw;

// The liquid fraction entering G: the water term is the dissolved water.
REAL g_fraction(INTEGER i, INTEGER w, const REAL* x) {
  return i == w ? std::min(x[i - 1], g_ths.xwd) : x[i - 1];
}

// The search with the set current; false when it did not converge.
bool tvp_search(INTEGER nc, REAL t, const REAL* xn, REAL* y, REAL* k, REAL& p) {
  const INTEGER w = water_component(nc);
  // Wilson estimate.
  REAL p0 = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    const REAL tc = co_const_real(cocd::kCritTemp, i), pc = co_const_real(cocd::kCritPres, i);
    const REAL om = co_const_real(cocd::kAcentric, i);
    const REAL a = std::clamp(kWilson * (1.0 + om) * (1.0 - tc / t), -kExpLimit, kExpLimit);
    y[i - 1] = xn[i - 1] * pc * std::exp(a);
    p0 += y[i - 1];
  }
  p0 = std::max(p0, kPLow);
  for (INTEGER i = 1; i <= nc; ++i) y[i - 1] /= p0;
  if (tvp_trace() >= 1) line(" SPETVP ESTIMATE TVP=%14.6G", p0);
  p = p0;
  REAL step = p0, fh[3] = {}, xh[3] = {};
  INTEGER points = 0;
  for (int round = 1; round <= kTvpRounds; ++round) {
    REAL zv = 0, zl = 0, arg14 = 0;
    INTEGER istat = 0, ier = 0;
    KCALC(nc, nc, y, xn, k, t, p, zv, zl, 12, 0, 1, istat, arg14, ier);
    if (ier > 0) return false;
    REAL g = -1.0;
    for (INTEGER i = 1; i <= nc; ++i) g += g_fraction(i, w, xn) * k[i - 1];
    if ((p < kPLowEdge || p > kPHighEdge) && std::fabs(g) > kGCap) g = std::copysign(kGCap, g);
    if (tvp_trace() >= 2) line(" SPETVP ITER=%3d P=%14.6G G=%14.6G", round, p, g);
    if (std::fabs(g) <= kGTol) return true;
    const REAL limit = round > kSlowRounds && std::fabs(g) < kSmallG ? p / 2.0 : step;
    step *= 2.0;
    // A bracket whose two retained pressures coincide stalls the
    // interpolation: the duplicate goes and the search goes on from two points.
    if (points + 1 >= kReleaseFrom) {
      const bool bracket = (fh[0] < 0) != (fh[1] < 0) || (fh[0] < 0) != (fh[2] < 0);
      auto same = [&](int a, int b) {
        return std::fabs(xh[a] - xh[b]) <= kSamePressure * std::max(std::fabs(xh[a]), std::fabs(xh[b]));
      };
      int drop = same(0, 1) ? 0 : (same(1, 2) ? 1 : (same(0, 2) ? 0 : -1));
      if (bracket && drop >= 0) {
        if (tvp_trace() >= 2) line(" RELEASE BRACKET - IMBRAK=%3d", points);
        REAL kx[2], kf[2];
        int n = 0;
        for (int j = 0; j < 3; ++j)
          if (j != drop) {
            kx[n] = xh[j];
            kf[n++] = fh[j];
          }
        xh[0] = kx[0]; fh[0] = kf[0];
        xh[1] = kx[1]; fh[1] = kf[1];
        points = 2;
      }
    }
    REAL dp = 0.0;
    XEXTRP(++points, g, p, fh, xh, limit, dp);
    const REAL old = p;
    p = old + dp;
    if (p > kPHigh) {
      p = (2.0 * kPHigh - old) / 3.0;
      if (tvp_trace() >= 2) OTLINE("*** RESET ***");
    } else if (p < kPLow) {
      p = old / 3.0;
      if (tvp_trace() >= 2) OTLINE("*** RESET ***");
    }
    p = std::clamp(p, kPLow, kPHigh);
    for (INTEGER i = 1; i <= nc; ++i) y[i - 1] = g_fraction(i, w, xn) * k[i - 1];
    VNORM(nc, y);
  }
  return false;
}

}  // namespace

void SPETVP(INTEGER isr, INTEGER iset, INTEGER nc, REAL t, const REAL* x, REAL* y, REAL* k,
            INTEGER& ierr, REAL& tvp) {
  const INTEGER saved = g_ths.current_set;
  if (tvp_trace() >= 1) line(" ENTERED SPETVP - ISRNUM=%6d ISET=%4d T=%14.6G", isr, iset, t);
  tvp = kUndefReal;
  make_current(iset);
  if (!electrolyte()) {
    ierr = vperr::kOk;
    g_vpc.t = kUndefReal;
    g_tvpw.reserve(nc);
    REAL* xn = g_tvpw.x.data();
    REAL sum = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) sum += std::max(x[i - 1], 0.0);
    REAL p = 0.0;
    if (sum > 0 && t > 0) {
      for (INTEGER i = 1; i <= nc; ++i) xn[i - 1] = std::max(x[i - 1], 0.0) / sum;
      if (tvp_search(nc, t, xn, y, k, p)) tvp = p;
    }
    if (!defined(tvp)) {
      // No bubble point found: the value stays undefined, never the last trial.
      ierr = vperr::kTvpNotConverged;
      vp_message(kMsgVpNotConverged, isr, 2);
    }
  }
  if (tvp_trace() >= 1) line(" LEAVING SPETVP - ISRNUM=%6d IERR=%3d TVP=%14.6G", isr, ierr, tvp);
  restore_set(saved);
}

void SPERVP(INTEGER method, INTEGER one, REAL slope, REAL tvp, REAL& rvp) {
  if (!defined(tvp) || !(tvp > 0)) {
    rvp = kUndefReal;
    return;
  }
  const REAL t = kPsiaPerKpa * tvp;
  if (method == one) {
    if (t <= 0.4) {
      rvp = 0.5 * t;
    } else if (t <= 1.5) {
      rvp = t - 0.25 * std::max(1.2 - t, 0.0);
    } else {
      const REAL r = t < 20.0 ? 0.35888 + t * (0.64493 + t * (0.0935555 + t * (-0.011828 + t * (0.00063998 - t * 1.245e-5))))
                              : 18.61248 + 0.6257 * (t - 20.0);
      const REAL w = (4.0 - slope) / (slope + 4.0);
      rvp = w * t + (1.0 - w) * r;
    }
    return;
  }
  rvp = t < 30.0 ? -0.2451536 + t * (1.1158916 + t * (-0.0393095 + t * (0.00116851 - t * 1.486799e-5)))
                 : 17.35974 + 0.29149 * (t - 30.0);
}

namespace {

REAL low_volatility(REAL t) { return (1.0 - (8.0 - t) / 100.0) * t; }

// One simulated test: the temporary chamber stream and the remembered state,
// put back by the destructor on every exit.
class Test {
 public:
  Test(INTEGER isr, INTEGER nc) : isr_(isr), nc_(nc) {
    saved_set_ = g_ths.current_set;
    pos2_ = g_head.cur(sr::kWork).stream();
    pos1_ = g_head.cur(sr::kView).stream();
    g_rvp = RvpRecord{};
  }
  ~Test() {
    if (stream_ > 0) SRKILL(stream_);
    if (pos2_ > 0 && ISRSTA(pos2_) >= sr::kNormal)
      SRSET(pos2_, kSrWritable);
    else
      g_head.cur(sr::kWork) = CurStream{};
    if (pos1_ > 0 && ISRSTA(pos1_) >= sr::kNormal)
      SRSETT(pos1_);
    else
      g_head.cur(sr::kView) = CurStream{};
    restore_set(saved_set_);
  }
  Test(const Test&) = delete;
  Test& operator=(const Test&) = delete;

  // Creates the temporary stream under the set and copies the sample (1 kmol).
  void create(INTEGER set, const std::vector<REAL>& z) {
    INTEGER result = 0;
    SRCREA(sr::kInternal, " ", stream_, result);
    SRFREE(stream_, 0);
    const CurStream& s = g_head.cur(sr::kWork);
    cm_seti(s.ih(sr::kIhThermo), set);
    cm_setr(s.rh(sr::kRhSolid), 0.0);
    cm_setr(s.rh(sr::kRhRate2), 0.0);
    set_feed(z, 1.0);
  }
  INTEGER stream() const { return stream_; }
  const CurStream& cur() const { return g_head.cur(sr::kWork); }
  REAL rh(int w) const { return cm_getr(cur().rh(w)); }
  REAL vec(int v, INTEGER i) const { return cm_getr(cur().vec(v, i)); }

  // Feed = z normalised, molar rate `rate`, phase vectors cleared.
  void set_feed(const std::vector<REAL>& z, REAL rate) {
    SRSET(stream_, kSrWritable);
    const CurStream& s = cur();
    REAL sum = 0.0;
    for (REAL v : z) sum += v;
    const INTEGER n = g_co.nc1();
    for (INTEGER i = 1; i <= n; ++i) {
      const REAL v = i <= nc_ && sum > 0 ? z[static_cast<std::size_t>(i - 1)] / sum : 0.0;
      cm_setr(s.vec(kVecFeed, i), v);
      cm_setr(s.vec(kVecVapour, i), 0.0);
      cm_setr(s.vec(kVecLiquid, i), 0.0);
    }
    cm_setr(s.rh(sr::kRhRate), rate);
  }
  std::vector<REAL> feed() const {
    std::vector<REAL> z(static_cast<std::size_t>(nc_));
    for (INTEGER i = 1; i <= nc_; ++i) z[static_cast<std::size_t>(i - 1)] = vec(kVecFeed, i);
    return z;
  }
  // Liquid fraction (hydrocarbon liquid and free water) and its composition.
  REAL liquid_fraction() const { return word0(rhw::kLiqFrac) + word0(rhw::kWaterFrac); }
  REAL vapour_fraction() const { return word0(rhw::kVapFrac); }
  std::vector<REAL> liquid() const {
    const REAL fl = word0(rhw::kLiqFrac), fw = word0(rhw::kWaterFrac);
    std::vector<REAL> x(static_cast<std::size_t>(nc_));
    for (INTEGER i = 1; i <= nc_; ++i) x[static_cast<std::size_t>(i - 1)] = fl * vec(kVecLiquid, i);
    const INTEGER w = water_component(nc_);
    if (w > 0) x[static_cast<std::size_t>(w - 1)] += fw;
    return x;
  }
  std::vector<REAL> vapour() const {
    const REAL fv = vapour_fraction();
    std::vector<REAL> y(static_cast<std::size_t>(nc_));
    for (INTEGER i = 1; i <= nc_; ++i) y[static_cast<std::size_t>(i - 1)] = fv * vec(kVecVapour, i);
    return y;
  }

  // Isothermal flash of the chamber stream; false when it failed.
  bool flash(REAL t, REAL p) {
    INTEGER iffail = 0;
    ++g_rvp.flashes;
    FLASH(stream_, 0, fspec::kIsot, 0, 0.0, 0, 0, t, p, iffail);
    SRSET(stream_, kSrWritable);
    return iffail == fres::kDone;
  }
  // Volumes of the chamber stream (whole phases), m3.
  struct Volumes {
    REAL total = 0, vapour = 0, liquid = 0;
  };
  Volumes volumes() const {
    REAL ta = 0, tb = 0, va = 0, vb = 0, la = 0, lb = 0;
    INTEGER st = 0;
    VOLUME(ta, tb, va, vb, la, lb, st);
    return {tb, vb, lb};
  }

  INTEGER isr() const { return isr_; }
  INTEGER nc() const { return nc_; }

 private:
  REAL word0(int w) const {
    const REAL v = rh(w);
    return defined(v) ? v : 0.0;
  }
  INTEGER isr_, nc_;
  INTEGER stream_ = 0, pos1_ = 0, pos2_ = 0, saved_set_ = 0;
};

void trace_composition(const char* label, const std::vector<REAL>& z) {
  if (rvp_trace() < 3) return;
  std::string s = label;
  for (std::size_t i = 0; i < z.size(); ++i) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%14.6G", z[i]);
    s += buf;
    if (i % 5 == 4 || i + 1 == z.size()) {
      OTLINE(s);
      s.assign(std::char_traits<char>::length(label), ' ');
    }
  }
}

// The chamber pressure search at temperature t; the chamber stream holds
// the charged sample. Returns the RVP (psi) or the undefined real.
REAL chamber_search(Test& c, REAL tvp, REAL t, bool vapflag, INTEGER iair, REAL airmol,
                    REAL vtarget, INTEGER& ierr) {
  const REAL ftot = c.rh(sr::kRhRate);
  g_rvp.vtarget = vtarget;
  g_rvp.ftot = ftot;
  g_rvp.iair = iair;
  REAL p = std::min(iair == 0 ? 0.95 * tvp : tvp, kPChamberMax);
  const REAL p_first = p;
  REAL fh[3] = {}, xh[3] = {};
  REAL old = p;
  int stalls = 0;
  for (int round = 1; round <= kChamberRounds; ++round) {
    INTEGER hits = 0;
    p = CTPLIM(2, t, p, old, hits);
    old = p;
    g_rvp.rounds = round;
    g_vpc.t = 0.0;
    if (!c.flash(t, p)) {
      ierr = vperr::kChamberFailed;
      vp_message(kMsgVpFlashFailed, c.isr(), 0);
      return kUndefReal;
    }
    const Test::Volumes v = c.volumes();
    REAL e = (v.total - vtarget) / vtarget;
    g_rvp.volume = v.total;
    g_rvp.error = e;
    g_rvp.pressure = p;
    if (rvp_trace() >= 2) line(" VERR=%14.6G P=%14.6G V=%14.6G", e, p, v.total);
    bool accept = std::fabs(e) <= kConverged;
    if (!accept) {
      if (vapflag && e > 0 && c.vapour_fraction() <= 0) {
        ierr = vperr::kChamberNoVapour;
        return kUndefReal;
      }
      REAL dp = 0.0;
      XEXTRP(round, e, p, fh, xh, kStepLimit * p, dp);
      if (round == 1) {
        REAL next = e > 0 ? 1.1 * p : 0.9 * p;
        if (p >= kPChamberMax) next = e <= 0 ? kPRestart : tvp;
        dp = next - p;
      } else if (std::fabs(fh[0] - fh[1]) <= kSameError && std::fabs(fh[0] - fh[2]) <= kSameError) {
        // The volume does not answer the pressure yet: move by a fixed share.
        const REAL next = round == 2 ? (e <= 0 ? p - 0.1 * p_first : p + 0.1 * p_first)
                                     : (e <= 0 ? 0.1 * p : 1.9 * p);
        dp = next - p;
      } else if (std::fabs(dp) * kPsiaPerKpa < kMinStepPsi) {
        const bool bracket = (fh[0] < 0) != (fh[1] < 0) || (fh[0] < 0) != (fh[2] < 0);
        if (bracket) {
          e = kBracketAccept;
          accept = true;
        } else if (++stalls > kStallLimit) {
          ierr = vperr::kChamberStalled;
          vp_message(kMsgVpNotConverged, c.isr(), 1);
          return kUndefReal;
        }
      }
      if (!accept) {
        p += dp;
        continue;
      }
    }
    // Accepted: the air no component represents adds its partial pressure.
    if (std::fabs(e) <= kAccepted) {
      g_rvp.pressure_before_air = p;
      if (iair == 0) {
        const INTEGER rv = g_ths.loaded() ? cm_geti(th_iword(th::kSecCode, th::kSlotRV)) : 0;
        const REAL cf = rv == 101 || rv == 116 ? kAirFactorCubic : kAirFactorOther;
        const REAL fv = c.vapour_fraction();
        REAL z = c.rh(kRhZVapour);
        if (!defined(z) || !(z > 0)) z = 1.0;
        const REAL q = fv > 0 ? p / (fv * ftot * z) : kNoVapourQ / vtarget;
        p += cf * airmol * q;
        if (rvp_trace() >= 2) line(" SPERV1.. ADD AIR - RAIR=%14.6G P=%14.6G", airmol, p);
      }
      g_rvp.pressure = p;
      return kPsiaPerKpa * p - kAtmPsia;
    }
  }
  ierr = vperr::kChamberRounds;
  vp_message(kMsgVpNotConverged, c.isr(), 1);
  return kUndefReal;
}

// Common preparation of methods 3 to 6. Returns false when rvp is final.
bool prepare(INTEGER nc, const REAL* x, REAL tvp, INTEGER& ierr, REAL& rvp, REAL& t) {
  rvp = 0.0;
  bool any = false;
  for (INTEGER i = 1; i <= nc; ++i) any = any || x[i - 1] > 0;
  if (!any || !defined(tvp) || !(tvp > 0)) {
    // No sample, or no TVP: no test to run.
    rvp = kUndefReal;
    return false;
  }
  t = kPsiaPerKpa * tvp;
  rvp = kPreliminary * t;
  return ierr <= 0;
}

// True when the composition is (practically) pure water.
bool all_water(INTEGER nc, const std::vector<REAL>& z) {
  const INTEGER w = water_component(nc);
  if (w == 0) return false;
  REAL sum = 0.0;
  for (REAL v : z) sum += v;
  return sum > 0 && z[static_cast<std::size_t>(w - 1)] / sum > kAllWater;
}

std::vector<REAL> positive(INTEGER nc, const REAL* x) {
  std::vector<REAL> z(static_cast<std::size_t>(nc));
  for (INTEGER i = 1; i <= nc; ++i) z[static_cast<std::size_t>(i - 1)] = std::max(x[i - 1], 0.0);
  return z;
}

// Before a chilling flash: no dissolved water carried over, no cached
// vapour pressures.
void chill_reset() {
  g_ths.xwd = g_ths.ywd = 0.0;
  g_vpc.t = 0.0;
}

// TVP at 100 F of composition z with set `set`; rvp and t follow it.
bool retvp(Test& c, INTEGER set, const std::vector<REAL>& z, INTEGER& ierr, REAL& t) {
  std::vector<REAL> y(z.size()), k(z.size());
  REAL tvp = kUndefReal;
  SPETVP(c.isr(), set, c.nc(), kTvpTemp100F, z.data(), y.data(), k.data(), ierr, tvp);
  SRSET(c.stream(), kSrWritable);
  if (ierr > 0 || !defined(tvp)) return false;
  t = kPsiaPerKpa * tvp;
  return true;
}

// The sample z becomes the test's feed and its true vapour pressure at
// 100 F is taken afresh: t (psia) and the preliminary RVP. false, with rvp
// undefined, when no vapour pressure is found.
bool resample(Test& c, INTEGER iset, const std::vector<REAL>& z, INTEGER& ierr, REAL& t, REAL& rvp) {
  c.set_feed(z, 1.0);
  if (!retvp(c, iset, c.feed(), ierr, t)) {
    rvp = kUndefReal;
    return false;
  }
  rvp = kPreliminary * t;
  return true;
}

// A sample of low volatility (t psia) takes its RVP from t: true when that
// ends the test.
bool low_volatile(REAL t, REAL& rvp) {
  if (t >= kLowVolatility) return false;
  rvp = low_volatility(t);
  return true;
}

// Common preparation with the set current: the electrolyte and pure-water
// answers, else the temporary stream holding the sample z. False when rvp is
// final.
bool open_test(Test& c, INTEGER iset, const REAL* x, std::vector<REAL>& z, REAL& rvp) {
  make_current(iset);
  if (electrolyte()) {
    rvp = kUndefReal;
    return false;
  }
  z = positive(c.nc(), x);
  if (all_water(c.nc(), z)) {
    rvp = 0.0;
    return false;
  }
  c.create(iset, z);
  return true;
}

// The chilling flash at 1 atm; false (rvp undefined) when it failed.
bool chill(Test& c, REAL temp, INTEGER& ierr, REAL& rvp) {
  trace_composition(" SAMPLE=", c.feed());
  chill_reset();
  if (c.flash(temp, kAtmKpa)) return true;
  ierr = vperr::kChillFailed;
  vp_message(kMsgVpFlashFailed, c.isr(), 0);
  rvp = kUndefReal;
  return false;
}

}  // namespace

void SPERV1(INTEGER isr, INTEGER iset, INTEGER nc, const REAL* x, REAL tvp, INTEGER& ierr, REAL& rvp) {
  if (rvp_trace() >= 1) line(" ENTERED SPERV1 - ISRNUM=%6d TVP=%14.6G", isr, tvp);
  REAL t = 0.0;
  if (!prepare(nc, x, tvp, ierr, rvp, t)) return;
  Test c(isr, nc);
  std::vector<REAL> z;
  if (!open_test(c, iset, x, z, rvp)) return;
  const INTEGER w = water_component(nc);
  if (w > 0 && z[static_cast<std::size_t>(w - 1)] > 0) {
    z[static_cast<std::size_t>(w - 1)] = 0.0;
    if (!resample(c, iset, z, ierr, t, rvp)) return;
  }
  if (low_volatile(t, rvp)) return;
  if (!chill(c, kChillTemp3, ierr, rvp)) return;
  if (c.vapour_fraction() > kWhole) {
    rvp = kPreliminary * t;
    return;
  }
  const bool vapflag = c.vapour_fraction() > kTrace;
  const REAL vl = c.volumes().liquid;
  const REAL air = 4.0 * vl / kAirVol3;
  g_rvp.vl = vl;
  g_rvp.air = air;
  const INTEGER iair = air_component(nc);
  if (iair > 0) {
    z = c.feed();
    z[static_cast<std::size_t>(iair - 1)] += air;
    c.set_feed(z, 1.0 + air);
  }
  rvp = chamber_search(c, t / kPsiaPerKpa, kChamberTemp, vapflag, iair, air, kChamberRatio * vl, ierr);
  if (rvp_trace() >= 1) line(" LEAVING SPERV1 - IER=%3d  RVP(PSI)=%14.6G", ierr, rvp);
}

void SPERV2(INTEGER method, INTEGER isr, INTEGER iset, INTEGER nc, const REAL* x, REAL tvp,
            INTEGER& ierr, REAL& rvp) {
  static constexpr const char* kNames[] = {"D323", "D4953", "D5191"};
  const char* name = method >= 4 && method <= 6 ? kNames[method - 4] : "";
  if (rvp_trace() >= 1) line(" ENTERED SPERV2 %s - ISRNUM=%6d TVP=%14.6G", name, isr, tvp);
  REAL t = 0.0;
  if (!prepare(nc, x, tvp, ierr, rvp, t)) return;
  Test c(isr, nc);
  std::vector<REAL> z;
  if (!open_test(c, iset, x, z, rvp)) return;
  if (!chill(c, kChillTemp456, ierr, rvp)) return;
  REAL lf = c.liquid_fraction();
  if (lf < kTrace) {
    rvp = kPreliminary * t;
    return;
  }
  INTEGER iwat = 0;
  if (method == 4) {
    iwat = water_component(nc);
    if (iwat == 0) iwat = component_by_library(nc, kLibWater);
  }
  const INTEGER iair = air_component(nc);
  // Liquid volume per kmol of the liquid sample.
  REAL vl = c.volumes().liquid / (c.rh(sr::kRhRate) * lf);
  if (lf < kWhole) {
    // The chilling degassed the sample: its liquid is the sample.
    if (!resample(c, iset, c.liquid(), ierr, t, rvp)) return;
  }
  if (low_volatile(t, rvp)) return;
  if (iair > 0) {
    // Air saturation: a vapour of V_L/3 over the chilled liquid.
    const REAL target = vl / 3.0;
    REAL vv = 0.0;  // the sample is liquid: degassed, or chilled without vapour
    for (int round = 1; round <= kSatRounds; ++round) {
      const REAL rate = c.rh(sr::kRhRate);
      std::vector<REAL> f(static_cast<std::size_t>(nc));
      if (vv < target) {
        f = c.feed();
        for (REAL& v : f) v *= rate;
        f[static_cast<std::size_t>(iair - 1)] += (target - vv) / kSatVol;
      } else {
        const std::vector<REAL> l = c.liquid(), y = c.vapour();
        const REAL s = target / vv;
        for (std::size_t i = 0; i < f.size(); ++i) f[i] = rate * (l[i] + s * y[i]);
      }
      REAL total = 0.0;
      for (REAL v : f) total += v;
      c.set_feed(f, total);
      if (!c.flash(kChillTemp456, kAtmKpa)) {
        ierr = vperr::kSaturationFailed;
        vp_message(kMsgVpFlashFailed, isr, 0);
        rvp = kUndefReal;
        return;
      }
      lf = c.liquid_fraction();
      if (lf < kTrace) {
        rvp = kPreliminary * t;
        return;
      }
      vv = c.vapour_fraction() > 0 ? c.volumes().vapour : 0.0;
      if (rvp_trace() >= 2) line(" SATURATION ROUND=%2d VAPOUR VOLUME=%14.6G TARGET=%14.6G", round, vv, target);
      if (std::fabs(vv - target) <= kSatTol * target) break;
    }
    const REAL ln = c.rh(sr::kRhRate) * lf;
    vl = c.volumes().liquid / ln;
    z = c.liquid();
    c.set_feed(z, 1.0);
  }
  // The chamber charge.
  REAL water = 0.0, air = 0.0;
  if (method == 4 && iwat > 0) {
    water = 0.001 * vl / kWaterVol;
    air = 3.999 * vl / kAirVol45;
  } else {
    air = 4.0 * vl / (method == 6 ? kAirVol6 : kAirVol45);
  }
  g_rvp.vl = vl;
  g_rvp.air = air;
  g_rvp.water = water;
  g_rvp.iwater = iwat;
  z = c.feed();
  REAL rate = 1.0;
  if (iwat > 0 && water > 0) {
    z[static_cast<std::size_t>(iwat - 1)] += water;
    rate += water;
  }
  if (iair > 0) {
    z[static_cast<std::size_t>(iair - 1)] += air;
    rate += air;
  }
  c.set_feed(z, rate);
  trace_composition(" CHARGE=", c.feed());
  rvp = chamber_search(c, t / kPsiaPerKpa, kChamberTemp, false, iair, air, kChamberRatio * vl, ierr);
  if (method == 6 && ierr == 0 && defined(rvp)) rvp = kDvpeSlope * (rvp + kAtmPsia) - kDvpeOffset;
  if (rvp_trace() >= 1) line(" LEAVING SPERV2 - IER=%3d  RVP(PSI)=%14.6G", ierr, rvp);
}

namespace {

// The stream's own method set (0: none), read through position 1, which is
// put back.
INTEGER stream_set(INTEGER stream) {
  if (stream <= 0 || ISRSTA(stream) < sr::kNormal) return 0;
  const INTEGER pos1 = g_head.cur(sr::kView).stream();
  SRSETT(stream);
  const INTEGER set = cm_geti(g_head.cur(sr::kView).ih(sr::kIhThermo));
  if (pos1 > 0 && ISRSTA(pos1) >= sr::kNormal)
    SRSETT(pos1);
  else
    g_head.cur(sr::kView) = CurStream{};
  return set == kUndefInt ? 0 : set;
}

INTEGER override_or(int word, INTEGER own) { return g_prob.o(word) > 0 ? g_prob.o(word) : own; }

struct CodeWork {
  std::vector<REAL> y, k;
};
CodeWork g_codew;

}  // namespace

INTEGER rvp_method(INTEGER w14) {
  if (g_prob.o(vpopt::kRvpPackage) == 1) return 7;
  if (w14 >= 1 && w14 <= 7) return w14;
  const INTEGER m = g_gcl.w(gcl::kVapPressOption);
  if (m >= 3 && m <= 7) return m;
  return m == 2 ? 2 : 1;
}

REAL stream_vapour_pressure(INTEGER code, INTEGER stream, INTEGER method, REAL slope, const REAL* z,
                            INTEGER& ierr) {
  if ((code != kCodeRvp && code != kCodeTvp) || z == nullptr) return kUndefReal;
  const INTEGER nc = g_co.nc1();
  const auto n = static_cast<std::size_t>(std::max<INTEGER>(nc, 1));
  if (g_codew.y.size() < n) g_codew.y.resize(n);
  if (g_codew.k.size() < n) g_codew.k.resize(n);
  const INTEGER own = stream_set(stream);
  const INTEGER tvp_set = override_or(vpopt::kTvpSet, own);
  REAL value = kUndefReal;
  if (code == kCodeTvp) {
    SPETVP(stream, tvp_set, nc, g_gcl.r(gcl::kVapPressReal), z, g_codew.y.data(), g_codew.k.data(), ierr,
           value);
    return value;
  }
  if (method < 1 || method > 6) return kUndefReal;
  REAL tvp = kUndefReal;
  SPETVP(stream, tvp_set, nc, kTvpTemp100F, z, g_codew.y.data(), g_codew.k.data(), ierr, tvp);
  const INTEGER rvp_set = override_or(vpopt::kRvpSet, own);
  if (method <= 2)
    SPERVP(method, 1, slope, tvp, value);
  else if (method == 3)
    SPERV1(stream, rvp_set, nc, z, tvp, ierr, value);
  else
    SPERV2(method, stream, rvp_set, nc, z, tvp, ierr, value);
  return value;
}

}  // namespace tvx
