// The flash-services run, in process: an input decoded into one call of
// VFLASH, VPROPS or UFLSH (type, temperature, pressure, enthalpy, entropy,
// vapour fraction, composition, iteration limit, tolerance, stream
// identifier, phase, counts) on a builder sample opened once. Each call
// must return with a status of its documented list, outputs finite (or the
// undefined value), zero on an error, nothing written past the lengths the
// call documents, and the caller's inputs as given (VFLASH and VPROPS
// normalise the composition in place on a call they accept). A value that
// is not finite or not physical may never be flashed. Each broken rule is
// a finding: the run answers its description.
#pragma once
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cfloat>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "dbaccess/open2.hpp"
#include "dbaccess/padata.hpp"
#include "flashdrv/uflsh.hpp"
#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "fuzz/dbsweep.hpp"
#include "fuzz/svcinput.hpp"
#include "include/tarvex.h"
#include "runtime/dmconv.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::fuzz {

// Opens sample k (built once into the scratch folder) unless it is the open
// one. False when it cannot be opened.
inline bool open_service_sample(int k) {
  static int open = -1;
  static bool built[kSvcSamples] = {};
  const std::string support = std::string(TVX_DATA_DIR) + "/tarvx.sp";
  const std::string stem = scratch_dir() + "/svc" + std::to_string(k);
  if (open == k && t8_database_open()) return true;
  if (open >= 0) ::PACLOS();
  open = -1;
  if (!built[k]) {
    std::string err;
    const DatabaseSpec spec = k == 0 ? sample_gas_plant(support) : vlle_sample(support);
    if (!build_database(stem, spec, err)) return false;
    built[k] = true;
  }
  const std::string work = std::string(TVX_DATA_DIR) + "/";
  int iout = -5, ierr = -1, nc = 0, ns = 0, nu = 0;
  ::PAOPEN(stem.data(), static_cast<int>(stem.size()), work.data(), static_cast<int>(work.size()),
           &iout, &ierr);
  if (ierr != 0) return false;
  ::PAMISC(&nc, &ns, &nu, &ierr);
  if (ierr != 0) return false;
  open = k;
  return true;
}

// A stream identifier: one of the open sample's, or a damaged one.
inline std::string stream_id(ByteReader& in) {
  const QueryIndex& q = g_paidx;
  const int s = in.byte();
  const int ns = std::clamp(q.nstrm, 0, pa::kMaxStreams);
  if (s < 224 && ns > 0) return std::string(q.strm_id[static_cast<std::size_t>(s % ns)].view());
  switch (s % 4) {
    case 0: return "";
    case 1: return "            ";
    case 2: return "feed";
    default: {
      std::string t(in.byte() % 24, ' ');
      for (char& c : t) c = static_cast<char>(in.byte());
      return t;
    }
  }
}

// Words past the documented lengths of an output array must keep this.
inline constexpr int kGuard = 16;
inline constexpr double kGuardValue = 7.25;

struct SvcCheck {
  std::string findings;
  void fail(const std::string& what) {
    if (findings.size() < 2000) findings += what + "; ";
  }
  void finite(double v, const std::string& what) {
    if (!std::isfinite(v)) fail(what + " not finite (" + std::to_string(v) + ")");
  }
  template <class T>
  void guard(const std::vector<T>& a, std::size_t from, const std::string& what) {
    for (std::size_t i = from; i < a.size(); ++i)
      if (a[i] != static_cast<T>(kGuardValue)) return fail(what + " written past its length");
  }
};

// Sum of non-negative finite amounts; NaN when one is not.
inline double amount_sum(const double* z, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) {
    if (!(std::isfinite(z[i]) && z[i] >= 0)) return NAN;
    s += z[i];
  }
  return s;
}

// The composition as the call normalised it: each entry the given one over
// the sum (to rounding).
inline bool normalised(const std::vector<double>& given, const std::vector<double>& now, int n) {
  const double sum = amount_sum(given.data(), n);
  for (int i = 0; i < n; ++i)
    if (std::fabs(now[i] - given[i] / sum) > 1e-12 * (1 + std::fabs(given[i] / sum))) return false;
  return true;
}

inline bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The component count the caller passes: mostly the problem's.
inline int count_of(ByteReader& in, int nc) {
  const int s = in.byte();
  if (s < 232) return nc;
  const int odd[] = {0, nc - 1, nc + 1, -1, INT_MIN, svr::kMaxComp + 1, INT_MAX, 2 * nc};
  return odd[s % 8];
}

