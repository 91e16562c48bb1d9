/* TARVEX client interface.
 *
 * Every argument is passed by address; a text is an address followed by its
 * length (an int passed by value). Texts are blank-padded, never
 * NUL-terminated. Below, "in" marks what the library reads, "out" what it
 * writes, "in/out" both.
 *
 * Order of use: PAOPEN, then PAMISC (the queries find objects only
 * through the tables it builds), any number of queries, then PACLOS. One
 * database is open at a time; calls come from one thread at a time. The
 * tables stay after PACLOS: a database reopened whose files are the same
 * unchanged files the tables came from (the same path, inode, size,
 * modification and change times of each, the same identity texts) answers
 * its queries without a new PAMISC, from tables the open forms again from
 * the files it opened (a file rewritten in place that kept every stamp
 * answers its own objects). A query of any class but "TITLE" on another
 * database, or on the same name over changed files, answers 1 until its
 * PAMISC: the tables name the earlier database's objects.
 *
 * Statuses: three conventions side by side.
 *   Database calls (PAOPEN, PAMISC, PADATR, PADATI, PADATC, PAUOM1):
 *     0 answered; 1 no answer - a missing database file, no database open
 *     (before the first PAOPEN, after a failed one, after PACLOS), a query
 *     before PAMISC of the open database (above), an
 *     unknown class, attribute or object, a unit operation without data, a
 *     value of another kind than the function's, a text length below 0;
 *     2 (PAMISC) counts beyond the query tables; 3 the database could not
 *     be used (see below); 4 the last close failed (see PACLOS): answered
 *     once, by the first database call after that close, which does
 *     nothing else (made again, it works). On any status but 0 nothing is
 *     written but the status (PAMISC 2: and the counts).
 *   VFLASH and VPROPS: 0 done; 1 a null address; > 1 the I/O status of
 *     the trace file; < 0 an error, -5 .. -8 the input statuses and -8 the
 *     unusable database (listed at each call).
 *   UFLSH: 0 done; 1 .. 6 (listed at the call).
 *
 * No call ends the process. A fatal condition of the storage or message
 * layers met inside a call ends that call: the message file tarvx.err or
 * the support file tarvx.sp1 missing from the work directory (a blank work
 * directory stands for "/T8CALC/"), a damaged, truncated or unreadable
 * database file, three database files that are not one set (written by two
 * runs of the builder that wrote different databases: a file replaced
 * alone, or a set caught while a builder replaces it; each file carries
 * the stamp of the run that wrote it), a database of another version or
 * edition or byte order,
 * one whose calculations are not complete, an incomplete database beside a
 * ".txz" file, exhausted storage (a refused allocation, "STORAGE REFUSED"
 * in the output file; the session's working records beyond 256 MiB: see
 * Files), a database, support or message file that is not a regular file
 * or a link to one (a named pipe, a device, a folder: refused at once, the
 * open never waits on it), an output file that is a link (symbolic, or a
 * file with another name: a hard link to a file elsewhere). The call
 * then answers its "database could not be used" status (3 for the database
 * calls, -8 for VFLASH and VPROPS, 6 for UFLSH), the open database is
 * dropped without writing anything back (its files stay as they were) and
 * the next PAOPEN works. The layer's message, where it wrote one, is in the
 * output file (below).
 *
 * Files: the output file beside the database (same name, extension ".pds")
 * is created, or an existing one rewritten, only when the library writes a
 * message to it; it is never opened through a link (a regular file of that
 * name with no other link, or a new one: a link there, symbolic (dangling
 * or not) or hard (a file that has another name), makes PAOPEN answer 3 and
 * neither it nor its target is written). A file-size limit of the process
 * (RLIMIT_FSIZE) never ends it: the library's writes run with SIGXFSZ
 * blocked in the calling thread (a signal they raise is discarded, one
 * pending before the call stays), a write past the limit fails and the call
 * answers its status (a message cut by the limit is lost). No call writes
 * the three database files: PAOPEN opens
 * them for reading only, and the working records a session forms (the
 * column queries' temporary tray streams, the streams' computed-property
 * caches, the flash services' stream and the free-space table their blocks
 * change) are held in memory until PACLOS, which forgets them; a later
 * session forms them again and answers the same. Every query and service
 * therefore answers on a database that cannot be written (a read-only
 * medium or folder), a session cut short cannot damage the files, and
 * PACLOS leaves them as they were (bytes and modification times).
 *
 * Text widths: stream and unit identifiers 12 characters, component names
 * 16, the title texts 68, class and attribute keywords 20, unit labels 30.
 * Identifiers and keywords are compared case-sensitive and blank-padded to
 * their width: "FEED" and "FEED   " name the same stream, "feed" another;
 * an identifier with a non-blank character past its width names none (the
 * queries answer 1, VFLASH -2, VPROPS -3).
 *
 * Unit sets (iuom, iset): 1 internal, 2 English, 3 metric, 4 SI (flows per
 * second), 5 input, 6 output, 7 alternate (5-7 are the problem's own). The
 * internal set: temperature K, pressure kPa, energy kJ, amount kg-mol, mass
 * kg, length m, time h (flows per hour: a duty in kJ/h, a molar enthalpy in
 * kJ/kg-mol, a molar rate in kg-mol/h), molar entropy and heat capacity
 * kJ/(kg-mol K); transport properties Pa s, cSt, W/(m K) and N/m. Each
 * real query answers its dimension class (idim); PAUOM1 names the unit of
 * a class in a set. Classes: 1 temperature, 2 temperature difference, 3
 * molar density, 4 pressure, 5 pressure difference, 6 force, 7 mass, 8
 * time, 9 length, 10 diameter and thickness, 11 mass heat capacity, 12
 * area, 13 heat flux, 14 velocity, 15 mass enthalpy, 16 liquid volume, 17
 * vapour volume, 18 mass flux, 19 liquid density, 20 vapour density, 21
 * standard liquid density, 22 molar volume, 23 specific volume, 24 energy,
 * 25 power, 26 duty, 27 heat capacity rate, 28 molar enthalpy, 29 molar
 * entropy, 30 molar heat capacity, 31 molar rate, 32 mass rate, 33 liquid
 * volume rate, 34 vapour volume rate, 35 thermal conductivity, 36 heat
 * transfer coefficient, 37 fouling resistance, 38 UA, 39 solubility
 * parameter, 40 viscosity, 41 kinematic viscosity, 42 surface tension, 43
 * pressure gradient, 44 gas-liquid ratio, 45 molar rate per volume, 46
 * frequency, 47 head, 48 heating value per volume, 49 area per volume, 50
 * volumetric heat transfer coefficient; 0 no unit. A class above 1000
 * carries a molar qualifier (class % 1000 with the multiplier level class
 * / 1000); -1 energy per vapour volume (class 24 over class 17), -2 one
 * over time.
 *
 * Units of the main classes in the four standard sets, as the support
 * tables label them (1 internal / 2 English / 3 metric / 4 SI; PAUOM1
 * names every one):
 *   1 temperature            K / F / C / K
 *   4 pressure               kPa / psia / kg/cm2 / kPa
 *   7 mass                   kg / lb / kg / kg
 *   9 length                 m / ft / m / m
 *   19 liquid density        kg/m3 / lb/ft3 / kg/m3 / kg/m3
 *   24 energy                kJ / Btu / kcal / kJ
 *   26 duty                  kJ/h / MM Btu/h / M*kcal/h / kW
 *   28 enthalpy              kJ/kg / Btu/lb / kcal/kg / kJ/kg; with the
 *                            molar qualifier (100028, as the stream
 *                            queries answer) kJ/kg-mol / Btu/lb-mol /
 *                            kcal/kg-mol / kJ/kg-mol, and so for 29, 30
 *   31 molar rate            kg-mol/h / lb-mol/h / kg-mol/h / kg-mol/s
 *   32 mass rate             kg/h / lb/h / kg/h / kg/s
 *   33, 34 volume rates      m3/h / ft3/h / m3/h / m3/s
 *   35 thermal conductivity  W/(m K) / Btu/(h ft F) / kcal/(h m C) / W/(m K)
 *   40 viscosity             Pa s / cP / cP / Pa s
 *   41 kinematic viscosity   cSt / cSt / cSt / m2/s
 *   42 surface tension       N/m / dyne/cm / dyne/cm / N/m
 *
 * Enthalpy reference: that of the component library's correlations (the
 * ideal-gas enthalpy, liquid-enthalpy and heat-of-vaporisation
 * correlations of each component); no offset is added. Compare enthalpy
 * differences, not values from programs with another reference.
 *
 * Class keywords (exact case): "COMPS", "STREAM", "UNIT", "TITLE" and the
 * unit-operation classes "Flash", "Valve", "Compressor", "Expander", "Pump",
 * "Pipe", "Hx", "HxRig", "LngHx", "Short", "Llex", "Colu", "Side",
 * "HCurve", "Phase", "Calc", "Reactor", "ConReactor", "EquReactor", "Cstr",
 * "Plug", "Gibbs", "User". "Llex", "Colu" and "Side" share the column
 * reader (column results, trays, condenser and reboiler). The attribute
 * keywords of each class, with the kind and dimension class of their
 * values, are listed in the installed reference
 * share/doc/tarvex/attributes.md (generated from the library's own tables).
 */
