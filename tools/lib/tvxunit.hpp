// Laying out unit records and entering unit operations in the unit class:
// slot records and unit data records of any sectors, and a rigorous column
// stored the way a saved database holds it (the column record with the
// results of all its trays, its section units with their own records). The
// unit class blocks (g_un) must have been begun, by unit_begin or by the
// restore of a unit data set, and a group must be attached for writing.
// Used by the tests and the database builder.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/ftypes.hpp"

namespace tvx {

using UnitPtr = std::array<INTEGER, 9>;  // a disk pointer

// A pointer that locates no block.
UnitPtr unit_no_block();

// The sectors of a unit record. Sectors of each kind are numbered from 1 to
// the highest number given; a number not given becomes an empty sector
// (count 0), which the record is taken not to have.
struct UnitRecord {
  std::vector<UnitPtr> dps;                  // disk-pointer sector 1 (9-word entries)
  std::vector<INTEGER> vat;                  // VAT sector 1 (4-word entries, padded)
  std::map<int, std::vector<INTEGER>> sys;   // system sectors
  std::map<int, std::vector<INTEGER>> ints;  // integer sectors
  std::map<int, std::vector<SINGLE>> sgls;   // single sectors
  std::map<int, std::vector<REAL>> reals;    // real sectors
  std::map<int, std::vector<REAL>> dbls;     // double sectors
  std::vector<INTEGER> sizing;               // sizing values: record words 23 .. 22 + size

  // Word w of a sector, which grows to hold it (new words 0).
  INTEGER& sys_word(int n, int w) { return at(sys[n], w); }
  INTEGER& int_word(int j, int w) { return at(ints[j], w); }
  REAL& real_item(int j, int w) { return at(reals[j], w); }
  bool empty() const {
    return dps.empty() && vat.empty() && sys.empty() && ints.empty() && sgls.empty() &&
           reals.empty() && dbls.empty() && sizing.empty();
  }

 private:
  template <class T>
  static T& at(std::vector<T>& v, int w) {
    if (static_cast<int>(v.size()) < w) v.resize(static_cast<std::size_t>(w), T{});
    return v[static_cast<std::size_t>(w - 1)];
  }
};

// Stores the record as a new block of the output group; its pointer.
UnitPtr unit_store(const UnitRecord& r);

// Parts of a unit data record located by record words, as the unit readers
// address them: record word d holds the offset, in words from the record's
// start, of a part; integer w of the part is record word offset + w, real w
// occupies record words offset + 2w - 1 and offset + 2w.
struct UnitParts {
  std::map<INTEGER, std::vector<INTEGER>> part;  // record word d -> the part's words
  // Record words that locate a real sector of the record instead of a part:
  // record word d -> real sector j (real w of the sector is record words
  // offset + 2w - 1 and offset + 2w). unit_with_located_parts only.
  std::map<INTEGER, int> real_sector = {};

