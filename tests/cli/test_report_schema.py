"""tervala-report --json against docs/report.schema.json: runs of every kind (plain, a receiving
system, a sky table, the sky model at a frequency, a nec2c sweep and a run over a ground, the other
tilt and rule, tables that fail and tables that warn) must validate, the schema must declare every
member the writer emits (its objects admit no others), and every member it declares must turn up
in one of the runs, so that a member the writer no longer writes is noticed too."""
import json
import os
import subprocess
import unittest

from jsonschema import Draft202012Validator

from report_fixtures import in_temporary_folder

REPORT = os.environ["TERVALA_REPORT"]
GEN = os.environ["TERVALA_MALFORMED_GEN"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]
SCHEMA = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "report.schema.json")

TABLES = {  # name: fftab_gen options
    "zenith.txt": ["--pattern", "zenith", "--exponent", "4", "--efficiency", "0.8"],
    "iso.txt": ["--pattern", "isotropic"],
    "coarse5.txt": ["--pattern", "horizon", "--exponent", "3", "--step", "5"],
    # More gain than the sphere holds: a warning.
    "hot.txt": ["--pattern", "constant", "--gain", "3"],
    "cut.txt": ["--pattern", "zenith", "--drop-last", "1"],
    "wrong_grid.txt": ["--zero-labels"],
}
SYSTEM = ["--feed-loss", "0.2", "--lna-nf", "0.4", "--lna-gain", "30", "--line-loss", "0.5",
          "--line-temp", "300", "--rx-nf", "6"]
INPUTS = ["zenith.txt", "iso.txt", "coarse5.txt", "hot.txt", "cut.txt", "wrong_grid.txt",
          "notes.txt", "missing.txt", "sweep.out", "ground.out"]
RUNS = [  # (what, arguments before the inputs, inputs)
    ("plain", ["--sky", "10", "--earth", "290"], INPUTS),
    ("receiving system, turned", ["--sky", "10", "--earth", "290", *SYSTEM, "--loss-temp", "300",
                                  "--boresight-azimuth", "90"], ["zenith.txt", "sweep.out"]),
    ("sky table, rotated", ["--sky-table", "sky.txt", "--earth", "290", "--tilt", "rotated",
                            "--boresight-azimuth", "max"], ["zenith.txt", "ground.out"]),
    ("sky model at a frequency", ["--sky-model", "itu", "--water-vapour", "10", "--frequency",
                                  "1420", "--earth", "290", *SYSTEM, "--integration", "accurate"],
     ["zenith.txt", "sweep.out"]),
    ("line-by-line sky in its own conditions",
     ["--sky-model", "itu", "--atmosphere", "mid-latitude-summer", "--site-height", "350",
      "--surface-temperature", "300", "--surface-pressure", "980", "--galactic-temp", "30",
      "--galactic-reference-mhz", "408", "--spectral-index", "-2.6", "--frequency", "144",
      "--earth", "290"], ["zenith.txt"]),
    ("line-by-line sky under rain and cloud",
     ["--sky-model", "itu", "--rain-rate", "25", "--rain-polarisation", "vertical",
      "--rain-height", "3", "--cloud-liquid", "0.5", "--frequency", "12000", "--earth", "290",
      *SYSTEM], ["zenith.txt"]),
    ("approximate sky model", ["--sky-model", "itu-annex2", "--frequency", "1420", "--earth",
                               "290"], ["zenith.txt"]),
    ("no G/T", ["--sky", "0", "--earth", "0"], ["iso.txt"]),
]


def members(schema, kind):
    return set(schema["$defs"][kind]["properties"]) if kind else set(schema["properties"])


def emitted(document, seen):
    """Adds every member of the document to seen, by the kind of object that holds it."""
    seen.setdefault("", set()).update(document)
    for part in ("receiving_system", "sky_model"):
        if part in document:
            seen.setdefault(part, set()).update(document[part])
    for table in document["tables"]:
        seen.setdefault("result_set", set()).update(table)
        for row in table.get("rows", []):
            seen.setdefault("row", set()).update(row)


