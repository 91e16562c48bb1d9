// Shared helpers of the flash service tests: the fixture, calls of the exported VFLASH
// and VPROPS on the flash fixture database, and an independent
// Peng-Robinson flash (kij 0) with the sample's constants.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "answerlog.hpp"
#include "fltest.hpp"
#include "include/tarvex.h"
#include "tests/phaseeq/kvtest.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::svctest {

using fltest::RVec;

// C1 0.5, C2 0.1, C3 0.2, nC4 0.2: two phases at 250 K, 2000 kPa.
inline const RVec kMix = {0.5, 0.1, 0.2, 0.2, 0.0, 0.0, 0.0};
inline constexpr REAL kT0 = 250.0, kP0 = 2.0e6;  // K, Pa

// The flash fixture database under its first set, with the library's own
// isothermal routes.
class SvcDb : public fltest::FlashDb {
 protected:
  void SetUp() override { use(fltest::kSetPr); }
};

// An uneven mixture of the sample's components: each share before the
// water's a uniform draw cubed, so that one or two lead (water 0 here; see
// put_water).
template <class Gen>
RVec uneven_shares(Gen& gen) {
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  RVec z(fltest::kNc, 0.0);
  for (std::size_t i = 0; i + 1 < z.size(); ++i) {
    const REAL r = u(gen);
    z[i] = r * r * r;
  }
  return z;
}
// The other shares scaled to leave the water (the last component) its share.
inline void put_water(RVec& z, REAL water) {
  REAL sum = 0;
  for (std::size_t i = 0; i + 1 < z.size(); ++i) sum += z[i];
  for (std::size_t i = 0; i + 1 < z.size(); ++i) z[i] *= (1.0 - water) / sum;
  z.back() = water;
}

struct VfIn {
  std::string id = "FEED";
  int type = 1;
  REAL t = kT0, p = kP0, vfrac = 0, h = 0, s = 0;
  RVec z = kMix;
  int ncomp = fltest::kNc, iesti = 0;
  REAL hmin = 0, hmax = 0;
  int itmax = 100;
  REAL tol = 1e-7;
  int debug = 0;
};

struct VfOut {
  REAL t = -1, p = -1, hv = -1, hl = -1, hw = -1, sv = -1, sl = -1, sw = -1, fv = -1, fl = -1,
       fw = -1;
  RVec xv, xl, xw, z;
  int status = 99;
  REAL h() const { return fv * hv + fl * hl + fw * hw; }
  REAL s() const { return fv * sv + fl * sl + fw * sw; }
};

// An error status leaves every result word and composition at zero. With a
// wrong component count the compositions are not written at all (their
// length is unknown), so only the result words are checked.
inline void expect_outputs_zero(const VfOut& o, bool compositions = true) {
  for (REAL v : {o.t, o.p, o.hv, o.hl, o.hw, o.sv, o.sl, o.sw, o.fv, o.fl, o.fw}) EXPECT_EQ(v, 0.0);
  if (!compositions) return;
  for (const RVec* c : {&o.xv, &o.xl, &o.xw})
    for (REAL v : *c) EXPECT_EQ(v, 0.0);
}

inline VfOut vflash(const VfIn& in) {
  VfOut o;
  o.z = in.z;
  const std::size_t n = std::max<std::size_t>(in.z.size(), 1);
  o.xv.assign(n, -1.0);
  o.xl.assign(n, -1.0);
  o.xw.assign(n, -1.0);
  ::VFLASH(&in.debug, in.id.data(), static_cast<int>(in.id.size()), &in.t, &in.p, &in.vfrac,
           &in.h, &in.s, o.z.data(), &in.type, &in.ncomp, &in.iesti, &in.hmin, &in.hmax,
           &in.itmax, &in.tol, &o.t, &o.p, &o.hv, &o.hl, &o.hw, &o.sv, &o.sl, &o.sw, &o.fv,
           &o.fl, &o.fw, o.xv.data(), o.xl.data(), o.xw.data(), &o.status);
  answerlog::Line("VFLASH")
      .put({double(in.type), in.t, in.p, in.vfrac, in.h, in.s, double(in.iesti), in.hmin, in.hmax,
            double(in.itmax), in.tol})
      .put(in.z.data(), in.z.size())
      .status(o.status)
      .put({o.t, o.p, o.hv, o.hl, o.hw, o.sv, o.sl, o.sw, o.fv, o.fl, o.fw})
      .put(o.xv.data(), o.xv.size())
      .put(o.xl.data(), o.xl.size())
      .put(o.xw.data(), o.xw.size());
  return o;
}

