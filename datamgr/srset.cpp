#include "datamgr/srset.hpp"

#include <algorithm>
#include <cstdio>

#include "datamgr/cminit.hpp"
#include "datamgr/entcls.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fiinit.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/scfind.hpp"
#include "datamgr/srform.hpp"
#include "runtime/chstor.hpp"
#include "runtime/cpu.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

namespace {

// Call statistics slots and nested-counter entries of the two set-ups.
constexpr int kStatSrset = 49, kStatSrsett = 50;
constexpr int kNestSrset = 17, kNestSrsett = 18;
constexpr int kTimeLevel = 3;  // statistics switch above this: the call is timed

[[noreturn]] void fail(Str routine, Str message) {
  ERABRT("SR", routine, g_ent.sr.routine, message);
}

// Counts a set-up call and the block transfers made during it; with the
// statistics switch above 3 also times the call.
class SetupStat {
 public:
  SetupStat(int slot, int nested) : slot_(stat_on() ? slot : 0), nested_(nested) {
    if (slot_ == 0) return;
    ++g_calls.calls(slot_);
    calls0_ = g_calls.calls(kFiStatFileio);
    time0_ = g_calls.seconds(kFiStatFileio);
    timed_ = g_gdp.w(gdp::kStatistics) > kTimeLevel;
    if (timed_) CPU(t0_);
  }
  ~SetupStat() {
    if (slot_ == 0) return;
    g_nested.calls(1, nested_) += g_calls.calls(kFiStatFileio) - calls0_;
    g_nested.seconds(1, nested_) += g_calls.seconds(kFiStatFileio) - time0_;
    if (timed_) CPUAD2(t0_, g_calls.seconds(slot_), g_calls.timed_calls(slot_));
  }
  SetupStat(const SetupStat&) = delete;
  SetupStat& operator=(const SetupStat&) = delete;

