// Writes the method-code reference of the phase property calculators, the
// K-value dispatch and the transport dispatchers (Markdown), taken from the library's method-code table, to the file named
// by its argument. The build installs it as share/doc/tarvex/methods.md.
#include <cstdio>
#include <fstream>
#include <string>

#include "thermo/mcodes.hpp"

namespace {

using namespace tvx;

std::string code_text(const MethodCodeRow& r) {
  if (r.first == r.last) return std::to_string(r.first);
  return std::to_string(r.first) + "-" + std::to_string(r.last);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkmethdoc OUTPUT.md\n");
    return 2;
  }
  std::ofstream out(argv[1]);
  out << "# Method codes of the property calculators, K-values and transport\n\n"
         "Generated at build time from the library's method-code table. For each\n"
         "route: the codes its slot of a thermodynamic method set may hold, the\n"
         "method, what the method set must hold for it, and whether it answers. A code\n"
         "that does not answer gives the route's \"method not available\" status\n"
         "(named under each route's heading), never a number; the reason says why. On\n"
         "the phase property calculators and the transport dispatchers a code no row\n"
         "names answers \"method not available\" too. A code whose method data are of\n"
         "another method's layout answers the route's status for unusable data. The\n"
         "entropy calculators\n"
         "take the slot's method when the slot's option digit is 3, the component\n"
         "correlations otherwise. The K-value codes of the equations of state answer\n"
         "with option digit 3 (both phases by the equation of state), the activity\n"
         "models with digit 4.\n";
  for (int route = 0; route < mcode::kRoutes; ++route) {
    out << "\n## " << method_route_name(route) << "\n\n"
        << "Not available: " << method_route_status(route) << ".\n\n"
        << "| code | method | method set holds | answers |\n|---|---|---|---|\n";
    for (int k = 0; k < kMethodCodeCount; ++k) {
      const MethodCodeRow& r = kMethodCodes[k];
      if ((r.routes & (1 << route)) == 0) continue;
      out << "| " << code_text(r) << " | " << r.name << " | " << method_data_text(r.data) << " | "
          << (r.reason == nullptr ? std::string("yes") : std::string("no: ") + r.reason)
          << " |\n";
    }
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkmethdoc: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
