// The fixed table of the 101 generic refinery properties: keyword, long
// name, short report name and value class per property number, with the
// copies the report writer and the stream evaluation take of it.
#pragma once
#include <array>
#include <string_view>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace rpd {
inline constexpr int kRows = 101;
inline constexpr int kKeyLen = 4;     // keyword characters of the table
inline constexpr int kKeyOut = 12;    // keyword as RPDESC returns it (blank-padded)
inline constexpr int kLongLen = 24;
inline constexpr int kShortLen = 12;
inline constexpr int kColumns = 5;    // default columns of SIMSET
inline constexpr int kClassColumn = 2;
// Value classes: only the temperature class changes behaviour (its
// plausibility floor is 10 K instead of 0).
inline constexpr INTEGER kClassMass = 2;
inline constexpr INTEGER kClassTrace = 3;
inline constexpr INTEGER kClassTemp = 4;
inline constexpr INTEGER kClassKvis = 5;
inline constexpr INTEGER kClassOther = 6;
inline constexpr INTEGER kClassHeat = 7;
inline constexpr INTEGER kClassSmoke = 8;
}  // namespace rpd

// Generic property numbers the dispatch and the stream evaluation name.
namespace rpn {
inline constexpr INTEGER kKvis = 1;
inline constexpr INTEGER kClou = 2;
inline constexpr INTEGER kPour = 3;
inline constexpr INTEGER kFlpo = 4;
inline constexpr INTEGER kSulf = 5;
inline constexpr INTEGER kCetn = 6;
inline constexpr INTEGER kSmok = 7;
inline constexpr INTEGER kVind = 36;
inline constexpr INTEGER kPen = 37;
inline constexpr INTEGER kFrzp = 38;
inline constexpr INTEGER kRon = 45;
inline constexpr INTEGER kMon = 46;
inline constexpr INTEGER kRefi = 47;
inline constexpr INTEGER kLumi = 52;
inline constexpr INTEGER kJt = 54;      // 54..58: stored by the query interface, kept
inline constexpr INTEGER kCvol = 58;
inline constexpr INTEGER kCeta = 59;
inline constexpr INTEGER kIbp = 60;
inline constexpr INTEGER kFbp = 61;
inline constexpr INTEGER kCfpp = 67;
inline constexpr INTEGER kOcfp = 82;
inline constexpr INTEGER kMeab = 85;
inline constexpr INTEGER kCabp = 86;
inline constexpr INTEGER kMoab = 87;
inline constexpr INTEGER kNhv = 88;
inline constexpr INTEGER kSpro = 101;
}  // namespace rpn

struct RefineryRow {
  std::string_view key;    // up to 4 characters
  std::string_view name;   // long name, up to 24
  std::string_view brief;  // short name, 12 characters as stored
  INTEGER value_class;
};

// Row k (1..101) of the table.
const RefineryRow& refinery_row(INTEGER k);

// Short names (12 characters each), long names (24) and keywords (the four
// keyword characters and 8 blanks) of the 101 rows, element k at offset
// (k - 1) times the length.
void RPDESC(Txt shrt, Txt lng, Txt keyw);

// The five default columns of 101 integers each; column 2 is the value
// class, column 1 the property number, columns 3 to 5 zero.
void SIMSET(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5);

}  // namespace tvx
