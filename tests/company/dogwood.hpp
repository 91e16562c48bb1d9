// Units installed from the source table, a fresh arena and a Dogwood block
// whose run has begun: the start of every Dogwood adapter test.
#pragma once

#include "company/brinit.hpp"
#include "datamgr/cminit.hpp"
#include "runtime/cpu.hpp"
#include "tests/runtime/dm_units.hpp"

namespace tvx::pkgtest {

class DogwoodRun : public UnitTables {
 protected:
  void SetUp() override {
    UnitTables::SetUp();
    CMINIT(0, 0, 0);
    INTEGER reset = -1, unused = 0;
    INIDAT(reset, unused);
    g_brblk = DogwoodBlock{};
  }
};

}  // namespace tvx::pkgtest
