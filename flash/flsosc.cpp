#include "flash/flsosc.hpp"

#include <cmath>
#include <string>

#include "flash/flwrk.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/cpu.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

namespace {

constexpr int kStatFlastp = 4;  // isothermal flash calls: the flash number of the notes

void value_line(INTEGER iout, Str head, INTEGER i, REAL v) {
  FLine l;
  l.A(head);
  if (i > 0) l.I(3, i).A(")=");
  funit_write(iout, l.E(16, 8, v).str());
}

}  // namespace

void FLSOSC(INTEGER mode, Str name, INTEGER& iosc, INTEGER iter, INTEGER ifirst, INTEGER& ndet,
            REAL teta, REAL* tetasv, INTEGER nh, INTEGER iout, INTEGER iprint, INTEGER msglvl) {
  if (mode == 0) {
    iosc = 0;
    ndet = 0;
    for (INTEGER i = 0; i < nh; ++i) tetasv[i] = kOscEmpty;
    return;
  }
  if (iosc != 1 && iter >= ifirst) {
    const REAL tol = std::fabs(kOscRelTol * teta);
    INTEGER matches = 0, closest = 0;
    for (INTEGER i = 0; i < nh; ++i) {
      const REAL d = std::fabs(tetasv[i] - teta);
      if (d <= tol) ++matches;
      if (closest == 0 || d < std::fabs(tetasv[closest - 1] - teta)) closest = i + 1;
    }
    if (matches == 0) {
      if (iprint >= 2 && teta < 100.0 && closest > 0) {
        const REAL d = std::fabs(tetasv[closest - 1] - teta);
        FLine l;
        l.A(" CLOSEST  TETASV(").I(3, closest).A(")=").E(16, 8, tetasv[closest - 1]);
        l.A("                TETA=").E(16, 8, teta).A("   REL DIF=").E(12, 4, teta > 0 ? d / teta : d);
        funit_write(iout, l.str());
      }
    } else {
      iosc = 1;
      ++ndet;
      const bool same = matches == nh;
      FLine text;
      text.A(name).A(" (").I(6, g_calls.calls(kStatFlastp)).A(" ) - ")
          .A(same ? "ALL THE SAME" : "OSCILLATION DETECTED").A(" - ITER=").I(5, iter);
      if (ndet == 1) {
        INTEGER& ctr = g_flw.ctr(flw::kCtrFlashNotes);
        ++ctr;
        if (ctr <= kFlashNoteLimit && iprint >= msglvl) {
          msg_text(text.str());
          ERRREG(kFlashNoteKey);
        }
      }
      if (iprint >= 1) {
        std::string squeezed(text.str());
        for (std::size_t p = squeezed.find("  "); p != std::string::npos; p = squeezed.find("  "))
          squeezed.erase(p, 1);
        funit_write(iout, "");
        funit_write(iout, " ** WARNING ** " + squeezed);
        for (INTEGER i = same ? nh - 1 : 1; i <= nh; ++i)
          if (i >= 1) value_line(iout, "   TETASV(", i, tetasv[i - 1]);
        value_line(iout, "         TETA=", 0, teta);
        funit_write(iout, "");
      }
    }
  }
  for (INTEGER i = 1; i < nh; ++i) tetasv[i - 1] = tetasv[i];
  if (nh > 0) tetasv[nh - 1] = teta;
}

}  // namespace tvx
