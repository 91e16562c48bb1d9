#include "dbaccess/open2.hpp"

#include <cstdlib>
#include <string>

#include "company/edinit.hpp"
#include "datamgr/bpolds.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/csolds.hpp"
#include "datamgr/d1olds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/entcls.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fiatch.hpp"
#include "datamgr/finame.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/gblold.hpp"
#include "datamgr/gomold.hpp"
#include "datamgr/lpolds.hpp"
#include "datamgr/rgolds.hpp"
#include "datamgr/rwolds.hpp"
#include "datamgr/rxolds.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/spoldf.hpp"
#include "datamgr/sqolds.hpp"
#include "datamgr/srolds.hpp"
#include "datamgr/syinit.hpp"
#include "datamgr/unolds.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/vsolds.hpp"
#include "dbaccess/cburst.hpp"
#include "dbaccess/settle.hpp"
#include "dbaccess/comld.hpp"
#include "dbaccess/srprop.hpp"
#include "dbaccess/t8clsf.hpp"
#include "dbaccess/thpart.hpp"
#include "dbaccess/ufactr.hpp"
#include "flash/flhook.hpp"
#include "flash3/flashw.hpp"
#include "flash3/stjudg.hpp"
#include "petro/speval.hpp"
#include "petro/sprst1.hpp"
#include "phaseeq/vapres.hpp"
#include "platform/export.hpp"
#include "platform/funit.hpp"
#include "runtime/chstor.hpp"
#include "runtime/cpu.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"
#include "runtime/fatalmsg.hpp"
#include "runtime/otline.hpp"
#include "runtime/tlvlmx.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thinit.hpp"
#include "thermo/tholds.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

FileUnitBlock g_t8units;
CaseFileControl g_t8case;
CaseStatus g_cstat;
std::array<INTEGER, t8::kGlobalWords> g_t8global = {};
DatabaseIdentity g_t8ident;

const char* const kIncompleteMessage =
    "... TARVEX Output calculations must be completed in order  to run this application.  "
    "Take the following steps to  satisfy this requirement:  1.  Reopen the database in "
    "MERIDRAFT.  2.  Select Output->Perform Output Calculations.  3.  Save the database as "
    "a .tx1 file.";

namespace {

// Program identification of the report header.
constexpr const char* kRelease = "R";
constexpr const char* kFifth = "TXRS";
constexpr INTEGER kYearFirst = 2024;
constexpr INTEGER kYearLast = 2025;

// Identity texts of older databases and what they stand for.
constexpr const char* kOldVersion1 = "1.0";
constexpr const char* kOldVersion1As = "4.0";
constexpr const char* kOldVersion5 = "5.x";
constexpr const char* kOldVersion5As = "5.0X";
constexpr const char* kOldEdition = "TARVEX DATAB";

constexpr INTEGER kRestoreFull = ds::kFullSlots;
constexpr INTEGER kUnitsDigit = 10;
constexpr INTEGER kReadOnlyAccess = 10;  // entity access mode: pin level 0, read-only

// Word w of integer sector 1 of the unit slot record just made current (the
// current block); 0 when the sector does not hold it.
INTEGER slot_word(int w) {
  const INTEGER pos = ds_sector(sb::kInt, 1);
  return pos == kUnassigned || g_sb.count(sb::kInt, 1) < w ? 0 : cm_geti(pos + w);
}

// Units digit of a level or status word, as a digit 0..9 whatever the sign
// (an undefined word is negative).
INTEGER units_digit(INTEGER v) { return std::abs(v % kUnitsDigit); }

// The work directory with a separator at its end, so that a file name can
// follow it; the default work directory when it is blank. Leading and
// trailing blanks are padding; blanks inside belong to the path.
std::string work_directory(Str workdir) {
  if (fblank(workdir)) return t8::kDefaultWorkDir;
  std::string d(ftrim(workdir.substr(workdir.find_first_not_of(' '))));
  const char last = d.back();
  if (last != '/' && last != '\\' && last != ':') d.push_back('/');
  return d;
}

// The case families in restore order.
using Restore = void (*)(INTEGER, const INTEGER*, INTEGER);
constexpr Restore kCaseRestores[] = {CSOLDS, LPOLDS, RWOLDS, RXOLDS, SQOLDS, SROLDS, UNOLDS, VSOLDS};

// Every case family new and empty, nothing of a previous case left.
void new_case() {
  sy_forget_case_families();
  for (Restore r : kCaseRestores) r(t8::kMasterDim, kNewDataSet, kRestoreFull);
  g_cstat = CaseStatus{};
}

// The output file's line for a call ended by a refused allocation.
constexpr const char* kStorageRefused = " STORAGE REFUSED: AN ALLOCATION FAILED, THE DATABASE WAS DROPPED";

// Ends the run with the identity message.
[[noreturn]] void identity_abort(const std::string& message) { ERABRT(" ", " ", " ", message); }

}  // namespace

