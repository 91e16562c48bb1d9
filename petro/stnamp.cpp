#include "petro/stnamp.hpp"

#include <array>

#include "company/stpidl.hpp"
#include "datamgr/cminit.hpp"
#include "petro/cloudp.hpp"
#include "petro/cutvol.hpp"
#include "petro/flshpt.hpp"
#include "petro/ronmon.hpp"
#include "petro/stanhv.hpp"
#include "petro/stcetn.hpp"
#include "petro/strefr.hpp"
#include "petro/stsmok.hpp"
#include "petro/rpdesc.hpp"
#include "petro/sprst1.hpp"
#include "petro/strind.hpp"
#include "petro/stuprp.hpp"
#include "runtime/isceos.hpp"

namespace tvx {

namespace {

constexpr REAL kCompanyTemp = 300.0;  // K, the temperature STPIDL is asked at

// The property correlations, called with the property's blend data.
void flash(const RpCall& c, REAL& value) {
  FLSHPT(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value, c.p);
}
void cloud_point(const RpCall& c, REAL& value) { CLOUDP(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void pour_point(const RpCall& c, REAL& value) { POURPT(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void freeze_point(const RpCall& c, REAL& value) { FREZPT(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void cfpp(const RpCall& c, REAL& value) { STCFPP(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void octane(const RpCall& c, REAL& value) {
  RONMON(c.iprop, c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value);
}
void cetane_ix(const RpCall& c, REAL& value) { CETANE(c.blend, c.x, c.nc, value); }
void penetration(const RpCall& c, REAL& value) { STPENI(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void smoke_point(const RpCall& c, REAL& value) { STSMOK(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void luminometer(const RpCall& c, REAL& value) { STLUMI(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void refractive(const RpCall& c, REAL& value) {
  STREFR(c.iprop, c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value);
}
void cetane_number(const RpCall& c, REAL& value) { STCETN(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void heating_value(const RpCall& c, REAL& value) { STANHV(c.blend, c.x, c.nc, value); }

// Initial and final boiling points; mean, cubic and molal averages.
void boiling_point(const RpCall& c, REAL& value) { STIFBP(c.iprop, const_cast<REAL*>(c.x), c.nc, value); }
void boiling_average(const RpCall& c, REAL& value) {
  STMABP(c.iprop, c.blend, const_cast<REAL*>(c.x), c.nc, value);
}

// The index routines of the Cedar edition.
void ring_index(const RpCall& c, REAL& value) { STRIND(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void aromatic_index(const RpCall& c, REAL& value) { STARIN(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void structure_index(const RpCall& c, REAL& value) { STSIND(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void grade_index(const RpCall& c, REAL& value) { STGIND(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void ramsbottom(const RpCall& c, REAL& value) { STRCR(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void v50(const RpCall& c, REAL& value) { STV50(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }
void viscosity_index(const RpCall& c, REAL& value) { STVIND(c.blend, c.basis, c.x, c.v, c.nc, c.a, c.b, value); }

// Own routines by property.
struct OwnRow {
  INTEGER prop;
  RpRoutine routine;
};
constexpr OwnRow kOwn[] = {
    {rpn::kFlpo, flash},
    {rpn::kOcfp, flash},
    {rpn::kClou, cloud_point},
    {rpn::kPour, pour_point},
    {rpn::kFrzp, freeze_point},
    {rpn::kCfpp, cfpp},
    {rpn::kRon, octane},
    {rpn::kMon, octane},
    {rpn::kCeta, cetane_ix},
    {rpn::kPen, penetration},
    {rpn::kSmok, smoke_point},
    {rpn::kLumi, luminometer},
    {rpn::kRefi, refractive},
    {rpn::kCetn, cetane_number},
    {rpn::kMeab, boiling_average},
    {rpn::kCabp, boiling_average},
    {rpn::kMoab, boiling_average},
    {rpn::kNhv, heating_value},
    {rpn::kIbp, boiling_point},
    {rpn::kFbp, boiling_point},
};

constexpr OwnRow kCedarOwn[] = {
    {rpx::kRind, ring_index},      {rpx::kArin, aromatic_index}, {rpx::kSind, structure_index},
    {rpx::kGind, grade_index},     {rpx::kRcr, ramsbottom},      {rpx::kV50, v50},
    {rpx::kVind, viscosity_index},
};

template <std::size_t N>
constexpr std::array<RpRoutine, rpd::kRows + 1> own_table(const OwnRow (&rows)[N]) {
  std::array<RpRoutine, rpd::kRows + 1> t{};
  for (const OwnRow& r : rows) t[static_cast<std::size_t>(r.prop)] = r.routine;
  return t;
}
constexpr std::array<RpRoutine, rpd::kRows + 1> kOwnTable = own_table(kOwn);
// Taken before the own routines in the Cedar edition.
constexpr std::array<RpRoutine, rpd::kRows + 1> kCedarTable = own_table(kCedarOwn);

bool common_code(INTEGER blend) {
  return blend == rps::kPowerLaw || blend == rps::kLinear || blend == rps::kUserCorr ||
         blend == rps::kUserProp;
}

void release_special() {
  for (INTEGER& h : g_sprh.work)
    if (h != kUnassigned) CMFRER(h);
}

}  // namespace

RpRoutine rp_own_routine(INTEGER k) {
  return k >= 1 && k <= rpd::kRows ? kOwnTable[static_cast<std::size_t>(k)] : nullptr;
}

void STNAMP(INTEGER iprop, const REAL* x, INTEGER nc, REAL& value, REAL p) {
  value = kUndefReal;
  if (iprop < 2 || iprop > rpd::kRows) return;
  INTEGER ierr = 0;
  SPRST1(rps::kGeneric, ierr);
  if (ierr != 0) return;
  RpCall c;
  INTEGER flag = 0, icv1 = 0, icv2 = 0;
  SPRST2(rps::kGeneric, iprop, c.basis, flag, c.blend, c.a, c.b, icv1, icv2, ierr);
  if (ierr != 0) return;
  c.iprop = iprop;
  c.x = x;
  c.v = cm_rptr(icv1 + 1);
  c.nc = nc;
  c.p = p;
  if (c.blend == rps::kCompany) {
    STPIDL(iprop, x, nc, value, kCompanyTemp);
  } else if (const RpRoutine cedar = ISPGET() == edition::kCedar ? kCedarTable[static_cast<std::size_t>(iprop)] : nullptr) {
    cedar(c, value);
  } else if (const RpRoutine own = kOwnTable[static_cast<std::size_t>(iprop)]) {
    own(c, value);
  } else if (common_code(c.blend)) {
    STUPRP(iprop, c.blend, c.basis, x, c.v, nc, c.a, c.b, value);
  }
  release_special();
}

void STUSRP(INTEGER iuser, const REAL* x, INTEGER nc, REAL& value, bool& found) {
  value = kUndefReal;
  found = false;
  INTEGER ierr = 0;
  SPRST1(rps::kUser, ierr);
  if (ierr != 0) return;
  INTEGER basis = 0, flag = 0, blend = 0, icv1 = 0, icv2 = 0;
  REAL a = 0.0, b = 0.0;
  SPRST2(rps::kUser, iuser, basis, flag, blend, a, b, icv1, icv2, ierr);
  if (ierr != 0) return;
  found = true;
  SPROPX(blend, basis, x, cm_rptr(icv1 + 1), nc, a, b, value, iuser);
}

void STUSRP(INTEGER iuser, const REAL* x, INTEGER nc, REAL& value) {
  bool found = false;
  STUSRP(iuser, x, nc, value, found);
}

}  // namespace tvx
