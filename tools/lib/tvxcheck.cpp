#include "tools/lib/tvxcheck.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "datamgr/fbibeg.hpp"
#include "datamgr/dsconst.hpp"
#include "datamgr/fiinit.hpp"
#include "datamgr/sbsetc.hpp"
#include "dbaccess/comrd.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

using i64 = std::int64_t;
using Words = std::vector<INTEGER>;

constexpr i64 kWordBytes = 4;
constexpr int kMaxDepth = 64;

// The files of a group as read from disk.
struct Group {
  std::string stem;
  INTEGER id = 0;
  int nunits = 0;
  std::vector<INTEGER> recl;   // per unit 1..n
  std::vector<i64> records;    // records each file holds
  Words gdr, fst;
  bool readable = false;

  std::string file(int u) const { return stem + static_cast<char>('0' + u); }

  // The words of a block of len words at addr; empty when they are not all
  // in the file.
  Words read(INTEGER addr, INTEGER len) const {
    const int u = unit_of(addr);
    const i64 rec = addr % kFiAddrUnit;
    if (u < 1 || u > nunits || len < 1 || rec < 1) return {};
    const i64 r = recl[static_cast<std::size_t>(u - 1)];
    if (rec - 1 + (len + r - 1) / r > records[static_cast<std::size_t>(u - 1)]) return {};
    std::ifstream in(file(u), std::ios::binary);
    in.seekg((rec - 1) * r * kWordBytes);
    Words w(static_cast<std::size_t>(len));
    in.read(reinterpret_cast<char*>(w.data()), len * kWordBytes);
    return in ? w : Words{};
  }
  int unit_of(INTEGER addr) const { return static_cast<int>(addr / kFiAddrUnit - 10 * i64{id}); }
};

Group open_group(Str stem) {
  Group g;
  g.stem = std::string(ftrim(stem));
  std::ifstream in(g.file(1), std::ios::binary);
  if (!in) return g;
  g.gdr.assign(gdr::kWords, 0);
  in.read(reinterpret_cast<char*>(g.gdr.data()), gdr::kWords * kWordBytes);
  if (!in) return g;
  g.id = g.gdr[gdr::kGroup - 1];
  g.nunits = g.gdr[gdr::kUnits - 1];
  if (g.nunits < 1 || g.nunits > kFiGroupUnits) return g;
  for (int u = 1; u <= g.nunits; ++u) {
    const INTEGER r = g.gdr[static_cast<std::size_t>(gdr::kRecl + u - 1)];
    if (r < 1) return g;
    g.recl.push_back(r);
    std::ifstream f(g.file(u), std::ios::binary | std::ios::ate);
    g.records.push_back(f ? static_cast<i64>(f.tellg()) / (r * kWordBytes) : 0);
  }
  in.seekg(g.recl[0] * kWordBytes);
  g.fst.assign(fst::kWords, 0);
  in.read(reinterpret_cast<char*>(g.fst.data()), fst::kWords * kWordBytes);
  g.readable = static_cast<bool>(in);
  return g;
}

// A sectored block image, read tolerantly: every directory item is checked
// against the image before use.
struct Image {
  const Words& b;
  INTEGER w(int k) const { return k >= 1 && k <= static_cast<int>(b.size()) ? b[static_cast<std::size_t>(k - 1)] : 0; }
  bool sane() const { return b.size() >= sb::kHeaderLen && w(sb::kTotal) == static_cast<INTEGER>(b.size()); }
  INTEGER nsect(int kind) const { return std::clamp<INTEGER>(w(sb::kCount + kind), 0, sb::kMaxSectors); }
  // 0-based word offset of directory array a (0 counts, 1 offsets, 2 entry lengths) item s.
  INTEGER dir(int kind, int a, int s) const {
    const INTEGER d = w(sb::kDirOff + kind);
    return w(d + a * nsect(kind) + s);
  }
  INTEGER count(int kind, int s) const {
    const INTEGER c = dir(kind, 0, s);
    if (c >= 0) return c;
    return w(w(sb::kSizOff) - c);
  }
  INTEGER offset(int kind, int s) const { return dir(kind, 1, s); }
  INTEGER entlen(int kind, int s) const { return dir(kind, 2, s); }
  // Word j (1-based) of sector s of a kind of 4-byte items.
  INTEGER item(int kind, int s, i64 j) const { return w(static_cast<int>(offset(kind, s) + j)); }
};

