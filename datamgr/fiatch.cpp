#include "datamgr/fiatch.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/fihold.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/finew.hpp"
#include "datamgr/trbeg.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/chstor.hpp"
#include "runtime/cpu.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

namespace {

constexpr char kUnitDigits[] = "123456789";

// Word 1 of a record written with the other byte order.
INTEGER swapped(INTEGER w) {
  const std::uint32_t u = static_cast<std::uint32_t>(w);
  return static_cast<INTEGER>((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) |
                              (u << 24));
}

// Record-size code of a record length: 1 up to 125 words, else the nearest
// whole number to log2(length / 125) plus 1.
INTEGER size_code(INTEGER recl) {
  const double q = static_cast<double>(recl) / kFiRecBase;
  return q <= 1.0 ? 1 : static_cast<INTEGER>(std::lround(std::log2(q))) + 1;
}

bool valid_recl(INTEGER recl) {
  for (INTEGER c = 1; c <= kFiMaxSizeCode; ++c)
    if (recl == fi_recl(c)) return true;
  return false;
}

// Unit k's file name: the stem and the unit digit.
void unit_name(FiUnitSlot& s, Str stem, int k) {
  s.name.blank();
  Txt n = s.name.txt();
  std::copy(stem.begin(), stem.end(), n.begin());
  n[stem.size()] = Vec<const char>(kUnitDigits, 9)(k);
}

// Writes what the open files of group seq hold (funit_hold_writes) as one
// change; a change that cannot be written leaves the files as they were and
// ends the run, naming the reason.
void commit_group(int seq) {
  FiTables& t = g_fi;
  int luns[kFiGroupUnits] = {};
  int n = 0;
  for (INTEGER iu = t.first(seq); iu <= t.last(seq); ++iu) {
    const FiUnitSlot& s = t.u(iu);
    if (s.state == kFiOpen && s.lun >= 1 && funit_holds(s.lun) && n < kFiGroupUnits) luns[n++] = s.lun;
  }
  if (n == 0) return;
  std::string stem(ftrim(t.u(t.first(seq)).name.view()));  // unit 1: the stem and its digit
  stem.pop_back();
  const std::string journal = fi_journal_name(stem);
  if (funit_commit(luns, n, journal) != kFuOk)
    FIABRT(kFiErrNotSaved, "FIDTCH", funit_error().empty() ? Str(journal) : funit_error());
}

// An earlier attachment of group id igroup stops being active and its files
// are closed (kept), its tables written back first when it is the output
// group; its slots stay until it is detached.
void retire_earlier(INTEGER igroup) {
  FiTables& t = g_fi;
  for (int s = 1; s <= kFiGroups; ++s) {
    const INTEGER f = t.first(s);
    if (f == 0 || t.u(f).group != igroup) continue;
    FISTA1(s, f, t.last(s), t.u(f).status, kFiInactive);
    commit_group(s);
    for (INTEGER iu = f; iu <= t.last(s); ++iu) FIUC(iu, 3);
  }
}

}  // namespace

namespace {

// A group whose description record carries the set mark: record 1 of each
// other unit whose file exists must hold the same mark and stamp, else that
// file was written with another set (a file of another build put beside
// the others, or a set caught while a writer replaced it file by file) and
// the group is damaged. The description record is in t.gdr; the units of
// the group are the n slots from iu1.
void check_one_set(FiTables& t, INTEGER iu1, INTEGER n) {
  if (t.dw(gdr::kSetMarkWord) != gdr::kSetMark) return;
  for (INTEGER k = 2; k <= n; ++k) {
    const FiUnitSlot& s = t.u(iu1 + k - 1);
    if (s.state == kFiNotCreated) continue;
    INTEGER words[gdr::kSetWords] = {};
    FIURN(iu1 + k - 1, s.ucode * kFiAddrUnit + 1, words, gdr::kSetWords);
    if (!std::equal(words, words + gdr::kSetWords, t.gdr + (gdr::kSetMarkWord - 1)))
      FIABRT(kFiErrMixedSet, "FIATCH", s.name, s.ucode);
  }
}

}  // namespace

