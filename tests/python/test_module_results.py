"""The module's numbers against tervala-report's: every table of the report's stored JSON runs
read and evaluated from Python, each set's JSON text found verbatim in the stored output and its
attributes equal to the members; patterns made of arrays giving the same sets as the files they
came from; fields normalised against the analytic directivity of a short dipole; threads giving
what one thread gives."""
import json
import math
import os
import shutil
import sys
import tempfile
import threading
import unittest

import numpy as np

import tervala

sys.path.insert(0, os.environ["TERVALA_CLI_TESTS_DIR"])
import test_report_golden as golden  # noqa: E402  (the report's own golden inputs and runs)

JSON_RUNS = [(run, args, "plain") for run, args in golden.RUNS if "--json" in args]
JSON_RUNS += [(run, args, "features") for run, args in golden.FEATURE_RUNS if "--json" in args]


def keywords(args):
    """The command line's computation options as evaluate's keywords, values as written."""
    taken = {}
    skip_value = {"--jobs", "--plot", "--html"}
    k = 0
    while k < len(args):
        name = args[k]
        if name in ("--json", "--csv"):
            k += 1
            continue
        if name not in skip_value:
            value = args[k + 1]
            if name == "--sky-table":
                taken["sky"] = value
            else:
                key = name[2:].replace("-", "_")
                taken[key] = value if key in ("tilt", "integration", "sky_model") else float(value)
        k += 2
    return taken


def expected_rows(rows, name):
    return np.array([math.nan if r.get(name) is None else r[name] for r in rows])


class golden_runs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_python_golden_")
        cls.plain = golden.make_tables(cls.folder)
        cls.features = golden.FEATURE_TABLES + golden.make_feature_inputs(cls.folder)
        os.chdir(cls.folder)  # the report ran there: the sets carry the names as given

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.folder)

    def sets_of(self, tables, options):
        """What Python makes of the tables: a Result or the InputError, set by set."""
        made = []
        for name in tables:
            patterns = iter(tervala.read(name))
            while True:
                try:
                    p = next(patterns)
                except StopIteration:
                    break
                except tervala.InputError as e:
                    made.append((name, e))
                    continue
                made.append((name, tervala.evaluate(p, **options)))
        return made

    def test_every_stored_json_set_is_evaluate_on_read(self):
        for run, args, kind in JSON_RUNS:
            with open(os.path.join(golden.GOLDEN, run + ".out"), encoding="utf-8") as f:
                text = f.read()
            stored = json.loads(text)["tables"]
            made = self.sets_of(self.plain if kind == "plain" else self.features,
                                keywords(args))
            self.assertEqual(len(made), len(stored), run)
            for (name, got), want in zip(made, stored):
                with self.subTest(run=run, table=want["table"], f=want.get("frequency_mhz")):
                    self.assertEqual(name, want["table"])
                    if isinstance(got, tervala.InputError):
                        self.assertIsInstance(got, ValueError)
                        self.assertEqual((got.message, got.exit_code),
                                         (want["message"], want["exit_code"]))
                        continue
                    # Bit for bit: the set's text stands in the report's output as it is.
                    self.assertIn("\n    " + got.to_json(), text)
                    self.assertEqual(got.as_dict(), want)
                    for member, value in want.items():
                        if member != "rows":
                            self.assertEqual(getattr(got, member), value, member)
                    for member in want.get("rows", [{}])[0]:
                        np.testing.assert_array_equal(got.rows[member],
                                                      expected_rows(want["rows"], member))

    def test_arrays_of_a_table_give_the_tables_result(self):
        options = keywords(golden.FEATURE_RUNS[2][1])
        for table, short in [("zenith_comma.txt", False), ("coarse3.txt", False),
                             ("coarse5.txt", True), ("horizon.txt", True)]:
            with self.subTest(table=table, phi_one_step_short=short):
                p = next(iter(tervala.read(table)))
                gains = p.gains[:, :-1] if short else p.gains
                phi = p.phi_deg[:-1] if short else p.phi_deg
                q = tervala.Pattern.from_arrays(p.theta_deg, phi, gains, name=table)
                self.assertEqual((q.max_gain_db, q.max_theta_deg, q.max_phi_deg),
                                 (p.max_gain_db, p.max_theta_deg, p.max_phi_deg))
                # The same set but for what the input was.
                arrays = tervala.evaluate(q, **options).to_json()
                self.assertIn('"input_format": "arrays"', arrays)
                self.assertEqual(arrays.replace('"input_format": "arrays"',
                                                '"input_format": "fftab"', 1),
                                 tervala.evaluate(p, **options).to_json())


