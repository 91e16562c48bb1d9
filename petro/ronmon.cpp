#include "petro/ronmon.hpp"

#include <algorithm>
#include <vector>

#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "petro/refind.hpp"
#include "petro/rpblend.hpp"
#include "runtime/isceos.hpp"
#include "petro/stuprp.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {

constexpr int kRefineryTrace = 153;  // GDP word: refinery trace switch

// Group interaction coefficients (olefins-aromatics, olefins-saturates,
// aromatics-saturates) of research and motor octane.
struct Interaction {
  REAL oa, os, as;
};
constexpr Interaction kRonK = {0.0404, -0.1462, -0.0485};
constexpr Interaction kMonK = {0.0444, -0.0916, 0.0364};

// The symmetric 3 by 3 matrix 1 - K (zero diagonal of K).
struct OneMinusK {
  REAL m[3][3];
  explicit OneMinusK(const Interaction& k)
      : m{{1.0, 1.0 - k.oa, 1.0 - k.os}, {1.0 - k.oa, 1.0, 1.0 - k.as}, {1.0 - k.os, 1.0 - k.as, 1.0}} {}
  REAL form(const REAL* u, const REAL* v) const {
    REAL s = 0.0;
    for (int a = 0; a < 3; ++a) s += u[a] * (m[a][0] * v[0] + m[a][1] * v[1] + m[a][2] * v[2]);
    return s;
  }
};

void trace(Str text) { funit_write(g_sysunit.report, text); }
void blank_line() { trace(" "); }

// Work vectors of one evaluation, kept between calls.
struct RonWork {
  std::vector<REAL> w, g, b, h, d;
  void size(INTEGER nc) {
    const auto n = static_cast<std::size_t>(std::max<INTEGER>(nc, 2));
    w.assign(n, 0.0);
    g.assign(rgrp::kCount * n, 0.0);
    b.assign(n, 0.0);
    h.assign(n * n, 0.0);
    d.assign(n, 0.0);
  }
};
RonWork g_ronw;


}  // namespace

void RONLD2(INTEGER level, INTEGER iprop, INTEGER icol, INTEGER nc, REAL* g, INTEGER& ierr,
            RpFetch fetch) {
  const RpFetched f = fetch(iprop);
  ierr = f.ierr;
  if (ierr == 0) {
    if (f.basis == rbb::kVolume) {
      const Mat<REAL> gm(g, nc, rgrp::kCount);
      const Vec<const REAL> v(f.v, nc);
      for (INTEGER i = 1; i <= nc; ++i) gm(i, icol) += v(i);
    } else {
      ierr = kRonWrongBasis;
    }
  }
  if (level > 3) {
    FLine l;
    l.A("RONLD2 - IPROP=").I(5, iprop).A(" IERR=").I(5, ierr);
    trace(l.str());
  }
}

void ron_load(INTEGER level, INTEGER nc, REAL* g, RpFetch fetch) {
  if (level > 0) {
    FLine l;
    l.A(" ENTERED RONLD1 - NOCLOC=").I(5, nc);
    trace(l.str());
  }
  const Mat<REAL> gm(g, nc, rgrp::kCount);
  for (INTEGER i = 1; i <= nc; ++i)
    for (int c = 1; c <= rgrp::kCount; ++c) gm(i, c) = 0.0;
  INTEGER ierr = 0;
  auto add = [&](std::initializer_list<INTEGER> props, int col) {
    for (INTEGER p : props) RONLD2(level, p, col, nc, g, ierr, fetch);
  };
  add({ronp::kOle1, ronp::kOleB, ronp::kOleC}, rgrp::kOlefins);
  add({ronp::kAroTotal}, rgrp::kAromatics);
  if (ierr != 0) {
    add({ronp::kAro1, ronp::kAro2, ronp::kAro3, ronp::kAro4, ronp::kAro5, ronp::kAro7}, rgrp::kAromatics);
  }
  add({ronp::kNaphthene, ronp::kParTotal}, rgrp::kSaturates);
  if (ierr != 0) add({ronp::kParN, ronp::kParI, ronp::kParA, ronp::kParP}, rgrp::kSaturates);
  for (INTEGER i = 1; i <= nc; ++i) {
    const REAL s = gm(i, 1) + gm(i, 2) + gm(i, 3);
    if (s > 0.0)
      for (int c = 1; c <= rgrp::kCount; ++c) gm(i, c) /= s;
  }
  if (level > 2) {
    trace(" COMP   OLEFINS       AROMATICS     SATURATES");
    for (INTEGER i = 1; i <= nc; ++i) {
      FLine l;
      l.I(5, i).E(14, 5, gm(i, 1)).E(14, 5, gm(i, 2)).E(14, 5, gm(i, 3));
      trace(l.str());
    }
  }
  if (level > 0) {
    FLine l;
    l.A(" LEAVING RONLD1 - JERR =").I(5, ierr);
    trace(l.str());
  }
}

