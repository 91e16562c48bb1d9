// Case save and close: open, close and open again give the same answers,
// the files stay structurally sound and hold the same data, the problem
// master block stays where the group description record says, a changed
// family is written back, and a read-only close writes nothing.
#include "dbaccess/t8clsf.hpp"

#include <algorithm>

#include "datamgr/d1olds.hpp"
#include "datamgr/syinit.hpp"
#include "runtime/dmconv.hpp"
#include "dbtest.hpp"

namespace tvx::dbtest {
namespace {

class T8clsf : public CaseFiles {};

TEST_F(T8clsf, OpenCloseOpenGivesTheSameAnswers) {
  const std::string stem = build("gas", sample_gas_plant(support_stem()));
  const auto master = recorded_master(stem);
  const std::string built = dump_database(stem);
  std::string first;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    open(stem);
    const std::string now = snapshot();
    if (cycle == 1)
      first = now;
    else
      EXPECT_EQ(now, first) << "cycle " << cycle;
    close();
    const GroupCheck c = check_database(stem);
    EXPECT_TRUE(c.ok()) << c.problems.front();
    EXPECT_GT(c.blocks, 50);
    // Nothing changed: the files hold the same data, and the problem master
    // block is where the group description record says.
    EXPECT_EQ(dump_database(stem), built) << "cycle " << cycle;
    EXPECT_EQ(recorded_master(stem), master);
  }
}

// A change to a family while the database is open is written back by the
// close: the case status block, a stream record and the problem directory.
TEST_F(T8clsf, ChangesAreSavedByTheClose) {
  const std::string stem = build("gas", sample_gas_plant(support_stem()));
  open(stem);
  g_cstat.w(cstat::kSolution) = 0;
  g_pdir.w(pdir::kThinit) = 4321;
  SRSET(ISRNO("GAS"), 0);
  cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), 311.5);
  SRFREE(ISRNO("GAS"), 0);
  close();
  EXPECT_TRUE(check_database(stem).ok());
  open(stem);
  EXPECT_EQ(g_cstat.w(cstat::kSolution), 0);
  EXPECT_EQ(g_pdir.w(pdir::kThinit), 4321);
  ISRNAM(ISRNO("GAS"));
  EXPECT_EQ(cm_getr(g_head.cur(sr::kView).rh(sr::kRhTemp)), 311.5);
}

// The unit control words and reals live in block 6 of DM2: written by the
// close, forgotten, restored equal by the next open (over the support file's
// values, which the open restores first).
TEST_F(T8clsf, UnitControlWordsAndRealsRoundTrip) {
  const std::string stem = build("gas", small_spec());
  open(stem);
  ASSERT_NE(g_dm2.control, kUnassigned);
  for (int k = 0; k < dmtab::kCtlWords; ++k) g_dmtab.ctl[k] = 700 + k;
  for (int k = 0; k < dmtab::kCtlReals; ++k) g_dmtab.ctlr[k] = 0.25f * static_cast<SINGLE>(k + 1);
  close();
  EXPECT_TRUE(check_database(stem).ok());
  std::fill(std::begin(g_dmtab.ctl), std::end(g_dmtab.ctl), -1);
  std::fill(std::begin(g_dmtab.ctlr), std::end(g_dmtab.ctlr), -1.0f);
  open(stem);
  for (int k = 0; k < dmtab::kCtlWords; ++k) EXPECT_EQ(g_dmtab.ctl[k], 700 + k) << k;
  for (int k = 0; k < dmtab::kCtlReals; ++k) EXPECT_EQ(g_dmtab.ctlr[k], 0.25f * static_cast<SINGLE>(k + 1)) << k;
  close();
}

// A database attached read-only is cleared at close, never written.
TEST_F(T8clsf, ReadOnlyCloseWritesNothing) {
  const std::string stem = build("gas", sample_gas_plant(support_stem()));
  const std::vector<std::string> before = file_bytes(stem);
  SYINIT();
  INTEGER handle = 0;
  T8OLDF(handle, stem + ".tx", 0, t8::kReadOnly);
  T8FIX();
  EXPECT_EQ(g_t8case.case_name.view(), "BASECASE    ");
  EXPECT_EQ(IUNNOU(), 6);  // T-100 with its sub-units and record unit
  g_cstat.w(cstat::kSolution) = 0;
  T8CLSF(t8::kKeep);
  EXPECT_FALSE(t8_database_open());
  EXPECT_FALSE(g_cof.loaded);
  EXPECT_FALSE(g_unds.loaded);
  EXPECT_EQ(g_head.case_index, kUnassigned);
  EXPECT_EQ(file_bytes(stem), before);
}

// With no database attached the close does nothing.
TEST_F(T8clsf, NothingToClose) {
  SYINIT();
  T8CLSF(t8::kKeep);
  T8CLSC();
  EXPECT_FALSE(t8_database_open());
}

}  // namespace
}  // namespace tvx::dbtest
