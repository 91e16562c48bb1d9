#include "runtime/dmconv.hpp"

#include "runtime/cpu.hpp"
#include "runtime/gblock.hpp"

namespace tvx {

constinit DmTables g_dmtab;
constinit DmRefBlock g_dmref;
constinit DmNameList g_dmnames;

namespace {

constexpr int kStatFact = 22;  // statistics slot of DMFACT
constexpr int kStatConv = 23;  // statistics slot of DMCONV

constexpr REAL kApiA = 141.5;  // specific gravity = 141.5 / (API + 131.5)
constexpr REAL kApiB = 131.5;

// Unit code of a conversion argument in class d: a set's table entry or the
// code itself; 0 when the argument names no unit code.
int unit_code(int d, INTEGER arg) {
  INTEGER u;
  if (arg == dmtab::kSetCurrent) {
    const INTEGER s = g_dmtab.c(dmtab::kCurrentSet);
    if (!dmtab::is_set(s)) return 0;
    u = g_dmtab.set_code(s, d);
  } else if (dmtab::is_set(arg)) {
    u = g_dmtab.set_code(arg, d);
  } else {
    u = arg;
  }
  return dmtab::is_code(u) ? u : 0;
}

// Offset of unit u in class d: the temperature or pressure offset, 0 for
// every other class and for the codes past the end of the offset tables.
REAL unit_offset(int d, int u) {
  if (u > dmtab::kLastOffsetCode) return 0.0;
  if (d == dmtab::kTemperature) return g_dmtab.ot(u);
  if (d == dmtab::kPressure) return g_dmtab.op(u);
  return 0.0;
}

// Multiplier level of a name column: "M" two levels, "K" one.
int level(char ch) { return ch == 'M' ? 2 : ch == 'K' ? 1 : 0; }

// Letter of a multiplier level 1..10 (levels of 1000).
char level_letter(int n) { return "KMGTPEZYRQ"[n - 1]; }

// Removes the first occurrence of q from the name (the rest moves left) or,
// with a replacement of the same length, overwrites it. True when found.
bool edit_qualifier(Txt name, Str q, const char* repl) {
  const int p = findex(Str(name.data(), name.size()), q);
  if (p == 0) return false;
  const std::size_t at = static_cast<std::size_t>(p - 1);
  if (repl != nullptr) {
    for (std::size_t k = 0; k < q.size(); ++k) name[at + k] = repl[k];
  } else {
    Txt rest = name.subspan(at);
    fmove(rest, Str(name.data() + at + q.size(), name.size() - at - q.size()));
  }
  return true;
}

}  // namespace

void DMGETF(INTEGER idim, INTEGER ifrom, INTEGER ito, INTEGER& kind, REAL& fa, REAL& fb, REAL& oa,
            REAL& ob) {
  kind = kDmImpossible;
  fa = 1.0;
  fb = 1.0;
  oa = 0.0;
  ob = 0.0;
  if (idim == 0 || idim > dmtab::kClasses || idim < -dmtab::kClasses) return;
  const bool inverse = idim < 0;
  const int d = inverse ? -idim : idim;
  const int u1 = unit_code(d, inverse ? ito : ifrom);
  if (u1 == 0) return;
  // Equal to zero under the relative comparison means exactly zero.
  const REAL f1 = g_dmtab.f(d, u1);
  if (f1 == 0.0) return;
  const int u2 = unit_code(d, inverse ? ifrom : ito);
  if (u2 == 0) return;
  const REAL f2 = g_dmtab.f(d, u2);
  if (f2 == 0.0) return;

  fa = f1;
  fb = f2;
  const bool gravity = !inverse && (d == dmtab::kDensityGravity || d == dmtab::kStdGravity);
  const INTEGER api = g_dmref.w(dmref::kApiGravity);
  if (u1 == u2) {
    kind = kDmSame;
  } else if (gravity && u1 == api) {
    kind = kDmFromApi;
  } else if (gravity && u2 == api) {
    kind = kDmToApi;
  } else {
    kind = kDmLinear;
  }
  if (!inverse) {
    oa = unit_offset(d, u1);
    ob = unit_offset(d, u2);
  }

  REAL s = 1.0;
  DMSCLF(idim, s, kind);
  if (ito == dmtab::kSetInternal) s = 1.0 / s;
  fa = fa * s;
}

void DMSCLF(INTEGER idim, REAL& s, INTEGER& kind) {
  switch (idim) {
    case 25: case 26: case 27: case 31: case 32: case 33: case 34: case 38:
      break;
    default:
      return;
  }
  if (is_undef(g_gsc.r(gsc::kBasisDefined))) {
    s = 1.0;
    return;
  }
  // A zero or undefined factor would wipe out or blow up every flow value:
  // no scale applies then.
  const REAL scale = g_gsc.r(gsc::kBasisScale);
  if (is_undef(scale) || scale == 0.0) {
    s = 1.0;
    return;
  }
  s = scale;
  if (kind == kDmSame) kind = kDmLinear;
}

REAL DMCONV(REAL x, INTEGER idim, INTEGER ifrom, INTEGER ito) {
  StatCall stat(kStatConv);
  if (x < kUndefRealTest) return x;
  INTEGER kind;
  REAL fa, fb, oa, ob;
  DMGETF(idim, ifrom, ito, kind, fa, fb, oa, ob);
  return dm_apply(x, kind, fa, fb, oa, ob);
}

REAL dm_apply(REAL x, INTEGER kind, REAL fa, REAL fb, REAL oa, REAL ob) {
  if (x < kUndefRealTest) return x;
  switch (kind) {
    case kDmLinear:
      return (x + oa) * fa / fb - ob;
    case kDmFromApi: {
      // API degrees at or below -131.5 have no specific gravity.
      const REAL t = x + kApiB;
      if (!(t > 0.0)) return x;
      return (kApiA / t + oa) * fa / fb - ob;
    }
    case kDmToApi: {
      const REAL y = (x + oa) * fa / fb - ob;
      return y > 0.0 ? kApiA / y - kApiB : x;
    }
    default:
      return x;
  }
}

void DMFACT(INTEGER idim, INTEGER ifrom, INTEGER ito, REAL& factor, REAL& offset) {
  StatCall stat(kStatFact);
  INTEGER kind;
  REAL fa, fb, oa, ob;
  DMGETF(idim, ifrom, ito, kind, fa, fb, oa, ob);
  if (kind == kDmLinear) {
    factor = fa / fb;
    offset = oa * factor - ob;
  } else {
    factor = 1.0;
    offset = 0.0;
  }
}

FChar<dmtab::kNameLen> DMNAME(INTEGER idim, INTEGER iset, INTEGER imod) {
  FChar<dmtab::kNameLen> out;
  if (!dmtab::is_class(idim)) return out;

  const DmTables& tab = g_dmtab;
  FChar<dmtab::kNameLen> name;
  if (iset == -1) {
    name.assign(tab.set_name(0, idim));
  } else if (iset == dmtab::kSetCurrent) {
    const INTEGER s = g_dmtab.c(dmtab::kCurrentSet);
    if (!dmtab::is_set(s)) return out;
    name.assign(tab.set_name(s, idim));
  } else if (dmtab::is_set(iset)) {
    name.assign(tab.set_name(iset, idim));
  } else {
    if (iset < dmtab::kFirstCode || iset > dmtab::kListLastCode) return out;
    DMDATA(idim);
    name.assign(g_dmnames.name(iset));
  }
  if (iset == -1 || imod < 0) return name;

  const int h = (imod / 100) % 10;
  const int t = (imod / 10) % 10;
  const int u = imod % 10;

  // Class 31 always keeps "-MOL", class 32 always loses it, the others keep
  // it for hundreds digit 1.
  const bool keep_mol =
      idim == dmtab::kMolarRate || (idim != dmtab::kMassRate && h == 1);
  if (!keep_mol) edit_qualifier(name.txt(), "-MOL", nullptr);
  if (h == 3) {
    edit_qualifier(name.txt(), "STD-", "ACT-");
  } else if (h != 2) {
    edit_qualifier(name.txt(), "STD-", nullptr);
  }

  INTEGER style;
  switch (iset) {
    case dmtab::kSetEnglish: style = g_dmtab.c(dmtab::kStyleEnglish); break;
    case dmtab::kSetMetric: style = g_dmtab.c(dmtab::kStyleMetric); break;
    case dmtab::kSetSi: style = g_dmtab.c(dmtab::kStyleSi); break;
    default: style = g_dmtab.c(dmtab::kStyleDefault); break;
  }
  if (style == 1 && g_gdp.w(gdp::kUnitStyle) == 1) style = 2;

  int a;
  if (style == 0 && t > 0) {
    a = t - 1;
  } else if (style == 1 && u > 0) {
    a = u - 1;
  } else {
    a = level(name(1));
  }
  const int b = level(name(2));
  const Str tail3 = fsub(name.view(), 3, dmtab::kNameLen);
  const Str tail2 = fsub(name.view(), 2, dmtab::kNameLen);
  const Str tail = b > 0 ? tail2 : tail3;

  // Result: a prefix of at most 9 characters, then the unit text.
  char buf[9 + dmtab::kNameLen];
  std::size_t n = 0;
  Str text = tail;
  if (a > 0) {
    if (style == 0) {
      for (int k = 0; k < a; ++k) buf[n++] = 'M';
      buf[n++] = ' ';
    } else if (style == 1) {
      buf[n++] = level_letter(a);
      buf[n++] = '*';
    } else if (name(2) == '-') {
      buf[n++] = level_letter(a);
      buf[n++] = '*';
      text = tail3;
    } else if (name(2) == ' ') {
      buf[n++] = level_letter(a);
      text = tail3;
    } else {
      buf[n++] = level_letter(a + b);
      text = tail3;
    }
  }
  for (char ch : text) buf[n++] = ch;
  out.assign(Str(buf, n));
  return out;
}

void DMDATA(INTEGER idim) {
  if (idim == g_dmnames.loaded || !dmtab::is_class(idim)) return;
  if (dm_directory_names(idim, g_dmnames.list.txt())) {
    g_dmnames.loaded = idim;
  } else {
    g_dmnames.list.blank();
    g_dmnames.loaded = 0;
  }
}

}  // namespace tvx
