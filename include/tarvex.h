/* TARVEX client interface.
 *
 * Every argument is passed by address; a text is an address followed by its
 * length (an int passed by value). Texts are blank-padded, never
 * NUL-terminated. Status 0 means success.
 *
 * Order of use: PAOPEN, then PAMISC (the queries find objects only
 * through the tables it builds), any number of queries, then PACLOS. One
 * database is open at a time; calls come from one thread at a time.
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

/* The largest number of values one query hands out. */
#define TARVEX_MAX_VALUES 20000

/* Opens the database named by its path without extension (".tx1", ".tx2"
 * and ".tx3" must exist) with the work directory that holds the message and
 * support files (blank: the default). iout: unit of the output file. Status
 * 1 when a database file is missing; nothing is opened then. */
TARVEX_API void PAOPEN(const char* dbname, int dbname_len, const char* workdir, int workdir_len,
                       int* iout, int* ierr);

/* Counts components, streams and unit operations and builds the query
 * tables. Status 1 when the database holds no solution (the counts and the
 * tables are there all the same). */
TARVEX_API void PAMISC(int* ncomp, int* nstrm, int* nunit, int* ierr);

/* Solution flag (0: not solved) and the counts, without tables. */
TARVEX_API void DBMISC(int* isol, int* nstrm, int* ncomp, int* nunit);

/* Real-valued query: class keyword ("COMPS", "STREAM", "UNIT", "TITLE" or a
 * unit-operation class), attribute keyword and object identifier. values
 * receives at most TARVEX_MAX_VALUES values; nval the number found. iuom:
 * unit set 1 internal, 2 English, 3 metric, 4 SI, 5 input, 6 output,
 * 7 alternate; any other value is replaced by 5 and written back. idim: the
 * dimension class of the values, for PAUOM1. */
TARVEX_API void PADATR(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, float* values, int* nval, int* iuom,
                       int* idim, int* ierr);

/* Integer-valued query; values receives at most TARVEX_MAX_VALUES values. */
TARVEX_API void PADATI(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, int* values, int* nval, int* ierr);

/* Text-valued query: values is an array of texts of values_len characters
 * each (at most TARVEX_MAX_VALUES of them); lcval receives the length of the
 * stored texts, which are cut or blank-padded to values_len. */
TARVEX_API void PADATC(const char* cls, int cls_len, const char* attr, int attr_len,
                       const char* objid, int objid_len, char* values, int values_len,
                       int* lcval, int* nval, int* ierr);

/* Saves the database and closes it. */
TARVEX_API void PACLOS(void);

/* Label (30 characters, blank-padded) of the unit of dimension class idim in
 * unit set iset of the open database; label must hold 30 characters. Status
 * 1 with a blank label for class 0. */
TARVEX_API void PAUOM1(const int* idim, const int* iset, int* ierr, char* label, int label_len);

#ifdef __cplusplus
}
#endif

#endif /* TARVEX_H */
