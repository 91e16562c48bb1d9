#include "dbaccess/comrd.hpp"

#include <algorithm>
#include <cstring>

#include "company/edlord.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/rwolds.hpp"
#include "datamgr/syinit.hpp"
#include "runtime/chstor.hpp"
#include "runtime/isceos.hpp"
#include "runtime/otline.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thblk.hpp"

namespace tvx {

void comrd_forget() {
  g_pdir = ProblemDirectory{};
  g_prob = ProblemBlock{};
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_comrd_forget_registered = sy_register_forget(comrd_forget);

namespace {

// Length of a stored record the directory locates; 0 when it locates none.
INTEGER located(INTEGER addr, INTEGER len) {
  if (addr == kNone || addr <= 0 || len <= 0) return 0;
  return len;
}

// Reads the first n words of the record at addr (len words stored).
void read_prefix(INTEGER* buf, INTEGER n, INTEGER len, INTEGER addr) {
  INTEGER a = addr;
  FILEIO(kFiRead, buf, n, len, a);
}

// The words of the global problem record that were read.
class Record {
 public:
  Record(const INTEGER* w, INTEGER n) : w_(w), n_(n) {}
  // True when words k..k+count-1 were read.
  bool has(int k, int count = 1) const { return k >= 1 && k + count - 1 <= n_; }
  INTEGER i(int k) const { return w_[k - 1]; }
  REAL r(int k) const {
    REAL v;
    std::memcpy(&v, w_ + (k - 1), sizeof v);
    return v;
  }
  // Words k..k+count-1 into dst when read.
  template <std::size_t N>
  void ints(int k, std::array<INTEGER, N>& dst, int count = static_cast<int>(N), int at = 0) const {
    if (has(k, count)) std::copy_n(w_ + (k - 1), count, dst.begin() + at);
  }
  void real(int k, REAL& dst) const {
    if (has(k, 2)) dst = r(k);
  }
  void text(int k, Txt dst) const {
    const int nw = static_cast<int>((dst.size() + 3) / 4);
    INTEGER ierr = 0;
    if (has(k, nw)) CHRETR(dst, w_ + (k - 1), nw, ierr);
  }

 private:
  const INTEGER* w_;
  INTEGER n_;
};

void distribute(const Record& rec) {
  ProblemBlock& p = g_prob;
  ArenaHead& h = g_head;
  rec.real(prec::kEndPoint, p.end_point);
  rec.real(prec::kInitPoint, p.init_point);
  rec.real(prec::kKeptReal1, p.kept_real[0]);
  rec.real(prec::kKeptReal2, p.kept_real[1]);
  rec.real(prec::kStdVol, h.std_vol);
  rec.real(prec::kStdTemp, h.std_temp);
  rec.real(prec::kStdPres, h.std_pres);
  rec.ints(prec::kOpt1, p.opt, 11, 0);
  constexpr std::pair<int, int> kEos[] = {{prec::kEos1, 1}, {prec::kEos2, 2}, {prec::kEos3, 3},
                                          {prec::kEos4, 4}, {prec::kEos5, 5}};
  for (auto [word, x] : kEos)
    if (rec.has(word)) g_eosx.w(x) = rec.i(word);
  rec.ints(prec::kKept118, p.kept118);
  rec.ints(prec::kKept121, p.kept121);
  rec.ints(prec::kCache, g_mdc.size);
  rec.ints(prec::kOpt12, p.opt, 9, 11);
  rec.ints(prec::kOpt21, p.opt, 4, 20);
  rec.text(prec::kText32, g_report_problem.text32.txt());
  rec.text(prec::kText80, g_report_problem.text80.txt());
  rec.ints(prec::kKept178, p.kept178);
  rec.ints(prec::kKept182, p.kept182);
  rec.ints(prec::kKept185, p.kept185);
  if (rec.has(prec::kRwWord)) g_rw.w(rwd::kProblemWord) = rec.i(prec::kRwWord);
  if (rec.has(prec::kThControl)) g_thctl.word = rec.i(prec::kThControl);
  if (rec.has(prec::kKept227)) p.kept227 = rec.i(prec::kKept227);
  g_report_problem.show = p.o(popt::kReportHeader);
}

}  // namespace

void COMRD() {
  if (ISPGET() == edition::kAlder) EDLORD(1);
  // Thermodynamic option record: as much of it as the option words hold.
  ThOptionWords& o = g_thopt;
  o.iw.fill(0);
  o.count = 0;
  const INTEGER olen = located(g_pdir.w(pdir::kThOptAddr), g_pdir.w(pdir::kThOptLen));
  if (olen > 0) {
    o.count = std::min<INTEGER>(olen, thopt::kWords);
    read_prefix(o.iw.data(), o.count, olen, g_pdir.w(pdir::kThOptAddr));
  }
  // Global problem record: at most its first 280 words.
  const INTEGER glen = located(g_pdir.w(pdir::kGlobalAddr), g_pdir.w(pdir::kGlobalLen));
  if (glen <= 0) return;
  std::array<INTEGER, prec::kWords> buf{};
  const INTEGER n = std::min<INTEGER>(glen, prec::kWords);
  read_prefix(buf.data(), n, glen, g_pdir.w(pdir::kGlobalAddr));
  distribute(Record(buf.data(), n));
}

}  // namespace tvx
