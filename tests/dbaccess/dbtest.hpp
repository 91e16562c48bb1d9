// Shared fixture of the case open and close tests: databases written by the
// database builder into a temporary folder, opened with the installed
// message and support files, and a snapshot of what every record family
// answers after an open.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "datamgr/bpolds.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entcls.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/gomold.hpp"
#include "datamgr/lpolds.hpp"
#include "datamgr/rgolds.hpp"
#include "datamgr/rwolds.hpp"
#include "datamgr/rxset.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "datamgr/unolds.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/vsolds.hpp"
#include "datamgr/vsset.hpp"
#include "dbaccess/open2.hpp"
#include "dbaccess/t8clsf.hpp"
#include "runtime/dmconv.hpp"
#include "thermo/copnum.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/tholds.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxcheck.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {

inline std::string support_stem() { return std::string(TVX_DATA_DIR) + "/tarvx.sp"; }
inline std::string work_dir() { return std::string(TVX_DATA_DIR) + "/"; }

// A small database: three of the sample's components, one method set, two
// streams, no units, solved and complete.
inline DatabaseSpec small_spec() { return small_gas_plant(support_stem()); }

// The bytes of the three files of a database.
inline std::vector<std::string> file_bytes(const std::string& stem) {
  std::vector<std::string> all;
  for (int u = 1; u <= 3; ++u) {
    std::ifstream in(database_file(stem, u), std::ios::binary);
    all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

// Words 5 and 6 of the group description record: the problem master
// block's length and address as recorded.
inline std::pair<INTEGER, INTEGER> recorded_master(const std::string& stem) {
  std::ifstream in(database_file(stem, 1), std::ios::binary);
  INTEGER w[6] = {};
  in.read(reinterpret_cast<char*>(w), sizeof w);
  return {w[4], w[5]};
}

// Words of the slot-record integer sector 1 the unit tools lay out.
inline constexpr int kSlotWords = 10;

// Every byte of the blocks the start-up resets by copying, overwritten, as
// a damaged file's values or a stale session's would be.
inline void scribble_start_blocks() {
  auto fill = [](auto& block) {
    static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(block)>>);
    std::memset(static_cast<void*>(&block), 0xa5, sizeof block);
  };
  fill(g_sb);
  fill(g_xptab);
  fill(g_unds);
  fill(g_un);
  fill(g_co);
  fill(g_cof);
  fill(g_gom);
  fill(g_thm);
  fill(g_ths);
  fill(g_lkm);
}

// What every family of an open database answers, as text.
inline std::string snapshot() {
  std::ostringstream o;
  auto words = [&o](const char* what, const INTEGER* w, std::size_t n) {
    o << what << ':';
    for (std::size_t i = 0; i < n; ++i) o << ' ' << w[i];
    o << '\n';
  };
  auto reals = [&o](const char* what, const REAL* r, std::size_t n) {
    o << what << ':';
    for (std::size_t i = 0; i < n; ++i) o << ' ' << r[i];
    o << '\n';
  };
  auto index = [&o](const char* what, INTEGER h) {
    INTEGER total = 0, live = 0;
    if (h != kUnassigned) FBICNT(h, total, live);
    o << what << " entries: " << total << ' ' << live << '\n';
  };
  o << "case: " << g_t8case.case_name.view() << '\n';
  words("directory", g_pdir.iw.data(), ds::kOldProblemHead.nint);
  words("case status", g_cstat.iw, ds::kOldCaseHead.nint);
  words("global", g_t8global.data(), g_t8global.size());
  words("GCL", g_gcl_save.iw, gcl::kIntCount);
  reals("GCL", g_gcl_save.rw, gcl::kRealCount);
  words("GDB", g_gdb_save.iw, gdb::kIntCount);
  words("GDP", g_gdp_save.iw, gdp::kCount);
  words("GPR", g_gpr_save.iw, gpr::kIntCount);
  reals("GPR", g_gpr_save.rw, gpr::kRealCount);
  words("GSC", g_gsc_save.iw, gsc::kIntCount);
  reals("GSC", g_gsc_save.rw, gsc::kRealCount);
  o << "GTI: " << g_gti_save.text.view() << '\n';
  reals("GTO", g_gto_save.rw, gto::kRealCount);
  words("problem options", g_popt.word.data(), g_popt.word.size());
  words("unit sets", g_dmtab.iw + dmtab::kProblemSetWordFirst - 1, dmtab::kProblemSetWords);
  words("cache sizes", g_mdc.size.data(), g_mdc.size.size());
  words("components", g_co.word.data(), g_co.word.size());
  for (INTEGER i = 1; i <= g_co.nc1(); ++i) {
    FChar<kCompIdLen> name;
    CONAME(name.txt(), 1, i);
    o << "component " << i << ' ' << name.view() << ' ' << co_const_int(cocd::kLibraryNumber, i);
    for (int k = cocd::kMolWeight; k <= cocd::kGibbsForm; ++k) o << ' ' << co_const_real(k, i);
    for (int v : {xpc::kMw, xpc::kTb, xpc::kTc, xpc::kPc}) o << ' ' << comp_const(v, i);
    o << '\n';
  }
  index("segments", g_cof.segments);
  index("GOM", g_gom.index);
  index("RG 1", g_rg.index[0]);
  index("NC", g_ncclass.index);
  index("case index", g_head.case_index);
  index("PR", g_prds.index);
  index("LP", g_lp.index);
  index("RX", g_rxclass.index);
  index("VS", g_vsclass.index);
  words("RW", g_rw.word.data(), g_rw.word.size());
  o << "method sets: " << g_head.thermo_sets << " default " << g_ths.default_set << '\n';
  for (INTEGER n = 1; n <= g_head.thermo_sets; ++n) {
    FChar<th::kNameLen> name;
    INTEGER ptr[dp::kLen] = {}, status = 0, ierr = 0;
    FBINUM(kFbGet, g_thds.index, n, name.txt(), ptr, &status, ierr);
    o << "set " << n << ' ' << name.view() << ' ' << status << '\n';
  }
  o << "correlation sets: " << g_xptab.count();
  for (int i = 1; i <= g_xptab.count(); ++i)
    o << ' ' << g_xptab.at(xptab::kKey, i) << '/' << g_xptab.at(xptab::kLen, i);
  o << '\n';
  for (INTEGER s = 1; s <= ISRNOS(); ++s) {
    o << "stream " << s << ' ' << ISRID(s).view() << ' ' << ISRSTA(s);
    if (ISRSTA(s) >= sr::kNormal) {
      o << ' ' << ISRNAM(s).view();
      const CurStream& t = g_head.cur(sr::kView);
      for (int k = 1; k <= sr::kRealHeadLen; ++k) o << ' ' << cm_getr(t.rh(k));
      for (int v = 1; v <= sr::kVectors; ++v)
        for (INTEGER i = 1; i <= g_co.nc(); ++i) o << ' ' << cm_getr(t.vec(v, i));
      for (int k = 1; k <= sr::kIntHeadLen; ++k) o << ' ' << cm_geti(t.ih(k));
    }
    o << '\n';
  }
  for (INTEGER u = 1; u <= IUNNOU(); ++u) {
    o << "unit " << u << ' ' << KUNID(u).view() << ' ' << IUNSTA(u) << ' ' << IUNTYP(u) << ' '
      << IUNNAM(u).view();
    if (IUNSTA(u) >= kEntNormal) {
      UNSETT(u);
      for (int k = 1; k <= kSlotWords; ++k) o << ' ' << cm_geti(g_un.pos(un::kView).sint[0] + k);
    }
    o << '\n';
  }
  return o.str();
}

class CaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tvx_case_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    SYINIT();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Writes the database `name` of the description; returns its stem.
  std::string build(const std::string& name, const DatabaseSpec& s) {
    const std::string stem = (dir_ / name).string();
    std::string err;
    EXPECT_TRUE(build_database(stem, s, err)) << err;
    return stem;
  }
  std::string build_small(const std::string& name = "db") { return build(name, small_spec()); }

  static void open(const std::string& stem, const std::string& work = work_dir()) {
    INTEGER out = 0;
    OPEN2(stem, work, out, 0);
  }
  static void close() { T8CLSF(t8::kKeep); }

  std::filesystem::path dir_;
};

}  // namespace tvx::dbtest