// The disk pointers of a block: every entry of a 9-word disk-pointer sector,
// a primary entry that names a secondary sector giving one pointer per
// secondary entry. loc is where the address word lies (0-based) in the image.
struct Pointer {
  INTEGER p[dp::kLen] = {};
  INTEGER loc = -1;
  bool names_block() const {
    return p[dp::kAddress - 1] != kNone && p[dp::kAddress - 1] > 0 && p[dp::kTotal - 1] > 0;
  }
};

std::vector<Pointer> pointers(const Image& im) {
  std::vector<Pointer> out;
  const INTEGER n = im.nsect(sb::kDP);
  for (int s = 1; s <= n; ++s) {
    if (im.entlen(sb::kDP, s) != sb::kDpEntry) continue;
    const INTEGER o = im.offset(sb::kDP, s);
    for (INTEGER e = 0; e < im.count(sb::kDP, s); ++e) {
      const INTEGER base = o + e * sb::kDpEntry;  // 0-based offset of the entry
      const INTEGER s2 = im.w(base + dp::kSecondary);
      if (s2 == 0) {
        Pointer q;
        for (int k = 1; k <= dp::kLen; ++k) q.p[k - 1] = im.w(base + k);
        q.loc = base + dp::kAddress - 1;
        out.push_back(q);
        continue;
      }
      if (s2 < 1 || s2 > n) continue;
      const INTEGER l2 = im.entlen(sb::kDP, static_cast<int>(s2));
      if (l2 < 1 || l2 > dp::kLen - 1) continue;
      const INTEGER o2 = im.offset(sb::kDP, static_cast<int>(s2));
      for (INTEGER j = 0; j < im.count(sb::kDP, static_cast<int>(s2)); ++j) {
        Pointer q;
        for (int k = 2; k <= dp::kLen - l2; ++k) q.p[k - 1] = im.w(base + k);
        for (int k = dp::kLen - l2 + 1; k <= dp::kLen; ++k)
          q.p[k - 1] = im.w(o2 + j * l2 + k - (dp::kLen - l2));
        q.loc = o2 + j * l2 + dp::kAddress - (dp::kLen - l2) - 1;
        out.push_back(q);
      }
    }
  }
  return out;
}

// The walk of a check.
struct Walk {
  const Group& g;
  GroupCheck& r;
  std::map<INTEGER, INTEGER> seen;                    // address -> length
  std::map<int, std::vector<std::pair<i64, i64>>> used;  // unit -> record ranges [a, b)

  void problem(const std::string& s) { r.problems.push_back(s); }

  static std::string at(INTEGER addr, INTEGER len, Str what) {
    std::ostringstream o;
    o << what << " at " << addr << " (" << len << " words)";
    return o.str();
  }

  // Claims the records of a block; false when it cannot be read.
  bool claim(INTEGER addr, INTEGER len, Str what) {
    auto it = seen.find(addr);
    if (it != seen.end()) {
      if (it->second != len) problem(at(addr, len, what) + " named again with another length");
      return false;
    }
    seen[addr] = len;
    ++r.blocks;
    const int u = g.unit_of(addr);
    const i64 rec = addr % kFiAddrUnit;
    if (u < 1 || u > g.nunits || len < 1 || rec < 1) {
      problem(at(addr, len, what) + " is not in a unit of the group");
      return false;
    }
    const i64 n = (len + g.recl[static_cast<std::size_t>(u - 1)] - 1) / g.recl[static_cast<std::size_t>(u - 1)];
    if (u == 1 && rec <= 2) problem(at(addr, len, what) + " overlaps records 1 and 2");
    if (rec - 1 + n > g.records[static_cast<std::size_t>(u - 1)]) {
      problem(at(addr, len, what) + " runs past the end of its file");
      return false;
    }
    for (auto [a, b] : used[u])
      if (rec < b && a < rec + n) problem(at(addr, len, what) + " overlaps another block");
    used[u].push_back({rec, rec + n});
    for (int i = 1; i <= fst::kSlots; ++i) {
      const INTEGER sz = g.fst[static_cast<std::size_t>(fst::kSize + i - 1)];
      const INTEGER ha = g.fst[static_cast<std::size_t>(fst::kAddr + i - 1)];
      if (sz <= 0 || ha <= 0 || g.unit_of(ha) != u) continue;
      const i64 hr = ha % kFiAddrUnit;
      if (rec < hr + sz && hr < rec + n) problem(at(addr, len, what) + " overlaps free space");
    }
    return true;
  }

