// Inputs of the database-file fuzz target: the builder's samples shrink to a
// few kB and unpack to the very files the builder wrote; hostile tokens of a
// shrunk input unpack within the bound, never reading or writing outside
// what the input and the unpacked bytes hold.
#include "tools/lib/tvxfuzz.hpp"

#include <gtest/gtest.h>

#include <random>

#include "tests/dbaccess/dbtest.hpp"
#include "tools/lib/tvxpetro.hpp"

namespace tvx::dbtest {
namespace {

class ShrunkInputs : public CaseFiles {
 protected:
  // The three files that unpack_database writes for an input.
  std::vector<std::string> unpacked_files(const std::string& input, const std::string& name) {
    const std::string stem = (dir_ / name).string();
    unpack_database(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), stem);
    return file_bytes(stem);
  }
};

std::string unshrunk_bytes(const std::string& shrunk) {
  std::vector<char> buf;
  const std::size_t n =
      unshrink_input(reinterpret_cast<const std::uint8_t*>(shrunk.data()), shrunk.size(), buf);
  return std::string(buf.data(), n);
}

// The samples the fuzz target's seeds are made of: each shrinks to less than
// a tenth of its pack (a few kB), unpacks to the same pack, and writes the
// files the builder wrote.
TEST_F(ShrunkInputs, TheBuildersSamplesShrinkToAFewKilobytesAndUnpackToTheirFiles) {
  const std::pair<const char*, DatabaseSpec> samples[] = {
      {"small", small_spec()},
      {"sample", sample_gas_plant(support_stem())},
      {"petro", petroleum_sample(support_stem())},
  };
  for (const auto& [name, spec] : samples) {
    SCOPED_TRACE(name);
    const std::string stem = build(name, spec);
    const std::string packed = pack_database(stem);
    ASSERT_FALSE(packed.empty());
    const std::string shrunk = shrink_input(packed);
    EXPECT_EQ(shrunk.compare(0, kShrunkMarkLen, kShrunkMark), 0);
    EXPECT_LT(shrunk.size() * 10, packed.size()) << shrunk.size() << " of " << packed.size();
    EXPECT_EQ(unshrunk_bytes(shrunk), packed);
    EXPECT_EQ(unpacked_files(shrunk, std::string(name) + "_again"), file_bytes(stem));
  }
}

// Tokens a mutation may make: each unpacks to exactly the bytes below, or
// (the longest counts) to the bound of zeros.
TEST_F(ShrunkInputs, HostileTokensUnpackWithinTheBound) {
  const std::string mark(kShrunkMark, kShrunkMarkLen);
  auto s = [](std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
  };
  auto periodic = [](const std::string& period, std::size_t n) {
    std::string out;
    while (out.size() < n) out += period;
    return out.substr(0, n);
  };
  const std::string longest = s({0xff, 0xff, 0xff, 0x01, 0x00, 0x00});
  std::string ten_longest;
  for (int k = 0; k < 10; ++k) ten_longest += longest;
  const struct {
    const char* name;
    std::string tokens;
    std::string unpacked;
  } rows[] = {
      {"nothing after the mark", "", ""},
      {"a literal longer than the input is cut", s({0x05, 'a', 'b'}), "ab"},
      {"a repeat overlapping itself repeats its period", s({0x01, 'a', 'b', 0x82, 0x02, 0x00, 0x00}),
       "abababab"},
      {"a repeat of period 3 over 40 bytes", s({0x02, 'a', 'b', 'c', 0x80 + 36, 0x03, 0x00, 0x00}),
       periodic("abc", 43)},
      {"a repeat of period 9 over 64 bytes, a word and one more back",
       s({0x08, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0x80 + 60, 0x09, 0x00, 0x00}),
       periodic("abcdefghi", 73)},
      {"a repeat of period 7 over 65 bytes", s({0x06, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 0x80 + 61, 0x07, 0x00, 0x00}),
       periodic("abcdefg", 72)},
      {"a distance beyond what is unpacked gives zeros", s({0x00, 'x', 0x80, 0x05, 0x00, 0x00}),
       std::string("x") + std::string(4, '\0')},
      {"a distance of zero gives zeros", s({0x81, 0x00, 0x00, 0x00}), std::string(5, '\0')},
      {"missing count and distance bytes read as zeros", s({0x00, 'q', 0xff}),
       "q" + std::string(131, '\0')},
      {"the longest counts stop at the bound", ten_longest, std::string(kMaxUnpacked, '\0')},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(unshrunk_bytes(mark + r.tokens), r.unpacked);
  }
  // What a shrunk input unpacks to is plain even where it begins with the
  // mark: its first word is then the length of file 1 (cut to what is
  // there), never another shrunk input.
  const std::string inner = mark + s({0, 0, 0, 0}) + "abc";
  const std::string input = mark + s({static_cast<int>(inner.size()) - 1}) + inner;
  EXPECT_EQ(unpacked_files(input, "inner"), (std::vector<std::string>{"abc", "", ""}));
}

// The fuzz target's writer leaves a file alone only where its bytes are the
// ones it wrote there last: after each input of a run, plain or shrunk,
// whose files change one at a time, in length, or not at all, the three
// files hold that input's parts.
TEST_F(ShrunkInputs, TheWriterLeavesOnlyUnchangedFilesAsTheyStand) {
  auto pack = [](const std::string& f1, const std::string& f2, const std::string& f3) {
    std::string out;
    for (const std::string* f : {&f1, &f2}) {
      const std::size_t n = f->size();
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((n >> (8 * b)) & 0xff));
    }
    return out + f1 + f2 + f3;
  };
  const std::string a(3000, 'a'), b(2000, 'b'), c(5000, 'c');
  std::string b2 = b;
  b2[1999] = 'x';  // the last byte only: a compare that stops short misses it
  std::string c2 = c;
  c2[7] = 'y';
  // Changes the writer writes as a range of a file: at both of its ends,
  // two bytes apart with equal ones between, and a file cut or lengthened.
  std::string c3 = c;
  c3[0] = 'p';
  c3[4999] = 'q';
  std::string b3 = b;
  b3[500] = 'm';
  b3[1501] = 'n';
  const struct {
    const char* name;
    std::vector<std::string> files;
    bool shrunk;
  } rows[] = {
      {"the first input", {a, b, c}, false},
      {"file 2 changed in its last byte", {a, b2, c}, false},
      {"the same input shrunk", {a, b2, c}, true},
      {"file 2 back as it was", {a, b, c}, false},
      {"file 1 longer: every later file moves in the input", {a + "z", b, c}, false},
      {"file 3 changed, the others as before", {a + "z", b, c2}, true},
      {"file 3 changed in its first and last bytes", {a + "z", b, c3}, false},
      {"file 2 changed in two bytes, the ones between as before", {a + "z", b3, c3}, true},
      {"file 3 cut short within a word", {a + "z", b3, c3.substr(0, 4093)}, false},
      {"file 3 longer by bytes after its own", {a + "z", b3, c3 + "tail"}, false},
      {"file 1 emptied, file 3 empty", {"", b, ""}, false},
      {"the first input again", {a, b, c}, false},
  };
  const std::string stem = (dir_ / "run").string();
  DatabaseWriter writer(stem);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string input = pack(r.files[0], r.files[1], r.files[2]);
    if (r.shrunk) input = shrink_input(input);
    writer.write(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    EXPECT_EQ(file_bytes(stem), r.files);
  }
}