// Caller's composition arrays: at least the problem's count (what a call
// that checked nothing would touch), then guard words.
inline std::size_t array_len(int ncomp, int nc) {
  return static_cast<std::size_t>(std::clamp(ncomp, nc, 2 * svr::kMaxComp)) + kGuard;
}

inline bool vflash_status_known(int st, int type) {
  const bool frac = type == vfl::kFractionType;
  auto in = [&](int base, int lo, int hi) { return st <= base - lo && st >= base - hi; };
  return st == vfl::kDone || st == vfl::kNoComposition || st == vfl::kNoStream ||
         st == vfl::kBadCount || st == vfl::kNoDatabase || st == vfl::kBadType ||
         st == vfl::kBadValue || st == vfl::kUnusable || st == vfl::kNotAvailable ||
         (!frac && in(vfl::kFlash, 1, 7)) ||
         (frac && (in(vfl::kBubble, 1, 6) || in(vfl::kDew, 1, 6) || in(vfl::kSearch, 1, 6) ||
                   st == vfl::kScanLimit || st == vfl::kBracketLimit || st == vfl::kNoFraction)) ||
         in(vfl::kVapEntropy, 1, 5) || in(vfl::kLiqEntropy, 1, 5);
}

inline void fuzz_vflash(ByteReader& in, int nc, SvcCheck& c) {
  const int type = in.integer(1, 12);
  const std::string id = stream_id(in);
  const double t = in.real(100, 800), p = in.real(1e4, 3e7), vfrac = in.real(0, 1),
               h = in.real(-4e8, 1e8), s = in.real(-4e5, 1e5);
  const int ncomp = count_of(in, nc);
  std::vector<double> comp(array_len(ncomp, nc), kGuardValue);
  for (int i = 0; i < nc; ++i) comp[static_cast<std::size_t>(i)] = in.real(0, 1);
  const int iesti = in.byte() % 2, itmax = in.integer(1, 200);
  const double hmin = in.real(-4e8, 1e8), hmax = in.real(-4e8, 1e8), tol = in.real(1e-10, 1e-3);
  const int debug = 0;
  const std::vector<double> given = comp;
  const double scalars[] = {t, p, vfrac, h, s, hmin, hmax, tol};
  double o[11];
  std::fill_n(o, 11, kGuardValue);
  std::vector<double> xv(comp.size(), kGuardValue), xl = xv, xw = xv;
  int st = 99;
  ::VFLASH(&debug, id.data(), static_cast<int>(id.size()), &t, &p, &vfrac, &h, &s, comp.data(),
           &type, &ncomp, &iesti, &hmin, &hmax, &itmax, &tol, &o[0], &o[1], &o[2], &o[3], &o[4],
           &o[5], &o[6], &o[7], &o[8], &o[9], &o[10], xv.data(), xl.data(), xw.data(), &st);
  const double now[] = {t, p, vfrac, h, s, hmin, hmax, tol};
  if (std::memcmp(scalars, now, sizeof now) != 0) c.fail("VFLASH wrote an input");
  if (!vflash_status_known(st, type)) c.fail("VFLASH status " + std::to_string(st) + " not documented");
  // A vapour-fraction answer has the fraction asked within the tolerance.
  if (st == vfl::kDone && type == vfl::kFractionType && !(std::fabs(o[8] - vfrac) <= tol))
    c.fail("VFLASH type 12 fraction beyond the tolerance");
  const std::size_t n = static_cast<std::size_t>(nc);
  for (int k = 0; k < 11; ++k) c.finite(o[k], "VFLASH output " + std::to_string(k + 1));
  for (const auto* x : {&xv, &xl, &xw}) {
    for (std::size_t i = 0; i < n; ++i) c.finite((*x)[i], "VFLASH phase composition");
    c.guard(*x, n, "VFLASH phase composition");
  }
  c.guard(comp, n, "VFLASH composition");
  if (st == vfl::kBadCount || st == vfl::kNoDatabase) {
    for (const auto* x : {&xv, &xl, &xw})
      if (std::any_of(x->begin(), x->end(), [](double v) { return v != kGuardValue; }))
        c.fail("VFLASH wrote the arrays of a call of another count");
  } else if (st != vfl::kDone) {
    if (std::any_of(o, o + 11, [](double v) { return v != 0.0; }))
      c.fail("VFLASH error " + std::to_string(st) + " left an output set");
    for (const auto* x : {&xv, &xl, &xw})
      if (std::any_of(x->begin(), x->begin() + nc, [](double v) { return v != 0.0; }))
        c.fail("VFLASH error " + std::to_string(st) + " left a phase composition set");
  }
  if (st <= vfl::kBadCount && st >= vfl::kUnusable && st != vfl::kUnusable && !same_bits(comp, given))
    c.fail("VFLASH input status " + std::to_string(st) + " changed the composition");
  if (st == vfl::kDone) {
    // Everything the call took must have been a sound input.
    const bool fixes_t = type == 1 || type == 2 || type == 4 || type == 6 || type == 8 || type == 10;
    const bool fixes_p = !fixes_t || type == 1;
    if (!(std::isfinite(t) && std::isfinite(p)) || (fixes_t && !(t > 0)) || (fixes_p && !(p > 0)))
      c.fail("VFLASH flashed a temperature or pressure not finite or not physical");
    if (!(amount_sum(given.data(), nc) > 0)) c.fail("VFLASH flashed a composition not sound");
    else if (!normalised(given, comp, nc)) c.fail("VFLASH composition not normalised as given");
    if ((type == 2 || type == 3) && !std::isfinite(h)) c.fail("VFLASH flashed an enthalpy not finite");
    if ((type == 8 || type == 9) && !std::isfinite(s)) c.fail("VFLASH flashed an entropy not finite");
    if (type == vfl::kFractionType &&
        (!(vfrac >= 0 && vfrac <= 1) || itmax == 0 || itmax < -vfl::kMaxIter ||
         itmax > vfl::kMaxIter || !(tol > 0)))
      c.fail("VFLASH searched with a fraction, limit or tolerance out of range");
    for (int k = 8; k < 11; ++k)
      if (!(o[k] >= 0 && o[k] <= 1 + 1e-9)) c.fail("VFLASH phase fraction outside 0..1");
  }
}

