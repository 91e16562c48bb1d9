// Unit-operation class: the unit operations of the current case as entities
// of the entity store, in the pattern of the stream class (srset.hpp).
//
// A unit has an index entry (12-character identifier; data words: status and
// type code; disk pointer: its slot record), a disk pointer in the paged
// pointer block naming its unit data record, and a 40-character name in the
// paged name block. The slot record is paged into the unit slots and made
// current at positions 1, 2 and 3 (UNSETT, UNSET, UNSETC); the larger unit
// data record is loaded, whole or in part, into the unit work area by UNSEC,
// which describes its sectors in one of the two unit section banks (for
// positions 2 and 3) that the class readers of the query interface use.
#pragma once
#include <array>
#include <cstdint>

#include "datamgr/entcls.hpp"
#include "datamgr/sbsetc.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace un {
// Unit index, paged pointer block and paged name block.
inline constexpr INTEGER kIdLen = 12;
inline constexpr INTEGER kIndexData = 2;
inline constexpr INTEGER kPageLen = 20;
inline constexpr INTEGER kMaxPages = 5;
inline constexpr INTEGER kNameLen = 40;
inline constexpr int kDataStatus = 1;  // data word 1: the status
inline constexpr int kDataType = 2;    // data word 2: the type code

// Unit slots.
inline constexpr INTEGER kSlots = 5;
inline constexpr INTEGER kLevelOption = 2;
inline constexpr INTEGER kHierOption = 2;

// Current positions: 1 second view, 2 working position, 3 the readers'.
inline constexpr int kPositions = 3;
inline constexpr INTEGER kView = 1;
inline constexpr INTEGER kWork = 2;
inline constexpr INTEGER kReader = 3;
inline constexpr INTEGER kDescLen = 70;  // description kept in a current-unit table

// Unit type code: 10000 x family + number.
inline constexpr INTEGER kFamilyUnit = 10000;
inline constexpr INTEGER kFamilySimple = 1;       // 10001..10025
inline constexpr INTEGER kFamilyExchanger = 2;    // 20001..20005
inline constexpr INTEGER kFamilyShortcut = 11;    // 110001
inline constexpr INTEGER kFamilyColumn = 12;      // 120001 column, 120002 side stripper
inline constexpr INTEGER kFamilyControl = 21;     // 210001..210004
inline constexpr INTEGER kFamilyCalculator = 22;  // 220001, 220002
inline constexpr INTEGER kFamilyAnalysis = 31;    // 310001..310005
constexpr INTEGER type_family(INTEGER code) { return code / kFamilyUnit; }

// UNSEC codes: hundreds digit the operation, tens digit the extent, units
// digit the bank.
inline constexpr INTEGER kSecLoad = 1;
inline constexpr INTEGER kSecWrite = 2;
inline constexpr INTEGER kExtHeader = 1;  // 0 or 1: up to the end of system sector 23
                                          // (write-back: 10)
inline constexpr INTEGER kExtPart = 2;    // the part length
inline constexpr INTEGER kExtTotal = 3;   // the total length
inline constexpr INTEGER kExtInt = 4;     // up to the end of integer sector n
inline constexpr INTEGER kExtReal = 5;    // up to the end of real sector n
inline constexpr INTEGER kLoadEndSys = 23;
inline constexpr INTEGER kWriteEndSys = 10;

// Keyed fatal messages of UNSEC.
inline constexpr INTEGER kMsgNoData = 1990001130;
inline constexpr INTEGER kMsgWriteLength = 1990001131;
inline constexpr INTEGER kMsgBadCode = 1990001132;
}  // namespace un

// Unit section banks.
namespace unb {
inline constexpr int kSysSectors = 23;
inline constexpr int kMaxSectors = 250;
// Sector kinds of a bank, in bank order, and the block's kind of each.
inline constexpr int kKinds = 5;
inline constexpr int kInt = 1, kReal = 2, kSgl = 3, kDbl = 4, kVat = 5;
inline constexpr std::array<int, kKinds> kBlockKind = {sb::kInt, sb::kReal, sb::kSgl, sb::kDbl,
                                                       sb::kVAT};
// Section words of the position-3 bank: the positions of these system
// sectors, in this order,
inline constexpr int kSectionLen = 20;
inline constexpr std::array<int, kSectionLen> kSectionSys = {4,  23, 5,  6,  7,  8,  9,
                                                             10, 11, 12, 13, 14, 15, 16,
                                                             17, 18, 19, 20, 21, 22};
// and the first and second dimensions of these, from words 20 + n and 40 + n
// of system sector 4.
inline constexpr int kDimLen = 11;
inline constexpr std::array<int, kDimLen> kDimSys = {23, 11, 12, 14, 15, 16, 17, 18, 19, 20, 22};
inline constexpr int kDimSector = 4;
inline constexpr int kDim1Word = 20;
inline constexpr int kDim2Word = 40;
// Sector kinds of the binding words, in their order: integer, real, single,
// double (the first four bank kinds).
inline constexpr int kBindKinds = 4;
// Status digits of the binding: hundreds, tens and units digit of the word.
inline constexpr int kDigits = 3;
}  // namespace unb

