"""The web page (build-web/tervala.html) in headless Chromium against tervala-report: tables
named in the address, opened from disk and from a local web server, and chosen in the file
input; each file's <pre> must hold exactly the lines tervala-report prints for it, its notes
what tervala-report says on stderr, and the downloads the same outputs. A wrong value must show
tervala-report's message beside its field. The tables are written here by fftab_gen and nec2c,
the simulators' formats by the writers of the command line's format tests."""
import csv
import functools
import http.server
import io
import json
import re
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
from urllib.parse import urlencode

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "cli"))
from headless_chromium import Browser  # noqa: E402
from test_report_formats import (dipole, lobe, write_columns, write_ffd,  # noqa: E402
                                 write_ffe)

REPORT = os.environ["TERVALA_REPORT"]
GEN = os.environ["TERVALA_FFTAB_GEN"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]
PAGE = os.environ["TERVALA_WEB_PAGE"]
OUTPUT = os.environ.get("TERVALA_TEST_OUTPUT_DIR", tempfile.gettempdir())

GENERATED = [  # (table, fftab_gen options)
    ("zenith.txt", ["--pattern", "zenith", "--exponent", "4", "--efficiency", "0.8"]),
    ("horizon_comma_crlf.txt", ["--pattern", "horizon", "--exponent", "25", "--comma", "--crlf"]),
    ("huge.txt", ["--pattern", "constant", "--gain", "2500"]),
    ("cut.txt", ["--pattern", "zenith", "--drop-last", "1"]),
    ("coarse3.txt", ["--pattern", "horizon", "--exponent", "3", "--step", "3"]),
    ("coarse5.txt", ["--pattern", "zenith", "--exponent", "8", "--efficiency", "0.9",
                     "--step", "5"]),
]
# The simulators' formats and plain columns: (file, writer, patterns as (MHz, pattern), step).
WRITTEN = [
    ("lobe_directivity.ffe", functools.partial(write_ffe, columns="directivity"),
     [(1200, lobe(6)), (1400, lobe(9))], 5),
    ("dipole_fields.ffd", write_ffd, [(435, dipole())], 3),
    ("lobe_columns.csv", write_columns, [(0, lobe(4))], 2),
]
DECKS = ["dipole_sweep", "yagi"]  # a sweep on a 5-degree grid; a 1-degree hemisphere over ground
SKY_TABLE = "# a sky warmer toward the horizon\n0 120\n5 40.5\n20 12\n90 4\n"
BAD_SKY_TABLE = "0 120\n50 40\n40 12\n90 4\n"
SYSTEM = {"lna-nf": "0.4", "lna-gain": "30", "line-loss": "0.5", "rx-nf": "6"}

# Runs that must match tervala-report: (what, options as the address gives them, tables named
# in the address, tables chosen in the file input).
RUNS = [
    ("a far-field table, a nec2c sweep and a coarse grid", {"sky": "50", "earth": "290"},
     ["zenith.txt", "dipole_sweep.out", "coarse5.txt"], []),
    ("chosen files with a receiving system", {"sky": "20", "earth": "290", **SYSTEM},
     [], ["horizon_comma_crlf.txt", "yagi.out"]),
    ("a sky table, a line alone, failing and missing tables",
     {"sky-table": "sky.txt", "earth": "290", "line-loss": "1.5", "line-temp": "300"},
     ["coarse3.txt", "cut.txt", "missing.txt", "huge.txt", "zenith.txt"], []),
    ("the rotated tilt turned to an azimuth under the ITU-R sky at a given frequency",
     {"sky-model": "itu", "water-vapour": "12", "frequency": "1500", "earth": "290",
      "tilt": "rotated", "boresight-azimuth": "37.5"},
     ["zenith.txt", "coarse5.txt", "yagi.out"], []),
    ("the line-by-line sky of a summer atmosphere at a raised site, under rain and cloud",
     {"sky-model": "itu", "frequency": "12000", "earth": "290",
      "atmosphere": "mid-latitude-summer", "site-height": "350", "rain-rate": "20",
      "rain-polarisation": "vertical", "cloud-liquid": "0.5"},
     ["zenith.txt", "coarse5.txt"], []),
    ("the approximate sky of Annex 2", {"sky-model": "itu-annex2", "frequency": "22000",
                                        "earth": "290"}, ["zenith.txt"], []),
    ("the accurate integration with a feed loss before the LNA and a warm antenna loss",
     {"sky": "20", "earth": "290", "integration": "accurate", "feed-loss": "0.3",
      "feed-temp": "280", "lna-nf": "0.5", "lna-gain": "25", "loss-temp": "300"},
     ["zenith.txt", "dipole_sweep.out"], []),
    ("FEKO directivity, HFSS fields and columns chosen, with an efficiency",
     {"sky": "30", "earth": "280", "efficiency": "0.9"},
     [], ["lobe_directivity.ffe", "dipole_fields.ffd", "lobe_columns.csv"]),
]

