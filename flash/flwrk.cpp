#include "flash/flwrk.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/syinit.hpp"

namespace tvx {

void flash_forget() {
  g_flw = FlashWork{};
  g_fls = FlashState{};
  g_flspec = FlashSpec{};
  g_fl3 = ThreePhaseState{};
  g_flsol = FlashSolver{};
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_flash_forget_registered = sy_register_forget(flash_forget);

namespace {

bool laid_out(int w) {
  const INTEGER p = g_flw.w(w);
  return p != 0 && p != kUnassigned;
}

// True when table word w holds a vector of at least n elements.
bool holds(int w, INTEGER n) { return laid_out(w) && g_flw.n(w) >= n; }

enum class Kind { kReal, kDouble, kInt };

// Lays table word w out as a zeroed vector of n elements of the kind unless
// it already holds one at least that long; a shorter one is released.
void lay_out(int w, INTEGER n, Kind kind) {
  FlashWork& f = g_flw;
  if (holds(w, n)) return;
  if (laid_out(w)) {
    if (kind == Kind::kDouble)
      CMFRED(f.w(w));
    else if (kind == Kind::kReal)
      CMFRER(f.w(w));
    else
      CMFREI(f.w(w));
  }
  f.w(w) = kind == Kind::kDouble ? ICMGTD(n, 1) : (kind == Kind::kReal ? ICMGTR(n, 1) : ICMGTI(n, 1));
  f.n(w) = n;
}

}  // namespace

void FLWRK(INTEGER mode, INTEGER n) {
  if (mode == flw::kModePreset) {
    g_flw.ptr.fill(kUnassigned);
    g_flw.len.fill(0);
    g_flw.counter.fill(0);
    g_flw.kvec = g_flw.kblock = g_flw.kblock_len = 0;
    return;
  }
  const INTEGER m = std::max<INTEGER>(n, 1);
  if (mode == flw::kModeCorrected) {
    if (holds(26, m) && holds(28, m)) return;
    lay_out(26, m, Kind::kInt);
    lay_out(28, m, Kind::kInt);  // pivots of the correction's linear solve
    for (int w : {18, 19, 20, 21, 23, 25, 27}) lay_out(w, m, Kind::kDouble);
    lay_out(22, m * m, Kind::kDouble);
    lay_out(24, m * (m + 1), Kind::kDouble);
    return;
  }
  if (mode != flw::kModeTwoPhase && mode != flw::kModeThreePhase) return;
  if (!holds(16, m))
    for (int w : {13, 14, 15, 16}) lay_out(w, m, Kind::kDouble);
  if (mode != flw::kModeThreePhase || holds(1, m)) return;
  for (int w : {1, 2, 3, 4, 5, 6, 17}) lay_out(w, m, Kind::kReal);
  for (int w : {7, 8, 9, 10, 11, 12}) lay_out(w, m, Kind::kDouble);
}

}  // namespace tvx
