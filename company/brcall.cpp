#include "company/brcall.hpp"

#include "company/bgnfug.hpp"
#include "company/brinit.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

namespace {
constexpr INTEGER kMsgAboveLimit = 1040010050;
}  // namespace

void bxnorm(INTEGER n, REAL* x) {
  REAL sum = 0.0;
  g_pkg_br.BXNORM(&n, x, &sum);
}

DogwoodCall::DogwoodCall(INTEGER n, REAL tk, REAL pk, const REAL* z) : nc(n) {
  BRINIT(nc);
  t = DMCONV(tk, dmtab::kTemperature, dmtab::kSetInternal, g_dmref.w(dmref::kRankine));
  p = DMCONV(pk, dmtab::kPressure, dmtab::kSetInternal, g_dmref.w(dmref::kPsia));
  work_ = ICMGTR(nc, 0);
  if (work_ == 0) return;  // no components: nothing to normalise
  x = cm_rptr(work_ + 1);
  for (INTEGER i = 0; i < nc; ++i) x[i] = z[i];
  bxnorm(nc, x);
}

DogwoodCall::~DogwoodCall() {
  if (work_ != 0) CMFRER(work_);  // an empty array has no storage to free
}

void DogwoodCall::check(REAL value, Str item) {
  const REAL limit = g_gpr.r(gpr::kLimit);
  if (is_undef(value) || !(value > limit)) return;
  msg_name(1, item);
  msg_real(1, value);
  msg_real(2, limit);
  ERRREG(kMsgAboveLimit);
}

}  // namespace tvx
