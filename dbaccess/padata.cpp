#include "dbaccess/padata.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "datamgr/coolds.hpp"
#include "datamgr/entcls.hpp"
#include "datamgr/fihold.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "datamgr/unset.hpp"
#include "dbaccess/open2.hpp"
#include "dbaccess/pacmpr.hpp"
#include "dbaccess/pacolu.hpp"
#include "dbaccess/pacomp.hpp"
#include "dbaccess/paflas.hpp"
#include "dbaccess/pahcur.hpp"
#include "dbaccess/pahx.hpp"
#include "dbaccess/paphas.hpp"
#include "dbaccess/papipe.hpp"
#include "dbaccess/pareac.hpp"
#include "dbaccess/pascut.hpp"
#include "dbaccess/pastrm.hpp"
#include "dbaccess/patitl.hpp"
#include "dbaccess/paunit.hpp"
#include "dbaccess/t8clsf.hpp"
#include "include/tarvex.h"
#include "platform/export.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/stop.hpp"
#include "runtime/chstor.hpp"
#include "runtime/erabrt.hpp"
#include "thermo/copnum.hpp"

namespace tvx {

// Class keyword table: compared in this order; nullptr while the class has
// no reader (it then answers as an unknown class).
const std::array<PaClass, kPaClassCount> kPaClasses = {{
    {"COMPS", PACOMP},
    {"STREAM", PASTRM},
    {"UNIT", PAUNIT},
    {"Flash", PAFLAS},
    {"Valve", PAVALV},
    {"Compressor", PACMPR},
    {"Expander", PAEXPD},
    {"Pump", PAPUMP},
    {"Pipe", PAPIPE},
    {"Hx", PAHX},
    {"HxRig", PAHXRI},
    {"LngHx", PALNGH},
    {"Short", PASCUT},
    {"Llex", PACOLU},
    {"Colu", PACOLU},
    {"Side", PACOLU},
    {"HCurve", PAHCUR},
    {"Phase", PAPHAS},
    {"Calc", PACALC},
    {"Reactor", PAREAC},
    {"ConReactor", PACONR},
    {"EquReactor", PAEQUR},
    {"Cstr", PACSTR},
    {"Plug", PAPLUG},
    {"Gibbs", PAGIBB},
    {"User", PAUSER},
    {"TITLE", PATITL},
}};

PaClass g_pa_test_class = {nullptr, nullptr};
QueryIndex g_paidx;
PaMsgSink g_pa_msg_sink = nullptr;

namespace {

constexpr INTEGER kMsgCode = 0;  // code of every line handed to the hook

// The 20,000-value result buffer of PADATR and the scratch areas of the
// kinds a query function does not return, each as large as the buffer so
// that no reader can write past them.
struct PaBuffers {
  REAL result[pa::kMaxValues] = {};
  REAL real_scratch[pa::kMaxValues] = {};
  INTEGER int_scratch[pa::kMaxValues] = {};
  char text_scratch[pa::kMaxValues] = {};  // items of one character
};
PaBuffers g_pabuf;

constexpr const char* kTooMuch1 = "AMOUNT OF DATA FOUND IS TOO LARGE FOR STORAGE.";
constexpr const char* kTooMuch2 = " DATA WILL BE LOST AS A RESULT. ";
constexpr const char* kNoSolution = " SOLUTION NOT REACHED ";
constexpr const char* kFatalStop = " FATAL ERROR - EXECUTION STOPPED !!!";
constexpr const char* kTxzMessage =
    "... A .txz file was found for the database.  In order to  process the database using "
    "this application, the file  must either be unzipped using PKUNZIP.EXE or saved in  "
    "MERIDRAFT using the 'Save As' .tx1 file option.";
constexpr const char* kDbExts[] = {".tx1", ".tx2", ".tx3"};
constexpr const char* kZipExt = ".txz";

// A line of list-directed output on the console: the text after one blank.
void console_line(Str text) {
  std::string line(" ");
  line.append(text);
  funit_write(g_sysunit.terminal, line);
}

// The database name as the existence test and the open both use it: without
// its leading and trailing blanks (a blank-padded text ends at its last
// non-blank character); blanks inside it belong to the name, so that a
// database in a folder "my plant" or named "gas plant" is found.
std::string database_name(Str name) {
  const std::size_t first = name.find_first_not_of(' ');
  return first == Str::npos ? std::string() : std::string(ftrim(name.substr(first)));
}

PaReals real_area(REAL* p) { return {p, pa::kMaxValues}; }
PaInts int_area(INTEGER* p) { return {p, pa::kMaxValues}; }
PaTexts text_area(char* p, int len) { return {p, pa::kMaxValues, len}; }

}  // namespace

// ---------------------------------------------------------------------------
// Messages

void PA1000(Str text) {
  FChar<pa::kLineLen> line(text);
  CHPACK(line.txt());
  const int code = kMsgCode;
  OTHIST(&code, line.c.data(), pa::kLineLen);
  if (g_pa_msg_sink != nullptr) g_pa_msg_sink(line.view());
}

void PA1001(Str attr, Str cls) {
  FLine l;
  l.A(" ATTRIBUTE ").A(20, attr).A(" NOT SUPPORTED FOR ").A(20, cls).A(" CLASS");
  PA1000(l.str());
}

void PA1002(Str unit_id) {
  FLine l;
  l.A(" INVALID UNIT ID: ").A(12, unit_id);
  PA1000(l.str());
}

void PA1003(Str unit_id, Str cls) {
  FLine l;
  l.A(" UNIT ID: ").A(12, unit_id).A(" IS NOT OF CLASS: ").A(20, cls);
  PA1000(l.str());
}

void PA1004(Str cls, Str attr, Str kind) {
  FLine l;
  l.A(" WARNING: ").A(12, cls).X(1).A(20, attr).A(" NOT OF TYPE: ").A(20, kind);
  PA1000(l.str());
}

void PA1005(Str stream_id) {
  FLine l;
  l.A(" INVALID STREAM ID: ").A(12, stream_id);
  PA1000(l.str());
}

void PA1006(Str cls) {
  FLine l;
  l.A(" CLASS NOT SUPPORTED: ").A(20, cls);
  PA1000(l.str());
}

void PA1007(Str what, INTEGER count, INTEGER max) {
  FLine l;
  l.A(" NUMBER OF ").A(20, what).X(1).I(5, count).A(" EXCEEDS MAXIMUM ALLOWED ").I(5, max);
  PA1000(l.str());
}

void PA1008(Str file) {
  FLine l;
  l.A(" FILE NOT FOUND: ").A(60, file);
  PA1000(l.str());
}

// ---------------------------------------------------------------------------
// Open, count, close

namespace {

// The query tables from the open database's counts (none beyond its
// tables); nstrm is cut to the streams entered.
void fill_tables(INTEGER ncomp, INTEGER& nstrm, INTEGER nunit) {
  QueryIndex& t = g_paidx;
  t.ncomp = std::max<INTEGER>(ncomp, 0);
  t.nstrm = nstrm;
  t.nunit = nunit;

  // Row i: internal component number i, with its position and the name of
  // the component at that position. Rows are filled from the positions, so
  // an internal number outside the table never indexes it.
  for (INTEGER i = 1; i <= t.ncomp; ++i) {
    INTEGER icl = 0, n = 0;
    COINUM(i, icl, n);
    t.pos(i) = n;
    t.cname(i).blank();
    if (n > 0) CONAME(t.cname(i).txt(), icl, n);
  }

  // Only streams and units of normal status are entered: they are what the
  // counts count, so one of another status can never push a normal one out
  // of the searched entries.
  INTEGER entered = 0;
  const INTEGER ns = ISRNOS();
  for (INTEGER s = 1; s <= ns && entered < pa::kMaxStreams; ++s) {
    if (ISRSTA(s) != kEntNormal) continue;
    const auto id = ISRID(s);
    if (fblank(id)) continue;
    ++entered;
    t.sno(entered) = s;
    t.sid(entered).assign(id);
  }
  if (entered < nstrm) {
    t.nstrm = entered;
    nstrm = entered;
  }

  t.unit_no.fill(0);
  for (auto& id : t.unit_id) id.blank();
  entered = 0;
  const INTEGER nu = IUNNOU();
  for (INTEGER u = 1; u <= nu && entered < nunit; ++u) {
    if (IUNSTA(u) != kEntNormal) continue;
    const auto id = IUNID(u);
    if (fblank(id)) continue;
    ++entered;
    t.uno(entered) = u;
    t.uid(entered).assign(id);
  }
  pa_hash_ids();
  t.from = g_t8ident;
}

}  // namespace

void PAOPEN(Str dbname, Str workdir, INTEGER& iout, INTEGER& ierr) {
  ierr = 0;
  // The files tested are the files opened: both use the same name.
  const std::string base = database_name(dbname);
  bool missing = false;
  for (const char* ext : kDbExts) {
    const std::string file = base + ext;
    if (!funit_exists(file)) {
      PA1008(file);
      missing = true;
    }
  }
  if (!missing) {
    // The query interface changes nothing a later session needs: the
    // database's writes are held in memory for the session and its files
    // are only read (a database on a read-only medium answers too).
    struct HoldWrites {
      HoldWrites() { fi_hold_writes(t8::kGroup); }
      ~HoldWrites() { fi_hold_writes(0); }
    } hold;
    OPEN2(base, workdir, iout, 0);
    // Files with the stamps the tables were built from: the tables are
    // formed again from the files now open, so that a replacement that kept
    // every stamp (rewritten in place within the times' resolution) answers
    // its own objects, never the earlier files'. Counts beyond the tables
    // leave none (the count says why).
    if (pa_tables_current()) {
      INTEGER isol = 0, nstrm = 0, ncomp = 0, nunit = 0;
      DBMISC(isol, nstrm, ncomp, nunit);
      if (ncomp > pa::kMaxComps || nstrm > pa::kMaxStreams || nunit > pa::kMaxUnits)
        g_paidx.from = DatabaseIdentity{};
      else
        fill_tables(ncomp, nstrm, nunit);
    }
    return;
  }
  ierr = pa::kFailed;
  if (funit_exists(base + kZipExt)) ERABRT(" ", " ", " ", kTxzMessage);
}

void DBMISC(INTEGER& isol, INTEGER& nstrm, INTEGER& ncomp, INTEGER& nunit) {
  isol = g_cstat.w(cstat::kSolution);
  nstrm = sr_normal_streams();
  ncomp = g_co.total();
  nunit = un_normal_units();
}

void PAMISC(INTEGER& ncomp, INTEGER& nstrm, INTEGER& nunit, INTEGER& ierr) {
  INTEGER isol = 0;
  DBMISC(isol, nstrm, ncomp, nunit);
  ierr = 0;
  if (isol == 0) {
    PA1000(kNoSolution);
    ierr = pa::kFailed;
  }
  bool over = false;
  auto limit = [&over](Str what, INTEGER count, INTEGER max) {
    if (count > max) {
      PA1007(what, count, max);
      over = true;
    }
  };
  limit("COMPONENTS", ncomp, pa::kMaxComps);
  limit("STREAMS", nstrm, pa::kMaxStreams);
  limit("UNITS", nunit, pa::kMaxUnits);
  if (over) {
    ierr = 2;
    PA1000(kFatalStop);
    proc_stop_plain();
  }
  fill_tables(ncomp, nstrm, nunit);
}


bool pa_tables_current() {
  return t8_database_open() && g_t8ident.known && g_paidx.from == g_t8ident;
}

void DBCLOS() { t8_close_database(); }

PaCloseState g_paclose;

bool pa_take_close_failure() {
  const bool f = g_paclose.failed;
  g_paclose.failed = false;
  return f;
}

bool pa_export_close() {
  if (!t8_database_open() || export_run([] { DBCLOS(); })) return true;
  g_paclose.failed = true;
  return false;
}

// ---------------------------------------------------------------------------
// Identifier lookups

namespace {

using IdKey = FChar<pa::kIdLen>;
using IdHash = std::array<std::int16_t, QueryIndex::kHashSlots>;

std::uint32_t hash_slot(const IdKey& key) {
  std::uint32_t w[3];
  std::memcpy(w, key.c.data(), sizeof w);
  std::uint64_t h = (w[0] | std::uint64_t{w[1]} << 32) * 0x9E3779B97F4A7C15u;
  h ^= (h >> 29) + w[2] * 0xC2B2AE3D27D4EB4Fu;
  h *= 0xBF58476D1CE4E5B9u;
  return static_cast<std::uint32_t>(h >> 40) & (QueryIndex::kHashSlots - 1);
}

// Enters entries 1..n of ids, keeping the first entry of each identifier.
template <std::size_t N>
void hash_table(IdHash& hash, const std::array<IdKey, N>& ids, int n) {
  hash.fill(0);
  for (int k = 1; k <= n; ++k) {
    const IdKey& key = ids[static_cast<std::size_t>(k - 1)];
    for (std::uint32_t s = hash_slot(key);; s = (s + 1) & (QueryIndex::kHashSlots - 1)) {
      const int at = hash[s];
      if (at == 0) {
        hash[s] = static_cast<std::int16_t>(k);
        break;
      }
      if (ids[static_cast<std::size_t>(at - 1)].c == key.c) break;
    }
  }
}

// The first entry holding id (blank-padded comparison), 0 when none.
template <std::size_t N>
INTEGER first_entry(const IdHash& hash, const std::array<IdKey, N>& ids, Str id) {
  // An identifier with a non-blank character beyond the table's length
  // matches no entry.
  if (ftrim(id).size() > static_cast<std::size_t>(pa::kIdLen)) return 0;
  const IdKey key(id);
  for (std::uint32_t s = hash_slot(key);; s = (s + 1) & (QueryIndex::kHashSlots - 1)) {
    const int at = hash[s];
    if (at == 0) return 0;
    if (ids[static_cast<std::size_t>(at - 1)].c == key.c) return at;
  }
}

}  // namespace

void pa_hash_ids() {
  QueryIndex& t = g_paidx;
  hash_table(t.strm_hash, t.strm_id, pa::kMaxStreams);
  hash_table(t.unit_hash, t.unit_id, pa::kMaxUnits);
}

INTEGER pa_find_stream(Str id, INTEGER n) {
  const INTEGER k = first_entry(g_paidx.strm_hash, g_paidx.strm_id, id);
  return k <= std::min<INTEGER>(n, pa::kMaxStreams) ? k : 0;
}

INTEGER pa_find_unit(Str id, INTEGER n) {
  const INTEGER k = first_entry(g_paidx.unit_hash, g_paidx.unit_id, id);
  return k <= std::min<INTEGER>(n, pa::kMaxUnits) ? k : 0;
}

INTEGER PAISTR(Str id) {
  const INTEGER k = pa_find_stream(id, g_paidx.nstrm);
  return k > 0 ? g_paidx.sno(k) : 0;
}

INTEGER PAIUNT(Str id) {
  const INTEGER k = pa_find_unit(id, un_normal_units());
  return k > 0 ? g_paidx.uno(k) : 0;
}

// ---------------------------------------------------------------------------
// Dispatcher

void PADATA(Str cls, Str attr, Str objid, PaReals rval, PaInts ival, PaTexts cval,
            INTEGER& lcval, INTEGER& nval, INTEGER& itype, INTEGER& iuom, INTEGER& idim,
            INTEGER& ierr) {
  ierr = 0;
  nval = 0;
  if (iuom < pa::kFirstSet || iuom > pa::kLastSet) iuom = pa::kInputSet;
  PaReader* reader = nullptr;
  const PaClass* found = std::find_if(kPaClasses.begin(), kPaClasses.end(),
                                      [cls](const PaClass& c) { return feq(cls, c.keyword); });
  if (found != kPaClasses.end()) {
    reader = found->reader;
  } else if (g_pa_test_class.keyword != nullptr && feq(cls, g_pa_test_class.keyword)) {
    reader = g_pa_test_class.reader;
  }
  if (reader != nullptr) {
    reader(attr, objid, rval, ival, cval, lcval, nval, itype, iuom, idim, ierr);
    // A stop a reader's clean-up recorded ends the query before it answers.
    export_raise_deferred();
    return;
  }
  PA1006(cls);
  ierr = pa::kFailed;
}

}  // namespace tvx