DsHeaderRef t8_pdir_ref() {
  static REAL no_real = 0.0;
  static FChar<ds::kScratchChars> scratch;
  CaseFileControl& c = g_t8case;
  return {ds::kOldProblemHead.nint, g_pdir.iw.data(), 0, &no_real, 0, nullptr, scratch.txt(),
          c.pdir_dp, &c.pdir_value};
}

void t8_forget() {
  g_t8names = start_value<RunFileNames>();
  g_t8units = start_value<FileUnitBlock>();
  g_t8case = start_value<CaseFileControl>();
  g_cstat = start_value<CaseStatus>();
  g_t8global = {};
  g_t8ident = start_value<DatabaseIdentity>();
}

void t8_fatal_to_output() {
  FatalMsgBlock& m = g_fatal_msg;
  const INTEGER out = g_t8units.output;
  if (out >= 1 && funit_opened(out) && m.nlines > 0) {
    // One guard over the message's lines: each write would take its own.
    const FuWriteGuard guard;
    for (INTEGER k = 0; k < m.nlines; ++k) funit_write(out, ftrim(m.line[k].view()));
  }
  m.nlines = 0;
}

namespace {

// The outermost exported call at whose end a drop reset every store (its
// start-up reset finished), so that the open of the call right after it
// does not reset them a second time: between the two no exported call ran,
// and a call that is not exported changes nothing the reset sets.
struct DropReset {
  unsigned long call = 0;
  bool done = false;
};
DropReset g_drop_reset;

// True, once, where the open running now is the exported call right after
// the one whose drop reset every store.
bool reset_by_drop() {
  const ExportBoundary& b = g_export;
  const bool fresh = g_drop_reset.done && b.depth == 1 && b.calls == g_drop_reset.call + 1;
  g_drop_reset.done = false;
  return fresh;
}

}  // namespace

void sy_drop() {
  // The fatal message of the stop goes to the output file, where the client
  // looks for the reason of the status; a call ended by a refused allocation
  // (no message of its own) says so there. One write guard over the drop
  // where the output file is open: its lines and the start-up's close of
  // the file, which writes them, took a guard each (their system calls were
  // a tenth of those of an open that meets damage at once).
  const INTEGER out = g_t8units.output;
  const FuWriteGuard guard(out >= 1 && funit_opened(out));
  if (g_export.last_stop == kExportException && g_fatal_msg.nlines == 0) {
    if (out >= 1 && funit_opened(out)) funit_write(out, kStorageRefused);
  }
  t8_fatal_to_output();
  g_drop_reset.done = false;
  SYINIT();
  g_drop_reset = DropReset{g_export.calls, g_export.depth == 0};
}

namespace {

// Start-up step of the query side: a stop caught at the export boundary
// drops the open database (every store back to its start state, the files
// closed as they are), and the run-file blocks are forgotten. The lower
// layers' hooks are installed again: every layer is reachable from here, so
// a program that opens a database has them all.
void t8_startup() {
  g_export.drop = sy_drop;
  install_question_settle();
  t8_forget();
  install_nrtl_method();
  install_company_thermo();
  install_phase_kernels();
  install_split_kernels();
  install_feed_stability();
  install_flash_spec();
  install_refinery_hooks();
  g_flash_hooks.database_open = t8_database_open;
}
[[maybe_unused]] const bool g_t8_startup_registered = sy_register_forget(t8_startup);

}  // namespace

bool t8_database_open() {
  const INTEGER s = g_t8case.seq;
  if (s < 1 || s > kFiGroups) return false;
  const INTEGER f = g_fi.first(s);
  return f != 0 && g_fi.u(f).group == t8::kGroup;
}

// The flash's stream services ask through their hook whether a database is
// open.
[[maybe_unused]] static const bool g_flash_database_installed =
    (g_flash_hooks.database_open = t8_database_open, true);

void T8INIT() {
  SETCOM();
  COMLD();
  CLINIT();
  CPINIT();
  ELINIT();
  g_t8units = FileUnitBlock{};
}

void SPDBNM(Txt edition) {
  // Only the company editions replace the name; the standard edition keeps it.
  (void)edition;
}

