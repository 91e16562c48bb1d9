// The two petroleum user hooks the library delivers as samples: SPUSER, a
// user-added refinery property routine (blend code 375), and CVUSER, a
// user-added blending correlation (blend code 374). A user of the library
// replaces them with routines of the same arguments.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace spu {
inline constexpr INTEGER kSampleProp = 26;     // property the generic-set sample answers
inline constexpr INTEGER kUserViscosity = 1;   // user-set sample properties
inline constexpr INTEGER kUserFixed = 12;
inline constexpr REAL kScale2 = 1.1;           // factor of option 2
inline constexpr REAL kViscOption1 = 50.744;
inline constexpr REAL kViscOption2 = 55.8184;
inline constexpr REAL kFixedValue = 29.447;
inline constexpr INTEGER kTempForm = 2;        // CVUSER form with the temperature conversion
inline constexpr REAL kMaxExp10 = 35.0;        // exponent cap, powers of ten
}  // namespace spu

// Sample refinery property routine. Arguments: the stream identifier (12
// characters, blank for an internal stream), the property number, the set
// (request: 1 generic, 2 user), nc, the component values v(1..nc), the
// integer data count and data, the real data count and data, the
// composition x(1..nc) and the value out (undefined first). Set 1,
// property 26: sum v_i x_i + sum of the real data + sum of the integer data,
// times 1.1 when integer datum 1 is 2, as it is when it is 1, undefined for
// any other option. Set 2: property 1 gives 50.744 (option 1) or 55.8184
// (option 2), property 12 gives 29.447. Anything else stays undefined.
void SPUSER(Str id, INTEGER iprop, INTEGER request, INTEGER nc, const REAL* v, INTEGER nint,
            const INTEGER* idata, INTEGER nreal, const REAL* rdata, const REAL* x, REAL& value);

// Sample blending correlation: mode 1 gives out from in (the blend sum of
// indices to the property value, as the common blend calls it), mode 2 the
// inverse. Form 2 (a temperature property) works on the temperature
// t = T / 1.8 - 459.67 + 460 (the sample's own conversion): mode 1
// out = exp(min(a (t(in) - b), 35 ln 10)), mode 2 in = T with
// t = ln(out) / a + b. Any other form is the power law: mode 1
// out = 10^min(a (log10 in - b), 35), mode 2 out = 10^min(log10(in) / a + b,
// 35). An argument of 0 or less (or a = 0 where it divides) gives 0.
void CVUSER(INTEGER mode, REAL in, REAL& out, REAL a, REAL b, INTEGER form);

}  // namespace tvx
