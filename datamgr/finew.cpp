#include "datamgr/finew.hpp"

#include <algorithm>

#include "datamgr/fiatch.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/trbeg.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {

// Records of r words that hold length words.
inline INTEGER records(INTEGER length, INTEGER r) {
  return static_cast<INTEGER>((static_cast<long long>(length) + r - 1) / r);
}

inline INTEGER unit_of(INTEGER addr) { return addr / kFiAddrUnit; }
inline INTEGER record_of(INTEGER addr) { return addr % kFiAddrUnit; }

// Last hole slot in use; the unit slots 1..9 always count.
int top() { return std::max<INTEGER>(g_fi.nh(), fst::kUnitSlots); }

// True when records rec..rec+nrec-1 of unit code ucode meet a hole.
bool meets_hole(INTEGER ucode, INTEGER rec, INTEGER nrec) {
  FiTables& t = g_fi;
  for (int i = 1; i <= fst::kSlots; ++i) {
    const INTEGER sz = t.hsize(i), ad = t.haddr(i);
    if (sz <= 0 || ad == 0 || unit_of(ad) != ucode) continue;
    const long long hr = record_of(ad);
    if (rec < hr + sz && hr < static_cast<long long>(rec) + nrec) return true;
  }
  return false;
}

// Checks the free-space table just read for group gid of n units: the slot
// count, every size, every hole inside a unit of the group (never over
// records 1 and 2 of unit 1, unit u's largest hole in slot u) and no two
// holes overlapping. A table that fails ends the run.
void check_table(INTEGER gid, INTEGER n) {
  FiTables& t = g_fi;
  auto bad = [gid](int word, INTEGER value) {
    FIABRT(kFiErrBadFreeTable, "FISTA1", " ", gid, word, value);
  };
  if (t.nh() < 0 || t.nh() > fst::kSlots) bad(fst::kCount, t.nh());
  struct Hole {
    INTEGER addr, size;
    int slot;
  } h[fst::kSlots];
  int m = 0;
  for (int i = 1; i <= fst::kSlots; ++i) {
    const INTEGER sz = t.hsize(i), ad = t.haddr(i);
    if (sz < 0) bad(fst::kSize + i, sz);
    if (sz == 0 || ad == 0) continue;  // holds no space
    const INTEGER unit = unit_of(ad) - 10 * gid, rec = record_of(ad);
    const bool outside = ad < 0 || unit < 1 || unit > n || rec < 1 || (unit == 1 && rec <= 2) ||
                         rec > kFiMaxRecord - sz + 1 || (i <= fst::kUnitSlots && unit != i);
    if (outside) bad(fst::kAddr + i, ad);
    h[m++] = {ad, sz, i};
  }
  std::sort(h, h + m, [](const Hole& a, const Hole& b) { return a.addr < b.addr; });
  for (int j = 1; j < m; ++j)
    if (static_cast<long long>(h[j - 1].addr) + h[j - 1].size > h[j].addr)
      bad(fst::kAddr + h[j].slot, h[j].addr);
}

}  // namespace

void FINEW(INTEGER iucode, INTEGER length, INTEGER& iu, INTEGER& iblk) {
  FiTables& t = g_fi;
  if (TRBEG(kTrEnter, t.trc_all, "FINEW")) {
    fi_trace_names("IN", {"IUCODE", "LENGTH"});
    fi_trace_values("", {iucode, length});
    TREND();
  }
  const INTEGER seq = t.outgrp;
  if (seq < 1) FIABRT(27, "FINEW", " ", kNone);
  // The cheapest candidate unit whose largest hole takes the block.
  auto cheapest = [&]() -> INTEGER {
    INTEGER best = 0;
    long long best_cost = 0;
    for (INTEGER k = t.first(seq); k <= t.last(seq); ++k) {
      const FiUnitSlot& s = t.u(k);
      if (iucode != kFiNoUnitCode && s.ucode != iucode) continue;
      const INTEGER nwrite = records(length, s.recl);
      if (nwrite > t.hsize(s.ucode % 10)) continue;
      const long long cost = static_cast<long long>(t.cost) * nwrite +
                             (static_cast<long long>(s.recl) * nwrite - length);
      if (best == 0 || cost <= best_cost) {
        best = k;
        best_cost = cost;
      }
    }
    return best;
  };
  INTEGER k = cheapest();
  if (k == 0) {
    FISORT(false);
    k = cheapest();
  }
  if (k == 0) FIABRT(29, "FINEW", " ", length);
  const FiUnitSlot& s = t.u(k);
  const INTEGER nwrite = records(length, s.recl);
  FIFIT(nwrite, s.recl, length);
  // The block takes the front of the last hole of that unit that holds it.
  int hole = 0;
  for (int i = top(); i >= 1 && hole == 0; --i)
    if (t.hsize(i) >= nwrite && unit_of(t.haddr(i)) == s.ucode) hole = i;
  if (hole == 0) FIABRT(29, "FINEW", " ", length);
  iblk = t.haddr(hole);
  t.haddr(hole) += nwrite;
  t.hsize(hole) -= nwrite;
  iu = k;
  if (TRBEG(kTrLeave, t.trc_all, "FINEW")) {
    fi_trace_names("OUT", {"IU", "IBLK"});
    fi_trace_values("", {iu, iblk});
    TREND();
  }
}

