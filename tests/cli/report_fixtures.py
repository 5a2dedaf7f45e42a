"""What the report tests share: a test case that works in a fresh temporary folder, nec2c
models and running nec2c on them."""
import os
import shutil
import subprocess
import tempfile
import unittest


class in_temporary_folder(unittest.TestCase):
    """Each test class runs in a temporary folder of its own, removed afterwards."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_%s_" % cls.__name__)
        os.chdir(cls.folder)

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.folder)

# 3-element yagis at 146 MHz in free space: elements along y, boom along x (the beam looks
# toward azimuth 0), and the same turned (toward azimuth 90).
YAGI_X = ("GW 1 11 -0.500 -0.520 0 -0.500 0.520 0 0.002\n"
          "GW 2 11  0.000 -0.490 0  0.000 0.490 0 0.002\n"
          "GW 3 11  0.400 -0.450 0  0.400 0.450 0 0.002")
YAGI_Y = ("GW 1 11 -0.520 -0.500 0 0.520 -0.500 0 0.002\n"
          "GW 2 11 -0.490  0.000 0 0.490  0.000 0 0.002\n"
          "GW 3 11 -0.450  0.400 0 0.450  0.400 0 0.002")


def nec2c(name, deck):
    """Writes `deck` as NAME.nec, runs nec2c on it and returns the output's name, NAME.out."""
    with open(name + ".nec", "w") as f:
        f.write(deck)
    subprocess.run(["nec2c", "-i", name + ".nec", "-o", name + ".out"], check=True,
                   capture_output=True)
    return name + ".out"
