// Fills the user unit factor block and the user component property block
// (declared with the user-added method blocks, thermo/ukhs.hpp): what the
// user-added method routines read of the problem's units and components.
// Filled only on the open-flag branch of the case open.
#pragma once
#include "platform/ftypes.hpp"
#include "thermo/ukhs.hpp"

namespace tvx {

// Fills the user unit factor block from the unit tables.
void UFACTR();

// Clears the user component property block.
void UXPROP();

// Start-up state: both blocks 0.
void ufactr_forget();

}  // namespace tvx