// Binding words of the unit record binding (UOPLOD), kept with the
// position-3 bank and cleared with it by every load.
struct UnBinding {
  INTEGER mode = -1;            // binding mode; -1 nothing bound
  bool relative = false;        // the bank's sector positions are offsets from the bases
  INTEGER vat = kUnassigned;    // core index of the VAT sector
  // Per kind (integer, real, single, double): base core index in the kind's
  // view and total length in items.
  std::array<INTEGER, unb::kBindKinds> base = {kUnassigned, kUnassigned, kUnassigned,
                                               kUnassigned};
  std::array<INTEGER, unb::kBindKinds> total = {};
  INTEGER reader = 0;           // the arena head word for the readers
  // Hundreds, tens and units digits of word 3 of the slot record's integer
  // sector 1.
  std::array<INTEGER, unb::kDigits> digit = {};
};

// A current-unit table.
struct UnPosition {
  INTEGER unit = 0;  // 0 = none
  // Positions of the slot record's first disk-pointer sector, first VAT
  // sector and integer sectors 1 and 2.
  INTEGER sdp = kUnassigned;
  INTEGER svat = kUnassigned;
  INTEGER sint[2] = {kUnassigned, kUnassigned};
  FChar<un::kIdLen> id;
  FChar<un::kNameLen> name;
  FChar<un::kDescLen> desc;
};

// A unit section bank: the sectors of the unit data record in the work area
// when UNSEC loaded it for the bank's position. Sectors not wholly loaded are
// absent: position unassigned, count 0.
struct UnBank {
  INTEGER unit;  // 0 = none
  INTEGER work;  // core index of the work area
  INTEGER sdp;   // position of the first disk-pointer sector
  INTEGER sdp_cnt;  // its entry count (0 when absent)
  INTEGER svat;  // position of the first VAT sector (position-2 bank only)
  std::array<INTEGER, unb::kSysSectors> sys;  // system sectors 1..23
  std::array<INTEGER, unb::kSysSectors> sys_cnt;  // their lengths (0 when absent)
  // Per bank kind, sector j's position and count (length in items).
  std::array<std::array<INTEGER, unb::kMaxSectors>, unb::kKinds> pos;
  std::array<std::array<INTEGER, unb::kMaxSectors>, unb::kKinds> cnt;
  // Position-3 bank only: the section words.
  std::array<INTEGER, unb::kSectionLen> section;
  std::array<INTEGER, unb::kDimLen> dim1;
  std::array<INTEGER, unb::kDimLen> dim2;
  UnBinding bind;  // position-3 bank only

  constexpr UnBank() { clear(); }
  // Nothing loaded: unit 0, positions unassigned, counts and dimensions 0
  // (a copy of the empty bank made at compile time, kEmptyUnBank).
  void reset();
  INTEGER& sys_pos(int n) { return sys[n - 1]; }
  INTEGER& sys_count(int n) { return sys_cnt[n - 1]; }
  INTEGER& sector(int kind, int j) { return pos[kind - 1][j - 1]; }
  INTEGER& count(int kind, int j) { return cnt[kind - 1][j - 1]; }

 private:
  constexpr void clear() {
    unit = 0;
    work = kUnassigned;
    sdp = kUnassigned;
    sdp_cnt = 0;
    svat = kUnassigned;
    sys.fill(kUnassigned);
    sys_cnt.fill(0);
    for (auto& k : pos) k.fill(kUnassigned);
    for (auto& k : cnt) k.fill(0);
    section.fill(kUnassigned);
    dim1.fill(0);
    dim2.fill(0);
    bind = UnBinding();
  }
};

// The bank with nothing loaded. A unit's load resets its bank: copying this
// is one block move, where the element-by-element fills of its 2,600-odd
// words took 4 % of the queries' time in the instrumented fuzz build.
inline constexpr UnBank kEmptyUnBank{};
inline void UnBank::reset() { *this = kEmptyUnBank; }