#ifndef TARVEX_H
#define TARVEX_H

#if defined(__GNUC__)
#define TARVEX_API __attribute__((visibility("default")))
#else
#define TARVEX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A null address of any argument but the status sets the status to 1 and
 * does nothing else; a null status address does nothing at all. */

/* The largest number of values one query hands out: a value area of
 * TARVEX_MAX_VALUES elements is always safe. A smaller area must hold every
 * value the query finds (nval of them: the number of components for a
 * component list, the number of points of a profile); the library writes
 * that many, so a shorter area is overrun. */
#define TARVEX_MAX_VALUES 20000

/* Opens the database named by its path without extension (in; ".tx1",
 * ".tx2" and ".tx3" must exist) with the work directory that holds the
 * message and support files (in; blank: the default "/T8CALC/"). Leading
 * and trailing blanks of either text are padding; blanks inside them belong
 * to the path ("My Documents/gas plant" names the files "gas plant.tx1" to
 * ".tx3" of the folder "My Documents"). iout (out,
 * written only on status 0): unit of the output file. ierr (out): 0 opened;
 * 1 a database file is missing (named on the console) or a length is below
 * 0, nothing is opened; 3 the database or the work directory could not be
 * used (the status note above), nothing is open afterwards. A database
 * still open is closed first. The database files are opened for reading
 * only (Files, above). */
