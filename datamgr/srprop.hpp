// The stream property caches as stored records: their kinds, the cache of a
// kind at hand for the current stream, and the clearing of their flag words
// by a flash that changed the stream (CLISPT). The caches' contents are
// computed by SRPROP (dbaccess/srprop.hpp).
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// A cache that can be neither read nor formed (exhausted storage).
inline constexpr INTEGER kMsgNoCache = 1990100000;

// Cache kinds: auxiliary records of the stream.
namespace srp {
inline constexpr INTEGER kWet = 6;
inline constexpr INTEGER kDry = 7;
}  // namespace srp

// The stream's stored cache of the kind in the slot of position 2, or a new
// one when it has none (formed true); a cache that can be neither ends the
// run (kMsgNoCache, the stream and the status as values 1 and 2, routine
// the caller's name).
void cache_at_hand(INTEGER kind, INTEGER stream, bool& formed, Str routine);

// Clears the flag words of the current stream's dry and wet property caches
// and of its auxiliary records of kinds 28 and 29, and writes each back: a
// flash that changed the stream makes every cached property stale. Records
// the stream does not have are left alone.
void CLISPT();

}  // namespace tvx
