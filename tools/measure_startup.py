#!/usr/bin/python3
"""Measures how long the calculator takes from its start to a visible window: the time from
starting the process until its window is mapped (viewable) on a private Xvfb. Five runs after one
that fills the file cache; the median is the figure. Target: a visible window within 250 ms.

    /usr/bin/python3 tools/measure_startup.py [BUILD_DIR] [RUNS]     (default: build, 5)
"""
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_DIR = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build"))
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
os.environ["TERVALA_BUILD_DIR"] = BUILD_DIR
sys.path.insert(0, os.path.join(HERE, "..", "tests", "real"))

from xsession import XSession, wait_for  # noqa: E402

EXE = os.path.join(BUILD_DIR, "tervala")


def one_run(x):
    """Seconds from starting the program to its mapped window."""
    start = time.monotonic()
    program = x.start_program([EXE])
    window = wait_for(lambda: next(iter(x.windows()), None), 10.0, 0.002)
    mapped = time.monotonic() - start
    program.kill()
    program.wait()
    if window is None:
        raise RuntimeError("no window appeared")
    return mapped


def main():
    with XSession() as x:
        one_run(x)  # the first start fills the file cache; it is not counted
        mapped = []
        for _ in range(RUNS):
            mapped.append(one_run(x))
            time.sleep(0.3)
    print(f"start to a visible window: median {1000 * statistics.median(mapped):.0f} ms"
          f" (runs: {', '.join(f'{1000 * t:.0f}' for t in mapped)})")


if __name__ == "__main__":
    main()