inline bool vprops_status_known(int st) {
  return st == vpr::kDone || st == vpr::kNoComposition || st == vpr::kNoStream ||
         st == vpr::kBadCount || st == vpr::kNoDatabase || st == vpr::kBadPhase ||
         st == vpr::kBadValue || st == vpr::kUnusable || st == vpr::kNotAvailable ||
         st == vpr::kTransport ||
         st == vpr::kEnthalpy || st == vpr::kEntropy || st == vpr::kCompress ||
         st == vpr::kVolume || st == vpr::kNoPhase || st == vpr::kUnphysical ||
         (st <= vpr::kFlash - 1 && st >= vpr::kFlash - 7);
}

inline void fuzz_vprops(ByteReader& in, int nc, SvcCheck& c) {
  const std::string id = stream_id(in);
  const double t = in.real(100, 800), p = in.real(1e4, 3e7);
  const int phase = in.integer(1, 2), ncomp = count_of(in, nc), nprop = in.integer(1, vpr::kProps);
  std::vector<double> comp(array_len(ncomp, nc), kGuardValue);
  for (int i = 0; i < nc; ++i) comp[static_cast<std::size_t>(i)] = in.real(0, 1);
  const std::vector<double> given = comp;
  std::vector<double> props(vpr::kProps + kGuard, kGuardValue);
  const int debug = 0;
  int st = 99;
  ::VPROPS(&debug, id.data(), static_cast<int>(id.size()), &t, &p, comp.data(), &phase, &ncomp,
           &nprop, props.data(), &st);
  if (!vprops_status_known(st)) c.fail("VPROPS status " + std::to_string(st) + " not documented");
  const bool count_ok = nprop >= 1 && nprop <= vpr::kProps;
  const std::size_t written = count_ok ? static_cast<std::size_t>(nprop) : 0;
  c.guard(props, written, "VPROPS properties");
  c.guard(comp, static_cast<std::size_t>(nc), "VPROPS composition");
  for (std::size_t k = 0; k < written; ++k) {
    c.finite(props[k], "VPROPS property " + std::to_string(k + 1));
    if (st != vpr::kDone && props[k] != 0.0 && !(st == vpr::kTransport && k >= 3))
      c.fail("VPROPS error " + std::to_string(st) + " left property " + std::to_string(k + 1) + " set");
  }
  if (st <= vpr::kBadCount && st >= vpr::kBadValue && !same_bits(comp, given))
    c.fail("VPROPS input status " + std::to_string(st) + " changed the composition");
  if (st == vpr::kDone) {
    if (!(std::isfinite(t) && t > 0 && std::isfinite(p) && p > 0))
      c.fail("VPROPS took a temperature or pressure not finite or not physical");
    if (!(amount_sum(given.data(), nc) > 0)) c.fail("VPROPS took a composition not sound");
  }
  // A sound answer is a phase that can exist: heat capacity, compressibility
  // and wet volume above zero (the transport status keeps these set).
  if (st == vpr::kDone || st == vpr::kTransport)
    for (int k : {vpr::kCp, vpr::kZ, vpr::kWetVol})
      if (static_cast<std::size_t>(k) <= written && !(props[static_cast<std::size_t>(k - 1)] > 0))
        c.fail("VPROPS status " + std::to_string(st) + " with property " + std::to_string(k) +
               " not above zero");
}

