#!/usr/bin/env python3
"""Times the code reader on code that reads two ways. For each N given
(default 1000 and 2000) it writes a model package of two Gain blocks whose
generated code also holds N functions, each with one statement `S_T *p;`
(S_T a typedef, so the grammar reads it as a declaration and as a product)
and one expression `(real_T)-u` (a cast or a difference, which the type
checker settles in the context of the declarations before it), and measures
side by side in one run, on the same code:

  - the whole inspection through the `dorva` runner;
  - `gcc -fsyntax-only` and `gcc -O2 -c` of the same C files.

  bench/time_ambiguous_statements.py [--runner build/host/runner/dorva] [--repeat 3] [N ...]

Each time is the best of --repeat runs, in wall-clock seconds and in
processor seconds (user and system time of the command and its child
processes, the runner's inspection process included); the peak memory is the
largest resident size among them. Exit status 0 when every inspection
succeeds and, from each N to the next, its processor time and peak memory
grow at most 1.1 times as fast as N (2.2x for twice the functions); 1
otherwise. Processor time, not wall-clock time, is judged: on a shared
machine the wall-clock times of short runs vary by more than that.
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
sys.dont_write_bytecode = True  # keep the source tree free of caches

from gain_chain import NAME, write_chain  # noqa: E402

# Growth allowed beyond the growth of N.
LINEAR_SLACK = 1.1


def ambiguous_functions(count):
    """C text of `count` functions, each declaring a pointer through a typedef and casting a
    negation."""
    lines = ["", "typedef struct {", "  real_T a;", "  real_T b;", "} S_T;", "",
             "S_T %s_S[%d];" % (NAME, count), ""]
    for index in range(count):
        lines.extend(["void %s_part%d(real_T u)" % (NAME, index), "{",
                      "  S_T *p;", "  p = &%s_S[%d];" % (NAME, index),
                      "  p->a = (real_T)-u;", "  p->b = p->a + 1.0;", "}", ""])
    return "\n".join(lines)


def write_package(count, folder):
    """A two-Gain package whose code holds the ambiguous functions; answers the
    model file and the code folder."""
    model_file = write_chain(2, folder)
    code = os.path.join(folder, NAME, NAME + "_code")
    with open(os.path.join(code, NAME + ".c"), "a", encoding="utf-8") as out:
        out.write(ambiguous_functions(count))
    return model_file, code


def run_measured(command, cwd):
    """Runs the command; answers (seconds, processor seconds and peak resident KB of it and its
    children, status, output)."""
    with tempfile.TemporaryFile() as output:
        start = time.perf_counter()
        process = subprocess.Popen(command, cwd=cwd, stdout=output, stderr=subprocess.STDOUT)
        # The usage of the waited process covers its waited-for children.
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        output.seek(0)
        text = output.read().decode("utf-8", "replace")
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, process.returncode, text


def best_of(command, cwd, repeat, what):
    """Best time, best processor time and peak memory of `repeat` runs; exits when a run fails."""
    times, processor, peaks = [], [], []
    for _ in range(repeat):
        elapsed, used, peak, status, output = run_measured(command, cwd)
        if status != 0:
            raise SystemExit("%s exits %d:\n%s" % (what, status, output))
        times.append(elapsed)
        processor.append(used)
        peaks.append(peak)
    return min(times), min(processor), max(peaks)


def measure(count, runner, compiler, repeat, scratch):
    folder = os.path.join(scratch, "n%d" % count)
    model_file, code = write_package(count, folder)
    run = os.path.join(folder, "run")
    os.makedirs(os.path.join(run, "tmp"))
    sources = [os.path.join(code, NAME + ".c"), os.path.join(code, NAME + "_data.c")]
    inspect = [runner, model_file, "--result", os.path.join(run, "result.tvf"), "--temp-dir",
               os.path.join(run, "tmp")]
    return {
        "inspection": best_of(inspect, run, repeat, "the inspection of %d functions" % count),
        "gcc -fsyntax-only": best_of([compiler, "-fsyntax-only", "-I", code] + sources, run, repeat,
                                     "gcc -fsyntax-only"),
        "gcc -O2 -c": best_of([compiler, "-O2", "-c", "-I", code] + sources, run, repeat, "gcc -O2 -c"),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("counts", nargs="*", type=int, default=[1000, 2000], help="numbers of functions")
    parser.add_argument("--runner", default=os.path.join(HERE, "..", "build", "host", "runner", "dorva"))
    parser.add_argument("--gcc", default="gcc")
    parser.add_argument("--repeat", type=int, default=3)
    arguments = parser.parse_args()
    counts = sorted(set(arguments.counts))
    scratch = tempfile.mkdtemp(prefix="ambiguous_")
    try:
        results = [(n, measure(n, os.path.abspath(arguments.runner), arguments.gcc, arguments.repeat, scratch))
                   for n in counts]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    commands = list(results[0][1])
    print("%9s  %-18s %9s %12s %9s" % ("functions", "command", "s", "processor s", "peak MB"))
    for n, figures in results:
        for command in commands:
            seconds, used, peak = figures[command]
            print("%9d  %-18s %9.3f %12.3f %9.1f" % (n, command, seconds, used, peak / 1024.0))
    good = True
    for (n1, f1), (n2, f2) in zip(results, results[1:]):
        allowed = n2 / n1 * LINEAR_SLACK
        (w1, t1, m1), (w2, t2, m2) = f1["inspection"], f2["inspection"]
        verdict = "within" if t2 / t1 <= allowed and m2 / m1 <= allowed else "NOT within"
        print("N %d -> %d: inspection time x%.2f (processor x%.2f), peak memory x%.2f, %s x%.2f"
              % (n1, n2, w2 / w1, t2 / t1, m2 / m1, verdict, allowed))
        good = good and verdict == "within"
    print("bounds met" if good else "bounds NOT met")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
