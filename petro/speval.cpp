#include "petro/speval.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/entcls.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/rxset.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/vsset.hpp"
#include "flash/flwrk.hpp"
#include "datamgr/gblock.hpp"
#include "petro/speutf.hpp"
#include "petro/spestr.hpp"
#include "petro/speuop.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "platform/ftext.hpp"
#include "runtime/chstor.hpp"
#include "runtime/cubic.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/copnum.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr INTEGER kInternalSet = 1, kInputSet = 5;
constexpr INTEGER kCsItemFlag = 10000;   // added to the item number handed to SPESPE
constexpr int kTolDim = 2;               // dimension class of a stored kind-2 tolerance
constexpr REAL kHuge = 1.0e30;           // VOPINV with a zero multiplier
constexpr int kSpecSysSector = 15;       // system sector of a unit holding spec numbers

// Reaction record words read by the reaction operand: (real part, word); a
// word 0 stands for the component position.
struct RxItem {
  int part;
  int word;
};
constexpr int kByComp = 0;
constexpr RxItem kRxItems[19] = {
    {1, 29}, {1, 8}, {13, kByComp}, {3, kByComp}, {1, 3}, {1, 12}, {4, 1}, {4, 2}, {4, 3}, {4, 4},
    {4, 5},  {4, 6}, {4, 7},        {4, 8},       {1, 37}, {1, 38}, {1, 39}, {10, kByComp},
    {12, kByComp}};
constexpr int kRxSetWord = 21;  // integer part 1 word of a set: above 0 when it holds reactions

// Alpha slope polynomials and covolume constants of the cubic K-value codes.
constexpr INTEGER kCodeSrk = 101, kCodePr = 102, kCodePrTab = 124;
constexpr REAL kOmegaBSrk = 0.086640349965, kOmegaBPr = 0.0777960739039;
constexpr REAL kSrk0 = 0.48, kSrk1 = 1.574, kSrk2 = -0.176;
constexpr REAL kPr0 = 0.37464, kPr1 = 1.54226, kPr2 = -0.26992;
// Peng-Robinson 1978 slope for heavy components.
constexpr REAL kPrc0 = 0.379642, kPrc1 = 1.48503, kPrc2 = -0.164423, kPrc3 = 0.016666;
constexpr REAL kPrCubicSlope = 0.946354, kPrCubicOmega = 0.39849;
constexpr REAL kRootFloor = -0.2;
constexpr REAL kGasR = 8.314471;  // gas constant of the stored covolumes, kJ/(kmol K)
constexpr INTEGER kAlphaSlope = 1;  // alpha form whose first parameter is the slope m

int digit(INTEGER code, INTEGER place) { return static_cast<int>((code / place) % 10); }

// An operand at or below -1E35 is undefined.
bool undefined(REAL v) { return v <= kUndefRealTest; }

// Root of a w^2 + b w + c = 0: the smaller one unless it lies below -0.2.
REAL slope_root(REAL a, REAL b, REAL c) {
  const REAL disc = b * b - 4.0 * a * c;
  const REAL s = disc > 0 ? std::sqrt(disc) : 0.0;
  const REAL r1 = (-b + s) / (2.0 * a), r2 = (-b - s) / (2.0 * a);
  const REAL lo = std::min(r1, r2), hi = std::max(r1, r2);
  return lo < kRootFloor ? hi : lo;
}

void make_current(INTEGER n, bool csitem) {
  if (csitem) NCSET(n, 0);
  else VSSET(n, 0);
}

INTEGER spec_int(int part, int w) { return cm_geti(g_curspec.intsec(part) + w); }
REAL spec_real(int w) { return cm_getr(g_curspec.sreal + w); }

// One operand of the spec being evaluated.
struct Operand {
  INTEGER rec[spw::kOperandLen] = {};
  INTEGER kind = 0, dim = 0, unit = 0;
  REAL value = 0.0;
  INTEGER w(int k) const { return rec[k - 1]; }
};

