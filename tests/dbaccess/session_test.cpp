// What a session through the exported calls does to the database files:
// queries (stored values, computed stream properties, column trays) and the
// flash services keep their working records in memory and leave the three
// files as they were, so a database in a folder that cannot be written
// answers them too; a write that fails inside a column query ends that call
// with status 3 and the process goes on; the query tables of one database
// answer no query of the next one before its PAMISC.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "datamgr/fihold.hpp"
#include "patest.hpp"
#include "sampletest.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

namespace fs = std::filesystem;

// The real queries of a session: stored values, computed stream properties
// (mixture properties formed into the streams' property caches) and column
// trays (temporary tray streams made and deleted).
struct SessionQuery {
  const char *cls, *attr, *obj;
};
constexpr SessionQuery kSessionQueries[] = {
    {"STREAM", "Temperature", "FEED"},
    {"STREAM", "VapViscosity", "GAS"},
    {"STREAM", "LiqViscosity", "CONDENSATE"},
    {"STREAM", "VapMolecularWeight", "WARM GAS"},
    {"COMPS", "MolWeight", " "},
    {"Colu", "TrayVapEnthalpy", "T-100"},
    {"Colu", "TrayLiqDensityAct", "T-100"},
    {"Colu", "TrayLiquidMoleFracs", "T-100"},
    {"Colu", "TrayLiqEntropy", "T-100"},
};

class Session : public PaFiles {
 protected:
  // The database files' bytes and modification times.
  struct Files {
    std::vector<std::string> bytes;
    std::vector<fs::file_time_type> times;
    bool operator==(const Files&) const = default;
  };
  static Files files(const std::string& stem) {
    Files f;
    for (const char* ext : {".tx1", ".tx2", ".tx3"}) {
      f.bytes.push_back(file_text(stem + ext));
      f.times.push_back(fs::last_write_time(stem + ext));
    }
    return f;
  }
  std::string sample() {
    const std::string stem = build("sample", sample_gas_plant(support_stem()));
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const char* ext : {".tx1", ".tx2", ".tx3"}) fs::last_write_time(stem + ext, past);
    return stem;
  }

  // Every query of kSessionQueries in the internal set, values in order;
  // each must answer.
  static std::vector<float> query_all() {
    std::vector<float> all;
    for (const SessionQuery& q : kSessionQueries) {
      const RealAnswer a = real(q.cls, q.attr, 1, q.obj);
      EXPECT_EQ(a.ierr, 0) << q.cls << " " << q.attr;
      if (a.ierr == 0) all.insert(all.end(), a.v.begin(), a.v.begin() + a.n);
    }
    return all;
  }

  // One VFLASH, one VPROPS and one UFLSH on the feed's composition; their
  // results in order, each call must answer 0.
  static std::vector<double> services() {
    const std::vector<double> z = {0.70, 0.12, 0.06, 0.04, 0.03, 0.03, 0.02};
    const SampleFlash f = sample_vflash("FEED", z, 300.0, 5000.0);
    EXPECT_EQ(f.status, 0);
    std::vector<double> out = {f.t, f.p, f.hv, f.hl, f.fv, f.fl, f.fw};
    const int debug = 0, phase = 1, nc = static_cast<int>(z.size()), nprop = 9;
    std::vector<double> comp = z, props(9, 0.0);
    const double t = 300.0, p = 5.0e6;
    int st = -99;
    const std::string id = "FEED";
    ::VPROPS(&debug, id.data(), static_cast<int>(id.size()), &t, &p, comp.data(), &phase, &nc,
             &nprop, props.data(), &st);
    EXPECT_EQ(st, 0);
    out.insert(out.end(), props.begin(), props.end());
    // A feed record in the input set (metric: C and kg/cm2).
    std::vector<float> feed(10 + z.size(), 0.0f), v(feed.size()), l(feed.size()),
        w(feed.size()), aux(z.size());
    feed[0] = 100.0f;
    feed[1] = 26.85f;
    feed[2] = 50.0f;
    for (std::size_t i = 0; i < z.size(); ++i) feed[10 + i] = static_cast<float>(100.0 * z[i]);
    const int type = 1;
    ::UFLSH(feed.data(), v.data(), l.data(), w.data(), aux.data(), &type, &st);
    EXPECT_EQ(st, 0);
    out.insert(out.end(), v.begin(), v.end());
    out.insert(out.end(), l.begin(), l.end());
    return out;
  }
};

