// The open database after a question stop: an exported call ended by a
// condition of what it asked (a correlation set or model the method set
// lacks, a user-added method left as its template) answers its "not
// available" status and the database stays open. The settle step writes the
// stop's message to the output file and puts back what the unfinished work
// left current, so the next query starts as after any other.
#pragma once

namespace tvx {

// Installs sy_settle as the export boundary's settle hook (part of the
// query side's start-up).
void install_question_settle();

// The settle step: the stop's message lines to the output file; the flash
// state block cleared; the stream left current at position 2 made current
// again unpinned, its property caches cleared and the query side's record of
// the last stream answered forgotten.
void sy_settle();

}  // namespace tvx
