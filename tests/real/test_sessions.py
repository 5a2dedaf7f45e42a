"""Whole sessions of the built calculator in a real window, as a new user has them: started from
another folder, keys typed with xdotool, the page read back from screenshots with screen_text,
the caption, the exit code and the beeps recorded by OpenAL Soft's wave output."""
import os
import signal
import subprocess
import sys
import time
import unittest
import uuid

from test_beep_audio import RATE, read_wav
from xsession import BUILD_DIR, TERVALA_COMMAND, TERVALA_EXE, XSession, cp437_text, read_page, scratch_dir, wait_exit, wait_for

TITLE = "Tervala v1.56: G/T computed with noise sphere rotation"
LOADING_TITLE = "Tervala v1.56         FFTab: "
SKY_PROMPT = " Enter   Sky Temperature (K)?"
EARTH_PROMPT = " Enter Earth Temperature (K)?"
FILE_PROMPT = " Enter FFTab's file name  _ _ _ .txt?"
CLOSE_HINT = " Close Tervala by clicking (x) in frame or"
KEY_PROMPT = " Press any key to continue!"
LOADING = " Extracting the 65,341 Tot_dB values from the FF Table,"
FFTAB_GEN = os.path.join(BUILD_DIR, "tools", "fftab_gen_malformed")  # malformed tables too
HOST_TESTS = os.path.join(BUILD_DIR, "tests", "tervala_host_tests")
EXE_DIR = os.path.dirname(os.path.abspath(TERVALA_EXE))
YELLOW, GREY, LIGHT_BLUE, LIGHT_RED = "E", "7", "9", "C"


def generate(path, *options):
    subprocess.run([FFTAB_GEN, "-o", path, *options], check=True, capture_output=True)