// Inputs unpacked one after another, each a mutation of the one before (as
// the fuzzer makes them) or of the sample again: each unpacks to what a whole
// unpacking of it gives. A resumed unpacking that took a boundary after the
// first changed byte, or kept bytes or boundaries of an earlier input, shows
// here as a difference.
TEST_F(ShrunkInputs, InputsUnpackedInTurnEqualTheirWholeUnpacking) {
  const std::string sample = shrink_input(pack_database(build_small()));
  ASSERT_GT(sample.size(), 4 * Unshrinker::kMarkStep);
  std::mt19937 rng(7);
  auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  Unshrinker unshrinker;
  std::string input = sample;
  for (int step = 0; step < 400; ++step) {
    switch (pick(8)) {
      case 0: input = sample; break;                                       // a new corpus entry
      case 1: break;                                                       // the same input again
      case 2: input[kShrunkMarkLen + pick(input.size() - kShrunkMarkLen)] ^= 0x80; break;  // a token kind
      case 3: input.insert(kShrunkMarkLen + pick(input.size() - kShrunkMarkLen), 3, '\x90'); break;
      case 4: input.erase(kShrunkMarkLen + pick(input.size() - kShrunkMarkLen), 1 + pick(40)); break;
      case 5: input.resize(kShrunkMarkLen + pick(input.size() - kShrunkMarkLen)); break;  // cut short
      case 6: input[input.size() - 1 - pick(std::min<std::size_t>(input.size() - kShrunkMarkLen, 600))] = 0; break;
      default: input[kShrunkMarkLen + pick(input.size() - kShrunkMarkLen)] = static_cast<char>(pick(256)); break;
    }
    if (input.size() <= kShrunkMarkLen) input = sample;
    SCOPED_TRACE("step " + std::to_string(step));
    const auto [p, n] = unshrinker.plain(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(p), n), unshrunk_bytes(input));
  }
  // A plain input between two shrunk ones is given back as it stands and
  // leaves the unpacked bytes of the one before it for the next.
  const std::string plain = "not shrunk";
  const auto [p, n] = unshrinker.plain(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), n), plain);
  input[input.size() / 2] ^= 1;
  const auto [q, m] = unshrinker.plain(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(q), m), unshrunk_bytes(input));
}

