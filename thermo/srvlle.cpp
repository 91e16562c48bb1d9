#include "thermo/srvlle.hpp"

#include "datamgr/entblk.hpp"
#include "thermo/thblk.hpp"

namespace tvx {

namespace {

// Record form words of the two-liquid data record: the real words of one
// liquid's group, and per real part of liquid 1 its position less a group
// (part 1 the header, parts 2..6 the vectors); then the distribution
// coefficients.
constexpr int kRfGroup = 106;
constexpr int kRfPart1 = 108;
constexpr int kRfDcoef = 114;

}  // namespace

void SRVLLE() {
  const EntityControl& e = g_ent;
  SecondLiquidPointers& p = g_l2p;
  const INTEGER group = e.record_form[kRfGroup - 1];
  for (int liq = 1; liq <= 2; ++liq) {
    const auto l = static_cast<std::size_t>(liq - 1);
    p.hd[l] = e.record_form[kRfPart1 - 1] + liq * group;
    for (int v = 1; v <= l2p::kVectors; ++v)
      p.vc[l][static_cast<std::size_t>(v - 1)] = e.record_form[kRfPart1 + v - 1] + liq * group;
  }
  p.dcoef = e.record_form[kRfDcoef - 1];
  p.stream = g_head.cur(sr::kWork).stream();
}

}  // namespace tvx
