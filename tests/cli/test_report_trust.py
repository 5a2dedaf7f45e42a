"""tervala-report where the calculator's rule errs or an input is not what it seems: the accurate
integration against analytic lobes, the warnings a table of patterns gets (and the typical ones
do not), nec2c runs over a ground charged by nec2c's own power budget, free-space half patterns,
several patterns at one frequency, and messages that name what is wrong."""
import json
import math
import os
import re
import subprocess
import unittest

from report_fixtures import YAGI_X, YAGI_Y, in_temporary_folder, nec2c

REPORT = os.environ["TERVALA_REPORT"]
GEN = os.environ["TERVALA_FFTAB_GEN"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]


def run(*args):
    p = subprocess.run([REPORT, *args], capture_output=True, text=True, timeout=300)
    return p.returncode, p.stdout, p.stderr


def report_json(*args):
    rc, out, err = run("--json", *args)
    return rc, json.loads(out), err


def deck(comment, wires, tail, rp="RP 0 181 361 1000 0 0 1 1"):
    return "CM %s\nCE\n%s\n%s\nFR 0 1 0 0 146 0\n%s\nEN\n" % (comment, wires, tail, rp)


FREE = "GE 0\nEX 0 2 6 0 1 0"
DIPOLE = "GW 1 11 0 0 -0.5 0 0 0.5 0.001"
FREE_DIPOLE = "GE 0\nEX 0 1 6 0 1 0"


def lobe_g_over_t(exponent, t_sky):
    """G/T of a lossless zenith lobe cos^n (upper half only) seeing only the sky: its peak gain
    is 2 (n + 1)."""
    return 10 * math.log10(2 * (exponent + 1)) - 10 * math.log10(t_sky)


