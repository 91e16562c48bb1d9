#include "dbaccess/cburst.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"

namespace tvx {

namespace {

using i64 = std::int64_t;

// Words of the column's slot-record integer sector 1 handed to every section.
constexpr std::array<int, 6> kCopiedWords = {44, 47, 50, 53, 56, 95};
// Column record sectors.
constexpr INTEGER kSecTrays = 2;      // integer: packed first and last tray per section
constexpr INTEGER kSecSections = 3;   // integer: the section units
constexpr INTEGER kSec5 = 5, kSec11 = 11, kSec15 = 15, kSec20 = 20, kSec49 = 49;
constexpr INTEGER kSecR4 = 4, kSecR6 = 6, kSecR1 = 1, kSecR34 = 34;
constexpr INTEGER kArrays49 = 4;      // integer arrays of integer sector 49
constexpr INTEGER kLowered49 = 2;     // of which the first two hold tray numbers
constexpr INTEGER kReal49First = 109, kReal49Last = 117;
// Per-tray real sectors, in the order they are copied, T reals each.
constexpr std::array<INTEGER, 12> kTraySectors = {7, 8, 9, 10, 18, 17, 14, 13, 16, 15, 11, 12};
constexpr INTEGER kSecR118 = 118;
constexpr std::array<INTEGER, 2> kCompSectors = {20, 21};  // T x NC reals each
constexpr INTEGER kSecR22 = 22;
constexpr INTEGER kReals1 = 175;      // reals of real sector 1 per section
constexpr INTEGER kWords15 = 6;       // words of integer sector 15 for the first section
// Real sectors of the integer sector 20 list: sector 34 by entries, the others
// by trays.
constexpr std::array<INTEGER, 10> kListTraySectors = {35, 36, 23, 38, 39, 40, 41, 42, 56, 57};
constexpr INTEGER kList20Lowered = 2;  // words of every entry holding tray numbers

constexpr INTEGER kTrayUnit = 10000;  // packed tray reference: digits 5 to 8
constexpr INTEGER kFirstCandidates[] = {20001,  20002,  20003,  110001, 310001,
                                        310003, 310004, 310005, 310006, 310007};

INTEGER units_digit(INTEGER w) { return w % 10; }

// A packed tray reference with its tray number lowered by n (never below 0);
// the sign and the other digits are kept.
INTEGER lower_tray(INTEGER w, INTEGER n) {
  const i64 a = w < 0 ? -i64{w} : i64{w};
  const i64 tray = a / kTrayUnit % kTrayUnit;
  const i64 lowered = std::max<i64>(tray - n, 0);
  const i64 r = a - (tray - lowered) * kTrayUnit;
  return static_cast<INTEGER>(w < 0 ? -r : r);
}

// ---- the column record in the position-2 bank ----

struct Sector {
  INTEGER pos = kUnassigned;  // position in the kind's view
  INTEGER len = 0;            // length in items
};

Sector column_int(INTEGER j) {
  UnBank& b = g_un.bank(un::kWork);
  if (j < 1 || j > unb::kMaxSectors) return {};
  return {b.sector(unb::kInt, static_cast<int>(j)), b.count(unb::kInt, static_cast<int>(j))};
}
Sector column_real(INTEGER j) {
  UnBank& b = g_un.bank(un::kWork);
  if (j < 1 || j > unb::kMaxSectors) return {};
  return {b.sector(unb::kReal, static_cast<int>(j)), b.count(unb::kReal, static_cast<int>(j))};
}
// Word w of integer sector j of the column record; 0 when it has none.
INTEGER column_word(INTEGER j, INTEGER w) {
  const Sector s = column_int(j);
  return s.pos != kUnassigned && w >= 1 && w <= s.len ? cm_geti(s.pos + w) : 0;
}

// ---- the stored data record of a section ----

class SectionRecord {
 public:
  explicit SectionRecord(INTEGER unit) {
    INTEGER ilen = 0, iaddr = 0, part = 0;
    UNPNTR(unit, ilen, iaddr, part, total_, addr_);
  }

  // Offset (0-based words) and length in items of sector j of the kind; false
  // when the record has no such sector or it is empty.
  bool locate(int kind, INTEGER j, INTEGER& off, INTEGER& len) const {
    if (total_ < 1 || addr_ == kNone) return false;
    INTEGER ierr = 0, words = 0;
    SBDLOC(total_, addr_, kind, j, ierr, words, off);
    len = kind >= sb::kReal ? words / 2 : words;
    return ierr == 0;
  }

