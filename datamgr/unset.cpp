#include "datamgr/unset.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/entcls.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fbpbeg.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/scfind.hpp"
#include "datamgr/srdup.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

UnClass g_un;

namespace {

void unit_evicted(INTEGER unit) {
  for (UnPosition& t : g_un.position)
    if (t.unit == unit) t.unit = 0;
}

EntityClass unit_class() {
  return {g_un.index, g_un.slots, "UN",          "UNIT    ", "BAD UNIT NUMBER",
          "UNSTUP",   "UNSLOT",   g_un.routine, unit_evicted};
}

// The identifier of an entry, blank when it cannot be read or begins with "$".
FChar<un::kIdLen> entry_id(const EntEntry& e) {
  FChar<un::kIdLen> id;
  if (e.status == 0 && e.name.view()[0] != '$') id.assign(e.name);
  return id;
}

// The unit's name, blank when its entry's status is 0.
FChar<un::kNameLen> entry_name(INTEGER unit, const EntEntry& e) {
  FChar<un::kNameLen> name;
  if (e.status == 0 && Vec<const INTEGER>(e.data, kEntMaxData)(un::kDataStatus) > 0)
    FBPCHR(kFbRead, g_un.names, unit, name.txt());
  return name;
}

// Fills a current-unit table from the current block and the unit's entry.
void fill_position(INTEGER unit, INTEGER position, const EntEntry& e) {
  if (position < 1 || position > un::kPositions) return;
  UnPosition& t = g_un.pos(position);
  t.unit = unit;
  t.sdp = ent_sector(sb::kDP, 1);
  t.svat = ent_sector(sb::kVAT, 1);
  t.sint[0] = ent_sector(sb::kInt, 1);
  t.sint[1] = ent_sector(sb::kInt, 2);
  t.id = entry_id(e);
  t.name = entry_name(unit, e);
  FChar<kDescTextLen> desc;
  UNDESC(desc.txt(), 1, unit, t.id, t.name);
  t.desc.assign(desc);
}

// Data word w of the unit's entry; 0 when it cannot be read.
INTEGER data_word(INTEGER unit, int w) { return ent_data_word(g_un.index, unit, w); }

// The pointer of the unit's data record; one that names no record when the
// unit has none (an entry never put reads as zero words).
void data_pointer(INTEGER unit, INTEGER* dp) {
  SBMISS(dp);
  if (unit >= 1) FBPPNT(kFbRead, g_un.ptrs, unit, dp);
  if (Vec<const INTEGER>(dp, dp::kLen)(dp::kAddress) == 0) SBMISS(dp);
}

[[noreturn]] void fatal(INTEGER number) { ERRABT(number, "UNSEC"); }

[[noreturn]] void bad_code(INTEGER code) {
  msg_int(1, code);
  fatal(un::kMsgBadCode);
}

// Words a sector of the current block covers (at least one item).
INTEGER sector_words(int kind, int j) {
  const INTEGER c = std::max<INTEGER>(g_sb.count(kind, j), 1);
  if (kind <= sb::kVAT) return c * g_sb.entlen(kind, j);
  return kind >= sb::kReal ? 2 * c : c;
}

// True when sector j of the kind lies wholly within the first n words of
// the current block.
bool within(int kind, int j, INTEGER n) {
  if (j < 1 || j > g_sb.nsect(kind)) return false;
  return std::int64_t{g_sb.offset(kind, j)} + sector_words(kind, j) <= n;
}

// End (in words from the block's start) of sector j of the kind in the
// stored record (stored_end) or in the current block (current_end). A sector
// the record does not have makes the code invalid.
INTEGER stored_end(const INTEGER* dp, int kind, INTEGER j, INTEGER code) {
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  INTEGER ierr = 0, len = 0, off = 0;
  SBDLOC(ptr(dp::kTotal), ptr(dp::kAddress), kind, j, ierr, len, off);
  if (ierr != 0) bad_code(code);
  return off + len;
}
INTEGER current_end(int kind, INTEGER j, INTEGER code) {
  if (j < 1 || j > g_sb.nsect(kind) || g_sb.count(kind, j) == 0) bad_code(code);
  return g_sb.offset(kind, j) + sector_words(kind, j);
}

// The sector an extent digit ends at (kind 0 for the part and total lengths).
struct ExtentEnd {
  int kind;
  INTEGER sector;
};
ExtentEnd extent_end(INTEGER ext, INTEGER sector, INTEGER code, INTEGER end_sys) {
  switch (ext) {
    case 0:
    case un::kExtHeader: return {sb::kSys, end_sys};
    case un::kExtPart:
    case un::kExtTotal: return {0, 0};
    case un::kExtInt: return {sb::kInt, sector};
    case un::kExtReal: return {sb::kReal, sector};
    default: bad_code(code);
  }
}

// Makes the first `loaded` words of the block at core the current block;
// the rest of the block (up to its total length) is not in memory. The
// header, sizing values and directories must lie in the loaded words.
void make_current(INTEGER core, INTEGER loaded, INTEGER total) {
  const Vec<INTEGER> img = cm_ivec(core, loaded);
  if (loaded >= total) {
    SBSETC(loaded, core);
    return;
  }
  const bool header = loaded >= sb::kHeaderLen;
  const INTEGER stored_total = header ? img(sb::kTotal) : 0;
  const INTEGER hl = header ? img(sb::kHdrLen) : 0;
  if (stored_total != total || hl < sb::kHeaderLen || hl > loaded) {
    ERAINT("TOT LEN", total);
    ERAINT("BLK LEN", stored_total);
    ERAINT("HDR LEN", hl);
    ERABRT("UN", "UNSEC", g_un.routine, "BLOCK HEADER INVALID");
  }
  // The layout is read from the header part alone.
  SBSET(total, img.p);
  SBCVTL();
  SBCVTP(core, true);
}

// Fills the bank for the unit from the current block (the work area),
// publishing only the sectors within the first n words.
void fill_bank(UnBank& b, INTEGER unit, INTEGER n, bool reader) {
  auto pos_of = [n](int kind, int j) {
    return within(kind, j, n) ? g_sb.position(kind, j) : kUnassigned;
  };
  b.unit = unit;
  b.work = g_un.work_core;
  b.sdp = pos_of(sb::kDP, 1);
  if (b.sdp != kUnassigned) b.sdp_cnt = g_sb.count(sb::kDP, 1);
  if (!reader) b.svat = pos_of(sb::kVAT, 1);
  for (int s = 1; s <= unb::kSysSectors; ++s) {
    b.sys_pos(s) = pos_of(sb::kSys, s);
    if (b.sys_pos(s) != kUnassigned) b.sys_count(s) = g_sb.count(sb::kSys, s);
  }
  for (int k = 1; k <= unb::kKinds; ++k) {
    const int kind = Vec<const int>(unb::kBlockKind.data(), unb::kKinds)(k);
    if (!reader && (kind == sb::kSgl || kind == sb::kDbl)) continue;
    for (int j = 1; j <= g_sb.nsect(kind); ++j) {
      if (!within(kind, j, n)) continue;
      b.sector(k, j) = g_sb.position(kind, j);
      b.count(k, j) = g_sb.count(kind, j);
    }
  }
  if (!reader) return;
  for (int i = 0; i < unb::kSectionLen; ++i) b.section[i] = b.sys_pos(unb::kSectionSys[i]);
  // The dimensions, from the words of system sector 4 that it has.
  const INTEGER s4 = b.sys_pos(unb::kDimSector);
  const INTEGER len4 = s4 == kUnassigned ? 0 : g_sb.count(sb::kSys, unb::kDimSector);
  auto word4 = [&](int w) { return w <= len4 ? cm_geti(s4 + w) : 0; };
  for (int i = 0; i < unb::kDimLen; ++i) {
    b.dim1[i] = word4(unb::kDim1Word + unb::kDimSys[i]);
    b.dim2[i] = word4(unb::kDim2Word + unb::kDimSys[i]);
  }
}

void load(INTEGER code, INTEGER unit, INTEGER sector, INTEGER* dp) {
  ++g_un.stamp;
  const Vec<INTEGER> ptr(dp, dp::kLen);
  const INTEGER total = ptr(dp::kTotal);
  const ExtentEnd e = extent_end(code / 10 % 10, sector, code, un::kLoadEndSys);
  INTEGER n = e.kind != 0                     ? stored_end(dp, e.kind, e.sector, code)
              : code / 10 % 10 == un::kExtPart ? ptr(dp::kPart)
                                               : total;
  // At least the header and directories, at most the whole record.
  const INTEGER header = std::max<INTEGER>(ptr(dp::kHdrLen), sb::kHeaderLen);
  n = std::clamp(n, std::min(header, total), total);

  UnClass& c = g_un;
  if (c.work_len < n) {
    fi_check_extent(ptr(dp::kAddress), n);
    if (c.work_core != kUnassigned) CMFREI(c.work_core);
    c.work_core = ICMGTI(n, 0);
    c.work_len = n;
  }
  c.work_unit = 0;
  c.loaded = 0;
  if (n > ptr(dp::kPart)) {
    ptr(dp::kPart) = n;
    FBPPNT(kFbWrite, c.ptrs, unit, dp);
  }
  if (n == total) {
    INTEGER len = c.work_len, st = 0;
    SBRDC(len, c.work_core, dp, st);
  } else {
    INTEGER addr = ptr(dp::kAddress);
    FILEIO(kFiRead, cm_ivec(c.work_core, n).p, n, total, addr);
    make_current(c.work_core, n, total);
  }
  c.work_unit = unit;
  c.loaded = n;
  g_ent.last_size = n;
  g_ent.last_core = c.work_core;
  c.cur_len = n;
  c.cur_core = c.work_core;

  for (UnBank& b : c.banks) b.reset();
  const INTEGER bank = code % 10;
  if (bank == un::kWork || bank == un::kReader)
    fill_bank(c.bank(bank), unit, n, bank == un::kReader);
}

void write_back(INTEGER code, INTEGER unit, INTEGER sector, INTEGER* dp) {
  ++g_un.stamp;
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  UnClass& c = g_un;
  const INTEGER total = ptr(dp::kTotal);
  const INTEGER ext = code / 10 % 10;
  const ExtentEnd e = extent_end(ext, sector, code, un::kWriteEndSys);
  // Only what the work area holds of this unit can be written back.
  const INTEGER held = c.work_unit == unit ? c.loaded : 0;
  INTEGER n = ext == un::kExtPart ? ptr(dp::kPart) : total;
  if (e.kind != 0) {
    if (held > 0) {
      make_current(c.work_core, held, total);
      n = current_end(e.kind, e.sector, code);
    } else {
      n = stored_end(dp, e.kind, e.sector, code);
    }
  }
  if (n > held) {
    msg_int(1, unit);
    msg_int(2, n);
    msg_int(3, held);
    fatal(un::kMsgWriteLength);
  }
  if (n == total) {
    INTEGER moved = 0;
    SBWTC(c.work_len, c.work_core, dp, moved);
    if (moved != 0) FBPPNT(kFbWrite, c.ptrs, unit, dp);
  } else {
    FILPRT(kFiWrite, cm_ivec(c.work_core, n).p, n, ptr(dp::kPart), total,
           ptr(dp::kAddress), 1);
  }
}

}  // namespace