  INTEGER& int_at(INTEGER d, INTEGER w);
  void set_real_at(INTEGER d, INTEGER w, REAL v);
  REAL real_at(INTEGER d, INTEGER w) const;  // 0.0 where nothing was set
  INTEGER int_value(INTEGER d, INTEGER w) const;
};

// Record words that can locate parts: the sizing values.
inline constexpr INTEGER kUnitPartFirstWord = 23;
inline constexpr INTEGER kUnitPartLastWord = 272;

// The record with its parts: the words d become sizing values holding the
// offsets (the record takes as many sizing values as the highest d needs,
// none of its counts refers to them), and the parts lie one after another in
// a new integer sector after the record's last. A word d outside
// kUnitPartFirstWord .. kUnitPartLastWord, or sizing values of its own,
// throws std::invalid_argument.
UnitRecord unit_with_parts(UnitRecord r, const UnitParts& p);

// As unit_with_parts, for words d past the sizing values too: those words
// lie in a locator integer sector appended after the record's last (its
// word w is record word offset + w), which grows to cover the highest d;
// the parts follow in the sector after it; the words of p.real_sector get
// the offsets of their real sectors. Throws std::invalid_argument when a
// word d lies before the locator sector or names a real sector the record
// lacks.
UnitRecord unit_with_located_parts(UnitRecord r, const UnitParts& p);

// The slot record a unit gets when its definition gives none: disk-pointer
// and VAT sectors of one entry, integer sector 1 of 10 words and integer
// sector 2 of 3 words.
UnitRecord unit_slot_record();

// One unit operation.
struct UnitDef {
  std::string id;
  INTEGER status = 2;       // 1 declared, 2 normal, 3 internal
  INTEGER type = 10001;     // unit type code
  std::string name;
  UnitRecord slot;          // stored when the status is 2 or more (default layout when empty)
  bool has_data = true;     // store a unit data record
  UnitRecord data;
  // Blocks the data record names: each is stored first and entry e of the
  // record's first disk-pointer sector takes the pointer of blocks[e]. The
  // record must have the entry (its layout does not change); an entry it
  // lacks throws std::invalid_argument.
  std::map<int, UnitRecord> blocks = {};
};

// Begins empty unit class blocks (index, pointer and name blocks) and the
// unit slots, as the restore of an empty unit data set leaves them.
void unit_begin();

// Enters the unit: index entry (status, type, slot record), the pointer of
// its data record and its name. Returns its unit number.
INTEGER unit_add(const UnitDef& u);

// Section 4 of a unit data record: word 20 + n and 40 + n hold the first and
// second dimension of system sector n.
void unit_set_dims(UnitRecord& r, int sys, INTEGER dim1, INTEGER dim2);

// A unit data record with a disk-pointer sector, a VAT sector, system
// sectors 1..23 (word 1 of sector n holds 100 n) and one integer and one
// real sector; the connection list (system sector 23) holds the given words
// as groups of three: stream count, 0, first stream.
UnitRecord unit_data_record(const std::vector<INTEGER>& connections = {});

// ---- a rigorous column ----

// The data record of a column unit (120001) or side stripper (120002) as the
// column reader addresses it: the column section (its entries by number) at
// record word 491, the arrays at the record words that locate them (feed
// codes 368, decanter trays 495, heater codes 497, pump-around codes 539 and
// 540; reals: decanter rates 856, heater duties 858, tray profiles 859..864,
// extractor liquids 880 and 881, pump-around rates 961, heat losses 970),
// the feed count in system sector 11 and the product codes in system sector
// 12, with their dimensions in section 4.
//
// The reals of record words 859 .. 874 are the column results: real sector
// d - 852 of the record, which record word d locates. Integer sectors of
// int_sectors are stored as given (word 4 of sector 1 the tray count of the
// tray loaders, sector 16 the method set of each tray); feed_list, when
// given, is system sector 11 (its first entry's stream number the template
// stream of the tray streams); the first disk-pointer sector has
// dp_entries entries (the last one names the stored property block).
struct ColumnData {
  std::map<INTEGER, INTEGER> section;
  std::map<INTEGER, std::vector<INTEGER>> ints;
  std::map<INTEGER, std::vector<REAL>> reals;
  INTEGER feeds = 0;
  std::vector<INTEGER> product_codes;
  std::map<int, std::vector<INTEGER>> int_sectors = {};
  std::vector<INTEGER> feed_list = {};
  int dp_entries = 1;
  // Real sectors stored as given (tray results beyond sectors 7..22).
  std::map<int, std::vector<REAL>> real_sectors = {};
};
inline constexpr INTEGER kColumnSectionWord = 491;
// Record word 852 + j locates real sector j of the column results.
inline constexpr INTEGER kColumnResultBase = 852;
inline constexpr int kColumnFirstResult = 7, kColumnLastResult = 22;
UnitRecord column_data_record(const ColumnData& c);

// The values the column builder stores in its column record: integer word w
// of integer sector j and real w of real sector j, where the word carries no
// tray number.
constexpr INTEGER column_int_tag(INTEGER j, INTEGER w) { return 1000000 * j + w; }
constexpr REAL column_real_tag(INTEGER j, INTEGER w) { return j + w / 100000.0; }
// What the section records hold where nothing was written.
inline constexpr INTEGER kColumnUnwritten = -7;
inline constexpr REAL kColumnUnwrittenReal = -7.5;

// One section of a column: its trays and the entries of each list that fall
// to it, and which of the optional sectors its own record has.
struct ColumnSection {
  INTEGER trays = 1;
  INTEGER n49 = 0;  // entries of the four integer sector 49 arrays and real sectors 109-117
  INTEGER n11 = 0;  // entries of integer sector 11
  INTEGER n5 = 0;   // entries of integer sector 5 and real sector 4
  INTEGER n6 = 0;   // entries of real sector 6
  INTEGER n20 = 0;  // entries of the integer sector 20 list
  bool int5 = true;    // the section record has integer sector 5
  bool real6 = true;   // and real sector 6
  INTEGER int15 = 6;   // length of its integer sector 15
  // With ColumnDef::sub_units: the section's draws (integer sector 1 word
  // 10) and its unit type (0: the column's section_type; 120002 a side
  // stripper).
  INTEGER draws = 0;
  INTEGER type = 0;
  // Names of its draws (integer sector 53 of its record, three words each).
  std::vector<std::string> draw_names = {};
};

struct ColumnDef {
  std::string id = "COLUMN";
  INTEGER nc = 2;               // components of the composition rows
  std::vector<ColumnSection> sections;
  INTEGER per20 = 3;            // words per entry of integer sector 20
  INTEGER per34 = 2;            // reals per entry of real sector 34
  INTEGER first15 = 5;          // word 1 of the column's integer sector 15
  // Words 1 and 2 of the column record unit's slot record (units digit 3 of
  // word 1: needs no burst).
  INTEGER mark = 1;
  INTEGER mark2 = 1;
  INTEGER section_type = 120001;
  // Words 1, 2 and 10 of the column unit's slot record.
  std::array<INTEGER, 3> column_slot = {0, 1, 0};
  // Real sectors of the column record holding the column's own tray values
  // (sector j: one value per tray, or nc per tray for sectors 20..22) in
  // place of the tags; each must have the sector's length.
  // A sector the record lacks is added.
  std::map<int, std::vector<REAL>> results = {};
  // Integer sectors of the column record in place of (or beside) the
  // built ones.
  std::map<int, std::vector<INTEGER>> int_results = {};
  // The sections are sub-units of the column record: word 93 of their
  // integer sector 1 names the record unit, word 10 holds their draws.
  bool sub_units = false;
  // The section records hold their slices of the results' tray sectors
  // (7..18, 20..22) already, as the burst would write them (with mark
  // units digit 3 the open then leaves the database file as built).
  bool presliced = false;
};

// The units column_add enters: the column unit (type 120001, its data record
// naming the record unit in word 93 of integer sector 1), the column record
// unit (status 3, type 120003) and the section units (status 3), in order.
struct ColumnUnits {
  INTEGER column = 0;
  INTEGER record = 0;
  std::vector<INTEGER> sections;
};

// Trays before section k (0-based) and entries of each list before it.
struct ColumnBefore {
  INTEGER trays = 0, n49 = 0, n11 = 0, n5 = 0, n6 = 0, n20 = 0;
};
ColumnBefore column_before(const ColumnDef& c, std::size_t k);

// The column record's integer word w of sector j as the builder stores it
// (tray-carrying words included).
INTEGER column_int_value(const ColumnDef& c, INTEGER j, INTEGER w);

// The column record and the section records of a column.
UnitRecord column_record(const ColumnDef& c, const std::vector<INTEGER>& section_units);
UnitRecord column_section_record(const ColumnDef& c, std::size_t k, INTEGER record_unit = 0);

// The unit definitions column_add enters, in order: the sections, then the
// column record unit; first is the unit number the first section gets (the
// record unit's number is first + the section count).
std::vector<UnitDef> column_burst_defs(const ColumnDef& c, INTEGER first);

ColumnUnits column_add(const ColumnDef& c);

// Word 93 of integer sector 1: the column record unit of a column, the
// parent of a sub-unit; word 10: the draws of a sub-unit.
inline constexpr int kColumnParentWord = 93, kColumnDrawsWord = 10;

}  // namespace tvx