// One session of stored and computed queries and one of the services leave
// the three files byte for byte as they were, with their modification
// times, and a later session answers the same (nothing it needs was kept).
TEST_F(Session, QueriesAndServicesLeaveTheFilesAsTheyWere) {
  const std::string stem = sample();
  const Files before = files(stem);
  ASSERT_EQ(open_and_count(stem).ierr, 0);
  const std::vector<float> first = query_all();
  ::PACLOS();
  EXPECT_TRUE(files(stem) == before) << "a session of queries";

  ASSERT_EQ(open_and_count(stem).ierr, 0);
  const std::vector<double> s1 = services();
  const std::vector<double> s2 = services();
  ::PACLOS();
  EXPECT_TRUE(files(stem) == before) << "a session of services";
  EXPECT_EQ(s1, s2);

  // Both kinds in one session, then the same again in the next.
  ASSERT_EQ(open_and_count(stem).ierr, 0);
  EXPECT_EQ(query_all(), first);
  EXPECT_EQ(services(), s1);
  EXPECT_EQ(query_all(), first);
  ::PACLOS();
  EXPECT_TRUE(files(stem) == before) << "queries and services";
  EXPECT_FALSE(fs::exists(stem + ".pds")) << "nothing was reported";
}

// A folder and files that the process may not write (the capability that
// lets the superuser write them anyway is dropped while it runs): the open,
// the queries, the services and the close answer as on a writable copy.
TEST_F(Session, ADatabaseInAReadOnlyFolderAnswersQueriesAndServices) {
  const std::string stem = sample();
  ASSERT_EQ(open_and_count(stem).ierr, 0);
  const std::vector<float> queries = query_all();
  const std::vector<double> svc = services();
  ::PACLOS();
  const Files before = files(stem);
  for (const char* ext : {".tx1", ".tx2", ".tx3"}) ::chmod((stem + ext).c_str(), 0444);
  ::chmod(dir_.c_str(), 0555);
  {
    const BoundaryNoOverride no_override;
    const int fd = ::open((stem + ".tx1").c_str(), O_RDWR);
    const int made = ::open((dir_ / "probe").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0 || made >= 0) {
      if (fd >= 0) ::close(fd);
      if (made >= 0) ::close(made);
      ::chmod(dir_.c_str(), 0755);
      GTEST_SKIP() << "this machine lets the test process write without write permission";
    }
    const Counts c = open_and_count(stem);
    EXPECT_EQ(c.ierr, 0);
    EXPECT_EQ(c.nc, 7);
    EXPECT_EQ(query_all(), queries);
    EXPECT_EQ(services(), svc);
    ::PACLOS();
  }
  ::chmod(dir_.c_str(), 0755);
  EXPECT_TRUE(files(stem) == before);
}

// A write that fails at any point of a column query (the temporary tray
// streams made, filled and deleted, their deletion on leaving the reader
// included) ends the query with status 3: the process goes on, the files
// are whole, and the next open answers the query.
TEST_F(Session, AWriteFailureInAColumnQueryAnswersThree) {
  const std::string stem = sample();
  const Files before = files(stem);
  for (const char* attr : {"TrayVapEnthalpy", "TrayLiquidMoleFracs", "TrayLiqEntropy"}) {
    SCOPED_TRACE(attr);
    ASSERT_EQ(open_and_count(stem).ierr, 0);
    const long long w0 = g_fi_write_fault.writes;
    const RealAnswer good = real("Colu", attr, 1, "T-100");
    ASSERT_EQ(good.ierr, 0);
    const long long writes = g_fi_write_fault.writes - w0;
    ASSERT_GT(writes, 0) << "the query writes working records";
    ::PACLOS();
    // From the last write (the temporary streams' deletion as the reader
    // leaves) to the first.
    for (long long k = writes - 1; k >= 0; --k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(open_and_count(stem).ierr, 0);
      g_fi_write_fault.writes_left = k;
      const RealAnswer a = real("Colu", attr, 1, "T-100");
      g_fi_write_fault.writes_left = -1;
      EXPECT_EQ(a.ierr, 3);
      EXPECT_EQ(a.n, -9) << "only the status is written";
      EXPECT_FALSE(t8_database_open()) << "the database is dropped";
      EXPECT_EQ(g_export.deferred, 0);
      ::PACLOS();
    }
    ASSERT_EQ(open_and_count(stem).ierr, 0);
    const RealAnswer again = real("Colu", attr, 1, "T-100");
    EXPECT_EQ(again.ierr, 0);
    EXPECT_EQ(again.v, good.v);
    ::PACLOS();
  }
  EXPECT_TRUE(files(stem) == before);
}

