"""The program's window shows exactly the frames the display thread builds.

A test logic prints all 256 codes in all 16 colours (four screens) and a bordered screen, and
hands over the frame display_update built of each. The window must equal it pixel for pixel;
the screen_text tool must read the bordered page back from the screenshot; a covered window must
show the page again once uncovered; a window resized by
the user must return to 640 x 400; Alt+Enter must step the full-screen cycle through its four
variants and back to a 640 x 400 window, the kept-aspect variant drawing 1728 x 1080 from x = 96
on a 1920 x 1080 screen between black bars.
"""
import os
import subprocess
import sys
import time

from PIL import Image

from xsession import TEST_APP_EXE, BUILD_DIR, XSession, read_page, scratch_dir, wait_for

SCREEN_W, SCREEN_H = 1920, 1080
FRAME_W, FRAME_H = 640, 400
TITLE = "Screen codes"


def frame_image(workdir, n):
    data = open(os.path.join(workdir, f"frame_{n}.bgra"), "rb").read()
    assert len(data) == FRAME_W * FRAME_H * 4, len(data)
    return Image.frombytes("RGB", (FRAME_W, FRAME_H), data, "raw", "BGRX")


def touch(workdir, name):
    open(os.path.join(workdir, name), "wb").close()


def size_of(session, window):
    return tuple(session.geometry(window)[2:])


def differing_pixels(a, b):
    if a.size != b.size:
        return a.size[0] * a.size[1]
    if a.tobytes() == b.tobytes():
        return 0
    pa, pb = a.load(), b.load()
    return sum(1 for y in range(a.size[1]) for x in range(a.size[0]) if pa[x, y] != pb[x, y])


def check_screens(session, window, workdir, failures):
    for n in range(5):
        if not wait_for(lambda: os.path.exists(os.path.join(workdir, f"ready_{n}")), 20):
            failures.append(f"screen {n} never became ready")
            return
        frame = frame_image(workdir, n)
        # A new frame shows within about 16 ms; on a loaded machine allow it a while.
        shot = wait_for(lambda: (lambda s: s if differing_pixels(s, frame) == 0 else None)(
            session.screenshot(window)), 5, 0.1)
        if shot is None:
            shot = session.screenshot(window)
            failures.append(f"screen {n}: window {shot.size}, "
                            f"{differing_pixels(shot, frame)} pixels differ from the frame")
            shot.save(f"/tmp/tervala_screen_window_{n}.png")
        elif n < 4 and len(set(frame.getdata())) < 6:
            failures.append(f"screen {n}: frame has only {len(set(frame.getdata()))} colours")
        if n == 4 and shot is not None:
            check_decoded_text(shot, workdir, failures)
        touch(workdir, f"go_{n}")


def check_decoded_text(shot, workdir, failures):
    """The screen_text tool reads the bordered page back from the screenshot."""
    rows, _ = read_page(shot, workdir)
    if rows[11] != "\u2588" + " " * 28 + "Tervala kept aspect" + " " * 31 + "\u2588":
        failures.append(f"screen_text read row 12 as {rows[11]!r}")
    if rows[0] != "\u2588" * 80 or rows[24] != "\u2588" * 80:
        failures.append("screen_text did not read the border rows")


def check_expose(session, window, workdir, failures):
    """Uncovered, the window shows the unchanged page again."""
    frame = frame_image(workdir, 4)
    if not session.cover_and_uncover(window):
        failures.append("the covering window never showed")
        return
    if not wait_for(lambda: differing_pixels(session.screenshot(window), frame) == 0, 5, 0.1):
        failures.append("after being uncovered the window differs from the frame")


def check_resize(session, window, failures):
    subprocess.run(["xdotool", "windowsize", str(window.id), "900", "700"], env=session.env(),
                   check=True)
    if not wait_for(lambda: size_of(session, window) == (FRAME_W, FRAME_H), 5):
        failures.append(f"resized window stayed {size_of(session, window)}")


