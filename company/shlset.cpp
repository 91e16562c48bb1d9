#include "company/shlset.hpp"

#include "datamgr/rpdesc.hpp"
#include "runtime/isceos.hpp"

namespace tvx {

namespace {

// A run of property numbers first..last whose value class differs from the
// standard column 2.
struct ClassRun {
  INTEGER first, last, cls;
};
constexpr ClassRun kBirchClasses[] = {{30, 32, rpd::kClassTrace}, {33, 34, rpd::kClassMass}};
constexpr ClassRun kCedarClasses[] = {
    {8, 23, 1},  {79, 81, 1}, {97, 100, 1}, {30, 32, rpd::kClassTrace}, {33, 34, rpd::kClassMass},
    {40, 40, rpd::kClassMass}, {58, 58, 9},
};
constexpr ClassRun kAlderClasses[] = {{29, 29, rpd::kClassMass}};

constexpr INTEGER kIdlType = 89, kPeptising = 90;  // IDLT, PEPT

// Columns 1, 3, 4 hold codes nothing here reads and the Birch column 5 an
// order that is not known: they are the standard ones. Column 2 is the
// standard one with the company's own classes.
template <std::size_t N>
void company_columns(const ClassRun (&runs)[N], Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3,
                     Vec<INTEGER> c4, Vec<INTEGER> c5) {
  SIMSET(c1, c2, c3, c4, c5);
  for (const ClassRun& r : runs)
    for (INTEGER k = r.first; k <= r.last; ++k) c2(k) = r.cls;
}

}  // namespace

void MOBSET(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5) {
  company_columns(kBirchClasses, c1, c2, c3, c4, c5);
}

void SHLSET(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5) {
  company_columns(kCedarClasses, c1, c2, c3, c4, c5);  // column 5 the standard one
}

void EXXSET(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5) {
  company_columns(kAlderClasses, c1, c2, c3, c4, c5);
  // Column 5 lists IDLT as well, ahead of PEPT (or at the first pad when
  // the standard column has no PEPT); the rest moves down one place.
  INTEGER at = 1;
  while (at <= rpd::kRows && c5(at) != kPeptising && c5(at) != 0 && c5(at) != kIdlType) ++at;
  if (at > rpd::kRows || c5(at) == kIdlType) return;
  for (INTEGER k = rpd::kRows; k > at; --k) c5(k) = c5(k - 1);
  c5(at) = kIdlType;
}

void rp_default_columns(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5) {
  if (ISPGET() == edition::kBirch)
    MOBSET(c1, c2, c3, c4, c5);
  else if (ISPGET() == edition::kCedar)
    SHLSET(c1, c2, c3, c4, c5);
  else if (KSPECL() == edition::kAlder)
    EXXSET(c1, c2, c3, c4, c5);
  else
    SIMSET(c1, c2, c3, c4, c5);
}

}  // namespace tvx