// The writer takes the bytes a resumed unpacking left as they were for the
// ones already in the files: after each input of a run of shrunk mutations
// (plain inputs between them, and changes of the length words that move
// the later files), the files hold what a whole unpacking of the input
// writes. A skipped compare that trusted bytes of a plain input, of a file
// that moved, or beyond the resumed token shows here as a file that kept a
// byte of an earlier input.
TEST_F(ShrunkInputs, TheWriterTrustsOnlyBytesTheUnpackingKept) {
  const std::string sample = shrink_input(pack_database(build_small()));
  ASSERT_GT(sample.size(), 4 * Unshrinker::kMarkStep);
  std::mt19937 rng(11);
  auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const std::string stem = (dir_ / "turns").string();
  DatabaseWriter writer(stem);
  std::string input = sample;
  for (int step = 0; step < 300; ++step) {
    std::string given;
    switch (pick(7)) {
      case 0: input = sample; break;  // a new corpus entry
      case 1: break;                  // the same input again
      // The first literal holds the length words: file 2 and 3 move.
      case 2: input[kShrunkMarkLen + 1 + pick(8)] = static_cast<char>(pick(256)); break;
      case 3: given = unshrunk_bytes(input); given[pick(given.size())] ^= 0x20; break;  // plain
      case 4: input.resize(kShrunkMarkLen + pick(input.size() - kShrunkMarkLen)); break;
      default: input[kShrunkMarkLen + pick(input.size() - kShrunkMarkLen)] = static_cast<char>(pick(256)); break;
    }
    if (input.size() <= kShrunkMarkLen) input = sample;
    if (given.empty()) given = input;
    SCOPED_TRACE("step " + std::to_string(step));
    writer.write(reinterpret_cast<const std::uint8_t*>(given.data()), given.size());
    ASSERT_EQ(file_bytes(stem), unpacked_files(given, "whole"));
  }
}

}  // namespace
}  // namespace tvx::dbtest