void FILFRE(INTEGER lentot, INTEGER& iblk) {
  FiTables& t = g_fi;
  fi_enter("FILFRE");
  if (TRBEG(kTrEnter, t.trc_all, "FILFRE")) {
    fi_trace_names("IN", {"LENTOT", "IBLK"});
    fi_trace_values("", {lentot, iblk});
    TREND();
  }
  if (lentot < 1) FIABRT(9, "FILFRE", " ", lentot, iblk);
  INTEGER inew = 0, iucode = 0, iu = 0;
  FICHEK(4, lentot, iblk, inew, iucode, iu);
  const INTEGER nrec = records(lentot, t.u(iu).recl), rec = record_of(iblk);
  // A hole over the group's own records, past the unit's last record or over
  // another hole would hand the same records out twice.
  if ((iucode % 10 == 1 && rec <= 2) || rec > kFiMaxRecord - nrec + 1 ||
      meets_hole(iucode, rec, nrec))
    FIABRT(9, "FILFRE", " ", lentot, iblk);
  if (t.nh() > fst::kSlots - 1) {
    FISORT(true);
    // A sort that found no hole left every slot empty: start afresh.
    if (t.nh() > fst::kSlots - 1) t.nh() = fst::kUnitSlots;
  }
  const int slot = top() + 1;
  t.nh() = slot;
  t.hsize(slot) = nrec;
  t.haddr(slot) = iblk;
  iblk = kNone;
  if (TRBEG(kTrLeave, t.trc_all, "FILFRE")) {
    fi_trace_names("OUT", {"NH", "SIZE"});
    fi_trace_values("", {t.nh(), nrec});
    TREND();
  }
}

void FISORT(bool lshort) {
  FiTables& t = g_fi;
  struct Entry {
    INTEGER size = 0, addr = 0;
  };
  // Slots in address order (stable insertion sort).
  int order[fst::kSlots];
  for (int i = 0; i < fst::kSlots; ++i) {
    int j = i;
    for (; j > 0 && t.haddr(order[j - 1]) > t.haddr(i + 1); --j) order[j] = order[j - 1];
    order[j] = i + 1;
  }
  Entry e[fst::kSlots];
  int m = 0;
  for (int slot : order)
    if (t.hsize(slot) != 0 && t.haddr(slot) != 0) e[m++] = {t.hsize(slot), t.haddr(slot)};
  for (int i = 1; i <= fst::kSlots; ++i) t.hsize(i) = t.haddr(i) = 0;
  if (m == 0) return;

  // Adjacent holes merge into the later one.
  for (int i = 0; i + 1 < m; ++i) {
    if (static_cast<long long>(e[i].addr) + e[i].size == e[i + 1].addr) {
      e[i + 1] = {e[i].size + e[i + 1].size, e[i].addr};
      e[i] = Entry();
    }
  }
  // Each unit's largest hole (the first of equal ones) to its own slot.
  bool taken[fst::kSlots] = {};
  for (int u = 1; u <= fst::kUnitSlots; ++u) {
    int best = -1;
    for (int i = 0; i < m; ++i)
      if (!taken[i] && e[i].size > 0 && unit_of(e[i].addr) % 10 == u &&
          (best < 0 || e[i].size > e[best].size))
        best = i;
    if (best >= 0) {
      t.hsize(u) = e[best].size;
      t.haddr(u) = e[best].addr;
      taken[best] = true;
    }
  }
  // The rest by decreasing size, as many as the table keeps.
  Entry rest[fst::kSlots];
  int nr = 0;
  for (int i = 0; i < m; ++i)
    if (!taken[i]) rest[nr++] = e[i];
  std::stable_sort(rest, rest + nr, [](const Entry& a, const Entry& b) { return a.size > b.size; });
  const int keep = std::min(nr, lshort ? fst::kKeepShort : fst::kKeepLong);
  t.nh() = fst::kUnitSlots;
  for (int j = 0; j < keep; ++j) {
    const int slot = fst::kUnitSlots + 1 + j;
    t.hsize(slot) = rest[j].size;
    t.haddr(slot) = rest[j].addr;
    if (rest[j].size != 0) ++t.nh();
  }
}

