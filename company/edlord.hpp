// Company load services: the Alder component-order arrays and the load
// hooks of the Cedar and Birch packages.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Handles of the Alder component-order arrays (kUnassigned when none): the
// vapour-liquid components and the class-1 components, each holding
// consecutive internal component numbers.
struct AlderOrderBlock {
  INTEGER vapliq = kUnassigned;
  INTEGER class1 = kUnassigned;
};
extern AlderOrderBlock g_edlord;

// Mode 0: both handles unassigned. Mode 1: frees each array, then builds
// each whose count is positive. Mode 2: frees each array. Other modes:
// nothing.
void EDLORD(INTEGER mode);

// Birch package tables that a load clears.
struct BirchTables {
  REAL value = 0.0;
  INTEGER t101[101] = {};
  INTEGER t29[29] = {};
  INTEGER t79[79] = {};
};
extern BirchTables g_mob_tables;

// Cedar load hook: SHLINC.
void SHLLD();
// Birch load hook: clears the Birch tables, then X1BD65.
void MOBLD();

}  // namespace tvx
