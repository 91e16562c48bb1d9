#include "dbaccess/kolsld.hpp"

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
#include "dbaccess/uoplod.hpp"

namespace tvx {

namespace {

using namespace kol;

CurStream& work() { return g_head.cur(sr::kWork); }
void set_rh(int k, REAL v) { cm_setr(work().rh(k), v); }

// Components of a composition row.
INTEGER ncomp() { return std::max<INTEGER>(g_co.nc1(), 0); }

// Value t of real sector j of the bound record; 0.0 when not held or
// undefined.
REAL bound_value(int j, INTEGER t) {
  REAL v = 0.0;
  if (!uo_real(j, t, v) || is_undef(v)) v = 0.0;
  return v;
}

// The phase's words of a tray, as both loaders read them.
struct TrayPhase {
  REAL temp = 0.0, pres = 0.0, rate = 0.0, enth = 0.0, word34 = 0.0, cp = 0.0;
};

// Writes the phase into the stream current at position 2: header words,
// the row (normalised when its sum is above 0) into vector 1 and the
// phase's vector, the other phase's vector cleared.
void write_phase(INTEGER phase, const TrayPhase& p, const REAL* row, bool with_cp) {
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
  REAL sum = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) sum += row[i - 1];
  const REAL f = sum > 0.0 ? 1.0 / sum : 1.0;
  const CurStream& s = work();
  const int own = vap ? 2 : 3, other = vap ? 3 : 2;
  for (INTEGER i = 1; i <= nc; ++i) {
    const REAL x = row[i - 1] * f;
    cm_setr(s.vec(1, static_cast<int>(i)), x);
    cm_setr(s.vec(own, static_cast<int>(i)), x);
    cm_setr(s.vec(other, static_cast<int>(i)), 0.0);
  }
}

// Row t of a composition sector of the bound record into row (0.0 where
// not held or undefined).
void bound_row(int j, INTEGER t, REAL* row) {
  const INTEGER nc = ncomp();
  for (INTEGER i = 1; i <= nc; ++i) row[i - 1] = bound_value(j, (t - 1) * nc + i);
}

// Row work vector of the loaders (grows to the component count).
std::vector<REAL> g_rowv;
REAL* row_work() {
  const auto n = static_cast<std::size_t>(std::max<INTEGER>(ncomp(), 1));
  if (g_rowv.size() < n) g_rowv.resize(n);
  return g_rowv.data();
}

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
  bound_row(vap ? kYRows : kXRows, tray, row);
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
    bound_row(vap ? kYRows : kXRows, tray, row);
    write_phase(phase, p, row, false);
    return;
  }
  KLTRS1(tray, phase);
}

void KOLNCU(INTEGER unit, INTEGER tray, INTEGER phase, INTEGER& status) {
  status = 1;
  if (!un_has_data(unit)) return;
  UNSETT(unit);
  INTEGER ilen = 0, iaddr = 0, part = 0, total = 0, addr = 0;
  UNPNTR(unit, ilen, iaddr, part, total, addr);
  const bool vap = phase == kVapour;
  const INTEGER nc = ncomp();
  // Reals first .. first + n - 1 of real sector j of the stored record.
  auto read = [&](int j, INTEGER first, INTEGER n, REAL* out) {
    INTEGER ierr = 0, len = 0, off = 0;
    SBDLOC(total, addr, sb::kReal, j, ierr, len, off);
    if (ierr != 0 || first < 1 || 2 * (first + n - 1) > len) return false;
    FILPRT(1, reinterpret_cast<INTEGER*>(out), 2 * n, total, total, addr, off + 2 * (first - 1) + 1);
    for (INTEGER k = 0; k < n; ++k)
      if (is_undef(out[k])) out[k] = 0.0;
    return true;
  };
  TrayPhase p;
  if (tray < 1 || !read(kTemp, tray, 1, &p.temp)) return;
  read(kPres, tray, 1, &p.pres);
  read(vap ? kNetVap : kNetLiq, tray, 1, &p.rate);
  read(vap ? kWord3 : kWord4, tray, 1, &p.word34);
  read(vap ? kHVap : kHLiq, tray, 1, &p.enth);
  REAL* row = row_work();
  std::fill_n(row, nc, 0.0);
  if (nc > 0) read(vap ? kYRows : kXRows, (tray - 1) * nc + 1, nc, row);
  if (p.rate < 0.0) p.rate = 0.0;
  write_phase(phase, p, row, false);
  status = 0;
}

void KOLSLD(INTEGER unit, INTEGER tray, INTEGER phase, INTEGER& status) {
  const UnBank& b = g_un.bank(3);
  if (unit != 0 && g_un.pos(3).unit == unit && b.unit == unit && b.bind.mode >= uo::kModeWhole)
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
