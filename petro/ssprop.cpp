#include "petro/ssprop.hpp"

#include <algorithm>

#include <vector>

#include "company/edinit.hpp"
#include "company/pkgarg.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "runtime/cpu.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/copnum.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/setcmp.hpp"
#include "thermo/sxprop.hpp"
#include "thermo/vdens.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kApiA = 141.5, kApiB = 131.5;
constexpr REAL kWetTrace = 1e-10;        // free water below: none
constexpr REAL kAllWater = 0.9999995;    // free water above: all water

// Constant column of a mole-weighted code.
int mole_column(INTEGER code) {
  switch (code) {
    case sxk::kMw: return cocd::kMolWeight;
    case sxk::kTc: return cocd::kCritTemp;
    case sxk::kPc: return cocd::kCritPres;
    case sxk::kZc: return cocd::kCritZ;
    case sxk::kOmega: return cocd::kAcentric;
    case sxk::kTb: return cocd::kNormBoil;
    default: return 0;
  }
}

bool known_code(INTEGER code) {
  return (code >= sxk::kNone && code <= sxk::kStdVol) || (code >= sxk::kTc && code <= sxk::kTb);
}

// Contribution of one entry to the amount and property sums.
struct Term {
  REAL amount = 0, prop = 0;
};

}  // namespace

INTEGER ss_equilibrium_count() {
  return g_co.nc1() - std::max<INTEGER>(g_co.w(co::kSolids2), 0);
}

SsSums ssprop(INTEGER code, INTEGER first, INTEGER last, INTEGER iwat, const REAL* x,
              INTEGER norm, INTEGER map) {
  SsSums r;
  if (!known_code(code)) return r;
  const INTEGER nc = ss_equilibrium_count(), nc1 = g_co.nc1();
  const bool volume = code >= sxk::kSg && code <= sxk::kStdVol;
  const bool mass = code >= sxk::kSg && code <= sxk::kApi;
  INTEGER mw = kUnassigned, sg = kUnassigned, col = kUnassigned;
  if (volume || code == sxk::kMw) mw = co_const_column(cocd::kMolWeight);
  if (volume) sg = co_const_column(cocd::kSpecGravity);
  if (mole_column(code) != 0) col = co_const_column(mole_column(code));
  const REAL* mwv = mw == kUnassigned ? nullptr : cm_rptr(mw + 1) - 1;
  const REAL* sgv = sg == kUnassigned ? nullptr : cm_rptr(sg + 1) - 1;
  const REAL* cv = col == kUnassigned ? nullptr : cm_rptr(col + 1) - 1;
  if (((volume || code == sxk::kMw) && !mwv) || (volume && !sgv) ||
      (mole_column(code) != 0 && !cv))
    return r;

  auto term = [&](INTEGER k) {
    const REAL xk = x[k - 1];
    Term t;
    if (volume) {
      const REAL m = xk * mwv[k];
      t.amount = mass ? m : xk;
      t.prop = sgv[k] > 0 ? m / sgv[k] : 0.0;
    } else {
      t.amount = xk;
      if (cv) t.prop = xk * cv[k];
    }
    return t;
  };

  // Water inside the range: by position, or by internal number with map 1.
  INTEGER wtest = iwat;
  if (map == 1 && iwat >= 1) COPNUM(iwat, 1, wtest);
  const bool wet = iwat >= 1 && iwat <= nc && wtest != 0 && wtest >= first && wtest <= last;
  REAL a = 0, p = 0, e = 0;
  if (map == 1) {
    for (INTEGER k = first; k <= last; ++k) {
      INTEGER icl = 0, pos = 0;
      COINUM(k, icl, pos);
      if (icl != 1 || pos < 1 || pos > nc1) continue;
      if (pos > nc) {
        if (code == sxk::kMw) e += x[pos - 1];
        continue;
      }
      const Term t = term(pos);
      a += t.amount;
      p += t.prop;
    }
  } else {
    const INTEGER lo = std::max<INTEGER>(first, 1), hi = std::min(last, nc1);
    const INTEGER eq = std::min(hi, nc);
    if (volume) {
      for (INTEGER k = lo; k <= eq; ++k) {
        const REAL m = x[k - 1] * mwv[k];
        a += mass ? m : x[k - 1];
        if (sgv[k] > 0) p += m / sgv[k];
      }
    } else if (cv) {
      for (INTEGER k = lo; k <= eq; ++k) {
        a += x[k - 1];
        p += x[k - 1] * cv[k];
      }
    } else {
      for (INTEGER k = lo; k <= eq; ++k) a += x[k - 1];
    }
    if (code == sxk::kMw)
      for (INTEGER k = std::max(lo, nc + 1); k <= hi; ++k) e += x[k - 1];
  }
  r.amount = a;
  r.prop = p;
  r.extra = e;
  if (wet) {
    const Term w = term(iwat);
    r.amount_dry = std::max(a - w.amount, 0.0);
    r.prop_dry = std::max(p - w.prop, 0.0);
  } else {
    r.amount_dry = a;
    r.prop_dry = p;
  }

  if (mass) {
    auto sg_of = [](REAL m, REAL v) { return v > 0 ? m / v : 0.0; };
    r.prop = sg_of(r.amount, r.prop);
    r.prop_dry = sg_of(r.amount_dry, r.prop_dry);
    if (code == sxk::kStdDens) {
      r.prop *= kWaterStdDensity;
      r.prop_dry *= kWaterStdDensity;
    } else if (code == sxk::kApi) {
      if (r.prop > 0) r.prop = kApiA / r.prop - kApiB;
      if (r.prop_dry > 0) r.prop_dry = kApiA / r.prop_dry - kApiB;
    }
    r.amount = r.amount_dry = 1.0;
  } else if (code == sxk::kStdVol) {
    r.prop /= kWaterStdDensity;
    r.prop_dry /= kWaterStdDensity;
  } else if (code == sxk::kNone) {
    r.prop = r.prop_dry = 1.0;
  }

  if (norm == 0 && (code == sxk::kMw || code == sxk::kStdVol || code >= sxk::kTc)) {
    if (r.amount > 0) r.prop /= r.amount;
    if (r.amount_dry > 0) r.prop_dry /= r.amount_dry;
  } else if (norm == 1 && code != sxk::kNone) {
    r.amount = r.amount_dry = r.extra = 1.0;
  }
  return r;
}