// ---------------------------------------------------------------------------
// Exported functions
//
// Each runs inside the export boundary: a fatal condition of an inner layer
// ends the call with status 3 and drops the database, never the process. A
// failed query writes nothing but its status: the readers work on the
// library's own areas, copied to the caller's only when the query answered.

using tvx::INTEGER;

namespace {

// Runs the body of an exported query call; a stop answers status 3, a
// question stop (a method or correlation the question needs is not
// available) status 1 with the database left open.
template <class Body>
void pa_export(int* ierr, Body&& body) {
  const tvx::ExportEnd end = tvx::export_call(body);
  if (end != tvx::ExportEnd::kDone)
    *ierr = end == tvx::ExportEnd::kQuestion ? tvx::pa::kFailed : tvx::pa::kUnusable;
}

// A query of a class that finds its objects through the query tables,
// while the tables were not built from the open database (PAMISC not
// called since its open): they would name another database's objects.
// Answers true after the message.
bool without_tables(const char* cls, int cls_len) {
  if (tvx::pa_tables_current() || tvx::feq(tvx::ctext(cls, cls_len), "TITLE")) return false;
  tvx::PA1000(" NO TABLES FOR THIS DATABASE: PAMISC FIRST");
  return true;
}

// A text argument with a negative length is refused.
bool bad_lengths(std::initializer_list<int> lens) {
  for (int n : lens)
    if (n < 0) return true;
  return false;
}

}  // namespace

