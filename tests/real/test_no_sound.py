"""Without a sound device the calculator cannot start. Exit codes 111 and 222 are unchanged, and
whoever started it hears why: one line on standard error, and a message box with the reason and
the remedy when standard error reaches no terminal (a desktop menu, a file manager, a GUI program
on Windows). Runs on the Linux build and, under wine (TERVALA_LAUNCHER), on tervala.exe."""

import os
import pty
import subprocess
import unittest

from xsession import TERVALA_COMMAND, XSession, wait_exit, wait_for

UNDER_WINE = len(TERVALA_COMMAND) > 1
CAPTION = "Tervala cannot start: no sound output"
# wine's own sound drivers switched off for this process alone: no waveOut device exists. On
# Linux, OpenAL Soft asked for a driver it does not have opens no device.
NO_SOUND = ({"WINEDLLOVERRIDES": "mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"}
            if UNDER_WINE else {"ALSOFT_DRIVERS": "no_such_driver"})


def dark_bands(image):
    """Runs of rows holding dark pixels inside the box: its text lines and its button."""
    w, h = image.size
    pixels = image.load()
    rows = [any(sum(pixels[x, y]) < 150 for x in range(4, w - 4)) for y in range(4, h - 4)]
    return sum(1 for y, dark in enumerate(rows) if dark and (y == 0 or not rows[y - 1]))


class NoSoundTest(unittest.TestCase):
    def setUp(self):
        self.x = XSession()
        self.x.start()
        self.addCleanup(self.x.stop)

    def test_without_a_terminal_a_message_box_says_why_and_the_exit_code_stays_111(self):
        program = self.x.start_program(TERVALA_COMMAND, **NO_SOUND)
        box = self.x.find_window(CAPTION, timeout=60 if UNDER_WINE else 10)
        self.assertIsNotNone(box, [name for _, name in self.x.windows()])
        # The reason and the remedy take several lines: an empty or one-line box fails here.
        image = wait_for(lambda: (lambda i: i if dark_bands(i) >= 5 else None)(
            self.x.screenshot(box)), timeout=10)
        self.assertIsNotNone(image, f"{dark_bands(self.x.screenshot(box))} dark bands in the box")
        # The process waits for the box to be answered.
        self.assertIsNone(program.poll())
        self.x.close_window(box)
        code = wait_exit(program, 30)
        stderr = program.stderr.read() if code is not None else "still running"
        self.assertEqual(code, 111, stderr)
        if not UNDER_WINE:
            self.assertIn("ALSOFT_DRIVERS=null", stderr)

    @unittest.skipIf(UNDER_WINE, "a terminal is a Linux start")
    def test_from_a_terminal_one_line_on_stderr_and_no_box(self):
        leader, follower = pty.openpty()
        self.addCleanup(os.close, leader)
        program = subprocess.Popen(TERVALA_COMMAND, env=self.x.env(**NO_SOUND),
                                   stdout=subprocess.DEVNULL, stderr=follower)
        os.close(follower)
        code = wait_exit(program, 10)
        self.assertEqual(code, 111, "still running" if code is None else "")
        stderr = os.read(leader, 4096).decode()
        lines = [line for line in stderr.splitlines() if line.strip()]
        self.assertEqual(len(lines), 1, stderr)
        self.assertIn("audio", lines[0])
        self.assertIn("ALSOFT_DRIVERS=null", lines[0])
        self.assertEqual(self.x.windows(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
