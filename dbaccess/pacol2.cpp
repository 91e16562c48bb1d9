#include "dbaccess/pacol2.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/kolsld.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "dbaccess/open2.hpp"
#include "dbaccess/pacolu.hpp"
#include "dbaccess/pakeys.hpp"
#include "dbaccess/srprop.hpp"
#include "dbaccess/strprx.hpp"
#include "dbaccess/uoread.hpp"
#include "platform/export.hpp"
#include "platform/funit.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/svcalc.hpp"
#include "thermo/tholds.hpp"

namespace tvx {

ColTrayWork g_coltray;

namespace {

using namespace ct;

constexpr INTEGER kEnthalpyDim = 28, kEntropyDim = 29;

// Composition arrays as 1-based (component, tray) views.
Mat<REAL> xmat() { return Mat<REAL>(g_coltray.x.data(), kMaxComps, kMaxTrays); }
Mat<REAL> ymat() { return Mat<REAL>(g_coltray.y.data(), kMaxComps, kMaxTrays); }
Mat<REAL> kmat() { return Mat<REAL>(g_coltray.k.data(), kMaxComps, kMaxTrays); }
Mat<REAL> slots() { return Mat<REAL>(g_coltray.slot.data(), kSlots, kMaxTrays); }
Vec<REAL> result() { return Vec<REAL>(g_coltray.result.data(), kResultLen); }

INTEGER ncomp() { return std::clamp<INTEGER>(g_co.nc1(), 0, kMaxComps); }
INTEGER trays_held(INTEGER n) { return std::clamp<INTEGER>(n, 0, kMaxTrays); }

// True on the computed path (data-fill level 0).
bool computed_path() {
  INTEGER r = 0;
  IFILLR("CHECK", 0, r);
  return r == 0;
}

// Real t of the array at record word d, 0.0 when not held or undefined.
REAL at_word(INTEGER d, INTEGER t) {
  REAL v = 0.0;
  if (!uo_real_at(d, t, v) || is_undef(v)) v = 0.0;
  return v;
}

// The two temporary streams of a whole query: made once from the template
// and filled again for every tray (a copy of the template, then the tray's
// phase, its property caches marked stale), instead of a new pair per tray.
struct QueryStreams {
  INTEGER a = 0, b = 0;
};
QueryStreams g_qstreams;

// Holds the query's pair while a reader loops over the trays.
class QueryPair {
 public:
  // A pair cut short by a stop is forgotten: the stop drops the database
  // it was made in, and the next query must not take its numbers.
  explicit QueryPair(INTEGER tmpl) {
    if (tmpl <= 0 || g_qstreams.a != 0) return;
    try {
      SRDUP(tmpl, g_qstreams.a);
      SRDUP(tmpl, g_qstreams.b);
    } catch (...) {
      g_qstreams = QueryStreams();
      throw;
    }
    owner_ = true;
  }
  // While a stop unwinds the query the database is about to be dropped:
  // the pair is only forgotten. Otherwise a stop met while it is deleted (a
  // write that fails) is recorded for the export, never thrown out of the
  // destructor.
  ~QueryPair() {
    if (!owner_) return;
    const QueryStreams q = g_qstreams;
    g_qstreams = QueryStreams();
    if (std::uncaught_exceptions() > unwinding_) return;
    export_quiet([&] {
      SRKILL(q.a);
      SRKILL(q.b);
    });
  }
  QueryPair(const QueryPair&) = delete;
  QueryPair& operator=(const QueryPair&) = delete;

 private:
  bool owner_ = false;
  int unwinding_ = std::uncaught_exceptions();
};

// The two temporary streams of one tray, the vapour loaded into A and the
// liquid into B: the query's pair when one is held, else two duplicates of
// the template deleted on leaving.
struct TrayStreams {
  INTEGER a = 0, b = 0;
  bool ok = true;
  bool own = true;
  int unwinding = std::uncaught_exceptions();
  TrayStreams(INTEGER unit, INTEGER tmpl, INTEGER tray) {
    own = g_qstreams.a == 0;
    if (own) {
      SRDUP(tmpl, a);
      SRDUP(tmpl, b);
    } else {
      a = g_qstreams.a;
      b = g_qstreams.b;
      SRCOPY(tmpl, a);
      SRCOPY(tmpl, b);
    }
    ok = load(unit, a, tray, kol::kVapour) && load(unit, b, tray, kol::kLiquid);
  }
  ~TrayStreams() {
    if (!own || std::uncaught_exceptions() > unwinding) return;
    export_quiet([&] {
      SRKILL(a);
      SRKILL(b);
    });
  }
  TrayStreams(const TrayStreams&) = delete;
  TrayStreams& operator=(const TrayStreams&) = delete;

