#include "datamgr/srprop.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

namespace {
// Further auxiliary records whose integer words flag computed properties.
constexpr INTEGER kCache28 = 28, kCache29 = 29;
}  // namespace

void cache_at_hand(INTEGER kind, INTEGER stream, bool& formed, Str routine) {
  INTEGER st = 0;
  SRAUX(kSrAuxRead, kind, sr::kWork, st);
  formed = st != 0;
  if (!formed) return;
  INTEGER st2 = 0;
  SRAUX(kSrAuxForm, kind, sr::kWork, st2);
  if (st2 == 0) return;
  msg_int(1, stream);
  msg_int(2, std::max(st, st2));
  ERRABT(kMsgNoCache, routine);
}

void CLISPT() {
  for (INTEGER kind : {srp::kDry, srp::kWet, kCache28, kCache29}) {
    INTEGER st = 0;
    SRAUX(kSrAuxRead, kind, sr::kWork, st);
    if (st != 0) continue;
    const INTEGER core = g_head.aux_word(sr::aux_table_word(kind));
    SBSETC(cm_geti(core + sb::kTotal), core);
    for (INTEGER sct = 1; sct <= g_sb.nsect(sb::kInt); ++sct) {
      const INTEGER at = g_sb.position(sb::kInt, sct);
      for (INTEGER w = 1; w <= g_sb.count(sb::kInt, sct); ++w) cm_seti(at + w, 0);
    }
    SRAUX(kSrAuxWrite, kind, sr::kWork, st);
  }
}

}  // namespace tvx
