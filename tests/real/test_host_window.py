"""The program host under a real X server: the window, its caption, the close request, the
start-up failures, a server it is the only client of or that goes away, the working folder and
the message box."""

import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

import xsession
from test_beep_audio import read_wav
from xsession import TERVALA_EXE, TEST_APP_EXE, XSession, wait_exit, wait_for


class HostWindowTest(unittest.TestCase):
    def setUp(self):
        self.x = XSession()
        self.x.start()
        self.addCleanup(self.x.stop)

    def close_and_expect_code_0(self, program, window):
        # The process ends well within a second on an idle machine; the bound here leaves room
        # for a loaded one, where only a program that never ends would fail it.
        started = time.monotonic()
        self.x.close_window(window)
        code = wait_exit(program, 5)
        self.assertEqual(code, 0, program.stderr.read() if code is not None else "still running")
        print(f"  closed in {time.monotonic() - started:.3f} s", file=sys.stderr)

    def test_window_is_640_by_400_at_the_origin_with_the_calculator_caption_and_closes_with_code_0(self):
        # The calculator stores its title at once; "Untitled" is the test app's case below.
        program = self.x.start_program([TERVALA_EXE])
        window = self.x.find_window("Tervala v1.56: G/T computed with noise sphere rotation")
        self.assertIsNotNone(window, [name for _, name in self.x.windows()])
        self.assertEqual(self.x.geometry(window), (0, 0, 640, 400))
        time.sleep(0.2)
        self.close_and_expect_code_0(program, window)

    def test_title_stored_before_the_window_exists_becomes_its_caption(self):
        program = self.x.start_program([TEST_APP_EXE, "stored_title"])
        window = self.x.find_window("Stored Title")
        self.assertIsNotNone(window, [name for _, name in self.x.windows()])
        self.assertNotIn("Untitled", [name for _, name in self.x.windows()])
        self.close_and_expect_code_0(program, window)

    def test_close_during_a_long_loop_of_steps_ends_with_code_0(self):
        program = self.x.start_program([TEST_APP_EXE, "busy"])
        window = self.x.find_window("Untitled")
        self.assertIsNotNone(window)
        time.sleep(0.5)
        self.assertIsNone(program.poll())
        self.close_and_expect_code_0(program, window)

    def test_close_the_moment_the_window_appears_ends_with_code_0(self):
        # The request can arrive while start-up is still setting the window up.
        for attempt in range(5):
            program = self.x.start_program([TEST_APP_EXE, "idle"])
            window = wait_for(lambda: self.x.find_window("Untitled", timeout=0), timeout=20, interval=0.001)
            self.assertIsNotNone(window)
            self.x.close_window(window)
            self.assertEqual(wait_exit(program, 10), 0, f"attempt {attempt}")

    def test_relative_file_names_resolve_against_the_executable_folder(self):
        marker = "probe found " + uuid.uuid4().hex[:8]
        probe = os.path.join(os.path.dirname(TEST_APP_EXE), "relative_probe.txt")
        with open(probe, "w") as f:
            f.write(marker + "\n")
        self.addCleanup(os.remove, probe)
        with xsession.scratch_dir() as elsewhere:
            with open(os.path.join(elsewhere, "relative_probe.txt"), "w") as f:
                f.write("probe from the starting folder\n")
            program = self.x.start_program([TEST_APP_EXE, "relative_file"], cwd=elsewhere)
            window = self.x.find_window(marker)
            self.assertIsNotNone(window, [name for _, name in self.x.windows()])
            self.close_and_expect_code_0(program, window)


def calculator_window_shown(framebuffer):
    """True when the screen image Xvfb keeps in `framebuffer` (XWD, -fbdir) shows a black 640 x
    400 window at the origin over the white root (-wr): the calculator's page before its banner."""
    try:
        with open(framebuffer, "rb") as f:
            data = f.read()
    except OSError:
        return False
    fields = struct.unpack(">25I", data[:100])
    header_size, bits_per_pixel, bytes_per_line, colours = fields[0], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        raise AssertionError(f"a screen of {bits_per_pixel} bits per pixel")
    start = header_size + 12 * colours
    return all(data[start + y * bytes_per_line:start + y * bytes_per_line + 640 * 4].count(0) >= 640 * 3
               for y in range(0, 400, 7))


