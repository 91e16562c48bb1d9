// Flash work vectors and the flash state the problem load presets: the blocks
// themselves (thermo/flwrk.hpp), their layout by FLWRK and their start-up
// state.
#pragma once
#include "platform/ftypes.hpp"
#include "thermo/flwrk.hpp"

namespace tvx {

// Mode 0: every table word unassigned, every message counter 0 (n not
// read). Mode 1: words 13..16 laid out for n components unless word 16 is
// already laid out; mode 2: the same and words 1..12 and 17 unless word 1 is
// laid out; mode 3: words 18..28 of the corrected flash (26 and 28 integer
// vectors, 22 n x n, 24 n x (n + 1)). A table word laid out for fewer than n
// components is laid out again. Other modes do nothing.
void FLWRK(INTEGER mode, INTEGER n);

// Start-up state of the flash blocks.
void flash_forget();

}  // namespace tvx
