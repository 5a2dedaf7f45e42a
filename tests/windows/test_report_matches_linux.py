"""tervala-report.exe under wine prints, byte for byte, what the Linux build prints for the same
tables: the text report, CSV and JSON at full precision, the SVG plot, the messages and exit
codes of tables that fail, over tables with LF and CR LF lines, decimal commas and nec2c
output."""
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


class report_matches_linux(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_report_windows_")
        for name, options in TABLES.items():
            subprocess.run([GEN, "-o", name, *options], cwd=cls.folder, check=True)
        for deck in ("dipole", "yagi"):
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
