"""tervala-report's outputs byte for byte against stored ones, for tables that exercise every
path of the gain reader and of the cell weights: generated patterns (points, decimal commas,
CR LF, short fields, extreme and constant gains), gains in unusual notations, nec2c outputs in
free space and over ground (a hemisphere), and a table that fails. Any change in the last bit of a
full-precision number fails here.

    python3 test_report_golden.py --write   stores the current outputs (only when a change of
                                            the results is intended)"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPORT = os.environ["TERVALA_REPORT"]
# The tests' generator: it also writes malformed tables.
GEN = os.environ["TERVALA_MALFORMED_GEN"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]
GOLDEN = os.path.join(DATA, "golden")

GENERATED = [  # (table, fftab_gen options)
    ("iso.txt", ["--pattern", "isotropic"]),
    ("zenith.txt", ["--pattern", "zenith"]),
    ("zenith_comma.txt", ["--pattern", "zenith", "--exponent", "1.5", "--efficiency", "0.8",
                          "--comma"]),
    ("horizon.txt", ["--pattern", "horizon", "--exponent", "6", "--efficiency", "0.5"]),
    ("horizon_comma_crlf.txt", ["--pattern", "horizon", "--exponent", "25", "--comma", "--crlf"]),
    ("nadir.txt", ["--pattern", "nadir", "--exponent", "2", "--efficiency", "0.3"]),
    ("short_field.txt", ["--pattern", "zenith", "--exponent", "3", "--short-field"]),
    ("constant.txt", ["--pattern", "constant", "--gain", "7.77"]),
    ("deep.txt", ["--pattern", "constant", "--gain", "-250.5"]),
    ("huge.txt", ["--pattern", "constant", "--gain", "2500"]),
    ("cut.txt", ["--pattern", "zenith", "--drop-last", "1"]),
    ("coarse3.txt", ["--pattern", "horizon", "--exponent", "3", "--step", "3"]),
    ("coarse5.txt", ["--pattern", "zenith", "--exponent", "8", "--efficiency", "0.9",
                     "--step", "5"]),
]
DECKS = ["dipole", "yagi"]  # the yagi stands over ground: its pattern is a hemisphere
# Only in the runs of the batch options: a sweep of three frequencies on a 5-degree grid.
FEATURE_DECKS = ["dipole_sweep"]
# The tables of those runs: every kind of input once, with a failing computation and a malformed
# table.
FEATURE_TABLES = ["zenith_comma.txt", "horizon.txt", "huge.txt", "cut.txt", "coarse3.txt",
                  "coarse5.txt", "dipole.out", "yagi.out"]
SKY_TABLE = "# a sky warmer toward the horizon\n0 120\n5 40.5\n20 12\n90 4\n"

# (name of the run, arguments before the tables)
RUNS = [
    ("text", ["--sky", "20", "--earth", "290", "--jobs", "1"]),
    ("csv", ["--sky", "20", "--earth", "290", "--csv"]),
    ("json", ["--sky", "20", "--earth", "290", "--json"]),
    ("json_warm_sky", ["--sky", "123.25", "--earth", "0", "--json", "--jobs", "2"]),
]
# Runs with the batch options, over every table and the sweep; the files they write (plots and
# pages) are stored beside their standard output.
SYSTEM = ["--lna-nf", "0.4", "--lna-gain", "30", "--line-loss", "0.5", "--rx-nf", "6"]
FEATURE_RUNS = [
    ("features_text", ["--sky-table", "sky.txt", "--earth", "290", *SYSTEM,
                       "--plot", "features.svg", "--html", "features.html"]),
    ("features_csv", ["--sky-table", "sky.txt", "--earth", "290", *SYSTEM, "--csv"]),
    ("features_json", ["--sky-table", "sky.txt", "--earth", "290", *SYSTEM, "--json"]),
    ("line_only", ["--sky", "15", "--earth", "270", "--line-loss", "1.5", "--line-temp", "300",
                   "--plot", "line_only.svg", "--html", "line_only.html"]),
]


def notations(source, target):
    """The zenith table with each gain written differently by azimuth: three decimals, an
    exponent, a plus sign, blanks inside the number, a leading point, 'D' for the exponent and
    a fraction too long for the field; the reader must take all of them."""
    with open(source, "rb") as f:
        lines = f.read().split(b"\n")
    out = []
    for line in lines:
        if len(line) >= 35 and line[:3].strip().isdigit() and line.count(b".") == 3:
            phi = int(line[:3])
            value = float(line[25:35]) + phi * 0.0007
            forms = ["%10.3f" % value, "%10.2E" % value, "%+10.2f" % value,
                     ("%10.2f" % value).replace(".", " ."), "%10.4f" % (value / 1000),
                     ("%10.3E" % value).replace("E", "D"), "%.12f" % value]
            field = forms[phi % len(forms)][:10].rjust(10)
            line = line[:25] + field.encode() + line[35:]
        out.append(line)
    with open(target, "wb") as f:
        f.write(b"\n".join(out))


def make_tables(folder):
    names = []
    for name, options in GENERATED:
        subprocess.run([GEN, "-o", os.path.join(folder, name), *options], check=True)
        names.append(name)
    notations(os.path.join(folder, "zenith.txt"), os.path.join(folder, "notations.txt"))
    names.append("notations.txt")
    for deck in DECKS:
        subprocess.run(["nec2c", "-i", os.path.join(DATA, "nec", deck + ".nec"),
                        "-o", os.path.join(folder, deck + ".out")], check=True,
                       capture_output=True)
        names.append(deck + ".out")
    return names


def make_feature_inputs(folder):
    for deck in FEATURE_DECKS:
        subprocess.run(["nec2c", "-i", os.path.join(DATA, "nec", deck + ".nec"),
                        "-o", os.path.join(folder, deck + ".out")], check=True,
                       capture_output=True)
    with open(os.path.join(folder, "sky.txt"), "w") as f:
        f.write(SKY_TABLE)
    return [deck + ".out" for deck in FEATURE_DECKS]


def table_digests(folder, names):
    """One line per input table: its SHA-256 (nec2c outputs without their lines of timings)."""
    lines = []
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        if name.endswith(".out"):
            data = b"\n".join(l for l in data.split(b"\n") if b"msec" not in l)
        lines.append("%s  %s\n" % (hashlib.sha256(data).hexdigest(), name))
    return "".join(lines)


def outputs(folder, names):
    """File name -> content of every stored output."""
    extra = make_feature_inputs(folder)
    result = {"tables.sha256": table_digests(folder, names + extra)}
    runs = [(run, args, names) for run, args in RUNS]
    runs += [(run, args, FEATURE_TABLES + extra) for run, args in FEATURE_RUNS]
    for run, args, tables in runs:
        p = subprocess.run([REPORT, *args, *tables], cwd=folder, capture_output=True,
                           timeout=300, env=dict(os.environ, SOURCE_DATE_EPOCH="1800000000"))
        result[run + ".out"] = p.stdout.decode("utf-8", "surrogateescape")
        result[run + ".err"] = "exit %d\n%s" % (p.returncode,
                                                p.stderr.decode("utf-8", "surrogateescape"))
        for k, arg in enumerate(args[:-1]):
            if arg in ("--plot", "--html"):
                with open(os.path.join(folder, args[k + 1]), "rb") as f:
                    result[args[k + 1]] = f.read().decode("utf-8", "surrogateescape")
    return result


class report_golden(unittest.TestCase):
    def test_outputs_are_byte_for_byte_the_stored_ones(self):
        folder = tempfile.mkdtemp(prefix="tervala_golden_")
        try:
            got = outputs(folder, make_tables(folder))
        finally:
            shutil.rmtree(folder)
        # The inputs first: a changed generator or nec2c is not a changed report.
        for name in ["tables.sha256"] + sorted(n for n in got if n != "tables.sha256"):
            with self.subTest(output=name):
                with open(os.path.join(GOLDEN, name), encoding="utf-8",
                          errors="surrogateescape", newline="") as f:
                    self.assertEqual(got[name], f.read())


def write_golden():
    folder = tempfile.mkdtemp(prefix="tervala_golden_")
    try:
        got = outputs(folder, make_tables(folder))
    finally:
        shutil.rmtree(folder)
    os.makedirs(GOLDEN, exist_ok=True)
    for name, text in got.items():
        with open(os.path.join(GOLDEN, name), "w", encoding="utf-8", errors="surrogateescape",
                  newline="") as f:
            f.write(text)
    print("stored %d outputs in %s" % (len(got), GOLDEN))


if __name__ == "__main__":
    if sys.argv[1:] == ["--write"]:
        write_golden()
    else:
        unittest.main()
