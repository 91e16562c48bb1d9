// Fixtures of the vapour-pressure tests: the C1..C10 sample, the gas plant
// and the light naphtha (with and without its air component), each with an
// extra method set whose K-value method is of the electrolyte class; and
// the helpers that flash a temporary stream and take stock of the streams.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "petro/spetvp.hpp"
#include "tests/thermo/builtdb.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxnaphtha.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::vptest {

using RVec = std::vector<REAL>;
inline constexpr INTEGER kSetMain = 1, kSetElectrolyte = 2, kSetNoK = 3;

// Adds set 2 (K-value code 601, electrolyte class) and set 3 (Grayson-Streed
// code 104, whose K-values this build cannot evaluate) to a spec.
inline DatabaseSpec with_extra_sets(DatabaseSpec s) {
  ThSetSpec e = s.method_sets[0];
  e.name = "ELEC";
  e.code[th::kSlotK] = 601;
  ThSetSpec nok = s.method_sets[0];
  nok.name = "GSNA";
  nok.code[th::kSlotK] = 104;
  nok.option[th::kSlotK] = th::kRouteCorr;
  s.method_sets.push_back(e);
  s.method_sets.push_back(nok);
  for (INTEGER set = 2; set <= 3; ++set) s.method_data.push_back(peng_robinson_data(s.components, set));
  return s;
}
// The C1..C10 sample with methane's Aly-Lee ideal-gas heat capacity (DIPPR
// 801, Perry's 8th ed.) for every component: the flash driver evaluates the
// enthalpy at its end, and no result here depends on it.
inline DatabaseSpec alkanes(const std::string& support) {
  DatabaseSpec s = alkane_sample(support);
  BuildCorrSet cp{xpt::kIdealGasH, 1, {}};
  for (std::size_t i = 1; i <= s.components.size(); ++i) {
    CorrEntry e;
    e.comp = static_cast<INTEGER>(i);
    e.form = 17;
    e.c = {0.0, 33298.0, 79933.0, 2086.9, 41602.0, 991.96};
    e.factor = 1e-3;  // J to kJ
    e.tmin = 100.0;
    e.tmax = 1500.0;
    cp.entries.push_back(e);
  }
  s.correlations = {cp};
  return with_extra_sets(s);
}
// The gas-plant sample with its main set taking water into the hydrocarbon
// liquid (no free water decanted), so that the water of a condensate is
// dissolved in the liquid whose bubble point is sought.
inline DatabaseSpec gas_plant(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.method_sets[0].option[th::kSlotK] = th::kRouteEos;
  return with_extra_sets(s);
}
inline DatabaseSpec naphtha(const std::string& support) { return with_extra_sets(light_naphtha_sample(support, true)); }
inline DatabaseSpec naphtha_no_air(const std::string& support) {
  return with_extra_sets(light_naphtha_sample(support, false));
}

// Flash of a temporary stream holding z under `set` (killed afterwards);
// the stream positions are put back. itpfix 2: the pressure sought.
struct FlashResult {
  INTEGER iffail = -1;
  REAL t = 0, p = 0, fv = 0;
};
inline FlashResult flash_temp(INTEGER set, const RVec& z, INTEGER itpfix, INTEGER ispec, REAL t, REAL p) {
  const INTEGER pos2 = g_head.cur(sr::kWork).stream();
  INTEGER no = 0, made = 0;
  SRCREA(sr::kInternal, " ", no, made);
  SRFREE(no, 0);
  const CurStream& s = g_head.cur(sr::kWork);
  cm_seti(s.ih(sr::kIhThermo), set);
  cm_setr(s.rh(sr::kRhSolid), 0.0);
  cm_setr(s.rh(sr::kRhRate2), 0.0);
  cm_setr(s.rh(sr::kRhRate), 1.0);
  REAL sum = 0;
  for (REAL v : z) sum += v;
  for (INTEGER i = 1; i <= g_co.nc1(); ++i) {
    cm_setr(s.vec(1, i), i <= static_cast<INTEGER>(z.size()) ? z[static_cast<std::size_t>(i - 1)] / sum : 0.0);
    cm_setr(s.vec(2, i), 0.0);
    cm_setr(s.vec(3, i), 0.0);
  }
  FlashResult r;
  FLASH(no, itpfix, ispec, 0, 0.0, 0, 0, t, p, r.iffail);
  SRSET(no, kSrWritable);
  const CurStream& c = g_head.cur(sr::kWork);
  r.t = cm_getr(c.rh(sr::kRhTemp));
  r.p = cm_getr(c.rh(sr::kRhPres));
  r.fv = cm_getr(c.rh(rhw::kVapFrac));
  SRKILL(no);
  if (pos2 > 0) SRSET(pos2, kSrWritable);
  return r;
}

// Bubble-point pressure of z at t by the flash driver.
inline REAL bubble_pressure(INTEGER set, const RVec& z, REAL t, REAL guess) {
  const FlashResult r = flash_temp(set, z, 2, fspec::kBubb, t, guess);
  return r.iffail == fres::kDone ? r.p : kUndefReal;
}

// What an evaluation must leave as it found it: the streams that exist, the
// streams at positions 1 and 2 and the current method set.
struct Stock {
  std::vector<INTEGER> streams;
  INTEGER pos1 = 0, pos2 = 0, set = 0;
  static Stock take() {
    Stock s;
    for (INTEGER n = 1; n <= ISRNOS(); ++n)
      if (ISRSTA(n) >= sr::kNormal) s.streams.push_back(n);
    s.pos1 = g_head.cur(sr::kView).stream();
    s.pos2 = g_head.cur(sr::kWork).stream();
    s.set = g_ths.current_set;
    return s;
  }
  bool operator==(const Stock&) const = default;
};

}  // namespace tvx::vptest