 private:
  int slot_;
  int nested_;
  INTEGER calls0_ = 0;
  SINGLE time0_ = 0.0f;
  bool timed_ = false;
  REAL t0_ = 0.0;
};

// An entry of the stream index.
struct Entry {
  FChar<sr::kIdLen> name;
  INTEGER dp[dp::kLen] = {};
  INTEGER status = 0;
  INTEGER word(int w) const { return Vec<const INTEGER>(dp, dp::kLen)(w); }
  INTEGER size() const { return word(dp::kTotal); }
  bool has_record() const {
    return status >= sr::kNormal && size() > 0 && word(dp::kAddress) != kNone;
  }
};

// The stream's index entry; false for a number below 1, above the entry
// count or freed.
bool get_entry(INTEGER stream, Entry& e) {
  if (stream < 1) return false;
  INTEGER st;
  FBINUM(kFbGet, g_ent.sr.index, stream, e.name.txt(), e.dp, &e.status, st);
  return st == 0;
}

void put_entry(INTEGER stream, Entry& e) {
  INTEGER st;
  FBINUM(kFbPut, g_ent.sr.index, stream, e.name.txt(), e.dp, &e.status, st);
}

// Clears every current position that shows the stream.
void clear_positions(INTEGER stream) {
  for (int p = 1; p <= sr::kPositions; ++p)
    if (g_head.cur(p).stream() == stream) g_head.cur(p).w(sr::kStream) = 0;
}

INTEGER slot_length(INTEGER slot) {
  INTEGER entity, length, core, level, write, hier;
  SCGET(g_ent.sr.slots, slot, entity, length, core, level, write, hier);
  return length;
}

// Reads the record of the entry into the slot when it must be loaded, else
// makes the slot's block current.
void load(const Entry& e, INTEGER slot, INTEGER core, INTEGER state) {
  INTEGER len = slot_length(slot);
  if (state < 0) {
    INTEGER st;
    SBRDC(len, core, e.dp, st);
  } else {
    SBSETC(len, core);
  }
}

// Raises the slot's pin level and write flag and notes the last-paged record.
void pin(INTEGER slot, INTEGER level, INTEGER write, INTEGER size, INTEGER core) {
  SCSET(g_ent.sr.slots, slot, "LEVEL", "INCREASE", level);
  SCSET(g_ent.sr.slots, slot, "WRITE", "INCREASE", write);
  g_ent.last_size = size;
  g_ent.last_core = core;
}

// Number of a stream identifier, without recording a routine name.
INTEGER find_id(Str id) {
  if (fblank(id)) return 0;
  const Str name = fsub(id, 1, std::min<std::size_t>(id.size(), sr::kIdLen));
  SrClass::IdKept& kept = g_ent.sr.id_kept;
  const INTEGER index = g_ent.sr.index;
  FChar<sr::kIdLen> padded;
  padded.assign(name);
  const INTEGER stamp = fb_stamp_if_open(index);
  if (stamp != 0 && kept.entry != 0 && kept.index == index && kept.stamp == stamp &&
      kept.id.view() == padded.view())
    return kept.entry;
  INTEGER entry, dp[dp::kLen], status, st;
  FBINAM(kFbGet, index, name, kFbMustExist, entry, dp, &status, st);
  if (st != 0) return 0;
  kept = {index, fb_stamp_if_open(index), entry, padded};
  return entry;
}

// A generated identifier: "S" and the counter, "$" in front when internal.
// The counter is written in at least six columns and in full above 999999,
// so that every counter value gives its own name.
FChar<sr::kIdLen> generated_id(bool internal) {
  INTEGER& counter = g_ent.sr.head(sr::kHeadNames);
  char buf[24];
  FChar<sr::kIdLen> id;
  do {
    counter = counter < INT32_MAX ? counter + 1 : 1;
    std::snprintf(buf, sizeof buf, " S%6d", static_cast<int>(counter));
    id.assign(buf);
    if (internal) id(1) = '$';
    CHBLNK(id.txt());
  } while (find_id(id) != 0);
  return id;
}

// Ends the run unless sector s of the sector kind in the current block holds
// at least `items` items (disk-pointer entries, integer words or reals).
void require_part(INTEGER stream, int kind, int s, INTEGER items) {
  const INTEGER have = s <= g_sb.nsect(kind) ? g_sb.count(kind, s) : -1;
  if (have >= items) return;
  ERAINT("STREAM", stream);
  ERAINT("KIND", kind);
  ERAINT("SECTOR", s);
  ERAINT("LENGTH", have);
  ERAINT("REQUIRE", items);
  fail("SRPNT", "STREAM RECORD LAYOUT INVALID");
}

// Ends the run unless the current block holds every part of a stream record
// that a current-stream table names (sr_table_parts), each as long as the
// record form makes it (a missing sector counts as length -1). The block
// check keeps only the sectors a stored directory names inside the block: a
// stored record without its real sectors (their positions left unassigned,
// far outside the arena) or with a header or vector cut short would send
// every reader of the stream outside the record.
void require_record_parts(INTEGER stream, const std::array<SrTablePart, kSrTableParts>& parts) {
  for (const SrTablePart& p : parts) require_part(stream, p.kind, p.sector, p.items);
}

// Initial content of a new stream record beyond its form: integer header 0
// with words 19 and 20 undefined, real header undefined but words 31 and 35,
// component vector 1 undefined.
void initialise_record(const CurStream& t) {
  cm_int(t.ih(sr::kIhWord19)) = kUndefInt;
  cm_int(t.ih(sr::kIhThermo)) = kUndefInt;
  std::fill_n(cm_rvec(t.w(sr::kRealHead), sr::kRealHeadLen).p, sr::kRealHeadLen, kUndefReal);
  cm_real(t.rh(sr::kRhSolid)) = 0.0;
  cm_real(t.rh(sr::kRhRate2)) = 0.0;
  const INTEGER n = g_ccls.nc();
  if (n > 0) std::fill_n(cm_rvec(t.w(sr::kVector + 1), n).p, n, kUndefReal);
}

}  // namespace

// ---------------------------------------------------------------------------

void sr_write_back(INTEGER stream, INTEGER len, INTEGER core) {
  ++g_ent.sr.stamp;
  Entry e;
  if (!get_entry(stream, e)) return;
  INTEGER changed;
  SBWTC(len, core, e.dp, changed);
  put_entry(stream, e);
}

