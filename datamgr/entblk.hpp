// Shared blocks of the entity store.
//
// Arena head block: problem-wide words that calculation code reads without
// going through a class routine: the case index handle, the standard
// conditions, the thermodynamic set count, the water component position, the
// current-stream tables of stream positions 1 and 2 and the current auxiliary
// record table.
//
// Entity control block: the words every entity class shares (the last-paged
// record), the stream class words, the record form table through which the
// parts of auxiliary stream records are reached, the extra dimension words
// and the property cache option table.
//
// Component class block: the component counts the record layouts are sized by
// (the component family's own block, coolds.hpp).
#pragma once
#include <array>
#include <cstdint>

#include "datamgr/coolds.hpp"
#include "datamgr/entcls.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// ---------------------------------------------------------------------------
// Stream record words.

namespace sr {
// Current-stream table words.
inline constexpr int kStream = 1;    // stream number held, 0 = none
inline constexpr int kCore = 2;      // core index of the stream record's block
inline constexpr int kAuxPtrs = 3;   // position of the aux-pointer sector
inline constexpr int kIntHead = 4;   // position of the integer header
inline constexpr int kInt2 = 5;      // position of the second integer part
inline constexpr int kRealHead = 6;  // position of the real header (real elements)
inline constexpr int kVector = 6;    // + v: position of component vector v = 1..4 (real elements)
inline constexpr int kTableLen = 10;

// Positions of a stream.
inline constexpr int kPositions = 2;
inline constexpr INTEGER kWork = 2;  // the working position
inline constexpr INTEGER kView = 1;  // the read-only second view

// Parts of the stream record.
inline constexpr INTEGER kAuxKinds = 31;   // auxiliary record kinds 1..31
inline constexpr INTEGER kIntHeadLen = 46;
inline constexpr INTEGER kInt2Len = 69;
inline constexpr INTEGER kInt2Ints = 5;    // second integer part: words 1..5 integers,
inline constexpr INTEGER kInt2Text = 6;    // words 6..69 a 256-character text
inline constexpr INTEGER kInt2TextLen = 256;
inline constexpr INTEGER kRealHeadLen = 95;
inline constexpr INTEGER kVectors = 4;

// Integer header words.
inline constexpr int kIhSource = 1;     // stream a copy was taken from
inline constexpr int kIhPhase = 8;      // phase-state word
inline constexpr int kIhWord10 = 10;
inline constexpr int kIhFlags = 11;     // flag word: forming kind 4 keeps bit 0 only
inline constexpr int kIhWord19 = 19;
inline constexpr int kIhThermo = 20;    // thermodynamic method set; <= 0 or undefined: default
inline constexpr int kIhWord31 = 31;
inline constexpr int kIhDesc = 33;      // words 33..42: the 40-character description
inline constexpr int kIhDescWords = 10;
inline constexpr int kDescLen = 40;

// Real header words (stream property code 200 + word).
inline constexpr int kRhTemp = 1;       // K
inline constexpr int kRhPres = 2;       // kPa
inline constexpr int kRhRate = 11;      // total molar rate; <= 0 or undefined: no data
inline constexpr int kRhEnth = 12;      // molar enthalpy
inline constexpr int kRhWater = 14;     // free-water fraction
inline constexpr int kRhVapour = 19;    // vapour fraction
inline constexpr int kRhLiquid = 25;    // hydrocarbon-liquid fraction
inline constexpr int kRhWord29 = 29;
inline constexpr int kRhWord30 = 30;
inline constexpr int kRhSolid = 31;     // solid fraction
inline constexpr int kRhRate2 = 35;     // a second rate of the stream

// Stream status (data word 1 of the stream index entry).
inline constexpr INTEGER kAbsent = 0;
inline constexpr INTEGER kDeclared = 1;
inline constexpr INTEGER kNormal = 2;
inline constexpr INTEGER kInternal = 3;

// Stream class header words (C1..C23).
inline constexpr int kHeadWords = 23;
inline constexpr int kHeadNames = 1;    // counter of generated stream names
inline constexpr int kHeadRecLen = 2;   // length of a stream record in words

// Stream index: pointer length, name length, data length, page length,
// initial maximum pages.
inline constexpr INTEGER kIndexPtrLen = 6;
inline constexpr INTEGER kIdLen = 12;
inline constexpr INTEGER kIndexData = 1;
inline constexpr INTEGER kIndexPage = 2000;
inline constexpr INTEGER kIndexMaxPages = 1;

// Slot configurations: stream records and each auxiliary record kind.
inline constexpr INTEGER kRecSlots = 30;
inline constexpr INTEGER kRecLevel = 2;
inline constexpr INTEGER kRecHier = 2;
inline constexpr INTEGER kAuxSlots = 2;
inline constexpr INTEGER kAuxLevel = 1;
inline constexpr INTEGER kAuxHier = 1;

// Current auxiliary record table: the kinds with a word there, in word order.
inline constexpr int kAuxTableLen = 19;
inline constexpr std::array<INTEGER, kAuxTableLen> kAuxTableKinds = {
    18, 19, 20, 3, 4, 22, 23, 24, 25, 26, 27, 6, 7, 11, 29, 30, 28, 12, 31};
// Word of a kind in the current auxiliary record table, 0 when it has none.
constexpr int aux_table_word(INTEGER kind) {
  for (int w = 1; w <= kAuxTableLen; ++w)
    if (kAuxTableKinds[w - 1] == kind) return w;
  return 0;
}
}  // namespace sr

