#include "phaseeq/kcalc.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "company/brinit.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/henry.hpp"
#include "phaseeq/kcalcd.hpp"
#include "phaseeq/kideal.hpp"
#include "phaseeq/kvwork.hpp"
#include "phaseeq/kwater.hpp"
#include "phaseeq/loccal.hpp"
#include "phaseeq/phasefug.hpp"
#include "phaseeq/sourex.hpp"
#include "phaseeq/strgsk.hpp"
#include "phaseeq/tlgpsw.hpp"
#include "phaseeq/vapres.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/cpu.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/flwrk.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/setcmp.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kPresent = 1e-16;  // presence threshold of a normalised fraction
constexpr REAL kLnKClip = 70.0;
constexpr REAL kLnFwClip = 80.0;
constexpr REAL kSpecialSum = 1e-12;
constexpr REAL kUndefBelow = -1e35;
constexpr INTEGER kNoK = 504;         // slot-1 code: no K-value calculation
constexpr INTEGER kIdealVapour = 107;  // slot-17 code: ideal gas
constexpr INTEGER kRaoult = 1;
constexpr INTEGER kK10 = 105;
constexpr INTEGER kLkp = 204;
constexpr INTEGER kCompanyCorr = 764;
constexpr INTEGER kWaterFugacity = 3;  // water option: water through the fugacity route
// Descriptor real vectors of the Wilson estimate.
constexpr int kDescOmega = 8;

bool gs_code(INTEGER c) { return c == 103 || c == 104 || (c >= 118 && c <= 120); }
bool user_code(INTEGER c) { return c >= ukhs::kFirstCode && c <= ukhs::kLastCode; }

INTEGER set_word(int s, int k) { return g_ths.loaded() ? cm_geti(th_iword(s, k)) : 0; }

void trace(Str text) { funit_write(g_sysunit.report, text); }

// Class-1 descriptor vector rv, or null when the problem holds none.
const REAL* descriptor(int rv) {
  const INTEGER pos = co_descriptor(1).rvec(rv);
  if (pos == kUnassigned || pos == kUndefInt) return nullptr;
  return cm_rptr(pos + 1);
}

bool constants_defined(INTEGER n, const REAL* tc, const REAL* pc, const REAL* om) {
  if (tc == nullptr || pc == nullptr || om == nullptr) return false;
  for (INTEGER i = 0; i < n; ++i)
    if (tc[i] < kUndefBelow || pc[i] < kUndefBelow || om[i] < kUndefBelow) return false;
  return true;
}

// Raoult K-values from the vapour pressures (the estimate and code 1).
void raoult(INTEGER n, INTEGER du, REAL t, REAL p, REAL* kval, REAL* dkdt, REAL* dkdp, bool dp) {
  const INTEGER code = g_thm.k.code;
  REAL* ps = kv_vec(kvw::kPsat).p;
  REAL* dps = kv_vec(kvw::kDPsatdT).p;
  if (ISSPEC(code) == 2 || ISSPEC(code) == 4)
    SPCVPR(n, du, t, ps, dps);
  else
    VAPRES(du, t, p);
  for (INTEGER i = 0; i < n; ++i) {
    kval[i] = ps[i] / p;
    if (dp) dkdp[i] = -kval[i] / p;
    if (du > 0) dkdt[i] = dps[i] / p;
  }
}

constexpr INTEGER kSour503 = 503, kSour510 = 510, kAmine511 = 511;
constexpr int kSour503Count = 11;
constexpr int kSour503Words = 11, kSour503Reals = 24;
constexpr int kSour510Pos = 21;  // word 21 + k: position of model species k

// The sour-water part of a block of n components, past its general part.
SourData sour_data(INTEGER code, INTEGER n) {
  const KDataPastGeneral past(n);
  return past.ok() ? sour_part(code) : SourData{};
}

}  // namespace

SourData sour_part(INTEGER code) {
  const ThMethodBlock& m = g_thm;
  SourData d;
  if (m.k.addr == kNone || g_mdc.res_addr != m.k.addr || m.isec_pos == kUnassigned ||
      m.rsec_pos == kUnassigned)
    return d;
  INTEGER* iw = cm_iptr(m.isec_pos + 1);
  const INTEGER ilen = m.isec_len, rlen = m.rsec_len;
  if (code == kSour503) {
    if (ilen < kSour503Words || rlen < kSour503Reals) return d;
    d.count = iw[kSour503Count - 1];
  } else {
    const INTEGER ns = ilen >= 1 ? iw[0] : 0;
    if (ns < 1 || ns > gpsw::kMol || ilen < kSour510Pos + ns ||
        rlen < gpsw::rdata_length(static_cast<int>(ns)))
      return d;
    d.count = ns;
  }
  d.iw = iw;
  d.rw = cm_rptr(m.rsec_pos + 1);
  return d;
}

