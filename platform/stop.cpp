#include "platform/stop.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/export.hpp"
#include "platform/funit.hpp"

namespace tvx {

ExportBoundary g_export;

void proc_stop(int status) {
  // Inside an exported call the call ends, not the process.
  if (g_export.depth > 0) throw ExportStop{status};
  funit_close_all();
  std::fflush(nullptr);
  std::_Exit(status);
}

void question_stop(int status) {
  if (g_export.depth > 0) throw ExportStop{status, true};
  proc_stop(status);
}

}  // namespace tvx