TARVEX_API void PAOPEN(const char* dbname, int dbname_len, const char* workdir, int workdir_len,
                       int* iout, int* ierr);

/* Counts components, streams and unit operations (all out) and builds the
 * query tables. ierr (out): 0; 1 when the database holds no solution (the
 * counts and the tables are there all the same) or when no database is open
 * (nothing written then); 2 counts beyond the query tables (the counts are
 * written, the messages shown, and the database is dropped unwritten as on
 * status 3: the queries need the tables); 3 the database could not be
 * used. */
TARVEX_API void PAMISC(int* ncomp, int* nstrm, int* nunit, int* ierr);

/* Solution flag (out; 0: not solved) and the counts (out), without tables;
 * all four 0 when no database is open. There is no status. */
TARVEX_API void DBMISC(int* isol, int* nstrm, int* ncomp, int* nunit);

/* The undefined value: the library marks a real it does not know with
 * -1.5E35. The readers answer most stored undefined values as 0.0, or with
 * status 1 where a call says so; the STREAM keywords of the refinery
 * properties, the user properties "SPROP(n)" and the vapour pressures
 * answer it with status 0 where the stream's method set names the property
 * but its data or correlation cannot form a value. Test a real value v with
 * v <= TARVEX_UNDEFINED_BELOW before using it. "SPROP(n)" of a number the
 * stream's user property set does not hold (0, beyond the set, any number
 * without a set) answers status 1. */