class report_schema(in_temporary_folder):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for name, options in TABLES.items():
            subprocess.run([GEN, "-o", name, *options], check=True)
        with open("notes.txt", "w") as f:
            f.write("".join("Notes on the antenna, line %d.\n" % k for k in range(40)))
        with open("sky.txt", "w") as f:
            f.write("# elevation kelvin\n0 200\n10 30\n90 4\n")
        with open(os.path.join(DATA, "nec", "dipole_sweep.nec")) as f:
            sweep = f.read()
        with open(os.path.join(DATA, "nec", "yagi.nec")) as f:
            ground = f.read().replace("RP 0 181 361 1000 0 0 1 1", "RP 0 19 73 1000 0 0 5 5")
        for name, deck in (("sweep", sweep), ("ground", ground)):
            with open(name + ".nec", "w") as f:
                f.write(deck)
            subprocess.run(["nec2c", "-i", name + ".nec", "-o", name + ".out"], check=True,
                           capture_output=True)
        with open(SCHEMA, encoding="utf-8") as f:
            cls.schema = json.load(f)
        Draft202012Validator.check_schema(cls.schema)

    def test_every_run_validates_and_the_schema_names_exactly_what_is_written(self):
        validator = Draft202012Validator(self.schema)
        seen = {}
        for what, arguments, inputs in RUNS:
            with self.subTest(run=what):
                run = subprocess.run([REPORT, "--json", *arguments, *inputs],
                                     capture_output=True, text=True)
                self.assertIn(run.returncode, (0, 3, 4, 5, 6), run.stderr)
                document = json.loads(run.stdout)
                errors = ["%s: %s" % ("/".join(map(str, e.absolute_path)), e.message)
                          for e in validator.iter_errors(document)]
                self.assertEqual(errors, [])
                emitted(document, seen)
        for kind in ("", "receiving_system", "sky_model", "result_set", "row"):
            with self.subTest(kind=kind or "head"):
                self.assertEqual(members(self.schema, kind) - seen.get(kind, set()), set(),
                                 "declared but written by none of the runs")

    def test_the_schema_refuses_what_the_writer_must_not_write(self):
        # The schema's rules must bite: a good document, then each fault made in it.
        run = subprocess.run([REPORT, "--json", "--sky", "10", "--earth", "290", "zenith.txt",
                              "cut.txt"], capture_output=True, text=True)
        good = json.loads(run.stdout)
        validator = Draft202012Validator(self.schema)
        self.assertTrue(validator.is_valid(good))

        def spoil(change):
            document = json.loads(run.stdout)
            change(document)
            return document

        faults = [
            ("an undeclared member in a row", lambda d: d["tables"][0]["rows"][0].update(x=1)),
            ("an undeclared member in a set", lambda d: d["tables"][0].update(gain=1)),
            ("an undeclared member in the head", lambda d: d.update(version="1")),
            ("both sky forms", lambda d: d.update(sky_table_k=[[0, 10]])),
            ("no sky at all", lambda d: d.pop("t_sky_k")),
            ("a failed set without its message", lambda d: d["tables"][1].pop("message")),
            ("a complete set without rows", lambda d: d["tables"][0].pop("rows")),
            ("an unknown status", lambda d: d["tables"][0].update(status="fine")),
            ("a tilt off the 5-degree steps", lambda d: d["tables"][0]["rows"][1].update(
                alpha_deg=7)),
            ("G/T_sys without T_sys", lambda d: d["tables"][0]["rows"][0].update(
                g_over_t_sys_db=1.0)),
        ]
        for what, change in faults:
            with self.subTest(fault=what):
                self.assertFalse(validator.is_valid(spoil(change)))


if __name__ == "__main__":
    unittest.main()