// The memory a session holds for its writes is bounded: past the bound a
// write fails as a refused one (status 3, the files whole).
TEST_F(Session, HeldWritesBeyondTheirBoundAnswerThree) {
  const std::string stem = sample();
  const Files before = files(stem);
  ASSERT_EQ(open_and_count(stem).ierr, 0);
  g_fihold.limit = g_fihold.bytes;
  const RealAnswer a = real("Colu", "TrayVapEnthalpy", 1, "T-100");
  g_fihold.limit = kFiHoldLimit;
  EXPECT_EQ(a.ierr, 3);
  EXPECT_FALSE(t8_database_open());
  EXPECT_EQ(g_fihold.bytes, 0) << "the dropped session's records are given back";
  ::PACLOS();
  EXPECT_TRUE(files(stem) == before);
  EXPECT_NE(file_text(stem + ".pds").find("SESSION WORKING RECORDS PASSED THEIR BOUND"), std::string::npos);
}

// The bound met by the close: the call after it answers 4 and the output
// file says what happened (no write error: nothing was written); the next
// open answers.
TEST_F(Session, HeldWritesBeyondTheirBoundAtTheCloseSayWhy) {
  const std::string stem = sample();
  const Files before = files(stem);
  ASSERT_EQ(open_and_count(stem).ierr, 0);
  ASSERT_EQ(real("STREAM", "VapViscosity", 1, "GAS").ierr, 0);
  g_fihold.limit = g_fihold.bytes;
  ::PACLOS();
  g_fihold.limit = kFiHoldLimit;
  int nc = 0, ns = 0, nu = 0, ierr = -1;
  ::PAMISC(&nc, &ns, &nu, &ierr);
  EXPECT_EQ(ierr, pa::kCloseFailed);
  const std::string report = file_text(stem + ".pds");
  EXPECT_NE(report.find("SESSION WORKING RECORDS PASSED THEIR BOUND"), std::string::npos) << report;
  EXPECT_EQ(report.find("ERROR WRITING FILE"), std::string::npos) << report;
  EXPECT_TRUE(files(stem) == before);
  EXPECT_EQ(open_and_count(stem).ierr, 0);
  ::PACLOS();
}