// One current-stream table.
struct CurStream {
  INTEGER word[sr::kTableLen] = {};
  INTEGER& w(int k) { return word[k - 1]; }
  INTEGER w(int k) const { return word[k - 1]; }
  INTEGER stream() const { return w(sr::kStream); }
  // Integer header word k and real header element k of the stream held.
  INTEGER ih(int k) const { return w(sr::kIntHead) + k; }
  INTEGER rh(int k) const { return w(sr::kRealHead) + k; }
  // Element i of component vector v (real index).
  INTEGER vec(int v, int i) const { return w(sr::kVector + v) + i; }
};

// ---------------------------------------------------------------------------
// Arena head block.

namespace head {
inline constexpr REAL kStdTemp = 288.7055555555556;  // K
inline constexpr REAL kStdPres = 101.325;            // kPa
}  // namespace head

struct ArenaHead {
  INTEGER case_index = kUnassigned;  // case index handle
  REAL std_temp = head::kStdTemp;    // standard conditions
  REAL std_pres = head::kStdPres;
  REAL std_vol = 0.0;                // standard molar volume, m3/kmol (set with the conditions)
  INTEGER thermo_sets = 0;           // entries of the thermodynamic set index
  // Water component position, written by the thermodynamic method framework;
  // below 1: no water component.
  INTEGER water = 0;
  // Word the unit record binding hands to the unit readers; the unit data
  // set's restore sets it.
  INTEGER unit_reader = 0;
  // Model order of the table interpolation (2 quadratic, 3 odd cubic), kept
  // between its calls.
  INTEGER interp_order = 2;
  CurStream cs[sr::kPositions];      // current-stream tables of positions 1 and 2
  // Current auxiliary record table: core index of the record of each kind of
  // sr::kAuxTableKinds most recently formed or read.
  std::array<INTEGER, sr::kAuxTableLen> aux = {};

  CurStream& cur(int position) { return cs[position - 1]; }
  const CurStream& cur(int position) const { return cs[position - 1]; }
  INTEGER& aux_word(int w) { return aux[w - 1]; }
};

extern ArenaHead g_head;

// ---------------------------------------------------------------------------
// Entity control block.

namespace ent {
inline constexpr int kRecordFormLen = 261;  // words of the record form table
inline constexpr int kExtraDims = 18;       // extra dimension words X1..X18
inline constexpr int kCacheOptions = 8;     // property cache option table
}  // namespace ent

