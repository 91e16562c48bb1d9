#include "thermo/copnum.hpp"

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/sbsetc.hpp"

namespace tvx {

namespace {

constexpr int kCodeVector = 4;    // integer vector of the internal codes
constexpr int kEntryVector = 13;  // integer vector of the identifier-index entries

INTEGER class_count(INTEGER icl) { return icl == 1 ? g_co.nc1() : icl == 2 ? g_co.nc2() : 0; }

// Word n of integer vector v of class icl, or 0 when the class has no such
// vector or n lies outside the class.
// A class count beyond the vector's sector is a damaged database.
INTEGER vector_word(INTEGER icl, int v, INTEGER n) {
  if (icl < 1 || icl > 2 || n < 1 || n > class_count(icl)) return 0;
  const INTEGER pos = co_descriptor(icl).ivec(v);
  if (pos == kUnassigned) return 0;
  if (!co_vector_holds(static_cast<int>(icl), v, n)) co_damaged("COPNUM");
  return cm_geti(pos + n);
}

void identifier(INTEGER handle, Txt name, INTEGER e) {
  ffill(name);
  if (e < 1 || handle == kUnassigned) return;
  FChar<kCompIdLen> got;
  INTEGER ptr[dp::kLen] = {}, data[ds::kCoCompIndex.datalen] = {}, ierr = 0;
  FBINUM(kFbGet, handle, e, got.txt(), ptr, data, ierr);
  if (ierr == 0 && data[0] == kCompNormal) fmove(name, got);
}

}  // namespace

void COPNUM(INTEGER n, INTEGER icl, INTEGER& code) { code = vector_word(icl, kCodeVector, n); }

void COINUM(INTEGER code, INTEGER& icl, INTEGER& n) {
  icl = 0;
  n = 0;
  if (code == kUndefInt) return;
  for (INTEGER c = 1; c <= 2; ++c) {
    const INTEGER pos = co_descriptor(c).ivec(kCodeVector);
    if (pos == kUnassigned) continue;
    const INTEGER nc = class_count(c);
    if (!co_vector_holds(static_cast<int>(c), kCodeVector, nc)) co_damaged("COINUM");
    for (INTEGER i = 1; i <= nc; ++i)
      if (cm_geti(pos + i) == code) {
        icl = c;
        n = i;
        return;
      }
  }
}

void CONAME(Txt name, INTEGER icl, INTEGER n) {
  const INTEGER e = vector_word(icl, kEntryVector, n);
  if (icl == 1) {
    ICIID(name, e);
  } else if (icl == 2) {
    ICEID(name, e);
  } else {
    ffill(name);
  }
}

void ICIID(Txt name, INTEGER e) { identifier(g_cof.index1, name, e); }
void ICEID(Txt name, INTEGER e) { identifier(g_cof.index2, name, e); }

}  // namespace tvx
