#include "petro/stsprp.hpp"

#include <array>

#include "company/shlset.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srform.hpp"
#include "petro/rpdesc.hpp"
#include "petro/sprst1.hpp"
#include "petro/stnamp.hpp"
#include "runtime/errreg.hpp"
#include "runtime/isceos.hpp"

namespace tvx {

bool rp_plausible(INTEGER k, INTEGER cls, REAL v) {
  if (is_undef(v)) return false;
  if (k == rpn::kVind || k == rpn::kPen) return true;
  return cls == rpd::kClassTemp ? v > stsp::kTempFloor : v > 0.0;
}

void STSPRP(const REAL* x, INTEGER nc, INTEGER iset, INTEGER istrm, REAL p) {
  const bool generic = iset == rps::kGeneric;
  const INTEGER kind = generic ? stsp::kGenericKind : stsp::kUserKind;
  INTEGER st = 0;
  SRAUX(kSrAuxRead, kind, sr::kWork, st);
  if (st == 1) SRAUX(kSrAuxForm, kind, sr::kWork, st);
  if (st != 0) {
    msg_int(1, istrm);
    msg_int(2, st);
    ERRABT(stsp::kMsgNoRecord, "STSPRP");
  }
  // The values are formed first and stored afterwards.
  std::array<REAL, rps::kMaxSlots + 1> val{};
  std::array<INTEGER, rps::kMaxSlots + 1> tag{};
  if (generic) {
    std::array<INTEGER, rpd::kRows> c1{}, c2{}, c3{}, c4{}, c5{};
    rp_default_columns(Vec<INTEGER>(c1.data(), rpd::kRows), Vec<INTEGER>(c2.data(), rpd::kRows),
           Vec<INTEGER>(c3.data(), rpd::kRows), Vec<INTEGER>(c4.data(), rpd::kRows),
           Vec<INTEGER>(c5.data(), rpd::kRows));
    const INTEGER held = g_ent.rf(rf::kK11Reals);
    // The Cedar edition keeps requested values at or below 0 outside the
    // temperature class.
    const bool keep_low = ISPGET() == edition::kCedar;
    auto plausible = [&](INTEGER k, REAL v) {
      const INTEGER cls = c2[static_cast<std::size_t>(k - 1)];
      return rp_plausible(k, cls, v) || (keep_low && cls != rpd::kClassTemp);
    };
    for (INTEGER k = 2; k <= rps::kGenericSlots; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      const bool requested = g_sprq.flag[i - 1] == 1;
      if (k >= rpn::kJt && k <= rpn::kCvol) {
        // Stored by the query interface: kept, but a requested value must
        // still be plausible.
        val[i] = cm_getr(held + k);
        if (requested && !plausible(k, val[i])) val[i] = kUndefReal;
        continue;
      }
      if (requested) {
        STNAMP(k, x, nc, val[i], p);
        tag[i] = g_sprq.tag[i - 1];
        if (!plausible(k, val[i])) val[i] = kUndefReal;
      } else {
        val[i] = kUndefReal;
        tag[i] = 0;
      }
    }
  } else {
    for (INTEGER k = 1; k <= rps::kUserSlots; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      const INTEGER u = g_sprq.user[i - 1];
      val[i] = kUndefReal;
      if (u >= 1) STUSRP(u, x, nc, val[i]);
    }
  }
  const INTEGER reals = g_ent.rf(generic ? rf::kK11Reals : rf::kK12Reals);
  const INTEGER ints = g_ent.rf(generic ? rf::kK11Ints : rf::kK12Ints);
  const INTEGER first = generic ? 2 : 1, last = rps::capacity(iset);
  for (INTEGER k = first; k <= last; ++k) {
    cm_setr(reals + k, val[static_cast<std::size_t>(k)]);
    if (generic && (k < rpn::kJt || k > rpn::kCvol)) cm_seti(ints + k, tag[static_cast<std::size_t>(k)]);
  }
  SRAUX(kSrAuxWrite, kind, sr::kWork, st);
}

}  // namespace tvx