  std::vector<RawBlock> masters;  // master blocks below the root (the case master blocks)

  void sectored(INTEGER addr, INTEGER len, Str what, int depth) {
    if (!claim(addr, len, what)) return;
    const Words b = g.read(addr, len);
    const Image im{b};
    if (!im.sane()) {
      problem(at(addr, len, what) + " does not hold a block of that length");
      return;
    }
    if (depth > 0 && im.w(sb::kType) == sb::kTypeMaster) masters.push_back({addr, len, "case master block"});
    if (depth > kMaxDepth) {
      problem(at(addr, len, what) + " lies too deep");
      return;
    }
    for (const Pointer& q : pointers(im))
      if (q.names_block()) sectored(q.p[dp::kAddress - 1], q.p[dp::kTotal - 1], "block", depth + 1);
  }

  void raw(INTEGER addr, INTEGER len, Str what) { claim(addr, len, what); }
};

// The master block of a group, as its group description record names it.
RawBlock master_of(const Group& g) {
  return {g.gdr[gdr::kMasterPtr - 1], g.gdr[gdr::kMasterLen - 1], "master block"};
}

// Text of n words of character storage.
std::string text_of(const INTEGER* w, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>(static_cast<std::uint32_t>(w[i]) >> (8 * b)));
  return s;
}

// The pointer of data set `name` in a master block image; empty when absent.
Pointer master_entry(const Image& im, Str name) {
  const std::vector<Pointer> ps = pointers(im);
  const INTEGER used = im.item(sb::kInt, 1, 2);
  for (INTEGER k = 1; k <= used && k <= static_cast<INTEGER>(ps.size()); ++k) {
    INTEGER nw[3];
    for (int j = 0; j < 3; ++j) nw[j] = im.item(sb::kInt, 2, 3 * (k - 1) + j + 1);
    if (feq(text_of(nw, 3), name)) return ps[static_cast<std::size_t>(k - 1)];
  }
  return {};
}

// Integer word k of the problem directory block, 0 when unreadable.
struct Directory {
  Words w;
  INTEGER at(int k) const { return k >= 1 && k <= static_cast<int>(w.size()) ? w[static_cast<std::size_t>(k - 1)] : 0; }
};

Directory problem_directory(const Group& g) {
  Directory d;
  const RawBlock m = master_of(g);
  const Words mb = g.read(m.addr, m.len);
  const Image mi{mb};
  if (!mi.sane()) return d;
  const Pointer p = master_entry(mi, "OLD");
  if (!p.names_block()) return d;
  const Words ob = g.read(p.p[dp::kAddress - 1], p.p[dp::kTotal - 1]);
  const Image oi{ob};
  if (!oi.sane() || oi.nsect(sb::kInt) < 1) return d;
  for (INTEGER j = 1; j <= oi.count(sb::kInt, 1); ++j) d.w.push_back(oi.item(sb::kInt, 1, j));
  return d;
}

bool names_raw(INTEGER addr, INTEGER len) { return addr > 0 && addr != kNone && len > 0; }

// The correlation sets a stored table lists.
std::vector<RawBlock> listed_sets(const Words& t) {
  std::vector<RawBlock> out;
  if (t.empty()) return out;
  const INTEGER n = t[0];
  const i64 columns = (static_cast<i64>(t.size()) - 1) / xptab::kColumns;
  if (n < 0 || n > columns) return out;
  for (INTEGER i = 1; i <= n; ++i) {
    const INTEGER a = t[static_cast<std::size_t>(1 + (xptab::kAddr - 1) * columns + i - 1)];
    const INTEGER l = t[static_cast<std::size_t>(1 + (xptab::kLen - 1) * columns + i - 1)];
    if (names_raw(a, l)) out.push_back({a, l, "correlation set"});
  }
  return out;
}

struct DatabaseRaw {
  RawBlock problem, options, table;
};

DatabaseRaw database_raw(const Group& g) {
  const Directory d = problem_directory(g);
  return {{d.at(pdir::kGlobalAddr), d.at(pdir::kGlobalLen), "global problem record"},
          {d.at(pdir::kThOptAddr), d.at(pdir::kThOptLen), "thermodynamic option record"},
          {d.at(pdir::kCorrAddr), d.at(pdir::kCorrLen), "correlation set table"}};
}

