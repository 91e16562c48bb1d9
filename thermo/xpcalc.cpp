#include "thermo/xpcalc.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/finew.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/syinit.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"
#include "thermo/corcal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thstat.hpp"

namespace tvx {

XpSetTable g_xptab;
XpDescriptor g_xpdesc;
REAL g_xpaux = 0.0;

namespace {

// Set header words (integer sector 1) and entry words (integer sector 3).
constexpr int kHdrNList = 2;
constexpr int kHdrNEntry = 3;
constexpr int kHdrEntLen = 4;
constexpr int kHdrRealHead = 6;
constexpr int kEntWord1 = 1;
constexpr int kEntWord2 = 2;
constexpr int kEntWord4 = 4;
constexpr int kEntOffset = 5;
constexpr int kEntMin = 5;  // words an entry must have

// Real words of an entry.
constexpr int kRwFactor = 1;
constexpr int kRwAux = 2;
constexpr int kRwTmin = 4;
constexpr int kRwTmax = 5;
constexpr int kRwVmin = 6;
constexpr int kRwDmin = 7;
constexpr int kRwVmax = 8;
constexpr int kRwDmax = 9;
constexpr int kRwHeader = 9;

constexpr INTEGER kNoEntry = 1000000;  // word 1 at or below: no correlation
constexpr INTEGER kTableFirst = 800;
constexpr INTEGER kTableLast = 899;

// Component class block: the solid components run from the first solid
// index over the solids count.
constexpr int kCoFirstSolid = co::kGroupFirst;
constexpr int kCoSolidCount = co::kSolids1;

constexpr int kRvMw = xpc::kMw;
constexpr int kRvTb = xpc::kTb;
constexpr int kRvTc = xpc::kTc;
constexpr int kRvPc = xpc::kPc;

bool solid_type(INTEGER t) {
  return t == xpt::kSolidH || t == xpt::kSolid312 || t == xpt::kSolid1321 || t == xpt::kSolidDens;
}

// ---------------------------------------------------------------------------
// The last entry evaluated, for the debug dump.
struct LastEntry {
  INTEGER comp = 0, ideqn = 0, itempc = 0, itempu = 0, logbas = 0, molbas = 0;
  INTEGER interp = 0, jextrp = 0, nocoef = 0;
  REAL tmax = 0.0, tmin = 0.0, value = 0.0, deriv = 0.0, factor = 0.0;
  INTEGER coef_pos = 0;  // real position before the first coefficient
};

[[noreturn]] void bad_set(Str routine, INTEGER type, INTEGER set, INTEGER entry) {
  ERAINT("IXPTYP", type);
  ERAINT("NXPSET", set);
  if (entry > 0) ERAINT("ENTRY", entry);
  ERABRT("XP", routine, " ", "INVALID CORRELATION SET BLOCK");
}

// Real word k of the entry whose real data begin after position base.
inline REAL rw(INTEGER base, int k) { return cm_getr(base + k); }

// Position of component c in the component list, 0 when absent.
INTEGER list_entry(INTEGER c) {
  const XpDescriptor& d = g_xpdesc;
  for (INTEGER j = 1; j <= d.nlist; ++j)
    if (cm_geti(d.isec2 + j) == c) return j;
  return 0;
}

void dump(INTEGER ixptyp, INTEGER nxpset, INTEGER ncomps, INTEGER iconly, INTEGER ifdrv,
          INTEGER iextrp, REAL tempsu, REAL pressu, const LastEntry& e);

}  // namespace

bool xp_entry(INTEGER j, XpEntry& e) {
  const XpDescriptor& d = g_xpdesc;
  const INTEGER ew = d.isec3 + (j - 1) * d.entlen;
  e.comp = cm_geti(d.isec2 + j);
  e.word1 = cm_geti(ew + kEntWord1);
  if (e.word1 <= kNoEntry) return false;
  e.word2 = cm_geti(ew + kEntWord2);
  e.word4 = cm_geti(ew + kEntWord4);
  e.form = e.word1 / 1000000;
  const INTEGER roff = cm_geti(ew + kEntOffset);
  const std::int64_t head = std::int64_t{roff} + d.nrhead;
  bool ok = roff >= 0 && std::int64_t{roff} + kRwHeader <= d.rlen1;
  if (e.form >= kTableFirst && e.form <= kTableLast) {
    const INTEGER goff = e.word4 / 1000;
    e.n = e.word4 % 1000;
    ok = ok && e.n >= 1 && goff >= 0 && head + e.n <= d.rlen1 && std::int64_t{goff} + e.n <= d.rlen1;
    e.grid = d.rsec1 + goff;
  } else {
    e.n = e.word4;
    ok = ok && e.n >= 0 && head + std::min(e.n, kCorMaxCoef) <= d.rlen1;
    e.grid = 0;
  }
  if (!ok) bad_set("XPCALC", d.type, d.set, j);
  e.base = d.rsec1 + roff;
  e.coef = e.base + d.nrhead;
  return true;
}

// ---------------------------------------------------------------------------
// The table.

// The preset table, built once at compile time: the presets copy it
// instead of storing its 3,001 words one by one (twice in every open).
constexpr XpSetTable kPresetTable = [] {
  XpSetTable t;
  t.count() = 0;
  for (int i = 1; i <= xptab::kEntries; ++i) {
    t.at(xptab::kKey, i) = kUndefInt;
    t.at(xptab::kAddr, i) = kNone;
    t.at(xptab::kLen, i) = kUndefInt;
    t.at(xptab::kCore, i) = kUnassigned;
    t.at(xptab::kSpare, i) = kUndefInt;
  }
  return t;
}();

void xp_table_preset() { g_xptab = kPresetTable; }

void xp_forget() {
  xp_table_preset();
  g_xpdesc = XpDescriptor{};
  g_xpaux = 0.0;
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_xp_forget_registered = sy_register_forget(xp_forget);

void XPINIT(INTEGER iload, INTEGER* locator) {
  g_xpdesc.type = 0;
  g_xpdesc.set = 0;
  XpSetTable& t = g_xptab;
  const INTEGER len = locator[0];
  INTEGER addr = locator[1];
  if (iload > 0 && len >= 1 && addr > 0 && addr != kNone) {
    if (len > xptab::kWords) {
      ERAINT("LENGTH", len);
      ERABRT("XP", "XPINIT", " ", "CORRELATION SET TABLE LONGER THAN ITS 600 ENTRIES");
    }
    FILEIO(kFiRead, t.word.data(), len, len, addr);
    if (len < xptab::kWords) {
      // Short form: count word and five columns of n entries each.
      const int n = (len - 1) / xptab::kColumns;
      for (int c = xptab::kColumns; c >= 2; --c) {
        INTEGER* from = t.word.data() + 1 + (c - 1) * n;
        std::copy_backward(from, from + n, &t.at(c, 1) + n);
      }
      for (int c = 1; c <= xptab::kColumns; ++c)
        for (int i = n + 1; i <= xptab::kEntries; ++i) t.at(c, i) = kUndefInt;
      FILFRE(len, addr);
      INTEGER fresh = kNone;
      FILEIO(kFiWrite, t.word.data(), xptab::kWords, xptab::kWords, fresh);
      locator[0] = xptab::kWords;
      locator[1] = fresh;
    }
  }
  for (int i = 1; i <= xptab::kEntries; ++i) t.at(xptab::kCore, i) = kUnassigned;
}

// ---------------------------------------------------------------------------
// Choosing and loading a set.

INTEGER ICORRS(INTEGER ixptyp) {
  if (ixptyp == xpt::kKCorr || ixptyp == xpt::kKCorr2) return g_ths.current_set;
  if (g_gcl.w(kGclAltCorrData) == 1 &&
      (ixptyp == xpt::kIdealGasH || ixptyp == xpt::kLiquidH || ixptyp == xpt::kHeatVap ||
       ixptyp == xpt::kVapPress || ixptyp == xpt::kLiqDens))
    return g_ths.current_set + 1;
  return 1;
}

void XPSET(INTEGER ixptyp, INTEGER nxpset, INTEGER, INTEGER& found) {
  XpDescriptor& d = g_xpdesc;
  if (d.type == ixptyp && d.set == nxpset && d.type != 0) {
    found = ixptyp;
    return;
  }
  const std::int64_t key = std::int64_t{ixptyp} * xptab::kKeyFactor + nxpset;
  const int n = std::clamp<INTEGER>(g_xptab.count(), 0, xptab::kEntries);
  found = 0;
  for (int i = n; i >= 1; --i) {
    if (g_xptab.at(xptab::kKey, i) == key) {
      found = i;
      break;
    }
  }
  if (found == 0) return;

  // A block longer than the correlation block buffer gets a longer buffer
  // instead of running past its end.
  const INTEGER len = g_xptab.at(xptab::kLen, found);
  const INTEGER addr = g_xptab.at(xptab::kAddr, found);
  if (len < sb::kHeaderLen || addr <= 0 || addr == kNone) {
    ERAINT("BLOCK", addr);
    ERAINT("LENGTH", len);
    bad_set("XPSET", ixptyp, nxpset, 0);
  }
  fi_check_extent(addr, len);
  MethodDataCache& c = g_mdc;
  const INTEGER reals = len / 2 + 1;
  INTEGER& buf = c.ci(mdc::kCorr);
  const bool have = buf > 0 && buf != kUnassigned;
  if (!have || c.sz(mdc::kCorr) < reals) {
    if (have) CMFRER(buf);
    buf = ICMGTR(reals, 0);
    c.sz(mdc::kCorr) = reals;
  }
  d.type = 0;
  d.set = 0;
  SBWRD(ICMR2I(buf), len, addr);

  // Sectors and header, each checked against the sector lengths.
  SbTables& st = g_sb;
  if (st.nsect(sb::kInt) < 3 || st.nsect(sb::kReal) < 1) bad_set("XPSET", ixptyp, nxpset, 0);
  d.isec1 = st.position(sb::kInt, 1);
  d.isec2 = st.position(sb::kInt, 2);
  d.isec3 = st.position(sb::kInt, 3);
  d.rsec1 = st.position(sb::kReal, 1);
  d.len2 = st.count(sb::kInt, 2);
  d.len3 = st.count(sb::kInt, 3);
  d.rlen1 = st.count(sb::kReal, 1);
  if (st.count(sb::kInt, 1) < kHdrRealHead) bad_set("XPSET", ixptyp, nxpset, 0);
  d.nlist = cm_geti(d.isec1 + kHdrNList);
  d.nentry = cm_geti(d.isec1 + kHdrNEntry);
  d.entlen = cm_geti(d.isec1 + kHdrEntLen);
  d.nrhead = cm_geti(d.isec1 + kHdrRealHead);
  const std::int64_t most = std::max(d.nlist, d.nentry);
  if (d.nlist < 0 || d.nentry < 0 || d.entlen < kEntMin || d.nrhead < kRwHeader ||
      most > d.len2 || most * d.entlen > d.len3)
    bad_set("XPSET", ixptyp, nxpset, 0);
  d.type = ixptyp;
  d.set = nxpset;
}

// ---------------------------------------------------------------------------
// The evaluator.

void XPCALC(INTEGER ixptyp, INTEGER nxpset, INTEGER ncomps, INTEGER iconly, INTEGER ifdrv,
            INTEGER iextrp, REAL tempsu, REAL pressu, REAL* cxpval, REAL* cxpdrv) {
  HotCall stat(kStatXpcalc);
  INTEGER found = 0;
  XPSET(ixptyp, nxpset, kCorMaxCoef, found);
  if (found == 0) {
    msg_int(1, ixptyp);
    ERRQST(kMsgNoCorrSet, " ");
  }
  const bool drv = ifdrv > 0;
  const Vec<REAL> val(cxpval, ncomps), der(cxpdrv, ncomps);
  for (INTEGER i = 1; i <= ncomps; ++i) {
    val(i) = 0.0;
    if (drv) der(i) = 0.0;
  }
  const XpDescriptor& d = g_xpdesc;
  const bool single = ncomps == 1 && iconly != 0;
  const INTEGER nevald = single ? 1 : d.nentry;
  const bool log_type = ixptyp == xpt::kVapPress || ixptyp == xpt::kLiqVisc ||
                     ixptyp == xpt::kKCorr || ixptyp == xpt::kKCorr2;
  const INTEGER jextrp = iextrp != 0 ? iextrp : log_type ? 2 : 1;
  const INTEGER table_jextrp = log_type ? 2 : 1;
  const bool solid = solid_type(ixptyp);
  const INTEGER sfirst = g_co.w(kCoFirstSolid);
  const INTEGER slast = sfirst + g_co.w(kCoSolidCount) - 1;
  const INTEGER group = ixptyp / 100;

  // Decoding kept from entry to entry while word 1 stays the same.
  INTEGER last_word1 = 0, itempc = 0, itempu = 0;
  REAL ua = 1.0, ub = 0.0, uc = 1.0, ud = 0.0;
  const bool want_dump = g_gdp.w(kGdpCorrPrint) >= 2;
  LastEntry last;

  for (INTEGER j = 1; j <= nevald; ++j) {
    INTEGER c, entry, pos;
    if (single) {
      c = iconly;
      if (solid && (c < sfirst || c > slast)) continue;
      entry = list_entry(c);
      if (entry == 0) continue;
      pos = 1;
    } else {
      entry = j;
      c = cm_geti(d.isec2 + j);
      if (solid) {
        if (c < sfirst || c > slast) continue;
        pos = c - sfirst + 1;
        if (pos > ncomps) continue;
      } else {
        if (c < 1 || c > ncomps) continue;
        pos = c;
      }
    }
    XpEntry e;
    if (!xp_entry(entry, e)) continue;
    if (e.word1 != last_word1) {
      last_word1 = e.word1;
      itempc = (e.word1 / 1000) % 1000;
      itempu = e.word1 % 1000;
      CORINF(itempc, itempu, ua, ub, uc, ud);
    }
    const INTEGER ideqn = e.form;
    const INTEGER logbas = std::max<INTEGER>((e.word2 / 1000000) % 1000, 1);
    const INTEGER molbas = (e.word2 / 1000) % 1000;
    const INTEGER base = e.base, coef = e.coef;  // real word k: base + k; coefficient k: coef + k
    const REAL f = rw(base, kRwFactor);
    g_xpaux = rw(base, kRwAux);
    REAL value = 0.0, deriv = 0.0;
    const bool table = ideqn >= kTableFirst && ideqn <= kTableLast;

    if (table) {
      // Linear, or ln V linear in 1/T, on the grid. The grid is in K, so
      // the interpolation and its slope are taken in K whatever the entry's
      // temperature unit; two points that are not both positive have no
      // logarithm and are interpolated linearly.
      const INTEGER np = e.n, grid = e.grid;  // T(k) = grid + k
      if (np == 1) {
        value = f * cm_getr(coef + 1);
      } else {
        INTEGER k = np;
        for (INTEGER m = 2; m <= np; ++m) {
          if (tempsu <= cm_getr(grid + m)) {
            k = m;
            break;
          }
        }
        const REAL t0 = cm_getr(grid + k - 1), t1 = cm_getr(grid + k);
        const REAL v0 = cm_getr(coef + k - 1), v1 = cm_getr(coef + k);
        if (table_jextrp == 2 && v0 > 0.0 && v1 > 0.0) {
          const REAL b = std::log(v1 / v0) * t0 * t1 / (t0 - t1);
          value = f * v0 * std::exp(b * (t0 - tempsu) / (t0 * tempsu));
          deriv = -b * value / (tempsu * tempsu);
        } else {
          const REAL slope = (f * v0 - f * v1) / (t0 - t1);
          CORXTR(0, 0, 1, f * v1, slope, t1, tempsu, value, deriv);
        }
      }
      last.interp = 1;
      last.jextrp = table_jextrp;
      last.nocoef = np;
    } else {
      const INTEGER nocoef = e.n;
      const REAL tmin = rw(base, kRwTmin);
      const REAL tmax_stored = rw(base, kRwTmax);
      const REAL tmax = ixptyp == xpt::kLiqDens ? tmax_stored - 0.01 : tmax_stored;
      const REAL t = uc * tempsu + ud;
      const REAL* coefs = nocoef > 0 ? cm_rptr(coef + 1) : nullptr;
      auto equation = [&](REAL at, INTEGER want, REAL& v, REAL& d) {
        INTEGER range = 0;
        CORCAL(ideqn, itempc, itempu, nocoef, coefs, at, tmax, tmin, want, f, v, d,
               comp_const(kRvTc, c), comp_const(kRvPc, c), comp_const(kRvTb, c), logbas, range);
        return range;
      };
      const INTEGER irange = equation(t, ifdrv, value, deriv);
      if (irange != 0) {
        // Past a limit: from the stored value and slope there, or, for an
        // enthalpy without a stored heat capacity, from the equation's own
        // at the limit.
        const bool up = irange == 1;
        const REAL at = up ? tmax_stored : tmin;
        REAL v0 = rw(base, up ? kRwVmax : kRwVmin), d0 = rw(base, up ? kRwDmax : kRwDmin);
        if (xp_enthalpy_type(ixptyp) && !xp_end_cp_given(d0)) equation(at, 1, v0, d0);
        CORXTR(itempc, itempu, jextrp, v0, d0, at, t, value, deriv);
      }
      last.interp = irange;
      last.jextrp = jextrp;
      last.nocoef = nocoef;
      last.tmax = tmax;
      last.tmin = tmin;
    }
    CORLIM(group, value, deriv);
    if (molbas == 2) {
      const REAL mw = comp_const(kRvMw, c);
      if (!is_undef(mw)) {
        if (ixptyp == xpt::kLiqDens || ixptyp == xpt::kSolidDens) {
          value /= mw;
          deriv /= mw;
        } else {
          value *= mw;
          deriv *= mw;
        }
      }
    }
    val(pos) = value;
    if (drv) der(pos) = deriv;
    if (want_dump) {
      last.comp = c;
      last.ideqn = ideqn;
      last.itempc = itempc;
      last.itempu = itempu;
      last.logbas = logbas;
      last.molbas = molbas;
      last.value = value;
      last.deriv = deriv;
      last.factor = f;
      last.coef_pos = coef;
      if (table) last.tmax = last.tmin = 0.0;
    }
  }
  if (want_dump) dump(ixptyp, nxpset, ncomps, iconly, ifdrv, iextrp, tempsu, pressu, last);
}

namespace {

// One dump line: the label padded with dots to 25 characters, then the value.
FLine& dump_label(FLine& line, Str label) {
  char pad[25];
  const std::size_t n = std::min<std::size_t>(label.size(), 25);
  for (std::size_t k = 0; k < 25; ++k) pad[k] = k < n ? label[k] : '.';
  return line.A(Str(pad, 25));
}
void dump_line(INTEGER unit, Str label, INTEGER iv) {
  FLine line;
  funit_write(unit, dump_label(line, label).I(12, iv).str());
}
void dump_line(INTEGER unit, Str label, REAL rv) {
  FLine line;
  funit_write(unit, dump_label(line, label).PE(15, 6, rv).str());
}

void dump(INTEGER ixptyp, INTEGER nxpset, INTEGER ncomps, INTEGER iconly, INTEGER ifdrv,
          INTEGER iextrp, REAL tempsu, REAL pressu, const LastEntry& e) {
  const INTEGER u = g_sysunit.report;
  if (u <= 0) return;
  funit_write(u, "     (DUMP FROM XPCALC)");
  dump_line(u, "IXPTYP", ixptyp);
  dump_line(u, "NXPSET", nxpset);
  dump_line(u, "NCOMPS", ncomps);
  dump_line(u, "ICONLY", iconly);
  dump_line(u, "MAXCIX", kCorMaxCoef);
  dump_line(u, "IFDRV", ifdrv);
  dump_line(u, "IEXTRP", iextrp);
  dump_line(u, "TEMPSU(K)", tempsu);
  dump_line(u, "PRESSU(KPA)", pressu);
  if (e.comp == 0) return;
  dump_line(u, "COMPONENT", e.comp);
  dump_line(u, "  IDEQN", e.ideqn);
  dump_line(u, "  ITEMPC", e.itempc);
  dump_line(u, "  ITEMPU", e.itempu);
  dump_line(u, "  LOGBAS", e.logbas);
  dump_line(u, "  MOLBAS", e.molbas);
  dump_line(u, "  INTERP", e.interp);
  dump_line(u, "  JEXTRP", e.jextrp);
  dump_line(u, "  TMAX(DEFINED UNIT)", e.tmax);
  dump_line(u, "  TMIN(DEFINED UNIT)", e.tmin);
  dump_line(u, "  NOCOEF", e.nocoef);
  const INTEGER n = std::clamp<INTEGER>(e.nocoef, 0, kCorMaxCoef);
  for (INTEGER k = 1; k <= n; ++k) dump_line(u, "  COEFFICIENTS", cm_getr(e.coef_pos + k));
  dump_line(u, "  CXPVAL", e.value);
  dump_line(u, "  CXPDRV", e.deriv);
  dump_line(u, "  CXPCVF", e.factor);
}

}  // namespace

}  // namespace tvx
