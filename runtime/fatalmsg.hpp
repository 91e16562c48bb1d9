// The last fatal message the message layer showed, for the export boundary.
#pragma once
#include "runtime/erabrt.hpp"

namespace tvx {

// The last fatal message shown (the lines as displayed), kept for the export
// boundary: when a stop ends an exported call, the database is dropped and
// these lines are written to its output file first.
struct FatalMsgBlock {
  MsgLine line[kMsgLines];
  INTEGER nlines = 0;
};
extern FatalMsgBlock g_fatal_msg;

}  // namespace tvx
