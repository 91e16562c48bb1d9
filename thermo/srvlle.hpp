// Second-liquid pointers of the stream at current position 2.
#pragma once

namespace tvx {

// Points the second-liquid pointers of the thermo work-pointer block
// (g_l2p, thermo/thblk.hpp) into the two-liquid data record (auxiliary
// record kind 3) of the stream at current position 2, from the positions
// the record form published when the record was read or formed.
void SRVLLE();

}  // namespace tvx