TVX_EXPORT void PAOPEN(const char* dbname, int dbname_len, const char* workdir, int workdir_len,
                       int* iout, int* ierr) {
  if (ierr == nullptr) return;
  if (tvx::pa_take_close_failure()) {
    *ierr = tvx::pa::kCloseFailed;
    return;
  }
  if (iout == nullptr || bad_lengths({dbname_len, workdir_len})) {
    *ierr = tvx::pa::kFailed;
    return;
  }
  // A database still open is closed first, on its own: a close that fails
  // is answered as such, and nothing is opened.
  if (!tvx::pa_export_close()) {
    *ierr = tvx::pa::kCloseFailed;
    tvx::g_paclose.failed = false;
    return;
  }
  INTEGER unit = 0, st = 0;
  // Nothing is open until the open ends: any stop inside it drops.
  if (!tvx::export_run([&] {
    tvx::PAOPEN(tvx::ctext(dbname, dbname_len), tvx::ctext(workdir, workdir_len), unit, st);
    if (st == tvx::pa::kDone) *iout = unit;
    *ierr = st;
  }))
    *ierr = tvx::pa::kUnusable;
}

// Without an open database every count and query answers status 1 and
// writes nothing else: the stores it would read do not exist.

TVX_EXPORT void PAMISC(int* ncomp, int* nstrm, int* nunit, int* ierr) {
  if (ierr == nullptr) return;
  if (tvx::pa_take_close_failure()) {
    *ierr = tvx::pa::kCloseFailed;
    return;
  }
  if (ncomp == nullptr || nstrm == nullptr || nunit == nullptr) {
    *ierr = tvx::pa::kFailed;
    return;
  }
  if (!tvx::t8_database_open()) {
    *ierr = tvx::pa::kFailed;
    return;
  }
  // Counts beyond the query tables stop the count after the messages: the
  // call answers 2 and the database is dropped.
  INTEGER st = 0;
  if (!tvx::export_run([&] { tvx::PAMISC(*ncomp, *nstrm, *nunit, st); }))
    st = st == tvx::pa::kOverTables ? st : tvx::pa::kUnusable;
  *ierr = st;
}

