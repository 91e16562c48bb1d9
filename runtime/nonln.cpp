#include "runtime/nonln.hpp"

#include <cmath>
#include <type_traits>

#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

// The solve with its sizes as given: INTEGER, or compile-time constants
// for the small systems the bounded least squares of the three-phase
// balance solves millions of times a search (their loops unroll: the same
// operations in the same order).
template <class Rows, class Cols>
void lsqsol_sized(REAL* ap, REAL* r, REAL* xsp, const REAL* bp, Rows mr, Cols nc, REAL tol,
                  INTEGER& ifail) {
  Mat<REAL> a(ap, mr, nc);
  Vec<REAL> xs(xsp, nc);
  Vec<const REAL> b(bp, mr);
  // Row k of the packed triangle starts at r[rowstart(k)] with its diagonal;
  // each row one shorter than the one before. The columns are taken once
  // per use: the solver calls this a few times per step of its search.
  INTEGER rowstart = 0;
  for (INTEGER k = 1; k <= nc; ++k) {
    const Vec<REAL> ak = a.col(k);
    REAL d = 0.0;
    for (INTEGER i = 1; i <= mr; ++i) d += ak(i) * ak(i);
    if (d <= tol) {
      ifail = k;
      return;
    }
    REAL* row = r + rowstart;
    row[0] = d;
    REAL xb = 0.0;
    for (INTEGER i = 1; i <= mr; ++i) xb += ak(i) * b(i);
    xs(k) = xb;
    for (INTEGER j = k + 1; j <= nc; ++j) {
      const Vec<REAL> aj = a.col(j);
      REAL c = 0.0;
      for (INTEGER i = 1; i <= mr; ++i) c += ak(i) * aj(i);
      row[j - k] = c;
      const REAL q = c / d;
      for (INTEGER i = 1; i <= mr; ++i) aj(i) -= q * ak(i);
    }
    rowstart += nc - k + 1;
  }
  for (INTEGER k = nc; k >= 1; --k) {
    rowstart -= nc - k + 1;
    const REAL* row = r + rowstart;
    REAL sum = xs(k);
    for (INTEGER j = k + 1; j <= nc; ++j) sum -= row[j - k] * xs(j);
    xs(k) = sum / row[0];
  }
  ifail = 0;
}

template <INTEGER N>
using Size = std::integral_constant<INTEGER, N>;

}  // namespace

void LSQSOL(REAL* ap, REAL* r, REAL* xsp, const REAL* bp, INTEGER mr, INTEGER nc, REAL tol,
            INTEGER& ifail) {
  // The balance's subproblems: two or three residuals and one or two
  // variables, each with its row of the Marquardt term.
  if (nc == 2 && mr == 5) return lsqsol_sized(ap, r, xsp, bp, Size<5>{}, Size<2>{}, tol, ifail);
  if (nc == 2 && mr == 4) return lsqsol_sized(ap, r, xsp, bp, Size<4>{}, Size<2>{}, tol, ifail);
  if (nc == 1 && mr == 4) return lsqsol_sized(ap, r, xsp, bp, Size<4>{}, Size<1>{}, tol, ifail);
  if (nc == 1 && mr == 3) return lsqsol_sized(ap, r, xsp, bp, Size<3>{}, Size<1>{}, tol, ifail);
  lsqsol_sized(ap, r, xsp, bp, mr, nc, tol, ifail);
}

namespace {

// Decoded print option.
struct PrintFlags {
  bool on = false;      // any output at all (iprint >= 1)
  bool params = false;  // parameter list and variable table
  int iter = 0;         // 0 none, 1 line per iteration, 2 plus Marquardt trials, 3 compact
  int final = 0;        // 0 none, 1 final point table, 2 plus the Jacobian
  bool check = false;   // table of the derivative check (any output but option 30)
};

// Lines of the printed report, written to the caller's unit only when
// printing is on.
class Printer {
 public:
  Printer(bool on, INTEGER unit) : on_(on), unit_(unit) {}
  void put(const FLine& l) { put(l.str()); }
  void put(Str s) {
    if (on_) funit_write(unit_, s);
  }
  void blank(int n = 1) {
    for (int k = 0; k < n; ++k) put(Str());
  }

