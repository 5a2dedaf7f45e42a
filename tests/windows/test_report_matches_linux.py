"""tervala-report.exe under wine prints, byte for byte, what the Linux build prints for the same
tables: the text report, CSV and JSON at full precision, the SVG plot, the messages and exit
codes of tables that fail, over tables with LF and CR LF lines, decimal commas and nec2c
output; and CSV and JSON under every option that computes (a receiving chain, sky tables, the sky
model, the rotated tilt and the boresight turn, the accurate integration, the loss temperature,
directivity with an efficiency, a frequency sweep)."""
import math
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

LINUX_REPORT = os.environ["TERVALA_REPORT"]
WINDOWS_REPORT = os.environ["TERVALA_REPORT_EXE"]
LAUNCHER = shlex.split(os.environ["TERVALA_LAUNCHER"])
GEN = os.environ["TERVALA_FFTAB_GEN"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]

TABLES = {
    "zenith.txt": ["--pattern", "zenith", "--exponent", "4", "--efficiency", "0.8"],
    "horizon.txt": ["--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7"],
    "iso.txt": ["--pattern", "isotropic"],
    "nadir_crlf.txt": ["--pattern", "nadir", "--exponent", "3", "--efficiency", "0.9", "--crlf"],
    "comma.txt": ["--pattern", "horizon", "--exponent", "2", "--comma"],
    "flat.txt": ["--pattern", "constant", "--gain", "3"],
    "short.txt": ["--pattern", "zenith", "--drop-last", "1"],
    "coarse.txt": ["--zero-labels"],
}
GOOD = ["zenith.txt", "horizon.txt", "iso.txt", "nadir_crlf.txt", "comma.txt", "flat.txt",
        "dipole.out", "yagi.out"]
SKY_TABLE = "# warmer toward the horizon\n0 130.5\n3 61\n10 22.25\n30 7\n90 3.5\n"
SYSTEM = ["--feed-loss", "0.25", "--feed-temp", "300", "--lna-nf", "0.55", "--lna-gain", "27",
          "--line-loss", "1.7", "--line-temp", "280", "--rx-nf", "6.5"]


