"""A small Python wrapper of the TARVEX shared library over ctypes.

    import tarvex
    t = tarvex.Library("/opt/tarvex/lib/libtarvex.so.0")
    t.open_checked("plant/case1", "/opt/tarvex/share/tarvex/")
    ncomp, nstrm, nunit = t.misc_checked()
    names = t.text_values("COMPS", "IDS", 16)
    mw, idim = t.real_values("COMPS", "MolWeight", 2)
    t.close()

The plain methods (open, misc, reals, ints, texts, label) return the raw
answers with their statuses; the *_checked and *_values methods raise
TarvexError on a status other than 0. Copy this file next to a client.
"""
import ctypes

# The largest number of values one query hands out (TARVEX_MAX_VALUES of
# tarvex.h). PADATR, PADATI and PADATC take no capacity: every value area
# passed to them has room for this many, so no database can overrun it;
# `room` and `items` below only limit how many values are returned.
MAX_VALUES = 20000


class TarvexError(Exception):
    """A call answered a status other than 0."""

    def __init__(self, what, status):
        super().__init__(f"{what}: status {status}")
        self.status = status


def text(s):
    b = s.encode("ascii")
    return ctypes.c_char_p(b), len(b)


class Library:
    def __init__(self, path):
        lib = ctypes.CDLL(path)
        I = ctypes.POINTER(ctypes.c_int)
        F = ctypes.POINTER(ctypes.c_float)
        C, N = ctypes.c_char_p, ctypes.c_int
        lib.PAOPEN.argtypes = [C, N, C, N, I, I]
        lib.PAMISC.argtypes = [I, I, I, I]
        lib.DBMISC.argtypes = [I, I, I, I]
        lib.PADATR.argtypes = [C, N, C, N, C, N, F, I, I, I, I]
        lib.PADATI.argtypes = [C, N, C, N, C, N, I, I, I]
        lib.PADATC.argtypes = [C, N, C, N, C, N, C, N, I, I, I]
        lib.PAUOM1.argtypes = [I, I, I, C, N]
        for f in (lib.PAOPEN, lib.PAMISC, lib.DBMISC, lib.PADATR, lib.PADATI, lib.PADATC, lib.PAUOM1,
                  lib.PACLOS):
            f.restype = None
        lib.PACLOS.argtypes = []
        self.lib = lib

    def open(self, db, work):
        iout, ierr = ctypes.c_int(-1), ctypes.c_int(-1)
        self.lib.PAOPEN(*text(db), *text(work), ctypes.byref(iout), ctypes.byref(ierr))
        return iout.value, ierr.value

    def misc(self):
        v = [ctypes.c_int(-1) for _ in range(4)]
        self.lib.PAMISC(*[ctypes.byref(x) for x in v])
        return tuple(x.value for x in v)

    def dbmisc(self):
        v = [ctypes.c_int(-1) for _ in range(4)]
        self.lib.DBMISC(*[ctypes.byref(x) for x in v])
        return tuple(x.value for x in v)

    def reals(self, cls, attr, iuom, obj=" ", room=MAX_VALUES):
        values = (ctypes.c_float * MAX_VALUES)()
        n, u, dim, ierr = ctypes.c_int(-1), ctypes.c_int(iuom), ctypes.c_int(-1), ctypes.c_int(-1)
        self.lib.PADATR(*text(cls), *text(attr), *text(obj), values, ctypes.byref(n), ctypes.byref(u),
                        ctypes.byref(dim), ctypes.byref(ierr))
        return list(values[: max(min(n.value, room), 0)]), n.value, u.value, dim.value, ierr.value

    def ints(self, cls, attr, obj=" ", room=MAX_VALUES):
        values = (ctypes.c_int * MAX_VALUES)()
        n, ierr = ctypes.c_int(-1), ctypes.c_int(-1)
        self.lib.PADATI(*text(cls), *text(attr), *text(obj), values, ctypes.byref(n), ctypes.byref(ierr))
        return list(values[: max(min(n.value, room), 0)]), n.value, ierr.value

    def texts(self, cls, attr, length, items=MAX_VALUES, obj=" "):
        area = ctypes.create_string_buffer(b"#" * (length * MAX_VALUES), length * MAX_VALUES)
        lc, n, ierr = ctypes.c_int(-1), ctypes.c_int(-1), ctypes.c_int(-1)
        self.lib.PADATC(*text(cls), *text(attr), *text(obj), area, length, ctypes.byref(lc), ctypes.byref(n),
                        ctypes.byref(ierr))
        raw = area.raw.decode("ascii")
        found = [raw[k * length:(k + 1) * length] for k in range(max(min(n.value, items), 0))]
        return found, lc.value, n.value, ierr.value

    def label(self, idim, iset):
        # PAUOM1 writes at most the length it is given.
        out = ctypes.create_string_buffer(30)
        ierr = ctypes.c_int(-1)
        self.lib.PAUOM1(ctypes.byref(ctypes.c_int(idim)), ctypes.byref(ctypes.c_int(iset)), ctypes.byref(ierr),
                        out, 30)
        return out.raw.decode("ascii").rstrip(), ierr.value

    def close(self):
        self.lib.PACLOS()

    # ---- calls that raise TarvexError on a status other than 0 ----

    def open_checked(self, db, work):
        iout, ierr = self.open(db, work)
        if ierr != 0:
            raise TarvexError(f"PAOPEN {db}", ierr)
        return iout

    def misc_checked(self):
        nc, ns, nu, ierr = self.misc()
        if ierr != 0:
            raise TarvexError("PAMISC", ierr)
        return nc, ns, nu

    def real_values(self, cls, attr, iuom, obj=" ", room=MAX_VALUES):
        values, n, _, dim, ierr = self.reals(cls, attr, iuom, obj, room)
        if ierr != 0:
            raise TarvexError(f"PADATR {cls} {attr} {obj}".rstrip(), ierr)
        return values, dim

    def int_values(self, cls, attr, obj=" ", room=MAX_VALUES):
        values, n, ierr = self.ints(cls, attr, obj, room)
        if ierr != 0:
            raise TarvexError(f"PADATI {cls} {attr} {obj}".rstrip(), ierr)
        return values

    def text_values(self, cls, attr, length, obj=" ", items=MAX_VALUES):
        found, lc, n, ierr = self.texts(cls, attr, length, items, obj)
        if ierr != 0:
            raise TarvexError(f"PADATC {cls} {attr} {obj}".rstrip(), ierr)
        return [s.rstrip() for s in found]
