#include "company/edlhvl.hpp"

#include <algorithm>
#include <vector>

#include "company/edinit.hpp"
#include "company/kslvpr.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

// The normalised composition of EDLHVL; grows to the largest nc once.
std::vector<REAL> g_edlhvl_x;

AlderState alder_state(const CompanyPropRequest& r, INTEGER& word) {
  AlderState s;
  s.t = r.t;
  s.p = r.p / 1000.0;
  s.phase = r.phase == 1 ? 0 : 1;
  s.method = alder_method(r.code);
  s.set = g_ths.current_set;
  word = thermo_water_word();
  s.comp = &word;
  s.nc = r.nc;
  return s;
}

}  // namespace

bool alder_cubic_code(INTEGER code) {
  constexpr INTEGER kCubic[] = {721, 727, 751, 753, 755, 758, 759};
  return std::find(std::begin(kCubic), std::end(kCubic), code) != std::end(kCubic);
}

void EDLHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt, REAL& hi) {
  if (static_cast<INTEGER>(g_edlhvl_x.size()) < r.nc) g_edlhvl_x.resize(static_cast<std::size_t>(r.nc));
  REAL sum = 0.0;
  for (INTEGER i = 0; i < r.nc; ++i) sum += std::max(r.x[i], 0.0);
  if (sum <= 0.0) {
    h = 0.0;
    dhdt = 0.0;
    return;
  }
  for (INTEGER i = 0; i < r.nc; ++i) g_edlhvl_x[static_cast<std::size_t>(i)] = std::max(r.x[i], 0.0) / sum;
  // The count reads the list in order: the ideal part needs the derivative
  // keyword before it.
  const INTEGER extra = (r.deriv || r.ideal ? 1 : 0) + (r.ideal ? 1 : 0);
  REAL z = 0.0;
  const bool cubic = alder_cubic_code(r.code);
  AlderKeys keys = cubic ? AlderKeys{"COMP", "Z", "H", "DHDT", "HI"} : AlderKeys{"COMP", "H", "DHDT", "HI"};
  keys.set_count((cubic ? 3 : 2) + extra);
  AlderSlots<kMxpSlots> v = cubic ? AlderSlots<kMxpSlots>{g_edlhvl_x.data(), &z, &h, &dhdt, &hi}
                                  : AlderSlots<kMxpSlots>{g_edlhvl_x.data(), &h, &dhdt, &hi};
  INTEGER word = 0;
  alder_check(alder_mxp(keys, v, alder_state(r, word), "EDLHVL"), false, "EDLHVL");
}

void EDLSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt, REAL& si) {
  REAL sum = 0.0;
  for (INTEGER i = 0; i < r.nc; ++i) sum += r.x[i];
  if (sum <= 1e-5) return;
  AlderKeys keys{"COMP", "S", "DSDT", "SI"};
  keys.set_count(r.ideal ? 4 : r.deriv ? 3 : 2);
  AlderSlots<kMxpSlots> v{const_cast<REAL*>(r.x), &s, &dsdt, &si};
  INTEGER word = 0;
  alder_check(alder_mxp(keys, v, alder_state(r, word), "EDLSVL"), true, "EDLSVL");
}

void EDLGCV(const CompanyPropRequest& r, REAL& ratio, INTEGER& ierr) {
  REAL cp = 0.0, cv = 0.0;
  AlderSlots<kMxpSlots> v{const_cast<REAL*>(r.x), &cp, &cv};
  INTEGER word = 0;
  const INTEGER status = alder_mxp(AlderKeys{"COMP", "CP", "CV"}, v, alder_state(r, word), "EDLGCV");
  if (status < 0 || cv == 0.0) {
    ratio = kUndefReal;  // no ratio without the package's Cv
    ierr = 1;
    return;
  }
  ratio = cp / cv;
  ierr = 0;
}

void EDLFUG(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out) {
  // Keywords and slots in list order, by method code and derivative option.
  AlderKeys keys{};
  AlderSlots<kMxpSlots> v{};
  auto add = [&](const char* key, REAL* slot) {
    v.at[*keys.count()] = slot;
    keys.add(key);
  };
  add("COMP", const_cast<REAL*>(r.x));
  if (alder_cubic_code(r.code)) add("Z", out.z);
  add("LFCI", out.lnphi);
  if (ISLACT(r.code)) add("LNAC", out.lngam);
  const bool dtp = iopt >= fugopt::kTP;
  if (dtp) {
    add("DLFCIDT", out.dlnphit);
    add("DLFCIDP", out.dlnphip);
  }
  if (iopt >= fugopt::kComposition) add("DLFCIDN", out.dlnphin);
  INTEGER word = 0;
  alder_check(alder_mxp(keys, v, alder_state(r, word), "EDLFUG"), true, "EDLFUG");
  // Pressure derivatives per MPa to per kPa.
  if (dtp) {
    for (INTEGER i = 0; i < r.nc; ++i) out.dlnphip[i] /= 1000.0;
  }
}

}  // namespace tvx
