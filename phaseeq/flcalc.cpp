#include "phaseeq/flcalc.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/gblock.hpp"
#include "eos/tlceos.hpp"
#include "phaseeq/accalc.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/henry.hpp"
#include "phaseeq/kvwork.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thstat.hpp"

namespace tvx {

namespace {

constexpr int kStatFlcalc = 12;
constexpr int kGdpFugTrace = 154;
constexpr INTEGER kRegularSolutionK = 120;  // its integer section starts with nc set codes
constexpr INTEGER kRegularSolutionHeader = 6;

// Keeps the method code and slot selector of the method block and puts them
// back on every exit.
class KeepKSlot {
 public:
  KeepKSlot() : code_(g_thm.k.code), slot_(g_thm.k.kslot) {}
  ~KeepKSlot() {
    g_thm.k.code = code_;
    g_thm.k.kslot = slot_;
  }
  KeepKSlot(const KeepKSlot&) = delete;
  KeepKSlot& operator=(const KeepKSlot&) = delete;

 private:
  INTEGER code_, slot_;
};

}  // namespace

void FLCALC(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER ider, INTEGER,
            const INTEGER* ipres, INTEGER ffs, INTEGER& ier, INTEGER& numsw) {
  HotCall stat(kStatFlcalc);
  const bool trace = g_gdp.w(kGdpFugTrace) > 2;
  if (trace) fug_trace(" COMP  MOLE FRN IN  FLCALC", nc, x, x, 15);
  g_cubic_eos.trace_request = 2;
  z = 1.0;
  ier = 0;
  ThMethodBlock& m = g_thm;
  const KeepKSlot keep;
  if (m.k.liquid == 2) {
    m.k.kslot = 2;
    m.k.code = g_ths.loaded() ? cm_geti(th_iword(th::kSecCode, th::kSlotK2)) : m.k.code;
  }
  int iopt = eos_option(ider);
  hf_rule(m.k.code, iopt, numsw);
  const EosPhaseOut out{lnphi, kv_vec(kvw::kDlnPhiLdT).p, kv_vec(kvw::kDlnPhiLdP).p,
                        kv_vec(kvw::kDlnPhiLdN).p};
  bool eos = false;
  if (ISSPEC(m.k.code) >= 2) {
    INTEGER st = 0;
    SPCFUG(nc, t, p, x, iopt, m.k.code, 1, z, lnphi, out.dlnphit, out.dlnphip, out.dlnphin, nc * nc,
           kv_vec(kvw::kLnPhiSat).p, kv_vec(kvw::kLnPoynting).p, kv_vec(kvw::kLnGamma).p, m.k.kslot, st);
    if (ffs == 1)
      for (INTEGER i = 0; i < nc; ++i) lnphi[i] += std::log(p);
    ier = kNotAvailable;
  } else {
    KVSET(m.k.kslot);
    if (m.k.route == th::kRouteActivity) {
      ACSET(m.k.liquid);
      AcInput in;
      in.t = t;
      in.p = p;
      in.x = x;
      in.ipres = ipres;
      in.nc = nc;
      in.code = m.act.code;
      in.ider = ider;
      if (m.rsec_pos != kUnassigned && m.isec_pos != kUnassigned) {
        in.rdata = cm_rptr(m.rsec_pos + 1);
        in.nr = m.rsec_len;
        in.idata = cm_iptr(m.isec_pos + 1);
        in.ni = m.isec_len;
        if (in.code == kRegularSolutionK && in.ni >= nc + kRegularSolutionHeader) {
          in.idata += nc;
          in.ni = kRegularSolutionHeader;
        }
      }
      in.cache = method_cache(static_cast<int>(m.act.slot), in.ncache);
      if (in.code != 1 && (m.act.addr == kNone || in.rdata == nullptr)) {
        // No model data: nothing to evaluate.
        std::fill_n(lnphi, nc, 0.0);
        ier = kEosNoData;
      } else {
        ACCALC(in, lnphi, out.dlnphit, out.dlnphip, ier);
      }
    } else {
      eos = true;
      ier = FUGEOS(m.k.code, static_cast<int>(m.k.kslot), 2, static_cast<int>(nc), x, t, p, iopt,
                   true, z, out, m.iseudl);
      if (ffs == 1) {
        const REAL lp = std::log(p);
        for (INTEGER i = 0; i < nc; ++i) lnphi[i] += lp;
      }
    }
  }
  if (m.k.henry != 0)
    HENRYL(nc, t, p, x, ider % 10, (ider / 100) % 10, lnphi, out.dlnphit, out.dlnphip,
           {out.dlnphin, nc, nc}, {kv_vec(kvw::kDlnGamdN).p, g_co.nl(), g_co.nl()},
           henry_data(nc));
  if (trace) {
    if (eos)
      fug_trace(" COMP LN(FL) LEAVING FLCALC", nc, x, lnphi, 15);
    else
      fug_trace(" LEAVING FLCALC - NON EOS METHOD", 0, x, lnphi, 15);
  }
}

}  // namespace tvx