// ---------------------------------------------------------------------------
// Stored format of the data sets: every block pointer a restore reads, written
// from the format's description of each data set rather than from the writer.

enum class Shape { Sectored, Index, Paged, FlatInt, FlatSgl, FlatChr };

// One pointer of a data-set header. Sectored: at least a integer, b real and
// c single sectors, and the first integer and first single sectors at least
// d and e items long. Index: pointer length a, name length b, data words c,
// page length d, maximum pages e. Paged: element type a, entry length b (0:
// any), page length c, maximum pages d. Flat: a items (0: any).
struct PtrRule {
  int ptr;
  Shape shape;
  bool may_be_empty;
  INTEGER a = 0, b = 0, c = 0, d = 0, e = 0;
};

struct SetRule {
  const char* name;
  DsCounts head;  // header integers, reals, disk pointers, characters
  std::vector<PtrRule> ptrs;
};

PtrRule sectored(int k, INTEGER ints = 0, INTEGER reals = 0, bool may_be_empty = false) {
  return {k, Shape::Sectored, may_be_empty, ints, reals};
}
PtrRule index(int k, INTEGER namelen, INTEGER data, INTEGER page, INTEGER pages) {
  return {k, Shape::Index, false, 6, namelen, data, page, pages};
}
PtrRule paged(int k, INTEGER type, INTEGER entlen, INTEGER page, INTEGER pages) {
  return {k, Shape::Paged, false, type, entlen, page, pages};
}

// Data sets of a problem master block.
const std::vector<SetRule>& problem_sets() {
  static const std::vector<SetRule> t = {
      {"GOM", {0, 0, 1, 0}, {index(1, 20, 1, 100, 2)}},
      {"DM2", {0, 0, 9, 0},
       {{1, Shape::FlatSgl, false}, {2, Shape::FlatSgl, false}, {3, Shape::FlatInt, false},
        {4, Shape::FlatChr, false}, {5, Shape::FlatChr, false},
        {6, Shape::Sectored, false, 1, 0, 1, 15, 12},
        // Blocks 7-9 are carried unchanged; their content is not described.
        sectored(7, 0, 0, true), sectored(8, 0, 0, true), sectored(9, 0, 0, true)}},
      {"TH", {10, 0, 3, 0}, {sectored(1, 1, 1), index(2, 12, 1, 20, 5), paged(3, sb::kTypeInt, 7, 20, 3)}},
      {"BP", {1, 0, 2, 12}, {index(1, 12, 0, 10, 2), sectored(2, 2, 2)}},
      {"CO", {0, 0, 15, 0},
       {sectored(1, 27, 45), sectored(2, 3, 17), sectored(3, 2), sectored(4, 0, 1, true),
        index(5, 16, 3, 50, 3), index(6, 16, 3, 50, 3), index(7, 16, 2, 50, 3),
        // Special-property blocks: six integer sectors, the first of 3 words.
        {8, Shape::Sectored, false, 6, 0, 0, 3}, {9, Shape::Sectored, false, 6, 0, 0, 3},
        paged(10, sb::kTypeChar, 96, 50, 3), paged(11, sb::kTypeChar, 96, 50, 3),
        paged(12, sb::kTypeChar, 96, 50, 3),
        // Blocks 14 and 15 are read when present; their content is not described.
        sectored(13), sectored(14, 0, 0, true), sectored(15, 0, 0, true)}},
      {"NC", {1, 0, 1, 0}, {index(1, 12, 1, 20, 5)}},
      {"RG", {0, 0, 2, 0}, {index(1, 12, 0, 10, 1), index(2, 12, 0, 10, 1)}},
      // The process record: its index layout is this library's own; a database
      // without a process record holds no sectored block.
      {"PR", {0, 0, 2, 0}, {index(1, 12, 1, 20, 5), sectored(2, 0, 0, true)}},
      {"GCL", {30, 2, 0, 0}, {}},
      {"GDB", {20, 0, 0, 0}, {}},
      {"GDP", {200, 0, 0, 0}, {}},
      {"GPR", {80, 6, 0, 24}, {}},
      {"GSC", {8, 4, 0, 24}, {}},
      {"GTI", {2, 0, 0, 1600}, {}},
      {"GTO", {0, 28, 0, 0}, {}},
      {"GLOBAL", {100, 0, 0, 0}, {}},
      // The problem directory, the case index and the header counts of TH
      // are this library's own layouts (the format leaves them open).
      {"OLD", {100, 0, 0, 0}, {}},
      {"CASE", {0, 0, 1, 0}, {index(1, 12, 0, 20, 1)}},
  };
  return t;
}

