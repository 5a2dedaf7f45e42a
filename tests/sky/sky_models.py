"""Independent models for the sky tests: the probe's figures against numpy, astropy and healpy.

The rotations come from astropy's frames, the maps from healpy's pixels, the beams from their
formulas; nothing is taken from the program but the numbers it prints.
"""
import os
import subprocess
import tempfile
import warnings

import numpy as np

warnings.simplefilter("ignore")
from astropy import units as u  # noqa: E402
from astropy.coordinates import AltAz, EarthLocation, SkyCoord  # noqa: E402
from astropy.time import Time  # noqa: E402
from astropy.utils import iers  # noqa: E402
import healpy as hp  # noqa: E402

iers.conf.auto_download = False
iers.conf.auto_max_age = None

PROBE = os.environ["TERVALA_SKY_PROBE"]
T_CMB = 2.725


def probe_rows(**args):
    """The probe's rows as dictionaries of floats (and the time as text)."""
    out = subprocess.run([PROBE, "rows"] + [f"{k}={v}" for k, v in args.items()],
                         check=True, capture_output=True, text=True).stdout
    names = ["time", "lst_h", "az", "el", "t_sky", "t_pattern", "sky_fraction", "earth_fraction"]
    rows = []
    for line in out.splitlines():
        cells = line.split(",")
        rows.append({n: (c if n == "time" else float(c)) for n, c in zip(names, cells)})
    return rows


def utc(text):
    t = Time(text.replace("Z", ""), scale="utc")
    t.delta_ut1_utc = 0  # the program's UT1 is UTC
    return t


def scaled(t408, mhz, beta=-2.55, map_mhz=408.0):
    return (t408 - T_CMB) * (mhz / map_mhz) ** beta + T_CMB


def read_table(path):
    """The 408 MHz table as a (90, 180) array: record k (l = 4k), value m (b = m - 91)."""
    values = []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\r\n")
            values += [float(line[i:i + 5]) for i in range(0, len(line), 5) if line[i:i + 5].strip()]
    assert len(values) == 16200, len(values)
    return np.array(values).reshape(90, 180)


def table_at(table, l_deg, b_deg):
    """Bilinear in l and b; above +89 the +89 values."""
    l = np.mod(l_deg, 360.0)
    kf = l / 4.0
    k0 = np.floor(kf).astype(int)
    fl = kf - k0
    r0 = (k0 - 1) % 90  # record k sits at row k - 1; record 0 is record 90
    r1 = k0 % 90
    mf = np.clip(b_deg, -90, 89) + 91
    m0 = np.minimum(np.floor(mf).astype(int), 179)
    fb = mf - m0
    low = table[r0, m0 - 1] * (1 - fl) + table[r1, m0 - 1] * fl
    high = table[r0, m0] * (1 - fl) + table[r1, m0] * fl
    return low * (1 - fb) + high * fb


def galactic_pixels(nside):
    """Unit vectors of every RING pixel, and their galactic l, b."""
    x, y, z = hp.pix2vec(nside, np.arange(hp.nside2npix(nside)))
    vec = np.stack([x, y, z], axis=1)
    l = np.degrees(np.arctan2(y, x)) % 360
    b = np.degrees(np.arcsin(np.clip(z, -1, 1)))
    return vec, l, b


def write_map(path, values, coord="G", unit="K", nest=False):
    hp.write_map(path, values, coord=coord, column_units=unit, nest=nest, overwrite=True,
                 dtype=np.float32)


def galactic_vector(coord):
    g = coord.galactic
    lr, br = g.l.radian, g.b.radian
    return np.stack([np.cos(br) * np.cos(lr), np.cos(br) * np.sin(lr), np.sin(br)], axis=-1)


def zenith_galactic(site, times):
    """The zenith's galactic unit vector at each time, through astropy's AltAz (no refraction)."""
    lat, lon, h = site
    if times.isscalar:
        times = times.reshape((1,))
    loc = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, h * u.m)
    frame = AltAz(obstime=times, location=loc, pressure=0 * u.hPa)
    zen = SkyCoord(alt=np.full(len(times), 90.0) * u.deg, az=np.zeros(len(times)) * u.deg,
                   frame=frame)
    return galactic_vector(zen)


def beam_mean(vec, t, centre, n):
    """The cos^n beam about `centre` (forward hemisphere) over pixels of equal area."""
    c = vec @ centre
    w = np.where(c > 0, np.clip(c, 0, 1) ** n, 0.0)
    return float((w * t).sum() / w.sum())


