"""--help and --version of every installed program, as GNU programs answer them: on standard
output with exit code 0 (the calculator without a display, since it opens no window for them),
and a wrong option answered on standard error with exit code 2 and a pointer to --help."""
import os
import subprocess
import tempfile
import unittest

VERSION = os.environ["TERVALA_VERSION"]
PROGRAMS = {
    "tervala": os.environ["TERVALA_EXE"],
    "tervala-report": os.environ["TERVALA_REPORT"],
    "fftab_gen": os.environ["TERVALA_FFTAB_GEN"],
    "to_fftab": os.environ["TERVALA_TO_FFTAB"],
    # The converter's former name, a link to it.
    "nec_to_fftab": os.environ["TERVALA_NEC_TO_FFTAB"],
}


def run(path, *args):
    # No display and no sound: an answer that needed a window would fail here, not hang.
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env["ALSOFT_DRIVERS"] = "null"
    p = subprocess.run([path, *args], capture_output=True, text=True, timeout=30, env=env)
    return p.returncode, p.stdout, p.stderr


class ProgramOptionsTest(unittest.TestCase):
    def test_help_goes_to_standard_output_with_code_0(self):
        for name, path in PROGRAMS.items():
            with self.subTest(name):
                code, out, err = run(path, "--help")
                self.assertEqual((code, err), (0, ""))
                self.assertIn(f"sage: {name}", out)
                self.assertIn("--version", out)

    def test_version_names_the_program_and_the_project_version(self):
        for name, path in PROGRAMS.items():
            with self.subTest(name):
                code, out, err = run(path, "--version")
                self.assertEqual((code, err), (0, ""))
                lines = out.splitlines()
                self.assertEqual(lines[0], f"{name} (Tervala) {VERSION}")
                self.assertIn("MIT License", out)

    def test_wrong_option_is_a_usage_error_that_names_help(self):
        for name, path in PROGRAMS.items():
            with self.subTest(name):
                code, out, err = run(path, "--no-such-option")
                self.assertEqual((code, out), (2, ""))
                self.assertIn(f"Try '{name} --help'", err)

    def test_table_tools_name_themselves_as_called(self):
        # Installed, the generator is tervala-fftab-gen: its answers must say so.
        with tempfile.TemporaryDirectory(prefix="tervala-cli-") as folder:
            link = os.path.join(folder, "tervala-fftab-gen")
            os.symlink(PROGRAMS["fftab_gen"], link)
            code, out, _ = run(link, "--version")
            self.assertEqual((code, out.splitlines()[0]), (0, f"tervala-fftab-gen (Tervala) {VERSION}"))
            code, _, err = run(link, "--pattern", "zenith")
            self.assertEqual(code, 2)
            self.assertEqual(err.splitlines(),
                             ["tervala-fftab-gen: no output file",
                              "Try 'tervala-fftab-gen --help' for more information."])


if __name__ == "__main__":
    unittest.main(verbosity=2)