void FIATCH(INTEGER igroup, INTEGER& iseq, INTEGER irsiz1, INTEGER irw, INTEGER lun,
            Str fullname, Str shortname, Txt file, Txt levl, Txt desc, INTEGER& iumlen,
            INTEGER& iumpnt) {
  FiTables& t = g_fi;
  fi_enter("FIATCH");
  if (TRBEG(kTrEnter, t.trc_all, "FIATCH")) {
    fi_trace_names("IN", {"IGROUP", "IRSIZ1", "IRW", "LUN"});
    fi_trace_values("", {igroup, irsiz1, irw, lun});
    t.text.assign("NAME");
    fmove(fsub(t.text.txt(), 7, t.text.size()), shortname);
    TRLINE();
    TREND();
  }
  // A group id whose block addresses would not fit an INTEGER names no group.
  if (igroup < 1 || igroup > kFiMaxGroupId)
    FIABRT(24, "FIATCH", " ", igroup, kUndefInt, kUndefInt, kUndefInt);
  int seq = 0;
  for (int s = kFiGroups; s >= 1; --s)
    if (t.first(s) == 0) seq = s;
  if (seq == 0) FIABRT(25, "FIATCH", " ", igroup, kFiGroups);
  if (t.nunits + 1 > kFiSlots) FIABRT(26, "FIATCH", " ", igroup, 1, t.nunits, kFiSlots);
  if (irsiz1 < 1 || irsiz1 > kFiMaxSizeCode)
    FIABRT(17, "FIATCH", " ", 10 * igroup + 1, irsiz1, kFiMaxSizeCode);
  const INTEGER asked = (irw == 2 || irw == 20 || irw == 21 || irw == 22) ? kFiReadWrite
                                                                          : kFiReadOnly;
  Str stem = ftrim(fullname);
  if (stem.empty()) stem = Str(" ");
  if (stem.size() + 1 > kFiNameLen)
    FIABRT(kFiErrNameLong, "FIATCH", fullname, kFiNameLen, static_cast<INTEGER>(stem.size() + 1));

  retire_earlier(igroup);

  // A journal beside the files is a detach cut short: a writer of the group
  // takes the files back to their state before it. An attach that reads, or
  // holds its writes, runs no recovery: it changes no file, whatever lies
  // beside the group's files.
  if (asked == kFiReadWrite && igroup != g_fihold.want && fi_recover(stem) != kFuOk)
    FIABRT(kFiErrRestore, "FIATCH", funit_error().empty() ? Str(fi_journal_name(stem)) : funit_error());

  // Unit 1, then its group description record.
  const INTEGER iu1 = ++t.nunits;
  FiUnitSlot& u1 = t.u(iu1);
  u1 = FiUnitSlot();
  u1.seq = seq;
  u1.group = igroup;
  u1.ucode = 10 * igroup + 1;
  u1.lun = lun;
  u1.recl = fi_recl(irsiz1);
  u1.state = kFiClosed;
  u1.access = asked;
  u1.status = kFiInactive;
  u1.rsize = irsiz1;
  unit_name(u1, stem, 1);
  fi_held_attach(igroup, seq);
  FIURN(iu1, u1.ucode * kFiAddrUnit + 1, t.gdr, gdr::kWords);

  if (t.dw(gdr::kGroup) != igroup || t.dw(gdr::kRecl + 1) != u1.recl) {
    const INTEGER code = swapped(t.dw(gdr::kGroup)) == igroup ? 31 : 24;
    FIABRT(code, "FIATCH", " ", igroup, t.dw(gdr::kGroup), u1.recl, t.dw(gdr::kRecl + 1));
  }
  // Every count and length of the record is checked before it is used.
  const INTEGER n = t.dw(gdr::kUnits);
  if (n < 1 || n > kFiGroupUnits) FIABRT(kFiErrBadGroup, "FIATCH", " ", igroup, gdr::kUnits, n);
  if (t.nunits + n > kFiSlots) FIABRT(26, "FIATCH", " ", igroup, n, t.nunits, kFiSlots);
  for (int k = 2; k <= n; ++k) {
    const INTEGER recl = t.dw(gdr::kRecl + k), exists = t.dw(gdr::kExists + k);
    if (!valid_recl(recl)) FIABRT(kFiErrBadGroup, "FIATCH", " ", igroup, gdr::kRecl + k, recl);
    if (exists != 0 && exists != 1)
      FIABRT(kFiErrBadGroup, "FIATCH", " ", igroup, gdr::kExists + k, exists);
  }

  t.first(seq) = iu1;
  t.last(seq) = iu1 + n - 1;
  const INTEGER access = t.dw(gdr::kReadOnly) == 1 ? kFiReadOnly : asked;
  for (int k = 2; k <= n; ++k) {
    FiUnitSlot& s = t.u(++t.nunits);
    s = FiUnitSlot();
    s.seq = seq;
    s.group = igroup;
    s.ucode = 10 * igroup + k;
    s.lun = lun >= 0 ? lun + k - 1 : lun;
    s.recl = t.dw(gdr::kRecl + k);
    s.state = t.dw(gdr::kExists + k);
    s.access = access;
    s.status = kFiInactive;
    s.rsize = size_code(s.recl);
    unit_name(s, stem, k);
  }
  u1.state = kFiOpen;
  u1.access = access;
  check_one_set(t, iu1, n);
  FISTA2(seq, asked == kFiReadWrite ? kFiOutput : kFiAttached);

  INTEGER ierr = 0;
  CHRETR(file, t.gdr + (gdr::kFileText - 1), gdr::kFileWords, ierr);
  CHRETR(levl, t.gdr + (gdr::kLevelText - 1), gdr::kLevelWords, ierr);
  CHRETR(desc, t.gdr + (gdr::kDescText - 1), gdr::kDescWords, ierr);
  iumlen = t.dw(gdr::kMasterLen);
  iumpnt = t.dw(gdr::kMasterPtr);
  iseq = seq;
  if (TRBEG(kTrLeave, t.trc_all, "FIATCH")) {
    fi_trace_names("OUT", {"ISEQ", "NUNITS", "IUMLEN", "IUMPNT"});
    fi_trace_values("", {iseq, n, iumlen, iumpnt});
    TREND();
  }
}

