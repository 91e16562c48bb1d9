#include "datamgr/mbfind.hpp"

#include <cstdint>
#include <cstring>

#include "datamgr/fiatch.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "runtime/chstor.hpp"
#include "runtime/erabrt.hpp"

namespace tvx {

MbLayer g_mb;

namespace {

[[noreturn]] void mb_abort(Str routine, Str message) {
  ERABRT("MB", routine, g_mb.routine, message);
}

// Positions of the parts of a master block held in an array (item j of a
// part at position p is array element p + j), its capacity and entries.
struct Master {
  INTEGER info = 0, names = 0, values = 0;
  INTEGER capacity = 0, used = 0;
};

// Makes the array the current block and checks that it is a master block
// whose parts hold its capacity.
Master open_master(INTEGER dim, const INTEGER* master, Str routine) {
  const Vec<const INTEGER> mv(master, dim);
  SBSETA(dim, master);
  SbTables& t = g_sb;
  if (t.h(sb::kType) != sb::kTypeMaster) {
    ERAINT("BLK TYP", t.h(sb::kType));
    mb_abort(routine, "BLOCK IS NOT A MASTER BLOCK");
  }
  auto bad = [&](Str label, INTEGER v) {
    ERAINT(label, v);
    mb_abort(routine, "MASTER BLOCK LAYOUT INVALID");
  };
  if (t.nsect(sb::kInt) < 3) bad("INT SCT", t.nsect(sb::kInt));
  if (t.count(sb::kInt, 1) < 2) bad("INT LEN", t.count(sb::kInt, 1));
  Master m;
  m.info = t.position(sb::kInt, 1);
  m.names = t.position(sb::kInt, 2);
  m.values = t.position(sb::kInt, 3);
  m.capacity = mv(m.info + mb::kCapacity);
  m.used = mv(m.info + mb::kInUse);
  if (m.capacity < 0) bad("CAPACITY", m.capacity);
  if (m.used < 0 || m.used > m.capacity) bad("IN USE", m.used);
  if (t.count(sb::kInt, 2) < std::int64_t{mb::kNameWords} * m.capacity)
    bad("NAM LEN", t.count(sb::kInt, 2));
  if (t.count(sb::kInt, 3) < m.capacity) bad("VAL LEN", t.count(sb::kInt, 3));
  if (t.nsect(sb::kDP) < 1 || t.count(sb::kDP, 1) < 1 || t.entlen(sb::kDP, 1) != sb::kDpEntry)
    bad("DP SCT", t.nsect(sb::kDP));
  const INTEGER s2 = mv(t.position(sb::kDP, 1) + dp::kSecondary);
  if (s2 < 1 || s2 > t.nsect(sb::kDP) || t.count(sb::kDP, s2) < m.capacity) bad("SEC SCT", s2);
  return m;
}

INTEGER search(const Master& m, const INTEGER* master, const FChar<mb::kNameLen>& key) {
  for (INTEGER k = 1; k <= m.used; ++k) {
    char buf[mb::kNameLen];
    INTEGER ierr = 0;
    CHRETR(Txt(buf, mb::kNameLen), master + m.names + mb::kNameWords * (k - 1), mb::kNameWords,
           ierr);
    if (std::memcmp(buf, key.c.data(), mb::kNameLen) == 0) return k;
  }
  return 0;
}

}  // namespace

void MBFIND(INTEGER dim, const INTEGER* master, Str name, INTEGER& entry) {
  const FChar<mb::kNameLen> key(name);
  entry = search(open_master(dim, master, "MBFIND"), master, key);
}

void MBGET(INTEGER dim, const INTEGER* master, Str name, INTEGER& value, INTEGER* dp) {
  const Vec<const INTEGER> mv(master, dim);
  g_mb.routine.assign("MBGET");
  const FChar<mb::kNameLen> key(name);
  const Master m = open_master(dim, master, "MBGET");
  const INTEGER k = search(m, master, key);
  if (k > 0) {
    SBGETA(dim, master, 1, 1, k, dp);
    value = mv(m.values + k);
    return;
  }
  if (m.used >= m.capacity) mb_abort("MBGET", "MASTER BLOCK IS FULL");
  value = 0;
  SBMISS(dp);
}

void MBPUT(INTEGER dim, INTEGER* master, Str name, INTEGER value, const INTEGER* dp) {
  const Vec<INTEGER> mv(master, dim);
  g_mb.routine.assign("MBPUT");
  const FChar<mb::kNameLen> key(name);
  const Master m = open_master(dim, master, "MBPUT");
  INTEGER k = search(m, master, key);
  if (k == 0) {
    if (m.used >= m.capacity) mb_abort("MBPUT", "MASTER BLOCK IS FULL");
    k = m.used + 1;
    SBPUTA(dim, master, 1, 1, k, dp);
    mv(m.info + mb::kInUse) = k;
    INTEGER ierr = 0;
    CHSTOR(key.view(), master + m.names + mb::kNameWords * (k - 1), mb::kNameWords, ierr);
  } else {
    SBPUTA(dim, master, 1, 1, k, dp);
  }
  mv(m.values + k) = value;
}

void MBSAVE(INTEGER dim, const INTEGER* master, INTEGER* dp, INTEGER& istat) {
  g_mb.routine.assign("MBSAVE");
  SBWTA(dim, master, dp, istat);
  const Vec<const INTEGER> ptr(dp, dp::kLen);
  const INTEGER len = ptr(dp::kTotal), addr = ptr(dp::kAddress);
  // The group description record lies in record 1 of unit 1 of the group
  // that holds the block.
  INTEGER a = addr, inew = 0, iucode = 0, iu = 0;
  FICHEK(kFiRead, len, a, inew, iucode, iu);
  FiTables& t = g_fi;
  const INTEGER u1 = t.first(t.u(iu).seq);
  const INTEGER rec1 = t.u(u1).ucode * kFiAddrUnit + 1;
  INTEGER words[gdr::kWords];
  const Vec<INTEGER> d(words, gdr::kWords);
  FIURN(u1, rec1, words, gdr::kWords);
  if (d(gdr::kMasterLen) == len && d(gdr::kMasterPtr) == addr) return;
  d(gdr::kMasterLen) = len;
  d(gdr::kMasterPtr) = addr;
  FIUWN(u1, rec1, words, gdr::kWords);
}

}  // namespace tvx