 private:
  bool on_;
  INTEGER unit_;
};

constexpr Str kParamError = " ERROR IN PARAMETER LIST :";

// The termination line: normal for codes 0 to -3, abnormal for the others.
void termination_line(Printer& out, INTEGER code, INTEGER iter) {
  FLine l;
  l.A(code <= 0 && code >= -3 ? " NORMAL TERMINATION WITH CODE" : " ABNORMAL TERMINATION WITH CODE")
      .I(4, code)
      .A("  AFTER")
      .I(4, iter)
      .A("  ITERATIONS.");
  out.put(l);
}

// A parameter error found by the entry: termination line and the text.
void entry_error(Printer& out, Str text, INTEGER value, int width) {
  termination_line(out, 1, 0);
  FLine l;
  out.put(l.A(kParamError).A(text).I(width, value));
}

void work_error(Printer& out, Str text, INTEGER have, int width, Str need_text, INTEGER need) {
  entry_error(out, text, have, width);
  FLine l;
  out.put(l.X(27).A(need_text).I(7, need));
  out.blank();
}

// Why a call ended, where the code alone does not tell the closing text.
enum class Why { None, Accuracy, NoChange, Inner, StartPoint, FreeVars, ZeroStep };

// The iteration with its work arrays carved from iw and rw; its sizes (the
// residuals M, the variables N) INTEGER, or compile-time constants for the
// three-phase balance's solves (their loops unroll: the same operations in
// the same order).
template <class M, class N>
class Solver {
 public:
  Solver(M m, N n, const REAL* xl, const REAL* xu, INTEGER ider, NonlnFunc func,
         INTEGER ndigit, REAL* x, REAL* f, INTEGER* iw, REAL* rw, const PrintFlags& pf,
         Printer& out)
      : m_(m), n_(n), ider_(ider), func_(func), pf_(pf), out_(out),
        xl_(xl, n), xu_(xu, n), x_(x, n), f_(f, m),
        list_(iw, n), side_(iw + n, n), fixed_(iw + 2 * n, n),
        hs_(rw, n), x0_(rw + n, n), sol_(rw + 2 * n, n), step_(rw + 3 * n, n),
        grad_(rw + 4 * n, n), lmarg_(rw + 5 * n, n), umarg_(rw + 6 * n, n),
        dsc_(rw + 7 * n, n), acc_(rw + 8 * n, n),
        jac_(rw + 9 * n, m, n),
        aug_(rw + 9 * n + m * n),
        rpk_(rw + 9 * n + m * n + (m + n) * n),
        rhs_(rw + 9 * n + m * n + (m + n) * n + n * (n + 1) / 2, m + n) {
    eps_ = std::pow(10.0, -static_cast<REAL>(ndigit));
    page_ = pf.params;
    ranktol_ = m * (ider <= 1 ? 1e-14 : 1e-28);
  }

  // Runs the iteration; returns ierr and sets maxit and ssq.
  INTEGER run(INTEGER& maxit, REAL& ssq);

 private:
  // sqrt(1e-14) (exactly 1e-7 in double): relative difference step and
  // the factor between the start-point slack and the bound margins.
  static constexpr REAL kH0 = 1e-7;

  // Outcomes of the steps of a run besides its end codes.
  static constexpr INTEGER kGoOn = -1000;     // the run goes on
  static constexpr INTEGER kUserStop = -1001; // func asked to stop

  // State of the search kept from one iteration to the next.
  struct Search {
    REAL s = 0.0;          // sum of squares at x
    REAL s_prev = 1e20;    // at the start of the iteration
    REAL mu_up = 1.0, rho = 0.75, rho3 = 0.25;
    bool small = false;    // the last step was below the accuracy
    INTEGER iter = 0;
    REAL mu_shown = 0.0;   // the last iteration's figures for the report
    INTEGER sing_shown = 0, trials_shown = 0;
  };
  enum class Phase { First, Search, Refine };
  // State of the trials of one iteration.
  struct Trials {
    Phase phase = Phase::First;
    bool inner = false;
    REAL mu = 0.0, mu_low = 0.0;
    REAL d = 0.0, theta = 0.0, best_change = 0.0;
    INTEGER sing = 0, ntrial = 0;
    bool tight_reset = false;
  };
  enum class Verdict { Accept, Retry, Restore };

  INTEGER start_checks();
  INTEGER derivative_step();
  INTEGER convergence(const Search& st, INTEGER maxit);
  INTEGER iteration(Search& st, REAL& ssq);
  void hold_bound_variables();
  void subproblem_step(REAL& mu, INTEGER& sing);
  REAL trial_point(bool first, REAL& gh, REAL& gd, bool& small);
  Verdict judge(Search& st, Trials& t, REAL alpha, REAL a, REAL p, REAL gh, REAL gd,
                INTEGER& end_code);
  bool call(INTEGER flag, REAL* f, INTEGER stop_at);
  REAL sumsq() const;
  bool derivatives();
  bool check_derivatives(bool& wrong);
  void active_set();
  void leave(INTEGER k);
  void solve(REAL mu, INTEGER& sing);
  INTEGER var(INTEGER k) const { return list_(k) < 0 ? -list_(k) : list_(k); }

  // The printed report.
  bool iter_lines() const { return pf_.on && (pf_.iter == 1 || pf_.iter == 2); }
  bool compact() const { return pf_.on && pf_.iter == 3; }
  void values(FLine& l, int first, int per, int w, int d) const;
  void more_values(int per, int indent, int w, int d);
  void iteration_report(INTEGER iter, REAL s, REAL mu, INTEGER sing, INTEGER trials);
  void trial_line(INTEGER trial, REAL mu, REAL alpha, REAL a, REAL p);
  void check_line(INTEGER i, REAL gn, REAL g, bool wrong);
  void closing(INTEGER code, INTEGER iter, INTEGER maxit_in, REAL s);
  void final_table(REAL s);