void un_reset_positions() {
  UnClass& c = g_un;
  ++c.stamp;
  for (UnPosition& t : c.position) t.unit = 0;
  for (UnBank& b : c.banks) b.reset();
  c.work_len = 0;
  c.work_core = kUnassigned;
  c.work_unit = 0;
  c.loaded = 0;
}

void UNSLOT(INTEGER unit, INTEGER position, INTEGER length, INTEGER& slot, INTEGER& core,
            INTEGER& state) {
  ++g_un.stamp;
  ent_slot(unit_class(), unit, position, length, slot, core, state);
}

void UNPNT(INTEGER unit, INTEGER position) {
  ++g_un.stamp;
  fill_position(unit, position, ent_entry(g_un.index, unit));
}

void UNSTUP(INTEGER unit, INTEGER position, INTEGER mode) {
  ++g_un.stamp;
  INTEGER len = 0, core = kUnassigned;
  EntEntry e;
  const INTEGER slot = ent_page_in(unit_class(), unit, position, len, core, e);
  fill_position(unit, position, e);
  // The name look-ups may have swapped a page in: the unit's record is made
  // the current block again.
  if (!g_sb.in_arena || g_sb.base != core) SBSETC(len, core);
  ent_pin(g_un.slots, slot, mode);
  g_un.cur_len = len;
  g_un.cur_core = core;
}

