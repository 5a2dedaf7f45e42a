"""tervala-report on the simulators' and antenna ranges' formats: FEKO .ffe, HFSS .ffd, openEMS
nf2ff (HDF5) and plain columns, on grids whose step divides 180 degrees. The files are written
here from the formats' documented layouts. An analytic pattern written in every format gives the
G/T of its far-field table, and both that of the closed-form model below; each format's
malformed files are refused with the place named; a real openEMS run is reported; the converter
writes a 1-degree table from any of them."""
import cmath
import csv
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

REPORT = os.environ["TERVALA_REPORT"]
CONVERT = os.environ["TERVALA_TO_FFTAB"]
PYTHON = "/usr/bin/python3"

try:
    import h5py
except ImportError:
    h5py = None

T_SKY, T_EARTH = 10.0, 290.0
NO_GAIN = -999.99


def run(*args):
    p = subprocess.run([REPORT, *args], capture_output=True, text=True, timeout=600)
    return p.returncode, p.stdout, p.stderr


def report_json(*args):
    rc, out, err = run("--json", "--sky", str(T_SKY), "--earth", str(T_EARTH), *args)
    if rc != 0 and not out:
        raise AssertionError(err)
    return rc, json.loads(out), err


# The patterns: fields (E_theta, E_phi) whose power |E_theta|^2 + |E_phi|^2 is the gain, and
# the closed-form integral of the gain times sin(theta) from the zenith to theta = b.
class lobe:
    """cos^n toward the zenith, nothing below the horizon, circularly polarised."""

    def __init__(self, n):
        self.n = n
        self.peak = 2 * (n + 1)

    def fields(self, theta, phi):
        c = math.cos(math.radians(theta))
        g = self.peak * c ** self.n if theta < 90 else 0.0
        return complex(math.sqrt(g / 2), 0), complex(0, math.sqrt(g / 2))

    def cap(self, b):
        return 2 * (1 - max(math.cos(math.radians(min(b, 90))), 0) ** (self.n + 1))


class dipole:
    """A short dipole along z: E_theta only, 1.5 sin^2(theta)."""

    peak = 1.5

    def fields(self, theta, phi):
        return complex(math.sqrt(1.5) * math.sin(math.radians(theta)), 0), 0j

    def cap(self, b):
        c = math.cos(math.radians(min(b, 180)))
        return 1.5 * (2 / 3 - c + c ** 3 / 3)


def gain_db(p, theta, phi):
    e_theta, e_phi = p.fields(theta, phi)
    g = abs(e_theta) ** 2 + abs(e_phi) ** 2
    return 10 * math.log10(g) if g > 1e-30 else NO_GAIN


def model_g_over_t(p, alpha, efficiency=1.0):
    """G/T of the tilt alpha: the sky lies above theta 90 + alpha over half the azimuths (around
    phi 0) and above 90 - alpha over the other half; the antenna loses 1 - efficiency at 290 K."""
    total = p.cap(180)
    sky = (p.cap(90 + alpha) + (p.cap(90 - alpha) if alpha < 90 else 0)) / (2 * total)
    t_pattern = sky * T_SKY + (1 - sky) * T_EARTH
    t_total = t_pattern if efficiency > 0.999 else efficiency * t_pattern + (1 - efficiency) * 290
    return 10 * math.log10(p.peak * efficiency) - 10 * math.log10(t_total)


def pattern_temperatures(p, cell=0.25):
    """T_pattern of every tilt alpha = 0, 5, ..., 90 by a midpoint sum of gain x sin(theta) over
    cells of `cell` degrees: the sky lies above theta 90 + alpha where phi is within 90 degrees
    of azimuth 0, above 90 - alpha elsewhere."""
    rows = round(180 / cell)
    low = [0.0] * 19
    high = [0.0] * 19
    total = 0.0
    for j in range(2 * rows):
        phi = (j + 0.5) * cell
        running = [0.0]
        for i in range(rows):
            theta = (i + 0.5) * cell
            e_theta, e_phi = p.fields(theta, phi)
            running.append(running[-1] + (abs(e_theta) ** 2 + abs(e_phi) ** 2) *
                           math.sin(math.radians(theta)))
        total += running[-1]
        near = phi < 90 or phi > 270
        for k in range(19):
            bound = 90 + 5 * k if near else 90 - 5 * k
            (low if near else high)[k] += running[round(bound / cell)]
    sky = [(low[k] + high[k]) / total for k in range(19)]
    return {5 * k: sky[k] * T_SKY + (1 - sky[k]) * T_EARTH for k in range(19)}


def grid(step):
    """Angles every `step` degrees: theta 0..180, phi 0..360."""
    count = round(180 / step)
    return [k * step for k in range(count + 1)], [k * step for k in range(2 * count + 1)]


