// Cedar package restart files: one per thermo set, saved before the current
// set is replaced and read after the new set is made current.
#pragma once
#include "datamgr/fiinit.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr int kRestartDirLen = kFiNameLen;  // 260
inline constexpr int kRestartStemLen = 8;
inline constexpr int kRestartNameLen = 200;        // the package's file name

// Restart file name block: directory and stem of the restart files; blank
// parts are taken from the database file's name. Blanked at case open.
struct RestartNames {
  FChar<kRestartDirLen> dir;
  FChar<kRestartStemLen> stem;
};
extern RestartNames g_restart_names;

// The restart file name of thermo set iset: directory, stem and the
// extension "s" with the two-digit set number. False (name blank) when it
// would be longer than 200 characters.
bool restart_file_name(INTEGER iset, FChar<kRestartNameLen>& name);

// Save and load of the Cedar package's restart file of thermo set iset
// (package actions "WRITE " and "READ  "), then the package's warnings. A
// name longer than 200 characters makes no package call and registers
// 1030001254 with the reason.
void KSLSTR(INTEGER iset);
void KSLRST(INTEGER iset);

}  // namespace tvx
