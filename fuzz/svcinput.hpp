// Inputs of the flash-services run (fuzz/svcfuzz.hpp): the reader that
// decodes the fuzzer's bytes into the fields of one call, the writer that
// encodes a call so that the reader gives it back, and the seed calls.
#pragma once
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "flashdrv/uflsh.hpp"
#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"

namespace tvx::fuzz {

// Reads the fuzzer's bytes front to back; past the end every byte is 0, so
// that a short input still decodes into a whole call of typical values.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  std::uint8_t byte() { return at_ < n_ ? p_[at_++] : 0; }
  template <class T>
  T raw() {
    unsigned char b[sizeof(T)];
    for (unsigned char& c : b) c = byte();
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
  }

  // Selector bytes of real(): below kRealRaw a value of the field's typical
  // range [lo, hi] (two bytes place it); kRealRaw .. kRealNamed - 1 the next
  // eight bytes as a double; from kRealNamed one of the values that break
  // careless code.
  static constexpr double kRealSpecial[] = {
      NAN, INFINITY, -INFINITY, 0.0, -0.0, 1e300, -1e300, -1.5e35, 1e-300, 4.9e-324, 3.5e38,
      -3.5e38, 1e20, 1.01e20, -1.0, 1e6, 1e-30, DBL_MAX, -DBL_MAX, 2.0, 1.0};
  static constexpr int kRealNamed = 256 - static_cast<int>(std::size(kRealSpecial));
  static constexpr int kRealRaw = kRealNamed - 8;
  double real(double lo, double hi) {
    const int s = byte();
    if (s >= kRealNamed) return kRealSpecial[s - kRealNamed];
    if (s >= kRealRaw) return raw<double>();
    const double t = (s * 256.0 + byte()) / (kRealRaw * 256.0 - 1.0);
    return lo + (hi - lo) * t;
  }
  // Selector bytes of integer(): below kIntRaw an integer in [lo, hi];
  // kIntRaw .. kIntNamed - 1 the next four bytes; from kIntNamed an edge value.
  static constexpr int kIntSpecial[] = {INT_MIN, INT_MIN + 1, -100000, -1, 0, INT_MAX, 100000, 10001};
  static constexpr int kIntNamed = 256 - static_cast<int>(std::size(kIntSpecial));
  static constexpr int kIntRaw = kIntNamed - 4;
  int integer(int lo, int hi) {
    const int s = byte();
    if (s >= kIntNamed) return kIntSpecial[s - kIntNamed];
    if (s >= kIntRaw) return raw<int>();
    return lo + s % (hi - lo + 1);
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_, at_ = 0;
};

// The samples a services input runs on: the gas plant (two phases and free
// water) and the vapour-liquid-liquid sample (a second liquid).
inline constexpr int kSvcSamples = 2;

// The writer of inputs the reader decodes as given: the seeds of the run
// (make fuzz writes them with mkseed) and the replayed cases of test_fuzz.
class ByteWriter {
 public:
  ByteWriter& byte(int b) {
    out_.push_back(static_cast<char>(b));
    return *this;
  }
  ByteWriter& real(double v) {
    byte(ByteReader::kRealRaw);
    return bytes(v);
  }
  ByteWriter& integer(int v) {
    byte(ByteReader::kIntRaw);
    return bytes(v);
  }
  ByteWriter& reals(const std::vector<double>& v) {
    for (double x : v) real(x);
    return *this;
  }
  const std::string& str() const { return out_; }

 private:
  template <class T>
  ByteWriter& bytes(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof v);
    out_.append(b, sizeof b);
    return *this;
  }
  std::string out_;
};

// The first byte of an input: the sample and the service.
enum class Service { kVflash = 0, kVprops = 1, kUflsh = 2 };
inline int head_byte(int sample, Service s) {
  for (int b = sample * 128; b < sample * 128 + 128; ++b)
    if (b % 3 == static_cast<int>(s)) return b;
  return 0;
}