  M m_;
  N n_;
  INTEGER ider_;
  NonlnFunc func_;
  const PrintFlags& pf_;
  Printer& out_;
  Vec<const REAL> xl_, xu_;
  Vec<REAL> x_, f_;
  Vec<INTEGER> list_, side_, fixed_;
  Vec<REAL> hs_, x0_, sol_, step_, grad_, lmarg_, umarg_, dsc_, acc_;
  Mat<REAL> jac_;
  REAL* aug_;
  REAL* rpk_;
  Vec<REAL> rhs_;
  REAL eps_ = 0.0, ranktol_ = 0.0;
  INTEGER nfree_ = 0;   // variables free at the start of the iteration
  INTEGER nsub_ = 0;    // variables in the subproblem: list entries 1..nsub_
  INTEGER nfev_ = 0;    // calls of func
  INTEGER userflag_ = 0;
  Why why_ = Why::None;
  bool have_derivs_ = false;  // a Jacobian was formed
  bool page_ = false;         // something was printed that the closing starts a new page after
};

// Calls func at x_ into f; false when func asked to stop (flag >= stop_at).
template <class M, class N>
bool Solver<M, N>::call(INTEGER flag, REAL* f, INTEGER stop_at) {
  INTEGER iflag = flag;
  ++nfev_;
  func_(iflag, m_, n_, x_.p, f, jac_.p);
  if (iflag >= stop_at) {
    userflag_ = iflag;
    return false;
  }
  return true;
}

template <class M, class N>
REAL Solver<M, N>::sumsq() const {
  REAL s = 0.0;
  for (INTEGER r = 1; r <= m_; ++r) s += f_(r) * f_(r);
  return s;
}

// Jacobian, right-hand side, column scales and gradient at x_ (f_ holds the
// residuals there); false when func stopped the solver.
template <class M, class N>
bool Solver<M, N>::derivatives() {
  if (ider_ >= 2) {
    if (!call(2, f_.p, 10)) return false;
  } else {
    for (INTEGER i = 1; i <= n_; ++i) {
      if (fixed_(i)) continue;
      if (ider_ == 0) hs_(i) = (std::fabs(x_(i)) + 1.0) * kH0;
      REAL s = hs_(i);
      if (s > 0.0 ? x_(i) + s > xu_(i) : x_(i) + s < xl_(i)) {
        s = -s;
        hs_(i) = s;
      }
      const REAL xi = x_(i);
      x_(i) = xi + s;
      Vec<REAL> col = jac_.col(i);
      if (!call(1, col.p, 11)) {
        // Stopped at the displaced point: report that point and its residuals.
        for (INTEGER r = 1; r <= m_; ++r) f_(r) = col(r);
        return false;
      }
      x_(i) = xi;
      for (INTEGER r = 1; r <= m_; ++r) col(r) = (col(r) - f_(r)) / s;
    }
  }
  have_derivs_ = true;
  for (INTEGER r = 1; r <= m_; ++r) rhs_(r) = -f_(r);
  for (INTEGER r = m_ + 1; r <= m_ + n_; ++r) rhs_(r) = 0.0;
  for (INTEGER i = 1; i <= n_; ++i) {
    if (fixed_(i)) continue;
    REAL c = 0.0, g = 0.0;
    for (INTEGER r = 1; r <= m_; ++r) {
      c += jac_(r, i) * jac_(r, i);
      g += jac_(r, i) * f_(r);
    }
    if (c < ranktol_) c = 1e20;
    dsc_(i) = std::sqrt(c);
    grad_(i) = 2.0 * g;
  }
  return true;
}

// Compares the gradient from func's derivatives with forward differences.
template <class M, class N>
bool Solver<M, N>::check_derivatives(bool& wrong) {
  wrong = false;
  const bool print = pf_.check;
  if (print) {
    page_ = true;
    out_.put(" ERROR CHECK OF THE DERIVATIVES :");
    out_.put(" G(NUM)  = GRADIENT VECTOR, CALCULATED WITH NUMERICAL APPROXIMATIONS.");
    out_.put(" G(USER) = GRADIENT VECTOR, CALCULATED WITH THE USER-SUPPLIED PARTIAL DERIVATIVES.");
    out_.blank();
    out_.put("          G(NUM)         G(USER)       DIFFERENCE");
  }
  const Vec<REAL> fs(aug_, m_);  // scratch for the displaced residuals
  for (INTEGER i = 1; i <= n_; ++i) {
    if (fixed_(i)) continue;
    REAL s = (std::fabs(x_(i)) + 1.0) * kH0;
    if (x_(i) + s > xu_(i)) s = -s;
    const REAL xi = x_(i);
    x_(i) = xi + s;
    if (!call(1, fs.p, 11)) {
      for (INTEGER r = 1; r <= m_; ++r) f_(r) = fs(r);
      return false;
    }
    x_(i) = xi;
    REAL gn = 0.0;
    for (INTEGER r = 1; r <= m_; ++r) gn += 2.0 * (fs(r) - f_(r)) * f_(r) / s;
    const bool bad = std::fabs(gn - grad_(i)) > (std::fabs(grad_(i)) + 1.0) * 0.001;
    if (bad) wrong = true;
    if (print) check_line(i, gn, grad_(i), bad);
  }
  if (print) {
    if (wrong) {
      out_.blank(4);
    } else {
      out_.blank();
      out_.put(" PROBABLY THE PARTIAL DERIVATIVES ARE CORRECT.");
    }
  }
  return true;
}

template <class M, class N>
void Solver<M, N>::check_line(INTEGER i, REAL gn, REAL g, bool wrong) {
  FLine l;
  l.I(4, i).PE(15, 5, gn).PE(15, 5, g).PE(15, 5, gn - g);
  if (wrong) l.A("   PROBABLY NOT CORRECT");
  out_.put(l);
}

// Free variables (+v, side 0) and variables at a bound (-v, side +1 lower,
// -1 upper; a fixed variable counts as at its lower bound).
template <class M, class N>
void Solver<M, N>::active_set() {
  nfree_ = 0;
  for (INTEGER v = 1; v <= n_; ++v) {
    if (fixed_(v) || x_(v) < xl_(v) + lmarg_(v)) {
      side_(v) = 1;
      list_(v) = -v;
    } else if (x_(v) > xu_(v) - umarg_(v)) {
      side_(v) = -1;
      list_(v) = -v;
    } else {
      side_(v) = 0;
      list_(v) = v;
      ++nfree_;
    }
  }
}

// Takes list entry k out of the subproblem: it moves to the end as +v.
template <class M, class N>
void Solver<M, N>::leave(INTEGER k) {
  const INTEGER v = var(k);
  for (INTEGER l = k; l < n_; ++l) list_(l) = list_(l + 1);
  list_(n_) = v;
  --nsub_;
}

// Solves the augmented subproblem for the current list with Marquardt
// parameter mu into sol_(1..nsub_); sing is 0 or the rank-deficient column.
template <class M, class N>
void Solver<M, N>::solve(REAL mu, INTEGER& sing) {
  const INTEGER mr = m_ + nsub_;
  Mat<REAL> a(aug_, mr, nsub_);
  const REAL root = std::sqrt(mu);
  for (INTEGER k = 1; k <= nsub_; ++k) {
    const INTEGER v = var(k);
    const Vec<REAL> ak = a.col(k);
    const Vec<REAL> jv = jac_.col(v);
    for (INTEGER r = 1; r <= m_; ++r) ak(r) = jv(r);
    for (INTEGER r = m_ + 1; r <= mr; ++r) ak(r) = 0.0;
    ak(m_ + k) = root * dsc_(v);
  }
  LSQSOL(aug_, rpk_, sol_.p, rhs_.p, mr, nsub_, ranktol_, sing);
}

// Up to `per` variables from `first` on as fields of width w; blanks take
// the room of those missing.
template <class M, class N>
void Solver<M, N>::values(FLine& l, int first, int per, int w, int d) const {
  const int count = n_ - first + 1 < per ? n_ - first + 1 : per;
  for (int k = 0; k < count; ++k) l.PE(w, d, x_(first + k));
  l.X(w * (per - count));
}

// The variables after the first `per`, `per` to a line after `indent` blanks.
template <class M, class N>
void Solver<M, N>::more_values(int per, int indent, int w, int d) {
  for (int k = per + 1; k <= n_; k += per) {
    FLine c;
    c.X(indent);
    values(c, k, per, w, d);
    out_.put(c);
  }
}

// One report of the point at the start of an iteration.
template <class M, class N>
void Solver<M, N>::iteration_report(INTEGER iter, REAL s, REAL mu, INTEGER sing, INTEGER trials) {
  const INTEGER bounds = n_ - nfree_;
  if (iter_lines()) {
    if (iter == 0) {
      FLine h1, h2;
      out_.put(h1.X(49).A("ACTIVE"));
      out_.put(h2.X(3).A("NO   ITERATION POINT").X(24)
                   .A("BOUNDARIES   SUM OF SQUARES    MU         SING     EVAL OF SSQ"));
    }
    page_ = true;
    out_.blank(2);
    FLine l;
    l.I(5, iter).X(1);
    values(l, 1, 3, 15, 6);
    l.I(6, bounds).X(1).PE(15, 6, s).PE(13, 3, mu).I(8, sing).I(12, nfev_);
    out_.put(l);
    more_values(3, 6, 15, 6);
  } else if (compact()) {
    if (iter == 0) {
      FLine t, r;
      out_.put(t.X(5).A(" ITERATION REPORT FOR NONLN"));
      out_.put(r.X(6).A("--------------------------"));
      out_.blank();
      FLine a, b, c;
      out_.put(a.X(7).A("CUM."));
      out_.put(b.X(1).A("IT.  NO.FN.  MARQ.").X(38).A("ACT."));
      out_.put(c.A("NUM.  EVALS.  ITERS   SUM OF SQS.  PARAMETER VALUES").X(6).A("BNDS  SING"));
      out_.put("------------------------------------------------------------------");
    }
    FLine l;
    l.I(4, iter).I(7, nfev_).I(8, trials).PE(12, 4, s);
    values(l, 1, 2, 12, 4);
    l.I(6, bounds).I(5, sing);
    out_.put(l);
    more_values(2, 31, 12, 4);
  }
}

template <class M, class N>
void Solver<M, N>::trial_line(INTEGER trial, REAL mu, REAL alpha, REAL a, REAL p) {
  if (!pf_.on || pf_.iter != 2) return;
  if (trial == 1) {
    out_.blank();
    out_.put(" MARQUARDT'S MODIFICATION");
    FLine h;
    out_.put(h.A("  NR.").X(8).A("MU").X(15).A("GAMMA").X(10).A("F(X+H)-F(X)").X(9).A("THETA(H)"));
    FLine rule;
    for (int k = 0; k < 40; ++k) rule.A(" -");
    out_.put(rule);
    out_.put(" ");
  }
  FLine l;
  out_.put(l.I(4, trial).X(1).PE(18, 8, mu).PE(18, 8, alpha).PE(18, 8, a).PE(18, 8, p));
}

// Closing of an iteration call: termination line, message, final tables.
template <class M, class N>
void Solver<M, N>::closing(INTEGER code, INTEGER iter, INTEGER maxit_in, REAL s) {
  if (!pf_.on || pf_.iter == 3) return;
  if (page_) out_.put("1");
  termination_line(out_, code, iter);
  switch (code) {
    case 0:
    case -1:
    case -2:
    case -3:
      out_.put(why_ == Why::Accuracy   ? " CONVERGENCE.  REQUIRED ACCURACY ACHIEVED."
               : why_ == Why::NoChange ? " CONVERGENCE.  NO SIGNIFICANT CHANGE OF THE SUM OF SQUARES."
                                       : " CONVERGENCE.  CRITERION FOR THE INNER ITERATIONS SATISFIED.");
      break;
    case 1: {
      FLine l;
      l.A(kParamError);
      if (why_ == Why::StartPoint)
        l.A(" STARTING POINT NOT BETWEEN LOWER AND UPPER BOUNDS.");
      else if (why_ == Why::FreeVars)
        l.A(" THE NUMBER OF FREE VARIABLES EXCEEDS THE NUMBER OF EQUATIONS.");
      else
        l.A(" ONE OR MORE OF THE STEPSIZES FOR NUMERICAL DIFFERENTIATION EQUAL ZERO.");
      out_.put(l);
      break;
    }
    case 2:
      out_.put(" SUM OF SQUARES AT THE STARTING POINT GREATER THAN 1E20.  CHECK EQUATIONS OR "
               "CHOOSE BETTER STARTING VALUES.");
      if (pf_.final > 0) {
        out_.blank();
        out_.put(" COMPUTED VALUES AT THE STARTING POINT :");
        out_.blank();
        for (INTEGER r = 1; r <= m_; ++r) {
          FLine l;
          out_.put(l.I(5, r).PE(16, 8, f_(r)));
        }
      }
      break;
    case 3:
      out_.put(" ERROR CHECK : PROBABLY THE PARTIAL DERIVATIVES ARE NOT CORRECT.");
      break;
    case 4:
      out_.put(iter > 0       ? " NO CONVERGENCE AFTER THE MAXIMUM NUMBER OF ITERATIONS."
               : maxit_in == 0 ? " NO ITERATIONS PERFORMED DUE TO ZERO MAXIMUM NUMBER."
                               : " NO ITERATIONS PERFORMED DUE TO NEGATIVE MAXIMUM NUMBER.");
      break;
    case 5:
      out_.put(" NO NEW POINT WITH A LOWER SUM OF SQUARES COULD BE COMPUTED.  CHECK THE PARTIAL "
               "DERIVATIVES.");
      break;
    default:
      out_.put(" IFLAG WAS SET BY THE USER'S SUBROUTINE FUNC IN THE POINT :");
      out_.put("   NO       VARIABLE");
      for (INTEGER i = 1; i <= n_; ++i) {
        FLine l;
        out_.put(l.I(5, i).PE(16, 8, x_(i)));
      }
      break;
  }
  // The final point: not after a failed derivative check, nor where no
  // residuals were evaluated (parameter errors found before the first call)
  // or where the start-point table already showed them.
  if (pf_.final > 0 && code != 3 && code != 2 && nfev_ > 0) final_table(s);
}

template <class M, class N>
void Solver<M, N>::final_table(REAL s) {
  out_.blank();
  out_.put(" FINAL ITERATION POINT :");
  out_.blank();
  const INTEGER rows = m_ > n_ ? m_ : n_;
  if (!have_derivs_) {
    // No derivatives yet (a negative iteration limit): variables and residuals.
    out_.put("   NO       VARIABLE        EQUATION");
    out_.blank();
    for (INTEGER i = 1; i <= rows; ++i) {
      FLine l;
      l.I(5, i);
      if (i <= n_) l.PE(16, 8, x_(i)); else l.X(16);
      if (i <= m_) l.PE(16, 8, f_(i));
      out_.put(l);
    }
  } else {
    out_.put("   NO      VARIABLE            STEP              GRADIENT          EQUATION");
    out_.blank();
    for (INTEGER i = 1; i <= rows; ++i) {
      FLine l;
      l.I(5, i);
      if (i <= n_) {
        l.PE(18, 9, x_(i));
        if (fixed_(i))
          l.A(18, "--").A(18, "--");
        else
          l.PE(18, 9, acc_(i)).PE(18, 9, grad_(i));
      } else {
        l.X(54);
      }
      if (i <= m_) l.PE(18, 9, f_(i)); else l.X(18);
      if (i <= n_) {
        if (fixed_(i))
          l.A("  (VAR. KEPT CONSTANT)");
        else if (side_(i) < 0)
          l.A("  (VAR. ON UPPER BOUND)");
        else if (side_(i) > 0)
          l.A("  (VAR. ON LOWER BOUND)");
      }
      out_.put(l);
    }
  }
  out_.blank();
  FLine t;
  out_.put(t.A(" SUM OF SQUARES AT THE FINAL POINT : ").PE(16, 9, s));
  if (pf_.final == 2 && have_derivs_) {
    out_.blank();
    out_.put(" MATRIX OF PARTIAL DERIVATIVES AT THE FINAL ITERATION POINT :");
    out_.blank();
    for (INTEGER r = 1; r <= m_; ++r) {
      for (INTEGER j = 1; j <= n_; j += 10) {
        FLine l;
        for (INTEGER k = j; k <= n_ && k < j + 10; ++k) l.PE(12, 3, jac_(r, k));
        out_.put(l);
      }
    }
  }
}

// Zeroes the work vectors of a run and checks the start point against the
// bounds; finds the fixed variables and the bound margins.
template <class M, class N>
INTEGER Solver<M, N>::start_checks() {
  for (INTEGER i = 1; i <= n_; ++i) {
    step_(i) = 0.0;
    grad_(i) = 0.0;
    acc_(i) = 0.0;
    dsc_(i) = 1.0;
    for (INTEGER r = 1; r <= m_; ++r) jac_(r, i) = 0.0;
  }

  // Start point inside the bounds (with a relative slack), fixed variables
  // and the bound margins.
  INTEGER nvar = 0;
  for (INTEGER i = 1; i <= n_; ++i) {
    const REAL dl = (std::fabs(xl_(i)) + 1.0) * 1e-14;
    const REAL du = (std::fabs(xu_(i)) + 1.0) * 1e-14;
    if (x_(i) >= xu_(i) + du || x_(i) <= xl_(i) - dl) {
      why_ = Why::StartPoint;
      return 1;
    }
    fixed_(i) = std::fabs(xl_(i) - xu_(i)) < du ? 1 : 0;
    if (!fixed_(i)) ++nvar;
    lmarg_(i) = dl / kH0;
    umarg_(i) = du / kH0;
  }
  if (m_ < nvar) {
    why_ = Why::FreeVars;
    return 1;
  }
  return kGoOn;
}

// The first derivatives, after the checks of the difference steps (ider 1)
// and, with ider 3, of the user's derivatives against differences.
template <class M, class N>
INTEGER Solver<M, N>::derivative_step() {
  if (ider_ == 1) {
    for (INTEGER i = 1; i <= n_; ++i) {
      if (!fixed_(i) && IDDIFF(hs_(i), 0.0) == 0) {
        why_ = Why::ZeroStep;
        return 1;
      }
    }
  }
  if (!derivatives()) return kUserStop;
  if (ider_ == 3) {
    bool wrong = false;
    if (!check_derivatives(wrong)) return kUserStop;
    if (wrong) return 3;
  }
  return kGoOn;
}

// Convergence test at the top of an iteration: no further change of S, or
// the iteration limit.
template <class M, class N>
INTEGER Solver<M, N>::convergence(const Search& st, INTEGER maxit) {
  const REAL s = st.s;
  const REAL ds = std::fabs(s - st.s_prev);
  if ((ds < (1.0 + s) * eps_ && st.small) || ds < (1.0 + s) * 1e-12) {
    why_ = ds < (1.0 + s) * eps_ && st.small ? Why::Accuracy : Why::NoChange;
    return nfree_ == n_ ? 0 : -1;
  }
  if (st.iter == maxit) return 4;
  return kGoOn;
}

// Variables at a bound stay in the subproblem only where moving off the
// bound lowers S; the others go exactly onto their bound.
template <class M, class N>
void Solver<M, N>::hold_bound_variables() {
  if (nfree_ == n_) return;
  for (INTEGER k = 1; k <= nsub_;) {
    const INTEGER v = -list_(k);
    if (v > 0 && (fixed_(v) || side_(v) * grad_(v) > 1e-14)) {
      step_(v) = (side_(v) > 0 ? xl_(v) : xu_(v)) - x0_(v);
      leave(k);
    } else {
      ++k;
    }
  }
}

// Subproblem step; rank deficiency raises mu. Variables that started at a
// bound and would leave the box are held and the rest solved again.
template <class M, class N>
void Solver<M, N>::subproblem_step(REAL& mu, INTEGER& sing) {
  for (;;) {
    if (nsub_ == 0) break;
    INTEGER fail = 0;
    solve(mu, fail);
    if (fail != 0) {
      if (sing == 0) sing = fail;
      mu = mu > 0.0 ? 10.0 * mu : 1e-6;
      continue;
    }
    if (nfree_ == n_) break;
    bool left = false;
    for (INTEGER k = 1; k <= nsub_;) {
      const INTEGER v = -list_(k);
      if (v > 0 && side_(v) * sol_(k) < -1e-14) {
        step_(v) = 0.0;
        for (INTEGER l = k; l < nsub_; ++l) sol_(l) = sol_(l + 1);
        leave(k);
        left = true;
      } else {
        ++k;
      }
    }
    if (!left || nsub_ == 0) break;
  }
  for (INTEGER k = 1; k <= nsub_; ++k) step_(var(k)) = sol_(k);
}

// Trial point x0 + alpha step with the step length alpha that keeps the
// subproblem variables inside the box; gh = step . grad, gd = |grad / dsc|^2
// over the subproblem, small: every step below the accuracy.
template <class M, class N>
REAL Solver<M, N>::trial_point(bool first, REAL& gh, REAL& gd, bool& small) {
  REAL alpha = 1.0;
  for (INTEGER k = 1; k <= nsub_; ++k) {
    const INTEGER v = var(k);
    if (std::fabs(step_(v)) < 1e-14) continue;
    const REAL xn = x0_(v) + step_(v);
    REAL lim = alpha;
    if (xn < xl_(v))
      lim = std::fabs((xl_(v) - x0_(v)) / step_(v));
    else if (xn > xu_(v))
      lim = std::fabs((xu_(v) - x0_(v)) / step_(v));
    if (lim < alpha) alpha = lim;
  }
  for (INTEGER v = 1; v <= n_; ++v) x_(v) = x0_(v) + step_(v);
  gh = 0.0;
  gd = 0.0;
  small = true;
  for (INTEGER k = 1; k <= nsub_; ++k) {
    const INTEGER v = var(k);
    x_(v) = x0_(v) + alpha * step_(v);
    gh += step_(v) * grad_(v);
    gd += (grad_(v) / dsc_(v)) * (grad_(v) / dsc_(v));
    if (!(std::fabs(step_(v)) < (std::fabs(x_(v)) + 1.0) * eps_)) small = false;
  }
  if (first) {
    for (INTEGER v = 1; v <= n_; ++v) acc_(v) = 0.0;
    for (INTEGER k = 1; k <= nsub_; ++k) acc_(var(k)) = alpha * step_(var(k));
  }
  return alpha;
}

// The verdict on a trial with change a of S against the predicted change p:
// accept it, try another mu, or end the run back at the iteration's point
// with end_code.
template <class M, class N>
typename Solver<M, N>::Verdict Solver<M, N>::judge(Search& st, Trials& t, REAL alpha, REAL a, REAL p, REAL gh,
                              REAL gd, INTEGER& end_code) {
  auto make_best = [&] {
    for (INTEGER k = 1; k <= nsub_; ++k) acc_(var(k)) = alpha * step_(var(k));
    t.best_change = a;
  };
  // Refinement decision: accept, or bisect the bracket [mu_low, mu_up].
  auto refine = [&](REAL r) {
    const bool ok = p * st.rho3 <= r && r <= -p * st.rho;
    const bool tight = (st.mu_up + 0.001) * 0.001 > st.mu_up - t.mu_low;
    if (!ok && !tight) {
      t.mu = (st.mu_up + t.mu_low) / 2.0;
      return Verdict::Retry;
    }
    st.mu_up = t.mu;
    st.rho = 0.75;
    st.rho3 = 0.25;
    t.tight_reset = tight;
    return Verdict::Accept;
  };

  if (nsub_ == 0) return Verdict::Accept;
  if (gh > 0.0) {
    end_code = 5;
    return Verdict::Restore;
  }
  if (t.phase == Phase::Refine) {
    const REAL r = a - p;
    if (r < 0.0) {
      make_best();
      st.mu_up = t.mu;
    } else {
      t.mu_low = t.mu;
    }
    return refine(r);
  }
  if (t.phase == Phase::First) {
    if (a <= (1.0 - st.rho) * p) return Verdict::Accept;
    t.inner = (-p < eps_ * (1.0 + st.s_prev) * alpha && st.small) ||
              -p < (1.0 + st.s_prev) * alpha * 1e-12;
    if (IDDIFF(st.mu_up, 1.0) == 0) st.rho = 0.075;
    st.rho3 = st.rho / 3.0;
    t.d = a - p;
    t.theta = (0.5 * gd / st.s_prev) / 1e-14;
    if (t.theta < st.mu_up && t.mu_low < 0.1 * t.theta) st.mu_up = 0.6 * t.theta;
    t.phase = Phase::Search;
  }
  // Search upward for a mu at which the change of S turns from worse than
  // predicted to better.
  const REAL r = a - p;
  if ((r < 0.0) == (t.d < 0.0)) {
    if (st.mu_up < t.theta) {
      t.mu_low = t.mu;
      t.mu = st.mu_up;
      st.mu_up *= 10.0;
      return Verdict::Retry;
    }
    end_code = t.inner ? (nfree_ == n_ ? -2 : -3) : 5;
    return Verdict::Restore;
  }
  if (t.inner) {
    end_code = nfree_ == n_ ? 0 : -1;
    return Verdict::Restore;
  }
  make_best();
  st.mu_up = t.mu;
  t.phase = Phase::Refine;
  return refine(r);
}

// One iteration from the point x: trials of the step for rising mu until one
// is accepted, then the derivatives at the new point.
template <class M, class N>
INTEGER Solver<M, N>::iteration(Search& st, REAL& ssq) {
  st.s_prev = st.s;
  for (INTEGER i = 1; i <= n_; ++i) x0_(i) = x_(i);
  ++st.iter;
  nsub_ = n_;
  hold_bound_variables();

  Trials t;
  for (;;) {
    subproblem_step(t.mu, t.sing);
    REAL gh, gd;
    const REAL alpha = trial_point(t.phase == Phase::First, gh, gd, st.small);
    const REAL p = alpha * 0.5 * gh;

    if (!call(1, f_.p, 10)) return kUserStop;
    st.s = sumsq();
    const REAL a = st.s - st.s_prev;
    trial_line(++t.ntrial, t.mu, alpha, a, p);

    INTEGER end_code = 0;
    const Verdict v = judge(st, t, alpha, a, p, gh, gd, end_code);
    if (v == Verdict::Restore) {
      // Back to the point of the iteration, which is not counted.
      for (INTEGER i = 1; i <= n_; ++i) x_(i) = x0_(i);
      st.s = st.s_prev;
      --st.iter;
      if (!call(1, f_.p, 10)) return kUserStop;
      why_ = Why::Inner;
      ssq = st.s;
      return end_code;
    }
    if (v == Verdict::Accept) break;
  }

  if (t.tight_reset) {
    // Back to the best trial of the search.
    for (INTEGER i = 1; i <= n_; ++i) x_(i) = x0_(i) + acc_(i);
    st.s = st.s_prev + t.best_change;
    if (ider_ <= 1) {
      // f_ still holds the last trial's residuals; the differences need
      // those of the point itself.
      if (!call(1, f_.p, 10)) return kUserStop;
      st.s = sumsq();
    }
  }
  ssq = st.s;
  st.mu_shown = t.mu;
  st.sing_shown = t.sing;
  st.trials_shown = t.ntrial;
  if (!derivatives()) return kUserStop;
  return kGoOn;
}

template <class M, class N>
INTEGER Solver<M, N>::run(INTEGER& maxit, REAL& ssq) {
  const INTEGER maxit_in = maxit;
  Search st;
  auto finish = [&](INTEGER code) {
    if (code == kUserStop) {
      st.s = sumsq();
      ssq = st.s;
      code = userflag_;
    }
    maxit = st.iter;
    closing(code, st.iter, maxit_in, st.s);
    return code;
  };

  if (const INTEGER code = start_checks(); code != kGoOn) return finish(code);
  if (!call(1, f_.p, 10)) return finish(kUserStop);
  for (INTEGER r = 1; r <= m_; ++r) {
    if (std::fabs(f_(r)) > 1e10) {
      ssq = 0.0;
      return finish(2);
    }
  }
  st.s = sumsq();
  ssq = st.s;
  if (maxit < 0) return finish(4);
  if (const INTEGER code = derivative_step(); code != kGoOn) return finish(code);

  for (;;) {
    active_set();
    iteration_report(st.iter, st.s, st.mu_shown, st.sing_shown, st.trials_shown);
    if (const INTEGER code = convergence(st, maxit); code != kGoOn) {
      ssq = st.s;
      return finish(code);
    }
    if (const INTEGER code = iteration(st, ssq); code != kGoOn) return finish(code);
  }
}

// The iteration itself, after the parameters were found valid.
INTEGER XNONLN(INTEGER m, INTEGER n, const REAL* xl, const REAL* xu, INTEGER ider,
               NonlnFunc func, INTEGER ndigit, const PrintFlags& pf, Printer& out,
               INTEGER& maxit, REAL* x, REAL* f, REAL& ssq, INTEGER* iw, REAL* rw) {
  // The three-phase balance: three residuals in two variables, or two in one.
  if (m == 3 && n == 2)
    return Solver(Size<3>{}, Size<2>{}, xl, xu, ider, func, ndigit, x, f, iw, rw, pf, out).run(maxit, ssq);
  if (m == 2 && n == 1)
    return Solver(Size<2>{}, Size<1>{}, xl, xu, ider, func, ndigit, x, f, iw, rw, pf, out).run(maxit, ssq);
  return Solver(m, n, xl, xu, ider, func, ndigit, x, f, iw, rw, pf, out).run(maxit, ssq);
}

}  // namespace