TVX_EXPORT void DBMISC(int* isol, int* nstrm, int* ncomp, int* nunit) {
  if (isol == nullptr || nstrm == nullptr || ncomp == nullptr || nunit == nullptr) return;
  *isol = *nstrm = *ncomp = *nunit = 0;
  if (!tvx::t8_database_open()) return;
  INTEGER s = 0, n1 = 0, n2 = 0, n3 = 0;
  if (tvx::export_run([&] { tvx::DBMISC(s, n1, n2, n3); })) {
    *isol = s;
    *nstrm = n1;
    *ncomp = n2;
    *nunit = n3;
  }
}

TVX_EXPORT void PADATR(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, float* values, int* nval, int* iuom,
                       int* idim, int* ierr) {
  using namespace tvx;
  if (ierr == nullptr) return;
  if (pa_take_close_failure()) {
    *ierr = pa::kCloseFailed;
    return;
  }
  if (values == nullptr || nval == nullptr || iuom == nullptr || idim == nullptr ||
      bad_lengths({cls_len, attr_len, objid_len}) || !t8_database_open() ||
      without_tables(cls, cls_len)) {
    *ierr = pa::kFailed;
    return;
  }
  pa_export(ierr, [&] {
    const Str c = ctext(cls, cls_len), a = ctext(attr, attr_len);
    PaBuffers& b = g_pabuf;
    INTEGER lcval = 0, itype = pa::kReal, n = 0, set = *iuom, dim = 0, st = 0;
    PADATA(c, a, ctext(objid, objid_len), real_area(b.result), int_area(b.int_scratch),
           text_area(b.text_scratch, 1), lcval, n, itype, set, dim, st);
    if (itype != pa::kReal) {
      PA1004(c, a, kPaKindReal);
      st = pa::kFailed;
    }
    *ierr = st;
    if (st != pa::kDone) return;
    if (n > pa::kMaxValues) {
      console_line(kTooMuch1);
      console_line(kTooMuch2);
    }
    const INTEGER k = std::clamp<INTEGER>(n, 0, pa::kMaxValues);
    for (INTEGER i = 0; i < k; ++i) values[i] = static_cast<SINGLE>(b.result[i]);
    *nval = n;
    *iuom = set;
    *idim = dim;
  });
}

