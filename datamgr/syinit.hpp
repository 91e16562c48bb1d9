// System start-up and identification: SYINIT brings every store of the
// library to its start state, as if the library had just been loaded;
// SYIDNT records the program identification of the report's page header.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "runtime/otline.hpp"

namespace tvx {

// Program identification block.
struct ProgIdentBlock {
  FChar<12> platform;  // always "386/EM"
  FChar<12> program;
  FChar<12> version;
  FChar<2> release;
  FChar<12> fourth;
  FChar<12> fifth;
  FChar<20> sixth;
  INTEGER year1 = 0;
  INTEGER year2 = 0;
};

extern ProgIdentBlock g_progid;

inline constexpr const char* kPlatformTag = "386/EM";

// Start-up, in this order: core arena (default size), message system, file
// system (files a previous open left open are closed), report writer, block
// layer, the unit numbers 5, 6 and -1, a blank identification; last, every
// record family is marked unloaded, so that no handle or core index of a
// previous database survives.
void SYINIT();

// The last step of the start-up: every record family is marked unloaded and
// its class words unassigned (the arena and file tables they named are gone);
// then the start-up steps registered by the layers above run, in the order
// they were registered.
void sy_forget_families();

// Registers a start-up step of a layer above the data manager: a routine that
// brings that layer's blocks back to their start state (and installs its
// hooks), run by every SYINIT. Each subsystem registers its steps once, when
// its file is loaded; the data manager knows nothing of their blocks. A step
// already registered is kept once. False only when the table is full.
bool sy_register_forget(void (*forget)());

// The case-level families of that step: CS, LP, RW, RX, SQ, SR, UN, VS.
void sy_forget_case_families();

// Sets the platform tag; each text that is not entirely blank replaces its
// field (cut or blank-padded to the field's width), each non-zero year its
// integer.
void SYIDNT(Str program, Str release, Str version, Str fourth, INTEGER year1, INTEGER year2,
            Str fifth, Str sixth);

}  // namespace tvx
