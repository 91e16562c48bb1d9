// The user enthalpy and entropy service is a stream service of the flash
// (flashdrv/uhs.hpp).
#pragma once
#include "flashdrv/uhs.hpp"
