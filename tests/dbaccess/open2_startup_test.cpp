// The open's start-up resets the blocks a session fills by copying start
// values made once (the sector tables, the correlation-set table, and the
// unit, component, named-object and method blocks). Whatever a session or a
// damaged file left in them, every byte after the start-up must be what the
// element-by-element rules of each block leave.
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "datamgr/sbsetc.hpp"
#include "dbtest.hpp"

namespace tvx::dbtest {
namespace {

// The sector tables after the start-up, by its rules, from the tables t
// held before it: no sectors, every count 0, every directory, offset and
// position unassigned, no sizing values; the other header words, the entry
// lengths and the routine's name as they were, then the start-up's name.
SbTables sector_tables_by_rules(SbTables t) {
  for (int k = 1; k <= sb::kKinds; ++k) {
    t.nsect(k) = 0;
    t.dir(k) = kUnassigned;
    t.h(sb::kDirOff + k) = kUnassigned;
    for (int s = 1; s <= sb::kMaxSectors; ++s) {
      t.count(k, s) = 0;
      t.offset(k, s) = kUnassigned;
      t.position(k, s) = kUnassigned;
    }
  }
  t.nsiz() = 0;
  for (int s = 1; s <= sb::kMaxSizing; ++s) t.sizing(s) = 0;
  t.h(sb::kSizOff) = kUnassigned;
  t.base = 0;
  t.in_arena = false;
  t.routine.assign("SBINIT");
  return t;
}

// Whether the correlation-set table holds its presets: count 0; keys,
// lengths and column 5 undefined, addresses none, core handles unassigned.
bool correlation_table_preset() {
  struct Column {
    int c;
    INTEGER value;
  };
  const Column columns[] = {{xptab::kKey, kUndefInt}, {xptab::kAddr, kNone},
                            {xptab::kLen, kUndefInt}, {xptab::kCore, kUnassigned},
                            {xptab::kSpare, kUndefInt}};
  bool all = g_xptab.count() == 0;
  for (const Column& col : columns) {
    const INTEGER* first = &g_xptab.at(col.c, 1);
    all = all && std::count(first, first + xptab::kEntries, col.value) == xptab::kEntries;
  }
  return all;
}

template <class T>
bool same_bytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A block reset to its start value holds a value made new in zeroed
// storage, in every byte an assignment writes: the bytes where two copies
// of that value, made over storage of all zeros and of all ones, agree
// (padding keeps what the storage held, so a scribbled block may differ
// there and nowhere else).
template <class T>
bool at_start(const T& block) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::vector<unsigned char> fresh(sizeof(T), 0), zeros(sizeof(T), 0), ones(sizeof(T), 0xff);
  const T* made = ::new (fresh.data()) T();
  // Trivially copyable: the bytes of either buffer are a T to assign to.
  *std::launder(reinterpret_cast<T*>(zeros.data())) = *made;
  *std::launder(reinterpret_cast<T*>(ones.data())) = *made;
  const auto* have = reinterpret_cast<const unsigned char*>(&block);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    if (zeros[i] == ones[i] && have[i] != fresh[i]) return false;
  return true;
}

class Open2StartUp : public CaseFiles {
 protected:
  // Runs the start-up and checks each block it copies into against its rules.
  static void start_up_and_check(const char* after) {
    const SbTables sb_expected = sector_tables_by_rules(g_sb);
    SYINIT();
    EXPECT_TRUE(same_bytes(g_sb, sb_expected)) << after;
    EXPECT_TRUE(correlation_table_preset()) << after;
    EXPECT_TRUE(at_start(g_unds)) << after;
    EXPECT_TRUE(at_start(g_un)) << after;
    EXPECT_TRUE(at_start(g_co)) << after;
    EXPECT_TRUE(at_start(g_gom)) << after;
    EXPECT_TRUE(at_start(g_thm)) << after;
    EXPECT_TRUE(at_start(g_ths)) << after;
    EXPECT_TRUE(at_start(g_lkm)) << after;
    // The component family's start-up also takes back what the open
    // published: the same words as a new family's.
    EXPECT_TRUE(at_start(g_cof)) << after;
  }
};

TEST_F(Open2StartUp, CopiedStartValuesEqualTheRulesAfterASessionAndAfterDamage) {
  // A session that fills every one of them: the sample with its units
  // and streams opened, every family read (units made current, sectors
  // loaded), left open as a dropped database leaves it.
  open(build("gas", sample_gas_plant(support_stem())));
  ASSERT_FALSE(snapshot().empty());
  ASSERT_GT(g_xptab.count(), 0);
  ASSERT_NE(g_un.index, kUnassigned);
  ASSERT_GT(g_co.nc1(), 0);
  start_up_and_check("after a session");

  scribble_start_blocks();
  start_up_and_check("after every byte was overwritten");

  // A unit's load resets its bank by the same kind of copy.
  for (UnBank& bank : g_un.banks) {
    std::memset(static_cast<void*>(&bank), 0xa5, sizeof bank);
    bank.reset();
    EXPECT_TRUE(at_start(bank));
  }

  // Nothing of either survives into the next open: it reads as the first.
  const std::string stem = build("small", small_spec());
  open(stem);
  const std::string again = snapshot();
  SYINIT();
  open(stem);
  EXPECT_EQ(snapshot(), again);
  close();
}

}  // namespace
}  // namespace tvx::dbtest
