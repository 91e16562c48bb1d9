#include "datamgr/rxset.hpp"

#include "datamgr/cminit.hpp"
#include "datamgr/entcls.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

RxClassWords g_rxclass;

namespace {

inline constexpr INTEGER kMsgBadSetPosition = 1050000150;

void enter(Str routine) { g_rxclass.routine.assign(routine); }

void reaction_evicted(INTEGER rx) {
  for (int p = 1; p <= 2; ++p)
    if (g_rxclass.pos(p).rx == rx) g_rxclass.pos(p).rx = 0;
}

EntityClass reaction_class() {
  return {g_rxclass.index,  g_rxclass.slots, "RX",     "REACTION  ",      "BAD REACTION NUMBER",
          "RXSTUP",         "RXSLOT",        g_rxclass.routine, reaction_evicted};
}

// The set's index entry for a load or release at a valid position; a set
// without a readable entry, with a status below 2 or without a stored record
// ends the run (status 2 is set first).
EntEntry set_entry(INTEGER set, INTEGER& status) {
  EntEntry e = ent_entry(g_rxclass.sets, set);
  INTEGER none = 0;
  if (e.status == 0) SBCHKP(e.dp, none);
  if (e.status != 0) {
    status = 2;
    ERAINT("REACTION SET  ", set);
    ERAINT("STATUS  ", 0);
    ERABRT("RXSET", "RXSTUP", g_rxclass.routine, "BAD REACTION SET");
  }
  if (e.data[0] < kEntNormal || none != 0) {
    status = 2;
    ERAINT("REACTION SET ", set);
    ERAINT("STATUS  ", e.data[0]);
    ERABRT("RXS", "RXSTUP", g_rxclass.routine, "BAD REACTION SET");
  }
  return e;
}

bool bad_set_position(INTEGER position, INTEGER& status) {
  if (position >= 1 && position <= kRxSetPositions) return false;
  status = 1;
  ERRREG(kMsgBadSetPosition);
  return true;
}

// Characters first..first+11 of a reaction's name, blank when the entry
// cannot be read.
FChar<kRxIdLen> name_part(INTEGER rx, std::size_t first) {
  FChar<kRxIdLen> id;
  const EntEntry e = ent_entry(g_rxclass.index, rx);
  if (e.status == 0) id.assign(e.name.view().substr(first - 1, kRxIdLen));
  return id;
}

// The 24-character name of a reaction of a set.
FChar<kRxNameLen> reaction_name(Str rx_id, Str set_id) {
  FChar<kRxNameLen> name;
  fmove(fsub(name.txt(), 1, kRxIdLen), rx_id.substr(0, kRxIdLen));
  fmove(fsub(name.txt(), kRxIdLen + 1, kRxNameLen), set_id.substr(0, kRxIdLen));
  return name;
}

}  // namespace

void rx_reset_positions() {
  for (RxPosition& t : g_rxclass.position) t.rx = 0;
  for (RxSetPosition& s : g_rxclass.setpos) s = RxSetPosition();
}

void RXSLOT(INTEGER rx, INTEGER position, INTEGER length, INTEGER& slot, INTEGER& core,
            INTEGER& state) {
  ent_slot(reaction_class(), rx, position, length, slot, core, state);
}

void RXSTUP(INTEGER rx, INTEGER position, INTEGER mode, INTEGER& core) {
  INTEGER len = 0;
  EntEntry e;
  const INTEGER slot = ent_page_in(reaction_class(), rx, position, len, core, e);
  if (position == 1 || position == 2) {
    RxPosition& t = g_rxclass.pos(position);
    t.rx = rx;
    for (int k = 1; k <= kRxIntSectors; ++k) t.intsec(k) = ent_sector(sb::kInt, k);
    for (int k = 1; k <= kRxRealSectors; ++k) t.realsec(k) = ent_sector(sb::kReal, k);
  }
  ent_pin(g_rxclass.slots, slot, mode);
}