 private:
  bool load(INTEGER unit, INTEGER s, INTEGER tray, INTEGER phase) const {
    INTEGER st = 0;
    SRSETT(s);
    SRSET(s, kSrWritable);
    KOLSLD(unit, tray, phase, st);
    if (!own) CLISPT();
    return st == 0;
  }
};

const CurStream& work() { return g_head.cur(sr::kWork); }
REAL rh(int k) { return cm_getr(work().rh(k)); }

// The shared checks of a tray before its streams are made.
bool tray_ok(INTEGER tmpl, INTEGER tray) {
  return tmpl > 0 && tray >= 1 && tray <= std::min(col_loader_trays(), kMaxTrays);
}

// The tray's two streams, when the tray can be formed.
bool open_tray(std::optional<TrayStreams>& s, INTEGER unit, INTEGER tmpl, INTEGER tray) {
  if (!tray_ok(tmpl, tray)) return false;
  s.emplace(unit, tmpl, tray);
  return s->ok;
}

// Keeps the phase's vector (v) and zeroes the other (o); elements of vector
// 1 below the trace level are dropped from both. Returns the sum of v.
REAL single_phase(int v, int o) {
  const CurStream& s = work();
  const INTEGER nc = std::max<INTEGER>(g_co.nc1(), 0);
  REAL sum = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    const int ii = static_cast<int>(i);
    cm_setr(s.vec(o, ii), 0.0);
    if (cm_getr(s.vec(1, ii)) < kTrace) {
      cm_setr(s.vec(1, ii), 0.0);
      cm_setr(s.vec(v, ii), 0.0);
    }
    sum += cm_getr(s.vec(v, ii));
  }
  return sum;
}

// Evaluates the stream current at position 2 as one phase and copies the
// first 60 entries of its phase vector into the result from entry first.
void evaluate(INTEGER stream, bool vap, INTEGER& ierr) {
  if (rh(sr::kRhRate) <= 0.0) return;
  if (single_phase(vap ? 2 : 3, vap ? 3 : 2) <= kTrace) return;
  const CurStream& s = work();
  cm_setr(s.rh(sr::kRhVapour), vap ? 1.0 : 0.0);
  cm_setr(s.rh(sr::kRhLiquid), vap ? 0.0 : 1.0);
  cm_setr(s.rh(sr::kRhWater), 0.0);
  ColTrayWork& w = g_coltray;
  INTEGER state = 0, e = 0;
  STRPRX(stream, Vec<REAL>(w.whole.data(), sx::kWholeLen), Vec<REAL>(w.vap.data(), sx::kPhaseLen),
         Vec<REAL>(w.liq.data(), sx::kPhaseLen), state, e);
  if (e != 0) {
    ierr = 1;
    return;
  }
  const REAL* from = vap ? w.vap.data() : w.liq.data();
  std::copy_n(from, kVapourResult, w.result.data() + (vap ? kVapourResult : 0));
}

// One PACOL3 keyword: its slot, the phase and result entry that fills it
// with the scale, the class (0 not converted) and IDIM; the stored block
// (0: the enthalpy word) with its class; entropies have no slot.
struct TrayKey {
  const char* name;
  int slot;  // 0: entropy
  bool vap;
  int entry;
  REAL scale;
  INTEGER dim, idim;
  int block;  // stored path: block of the phase; 0 enthalpy array; -1 weight rate
  INTEGER stored_dim;
};

constexpr INTEGER kM = pa::kMolar;
constexpr TrayKey kTrayKeys[] = {
    {"TrayVapMolecWeight", 1, true, 13, 1.0, 0, 0, 3, 0},
    {"TrayVapWeightRate", 2, true, 12, 1.0, 32, 32, -1, 32},
    {"TrayVapDensityAct", 3, true, 37, 1e-3, 20, 20, 7, 20},
    {"TrayVapVolumeRateAct", 4, true, 36, 1e3, 34, 34, 5, 34},
    {"TrayVapVolumeRateStd", 5, true, 39, 1e3, 34, 34, 4, 34},
    {"TrayVapEnthalpy", 6, true, 19, 1e3, kEnthalpyDim, kM + kEnthalpyDim, 0, kEnthalpyDim},
    {"TrayVapViscosity", 7, true, 54, 1.0, 40, 40, 8, 40},
    {"TrayVapThermalCond", 8, true, 55, 1.0, 35, 35, 9, 35},
    {"TrayVapEntropy", 0, true, 0, 1.0, kEntropyDim, kM + kEntropyDim, 10, kEntropyDim},
    {"TrayLiqMolecWeight", 9, false, 13, 1.0, 0, 0, 3, 0},
    {"TrayLiqWeightRate", 10, false, 12, 1.0, 32, 32, -1, 32},
    {"TrayLiqDensityAct", 11, false, 37, 1.0, 19, 19, 7, 19},
    {"TrayLiqVolumeRateAct", 12, false, 36, 1.0, 33, 33, 5, 33},
    {"TrayLiqVolumeRateStd", 13, false, 14, 1.0, 33, 33, 4, 33},
    {"TrayLiqSpecGravity", 14, false, 16, 1.0, 0, 0, 1, 0},
    {"TrayLiqEnthalpy", 15, false, 19, 1e3, kEnthalpyDim, kM + kEnthalpyDim, 0, kEnthalpyDim},
    {"TrayLiqViscosity", 16, false, 52, 1.0, 40, 40, 8, 40},
    {"TrayLiqThermalCond", 17, false, 53, 1.0, 35, 35, 9, 35},
    {"TrayLiqSurfTens", 18, false, 51, 1.0, 42, 42, 11, 42},
    {"TrayLiqEntropy", 0, false, 0, 1.0, kEntropyDim, kM + kEntropyDim, 10, kEntropyDim},
};

const TrayKey* tray_key(Str attr) {
  for (const TrayKey& k : kTrayKeys)
    if (feq(attr, k.name)) return &k;
  return nullptr;
}

// Puts value t (0.0 and status 1 when undefined).
void put_value(PaReals rval, INTEGER t, REAL v, INTEGER& ierr) {
  if (is_undef(v)) {
    v = 0.0;
    ierr = 1;
  }
  rval.put(t, v);
}

enum class Rows { kLiquid, kVapour, kK };
struct RowKey {
  const char* name;
  Rows rows;
  INTEGER word;
};
constexpr RowKey kRowKeys[] = {
    {"TrayLiquidMoleFracs", Rows::kLiquid, kXRowsWord},
    {"TrayVaporMoleFracs", Rows::kVapour, kYRowsWord},
    {"TrayVleKValues", Rows::kK, kKRowsWord},
};

// The computed composition arrays of trays 1..n (cleared first); status 1
// when a tray cannot be formed (its values stay 0.0).
void computed_rows(INTEGER unit, INTEGER n, INTEGER& ierr) {
  ColTrayWork& w = g_coltray;
  const std::size_t used = static_cast<std::size_t>(n) * kMaxComps;
  std::fill_n(w.x.begin(), used, 0.0);
  std::fill_n(w.y.begin(), used, 0.0);
  std::fill_n(w.k.begin(), used, 0.0);
  const INTEGER nc = ncomp();
  const Mat<REAL> x = xmat(), y = ymat(), kv = kmat();
  const INTEGER tmpl = col_template_stream();
  const QueryPair pair(tray_ok(tmpl, 1) ? tmpl : 0);
  std::array<REAL, 2 * kMaxComps> values{};
  std::array<REAL, kMaxComps> kval{};
  for (INTEGER t = 1; t <= n; ++t) {
    INTEGER e = 0;
    LDCOL4(unit, tmpl, t, Vec<REAL>(values.data(), 2 * nc), Vec<REAL>(kval.data(), nc), e);
    if (e != 0) {
      ierr = 1;
      continue;
    }
    for (INTEGER i = 1; i <= nc; ++i) {
      x(i, t) = values[static_cast<std::size_t>(i - 1)];
      y(i, t) = values[static_cast<std::size_t>(nc + i - 1)];
      kv(i, t) = kval[static_cast<std::size_t>(i - 1)];
    }
  }
}

// The tray count of a keyword: cut to the work limit, status 1 when cut or
// negative.
INTEGER tray_count(INTEGER ntrays, INTEGER& ierr) {
  if (ntrays < 0 || ntrays > kMaxTrays) ierr = 1;
  return trays_held(ntrays);
}

}  // namespace

