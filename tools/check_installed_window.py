#!/usr/bin/python3
"""Checks an installed calculator in a real window, as a user of the package meets it: started
under its own Xvfb from a scratch folder that holds a copy of an installed example table, it must
compute that table by its relative name and show the results tervala-report gives for it, in a
window whose class matches the desktop entry's StartupWMClass; the close button ends it with 0.

    check_installed_window.py PREFIX BUILD_DIR

PREFIX is where the package installed Tervala (/usr); BUILD_DIR holds tools/screen_text, which
reads the window's page back. Exits non-zero with the reason on the first failed check."""
import os
import shutil
import subprocess
import sys

PREFIX, BUILD_DIR = sys.argv[1], sys.argv[2]
os.environ["TERVALA_BUILD_DIR"] = BUILD_DIR
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "real"))

from xsession import XSession, read_page, scratch_dir, wait_exit, wait_for  # noqa: E402

EXE = os.path.join(PREFIX, "bin", "tervala")
REPORT = os.path.join(PREFIX, "bin", "tervala-report")
EXAMPLE = os.path.join(PREFIX, "share", "tervala", "examples", "zenith.txt")
DESKTOP = os.path.join(PREFIX, "share", "applications", "tervala.desktop")
SKY_PROMPT = " Enter   Sky Temperature (K)?"
EARTH_PROMPT = " Enter Earth Temperature (K)?"
FILE_PROMPT = " Enter FFTab's file name  _ _ _ .txt?"
KEY_PROMPT = " Press any key to continue!"
KEY_NAMES = {".": "period", "_": "underscore"}


def fail(why):
    print(f"check_installed_window: FAILED: {why}", file=sys.stderr)
    sys.exit(1)


def desktop_wm_class():
    with open(DESKTOP) as f:
        for line in f:
            if line.startswith("StartupWMClass="):
                return line.split("=", 1)[1].strip()
    fail(f"{DESKTOP} has no StartupWMClass")


def main():
    if os.path.exists(os.path.join(PREFIX, "bin", "zenith.txt")):
        fail("a zenith.txt beside the executable would hide which folder was searched")
    with XSession(1024, 768, window_manager=True) as x, scratch_dir() as elsewhere, scratch_dir() as tmp:
        shutil.copy(EXAMPLE, os.path.join(elsewhere, "zenith.txt"))
        report = subprocess.run([REPORT, "--sky", "10", "--earth", "290", "zenith.txt"], cwd=elsewhere,
                                capture_output=True, text=True, check=True).stdout.splitlines()
        expected = [line.rstrip() for line in report[1:] if line.strip()]

        program = x.start_program([EXE], cwd=elsewhere)
        window = x.find_window(predicate=lambda name: name.startswith("Tervala v"), timeout=15)
        if window is None:
            program.kill()
            fail(f"no calculator window: {program.communicate()}")

        wm_class = window.get_wm_class()
        if wm_class is None or wm_class[1] != desktop_wm_class():
            fail(f"WM_CLASS {wm_class} does not match the desktop entry's {desktop_wm_class()!r}")

        def rows():
            return [row.rstrip() for row in read_page(x.screenshot(window), tmp)[0]]

        def wait_row(text, row=None, timeout=10):
            found = wait_for(lambda: (rows()[row - 1] == text) if row else (text in rows()), timeout, 0.05)
            if not found:
                fail(f"the page never showed {text!r}:\n" + "\n".join(rows()))

        def type_line(text):
            x.send_keys(*[KEY_NAMES.get(c, c) for c in text], "Return")

        wait_row(SKY_PROMPT)
        type_line("10")
        wait_row(EARTH_PROMPT)
        type_line("290")
        wait_row(FILE_PROMPT)
        type_line("zenith.txt")
        wait_row(KEY_PROMPT, row=25, timeout=60)
        page = rows()
        shown = iter(page)
        missing = [line for line in expected if not any(row == line for row in shown)]
        if missing:
            fail("the results page differs from tervala-report's; missing in order:\n" + "\n".join(missing) +
                 "\nthe page:\n" + "\n".join(page))
        caption = x.window_name(window)
        if not caption.endswith("FFTab: zenith.txt"):
            fail(f"caption {caption!r}")

        x.close_window(window)
        code = wait_exit(program, 10)
        if code != 0:
            fail(f"exit code {code} after the close button: {program.communicate()}")
    print(f"check_installed_window: {EXE} computed zenith.txt from the folder it was started in "
          f"({len(expected)} report lines on the page), WM_CLASS {wm_class[1]}, closed with 0")


if __name__ == "__main__":
    main()
