#!/usr/bin/env python3
"""Counts the 2 MB pages the inspection's process faults for one model, and
those it gives back, by sampling the process's AnonHugePages
(/proc/PID/smaps_rollup) every few milliseconds: the rises summed are the
pages faulted, the falls summed the pages given back. Unlike the counters of
/proc/vmstat, the count leaves out every other process of the machine.

  bench/huge_pages.py [--runner build/host/runner/dorva] [--repeat 1] MODEL_JSON

A page faulted and given back between two samples is missed: the counts are
lower bounds, close ones for the long-lived buffers of an inspection. Prints
one line per run; exit status 0 when every inspection succeeds.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

SAMPLE_SECONDS = 0.003


def children(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as listing:
                found += [int(child) for child in listing.read().split()]
    except OSError:
        pass
    return found


def huge_pages(pid):
    """The process's resident 2 MB pages, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("AnonHugePages:"):
                    return int(line.split()[1]) // 2048
    except OSError:
        return None
    return 0


def count_run(runner, model):
    """(faulted, given back, most resident, exit status) of one inspection."""
    with tempfile.TemporaryDirectory() as scratch:
        process = subprocess.Popen([runner, model], cwd=scratch, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        # The runner inspects in a child process: that one is sampled.
        inspection = None
        last = faulted = given_back = most = 0
        while process.poll() is None:
            if inspection is None:
                found = children(process.pid)
                inspection = found[0] if found else None
                time.sleep(0.001)
                continue
            now = huge_pages(inspection)
            if now is None:
                break
            if now > last:
                faulted += now - last
            else:
                given_back += last - now
            last = now
            most = max(most, now)
            time.sleep(SAMPLE_SECONDS)
        return faulted, given_back, most, process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", default="build/host/runner/dorva")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("model")
    options = parser.parse_args()
    failed = False
    for _ in range(options.repeat):
        faulted, given_back, most, status = count_run(os.path.abspath(options.runner), os.path.abspath(options.model))
        print(f"huge pages faulted {faulted}, given back {given_back}, most resident {most}; exit status {status}")
        failed = failed or status != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
