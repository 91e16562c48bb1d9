#include "tools/lib/tvxgroup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/fiinit.hpp"
#include "runtime/chstor.hpp"

namespace tvx {

std::string group_file(Str stem, int unit) {
  return std::string(ftrim(stem)) + static_cast<char>('0' + unit);
}

namespace {

// Words appended as little-endian bytes, whatever the host.
void append_words(std::vector<unsigned char>& bytes, const std::vector<INTEGER>& words) {
  for (INTEGER w : words)
    for (int b = 0; b < 4; ++b)
      bytes.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(w) >> (8 * b)));
}

// Writes bytes as the new file name: any entry of that name is removed
// first and the file is created, never opened, so that a link planted
// under the name (symbolic, or a hard link to a file elsewhere), even
// between the removal and the creation, is never written through. False
// with errno set when it cannot be written.
bool write_new(const std::string& name, const std::vector<unsigned char>& bytes) {
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) return false;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t k = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      const int e = k < 0 ? errno : ENOSPC;
      ::close(fd);
      errno = e;
      return false;
    }
    put += static_cast<std::size_t>(k);
  }
  return ::close(fd) == 0;
}

}  // namespace

bool create_group(Str stem, const GroupSpec& spec, std::string* error) {
  if (spec.nunits < 1 || spec.nunits > kFiGroupUnits) return false;
  if (spec.group < 1 || spec.group > kFiMaxGroupId) return false;
  for (int u = 0; u < spec.nunits; ++u) {
    bool ok = false;
    for (INTEGER c = 1; c <= kFiMaxSizeCode; ++c) ok = ok || spec.recl[u] == fi_recl(c);
    if (!ok) return false;
  }
  const INTEGER r = spec.recl[0];
  std::vector<INTEGER> rec1(static_cast<std::size_t>(r), 0), rec2(static_cast<std::size_t>(r), 0);
  auto d = [&rec1](int word) -> INTEGER& { return rec1[static_cast<std::size_t>(word - 1)]; };
  auto f = [&rec2](int word) -> INTEGER& { return rec2[static_cast<std::size_t>(word - 1)]; };

  d(gdr::kGroup) = spec.group;
  d(gdr::kUnits) = spec.nunits;
  d(gdr::kReadOnly) = spec.read_only ? 1 : 0;
  d(gdr::kMasterLen) = spec.master_len;
  d(gdr::kMasterPtr) = spec.master_ptr;
  for (int u = 1; u <= spec.nunits; ++u) {
    d(gdr::kExists + u) = u == 1 ? 1 : 0;
    d(gdr::kRecl + u) = spec.recl[static_cast<std::size_t>(u - 1)];
  }
  INTEGER ierr = 0;
  CHSTOR(spec.file, &d(gdr::kFileText), gdr::kFileWords, ierr);
  CHSTOR(spec.level, &d(gdr::kLevelText), gdr::kLevelWords, ierr);
  CHSTOR(spec.desc, &d(gdr::kDescText), gdr::kDescWords, ierr);

  // A stamped group: the mark (and a stamp of zeros until stamp_group) in
  // the description record and in record 1 of every other unit, whose data
  // then starts at record 2.
  const bool stamped = spec.stamped;
  if (stamped) d(gdr::kSetMarkWord) = gdr::kSetMark;
  f(fst::kCount) = fst::kUnitSlots;
  for (int u = 1; u <= spec.nunits; ++u) {
    const INTEGER first = u == 1 ? 3 : stamped ? 2 : 1;
    f(fst::kSize + u) = kFiMaxRecord - first + 1;
    f(fst::kAddr + u) = (10 * spec.group + u) * kFiAddrUnit + first;
    if (stamped) d(gdr::kExists + u) = 1;
  }

  std::vector<unsigned char> bytes;
  append_words(bytes, rec1);
  append_words(bytes, rec2);
  auto refused = [error](const std::string& name) {
    if (error != nullptr) *error = name + ": " + std::strerror(errno);
    return false;
  };
  if (!write_new(group_file(stem, 1), bytes)) return refused(group_file(stem, 1));
  for (int u = 2; stamped && u <= spec.nunits; ++u) {
    // Record 1 of the unit: the set words, zeros to its length.
    std::vector<INTEGER> head(static_cast<std::size_t>(spec.recl[static_cast<std::size_t>(u - 1)]), 0);
    std::copy_n(&d(gdr::kSetMarkWord), gdr::kSetWords, head.begin());
    bytes.clear();
    append_words(bytes, head);
    if (!write_new(group_file(stem, u), bytes)) return refused(group_file(stem, u));
  }
  return true;
}

bool stamp_group(Str stem, int nunits, std::string* error) {
  if (nunits < 1 || nunits > kFiGroupUnits) return false;
  // Byte offset of the set words in each unit's file.
  auto at = [](int u) { return u == 1 ? 4L * (gdr::kSetMarkWord - 1) : 0L; };
  constexpr std::size_t kSetBytes = 4 * gdr::kSetWords;
  auto refused = [error](const std::string& name) {
    if (error != nullptr) *error = name + ": " + std::strerror(errno);
    return false;
  };
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over every file
  std::vector<unsigned char> bytes;
  for (int u = 1; u <= nunits; ++u) {
    const std::string name = group_file(stem, u);
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return refused(name);
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && (!S_ISREG(st.st_mode) || st.st_size < at(u) + static_cast<long>(kSetBytes))) {
      errno = EINVAL;  // no file of the group's layout
      ok = false;
    }
    bytes.assign(ok ? static_cast<std::size_t>(st.st_size) : 0, 0);
    for (std::size_t got = 0; ok && got < bytes.size();) {
      const ssize_t k = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
      if (k < 0 && errno == EINTR) continue;
      ok = k > 0;
      got += ok ? static_cast<std::size_t>(k) : 0;
    }
    ::close(fd);
    if (!ok) return refused(name);
    std::fill_n(bytes.begin() + at(u), kSetBytes, 0);
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  }
  std::vector<INTEGER> words = {gdr::kSetMark, static_cast<INTEGER>(static_cast<std::uint32_t>(h)),
                                static_cast<INTEGER>(static_cast<std::uint32_t>(h >> 32))};
  bytes.clear();
  append_words(bytes, words);
  for (int u = 1; u <= nunits; ++u) {
    const std::string name = group_file(stem, u);
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool ok = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), at(u)) ==
                                   static_cast<ssize_t>(bytes.size());
    const int e = errno;
    if (fd >= 0) ::close(fd);
    errno = e;
    if (!ok) return refused(name);
  }
  return true;
}

}  // namespace tvx
