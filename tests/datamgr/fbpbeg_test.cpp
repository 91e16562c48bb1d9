// Paged blocks: pointer, character and integer entries through the page
// buffer, directory growth, argument checks and checks of stored pages.
#include "datamgr/fbpbeg.hpp"

#include "sbtest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

class Paged : public OpenBlock {
 protected:
  INTEGER begin(INTEGER type, INTEGER entlen, INTEGER pagelen, INTEGER maxpages, const Ptr& p) {
    INTEGER status = -1;
    FBPBEG(type, entlen, pagelen, maxpages, h_, p.data(), status);
    return status;
  }
  Ptr end() { return end_with(FBPEND); }
  Ptr get(INTEGER e) {
    Ptr p{};
    p.fill(-1);
    FBPPNT(kFbRead, h_, e, p.data());
    return p;
  }
  void put(INTEGER e, Ptr p) { FBPPNT(kFbWrite, h_, e, p.data()); }
  std::string text(INTEGER e, std::size_t n = 40) {
    std::string s(n, '?');
    FBPCHR(kFbRead, h_, e, Txt(s.data(), n));
    return s;
  }
  void put_text(INTEGER e, std::string s) {
    s.resize(40, ' ');
    FBPCHR(kFbWrite, h_, e, Txt(s.data(), 40));
  }
  static Ptr ptr(INTEGER addr) { return {0, 4, 0, 26, 26, 24, 0, addr, 0}; }
};

TEST_F(Paged, PointerEntriesGrowTheDirectory) {
  EXPECT_EQ(begin(9, 9, 20, 1, no_block()), 2);
  EXPECT_THAT(std::vector<INTEGER>(cm_iptr(h_ + 1), cm_iptr(h_ + 1) + 9),
              ElementsAreArray({9, 0, 0, 0, 0, 9, 20, 1, 0}));
  EXPECT_EQ(get(1), no_block());
  put(41, ptr(211000041));
  EXPECT_EQ(fb_ctl(h_, fbc::kMaxPages), 3);
  EXPECT_EQ(fb_ctl(h_, fbc::kCount), 41);
  EXPECT_EQ(get(41), ptr(211000041));
  // Pages 1 and 2 were never written: their entries locate no block.
  for (INTEGER e = 1; e <= 40; ++e) EXPECT_EQ(get(e)[dp::kAddress - 1], kNone) << e;
  put(3, ptr(211000003));
  put(60, ptr(211000060));
  EXPECT_EQ(get(61), no_block());
  const Ptr hp = end();
  EXPECT_EQ(hp[dp::kType - 1], sb::kTypePaged);
  reattach();
  // The stored maximum stays whatever the caller passes.
  EXPECT_EQ(begin(9, 9, 20, 1, hp), 1);
  EXPECT_EQ(fb_ctl(h_, fbc::kMaxPages), 3);
  EXPECT_EQ(get(3), ptr(211000003));
  EXPECT_EQ(get(41), ptr(211000041));
  EXPECT_EQ(get(60), ptr(211000060));
  EXPECT_EQ(get(4)[dp::kAddress - 1], kNone);  // a written page, an entry never put
  EXPECT_EQ(get(21)[dp::kAddress - 1], kNone);  // a page never written
  EXPECT_EQ(get(61), no_block());
  // Discarded changes are lost, the block stays as stored.
  put(3, ptr(212000001));
  FBPCLR(h_);
  EXPECT_EQ(begin(9, 9, 20, 1, hp), 1);
  EXPECT_EQ(get(3), ptr(211000003));
  FBPCLR(h_);
}

TEST_F(Paged, CharacterEntries) {
  EXPECT_EQ(begin(8, 40, 20, 5, no_block()), 2);
  EXPECT_EQ(fb_ctl(h_, fbc::kEntryWords), 10);
  EXPECT_EQ(text(1), std::string(40, ' '));
  put_text(1, "UNIT ONE");
  put_text(57, "UNIT FIFTY-SEVEN, a name of forty chars!");
  EXPECT_EQ(fb_ctl(h_, fbc::kCount), 57);
  const Ptr hp = end();
  reattach();
  EXPECT_EQ(begin(8, 40, 20, 5, hp), 1);
  EXPECT_EQ(ftrim(text(1)), "UNIT ONE");
  EXPECT_EQ(text(57), "UNIT FIFTY-SEVEN, a name of forty chars!");
  EXPECT_EQ(text(58), std::string(40, ' '));
  // Another size is refused even for a get.
  const std::string a = abort_of([&] { text(1, 39); });
  EXPECT_THAT(a, aborts_with({"CHARACTER SIZES DO NOT MATCH", "SUBSYSTEM FB", "FAILED IN FBPCHR",
                              "FIL SIZ 40", "ARR SIZ 39"}));
  FBPCLR(h_);
}

TEST_F(Paged, IntegerPagesThroughTheBuffer) {
  // Entries of 7 integers, 20 to a page, reached through the buffered page.
  EXPECT_EQ(begin(4, 7, 20, 3, no_block()), 2);
  auto entry = [&](INTEGER e) {
    INTEGER ndpe, nint, nreal, nsgl, ndbl;
    fbp_page_sizes(h_, ndpe, nint, nreal, nsgl, ndbl);
    EXPECT_EQ(nint, 140);
    FBPSWP(h_, (e - 1) / 20 + 1, ndpe, nint, nreal, nsgl, ndbl);
    return fb_ctl(h_, fbc::kEntryPos) + ((e - 1) % 20) * 7;
  };
  for (INTEGER e : {1, 20, 21, 45}) {
    const INTEGER at = entry(e);
    for (INTEGER k = 1; k <= 7; ++k) cm_seti(at + k, 100 * e + k);
    fb_ctl(h_, fbc::kModified) = 1;
    fb_ctl(h_, fbc::kCount) = std::max<INTEGER>(fb_ctl(h_, fbc::kCount), e);
  }
  const Ptr hp = end();
  EXPECT_EQ(begin(4, 7, 20, 3, hp), 1);
  for (INTEGER e : {1, 20, 21, 45}) EXPECT_EQ(cm_geti(entry(e) + 7), 100 * e + 7);
  EXPECT_EQ(cm_geti(entry(2) + 1), 0);
  FBPCLR(h_);
}