// One call of each service, its fields in the order the run decodes them.
// Stream: the index of the open sample's stream; the component count is the
// sample's.
struct VflashCall {
  int sample = 0, type = 1, stream = 0;
  double t = 250, p = 2e6, vfrac = 0.5, h = 0, s = 0;
  std::vector<double> z;
  int iesti = 0, itmax = 100;
  double hmin = 0, hmax = 0, tol = 1e-7;
  std::string encode() const {
    ByteWriter w;
    w.byte(head_byte(sample, Service::kVflash)).integer(type).byte(stream);
    w.real(t).real(p).real(vfrac).real(h).real(s).byte(0).reals(z).byte(iesti).integer(itmax);
    return w.real(hmin).real(hmax).real(tol).str();
  }
};
struct VpropsCall {
  int sample = 0, stream = 0;
  double t = 250, p = 2e6;
  int phase = 1, nprop = vpr::kProps;
  std::vector<double> z;
  std::string encode() const {
    ByteWriter w;
    w.byte(head_byte(sample, Service::kVprops)).byte(stream).real(t).real(p);
    return w.integer(phase).byte(0).integer(nprop).reals(z).str();
  }
};
// UFLSH: temperature K and pressure kPa, converted to the input set.
struct UflshCall {
  int sample = 0, type = 1;
  double rate = 1, t = 250, p = 2000, h = 0;
  std::vector<double> z;
  std::string encode() const {
    ByteWriter w;
    w.byte(head_byte(sample, Service::kUflsh)).integer(type).real(rate).real(t).real(p).real(h);
    for (int k = svr::kEnth + 1; k <= svr::kHeader; ++k) w.byte(0);
    return w.reals(z).byte(255).str();
  }
};

// Seeds: each service on each sample through its types, and the bad inputs
// the service tests refuse (the iteration limit INT_MIN of the fraction
// search among them).
inline std::vector<std::pair<std::string, std::string>> service_seed_inputs() {
  std::vector<std::pair<std::string, std::string>> out;
  const std::vector<double> gas = {0.5, 0.1, 0.2, 0.2, 0.0, 0.0, 0.0};
  const std::vector<double> wet = {0.45, 0.1, 0.15, 0.15, 0.02, 0.03, 0.1};
  const std::vector<double> vlle = {0.3, 0.2, 0.5};
  const double nan = NAN, inf = INFINITY;
  for (int sample = 0; sample < kSvcSamples; ++sample) {
    const std::vector<double>& z = sample == 0 ? wet : vlle;
    const std::string tag = sample == 0 ? "gas" : "vlle";
    for (int type = 1; type <= vfl::kFractionType; ++type) {
      VflashCall c;
      c.sample = sample;
      c.type = type;
      c.z = z;
      c.h = -9.0e7;
      c.s = -1.2e5;
      out.emplace_back("vflash_" + tag + "_type" + std::to_string(type), c.encode());
    }
    for (int phase = 1; phase <= 2; ++phase) {
      VpropsCall c;
      c.sample = sample;
      c.phase = phase;
      c.z = z;
      out.emplace_back("vprops_" + tag + "_phase" + std::to_string(phase), c.encode());
    }
    for (int type = 1; type <= ufl::kTypes; ++type) {
      UflshCall c;
      c.sample = sample;
      c.type = type;
      c.z = z;
      c.h = -9.0e4;
      out.emplace_back("uflsh_" + tag + "_type" + std::to_string(type), c.encode());
    }
  }
  auto vf = [&](const char* name, auto set) {
    VflashCall c;
    c.z = gas;
    set(c);
    out.emplace_back(name, c.encode());
  };
  vf("vflash_itmax_int_min", [](VflashCall& c) { c.type = 12; c.itmax = INT_MIN; });
  vf("vflash_t_minus_inf", [&](VflashCall& c) { c.t = -inf; });
  vf("vflash_t_undefined_type8", [](VflashCall& c) { c.type = 8; c.t = -1.5e35; });
  vf("vflash_p_minus_1e300_type12", [](VflashCall& c) { c.type = 12; c.p = -1e300; });
  vf("vflash_negative_entry_type12", [](VflashCall& c) { c.type = 12; c.z[1] = -0.1; });
  vf("vflash_h_1e300_type3", [](VflashCall& c) { c.type = 3; c.h = 1e300; });
  auto uf = [&](const char* name, auto set) {
    UflshCall c;
    c.z = gas;
    set(c);
    out.emplace_back(name, c.encode());
  };
  uf("uflsh_p_nan_type5", [&](UflshCall& c) { c.type = 5; c.p = nan; });
  uf("uflsh_p_nan_type7", [&](UflshCall& c) { c.type = 7; c.p = nan; });
  uf("uflsh_h_nan_type2", [&](UflshCall& c) { c.type = 2; c.h = nan; });
  uf("uflsh_rate_3.4e38", [](UflshCall& c) { c.rate = 3.4e38; });
  uf("uflsh_component_negative", [](UflshCall& c) { c.z[2] = -0.1; });
  VpropsCall vp;
  vp.z = gas;
  vp.nprop = 0;
  out.emplace_back("vprops_nprop_0", vp.encode());
  return out;
}

}  // namespace tvx::fuzz
