// The database builder: writes a complete, solved database (the ".tx1",
// ".tx2" and ".tx3" files) from a description given in C++.
//
// It uses the library's own routines throughout: the start-up, the support
// file restore (the problem's unit-of-measure data set is the support file's
// tables with the problem's unit sets), the group creation helper for
// records 1 and 2, an empty problem master block, every record family made
// new by its restore routine, filled through the family's own routines
// (streams through the stream class, method sets through the set record
// access, components through the special-property block definition), and
// last the case close and save (T8CLSF), which writes every family in the
// order a close writes it. Building the same description twice gives
// byte-identical files.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "tools/lib/tvxcorr.hpp"
#include "tools/lib/tvxtarget.hpp"
#include "tools/lib/tvxthermo.hpp"
#include "tools/lib/tvxunit.hpp"

namespace tvx {

// One component of class 1. Units: K, kPa, m3/kmol, kJ/kmol.
struct BuildComponent {
  std::string id;               // 16-character identifier
  INTEGER library = kUndefInt;  // library number
  REAL mw = kUndefReal;         // molar mass, kg/kmol
  REAL sg = kUndefReal;         // standard liquid density as specific gravity (60 F / 60 F)
  REAL tb = kUndefReal;         // normal boiling point
  REAL tc = kUndefReal;         // critical temperature
  REAL pc = kUndefReal;         // critical pressure
  REAL vc = kUndefReal;         // critical volume
  REAL zc = kUndefReal;         // critical compressibility factor
  REAL omega = kUndefReal;      // acentric factor
  REAL hf = kUndefReal;         // standard heat of formation, ideal gas at 298.15 K
  REAL gf = kUndefReal;         // standard Gibbs energy of formation, ideal gas at 298.15 K
  REAL gross_heat = kUndefReal; // gross heating value (heat of combustion, water liquid)
  REAL net_heat = kUndefReal;   // net heating value (water vapour)
  // Fields below are set by name: the lists above are written positionally.
  REAL zra = kUndefReal;        // Rackett compressibility factor
  REAL vliq = kUndefReal;       // constant liquid molar volume, m3/kmol
};

// One correlation set: property type, set index and its entries.
struct BuildCorrSet {
  INTEGER type = 0;
  INTEGER set = 1;
  std::vector<CorrEntry> entries;
};

// A method data block of a method set: stored at build time and entered as
// entry `entry` of the set's method data directory.
struct BuildMethodData {
  INTEGER set = 1;    // method set number (position in method_sets)
  int entry = 1;      // directory entry
  std::vector<INTEGER> ints;  // its integer sector 1
  std::vector<REAL> reals;    // its real sector 1
};

// One stream with its stored results. Units: K, kPa, kmol per unit time,
// kJ/kmol; fractions are mole fractions. Empty vectors and undefined values
// are left as a new stream record holds them.
struct BuildStream {
  std::string id;
  std::string desc;             // 40-character description
  INTEGER status = 2;           // 2 normal, 3 internal
  INTEGER thermo = kUndefInt;   // method set number; undefined: the default set
  REAL temp = kUndefReal;
  REAL pres = kUndefReal;
  REAL rate = kUndefReal;       // total molar rate
  REAL enthalpy = kUndefReal;   // molar enthalpy
  REAL vapour = kUndefReal;     // vapour fraction
  REAL liquid = kUndefReal;     // hydrocarbon-liquid fraction
  REAL water = kUndefReal;      // free-water fraction
  std::vector<REAL> z, y, x;    // whole stream, vapour, hydrocarbon liquid
  std::map<int, REAL> words = {};  // further real header words (word -> value)
  // Liquid-1 and liquid-2 shares of the two-liquid data record (auxiliary
  // record kind 3); stored when either is defined.
  REAL l1 = kUndefReal, l2 = kUndefReal;
  std::vector<REAL> s = {};  // solids (held when the class block counts solids)
};

// A unit operation with the default slot record of the unit tools, words of
// its slot-record integer sector 1 set from `slot` (the units digits of
// words 1, 2 and 10 are the status digits the open and the column expansion
// test) and no data record.
UnitDef simple_unit(const std::string& id, const std::string& name, INTEGER type,
                    const std::map<int, INTEGER>& slot = {}, INTEGER status = 2);

// The whole database.
struct DatabaseSpec {
  // Identity texts of the group description record.
  std::string product = "TARVEX";
  std::string version = "5.5";
  std::string edition = "Standard";
  // Support file stem (its file is the stem followed by "1"); the problem's
  // unit sets 5, 6 and 7 (input, output, alternate) copy set `unit_set`.
  std::string support;
  INTEGER unit_set = 3;

