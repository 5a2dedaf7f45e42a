"""--help and --version of every installed program, as GNU programs answer them: on standard
output with exit code 0 (the calculator without a display, since it opens no window for them),
and a wrong option answered on standard error with exit code 2 and a pointer to --help."""
import os
import re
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


MALFORMED_GEN = os.environ["TERVALA_MALFORMED_GEN"]
MALFORMING_OPTIONS = [["--short-field"], ["--drop-last", "1"], ["--keep-lines", "5"],
                      ["--zero-labels"], ["--extra-block-line", "100"]]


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
                self.assertTrue(out.startswith(f"Usage: {name} "), out)
                self.assertIn("--version", out)

    def test_help_lists_every_option_on_a_line_of_its_own(self):
        # The option (a short form first), maybe its value, two spaces or more, a description.
        option_line = r"^  (-[a-z], |    )?{}( \S+)? {{2,}}\S"
        for name, path in PROGRAMS.items():
            with self.subTest(name):
                out = run(path, "--help")[1]
                lines = out.splitlines()
                first = next(i for i, line in enumerate(lines) if re.match(r" +-", line))
                # The options, in groups under headings ("Output:") apart by blank lines.
                end = first
                while end < len(lines) and (re.match(r" +-", lines[end]) or lines[end] == "" and
                                            end + 1 < len(lines) and
                                            lines[end + 1].endswith(":")
                                            or lines[end].endswith(":") and
                                            not lines[end].startswith(" ")):
                    end += 1
                block = [line for line in lines[first:end]
                         if line and not line.endswith(":")]
                for line in block:
                    self.assertRegex(line, option_line.format("--?[a-z][a-z-]*"))
                usage = out[:out.index("\n\n")]
                named = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", out))
                named |= set(re.findall(r"(?<![\w-])-[a-z](?= )", usage))
                self.assertIn("--version", named)
                for option in named:
                    self.assertTrue(any(re.match(option_line.format(option), line) for line in block),
                                    f"{option} has no line of its own")

    def test_an_option_takes_its_value_after_an_equals_sign_or_as_the_next_argument(self):
        gen = PROGRAMS["fftab_gen"]
        with tempfile.TemporaryDirectory(prefix="tervala-cli-") as folder:
            tables = {}
            for form, args in {"apart": ["--pattern", "zenith", "--exponent", "3"],
                               "joined": ["--pattern=zenith", "--exponent=3"],
                               "default": []}.items():
                tables[form] = os.path.join(folder, form + ".txt")
                self.assertEqual(run(gen, "-o", tables[form], *args)[0], 0, form)
            content = {form: open(path, "rb").read() for form, path in tables.items()}
            self.assertEqual(content["joined"], content["apart"])
            self.assertNotEqual(content["joined"], content["default"])

            report = PROGRAMS["tervala-report"]
            apart = run(report, "--sky", "10", "--earth", "290", "--jobs", "1", tables["apart"])
            self.assertEqual(apart[0], 0, apart[2])
            for args in (["--sky=10", "--earth=290", "--jobs=1"],
                         ["--sky=10", "--earth", "290", "-j", "1"]):
                with self.subTest(args):
                    self.assertEqual(run(report, *args, tables["apart"]), apart)
            self.assertNotEqual(run(report, "--sky=20", "--earth=290", tables["apart"])[1],
                                apart[1])
            for program, args in ((report, ["--sky=10", "--earth=290", "--csv=yes"]),
                                  (gen, ["-o", tables["default"], "--comma=yes"])):
                code, out, err = run(program, *args, tables["apart"])
                self.assertEqual((code, out), (2, ""), err)
                self.assertIn("takes no value", err)

    def test_only_the_tests_generator_writes_malformed_tables(self):
        with tempfile.TemporaryDirectory(prefix="tervala-cli-") as folder:
            table = os.path.join(folder, "t.txt")
            for args in MALFORMING_OPTIONS:
                with self.subTest(args):
                    code, _, err = run(PROGRAMS["fftab_gen"], "-o", table, *args)
                    self.assertEqual(code, 2)
                    self.assertIn("unknown option", err)
                    self.assertNotIn(args[0], run(PROGRAMS["fftab_gen"], "--help")[1])
                    self.assertEqual(run(MALFORMED_GEN, "-o", table, *args)[0], 0)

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
