// The keyword reference of the query classes, taken from the readers' own
// keyword tables: for each class keyword of kPaClasses, its attribute
// keywords in the order the reader compares them, with the kind and the
// dimension class of their values where the table states them. The build
// writes it out as the attribute reference of the installation.
#pragma once
#include <string>
#include <vector>

#include "platform/ftypes.hpp"

namespace tvx {

// A dimension class the table does not state (classes below 0 are real
// classes: -1 energy per vapour volume, -2 one over time).
inline constexpr INTEGER kDimNotSaid = -1000000;

struct PaKeyDoc {
  std::string name;
  INTEGER kind = -1;   // pa::kReal, pa::kInteger, pa::kText; -1 when the table does not say
  INTEGER dim = kDimNotSaid;  // dimension class of the values of a real keyword
  std::string count;   // how many values: "1", "components", "n", ...; empty when not said
};

// The attribute keywords of a class; empty for a class without a reader.
std::vector<PaKeyDoc> pa_class_keywords(const std::string& cls);

// Each reader's part, appended to out: the unit-operation readers'
// (TVX_UO_READER defines them) and those of the other classes.
void PACOMP_keys(std::vector<PaKeyDoc>& out);
void PASTRM_keys(std::vector<PaKeyDoc>& out);
void PAUNIT_keys(std::vector<PaKeyDoc>& out);
void PATITL_keys(std::vector<PaKeyDoc>& out);
void PAHCR1_keys(std::vector<PaKeyDoc>& out);  // the heat curves' point keywords

}  // namespace tvx
