#include "datamgr/spoldf.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>

#include "datamgr/d1olds.hpp"
#include "datamgr/fiatch.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/violds.hpp"
#include "platform/funit.hpp"

namespace tvx {

SupportFile g_sp;

void sp_forget() { g_sp = SupportFile{}; }

namespace {

// The access modes the group attach opens for writing.
bool writable(INTEGER mode) { return mode == 2 || mode == 20 || mode == 21 || mode == 22; }

// A stamp tells the later states of a file from this one only where the
// file's change time lies well before the present: file systems stamp with
// a coarse clock (steps of up to 10 ms), so that a write in the same step
// could leave the stamp as it was. A file changed within the last second is
// read every time.
constexpr long long kSettledNs = 1000000000LL;

bool settled(const FuStamp& stamp) {
  const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  return now - stamp.ctime_ns > kSettledNs;
}

// The file unit that group seq has open as its first unit, 0 where there
// is none. Its stamps are taken from the unit's descriptor: the file its
// records are read from, even where its name names another file now. (By
// its name, the stamp and the check that the name still led to the unit's
// file took four system calls per attach instead of one.)
int first_unit(INTEGER seq) {
  const INTEGER f = seq >= 1 && seq <= kFiGroups ? g_fi.first(seq) : 0;
  if (f < 1 || f > kFiSlots) return 0;
  const FiUnitSlot& u = g_fi.u(f);
  return u.lun >= 1 ? u.lun : 0;
}

}  // namespace

void SPOLDF(INTEGER& handle, Str name, INTEGER flag, INTEGER mode) {
  SupportFile& s = g_sp;
  s.mode = mode;
  char file[1], level[1], desc[1];
  INTEGER umlen = 0, umpnt = 0;
  FIATCH(spf::kGroup, s.seq, spf::kSizeCode, mode, -1, name, spf::kShortName, Txt(file, 1),
         Txt(level, 1), Txt(desc, 1), umlen, umpnt);
  handle = s.seq;
  std::fill(std::begin(s.master), std::end(s.master), 0);
  SBMISS(s.master_dp);
  const Vec<INTEGER> mdp(s.master_dp, dp::kLen);
  mdp(dp::kType) = 0;
  mdp(dp::kTotal) = umlen;
  mdp(dp::kPart) = umlen;
  mdp(dp::kHdrLen) = 1;
  mdp(dp::kAddress) = umpnt;
  // The unit tables are converted once per state of a file the group only
  // reads: stamped as its open found it, before any of its records was
  // read (the attach reads its header), and checked after the read, so
  // that a file changed while it was read leaves no copy. The open's own
  // status serves for the first stamp: a status call of its own was one of
  // the few system calls of a database open that meets damage at once.
  const int lun = first_unit(s.seq);
  FuStamp before, after;
  const bool stamped = !writable(mode) && lun != 0 && funit_open_stamp(lun, before) && settled(before);
  INTEGER istat = 0;
  SBRDA(mb::kSupportDim, s.master, s.master_dp, istat);
  D1OLDS(mb::kSupportDim, s.master, flag, stamped ? &before : nullptr);
  VIOLDS(mb::kSupportDim, s.master, flag);
  if (stamped && !(funit_unit_stamp(lun, after) && after == before)) d1_forget_copy();
}

void SPCLSF(INTEGER iclose) {
  SupportFile& s = g_sp;
  if (s.seq == 0) return;
  if (!writable(s.mode)) {
    D1CLRS(mb::kSupportDim, s.master);
    VICLRS(mb::kSupportDim, s.master);
    iclose = spf::kKeep;
  } else {
    D1CLSS(mb::kSupportDim, s.master);
    VICLSS(mb::kSupportDim, s.master);
    INTEGER istat = 0;
    MBSAVE(mb::kSupportDim, s.master, s.master_dp, istat);
  }
  FIDTCH(s.seq, iclose);
  s.seq = 0;
}

}  // namespace tvx
