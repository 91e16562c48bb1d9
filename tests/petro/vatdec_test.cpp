// Variable-table descriptors: every field decoded, undefined words flagged, and
// the sector offset of a decoded segment (hand-worked descriptors).
#include "petro/vatdec.hpp"

#include <gtest/gtest.h>

#include "tests/dbaccess/untest.hpp"

namespace tvx {
namespace {

// Descriptor 1: type 2, segment 37, offset 15, element 8, option digits
// 1 2 3 4 5 . 7 (the tens digit 6 is not an option digit), extra word 11.
// Descriptor 2: every word undefined but the element.
constexpr INTEGER kTable[8] = {200370015, 8, 1234567, 11, kUndefInt, 5, kUndefInt, 3};

TEST(Vatdec, DecodesEveryFieldOfADescriptor) {
  g_vatw = AttrDescWords{};
  INTEGER flag = -1;
  VATDEC(1, kTable, 8, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(g_vatw.type, 2);
  EXPECT_EQ(g_vatw.segment, 37);
  EXPECT_EQ(g_vatw.offset, 15);
  EXPECT_EQ(g_vatw.element, 8);
  EXPECT_EQ(g_vatw.digit, (std::array<INTEGER, 6>{1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(g_vatw.extra, 11);
}

TEST(Vatdec, UndefinedWordsSetTheFlagAndKeepWhatTheyWouldHaveGiven) {
  g_vatw = AttrDescWords{};
  INTEGER flag = 0;
  VATDEC(1, kTable, 8, flag);
  VATDEC(2, kTable, 8, flag);
  EXPECT_EQ(flag, 1);
  // Words 1 and 3 undefined: type, segment, offset and digits as before.
  EXPECT_EQ(g_vatw.type, 2);
  EXPECT_EQ(g_vatw.segment, 37);
  EXPECT_EQ(g_vatw.offset, 15);
  EXPECT_EQ(g_vatw.digit, (std::array<INTEGER, 6>{1, 2, 3, 4, 5, 7}));
  // Word 2 defined, word 4 always copied.
  EXPECT_EQ(g_vatw.element, 5);
  EXPECT_EQ(g_vatw.extra, 3);

  // A descriptor that is not wholly in the table reads as undefined.
  VATDE2(2, kTable, 7, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(g_vatw.element, 5);
  VATDEC(3, kTable, 8, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(g_vatw.extra, kUndefInt);
}

TEST(Vatdec, FieldsOneByOne) {
  g_vatw = AttrDescWords{};
  const INTEGER want[12] = {0, 2, 37, 15, 8, 1, 2, 3, 4, 5, 7, 11};
  for (INTEGER field = 1; field <= 11; ++field) {
    INTEGER status = -1;
    EXPECT_EQ(IVATGT(field, 1, kTable, 8, status), want[field]) << field;
    EXPECT_EQ(status, 0) << field;
  }
  for (INTEGER field : {0, 12, -1}) {
    INTEGER status = 0;
    EXPECT_EQ(IVATGT(field, 1, kTable, 8, status), 0) << field;
    EXPECT_EQ(status, 1) << field;
  }
  INTEGER status = 0;
  EXPECT_EQ(IVATGT(4, 3, kTable, 8, status), 0);
  EXPECT_EQ(status, 1);
  // The descriptor words are not touched.
  EXPECT_EQ(g_vatw.segment, 0);
  EXPECT_EQ(g_vatw.element, 0);
}

class VatSector : public fitest::UnitRecords {};

TEST_F(VatSector, SectorOffsetOfTheDecodedSegmentInTheBoundRecord) {
  UnitRecord r;
  r.dps.push_back(unit_no_block());
  // Descriptors naming real sectors 3, 0 and 9 (absent).
  r.vat = {30000, 1, 0, 0, 0, 1, 0, 0, 90000, 1, 0, 0};
  for (int n = 1; n <= 23; ++n) r.sys_word(n, 1) = n;
  for (int j = 1; j <= 3; ++j)
    for (int w = 1; w <= 4; ++w) r.real_item(j, w) = 10.0 * j + w;
  UnitDef u;
  u.id = "R-1";
  u.data = r;
  const INTEGER unit = unit_add(u);
  for (INTEGER mode : {2, 3}) {
    INTEGER status = 0;
    UOPLOD(unit, mode, status);
    const UnBinding& b = g_un.bank(un::kReader).bind;
    const INTEGER* vat = cm_iptr(b.vat + 1);
    INTEGER flag = 0;
    VATDEC(1, vat, 12, flag);
    ASSERT_EQ(flag, 0);
    const INTEGER off = IVATV();
    for (int w = 1; w <= 4; ++w)
      EXPECT_EQ(cm_getr(b.base[unb::kReal - 1] + off + w), 30.0 + w) << mode;
    VATDEC(2, vat, 12, flag);
    EXPECT_EQ(IVATV(), 0);
    VATDEC(3, vat, 12, flag);
    EXPECT_EQ(IVATV(), 0);
    UNFREE(unit, 0);
  }
  // Bound up to the system sectors only: no real sector to name.
  INTEGER status = 0;
  UOPLOD(unit, 0, status);
  INTEGER flag = 0;
  VATDEC(1, cm_iptr(g_un.bank(un::kReader).bind.vat + 1), 12, flag);
  EXPECT_EQ(IVATV(), 0);
  UNFREE(unit, 0);
}

}  // namespace
}  // namespace tvx