// Reads operand k (1 or 2) through the reader of its kind.
void read_operand(INTEGER n, INTEGER code, bool csitem, int k, Operand& o) {
  const int part = k == 1 ? spw::kPartOperand1 : spw::kPartOperand2;
  const INTEGER* src = cm_iptr(g_curspec.intsec(part) + 1);
  std::copy(src, src + spw::kOperandLen, o.rec);
  o.kind = o.w(spw::kKind);
  o.dim = o.w(spw::kDim) / 1000;
  o.unit = o.w(spw::kDim) % 1000;
  INTEGER norm = digit(code, 1000);
  const REAL extra = spec_real(spw::kExtra1 + k - 1);
  const INTEGER rx_before = o.w(spw::kRxNo);
  switch (o.kind) {
    case opk::kStream: SPESTR(n, o.rec, spw::kOperandLen, o.value, norm, extra); break;
    case opk::kMergedFeed: SPEUTF(n, o.rec, spw::kOperandLen, o.value, norm, extra); break;
    case opk::kTray: SPECSR(n, o.rec, spw::kOperandLen, o.value, 1, norm, extra); break;
    case opk::kUnitAttr: {
      INTEGER ivalue = 0;
      SPEUOP(digit(code, 1), n, o.rec, spw::kOperandLen, ivalue, o.value, extra);
      break;
    }
    case opk::kOtherSpec:
      SPESPE(n + (csitem ? kCsItemFlag : 0), o.rec, spw::kOperandLen, o.value);
      break;
    case opk::kConst: case opk::kConstConverted: o.value = spec_real(spw::kConst1 + k - 1); break;
    case opk::kThermo: SPETHR(o.rec, spw::kOperandLen, o.value); break;
    case opk::kReaction:
      SPERXN(n + (csitem ? kCsItemFlag : 0), o.rec, spw::kOperandLen, o.value);
      // The resolved reaction number is kept in the record for later calls.
      if (o.w(spw::kRxNo) != rx_before) cm_seti(g_curspec.intsec(part) + spw::kRxNo, o.w(spw::kRxNo));
      break;
    default: break;
  }
}

REAL to_unit(REAL v, INTEGER dim, INTEGER unit) { return DMCONV(v, dim, kInternalSet, unit); }

}  // namespace

REAL VOPEVL(INTEGER op, REAL a, REAL b) {
  if (undefined(b)) return a;
  switch (op) {
    case 1: return a + b;
    case 2: return a - b;
    case 3: return b == 0.0 ? a : a / b;
    case 4: return a * b;
    default: return a;
  }
}

REAL VOPINV(INTEGER op, REAL t, REAL b) {
  switch (op) {
    case 1: return t - b;
    case 2: return t + b;
    case 3: return t * b;
    case 4:
      if (b == 0.0) return t >= 0.0 ? kHuge : -kHuge;
      return t / b;
    default: return t;
  }
}

void SPEVAL(INTEGER n, INTEGER code, REAL& target, REAL& value, REAL& residual, REAL& tol,
            INTEGER& flag) {
  const bool csitem = digit(code, 10000) == 1;
  const bool target_only = digit(code, 100) == 1;
  const bool inverse = digit(code, 10) != 0;
  target = value = residual = 0.0;
  flag = kSpecOutside;
  // A number that names no item cannot be evaluated (the set-up would end
  // the run).
  if (n < 1 || ent_status(csitem ? g_ncclass.index : g_vsclass.index, n) < kEntNormal) {
    value = kUndefReal;
    flag = kSpecUndefined;
    return;
  }
  make_current(n, csitem);
  target = spec_real(spw::kTarget);
  if (target_only) return;

  const bool absolute = digit(spec_int(spw::kPartHeader, spw::kFlags), 100) == 1;
  const INTEGER tkind = spec_int(spw::kPartHeader, spw::kTolKind);
  if (tkind >= 1 && tkind <= 4) {
    tol = g_gto.r(gto::kFlashTolFirst + static_cast<int>(tkind) - 1);
    if (tkind == 2 && tol < 0) tol = DMCONV(tol, kTolDim, kInternalSet, kInputSet);
  } else {
    tol = spec_real(spw::kOwnTol);
  }
  const INTEGER mode = spec_int(spw::kPartHeader, spw::kMode);
  const INTEGER op = spec_int(spw::kPartHeader, spw::kOperator);
  const INTEGER rdim = spec_int(spw::kPartResult, spw::kDim);
  const bool two = op >= 1 && op <= 4;

  Operand a, b;
  b.value = op <= 2 ? 0.0 : 1.0;
  read_operand(n, code, csitem, 1, a);
  if (two) read_operand(n, code, csitem, 2, b);

  if (mode == spw::kModeValue) {
    if (a.dim > 0 && a.kind != opk::kConst) a.value = to_unit(a.value, a.dim, a.unit);
    if (two && b.dim > 0 && b.kind != opk::kConst) b.value = to_unit(b.value, b.dim, b.unit);
    if (undefined(a.value)) {
      value = kUndefReal;
      return;
    }
    value = VOPEVL(op, a.value, b.value);
    if (rdim / 1000 > 0) value = DMCONV(value, rdim / 1000, rdim % 1000, kInternalSet);
    return;
  }

  // An operand that cannot be evaluated gives no value and no residual.
  if (undefined(a.value) || (two && undefined(b.value))) {
    value = kUndefReal;
    flag = kSpecUndefined;
    return;
  }
  if (!inverse) {
    if (a.dim > 0) {
      a.value = to_unit(a.value, a.dim, a.unit);
      if (absolute) tol = -std::fabs(tol);
    }
    if (b.dim > 0) b.value = to_unit(b.value, b.dim, b.unit);
    value = VOPEVL(op, a.value, b.value);
  } else {
    value = a.value;
    if (b.dim > 0) b.value = to_unit(b.value, b.dim, b.unit);
    target = VOPINV(op, target, b.value);
    if (a.dim > 0) {
      target = DMCONV(target, a.dim, a.unit, kInternalSet);
      if (absolute) tol = -std::fabs(tol);
      if (op != 3 && tol < 0) {
        // A tolerance is a difference: it takes the unit's factor, not its
        // offset.
        REAL factor = 1.0, offset = 0.0;
        if (tkind == 2) DMFACT(kTolDim, kInputSet, kInternalSet, factor, offset);
        else DMFACT(a.dim, a.unit, kInternalSet, factor, offset);
        const REAL t = std::fabs(tol) * factor;
        tol = IRDIFF(target, 0.0) != 0 ? t / target : t;
      }
    }
  }
  residual = tol <= 0.0 || std::fabs(target) <= 0.0 ? value - target : (value - target) / target;
  flag = std::fabs(residual) <= std::fabs(tol) ? kSpecWithin : kSpecOutside;
}

