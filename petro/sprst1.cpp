#include "petro/sprst1.hpp"

#include <algorithm>
#include <cstdio>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "petro/kvisco.hpp"
#include "runtime/otline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thhook.hpp"

namespace tvx {

RefineryPointers g_sprp;
RefineryTables g_sprt;
SpecialHandles g_sprh;
SpecialRequests g_sprq;

namespace {

constexpr INTEGER kBlankWord = 0x20202020;  // four blanks
constexpr int kSetDpEntry[2] = {1, 2};      // entry of the thermo record's first dp sector per set
constexpr const char* kSetName[2] = {"GENERIC PROPERITIES", "USER PROPERITIES"};
constexpr const char* kModeWord[3] = {"INITIALIZE", "READ", "WRITE"};

bool tracing() { return g_gdp.w(rps::kTraceWord) >= rps::kTraceLevel; }

void trace(const char* fmt, long a, long b, long c, long d, long e) {
  char line[132];
  std::snprintf(line, sizeof line, fmt, a, b, c, d, e);
  OTLINE(line);
}

// Integer element of word 1 of entry j of disk-pointer sector s of the
// current block, less 1.
INTEGER dp_entry(int s, INTEGER j) { return g_sb.position(sb::kDP, s) + sb::kDpEntry * (j - 1); }

void get_dp(INTEGER at, INTEGER* dp) {
  for (int w = 1; w <= dp::kLen; ++w) dp[w - 1] = cm_geti(at + w);
}
void put_dp(INTEGER at, const INTEGER* dp) {
  for (int w = 1; w <= dp::kLen; ++w) cm_seti(at + w, dp[w - 1]);
}

// Writes the block at icore through the disk pointer at arena word at + 1 of
// the current block, storing the pointer again when the write moved it.
void write_through(INTEGER icore, INTEGER at) {
  INTEGER ptr[dp::kLen];
  get_dp(at, ptr);
  INTEGER moved = 0;
  SBWTC(cm_geti(icore + sb::kTotal), icore, ptr, moved);
  if (moved == 1) put_dp(at, ptr);
}

// Reads the block the disk pointer at arena word at + 1 locates into the
// area of len words at icore (2111111111: a new area). False when it
// locates no block or cannot be read.
bool read_through(INTEGER at, INTEGER& len, INTEGER& icore) {
  INTEGER ptr[dp::kLen];
  get_dp(at, ptr);
  if (ptr[dp::kAddress - 1] == kNone) return false;
  INTEGER st = 0;
  SBRDC(len, icore, ptr, st);
  return st == 0;
}

// Sector shape of a set block of capacity k holding n properties.
struct SetShape {
  INTEGER dp_counts[rps::kDpParts];
  INTEGER dp_lens[rps::kDpParts] = {sb::kDpEntry, sb::kDpEntry};
  INTEGER ints[rps::kIntParts];
  INTEGER reals[rps::kRealParts];
  SetShape(INTEGER k, INTEGER n) : dp_counts{k, k}, reals{k, k} {
    ints[0] = rps::kHeaderWords;
    for (int s = rps::kPtProp; s <= rps::kPtZero8; ++s) ints[s - 1] = k;
    ints[rps::kPtText9 - 1] = rps::kTextWords * k;
    ints[rps::kPtText10 - 1] = rps::kTextWords * std::max(k, n);
  }
  SbLayout layout() const {
    SbLayout l;
    l.kind(sb::kDP, rps::kDpParts, dp_counts, dp_lens)
        .kind(sb::kInt, rps::kIntParts, ints)
        .kind(sb::kReal, rps::kRealParts, reals);
    return l;
  }
};

void preset_set(const RpSetParts& p, INTEGER k, INTEGER n) {
  auto iw = [&](int s, INTEGER w, INTEGER v) { cm_seti(p.ip[static_cast<std::size_t>(s - 1)] + w, v); };
  iw(rps::kPtHeader, rps::kHdrCount, n);
  iw(rps::kPtHeader, rps::kHdrCount2, n);
  iw(rps::kPtHeader, rps::kHdrSpare, 0);
  INTEGER none[dp::kLen];
  SBMISS(none);
  for (INTEGER j = 1; j <= k; ++j) {
    for (int s : {rps::kPtProp, rps::kPtBlend, rps::kPtBasis, rps::kPtZero7, rps::kPtZero8}) iw(s, j, 0);
    iw(rps::kPtUndef5, j, kUndefInt);
    iw(rps::kPtUndef6, j, kUndefInt);
    for (int t = 1; t <= rps::kTextWords; ++t) {
      iw(rps::kPtText9, rps::kTextWords * (j - 1) + t, kBlankWord);
      iw(rps::kPtText10, rps::kTextWords * (j - 1) + t, kBlankWord);
    }
    cm_setr(p.rp[rps::kPtA - 1] + j, 0.0);
    cm_setr(p.rp[rps::kPtB - 1] + j, 0.0);
    put_dp(p.dp[rps::kDpUnread - 1] + sb::kDpEntry * (j - 1), none);
    put_dp(p.dp[rps::kDpBlendData - 1] + sb::kDpEntry * (j - 1), none);
  }
}

RpBlendParts blend_parts(INTEGER len, INTEGER icore) {
  SBSETC(len, icore);
  RpBlendParts b;
  b.core = icore;
  b.len = len;
  b.header = g_sb.position(sb::kInt, 1);
  b.data = g_sb.position(sb::kInt, 2);
  for (int s = 1; s <= 4; ++s) b.r[static_cast<std::size_t>(s - 1)] = g_sb.position(sb::kReal, s);
  return b;
}

void free_blend(RpBlendParts& b) {
  if (b.loaded()) CMFREI(b.core);
  b = RpBlendParts{};
}

}  // namespace

RpSetParts rp_set_parts(INTEGER len, INTEGER icore) {
  SBSETC(len, icore);
  RpSetParts p;
  p.core = icore;
  p.len = len;
  for (int s = 1; s <= rps::kIntParts; ++s) p.ip[static_cast<std::size_t>(s - 1)] = g_sb.position(sb::kInt, s);
  for (int s = 1; s <= rps::kRealParts; ++s) p.rp[static_cast<std::size_t>(s - 1)] = g_sb.position(sb::kReal, s);
  for (int s = 1; s <= rps::kDpParts; ++s) p.dp[static_cast<std::size_t>(s - 1)] = g_sb.position(sb::kDP, s);
  return p;
}

void refinery_release() {
  for (RpSetParts& s : g_sprp.set)
    if (s.loaded()) CMFREI(s.core);
  for (RpBlendParts& b : g_sprt.generic) free_blend(b);
  for (RpBlendParts& b : g_sprt.user) free_blend(b);
  for (INTEGER& h : g_sprh.work)
    if (h != kUnassigned) CMFRER(h);
  g_sprp = RefineryPointers{};
  g_sprt = RefineryTables{};
  g_sprh = SpecialHandles{};
}

void install_refinery_hooks() {
  g_refinery.release = refinery_release;
  g_refinery.forget_sets = [] { g_sprp.set = {}; };
  g_refinery.kinematic_viscosity = rp_kinematic_viscosity;
}
[[maybe_unused]] static const bool g_refinery_installed = (install_refinery_hooks(), true);

void SSPPTR(INTEGER& nprop, INTEGER iset, INTEGER mode, INTEGER& len, INTEGER& icore,
            INTEGER len_th, INTEGER icore_th, INTEGER& ierr) {
  ierr = 0;
  const int k = rps::capacity(iset), which = rps::index(iset);
  const bool tr = tracing();
  if (tr && mode >= 0 && mode <= 2) {
    OTLINE(std::string(" SSPPTR ") + kModeWord[mode] + " " + kSetName[which]);
    trace("   NPROP %ld ISET %ld LEN %ld ICORE %ld THERMO LEN %ld", nprop, iset, len, icore, len_th);
  }
  switch (mode) {
    case 0: {
      const INTEGER n = std::clamp<INTEGER>(nprop, 0, k);
      const SetShape shape(k, n);
      len = 0;
      icore = kUnassigned;
      SBMLTC(len, icore, 1, ierr, shape.layout());
      if (ierr != 0) {
        icore = kUnassigned;
        ierr = 1;
        return;
      }
      preset_set(rp_set_parts(len, icore), k, n);
      break;
    }
    case 1: {
      SBSETC(len_th, icore_th);
      if (!read_through(dp_entry(th::kDpSetData, kSetDpEntry[which]), len, icore)) {
        ierr = 1;
        return;
      }
      const RpSetParts p = rp_set_parts(len, icore);
      nprop = cm_geti(p.ip[rps::kPtHeader - 1] + rps::kHdrCount);
      break;
    }
    case 2: {
      if (icore == kUnassigned) {
        ierr = 1;
        return;
      }
      SBSETC(len_th, icore_th);
      write_through(icore, dp_entry(th::kDpSetData, kSetDpEntry[which]));
      break;
    }
    default:
      ierr = 1;
      return;
  }
  if (tr) trace("   NEW LEN %ld ICORE %ld NPROP %ld", len, icore, nprop, 0, 0);
}

void SPRST1(INTEGER iset, INTEGER& ierr) {
  ierr = 0;
  if (!g_ths.loaded()) {
    ierr = 1;
    return;
  }
  const int which = rps::index(iset);
  const INTEGER addr = cm_geti(th_dword(th::kDpSetData, kSetDpEntry[which], dp::kAddress));
  const INTEGER total = cm_geti(th_dword(th::kDpSetData, kSetDpEntry[which], dp::kTotal));
  if (addr == kNone) {
    ierr = 1;
    return;
  }
  RpSetParts& s = g_sprp.of(iset);
  if (s.loaded()) return;
  INTEGER core = total > 0 ? ICMGTI(total, 0) : 0;
  if (core == 0) {
    ierr = 1;
    return;
  }
  INTEGER len = total, n = 0;
  SSPPTR(n, iset, 1, len, core, g_ths.rec_len, g_ths.rec_core, ierr);
  if (ierr != 0) {
    CMFREI(core);
    return;
  }
  ++g_sprt.set_reads;
  s = rp_set_parts(len, core);
}

INTEGER ISPOFF(INTEGER iprop, INTEGER iset) {
  const RpSetParts& s = g_sprp.of(iset);
  if (!s.loaded()) return 0;
  const INTEGER n = std::min<INTEGER>(cm_geti(s.ip[rps::kPtHeader - 1] + rps::kHdrCount), rps::capacity(iset));
  const INTEGER* props = cm_iptr(s.ip[rps::kPtProp - 1] + 1);
  for (INTEGER p = 0; p < n; ++p)
    if (props[p] == iprop) return p + 1;
  return 0;
}

void SPRST2(INTEGER iset, INTEGER iprop, INTEGER& basis, INTEGER& flag, INTEGER& blend, REAL& a,
            REAL& b, INTEGER& icv1, INTEGER& icv2, INTEGER& ierr) {
  ierr = 0;
  const INTEGER p = ISPOFF(iprop, iset);
  if (p == 0 || (iset == rps::kGeneric && (iprop < 1 || iprop > rps::kGenericSlots))) {
    ierr = 1;
    return;
  }
  const RpSetParts& s = g_sprp.of(iset);
  basis = cm_geti(s.ip[rps::kPtBasis - 1] + p);
  blend = cm_geti(s.ip[rps::kPtBlend - 1] + p);
  a = cm_getr(s.rp[rps::kPtA - 1] + p);
  b = cm_getr(s.rp[rps::kPtB - 1] + p);
  flag = blend == rps::kLinear ? 0 : 1;
  RpBlendParts& c = iset == rps::kGeneric ? g_sprt.generic[static_cast<std::size_t>(iprop - 1)]
                                          : g_sprt.user[static_cast<std::size_t>(p - 1)];
  if (!c.loaded()) {
    INTEGER len = 0, core = kUnassigned;
    SPCLBL(1, 0, 0, 0, 0, 0, iset, len, core, s.len, s.core, p, ierr);
    if (ierr != 0) return;
    ++g_sprt.blend_reads;
    c = g_sprp.blend(iset);
  } else {
    g_sprp.blend(iset) = c;
  }
  icv1 = c.r[rps::kBdValues - 1];
  icv2 = iset == rps::kGeneric && iprop == 1 ? c.r[rps::kBdSecond - 1] : icv1;
}

void SPCLBL(INTEGER mode, INTEGER n1, INTEGER n2, INTEGER n3, INTEGER n4, INTEGER n5, INTEGER iset,
            INTEGER& len, INTEGER& icore, INTEGER len_set, INTEGER icore_set, INTEGER ipos,
            INTEGER& ierr) {
  ierr = 0;
  if (ipos < 1 || ipos > rps::capacity(iset)) {
    ierr = 1;
    return;
  }
  switch (mode) {
    case 0: {
      const INTEGER ints[2] = {rps::kBdHeaderWords, std::max<INTEGER>(n1, 0)};
      const INTEGER reals[4] = {std::max<INTEGER>(n2, 0), std::max<INTEGER>(n3, 0),
                                std::max<INTEGER>(n4, 0), std::max<INTEGER>(n5, 0)};
      SbLayout l;
      l.kind(sb::kInt, 2, ints).kind(sb::kReal, 4, reals);
      len = 0;
      icore = kUnassigned;
      SBMLTC(len, icore, 1, ierr, l);
      if (ierr != 0) {
        icore = kUnassigned;
        ierr = 1;
        return;
      }
      const RpBlendParts bp = blend_parts(len, icore);
      cm_seti(bp.header + rps::kBdIntCount, ints[1]);
      cm_seti(bp.header + 2, 0);
      cm_seti(bp.header + rps::kBdRealCount, reals[2]);
      cm_seti(bp.header + 4, 0);
      g_sprp.blend(iset) = bp;
      return;
    }
    case 1: {
      SBSETC(len_set, icore_set);
      len = 0;
      icore = kUnassigned;
      if (!read_through(dp_entry(rps::kDpBlendData, ipos), len, icore)) {
        icore = kUnassigned;
        ierr = 1;
        return;
      }
      g_sprp.blend(iset) = blend_parts(len, icore);
      return;
    }
    case 2: {
      if (icore == kUnassigned) {
        ierr = 1;
        return;
      }
      SBSETC(len_set, icore_set);
      write_through(icore, dp_entry(rps::kDpBlendData, ipos));
      return;
    }
    default:
      ierr = 1;
  }
}

}  // namespace tvx