def write_ffe(name, step=5, mhz=1575.42):
    """A FEKO far-field file of directivity: a cos^3 lobe toward the zenith, circularly
    polarised, nothing below the horizon; theta runs fastest."""
    thetas = [k * step for k in range(180 // step + 1)]
    phis = [k * step for k in range(360 // step + 1)]
    out = ["##File Type: Far field", "##File Format: 3", "##Source: lobe", "",
           "#Request Name: FarField1", "#Frequency:   %.8E" % (mhz * 1e6),
           "#Coordinate System: Spherical", "#No. of Theta Samples: %d" % len(thetas),
           "#No. of Phi Samples: %d" % len(phis), "#Result Type: Directivity",
           "#No. of Header Lines: 1",
           "#" + "".join("%18s" % ('"%s"' % n) for n in
                         ["Theta", "Phi", "Re(Etheta)", "Im(Etheta)", "Re(Ephi)", "Im(Ephi)",
                          "Directivity(Theta)", "Directivity(Phi)", "Directivity(Total)"])]
    for phi in phis:
        for theta in thetas:
            c = math.cos(math.radians(theta))
            half = 4 * c ** 3 if theta < 90 else 0.0
            e = math.sqrt(half)
            d = [10 * math.log10(half) if half > 1e-30 else -999.99] * 2
            d.append(10 * math.log10(2 * half) if half > 1e-30 else -999.99)
            out.append("".join("%18.8E" % v for v in [theta, phi, e, 0, 0, e, *d]))
    with open(name, "w") as f:
        f.write("\n".join(out) + "\n")


class report_matches_linux(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_report_windows_")
        for name, options in TABLES.items():
            subprocess.run([GEN, "-o", name, *options], cwd=cls.folder, check=True)
        with open(os.path.join(cls.folder, "sky.txt"), "w") as f:
            f.write(SKY_TABLE)
        write_ffe(os.path.join(cls.folder, "lobe.ffe"))
        for deck in ("dipole", "yagi", "dipole_sweep"):
            subprocess.run(["nec2c", "-i", os.path.join(DATA, "nec", deck + ".nec"),
                            "-o", deck + ".out"], cwd=cls.folder, check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def run_both(self, args, written=()):
        """Runs both builds in the tables' folder; (exit code, output, errors, written files)
        of each."""
        results = []
        for command in ([LINUX_REPORT], [*LAUNCHER, WINDOWS_REPORT]):
            for name in written:
                path = os.path.join(self.folder, name)
                if os.path.exists(path):
                    os.remove(path)
            # One date for both, as SOURCE_DATE_EPOCH gives it.
            p = subprocess.run([*command, *args], cwd=self.folder, capture_output=True, timeout=300,
                               env=dict(os.environ, SOURCE_DATE_EPOCH="1800000000"))
            files = []
            for name in written:
                with open(os.path.join(self.folder, name), "rb") as f:
                    files.append(f.read())
            results.append((p.returncode, p.stdout, p.stderr, files))
        return results

    def test_same_bytes_and_exit_codes(self):
        cases = [  # arguments, files the run writes
            (["--sky", "10", "--earth", "290", *GOOD], []),
            (["--sky", "50", "--earth", "290", "--csv", *GOOD], []),
            (["--sky", "0.5", "--earth", "300.25", "--json", *GOOD], []),
            (["--sky", "9999999", "--earth", "0", "--csv", "zenith.txt", "yagi.out"], []),
            (["--sky", "25", "--earth", "280", "--plot", "plot.svg", "zenith.txt", "dipole.out"],
             ["plot.svg"]),
            (["--sky", "10", "--earth", "290", "iso.txt", "missing.txt", "short.txt", "coarse.txt"],
             []),
            (["--sky", "0", "--earth", "0", "--json", "iso.txt", "zenith.txt"], []),
            (["--sky", "1", "--earth", "10000000", "iso.txt"], []),
        ]
        for args, written in cases:
            with self.subTest(" ".join(args)):
                linux, windows = self.run_both(args, written)
                self.assertEqual(windows[0], linux[0], windows[2])
                self.assertEqual(windows[1], linux[1])
                self.assertEqual(windows[2], linux[2])
                self.assertEqual(windows[3], linux[3])
                if linux[0] == 0:
                    self.assertTrue(linux[1] or written, "the run printed nothing")

    def test_same_csv_and_json_under_every_option(self):
        tables = ["zenith.txt", "horizon.txt", "comma.txt", "dipole.out", "yagi.out"]
        cases = [  # arguments before the tables, the tables
            (["--sky", "10", "--earth", "290", *SYSTEM], tables),
            (["--sky-table", "sky.txt", "--earth", "290"], tables),
            (["--sky-model", "itu", "--frequency", "1420", "--water-vapour", "12",
              "--earth", "290"], tables),
            (["--sky", "10", "--earth", "290", "--tilt", "rotated", "--boresight-azimuth", "30"],
             tables),
            (["--sky-table", "sky.txt", "--earth", "290", "--tilt", "rotated",
              "--boresight-azimuth", "max"], tables),
            (["--sky", "10", "--earth", "290", "--integration", "accurate"], tables),
            (["--sky", "10", "--earth", "290", "--loss-temp", "310"], tables),
            (["--sky", "30", "--earth", "290", "--efficiency", "0.8", *SYSTEM], ["lobe.ffe"]),
            (["--sky-model", "itu", "--earth", "290", *SYSTEM], ["dipole_sweep.out", "lobe.ffe"]),
            (["--sky-table", "sky.txt", "--earth", "280", "--tilt", "rotated",
              "--loss-temp", "250", *SYSTEM], ["dipole_sweep.out"]),
        ]
        for args, inputs in cases:
            for form in ("--csv", "--json"):
                with self.subTest(" ".join([form, *args])):
                    linux, windows = self.run_both([form, *args, *inputs])
                    self.assertEqual(linux[0], 0, linux[2])
                    self.assertEqual(windows[0], linux[0], windows[2])
                    self.assertEqual(windows[1], linux[1])
                    self.assertEqual(windows[2], linux[2])


if __name__ == "__main__":
    unittest.main(verbosity=2)
