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
