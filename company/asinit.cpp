#include "company/asinit.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace tvx {

AssayTable g_assay;

namespace {

constexpr SINGLE kUndefSingle = static_cast<SINGLE>(kUndefReal);

// Light ends with their boiling bounds (degrees F); H2 and C1 have none.
struct LightEnd {
  std::string_view name;
  SINGLE lower, upper;
};
constexpr LightEnd kLight[asy::kLightEnds] = {
    {"H2", kUndefSingle, kUndefSingle}, {"C1", kUndefSingle, kUndefSingle}, {"C2", -128, -85},
    {"C3", -43, 11}, {"IC4", 11, 31}, {"NC4", 31, 60}, {"IC5", 60, 97}, {"NC5", 97, 120},
};
// Boiling cuts: runs of equal width, then the last two cuts.
struct CutRun {
  int from, to, width;
};
constexpr CutRun kRuns[] = {{120, 540, 20}, {540, 1260, 30}, {1260, 1300, 40}, {1300, 2000, 700}};
constexpr SINGLE kWaterBoil = 212;

constexpr std::string_view kBlendNames[asy::kBlendProps] = {"R.VIS@100C", "R.VIS@150C", "POUR",
                                                             "CLOUD",      "FREEZE",     "FLASH"};
// The two viscosity labels and the carbon residue label are ours.
constexpr std::string_view kLabels[asy::kLabels] = {"Crude SG",  "Total vol%", " S, Wt%",  "Vis40C,cSt",
                                                    "Vis50C,cSt", "CCR, Wt%",  "Ni, ppmw", "Va, ppmw"};
// Headings and their units; a heading without unit has a blank one.
struct Heading {
  std::string_view name, unit;
};
constexpr Heading kHeadings[asy::kHeadings] = {
    {"IBP", "F"},        {"EP", "F"},           {"VOLPCT", "Vol%"},   {"WTPCT", "Wt%"},
    {"SPGR", ""},        {"SULFUR", "Wt%"},     {"MERCAPT", "ppmw"},  {"PAR_VOL", "Vol%"},
    {"NAP_VOL", "Vol%"}, {"AROM_VO", "Vol%"},   {"PAR_WT", "Wt%"},    {"NAP_WT", "Wt%"},
    {"AROM_WT", "Wt%"},  {"NAPH", "Vol%"},      {"ANILINE", "F"},     {"BROMINE", ""},
    {"NEUTR", "mg-KOH"}, {"RI20C", ""},         {"RI70C", ""},        {"NITROG", "ppmw"},
    {"BASICN", "ppmw"},  {"ARINGS", "Wt%"},     {"FREEZE", "F"},      {"CLOUD", "F"},
    {"POUR", "F"},       {"SMOKE", "mm"},       {"NICKEL", "ppmw"},   {"VANAD", "ppmw"},
    {"CCR", "Wt%"},      {"VIS40C", "cSt"},     {"VIS50C", "cSt"},    {"VIS100C", "cSt"},
    {"VIS150C", "cSt"},  {"C5_ASPH", "Wt%"},    {"C7_ASPH", "Wt%"},   {"SOFTEN", ""},
    {"MWTCOR", ""},      {"PHENOL", "ppm"},     {"MONC", ""},         {"MONL", ""},
    {"RONC", ""},        {"RONL", ""},          {"ALIPH SUL", "Wt%"}, {"WAX CONTE", ""},
    {"PLUG POIN", "F"},
};

AssayName right_aligned(std::string_view s) {
  AssayName n;
  const std::size_t k = std::min<std::size_t>(s.size(), asy::kName);
  for (std::size_t i = 0; i < k; ++i) n.c[asy::kName - k + i] = s[s.size() - k + i];
  return n;
}

}  // namespace

void ASINIT() {
  AssayTable& a = g_assay;
  a.value.fill(kUndefSingle);
  a.crude.fill(kUndefSingle);
  a.blend.fill(kUndefSingle);
  a.text.blank();
  std::size_t c = 0;
  for (const LightEnd& e : kLight) {
    a.cut[c].assign(e.name);
    a.lower[c] = e.lower;
    a.upper[c] = e.upper;
    ++c;
  }
  for (const CutRun& r : kRuns) {
    for (int t = r.from; t < r.to; t += r.width, ++c) {
      a.cut[c].assign(std::to_string(t) + "F-" + std::to_string(t + r.width) + "F");  // cut to 10
      a.lower[c] = static_cast<SINGLE>(t);
      a.upper[c] = static_cast<SINGLE>(t + r.width);
    }
  }
  a.cut[c].assign("H2O");
  a.lower[c] = a.upper[c] = kWaterBoil;
  for (std::size_t k = 0; k < a.blend_name.size(); ++k) a.blend_name[k].assign(kBlendNames[k]);
  for (std::size_t k = 0; k < a.label.size(); ++k) a.label[k].assign(kLabels[k]);
  for (std::size_t k = 0; k < a.heading.size(); ++k) {
    a.heading[k] = right_aligned(kHeadings[k].name);
    a.unit[k].assign(kHeadings[k].unit);
  }
}

}  // namespace tvx