// The query tables of database A answer no query of database B opened
// after A's close: before B's PAMISC every class reading the tables answers
// 1 (the title needs none), after it B's own objects.
TEST_F(Session, QueriesBeforeTheCountOfASecondDatabaseAnswerOne) {
  const std::string a = sample();
  const std::string b = build("small", small_spec());
  const Counts ca = open_and_count(a);
  ASSERT_EQ(ca.ierr, 0);
  ASSERT_EQ(ca.nc, 7);
  ::PACLOS();
  ASSERT_EQ(pa_open(b), 0);
  const struct {
    const char *cls, *attr;
  } text_queries[] = {{"UNIT", "IDS"}, {"STREAM", "IDS"}, {"COMPS", "IDS"}};
  for (const auto& q : text_queries) {
    SCOPED_TRACE(std::string(q.cls) + " " + q.attr);
    const TextAnswer t = texts(q.cls, q.attr, 16);
    EXPECT_EQ(t.ierr, 1);
    EXPECT_EQ(t.n, -9);
    EXPECT_EQ(t.v[0], std::string(16, '#'));
  }
  const RealAnswer mw = real("COMPS", "MolWeight", 1);
  EXPECT_EQ(mw.ierr, 1);
  EXPECT_EQ(mw.v[0], -7.0f);
  EXPECT_EQ(ints("STREAM", "Phase", "FEED").ierr, 1);
  EXPECT_EQ(pa_lines().back(), "NO TABLES FOR THIS DATABASE: PAMISC FIRST");
  EXPECT_EQ(texts("TITLE", "PROBLEM", 68, 1).ierr, 0) << "the title reads no table";

  // B's count builds its tables: three components, two streams, no unit.
  int nc = 0, ns = 0, nu = -1, ierr = -1;
  ::PAMISC(&nc, &ns, &nu, &ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nc, 3);
  const TextAnswer comps = texts("COMPS", "IDS", 16);
  EXPECT_EQ(comps.ierr, 0);
  EXPECT_EQ(comps.n, 3);
  EXPECT_EQ(texts("UNIT", "IDS", 12).n, 0);
  EXPECT_EQ(real("COMPS", "MolWeight", 1).n, 3);
  ::PACLOS();

  // The same files opened again: the tables built from them answer
  // without a new count.
  ASSERT_EQ(pa_open(b), 0);
  const TextAnswer again = texts("COMPS", "IDS", 16);
  EXPECT_EQ(again.ierr, 0);
  EXPECT_EQ(again.v, comps.v);
  ::PACLOS();

  // A is another database for B's tables.
  ASSERT_EQ(pa_open(a), 0);
  EXPECT_EQ(texts("COMPS", "IDS", 16).ierr, 1);
  ::PACLOS();
}

// The tables stay with the files they were built from: the same database
// reopened (by the same name) answers its queries without PAMISC, as often
// as it is reopened; the same name over changed files answers 1 until the
// next count, whether the files were written again by the builder (the
// same bytes in new files), touched, or replaced by another database.
TEST_F(Session, TheSameUnchangedDatabaseReopenedKeepsItsTables) {
  const std::string stem = build("reopened", small_spec());
  const Counts c = open_and_count(stem);
  ASSERT_EQ(c.ierr, 0);
  const TextAnswer ids = texts("COMPS", "IDS", 16);
  ASSERT_EQ(ids.ierr, 0);
  ::PACLOS();
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(pa_open(stem), 0);
    const TextAnswer t = texts("COMPS", "IDS", 16);
    EXPECT_EQ(t.ierr, 0) << "reopen " << k;
    EXPECT_EQ(t.v, ids.v);
    EXPECT_EQ(real("COMPS", "MolWeight", 1).n, c.nc);
    ::PACLOS();
  }
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"written again by the builder", [&] { build("reopened", small_spec()); }},
      {"touched",
       [&] {
         fs::last_write_time(stem + ".tx2", fs::last_write_time(stem + ".tx2") + std::chrono::seconds(5));
       }},
      {"replaced by another database", [&] { build("reopened", sample_gas_plant(support_stem())); }},
  };
  for (const auto& ch : changes) {
    SCOPED_TRACE(ch.what);
    ch.change();
    ASSERT_EQ(pa_open(stem), 0);
    EXPECT_EQ(texts("COMPS", "IDS", 16).ierr, 1);
    EXPECT_EQ(pa_lines().back(), "NO TABLES FOR THIS DATABASE: PAMISC FIRST");
    int nc = 0, ns = 0, nu = 0, ierr = -1;
    ::PAMISC(&nc, &ns, &nu, &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(texts("COMPS", "IDS", 16).ierr, 0) << "after the count";
    ::PACLOS();
  }
}

