// The property services' phase words (svcscope.hpp): the block itself.
#include "thermo/svcscope.hpp"

namespace tvx {

PhaseServiceBlock g_phsvc;

}  // namespace tvx