bool kvalue_dp_plain() {
  const ThMethodBlock& m = g_thm;
  return m.k.route == th::kRouteEos && ISCEOS(m.k.code) && !ISSEC(m.k.code) &&
         !(g_ths.loaded() && set_word(th::kSecCode, th::kSlotK2) != kUndefInt);
}

void KCALC(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* kval, REAL temp,
           REAL pres, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag,
           INTEGER& istat, REAL& arg14, INTEGER& ier) {
  if (g_gdp.w(kGdpKDebug) >= 4) {
    KCALCD(ncvl, nctot, x1, x2, kval, temp, pres, zv, zl, iphopt, ideriv, kxflag, istat, arg14,
           ier);
    return;
  }
  if (local_model_on()) {
    // The local model's answer is not counted as a K-value call.
    INTEGER declined = 0;
    LOCCAL(temp, pres, ncvl, nctot, x1, x2, kval, kxflag, declined);
    if (declined == 0) return;
    ier = 0;
  }
  KCALCP(ncvl, nctot, x1, x2, kval, temp, pres, zv, zl, iphopt, ideriv, kxflag, istat, arg14, ier);
}

void KCALCP(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* kval, REAL temp,
            REAL pres, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag,
            INTEGER& istat, REAL& arg14, INTEGER& ier) {
  const INTEGER dbg = g_gdp.w(kGdpKDebug);
  if (dbg >= 3) trace(" ENTERED KCALCP");
  INTEGER& count = g_calls.calls(kStatKcalc);
  if (++count >= kKcalcRollOver) {
    ++g_flw.ctr(flw::kCtrOverKcalc);
    count = 0;
  }
  const bool timed = stat_on();
  REAL t0 = 0.0;
  if (timed) CPU(t0);
  g_kvh.phase_word = 0;
  g_thm.k.liquid = kxf::digit(kxflag, kxf::kLiquid2) == 0 ? 1 : 2;
  const INTEGER iw = g_ths.water_k == kWaterFugacity ? 0 : g_head.water;
  REAL* c1 = kv_vec(kvw::kCopyX1).p;
  REAL* c2 = kv_vec(kvw::kCopyX2).p;
  INTEGER* ipres = kv_presence().p;
  REAL frac1 = 0.0, frac2 = 0.0;
  if (kxf::digit(kxflag, kxf::kAsGiven) == 0) {
    REAL tot = 0.0;
    SETCMP(nctot, x1, c1, ipres, 1, iw, kPresent, frac1, tot);
    SETCMP(nctot, x2, c2, ipres, 11, iw, kPresent, frac2, tot);
  } else {
    std::copy_n(x1, nctot, c1);
    std::copy_n(x2, nctot, c2);
  }
  if (kxf::digit(kxflag, kxf::kAllPresent) == 1) {
    std::fill_n(ipres, nctot, 2);
    if (iw > 0) ipres[iw - 1] = 0;
  }
  g_kvh.frac1 = frac1;
  g_kvh.frac2 = frac2;
  const bool two_liquid = kxf::digit(kxflag, kxf::kNoTwoLiquid) != 1 &&
                          kxf::digit(kxflag, kxf::kRigorous) != 0 &&
                          g_ths.loaded() && set_word(th::kSecCode, th::kSlotK2) != kUndefInt;
  if (two_liquid)
    KCALC2(ncvl, nctot, c1, c2, kval, temp, pres, zv, zl, iphopt, ideriv, kxflag, istat, ipres,
           arg14, ier);
  else
    KCALC1(ncvl, nctot, c1, c2, kval, temp, pres, zv, zl, iphopt, ideriv, kxflag, istat, frac1,
           frac2, ipres, arg14, ier);
  if (timed) CPUAD2(t0, g_calls.seconds(kStatKcalc), g_calls.timed_calls(kStatKcalc));
  if (dbg >= 3) trace(" LEAVING KCALCP");
}