void NONLN(INTEGER m, INTEGER n, const REAL* xl, const REAL* xu, INTEGER ider, NonlnFunc func,
           INTEGER ndigit, INTEGER iprint, INTEGER iunit, INTEGER& maxit, REAL* x, REAL* f,
           REAL& ssq, INTEGER* iw, INTEGER liw, REAL* rw, INTEGER lrw, INTEGER& ierr) {
  PrintFlags pf;
  pf.on = iprint >= 1;
  const INTEGER rest = iprint % 100;
  bool valid = true;
  if (pf.on) {
    valid = iprint < 200 && rest < 40 && rest % 10 <= 2;
    pf.params = iprint >= 100;
    pf.iter = rest / 10;
    pf.final = rest % 10;
    pf.check = iprint != 30;
  }
  Printer out(pf.on, iunit);
  if (pf.on && pf.iter != 3) {
    out.blank(2);
    FLine l;
    out.put(l.X(10).A("SUBROUTINE  NONLN"));
  }

  auto fail = [&](Str text, INTEGER value, int width) {
    entry_error(out, text, value, width);
    out.blank();
    ierr = 1;
    maxit = 0;
  };
  if (!valid) return fail(" PRINT OPTION EQUALS", iprint, 8);

  const INTEGER minliw = nonln_liw(n);
  const INTEGER minlrw = nonln_lrw(m, n);
  if (pf.params) {
    const struct {
      Str label;
      INTEGER value;
    } rows[] = {
        {"NUMBER OF EQUATIONS  . . . . . . . .", m},
        {"NUMBER OF VARIABLES  . . . . . . . .", n},
        {"PARTIAL DERIVATIVES OPTION . . . . .", ider},
        {"REQUIRED NUMBER OF ACCURATE DIGITS .", ndigit},
        {"MAXIMUM NUMBER OF ITERATIONS . . . .", maxit},
        {"PRINT OPTION . . . . . . . . . . . .", iprint},
        {"OUTPUT DEVICE OR FILE NUMBER . . . .", iunit},
        {"LENGTH OF INTEGER WORK SPACE ARRAY .", liw},
        {"MINIMUM LENGTH FOR THIS CASE . . . .", minliw},
        {"LENGTH OF REAL WORK SPACE ARRAY  . .", lrw},
        {"MINIMUM LENGTH FOR THIS CASE . . . .", minlrw},
    };
    for (const auto& r : rows) {
      FLine l;
      out.put(l.X(10).A(r.label).I(8, r.value));
    }
    out.blank(5);
  }
  if (m <= 0) return fail(" NUMBER OF EQUATIONS EQUALS", m, 8);
  if (n <= 0) return fail(" NUMBER OF VARIABLES EQUALS", n, 8);
  if (ider < 0 || ider > 3) return fail(" PARTIAL DERIVATIVES OPTION EQUALS", ider, 8);
  if (pf.params) {
    out.put(" VARIABLES :");
    out.blank();
    FLine h;
    h.A("  NO      LOWER BOUND       STARTING VALUE      UPPER BOUND");
    if (ider == 1) h.A("      STEP FOR NUM.DIF.");
    out.put(h);
    out.blank();
    for (INTEGER i = 0; i < n; ++i) {
      FLine l;
      l.I(4, i + 1).PE(19, 9, xl[i]).PE(19, 9, x[i]).PE(19, 9, xu[i]);
      // The steps live in the real work array: only what it holds.
      if (ider == 1 && i < lrw) l.PE(19, 9, rw[i]);
      out.put(l);
    }
    out.blank(4);
  }
  if (liw < minliw) {
    work_error(out, " LENGTH OF INTEGER WORK SPACE ARRAY EQUALS", liw, 5,
               "REQUIRED MINIMUM LENGTH FOR THIS CASE IS ", minliw);
    ierr = 1;
    maxit = 0;
    return;
  }
  if (lrw < minlrw) {
    work_error(out, " LENGTH OF REAL WORK SPACE ARRAY EQUALS  ", lrw, 7,
               "REQUIRED MINIMUM LENGTH FOR THIS CASE IS", minlrw);
    ierr = 1;
    maxit = 0;
    return;
  }
  ierr = XNONLN(m, n, xl, xu, ider, func, ndigit, pf, out, maxit, x, f, ssq, iw, rw);
}

}  // namespace tvx
