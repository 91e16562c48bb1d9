// Call statistics and trace switches of the equation-of-state kernels. A
// kernel counts its calls in its slot of the call counters while the
// statistics switch (GDP word 127) is above 0, and adds their elapsed time
// to the slot while the CPU-timing switch (word 129) is above 0; the two
// switches act independently.
#pragma once
#include <array>

#include "datamgr/gblock.hpp"
#include "platform/ftypes.hpp"
#include "runtime/cpu.hpp"

namespace tvx {

// EOS exchange words: five integer words from the global problem record and
// the state the equation-of-state drivers leave between calls (reset with
// the thermo blocks, thermo/thblk.hpp).
namespace eosx {
inline constexpr int kWords = 5;
inline constexpr int kDensitySolves = 1;  // density-solve counter of the density root finder
inline constexpr int kAssociation = 5;    // association-model option, read and reset by the EOS routines
inline constexpr REAL kEtaVapour = 1e-4;  // reset values of the remembered packing fractions
inline constexpr REAL kEtaLiquid = 0.45;
}  // namespace eosx

struct EosExchange {
  std::array<INTEGER, eosx::kWords> iw = {};
  REAL last_tr = 0.0;     // last reduced temperature of the pair parameters
  INTEGER calls = 0;      // equation-of-state call counter
  INTEGER root_err = 0;   // root-finder error word
  REAL eta_vap = 0.0;     // remembered vapour and liquid packing fractions
  REAL eta_liq = 0.0;
  INTEGER& w(int k) { return iw[static_cast<std::size_t>(k - 1)]; }
  INTEGER w(int k) const { return iw[static_cast<std::size_t>(k - 1)]; }
};

extern EosExchange g_eosx;

}  // namespace tvx

namespace tvx::eos {

inline constexpr int kGdpCpuTiming = 129;  // above 0: the kernels time their calls
inline constexpr int kGdpEosTrace = 154;   // trace level of the cubic solver

// Scope of one counted kernel call:
//   void TLALFA(...) { eos::KernelStat stat(8); ... }
class KernelStat {
 public:
  explicit KernelStat(int slot) : slot_(slot), timed_(g_gdp.w(kGdpCpuTiming) > 0) {
    if (g_gdp.w(gdp::kStatistics) > 0) ++g_calls.calls(slot_);
    if (timed_) CPU(t0_);
  }
  ~KernelStat() {
    if (timed_) CPUAD2(t0_, g_calls.seconds(slot_), g_calls.timed_calls(slot_));
  }
  KernelStat(const KernelStat&) = delete;
  KernelStat& operator=(const KernelStat&) = delete;

 private:
  int slot_;
  bool timed_;
  REAL t0_ = 0.0;
};

}  // namespace tvx::eos
