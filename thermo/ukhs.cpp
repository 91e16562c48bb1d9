#include "thermo/ukhs.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/syinit.hpp"
#include "platform/fview.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/otline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/xpslib.hpp"

namespace tvx {

UserUnitFactors g_ufact;
UserCompProps g_uxprop;

UserMethodBlock g_ukhs;
LegacyUserBlock g_ukhl;
UserMethodData g_umd;

namespace {

constexpr REAL kR = kGasConstant;

// Dimension classes and unit sets of the conversions.
constexpr INTEGER kDimT = 1, kDimDt = 2, kDimP = 4;
constexpr INTEGER kSetIn = 1, kSetUser = 5;

template <int K>
void plain_template() {
  ERRUAS(3, "UKHS" + std::to_string(K));
}

constexpr std::array<UserRoutine, ukhs::kRoutines> kDefaultRoutines = {
    UKHS1, UKHS2, UKHS3, UKHS4, UKHS5, plain_template<6>, plain_template<7>,
    plain_template<8>, plain_template<9>, plain_template<10>, plain_template<11>,
    plain_template<12>, plain_template<13>, plain_template<14>, plain_template<15>};

// Kind names of the IXXFLG 99 message.
Str kind_name(INTEGER kind) {
  switch (kind) {
    case ukhs::kKValues: return "K-VALUES";
    case ukhs::kEnthalpy: return "ENTHALPY";
    case ukhs::kEntropy: return "ENTROPY";
    case ukhs::kDensity: return "DENSITY";
    default: return " ";
  }
}

[[noreturn]] void user_failed(INTEGER kind, INTEGER code) {
  msg_name(1, kind_name(kind));
  msg_int(1, code % 100);
  ERRQST(ukhs::kUserFailed, "UKHS");
}

// Composition x (n values) divided by its sum (a sum of 0 or less taken as
// 1) into the interface vector and, for the first 50, the legacy vector.
template <std::size_t M1, std::size_t M2>
void put_composition(const REAL* x, INTEGER n, std::array<SINGLE, M1>& a, std::array<SINGLE, M2>& l) {
  a.fill(0.0f);
  l.fill(0.0f);
  if (x == nullptr) return;
  const INTEGER m = std::min<INTEGER>(n, ukhs::kMaxComp);
  REAL s = 0;
  for (INTEGER i = 0; i < m; ++i) s += x[i];
  if (!(s > 0)) s = 1.0;
  for (INTEGER i = 0; i < m; ++i) {
    const auto v = static_cast<SINGLE>(x[i] / s);
    a[static_cast<std::size_t>(i)] = v;
    if (i < ukhs::kLegacyComp) l[static_cast<std::size_t>(i)] = v;
  }
}

// Step 1: both blocks filled for the request.
void fill_blocks(INTEGER slot, INTEGER kind, INTEGER phase, INTEGER n, const REAL* x1,
                 const REAL* x2, const REAL* x3, REAL t, REAL p, INTEGER ider) {
  UserMethodBlock& b = g_ukhs;
  LegacyUserBlock& l = g_ukhl;
  const INTEGER nw = g_head.water > 0 ? g_head.water : 0;
  const auto t5 = static_cast<SINGLE>(DMCONV(t, kDimT, kSetIn, kSetUser));
  const auto p5 = static_cast<SINGLE>(DMCONV(p, kDimP, kSetIn, kSetUser));
  const auto dt5 = ider > 0 ? static_cast<SINGLE>(DMCONV(1.0, kDimDt, kSetIn, kSetUser)) : 0.0f;
  b.kind = l.kind = kind;
  b.count = l.count = n;
  b.phase = l.phase = phase;
  b.unit = l.unit = g_sysunit.report;
  b.water = nw;
  l.water_switch = nw > 0 ? 2 : 1;
  b.slot_class = slot == 1 ? 1 : slot == 2 ? 2 : 0;
  b.t = l.t = t5;
  b.dt = l.dt = dt5;
  b.p = l.p = p5;
  const REAL* xs[3] = {x1, x2, x3};
  for (std::size_t k = 0; k < 3; ++k) put_composition(xs[k], n, b.x[k], l.x[k]);
  b.ywd = l.ywd = static_cast<SINGLE>(g_ths.ywd);
  b.xwd = l.xwd = static_cast<SINGLE>(g_ths.xwd);
  for (auto& r : b.res) r.fill(0.0f);
  for (auto& r : l.res) r.fill(0.0f);
  b.result.fill(0.0f);
  l.result.fill(0.0f);
  b.ixxflg = 0;
  l.ret = 0;
  b.done = 0;
  if (b.user[0] == ukhs::kClearWords) b.user.fill(0);
}

// Step 4: a routine that did not set the completion flag worked in the
// legacy block.
void copy_legacy(INTEGER n) {
  UserMethodBlock& b = g_ukhs;
  const LegacyUserBlock& l = g_ukhl;
  b.kind = l.kind;
  b.ixxflg = l.ret;
  b.phase = l.phase;
  b.result = l.result;
  b.ywd = l.ywd;
  b.xwd = l.xwd;
  const auto m = static_cast<std::size_t>(std::clamp<INTEGER>(n, 0, ukhs::kLegacyComp));
  for (std::size_t k = 0; k < 3; ++k) std::copy_n(l.x[k].begin(), m, b.x[k].begin());
  for (std::size_t k = 0; k < 2; ++k) std::copy_n(l.res[k].begin(), m, b.res[k].begin());
}

REAL comp(const REAL* x, INTEGER i) { return x == nullptr ? 0.0 : x[i - 1]; }

// Step 6, enthalpy.
void assemble_enthalpy(INTEGER n, const REAL* x, REAL t, REAL p, INTEGER ider, REAL& h,
                       REAL& dh, INTEGER compreq) {
  const UserMethodBlock& b = g_ukhs;
  const REAL h1 = b.result[0], h2 = b.result[1];
  const REAL step = ider > 0 ? 1.0 : 0.0;
  HIDEAL(ider > 0 ? 1 : 10, t, p);
  const INTEGER nh = std::min<INTEGER>(n, g_hideal.len);
  const Vec<REAL> h0 = hideal_h(), cp0 = hideal_cp();
  auto h_ig = [&](INTEGER i) { return i <= nh ? h0(i) : 0.0; };
  REAL sh = 0, scp = 0;
  for (INTEGER i = 1; i <= n; ++i) {
    sh += comp(x, i) * h_ig(i);
    if (ider > 0 && i <= nh) scp += comp(x, i) * cp0(i);
  }
  const bool want = compreq > 0;
  if (want) phc_reserve(n);
  Vec<REAL> hc(g_phc.hcomp.data(), want ? n : 0);
  if (b.ixxflg == 0) {
    h = sh + kR * t * h1;
    dh = ider > 0 ? scp + kR * ((t + step) * h2 - t * h1) / step : 0.0;
    if (want)
      for (INTEGER i = 1; i <= n; ++i) hc(i) = h_ig(i) + kR * t * h1;
    return;
  }
  h = kR * t * h1;
  dh = (kR * (t + step) * h2 - h) / (step > 0 ? step : 1.0);
  if (!want) return;
  // The departure is spread over the water-free part of the phase.
  const REAL w = g_phc.dry;
  for (INTEGER i = 1; i <= n; ++i) {
    if (b.ixxflg == 2)
      hc(i) = i <= ukhs::kMaxComp ? kR * t * b.res[1][static_cast<std::size_t>(i - 1)] : 0.0;
    else
      hc(i) = w > 1e-6 ? h_ig(i) - (h - sh) / w : h_ig(i);
  }
}

// Step 6, entropy. IXXFLG 0 takes the interface block's results and
// R (h2 - h1) / dT like the other branches.
void assemble_entropy(INTEGER n, const REAL* x, REAL t, REAL p, INTEGER ider, REAL& s,
                      REAL& ds, REAL& dsdep) {
  const UserMethodBlock& b = g_ukhs;
  const REAL h1 = b.result[0], h2 = b.result[1];
  if (b.ixxflg != 0) {
    s = kR * h1;
    ds = kR * (h2 - h1);
    return;
  }
  g_phc.scr.resize(std::max<std::size_t>(g_phc.scr.size(), 2 * static_cast<std::size_t>(n)));
  REAL* si = g_phc.scr.data();
  REAL* dsi = si + n;
  XPSLIB(nullptr, 1, 1, n, 0, t, p, ider > 0 ? 1 : 0, si, dsi);
  REAL sum = 0, dsum = 0, mix = 0;
  for (INTEGER i = 1; i <= n; ++i) {
    const REAL xi = comp(x, i);
    sum += xi * si[i - 1];
    if (ider > 0) dsum += xi * dsi[i - 1];
    if (xi > 0) mix += xi * std::log(xi);
  }
  s = sum + kR * (h1 - mix - std::log(p / 101.325));
  if (ider > 0) dsdep = dsum + kR * (h2 - h1);
}

}  // namespace

std::array<UserRoutine, ukhs::kRoutines> g_ukhs_routines = kDefaultRoutines;

void ukhs_forget() {
  g_ukhs = UserMethodBlock{};
  g_ukhl = LegacyUserBlock{};
  g_umd = UserMethodData{};
  g_ukhs_routines = kDefaultRoutines;
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_ukhs_forget_registered = sy_register_forget(ukhs_forget);

bool ukhs_guard_open() { return g_umd.guard >= ukhs::kGuardLo && g_umd.guard <= ukhs::kGuardHi; }

void ukhs_slot_block(INTEGER slot, INTEGER& addr, INTEGER& len) {
  const ThMethodBlock& m = g_thm;
  const ThMethodRec* r = nullptr;
  switch (slot) {
    case th::kSlotK: case th::kSlotK2: addr = m.k.addr; len = m.k.len; return;
    case th::kSlotHL: r = &m.hl; break;
    case th::kSlotHV: r = &m.hv; break;
    case th::kSlotRL: r = &m.rl; break;
    case th::kSlotRV: r = &m.rv; break;
    case th::kSlotSL: r = &m.sl; break;
    case th::kSlotSV: r = &m.sv; break;
    case th::kSlotVisV: r = &m.trans(1); break;
    case th::kSlotVisL: r = &m.trans(2); break;
    case th::kSlotCondV: r = &m.trans(3); break;
    case th::kSlotCondL: r = &m.trans(4); break;
    case th::kSlotSurf: r = &m.trans(5); break;
    default: break;
  }
  addr = r != nullptr ? r->addr : kNone;
  len = r != nullptr ? r->len : 0;
}

void ukhs_load_data(INTEGER addr, INTEGER len, bool cache) {
  if (addr == kNone || addr == 0 || len < sb::kHeaderLen) return;
  if (cache && addr == g_ukhs.data_addr) return;
  // The block goes to a temporary array; its real sector 1 gives the data.
  INTEGER core = ICMGTR((len + 1) / 2, 0);
  SBWRD(ICMR2I(core), len, addr);
  const SbTables& sbt = g_sb;
  const bool reals = sbt.hdr[sb::kCount + sb::kReal - 1] >= 1;
  const INTEGER pos = reals ? sbt.pos[sb::kReal - 1][0] : 0;
  const INTEGER cnt = reals ? std::min<INTEGER>(sbt.cnt[sb::kReal - 1][0], ukhs::kDataWords) : 0;
  g_umd.v.fill(0.0f);
  const Vec<REAL> r = cm_rvec(pos, cnt);
  for (INTEGER k = 1; k <= cnt; ++k) g_umd.v[static_cast<std::size_t>(k - 1)] = static_cast<SINGLE>(r(k));
  CMFRER(core);
  g_ukhs.data_addr = addr;
}

void UKHS(INTEGER code, INTEGER slot, INTEGER kind, INTEGER phase, INTEGER n, const REAL* x1,
          const REAL* x2, const REAL* x3, REAL t, REAL p, INTEGER ider, REAL& prop, REAL& dprop,
          REAL& /*ignored*/, REAL& dsdep, INTEGER& flag, REAL& rho2, REAL& rho1,
          INTEGER compreq) {
  fill_blocks(slot, kind, phase, n, x1, x2, x3, t, p, ider);
  INTEGER addr = kNone, len = 0;
  ukhs_slot_block(slot, addr, len);
  ukhs_load_data(addr, len, true);
  const INTEGER r = code % 100;
  g_ukhs_routines[static_cast<std::size_t>(r >= 1 && r <= ukhs::kRoutines ? r - 1 : 0)]();
  UserMethodBlock& b = g_ukhs;
  if (b.done == 0) {
    // The legacy block holds 50 components: a larger request cannot have
    // been answered there.
    if (n > ukhs::kLegacyComp) user_failed(kind, code);
    copy_legacy(n);
  }
  if (b.ixxflg == ukhs::kCannot) user_failed(kind, code);
  switch (kind) {
    case ukhs::kEnthalpy:
      assemble_enthalpy(n, x2, t, p, ider, prop, dprop, compreq);
      flag = 1;
      break;
    case ukhs::kEntropy:
      assemble_entropy(n, x2, t, p, ider, prop, dprop, dsdep);
      flag = 1;
      break;
    case ukhs::kDensity:
      rho1 = b.result[2];
      rho2 = b.result[3];
      break;
    default:  // K-values and the set-up query: the dissolved-water fractions
      g_ths.xwd = b.xwd;
      g_ths.ywd = b.ywd;
      break;
  }
}

void ERRUAS(INTEGER level, Str name) {
  const std::string star = " " + std::string(ukhs::kBoxWidth - 1, '*');
  const std::string blank = " *" + std::string(ukhs::kBoxWidth - 3, ' ') + "*";
  std::string named = blank;
  const Str n = ftrim(name);
  named.replace(27, std::min<std::size_t>(n.size(), 32), n.substr(0, 32));
  OTLINE(star);
  OTLINE(" *  AN INVALID CALL HAS BEEN MADE TO USER-ADDED SUBROUTINE *");
  OTLINE(blank);
  OTLINE(named);
  OTLINE(" *    WHICH IS A DUMMY SUBROUTINE SUPPLIED BY KESTRO FOR   *");
  OTLINE(" *  DEMONSTRATION AND TESTING PURPOSES ONLY.  IT WILL NOT  *");
  OTLINE(level == 1 ? " *      CORRECTLY PERFORM THE REQUESTED CALCULATIONS.      *"
                    : " *         GENERATE THE EXPECTED PRINTOUT REPORT.          *");
  OTLINE(blank);
  OTLINE(" *  PLEASE REPLACE THIS ROUTINE WITH CODE APPROPRIATE TO   *");
  OTLINE(" *       YOUR NEEDS BEFORE RE-RUNNING THIS PROBLEM.        *");
  OTLINE(star);
  OTLINE(std::string(ukhs::kBoxWidth, ' '));
  msg_name(1, name.substr(0, std::min<std::size_t>(name.size(), 25)));
  if (level == 1) {
    ++g_ukhs.invalid_calls;
    ERRREG(ukhs::kInvalidCall);
  } else if (level == 2) {
    ERRREG(ukhs::kInvalidReport);
  } else {
    ERRQST(ukhs::kInvalidCall, " ");
  }
}

}  // namespace tvx