def headless_page(table, sky, earth, workdir):
    """The rows and colours the calculator's headless run shows for table (an absolute path)."""
    out = os.path.join(workdir, "headless_page.txt")
    env = dict(os.environ, TERVALA_PAGE_TABLE=table, TERVALA_PAGE_SKY=sky, TERVALA_PAGE_EARTH=earth,
               TERVALA_PAGE_OUT=out)
    run = subprocess.run([HOST_TESTS, "--gtest_also_run_disabled_tests", "--gtest_filter=results_page.*"],
                         env=env, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stdout + run.stderr
    with open(out, "rb") as f:
        lines = f.read().split(b"\n")
    return [cp437_text(line) for line in lines[:25]], [line.decode() for line in lines[25:50]]


def visible(rows, colours):
    """Each row as text followed by the colours of its non-blank cells ("." for a blank one,
    whose colour cannot be seen)."""
    return [row.rstrip() + " | " + "".join("." if ch == " " else c for ch, c in zip(row, colour)).rstrip(".")
            for row, colour in zip(rows, colours)]


def beeps(wav):
    """(first frame, frames) of every tone in the recording; tones are apart by 0.1 s of silence."""
    left, _ = read_wav(wav)
    tones, start, last = [], None, None
    for i, v in enumerate(left):
        if v == 0:
            continue
        if start is None or i - last > RATE // 10:
            if start is not None:
                tones.append((start, last + 1 - start))
            start = i
        last = i
    if start is not None:
        tones.append((start, last + 1 - start))
    return tones


class SessionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XSession(1280, 1024, window_manager=True)
        cls.x.start()
        cls.tmp = scratch_dir()
        cls.elsewhere = scratch_dir()  # the folder the program is started from

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
        cls.tmp.cleanup()
        cls.elsewhere.cleanup()

    # --- driving the program ---------------------------------------------------------------

    def start(self, **env):
        """Starts the calculator from another folder; returns the process and its window."""
        # Windows of an earlier session must not be mistaken for this one's.
        self.assertTrue(wait_for(lambda: not self.calculator_windows(), 5), "an earlier window stays")
        program = self.x.start_program(TERVALA_COMMAND, cwd=self.elsewhere.name, **env)
        self.addCleanup(self.end, program)
        window = self.x.find_window(predicate=lambda name: name.startswith("Tervala v1.56"), timeout=15)
        if window is None:
            program.kill()
            self.fail(f"no calculator window: {program.communicate()}")
        return program, window

    def calculator_windows(self):
        return [w for w, name in self.x.windows() if name.startswith("Tervala v1.56")]

    @staticmethod
    def end(program):
        if program.poll() is None:
            program.kill()
        program.wait()

    def page(self, window):
        return read_page(self.x.screenshot(window), self.tmp.name)

    def rows(self, window):
        return [row.rstrip() for row in self.page(window)[0]]

    def wait_row(self, window, text, row=None, timeout=10):
        """Waits until some row (or the given 1-based row) reads text; returns its number."""
        def look():
            rows = self.rows(window)
            if row is not None:
                return row if rows[row - 1] == text else None
            return next((n + 1 for n, r in enumerate(rows) if r == text), None)
        found = wait_for(look, timeout, 0.05)
        if not found:
            self.fail(f"no row {text!r} (row {row}); the page:\n" + "\n".join(self.rows(window)))
        return found

    def colours_of(self, window, row):
        """The foreground colours of the row's non-blank cells (1-based row)."""
        rows, colours = self.page(window)
        return {c for ch, c in zip(rows[row - 1], colours[row - 1]) if ch != " "}

    def keys(self, *keys):
        self.x.send_keys(*keys)

    def type_line(self, text):
        self.x.send_keys(*[{".": "period", "-": "minus", "/": "slash", "_": "underscore"}.get(c, c)
                           for c in text], "Return")

    def caption(self, window):
        return self.x.window_name(window)

    def enter_temperatures(self, window, sky, earth):
        self.wait_row(window, SKY_PROMPT)
        self.type_line(sky)
        self.wait_row(window, EARTH_PROMPT)
        self.type_line(earth)
        self.wait_row(window, FILE_PROMPT)

    def close_ends_with_code_0(self, program, window):
        # The process ends well within a second on an idle machine; the bound here leaves room
        # for a loaded one, where only a program that waits out a prompt would fail it. That a
        # close cuts a pause short is held by the host tests, with their own clock.
        started = time.monotonic()
        self.x.close_window(window)
        code = wait_exit(program, 5)
        elapsed = time.monotonic() - started
        self.assertEqual(code, 0, "still running" if code is None else program.stderr.read())
        return elapsed

    def table_in_exe_folder(self, *options):
        """A table written into the executable's folder under a fresh name; its relative name."""
        name = f"session_{uuid.uuid4().hex[:8]}.txt"
        path = os.path.join(EXE_DIR, name)
        generate(path, *options)
        self.addCleanup(os.remove, path)
        return name

    # --- sessions --------------------------------------------------------------------------

    def test_banner_a_rejected_temperature_with_one_beep_two_tables_and_the_close_button(self):
        wav = os.path.join(self.tmp.name, "session.wav")
        conf = os.path.join(self.tmp.name, "alsoft.conf")
        with open(conf, "w") as f:
            f.write("[general]\ndrivers=wave\noutput-limiter=false\nsample-type=int16\n"
                    "frequency=44100\nchannels=stereo\ndither=false\n"
                    f"[wave]\nfile={wav}\n")
        first = self.table_in_exe_folder("--pattern", "zenith", "--exponent", "4", "--efficiency", "0.8")
        second = os.path.join(self.tmp.name, "horizon.txt")
        generate(second, "--pattern", "horizon", "--exponent", "6", "--efficiency", "0.7")
        expected_first = headless_page(os.path.join(EXE_DIR, first), "50", "290", self.tmp.name)
        expected_second = headless_page(second, "50", "290", self.tmp.name)

        program, window = self.start(ALSOFT_CONF=conf, ALSOFT_DRIVERS="wave")
        self.assertEqual(self.caption(window), TITLE)
        self.wait_row(window, SKY_PROMPT, row=4)
        rows, colours = self.page(window)
        self.assertEqual(rows[0].rstrip(), " Tervala_V1-56")
        self.assertEqual(rows[1].rstrip(),
                         " G/T computation from Far Field Table by Quorvin with Dalmesh and Yettrin")
        self.assertEqual(set(c for c, ch in zip(colours[0], rows[0]) if ch != " "), {YELLOW})
        self.assertEqual(set(c for c, ch in zip(colours[1], rows[1]) if ch != " "), {GREY})

        # A sky temperature too high: one beep, the message in light red, a key, asked again.
        self.type_line("10000000")
        message = self.wait_row(window, " Sky temperature too high ... must be <= 9,999,999 K")
        self.assertEqual(self.colours_of(window, message), {LIGHT_RED})
        self.assertEqual(self.rows(window)[message + 1], KEY_PROMPT)
        self.keys("x")
        self.wait_row(window, SKY_PROMPT, row=1)
        self.type_line("50")
        self.wait_row(window, EARTH_PROMPT, row=2)
        self.type_line("290")
        self.wait_row(window, FILE_PROMPT)
        self.assertIn(CLOSE_HINT, self.rows(window))

        # The first table, by its name relative to the executable's folder.
        self.type_line(first)
        self.assertTrue(wait_for(lambda: self.caption(window) == f"Tervala v1.56         FFTab: {first}", 10),
                        self.caption(window))
        self.wait_row(window, KEY_PROMPT, row=25, timeout=60)
        self.assertEqual(visible(*self.page(window)), visible(*expected_first))
        self.x.screenshot(window).save(os.path.join(BUILD_DIR, "results_screen.png"))

        # A key, then a second table (by absolute path) with the same temperatures.
        self.keys("n")
        self.wait_row(window, FILE_PROMPT, row=2)
        self.assertEqual(self.rows(window)[0], CLOSE_HINT)
        self.type_line(second)
        self.wait_row(window, KEY_PROMPT, row=25, timeout=60)
        self.assertEqual(self.caption(window), f"Tervala v1.56         FFTab: {second}")
        self.assertEqual(visible(*self.page(window)), visible(*expected_second))
        self.assertNotEqual(expected_first[0][4:23], expected_second[0][4:23])

        # The close button at the results screen.
        self.close_ends_with_code_0(program, window)
        tones = beeps(wav)
        self.assertEqual(len(tones), 1, tones)
        self.assertLessEqual(abs(tones[0][1] - 8775), 3, tones)

    def test_missing_file_then_a_malformed_table_ends_on_a_key_with_code_0(self):
        short = self.table_in_exe_folder("--pattern", "zenith", "--drop-last", "1")
        program, window = self.start()
        self.enter_temperatures(window, "30", "280")
        self.type_line("no_such_table.txt")
        message = self.wait_row(window, " The FF Table file has not been found!")
        self.assertEqual(self.colours_of(window, message), {LIGHT_RED})
        self.wait_row(window, KEY_PROMPT, row=message + 2)
        self.keys("k")
        self.wait_row(window, FILE_PROMPT, row=2)

        self.type_line(short)
        self.wait_row(window, LOADING)
        self.wait_row(window, "Press any key to continue", row=25, timeout=60)
        message = self.wait_row(window, " The FF Table file is not in accordance with the right format")
        rows = self.rows(window)
        self.assertEqual(rows[message - 1:message + 3], [" The FF Table file is not in accordance with the right format",
                                       " (number of lines and/or content of lines).", "",
                                       " Please close the program window ..."], rows)
        self.assertIsNone(program.poll())
        self.keys("q")
        self.assertEqual(wait_exit(program, 5), 0)

    def test_close_button_at_every_wait_ends_with_code_0(self):
        table = self.table_in_exe_folder("--pattern", "isotropic")

        def during_the_pause(window):
            # The caption is set before the two-second pause; the banner follows it.
            self.assertEqual(self.rows(window)[:2], ["", ""])

        def at_the_first_prompt(window):
            self.wait_row(window, SKY_PROMPT)

        def during_line_entry(window):
            self.wait_row(window, SKY_PROMPT)
            self.type_line("75")
            self.wait_row(window, EARTH_PROMPT)
            self.keys("1", "2")
            self.wait_row(window, EARTH_PROMPT + " 12", row=5)

        def during_the_loading_pause(window):
            # The caption names the table once its resolution check has passed; the table is read
            # after a two-second pause. (A close while it is being read is a host test: the
            # reading itself is over before a frame could show it.)
            self.enter_temperatures(window, "100", "100")
            self.type_line(table)
            self.assertTrue(wait_for(lambda: self.caption(window) == LOADING_TITLE + table, 10, 0.01),
                            "no loading caption")
            self.assertNotIn(LOADING, self.rows(window))

        def after_naming_a_fifo(window):
            # A FIFO is refused at once, never waited on for a writer.
            fifo = os.path.join(self.tmp.name, "fifo")
            if not os.path.exists(fifo):
                os.mkfifo(fifo)
            self.enter_temperatures(window, "100", "100")
            self.type_line(fifo)
            self.wait_row(window, " The FF Table file has not been found!")

        stages = [during_the_pause, at_the_first_prompt, during_line_entry, during_the_loading_pause]
        if not os.environ.get("TERVALA_LAUNCHER"):  # a FIFO is a Linux file
            stages.append(after_naming_a_fifo)
        for stage in stages:
            with self.subTest(stage.__name__):
                program, window = self.start()
                stage(window)
                elapsed = self.close_ends_with_code_0(program, window)
                print(f"  {stage.__name__}: closed in {elapsed:.3f} s", file=sys.stderr)

    @unittest.skipIf(os.environ.get("TERVALA_LAUNCHER"), "a signal to the program itself")
    def test_a_request_to_terminate_ends_through_the_exit_sequence_with_code_0(self):
        for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal_number.name):
                program, window = self.start()
                self.wait_row(window, SKY_PROMPT)
                program.send_signal(signal_number)
                self.assertEqual(wait_exit(program, 5), 0)

    def test_pause_and_a_key_alt_enter_five_times_then_break(self):
        program, window = self.start()
        self.wait_row(window, SKY_PROMPT, row=4)
        self.keys("Pause")
        time.sleep(0.2)
        self.keys("5")  # ends the pause and reaches nobody
        time.sleep(0.3)
        self.assertEqual(self.rows(window)[3], SKY_PROMPT)
        self.keys("7")
        self.wait_row(window, SKY_PROMPT + " 7", row=4)

        size = lambda: tuple(self.x.geometry(window)[2:])
        self.keys("alt+Return")
        self.assertTrue(wait_for(lambda: size() == (1280, 1024), 5), f"not full screen: {size()}")
        for _ in range(4):
            self.keys("alt+Return")
            time.sleep(0.3)
        self.assertTrue(wait_for(lambda: size() == (640, 400), 5), f"not back to 640 x 400: {size()}")
        self.wait_row(window, SKY_PROMPT + " 7", row=4)

        self.keys("ctrl+Pause")
        self.assertEqual(wait_exit(program, 5), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
