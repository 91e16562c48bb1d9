"""TARVEX for Python: the database queries and the flash services of the
shared library libtarvex.so.0, over ctypes.

    import tarvex

    lib = tarvex.Library()                  # the installed library
    with lib.open("plant/gasplant") as db:  # the installed work directory
        print(db.ncomp, db.nstrm, db.nunit)
        names = db.texts("COMPS", "IDS", 16)
        temps, idim = db.reals("STREAM", "Temperature", "FEED", iuom=2)
        print(temps[0], db.label(idim, 2))
        out = db.vflash("FEED", [0.7, 0.1, 0.1, 0.1, 0, 0, 0], ftype=1,
                        temp=250.0, pres=2.0e6)
        props = db.vprops("FEED", out["compv"], temp=250.0, pres=2.0e6, phase=1)
        dew = db.vflash("FEED", out["comp"], ftype=5, pres=6.0e6)["temp"]

vflash takes what its flash type fixes (type 5, the dew point at a pressure:
the pressure) and starts the temperature or pressure it searches from the
stream's own conditions (Database.vflash lists the types).

Every call that answers a status other than 0 raises TarvexError (its
`status` holds the library's status; the header tarvex.h lists them).

Output areas: PADATR, PADATI and PADATC take no capacity, so each area is
sized before the call from what the query can hand out: the component count
of PAMISC for a component list (the COMPS class and the stream
compositions), the stream or unit count for their identifiers, and the
largest number of values one query hands out (TARVEX_MAX_VALUES of the
header) for any other attribute. VFLASH's composition arrays hold the
component count; UFLSH's records 10 words plus one per component; VPROPS's
area the property count asked for.

The library is found, in this order, at the path given to Library(), at
the path of the environment variable TARVEX_LIBRARY, beside this package in
an installed tree (PREFIX/lib*/libtarvex.so.0 for the package under
PREFIX/share/tarvex/python/), then by the system's library search. The work
directory (the folder of tarvx.err and tarvx.sp1) defaults to the
installation's PREFIX/share/tarvex/.
"""
import ctypes
import ctypes.util
import glob
import math
import os

__all__ = ["Library", "Database", "TarvexError", "MAX_VALUES", "PROPERTIES"]

# The largest number of values one query hands out (TARVEX_MAX_VALUES).
MAX_VALUES = 20000

# The widest text an attribute answers (the title lines); the default
# length of the texts of PADATC.
MAX_TEXT = 68

# VPROPS's values in order, with their units.
PROPERTIES = [
    ("thermal conductivity", "W/(m K)"),
    ("viscosity", "Pa s"),
    ("surface tension", "N/m"),
    ("enthalpy", "J/kmol"),
    ("entropy", "J/(kmol K)"),
    ("heat capacity", "J/(kmol K)"),
    ("compressibility factor", ""),
    ("dry volume flow", "m3/h"),
    ("wet volume flow", "m3/h"),
]

# Stream attributes that hand out one value per component.
_STREAM_VECTORS = ("TotalComposition", "VaporComposition", "LiquidComposition")

# What each VFLASH type (1..12) fixes; a temperature or pressure it does not
# fix only starts its search.
_FLASH_FIXES = (
    ("temp", "pres"), ("temp", "enth"), ("pres", "enth"), ("temp",), ("pres",), ("temp",),
    ("pres",), ("temp", "entr"), ("pres", "entr"), ("temp",), ("pres",), ("pres", "vfrac"))

# The starting estimates of a search where the stream holds no conditions.
_START_TEMP = 300.0    # K
_START_PRES = 1.0e6    # Pa

# UFLSH records: the header words and the word of the first component.
_UFLSH_HEADER = 10

_HERE = os.path.dirname(os.path.abspath(__file__))
_PREFIX = os.path.normpath(os.path.join(_HERE, "..", "..", "..", ".."))


class TarvexError(Exception):
    """A call answered a status other than 0."""

    def __init__(self, what, status):
        super().__init__(f"{what}: status {status}")
        self.what = what
        self.status = status


def _text(s):
    b = s.encode("ascii")
    return ctypes.c_char_p(b), len(b)


def _find_library():
    path = os.environ.get("TARVEX_LIBRARY")
    if path:
        return path
    for lib in sorted(glob.glob(os.path.join(_PREFIX, "lib*", "**", "libtarvex.so.0"), recursive=True)):
        return lib
    found = ctypes.util.find_library("tarvex")
    if found:
        return found
    raise OSError("libtarvex.so.0 not found: pass its path to tarvex.Library() or set TARVEX_LIBRARY")


