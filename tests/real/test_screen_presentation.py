"""The presentation path in a real window under Xvfb.

The screen probe runs the display thread, the frame slots and render_frame exactly as the
program does. The window must show, pixel for pixel, the frame that display_update built; a
resized window must snap back to 640 x 400; the full-screen cycle must visit its four variants
and return to a 640 x 400 window, the kept-aspect variant drawing 1728 x 1080 from x = 96 on a
1920 x 1080 screen between black bars.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

SCREEN_W, SCREEN_H = 1920, 1080
FRAME_W, FRAME_H = 640, 400
TITLE = "Tervala screen probe"


def free_display_number():
    for n in range(140, 240):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("no free display number")


class Session:
    def __init__(self, workdir):
        self.workdir = workdir
        n = free_display_number()
        self.name = f":{n}"
        self.xvfb = subprocess.Popen(["Xvfb", self.name, "-screen", "0",
                                      f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.display = None
        for _ in range(100):
            try:
                self.display = display.Display(self.name)
                break
            except Exception:
                time.sleep(0.05)
        assert self.display is not None, "Xvfb did not start"
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        exe = os.path.join(os.environ["TERVALA_BUILD_DIR"], "tools", "screen_probe_glut")
        self.probe = subprocess.Popen([exe, workdir], env=self.env, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True)
        self.window = self.find_window()

    def close(self):
        for p in (self.probe, self.wm, self.xvfb):
            if p and p.poll() is None:
                p.kill()
                p.wait()

    def command(self, line):
        self.probe.stdin.write(line + "\n")
        self.probe.stdin.flush()
        return self.probe.stdout.readline().strip()

    def find_window(self):
        deadline = time.time() + 10
        while time.time() < deadline:
            found = self.search(self.display.screen().root)
            if found is not None:
                return found
            time.sleep(0.1)
        raise AssertionError("probe window not found")

    def search(self, window):
        try:
            if window.get_wm_name() == TITLE:
                return window
            children = window.query_tree().children
        except Exception:
            return None
        for child in children:
            found = self.search(child)
            if found is not None:
                return found
        return None

    def size(self):
        g = self.window.get_geometry()
        return g.width, g.height

    def wait_size(self, w, h, timeout=5):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.size() == (w, h):
                return True
            time.sleep(0.05)
        return False

    def window_rgb(self):
        w, h = self.size()
        raw = self.window.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF).data
        return w, h, raw

    def root_rgb(self):
        root = self.display.screen().root
        return root.get_image(0, 0, SCREEN_W, SCREEN_H, X.ZPixmap, 0xFFFFFFFF).data


def frame_pixels(workdir, n):
    data = open(os.path.join(workdir, f"frame_{n}.bgra"), "rb").read()
    assert len(data) == FRAME_W * FRAME_H * 4, len(data)
    return data


def bgr(data, i):
    return data[4 * i:4 * i + 3]


def mismatches(image, image_w, frame, x0, y0, w, h, sample_x, sample_y, row_step=1):
    """Pixels of the rectangle (x0, y0, w, h) of image (every row_step-th row) that differ from
    the frame pixel that sample_x/sample_y map them to."""
    bad = 0
    for y in range(0, h, row_step):
        fy = sample_y(y)
        for x in range(w):
            fx = sample_x(x)
            if image[4 * ((y0 + y) * image_w + x0 + x):4 * ((y0 + y) * image_w + x0 + x) + 3] \
                    != frame[4 * (fy * FRAME_W + fx):4 * (fy * FRAME_W + fx) + 3]:
                bad += 1
    return bad


def check_screens(session, failures, label):
    for n in range(5):
        assert session.command(f"screen {n}") == f"ready {n}"
        frame = frame_pixels(session.workdir, n)
        # The window repaints about every 16 ms; on a loaded machine allow it a while.
        deadline = time.time() + 3
        while True:
            time.sleep(0.1)
            w, h, image = session.window_rgb()
            bad = -1
            if (w, h) == (FRAME_W, FRAME_H):
                same = all(image[c::4] == frame[c::4] for c in range(3))
                bad = 0 if same else mismatches(image, w, frame, 0, 0, w, h,
                                                lambda x: x, lambda y: y)
            if bad == 0 or time.time() > deadline:
                break
        if (w, h) != (FRAME_W, FRAME_H):
            failures.append(f"{label} screen {n}: window is {w}x{h}")
            continue
        if bad:
            failures.append(f"{label} screen {n}: {bad} pixels differ from the frame")
            with open(f"/tmp/tervala_screen_{label}_{n}.raw", "wb") as f:
                f.write(image)
        if n == 4:
            check_decoded_text(session, image, w, h, failures)
        distinct = {bgr(frame, i) for i in range(0, FRAME_W * FRAME_H, 7)}
        if n < 4 and len(distinct) < 6:
            failures.append(f"screen {n}: frame has only {len(distinct)} colours")


def check_decoded_text(session, image, w, h, failures):
    """The screen_text tool reads the bordered page back from the screenshot."""
    ppm = os.path.join(session.workdir, "window.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, h))
        f.write(bytes(b for i in range(w * h) for b in (image[4 * i + 2], image[4 * i + 1],
                                                       image[4 * i])))
    exe = os.path.join(os.environ["TERVALA_BUILD_DIR"], "tools", "screen_text")
    out = subprocess.run([exe, ppm], capture_output=True, check=True).stdout
    rows = [out[81 * r:81 * r + 80] for r in range(25)]
    if rows[11] != b"\xdb" + b" " * 28 + b"Tervala kept aspect" + b" " * 31 + b"\xdb":
        failures.append(f"screen_text read row 12 as {rows[11]!r}")
    if rows[0] != b"\xdb" * 80 or rows[24] != b"\xdb" * 80:
        failures.append("screen_text did not read the border rows")


def check_resize(session, failures):
    subprocess.run(["xdotool", "windowsize", str(session.window.id), "900", "700"],
                   env=session.env, check=True)
    if not session.wait_size(FRAME_W, FRAME_H):
        failures.append(f"resized window stayed {session.size()}")


def check_fullscreen_cycle(session, failures):
    frame = frame_pixels(session.workdir, 4)
    expected = [(1, 0), (1, 1), (2, 0), (2, 1), (0, 1)]
    for press, (mode, smooth) in enumerate(expected, 1):
        assert session.command("cycle") == "ok"
        time.sleep(1.0)
        state = session.command("state").split()
        got = (int(state[1]), int(state[2]))
        if got != (mode, smooth):
            failures.append(f"press {press}: mode/smooth {got}, expected {(mode, smooth)}")
            continue
        if mode == 0:
            if not session.wait_size(FRAME_W, FRAME_H):
                failures.append(f"press {press}: window {session.size()} after leaving full screen")
            continue
        if (int(state[3]), int(state[4])) != (SCREEN_W, SCREEN_H):
            failures.append(f"press {press}: client {state[3]}x{state[4]} in full screen")
            continue
        image = session.root_rgb()
        if mode == 1:
            x0, dw = 0, SCREEN_W
        else:
            x0, dw = 96, 1728
            black = b"\x00\x00\x00"
            bars = [x for x in list(range(0, 96)) + list(range(1824, SCREEN_W))]
            bad_bar = sum(1 for y in range(0, SCREEN_H, 9) for x in bars
                          if image[4 * (y * SCREEN_W + x):4 * (y * SCREEN_W + x) + 3] != black)
            if bad_bar:
                failures.append(f"press {press}: {bad_bar} bar pixels are not black")
            # The picture's first and last columns carry the border's full blocks.
            for x in (96, 1823):
                px = image[4 * (540 * SCREEN_W + x):4 * (540 * SCREEN_W + x) + 3]
                if px != bgr(frame, 0):
                    failures.append(f"press {press}: picture edge at x={x} is {px.hex()}")
        if smooth == 0:
            bad = mismatches(image, SCREEN_W, frame, x0, 0, dw, SCREEN_H,
                             lambda x: min(FRAME_W - 1, (2 * x + 1) * FRAME_W // (2 * dw)),
                             lambda y: min(FRAME_H - 1, (2 * y + 1) * FRAME_H // (2 * SCREEN_H)),
                             row_step=5)
            # Nearest sampling may round the other way on a texel boundary.
            if bad > dw * SCREEN_H // 5 // 50:
                failures.append(f"press {press}: {bad} pixels differ from the scaled frame")


def main():
    workdir = tempfile.mkdtemp(prefix="tervala_screen_")
    session = None
    failures = []
    try:
        session = Session(workdir)
        if not session.wait_size(FRAME_W, FRAME_H):
            failures.append(f"initial window {session.size()}")
        check_screens(session, failures, "first")
        check_resize(session, failures)
        check_fullscreen_cycle(session, failures)
        # After the cycle the window shows the frame exactly again.
        check_screens(session, failures, "after the cycle")
    finally:
        if session:
            session.close()
        shutil.rmtree(workdir, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
