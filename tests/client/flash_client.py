#!/usr/bin/env python3
"""The flash services of the TARVEX shared library through ctypes, as a
client calls them: VFLASH of a water-free composition of the sample against
an independent Peng-Robinson flash written here in plain Python, its
statuses, and VPROPS of the phases it finds.

    flash_client.py LIBRARY WORKDIR DATABASE

The database is copied into a temporary folder first, since closing writes
it back.
"""
import ctypes
import math
import os
import shutil
import sys
import tempfile
import unittest

LIBRARY, WORKDIR, DATABASE = sys.argv[1:4]

# The sample's components (tools/lib/tvxsample.cpp, from Poling, Prausnitz
# and O'Connell, The Properties of Gases and Liquids, 5th ed., App. A):
# Tc (K), Pc (kPa), acentric factor. The sample's method set is
# Peng-Robinson with every kij 0.
COMPONENTS = [
    (190.56, 4599.0, 0.011),   # methane
    (305.32, 4872.0, 0.099),   # ethane
    (369.83, 4248.0, 0.152),   # propane
    (425.12, 3796.0, 0.200),   # n-butane
    (126.20, 3398.0, 0.037),   # nitrogen
    (304.12, 7374.0, 0.225),   # carbon dioxide
    (647.14, 22064.0, 0.344),  # water
]
R = 8.314471
NC = len(COMPONENTS)
MIX = [0.5, 0.1, 0.2, 0.2, 0.0, 0.0, 0.0]
T0, P0 = 250.0, 2.0e6  # K, Pa


def pr_lnphi(x, t, p, vapour):
    """ln phi of the Peng-Robinson equation (kij 0) of the phase x at t (K),
    p (kPa), on the largest (vapour) or smallest (liquid) real root."""
    ai, bi = [], []
    for tc, pc, w in COMPONENTS:
        m = 0.37464 + 1.54226 * w - 0.26992 * w * w
        alpha = (1 + m * (1 - math.sqrt(t / tc))) ** 2
        ai.append(0.457235528921 * R * R * tc * tc / pc * alpha)
        bi.append(0.0777960739039 * R * tc / pc)
    sa = [sum(x[j] * math.sqrt(ai[i] * ai[j]) for j in range(NC)) for i in range(NC)]
    a = sum(x[i] * sa[i] for i in range(NC))
    b = sum(x[i] * bi[i] for i in range(NC))
    A, B = a * p / (R * t) ** 2, b * p / (R * t)
    c2, c1, c0 = -(1 - B), A - 3 * B * B - 2 * B, -(A * B - B * B - B ** 3)
    # Real roots of z^3 + c2 z^2 + c1 z + c0 (trigonometric or Cardano form).
    q = (3 * c1 - c2 * c2) / 9
    r = (9 * c2 * c1 - 27 * c0 - 2 * c2 ** 3) / 54
    d = q ** 3 + r * r
    if d <= 0:
        th = math.acos(r / math.sqrt(-q ** 3))
        roots = [2 * math.sqrt(-q) * math.cos((th + 2 * math.pi * k) / 3) - c2 / 3 for k in range(3)]
    else:
        s = math.copysign(abs(r + math.sqrt(d)) ** (1 / 3), r + math.sqrt(d))
        u = math.copysign(abs(r - math.sqrt(d)) ** (1 / 3), r - math.sqrt(d))
        roots = [s + u - c2 / 3]
    roots = [z for z in roots if z > B]
    z = max(roots) if vapour else min(roots)
    s2 = math.sqrt(2)
    lg = math.log((z + (1 + s2) * B) / (z + (1 - s2) * B))
    return [bi[i] / b * (z - 1) - math.log(z - B) - A / (2 * s2 * B) * (2 * sa[i] / a - bi[i] / b) * lg
            for i in range(NC)]


def pr_flash(z, t, p):
    """Vapour fraction and phase compositions by successive substitution from
    Wilson's K-values, Rachford-Rice by bisection, to |d ln K| < 1e-12."""
    k = [pc / p * math.exp(5.373 * (1 + w) * (1 - tc / t)) for tc, pc, w in COMPONENTS]
    for _ in range(500):
        def rr(v):
            return sum(z[i] * (k[i] - 1) / (1 + v * (k[i] - 1)) for i in range(NC) if z[i] > 0)
        lo, hi = 0.0, 1.0
        for _ in range(200):
            mid = 0.5 * (lo + hi)
            if rr(mid) > 0:
                lo = mid
            else:
                hi = mid
        v = 0.5 * (lo + hi)
        x = [z[i] / (1 + v * (k[i] - 1)) for i in range(NC)]
        y = [k[i] * x[i] for i in range(NC)]
        ll, lv = pr_lnphi(x, t, p, False), pr_lnphi(y, t, p, True)
        knew = [math.exp(ll[i] - lv[i]) for i in range(NC)]
        step = max(abs(math.log(knew[i] / k[i])) for i in range(NC) if z[i] > 0)
        k = knew
        if step < 1e-12:
            return v, x, y
    raise AssertionError("the reference flash did not converge")


