#include "datamgr/spoldf.hpp"

#include <algorithm>
#include <iterator>

#include "datamgr/d1olds.hpp"
#include "datamgr/fiatch.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/violds.hpp"

namespace tvx {

SupportFile g_sp;

void sp_forget() { g_sp = SupportFile{}; }

namespace {

// The access modes the group attach opens for writing.
bool writable(INTEGER mode) { return mode == 2 || mode == 20 || mode == 21 || mode == 22; }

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
  INTEGER istat = 0;
  SBRDA(mb::kSupportDim, s.master, s.master_dp, istat);
  D1OLDS(mb::kSupportDim, s.master, flag);
  VIOLDS(mb::kSupportDim, s.master, flag);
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
