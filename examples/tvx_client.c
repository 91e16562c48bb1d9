/* A client of the TARVEX library in plain C: opens a database, counts it,
 * prints its title, its components with their molecular weights and normal
 * boiling points in two unit sets, its streams with temperature, pressure,
 * flow, phase split and composition and its unit operations with a few
 * solved results in two unit sets, flashes the composition of stream FEED
 * at its temperature and pressure and asks for the properties of the vapour
 * and the liquid, and closes it. Stored values are single precision and
 * are printed to the 7 significant digits they hold, each with its unit; a
 * value the database or the library does not answer is printed as "n/a"
 * with the reason.
 *
 *   tvx_client [DATABASE [WORKDIR]]
 *
 * DATABASE is the database's path without extension (default
 * sample/gasplant), WORKDIR the folder of the message and support files
 * (default data/), both relative to the current directory. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tarvex.h"

#define NAME_LEN 16
#define LABEL_LEN 30

/* Length of a blank-padded text without its trailing blanks. */
static int trimmed(const char* s, int n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

/* A real-valued query of the whole component list in unit set iset; the
 * unit label of its values goes to label (30 characters and a NUL). */
static int components(const char* attr, int iset, float* values, int* count, char* label) {
  int idim = 0, ierr = 0, lerr = 0;
  PADATR("COMPS", 5, attr, (int)strlen(attr), " ", 1, values, count, &iset, &idim, &ierr);
  memset(label, ' ', LABEL_LEN);
  PAUOM1(&idim, &iset, &lerr, label, LABEL_LEN);
  label[trimmed(label, LABEL_LEN)] = '\0';
  return ierr;
}

#define ID_LEN 12

/* One real value of a stream in unit set iset, with its unit label. */
static int stream_value(const char* id, const char* attr, int iset, float* value, char* label) {
  int n = 0, idim = 0, ierr = 0, lerr = 0;
  PADATR("STREAM", 6, attr, (int)strlen(attr), id, ID_LEN, value, &n, &iset, &idim, &ierr);
  memset(label, ' ', LABEL_LEN);
  PAUOM1(&idim, &iset, &lerr, label, LABEL_LEN);
  label[trimmed(label, LABEL_LEN)] = '\0';
  return ierr;
}

/* Prints a stored single-precision value to the digits it holds, with its
 * unit label, in a field of the given width. */
static void print_value(float v, const char* label, int width) {
  char num[32];
  snprintf(num, sizeof num, "%.7g", v);
  printf(" %*s %-10s", width, num, label);
}

/* The streams: conditions and flow in unit sets 1 and 2, the phase split
 * (molar fractions of vapour, hydrocarbon liquid and free water), then the
 * total composition (mole fractions, in the component order). */
static int streams(int nstrm, int ncomp, const char* names) {
  char* ids = malloc((size_t)nstrm * ID_LEN + 1);
  float* z = malloc(((size_t)ncomp + 1) * sizeof(float));
  int lc = 0, n = 0, status = 0;
  if (ids == NULL || z == NULL) {
    free(ids);
    free(z);
    return 1;
  }
  PADATC("STREAM", 6, "IDS", 3, " ", 1, ids, ID_LEN, &lc, &n, &status);
  const char* attrs[3] = {"Temperature", "Pressure", "TotalMolarRate"};
  const char* split[3] = {"VaporFraction", "LiquidFraction", "WaterFraction"};
  const char* split_name[3] = {"vapour", "liquid", "water"};
  const int sets[2] = {1, 2};
  printf("\nStreams (temperature, pressure and molar flow in unit sets 1 and 2)\n");
  for (int k = 0; k < n && k < nstrm && status == 0; ++k) {
    const char* id = ids + ID_LEN * k;
    printf("  %.*s\n", trimmed(id, ID_LEN), id);
    for (int s = 0; s < 2; ++s) {
      printf("    set %d:", sets[s]);
      for (int a = 0; a < 3; ++a) {
        float v = 0.0f;
        char label[LABEL_LEN + 1];
        status |= stream_value(id, attrs[a], sets[s], &v, label);
        print_value(v, label, 10);
      }
      printf("\n");
    }
    printf("    phase split (molar fractions):");
    for (int a = 0; a < 3; ++a) {
      float v = 0.0f;
      char label[LABEL_LEN + 1];
      if (stream_value(id, split[a], 1, &v, label) == 0)
        printf(" %s %.7g", split_name[a], v);
      else
        printf(" %s n/a (not stored)", split_name[a]);
    }
    printf("\n");
    int nz = 0, iset = 1, idim = 0, ierr = 0;
    PADATR("STREAM", 6, "TotalComposition", 16, id, ID_LEN, z, &nz, &iset, &idim, &ierr);
    status |= ierr;
    printf("    composition (mole fractions)\n");
    for (int i = 0; i < nz && i < ncomp; ++i)
      printf("      %-16.*s %.7g\n", NAME_LEN, names + NAME_LEN * i, z[i]);
  }
  free(ids);
  free(z);
  return status;
}

static void title(const char* keyword) {
  char text[10 * 68];
  int lc = 0, n = 0, ierr = 0;
  PADATC("TITLE", 5, keyword, (int)strlen(keyword), " ", 1, text, 68, &lc, &n, &ierr);
  if (ierr != 0) return;
  for (int k = 0; k < n; ++k) {
    const char* item = text + 68 * k;
    const int len = trimmed(item, lc);
    if (len > 0) printf("  %-8s %.*s\n", k == 0 ? keyword : "", len, item);
  }
}

/* One real result of a unit operation in unit set iset: prints it with its
 * unit label, or "n/a" when the unit does not hold that result. */
static void unit_result(const char* cls, const char* id, const char* attr, int iset) {
  float v[4];
  char label[LABEL_LEN + 1];
  int n = 0, idim = 0, ierr = 0, lerr = 0;
  PADATR(cls, (int)strlen(cls), attr, (int)strlen(attr), id, (int)strlen(id), v, &n, &iset, &idim,
         &ierr);
  if (ierr != 0 || n < 1) {
    printf(" %-24s", "n/a (not held)");
    return;
  }
  memset(label, ' ', LABEL_LEN);
  PAUOM1(&idim, &iset, &lerr, label, LABEL_LEN);
  label[trimmed(label, LABEL_LEN)] = '\0';
  char num[32];
  snprintf(num, sizeof num, "%.7g", v[0]);
  printf(" %12s %-11.11s", num, lerr == 0 ? label : "");
}

/* Three solved results shown for a unit operation of the class: the outlet
 * temperature and pressure and the duty; for an exchanger the outlet
 * temperature of its second side, its duty and its area; for a column its
 * condenser and reboiler duties and its total heat loss. */
static const char* const* unit_results(const char* cls) {
  static const char* const kDefault[3] = {"TempCalc", "PresCalc", "DutyCalc"};
  static const char* const kExchanger[3] = {"ColdProdTempCalc", "DutyCalc", "AreaCalc"};
  static const char* const kColumn[3] = {"CondenserDuty", "ReboilerDuty", "QLossTotal"};
  if (strcmp(cls, "Colu") == 0) return kColumn;
  return strcmp(cls, "Hx") == 0 ? kExchanger : kDefault;
}

/* The unit operations: identifier, class, type and three solved results in
 * the internal and English unit sets. */
static void unit_operations(int nunit) {
  if (nunit <= 0) return;
  char* ids = malloc((size_t)nunit * 12);  /* one identifier per unit operation */
  int lc = 0, n = 0, ierr = 0;
  if (ids == NULL) return;
  PADATC("UNIT", 4, "IDS", 3, " ", 1, ids, 12, &lc, &n, &ierr);
  if (ierr != 0) {
    free(ids);
    return;
  }
  printf("\nUnit operations (solved results in unit sets 1 and 2)\n");
  for (int u = 0; u < n && u < nunit; ++u) {
    char id[13], cls[21];
    memcpy(id, ids + 12 * u, 12);
    id[trimmed(id, 12)] = '\0';
    int clc = 0, cn = 0, cerr = 0;
    memset(cls, ' ', 20);
    PADATC("UNIT", 4, "CLASS", 5, id, (int)strlen(id), cls, 20, &clc, &cn, &cerr);
    cls[trimmed(cls, 20)] = '\0';
    char type[21];
    int tlc = 0, tn = 0, terr = 0;
    memset(type, ' ', 20);
    PADATC("UNIT", 4, "TYPE", 4, id, (int)strlen(id), type, 20, &tlc, &tn, &terr);
    type[trimmed(type, 20)] = '\0';
    printf("  %-12s %-10s %s\n", id, cerr == 0 ? cls : "?", terr == 0 ? type : "?");
    const char* const* attrs = unit_results(cls);
    printf("    %-6s %-24s %-24s %-24s\n", "", attrs[0], attrs[1], attrs[2]);
    for (int s = 1; s <= 2; ++s) {
      printf("    set %d:", s);
      for (int a = 0; a < 3; ++a) unit_result(cls, id, attrs[a], s);
      printf("\n");
    }
  }
  free(ids);
}
/* The meaning of a VPROPS status for the values it leaves without an
 * answer (tarvex.h). */
static const char* vprops_reason(int status) {
  switch (status) {
    case -13: return "the method set names no transport method";
    case -23: return "the enthalpy failed";
    case -33: return "the entropy failed";
    case -43: return "the compressibility failed";
    case -53: return "the volume flows failed";
    case -63: return "the phase does not exist at this state";
    case -73: return "a property came out outside its physical bounds";
    default: return "the call failed";
  }
}

/* A row of the three phases' values; a phase the flash did not find has
 * none. */
static void phase_row(const char* what, const double* v, const double* fraction) {
  printf("  %-22s", what);
  for (int k = 0; k < 3; ++k) {
    if (fraction[k] > 0)
      printf(" %14.7g", v[k]);
    else
      printf(" %14s", "n/a (none)");
  }
  printf("\n");
}

/* VFLASH type 1 of FEED's composition at FEED's temperature and pressure,
 * then VPROPS of the vapour and the liquid it found. The flash services
 * take and answer SI units (K, Pa, J/kmol), so this section is in SI. */
static void flash_feed(int ncomp, const char* names) {
  static const char feed[ID_LEN + 1] = "FEED        ";
  double* buf = calloc((size_t)ncomp * 4 + 1, sizeof(double));
  float* z = calloc((size_t)ncomp + 1, sizeof(float));
  float tp[2] = {0.0f, 0.0f};
  char label[LABEL_LEN + 1];
  if (buf == NULL || z == NULL) {
    free(buf);
    free(z);
    return;
  }
  /* Internal units: K and kPa. */
  int nz = 0, iset = 1, idim = 0, ierr = 0;
  ierr |= stream_value(feed, "Temperature", 1, &tp[0], label);
  ierr |= stream_value(feed, "Pressure", 1, &tp[1], label);
  PADATR("STREAM", 6, "TotalComposition", 16, feed, ID_LEN, z, &nz, &iset, &idim, &ierr);
  printf("\nFlash of the FEED composition at its temperature and pressure\n"
         "(SI units: the flash services take and answer K, Pa and J/kmol)\n");
  if (ierr != 0 || nz != ncomp) {
    printf("  n/a: FEED cannot be read (query status %d)\n", ierr);
    free(buf);
    free(z);
    return;
  }
  double* comp = buf;
  double* x[3] = {buf + ncomp, buf + 2 * ncomp, buf + 3 * ncomp};
  for (int i = 0; i < ncomp; ++i) comp[i] = z[i];
  const int debug = 0, type = 1, iesti = 0, itmax = 50;
  /* The stored single-precision conditions, to the digits they hold. */
  const double t = (double)tp[0], p = (double)tp[1] * 1000.0, zero = 0.0, tol = 1e-6;
  double tout = 0, pout = 0, h[3] = {0, 0, 0}, s[3] = {0, 0, 0}, f[3] = {0, 0, 0};
  int status = 0;
  VFLASH(&debug, feed, ID_LEN, &t, &p, &zero, &zero, &zero, comp, &type, &ncomp, &iesti, &zero,
         &zero, &itmax, &tol, &tout, &pout, &h[0], &h[1], &h[2], &s[0], &s[1], &s[2], &f[0],
         &f[1], &f[2], x[0], x[1], x[2], &status);
  if (status != 0) {
    printf("  n/a: the flash did not answer (VFLASH status %d)\n", status);
    free(buf);
    free(z);
    return;
  }
  printf("  T %.7g K, P %.7g Pa\n", tout, pout);
  const char* phase[3] = {"vapour", "liquid", "water"};
  printf("  %-22s %14s %14s %14s\n", "", phase[0], phase[1], phase[2]);
  printf("  %-22s %14.7g %14.7g %14.7g\n", "molar fraction", f[0], f[1], f[2]);
  phase_row("H, J/kmol", h, f);
  phase_row("S, J/(kmol K)", s, f);
  printf("  mole fractions of each phase\n");
  for (int i = 0; i < ncomp; ++i)
    printf("  %-22.*s %14.7g %14.7g %14.7g\n", NAME_LEN, names + NAME_LEN * i, x[0][i], x[1][i],
           x[2][i]);
  static const char* const props[9] = {
      "thermal conductivity", "viscosity", "surface tension", "enthalpy", "entropy",
      "heat capacity", "compressibility factor", "dry volume flow", "wet volume flow"};
  /* The volume flows are those of a feed of one molar-rate unit of the
   * problem's input set (unit set 5). */
  char rate[LABEL_LEN + 1], per[LABEL_LEN + 40];
  const int rate_class = 31, input_set = 5;
  int lerr = 0;
  memset(rate, ' ', LABEL_LEN);
  PAUOM1(&rate_class, &input_set, &lerr, rate, LABEL_LEN);
  rate[trimmed(rate, LABEL_LEN)] = '\0';
  snprintf(per, sizeof per, "m3/h for a feed of 1 %s", lerr == 0 ? rate : "input-set molar rate unit");
  const char* const units[9] = {"W/(m K)", "Pa s", "N/m", "J/kmol", "J/(kmol K)", "J/(kmol K)", "",
                                per, per};
  for (int k = 0; k < 2; ++k) {
    if (f[k] <= 0) continue;
    double v[9];
    const int ph = k + 1, nprop = 9;
    VPROPS(&debug, feed, ID_LEN, &t, &p, x[k], &ph, &ncomp, &nprop, v, &status);
    printf("  Properties of the %s (VPROPS)\n", phase[k]);
    for (int j = 0; j < 9; ++j) {
      /* Status -13 leaves the transport values (1-3) without an answer;
       * any other error leaves all of them without one. */
      const int answered = status == 0 || (status == -13 && j >= 3);
      if (!answered)
        printf("    %-24s n/a (%s)\n", props[j], vprops_reason(status));
      else if (j == 2 && k == 0)
        printf("    %-24s %.7g %s (a vapour has no surface)\n", props[j], v[j], units[j]);
      else
        printf("    %-24s %.7g %s\n", props[j], v[j], units[j]);
    }
  }
  free(buf);
  free(z);
}

int main(int argc, char** argv) {
  const char* db = argc > 1 ? argv[1] : "sample/gasplant";
  const char* work = argc > 2 ? argv[2] : "data/";
  int iout = 0, ierr = 0;
  PAOPEN(db, (int)strlen(db), work, (int)strlen(work), &iout, &ierr);
  if (ierr != 0) {
    fprintf(stderr, "tvx_client: cannot open %s (status %d)\n", db, ierr);
    return 1;
  }
  int ncomp = 0, nstrm = 0, nunit = 0;
  PAMISC(&ncomp, &nstrm, &nunit, &ierr);
  printf("Database %s\n", db);
  if (ierr != 0) printf("  (the database holds no solution)\n");
  printf("  %d components, %d streams, %d unit operations\n\n", ncomp, nstrm, nunit);

  printf("Title\n");
  const char* keys[] = {"PROJECT", "PROBLEM", "USER", "DATE", "SITE", "DESCRIP", "VERSION"};
  for (size_t k = 0; k < sizeof keys / sizeof keys[0]; ++k) title(keys[k]);

  char* names = malloc((size_t)ncomp * NAME_LEN + 1);
  float* mw = malloc(((size_t)ncomp + 1) * sizeof(float));
  float* tb[2] = {malloc(((size_t)ncomp + 1) * sizeof(float)), malloc(((size_t)ncomp + 1) * sizeof(float))};
  char label[2][LABEL_LEN + 1], none[LABEL_LEN + 1];
  int lc = 0, n = 0, status = 0;
  if (names == NULL || mw == NULL || tb[0] == NULL || tb[1] == NULL) {
    fprintf(stderr, "tvx_client: out of memory\n");
    PACLOS();
    return 1;
  }
  PADATC("COMPS", 5, "IDS", 3, " ", 1, names, NAME_LEN, &lc, &n, &status);
  status |= components("MolWeight", 1, mw, &n, none);
  const int sets[2] = {1, 2};  /* internal and English units */
  for (int s = 0; s < 2; ++s) status |= components("NormBoilPt", sets[s], tb[s], &n, label[s]);
  if (status != 0) {
    fprintf(stderr, "tvx_client: a component query failed\n");
  } else {
    printf("\nComponents\n");
    printf("  %-16s %12s %14s %14s\n", "", "Mol weight", "Boiling point", "Boiling point");
    printf("  %-16s %12s %14s %14s\n", "", "kg/kmol", label[0], label[1]);
    for (int i = 0; i < ncomp; ++i)
      printf("  %-16.*s %12.7g %14.7g %14.7g\n", NAME_LEN, names + NAME_LEN * i, mw[i], tb[0][i], tb[1][i]);
    if (streams(nstrm, ncomp, names) != 0) {
      fprintf(stderr, "tvx_client: a stream query failed\n");
      status = 1;
    }
  }
  unit_operations(nunit);
  if (status == 0) flash_feed(ncomp, names);
  free(names);
  free(mw);
  free(tb[0]);
  free(tb[1]);
  PACLOS();
  return status != 0;
}
