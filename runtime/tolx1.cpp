#include "runtime/tolx1.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/tlvlmx.hpp"

namespace tvx {

TolBlock g_tol;

void TOLX1() {
  TolBlock& t = g_tol;
  t.flash_floor = std::max(tol::kFlashFloor, std::pow(10.0, -14));
  t.rw = tol::kDefaults;
  t.v(1) = tol::kVf1;
  t.v(3) = tol::kVf3;
  ICITOL(t.w(tol::kFlashHook), t.v(1), t.v(3));
  t.v(2) = tol::kVf2Factor * t.v(1);
  t.v(4) = tol::kVf4Factor * t.v(3);
}

}  // namespace tvx
