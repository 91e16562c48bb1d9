// Specs, CS items and reaction sets of a built database: each spec or
// CS item is entered in its class index with a record of the evaluator's
// layout (header, two 44-word operand records, result-unit part, one real
// part); each reaction set in the set index with its reactions in the
// reaction index, their records sized for the items the reaction operand
// reads.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ftypes.hpp"

namespace tvx {

// One operand: its kind, further words of the 44-word record (word ->
// value) and, for a reaction operand, the two identifiers packed into words
// 36-38 and 39-41.
struct BuildOperand {
  INTEGER kind = 0;
  std::map<int, INTEGER> words = {};
  std::string rx_id = {}, rx_set_id = {};
};

// One spec or CS item.
struct BuildSpecRec {
  std::string id;
  INTEGER mode = 0;      // header word 1 (2: value only)
  INTEGER flags = 0;     // header word 5 (hundreds digit 1: absolute tolerance)
  INTEGER op = 0;        // header word 6
  INTEGER tol_kind = 0;  // header word 7
  BuildOperand a = {}, b = {};
  INTEGER result_dim = 0;  // result-unit part word 12
  REAL target = 0.0, tol = 0.0;
  REAL extra1 = 0.0, extra2 = 0.0, const1 = 0.0, const2 = 0.0;
};

// One reaction: real part words (part, word) -> value.
struct BuildReaction {
  std::string id;
  std::map<std::pair<int, int>, REAL> reals = {};
};

// One reaction set: word 21 of its integer part 1 (above 0 when it holds
// reactions) and its reactions.
struct BuildReactionSet {
  std::string id;
  INTEGER held = 1;
  std::vector<BuildReaction> reactions = {};
};

// Enters the specs, CS items and reaction sets into the classes of the case
// being built (the spec, CS item and reaction data sets begun new); nc
// sizes the reaction parts read per component.
void build_specs(const std::vector<BuildSpecRec>& specs, const std::vector<BuildSpecRec>& items,
                 const std::vector<BuildReactionSet>& sets, INTEGER nc);

// Operand of a stream property: code of the stream numbered `stream`
// (phase, basis and component range c1*10000 + c2 as the readers read
// them) with dimension word dim.
BuildOperand stream_operand(INTEGER stream, INTEGER code, INTEGER phase = 0, INTEGER basis = 0,
                            INTEGER range = 0, INTEGER dim = 0);

}  // namespace tvx
