#include "tools/lib/tvxcorr.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {
constexpr INTEGER kEntLen = 5;
constexpr INTEGER kRealHead = 9;
}  // namespace

StoredSet store_corr_set(const std::vector<CorrEntry>& entries, INTEGER nentry) {
  const INTEGER n = static_cast<INTEGER>(entries.size());
  // Real sector: each entry's header and coefficients, then the grids.
  std::vector<INTEGER> off(entries.size()), goff(entries.size(), 0);
  INTEGER nreal = 0;
  for (std::size_t j = 0; j < entries.size(); ++j) {
    off[j] = nreal;
    nreal += kRealHead + static_cast<INTEGER>(entries[j].c.size());
  }
  for (std::size_t j = 0; j < entries.size(); ++j) {
    if (entries[j].grid.empty()) continue;
    goff[j] = nreal;
    nreal += static_cast<INTEGER>(entries[j].grid.size());
  }
  const INTEGER ints[3] = {6, std::max<INTEGER>(n, 1), std::max<INTEGER>(n * kEntLen, 1)};
  const INTEGER reals[1] = {std::max<INTEGER>(nreal, 1)};
  SbLayout l;
  l.kind(sb::kInt, 3, ints).kind(sb::kReal, 1, reals);
  INTEGER len = 0, core = kUnassigned, ierr = 0;
  SBMLTC(len, core, 0, ierr, l);
  const INTEGER i1 = g_sb.position(sb::kInt, 1), i2 = g_sb.position(sb::kInt, 2);
  const INTEGER i3 = g_sb.position(sb::kInt, 3), r1 = g_sb.position(sb::kReal, 1);
  cm_seti(i1 + 2, n);
  cm_seti(i1 + 3, nentry < 0 ? n : nentry);
  cm_seti(i1 + 4, kEntLen);
  cm_seti(i1 + 6, kRealHead);
  for (INTEGER j = 1; j <= n; ++j) {
    const CorrEntry& e = entries[static_cast<std::size_t>(j - 1)];
    const bool table = e.form >= 800 && e.form <= 899;
    const INTEGER w = i3 + (j - 1) * kEntLen;
    cm_seti(i2 + j, e.comp);
    cm_seti(w + 1, e.word1 != 0 ? e.word1 : e.form * 1000000 + e.itempc * 1000 + e.itempu);
    cm_seti(w + 2, e.logbas * 1000000 + e.molbas * 1000);
    cm_seti(w + 4, e.word4 >= 0 ? e.word4
                   : table   ? goff[static_cast<std::size_t>(j - 1)] * 1000 +
                                 static_cast<INTEGER>(e.grid.size())
                             : static_cast<INTEGER>(e.c.size()));
    const INTEGER o = off[static_cast<std::size_t>(j - 1)];
    cm_seti(w + 5, e.roff >= 0 ? e.roff : o);
    const REAL head[kRealHead] = {e.factor, e.aux, 0.0, e.tmin, e.tmax, e.vmin, e.dmin, e.vmax, e.dmax};
    for (INTEGER k = 0; k < kRealHead; ++k) cm_setr(r1 + o + k + 1, head[k]);
    for (std::size_t k = 0; k < e.c.size(); ++k)
      cm_setr(r1 + o + kRealHead + static_cast<INTEGER>(k) + 1, e.c[k]);
    for (std::size_t k = 0; k < e.grid.size(); ++k)
      cm_setr(r1 + goff[static_cast<std::size_t>(j - 1)] + static_cast<INTEGER>(k) + 1, e.grid[k]);
  }
  INTEGER dp[9];
  SBMISS(dp);
  INTEGER st = 0;
  SBWTC(len, core, dp, st);
  CMFREI(core);
  return {dp[3], dp[7]};
}

void add_corr_set(INTEGER type, INTEGER set, const StoredSet& s) {
  XpSetTable& t = g_xptab;
  const int i = ++t.count();
  t.at(xptab::kKey, i) = type * xptab::kKeyFactor + set;
  t.at(xptab::kAddr, i) = s.addr;
  t.at(xptab::kLen, i) = s.len;
}

void take_corr_buffer(INTEGER n) {
  g_mdc.sz(mdc::kCorr) = n;
  g_mdc.ci(mdc::kCorr) = ICMGTR(n, 0);
}

void set_components(const std::vector<CompConst>& comps) {
  const INTEGER nc = static_cast<INTEGER>(comps.size());
  g_co.w(co::kClass1) = nc;
  const CoDescriptor& d = co_descriptor(1);
  const int rv[4] = {1, 3, 5, 6};
  for (int v : rv) co_point_vector(codesc::kIntVectors + v, ICMGTR(std::max<INTEGER>(nc, 1), 1), nc);
  for (INTEGER i = 1; i <= nc; ++i) {
    const CompConst& c = comps[static_cast<std::size_t>(i - 1)];
    cm_setr(d.rvec(1) + i, c.mw);
    cm_setr(d.rvec(3) + i, c.tb);
    cm_setr(d.rvec(5) + i, c.tc);
    cm_setr(d.rvec(6) + i, c.pc);
  }
}

}  // namespace tvx
