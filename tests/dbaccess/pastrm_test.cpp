// The stream reader and its condition rows through the dispatcher: every
// keyword on a stream whose stored words are distinct tags, in three unit
// sets; the statuses of the reader; the keywords whose methods the set
// lacks; the sample's streams; close and reopen; a stored stream record
// without its real parts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fiinit.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/pastrm.hpp"
#include "dbaccess/srprop.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/mstat.hpp"
#include "uotest.hpp"

namespace tvx::uotest {
namespace {

// Real header word k of the tagged stream holds this.
constexpr REAL hdr_tag(int k) { return k + k / 100.0; }
// Entry i of component vector v of the tagged stream.
constexpr REAL vec_tag(int v, int i) { return 0.01 * v + 0.001 * i; }

constexpr int kStrmNc = 7;
constexpr int kWaterPos = 7;
// Real header words the reader reads.
constexpr int kTaggedWords[] = {1, 2, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20,
                                21, 22, 25, 26, 27, 28, 31, 45};

// Method sets of the fixture: 1 the sample's (entropy methods, water
// decanted), 2 with a second-liquid K-value method, 3 without entropy
// methods.
constexpr INTEGER kSetPlain = 1, kSetTwoLiquid = 2, kSetNoEntropy = 3;

BuildStream tagged(const std::string& id, INTEGER set) {
  BuildStream b;
  b.id = id;
  b.desc = id + " TAGGED STREAM";
  b.thermo = set;
  for (int k : kTaggedWords) b.words[k] = hdr_tag(k);
  for (int v = 1; v <= 3; ++v) {
    std::vector<REAL>& x = v == 1 ? b.z : v == 2 ? b.y : b.x;
    for (int i = 1; i <= kStrmNc; ++i) x.push_back(vec_tag(v, i));
  }
  b.l1 = 0.25;
  b.l2 = 0.75;
  return b;
}

// A stream with the given rate, vapour, hydrocarbon-liquid and water
// fractions and composition, everything else as a new record holds it.
BuildStream plain(const std::string& id, INTEGER set, REAL rate, REAL v, REAL l, REAL w,
                  std::vector<REAL> z) {
  BuildStream b;
  b.id = id;
  b.desc = id;
  b.thermo = set;
  b.temp = 300.0;
  b.pres = 1000.0;
  b.rate = rate;
  b.vapour = v;
  b.liquid = l;
  b.water = w;
  b.y = b.x = b.z = z;
  return b;
}

DatabaseSpec stream_spec() {
  DatabaseSpec s = sample_gas_plant(support_stem());
  ThSetSpec& pr = s.method_sets[0];
  pr.option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;  // water is decanted
  ThSetSpec lle = pr;
  lle.name = "PR-LLE";
  lle.code[th::kSlotK2] = pr.code[th::kSlotK];
  ThSetSpec no_s = pr;
  no_s.name = "PR-NO-S";
  no_s.code.erase(th::kSlotSL);
  no_s.code.erase(th::kSlotSV);
  s.method_sets = {pr, lle, no_s};
  // No set names transport methods: those keywords cannot be formed.
  without_transport_methods(s);
  std::vector<REAL> water(kStrmNc, 0.0), gas(kStrmNc, 0.0);
  water[kWaterPos - 1] = 0.9996;
  water[0] = 0.0004;
  gas[0] = 0.9;
  gas[2] = 0.1;
  s.streams = {
      tagged("TAG", kSetPlain),
      tagged("TAG-LLE", kSetTwoLiquid),
      tagged("TAG-NO-S", kSetNoEntropy),
      plain("NOFLOW", kSetPlain, 0.0, 1.0, 0.0, 0.0, gas),
      plain("WATER", kSetPlain, 5.0, 0.0, 0.0, 1.0, water),
      plain("DRY-GAS", kSetPlain, 10.0, 1.0, 0.0, 0.0, gas),
      plain("NO-SET", 9, 10.0, 1.0, 0.0, 0.0, gas),
      plain("NO-VFRAC", kSetPlain, 10.0, kUndefReal, 0.0, 0.0, gas),
  };
  BuildStream internal = plain("HIDDEN", kSetPlain, 10.0, 1.0, 0.0, 0.0, gas);
  internal.status = 3;
  s.streams.push_back(internal);
  s.units.clear();
  return s;
}

// x of class dim in the internal set converted to `to` as the inverse
// quantity (class -dim), worked from the support tables.
REAL inverse_converted(REAL x, INTEGER dim, INTEGER to) {
  const DmTables& t = g_dmtab;
  return x * REAL{t.f(dim, t.set_code(to, dim))} / REAL{t.f(dim, t.set_code(1, dim))};
}

class PaStream : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    spec_ = stream_spec();
    stem_ = build("streams", spec_);
    reopen();
  }
  // Opens and counts the database; unit set 5 takes a gauge pressure.
  void reopen() {
    ASSERT_EQ(open_and_count(stem_).ierr, 0);
    g_dmtab.set_code(dmtab::kSetInput, dmtab::kPressure) = kGaugePressure;
  }
  void TearDown() override {
    ::PACLOS();
    PaFiles::TearDown();
  }
  static Answer ask(Str attr, Str id, INTEGER iuom = 1, INTEGER preset = pa::kReal) {
    return query("STREAM", attr, id, iuom, preset);
  }
  DatabaseSpec spec_;
  std::string stem_;
};

