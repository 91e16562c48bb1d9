#include "datamgr/fileio.hpp"

#include <algorithm>
#include <cstring>

#include "datamgr/fiatch.hpp"
#include "datamgr/fihold.hpp"
#include "datamgr/trbeg.hpp"
#include "platform/funit.hpp"
#include "runtime/cpu.hpp"

namespace tvx {

FiCache g_ficache;

void fi_cache_clear() {
  g_ficache.addr = 0;
  g_ficache.nvalid = 0;
}

namespace {

// Forgets the cached record when it is record addr.
inline void cache_drop(INTEGER addr) {
  if (g_ficache.nvalid > 0 && g_ficache.addr == addr) fi_cache_clear();
}

inline bool cache_holds(INTEGER addr, INTEGER n) {
  return g_ficache.nvalid >= n && g_ficache.addr == addr;
}

// One record of unit slot iu between buf and the file; kind is the record
// counter of the transfer.
void transfer(int kind, Str name, INTEGER iu, INTEGER iblk, INTEGER* in, const INTEGER* out,
              INTEGER nwords) {
  FiTables& t = g_fi;
  FiUnitSlot& s = t.u(iu);
  if (fi_trace_leaf(name, &t.trc_rec)) {
    fi_trace_names("IN", {"IU", "IBLK", "NWORDS", "UNIT"});
    fi_trace_values("", {iu, iblk, nwords, s.ucode});
    TREND();
  }
  ++t.recs(s.seq, kind);
  if (s.state != kFiOpen) FIUO(iu);
  const INTEGER n = std::max<INTEGER>(nwords, 0);
  const long rec = iblk % kFiAddrUnit;
  const int nbytes = n * static_cast<int>(sizeof(INTEGER));
  const int recl = s.recl * static_cast<int>(sizeof(INTEGER));
  int rc = kFuOk;
  if (in) {
    rc = fi_held_read(s.ucode, s.lun, recl, rec, in, nbytes);
  } else {
    FiWriteFault& f = g_fi_write_fault;
    ++f.writes;
    rc = f.writes_left >= 0 && f.writes_left-- == 0
             ? kFuWriteErr
             : fi_held_write(s.ucode, s.lun, recl, rec, out, nbytes);
  }
  if (rc == kFiHeldFull)
    FIABRT(kFiErrHeldBound, name, s.name, static_cast<INTEGER>(std::min(g_fihold.bytes, kFiHoldLimit)),
           static_cast<INTEGER>(std::min(g_fihold.limit, kFiHoldLimit)), iblk);
  if (rc != kFuOk) FIABRT(in ? 22 : 23, name, s.name, rc, s.lun, s.ucode, iblk, nwords);
}

}  // namespace

void FIURN(INTEGER iu, INTEGER iblk, INTEGER* buf, INTEGER nwords) {
  StatCall stat(kFiStatRead);
  transfer(kFiRecRead, "FIURN", iu, iblk, buf, nullptr, nwords);
}

void FIUAN(INTEGER iu, INTEGER iblk, const INTEGER* buf, INTEGER nwords) {
  StatCall stat(kFiStatNew);
  transfer(kFiRecNew, "FIUAN", iu, iblk, nullptr, buf, nwords);
}

void FIUWN(INTEGER iu, INTEGER iblk, const INTEGER* buf, INTEGER nwords) {
  StatCall stat(kFiStatRewrite);
  transfer(kFiRecRewrite, "FIUWN", iu, iblk, nullptr, buf, nwords);
}

void FILEIO(INTEGER iopt, INTEGER* buf, INTEGER lendat, INTEGER lentot, INTEGER& iblk) {
  StatCall stat(kFiStatFileio);
  FiTables& t = g_fi;
  fi_enter("FILEIO");
  if (TRBEG(kTrEnter, t.trc_all, "FILEIO")) {
    fi_trace_names("IN", {"IOPT", "LENDAT", "LENTOT", "IBLK"});
    fi_trace_values("", {iopt, lendat, lentot, iblk});
    TREND();
  }
  if (lentot < lendat || lentot < 1 || lendat < 1 || (iopt != kFiRead && iopt != kFiWrite))
    FIABRT(15, "FILEIO", " ", iopt, lendat, lentot, iblk);
  INTEGER inew = 0, iucode = 0, iu = 0;
  FICHEK(iopt, lentot, iblk, inew, iucode, iu);

  const INTEGER r = t.u(iu).recl;
  INTEGER addr = iblk;
  for (long long done = 0; done < lendat; done += r, ++addr) {
    const INTEGER n = static_cast<INTEGER>(std::min<long long>(r, lendat - done));
    if (iopt == kFiRead) {
      FIURN(iu, addr, buf + done, n);
    } else {
      if (inew == 1)
        FIUAN(iu, addr, buf + done, n);
      else
        FIUWN(iu, addr, buf + done, n);
      cache_drop(addr);
    }
  }
  if (TRBEG(kTrLeave, t.trc_all, "FILEIO")) {
    fi_trace_names("OUT", {"IBLK", "IU"});
    fi_trace_values("", {iblk, iu});
    TREND();
  }
}

void fi_check_extent(INTEGER iblk, INTEGER nwords) {
  if (nwords < 1) FIABRT(15, "FILEIO", " ", kFiRead, nwords, nwords, iblk);
  INTEGER inew = 0, iucode = 0, iu = 0, blk = iblk;
  FICHEK(kFiRead, nwords, blk, inew, iucode, iu);
  FiUnitSlot& s = g_fi.u(iu);
  if (s.state != kFiOpen) FIUO(iu);
  const long long rec = iblk % kFiAddrUnit;
  const long long bytes = ((rec - 1) * s.recl + nwords) * static_cast<long long>(sizeof(INTEGER));
  if (bytes > fi_held_size(s.ucode, s.lun)) FIABRT(2, "FILEIO", " ", iblk);
}

void FILPRT(INTEGER iopt, INTEGER* buf, INTEGER lendat, INTEGER lenuse, INTEGER lentot,
            INTEGER iblk, INTEGER ispos) {
  StatCall stat(kFiStatPartial);
  FiTables& t = g_fi;
  FiCache& c = g_ficache;
  fi_enter("FILPRT");
  if (TRBEG(kTrEnter, t.trc_all, "FILPRT")) {
    fi_trace_names("IN", {"IOPT", "LENDAT", "LENUSE", "IBLK", "ISPOS"});
    fi_trace_values("", {iopt, lendat, lenuse, iblk, ispos});
    TREND();
  }
  // The last word moved, in 64 bits: a huge request must not wrap.
  const long long end = static_cast<long long>(ispos) + lendat - 1;
  const bool bad = ispos < 1 || lenuse < 1 || lendat < 1 || lenuse > lentot ||
                   (iopt == kFiRead && end > lenuse) ||
                   (iopt == kFiWrite && (ispos > lenuse + 1 || end > lentot)) ||
                   (iopt != kFiRead && iopt != kFiWrite);
  if (bad) FIABRT(16, "FILPRT", " ", iopt, lendat, lenuse, iblk, ispos);
  INTEGER inew = 0, iucode = 0, iu = 0, blk = iblk;
  FICHEK(iopt == kFiRead ? 1 : 4, lenuse, blk, inew, iucode, iu);

  const INTEGER r = t.u(iu).recl;
  const INTEGER k = (ispos - 1) / r;  // record of word ispos
  const INTEGER p = ispos - k * r;    // its position there
  INTEGER a = iblk + k;
  INTEGER left = lendat + p - 1;      // words from the start of record a to the last one moved
  INTEGER* at = buf;                  // next caller word

  if (iopt == kFiRead) {
    if (p != 1) {
      const INTEGER n = std::min(r, left);
      if (!cache_holds(a, n)) {
        FIURN(iu, a, c.buf, n);
        c.addr = a;
        c.nvalid = n;
      }
      std::memcpy(at, c.buf + (p - 1), sizeof(INTEGER) * static_cast<std::size_t>(n - p + 1));
      at += n - p + 1;
      ++a;
      left -= r;
    }
    for (; left > 0; ++a, left -= r) {
      const INTEGER n = std::min(r, left);
      FIURN(iu, a, at, n);
      cache_drop(a);
      at += n;
    }
  } else {
    INTEGER valid = lenuse - k * r;  // words of data from the start of record a onward
    // Record a gets words 1..nw of the cache, read first as far as it holds
    // data, with the caller's words from position p on.
    auto merge = [&](INTEGER pos, INTEGER nw) {
      const INTEGER nv = std::min(r, valid);
      const INTEGER m = std::max(nv, nw);
      if (nv > 0 && !cache_holds(a, nv)) {
        FIURN(iu, a, c.buf, nv);
        c.addr = a;
        c.nvalid = nv;
      }
      const INTEGER moved = nw - pos + 1;
      std::memcpy(c.buf + (pos - 1), at, sizeof(INTEGER) * static_cast<std::size_t>(moved));
      at += moved;
      FIUWN(iu, a, c.buf, m);
      c.addr = a;
      c.nvalid = m;
    };
    if (p != 1) {
      merge(p, std::min(r, left));
      ++a;
      left -= r;
      valid -= r;
    }
    // Records filled, or with no data beyond the new words, go straight.
    while (left > 0 && (valid <= left || r <= left)) {
      const INTEGER n = std::min(r, left);
      FIUWN(iu, a, at, n);
      cache_drop(a);
      at += n;
      ++a;
      left -= n;
      valid -= n;
    }
    // The last record keeps data after the new words.
    if (left > 0) merge(1, std::min(r, left));
  }
  if (TRBEG(kTrLeave, t.trc_all, "FILPRT")) TREND();
}

}  // namespace tvx
