#include "thermo/vdens.hpp"

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thstat.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

constexpr REAL kR = kGasConstant;
constexpr int kRhZGuess = 3;   // header word: compressibility guess
constexpr int kRhZVap = 9;     // header word: vapour compressibility of the densities
constexpr int kVecVapour = 2;  // stream vector of the vapour composition
constexpr REAL kRhoMin = 1e-7;
constexpr INTEGER kDensityKind = 4;  // UKHS property kind

// Compressibility of the water-free vapour by the route of the code.
INTEGER vapour_z(const CalcRoute& rt, INTEGER nv, REAL t, REAL p, REAL pdry, REAL& z) {
  const INTEGER code = rt.code;
  if (rt.user) {
    REAL d = 0, dep = 0, ddep = 0, r2 = 0, r1 = 0;
    INTEGER done = 0;
    const REAL* xd = g_phc.xd.data();
    REAL h = 0;
    UKHS(code, th::kSlotRV, kDensityKind, 1, nv, xd, xd, xd, t, p, 0, h, d, dep, ddep, done, r2,
         r1, 0);
    // The user routine hands back the compressibility factor as result 2.
    if (!(r2 > 0)) return kNotAvailable;
    z = r2;
    return 0;
  }
  if (code == 1 || code == 107) {
    z = 1.0;
    return 0;
  }
  if (rt.cls != 0 && rt.cls != 1) return kNotAvailable;  // company packages give nothing here
  switch (code) {
    case 203: case 204: case 211: case 212: case 213: case 214:  // Lee-Kesler
      return noncubic_z(code, 1, nv, t, pdry, g_phc.xd.data(), z);
    case 115: case 123: case 210:            // virial, dimerization
    case 125: case 126: case 127: case 128:  // SAFT, PHSC
      return noncubic_z(code, 1, nv, t, pdry, g_phc.xd.data(), z);
    case 110:  // BWRS
      return noncubic_z(code, 1, nv, t, p, g_phc.xd.data(), z);
    default:
      return cubic_z(code, 1, nv, t, pdry, g_phc.xd.data(), z);
  }
}

}  // namespace

void VDENS(INTEGER istrm, REAL& rhodry, REAL& rho, REAL& fvdry, REAL& fv, INTEGER& ierr) {
  HotCall stat(kStatVdens);
  ierr = 0;
  rhodry = rho = kUndefReal;
  fvdry = fv = 0.0;
  if (!sr_shown(istrm, sr::kView, false)) SRSETT(istrm);
  const CurStream& s = g_head.cur(sr::kView);
  const REAL t = cm_getr(s.rh(sr::kRhTemp)), p = cm_getr(s.rh(sr::kRhPres));
  auto finish = [&]() {
    cm_setr(s.rh(kRhZVap), rho >= kRhoMin ? p / (kR * t * rho) : 1.0);
  };
  if (ISSPEC(g_thm.k.code) == 1) {  // electrolyte results are not kept by this library
    ierr = kNotAvailable;
    return finish();
  }
  const INTEGER nv = g_co.nv();
  const REAL* y = cm_rptr(s.vec(kVecVapour, 1));
  const CalcRoute rt = calc_entry(g_thm.rv, RVSET, nv, p, y);
  const PhaseCalcWork& w = g_phc;
  const INTEGER iw = g_head.water >= 1 && g_head.water <= nv ? g_head.water : 0;
  const REAL yw = iw > 0 ? y[iw - 1] : 0.0;
  const REAL zh = cm_getr(s.rh(kRhZGuess));
  REAL z = zh > 0 ? zh : 1.0;
  if (w.dry > 0) {
    const INTEGER rc = vapour_z(rt, nv, t, p, w.pdry, z);
    if (rc != 0) {
      ierr = rc;
      return finish();
    }
  } else {
    z = 1.0;
  }
  if (IRDIFF(z, 0.0) == 0) {
    rhodry = kUndefReal;
    ierr = kIerrZeroZ;
  } else {
    rhodry = w.pdry / (kR * t * z);
  }
  bool water = false;
  REAL vw = 0, dvw = 0;
  if (yw > 0) {
    WPROP(kWpVolume, g_ths.water_method, t, p, vw, dvw, kWpSteam, g_ths.gas_water, 0,
          g_sysunit.report, w.pdry);
    water = true;
  }
  if (!water || is_undef(rhodry)) {
    rho = water ? (vw > 0 ? 1.0 / vw : kUndefReal) : rhodry;
  } else {
    REAL sum = 0;
    if (rhodry > 0) sum += (1 - yw) * (1 - yw) / rhodry;
    if (vw > 0) sum += yw * yw * vw;
    if (sum > 0) rho = 1.0 / sum;
    if (1 - yw > 0) rhodry /= 1 - yw;
  }
  fv = cm_getr(s.rh(sr::kRhVapour));
  fvdry = (1 - yw) * fv;
  finish();
}

}  // namespace tvx