void LDCOL2(INTEGER ntrays) {
  ColTrayWork& w = g_coltray;
  const INTEGER n = trays_held(ntrays);
  for (INTEGER t = 1; t <= n; ++t) {
    const auto i = static_cast<std::size_t>(t - 1);
    w.pres[i] = at_word(col8::kTrayPres, t);
    w.temp[i] = at_word(col8::kTrayTemp, t);
    w.totvap[i] = at_word(col8::kTotVap, t);
    w.totliq[i] = at_word(col8::kTotLiq, t);
    w.netvap[i] = at_word(col8::kNetVap, t);
    w.netliq[i] = at_word(col8::kNetLiq, t);
  }
}

void LDCOL4(INTEGER unit, INTEGER tmpl, INTEGER tray, Vec<REAL> values, Vec<REAL> kvalues,
            INTEGER& ierr) {
  ierr = 0;
  const INTEGER nc = std::max<INTEGER>(g_co.nc1(), 0);
  for (INTEGER i = 1; i <= 2 * nc && i <= values.size(); ++i) values(i) = 0.0;
  for (INTEGER i = 1; i <= nc && i <= kvalues.size(); ++i) kvalues(i) = 0.0;
  std::optional<TrayStreams> s;
  if (!open_tray(s, unit, tmpl, tray)) {
    ierr = 1;
    return;
  }
  // B, the liquid, is current.
  if (rh(sr::kRhRate) > 0.0)
    for (INTEGER i = 1; i <= nc; ++i) values(i) = cm_getr(work().vec(3, static_cast<int>(i)));
  SRSET(s->a, kSrWritable);
  if (rh(sr::kRhRate) > 0.0)
    for (INTEGER i = 1; i <= nc; ++i) values(nc + i) = cm_getr(work().vec(2, static_cast<int>(i)));
  for (INTEGER i = 1; i <= nc; ++i)
    kvalues(i) = IRDIFF(values(i), 0.0) != 0 ? values(nc + i) / values(i) : 0.0;
}

