// The gate: a standard-edition library reaches the company packages only
// through the Alder entries of the company flash, the water methods and the
// stream properties; the edition identity opens the other classes.
#include <gtest/gtest.h>

#include <set>

#include "company/edlfls.hpp"
#include "company/spchid.hpp"
#include "company/stpidl.hpp"
#include "pkgfake.hpp"
#include "thermo/wprop.hpp"

namespace tvx::pkgtest {

RecordAll::RecordAll() {
  (*exx_).EDINIT = rec<"EDINIT">;
  (*exx_).CFLASH = rec<"CFLASH">;
  (*exx_).EDLCPL = rec<"EDLCPL">;
  (*exx_).EDL2MX = rec<"EDL2MX">;
  (*exx_).EDLCPP = rec<"EDLCPP">;
  (*exx_).EDLGIJ = rec<"EDLGIJ">;
  (*exx_).EDLGRP = rec<"EDLGRP">;
  (*exx_).EDLKIJ = rec<"EDLKIJ">;
  (*exx_).EDLMXP = rec<"EDLMXP">;
  (*exx_).EDLNAM = rec<"EDLNAM">;
  (*exx_).EDLPR1 = rec<"EDLPR1">;
  (*exx_).EDLPRS = rec<"EDLPRS">;
  (*exx_).EDLPUR = rec<"EDLPUR">;
  (*exx_).EDLSP2 = rec<"EDLSP2">;
  (*exx_).IDLCPP = rec<"IDLCPP">;
  (*ty_).ORESEN = rec<"ORESEN">;
  (*ty_).TBPAS = rec<"TBPAS">;
  (*mob_).CVMETH = rec<"CVMETH">;
  (*mob_).CVMRDC = rec<"CVMRDC">;
  (*mob_).CVMSMK = rec<"CVMSMK">;
  (*mob_).FLOSS = rec<"FLOSS">;
  (*mob_).MBCFPP = rec<"MBCFPP">;
  (*mob_).MBCVKV = rec<"MBCVKV">;
  (*mob_).MBFLPT = rec<"MBFLPT">;
  (*mob_).MBKVEX = rec<"MBKVEX">;
  (*mob_).MBMABP = rec<"MBMABP">;
  (*mob_).MCETAN = rec<"MCETAN">;
  (*mob_).MLUMNO = rec<"MLUMNO">;
  (*mob_).MOBNHV = rec<"MOBNHV">;
  (*mob_).MRI20C = rec<"MRI20C">;
  (*mob_).MRI70C = rec<"MRI70C">;
  (*mob_).OPTMAIN = rec<"OPTMAIN">;
  (*mob_).CRUSYN = rec<"CRUSYN">;
  (*mob_).FITCPM = rec<"FITCPM">;
  (*mob_).FITKVM = rec<"FITKVM">;
  (*mob_).MBCOLD = rec<"MBCOLD">;
  (*mob_).MOBILK = rec<"MOBILK">;
  (*mob_).MOBILH = rec<"MOBILH">;
  (*mob_).M1PETP = rec<"M1PETP">;
  (*mob_).M1ALLC = rec<"M1ALLC">;
  (*mob_).M1MOBC = rec<"M1MOBC">;
  (*mob_).M1SOAC = rec<"M1SOAC">;
  (*mob_).M1EQNC = rec<"M1EQNC">;
  (*mob_).M1LQDC = rec<"M1LQDC">;
  (*mob_).M1LKEC = rec<"M1LKEC">;
  (*mob_).DECISION = rec<"DECISION">;
  (*mob_).PRINT2M = rec<"PRINT2M">;
  (*mob_).M1SOAV = rec<"M1SOAV">;
  (*mob_).M1EQN2 = rec<"M1EQN2">;
  (*mob_).MOBILD = rec<"MOBILD">;
  (*mob_).MOBILS = rec<"MOBILS">;
  (*mob_).MOBILV = rec<"MOBILV">;
  (*mob_).MOBILT = rec<"MOBILT">;
  (*mob_).PIPWOLGA = rec<"PIPWOLGA">;
  (*mob_).MOTIP = rec<"MOTIP">;
  (*mob_).USMOB = rec<"USMOB">;
  (*mob_).X1BD65 = rec<"X1BD65">;
  (*mob_).GEOMATOW = rec<"GEOMATOW">;
  (*mob_).GEOMLTOA = rec<"GEOMLTOA">;
  (*mob_).X1PFMW = rec<"X1PFMW">;
  (*mob_).LJUST = rec<"LJUST">;
  (*mob_).COEFM1 = rec<"COEFM1">;
  (*mob_).MVER = rec<"MVER">;
  (*shl2_).T8DP26 = rec<"T8DP26">;
  (*shl2_).T8OP26 = rec<"T8OP26">;
  (*shl2_).SHLINC = rec<"SHLINC">;
  (*shl2_).SPPFRC = rec<"SPPFRC">;
  (*shl2_).SPPHID = rec<"SPPHID">;
  (*shl2_).SPPHVL = rec<"SPPHVL">;
  (*shl2_).SPPINI = rec<"SPPINI">;
  (*shl2_).SPPLOD = rec<"SPPLOD">;
  (*shl2_).SPPLRF = rec<"SPPLRF">;
  (*shl2_).SPPRHO = rec<"SPPRHO">;
  (*shl2_).SPPSVL = rec<"SPPSVL">;
  (*shl2_).SPPVER = rec<"SPPVER">;
  (*shl2_).SPPVPR = rec<"SPPVPR">;
  (*shl2_).TSRF59 = rec<"TSRF59">;
  (*shl2_).USERYY = rec<"USERYY">;
  (*shl2_).USERZZ = rec<"USERZZ">;
  (*shl2_).PMSHP2 = rec<"PMSHP2">;
  (*shl2_).RSDF = rec<"RSDF">;
  (*shl2_).SPPBIN = rec<"SPPBIN">;
  (*shl2_).SPPC7P = rec<"SPPC7P">;
  (*shl2_).SPPDBR = rec<"SPPDBR">;
  (*shl2_).SPPDRP = rec<"SPPDRP">;
  (*shl2_).SPPFUG = rec<"SPPFUG">;
  (*shl2_).SPPIFT = rec<"SPPIFT">;
  (*shl2_).SPPTHC = rec<"SPPTHC">;
  (*shl2_).SPPVIS = rec<"SPPVIS">;
  (*shl2_).KSLAMT = rec<"KSLAMT">;
  (*shl2_).SHLFLD = rec<"SHLFLD">;
  (*shl_).MSHEX1 = rec<"MSHEX1">;
  (*shl_).MSHEXV = rec<"MSHEXV">;
  (*shl_).OUMSHE = rec<"OUMSHE">;
  (*shl_).SHLOUC = rec<"SHLOUC">;
  (*shl_).SHLSWC = rec<"SHLSWC">;
  (*shl_).SHLSWI = rec<"SHLSWI">;
  (*shl_).SPPCMP = rec<"SPPCMP">;
  (*shl_).XWSDF1 = rec<"XWSDF1">;
  (*shl_).SCMNP2 = rec<"SCMNP2">;
  (*shl_).KSLAEP = rec<"KSLAEP">;
  (*shl_).SHLUSC = rec<"SHLUSC">;
  (*shl_).SHLUSO = rec<"SHLUSO">;
  (*shl_).CNVFIL2 = rec<"CNVFIL2">;
  (*shl_).SPPRSF = rec<"SPPRSF">;
  (*shl_).CNVFIL = rec<"CNVFIL">;
  (*shl_).SHHXOK = rec<"SHHXOK">;
  (*shl_).SHMHOK = rec<"SHMHOK">;
  (*shl_).SHLMOD = rec<"SHLMOD">;
  (*shl_).SPPMW = rec<"SPPMW">;
  (*shl_).SPPWRN = rec<"SPPWRN">;
  (*br_).BGNFUG = rec<"BGNFUG">;
  (*br_).BHSANT = rec<"BHSANT">;
  (*br_).BHSIGC = rec<"BHSIGC">;
  (*br_).BHSINT = rec<"BHSINT">;
  (*br_).BHSPET = rec<"BHSPET">;
  (*br_).BPRFLP = rec<"BPRFLP">;
  (*br_).BPRINP = rec<"BPRINP">;
  (*br_).BTRFIL = rec<"BTRFIL">;
  (*br_).BTRFLP = rec<"BTRFLP">;
  (*br_).BTRINT = rec<"BTRINT">;
  (*br_).BNSSET = rec<"BNSSET">;
  (*br_).LIQPRO = rec<"LIQPRO">;
  (*br_).VAPPRO = rec<"VAPPRO">;
  (*br_).BGNINT2 = rec<"BGNINT2">;
  (*br_).BGNHVL = rec<"BGNHVL">;
  (*br_).BGNINT = rec<"BGNINT">;
  (*br_).BGNRHO = rec<"BGNRHO">;
  (*br_).BGNSVL = rec<"BGNSVL">;
  (*br_).BHSFLP = rec<"BHSFLP">;
  (*br_).BTRPAR = rec<"BTRPAR">;
  (*br_).BXNORM = rec<"BXNORM">;
  (*sn_).SANGCV = rec<"SANGCV">;
}

namespace {

TEST(Gate, ReachedHooksCallOnlyTheirAlderEntries) {
  RecordAll rec;
  std::set<std::string> called;
  for (INTEGER option : {0, 1}) {
    Options opt(option, 10);
    for (INTEGER code = 711; code <= 765; ++code) {
      FakeSet set(code);
      REAL h[3], d[3], z = 0, rho = 0;
      INTEGER ierr = 0;
      SPCHID(3, 1, 300.0, h, d);
      SPCRHO(3, 300.0, 100.0, h, g_thm.rl, 1, z, rho, ierr);
      for (INTEGER wmeth : {2, 3}) {
        for (INTEGER kind = 1; kind <= 6; ++kind) {
          for (INTEGER phase : {1, 2}) {
            REAL a = 0, b = 0;
            WPROP(kind, wmeth, 350.0, 200.0, a, b, phase, 0, 0, 6, 50.0);
          }
        }
      }
      REAL zf[2] = {0.5, 0.5}, x[2] = {0.4, 0.6}, y[2] = {0.6, 0.4}, k[2], t = 300, p = 500;
      REAL ltot = 0, lhc = 0.5, lwat = 0, v = 0.5;
      EDLFLS(1, 0.0, t, p, code, 2, zf, x, y, k, ltot, lhc, lwat, v, 0, 0, ierr);
      REAL value = 0, vin = 50, vout = 300, curve[kIdlPoints];
      STPIDL(45, zf, 2, value, 300.0);
      IDLRVP(404, 1, 1, zf, 2, vin, vout);
      IDLTBP(1, zf, 2, curve);
      called.insert(g_entry_calls.begin(), g_entry_calls.end());
      g_entry_calls.clear();
    }
  }
  EXPECT_EQ(called, (std::set<std::string>{"CFLASH", "EDLMXP", "EDLNAM", "EDLPR1"}));
}

// The edition identity opens the company classes of ISSPEC and EXXMOB; the
// guard puts the standard edition back.
TEST(Gate, EditionIdentityOpensTheCompanyClasses) {
  struct Case {
    INTEGER edition;
    INTEGER s712, s733, s755, s762, s705;
    bool exxmob;
  };
  const Case cases[] = {
      {edition::kStandard, 0, 3, 4, 0, 1, false}, {edition::kAlder, 0, 3, 4, 0, 1, false},
      {edition::kCedar, 2, 0, 0, 0, 1, false},    {edition::kDogwood, 0, 0, 0, 5, 1, false},
      {edition::kAlderBirch, 0, 3, 4, 0, 1, true},
  };
  for (const Case& c : cases) {
    EditionGuard guard(c.edition);
    EXPECT_EQ(ISPGET(), c.edition);
    EXPECT_EQ(ISSPEC(712), c.s712) << c.edition;
    EXPECT_EQ(ISSPEC(733), c.s733) << c.edition;
    EXPECT_EQ(ISSPEC(755), c.s755) << c.edition;
    EXPECT_EQ(ISSPEC(762), c.s762) << c.edition;
    EXPECT_EQ(ISSPEC(705), c.s705) << c.edition;
    EXPECT_EQ(EXXMOB(), c.exxmob) << c.edition;
  }
  {
    EditionGuard half(edition::kAlderBirch, edition::kStandard);
    EXPECT_FALSE(EXXMOB());  // both identity words must name the edition
  }
  EXPECT_EQ(ISPGET(), 0);
  EXPECT_EQ(KSPECL(), 0);
}

}  // namespace
}  // namespace tvx::pkgtest
