// The database-file run, in process: an input unpacked into the three files
// of a database (tools/lib/tvxfuzz.hpp), opened with the installed message
// and support files, counted, queried through every class keyword with
// every attribute keyword of the class's reader for every identifier, and
// closed. A damaged file ends the exported call that meets it with status 3
// (the export boundary drops the database), never the process: anything
// else that ends the run (a signal, a sanitizer report, a hang, a memory
// peak) is a finding of the fuzzer that drives it.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
// The compiler's regular-expression automaton trips a false "may be used
// uninitialized" in the instrumented build at -O1; the warning is about the
// library's own code, so it is silenced for that header only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbaccess/padata.hpp"
#include "include/tarvex.h"
#include "tools/lib/tvxfuzz.hpp"

namespace tvx::fuzz {

inline constexpr int kUnusable = 3;  // a database call's status for a database it could not use

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keywords a class answers: the quoted words of the source file that
// defines its reader, found once. A reader added to the class table, or an
// attribute added to a reader's table, joins the run without a change here.
inline const std::vector<std::string>& class_keywords(const std::string& cls) {
  static std::map<std::string, std::vector<std::string>> by_class = [] {
    std::map<std::string, std::vector<std::string>> m;
    const std::filesystem::path dir = std::filesystem::path(TVX_SOURCE_DIR) / "dbaccess";
    std::map<std::string, std::string> sources;  // reader name -> its file's text
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".cpp") sources[e.path().string()] = read_text(e.path());
    const std::regex entry(R"re(\{"(\w+)",\s*(\w+)\})re"), word(R"re("([A-Za-z][A-Za-z0-9]*)")re");
    for (const PaClass& c : kPaClasses) m[c.keyword];
    for (const auto& [path, text] : sources) {
      for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) {
        const std::string cls = (*it)[1], reader = (*it)[2];
        if (!m.count(cls) || reader == "nullptr") continue;
        for (const auto& [p2, t2] : sources) {
          if (t2.find("void " + reader + "(") == std::string::npos) continue;
          std::set<std::string> words;
          for (std::sregex_iterator w(t2.begin(), t2.end(), word), e2; w != e2; ++w) words.insert((*w)[1]);
          m[cls].assign(words.begin(), words.end());
        }
      }
    }
    return m;
  }();
  return by_class[cls];
}

// The identifiers the query tables hold for a class, and a blank one, into
// ids (its strings' storage reused from one call to the next).
inline void identifiers(const std::string& cls, std::vector<std::string>& ids) {
  const QueryIndex& q = g_paidx;
  std::size_t n = 0;
  auto put = [&](std::string_view id) {
    if (n == ids.size()) ids.emplace_back();
    ids[n++].assign(id);
  };
  put(" ");
  if (cls == "COMPS") {
    for (int i = 1; i <= std::min(q.ncomp, pa::kMaxComps); ++i)
      put(q.comp_name[static_cast<std::size_t>(i - 1)].view());
  } else if (cls == "STREAM") {
    for (int k = 1; k <= std::min(q.nstrm, pa::kMaxStreams); ++k)
      put(q.strm_id[static_cast<std::size_t>(k - 1)].view());
  } else if (cls != "TITLE") {
    for (int k = 1; k <= std::min(q.nunit, pa::kMaxUnits); ++k)
      put(q.unit_id[static_cast<std::size_t>(k - 1)].view());
  }
  ids.resize(n);
}

inline std::vector<std::string> identifiers(const std::string& cls) {
  std::vector<std::string> ids;
  identifiers(cls, ids);
  return ids;
}

// Value kinds of an attribute: what its last answered query answered in.
enum class Kind { kUnknown, kReal, kInteger, kText };

// The kind an attribute of a class answered in, kept from one run to the
// next (kUnknown while none of its queries answered).
inline Kind& answered_kind(const std::string& cls, const std::string& attr) {
  static std::map<std::pair<std::string, std::string>, Kind> kinds;
  return kinds[{cls, attr}];
}

