#include "datamgr/colitr.hpp"

#include <vector>

#include "datamgr/fileio.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "runtime/chstor.hpp"

namespace tvx {

namespace {

constexpr INTEGER kTrayLimitWord = 93;  // of the column array
constexpr INTEGER kTrayPartWord = 491;  // record word locating the tray part
constexpr INTEGER kTrayR1 = 56, kTrayR2 = 53, kTrayKind = 41;
constexpr INTEGER kSecMethods = 16;     // integer sector 16
constexpr INTEGER kFeedSys = 11, kFeedInt = 11;
constexpr INTEGER kProductSys = 12, kProductInt = 4;
constexpr INTEGER kNameSector = 53, kOtherNameSector = 75;
constexpr INTEGER kNameWords = 3;
constexpr INTEGER kNameLen = 12;

// The three fields of a packed list entry: w / 10^8, (w / 10^4) mod 10^4 and
// w mod 10^4.
void unpack(INTEGER w, INTEGER& hi, INTEGER& mid, INTEGER& lo) {
  hi = w / 100000000;
  mid = w / 10000 % 10000;
  lo = w % 10000;
}

}  // namespace

void COLITR(INTEGER tray, INTEGER column_len, const INTEGER* column, INTEGER& r1, INTEGER& r2) {
  r1 = 0;
  r2 = 0;
  if (column == nullptr || column_len < kTrayLimitWord || column[kTrayLimitWord - 1] < tray) return;
  INTEGER kind = 0;
  uo_int_at(kTrayPartWord, kTrayR1, r1);
  uo_int_at(kTrayPartWord, kTrayKind, kind);
  const INTEGER digit = kind % 10;
  if (digit >= 1 && digit <= 8) uo_int_at(kTrayPartWord, kTrayR2, r2);
}

void L3IITH(INTEGER entry, INTEGER& thousands, INTEGER& hundreds, INTEGER& last2) {
  INTEGER w = 0;
  uo_int(kSecMethods, entry, w);
  thousands = w / 1000 % 10;
  hundreds = w / 100 % 10;
  last2 = w % 100;
}

void L3IIF(INTEGER entry, INTEGER& r1, INTEGER& r2, INTEGER& r3, INTEGER& r4, INTEGER& r5) {
  INTEGER w = 0, v = 0;
  uo_sys(kFeedSys, entry, w);
  uo_int(kFeedInt, entry, v);
  unpack(w, r1, r2, r3);
  r4 = v / 10000 % 10000;
  r5 = v % 10000 != 0 ? v % 10000 : w % 10000;
}

void L3IID(INTEGER entry, INTEGER& r1, INTEGER& r2, INTEGER& r3, INTEGER& r4) {
  INTEGER w = 0, v = 0;
  uo_sys(kProductSys, entry, w);
  uo_int(kProductInt, entry, v);
  unpack(w, r1, r2, r3);
  r4 = v % 10000;
}

void XUHTR1(INTEGER unit, INTEGER& position, const INTEGER* name, INTEGER selector) {
  position = 0;
  const INTEGER previous = g_un.pos(un::kView).unit;
  UNSETT(unit);
  INTEGER ilen = 0, iaddr = 0, part = 0, total = 0, addr = kNone;
  UNPNTR(unit, ilen, iaddr, part, total, addr);
  INTEGER ierr = 0, len = 0, off = 0;
  if (total >= 1 && addr != kNone)
    SBDLOC(total, addr, sb::kInt, selector == 1 ? kNameSector : kOtherNameSector, ierr, len, off);
  if (total >= 1 && addr != kNone && ierr == 0 && len >= kNameWords) {
    fi_check_extent(addr, total);
    std::vector<INTEGER> list(static_cast<std::size_t>(len));
    FILPRT(kFiRead, list.data(), len, total, total, addr, off + 1);
    FChar<kNameLen> want, entry;
    CHRETR(want.txt(), name, kNameWords, ierr);
    for (INTEGER e = 1; e <= len / kNameWords; ++e) {
      CHRETR(entry.txt(), &list[static_cast<std::size_t>((e - 1) * kNameWords)], kNameWords, ierr);
      if (entry.view() == want.view()) {
        position = e;
        break;
      }
    }
  }
  if (previous != 0 && previous != unit) UNSETT(previous);
}

}  // namespace tvx