// A database replaced in place by another of the same size whose files keep
// every stamp the tables were kept by (the modification time set back, or
// a rewrite within the times' resolution): between the open and PAMISC
// each query answers 1 or the new database's own answer (as it answers
// after its count), never the earlier files' objects. The other database
// is the sample with the stream FEED renamed FEEZ in .tx3.
TEST_F(Session, AReplacementKeepingTheStampsAnswersItsOwnObjectsBeforeTheCount) {
  const std::string stem = sample();
  const std::string tx3 = stem + ".tx3";
  const std::string a_bytes = file_text(tx3);
  std::string b_bytes = a_bytes;
  int renamed = 0;
  for (std::size_t at = 0; (at = b_bytes.find("FEED ", at)) != std::string::npos; at += 4, ++renamed)
    b_bytes.replace(at, 4, "FEEZ");
  ASSERT_GE(renamed, 1);
  ASSERT_EQ(b_bytes.size(), a_bytes.size());

  // The answers (status, values) of the queries on every stream of either
  // database and the identifier lists.
  const std::vector<std::string> attrs = {"Temperature", "Pressure", "TotalMolarEnthalpy",
                                          "TotalMolarRate"};
  auto answers = [&attrs](const std::vector<std::string>& ids) {
    std::vector<std::pair<int, std::vector<float>>> all;
    for (const std::string& id : ids)
      for (const std::string& attr : attrs) {
        const RealAnswer a = real("STREAM", attr, 1, id);
        all.emplace_back(a.ierr, a.ierr == 0 ? std::vector<float>(a.v.begin(), a.v.begin() + a.n)
                                             : std::vector<float>{});
      }
    for (const char* cls : {"STREAM", "UNIT", "COMPS"}) {
      const TextAnswer t = texts(cls, "IDS", 16, 40);
      std::vector<float> codes;
      if (t.ierr == 0)
        for (const std::string& v : t.v)
          for (char ch : v) codes.push_back(static_cast<float>(ch));
      all.emplace_back(t.ierr, codes);
    }
    return all;
  };
  const Counts c = open_and_count(stem);
  ASSERT_EQ(c.ierr, 0);
  std::vector<std::string> ids;
  {
    const TextAnswer t = texts("STREAM", "IDS", 12, 40);
    ASSERT_EQ(t.ierr, 0);
    for (int k = 0; k < t.n; ++k) ids.push_back(t.v[static_cast<std::size_t>(k)]);
  }
  ids.push_back("FEEZ");
  ::PACLOS();

  struct stat before{};
  ASSERT_EQ(::stat(tx3.c_str(), &before), 0);
  const struct {
    const char* what;
    bool set_back;
  } replacements[] = {{"the modification time set back", true},
                      {"rewritten at once, the time untouched", false}};
  for (const auto& r : replacements) {
    SCOPED_TRACE(r.what);
    // The session on A, then the replacement in place (same inode, size).
    ASSERT_EQ(file_text(tx3), a_bytes);
    ASSERT_EQ(open_and_count(stem).ierr, 0);
    ::PACLOS();
    const int fd = ::open(tx3.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, b_bytes.data(), b_bytes.size(), 0), static_cast<ssize_t>(b_bytes.size()));
    ::close(fd);
    if (r.set_back) {
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, tx3.c_str(), times, 0), 0);
    }

    ASSERT_EQ(pa_open(stem), 0);
    const auto early = answers(ids);
    int nc = 0, ns = 0, nu = 0, ierr = -1;
    ::PAMISC(&nc, &ns, &nu, &ierr);
    ASSERT_EQ(ierr, 0);
    const auto own = answers(ids);
    ASSERT_EQ(early.size(), own.size());
    int answered = 0, refused = 0;
    for (std::size_t k = 0; k < early.size(); ++k) {
      if (early[k].first == 1) {
        ++refused;
        continue;
      }
      EXPECT_EQ(early[k], own[k]) << "query " << k << ": not the open database's answer";
      answered += early[k].first == 0;
    }
    // FEED is no stream of the open files: before the count as after it.
    EXPECT_EQ(real("STREAM", "TotalMolarEnthalpy", 1, "FEED").ierr, 1);
    EXPECT_EQ(answered + refused, static_cast<int>(early.size()));
    ::PACLOS();

    // The replaced files reopened unchanged keep the tables of their count.
    ASSERT_EQ(pa_open(stem), 0);
    const RealAnswer feez = real("STREAM", "TotalMolarEnthalpy", 1, "FEEZ");
    EXPECT_EQ(feez.ierr, 0);
    ::PACLOS();
    // A back for the next case.
    const int back = ::open(tx3.c_str(), O_WRONLY);
    ASSERT_GE(back, 0);
    ASSERT_EQ(::pwrite(back, a_bytes.data(), a_bytes.size(), 0), static_cast<ssize_t>(a_bytes.size()));
    ::close(back);
  }
}

}  // namespace
}  // namespace tvx::dbtest
