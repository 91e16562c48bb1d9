// The exported C interface: C linkage, every argument by pointer, each text
// as an address followed by its length (an int passed by value).
//
// The export boundary: while an exported call is active, a stop of an inner
// layer (the storage and message layers' abort, counts beyond the tables)
// does not end the host process. The stop routine throws ExportStop instead;
// the outermost export catches it, drops whatever the start-up state hook
// names (the open database, without writing anything back) and answers its
// own status. Any other exception met there (a refused allocation,
// std::bad_alloc, above all) ends the call the same way: no exception
// leaves an export. Outside an exported call a stop ends the process as
// before.
#pragma once
#include <exception>
#include <string_view>

#include "platform/funit.hpp"

#define TVX_EXPORT extern "C" __attribute__((visibility("default")))

namespace tvx {

// Thrown by the stop routine while an exported call is active. A question
// stop is a condition of what was asked (a method or correlation the method
// set lacks, a model code without a model, a user-added method left as its
// template), not of the stored data: it ends the call, not the database.
struct ExportStop {
  int code;               // the stop's exit status
  bool question = false;  // a question stop: the database stays open
};

// The stop code the boundary records for an exception that is not a stop
// (a refused allocation above all).
inline constexpr int kExportException = 20;

// State of the boundary: the depth of nested exported calls, the hook that
// drops the open database and every store after a caught stop, the hook
// that settles the open database after a question stop (both installed by
// the start-up), the exit status of the last stop caught, and the exit
// status of a stop met where it could not be thrown (0: none), which ends the
// call as soon as its body returns.
struct ExportBoundary {
  int depth = 0;
  void (*drop)() = nullptr;
  void (*settle)() = nullptr;
  int last_stop = 0;
  bool last_question = false;
  int deferred = 0;
  unsigned long calls = 0;  // outermost exported calls begun, the one running counted
};
extern ExportBoundary g_export;

// How the work of an exported call ended.
enum class ExportEnd {
  kDone,      // normally
  kQuestion,  // a question stop: the call answers its "not available" status; the database stays open
  kDropped,   // a stop or any other exception: the stores were dropped; the call answers its "could not be used" status
};

// Runs the boundary's drop hook. The drop gives memory back; should it meet
// a refused allocation itself, it is run once more (the unwound call's
// memory is free by then), and a second failure is left to the next open,
// whose start-up resets every store again.
inline void export_drop(ExportBoundary& b) noexcept {
  for (int k = 0; k < 2 && b.drop != nullptr; ++k) {
    try {
      b.drop();
      return;
    } catch (...) {
    }
  }
}

// Ends an exported call after a stop or an exception (code, question):
// the state of the boundary recorded and, unless settle_open, the stores
// dropped.
inline ExportEnd export_end_stop(ExportBoundary& b, int code, bool question, bool settle_open) {
  b.last_stop = code;
  b.last_question = question;
  if (settle_open) {
    // The settle step runs inside the boundary: a stop of the storage
    // layers, or any exception, met there drops the stores like any other.
    ++b.depth;
    int failed = 0;
    try {
      if (b.settle != nullptr) b.settle();
    } catch (const ExportStop& t) {
      failed = t.code;
    } catch (...) {
      failed = kExportException;
    }
    --b.depth;
    b.deferred = 0;
    if (failed == 0) return ExportEnd::kQuestion;
    b.last_stop = failed;
    b.last_question = false;
  }
  export_drop(b);
  return ExportEnd::kDropped;
}

// The outermost exported call leaves nothing of its writes in the units'
// buffers: a write left to the host's exit would meet a file-size limit
// (RLIMIT_FSIZE) outside the file layer's guard, whose SIGXFSZ would end
// the host (funit.hpp).
struct ExportFlush {
  bool outermost;
  ~ExportFlush() {
    if (outermost) funit_flush_all();
  }
};

// Runs body as the work of an exported call. After a stop the stores are
// dropped; after a question stop the settle hook puts back what the
// unfinished work left current (with keep_open false, for the calls that
// open, count or close, a question stop drops the stores like a stop). A
// nested export lets either stop pass on to the outermost one.
template <class Body>
ExportEnd export_call(Body&& body, bool keep_open = true) {
  ExportBoundary& b = g_export;
  const ExportFlush flush{b.depth == 0};
  if (b.depth == 0) ++b.calls;
  ++b.depth;
  int code = 0;
  bool question = false;
  try {
    body();
    if (b.deferred != 0) throw ExportStop{b.deferred};
    --b.depth;
    return ExportEnd::kDone;
  } catch (const ExportStop& s) {
    code = s.code;
    question = s.question;
  } catch (...) {
    code = kExportException;
  }
  b.deferred = 0;
  if (--b.depth > 0) {
    // A nested export passes the stop on to the outermost one.
    if (question) throw ExportStop{code, true};
    throw ExportStop{code};
  }
  return export_end_stop(b, code, question, question && keep_open);
}

// Runs body and answers false when a question stop ended it (inside an
// exported call; outside one a question stop ends the process). A stop of
// the stored data passes on. For a step whose question may fail on its own
// while the work around it goes on.
template <class Body>
bool question_answered(Body&& body) {
  try {
    body();
  } catch (const ExportStop& s) {
    if (!s.question) throw;
    return false;
  }
  return true;
}

// The same for a call with no "not available" status of its own (open,
// count, close): true when the work ended normally; any stop drops.
template <class Body>
bool export_run(Body&& body) {
  return export_call(static_cast<Body&&>(body), false) == ExportEnd::kDone;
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
  } catch (...) {
    // Any other exception (a refused allocation): inside an exported call
    // it is recorded as kExportException and ends the call like a stop;
    // outside one (a destructor run by the process itself, with no export
    // to answer it) std::terminate ends the process, as the exception
    // leaving this noexcept function would.
    if (g_export.depth == 0) std::terminate();
    if (g_export.deferred == 0) g_export.deferred = kExportException;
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