  // Reads n words from word `at` (1-based) into buf.
  void read(INTEGER at, INTEGER n, INTEGER* buf) const {
    if (n > 0) FILPRT(kFiRead, buf, n, total_, total_, addr_, at);
  }
  // Writes n words at word `at` (1-based) of the stored record.
  void write(INTEGER at, INTEGER n, INTEGER* buf) const {
    if (n > 0) FILPRT(kFiWrite, buf, n, total_, total_, addr_, at);
  }

  // The first words (at most max) of integer sector 1 into buf, and the
  // sector's offset; false when the record has none.
  bool read_int1(std::vector<INTEGER>& buf, INTEGER max, INTEGER& off) const {
    INTEGER len = 0;
    buf.clear();
    if (!locate(sb::kInt, 1, off, len)) return false;
    len = std::min(len, max);
    buf.assign(static_cast<std::size_t>(len), 0);
    read(off + 1, len, buf.data());
    return true;
  }

 private:
  INTEGER total_ = 0;
  INTEGER addr_ = kNone;
};

// Word w (1-based) of a sector read into buf; 0 beyond it.
INTEGER word_of(const std::vector<INTEGER>& buf, INTEGER w) {
  return w >= 1 && w <= static_cast<INTEGER>(buf.size()) ? buf[static_cast<std::size_t>(w - 1)] : 0;
}

// Scratch of the slices written, kept between sections.
std::vector<INTEGER>& scratch(std::size_t n) {
  static std::vector<INTEGER> s;
  s.assign(n, 0);
  return s;
}

// Items from+1 .. from+n of a column sector, as many as it holds: the number
// of items available.
INTEGER available(const Sector& s, i64 from, INTEGER n) {
  if (s.pos == kUnassigned || n < 1 || from < 0 || from >= s.len) return 0;
  return static_cast<INTEGER>(std::min<i64>(n, s.len - from));
}

// Writes integers from+1 .. from+n of column integer sector j, each passed
// through edit, into the section's integer sector dj from its word first;
// nothing beyond either sector.
template <class Edit>
void put_ints(const SectionRecord& sec, INTEGER j, i64 from, INTEGER n, INTEGER dj,
              INTEGER first, Edit edit) {
  INTEGER off = 0, len = 0;
  if (!sec.locate(sb::kInt, dj, off, len) || first < 1 || first > len) return;
  const INTEGER m = std::min(available(column_int(j), from, n), len - first + 1);
  if (m < 1) return;
  std::vector<INTEGER>& buf = scratch(static_cast<std::size_t>(m));
  const INTEGER src = column_int(j).pos + static_cast<INTEGER>(from);
  for (INTEGER k = 1; k <= m; ++k) buf[static_cast<std::size_t>(k - 1)] = edit(cm_geti(src + k));
  sec.write(off + first, m, buf.data());
}
void put_ints(const SectionRecord& sec, INTEGER j, i64 from, INTEGER n, INTEGER first = 1) {
  put_ints(sec, j, from, n, j, first, [](INTEGER w) { return w; });
}

// Writes reals from+1 .. from+n of column real sector j into the section's
// real sector j from its start; nothing beyond either sector.
void put_reals(const SectionRecord& sec, INTEGER j, i64 from, INTEGER n) {
  INTEGER off = 0, len = 0;
  if (!sec.locate(sb::kReal, j, off, len)) return;
  const Sector s = column_real(j);
  const INTEGER m = std::min(available(s, from, n), len);
  if (m < 1) return;
  // Real element r occupies integer words 2r - 1 and 2r.
  const INTEGER src = 2 * (s.pos + static_cast<INTEGER>(from) + 1) - 1;
  std::vector<INTEGER>& buf = scratch(2 * static_cast<std::size_t>(m));
  std::copy_n(cm_iptr(src), 2 * m, buf.data());
  sec.write(off + 1, 2 * m, buf.data());
}

// Writes the section-length slice of column real sector j from item from+1.
void put_reals_all(const SectionRecord& sec, INTEGER j, i64 from) {
  INTEGER off = 0, len = 0;
  if (sec.locate(sb::kReal, j, off, len)) put_reals(sec, j, from, len);
}

// Running counts of the burst: trays and entries of each list before the
// current section.
struct Before {
  i64 trays = 0;
  i64 e49 = 0, e11 = 0, e5 = 0, e6 = 0;
};

// The slices of the entry lists (integer sectors 49, 11, 5 and the real
// sectors that go with them).
void burst_entries(const SectionRecord& sec, const std::vector<INTEGER>& s1, Before& b) {
  const INTEGER tb = static_cast<INTEGER>(b.trays);
  const INTEGER c1 = std::max<INTEGER>(word_of(s1, cb::kCount49), 0);
  const INTEGER c2 = std::max<INTEGER>(word_of(s1, cb::kCount11), 0);
  const INTEGER c3 = std::max<INTEGER>(word_of(s1, cb::kCount5), 0);
  const INTEGER c4 = std::max<INTEGER>(word_of(s1, cb::kCount6), 0);
  INTEGER off = 0, len = 0;

  if (c1 >= 1) {
    // Each array is sliced within its own dimension.
    const i64 dim = std::max<INTEGER>(column_word(1, cb::kEntries49), 0);
    const INTEGER n = static_cast<INTEGER>(std::clamp<i64>(dim - b.e49, 0, c1));
    for (INTEGER a = 1; a <= kArrays49; ++a) {
      const bool trays = a <= kLowered49;
      put_ints(sec, kSec49, (a - 1) * dim + b.e49, n, kSec49, (a - 1) * c1 + 1,
               [&](INTEGER w) { return trays ? w - tb : w; });
    }
    for (INTEGER j = kReal49First; j <= kReal49Last; ++j) put_reals(sec, j, b.e49, c1);
    b.e49 += c1;
  }
  put_ints(sec, kSec11, b.e11, c2, kSec11, 1, [&](INTEGER w) { return lower_tray(w, tb); });
  b.e11 += c2;
  if (c3 >= 1 && sec.locate(sb::kInt, kSec5, off, len)) {
    put_ints(sec, kSec5, b.e5, c3, kSec5, 1, [&](INTEGER w) { return lower_tray(w, tb); });
    put_reals(sec, kSecR4, b.e5, c3);
  }
  if (c4 >= 1 && sec.locate(sb::kReal, kSecR6, off, len)) put_reals(sec, kSecR6, b.e6, c4);
  // The column's lists hold the section's entries whether or not its own
  // record has room for them: the counts advance past them either way, so
  // that the next sections keep their own slices.
  b.e5 += c3;
  b.e6 += c4;
}

// The per-tray slices of T trays.
void burst_trays(const SectionRecord& sec, INTEGER t, const Before& b) {
  const i64 nc = std::max<INTEGER>(g_co.nc(), 0);
  const i64 ntc = std::min<i64>(nc * t, INTEGER{2000000000});
  for (INTEGER j : kTraySectors) put_reals(sec, j, b.trays, t);
  for (INTEGER j : kCompSectors) put_reals(sec, j, nc * b.trays, static_cast<INTEGER>(ntc));
  put_reals(sec, kSecR118, b.trays, t);
  put_reals(sec, kSecR1, b.trays, kReals1);
  put_reals(sec, kSecR22, nc * b.trays, static_cast<INTEGER>(ntc));
}

// Sets words 1 and 2 of the unit's slot-record integer sector 1.
void set_slot_words(INTEGER unit, const INTEGER (&words)[2]) {
  UNSET(unit, 0);
  const UnPosition& t = g_un.pos(un::kWork);
  for (int w = 1; w <= 2; ++w)
    if (w <= g_sb.count(sb::kInt, 1)) cm_seti(t.sint[0] + w, words[w - 1]);
}

// The section units the column record lists (integer sector 3).
std::vector<INTEGER> section_units() {
  const Sector s = column_int(kSecSections);
  std::vector<INTEGER> u;
  if (s.pos == kUnassigned) return u;
  for (INTEGER k = 1; k <= s.len; ++k) u.push_back(cm_geti(s.pos + k));
  return u;
}

}  // namespace

void CBURST() {
  const INTEGER n = IUNNOU();
  for (INTEGER u = 1; u <= n; ++u) {
    if (IUNSTA(u) != 3 || IUNTYP(u) != cb::kInternalColumn) continue;
    UNSET(u, 10);
    if (units_digit(uo_slot_word(un::kWork, cb::kMarkWord)) != cb::kNoBurst) TOWBUR(u);
  }
}

void TOWBUR(INTEGER unit) {
  UNSET(unit, 3);
  const INTEGER mark[2] = {uo_slot_word(un::kWork, cb::kMarkWord),
                           uo_slot_word(un::kWork, cb::kMarkWord2)};
  UNSEC(132, unit, 0);
  const std::vector<INTEGER> sections = section_units();
  const Sector trays = column_int(kSecTrays);
  std::vector<INTEGER> s1;
  Before b;
  bool first15 = true;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const INTEGER su = sections[k];
    UNSETT(su);
    const SectionRecord sec(su);
    // The words of integer sector 1 handed down from the column; the
    // section's own counts stand in the same words.
    INTEGER off1 = 0;
    if (sec.read_int1(s1, kCopiedWords.back(), off1)) {
      for (int w : kCopiedWords)
        if (w <= static_cast<int>(s1.size())) s1[static_cast<std::size_t>(w - 1)] = column_word(1, w);
      sec.write(off1 + 1, static_cast<INTEGER>(s1.size()), s1.data());
    }
    burst_entries(sec, s1, b);

    // Trays of this section from the column's packed first and last tray.
    const INTEGER packed = static_cast<INTEGER>(k + 1) <= trays.len
                               ? cm_geti(trays.pos + static_cast<INTEGER>(k + 1))
                               : 0;
    const INTEGER t =
        packed > 0 ? std::max<INTEGER>(packed % kTrayUnit - packed / kTrayUnit % kTrayUnit + 1, 0)
                   : 0;
    burst_trays(sec, t, b);

    INTEGER off = 0, len = 0;
    if (column_word(kSec15, 1) > 0 && sec.locate(sb::kInt, kSec15, off, len) && len > 1) {
      if (first15) {
        put_ints(sec, kSec15, 0, kWords15);
        first15 = false;
      } else {
        INTEGER zero = 0;
        sec.write(off + 1, 1, &zero);
      }
    }
    b.trays += t;
  }
  if (column_word(1, cb::kEntries20) > 0) TOWBPK(unit);
  UNFREE(unit, 0);
  for (INTEGER su : sections) set_slot_words(su, mark);
}

