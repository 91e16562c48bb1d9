// The keyword-table engine of the unit-operation readers, through a reader
// defined here: the sources, count rules, kinds and hooks the readers of the
// other unit classes build on.
#include "dbaccess/uoread.hpp"

#include "datamgr/uoplod.hpp"

#include <gtest/gtest.h>

#include "uotest.hpp"

namespace tvx::uotest {
namespace {

constexpr INTEGER kCountWord = 95, kVector = 126;

int g_prepared = 0;

bool count_prepare(UoQuery& q) {
  ++g_prepared;
  return !feq(q.args.attr, "Stop");
}

void answer_fallback(UoQuery& q) {
  q.args.nval = 0;
  q.args.ierr = 7;
}

void second_name(UoQuery& q, const UoKey&) {
  FChar<pa::kCompNameLen> name;
  if (!uo_comp_name(q.args.nval, name)) q.fail();
  q.put_text(1, name);
  q.args.nval = 1;
}

constexpr UoKey kKeys[] = {
    uo_int("Count", uo_int_at(kCountWord, 6)),
    {.name = "Truncated", .kind = pa::kInteger, .at = uo_real_at(kCountWord, 5)},
    {.name = "Undefined", .kind = pa::kInteger, .at = uo_real_at(kCountWord, 6)},
    {.name = "Vector", .dim = 1, .at = uo_real_at(kVector, 1), .count = UoCount::kFromInt, .n = 9,
     .count_at = uo_int_at(kCountWord, 6)},
    {.name = "Negative", .at = uo_real_at(kVector, 1), .count = UoCount::kFromInt, .n = 9,
     .count_at = uo_int_at(kCountWord, 7)},
    {.name = "Fixed", .dim = 4, .at = uo_real_at(kVector, 2), .count = UoCount::kFixed, .n = 3},
    uo_real("Outside", 1, uo_real_at(4000, 1)),
    uo_int("System", uo_sys(7, 1)),
    uo_int("IntSector", uo_int_sec(1, 1)),
    uo_real("RealSector", 0, uo_real_sec(1, 1)),
    {.name = "Gauge", .dim = 4, .at = uo_real_at(kVector, 2), .from = 5},
    uo_const("Flag", 2.0, pa::kInteger),
    {.name = "Name", .kind = pa::kText, .src = UoSrc::kCustom, .len = 16, .fn = second_name},
};

constexpr UoReader kTest = {.type = 10002,
                            .word = "MIXER",
                            .keys = kKeys,
                            .prepare = count_prepare,
                            .fallback = answer_fallback,
                            .map_undef_int = true,
                            .undef_int_as = -1};

class Engine : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = small_spec();
    add_unit(s, "M-1", 10002, record(4));
    add_unit(s, "M-2", 10002, record(12));
    open_counted(s);
    g_prepared = 0;
  }

  static UnitRecord record(INTEGER count) {
    UnitParts p;
    tag_ints(p, kCountWord, 8);
    p.int_at(kCountWord, 6) = count;
    p.int_at(kCountWord, 7) = -3;
    // Reals 5 and 6: words 9 to 12 of the part, after the integers.
    p.set_real_at(kCountWord, 5, -7.9);
    p.set_real_at(kCountWord, 6, kUndefReal);
    tag_reals(p, kVector, 12);
    UnitRecord r = unit_record();
    r.real_item(1, 1) = 41.5;
    r.real_item(1, 2) = 42.5;
    r.int_word(1, 1) = 4711;
    return unit_with_parts(r, p);
  }

  static Answer read(Str attr, Str id, INTEGER iuom = 1) {
    Answer a;
    a.r.assign(20, kGuardReal);
    a.i.assign(20, kGuardInt);
    std::string text(20 * 16, kGuardChar);
    a.itype = pa::kReal;
    a.ierr = 0;  // as the dispatcher presets it
    a.nval = 0;
    uo_read(kTest, {attr, id, {a.r.data(), 20}, {a.i.data(), 20}, {text.data(), 20, 16}, a.lcval,
                    a.nval, a.itype, iuom, a.idim, a.ierr});
    for (int k = 0; k < 20; ++k) a.c.push_back(text.substr(static_cast<std::size_t>(16 * k), 16));
    return a;
  }
};

