#include "dbaccess/settle.hpp"

#include "datamgr/entblk.hpp"
#include "datamgr/srprop.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/open2.hpp"
#include "platform/export.hpp"
#include "thermo/flwrk.hpp"

namespace tvx {

void sy_settle() {
  t8_fatal_to_output();
  g_fls = FlashState{};
  g_ent.sr.query_kept = {};
  const INTEGER stream = g_head.cur(sr::kWork).stream();
  if (stream >= 1) {
    SRSET(stream, kSrWritable);
    CLISPT();
  }
}

void install_question_settle() { g_export.settle = sy_settle; }

}  // namespace tvx