void UNSET(INTEGER unit, INTEGER mode) {
  un_enter("UNSET");
  UNSTUP(unit, un::kWork, mode);
}

void UNSETT(INTEGER unit) {
  un_enter("UNSETT");
  UNSTUP(unit, un::kView, 0);
}

void UNSETC(INTEGER unit) {
  un_enter("UNSETC");
  UNSTUP(unit, un::kReader, 2);
}

void UNFREE(INTEGER unit, INTEGER level) {
  un_enter("UNFREE");
  if (unit < 1) return;
  INTEGER slot = 0, core = 0;
  SCLOC(unit, g_un.slots, slot, core);
  if (slot != 0) SCSET(g_un.slots, slot, "LEVEL", "DECREASE", std::clamp<INTEGER>(level, 0, 3));
}

INTEGER IUNTYP(INTEGER unit) { return unit < 1 ? 0 : data_word(unit, un::kDataType); }

INTEGER KUNTYP(INTEGER unit) {
  un_enter("KUNTYP");
  return data_word(unit, un::kDataType);
}

INTEGER IUNSTA(INTEGER unit) {
  un_enter("IUNSTA");
  return data_word(unit, un::kDataStatus);
}

INTEGER IUNNOU() {
  un_enter("IUNNOU");
  return fb_ctl(FBICHK(g_un.index), fbc::kCount);
}

