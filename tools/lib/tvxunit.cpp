#include "tools/lib/tvxunit.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "datamgr/cminit.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fbpbeg.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/scfind.hpp"
#include "datamgr/unset.hpp"
#include "platform/ftext.hpp"
#include "runtime/chstor.hpp"

namespace tvx {

namespace {

constexpr INTEGER kVatEntry = 4;
constexpr INTEGER kSlotInt1 = 10, kSlotInt2 = 3;

// Sector counts of one kind: sector j's length, 0 for numbers not given.
template <class T>
std::vector<INTEGER> counts(const std::map<int, std::vector<T>>& m) {
  std::vector<INTEGER> c(m.empty() ? 0 : static_cast<std::size_t>(m.rbegin()->first), 0);
  for (const auto& [j, v] : m)
    if (j >= 1) c[static_cast<std::size_t>(j - 1)] = static_cast<INTEGER>(v.size());
  return c;
}

INTEGER size_of(const std::vector<INTEGER>& v) { return static_cast<INTEGER>(v.size()); }

// Column layout: per section, the first entry of each list and tray.
struct Span {
  INTEGER trays;
  INTEGER first;  // entries before the section
  INTEGER count;  // entries of the section
};

// Section and local entry number of global entry g of a list.
template <class Count>
bool entry_of(const ColumnDef& c, INTEGER g, Count count, std::size_t& k, INTEGER& e) {
  INTEGER before = 0;
  for (k = 0; k < c.sections.size(); ++k) {
    const INTEGER n = count(c.sections[k]);
    if (g <= before + n) {
      e = g - before;
      return true;
    }
    before += n;
  }
  return false;
}

// The tray that entry e of section k refers to: one of the section's trays.
INTEGER tray_of(const ColumnDef& c, std::size_t k, INTEGER e) {
  const ColumnSection& s = c.sections[k];
  return column_before(c, k).trays + 1 + (e - 1) % std::max<INTEGER>(s.trays, 1);
}

// A packed tray reference of entry g of a list, section k, local entry e:
// a high field, the tray and g in the low digits; negative for even g.
INTEGER packed_ref(const ColumnDef& c, INTEGER hi, INTEGER g, std::size_t k, INTEGER e) {
  const INTEGER v = hi * 100000000 + tray_of(c, k, e) * 10000 + g % 10000;
  return g % 2 == 0 ? -v : v;
}

INTEGER total(const ColumnDef& c, INTEGER ColumnSection::*field) {
  INTEGER n = 0;
  for (const ColumnSection& s : c.sections) n += s.*field;
  return n;
}

constexpr std::array<INTEGER, 12> kTraySectors = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr std::array<INTEGER, 11> kListTraySectors = {23, 35, 36, 38, 39, 40, 41, 42, 56, 57, 118};
constexpr INTEGER kReals1 = 175;

// Identifier of an internal unit of a column: "$", the column's identifier
// (at most 8 characters) and a suffix.
std::string internal_id(const std::string& id, const std::string& suffix) {
  std::string s(1, '$');
  s.append(id, 0, 8);
  s.append(suffix);
  return s;
}

// The real sectors of a column or section record of t trays and the given
// list entries, each filled by fill(j, w).
template <class Fill>
void real_sectors(UnitRecord& r, const ColumnDef& c, INTEGER t, INTEGER n49, INTEGER n5,
                  INTEGER n6, INTEGER n20, INTEGER reals1, Fill fill) {
  auto put = [&](INTEGER j, INTEGER n) {
    std::vector<REAL>& v = r.reals[static_cast<int>(j)];
    v.resize(static_cast<std::size_t>(std::max<INTEGER>(n, 0)));
    for (INTEGER w = 1; w <= n; ++w) v[static_cast<std::size_t>(w - 1)] = fill(j, w);
  };
  put(1, reals1);
  put(4, n5);
  put(6, n6);
  for (INTEGER j : kTraySectors) put(j, t);
  for (INTEGER j : {20, 21, 22}) put(j, t * c.nc);
  for (INTEGER j : kListTraySectors) put(j, t);
  put(34, n20 * c.per34);
  for (INTEGER j = 109; j <= 117; ++j) put(j, n49);
}

}  // namespace

UnitPtr unit_no_block() {
  UnitPtr p{};
  SBMISS(p.data());
  return p;
}

// The sector lists of a record, kept alive for the layout that reads them.
struct RecordLists {
  INTEGER ndp, nvat;
  INTEGER dpl[1] = {sb::kDpEntry}, vatl[1] = {kVatEntry};
  INTEGER dpn[1], vatn[1];
  std::vector<INTEGER> sys, ints, sgls, reals, dbls;
  SbLayout l;

