// The user enthalpy and entropy service is a stream service of the flash
// (flash/uhs.hpp).
#pragma once
#include "flash/uhs.hpp"
