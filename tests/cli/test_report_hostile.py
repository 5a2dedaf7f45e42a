"""tervala-report fed hostile input: every case must end (none may hang), inside 1 GiB of address
space, with its own exit code and message, while the good tables around it still get their
reports from several workers."""
import json
import os
import resource
import shutil
import subprocess
import tempfile
import unittest

REPORT = os.environ["TERVALA_REPORT"]
GEN = os.environ["TERVALA_FFTAB_GEN"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]
ADDRESS_SPACE = 1 << 30


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


# A hang (a FIFO waiting for a writer, /dev/zero read for ever) never ends; every case ends in a
# fraction of a second on an idle machine. The limit leaves room for a CI machine whose cores are
# busy with other tests while two 255 MiB files are read.
HANG_SECONDS = 30


def run(*args, stdout=subprocess.PIPE):
    """Exit code, standard output and standard error; a hang fails the test."""
    p = subprocess.run([REPORT, *args], stdout=stdout, stderr=subprocess.PIPE,
                       timeout=HANG_SECONDS, preexec_fn=limited)
    return p.returncode, (p.stdout or b"").decode(errors="replace"), p.stderr.decode(
        errors="replace")


def read(name):
    with open(name, "rb") as f:
        return f.read()


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def sparse(name, size):
    with open(name, "wb") as f:
        f.truncate(size)


def replaced_line(source, target, number, edit):
    """Copies `source` to `target` with line `number` (from 1) passed through `edit`."""
    lines = read(source).split(b"\n")
    lines[number - 1] = edit(lines[number - 1])
    write(target, b"\n".join(lines))


def first_pattern_line(nec_output):
    """The line number of the first data line of the nec2c radiation pattern."""
    lines = read(nec_output).split(b"\n")
    heading = next(k for k, l in enumerate(lines) if b"RADIATION PATTERNS" in l)
    return heading + 6


