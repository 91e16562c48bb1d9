// Data sets: the names under which the record families are stored in a
// master block, the counts of each family's data-set header and the
// parameters of the index and paged blocks its header points to.
//
// Every value is fixed here once. Most are the stored layout of the families;
// those marked "chosen" are the layouts this library writes for families
// whose shape the stored format leaves open (the problem directory and case
// status blocks, the case index, the thermodynamic header and name index, the
// process-record data set and the unit pointer block). A restore reads a stored header whose
// arrays are shorter than these counts (the missing items keep their preset
// values); a stored array longer than its count ends the run with the
// shortcut block's size abort.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Counts of a data-set header: integers, reals, disk pointers, characters.
// A header without characters carries a 4-character scratch field.
struct DsCounts {
  INTEGER nint, nreal, npnt, nchar;
};

// Index block parameters (fbibeg.hpp).
struct DsIndex {
  INTEGER ptrlen, namelen, datalen, pagelen, maxpages;
};

// Paged block parameters (fbpbeg.hpp).
struct DsPaged {
  INTEGER type, entlen, pagelen, maxpages;
};

namespace ds {

inline constexpr INTEGER kScratchChars = 4;  // character field of a header without characters
inline constexpr INTEGER kFullSlots = 0;     // restore mode: every slot structure at full size

// ---- problem master block ----
inline constexpr const char* kGom = "GOM";
inline constexpr const char* kDm2 = "DM2";
inline constexpr const char* kTh = "TH";
inline constexpr const char* kBp = "BP";
inline constexpr const char* kCo = "CO";
inline constexpr const char* kNc = "NC";
inline constexpr const char* kPr = "PR";
inline constexpr const char* kRg = "RG";
inline constexpr const char* kGlobal = "GLOBAL";
inline constexpr const char* kOld = "OLD";
inline constexpr const char* kCase = "CASE";
// ---- support master block ----
inline constexpr const char* kDm1 = "DM1";
inline constexpr const char* kVi = "VI";
// ---- case master block ----
inline constexpr const char* kCs = "CS";
inline constexpr const char* kLp = "LP";
inline constexpr const char* kRw = "RW";
inline constexpr const char* kRx = "RX";
inline constexpr const char* kSq = "SQ";
inline constexpr const char* kSr = "SR";
inline constexpr const char* kUn = "UN";
inline constexpr const char* kVs = "VS";

// ---- problem-level families ----
inline constexpr DsCounts kGomHead{0, 0, 1, 0};
inline constexpr DsIndex kGomIndex{6, 20, 1, 100, 2};  // named core objects
inline constexpr INTEGER kGomObjects = 100;

inline constexpr DsCounts kBpHead{1, 0, 2, 12};
inline constexpr DsIndex kBpIndex{6, 12, 0, 10, 2};  // problem index

inline constexpr DsCounts kCoHead{0, 0, 15, 0};
inline constexpr DsIndex kCoCompIndex{6, 16, 3, 50, 3};  // class-1 and class-2 component indexes
inline constexpr DsIndex kCoSegIndex{6, 16, 2, 50, 3};   // segment index
inline constexpr DsPaged kCoPaged{8, 96, 50, 3};         // character entries of 96 characters
inline constexpr INTEGER kCoSlots = 25;
inline constexpr INTEGER kCoSlotLevel = 2;
inline constexpr INTEGER kCoSlotHier = 0;

inline constexpr DsCounts kNcHead{1, 0, 1, 0};
inline constexpr DsIndex kNcIndex{6, 12, 1, 20, 5};

inline constexpr DsCounts kRgHead{0, 0, 2, 0};
inline constexpr DsIndex kRgIndex{6, 12, 0, 10, 1};

// GLOBAL: as many integers as the caller's array (the case open passes 100).
inline constexpr INTEGER kGlobalWords = 100;

// Problem directory block (OLD), chosen: the words the case open reads end at 59.
inline constexpr DsCounts kOldProblemHead{100, 0, 0, 0};
// Case index (CASE), chosen: its header holds the index's pointer; the index
// maps case names to the case master blocks' pointers.
inline constexpr DsCounts kCaseHead{0, 0, 1, 0};
inline constexpr DsIndex kCaseIndex{6, 12, 0, 20, 1};

// Thermodynamic data set (TH): the sectored block, the method-set name index
// (chosen) and the paged integer block of 7-integer entries, 20 per page,
// 3 pages, with ten control words (chosen).
inline constexpr DsCounts kThHead{10, 0, 3, 0};
inline constexpr DsIndex kThIndex{6, 12, 1, 20, 5};
inline constexpr DsPaged kThPaged{4, 7, 20, 3};

// Process-record data set (PR), chosen: its index and its sectored block.
inline constexpr DsCounts kPrHead{0, 0, 2, 0};
inline constexpr DsIndex kPrIndex{6, 12, 1, 20, 5};

// ---- support file ----
inline constexpr DsCounts kDm1Head{0, 0, 7, 0};
inline constexpr DsCounts kDm2Head{0, 0, 9, 0};
inline constexpr DsIndex kUnitDirectory{3, 6, 14, 20, 5};
inline constexpr DsCounts kViHead{0, 0, 1, 0};
inline constexpr DsIndex kViIndex{6, 8, 0, 20, 5};

// ---- case-level families ----
inline constexpr DsCounts kCsHead{0, 0, 1, 0};
inline constexpr DsCounts kLpHead{1, 0, 2, 0};
inline constexpr DsIndex kLpIndex{6, 12, 1, 20, 2};
inline constexpr DsCounts kRwHead{0, 0, 1, 0};
inline constexpr INTEGER kRwWords = 163;
inline constexpr DsCounts kRxHead{1, 0, 2, 0};
inline constexpr DsIndex kRxSetIndex{6, 12, 1, 10, 1};
inline constexpr DsIndex kRxIndex{6, 24, 4, 20, 2};
inline constexpr DsCounts kSqHead{0, 0, 3, 0};
inline constexpr DsCounts kSrHead{23, 0, 1, 0};
inline constexpr DsCounts kUnHead{100, 0, 3, 0};
inline constexpr DsIndex kUnIndex{6, 12, 2, 20, 5};
inline constexpr DsPaged kUnPointers{9, 9, 20, 5};  // entry length chosen: one full pointer
inline constexpr DsPaged kUnNames{8, 40, 20, 5};
inline constexpr DsCounts kVsHead{1, 0, 1, 0};
inline constexpr DsIndex kVsIndex{6, 12, 1, 20, 5};
// Case status block (the case's OLD), chosen: the word the library reads is 5.
inline constexpr DsCounts kOldCaseHead{20, 0, 0, 0};

}  // namespace ds

}  // namespace tvx
