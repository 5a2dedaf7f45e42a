"""The Windows programs under wine take their arguments as a Windows user types them: wildcards
expanded in the argument's folder (sorted by name, the folder kept as typed), names in any
script, and a name that opens nothing reported with its cause. Each run's results are compared
with the Linux build's for the same files, with the folder separators made alike."""
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

LINUX_REPORT = os.environ["TERVALA_REPORT"]
WINDOWS_REPORT = os.environ["TERVALA_REPORT_EXE"]
WINDOWS_GEN = os.environ["TERVALA_FFTAB_GEN_EXE"]
WINDOWS_CONVERTER = os.environ["TERVALA_TO_FFTAB_EXE"]
LAUNCHER = shlex.split(os.environ["TERVALA_LAUNCHER"])
GEN = os.environ["TERVALA_FFTAB_GEN"]

ANTENNA = "антенна.txt"
# A locale whose characters are UTF-8: wine takes the arguments and the file names in it.
ENVIRONMENT = dict(os.environ, SOURCE_DATE_EPOCH="1800000000", LC_ALL="C.UTF-8")


class names_and_wildcards(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_names_windows_")
        tables = os.path.join(cls.folder, "tables")
        os.mkdir(tables)
        for name, options in [("b_horizon.txt", ["--pattern", "horizon", "--exponent", "4"]),
                              ("a_zenith.txt", ["--pattern", "zenith", "--exponent", "3"]),
                              ("c_iso.txt", ["--pattern", "isotropic"])]:
            subprocess.run([GEN, "-o", os.path.join(tables, name), *options], check=True)
        # Not a table, and not matched by *.txt.
        with open(os.path.join(tables, "notes.md"), "w") as f:
            f.write("# not a table\n")
        subprocess.run([GEN, "-o", os.path.join(cls.folder, ANTENNA), "--pattern", "nadir",
                        "--exponent", "2", "--efficiency", "0.9"], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def run_in_folder(self, command):
        p = subprocess.run(command, cwd=self.folder, capture_output=True, timeout=300,
                           env=ENVIRONMENT)
        return p.returncode, p.stdout, p.stderr

    def windows(self, program, *args):
        return self.run_in_folder([*LAUNCHER, program, *args])

    def linux(self, *args):
        return self.run_in_folder([LINUX_REPORT, *args])

    def test_wildcards_and_names_in_any_script(self):
        table_names = ["tables/a_zenith.txt", "tables/b_horizon.txt", "tables/c_iso.txt"]
        cases = [  # Windows arguments, the Linux arguments they stand for
            (["--sky", "10", "--earth", "290", "--csv", "tables\\*.txt"],
             ["--sky", "10", "--earth", "290", "--csv", *table_names]),
            (["--sky", "10", "--earth", "290", "--csv", "tables/?_*.txt", ANTENNA],
             ["--sky", "10", "--earth", "290", "--csv", *table_names, ANTENNA]),
            (["--sky", "10", "--earth", "290", ANTENNA],
             ["--sky", "10", "--earth", "290", ANTENNA]),
            (["--sky", "10", "--earth", "290", "--csv", "антен*"],
             ["--sky", "10", "--earth", "290", "--csv", ANTENNA]),
            # No match: the argument stays as typed, and names no file.
            (["--sky", "10", "--earth", "290", "--csv", "tables\\*.csv", "nowhere\\*.txt"],
             ["--sky", "10", "--earth", "290", "--csv", "tables/*.csv", "nowhere/*.txt"]),
            (["--sky", "10", "--earth", "290", "missing\\" + ANTENNA],
             ["--sky", "10", "--earth", "290", "missing/" + ANTENNA]),
        ]
        for windows_args, linux_args in cases:
            with self.subTest(" ".join(windows_args)):
                code, out, err = self.windows(WINDOWS_REPORT, *windows_args)
                linux_code, linux_out, linux_err = self.linux(*linux_args)
                self.assertEqual(code, linux_code, err.decode(errors="replace"))
                # The names as typed, with Windows' separator.
                self.assertEqual(out.replace(b"\\", b"/"), linux_out)
                self.assertEqual(err.replace(b"\\", b"/"), linux_err)

    def test_the_generator_and_the_converter_write_names_in_any_script(self):
        made, converted = "таблица.txt", "обращённая.txt"
        code, _, err = self.windows(WINDOWS_GEN, "-o", made, "--pattern", "horizon",
                                    "--exponent", "5")
        self.assertEqual(code, 0, err)
        code, _, err = self.windows(WINDOWS_CONVERTER, made, converted)
        self.assertEqual(code, 0, err)
        for name in (made, converted):
            self.assertTrue(os.path.isfile(os.path.join(self.folder, name)), name)
        # The converted table gives the results of the one it came from.
        code, out, err = self.linux("--sky", "10", "--earth", "290", "--csv", made, converted)
        self.assertEqual(code, 0, err)
        rows = out.decode().splitlines()[1:]
        self.assertEqual([r.split(",", 1)[1] for r in rows if r.startswith(made)],
                         [r.split(",", 1)[1] for r in rows if r.startswith(converted)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