class hostile_input(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_report_hostile_")
        os.chdir(cls.folder)
        subprocess.run([GEN, "-o", "iso.txt", "--pattern", "isotropic"], check=True)
        subprocess.run([GEN, "-o", "zen.txt", "--pattern", "zenith", "--efficiency", "0.8"],
                       check=True)
        subprocess.run(["nec2c", "-i", os.path.join(DATA, "nec", "dipole.nec"), "-o", "d.out"],
                       check=True, capture_output=True)
        first = first_pattern_line("d.out")

        # Angles that are no whole degree in the middle of the pattern.
        def theta(text):
            return lambda line: text.rjust(8) + line[8:]
        for name, text in (("nan", b"nan"), ("inf", b"-inf"), ("huge", b"1e300"),
                           ("beyond", b"1e999")):
            replaced_line("d.out", name + ".out", first + 1000, theta(text))
        # A 100 MB line of words right after the pattern's last line: the pattern is whole.
        replaced_line("d.out", "long_line.out", first + 65341, lambda line: b"1 " * 50_000_000)
        # One gain so high that the integrals overflow.
        replaced_line("iso.txt", "huge_gain.txt", 20, lambda line: line[:25] + b"9999999999")
        # A far-field table whose header quotes nec2c's banner and pattern heading.
        lines = read("iso.txt").split(b"\n")
        lines[0] = b" Exported from NUMERICAL ELECTROMAGNETICS CODE (nec2c) output"
        lines[2] = b"                             ---------- RADIATION PATTERNS -----------"
        write("quotes_nec.txt", b"\n".join(lines))
        # A table named like a plot.
        shutil.copy("iso.txt", "table.svg")
        os.mkfifo("fifo")
        sparse("gigabyte.txt", 1 << 30)
        sparse("near_cap_a.txt", 63 << 20)
        sparse("near_cap_b.txt", 63 << 20)

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.folder)

    def test_hostile_tables_fail_alone_and_in_time(self):
        cases = [  # (tables, exit code, text of the message)
            # Not a number: the pattern ends on that line, after 1000 directions.
            (["nan.out"], 4, "the radiation pattern gives 1000 of the 65341 directions"),
            (["inf.out"], 4, "the radiation pattern gives 1000 of the 65341 directions"),
            (["beyond.out"], 4, "the radiation pattern gives 1000 of the 65341 directions"),
            (["huge.out"], 5, "theta = 1e300"),
            (["/dev/zero"], 3, "not a regular file"),
            (["/dev/urandom"], 3, "not a regular file"),
            (["fifo"], 3, "not a regular file"),
            (["."], 3, "Is a directory"),
            (["gigabyte.txt"], 4, "too large for a far-field table (1073741824 bytes"),
            # One buffer of the file's length per worker, not a growing copy.
            (["near_cap_a.txt", "near_cap_b.txt"], 4, "Input past end of file"),
            (["huge_gain.txt"], 6, "error 5 at line 471"),
            (["long_line.out"], 0, ""),
            (["quotes_nec.txt"], 0, ""),
        ]
        for bad, code, message in cases:
            with self.subTest(tables=bad):
                tables = ["iso.txt", *bad, "zen.txt"]
                rc, out, err = run("--sky", "50", "--earth", "290", "--jobs", "2", *tables)
                self.assertEqual(rc, code, err)
                self.assertIn(message, err)
                shown = [l[7:] for l in out.splitlines() if l.startswith("FFTab: ")]
                self.assertEqual(shown, tables if code == 0 else ["iso.txt", "zen.txt"])
                # No column left blank, no number that is not one.
                self.assertNotIn("nan", out.lower())
                self.assertNotIn("inf", out.lower())

    def test_non_finite_results_are_failures_in_every_form(self):
        rc, csv_text, _ = run("--sky", "50", "--earth", "290", "--csv", "huge_gain.txt",
                              "iso.txt")
        self.assertEqual(rc, 6)
        self.assertNotIn("huge_gain.txt", csv_text)
        self.assertEqual(len(csv_text.splitlines()), 1 + 19)
        rc, json_text, _ = run("--sky", "50", "--earth", "290", "--json", "huge_gain.txt")
        self.assertEqual(rc, 6)
        self.assertNotIn("null", json_text)
        table = json.loads(json_text)["tables"][0]
        self.assertEqual((table["status"], table["exit_code"]), ("computation", 6))
        self.assertNotIn("rows", table)

    def test_a_far_field_table_quoting_the_nec2c_heading_is_a_table(self):
        rc, out, err = run("--sky", "50", "--earth", "290", "--json", "quotes_nec.txt",
                           "iso.txt")
        self.assertEqual(rc, 0, err)
        quoting, plain = json.loads(out)["tables"]
        self.assertFalse(quoting["nec2c_output"])
        self.assertEqual(quoting["rows"], plain["rows"])

    def test_an_output_never_replaces_an_input(self):
        cases = [  # (plot, tables, text of the message)
            ("table.svg", ["iso.txt", "table.svg"], "is one of the tables"),
            ("./sub/../table.svg", ["table.svg"], "is one of the tables"),
            (os.path.join(os.getcwd(), "table.svg"), ["table.svg"], "is one of the tables"),
            ("iso.txt", ["iso.txt"], "ending in .svg"),
            ("zen.txt", ["iso.txt"], "ending in .svg"),
            ("", ["iso.txt"], "ending in .svg"),
        ]
        os.makedirs("sub", exist_ok=True)
        for plot, tables, message in cases:
            with self.subTest(plot=plot):
                before = {t: read(t) for t in {*tables, "iso.txt", "zen.txt"}}
                rc, out, err = run("--sky", "50", "--earth", "290", "--plot", plot, *tables)
                self.assertEqual(rc, 2, err)
                self.assertIn(message, err)
                self.assertEqual(out, "")
                for t, data in before.items():
                    self.assertEqual(read(t), data, t)

    def test_a_full_standard_output_is_an_error(self):
        for form in ([], ["--csv"], ["--json"], ["--help"]):
            with self.subTest(form=form):
                with open("/dev/full", "wb") as full:
                    rc, _, err = run("--sky", "50", "--earth", "290", *form, "iso.txt",
                                     stdout=full)
                self.assertEqual(rc, 7)
                self.assertIn("cannot write the standard output", err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
