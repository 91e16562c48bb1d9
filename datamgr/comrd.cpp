#include "datamgr/comrd.hpp"

namespace tvx {

ProblemDirectory g_pdir;
ProblemBlock g_prob;

}  // namespace tvx
