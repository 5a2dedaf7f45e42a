#!/usr/bin/env python3
"""tervala-report --jobs 1 against the floor program (report_floor) on the same table: both are
started alternately as whole processes, several times each, and the medians of their wall-clock
and CPU times (user + system, from the kernel's accounting) are compared.

    bench/measure_floor.py [--build DIR] [--runs N] [TABLE...]

Without a table it takes examples/horizon.txt, or where there is none writes the same with fftab_gen:
a horizon beam whose gain changes with both angles. The target is a median CPU ratio of at most
1.2; its spread is the range of the middle half of the ratios of the runs taken in pairs."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(argv):
    """Wall and CPU seconds of one run of argv, its output thrown away."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % " ".join(argv))
    return wall, usage.ru_utime + usage.ru_stime


def measure(table, floor, report, runs):
    programs = {"floor": [floor, table],
                "tervala-report": [report, "--sky", "20", "--earth", "290", "--jobs", "1", table]}
    times = {name: ([], []) for name in programs}
    for name, argv in programs.items():  # once each to warm the caches
        run_once(argv)
    for _ in range(runs):
        for name, argv in programs.items():
            wall, cpu = run_once(argv)
            times[name][0].append(wall)
            times[name][1].append(cpu)
    print(table)
    medians = {}
    for name, (wall, cpu) in times.items():
        medians[name] = (statistics.median(wall), statistics.median(cpu))
        print("  %-15s wall %7.2f ms (%.2f-%.2f)   cpu %7.2f ms" % (
            name, medians[name][0] * 1e3, min(wall) * 1e3, max(wall) * 1e3,
            medians[name][1] * 1e3))
    # Each run of the report against the floor's run beside it: the spread of the ratio.
    pairs = sorted(r / f for r, f in zip(times["tervala-report"][1], times["floor"][1]))
    quartiles = statistics.quantiles(pairs, n=4)
    print("  ratio           wall %7.2f          cpu %7.2f  (median of %d runs each)" % (
        medians["tervala-report"][0] / medians["floor"][0],
        medians["tervala-report"][1] / medians["floor"][1], runs))
    print("  cpu ratio of the pairs: median %.2f, middle half %.2f-%.2f, all %.2f-%.2f" % (
        statistics.median(pairs), quartiles[0], quartiles[2], pairs[0], pairs[-1]))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("tables", nargs="*")
    o = parser.parse_args()
    floor = os.path.join(o.build, "bench", "report_floor")
    report = os.path.join(o.build, "tervala-report")
    gen = os.path.join(o.build, "tools", "fftab_gen")
    with tempfile.TemporaryDirectory(prefix="tervala_floor_") as folder:
        tables = o.tables
        example = os.path.join(here, "..", "examples", "horizon.txt")
        if not tables and os.path.exists(example):
            tables = [example]
        if not tables:
            tables = [os.path.join(folder, "horizon.txt")]
            subprocess.run([gen, "-o", tables[0], "--pattern", "horizon", "--exponent", "6",
                            "--efficiency", "0.5"], check=True)
        for table in tables:
            measure(table, floor, report, o.runs)


if __name__ == "__main__":
    main()
