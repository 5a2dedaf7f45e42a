"""Bad arguments and inputs raise a clear exception (a ValueError) that names the argument, the
value and the rule; none crashes the interpreter."""
import os
import shutil
import subprocess
import tempfile
import unittest

import numpy as np

import tervala

THETA = np.arange(0, 181, 5.0)
PHI = np.arange(0, 360, 5.0)
GAINS = np.zeros((THETA.size, PHI.size))


def with_nan():
    g = GAINS.copy()
    g[3, 4] = np.nan
    return g


def pattern():
    return tervala.Pattern.from_arrays(THETA, PHI, GAINS)


# (what is wrong, the call, the words the message must hold)
ARGUMENT_CASES = [
    ("gains of the wrong shape",
     lambda: tervala.Pattern.from_arrays(THETA, PHI, GAINS.T),
     ["gain_dbi", "(72, 37)", "(37, 72)"]),
    ("a NaN gain",
     lambda: tervala.Pattern.from_arrays(THETA, PHI, with_nan()),
     ["gain_dbi", "nan", "theta 15", "phi 20", "finite"]),
    ("phi's step other than theta's",
     lambda: tervala.Pattern.from_arrays(THETA, PHI[::2], GAINS[:, ::2]),
     ["phi_deg", "10", "5", "one step"]),
    ("theta not evenly spaced",
     lambda: tervala.Pattern.from_arrays(np.r_[THETA[:5], THETA[6:]], PHI, GAINS[1:]),
     ["theta_deg", "10 deg after 20", "regular"]),
    ("theta short of 180",
     lambda: tervala.Pattern.from_arrays(THETA[:-1], PHI, GAINS[:-1]),
     ["theta_deg", "175", "0..180"]),
    ("a step that does not divide 180",
     lambda: tervala.Pattern.from_arrays(np.arange(0, 181, 7.0), np.arange(0, 360, 7.0),
                                         np.zeros((26, 52))),
     ["theta_deg", "7", "divide 180"]),
    ("fields of unequal shapes",
     lambda: tervala.Pattern.from_fields(THETA, PHI, GAINS, GAINS[:, 1:]),
     ["e_phi", "(37, 71)"]),
    ("a frequency out of range",
     lambda: tervala.Pattern.from_arrays(THETA, PHI, GAINS, frequency_mhz=-3),
     ["frequency", "-3", "MHz"]),
    ("an unknown option, beside the valid ones",
     lambda: tervala.evaluate(pattern(), sky=20, earth=290, lna_nff=1),
     ["lna_nff", "1", "unknown option", "lna_nf,", "feed_loss", "boresight_azimuth",
      "water_vapour"]),
    ("an option out of range",
     lambda: tervala.evaluate(pattern(), sky=20, earth=290, lna_nf=70, lna_gain=20),
     ["lna_nf=70", "--lna-nf", "0 to 50 dB"]),
    ("an efficiency above 1",
     lambda: tervala.evaluate(pattern(), sky=20, earth=290, efficiency=1.5),
     ["efficiency", "1.5"]),
    ("a word not among an option's",
     lambda: tervala.evaluate(pattern(), sky=20, earth=290, tilt="sideways"),
     ["tilt", "sideways", "stepped or rotated"]),
    ("a sky temperature out of range",
     lambda: tervala.evaluate(pattern(), sky=-4, earth=290),
     ["Sky", "-4"]),
    ("no earth temperature",
     lambda: tervala.evaluate(pattern(), sky=20),
     ["--earth", "required"]),
    ("options that go together, one alone",
     lambda: tervala.evaluate(pattern(), sky=20, earth=290, lna_nf=1),
     ["--lna-nf", "--lna-gain", "together"]),
    ("a sky table whose elevations fall",
     lambda: tervala.evaluate(pattern(), sky=([0, 50, 40, 90], [100, 20, 10, 5]), earth=290),
     ["sky table", "rise"]),
    ("a sky table of NaN",
     lambda: tervala.evaluate(pattern(), sky=([0, 90], [np.nan, 5]), earth=290),
     ["sky", "not finite"]),
    ("no Pattern",
     lambda: tervala.evaluate(np.zeros((37, 73)), sky=20, earth=290),
     ["pattern", "ndarray"]),
]


class bad_arguments(unittest.TestCase):
    def test_each_names_the_argument_the_value_and_the_rule(self):
        for what, call, words in ARGUMENT_CASES:
            with self.subTest(what):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertIsInstance(caught.exception, (tervala.OptionError, tervala.InputError))
                for word in words:
                    self.assertIn(word, str(caught.exception))

    def test_the_report_refuses_an_option_with_the_same_words(self):
        report = os.environ["TERVALA_REPORT"]
        for option, value in [("lna_nf", 70), ("tilt", "sideways"), ("efficiency", 1.5),
                              ("boresight_azimuth", 400)]:
            with self.subTest(option=option):
                with self.assertRaises(tervala.OptionError) as caught:
                    tervala.evaluate(pattern(), sky=20, earth=290, **{option: value})
                cli = subprocess.run([report, "--sky", "20", "--earth", "290",
                                      "--" + option.replace("_", "-"), str(value), "x"],
                                     capture_output=True, text=True)
                self.assertEqual(cli.returncode, 2)
                self.assertIn(caught.exception.message.split(": ", 1)[1], cli.stderr)
                self.assertEqual(caught.exception.option, option)


class bad_inputs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_python_inputs_")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_refusals_carry_message_exit_code_and_line(self):
        rows = "".join("%g %g 0\n" % (t, p) for t in range(0, 181, 15) for p in range(0, 360, 15))
        bad_row = rows.replace("15 30 0\n", "15 30 zero\n")
        cases = [  # (input, exit code, line at fault, words of the message)
            (self.folder, 3, None, "Is a directory"),
            (os.path.join(self.folder, "missing.txt"), 3, None, "No such file"),
            (self.write("binary.bin", "\0\1\2" * 10), 4, None, "not a far-field table"),
            (self.write("columns.txt", "theta phi gain\n" + bad_row), 4,
             2 + rows.splitlines().index("15 30 0"), "columns"),
            # nec2c's banner but no pattern: read as the table it is not.
            (self.write("banner.out", "  NUMERICAL ELECTROMAGNETICS CODE (nec2c)\n" * 3), 4, None,
             "fewer than 14 lines"),
        ]
        report = os.environ["TERVALA_REPORT"]
        for path, code, line, words in cases:
            with self.subTest(path=os.path.basename(path)):
                with self.assertRaises(tervala.InputError) as caught:
                    list(tervala.read(path))
                e = caught.exception
                self.assertIsInstance(e, ValueError)
                self.assertEqual((e.exit_code, e.line), (code, line))
                self.assertIn(words, e.message)
                # Word for word what the report says of the same input.
                cli = subprocess.run([report, "--sky", "20", "--earth", "290", path],
                                     capture_output=True, text=True)
                self.assertEqual(cli.returncode, code)
                self.assertIn("%s: %s\n" % (path, e.message), cli.stderr)
        # The same rows without the fault are a pattern of the grid they lie on.
        (p,) = tervala.read(self.write("good.txt", "theta phi gain\n" + rows))
        self.assertEqual((p.step_deg, p.format, p.unit), (15, "columns", "gain_dbi"))


if __name__ == "__main__":
    unittest.main()
