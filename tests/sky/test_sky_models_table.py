"""The sky by direction on the built-in 408 MHz table against the beam-weighted model of the same
table read and interpolated here; and a HEALPix map made from the table gives the same drift."""
import os

import numpy as np

from sky_models import (MHZ, check, finish, galactic_pixels, model_checks, probe_rows,
                        read_table, table_at, temp_path, write_map)

table = read_table(os.environ["TERVALA_HASLAM_TABLE"])
failures = []
checks, builtin_rows = model_checks("builtin", lambda l, b: table_at(table, l, b), failures)

# The table as a HEALPix map (NSIDE 128) through --sky-map: the drift within 0.5 % of the
# built-in run at every step.
_, l, b = galactic_pixels(128)
path = temp_path("haslam_128.fits")
write_map(path, table_at(table, l, b))
rows = probe_rows(map=path, map_mhz=408, mhz=MHZ, site="45,7,300", time="2026-04-01T00:00Z",
                  time_end="2026-04-02T00:00Z", step=10, point="0,90", pattern="cos:20", grid=1,
                  no_moon=1)
worst = max(abs(a["t_sky"] / c["t_sky"] - 1) for a, c in zip(rows, builtin_rows))
checks += 1
check(failures, len(rows) == len(builtin_rows) and worst < 0.005,
      f"HEALPix map of the table against the built-in table over 24 h: worst {100 * worst:.3f} %")
finish(failures, checks)
