#include "tools/lib/tvxfuzz.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxpetro.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx {

namespace {

constexpr std::size_t kLenBytes = 4;

void put_len(std::string& out, std::size_t n) {
  for (std::size_t b = 0; b < kLenBytes; ++b) out.push_back(static_cast<char>((n >> (8 * b)) & 0xff));
}

std::size_t get_len(const std::uint8_t* p) {
  std::size_t n = 0;
  for (std::size_t b = 0; b < kLenBytes; ++b) n |= std::size_t{p[b]} << (8 * b);
  return n;
}

// Shrunk inputs: the longest count of a literal token, the shortest and
// longest repeat of a one-byte repeat token, the first count of the long
// form, and the longest distance (3 bytes).
constexpr std::size_t kMaxLiteral = 128;
constexpr std::size_t kMinRepeat = 4;
constexpr std::size_t kLongRepeat = kMinRepeat + 0x7f;
constexpr std::size_t kMaxLongCount = 0xffff;
constexpr std::size_t kMaxDistance = 0xffffff;
// The shrinker's search: a repeat shorter than this saves nothing against
// its token (4 bytes), and chains of this depth find the repeats of a
// builder sample (its records repeat every few hundred words) within a
// second.
constexpr std::size_t kMinWorthRepeat = 6;
constexpr int kChainDepth = 64;
constexpr std::size_t kHashBits = 16;

// A count or distance of `bytes` little-endian bytes, written and read
// (missing bytes read as zeros).
void put_le(std::string& out, std::size_t n, int bytes) {
  for (int b = 0; b < bytes; ++b) out.push_back(static_cast<char>((n >> (8 * b)) & 0xff));
}

TVX_NO_COVERAGE std::size_t get_le(const std::uint8_t* data, std::size_t size, std::size_t& at,
                                   int bytes) {
  std::size_t n = 0;
  for (int b = 0; b < bytes; ++b, ++at)
    if (at < size) n |= std::size_t{data[at]} << (8 * b);
  return n;
}

// The smaller of two counts, compared here: the library's std::min is a
// call of its own in the instrumented build, with its compare traced.
TVX_NO_COVERAGE inline std::size_t least(std::size_t a, std::size_t b) { return a < b ? a : b; }

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string pack_database(const std::string& stem) {
  std::string f[3];
  for (int u = 1; u <= 3; ++u) {
    if (!std::filesystem::exists(database_file(stem, u))) return {};
    f[u - 1] = read_all(database_file(stem, u));
  }
  std::string out;
  put_len(out, f[0].size());
  put_len(out, f[1].size());
  return out + f[0] + f[1] + f[2];
}

std::string shrink_input(const std::string& packed) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(packed.data());
  const std::size_t size = packed.size();
  std::string out(kShrunkMark, kShrunkMarkLen);
  std::vector<std::ptrdiff_t> head(std::size_t{1} << kHashBits, -1), prev(size, -1);
  auto hash = [&](std::size_t i) {
    std::uint32_t v = 0;
    std::memcpy(&v, in + i, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  std::size_t lit_from = 0;
  auto flush_literals = [&](std::size_t to) {
    while (lit_from < to) {
      const std::size_t n = std::min(kMaxLiteral, to - lit_from);
      out.push_back(static_cast<char>(n - 1));
      out.append(packed, lit_from, n);
      lit_from += n;
    }
  };
  std::size_t i = 0;
  while (i < size) {
    std::size_t best = 0, dist = 0;
    const std::size_t room = std::min(size - i, kMaxLongCount + kLongRepeat);
    std::size_t zeros = 0;
    while (zeros < room && in[i + zeros] == 0) ++zeros;
    if (zeros >= kMinWorthRepeat) best = zeros;
    if (i + 4 <= size) {
      int depth = 0;
      for (std::ptrdiff_t j = head[hash(i)]; j >= 0 && depth < kChainDepth;
           j = prev[static_cast<std::size_t>(j)], ++depth) {
        const std::size_t d = i - static_cast<std::size_t>(j);
        if (d > kMaxDistance) break;
        std::size_t n = 0;
        while (n < room && in[static_cast<std::size_t>(j) + n] == in[i + n]) ++n;
        if (n > best) best = n, dist = d;
      }
    }
    const std::size_t step = best >= kMinWorthRepeat ? best : 1;
    for (std::size_t k = i; k < i + step && k + 4 <= size; ++k) {
      const std::uint32_t h = hash(k);
      prev[k] = head[h];
      head[h] = static_cast<std::ptrdiff_t>(k);
    }
    if (step > 1) {
      flush_literals(i);
      if (best < kLongRepeat) {
        out.push_back(static_cast<char>(0x80 | (best - kMinRepeat)));
      } else {
        out.push_back(static_cast<char>(0xff));
        put_le(out, best - kLongRepeat, 2);
      }
      put_le(out, dist, 3);
      lit_from = i + best;
    }
    i += step;
  }
  flush_literals(size);
  return out;
}

namespace {

// Unpacks the tokens of a shrunk input from byte at on, into out after the
// len bytes unpacked before them; returns the count of bytes unpacked.
// With marks, the boundary of the first token at or after each multiple of
// Unshrinker::kMarkStep from `at` on is kept there, and nmarks tells how
// many marks hold this input's boundaries.
// Whole runs are copied at once into storage kept from one input to the
// next: a byte-by-byte unpacking into a new string took more than half of
// the fuzz target's time.
// Byte copies and zero fills of the unpacking, a word at a time, made here:
// through memcpy and memset, each of the thousand or so tokens of an input
// was a call into the address sanitizer's checked copy, which tests the
// shadow of both ranges (with the sweep's digest, a twentieth of the
// target's time). The buffers are the target's own and every range lies
// inside them (the unpacking bounds it by kMaxUnpacked), so the
// sanitizer's checks are left out; the compiler is kept from turning the
// loops back into those calls.
typedef std::uint64_t __attribute__((may_alias, aligned(1))) UnalignedWord;

#if defined(__clang__)
#define TVX_OWN_BYTES                                                                  \
  __attribute__((no_sanitize_address, no_builtin("memcpy"), no_builtin("memset"), \
                 no_builtin("memmove"))) TVX_NO_COVERAGE
#else
#define TVX_OWN_BYTES __attribute__((no_sanitize_address))
#endif

// Copies n bytes from src to dst (ranges apart).
TVX_OWN_BYTES void copy_bytes(char* dst, const char* src, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8)
    *reinterpret_cast<UnalignedWord*>(dst + i) = *reinterpret_cast<const UnalignedWord*>(src + i);
  for (; i < n; ++i) dst[i] = src[i];
}

TVX_OWN_BYTES void zero_bytes(char* dst, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) *reinterpret_cast<UnalignedWord*>(dst + i) = 0;
  for (; i < n; ++i) dst[i] = 0;
}

TVX_NO_COVERAGE std::size_t unshrink_from(const std::uint8_t* data, std::size_t size,
                                          char* const out, std::size_t at, std::size_t len,
                                          Unshrinker::Mark* marks, std::size_t& nmarks) {
  std::size_t next_mark = nmarks * Unshrinker::kMarkStep;
  while (at < size && len < kMaxUnpacked) {
    for (; marks != nullptr && next_mark <= at; next_mark += Unshrinker::kMarkStep)
      marks[nmarks++] = Unshrinker::Mark{at, len};
    const std::size_t c = data[at++];
    if (c < 0x80) {
      const std::size_t n = least(least(c + 1, size - at), kMaxUnpacked - len);
      copy_bytes(out + len, reinterpret_cast<const char*>(data + at), n);
      len += n;
      at += n;
      continue;
    }
    std::size_t n = (c & 0x7f) + kMinRepeat;
    if (n == kLongRepeat) n += get_le(data, size, at, 2);
    const std::size_t d = get_le(data, size, at, 3);
    n = least(n, kMaxUnpacked - len);
    if (d == 0 || d > len) {
      zero_bytes(out + len, n);
    } else {
      // An overlapping repeat (d < n) copies what it has made so far,
      // which repeats the d bytes before it, doubling each time.
      for (std::size_t done = 0; done < n;) {
        const std::size_t k = least(n - done, d + done);
        copy_bytes(out + len + done, out + len - d, k);
        done += k;
      }
    }
    len += n;
  }
  return len;
}

// Bytes at the start of a and b (n and m bytes) that are equal, a word at a
// time (not through the fuzzer's hook of memcmp, which would take the files'
// bytes into its table of the compares the library made; the buffers are
// the target's own, so the address sanitizer's check of each load is left
// out).
__attribute__((no_sanitize_address)) TVX_NO_COVERAGE std::size_t common_prefix(
    const std::uint8_t* a, std::size_t n, const std::uint8_t* b, std::size_t m) {
  const std::size_t both = least(n, m);
  std::size_t i = 0;
  for (; i + 8 <= both; i += 8) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < both && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

TVX_NO_COVERAGE std::size_t unshrink_input(const std::uint8_t* data, std::size_t size,
                                           std::vector<char>& buf) {
  if (buf.size() < kMaxUnpacked) buf.resize(kMaxUnpacked);
  std::size_t nmarks = 0;
  return unshrink_from(data, size, buf.data(), kShrunkMarkLen, 0, nullptr, nmarks);
}

TVX_NO_COVERAGE std::pair<const std::uint8_t*, std::size_t> Unshrinker::plain(
    const std::uint8_t* data, std::size_t size) {
  const bool served = served_;
  served_ = false;
  unchanged_ = 0;
  if (size < kShrunkMarkLen || std::memcmp(data, kShrunkMark, kShrunkMarkLen) != 0)
    return {data, size};
  served_ = true;
  if (buf_.size() < kMaxUnpacked) buf_.resize(kMaxUnpacked);
  if (marks_.size() < size / kMarkStep + 1) marks_.resize(size / kMarkStep + 1);
  const std::size_t same = common_prefix(data, size, last_.data(), last_.size());
  if (same == size && size == last_.size() && nmarks_ > 0) {
    if (served) unchanged_ = len_;
    return {reinterpret_cast<const std::uint8_t*>(buf_.data()), len_};
  }
  // The last boundary whose token begins within the equal bytes (mark 0,
  // the first token after the mark, always does).
  std::size_t k = least(nmarks_, same / kMarkStep + 1);
  while (k > 0 && marks_[k - 1].at > same) --k;
  Mark from{kShrunkMarkLen, 0};
  if (k > 0) from = marks_[--k];
  nmarks_ = k;
  // The bytes before the resumed token stay as the last input unpacked them.
  if (served) unchanged_ = from.len;
  len_ = unshrink_from(data, size, buf_.data(), from.at, from.len, marks_.data(), nmarks_);
  last_.assign(data, data + size);
  return {reinterpret_cast<const std::uint8_t*>(buf_.data()), len_};
}

namespace {

// The three files of a plain input: where each begins in it and its length.
struct FileSpans {
  std::size_t at[3] = {0, 0, 0}, len[3] = {0, 0, 0};
};

TVX_NO_COVERAGE FileSpans file_spans(const std::uint8_t* data, std::size_t size) {
  FileSpans s;
  std::size_t stored[2] = {0, 0};
  std::size_t at = 0;
  for (int k = 0; k < 2; ++k) {
    if (size - at >= kLenBytes) stored[k] = get_len(data + at);
    at = std::min(size, at + kLenBytes);
  }
  for (int k = 0; k < 3; ++k) {
    s.at[k] = at;
    s.len[k] = k == 2 ? size - at : std::min(stored[k], size - at);
    at += s.len[k];
  }
  return s;
}

// File `unit` of stem opened for writing (made where it is missing); -1
// where it cannot be.
TVX_NO_COVERAGE int open_for_write(const std::string& stem, int unit) {
  return ::open(database_file(stem, unit).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
}

// Writes by the file's descriptor fd (a file stream's buffer and locale cost
// more than the few system calls the write needs): bytes [from, to) of a
// file of len bytes (bytes holds all of it), the file holding the rest
// already, cut to len where `cut`; from 0 to len, cut, for a file that may
// hold anything. False when the file could not be written.
TVX_NO_COVERAGE bool write_at(int fd, const std::uint8_t* bytes, std::size_t from, std::size_t to,
                              std::size_t len, bool cut) {
  std::size_t at = from;
  while (fd >= 0 && at < to) {
    const ssize_t w = ::pwrite(fd, bytes + at, to - at, static_cast<off_t>(at));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    at += static_cast<std::size_t>(w);
  }
  return fd >= 0 && at == to && (!cut || ::ftruncate(fd, static_cast<off_t>(len)) == 0);
}

// The same for file `unit` of stem, opened for the write and closed after it.
TVX_NO_COVERAGE bool write_range(const std::string& stem, int unit, const std::uint8_t* bytes,
                                 std::size_t from, std::size_t to, std::size_t len, bool cut) {
  const int fd = open_for_write(stem, unit);
  const bool written = write_at(fd, bytes, from, to, len, cut);
  return fd >= 0 && ::close(fd) == 0 && written;
}

// The plain bytes of an input: the input itself, or what a shrunk one
// unpacks to. One buffer for every input of the process: a new one of up
// to kMaxUnpacked bytes per input cost the fuzz target its mapping and page
// faults. What it unpacks is plain, even where it begins with the mark.
TVX_NO_COVERAGE std::pair<const std::uint8_t*, std::size_t> plain_input(const std::uint8_t* data,
                                                                         std::size_t size) {
  if (size < kShrunkMarkLen || std::memcmp(data, kShrunkMark, kShrunkMarkLen) != 0)
    return {data, size};
  static std::vector<char> plain;
  const std::size_t n = unshrink_input(data, size, plain);
  return {reinterpret_cast<const std::uint8_t*>(plain.data()), n};
}

}  // namespace

TVX_NO_COVERAGE void unpack_database(const std::uint8_t* data, std::size_t size,
                                     const std::string& stem) {
  const auto [plain, n] = plain_input(data, size);
  const FileSpans s = file_spans(plain, n);
  for (int u = 1; u <= 3; ++u) {
    const std::size_t len = s.len[u - 1];
    write_range(stem, u, plain + s.at[u - 1], 0, len, len, true);
  }
}

namespace {

// Bytes at the end of a and b (n and m bytes) that are equal, at most
// `most`, a word at a time, as common_prefix.
__attribute__((no_sanitize_address)) TVX_NO_COVERAGE std::size_t common_suffix(
    const std::uint8_t* a, std::size_t n, const std::uint8_t* b, std::size_t m,
    std::size_t most) {
  const std::size_t both = least(least(n, m), most);
  std::size_t i = 0;
  for (; i + 8 <= both; i += 8) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + n - i - 8, 8);
    std::memcpy(&y, b + m - i - 8, 8);
    if (x != y) break;
  }
  while (i < both && a[n - i - 1] == b[m - i - 1]) ++i;
  return i;
}

}  // namespace

DatabaseWriter::DatabaseWriter(std::string stem) : stem_(std::move(stem)) {}

DatabaseWriter::~DatabaseWriter() {
  for (Kept& k : kept_)
    if (k.fd >= 0) ::close(k.fd);
}

TVX_NO_COVERAGE bool DatabaseWriter::write_file(int unit, const std::uint8_t* bytes,
                                                std::size_t from, std::size_t to, std::size_t len,
                                                bool cut) {
  Kept& k = kept_[unit - 1];
  if (k.fd < 0) k.fd = open_for_write(stem_, unit);
  if (write_at(k.fd, bytes, from, to, len, cut)) return true;
  // Opened again for the next write, which then writes the file whole.
  if (k.fd >= 0) ::close(k.fd);
  k.fd = -1;
  return false;
}

TVX_NO_COVERAGE void DatabaseWriter::write(const std::uint8_t* data, std::size_t size) {
  const auto [plain, n] = unshrink_.plain(data, size);
  const std::size_t unchanged = unshrink_.unchanged();
  const FileSpans s = file_spans(plain, n);
  for (int u = 1; u <= 3; ++u) {
    Kept& k = kept_[u - 1];
    const std::size_t at = s.at[u - 1];
    const std::uint8_t* bytes = plain + at;
    const std::size_t len = s.len[u - 1];
    // The file's bytes that lie in the input's unchanged start, where the
    // file begins where it began last time: they equal what was written.
    const bool moved = at != at_[u - 1];
    at_[u - 1] = at;
    if (!k.known) {
      k.bytes.assign(reinterpret_cast<const char*>(bytes), len);
      k.known = write_file(u, bytes, 0, len, len, true);
      continue;
    }
    // Only the bytes from the first to the last that differ from the file
    // are written (all after the first where the length changed): a
    // mutation changes a few bytes as a rule, and the whole file's write
    // was a tenth of the target's time.
    const auto* kept = reinterpret_cast<const std::uint8_t*>(k.bytes.data());
    const std::size_t was = k.bytes.size();
    const std::size_t skip = moved || unchanged <= at ? 0 : least(least(unchanged - at, len), was);
    const std::size_t from = skip + common_prefix(bytes + skip, len - skip, kept + skip, was - skip);
    if (from == len && len == was) continue;
    const std::size_t to = len == was ? len - common_suffix(bytes, len, kept, was, len - from) : len;
    k.bytes.resize(len);
    std::memcpy(k.bytes.data() + from, bytes + from, to - from);
    k.known = write_file(u, bytes, from, to, len, len != was);
  }
}

int write_seed_inputs(const std::string& dir, const std::string& support_stem) {
  std::filesystem::create_directories(dir);
  const std::pair<const char*, DatabaseSpec> specs[] = {
      {"sample", sample_gas_plant(support_stem)},
      {"small", small_gas_plant(support_stem)},
      {"petro", petroleum_sample(support_stem)},
  };
  int written = 0;
  for (const auto& [name, spec] : specs) {
    const std::string stem = dir + "/" + name + "_db";
    std::string err;
    if (build_database(stem, spec, err)) {
      std::ofstream(dir + "/" + name, std::ios::binary) << shrink_input(pack_database(stem));
      ++written;
    }
    for (int u = 1; u <= 3; ++u) std::filesystem::remove(database_file(stem, u));
  }
  return written;
}

}  // namespace tvx
