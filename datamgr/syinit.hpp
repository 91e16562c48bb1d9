// System start-up and identification: SYINIT brings every store of the
// library to its start state, as if the library had just been loaded;
// SYIDNT records the program identification of the report's page header.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// System unit block.
struct SysUnitBlock {
  INTEGER input = 5;       // word 1: console input
  INTEGER terminal = 6;    // word 2: console output
  INTEGER report = -1;     // word 3: report unit, -1 until the case open sets it
  INTEGER word4 = 0;       // word 4: carried, read by nobody here
  INTEGER flash_msg = 0;   // word 5: 1 suppresses flash notes; start-up leaves it
};

extern SysUnitBlock g_sysunit;

namespace sysu {
inline constexpr INTEGER kInput = 5;
inline constexpr INTEGER kTerminal = 6;
inline constexpr INTEGER kNoReport = -1;
}  // namespace sysu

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

// The drop of the export boundary after a caught stop: the last fatal
// message written to the output file of the open database, then SYINIT
// (nothing is written back; the files are closed as they are).
void sy_drop();

// The last step of the start-up: every record family is marked unloaded and
// its class words unassigned (the arena and file tables they named are gone).
void sy_forget_families();

// The case-level families of that step: CS, LP, RW, RX, SQ, SR, UN, VS.
void sy_forget_case_families();

// Sets the platform tag; each text that is not entirely blank replaces its
// field (cut or blank-padded to the field's width), each non-zero year its
// integer.
void SYIDNT(Str program, Str release, Str version, Str fourth, INTEGER year1, INTEGER year2,
            Str fifth, Str sixth);

}  // namespace tvx
