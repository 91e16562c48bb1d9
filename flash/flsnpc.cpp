#include "flash/flsnpc.hpp"

#include <array>
#include <cmath>

#include "flash/flasl1.hpp"
#include "flash/flasl2.hpp"
#include "flash/flhook.hpp"
#include "flash/flsngl.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

void flasl2_search(INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER iprint, INTEGER itpfix,
                   INTEGER& iffail, INTEGER ideriv, const REAL* z, REAL* x, REAL* y, REAL* k,
                   REAL& t, REAL& p, REAL& ftotlq, REAL& fliqhc, REAL& fwater, REAL& fvapor,
                   REAL& zv, REAL& zl, REAL& arg, REAL* aux1, REAL* aux2) {
  FracFlash a;
  a.iout = iout;
  a.ncvl = ncvl;
  a.nctot = nctot;
  a.iprint = iprint;
  a.itpfix = itpfix;
  a.iffail = iffail;
  a.iderv1 = ideriv;
  a.z = z;
  a.x = x;
  a.y = y;
  a.k = k;
  a.t = t;
  a.p = p;
  a.ftotlq = ftotlq;
  a.fliqhc = fliqhc;
  a.fwater = fwater;
  a.fvapor = fvapor;
  a.zv = zv;
  a.zl = zl;
  a.arg14 = arg;
  a.aux1 = aux1;
  a.aux2 = aux2;
  FLASL2(a);
  iffail = a.iffail;
  t = a.t;
  p = a.p;
  ftotlq = a.ftotlq;
  fliqhc = a.fliqhc;
  fwater = a.fwater;
  fvapor = a.fvapor;
  zv = a.zv;
  zl = a.zl;
  arg = a.arg14;
}

FlashFractionSearchFn g_flsnpc_search = &flasl2_search;

namespace {

constexpr INTEGER kSeekT = 1, kSeekP = 2;
constexpr REAL kPsatFloor = 1e-6;  // kPa: a dew pressure estimate below this is not searched
constexpr INTEGER kIphopt = 12;
constexpr INTEGER kKxflag = 1;

bool defined(REAL v) { return v >= kUndefRealTest; }

void trace_const(INTEGER iprint, INTEGER iout, Str what, REAL v, Str from) {
  if (iprint < 1) return;
  FLine l;
  funit_write(iout, l.A(what).E(14, 6, v).A("  FROM ").A(from).str());
}

// Critical constant `rv` (thermo operand item `item`) of component m: the
// method set's own value when it holds one, else the component data; `ask`
// false skips the method set. `from_data` tells where the value came from.
REAL critical(INTEGER iprint, INTEGER iout, Str what, int rv, INTEGER item, INTEGER m, bool ask,
              bool& from_data) {
  from_data = false;
  if (ask) {
    const REAL v = flash_thermo_item(g_ths.current_set, m, item);
    trace_const(iprint, iout, what, v, "THERMO");
    if (defined(v)) return v;
  }
  from_data = true;
  const REAL v = comp_const(rv, m);
  if (defined(v)) trace_const(iprint, iout, what, v, "COMP DATA");
  return v;
}

void verdict(INTEGER iprint, INTEGER iout, Str rel, Str what, bool vapour) {
  if (iprint < 1) return;
  FLine l;
  funit_write(iout, l.A(rel).A(what).A(vapour ? "VAPOR" : "LIQUID").str());
}

}  // namespace