void SPESPE(INTEGER n, const INTEGER* rec, INTEGER, REAL& value) {
  value = kUndefReal;
  const bool csitem = n >= kCsItemFlag;
  const INTEGER self = csitem ? n - kCsItemFlag : n;
  INTEGER ilen = 0, iaddr = 0, part = 0, total = 0, addr = kNone;
  const INTEGER unit = rec[spw::kUnit - 1], word = rec[spw::kSysWord - 1];
  if (unit >= 1) UNPNTR(unit, ilen, iaddr, part, total, addr);
  if (total < 1 || addr == kNone) return;
  INTEGER ierr = 0, len = 0, off = 0;
  SBDLOC(total, addr, sb::kSys, kSpecSysSector, ierr, len, off);
  if (ierr != 0 || word < 1 || word > len) return;
  INTEGER other = 0;
  FILPRT(kFiRead, &other, 1, total, total, addr, off + word);
  // A word that names no spec gives no value (the set-up would end the run).
  if (other < 1 || ent_status(g_vsclass.index, other) < kEntNormal) return;
  VSSET(other, 0);
  value = spec_real(spw::kTarget);
  make_current(self, csitem);
}

void SPEACN(INTEGER mode, REAL& m, REAL& omega) {
  if (mode == 1) {
    omega = slope_root(kPr2, kPr1, kPr0 - m);
    if (m > kPrCubicSlope) {
      REAL r[3] = {-100.0, -100.0, -100.0};
      INTEGER nroot = 0;
      CUBIC(0, kPrc2 / kPrc3, kPrc1 / kPrc3, (kPrc0 - m) / kPrc3, r[0], r[1], r[2], nroot, 0, 0.0, 1e-6);
      omega = r[0];
      if (omega < kRootFloor && nroot >= 2) omega = r[1];
      if (omega < kRootFloor && nroot >= 3) omega = r[2];
    }
    return;
  }
  const REAL w = omega;
  m = w > kPrCubicOmega ? kPrc0 + w * (kPrc1 + w * (kPrc2 + w * kPrc3))
                        : kPr0 + w * (kPr1 + w * kPr2);
}

