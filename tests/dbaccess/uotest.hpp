// Shared fixture of the unit-operation reader tests: unit data records laid
// out with a distinct value at every location (the tags below), a database
// built with them and opened and counted, queries through the dispatcher with
// guarded areas, the conversions a client expects worked from the support
// tables, and the pin level of a unit's slot.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/scfind.hpp"
#include "datamgr/unset.hpp"
#include "dbaccess/padata.hpp"
#include "patest.hpp"
#include "runtime/dmconv.hpp"
#include "tools/lib/tvxunit.hpp"

namespace tvx::uotest {

using namespace dbtest;

// The value a record holds at real w and integer w of the part at word d.
constexpr REAL real_tag(INTEGER d, INTEGER w) { return d + w / 1000.0; }
constexpr INTEGER int_tag(INTEGER d, INTEGER w) { return 1000 * d + w; }

// Reals (integers) 1..n of the part at word d carry their tags.
inline void tag_reals(UnitParts& p, INTEGER d, INTEGER n) {
  for (INTEGER w = 1; w <= n; ++w) p.set_real_at(d, w, real_tag(d, w));
}
inline void tag_ints(UnitParts& p, INTEGER d, INTEGER n) {
  for (INTEGER w = 1; w <= n; ++w) p.int_at(d, w) = int_tag(d, w);
}
// The tags of reals 1..n of the part at word d.
inline std::vector<REAL> real_tags(INTEGER d, INTEGER n) {
  std::vector<REAL> v;
  for (INTEGER w = 1; w <= n; ++w) v.push_back(real_tag(d, w));
  return v;
}

// A unit data record with a disk-pointer sector, a VAT sector, system
// sectors 1..23 and one integer and one real sector; the connection list
// (system sector 23) holds the given words as groups of three.
inline UnitRecord unit_record(const std::vector<INTEGER>& connections = {}) {
  return unit_data_record(connections);
}

// A unit entered with its data record.
inline void add_unit(DatabaseSpec& s, const std::string& id, INTEGER type, const UnitRecord& r,
                     const std::map<int, INTEGER>& slot = {}, INTEGER status = 2) {
  UnitDef u = simple_unit(id, id + " NAME", type, slot, status);
  u.has_data = true;
  u.data = r;
  s.units.push_back(std::move(u));
}

// The value of x (internal) in unit set `to`, worked from the support
// tables: x in unit u of class d stands for (x + offset(u)) * factor(d, u).
inline REAL converted(REAL x, INTEGER dim, INTEGER from, INTEGER to) {
  if (dim == 0) return x;
  const DmTables& t = g_dmtab;
  auto code = [&](INTEGER s) {
    return t.set_code(s == 0 ? t.c(dmtab::kCurrentSet) : s, dim);
  };
  auto offset = [&](INTEGER u) -> REAL {
    if (dim == dmtab::kTemperature) return t.ot(u);
    if (dim == dmtab::kPressure) return t.op(u);
    return 0.0;
  };
  const INTEGER a = code(from), b = code(to);
  const REAL base = (x + offset(a)) * REAL{t.f(dim, a)};
  return base / REAL{t.f(dim, b)} - offset(b);
}

// A query through the dispatcher, every area filled with a guard first.
struct Answer {
  std::vector<REAL> r;
  std::vector<INTEGER> i;
  std::vector<std::string> c;
  INTEGER lcval = -9, nval = -9, itype = -9, idim = -9, ierr = -9, iuom = 0;
};
inline constexpr REAL kGuardReal = -7.25;
inline constexpr INTEGER kGuardInt = -77;
inline constexpr char kGuardChar = '#';

inline Answer query(Str cls, Str attr, Str id, INTEGER iuom = 1, INTEGER preset = pa::kReal,
                    long room = 400, int len = 16) {
  Answer a;
  a.r.assign(static_cast<std::size_t>(room), kGuardReal);
  a.i.assign(static_cast<std::size_t>(room), kGuardInt);
  std::string text(static_cast<std::size_t>(room * len), kGuardChar);
  a.itype = preset;
  a.iuom = iuom;
  PADATA(cls, attr, id, {a.r.data(), room}, {a.i.data(), room}, {text.data(), room, len}, a.lcval,
         a.nval, a.itype, a.iuom, a.idim, a.ierr);
  for (long k = 0; k < room; ++k)
    a.c.push_back(text.substr(static_cast<std::size_t>(k * len), static_cast<std::size_t>(len)));
  return a;
}

// Lines handed to the message hook.
inline std::vector<std::string>& lines() { return pa_lines(); }

// Pin level of the unit's slot; -1 when no slot holds it.
inline INTEGER pin_level(INTEGER unit) {
  INTEGER slot = 0, core = 0;
  SCLOC(unit, g_un.slots, slot, core);
  if (slot == 0) return -1;
  INTEGER entity = 0, length = 0, level = -1, write = 0, hier = 0;
  SCGET(g_un.slots, slot, entity, length, core, level, write, hier);
  return level;
}

// Unit number of an identifier of the query index tables.
inline INTEGER unit_of(Str id) { return PAIUNT(id); }

// Unit sets of the sweeps: internal, English (F, psia) and the problem's
// input set, which the fixture gives C and a gauge pressure: factors and
// offsets of both the temperature and the pressure.
inline constexpr INTEGER kSets[] = {1, 2, 5};
inline constexpr INTEGER kGaugePressure = 16;

// One real keyword of a sweep: its dimension class and internal values.
struct Expected {
  const char* keyword;
  INTEGER dim;
  std::vector<REAL> internal;
};

// Every keyword of the table in every set of kSets: status 0, kind real,
// item length 4, the dimension class, the value count and each value
// converted as the support tables say, nothing past the count, the unit
// released.
inline void sweep(const char* cls, const char* id, const std::vector<Expected>& table) {
  for (INTEGER set : kSets) {
    for (const Expected& e : table) {
      SCOPED_TRACE(std::string(cls) + " " + e.keyword + " set " + std::to_string(set));
      const Answer a = query(cls, e.keyword, id, set);
      EXPECT_EQ(a.ierr, 0);
      EXPECT_EQ(a.itype, pa::kReal);
      EXPECT_EQ(a.lcval, pa::kNumLen);
      EXPECT_EQ(a.idim, e.dim);
      ASSERT_EQ(a.nval, static_cast<INTEGER>(e.internal.size()));
      for (std::size_t k = 0; k < e.internal.size(); ++k) {
        const REAL want = converted(e.internal[k], e.dim, 1, set);
        EXPECT_NEAR(a.r[k], want, 1e-9 * std::max(1.0, std::abs(want))) << k;
      }
      EXPECT_EQ(a.r[e.internal.size()], kGuardReal);
      EXPECT_EQ(pin_level(unit_of(id)), 0);
    }
  }
}

// One integer keyword of a sweep and its values.
struct ExpectedInts {
  const char* keyword;
  std::vector<INTEGER> values;
};

// Every integer keyword of the table: status 0, kind integer, item length 4,
// dimension class 0, the value count and the values, nothing past the count,
// the unit released.
inline void sweep_ints(const char* cls, const char* id, const std::vector<ExpectedInts>& table) {
  for (const ExpectedInts& e : table) {
    SCOPED_TRACE(std::string(cls) + " " + e.keyword);
    const Answer a = query(cls, e.keyword, id, 2, pa::kInteger);
    EXPECT_EQ(a.ierr, 0);
    EXPECT_EQ(a.itype, pa::kInteger);
    EXPECT_EQ(a.lcval, pa::kNumLen);
    EXPECT_EQ(a.idim, 0);
    ASSERT_EQ(a.nval, static_cast<INTEGER>(e.values.size()));
    for (std::size_t k = 0; k < e.values.size(); ++k) EXPECT_EQ(a.i[k], e.values[k]) << k;
    EXPECT_EQ(a.i[e.values.size()], kGuardInt);
    EXPECT_EQ(pin_level(unit_of(id)), 0);
  }
}

// One text keyword of a sweep: its item length and text.
struct ExpectedText {
  const char* keyword;
  INTEGER len;
  std::string text;
};

// Every text keyword of the table, asked with 20-character elements:
// status 0, kind text, the item length, one value blank-padded into the
// first element, the second untouched, the unit released.
inline void sweep_texts(const char* cls, const char* id, const std::vector<ExpectedText>& table) {
  constexpr int kElem = 20;
  for (const ExpectedText& e : table) {
    SCOPED_TRACE(std::string(cls) + " " + e.keyword);
    const Answer a = query(cls, e.keyword, id, 1, pa::kText, 4, kElem);
    EXPECT_EQ(a.ierr, 0);
    EXPECT_EQ(a.itype, pa::kText);
    EXPECT_EQ(a.lcval, e.len);
    EXPECT_EQ(a.nval, 1);
    EXPECT_EQ(a.c[0], padded(e.text, kElem));
    EXPECT_EQ(a.c[1], std::string(kElem, kGuardChar));
    EXPECT_EQ(pin_level(unit_of(id)), 0);
  }
}

// A query the frame refuses and the one message line it gives.
struct FrameError {
  const char* cls;
  const char* attr;
  const char* id;
  const char* line;
};

// Each query: status 1, no value written, its one line, and a unit it found
// never left pinned.
inline void expect_frame_errors(const std::vector<FrameError>& cases) {
  for (const FrameError& c : cases) {
    SCOPED_TRACE(c.line);
    lines().clear();
    const Answer a = query(c.cls, c.attr, c.id, 1);
    EXPECT_EQ(a.ierr, 1);
    EXPECT_EQ(a.r[0], kGuardReal);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], c.line);
    EXPECT_LE(pin_level(unit_of(c.id)), 0);
  }
}

class UnitDb : public PaFiles {
 protected:
  // Builds the database, opens it and builds the query index tables.
  void open_counted(const DatabaseSpec& s) {
    ASSERT_EQ(open_and_count(build("units", s)).ierr, 0);
    g_dmtab.set_code(dmtab::kSetInput, dmtab::kPressure) = kGaugePressure;
    // The sets of the sweeps change the values.
    ASSERT_NE(converted(300.0, dmtab::kTemperature, 1, 2), 300.0);
    ASSERT_NE(converted(300.0, dmtab::kPressure, 1, 5), converted(300.0, dmtab::kPressure, 1, 3));
  }
};

}  // namespace tvx::uotest