void SSPROP(INTEGER code, INTEGER first, INTEGER last, INTEGER iwat, const REAL* x,
            REAL& prop_dry, REAL& prop, REAL& amount_dry, REAL& amount, REAL& extra,
            INTEGER norm, INTEGER map) {
  const SsSums r = ssprop(code, first, last, iwat, x, norm, map);
  prop_dry = r.prop_dry;
  prop = r.prop;
  amount_dry = r.amount_dry;
  amount = r.amount;
  extra = r.extra;
}

void EDLDRY(INTEGER iwat, const REAL* x, REAL* xout, REAL& dry, REAL& w, INTEGER n) {
  if (iwat < 1) {
    std::copy(x, x + std::max<INTEGER>(n, 0), xout);
    dry = 1.0;
    w = 0.0;
    return;
  }
  REAL scale = 1.0;
  if (w < kWetTrace) {
    w = 0.0;
    dry = 1.0;
  } else if (w <= kAllWater) {
    scale = 1.0 / (1.0 - w);
    dry = 1.0 - w;
  } else {
    w = 1.0;
    dry = 0.0;
  }
  for (INTEGER k = 1; k <= n; ++k) xout[k - 1] = scale * x[k - 1];
  if (iwat <= n) xout[iwat - 1] = (x[iwat - 1] - w) * scale;
}

namespace {

constexpr INTEGER kStatVolume = 20;      // call-counter slot of VOLUME
constexpr REAL kSolidTrace = 1e-10;      // solid fraction or amount below: none
constexpr INTEGER kElectrolyteClass = 1, kAlderClass = 4;
constexpr int kVecSolid = 4;

// A header word; an undefined one counts as 0.
REAL word(const CurStream& s, int w) {
  const REAL v = cm_getr(s.rh(w));
  return is_undef(v) ? 0.0 : v;
}

// amount x rate / density for one density/amount pair; false when the pair
// has an amount, or is a whole phase present, but no positive density.
bool phase_volume(REAL density, REAL amount, REAL rate, REAL& v, bool present = false) {
  v = 0.0;
  const bool dense = density > 0 && !is_undef(density);
  if (!(amount > 0)) return dense || !present;
  if (!dense) return false;
  v = amount * rate / density;
  return true;
}

// 1 / sum (x_k / rho_k) over the entries with x_k > 0 (fractions of a
// normalised composition); undefined when such an entry has no positive
// density.
REAL inverse_sum(const std::vector<REAL>& x, const std::vector<REAL>& rho, REAL scale) {
  REAL s = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (!(x[k] > kSolidTrace)) continue;
    if (!(rho[k] > 0) || is_undef(rho[k])) return kUndefReal;
    s += x[k] / rho[k];
  }
  return s > 0 ? scale / s : kUndefReal;
}

