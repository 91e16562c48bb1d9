// The database query interface: the exported open, count, query and close
// functions, the query dispatcher with its class keyword table, the query
// index tables every class reader searches, the identifier lookups and the
// message routines of the query interface.
//
// A class reader has the type PaReader. It is registered by naming it in the
// class keyword table (kPaClasses, padata.cpp): each keyword has one entry,
// in the order the dispatcher compares them, with the reader or nullptr. A
// keyword whose reader is nullptr answers as an unknown class: PA1006 with
// the class and status 1, value count 0.
//
// Readers write through the areas they receive and never past them: PaArea
// and PaTexts know their capacity, and put() drops a value beyond it. A
// reader still reports in nval the number of values it found.
#pragma once
#include <array>
#include <cstdint>

#include "dbaccess/open2.hpp"
#include "platform/export.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace pa {
inline constexpr int kMaxComps = 300;    // limits of the query index tables
inline constexpr int kMaxStreams = 984;
inline constexpr int kMaxUnits = 500;
inline constexpr int kCompNameLen = 16;  // component names
inline constexpr int kIdLen = 12;        // stream and unit identifiers
inline constexpr int kDescLen = 40;      // descriptions
inline constexpr int kNumLen = 4;        // item length the readers set for numbers
inline constexpr int kMaxValues = 20000; // the query result buffer; also every other area
inline constexpr int kLineLen = 200;     // message line
// Value kinds.
// Status of the query functions: done, or failed (no answer).
inline constexpr INTEGER kDone = 0;
inline constexpr INTEGER kFailed = 1;
inline constexpr INTEGER kOverTables = 2;  // PAMISC: counts beyond the query tables
// A fatal condition of the storage or message layers ended the call: the
// database was dropped without writing anything back.
inline constexpr INTEGER kUnusable = 3;
// The last close could not write the session's changes: its database holds
// what it held before that session. Answered once, by the next database
// call, which does nothing else.
inline constexpr INTEGER kCloseFailed = 4;

inline constexpr INTEGER kReal = 0;
inline constexpr INTEGER kInteger = 1;
inline constexpr INTEGER kText = 2;
// A dimension class above this was converted with the molar qualifier kept.
inline constexpr INTEGER kMolar = 100000;
// Unit sets a query takes; any other becomes the input set.
inline constexpr INTEGER kFirstSet = 1;
inline constexpr INTEGER kLastSet = 7;
inline constexpr INTEGER kInputSet = 5;
inline constexpr INTEGER kInternalSet = 1;
}  // namespace pa

// Query index tables, written by PAMISC and read by the identifier lookups
// and the class readers. Accessors are 1-based.
struct QueryIndex {
  // The database whose PAMISC built the tables (unknown before any): the
  // tables answer the queries of that database, reopened too, as long as
  // its files are unchanged, and no query of another one.
  DatabaseIdentity from;
  INTEGER ncomp = 0;  // component count PAMISC returned
  INTEGER nstrm = 0;  // stream count PAMISC returned (lowered to the entries made)
  INTEGER nunit = 0;  // unit-operation count PAMISC returned
  // Entry i: position within its component class of internal component i.
  std::array<INTEGER, pa::kMaxComps> comp_pos = {};
  // Entry k: stream / unit number of the k-th identifier entered.
  std::array<INTEGER, pa::kMaxStreams> strm_no = {};
  std::array<INTEGER, pa::kMaxUnits> unit_no = {};
  std::array<FChar<pa::kCompNameLen>, pa::kMaxComps> comp_name;  // by internal number
  std::array<FChar<pa::kIdLen>, pa::kMaxStreams> strm_id;        // k-th non-blank identifier
  std::array<FChar<pa::kIdLen>, pa::kMaxUnits> unit_id;

  // Identifier hashes of the stream and unit tables: open addressing, each
  // slot 0 (empty) or the first entry k of one distinct identifier. Whoever
  // writes strm_id or unit_id calls pa_hash_ids() afterwards.
  static constexpr int kHashSlots = 2048;  // a power of two, over twice either table
  std::array<std::int16_t, kHashSlots> strm_hash = {};
  std::array<std::int16_t, kHashSlots> unit_hash = {};

  INTEGER& pos(long i) { return Vec<INTEGER>(comp_pos.data(), pa::kMaxComps)(i); }
  FChar<pa::kCompNameLen>& cname(long i) { return Vec(comp_name.data(), pa::kMaxComps)(i); }
  INTEGER& sno(long k) { return Vec<INTEGER>(strm_no.data(), pa::kMaxStreams)(k); }
  FChar<pa::kIdLen>& sid(long k) { return Vec(strm_id.data(), pa::kMaxStreams)(k); }
  INTEGER& uno(long k) { return Vec<INTEGER>(unit_no.data(), pa::kMaxUnits)(k); }
  FChar<pa::kIdLen>& uid(long k) { return Vec(unit_id.data(), pa::kMaxUnits)(k); }
};

extern QueryIndex g_paidx;

// True when a database is open and PAMISC built the query tables from it.
// The exported queries of every class that finds its objects through the
// tables answer status 1 otherwise, with the message " NO TABLES FOR THIS
// DATABASE: PAMISC FIRST" (the tables of an earlier database stay as they
// were, but they name that database's objects).
bool pa_tables_current();

