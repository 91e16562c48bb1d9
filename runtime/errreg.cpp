#include "runtime/errreg.hpp"

#include "platform/stop.hpp"

#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/chstor.hpp"
#include "runtime/gblock.hpp"

namespace tvx {

namespace {

MsgBufBlock& B = g_msgbuf;

// File position states.
constexpr INTEGER kAtStart = 0;    // at the start, or nothing buffered
constexpr INTEGER kHaveMsg = 1;    // the line buffer holds a message header
constexpr INTEGER kHaveList = 2;   // the line buffer holds a list header
constexpr INTEGER kMustRewind = 3; // rewind before the next read

// Line kinds of ERGLIN.
constexpr INTEGER kLineMsg = 1;
constexpr INTEGER kLineList = 2;
constexpr INTEGER kLineEnd = 3;
constexpr INTEGER kLineCont = 4;
constexpr INTEGER kLineComment = 5;
constexpr INTEGER kLineBad = 6;

constexpr Str kMacroError = "$MACRO ERROR$";
constexpr Str kOverflowMark = " $MESSAGE OVERFLOW$";

constexpr Str kHeading[4] = {"** MESSAGE **", "** WARNING **", "*** ERROR ***", "*** ABORT ***"};
constexpr Str kFailure[5] = {"MESSAGE EMPTY", "MESSAGE NOT FOUND", "MESSAGE TOO LONG",
                             "ERROR FILE NOT OPEN", "ERROR FILE BAD"};
// Columns of a failed look-up's reason: the longest reason fills them.
constexpr std::size_t kFailureLen = 19;

Str line_key() { return fsub(B.rec.view(), 1, 10); }
Str line_text() { return fsub(B.rec.view(), 14, 80); }

INTEGER severity_of(char c) {
  switch (c) {
    case 'A': return kSevFatal;
    case 'E': return kSevError;
    case 'W': return kSevWarning;
    default: return kSevNote;
  }
}

void rewind_file() {
  funit_rewind(B.unit);
  B.state = kAtStart;
}

// Appends the text of a continuation line behind text(1..ICHLEN) after one
// blank; false when the result would exceed the text's length.
bool append_piece(Txt text) {
  const INTEGER have = ICHLEN(Str(text.data(), text.size()));
  const Str piece = line_text();
  if (have + ICHLEN(piece) + 1 > static_cast<INTEGER>(text.size())) return false;
  fmove(text.subspan(static_cast<std::size_t>(have) + 1), piece);
  return true;
}

// ---- expansion -----------------------------------------------------------

Str raw() { return Str(B.raw.c.data(), static_cast<std::size_t>(B.nraw)); }

// Appends s(i1..i2) to the expanded text: trimmed of blanks on both sides, or
// keeping one blank at each end where one stands. What does not fit into 800
// characters is cut and the overflow flag is set.
void ERPUT(Str s, INTEGER i1, INTEGER i2, bool trim) {
  if (B.overflow || i1 > i2) return;
  Str part = fsub(s, static_cast<std::size_t>(i1), static_cast<std::size_t>(i2));
  std::size_t f = part.find_first_not_of(' ');
  Str piece;
  if (f == Str::npos) {
    if (trim) return;
    piece = " ";
  } else {
    std::size_t l = part.find_last_not_of(' ');
    if (!trim) {
      if (f > 0) --f;
      if (l + 1 < part.size()) ++l;
    }
    piece = part.substr(f, l - f + 1);
  }
  const std::size_t room = kMsgExpLen - static_cast<std::size_t>(B.nexp);
  if (piece.size() > room) {
    piece = piece.substr(0, room);
    B.overflow = 1;
  }
  fmove(B.exp.txt().subspan(static_cast<std::size_t>(B.nexp), piece.size()), piece);
  B.nexp += static_cast<INTEGER>(piece.size());
}

void put_value(Str v) {
  if (!v.empty()) ERPUT(v, 1, static_cast<INTEGER>(v.size()), true);
}

char at(INTEGER i) { return B.raw.c[static_cast<std::size_t>(i - 1)]; }

void skip_blanks() {
  while (B.scan < B.mend && at(B.scan) == ' ') ++B.scan;
}

// Reads an unsigned number at the scan position (after blanks) and leaves the
// scan position at the next non-blank character; ierr 1 when no digit stands
// there. Large numbers saturate rather than overflow.
void ERNUM(INTEGER& n, INTEGER& ierr) {
  skip_blanks();
  char c = at(B.scan);
  if (c < '0' || c > '9') {
    n = 0;
    ierr = 1;
    return;
  }
  long long v = 0;
  while (B.scan < B.mend && at(B.scan) >= '0' && at(B.scan) <= '9') {
    v = std::min<long long>(v * 10 + (at(B.scan) - '0'), 1000000000LL);
    ++B.scan;
  }
  n = static_cast<INTEGER>(v);
  ierr = 0;
  skip_blanks();
}

// Number 1..hi at the scan position; 0 when there is none or it is out of range.
INTEGER number_upto(INTEGER hi) {
  INTEGER n = 0, ierr = 0;
  ERNUM(n, ierr);
  return (ierr == 0 && n >= 1 && n <= hi) ? n : 0;
}

// True when only blanks stand between the scan position and the closing $.
bool at_end() {
  skip_blanks();
  return B.scan == B.mend;
}

// Item k (1-based) of a list of items separated by "/", trimmed; false when
// k is not positive or the list has fewer items.
bool list_item(Str items, INTEGER k, Str& item) {
  if (k <= 0) return false;
  std::size_t from = 0;
  for (INTEGER i = 1;; ++i) {
    std::size_t to = items.find('/', from);
    if (i == k) {
      Str it = items.substr(from, to == Str::npos ? Str::npos : to - from);
      std::size_t f = it.find_first_not_of(' ');
      item = f == Str::npos ? Str() : it.substr(f, it.find_last_not_of(' ') - f + 1);
      return true;
    }
    if (to == Str::npos) return false;
    from = to + 1;
  }
}

// Text between "(" at the scan position and the next ")"; false without
// both parentheses or with anything but blanks before the closing $.
bool parenthesised(Str& inner) {
  if (at(B.scan) != '(') return false;
  INTEGER close = B.scan + 1;
  while (close < B.mend && at(close) != ')') ++close;
  if (close >= B.mend) return false;
  inner = fsub(raw(), static_cast<std::size_t>(B.scan) + 1, static_cast<std::size_t>(close));
  inner.remove_suffix(1);
  B.scan = close + 1;
  return at_end();
}

// Value of the macro whose contents stand in columns scan..mend-1 of the raw
// text, into val (backed by buf when it is formatted); false on any failure.
bool macro_value(Str& val, FChar<25>& buf) {
  skip_blanks();
  const char kind = at(B.scan);
  ++B.scan;
  switch (kind) {
    case 'I': {
      INTEGER n = number_upto(10);
      if (n == 0 || !at_end()) return false;
      INTEGER v = B.ival[n - 1];
      if (v == kUndefInt) {
        val = "MISSING";
      } else {
        ff_i(buf.txt().first(12), v);
        val = buf.view().substr(0, 12);
      }
      return true;
    }
    case 'R': {
      INTEGER n = number_upto(10);
      if (n == 0 || !at_end()) return false;
      REAL v = B.rval[n - 1];
      if (v < kUndefRealTest) {
        val = "MISSING";
      } else {
        INTEGER nout = 0;
        CHNEAT(10, 5, nout, v, buf.txt().first(12));
        val = buf.view().substr(0, 12);
      }
      return true;
    }
    case 'C': {
      INTEGER n = number_upto(10);
      if (n == 0 || !at_end()) return false;
      val = B.name[n - 1];
      return true;
    }
    case 'D': {
      skip_blanks();
      if (at(B.scan) == 'U') {
        ++B.scan;
        INTEGER n = number_upto(1);
        if (n != 1 || !at_end()) return false;
        val = B.user.view().substr(0, 60);
        return true;
      }
      INTEGER n = number_upto(10);
      if (n == 0 || !at_end()) return false;
      if (n <= kMsgDescs) {
        val = B.desc[n - 1];
      } else {
        // Lines 6 to 10 are successive 75-character pieces of the message
        // text; the part past its end is empty.
        Str t = B.text;
        std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(n - kMsgDescs - 1) * kMsgDescLen, t.size());
        val = t.substr(from, kMsgDescLen);
      }
      return true;
    }
    case 'S': {
      INTEGER a = number_upto(kMsgTextLen);
      if (a == 0) return false;
      char sep = at(B.scan);
      if (sep != ',' && sep != ':') return false;
      ++B.scan;
      INTEGER b = number_upto(kMsgTextLen);
      if (b < a || !at_end()) return false;
      val = fsub(B.text.view(), static_cast<std::size_t>(a), static_cast<std::size_t>(b));
      return true;
    }
    case 'T':
    case 'L': {
      INTEGER n = number_upto(10);
      Str inner;
      if (n == 0 || !parenthesised(inner)) return false;
      const INTEGER k = B.ival[n - 1];
      if (k <= 0) return false;
      if (kind == 'T') return list_item(inner, k, val);
      FChar<12> key(inner.substr(0, 12));
      CHBLNK(key.txt());
      INTEGER ierr = 0;
      ERGLIS(ftrim(key), ierr);
      if (ierr != 0) return false;
      return list_item(Str(B.list.c.data(), static_cast<std::size_t>(B.nlist)), k, val);
    }
    default:
      return false;
  }
}

// Expands the macro that starts at column p (a "$"). Returns the column after
// its closing "$", or 0 when it has none (the expansion ends there).
INTEGER ERMACR(INTEGER p) {
  INTEGER close = p + 1;
  while (close <= B.nraw && at(close) != '$') ++close;
  if (close > B.nraw) {
    put_value(kMacroError);
    return 0;
  }
  B.scan = p + 1;
  B.mend = close;
  Str val;
  FChar<25> buf;
  if (macro_value(val, buf)) {
    put_value(val);
  } else {
    put_value(kMacroError);
  }
  return close + 1;
}

}  // namespace

