#include "dbaccess/pacomp.hpp"

#include "datamgr/coolds.hpp"
#include "dbaccess/pakeys.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

namespace {

// How a real column reaches the client.
enum class Conv {
  None,     // unconverted
  Set,      // from the internal set to the requested set, in the row's class
  StdDens,  // class 19 from the specific-gravity unit to the requested set
  Api,      // class 21 from the specific-gravity unit to the API-gravity unit
};

struct CompAttr {
  const char* keyword;
  INTEGER kind;    // pa::kReal, pa::kInteger or pa::kText
  int column;      // column of the constant directory
  INTEGER dim;     // dimension class of the conversion
  INTEGER ret;     // dimension class returned
  Conv conv;
};

constexpr INTEGER kMol = pa::kMolar;

constexpr CompAttr kAttrs[] = {
    {"IDS", pa::kText, 0, 0, 0, Conv::None},
    {"MolWeight", pa::kReal, cocd::kMolWeight, 0, 0, Conv::None},
    {"NormBoilPt", pa::kReal, cocd::kNormBoil, 1, 1, Conv::Set},
    {"StdLiqDens", pa::kReal, cocd::kSpecGravity, 19, 19, Conv::StdDens},
    {"SpecGravity", pa::kReal, cocd::kSpecGravity, 21, 21, Conv::None},
    {"ApiGravity", pa::kReal, cocd::kSpecGravity, 21, 21, Conv::Api},
    {"CritTemp", pa::kReal, cocd::kCritTemp, 1, 1, Conv::Set},
    {"CritPres", pa::kReal, cocd::kCritPres, 4, 4, Conv::Set},
    {"CritVol", pa::kReal, cocd::kCritVol, 22, kMol + 22, Conv::Set},
    {"CritCompress", pa::kReal, cocd::kCritZ, 0, 0, Conv::None},
    {"AcenFactor", pa::kReal, cocd::kAcentric, 0, 0, Conv::None},
    {"StdHeatForm", pa::kReal, cocd::kHeatForm, 28, kMol + 28, Conv::Set},
    {"StdFreEnForm", pa::kReal, cocd::kGibbsForm, 28, kMol + 28, Conv::Set},
    {"LibraryNumber", pa::kInteger, cocd::kLibraryNumber, 0, 0, Conv::None},
};

// The conversion of a real column, its factors fetched once per query.
DmConv converter(const CompAttr& a, INTEGER iuom) {
  switch (a.conv) {
    case Conv::None:
      break;
    case Conv::Set:
      return DmConv(a.dim, pa::kInternalSet, iuom);
    case Conv::StdDens:
      return DmConv(a.dim, g_dmref.w(dmref::kSpecGravity), iuom);
    case Conv::Api:
      return DmConv(a.dim, g_dmref.w(dmref::kSpecGravity), g_dmref.w(dmref::kApiGravity));
  }
  return DmConv(0, pa::kInternalSet, pa::kInternalSet);
}

}  // namespace

void PACOMP(Str attr, Str, PaReals rval, PaInts ival, PaTexts cval, INTEGER& lcval,
            INTEGER& nval, INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr) {
  QueryIndex& t = g_paidx;
  itype = pa::kReal;
  lcval = pa::kNumLen;
  nval = t.ncomp;
  const INTEGER n = std::min<INTEGER>(t.ncomp, pa::kMaxComps);
  for (const CompAttr& a : kAttrs) {
    if (!feq(attr, a.keyword)) continue;
    itype = a.kind;
    idim = a.ret;
    if (a.kind == pa::kText) {
      lcval = pa::kCompNameLen;
      for (INTEGER i = 1; i <= n; ++i) cval.put(i, t.cname(i));
    } else if (a.kind == pa::kInteger) {
      for (INTEGER i = 1; i <= n; ++i) {
        const INTEGER v = co_const_int(a.column, t.pos(i));
        ival.put(i, v <= kUndefInt ? 0 : v);
      }
    } else {
      const DmConv convert = converter(a, iuom);
      const CoRealColumn column = co_real_column(a.column);
      for (INTEGER i = 1; i <= n; ++i) {
        const REAL x = column.at(t.pos(i));
        const REAL v = a.conv == Conv::None ? x : convert(x);
        rval.put(i, is_undef(v) ? 0.0 : v);
      }
    }
    return;
  }
  PA1001(attr, "COMPS");
  ierr = 1;
}

void PACOMP_keys(std::vector<PaKeyDoc>& out) {
  for (const CompAttr& a : kAttrs)
    out.push_back({a.keyword, a.kind, a.kind == pa::kReal ? a.ret : -1, "one per component"});
}

}  // namespace tvx
