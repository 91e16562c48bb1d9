// Unit record binding: UOPLOD loads a unit's data record into the position-3
// unit section bank (unset.hpp) and fills the binding words the unit readers
// address it through; UOPWRK lays out the readers' work area for the work
// arrays the bound record describes.
//
// After a binding in mode 1 or above the bank's sector positions of each kind
// hold offsets from that kind's base: word w of the k-th integer sector is
// integer word base + offset(k) + w. The accessors below resolve positions
// either way and read nothing outside the words the load brought in.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

namespace uo {
// Binding modes: 0 or 1 up to the end of system sector 23, 2 the record's
// first part, 3 the whole record. The UNSEC code is 10 |mode| + 103.
inline constexpr INTEGER kModeHeader = 1;
inline constexpr INTEGER kModePart = 2;
inline constexpr INTEGER kModeWhole = 3;
inline constexpr INTEGER kSecBase = 103;
// Word 3 of the slot record's integer sector 1 gives the status digits,
// word 1 the status word.
inline constexpr int kStatusWord = 1;
inline constexpr int kDigitWord = 3;

// Work descriptors: system sector 22, each entry 10 L + kind.
inline constexpr int kWorkSys = 22;
inline constexpr int kMaxItems = 99;
inline constexpr INTEGER kInt = 1, kReal = 2, kSgl = 3, kDbl = 4, kBound = 5;
inline constexpr INTEGER kWorkFixed = 5;    // words the area holds beyond the items
inline constexpr INTEGER kWorkSpare = 20;   // and spare words
inline constexpr INTEGER kWorkStart = 2;    // items start two words into the area
inline constexpr INTEGER kRealGap = 10;     // reals left free before the first real item
}  // namespace uo

// Work item tables of the last UOPWRK: per descriptor entry its offset from
// its kind's base and its length (0 and 1 for an entry that got no place);
// per kind (integer, real, single, double) the base core index in the kind's
// view, set by the kind's first item (without items: the area's core index
// for integers, unassigned for the others), and the total length of its
// items (1 for a kind without items).
struct UoWork {
  INTEGER count = 0;  // descriptor entries read
  std::array<INTEGER, uo::kMaxItems> offset = {};
  std::array<INTEGER, uo::kMaxItems> length = ones();
  std::array<INTEGER, 4> base = {kUnassigned, kUnassigned, kUnassigned, kUnassigned};
  std::array<INTEGER, 4> total = {1, 1, 1, 1};

  INTEGER& off(int e) { return offset[e - 1]; }
  INTEGER& len(int e) { return length[e - 1]; }
  // Kind 1..4 (uo::kInt .. uo::kDbl).
  INTEGER& kind_base(int k) { return base[k - 1]; }
  INTEGER& kind_total(int k) { return total[k - 1]; }

  static constexpr std::array<INTEGER, uo::kMaxItems> ones() {
    std::array<INTEGER, uo::kMaxItems> a{};
    a.fill(1);
    return a;
  }
};

extern UoWork g_uowrk;

// Makes the unit current at position 3 (UNSETC), loads its data record into
// the position-3 bank with UNSEC code 10 |mode| + 103 and fills the binding
// words; status is word 1 of the slot record's integer sector 1. Mode below
// 1: the bases are the positions of the current block's first sector of each
// kind and each total that sector's loaded length (at least 1). Mode 1 or
// above: each base is the kind's sector 1 in the bank (unassigned when the
// load did not reach it), the bank's positions of that kind become offsets
// from it and the total is the sum of the loaded sectors' lengths, each
// counted as at least 1. A unit without data ends the run in UNSEC; a mode
// outside -3..3 ends it with UNSEC's bad-code message and loads nothing.
void UOPLOD(INTEGER unit, INTEGER mode, INTEGER& status);

// Lays out the binding work area (g_un.bind_core, g_un.bind_len) for the work
// descriptors of the record bound last and fills g_uowrk. The area only grows.
void UOPWRK();

// Word w of integer sector 1 of the slot record current at the position, read
// right after the set-up made it the current block; 0 when the sector is
// shorter or the position shows no record.
INTEGER uo_slot_word(INTEGER position, int w);

// ---- reading the bound record ----
// Each returns false, and sets v to 0, when the word lies outside what the
// load brought in or the position-3 bank shows no record.

// Word d of the record (counted from 1 at its first header word).
bool uo_word(INTEGER d, INTEGER& v);
// Integer w and real w of the part whose offset stands in record word d:
// record word offset + w, record words offset + 2w - 1 and offset + 2w.
bool uo_int_at(INTEGER d, INTEGER w, INTEGER& v);
bool uo_real_at(INTEGER d, INTEGER w, REAL& v);
// Word w of system sector n; word w of integer sector j; real w of real
// sector j, as the bank shows them.
bool uo_sys(INTEGER n, INTEGER w, INTEGER& v);
bool uo_int(INTEGER j, INTEGER w, INTEGER& v);
bool uo_real(INTEGER j, INTEGER w, REAL& v);
// Word w (1..9) of entry e of the record's first disk-pointer sector.
bool uo_dp(INTEGER e, INTEGER w, INTEGER& v);
// Length in items of integer / real sector j and of system sector n of the
// bound record; 0 when not loaded.
INTEGER uo_int_len(INTEGER j);
INTEGER uo_real_len(INTEGER j);
INTEGER uo_sys_len(INTEGER n);
// First (k 1) or second (k 2) dimension of system sector n of the bound
// record, as the unit section tables keep it from system sector 4; 0 for a
// sector whose dimensions are not kept or when nothing is bound.
INTEGER uo_sys_dim(INTEGER n, int k);

}  // namespace tvx
