#include "thermo/tlcpex.hpp"

#include <cmath>

#include "eos/tlk1mx.hpp"
#include "platform/fview.hpp"
#include "runtime/mstat.hpp"

namespace tvx {

void TLGRID(REAL& dzdy, REAL& dzdx, REAL& z, INTEGER& ierr, INTEGER nx, INTEGER ny,
            const REAL* grid, REAL y, const REAL* yax, REAL x, const REAL* xax) {
  if (nx < 2 || ny < 2) {
    dzdy = dzdx = z = 0.0;
    ierr = 1;
    return;
  }
  ierr = 0;
  const Vec<const REAL> xa(xax, nx), ya(yax, ny);
  const Mat<const REAL> g(grid, nx, ny);
  // Cell: the first axis point at or past the argument, else the end cell.
  long j = ny;
  for (long k = 2; k <= ny; ++k) {
    if (y <= ya(k)) {
      j = k;
      break;
    }
  }
  long i = nx;
  for (long k = 2; k <= nx; ++k) {
    if (xa(k) <= x) {
      i = k;
      break;
    }
  }
  const REAL z00 = g(i - 1, j - 1), z01 = g(i - 1, j), z10 = g(i, j - 1), z11 = g(i, j);
  const REAL delx = xa(i) - xa(i - 1), dely = ya(j) - ya(j - 1);
  const REAL dx = x - xa(i - 1);
  const REAL fy = (y - ya(j - 1)) / dely;
  const REAL c = z00 - z01 - z10 + z11;
  dzdy = (dx / delx * c + z01 - z00) / dely;
  dzdx = (c * fy + z10 - z00) / delx;
  z = z00 + fy * (z01 - z00) + dx * dzdx;
}

namespace {

// Stands for ln 0 on the ln P_R axes.
constexpr REAL kLnZero = -200.0;
constexpr REAL kPrNone = 1e-6;  // below: ideal gas

// Axes of the enthalpy tables.
constexpr REAL kTr1[] = {4.0, 3.6, 3.0, 2.4, 1.9, 1.4};
constexpr REAL kTr2[] = {1.4, 1.25, 1.15, 1.05, 1.03, 1.0, 0.99, 0.95, 0.9};
constexpr REAL kTr3[] = {0.9, 0.75, 0.55, 0.35};
constexpr REAL kTr4[] = {1.0, 0.9, 0.8};
constexpr REAL kTr5[] = {4.0, 3.0, 2.0, 1.7, 1.5, 1.25};
constexpr REAL kTr6[] = {1.25, 1.2, 1.13, 1.09, 1.07, 1.05, 1.03, 1.01, 1.0, 0.99, 0.98, 0.95, 0.9};
constexpr REAL kTr7[] = {4.0, 3.5, 3.0, 2.5, 2.0, 1.7, 1.5, 1.4, 1.3, 1.25, 1.2, 1.13, 1.09, 1.03,
                         1.0, 0.9};
constexpr REAL kTr8[] = {0.9, 0.8, 0.7, 0.55, 0.35};
constexpr REAL kTr9[] = {1.0, 0.95, 0.9, 0.8};
constexpr REAL kPr5[] = {0.0, 0.4, 1.0, 2.0};
constexpr REAL kPr6[] = {0.2, 0.4, 0.6, 0.8, 0.9, 1.0, 1.1, 1.2, 1.4, 1.6, 1.8, 2.0};
constexpr REAL kPr7[] = {2.0, 2.2, 2.6, 3.0, 4.0, 5.0, 7.0, 9.0};
constexpr REAL kPr8[] = {0.1, 0.3, 0.5, 1.0, 2.0, 3.0, 5.0, 9.0};
constexpr REAL kPr9[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 0.9, 1.0};
// P_R of the ln P_R axes (0 for the ln 0 point).
constexpr REAL kP1[] = {0.0, 0.2, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 10};
constexpr REAL kP2[] = {0.0, 0.2, 0.4, 0.6, 0.8, 0.9, 1, 1.1, 1.2, 1.4, 1.6, 2, 2.4, 3, 4, 5, 10};
constexpr REAL kP3[] = {0.1, 0.5, 1, 2, 3, 5, 10};
constexpr REAL kP4[] = {0.01, 0.1, 0.2, 0.4, 0.6, 0.8, 0.9, 1};

// Axes of the entropy tables (table 1's reduced temperatures are not known
// here).
constexpr REAL kSTr2[] = {1.1, 1.05, 1.0, 0.95, 0.9, 0.85, 0.8, 0.75};
constexpr REAL kSTr3[] = {0.75, 0.7, 0.65, 0.6, 0.55, 0.5, 0.45, 0.4, 0.35, 0.3};
constexpr REAL kSTr4[] = {1.0, 0.95, 0.9, 0.85, 0.8, 0.7, 0.6};
constexpr REAL kSTr5[] = {4.0, 2.0, 1.6, 1.4, 1.3, 1.2, 1.05, 1.0};
constexpr REAL kSTr6[] = {1.0, 0.9, 0.8};
constexpr REAL kSPr1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr REAL kSPr2[] = {0,   0.1, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 2.0,
                          2.4, 3.0, 3.6, 4.0, 4.5, 5,   6,   7,   8,   9};
constexpr REAL kSP3[] = {0.0, 0.1, 0.3, 0.5, 1, 2, 3, 5, 7, 10};
constexpr REAL kSP4[] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.6, 0.8, 1};
constexpr REAL kSPr5[] = {0, 1, 2, 3, 5, 9};
constexpr REAL kSPr6[] = {0, 0.2, 0.4, 0.6, 0.8, 1.0};
// Liquid entropy deviation below Tr 1: 2.3025851 (a(Tr) + (P_R - 0.6) b(Tr)).
constexpr REAL kLiqA[] = {-660.08698, 7766.7774,  -40007.379, 116582.6,  -209756.24,
                          238673.14,  -167856.45, 66762.602,  -11504.984};
constexpr REAL kLiqB[] = {-0.28997623, 0.96418856, -1.3344703, 0.82575807, -0.1893941};
constexpr REAL kLn10 = 2.3025851;
constexpr REAL kPrNoneS = 0.001;  // below: ideal gas

template <std::size_t N>
REAL poly(const REAL (&c)[N], REAL x) {
  REAL v = 0.0;
  for (std::size_t k = N; k-- > 0;) v = v * x + c[k];
  return v;
}

template <std::size_t N>
std::array<REAL, N> ln_axis(const REAL (&p)[N]) {
  std::array<REAL, N> a{};
  for (std::size_t k = 0; k < N; ++k) a[k] = p[k] > 0.0 ? std::log(p[k]) : kLnZero;
  return a;
}

template <std::size_t NA, std::size_t NB>
CpTable table(const REAL (&tr)[NA], const REAL* y) {
  return CpTable{static_cast<INTEGER>(NA), static_cast<INTEGER>(NB), tr, y, nullptr};
}

// Interpolates table t at (tr, y): value and its derivative in tr.
INTEGER lookup(const CpTable& t, REAL tr, REAL y, REAL& z, REAL& dzdtr) {
  REAL dzdy = 0.0;
  INTEGER ierr = 0;
  TLGRID(dzdy, dzdtr, z, ierr, t.na, t.nb, t.grid, y, t.y, tr, t.tr);
  return ierr;
}

// Pseudo-critical point of the mixture by the rule of the code; false for a
// code without a rule.
bool pseudo_critical(INTEGER code, int nc, const REAL* rsec, const REAL* x, REAL t, REAL p,
                     REAL omm, REAL& tcm, REAL& pcm) {
  const Vec<const REAL> r(rsec);
  const REAL* tc = r.at(1);
  const REAL* pc = r.at(nc + 1);
  const REAL* v4 = r.at(3 * nc + 1);
  const REAL* v5 = r.at(4 * nc + 1);
  const REAL* v6 = r.at(5 * nc + 1);
  REAL vcm = 0.0, j = 0.0;
  switch (code) {
    case 215: TLK1MX(nc, pc, pcm, tc, tcm, x); return true;
    case 216: TLK2MX(nc, pc, pcm, p, tc, tcm, t, v4, v6, vcm, x, v5); return true;
    case 217: TLK3MX(nc, pc, pcm, tc, tcm, x); return true;
    case 201: TLK4MX(nc, pc, pcm, v4, tc, tcm, j, v5, x); return true;
    case 218: TLK5MX(nc, omm, pcm, tc, tcm, v4, v5, vcm, x); return true;
    default: return false;
  }
}

}  // namespace