// Unit class words.
struct UnClass {
  INTEGER index = kUnassigned;  // unit index handle
  INTEGER ptrs = kUnassigned;   // paged pointer block handle (unit data records)
  INTEGER names = kUnassigned;  // paged name block handle
  INTEGER slots = kUnassigned;  // unit slot control structure
  // Unit work area: it only grows.
  INTEGER work_len = 0;
  INTEGER work_core = kUnassigned;
  // What the work area holds: the unit and the words of its data record
  // loaded (0: nothing).
  INTEGER work_unit = 0;
  INTEGER loaded = 0;
  // The unit block made current last: its length and core index.
  INTEGER cur_len = 0;
  INTEGER cur_core = kUnassigned;
  // Work area of the unit record binding (the readers' work arrays): its
  // length and core index, unassigned until the binding takes one.
  INTEGER bind_len = 0;
  INTEGER bind_core = kUnassigned;
  FChar<6> routine;  // current routine of the "UN" layer
  EntNormalCount normal_units;  // units of status 2 (un_normal_units)
  std::array<UnPosition, un::kPositions> position;
  std::array<UnBank, 2> banks;  // for positions 2 and 3
  // Moves on every set-up, slot change, load, write-back and reset of the
  // layer: what one value of it describes (the position tables, the banks,
  // the work area's contents) holds while it stays.
  std::uint64_t stamp = 0;
  // The reader binding made last: its unit, mode and slot status word, and
  // the stamp it was made at. The record loader keeps it while the stamp
  // holds, so that repeated queries of one unit do not load it again.
  struct ReaderLoad {
    INTEGER unit = 0, mode = 0, status = 0;
    std::uint64_t stamp = 0;
  } reader_load;

  UnPosition& pos(int p) { return position[p - 1]; }
  UnBank& bank(int p) { return banks[p - 2]; }
};

extern UnClass g_un;

inline void un_enter(Str routine) { g_un.routine.assign(routine); }

// Forgets the units the three positions and both banks showed and the work
// area (unassigned, length 0, nothing held): the unit data set's restore calls
// it once the slot structure is new.
void un_reset_positions();

// Makes the unit current at position 2 with the access mode (entblk.hpp);
// UNSETT at position 1 with mode 0, UNSETC at position 3 with mode 2. A unit
// without a slot record ends the run with "BAD UNIT NUMBER".
void UNSET(INTEGER unit, INTEGER mode);
void UNSETT(INTEGER unit);
void UNSETC(INTEGER unit);
void UNSTUP(INTEGER unit, INTEGER position, INTEGER mode);

// Slot for the unit's slot record of length words serving the position;
// changed records evicted on the way are written back and the positions that
// showed them cleared. No slot ends the run with "NO SLOTS AVAILABLE".
void UNSLOT(INTEGER unit, INTEGER position, INTEGER length, INTEGER& slot, INTEGER& core,
            INTEGER& state);

// Fills the current-unit table of position 1, 2 or 3 from the current block,
// with the unit's identifier, name and description.
void UNPNT(INTEGER unit, INTEGER position);

// Lowers the pin level of the unit's slot to at most level (clamped to
// 0..3); nothing when no slot holds the unit.
void UNFREE(INTEGER unit, INTEGER level);

// Type code; 0 for a unit number of 0 or less.
INTEGER IUNTYP(INTEGER unit);
// Data word 2 of the index entry; 0 when it cannot be read.
INTEGER KUNTYP(INTEGER unit);
// Status (data word 1); 0 when the entry cannot be read.
INTEGER IUNSTA(INTEGER unit);

// The number of unit numbers 1..IUNNOU whose status is 2, counted again only
// after the unit index changed.
INTEGER un_normal_units();
// Entry count of the unit index, deleted entries included.
INTEGER IUNNOU();
// Identifier; blank for a unit number of 0 or less, an entry that cannot be
// read or an identifier beginning with "$". IUNID is KUNID.
FChar<un::kIdLen> KUNID(INTEGER unit);
FChar<un::kIdLen> IUNID(INTEGER unit);
// The 40-character name; blank when the status is 0.
FChar<un::kNameLen> IUNNAM(INTEGER unit);

// From the index entry's pointer its total length and address (0 and
// 990000000 when the entry cannot be read); from the unit data record's
// pointer its part length, total length and address (0, 0 and 990000000 when
// it names no record).
void UNPNTR(INTEGER unit, INTEGER& index_len, INTEGER& index_addr, INTEGER& part,
            INTEGER& total, INTEGER& addr);

// Loads (hundreds digit 1) or writes back (2) the unit data record and fills
// the unit section bank of the units digit (2 or 3); the tens digit gives the
// extent. Other operations return at once. Keyed fatal messages: 1990001130
// a unit without data, 1990001131 a write-back longer than what the work area
// holds of the unit, 1990001132 a bad extent digit or a sector the record
// does not have.
void UNSEC(INTEGER code, INTEGER unit, INTEGER sector);

// True when the unit has a stored data record that UNSEC can load.
bool un_has_data(INTEGER unit);

// The unit's description (srdup.hpp XXDESC) with the kind word "UNIT":
// format option the hundreds digit of |code|, separator option its units
// digit; tens digit 0 takes the caller's identifier and name, else the
// unit's own (IUNID, IUNNAM); a negative code leaves the name out.
void UNDESC(Txt text, INTEGER code, INTEGER unit, Str id, Str name);

}  // namespace tvx
