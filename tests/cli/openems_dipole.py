"""A real openEMS run for tests/cli/test_report_formats.py: a dipole 144 mm long fed at 1 GHz in
the middle, on a coarse mesh with absorbing walls, and its far field on a 5-degree grid (phi
stopping one step short of 360) written by openEMS's near-field to far-field transformation to
FOLDER/nf2ff.h5. A few seconds on one core.

    /usr/bin/python3 openems_dipole.py FOLDER"""
import os
import sys

import numpy as np

# Debian 12's openEMS interface still names np.float, which NumPy 1.24 removed.
if not hasattr(np, "float"):
    np.float = float

from CSXCAD import ContinuousStructure  # noqa: E402
from openEMS import openEMS  # noqa: E402

folder = os.path.abspath(sys.argv[1])
f0 = 1e9
fdtd = openEMS(NrTS=4000, EndCriteria=1e-3)
fdtd.SetGaussExcite(f0, f0 / 2)
fdtd.SetBoundaryCond(["MUR"] * 6)
csx = ContinuousStructure()
fdtd.SetCSX(csx)
mesh = csx.GetGrid()
mesh.SetDeltaUnit(1e-3)  # millimetres
arm = 70
wire = csx.AddMetal("dipole")
wire.AddBox([0, 0, -arm], [0, 0, -2])
wire.AddBox([0, 0, 2], [0, 0, arm])
# The port is kept: it must live until the run.
port = fdtd.AddLumpedPort(1, 73, [0, 0, -2], [0, 0, 2], "z", 1.0, priority=5)
lines = np.arange(-150, 151, 10)
mesh.AddLine("x", lines)
mesh.AddLine("y", lines)
# Mesh lines in ascending order: the grid takes them as given.
mesh.AddLine("z", np.unique(np.concatenate([lines, [-arm, -2, 2, arm]])))
box = fdtd.CreateNF2FFBox()
fdtd.Run(folder, cleanup=True, verbose=0)
box.CalcNF2FF(folder, f0, np.arange(0, 181, 5.0), np.arange(0, 360, 5.0))
print(os.path.join(folder, "nf2ff.h5"))