// Record form table words: where the part positions of each auxiliary kind
// are published (a run of words names consecutive parts of one sector kind),
// and the dimension words the kinds are sized by.
namespace rf {
inline constexpr int kT1 = 1;          // T1..T3: dimensions of kind 15
inline constexpr int kT2 = 2;
inline constexpr int kT3 = 3;
inline constexpr int kK15Ptrs = 4;     // kind 15: pointer part 1
inline constexpr int kK15Ints = 5;     // integer parts 1..7
inline constexpr int kK15Reals = 12;   // real parts 1..9
inline constexpr int kK1Reals = 25;    // kind 1: real parts 1..71
inline constexpr int kK2Items = 96;    // kind 2: items 1..5 of real part 1
inline constexpr int kK2Reals = 101;   // real parts 2..6
inline constexpr int kK3Group = 106;   // kind 3: length of one phase group (5 NC + 7)
inline constexpr int kK3Ints = 107;    // integer part 1
inline constexpr int kK3Phases = 108;  // real parts 1..6, each one group before its start
inline constexpr int kK3Last = 114;    // real part 13
inline constexpr int kK4Reals = 115;   // kind 4: real parts 1..5
inline constexpr int kK5Ints = 120;    // kind 5: integer parts 1, 2
inline constexpr int kK5Reals = 122;   // real parts 1, 3, 5, 7, then 2, 4, 6, 8
inline constexpr int kK6Reals = 130;   // kind 6: real parts 1..4 (phase parts of the cache)
inline constexpr int kK7Reals = 135;   // kind 7: real parts 1..5 (phase parts of the cache)
inline constexpr int kK8Ints = 141;    // kind 8: integer parts 1..4
inline constexpr int kK8Reals = 145;   // real parts 1..4
inline constexpr int kK8Int5 = 149;    // integer part 5
inline constexpr int kT150 = 150;      // T150..T158: dimensions of kinds 9 and 10
inline constexpr int kT153 = 153;
inline constexpr int kT154 = 154;
inline constexpr int kT155 = 155;
inline constexpr int kT156 = 156;
inline constexpr int kT157 = 157;
inline constexpr int kT158 = 158;
inline constexpr int kK9Ptrs = 159;    // kind 9: pointer parts 1, 2
inline constexpr int kK9Ints = 161;    // integer parts 1..5
inline constexpr int kK9Int7 = 166;    // integer parts 7, 9, 8, 10 in words 166..169
inline constexpr int kK9Int9 = 167;
inline constexpr int kK9Int8 = 168;
inline constexpr int kK9Int10 = 169;
inline constexpr int kK9Reals = 170;   // real parts 1..7
inline constexpr int kK9Int6 = 177;    // integer part 6
inline constexpr int kK9Real8 = 178;   // real part 8
inline constexpr int kK10Ptrs = 184;   // kind 10: pointer parts 1, 2
inline constexpr int kK10Ints = 186;   // integer parts 1, 2
inline constexpr int kK10Reals = 188;  // real parts 1..6
inline constexpr int kK10Real8 = 194;  // real part 8
inline constexpr int kK10Real7 = 195;  // real part 7
inline constexpr int kK10Reals9 = 196; // real parts 9..14
inline constexpr int kK11Reals = 203;  // kinds 11 and 31: real part 1
inline constexpr int kK12Reals = 204;  // kind 12: real part 1
inline constexpr int kK11Ints = 205;   // kinds 11 and 31: integer part 1
inline constexpr int kK12Ints = 206;   // kind 12: integer part 1
inline constexpr int kK14Ints = 207;   // kind 14: integer part 1
inline constexpr int kK14Reals = 208;  // real parts 1..21
inline constexpr int kK16Ints = 229;   // kind 16: integer part 1
inline constexpr int kK16Reals = 230;  // real parts 1..9
inline constexpr int kK17Reals = 239;  // kind 17: real parts 1..4
inline constexpr int kK13Ints = 243;   // kind 13: integer parts 1, 2
inline constexpr int kK13Reals = 245;  // real parts 1..4
inline constexpr int kK29Reals = 256;  // kind 29: real part 1
inline constexpr int kK30Reals = 259;  // kind 30: real part 1
inline constexpr int kK28Reals = 260;  // kind 28: real parts 1, 2
}  // namespace rf

