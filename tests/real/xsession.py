"""Shared helpers of the real-program tests: a private Xvfb server, the program under test, and
the window operations a user would perform (find, screenshot, keys, close)."""

import os
import shlex
import subprocess
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay, protocol

BUILD_DIR = os.environ.get("TERVALA_BUILD_DIR", "")
TERVALA_EXE = os.environ.get("TERVALA_EXE", os.path.join(BUILD_DIR, "tervala"))
TEST_APP_EXE = os.environ.get("TERVALA_TEST_APP", os.path.join(BUILD_DIR, "tests", "real", "tervala_test_app"))
# The command that starts the calculator: the executable itself, or the executable under a
# launcher (TERVALA_LAUNCHER, a command and its arguments; the Windows build runs under wine).
TERVALA_COMMAND = [*shlex.split(os.environ.get("TERVALA_LAUNCHER", "")), TERVALA_EXE]


def wait_for(condition, timeout=10.0, interval=0.02):
    """Polls condition until it returns a true value; returns that value, or None on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class XSession:
    """An Xvfb server on a free display number, started as xvfb-run starts it (without -noreset:
    the server resets whenever its last client leaves), with a connection to it.

    Use as a context manager; the server and every program started through it end on exit."""

    def __init__(self, width=1024, height=768, window_manager=False, server_args=()):
        self.width, self.height = width, height
        self.server_args = list(server_args)
        self.window_manager = window_manager
        self.server = None
        self.wm = None
        self.programs = []
        self.display_name = None
        self.conn = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        # The server picks a free display number itself and reports it through a pipe: two
        # tests starting at once could otherwise both claim the same number, and one of them
        # would talk to the other's server.
        for _ in range(3):
            read_end, write_end = os.pipe()
            server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
                 "-nolisten", "tcp", *self.server_args],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
            os.close(write_end)
            with os.fdopen(read_end) as reported:
                number = reported.readline().strip()
            name = f":{number}"
            conn = wait_for(lambda: self._try_connect(name, server), timeout=10) if number else None
            if conn:
                self.server, self.display_name, self.conn = server, name, conn
                break
            server.kill()
            server.wait()
        else:
            raise RuntimeError("no Xvfb display could be started")
        if self.window_manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)

    @staticmethod
    def _try_connect(name, server):
        if server.poll() is not None or not os.path.exists(f"/tmp/.X11-unix/X{name[1:]}"):
            return None
        try:
            return xdisplay.Display(name)
        except Exception:
            return None

    def stop(self):
        for program in self.programs:
            if program.poll() is None:
                program.kill()
            program.communicate()
        if self.wm and self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait()
        if self.conn:
            self.conn.close()
        if self.server:
            self.server.terminate()
            self.server.wait()

    def env(self, **extra):
        env = dict(os.environ)
        env["DISPLAY"] = self.display_name
        env.setdefault("ALSOFT_DRIVERS", "null")
        env.update(extra)
        return env

    def start_program(self, args, cwd=None, **env):
        """Starts args on this display (OpenAL on its null driver unless env says otherwise);
        standard output and error are captured."""
        program = subprocess.Popen(args, cwd=cwd, env=self.env(**env), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        self.programs.append(program)
        return program

    # --- windows -------------------------------------------------------------------------------

    def window_name(self, window):
        try:
            name = window.get_full_text_property(self.conn.intern_atom("_NET_WM_NAME"))
            if not name:
                name = window.get_wm_name()
            if isinstance(name, bytes):
                name = name.decode("latin-1")
            return name
        except Exception:
            return None

    def windows(self):
        """Every viewable window on the screen with a name, as (window, name), depth first."""
        found = []

        def walk(window):
            try:
                children = window.query_tree().children
            except Exception:
                return
            for child in children:
                try:
                    viewable = child.get_attributes().map_state == X.IsViewable
                except Exception:
                    continue
                name = self.window_name(child)
                if viewable and name:
                    found.append((child, name))
                walk(child)

        walk(self.conn.screen().root)
        return found

    def find_window(self, name=None, predicate=None, timeout=10.0):
        """The first viewable window whose name equals name (or satisfies predicate)."""
        def look():
            for window, window_name in self.windows():
                if (name is not None and window_name == name) or (predicate and predicate(window_name)):
                    return window
            return None
        return wait_for(look, timeout)

    def geometry(self, window):
        """(x, y, width, height) of the window on the root window."""
        g = window.get_geometry()
        origin = window.translate_coords(self.conn.screen().root, 0, 0)
        return -origin.x, -origin.y, g.width, g.height

    def screenshot(self, window=None):
        """A PIL RGB image of the window (or of the whole screen)."""
        from PIL import Image
        root = self.conn.screen().root
        x, y, w, h = (0, 0, self.width, self.height) if window is None else self.geometry(window)
        raw = root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")

    def send_keys(self, *keys):
        """Presses and releases each key (xdotool names, e.g. "Return", "Escape", "y") on the
        focused window through XTEST."""
        subprocess.run(["xdotool", "key", "--delay", "30", *keys], env=self.env(), check=True)

    def click(self, x, y, button=1):
        """Moves the pointer to (x, y) on the screen and clicks button there."""
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", str(button)], env=self.env(), check=True)

    def cover_and_uncover(self, window):
        """Lays a black window over `window` until the screen shows it, then removes it: the
        window must repaint what was covered when the server reports it exposed."""
        x, y, w, h = self.geometry(window)
        screen = self.conn.screen()
        cover = screen.root.create_window(x, y, w, h, 0, screen.root_depth,
                                          background_pixel=screen.black_pixel,
                                          override_redirect=True)
        cover.map()
        self.conn.sync()
        covered = wait_for(lambda: self.screenshot(window).getextrema() == ((0, 0),) * 3, 5, 0.05)
        cover.destroy()
        self.conn.sync()
        return covered is not None

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW as a window manager does when the close button is clicked."""
        wm_protocols = self.conn.intern_atom("WM_PROTOCOLS")
        wm_delete = self.conn.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                             data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.conn.flush()


def wait_exit(program, timeout):
    """The program's exit code, or None when it is still running after timeout seconds."""
    try:
        return program.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def scratch_dir():
    return tempfile.TemporaryDirectory(prefix="tervala-real-")


# --- the text page --------------------------------------------------------------------------

SCREEN_TEXT = os.path.join(BUILD_DIR, "tools", "screen_text")

# Code page 437 as screen_text prints it: the control codes show their graphics, 0 a space.
_CP437_LOW = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a"
              "\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190"
              "\u221f\u2194\u25b2\u25bc")


def cp437_text(data):
    """Code page 437 bytes as the characters screen_text shows for them."""
    return "".join(_CP437_LOW[b] if b < 32 else "\u2302" if b == 127 else bytes([b]).decode("cp437")
                   for b in data)


def read_page(image, workdir):
    """(rows, colours) of a 640 x 400 picture of the page: 25 strings of 80 characters and 25
    strings of 80 hexadecimal foreground colours, as tools/screen_text reads them."""
    path = os.path.join(workdir, "page.ppm")
    image.save(path)
    out = subprocess.run([SCREEN_TEXT, "--colors", path], capture_output=True, check=True).stdout
    lines = out.decode("utf-8").split("\n")
    return lines[:25], lines[25:50]