#define TARVEX_UNDEFINED (-1.5e35f)
#define TARVEX_UNDEFINED_BELOW (-1.0e35f)

/* Real-valued query. In: class keyword, attribute keyword, object
 * identifier (a component list, a stream, a unit operation; blank where the
 * class has one object). Out: values (at most TARVEX_MAX_VALUES of them),
 * nval the number found, idim the dimension class of the values (for
 * PAUOM1), ierr. In/out: iuom, the unit set 1 internal, 2 English, 3 metric,
 * 4 SI, 5 input, 6 output, 7 alternate; any other value is replaced by 5 and
 * written back when the query answers. ierr 1: see the status note above;
 * a class with integer or text values also answers 1; 3 the database could
 * not be used. On any status but 0 only ierr is written. */
TARVEX_API void PADATR(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, float* values, int* nval, int* iuom,
                       int* idim, int* ierr);

/* Integer-valued query: class, attribute and object in; values (at most
 * TARVEX_MAX_VALUES), nval and ierr out; statuses as for PADATR. */
TARVEX_API void PADATI(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, int* values, int* nval, int* ierr);

/* Text-valued query: class, attribute and object in; values (out) is an
 * array of texts of values_len characters each (at most TARVEX_MAX_VALUES of
 * them); lcval (out) the length of the stored texts, which are cut or
 * blank-padded to values_len (below 0: status 1); nval and ierr out;
 * statuses as for PADATR. */
TARVEX_API void PADATC(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, char* values, int values_len,
                       int* lcval, int* nval, int* ierr);

/* Closes the database, forgetting the session's working records: the
 * database files are not written (Files, above); nothing when none is
 * open. A close ended by a fatal condition drops the database and the next
 * database call answers 4. */
TARVEX_API void PACLOS(void);

/* Label (out, 30 characters, blank-padded; at most label_len are written) of
 * the unit of dimension class idim (in) in unit set iset (in) of the open
 * database. ierr (out) 1 with a blank label for class 0, a class outside the
 * tables, a unit set outside 0..7 and 10..162, and a unit the tables do not
 * name; 1 with nothing written when no database is open or label_len is
 * below 0; 3 the database could not be used. */
TARVEX_API void PAUOM1(const int* idim, const int* iset, int* ierr, char* label, int label_len);

/* ---- Flash services ----
 * They need an open database (PAOPEN): its components, in the order of
 * PAMISC, its unit sets and its method sets. Results of the SI services:
 * temperatures in K, pressures in Pa; enthalpies and entropies per kmol of
 * the phase, in J/kmol and J/(kmol K) when the database's input unit set
 * holds its duty unit at 1e6 times its molar-enthalpy unit per molar-rate
 * unit (as the metric set does); heat capacities in J/(kmol K). */