void FIDTCH(INTEGER iseq, INTEGER iclose) {
  StatCall stat(kFiStatDetach);
  FiTables& t = g_fi;
  fi_enter("FIDTCH");
  if (TRBEG(kTrEnter, t.trc_all, "FIDTCH")) {
    fi_trace_names("IN", {"ISEQ", "ICLOSE"});
    fi_trace_values("", {iseq, iclose});
    TREND();
  }
  if (iseq < 1 || iseq > kFiGroups || t.first(iseq) == 0 || t.u(t.first(iseq)).group < 1)
    FIABRT(11, "FIDTCH", " ", iseq);
  FISTA2(iseq, kFiInactive);  // the group's tables written back
  if (iclose == 3) commit_group(iseq);
  const INTEGER f = t.first(iseq), l = t.last(iseq), n = l - f + 1;
  for (INTEGER iu = f; iu <= l; ++iu) {
    FIUC(iu, iclose);
    // The cached record of a detached file would be stale for a group
    // attached later under the same unit codes.
    if (g_ficache.nvalid > 0 && g_ficache.addr / kFiAddrUnit == t.u(iu).ucode) fi_cache_clear();
  }
  fi_held_detach(iseq);
  for (INTEGER iu = l + 1; iu <= t.nunits; ++iu) t.u(iu - n) = t.u(iu);
  for (INTEGER iu = t.nunits - n + 1; iu <= t.nunits; ++iu) t.u(iu) = FiUnitSlot();
  t.nunits -= n;
  t.first(iseq) = 0;
  t.last(iseq) = 0;
  for (int s = 1; s <= kFiGroups; ++s) {
    if (t.first(s) > l) {
      t.first(s) -= n;
      t.last(s) -= n;
    }
  }
  if (TRBEG(kTrLeave, t.trc_all, "FIDTCH")) TREND();
}