# Writers of each format, from its documented layout.
def write_table(name, p, step):
    """A far-field table: 9 free lines, then theta blocks 180..0 of 3 free lines and the lines
    of phi 0..360, the azimuth in columns 1-3 and the gain in columns 26-35."""
    thetas, phis = grid(step)
    lines = [" analytic pattern"] + [""] * 8
    for theta in reversed(thetas):
        lines += ["", "Azimuth Pattern", " Deg  Tot dB"]
        lines += ["%3d%22s%10.4f" % (phi, "", gain_db(p, theta, phi)) for phi in phis]
    with open(name, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_columns(name, patterns, step, header="theta,phi,gain_dbi", separator=",",
                  shuffle=True, phi_short=False):
    """Plain columns: a header row, then one row per direction in any order; with several
    (frequency, pattern) a frequency column in MHz."""
    rows = []
    thetas, phis = grid(step)
    if phi_short:
        phis = phis[:-1]
    for mhz, p in patterns:
        for theta in thetas:
            for phi in phis:
                row = ["%.10g" % theta, "%.10g" % phi, "%.6f" % gain_db(p, theta, phi)]
                rows.append(row + (["%g" % mhz] if mhz else []))
    if shuffle:
        random.Random(27).shuffle(rows)
    with open(name, "w") as f:
        f.write(header + "\n")
        f.write("".join(separator.join(r) + "\n" for r in rows))


def write_ffe(name, patterns, step, columns="gain", efficiency=1.0, file_format=3):
    """A FEKO far-field file: the header block, then per frequency a solution block with its
    keys, one column header line and the data lines (theta runs fastest)."""
    thetas, phis = grid(step)
    names = {"gain": ["Gain(Theta)", "Gain(Phi)", "Gain(Total)"],
             "directivity": ["Directivity(Theta)", "Directivity(Phi)", "Directivity(Total)"],
             "fields": []}[columns]
    out = ["##File Type: Far field", "##File Format: %d" % file_format, "##Source: analytic",
           "##Date: 2024-01-01 00:00:00", "** written by the test from the layout", ""]
    for mhz, p in patterns:
        out += ["#Request Name: FarField1", "#Frequency:   %.8E" % (mhz * 1e6),
                "#Coordinate System: Spherical", "#No. of Theta Samples: %d" % len(thetas),
                "#No. of Phi Samples: %d" % len(phis), "#Result Type: Gain",
                "#No. of Header Lines: 1",
                "#" + "".join('%18s' % ('"%s"' % n) for n in
                              ["Theta", "Phi", "Re(Etheta)", "Im(Etheta)", "Re(Ephi)",
                               "Im(Ephi)"] + names)]
        for phi in phis:
            for theta in thetas:
                e_theta, e_phi = p.fields(theta, phi)
                values = [theta, phi, e_theta.real, e_theta.imag, e_phi.real, e_phi.imag]
                if names:
                    parts = [abs(e_theta) ** 2, abs(e_phi) ** 2]
                    parts.append(parts[0] + parts[1])
                    values += [10 * math.log10(v) if v > 1e-30 else NO_GAIN for v in parts]
                out.append("".join("%18.8E" % v for v in values))
        out.append("")
    with open(name, "w") as f:
        f.write("\n".join(out))


def write_ffd(name, patterns, step, separator=" ", thetas=(0, 180), phis=(0, 360), scale=None):
    """An HFSS .ffd file: theta and phi start, stop and count, the number of frequencies, then
    per frequency its line and the fields, theta held while phi runs. A negative theta is the
    direction of -theta at phi + 180, where E_theta and E_phi point the other way; `scale`
    multiplies the fields there."""
    def sweep(low, high):
        return [low + k * step for k in range(round((high - low) / step) + 1)]
    theta_list, phi_list = sweep(*thetas), sweep(*phis)
    out = [separator.join(["%g" % thetas[0], "%g" % thetas[1], str(len(theta_list))]),
           separator.join(["%g" % phis[0], "%g" % phis[1], str(len(phi_list))]),
           "Frequencies %d" % len(patterns)]
    for mhz, p in patterns:
        out.append("Frequency %.10g" % (mhz * 1e6))
        for theta in theta_list:
            for phi in phi_list:
                if theta < 0:
                    e_theta, e_phi = p.fields(-theta, (phi + 180) % 360)
                    e_theta, e_phi = -e_theta * (scale or 1), -e_phi * (scale or 1)
                else:
                    e_theta, e_phi = p.fields(theta, phi % 360)
                out.append(separator.join("%.12g" % v for v in (e_theta.real, e_theta.imag,
                                                                 e_phi.real, e_phi.imag)))
    with open(name, "w") as f:
        f.write("\n".join(out) + "\n")


CST_HEADERS = {  # the total's column and the components' after it, as CST names them
    "dir": ("Abs(Dir.)[dBi   ]", "Abs(Theta)[dBi   ]  Phase(Theta)[deg.]  Abs(Phi  )[dBi   ]  "
            "Phase(Phi  )[deg.]  Ax.Ratio[dB    ]"),
    "gain": ("Abs(Gain)[dBi   ]", "Abs(Horiz)[dBi   ]  Phase(Horiz)[deg.]  Abs(Verti)[dBi   ]  "
             "Phase(Verti)[deg.]  Ax.Ratio[dB    ]"),
    "realized": ("Abs(Realized Gain)[dBi   ]", "Abs(Left )[dBi   ]  Phase(Left )[deg.]  "
                 "Abs(Right)[dBi   ]  Phase(Right)[deg.]  Ax.Ratio[dB    ]"),
    "field": ("Abs(V   )[V     ]", "Abs(Theta)[V     ]  Phase(Theta)[deg.]  Abs(Phi  )[V     ]  "
              "Phase(Phi  )[deg.]  Ax.Ratio[      ]"),
}


def write_cst(name, p, step, total="dir", scale_db=0.0):
    """CST's far-field ASCII export: the header of names with units in brackets, a line of
    dashes, then per direction theta, phi, the total and five component columns (phi held while
    theta runs). Totals in dB are the gain plus `scale_db`."""
    thetas, phis = grid(step)
    header = "Theta [deg.]  Phi   [deg.]  %s  %s    " % CST_HEADERS[total]
    out = [header, "-" * len(header)]
    for phi in phis:
        for theta in thetas:
            e_theta, e_phi = p.fields(theta, phi)
            if total == "field":
                value = math.sqrt(abs(e_theta) ** 2 + abs(e_phi) ** 2)
                parts = [abs(e_theta), cmath.phase(e_theta), abs(e_phi), cmath.phase(e_phi)]
            else:
                g = gain_db(p, theta, phi)
                value = g + scale_db if g != NO_GAIN else NO_GAIN
                parts = [value, 0.0, value, 90.0]
            out.append("%12.3f%16.3f%20.6e" % (theta, phi, value) +
                       "".join("%20.6e" % v for v in parts + [0.0]))
    with open(name, "w") as f:
        f.write("\n".join(out) + "\n")


def write_ffs(name, patterns, step, efficiency=1.0):
    """A CST farfield source file: its heading blocks, radiated, accepted and stimulated power
    and the frequency per frequency, then per frequency the sample counts and one line per
    direction (phi 0 to one step short of 360, theta running) of E_theta and E_phi as peak
    amplitudes r E in V, scaled so that 4 pi U / P_rad is the pattern's directivity. A radiated
    power above the accepted (efficiency above 1) is the solver's rounding."""
    z0, p_rad = 376.730313668, 1e-2
    scale = math.sqrt(2 * z0 * p_rad / (4 * math.pi))
    thetas, phis = grid(step)
    out = ["// CST Farfield Source File", " ", "// Version:", "3.0 ", "", "// Data Type",
           "Farfield ", "", "// #Frequencies", "%d " % len(patterns), "", "// Position",
           "0.000000e+00 0.000000e+00 0.000000e+00", "", "// zAxis",
           "0.000000e+00 0.000000e+00 1.000000e+00", "", "// xAxis",
           "1.000000e+00 0.000000e+00 0.000000e+00", "",
           "// Radiated/Accepted/Stimulated Power , Frequency "]
    for mhz, _ in patterns:
        out += ["%e " % v for v in (p_rad, p_rad / efficiency, 1.02 * p_rad / efficiency,
                                    mhz * 1e6)]
    out.append("")
    for _, p in patterns:
        out += ["", "// >> Total #phi samples, total #theta samples",
                "%d %d" % (len(phis) - 1, len(thetas)), "",
                "// >> Phi, Theta, Re(E_Theta), Im(E_Theta), Re(E_Phi), Im(E_Phi): "]
        for phi in phis[:-1]:
            for theta in thetas:
                e_theta, e_phi = (e * scale for e in p.fields(theta, phi))
                out.append("%8.3f %8.3f %14.6e %14.6e %14.6e %14.6e" % (
                    phi, theta, e_theta.real, e_theta.imag, e_phi.real, e_phi.imag))
    with open(name, "w") as f:
        f.write("\n".join(out) + "\n")


def write_nf2ff(name, patterns, step, phi_short=True):
    """openEMS nf2ff results: /Mesh/theta and /Mesh/phi in radians (single precision), the
    attributes Frequency and Prad of /nf2ff, and per frequency n the fields
    /nf2ff/E_theta/FD/fn_real ... as phi by theta."""
    thetas, phis = grid(step)
    if phi_short:
        phis = phis[:-1]
    with h5py.File(name, "w") as f:
        f.create_dataset("Mesh/theta", data=[math.radians(t) for t in thetas], dtype="float32")
        f.create_dataset("Mesh/phi", data=[math.radians(t) for t in phis], dtype="float32")
        f.create_dataset("Mesh/r", data=[1.0], dtype="float32")
        group = f.create_group("nf2ff")
        group.attrs.create("Frequency", [mhz * 1e6 for mhz, _ in patterns], dtype="float32")
        group.attrs["Prad"] = [1e-3] * len(patterns)
        group.attrs["Dmax"] = [p.peak for _, p in patterns]
        for n, (_, p) in enumerate(patterns):
            fields = [[p.fields(t, ph) for t in thetas] for ph in phis]
            for k, component in enumerate(("E_theta", "E_phi")):
                f["nf2ff/%s/FD/f%d_real" % (component, n)] = [[e[k].real for e in row]
                                                              for row in fields]
                f["nf2ff/%s/FD/f%d_imag" % (component, n)] = [[e[k].imag for e in row]
                                                              for row in fields]


def text_of(name):
    with open(name) as f:
        return f.read()


def hdf5_reported(folder):
    """Whether this build reads HDF5 files (a build without libhdf5 says it does not)."""
    if h5py is None:
        return False
    name = os.path.join(folder, "probe.h5")
    with h5py.File(name, "w") as f:
        f["x"] = [1.0]
    _, _, err = run("--sky", "1", "--earth", "1", name)
    return "without libhdf5" not in err


# The JSON input_format of each writer's files.
FORMAT_IDS = {"columns": "columns", "ffe": "feko_ffe", "ffd": "hfss_ffd", "nf2ff": "openems_nf2ff",
              "cst": "cst_export", "ffs": "cst_ffs"}


class report_formats(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_formats_")
        os.chdir(cls.folder)
        cls.hdf5 = hdf5_reported(cls.folder)

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.folder)

    def need_hdf5(self):
        if h5py is None:
            self.skipTest("python3-h5py is not installed: no HDF5 file can be written")
        if not self.hdf5:
            self.skipTest("this build was made without libhdf5 and reads no HDF5 files")

    def check_rows(self, table, expected, delta, what):
        self.assertEqual(len(table["rows"]), 19, what)
        for row in table["rows"]:
            self.assertAlmostEqual(row["g_over_t_db"], expected(row["alpha_deg"]), delta=delta,
                                   msg="%s at alpha = %d" % (what, row["alpha_deg"]))

    def test_one_pattern_in_every_format_gives_the_g_over_t_of_its_table(self):
        patterns = {"lobe": lobe(4), "dipole": dipole()}
        writers = [  # (format, step, writer, efficiency)
            ("columns", 2, lambda n, p, s: write_columns(n, [(0, p)], s), 1.0),
            ("ffe_gain", 5, lambda n, p, s: write_ffe(n, [(146, p)], s), 1.0),
            ("ffe_directivity", 3,
             lambda n, p, s: write_ffe(n, [(146, p)], s, "directivity", file_format=2), 1.0),
            ("ffe_directivity_half", 3,
             lambda n, p, s: write_ffe(n, [(146, p)], s, "directivity", file_format=4), 0.5),
            ("ffe_fields", 5, lambda n, p, s: write_ffe(n, [(146, p)], s, "fields"), 1.0),
            ("ffd", 2, lambda n, p, s: write_ffd(n, [(146, p)], s), 1.0),
            ("ffd_lossy", 5, lambda n, p, s: write_ffd(n, [(146, p)], s, ","), 0.7),
            ("nf2ff", 3, lambda n, p, s: write_nf2ff(n, [(146, p)], s), 1.0),
            ("cst_dir", 5, lambda n, p, s: write_cst(n, p, s, "dir"), 1.0),
            ("cst_dir_lossy", 5, lambda n, p, s: write_cst(n, p, s, "dir"), 0.6),
            ("cst_gain", 5, lambda n, p, s: write_cst(n, p, s, "gain"), 1.0),
            ("cst_field", 5, lambda n, p, s: write_cst(n, p, s, "field"), 1.0),
            # Realised gain 0.5 dB below the gain (a mismatch), read with the efficiency.
            ("cst_realized", 5, lambda n, p, s: write_cst(n, p, s, "realized", -0.5), 0.95),
            ("ffs", 5, lambda n, p, s: write_ffs(n, [(146, p)], s, 0.8), 0.8),
            # P_rad/P_acc = 1.005: the solver's rounding, taken as no loss.
            ("ffs_rounding", 5, lambda n, p, s: write_ffs(n, [(146, p)], s, 1.005), 1.0),
        ]
        for (kind, p), (form, step, writer, efficiency) in (
                (a, b) for a in patterns.items() for b in writers):
            with self.subTest(pattern=kind, format=form):
                if form.startswith("nf2ff"):
                    self.need_hdf5()
                table, name = "%s_%d.txt" % (kind, step), "%s_%s.data" % (kind, form)
                write_table(table, p, step)
                writer(name, p, step)
                rc, doc, err = report_json("--efficiency", str(efficiency), table, name)
                self.assertEqual(rc, 0, err)
                reference, got = doc["tables"]
                self.assertEqual(got["grid_step_deg"], step)
                # Each result names the format its content showed, whatever the file's name.
                self.assertEqual((reference["input_format"], got["input_format"]),
                                 ("fftab", FORMAT_IDS[form.split("_")[0]]))
                self.assertFalse(got["nec2c_output"])
                # The model first, then the format against its table.
                self.check_rows(reference, lambda a: model_g_over_t(p, a), 0.02, "table")
                if efficiency == 1:
                    self.check_rows(got, lambda a: next(r["g_over_t_db"] for r in
                                                        reference["rows"]
                                                        if r["alpha_deg"] == a), 0.01, form)
                self.check_rows(got, lambda a: model_g_over_t(p, a, efficiency), 0.02, form)
                self.assertAlmostEqual(got["max_gain_dbi"],
                                       10 * math.log10(p.peak * efficiency), delta=0.01)
                if form not in ("columns", "ffe_gain", "cst_gain"):
                    # Directivity and fields: the efficiency is stated, and for fields the
                    # average gain is that efficiency.
                    self.assertTrue(any("efficiency" in w for w in got["warnings"]), got)
                    self.assertIn("warning: the file gives", err)
                if form.startswith(("ffd", "nf2ff", "cst_field", "cst_realized")) or \
                        form == "ffe_fields":
                    self.assertAlmostEqual(got["average_gain"], efficiency, delta=1e-6)
                if form == "cst_realized":
                    # The mismatch removed: 1 - average realised gain / efficiency.
                    held = [float(re.search(r"1 - average/E = ([-0-9.e]+)", w).group(1))
                            for w in got["warnings"] if "mismatch it held" in w]
                    self.assertEqual(len(held), 1, got["warnings"])
                    self.assertAlmostEqual(held[0], 1 - 10 ** -0.05 / efficiency, delta=1e-3)

    def test_one_pattern_in_every_grid_layout_gives_one_result(self):
        p = lobe(4)
        layouts = [  # (name, theta range, phi range, field scale on theta < 0, warned)
            ("phi_minus_180", (0, 180), (-180, 180), None, False),
            ("theta_minus_180_half_phi", (-180, 180), (0, 180), None, False),
            ("theta_minus_180_whole_phi", (-180, 180), (0, 360), None, False),
            # The negative half 0.1 dB off: the first half given counts, with a warning.
            ("halves_apart", (-180, 180), (0, 360), 10 ** (0.1 / 20), True),
        ]
        write_ffd("layout_reference.ffd", [(146, p)], 5)
        for name, thetas, phis, scale, warned in layouts:
            with self.subTest(layout=name):
                write_ffd(name + ".ffd", [(146, p)], 5, thetas=thetas, phis=phis, scale=scale)
                rc, doc, err = report_json("--sky", "10", "--earth", "290",
                                           "layout_reference.ffd", name + ".ffd")
                self.assertEqual(rc, 0, err)
                reference, got = doc["tables"]
                self.assertEqual(got["grid_step_deg"], 5)
                if not warned:
                    self.check_rows(got, lambda a: next(r["g_over_t_db"] for r in
                                                        reference["rows"]
                                                        if r["alpha_deg"] == a), 0.01, name)
                disagree = [w for w in got["warnings"] if "disagree" in w]
                self.assertEqual(len(disagree), 1 if warned else 0, got["warnings"])
                if warned:
                    self.assertIn("by up to 0.10 dB", disagree[0])

    def test_sweeps_give_one_result_set_per_frequency_in_every_output(self):
        sweep = [(146, lobe(4)), (435, dipole())]
        files = {"sweep.csv": lambda n: write_columns(n, sweep, 5,
                                                      header="Theta [deg],Phi [deg],"
                                                             "Gain(dBi),Freq [MHz]"),
                 "sweep.ffe": lambda n: write_ffe(n, sweep, 5),
                 "sweep.ffd": lambda n: write_ffd(n, sweep, 5)}
        if h5py is not None and self.hdf5:
            files["sweep.h5"] = lambda n: write_nf2ff(n, sweep, 5)
        for name, writer in files.items():
            with self.subTest(file=name):
                writer(name)
                rc, doc, err = report_json(name)
                self.assertEqual(rc, 0, err)
                self.assertEqual([t["frequency_mhz"] for t in doc["tables"]], [146, 435])
                for t, (_, p) in zip(doc["tables"], sweep):
                    self.check_rows(t, lambda a: model_g_over_t(p, a), 0.03, name)
                rc, text, err = run("--sky", "10", "--earth", "290", name)
                self.assertEqual(rc, 0, err)
                self.assertEqual([l for l in text.splitlines() if l.startswith("FFTab: ")],
                                 ["FFTab: %s, 146 MHz" % name, "FFTab: %s, 435 MHz" % name])
                rc, out, err = run("--sky", "10", "--earth", "290", "--csv", name)
                rows = list(csv.DictReader(out.splitlines()))
                self.assertEqual(len(rows), 38)
                self.assertEqual(sorted({r["frequency_mhz"] for r in rows}), ["146", "435"])
                rc, _, err = run("--sky", "10", "--earth", "290", "--plot", "sweep.svg", "--html",
                                 "sweep.html", name)
                self.assertEqual(rc, 0, err)
                root = ET.parse("sweep.svg").getroot()
                lines = root.findall(".//{http://www.w3.org/2000/svg}polyline"
                                     "[@class='g_over_t_frequency']")
                self.assertEqual(len(lines), 3)
                with open("sweep.html", encoding="utf-8") as f:
                    page = f.read()
                self.assertIn("%s, 435 MHz" % name, page)

    def test_a_half_degree_35_dbi_lobe_within_two_hundredths_of_its_model(self):
        # 2 (n + 1) = 10^3.5: a beam 3.4 degrees wide at half power.
        p = lobe(10 ** 3.5 / 2 - 1)
        write_columns("dish.csv", [(0, p)], 0.5, header="# Theta\tPhi\tGain", separator="\t",
                      phi_short=True)
        rc, doc, err = report_json("--integration", "accurate", "dish.csv")
        self.assertEqual(rc, 0, err)
        t = doc["tables"][0]
        self.assertEqual(t["grid_step_deg"], 0.5)
        self.assertAlmostEqual(t["max_gain_dbi"], 35, delta=1e-4)
        self.check_rows(t, lambda a: model_g_over_t(p, a), 0.02, "0.5-degree lobe")

    def test_fractional_grids_and_directions(self):
        # A beam toward theta 43.5, phi 1.5 on 1.5 and 2.5 degree grids (and a 4-degree grid,
        # which has no horizon row): the maximum's direction shows its decimals.
        class tilted:
            peak = 10.0

            def __init__(self, theta, phi):
                self.axis = theta, phi

            def fields(self, theta, phi):
                t, f = (math.radians(a) for a in (theta, phi))
                at, af = (math.radians(a) for a in self.axis)
                c = (math.sin(t) * math.sin(at) * math.cos(f - af) +
                     math.cos(t) * math.cos(at))
                return complex(math.sqrt(10 * max(c, 0) ** 8 + 1e-3), 0), 0j

        for step, direction in ((1.5, (43.5, 1.5)), (2.5, (42.5, 2.5)), (4, (44, 4))):
            with self.subTest(step=step):
                name = "tilted_%g.csv" % step
                p = tilted(*direction)
                write_columns(name, [(0, p)], step,
                              header="Theta (deg);Phi (deg);Gain [dBi]", separator=";")
                rc, doc, err = report_json(name)
                self.assertEqual(rc, 0, err)
                t = doc["tables"][0]
                # The pattern temperature of every tilt against a midpoint sum over cells of a
                # quarter degree (a 4-degree grid has no column at 90 and 270 to split at).
                model = pattern_temperatures(p)
                for row in t["rows"]:
                    expected = model[row["alpha_deg"]]
                    self.assertAlmostEqual(row["t_pattern_k"], expected,
                                           delta=0.002 * expected, msg=row["alpha_deg"])
                self.assertEqual((t["grid_step_deg"], t["max_azimuth_deg"],
                                  t["max_elevation_deg"]),
                                 (step, direction[1], 90 - direction[0]))
                rc, text, _ = run("--sky", "10", "--earth", "290", name)
                # Whole degrees keep the screen's three-place picture.
                shown = ["%3d" % a if a == int(a) else "%g" % a
                         for a in (direction[1], 90 - direction[0])]
                self.assertIn("dBi at azimuth = %s degree(s) and elevation = %s degree(s)"
                              % tuple(shown), text)

    def test_nec2c_patterns_on_fractional_grids(self):
        # nec2c writes its angles with two decimals: a 2.5-degree pattern is read on its grid and
        # agrees with the 1-degree pattern of the same dipole.
        with open(os.path.join(os.environ["TERVALA_TEST_DATA_DIR"], "nec", "dipole.nec")) as f:
            deck = f.read()
        for name, rp in (("one", "RP 0 181 361 1000 0 0 1 1"),
                         ("fine", "RP 0 73 145 1000 0 0 2.5 2.5")):
            with open(name + ".nec", "w") as f:
                f.write(deck.replace("RP 0 181 361 1000 0 0 1 1", rp))
            subprocess.run(["nec2c", "-i", name + ".nec", "-o", name + ".out"], check=True,
                           capture_output=True)
        rc, doc, err = report_json("--integration", "accurate", "one.out", "fine.out")
        self.assertEqual(rc, 0, err)
        one, fine = doc["tables"]
        self.assertEqual(fine["grid_step_deg"], 2.5)
        self.assertEqual([(t["input_format"], t["nec2c_output"]) for t in (one, fine)],
                         [("nec2c", True)] * 2)
        self.assertEqual(fine["max_gain_dbi"], one["max_gain_dbi"])
        for a, b in zip(one["rows"], fine["rows"]):
            self.assertAlmostEqual(a["g_over_t_db"], b["g_over_t_db"], delta=0.01)
        # The dipole along z shows half its power to the sky at alpha 0 and at 90 (where one
        # half of the azimuths sees only sky and the other only earth).
        for t in (one, fine):
            for row in (t["rows"][0], t["rows"][-1]):
                self.assertAlmostEqual(row["t_pattern_k"], (T_SKY + T_EARTH) / 2, delta=0.05)

    def test_columns_are_found_by_their_spellings_in_any_order(self):
        p = lobe(4)
        cases = [  # (header, separator, where theta, phi and gain stand, fields per row)
            ("theta,phi,gain_dbi", ",", (0, 1, 2), 3),
            ("Theta [deg]  Phi [deg]  Gain [dBi]", "  ", (0, 1, 2), 3),
            ("THETA;PHI;GAIN(DBI)", ";", (0, 1, 2), 3),
            ("phi,gain,theta", ",", (2, 0, 1), 3),
            ("\u03b8 (deg),\u03c6 (deg),Total Gain (dBi),comment", ",", (0, 1, 2), 4),
        ]
        thetas, phis = grid(5)
        for header, separator, (at_theta, at_phi, at_gain), count in cases:
            with self.subTest(header=header):
                rows = []
                for theta in thetas:
                    for phi in phis:
                        fields = ["x"] * count
                        fields[at_theta], fields[at_phi] = "%g" % theta, "%g" % phi
                        fields[at_gain] = "%.6f" % gain_db(p, theta, phi)
                        rows.append(separator.join(fields))
                random.Random(5).shuffle(rows)
                with open("spelled.txt", "w", encoding="utf-8") as f:
                    f.write(header + "\n" + "\n".join(rows) + "\n")
                rc, doc, err = report_json("spelled.txt")
                self.assertEqual(rc, 0, err)
                self.check_rows(doc["tables"][0], lambda a: model_g_over_t(p, a), 0.02, header)

    def malformed(self, name, text_or_bytes, code, words):
        mode = "wb" if isinstance(text_or_bytes, bytes) else "w"
        with open(name, mode) as f:
            f.write(text_or_bytes)
        rc, out, err = run("--sky", "10", "--earth", "290", name)
        self.assertEqual(rc, code, err)
        for w in words:
            self.assertIn(w, err)

    def test_malformed_text_formats_name_the_place(self):
        p = lobe(4)
        write_ffe("good.ffe", [(146, p)], 10)
        write_ffd("good.ffd", [(146, p)], 10)
        write_columns("good.csv", [(0, p)], 10, shuffle=False)
        write_cst("good.cst", p, 10, "realized")
        ffe, ffd, cols = (text_of(n).split("\n") for n in ("good.ffe", "good.ffd", "good.csv"))
        first = next(k for k, l in enumerate(ffe) if l and not l.startswith(("#", "*")))

        def replaced(lines, k, new):
            return "\n".join(lines[:k] + [new] + lines[k + 1:])

        def word(lines, k, w, new):
            parts = lines[k].split()
            parts[w] = new
            return replaced(lines, k, "  ".join(parts))

        cases = [  # (file, text, exit code, words of the message)
            # FEKO: cut short, a count that does not match, no number, a line short of columns,
            # a step that does not divide 180, a missing key.
            ("cut.ffe", "\n".join(ffe[:first + 100]), 4,
             ["FEKO far field: the solution block of line", "ends after 100 of its 19 x 37 = 703"]),
            ("counts.ffe", "\n".join(l.replace("Theta Samples: 19", "Theta Samples: 18")
                                     for l in ffe), 4,
             ["line %d: more data lines than the 18 x 37" % (first + 18 * 37 + 1)]),
            ("word.ffe", word(ffe, first + 7, 8, "1.2.3"), 4,
             ["line %d: column \"Gain(Total)\" holds \"1.2.3\"; expected a number"
              % (first + 8)]),
            ("shortline.ffe", replaced(ffe, first + 3, "  ".join(ffe[first + 3].split()[:5])),
             4, ["line %d: 5 numbers where the column header (line %d) names 9 columns"
                 % (first + 4, first)]),
            ("nofreq.ffe", "\n".join(l for l in ffe if not l.startswith("#Frequency")), 4,
             ["gives no #Frequency"]),
            # HFSS: cut short, a sweep that is not the sphere, no number, too few words.
            ("cut.ffd", "\n".join(ffd[:500]), 4,
             ["HFSS far field: the block of line 4 ends after 496 of its 19 x 37 = 703"]),
            ("range.ffd", replaced(ffd, 0, "0 90 10"), 5,
             ["line 1: theta runs 0 to 90; expected 0 or -180 to 180"]),
            ("seven.ffd", replaced(replaced(ffd, 0, "0 175 26").split("\n"), 1, "0 357 52"), 5,
             ["line 1: theta runs 0 to 175; expected 0 or -180 to 180"]),
            ("word.ffd", replaced(ffd, 9, "0.1 0.2 abc 0.4"), 4,
             ["line 10: \"abc\"; expected four numbers"]),
            ("three.ffd", replaced(ffd, 9, "0.1 0.2 0.3"), 4,
             ["line 10: 3 words; expected four numbers"]),
            ("freqs.ffd", replaced(ffd, 2, "Frequencies 2"), 4,
             ["the file ends after 1 of the 2 frequencies of line 3"]),
            # Columns: a row short of a field, no number, a direction missing, one twice, a
            # step that does not divide 180, phi beyond 360.
            ("short.csv", replaced(cols, 5, "10,20"), 4,
             ["columns: line 6: 2 fields where the header (line 1) names 3"]),
            ("word.csv", replaced(cols, 7, "10,20,high"), 4,
             ["line 8: the gain column \"gain_dbi\" holds \"high\"; expected a number"]),
            ("missing.csv", "\n".join(cols[:7] + cols[8:]), 4,
             ["gives 702 of the 703 directions of its 10-degree grid"]),
            ("twice.csv", "\n".join(cols[:7] + [cols[3]] + cols[8:]), 4,
             ["line 8: the file gives theta = 0, phi = 20 twice"]),
            ("seven.csv", "theta,phi,gain\n" + "\n".join(
                "%d,%d,0" % (t, f) for t in range(0, 181, 7) for f in range(0, 361, 7)), 5,
             ["a step of 7 degrees; the step must divide 180"]),
            ("beyond.csv", "theta,phi,gain\n" + "\n".join(
                "%d,%d,0" % (t, f) for t in range(0, 181, 10) for f in range(-180, 191, 10)), 5,
             ["covers theta 0..180 and phi -180..190"]),
            # Frequencies that overflow, are negative or lie below what --frequency takes.
            ("overflow.csv", "theta,phi,gain,f_ghz\n" + "\n".join(
                l + ",1e306" for l in cols[1:] if l), 4,
             ['line 2: the frequency column "f_ghz" holds "1e306"; expected a frequency from']),
            ("negative.csv", "theta,phi,gain,frequency\n" + "\n".join(
                l + ",-146" for l in cols[1:] if l), 4,
             ['line 2: the frequency column "frequency" holds "-146"']),
            ("overflow.ffd", replaced(ffd, 3, "Frequency 1e306"), 4,
             ['line 4: Frequency "1e306" Hz; expected a frequency from']),
            ("hertz.ffe", "\n".join(l.replace("#Frequency:   1.46000000E+08", "#Frequency: 1")
                                     for l in ffe), 4,
             ['#Frequency: "1" Hz; expected a frequency from 0.001 to 1e7 MHz']),
            # CST's realised gain holds the port's mismatch: not read without the efficiency.
            ("realized.cst", text_of("good.cst"), 4,
             ["CST far field: the file gives realised gain", "export Abs(Gain)"]),
            # HFSS sweep counts that are no count are named, as HFSS's.
            *[("count%d.ffd" % k, replaced(ffd, 0, "0 180 " + count), 4,
               ['HFSS far field: line 1: the theta sweep\'s count "%s"; expected a whole number '
                'of points' % count]) for k, count in enumerate(("0", "-19", "18.5", "1e9"))],
            # A byte order mark is passed over; a header without rows, decimal commas and a
            # name longer than a message quotes are said as such.
            *[("bom." + n.split(".")[1], ("\ufeff" + text_of(n)).encode(), 0, [])
              for n in ("good.ffe", "good.ffd", "good.csv")],
            ("header.csv", "theta,phi,gain_dbi\n", 4, ["columns: no rows after the header"]),
            ("comma.csv", "theta;phi;gain\n" + "\n".join(
                l.replace(",", ";").replace(".", ",") for l in cols[1:] if l), 4,
             ['line 2: the gain column "gain" holds "', 'a number with a decimal comma; '
              'expected a decimal point']),
            ("longname.csv", ("theta,phi," + "\u00e9" * 30000 + "gain\n0,0,0\n10,0,x\n")
             .encode(), 4, ['line 3: the gain column "' + "\u00e9" * 60 + '\u2026" holds "x"']),
        ]
        for name, text, code, words in cases:
            with self.subTest(file=name):
                self.malformed(name, text, code, words)
        # A file at 1 Hz under the ITU sky is refused like --frequency 0.000001, and no output
        # carries a number that is not one.
        for form in (["--json"], ["--csv"], ["--plot", "hertz.svg"]):
            with self.subTest(form=form):
                p_run = subprocess.run([REPORT, "--sky-model", "itu", "--earth", "290", *form,
                                        "hertz.ffe"], capture_output=True, text=True)
                self.assertEqual(p_run.returncode, 4, p_run.stderr)
                self.assertIn("expected a frequency from", p_run.stderr)
                plotted = os.path.exists("hertz.svg") and "--plot" in form
                written = p_run.stdout + (text_of("hertz.svg") if plotted else "")
                self.assertNotRegex(written.lower(), r"\binf\b|nan")

    def test_fields_without_power_are_refused_and_weak_fields_kept(self):
        # Fields of no power (all zero, or so weak that their power is below the doubles) are
        # no pattern; fields 10^-100 of the lobe's, whose zeros below the horizon stay zeros,
        # give the lobe's G/T.
        class scaled:
            def __init__(self, p, factor):
                self.p, self.factor, self.peak = p, factor, p.peak

            def fields(self, theta, phi):
                return tuple(e * self.factor for e in self.p.fields(theta, phi))

        p = lobe(4)
        writers = [("ffe", lambda n, q: write_ffe(n, [(146, q)], 5, "fields")),
                   ("ffd", lambda n, q: write_ffd(n, [(146, q)], 5))]
        if h5py is not None and self.hdf5:
            writers.append(("h5", lambda n, q: write_nf2ff(n, [(146, q)], 5)))
        for suffix, write in writers:
            for factor in (0.0, 1e-170):
                with self.subTest(format=suffix, factor=factor):
                    name = "nopower.%s" % suffix
                    write(name, scaled(p, factor))
                    rc, out, err = run("--sky", "10", "--earth", "290", name)
                    self.assertEqual(rc, 4, err)
                    self.assertIn("the fields carry no power", err)
                    rc = subprocess.run([CONVERT, name, "nopower.txt"], capture_output=True,
                                        text=True)
                    self.assertEqual(rc.returncode, 4, rc.stderr)
                    self.assertIn("the fields carry no power", rc.stderr)
            with self.subTest(format=suffix, factor=1e-100):
                write("weak." + suffix, scaled(p, 1e-100))
                rc, doc, err = report_json("weak." + suffix)
                self.assertEqual(rc, 0, err)
                self.check_rows(doc["tables"][0], lambda a: model_g_over_t(p, a), 0.02, suffix)

    def test_the_line_by_line_sky_refuses_an_input_frequency_outside_its_range(self):
        # 2,000 GHz and 5 MHz: the input's own frequency is at fault (exit 4); a sweep's other
        # frequency still gets its report.
        write_ffe("far.ffe", [(146, lobe(4)), (2e6, lobe(4)), (5, lobe(4))], 10)
        rc, out, err = run("--sky-model", "itu", "--earth", "290", "--json", "far.ffe")
        self.assertEqual(rc, 4, err)
        doc = json.loads(out)
        self.assertEqual([t["exit_code"] for t in doc["tables"]], [0, 4, 4])
        self.assertIn("reaches from 10 MHz to 1,000 GHz, not 2e+06 MHz", err)
        self.assertIn("reaches from 10 MHz to 1,000 GHz, not 5 MHz", err)

    def test_malformed_nf2ff_files_name_the_hdf5_object(self):
        self.need_hdf5()
        write_nf2ff("good.h5", [(146, lobe(4))], 10)
        with open("good.h5", "rb") as f:
            good = f.read()

        def edited(name, edit):
            shutil.copy("good.h5", name)
            with h5py.File(name, "r+") as f:
                edit(f)
            with open(name, "rb") as f:
                return f.read()

        def reshape(f):
            data = f["nf2ff/E_phi/FD/f0_imag"][...]
            del f["nf2ff/E_phi/FD/f0_imag"]
            f["nf2ff/E_phi/FD/f0_imag"] = data[:, :-1]

        def words(f):
            del f["nf2ff/E_theta/FD/f0_real"]
            f["nf2ff/E_theta/FD/f0_real"] = [[b"abc"] * 19] * 36

        def not_finite(f):
            data = f["nf2ff/E_theta/FD/f0_real"][...]
            data[3, 4] = float("nan")
            f["nf2ff/E_theta/FD/f0_real"][...] = data

        def finer(f):
            del f["Mesh/theta"]
            f.create_dataset("Mesh/theta", data=[math.radians(k / 5) for k in range(901)],
                             dtype="float32")

        cases = [
            ("cut.h5", good[:len(good) // 2], 4, ["an HDF5 file that libhdf5 cannot open"]),
            ("shape.h5", edited("shape.h5", reshape), 4,
             ["/nf2ff/E_phi/FD/f0_imag has 36 x 18; expected 36 x 19"]),
            ("words.h5", edited("words.h5", words), 4,
             ["/nf2ff/E_theta/FD/f0_real does not hold floating-point numbers"]),
            ("nan.h5", edited("nan.h5", not_finite), 4,
             ["/nf2ff/E_theta/FD/f0_real holds a value that is not a finite number"]),
            ("nomesh.h5", edited("nomesh.h5", lambda f: f.__delitem__("Mesh/phi")), 4,
             ["the HDF5 dataset /Mesh/phi is missing"]),
            ("noprad.h5", edited("noprad.h5", lambda f: f["nf2ff"].attrs.__delitem__("Prad")), 4,
             ["the HDF5 attribute Prad of /nf2ff is missing"]),
            ("fine.h5", edited("fine.h5", finer), 5,
             ["openEMS nf2ff: the directions of /Mesh/theta and /Mesh/phi: 901 x 36, a grid "
              "finer than 0.25 degrees"]),
            ("half.h5", edited("half.h5", lambda f: f["Mesh/theta"].__setitem__(
                Ellipsis, [t / 2 for t in f["Mesh/theta"][...]])), 5,
             ["openEMS nf2ff: the directions of /Mesh/theta and /Mesh/phi"]),
        ]
        for name, data, code, message in cases:
            with self.subTest(file=name):
                self.malformed(name, data, code, message)

    def test_the_converter_writes_a_one_degree_table_from_any_input(self):
        p = lobe(4)
        write_ffe("coarse.ffe", [(146, p), (435, dipole())], 5)
        write_columns("fine.csv", [(0, p)], 0.5)
        write_ffd("coarse.ffd", [(146, p)], 3)
        for name, interpolated in (("coarse.ffe", True), ("fine.csv", False),
                                   ("coarse.ffd", True)):
            with self.subTest(input=name):
                table = name + ".fftab"
                p_run = subprocess.run([CONVERT, name, table], capture_output=True, text=True)
                self.assertEqual(p_run.returncode, 0, p_run.stderr)
                with open(table) as f:
                    lines = f.read().split("\n")
                self.assertEqual(len(lines), 9 + 181 * 364 + 1)
                self.assertEqual(" Interpolated from its" in lines[6], interpolated)
                # Every line of the table as the calculator reads it: labels and gains.
                block = lines[9:9 + 364]
                self.assertEqual(block[3][:3], "  0")
                self.assertEqual(lines[-2][:3], "360")
                rc, doc, err = report_json(table, name)
                self.assertEqual(rc, 0, err)
                converted, direct = doc["tables"][0], doc["tables"][1]
                self.assertNotIn("grid_step_deg", converted)
                for a, b in zip(converted["rows"], direct["rows"]):
                    self.assertAlmostEqual(a["g_over_t_db"], b["g_over_t_db"], delta=0.02)
                self.check_rows(converted, lambda a: model_g_over_t(p, a), 0.03, table)
        # Where the grid holds every whole degree the gains are the file's own.
        with open("fine.csv") as f:
            given = {(float(r[0]), float(r[1])): float(r[2])
                     for r in csv.reader(f.read().split("\n")[1:]) if r}
        with open("fine.csv.fftab") as f:
            lines = f.read().split("\n")
        for theta in (0, 17, 90, 180):
            line = lines[9 + (180 - theta) * 364 + 3 + 33]
            self.assertEqual(float(line[25:35]), given[(theta, 33.0)])
        # The converter's former name is the same program.
        alias = os.path.join(os.path.dirname(CONVERT), "nec_to_fftab")
        p_run = subprocess.run([alias, "coarse.ffd", "alias.fftab"], capture_output=True)
        self.assertEqual(p_run.returncode, 0)
        with open("alias.fftab") as a, open("coarse.ffd.fftab") as b:
            self.assertEqual(a.read().split("\n")[9:], b.read().split("\n")[9:])

    @unittest.skipUnless(subprocess.run([PYTHON, "-c", "import CSXCAD, openEMS"],
                                        capture_output=True).returncode == 0,
                         "openEMS and its Python interface (openems, python3-openems) are not "
                         "installed; tools/install_deps.sh installs them")
    def test_a_real_openems_run_is_reported(self):
        self.need_hdf5()
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "openems_dipole.py")
        p = subprocess.run([PYTHON, script, "sim"], capture_output=True, text=True, timeout=600)
        self.assertEqual(p.returncode, 0, p.stdout[-2000:] + p.stderr[-2000:])
        name = os.path.join("sim", "nf2ff.h5")
        rc, doc, err = report_json(name)
        self.assertEqual(rc, 0, err)
        t = doc["tables"][0]
        self.assertEqual(t["grid_step_deg"], 5)
        self.assertAlmostEqual(t["average_gain"], 1, delta=1e-6)
        # The file's own fields, integrated here: the directivity and the sky's share.
        with h5py.File(name, "r") as f:
            thetas = [math.degrees(v) for v in f["Mesh/theta"][...]]
            phis = [math.degrees(v) for v in f["Mesh/phi"][...]]
            power = sum(f["nf2ff/%s/FD/f0_%s" % (c, part)][...] ** 2
                        for c in ("E_theta", "E_phi") for part in ("real", "imag"))
        step = math.radians(5)

        def integral(bound):
            """Trapezoids of power sin(theta) over theta 0..bound per half of the azimuths."""
            total = 0
            for j, phi in enumerate(phis):
                b = bound(phi)
                column = [power[j][i] * math.sin(math.radians(t)) for i, t in enumerate(thetas)
                          if t <= b + 1e-3]
                total += (sum(column) - (column[0] + column[-1]) / 2) * step if column else 0
            return total * step

        whole = integral(lambda phi: 180)
        peak = max(max(row) for row in power)
        self.assertAlmostEqual(t["max_gain_dbi"], 10 * math.log10(4 * math.pi * peak / whole),
                               delta=0.05)
        self.assertTrue(1.5 < t["max_gain_dbi"] < 2.3, t["max_gain_dbi"])
        self.assertLessEqual(abs(t["max_elevation_deg"]), 5)
        for row in t["rows"]:
            a = row["alpha_deg"]
            if a % 10:
                continue  # boundaries on the rows of the 5-degree grid: alpha a multiple of 10
            sky = integral(lambda phi: 90 + a if phi <= 90 or phi >= 270 else 90 - a) / whole
            expected = t["max_gain_dbi"] - 10 * math.log10(sky * T_SKY + (1 - sky) * T_EARTH)
            self.assertAlmostEqual(row["g_over_t_db"], expected, delta=0.1, msg="alpha %d" % a)


if __name__ == "__main__":
    unittest.main(verbosity=2)