class report_trust(in_temporary_folder):
    def table(self, name, *options):
        subprocess.run([GEN, "-o", name, *options], check=True)
        return name

    def test_the_accurate_rule_finds_a_narrow_zenith_beam_the_classic_rule_misses(self):
        name = self.table("z1000.txt", "--pattern", "zenith", "--exponent", "1000")
        expected = lobe_g_over_t(1000, 10)
        # The default is the calculator's rule, with a warning that names the remedy.
        rc, doc, err = report_json("--sky", "10", "--earth", "290", name)
        self.assertEqual(rc, 0, err)
        classic = doc["tables"][0]
        self.assertLess(classic["average_gain"], 0.98)
        off = expected - classic["rows"][0]["g_over_t_db"]
        self.assertGreater(off, 2)
        self.assertEqual(len(classic["warnings"]), 1)
        self.assertIn("--integration accurate", classic["warnings"][0])
        stated = float(re.search(r"G/T ([0-9.]+) dB off", classic["warnings"][0]).group(1))
        self.assertAlmostEqual(stated, off, delta=0.02)
        self.assertIn("z1000.txt: warning: ", err)
        # The accurate rule against the analytic lobe.
        rc, doc, err = report_json("--sky", "10", "--earth", "290", "--integration", "accurate",
                                   name)
        accurate = doc["tables"][0]
        self.assertEqual((rc, accurate["warnings"]), (0, []), err)
        self.assertTrue(0.9995 <= accurate["average_gain"] <= 1.001, accurate["average_gain"])
        for row in accurate["rows"]:
            if row["alpha_deg"] <= 80:
                self.assertAlmostEqual(row["g_over_t_db"], expected, delta=0.02)

    def test_warnings_of_a_table_of_patterns(self):
        nec2c("yagi_x", deck("yagi along x", YAGI_X, FREE))
        nec2c("yagi_y", deck("yagi along y", YAGI_Y, FREE))
        nec2c("dipole", deck("vertical dipole", DIPOLE, FREE_DIPOLE))
        cases = [  # (table, generator options or None for a nec2c output, warnings' words)
            ("zen1.txt", ["--pattern", "zenith", "--exponent", "4"], []),
            ("zen5.txt", ["--pattern", "zenith", "--exponent", "4", "--step", "5"], []),
            ("hor2.txt", ["--pattern", "horizon", "--exponent", "6", "--step", "2"], []),
            ("hor3.txt", ["--pattern", "horizon", "--exponent", "3", "--step", "3"], []),
            ("lossy.txt", ["--pattern", "zenith", "--exponent", "8", "--efficiency", "0.6"], []),
            # A 6.7-degree beam on a 5-degree grid.
            ("narrow5.txt", ["--pattern", "zenith", "--exponent", "405", "--step", "5"],
             ["undersamples"]),
            ("hot.txt", ["--pattern", "constant", "--gain", "3"], ["above 1"]),
            ("yagi_x.out", None, []),
            ("dipole.out", None, []),
            ("yagi_y.out", None, ["azimuth 90 deg."]),
        ]
        for name, options, words in cases:
            with self.subTest(table=name):
                if options is not None:
                    self.table(name, *options)
                rc, doc, err = report_json("--sky", "20", "--earth", "290", name)
                self.assertEqual(rc, 0, err)
                warnings = doc["tables"][0]["warnings"]
                self.assertEqual(len(warnings), len(words), warnings)
                for word, warning in zip(words, warnings):
                    self.assertIn(word, warning)
                # Each warning also goes to stderr and into the text as a note.
                rc, out, err = run("--sky", "20", "--earth", "290", name)
                self.assertEqual(err.count(": warning: "), len(words))
                self.assertEqual(out.count(" Warning: "), len(words))

    def test_a_free_space_half_pattern_is_refused(self):
        out = nec2c("half", deck("half sphere in free space", DIPOLE, FREE_DIPOLE,
                                 "RP 0 19 73 1000 0 0 5 5"))
        rc, _, err = run("--sky", "20", "--earth", "290", out)
        self.assertEqual(rc, 4, err)
        self.assertIn("covers only theta 0..90", err)
        self.assertIn("free space", err)

    def test_grounds_charge_what_they_absorb_at_the_earths_temperature(self):
        # Over a ground the upper hemisphere is the whole pattern. A perfect ground absorbs
        # nothing: the average gain is nec2c's efficiency, and at alpha = 0 the pattern sees the
        # sky alone. A real ground takes a share, charged at the earth's temperature.
        vertical = "GW 1 21 0 0 0 0 0 0.5 0.001"
        perfect, real = "GE 1\nGN 1\nEX 0 1 1 0 1 0", "GE 1\nGN 2 0 0 0 13 0.005\nEX 0 1 11 0 1 0"
        lossy = "GE 1\nLD 5 1 0 0 2.0E5\n"
        grounds = [  # (name, wires, ground and source, step, perfect ground)
            ("vertical_1", vertical, perfect, 1, True),
            ("vertical_2", vertical, perfect, 2, True),
            ("vertical_5", vertical, perfect, 5, True),
            ("lossy_vertical", vertical, lossy + perfect[5:], 2, True),
            ("lossy_dipole_real", "GW 1 21 0 -0.5 2 0 0.5 2 0.001", lossy + real[5:], 5, False),
        ]
        for name, wires, tail, step, perfect_ground in grounds:
            with self.subTest(ground=name):
                rp = "RP 0 %d %d 1000 0 0 %d %d" % (90 // step + 1, 360 // step + 1, step, step)
                out = nec2c(name, deck(name, wires, tail, rp))
                with open(out) as f:
                    eta_o = float(re.search(r"EFFICIENCY\s*=\s*([0-9.]+)", f.read()).group(1)) / 100
                totals = []
                for earth in (0, 290, 1000):
                    rc, doc, err = report_json("--sky", "10", "--earth", str(earth), out)
                    self.assertEqual(rc, 0, err)
                    t = doc["tables"][0]
                    self.assertEqual(t["warnings"], [])
                    eta_t = t["average_gain"]
                    self.assertAlmostEqual(t["structure_efficiency"], eta_o, places=4)
                    self.assertEqual(t["total_efficiency"], eta_t)
                    self.assertGreaterEqual(eta_o - eta_t, -0.002)
                    for row in t["rows"]:
                        ground = max(eta_o - eta_t, 0)
                        expected = (eta_t * row["t_pattern_k"] + ground * earth +
                                    (1 - eta_o) * 290)
                        if t["lossless"]:  # an average above 0.999 counts no loss
                            expected = row["t_pattern_k"]
                        self.assertAlmostEqual(row["t_total_k"], expected, delta=0.1)
                    totals.append(t["rows"][0]["t_total_k"])
                    if perfect_ground:
                        self.assertAlmostEqual(eta_t, eta_o, delta=0.002)
                        self.assertAlmostEqual(t["rows"][0]["t_pattern_k"], 10, delta=0.05)
                if not perfect_ground:
                    self.assertLess(eta_o, 0.99)
                    self.assertGreater(eta_o - eta_t, 0.05)
                    # The ground absorbs a good part: the total follows the earth's temperature.
                    self.assertGreater(totals[2] - totals[0], 100)

    def test_nec2c_directive_gains_are_scaled_by_nec2cs_efficiency(self):
        # A lossy dipole (30 ohms in its middle segment) with the RP card's gain-type digit set
        # to power gains and to directive gains: the same antenna, the same temperatures.
        lossy = "GE 0\nLD 0 1 6 6 30 0 0\nEX 0 1 6 0 1 0"
        results = {}
        for kind, xnda in (("power", 1000), ("directive", 1010)):
            out = nec2c(kind, deck("lossy dipole", DIPOLE, lossy,
                                   "RP 0 37 73 %d 0 0 5 5" % xnda))
            rc, doc, err = report_json("--sky", "10", "--earth", "290", out)
            self.assertEqual(rc, 0, err)
            results[kind] = doc["tables"][0]
            _, text, err = run("--sky", "10", "--earth", "290", out)
            # Said in the set's warnings, the text's notes and on stderr, for directive gains.
            said = [any("directive gains" in w for w in results[kind]["warnings"]),
                    "scaled by nec2c's efficiency" in text, "scaled by nec2c's efficiency" in err]
            self.assertEqual(said, [kind == "directive"] * 3)
        with open("power.out") as f:
            eta_o = float(re.search(r"EFFICIENCY\s*=\s*([0-9.]+)", f.read()).group(1)) / 100
        self.assertLess(eta_o, 0.9)
        self.assertAlmostEqual(results["directive"]["average_gain"], eta_o, delta=0.01)
        for power, directive in zip(results["power"]["rows"], results["directive"]["rows"]):
            self.assertAlmostEqual(directive["t_total_k"], power["t_total_k"], delta=0.1)

    def test_damaged_table_lines_are_warned_and_read_as_the_calculator_reads_them(self):
        # An isotropic table (0 dBi everywhere, on a 5-degree grid: blocks of 3 + 73 lines):
        # a gain field of words reads as 0 dBi and a wrong azimuth label is passed over, so the
        # rows stay the clean table's; each kind warns once, naming its first line.
        with open(self.table("clean.txt", "--pattern", "isotropic", "--step", "5")) as f:
            lines = f.read().split("\n")

        def damaged(name, edits):
            copy = list(lines)
            for number, edit in edits:
                copy[number - 1] = edit(copy[number - 1])
            with open(name, "w") as f:
                f.write("\n".join(copy))
            return name

        words = lambda line: "abc def oops!"
        label = lambda line: "  7" + line[3:]
        cases = [  # (table, warnings' words)
            ("clean.txt", []),
            (damaged("words.txt", [(20, words), (300, words)]),
             ["line 20: a gain field that is no number", "(and 1 more such lines)",
              "line 20: the azimuth label \"abc\" stands where theta 180 has azimuth 35"]),
            (damaged("label.txt", [(100, label)]),
             ["line 100: the azimuth label \"7\" stands where theta 175 has azimuth 55"]),
        ]
        _, clean, _ = report_json("--sky", "20", "--earth", "290", "clean.txt")
        for name, expected in cases:
            with self.subTest(table=name):
                rc, doc, err = report_json("--sky", "20", "--earth", "290", name)
                self.assertEqual(rc, 0, err)
                warnings = " | ".join(doc["tables"][0]["warnings"])
                for word in expected:
                    self.assertIn(word, warnings)
                self.assertEqual(len(doc["tables"][0]["warnings"]), 0 if not expected else
                                 1 + (name == "words.txt"))
                self.assertEqual(doc["tables"][0]["rows"], clean["tables"][0]["rows"])
        # A table cut short names the line where it stops.
        with open("cut.txt", "w") as f:
            f.write("\n".join(lines[:500]))
        rc, _, err = run("--sky", "20", "--earth", "290", "cut.txt")
        self.assertEqual(rc, 4, err)
        self.assertIn("the table stops at line 500, after data lines of the theta block of 150 "
                      "degrees", err)

    def test_several_patterns_at_one_frequency_use_the_finest_whole_one(self):
        two = nec2c("two", deck("two patterns", DIPOLE, FREE_DIPOLE,
                                "RP 0 37 73 1000 0 0 5 5\nRP 0 61 121 1000 0 0 3 3"))
        rc, doc, err = report_json("--sky", "20", "--earth", "290", two)
        self.assertEqual(rc, 0, err)
        self.assertEqual(len(doc["tables"]), 1)
        t = doc["tables"][0]
        self.assertEqual(t["grid_step_deg"], 3)
        self.assertEqual(len(t["warnings"]), 1)
        self.assertIn("2 radiation patterns at this frequency", t["warnings"][0])

    def test_what_is_wrong_is_named(self):
        base = nec2c("five", deck("dipole every 5 degrees", DIPOLE, FREE_DIPOLE,
                                  "RP 0 37 73 1000 0 0 5 5"))
        with open(base) as f:
            lines = f.read().split("\n")
        first = next(k for k, l in enumerate(lines) if "RADIATION PATTERNS" in l) + 6
        # 100 directions missing from the middle: a count, not a grid that is not allowed.
        with open("missing.out", "w") as f:
            f.write("\n".join(lines[:first + 500] + lines[first + 600:]))
        # A gain that is no number.
        nan = list(lines)
        words = nan[first + 20].split()
        nan[first + 20] = " ".join(words[:4] + ["nan"] + words[5:])
        with open("nan.out", "w") as f:
            f.write("\n".join(nan))
        cases = [
            ("missing.out", 4, "gives 2601 of the 2701 directions of its 5-degree grid"),
            ("nan.out", 4, "line %d: the total gain nan is not a finite number" % (first + 21)),
        ]
        for name, code, message in cases:
            with self.subTest(table=name):
                rc, _, err = run("--sky", "20", "--earth", "290", name)
                self.assertEqual(rc, code, err)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