TEST_F(Paged, Checks) {
  begin(8, 40, 20, 5, no_block());
  put_text(1, "A");
  const Ptr chr = end();
  begin(9, 9, 20, 1, no_block());
  Ptr p = no_block();
  INTEGER st = 0, h2 = kUnassigned, ih = kUnassigned;
  FBIBEG(3, 12, 1, 3, 1, ih, p.data(), st);
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<const char*> texts;
  } cases[] = {
      {"option", [&] { FBPPNT(3, h_, 1, p.data()); }, {"INVALID PAGE OPTION", "FAILED IN FBPPNT", "OPTION 3"}},
      {"entry", [&] { FBPPNT(1, h_, 0, p.data()); }, {"ENTRY NUMBER NEGATIVE OR ZERO", "ENTRY 0"}},
      {"no_block", [&] { FBPPNT(1, kUnassigned, 1, p.data()); }, {"PAGE CONTROL AREA DOES NOT EXIST"}},
      {"twice", [&] { begin(9, 9, 20, 1, no_block()); }, {"PAGE CONTROL AREA ALREADY EXISTS", "FAILED IN FBPBEG"}},
      {"character_as_pointer", [&] { FBPBEG(9, 9, 20, 1, h2, chr.data(), st); },
       {"BLOCK IS NOT A PAGED POINTER BLOCK", "BLK TYP 8"}},
      {"character_as_integer", [&] { FBPBEG(4, 9, 20, 1, h2, chr.data(), st); },
       {"BLOCK IS NOT A PAGED INTEGER BLOCK", "BLK TYP 8"}},
      {"entry_length", [&] { FBPBEG(8, 41, 20, 1, h2, chr.data(), st); },
       {"ENTRY LENGTHS DO NOT MATCH", "FIL SIZ 40", "USR SIZ 41"}},
      {"page_length", [&] { FBPBEG(8, 40, 10, 1, h2, chr.data(), st); },
       {"PAGE LENGTHS DO NOT MATCH", "FIL SIZ 20", "USR SIZ 10"}},
      {"type_3", [&] { FBPBEG(3, 9, 20, 1, h2, p.data(), st); }, {"TYPE IS NOT VALID", "TYP 3"}},
      {"type_10", [&] { FBPBEG(10, 9, 20, 1, h2, p.data(), st); }, {"TYPE IS NOT VALID", "TYP 10"}},
      {"pointer_as_character", [&] {
         std::string s(9, ' ');
         FBPCHR(1, h_, 1, Txt(s.data(), 9));
       }, {"BLOCK IS NOT A PAGED CHARACTER BLOCK", "PAG TYP 9"}},
      {"end_of_an_index", [&] { FBPEND(ih, p.data()); }, {"BLOCK IS NOT A PAGED BLOCK", "FAILED IN FBPCHK", "USER CALL FBPEND", "PAG TYP 11"}},
      {"index_pointer", [&] {
         Ptr q = chr;
         q[dp::kType - 1] = sb::kTypeIndex;
         FBPBEG(8, 40, 20, 1, h2, q.data(), st);
       }, {"BLOCK IS NOT A PAGED BLOCK", "BLK TYP 11"}},
  };
  for (const Case& c : cases) {
    h2 = kUnassigned;
    const std::string a = abort_of(c.call);
    EXPECT_THAT(a, aborts_with({c.texts[0], "SUBSYSTEM FB"})) << c.name;
    for (const char* t : c.texts) EXPECT_THAT(a, HasSubstr(t)) << c.name;
  }
  h2 = kUnassigned;
  EXPECT_ABORT(FBPBEG(9, 9, 20, 1, h2, chr.data(), st), "BLOCK IS NOT A PAGED POINTER BLOCK",
               "SUBSYSTEM FB", "FAILED IN FBPBEG", "BLK TYP 8");
}

TEST_F(Paged, StoredPagesAndHeaderChecked) {
  begin(8, 40, 20, 5, no_block());
  put_text(1, "A");
  const Ptr hp = end();
  INTEGER len = 0, core = kUnassigned, istat = 0;
  SBRDC(len, core, hp.data(), istat);
  const INTEGER desc = g_sb.offset(sb::kInt, 1);
  Ptr pp{};
  SBGETC(len, core, 1, 1, 1, pp.data());
  // Word 23 of a single-sector page: the length of its sector.
  patch(pp[dp::kAddress - 1], 23, 5);
  EXPECT_THAT(abort_of([&] {
                begin(8, 40, 20, 5, hp);
                text(1);
              }),
              aborts_with({"PAGED BLOCK LAYOUT INVALID", "SUBSYSTEM FB", "FAILED IN FBPSWP", "PAGE 1"}));
  h_ = kUnassigned;
  patch(hp[dp::kAddress - 1], desc + fbc::kEntryWords, 3);
  EXPECT_THAT(abort_of([&] { begin(8, 40, 20, 5, hp); }),
              aborts_with({"PAGED BLOCK LAYOUT INVALID", "FAILED IN FBPBEG", "WORD 9", "VALUE 3"}));
}

}  // namespace
}  // namespace tvx::fitest
