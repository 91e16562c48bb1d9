// Cold-flow blending transforms between a component blending index and a
// cloud or pour point temperature (blend codes 378 and 379).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Code 378 transform, given the 50 per cent point tm (K) of the stream's D86
// curve. Mode 1 index idx to temperature t (K): idx <= 0 gives 0. Mode 2
// temperature t to index idx. Other modes write nothing.
void CVREID(INTEGER mode, REAL& idx, REAL& t, REAL tm);

// Code 379 transform. Mode 1 index idx to temperature t (K): an index from 0
// to 135 / 338.15 gives 0. Mode 2 temperature t to index idx, 13500 within
// 0.01 K of 338.15 K. Other modes write nothing.
void CVGIBS(INTEGER mode, REAL& idx, REAL& t);

}  // namespace tvx