TEST_F(Engine, IntegersFromIntegerAndRealLocations) {
  Answer a = read("Count", "M-1");
  EXPECT_EQ(a.itype, pa::kInteger);
  EXPECT_EQ(a.idim, 0);
  EXPECT_EQ(a.i[0], 4);
  a = read("Truncated", "M-1");
  EXPECT_EQ(a.i[0], -7);
  // The undefined marker of a real location, replaced as the reader says.
  a = read("Undefined", "M-1");
  EXPECT_EQ(a.i[0], -1);
  EXPECT_EQ(a.ierr, 0);
  EXPECT_EQ(read("Flag", "M-1").i[0], 2);
  EXPECT_EQ(read("System", "M-1").i[0], 700);
  EXPECT_EQ(read("IntSector", "M-1").i[0], 4711);
  EXPECT_EQ(read("RealSector", "M-1").r[0], 41.5);
}

TEST_F(Engine, CountsFromTheRecordAreCutToTheirLimit) {
  Answer a = read("Vector", "M-1", 2);
  EXPECT_EQ(a.ierr, 0);
  ASSERT_EQ(a.nval, 4);
  for (INTEGER w = 1; w <= 4; ++w)
    EXPECT_NEAR(a.r[static_cast<std::size_t>(w - 1)], converted(real_tag(kVector, w), 1, 1, 2), 1e-9);
  EXPECT_EQ(a.r[4], kGuardReal);
  a = read("Vector", "M-2");
  EXPECT_EQ(a.ierr, 1);
  ASSERT_EQ(a.nval, 9);
  EXPECT_EQ(a.r[8], real_tag(kVector, 9));
  EXPECT_EQ(a.r[9], kGuardReal);
  a = read("Negative", "M-1");
  EXPECT_EQ(a.nval, 0);
  EXPECT_EQ(a.r[0], kGuardReal);
  a = read("Fixed", "M-1");
  ASSERT_EQ(a.nval, 3);
  EXPECT_EQ(a.r[2], real_tag(kVector, 4));
}

TEST_F(Engine, ALocationTheRecordDoesNotHoldReadsAsUndefinedWithStatusOne) {
  const Answer a = read("Outside", "M-1", 2);
  EXPECT_EQ(a.ierr, 1);
  EXPECT_EQ(a.nval, 1);
  EXPECT_EQ(a.r[0], 0.0);
  EXPECT_EQ(pin_level(unit_of("M-1")), 0);
}

TEST_F(Engine, ValuesStoredInAnotherUnitSetConvertFromIt) {
  const Answer a = read("Gauge", "M-1", 2);
  EXPECT_NEAR(a.r[0], converted(real_tag(kVector, 2), 4, 5, 2), 1e-9);
  EXPECT_NE(converted(real_tag(kVector, 2), 4, 5, 2), converted(real_tag(kVector, 2), 4, 1, 2));
}

TEST_F(Engine, HooksRunAfterTheBindingAndBeforeTheRelease) {
  Answer a = read("Stop", "M-1");
  EXPECT_EQ(g_prepared, 1);
  EXPECT_EQ(a.nval, 1);  // the frame's preset; nothing matched
  EXPECT_EQ(pin_level(unit_of("M-1")), 0);
  a = read("Unknown", "M-1");
  EXPECT_EQ(g_prepared, 2);
  EXPECT_EQ(a.ierr, 7);
  EXPECT_TRUE(lines().empty());
  // Identifier and class failures come first.
  read("Count", "NOPE");
  EXPECT_EQ(g_prepared, 2);
}

TEST_F(Engine, TextsByCustomFunctions) {
  // The value count on entry is the key's: 1, which names component 1.
  const Answer a = read("Name", "M-1");
  EXPECT_EQ(a.itype, pa::kText);
  EXPECT_EQ(a.lcval, 16);
  EXPECT_EQ(a.c[0], padded(sample_components()[0].id, 16));
}

TEST_F(Engine, RealDataAndDescriptorTableOfTheBinding) {
  INTEGER status = 0;
  UOPLOD(unit_of("M-1"), 2, status);
  REAL v = 0.0;
  ASSERT_TRUE(uo_real_data(2, v));
  EXPECT_EQ(v, 42.5);
  EXPECT_FALSE(uo_real_data(0, v));
  EXPECT_FALSE(uo_real_data(g_un.bank(un::kReader).bind.total[unb::kReal - 1] + 1, v));
  const INTEGER* table = nullptr;
  INTEGER words = 0;
  ASSERT_TRUE(uo_vat_table(table, words));
  EXPECT_EQ(words, 8);
  UNFREE(unit_of("M-1"), 0);

  FChar<pa::kCompNameLen> name;
  EXPECT_FALSE(uo_comp_name(0, name));
  EXPECT_FALSE(uo_comp_name(g_paidx.ncomp + 1, name));
  EXPECT_TRUE(fblank(name));
}

}  // namespace
}  // namespace tvx::uotest