/* Flash of a composition under the method set of stream id (in, 12
 * characters). In: debug (> 0 writes a trace to "VFlash.txt" in the working
 * directory), tempin (K), presin (Pa), vfrac (type 12), enthin (J/kmol,
 * types 2 and 3), entrin (J/(kmol K), types 8 and 9), comp (ncomp mole
 * fractions or amounts; normalised in place), iftype, ncomp (must be the
 * component count of PAMISC), iesti, hmin, hmax (type 12: iesti 0 takes
 * the bounds of the enthalpy search from the bubble and dew points, else
 * hmin and hmax in J/kmol), itmax (type 12 iteration limit, 1..10000; a
 * negative limit counts as its absolute value), tol
 * (type 12 tolerance on the vapour fraction, above 0: a status 0 answer's
 * fracv is within tol of vfrac. The search holds the feed's enthalpy in
 * single precision, a step of about 6e-8 of its value (with the component
 * library's reference about 1e-6 of a latent heat): where the fraction
 * moves by more than tol over one such step, as it can below a tol of
 * about 1e-5 or across a narrow boiling range, the answer is -1030).
 * The enthalpy and entropy flashes (types 2, 3, 8, 9) meet the given
 * value within what 5e-4 K of temperature is worth: the enthalpy within
 * Cp x 5e-4 K, the entropy within Cp / T x 5e-4 K (Cp the stream's heat
 * capacity, its phases' weighted by their fractions), whatever the size of
 * the value; the given value itself passes through single precision (about
 * 7 significant digits) first.
 * Flash types: 1 T and P; 2 enthalpy at T, 3 enthalpy at P; 4 dew point at
 * T, 5 at P; 6 bubble point at T, 7 at P; 8 entropy at T, 9 at P; 10 water
 * dew point at T, 11 at P; 12 vapour fraction vfrac (0..1) at P. The
 * temperature and pressure must be finite; the ones the type fixes (T for
 * 1, 2, 4, 6, 8, 10; P for 1, 3, 5, 7, 9, 11, 12) above zero. The one a type
 * does not fix (P for 2, 4, 6, 8, 10; T for 3, 5, 7, 9, 11, 12) is only the
 * starting estimate of the search, and tempot or presot answers the value
 * found: give a value near the answer (the stream's own temperature or
 * pressure serves, as the Python module's vflash takes when none is given);
 * a start of 0, or one far from the answer, can fail (-101, -151). The
 * enthalpy and entropy searches at P (types 3, 9) judge only temperatures
 * whose T,P flash answers: from a start where it fails (inside a split of
 * two liquids, -101 below) they step past the failed temperatures until
 * answered ones bracket the given value, and solve between them; where no
 * answered temperature has the value (it lies across such a region) they
 * answer -101. A bubble
 * or dew point asked where none exists at the given T or P answers -101:
 * the search never hands out a point where its flash fell to one phase
 * with trivial K-values or where the phase fraction jumps.
 * Out: tempot (K), presot (Pa), enthv, enthl, enthw (per kmol of phase),
 * entrv, entrl, entrw (entrw 0 without a water phase; the free-water
 * phase's enthalpy and entropy are one model, the method set's water
 * method, the ones the enthalpy and entropy searches balance, with
 * T dS = dH along an isobar; below the ice point, 273.15 K, the free water
 * is liquid water continued, supercooled, never ice and without fusion:
 * its state at 273.15 K and the pressure continued at the constant heat
 * capacity 76.18 kJ/(kmol K), H and S continuous through 273.15 K),
 * fracv, fracl, fracw (a liquid or water fraction the flash finds below
 * 1e-6, a vapour fraction below 5e-7, is handed out as 0, the phase
 * without amount: just past a dew or bubble point a one-phase answer
 * stands where a phase of less than that share of the feed lies below its
 * tangent plane),
 * compv, compl, compw (ncomp each; zeros for a phase without amount;
 * every output is copied from the single-precision words of the service
 * records, so each carries about 7 significant digits and the fractions
 * and each composition sum to 1 within about 1e-7: 0.999 comes back as
 * 0.9990000129),
 * status: 0 done; 1 a null address (of any argument but the status: nothing
 * is written); > 1 the trace file could not be opened (its I/O status);
 * -1 composition sum <= 0; -2 blank identifier or one naming no stream;
 * -4 ncomp is not the problem's component count (arrays untouched);
 * input statuses, checked before any flash: -5 no database open (arrays
 * untouched), -6 a flash type outside 1..12, -7 a value not finite or not
 * physical (a temperature, pressure, enthalpy, entropy, vapour fraction,
 * bound or composition entry; a negative entry; an iteration limit or
 * tolerance out of range; a value beyond single precision once converted:
 * a temperature or pressure above 3.4e38 or, not zero, below 1.2e-38 in K
 * and Pa or in the input set, a denormal such as 5e-324 included);
 * -8 the database could not be used (dropped; the status note above);
 * -9 the question needs a method or model the method set lacks (the
 * database stays open: "Stops a call can meet" below);
 * -(100 + s) the flash of types 1..11 returned UFLSH status s (-101 the
 * flash failed, -103 no flow; -101 also for a bubble or dew point, types
 * 4..7, that T,P flashes beside it do not show as a saturation point: the
 * phase that appears there absent on one side, present in a small amount
 * on the other; -101 also for a split of two hydrocarbon liquids, which
 * the default T,P route of one vapour and one hydrocarbon liquid does not
 * hand out: its less dense phase a liquid by density, denser than its
 * cubic's critical density below its critical temperature, the phase
 * VPROPS answers as no vapour, -63; liquid nitrogen beside a
 * carbon-dioxide-rich liquid at 124 K and 3.4 MPa); -101 also where the
 * route's trials find a third phase below its split's tie line, a state
 * of three phases that route does not hand out (a nitrogen-rich vapour
 * beside a carbon-dioxide-rich and a methane-rich liquid at 112 K and
 * 0.59 MPa); the vapour-liquid-liquid route (a problem whose flash
 * option asks rigorous flashes, its method set with a second-liquid
 * K-value method of the same equation of state) answers such states, three
 * phases or two liquids; type 12: -(150 + s) bubble point, -(250 + s) dew point
 * (each checked likewise), -(1000 + s) a flash of the search (s as UFLSH),
 * -1010 iteration limit before the fraction was bracketed, -1020 limit
 * while bracketed, -1030 the bracket closed without the fraction within
 * tol: the vapour fraction jumps across VFRAC (no state has it), or tol is
 * below what single precision resolves (above); -(200 + s) and -(300 + s) the vapour and liquid entropy, s
 * the entropy routine's status (1 phase, 2 property, 3 the calculator
 * failed, 4 the density failed, 5 the record's conditions out of range).
 * Every error leaves the outputs at zero; an input status also leaves the
 * composition as given. */
