#include "thermo/utrans.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "datamgr/entblk.hpp"
#include "datamgr/syinit.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "runtime/otline.hpp"
#include "thermo/ukhs.hpp"

namespace tvx {

namespace {

constexpr INTEGER kDimT = 1, kDimP = 4;
constexpr INTEGER kSetIn = 1, kSetUser = 5;

// Dimension class of the result of a transport kind; 0 for any other kind.
INTEGER result_class(INTEGER kind) {
  switch (kind) {
    case utr::kConductivity: return 35;
    case utr::kViscosity: return 40;
    case utr::kSurface: return 42;
    default: return 0;
  }
}

Str kind_name(INTEGER kind) {
  switch (kind) {
    case utr::kConductivity: return "THERMAL CONDUCTIVITY";
    case utr::kViscosity: return "VISCOSITY";
    case utr::kSurface: return "SURFACE TENSION";
    default: return " ";
  }
}

template <int K>
void plain_template(INTEGER, INTEGER, SINGLE*, SINGLE&) {
  ERRUAS(1, "UTRAN" + std::to_string(K));
}

constexpr std::array<TransportRoutine, utr::kRoutines> kDefaultRoutines = {
    UTRAN1, UTRAN2, plain_template<3>, plain_template<4>, plain_template<5>};

bool guarded(const char* name) {
  if (ukhs_guard_open()) return true;
  ERRUAS(1, name);
  return false;
}

}  // namespace

std::array<TransportRoutine, utr::kRoutines> g_utran_routines = kDefaultRoutines;

void utrans_forget() { g_utran_routines = kDefaultRoutines; }
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_utrans_forget_registered = sy_register_forget(utrans_forget);

void UTRANS(INTEGER code, INTEGER slot, INTEGER kind, INTEGER phase, INTEGER n, const REAL* x,
            REAL t, REAL p, REAL& value, INTEGER& status) {
  value = 0.0;
  status = 0;
  UserMethodBlock& b = g_ukhs;
  LegacyUserBlock& l = g_ukhl;
  const INTEGER nw = g_head.water > 0 ? g_head.water : 0;
  const auto t5 = static_cast<SINGLE>(DMCONV(t, kDimT, kSetIn, kSetUser));
  const auto p5 = static_cast<SINGLE>(DMCONV(p, kDimP, kSetIn, kSetUser));
  b.count = l.count = n;
  b.unit = l.unit = g_sysunit.report;
  b.water = nw;
  l.water_switch = nw > 0 ? 2 : 1;
  b.t = l.t = t5;
  b.p = l.p = p5;
  b.ixxflg = 0;
  b.done = 0;
  l.ret = 0;
  std::array<SINGLE, utr::kWork> w = {};
  w[0] = 1.0f;  // composition scale factor
  w[1] = t5;
  w[2] = p5;
  const INTEGER m = std::clamp<INTEGER>(n, 0, utr::kWork - utr::kFirstX + 1);
  for (INTEGER i = 0; i < m && x != nullptr; ++i)
    w[static_cast<std::size_t>(utr::kFirstX - 1 + i)] = static_cast<SINGLE>(x[i] * w[0]);
  INTEGER addr = kNone, len = 0;
  ukhs_slot_block(slot, addr, len);
  ukhs_load_data(addr, len, false);
  const INTEGER r = code % 100;
  const INTEGER before = b.invalid_calls;
  SINGLE v = 0.0f;
  g_utran_routines[static_cast<std::size_t>(r >= 2 && r <= utr::kRoutines ? r - 1 : 0)](phase, kind,
                                                                                        w.data(), v);
  if (b.done == 0) b.ixxflg = l.ret;
  if (b.ixxflg == ukhs::kCannot) {
    msg_name(1, kind_name(kind));
    msg_int(1, r);
    ERRQST(ukhs::kUserFailed, "UTRANS");
  }
  // A template's report: its 0 is no value of the property.
  if (b.invalid_calls != before) {
    status = utr::kInvalid;
    return;
  }
  const INTEGER dim = result_class(kind);
  value = dim == 0 ? 0.0 : DMCONV(v, dim, kSetUser, kSetIn);
}

void UTRAN1(INTEGER phase, INTEGER kind, SINGLE* work, SINGLE& value) {
  if (!guarded("UTRAN1")) return;
  value = static_cast<SINGLE>(phase * kind) * work[0];
}

// Liquid viscosity interpolated in a table of the method data: value 1 the
// point count (2 to 10), value 2 the option (1 linear in T, 2 ln(mu) linear
// in 1/T), temperatures from value 11 and viscosities from value 21, both in
// input units; outside the table the end pairs extrapolate.
void UTRAN2(INTEGER phase, INTEGER kind, SINGLE* work, SINGLE& value) {
  if (!guarded("UTRAN2")) return;
  if (phase != 2 || kind != utr::kViscosity) return;
  const SINGLE np = g_umd.d(1);
  if (np < 0.5f) return;
  const int n = std::clamp(static_cast<int>(std::lround(np)), 2, 10);
  const int opt = g_umd.d(2) < 0.5f ? 1 : static_cast<int>(std::lround(g_umd.d(2)));
  auto absolute = [](REAL t) { return g_ufact.t_factor * t + g_ufact.t_offset; };
  REAL ta[10], mu[10];
  for (int k = 0; k < n; ++k) {
    ta[k] = absolute(g_umd.d(11 + k));
    mu[k] = g_umd.d(21 + k);
    if (!(ta[k] > 0) || !(mu[k] > 0) || (k > 0 && !(ta[k] > ta[k - 1]))) {
      OTLINE(" UTRAN2: VISCOSITY TABLE TEMPERATURES MUST BE POSITIVE AND INCREASING, VALUES POSITIVE");
      value = 0.0f;
      return;
    }
  }
  const REAL t = absolute(work[1]);
  int j = 1;
  while (j < n - 1 && t > ta[j]) ++j;
  const int i = j - 1;
  REAL v = 0;
  if (opt == 2 && t > 0) {
    const REAL f = (1.0 / t - 1.0 / ta[i]) / (1.0 / ta[j] - 1.0 / ta[i]);
    v = std::exp(std::log(mu[i]) + f * (std::log(mu[j]) - std::log(mu[i])));
  } else {
    v = mu[i] + (t - ta[i]) * (mu[j] - mu[i]) / (ta[j] - ta[i]);
  }
  value = static_cast<SINGLE>(v);
}

}  // namespace tvx
