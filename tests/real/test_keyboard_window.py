"""Keys typed into the real window: line entry echoes and takes back, control, function and
cursor keys arrive as their codes, Pause holds the program until the next key (which reaches
nobody), Break ends it, Alt+Enter cycles through full screen
and back, and the close button ends line entry and a long pause with exit code 0."""
import os
import subprocess
import sys
import time
import unittest

from xsession import TEST_APP_EXE, XSession, read_page, scratch_dir, wait_exit, wait_for


class KeyboardWindowTest(unittest.TestCase):
    def setUp(self):
        self.x = XSession(1280, 1024, window_manager=True)
        self.x.start()
        self.addCleanup(self.x.stop)
        self.tmp = scratch_dir()
        self.addCleanup(self.tmp.cleanup)

    def start(self, logic, title):
        program = self.x.start_program([TEST_APP_EXE, logic])
        window = self.x.find_window(title, timeout=15)
        if window is None:
            program.kill()
            self.fail(f"no window {title!r}: {program.communicate()}")
        return program, window

    def rows(self, window):
        """The 25 rows of the window as text; the cursor's underline is dropped."""
        rows, _ = read_page(self.x.screenshot(window), self.tmp.name)
        return [row.rstrip().rstrip("_").rstrip() for row in rows]

    def wait_row(self, window, row, text, timeout=5):
        """Waits until row (1-based) reads text; fails with what it read otherwise."""
        seen = wait_for(lambda: self.rows(window)[row - 1] == text, timeout, 0.05)
        if not seen:
            self.fail(f"row {row} reads {self.rows(window)[row - 1]!r}, expected {text!r}")

    def close_ends_with_code_0(self, program, window):
        # Well within a second on an idle machine; the bound leaves room for a loaded one, where
        # only a program that waits out its prompt or its 100-second delay would fail it.
        started = time.monotonic()
        self.x.close_window(window)
        code = wait_exit(program, 5)
        self.assertEqual(code, 0, program.stderr.read() if code is None else "")
        print(f"  closed in {time.monotonic() - started:.3f} s", file=sys.stderr)

    def test_typed_text_is_echoed_and_refused_keys_vanish(self):
        program, window = self.start("line_entry", "Line entry")
        self.wait_row(window, 2, "?")
        self.x.send_keys("1", "2", "space", "x")
        self.wait_row(window, 2, "? 12")
        self.x.send_keys("period", "5", "period", "minus")
        self.wait_row(window, 2, "? 12.5")
        self.x.screenshot(window).save("/tmp/tervala_keyboard_line_entry.png")
        self.x.send_keys("Return")
        self.wait_row(window, 3, "number=12.5")
        self.wait_row(window, 5, "?")
        self.x.send_keys("A", "b", "comma", "c", "Tab", "d", "BackSpace", "e")
        self.wait_row(window, 5, "? Abc     e")
        self.x.send_keys("Return")
        self.wait_row(window, 6, "text=Abc     e")
        self.close_ends_with_code_0(program, window)

    def test_close_during_line_entry_ends_with_code_0(self):
        program, window = self.start("line_entry", "Line entry")
        self.x.send_keys("4", "2")
        self.wait_row(window, 2, "? 42")
        self.close_ends_with_code_0(program, window)

    def steps(self, window):
        row = self.rows(window)[0]
        return int(row.split()[1]) if row.startswith("steps ") else None

    def test_pause_holds_until_the_next_key_which_reaches_nobody(self):
        program, window = self.start("key_counter", "Key counter")
        self.assertTrue(wait_for(lambda: (self.steps(window) or 0) > 10, 5))
        self.x.send_keys("Pause")
        time.sleep(0.3)
        held = self.steps(window)
        time.sleep(0.5)
        self.assertEqual(self.steps(window), held, "the program went on while paused")
        self.x.send_keys("a")
        self.assertTrue(wait_for(lambda: self.steps(window) > held, 5), "no resumption")
        self.x.send_keys("b")
        self.wait_row(window, 3, "keys b")
        self.close_ends_with_code_0(program, window)

    def test_control_function_and_cursor_keys_reach_the_program_as_their_codes(self):
        program, window = self.start("key_counter", "Key counter")
        self.assertTrue(wait_for(lambda: (self.steps(window) or 0) > 5, 5))
        self.x.send_keys("ctrl+a", "ctrl+z", "shift+Tab", "Tab", "F1", "shift+F1", "Up",
                         "ctrl+Left", "alt+a", "Escape", "Return")
        self.wait_row(window, 3, "keys <1><26><0;15><9><0;59><0;84><0;72><0;115><0;30><27><13>")
        self.close_ends_with_code_0(program, window)

    def test_break_ends_with_code_0(self):
        program, window = self.start("key_counter", "Key counter")
        self.assertTrue(wait_for(lambda: (self.steps(window) or 0) > 5, 5))
        self.x.send_keys("ctrl+Pause")
        self.assertEqual(wait_exit(program, 5), 0)

    def size(self, window):
        return tuple(self.x.geometry(window)[2:])

    def test_alt_enter_five_times_returns_to_a_640_by_400_window(self):
        program, window = self.start("key_counter", "Key counter")
        self.assertTrue(wait_for(lambda: self.size(window) == (640, 400), 5))
        self.x.send_keys("alt+Return")
        self.assertTrue(wait_for(lambda: self.size(window) == (1280, 1024), 5),
                        f"not full screen: {self.size(window)}")
        for _ in range(4):
            self.x.send_keys("alt+Return")
            time.sleep(0.3)
        self.assertTrue(wait_for(lambda: self.size(window) == (640, 400), 5),
                        f"not back to 640 x 400: {self.size(window)}")
        # Alt+Enter put nothing into the key ring.
        self.assertEqual(self.rows(window)[2], "keys")
        self.close_ends_with_code_0(program, window)

    def test_close_during_a_long_delay_ends_with_code_0(self):
        program, window = self.start("long_delay", "Long delay")
        self.wait_row(window, 1, "waiting")
        self.close_ends_with_code_0(program, window)


if __name__ == "__main__":
    unittest.main(verbosity=2)