# Values tervala-report refuses, and the field whose message must be the same.
REFUSED = [
    ({"sky": "abc", "earth": "290"}, "sky"),
    ({"sky": "-1", "earth": "290"}, "sky"),
    ({"sky": "50", "earth": "1e7"}, "earth"),
    ({"sky": "50", "earth": "0x"}, "earth"),
    ({"earth": "290"}, "sky"),
    ({"sky": "50", "earth": "290", "lna-nf": "60", "lna-gain": "20"}, "lna-nf"),
    ({"sky": "50", "earth": "290", "rx-nf": "six"}, "rx-nf"),
    ({"sky": "50", "earth": "290", "line-loss": "inf"}, "line-loss"),
    ({"sky": "50", "earth": "290", "lna-nf": "1"}, "lna-gain"),
    ({"sky": "50", "earth": "290", "line-loss": "1", "line-temp": "1e9"}, "line-temp"),
    ({"sky": "50", "earth": "290", "line-temp": "300"}, "line-temp"),
    ({"sky": "50", "sky-table": "sky.txt", "earth": "290"}, "sky-table"),
    ({"sky-table": "bad_sky.txt", "earth": "290"}, "sky-table"),
    ({"sky": "50", "earth": "290", "tilt": "sideways"}, "tilt"),
    ({"sky-model": "itu", "earth": "290", "water-vapour": "-1"}, "water-vapour"),
    ({"sky": "50", "earth": "290", "tilt": "rotated", "integration": "classic"}, "integration"),
    ({"sky": "50", "sky-model": "itu", "earth": "290"}, "sky-model"),
    ({"sky-model": "ITU", "earth": "290"}, "sky-model"),
    ({"sky": "50", "earth": "290", "rain-rate": "10"}, "rain-rate"),
    ({"sky-model": "itu-annex2", "earth": "290", "atmosphere": "global"}, "atmosphere"),
    ({"sky-model": "itu", "earth": "290", "rain-polarisation": "diagonal"}, "rain-polarisation"),
    ({"sky-model": "itu", "earth": "290", "galactic-reference-mhz": "408"},
     "galactic-reference-mhz"),
    ({"sky-model": "itu", "earth": "290", "frequency": "5"}, "frequency"),
    ({"sky": "50", "earth": "290", "boresight-azimuth": "400"}, "boresight-azimuth"),
    ({"sky": "50", "earth": "290", "frequency": "0"}, "frequency"),
    ({"sky": "50", "earth": "290", "efficiency": "0"}, "efficiency"),
    ({"sky": "50", "earth": "290", "feed-temp": "280"}, "feed-temp"),
    ({"sky": "50", "earth": "290", "feed-loss": "-0.1"}, "feed-loss"),
    ({"sky": "50", "earth": "290", "loss-temp": "hot"}, "loss-temp"),
]

STATE = "document.body?.dataset.state"
FINISHED = f"['done', 'refused', 'failed'].includes({STATE}) && {STATE}"


def arguments(options):
    return [item for key, value in options.items() for item in ("--" + key, value)]