void LDCOL3(INTEGER unit, INTEGER tmpl, INTEGER tray, INTEGER& ierr) {
  ierr = 0;
  ColTrayWork& w = g_coltray;
  w.result.fill(0.0);
  w.vap.fill(0.0);
  w.liq.fill(0.0);
  std::optional<TrayStreams> s;
  if (!open_tray(s, unit, tmpl, tray)) {
    ierr = 1;
    return;
  }
  evaluate(s->b, false, ierr);
  SRSET(s->a, kSrWritable);
  evaluate(s->a, true, ierr);
  if (ierr != 0) w.result.fill(0.0);
}

void PACOL4(INTEGER ntrays, INTEGER phase, INTEGER& ierr) {
  ierr = 0;
  ColTrayWork& w = g_coltray;
  const INTEGER n = trays_held(ntrays);
  std::fill_n(w.entropy.begin(), n, 0.0);
  const INTEGER nc = ncomp();
  const Mat<REAL> c = phase == kol::kVapour ? ymat() : xmat();
  const INTEGER before = g_ths.current_set;
  for (INTEGER t = 1; t <= n; ++t) {
    REAL sum = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) sum += c(i, t);
    if (sum <= 0.0) continue;  // the phase is absent on this tray
    const INTEGER set = col_tray_method_set(t);
    if (set > 0 && ITHSTA(set) != thd::kStatusDefined) {
      ierr = 1;
      break;
    }
    INTEGER i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    FCINIT(i1, i2, i3, i4, set);
    const INTEGER code = phase == kol::kVapour ? g_thm.sv.code : g_thm.sl.code;
    if (code < 1) {
      ierr = 1;
      break;
    }
    REAL s = 0.0, ds = 0.0, z = 0.0;
    INTEGER e = 0;
    const REAL tt = w.temp[static_cast<std::size_t>(t - 1)], p = w.pres[static_cast<std::size_t>(t - 1)];
    if (phase == kol::kVapour)
      SVCALC(nc, tt, p, c.col(t).p, s, ds, z, 0, 0, e);
    else
      SLCALC(nc, tt, p, c.col(t).p, s, ds, z, 0, 0, comp_type_vector(), e);
    if (e != 0 || is_undef(s)) {
      ierr = 1;
      break;
    }
    w.entropy[static_cast<std::size_t>(t - 1)] = s;
  }
  if (before > 0 && g_ths.current_set != before) {
    INTEGER i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    FCINIT(i1, i2, i3, i4, before);
  }
}

