#include "runtime/isceos.hpp"

namespace tvx {

namespace {
constexpr bool in(INTEGER m, INTEGER lo, INTEGER hi) { return m >= lo && m <= hi; }
}  // namespace

bool ISCEOS(INTEGER m) {
  switch (m) {
    case 101: case 102: case 108: case 109: case 111: case 112: case 114: case 116:
    case 117: case 121: case 122: case 124: case 502: case 712: case 721: case 727:
    case 732: case 733: case 752:
      return true;
    default:
      return false;
  }
}

bool ISLACT(INTEGER m) {
  switch (m) {
    case 1: case 501: case 513: case 514: case 516: case 713: case 715: case 754:
      return true;
    default:
      return in(m, 401, 415) || in(m, 723, 726);
  }
}

bool ISPOLY(INTEGER m) {
  return in(m, 125, 128) || m == 407 || m == 409 || m == 415 || m == 513 || m == 514 ||
         m == 516;
}

bool ISELEC(INTEGER m) { return in(m, 601, 660) || m == 705 || m == 706; }
bool ISSEC(INTEGER m) { return m == 503 || in(m, 510, 512); }
bool ISSHEL(INTEGER m) { return in(m, 711, 715) || m == 719; }
bool ISEDL(INTEGER m) { return in(m, 721, 729) || in(m, 751, 759); }
bool ISMOBL(INTEGER m) { return in(m, 731, 745); }
bool ISBROT(INTEGER m) { return in(m, 760, 765); }

EditionIdentity g_edition;

INTEGER ISSPEC(INTEGER m) {
  const INTEGER cls = ISELEC(m) ? 1 : 0;
  const INTEGER ed = ISPGET();
  if (ed == edition::kDogwood) return ISBROT(m) ? 5 : cls;
  if (ed == edition::kCedar) return ISSHEL(m) ? 2 : cls;
  if (ISMOBL(m)) return 3;
  if (ISEDL(m)) return 4;
  return cls;
}

INTEGER ISPCNO() { return g_edition.ispcno; }
INTEGER ISPGET() { return ISPCNO(); }
INTEGER KSPECL() { return g_edition.kspecl; }
bool EXXMOB() { return ISPCNO() == edition::kAlderBirch && KSPECL() == edition::kAlderBirch; }

}  // namespace tvx