// The sweep of one class: its keyword, its attribute keywords and the kind
// each answered in (answered_kind's entries). Found once for the process:
// looked up by class and attribute names at every query, the kinds took a
// sixtieth of the files target's time.
struct ClassSweep {
  std::string keyword;
  const std::vector<std::string>* attrs = nullptr;
  std::vector<Kind*> kinds;  // kinds[j]: the kind of (*attrs)[j]
};

inline const std::vector<ClassSweep>& class_sweeps() {
  static const std::vector<ClassSweep> sweeps = [] {
    std::vector<ClassSweep> v;
    for (const PaClass& c : kPaClasses) {
      ClassSweep s;
      s.keyword = c.keyword;
      s.attrs = &class_keywords(s.keyword);
      for (const std::string& attr : *s.attrs) s.kinds.push_back(&answered_kind(s.keyword, attr));
      v.push_back(std::move(s));
    }
    return v;
  }();
  return sweeps;
}

// One query in each value kind, or where `one` only in the kind the
// attribute answered in before (while it is known); the answers are not
// judged, only that the query returns. True when a call answered that the
// database could not be used.
inline bool query(const std::string& cls, const std::string& attr, const std::string& id,
                  Kind& kind, bool one = false) {
  static std::vector<float> rv(pa::kMaxValues);
  static std::vector<int> iv(pa::kMaxValues);
  static std::string cv(static_cast<std::size_t>(pa::kMaxValues) * pa::kDescLen, ' ');
  const int cl = static_cast<int>(cls.size()), al = static_cast<int>(attr.size()),
            il = static_cast<int>(id.size());
  static const bool verbose = std::getenv("TVX_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "query %s %s '%s'\n", cls.c_str(), attr.c_str(), id.c_str());
  int n = 0, iuom = 5, idim = 0, lc = 0, e1 = 0, e2 = 0, e3 = 0;
  const bool every = !one || kind == Kind::kUnknown;
  if (every || kind == Kind::kReal) {
    ::PADATR(cls.data(), cl, attr.data(), al, id.data(), il, rv.data(), &n, &iuom, &idim, &e1);
    if (e1 == 0) kind = Kind::kReal;
  }
  if (every || kind == Kind::kInteger) {
    ::PADATI(cls.data(), cl, attr.data(), al, id.data(), il, iv.data(), &n, &e2);
    if (e2 == 0) kind = Kind::kInteger;
  }
  if (every || kind == Kind::kText) {
    ::PADATC(cls.data(), cl, attr.data(), al, id.data(), il, cv.data(), pa::kDescLen, &lc, &n, &e3);
    if (e3 == 0) kind = Kind::kText;
  }
  return e1 == kUnusable || e2 == kUnusable || e3 == kUnusable;
}

// How much of the reader sweep one run makes: every attribute of a class
// is queried with the blank identifier and with `objects` of the class's
// identifiers (all of them by default). The ones taken turn with the
// attribute's place and with `turn`, so that one run spreads them over the
// class's identifiers and runs with other turns meet the rest. On the
// builder's small sample the queries were 70 % of a run's time, most of them
// the same reader code over another stream or unit. With `one_kind` the
// queries of an identifier other than the blank one are made only in the
// kind the attribute answered in before: the three calls of a query run the
// same reader on the same records, and took a fifth of the fuzz target's
// time; the blank identifier's query still makes all three, so that each
// call's answer for another kind stays in the run.
struct SweepBound {
  std::size_t objects = SIZE_MAX;
  std::size_t turn = 0;
  bool one_kind = false;
};

// Open, count, the queries, close. True when a call answered status 3: the
// database was dropped, so the run ends there.
inline bool open_and_query(const std::string& stem, const SweepBound& bound = {}) {
  const std::string work = std::string(TVX_DATA_DIR) + "/";
  int iout = -5, ierr = 0;
  ::PAOPEN(stem.data(), static_cast<int>(stem.size()), work.data(), static_cast<int>(work.size()),
           &iout, &ierr);
  if (ierr != 0) return ierr == kUnusable;
  int nc = 0, ns = 0, nu = 0;
  ::PAMISC(&nc, &ns, &nu, &ierr);
  if (ierr == kUnusable) return true;
  int isol = 0;
  ::DBMISC(&isol, &ns, &nc, &nu);
  static std::vector<std::string> ids;
  for (const ClassSweep& c : class_sweeps()) {
    identifiers(c.keyword, ids);
    const std::size_t named = ids.size() - 1, taken = std::min(bound.objects, named);
    std::size_t place = bound.turn;
    for (std::size_t j = 0; j < c.attrs->size(); ++j) {
      const std::string& attr = (*c.attrs)[j];
      Kind& kind = *c.kinds[j];
      if (query(c.keyword, attr, ids[0], kind)) return true;
      for (std::size_t k = 0; k < taken; ++k)
        if (query(c.keyword, attr, ids[1 + (place + k) % named], kind, bound.one_kind)) return true;
      ++place;
    }
  }
  ::PACLOS();
  return false;
}

// The memory file system of the host, where it has one. Each input writes
// the files of its database that differ from the last input's (a
// DatabaseWriter) and the open truncates and rewrites its
// output file; on the disk these file-system calls took two thirds of a
// short input's run (126 short inputs a second on one core there, 370 here)
// and a third of a whole database's (47 against 67).
inline constexpr const char* kMemoryTmp = "/dev/shm";

// A folder that lives as long as the process (removed with what it holds
// when the process ends normally): in the memory file system unless TMPDIR
// names another place or none can be made there, else in the temporary
// directory.
inline const std::string& scratch_dir() {
  struct Folder {
    std::string path;
    static bool make(const std::filesystem::path& parent, std::string& out) {
      std::string tmpl = (parent / "tvx_fuzz_XXXXXX").string();
      if (mkdtemp(tmpl.data()) == nullptr) return false;
      out = tmpl;
      return true;
    }
    Folder() {
      std::error_code ec;
      if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory(kMemoryTmp, ec) &&
          make(kMemoryTmp, path))
        return;
      if (!make(std::filesystem::temp_directory_path(), path)) {
        std::perror("tvx fuzz: scratch folder");
        std::abort();
      }
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

// One input of the run, in this process. True when the database was
// dropped as unusable (the storage layer met the damage).
inline bool run_database_input(const std::uint8_t* data, std::size_t size,
                               const SweepBound& bound = {}) {
  static DatabaseWriter files(scratch_dir() + "/db");
  files.write(data, size);
  return open_and_query(files.stem(), bound);
}

// The fuzz target's sweep of an input: one identifier besides the blank
// one per attribute, turned by a digest of the input's bytes, queried in
// the kind the attribute answered in before (SweepBound::one_kind).
// Kept out of line: inlined into the instrumented caller, its loop would be
// instrumented there after all. The digest takes eight bytes a step (FNV-1a
// over words, the last ones zero-padded): a byte a step, with the address
// sanitizer's check of each load, it was a fortieth of the target's time.
// The whole words are read by fixed-size loads, which the compiler makes
// plain moves, and the address sanitizer's check of them is left out (the
// bytes are the fuzzer's own input): a copy of a variable length was a call
// into the sanitizer's checked copy at every step.
[[gnu::noinline]] __attribute__((no_sanitize_address)) TVX_NO_COVERAGE inline SweepBound
fuzz_sweep(const std::uint8_t* data, std::size_t size) {
  std::uint64_t h = 14695981039346656037ull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, data + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  if (i < size) {
    std::uint64_t w = 0;
    std::memcpy(&w, data + i, size - i);
    h = (h ^ w) * 1099511628211ull;
  }
  // The high bits folded down: a product's low bits see only the low bits
  // of each word, and the turn is taken modulo small counts.
  return SweepBound{1, static_cast<std::size_t>(h ^ (h >> 32)), true};
}

}  // namespace tvx::fuzz
