"""Tervala's G/T engine from Python: read antenna patterns (far-field tables, nec2c output, FEKO
.ffe, HFSS .ffd, openEMS nf2ff, columns) or make them from numpy arrays, and evaluate them
against a sky and an earth temperature, optionally with a receiving system, with the same
numbers as ``tervala-report --json``.

Angles are in degrees, temperatures in kelvin, gains in dBi, frequencies in MHz."""
import json
import math
import numbers
import os

import numpy as np

from ._errors import InputError, OptionError
from . import _engine

__all__ = ["InputError", "OptionError", "Pattern", "Result", "evaluate", "read", "sky_profile"]


class Pattern:
    """One radiation pattern on a regular grid of equal steps in theta and phi (0.25 to 15
    degrees, dividing 180): theta 0 (the zenith) to 180, phi 0 to 360. Immutable; evaluate it
    with :func:`evaluate`."""

    __slots__ = ("_handle",)

    def __init__(self, handle):
        self._handle = handle

    @classmethod
    def from_arrays(cls, theta_deg, phi_deg, gain_dbi, frequency_mhz=None, over_ground=False,
                    *, name="arrays"):
        """A pattern of gains.

        theta_deg: 1-D polar angles in degrees, 0..180 (0..90 with over_ground).
        phi_deg: 1-D azimuths in degrees, 0..360 or one step short of 360, the same step.
        gain_dbi: gains in dBi, shape (len(theta_deg), len(phi_deg)), all finite.
        frequency_mhz: the frequency in MHz, or None.
        over_ground: theta covers 0..90 only and below the horizon counts no gain.
        name: the name the result carries as its ``table``.
        Raises OptionError naming the argument, the value and the rule it breaks."""
        theta, phi = _grid(theta_deg, phi_deg, over_ground)
        gains = _values("gain_dbi", gain_dbi, theta, phi, np.float64)
        return cls(_engine.pattern_of_gains(theta, phi, gains, _frequency(frequency_mhz),
                                            bool(over_ground), str(name)))

    @classmethod
    def from_fields(cls, theta_deg, phi_deg, e_theta, e_phi, frequency_mhz=None,
                    over_ground=False, *, name="fields"):
        """A pattern of complex far fields E_theta and E_phi (any one unit), each of shape
        (len(theta_deg), len(phi_deg)) on the grid of :meth:`from_arrays`. Their power is
        normalised to directivity when evaluated, by the evaluation's integration rule, and
        made gains with its efficiency."""
        theta, phi = _grid(theta_deg, phi_deg, over_ground)
        et = _values("e_theta", e_theta, theta, phi, np.complex128)
        ep = _values("e_phi", e_phi, theta, phi, np.complex128)
        return cls(_engine.pattern_of_fields(theta, phi, et, ep, _frequency(frequency_mhz),
                                             bool(over_ground), str(name)))

    @property
    def theta_deg(self):
        """The polar angles of the grid's rows in degrees, 0..180 (a new array)."""
        return self._handle.theta_deg

    @property
    def phi_deg(self):
        """The azimuths of the grid's columns in degrees, 0..360 (a new array)."""
        return self._handle.phi_deg

    @property
    def gains(self):
        """The values by (theta, phi), shape (len(theta_deg), len(phi_deg)), in the unit
        :attr:`unit` names: a read-only view of the pattern's own memory, no copy. Over a
        ground the rows below the horizon hold -999.99."""
        return self._handle.gains

    @property
    def unit(self):
        """What :attr:`gains` holds: "gain_dbi", "directivity_dbi" (made gains with the
        evaluation's efficiency) or "field_power_db" (field power in dB of any unit,
        normalised when evaluated)."""
        return self._handle.unit

    @property
    def step_deg(self):
        """The grid's step in degrees, the same in theta and phi."""
        return self._handle.step_deg

    @property
    def max_gain_db(self):
        """The maximum of :attr:`gains`, as the engine keeps it (a single)."""
        return self._handle.max_gain_db

    @property
    def max_theta_deg(self):
        """The maximum's polar angle in degrees."""
        return self._handle.max_theta_deg

    @property
    def max_phi_deg(self):
        """The maximum's azimuth in degrees."""
        return self._handle.max_phi_deg

    @property
    def frequency_mhz(self):
        """The frequency in MHz, or None when the input gives none."""
        f = self._handle.frequency_mhz
        return f if f > 0 else None

    @property
    def over_ground(self):
        """Only theta 0..90 was given: the pattern stands over a ground."""
        return self._handle.hemisphere

    @property
    def title(self):
        """The model's title, when the input has one ("" otherwise)."""
        return self._handle.title

    @property
    def format(self):
        """What the pattern was read from, in words ("nec2c output", "arrays", ...)."""
        return self._handle.format

    @property
    def input_format(self):
        """The format's name as the result's ``input_format`` gives it ("fftab", "nec2c",
        "feko_ffe", "hfss_ffd", "openems_nf2ff", "columns"; "arrays" for a pattern made of
        arrays)."""
        return self._handle.input_format

    @property
    def name(self):
        """The input's path as given to :func:`read`, or the name given to the constructor."""
        return self._handle.name

    @property
    def notes(self):
        """What the reader noticed and chose, for the user."""
        return self._handle.notes

    def __repr__(self):
        f = self.frequency_mhz
        return "<tervala.Pattern %s%s, %g deg grid, max %g dB at theta %g phi %g>" % (
            self.name, "" if f is None else ", %g MHz" % f, self.step_deg, self.max_gain_db,
            self.max_theta_deg, self.max_phi_deg)