// A value area of a query: values 1..cap. put() stores value k only when
// the area holds it; operator() is the plain 1-based access (checked in the
// sanitizer build).
template <class T>
struct PaArea {
  T* p = nullptr;
  long cap = 0;
  T& operator()(long k) const { return Vec<T>(p, cap)(k); }
  void put(long k, T v) const {
    if (k >= 1 && k <= cap) p[k - 1] = v;
  }
  long size() const { return cap; }
};

using PaReals = PaArea<REAL>;
using PaInts = PaArea<INTEGER>;

// The text area of a query: cap items of len characters each, one after
// the other. put() moves a text into item k, cut or blank-padded to len,
// and drops an item beyond the area.
struct PaTexts {
  char* p = nullptr;
  long cap = 0;
  int len = 0;  // element length, as the caller gave it (0 or less: no characters)
  Txt item(long k) const {
    Vec<char> check(p, cap);
    (void)check(k);
    return Txt(p + (k - 1) * elem(), static_cast<std::size_t>(elem()));
  }
  void put(long k, Str s) const {
    if (k >= 1 && k <= cap && elem() > 0) fmove(item(k), s);
  }
  int elem() const { return len > 0 ? len : 0; }
  long size() const { return cap; }
};

// A class reader: attribute, object identifier, real values (8-byte, each
// converted by DMCONV from unit set 1 to iuom), integer values, text values,
// item length (4 for numbers; per attribute for texts), value count, value
// kind (pa::kReal / kInteger / kText, preset by the caller), unit set (1..7)
// and dimension class, status (0 success, 1 failure, or the reader's own).
using PaReader = void(Str attr, Str objid, PaReals rval, PaInts ival, PaTexts cval,
                      INTEGER& lcval, INTEGER& nval, INTEGER& itype, INTEGER iuom,
                      INTEGER& idim, INTEGER& ierr);

// One entry of the class keyword table.
struct PaClass {
  const char* keyword;
  PaReader* reader;  // nullptr while the class has no reader
};

inline constexpr int kPaClassCount = 27;
extern const std::array<PaClass, kPaClassCount> kPaClasses;

// Test-only class compared after the table; production never sets it.
extern PaClass g_pa_test_class;

// The query dispatcher: status 0, a unit set outside 1..7 becomes 5 (in
// iuom), value count 0; then the reader of the first keyword equal to cls
// (blank-padded, case-sensitive). No keyword, or a keyword without reader:
// PA1006 and status 1.
void PADATA(Str cls, Str attr, Str objid, PaReals rval, PaInts ival, PaTexts cval,
            INTEGER& lcval, INTEGER& nval, INTEGER& itype, INTEGER& iuom, INTEGER& idim,
            INTEGER& ierr);

// Stream number of the identifier (blank-padded) among the first nstrm
// stream entries; 0 when absent.
INTEGER PAISTR(Str id);

// Unit-operation number of the identifier (blank-padded) among as many unit
// entries as there are unit operations of normal status; 0 when absent.
INTEGER PAIUNT(Str id);

// Both lookups answer through the identifier hashes in time independent of
// the table sizes: the first entry k holding the identifier, when k is within
// the first n entries (pa_find_stream / pa_find_unit give k, 0 when none).
INTEGER pa_find_stream(Str id, INTEGER n);
INTEGER pa_find_unit(Str id, INTEGER n);

// Rebuilds the identifier hashes from the stream and unit tables.
void pa_hash_ids();

// The counts: solution flag (word 5 of the case status), streams and unit
// operations of normal status, component total.
void DBMISC(INTEGER& isol, INTEGER& nstrm, INTEGER& ncomp, INTEGER& nunit);

// Counts and builds the query index tables. Status 1 when the solution was
// not reached (tables built all the same). A count above its limit ends the
// run (exit status 1) after PA1007 and " FATAL ERROR - EXECUTION STOPPED !!!".
void PAMISC(INTEGER& ncomp, INTEGER& nstrm, INTEGER& nunit, INTEGER& ierr);

// Checks the three database files and opens the database; status 1 (nothing
// opened) when one is missing, and the run ends when a ".txz" file lies
// beside it.
void PAOPEN(Str dbname, Str workdir, INTEGER& iout, INTEGER& ierr);

// The close sequence behind PACLOS.
void DBCLOS();

// Whether a close failed since the last database call asked: the close
// sets it, the next database call takes it (and answers kCloseFailed). It
// outlives the drop of the database, which a failed close is.
struct PaCloseState {
  bool failed = false;
};
extern PaCloseState g_paclose;
bool pa_take_close_failure();

// The exported close: false when the close failed (recorded for the next
// database call).
bool pa_export_close();

// Message routines: each forms its line and passes it to PA1000, which cuts
// or pads it to 200 characters, packs the blanks and hands it, with code 0,
// to the message hook OTHIST.
void PA1000(Str text);
void PA1001(Str attr, Str cls);
void PA1002(Str unit_id);
void PA1003(Str unit_id, Str cls);
void PA1004(Str cls, Str attr, Str kind);
void PA1005(Str stream_id);
void PA1006(Str cls);
void PA1007(Str what, INTEGER count, INTEGER max);
void PA1008(Str file);

// Kind texts of PA1004.
inline constexpr const char* kPaKindReal = "FLOATING POINT";
inline constexpr const char* kPaKindInt = "INTEGER";
inline constexpr const char* kPaKindText = "CHARACTER";

// Test-only observer of the lines PA1000 hands to the hook; production
// never sets it.
using PaMsgSink = void (*)(Str line);
extern PaMsgSink g_pa_msg_sink;

}  // namespace tvx
