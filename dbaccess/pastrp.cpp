#include "dbaccess/pastrp.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "dbaccess/gstrrd.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

namespace {

enum class Row { kHeader, kBulk, kComposition };

struct StrpRow {
  const char* keyword;
  INTEGER dim;
  Row row;
  int word;              // real header word (kHeader)
  const char* property;  // property keyword of GSTRRD (kBulk)
};

constexpr StrpRow kRows[] = {
    {"TotalMolarRate", 31, Row::kHeader, sr::kRhRate, nullptr},
    {"Temperature", 1, Row::kHeader, sr::kRhTemp, nullptr},
    {"Pressure", 4, Row::kHeader, sr::kRhPres, nullptr},
    {"BulkMolecularWeight", 0, Row::kBulk, 0, "BUMW"},
    {"BulkSpecificGravity", 0, Row::kBulk, 0, "SG60"},
    {"BulkStandardDensity", 0, Row::kBulk, 0, "SDEN"},
    {"TotalComposition", 0, Row::kComposition, 0, nullptr},
};

constexpr INTEGER kStdGravity = 21;

}  // namespace

INTEGER put_composition(PaReals rval, int v) {
  const CurStream& t = g_head.cur(sr::kWork);
  const INTEGER n = std::clamp<INTEGER>(g_paidx.ncomp, 0, pa::kMaxComps);
  const INTEGER held = g_co.nc();
  for (INTEGER i = 1; i <= n; ++i) {
    const INTEGER p = g_paidx.pos(i);
    rval.put(i, p >= 1 && p <= held ? cm_getr(t.vec(v, static_cast<int>(p))) : 0.0);
  }
  return n;
}

void PASTRP(Str objid, Str attr, PaReals rval, INTEGER& miss, INTEGER& idim, INTEGER iuom,
            INTEGER& nval, INTEGER& itype) {
  nval = 1;
  miss = 0;
  const StrpRow* r = std::find_if(std::begin(kRows), std::end(kRows),
                                  [attr](const StrpRow& k) { return feq(attr, k.keyword); });
  if (r == std::end(kRows)) {
    miss = 1;
    return;
  }
  idim = r->dim;
  switch (r->row) {
    case Row::kHeader: {
      const REAL v = cm_getr(g_head.cur(sr::kWork).rh(r->word));
      rval.put(1, DMCONV(v, r->dim, pa::kInternalSet, iuom));
      break;
    }
    case Row::kBulk: {
      // Asked in the internal set: the standard density is converted once,
      // to the specific-gravity unit, here.
      REAL v = 0.0;
      INTEGER ierr = 0;
      gstrrd_to(objid, "TOTAL", r->property, v, ierr, pa::kInternalSet);
      if (ierr != 0 || is_undef(v)) {
        rval.put(1, 0.0);
        miss = 1;
        return;
      }
      if (feq(r->property, "SDEN"))
        v = DMCONV(v, kStdGravity, pa::kInternalSet, g_dmref.w(dmref::kSpecGravity));
      rval.put(1, v);
      break;
    }
    case Row::kComposition:
      nval = put_composition(rval, 1);
      break;
  }
  itype = pa::kReal;
}

}  // namespace tvx