// ---- the message file ------------------------------------------------------

void ERGLIN(INTEGER& istat) {
  if (B.state == kMustRewind) {
    istat = kLineEnd;
    return;
  }
  int rc = funit_read(B.unit, B.rec.txt());
  if (rc == kFuEof) {
    B.state = kMustRewind;
    istat = kLineEnd;
    return;
  }
  if (rc != kFuOk) {
    istat = kLineBad;
    return;
  }
  const char c = B.rec(1);
  if (c >= '0' && c <= '9') {
    istat = kLineMsg;
    B.state = kHaveMsg;
    B.reckey.assign(line_key());
  } else if (c >= 'A' && c <= 'Z') {
    istat = kLineList;
    B.state = kHaveList;
    B.reckey.assign(line_key());
  } else if (c == ' ') {
    istat = kLineCont;
  } else if (c == '*') {
    istat = kLineComment;
  } else {
    istat = kLineBad;
  }
}

namespace {

// Looks up the message (list false) or the list (list true) of a key into
// text, its non-blank length and cache key. Messages stand before lists, so a
// message look-up stops at the first list header, and a list look-up reads on
// past message headers. Returns ierr.
INTEGER look_up(Str key, bool list, Txt text, INTEGER& ntext, FChar<kMsgKeyLen>& cached) {
  if (B.unit <= 0) return 3;
  if (fblank(key)) return 1;
  if (feq(key, cached)) return 0;
  ffill(text);
  ntext = 0;
  cached.blank();

  // Start from the buffered header when it is of the kind sought and the key
  // is not below it; rewind when the key is below it or the file stands
  // beyond where the key could be.
  const INTEGER own = list ? kHaveList : kHaveMsg;
  bool buffered = false;
  if (B.state == own) {
    const int c = fcompare(key, B.reckey);
    if (feq(key, line_key()) || c == 0) {
      buffered = true;
    } else if (c < 0) {
      rewind_file();
    }
  } else if (B.state == kMustRewind || (!list && B.state == kHaveList)) {
    rewind_file();
  }

  const INTEGER own_line = list ? kLineList : kLineMsg;
  for (;;) {
    if (!buffered) {
      INTEGER r = 0;
      ERGLIN(r);
      if (r == kLineBad) return 4;
      if (r == kLineEnd) return 1;
      if (r != own_line) {
        if (r == kLineList) return 1;  // past the messages
        continue;                      // continuation, comment, or a message before the lists
      }
    }
    buffered = false;
    const int c = fcompare(key, line_key());
    if (c < 0) return 1;
    if (c == 0) break;
  }

  fmove(text, line_text());
  cached.assign(line_key());
  if (!list) B.severity = severity_of(B.rec(12));
  // Reading on: continuations are appended; in a list a message header makes
  // the file bad; any other line ends the text and stays buffered.
  for (;;) {
    INTEGER r = 0;
    ERGLIN(r);
    if (r == kLineCont) {
      if (!append_piece(text)) return 2;
    } else if (r == kLineBad || (list && r == kLineMsg)) {
      return 4;
    } else {
      break;
    }
  }
  CHPACK(text);
  ntext = ICHLEN(Str(text.data(), text.size()));
  return 0;
}

}  // namespace

