#!/usr/bin/env python3
"""A client of the TARVEX shared library through its raw calls
(rawclient.py), as many clients call it: open a database, count it, query its components and title in
several unit sets, check the statuses of bad input, close it.

    tarvex_client.py LIBRARY WORKDIR DATABASE

LIBRARY is the shared library, WORKDIR the folder of the message and support
files, DATABASE the sample database's path without extension. The database
is copied into a temporary folder first, since closing writes it back.
"""
import os
import shutil
import sys
import tempfile
import unittest

from rawclient import Library, TarvexError

LIBRARY, WORKDIR, DATABASE = sys.argv[1:4]

# The sample's components as the builder stored them: name, molecular
# weight, normal boiling point (K), critical pressure (kPa), specific gravity.
COMPONENTS = [
    ("METHANE", 16.043, 111.66, 4599.0, 0.3000),
    ("ETHANE", 30.070, 184.55, 4872.0, 0.35643),
    ("PROPANE", 44.097, 231.02, 4248.0, 0.50738),
    ("N-BUTANE", 58.123, 272.66, 3796.0, 0.58408),
    ("NITROGEN", 28.014, 77.35, 3398.0, 0.80940),
    ("CARBON DIOXIDE", 44.010, 194.67, 7374.0, 0.81802),
    ("WATER", 18.015, 373.15, 22064.0, 1.0000),
]

# The sample's streams as the builder stored them: identifier, temperature
# (K), pressure (kPa). The feed is 1000 kmol/h of the composition FEED; the
# other streams' rates and compositions come from the library's flash, and
# the tests check them by the balances they must close.
FEED_RATE = 1000.0
FEED = [0.71, 0.08, 0.07, 0.08, 0.02, 0.03, 0.01]
STREAMS = [
    ("FEED", 303.15, 6000.0),
    ("GAS", 303.15, 5950.0),
    ("CONDENSATE", 303.15, 5950.0),
    ("WATER", 303.15, 5950.0),
    ("WARM GAS", 323.15, 5900.0),
]
SEPARATOR_PRODUCTS = ["GAS", "CONDENSATE", "WATER"]

# Unit definitions (NIST SP 811): psi and kgf/cm2 in kPa, lb/ft3 in kg/m3;
# water at 60 F, the reference of specific gravity, in kg/m3.
PSI = 0.45359237 * 9.80665 / 0.0254 ** 2 / 1000.0
KGF_CM2 = 9.80665 * 10.0
LB_FT3 = 0.45359237 / 0.3048 ** 3
WATER_60F = 999.016

# Unit sets of the sample: 1 internal (K, kPa, kg/m3), 2 English (F, psia,
# lb/ft3), 3 metric (C, kgf/cm2, kg/m3), 4 SI (K, kPa, kg/m3); the problem's
# input set 5 is metric.
TEMPERATURE = {1: lambda k: k, 2: lambda k: k * 1.8 - 459.67, 3: lambda k: k - 273.15, 4: lambda k: k}
PRESSURE = {1: lambda p: p, 2: lambda p: p / PSI, 3: lambda p: p / KGF_CM2, 4: lambda p: p}
DENSITY = {1: lambda d: d, 2: lambda d: d / LB_FT3, 3: lambda d: d, 4: lambda d: d}
# The tables hold 4-byte factors and offsets.
REL, ABS = 2e-7, 1e-4


