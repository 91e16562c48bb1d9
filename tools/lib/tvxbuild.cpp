#include "tools/lib/tvxbuild.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "datamgr/bpolds.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/cmspbl.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/csolds.hpp"
#include "datamgr/d1olds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fbpbeg.hpp"
#include "datamgr/fiatch.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/gomold.hpp"
#include "datamgr/lpolds.hpp"
#include "datamgr/rgolds.hpp"
#include "datamgr/rwolds.hpp"
#include "datamgr/rxolds.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/spoldf.hpp"
#include "datamgr/sqolds.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srolds.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "datamgr/unolds.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/vsolds.hpp"
#include "dbaccess/comrd.hpp"
#include "dbaccess/open2.hpp"
#include "dbaccess/t8clsf.hpp"
#include "phaseeq/accalc.hpp"
#include "platform/export.hpp"
#include "platform/funit.hpp"
#include "runtime/chstor.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/copnum.hpp"
#include "thermo/tholds.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxgroup.hpp"
#include "tools/lib/tvxmaster.hpp"
#include "tools/lib/tvxsupport.hpp"

namespace tvx {

namespace {

constexpr INTEGER kDim = t8::kMasterDim;
constexpr INTEGER kNew = ds::kFullSlots;
// Record lengths of the database's three files.
constexpr std::array<INTEGER, 3> kRecl = {125, 500, 1000};
constexpr int kUnits = 3;

// Words of the global problem record this builder writes.
constexpr int kProblemWords = prec::kKept227;

using Words = std::vector<INTEGER>;

// Writes a block of raw words to new space; returns its address.
INTEGER write_raw(Words& w) {
  INTEGER addr = kNone;
  const INTEGER n = static_cast<INTEGER>(w.size());
  FILEIO(kFiWrite, w.data(), n, n, addr);
  return addr;
}

// Real k of a word array (two words, from word k).
void put_real(Words& w, int k, REAL v) { std::memcpy(&w[static_cast<std::size_t>(k - 1)], &v, sizeof v); }

void put_text(Words& w, int k, int nwords, Str text) {
  INTEGER ierr = 0;
  std::string t(static_cast<std::size_t>(4 * nwords), ' ');
  std::copy_n(text.begin(), std::min(text.size(), t.size()), t.begin());
  CHSTOR(t, &w[static_cast<std::size_t>(k - 1)], nwords, ierr);
}

// The global problem record: the problem defaults, the method data cache
// size words, the problem texts and the description's own words.
Words problem_record(const DatabaseSpec& s) {
  Words w(kProblemWords, 0);
  put_real(w, prec::kEndPoint, popt::kEndPoint);
  put_real(w, prec::kInitPoint, popt::kInitPoint);
  put_real(w, prec::kKeptReal1, kUndefReal);
  put_real(w, prec::kKeptReal2, kUndefReal);
  REAL vol = 0.0;
  SETSVV(head::kStdTemp, head::kStdPres, vol);
  put_real(w, prec::kStdVol, vol);
  put_real(w, prec::kStdTemp, head::kStdTemp);
  put_real(w, prec::kStdPres, head::kStdPres);
  for (std::size_t k = 0; k < popt::kDefaults.size(); ++k)
    w[prec::kOpt1 - 1 + k] = popt::kDefaults[k];
  const INTEGER kept118[3] = {0, 1013, 4001}, kept121[2] = {0, kNone};
  const INTEGER kept178[4] = {kNone, kUndefInt, kNone, kUndefInt};
  std::copy_n(kept118, 3, &w[prec::kKept118 - 1]);
  std::copy_n(kept121, 2, &w[prec::kKept121 - 1]);
  std::copy_n(kept178, 4, &w[prec::kKept178 - 1]);
  for (auto [k, v] : s.cache_sizes) w[static_cast<std::size_t>(prec::kCache - 1 + k - 1)] = v;
  put_text(w, prec::kText32, 8, s.text32);
  put_text(w, prec::kText80, 20, s.text80);
  w[prec::kThControl - 1] = 1;
  for (auto [k, v] : s.problem_words)
    if (k >= 1 && k <= kProblemWords) w[static_cast<std::size_t>(k - 1)] = v;
  return w;
}

// The stored correlation set table: the full 3001-word form, or the short
// form of 1 + 5 N words.
Words corr_table(const DatabaseSpec& s) {
  Words key, addr, len;
  for (const BuildCorrSet& c : s.correlations) {
    const StoredSet st = store_corr_set(c.entries);
    key.push_back(c.type * xptab::kKeyFactor + c.set);
    addr.push_back(st.addr);
    len.push_back(st.len);
  }
  const INTEGER n = static_cast<INTEGER>(key.size());
  const INTEGER columns = s.short_corr_table ? n : xptab::kEntries;
  Words w(static_cast<std::size_t>(1 + xptab::kColumns * columns), kUndefInt);
  w[0] = n;
  auto at = [&](int c, int i) -> INTEGER& { return w[static_cast<std::size_t>(1 + (c - 1) * columns + i - 1)]; };
  for (int i = 1; i <= columns; ++i) {
    at(xptab::kAddr, i) = kNone;
    at(xptab::kCore, i) = kUnassigned;
  }
  for (int i = 1; i <= n; ++i) {
    at(xptab::kKey, i) = key[static_cast<std::size_t>(i - 1)];
    at(xptab::kAddr, i) = addr[static_cast<std::size_t>(i - 1)];
    at(xptab::kLen, i) = len[static_cast<std::size_t>(i - 1)];
  }
  return w;
}

// The problem's unit sets 5..7 copy set `from` of the support file's tables.
void problem_unit_sets(INTEGER from) {
  DmTables& t = g_dmtab;
  if (!dmtab::is_set(from)) return;
  for (int s = dmtab::kSetInput; s <= dmtab::kSetAlternate; ++s)
    for (int d = 1; d <= dmtab::kClasses; ++d) {
      t.set_code(s, d) = t.set_code(from, d);
      const Str name = static_cast<const DmTables&>(t).set_name(from, d);
      const std::string copy(name);
      fmove(t.set_name(s, d), copy);
    }
}

// A sectored block of integer and real sectors in a new arena area.
void new_block(const std::vector<INTEGER>& ints, const std::vector<INTEGER>& reals, INTEGER& len,
               INTEGER& core) {
  SbLayout l;
  if (!ints.empty()) l.kind(sb::kInt, static_cast<INTEGER>(ints.size()), ints.data());
  if (!reals.empty()) l.kind(sb::kReal, static_cast<INTEGER>(reals.size()), reals.data());
  INTEGER ierr = 0;
  len = 0;
  core = kUnassigned;
  SBMLTC(len, core, 0, ierr, l);
  SBIDC(len, core, sb::kTypeSectored, 0, 0);
}

// The component constant directory (block 13): the directory words, the
// integer column, then the real columns, each starting where (start +
// offset) is even so that entry j is the real pair at offset + 2j - 1.
void constant_directory(const std::vector<BuildComponent>& comps, INTEGER& len, INTEGER& core) {
  const INTEGER nc = static_cast<INTEGER>(comps.size());
  struct Column {
    int k;
    REAL BuildComponent::*member;
  };
  const Column reals[] = {{cocd::kMolWeight, &BuildComponent::mw},
                          {cocd::kSpecGravity, &BuildComponent::sg},
                          {cocd::kNormBoil, &BuildComponent::tb},
                          {cocd::kCritTemp, &BuildComponent::tc},
                          {cocd::kCritPres, &BuildComponent::pc},
                          {cocd::kCritVol, &BuildComponent::vc},
                          {cocd::kCritZ, &BuildComponent::zc},
                          {cocd::kAcentric, &BuildComponent::omega},
                          {cocd::kHeatForm, &BuildComponent::hf},
                          {cocd::kGibbsForm, &BuildComponent::gf}};
  const INTEGER nreal = static_cast<INTEGER>(std::size(reals));
  const INTEGER words = cocd::kWords + nc + 1 + nreal * 2 * nc + 1;
  new_block({words}, {}, len, core);
  const INTEGER start = g_sb.position(sb::kInt, 1);
  // Columns the directory does not hold point past the sector.
  for (int k = 1; k <= cocd::kWords; ++k) cm_seti(start + k, words);
  INTEGER off = cocd::kWords;
  cm_seti(start + cocd::kLibraryNumber, off);
  for (INTEGER j = 1; j <= nc; ++j) cm_seti(start + off + j, comps[static_cast<std::size_t>(j - 1)].library);
  off += nc;
  if ((start + off) % 2 != 0) ++off;
  for (const Column& c : reals) {
    cm_seti(start + c.k, off);
    for (INTEGER j = 1; j <= nc; ++j)
      cm_setr((start + off) / 2 + j, comps[static_cast<std::size_t>(j - 1)].*c.member);
    off += 2 * nc;
  }
}

// Component family: class block, control block, class-1 data block with
// the constants the thermodynamic methods read, the second data block,
// identifiers, the two special-property blocks and the constant directory.
void build_components(const std::vector<BuildComponent>& comps,
                      const std::map<int, INTEGER>& class_words) {
  COOLDS(kDim, kNewDataSet, kNew);
  CoFamily& f = g_cof;
  const INTEGER nc = static_cast<INTEGER>(comps.size());
  g_co = CoClassBlock{};
  g_co.w(co::kTotal) = nc;
  g_co.w(co::kClassCounts) = nc;
  g_co.w(co::kClass1) = nc;
  g_co.w(co::kVapLiq) = nc;
  g_co.w(co::kVapLiq2) = nc;
  for (auto [k, v] : class_words)
    if (k >= 1 && k <= co::kWords) g_co.w(k) = v;

  new_block({1, co::kWords}, {}, f.len_of(cof::kControl), f.core_of(cof::kControl));

  const INTEGER n1 = std::max<INTEGER>(nc, 1);
  new_block(std::vector<INTEGER>(codesc::kIntVectors, n1), std::vector<INTEGER>(codesc::kRealVectors, n1),
            f.len_of(cof::kData1), f.core_of(cof::kData1));
  for (int v = 1; v <= codesc::kRealVectors; ++v)
    for (INTEGER j = 1; j <= n1; ++j) cm_setr(g_sb.position(sb::kReal, v) + j, kUndefReal);
  for (INTEGER j = 1; j <= nc; ++j) {
    const BuildComponent& c = comps[static_cast<std::size_t>(j - 1)];
    cm_seti(g_sb.position(sb::kInt, 1) + j, c.library);
    cm_seti(g_sb.position(sb::kInt, 4) + j, j);   // internal code
    cm_seti(g_sb.position(sb::kInt, 13) + j, j);  // identifier entry
    cm_setr(g_sb.position(sb::kReal, xpc::kMw) + j, c.mw);
    cm_setr(g_sb.position(sb::kReal, codesc::kSpecGravity) + j, c.sg);
    cm_setr(g_sb.position(sb::kReal, codesc::kGrossHeat) + j, c.gross_heat);
    cm_setr(g_sb.position(sb::kReal, codesc::kNetHeat) + j, c.net_heat);
    cm_setr(g_sb.position(sb::kReal, xpc::kTb) + j, c.tb);
    cm_setr(g_sb.position(sb::kReal, xpc::kTc) + j, c.tc);
    cm_setr(g_sb.position(sb::kReal, xpc::kPc) + j, c.pc);
    cm_setr(g_sb.position(sb::kReal, xpc::kOmega) + j, c.omega);
    cm_setr(g_sb.position(sb::kReal, acdesc::kCritZ) + j, c.zc);
    cm_setr(g_sb.position(sb::kReal, acdesc::kRackettZ) + j, c.zra);
    cm_setr(g_sb.position(sb::kReal, acdesc::kLiqVol) + j, c.vliq);
  }
  // Block 2: per-component integer sectors 1-3 and real sectors 1-17, all undefined.
  new_block(std::vector<INTEGER>(cof::kData2Ints, n1), std::vector<INTEGER>(cof::kData2Reals, n1),
            f.len_of(cof::kData2), f.core_of(cof::kData2));
  for (int v = 1; v <= cof::kData2Ints; ++v)
    for (INTEGER j = 1; j <= n1; ++j) cm_seti(g_sb.position(sb::kInt, v) + j, kUndefInt);
  for (int v = 1; v <= cof::kData2Reals; ++v)
    for (INTEGER j = 1; j <= n1; ++j) cm_setr(g_sb.position(sb::kReal, v) + j, kUndefReal);
  for (const BuildComponent& c : comps) {
    INTEGER dp[dp::kLen], data[ds::kCoCompIndex.datalen] = {kCompNormal, 0, 0}, entry = 0, st = 0;
    SBMISS(dp);
    FBINAM(kFbPut, f.index1, c.id, kFbMustBeNew, entry, dp, data, st);
  }
  for (INTEGER kind = 1; kind <= 2; ++kind) {
    const int k = kind == 1 ? cof::kSpecial1 : cof::kSpecial2;
    INTEGER count = 0, st = 0;
    CMSPBL(count, spb::kDefine, kind, f.len_of(k), f.core_of(k), st);
  }
  constant_directory(comps, f.len_of(cocd::kBlock), f.core_of(cocd::kBlock));
}

// The problem record of data set BP: nothing entered, the values in effect
// the defaults.
void build_problem() {
  BPOLDS(kDim, kNewDataSet, kNew);
  BpFamily& b = g_bp;
  new_block({bp::kInts, bp::kInts}, {bp::kReals, bp::kReals}, b.record_len, b.record);
  for (int k = 1; k <= bp::kInts; ++k) cm_seti(g_sb.position(sb::kInt, bp::kEntered) + k, kUndefInt);
  for (int k = 1; k <= bp::kReals; ++k) cm_setr(g_sb.position(sb::kReal, bp::kEntered) + k, kUndefReal);
  BPFILM();
}

// Save areas of the global blocks, which their saves write.
void build_globals(const DatabaseSpec& s) {
  g_gcl_save = GclBlock{};
  g_gcl_save.w(gcl::kFillLevel) = s.fill_level;
  for (auto [k, v] : s.control_words) g_gcl_save.w(k) = v;
  g_gdb_save = GdbBlock{};
  g_gdp_save = GdpBlock{};
  for (auto [k, v] : s.debug_words) g_gdp_save.w(k) = v;
  g_gpr_save = GprBlock{};
  g_gsc_save = GscBlock{};
  g_gto_save = GtoBlock{};
  g_gti_save = GtiBlock{};
  Txt t = g_gti_save.text.txt();
  fmove(t.subspan(gti::kProject - 1, gti::kNameLen), s.project);
  fmove(t.subspan(gti::kProblem - 1, gti::kNameLen), s.problem);
  fmove(t.subspan(gti::kUser - 1, gti::kNameLen), s.user);
  fmove(t.subspan(gti::kDate - 1, gti::kNameLen), s.date);
  fmove(t.subspan(gti::kSite - 1, gti::kSiteLen), s.site);
  for (std::size_t k = 0; k < s.description.size() && k < gti::kLineCount; ++k)
    fmove(t.subspan(gti::kLines - 1 + k * gti::kLineLen, gti::kLineLen), s.description[k]);
  g_t8global = {};
}

// The two-liquid data record (kind 3) of the stream current at position 2,
// with the shares of the two liquids: word 1 of each liquid's group of
// 5 NC + 7 reals, liquid l's group starting at record form word 108 plus l
// groups (record form word 106 holds the group length).
void two_liquid_record(REAL l1, REAL l2) {
  constexpr INTEGER kKind = 3;
  constexpr int kGroupLen = 106, kGroupBase = 108;
  INTEGER st = 0;
  SRAUX(kSrAuxForm, kKind, sr::kWork, st);
  if (st != 0) return;
  EntityControl& e = g_ent;
  const REAL share[2] = {l1, l2};
  for (int l = 1; l <= 2; ++l) cm_setr(e.rf(kGroupBase) + l * e.rf(kGroupLen) + 1, share[l - 1]);
  SRAUX(kSrAuxWrite, kKind, sr::kWork, st);
}

void build_stream(const BuildStream& b, INTEGER nc) {
  INTEGER n = 0, result = 0;
  SRCREA(b.status, b.id, n, result);
  const CurStream& t = g_head.cur(sr::kWork);
  auto real = [&](int k, REAL v) {
    if (!is_undef(v)) cm_setr(t.rh(k), v);
  };
  real(sr::kRhTemp, b.temp);
  real(sr::kRhPres, b.pres);
  real(sr::kRhRate, b.rate);
  real(sr::kRhEnth, b.enthalpy);
  real(sr::kRhVapour, b.vapour);
  real(sr::kRhLiquid, b.liquid);
  real(sr::kRhWater, b.water);
  for (auto [k, v] : b.words)
    if (k >= 1 && k <= sr::kRealHeadLen) real(k, v);
  if (b.thermo != kUndefInt) cm_seti(t.ih(sr::kIhThermo), b.thermo);
  INTEGER ierr = 0;
  std::string desc(sr::kDescLen, ' ');
  std::copy_n(b.desc.begin(), std::min(b.desc.size(), desc.size()), desc.begin());
  CHSTOR(desc, cm_ivec(t.ih(sr::kIhDesc - 1), sr::kIhDescWords).p, sr::kIhDescWords, ierr);
  const std::vector<REAL>* vec[3] = {&b.z, &b.y, &b.x};
  for (int v = 1; v <= 3; ++v)
    for (INTEGER i = 1; i <= nc && i <= static_cast<INTEGER>(vec[v - 1]->size()); ++i)
      cm_setr(t.vec(v, i), (*vec[v - 1])[static_cast<std::size_t>(i - 1)]);
  if (g_co.solids())
    for (INTEGER i = 1; i <= nc && i <= static_cast<INTEGER>(b.s.size()); ++i)
      cm_setr(t.vec(4, i), b.s[static_cast<std::size_t>(i - 1)]);
  if (!is_undef(b.l1) || !is_undef(b.l2)) two_liquid_record(b.l1, b.l2);
  SRFREE(n, 0);
}

// Every case family new, then the streams and units of the description.
void build_case(const DatabaseSpec& s) {
  CaseFileControl& c = g_t8case;
  for (auto r : {CSOLDS, LPOLDS, RWOLDS, RXOLDS, SQOLDS, SROLDS, UNOLDS, VSOLDS}) r(kDim, kNewDataSet, kNew);
  new_master(c.case_master.data(), kDim, master_capacity(kDim));
  SBMISS(c.case_master_dp);
  g_cstat = CaseStatus{};
  g_cstat.w(cstat::kSolution) = s.solution;
  const INTEGER nc = static_cast<INTEGER>(s.components.size());
  for (const BuildStream& b : s.streams) build_stream(b, nc);
  for (const UnitDef& u : s.units) unit_add(u);
  for (const ColumnDef& col : s.columns) column_add(col);
  build_specs(s.specs, s.cs_items, s.reaction_sets, nc);
  c.case_name.assign(s.save_case ? Str(s.case_name) : Str(" "));
}

}  // namespace

UnitDef simple_unit(const std::string& id, const std::string& name, INTEGER type,
                    const std::map<int, INTEGER>& slot, INTEGER status) {
  UnitDef u;
  u.id = id;
  u.name = name;
  u.type = type;
  u.status = status;
  u.slot = unit_slot_record();
  for (auto [k, v] : slot) u.slot.int_word(1, k) = v;
  u.has_data = false;
  return u;
}

std::string database_file(Str stem, int unit) {
  return std::string(ftrim(stem)) + ".tx" + static_cast<char>('0' + unit);
}

namespace {

// False, with error set, when a word of a block lies outside 1..count.
bool words_inside(const std::map<int, INTEGER>& words, int count, const char* what,
                  std::string& error) {
  for (const auto& word : words)
    if (const int k = word.first; k < 1 || k > count) {
      error = std::string(what) + " " + std::to_string(k) + " outside 1.." + std::to_string(count);
      return false;
    }
  return true;
}

// The build itself (build_database runs it inside the export boundary).
bool write_database(Str stem, const DatabaseSpec& s, std::string& error);

}  // namespace

bool build_database(Str stem, const DatabaseSpec& s, std::string& error) {
  if (!words_inside(s.control_words, gcl::kIntCount, "control word", error) ||
      !words_inside(s.debug_words, gdp::kCount, "debug word", error))
    return false;
  // A stop of the library (a write the system refused: a full disk, a
  // file-size limit) ends the build inside the export boundary, not the
  // process: the caller hears which file and why, and removes the scratch.
  bool done = false;
  if (export_run([&] { done = write_database(stem, s, error); })) return done;
  error = funit_error().empty() ? "the library stopped the build (stop code " +
                                      std::to_string(g_export.last_stop) + ")"
                                : std::string(funit_error());
  SYINIT();
  return false;
}

namespace {

bool write_database(Str stem, const DatabaseSpec& s, std::string& error) {
  SYINIT();
  INTEGER support = 0;
  if (!s.support.empty()) {
    SPOLDF(support, s.support, kNew, spf::kReadOnly);
    problem_unit_sets(s.unit_set);
  }

  // Files of an earlier database of this name would be reused by the file
  // layer where this one has not written yet.
  std::error_code ec;
  for (int u = 1; u <= kUnits; ++u) std::filesystem::remove(database_file(stem, u), ec);
  const std::string gstem = std::string(ftrim(stem)) + "." + t8::kDatabaseExt;
  GroupSpec g;
  g.group = t8::kGroup;
  g.nunits = kUnits;
  g.recl = {kRecl[0], kRecl[1], kRecl[2]};
  g.file = s.product;
  g.level = s.version;
  g.desc = s.edition;
  g.stamped = s.set_stamp;
  if (!create_group(gstem, g, &error)) return false;

  CaseFileControl& c = g_t8case;
  c = CaseFileControl{};
  c.mode = t8::kReadWrite;
  FChar<t8::kIdentLen> product, version, edition;
  FIATCH(t8::kGroup, c.seq, t8::kSizeCode, t8::kReadWrite, -1, gstem, t8::kGroupName,
         product.txt(), version.txt(), edition.txt(), c.master_len, c.master_addr);
  g_t8units.database = c.seq;
  if (!new_master(c.master.data(), kDim, master_capacity(kDim))) {
    error = "the problem master block does not fit";
    return false;
  }
  SBMISS(c.master_dp);
  c.master_dp[dp::kTotal - 1] = c.master[sb::kTotal - 1];
  c.master_dp[dp::kPart - 1] = c.master[sb::kTotal - 1];
  c.master_dp[dp::kHdrLen - 1] = 1;

  // Problem-level families, made new and filled.
  GOMOLD(kDim, kNewDataSet, kNew);
  D2OLDS(kDim, kNewDataSet, kNew);
  new_dm_control(false, g_dm2.control_len, g_dm2.control);  // block 6, filled by the save
  std::vector<ThSetSpec> sets = s.method_sets;
  for (const BuildMethodData& m : s.method_data)
    if (m.set >= 1 && m.set <= static_cast<INTEGER>(sets.size()))
      sets[static_cast<std::size_t>(m.set - 1)].block[m.entry] = th_data_block(m.ints, m.reals);
  th_new_dataset(sets, s.default_set, s.problem_water);
  build_problem();
  build_components(s.components, s.class_words);
  NCOLDS(kDim, kNewDataSet, kNew);
  PROLDS(kDim, kNewDataSet, kNew);
  RGOLDS(kDim, kNewDataSet, kNew);
  build_globals(s);
  g_head.case_index = kUnassigned;
  ds_begin_index(ds::kCaseIndex, g_head.case_index, c.case_head.ptr(1));

  // The problem directory block and the raw records it locates.
  g_pdir = ProblemDirectory{};
  SBMISS(c.pdir_dp);
  INTEGER ierr = 0;
  const FChar<t8::kCaseNameLen> dcase(s.directory_case);
  CHSTOR(dcase, &g_pdir.w(pdir::kCaseName), 3, ierr);
  Words prob = problem_record(s);
  g_pdir.w(pdir::kGlobalAddr) = write_raw(prob);
  g_pdir.w(pdir::kGlobalLen) = static_cast<INTEGER>(prob.size());
  Words opt = s.thermo_options;
  if (!opt.empty()) {
    g_pdir.w(pdir::kThOptAddr) = write_raw(opt);
    g_pdir.w(pdir::kThOptLen) = static_cast<INTEGER>(opt.size());
  } else {
    g_pdir.w(pdir::kThOptAddr) = kNone;
  }
  Words table = corr_table(s);
  g_pdir.w(pdir::kCorrAddr) = write_raw(table);
  g_pdir.w(pdir::kCorrLen) = static_cast<INTEGER>(table.size());

  build_case(s);

  // The close writes every family in its order and detaches the group.
  T8CLSF(t8::kKeep);
  if (!s.support.empty()) SPCLSF(spf::kKeep);
  SYINIT();
  return !s.set_stamp || stamp_group(gstem, kUnits, &error);
}

}  // namespace

}  // namespace tvx
