// Stream operands of specs read in a scratch stream: a column tray stream
// (kind 3) and the merged feed of the unit being calculated (kind 2). The
// host names the scratch stream; when it names none, the operand works in a
// temporary internal stream deleted afterwards, and the streams shown at
// both positions before are shown there again.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Operand record words of a tray operand.
namespace sps {
inline constexpr int kSelector = 10;  // tray-stream selector: kind + 100 x section
inline constexpr int kTray = 20;      // tray number
inline constexpr INTEGER kKindMod = 100, kSectionPlace = 100, kSectionMod = 10000;
}  // namespace sps

// The stream the host names for tray and merged-feed loads (never set here).
struct SpecScratch {
  INTEGER stream = 0;
};
extern SpecScratch g_specscr;

// Keeps a usable scratch stream for the life of the object: the host's
// stream when it names one with a record, else a temporary internal stream
// (named in g_specscr meanwhile). On exit the temporary is deleted, the
// host's word put back and the streams of both positions made current again.
class SpecScratchScope {
 public:
  SpecScratchScope();
  ~SpecScratchScope();
  SpecScratchScope(const SpecScratchScope&) = delete;
  SpecScratchScope& operator=(const SpecScratchScope&) = delete;
  INTEGER stream() const { return g_specscr.stream; }

 private:
  INTEGER saved_word_ = 0, temp_ = 0;
  bool saved_ = false;
};

// The scratch stream number.
void SPCL3A(INTEGER& stream);

// Position (from 1) of component `comp` in the list of internal numbers of
// class cls (1 or 2); 0 when absent, 0 or undefined.
void COGCLC(INTEGER comp, INTEGER cls, INTEGER& pos);

// Merges the feeds of the unit of position 3 (its system sector 11) into
// the scratch stream and returns its number; 0, nothing merged, when the
// scratch word names no stream or no unit is at position 3. kind is not
// read.
void SPTFSU(INTEGER unit, INTEGER kind, INTEGER& stream);

// Tray-stream operand: the stream of kind, section (word 10) and tray (word
// 20, mapped onto the parent column of the unit of word 5) loaded into the
// scratch stream; selector 3 gives its molar rate, other selectors the
// stream property the record names (SPESTR). Undefined when the tray cannot
// be loaded. The record is unchanged on exit.
void SPECSR(INTEGER n, INTEGER* rec, INTEGER len, REAL& value, INTEGER selector, INTEGER& norm,
            REAL extra);

// Merged-feed operand: the stream property the record names, of the feeds
// of the unit of position 3 merged in the scratch stream (feeds without
// amount give the empty stream). Undefined when no unit is at position 3.
// The record is unchanged on exit.
void SPEUTF(INTEGER n, INTEGER* rec, INTEGER len, REAL& value, INTEGER& norm, REAL extra);

}  // namespace tvx
