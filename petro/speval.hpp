// Spec evaluator: a flowsheet spec or CS item names one or two operands
// (a stream property, the merged feed of a unit, a column tray stream, a
// unit attribute, another spec's target, a constant, an
// equation-of-state parameter of a method set, a reaction result), combines
// them with its operator, converts units and forms the residual against its
// target within a tolerance. The flash drivers also ask the thermo operand
// reader for critical constants of one component.
#pragma once
#include "datamgr/vsset.hpp"  // spw
#include "flash/flhook.hpp"  // kSpecWithin, kSpecOutside, kSpecUndefined
#include "platform/ftypes.hpp"

namespace tvx {

// Words of a spec or CS item record: spw (datamgr/vsset.hpp).

// Operand kinds.
namespace opk {
inline constexpr INTEGER kStream = 1, kMergedFeed = 2, kTray = 3, kUnitAttr = 4, kOtherSpec = 5,
                         kConst = 6, kThermo = 7, kReaction = 8, kConstConverted = 9;
}  // namespace opk

// Flags of SPEVAL: kSpecWithin, kSpecOutside, kSpecUndefined
// (flash/flhook.hpp).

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

// Installs SPEVAL and spethr_item into the flash's hook (g_flash_hooks,
// flash/flhook.hpp); done when this file is loaded and by the query side's
// start-up step.
void install_flash_spec();

}  // namespace tvx
