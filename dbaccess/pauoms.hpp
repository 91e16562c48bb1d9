// Unit-of-measure labels: the printable name of the unit in which a value of
// a dimension class is given in a unit set, for a client to label the values
// it receives.
#pragma once
#include "platform/export.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr int kUomLabelLen = 30;
inline constexpr INTEGER kUomFailed = 1;  // status: no label for the class and set
inline constexpr INTEGER kUomUnusable = 3;  // status: a fatal condition dropped the database

// Label of dimension class idim in unit set iset (0..7, or a unit code
// 10..162). idim: 0 no dimension; -1 the ratio of the units of classes 24
// and 17 ("KJ / M3"); -2 one over the unit of class 8 ("1/ HR"); otherwise
// k * 1000 + d, the name of class d with name modifier k (100000 + d keeps
// the "-MOL" qualifier). ierr = 1 with a blank label for class 0, a class
// outside 1..50, a unit set that names neither a set nor a unit code, and a
// unit the tables do not name (no database read yet); otherwise 0.
FChar<kUomLabelLen> PAUOMS(INTEGER idim, INTEGER iset, INTEGER& ierr);

// PAUOMS into label, cut or blank-filled to its length.
void PAUOMSUB(Txt label, INTEGER idim, INTEGER iset, INTEGER& ierr);

// The body of PAUOM1 without its open-database test: the label's first
// min(label_len, 30) characters into label and nothing beyond. A null class
// or set address sets the status to 1 (when its address is not null) and
// nothing else.
void pa_uom_label(const int* idim, const int* iset, int* ierr, char* label, int label_len);

}  // namespace tvx

// Exported form of PAUOMS (pa_uom_label). With no database open (before the
// first open, after a failed one, after the close) it answers status 1 and
// writes nothing else: the labels belong to the open database's tables.
TVX_EXPORT void PAUOM1(const int* idim, const int* iset, int* ierr, char* label, int label_len);