class Client(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tvx_client_")
        cls.db = os.path.join(cls.tmp, "gasplant")
        for ext in (".tx1", ".tx2", ".tx3"):
            shutil.copyfile(DATABASE + ext, cls.db + ext)
        cls.t = Library(LIBRARY)
        # A missing database opens nothing.
        cls.missing = cls.t.open(os.path.join(cls.tmp, "nosuch"), WORKDIR)
        cls.opened = cls.t.open(cls.db, WORKDIR)
        cls.counts = cls.t.misc()

    @classmethod
    def tearDownClass(cls):
        cls.t.close()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def assertValues(self, got, want):
        self.assertEqual(len(got), len(want))
        for g, w in zip(got, want):
            self.assertAlmostEqual(g, w, delta=REL * abs(w) + ABS)

    def test_open_and_counts(self):
        self.assertEqual(self.missing[1], 1)
        iout, ierr = self.opened
        self.assertEqual(ierr, 0)
        self.assertGreater(iout, 6)
        self.assertEqual(self.counts, (7, 5, 3, 0))
        self.assertEqual(self.t.dbmisc(), (1, 5, 7, 3))

    def test_component_names(self):
        names, lc, n, ierr = self.t.texts("COMPS", "IDS", 16)
        self.assertEqual((lc, n, ierr), (16, 7, 0))
        self.assertEqual([s.rstrip() for s in names], [c[0] for c in COMPONENTS])
        short, lc, n, ierr = self.t.texts("COMPS", "IDS", 4)
        self.assertEqual((lc, n, ierr), (16, 7, 0))
        self.assertEqual(short[5], "CARB")

    def test_components_in_several_unit_sets(self):
        for iuom in (1, 2, 3, 4):
            with self.subTest(unit_set=iuom):
                mw, n, u, dim, ierr = self.t.reals("COMPS", "MolWeight", iuom)
                self.assertEqual((n, u, dim, ierr), (7, iuom, 0, 0))
                self.assertValues(mw, [c[1] for c in COMPONENTS])
                tb, n, u, dim, ierr = self.t.reals("COMPS", "NormBoilPt", iuom)
                self.assertEqual((n, dim, ierr), (7, 1, 0))
                self.assertValues(tb, [TEMPERATURE[iuom](c[2]) for c in COMPONENTS])
                pc, n, u, dim, ierr = self.t.reals("COMPS", "CritPres", iuom)
                self.assertEqual((dim, ierr), (4, 0))
                self.assertValues(pc, [PRESSURE[iuom](c[3]) for c in COMPONENTS])
                rho, n, u, dim, ierr = self.t.reals("COMPS", "StdLiqDens", iuom)
                self.assertEqual((dim, ierr), (19, 0))
                self.assertValues(rho, [DENSITY[iuom](c[4] * WATER_60F) for c in COMPONENTS])

    def test_unit_labels(self):
        self.assertEqual(self.t.label(1, 1), ("K", 0))
        self.assertEqual(self.t.label(1, 2), ("F", 0))
        self.assertEqual(self.t.label(1, 3), ("C", 0))
        self.assertEqual(self.t.label(4, 2), ("PSIA", 0))
        self.assertEqual(self.t.label(0, 2), ("", 1))

    def test_unit_set_outside_the_sets_becomes_the_input_set(self):
        for iuom in (0, 9):
            with self.subTest(unit_set=iuom):
                tb, n, u, dim, ierr = self.t.reals("COMPS", "NormBoilPt", iuom)
                self.assertEqual((u, ierr), (5, 0))
                self.assertValues(tb, [TEMPERATURE[3](c[2]) for c in COMPONENTS])

    def test_title(self):
        want = {"PROJECT": ("GASPLANT", 12), "PROBLEM": ("INLET SEP", 12), "USER": ("TARVEX", 12),
                "DATE": ("2025-01-01", 12), "SITE": ("GULF", 4), "VERSION": ("5.5", 12)}
        for key, (value, length) in want.items():
            with self.subTest(keyword=key):
                items, lc, n, ierr = self.t.texts("TITLE", key, 20)
                self.assertEqual((lc, n, ierr), (length, 1, 0))
                self.assertEqual(items[0], value.ljust(20))
        lines, lc, n, ierr = self.t.texts("TITLE", "DESCRIP", 68)
        self.assertEqual((lc, n, ierr), (68, 10, 0))
        self.assertTrue(lines[0].startswith("RAW NATURAL GAS"))
        self.assertEqual(lines[9], " " * 68)

    def test_streams_in_two_unit_sets(self):
        ids, lc, n, ierr = self.t.texts("STREAM", "IDS", 12)
        self.assertEqual((lc, n, ierr), (12, 5, 0))
        self.assertEqual([s.rstrip() for s in ids], [s[0] for s in STREAMS])
        for sid, temp, pres in STREAMS:
            for iuom in (1, 2):
                with self.subTest(stream=sid, unit_set=iuom):
                    t, n, u, dim, ierr = self.t.reals("STREAM", "Temperature", iuom, sid)
                    self.assertEqual((n, dim, ierr), (1, 1, 0))
                    self.assertValues(t, [TEMPERATURE[iuom](temp)])
                    p, n, u, dim, ierr = self.t.reals("STREAM", "Pressure", iuom, sid)
                    self.assertEqual((n, dim, ierr), (1, 4, 0))
                    self.assertValues(p, [PRESSURE[iuom](pres)])
                    f, n, u, dim, ierr = self.t.reals("STREAM", "TotalMolarRate", iuom, sid)
                    self.assertEqual((n, dim, ierr), (1, 31, 0))
                    self.assertGreater(f[0], 0.0)
                    x, n, u, dim, ierr = self.t.reals("STREAM", "TotalComposition", iuom, sid)
                    self.assertEqual((n, dim, ierr), (7, 0, 0))
                    self.assertAlmostEqual(sum(x), 1.0, delta=1e-6)
                    if sid == "FEED":
                        self.assertValues(x, FEED)
                        if iuom == 1:
                            self.assertValues(f, [FEED_RATE])
        name, lc, n, ierr = self.t.texts("STREAM", "NAME", 40, 1, "GAS")
        self.assertEqual((lc, n, ierr), (40, 1, 0))
        self.assertEqual(name[0].rstrip(), "SEPARATOR GAS")
        self.assertEqual(self.t.reals("STREAM", "Temperature", 1, "NOSUCH")[4], 1)

    def stream(self, sid, attr):
        v, dim = self.t.real_values("STREAM", attr, 1, sid)
        return v

    def test_separator_and_heater_balance_their_streams(self):
        # Every component: what the feed brings in, the separator's three
        # products take out (single-precision rates and fractions).
        feed_rate = self.stream("FEED", "TotalMolarRate")[0]
        feed = [feed_rate * z for z in self.stream("FEED", "TotalComposition")]
        out = [0.0] * 7
        for sid in SEPARATOR_PRODUCTS:
            rate = self.stream(sid, "TotalMolarRate")[0]
            for i, z in enumerate(self.stream(sid, "TotalComposition")):
                out[i] += rate * z
        for i in range(7):
            with self.subTest(component=COMPONENTS[i][0]):
                self.assertAlmostEqual(out[i], feed[i], delta=1e-6 * feed_rate)
        # The free water is water alone; the gas holds no more water than the
        # feed. The heater keeps the gas's rate and composition.
        self.assertValues(self.stream("WATER", "TotalComposition"), [0.0] * 6 + [1.0])
        self.assertLess(self.stream("GAS", "TotalComposition")[6], FEED[6])
        self.assertEqual(self.stream("WARM GAS", "TotalMolarRate"), self.stream("GAS", "TotalMolarRate"))
        self.assertEqual(self.stream("WARM GAS", "TotalComposition"),
                         self.stream("GAS", "TotalComposition"))

    def test_unit_operations_in_two_unit_sets(self):
        ids = self.t.text_values("UNIT", "IDS", 12)
        self.assertEqual(ids, ["V-100", "E-100", "T-100"])
        self.assertEqual(self.t.text_values("UNIT", "CLASS", 20, "V-100"), ["Flash"])
        self.assertEqual(self.t.text_values("UNIT", "CLASS", 20, "E-100"), ["Hx"])
        self.assertEqual(self.t.text_values("UNIT", "CLASS", 20, "T-100"), ["Colu"])
        # The stabiliser's condenser duty, kJ/h.
        duty, dim = self.t.real_values("Colu", "CondenserDuty", 1, "T-100")
        self.assertEqual(dim, 26)
        self.assertValues(duty, [-2.6e6])
        # The separator's stored results (adiabatic at 303.15 K, 5950 kPa)
        # and the heater's gas side (303.15 K in, 323.15 K out, 50 kPa drop).
        want = [("Flash", "V-100", "TempCalc", TEMPERATURE, 303.15),
                ("Flash", "V-100", "PresCalc", PRESSURE, 5950.0),
                ("Hx", "E-100", "ColdFeedTempCalc", TEMPERATURE, 303.15),
                ("Hx", "E-100", "ColdProdTempCalc", TEMPERATURE, 323.15),
                ("Hx", "E-100", "ColdDeltaP", {1: lambda p: p, 2: lambda p: p / PSI}, 50.0)]
        for cls, uid, attr, conv, value in want:
            for iuom in (1, 2):
                with self.subTest(unit=uid, attr=attr, unit_set=iuom):
                    v, dim = self.t.real_values(cls, attr, iuom, uid)
                    self.assertValues(v, [conv[iuom](value)])
        # The units' duties (kJ/h) close the enthalpy balance of their streams:
        # rate times molar enthalpy (kJ/kmol) of the products less the feeds',
        # within the single precision of the terms.
        balances = [("Flash", "V-100", ["FEED"], SEPARATOR_PRODUCTS),
                    ("Hx", "E-100", ["GAS"], ["WARM GAS"])]
        for cls, uid, feeds, products in balances:
            with self.subTest(unit=uid):
                duty, dim = self.t.real_values(cls, "DutyCalc", 1, uid)
                self.assertEqual(dim, 26)
                terms = [(-1 if sid in feeds else 1) * self.stream(sid, "TotalMolarRate")[0]
                         * self.stream(sid, "TotalMolarEnthalpy")[0] for sid in feeds + products]
                self.assertNotEqual(duty[0], 0.0)
                self.assertAlmostEqual(duty[0], sum(terms), delta=4e-7 * sum(abs(t) for t in terms))
        self.assertEqual(self.t.int_values("UNIT", "NumberProducts", "V-100"), [3])
        self.assertEqual(self.t.text_values("UNIT", "ProdData", 12, "E-100"), ["WARM GAS"])
        # The steam side has no streams: status 1, and the next query answers.
        with self.assertRaises(TarvexError) as e:
            self.t.real_values("Hx", "HotFeedTempCalc", 1, "E-100")
        self.assertEqual(e.exception.status, 1)
        self.assertEqual(self.t.int_values("Hx", "NumberTubePasses", "E-100"), [2])

    def test_bad_input(self):
        self.assertEqual(self.t.reals("stream", "Temp", 1)[4], 1, "class keywords are case-sensitive")
        self.assertEqual(self.t.reals("NOSUCH", "Temp", 1)[4], 1)
        self.assertEqual(self.t.reals("COMPS", "molweight", 1)[4], 1, "attribute keywords too")
        self.assertEqual(self.t.reals("COMPS", "LibraryNumber", 1)[4], 1, "integers through the real query")
        values, n, ierr = self.t.ints("COMPS", "MolWeight")
        self.assertEqual(ierr, 1)  # only the status is written
        self.assertEqual(self.t.texts("COMPS", "MolWeight", 16)[3], 1)
        self.assertEqual(self.t.texts("TITLE", "Project", 12)[3], 1)
        numbers, n, ierr = self.t.ints("COMPS", "LibraryNumber")
        self.assertEqual((numbers, ierr), ([1, 2, 3, 4, 46, 49, 62], 0))

    def test_a_small_item_count_only_limits_what_is_returned(self):
        # The area always has room for every value a query can hand out:
        # asking for two of seven names must not overrun it.
        names, lc, n, ierr = self.t.texts("COMPS", "IDS", 16, items=2)
        self.assertEqual((len(names), n, ierr), (2, 7, 0))
        self.assertEqual([s.rstrip() for s in names], [c[0] for c in COMPONENTS[:2]])
        values, n, ierr = self.t.ints("COMPS", "LibraryNumber", room=1)
        self.assertEqual((values, n, ierr), ([1], 7, 0))

    def test_checked_calls(self):
        self.assertEqual(self.t.misc_checked(), (7, 5, 3))
        self.assertEqual(self.t.text_values("COMPS", "IDS", 16), [c[0] for c in COMPONENTS])
        mw, dim = self.t.real_values("COMPS", "MolWeight", 1)
        self.assertValues(mw, [c[1] for c in COMPONENTS])
        self.assertEqual(dim, 0)
        with self.assertRaises(TarvexError) as e:
            self.t.real_values("NOSUCH", "Temp", 1)
        self.assertEqual(e.exception.status, 1)
        with self.assertRaises(TarvexError):
            self.t.int_values("COMPS", "MolWeight")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