void RXSET(INTEGER rx, INTEGER mode) {
  enter("RXSET");
  INTEGER core = kUnassigned;
  RXSTUP(rx, 2, mode, core);
  g_rxclass.pos(2).core = core;
}

void RXSGET(INTEGER set, INTEGER position, INTEGER& status) {
  enter("RXSGET");
  if (bad_set_position(position, status)) return;
  status = 0;
  EntEntry e = set_entry(set, status);
  INTEGER len = 0, core = kUnassigned, st = 0;
  SBRDC(len, core, e.dp, st);
  RxSetPosition& s = g_rxclass.set(position);
  // The set the position held is dropped without being written.
  if (s.core != 0 && s.core != kUnassigned) CMFREI(s.core);
  s.sint[0] = ent_sector(sb::kInt, 1);
  s.sint[1] = ent_sector(sb::kInt, 2);
  s.core = core;
  s.len = len;
  s.set = set;
}

void RXSFRE(INTEGER set, INTEGER position, INTEGER& status) {
  enter("RXSFRE");
  if (bad_set_position(position, status)) return;
  status = 0;
  set_entry(set, status);
  RxSetPosition& s = g_rxclass.set(position);
  if (s.core != 0 && s.core != kUnassigned) {
    // The area goes back into the record it was loaded from.
    ent_write_back(g_rxclass.sets, s.set, s.len, s.core);
    CMFREI(s.core);
    s.core = 0;
    s.len = 0;
    s.set = 0;
  }
  s.sint[0] = 0;
  s.sint[1] = 0;
}

void RXSGT1(INTEGER set, INTEGER, INTEGER& status) { RXSGET(set, 1, status); }

void RXSFR1(INTEGER set, INTEGER& status) { RXSFRE(set, 1, status); }

INTEGER IRXNO(Str set_id, Str rx_id) {
  enter("IRXNO");
  const bool has_set = !fblank(set_id), has_rx = !fblank(rx_id);
  if (!has_set && !has_rx) return 0;
  if (has_set && has_rx) {
    INTEGER entry = 0, st = 0;
    INTEGER dp[9], data[kRxDataLen];
    FBINAM(kFbGet, g_rxclass.index, reaction_name(rx_id, set_id), kFbMustExist, entry, dp, data,
           st);
    return st == 0 ? entry : 0;
  }
  const INTEGER n = IRXNOR();
  enter("IRXNO");
  for (INTEGER k = 1; k <= n; ++k) {
    const EntEntry e = ent_entry(g_rxclass.index, k);
    const Vec<const INTEGER> data(e.data, kEntMaxData);
    if (e.status != 0 || data(rxd::kStatus) <= 0) continue;
    const Str name = e.name.view();
    if (has_rx) {
      const INTEGER primary = data(rxd::kPrimary);
      if (primary > 0 && feq(name.substr(0, kRxIdLen), rx_id.substr(0, kRxIdLen)))
        return primary == k ? k : -k;
    } else if (data(rxd::kSetRef) > 0 &&
               feq(name.substr(kRxIdLen, kRxIdLen), set_id.substr(0, kRxIdLen))) {
      return k;
    }
  }
  return 0;
}

FChar<kRxIdLen> IRXSID(INTEGER rx) {
  enter("IRXSID");
  return name_part(rx, kRxIdLen + 1);
}

FChar<kRxIdLen> IRXID(INTEGER rx) {
  enter("IRXID");
  FChar<kRxIdLen> id = name_part(rx, 1);
  if (id(1) == '$') id.blank();
  return id;
}

INTEGER IRSNO(Str set_id) {
  enter("IRSNO");
  if (fblank(set_id)) return 0;
  INTEGER entry = 0, st = 0;
  INTEGER dp[9], data[kRxsDataLen];
  FBINAM(kFbGet, g_rxclass.sets, set_id.substr(0, kRxsNameLen), kFbMustExist, entry, dp, data,
         st);
  return st == 0 ? entry : 0;
}

INTEGER IRXNOR() {
  enter("IRXNOR");
  return fb_ctl(FBICHK(g_rxclass.index), fbc::kCount);
}

}  // namespace tvx
