// Specs and CS items: two small entity classes with one shared
// current position. Each class has an index of 12-character identifiers
// (data word 1 = the entity status) and a slot control structure; setting an
// entity of either class up pages its record in and names it in the
// current-spec table, which the flash routines and those of specs read.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Words of a spec or CS item record (word k counted from 1).
namespace spw {
inline constexpr INTEGER kOperandLen = 44;  // words of an operand record
// Spec header (integer part 1).
inline constexpr int kMode = 1;       // 2: compute the value only
inline constexpr int kFlags = 5;      // hundreds digit 1: absolute tolerance
inline constexpr int kOperator = 6;   // operator code 0..4
inline constexpr int kTolKind = 7;    // 1..4: global tolerance; else the spec's own
inline constexpr INTEGER kModeValue = 2;
// Integer parts of the record: header, operand 1, operand 2, result unit.
inline constexpr int kPartHeader = 1, kPartOperand1 = 2, kPartOperand2 = 3, kPartResult = 4;
// Operand record words.
inline constexpr int kKind = 1;       // operand kind (opk)
inline constexpr int kWhich = 3;      // 1: the stream of position 2; 0: the stream of kStream
inline constexpr int kStream = 4;     // stream number
inline constexpr int kUnit = 5;       // unit number
inline constexpr int kRxNo = 7;       // reaction number; 0: look up and store here
inline constexpr int kThSet = 8;      // method set number
inline constexpr int kComp = 9;       // component range c1*10000 + c2, or pair i*10000 + j
inline constexpr int kPhase = 10;     // phase code
inline constexpr int kBasis = 11;     // basis code
inline constexpr int kDim = 12;       // dimension class * 1000 + unit code (also result part)
inline constexpr int kCode = 13;      // stream property code
inline constexpr int kElement = 14;   // element number (code 753)
inline constexpr int kSysWord = 19;   // word of the unit's system sector 15 (kind 5)
inline constexpr int kRxItem = 25;    // reaction item 1..19
inline constexpr int kThItem = 30;    // thermo item 1..12
inline constexpr int kRxId = 36;      // words 36..38: reaction identifier
inline constexpr int kRxSetId = 39;   // words 39..41: reaction-set identifier
inline constexpr int kIdWords = 3;
// Real part 1.
inline constexpr int kTarget = 1;
inline constexpr int kOwnTol = 4;
inline constexpr int kExtra1 = 15;    // extra real of operand 1 (16 operand 2)
inline constexpr int kConst1 = 18;    // constant of operand 1 (19 operand 2)
}  // namespace spw

// Index and slot shapes of both classes.
inline constexpr INTEGER kVsNameLen = 12;
inline constexpr INTEGER kVsDataLen = 1;
inline constexpr INTEGER kVsPageLen = 20;
inline constexpr INTEGER kVsMaxPages = 5;
inline constexpr INTEGER kVsSlots = 20;
inline constexpr INTEGER kVsLevelOption = 2;
inline constexpr INTEGER kVsHierOption = 2;

// Class words of one of the two classes.
struct VsClassWords {
  INTEGER index = kUnassigned;  // index handle
  INTEGER slots = kUnassigned;  // slot control structure handle
  FChar<6> routine;             // set-up routine last entered (user call of aborts)
};

extern VsClassWords g_vsclass;  // specs (layer "VS")
extern VsClassWords g_ncclass;  // CS items (layer "NC")

// The current-spec table: the entity set up last, of either class, and the
// positions of its record's sectors in the core arena (item j of integer
// sector k is integer word sint(k) + j; of the real sector, real element
// sreal + j).
struct CurrentSpec {
  INTEGER entity = 0;                          // 0 = none
  INTEGER sint[4] = {kUnassigned, kUnassigned, kUnassigned, kUnassigned};
  INTEGER sreal = kUnassigned;                 // real sector 1
  INTEGER ssys = kUnassigned;                  // system sector 1
  INTEGER& intsec(int k) { return sint[k - 1]; }
};
extern CurrentSpec g_curspec;

// Forgets the entity the current-spec table showed: the restore of either
// class calls it.
void vs_reset_position();

// Makes entity n of the specs current at position 2 with the access mode (pin
// level = mode mod 10; writable unless the tens digit is 1).
void VSSET(INTEGER n, INTEGER mode);

// The same for CS item n; it fills the same current-spec table.
void NCSET(INTEGER n, INTEGER mode);

// A slot for the record of length words at hierarchy position; records
// evicted with changes are written back first.
void VSSLOT(INTEGER n, INTEGER position, INTEGER length, INTEGER& slot, INTEGER& core,
            INTEGER& state);
void NCSLOT(INTEGER n, INTEGER position, INTEGER length, INTEGER& slot, INTEGER& core,
            INTEGER& state);

// Fills the current-spec table from the current block; only position 2
// exists, any other does nothing.
void VSPNT(INTEGER n, INTEGER position);

}  // namespace tvx
