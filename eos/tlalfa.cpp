#include "eos/tlalfa.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/fview.hpp"
#include "eos/eosstat.hpp"
#include "runtime/spline.hpp"

namespace tvx {

namespace {

constexpr int kStatSlot = 8;  // call statistics slot of TLALFA

// alpha and its first and second derivatives with respect to Tr, and the
// square root of alpha.
struct Alpha {
  REAL v = 0, d1 = 0, d2 = 0, root = 0;
};

inline constexpr REAL kAlphaMin = 1e-16;
inline constexpr REAL kAlphaMinRoot = 1e-8;

// alpha = f^2 from f and its derivatives. The root is |f|; the slopes are
// those of f^2 itself, so they keep their sign when f is negative.
Alpha squared(REAL f, REAL f1, REAL f2) {
  Alpha r;
  r.v = f * f;
  r.d1 = 2 * f * f1;
  r.d2 = 2 * f1 * f1 + 2 * f * f2;
  r.root = std::fabs(f);
  return r;
}

// alpha = exp(g) from g and its derivatives.
Alpha exponential(REAL g, REAL g1, REAL g2) {
  Alpha r;
  r.v = std::exp(g);
  r.d1 = r.v * g1;
  r.d2 = r.v * (g1 * g1 + g2);
  r.root = std::sqrt(r.v);
  return r;
}

// Twu form alpha = Tr^e exp(l (1 - Tr^g)): ln alpha = e ln Tr + l (1 - Tr^g).
Alpha twu(REAL tr, REAL l, REAL e, REAL g) {
  const REAL trg = std::pow(tr, g);
  const REAL h = e * std::log(tr) + l * (1 - trg);
  const REAL h1 = e / tr - l * g * trg / tr;
  const REAL h2 = -e / (tr * tr) - l * g * (g - 1) * trg / (tr * tr);
  return exponential(h, h1, h2);
}

// Generalised Twu alpha0 + w (alpha1 - alpha0); constants L, E, G of alpha0
// and alpha1 below and above Tr = 1.
struct TwuSet {
  REAL lo[2][3];  // Tr <= 1: alpha0 {L, E, G}, alpha1 {L, E, G}
  REAL hi[2][3];  // Tr > 1
};
constexpr TwuSet kTwuSrk = {{{0.141599, -0.201158, 2.29528}, {0.500315, -0.660145, 2.63165}},
                            {{0.441411, -1.1, -1.3}, {0.03258, -2.31278, -10.3128}}};
constexpr TwuSet kTwuPr = {{{0.125283, -0.171813, 1.77634}, {0.511614, -0.607352, 2.20517}},
                           {{0.401219, -0.792615, -0.992615}, {0.024955, -1.98471, -9.98471}}};

Alpha twu_generalised(const TwuSet& set, REAL tr, REAL w) {
  const auto& c = tr <= 1 ? set.lo : set.hi;
  const Alpha a0 = twu(tr, c[0][0], c[0][1], c[0][2]);
  const Alpha a1 = twu(tr, c[1][0], c[1][1], c[1][2]);
  Alpha r;
  r.v = a0.v + w * (a1.v - a0.v);
  r.d1 = a0.d1 + w * (a1.d1 - a0.d1);
  r.d2 = a0.d2 + w * (a1.d2 - a0.d2);
  r.root = r.v > 0 ? std::sqrt(r.v) : 0.0;
  return r;
}

// Tabulated alpha: reduced temperatures, alpha values and the natural
// spline's second derivatives with respect to Tr.
constexpr int kTableN = 28;
constexpr REAL kTableTr[kTableN] = {
    0.41201,   0.4336984, 0.4553833, 0.4770682, 0.4987531, 0.520438,  0.542123,
    0.5638079, 0.5854928, 0.6071777, 0.6288626, 0.6505476, 0.6722324, 0.6939174,
    0.7156023, 0.7372872, 0.7589722, 0.7806571, 0.802342,  0.8240269, 0.8457118,
    0.8673967, 0.8890817, 0.9107666, 0.9324515, 0.9541364, 0.9758213, 0.9975063};
constexpr REAL kTableAlpha[kTableN] = {
    1.0418, 1.019,  0.998,  0.9789, 0.9614, 0.9457, 0.9316, 0.9193, 0.9089, 0.9003,
    0.8937, 0.8891, 0.8868, 0.8865, 0.8885, 0.8928, 0.8991, 0.9076, 0.9179, 0.9299,
    0.9431, 0.9569, 0.9708, 0.9838, 0.9948, 1.0026, 1.0056, 1.002};
constexpr REAL kTableY2[kTableN] = {
    0.0,     5.23113,  3.36409,  3.74089,  3.59386,  3.59272,  3.68956,
    3.92109, 4.02487,  4.19728,  4.39502,  4.56301,  4.652,    4.66895,
    4.79737, 4.61646,  4.41315,  4.01356,  3.53076,  2.60874,  1.5996,
    -0.1404, -1.56094, -4.17269, -7.10165, -8.79912, -18.7745, 0.0};

// The spline of the table at one point (flat, with zero slopes, outside it),
// with ider derivatives with respect to Tr.
Alpha table(REAL tr, int ider) {
  Alpha r;
  // The stored second derivatives are used as they are (ifit = 1): SPLINE
  // then only reads them.
  SPLINE(kTableN, kTableTr, kTableAlpha, const_cast<REAL*>(kTableY2), 1, &tr, &r.v, &r.d1, &r.d2,
         1, ider);
  r.root = std::sqrt(r.v);
  return r;
}

Alpha evaluate(int form, REAL tr, REAL k1, REAL k2, REAL k3, int ider) {
  switch (form) {
    case alform::kSoave: {
      const REAL st = std::sqrt(tr);
      return squared(1 + k1 * (1 - st), -0.5 * k1 / st, 0.25 * k1 / (st * tr));
    }
    case alform::kSoaveGeneral: {
      const REAL p = std::pow(tr, k3);
      return squared(k1 + k2 * (1 - p), -k2 * k3 * p / tr, -k2 * k3 * (k3 - 1) * p / (tr * tr));
    }
    case alform::kTwoConstant: {
      Alpha r;
      r.v = 1 + (k1 + k2 / tr) * (1 - tr);
      r.d1 = -k1 - k2 / (tr * tr);
      r.d2 = 2 * k2 / (tr * tr * tr);
      r.root = r.v > 0 ? std::sqrt(r.v) : 0.0;
      return r;
    }
    case alform::kExponential: return twu(tr, k1, 0.0, k2);
    case alform::kTwuN2: return twu(tr, k1, 2 * (k2 - 1), 2 * k2);
    case alform::kTwu: return twu(tr, k1, k3 * (k2 - 1), k2 * k3);
    case alform::kOneConstantExp:
      // At k1 = -1 the exponent 2k1/(k1+1) (1 - Tr^((k1+1)/2)) tends to
      // -k1 ln Tr: alpha = Tr.
      if (std::fabs(k1 + 1) < 1e-12) return twu(tr, 0.0, -k1, 0.0);
      return twu(tr, 2 * k1 / (k1 + 1), 0.0, (k1 + 1) / 2);
    case alform::kThreeConstantExp: return twu(tr, k1, k3, k2);
    case alform::kMathiasCopeman: {
      const REAL st = std::sqrt(tr);
      const REAL q = 1 - st, q1 = -0.5 / st, q2 = 0.25 / (st * tr);
      const REAL fq = k1 + q * (2 * k2 + 3 * k3 * q);  // df/dq
      const REAL fqq = 2 * k2 + 6 * k3 * q;
      return squared(1 + q * (k1 + q * (k2 + q * k3)), fq * q1, fqq * q1 * q1 + fq * q2);
    }
    case alform::kPolarSoave: {
      const REAL st = std::sqrt(tr);
      return squared(1 + k1 * (1 - st) + k2 * (1 - tr) * (0.7 - tr),
                     -0.5 * k1 / st + k2 * (2 * tr - 1.7), 0.25 * k1 / (st * tr) + 2 * k2);
    }
    case alform::kTwoConstantExp: {
      const REAL st = std::sqrt(tr);
      const REAL q = 1 - st, q1 = -0.5 / st, q2 = 0.25 / (st * tr);
      return exponential(k1 * (1 - tr) + k2 * q * q, -k1 + 2 * k2 * q * q1,
                         2 * k2 * (q1 * q1 + q * q2));
    }
    case alform::kRedlichKwong: return twu(tr, 0.0, -0.5, 0.0);
    case alform::kTwuSrk: return twu_generalised(kTwuSrk, tr, k1);
    case alform::kTwuPr: return twu_generalised(kTwuPr, tr, k1);
    case alform::kTable: return table(tr, ider);
    default: return Alpha{};  // no attraction: clamped below
  }
}

}  // namespace

void TLALFA(const REAL* sqac, const REAL* par, const INTEGER* iform, int iopt, int ldp,
            int nc, REAL t, const REAL* tc, REAL* sqa, REAL* a, REAL* da, REAL* d2a) {
  eos::KernelStat stat(kStatSlot);
  const Mat<const REAL> k(par, ldp, nc);
  const Vec<const REAL> sqacv(sqac, nc), tcv(tc, nc);
  const Vec<const INTEGER> form(iform, nc);
  // The vectors the option does not ask for may be null: never indexed then.
  const Vec<REAL> sqav(sqa, nc), av(a, nc), dav(da, nc), d2av(d2a, nc);
  const int ider = std::min(iopt - 1, 2);
  for (int i = 1; i <= nc; ++i) {
    const REAL tci = tcv(i);
    const REAL tr = t / tci;
    const REAL k3 = ldp >= 3 ? k(3, i) : 0.0;
    Alpha al = evaluate(form(i), tr, k(1, i), ldp >= 2 ? k(2, i) : 0.0, k3, ider);
    if (!(al.v >= kAlphaMin)) al = Alpha{kAlphaMin, 0.0, 0.0, kAlphaMinRoot};
    const REAL s = sqacv(i);
    const REAL ac = s * s;
    sqav(i) = s * al.root;
    av(i) = ac * al.v;
    if (iopt >= 2) dav(i) = ac * al.d1 / tci;
    if (iopt >= 3) d2av(i) = ac * al.d2 / (tci * tci);
  }
}

namespace {

// Cubic method codes by the pair words of their mixing rule.
constexpr int kClassicalCodes[] = {101, 102, 108, 124};
constexpr int kSixWordCodes[] = {111, 114};
constexpr int kEightWordCodes[] = {109, 112, 116, 117, 121, 122, 502};
constexpr int kClassicalWords = 3, kSixWords = 6, kEightWords = 8;

template <std::size_t N>
constexpr bool listed(const int (&codes)[N], int code) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

}  // namespace

int cubic_pair_words(int code) {
  if (listed(kClassicalCodes, code)) return kClassicalWords;
  if (listed(kSixWordCodes, code)) return kSixWords;
  if (listed(kEightWordCodes, code)) return kEightWords;
  return 0;
}

}  // namespace tvx