INTEGER un_normal_units() {
  un_enter("IUNNOU");
  return ent_normal_count(g_un.index, g_un.normal_units);
}

FChar<un::kIdLen> KUNID(INTEGER unit) {
  un_enter("KUNID");
  return entry_id(ent_entry(g_un.index, unit));
}

FChar<un::kIdLen> IUNID(INTEGER unit) { return unit < 1 ? FChar<un::kIdLen>() : KUNID(unit); }

FChar<un::kNameLen> IUNNAM(INTEGER unit) { return entry_name(unit, ent_entry(g_un.index, unit)); }

void UNPNTR(INTEGER unit, INTEGER& index_len, INTEGER& index_addr, INTEGER& part,
            INTEGER& total, INTEGER& addr) {
  // Its callers write the record in place on file.
  ++g_un.stamp;
  const EntEntry e = ent_entry(g_un.index, unit);
  const Vec<const INTEGER> edp(e.dp, dp::kLen);
  index_len = e.status == 0 ? edp(dp::kTotal) : 0;
  index_addr = e.status == 0 ? edp(dp::kAddress) : kNone;
  INTEGER dpw[dp::kLen];
  data_pointer(unit, dpw);
  const Vec<const INTEGER> ptr(dpw, dp::kLen);
  part = ptr(dp::kPart);
  total = ptr(dp::kTotal);
  addr = ptr(dp::kAddress);
}

bool un_has_data(INTEGER unit) {
  if (ent_status(g_un.index, unit) < kEntNormal) return false;
  INTEGER dp[dp::kLen];
  data_pointer(unit, dp);
  // A unit of status 2 whose data record was never stored has nothing to load.
  INTEGER none = 1;
  SBCHKP(dp, none);
  return none == 0;
}

void UNSEC(INTEGER code, INTEGER unit, INTEGER sector) {
  const INTEGER op = code / 100 % 10;
  if (op != un::kSecLoad && op != un::kSecWrite) return;
  if (!un_has_data(unit)) {
    msg_int(1, unit);
    fatal(un::kMsgNoData);
  }
  INTEGER dp[dp::kLen];
  data_pointer(unit, dp);
  if (op == un::kSecLoad)
    load(code, unit, sector, dp);
  else
    write_back(code, unit, sector, dp);
}

void UNDESC(Txt text, INTEGER code, INTEGER unit, Str id, Str name) {
  const INTEGER a = code < 0 ? -code : code;
  const INTEGER format = a / 100 % 10, own = a / 10 % 10, separator = a % 10;
  FChar<un::kIdLen> uid;
  FChar<un::kNameLen> uname;
  if (own != 0) {
    uid = IUNID(unit);
    uname = IUNNAM(unit);
    id = uid;
    name = uname;
  }
  XXDESC(text, format, separator, "UNIT", unit, id, code < 0 ? Str() : name);
}

}  // namespace tvx
