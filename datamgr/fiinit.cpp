#include "datamgr/fiinit.hpp"

#include <algorithm>

#include "datamgr/fihold.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/trbeg.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

FiTables g_fi;

namespace {

// Closes (keeps) the files that the tables of an earlier start-up still hold
// open: the units of attached groups and the units taken from the pool.
void close_leftovers() {
  FiTables& t = g_fi;
  for (int iu = 1; iu <= std::clamp<INTEGER>(t.nunits, 0, kFiSlots); ++iu) {
    const FiUnitSlot& s = t.u(iu);
    if (s.state == kFiOpen && s.lun >= 1) funit_close(s.lun, FuClose::Keep);
  }
  for (int lun = 1; lun <= kFiUnits; ++lun)
    if (t.flag(lun) == kFiSystem) funit_close(lun, FuClose::Keep);
}

}  // namespace

void FIINIT() {
  FiTables& t = g_fi;
  fi_enter("FIINIT");
  close_leftovers();
  fi_held_reset();
  TRINIT();
  t.trc_all = t.trc_open = t.trc_rec = 0;
  fi_cache_clear();
  t.ddir.blank();
  t.dname.blank();
  ffill(t.uflag.txt(), kFiFree);
  t.cost = kFiCostPerRecord;
  t.nunits = 0;
  t.outgrp = 0;
  std::fill(std::begin(t.gfirst), std::end(t.gfirst), 0);
  std::fill(std::begin(t.glast), std::end(t.glast), 0);
  for (auto& s : t.unit) s = FiUnitSlot();
  std::fill(std::begin(t.gdr), std::end(t.gdr), 0);
  std::fill(std::begin(t.fst), std::end(t.fst), 0);
  for (auto& g : t.reccount) std::fill(std::begin(g), std::end(g), 0);
  for (auto& a : t.alloc) a = FiAllocStats();
  FIRES2(1, 6);
  t.dext.assign(".inp");
}

// ---------------------------------------------------------------------------
// Unit pool.

void FIGET2(INTEGER n, INTEGER& iunit, char flag) {
  FiTables& t = g_fi;
  if (n < 1 || n > kFiGroupUnits) {
    ERAINT("NUM UNTS", n);
    ERABRT("FI", "FIGETU", t.routine, "BAD FILE UNIT GET REQUEST");
  }
  int run = 0;
  for (int lun = 1; lun <= kFiUnits; ++lun) {
    run = t.flag(lun) == kFiFree ? run + 1 : 0;
    if (run == n) {
      iunit = lun - n + 1;
      for (int k = iunit; k <= lun; ++k) t.flag(k) = flag;
      return;
    }
  }
  ERABRT("FI", "FIGETU", t.routine, "INSUFFICIENT FILE UNITS AVAILABLE");
}

void FIFRE2(INTEGER n, INTEGER& iunit, char flag) {
  FiTables& t = g_fi;
  if (iunit < 1 || n < 1 || n > kFiGroupUnits || iunit > kFiUnits - n + 1) {
    ERAINT("NUM UNT", n);
    ERAINT("1ST UNT", iunit);
    ERABRT("FI", "FIFRE2", t.routine, "BAD FILE UNIT FREE REQUEST");
  }
  for (int lun = iunit; lun < iunit + n; ++lun) {
    char& f = t.flag(lun);
    if (f == flag) {
      f = kFiFree;
    } else if (flag != kFiSystem) {
      const char* msg = f == kFiFree     ? "FILE UNIT NOT IN USE"
                        : f == kFiSystem ? "FILE UNIT IN USE BY SYSTEM"
                        : f == kFiReserved ? "FILE UNIT RESERVED"
                                           : nullptr;
      if (msg) {
        ERAINT("UNT", lun);
        ERABRT("FI", "FIFRE2", t.routine, msg);
      }
    }
  }
  iunit = -1;
}

void FIRES2(INTEGER ifirst, INTEGER ilast) {
  FiTables& t = g_fi;
  if (ifirst < 1 || ilast > kFiUnits) {
    ERAINT("1ST UNT", ifirst);
    ERAINT("LST UNT", ilast);
    ERABRT("FI", "FIRES2", t.routine, "BAD FILE UNIT RESERVE REQUEST");
  }
  for (int lun = ifirst; lun <= ilast; ++lun) {
    char& f = t.flag(lun);
    if (f == kFiFree) {
      f = kFiReserved;
    } else if (f != kFiReserved) {
      ERAINT("UNT", lun);
      ERABRT("FI", "FIRES2", t.routine, "FILE UNIT ALREADY IN USE");
    }
  }
}

// ---------------------------------------------------------------------------
// Error report.

