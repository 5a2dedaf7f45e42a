"""tervala-report's progress line: drawn on standard error only when it is a terminal (a pty
here), with the inputs done, the total and the input at work, erased before every message and
at the end. A preloaded library holds the first read for three seconds, so that two small tables
read by one worker make a run long enough to show it."""
import os
import pty
import subprocess
import tempfile
import unittest

REPORT = os.environ["TERVALA_REPORT"]
GEN = os.environ["TERVALA_FFTAB_GEN"]
ERASE = "\r\x1b[K"


def run_with_stderr(stderr_is_terminal, *args):
    """Runs a report, returning its standard error as the terminal (or the pipe) received it."""
    env = dict(os.environ, LD_PRELOAD=os.environ["TERVALA_SLOW_FIRST_READ_LIB"])
    if not stderr_is_terminal:
        p = subprocess.run([REPORT, "--jobs", "1", *args], capture_output=True, text=True, env=env, timeout=120)
        return p.stderr
    main, side = pty.openpty()
    p = subprocess.Popen([REPORT, "--jobs", "1", *args], stdout=subprocess.DEVNULL, stderr=side, env=env)
    os.close(side)
    received = b""
    while True:
        try:
            chunk = os.read(main, 4096)
        except OSError:  # the pty's other side closed: the program is gone
            break
        if not chunk:
            break
        received += chunk
    p.wait(timeout=120)
    os.close(main)
    return received.decode()


class report_progress(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="tervala_progress_")
        cls.tables = []
        for name in ("first.txt", "second.txt"):
            path = os.path.join(cls.folder.name, name)
            subprocess.run([GEN, "-o", path, "--pattern", "zenith"], check=True)
            cls.tables.append(path)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_a_terminal_sees_one_updating_line_erased_at_the_end(self):
        err = run_with_stderr(True, "--sky", "10", "--earth", "290", *self.tables)
        # One line redrawn in place: every state starts by erasing the one before.
        states = [s for s in err.split(ERASE) if s]
        self.assertEqual(states, [f"0/2 inputs done, now {self.tables[0]}",
                                  f"0/2 inputs done, now {self.tables[0]}",
                                  f"1/2 inputs done, now {self.tables[1]}"])
        self.assertTrue(err.endswith(ERASE))
        self.assertNotIn("\n", err)

    def test_a_message_starts_on_an_erased_line(self):
        missing = os.path.join(self.folder.name, "missing.txt")
        err = run_with_stderr(True, "--sky", "10", "--earth", "290", self.tables[0], missing)
        at = err.index("tervala-report: " + missing)
        self.assertTrue(err[:at].endswith(ERASE), repr(err))

    def test_nothing_when_standard_error_is_not_a_terminal(self):
        self.assertEqual(run_with_stderr(False, "--sky", "10", "--earth", "290", *self.tables), "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