class Folder:
    """The tables, the sky tables and a copy of the page, in one folder."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="tervala_web_")
        for name, options in GENERATED:
            subprocess.run([GEN, "-o", os.path.join(self.path, name), *options], check=True)
        for deck in DECKS:
            subprocess.run(["nec2c", "-i", os.path.join(DATA, "nec", deck + ".nec"),
                            "-o", os.path.join(self.path, deck + ".out")],
                           check=True, capture_output=True)
        for name, write, patterns, step in WRITTEN:
            write(os.path.join(self.path, name), patterns, step)
        # The signature of an HDF5 file, which this page does not read.
        with open(os.path.join(self.path, "nf2ff.h5"), "wb") as f:
            f.write(b"\x89HDF\r\n\x1a\n" + bytes(504))
        for name, text in (("sky.txt", SKY_TABLE), ("bad_sky.txt", BAD_SKY_TABLE)):
            with open(os.path.join(self.path, name), "w") as f:
                f.write(text)
        shutil.copy(PAGE, os.path.join(self.path, "tervala.html"))

    def report(self, *args):
        return subprocess.run([REPORT, *args], cwd=self.path, capture_output=True, text=True)


def close(a, b):
    """CSV and JSON numbers: the page's long double is wider than x87's, so the last digits of
    a full-precision number may differ."""
    if isinstance(a, float) or isinstance(b, float):
        return (a is not None and b is not None
                and math.isclose(float(a), float(b), rel_tol=1e-12, abs_tol=1e-9))
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(close(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    return a == b


def csv_value(text):
    try:
        return float(text)
    except ValueError:
        return text


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class WebPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Folder()
        cls.browser = Browser()
        handler = functools.partial(QuietHandler, directory=cls.folder.path)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.browser.close()
        shutil.rmtree(cls.folder.path, ignore_errors=True)

    def page_url(self, options, tables=(), served=False):
        query = urlencode([*options.items(), *(("table", t) for t in tables)])
        if served:
            return f"http://127.0.0.1:{self.server.server_address[1]}/tervala.html?{query}"
        return f"file://{self.folder.path}/tervala.html?{query}"

    def load(self, options, tables=(), served=False):
        self.browser.navigate(self.page_url(options, tables, served))
        return self.browser.wait_for(FINISHED if tables else f"{STATE} == 'ready' && 'ready'")

    def shown(self):
        return self.browser.evaluate("""Array.from(document.querySelectorAll('.file'), a => ({
            name: a.querySelector('h3').textContent,
            text: a.querySelector('pre').textContent,
            notes: Array.from(a.querySelectorAll('.notes li:not(.load)'), li => li.textContent)
        }))""")

    def download(self, which):
        return self.browser.evaluate(
            f"fetch(document.getElementById('download-{which}').href).then(r => r.text())")

    def check_run(self, options, tables):
        files = self.shown()
        self.assertEqual([f["name"] for f in files], tables)
        for table, shown in zip(tables, files):
            with self.subTest(table=table):
                native = self.folder.report(*arguments(options), table)
                self.assertEqual(shown["text"].split("\n"), native.stdout.split("\n"))
                said = [line.removeprefix("tervala-report: ")
                        for line in native.stderr.splitlines()]
                self.assertEqual(shown["notes"], said)
        self.assertEqual(self.browser.evaluate("document.getElementById('progress').value"), 1)

        native_csv = self.folder.report(*arguments(options), "--csv", *tables).stdout
        rows = [[csv_value(v) for v in row] for row in csv.reader(io.StringIO(native_csv))]
        page_rows = [[csv_value(v) for v in row]
                     for row in csv.reader(io.StringIO(self.download("csv")))]
        self.assertEqual(page_rows[0], rows[0], "the CSV's columns differ")
        differing = next(((a, b) for a, b in zip(page_rows, rows) if not close(a, b)), None)
        self.assertIsNone(differing, "the CSV differs")
        native_json = json.loads(self.folder.report(*arguments(options), "--json", *tables).stdout)
        # The command line records its own arguments and date; the page has none of either.
        for key in ("generator", "date", "arguments"):
            native_json.pop(key, None)
        self.assertTrue(close(json.loads(self.download("json")), native_json),
                        "the JSON differs")
        # The plot and the page show rounded numbers only: the same bytes.
        outputs = tempfile.mkdtemp(dir=self.folder.path)
        plot, html = os.path.join(outputs, "plot.svg"), os.path.join(outputs, "page.html")
        self.folder.report(*arguments(options), "--plot", plot, "--html", html, *tables)
        # Apart from the command line's record of its run, which the page does not make.
        record = re.compile(r'<desc>tervala-report .*</desc>\n|<p class="note">Made by .*</p>\n')
        with open(plot, encoding="utf-8") as f:
            self.assertEqual(self.download("svg"), record.sub("", f.read()))
        with open(html, encoding="utf-8") as f:
            self.assertEqual(self.download("html"), record.sub("", f.read()))

    def test_runs_show_what_tervala_report_prints(self):
        for what, options, by_address, chosen in RUNS:
            with self.subTest(what):
                self.assertEqual(self.load(options, by_address), "done" if by_address else "ready")
                if chosen:
                    self.browser.set_files("#tables",
                                           [os.path.join(self.folder.path, t) for t in chosen])
                    self.assertEqual(self.browser.wait_for(FINISHED), "done")
                self.assertEqual(self.browser.errors(), [])
                self.check_run(options, by_address + chosen)
                if what == RUNS[0][0]:
                    shot = os.path.join(OUTPUT, "web_page.png")
                    self.browser.screenshot(shot)
                    with open(shot, "rb") as f:
                        self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_page_opened_from_disk_without_leave_to_read_files_computes_chosen_ones(self):
        options = {"sky": "10", "earth": "280"}
        tables = ["coarse3.txt", "zenith.txt"]
        with Browser(allow_file_access=False) as browser:
            browser.navigate(self.page_url(options))
            self.assertEqual(browser.wait_for(f"{STATE} == 'ready' && 'ready'"), "ready")
            browser.set_files("#tables", [os.path.join(self.folder.path, t) for t in tables])
            self.assertEqual(browser.wait_for(FINISHED), "done")
            texts = browser.evaluate(
                "Array.from(document.querySelectorAll('pre'), p => p.textContent)")
            self.assertEqual(browser.errors(), [])
        self.assertEqual(texts, [self.folder.report(*arguments(options), table).stdout
                                 for table in tables])

    def test_a_served_page_loads_tables_from_its_own_site(self):
        options = {"sky": "50", "earth": "290"}
        tables = ["dipole_sweep.out", "zenith.txt"]
        self.assertEqual(self.load(options, tables, served=True), "done")
        origin = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.assertEqual([u for u in self.browser.requests()
                          if not u.startswith((origin, "blob:" + origin, "data:"))], [])
        self.check_run(options, tables)

    def test_the_page_is_one_small_file_that_needs_no_network(self):
        self.assertLessEqual(os.path.getsize(PAGE), 1_500_000)
        self.load({"sky": "50", "earth": "290"}, ["coarse5.txt"])
        self.assertEqual([u for u in self.browser.requests()
                          if not u.startswith(("file:", "blob:", "data:"))], [])

    def test_an_hdf5_file_is_named_as_results_this_page_does_not_read(self):
        self.assertEqual(self.load({"sky": "50", "earth": "290"}, ["nf2ff.h5", "zenith.txt"]),
                         "done")
        hdf5, table = self.shown()
        self.assertEqual(hdf5["text"], "")
        self.assertEqual(len(hdf5["notes"]), 1)
        self.assertRegex(hdf5["notes"][0], r"^nf2ff\.h5: openEMS nf2ff: an HDF5 file .*"
                                           r"without libhdf5 and does not read them$")
        self.assertEqual(table["text"],
                         self.folder.report("--sky", "50", "--earth", "290", "zenith.txt").stdout)
        # The page says so beside the file chooser before any file is chosen.
        self.assertGreater(
            self.browser.evaluate("document.getElementById('no-hdf5').offsetHeight"), 0)

    def test_a_wrong_value_shows_why_beside_its_field(self):
        for options, field in REFUSED:
            with self.subTest(options=options):
                self.assertEqual(self.load(options, ["zenith.txt"]), "refused")
                native = self.folder.report(*arguments(options), "zenith.txt")
                self.assertIn(native.returncode, (2, 3, 4), native.stderr)
                why = native.stderr.splitlines()[0].removeprefix("tervala-report: ")
                self.assertEqual(
                    self.browser.evaluate(f"document.getElementById('{field}-why').textContent"),
                    why)
                self.assertEqual(self.shown(), [])

    def test_values_are_checked_as_they_are_typed_or_chosen(self):
        self.load({"sky": "50", "earth": "290"})

        def said(*args):
            native = self.folder.report(*args, "coarse5.txt")
            lines = native.stderr.splitlines()
            return lines[0].removeprefix("tervala-report: ") if lines else ""

        def why(field):
            return self.browser.evaluate(f"document.getElementById('{field}-why').textContent")

        for typed in ("29O", "290"):
            self.browser.page("DOM.focus", **self.node("#earth"))
            self.browser.evaluate("document.getElementById('earth').select()")
            self.browser.page("Input.insertText", text=typed)
            self.assertEqual(why("earth"), said("--sky", "50", "--earth", typed))
        # A sky table instead of the sky temperature.
        self.browser.evaluate("""(() => { const sky = document.getElementById('sky');
            sky.value = ''; sky.dispatchEvent(new Event('input')); })()""")
        self.browser.set_files("#sky-table", [os.path.join(self.folder.path, "bad_sky.txt")])
        expected = said("--sky-table", "bad_sky.txt", "--earth", "290")
        self.assertNotEqual(expected, "")
        self.assertEqual(
            self.browser.wait_for("document.getElementById('sky-table-why').textContent"), expected)
        self.assertEqual([why("sky"), why("earth")], ["", ""])
        # A rule chosen from a list, against a rule chosen before it.
        for field, rule in (("integration", "classic"), ("tilt", "rotated")):
            self.browser.evaluate(f"""(() => {{ const list = document.getElementById('{field}');
                list.value = '{rule}'; list.dispatchEvent(new Event('change')); }})()""")
        expected = said("--sky-table", "bad_sky.txt", "--earth", "290", "--integration",
                        "classic", "--tilt", "rotated")
        self.assertNotEqual(expected, "")
        self.assertEqual(why("integration"), expected)

    def node(self, selector):
        document = self.browser.page("DOM.getDocument")["root"]["nodeId"]
        return {"nodeId": self.browser.page("DOM.querySelector", nodeId=document,
                                            selector=selector)["nodeId"]}


if __name__ == "__main__":
    unittest.main()