namespace {

struct FiError {
  const char* msg;     // message, or the prefix of a message naming the file
  bool named;          // the message ends with the quoted file name
  const char* lab[5];  // labels of the values recorded
};

constexpr FiError kErrors[] = {
    {"ATTEMPT TO FREE RESERVED FILE UNIT", false, {"NUM UNTS", "1ST UNT", "RES UNT"}},
    {"ATTEMPT TO READ NON-EXISTENT BLOCK", false, {"BLK NUM"}},
    {"ATTEMPT TO READ NON-EXISTENT FILE", false, {"BLK NUM"}},
    {"ATTEMPT TO RESERVE ASSIGNED FILE UNIT", false, {"1ST UNT", "LST UNT", "ASN UNT"}},
    {"ATTEMPT TO WRITE NON-EXISTENT BLOCK", false, {"BLK NUM"}},
    {"ATTEMPT TO WRITE NON-EXISTENT FILE", false, {"BLK NUM"}},
    {"ATTEMPT TO WRITE READ-ONLY FILE", false, {"BLK NUM"}},
    {"BAD BLOCK EXPAND REQUEST", false, {"OLD LEN", "NEW LEN", "BLK NUM", "XFR LEN", "INI OPT"}},
    {"BAD BLOCK FREE REQUEST", false, {"LENGTH", "BLK NUM"}},
    {"BAD BLOCK RESERVE REQUEST", false, {"LENGTH", "BLK NUM", "INI OPT"}},
    {"BAD FILE SEQUENCE NUMBER", false, {"SEQUENCE"}},
    {"BAD FILE UNIT FREE REQUEST", false, {"NUM UNTS", "1ST UNT"}},
    {"BAD FILE UNIT GET REQUEST", false, {"NUM UNTS"}},
    {"BAD FILE UNIT RESERVE REQUEST", false, {"1ST UNT", "LST UNT"}},
    {"BAD FULL BLOCK I/O REQUEST", false, {"I/O OPT", "I/O LEN", "FUL LEN", "BLK NUM"}},
    {"BAD PARTIAL BLOCK I/O REQUEST", false,
     {"I/O OPT", "I/O LEN", "FUL LEN", "BLK NUM", "1ST WRD"}},
    {"BAD RECORD SIZE", false, {"GRP/UNT", "REC SIZ", "MAX SIZ"}},
    {"BLOCK ALREADY RESERVED", false, {"BLK NUM"}},
    {"FILE NOT FOUND - ", true, {}},
    {"FORTRAN ERROR CLOSING FILE - ", true, {"ERR NUM", "UNT NUM", "GRP/UNT"}},
    {"FORTRAN ERROR OPENING FILE - ", true, {"ERR NUM", "UNT NUM", "GRP/UNT"}},
    {"FORTRAN ERROR READING FILE - ", true,
     {"ERR NUM", "UNT NUM", "GRP/UNT", "REC NUM", "REC LEN"}},
    {"FORTRAN ERROR WRITING FILE - ", true,
     {"ERR NUM", "UNT NUM", "GRP/UNT", "REC NUM", "REC LEN"}},
    {"INCORRECT FILE OPENED", false, {"REQ GRP", "ACT GRP", "REQ SIZ", "ACT SIZ"}},
    {"MAXIMUM FILE GROUPS EXCEEDED", false, {"GRP/UNT", "MAX GRPS"}},
    {"MAXIMUM FILE UNITS EXCEEDED", false, {"GRP/UNT", "NUM UNTS", "CUR UNTS", "MAX UNTS"}},
    {"NO FILE AVAILABLE FOR NEW BLOCKS", false, {"BLK NUM"}},
    {"NO FILE UNITS AVAILABLE", false, {"NUM UNTS"}},
    {"NO SPACE AVAILABLE FOR NEW BLOCKS", false, {"LENGTH"}},
    {"READ ONLY FILE SELECTED FOR OUTPUT", false, {"GROUP"}},
    {"FILE WAS CREATED ON AN INCOMPATIBLE HARDWARE PLATFORM", false,
     {"REQ GRP", "ACT GRP", "REQ SIZ", "ACT SIZ"}},
    {"FILE NAME TOO LONG - ", true, {"MAX LEN", "NAM LEN"}},
    {"CORRUPTED FILE GROUP DESCRIPTION RECORD", false, {"GROUP", "WORD", "VALUE"}},
    {"CORRUPTED FREE-SPACE TABLE", false, {"GROUP", "WORD", "VALUE"}},
    {"INTERRUPTED SAVE COULD NOT BE UNDONE - ", true, {}},
    {"CHANGES NOT SAVED, FILES LEFT AS THEY WERE - ", true, {}},
    {"SESSION WORKING RECORDS PASSED THEIR BOUND", false, {"HLD BYT", "MAX BYT", "BLK NUM"}},
    {"STORAGE REFUSED OPENING FILE - ", true, {"UNT NUM", "GRP/UNT"}},
    {"FILE WRITTEN WITH ANOTHER SET OF FILES - ", true, {"GRP/UNT"}},
};
constexpr int kNumErrors = static_cast<int>(sizeof kErrors / sizeof kErrors[0]);
static_assert(kNumErrors == kFiErrMixedSet);

}  // namespace

void FIABRT(INTEGER icode, Str routine, Str filnam, INTEGER i1, INTEGER i2, INTEGER i3,
            INTEGER i4, INTEGER i5, INTEGER i6, INTEGER i7, INTEGER i8, INTEGER i9) {
  const INTEGER v[9] = {i1, i2, i3, i4, i5, i6, i7, i8, i9};
  if (icode < 1 || icode > kNumErrors) {
    static constexpr const char* kAll[9] = {"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9"};
    for (int k = 0; k < 9; ++k) ERAINT(kAll[k], v[k]);
    ERABRT("FI", routine, g_fi.routine, "BAD ERROR CODE");
  }
  const FiError& e = Vec<const FiError>(kErrors, kNumErrors)(icode);
  for (int k = 0; k < 5 && e.lab[k]; ++k) ERAINT(e.lab[k], v[k]);
  if (!e.named) ERABRT("FI", routine, g_fi.routine, e.msg);

  // Prefix, then the file name in double quotes, as a 250-character text
  // (a long name loses its end).
  char msg[250];
  std::size_t at = 0;
  auto put = [&](Str s) {
    for (char ch : s)
      if (at < sizeof msg) msg[at++] = ch;
  };
  Str name = ftrim(filnam);
  put(e.msg);
  put("\"");
  put(name.substr(0, std::min<std::size_t>(name.size(), kFiMsgNameLen)));
  put("\"");
  std::fill(msg + at, msg + sizeof msg, ' ');
  ERABRT("FI", routine, g_fi.routine, Str(msg, sizeof msg));
}

}  // namespace tvx
