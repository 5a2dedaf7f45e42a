"""Tables with CR LF line ends (as the Windows ZIP ships its far-field and sky tables) give
tervala-report's outputs byte for byte as their LF twins do, in every format."""
import os
import shutil
import subprocess
import tempfile
import unittest

REPORT = os.environ["TERVALA_REPORT"]
FFTAB_GEN = os.environ["TERVALA_FFTAB_GEN"]
SKY_DIR = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "examples", "sky")
PATTERNS = {
    "zenith.txt": ["--pattern", "zenith", "--exponent", "4", "--efficiency", "0.8"],
    "horizon.txt": ["--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7"],
    "isotropic.txt": ["--pattern", "isotropic"],
}
SKY = "sky_vhf_galactic.txt"


def write_tables(folder, cr_lf):
    for name, options in PATTERNS.items():
        subprocess.run([FFTAB_GEN, "-o", os.path.join(folder, name), *options]
                       + (["--crlf"] if cr_lf else []), check=True)
    with open(os.path.join(SKY_DIR, SKY), "rb") as f:
        sky = f.read()
    assert b"\r" not in sky
    with open(os.path.join(folder, SKY), "wb") as f:
        f.write(sky.replace(b"\n", b"\r\n") if cr_lf else sky)


class line_ends(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tervala_line_ends_")
        self.addCleanup(shutil.rmtree, self.root)
        self.folders = {}
        for kind, cr_lf in (("lf", False), ("crlf", True)):
            folder = os.path.join(self.root, kind)
            os.mkdir(folder)
            write_tables(folder, cr_lf)
            self.folders[kind] = folder
        with open(os.path.join(self.folders["crlf"], "zenith.txt"), "rb") as f:
            self.assertIn(b"\r\n", f.read(4096))

    def outputs(self, folder, options):
        """Standard output and the files written, run in `folder` on its tables."""
        # The plot and the page record when they were made: one moment for both runs.
        env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
        run = subprocess.run([REPORT, *options, *PATTERNS], cwd=folder, capture_output=True,
                             env=env, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        written = {}
        for name in ("plot.svg", "page.html"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    written[name] = f.read()
                os.remove(path)
        return run.stdout, run.stderr, written

    def test_report_outputs_are_byte_identical(self):
        skies = [["--sky", "10"], ["--sky-table", SKY]]
        formats = [[], ["--csv"], ["--json"], ["--plot", "plot.svg", "--html", "page.html"]]
        for sky in skies:
            for output in formats:
                options = [*sky, "--earth", "290", *output]
                with self.subTest(options=" ".join(options)):
                    lf = self.outputs(self.folders["lf"], options)
                    self.assertTrue(lf[0] or lf[2])
                    self.assertEqual(self.outputs(self.folders["crlf"], options), lf)


if __name__ == "__main__":
    unittest.main()
