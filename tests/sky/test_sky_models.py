"""The sky by direction on a test-written HEALPix map in equatorial coordinates and mK, against
the beam-weighted model of the same sky evaluated in galactic coordinates."""
import numpy as np
from astropy import units as u
from astropy.coordinates import SkyCoord
import healpy as hp

from sky_models import finish, model_checks, temp_path, write_map


def sky_at(l, b):
    """A sky with a ridge, a bright centre, a spur and a gradient (kelvin at 408 MHz)."""
    lr, br = np.radians(l), np.radians(b)
    c = np.cos(br) * np.cos(lr)  # cosine of the angle to the Galactic centre
    ridge = 80 * np.exp(-0.5 * (b / 3.0) ** 2)
    centre = 300 * np.exp(-0.5 * (np.degrees(np.arccos(np.clip(c, -1, 1))) / 10.0) ** 2)
    spur = 60 * np.exp(-0.5 * ((l - 30) / 8.0) ** 2) * (b > 10)
    return 20 + 5 * np.sin(br) + ridge + centre + spur


nside = 512
x, y, z = hp.pix2vec(nside, np.arange(hp.nside2npix(nside)))
eq = SkyCoord(x=x, y=y, z=z, representation_type="cartesian", frame="icrs")
g = eq.galactic
path = temp_path("equatorial_mK.fits")
write_map(path, 1000 * sky_at(g.l.deg, g.b.deg), coord="C", unit="mK")

failures = []
checks, _ = model_checks(path, sky_at, failures)
finish(failures, checks)