void SRSLOT(INTEGER stream, INTEGER position, INTEGER size, INTEGER& slot, INTEGER& core,
            INTEGER& state) {
  ++g_ent.sr.stamp;
  for (;;) {
    SCFIND(stream, size, position, g_ent.sr.slots, slot, core, state);
    if (slot == 0) fail("SRSLOT", "NO SLOTS AVAILABLE");
    if (state <= 0) return;
    // The slot held stream `state` with changes: write it back first.
    sr_write_back(state, slot_length(slot), core);
    clear_positions(state);
  }
}

void SRPNT(INTEGER stream, INTEGER position, INTEGER core) {
  if (position != sr::kWork && position != sr::kView) return;
  ++g_ent.sr.stamp;
  const auto parts = sr_table_parts(g_ccls.nc());
  require_record_parts(stream, parts);
  CurStream& t = g_head.cur(position);
  t.w(sr::kStream) = stream;
  t.w(sr::kCore) = core;
  for (const SrTablePart& p : parts) t.w(p.word) = g_sb.position(p.kind, p.sector);
}

void SRSTUP(INTEGER stream, INTEGER position, INTEGER mode) {
  ++g_ent.sr.stamp;
  const AccessMode m = access_mode(mode);
  Entry e;
  const bool found = get_entry(stream, e);
  if (!found || !e.has_record()) {
    ERAINT("STREAM  ", stream);
    ERAINT("STATUS  ", found ? e.status : 0);
    fail("SRSTUP", "BAD STREAM NUMBER");
  }
  INTEGER slot, core, state;
  SRSLOT(stream, position, e.size(), slot, core, state);
  load(e, slot, core, state);
  SRPNT(stream, position, core);
  pin(slot, m.level, m.write, e.size(), core);
}

bool sr_shown(INTEGER stream, INTEGER position, bool writable) {
  const CurStream& t = g_head.cur(position);
  if (stream < 1 || t.stream() != stream) return false;
  INTEGER slot = 0, core = 0;
  SCLOC(stream, g_ent.sr.slots, slot, core);
  if (slot == 0 || core != t.w(sr::kCore)) return false;
  if (!writable) return true;
  INTEGER entity, length, level, write, hier;
  SCGET(g_ent.sr.slots, slot, entity, length, core, level, write, hier);
  // The caller writes through the position in place of a set-up.
  if (write > 0) ++g_ent.sr.stamp;
  return write > 0;
}

void SRSET(INTEGER stream, INTEGER mode) {
  sr_enter("SRSET");
  SetupStat stat(kStatSrset, kNestSrset);
  SRSTUP(stream, sr::kWork, mode);
}

void SRSETT(INTEGER stream) {
  sr_enter("SRSETT");
  SetupStat stat(kStatSrsett, kNestSrsett);
  SRSTUP(stream, sr::kView, kSrReadOnly);
}

void SRCREA(INTEGER status, Str id, INTEGER& stream, INTEGER& result) {
  sr_enter("SRCREA");
  ++g_ent.sr.stamp;
  const bool dollar = feq(id, "$");
  FChar<sr::kIdLen> name;
  if (fblank(id) || dollar)
    name = generated_id(status == sr::kInternal || dollar);
  else
    name.assign(id);

  Entry e;
  INTEGER st;
  FBINAM(kFbGet, g_ent.sr.index, name, kFbEither, stream, e.dp, &e.status, st);
  const INTEGER stored = e.status;
  if (stored >= sr::kNormal && stored != status) {
    result = kSrOtherStatus;
    return;
  }
  result = stored <= sr::kDeclared ? kSrCreated : kSrExisted;

  if (status != sr::kDeclared) {
    INTEGER size, slot, core, state;
    if (stored <= sr::kDeclared) {
      // No record yet: form it in a slot at position 2 and write it.
      core = kUnassigned;
      SRFORM(kSrSize, 0, size, core);
      SRSLOT(stream, sr::kWork, size, slot, core, state);
      SRFORM(kSrLayout, 0, size, core);
      SRPNT(stream, sr::kWork, core);
      pin(slot, 1, 1, size, core);
      initialise_record(g_head.cur(sr::kWork));
      INTEGER changed;
      SBWTC(size, core, e.dp, changed);
    } else {
      size = e.size();
      SRSLOT(stream, sr::kWork, size, slot, core, state);
      load(e, slot, core, state);
      SRPNT(stream, sr::kWork, core);
      pin(slot, 1, 1, size, core);
    }
  }
  if (status > stored) {
    e.status = status;
    put_entry(stream, e);
  }
}

