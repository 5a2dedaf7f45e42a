"""tervala-report's physics beyond the calculator's tilt, each figure against a model written
here: the rotated horizon against a numerical integral of the pattern (analytic lobes and a
nec2c yagi), the turn of a pattern to its boresight, the feed loss in the Friis chain, the loss
temperature, and the effective area and SEFD."""
import json
import math
import os
import subprocess
import unittest

import numpy as np

from report_fixtures import YAGI_X, YAGI_Y, in_temporary_folder, nec2c

REPORT = os.environ["TERVALA_REPORT"]
GEN = os.environ["TERVALA_FFTAB_GEN"]

ALPHAS = list(range(0, 91, 5))
T_SKY, T_EARTH = 10.0, 290.0

YAGI = """CM 3-element yagi, 146 MHz, free space
CE
{wires}
GE 0
EX 0 2 6 0 1 0
FR 0 1 0 0 146 0
RP 0 181 361 1000 0 0 1 1
EN
"""


def run_json(*args):
    p = subprocess.run([REPORT, "--json", *args], capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        raise AssertionError("exit %d: %s" % (p.returncode, p.stderr))
    return json.loads(p.stdout)


def rotated_model(linear_gain, alpha_deg, facing_deg=0.0):
    """T_pattern and the earth fraction of a pattern (linear gain of theta, phi in radians, on
    arrays) under a horizon rotated by alpha about the 90/270 axis, facing `facing_deg`: a
    midpoint sum over 0.1 x 0.25 degree cells."""
    theta = np.radians(np.arange(0.05, 180, 0.1))[:, None]
    phi = np.radians(np.arange(0.125, 360, 0.25))[None, :]
    a = math.radians(alpha_deg)
    g = linear_gain(theta, phi) * np.sin(theta)
    above = (np.cos(theta) * math.cos(a) +
             np.sin(theta) * np.cos(phi - math.radians(facing_deg)) * math.sin(a)) > 0
    sky, earth = g[above].sum(), g[~above].sum()
    return (sky * T_SKY + earth * T_EARTH) / (sky + earth), earth / (sky + earth)


def zenith_lobe(n):
    return lambda t, p: np.where(t < math.pi / 2, np.cos(np.minimum(t, math.pi / 2)) ** n, 0) + 0 * p


def horizon_lobe(n):
    """fftab_gen's horizon lobe: cos^n of the angle from the horizon direction at azimuth 0."""
    return lambda t, p: np.maximum(np.sin(t) * np.cos(p), 0) ** n


def table_gain(path):
    """The linear gain of a nec2c output's 1-degree pattern, bilinear between its nodes."""
    gains = np.full((181, 361), -999.99)
    with open(path) as f:
        lines = f.read().split("\n")
    start = next(k for k, l in enumerate(lines) if "RADIATION PATTERNS" in l) + 5
    for line in lines[start:start + 65341]:
        w = line.split()
        gains[int(float(w[0])), int(float(w[1]))] = float(w[4])
    linear = 10 ** (gains / 10)

    def gain(t, p):
        td, pd = np.degrees(t) + 0 * p, np.degrees(p) + 0 * t
        i, j = np.floor(td).astype(int), np.floor(pd).astype(int)
        u, v = td - i, pd - j
        i1, j1 = np.minimum(i + 1, 180), np.minimum(j + 1, 360)
        return ((1 - u) * (1 - v) * linear[i, j] + u * (1 - v) * linear[i1, j] +
                (1 - u) * v * linear[i, j1] + u * v * linear[i1, j1])
    return gain


class report_physics(in_temporary_folder):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        subprocess.run([GEN, "-o", "zen4.txt", "--pattern", "zenith", "--exponent", "4"],
                       check=True)
        subprocess.run([GEN, "-o", "hor6.txt", "--pattern", "horizon", "--exponent", "6",
                        "--step", "2"], check=True)
        for name, wires in (("yagi_x", YAGI_X), ("yagi_y", YAGI_Y)):
            nec2c(name, YAGI.format(wires=wires))

    def test_the_rotated_horizon_follows_a_numerical_model(self):
        cases = [  # (table, options, model gain, facing)
            ("zen4.txt", [], zenith_lobe(4), 0),
            ("hor6.txt", [], horizon_lobe(6), 0),
            ("yagi_x.out", [], table_gain("yagi_x.out"), 0),
            # The yagi toward azimuth 90, turned so that its beam rises.
            ("yagi_y.out", ["--boresight-azimuth", "90"], table_gain("yagi_y.out"), 90),
        ]
        for name, options, gain, facing in cases:
            with self.subTest(table=name):
                doc = run_json("--sky", str(T_SKY), "--earth", str(T_EARTH), "--tilt", "rotated",
                               *options, name)
                self.assertEqual(doc["tilt"], "rotated")
                t = doc["tables"][0]
                self.assertEqual(t["warnings"], [])
                for row in t["rows"]:
                    expected, fraction = rotated_model(gain, row["alpha_deg"], facing)
                    self.assertAlmostEqual(row["t_pattern_k"], expected, delta=0.05,
                                           msg="alpha %d" % row["alpha_deg"])
                    self.assertAlmostEqual(row["earth_fraction"], fraction, delta=2e-4)
                    self.assertAlmostEqual(row["t_pattern_sky_k"] + row["t_pattern_earth_k"],
                                           row["t_pattern_k"], delta=1e-9)

    def test_at_alpha_zero_the_rotated_horizon_is_the_stepped_one(self):
        for name in ("zen4.txt", "hor6.txt", "yagi_x.out"):
            with self.subTest(table=name):
                rows = {}
                for tilt in ("rotated", "stepped"):
                    p = subprocess.run([REPORT, "--sky", "10", "--earth", "290", "--tilt", tilt,
                                        "--integration", "accurate", name],
                                       capture_output=True, text=True, check=True)
                    rows[tilt] = [l for l in p.stdout.splitlines() if l.startswith("       0 ")]
                self.assertEqual(len(rows["rotated"]), 1)
                self.assertEqual(rows["rotated"], rows["stepped"])
        # Under a sky that varies, both look each direction up by its true elevation: at
        # alpha = 0 and 90, where their boundaries are one, they see the same sky.
        with open("warm_horizon.sky", "w") as f:
            f.write("0 120\n5 40.5\n20 12\n90 4\n")
        for name in ("zen4.txt", "hor6.txt", "yagi_x.out"):
            with self.subTest(table=name, sky="table"):
                rows = {}
                for tilt in ("rotated", "stepped"):
                    rows[tilt] = run_json("--sky-table", "warm_horizon.sky", "--earth", "290",
                                          "--tilt", tilt, "--integration", "accurate",
                                          name)["tables"][0]["rows"]
                for k in (0, -1):
                    self.assertAlmostEqual(rows["stepped"][k]["t_pattern_k"],
                                           rows["rotated"][k]["t_pattern_k"], delta=0.01)
        p = subprocess.run([REPORT, "--sky", "10", "--earth", "290", "--tilt", "rotated",
                            "--integration", "classic", "zen4.txt"], capture_output=True,
                           text=True)
        self.assertEqual(p.returncode, 2)
        self.assertIn("--integration classic is refused", p.stderr)

    def test_a_turn_to_the_boresight_makes_a_yagi_toward_azimuth_90_rise(self):
        along_x = run_json("--sky", "10", "--earth", "290", "yagi_x.out")["tables"][0]
        unturned = run_json("--sky", "10", "--earth", "290", "yagi_y.out")["tables"][0]
        for turn in ("90", "max"):
            with self.subTest(turn=turn):
                turned = run_json("--sky", "10", "--earth", "290", "--boresight-azimuth", turn,
                                  "yagi_y.out")["tables"][0]
                self.assertEqual(turned["boresight_azimuth_deg"], 90)
                self.assertEqual(turned["warnings"], [])
                for a, b in zip(turned["rows"], along_x["rows"]):
                    self.assertAlmostEqual(a["t_pattern_k"], b["t_pattern_k"], delta=0.05)
        # Unturned, the tilt passes the beam by: it stays at the horizon, far warmer.
        self.assertGreater(unturned["rows"][9]["t_pattern_k"],
                           along_x["rows"][9]["t_pattern_k"] + 50)
        p = subprocess.run([REPORT, "--sky", "10", "--earth", "290", "--boresight-azimuth", "2.5",
                            "yagi_y.out"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 2)
        self.assertIn("not on the pattern's 1-degree grid", p.stderr)

    def test_the_sky_model_gives_each_frequency_of_a_sweep_its_own_sky(self):
        sweep = os.path.join(os.environ["TERVALA_TEST_DATA_DIR"], "nec", "dipole_sweep.nec")
        subprocess.run(["nec2c", "-i", sweep, "-o", "sweep.out"], check=True, capture_output=True)
        doc = run_json("--sky-model", "itu", "--earth", "290", "sweep.out")
        self.assertEqual(doc["sky_model"], {"name": "itu", "water_vapour_g_m3": 7.5})
        zeniths = []
        for t in doc["tables"]:
            profile = t["sky_profile_k"]
            self.assertEqual((profile[0][0], profile[-1][0]), (0, 90))
            # Galactic at VHF/UHF: hundreds of kelvin at the zenith, falling with frequency,
            # warmer toward the horizon through the atmosphere's emission.
            galactic = 290 * 10 ** ((52 - 23 * math.log10(t["frequency_mhz"])) / 10)
            self.assertAlmostEqual(profile[-1][1], galactic + 2.725, delta=0.05 * galactic)
            self.assertGreater(profile[0][1], profile[-1][1])
            zeniths.append(profile[-1][1])
            # The sky the rows see lies within the profile.
            for row in t["rows"]:
                self.assertTrue(profile[-1][1] - 1e-6 <= row["t_sky_k"] <= profile[0][1] + 1e-6)
        self.assertEqual(zeniths, sorted(zeniths, reverse=True))
        # An input without a frequency takes the one given, and needs one.
        doc = run_json("--sky-model", "itu", "--earth", "290", "--frequency", "10000", "zen4.txt")
        sky = doc["tables"][0]["sky_profile_k"]
        self.assertTrue(3 < sky[-1][1] < 9 and 50 < sky[0][1] < 200, (sky[0], sky[-1]))
        p = subprocess.run([REPORT, "--sky-model", "itu", "--earth", "290", "zen4.txt"],
                           capture_output=True, text=True)
        self.assertEqual(p.returncode, 2)
        self.assertIn("needs a frequency", p.stderr)

    def test_an_input_s_own_frequency_wins_over_the_one_given_with_a_warning(self):
        sweep = os.path.join(os.environ["TERVALA_TEST_DATA_DIR"], "nec", "dipole_sweep.nec")
        subprocess.run(["nec2c", "-i", sweep, "-o", "sweep.out"], check=True, capture_output=True)
        options = ["--json", "--sky-model", "itu", "--earth", "290", "--rx-nf", "1"]
        own = run_json(*options[1:], "sweep.out")
        p = subprocess.run([REPORT, *options, "--frequency", "1420", "sweep.out"],
                           capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        given = json.loads(p.stdout)["tables"]
        self.assertEqual([t["frequency_mhz"] for t in given], [280, 300, 320])
        for t, o in zip(given, own["tables"]):
            # Each set keeps its own sky and its own wavelength's effective area.
            self.assertEqual(t["sky_profile_k"], o["sky_profile_k"])
            wavelength = 299792458 / (t["frequency_mhz"] * 1e6)
            area = 10 ** (t["max_gain_dbi"] / 10) * wavelength ** 2 / (4 * math.pi)
            self.assertAlmostEqual(t["effective_area_m2"], area, delta=area * 1e-6)
            self.assertEqual([r["sefd_jy"] for r in t["rows"]], [r["sefd_jy"] for r in o["rows"]])
            self.assertEqual(sum("--frequency 1420" in w for w in t["warnings"]), 1, t["warnings"])
        # Told once for the input on stderr, not once per set.
        self.assertEqual(p.stderr.count("--frequency 1420"), 1, p.stderr)
        # The frequency the input gives, given again, says nothing.
        p = subprocess.run([REPORT, *options, "--frequency", "146", "yagi_x.out"],
                           capture_output=True, text=True)
        self.assertNotIn("--frequency", p.stderr)

    def test_the_efficiency_is_not_used_for_gains_with_a_warning(self):
        plain = run_json("--sky", "10", "--earth", "290", "zen4.txt")["tables"][0]
        p = subprocess.run([REPORT, "--json", "--sky", "10", "--earth", "290", "--efficiency",
                            "0.5", "zen4.txt"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        t = json.loads(p.stdout)["tables"][0]
        self.assertEqual(t["rows"], plain["rows"])
        self.assertTrue(any("--efficiency 0.5 is not used" in w for w in t["warnings"]))
        self.assertEqual(p.stderr.count("--efficiency 0.5 is not used"), 1, p.stderr)
        p = subprocess.run([os.environ["TERVALA_TO_FFTAB"], "--efficiency", "0.5", "zen4.txt",
                            "zen4_copy.txt"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertIn("--efficiency 0.5 is not used", p.stderr)
        # Fields of an isotropic radiator (15-degree steps) take it: their average gain is E.
        with open("iso.ffd", "w") as f:
            f.write("0 180 13\n0 360 25\nFrequencies 1\nFrequency 146000000\n" +
                    "1 0 0 0\n" * (13 * 25))
        p = subprocess.run([REPORT, "--json", "--sky", "10", "--earth", "290", "--efficiency",
                            "0.5", "iso.ffd"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertAlmostEqual(json.loads(p.stdout)["tables"][0]["average_gain"], 0.5, delta=1e-6)
        self.assertNotIn("is not used", p.stderr)

    def test_the_line_by_line_sky_and_its_conditions(self):
        # 60 GHz is opaque: the horizon is the air at the ground (288.15 K, 1.4 K less as a
        # noise temperature); the approximate model stops at T_atm = 1.12 Ts - 50 = 272.7 K.
        def horizon(*options):
            doc = run_json("--earth", "290", "--frequency", "60000", *options, "zen4.txt")
            return doc, doc["tables"][0]["sky_profile_k"][0][1]

        doc, line_by_line = horizon("--sky-model", "itu")
        self.assertEqual(doc["sky_model"], {"name": "itu", "water_vapour_g_m3": 7.5})
        self.assertAlmostEqual(line_by_line, 286.7, delta=0.5)
        doc, annex2 = horizon("--sky-model", "itu-annex2")
        self.assertEqual(doc["sky_model"], {"name": "itu-annex2", "water_vapour_g_m3": 7.5})
        self.assertAlmostEqual(annex2, 272.7, delta=0.5)
        # The site's own air sets it; a warmer site, a warmer horizon.
        doc, warm = horizon("--sky-model", "itu", "--surface-temperature", "300",
                            "--site-height", "500")
        self.assertEqual(doc["sky_model"]["surface_temperature_k"], 300)
        self.assertEqual(doc["sky_model"]["site_height_m"], 500)
        self.assertAlmostEqual(warm, 298.6, delta=0.5)
        # Without the atmosphere and with a galactic temperature of its own, the zenith is that
        # temperature scaled from its reference frequency, plus the background.
        doc = run_json("--sky-model", "itu", "--atmosphere", "none", "--galactic-temp", "100",
                       "--galactic-reference-mhz", "100", "--spectral-index", "-2.5",
                       "--frequency", "200", "--earth", "290", "zen4.txt")
        self.assertAlmostEqual(doc["tables"][0]["sky_profile_k"][-1][1],
                               100 * 2 ** -2.5 + 2.725, delta=0.01)
        # Refusals: a frequency outside 10 MHz to 1,000 GHz, an option of the line-by-line model
        # with another sky, a scaling without its temperature, an atmosphere it does not know.
        for options, words in [
                (["--sky-model", "itu", "--frequency", "1000001"], "10 MHz to 1,000 GHz"),
                (["--sky-model", "itu", "--frequency", "9"], "10 MHz to 1,000 GHz"),
                (["--sky", "10", "--site-height", "100"], "--site-height needs --sky-model itu"),
                (["--sky-model", "itu-annex2", "--atmosphere", "low-latitude"],
                 "--atmosphere needs --sky-model itu"),
                (["--sky-model", "itu", "--spectral-index", "-2"], "scale --galactic-temp"),
                (["--sky-model", "itu", "--atmosphere", "tropical"], "--atmosphere is global")]:
            with self.subTest(options=options):
                p = subprocess.run([REPORT, *options, "--earth", "290", "zen4.txt"],
                                   capture_output=True, text=True)
                self.assertEqual(p.returncode, 2)
                self.assertIn(words, p.stderr)

    def test_rain_and_cloud_add_rows_and_leave_the_clear_ones(self):
        options = ["--sky-model", "itu", "--earth", "290", "--frequency", "12000"]
        clear = run_json(*options, "zen4.txt")["tables"][0]
        self.assertNotIn("with_rain", clear)
        doc = run_json(*options, "--rain-rate", "25", "--cloud-liquid", "0.5", "zen4.txt")
        self.assertEqual(doc["sky_model"]["rain_rate_mm_h"], 25)
        self.assertEqual(doc["sky_model"]["rain_polarisation_tau_deg"], 45)
        table = doc["tables"][0]
        self.assertEqual((table["rows"], table["sky_profile_k"]),
                         (clear["rows"], clear["sky_profile_k"]))
        wet = table["with_rain"]
        self.assertEqual((wet["rain_rate_mm_h"], wet["cloud_liquid_kg_m2"]), (25, 0.5))
        self.assertEqual([p[0] for p in wet["sky_profile_k"]],
                         [p[0] for p in clear["sky_profile_k"]])
        # Rain at every elevation adds tens of kelvin at 12 GHz; never above the air's 288 K.
        for dry, rainy in zip(clear["sky_profile_k"], wet["sky_profile_k"]):
            self.assertTrue(dry[1] + 50 < rainy[1] < 288.15, (dry, rainy))
        for dry, rainy in zip(clear["rows"], wet["rows"]):
            self.assertEqual(dry["alpha_deg"], rainy["alpha_deg"])
            self.assertLess(rainy["g_over_t_db"], dry["g_over_t_db"])
        # The text shows the same rows in a second block headed by the rain and cloud.
        text = subprocess.run([REPORT, *options, "--rain-rate", "25", "--cloud-liquid", "0.5",
                               "zen4.txt"], capture_output=True, text=True, check=True).stdout
        lines = text.splitlines()
        heading = lines.index(" With rain 25 mm/h and cloud 0.5 kg/m2:")
        # The heading, the sky's two lines (T_sky, T_earth), the column heads and 19 rows.
        self.assertEqual(len(lines) - heading, 1 + 3 + 19)
        self.assertTrue(lines[heading + 4].startswith("       0 "))

    def test_feed_loss_loss_temperature_effective_area_and_sefd(self):
        k_boltzmann, jansky = 1.380649e-23, 1e-26

        def noise(figure_db):
            return 290 * (10 ** (figure_db / 10) - 1)
        cases = [  # (options, L_f, T_feed, T_lna, G_lna, L, T_line, T_rx)
            (["--feed-loss", "0.1"], 10 ** 0.01, 290, 0, 1, 1, 0, 0),
            (["--feed-loss", "0.3", "--feed-temp", "40", "--lna-nf", "0.5", "--lna-gain", "30",
              "--line-loss", "2", "--line-temp", "300", "--rx-nf", "6"],
             10 ** 0.03, 40, noise(0.5), 1000, 10 ** 0.2, 300, noise(6)),
        ]
        for options, lf, t_feed, t_lna, g_lna, loss, t_line, t_rx in cases:
            with self.subTest(options=options):
                doc = run_json("--sky", "5", "--earth", "290", "--loss-temp", "250", *options,
                               "yagi_x.out")
                self.assertEqual(doc["loss_temperature_k"], 250)
                t = doc["tables"][0]
                eta = t["average_gain"]
                self.assertAlmostEqual(t["t_loss_k"], 250 * (1 - eta) / eta, delta=1e-9)
                wavelength = 299792458 / 146e6  # the yagi's own frequency
                area = 10 ** (t["max_gain_dbi"] / 10) * wavelength ** 2 / (4 * math.pi)
                self.assertAlmostEqual(t["effective_area_m2"], area, delta=area * 1e-6)
                for row in t["rows"]:
                    t_sys = (row["t_total_k"] + (lf - 1) * t_feed + lf * t_lna +
                             lf * (loss - 1) * t_line / g_lna + lf * loss * t_rx / g_lna)
                    self.assertAlmostEqual(row["t_sys_k"], t_sys, delta=0.01)
                    sefd = 2 * k_boltzmann * row["t_sys_k"] / area / jansky
                    self.assertAlmostEqual(row["sefd_jy"], sefd, delta=sefd * 1e-3)
        # With a cold sky, 0.1 dB of feed loss adds about 6.7 K.
        plain = run_json("--sky", "5", "--earth", "290", "--rx-nf", "0", "yagi_x.out")
        fed = run_json("--sky", "5", "--earth", "290", "--feed-loss", "0.1", "yagi_x.out")
        added = fed["tables"][0]["rows"][0]["t_sys_k"] - plain["tables"][0]["rows"][0]["t_sys_k"]
        self.assertAlmostEqual(added, 290 * (10 ** 0.01 - 1), delta=0.01)


if __name__ == "__main__":
    unittest.main()