void KCALC1(INTEGER ncvl, INTEGER nctot, REAL* x1, REAL* x2, REAL* kval, REAL temp, REAL pres,
            REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag, INTEGER& istat,
            REAL frac1, REAL frac2, INTEGER* ipres, REAL&, INTEGER& ier) {
  const INTEGER n = ncvl, nt = nctot;
  const INTEGER du = ideriv % 10;
  const INTEGER cd = (ideriv / 10) % 1000000 != 0 ? 1 : 0;
  const INTEGER dcode = 100 * cd + du;
  const int d1 = kxf::digit(kxflag, kxf::kRigorous);
  const bool d3 = kxf::digit(kxflag, kxf::kLiquid2) != 0;
  const bool d5 = kxf::digit(kxflag, kxf::kPhiOnly) == 1;
  const int d6 = kxf::digit(kxflag, kxf::kAsGiven);
  const bool lnk = kxf::digit(kxflag, kxf::kLnK) == 1;
  // A phase the caller marks unchanged keeps its last ln phi, but its
  // derivatives are not kept (the composition matrices are cleared below):
  // where derivatives are asked, both phases are evaluated whatever the mark.
  const bool marks = dcode == 0;
  const bool reuse2 = marks && (iphopt / 100) % 10 != 0;
  const bool reuse1 = marks && (iphopt / 1000) % 10 != 0;
  ThMethodBlock& m = g_thm;
  const INTEGER code = m.k.code, route = m.k.route;
  const bool special = ISSEC(code) && d1 == 1 && VSUMM(n, x1) > kSpecialSum;
  const REAL peff = pres * frac1;
  g_kvh.pfree = peff;
  const INTEGER dbg = g_gdp.w(kGdpKDebug);
  if (dbg >= 3) {
    trace(" ENTERED KCALC1");
    trace(" COMP       X1             X2");
    for (INTEGER i = 1; i <= nt; ++i) {
      if (!(x1[i - 1] > 0.0 || x2[i - 1] > 0.0)) continue;
      FLine l;
      l.I(5, i).E(15, 6, x1[i - 1]).E(15, 6, x2[i - 1]);
      trace(l.str());
    }
  }
  REAL* dkdt = kv_vec(kvw::kDkdt).p;
  REAL* dkdp = kv_vec(kvw::kDkdp).p;
  REAL* e7 = kv_vec(kvw::kLnPhiV).p;
  REAL* e8 = kv_vec(kvw::kDlnPhiVdT).p;
  REAL* e9 = kv_vec(kvw::kLnPhiL).p;
  REAL* e10 = kv_vec(kvw::kDlnPhiLdT).p;
  REAL* e24 = kv_vec(kvw::kDlnPhiVdP).p;
  REAL* e26 = kv_vec(kvw::kDlnPhiLdP).p;
  const Mat<REAL> e25 = kv_mat(kvw::kDlnPhiVdN, n);
  const Mat<REAL> e27 = kv_mat(kvw::kDlnPhiLdN, nt);
  const Mat<REAL> e28 = kv_mat(kvw::kDlnGamdN, n);
  const Mat<REAL> e29 = kv_mat(kvw::kDlnKdX2, n);
  const Mat<REAL> e30 = kv_mat(kvw::kDlnKdX1, n);
  REAL* e20 = kv_vec(kvw::kDiagX2).p;
  REAL* e21 = kv_vec(kvw::kDiagX1).p;

  // Step 2: start values.
  g_fl3.w(fl3::kPackage) = 0;
  istat = 0;
  for (INTEGER i = 0; i < n; ++i) {
    kval[i] = 1.0;
    dkdt[i] = 0.1;
    dkdp[i] = -1.0 / pres;
  }
  for (INTEGER i = n; i < nt; ++i) kval[i] = dkdt[i] = dkdp[i] = 0.0;
  const INTEGER iw = g_head.water;
  bool ideal = false;
  bool fugacity_k = false;

  enum class Next { kClamp, kWater, kCorrelation, kEnd };
  Next next = Next::kClamp;
  if (set_word(th::kSecCode, th::kSlotK) == kNoK) {
    next = Next::kCorrelation;
  } else {
    if (cd == 1) {
      std::fill_n(e25.p, n * n, 0.0);
      std::fill_n(e27.p, nt * nt, 0.0);
      std::fill_n(e29.p, n * n, 0.0);
      std::fill_n(e30.p, n * n, 0.0);
      if (ISLACT(code)) std::fill_n(e28.p, n * n, 0.0);
      std::fill_n(e20, n, 0.0);
      std::fill_n(e21, n, 0.0);
    }
    const bool always_rigorous = (set_word(th::kSecOption, th::kSlotK) / 100) % 10 == 1;
    const REAL* tc = descriptor(xpc::kTc);
    const REAL* pc = descriptor(xpc::kPc);
    const REAL* om = descriptor(kDescOmega);
    auto user_k = [&](bool estimate) {
      KVSET(m.k.kslot);
      g_kvh.pfree = peff;
      REAL s1 = 0, s2 = 0, s3 = 0, s4 = 0;
      INTEGER flag = 0;
      UKHS(code, m.k.kslot, 1, d1, nt, x1, x2, x2, temp, pres, du, s1, s2, s3, s4, flag, zl, zv,
           cd);
      if (g_ukhs.ixxflg == 0 && estimate) {
        if (!constants_defined(n, tc, pc, om)) {
          raoult(n, du, temp, pres, kval, dkdt, dkdp, true);
          return false;
        }
        KIDEAL(n, du, temp, pres, kval, dkdt, tc, pc, om);
        ideal = true;
        return true;
      }
      for (INTEGER i = 0; i < nt; ++i) {
        const bool vl = i < n && i < ukhs::kMaxComp;
        kval[i] = vl ? g_ukhs.res[0][static_cast<std::size_t>(i)] : 0.0;
        dkdt[i] = vl ? g_ukhs.res[1][static_cast<std::size_t>(i)] : 0.0;
      }
      return true;
    };
    // Grayson-Streed K-values with the vapour at pv; false when the data do
    // not fit (status set, nothing more to do).
    auto gs_k = [&](REAL pv) {
      KVSET(m.k.kslot);
      const INTEGER st = STRGSK(n, temp, pv, pres, kval, dkdt, dkdp, dcode, d1, x2, x1, zv, code, iw);
      if (st == 0) return true;
      ier = st;
      next = Next::kEnd;
      return false;
    };
    const bool estimate = !always_rigorous && d1 <= 0;
    bool general = false;
    if (estimate) {
      if (code != 120 && route != th::kRouteEos && route != th::kRouteCorr) {
        raoult(n, du, temp, pres, kval, dkdt, dkdp, true);
        next = Next::kEnd;
      } else if (gs_code(code)) {
        gs_k(pres);
      } else if (code == kK10) {
        KVSET(m.k.kslot);
        BRNK10(n, temp, pres, kval, dkdt, du, ier);
      } else if (user_code(code)) {
        if (!user_k(true)) next = Next::kEnd;
      } else if (constants_defined(n, tc, pc, om)) {
        KIDEAL(n, du, temp, pres, kval, dkdt, tc, pc, om);
        ideal = true;
      } else {
        ier = kNotAvailable;  // no critical constants for the estimate
        next = Next::kEnd;
      }
    } else if (route == th::kRouteEos) {
      general = true;
    } else if (code == kRaoult) {
      raoult(n, du, temp, pres, kval, dkdt, dkdp, false);
      if (m.k.henry != 0)
        HENRY(n, nt, temp, pres, x2, kval, dkdt, dkdp, du, e9, e7, 0, 0,
              {cd == 1 ? e29.p : nullptr, n, n}, {cd == 1 ? e30.p : nullptr, n, n}, e20, e21);
      next = Next::kCorrelation;
    } else if (code == kK10) {
      KVSET(m.k.kslot);
      BRNK10(nt, temp, pres, kval, dkdt, du, ier);
    } else if (gs_code(code)) {
      if (gs_k(peff) && cd == 1) {
        // ln K = ln nu0 + ln gamma(x2) - ln phi_V(x1).
        for (INTEGER j = 1; j <= n; ++j)
          for (INTEGER i = 1; i <= n; ++i) {
            e29(i, j) = e28(i, j);
            e30(i, j) = -e25(i, j);
          }
        for (INTEGER i = 1; i <= n; ++i) {
          e20[i - 1] = e29(i, i);
          e21[i - 1] = e30(i, i);
        }
      }
    } else if (user_code(code)) {
      user_k(false);
      next = Next::kCorrelation;
    } else {
      general = true;
    }

    if (general) {
      // Step 8: K from the fugacity coefficients of both phases.
      if (ISSPEC(code) == 0) KVSET(m.k.kslot);
      const INTEGER ffs = route == th::kRouteActivity && ISSPEC(code) == 0 ? 1 : 0;
      const bool sour = code == kSour503 || code == kSour510;
      const SourData sd = sour ? sour_data(code, n) : SourData{};
      const bool gate = sour && sd.iw != nullptr && sour_gate(code, sd.iw, sd.count, n, x2);
      auto sour_k = [&] {
        SOUREX(nt, temp, pres, 0.0, x2, x1, kval, code, dkdt, du, sd.iw, sd.rw,
               set_word(th::kSecHeader, th::kHwSourWater));
      };
      INTEGER ier1 = 0, ier2 = 0;
      if (sour && sd.iw == nullptr) {
        // A sour-water method without its data.
        ier = kNotAvailable;
        next = Next::kEnd;
      } else if (gate) {
        sour_k();
        next = Next::kWater;
      } else {
        const bool decant = iw > 0 && g_ths.water_k != kWaterFugacity;
        const bool numeric = code == kLkp && cd == 1;
        if (special || !(d3 || reuse1)) {
          g_kvh.pfree = peff;
          if (decant) ipres[iw - 1] = 0;
          if (frac1 > 0.0)
            ier1 = phase_fug(FVCALC, n, x1, e7, e25.p, temp, peff, zv, dcode, ipres, ffs, numeric, ier);
          std::copy_n(e7, n, kv_vec(kvw::kLastLnPhiV).p);
        }
        if (!reuse2) {
          g_kvh.pfree = pres * frac2;
          if (decant) ipres[iw - 1] = 0;
          if (frac2 > 0.0)
            ier2 = phase_fug(FLCALC, nt, x2, e9, e27.p, temp, pres, zl, dcode, ipres, ffs, numeric, ier);
        }
        if (ier1 != 0 && ier2 == 0) ier = ier1;
        if (ier == kNotAvailable || ier == kEosNoData) {
          next = Next::kEnd;  // nothing solved: K stays at the start values
        } else if (!special && d5) {
          next = Next::kEnd;
        } else {
          fugacity_k = true;
          g_fl3.w(fl3::kFugK) = 1;
          for (INTEGER i = 0; i < n; ++i) {
            const REAL d = std::clamp(e9[i] - e7[i], -kLnKClip, kLnKClip);
            kval[i] = lnk ? d : std::exp(d);
          }
          for (INTEGER i = n; i < nt; ++i) {
            if (ipres[i] < 1)
              e9[i] = ffs == 1 ? std::log(pres) : 0.0;
            else
              kval[i] = 0.0;
          }
          if (du > 0) {
            // With ln K in KVAL, vector 6 holds d ln K/dT.
            for (INTEGER i = 0; i < n; ++i) dkdt[i] = (e10[i] - e8[i]) * (lnk ? 1.0 : kval[i]);
            for (INTEGER i = n; i < nt; ++i)
              if (ipres[i] > 0) dkdt[i] = 0.0;
          }
          if (cd == 1) {
            const bool act = route == th::kRouteActivity;
            const bool ideal_v = act && set_word(th::kSecCode, th::kSlotPhi) == kIdealVapour;
            for (INTEGER j = 1; j <= n; ++j)
              for (INTEGER i = 1; i <= n; ++i) {
                e29(i, j) = act ? e28(i, j) : e27(i, j);
                e30(i, j) = ideal_v ? 0.0 : -e25(i, j);
              }
            for (INTEGER i = 1; i <= n; ++i) {
              e20[i - 1] = e29(i, i);
              e21[i - 1] = e30(i, i);
            }
          }
          // Step 9: the special methods that are built.
          if (sour) {
            sour_k();
            next = Next::kWater;
          }
          if (code == kAmine511) {
            REAL he = 0.0;
            const INTEGER st = amine_part(n, temp, pres, x2, kval, dkdt, du, du > 0 ? 2 : 1, he);
            if (st != 0) ier = st;
            next = Next::kWater;
          }
          if (code == kCompanyCorr) {
            if (ISPGET() == edition::kDogwood) {
              // The Dogwood correction factor. How it applies to the
              // K-values is not given: they stay, and the status says so.
              INTEGER i3 = 0, i4 = 0;
              REAL factor = 1.0;
              BRTFCR(pres, n, x1, x2, i3, i4, factor);
              ier = kNotAvailable;
            }
          } else if (special) {
            // The phase-2 terms agree with the special method's K-values.
            for (INTEGER i = 0; i < n; ++i) {
              if (!(kval[i] > 0.0) || e7[i] < kUndefBelow) continue;
              e9[i] = std::log(kval[i]) + e7[i];
              if (du > 0) e10[i] = dkdt[i] / kval[i] + e8[i];
            }
            next = Next::kWater;
          }
        }
      }
    }
  }

  if (next == Next::kClamp) {
    // ln K is not clamped to the K-value bounds.
    if (!(fugacity_k && lnk))
      for (INTEGER i = 0; i < n; ++i) kval[i] = std::clamp(kval[i], kKMin, kKMax);
    next = Next::kWater;
  }
  if (next == Next::kWater) {
    if (iw > 0 && iw <= nt) {
      REAL pw = 0.0, dpw = 0.0;
      const INTEGER w = iw - 1;
      if (g_ths.water_k == kWaterFugacity && d1 > 0) {
        WPROP(kWpVapPress, g_ths.water_method, temp, pres, pw, dpw, kWpLiquid, g_ths.gas_water,
              g_gdp.w(kGdpFugDebug), g_sysunit.report, pres);
        g_ths.ywd = (pw / pres) / std::exp(std::clamp(e7[w], -kLnFwClip, kLnFwClip));
        g_ths.xwd = g_ths.ywd / kval[w];
        if (w < n) dkdp[w] = (e26[w] - e24[w]) * kval[w];
      } else {
        REAL kw = 0.0, dkw = 0.0, dkwp = 0.0;
        KWATER(nt, x2, kv_vec(kvw::kWaterScr1).p, kv_vec(kvw::kWaterScr2).p, kw, du, dkw, dkwp, dpw,
               d1, 0, temp, pres, g_sysunit.report, g_gdp.w(kGdpFugDebug), pw, d6);
        kval[w] = kw;
        dkdp[w] = dkwp;
        if (du > 0) dkdt[w] = dkw;
      }
      g_kvh.pwater = pw;
      g_kvh.dpwater = dpw;
      if (!(fugacity_k && lnk)) kval[w] = std::clamp(kval[w], kKMin, kKMax);
    }
    next = Next::kCorrelation;
  }
  if (next == Next::kCorrelation) {
    if (set_word(th::kSecHeader, th::kHwKCorr) > 0) {
      const INTEGER set = ICORRS(xpt::kKCorr);
      for (INTEGER i = 1; i <= nt; ++i) {
        REAL v = 0.0, dv = 0.0;
        XPCALC(xpt::kKCorr, set, 1, i, 1, 2, temp, pres, &v, &dv);
        if (!(v > 0.0)) continue;
        const REAL f = g_xpaux;
        kval[i - 1] = f * v / pres;
        dkdt[i - 1] = f * dv / pres;
        if (cd == 1 && i <= n) {
          for (INTEGER j = 1; j <= n; ++j) e29(j, i) = e30(j, i) = 0.0;
          e20[i - 1] = e21[i - 1] = 0.0;
        }
      }
    }
    // Step 13: pressure derivatives (Grayson-Streed codes give their own).
    if (!gs_code(code)) {
      const bool fug_form = (ISCEOS(code) && du != 0 && !ideal) ||
                            (!ISCEOS(code) && ISSPEC(code) >= 2 && cd == 1 && !ideal);
      const bool all = ISLACT(code);
      const HenryData hd = m.k.henry != 0 ? henry_data(nt) : HenryData{};
      // The activity route's fugacity terms carry their pressure derivatives
      // (Poynting, the slot-17 vapour, Henry solutes).
      const bool act_fug = fugacity_k && route == th::kRouteActivity;
      for (INTEGER i = 0; i < nt; ++i) {
        if (!all && i + 1 == iw) continue;
        if (hd.ok() && i < n && hd.solute(i + 1)) {
          // Henry solutes: code 1 has its own.
          if (code != kRaoult) dkdp[i] = (e26[i] - e24[i]) * (lnk ? 1.0 : kval[i]);
          continue;
        }
        if (act_fug && du != 0 && i < n) {
          dkdp[i] = (e26[i] - e24[i]) * (lnk ? 1.0 : kval[i]);
          continue;
        }
        if (fug_form && i < n && !all)
          dkdp[i] = (e26[i] - e24[i]) * (fugacity_k && lnk ? 1.0 : kval[i]);
        else
          dkdp[i] = -kval[i] / pres;
      }
    }
  }
  if (iw > 0 && iw <= nt) ipres[iw - 1] = 1;
  istat = g_fl3.w(fl3::kPackage);
  if (dbg >= 3) {
    FLine l;
    l.A(" LEAVING KCALC1 - IER=").I(5, ier);
    trace(l.str());
  }
}

}  // namespace tvx
