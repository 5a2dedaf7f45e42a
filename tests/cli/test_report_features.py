"""tervala-report's options beyond the calculator: the receiving system (Friis), a sky table by
elevation, nec2c frequency sweeps, coarser pattern grids, the plot and the HTML page. Without
these options every output is byte for byte what it was."""
import csv
import io
import json
import math
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

REPORT = os.environ["TERVALA_REPORT"]
# The tests' generator: it also writes malformed tables.
GEN = os.environ["TERVALA_MALFORMED_GEN"]
CONVERT = os.environ["TERVALA_NEC_TO_FFTAB"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]
GOLDEN = os.path.join(DATA, "report_golden")
SVG = "{http://www.w3.org/2000/svg}"


def run(*args, timeout=120):
    p = subprocess.run([REPORT, *args], capture_output=True, text=True, timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def ok(*args):
    rc, out, err = run(*args)
    if rc != 0:
        raise AssertionError(f"exit {rc}: {err}")
    return out


def without_record(result):
    """A run's (exit code, output, errors) with the JSON head's record of the run left out."""
    code, out, err = result
    return code, re.sub(r'"generator": .*\n  "arguments": \[.*\],\n  ', "", out), err


def content(name):
    with open(name, "rb") as f:
        return f.read()


def write(name, text):
    with open(name, "w") as f:
        f.write(text)


def number_of(field):
    """The value of a picture field such as '- 9.169' or '1,234.50'."""
    return float(field.replace(" ", "").replace(",", ""))


def nec2c(deck, output, edit=None):
    source = os.path.join(DATA, "nec", deck + ".nec")
    if edit is not None:
        with open(source) as f:
            text = edit(f.read())
        source = output + ".nec"
        write(source, text)
    subprocess.run(["nec2c", "-i", source, "-o", output], check=True, capture_output=True)


def noise_temperature(figure_db):
    return 290 * (10 ** (figure_db / 10) - 1)


class report_features(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_report_features_")
        os.chdir(cls.folder)
        tables = {  # the tables of the golden outputs, made as they were made
            "iso.txt": ["--pattern", "isotropic"],
            "zen.txt": ["--pattern", "zenith", "--efficiency", "0.8", "--comma"],
            "hor.txt": ["--pattern", "horizon", "--exponent", "6", "--efficiency", "0.5"],
            "coarse.txt": ["--zero-labels"],
        }
        for name, options in tables.items():
            subprocess.run([GEN, "-o", name, *options], check=True)
        for deck in ("dipole", "yagi", "yagi_free", "yagi_free_2deg", "yagi_free_5deg",
                     "dipole_sweep"):
            nec2c(deck, deck + ".out")

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.folder)

    def test_without_the_new_options_every_output_is_as_it_was(self):
        tables = ["iso.txt", "zen.txt", "hor.txt", "dipole.out", "yagi.out", "coarse.txt",
                  "missing.txt"]
        for form, golden in (([], "reports.txt"), (["--csv"], "reports.csv"),
                             (["--json"], "reports.json")):
            with self.subTest(form=form):
                p = subprocess.run([REPORT, "--sky", "25", "--earth", "280", *form, *tables],
                                   capture_output=True, timeout=120,
                                   env=dict(os.environ, SOURCE_DATE_EPOCH="1800000000"))
                self.assertEqual(p.returncode, 5)
                self.assertEqual(p.stdout, content(os.path.join(GOLDEN, golden)))
                self.assertEqual(p.stderr, content(os.path.join(GOLDEN, "reports.stderr")))

    def test_outputs_record_the_run_and_write_singles_shortest(self):
        subprocess.run([GEN, "-o", "g795.txt", "--pattern", "constant", "--gain", "7.95"],
                       check=True)
        env = dict(os.environ, SOURCE_DATE_EPOCH="86400")
        p = subprocess.run([REPORT, "--sky", "10", "--earth", "290", "--csv", "g795.txt"],
                           capture_output=True, text=True, env=env)
        row = next(csv.DictReader(io.StringIO(p.stdout)))
        self.assertEqual(row["max_gain_dbi"], "7.95")
        p = subprocess.run([REPORT, "--sky", "10", "--earth", "290",
                            "--json", "g795.txt"], capture_output=True, text=True, env=env)
        doc = json.loads(p.stdout)
        self.assertEqual(doc["date"], "1970-01-02T00:00:00Z")
        self.assertTrue(doc["generator"].startswith("tervala-report "))
        self.assertEqual(doc["arguments"][-2:], ["--json", "g795.txt"])
        self.assertEqual(doc["tables"][0]["max_gain_dbi"], 7.95)

    def test_friis_figures_follow_from_the_printed_total_temperature(self):
        cases = [  # (options, the stages named, T_lna, G_lna, L, T_line, T_rx)
            (["--lna-nf", "0.5", "--lna-gain", "20"], "LNA", noise_temperature(0.5), 100, 1, 0,
             0),
            (["--line-loss", "1.5"], "Line", 0, 1, 10 ** 0.15, (10 ** 0.15 - 1) * 290, 0),
            (["--line-loss", "3", "--line-temp", "50", "--rx-nf", "10"], "Line and receiver", 0,
             1, 10 ** 0.3, (10 ** 0.3 - 1) * 50, noise_temperature(10)),
            (["--rx-nf", "2"], "Receiver", 0, 1, 1, 0, noise_temperature(2)),
            (["--lna-nf", "1", "--lna-gain", "25", "--line-loss", "2", "--rx-nf", "6"],
             "LNA, line and receiver", noise_temperature(1), 10 ** 2.5, 10 ** 0.2,
             (10 ** 0.2 - 1) * 290, noise_temperature(6)),
        ]
        for options, stages, t_lna, g_lna, loss, t_line, t_rx in cases:
            with self.subTest(options=options):
                behind = t_lna + t_line / g_lna + t_rx * loss / g_lna
                text = ok("--sky", "15", "--earth", "290", *options, "zen.txt", "yagi.out")
                tables = text.split("FFTab: ")[1:]
                self.assertEqual(len(tables), 2)
                for table in tables:
                    # The screen's lines, without the run's conditions above them.
                    lines = [line for line in table.splitlines()
                             if not line.startswith("Conditions: ")]
                    max_gain = number_of(lines[2][12:18])
                    named = " %s referred to the antenna: " % stages
                    self.assertTrue(lines[4].startswith(named), lines[4])
                    self.assertAlmostEqual(number_of(lines[4][len(named):len(named) + 12]),
                                           behind, delta=0.005)
                    self.assertTrue(lines[5].endswith("G/T (dB)       T_sys (K) G/T_sys (dB)"))
                    rows = lines[6:25]
                    self.assertEqual([int(r[6:8]) for r in rows], list(range(0, 91, 5)))
                    for row in rows:
                        t_total, t_sys = number_of(row[43:55]), number_of(row[72:84])
                        self.assertAlmostEqual(t_sys, t_total + behind, delta=0.01)
                        self.assertAlmostEqual(number_of(row[90:97]),
                                               max_gain - 10 * math.log10(t_sys), delta=0.0011)
                # CSV and JSON carry the same figures at full precision.
                doc = json.loads(ok("--sky", "15", "--earth", "290", "--json", *options,
                                    "zen.txt"))
                self.assertAlmostEqual(doc["receiving_system"]["t_behind_antenna_k"], behind,
                                       delta=1e-9 * behind + 1e-12)
                table = doc["tables"][0]
                records = list(csv.DictReader(io.StringIO(
                    ok("--sky", "15", "--earth", "290", "--csv", *options, "zen.txt"))))
                for row, record in zip(table["rows"], records):
                    self.assertAlmostEqual(row["t_sys_k"] - row["t_total_k"], behind,
                                           delta=1e-9 * row["t_sys_k"])
                    # The maximum is a single, written as the shortest text of that single.
                    maximum = struct.unpack("f", struct.pack("f", table["max_gain_dbi"]))[0]
                    self.assertAlmostEqual(row["g_over_t_sys_db"],
                                           maximum - 10 * math.log10(row["t_sys_k"]), delta=1e-9)
                    self.assertEqual(float(record["t_sys_k"]), row["t_sys_k"])
                    self.assertEqual(float(record["g_over_t_sys_db"]), row["g_over_t_sys_db"])

    def test_receiving_system_options_are_checked(self):
        cases = [  # (arguments after the temperatures, text of the message)
            (["--lna-nf", "1"], "--lna-nf and --lna-gain go together"),
            (["--lna-gain", "20"], "--lna-nf and --lna-gain go together"),
            (["--line-temp", "100"], "--line-temp needs --line-loss"),
            (["--line-loss", "-1"], "--line-loss must be 0 to 100 dB"),
            (["--rx-nf", "nan"], "--rx-nf needs a number of decibels"),
            (["--rx-nf", "3dB"], "--rx-nf needs a number of decibels"),
            (["--lna-nf", "60", "--lna-gain", "20"], "--lna-nf must be 0 to 50 dB"),
            (["--line-loss", "1", "--line-temp", "-5"], "Line temperature must be >= 0 K"),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                rc, out, err = run("--sky", "15", "--earth", "290", *options, "zen.txt")
                self.assertEqual(rc, 2, err)
                self.assertIn(message, err)
                self.assertEqual(out, "")
        rc, out, err = run("--sky", "15", "--earth", "290", "zen.txt", "--rx-nf")
        self.assertEqual(rc, 2, err)
        self.assertIn("missing value after --rx-nf", err)

    def test_a_sky_table_of_one_temperature_is_that_sky_byte_for_byte(self):
        tables = [
            "0 37.5\n90 37.5\n",
            "# a flat sky\n0\t37.5\r\n10 37.50 # the same\r\n45 3.75e1\r\n90 37.5",
            # As an editor saves it: a byte order mark, CR LF, tabs and trailing blanks.
            "\ufeff# sky\r\n 0\t37.5 \r\n\t90  +37.50\t\r\n",
        ]
        inputs = ["iso.txt", "zen.txt", "hor.txt", "yagi.out", "yagi_free_5deg.out",
                  "dipole_sweep.out"]
        for k, table in enumerate(tables):
            write(f"flat{k}.sky", table)
            for form in ([], ["--csv"], ["--json"], ["--json", "--rx-nf", "3"]):
                with self.subTest(table=k, form=form):
                    plain = run("--sky", "37.5", "--earth", "290", *form, *inputs)
                    by_table = run("--sky-table", f"flat{k}.sky", "--earth", "290", *form,
                                   *inputs)
                    self.assertEqual(plain[0], 0, plain[2])
                    # Apart from the run's record of its own arguments (and its date).
                    self.assertEqual(without_record(by_table), without_record(plain))

    def test_a_sky_that_varies_with_elevation(self):
        write("cold.sky", "# cold at the zenith, warm at the horizon\n0 200\n5 80\n30 12\n90 4\n")
        doc = json.loads(ok("--sky-table", "cold.sky", "--earth", "290", "--json", "zen.txt",
                            "hor.txt"))
        self.assertEqual(doc["sky_table_k"], [[0, 200], [5, 80], [30, 12], [90, 4]])
        self.assertNotIn("t_sky_k", doc)
        zen, hor = doc["tables"]
        for table in (zen, hor):
            for row in table["rows"]:
                self.assertGreaterEqual(row["t_sky_k"], 4 - 1e-9)
                self.assertLessEqual(row["t_sky_k"], 200 + 1e-9)
        # The zenith lobe sees the cold zenith when the boundary is level, the horizon beam the
        # warm horizon; tilting the boundary by 90 degrees puts both at the sky's edge.
        self.assertLess(zen["rows"][0]["t_sky_k"], 10)
        self.assertGreater(hor["rows"][0]["t_sky_k"], 60)
        self.assertLess(zen["rows"][0]["t_pattern_k"], hor["rows"][0]["t_pattern_k"])
        # Against the plain sky of the table's horizon value, a colder sky above it only lowers
        # the pattern temperature.
        plain = json.loads(ok("--sky", "200", "--earth", "290", "--json", "zen.txt"))
        for varying, flat in zip(zen["rows"], plain["tables"][0]["rows"]):
            self.assertLessEqual(varying["t_pattern_k"], flat["t_pattern_k"] + 1e-9)
        text = ok("--sky-table", "cold.sky", "--earth", "290", "zen.txt")
        self.assertIn("  T_sky =       200.00 to         4.00 K (horizon to zenith)\n" +
                      " " * 55 + "T_earth =       290.00 K\n", text)
        records = list(csv.DictReader(io.StringIO(
            ok("--sky-table", "cold.sky", "--earth", "290", "--csv", "zen.txt"))))
        self.assertEqual([float(r["t_sky_k"]) for r in records],
                         [r["t_sky_k"] for r in zen["rows"]])

    def test_a_sky_table_is_read_with_the_bounds_of_tables(self):
        os.mkfifo("sky.fifo")
        os.mkdir("sky.folder")
        with open("big.sky", "wb") as f:
            f.truncate(257 << 20)
        write("junk.sky", "\x00\xff\x1a garbage \u00e9\n" * 100)
        write("falling.sky", "0 10\n50 5\n40 4\n90 3\n")
        write("short.sky", "0 10\n45 5\n")
        with open("binary.sky", "wb") as f:
            f.write(bytes(range(256)) * 64)
        write("escape.sky", "0 10\n45 5\x1b[2J\n90 3\n")
        write("beyond.sky", "0 10\n45 1e10000000\n90 3\n")
        cases = [  # (sky table, exit code, text of the message)
            ("sky.fifo", 3, "not a regular file"),
            ("sky.folder", 3, "Is a directory"),
            ("/dev/zero", 3, "not a regular file"),
            ("missing.sky", 3, "cannot be read"),
            ("big.sky", 4, "is too large"),
            ("junk.sky", 4, "line 1: a line must hold"),
            ("binary.sky", 4, "the sky table binary.sky"),
            ("falling.sky", 4, "line 3: the elevations must rise"),
            ("short.sky", 4, "the last point must be at 90 degrees"),
            ("escape.sky", 4, 'line 2: the temperature is not a number: "5\\x1b[2J"\n'),
            ("beyond.sky", 4, "line 2: the temperature must be <= 9,999,999 K"),
        ]
        for sky, code, message in cases:
            with self.subTest(sky=sky):
                rc, out, err = run("--sky-table", sky, "--earth", "290", "zen.txt", timeout=10)
                self.assertEqual(rc, code, err)
                self.assertIn(message, err)
                self.assertNotIn("\x1b", err)
                self.assertEqual(out, "")
        rc, _, err = run("--sky", "10", "--sky-table", "falling.sky", "--earth", "1", "zen.txt")
        self.assertEqual(rc, 2)
        self.assertIn("--sky and --sky-table exclude each other", err)

    def test_a_frequency_sweep_gives_one_labelled_result_set_per_frequency(self):
        frequencies = [280, 300, 320]
        text = ok("--sky", "20", "--earth", "290", "iso.txt", "dipole_sweep.out")
        self.assertEqual([l for l in text.splitlines() if l.startswith("FFTab: ")],
                         ["FFTab: iso.txt"] +
                         [f"FFTab: dipole_sweep.out, {f} MHz" for f in frequencies])
        doc = json.loads(ok("--sky", "20", "--earth", "290", "--json", "iso.txt",
                            "dipole_sweep.out"))
        sets = doc["tables"][1:]
        self.assertEqual([t["frequency_mhz"] for t in sets], frequencies)
        self.assertNotIn("frequency_mhz", doc["tables"][0])
        records = list(csv.DictReader(io.StringIO(
            ok("--sky", "20", "--earth", "290", "--csv", "iso.txt", "dipole_sweep.out"))))
        self.assertEqual([r["frequency_mhz"] for r in records[::19]], ["", "280", "300", "320"])
        # Each set is what a run at that frequency alone gives.
        for frequency, swept in zip(frequencies, sets):
            with self.subTest(frequency=frequency):
                single = f"single_{frequency}.out"
                nec2c("dipole_sweep", single, lambda deck: deck.replace(
                    "FR 0 3 0 0 280 20", f"FR 0 1 0 0 {frequency} 0"))
                alone = json.loads(ok("--sky", "20", "--earth", "290", "--json",
                                      single))["tables"][0]
                self.assertEqual(swept["rows"], alone["rows"])
                self.assertEqual(swept["max_gain_dbi"], alone["max_gain_dbi"])
                # A single frequency is recorded, though not shown in the text's label.
                self.assertEqual(alone["frequency_mhz"], frequency)
        # The plot adds G/T against frequency at alpha = 0, 30 and 90.
        ok("--sky", "20", "--earth", "290", "--plot", "sweep.svg", "iso.txt", "dipole_sweep.out")
        root = ET.parse("sweep.svg").getroot()
        lines = root.findall(f".//{SVG}polyline[@class='g_over_t_frequency']")
        self.assertEqual([l.get("data-table") for l in lines],
                         [f"dipole_sweep.out, alpha = {a}" for a in (0, 30, 90)])
        for line in lines:
            self.assertEqual(len(line.get("points").split()), 3)
        texts = "".join(t.text or "" for t in root.iter(SVG + "text"))
        self.assertIn("frequency (MHz)", texts)
        # With a receiving system the panel shows what the system achieves.
        ok("--sky", "20", "--earth", "290", "--rx-nf", "2", "--plot", "system.svg",
           "dipole_sweep.out")
        root = ET.parse("system.svg").getroot()
        panel = root.find(f".//{SVG}g[@id='g_over_t_frequency']")
        self.assertEqual(len(panel.findall(f"{SVG}polyline[@class='g_over_t_sys_frequency']")), 3)
        self.assertEqual(panel.findall(f"{SVG}polyline[@class='g_over_t_frequency']"), [])
        self.assertIn("G/T_sys (dB/K)", [t.text for t in panel.iter(SVG + "text")])

    def test_coarser_grids_agree_with_the_one_degree_pattern(self):
        one = json.loads(ok("--sky", "10", "--earth", "290", "--json", "yagi_free.out"))
        reference = one["tables"][0]
        self.assertNotIn("grid_step_deg", reference)
        for deck, step in (("yagi_free_2deg", 2), ("yagi_free_5deg", 5)):
            with self.subTest(step=step):
                table = json.loads(ok("--sky", "10", "--earth", "290", "--json",
                                      deck + ".out"))["tables"][0]
                self.assertEqual(table["grid_step_deg"], step)
                self.assertEqual(table["max_gain_dbi"], reference["max_gain_dbi"])
                for row, ref in zip(table["rows"], reference["rows"]):
                    self.assertAlmostEqual(row["g_over_t_db"], ref["g_over_t_db"], delta=0.05)
                # Its converted table is a 1-degree table whose gains between the nodes are
                # interpolated, as its header says: the same maximum, G/T within 0.05 dB.
                self.assertEqual(subprocess.run([CONVERT, deck + ".out", deck + ".fftab"])
                                 .returncode, 0)
                self.assertIn(" Interpolated from its %d-degree grid" % step,
                              content(deck + ".fftab").decode().split("\n")[6])
                converted = json.loads(ok("--sky", "10", "--earth", "290", "--json",
                                          deck + ".fftab"))["tables"][0]
                self.assertNotIn("grid_step_deg", converted)
                self.assertAlmostEqual(converted["max_gain_dbi"], table["max_gain_dbi"],
                                       delta=0.01)
                for row, ref in zip(converted["rows"], table["rows"]):
                    self.assertAlmostEqual(row["g_over_t_db"], ref["g_over_t_db"], delta=0.05)
        # Far-field tables of the generator on 2, 3 and 5 degree grids.
        for pattern in (["--pattern", "zenith", "--efficiency", "0.8"],
                        ["--pattern", "horizon", "--exponent", "6"]):
            tables = []
            for step in (1, 2, 3, 5):
                tables.append(f"{pattern[1]}_{step}.txt")
                subprocess.run([GEN, "-o", tables[-1], "--step", str(step), *pattern], check=True)
            doc = json.loads(ok("--sky", "10", "--earth", "290", "--json", *tables))
            fine = doc["tables"][0]
            for table in doc["tables"][1:]:
                with self.subTest(table=table["table"]):
                    for row, ref in zip(table["rows"], fine["rows"]):
                        self.assertAlmostEqual(row["g_over_t_db"], ref["g_over_t_db"],
                                               delta=0.05)
        # A 4-degree grid has no row at the horizon and no column at 90 and 270 degrees: its
        # integrals cut the cells there.
        nec2c("yagi_free_5deg", "four.out",
              lambda deck: deck.replace("RP 0 37 73 1000 0 0 5 5", "RP 0 46 91 1000 0 0 4 4"))
        four = json.loads(ok("--sky", "10", "--earth", "290", "--json", "four.out"))["tables"][0]
        self.assertEqual(four["grid_step_deg"], 4)
        for row, ref in zip(four["rows"], reference["rows"]):
            self.assertAlmostEqual(row["g_over_t_db"], ref["g_over_t_db"], delta=0.05)
        # Steps that do not divide 180 are refused, in nec2c output and in tables.
        nec2c("yagi_free_5deg", "seven.out",
              lambda deck: deck.replace("RP 0 37 73 1000 0 0 5 5", "RP 0 26 52 1000 0 0 7 7"))
        lines = content("zenith_1.txt").decode().split("\n")
        lines[13] = "  7" + lines[13][3:]
        write("seven.txt", "\n".join(lines))
        for table, message in (("seven.out", "the step must divide 180"),
                               ("seven.txt", "must be of 1 deg. resolution")):
            with self.subTest(table=table):
                rc, _, err = run("--sky", "10", "--earth", "290", table)
                self.assertEqual(rc, 5, err)
                self.assertIn(message, err)

    def test_the_plot_reads_well(self):
        os.makedirs("run1", exist_ok=True)
        os.makedirs("run2", exist_ok=True)
        shutil.copy("zen.txt", "run1/antenna.txt")
        shutil.copy("hor.txt", "run2/antenna.txt")
        long_name = "a_rather_long_file_name_of_a_model_run_with_many_parameters_" * 2 + ".txt"
        shutil.copy("iso.txt", long_name)
        tables = [os.path.abspath("run1/antenna.txt"), os.path.abspath("run2/antenna.txt"),
                  long_name, "yagi_free_5deg.out"]
        write("cold.sky", "0 200\n5 80\n30 12\n90 4\n")
        ok("--sky-table", "cold.sky", "--earth", "290", "--lna-nf", "0.4", "--lna-gain", "25",
           "--plot", "plot.svg", *tables)
        root = ET.parse("plot.svg").getroot()
        width = float(root.get("width"))
        # Legend labels: the shortest tails that tell the tables apart.
        legend = root.find(f".//{SVG}g[@id='legend']")
        legend_texts = [t.text for t in legend.iter(SVG + "text")]
        self.assertEqual(legend_texts[1:5], ["run1/antenna.txt", "run2/antenna.txt", long_name,
                                             "yagi_free_5deg.out"])
        # Every line style drawn is in the legend: the system's dots and both polar cuts.
        # After the tables' four entries and the "Line styles" heading, one line per label.
        styles = dict(zip(legend_texts[6:], [l.get("stroke-dasharray")
                                             for l in legend.findall(f"{SVG}line")[4:]]))
        self.assertEqual(set(styles), {"T_sys, G/T_sys", "polar: azimuth cut",
                                       "polar: vertical cut"})
        self.assertEqual(styles["T_sys, G/T_sys"], root.find(
            f".//{SVG}polyline[@class='g_over_t_sys']").get("stroke-dasharray"))
        self.assertEqual(styles["polar: vertical cut"], root.find(
            f".//{SVG}polyline[@class='vertical_cut']").get("stroke-dasharray"))
        self.assertIsNone(styles["polar: azimuth cut"])
        # Nothing is clipped: every text, at a generous width per character, ends inside.
        for t in root.iter(SVG + "text"):
            if t.get("x") is None:
                continue
            x, size, text = float(t.get("x")), float(t.get("font-size")), t.text or ""
            extent = 0.62 * size * len(text)
            anchor = t.get("text-anchor", "start")
            start = x - (extent / 2 if anchor == "middle" else extent if anchor == "end" else 0)
            with self.subTest(text=text):
                self.assertGreaterEqual(start, 0)
                self.assertLessEqual(start + extent, width)
        texts = [t.text or "" for t in root.iter(SVG + "text")]
        title = texts[0]
        self.assertIn("G/T and noise temperature", title)
        self.assertIn("against the tilt alpha", title)
        self.assertNotIn("system noise temperature against", title)
        self.assertEqual("Conditions: 146 MHz, sky table cold.sky, tilt stepped, "
                         "integration classic", texts[1])
        self.assertIn("LNA 0.4 dB NF, 25 dB gain", texts[3])
        for unit in ("G/T (dB/K)", "T_total and T_sys (K)", "alpha (degrees)", "dBi"):
            self.assertTrue(any(unit in t for t in texts), unit)
        # Markers at every data point of every line, one line per table and figure.
        for panel, css in (("g_over_t", "g_over_t"), ("g_over_t", "g_over_t_sys"),
                           ("t_total", "t_total"), ("t_total", "t_sys")):
            with self.subTest(line=css):
                group = root.find(f".//{SVG}g[@id='{panel}']")
                lines = group.findall(f"{SVG}polyline[@class='{css}']")
                self.assertEqual(len(lines), len(tables))
                for line in lines:
                    self.assertEqual(len(line.get("points").split()), 19)
                markers = {(c.get("cx"), c.get("cy"))
                           for c in group.findall(f"{SVG}circle[@class='marker']")}
                for line in lines:
                    for point in line.get("points").split():
                        self.assertIn(tuple(point.split(",")), markers)
        # A polar plot of both principal cuts per table.
        polars = root.findall(f".//{SVG}g[@class='polar']")
        self.assertEqual([g.get("data-table") for g in polars], tables)
        for g, points in zip(polars, (361, 361, 361, 73)):
            for cut in ("azimuth_cut", "vertical_cut"):
                line = g.find(f"{SVG}polyline[@class='{cut}']")
                self.assertEqual(len(line.get("points").split()), points)
            # Each cut on its own angle scale: azimuths 0..330, elevations -90..90.
            angles = {t.text for t in g.iter(SVG + "text") if re.fullmatch(r"-?\d+°", t.text or "")}
            self.assertEqual(angles, {f"{a}°" for a in range(0, 360, 30)} |
                             {f"{a}°" for a in range(-90, 91, 30)})
        # Diagrams a report can print: at least 320 px across, labels of at least 11 px, the
        # ring levels on a scale below the circle where no trace runs.
        for g in polars:
            rings = [c for c in g.iter(SVG + "circle")]
            outer = max(float(c.get("r")) for c in rings)
            self.assertGreaterEqual(2 * outer, 320)
            for t in g.iter(SVG + "text"):
                self.assertGreaterEqual(float(t.get("font-size")), 11, t.text)
            centre_y = float(rings[0].get("cy"))
            for t in g.findall(f"{SVG}text[@class='ring']"):
                self.assertGreater(float(t.get("y")), centre_y + outer)
        # Two abreast: the second table's plot beside the first, the third below them.
        corners = [(float(g.find(f"{SVG}text").get("x")), float(g.find(f"{SVG}text").get("y")))
                   for g in polars[:3]]
        self.assertEqual(corners[1][1], corners[0][1])
        self.assertGreater(corners[1][0], corners[0][0])
        self.assertEqual(corners[2][0], corners[0][0])
        self.assertGreater(corners[2][1], corners[0][1])

    def test_a_flat_g_over_t_keeps_a_one_db_axis(self):
        # Sky and earth alike: T_pattern, and so G/T, is the same at every tilt.
        ok("--sky", "100", "--earth", "100", "--plot", "flat.svg", "--html", "flat.html",
           "zen.txt")
        # The page heads with the same conditions as the plot.
        self.assertIn("Conditions: sky 100 K, tilt stepped, integration classic",
                      content("flat.html").decode())
        panel = ET.parse("flat.svg").getroot().find(f".//{SVG}g[@id='g_over_t']")
        values = [float(t.text) for t in panel.findall(f"{SVG}text[@text-anchor='end']")]
        self.assertGreaterEqual(max(values) - min(values), 1)
        ys = {p.split(",")[1] for p in
              panel.find(f"{SVG}polyline[@class='g_over_t']").get("points").split()}
        self.assertEqual(len(ys), 1)  # the curve is indeed flat

    def test_html_follows_the_output_rules(self):
        write("cold.sky", "0 200\n90 4\n")
        shutil.copy("iso.txt", "table.html")
        cases = [  # (arguments, text of the message)
            (["--html", "zen.txt", "zen.txt"], "ending in .html or .htm"),
            (["--html", "page.svg", "zen.txt"], "ending in .html or .htm"),
            (["--html", "table.html", "table.html"], "is one of the inputs"),
            (["--html", "./x/../table.html", "zen.txt", "table.html"], "is one of the inputs"),
            (["--html", "same.html", "--plot", "same.html", "zen.txt"], "ending in .svg"),
            (["--html", "page.html", "--plot", "page.svg", "--sky-table", "page.svg",
              "zen.txt"], "is one of the inputs"),
        ]
        os.makedirs("x", exist_ok=True)
        for args, message in cases:
            with self.subTest(args=args):
                before = content("table.html")
                sky = [] if "--sky-table" in args else ["--sky", "10"]
                rc, out, err = run(*sky, "--earth", "290", *args)
                self.assertEqual(rc, 2, err)
                self.assertIn(message, err)
                self.assertEqual(out, "")
                self.assertEqual(content("table.html"), before)
        # Written whole, only from complete reports; a failure leaves no file behind.
        ok("--sky", "10", "--earth", "290", "--html", "kept.html", "zen.txt")
        good = content("kept.html")
        rc, _, err = run("--sky", "10", "--earth", "290", "--html", "kept.html", "missing.txt")
        self.assertEqual(rc, 3)
        self.assertIn("no table has a complete report; the page kept.html is not written", err)
        self.assertEqual(content("kept.html"), good)
        os.mkdir("pages")
        os.mkdir("pages/folder.htm")
        rc, _, err = run("--sky", "10", "--earth", "290", "--html", "pages/folder.htm", "zen.txt")
        self.assertEqual(rc, 7)
        self.assertIn("cannot write the page pages/folder.htm", err)
        self.assertEqual(os.listdir("pages"), ["folder.htm"])
        rc, _, err = run("--sky", "10", "--earth", "290", "--html", "part.html", "zen.txt",
                         "coarse.txt")
        self.assertEqual(rc, 5)
        self.assertIn("the page part.html leaves out 1 of 2 tables", err)
        page = content("part.html").decode()
        self.assertIn("resolution: The FF Table must be of 1 deg. resolution", page)

    @unittest.skipUnless(shutil.which("chromium") and shutil.which("pdftotext"),
                         "needs Debian's chromium and poppler-utils (tools/install_deps.sh test)")
    def test_every_output_names_the_feed_stage_of_the_chain(self):
        cases = [  # (chain options, the text's stages, the plot's and page's heading)
            (["--feed-loss", "0.5"], "Feed", "receiving system: feed 0.5 dB at 290 K"),
            (["--feed-loss", "0.5", "--feed-temp", "300", "--lna-nf", "0.6", "--lna-gain", "30"],
             "Feed and LNA",
             "receiving system: feed 0.5 dB at 300 K; LNA 0.6 dB NF, 30 dB gain"),
        ]
        for chain, stages, heading in cases:
            with self.subTest(chain=chain):
                out = ok("--sky", "10", "--earth", "290", *chain, "--plot", "feed.svg", "--html",
                         "feed.html", "zen.txt")
                self.assertIn(" %s referred to the antenna: " % stages, out)
                svg, page = content("feed.svg").decode(), content("feed.html").decode()
                self.assertIn(heading + " (T_sys and G/T_sys dotted)", svg)
                self.assertIn(heading + "</p>", page)

    def test_the_page_renders_in_headless_chromium(self):
        from PIL import Image

        rc, _, err = run("--sky", "10", "--earth", "290", "--rx-nf", "1.5", "--html",
                         "page.html", "zen.txt", "hor.txt", "dipole_sweep.out", "missing.txt")
        self.assertEqual(rc, 3, err)
        profile = tempfile.mkdtemp(prefix="chromium_", dir=self.folder)
        browser = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", f"--user-data-dir={profile}"]
        url = "file://" + os.path.abspath("page.html")
        subprocess.run([*browser, "--window-size=1400,2400", "--screenshot=page.png", url],
                       check=True, capture_output=True, timeout=120)
        subprocess.run([*browser, "--print-to-pdf=page.pdf", "--no-pdf-header-footer", url],
                       check=True, capture_output=True, timeout=120)
        shown = subprocess.run(["pdftotext", "-layout", "page.pdf", "-"], check=True,
                               capture_output=True, text=True).stdout
        for expected in ("G/T report", "T_sky = 10.00 K, T_earth = 290.00 K",
                         "receiving system: receiver 1.5 dB NF", "Summary", "zen.txt",
                         "dipole_sweep.out, 300 MHz", "not_found", "G/T and G/T_sys against the tilt",
                         "with the receiving system, against the tilt alpha",
                         "G/T (dB/K)", "vertical cut through azimuth", "Results"):
            self.assertIn(expected, shown)
        # The screenshot shows the page: a white page with dark text, and the plot's lines in
        # the colours of the first tables.
        image = Image.open("page.png").convert("RGB")
        self.assertEqual(image.size, (1400, 2400))
        colours = image.getcolors(maxcolors=1 << 20)
        counted = {c: n for n, c in colours}
        self.assertGreater(counted.get((255, 255, 255), 0), image.size[0] * image.size[1] // 3)
        dark = sum(n for c, n in counted.items() if max(c) < 80)
        self.assertGreater(dark, 2000)
        for hex_colour in ("1f77b4", "d62728"):
            rgb = tuple(int(hex_colour[k:k + 2], 16) for k in (0, 2, 4))
            near = sum(n for c, n in counted.items()
                       if all(abs(a - b) <= 12 for a, b in zip(c, rgb)))
            self.assertGreater(near, 300, hex_colour)


if __name__ == "__main__":
    unittest.main(verbosity=2)