REAL h(int k) { return hdr_tag(k); }

std::vector<REAL> vector_tags(int v) {
  std::vector<REAL> x;
  for (int i = 1; i <= kStrmNc; ++i) x.push_back(vec_tag(v, i));
  return x;
}

TEST_F(PaStream, EveryStoredKeywordInThreeUnitSets) {
  struct Row {
    const char* keyword;
    INTEGER conv;  // class of the conversion
    INTEGER ret;   // class returned
    std::vector<REAL> internal;
  };
  const REAL liquid = h(25) + h(14);
  const std::vector<Row> rows = {
      {"TotalMolarRate", 31, 31, {h(11)}},
      {"Temperature", 1, 1, {h(1)}},
      {"Pressure", 4, 4, {h(2)}},
      {"TotalComposition", 0, 0, vector_tags(1)},
      {"TotalMolarEnthalpy", 28, 100028, {h(12)}},
      {"VaporFraction", 0, 0, {h(19)}},
      {"LiquidFraction", 0, 0, {h(25)}},
      {"WaterFraction", 0, 0, {h(14)}},
      {"L1Fraction", 0, 0, {0.0}},
      {"L2Fraction", 0, 0, {0.0}},
      {"SolidFraction", 0, 0, {h(31)}},
      {"VapMolarRate", 31, 31, {h(11) * h(19)}},
      {"VapMolarEnthalpy", 28, 100028, {h(20)}},
      {"VapVolumeRateStd", 34, 34, {h(11) * h(19) * kGasConstant * head::kStdTemp / head::kStdPres}},
      {"VapCP", 30, 100030, {h(22)}},
      {"VaporComposition", 0, 0, vector_tags(2)},
      {"LiqMolarRate", 31, 31, {liquid * h(11)}},
      {"LiqMolarEnthalpy", 28, 100028, {(h(25) * h(26) + h(14) * h(15)) / liquid}},
      {"LiqCP", 30, 100030, {(h(25) * h(28) + h(14) * h(17)) / liquid}},
      {"LiqMolarEntropy", 29, 100029, {h(27)}},
      {"LiqKineVisc", 41, 41, {h(45)}},
      {"LiquidComposition", 0, 0, vector_tags(3)},
  };
  for (INTEGER set : kSets) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.keyword) + " set " + std::to_string(set));
      const Answer a = ask(r.keyword, "TAG", set);
      EXPECT_EQ(a.ierr, 0);
      EXPECT_EQ(a.itype, pa::kReal);
      EXPECT_EQ(a.lcval, pa::kNumLen);
      EXPECT_EQ(a.idim, r.ret);
      ASSERT_EQ(a.nval, static_cast<INTEGER>(r.internal.size()));
      for (std::size_t k = 0; k < r.internal.size(); ++k) {
        const REAL want = converted(r.internal[k], r.conv, 1, set);
        EXPECT_NEAR(a.r[k], want, 1e-9 * std::max(1.0, std::abs(want))) << k;
      }
      EXPECT_EQ(a.r[r.internal.size()], kGuardReal);
    }
  }
  // The compressibility words are those the density calculators wrote when
  // the property cache was evaluated: P / (R T rho) of the vapour's molar
  // density, 1.0 for a liquid without a density.
  const Answer zv = ask("VapZDensity", "TAG", 1), zl = ask("LiqZDensity", "TAG", 1);
  EXPECT_EQ(zv.ierr, 0);
  EXPECT_EQ(zl.ierr, 0);
  const REAL rho = sr_cache_word(srp::kWet, srp::kVapour, srp::kDensity) /
                   sr_cache_word(srp::kWet, srp::kVapour, srp::kMolWeight);
  EXPECT_NEAR(zv.r[0], h(2) / (kGasConstant * h(1) * rho), 1e-6);
  if (is_undef(sr_cache_word(srp::kWet, srp::kLiquid, srp::kDensity))) {
    EXPECT_EQ(zl.r[0], 1.0);
  }
  // The one integer keyword.
  const Answer m = ask("StreamThermoMethod", "TAG", 2, pa::kInteger);
  EXPECT_EQ(m.ierr, 0);
  EXPECT_EQ(m.itype, pa::kInteger);
  EXPECT_EQ(m.nval, 1);
  EXPECT_EQ(m.i[0], kSetPlain);
  EXPECT_EQ(m.i[1], kGuardInt);
}