struct VpOut {
  REAL v[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int status = 99;
  RVec z;
};

inline VpOut vprops(RVec z, int phase, REAL t = kT0, REAL p = kP0, const std::string& id = "FEED",
                    int ncomp = fltest::kNc, int nprop = 9) {
  VpOut o;
  o.z = z;
  const int debug = 0;
  ::VPROPS(&debug, id.data(), static_cast<int>(id.size()), &t, &p, o.z.data(), &phase, &ncomp,
           &nprop, o.v, &o.status);
  answerlog::Line("VPROPS")
      .put({double(phase), t, p})
      .put(z.data(), z.size())
      .status(o.status)
      .put(o.v, 9);
  return o;
}

// The sample's components as the closed form takes them.
inline std::vector<eostest::Component> components() {
  std::vector<eostest::Component> c;
  for (const BuildComponent& b : sample_components()) c.push_back({"", b.tc, b.pc, b.omega});
  return c;
}

// Independent Peng-Robinson flash (kij 0) of the present components of z at
// t (K), p (kPa): Wilson start, successive substitution with a bisected
// Rachford-Rice split until ln K moves less than 1e-13; v < 0: one phase.
struct Indep {
  REAL v = -1;
  RVec x, y;
};
inline Indep pr_flash(const RVec& z, REAL t, REAL p) {
  const std::vector<eostest::Component> all = components();
  std::vector<eostest::Component> c;
  RVec zz;
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < z.size(); ++i)
    if (z[i] > 0) {
      c.push_back(all[i]);
      zz.push_back(z[i]);
      at.push_back(i);
    }
  const std::size_t n = c.size();
  const std::vector<RVec> kij(n, RVec(n, 0.0));
  RVec k(n);
  for (std::size_t i = 0; i < n; ++i)
    k[i] = c[i].pc / p * std::exp(5.373 * (1 + c[i].omega) * (1 - c[i].tc / t));
  for (int it = 0; it < 500; ++it) {
    auto rr = [&](REAL v) {
      REAL f = 0;
      for (std::size_t i = 0; i < n; ++i) f += zz[i] * (k[i] - 1) / (1 + v * (k[i] - 1));
      return f;
    };
    if (rr(0.0) <= 0.0 || rr(1.0) >= 0.0) return {};
    REAL lo = 0, hi = 1;
    for (int b = 0; b < 200; ++b) {
      const REAL mid = 0.5 * (lo + hi);
      (rr(mid) > 0 ? lo : hi) = mid;
    }
    const REAL v = 0.5 * (lo + hi);
    RVec x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = zz[i] / (1 + v * (k[i] - 1));
      y[i] = k[i] * x[i];
    }
    const kvtest::PrResult l = kvtest::pr_lnphi(c, kij, x, t, p, false);
    const kvtest::PrResult g = kvtest::pr_lnphi(c, kij, y, t, p, true);
    REAL dmax = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const REAL kn = std::exp(l.lnphi[i] - g.lnphi[i]);
      dmax = std::max(dmax, std::fabs(std::log(kn / k[i])));
      k[i] = kn;
    }
    if (dmax < 1e-13) {
      Indep r;
      r.v = v;
      r.x.assign(z.size(), 0.0);
      r.y.assign(z.size(), 0.0);
      for (std::size_t i = 0; i < n; ++i) {
        r.x[at[i]] = x[i];
        r.y[at[i]] = y[i];
      }
      return r;
    }
  }
  return {};
}

// Compressibility factor of the Peng-Robinson closed form (kij 0) of a
// phase of composition x at t (K), p (kPa).
inline REAL pr_z(const RVec& x, REAL t, REAL p, bool vapour) {
  const std::vector<eostest::Component> c = components();
  const std::vector<RVec> kij(c.size(), RVec(c.size(), 0.0));
  return kvtest::pr_lnphi(c, kij, x, t, p, vapour).z;
}

}  // namespace tvx::svctest
