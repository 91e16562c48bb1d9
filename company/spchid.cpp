#include "company/spchid.hpp"

#include "company/bgnfug.hpp"
#include "company/brcall.hpp"
#include "company/cvmeth.hpp"
#include "company/edinit.hpp"
#include "company/kslvpr.hpp"
#include "company/pkgcall.hpp"
#include "company/t8dp26.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

// Alder phase flag: 0 for the liquid (phase 1), else 1.
INTEGER alder_phase(INTEGER iphase) { return iphase == 1 ? 0 : 1; }

}  // namespace

void SPCHID(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt) {
  const bool deriv = ideriv % 10 != 0;
  for (INTEGER i = 0; i < nc; ++i) {
    h[i] = kUndefReal;
    if (deriv) dhdt[i] = kUndefReal;
  }
  const INTEGER ed = ISPGET();
  if (ed == edition::kCedar) {
    KSLHID(nc, ideriv, t, h, dhdt);
  } else if (ed == edition::kAlder) {
    EDLHID(nc, ideriv, t, h, dhdt);
  }
}

void KSLHID(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt) {
  // T, NC, H and dH/dT in the order the request names them, the package word
  // last as for every Cedar entry.
  INTEGER n = nc;
  g_pkg_shl2.SPPHID(&t, &n, h, dhdt, &g_cedar_pkg.word);
  const INTEGER code = thermo_slot_code(th::kSlotK);
  cedar_warnings(cedar_method(code, 2), ideriv, CedarRule::kProperty);
}

void EDLHID(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt) {
  if (nc <= 0) return;
  const AlderKeys keys = ideriv % 10 >= 1 ? AlderKeys{"H", "DHDT"} : AlderKeys{"H"};
  AlderSlots<kPr1Slots> v{h, dhdt};
  AlderState s;
  s.t = t;
  s.p = 1e-9;  // the ideal-gas limit
  s.phase = 1;
  s.method = alder_method(thermo_slot_code(th::kSlotK));
  s.set = g_ths.current_set;
  INTEGER word = thermo_water_word();
  s.comp = &word;
  alder_pr1(keys, v, s, "EDLHID");  // the status is not examined
}

void SPCRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr) {
  z = 0.0;
  rho = 0.0;
  ierr = 1;
  switch (ISPGET()) {
    case edition::kDogwood:
      BRTRHO(nc, t, p, x, rec, iphase, z, rho, ierr);
      break;
    case edition::kBirch:
      MOBRHO(nc, t, p, x, rec, iphase, z, rho, ierr);
      break;
    case edition::kCedar:
      KSLRHO(nc, t, p, x, rec, iphase, z, rho, ierr);
      break;
    case edition::kAlder:
      if (ISEDL(rec.code)) {
        EDLRHO(nc, t, p, x, rec, iphase, z, rho, ierr);
      } else if (ISMOBL(rec.code)) {
        MOBRHO(nc, t, p, x, rec, iphase, z, rho, ierr);
      }
      break;
    default:
      break;
  }
}

namespace {

// Role not given: the package's density results have no given position.
void density_role_not_given(REAL& z, REAL& rho, INTEGER& ierr) {
  z = kUndefReal;
  rho = kUndefReal;
  ierr = kRoleNotGiven;
}

}  // namespace

void BRTRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr) {
  DogwoodCall c(nc, t, p, x);
  // The package's options; which one it reads for which request is its own.
  PkgText<16> ethylene("ETHYLENE"), broot("BROOT DENSITY");
  INTEGER code = rec.code, phase = iphase;
  REAL value = 0.0;  // the entry's real output (argument 8)
  call_entry(g_pkg_br.BGNRHO,
             {&c.nc, &c.t, &c.p, c.x, &phase, &code, nullptr, &value, ethylene.addr(),
              ethylene.len_addr(), broot.addr(), broot.len_addr(), nullptr, nullptr, nullptr});
  DogwoodCall::check(value, "B-R DENSITY:");
  density_role_not_given(z, rho, ierr);
}

void KSLRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr) {
  CedarList list(nc);
  const Str method = cedar_method(rec.code, iphase);
  PkgText<kCedarNameLen> name(method), phase(cedar_phase(iphase));
  REAL gas = kGasConstant;  // the package's 8.314471
  call_entry(g_pkg_shl2.SPPRHO,
             {list.id, &list.n, &t, &p, pkg_addr(x), name.addr(), name.len_addr(), phase.addr(),
              phase.len_addr(), &gas, &g_cedar_pkg.word, nullptr, nullptr, nullptr});
  cedar_warnings(method, iphase, CedarRule::kProperty);
  density_role_not_given(z, rho, ierr);
}

void EDLRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr) {
  REAL mw = 0.0, r = 0.0;
  AlderSlots<kMxpSlots> v{const_cast<REAL*>(x), &z, &r, &mw};
  AlderState s;
  s.t = t;
  s.p = p / 1000.0;
  s.phase = alder_phase(iphase);
  s.method = alder_method(rec.code);
  s.set = g_ths.current_set;
  INTEGER word = thermo_water_word();
  s.comp = &word;
  s.nc = nc;
  alder_check(alder_mxp(AlderKeys{"COMP", "Z", "RHO", "MW"}, v, s, "EDLRHO"), false, "EDLRHO");
  if (mw <= 0.0) {
    ierr = 1;  // no molecular weight: no molar density
    return;
  }
  rho = r * 1000.0 / mw;
  ierr = 0;
}

INTEGER mob_density_model(INTEGER code) {
  switch (code) {
    case 732: return 2;
    case 733: return 3;
    case 735: return 4;
    case 737: return 5;
    case 738: return 6;
    default: return 1;  // 736 and any other
  }
}

void MOBRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr) {
  INTEGER model = mob_density_model(rec.code);
  // The model number first; the positions of the other arguments are the
  // package's.
  call_entry(g_pkg_mob.MOBILD,
             {&model, &nc, &t, &p, pkg_addr(x), &iphase, nullptr, nullptr, nullptr});
  density_role_not_given(z, rho, ierr);
}

}  // namespace tvx
