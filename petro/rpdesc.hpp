// The table of the generic refinery properties is declared with the stored
// records (datamgr/rpdesc.hpp): the company packages' default columns read it
// too.
#pragma once
#include "datamgr/rpdesc.hpp"
