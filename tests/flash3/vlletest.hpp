// Scripted K-values for the vapour-liquid-liquid stages: a stand-in for the
// K-value call that answers fixed K-value sets by which liquid vector it is
// handed, counts its calls and can fail or wobble on request; and a
// consistent three-phase system built from chosen phases and fractions.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flash3/vlle.hpp"
#include "phaseeq/kcalc.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx::vlletest {

using RVec = std::vector<REAL>;

struct Script {
  const REAL* liq1 = nullptr;  // the liquid-1 and liquid-2 vectors of the stage
  const REAL* liq2 = nullptr;
  RVec k1, k2;                 // K-values answered for each
  int calls = 0;
  int fail_at = 0;             // call number that reports an error (0 none)
  REAL wobble = 0.0;           // K scaled by 1 +- wobble on alternate liquid-1 calls
  REAL drift = 0.0;            // the wobble grown by this share per liquid-1 call: no two alike
  int period = 2;              // liquid-1 calls after which the wobble's factors repeat
  int liq1_calls = 0;
  std::vector<INTEGER> iphopts;
};

inline Script g_script;

inline void scripted(INTEGER ncvl, INTEGER, REAL*, REAL* x2, REAL* kval, REAL, REAL, REAL&, REAL&,
                     INTEGER iphopt, INTEGER, INTEGER kxflag, INTEGER& istat, REAL, REAL, INTEGER*,
                     REAL&, INTEGER& ier) {
  Script& s = g_script;
  ++s.calls;
  s.iphopts.push_back(iphopt);
  EXPECT_EQ(kxflag, 1);
  istat = 0;
  ier = s.calls == s.fail_at ? 1 : 0;
  const bool one = x2 == s.liq1;
  ASSERT_TRUE(one || x2 == s.liq2) << "the stand-in was handed an unknown liquid";
  REAL f = 1.0;
  if (one && s.wobble != 0.0) {
    const REAL wob = s.wobble * (1.0 + s.drift * s.liq1_calls);
    // Period 2: 1 + wob, 1 - wob. Longer: 1 + wob/p, 1 - 2 wob/p, 1 + 3 wob/p,
    // ..., no two alike.
    const int j = s.liq1_calls++ % s.period;
    f = s.period == 2 ? (j == 0 ? 1.0 + wob : 1.0 - wob)
                      : 1.0 + (j % 2 == 0 ? 1.0 : -1.0) * wob * (j + 1) / s.period;
  }
  const RVec& k = one ? s.k1 : s.k2;
  for (INTEGER i = 0; i < ncvl; ++i) kval[i] = k[static_cast<std::size_t>(i)] * f;
}

// Puts the stand-in in place for the life of the object.
class ScriptedK {
 public:
  ScriptedK() {
    g_script = Script{};
    g_vlle_kcalc = &scripted;
  }
  ~ScriptedK() { g_vlle_kcalc = &KCALC1; }
  ScriptedK(const ScriptedK&) = delete;
  ScriptedK& operator=(const ScriptedK&) = delete;
  Script& s() { return g_script; }
};

// A three-phase system at fixed K-values: phases y, x, w (normalised) and
// fractions ty, tx, tz; K1 = y/x, K2 = y/w and z = ty y + tx x + tz w.
struct System {
  RVec y, x, w, k1, k2, z;
  REAL ty = 0, tx = 0, tz = 0;
};
inline System make_system(RVec y, RVec x, RVec w, REAL ty, REAL tx, REAL tz) {
  auto norm = [](RVec& v) {
    REAL s = 0;
    for (REAL e : v) s += e;
    for (REAL& e : v) e /= s;
  };
  norm(y);
  norm(x);
  norm(w);
  System s{y, x, w, {}, {}, {}, ty, tx, tz};
  for (std::size_t i = 0; i < y.size(); ++i) {
    s.k1.push_back(y[i] / x[i]);
    s.k2.push_back(y[i] / w[i]);
    s.z.push_back(ty * y[i] + tx * x[i] + tz * w[i]);
  }
  return s;
}

// Fixture of a stage test: the vectors of one call with the stand-in in
// place and a report unit.
class StageTest : public ::testing::Test {
 protected:
  explicit StageTest(int unit) : unit(unit) {}
  // Feed, start phases (the system's own unless y already has the right
  // size), fractions and scripted K-values of the system; kxy, kzy the
  // system's K-values, the other vectors zero.
  void prepare(const System& s, REAL ty, REAL tx, REAL tz) {
    const std::size_t n = s.z.size();
    z = s.z;
    if (y.size() != n) {
      y = s.y;
      x = s.x;
      w = s.w;
    }
    kxy = s.k1;
    kzy = s.k2;
    skx = skz = spare = k1 = k2 = RVec(n, 0.0);
    flags.assign(n, 1);
    k.s().liq1 = x.data();
    k.s().liq2 = w.data();
    k.s().k1 = s.k1;
    k.s().k2 = s.k2;
    thy = ty;
    thx = tx;
    thz = tz;
  }
  INTEGER n() const { return static_cast<INTEGER>(z.size()); }
  ScriptedK k;
  ReportUnit unit;
  RVec z, y, x, w, kxy, kzy, skx, skz, spare, k1, k2;
  std::vector<INTEGER> flags;
  REAL thy = 0, thx = 0, thz = 0, arg = 0;
  INTEGER ierr = -1;
};

}  // namespace tvx::vlletest