void OPEN2(Str dbname, Str workdir, INTEGER& iout, INTEGER open_flag) {
  // A database left open by an earlier call is saved and its files closed
  // first: the start-up below would otherwise drop them unwritten.
  const bool fresh = reset_by_drop() && !t8_database_open();
  if (t8_database_open()) t8_close_database();
  if (!fresh) SYINIT();
  SYIDNT(t8::kProduct, kRelease, t8::kVersion, " ", kYearFirst, kYearLast, kFifth, " ");
  T8INIT();
  srprop_forget();

  RunFileNames& n = g_t8names;
  FileUnitBlock& u = g_t8units;
  n.default_work.assign(t8::kDefaultWorkDir);
  INTEGER ierr = 0;
  FIPARS(dbname, n.dir.txt(), n.name.txt(), n.ext.txt(), ierr);
  // Where every part fitted, the parts just stored are those a parse of the
  // name would give again: the full name is made from them.
  const bool parts_fit = ierr != kFiNameLong;
  // The parts without their padding, trimmed once for the names below (each
  // field is 260 columns, mostly blanks).
  const Str dir = ftrim(n.dir), name = ftrim(n.name), ext = ftrim(n.ext);
  FIDFLT(dir, name, ext, ierr);
  if (parts_fit)
    FINAME(n.database.txt(), " ", dir, name, " ", ext, true, ierr);
  else
    FINAME(n.database.txt(), dbname, " ", " ", " ", " ", true, ierr);
  const std::string work = work_directory(workdir);
  FINAME(n.message.txt(), " ", work, t8::kRunFile, " ", t8::kMessageExt, false, ierr);
  FINAME(n.support.txt(), " ", work, t8::kRunFile, " ", t8::kSupportExt, false, ierr);
  FINAME(n.output.txt(), " ", dir, name, " ", t8::kOutputExt, false, ierr);

  u.output = -1;
  FIOPEN(u.output, t8::kOutputType, n.output);
  u.message = -1;
  FIOPEN(u.message, t8::kMessageType, n.message);
  ERSET("FILE", u.message);
  SPOLDF(u.support, n.support, kRestoreFull, spf::kReadOnly);

  u.output_copy = {u.output, u.output, u.output};
  OTSETD(u.output);
  OTSETF(u.output, u.output, u.output, u.output);
  const ProgIdentBlock& id = g_progid;
  OTSID(id.program, id.release, id.version, id.fourth, id.platform);
  iout = u.output;
  INTEGER timer = 0;
  CPBEG(timer, 1);

  FINAME(n.stem.txt(), " ", dir, name, " ", t8::kDatabaseExt, false, ierr);
  T8OLDF(u.database, n.stem, kRestoreFull, t8::kReadWrite);
  T8FIX();
  COMRD();
  mdc_take_buffers();
  THINIT(1, g_pdir.w(pdir::kThinit));
  INTEGER rtotal = 0, itotal = 0;
  THPART(rtotal, itotal, 2);
  XPINIT(1, &g_pdir.w(pdir::kCorrLen));
  REAL elapsed = 0.0;
  CPEND(timer, elapsed);
  if (open_flag > 0) {
    UFACTR();
    UXPROP();
    // The calculation exchange block that would follow, which closes the
    // database and stops the run, has no reader in this library.
  }

  PAISFL();
  INTEGER complete = 0;
  IFILLR("COMPLETE", 0, complete);
  INTEGER& level = g_gcl.w(gcl::kFillLevel);
  level = units_digit(level);
  if (complete == 0) ERABRT(" ", " ", " ", kIncompleteMessage);
  CBURST();
}

