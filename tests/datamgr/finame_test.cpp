// File names: split into parts and built from parts and defaults, with parts
// that do not fit never cut (hand-worked cases).
#include "datamgr/finame.hpp"

#include <gtest/gtest.h>

#include <string>

#include "datamgr/fiinit.hpp"

namespace tvx {
namespace {

class Names : public ::testing::Test {
 protected:
  void SetUp() override { FIINIT(); }
  void TearDown() override { FIINIT(); }
};

struct Split {
  const char* spec;
  const char* dir;
  const char* name;
  const char* ext;
  INTEGER ierr;
};

TEST_F(Names, SplitAndCheckTheParts) {
  const Split cases[] = {
      {"C:\\dir\\name.ext", "C:\\dir\\", "name", ".ext", 0},
      {"name.", "", "name", "", 0},
      {"a:b:c", "a:b:", "c", "", 1},
      {"/home/user/db/case.tvx", "/home/user/db/", "case", ".tvx", 0},
      {"./case", "./", "case", "", 0},
      {"../up/case.x", "../up/", "case", ".x", 0},
      {"rel/dir/", "rel/dir/", "", "", 0},
      {"\\\\server\\share\\f.d", "\\\\server\\share\\", "f", ".d", 0},
      {"C:case", "C:", "case", "", 0},
      {"a.b.c", "", "a.b", ".c", 0},
      {"my case.db", "", "my case", ".db", 0},
      {"x<y.z", "", "x<y", ".z", 1},
      {"dir//name", "dir//", "name", "", 1},
      {"///x", "///", "x", "", 1},
      {"n.e|x", "", "n", ".e|x", 1},
      {"   ", "", "", "", 0},
      {"name\t.x", "", "name\t", ".x", 1},
  };
  for (const Split& c : cases) {
    char d[40], n[40], e[40];
    INTEGER ierr = -1;
    FIPARS(c.spec, Txt(d, 40), Txt(n, 40), Txt(e, 40), ierr);
    EXPECT_EQ(ftrim(Str(d, 40)), c.dir) << c.spec;
    EXPECT_EQ(ftrim(Str(n, 40)), c.name) << c.spec;
    EXPECT_EQ(ftrim(Str(e, 40)), c.ext) << c.spec;
    EXPECT_EQ(ierr, c.ierr) << c.spec;
  }
}

TEST_F(Names, PartThatDoesNotFitIsNeverCut) {
  char d[8], n[4], e[4];
  INTEGER ierr = 0;
  FIPARS("/tmp/longname.ext", Txt(d, 8), Txt(n, 4), Txt(e, 4), ierr);
  EXPECT_EQ(ierr, kFiNameLong);
  EXPECT_EQ(Str(d, 8), "/tmp/   ");
  EXPECT_EQ(Str(n, 4), "    ");
  EXPECT_EQ(Str(e, 4), ".ext");
}

TEST_F(Names, BuildFromPartsAndDefaults) {
  char r[40];
  INTEGER ierr = -1;
  auto name = [&](Str spec, Str dir, Str nm, Str ext1, Str ext2, bool ldef) {
    FINAME(Txt(r, 40), spec, dir, nm, ext1, ext2, ldef, ierr);
    return std::string(ftrim(Str(r, 40)));
  };
  // The fifth argument, not the fourth, gives the extension.
  EXPECT_EQ(name(" ", "C:\\db\\", "case", ".x", "tx", true), "C:\\db\\case.tx");
  EXPECT_EQ(ierr, 0);
  // Parts of the given name come first.
  EXPECT_EQ(name("/a/b.c", "/d/", "e", "", ".f", true), "/a/b.c");
  EXPECT_EQ(name("b", "/d/", "e", "", ".f", true), "/d/b.f");
  // Defaults only when asked for.
  EXPECT_EQ(name(" ", " ", "case", " ", " ", true), "case.inp");
  EXPECT_EQ(name(" ", " ", "case", " ", " ", false), "case");
  INTEGER e = -1;
  FIDFLT("/data/", "run", "out", e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(name(" ", " ", " ", " ", " ", true), "/data/run.out");
  FIDFLT(" ", " ", ".lst", e);
  EXPECT_EQ(name("x", " ", " ", " ", " ", true), "/data/x.lst");
  // A name longer than the result is an error, not a shorter name.
  char small[8];
  FINAME(Txt(small, 8), "/data/abc.txt", " ", " ", " ", " ", false, ierr);
  EXPECT_EQ(ierr, kFiNameLong);
  EXPECT_EQ(Str(small, 8), "        ");
}

TEST_F(Names, DefaultThatDoesNotFitIsLeftUnchanged) {
  INTEGER e = 0;
  FIDFLT(std::string(kFiNameLen + 1, 'd'), "n", " ", e);
  EXPECT_EQ(e, kFiNameLong);
  EXPECT_TRUE(fblank(g_fi.ddir));
  EXPECT_EQ(ftrim(g_fi.dname), "n");
  EXPECT_EQ(ftrim(g_fi.dext), ".inp");
}

}  // namespace
}  // namespace tvx