  explicit RecordLists(const UnitRecord& r)
      : ndp(static_cast<INTEGER>(r.dps.size())),
        nvat((static_cast<INTEGER>(r.vat.size()) + kVatEntry - 1) / kVatEntry),
        dpn{ndp},
        vatn{nvat},
        sys(counts(r.sys)),
        ints(counts(r.ints)),
        sgls(counts(r.sgls)),
        reals(counts(r.reals)),
        dbls(counts(r.dbls)) {
    if (!r.sizing.empty()) l.sizing(static_cast<INTEGER>(r.sizing.size()), r.sizing.data());
    if (ndp > 0) l.kind(sb::kDP, 1, dpn, dpl);
    if (nvat > 0) l.kind(sb::kVAT, 1, vatn, vatl);
    if (!sys.empty()) l.kind(sb::kSys, size_of(sys), sys.data());
    if (!ints.empty()) l.kind(sb::kInt, size_of(ints), ints.data());
    if (!sgls.empty()) l.kind(sb::kSgl, size_of(sgls), sgls.data());
    if (!reals.empty()) l.kind(sb::kReal, size_of(reals), reals.data());
    if (!dbls.empty()) l.kind(sb::kDbl, size_of(dbls), dbls.data());
  }
};

UnitPtr unit_store(const UnitRecord& r) {
  const RecordLists lists(r);
  const SbLayout& l = lists.l;
  const INTEGER ndp = lists.ndp;
  INTEGER len = 0, core = kUnassigned, ierr = 0;
  SBMLTC(len, core, 0, ierr, l);
  SBIDC(len, core, sb::kTypeSectored, 0, 0);

  for (INTEGER e = 0; e < ndp; ++e)
    for (int w = 1; w <= dp::kLen; ++w)
      cm_seti(g_sb.position(sb::kDP, 1) + e * sb::kDpEntry + w,
              r.dps[static_cast<std::size_t>(e)][static_cast<std::size_t>(w - 1)]);
  for (std::size_t w = 0; w < r.vat.size(); ++w)
    cm_seti(g_sb.position(sb::kVAT, 1) + static_cast<INTEGER>(w) + 1, r.vat[w]);
  auto fill = [](int kind, const auto& m, auto set) {
    for (const auto& [j, v] : m)
      for (std::size_t w = 0; w < v.size(); ++w)
        set(g_sb.position(kind, j) + static_cast<INTEGER>(w) + 1, v[w]);
  };
  fill(sb::kSys, r.sys, cm_seti);
  fill(sb::kInt, r.ints, cm_seti);
  fill(sb::kSgl, r.sgls, cm_sets);
  fill(sb::kReal, r.reals, cm_setr);
  fill(sb::kDbl, r.dbls, cm_setd);

  UnitPtr p = unit_no_block();
  INTEGER moved = 0;
  SBWTC(len, core, p.data(), moved);
  CMFREI(core);
  return p;
}

INTEGER& UnitParts::int_at(INTEGER d, INTEGER w) {
  std::vector<INTEGER>& v = part[d];
  if (static_cast<INTEGER>(v.size()) < w) v.resize(static_cast<std::size_t>(w), 0);
  return v[static_cast<std::size_t>(w - 1)];
}

void UnitParts::set_real_at(INTEGER d, INTEGER w, REAL v) {
  int_at(d, 2 * w);  // the part holds both words
  std::memcpy(&part[d][static_cast<std::size_t>(2 * w - 2)], &v, sizeof v);
}

REAL UnitParts::real_at(INTEGER d, INTEGER w) const {
  const auto it = part.find(d);
  REAL v = 0.0;
  if (it != part.end() && static_cast<INTEGER>(it->second.size()) >= 2 * w)
    std::memcpy(&v, &it->second[static_cast<std::size_t>(2 * w - 2)], sizeof v);
  return v;
}

INTEGER UnitParts::int_value(INTEGER d, INTEGER w) const {
  const auto it = part.find(d);
  if (it == part.end() || static_cast<INTEGER>(it->second.size()) < w) return 0;
  return it->second[static_cast<std::size_t>(w - 1)];
}

namespace {

// Offset, from the record's start, of sector j of a kind as the record
// would be laid out.
INTEGER sector_offset(const UnitRecord& r, int kind, int j) {
  INTEGER ierr = 0;
  {
    const RecordLists lists(r);
    SBMLTF(1, ierr, lists.l);
  }
  if (ierr != 0) throw std::invalid_argument("the record cannot be laid out");
  return g_sb.offset(kind, j);
}
INTEGER int_sector_offset(const UnitRecord& r, int j) { return sector_offset(r, sb::kInt, j); }

}  // namespace

UnitRecord unit_with_parts(UnitRecord r, const UnitParts& p) {
  if (!r.sizing.empty()) throw std::invalid_argument("the record has sizing values of its own");
  if (p.part.empty()) return r;
  const INTEGER first = p.part.begin()->first, last = p.part.rbegin()->first;
  if (first < kUnitPartFirstWord || last > kUnitPartLastWord)
    throw std::invalid_argument("a part's record word lies outside the sizing values");
  r.sizing.assign(static_cast<std::size_t>(last - kUnitPartFirstWord + 1), 0);
  const int sector = r.ints.empty() ? 1 : r.ints.rbegin()->first + 1;
  std::vector<INTEGER>& words = r.ints[sector];
  std::vector<INTEGER> start;
  for (const auto& [d, v] : p.part) {
    start.push_back(static_cast<INTEGER>(words.size()));
    words.insert(words.end(), v.begin(), v.end());
  }
  const INTEGER base = int_sector_offset(r, sector);
  std::size_t k = 0;
  for (const auto& [d, v] : p.part)
    r.sizing[static_cast<std::size_t>(d - kUnitPartFirstWord)] = base + start[k++];
  return r;
}

UnitRecord unit_with_located_parts(UnitRecord r, const UnitParts& p) {
  if (!r.sizing.empty()) throw std::invalid_argument("the record has sizing values of its own");
  if (p.part.empty() && p.real_sector.empty()) return r;
  INTEGER last_near = 0, first_far = 0, last_far = 0;
  auto note = [&](INTEGER d) {
    if (d < kUnitPartFirstWord) throw std::invalid_argument("a part's record word lies in the header");
    if (d <= kUnitPartLastWord) {
      last_near = std::max(last_near, d);
    } else {
      first_far = first_far == 0 ? d : std::min(first_far, d);
      last_far = std::max(last_far, d);
    }
  };
  for (const auto& e : p.part) note(e.first);
  for (const auto& [d, j] : p.real_sector) {
    note(d);
    if (r.reals.find(j) == r.reals.end() || r.reals.at(j).empty())
      throw std::invalid_argument("a record word locates a real sector the record lacks");
  }
  if (last_near > 0) r.sizing.assign(static_cast<std::size_t>(last_near - kUnitPartFirstWord + 1), 0);
  // The locator and the parts follow the record's integer sectors; when its
  // integer sectors reach past the first far word, the first two free
  // sector numbers from 2 hold them instead, nearer the record's start.
  const int last = r.ints.empty() ? 0 : r.ints.rbegin()->first;
  int locator = last + 1;
  auto free_pair = [&](int j) { return r.ints.find(j) == r.ints.end() && r.ints.find(j + 1) == r.ints.end(); };
  if (first_far > 0) {
    UnitRecord probe = r;
    probe.ints[locator].assign(1, 0);
    if (first_far <= int_sector_offset(probe, locator))
      for (int j = 2; j + 1 < last; ++j)
        if (free_pair(j)) {
          locator = j;
          break;
        }
  }
  const int sector = locator + 1;
  r.ints[locator].assign(1, 0);
  std::vector<INTEGER>& words = r.ints[sector];
  std::vector<INTEGER> start;
  for (const auto& [d, v] : p.part) {
    start.push_back(static_cast<INTEGER>(words.size()));
    words.insert(words.end(), v.begin(), v.end());
  }
  if (words.empty()) words.assign(1, 0);
  // The locator sector covers the far record words.
  const INTEGER lbase = int_sector_offset(r, locator);
  if (first_far > 0) {
    if (first_far <= lbase) throw std::invalid_argument("a far record word lies before the locator");
    r.ints[locator].assign(static_cast<std::size_t>(last_far - lbase), 0);
  }
  auto locate = [&](INTEGER d, INTEGER off) {
    if (d <= kUnitPartLastWord)
      r.sizing[static_cast<std::size_t>(d - kUnitPartFirstWord)] = off;
    else
      r.ints[locator][static_cast<std::size_t>(d - lbase - 1)] = off;
  };
  const INTEGER base = int_sector_offset(r, sector);
  std::size_t k = 0;
  for (const auto& e : p.part) locate(e.first, base + start[k++]);
  // Real sectors lie after every integer sector: their offsets are final.
  for (const auto& [d, j] : p.real_sector) locate(d, sector_offset(r, sb::kReal, j));
  return r;
}

UnitRecord unit_slot_record() {
  UnitRecord r;
  r.dps.push_back(unit_no_block());
  r.vat.assign(kVatEntry, 0);
  r.ints[1].assign(kSlotInt1, 0);
  r.ints[2].assign(kSlotInt2, 0);
  return r;
}

void unit_begin() {
  UnClass& c = g_un;
  c = UnClass();
  UnitPtr p = unit_no_block(), q = unit_no_block(), r = unit_no_block();
  INTEGER st = 0;
  FBIBEG(6, un::kIdLen, un::kIndexData, un::kPageLen, un::kMaxPages, c.index, p.data(), st);
  FBPBEG(sb::kTypePointer, sb::kDpEntry, un::kPageLen, un::kMaxPages, c.ptrs, q.data(), st);
  FBPBEG(sb::kTypeChar, un::kNameLen, un::kPageLen, un::kMaxPages, c.names, r.data(), st);
  SCCREA(un::kLevelOption, un::kHierOption, un::kSlots, c.slots);
}

INTEGER unit_add(const UnitDef& u) {
  for (const auto& e : u.blocks)
    if (e.first < 1 || static_cast<std::size_t>(e.first) > u.data.dps.size())
      throw std::invalid_argument("a block names an entry the record's sector lacks");
  UnitPtr rec = unit_no_block();
  if (u.status >= 2) rec = unit_store(u.slot.empty() ? unit_slot_record() : u.slot);
  INTEGER data[8] = {u.status, u.type};
  INTEGER entry = 0, st = 0;
  FBINAM(kFbPut, g_un.index, u.id, kFbEither, entry, rec.data(), data, st);
  FChar<un::kNameLen> name(u.name);
  FBPCHR(kFbWrite, g_un.names, entry, name.txt());
  if (u.has_data) {
    UnitRecord r = u.data;
    for (const auto& [e, block] : u.blocks)
      r.dps[static_cast<std::size_t>(e - 1)] = unit_store(block);
    UnitPtr d = unit_store(r);
    FBPPNT(kFbWrite, g_un.ptrs, entry, d.data());
  }
  return entry;
}

void unit_set_dims(UnitRecord& r, int sys, INTEGER dim1, INTEGER dim2) {
  r.sys_word(unb::kDimSector, unb::kDim1Word + sys) = dim1;
  r.sys_word(unb::kDimSector, unb::kDim2Word + sys) = dim2;
}

UnitRecord unit_data_record(const std::vector<INTEGER>& connections) {
  constexpr int kConnections = 23;  // system sector of the connection list
  UnitRecord r;
  r.dps.push_back(unit_no_block());
  r.vat.assign(8, 0);
  for (int n = 1; n <= unb::kSysSectors; ++n) r.sys_word(n, 1) = 100 * n;
  if (!connections.empty()) r.sys[kConnections] = connections;
  const INTEGER groups = static_cast<INTEGER>((connections.size() + 2) / 3);
  unit_set_dims(r, kConnections, 3, groups);
  r.int_word(1, 1) = 1;
  r.real_item(1, 1) = 1.0;
  return r;
}

ColumnBefore column_before(const ColumnDef& c, std::size_t k) {
  ColumnBefore b;
  for (std::size_t i = 0; i < k && i < c.sections.size(); ++i) {
    const ColumnSection& s = c.sections[i];
    b.trays += s.trays;
    b.n49 += s.n49;
    b.n11 += s.n11;
    b.n5 += s.n5;
    b.n6 += s.n6;
    b.n20 += s.n20;
  }
  return b;
}

INTEGER column_int_value(const ColumnDef& c, INTEGER j, INTEGER w) {
  std::size_t k = 0;
  INTEGER e = 0;
  switch (j) {
    case 1:
      if (w == 8) return total(c, &ColumnSection::n49);
      if (w == 158) return total(c, &ColumnSection::n20);
      break;
    case 2: {
      if (w < 1 || w > static_cast<INTEGER>(c.sections.size())) break;
      const INTEGER tb = column_before(c, static_cast<std::size_t>(w - 1)).trays;
      return (tb + 1) * 10000 + tb + c.sections[static_cast<std::size_t>(w - 1)].trays;
    }
    case 5:
      if (entry_of(c, w, [](const ColumnSection& s) { return s.n5; }, k, e))
        return packed_ref(c, 3, w, k, e);
      break;
    case 11:
      if (entry_of(c, w, [](const ColumnSection& s) { return s.n11; }, k, e))
        return packed_ref(c, 2, w, k, e);
      break;
    case 15:
      if (w == 1) return c.first15;
      break;
    case 20: {
      const INTEGER g = (w - 1) / std::max<INTEGER>(c.per20, 1) + 1;
      const INTEGER at = (w - 1) % std::max<INTEGER>(c.per20, 1) + 1;
      if (at <= 2 && entry_of(c, g, [](const ColumnSection& s) { return s.n20; }, k, e))
        return tray_of(c, k, e) + (at - 1) * 1000;
      break;
    }
    case 49: {
      const INTEGER n = total(c, &ColumnSection::n49);
      const INTEGER a = n > 0 ? (w - 1) / n + 1 : 0;
      const INTEGER g = n > 0 ? (w - 1) % n + 1 : 0;
      if (a >= 1 && a <= 2 && entry_of(c, g, [](const ColumnSection& s) { return s.n49; }, k, e))
        return tray_of(c, k, e) + (a - 1) * 1000;
      break;
    }
    default: break;
  }
  return column_int_tag(j, w);
}

UnitRecord column_record(const ColumnDef& c, const std::vector<INTEGER>& section_units) {
  const INTEGER t = total(c, &ColumnSection::trays);
  const INTEGER n49 = total(c, &ColumnSection::n49), n5 = total(c, &ColumnSection::n5),
                n11 = total(c, &ColumnSection::n11), n6 = total(c, &ColumnSection::n6),
                n20 = total(c, &ColumnSection::n20);
  UnitRecord r;
  auto put = [&](int j, INTEGER n) {
    std::vector<INTEGER>& v = r.ints[j];
    v.resize(static_cast<std::size_t>(std::max<INTEGER>(n, 0)));
    for (INTEGER w = 1; w <= n; ++w) v[static_cast<std::size_t>(w - 1)] = column_int_value(c, j, w);
  };
  put(1, 159);
  put(2, static_cast<INTEGER>(c.sections.size()));
  r.ints[3] = section_units;
  put(5, n5);
  put(11, n11);
  put(15, 6);
  put(20, n20 * c.per20);
  put(49, 4 * n49);
  real_sectors(r, c, t, n49, n5, n6, n20, t + kReals1,
               [](INTEGER j, INTEGER w) { return column_real_tag(j, w); });
  for (const auto& [j, v] : c.results) {
    auto at = r.reals.find(j);
    if (at != r.reals.end() && at->second.size() != v.size())
      throw std::invalid_argument("a column result does not fit its sector");
    r.reals[j] = v;
  }
  for (const auto& [j, v] : c.int_results) r.ints[j] = v;
  return r;
}

UnitRecord column_section_record(const ColumnDef& c, std::size_t k, INTEGER record_unit) {
  const ColumnSection& s = c.sections[k];
  UnitRecord r;
  std::vector<INTEGER>& s1 = r.ints[1];
  s1.assign(159, 0);
  if (c.sub_units) {
    s1[kColumnParentWord - 1] = record_unit;
    s1[kColumnDrawsWord - 1] = s.draws;
    constexpr int kNameSector = 53, kNameWords = 3;
    for (const std::string& n : s.draw_names) {
      INTEGER w[kNameWords] = {}, ierr = 0;
      CHSTOR(n, w, kNameWords, ierr);
      r.ints[kNameSector].insert(r.ints[kNameSector].end(), w, w + kNameWords);
    }
  }
  s1[4 - 1] = s.trays;
  s1[5 - 1] = s.n11;
  s1[7 - 1] = s.n5;
  s1[8 - 1] = s.n49;
  s1[9 - 1] = s.n6;
  s1[158 - 1] = s.n20;
  auto put = [&](int j, INTEGER n) {
    r.ints[j].assign(static_cast<std::size_t>(std::max<INTEGER>(n, 0)), kColumnUnwritten);
  };
  put(5, s.int5 ? s.n5 : 0);
  put(11, s.n11);
  put(15, s.int15);
  put(20, s.n20 * c.per20);
  put(49, 4 * s.n49);
  real_sectors(r, c, s.trays, s.n49, s.n5, s.real6 ? s.n6 : 0, s.n20, kReals1,
               [](INTEGER, INTEGER) { return kColumnUnwrittenReal; });
  if (c.presliced) {
    // The section's slices of the column's tray results, as the burst
    // writes them.
    const INTEGER tb = column_before(c, k).trays;
    for (const auto& [j, v] : c.results) {
      const bool rows = j >= 20 && j <= 22;
      if (!rows && std::find(kTraySectors.begin(), kTraySectors.end(), j) == kTraySectors.end()) continue;
      const INTEGER per = rows ? c.nc : 1;
      const auto from = v.begin() + tb * per;
      r.reals[j].assign(from, from + s.trays * per);
    }
  }
  return r;
}

std::vector<UnitDef> column_burst_defs(const ColumnDef& c, INTEGER first) {
  std::vector<UnitDef> defs;
  const INTEGER ns = static_cast<INTEGER>(c.sections.size());
  std::vector<INTEGER> numbers;
  for (std::size_t k = 0; k < c.sections.size(); ++k) {
    UnitDef s;
    const std::string number = std::to_string(k + 1);
    s.id = internal_id(c.id, std::string(1, 'S').append(number));
    s.status = 3;
    s.type = c.sections[k].type != 0 ? c.sections[k].type : c.section_type;
    s.name = c.id;
    s.name.append(" SECTION ").append(number);
    s.data = column_section_record(c, k, first + ns);
    defs.push_back(s);
    numbers.push_back(first + static_cast<INTEGER>(k));
  }
  UnitDef rec;
  rec.id = internal_id(c.id, "R");
  rec.status = 3;
  rec.type = 120003;
  rec.name = c.id + " RECORD";
  rec.slot = unit_slot_record();
  rec.slot.int_word(1, 1) = c.mark;
  rec.slot.int_word(1, 2) = c.mark2;
  rec.data = column_record(c, numbers);
  defs.push_back(rec);
  return defs;
}

ColumnUnits column_add(const ColumnDef& c) {
  ColumnUnits u;
  const INTEGER first = IUNNOU() + 1;
  const std::vector<UnitDef> defs = column_burst_defs(c, first);
  for (std::size_t k = 0; k + 1 < defs.size(); ++k) u.sections.push_back(unit_add(defs[k]));
  u.record = unit_add(defs.back());
  if (u.record != first + static_cast<INTEGER>(defs.size()) - 1)
    throw std::logic_error("column units were not numbered in the order entered");

  UnitDef col;
  col.id = c.id;
  col.status = 2;
  col.type = 120001;
  col.name = c.id;
  col.slot = unit_slot_record();
  col.slot.int_word(1, 1) = c.column_slot[0];
  col.slot.int_word(1, 2) = c.column_slot[1];
  col.slot.int_word(1, 10) = c.column_slot[2];
  col.data.int_word(1, kColumnParentWord) = u.record;
  u.column = unit_add(col);
  return u;
}

UnitRecord column_data_record(const ColumnData& c) {
  constexpr int kFeedSys = 11, kProductSys = 12;
  UnitParts p;
  UnitRecord r = unit_data_record();
  for (const auto& [e, v] : c.section) p.int_at(kColumnSectionWord, e) = v;
  for (const auto& [d, v] : c.ints)
    for (std::size_t k = 0; k < v.size(); ++k) p.int_at(d, static_cast<INTEGER>(k + 1)) = v[k];
  for (const auto& [d, v] : c.reals) {
    const INTEGER j = d - kColumnResultBase;
    if (j >= kColumnFirstResult && j <= kColumnLastResult && !v.empty()) {
      r.reals[static_cast<int>(j)] = v;
      p.real_sector[d] = static_cast<int>(j);
      continue;
    }
    for (std::size_t k = 0; k < v.size(); ++k) p.set_real_at(d, static_cast<INTEGER>(k + 1), v[k]);
  }
  for (const auto& [j, v] : c.int_sectors) r.ints[j] = v;
  for (const auto& [j, v] : c.real_sectors) r.reals[j] = v;
  r.dps.assign(static_cast<std::size_t>(std::max(c.dp_entries, 1)), unit_no_block());
  const auto np = static_cast<INTEGER>(c.product_codes.size());
  for (INTEGER k = 1; k <= np; ++k)
    r.sys_word(kProductSys, k) = c.product_codes[static_cast<std::size_t>(k - 1)];
  if (c.feed_list.empty()) {
    for (INTEGER k = 1; k <= c.feeds; ++k) r.sys_word(kFeedSys, k) = 1;
  } else {
    r.sys[kFeedSys] = c.feed_list;
  }
  unit_set_dims(r, kFeedSys, c.feeds, 1);
  unit_set_dims(r, kProductSys, np, 1);
  return unit_with_located_parts(r, p);
}

}  // namespace tvx