void SPETHR(const INTEGER* rec, INTEGER, REAL& value) {
  value = kUndefReal;
  // A set number beyond the set index names no set (its set-up would end
  // the run).
  if (rec[spw::kThSet - 1] > g_head.thermo_sets) return;
  const INTEGER entry_set = g_ths.current_set;
  FlashState& f = g_fls;
  FCINIT(f.kopt[0], f.kopt[1], f.kopt[2], f.fcinit4, rec[spw::kThSet - 1]);
  const INTEGER kcode = g_ths.loaded() ? cm_geti(th_iword(th::kSecCode, th::kSlotK)) : 0;
  if (kcode == kCodeSrk || kcode == kCodePr || kcode == kCodePrTab) {
    KVSET(1);
    const ThMethodBlock& m = g_thm;
    const INTEGER nn = m.isec_len - eosc::kControlWords;
    const INTEGER i = rec[spw::kComp - 1] / 10000, j = rec[spw::kComp - 1] % 10000;
    const INTEGER item = rec[spw::kThItem - 1];
    if (m.isec_pos != kUnassigned && m.rsec_pos != kUnassigned && nn >= 1 && i >= 1 && i <= nn) {
      const INTEGER tt = std::max<INTEGER>(1, 3 * nn * (nn - 1) / 2);
      const INTEGER qq = std::max<INTEGER>(1, nn * (nn - 1) / 2);
      const INTEGER pp = (i - 1) * (i - 2) / 2 + j;
      auto word = [&](INTEGER w) -> REAL {
        return w >= 1 && w <= m.rsec_len ? cm_getr(m.rsec_pos + w) : kUndefReal;
      };
      const bool tab = kcode == kCodePrTab;
      switch (item) {
        case 1: value = word(5 * nn + i + 2); break;
        case 2:
          if (tab) {
            value = word(7 * nn + tt + i + 2);
          } else {
            const REAL tc = word(5 * nn + i + 2), b = word(nn + i + 2);
            if (!is_undef(tc) && !is_undef(b) && b > 0)
              value = (kcode == kCodeSrk ? kOmegaBSrk : kOmegaBPr) * kGasR * tc / b;
          }
          break;
        case 3:
          if (tab) {
            value = word(8 * nn + tt + i + 2);
          } else if (cm_geti(m.isec_pos + i) == kAlphaSlope) {
            REAL slope = word(2 * nn + 3 * i);
            if (!is_undef(slope)) {
              if (kcode == kCodeSrk) value = slope_root(kSrk2, kSrk1, kSrk0 - slope);
              else SPEACN(1, slope, value);
            }
          } else {
            value = comp_const(xpc::kOmega, i);
          }
          break;
        case 4:
          if (pp >= 1) value = word(6 * nn + pp + 2);
          break;
        case 5:
          if (pp >= 1) value = word(6 * nn + qq + pp + 2);
          break;
        case 9: case 10: case 11:
          if (tab) value = word((item) * nn + tt + i + 2);
          break;
        case 12:
          if (tab) value = word(12 * nn + tt + 3);
          break;
        default: break;  // items 6-8 name no datum of the set
      }
    }
  }
  // The caller's method set and its K-value data stay current.
  if (entry_set >= 0 && g_ths.current_set != entry_set) {
    FCINIT(f.kopt[0], f.kopt[1], f.kopt[2], f.fcinit4, entry_set);
    KVSET(g_thm.k.kslot);
  }
}

REAL spethr_item(INTEGER iset, INTEGER i, INTEGER item) {
  INTEGER rec[spw::kOperandLen] = {};
  rec[spw::kKind - 1] = opk::kThermo;
  rec[spw::kThSet - 1] = iset;
  rec[spw::kComp - 1] = 10000 * i;
  rec[spw::kThItem - 1] = item;
  REAL v = kUndefReal;
  SPETHR(rec, spw::kOperandLen, v);
  return v;
}

void install_flash_spec() {
  g_flash_hooks.speval = SPEVAL;
  g_flash_hooks.thermo_item = spethr_item;
}
[[maybe_unused]] static const bool g_flash_spec_installed = (install_flash_spec(), true);

void SPERXN(INTEGER n, INTEGER* rec, INTEGER, REAL& value) {
  value = kUndefReal;
  const bool csitem = n >= kCsItemFlag;
  INTEGER r = rec[spw::kRxNo - 1];
  FChar<kRxIdLen> rx_id, set_id;
  INTEGER ierr = 0;
  auto message = [&](INTEGER key) {
    FChar<2 * kRxIdLen> text;
    text.assign(std::string(rx_id.view()) + std::string(set_id.view()));
    msg_text(text.view());
    ERRREG(key);
  };
  if (r < 1) {
    CHRETR(set_id.txt(), rec + spw::kRxSetId - 1, spw::kIdWords, ierr);
    CHRETR(rx_id.txt(), rec + spw::kRxId - 1, spw::kIdWords, ierr);
    r = IRXNO(set_id.view(), rx_id.view());
    rec[spw::kRxNo - 1] = r;
    if (r < 1) {
      message(kMsgRxUnknown);
      return;
    }
  } else {
    set_id = IRXSID(r);
    rx_id = IRXID(r);
  }
  const INTEGER set = IRSNO(set_id.view());
  if (set > 0) {
    INTEGER st = 0;
    RXSGT1(set, 0, st);
    const INTEGER held = st == 0 ? cm_geti(g_rxclass.set(1).sint[0] + kRxSetWord) : 0;
    RXSFR1(set, st);
    if (held < 1) {
      message(kMsgRxSetEmpty);
      return;
    }
  }
  RXSET(r, 0);
  const INTEGER item = rec[spw::kRxItem - 1];
  if (item >= 1 && item <= 19) {
    const RxItem it = kRxItems[item - 1];
    INTEGER w = it.word;
    if (w == kByComp) {
      INTEGER icl = 0, pos = 0;
      COINUM(rec[spw::kComp - 1] % 100, icl, pos);
      w = icl == 1 ? pos : 0;
    }
    const INTEGER sec = g_rxclass.pos(2).realsec(it.part);
    if (w >= 1 && sec != kUnassigned && sec != 0) value = cm_getr(sec + w);
  }
  make_current(csitem ? n - kCsItemFlag : n, csitem);
}

}  // namespace tvx
