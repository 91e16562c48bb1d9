#include "datamgr/gblock.hpp"

#include <algorithm>

#include "datamgr/dsproto.hpp"
#include "datamgr/mbfind.hpp"

namespace tvx {

namespace {

// The parts of one block, and how many leading items of each operation 0
// presets.
struct Parts {
  INTEGER* flag;
  INTEGER* iw;
  INTEGER ni;
  REAL* rw;
  INTEGER nr;
  Txt text;  // empty for a block without characters
};

struct Preset {
  INTEGER ni, nr;
  bool text;
};

Parts parts(GclBlock& b) { return {&b.flag, b.iw, gcl::kIntCount, b.rw, gcl::kRealCount, {}}; }
Parts parts(GdbBlock& b) { return {&b.flag, b.iw, gdb::kIntCount, nullptr, 0, {}}; }
Parts parts(GdpBlock& b) { return {&b.flag, b.iw, gdp::kCount, nullptr, 0, {}}; }
Parts parts(GprBlock& b) {
  return {&b.flag, b.iw, gpr::kIntCount, b.rw, gpr::kRealCount, b.text.txt()};
}
Parts parts(GscBlock& b) {
  return {&b.flag, b.iw, gsc::kIntCount, b.rw, gsc::kRealCount, b.text.txt()};
}
Parts parts(GtiBlock& b) { return {&b.flag, b.iw, gti::kIntCount, nullptr, 0, b.text.txt()}; }
Parts parts(GtoBlock& b) { return {&b.flag, nullptr, 0, b.rw, gto::kRealCount, {}}; }

void copy(const Parts& to, const Parts& from) {
  std::copy_n(from.iw, from.ni, to.iw);
  std::copy_n(from.rw, from.nr, to.rw);
  std::copy(from.text.begin(), from.text.end(), to.text.begin());
}

void preset(const Parts& b, const Preset& p) {
  std::fill_n(b.iw, p.ni, kUndefInt);
  std::fill_n(b.rw, p.nr, kUndefReal);
  if (p.text) ffill(b.text);
}

template <class B>
void cpy(INTEGER op, B& live, B& save, const Preset& p) {
  switch (op) {
    case kGbPreset: preset(parts(live), p); break;
    case kGbToSave: copy(parts(save), parts(live)); break;
    case kGbToLive: copy(parts(live), parts(save)); break;
    default: break;
  }
}

// The save area as a data-set header; a block without characters has the
// scratch field.
struct Header {
  REAL no_real = 0.0;
  FChar<ds::kScratchChars> scratch;
  INTEGER self[dp::kLen] = {};
  INTEGER value = 0;
  DsHeaderRef ref(const Parts& s) {
    return {s.ni, s.iw, s.nr, s.rw != nullptr ? s.rw : &no_real, 0, nullptr,
            s.text.empty() ? scratch.txt() : s.text, self, &value};
  }
};

template <class B>
void restore(INTEGER dim, const INTEGER* master, Str name, B& live, B& save) {
  // Items a shorter stored array does not hold keep the live values.
  copy(parts(save), parts(live));
  Header h;
  ds_read_header(dim, master, name, h.ref(parts(save)));
  copy(parts(live), parts(save));
  live.flag = 0;
}

template <class B>
void save_block(INTEGER dim, INTEGER* master, Str name, B& save) {
  Header h;
  MBGET(dim, master, name, h.value, h.self);
  ds_write_header(dim, master, name, h.ref(parts(save)));
}

constexpr Preset kGclPreset{15, 1, false};
constexpr Preset kGdbPreset{10, 0, false};
constexpr Preset kGdpPreset{100, 0, false};
constexpr Preset kGprPreset{40, 3, true};
constexpr Preset kGscPreset{4, 2, true};
constexpr Preset kGtiPreset{1, 0, true};
constexpr Preset kGtoPreset{0, 14, false};

}  // namespace

void GCLCPY(INTEGER op) { cpy(op, g_gcl, g_gcl_save, kGclPreset); }
void GDBCPY(INTEGER op) { cpy(op, g_gdb, g_gdb_save, kGdbPreset); }
void GDPCPY(INTEGER op) { cpy(op, g_gdp, g_gdp_save, kGdpPreset); }
void GPRCPY(INTEGER op) { cpy(op, g_gpr, g_gpr_save, kGprPreset); }
void GSCCPY(INTEGER op) { cpy(op, g_gsc, g_gsc_save, kGscPreset); }
void GTICPY(INTEGER op) { cpy(op, g_gti, g_gti_save, kGtiPreset); }
void GTOCPY(INTEGER op) { cpy(op, g_gto, g_gto_save, kGtoPreset); }

void GCLOLD(INTEGER dim, const INTEGER* master) { restore(dim, master, "GCL", g_gcl, g_gcl_save); }
void GDBOLD(INTEGER dim, const INTEGER* master) { restore(dim, master, "GDB", g_gdb, g_gdb_save); }
void GDPOLD(INTEGER dim, const INTEGER* master) { restore(dim, master, "GDP", g_gdp, g_gdp_save); }
void GPROLD(INTEGER dim, const INTEGER* master) { restore(dim, master, "GPR", g_gpr, g_gpr_save); }
void GSCOLD(INTEGER dim, const INTEGER* master) { restore(dim, master, "GSC", g_gsc, g_gsc_save); }
void GTIOLD(INTEGER dim, const INTEGER* master) { restore(dim, master, "GTI", g_gti, g_gti_save); }
void GTOOLD(INTEGER dim, const INTEGER* master) { restore(dim, master, "GTO", g_gto, g_gto_save); }

void GCLCLS(INTEGER dim, INTEGER* master) { save_block(dim, master, "GCL", g_gcl_save); }
void GDBCLS(INTEGER dim, INTEGER* master) { save_block(dim, master, "GDB", g_gdb_save); }
void GDPCLS(INTEGER dim, INTEGER* master) { save_block(dim, master, "GDP", g_gdp_save); }
void GPRCLS(INTEGER dim, INTEGER* master) { save_block(dim, master, "GPR", g_gpr_save); }
void GSCCLS(INTEGER dim, INTEGER* master) { save_block(dim, master, "GSC", g_gsc_save); }
void GTICLS(INTEGER dim, INTEGER* master) { save_block(dim, master, "GTI", g_gti_save); }
void GTOCLS(INTEGER dim, INTEGER* master) { save_block(dim, master, "GTO", g_gto_save); }

}  // namespace tvx