TVX_EXPORT void PADATI(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, int* values, int* nval, int* ierr) {
  using namespace tvx;
  if (ierr == nullptr) return;
  if (pa_take_close_failure()) {
    *ierr = pa::kCloseFailed;
    return;
  }
  if (values == nullptr || nval == nullptr || bad_lengths({cls_len, attr_len, objid_len}) ||
      !t8_database_open() ||
      without_tables(cls, cls_len)) {
    *ierr = pa::kFailed;
    return;
  }
  pa_export(ierr, [&] {
    const Str c = ctext(cls, cls_len), a = ctext(attr, attr_len);
    PaBuffers& b = g_pabuf;
    INTEGER lcval = 0, itype = pa::kInteger, iuom = 0, idim = 0, n = 0, st = 0;
    PADATA(c, a, ctext(objid, objid_len), real_area(b.real_scratch), int_area(b.int_scratch),
           text_area(b.text_scratch, 1), lcval, n, itype, iuom, idim, st);
    if (itype != pa::kInteger) {
      PA1004(c, a, kPaKindInt);
      st = pa::kFailed;
    }
    *ierr = st;
    if (st != pa::kDone) return;
    std::copy_n(b.int_scratch, std::clamp<INTEGER>(n, 0, pa::kMaxValues), values);
    *nval = n;
  });
}