void FIUO(INTEGER iu) {
  FiTables& t = g_fi;
  FiUnitSlot& s = t.u(iu);
  if (fi_trace_leaf("FIUO", &t.trc_open)) {
    fi_trace_names("IN", {"IU", "UNIT", "LUN", "STATE"});
    fi_trace_values("", {iu, s.ucode, s.lun, s.state});
    TREND();
  }
  if (s.lun < 0) FIGET2(1, s.lun, kFiSystem);
  // A held unit whose file the group has not created reads as an empty
  // file: its records stay in memory and no file is made for it (its unit
  // number stays unconnected until the close gives it back).
  if (s.state == kFiNotCreated && fi_held(s.ucode) && fsub(s.name.view(), 1, 7) != "SCRATCH") {
    s.state = kFiOpen;
    return;
  }
  FuOpen how;
  how.form = FuForm::Unformatted;
  how.access = FuAccess::Direct;
  how.recl = s.recl * static_cast<int>(sizeof(INTEGER));
  // A unit whose writes are held is never written: its file is read only.
  how.action = s.access == kFiReadOnly || fi_held(s.ucode) ? FuAction::Read : FuAction::ReadWrite;
  // Only a writer creates a file the group lacks; a reader's missing file
  // is one not found.
  if (fsub(s.name.view(), 1, 7) == "SCRATCH")
    how.status = FuStatus::Scratch;
  else
    how.status = s.state == kFiNotCreated && how.action != FuAction::Read ? FuStatus::Unknown
                                                                           : FuStatus::Old;
  const int rc = funit_open(s.lun, s.name.view(), how);
  if (rc == kFuNotFound) FIABRT(19, "FIUO", s.name);
  if (rc == kFuNoMemory) FIABRT(kFiErrStorage, "FIUO", s.name, s.lun, s.ucode);
  if (rc != kFuOk) FIABRT(21, "FIUO", s.name, rc, s.lun, s.ucode);
  s.state = kFiOpen;
}

std::string fi_journal_name(Str stem) {
  std::string j(ftrim(stem));
  j += 'j';
  return j;
}

namespace {

// The group's own files: the stem's last path part and a unit digit.
std::array<std::string, kFiGroupUnits> own_files(Str stem) {
  const std::string full(ftrim(stem));
  const std::size_t slash = full.rfind('/');
  const std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
  std::array<std::string, kFiGroupUnits> own;
  for (int k = 0; k < kFiGroupUnits; ++k) own[static_cast<std::size_t>(k)] = base + kUnitDigits[k];
  return own;
}

}  // namespace

int fi_recover(Str stem) { return funit_recover(fi_journal_name(stem), own_files(stem)); }

int fi_discard(Str stem) { return funit_discard(fi_journal_name(stem), own_files(stem)); }

void FIUC(INTEGER iu, INTEGER iopt) {
  FiTables& t = g_fi;
  FiUnitSlot& s = t.u(iu);
  if (s.state != kFiOpen) return;
  if (fi_trace_leaf("FIUC", &t.trc_open)) {
    fi_trace_names("IN", {"IU", "UNIT", "LUN", "IOPT"});
    fi_trace_values("", {iu, s.ucode, s.lun, iopt});
    TREND();
  }
  const FuClose disp = s.del == 1 || iopt != 3 ? FuClose::Delete : FuClose::Keep;
  const int rc = funit_close(s.lun, disp);
  if (rc != kFuOk) FIABRT(20, "FIUC", s.name, rc, s.lun, s.ucode);
  FIFRE2(1, s.lun, kFiSystem);
  s.state = kFiClosed;
}