def scaled_mismatches(shot, frame, x0, dw, row_step=5):
    """Pixels of the picture rectangle (every row_step-th row) that differ from the frame pixel
    nearest sampling maps them to."""
    ps, pf = shot.load(), frame.load()
    bad = 0
    for y in range(0, SCREEN_H, row_step):
        fy = min(FRAME_H - 1, (2 * y + 1) * FRAME_H // (2 * SCREEN_H))
        for x in range(dw):
            fx = min(FRAME_W - 1, (2 * x + 1) * FRAME_W // (2 * dw))
            if ps[x0 + x, y] != pf[fx, fy]:
                bad += 1
    return bad


def check_fullscreen_cycle(session, window, workdir, failures):
    frame = frame_image(workdir, 4)
    border = frame.getpixel((0, 0))
    variants = [("stretched sharp", 1, False), ("stretched smooth", 1, True),
                ("kept aspect sharp", 2, False), ("kept aspect smooth", 2, True),
                ("windowed", 0, True)]
    for press, (name, mode, smooth) in enumerate(variants, 1):
        session.send_keys("alt+Return")
        if mode == 0:
            if not wait_for(lambda: size_of(session, window) == (FRAME_W, FRAME_H), 5):
                failures.append(f"{name}: window {size_of(session, window)}")
            continue
        if not wait_for(lambda: size_of(session, window) == (SCREEN_W, SCREEN_H), 5):
            failures.append(f"{name}: window {size_of(session, window)}, not full screen")
            continue
        time.sleep(1.0)  # the filter changes with the next drawing pass
        shot = session.screenshot()
        if mode == 1:
            x0, dw = 0, SCREEN_W
        else:
            x0, dw = 96, 1728
            pixels = shot.load()
            bars = list(range(0, 96)) + list(range(1824, SCREEN_W))
            bad_bar = sum(1 for y in range(0, SCREEN_H, 9) for x in bars
                          if pixels[x, y] != (0, 0, 0))
            if bad_bar:
                failures.append(f"{name}: {bad_bar} bar pixels are not black")
            for x in (96, 1823):  # the picture's edge columns show the border's blocks
                if pixels[x, 540] != border:
                    failures.append(f"{name}: picture edge at x={x} is {pixels[x, 540]}")
        if not smooth:
            bad = scaled_mismatches(shot, frame, x0, dw)
            # Nearest sampling may round the other way on a texel boundary.
            if bad > dw * SCREEN_H // 5 // 50:
                failures.append(f"{name}: {bad} pixels differ from the scaled frame")
        else:
            # Linear filtering blends neighbours: colours that are no palette entry appear.
            palette = set(frame.getdata())
            blended = sum(1 for y in range(0, SCREEN_H, 17) for x in range(x0, x0 + dw, 3)
                          if shot.getpixel((x, y)) not in palette)
            if blended == 0:
                failures.append(f"{name}: no filtered pixels")


def main():
    failures = []
    # No backing store: the server must not restore a covered window by itself.
    with scratch_dir() as workdir, XSession(SCREEN_W, SCREEN_H, window_manager=True,
                                            server_args=["-bs"]) as session:
        program = session.start_program([TEST_APP_EXE, "screen_codes", workdir])
        window = session.find_window(TITLE, timeout=15)
        if window is None:
            program.kill()
            print("FAIL: the window did not appear:", program.communicate())
            sys.exit(1)
        if not wait_for(lambda: size_of(session, window) == (FRAME_W, FRAME_H), 5):
            failures.append(f"initial window {size_of(session, window)}")
        check_screens(session, window, workdir, failures)
        check_expose(session, window, workdir, failures)
        check_resize(session, window, failures)
        check_fullscreen_cycle(session, window, workdir, failures)
        # Back in the window, it shows the frame exactly again.
        frame = frame_image(workdir, 4)
        if not wait_for(lambda: differing_pixels(session.screenshot(window), frame) == 0, 5, 0.1):
            failures.append("after the cycle the window differs from the frame")
    for f in failures:
        print("FAIL:", f)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