// Heating values: sum of x h over the components but water, per standard
// volume, converted as class 24 and then as the inverse of class 17.
TEST_F(PaStream, HeatingValuesPerStandardVolume) {
  const std::vector<BuildComponent>& c = spec_.components;
  REAL gross = 0.0, net = 0.0;
  for (int i = 1; i < kWaterPos; ++i) {
    const REAL x = vec_tag(1, i);
    if (c[i - 1].gross_heat > 0.0) gross += x * c[i - 1].gross_heat;
    if (c[i - 1].net_heat > 0.0) net += x * c[i - 1].net_heat;
  }
  const REAL vol = kGasConstant * head::kStdTemp / head::kStdPres;
  for (INTEGER set : kSets) {
    for (auto [keyword, sum] : {std::pair{"GrosHeatValue", gross}, std::pair{"NetHeatValue", net}}) {
      SCOPED_TRACE(std::string(keyword) + " set " + std::to_string(set));
      const Answer a = ask(keyword, "TAG", set);
      EXPECT_EQ(a.ierr, 0);
      EXPECT_EQ(a.idim, -1);
      EXPECT_EQ(a.nval, 1);
      const REAL want = inverse_converted(converted(sum / vol, 24, 1, set), 17, set);
      EXPECT_NEAR(a.r[0], want, 1e-9 * std::abs(want));
    }
  }
  // The net value is below the gross one by the condensation of the water
  // formed.
  EXPECT_LT(ask("NetHeatValue", "TAG").r[0], ask("GrosHeatValue", "TAG").r[0]);
}

// Compositions follow the position list of the query index tables, which
// need not be the identity.
TEST_F(PaStream, CompositionsFollowThePositionList) {
  const INTEGER codes = co_descriptor(1).ivec(4);
  const INTEGER order[kStrmNc] = {3, 1, 7, 2, 6, 4, 5};  // internal code of position j
  for (int j = 1; j <= kStrmNc; ++j) cm_seti(codes + j, order[j - 1]);
  int nc = 0, ns = 0, nu = 0, ierr = -1;
  ::PAMISC(&nc, &ns, &nu, &ierr);
  ASSERT_EQ(ierr, 0);
  for (auto [keyword, v] : {std::pair{"TotalComposition", 1}, std::pair{"VaporComposition", 2},
                            std::pair{"LiquidComposition", 3}}) {
    SCOPED_TRACE(keyword);
    const Answer a = ask(keyword, "TAG");
    ASSERT_EQ(a.nval, kStrmNc);
    for (int j = 1; j <= kStrmNc; ++j) EXPECT_EQ(a.r[order[j - 1] - 1], vec_tag(v, j)) << j;
  }
}

