#!/usr/bin/python3
"""Reports the CPU time the calculator uses, all threads together, while it waits for the user:
at the sky prompt, at the file prompt and at the results screen, 10 s each, under a private
Xvfb. Target: at most 1% of one core at each.

    /usr/bin/python3 tools/measure_idle_cpu.py [BUILD_DIR]      (default: build)
"""
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_DIR = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build"))
os.environ["TERVALA_BUILD_DIR"] = BUILD_DIR
sys.path.insert(0, os.path.join(HERE, "..", "tests", "real"))

import subprocess  # noqa: E402

from xsession import XSession, read_page, wait_for  # noqa: E402

EXE = os.path.join(BUILD_DIR, "tervala")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """utime + stime of the whole process (the sums over all of its threads)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def thread_seconds(pid):
    """{thread id: (name, utime + stime)} of every thread of the process."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                head, tail = f.read().rsplit(")", 1)
            fields = tail.split()
            threads[tid] = (head.split("(", 1)[1], (int(fields[11]) + int(fields[12])) / TICKS)
        except OSError:
            pass
    return threads


def measure(pid, seconds=10.0):
    """(percent of one core for the process, [(thread, percent)] of the threads that used any)."""
    start_cpu, start_threads, start = cpu_seconds(pid), thread_seconds(pid), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    total = 100.0 * (cpu_seconds(pid) - start_cpu) / elapsed
    threads = [(f"{name}/{tid}", 100.0 * (used - start_threads[tid][1]) / elapsed)
               for tid, (name, used) in thread_seconds(pid).items() if tid in start_threads]
    return total, [t for t in sorted(threads, key=lambda t: -t[1]) if t[1] >= 0.1]


def main():
    with tempfile.TemporaryDirectory(prefix="tervala-cpu-") as tmp, XSession() as x:
        table = os.path.join(tmp, "zenith.txt")
        subprocess.run([os.path.join(BUILD_DIR, "tools", "fftab_gen"), "-o", table, "--pattern", "zenith",
                        "--exponent", "4", "--efficiency", "0.8"], check=True)
        program = x.start_program([EXE], cwd=tmp)
        window = x.find_window(predicate=lambda n: n.startswith("Tervala v1.56"), timeout=15)
        if window is None:
            sys.exit(f"no window: {program.communicate()}")

        def wait_text(text, timeout=60):
            if not wait_for(lambda: any(r.rstrip() == text for r in read_page(x.screenshot(window), tmp)[0]),
                            timeout, 0.1):
                sys.exit(f"never showed {text!r}")

        def line(text):
            keys = [{".": "period", "/": "slash", "-": "minus", "_": "underscore"}.get(c, c) for c in text]
            x.send_keys(*keys, "Return")

        results = []
        wait_text(" Enter   Sky Temperature (K)?")
        time.sleep(0.5)
        results.append(("sky prompt", measure(program.pid)))
        line("50")
        wait_text(" Enter Earth Temperature (K)?")
        line("290")
        wait_text(" Enter FFTab's file name  _ _ _ .txt?")
        time.sleep(0.5)
        results.append(("file prompt", measure(program.pid)))
        line(table)
        wait_text(" Press any key to continue!")
        time.sleep(0.5)
        results.append(("results screen", measure(program.pid)))
        x.close_window(window)
        program.wait(timeout=5)
    for name, (percent, threads) in results:
        print(f"{name:15s} {percent:6.1f}% of one core{'' if percent < 5 else '   (target: below 5%)'}")
        print("    threads: " + ", ".join(f"{t} {p:.1f}%" for t, p in threads))


if __name__ == "__main__":
    main()