inline void fuzz_uflsh(ByteReader& in, int nc, SvcCheck& c) {
  const int type = in.integer(1, ufl::kTypes);
  const std::size_t words = static_cast<std::size_t>(svr::kHeader + nc);
  std::vector<float> feed(words + kGuard, static_cast<float>(kGuardValue));
  feed[svr::kRate - 1] = static_cast<float>(in.real(0, 1000));
  feed[svr::kTemp - 1] =
      static_cast<float>(DMCONV(in.real(100, 800), 1, dmtab::kSetSi, dmtab::kSetInput));
  feed[svr::kPres - 1] =
      static_cast<float>(DMCONV(in.real(10, 30000), 4, dmtab::kSetSi, dmtab::kSetInput));
  feed[svr::kEnth - 1] = static_cast<float>(in.real(-1e8, 1e7));
  for (int w = svr::kEnth + 1; w <= svr::kHeader; ++w)
    feed[static_cast<std::size_t>(w - 1)] = static_cast<float>(in.byte() < 240 ? 0.0 : in.real(-1, 1));
  double sum = 0;
  for (int i = 1; i <= nc; ++i) {
    const float v = static_cast<float>(in.real(0, 100));
    feed[static_cast<std::size_t>(svr::comp(i) - 1)] = v;
    sum += v;
  }
  // Mostly a feed whose rate is the sum of its component rates.
  if (in.byte() < 128 && std::isfinite(sum) && sum > 0) feed[svr::kRate - 1] = static_cast<float>(sum);
  const std::vector<float> given = feed;
  std::vector<float> vap(words + kGuard, static_cast<float>(kGuardValue)), liq = vap, wat = vap,
      aux(static_cast<std::size_t>(nc) + kGuard, static_cast<float>(kGuardValue));
  int st = 99;
  ::UFLSH(feed.data(), vap.data(), liq.data(), wat.data(), aux.data(), &type, &st);
  if (std::memcmp(feed.data(), given.data(), feed.size() * sizeof(float)) != 0)
    c.fail("UFLSH wrote the feed");
  if (st < ufl::kDone || st > ufl::kNotAvailable) c.fail("UFLSH status " + std::to_string(st) + " not documented");
  const std::pair<const std::vector<float>*, std::size_t> outs[] = {
      {&vap, words}, {&liq, words}, {&wat, words}, {&aux, static_cast<std::size_t>(nc)}};
  for (const auto& [a, n] : outs) {
    c.guard(*a, n, "UFLSH record");
    for (std::size_t w = 0; w < n; ++w) {
      c.finite((*a)[w], "UFLSH output word " + std::to_string(w + 1));
      if (st >= ufl::kBadType && (*a)[w] != 0.0F)
        c.fail("UFLSH status " + std::to_string(st) + " left output word " + std::to_string(w + 1) + " set");
    }
  }
  if (st == ufl::kDone) {
    const float rate = given[svr::kRate - 1];
    if (!(rate > 0 && rate <= ufl::kMaxRate))
      c.fail("UFLSH flashed a rate not finite or out of range");
    for (int w : {svr::kTemp, svr::kPres})
      if (!std::isfinite(given[static_cast<std::size_t>(w - 1)]))
        c.fail("UFLSH flashed a temperature or pressure not finite");
    if ((type == 2 || type == 3) && !std::isfinite(given[svr::kEnth - 1]))
      c.fail("UFLSH flashed an enthalpy flow not finite");
    for (int i = 1; i <= nc; ++i) {
      const float v = given[static_cast<std::size_t>(svr::comp(i) - 1)];
      if (!(std::isfinite(v) && v >= 0)) c.fail("UFLSH flashed a component rate not sound");
    }
  }
}

// One input of the run. Empty when every rule held, else the findings.
inline std::string run_services_input(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const int head = in.byte();
  if (!open_service_sample(head / 128 % kSvcSamples)) return "the sample could not be opened";
  const int nc = std::clamp(g_paidx.ncomp, 1, svr::kMaxComp);
  SvcCheck c;
  switch (head % 3) {
    case 0: fuzz_vflash(in, nc, c); break;
    case 1: fuzz_vprops(in, nc, c); break;
    default: fuzz_uflsh(in, nc, c); break;
  }
  return c.findings;
}


}  // namespace tvx::fuzz