void RONLD1(INTEGER level, INTEGER nc, REAL* g) { ron_load(level, nc, g, rp_fetch_generic); }

void RONSSI(INTEGER iprop, INTEGER ibasis, const REAL* x, const REAL* w, const REAL* v,
            INTEGER nc, INTEGER n3, const REAL* g, REAL* b, REAL* h, REAL* d, INTEGER level,
            REAL& value) {
  const Vec<const REAL> xv(x, nc), wv(w, nc), vv(v, nc);
  const Mat<const REAL> gm(g, nc, n3);
  const Vec<REAL> bv(b, nc), dv(d, nc);
  const Mat<REAL> hm(h, nc, nc);
  const OneMinusK k(iprop == ronp::kRon ? kRonK : kMonK);
  if (level >= 1) {
    FLine l;
    l.A(" ENTERED RONSSI - ").A(iprop == ronp::kRon ? "RON" : "MON").A(" CALC. -- JBASIS=").I(3, ibasis);
    trace(l.str());
    trace(" COMP   MOLE FRAC     VOL FRAC      OCTANE        OLEFINS       AROMATICS     SATURATES");
    for (INTEGER i = 1; i <= nc; ++i) {
      l.clear();
      l.I(5, i).E(14, 5, xv(i)).E(14, 5, wv(i)).E(14, 5, vv(i));
      for (int c = 1; c <= rgrp::kCount; ++c) l.E(14, 5, gm(i, c));
      trace(l.str());
    }
  }
  value = 0.0;
  // Row i of the group table; Q_i the self-interaction form.
  auto row = [&](INTEGER i, REAL* u) {
    for (int c = 0; c < rgrp::kCount; ++c) u[c] = gm(i, c + 1);
  };
  for (INTEGER i = 1; i <= nc; ++i) {
    dv(i) = vv(i);
    REAL u[3];
    row(i, u);
    const REAL q = k.form(u, u);
    bv(i) = wv(i) > 0.0 && q > 0.0 ? vv(i) / q : 0.0;
  }
  if (level >= 1) {
    trace("COMPONENT   CALCD OCTANE NUMBER");
    for (INTEGER i = 1; i <= nc; ++i) {
      FLine l;
      l.I(5, i).E(20, 6, bv(i));
      trace(l.str());
    }
  }
  if (level >= 3) {
    // The 6 by 6 form: four copies of the 3 by 3 block of 1 - K.
    trace(" TKIJ(I,J)...");
    for (int r = 0; r < 6; ++r) {
      FLine l;
      for (int c = 0; c < 6; ++c) l.F(10, 5, k.m[r % 3][c % 3]);
      trace(l.str());
    }
  }
  // Pair defects. A component without group data (Q = 0) takes no part in
  // any defect: its pairs blend linearly.
  for (INTEGER j = 1; j <= nc; ++j)
    for (INTEGER i = 1; i <= nc; ++i) hm(i, j) = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    REAL ui[3];
    row(i, ui);
    const REAL qi = k.form(ui, ui);
    if (qi <= 0.0) continue;
    for (INTEGER j = i + 1; j <= nc; ++j) {
      REAL uj[3];
      row(j, uj);
      const REAL qj = k.form(uj, uj);
      if (qj <= 0.0) continue;
      const REAL num = (bv(i) + bv(j)) * k.form(ui, uj);
      const REAL den = bv(i) * qi + bv(j) * qj;
      if (den > 0.0) {
        hm(i, j) = 1.0 - num / den;
        hm(j, i) = hm(i, j);
      }
      if (level >= 3) {
        // The pair vectors p (octanes), q (first component), r (second).
        FLine l;
        l.A("  P=");
        for (int a = 0; a < 6; ++a) l.E(12, 4, a < 3 ? bv(i) : bv(j));
        trace(l.str());
        l.clear().A("  Q=");
        for (int a = 0; a < 6; ++a) l.E(12, 4, a < 3 ? ui[a] : 0.0);
        trace(l.str());
        l.clear().A("  R=");
        for (int a = 0; a < 6; ++a) l.E(12, 4, a < 3 ? 0.0 : uj[a - 3]);
        trace(l.str());
      }
      if (level >= 4) {
        FLine l;
        l.A("  XNUMER=").E(14, 6, num).A("  DENOM=").E(14, 6, den);
        trace(l.str());
      }
    }
  }
  REAL s = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (wv(i) == 0.0) continue;
    REAL si = 0.0;
    for (INTEGER j = 1; j <= nc; ++j) si += wv(j) * (dv(i) + dv(j)) * (1.0 - hm(i, j));
    s += wv(i) * si;
  }
  value = 0.5 * s;
  if (level >= 2) {
    for (INTEGER i = 1; i <= nc; ++i) {
      for (INTEGER j = 1; j <= nc; ++j) {
        FLine l;
        l.A(" KXY(").I(3, i).A(",").I(3, j).A(")=").E(14, 6, hm(i, j));
        trace(l.str());
      }
    }
  }
  if (level >= 1) {
    FLine l;
    l.A(" LEAVING RONSSI - VALUE = ").F(12, 4, value);
    trace(l.str());
  }
}

