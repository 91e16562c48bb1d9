#include "thermo/cltrn.hpp"

#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

namespace {

// What every template does until a client writes its method there: the
// method is not provided, so no value of it exists.
void not_provided(REAL& qd, REAL& qp, INTEGER& ierr) {
  qd = kUndefReal;
  qp = kUndefReal;
  ierr = kClNotProvided;
}

}  // namespace

#define TVX_CLIENT_TEMPLATE(NAME)                                                              \
  void NAME(INTEGER /*iprop*/, INTEGER /*iphase*/, INTEGER /*iwat*/, INTEGER /*nv*/, REAL /*t*/, \
            REAL /*p*/, const REAL* /*ydry*/, const REAL* /*xdry*/, const REAL* /*y*/,           \
            const REAL* /*x*/, REAL /*fln*/, REAL /*fwn*/, REAL& qd, REAL& qp, INTEGER& ierr) {  \
    not_provided(qd, qp, ierr);                                                                \
  }
TVX_CLIENT_TEMPLATE(CLTRN1)
TVX_CLIENT_TEMPLATE(CLTRN2)
TVX_CLIENT_TEMPLATE(CLTRN3)
TVX_CLIENT_TEMPLATE(CLTRN4)
TVX_CLIENT_TEMPLATE(CLTRN5)
#undef TVX_CLIENT_TEMPLATE

void CLTRN(INTEGER iprop, INTEGER iphase, INTEGER iwat, INTEGER nv, INTEGER code, REAL t, REAL p,
           const REAL* ydry, const REAL* xdry, const REAL* y, const REAL* x, REAL fl, REAL fwat,
           REAL& qd, REAL& qp, INTEGER& ierr) {
  REAL fln = 0.0, fwn = 0.0;
  if (iphase != 0 && fl + fwat > 0) {
    fln = fl / (fl + fwat);
    fwn = fwat / (fl + fwat);
  }
  ierr = 0;
  static constexpr ClientTransport* kTemplates[] = {CLTRN1, CLTRN2, CLTRN3, CLTRN4, CLTRN5};
  if (code < kClFirstCode || code > kClLastCode) return;
  kTemplates[code - kClFirstCode](iprop, iphase, iwat, nv, t, p, ydry, xdry, y, x, fln, fwn, qd,
                                  qp, ierr);
  switch (ierr) {
    case kClWarning:
      ERRREG(kMsgClWarning);
      break;
    case kClNotProvided:
      ERRREG(kMsgClNotProvided);
      break;
    case kClFatal:
      ERRREG(kMsgClFatal);
      ERABRQ("THERMO", "CLTRN", " ", "CLIENT TRANSPORT METHOD FAILED");
    default:
      break;
  }
}

}  // namespace tvx
