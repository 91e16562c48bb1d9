#include "datamgr/kolsld.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"

namespace tvx {

namespace {

using namespace kol;

// Row work vectors of the loaders (each grows to the component count).
std::vector<REAL> g_rowv[kRowWorks];

}  // namespace

namespace kol {

CurStream& work() { return g_head.cur(sr::kWork); }
void set_rh(int k, REAL v) { cm_setr(work().rh(k), v); }

INTEGER ncomp() { return std::max<INTEGER>(g_co.nc1(), 0); }

REAL bound_value(int j, INTEGER t) {
  REAL v = 0.0;
  if (!uo_real(j, t, v) || is_undef(v)) v = 0.0;
  return v;
}

void bound_reals(int j, INTEGER first, INTEGER n, REAL* out) {
  for (INTEGER k = 0; k < n; ++k) out[k] = bound_value(j, first + k);
}

REAL normalise(REAL* row) {
  const INTEGER nc = ncomp();
  REAL sum = 0.0;
  for (INTEGER i = 0; i < nc; ++i) sum += row[i];
  if (sum > 0.0)
    for (INTEGER i = 0; i < nc; ++i) row[i] /= sum;
  return sum;
}

void write_phase(INTEGER phase, const TrayPhase& p, REAL* row, bool with_cp) {
  const bool vap = phase == kVapour;
  set_rh(sr::kRhWater, 0.0);
  set_rh(kRhWaterH, 0.0);
  set_rh(sr::kRhVapour, vap ? 1.0 : 0.0);
  set_rh(sr::kRhLiquid, vap ? 0.0 : 1.0);
  set_rh(vap ? kRhLiqH : kRhVapH, 0.0);
  set_rh(kRhWord3, 0.0);
  set_rh(kRhWord4, 0.0);
  set_rh(sr::kRhTemp, p.temp);
  set_rh(sr::kRhPres, p.pres);
  set_rh(sr::kRhRate, p.rate);
  set_rh(vap ? kRhWord3 : kRhWord4, p.word34);
  set_rh(vap ? kRhVapH : kRhLiqH, p.enth);
  if (with_cp) {
    set_rh(sr::kRhEnth, p.enth);
    set_rh(vap ? kRhVapCp : kRhLiqCp, p.cp);
    set_rh(vap ? kRhSteamCp : kRhWaterCp, 0.0);
  }
  const INTEGER nc = ncomp();
  normalise(row);
  const CurStream& s = work();
  const int own = vap ? 2 : 3, other = vap ? 3 : 2;
  for (INTEGER i = 1; i <= nc; ++i) {
    const REAL x = row[i - 1];
    cm_setr(s.vec(1, static_cast<int>(i)), x);
    cm_setr(s.vec(own, static_cast<int>(i)), x);
    cm_setr(s.vec(other, static_cast<int>(i)), 0.0);
  }
}

REAL* row_work(int k) {
  const auto n = static_cast<std::size_t>(std::max<INTEGER>(ncomp(), 1));
  std::vector<REAL>& v = g_rowv[k];
  if (v.size() < n) v.resize(n);
  return v.data();
}

bool StoredRecord::open(INTEGER unit) {
  total = 0;
  addr = 0;
  if (!un_has_data(unit)) return false;
  UNSETT(unit);
  INTEGER ilen = 0, iaddr = 0, part = 0;
  UNPNTR(unit, ilen, iaddr, part, total, addr);
  return total >= 1;
}

bool StoredRecord::reals(int j, INTEGER first, INTEGER n, REAL* out) const {
  INTEGER ierr = 0, len = 0, off = 0;
  if (total < 1) return false;
  SBDLOC(total, addr, sb::kReal, j, ierr, len, off);
  if (ierr != 0 || first < 1 || n < 0 || 2 * (first + n - 1) > len) return false;
  if (n > 0) FILPRT(1, reinterpret_cast<INTEGER*>(out), 2 * n, total, total, addr, off + 2 * (first - 1) + 1);
  for (INTEGER k = 0; k < n; ++k)
    if (is_undef(out[k])) out[k] = 0.0;
  return true;
}

}  // namespace kol

namespace {

}  // namespace

void KLTRS1(INTEGER tray, INTEGER phase) {
  const bool vap = phase == kVapour;
  TrayPhase p;
  p.temp = bound_value(kTemp, tray);
  p.pres = bound_value(kPres, tray);
  p.rate = bound_value(vap ? kNetVap : kNetLiq, tray);
  p.enth = bound_value(vap ? kHVap : kHLiq, tray);
  p.word34 = bound_value(vap ? kWord3 : kWord4, tray);
  p.cp = bound_value(vap ? kCpVap : kCpLiq, tray);
  REAL* row = row_work();
  bound_reals(vap ? kYRows : kXRows, (tray - 1) * ncomp() + 1, ncomp(), row);
  write_phase(phase, p, row, true);
}

void KOLCCU(INTEGER tray, INTEGER phase, INTEGER& status) {
  status = 0;
  if (tray < 1 || tray > uo_real_len(kTemp)) {
    status = 1;
    return;
  }
  const bool vap = phase == kVapour;
  if (bound_value(vap ? kNetVap : kNetLiq, tray) <= 0.0) {
    // No such phase on the tray: its own row, no rate.
    TrayPhase p;
    p.temp = bound_value(kTemp, tray);
    p.pres = bound_value(kPres, tray);
    REAL* row = row_work();
    bound_reals(vap ? kYRows : kXRows, (tray - 1) * ncomp() + 1, ncomp(), row);
    write_phase(phase, p, row, false);
    return;
  }
  KLTRS1(tray, phase);
}

void KOLNCU(INTEGER unit, INTEGER tray, INTEGER phase, INTEGER& status) {
  status = 1;
  StoredRecord rec;
  if (!rec.open(unit)) return;
  const bool vap = phase == kVapour;
  const INTEGER nc = ncomp();
  TrayPhase p;
  if (tray < 1 || !rec.reals(kTemp, tray, 1, &p.temp)) return;
  rec.reals(kPres, tray, 1, &p.pres);
  rec.reals(vap ? kNetVap : kNetLiq, tray, 1, &p.rate);
  rec.reals(vap ? kWord3 : kWord4, tray, 1, &p.word34);
  rec.reals(vap ? kHVap : kHLiq, tray, 1, &p.enth);
  REAL* row = row_work();
  std::fill_n(row, nc, 0.0);
  if (nc > 0) rec.reals(vap ? kYRows : kXRows, (tray - 1) * nc + 1, nc, row);
  if (p.rate < 0.0) p.rate = 0.0;
  write_phase(phase, p, row, false);
  status = 0;
}

bool col_bound(INTEGER unit) {
  const UnBank& b = g_un.bank(3);
  return unit != 0 && g_un.pos(3).unit == unit && b.unit == unit && b.bind.mode >= uo::kModeWhole;
}

void KOLSLD(INTEGER unit, INTEGER tray, INTEGER phase, INTEGER& status) {
  if (col_bound(unit))
    KOLCCU(tray, phase, status);
  else
    KOLNCU(unit, tray, phase, status);
}

bool CHKSNO(INTEGER stream) { return stream <= 0 || stream > ISRNOS(); }

INTEGER ISTID(INTEGER stream) {
  const auto id = ISRID(stream);
  const std::string_view v = id.view().substr(0, 4);
  INTEGER n = 0, sign = 1;
  bool digits = false, signed_ = false;
  for (char ch : v) {
    if (ch == ' ') continue;
    if ((ch == '-' || ch == '+') && !digits && !signed_) {
      signed_ = true;
      sign = ch == '-' ? -1 : 1;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(ch)) == 0) return 0;
    digits = true;
    n = 10 * n + (ch - '0');
  }
  return sign * n;
}

INTEGER col_template_stream() {
  INTEGER code = 0;
  if (!uo_sys(kFeedSys, 1, code) || code <= 0) return 0;
  const INTEGER s = code % kStreamMod;
  if (CHKSNO(s) || ISRSTA(s) < sr::kNormal) return 0;
  return s;
}

INTEGER col_tray_method_set(INTEGER tray) {
  INTEGER v = 0;
  if (!uo_int(kMethodSector, tray, v) || v <= kUndefInt) return 0;
  return v % kMethodMod;
}

INTEGER col_loader_trays() {
  INTEGER v = 0;
  if (!uo_int(kCountSector, kCountWord, v) || v <= kUndefInt) return 0;
  return v;
}

}  // namespace tvx
