// Process stop: flushes and closes the open file units and ends the process.
#pragma once

namespace tvx {

// Ends the process with the given exit status after closing every file unit.
// While an exported call is active it throws ExportStop instead (see
// platform/export.hpp): the export answers a status and the process goes on.
[[noreturn]] void proc_stop(int status);

// A stop caused by the question, not by the stored data: inside an exported
// call it ends the call and leaves the database open (see
// platform/export.hpp); outside one it ends the process like proc_stop.
[[noreturn]] void question_stop(int status);

// A stop without a code. It exits with status 1, never 0, so that a failure
// never looks like success to the host.
[[noreturn]] inline void proc_stop_plain() { proc_stop(1); }

}  // namespace tvx