// Densities (first class: kmol/m3; second: kg/m3) of the solid components
// first..first+n-1 of the stream at position 2: the solid density
// correlation, or for the Alder package class 1 / volume (m3/kmol) from the
// package; undefined where neither gives one.
std::vector<REAL> solid_densities(INTEGER first, INTEGER n, bool alder, REAL t, REAL p) {
  std::vector<REAL> rho(static_cast<std::size_t>(n), kUndefReal);
  if (alder) {
    AlderState st;
    st.t = t;
    st.p = p / 1000.0;
    st.method = alder_method(g_thm.k.code);
    st.set = g_ths.current_set;
    for (INTEGER k = 0; k < n; ++k) {
      REAL v = kUndefReal, dv = kUndefReal;
      INTEGER comp = first + k;
      st.comp = &comp;
      AlderSlots<kPr1Slots> slots{&v, &dv};
      const INTEGER status = alder_pr1({"VOL", "DVOLDT"}, slots, st, "SDENS");
      // The package volume is per 1000 units of the molar density.
      if (status != pkg::kAbsent && v > 0 && !is_undef(v)) rho[static_cast<std::size_t>(k)] = 1000.0 / v;
    }
    return rho;
  }
  const INTEGER sfirst = g_co.w(co::kGroupFirst), ns = g_co.w(co::kSolids1);
  if (sfirst < 1 || ns < 1) return rho;
  std::vector<REAL> all(static_cast<std::size_t>(ns), 0.0);
  XPCALC(xpt::kSolidDens, ICORRS(xpt::kSolidDens), ns, 0, 0, 0, t, p, all.data(), nullptr);
  for (INTEGER k = 0; k < n; ++k) {
    const INTEGER j = first + k - sfirst;
    if (j >= 0 && j < ns && all[static_cast<std::size_t>(j)] > 0)
      rho[static_cast<std::size_t>(k)] = all[static_cast<std::size_t>(j)];
  }
  return rho;
}

// Solid entries first..first+n-1 of the stream at position 2, normalised.
std::vector<REAL> solid_fractions(INTEGER first, INTEGER n) {
  std::vector<REAL> x(static_cast<std::size_t>(n)), xd(static_cast<std::size_t>(n));
  std::vector<INTEGER> ip(static_cast<std::size_t>(n));
  const CurStream& s = g_head.cur(sr::kWork);
  for (INTEGER k = 0; k < n; ++k) x[static_cast<std::size_t>(k)] = cm_getr(s.vec(kVecSolid, first + k));
  REAL total = 0;
  SOLCMP(n, x.data(), xd.data(), ip.data(), 0, kSolidTrace, total);
  return xd;
}

}  // namespace

