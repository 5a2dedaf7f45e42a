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


def processor_seconds(count, call):
    """Processor seconds per call: what a busy machine's other work inflates least."""
    start = time.process_time()
    for _ in range(count):
        call()
    return (time.process_time() - start) / count


def overhead(p, options, pairs=15, count=10):
    """The median over alternating blocks of what a call from Python takes beyond the engine's
    own evaluation of the same pattern with the same settled options."""
    settled = tervala._options(options["sky"], options["earth"],
                               {k: v for k, v in options.items() if k not in ("sky", "earth")})
    differences = []
    for _ in range(pairs):
        python = processor_seconds(count, lambda: tervala.evaluate(p, **options))
        engine = _engine.engine_seconds(p._handle, settled, count)
        differences.append(python - engine)
    return float(np.median(differences))


def main():
    options = {"sky": 20, "earth": 290, "lna_nf": 0.4, "lna_gain": 30}
    print("%-44s %12s %12s" % ("measure", "value", "target"))
    rest = {k: v for k, v in options.items() if k not in ("sky", "earth")}
    layer = min(processor_seconds(20000, lambda: tervala.Result(
        tervala._options(options["sky"], options["earth"], rest))) for _ in range(3))
    print("%-44s %9.1f us" % ("the Python layer's own work per call", layer * 1e6))
    for step in (15.0, 1.0):
        print("%-44s %9.1f us %12s" % ("overhead per call, %g deg grid" % step,
                                       overhead(lobe(step), options) * 1e6, "<= 50 us"))
    p = lobe(1.0)
    start, cpu = time.perf_counter(), time.process_time()
    for _ in range(1000):
        tervala.evaluate(p, **options)
    loop, cpu = time.perf_counter() - start, time.process_time() - cpu
    print("%-44s %10.2f s %12s" % ("1,000 evaluations of a 1 deg pattern", loop, "<= 5 s"))
    print("%-44s %10.2f s" % ("  the same in processor time", cpu))

    work = 50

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
    print("%-44s %12.2f %12s" % ("two threads / one thread doing both (wall)", two / one,
                                  "<= 0.65"))


if __name__ == "__main__":
    main()
