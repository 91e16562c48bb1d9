// Global blocks of problem-wide settings. Each block exists twice: the live
// block that the engine reads and the save area its data set is read into
// and written from. A restore reads the data set into the save area and
// copies it into the live block; a save writes the save area, so a change
// made to a live block while a database is open is not written back.
//
// The blocks themselves are declared in runtime/gblock.hpp; this file holds
// their copy, restore and save routines.
#pragma once
#include "platform/ftypes.hpp"
#include "runtime/gblock.hpp"

namespace tvx {

// Copy operations: 0 presets part of the live block, 1 copies the live block
// into the save area, 2 the save area into the live block; any other value
// does nothing. The copies move every integer, real and character.
inline constexpr INTEGER kGbPreset = 0;
inline constexpr INTEGER kGbToSave = 1;
inline constexpr INTEGER kGbToLive = 2;

void GCLCPY(INTEGER op);
void GDBCPY(INTEGER op);
void GDPCPY(INTEGER op);
void GPRCPY(INTEGER op);
void GSCCPY(INTEGER op);
void GTICPY(INTEGER op);
void GTOCPY(INTEGER op);

// Restore: the data set of the block's name is read into the save area, which
// is then copied into the live block, whose flag word becomes 0. A stored
// array shorter than the block leaves the rest of the save area as the live
// block had it; a data set missing from the master block ends the run.
void GCLOLD(INTEGER dim, const INTEGER* master);
void GDBOLD(INTEGER dim, const INTEGER* master);
void GDPOLD(INTEGER dim, const INTEGER* master);
void GPROLD(INTEGER dim, const INTEGER* master);
void GSCOLD(INTEGER dim, const INTEGER* master);
void GTIOLD(INTEGER dim, const INTEGER* master);
void GTOOLD(INTEGER dim, const INTEGER* master);

// Save: the save area is written as the data set of the block's name; the
// master block changes only when the header block moved.
void GCLCLS(INTEGER dim, INTEGER* master);
void GDBCLS(INTEGER dim, INTEGER* master);
void GDPCLS(INTEGER dim, INTEGER* master);
void GPRCLS(INTEGER dim, INTEGER* master);
void GSCCLS(INTEGER dim, INTEGER* master);
void GTICLS(INTEGER dim, INTEGER* master);
void GTOCLS(INTEGER dim, INTEGER* master);

}  // namespace tvx