void FIFIT(INTEGER nrec, INTEGER lrec, INTEGER length) {
  FiTables& t = g_fi;
  if (t.outgrp < 1) return;
  FiAllocStats& a = Vec<FiAllocStats>(t.alloc, kFiGroups)(t.outgrp);
  ++a.requests;
  a.records += nrec;
  a.words += nrec * lrec;
  a.requested += length;
  auto size_class = [](INTEGER w) {
    int c = 0;
    while (c < kFiMaxSizeCode && w > fi_recl(c + 1)) ++c;
    return c;  // kFiMaxSizeCode: longer than the longest record
  };
  const int lc = size_class(length);
  if (lc < kFiMaxSizeCode)
    ++a.len_class[lc];
  else
    ++a.len_longer;
  const int rc = size_class(lrec);
  if (rc < kFiMaxSizeCode) ++a.recl_class[rc];
  long long cost[kFiMaxSizeCode];
  for (int c = 0; c < kFiMaxSizeCode; ++c) {
    const INTEGER r = fi_recl(c + 1);
    cost[c] = static_cast<long long>(records(length, r)) * (r + t.cost) - length;
  }
  int best = 0;
  for (int c = 1; c < kFiMaxSizeCode; ++c)
    if (cost[c] < cost[best]) best = c;
  int second = best == 0 ? 1 : 0;
  for (int c = 0; c < kFiMaxSizeCode; ++c)
    if (c != best && cost[c] < cost[second]) second = c;
  ++a.best[best];
  ++a.second[second];
}

void FISTA2(INTEGER iseq, INTEGER istnew) {
  FiTables& t = g_fi;
  if (iseq < 1 || iseq > kFiGroups || t.first(iseq) == 0 || t.u(t.first(iseq)).group < 1)
    FIABRT(11, "FISTA2", " ", iseq);
  const INTEGER gid = t.u(t.first(iseq)).group;
  for (int s = 1; s <= kFiGroups; ++s) {
    const INTEGER f = t.first(s);
    if (s == iseq || f == 0) continue;
    const INTEGER st = t.u(f).status;
    if (t.u(f).group == gid) {
      // Only activating a group retires its other attachments: detaching an
      // earlier one leaves the newest active.
      if (istnew >= kFiAttached) FISTA1(s, f, t.last(s), st, kFiInactive);
    } else if (istnew == kFiOutput && st == kFiOutput) {
      FISTA1(s, f, t.last(s), kFiOutput, kFiAttached);
    }
  }
  const INTEGER f = t.first(iseq);
  FISTA1(iseq, f, t.last(iseq), t.u(f).status, istnew);
}

void FISTA1(INTEGER iseq, INTEGER iufirst, INTEGER iulast, INTEGER istold, INTEGER istnew) {
  FiTables& t = g_fi;
  if (fi_trace_leaf("FISTA1", nullptr)) {
    fi_trace_names("IN", {"ISEQ", "IUFIRST", "IULAST", "ISTOLD", "ISTNEW"});
    fi_trace_values("", {iseq, iufirst, iulast, istold, istnew});
    TREND();
  }
  const FiUnitSlot& u1 = t.u(iufirst);
  if (istold != istnew) {
    const INTEGER b = u1.ucode * kFiAddrUnit;
    if (istnew == kFiOutput) {
      if (u1.access == kFiReadOnly) FIABRT(30, "FISTA1", " ", u1.group);
      FIURN(iufirst, b + 2, t.fst, fst::kWords);
      check_table(u1.group, iulast - iufirst + 1);
    }
    if (istold == kFiOutput) {
      FIURN(iufirst, b + 1, t.gdr, gdr::kWords);
      for (INTEGER iu = iufirst; iu <= iulast; ++iu) {
        const INTEGER st = t.u(iu).state;
        t.dw(gdr::kExists + 1 + (iu - iufirst)) = st == kFiClosed || st == kFiOpen ? 1 : 0;
      }
      FIUWN(iufirst, b + 1, t.gdr, gdr::kWords);
      FIUWN(iufirst, b + 2, t.fst, fst::kWords);
    }
  }
  for (INTEGER iu = iufirst; iu <= iulast; ++iu) t.u(iu).status = istnew;
  if (istold == kFiOutput) t.outgrp = 0;
  if (istnew == kFiOutput) t.outgrp = iseq;
}

}  // namespace tvx
