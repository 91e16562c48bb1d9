// Units-of-measure tables and conversion.
//
// A dimension class d (1..50) names a physical quantity; a negative class
// names the inverse quantity. A unit argument is a unit set (0 the current
// set, 1 internal, 2 English, 3 metric, 4 SI, 5 input, 6 output, 7 alternate)
// or a unit code 10..162. A value x in unit u of class d stands for the base
// amount (x + O(u)) * F(d, u), where O is the temperature offset for class 1,
// the pressure offset for class 4 and 0 otherwise.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace dmtab {
inline constexpr int kClasses = 50;
inline constexpr int kFirstCode = 10;
inline constexpr int kLastCode = 162;
inline constexpr int kCodes = kLastCode - kFirstCode + 1;  // 153
inline constexpr int kLastOffsetCode = 159;                // the offset tables end here
inline constexpr int kOffsetCodes = kLastOffsetCode - kFirstCode + 1;
inline constexpr int kSets = 8;  // unit sets 0..7
inline constexpr int kNameLen = 20;

// Sizes of the tables as the data sets store them.
inline constexpr int kFactors = kClasses * kCodes;  // 7650 SINGLE values
inline constexpr int kOffsets = 2 * kOffsetCodes;   // temperature, then pressure offsets
inline constexpr int kIntWords = 1000;              // unit integer table
inline constexpr int kSetTableBase = 600;           // word 600 + 50 s + d: code of class d in set s
inline constexpr int kText1 = 8000;                 // unit names by set and class
inline constexpr int kText2 = 7400;                 // second unit text table (carried, not read)
inline constexpr int kSetTextLen = kClasses * kNameLen;  // 1000 characters per set
inline constexpr int kCtlWords = 15;
inline constexpr int kCtlReals = 12;

// The problem's part of the tables (overlaid from the database): the last
// three unit codes' factors, the pressure offsets, unit sets 5..7 and their
// names, and the end of the second text table. Positions count from 1.
inline constexpr int kProblemFactorFirst = kFactors - 150 + 1;  // value 7501: codes 160..162
inline constexpr int kProblemFactorCount = 150;
inline constexpr int kPressOffsetFirst = kOffsetCodes + 1;       // value 151
inline constexpr int kProblemSetWordFirst = kSetTableBase + 50 * 5 + 1;  // word 851
inline constexpr int kProblemSetWords = 150;
inline constexpr int kProblemText1First = 5 * kSetTextLen + 1;  // character 5001
inline constexpr int kProblemText2First = 4401;
inline constexpr int kProblemTextLen = 3000;

// Unit control words.
inline constexpr int kCurrentSet = 3;     // unit set that set 0 stands for
inline constexpr int kStyleDefault = 12;  // multiplier style of every set but 2, 3 and 4
inline constexpr int kStyleEnglish = 13;  // multiplier style of set 2
inline constexpr int kStyleMetric = 14;   // multiplier style of set 3
inline constexpr int kStyleSi = 15;       // multiplier style of set 4

// Unit sets.
inline constexpr int kSetCurrent = 0;
inline constexpr int kSetInternal = 1;
inline constexpr int kSetEnglish = 2;
inline constexpr int kSetMetric = 3;
inline constexpr int kSetSi = 4;
inline constexpr int kSetInput = 5;
inline constexpr int kSetOutput = 6;
inline constexpr int kSetAlternate = 7;

// Unit-name list of one class: the name of code u at position u - 9.
inline constexpr int kListNames = 465;
inline constexpr int kListLen = kListNames * kNameLen;  // 9300
inline constexpr int kListLastCode = kListNames + 9;   // 474

// Classes the converter treats specially.
inline constexpr int kTemperature = 1;
inline constexpr int kPressure = 4;
inline constexpr int kDensityGravity = 19;  // liquid density; may be in API degrees
inline constexpr int kStdGravity = 21;      // standard liquid density; may be in API degrees
inline constexpr int kMolarRate = 31;       // always keeps "-MOL" in its unit names
inline constexpr int kMassRate = 32;        // always loses "-MOL" in its unit names