def default_workdir():
    """The installation's work directory (share/tarvex/), or None."""
    d = os.path.join(_PREFIX, "share", "tarvex")
    return d + os.sep if os.path.isfile(os.path.join(d, "tarvx.sp1")) else None


def _int(v):
    return ctypes.byref(ctypes.c_int(v))


def _dbl(v):
    return ctypes.byref(ctypes.c_double(v))


class Library:
    """The shared library with the prototypes of its calls."""

    def __init__(self, path=None):
        lib = ctypes.CDLL(path or _find_library())
        I = ctypes.POINTER(ctypes.c_int)
        F = ctypes.POINTER(ctypes.c_float)
        D = ctypes.POINTER(ctypes.c_double)
        C, N = ctypes.c_char_p, ctypes.c_int
        lib.PAOPEN.argtypes = [C, N, C, N, I, I]
        lib.PAMISC.argtypes = [I, I, I, I]
        lib.DBMISC.argtypes = [I, I, I, I]
        lib.PADATR.argtypes = [C, N, C, N, C, N, F, I, I, I, I]
        lib.PADATI.argtypes = [C, N, C, N, C, N, I, I, I]
        lib.PADATC.argtypes = [C, N, C, N, C, N, C, N, I, I, I]
        lib.PAUOM1.argtypes = [I, I, I, C, N]
        lib.PACLOS.argtypes = []
        lib.VFLASH.argtypes = [I, C, N] + [D] * 6 + [I, I, I, D, D, I, D] + [D] * 14 + [I]
        lib.VPROPS.argtypes = [I, C, N, D, D, D, I, I, I, D, I]
        lib.UFLSH.argtypes = [F, F, F, F, F, I, I]
        for name in ("PAOPEN", "PAMISC", "DBMISC", "PADATR", "PADATI", "PADATC", "PAUOM1", "PACLOS",
                     "VFLASH", "VPROPS", "UFLSH"):
            getattr(lib, name).restype = None
        self.lib = lib

    def open(self, database, workdir=None):
        """Opens the database (its path without extension) and counts it:
        PAOPEN then PAMISC. A database still open is closed first."""
        work = workdir if workdir is not None else default_workdir()
        if work is None:
            raise TarvexError("no work directory given and none installed", 1)
        iout, ierr = ctypes.c_int(-1), ctypes.c_int(-1)
        self.lib.PAOPEN(*_text(database), *_text(work), ctypes.byref(iout), ctypes.byref(ierr))
        if ierr.value != 0:
            raise TarvexError(f"PAOPEN {database}", ierr.value)
        return Database(self, iout.value)


