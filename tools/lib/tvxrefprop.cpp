#include "tools/lib/tvxrefprop.hpp"

#include "datamgr/cminit.hpp"
#include "petro/sprst1.hpp"

namespace tvx {

namespace {

INTEGER size_of(std::size_t n) { return static_cast<INTEGER>(n); }

template <class T>
void put(INTEGER at, const std::vector<T>& v) {
  for (std::size_t j = 0; j < v.size(); ++j) {
    if constexpr (std::is_same_v<T, REAL>) cm_setr(at + size_of(j) + 1, v[j]);
    else cm_seti(at + size_of(j) + 1, v[j]);
  }
}

bool write_set(INTEGER iset, const std::vector<RefineryProperty>& props, INTEGER len_th,
               INTEGER core_th) {
  INTEGER n = size_of(props.size()), len = 0, core = kUnassigned, ierr = 0;
  if (n > rps::capacity(iset)) return false;
  SSPPTR(n, iset, 0, len, core, len_th, core_th, ierr);
  if (ierr != 0) return false;
  for (INTEGER pos = 1; pos <= n && ierr == 0; ++pos) {
    const RefineryProperty& r = props[static_cast<std::size_t>(pos - 1)];
    const RpSetParts s = rp_set_parts(len, core);
    cm_seti(s.ip[rps::kPtProp - 1] + pos, r.number);
    cm_seti(s.ip[rps::kPtBlend - 1] + pos, r.blend);
    cm_seti(s.ip[rps::kPtBasis - 1] + pos, r.basis);
    cm_setr(s.rp[rps::kPtA - 1] + pos, r.a);
    cm_setr(s.rp[rps::kPtB - 1] + pos, r.b);
    INTEGER blen = 0, bcore = kUnassigned;
    SPCLBL(0, size_of(r.idata.size()), size_of(r.ref_temps.size()), size_of(r.values.size()),
           size_of(r.rdata.size()), size_of(r.second.size()), iset, blen, bcore, len, core, pos, ierr);
    if (ierr != 0) break;
    const RpBlendParts d = g_sprp.blend(iset);
    put(d.data, r.idata);
    put(d.r[rps::kBdRefTemps - 1], r.ref_temps);
    put(d.r[rps::kBdValues - 1], r.values);
    put(d.r[rps::kBdRealData - 1], r.rdata);
    put(d.r[rps::kBdSecond - 1], r.second);
    SPCLBL(2, 0, 0, 0, 0, 0, iset, blen, bcore, len, core, pos, ierr);
    CMFREI(bcore);
  }
  if (ierr == 0) SSPPTR(n, iset, 2, len, core, len_th, core_th, ierr);
  CMFREI(core);
  g_sprp.current = {};
  return ierr == 0;
}

}  // namespace

bool write_refinery_sets(const RefinerySets& sets, INTEGER len, INTEGER core) {
  bool ok = true;
  if (sets.generic) ok = write_set(rps::kGeneric, *sets.generic, len, core) && ok;
  if (sets.user) ok = write_set(rps::kUser, *sets.user, len, core) && ok;
  return ok;
}

}  // namespace tvx