// Data sets of a case master block. The CS, LP and SQ data blocks are read
// when present; a case without solution data holds none, so they are
// checked only when they exist.
const std::vector<SetRule>& case_sets() {
  static const std::vector<SetRule> t = {
      {"CS", {0, 0, 1, 0}, {sectored(1, 5, 3, true)}},
      {"LP", {1, 0, 2, 0}, {sectored(1, 3, 2, true), index(2, 12, 1, 20, 2)}},
      {"RW", {0, 0, 1, 0}, {{1, Shape::FlatInt, false, 163}}},
      {"RX", {1, 0, 2, 0}, {index(1, 12, 1, 10, 1), index(2, 24, 4, 20, 2)}},
      {"SQ", {0, 0, 3, 0}, {sectored(1, 5, 0, true), sectored(2, 0, 0, true), sectored(3, 8, 0, true)}},
      {"SR", {23, 0, 1, 0}, {index(1, 12, 1, 2000, 1)}},
      {"UN", {100, 0, 3, 0},
       {index(1, 12, 2, 20, 5), paged(2, sb::kTypePointer, 0, 20, 5), paged(3, sb::kTypeChar, 40, 20, 5)}},
      {"VS", {1, 0, 1, 0}, {index(1, 12, 1, 20, 5)}},
      {"OLD", {20, 0, 0, 0}, {}},
  };
  return t;
}

// Data sets of the support file's master block.
const std::vector<SetRule>& support_sets() {
  static const std::vector<SetRule> t = {
      {"DM1", {0, 0, 7, 0},
       {{1, Shape::FlatSgl, false}, {2, Shape::FlatSgl, false}, {3, Shape::FlatInt, false},
        {4, Shape::FlatChr, false}, {5, Shape::FlatChr, false},
        {6, Shape::Sectored, false, 1, 0, 1, 15, 12},
        {7, Shape::Index, false, 3, 6, 14, 20, 5}}},
      {"VI", {0, 0, 1, 0}, {index(1, 8, 0, 20, 5)}},
  };
  return t;
}

struct FormatCheck {
  const Group& g;
  GroupCheck& r;

  void problem(const std::string& set, int k, const std::string& what) {
    std::ostringstream o;
    o << "data set " << set;
    if (k > 0) o << " block " << k;
    o << ": " << what;
    r.problems.push_back(o.str());
  }

  // Integer item j of the first integer sector, 0 when absent.
  static INTEGER desc(const Image& im, int j) {
    return im.nsect(sb::kInt) >= 1 && j <= im.count(sb::kInt, 1) ? im.item(sb::kInt, 1, j) : 0;
  }

  void expect(const std::string& set, int k, Str what, INTEGER stored, INTEGER want) {
    if (want == 0 || stored == want) return;
    std::ostringstream o;
    o << what << " " << stored << ", expected " << want;
    problem(set, k, o.str());
  }