void TOWBPK(INTEGER unit) {
  UNSEC(132, unit, 0);
  const INTEGER e = column_word(1, cb::kEntries20);
  if (e < 1) {
    UNFREE(unit, 0);
    return;
  }
  const INTEGER per20 = column_int(kSec20).len / e;
  const INTEGER per34 = column_real(kSecR34).len / e;
  const INTEGER w159 = column_word(1, cb::kCopied159);
  const bool has159 = column_int(1).len >= cb::kCopied159;
  std::vector<INTEGER> s1;
  i64 eb = 0, tb = 0;
  for (INTEGER su : section_units()) {
    const SectionRecord sec(su);
    INTEGER off = 0, len = 0;
    sec.read_int1(s1, cb::kCopied159, off);
    if (has159 && static_cast<INTEGER>(s1.size()) >= cb::kCopied159) {
      INTEGER v = w159;
      sec.write(off + cb::kCopied159, 1, &v);
    }
    const INTEGER ec = std::max<INTEGER>(word_of(s1, cb::kEntries20), 0);
    const INTEGER ts = std::max<INTEGER>(word_of(s1, cb::kTrays), 0);
    if (ec >= 1) {
      if (sec.locate(sb::kInt, kSec20, off, len)) {
        // Words 1 and 2 of every entry hold tray numbers.
        const INTEGER lower = static_cast<INTEGER>(tb);
        const INTEGER per = per20;
        INTEGER k = 0;
        put_ints(sec, kSec20, eb * per20, len, kSec20, 1, [&](INTEGER w) {
          const INTEGER in_entry = per > 0 ? k++ % per : kList20Lowered;
          return in_entry < kList20Lowered ? w - lower : w;
        });
      }
      if (sec.locate(sb::kReal, kSecR34, off, len)) put_reals(sec, kSecR34, eb * per34, len);
      for (INTEGER j : kListTraySectors) put_reals_all(sec, j, tb);
    }
    eb += ec;
    tb += ts;
  }
  UNFREE(unit, 0);
}

INTEGER IFPOST(INTEGER unit, INTEGER option, INTEGER& type) {
  const INTEGER level = g_gcl.w(gcl::kFillLevel);
  type = IUNTYP(unit);
  INTEGER result = 0;
  bool column = false;
  if (std::find(std::begin(kFirstCandidates), std::end(kFirstCandidates), type) !=
      std::end(kFirstCandidates)) {
    result = 1;
  } else if (level > cb::kFillComplete) {
    column = type == cb::kColumn;
    result = column ? 1 : 0;
  } else {
    return 0;
  }
  if (option != 1) return result;

  UNSET(unit, 10);
  const INTEGER a = column ? 1 : units_digit(uo_slot_word(un::kWork, cb::kMarkWord2));
  const INTEGER d = units_digit(uo_slot_word(un::kWork, cb::kFillWord));
  if (a == 1 && d != 1) {
    if (column) {
      INTEGER status = 0, record = 0;
      UOPLOD(unit, uo::kModeWhole, status);
      uo_int(1, cb::kBurstUnit, record);
      if (record > 0) TOWBUR(record);
      UNFREE(unit, 0);
      UNSET(unit, 10);
    }
    return result;
  }
  UNFREE(unit, 10);
  return 0;
}

}  // namespace tvx