inline constexpr bool is_code(INTEGER u) { return u >= kFirstCode && u <= kLastCode; }
inline constexpr bool is_set(INTEGER s) { return s >= 0 && s < kSets; }
inline constexpr bool is_class(INTEGER d) { return d >= 1 && d <= kClasses; }
}  // namespace dmtab

// The unit-of-measure tables, in the shapes their data sets store them, so
// that a restore reads each flat block straight into its member.
struct DmTables {
  SINGLE factor[dmtab::kFactors] = {};  // value 50 (u - 10) + d: F(d, u); 0 when u does not measure d
  SINGLE offset[dmtab::kOffsets] = {};  // OT(u) for u = 10..159, then OP(u)
  INTEGER iw[dmtab::kIntWords] = {};    // words 601..1000: the unit-set table
  FChar<dmtab::kText1> text1;           // names by set s and class d
  FChar<dmtab::kText2> text2;
  INTEGER ctl[dmtab::kCtlWords] = {};   // unit control words
  SINGLE ctlr[dmtab::kCtlReals] = {};   // unit control reals (carried, not read)
  INTEGER dir = kUnassigned;            // unit directory handle; unassigned when none is open

  SINGLE& f(int d, int u) { return factor[dmtab::kClasses * (u - dmtab::kFirstCode) + d - 1]; }
  SINGLE f(int d, int u) const { return factor[dmtab::kClasses * (u - dmtab::kFirstCode) + d - 1]; }
  SINGLE& ot(int u) { return offset[u - dmtab::kFirstCode]; }
  SINGLE ot(int u) const { return offset[u - dmtab::kFirstCode]; }
  SINGLE& op(int u) { return offset[dmtab::kOffsetCodes + u - dmtab::kFirstCode]; }
  SINGLE op(int u) const { return offset[dmtab::kOffsetCodes + u - dmtab::kFirstCode]; }
  INTEGER& set_code(int s, int d) { return iw[dmtab::kSetTableBase + dmtab::kClasses * s + d - 1]; }
  INTEGER set_code(int s, int d) const { return iw[dmtab::kSetTableBase + dmtab::kClasses * s + d - 1]; }
  Txt set_name(int s, int d) {
    return text1.txt().subspan(dmtab::kSetTextLen * s + dmtab::kNameLen * (d - 1), dmtab::kNameLen);
  }
  Str set_name(int s, int d) const {
    return text1.view().substr(dmtab::kSetTextLen * s + dmtab::kNameLen * (d - 1), dmtab::kNameLen);
  }
  INTEGER& c(int k) { return ctl[k - 1]; }
  INTEGER c(int k) const { return ctl[k - 1]; }
};

extern DmTables g_dmtab;

// Reference unit codes: unit codes of particular units, loaded with the
// unit-of-measure data of the support file.
struct DmRefBlock {
  INTEGER code[40] = {};
  INTEGER& w(int k) { return code[k - 1]; }
  INTEGER w(int k) const { return code[k - 1]; }
};

namespace dmref {
inline constexpr int kCount = 40;
inline constexpr int kKelvin = 1;
inline constexpr int kCelsius = 2;
inline constexpr int kRankine = 3;
inline constexpr int kFahrenheit = 4;
inline constexpr int kAtmosphere = 7;    // pressure unit of the transport gas constant
inline constexpr int kPsia = 8;          // pressure unit of the company packages
inline constexpr int kApiGravity = 16;   // unit in which the gravity classes are API degrees
inline constexpr int kSpecGravity = 17;  // specific-gravity unit
inline constexpr int kLiqVolRate = 27;   // actual liquid volume rate unit
}  // namespace dmref

extern DmRefBlock g_dmref;

