// Spec evaluator: a flowsheet spec or CS item names one or two operands
// (a stream property, the merged feed of a unit, a column tray stream, a
// unit attribute, another spec's target, a constant, an
// equation-of-state parameter of a method set, a reaction result), combines
// them with its operator, converts units and forms the residual against its
// target within a tolerance. The flash drivers also ask the thermo operand
// reader for critical constants of one component.
#pragma once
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

// Operand kinds.
namespace opk {
inline constexpr INTEGER kStream = 1, kMergedFeed = 2, kTray = 3, kUnitAttr = 4, kOtherSpec = 5,
                         kConst = 6, kThermo = 7, kReaction = 8, kConstConverted = 9;
}  // namespace opk

// Flags of SPEVAL.
inline constexpr INTEGER kSpecWithin = 0;      // residual within the tolerance
inline constexpr INTEGER kSpecOutside = 1;     // not within, or not tested
inline constexpr INTEGER kSpecUndefined = -1;  // an operand cannot be evaluated

// Keyed messages of the reaction operand.
inline constexpr INTEGER kMsgRxUnknown = 1050000162;
inline constexpr INTEGER kMsgRxSetEmpty = 1050000163;

// Evaluates spec (or CS item) number n. code: ten-thousands digit 1 a CS
// item; thousands digit the normalisation switch of the stream readers;
// hundreds digit 1 only the target; tens digit non-zero inverse mode (the
// combination inverted onto the target of operand 1). flag 0 within the
// tolerance, 1 not (also in mode 2 and for the target alone), -1 when an
// operand is undefined (value undefined, residual 0).
void SPEVAL(INTEGER n, INTEGER code, REAL& target, REAL& value, REAL& residual, REAL& tol,
            INTEGER& flag);

// Combined value of operator op (1 a+b, 2 a-b, 3 a/b with b = 0 giving a,
// 4 a*b, other a); a unchanged when b is undefined.
REAL VOPEVL(INTEGER op, REAL a, REAL b);
// Target of operand 1 that gives the combined target t (4 with b = 0:
// +1E30 for t >= 0, else -1E30).
REAL VOPINV(INTEGER op, REAL t, REAL b);

// Operand readers (rec: the 44-word operand record).
// Target of the spec whose number word 19 of system sector 15 of the unit
// of word 5 holds; the evaluated item (n + 10000 for a CS item) made current
// again. Undefined when the unit holds no such word.
void SPESPE(INTEGER n, const INTEGER* rec, INTEGER len, REAL& value);
// Equation-of-state parameter of method set word 8 (items 1 Tc, 2 Pc, 3
// omega, 4 and 5 pair parameters, 9-12 for code 124); undefined for other
// codes and items. The method set current on entry stays current.
void SPETHR(const INTEGER* rec, INTEGER len, REAL& value);
// Reaction result item word 25 of the reaction of word 7 (looked up from the
// identifiers of words 36-41 and stored in word 7 when below 1); the
// evaluated item (n + 10000 for a CS item) made current again.
void SPERXN(INTEGER n, INTEGER* rec, INTEGER len, REAL& value);
// Mode 1: acentric factor omega of the Peng-Robinson alpha slope m; other
// modes: the slope m of omega.
void SPEACN(INTEGER mode, REAL& m, REAL& omega);

// Critical constant of component i of method set iset by the thermo operand
// (item 1 Tc, 2 Pc, 3 omega): the flash drivers' question.
REAL spethr_item(INTEGER iset, INTEGER i, INTEGER item);

}  // namespace tvx
