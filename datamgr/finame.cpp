#include "datamgr/finame.hpp"

#include <string>

#include "datamgr/fiinit.hpp"
#include "platform/fview.hpp"
#include "runtime/chstor.hpp"

namespace tvx {

namespace {

// Character classes of the part checks: 1 end, 2 letter, 3 digit, 4 other,
// then "." 5, ":" 6, "\" 7 and "/" 8, which acts as "\".
constexpr Str kSet1 = ".:\\/";
constexpr Str kBad = "<>|";
constexpr int kClasses = 8;

// Transition tables, one column (of 8 classes) per state.
constexpr INTEGER kDirTable[] = {
    //  end lettr digit other  .   :   \   /
    0,  2,  6,  6,  6,  -1, 4,  4,   // 1: start
    -1, 6,  6,  6,  6,  3,  7,  7,   // 2: one letter, a drive may follow
    0,  6,  6,  6,  6,  -1, 4,  4,   // 3: after a drive
    0,  6,  6,  6,  6,  -1, 5,  5,   // 4: after a leading separator
    -1, 6,  6,  6,  6,  -1, -1, -1,  // 5: after a doubled leading separator
    -1, 6,  6,  6,  6,  -1, 7,  7,   // 6: inside a directory name
    0,  6,  6,  6,  6,  -1, -1, -1,  // 7: after a separator
};
constexpr INTEGER kNameTable[] = {
    0, 1, 1, 1, 1, -1, -1, -1,  // 1
};
constexpr INTEGER kExtTable[] = {
    0, -1, -1, -1, 2,  -1, -1, -1,  // 1: the dot first
    0, 2,  2,  2,  -1, -1, -1, -1,  // 2: no further dot
};

void check(Str part, const INTEGER* table, INTEGER nstate, INTEGER& ierr) {
  FIFSR(part, kSet1, kBad, false, kClasses, nstate, table, ierr);
}

bool is_sep(char ch) { return ch == ':' || ch == '\\' || ch == '/'; }

// part into out; false (out blank) when it does not fit.
bool put(Txt out, Str part) {
  if (static_cast<std::size_t>(ICHLEN(part)) > out.size()) {
    ffill(out);
    return false;
  }
  fmove(out, part);
  return true;
}

}  // namespace

void FIFSR(Str str, Str set1, Str set2, bool lother, INTEGER nclass, INTEGER nstate,
           const INTEGER* table, INTEGER& ierr) {
  const Mat<const INTEGER> tab(table, nclass, nstate);
  const INTEGER len = ICHLEN(str);
  INTEGER state = 1;
  for (INTEGER i = 1; i <= len + 1; ++i) {
    INTEGER cls = 1;
    if (i <= len) {
      const unsigned char ch = static_cast<unsigned char>(str[static_cast<std::size_t>(i - 1)]);
      const auto in = [ch](Str set) { return set.find(static_cast<char>(ch)) != Str::npos; };
      if (ch < ' ') {
        ierr = 1;
        return;
      }
      if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
        cls = 2;
      } else if (ch >= '0' && ch <= '9') {
        cls = 3;
      } else if (in(set1)) {
        cls = 5 + static_cast<INTEGER>(set1.find(static_cast<char>(ch)));
      } else if (in(set2) != lother) {
        ierr = 1;
        return;
      } else {
        cls = 4;
      }
    }
    if (cls > nclass || state > nstate) {
      ierr = 1;
      return;
    }
    const INTEGER next = tab(cls, state);
    if (next < 0) {
      ierr = 1;
      return;
    }
    if (next == 0) return;
    state = next;
  }
  ierr = 1;  // the table never accepted the end of the text
}

void FIPARS(Str spec, Txt dir, Txt name, Txt ext, INTEGER& ierr) {
  ffill(dir);
  ffill(name);
  ffill(ext);
  ierr = kFiNameOk;
  const std::size_t len = static_cast<std::size_t>(ICHLEN(spec));
  if (len == 0) return;
  Str s = spec.substr(0, len);
  std::size_t d = 0;  // characters of the directory
  for (std::size_t i = len; i > 0 && d == 0; --i)
    if (is_sep(s[i - 1])) d = i;
  Str rest = s.substr(d);
  Str pd = s.substr(0, d), pn = rest, pe;
  const std::size_t dot = rest.rfind('.');
  if (dot != Str::npos) {
    pn = rest.substr(0, dot);
    pe = dot + 1 == rest.size() ? Str() : rest.substr(dot);
  }
  INTEGER bad = 0;
  check(pd, kDirTable, 7, bad);
  check(pn, kNameTable, 1, bad);
  check(pe, kExtTable, 2, bad);
  if (bad != 0) ierr = kFiNameBad;
  // Every part is stored, whether or not an earlier one fitted.
  const bool dir_fits = put(dir, pd);
  const bool name_fits = put(name, pn);
  const bool ext_fits = put(ext, pe);
  if (!(dir_fits && name_fits && ext_fits)) ierr = kFiNameLong;
}

void FINAME(Txt result, Str spec, Str dir, Str name, Str ext1, Str ext2, bool ldef,
            INTEGER& ierr) {
  (void)ext1;
  FiTables& t = g_fi;
  fi_enter("FINAME");
  // Parts as long as spec itself always fit.
  std::string d(spec.size(), ' '), n(spec.size(), ' '), e(spec.size(), ' ');
  if (!fblank(spec)) {
    INTEGER perr = 0;
    FIPARS(spec, Txt(d), Txt(n), Txt(e), perr);
  }
  // Each text trimmed once: it is blank when nothing is left.
  auto pick = [ldef](Str part, Str arg, Str dflt) -> Str {
    if (const Str p = ftrim(part); !p.empty()) return p;
    if (const Str a = ftrim(arg); !a.empty()) return a;
    return ldef ? ftrim(dflt) : Str();
  };
  Str pd = pick(d, dir, t.ddir), pn = pick(n, name, t.dname), pe = pick(e, ext2, t.dext);
  std::string full;
  full.reserve(pd.size() + pn.size() + pe.size() + 1);
  full.append(pd).append(pn);
  if (!pe.empty() && pe.front() != '.') full.push_back('.');
  full.append(pe);
  ierr = put(result, full) ? kFiNameOk : kFiNameLong;
}

void FIDFLT(Str dir, Str name, Str ext, INTEGER& ierr) {
  FiTables& t = g_fi;
  fi_enter("FIDFLT");
  ierr = kFiNameOk;
  auto set = [&ierr](FChar<kFiNameLen>& field, Str arg) {
    // Trimmed once: the length tells both whether the argument is blank
    // and whether it fits (a blank test first ran over all the padding of
    // a blank field, then the trim over it again).
    const std::size_t len = ftrim(arg).size();
    if (len == 0) return;
    if (len > kFiNameLen)
      ierr = kFiNameLong;
    else
      field.assign(arg);
  };
  set(t.ddir, dir);
  set(t.dname, name);
  set(t.dext, ext);
}

}  // namespace tvx