void FICHEK(INTEGER iopt, INTEGER length, INTEGER& iblk, INTEGER& inew, INTEGER& iucode,
            INTEGER& iu) {
  FiTables& t = g_fi;
  iucode = iblk / kFiAddrUnit;
  const INTEGER rec = iblk % kFiAddrUnit;
  iu = 0;
  for (int k = 1; k <= t.nunits; ++k)
    if (t.u(k).status >= kFiAttached && t.u(k).ucode == iucode) iu = k;
  const bool none = iblk == kNone;
  const bool not_output = iu != 0 && t.u(iu).status < kFiOutput;
  switch (iopt) {
    case 1:
      if (none) FIABRT(2, "FICHEK", " ", iblk);
      if (iu == 0) FIABRT(3, "FICHEK", " ", iblk);
      if (rec == 0) FIABRT(2, "FICHEK", " ", iblk);
      break;
    case 2:
    case 3:
      if (none) {
        if (t.outgrp == 0) FIABRT(27, "FICHEK", " ", iblk);
      } else {
        if (iu == 0) FIABRT(6, "FICHEK", " ", iblk);
        if (not_output) FIABRT(7, "FICHEK", " ", iblk);
      }
      if (iopt == 3 && rec != 0) FIABRT(18, "FICHEK", " ", iblk);
      break;
    default:
      if (none) FIABRT(5, "FICHEK", " ", iblk);
      if (iu == 0) FIABRT(6, "FICHEK", " ", iblk);
      if (not_output) FIABRT(7, "FICHEK", " ", iblk);
      if (rec == 0) FIABRT(5, "FICHEK", " ", iblk);
      break;
  }
  inew = 0;
  if (rec == 0 || none) {
    FINEW(iucode, length, iu, iblk);
    inew = 1;
  }
}

// ---------------------------------------------------------------------------
// Sequential files.

void FIOPEN(INTEGER& lun, INTEGER itype, Str name) {
  FiTables& t = g_fi;
  fi_enter("FIOPEN");
  if (fi_trace_leaf("FIOPEN", &t.trc_open)) {
    fi_trace_names("IN", {"LUN", "ITYPE"});
    fi_trace_values("", {lun, itype});
    TREND();
  }
  if (lun >= 1 && lun <= kFiUnits && t.flag(lun) == kFiSystem) return;
  if (lun < 0) FIGET2(1, lun, kFiSystem);
  FuOpen how;
  const int last = itype >= 0 ? itype % 10 : -1;
  switch (last) {
    case 1:
    case 2:
      how.status = FuStatus::Old;
      how.form = last == 1 ? FuForm::Formatted : FuForm::Unformatted;
      how.action = itype == 11 || itype == 12 ? FuAction::Read : FuAction::ReadWrite;
      break;
    case 3:
      how.status = FuStatus::Unknown;
      how.form = FuForm::Formatted;
      break;
    case 5:
      // An output file: created by the first line written to it, so a run
      // that reports nothing leaves none behind.
      how.status = FuStatus::Lazy;
      how.form = FuForm::Formatted;
      break;
    case 4:
      how.status = FuStatus::Unknown;
      how.form = FuForm::Unformatted;
      break;
    default:
      return;
  }
  int rc = funit_open(lun, ftrim(name), how);
  // An existing file that may not be written is still opened for reading.
  if (rc == kFuOpenErr && how.status == FuStatus::Old && how.action == FuAction::ReadWrite) {
    how.action = FuAction::Read;
    rc = funit_open(lun, ftrim(name), how);
  }
  if (rc == kFuNotFound) FIABRT(19, "FIOPEN", name);
  if (rc == kFuNoMemory) FIABRT(kFiErrStorage, "FIOPEN", name, lun, kUndefInt);
  if (rc != kFuOk) FIABRT(21, "FIOPEN", name, rc, lun, kUndefInt);
}

void FICLOS(INTEGER& lun, INTEGER iopt) {
  FiTables& t = g_fi;
  fi_enter("FICLOS");
  if (fi_trace_leaf("FICLOS", &t.trc_open)) {
    fi_trace_names("IN", {"LUN", "IOPT"});
    fi_trace_values("", {lun, iopt});
    TREND();
  }
  if (lun < 1) return;
  const int rc = funit_close(lun, iopt == 3 ? FuClose::Keep : FuClose::Delete);
  if (rc != kFuOk) {
    ERAINT("UNT NUM", lun);
    ERAINT("ERR COD", rc);
    ERABRT("FI", "FICLOS", t.routine, "FORTRAN ERROR CLOSING FILE");
  }
  FIFRE2(1, lun, kFiSystem);
}

}  // namespace tvx