void SRFREE(INTEGER stream, INTEGER level) {
  sr_enter("SRFREE");
  if (stream < 1) return;
  INTEGER slot, core;
  SCLOC(stream, g_ent.sr.slots, slot, core);
  if (slot != 0) SCSET(g_ent.sr.slots, slot, "LEVEL", "DECREASE", std::clamp<INTEGER>(level, 0, 3));
}

void SRKILL(INTEGER stream) {
  sr_enter("SRKILL");
  if (stream < 1) return;
  SrClass& cls = g_ent.sr;
  ++cls.stamp;
  INTEGER slot, core;
  SCLOC(stream, cls.slots, slot, core);
  if (slot != 0) {
    INTEGER entity, length, level, write, hier;
    SCGET(cls.slots, slot, entity, length, core, level, write, hier);
    if (write == 1) sr_write_back(stream, length, core);
    SCSET(cls.slots, slot, "LEVEL", "STORE", 0);
    SCSET(cls.slots, slot, "WRITE", "STORE", 0);
    SCSET(cls.slots, slot, "HIER", "STORE", 1);
  }
  clear_positions(stream);
  for (INTEGER kind = 1; kind <= sr::kAuxKinds; ++kind)
    for (INTEGER p = 1; p <= sr::kPositions; ++p)
      if (cls.owner(kind, p) == stream) cls.owner(kind, p) = 0;
  Entry e;
  INTEGER st;
  FBINUM(kFbDelete, cls.index, stream, e.name.txt(), e.dp, &e.status, st);
}

INTEGER ISRNO(Str id) {
  sr_enter("ISRNO");
  return find_id(id);
}

FChar<sr::kIdLen> ISRID(INTEGER stream) {
  sr_enter("ISRID");
  Entry e;
  if (!get_entry(stream, e) || e.name(1) == '$') return {};
  return e.name;
}

INTEGER ISRSTA(INTEGER stream) {
  sr_enter("ISRSTA");
  return ent_status(g_ent.sr.index, stream);
}

FChar<sr::kDescLen> ISRNAM(INTEGER stream) {
  sr_enter("ISRNAM");
  FChar<sr::kDescLen> desc;
  Entry e;
  if (!get_entry(stream, e) || !e.has_record()) return desc;
  SRSETT(stream);
  INTEGER ierr;
  CHRETR(desc.txt(), cm_ivec(g_head.cur(sr::kView).ih(sr::kIhDesc - 1), sr::kIhDescWords).p,
         sr::kIhDescWords, ierr);
  return desc;
}

INTEGER ISRNOS() {
  sr_enter("ISRNOS");
  return fb_ctl(FBICHK(g_ent.sr.index), fbc::kCount);
}

INTEGER sr_normal_streams() {
  sr_enter("ISRNOS");
  return ent_normal_count(g_ent.sr.index, g_ent.sr.normal_streams);
}

void sr_reset_positions() {
  ++g_ent.sr.stamp;
  for (int p = 1; p <= sr::kPositions; ++p) g_head.cur(p).w(sr::kStream) = 0;
  g_ent.sr.aux_owner = {};
  g_ent.sr.form_record = kUnassigned;
}

INTEGER sr_resident(INTEGER stream, INTEGER& core) {
  if (stream < 1) return 0;
  ++g_ent.sr.stamp;
  for (int p = 1; p <= sr::kPositions; ++p) {
    const CurStream& t = g_head.cur(p);
    if (t.stream() == stream) {
      core = t.w(sr::kCore);
      return cm_geti(core + sb::kTotal);
    }
  }
  Entry e;
  if (!get_entry(stream, e) || !e.has_record()) return 0;
  INTEGER slot;
  SCLOC(stream, g_ent.sr.slots, slot, core);
  if (slot != 0) return cm_geti(core + sb::kTotal);
  INTEGER state;
  SRSLOT(stream, 0, e.size(), slot, core, state);
  if (state < 0) load(e, slot, core, state);
  return e.size();
}

}  // namespace tvx
