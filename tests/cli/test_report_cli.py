"""tervala-report from the command line: exit codes and messages for bad tables, CSV and JSON
that parse and agree with the text report, the SVG plot, and the same output on one worker as
on all cores."""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

REPORT = os.environ["TERVALA_REPORT"]
# The tests' generator: it also writes malformed tables.
GEN = os.environ["TERVALA_MALFORMED_GEN"]
CONVERT = os.environ["TERVALA_NEC_TO_FFTAB"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]
SVG = "{http://www.w3.org/2000/svg}"


def run(*args):
    p = subprocess.run([REPORT, *args], capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def numbers_of(result):
    """A run's (exit code, output, errors) without the JSON head's record of its arguments and
    date: what the numbers are, however the arguments were spelt."""
    code, out, err = result
    return code, re.sub(r'"generator": .*\n  "arguments": \[.*\],\n  ', "", out), err


def narrowed(report_csv, columns_of):
    """A CSV cut down to the columns of another: an input that is not a far-field table adds
    its conditions, which a far-field table's plain run does not have."""
    columns = columns_of.split("\n", 1)[0].split(",")
    out = io.StringIO()
    writer = csv.DictWriter(out, columns, extrasaction="ignore", lineterminator="\n")
    writer.writeheader()
    writer.writerows(csv.DictReader(io.StringIO(report_csv)))
    return out.getvalue()


def content(name):
    with open(name, "rb") as f:
        return f.read()


def number_of(field):
    """The value of a picture field such as '- 9.169' or '1,234.50'."""
    return float(field.replace(" ", "").replace(",", ""))


def text_rows(text):
    """Per table: the 19 rows of the text report as (alpha, pattern, loss, total, g/t)."""
    tables, current = {}, None
    for line in text.splitlines():
        if line.startswith("FFTab: "):
            current = tables.setdefault(line[7:], [])
        elif current is not None and line.startswith("      ") and len(line) >= 68:
            current.append((int(line[6:8]), number_of(line[16:28]), number_of(line[32:38]),
                            number_of(line[43:55]), number_of(line[61:68])))
    return tables


class report_cli(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_report_cli_")
        os.chdir(cls.folder)
        tables = {
            "iso.txt": ["--pattern", "isotropic"],
            "zen.txt": ["--pattern", "zenith", "--efficiency", "0.8", "--comma"],
            "hor.txt": ["--pattern", "horizon", "--exponent", "6", "--efficiency", "0.5"],
            "short.txt": ["--pattern", "zenith", "--drop-last", "1"],
            "tiny.txt": ["--keep-lines", "13"],
            "coarse.txt": ["--zero-labels"],
            "shifted.txt": ["--extra-block-line", "100"],
        }
        for name, options in tables.items():
            subprocess.run([GEN, "-o", name, *options], check=True)
        for deck in ("dipole", "yagi"):
            subprocess.run(["nec2c", "-i", os.path.join(DATA, "nec", deck + ".nec"),
                            "-o", deck + ".out"], check=True, capture_output=True)
        os.symlink("loop.txt", "loop.txt")
        # Text that is no table and no other input: the README, and lines that start with numbers.
        shutil.copy(os.path.join(DATA, "..", "..", "README.md"), "readme.txt")
        with open("numbered.txt", "w") as f:
            f.write("".join("%3d reasons to check the antenna\n" % k for k in range(40)))
        with open("picture.png", "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10")

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.folder)

    def test_bad_tables_give_their_message_and_code_and_the_others_still_report(self):
        cases = [  # (table, exit code, text of the message)
            ("missing.txt", 3, "The file cannot be read (No such file or directory)"),
            # A name is no format: a missing .ffe is a missing file.
            ("missing.ffe", 3, "missing.ffe: The file cannot be read (No such file or directory)"),
            ("tiny.txt", 4, "error 62 at line 314"),
            ("short.txt", 4, "not in accordance with the right format"),
            ("shifted.txt", 4, "not in accordance with the right format"),
            ("coarse.txt", 5, "must be of 1 deg. resolution"),
            ("readme.txt", 4, "not a far-field table"),
            ("numbered.txt", 4, "not a far-field table"),
            ("picture.png", 4, "not a far-field table"),
            ("", 3, "(No such file or directory)"),
            ("loop.txt", 3, "(Too many levels of symbolic links)"),
        ]
        for table, code, message in cases:
            with self.subTest(table=table):
                rc, out, err = run("--sky", "10", "--earth", "290", "iso.txt", table, "zen.txt")
                self.assertEqual(rc, code, err)
                self.assertIn(table + ": ", err)
                self.assertIn(message, err)
                self.assertEqual([l for l in out.splitlines() if l.startswith("FFTab: ")],
                                 ["FFTab: iso.txt", "FFTab: zen.txt"])
        # Several failures: the code of the first one in argument order.
        rc, _, _ = run("--sky", "1", "--earth", "2", "coarse.txt", "missing.txt")
        self.assertEqual(rc, 5)

    def test_temperatures_and_arguments_are_checked_like_the_calculator(self):
        cases = [
            (["--sky", "-1", "--earth", "2"], "Sky temperature must be >= 0 K"),
            (["--sky", "1", "--earth", "10000000"],
             "Earth temperature too high ... must be <= 9,999,999 K"),
            (["--sky", "ten", "--earth", "2"], "not a number"),
            (["--sky", "1"], "--sky and --earth are required"),
            (["--sky", "1", "--earth", "2", "--csv", "--json"], "exclude each other"),
            # One reader of numbers: decimals only, every fault named, control bytes escaped.
            (["--sky", "0x10", "--earth", "2"], "Sky temperature: 0x10 is not a number"),
            (["--sky", "1", "--earth", "0x1p3"], "Earth temperature: 0x1p3 is not a number"),
            (["--sky", "inf", "--earth", "2"], "Sky temperature: inf is not a number"),
            (["--sky", "", "--earth", "2"], "Sky temperature: the value is empty"),
            (["--sky", "1e10000000", "--earth", "2"],
             "Sky temperature too high ... must be <= 9,999,999 K"),
            (["--sky", "1", "--earth", "-1e999"], "Earth temperature must be >= 0 K"),
            (["--sky", "1" + "0" * 40, "--earth", "2"], "is longer than 40 characters"),
            (["--sky", "5\x1b[2J", "--earth", "2"], "Sky temperature: 5\\x1b[2J is not a number"),
            (["--sky", "1", "--earth", "2", "--lna-nf", "0x1p3", "--lna-gain", "3"],
             "--lna-nf needs a number of decibels: 0x1p3 is not a number"),
            (["--sky", "1", "--earth", "2", "--line-loss", "1e400"],
             "--line-loss must be 0 to 100 dB"),
            (["--sky", "1", "--earth", "2", "--jobs", "2.5"], "--jobs needs a whole count"),
            (["--sky", "1", "--earth", "2", "--jobs", "0x8"], "0x8 is not a number"),
            (["--sky", "1", "--earth", "2", "--colour\x1b[31m"], "unknown option --colour\\x1b[31m"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                rc, _, err = run(*args, "iso.txt")
                self.assertEqual(rc, 2)
                self.assertIn(message, err)
                self.assertNotIn("\x1b", err)
        rc, out, _ = run("--sky", "9999999", "--earth", "0", "iso.txt")
        self.assertEqual(rc, 0)
        self.assertIn(" T_sky = 9,999,999.00 K", out)
        # Blanks around a number, its sign and its form do not matter; -0 is 0.
        for form in ("csv", "json"):
            plain = run("--sky", "10", "--earth", "0", "--jobs", "2", "--" + form, "iso.txt")
            self.assertEqual(plain[0], 0, plain[2])
            for sky, jobs in ((" 10", "2"), ("10 ", " 2"), ("\t+10.0\t", "2 "), ("1e1", "2.0")):
                with self.subTest(sky=sky, jobs=jobs):
                    self.assertEqual(numbers_of(run("--sky", sky, "--earth", "0", "--jobs", jobs,
                                                    "--" + form, "iso.txt")), numbers_of(plain))
        for form in ([], ["--json"]):
            zero = run("--sky", "0", "--earth", "0", "--line-loss", "0", *form, "zen.txt")
            self.assertEqual(zero[0], 0, zero[2])
            self.assertEqual(numbers_of(run("--sky", "-0", "--earth", "-0.0", "--line-loss",
                                            "-0e5", *form, "zen.txt")), numbers_of(zero))

    def test_both_temperatures_zero_without_loss_has_no_g_over_t(self):
        rc, out, err = run("--sky", "0", "--earth", "0", "iso.txt", "zen.txt")
        self.assertEqual(rc, 6, err)
        self.assertIn("iso.txt: The total temperature at alpha = 0 is not positive", err)
        self.assertIn("FFTab: zen.txt", out)

    def test_csv_and_json_parse_and_agree_with_the_text(self):
        tables = ["iso.txt", "zen.txt", "hor.txt", "yagi.out"]
        rc, text, err = run("--sky", "25", "--earth", "280", *tables)
        self.assertEqual(rc, 0, err)
        rows = text_rows(text)
        rc, csv_text, err = run("--sky", "25", "--earth", "280", "--csv", *tables)
        self.assertEqual(rc, 0, err)
        rc, json_text, err = run("--sky", "25", "--earth", "280", "--json", *tables)
        self.assertEqual(rc, 0, err)
        records = list(csv.DictReader(io.StringIO(csv_text)))
        document = json.loads(json_text)
        self.assertEqual(document["t_sky_k"], 25)
        self.assertEqual([t["table"] for t in document["tables"]], tables)
        self.assertEqual(len(records), 19 * len(tables))
        for t in document["tables"]:
            with self.subTest(table=t["table"]):
                self.assertEqual(t["status"], "ok")
                self.assertEqual(t["nec2c_output"], t["table"].endswith(".out"))
                printed = rows[t["table"]]
                self.assertEqual([r[0] for r in printed], list(range(0, 91, 5)))
                mine = [r for r in records if r["table"] == t["table"]]
                for shown, row, line in zip(printed, t["rows"], mine):
                    self.assertEqual(shown[0], row["alpha_deg"])
                    # The text is the full value through its picture.
                    self.assertAlmostEqual(shown[1], row["t_pattern_k"], delta=0.005 + 1e-9)
                    self.assertAlmostEqual(shown[2], t["t_loss_k"], delta=0.005 + 1e-9)
                    self.assertAlmostEqual(shown[3], row["t_total_k"], delta=0.005 + 1e-9)
                    self.assertAlmostEqual(shown[4], row["g_over_t_db"], delta=0.0005 + 1e-9)
                    # CSV and JSON carry the same full-precision values.
                    self.assertEqual(float(line["t_pattern_k"]), row["t_pattern_k"])
                    self.assertEqual(float(line["t_total_k"]), row["t_total_k"])
                    self.assertEqual(float(line["g_over_t_db"]), row["g_over_t_db"])
                    self.assertEqual(float(line["average_gain"]), t["average_gain"])
        # The zenith lobe of efficiency 0.8: its average gain, to well within the picture.
        zen = next(t for t in document["tables"] if t["table"] == "zen.txt")
        self.assertAlmostEqual(zen["average_gain"], 0.8, delta=0.005)
        self.assertFalse(zen["lossless"])

    def test_json_reports_failed_tables_too(self):
        rc, out, _ = run("--sky", "1", "--earth", "2", "--json", "missing.txt", "iso.txt")
        self.assertEqual(rc, 3)
        tables = json.loads(out)["tables"]
        self.assertEqual([(t["table"], t["status"], t["exit_code"]) for t in tables],
                         [("missing.txt", "not_found", 3), ("iso.txt", "ok", 0)])

    def test_svg_plot_is_well_formed_with_one_line_per_table_in_each_panel(self):
        tables = ["iso.txt", "zen.txt", "hor.txt", "dipole.out"]
        rc, _, err = run("--sky", "10", "--earth", "290", "--plot", "plot.svg", *tables,
                         "missing.txt")
        self.assertEqual(rc, 3, err)
        root = ET.parse("plot.svg").getroot()
        self.assertEqual(root.tag, SVG + "svg")
        for panel in ("g_over_t", "t_total"):
            with self.subTest(panel=panel):
                lines = root.findall(f".//{SVG}polyline[@class='{panel}']")
                self.assertEqual([l.get("data-table") for l in lines], tables)
                for line in lines:
                    self.assertEqual(len(line.get("points").split()), 19)
        texts = "".join(t.text or "" for t in root.iter(SVG + "text"))
        for expected in ("G/T (dB/K)", "T_total (K)", "alpha (degrees)", *tables):
            self.assertIn(expected, texts)
        self.assertNotIn("missing.txt", texts)

    def test_plot_is_written_whole_and_only_from_complete_reports(self):
        def plot_tables(name):
            root = ET.parse(name).getroot()
            return [l.get("data-table")
                    for l in root.findall(f".//{SVG}polyline[@class='g_over_t']")]

        rc, _, err = run("--sky", "10", "--earth", "290", "--plot", "kept.svg", "iso.txt",
                         "zen.txt")
        self.assertEqual(rc, 0, err)
        good = content("kept.svg")
        # Every table fails: the plot stays as it was.
        rc, _, err = run("--sky", "10", "--earth", "290", "--plot", "kept.svg", "missing.txt",
                         "coarse.txt")
        self.assertEqual(rc, 3)
        self.assertIn("no table has a complete report; the plot kept.svg is not written", err)
        self.assertEqual(content("kept.svg"), good)
        rc, _, _ = run("--sky", "10", "--earth", "290", "--plot", "none.svg", "missing.txt")
        self.assertFalse(os.path.exists("none.svg"))
        # Some fail: the plot of the others replaces it, and says what it leaves out.
        rc, _, err = run("--sky", "10", "--earth", "290", "--plot", "kept.svg", "iso.txt",
                         "tiny.txt", "coarse.txt")
        self.assertEqual(rc, 4)
        self.assertIn("the plot kept.svg leaves out 2 of 3 tables", err)
        self.assertEqual(plot_tables("kept.svg"), ["iso.txt"])
        # A plot that cannot be written leaves no file behind, temporary or not.
        os.makedirs("plots", exist_ok=True)
        os.chmod("plots", 0o555)
        try:
            if not os.access("plots", os.W_OK):  # root may write anyway
                rc, _, err = run("--sky", "10", "--earth", "290", "--plot", "plots/p.svg",
                                 "iso.txt")
                self.assertEqual(rc, 7)
                self.assertIn("cannot write the plot plots/p.svg", err)
        finally:
            os.chmod("plots", 0o755)
        os.mkdir("plots/folder.svg")
        rc, _, err = run("--sky", "10", "--earth", "290", "--plot", "plots/folder.svg",
                         "iso.txt")
        self.assertEqual(rc, 7)
        self.assertEqual(os.listdir("plots"), ["folder.svg"])
        # Through a link, the file it names is replaced and the link stays.
        os.symlink("kept.svg", "link.svg")
        rc, _, err = run("--sky", "10", "--earth", "290", "--plot", "link.svg", "zen.txt")
        self.assertEqual(rc, 0, err)
        self.assertTrue(os.path.islink("link.svg"))
        self.assertEqual(plot_tables("kept.svg"), ["zen.txt"])

    def test_awkward_names_keep_every_record_whole(self):
        names = [b"new\nline.txt", "\u00fc \u5929, \"q\".txt".encode(), b"bad\xff\xc3.txt",
                 b"esc\x1b[31m\ttab\r.txt", b"back\\slash.txt"]
        for name in names:
            shutil.copy("iso.txt", name)
        args = [os.fsdecode(n) for n in names]

        def report(*form):
            p = subprocess.run([REPORT, "--sky", "10", "--earth", "290", *form, *args],
                               capture_output=True, timeout=120)
            self.assertEqual(p.returncode, 0, p.stderr)
            return p.stdout

        # Text: one FFTab line per table, control characters shown as \xNN.
        text = report().decode("utf-8", "surrogateescape")
        self.assertEqual([l[7:] for l in text.split("\n") if l.startswith("FFTab: ")],
                         ["new\\x0aline.txt", "\u00fc \u5929, \"q\".txt",
                          "bad\udcff\udcc3.txt", "esc\\x1b[31m\\x09tab\\x0d.txt",
                          "back\\slash.txt"])
        # 24 lines a table, a blank line between tables, and the last line's end.
        self.assertEqual(len(text.split("\n")), len(names) * 25)
        # CSV: fields quoted by RFC 4180, the names come back byte for byte.
        records = list(csv.reader(io.StringIO(report("--csv").decode("utf-8",
                                                                      "surrogateescape"),
                                              newline="")))
        self.assertEqual(len(records), 1 + 19 * len(names))
        self.assertEqual([r[0] for r in records[1::19]], args)
        # JSON: valid UTF-8 kept, what is not UTF-8 becomes U+FFFD.
        document = json.loads(report("--json").decode("utf-8"))
        self.assertEqual([t["table"] for t in document["tables"]],
                         ["new\nline.txt", "\u00fc \u5929, \"q\".txt", "bad\ufffd\ufffd.txt",
                          "esc\x1b[31m\ttab\r.txt", "back\\slash.txt"])
        # SVG: well formed, UTF-8 names kept, control characters as '?'.
        subprocess.run([REPORT, "--sky", "10", "--earth", "290", "--plot", "names.svg", *args],
                       check=True, capture_output=True)
        legend = ET.parse("names.svg").getroot().find(f".//{SVG}g[@id='legend']")
        self.assertEqual([t.text for t in legend.iter(SVG + "text")][1:6],
                         ["new?line.txt", "\u00fc \u5929, \"q\".txt", "bad\ufffd\ufffd.txt",
                          "esc?[31m?tab?.txt", "back\\slash.txt"])

    def test_converter_writes_a_whole_table_for_any_source_name(self):
        name = "dip\r\nole\x1a\x7f.out"
        shutil.copy("dipole.out", name)
        self.assertEqual(subprocess.run([CONVERT, name, "named.fftab"]).returncode, 0)
        header = content("named.fftab").split(b"\n")[3]
        self.assertEqual(header, b" From the nec2c output dip??ole??.out")
        direct = run("--sky", "20", "--earth", "290", "--csv", "dipole.out")
        table = run("--sky", "20", "--earth", "290", "--csv", "named.fftab")
        self.assertEqual(table[0], 0, table[2])
        self.assertEqual(narrowed(direct[1], table[1]).replace("dipole.out", "named.fftab"),
                         table[1])
        # Its output never replaces its input.
        before = content("dipole.out")
        p = subprocess.run([CONVERT, "dipole.out", "./dipole.out"], capture_output=True)
        self.assertEqual(p.returncode, 2)
        self.assertEqual(content("dipole.out"), before)

    def test_one_worker_and_all_cores_give_the_same_output_in_argument_order(self):
        tables = ["hor.txt", "iso.txt", "yagi.out", "zen.txt", "dipole.out", "hor.txt"]
        one = run("--sky", "5", "--earth", "300", "--jobs", "1", *tables)
        many = run("--sky", "5", "--earth", "300", "--jobs", "4", *tables)
        self.assertEqual(one, many)
        self.assertEqual([l[7:] for l in one[1].splitlines() if l.startswith("FFTab: ")], tables)

    def test_nec2c_output_and_its_converted_table_give_the_same_report(self):
        for deck in ("dipole", "yagi"):
            with self.subTest(deck=deck):
                converted = deck + ".fftab"
                self.assertEqual(subprocess.run([CONVERT, deck + ".out", converted]).returncode,
                                 0)
                direct = run("--sky", "20", "--earth", "290", "--csv", deck + ".out")
                table = run("--sky", "20", "--earth", "290", "--csv", converted)
                self.assertEqual(direct[0], 0)
                # Field by field the same, but where the direct reading knows the ground: its
                # hemisphere has no earth at alpha = 0, the table the 1e-19 K of its -999.99 dB
                # floor below the horizon.
                direct_lines = narrowed(direct[1], table[1]).replace(deck + ".out",
                                                                     converted).split("\n")
                table_lines = table[1].split("\n")
                self.assertEqual(len(direct_lines), len(table_lines))
                for a_line, b_line in zip(direct_lines, table_lines):
                    for a, b in zip(a_line.split(","), b_line.split(",")):
                        if a != b:
                            self.assertEqual(deck, "yagi")
                            self.assertLessEqual(abs(float(a) - float(b)), 1e-15, (a, b))
        # The dipole radiates broadside: its maximum lies on the horizon.
        doc = json.loads(run("--sky", "20", "--earth", "290", "--json", "dipole.out")[1])
        dipole = doc["tables"][0]
        self.assertEqual(dipole["max_elevation_deg"], 0)
        self.assertAlmostEqual(dipole["max_gain_dbi"], 2.15, delta=0.05)
        # Over the ground the Yagi's lower half counts as no gain; its lobe points low.
        doc = json.loads(run("--sky", "20", "--earth", "290", "--json", "yagi.out")[1])
        yagi = doc["tables"][0]
        self.assertGreater(yagi["max_gain_dbi"], 10)
        self.assertLess(yagi["max_elevation_deg"], 20)

    def test_nec2c_pattern_that_is_not_a_whole_sphere_is_refused(self):
        deck = open(os.path.join(DATA, "nec", "dipole.nec")).read()
        # 7 degrees does not divide 180: no grid the report integrates on.
        coarse = deck.replace("RP 0 181 361 1000 0 0 1 1", "RP 0 26 52 1000 0 0 7 7")
        partial = deck.replace("RP 0 181 361 1000 0 0 1 1", "RP 0 46 361 1000 0 0 1 1")
        for name, text, code in (("coarse", coarse, 5), ("partial", partial, 4)):
            with self.subTest(deck=name):
                with open(name + ".nec", "w") as f:
                    f.write(text)
                subprocess.run(["nec2c", "-i", name + ".nec", "-o", name + ".out"], check=True,
                               capture_output=True)
                rc, _, err = run("--sky", "1", "--earth", "2", name + ".out")
                self.assertEqual(rc, code, err)
                self.assertIn("nec2c output", err)
                self.assertEqual(subprocess.run([CONVERT, name + ".out", name + ".fftab"],
                                                capture_output=True).returncode, code)


if __name__ == "__main__":
    unittest.main(verbosity=2)
