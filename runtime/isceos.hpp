// Method-code class tests and the edition identity. A method code may belong
// to several classes; codes not listed for a class are outside it.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

bool ISCEOS(INTEGER m);  // cubic equation of state
bool ISLACT(INTEGER m);  // liquid activity-coefficient model
bool ISPOLY(INTEGER m);  // polymer model
bool ISELEC(INTEGER m);  // electrolyte model (601..660, 705, 706)
bool ISSEC(INTEGER m);   // sour-water and amine group (503, 510..512)
bool ISSHEL(INTEGER m);  // company package range 711..715, 719
bool ISEDL(INTEGER m);   // company package range 721..729, 751..759
bool ISMOBL(INTEGER m);  // company package range 731..745
bool ISBROT(INTEGER m);  // company package range 760..765

// Special-package class: 3 for 731..745, 4 for 721..729 and 751..759,
// 1 for electrolyte codes, 0 otherwise. In the Dogwood edition 760..765 give
// 5 and in the Cedar edition 711..715 and 719 give 2 instead.
INTEGER ISSPEC(INTEGER m);

// Edition identity. The library runs as the standard edition (0), in which
// every branch that asks for another edition stays closed; only a test sets
// another edition, for one scope, to reach those branches.
namespace edition {
inline constexpr INTEGER kStandard = 0;
inline constexpr INTEGER kAlder = 1;
inline constexpr INTEGER kBirch = 2;
inline constexpr INTEGER kCedar = 3;      // opens class 2 of ISSPEC (711..715, 719)
inline constexpr INTEGER kDogwood = 4;    // opens class 5 of ISSPEC (760..765)
inline constexpr INTEGER kAlderBirch = 5; // the edition of EXXMOB
}  // namespace edition

// The identity words that ISPCNO and KSPECL answer; never written by the
// library.
struct EditionIdentity {
  INTEGER ispcno = edition::kStandard;
  INTEGER kspecl = edition::kStandard;
};
extern EditionIdentity g_edition;

INTEGER ISPCNO();
INTEGER ISPGET();
INTEGER KSPECL();
bool EXXMOB();  // true only in the Alder-Birch edition

}  // namespace tvx
