"""What the Python module costs: the overhead of a call from Python over the engine's own
evaluation, 1,000 evaluations of a 1-degree pattern in a loop, and two threads evaluating at once
against one thread doing both (the interpreter's lock is released while the engine computes).
Run on an idle machine, with the package importable:

    PYTHONPATH=build/python python3 bench/python_module_bench.py

Targets: overhead <= 50 us, 1,000 evaluations <= 5 s, two threads <= 0.65 x one thread."""
import threading
import time

import numpy as np

import tervala
from tervala import _engine


def lobe(step, n=4.0):
    theta = np.arange(0, 180 + step / 2, step)
    phi = np.arange(0, 360, step)
    g = 2 * (n + 1) * np.clip(np.cos(np.radians(theta)), 0, None) ** n + 1e-6
    return tervala.Pattern.from_arrays(theta, phi, np.repeat(10 * np.log10(g)[:, None],
                                                             phi.size, axis=1))


def best_of(repeats, run):
    return min(run() for _ in range(repeats))


def timed(count, call):
    def run():
        start = time.perf_counter()
        for _ in range(count):
            call()
        return (time.perf_counter() - start) / count
    return run


def main():
    options = {"sky": 20, "earth": 290, "lna_nf": 0.4, "lna_gain": 30}
    print("%-44s %12s %12s" % ("measure", "value", "target"))
    for step in (15.0, 5.0, 1.0):
        p = lobe(step)
        settled = tervala._options(options["sky"], options["earth"],
                                   {k: v for k, v in options.items() if k not in ("sky", "earth")})
        count = 200 if step > 1 else 20
        python = best_of(5, timed(count, lambda: tervala.evaluate(p, **options)))
        engine = best_of(5, lambda: _engine.engine_seconds(p._handle, settled, count))
        print("%-44s %9.1f us %12s" % ("overhead per call, %g deg grid" % step,
                                       (python - engine) * 1e6, "<= 50 us"))
    p = lobe(1.0)
    start = time.perf_counter()
    for _ in range(1000):
        tervala.evaluate(p, **options)
    loop = time.perf_counter() - start
    print("%-44s %10.2f s %12s" % ("1,000 evaluations of a 1 deg pattern", loop, "<= 5 s"))

    work = 100

    def evaluations(n):
        for _ in range(n):
            tervala.evaluate(p, **options)

    start = time.perf_counter()
    evaluations(2 * work)
    one = time.perf_counter() - start
    threads = [threading.Thread(target=evaluations, args=(work,)) for _ in range(2)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    two = time.perf_counter() - start
    print("%-44s %12.2f %12s" % ("two threads / one thread doing both", two / one, "<= 0.65"))


if __name__ == "__main__":
    main()