TARVEX_API void VFLASH(const int* debug, const char* id, int id_len, const double* tempin,
                       const double* presin, const double* vfrac, const double* enthin,
                       const double* entrin, double* comp, const int* iftype, const int* ncomp,
                       const int* iesti, const double* hmin, const double* hmax,
                       const int* itmax, const double* tol, double* tempot, double* presot,
                       double* enthv, double* enthl, double* enthw, double* entrv,
                       double* entrl, double* entrw, double* fracv, double* fracl,
                       double* fracw, double* compv, double* compl_, double* compw,
                       int* status);

/* Properties of one phase (iphase 1 vapour, 2 liquid) of a composition at
 * temp (K) and pres (Pa) under the method set of stream id. comp: ncomp
 * fractions or amounts, normalised in place. props (out): exactly the first
 * nprop (1..9) of: 1 thermal conductivity (W/(m K)), 2 viscosity (Pa s), 3
 * surface tension (N/m; 0 for vapour), 4 enthalpy (J/kmol), 5 entropy
 * (J/(kmol K), of that phase's composition after an adiabatic flash), 6
 * heat capacity (J/(kmol K)), 7 compressibility factor, 8 dry and 9 wet
 * volume flow (m3/h, internal volume-rate unit, for a feed of one
 * molar-rate unit of the input set; the dry flow is that of the phase's
 * water-free part, 0 for water alone). H, Cp, Z and volumes are those of
 * the composition as given in the chosen phase, Z that of its wet volume:
 * Z = P V / (n R T) with V property 9. The water in a phase is one state
 * of the water formulation (the steam-table Helmholtz function for the
 * library's water methods), at its partial pressure in a vapour and at the
 * pressure in a liquid: its volume, enthalpy, heat capacity and entropy
 * hold together, so Cp is the slope of H. Properties 4 to 9 pass through
 * single-precision words: about 7 significant digits (relative 6e-8). A
 * status 0 answers a phase that exists at the state, with every value
 * finite, Cp at least 2.5 R, Z and the wet volume above zero, conductivity
 * and viscosity above zero. status: 0; 1 a null address (of any argument but the status:
 * nothing written); > 1 trace file ("VProps.txt") I/O status; -1
 * composition sum <= 0; -3 blank identifier
 * or one naming no stream; -4 ncomp not the problem's count; -5 no database
 * open; -6 iphase not 1 or 2; -7 nprop outside 1..9 (nothing written), a
 * temperature or pressure not finite and above zero or beyond single
 * precision (as VFLASH), a composition entry negative or not finite; -8
 * the database could not be used; -9 the question needs a method or model
 * the method set lacks (the database stays open); -(400 + s)
 * the flash returned UFLSH status s (a water-free phase whose flash finds
 * no answer, as a phase a flash handed out may on the edge of a second
 * liquid, is answered on its own root of the kind asked instead); -23, -33, -43 the enthalpy, entropy,
 * compressibility failed; -53 the volume flows; -63 the asked phase does
 * not exist at the state (the equation of state has no root of that kind
 * there, only an extrapolated pseudo-root; a phase with water whose water
 * is no state of that phase: below the ice point (273.15 K) liquid water,
 * and steam below 200 K or whose partial pressure is more than 2 % above
 * the larger of ice's sublimation pressure and the supercooled liquid's
 * vapour pressure (it would be frost or liquid; dilute steam under that
 * answers); liquid water at or above the critical temperature, water
 * above 1573.15 K or 100 MPa, or
 * water whose formulation has no stable root of the phase's branch, as
 * steam far above its vapour pressure; water alone moreover: liquid more
 * than 2 % under its vapour pressure, steam more than 2 % above it);
 * a water-free vapour its own flash hands out as one liquid is answered
 * as that one fluid where its root is no liquid by density (the cubic's
 * isotherm has no loop there, or the root is less dense than the cubic's
 * critical density: the vapour of a split near a critical point, as a
 * nitrogen-rich vapour at 130 K and 3.9 MPa);
 * -73 a property of the phase came out outside its physical bounds (Cp
 * below 2.5 R, Z or the wet volume not above zero, a value not finite);
 * -13 the transport properties (properties 1-3 stay 0, the others
 * are set and sound: the method set names no transport method, or one
 * gave no value above zero). Every other error leaves the properties at
 * zero. */