  void block(const std::string& set, const PtrRule& p, const Pointer& q) {
    const Words b = g.read(q.p[dp::kAddress - 1], q.p[dp::kTotal - 1]);
    const Image im{b};
    if (!im.sane()) return;  // reported by the walk
    const INTEGER type = im.w(sb::kType);
    switch (p.shape) {
      case Shape::Sectored:
        expect(set, p.ptr, "block type", type, sb::kTypeSectored);
        if (im.nsect(sb::kInt) < p.a) expect(set, p.ptr, "integer sectors", im.nsect(sb::kInt), p.a);
        if (im.nsect(sb::kReal) < p.b) expect(set, p.ptr, "real sectors", im.nsect(sb::kReal), p.b);
        if (im.nsect(sb::kSgl) < p.c) expect(set, p.ptr, "single sectors", im.nsect(sb::kSgl), p.c);
        if (p.d > 0 && (im.nsect(sb::kInt) < 1 || im.count(sb::kInt, 1) < p.d))
          problem(set, p.ptr, "first integer sector too short");
        if (p.e > 0 && (im.nsect(sb::kSgl) < 1 || im.count(sb::kSgl, 1) < p.e))
          problem(set, p.ptr, "first single sector too short");
        return;
      case Shape::Index:
        expect(set, p.ptr, "block type", type, sb::kTypeIndex);
        expect(set, p.ptr, "index type", desc(im, fbc::kType), sb::kTypeIndex);
        expect(set, p.ptr, "pointer length", desc(im, fbc::kPtrLen), p.a);
        expect(set, p.ptr, "name length", desc(im, fbc::kNameLen), p.b);
        if (desc(im, fbc::kDataLen) != p.c) expect(set, p.ptr, "data words", desc(im, fbc::kDataLen), p.c);
        expect(set, p.ptr, "page length", desc(im, fbc::kPageLen), p.d);
        expect(set, p.ptr, "maximum pages", desc(im, fbc::kMaxPages), p.e);
        return;
      case Shape::Paged:
        expect(set, p.ptr, "block type", type, sb::kTypePaged);
        expect(set, p.ptr, "element type", desc(im, fbc::kType), p.a);
        expect(set, p.ptr, "entry length", desc(im, fbc::kEntryLen), p.b);
        expect(set, p.ptr, "page length", desc(im, fbc::kPageLen), p.c);
        expect(set, p.ptr, "maximum pages", desc(im, fbc::kMaxPages), p.d);
        return;
      case Shape::FlatInt:
      case Shape::FlatSgl:
      case Shape::FlatChr: {
        const INTEGER want = p.shape == Shape::FlatInt   ? sb::kTypeInt
                             : p.shape == Shape::FlatSgl ? sb::kTypeSingle
                                                         : sb::kTypeChar;
        expect(set, p.ptr, "block type", type, want);
        if (p.a > 0) {
          const int kind = p.shape == Shape::FlatSgl ? sb::kSgl : sb::kInt;
          const INTEGER n = im.nsect(kind) >= 1 ? im.count(kind, 1) : 0;
          expect(set, p.ptr, "items", n, p.a);
        }
        return;
      }
    }
  }

  void data_set(const Image& master, const SetRule& rule) {
    const Pointer h = master_entry(master, rule.name);
    if (!h.names_block()) {
      problem(rule.name, 0, "missing from its master block");
      return;
    }
    const Words b = g.read(h.p[dp::kAddress - 1], h.p[dp::kTotal - 1]);
    const Image im{b};
    if (!im.sane()) return;  // reported by the walk
    if (im.w(sb::kType) != sb::kTypeShortcut || im.nsect(sb::kDP) < 1 || im.nsect(sb::kInt) < 2 ||
        im.nsect(sb::kReal) < 1) {
      problem(rule.name, 0, "header is not a shortcut block");
      return;
    }
    // A header without characters carries a 4-character scratch field.
    const INTEGER cwords = (std::max<INTEGER>(rule.head.nchar, 4) + 3) / 4;
    const struct {
      const char* what;
      INTEGER stored, want;
    } counts[] = {{"header integers", im.count(sb::kInt, 1), rule.head.nint},
                  {"header reals", im.count(sb::kReal, 1), rule.head.nreal},
                  {"header character words", im.count(sb::kInt, 2), cwords},
                  {"header pointers", im.count(sb::kDP, 1), rule.head.npnt}};
    bool counts_ok = true;
    for (const auto& c : counts)
      if (c.stored != c.want) {
        expect(rule.name, 0, c.what, c.stored, c.want);
        counts_ok = false;
      }
    if (!counts_ok) return;
    const std::vector<Pointer> ps = pointers(im);
    for (const PtrRule& p : rule.ptrs) {
      if (p.ptr < 1 || p.ptr > static_cast<int>(ps.size())) continue;
      const Pointer& q = ps[static_cast<std::size_t>(p.ptr - 1)];
      if (!q.names_block()) {
        if (!p.may_be_empty) problem(rule.name, p.ptr, "pointer is empty");
        continue;
      }
      block(rule.name, p, q);
    }
  }

  void master(const RawBlock& m, const std::vector<SetRule>& rules) {
    const Words b = g.read(m.addr, m.len);
    const Image im{b};
    if (!im.sane()) return;
    for (const SetRule& rule : rules) data_set(im, rule);
  }
};

// ---------------------------------------------------------------------------
// Dump.

struct Dumper {
  const Group& g;
  std::ostringstream out;
  std::set<INTEGER> open;  // blocks on the current path

