// One input of the corrupted-file tests: the three files of a database in
// one byte string, [length of file 1][length of file 2][file 1][file 2]
// [file 3], the lengths as 4-byte little-endian words. Any byte string
// unpacks: lengths beyond the input are cut to what is there.
//
// An input may also be written shrunk: the mark "TVZ1", then tokens that
// each either give bytes as they are or repeat bytes already unpacked (or
// zeros). A database of the builder is mostly repeated words (empty index
// entries, undefined values, blank texts): its 185-244 kB pack shrinks to
// 7-18 kB, and a mutation of a token's bytes still changes the files where
// they are. An input without the mark unpacks as it stands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvx {

// The three files of the database stem as one input; empty when a file is missing.
std::string pack_database(const std::string& stem);

// The unpacking is the fuzz target's own code, no code under test: clang
// leaves it out of the coverage that steers the fuzzer (its compares were
// a tenth of the target's time, spent on edges that say nothing of the
// library), and out of the undefined-behaviour checks of the fuzz build (a
// pointer-overflow check at each word its copies move made them three times
// the plain loop, a twentieth of the target's time; the plain and
// sanitizer test builds, which replay the corpus through it, keep them).
#if defined(__clang__)
#define TVX_NO_COVERAGE __attribute__((no_sanitize("coverage", "undefined")))
#else
#define TVX_NO_COVERAGE
#endif

// The mark that begins a shrunk input.
inline constexpr char kShrunkMark[] = "TVZ1";
inline constexpr std::size_t kShrunkMarkLen = 4;

// Bound of an unpacked input: twice the largest builder sample (244 kB), so
// that repeats may lengthen the files well beyond any seed. Each byte costs
// the fuzz target its write and read: with a bound of 1 MiB and 3-byte
// counts, inputs whose mutated counts reached the bound made the unpacking
// and the files' writes about 40 % of the target's time.
inline constexpr std::size_t kMaxUnpacked = std::size_t{1} << 19;

// Tokens of a shrunk input, after the mark. A byte c below 0x80 is followed
// by c + 1 bytes given as they are (cut to what the input holds). A byte c
// from 0x80 repeats n bytes: n = (c & 0x7f) + 4 below 0x7f, else a 2-byte
// little-endian count plus 131 follows (a mutated count lengthens the files
// by at most 64 kB); then a 3-byte little-endian distance d. Byte k of the
// n is the byte d bytes before it, so that a repeat may overlap itself (d <
// n repeats the last d bytes); a distance of 0 or beyond what is unpacked
// gives zeros. Missing bytes of a count or distance read as zeros, and
// unpacking stops at kMaxUnpacked.
std::string shrink_input(const std::string& packed);
// Unpacks into buf (made kMaxUnpacked long where it is shorter, and kept
// so: the fuzz target reuses one); returns the count of bytes unpacked.
TVX_NO_COVERAGE std::size_t unshrink_input(const std::uint8_t* data, std::size_t size,
                                           std::vector<char>& buf);

// Shrunk inputs unpacked one after another into one buffer, each from the
// last token boundary before the first byte where it differs from the
// input unpacked before it: the unpacked bytes up to that boundary depend
// only on the equal bytes before it. The fuzzer mutates an input a few
// times in a row, mostly in a few bytes, and a whole unpacking (100-250 kB
// of copies and zeros per input) was the largest part of the target's own
// work.
class Unshrinker {
 public:
  // The plain bytes of an input: the input itself where it is not shrunk,
  // else what it unpacks to, valid until the next call.
  std::pair<const std::uint8_t*, std::size_t> plain(const std::uint8_t* data, std::size_t size);

  // Bytes at the start of the last answer of plain() known to equal the
  // answer before it (the bytes unpacked before the token the unpacking
  // resumed at; 0 where either input was not shrunk). A writer of the
  // answers need not compare these again.
  std::size_t unchanged() const { return unchanged_; }

  // Bytes of input between two kept token boundaries: an input is unpacked
  // again from at most this (and one token) before its first changed byte;
  // a seed of 7-18 kB then keeps 30-70 boundaries.
  static constexpr std::size_t kMarkStep = 256;

  // A token boundary: where the token begins in the input and the bytes
  // unpacked before it.
  struct Mark {
    std::size_t at = 0, len = 0;
  };

 private:
  std::vector<char> buf_;
  std::vector<std::uint8_t> last_;  // the shrunk input buf_ holds unpacked
  std::size_t len_ = 0;             // bytes of buf_ it unpacked to
  std::vector<Mark> marks_;         // mark k: the first boundary at or after byte k * kMarkStep
  std::size_t nmarks_ = 0;          // marks that hold last_'s boundaries
  std::size_t unchanged_ = 0;       // see unchanged()
  bool served_ = false;             // the last answer was buf_ (a shrunk input)
};

// Writes the three files of stem from an input (shrunk or not; what a
// shrunk input unpacks to is plain, whatever its first bytes).
void unpack_database(const std::uint8_t* data, std::size_t size, const std::string& stem);

// Writes the seed inputs into dir, shrunk: the sample database, a small
// variant (three components, two streams, no units) and the petroleum
// sample (its column), built with the support file of support_stem.
// Returns the number written.
// The three files of one stem written input after input (the fuzz
// target's scratch database): a file whose bytes equal what this writer
// last wrote there is left as it stands, and of one that differs only the
// bytes from the first to the last that differ are written (from the first
// to the end, and the file cut, where its length changed). A mutation
// changes a few bytes of one file of the three as a rule, and each file
// rewritten whole cost the target an open, a truncation, a write of up to
// 100 kB and a close. Each file stays open for writing while the writer
// lives (its open and close were two of the few system calls a changed
// file costs). The stem's files must be
// written by nothing else while the writer lives, nor removed or replaced
// (the library only reads them).
class DatabaseWriter {
 public:
  explicit DatabaseWriter(std::string stem);
  ~DatabaseWriter();
  DatabaseWriter(const DatabaseWriter&) = delete;
  DatabaseWriter& operator=(const DatabaseWriter&) = delete;
  void write(const std::uint8_t* data, std::size_t size);
  const std::string& stem() const { return stem_; }

 private:
  struct Kept {
    std::string bytes;   // what the last write put in the file
    bool known = false;  // the file holds them (written whole)
    int fd = -1;         // the file open for writing, -1 while it is not
  };
  // Writes bytes [from, to) of file `unit` (len bytes, cut to len where
  // `cut`) by its kept descriptor; false when it could not be written (the
  // descriptor is then closed, and opened again for the next write).
  bool write_file(int unit, const std::uint8_t* bytes, std::size_t from, std::size_t to,
                  std::size_t len, bool cut);
  std::string stem_;
  Kept kept_[3];
  std::size_t at_[3] = {0, 0, 0};  // where each file began in the last plain input
  Unshrinker unshrink_;
};

int write_seed_inputs(const std::string& dir, const std::string& support_stem);

}  // namespace tvx