// Stream class words.
struct SrClass {
  INTEGER index = kUnassigned;  // stream index handle
  INTEGER slots = kUnassigned;  // stream record slot structure handle
  // Slot structure handle of each auxiliary record kind 1..31.
  std::array<INTEGER, sr::kAuxKinds> aux_slots = filled(kUnassigned);
  // Stream class header C1..C23, stored with the stream data set.
  std::array<INTEGER, sr::kHeadWords> header = {};
  // Stream whose record each auxiliary kind's slot of position 1 and 2 holds
  // (0 = none), so that a write-back goes into the stream the record belongs to.
  std::array<std::array<INTEGER, sr::kPositions>, sr::kAuxKinds> aux_owner = {};
  // Core index of the stream record an auxiliary record is being formed for;
  // unassigned: the stream at position 2.
  INTEGER form_record = kUnassigned;
  FChar<6> routine;  // current routine of the "SR" layer
  EntNormalCount normal_streams;  // streams of status 2 (sr_normal_streams)
  // Moves on every set-up, creation, deletion, slot change, write-back and
  // reset of the class, on every auxiliary record formed, read, written or
  // initialised, and whenever a caller takes a writable position in place of
  // a set-up (sr_shown): what one value of it describes (the two positions,
  // the stream records and auxiliary records in core) holds while it stays.
  std::uint64_t stamp = 0;
  // The stream the stream query answered last with the stamp it finished
  // at, and whether the property cache was computed for it: while the stamp
  // holds, the stream is still current at position 2 with its cache as the
  // query left it.
  struct QueryKept {
    INTEGER stream = 0;
    std::uint64_t stamp = 0;
    bool props = false;
  } query_kept;
  // The identifier the last look-up by name found, with its entry and the
  // stream index's stamp at that time: while the stamp holds (no entry added
  // or freed, no data words changed) the same identifier is the same entry.
  struct IdKept {
    INTEGER index = kUnassigned;
    INTEGER stamp = 0;
    INTEGER entry = 0;
    FChar<sr::kIdLen> id;
  } id_kept;

  INTEGER& head(int k) { return header[k - 1]; }
  INTEGER& aux_handle(INTEGER kind) { return aux_slots[kind - 1]; }
  INTEGER& owner(INTEGER kind, INTEGER position) { return aux_owner[kind - 1][position - 1]; }

  static constexpr std::array<INTEGER, sr::kAuxKinds> filled(INTEGER v) {
    std::array<INTEGER, sr::kAuxKinds> a{};
    a.fill(v);
    return a;
  }
};

struct EntityControl {
  // Last-paged record: size and core index of the record most recently made
  // current or formed by any class routine.
  INTEGER last_size = 0;
  INTEGER last_core = kUnassigned;
  SrClass sr;
  // Record form table: positions of the parts of the auxiliary records last
  // formed or read (real parts in real elements); words 1..3 and 150..158 are
  // the dimension words T1..T3 and T150..T158.
  std::array<INTEGER, ent::kRecordFormLen> record_form = {};
  std::array<INTEGER, ent::kExtraDims> extra = {};  // X1..X18
  // Property cache option table and its selector: the cache switch is word
  // `cache_select` of the table.
  std::array<INTEGER, ent::kCacheOptions> cache_options = {};
  INTEGER cache_select = 1;

  INTEGER& rf(int w) { return record_form[w - 1]; }
  INTEGER& x(int k) { return extra[k - 1]; }
  // The cache switch; 0 when the selector names no word of the table.
  INTEGER cache_switch() const {
    return cache_select >= 1 && cache_select <= ent::kCacheOptions ? cache_options[cache_select - 1]
                                                                   : 0;
  }
};

extern EntityControl g_ent;

// Digits of the access mode passed to the set-up of every entity class: the
// pin level the slot is raised to (units digit) and the write flag it is
// raised to (tens digit 1 read-only: 0; tens digit 0 writable: 1).
struct AccessMode {
  INTEGER level;
  INTEGER write;
};
constexpr AccessMode access_mode(INTEGER mode) { return {mode % 10, 1 - mode / 10}; }

// Records the current routine of the "SR" layer.
inline void sr_enter(Str routine) { g_ent.sr.routine.assign(routine); }

// ---------------------------------------------------------------------------
// Component class block: the one the component family restores and saves
// (coolds.hpp), under the names the stream record code uses.

namespace cc = co;
using ComponentClass = CoClassBlock;
inline CoClassBlock& g_ccls = g_co;

}  // namespace tvx