class Patterns:
    """The patterns of one input file, one per frequency, read lazily: iterating reads the file
    from its start, holding about two patterns at a time whatever the size of the sweep. A
    pattern the engine refuses raises :class:`InputError` where it stands; calling ``next``
    again goes on with the following one."""

    def __init__(self, path):
        self.path = os.fspath(path)

    def __iter__(self):
        stream = _engine.PatternStream(self.path)
        return _PatternIterator(stream)

    def __repr__(self):
        return "tervala.read(%r)" % self.path


class _PatternIterator:
    __slots__ = ("_stream",)

    def __init__(self, stream):
        self._stream = stream

    def __iter__(self):
        return self

    def __next__(self):
        handle = self._stream.next()
        if handle is None:
            raise StopIteration
        return Pattern(handle)


def read(path):
    """The patterns of the input file at ``path`` (str or os.PathLike), whatever its format, as
    a lazy iterable of :class:`Pattern`, one per frequency. A file that cannot be read or a
    pattern that is refused raises :class:`InputError` (message, exit_code, line) when
    iteration reaches it."""
    return Patterns(path)


class Result:
    """One result set, with the members of the report's JSON set as attributes under the same
    names (``status``, ``exit_code``, ``average_gain``, ``t_loss_k``, ``max_gain_dbi``, ...).
    ``rows`` is a dict of numpy arrays by the rows' member names (``alpha_deg``,
    ``t_pattern_k``, ``g_over_t_db``, ...; NaN where the report writes null) and ``warnings``
    a list. Members a set does not carry (``message`` of a complete set) raise AttributeError."""

    __slots__ = ("_evaluation", "_members")

    def __init__(self, evaluation):
        self._evaluation = evaluation
        self._members = None

    def to_json(self):
        """The set as tervala-report writes it in its JSON's "tables" list."""
        return self._evaluation.json()

    def as_dict(self):
        """The set's members parsed from :meth:`to_json` (rows as a list of dicts)."""
        return json.loads(self.to_json())

    def _parsed(self):
        if self._members is None:
            members = self.as_dict()
            rows = members.get("rows")
            if rows is not None:
                names = []
                for row in rows:
                    names += [n for n in row if n not in names]
                members["rows"] = {
                    n: np.array([_number(row.get(n)) for row in rows], dtype=np.float64)
                    for n in names}
            self._members = members
        return self._members

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        members = self._parsed()
        if name not in members:
            raise AttributeError("this result set has no member %r" % name)
        return members[name]

    def __dir__(self):
        return sorted(set(object.__dir__(self)) | set(self._parsed()))

    def __repr__(self):
        m = self._parsed()
        return "<tervala.Result %s: %s>" % (m.get("table"), m.get("status"))


def _number(value):
    return math.nan if value is None else value


