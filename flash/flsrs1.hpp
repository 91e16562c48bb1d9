// Streams that carry solids: the component groups of the solids, the
// fluid part a flash works on (FLSRS1), and the flashed fluid put back
// together with the solids (FLASMS).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Words of the component class block that bound the solid groups, in the
// order fluid components, solid-capable components (of which the dissolving
// solids are a sub-range), solid-only components. Word 13 is also the first
// solid of the solid enthalpy and density routines, words 17 and 18 the group
// the enthalpy routine guards against an equation-of-state liquid.
namespace slg {
inline constexpr int kCapableFirst = 13;
inline constexpr int kCapableLast = 14;
inline constexpr int kDissolvedFirst = 17;
inline constexpr int kDissolvedLast = 18;
inline constexpr int kOnlyFirst = 19;
inline constexpr int kOnlyLast = 20;
}  // namespace slg

// First and last component of each solid group (an empty group has last <
// first); the fluid components are 1..fluid_last.
struct SolidGroups {
  INTEGER fluid_last = 0;
  INTEGER cap_first = 1, cap_last = 0;
  INTEGER dis_first = 1, dis_last = 0;
  INTEGER only_first = 1, only_last = 0;
  // First solid-capable to last solid-only component.
  INTEGER first() const { return cap_last >= cap_first ? cap_first : only_first; }
  INTEGER last() const { return only_last >= only_first ? only_last : cap_last; }
  // Last component of the liquid that the fluid part and the solids share.
  INTEGER liquid_last() const { return dis_last > cap_last ? dis_last : cap_last; }
};

// The groups of the component class block, clipped to the class-1 count; no
// solids in the problem: every class-1 component is fluid.
SolidGroups solid_groups();

// Turns the stream at position 2 into its fluid part: fluid components keep
// their rate, a solid-capable component the rate not held as solid, a
// solid-only component none; the rate becomes their sum and the feed
// fractions are normalised up to the last solid-capable component.
void FLSRS1();

// Puts the flashed fluid part (stream, pinned) back together with the solids
// in the result copy res: the feed and solid vectors, the method set and
// phase-state words of the reference copy ref, the flash's temperature and
// pressure, the phase fractions scaled to the whole rate, the vapour of the
// flash and the liquid from the material balance of every component. The
// result copy is left current at position 2 (writable), the stream at 1.
void FLASMS(INTEGER stream, INTEGER res, INTEGER ref);

// After the enthalpy or entropy of the result copy res (FLASMS): the stream
// is current again at position 2 (access mode 1) and, for the enthalpy, takes
// the copy's enthalpy words into its real header rh.
void solids_back(INTEGER stream, INTEGER res, REAL* rh, bool enthalpy);

}  // namespace tvx
