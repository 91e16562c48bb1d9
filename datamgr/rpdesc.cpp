#include "datamgr/rpdesc.hpp"

namespace tvx {

namespace {

// Keyword, long name, short name (right-aligned as reports print it) and
// value class of properties 1..101.
constexpr RefineryRow kTable[rpd::kRows] = {
    {"KVIS", "KINEMATIC VISCOSITY", " K VISCOSITY", 5},  // 1
    {"CLOU", "CLOUD POINT", " CLOUD POINT", 4},  // 2
    {"POUR", "POUR POINT", "  POUR POINT", 4},  // 3
    {"FLPO", "FLASH POINT", " FLASH POINT", 4},  // 4
    {"SULF", "SULFUR CONTENT", "      SULFUR", 2},  // 5
    {"CETN", "CETANE NUMBER", "   CETANE NO", 6},  // 6
    {"SMOK", "SMOKE POINT", " SMOKE POINT", 8},  // 7
    {"ARO1", "MONO AROMATICS", "   MONO AROM", 2},  // 8
    {"ARO2", "DI AROMATICS", "     DI AROM", 2},  // 9
    {"ARO3", "TRI AROMATICS", "    TRI AROM", 2},  // 10
    {"ARO4", "TETRA AROMATICS", "  TETRA AROM", 2},  // 11
    {"ARO5", "PENTA AROMATICS", "  PENTA AROM", 2},  // 12
    {"ARO7", "HEPTA AROMATICS", "  HEPTA AROM", 2},  // 13
    {"AROT", "TOTAL AROMATICS", "  TOTAL AROM", 2},  // 14
    {"NAPH", "NAPHTHENE", "   NAPHTHENE", 2},  // 15
    {"PARN", "NORMAL PARAFFIN", "  N PARAFFIN", 2},  // 16
    {"PARI", "ISO PARAFFIN", "ISO PARAFFIN", 2},  // 17
    {"PARA", "ALKYL PARAFFIN", " ALKYL PARAF", 2},  // 18
    {"PARP", "POLY PARAFFIN", "  POLY PARAF", 2},  // 19
    {"PART", "TOTAL PARAFFIN", " TOTAL PARAF", 2},  // 20
    {"OLE1", "MONO OLEFIN", " MONO OLEFIN", 2},  // 21
    {"OLEB", "BRANCHED OLEFIN", " BRANCH OLEF", 2},  // 22
    {"OLEC", "CYCLIC OLEFIN", " CYCLIC OLEF", 2},  // 23
    {"H2", "HYDROGEN", "    HYDROGEN", 2},  // 24
    {"CARB", "CARBON", "      CARBON", 2},  // 25
    {"VANA", "VANADIUM", "    VANADIUM", 3},  // 26
    {"NICK", "NICKEL", "      NICKEL", 3},  // 27
    {"SODI", "SODIUM", "      SODIUM", 3},  // 28
    {"OXYG", "OXYGEN", "      OXYGEN", 3},  // 29
    {"N2TO", "TOTAL NITROGEN", "    TOTAL N2", 2},  // 30
    {"N2BA", "BASIC NITROGEN", "    BASIC N2", 2},  // 31
    {"N2NB", "NONBASIC N2", " NONBASIC N2", 2},  // 32
    {"ASC5", "ASPHALTENE C5", "  ASPHALT C5", 3},  // 33
    {"ASC7", "ASPHALTENE C7", "  ASPHALT C7", 3},  // 34
    {"V50", "V50 VALUE", "   V50 VALUE", 6},  // 35
    {"VIND", "VISCOSITY INDEX", "  VISC INDEX", 6},  // 36
    {"PEN", "PENETRATION INDEX", "   PEN INDEX", 6},  // 37
    {"FRZP", "FREEZE POINT", "FREEZE POINT", 4},  // 38
    {"CCR", "CONRADSON CARBON RESIDUE", "   CONRADSON", 2},  // 39
    {"RCR", "RAM CARBON RESIDUE", " RAMSBOTTOM ", 6},  // 40
    {"CHRA", "CARBON-HYDROGEN WT RATIO", "    CH RATIO", 6},  // 41
    {"TAN", "TOTAL ACID NUMBER", " ACID NUMBER", 6},  // 42
    {"WAX", "WAX CONTENT", " WAX CONTENT", 2},  // 43
    {"ASH", "ASH CONTENT", " ASH CONTENT", 2},  // 44
    {"RON", "RESEARCH OCTANE NUMBER", "         RON", 6},  // 45
    {"MON", "MOTOR OCTANE NUMBER", "         MON", 6},  // 46
    {"REFI", "REFRACTIVE INDEX", "  REFR INDEX", 6},  // 47
    {"RIND", "RING INDEX", "  RING INDEX", 6},  // 48
    {"ARIN", "AROMATIC INDEX", "  AROM INDEX", 6},  // 49
    {"GIND", "GRADE INDEX", " GRADE INDEX", 6},  // 50
    {"SIND", "STRUCTURE INDEX", "STRUCT INDEX", 6},  // 51
    {"LUMI", "LUMINOMETER NUMBER", " LUMINOMETER", 6},  // 52
    {"NOAC", "NOACK VOLATILITY", " NOACK VOLAT", 6},  // 53
    {"JT", "JOULE THOMPSON, K/KPA", " JOULE THOMP", 6},  // 54
    {"EXPN", "EXPANSIVITY, 1/K", " EXPANSIVITY", 6},  // 55
    {"VSOU", "VELOCITY OF SOUND, M/S", " SOUND VELOC", 6},  // 56
    {"BULK", "BULK MODULUS, KPA", "BULK MODULUS", 6},  // 57
    {"CVOL", "CVOL", "        CVOL", 6},  // 58
    {"CETA", "CETANE INDEX", "CETANE INDEX", 6},  // 59
    {"IBP", "INITIAL BP", "  INITIAL BP", 4},  // 60
    {"FBP", "FINAL BP", "    FINAL BP", 4},  // 61
    {"MERC", "MERCAPTAN", "   MERCAPTAN", 3},  // 62
    {"NPHL", "NAPHTHALENE", " NAPHTHALENE", 2},  // 63
    {"ANIL", "ANILINE POINT", "  ANILINE PT", 4},  // 64
    {"BROM", "BROMINE NUMBER", "  BROMINE NO", 6},  // 65
    {"ANEU", "NEUTRALIZE NUMBER", "  NEUTRAL NO", 6},  // 66
    {"CFPP", "CFPP", "        CFPP", 4},  // 67
    {"ICI", "ICING INDEX", " ICING INDEX", 6},  // 68
    {"STUI", "STARTUP INDEX", " START INDEX", 6},  // 69
    {"WUI", "WARM UP INDEX", "WARMUP INDEX", 6},  // 70
    {"SOFT", "SOFTENING POINT", "SOFTEN POINT", 6},  // 71
    {"PHEN", "PHENOL CONTENT", "      PHENOL", 3},  // 72
    {"MON3", "MON AT 3ML", "  MON AT 3ML", 6},  // 73
    {"RON3", "RON AT 3ML", "  RON AT 3ML", 6},  // 74
    {"ASUL", "ALIPHATIC SULFUR", "ALIPH SULFUR", 2},  // 75
    {"RI70", "REFR INDEX AT 70C", "REFR IND 70C", 6},  // 76
    {"AROG", "AROMATIC RINGS", "  AROM RINGS", 2},  // 77
    {"IRON", "IRON CONTENT", "        IRON", 3},  // 78
    {"WTAR", "WT AROMATICS", "WT AROMATICS", 2},  // 79
    {"WTPA", "WT PARAFFINS", "WT PARAFFINS", 2},  // 80
    {"WTNA", "WT NAPHTHENES", "WT NAPHTHENE", 2},  // 81
    {"OCFP", "FLASH POINT(OPEN CUP)", " OPEN CUP FP", 4},  // 82
    {"CVLU", "CAR VAPOR LOCK (USA)", "VAP LOCK USA", 6},  // 83
    {"CVLE", "CAR VAPOR LOCK (EUROPE)", "VAP LOCK EUR", 6},  // 84
    {"MEAB", "MEAN AVG BOILING POINT", "       MEABP", 4},  // 85
    {"CABP", "CUBIC AVG BOILING POINT", "        CABP", 4},  // 86
    {"MOAB", "MOLAL AVG BOILING POINT", "   MOLAL ABP", 4},  // 87
    {"NHV", "NET HEATING VALUE", "NET HEAT VAL", 7},  // 88
    {"IDLT", "IDL TYPE", "    IDL TYPE", 6},  // 89
    {"PEPT", "PEPTISING POWER", "   PEPTISING", 6},  // 90
    {"PVAL", "P VALUE", "     P VALUE", 6},  // 91
    {"FRMX", "FR MAX", "      FR MAX", 6},  // 92
    {"FLOC", "FLOCCULATION RATIO", "FLOCCULATION", 6},  // 93
    {"CPWX", "CONGEALING PT OF WAX", " CONGEAL WAX", 4},  // 94
    {"PWAX", "PARAFFINIC WAX CONTENT", "   PARAF WAX", 6},  // 95
    {"CPPW", "CONGEALING PT OF P WAX", "CONGEAL PWAX", 4},  // 96
    {"ARI1", "IP AROMATICS (MONO)", "IP MONO AROM", 2},  // 97
    {"ARI2", "IP AROMATICS (DI)", "  IP DI AROM", 2},  // 98
    {"ARI3", "IP AROMATICS (TRI)", " IP TRI AROM", 2},  // 99
    {"ARIP", "IP AROMATICS (TOTAL)", " IP TOT AROM", 2},  // 100
    {"SPRO", "", " SPROP VALUE", 6},  // 101
};

}  // namespace

const RefineryRow& refinery_row(INTEGER k) { return kTable[k - 1]; }

void RPDESC(Txt shrt, Txt lng, Txt keyw) {
  for (int k = 1; k <= rpd::kRows; ++k) {
    const RefineryRow& r = kTable[k - 1];
    const std::size_t i = static_cast<std::size_t>(k - 1);
    fmove(shrt.subspan(i * rpd::kShortLen, rpd::kShortLen), r.brief);
    fmove(lng.subspan(i * rpd::kLongLen, rpd::kLongLen), r.name);
    fmove(keyw.subspan(i * rpd::kKeyOut, rpd::kKeyOut), r.key);
  }
}

void SIMSET(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5) {
  for (int k = 1; k <= rpd::kRows; ++k) {
    c1(k) = k;
    c2(k) = kTable[k - 1].value_class;
    c3(k) = c4(k) = c5(k) = 0;
  }
}

}  // namespace tvx
