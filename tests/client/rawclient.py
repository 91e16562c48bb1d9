"""The raw calls of the shared library for the client tests: each method
returns what the call wrote, statuses included, so that the tests can check
the statuses of bad input; the *_checked and *_values methods raise
TarvexError on a status other than 0. The prototypes are those of the
tarvex package (python/tarvex).
"""
import ctypes
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
from tarvex import MAX_VALUES, TarvexError  # noqa: E402
from tarvex import _text as text  # noqa: E402
import tarvex  # noqa: E402


class Library:
    def __init__(self, path):
        self.lib = tarvex.Library(path).lib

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