namespace {

// The message of key from those read before into the current one (text,
// length, key, severity, as a read of the file leaves them); false when it
// was not kept. The file and its position are left alone: a look-up after
// it finds its way from wherever the file stands.
bool from_kept(Str key) {
  if (fblank(key)) return false;
  for (const MsgKept& m : B.kept) {
    if (fblank(m.key) || !feq(key, m.key)) continue;
    B.raw = m.raw;
    B.nraw = m.nraw;
    B.rawkey = m.key;
    B.severity = m.severity;
    return true;
  }
  return false;
}

// Keeps the current message, just read from the file.
void keep_current() {
  MsgKept& m = B.kept[static_cast<std::size_t>(B.kept_next)];
  m.key = B.rawkey;
  m.raw = B.raw;
  m.nraw = B.nraw;
  m.severity = B.severity;
  B.kept_next = (B.kept_next + 1) % kMsgKept;
}

}  // namespace

void ERGMES(Str key, INTEGER& ierr) {
  // The current message is served by look_up's one-entry cache.
  if (B.unit > 0 && !feq(key, B.rawkey) && from_kept(key)) {
    ierr = 0;
    return;
  }
  const bool reads = !feq(key, B.rawkey);
  ierr = look_up(key, false, B.raw.txt(), B.nraw, B.rawkey);
  if (ierr != 0) {
    B.state = kMustRewind;
    B.severity = kSevNote;
    B.rawkey.blank();  // a failed look-up is never served from the cache
  } else if (reads) {
    keep_current();
  }
}

