#!/usr/bin/env python3
"""Times the whole inspection of a chain of N Gain blocks (bench/gain_chain.py)
and takes its peak memory, side by side with compiling the same generated code
with `gcc -O2 -c`, for each N given (default 1000, 4000, 16000 and 64000).
With `--chain shared` the chain is one of N stages that each read the stage
before twice (bench/shared_stages.py), whose expressions share every stage.

  bench/time_gain_chain.py [--runner build/host/runner/dorva] [--repeat 3]
                           [--gcc-seconds 600] [--pause 8] [--chain shared] [N ...]

Each time is the best of --repeat runs, in wall-clock seconds (each
inspection's runs are printed as well, with their median, to show how the
machine's speed spread them); the peak memory
is the largest resident set of the command's processes (the inspection's
process holds the stand-in host's model besides the inspection's own data;
gcc's largest is its compiler proper), the least of the runs, in MB. gcc is
left out for an N whose first compilation takes longer than --gcc-seconds.

The runs go in rounds: each round runs every N once, the inspection and then
gcc, smallest N first in one round and largest first in the next. A machine
whose speed drifts over the minutes of the bench then moves the figures of
every N alike.

Each inspection starts --pause seconds after the run before it. A process
finds its fresh memory much faster where another has just freed as much: on
a virtual machine whose host takes freed memory back after a few seconds, a
16000-gain inspection run just after a 64000-gain one ran up to 15% faster
than one run alone, and no 64000-gain run can profit that way as much (it
needs more than most runs before it free, and runs longer than the host
waits). After the pause every inspection starts alike, as a single run does.

The bounds: from one N to the next four times as large, time and memory grow
at most 4.2 times (and in proportion for other steps); at 4000 blocks the
inspection takes at most 0.8 times gcc's time, and at 16000 blocks it needs no
more memory than gcc. Exit status 0 when every inspection succeeds and every
bound that the measured N allow holds, 1 otherwise.
"""

import argparse
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

# The package writer and the model's name of each kind of chain.
CHAINS = {"gain": ("gain_chain.py", "gain_chain"), "shared": ("shared_stages.py", "shared_stages")}

GROWTH_PER_FOUR_TIMES = 4.2
TIME_RATIO_AT = (4000, 0.8)
MEMORY_RATIO_AT = (16000, 1.0)


class TooSlow(Exception):
    pass


