// Shared helpers of the sample database tests: VFLASH type 1 of a
// composition under a stream's method set, and a stream attribute of the
// open database as the reader gives it in the internal unit set.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/tarvex.h"
#include "tests/flash/answerlog.hpp"

namespace tvx::dbtest {

// VFLASH type 1 at t (K) and p (kPa); enthalpies in kJ/kmol (the sample's
// metric input set gives J/kmol).
struct SampleFlash {
  double t = 0, p = 0, hv = 0, hl = 0, hw = 0, fv = 0, fl = 0, fw = 0;
  double sv = 0, sl = 0, sw = 0;  // phase entropies as VFLASH answers them
  std::vector<double> y, x, w;
  int status = 99;
  double h() const { return fv * hv + fl * hl + fw * hw; }
  double s() const { return fv * sv + fl * sl + fw * sw; }
};

inline SampleFlash sample_vflash(const std::string& id, std::vector<double> z, double t, double p) {
  SampleFlash o;
  const int debug = 0, type = 1, nc = static_cast<int>(z.size()), iesti = 0, itmax = 100;
  const double pin = p * 1000.0, zero = 0.0, tol = 1e-7;
  double& sv = o.sv;
  double& sl = o.sl;
  double& sw = o.sw;
  o.y.assign(z.size(), 0.0);
  o.x.assign(z.size(), 0.0);
  o.w.assign(z.size(), 0.0);
  ::VFLASH(&debug, id.data(), static_cast<int>(id.size()), &t, &pin, &zero, &zero, &zero, z.data(),
           &type, &nc, &iesti, &zero, &zero, &itmax, &tol, &o.t, &o.p, &o.hv, &o.hl, &o.hw, &sv,
           &sl, &sw, &o.fv, &o.fl, &o.fw, o.y.data(), o.x.data(), o.w.data(), &o.status);
  answerlog::Line("VFLASH1")
      .put({t, pin})
      .put(z.data(), z.size())
      .status(o.status)
      .put({o.t, o.p, o.hv, o.hl, o.hw, sv, sl, sw, o.fv, o.fl, o.fw})
      .put(o.y.data(), o.y.size())
      .put(o.x.data(), o.x.size())
      .put(o.w.data(), o.w.size());
  o.p /= 1000.0;
  o.hv /= 1000.0;
  o.hl /= 1000.0;
  o.hw /= 1000.0;
  return o;
}

// A real stream attribute of stream id in the internal unit set (single
// precision, as the reader stores it); empty after a failed query.
inline std::vector<float> stream_values(const std::string& id, const std::string& attr) {
  std::vector<float> v(TARVEX_MAX_VALUES, -7.0f);
  int n = 0, iuom = 1, idim = 0, ierr = -1;
  const std::string cls = "STREAM";
  ::PADATR(cls.data(), static_cast<int>(cls.size()), attr.data(), static_cast<int>(attr.size()),
           id.data(), static_cast<int>(id.size()), v.data(), &n, &iuom, &idim, &ierr);
  EXPECT_EQ(ierr, 0) << id << " " << attr;
  v.resize(ierr == 0 ? static_cast<std::size_t>(n) : 0u);
  return v;
}

inline double stream_value(const std::string& id, const std::string& attr) {
  const std::vector<float> v = stream_values(id, attr);
  EXPECT_EQ(v.size(), 1u) << id << " " << attr;
  return v.empty() ? 0.0 : v[0];
}

}  // namespace tvx::dbtest
