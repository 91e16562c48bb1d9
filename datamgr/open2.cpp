#include "datamgr/open2.hpp"

namespace tvx {

RunFileNames g_t8names;

}  // namespace tvx
