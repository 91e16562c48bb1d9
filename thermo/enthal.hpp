// Stream enthalpy and entropy of the stream current at position 2, written
// into its real header.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Molar entropies of the stream current at position 2 (real header words 13
// whole stream, 21 vapour, 27 liquid and the water and solid words). Not
// built yet: the words are left as they are and ierr is kNotAvailable.
void ENTROP(INTEGER& ierr);

}  // namespace tvx
