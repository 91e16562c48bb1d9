#include "company/edinit.hpp"

#include "company/edlfls.hpp"
#include "company/edlwat.hpp"
#include "company/kslstr.hpp"
#include "company/ksltrn.hpp"
#include "company/spchid.hpp"
#include "company/spchvl.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thhook.hpp"

namespace tvx {

constinit AlderEntries g_pkg_exx;
AlderPackageBlock g_alder_pkg;

void company_forget() {
  g_alder_pkg = AlderPackageBlock{};
  g_edlfls_time = EdlflsTiming{};
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_company_forget_registered = sy_register_forget(company_forget);

void install_company_thermo() {
  g_company_thermo = {SPCHID, company_enthalpy, company_entropy, company_transport,
                      EDLWAT,  EDLWT2,           KSLSTR,          KSLRST};
}
[[maybe_unused]] static const bool g_company_thermo_installed = (install_company_thermo(), true);

AlderKeys::AlderKeys(std::initializer_list<const char*> keys) {
  pkg::blank(buf_, sizeof buf_);
  for (const char* k : keys) add(k);
}

void AlderKeys::add(const char* key) {
  if (n_ < kPr1Slots) pkg::put_text(buf_ + kAlderKeyLen * n_++, kAlderKeyLen, key);
}

INTEGER alder_mxp(const AlderKeys& keys, AlderSlots<kMxpSlots>& v, const AlderState& s,
                  Str caller) {
  INTEGER status = 0;
  const INTEGER level = g_gdp.w(kGdpCompanyTrace);
  const INTEGER unit = g_sysunit.report;
  REAL* const* a = v.at;
  g_pkg_exx.EDLMXP(keys.data(), kAlderKeyLen, keys.count(), a[0], a[1], a[2], a[3], a[4], a[5],
                   a[6], a[7], a[8], a[9], &s.t, &s.p, &s.phase, &s.method, &s.set, s.comp,
                   &s.nc, &status, &level, &unit, caller.data(), static_cast<int>(caller.size()));
  return status;
}

INTEGER alder_pr1(const AlderKeys& keys, AlderSlots<kPr1Slots>& v, const AlderState& s,
                  Str caller) {
  INTEGER status = 0;
  const INTEGER level = g_gdp.w(kGdpCompanyTrace);
  const INTEGER unit = g_sysunit.report;
  REAL* const* a = v.at;
  g_pkg_exx.EDLPR1(keys.data(), kAlderKeyLen, keys.count(), a[0], a[1], a[2], a[3], a[4], a[5],
                   a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16],
                   a[17], a[18], a[19], &s.set, s.comp, &s.t, &s.p, &s.phase, &s.method,
                   &status, &level, &unit, caller.data(), static_cast<int>(caller.size()));
  return status;
}

INTEGER alder_method(INTEGER method) {
  constexpr int kAlderWord = 13;  // word of the set header and the extension header
  if (!g_ths.loaded()) return method;
  for (int sector : {th::kSecExt, th::kSecHeader}) {
    if (cm_geti(th_iword(sector, kAlderWord)) == kAlderCubic) return kAlderCubic;
  }
  return method;
}

void EDINIT(INTEGER& status, INTEGER, INTEGER, INTEGER, INTEGER, Str, INTEGER) { status = 0; }

namespace pkg {

// The convergence flag is left as the caller set it.
void CFLASH(const INTEGER*, const REAL*, REAL*, REAL*, const INTEGER*, const INTEGER*,
            const INTEGER*, const REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, const INTEGER*,
            const INTEGER*, INTEGER*, INTEGER* ierr) {
  *ierr = kAbsent;
}

void EDLMXP(const char*, int, const INTEGER*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*,
            REAL*, REAL*, REAL*, const REAL*, const REAL*, const INTEGER*, const INTEGER*,
            const INTEGER*, INTEGER*, const INTEGER*, INTEGER* status, const INTEGER*,
            const INTEGER*, const char*, int) {
  *status = kAbsent;
}

void EDLPR1(const char*, int, const INTEGER*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*,
            REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*, REAL*,
            REAL*, const INTEGER*, INTEGER*, const REAL*, const REAL*, const INTEGER*,
            const INTEGER*, INTEGER* status, const INTEGER*, const INTEGER*, const char*, int) {
  *status = kAbsent;
}

// The name is 12 characters whatever the code: a longer result keeps its
// characters beyond the twelfth, a shorter one gets the first len.
void EDLNAM(char* name, int len, const INTEGER*) { put_text(name, std::min(len, 12), "..."); }

}  // namespace pkg
}  // namespace tvx