void SDENS(INTEGER stream, REAL& molar, REAL& mass, REAL& second, REAL& mixture, REAL& frac1,
           REAL& frac2, INTEGER& ierr) {
  molar = mass = second = mixture = kUndefReal;
  frac1 = frac2 = 0.0;
  ierr = 0;
  const INTEGER previous = g_head.cur(sr::kWork).stream();
  SRSET(stream, kSrReadOnly);
  const CurStream& s = g_head.cur(sr::kWork);
  const REAL fs = word(s, sr::kRhSolid), ms = word(s, sr::kRhRate2);
  const REAL rate = word(s, sr::kRhRate);
  const INTEGER nc = ss_equilibrium_count(), nc1 = g_co.nc1();
  const INTEGER n2 = std::max<INTEGER>(g_co.w(co::kSolids2), 0);
  const INTEGER n1 = std::max<INTEGER>(g_co.w(co::kSolids1) - n2, 0);
  const INTEGER first1 = g_co.w(co::kGroupFirst);
  const INTEGER cls = ISSPEC(g_thm.k.code);
  auto restore = [&] {
    if (previous > 0 && previous != stream) SRSET(previous, kSrReadOnly);
  };
  if (fs < kSolidTrace && ms < kSolidTrace) {
    ierr = kSdensNoSolids;
    return restore();
  }
  if (cls == kElectrolyteClass) {  // electrolyte species data are not kept by this library
    ierr = kNotAvailable;
    return restore();
  }
  const bool alder = cls == kAlderClass;
  const REAL t = cm_getr(s.rh(sr::kRhTemp)), p = cm_getr(s.rh(sr::kRhPres));
  REAL mw1 = 0;
  if (n1 > 0 && first1 >= 1 && fs > kSolidTrace) {
    const std::vector<REAL> x = solid_fractions(first1, n1);
    const std::vector<REAL> rho = solid_densities(first1, n1, alder, t, p);
    molar = inverse_sum(x, rho, 1.0);
    const INTEGER mwc = co_const_column(cocd::kMolWeight);
    for (INTEGER k = 0; k < n1; ++k)
      mw1 += x[static_cast<std::size_t>(k)] * (mwc == kUnassigned ? 0.0 : cm_getr(mwc + first1 + k));
    if (!is_undef(molar) && mw1 > 0) mass = mw1 * molar;
  }
  if (n2 > 0 && ms > kSolidTrace) {
    const std::vector<REAL> w = solid_fractions(nc + 1, nc1 - nc);
    second = inverse_sum(w, solid_densities(nc + 1, nc1 - nc, alder, t, p), 1.0);
  }
  const bool one = !is_undef(mass), two = !is_undef(second);
  if (one && two) {
    const REAL m1 = rate * fs * mw1, m2 = ms;
    mixture = (m1 + m2) / (rate * fs / molar + m2 / second);
    frac1 = m1 / (m1 + m2);
    frac2 = m2 / (m1 + m2);
  } else if (one) {
    mixture = mass;
    frac1 = 1.0;
  } else if (two) {
    mixture = second;
    frac2 = 1.0;
  }
  restore();
}

void VOLUME(REAL& total_a, REAL& total_b, REAL& vap_a, REAL& vap_b, REAL& liq_a, REAL& liq_b,
            INTEGER& status) {
  StatCall stat(kStatVolume);
  total_a = total_b = vap_a = vap_b = liq_a = liq_b = 0.0;
  status = 0;
  const INTEGER stream = g_head.cur(sr::kWork).stream();
  if (stream == 0) return;
  const CurStream& s = g_head.cur(sr::kWork);
  const REAL rate = word(s, sr::kRhRate);
  if (!(rate > 0)) return;
  const REAL fv = word(s, sr::kRhVapour), fl = word(s, sr::kRhLiquid) + word(s, sr::kRhWater);
  const REAL fs = word(s, sr::kRhSolid), ms = word(s, sr::kRhRate2);
  bool ok = true;
  INTEGER st = 0;
  if (fv > 0) {
    REAL d1 = 0, d2 = 0, m1 = 0, m2 = 0;
    VDENS(stream, d1, d2, m1, m2, st);
    ok = phase_volume(d1, m1, rate, vap_a) && ok;
    ok = phase_volume(d2, m2, rate, vap_b, true) && ok;
  }
  if (fl > 0) {
    REAL d1 = 0, d2 = 0, d3 = 0, m1 = 0, m2 = 0, m3 = 0;
    LDENS(stream, d1, d2, d3, m1, m2, m3, st);
    ok = phase_volume(d1, m1, rate, liq_a) && ok;
    ok = phase_volume(d2, m2, rate, liq_b, true) && ok;
  }
  total_a = vap_a + liq_a;
  total_b = vap_b + liq_b;
  if (fs > 0 || ms > 0) {
    REAL molar = 0, mass = 0, second = 0, mixture = 0, f1 = 0, f2 = 0;
    SDENS(stream, molar, mass, second, mixture, f1, f2, st);
    REAL v = 0;
    if (fs > 0) {
      ok = phase_volume(molar, fs, rate, v, true) && ok;
      total_a += v;
      total_b += v;
    }
    if (ms > 0) {
      ok = phase_volume(second, ms, 1.0, v, true) && ok;
      total_a += v;
      total_b += v;
    }
  }
  if (!ok) status = 1;
}

}  // namespace tvx