void T8OLDF(INTEGER& handle, Str stem, INTEGER mode, INTEGER iomode) {
  CaseFileControl& c = g_t8case;
  c.mode = iomode;
  c.case_name.blank();
  FChar<t8::kIdentLen> product, version, edition;
  FIATCH(t8::kGroup, c.seq, t8::kSizeCode, iomode, -1, stem, t8::kGroupName, product.txt(),
         version.txt(), edition.txt(), c.master_len, c.master_addr);
  handle = c.seq;

  // The files' stamps as the group was attached: unit 1 is open, so its
  // stamp is the opened file's; a file changed after this open is another
  // database for the tables built from this one.
  {
    DatabaseIdentity& id = g_t8ident;
    id = DatabaseIdentity{};
    id.stem.assign(ftrim(stem));
    id.product = product;
    id.version = version;
    id.edition = edition;
    bool all = true;
    for (int k = 1; k <= 3; ++k) {
      const std::string file = std::string(ftrim(stem)) + static_cast<char>('0' + k);
      all = funit_stamp(file, id.files[static_cast<std::size_t>(k - 1)]) && all;
    }
    id.known = all;
  }

  if (feq(version, kOldVersion1)) version.assign(kOldVersion1As);
  if (feq(version, kOldVersion5)) version.assign(kOldVersion5As);
  if (feq(edition, kOldEdition)) edition.assign(t8::kEdition);
  FChar<t8::kEditionLen> own(t8::kEdition);
  SPDBNM(own.txt());

  if (!feq(product, t8::kProduct))
    identity_abort("Database was generated by " + std::string(product.view()));
  if (!feq(version, t8::kVersion))
    identity_abort("Database was generated by TARVEX version " + std::string(version.view()));
  if (!feq(edition, own))
    identity_abort("Database was generated by TARVEX version " + std::string(ftrim(version)) +
                   " " + std::string(edition.view()));

  INTEGER* mdp = c.master_dp;
  std::fill_n(mdp, dp::kLen, 0);
  mdp[dp::kTotal - 1] = c.master_len;
  mdp[dp::kPart - 1] = c.master_len;
  mdp[dp::kHdrLen - 1] = 1;
  mdp[dp::kAddress - 1] = c.master_addr;
  INTEGER istat = 0;
  SBRDA(t8::kMasterDim, c.master.data(), mdp, istat);

  const INTEGER dim = t8::kMasterDim;
  const INTEGER* m = c.master.data();
  ds_read_header(dim, m, ds::kCase, ds_ref(c.case_head));
  g_head.case_index = kUnassigned;
  ds_begin_index(ds::kCaseIndex, g_head.case_index, c.case_head.ptr(1));

  GOMOLD(dim, m, mode);
  D2OLDS(dim, m, mode);
  THOLDS(dim, m, mode);
  BPOLDS(dim, m, mode);
  COOLDS(dim, m, mode);
  NCOLDS(dim, m, mode);
  PROLDS(dim, m, mode);
  RGOLDS(dim, m, mode);
  GCLOLD(dim, m);
  GDBOLD(dim, m);
  GDPOLD(dim, m);
  GPROLD(dim, m);
  GSCOLD(dim, m);
  GTIOLD(dim, m);
  GTOOLD(dim, m);
  GBLOLD(dim, m, t8::kGlobalWords, g_t8global.data());
  ds_read_header(dim, m, ds::kOld, t8_pdir_ref());
}

void T8FIX() {
  FChar<t8::kCaseNameLen> name;
  INTEGER ierr = 0;
  CHRETR(name.txt(), &g_pdir.w(pdir::kCaseName), 3, ierr);
  INTEGER status = 0;
  T8OLDC(name, kRestoreFull, status);
}

void T8OLDC(Str name, INTEGER mode, INTEGER& status) {
  T8CLSC();
  CaseFileControl& c = g_t8case;
  const FChar<t8::kCaseNameLen> cname(fblank(name) ? Str(t8::kBaseCase) : name);
  INTEGER entry = 0, data[1] = {0}, st = 0;
  INTEGER* cdp = c.case_master_dp;
  SBMISS(cdp);
  FBINAM(kFbGet, g_head.case_index, cname, kFbMustExist, entry, cdp, data, st);
  if (st != 0) {
    // Not in the case index: an empty case, so that the counts of the case
    // are 0 and nothing of the previous case remains.
    new_case();
    status = 1;
    return;
  }
  INTEGER istat = 0;
  SBRDA(t8::kMasterDim, c.case_master.data(), cdp, istat);
  c.case_name = cname;
  const INTEGER* m = c.case_master.data();
  for (Restore r : kCaseRestores) r(t8::kMasterDim, m, mode);
  ds_read_header(t8::kMasterDim, m, ds::kOld, ds_ref(g_cstat));
  status = 0;
}

void PAISFL() {
  const INTEGER n = IUNNOU();
  for (INTEGER unit = 1; unit <= n; ++unit) {
    if (IUNSTA(unit) != kEntNormal) continue;
    UNSET(unit, kReadOnlyAccess);
    if (units_digit(slot_word(cb::kFillWord)) == 1) {
      INTEGER r = 0;
      IFILLR("SET", 0, r);
      return;
    }
    INTEGER type = 0;
    if (IFPOST(unit, 1, type) == 1) return;
  }
  INTEGER r = 0;
  IFILLR("SET", 0, r);
}

void IFILLR(Str keyword, INTEGER value, INTEGER& result) {
  INTEGER& level = g_gcl.w(gcl::kFillLevel);
  auto starts = [keyword](Str word) {
    return keyword.size() >= word.size() && keyword.substr(0, word.size()) == word;
  };
  if (starts("SET")) {
    level = units_digit(level) + cb::kFillComplete;
  } else if (starts("CHECK")) {
    result = level == value ? 0 : level > value ? 1 : -1;
  } else if (starts("COMPLETE")) {
    result = level >= cb::kFillComplete ? 1 : 0;
  } else {
    result = 99;
  }
}

}  // namespace tvx