void PACOL5(Str attr, PaReals rval, INTEGER ntrays, INTEGER& nval, INTEGER& idim, INTEGER iuom,
            INTEGER& ierr) {
  const TrayKey* k = tray_key(attr);
  if (k == nullptr) {
    std::string line(" ATTRIBUTE NOT SUPPORTED: ");
    std::string key(attr.substr(0, 20));
    key.resize(20, ' ');
    line.append(key).append(" FOR COLUMN/SIDE UNIT");
    funit_write(g_sysunit.terminal, line);
    ierr = 1;
    nval = 0;
    return;
  }
  const INTEGER n = trays_held(ntrays);
  idim = k->idim;
  const INTEGER dim = k->stored_dim;
  auto put = [&](INTEGER t, REAL v) {
    rval.put(t, uo_convert(is_undef(v) ? 0.0 : v, dim, pa::kInternalSet, iuom));
  };
  if (n == 0) return;
  if (k->block == 0) {  // enthalpies from the tray words
    for (INTEGER t = 1; t <= n; ++t) put(t, at_word(k->vap ? kHVapWord : kHLiqWord, t));
    return;
  }
  // The stored property block named by the last disk-pointer entry.
  const INTEGER last = g_un.bank(3).sdp_cnt;
  INTEGER dp[dp::kLen] = {};
  bool have = last >= 1;
  for (int wd = 1; have && wd <= dp::kLen; ++wd) have = uo_dp(last, wd, dp[wd - 1]);
  INTEGER len = 0, core = kNewCore, st = 1;
  if (have) SBRDC(len, core, dp, st);
  if (st != 0) {
    for (INTEGER t = 1; t <= n; ++t) rval.put(t, 0.0);
    ierr = 1;
    return;
  }
  const int sector = k->vap ? kVapourBlocks : kLiquidBlocks;
  const INTEGER pos = g_sb.position(sb::kReal, sector);
  const INTEGER cnt = g_sb.count(sb::kReal, sector);
  const int block = k->block == -1 ? 3 : k->block;
  for (INTEGER t = 1; t <= n; ++t) {
    const INTEGER e = (block - 1) * n + t;
    REAL v = e <= cnt && pos != kUnassigned ? cm_getr(pos + e) : 0.0;
    if (is_undef(v)) v = 0.0;
    if (k->block == -1)
      v *= at_word(k->vap ? col8::kTotVap : col8::kTotLiq, t);
    put(t, v);
  }
  CMFREI(core);
}

