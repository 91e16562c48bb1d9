#!/usr/bin/env python3
"""The tarvex Python package against the sample database and the full-size
gas plant (300 components, 984 streams, 500 unit operations: the largest
the query tables hold), each area sized from the counts, with a flash of
each service through it. Run under PYTHONMALLOC=debug, a write past an
area the package sized aborts the run.

    tarvex_test.py LIBRARY WORKDIR SAMPLE MKDB

SAMPLE is the sample database's path without extension; MKDB the database
builder, which writes the full-size database into a temporary folder.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tarvex  # noqa: E402

LIBRARY, WORKDIR, SAMPLE, MKDB = sys.argv[1:5]
SIZE = (300, 984, 500)


def copy_database(stem, into):
    db = os.path.join(into, os.path.basename(stem))
    for ext in (".tx1", ".tx2", ".tx3"):
        shutil.copyfile(stem + ext, db + ext)
    return db


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tvx_python_")
        cls.sample = copy_database(SAMPLE, cls.tmp)
        cls.scale = os.path.join(cls.tmp, "scale")
        subprocess.run([MKDB, "--size", ",".join(map(str, SIZE)), os.path.join(WORKDIR, "tarvx.sp"),
                        cls.scale], check=True)
        cls.lib = tarvex.Library(LIBRARY)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def check_flashes(self, db, stream, z):
        """A T,P flash (VFLASH) closes the material balance; the phases'
        properties (VPROPS) answer; the service-record flash (UFLSH) of the
        same feed splits it into records whose rates add up to the feed."""
        out = db.vflash(stream, z, ftype=1, temp=250.0, pres=2.0e6)
        self.assertGreater(out["fracv"], 0.0)
        self.assertGreater(out["fracl"], 0.0)
        for i in range(db.ncomp):
            bal = out["fracv"] * out["compv"][i] + out["fracl"] * out["compl"][i] + \
                out["fracw"] * out["compw"][i]
            self.assertAlmostEqual(bal, out["comp"][i], delta=1e-6)
        for phase, x in ((1, out["compv"]), (2, out["compl"])):
            props, status = db.vprops(stream, x, 250.0, 2.0e6, phase)
            self.assertEqual(len(props), 9)
            self.assertEqual(status, 0)
            self.assertTrue(all(math.isfinite(p) for p in props))
            self.assertGreater(props[1], 0.0)  # viscosity
            self.assertEqual(props[2] == 0.0, phase == 1)  # a vapour has no surface tension
            self.assertAlmostEqual(props[3], out["enthv" if phase == 1 else "enthl"],
                                   delta=1e-5 * abs(props[3]))
        props, _ = db.vprops(stream, out["compv"], 250.0, 2.0e6, 1, nprop=2)
        self.assertEqual(len(props), 2)
        t_in, p_in = db.reals("STREAM", "Temperature", stream)[0][0], \
            db.reals("STREAM", "Pressure", stream)[0][0]
        rate = 100.0
        rec = db.uflsh([rate, t_in, p_in, 0.0] + [rate * v for v in out["comp"]], ftype=1)
        total = rec["vap"]["rate"] + rec["liq"]["rate"] + rec["wat"]["rate"]
        self.assertAlmostEqual(total, rate, delta=1e-4 * rate)
        self.assertEqual(len(rec["k"]), db.ncomp)

    def test_sample(self):
        with self.lib.open(self.sample, WORKDIR) as db:
            self.assertEqual((db.ncomp, db.nstrm, db.nunit, db.solved), (7, 5, 3, True))
            names = db.texts("COMPS", "IDS", 16)
            self.assertEqual(names[0], "METHANE")
            self.assertEqual(len(names), 7)
            self.assertEqual(db.texts("STREAM", "IDS", 12), ["FEED", "GAS", "CONDENSATE", "WATER", "WARM GAS"])
            self.assertEqual(db.texts("UNIT", "IDS", 12), ["V-100", "E-100", "T-100"])
            temp, idim = db.reals("STREAM", "Temperature", "FEED", iuom=1)
            self.assertAlmostEqual(temp[0], 303.15, delta=1e-4)
            self.assertEqual(db.label(idim, 1), "K")
            self.assertEqual(db.texts("TITLE", "PROJECT"), ["GASPLANT"])
            with self.assertRaises(tarvex.TarvexError) as e:
                db.reals("STREAM", "NoSuchAttr", "FEED")
            self.assertEqual(e.exception.status, 1)
            with self.assertRaises(tarvex.TarvexError) as e:
                db.vflash("NOSUCH", [1.0] * 7, temp=300.0, pres=1.0e6)
            self.assertEqual(e.exception.status, -2)
            self.check_flashes(db, "FEED", [0.5, 0.1, 0.2, 0.2, 0.0, 0.0, 0.0])

    def flash_sides(self, db, z, out, vary, factor=0.01):
        """The vapour fractions of T,P flashes just below and just above the
        temperature or pressure (vary) a flash found."""
        fracs = []
        for f in (1.0 - factor, 1.0 + factor):
            t, p = out["temp"], out["pres"]
            if vary == "temp":
                t *= f
            else:
                p *= f
            fracs.append(db.vflash("FEED", z, 1, temp=t, pres=p)["fracv"])
        return fracs

    def test_every_flash_type_with_only_what_it_fixes(self):
        """VFLASH types 1..12 on the sample's feed, each given only what the
        type fixes (the module starts the searched temperature or pressure
        from the stream's own conditions, 303.15 K and 6 MPa). Each answer
        is checked by identities of its own kind: the material balance; the
        enthalpy and entropy flashes give back the state whose H or S they
        were given; at a dew point the mixture is all vapour on one side
        and condenses on the other, at a bubble point all liquid on one
        side; the bubble point at P and at T agree; the fraction flash
        holds its fraction."""
        t0, p0 = 280.0, 3.0e6  # a two-phase state of the lean gas
        with self.lib.open(self.sample, WORKDIR) as db:
            z = db.reals("STREAM", "TotalComposition", "FEED")[0]
            base = db.vflash("FEED", z, 1, temp=t0, pres=p0)
            self.assertGreater(base["fracl"], 0.0)
            self.assertGreater(base["fracv"], 0.0)

            def total(out, what):
                return sum(out["frac" + p] * out[what + p] for p in "vlw")
            h0, s0 = total(base, "enth"), total(base, "entr")
            bubble_t = db.vflash("FEED", z, 7, pres=p0)["temp"]
            cases = {
                1: dict(temp=t0, pres=p0), 2: dict(temp=t0, enth=h0), 3: dict(pres=p0, enth=h0),
                4: dict(temp=t0), 5: dict(pres=p0), 6: dict(temp=bubble_t), 7: dict(pres=p0),
                8: dict(temp=t0, entr=s0), 9: dict(pres=p0, entr=s0), 10: dict(temp=t0),
                11: dict(pres=p0), 12: dict(pres=p0, vfrac=0.5)}
            vapour, some = 1.0 - 1e-6, 1e-6
            for ftype, given in cases.items():
                with self.subTest(ftype=ftype):
                    out = db.vflash("FEED", z, ftype, **given)
                    for name in ("temp", "pres"):
                        if name in given:
                            self.assertAlmostEqual(out[name], given[name], delta=1e-6 * given[name])
                    for i in range(db.ncomp):
                        bal = sum(out["frac" + p] * out["comp" + p][i] for p in "vlw")
                        self.assertAlmostEqual(bal, out["comp"][i], delta=1e-6)
                    if ftype in (2, 8):  # the pressure of the state of H or S
                        self.assertAlmostEqual(out["pres"], p0, delta=0.01 * p0)
                    if ftype in (3, 9):  # the temperature of the state of H or S
                        self.assertAlmostEqual(out["temp"], t0, delta=0.05)
                    if ftype in (2, 3):
                        self.assertAlmostEqual(total(out, "enth"), h0, delta=1e-4 * abs(h0))
                    if ftype in (8, 9):  # converged to 0.01 K: S within 4 J/(kmol K)
                        self.assertAlmostEqual(total(out, "entr"), s0, delta=5e-4 * abs(s0))
                    if ftype in (4, 10):  # dew point at T: vapour below it
                        self.assertGreater(out["fracv"], vapour)
                        low, high = self.flash_sides(db, z, out, "pres")
                        self.assertGreater(low, vapour)
                        self.assertLess(high, vapour)
                    if ftype in (5, 11):  # dew point at P: vapour above it
                        self.assertGreater(out["fracv"], vapour)
                        low, high = self.flash_sides(db, z, out, "temp")
                        self.assertLess(low, vapour)
                        self.assertGreater(high, vapour)
                    if ftype == 7:  # bubble point at P: liquid below it
                        self.assertLess(out["fracv"], some)
                        low, high = self.flash_sides(db, z, out, "temp")
                        self.assertLess(low, some)
                        self.assertGreater(high, some)
                    if ftype == 6:  # bubble point at T: liquid above it
                        self.assertLess(out["fracv"], some)
                        self.assertAlmostEqual(out["pres"], p0, delta=0.01 * p0)
                        low, high = self.flash_sides(db, z, out, "pres")
                        self.assertGreater(low, some)
                        self.assertLess(high, some)
                    if ftype == 12:
                        self.assertAlmostEqual(out["fracv"], 0.5, delta=1e-4)
                        again = db.vflash("FEED", z, 1, temp=out["temp"], pres=p0)
                        self.assertAlmostEqual(again["fracv"], 0.5, delta=1e-3)
            # What a type fixes must be given; the library refuses a type
            # outside 1..12.
            for ftype, given, missing in ((1, dict(temp=t0), "pres"), (2, dict(temp=t0), "enth"),
                                          (5, dict(), "pres"), (9, dict(pres=p0), "entr"),
                                          (12, dict(pres=p0), "vfrac"), (10, dict(pres=p0), "temp")):
                with self.assertRaisesRegex(ValueError, f"type {ftype} fixes {missing}"):
                    db.vflash("FEED", z, ftype, **given)
            for ftype in (0, 13):
                with self.assertRaises(tarvex.TarvexError) as e:
                    db.vflash("FEED", z, ftype, temp=t0, pres=p0)
                self.assertEqual(e.exception.status, -6)

    def test_service_enthalpy_unit_of_the_sample(self):
        """The sample's input unit set is the metric one, so VFLASH answers
        J/kmol: the feed flashed at its stored state has the stored molar
        enthalpy of the feed (kJ/kg-mol in the internal set) times 1000."""
        with self.lib.open(self.sample, WORKDIR) as db:
            self.assertEqual(db.label(26, 5), "M*KCAL/HR")
            self.assertEqual(db.label(26, 3), "M*KCAL/HR")
            t = db.reals("STREAM", "Temperature", "FEED", iuom=1)[0][0]
            p = db.reals("STREAM", "Pressure", "FEED", iuom=1)[0][0] * 1000.0
            h, idim = db.reals("STREAM", "TotalMolarEnthalpy", "FEED", iuom=1)
            self.assertEqual(db.label(idim, 1), "KJ/KG-MOL")
            z = db.reals("STREAM", "TotalComposition", "FEED")[0]
            out = db.vflash("FEED", z, 1, temp=t, pres=p)
            total = sum(out["frac" + ph] * out["enth" + ph] for ph in "vlw")
            self.assertAlmostEqual(total, 1000.0 * h[0], delta=1e-5 * abs(1000.0 * h[0]))

    def test_full_size_database(self):
        nc, ns, nu = SIZE
        with self.lib.open(self.scale, WORKDIR) as db:
            self.assertEqual((db.ncomp, db.nstrm, db.nunit), SIZE)
            self.assertEqual(db.room("COMPS", "IDS"), nc)
            names = db.texts("COMPS", "IDS", 16)
            self.assertEqual(len(names), nc)
            self.assertEqual(names[nc - 1], "COMP-%04d" % nc)
            self.assertEqual(len(db.reals("COMPS", "MolWeight", iuom=1)[0]), nc)
            self.assertEqual(len(db.ints("COMPS", "LibraryNumber")), nc)
            ids = db.texts("STREAM", "IDS", 12)
            self.assertEqual(len(ids), ns)
            self.assertEqual(ids[-1], "S-%04d" % ns)
            self.assertEqual(len(db.texts("UNIT", "IDS", 12)), nu)
            z, _ = db.reals("STREAM", "TotalComposition", ids[-1])
            self.assertEqual(len(z), nc)
            self.assertAlmostEqual(sum(z), 1.0, delta=1e-5)
            # A lean gas over every component (the sample's seven constants
            # repeated), flashed through each service.
            feed = [0.5, 0.1, 0.2, 0.2, 0.0, 0.0, 0.0] + [0.0] * (nc - 7)
            self.check_flashes(db, ids[0], feed)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