class PlainServerTest(unittest.TestCase):
    """Servers started as xvfb-run starts them, without -noreset: one whose last client leaves
    resets itself, and a connection made meanwhile fails."""

    def start_plain_server(self, folder):
        """A server that is nobody's yet, logging every client that comes and goes; its display
        name, once it takes connections."""
        read_end, write_end = os.pipe()
        with open(os.path.join(folder, "server.log"), "wb") as log:
            server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                       "1024x768x24", "-nolisten", "tcp", "-wr", "-audit", "4",
                                       "-fbdir", folder],
                                      stdout=subprocess.DEVNULL, stderr=log, pass_fds=(write_end,))
        os.close(write_end)
        self.addCleanup(lambda: (server.terminate(), server.wait()))
        with os.fdopen(read_end) as reported:
            number = reported.readline().strip()
        self.assertTrue(number, "no Xvfb display")
        return f":{number}"

    @staticmethod
    def client_counts(folder):
        """The number of clients after each connection and disconnection the server logged."""
        counts, clients = [], 0
        with open(os.path.join(folder, "server.log")) as log:
            for line in log:
                if " connected from " in line:
                    clients += 1
                elif line.rstrip().endswith(" disconnected"):
                    clients -= 1
                else:
                    continue
                counts.append(clients)
        return counts

    def test_the_calculator_starts_ten_times_out_of_ten_and_never_leaves_the_server_alone(self):
        for attempt in range(10):
            with self.subTest(attempt=attempt), tempfile.TemporaryDirectory() as folder:
                display = self.start_plain_server(folder)
                env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null")
                program = subprocess.Popen([TERVALA_EXE], env=env, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, text=True)
                self.addCleanup(lambda p=program: p.poll() is None and p.kill())
                framebuffer = os.path.join(folder, "Xvfb_screen0")
                wait_for(lambda: program.poll() is not None or calculator_window_shown(framebuffer),
                         timeout=30)
                self.assertIsNone(program.poll(), program.communicate()[1] if program.poll() is not None else "")
                self.assertTrue(calculator_window_shown(framebuffer), "no window within 30 s")
                counts = self.client_counts(folder)
                self.assertTrue(counts and 0 not in counts, f"clients over time: {counts}")
                program.send_signal(signal.SIGTERM)
                self.assertEqual(wait_exit(program, 10), 0)

    def test_a_server_that_goes_away_ends_the_program_through_its_exit_sequence(self):
        with tempfile.TemporaryDirectory() as folder:
            wav = os.path.join(folder, "out.wav")
            conf = os.path.join(folder, "alsoft.conf")
            with open(conf, "w") as f:
                f.write("[general]\ndrivers=wave\nsample-type=int16\nfrequency=44100\n"
                        f"channels=stereo\n[wave]\nfile={wav}\n")
            x = XSession()
            x.start()
            self.addCleanup(x.stop)
            program = x.start_program([TERVALA_EXE], ALSOFT_DRIVERS="wave", ALSOFT_CONF=conf)
            self.assertIsNotNone(x.find_window(predicate=lambda name: name.startswith("Tervala")))
            x.conn = None  # gone with the server
            x.server.kill()
            x.server.wait()
            x.server = None
            self.assertEqual(wait_exit(program, 10), 1)
            # One line of its own, and the sound device closed: its recording is finished.
            self.assertEqual(program.stderr.read().splitlines(),
                             ["tervala: the connection to the X display was lost"])
            read_wav(wav)


class NoDisplayTest(unittest.TestCase):
    def test_without_an_x_display_one_clear_line_and_a_non_zero_exit(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env["ALSOFT_DRIVERS"] = "null"
        result = subprocess.run([TERVALA_EXE], env=env, capture_output=True, text=True, timeout=20)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stderr.splitlines(), ["tervala: no X display (DISPLAY is not set); start it from a desktop session"])


class MessageBoxTest(unittest.TestCase):
    def setUp(self):
        self.x = XSession()
        self.x.start()
        self.addCleanup(self.x.stop)

    def open_report(self):
        program = self.x.start_program([TEST_APP_EXE, "error_report"])
        box = self.x.find_window("Unhandled Error #53")
        self.assertIsNotNone(box, [name for _, name in self.x.windows()])
        return program, box

    def test_report_box_is_drawn_with_its_three_text_lines_and_yes_continues(self):
        program, box = self.open_report()
        # Dark text on a light face: three bands of text rows above the buttons.
        image = wait_for(lambda: self._drawn(self.x.screenshot(box)), timeout=5)
        self.assertIsNotNone(image, "the box shows no text")
        image.save(os.path.join(os.environ.get("TERVALA_BUILD_DIR", "/tmp"), "message_box_report.png"))
        bands = self._text_bands(image)
        self.assertGreaterEqual(len(bands), 4, bands)  # three text lines and the button labels
        self.x.send_keys("Return")
        main = self.x.find_window("continued", timeout=5)
        self.assertIsNotNone(main, [name for _, name in self.x.windows()])
        self.assertIsNone(self.x.find_window("Unhandled Error #53", timeout=0.5))
        self.x.close_window(main)
        self.assertEqual(wait_exit(program, 5), 0)

    def test_escape_answers_no_and_the_program_ends_with_code_0(self):
        program, box = self.open_report()
        wait_for(lambda: self._drawn(self.x.screenshot(box)), timeout=5)
        self.x.send_keys("Escape")
        self.assertEqual(wait_exit(program, 5), 0, program.stderr.read() if program.poll() is None else "")

    def test_a_click_on_no_ends_the_program_with_code_0(self):
        program, box = self.open_report()
        wait_for(lambda: self._drawn(self.x.screenshot(box)), timeout=5)
        x, y, w, h = self.x.geometry(box)
        # Two 75 x 23 buttons 8 apart, centred, 16 pixels above the bottom edge: No is the second.
        no_x = x + (w - 158) // 2 + 83 + 37
        no_y = y + h - 16 - 12
        self.x.click(no_x, no_y)
        self.assertEqual(wait_exit(program, 5), 0)

    @staticmethod
    def _drawn(image):
        dark = sum(1 for p in image.getdata() if sum(p) < 150)
        return image if dark > 200 else None

    @staticmethod
    def _text_bands(image):
        """Runs of rows (y ranges) holding dark pixels inside the box's face."""
        w, h = image.size
        pixels = image.load()
        rows = [any(sum(pixels[x, y]) < 150 for x in range(4, w - 4)) for y in range(4, h - 4)]
        bands, start = [], None
        for y, dark in enumerate(rows):
            if dark and start is None:
                start = y
            elif not dark and start is not None:
                bands.append((start, y))
                start = None
        return bands


if __name__ == "__main__":
    unittest.main(verbosity=2)