class Flash(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tvx_flash_client_")
        cls.db = os.path.join(cls.tmp, "gasplant")
        for ext in (".tx1", ".tx2", ".tx3"):
            shutil.copyfile(DATABASE + ext, cls.db + ext)
        cls.lib = lib = ctypes.CDLL(LIBRARY)
        I, D, C, N = (ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_double),
                      ctypes.c_char_p, ctypes.c_int)
        lib.PAOPEN.argtypes = [C, N, C, N, I, I]
        lib.PAMISC.argtypes = [I, I, I, I]
        lib.VFLASH.argtypes = [I, C, N] + [D] * 6 + [I, I, I, D, D, I, D] + [D] * 14 + [I]
        lib.VPROPS.argtypes = [I, C, N, D, D, D, I, I, I, D, I]
        iout, ierr = ctypes.c_int(), ctypes.c_int()
        db, work = cls.db.encode(), WORKDIR.encode()
        lib.PAOPEN(db, len(db), work, len(work), ctypes.byref(iout), ctypes.byref(ierr))
        assert ierr.value == 0
        n = [ctypes.c_int() for _ in range(4)]
        lib.PAMISC(*[ctypes.byref(v) for v in n])
        cls.ncomp = n[0].value

    @classmethod
    def tearDownClass(cls):
        cls.lib.PACLOS()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def vflash(self, comp, ftype=1, ident="FEED", t=T0, p=P0, ncomp=None):
        Dbl, Arr = ctypes.c_double, ctypes.c_double * NC
        c = Arr(*comp)
        scal = [Dbl() for _ in range(11)]
        xv, xl, xw = Arr(), Arr(), Arr()
        st = ctypes.c_int(99)
        b = ident.encode()
        one = lambda v: ctypes.byref(ctypes.c_int(v))
        self.lib.VFLASH(one(0), b, len(b), ctypes.byref(Dbl(t)), ctypes.byref(Dbl(p)),
                        ctypes.byref(Dbl(0)), ctypes.byref(Dbl(0)), ctypes.byref(Dbl(0)), c,
                        one(ftype), one(self.ncomp if ncomp is None else ncomp), one(0),
                        ctypes.byref(Dbl(0)), ctypes.byref(Dbl(0)), one(50), ctypes.byref(Dbl(1e-6)),
                        *[ctypes.byref(s) for s in scal], xv, xl, xw, ctypes.byref(st))
        out = dict(zip(["T", "P", "HV", "HL", "HW", "SV", "SL", "SW", "FV", "FL", "FW"],
                       [s.value for s in scal]))
        return st.value, out, list(xv), list(xl), list(c)

    def vprops(self, comp, phase):
        Arr = ctypes.c_double * NC
        props = (ctypes.c_double * 9)()
        st = ctypes.c_int(99)
        b = b"FEED"
        one = lambda v: ctypes.byref(ctypes.c_int(v))
        self.lib.VPROPS(one(0), b, len(b), ctypes.byref(ctypes.c_double(T0)),
                        ctypes.byref(ctypes.c_double(P0)), Arr(*comp), one(phase), one(self.ncomp),
                        one(9), props, ctypes.byref(st))
        return st.value, list(props)

    def test_split_against_independent_flash(self):
        st, out, xv, xl, comp = self.vflash([m * 4 for m in MIX])
        self.assertEqual(st, 0)
        for i in range(NC):
            self.assertAlmostEqual(comp[i], MIX[i], delta=1e-15)  # normalised in place
        v, x, y = pr_flash(MIX, T0, P0 / 1000)
        self.assertAlmostEqual(out["FV"], v, delta=2e-6)
        self.assertAlmostEqual(out["FL"], 1 - v, delta=2e-6)
        self.assertEqual(out["FW"], 0.0)
        for i in range(NC):
            self.assertAlmostEqual(xv[i], y[i], delta=2e-6)
            self.assertAlmostEqual(xl[i], x[i], delta=2e-6)
        self.assertAlmostEqual(out["T"], T0, delta=1e-4)
        self.assertAlmostEqual(out["P"], P0, delta=1e-6 * P0)

    def test_statuses(self):
        cases = [("zero composition", dict(comp=[0.0] * NC), -1),
                 ("blank identifier", dict(ident=" " * 12), -2),
                 ("unknown identifier", dict(ident="NOSUCH"), -2),
                 ("component count", dict(ncomp=NC - 1), -4),
                 ("flash type 0", dict(ftype=0), -6),
                 ("flash type 13", dict(ftype=13), -6)]
        for what, kw, want in cases:
            with self.subTest(what):
                comp = kw.pop("comp", MIX)
                st, out, xv, xl, _ = self.vflash(comp, **kw)
                self.assertEqual(st, want)
                self.assertTrue(all(v == 0.0 for v in out.values()))

    def test_phase_properties(self):
        st, out, xv, xl, _ = self.vflash(MIX)
        self.assertEqual(st, 0)
        for phase, x in ((1, xv), (2, xl)):
            with self.subTest(phase=phase):
                st, p = self.vprops(x, phase)
                # The sample's method set names the mixture transport
                # methods: every value answers, a vapour's surface tension
                # is 0.
                self.assertEqual(st, 0)
                self.assertGreater(p[0], 0.0)  # thermal conductivity
                self.assertGreater(p[1], 0.0)  # viscosity
                self.assertEqual(p[2] > 0.0, phase == 2)
                self.assertTrue(all(math.isfinite(v) for v in p))
                for k in (3, 5, 6, 7, 8):  # H, Cp, Z, dry and wet volume
                    self.assertNotEqual(p[k], 0.0)
                for k in (5, 6, 7, 8):
                    self.assertGreater(p[k], 0.0)
                self.assertAlmostEqual(p[3], out["HV" if phase == 1 else "HL"],
                                       delta=1e-5 * abs(p[3]))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