void RONSIM(INTEGER iprop, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL& value) {
  value = 0.0;
  const INTEGER trace_sw = g_gdp.w(kRefineryTrace);
  const Vec<const REAL> xv(x, nc);
  g_ronw.size(nc);
  const Vec<REAL> w(g_ronw.w.data(), nc);
  REAL s = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    w(i) = rp_weight(rbb::kVolume, xv(i), i);
    s += w(i);
  }
  if (s <= 0.0) {
    if (trace_sw > 0) {
      blank_line();
      trace("BAD COMPOSITION - GET OUT OF RONSIM");
      blank_line();
    }
    return;
  }
  for (INTEGER i = 1; i <= nc; ++i) w(i) /= s;
  const INTEGER level = trace_sw % 10;
  RONLD1(level, nc, g_ronw.g.data());
  RONSSI(iprop, ibasis, x, g_ronw.w.data(), v, nc, rgrp::kCount, g_ronw.g.data(), g_ronw.b.data(),
         g_ronw.h.data(), g_ronw.d.data(), level, value);
}

void RONMON(INTEGER iprop, INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc,
            REAL a, REAL b, REAL& value) {
  if (rp_common_code(iblend))
    STUPRP(iprop, iblend, ibasis, x, v, nc, a, b, value);
  else if (iblend == rbl::kOwn)
    RONSIM(iprop, ibasis, x, v, nc, value);
  else if (iblend == rbl::kCedarReid && ISPGET() == edition::kCedar) {
    REAL s = CSPSUM(x, v, nc, ibasis);  // the blended logistic index
    CVSYMS(1, s, value, a, b);
  }
}

}  // namespace tvx
