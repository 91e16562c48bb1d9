#include "dbaccess/t8clsf.hpp"

#include "datamgr/bpolds.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/csolds.hpp"
#include "datamgr/d1olds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fiatch.hpp"
#include "datamgr/fihold.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/gblold.hpp"
#include "datamgr/gomold.hpp"
#include "datamgr/lpolds.hpp"
#include "datamgr/mbfind.hpp"
#include "datamgr/rgolds.hpp"
#include "datamgr/rwolds.hpp"
#include "datamgr/rxolds.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/spoldf.hpp"
#include "datamgr/sqolds.hpp"
#include "datamgr/srolds.hpp"
#include "datamgr/unolds.hpp"
#include "datamgr/vsolds.hpp"
#include "dbaccess/open2.hpp"
#include "flashdrv/uflsh.hpp"
#include "thermo/tholds.hpp"

namespace tvx {

namespace {

using Save = void (*)(INTEGER, INTEGER*);
using Clear = void (*)(INTEGER, const INTEGER*);
constexpr Save kCaseSaves[] = {CSCLSS, LPCLSS, RWCLSS, RXCLSS, SQCLSS, SRCLSS, UNCLSS, VSCLSS};
constexpr Clear kCaseClears[] = {CSCLRS, LPCLRS, RWCLRS, RXCLRS, SQCLRS, SRCLRS, UNCLRS, VSCLRS};

void clear_case() {
  for (Clear c : kCaseClears) c(t8::kMasterDim, g_t8case.case_master.data());
}

// Writes a data-set header where the master block's entry says it lies and
// stores its pointer there when it moved.
// The close saves the case and the problem data unless the database was
// opened for reading (mode 10) or with its writes held in memory: then
// nothing of the session reaches the files and the data are cleared.
bool saves(const CaseFileControl& c) { return c.mode != t8::kReadOnly && !fi_group_held(c.seq); }

void write_at_entry(INTEGER* master, Str name, const DsHeaderRef& h) {
  MBGET(t8::kMasterDim, master, name, *h.value, h.self);
  ds_write_header(t8::kMasterDim, master, name, h);
}

}  // namespace

void T8CLSC() {
  CaseFileControl& c = g_t8case;
  if (fblank(c.case_name)) {
    // Nothing to save; an empty case is only released.
    clear_case();
    g_cstat = CaseStatus{};
    return;
  }
  INTEGER* m = c.case_master.data();
  if (!saves(c)) {
    clear_case();
  } else {
    write_at_entry(m, ds::kOld, ds_ref(g_cstat));
    for (Save s : kCaseSaves) s(t8::kMasterDim, m);
    INTEGER moved = 0;
    SBWTA(t8::kMasterDim, m, c.case_master_dp, moved);
    INTEGER entry = 0, data[1] = {0}, st = 0;
    FBINAM(kFbPut, g_head.case_index, c.case_name, kFbEither, entry, c.case_master_dp, data, st);
  }
  c.case_name.blank();
  g_cstat = CaseStatus{};
}

void T8CLSF(INTEGER iclose) {
  CaseFileControl& c = g_t8case;
  if (!t8_database_open()) return;
  svc_stream_release();  // the flash services' stream is not part of the case
  T8CLSC();
  const INTEGER dim = t8::kMasterDim;
  INTEGER* m = c.master.data();
  if (!saves(c)) {
    D2CLRS(dim, m);
    BPCLRS(dim, m);
    COCLRS(dim, m);
    NCCLRS(dim, m);
    PRCLRS(dim, m);
    THCLRS(dim, m);
    ds_clear_index(g_head.case_index);
  } else {
    write_at_entry(m, ds::kOld, t8_pdir_ref());
    GOMCLS(dim, m);
    D2CLSS(dim, m);
    THCLSS(dim, m);
    BPCLSS(dim, m);
    COCLSS(dim, m);
    NCCLSS(dim, m);
    PRCLSS(dim, m);
    RGCLSS(dim, m);
    GCLCLS(dim, m);
    GDBCLS(dim, m);
    GDPCLS(dim, m);
    GPRCLS(dim, m);
    GSCCLS(dim, m);
    GTICLS(dim, m);
    GTOCLS(dim, m);
    GBLCLS(dim, m, t8::kGlobalWords, g_t8global.data());
    ds_end_index(g_head.case_index, c.case_head.ptr(1));
    write_at_entry(m, ds::kCase, ds_ref(c.case_head));
    INTEGER istat = 0;
    MBSAVE(dim, m, c.master_dp, istat);
  }
  FIDTCH(c.seq, iclose);
  c.seq = 0;
  g_t8units.database = -1;
}

void t8_close_database() {
  FileUnitBlock& u = g_t8units;
  T8CLSF(t8::kKeep);
  SPCLSF(t8::kKeep);
  u.support = -1;
  FICLOS(u.output, t8::kKeep);
  FICLOS(u.message, t8::kKeep);
  u.output_copy = {-1, -1, -1};
}

}  // namespace tvx
