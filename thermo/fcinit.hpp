// Thermodynamic method sets: the stored set record, the thermo words of the
// arena head (current set, record area, water words, record sector
// positions), the thermo method block with one method record per property,
// and the local K-model work block.
//
// A set record is a multi-part sectored block of five disk-pointer sectors
// and eighteen integer sectors (one sizing value, 19). Word k of integer
// sector s of the current set's record is arena integer word
// g_ths.isec(s) + k; word w of entry j of disk-pointer sector s is arena
// integer word g_ths.dsec(s) + 9 (j - 1) + w.
#pragma once
#include <array>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace th {
// Property slots (integer sectors 3..17 and disk-pointer sectors 2..5).
inline constexpr int kSlots = 19;
inline constexpr int kSlotK = 1;        // K-value (first liquid)
inline constexpr int kSlotK2 = 2;       // K-value of the second liquid
inline constexpr int kSlotHL = 6;       // liquid enthalpy
inline constexpr int kSlotHV = 7;       // vapour enthalpy
inline constexpr int kSlotRL = 8;       // liquid density
inline constexpr int kSlotRV = 9;       // vapour density
inline constexpr int kSlotSL = 10;      // liquid entropy
inline constexpr int kSlotSV = 11;      // vapour entropy
inline constexpr int kSlotVisL = 12;    // liquid viscosity
inline constexpr int kSlotVisV = 13;    // vapour viscosity
inline constexpr int kSlotCondL = 14;   // liquid thermal conductivity
inline constexpr int kSlotCondV = 15;   // vapour thermal conductivity
inline constexpr int kSlotSurf = 16;    // surface tension
inline constexpr int kSlotPhi = 17;     // pure-vapour fugacity coefficient
inline constexpr int kSlotHenry = 18;   // Henry constant

// Sectors of a set record.
inline constexpr int kDpSectors = 5;
inline constexpr int kIntSectors = 18;
inline constexpr int kDpSetData = 1;    // set-level data blocks (5 entries)
inline constexpr int kDpSlot2 = 2;      // per slot, not read
inline constexpr int kDpMethod = 3;     // method data block locators
inline constexpr int kDpSlot4 = 4;      // per slot, not read
inline constexpr int kDpCompData = 5;   // entry 1: the set's component data block
inline constexpr int kSetDataEntries = 5;
inline constexpr int kSecHeader = 1;    // thermo set header (24 words)
inline constexpr int kSecExt = 2;       // extension header (24 words)
inline constexpr int kSecCode = 3;      // method code per slot
inline constexpr int kSecOption = 4;    // option word per slot
inline constexpr int kSecIntOff = 5;    // integer work offset per slot
inline constexpr int kSecRealOff = 6;   // real work offset per slot
inline constexpr int kSecIntBase = 7;   // integer work base per slot
inline constexpr int kSecRealBase = 8;  // real work base per slot
inline constexpr int kSecDir = 9;       // directory index per slot (entry of kDpMethod)
inline constexpr int kSecSpare1 = 10;   // spare per-slot vectors 10..17
inline constexpr int kSecSpareLast = 17;
inline constexpr int kSecDesc = 18;     // 256-character description
inline constexpr int kHeaderLen = 24;
inline constexpr int kDescWords = 64;
inline constexpr int kDescLen = 256;
inline constexpr INTEGER kSizing = 19;  // the record's one sizing value

// Thermo set header words (integer sector 1).
inline constexpr int kHwWater = 1;        // water component number of the set
inline constexpr int kHwWaterK = 2;       // water-phase K-value option
inline constexpr int kHwGasWater = 3;     // gas-water switch of the water properties
inline constexpr int kHwWaterMethod = 4;  // water method
inline constexpr int kHwNoFreeWater = 5;  // 1: no free water
inline constexpr int kHwKeyComp = 6;      // key component of the liquid-fraction tests
inline constexpr int kHwActPlus = 8;      // 1: add 1 to the activity option code
inline constexpr int kHwActDriver = 9;    // option of the activity-coefficient driver
inline constexpr int kHwSourWater = 15;   // option of the sour-water model
inline constexpr int kHwKCorr = 20;       // > 0: add the per-component K correlation
inline constexpr int kHwKCorr2 = 21;      // > 0: the same for the second liquid
inline constexpr int kHwActPhi = 24;      // not 0: the activity driver uses slot 17's method

// Digits of a slot-1 option word.
inline constexpr INTEGER kRouteEos = 3;       // K from both phases' fugacity coefficients
inline constexpr INTEGER kRouteActivity = 4;  // liquid through the activity path
inline constexpr INTEGER kRouteCorr = 2;      // K-value correlations
inline constexpr INTEGER kDecantDigit = 100000;

// Activity option code terms.
inline constexpr INTEGER kActHenry = 10000;
inline constexpr INTEGER kActExcessH = 1000;
inline constexpr INTEGER kActPhi = 110;