// The unit-name list of one class, loaded on demand from the unit directory.
// loaded is the class it holds, 0 for none (a restore of the tables sets 0).
struct DmNameList {
  INTEGER loaded = 0;
  FChar<dmtab::kListLen> list;
  Str name(int u) const { return list.view().substr(dmtab::kNameLen * (u - dmtab::kFirstCode), dmtab::kNameLen); }
};

extern DmNameList g_dmnames;

// Conversion kinds of DMGETF.
inline constexpr INTEGER kDmImpossible = -1;
inline constexpr INTEGER kDmSame = 0;
inline constexpr INTEGER kDmLinear = 1;
inline constexpr INTEGER kDmFromApi = 2;
inline constexpr INTEGER kDmToApi = 3;

// The conversion kind from ifrom to ito in class idim, with the factors and
// offsets of the source (fa, oa) and target (fb, ob) units; the basis scale
// is folded into fa. Kind -1 (impossible) for a class 0 or beyond +-50, a unit
// argument that is neither a set 0..7 nor a code 10..162, a set whose table
// entry is no unit code, or a unit that does not measure the class. A negative
// class swaps source and target (inverting the factor) and is always linear:
// no offsets and no API degrees.
void DMGETF(INTEGER idim, INTEGER ifrom, INTEGER ito, INTEGER& kind, REAL& fa, REAL& fb, REAL& oa,
            REAL& ob);

// x converted from ifrom to ito in class idim; x itself when it is undefined
// (below -1E35) or the conversion is impossible, and for an API-degree result
// whose specific gravity is not positive or an API-degree source at or below
// -131.5.
REAL DMCONV(REAL x, INTEGER idim, INTEGER ifrom, INTEGER ito);

// x converted by the conversion DMGETF gave (kind and factors): DMCONV's value.
REAL dm_apply(REAL x, INTEGER kind, REAL fa, REAL fb, REAL oa, REAL ob);

// One conversion with its factors fetched once, for many values while the
// unit sets stay as they are: each value as DMCONV gives it.
class DmConv {
 public:
  DmConv(INTEGER idim, INTEGER ifrom, INTEGER ito) { DMGETF(idim, ifrom, ito, kind_, fa_, fb_, oa_, ob_); }
  REAL operator()(REAL x) const { return dm_apply(x, kind_, fa_, fb_, oa_, ob_); }

 private:
  INTEGER kind_ = kDmSame;
  REAL fa_ = 1, fb_ = 1, oa_ = 0, ob_ = 0;
};

// factor and offset such that the linear conversion is factor * x + offset;
// 1 and 0 for every conversion that is not linear (same unit, API degrees,
// impossible).
void DMFACT(INTEGER idim, INTEGER ifrom, INTEGER ito, REAL& factor, REAL& offset);

// Basis scale of the flow classes 25, 26, 27, 31, 32, 33, 34 and 38: while
// real 3 of the GSC block is defined and real 4 is a defined non-zero factor,
// s becomes that factor and a kind of 0 becomes 1; otherwise nothing changes.
void DMSCLF(INTEGER idim, REAL& s, INTEGER& kind);

// Printable 20-character name of the unit of class idim: iset -1 the stored
// name of set 0, 0 the current set, 1..7 that set, any other value a unit
// code (from the unit-name list, blank when the list cannot be loaded or the
// code is outside 10..474). imod < 0 keeps the stored name; otherwise its
// hundreds digit selects the "-MOL" and "STD-" qualifiers and its tens and
// units digits may override the multiplier level. Blank for a class outside
// 1..50.
FChar<dmtab::kNameLen> DMNAME(INTEGER idim, INTEGER iset, INTEGER imod);

// Makes sure the unit-name list holds class idim. When the directory gives
// no list the list is blank and no class counts as loaded.
void DMDATA(INTEGER idim);

// Reads the unit-name list of class idim (465 names of 20 characters, the
// name of unit code u at position u - 9) from the unit directory of the
// support file into list. Returns false and leaves list as it was when no
// directory is open or it holds no list for the class.
bool dm_directory_names(INTEGER idim, Txt list);

}  // namespace tvx
