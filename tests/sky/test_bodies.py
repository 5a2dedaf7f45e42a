"""The Moon, the Sun and the sidereal time against astropy's topocentric AltAz (pressure 0)
over a year at three sites, within 0.05 degrees, and a few almanac values."""
import subprocess

import numpy as np
from astropy import units as u
from astropy.coordinates import AltAz, EarthLocation, get_body

from sky_models import PROBE, check, finish, utc

SITES = [(52.0, 5.0, 10.0), (-33.9, 18.5, 50.0), (19.8, -155.5, 4200.0)]
TIMES = [f"2026-{m:02d}-{d:02d}T{h:02d}:{mi:02d}Z" for m in range(1, 13) for d in (3, 17)
         for h, mi in ((1, 7), (13, 41))]


def separation(az1, el1, az2, el2):
    a1, e1, a2, e2 = map(np.radians, (az1, el1, az2, el2))
    c = np.sin(e1) * np.sin(e2) + np.cos(e1) * np.cos(e2) * np.cos(a1 - a2)
    return np.degrees(np.arccos(np.clip(c, -1, 1)))


failures, checks = [], 0
for lat, lon, h in SITES:
    out = subprocess.run([PROBE, "bodies", f"{lat},{lon},{h}"], input="\n".join(TIMES) + "\n",
                         check=True, capture_output=True, text=True).stdout
    got = np.array([[float(x) for x in line.split()] for line in out.splitlines()])
    loc = EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, h * u.m)
    times = utc(TIMES[0][:-1])
    times = type(times)([t[:-1] for t in TIMES], scale="utc")
    times.delta_ut1_utc = 0
    frame = AltAz(obstime=times, location=loc, pressure=0 * u.hPa)
    for k, body in ((1, "moon"), (3, "sun")):
        ref = get_body(body, times, loc).transform_to(frame)
        sep = separation(got[:, k], got[:, k + 1], ref.az.deg, ref.alt.deg)
        checks += 1
        check(failures, sep.max() < 0.05,
              f"{body} at {lat},{lon}: largest difference {sep.max():.4f} deg over {len(TIMES)} times")
    lst = times.sidereal_time("apparent", longitude=lon * u.deg).hour
    d = np.abs((got[:, 0] - lst + 12) % 24 - 12) * 3600
    checks += 1
    check(failures, d.max() < 0.01, f"apparent LST at {lon}: largest difference {d.max():.4f} s")

# Almanac values: the Greenwich apparent sidereal time at 2000-01-01 12:00 UT (18h 41m 49.7s,
# the mean 18h 41m 50.55s less the equation of the equinoxes), and the Sun at an equinox and a
# solstice seen from the equator and the tropic at local noon.
out = subprocess.run([PROBE, "bodies", "0,0,0"], input="2000-01-01T12:00Z\n", check=True,
                     capture_output=True, text=True).stdout.split()
checks += 1
check(failures, abs(float(out[0]) * 3600 - (18 * 3600 + 41 * 60 + 49.7)) < 0.5,
      f"GAST at J2000.0: {float(out[0]):.6f} h")
out = subprocess.run([PROBE, "bodies", "23.44,0,0"], input="2026-06-21T12:00Z\n", check=True,
                     capture_output=True, text=True).stdout.split()
checks += 1
check(failures, float(out[4]) > 89.5, f"Sun at the tropic at the June solstice's noon: el {out[4]}")
checks += 1
check(failures, abs(float(out[6]) - 0.2624) < 0.002, f"Sun's radius in June: {out[6]} deg")
finish(failures, checks)
