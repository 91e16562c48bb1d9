#include "thermo/leekh.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/syinit.hpp"
#include "eos/leekes.hpp"
#include "eos/xbwrs.hpp"
#include "runtime/mstat.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/thhook.hpp"
#include "thermo/tlcpex.hpp"

namespace tvx {

namespace {

// First words of the Lee-Kesler parts: constants and parameters.
constexpr int kLkWords[4] = {1, 25, 65, 115};
// Parameters per component in each of the two BWRS component blocks.
constexpr INTEGER kBwrsPerComp = 11;

SectorParts parts_at(const REAL* rsec, const std::array<INTEGER, 4>& words) {
  SectorParts s;
  if (rsec == nullptr) return s;
  for (std::size_t k = 0; k < 4; ++k) s.part[k] = rsec + (words[k] - 1);
  return s;
}

// An equation of state that is not built: the departure and its derivative
// undefined, the status "not available".
void not_available(REAL& dep, REAL& ddep, INTEGER& ierr) {
  dep = kUndefReal;
  ddep = kUndefReal;
  ierr = kNotAvailable;
}

// Status of an equation of state as the calculators take it: a fallback
// pseudo-root (status = phase) still gives usable values.
INTEGER eos_status(INTEGER st) { return st == kNotAvailable ? kNotAvailable : 0; }

// One Lee-Kesler evaluation in mode 2 or 3; z in: the phase's guess, out: the
// phase's root. Returns the status.
INTEGER lee_kesler(INTEGER mode, REAL t, REAL p, const REAL* x, REAL& hdep, REAL& dhdep,
                   REAL& sdep, REAL& z, const REAL* rsec, INTEGER nc,
                   INTEGER phase, INTEGER kder, INTEGER idebug, INTEGER code) {
  const SectorParts s = lee_kesler_parts(rsec);
  REAL zz[2] = {z, z};
  INTEGER st = 0;
  LEEKES(static_cast<int>(nc), g_sysunit.report, static_cast<int>(idebug),
         static_cast<int>(kder), static_cast<int>(mode), static_cast<int>(phase), st, p, t, x,
         s.part[0], s.part[1], s.part[2], s.part[3], 0 /* word not read */, zz, hdep,
         dhdep, sdep, static_cast<int>(code), nullptr, nullptr);
  z = zz[phase == 1 ? 0 : 1];
  return eos_status(st);
}

}  // namespace

SectorParts lee_kesler_parts(const REAL* rsec) {
  return parts_at(rsec, {kLkWords[0], kLkWords[1], kLkWords[2], kLkWords[3]});
}

SectorParts bwrs_parts(const REAL* rsec, INTEGER nc) {
  const INTEGER np = std::max<INTEGER>(nc * (nc - 1) / 2, 1);
  return parts_at(rsec, {1, np + 1, np + 1 + kBwrsPerComp * nc, np + 1 + 2 * kBwrsPerComp * nc});
}

void LEEKH(REAL t, REAL p, const REAL* x, REAL& hdep, REAL& dhdep, REAL& z, const REAL* rsec,
           const INTEGER* /*isec: not read*/, INTEGER nc, INTEGER phase, INTEGER kder,
           INTEGER idebug, INTEGER code, INTEGER& ierr) {
  REAL sdep = 0.0;
  if (rsec == nullptr) return not_available(hdep, dhdep, ierr);
  ierr = lee_kesler(lkmode::kEnthalpy, t, p, x, hdep, dhdep, sdep, z, rsec, nc, phase, kder,
                    idebug, code);
  if (ierr != 0) hdep = dhdep = kUndefReal;
}

void LEEKS(REAL t, REAL p, const REAL* x, REAL& sdep, REAL& dsdep, REAL& z, const REAL* rsec,
           const INTEGER* /*isec: not read*/, INTEGER nc, INTEGER phase, INTEGER kder,
           INTEGER idebug, INTEGER code, INTEGER& ierr) {
  dsdep = 0.0;
  REAL h = 0.0, dh = 0.0, scratch = 0.0;
  if (rsec == nullptr) return not_available(sdep, scratch, ierr);
  ierr = lee_kesler(lkmode::kEntropy, t, p, x, h, dh, sdep, z, rsec, nc, phase, kder,
                    idebug, code);
  if (ierr != 0) sdep = kUndefReal;
}

// BWRS: XBWRS mode 2 gives H^R/(R T) and Cp^R/R = d(H - H0)/dT / R; mode 3
// the entropy against the pure ideal gases at 1 atm with the mixing term.
void BWRSH(REAL t, REAL p, const REAL* x, REAL& hdep, REAL& dhdep, REAL& z, const REAL* rsec,
           const INTEGER* ip, INTEGER nc, INTEGER phase, INTEGER kder, INTEGER& ierr) {
  if (rsec == nullptr || nc < 1) return not_available(hdep, dhdep, ierr);
  const SectorParts s = bwrs_parts(rsec, nc);
  const int np = static_cast<int>(std::max<INTEGER>(nc * (nc - 1) / 2, 1));
  REAL sdep = 0.0, cv = 0.0, cpcv = 0.0;
  dhdep = 0.0;
  XBWRS(x, static_cast<int>(nc), 2, static_cast<int>(phase), kder > 0 ? 1 : 0, ip, t, dhdep, p,
        z, nullptr, hdep, sdep, nullptr, nullptr, s.part[0], s.part[1], s.part[2], s.part[3],
        cv, cpcv, np);
  ierr = 0;
}

void BWRSS(REAL t, REAL p, const REAL* x, REAL& sdep, REAL& z, const REAL* rsec,
           const INTEGER* ip, INTEGER nc, INTEGER phase, INTEGER kder, INTEGER& ierr) {
  REAL scratch = 0.0;
  if (rsec == nullptr || nc < 1) return not_available(sdep, scratch, ierr);
  const SectorParts s = bwrs_parts(rsec, nc);
  const int np = static_cast<int>(std::max<INTEGER>(nc * (nc - 1) / 2, 1));
  REAL cp = 0.0, hdep = 0.0, cv = 0.0, cpcv = 0.0;
  XBWRS(x, static_cast<int>(nc), 3, static_cast<int>(phase), kder > 0 ? 1 : 0, ip, t, cp, p, z,
        nullptr, hdep, sdep, nullptr, nullptr, s.part[0], s.part[1], s.part[2], s.part[3], cv,
        cpcv, np);
  ierr = 0;
}

// TLCPDS gives s = -(s0 + omega s1) = (S - S_ig)/R; the ideal gas is then
// referred to 101.325 kPa.
INTEGER CURLPS(INTEGER nc, INTEGER phase, REAL t, REAL p, const REAL* x, REAL& sdep,
               const REAL* rsec, INTEGER rlen, INTEGER code) {
  REAL omm = 0.0, pr = 0.0, tr = 0.0, term = 0.0, s = 0.0;
  INTEGER ierr = 0;
  sdep = kUndefReal;
  if (rsec == nullptr || nc < 1 || p <= 0.0 || rlen < cp_sector_words(code, nc) ||
      !cp_reduced_state(code, nc, rsec, x, t, p, omm, pr, tr))
    return kNotAvailable;
  TLCPDS(term, 0.0, s, ierr, phase, omm, pr, tr);
  if (ierr == kNotAvailable) return kNotAvailable;
  sdep = s - std::log(p / kDepRefPres);
  return ierr;
}

void SPCHVL(INTEGER, INTEGER nc, INTEGER kcomp, REAL* comp, REAL& h, REAL& dhdt,
            const CompanyPropRequest* req) {
  if (kcomp > 0 && nc > 0 && comp != nullptr) std::fill(comp, comp + nc, 0.0);
  h = 0.0;
  dhdt = 0.0;
  if (req != nullptr && g_company_thermo.enthalpy != nullptr)
    g_company_thermo.enthalpy(*req, h, dhdt);
}

void SPCSVL(INTEGER, INTEGER nc, REAL* comp, REAL& s, REAL& dsdt, const CompanyPropRequest* req) {
  if (nc > 0 && comp != nullptr) std::fill(comp, comp + nc, 0.0);
  s = 0.0;
  dsdt = 0.0;
  if (req != nullptr && g_company_thermo.entropy != nullptr)
    g_company_thermo.entropy(*req, s, dsdt);
}

}  // namespace tvx
