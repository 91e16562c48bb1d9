#include "tools/lib/tvxsupport.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "datamgr/d1olds.hpp"
#include "datamgr/fbfint.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/fiatch.hpp"
#include "datamgr/fiinit.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/spoldf.hpp"
#include "datamgr/syinit.hpp"
#include "datamgr/violds.hpp"
#include "runtime/dmconv.hpp"
#include "tools/lib/tvxgroup.hpp"
#include "tools/lib/tvxmaster.hpp"

namespace tvx {

std::string unit_directory_name(int d) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "DIM%02d", d);
  return buf;
}

bool find_support(const std::string& given, std::string& stem, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The file itself when the name ends in the unit digit and names
  // something, or names nothing while its completion does not either;
  // otherwise the stem the file layer completes with "1".
  std::string file = given + "1";
  if (!given.empty() && given.back() == '1' && (fs::exists(given, ec) || !fs::exists(file, ec)))
    file = given;
  stem = file.substr(0, file.size() - 1);
  const std::string named = "the support file \"" + file + "\"";
  if (!fs::exists(file, ec)) {
    error = named + " does not exist" +
            (file == given ? "" : " (give the file, e.g. share/tarvex/tarvx.sp1, or its stem)");
    return false;
  }
  if (!fs::is_regular_file(file, ec)) {
    error = named + " is not a file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = named + " cannot be read: " + std::strerror(errno);
    return false;
  }
  // Record 1 of unit 1: the group description, little-endian words.
  const INTEGER recl = fi_recl(spf::kSizeCode);
  std::vector<unsigned char> rec(4 * static_cast<std::size_t>(recl));
  in.read(reinterpret_cast<char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
  auto word = [&rec](int w) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | rec[static_cast<std::size_t>(4 * (w - 1) + b)];
    return static_cast<INTEGER>(v);
  };
  const std::string product(reinterpret_cast<const char*>(&rec[4 * (gdr::kFileText - 1)]),
                            std::strlen(kSupportProduct));
  const auto size = fs::file_size(file, ec);
  if (!in || ec || size < 2 * rec.size() || word(gdr::kGroup) != spf::kGroup ||
      word(gdr::kRecl + 1) != recl || product != kSupportProduct) {
    error = named + " is not a support file (damaged, truncated or another file)";
    return false;
  }
  return true;
}

void new_dm_control(bool reference, INTEGER& len, INTEGER& core) {
  len = 0;
  core = kUnassigned;
  INTEGER ierr = 0;
  SBSGLC(len, core, 0, ierr, 0, 0, reference ? dmref::kCount : 0, dmtab::kCtlWords, 0,
         dmtab::kCtlReals, 0);
  SBIDC(len, core, sb::kTypeSectored, 0, 0);
}

namespace {

// Data words of a directory entry: the class, the number of units that
// measure it and its unit codes in sets 0..7 (read by no routine).
void entry_data(const DmSource& src, int d, INTEGER (&data)[ds::kUnitDirectory.datalen]) {
  std::fill(std::begin(data), std::end(data), 0);
  data[0] = d;
  for (int u = dmtab::kFirstCode; u <= dmtab::kLastCode; ++u)
    if (src.tables.f(d, u) != 0.0f) ++data[1];
  for (int s = 0; s < dmtab::kSets; ++s) data[2 + s] = src.tables.set_code(s, d);
}

// The unit directory: entry d holds the unit-name list of class d.
INTEGER write_directory(const DmSource& src) {
  INTEGER dir = kUnassigned;
  INTEGER none[dp::kLen];
  SBMISS(none);
  ds_begin_index(ds::kUnitDirectory, dir, none);
  std::string list;
  for (int d = 1; d <= dmtab::kClasses; ++d) {
    list.assign(src.name_list(d));
    INTEGER p[dp::kLen], st = 0, entry = 0;
    SBMISS(p);
    FBFCHR(kFbPut, p, Txt(list.data(), list.size()), st);
    INTEGER data[ds::kUnitDirectory.datalen];
    entry_data(src, d, data);
    FBINAM(kFbPut, dir, unit_directory_name(d), kFbMustBeNew, entry, p, data, st);
  }
  return dir;
}

}  // namespace

bool write_support(Str stem, const DmSource& src, std::string& error) {
  SYINIT();
  GroupSpec spec;
  spec.group = spf::kGroup;
  spec.nunits = 1;
  spec.recl = {fi_recl(spf::kSizeCode)};
  spec.file = kSupportProduct;
  spec.level = kSupportVersion;
  spec.desc = kSupportEdition;
  if (!create_group(stem, spec)) {
    error = "cannot create " + group_file(stem, 1);
    return false;
  }
  SupportFile& s = g_sp;
  s.mode = spf::kReadWrite;
  char file[1], level[1], desc[1];
  INTEGER umlen = 0, umpnt = 0;
  FIATCH(spf::kGroup, s.seq, spf::kSizeCode, s.mode, -1, stem, spf::kShortName, Txt(file, 1),
         Txt(level, 1), Txt(desc, 1), umlen, umpnt);
  if (!new_master(s.master, mb::kSupportDim, master_capacity(mb::kSupportDim))) {
    error = "the support master block does not fit";
    return false;
  }
  SBMISS(s.master_dp);
  s.master_dp[dp::kTotal - 1] = s.master[sb::kTotal - 1];
  s.master_dp[dp::kPart - 1] = s.master[sb::kTotal - 1];
  s.master_dp[dp::kHdrLen - 1] = 1;

  // DM1: the tables in memory, a new control block and the directory; every
  // block is new.
  dm_install_source(src);
  Dm1Family& d1 = g_dm1;
  d1 = Dm1Family{};
  new_dm_control(true, d1.control_len, d1.control);
  g_dmtab.dir = write_directory(src);
  d1.loaded = true;

  ViFamily& vi = g_vi;
  vi = ViFamily{};
  ds_begin_index(ds::kViIndex, vi.index, vi.head.ptr(1));
  vi.loaded = true;

  SPCLSF(spf::kKeep);
  return true;
}

}  // namespace tvx