void FLSNPC(INTEGER mm, INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER iprint, INTEGER& iffail,
            INTEGER ideriv, const REAL* z, REAL* x, REAL* y, REAL* k, REAL t, REAL p, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& zv, REAL& zl, REAL& arg) {
  if (iprint >= 1) {
    FLine l;
    funit_write(iout, l.A(" ENTERED FLSNPC T=").E(14, 6, t).A(" P=").E(14, 6, p).A(" MMPURE=")
                          .I(5, mm).str());
  }
  const Vec<REAL> fx(x, nctot), fy(y, nctot), fk(k, nctot);
  iffail = 0;
  fx(mm) = fy(mm) = fk(mm) = 1.0;
  // Once the critical temperature came from the component data, so does
  // the critical pressure.
  bool tc_data = false, other = false;
  const REAL tc = critical(iprint, iout, " CRITICAL TEMPERATURE = ", xpc::kTc, 1, mm, true, tc_data);
  const REAL pc = critical(iprint, iout, " CRITICAL PRESSURE    = ", xpc::kPc, 2, mm, !tc_data, other);
  REAL om = critical(iprint, iout, " OMEGA                = ", xpc::kOmega, 3, mm, true, other);
  if (!defined(om)) {
    om = 0.0;
    trace_const(iprint, iout, " OMEGA                = ", om, "DEFAULT");
  }
  auto leave = [&] {
    if (iprint >= 1) {
      FLine l;
      funit_write(iout, l.A(" LEAVING FLSNPC - IFFAIL=").I(5, iffail).str());
    }
  };
  // Without critical data the phase cannot be settled: the flash fails
  // rather than compare against undefined constants.
  if (!(defined(tc) && tc > 0.0 && defined(pc) && pc > 0.0)) {
    iffail = 1;
    leave();
    return;
  }
  std::array<REAL, kFlsnpcAux> aux1{}, aux2{};
  auto search = [&](INTEGER seek, REAL& ts, REAL& ps) {
    iffail = 0;
    g_flsnpc_search(iout, ncvl, nctot, iprint, seek, iffail, ideriv, z, x, y, k, ts, ps, ftotlq,
                    fliqhc, fwater, fvapor, zv, zl, arg, aux1.data(), aux2.data());
    return iffail == 0;
  };
  if (t > tc) {
    if (iprint >= 1) funit_write(iout, " ABOVE TC - ALL VAPOR");
    fvapor = 1.0;
  } else if (p > pc) {
    if (iprint >= 1) funit_write(iout, " ABOVE PC - ALL LIQUID");
    fvapor = 0.0;
  } else {
    const REAL a = 7.0 * (1.0 + om);
    REAL pd = pc * std::pow(10.0, a / 3.0 * (1.0 - tc / t));
    fvapor = 1.0;
    REAL tt = t;
    bool settled = false;
    if (pd > kPsatFloor && search(kSeekP, tt, pd)) {
      if (iprint >= 1) {
        FLine l;
        funit_write(iout, l.A("DEW POINT PRESSURE = ").E(14, 6, pd).str());
      }
      fvapor = p < pd ? 1.0 : 0.0;
      verdict(iprint, iout, p < pd ? "BELOW" : (p > pd ? "ABOVE" : "EQUAL"),
              " DEW POINT PRESSURE - ALL ", p < pd);
      settled = true;
    }
    if (!settled) {
      if (iprint >= 1) {
        FLine l;
        funit_write(iout, l.A("DEW POINT PRESSURE = ").E(14, 6, pd).A("  TOO LOW").str());
      }
      REAL td = tc / (1.0 + 3.0 * std::log10(pc / p) / a);
      if (td <= 1.0) {
        if (iprint >= 1) {
          FLine l;
          funit_write(iout, l.A("DEW POINT TEMPERATURE = ").E(14, 6, td).A("  TOO LOW").str());
        }
        fvapor = 0.0;
      } else {
        REAL pp = p;
        if (!search(kSeekT, td, pp)) {
          leave();
          return;
        }
        if (iprint >= 1) {
          FLine l;
          funit_write(iout, l.A("DEW POINT TEMPERATURE = ").E(14, 6, td).str());
        }
        fvapor = t > td ? 1.0 : 0.0;
        verdict(iprint, iout, t > td ? "ABOVE" : (t < td ? "BELOW" : "EQUAL"),
                " DEW POINT TEMPERATURE - ALL ", t > td);
      }
    }
  }
  fliqhc = 1.0 - fvapor;
  INTEGER istat = 0, ier = 0;
  g_flash_kvalues(ncvl, nctot, y, x, k, t, p, zv, zl, kIphopt, ideriv, kKxflag, istat, arg, ier);
  if (ier > 0) iffail = 1;
  leave();
}

}  // namespace tvx