  void words(const Words& w) {
    for (INTEGER v : w) out << v << ' ';
  }
  void block(INTEGER addr, INTEGER len, int depth) {
    Words b = g.read(addr, len);
    const Image im{b};
    if (!im.sane() || depth > kMaxDepth || open.count(addr) != 0) {
      out << "[bad " << len << "]";
      return;
    }
    open.insert(addr);
    const std::vector<Pointer> ps = pointers(im);
    for (const Pointer& q : ps)
      if (q.loc >= 0 && q.loc < static_cast<INTEGER>(b.size())) b[static_cast<std::size_t>(q.loc)] = 0;
    out << "{";
    words(b);
    for (const Pointer& q : ps) {
      if (!q.names_block()) continue;
      out << "\n";
      block(q.p[dp::kAddress - 1], q.p[dp::kTotal - 1], depth + 1);
    }
    out << "}";
    open.erase(addr);
  }
};

// Walks the tree of the group's master block and the extra roots, claims the
// raw blocks; returns the master blocks found below the root.
std::vector<RawBlock> walk_group(const Group& g, GroupCheck& r, const std::vector<RawBlock>& roots,
                                 const std::vector<RawBlock>& raw) {
  Walk w{g, r, {}, {}, {}};
  const RawBlock m = master_of(g);
  w.sectored(m.addr, m.len, m.what, 0);
  for (const RawBlock& b : roots) w.sectored(b.addr, b.len, b.what, 0);
  for (const RawBlock& b : raw) w.raw(b.addr, b.len, b.what);
  return w.masters;
}

}  // namespace

GroupCheck check_group(Str stem, const std::vector<RawBlock>& roots, const std::vector<RawBlock>& raw) {
  GroupCheck r;
  const Group g = open_group(stem);
  if (!g.readable) {
    r.problems.push_back("cannot read the group description and free-space records of " + g.file(1));
    return r;
  }
  walk_group(g, r, roots, raw);
  return r;
}

GroupCheck check_database(Str dbstem) {
  const std::string stem = std::string(ftrim(dbstem)) + ".tx";
  const Group g = open_group(stem);
  if (!g.readable) return check_group(stem);
  const DatabaseRaw d = database_raw(g);
  std::vector<RawBlock> raw, roots;
  for (const RawBlock& b : {d.problem, d.options, d.table})
    if (names_raw(b.addr, b.len)) raw.push_back(b);
  if (names_raw(d.table.addr, d.table.len)) roots = listed_sets(g.read(d.table.addr, d.table.len));
  GroupCheck r;
  const std::vector<RawBlock> cases = walk_group(g, r, roots, raw);
  FormatCheck f{g, r};
  f.master(master_of(g), problem_sets());
  for (const RawBlock& c : cases) f.master(c, case_sets());
  return r;
}

GroupCheck check_support(Str stem) {
  const Group g = open_group(stem);
  if (!g.readable) return check_group(stem);
  GroupCheck r;
  walk_group(g, r, {}, {});
  FormatCheck f{g, r};
  f.master(master_of(g), support_sets());
  return r;
}

std::string dump_database(Str dbstem) {
  const std::string stem = std::string(ftrim(dbstem)) + ".tx";
  const Group g = open_group(stem);
  if (!g.readable) return "unreadable";
  Dumper d{g, {}, {}};
  d.out << "identity " << text_of(&g.gdr[gdr::kFileText - 1], gdr::kFileWords)
        << text_of(&g.gdr[gdr::kLevelText - 1], gdr::kLevelWords)
        << text_of(&g.gdr[gdr::kDescText - 1], gdr::kDescWords) << "\n";
  const RawBlock m = master_of(g);
  d.block(m.addr, m.len, 0);
  const DatabaseRaw r = database_raw(g);
  for (const RawBlock& b : {r.problem, r.options}) {
    d.out << "\n" << b.what << " ";
    if (names_raw(b.addr, b.len)) d.words(g.read(b.addr, b.len));
  }
  d.out << "\ncorrelation sets ";
  if (names_raw(r.table.addr, r.table.len)) {
    Words t = g.read(r.table.addr, r.table.len);
    const std::vector<RawBlock> sets = listed_sets(t);
    const i64 columns = t.empty() ? 0 : (static_cast<i64>(t.size()) - 1) / xptab::kColumns;
    for (i64 i = 1; i <= static_cast<i64>(sets.size()); ++i)
      t[static_cast<std::size_t>(1 + (xptab::kAddr - 1) * columns + i - 1)] = 0;
    d.words(t);
    for (const RawBlock& s : sets) {
      d.out << "\n";
      d.block(s.addr, s.len, 0);
    }
  }
  return d.out.str();
}

}  // namespace tvx