void ERGLIS(Str key, INTEGER& ierr) {
  // The severity of the message being expanded is left alone.
  ierr = look_up(key, true, B.list.txt(), B.nlist, B.listkey);
  if (ierr != 0) {
    B.state = kMustRewind;
    B.listkey.blank();
  }
}

// ---- building, splitting and showing ----------------------------------------

void ERGENR(INTEGER number) {
  FChar<10> key;
  if (number >= 0) {
    // Ten digits with leading zeros.
    INTEGER v = number;
    for (int i = 10; i >= 1; --i) {
      key(i) = static_cast<char>('0' + v % 10);
      v /= 10;
    }
  } else {
    ffill(key.txt(), '*');
  }
  INTEGER ierr = 0;
  ERGMES(key, ierr);

  B.exp.blank();
  B.nexp = 0;
  B.overflow = 0;
  // Columns past the last one written stay blank: the packing and the
  // length look at the written columns only (a message fills a fraction of
  // its 800 columns).
  std::size_t written = 0;
  if (ierr > 0 || B.nraw == 0) {
    Txt e = B.exp.txt();
    fmove(e.first(kMsgKeyLen), key);
    fmove(e.subspan(kMsgKeyLen, 3), " - ");
    fmove(e.subspan(kMsgKeyLen + 3, kFailureLen), kFailure[std::clamp<INTEGER>(ierr, 0, 4)]);
    written = kMsgKeyLen + 3 + kFailureLen;
  } else {
    const Str r = raw();
    INTEGER p = 1;
    while (p >= 1 && p <= B.nraw) {
      std::size_t j = r.find('$', static_cast<std::size_t>(p - 1));
      if (j == Str::npos) {
        ERPUT(r, p, B.nraw, false);
        break;
      }
      const INTEGER jj = static_cast<INTEGER>(j) + 1;
      if (jj > p) ERPUT(r, p, jj - 1, false);
      p = ERMACR(jj);
    }
    written = static_cast<std::size_t>(B.nexp);
  }
  CHPACK(B.exp.txt().first(written));
  B.nexp = ICHLEN(B.exp.view().substr(0, written));
}