def best_time(site, l_deg, b_deg, day="2026-03-20"):
    """An hour of the day when galactic (l, b) stands highest at the site, per astropy."""
    lat, lon, h = site
    loc = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, h * u.m)
    times = utc(day + "T00:00:00") + np.arange(0, 24, 0.25) * u.hour
    target = SkyCoord(l=l_deg * u.deg, b=b_deg * u.deg, frame="galactic")
    alt = target.transform_to(AltAz(obstime=times, location=loc, pressure=0 * u.hPa)).alt.deg
    k = int(np.argmax(alt))
    return times[k].strftime("%Y-%m-%dT%H:%MZ"), float(alt[k])


def temp_path(name):
    return os.path.join(tempfile.mkdtemp(prefix="tervala_sky_"), name)


def check(failures, ok, what):
    if not ok:
        failures.append(what)
    print(("ok   " if ok else "FAIL ") + what)


def finish(failures, checks):
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    raise SystemExit(1 if failures else 0)


SITES = [(-30.7, 21.4, 1000.0), (38.4, -79.8, 800.0)]
POSITIONS = [("Galactic centre", 0.0, 0.0), ("anticentre", 180.0, 0.0),
             ("north galactic pole", 0.0, 90.0), ("south galactic pole", 0.0, -90.0),
             ("North Polar Spur", 30.0, 40.0)]
MHZ = 144.0


def model_checks(map_arg, sky_at, failures):
    """The probe on `map_arg` against the beam-weighted model of `sky_at(l, b)` (kelvin at
    408 MHz, vectorised). Returns the number of checks."""
    checks = 0
    vec, l, b = galactic_pixels(256)
    t = scaled(sky_at(l, b), MHZ)
    # A narrow cos^n beam (half-power width 4 degrees, 0.5-degree grid) at five positions,
    # within 1 %.
    n = np.log(0.5) / np.log(np.cos(np.radians(2.0)))
    for name, pl, pb in POSITIONS:
        when = [best_time(site, pl, pb) for site in SITES]
        k = int(np.argmax([alt for _, alt in when]))
        site = SITES[k]
        row = probe_rows(map=map_arg, mhz=MHZ, site=",".join(map(str, site)), time=when[k][0],
                         point=f"l={pl},b={pb}", pattern=f"cos:{n}", grid=0.5, no_moon=1)[0]
        centre = np.array([np.cos(np.radians(pb)) * np.cos(np.radians(pl)),
                           np.cos(np.radians(pb)) * np.sin(np.radians(pl)), np.sin(np.radians(pb))])
        want = beam_mean(vec, t, centre, n)
        checks += 1
        check(failures, abs(row["t_sky"] / want - 1) < 0.01 and row["el"] > 20,
              f"4-degree beam at the {name} (el {row['el']:.1f}): {row['t_sky']:.2f} K, "
              f"model {want:.2f} K")

    # An isotropic pattern: half T_earth plus half the visible hemisphere's mean, within 0.1 %.
    vec64, l64, b64 = galactic_pixels(128)
    t64 = scaled(sky_at(l64, b64), MHZ)
    site = (45.0, 7.0, 300.0)
    for when in ("2026-01-10T03:00Z", "2026-05-02T17:30Z", "2026-09-23T22:45Z"):
        row = probe_rows(map=map_arg, mhz=MHZ, site="45,7,300", time=when, point="0,90",
                         pattern="iso", grid=1, t_earth=290, no_moon=1)[0]
        zen = zenith_galactic(site, utc(when))[0]
        visible = vec64 @ zen > 0
        want = 0.5 * 290 + 0.5 * t64[visible].mean()
        checks += 1
        check(failures, abs(row["t_pattern"] / want - 1) < 0.001,
              f"isotropic pattern at {when}: {row['t_pattern']:.3f} K, model {want:.3f} K")

    # A zenith cos^20 beam over 24 h in 10-minute steps at a mid-latitude site, within 1 % at
    # every step.
    rows = probe_rows(map=map_arg, mhz=MHZ, site="45,7,300", time="2026-04-01T00:00Z",
                      time_end="2026-04-02T00:00Z", step=10, point="0,90", pattern="cos:20",
                      grid=1, no_moon=1)
    times = utc("2026-04-01T00:00:00") + np.arange(len(rows)) * 10 * u.min
    zen = zenith_galactic(site, times)
    worst = max(abs(r["t_sky"] / beam_mean(vec64, t64, z, 20) - 1) for r, z in zip(rows, zen))
    checks += 1
    check(failures, len(rows) == 145 and worst < 0.01,
          f"zenith cos^20 drift over 24 h ({len(rows)} rows): worst {100 * worst:.3f} %")
    return checks, rows