def _text(name, value):
    """An option's value as the command line would give it: numbers as the shortest text that
    reads back to them."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        raise OptionError("%s=%r: a number or a word is wanted, not a truth value" % (name, value),
                          name, value)
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        return repr(float(value))
    raise OptionError("%s=%r: a number or a word is wanted, not %s" % (
        name, value, type(value).__name__), name, value)


def _taken(options, name, value, take=None):
    """Gives an option to the engine's checks; a refusal names the argument and its value
    before the report's words."""
    try:
        if take is None:
            options.take("--" + name.replace("_", "-"), _text(name, value))
        else:
            take(_text(name, value))
    except OptionError as e:
        raise OptionError("%s=%r: %s" % (name, value, e.message), name, value) from None


def _sky_table_text(name, sky):
    """A sky table given as (elevation_deg, t_k) arrays, as the text of a sky table."""
    try:
        elevation, t = (np.asarray(a, dtype=np.float64) for a in sky)
    except (TypeError, ValueError):
        raise OptionError("%s: a sky table is two arrays (elevation_deg, t_k), not %r"
                          % (name, type(sky).__name__), name, sky) from None
    if elevation.ndim != 1 or elevation.shape != t.shape:
        raise OptionError("%s: elevation_deg and t_k must be 1-D of one length, not shapes %s "
                          "and %s" % (name, elevation.shape, t.shape), name, sky)
    if not (np.all(np.isfinite(elevation)) and np.all(np.isfinite(t))):
        raise OptionError("%s: the sky table holds a value that is not finite (NaN or inf)"
                          % name, name, sky)
    return "".join("%r %r\n" % (float(e), float(k)) for e, k in zip(elevation, t))


def _option_list():
    """tervala-report's computation options as evaluate takes them, from the report's table."""
    names = [n[2:].replace("-", "_") for n in _engine.Options.option_names()]
    return ", ".join(names[:-1]) + " or " + names[-1]


_settled = {}  # options settled before, by their arguments: most loops repeat one set


def _options(sky, earth, options):
    try:
        key = (sky, earth, tuple(sorted(options.items())))
        hash(key)
    except TypeError:
        key = None
    if key is not None and key in _settled:
        return _settled[key]
    o = _engine.Options()
    for name, value in options.items():
        if not _engine.Options.is_option("--" + name.replace("_", "-")):
            raise OptionError("unknown option %s=%r: evaluate takes sky, earth and %s"
                              % (name, value, _option_list()), name, value)
        _taken(o, name, value)
    if sky is not None:
        if isinstance(sky, (str, os.PathLike)):
            o.sky_table_file(os.fspath(sky))
        elif isinstance(sky, numbers.Real) and not isinstance(sky, bool):
            _taken(o, "sky", sky, o.sky_temperature)
        else:
            o.sky_table_text(_sky_table_text("sky", sky))
    if earth is not None:
        _taken(o, "earth", earth, o.earth_temperature)
    o.settle()
    if key is not None:
        if len(_settled) > 256:
            _settled.clear()
        _settled[key] = o
    return o


def evaluate(pattern, sky=None, earth=None, **options):
    """The result set of ``pattern`` as tervala-report computes it.

    sky: the sky temperature in K (a number); a sky table file (str or os.PathLike); or a sky
        table as two arrays (elevation_deg, t_k) rising from 0 to 90 degrees. Leave it out
        with sky_model="itu".
    earth: the earth temperature in K.
    options: tervala-report's computation options with '-' written '_', numbers or words:
        feed_loss (dB), feed_temp (K), lna_nf (dB), lna_gain (dB), line_loss (dB),
        line_temp (K), rx_nf (dB), loss_temp (K), integration ("classic" or "accurate"),
        tilt ("stepped" or "rotated"), boresight_azimuth (deg or "max"), frequency (MHz),
        sky_model ("itu"), water_vapour (g/m^3), efficiency (0 < E <= 1).

    Returns a :class:`Result`. Raises OptionError (the report's message) for an option
    refused and InputError for a sky table refused or fields without power. The interpreter's
    lock is released while the engine computes, so threads evaluate in parallel."""
    if not isinstance(pattern, Pattern):
        raise OptionError("pattern: a tervala.Pattern is wanted, not %s"
                          % type(pattern).__name__, "pattern", pattern)
    return Result(_engine.evaluate(pattern._handle, _options(sky, earth, options)))