TEST_F(PaStream, Statuses) {
  // StreamThermoMethod of a stream whose set word holds the undefined integer.
  SRSET(PAISTR("DRY-GAS"), 0);
  cm_seti(g_head.cur(sr::kWork).ih(sr::kIhThermo), kUndefInt);
  struct Case {
    const char* what;
    const char* attr;
    const char* id;
    INTEGER ierr, nval, idim;
    REAL value;        // value 1 (kGuardReal: none written)
    const char* line;  // message line; "" none
  } cases[] = {
      {"unknown identifier", "Temperature", "NOSUCH", 1, 0, -9, kGuardReal, "INVALID STREAM ID: NOSUCH"},
      {"not in the tables", "Temperature", "HIDDEN", 1, 0, -9, kGuardReal, "INVALID STREAM ID: HIDDEN"},
      {"no flow", "Temperature", "NOFLOW", -1, 0, -9, kGuardReal, ""},
      {"no flow, own keyword", "VaporFraction", "NOFLOW", -1, 0, -9, kGuardReal, ""},
      {"unknown keyword", "Colour", "TAG", 1, 1, -9, 0.0, "ATTRIBUTE Colour NOT SUPPORTED FOR STREAM CLASS"},
      // No user property set: no user property number answers, and the
      // keyword is not called unknown.
      {"user property 0", "SPROP(0)", "TAG", 1, 0, -9, kGuardReal, ""},
      {"user property 1", "SPROP(1)", "TAG", 1, 0, -9, kGuardReal, ""},
      {"user property 999", "SPROP(999)", "TAG", 1, 0, -9, kGuardReal, ""},
      {"set word naming no set", "Temperature", "NO-SET", 1, 0, -9, kGuardReal, ""},
      {"water only: gross", "GrosHeatValue", "WATER", 1, 1, -1, 0.0, ""},
      {"water only: net", "NetHeatValue", "WATER", 1, 1, -1, 0.0, ""},
      {"two liquids: water", "WaterFraction", "TAG-LLE", 0, 1, 0, 0.0, ""},
      {"no second liquid: L1", "L1Fraction", "DRY-GAS", 0, 1, 0, 0.0, ""},
      {"no second liquid: L2", "L2Fraction", "TAG", 0, 1, 0, 0.0, ""},
      {"entropy switch off", "TotalMolarEntropy", "TAG-NO-S", 1, 1, 100029, 0.0, ""},
      {"vapour entropy switch off", "VapMolarEntropy", "TAG-NO-S", 1, 1, 100029, 0.0, ""},
      {"stored liquid entropy, switch off", "LiqMolarEntropy", "TAG-NO-S", 0, 1, 100029, h(27), ""},
      {"no liquid: enthalpy", "LiqMolarEnthalpy", "DRY-GAS", 0, 1, 100028, 0.0, ""},
      {"no liquid: heat capacity", "LiqCP", "DRY-GAS", 1, 1, 100030, 0.0, ""},
      {"undefined vapour fraction", "VapMolarRate", "NO-VFRAC", 1, 1, 31, 0.0, ""},
      {"undefined operand", "VapCP", "DRY-GAS", 1, 1, 100030, 0.0, ""},
      {"no vapour: Cv", "VapCV", "WATER", 0, 1, 100030, 0.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines().clear();
    const Answer a = ask(c.attr, c.id);
    EXPECT_EQ(a.ierr, c.ierr);
    EXPECT_EQ(a.nval, c.nval);
    EXPECT_EQ(a.idim, c.idim);
    EXPECT_EQ(a.r[0], c.value);
    if (*c.line == '\0') {
      EXPECT_TRUE(lines().empty());
    } else {
      ASSERT_EQ(lines().size(), 1u);
      EXPECT_EQ(lines()[0], c.line);
    }
  }
  const Answer m = ask("StreamThermoMethod", "DRY-GAS", 1, pa::kInteger);
  EXPECT_EQ(m.ierr, 0);
  EXPECT_EQ(m.i[0], 0);
}

TEST_F(PaStream, IdentifiersAndDescriptions) {
  const Answer ids = query("STREAM", "IDS", " ", 1, pa::kText, 20, 8);
  EXPECT_EQ(ids.ierr, 0);
  EXPECT_EQ(ids.itype, pa::kText);
  EXPECT_EQ(ids.lcval, pa::kIdLen);
  const std::vector<std::string> want = {"TAG     ", "TAG-LLE ", "TAG-NO-S", "NOFLOW  ",
                                         "WATER   ", "DRY-GAS ", "NO-SET  ", "NO-VFRAC"};
  ASSERT_EQ(ids.nval, static_cast<INTEGER>(want.size()));
  EXPECT_EQ(std::vector<std::string>(ids.c.begin(), ids.c.begin() + 8), want);
  EXPECT_EQ(ids.c[8], std::string(8, kGuardChar));

  const Answer name = query("STREAM", "NAME", "TAG", 1, pa::kText, 4, 44);
  EXPECT_EQ(name.ierr, 0);
  EXPECT_EQ(name.nval, 1);
  EXPECT_EQ(name.lcval, pa::kDescLen);
  EXPECT_EQ(name.c[0], padded("TAG TAGGED STREAM", 44));
  // Not found: blank, status 1, no message.
  lines().clear();
  const Answer none = query("STREAM", "NAME", "NOSUCH", 1, pa::kText, 4, 10);
  EXPECT_EQ(none.ierr, 1);
  EXPECT_EQ(none.itype, pa::kText);
  EXPECT_EQ(none.c[0], std::string(10, ' '));
  EXPECT_TRUE(lines().empty());
}

// The builder stores the shares of the two liquids in word 1 of each
// liquid's group of the two-liquid data record; L1Fraction and L2Fraction
// answer them.
TEST_F(PaStream, StoredTwoLiquidShares) {
  EXPECT_EQ(ask("L1Fraction", "TAG-LLE", 2).r[0], 0.25);
  EXPECT_EQ(ask("L2Fraction", "TAG-LLE", 2).r[0], 0.75);
  SRSET(PAISTR("TAG-LLE"), 0);
  INTEGER st = -1;
  SRAUX(kSrAuxRead, 3, sr::kWork, st);
  ASSERT_EQ(st, 0);
  EntityControl& e = g_ent;
  EXPECT_EQ(cm_getr(e.rf(108) + e.rf(106) + 1), 0.25);
  EXPECT_EQ(cm_getr(e.rf(108) + 2 * e.rf(106) + 1), 0.75);
}

// A case without streams lists none.
TEST_F(PaFiles, NoStreamsToList) {
  DatabaseSpec s = small_spec();
  s.streams.clear();
  ASSERT_EQ(open_and_count(build("empty", s)).ns, 0);
  const Answer ids = query("STREAM", "IDS", " ", 1, pa::kText, 4, 12);
  EXPECT_EQ(ids.ierr, 0);
  EXPECT_EQ(ids.nval, 0);
  EXPECT_EQ(ids.c[0], std::string(12, kGuardChar));
  ::PACLOS();
}

// Streams with a record.
INTEGER live_streams() {
  INTEGER n = 0;
  for (INTEGER s = 1; s <= ISRNOS(); ++s)
    if (ISRSTA(s) >= sr::kNormal) ++n;
  return n;
}

// Keywords of the property caches and the constant-volume heat capacity
// answer a value with status 0; those whose methods the set does not have
// (transport methods absent from it, refinery routines without their data)
// answer 0.0 with status 1. Neither leaves a stream behind.
TEST_F(PaStream, ComputedKeywords) {
  const INTEGER before = live_streams();
  struct Case {
    const char* keyword;
    const char* id;
    INTEGER ierr, idim;
  } cases[] = {
      {"CritPres", "TAG", 0, 4},
      {"CritTemp", "TAG", 0, 1},
      {"VapMolecularWeight", "TAG", 0, 0},
      {"VapDensityAct", "TAG", 0, 20},
      {"VapCV", "TAG", 0, 100030},
      {"VapCV", "DRY-GAS", 0, 100030},
      {"LiqMolecularWeight", "TAG", 0, 0},
      {"LiqVolumeRateStd", "TAG", 0, 33},
      {"LiqSpecGravity", "TAG", 0, 21},
      {"LiqApiGravity", "TAG", 0, 21},
      {"BulkUopK", "TAG", 0, 0},
      {"VapViscosity", "TAG", 1, 40},
      {"VapThermalCond", "TAG", 1, 35},
      {"LiqDensityAct", "TAG", 1, 19},
      {"LiqViscosity", "TAG", 1, 40},
      {"LiqThermalCond", "TAG", 1, 35},
      {"LiqSurfTension", "TAG", 1, 42},
      {"L1Fraction", "TAG-LLE", 0, 0},
      {"L2Fraction", "TAG-LLE", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " of " + c.id);
    const Answer a = ask(c.keyword, c.id, 2);
    EXPECT_EQ(a.ierr, c.ierr);
    EXPECT_EQ(a.nval, 1);
    EXPECT_EQ(a.idim, c.idim);
    if (c.ierr == 0) {
      EXPECT_TRUE(std::isfinite(a.r[0]));
      EXPECT_NE(a.r[0], 0.0);
    } else {
      EXPECT_EQ(a.r[0], 0.0);
    }
    EXPECT_EQ(live_streams(), before);
  }
  // Vapour Cv leaves the queried stream current and no copy behind.
  ask("VapCV", "TAG");
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), PAISTR("TAG"));
  EXPECT_EQ(live_streams(), before);
}

