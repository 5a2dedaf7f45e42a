#!/usr/bin/env python3
"""One 1-degree table in the web page against tervala-report --jobs 1: the page (from disk, in
headless Chromium) is given the table several times in its address and reports each file's
computation time from its worker; tervala-report is started as a whole process as many times.
The medians are compared.

    bench/measure_web.py [--build DIR] [--page FILE] [--runs N] [--rounds N] [TABLE...]

Without a table it writes one with fftab_gen: a horizon beam whose gain changes with both angles.
The page's first computation also compiles the WebAssembly's optimised code and is left out."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from urllib.parse import quote

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from headless_chromium import Browser  # noqa: E402


def native_times(report, table, runs):
    """Wall and CPU milliseconds of each run of tervala-report on the table."""
    argv = [report, "--sky", "20", "--earth", "290", "--jobs", "1", table]
    wall, cpu = [], []
    with open(os.devnull, "wb") as null:
        for _ in range(runs + 1):  # the first warms the caches
            start = time.perf_counter()
            pid = os.posix_spawn(argv[0], argv, os.environ,
                                 file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1)])
            _, status, usage = os.wait4(pid, 0)
            wall.append((time.perf_counter() - start) * 1e3)
            cpu.append((usage.ru_utime + usage.ru_stime) * 1e3)
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit("%s failed" % " ".join(argv))
    return wall[1:], cpu[1:]


def page_times(browser, page, table, runs):
    """Milliseconds of the first computation of the table in the page's worker, and of each
    after it."""
    name = os.path.basename(table)
    query = "sky=20&earth=290" + ("&table=" + quote(name)) * (runs + 1)
    browser.navigate("file://%s?%s" % (page, query))
    state = browser.wait_for(
        "['done', 'refused', 'failed'].includes(document.body?.dataset.state) && "
        "document.body.dataset.state", timeout=60 + 30 * runs)
    if state != "done":
        sys.exit("the page stopped: " + state)
    times = browser.evaluate(
        "Array.from(document.querySelectorAll('.file'), a => Number(a.dataset.ms))")
    return times[0], times[1:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--page", default=os.path.join(HERE, "..", "build-web", "tervala.html"))
    parser.add_argument("--runs", type=int, default=10, help="runs of each in a round")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("tables", nargs="*")
    o = parser.parse_args()
    report = os.path.join(o.build, "tervala-report")
    gen = os.path.join(o.build, "tools", "fftab_gen")
    with tempfile.TemporaryDirectory(prefix="tervala_web_bench_") as folder, Browser() as browser:
        tables = o.tables
        if not tables:
            tables = [os.path.join(folder, "horizon.txt")]
            subprocess.run([gen, "-o", tables[0], "--pattern", "horizon", "--exponent", "6",
                            "--efficiency", "0.5"], check=True)
        for table in tables:
            # The page reads the table beside itself.
            work = tempfile.mkdtemp(dir=folder)
            page = os.path.join(work, "tervala.html")
            shutil.copy(o.page, page)
            shutil.copy(table, os.path.join(work, os.path.basename(table)))
            # Rounds of both in turn, so that a machine busy for a while slows both alike.
            wall, cpu, in_page, firsts = [], [], [], []
            for _ in range(o.rounds):
                w, c = native_times(report, table, o.runs)
                first, p = page_times(browser, page, os.path.join(work, os.path.basename(table)),
                                      o.runs)
                wall += w
                cpu += c
                in_page += p
                firsts.append(first)
            native_wall, native_cpu = statistics.median(wall), statistics.median(cpu)
            page_ms = statistics.median(in_page)
            print(table)
            print("  tervala-report  wall %8.2f ms (%.2f-%.2f)   cpu %8.2f ms" % (
                native_wall, min(wall), max(wall), native_cpu))
            print("  page (worker)   wall %8.2f ms (%.2f-%.2f); the first of a page %.2f ms" % (
                page_ms, min(in_page), max(in_page), statistics.median(firsts)))
            print("  page / native   %.2f x the wall time, %.2f x the CPU time "
                  "(medians of %d runs each)" % (page_ms / native_wall, page_ms / native_cpu,
                                                 len(wall)))
            print("  fastest runs    %.2f x the wall time" % (min(in_page) / min(wall)))


if __name__ == "__main__":
    main()