def sky_profile(frequency_mhz, **options):
    """The ITU-R sky temperature by elevation at ``frequency_mhz`` (MHz), as
    ``--sky-model itu`` uses it: (elevation_deg, t_k), two numpy arrays from 0 to 90 degrees,
    linear between the points. Options: water_vapour (surface water vapour, g/m^3, 7.5)."""
    o = _engine.Options()
    _taken(o, "frequency", frequency_mhz)
    for name, value in options.items():
        if name != "water_vapour":
            raise OptionError("unknown option %s=%r: sky_profile takes water_vapour"
                              % (name, value), name, value)
        _taken(o, name, value)
    return _engine.itu_sky(o)


def _frequency(frequency_mhz):
    if frequency_mhz is None:
        return 0.0
    _taken(_engine.Options(), "frequency", frequency_mhz)
    return float(frequency_mhz)


def _axis(name, values):
    try:
        a = np.asarray(values, dtype=np.float64)
    except (TypeError, ValueError):
        raise OptionError("%s: numbers in degrees are wanted" % name, name, values) from None
    if a.ndim != 1 or a.size < 2:
        raise OptionError("%s must be 1-D with at least two angles, not shape %s"
                          % (name, a.shape), name, values)
    if not np.all(np.isfinite(a)):
        raise OptionError("%s holds a value that is not finite at index %d"
                          % (name, int(np.flatnonzero(~np.isfinite(a))[0])), name, values)
    steps = np.diff(a)
    step = steps[0]
    uneven = np.flatnonzero(np.abs(steps - step) > 0.005)
    if not step > 0 or uneven.size:
        k = int(uneven[0]) if uneven.size else 0
        raise OptionError("%s is not evenly rising: a step of %g deg after %g deg, not %g; the "
                          "grid must be regular" % (name, steps[k], a[k], step), name, values)
    return a, float(step)


def _grid(theta_deg, phi_deg, over_ground):
    theta, theta_step = _axis("theta_deg", theta_deg)
    phi, phi_step = _axis("phi_deg", phi_deg)
    if abs(theta_step - phi_step) > 0.005:
        raise OptionError("phi_deg's step %g deg differs from theta_deg's step %g deg: the grid "
                          "has one step in theta and phi" % (phi_step, theta_step),
                          "phi_deg", phi_deg)
    intervals = 180 / theta_step
    if abs(intervals - round(intervals)) * theta_step > 0.005 or not 12 <= round(intervals) <= 720:
        raise OptionError("theta_deg's step %g deg does not divide 180 into 12 to 720 steps "
                          "(0.25 to 15 deg)" % theta_step, "theta_deg", theta_deg)
    last = 90 if over_ground else 180
    if abs(theta[0]) > 0.005 or abs(theta[-1] - last) > 0.005:
        raise OptionError("theta_deg runs %g..%g deg, not 0..%d%s" % (
            theta[0], theta[-1], last, " (over_ground)" if over_ground else ""),
            "theta_deg", theta_deg)
    if abs(phi[0]) > 0.005 or not (abs(phi[-1] - 360) <= 0.005
                                   or abs(phi[-1] - 360 + phi_step) <= 0.005):
        raise OptionError("phi_deg runs %g..%g deg, not 0..360 or 0..%g" % (
            phi[0], phi[-1], 360 - phi_step), "phi_deg", phi_deg)
    return theta, phi


def _values(name, values, theta, phi, dtype):
    try:
        a = np.asarray(values, dtype=dtype)
    except (TypeError, ValueError):
        raise OptionError("%s: numbers are wanted" % name, name, values) from None
    want = (theta.size, phi.size)
    if a.shape != want:
        raise OptionError("%s has shape %s, not (len(theta_deg), len(phi_deg)) = %s"
                          % (name, a.shape, want), name, values)
    bad = ~np.isfinite(a)
    if bad.any():
        i, j = (int(k[0]) for k in np.nonzero(bad))
        raise OptionError("%s is %s at theta %g deg, phi %g deg: every value must be finite"
                          % (name, a[i, j], theta[i], phi[j]), name, values)
    return np.ascontiguousarray(a)