class patterns_of_fields(unittest.TestCase):
    @staticmethod
    def short_dipole(scale, step=2.0):
        theta = np.arange(0, 180 + step / 2, step)
        phi = np.arange(0, 360, step)
        e_theta = scale * np.sin(np.radians(theta))[:, None] * np.ones(phi.size) * (1 + 1j)
        return theta, phi, e_theta, np.zeros_like(e_theta)

    def test_fields_become_the_analytic_directivity_times_the_efficiency(self):
        # A short dipole's directivity is 1.5 (1.76 dBi) on its equator; the fields' power
        # is normalised so that the average gain is the efficiency.
        for efficiency, integration in [(1, "accurate"), (0.8, "accurate"), (0.5, "classic")]:
            with self.subTest(efficiency=efficiency, integration=integration):
                p = tervala.Pattern.from_fields(*self.short_dipole(3e-3), frequency_mhz=300)
                self.assertEqual(p.unit, "field_power_db")
                r = tervala.evaluate(p, sky=10, earth=290, efficiency=efficiency,
                                     integration=integration)
                self.assertAlmostEqual(r.average_gain, efficiency, places=6)
                self.assertAlmostEqual(r.max_gain_dbi, 10 * math.log10(1.5 * efficiency),
                                       places=2)
                self.assertEqual(r.max_elevation_deg, 0)

    def test_the_fields_unit_does_not_matter(self):
        one = tervala.Pattern.from_fields(*self.short_dipole(1.0))
        other = tervala.Pattern.from_fields(*self.short_dipole(1e5))
        # The same up to the rounding of the power's logarithm.
        np.testing.assert_allclose(tervala.evaluate(one, sky=10, earth=290).rows["g_over_t_db"],
                                   tervala.evaluate(other, sky=10, earth=290).rows["g_over_t_db"],
                                   rtol=1e-13)


class views_and_threads(unittest.TestCase):
    def test_gains_are_a_read_only_view_that_keeps_its_pattern(self):
        theta, phi = np.arange(0, 181, 5.0), np.arange(0, 360, 5.0)
        gains = np.cos(np.radians(theta))[:, None] * np.ones(phi.size)
        view = tervala.Pattern.from_arrays(theta, phi, gains).gains
        self.assertFalse(view.flags.writeable)
        with self.assertRaises(ValueError):
            view[0, 0] = 1
        # The pattern's own phi 360 column is phi 0 again; the view outlives the Pattern.
        np.testing.assert_array_equal(view[:, :-1], gains)
        np.testing.assert_array_equal(view[:, -1], gains[:, 0])

    def test_threads_give_what_one_thread_gives(self):
        theta, phi = np.arange(0, 181, 2.0), np.arange(0, 360, 2.0)
        patterns = [tervala.Pattern.from_arrays(
            theta, phi, 10 * np.log10(1e-3 + (n + 1) * np.cos(np.radians(theta / 2))[:, None] ** n)
            * np.ones(phi.size)) for n in range(1, 9)]
        alone = [tervala.evaluate(p, sky=20, earth=290).to_json() for p in patterns]
        together = [None] * len(patterns)

        def work(k):
            for _ in range(3):
                together[k] = tervala.evaluate(patterns[k], sky=20, earth=290).to_json()

        threads = [threading.Thread(target=work, args=(k,)) for k in range(len(patterns))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(together, alone)


if __name__ == "__main__":
    unittest.main()
