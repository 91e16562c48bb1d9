// Shared fixture of the block layer tests: a fresh arena and block tables, a
// group attached for writing, and raw access to the stored words of blocks.
#pragma once
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/sbfmt.hpp"
#include "datamgr/sbrdc.hpp"
#include "datamgr/sbsetc.hpp"
#include "fitest.hpp"

namespace tvx::fitest {

// An abort block holding the texts in this order.
inline ::testing::Matcher<std::string> aborts_with(std::initializer_list<const char*> texts) {
  return ::testing::ContainsRegex(texts_in_order(texts));
}

// A disk pointer.
using Ptr = std::array<INTEGER, dp::kLen>;

inline Ptr no_block() {
  Ptr p{};
  SBMISS(p.data());
  return p;
}

class BlockLayer : public FileLayer {
 protected:
  static constexpr INTEGER kRecl[3] = {125, 250, 1000};

  void SetUp() override {
    FileLayer::SetUp();
    CMINIT(0, 0, 0);
    SBINIT();
    GroupSpec s = spec3();
    s.recl = {kRecl[0], kRecl[1], kRecl[2]};
    s.master_len = 0;
    s.master_ptr = kNone;
    create(s);
    seq_ = attach(2);
  }

  // Detaches the group (its files kept) and attaches it again for writing.
  void reattach() {
    FIDTCH(seq_, 3);
    seq_ = attach(2);
  }

  // Where word w of the stored block at address addr lies on disk.
  struct Loc {
    std::string path;
    int recl;
    long rec;
    int pos;
  };
  Loc loc(INTEGER addr, int w) const {
    const int unit = (addr / kFiAddrUnit) % 10;
    const int recl = kRecl[unit - 1];
    return {unit_file(unit), recl, addr % kFiAddrUnit + (w - 1) / recl, (w - 1) % recl + 1};
  }
  // Word w of a stored block, read or written on disk while the group is
  // detached.
  INTEGER peek_word(INTEGER addr, int w) const {
    const Loc l = loc(addr, w);
    return peek(l.path, l.recl, l.rec, l.pos);
  }
  void poke_word(INTEGER addr, int w, INTEGER v) const {
    const Loc l = loc(addr, w);
    poke(l.path, l.recl, l.rec, l.pos, v);
  }
  // Word w of a stored block as the file holds it.
  INTEGER stored_word(INTEGER addr, int w) {
    FIDTCH(seq_, 3);
    const INTEGER v = peek_word(addr, w);
    seq_ = attach(2);
    return v;
  }
  // Patches word w of the stored block: detach, patch, attach again.
  void patch(INTEGER addr, int w, INTEGER v) {
    FIDTCH(seq_, 3);
    poke_word(addr, w, v);
    seq_ = attach(2);
  }

  // True when the record of addr lies in a hole of the free-space table.
  static bool in_hole(INTEGER addr) {
    for (int i = 1; i <= g_fi.nh(); ++i) {
      const INTEGER h = g_fi.haddr(i), n = g_fi.hsize(i);
      if (h / kFiAddrUnit == addr / kFiAddrUnit && addr >= h && addr < h + n) return true;
    }
    return false;
  }

  // The n words of the arena from core index icore + 1.
  static std::vector<INTEGER> words(INTEGER icore, INTEGER n) {
    const INTEGER* p = cm_ivec(icore, n).p;
    return std::vector<INTEGER>(p, p + n);
  }

  INTEGER seq_ = 0;
};

// Arena and block tables started afresh, with aborts thrown as exceptions
// (the fixture of the block layout and pointer tests, which need no files).
class BlockTables : public ::testing::Test {
 protected:
  void SetUp() override {
    g_msg_sink = throw_abort;
    erabrt_reset();
    CMINIT(0, 0, 0);
    SBINIT();
  }
  void TearDown() override {
    g_msg_sink = nullptr;
    erabrt_reset();
  }
};

// The block layer with one typed block (index or paged) open by its handle,
// which is forgotten before the layer is torn down.
class OpenBlock : public BlockLayer {
 protected:
  void TearDown() override {
    h_ = kUnassigned;
    BlockLayer::TearDown();
  }
  // Ends the block with its end routine; returns the pointer it gives back.
  Ptr end_with(void (*finish)(INTEGER&, INTEGER*)) {
    Ptr p{};
    finish(h_, p.data());
    EXPECT_EQ(h_, kUnassigned);
    return p;
  }

  INTEGER h_ = kUnassigned;
};

}  // namespace tvx::fitest