  std::vector<BuildComponent> components;
  std::vector<ThSetSpec> method_sets;
  std::vector<BuildMethodData> method_data;
  INTEGER default_set = 1;
  INTEGER problem_water = 0;     // component position of water; 0 none
  std::vector<BuildCorrSet> correlations;
  bool short_corr_table = false; // store the table in its short form (1 + 5 N words)

  // The case: saved under case_name in the case index unless save_case is
  // false; the problem directory block names directory_case (blank: the
  // default case).
  std::string case_name = "BASECASE";
  bool save_case = true;
  std::string directory_case = "BASECASE";
  INTEGER solution = 1;          // solution flag of the case status block
  INTEGER fill_level = 10;       // data-fill level, word 26 of block GCL
  // Further words of the stored global control block GCL (word -> value),
  // such as the flash option word 24.
  std::map<int, INTEGER> control_words = {};
  std::vector<BuildStream> streams;
  std::vector<UnitDef> units;      // entered in this order
  std::vector<ColumnDef> columns;  // rigorous columns, entered after the units

  // Problem texts of the report header, titles (GTI characters 801..) and
  // further words of the global problem record (word -> value).
  std::string text32, text80;
  std::string project, problem, user, date;
  std::string site;                      // 4 characters
  std::vector<std::string> description;  // up to ten lines of 68 characters
  std::map<int, INTEGER> problem_words;
  // Debug words of the stored problem-data block GDP (word 1..200 -> value),
  // which an open restores: they switch traces and route choices of the
  // engine for every calculation on the opened database.
  std::map<int, INTEGER> debug_words;
  // Further words of the component class block (word -> value), such as the
  // solids counts (30, 31) and the first solid position (13).
  std::map<int, INTEGER> class_words;
  std::vector<INTEGER> thermo_options = std::vector<INTEGER>(10, 0);
  // Method data cache size words 1..14 of the global problem record.
  std::map<int, INTEGER> cache_sizes = {{8, 2000}, {9, 8000}, {11, 20000},
                                        {12, 8000}, {13, 8000}, {14, 4000}};
  // Specs, CS items and reaction sets of the case (tvxtarget.hpp).
  std::vector<BuildSpecRec> specs = {};
  std::vector<BuildSpecRec> cs_items = {};
  std::vector<BuildReactionSet> reaction_sets = {};
  // The three files carry the set stamp (stamp_group, tvxgroup.hpp): a
  // digest of the build's files, so that the open refuses files of two
  // builds put together (a writer that replaces a database sets it).
  // Without it the files have the layout without a stamp.
  bool set_stamp = false;
};

// Writes the database files stem + ".tx1", ".tx2", ".tx3" (replacing any).
// False, with error set, when a control or debug word lies outside its
// block, the description cannot be stored, or a file cannot be written:
// the library's stops (a write the system refused: a full disk, a
// file-size limit) end the build, not the process, and error names the
// file and the system's reason ("x.tx2: write: No space left on device").
// The caller removes what was written.
bool build_database(Str stem, const DatabaseSpec& spec, std::string& error);

// File name of unit u (1..3) of a database stem.
std::string database_file(Str stem, int unit);

}  // namespace tvx