TARVEX_API void VPROPS(const int* debug, const char* id, int id_len, const double* temp,
                       const double* pres, double* comp, const int* iphase, const int* ncomp,
                       const int* nprop, double* props, int* status);

/* Flash of a service stream record (single precision, the database's input
 * unit set): 10 header words then one word per component (component count
 * nc of PAMISC). Feed (in): 1 molar rate (> 0, at most 1e20), 2
 * temperature, 3 pressure, 4 enthalpy flow (types 2 and 3), 11..
 * component rates (not negative; their ratios to word 1 are the
 * composition). Out, each 10 + nc words: vapour, liquid and water (or
 * second liquid) records: 1 phase rate, 2 temperature, 3 pressure, 4
 * enthalpy flow, 5 liquid fraction, 6 water fraction, 7 compressibility
 * factor (free water: from the water method's volume), 11.. component
 * rates (single precision: a record's component rates sum to its rate
 * within about 1e-7 of it); aux (nc words): the K-values. Enthalpy
 * flows are in the duty unit of the input set (class 26, PAUOM1 names it)
 * times 1000. iftype 1..11 as VFLASH; the words must be finite and the
 * temperature and pressure the type fixes above absolute zero. status: 0
 * done; 1 the flash failed (the vapour record carries the feed), or a null
 * address (nothing written); 2 iftype outside 1..11; 3 rate <= 0 or no
 * component flow; 4 a feed word not finite or not physical (a temperature
 * or pressure beyond single precision as for VFLASH); 5 no database open (nothing written); 6 the
 * database could not be used; 7 the question needs a method or model the
 * method set lacks (the database stays open). Outputs are zero on statuses 2 to 6 and on a
 * rejected flash; the feed is never written. */
