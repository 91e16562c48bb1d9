#include "tools/lib/tvxtarget.hpp"

#include "datamgr/fbibeg.hpp"
#include "datamgr/rxset.hpp"
#include "datamgr/vsset.hpp"
#include "petro/speval.hpp"
#include "platform/ftext.hpp"
#include "runtime/chstor.hpp"
#include "tools/lib/tvxunit.hpp"

namespace tvx {

namespace {

constexpr int kHeaderWords = 8;
constexpr int kResultWords = 12;
constexpr int kRealWords = 20;
constexpr int kSetWords = 24;           // integer part 1 of a reaction set (word 21 read)
constexpr int kRxPart1Words = 40;       // real part 1 of a reaction (words up to 39 read)
constexpr int kRxPart4Words = 8;        // real part 4: items 7-14
constexpr int kRxCompParts[] = {3, 10, 12, 13};  // real parts read per component

void pack_id(const std::string& id, INTEGER* w) {
  INTEGER ierr = 0;
  const FChar<kRxIdLen> t(id);
  CHSTOR(t.view(), w, spw::kIdWords, ierr);
}

std::vector<INTEGER> operand_words(const BuildOperand& o) {
  std::vector<INTEGER> w(static_cast<std::size_t>(spw::kOperandLen), 0);
  w[spw::kKind - 1] = o.kind;
  for (const auto& [k, v] : o.words) w[static_cast<std::size_t>(k - 1)] = v;
  if (!o.rx_id.empty()) pack_id(o.rx_id, &w[spw::kRxId - 1]);
  if (!o.rx_set_id.empty()) pack_id(o.rx_set_id, &w[spw::kRxSetId - 1]);
  return w;
}

void add_spec(INTEGER index, const BuildSpecRec& s) {
  UnitRecord r;
  r.sys_word(1, 1) = 0;
  r.int_word(spw::kPartHeader, kHeaderWords) = 0;
  r.int_word(spw::kPartHeader, spw::kMode) = s.mode;
  r.int_word(spw::kPartHeader, spw::kFlags) = s.flags;
  r.int_word(spw::kPartHeader, spw::kOperator) = s.op;
  r.int_word(spw::kPartHeader, spw::kTolKind) = s.tol_kind;
  r.ints[spw::kPartOperand1] = operand_words(s.a);
  r.ints[spw::kPartOperand2] = operand_words(s.b);
  r.int_word(spw::kPartResult, kResultWords) = 0;
  r.int_word(spw::kPartResult, spw::kDim) = s.result_dim;
  r.real_item(1, kRealWords) = 0.0;
  r.real_item(1, spw::kTarget) = s.target;
  r.real_item(1, spw::kOwnTol) = s.tol;
  r.real_item(1, spw::kExtra1) = s.extra1;
  r.real_item(1, spw::kExtra1 + 1) = s.extra2;
  r.real_item(1, spw::kConst1) = s.const1;
  r.real_item(1, spw::kConst1 + 1) = s.const2;
  UnitPtr p = unit_store(r);
  INTEGER data[1] = {2}, entry = 0, st = 0;
  FBINAM(kFbPut, index, s.id, kFbEither, entry, p.data(), data, st);
}

void add_set(const BuildReactionSet& set, INTEGER nc) {
  UnitRecord r;
  r.int_word(1, kSetWords) = 0;
  r.int_word(1, 21) = set.held;
  r.int_word(2, 1) = 0;
  r.real_item(1, 1) = 0.0;
  UnitPtr p = unit_store(r);
  INTEGER data[1] = {2}, entry = 0, st = 0;
  FBINAM(kFbPut, g_rxclass.sets, set.id, kFbEither, entry, p.data(), data, st);
  for (const BuildReaction& rx : set.reactions) {
    UnitRecord q;
    for (int k = 1; k <= kRxIntSectors; ++k) q.int_word(k, 1) = 0;
    for (int k = 1; k <= kRxRealSectors; ++k) q.real_item(k, 1) = 0.0;
    q.real_item(1, kRxPart1Words) = 0.0;
    q.real_item(4, kRxPart4Words) = 0.0;
    for (int k : kRxCompParts) q.real_item(k, static_cast<int>(std::max<INTEGER>(nc, 1))) = 0.0;
    for (const auto& [pw, v] : rx.reals) q.real_item(pw.first, pw.second) = v;
    UnitPtr d = unit_store(q);
    const FChar<kRxIdLen> rid(rx.id), sid(set.id);
    const std::string name = std::string(rid.view()) + std::string(sid.view());
    INTEGER rdata[4] = {2, 0, 1, 1}, e = 0;
    FBINAM(kFbPut, g_rxclass.index, name, kFbEither, e, d.data(), rdata, st);
  }
}

}  // namespace

BuildOperand stream_operand(INTEGER stream, INTEGER code, INTEGER phase, INTEGER basis,
                            INTEGER range, INTEGER dim) {
  BuildOperand o;
  o.kind = opk::kStream;
  o.words = {{spw::kWhich, 0}, {spw::kStream, stream}, {spw::kComp, range},
             {spw::kPhase, phase}, {spw::kBasis, basis}, {spw::kDim, dim}, {spw::kCode, code}};
  return o;
}

void build_specs(const std::vector<BuildSpecRec>& specs, const std::vector<BuildSpecRec>& items,
                 const std::vector<BuildReactionSet>& sets, INTEGER nc) {
  for (const BuildSpecRec& s : specs) add_spec(g_vsclass.index, s);
  for (const BuildSpecRec& s : items) add_spec(g_ncclass.index, s);
  for (const BuildReactionSet& set : sets) add_set(set, nc);
}

}  // namespace tvx