TVX_EXPORT void PADATC(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, char* values, int values_len,
                       int* lcval, int* nval, int* ierr) {
  using namespace tvx;
  if (ierr == nullptr) return;
  if (pa_take_close_failure()) {
    *ierr = pa::kCloseFailed;
    return;
  }
  if (values == nullptr || lcval == nullptr || nval == nullptr ||
      bad_lengths({cls_len, attr_len, objid_len, values_len}) || !t8_database_open() ||
      without_tables(cls, cls_len)) {
    *ierr = pa::kFailed;
    return;
  }
  pa_export(ierr, [&] {
    const Str c = ctext(cls, cls_len), a = ctext(attr, attr_len);
    PaBuffers& b = g_pabuf;
    INTEGER itype = pa::kText, iuom = 0, idim = 0, n = 0, lc = 0, st = 0;
    PADATA(c, a, ctext(objid, objid_len), real_area(b.real_scratch), int_area(b.int_scratch),
           text_area(values, values_len), lc, n, itype, iuom, idim, st);
    if (itype != pa::kText) {
      PA1004(c, a, kPaKindText);
      st = pa::kFailed;
    }
    *ierr = st;
    if (st != pa::kDone) return;
    *lcval = lc;
    *nval = n;
  });
}

TVX_EXPORT void PACLOS(void) { tvx::pa_export_close(); }