const CpEnthalpyTables& cp_enthalpy_tables() {
  static const std::array<REAL, 12> y1 = ln_axis(kP1);
  static const std::array<REAL, 17> y2 = ln_axis(kP2);
  static const std::array<REAL, 7> y3 = ln_axis(kP3);
  static const std::array<REAL, 8> y4 = ln_axis(kP4);
  static const CpEnthalpyTables tabs = {
      table<6, 12>(kTr1, y1.data()), table<9, 17>(kTr2, y2.data()),
      table<4, 7>(kTr3, y3.data()),  table<3, 8>(kTr4, y4.data()),
      table<6, 4>(kTr5, kPr5),       table<13, 12>(kTr6, kPr6),
      table<16, 8>(kTr7, kPr7),      table<5, 8>(kTr8, kPr8),
      table<4, 9>(kTr9, kPr9)};
  return tabs;
}

const CpEntropyTables& cp_entropy_tables() {
  static const std::array<REAL, 10> y3 = ln_axis(kSP3);
  static const std::array<REAL, 8> y4 = ln_axis(kSP4);
  static const CpEntropyTables tabs = {
      CpTable{12, 10, nullptr, kSPr1, nullptr}, table<8, 21>(kSTr2, kSPr2),
      table<10, 10>(kSTr3, y3.data()),          table<7, 8>(kSTr4, y4.data()),
      table<8, 6>(kSTr5, kSPr5),                table<3, 6>(kSTr6, kSPr6)};
  return tabs;
}