inline constexpr INTEGER kFourthOutput = 3;  // fourth output of FCINIT, always 3
inline constexpr INTEGER kNoSetMessage = 1990020003;  // set number without index entry
inline constexpr int kNameLen = 12;

// Local K-model work block.
inline constexpr int kLkRealSectors = 21;
inline constexpr int kLkInts = 7;
inline constexpr int kLkFixedReals = 20;  // real sector 1
}  // namespace th

// One method record: method code, option digit and the data block (address
// 990000000 = none, length in words).
struct ThMethodRec {
  INTEGER code = 0;
  INTEGER option = 0;
  INTEGER addr = kNone;
  INTEGER len = 0;
};

// Thermo method block: the method records of the current set, filled by
// FCINI2 and FCINIT, and the loader outputs of the method data loaders.
struct ThMethodBlock {
  ThMethodRec rl;   // liquid density (slot 8)
  ThMethodRec rv;   // vapour density (slot 9)
  ThMethodRec sl;   // liquid entropy (slot 10)
  ThMethodRec sv;   // vapour entropy (slot 11)
  ThMethodRec hl;   // liquid enthalpy (slot 6)
  ThMethodRec hv;   // vapour enthalpy (slot 7)
  ThMethodRec phi;  // pure-vapour fugacity coefficient (slot 17)
  // Transport records 1..5: slots 13, 12, 15, 14, 16.
  std::array<ThMethodRec, 5> tr;
  INTEGER dens_reuse = 0;  // density reuse flag, 0 after every FCINIT

  struct Activity {  // slot 1 when its code is a liquid activity model
    INTEGER code = 0;
    INTEGER option_code = 0;
    INTEGER flag = 0;  // 1 on, 0 off
    INTEGER addr = kNone;
    INTEGER len = 0;
    INTEGER slot = 1;  // K slot of the last activity loader call
    REAL ge = 0.0;     // G^E/RT and H^E/(R T^2) of the last activity evaluation
    REAL he = 0.0;
  } act;

  struct KValue {  // slot 1
    INTEGER code = 0;
    INTEGER route = 0;   // units digit of the slot-1 option word
    INTEGER kslot = 1;   // K slot selector, 1 or 2
    INTEGER addr = kNone;
    INTEGER len = 0;
    INTEGER henry = 0;   // 1: Henry's law on
    INTEGER liquid = 1;  // liquid switch, 1 or 2
  } k;

  struct Excess {  // slot 6 when its code is 417..420
    INTEGER code = 0;
    INTEGER addr = kNone;
    INTEGER len = 0;
  } he;

  // Pseudo-root words of the cubic solver: the option word (not 0: keep a
  // root of the wrong kind instead of a pseudo-root) and the flags of the
  // last vapour and liquid evaluation (1 real root, 0 pseudo-root).
  INTEGER iseudi = 0;
  INTEGER iseudv = 1;
  INTEGER iseudl = 1;
  // Real-root option word: the root option the isothermal dispatch repeats a
  // pseudo-root result with.
  INTEGER real_root = 0;

  // Loader outputs, valid from one loader call to the next.
  INTEGER int_off = 0;    // integer work offset of the loader's slot
  INTEGER real_off = 0;   // real work offset of the loader's slot
  INTEGER work_ipos = 0;  // integer position of the method work area
  INTEGER work_rorg = 0;  // real index holding integer position work_ipos + int_off
  INTEGER isec_pos = 0;   // integer sector 1 of the resident block: position, length
  INTEGER isec_len = 0;
  INTEGER rsec_pos = 0;   // real sector 1 of the resident block: position, length
  INTEGER rsec_len = 0;

  // Transport record r (1..5).
  ThMethodRec& trans(int r) { return tr[static_cast<std::size_t>(r - 1)]; }
  const ThMethodRec& trans(int r) const { return tr[static_cast<std::size_t>(r - 1)]; }
};

extern ThMethodBlock g_thm;

// Installs the reader of the K-value method and its real sector into the NRTL
// kernel's hook (g_nrtl_method, eos/tlgemx.hpp); done when this file is loaded
// and by the query side's start-up step.
void install_nrtl_method();

