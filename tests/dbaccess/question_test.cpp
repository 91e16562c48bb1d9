// Queries whose question the method set cannot answer: a stream entropy
// without an ideal-gas enthalpy correlation set, K-values of an activity code
// without a model (402, 408, 516), a user-added method left as its template
// (901-915). Each answers its "not available" status (1 for a query, -9 for
// VFLASH and VPROPS, 7 for UFLSH), its message goes to the output file, and
// the database stays open: a sound query answers after it, the close works,
// and the three database files are byte for byte those of a run on a copy of
// the same database that never asked the failing question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "patest.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

namespace qfs = std::filesystem;

// The text of the output file beside a database.
std::string output_text(const std::string& stem) {
  std::ifstream in(stem + ".pds", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The small gas plant with one more method set and stream per question: the
// sample's Peng-Robinson set with its K-value method replaced by the code.
struct QuestionSet {
  const char* stream;
  INTEGER code, route;
};
constexpr QuestionSet kQuestionSets[] = {
    {"ACT402", 402, th::kRouteActivity},
    {"ACT408", 408, th::kRouteActivity},
    {"ACT516", 516, th::kRouteActivity},
    {"USER901", 901, th::kRouteEos},
    {"USER915", 915, th::kRouteEos},
};

DatabaseSpec question_spec() {
  DatabaseSpec s = small_spec();
  const ThSetSpec base = s.method_sets[0];
  const BuildStream feed = s.streams[0];
  INTEGER set = 1;
  for (const QuestionSet& q : kQuestionSets) {
    ThSetSpec m = base;
    m.name = q.stream;
    m.code[th::kSlotK] = q.code;
    m.option[th::kSlotK] = q.route;
    s.method_sets.push_back(m);
    s.method_data.push_back(peng_robinson_data(s.components, ++set));
    BuildStream b = feed;
    b.id = q.stream;
    b.thermo = set;
    s.streams.push_back(b);
  }
  return s;
}

class Question : public PaFiles {
 protected:
  // A copy of the database at stem under another name.
  std::string copy_of(const std::string& stem, const std::string& name) {
    const std::string to = (qfs::path(stem).parent_path() / name).string();
    for (const char* ext : {".tx1", ".tx2", ".tx3"})
      qfs::copy_file(stem + ext, to + ext, qfs::copy_options::overwrite_existing);
    return to;
  }
  // The sound queries both runs ask, each answering status 0.
  static void sound_queries(const char* stream) {
    EXPECT_EQ(real("STREAM", "Temperature", 1, stream).ierr, 0);
    EXPECT_EQ(real("STREAM", "VapDensityAct", 1, "FEED").ierr, 0);
    EXPECT_EQ(texts("STREAM", "NAME", 40, 20, stream).ierr, 0);
  }
  // Opens stem, asks the failing question (when given) then the sound
  // queries, closes; the output file's text.
  std::string run(const std::string& stem, const char* stream, const std::function<void()>& failing,
                  const std::function<void()>& prelude) {
    EXPECT_EQ(open_and_count(stem).ierr, 0) << output_text(stem);
    if (prelude) prelude();
    if (failing) {
      failing();
      EXPECT_TRUE(t8_database_open());
      EXPECT_EQ(g_export.last_stop, 15);
      EXPECT_TRUE(g_export.last_question);
    }
    sound_queries(stream);
    if (prelude) prelude();
    ::PACLOS();
    EXPECT_FALSE(t8_database_open());
    return output_text(stem);
  }
  // The failing run against the control run on a copy of the database.
  void expect_kept(const std::string& stem, const char* stream, const std::function<void()>& failing,
                   const char* message, const std::function<void()>& prelude = nullptr) {
    const std::string control = copy_of(stem, std::string("control_") + stream);
    const std::string out = run(stem, stream, failing, prelude);
    run(control, stream, nullptr, prelude);
    const std::vector<std::string> a = file_bytes(stem), b = file_bytes(control);
    for (std::size_t f = 0; f < a.size(); ++f) {
      std::size_t at = 0;
      while (at < a[f].size() && at < b[f].size() && a[f][at] == b[f][at]) ++at;
      EXPECT_TRUE(a[f] == b[f]) << "file " << f + 1 << " sizes " << a[f].size() << " " << b[f].size()
                                << ", first difference at byte " << at;
    }
    EXPECT_NE(out.find(message), std::string::npos) << out;
  }
};

TEST_F(Question, StreamEntropyWithoutIdealGasEnthalpies) {
  const std::string stem = build("alkanes", alkane_sample(support_stem()));
  for (const char* attr : {"TotalMolarEntropy", "VapMolarEntropy", "LiqMolarEntropy"}) {
    SCOPED_TRACE(attr);
    expect_kept(stem, "FEED", [attr] { EXPECT_EQ(real("STREAM", attr, 1, "FEED").ierr, 1); },
                "NO CORRELATION SET FOR PROPERTY TYPE");
  }
}

// The flash services on a stream of each set: VFLASH answers -9, VPROPS -9,
// UFLSH 7 (through VFLASH's own flash, the K-values of the set).
// VFLASH (type 1) and VPROPS (phase 2 liquid, 1 vapour) of a composition
// under the set of stream id; their statuses.
struct ServiceAnswer {
  int flash = -99, props = -99;
  double t = -1.0, h = -1.0;
};
ServiceAnswer flash_services(const std::string& id, int phase = 2) {
  ServiceAnswer a;
  double comp[3] = {0.9, 0.08, 0.02}, cv[3] = {}, cl[3] = {}, cw[3] = {};
  const double t = 300.0, p = 2.0e6, zero = 0.0, tol = 1e-6;
  double po = 0, hv = 0, hl = 0, hw = 0, sv = 0, sl = 0, sw = 0, fv = 0, fl = 0, fw = 0;
  const int debug = 0, type = 1, nc = 3, iesti = 0, itmax = 50, nprop = 9;
  ::VFLASH(&debug, id.data(), static_cast<int>(id.size()), &t, &p, &zero, &zero, &zero, comp, &type,
           &nc, &iesti, &zero, &zero, &itmax, &tol, &a.t, &po, &hv, &hl, &hw, &sv, &sl, &sw, &fv, &fl,
           &fw, cv, cl, cw, &a.flash);
  double props[9] = {};
  ::VPROPS(&debug, id.data(), static_cast<int>(id.size()), &t, &p, comp, &phase, &nc, &nprop, props,
           &a.props);
  a.h = props[3];
  return a;
}

// Both runs flash FEED (the sample's set) first and last: the flash services'
// own scratch stream then holds the same last flash in both. The sound
// query asks the vapour: the composition, nine tenths methane, at 300 K and
// 2 MPa (above the ice point, where its water can be part of a vapour).
TEST_F(Question, KValuesOfCodesWithoutModelOrWithTheUserTemplate) {
  const std::string stem = build("codes", question_spec());
  for (const QuestionSet& q : kQuestionSets) {
    SCOPED_TRACE(q.stream);
    const char* message = q.code < 900 ? "HAS NO MODEL" : "INVALID CALL";
    const std::function<void()> sound = [] {
      const ServiceAnswer a = flash_services("FEED", 1);
      EXPECT_EQ(a.flash, 0);
      EXPECT_EQ(a.props, 0);
    };
    expect_kept(
        stem, q.stream,
        [&q] {
          const ServiceAnswer a = flash_services(q.stream);
          EXPECT_EQ(a.flash, -9);
          EXPECT_EQ(a.props, -9);
          EXPECT_EQ(a.t, 0.0);  // the outputs of a failed call stay zero
          EXPECT_EQ(a.h, 0.0);
        },
        message, sound);
  }
}

}  // namespace
}  // namespace tvx::dbtest