void tlcpds_on(const CpEntropyTables& tabs, REAL& sdep, REAL sig, REAL& s, INTEGER& ierr,
               INTEGER iphase, REAL omegam, REAL pred, REAL tred) {
  ierr = 0;
  if (pred < kPrNoneS) {  // ideal gas: no departure
    sdep = s = 0.0;
    return;
  }
  const INTEGER ph = tred < 1.0 && pred < 1.0 ? iphase : 2;
  const int k0 = ph == 1 ? 4 : tred > 1.1 ? 1 : tred < 0.75 ? 3 : 2;
  const bool liquid_poly = ph == 2 && tred < 1.0;
  const CpTable& t0 = tabs[k0 - 1];
  const CpTable& t1 = tabs[ph == 1 ? 5 : 4];
  if (t0.grid == nullptr || t0.tr == nullptr || (!liquid_poly && t1.grid == nullptr)) {
    sdep = s = kUndefReal;
    ierr = kNotAvailable;
    return;
  }
  REAL s0 = 0.0, s1 = 0.0, d = 0.0;
  ierr = lookup(t0, tred, k0 >= 3 ? std::log(pred) : pred, s0, d);
  if (k0 == 4 && pred < 0.1) s0 *= 10.0 * pred;
  if (liquid_poly) {
    s1 = kLn10 * (poly(kLiqA, tred) + (pred - 0.6) * poly(kLiqB, tred));
  } else if (ierr == 0) {
    ierr = lookup(t1, tred, pred, s1, d);
  }
  sdep = s0 + omegam * s1;
  s = sig - sdep;
}

void TLCPDS(REAL& sdep, REAL sig, REAL& s, INTEGER& ierr, INTEGER iphase, REAL omegam,
            REAL pred, REAL tred) {
  tlcpds_on(cp_entropy_tables(), sdep, sig, s, ierr, iphase, omegam, pred, tred);
}

INTEGER cp_sector_words(INTEGER code, INTEGER nc) {
  const INTEGER vectors = code == 216 ? 6 : code == 201 || code == 218 ? 5 : 3;
  return vectors * nc;
}

bool cp_reduced_state(INTEGER code, INTEGER nc, const REAL* rsec, const REAL* x, REAL t, REAL p,
                      REAL& omegam, REAL& pred, REAL& tred) {
  const Vec<const REAL> om(rsec + 2 * nc, nc), xv(x, nc);
  omegam = 0.0;
  for (long i = 1; i <= nc; ++i) omegam += xv(i) * om(i);
  REAL tcm = 0.0, pcm = 0.0;
  if (!pseudo_critical(code, static_cast<int>(nc), rsec, x, t, p, omegam, tcm, pcm) ||
      tcm <= 0.0 || pcm <= 0.0)
    return false;
  tred = t / tcm;
  pred = p / pcm;
  return true;
}

void tlcpex_on(const CpEnthalpyTables& tabs, INTEGER iphase, INTEGER nc, const INTEGER* rec,
               const REAL* rsec, const REAL* x, REAL t, REAL p, REAL& omegam, REAL& pred,
               REAL& tred, REAL& hdep, REAL& dhdep, INTEGER& ierr) {
  ierr = 0;
  if (rsec == nullptr || !cp_reduced_state(rec[0], nc, rsec, x, t, p, omegam, pred, tred)) {
    hdep = dhdep = kUndefReal;
    ierr = kNotAvailable;
    return;
  }
  if (pred < kPrNone) {  // ideal gas: no departure, no derivative
    hdep = dhdep = 0.0;
    return;
  }
  const INTEGER ph = tred < 1.0 && pred < 1.0 ? iphase : 2;
  const int k0 = tred >= 1.4 ? 1 : ph == 1 ? 4 : tred < 0.9 ? 3 : 2;
  const int k1 = ph == 1 ? 9 : tred < 0.9 ? 8 : pred > 2.0 ? 7 : tred < 1.25 ? 6 : 5;
  const CpTable& t0 = tabs[k0 - 1];
  const CpTable& t1 = tabs[k1 - 1];
  if (t0.grid == nullptr || t1.grid == nullptr) {
    hdep = dhdep = kUndefReal;
    ierr = kNotAvailable;
    return;
  }
  REAL z0 = 0.0, dz0 = 0.0, z1 = 0.0, dz1 = 0.0;
  ierr = lookup(t0, tred, std::log(pred), z0, dz0);
  if (ierr == 0) ierr = lookup(t1, tred, pred, z1, dz1);
  const REAL e0 = std::exp(z0);
  hdep = -(e0 + omegam * z1) / tred;
  dhdep = -(e0 * dz0 + omegam * dz1);
}

void TLCPEX(INTEGER iphase, INTEGER nc, const INTEGER* rec, const REAL* rsec, INTEGER,
            const REAL* x, REAL t, REAL p, REAL& omegam, REAL& pred, REAL& tred, REAL& hdep,
            REAL& dhdep, INTEGER& ierr) {
  tlcpex_on(cp_enthalpy_tables(), iphase, nc, rec, rsec, x, t, p, omegam, pred, tred, hdep,
            dhdep, ierr);
}

}  // namespace tvx
