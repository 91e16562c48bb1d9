// A journal of the held-writes commit as funit_commit writes it, made by
// hand: the tests plant journals naming any file, with any sizes and
// records, to show what a reader and a writer do with them.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tvx::jrnltest {

// One file of a journal: its name as the journal gives it, the size the
// restore cuts it to, and records (offset, old bytes of recl bytes each).
struct ForgedFile {
  std::string name;
  long long size = 0;
  int recl = 16;
  std::vector<std::pair<long long, std::string>> recs{};
};

template <class T>
void forge_put(std::string& j, T v) {
  j.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The whole journal of files, with its check sum and end mark.
inline std::string forge_journal(const std::vector<ForgedFile>& files) {
  std::string j("TVXJRNL1", 8);
  forge_put(j, static_cast<std::uint32_t>(files.size()));
  for (const ForgedFile& f : files) {
    forge_put(j, static_cast<std::uint32_t>(f.name.size()));
    j += f.name;
    forge_put(j, f.size);
    forge_put(j, static_cast<std::int32_t>(f.recl));
    forge_put(j, static_cast<std::uint32_t>(f.recs.size()));
    for (const auto& [off, bytes] : f.recs) {
      forge_put(j, off);
      std::string r = bytes;
      r.resize(static_cast<std::size_t>(f.recl), '\0');
      j += r;
    }
  }
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : j) h = (h ^ c) * 1099511628211ull;
  forge_put(j, h);
  j.append("TVXJEND1", 8);
  return j;
}

inline void forge_write(const std::string& path, const std::vector<ForgedFile>& files) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << forge_journal(files);
}

}  // namespace tvx::jrnltest
