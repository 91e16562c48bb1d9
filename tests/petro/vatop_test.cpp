// Unit attribute get and put: descriptors encoded back, the same values from
// the loaded sections and from the stored record, element descriptors of a
// vector attribute, and the statuses of bad requests (hand-built record).
#include "petro/vatop.hpp"

#include <gtest/gtest.h>

#include "datamgr/unset.hpp"
#include "petro/speuop.hpp"
#include "petro/speval.hpp"
#include "petro/vatdec.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/erabrt.hpp"
#include "tests/dbaccess/untest.hpp"
#include "tools/lib/tvxattr.hpp"

namespace tvx {
namespace {

// Message lines shown, kept instead of displayed.
std::string g_shown;
void keep_lines(INTEGER n, const MsgLine* lines, INTEGER) {
  for (INTEGER i = 0; i < n; ++i) g_shown += std::string(lines[i].view()) + "\n";
}

// The builder's attribute table (tools/lib/tvxattr.hpp lists its descriptors).
const std::vector<INTEGER> kVat = unit_attr_table();
const INTEGER kVatWords = static_cast<INTEGER>(kVat.size());

class VatOp : public fitest::UnitRecords {
 protected:
  INTEGER unit_ = 0;
  void SetUp() override {
    UnitRecords::SetUp();
    UnitDef u;
    u.id = "A-1";
    u.data = unit_attr_record();
    unit_ = unit_add(u);
  }
  void load() {
    INTEGER st = 0;
    UOPLOD(unit_, 3, st);
  }
  void unload() {
    UNFREE(unit_, 0);
    g_un.pos(un::kReader).unit = 0;
    g_un.bank(un::kReader).reset();
  }
};

TEST(Vatenc, ReproducesADecodedDescriptorWithTheTensDigitZero) {
  const INTEGER src[4] = {200370015, 8, 1234567, 11};
  INTEGER flag = 0;
  VATDEC(1, src, 4, flag);
  ASSERT_EQ(flag, 0);
  INTEGER out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  INTEGER st = -1;
  VATENC(2, out, 8, st);
  EXPECT_EQ(st, 0);
  const INTEGER want[8] = {7, 7, 7, 7, 200370015, 8, 1234507, 11};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], want[i]) << i;
  // Outside the table, or a field that does not fit its place: status 1,
  // table untouched.
  VATENC(3, out, 8, st);
  EXPECT_EQ(st, 1);
  g_vatw.digit[2] = 12;
  VATENC(1, out, 8, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(out[0], 7);
}

TEST_F(VatOp, MemoryAndStoredGiveTheSameValues) {
  struct Case {
    INTEGER n, selector;
    REAL real;
    INTEGER integer;
  };
  // Real sector 2 item w holds 2 + w/4; integer sector 2 word w holds 100 + w.
  const Case cases[] = {{1, 1, 2.5, 0}, {1, 2, 2.75, 0}, {2, 1, 0.0, 103}, {2, 2, 0.0, 103}};
  for (bool memory : {true, false}) {
    if (memory) load();
    for (const Case& c : cases) {
      INTEGER flag = 0;
      VATDEC(c.n, kVat.data(), kVatWords, flag);
      INTEGER iv = 0, st = -1;
      REAL rv = 0.0;
      VTSEGT(c.selector, unit_, iv, rv, st);
      EXPECT_EQ(st, 0) << memory << " " << c.n;
      EXPECT_EQ(rv, c.real) << memory << " " << c.n << " " << c.selector;
      EXPECT_EQ(iv, c.integer) << memory << " " << c.n;
    }
    // An element past the sector: status 1, outputs untouched.
    g_vatw.element = 99;
    INTEGER iv = -4, st = 0;
    REAL rv = -4.0;
    VTSEGT(1, unit_, iv, rv, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(rv, -4.0);
    if (memory) unload();
  }
}

TEST_F(VatOp, PutThenGetOnBothPaths) {
  for (bool memory : {true, false}) {
    if (memory) load();
    const REAL put = memory ? 41.5 : 42.5;
    REAL v = put;
    INTEGER st = -1;
    VATOP(unit_, 3, 2, v, st, 1);
    EXPECT_EQ(st, 0) << memory;
    v = 0.0;
    VATGET(unit_, 3, 2, v, st);
    EXPECT_EQ(st, 0) << memory;
    EXPECT_EQ(v, put) << memory;
    // A neighbour is untouched.
    VATGET(unit_, 3, 1, v, st);
    EXPECT_EQ(v, 31.0) << memory;
    // Bad elements: status 1 and the get preset.
    for (INTEGER e : {0, -1, 7}) {
      v = 1.0;
      VATGET(unit_, 3, e, v, st);
      EXPECT_EQ(st, 1) << memory << " " << e;
      EXPECT_EQ(v, kVatNoValue);
    }
    if (memory) unload();
  }
}

TEST_F(VatOp, StoredGetDecodesTheElementDescriptor) {
  REAL v = 0.0;
  INTEGER st = -1;
  VATGET(unit_, 3, 3, v, st);  // element 3: descriptor 3's words 3 and 4
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 33.0);
  EXPECT_EQ(g_vatw.segment, 3);
  EXPECT_EQ(g_vatw.digit, (std::array<INTEGER, 6>{1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(g_vatw.extra, 9);
  // Element 5: word 3 undefined registers 1100000016.
  const MsgSink was = g_msg_sink;
  g_msg_sink = keep_lines;
  g_shown.clear();
  VATGET(unit_, 3, 5, v, st);
  g_msg_sink = was;
  EXPECT_EQ(st, 1);
  // Message 1100000016 (data/tarvx.err).
  EXPECT_NE(g_shown.find("DESCRIPTOR OF THE ELEMENT IS UNDEFINED"), std::string::npos) << g_shown;
  // A put writes the element's descriptor words from the descriptor words.
  g_vatw.digit = {0, 0, 0, 0, 0, 3};
  g_vatw.extra = 77;
  v = 1.0;
  VATOP(unit_, 3, 5, v, st, 1);
  EXPECT_EQ(st, 0);
  VATGET(unit_, 3, 5, v, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, 1.0);
  EXPECT_EQ(g_vatw.digit[5], 3);
  EXPECT_EQ(g_vatw.extra, 77);
  // An undefined descriptor and a missing one: status 1.
  for (INTEGER n : {5, 99, 0}) {
    VATGET(unit_, n, 1, v, st);
    EXPECT_EQ(st, 1) << n;
  }
}

// The unit-attribute operand of a spec read through the descriptor table.
TEST_F(VatOp, SpecOperandThroughEachDescriptorType) {
  struct Case {
    INTEGER which, attribute, element, selector;
    REAL want;
  };
  // Real sector 2 item w holds 2 + w/4, integer sector 2 word 3 holds 103,
  // real sector 3 item w holds 30 + w.
  const REAL undef = kVatNoValue;
  const Case cases[] = {
      {0, 1, 0, 2, 2.5},    // real pair, option digit 6 = 1: the first real
      {0, 6, 0, 1, 2.5},    // option digit 6 = 2: the caller's selector 1
      {0, 6, 0, 2, 2.75},   //   and any other selector: the second real
      {0, 7, 0, 1, 2.75},   // option digit 6 = 0: the second real
      {0, 2, 0, 1, 103.0},  // an integer gives its value
      {0, 8, 0, 1, undef},  // the undefined integer gives the undefined real
      {0, 3, 4, 1, 34.0},   // a real vector element
      {0, 10, 0, 1, 2.75},  // an alias of attribute 9: not converted
      {0, 5, 0, 1, undef},  // undefined descriptor
      {0, 99, 0, 1, undef}, // no such descriptor
      {2, 1, 0, 1, undef},  // word 3 names no unit
  };
  for (bool memory : {true, false}) {
    if (memory) load();
    for (const Case& c : cases) {
      INTEGER rec[spw::kOperandLen] = {};
      rec[spw::kKind - 1] = opk::kUnitAttr;
      rec[spw::kWhich - 1] = c.which;
      rec[spw::kUnit - 1] = unit_;
      rec[uop::kItem - 1] = c.attribute;
      rec[uop::kElement - 1] = c.element;
      INTEGER iv = 0;
      REAL v = 0.0;
      SPEUOP(c.selector, 1, rec, spw::kOperandLen, iv, v, 0.0);
      EXPECT_EQ(v, c.want) << memory << " attribute " << c.attribute << " selector " << c.selector;
      if (c.attribute == 2) {
        EXPECT_EQ(iv, 103);
      }
    }
    // An alias of attribute 7 gives its value in the input set (class 1).
    INTEGER rec[spw::kOperandLen] = {};
    rec[spw::kUnit - 1] = unit_;
    rec[uop::kItem - 1] = 11;
    INTEGER iv = 0;
    REAL v = 0.0;
    SPEUOP(1, 1, rec, spw::kOperandLen, iv, v, 0.0);
    EXPECT_EQ(v, DMCONV(2.75, 1, 1, 5)) << memory;
    if (memory) unload();
  }
}

TEST(Speuop, AliasConversionByTheTargetAttribute) {
  struct Case {
    INTEGER k, dim;
  };
  for (Case c : {Case{1, 26}, Case{2, 1}, Case{8, 1}, Case{9, 0}, Case{10, 0}, Case{11, 1},
                 Case{14, 1}, Case{15, 36}, Case{16, 12}, Case{17, 0}, Case{20, 2}, Case{21, 2},
                 Case{22, 5}, Case{23, 5}, Case{24, 0}, Case{0, 0}})
    EXPECT_EQ(uop_alias_dim(c.k), c.dim) << c.k;
}

}  // namespace
}  // namespace tvx
