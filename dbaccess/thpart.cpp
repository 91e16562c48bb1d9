#include "dbaccess/thpart.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "dbaccess/padata.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thblk.hpp"
#include "thermo/tholds.hpp"

namespace tvx {

namespace {

using Wide = std::int64_t;

// Vectors by the length rule of every defined set.
constexpr int kNvEvery[] = {3, 5, 6, 9, 10, 13, 18, 26};
constexpr int kNlEvery[] = {4, 7, 8, 20, 21, 22, 24, 35, 43, 44, 49, 50};
constexpr int kNlSqEvery[] = {25, 29, 30};
constexpr int kNvSqEvery[] = {27};
// Vectors of a set with a K-value method.
constexpr int kNvK[] = {11, 12, 46, 52};
constexpr int kNlK[] = {14, 15, 16, 17, 45};
constexpr int kNvSqK[] = {28};
// Vectors of a set with a second-liquid K-value method.
constexpr int kNvK2[] = {19, 51};
// Vectors of a set whose vapour enthalpy method needs them.
constexpr int kNlHv[] = {47, 48};
// Vectors of a polymer system.
constexpr int kNvPolymer[] = {53, 54, 55, 56};

// Vectors that share another's storage: (vector, shared vector, length NV?).
struct Share {
  int v;
  int with;
  bool nv;
};
constexpr Share kShares[] = {{23, 22, true},  {33, 22, true},  {34, 35, true},  {36, 13, true},
                             {38, 13, true},  {40, 13, true},  {37, 13, false}, {39, 13, false},
                             {41, 13, false}, {42, 13, false}};

constexpr INTEGER kNoPolymerLevel = 0;
constexpr INTEGER kPolymerLevel = 2;
constexpr INTEGER kPolymerLevel2 = 3;  // polymer set with a second-liquid method

INTEGER clamp_len(Wide n) {
  return static_cast<INTEGER>(std::clamp<Wide>(n, 0, std::numeric_limits<INTEGER>::max()));
}

void at_least(int v, Wide n) {
  INTEGER& l = g_twp.len(v);
  l = std::max(l, clamp_len(n));
}

template <std::size_t N>
void at_least(const int (&vs)[N], Wide n) {
  for (int v : vs) at_least(v, n);
}

bool polymer_set(INTEGER iset, INTEGER c1, INTEGER c2) {
  FChar<th::kNameLen> name;
  THSNAM(name.txt(), iset);
  if (feq(name, "NOPOLYSYH")) return false;
  return feq(name, "POLYSYH") || ISPOLY(c1) || ISPOLY(c2);
}

// Lengths the current set asks for, raised into the block.
void set_lengths(INTEGER iset, INTEGER& lvl) {
  const Wide nv = g_co.nv(), nl = g_co.nl();
  // The counts come from the file and size the work areas: a count beyond
  // what the engine's tables hold is a damaged record.
  if (nv < 0 || nv > pa::kMaxComps || nl < 0 || nl > pa::kMaxComps) {
    ERAINT("NV", g_co.nv());
    ERAINT("NL", g_co.nl());
    ERABRT("TH", "THPART", " ", "COMPONENT COUNT INVALID");
  }
  const INTEGER c1 = cm_geti(th_iword(th::kSecCode, th::kSlotK));
  const INTEGER c2 = cm_geti(th_iword(th::kSecCode, th::kSlotK2));
  const INTEGER c7 = cm_geti(th_iword(th::kSecCode, th::kSlotHV));
  const bool polymer = polymer_set(iset, c1, c2);
  if (polymer) lvl = std::max(lvl, c2 != 0 ? kPolymerLevel2 : kPolymerLevel);
  const Wide l = lvl;
  at_least(1, polymer ? (10 * l + 18) * nv + 14 * l + 15 : 1);
  at_least(2, 7 * nv);
  if (polymer)
    at_least(2, 2 * ((nv + 1) * nv / 2 + 35 * l + (14 * nv + 32 * l + 41) * nv + (l + 1) * l * nv * nv) +
                    7 * nv + 6);
  at_least(kNvEvery, nv);
  at_least(kNlEvery, nl);
  at_least(kNlSqEvery, nl * nl);
  at_least(kNvSqEvery, nv * nv);
  if (c1 > 0) {
    at_least(kNvK, nv);
    at_least(kNlK, nl);
    at_least(kNvSqK, nv * nv);
  }
  if (c2 != 0) at_least(kNvK2, nv);
  if (c7 == 1 || c7 == 5 || ISSPEC(c7) == 1) at_least(kNlHv, nl);
  if (polymer) at_least(kNvPolymer, nv);
  for (int v = 1; v <= twp::kInt; ++v) g_twp.ilen(v) = std::max(g_twp.ilen(v), g_co.nc1());
}

// Places the vectors from base (table order; a vector without length gets
// length 1 at base) and gives the sharing vectors their lengths and the
// storage they share. Returns the words the laid-out vectors take, and in
// extent the words from base that every vector, sharing ones included,
// stays within.
Wide place_real(INTEGER base, Wide& extent) {
  ThWorkPointers& p = g_twp;
  for (const Share& s : kShares) p.len(s.v) = 0;
  Wide run = 0;
  for (int v = 1; v <= twp::kReal; ++v) {
    if (p.len(v) == 0) {
      p.len(v) = 1;
      p.off(v) = base;
      continue;
    }
    p.off(v) = static_cast<INTEGER>(base + run);
    run += p.len(v);
  }
  extent = std::max<Wide>(run, 1);
  for (const Share& s : kShares) {
    p.len(s.v) = s.nv ? g_co.nv() : g_co.nl();
    p.off(s.v) = p.off(s.with);
    extent = std::max<Wide>(extent, Wide{p.off(s.v)} - base + p.len(s.v));
  }
  return run;
}

Wide place_int(INTEGER base) {
  ThWorkPointers& p = g_twp;
  Wide run = 0;
  for (int v = 1; v <= twp::kInt; ++v) {
    if (p.ilen(v) == 0) {
      p.ilen(v) = 1;
      p.ioff(v) = base;
      continue;
    }
    p.ioff(v) = static_cast<INTEGER>(base + run);
    run += p.ilen(v);
  }
  return run;
}

bool assigned(INTEGER core) { return core != 0 && core != kUnassigned; }

// Makes cache buffer w hold at least n elements.
void fit(int w, Wide n, bool ints) {
  MethodDataCache& c = g_mdc;
  const INTEGER need = clamp_len(std::max<Wide>(n, 1));
  if (assigned(c.ci(w)) && c.sz(w) >= need) return;
  if (assigned(c.ci(w))) {
    if (ints)
      CMFREI(c.ci(w));
    else
      CMFRER(c.ci(w));
  }
  c.ci(w) = ints ? ICMGTI(need, 0) : ICMGTR(need, 0);
  c.sz(w) = need;
}

// The ideal-gas enthalpy evaluator works in the two vectors of the layout
// when they are long enough, else in vectors of its own.
void hand_over_ideal() {
  HidealWords& h = g_hideal;
  ThWorkPointers& p = g_twp;
  const INTEGER nv = g_co.nv();
  const INTEGER n = std::min(p.len(twp::kIdealH), p.len(twp::kIdealCp));
  const bool placed = nv > 0 && n >= nv;
  if (!p.hideal_placed) {
    if (h.h0 != kUnassigned) CMFRER(h.h0);
    if (h.cp0 != kUnassigned) CMFRER(h.cp0);
  }
  if (placed) {
    h.h0 = p.off(twp::kIdealH);
    h.cp0 = p.off(twp::kIdealCp);
    h.len = n;
  } else {
    h.h0 = h.cp0 = kUnassigned;
    h.len = 0;
  }
  p.hideal_placed = placed ? 1 : 0;
  hideal_preset();
}

constexpr Str kTraceReal = "**** PARTTN **** TOTAL  REAL   FLASH WORK ";
constexpr Str kTraceInt = "**** PARTTN **** TOTAL INTEGER FLASH WORK ";

void trace_line(INTEGER unit, Str head, INTEGER total) {
  FLine line;
  line.A(head).A("SPACE (LPRFLW) IS ").I(10, total).A(" WORDS");
  funit_write(unit, "");
  funit_write(unit, line.str());
  funit_write(unit, "");
}

}  // namespace

void THPART(INTEGER& rtotal, INTEGER& itotal, INTEGER mode) {
  ThWorkPointers& p = g_twp;
  kv_forget();
  p.rlen.fill(0);
  p.ilen_.fill(0);
  p.further.fill(0);
  g_ths.current_set = -1;
  INTEGER lvl = kNoPolymerLevel;
  for (INTEGER n = 1; n <= g_head.thermo_sets; ++n) {
    if (ITHSTA(n) != thd::kStatusDefined) continue;
    INTEGER i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    FCINIT(i1, i2, i3, i4, n);
    if (!g_ths.loaded()) continue;
    set_lengths(n, lvl);
  }
  Wide extent = 0, rused = 0, iused = 0;
  if (mode == 1) {
    rused = place_real(0, extent);
    iused = place_int(0);
    rtotal = clamp_len(rused);
    itotal = clamp_len(iused);
  } else {
    // Sizes first (from 0), then the buffers, then the placement in them.
    const std::array<INTEGER, twp::kReal> rlen = p.rlen;
    const std::array<INTEGER, twp::kInt> ilen = p.ilen_;
    place_real(0, extent);
    fit(mdc::kRealWork, extent, false);
    fit(mdc::kIntWork, place_int(0), true);
    p.rlen = rlen;
    p.ilen_ = ilen;
    rused = place_real(g_mdc.ci(mdc::kRealWork), extent);
    iused = place_int(g_mdc.ci(mdc::kIntWork));
    rtotal = clamp_len(rused + 1);
    itotal = clamp_len(iused + 1);
    hand_over_ideal();
  }
  if (g_gdp.w(gdp::kWorkTrace) != 0 && g_sysunit.report > 0) {
    trace_line(g_sysunit.report, kTraceReal, rtotal);
    trace_line(g_sysunit.report, kTraceInt, itotal);
  }
  g_eosx.last_tr = kUndefReal;
  g_ths.current_set = -1;
}

}  // namespace tvx