class Database:
    """An open database: its counts, queries and flash services."""

    def __init__(self, library, iout):
        self.library = library
        self.lib = library.lib
        self.output_unit = iout
        self.open = True
        v = [ctypes.c_int(-1) for _ in range(4)]
        self.lib.PAMISC(*[ctypes.byref(x) for x in v])
        if v[3].value not in (0, 1):  # 1: not solved, the counts stand
            self.open = False
            raise TarvexError("PAMISC", v[3].value)
        self.ncomp, self.nstrm, self.nunit = v[0].value, v[1].value, v[2].value
        self.solved = v[3].value == 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        """Closes the database (PACLOS); its files are never written."""
        if self.open:
            self.lib.PACLOS()
            self.open = False

    # ---- queries ----

    def room(self, cls, attr):
        """How many values the area of a query of cls and attr holds."""
        if cls == "COMPS" or (cls == "STREAM" and attr in _STREAM_VECTORS):
            return self.ncomp
        if attr == "IDS" and cls == "STREAM":
            return self.nstrm
        if attr == "IDS" and cls == "UNIT":
            return self.nunit
        return MAX_VALUES

    def _found(self, what, n, ierr, room):
        if ierr != 0:
            raise TarvexError(what, ierr)
        if not 0 <= n <= room:
            raise TarvexError(f"{what}: {n} values for an area of {room}", -1)
        return n

    def reals(self, cls, attr, obj=" ", iuom=5):
        """Real values (PADATR) in unit set iuom, and their dimension class."""
        room = max(self.room(cls, attr), 1)
        values = (ctypes.c_float * room)()
        n, u, dim, ierr = ctypes.c_int(-1), ctypes.c_int(iuom), ctypes.c_int(-1), ctypes.c_int(-1)
        self.lib.PADATR(*_text(cls), *_text(attr), *_text(obj), values, ctypes.byref(n), ctypes.byref(u),
                        ctypes.byref(dim), ctypes.byref(ierr))
        n = self._found(f"PADATR {cls} {attr} {obj}".rstrip(), n.value, ierr.value, room)
        return list(values[:n]), dim.value

    def ints(self, cls, attr, obj=" "):
        """Integer values (PADATI)."""
        room = max(self.room(cls, attr), 1)
        values = (ctypes.c_int * room)()
        n, ierr = ctypes.c_int(-1), ctypes.c_int(-1)
        self.lib.PADATI(*_text(cls), *_text(attr), *_text(obj), values, ctypes.byref(n), ctypes.byref(ierr))
        n = self._found(f"PADATI {cls} {attr} {obj}".rstrip(), n.value, ierr.value, room)
        return list(values[:n])

    def texts(self, cls, attr, length=MAX_TEXT, obj=" "):
        """Text values (PADATC), each cut to length characters, trailing
        blanks removed."""
        room = max(self.room(cls, attr), 1)
        area = ctypes.create_string_buffer(room * length)
        lc, n, ierr = ctypes.c_int(-1), ctypes.c_int(-1), ctypes.c_int(-1)
        self.lib.PADATC(*_text(cls), *_text(attr), *_text(obj), area, length, ctypes.byref(lc),
                        ctypes.byref(n), ctypes.byref(ierr))
        n = self._found(f"PADATC {cls} {attr} {obj}".rstrip(), n.value, ierr.value, room)
        raw = area.raw.decode("ascii")
        return [raw[k * length:(k + 1) * length].rstrip() for k in range(n)]

    def label(self, idim, iset):
        """The unit label of dimension class idim in unit set iset (PAUOM1)."""
        out = ctypes.create_string_buffer(30)
        ierr = ctypes.c_int(-1)
        self.lib.PAUOM1(_int(idim), _int(iset), ctypes.byref(ierr), out, 30)
        if ierr.value != 0:
            raise TarvexError(f"PAUOM1 {idim} {iset}", ierr.value)
        return out.raw.decode("ascii").rstrip()

    # ---- flash services ----

    def _composition(self, comp):
        if len(comp) != self.ncomp:
            raise ValueError(f"{len(comp)} composition entries for {self.ncomp} components")
        return (ctypes.c_double * self.ncomp)(*comp)

    def _start(self, stream):
        """The starting temperature (K) and pressure (Pa) of a flash search:
        the stream's stored conditions where they are set, else 300 K and
        1 MPa."""
        start = [_START_TEMP, _START_PRES]
        for k, (attr, scale) in enumerate((("Temperature", 1.0), ("Pressure", 1000.0))):
            try:
                v = self.reals("STREAM", attr, stream, iuom=1)[0][0] * scale  # K, kPa
            except TarvexError:
                continue
            if math.isfinite(v) and v > 0.0:
                start[k] = v
        return start

    def vflash(self, stream, comp, ftype=1, temp=None, pres=None, vfrac=None, enth=None, entr=None,
               iesti=0, hmin=0.0, hmax=0.0, itmax=50, tol=1e-6, debug=0):
        """VFLASH of composition comp under the method set of stream (SI:
        K, Pa, J/kmol, J/(kmol K)). Returns a dict: temp, pres, enthv, enthl,
        enthw, entrv, entrl, entrw, fracv, fracl, fracw, compv, compl, compw
        and comp (the composition as normalised).

        Each flash type fixes some arguments, which must be given (ValueError
        names a missing one), and searches the others:

            type  fixes              searches (temp or pres only starts it)
            1     temp, pres         the phase split
            2     temp, enth         pressure      3  pres, enth   temperature
            4     temp (dew point)   pressure      5  pres (dew)   temperature
            6     temp (bubble)      pressure      7  pres (bubble) temperature
            8     temp, entr         pressure      9  pres, entr   temperature
            10    temp (water dew)   pressure      11 pres (water dew) temperature
            12    pres, vfrac        temperature

        A temperature or pressure the type does not fix is only the search's
        starting estimate: when it is not given, the stream's stored
        temperature or pressure (300 K or 1 MPa where the stream has none).
        The result's temp and pres are those found."""
        # A type outside 1..12 is left to the library (status -6).
        given = {"temp": temp, "pres": pres, "vfrac": vfrac, "enth": enth, "entr": entr}
        for name in _FLASH_FIXES[ftype - 1] if 1 <= ftype <= len(_FLASH_FIXES) else ():
            if given[name] is None:
                raise ValueError(f"VFLASH type {ftype} fixes {name}: give it")
        if temp is None or pres is None:
            t0, p0 = self._start(stream)
            temp = t0 if temp is None else temp
            pres = p0 if pres is None else pres
        vfrac, enth, entr = (0.0 if v is None else v for v in (vfrac, enth, entr))
        c = self._composition(comp)
        scal = [ctypes.c_double() for _ in range(11)]
        xv, xl, xw = [(ctypes.c_double * self.ncomp)() for _ in range(3)]
        st = ctypes.c_int(-99)
        self.lib.VFLASH(_int(debug), *_text(stream), _dbl(temp), _dbl(pres), _dbl(vfrac), _dbl(enth),
                        _dbl(entr), c, _int(ftype), _int(self.ncomp), _int(iesti), _dbl(hmin), _dbl(hmax),
                        _int(itmax), _dbl(tol), *[ctypes.byref(s) for s in scal], xv, xl, xw,
                        ctypes.byref(st))
        if st.value != 0:
            raise TarvexError(f"VFLASH type {ftype}", st.value)
        keys = ["temp", "pres", "enthv", "enthl", "enthw", "entrv", "entrl", "entrw", "fracv", "fracl",
                "fracw"]
        out = dict(zip(keys, [s.value for s in scal]))
        out.update(compv=list(xv), compl=list(xl), compw=list(xw), comp=list(c))
        return out

    def vprops(self, stream, comp, temp, pres, phase, nprop=len(PROPERTIES), debug=0):
        """VPROPS: the first nprop properties of PROPERTIES of one phase
        (1 vapour, 2 liquid) of comp at temp (K) and pres (Pa). Returns
        (values, status): status -13 when the method set has no transport
        methods (the first three values are then no answer, not 0); any
        other status but 0 raises TarvexError."""
        c = self._composition(comp)
        if not 1 <= nprop <= len(PROPERTIES):
            raise ValueError(f"nprop {nprop} outside 1..{len(PROPERTIES)}")
        props = (ctypes.c_double * nprop)()
        st = ctypes.c_int(-99)
        self.lib.VPROPS(_int(debug), *_text(stream), _dbl(temp), _dbl(pres), c, _int(phase),
                        _int(self.ncomp), _int(nprop), props, ctypes.byref(st))
        if st.value not in (0, -13):
            raise TarvexError(f"VPROPS phase {phase}", st.value)
        values = list(props)
        if st.value == -13:
            values[:3] = [math.nan] * min(3, nprop)
        return values, st.value

    def uflsh(self, feed, ftype=1):
        """UFLSH of a service stream record (single precision, the input unit
        set): feed is the rate, temperature, pressure, enthalpy flow and the
        component rates. Returns a dict of the vapour, liquid and water
        records (each [rate, T, P, H, liquid fraction, water fraction, Z]
        and the component rates) and the K-values."""
        if len(feed) != 4 + self.ncomp:
            raise ValueError(f"{len(feed)} feed words for 4 + {self.ncomp}")
        words = _UFLSH_HEADER + self.ncomp
        rec = ctypes.c_float * words
        f = rec(*(list(feed[:4]) + [0.0] * (_UFLSH_HEADER - 4) + list(feed[4:])))
        vap, liq, wat = rec(), rec(), rec()
        aux = (ctypes.c_float * self.ncomp)()
        st = ctypes.c_int(-99)
        self.lib.UFLSH(f, vap, liq, wat, aux, _int(ftype), ctypes.byref(st))
        if st.value != 0:
            raise TarvexError(f"UFLSH type {ftype}", st.value)

        def split(r):
            return {"rate": r[0], "temp": r[1], "pres": r[2], "enth": r[3], "liquid": r[4],
                    "water": r[5], "z": r[6], "comp": list(r[_UFLSH_HEADER:words])}
        return {"vap": split(vap), "liq": split(liq), "wat": split(wat), "k": list(aux)}