def run_once(command, cwd, limit):
    """Answers (wall-clock seconds, peak resident MB, exit status, output)."""
    with tempfile.TemporaryFile() as output:
        start = time.perf_counter()
        # A session of its own, so that a timeout stops the command's children
        # too (gcc's driver leaves its compiler proper running when killed).
        process = subprocess.Popen(command, cwd=cwd, stdout=output, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        deadline = None if limit is None else start + limit
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid != 0:
                break
            if deadline is not None and time.perf_counter() > deadline:
                os.killpg(process.pid, signal.SIGKILL)
                os.wait4(process.pid, 0)
                raise TooSlow()
            time.sleep(0.002)
        elapsed = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        output.seek(0)
        text = output.read().decode(errors="replace")
    # ru_maxrss is in KB: the largest of the process and the children it waited for.
    return elapsed, usage.ru_maxrss / 1024.0, process.returncode, text


def write_chain_apart(writer, count, folder):
    """Writes the chain from a process of its own and answers the model file.

    A command started from this process begins with this process's resident
    set as its peak (the kernel keeps the peak across the command's exec), so
    the large texts of a long chain, written here, would raise every figure
    after them to their size."""
    written = subprocess.run([sys.executable, os.path.join(HERE, writer), str(count), folder],
                             check=True, stdout=subprocess.PIPE, text=True)
    return written.stdout.strip()


class Chain:
    """The commands for one chain length and the best figures of their runs so far."""

    def __init__(self, count, arguments, scratch):
        self.count = count
        folder = os.path.join(scratch, "n%d" % count)
        writer, name = CHAINS[arguments.chain]
        model_file = write_chain_apart(writer, count, folder)
        code = os.path.join(folder, name, name + "_code")
        self.folder = os.path.join(folder, "run")
        os.makedirs(os.path.join(self.folder, "tmp"))
        self.inspect = [os.path.abspath(arguments.runner), model_file, "--result",
                        os.path.join(self.folder, "result.tvf"), "--temp-dir", os.path.join(self.folder, "tmp")]
        self.compile = [arguments.gcc, "-O2", "-c", "-I", code, os.path.join(code, name + ".c"),
                        os.path.join(code, name + "_data.c")]
        self.inspection = self.memory = None
        self.inspection_runs = []
        self.compiling = self.compiler_memory = None
        self.gcc_left_out = False

    def run_round(self, gcc_seconds, pause):
        time.sleep(pause)
        elapsed, peak, status, output = run_once(self.inspect, self.folder, None)
        if status != 0:
            raise SystemExit("the inspection of %d gains exits %d:\n%s" % (self.count, status, output[-4000:]))
        self.inspection = least(self.inspection, elapsed)
        self.inspection_runs.append(elapsed)
        self.memory = least(self.memory, peak)
        if self.gcc_left_out:
            return
        try:
            elapsed, peak, status, output = run_once(self.compile, self.folder, gcc_seconds)
        except TooSlow:
            self.gcc_left_out = True
            self.compiling = self.compiler_memory = None
            return
        if status != 0:
            raise SystemExit("gcc -O2 -c of %d gains fails:\n%s" % (self.count, output[-4000:]))
        self.compiling = least(self.compiling, elapsed)
        self.compiler_memory = least(self.compiler_memory, peak)

    def figures(self):
        return self.count, self.inspection, self.memory, self.compiling, self.compiler_memory


def least(best, value):
    return value if best is None else min(best, value)


def measure(counts, arguments, scratch):
    """Answers (N, inspection s, inspection MB, gcc s, gcc MB) per N, smallest N first."""
    chains = [Chain(n, arguments, scratch) for n in counts]
    for round_number in range(arguments.repeat):
        for chain in (chains if round_number % 2 == 0 else reversed(chains)):
            chain.run_round(arguments.gcc_seconds, arguments.pause)
    for chain in chains:
        print("runs %d: %s median %.3f" % (chain.count, " ".join("%.3f" % t for t in chain.inspection_runs),
                                            statistics.median(chain.inspection_runs)), flush=True)
    return [chain.figures() for chain in chains]


def ratio(value, other):
    return "%8.2f" % (value / other) if other else "%8s" % "-"


def allowed_growth(n1, n2):
    """The growth that 4.2 per four times the blocks allows from n1 to n2 blocks."""
    return (n2 / n1) ** (math.log(GROWTH_PER_FOUR_TIMES) / math.log(4))


def check_bounds(results):
    good = True
    for (n1, t1, m1, _, _), (n2, t2, m2, _, _) in zip(results, results[1:]):
        limit = allowed_growth(n1, n2)
        for what, growth in (("time", t2 / t1), ("memory", m2 / m1)):
            verdict = "linear" if growth <= limit else "NOT linear"
            print("N %d -> %d: %s x%.2f (at most x%.2f), %s" % (n1, n2, what, growth, limit, verdict))
            good = good and growth <= limit
    for (at, bound), what, index in ((TIME_RATIO_AT, "time", 1), (MEMORY_RATIO_AT, "memory", 2)):
        row = next((r for r in results if r[0] == at and r[index + 2] is not None), None)
        if row is None:
            continue
        value = row[index] / row[index + 2]
        verdict = "met" if value <= bound else "NOT met"
        print("N %d: %s %.2f times gcc's (at most %.2f), %s" % (at, what, value, bound, verdict))
        good = good and value <= bound
    return good


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("counts", nargs="*", type=int, default=[1000, 4000, 16000, 64000], help="chain lengths")
    parser.add_argument("--runner", default=os.path.join(HERE, "..", "build", "host", "runner", "dorva"))
    parser.add_argument("--gcc", default="gcc")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--gcc-seconds", type=float, default=600.0,
                        help="leave gcc out where one compilation takes longer")
    parser.add_argument("--chain", choices=sorted(CHAINS), default="gain",
                        help="Gain blocks, or stages that each read the stage before twice")
    parser.add_argument("--pause", type=float, default=8.0,
                        help="seconds to wait before each inspection (0: none)")
    arguments = parser.parse_args()
    counts = sorted(set(arguments.counts))
    scratch = tempfile.mkdtemp(prefix="gain_chain_")
    try:
        results = measure(counts, arguments, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print("%8s %14s %14s %8s %14s %14s %8s" % ("gains" if arguments.chain == "gain" else "stages", "inspection s", "gcc -O2 -c s", "ratio", "inspection MB",
                                               "gcc MB", "ratio"))
    for n, inspection, memory, compiling, compiler_memory in results:
        print("%8d %14.3f %14s %s %14.1f %14s %s" % (
            n, inspection, "-" if compiling is None else "%.3f" % compiling, ratio(inspection, compiling), memory,
            "-" if compiler_memory is None else "%.1f" % compiler_memory, ratio(memory, compiler_memory)))
    good = check_bounds(results)
    print("bounds met" if good else "bounds NOT met")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
