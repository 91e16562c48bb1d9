// The exported C interface: C linkage, every argument by pointer, each text
// as an address followed by its length (an int passed by value).
//
// The export boundary: while an exported call is active, a stop of an inner
// layer (the storage and message layers' abort, counts beyond the tables)
// does not end the host process. The stop routine throws ExportStop instead;
// the outermost export catches it, drops whatever the start-up state hook
// names (the open database, without writing anything back) and answers its
// own status. Outside an exported call a stop ends the process as before.
#pragma once
#include <string_view>

#define TVX_EXPORT extern "C" __attribute__((visibility("default")))

namespace tvx {

// Thrown by the stop routine while an exported call is active.
struct ExportStop {
  int code;  // the stop's exit status
};

// State of the boundary: the depth of nested exported calls, the hook that
// drops the open database and every store after a caught stop (installed by
// the start-up), the exit status of the last stop caught, and the exit
// status of a stop met where it could not be thrown (0: none), which ends the
// call as soon as its body returns.
struct ExportBoundary {
  int depth = 0;
  void (*drop)() = nullptr;
  int last_stop = 0;
  int deferred = 0;
};
extern ExportBoundary g_export;

// Runs body as the work of an exported call. Returns true when it ended
// normally; false when a stop ended it: the stores are then dropped and the
// caller answers its status for an unusable database. A nested export lets
// the stop pass on to the outermost one.
template <class Body>
bool export_run(Body&& body) {
  ExportBoundary& b = g_export;
  ++b.depth;
  try {
    body();
    if (b.deferred != 0) throw ExportStop{b.deferred};
  } catch (const ExportStop& s) {
    b.deferred = 0;
    if (--b.depth > 0) throw;
    b.last_stop = s.code;
    if (b.drop != nullptr) b.drop();
    return false;
  }
  --b.depth;
  return true;
}

// Runs work that must not throw: a destructor's clean-up, which may run while
// a stop is already unwinding the call. A stop met there is recorded, not
// thrown, and the export that runs the call answers it when its body
// returns (outside an exported call a stop still ends the process).
template <class Work>
void export_quiet(Work&& work) noexcept {
  try {
    work();
  } catch (const ExportStop& s) {
    if (g_export.deferred == 0) g_export.deferred = s.code;
  }
}

// Throws the stop recorded by export_quiet now, so that the call ends before
// it hands anything to its caller.
inline void export_raise_deferred() {
  if (g_export.depth > 0 && g_export.deferred != 0) throw ExportStop{g_export.deferred};
}

// A caller's text argument as a view; a null address or negative length is empty.
inline std::string_view ctext(const char* p, int len) {
  return (p != nullptr && len > 0) ? std::string_view(p, static_cast<std::size_t>(len))
                                   : std::string_view();
}
}  // namespace tvx
