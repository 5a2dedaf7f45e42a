"""tervala-report's memory: a nec2c output of any size is read as a stream, one pattern at a time,
a pattern of a million directions stays within a worker's bound, and more workers than cores
hold no more memory than one per core. Peak memory is the child's
own (each measurement runs in a fresh Python process that only starts the report)."""
import math
import os
import random
import shutil
import subprocess
import sys
import unittest

from report_fixtures import in_temporary_folder, nec2c

REPORT = os.environ["TERVALA_REPORT"]

DIPOLE_1DEG = """CM half-wave dipole, pattern every degree
CE
GW 1 11 0 0 -0.25 0 0 0.25 0.001
GE 0
EX 0 1 6 0 1 0
FR 0 1 0 0 290 0
RP 0 181 361 1000 0 0 1 1
EN
"""

DIPOLE_5DEG = DIPOLE_1DEG.replace("RP 0 181 361 1000 0 0 1 1", "RP 0 37 73 1000 0 0 5 5")

MEASURE = """import resource, subprocess, sys
p = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
print(p.returncode, p.stdout.count(b"FFTab: "), resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.stderr.buffer.write(p.stderr)
"""


def peak(*args):
    """(exit code, reports shown, peak resident memory of the report in MB)."""
    p = subprocess.run([sys.executable, "-c", MEASURE, REPORT, *args], capture_output=True,
                       text=True, timeout=600)
    code, shown, kb = (int(w) for w in p.stdout.split())
    return code, shown, kb / 1024, p.stderr


class report_memory(in_temporary_folder):
    def test_a_sweep_of_fifty_one_degree_patterns_streams_in_bounded_memory(self):
        # nec2c's 1-degree dipole, its frequency section repeated at 50 frequencies: about
        # 390 MB, larger than any file read whole.
        with open(nec2c("dipole", DIPOLE_1DEG), "rb") as f:
            lines = f.read().split(b"\n")
        start = next(k for k, l in enumerate(lines) if b"--- FREQUENCY ---" in l)
        head, section = lines[:start], lines[start:]
        with open("sweep.out", "wb") as f:
            f.write(b"\n".join(head))
            for k in range(50):
                section[1] = b"    FREQUENCY : %.4E MHz" % (290 + k)
                f.write(b"\n" + b"\n".join(section))
        self.assertGreater(os.path.getsize("sweep.out"), 256 << 20)
        code, shown, mb, err = peak("--sky", "10", "--earth", "290", "--jobs", "1", "sweep.out")
        self.assertEqual(code, 0, err)
        self.assertEqual(shown, 50)
        self.assertLessEqual(mb, 64)
        code, shown, mb, err = peak("--sky", "10", "--earth", "290", "--jobs", "2", "sweep.out",
                                    "sweep.out")
        self.assertEqual((code, shown), (0, 100), err)
        self.assertLessEqual(mb, 128)

    def test_a_quarter_degree_pattern_in_rows_of_any_order_stays_within_a_worker_s_bound(self):
        # About a million directions of a beam toward the zenith, in columns whose rows come in
        # any order: the rows are held until the grid is known, then the pattern and its
        # integration.
        rows = ["%g %g %.4f" % (t / 4, f / 4, 10 * math.cos(math.radians(t / 4)) ** 2)
                for t in range(721) for f in range(1441)]
        random.Random(4).shuffle(rows)
        with open("quarter.txt", "w") as f:
            f.write("theta phi gain_dbi\n" + "\n".join(rows) + "\n")
        del rows
        code, shown, mb, err = peak("--sky", "10", "--earth", "290", "--jobs", "1",
                                    "--integration", "accurate", "quarter.txt")
        self.assertEqual((code, shown), (0, 1), err)
        self.assertLessEqual(mb, 64)

    def test_more_workers_than_cores_hold_no_more_memory(self):
        names = []
        for k in range(100):
            name = "out%03d.out" % k
            shutil.copy(nec2c("small", DIPOLE_5DEG) if k == 0 else names[0], name)
            names.append(name)
        runs = {}
        for jobs in ("2", "64"):
            code, shown, mb, err = peak("--sky", "10", "--earth", "290", "--jobs", jobs, *names)
            self.assertEqual((code, shown), (0, 100), err)
            runs[jobs] = mb
        self.assertLessEqual(runs["64"], 1.5 * runs["2"], runs)


if __name__ == "__main__":
    unittest.main()