TARVEX_API void UFLSH(const float* feed, float* vap, float* liq, float* wat, float* aux,
                      const int* iftype, int* status);

/* ---- Stops a call can meet, and what each answers ----
 * A condition that ends the work of a call is either a property of the
 * question or a threat to the stored data.
 *
 * Properties of the question ("not available"): the call ends, its
 * message goes to the output file (.pds), and the database stays open and
 * usable; the words of the queried stream are as before the call. PADATR,
 * PADATI, PADATC and PAUOM1 answer 1, VFLASH and VPROPS -9, UFLSH 7:
 *   1990002100 no correlation set for a property type the question needs
 *     (a stream entropy or enthalpy of a method set without ideal-gas
 *     enthalpy correlations, as the builder's n-alkane and petroleum
 *     samples);
 *   1990002102, 1990002103 a correlation equation form not implemented or
 *     undefined;
 *   1990020001 an activity method code without a model (402, 408, 516 and
 *     any other code the library has no model for);
 *   1990020003 a stream whose method set is not in the set index;
 *   1990020005 a solid or non vapour-liquid component in an equation-of-
 *     state liquid;
 *   1990020004, 1990111203 the sour-water equilibrium did not converge;
 *   1990050110 the NRTL model has no derivatives for the request word;
 *   1700010034, 1990001251 a user-added method (thermodynamic codes
 *     901-915) left as its template, or one that cannot answer; a set whose
 *     user K-value method gives no set-up at the open keeps its stored
 *     record and the open goes on;
 *   "CLIENT TRANSPORT METHOD FAILED" (a client transport method's fatal
 *     status);
 *   "CFLASH DOES NOT SUPPORT VLLE" (the company flash option with a
 *     second-liquid K-value method);
 *   1990060004, 2000060004 and the Alder vapour-pressure failure of a
 *     company property package (the packages are inert in this library).
 *
 * Threats to the stored data ("could not be used"): the call answers 3
 * (PAOPEN, PAMISC, PADATR, PADATI, PADATC, PAUOM1), -8 (VFLASH, VPROPS) or
 * 6 (UFLSH) and the database is dropped unwritten (the status note at the
 * top): exhausted or damaged storage (CMINIT, CMGET, CMCHEK), the file
 * layer (FIGETU, FIFRE2, FIRES2, FICLOS, the file I/O errors), damaged
 * records of the block, slot and entity layers (SB, SC, MB, SR, the entity
 * classes' slots and set-ups, RXSTUP, UNSEC and 1990001130-1990001132,
 * UOPLOD, UOPWRK), a damaged method data cache or method set record
 * (MDTAKE, MDLOAD, FCINIT layout), a component count beyond the tables
 * (THPART), an auxiliary stream record that can be neither read nor formed
 * (1990100000), a unit record word out of range (1990050002), a database of
 * another version, edition or byte order, one not complete or beside a
 * ".txz" file, a missing message or support file, a database, support or
 * message file that is no regular file (a named pipe, a device, a folder,
 * opened without waiting), an output file that is a link (symbolic or
 * hard), database files of two builder runs (FILE WRITTEN WITH ANOTHER SET
 * OF FILES), component counts beyond the component data block (COMPONENT
 * COUNTS BEYOND THE COMPONENT DATA BLOCK), storage refused
 * ("STORAGE REFUSED" in the output file), and any message whose
 * severity in the message file is fatal. A question met while opening,
 * counting or closing also drops (nothing is open to keep). PAMISC's counts
 * beyond the query tables answer 2 and drop.
 */

/* Kept for clients of the message and history layers; both do nothing. */
TARVEX_API void ERSETU(void);
TARVEX_API void OTHIST(const int* icode, const char* text, int text_len);

#ifdef __cplusplus
}
#endif

#endif /* TARVEX_H */
