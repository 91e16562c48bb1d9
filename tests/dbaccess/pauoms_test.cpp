// Unit-of-measure labels: labels of dimension classes in each unit set against
// the unit names, molar, ratio and reciprocal labels, and the statuses.
#include "dbaccess/pauoms.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/runtime/dm_units.hpp"

namespace tvx {
namespace {

using Labels = UnitTablesFrom;

INSTANTIATE_TEST_SUITE_P(Tables, Labels, ::testing::Values(UnitsFrom::kSource, UnitsFrom::kSupportFile),
                         units_from_name);

std::string pauoms_padded(std::string s) {
  s.resize(kUomLabelLen, ' ');
  return s;
}

// The pauoms_label through the body of the exported function (which also answers
// status 1 while no database is open), into a 30-character area.
std::string pauoms_label(int idim, int iset, int* status = nullptr) {
  char buf[kUomLabelLen];
  int ierr = -7;
  pa_uom_label(&idim, &iset, &ierr, buf, kUomLabelLen);
  if (status != nullptr) *status = ierr;
  return std::string(buf, kUomLabelLen);
}

TEST_P(Labels, NoDimensionIsABlankLabelWithStatusOne) {
  int st = 0;
  EXPECT_EQ(pauoms_label(0, 1, &st), pauoms_padded(""));
  EXPECT_EQ(st, 1);
}

TEST_P(Labels, TemperatureInTheInternalAndEnglishSets) {
  int st = -1;
  EXPECT_EQ(pauoms_label(1, 1, &st), pauoms_padded("K"));
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pauoms_label(1, 2, &st), pauoms_padded("F"));
  EXPECT_EQ(st, 0);
}

TEST_P(Labels, MolarClassesKeepTheirQualifierAbove100000) {
  struct Case {
    int idim, iset;
    const char* want;
  } cases[] = {
      {28, 2, "BTU/LB"},           {100028, 2, "BTU/LB-MOL"},      {29, 1, "KJ/KG-K"},
      {100029, 1, "KJ/KG-MOL-K"},  {100030, 3, "KCAL/KG-MOL-C"},   {100022, 2, "FT3/LB-MOL"},
      {31, 2, "LB-MOL/HR"},        {100031, 4, "KG-MOL/S"},        {200034, 1, "STD-M3/HR"},
      {300034, 2, "ACT-FT3/HR"},   {34, 2, "FT3/HR"},              {26, 2, "MM BTU/HR"},
      {26, 3, "M*KCAL/HR"},        {20038, 2, "M BTU/HR-F"},
  };
  for (const auto& c : cases) EXPECT_EQ(pauoms_label(c.idim, c.iset), pauoms_padded(c.want)) << c.idim << " " << c.iset;
  set_name(1, 32, "  KG-MOL/HR");
  EXPECT_EQ(pauoms_label(100032, 1), pauoms_padded("KG/HR")) << "class 32 always loses it";
}

TEST_P(Labels, RatioAndReciprocalLabels) {
  EXPECT_EQ(pauoms_label(-1, 1), pauoms_padded("KJ / M3"));
  EXPECT_EQ(pauoms_label(-1, 2), pauoms_padded("BTU / FT3"));
  EXPECT_EQ(pauoms_label(-1, 3), pauoms_padded("KCAL / M3"));
  EXPECT_EQ(pauoms_label(-2, 1), pauoms_padded("1/ HR"));
  EXPECT_EQ(pauoms_label(-2, 4), pauoms_padded("1/ S"));
}

TEST_P(Labels, LongRatioNamesAreCutBeforePacking) {
  // The first name keeps 15 characters, the second the 11 columns 20 to 30.
  set_name(1, 24, "  ABCDEFGHIJKLMNOPQR");
  set_name(1, 17, "  abcdefghijklmnopqr");
  EXPECT_EQ(pauoms_label(-1, 1), pauoms_padded("ABCDEFGHIJKLMNO / abcdefghijk"));
  set_name(1, 8, "  ABCDEFGHIJKLMNOPQR");
  EXPECT_EQ(pauoms_label(-2, 1), pauoms_padded("1/ ABCDEFGHIJKLMNO"));
}

// A class outside the tables has no pauoms_label: status 1.
TEST_P(Labels, ClassesOutsideTheTablesGiveABlankLabelAndStatusOne) {
  for (int idim : {51, 100051, -3, -1005, 999}) {
    int st = -1;
    EXPECT_EQ(pauoms_label(idim, 1, &st), pauoms_padded("")) << idim;
    EXPECT_EQ(st, 1) << idim;
  }
}

TEST_P(Labels, TheClientsUnitSetIsChecked) {
  for (int iset : {8, -1, -2, 9, 163, 100000}) {
    int st = 0;
    EXPECT_EQ(pauoms_label(1, iset, &st), pauoms_padded("")) << iset;
    EXPECT_EQ(st, 1) << iset;
  }
  // A unit code is a unit set the converter takes; its name comes from the
  // unit directory of the support file, and is blank without one.
  int st = -1;
  EXPECT_EQ(pauoms_label(1, 13, &st), pauoms_padded(GetParam() == UnitsFrom::kSupportFile ? "F" : ""));
  EXPECT_EQ(st, GetParam() == UnitsFrom::kSupportFile ? 0 : 1);  // no name, no pauoms_label
  EXPECT_EQ(pauoms_label(1, 0, &st), pauoms_padded("K"));
  EXPECT_EQ(st, 0);
}

TEST_P(Labels, NoMoreThanTheCallersLengthIsWritten) {
  int idim = 26, iset = 2, ierr = -1;
  char buf[40];
  for (int len : {0, 4, 30, 40}) {
    std::string(40, 'x').copy(buf, 40);
    pa_uom_label(&idim, &iset, &ierr, buf, len);
    const std::string got(buf, 40);
    const int n = len < 30 ? len : 30;
    EXPECT_EQ(got.substr(0, n), pauoms_padded("MM BTU/HR").substr(0, n)) << len;
    EXPECT_EQ(got.substr(n), std::string(40 - n, 'x')) << len;
    EXPECT_EQ(ierr, 0);
  }
  // A negative length or a null pauoms_label writes nothing; the status is still set.
  std::string(40, 'x').copy(buf, 40);
  ierr = -1;
  pa_uom_label(&idim, &iset, &ierr, buf, -5);
  EXPECT_EQ(std::string(buf, 40), std::string(40, 'x'));
  EXPECT_EQ(ierr, 0);
  ierr = -1;
  idim = 0;
  pa_uom_label(&idim, &iset, &ierr, nullptr, 30);
  EXPECT_EQ(ierr, 1);
  pa_uom_label(nullptr, &iset, &ierr, buf, 30);
  pa_uom_label(&idim, &iset, nullptr, buf, 30);
}

TEST_P(Labels, SubroutineFormCutsOrFillsToTheCallersLength) {
  INTEGER ierr = -1;
  FChar<6> short_label;
  PAUOMSUB(short_label.txt(), 100028, 2, ierr);
  EXPECT_EQ(short_label.view(), "BTU/LB");
  FChar<40> long_label;
  PAUOMSUB(long_label.txt(), -1, 1, ierr);
  EXPECT_EQ(long_label.view(), "KJ / M3" + std::string(33, ' '));
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(PAUOMS(0, 1, ierr).view(), pauoms_padded(""));
  EXPECT_EQ(ierr, 1);
}

}  // namespace
}  // namespace tvx
