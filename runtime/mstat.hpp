// Status shared by the property methods, the K-value routines and the
// flashes: the method asked for is not available in this library (its code
// names a model that is not built, or a company package this edition does not
// open). A caller that sees it must not take the values returned beside it as
// results of the method.
#pragma once

namespace tvx {

inline constexpr int kNotAvailable = 9;

}  // namespace tvx