void PACOL3(Str attr, INTEGER unit, INTEGER ntrays, PaReals rval, INTEGER& lcval, INTEGER& nval,
            INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr) {
  ColTrayWork& w = g_coltray;
  const INTEGER n = tray_count(ntrays, ierr);
  std::fill_n(w.slot.begin(), static_cast<std::size_t>(n) * kSlots, 0.0);
  w.result.fill(0.0);
  nval = n;
  lcval = pa::kNumLen;
  itype = pa::kReal;
  idim = 0;
  if (!computed_path()) {
    PACOL5(attr, rval, n, nval, idim, iuom, ierr);
    return;
  }
  const TrayKey* k = tray_key(attr);
  if (k == nullptr) {
    PA1001(attr, "COLUMN/SIDE");
    ierr = 1;
    nval = 0;
    return;
  }
  idim = k->idim;
  if (k->slot == 0) {
    INTEGER e = 0;
    computed_rows(unit, n, e);
    PACOL4(n, k->vap ? kol::kVapour : kol::kLiquid, e);
    if (e != 0) ierr = 1;
    for (INTEGER t = 1; t <= n; ++t)
      rval.put(t, uo_convert(w.entropy[static_cast<std::size_t>(t - 1)], k->dim, pa::kInternalSet,
                             iuom));
    return;
  }
  const INTEGER tmpl = col_template_stream();
  const QueryPair pair(tray_ok(tmpl, 1) ? tmpl : 0);
  const Mat<REAL> sl = slots();
  for (INTEGER t = 1; t <= n; ++t) {
    INTEGER e = 0;
    LDCOL3(unit, tmpl, t, e);
    if (e != 0) {
      ierr = 1;
      continue;
    }
    for (const TrayKey& d : kTrayKeys)
      if (d.slot > 0) sl(d.slot, t) = result()((d.vap ? kVapourResult : 0) + d.entry);
  }
  for (INTEGER t = 1; t <= n; ++t) {
    REAL v = sl(k->slot, t);
    if (!is_undef(v)) v *= k->scale;
    put_value(rval, t, uo_convert(v, k->dim, pa::kInputSet, iuom), ierr);
  }
}

void PACOL2(Str attr, INTEGER unit, INTEGER ntrays, PaReals rval, INTEGER& lcval, INTEGER& nval,
            INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr) {
  const RowKey* key = nullptr;
  for (const RowKey& r : kRowKeys)
    if (feq(attr, r.name)) key = &r;
  if (key == nullptr) {
    PACOL3(attr, unit, ntrays, rval, lcval, nval, itype, iuom, idim, ierr);
    return;
  }
  ColTrayWork& w = g_coltray;
  const INTEGER n = tray_count(ntrays, ierr);
  const INTEGER nc = ncomp();
  const INTEGER count = std::clamp<INTEGER>(g_paidx.ncomp, 0, pa::kMaxComps);
  const std::size_t used = static_cast<std::size_t>(n) * kMaxComps;
  std::fill_n(w.x.begin(), used, 0.0);
  std::fill_n(w.y.begin(), used, 0.0);
  std::fill_n(w.k.begin(), used, 0.0);
  const bool computed = computed_path();
  lcval = pa::kNumLen;
  itype = pa::kReal;
  idim = 0;
  // Values beyond the result area are cut.
  const INTEGER per = std::max<INTEGER>(count, 1);
  INTEGER held = n;
  if (static_cast<long>(n) * count > pa::kMaxValues) {
    held = pa::kMaxValues / per;
    ierr = 1;
  }
  nval = held * count;
  if (n <= 0 || count <= 0) return;
  const Mat<REAL> x = xmat(), y = ymat(), kv = kmat();
  if (computed) {
    computed_rows(unit, n, ierr);
  } else {
    // Stored rows of NC reals per tray.
    for (INTEGER t = 1; t <= n; ++t)
      for (INTEGER i = 1; i <= nc; ++i) {
        const INTEGER e = (t - 1) * nc + i;
        x(i, t) = at_word(kXRowsWord, e);
        y(i, t) = at_word(kYRowsWord, e);
        kv(i, t) = at_word(kKRowsWord, e);
      }
  }
  const Mat<REAL> m = key->rows == Rows::kLiquid ? x : key->rows == Rows::kVapour ? y : kv;
  for (INTEGER t = 1; t <= held; ++t)
    for (INTEGER i = 1; i <= count; ++i) {
      const INTEGER c = g_paidx.pos(i);
      rval.put((t - 1) * count + i, c >= 1 && c <= nc ? m(c, t) : 0.0);
    }
}

void PACOL2_keys(std::vector<PaKeyDoc>& out) {
  for (const RowKey& r : kRowKeys) out.push_back({r.name, pa::kReal, 0, "trays x components"});
  for (const TrayKey& k : kTrayKeys) out.push_back({k.name, pa::kReal, k.idim, "trays"});
}

}  // namespace tvx