// Entropies not stored in the stream are computed by the stream entropy
// service: a finite value with status 0, and no stream left behind.
TEST_F(PaStream, EntropiesNotStoredAreComputed) {
  const INTEGER before = live_streams();
  struct Case {
    const char* keyword;
    const char* id;
  } cases[] = {
      {"TotalMolarEntropy", "TAG"},
      {"VapMolarEntropy", "TAG"},
      {"LiqMolarEntropy", "DRY-GAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " of " + c.id);
    const Answer a = ask(c.keyword, c.id, 1);
    EXPECT_EQ(a.ierr, 0);
    EXPECT_EQ(a.nval, 1);
    EXPECT_EQ(a.idim, 100029);
    EXPECT_TRUE(std::isfinite(a.r[0]));
    EXPECT_EQ(live_streams(), before);
  }
}

// The rows of the petroleum reader leave the kind real, so an integer query
// reports the mismatch.
TEST_F(PaStream, IntegerQueryOfARealRow) {
  const std::string cls = "STREAM", attr = "Temperature", id = "TAG";
  std::vector<int> v(4, -7);
  int n = -9, ierr = -9;
  lines().clear();
  ::PADATI(cls.data(), 6, attr.data(), 11, id.data(), 3, v.data(), &n, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(v[0], -7);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "WARNING: STREAM Temperature NOT OF TYPE: INTEGER");
}

// Where word w of a stored block lies in the files of the open database:
// the file of the address's unit, the record from the address on, at the
// unit's record length (words of 4 bytes in the machine's order).
struct BlockWordInFile {
  std::string path;
  std::streamoff at = -1;
};

BlockWordInFile block_word_in_file(INTEGER addr, int w) {
  BlockWordInFile where;
  for (int iu = 1; iu <= g_fi.nunits; ++iu) {
    const FiUnitSlot& u = g_fi.u(iu);
    if (u.ucode != addr / kFiAddrUnit || u.recl <= 0) continue;
    const std::streamoff rec = addr % kFiAddrUnit + (w - 1) / u.recl;
    where.path = std::string(ftrim(u.name.view()));
    where.at = ((rec - 1) * u.recl + (w - 1) % u.recl) * 4;
  }
  return where;
}

INTEGER file_word(const BlockWordInFile& w) {
  std::ifstream in(w.path, std::ios::binary);
  in.seekg(w.at);
  INTEGER v = 0;
  in.read(reinterpret_cast<char*>(&v), sizeof v);
  return in ? v : kUndefInt;
}

void put_file_word(const BlockWordInFile& w, INTEGER v) {
  std::fstream io(w.path, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(w.at);
  io.write(reinterpret_cast<const char*>(&v), sizeof v);
}

// A stored stream record whose directory names no real sectors (the headers
// and vectors of real values gone; the block check passes it) ends the first
// query that sets the stream up with the status of a database that cannot
// be used, instead of reading its real header outside the core arena: the
// database is dropped and nothing is written back. The sound record then
// answers again.
TEST_F(PaStream, StoredRecordWithoutRealSectorsAnswersUnusable) {
  FChar<sr::kIdLen> name;
  std::array<INTEGER, dp::kLen> ptr{};
  INTEGER status = 0, st = 1;
  FBINUM(kFbGet, g_ent.sr.index, PAISTR("TAG"), name.txt(), ptr.data(), &status, st);
  ASSERT_EQ(st, 0);
  const BlockWordInFile count = block_word_in_file(ptr[dp::kAddress - 1], sb::kCount + sb::kReal);
  ASSERT_GE(count.at, 0);
  ::PACLOS();
  ASSERT_EQ(file_word(count), 1 + sr::kVectors);
  put_file_word(count, 0);
  const std::string damaged = file_text(count.path);
  reopen();
  for (const char* attr : {"VaporFraction", "Temperature"}) {
    SCOPED_TRACE(attr);
    const RealAnswer a = real("STREAM", attr, 1, "TAG");
    EXPECT_EQ(a.ierr, 3);
    EXPECT_EQ(a.n, -9);
    EXPECT_FALSE(t8_database_open());
    EXPECT_EQ(file_text(count.path), damaged) << "nothing is written back";
    ::PACLOS();
    reopen();
  }
  ::PACLOS();
  put_file_word(count, 1 + sr::kVectors);
  reopen();
  const RealAnswer sound = real("STREAM", "VaporFraction", 1, "TAG");
  EXPECT_EQ(sound.ierr, 0);
  EXPECT_FLOAT_EQ(sound.v[0], static_cast<float>(h(19)));
}

// The answers do not change when the database is closed after queries and
// opened again.
TEST_F(PaStream, CloseAndReopen) {
  const char* keys[] = {"Temperature", "TotalComposition", "VapMolarRate", "LiqCP", "GrosHeatValue",
                        "CritTemp", "VapCV", "BulkMolecularWeight"};
  std::vector<Answer> first;
  for (const char* k : keys) first.push_back(ask(k, "TAG", 2));
  ::PACLOS();
  reopen();
  for (std::size_t k = 0; k < std::size(keys); ++k) {
    SCOPED_TRACE(keys[k]);
    const Answer a = ask(keys[k], "TAG", 2);
    EXPECT_EQ(a.ierr, first[k].ierr);
    EXPECT_EQ(a.nval, first[k].nval);
    EXPECT_EQ(a.r, first[k].r);
  }
}


// A computed keyword asked again of an unchanged stream is answered from the
// state the first query left: nothing of the stream class moves (no set-up,
// no cache read), and the answer equals a fresh computation (the kept state
// and the density memo forgotten).
TEST_F(PaStream, ComputedPropertyOfAnUnchangedStreamIsKept) {
  const char* keys[] = {"VapDensityAct", "VapZDensity", "VapMolecularWeight", "CritTemp",
                        "CritPres"};
  for (const char* id : {"DRY-GAS", "TAG"}) {
    for (const char* k : keys) {
      SCOPED_TRACE(std::string(k) + " of " + id);
      const Answer first = ask(k, id);
      const std::uint64_t stamp = g_ent.sr.stamp;
      const Answer kept = ask(k, id);
      EXPECT_EQ(g_ent.sr.stamp, stamp) << "the stream was set up again";
      g_ent.sr.query_kept = {};
      srprop_forget();
      const Answer fresh = ask(k, id);
      EXPECT_NE(g_ent.sr.stamp, stamp);
      for (const Answer* a : {&first, &kept}) {
        EXPECT_EQ(a->ierr, fresh.ierr);
        EXPECT_EQ(a->nval, fresh.nval);
        EXPECT_EQ(a->r, fresh.r);
      }
    }
  }
}

// A change of the stream between two queries of a computed keyword makes the
// second compute again: a write after a set-up, a write through the position
// a caller takes in place of one, a flash, another stream bound in between.
// The second answer equals a fresh computation of the stream as it now is.
TEST_F(PaStream, ComputedPropertyFollowsEveryChangeOfTheStream) {
  const INTEGER gas = PAISTR("DRY-GAS");
  // A new temperature written into the stream at position 2.
  auto temperature = [](REAL t) { cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), t); };
  struct Change {
    const char* what;
    std::function<void()> run;
    bool changes;  // the stream's state and so its density change
  } changes[] = {
      {"write after a set-up",
       [&] {
         SRSET(gas, kSrWritable);
         temperature(350.0);
       },
       true},
      {"write in place of a set-up",
       [&] {
         EXPECT_TRUE(sr_shown(gas, sr::kWork, true));
         temperature(400.0);
       },
       true},
      {"flash",
       [&] {
         INTEGER iffail = -1;
         FLASH(gas, 0, fspec::kIsot, 0, 0.0, 0, 0, 450.0, 2000.0, iffail);
         EXPECT_EQ(iffail, fres::kDone);
       },
       true},
      {"another stream bound", [] { EXPECT_EQ(ask("Temperature", "TAG").ierr, 0); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const Answer before = ask("VapDensityAct", "DRY-GAS");
    ASSERT_EQ(before.ierr, 0);
    c.run();
    const std::uint64_t stamp = g_ent.sr.stamp;
    const Answer after = ask("VapDensityAct", "DRY-GAS");
    EXPECT_NE(g_ent.sr.stamp, stamp) << "answered from the state before the change";
    EXPECT_EQ(after.ierr, 0);
    if (c.changes)
      EXPECT_NE(after.r[0], before.r[0]);
    else
      EXPECT_EQ(after.r[0], before.r[0]);
    g_ent.sr.query_kept = {};
    srprop_forget();
    EXPECT_EQ(ask("VapDensityAct", "DRY-GAS").r, after.r);
  }
}

}  // namespace
}  // namespace tvx::uotest
