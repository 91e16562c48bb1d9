// Writes the attribute keyword reference of the query classes (Markdown),
// taken from the readers' own keyword tables, to the file named by its
// argument. The build installs it as share/doc/tarvex/attributes.md.
#include <cstdio>
#include <fstream>
#include <string>

#include "dbaccess/padata.hpp"
#include "dbaccess/pakeys.hpp"

namespace {

using namespace tvx;

std::string kind_name(INTEGER kind) {
  switch (kind) {
    case pa::kReal: return "real (`PADATR`)";
    case pa::kInteger: return "integer (`PADATI`)";
    case pa::kText: return "text (`PADATC`)";
    default: return "-";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkattrdoc OUTPUT.md\n");
    return 2;
  }
  std::ofstream out(argv[1]);
  out << "# Attribute keywords of the query classes\n\n"
         "Generated at build time from the readers' keyword tables. Class and attribute\n"
         "keywords are compared blank-padded and case-sensitive, in the order listed (the\n"
         "first match answers). The kind says which query function returns the values;\n"
         "the dimension class, where the table states it, is the one `idim` answers (for\n"
         "`PAUOM1`; 0: no unit). A keyword a unit cannot answer (a stream it does not\n"
         "have, a value it does not hold) answers status 1.\n";
  for (const PaClass& c : kPaClasses) {
    out << "\n## " << c.keyword << "\n\n";
    const std::vector<PaKeyDoc> keys = pa_class_keywords(c.keyword);
    if (keys.empty()) {
      out << "Not built yet: every query of this class answers status 1.\n";
      continue;
    }
    out << "| keyword | kind | dimension class | values |\n|---|---|---|---|\n";
    for (const PaKeyDoc& k : keys)
      out << "| `" << k.name << "` | " << kind_name(k.kind) << " | "
          << (k.kind == pa::kReal && k.dim != kDimNotSaid ? std::to_string(k.dim) : "-") << " | " << (k.count.empty() ? "-" : k.count)
          << " |\n";
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkattrdoc: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
