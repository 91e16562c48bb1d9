#include "runtime/gblock.hpp"

namespace tvx {

GclBlock g_gcl;
GclBlock g_gcl_save;
GdbBlock g_gdb;
GdbBlock g_gdb_save;
GdpBlock g_gdp;
GdpBlock g_gdp_save;
GprBlock g_gpr;
GprBlock g_gpr_save;
GscBlock g_gsc;
GscBlock g_gsc_save;
GtiBlock g_gti;
GtiBlock g_gti_save;
GtoBlock g_gto;
GtoBlock g_gto_save;

}  // namespace tvx
