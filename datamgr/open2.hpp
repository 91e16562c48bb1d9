// The run file names block: the names the case open (OPEN2,
// dbaccess/open2.hpp) builds, read by the layers above it (the company
// package's restart files take the database's directory and stem).
#pragma once
#include "datamgr/fiinit.hpp"
#include "platform/ftext.hpp"

namespace tvx {

// Run file names: 260-character fields built at open. The full database name
// is read later by other subsystems.
struct RunFileNames {
  FChar<kFiNameLen> default_work;  // the default work directory
  FChar<kFiNameLen> dir;           // directory, name and extension parts of the database name
  FChar<kFiNameLen> name;
  FChar<kFiNameLen> ext;
  FChar<kFiNameLen> database;      // the full database name
  FChar<kFiNameLen> message;       // the message file
  FChar<kFiNameLen> support;       // the support file (without its unit digit)
  FChar<kFiNameLen> output;        // the output file
  FChar<kFiNameLen> stem;          // the database group's file stem (without the unit digits)
};

extern RunFileNames g_t8names;

}  // namespace tvx
