#include "thermo/leekh.hpp"

#include <algorithm>

#include "thermo/mstat.hpp"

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

}  // namespace

SectorParts lee_kesler_parts(const REAL* rsec) {
  return parts_at(rsec, {kLkWords[0], kLkWords[1], kLkWords[2], kLkWords[3]});
}

SectorParts bwrs_parts(const REAL* rsec, INTEGER nc) {
  const INTEGER np = std::max<INTEGER>(nc * (nc - 1) / 2, 1);
  return parts_at(rsec, {1, np + 1, np + 1 + kBwrsPerComp * nc, np + 1 + 2 * kBwrsPerComp * nc});
}

// The Lee-Kesler equation of state (mode 2 enthalpy, 3 entropy) is not part
// of this library yet; its status reaches the calculator.
void LEEKH(REAL, REAL, const REAL*, REAL& hdep, REAL& dhdep, REAL&, const REAL* rsec,
           const INTEGER*, INTEGER, INTEGER, INTEGER, INTEGER, INTEGER, INTEGER& ierr) {
  (void)lee_kesler_parts(rsec);
  not_available(hdep, dhdep, ierr);
}

void LEEKS(REAL, REAL, const REAL*, REAL& sdep, REAL& dsdep, REAL&, const REAL* rsec,
           const INTEGER*, INTEGER, INTEGER, INTEGER, INTEGER, INTEGER, INTEGER& ierr) {
  dsdep = 0.0;
  (void)lee_kesler_parts(rsec);
  REAL scratch = 0.0;
  not_available(sdep, scratch, ierr);
}

// The BWRS equation of state is not part of this library yet.
void BWRSH(REAL, REAL, const REAL*, REAL& hdep, REAL& dhdep, REAL&, const REAL* rsec,
           const INTEGER*, INTEGER nc, INTEGER, INTEGER, INTEGER& ierr) {
  (void)bwrs_parts(rsec, nc);
  not_available(hdep, dhdep, ierr);
}

void BWRSS(REAL, REAL, const REAL*, REAL& sdep, REAL&, const REAL* rsec, const INTEGER*,
           INTEGER nc, INTEGER, INTEGER, INTEGER& ierr) {
  (void)bwrs_parts(rsec, nc);
  REAL scratch = 0.0;
  not_available(sdep, scratch, ierr);
}

// The Curl-Pitzer tables are not part of this library yet: no table value to
// shift by -ln(P/101.325).
INTEGER CURLPS(INTEGER, INTEGER, REAL, REAL, const REAL*, REAL& sdep, const REAL*, INTEGER,
               INTEGER) {
  sdep = kUndefReal;
  return kNotAvailable;
}

void SPCHVL(INTEGER, INTEGER nc, INTEGER kcomp, REAL* comp, REAL& h, REAL& dhdt) {
  if (kcomp > 0 && nc > 0 && comp != nullptr) std::fill(comp, comp + nc, 0.0);
  h = 0.0;
  dhdt = 0.0;
}

void SPCSVL(INTEGER, INTEGER nc, REAL* comp, REAL& s, REAL& dsdt) {
  if (nc > 0 && comp != nullptr) std::fill(comp, comp + nc, 0.0);
  s = 0.0;
  dsdt = 0.0;
}

}  // namespace tvx