void ERSPLI() {
  for (MsgLine& l : B.line) l.blank();
  fmove(B.line[0].txt(), kHeading[std::clamp<INTEGER>(B.severity, 1, 4) - 1]);
  B.nlines = 0;
  const INTEGER n = B.nexp;
  // Column n + 1 is always a blank (the buffer holds one column more than the
  // text can use), so a window may end there.
  INTEGER p = 1;
  INTEGER e = std::min(n + 1, 64);
  while (p <= n) {
    if (B.nlines == kMsgLines) {
      B.overflow = 1;
      break;
    }
    const INTEGER j = ICHLST(B.exp, p, e, " ");
    const INTEGER last = j > 0 ? j - 1 : e - 1;
    MsgLine& l = B.line[B.nlines];
    ++B.nlines;
    if (last >= p) fmove(fsub(l.txt(), 16, 78), fsub(B.exp.view(), static_cast<std::size_t>(p), static_cast<std::size_t>(last)));
    p = j > 0 ? j + 1 : e;
    e = std::min(p + 63, n + 1);
  }
  if (B.overflow && B.nlines > 0) {
    MsgLine& l = B.line[B.nlines - 1];
    const INTEGER col = std::min(ICHLEN(l) + 1, 60);
    fmove(l.txt().subspan(static_cast<std::size_t>(col) - 1), kOverflowMark);
  }
}

void ERRPRN() {
  if (B.severity == kSevFatal) {
    msg_display(B.nlines, B.line, fatal_display_mode());
    proc_stop(kAbortStop);
  }
  msg_display(B.nlines, B.line, 0);
}

void ERRREG(INTEGER number) {
  B.user.assign(kMacroError);
  ERGENR(number);
  if (B.severity == kSevWarning && B.warn == 0) return;
  const INTEGER sev = std::clamp<INTEGER>(B.severity, 1, 4);
  ++B.count[sev - 1];
  switch (sev) {
    case kSevNote: ++B.nnote; break;
    case kSevWarning: ++B.nwarn; break;
    case kSevError: ++B.nerr; break;
    default: ++B.nfatal; break;
  }
  ERSPLI();
  ERRPRN();
  for (INTEGER& v : B.ival) v = kUndefInt;
  for (SINGLE& v : B.rval) v = static_cast<SINGLE>(kUndefReal);
  for (auto& s : B.name) s.blank();
  B.text.blank();
}

namespace {

// The message of ERRABT and ERRQST with its "- CALLED FROM" field.
void abort_message(INTEGER number, Str routine) {
  if (!fblank(routine)) {
    Txt t = B.text.txt().first(20);
    fmove(t, "- CALLED FROM ");
    fmove(t.subspan(14), routine);
  }
  ERGENR(number);
  ERSPLI();
}

}  // namespace

void ERRABT(INTEGER number, Str routine) {
  abort_message(number, routine);
  ERRPRN();
  proc_stop(kAbortStop);
}

void ERRQST(INTEGER number, Str routine) {
  abort_message(number, routine);
  // Shown as an abort whatever the key's severity: the lines are kept for
  // the output file, where the client finds why the call answered as it did.
  msg_display(B.nlines, B.line, fatal_display_mode());
  question_stop(kAbortStop);
}

void ERSET(Str keyword, INTEGER value) {
  if (feq(keyword, "FILE")) {
    // Another file: nothing read from the previous one may be used again.
    B.unit = value;
    B.state = kMustRewind;
    B.rawkey.blank();
    B.listkey.blank();
    for (MsgKept& m : B.kept) m.key.blank();
    B.kept_next = 0;
  } else if (feq(keyword, "WARNING")) {
    B.warn = value;
  } else if (feq(keyword, "TRACEB")) {
    B.traceb = value;
  } else if (feq(keyword, "ECOUNT")) {
    B.nerr = value;
  } else if (feq(keyword, "WCOUNT")) {
    B.nwarn = value;
  } else if (feq(keyword, "MCOUNT")) {
    B.nnote = value;
  }
}

void ERINIT() {
  const FChar<kMsgUserLen> user = B.user;  // not touched by a reset
  B = start_value<MsgBufBlock>();
  B.user = user;
}

}  // namespace tvx
