#!/usr/bin/env python3
"""Times the whole inspection of a chain of N Gain blocks (bench/gain_chain.py)
against compiling the same generated code with `gcc -O2 -c`, side by side, for
each N given (default 1000 and 4000), and reports whether the inspection stays
within the compile time and grows linearly with N.

  bench/time_gain_chain.py [--runner build/host/runner/dorva] [--repeat 3] [N ...]

Each time is the best of --repeat runs, in wall-clock seconds. Exit status 0
when the inspection of every N succeeds and meets both bounds, 1 otherwise.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gain_chain import NAME, write_chain  # noqa: E402

# A time that grows by more than this factor over the growth of N is not linear.
LINEAR_SLACK = 1.5


def best_time(command, cwd, repeat):
    """Best wall-clock time of `repeat` runs; answers (seconds, exit status, output of the last run)."""
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best, result.returncode, result.stdout + result.stderr


def measure(count, runner, compiler, repeat, scratch):
    folder = os.path.join(scratch, "n%d" % count)
    model_file = write_chain(count, folder)
    code = os.path.join(folder, NAME, NAME + "_code")
    run = os.path.join(folder, "run")
    os.makedirs(os.path.join(run, "tmp"))
    inspect = [runner, model_file, "--result", os.path.join(run, "result.tvf"), "--temp-dir",
               os.path.join(run, "tmp")]
    inspection, status, output = best_time(inspect, run, repeat)
    if status != 0:
        raise SystemExit("the inspection of %d gains exits %d:\n%s" % (count, status, output))
    compile_command = [compiler, "-O2", "-c", "-I", code, os.path.join(code, NAME + ".c"),
                       os.path.join(code, NAME + "_data.c")]
    compiling, status, output = best_time(compile_command, run, repeat)
    if status != 0:
        raise SystemExit("gcc -O2 -c of %d gains fails:\n%s" % (count, output))
    return inspection, compiling


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("counts", nargs="*", type=int, default=[1000, 4000], help="chain lengths")
    parser.add_argument("--runner", default=os.path.join(HERE, "..", "build", "host", "runner", "dorva"))
    parser.add_argument("--gcc", default="gcc")
    parser.add_argument("--repeat", type=int, default=3)
    arguments = parser.parse_args()
    counts = sorted(set(arguments.counts))
    scratch = tempfile.mkdtemp(prefix="gain_chain_")
    try:
        results = [(n,) + measure(n, os.path.abspath(arguments.runner), arguments.gcc, arguments.repeat, scratch)
                   for n in counts]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print("%8s %14s %14s %8s" % ("gains", "inspection s", "gcc -O2 -c s", "ratio"))
    for n, inspection, compiling in results:
        print("%8d %14.3f %14.3f %8.2f" % (n, inspection, compiling, inspection / compiling))
    good = True
    for n, inspection, compiling in results:
        if inspection > compiling:
            print("N = %d: the inspection takes %.2f times as long as gcc -O2 -c" % (n, inspection / compiling))
            good = False
    for (n1, t1, _), (n2, t2, _) in zip(results, results[1:]):
        growth, expected = t2 / t1, n2 / n1
        verdict = "linear" if growth <= expected * LINEAR_SLACK else "NOT linear"
        print("N %d -> %d (x%.1f): inspection time x%.2f, %s" % (n1, n2, expected, growth, verdict))
        good = good and verdict == "linear"
    print("bounds met" if good else "bounds NOT met")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