// Thermo words of the arena head. The set count and the water component
// index are the arena head's own words (g_head.thermo_sets, g_head.water).
struct ThSets {
  INTEGER default_set = 0;         // word 6 of the thermo global block's second integer sector
  INTEGER current_set = -1;        // set whose record is in core; -1 forces a load
  INTEGER rec_core = kUnassigned;  // set record area: core index and allocated length
  INTEGER rec_len = 0;
  INTEGER comp_core = kUnassigned; // component data area: core index and length
  INTEGER comp_len = 0;
  REAL xwd = 0.0;                  // dissolved-water fractions
  REAL ywd = 0.0;
  INTEGER problem_water = 0;       // word 1 of the thermo global block's second integer sector
  INTEGER water_k = 0;             // copies of set header words 2..5
  INTEGER gas_water = 0;
  INTEGER water_method = 0;
  INTEGER no_free_water = 0;
  // Core positions of the current record's integer and disk-pointer sectors.
  std::array<INTEGER, th::kIntSectors> ipos = filled<th::kIntSectors>(kUnassigned);
  std::array<INTEGER, th::kDpSectors> dpos = filled<th::kDpSectors>(kUnassigned);
  // The set name THSNAM read last, with its set, the set-name index and that
  // index's stamp: while the stamp holds (no set added or removed) the set
  // has the same name, so the flashes that test the name every call read it
  // once.
  struct NameKept {
    INTEGER set = 0;
    INTEGER index = kUnassigned;
    INTEGER stamp = 0;
    FChar<th::kNameLen> name;
  } name_kept;

  INTEGER& isec(int s) { return ipos[static_cast<std::size_t>(s - 1)]; }
  INTEGER isec(int s) const { return ipos[static_cast<std::size_t>(s - 1)]; }
  INTEGER& dsec(int s) { return dpos[static_cast<std::size_t>(s - 1)]; }
  INTEGER dsec(int s) const { return dpos[static_cast<std::size_t>(s - 1)]; }
  // True when a set record is in core (its directory sector is placed).
  bool loaded() const {
    const INTEGER p = isec(th::kSecDir);
    return p != kUnassigned && p != kUndefInt;
  }

  template <std::size_t N>
  static constexpr std::array<INTEGER, N> filled(INTEGER v) {
    std::array<INTEGER, N> a{};
    a.fill(v);
    return a;
  }
};

extern ThSets g_ths;

// Arena integer index of word k of integer sector s of the current record,
// and of word w of entry j of its disk-pointer sector s.
inline INTEGER th_iword(int s, int k) { return g_ths.isec(s) + k; }
inline INTEGER th_dword(int s, int j, int w) { return g_ths.dsec(s) + 9 * (j - 1) + w; }

// Local K-model control and pointer table.
struct LocalKModel {
  INTEGER on = 0;             // 1: the model is on
  INTEGER order = 1;          // model order (1, 2, 3 or more; 0 no model)
  INTEGER valid = 0;          // 1: the stored reference state is valid
  INTEGER handle = 0;         // core index of the work block (0: not created yet)
  INTEGER int_pos = kUnassigned;  // position of the integer sector
  std::array<INTEGER, th::kLkRealSectors> real_pos =
      ThSets::filled<th::kLkRealSectors>(kUnassigned);
  INTEGER& rpos(int s) { return real_pos[static_cast<std::size_t>(s - 1)]; }
};
extern LocalKModel g_lkm;

// ---- routines ----

// Method data block of slot s of the current set (its directory entry's
// address and length; 990000000 and 0 for none).
void th_slot_block(int s, INTEGER& addr, INTEGER& len);

// Makes set iset current (0 or below: the default set) and returns the
// hundreds, thousands and ten-thousands digits of its slot-1 option word in
// iop1..iop3; iop4 is always 3. A set number with no index entry ends the run.
void FCINIT(INTEGER& iop1, INTEGER& iop2, INTEGER& iop3, INTEGER& iop4, INTEGER iset);

// Loads the record of set iset and unpacks it (FCINIT's helper).
void FCINI1(INTEGER iset);

// Fills the method records from the record in core and drops the per-set
// caches of the refinery property routines.
void FCINI2();

// Set record access: mode -1 presets a new record in the area already laid
// out, 0 lays out a new record in the area (len words at icore; 2111111111
// takes one), 1 reads the record of dptr, 2 writes the area back through
// dptr (updated). ierr 1 for another mode or a failed layout.
void STHPTR(INTEGER mode, INTEGER& len, INTEGER& icore, INTEGER* dptr, INTEGER& ierr);

// Makes the area (alloc words at icore) hold at least need integer words.
void GTHPTR(INTEGER need, INTEGER& alloc, INTEGER& icore);

// Name of set iset (the default set when 0 or below) into name (12
// characters); blank when the index has no such entry.
void THSNAM(Txt name, INTEGER iset);

// Status word of the set's index entry (2 = defined); 0 when none.
INTEGER ITHSTA(INTEGER iset);

// Makes the local K-model work block at icore current; icore 0 creates it.
void LOCBLK(INTEGER& icore, INTEGER& ierr);

// Start-up state of the thermo words and the method block.
void th_forget();

// The set record area and the component data area: marked not allocated
// (restore of the thermo data set), or released when allocated (its save and
// clear); either way no record is in core afterwards.
void th_mark_areas();
void th_release_areas();

}  // namespace tvx
