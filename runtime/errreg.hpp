// Keyed messages: the text of a message is looked up by its 10-digit key in
// the message file, its $ macros are expanded with the values the caller put
// into the message buffers, and the result is split into the message line
// area under a heading that names the severity.
//
// A caller fills the values it wants shown, then issues the message:
//   msg_int(1, unit);
//   msg_real(3, t);
//   ERRREG(1000001020);         // the run goes on (unless the severity is fatal)
//   ERRABT(1990002100, "XPSLIB");  // the run ends with stop code 15
//
// Macros of a message text: $In$ integer n, $Rn$ real n, $Cn$ name n, $Dn$
// description line n (6..10: successive 75-character pieces of the message
// text, so $D9$ has its last 25 characters and $D10$ is empty), $DU1$
// the user field, $Sa:b$ (or $Sa,b$) characters a..b of the message text,
// $Tn(a/b/...)$ the item of the inline list chosen by integer n, $Ln(key)$
// the item of the list of the message file with that key chosen by integer
// n. A macro that cannot be expanded shows as "$MACRO ERROR$".
#pragma once

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

// Severities of a message (column 12 of its header: A, E, W, anything else).
inline constexpr INTEGER kSevNote = 1;
inline constexpr INTEGER kSevWarning = 2;
inline constexpr INTEGER kSevError = 3;
inline constexpr INTEGER kSevFatal = 4;

// Issues message number: looks it up, expands it, counts and displays it, then
// resets the integer and real values, the names and the message text (the
// description lines stay). A warning while warnings are switched off is
// dropped before anything is counted or reset. A fatal message ends the run
// with stop code 15.
void ERRREG(INTEGER number);

// Issues message number whatever its severity and ends the run with stop code
// 15. A non-blank routine is shown as "- CALLED FROM routine" in columns 1-20
// of the message text (read by $S1:20$). Nothing is counted or reset.
[[noreturn]] void ERRABT(INTEGER number, Str routine);

// ERRABT for a condition of the question rather than of the stored data (a
// correlation set or model the method set lacks, a user-added method left
// as its template): the same message, then a question stop (stop code 15
// outside an exported call; inside one the call ends and the database stays
// open).
[[noreturn]] void ERRQST(INTEGER number, Str routine);

// Sets one option: FILE (message file unit, 0 or less for none), WARNING (0
// drops warnings), TRACEB (stored only), ECOUNT, WCOUNT, MCOUNT (running
// counts of errors, warnings and notes). Other keywords are ignored.
void ERSET(Str keyword, INTEGER value);

// Resets the message system, the message line area and the abort data list.
void ERINIT();

// Filling the values of a message (k is 1-based).
inline void msg_int(int k, INTEGER v) { g_msgbuf.ival[k - 1] = v; }
inline void msg_real(int k, REAL v) {
  // The slots are 4-byte reals: out-of-range values saturate.
  g_msgbuf.rval[k - 1] = to_single(v);
}
inline void msg_name(int k, Str s) { g_msgbuf.name[k - 1].assign(s); }
inline void msg_desc(int k, Str s) { g_msgbuf.desc[k - 1].assign(s); }
inline void msg_text(Str s) { g_msgbuf.text.assign(s); }

// The steps of a message, for the routines above and their tests.

// Expanded text of message number (look-up, macros, blank squeeze); a failed
// look-up gives "key - reason". The severity is left in g_msgbuf.severity.
void ERGENR(INTEGER number);

// Looks up the message (ERGMES) or list (ERGLIS) of a 10-character key into
// the raw or list text. ierr: 0 found, 1 not found, 2 too long, 3 no file,
// 4 bad file. A repeated look-up of the cached key reads nothing.
void ERGMES(Str key, INTEGER& ierr);
void ERGLIS(Str key, INTEGER& ierr);

// Reads and classifies one line of the message file. istat: 1 message
// header, 2 list header, 3 end of file (or a rewind is due), 4 continuation,
// 5 comment, 6 bad line or read error.
void ERGLIN(INTEGER& istat);

// Splits the expanded text into the message line area.
void ERSPLI();

// Hands the lines to the display hook; a fatal message ends the run.
void ERRPRN();

}  // namespace tvx
