#include "datamgr/fihold.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/funit.hpp"

namespace tvx {

FiHoldBlock g_fihold;
FiWriteFault g_fi_write_fault;

namespace {

// The held records of one unit of the group, by record number (entry r-1;
// null where the record was not written), and the byte just past the last
// record written.
struct HeldUnit {
  std::vector<std::unique_ptr<char[]>> rec;
  long long end = 0;
};


// Units 1..9 of the held group.
HeldUnit g_held[kFiGroupUnits];

HeldUnit* unit_of(INTEGER ucode) {
  const FiHoldBlock& h = g_fihold;
  if (h.group == 0 || ucode / 10 != h.group) return nullptr;
  const INTEGER k = ucode % 10;
  return k >= 1 && k <= kFiGroupUnits ? &g_held[k - 1] : nullptr;
}

const char* held_record(const HeldUnit& u, long rec) {
  const auto i = static_cast<std::size_t>(rec - 1);
  return i < u.rec.size() ? u.rec[i].get() : nullptr;
}

}  // namespace

void fi_hold_writes(INTEGER igroup) { g_fihold.want = igroup; }

bool fi_held(INTEGER ucode) { return unit_of(ucode) != nullptr; }

bool fi_group_held(INTEGER iseq) { return g_fihold.group != 0 && iseq == g_fihold.seq; }

int fi_held_read(INTEGER ucode, int lun, int recl, long rec, void* buf, int nbytes) {
  HeldUnit* u = unit_of(ucode);
  if (u == nullptr) return funit_read_rec(lun, rec, buf, nbytes);
  if (rec < 1 || nbytes < 0 || nbytes > recl) return kFuBadRecord;
  if (const char* r = held_record(*u, rec)) {
    std::memcpy(buf, r, static_cast<std::size_t>(nbytes));
    return kFuOk;
  }
  const long long off = static_cast<long long>(rec - 1) * recl;
  const long long file = funit_size(lun);
  if (off + nbytes <= file || nbytes == 0) return funit_read_rec(lun, rec, buf, nbytes);
  // Past the file's end: the zeros between it and a record written later.
  if (off + nbytes > u->end) return kFuPastEnd;
  std::memset(buf, 0, static_cast<std::size_t>(nbytes));
  return kFuOk;
}

int fi_held_write(INTEGER ucode, int lun, int recl, long rec, const void* buf, int nbytes) {
  HeldUnit* u = unit_of(ucode);
  if (u == nullptr) return funit_write_rec(lun, rec, buf, nbytes);
  if (rec < 1 || nbytes < 0 || nbytes > recl) return kFuBadRecord;
  const auto i = static_cast<std::size_t>(rec - 1);
  if (i >= u->rec.size()) u->rec.resize(i + 1);
  std::unique_ptr<char[]>& r = u->rec[i];
  if (!r) {
    FiHoldBlock& h = g_fihold;
    if (h.bytes + recl > h.limit) return kFiHeldFull;
    // The whole record: what the file holds of it, then zeros.
    r = std::make_unique<char[]>(static_cast<std::size_t>(recl));
    const long long off = static_cast<long long>(i) * recl;
    const long long have = std::clamp<long long>(funit_size(lun) - off, 0, recl);
    if (have > 0) {
      const int rc = funit_read_rec(lun, rec, r.get(), static_cast<int>(have));
      if (rc != kFuOk) {
        r.reset();
        return rc;
      }
    }
    h.bytes += recl;
    u->end = std::max(u->end, off + recl);
  }
  std::memcpy(r.get(), buf, static_cast<std::size_t>(nbytes));
  return kFuOk;
}

long long fi_held_size(INTEGER ucode, int lun) {
  const long long file = funit_size(lun);
  const HeldUnit* u = unit_of(ucode);
  return u == nullptr ? file : std::max(file, u->end);
}

void fi_held_attach(INTEGER igroup, INTEGER iseq) {
  FiHoldBlock& h = g_fihold;
  if (igroup != h.want || igroup == 0) return;
  fi_held_reset();
  h.group = igroup;
  h.seq = iseq;
}

void fi_held_detach(INTEGER iseq) {
  if (g_fihold.group != 0 && iseq == g_fihold.seq) fi_held_reset();
}

void fi_held_reset() {
  for (HeldUnit& u : g_held) u = HeldUnit();
  g_fihold.group = 0;
  g_fihold.seq = 0;
  g_fihold.bytes = 0;
}

}  // namespace tvx
