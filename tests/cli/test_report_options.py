"""The option table against every surface it makes: each option of report/run/option_list.h is in
tervala-report --help, in the installed man page's OPTIONS and, for what is computed, among the
page's fields; and the command line follows the GNU conventions the table is parsed by."""
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

REPORT = os.environ["TERVALA_REPORT"]
GEN = os.environ["TERVALA_FFTAB_GEN"]
BUILD = os.environ["TERVALA_BUILD_DIR"]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import option_pages  # noqa: E402

OPTIONS = option_pages.read_options(os.path.join(SOURCE, "report", "run", "option_list.h"))


def run(*args):
    p = subprocess.run([REPORT, *args], capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


class report_options(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="tervala_options_")
        cls.table = os.path.join(cls.folder.name, "zen.txt")
        subprocess.run([GEN, "-o", cls.table, "--pattern", "zenith"], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def installed_man_options(self):
        """The OPTIONS section of the man page as `cmake --install` writes it, as plain text."""
        prefix = os.path.join(self.folder.name, "prefix")
        subprocess.run(
            ["cmake", "-DPROJECT_VERSION=0", "-Ddatadir=share", "-Ddocdir=share/doc",
             "-Dmandir=share/man", f"-DCMAKE_INSTALL_PREFIX={prefix}",
             f"-Dpage_in={SOURCE}/packaging/tervala-report.1.in",
             f"-Dpage_out={self.folder.name}/tervala-report.1",
             f"-Doptions_file={BUILD}/man/tervala-report.options",
             "-P", f"{SOURCE}/cmake/install_man_page.cmake"], check=True, capture_output=True)
        with gzip.open(os.path.join(prefix, "share/man/man1/tervala-report.1.gz"), "rt") as f:
            page = f.read()
        section = page[page.index(".SH OPTIONS"):page.index(".SH EXIT STATUS")]
        return section.replace("\\-", "-")

    def page_fields(self):
        """The options the page's fields name, from the page make_page.py writes."""
        dump = os.path.join(self.folder.name, "options.json")
        engine = os.path.join(self.folder.name, "engine.js")
        page = os.path.join(self.folder.name, "page.html")
        with open(dump, "w", encoding="utf-8") as f:
            json.dump(OPTIONS, f)
        with open(engine, "w") as f:
            f.write("var tervala_engine;\n")
        subprocess.run([sys.executable, os.path.join(SOURCE, "report/web/make_page.py"),
                        os.path.join(SOURCE, "report/web"), engine, dump, page], check=True)
        with open(page, encoding="utf-8") as f:
            return re.findall(r'<label for="[\w-]+">.*?<small>(--[\w-]+)</small>', f.read())

    def test_every_option_is_in_the_help_the_man_page_and_the_page(self):
        rc, help_text, _ = run("--help")
        self.assertEqual(rc, 0)
        man = self.installed_man_options()
        fields = self.page_fields()
        self.assertEqual(len(fields), len(set(fields)), fields)
        for o in OPTIONS:
            with self.subTest(option=o["long"]):
                short = "-%s, " % o["short"] if o["short"] else ""
                line = r"^ +%s%s( %s)? +%s" % (short, re.escape(o["long"]), re.escape(o["value"]),
                                              re.escape(o["help"]))
                self.assertTrue(re.search(line, help_text, re.M), "no help line " + line)
                self.assertIn(o["long"], man)
                self.assertIn(o["help"][1:], man.replace("\\e", "\\"))
                # The page computes what the command line computes; it writes no files itself.
                self.assertEqual(o["long"] in fields, o["kind"] == "computation")

    def test_values_follow_the_gnu_conventions(self):
        _, plain, _ = run("--sky", "10", "--earth", "290", self.table)
        same = [  # arguments that ask for the same run
            ["--sky=10", "--earth=290", "-j2", self.table],
            ["--sky", "10", "--earth", "290", "-j", "2", self.table],
            ["--sky", "10", "--earth", "290", "--jobs=2", self.table],
            ["--sky", "10", "--earth", "290", "--jobs", "2", "--", self.table],
        ]
        for args in same:
            with self.subTest(args=args):
                self.assertEqual(run(*args), (0, plain, ""))
        refused = [  # (arguments, what the message says)
            (["--sky", "10", "--earth", "290", "--job", "2", self.table], "unknown option --job"),
            (["--sk", "10", "--earth", "290", self.table], "unknown option --sk"),
            (["--sky", "10", "--earth", "290", "-j0", self.table], "--jobs needs a whole count"),
            (["--sky", "10", "--earth", "290", "--csv=yes", self.table], "--csv takes no value"),
            (["--sky", "10", "--earth"], "missing value after --earth"),
            # A value may start with a minus sign: it is the value, not an option.
            (["--sky", "10", "--earth", "290", "--boresight-azimuth", "-30", self.table],
             "--boresight-azimuth"),
            # After --, an argument is a table whatever it starts with.
            (["--sky", "10", "--earth", "290", "--", "--csv"], "--csv: The file cannot be read"),
        ]
        for args, words in refused:
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertIn(words, err)
                self.assertNotEqual(rc, 0)
        # A value that starts with a minus sign and is right: -0 K is 0 K.
        self.assertEqual(run("--sky", "-0", "--earth", "290", self.table)[0], 0)

    def test_options_the_table_excludes_are_refused_together(self):
        pairs = [(o["long"], other) for o in OPTIONS for other in o["excludes"].split()]
        self.assertTrue(pairs)
        values = {"--sky": "10", "--sky-table": self.table, "--sky-model": "itu"}
        for first, second in pairs:
            with self.subTest(pair=(first, second)):
                args = []
                for name in (second, first):
                    args += [name] + ([values[name]] if name in values else [])
                rc, _, err = run(*args, "--earth", "290", self.table)
                self.assertEqual(rc, 2, err)
                self.assertRegex(err, "exclude")

    def test_conditions_are_stated_once_an_option_goes_beyond_the_calculator(self):
        """A plain far-field table run prints the calculator's screen alone; any option of its own
        adds one Conditions line in the text and the same words as CSV columns."""
        cases = [  # (extra options, the Conditions line or None)
            ([], None),
            (["--tilt", "rotated"], "Conditions: sky 20 K, tilt rotated, integration accurate"),
            (["--integration", "accurate", "--frequency", "144.3"],
             "Conditions: 144.3 MHz, sky 20 K, tilt stepped, integration accurate"),
            (["--loss-temp", "300"], "Conditions: sky 20 K, tilt stepped, integration classic"),
        ]
        for extra, expected in cases:
            with self.subTest(extra=extra):
                code, out, err = run("--sky", "20", "--earth", "290", *extra, self.table)
                self.assertEqual(code, 0, err)
                lines = out.splitlines()
                stated = [line for line in lines if line.startswith("Conditions:")]
                self.assertEqual(stated, [expected] if expected else [])
                if expected:
                    self.assertEqual(lines.index(expected), 1)  # under the set's name
                code, csv, err = run("--sky", "20", "--earth", "290", "--csv", *extra, self.table)
                self.assertEqual(code, 0, err)
                header, first = csv.splitlines()[:2]
                if not expected:
                    self.assertNotIn("tilt", header)
                    continue
                row = dict(zip(header.split(","), first.split(",")))
                words = expected[len("Conditions: "):].split(", ")
                self.assertEqual(row["tilt"], words[-2].split()[1])
                self.assertEqual(row["integration"], words[-1].split()[1])
                self.assertEqual(row["sky"], words[-3])
                self.assertEqual(row["frequency_mhz"], "144.3" if "MHz" in expected else "")


if __name__ == "__main__":
    unittest.main()
