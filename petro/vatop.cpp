#include "petro/vatop.hpp"

#include <cstring>

#include "datamgr/cminit.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/unset.hpp"
#include "petro/iiuget.hpp"
#include "petro/vatdec.hpp"
#include "runtime/errreg.hpp"

namespace tvx {

namespace {

constexpr INTEGER kTypePlace = 100000000, kSegmentPlace = 10000, kFieldLimit = 10000;
constexpr INTEGER kRealWords = 2;  // words of one real in a stored record

bool is_digit(INTEGER d) { return d >= 0 && d <= 9; }
bool fits_field(INTEGER f) { return f >= 0 && f < kFieldLimit; }

// A sector of the position-3 bank: position before item 1 in its kind's view
// and its count of items; false when the sector is not loaded.
bool memory_sector(int kind, INTEGER sector, INTEGER& pos, INTEGER& count) {
  if (sector < 1 || sector > unb::kMaxSectors) return false;
  UnBank& b = g_un.bank(un::kReader);
  pos = b.sector(kind, static_cast<int>(sector));
  count = b.count(kind, static_cast<int>(sector));
  if (pos == kUnassigned || count <= 0) return false;
  if (b.bind.relative && kind <= unb::kBindKinds) {
    const INTEGER base = b.bind.base[static_cast<std::size_t>(kind - 1)];
    if (base == kUnassigned) return false;
    pos += base;
  }
  return true;
}

// A sector of the unit's stored data record: the record's total length and
// address, the sector's offset and its length in words.
struct Stored {
  INTEGER total = 0, addr = kNone, off = 0, len = 0;
  void read(INTEGER* buf, INTEGER words, INTEGER at) const {
    FILPRT(kFiRead, buf, words, total, total, addr, off + at);
  }
  void write(INTEGER* buf, INTEGER words, INTEGER at) const {
    FILPRT(kFiWrite, buf, words, total, total, addr, off + at);
  }
};

bool stored_sector(INTEGER unit, int kind, INTEGER sector, Stored& s) {
  if (sector < 1 || sector > sb::kMaxSectors) return false;
  INTEGER ilen = 0, iaddr = 0, part = 0;
  UNPNTR(unit, ilen, iaddr, part, s.total, s.addr);
  if (s.total < 1 || s.addr == kNone) return false;
  INTEGER ierr = 0;
  SBDLOC(s.total, s.addr, kind, sector, ierr, s.len, s.off);
  if (ierr != 0 || s.len <= 0) return false;
  fi_check_extent(s.addr, s.total);
  return true;
}

REAL read_real(const Stored& s, INTEGER item) {
  INTEGER w[kRealWords];
  s.read(w, kRealWords, kRealWords * item - 1);
  REAL v;
  std::memcpy(&v, w, sizeof v);
  return v;
}

void write_real(const Stored& s, INTEGER item, REAL v) {
  INTEGER w[kRealWords];
  std::memcpy(w, &v, sizeof v);
  s.write(w, kRealWords, kRealWords * item - 1);
}

// The unit's descriptor table in the loaded sections (its VAT sector 1).
bool memory_table(const INTEGER*& table, INTEGER& words) {
  INTEGER pos = 0, entries = 0;
  if (!memory_sector(unb::kVat, 1, pos, entries)) return false;
  table = cm_iptr(pos + 1);
  words = entries * vat::kWords;
  return true;
}

// Words 1 and 2 of descriptor n of the unit's stored descriptor table.
bool stored_descriptor(INTEGER unit, INTEGER n, INTEGER (&d)[vat::kWords]) {
  Stored s;
  if (n < 1 || !stored_sector(unit, sb::kVAT, 1, s) || n > s.len / vat::kWords) return false;
  s.read(d, vat::kWords, vat::kWords * (n - 1) + 1);
  return true;
}

}  // namespace

void vat_decode_unit(INTEGER unit, INTEGER n, INTEGER& flag) {
  flag = 1;
  if (unit_in_reader(unit)) {
    const INTEGER* table = nullptr;
    INTEGER words = 0;
    if (memory_table(table, words)) VATDEC(n, table, words, flag);
    return;
  }
  INTEGER desc[vat::kWords];
  if (stored_descriptor(unit, n, desc)) VATDEC(1, desc, vat::kWords, flag);
}

void VATENC(INTEGER n, INTEGER* table, INTEGER len, INTEGER& status) {
  const AttrDescWords& d = g_vatw;
  status = 1;
  if (table == nullptr || n < 1 || n > len / vat::kWords) return;
  if (!is_digit(d.type) || !fits_field(d.segment) || !fits_field(d.offset)) return;
  INTEGER w3 = 0;
  for (int i = 0; i < vat::kDigits; ++i) {
    const INTEGER digit = d.digit[static_cast<std::size_t>(i)];
    if (!is_digit(digit)) return;
    w3 += digit * vat::kDigitPlace[static_cast<std::size_t>(i)];
  }
  INTEGER* w = table + vat::kWords * (n - 1);
  w[0] = d.type * kTypePlace + d.segment * kSegmentPlace + d.offset;
  w[1] = d.element;
  w[2] = w3;
  w[3] = d.extra;
  status = 0;
}

void VTSEGT(INTEGER selector, INTEGER unit, INTEGER& ivalue, REAL& value, INTEGER& status) {
  const AttrDescWords& d = g_vatw;
  status = 1;
  const bool integer = d.type == vat::kTypeInt;
  if (!integer && d.type != vat::kTypeReal) return;
  const INTEGER second = selector == 2 ? 1 : 0;
  if (unit_in_reader(unit)) {
    INTEGER pos = 0, count = 0;
    if (!memory_sector(integer ? unb::kInt : unb::kReal, d.segment, pos, count)) return;
    const INTEGER item = d.element + (integer ? 0 : second);
    if (item < 1 || item > count) return;
    if (integer)
      ivalue = cm_geti(pos + item);
    else
      value = cm_getr(pos + item);
  } else {
    Stored s;
    if (!stored_sector(unit, integer ? sb::kInt : sb::kReal, d.segment, s)) return;
    const INTEGER item = d.element + (integer ? 0 : second);
    if (item < 1 || item > (integer ? s.len : s.len / kRealWords)) return;
    if (integer)
      s.read(&ivalue, 1, item);
    else
      value = read_real(s, item);
  }
  status = 0;
}

void VATOP(INTEGER unit, INTEGER n, INTEGER element, REAL& value, INTEGER& status,
           INTEGER operation) {
  const bool get = operation == vat::kGet;
  status = 1;
  if (get) value = kVatNoValue;
  if (unit_in_reader(unit)) {
    const INTEGER* table = nullptr;
    INTEGER words = 0, flag = 0, pos = 0, count = 0;
    if (!memory_table(table, words)) return;
    VATDEC(n, table, words, flag);
    if (flag != 0 || !memory_sector(unb::kReal, g_vatw.segment, pos, count)) return;
    if (element < 1 || element >= count) return;
    if (get)
      value = cm_getr(pos + element);
    else
      cm_setr(pos + element, value);
    status = 0;
    return;
  }
  INTEGER desc[vat::kWords];
  INTEGER flag = 0;
  if (!stored_descriptor(unit, n, desc)) return;
  VATDE2(1, desc, vat::kWords, flag);
  Stored values;
  if (flag != 0 || g_vatw.segment <= 0 || !stored_sector(unit, sb::kReal, g_vatw.segment, values))
    return;
  if (element < 1 || element > values.len / kRealWords) return;
  if (get)
    value = read_real(values, element);
  else
    write_real(values, element, value);
  Stored elems;
  if (!stored_sector(unit, sb::kVAT, g_vatw.offset, elems) || elems.len / vat::kWords < element)
    return;
  // The element's descriptor words 3 and 4 stand with words 1 and 2 of
  // descriptor n.
  const INTEGER at = vat::kWords * (element - 1) + 3;
  if (get) {
    elems.read(desc + 2, 2, at);
    VATDEC(1, desc, vat::kWords, flag);
    if (flag != 0) {
      ERRREG(kVatMsgUndefined);
      return;
    }
  } else {
    INTEGER st = 0;
    VATENC(1, desc, vat::kWords, st);
    if (st != 0) {
      ERRREG(kVatMsgEncode);
      return;
    }
    elems.write(desc + 2, 2, at);
  }
  status = 0;
}

bool unit_real_item(INTEGER unit, INTEGER sector, INTEGER item, REAL& value, bool put) {
  if (unit_in_reader(unit)) {
    INTEGER pos = 0, count = 0;
    if (!memory_sector(unb::kReal, sector, pos, count) || item < 1 || item > count) return false;
    if (put)
      cm_setr(pos + item, value);
    else
      value = cm_getr(pos + item);
    return true;
  }
  Stored s;
  if (!unit_readable(unit) || !stored_sector(unit, sb::kReal, sector, s) || item < 1 ||
      item > s.len / kRealWords)
    return false;
  if (put)
    write_real(s, item, value);
  else
    value = read_real(s, item);
  return true;
}

bool unit_int_put(INTEGER unit, INTEGER sector, INTEGER word, INTEGER value) {
  if (unit_in_reader(unit)) {
    INTEGER pos = 0, count = 0;
    if (!memory_sector(unb::kInt, sector, pos, count) || word < 1 || word > count) return false;
    cm_seti(pos + word, value);
    return true;
  }
  Stored s;
  if (!unit_readable(unit) || !stored_sector(unit, sb::kInt, sector, s) || word < 1 || word > s.len)
    return false;
  s.write(&value, 1, word);
  return true;
}

}  // namespace tvx
