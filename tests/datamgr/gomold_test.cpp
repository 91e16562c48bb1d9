// Core objects: saving with and without objects, flushes writing only changed
// objects and freeing every area.
#include "datamgr/gomold.hpp"

#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "dstest.hpp"

namespace tvx::fitest {
namespace {

class CoreObjects : public DataSets {
 protected:
  // An object in table entry j: a 9-integer block image in an area with the
  // 16-word head, its pointer locating no block yet.
  INTEGER make_object(int j, Str name, INTEGER base) {
    const INTEGER area = ICMGTI(gom::kHead + 40, 1);
    const INTEGER core = area + gom::kHead;
    INTEGER len = 40, ierr = 0, c = core;
    SBSGLC(len, c, 0, ierr, 0, 0, 0, 9, 0, 0, 0);
    for (INTEGER k = 1; k <= 9; ++k) cm_seti(g_sb.position(sb::kInt, 1) + k, base + k);
    cm_seti(core + gom::kLength, cm_geti(core + sb::kTotal));
    SBMISS(cm_ivec(core + gom::kPointer, dp::kLen).p);
    GomEntry& e = g_gom.e(j);
    e.used = 1;
    e.name.assign(name);
    e.core = core;
    return core;
  }
  Ptr lookup(Str name) {
    Ptr p = no_block();
    INTEGER entry = 0, st = -1, data[1] = {};
    FBINAM(kFbGet, g_gom.index, name, kFbMustExist, entry, p.data(), data, st);
    return st == 0 ? p : Ptr{};
  }
};

TEST_F(CoreObjects, SavingWithoutObjectsKeepsTheIndexAndTheMasterBlock) {
  empty_set(ds::kGom, ds::kGomHead);
  GOMOLD(kDim, m(), 0);
  Ptr p = no_block();
  INTEGER entry = 0, st = -1, data[1] = {7};
  FBINAM(kFbPut, g_gom.index, "STORED OBJECT", kFbEither, entry, p.data(), data, st);
  GOMCLS(kDim, m());  // the new index moves the header once
  const std::vector<INTEGER> master = master_;
  gom_forget();
  GOMOLD(kDim, m(), 0);
  for (const GomEntry& e : g_gom.entry) EXPECT_EQ(e.used, 0);
  data[0] = 0;
  FBINAM(kFbGet, g_gom.index, "STORED OBJECT", kFbMustExist, entry, p.data(), data, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(data[0], 7);
  GOMCLS(kDim, m());
  EXPECT_EQ(master_, master);
}

TEST_F(CoreObjects, FlushWritesChangedObjectsAndFreesEveryArea) {
  empty_set(ds::kGom, ds::kGomHead);
  GOMOLD(kDim, m(), 0);
  make_object(3, "FIRST", 100);
  make_object(7, "SECOND", 200);
  GOMCLS(kDim, m());
  for (const GomEntry& e : g_gom.entry) {
    EXPECT_EQ(e.used, 0);
    EXPECT_EQ(e.core, kUnassigned);
  }
  gom_forget();
  GOMOLD(kDim, m(), 0);
  for (auto [name, base] : {std::pair<const char*, INTEGER>{"FIRST", 100}, {"SECOND", 200}}) {
    Ptr p = lookup(name);
    ASSERT_NE(p[dp::kAddress - 1], kNone) << name;
    INTEGER len = 0, core = kUnassigned, st = -1;
    SBRDC(len, core, p.data(), st);
    for (INTEGER k = 1; k <= 9; ++k) EXPECT_EQ(cm_geti(g_sb.position(sb::kInt, 1) + k), base + k);
    CMFREI(core);
  }
}

TEST_F(CoreObjects, FlushSkipsUnchangedObjectsAndBadOrderEntries) {
  empty_set(ds::kGom, ds::kGomHead);
  GOMOLD(kDim, m(), 0);
  make_object(1, "KEPT", 0);
  g_gom.order[0] = 1;
  g_gom.order[1] = 0;
  g_gom.order[2] = 101;
  GOMFLU(3);
  EXPECT_EQ(g_gom.e(1).used, 0);
  EXPECT_EQ(lookup("KEPT"), Ptr{});  // never written, never entered
  GOMFLU(1000);                      // clamped to the table
}

}  // namespace
}  // namespace tvx::fitest
