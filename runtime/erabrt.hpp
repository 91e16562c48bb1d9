// Aborts and stop codes: the fatal path of every storage and entity layer,
// the message line area shared with the keyed messages, and the display hook.
#pragma once
#include "platform/export.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr int kMsgLines = 10;     // lines of the message line area
inline constexpr int kMsgLineLen = 78;   // columns of a message line
inline constexpr int kAbortItems = 9;    // items of the abort data list
inline constexpr int kAbortItemLen = 20; // columns of an abort item

using MsgLine = FChar<kMsgLineLen>;

// Keyed messages (runtime/errreg.hpp).
inline constexpr int kMsgNames = 10;      // names ($Cn$)
inline constexpr int kMsgNameLen = 25;
inline constexpr int kMsgDescs = 5;       // description lines ($Dn$)
inline constexpr int kMsgDescLen = 75;
inline constexpr int kMsgTextLen = 250;   // message text ($Sa:b$)
inline constexpr int kMsgValues = 10;     // integer and real values ($In$, $Rn$)
inline constexpr int kMsgRecLen = 80;     // line of the message file
inline constexpr int kMsgKeyLen = 10;     // message or list key
inline constexpr int kMsgRawLen = 700;    // raw text of a message or list
inline constexpr int kMsgExpLen = 800;    // expanded text
inline constexpr int kMsgUserLen = 75;    // user field ($DU1$)

// Messages kept from the file besides the current one: a failing flash
// issues a few keyed notes in turn (the pass limit's, the dispatch's, the
// driver's), and each, below the key read last, cost a rewind and a read of
// the file up to it (50,000-100,000 instructions a note). Eight hold such a
// round with room to spare.
inline constexpr int kMsgKept = 8;

// A message as read from the file: its key, raw text and severity.
struct MsgKept {
  FChar<kMsgKeyLen> key;  // blank: unused
  FChar<kMsgRawLen> raw;
  INTEGER nraw = 0;
  INTEGER severity = 0;
};

// Message buffers: the message line area and the abort data list shared by
// aborts and keyed messages, the texts and values a caller fills before a
// keyed message, and the state of the message file.
struct MsgBufBlock {
  MsgLine line[kMsgLines];               // message line area, filled from line 1
  INTEGER nlines = 0;                    // lines in use
  FChar<kAbortItemLen> item[kAbortItems];  // abort data list
  INTEGER nitems = 0;                    // items in use, 0..9

  // Message text buffer, filled by the caller.
  FChar<kMsgNameLen> name[kMsgNames];
  FChar<kMsgDescLen> desc[kMsgDescs];
  FChar<kMsgTextLen> text;

  // Message value slots, filled by the caller; reset after each ERRREG.
  INTEGER count[4] = {};  // messages issued by ERRREG per severity 1..4
  INTEGER ival[kMsgValues] = {kUndefInt, kUndefInt, kUndefInt, kUndefInt, kUndefInt,
                              kUndefInt, kUndefInt, kUndefInt, kUndefInt, kUndefInt};
  SINGLE rval[kMsgValues] = {
      static_cast<SINGLE>(kUndefReal), static_cast<SINGLE>(kUndefReal), static_cast<SINGLE>(kUndefReal),
      static_cast<SINGLE>(kUndefReal), static_cast<SINGLE>(kUndefReal), static_cast<SINGLE>(kUndefReal),
      static_cast<SINGLE>(kUndefReal), static_cast<SINGLE>(kUndefReal), static_cast<SINGLE>(kUndefReal),
      static_cast<SINGLE>(kUndefReal)};

  // Message file and look-up state.
  FChar<kMsgRecLen> rec;       // line last read
  FChar<kMsgKeyLen> reckey;    // key of the last header read
  FChar<kMsgRawLen> raw;       // raw text of the current message
  INTEGER nraw = 0;
  FChar<kMsgKeyLen> rawkey;    // its key: the one-entry cache
  FChar<kMsgRawLen> list;      // text of the current list
  INTEGER nlist = 0;
  FChar<kMsgKeyLen> listkey;
  FChar<kMsgExpLen + 1> exp;   // expanded text; the extra column stays blank
  INTEGER nexp = 0;
  INTEGER scan = 0;            // scan position inside a macro
  INTEGER mend = 0;            // column of the macro's closing "$"
  INTEGER overflow = 0;        // 1: the expanded text or the lines overflowed
  FChar<kMsgUserLen> user;     // user field; a reset leaves it alone
  INTEGER severity = 0;        // of the current message, 1..4
  INTEGER state = 0;           // file position state 0..3
  MsgKept kept[kMsgKept];      // messages read before, filled in turn
  INTEGER kept_next = 0;       // the entry the next read message fills

  // Options (ERSET).
  INTEGER unit = -1;           // message file unit; 0 or less: none
  INTEGER warn = 2;            // 0: warnings are dropped
  INTEGER traceb = 0;          // stored only
  INTEGER nnote = 0;           // running counts by severity
  INTEGER nwarn = 0;
  INTEGER nerr = 0;
  INTEGER nfatal = 0;
};

extern MsgBufBlock g_msgbuf;

// Blanks the message line area and the abort data list and sets both counts
// to 0 (part of the message system's start-up).
void erabrt_reset();

// Display hook: receives the lines in use; mode 0 for a non-fatal message,
// 1 or 2 for an abort or a fatal message. It shows nothing.
void msg_display(INTEGER nlines, const MsgLine* lines, INTEGER mode);

// Display mode of an abort or fatal message: 2 when the units digit of the
// fatal display switch (debug block) is 1, else 1.
INTEGER fatal_display_mode();

// Test-only observer of the display hook; production never sets it.
using MsgSink = void (*)(INTEGER nlines, const MsgLine* lines, INTEGER mode);
extern MsgSink g_msg_sink;

// Appends one labelled integer to the abort data list (a tenth is dropped).
// The label keeps its first 8 characters after leading blanks; the undefined,
// none and unassigned markers show as MISSING.
void ERAINT(Str label, INTEGER value);

// Lays out the abort block (78-column lines beginning "*** ABORT ***") in the
// message line area: the message, the subsystem line when subsys is not
// blank, and the abort data list; hands it to the display hook and ends the
// run with stop code 15.
[[noreturn]] void ERABRT(Str subsys, Str routine, Str usrcal, Str message);

// ERABRT for a condition of the question rather than of the stored data:
// the same block, then a question stop (stop code 15 outside an exported
// call; inside one the call ends and the database stays open).
[[noreturn]] void ERABRQ(Str subsys, Str routine, Str usrcal, Str message);

// Ends the run with stop code 10 + code, code clamped to 0..9.
[[noreturn]] void SETRET(INTEGER code);

// The stop code of an abort (ERABRT, ERRABT and a fatal keyed message):
// SETRET(5)'s. The aborts hand it to the stop routine themselves rather than
// through SETRET: each call into a routine that does not return is one more
// stack clean-up (a system call) of the address sanitizer on the damaged-file
// path, which ends most inputs of the files fuzz target.
inline constexpr int kAbortStop = 15;

}  // namespace tvx

// Exported entry points kept for clients; they do nothing.
TVX_EXPORT void ERSETU(void);
TVX_EXPORT void OTHIST(const int* icode, const char* text, int text_len);
