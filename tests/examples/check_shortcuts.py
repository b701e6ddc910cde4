#!/usr/bin/env python3
"""Inspects one example package and each of its variants and mutants through the `dorva` runner
both ways: with the speed shortcuts, and without them (the environment variable DORVA_NO_SHORTCUTS set;
engine/ir/speed_shortcuts.h lists them), each way once plainly and once with --verbose. The two
ways must give the same result:
  - the same exit status and the same printed output;
  - result files equal after the object identifiers (the columns ID, ID1 and ID2) are
    renumbered in the order they first appear, the PROFILER table aside;
  - the same printed trees: the verbose runs' text dumps and printed output equal after their
    whole numbers are renumbered in the order they first appear, addresses aside.
A shortcut that departs from the plain algorithm (a functor with a wrong trait, a memo that
outlives what it remembers) shows as a difference, named with the file and line where it starts.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
from check_example import RUN_SECONDS, Failure, Package, read_tables  # noqa: E402

ID_COLUMNS = ("ID", "ID1", "ID2")
# A number: a whole number, which may be an object identifier ("{id_12}", "tag_12", "12_temp",
# alone, or a version ".12" after "="), or a decimal, which is a value. The texts of the two ways
# are the same when they differ only in which identifiers the objects took, in the addresses
# of objects and in the blanks that align columns of numbers.
NUMBER = re.compile(rb"\d+(?:\.\d+)?")
ADDRESS = re.compile(rb"0x[0-9a-fA-F]+")
BLANKS = re.compile(rb"  +")
WAYS = (("with shortcuts", {}), ("without shortcuts", {"DORVA_NO_SHORTCUTS": "1"}))


class Renumbering:
    """Numbers in the order they are first met: the same sequence gives the same texts."""

    def __init__(self):
        self.numbers = {}

    def number(self, text):
        return self.numbers.setdefault(text, b"%d" % (len(self.numbers) + 1))

    def text(self, text):
        def whole(match):
            number = match.group()
            return number if b"." in number else self.number(number)

        return BLANKS.sub(b" ", NUMBER.sub(whole, ADDRESS.sub(b"0x?", text)))


def comparable_tables(tables):
    """The tables without PROFILER, their identifiers renumbered."""
    renumbering = Renumbering()
    result = {}
    for name in sorted(tables):
        if name == "PROFILER":
            continue
        rows = []
        for row in tables[name]:
            rows.append({column: renumbering.number(value.encode()).decode() if column in ID_COLUMNS else value
                         for column, value in row.items()})
        result[name] = rows
    return result


def run_once(runner, model_file, code_folder, run_folder, environment, verbose):
    """One inspection in an empty run_folder; answers what it gave: status, output, tables,
    and for a verbose run the texts of its dumps by file name (the code folder's status file
    included)."""
    shutil.rmtree(run_folder, ignore_errors=True)
    os.makedirs(os.path.join(run_folder, "tmp"))
    command = [runner, model_file, "--result", "result.tvf", "--temp-dir", "tmp"] + (["--verbose"] if verbose else [])
    status_file = os.path.join(code_folder, "Verification_Status")
    if os.path.exists(status_file):
        os.remove(status_file)
    try:
        ran = subprocess.run(command, cwd=run_folder, env=dict(os.environ, **environment), capture_output=True,
                             timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the inspection took longer than %d s" % RUN_SECONDS)
    result_path = os.path.join(run_folder, "result.tvf")
    if not os.path.exists(result_path):
        raise Failure("exit %d and no result file\n%s" % (ran.returncode, (ran.stdout + ran.stderr).decode(errors="replace")))
    dumps = {}
    if verbose:
        # The graph files (.dot) draw the graphs that the text dumps print.
        files = [(name, os.path.join(run_folder, name)) for name in sorted(os.listdir(run_folder))
                 if name not in ("tmp", "result.tvf") and not name.endswith(".dot")]
        if os.path.exists(status_file):
            files.append(("Verification_Status", status_file))
        for name, path in files:
            with open(path, "rb") as dump:
                dumps[name] = dump.read()
    return ran.returncode, ran.stdout + ran.stderr, read_tables(result_path), dumps


def printed_texts(output, dumps):
    """(name, text) of the output and the dumps, in the order they are renumbered in."""
    return [("printed output", output)] + [(name, dumps[name]) for name in sorted(dumps)]


def same_but_numbers(texts, texts2):
    """Whether the two sequences of texts are equal after renumbering: equal between their
    numbers, and their numbers paired one to one (what renumbering in the order of first
    appearance tests, without its cost on the verbose runs' megabytes). A pair of texts met
    before adds nothing: every step dump that changed nothing repeats the one before it."""
    pairs, seen = set(), set()
    for text, text2 in zip(texts, texts2):
        if (text, text2) in seen:
            continue
        seen.add((text, text2))
        text, text2 = (BLANKS.sub(b" ", ADDRESS.sub(b"0x?", t)) for t in (text, text2))
        if NUMBER.split(text) != NUMBER.split(text2):
            return False
        pairs.update(zip(NUMBER.findall(text), NUMBER.findall(text2)))
    if any(b"." in number + number2 and number != number2 for number, number2 in pairs):
        return False  # a value differs
    return len(pairs) == len({number for number, _ in pairs}) == len({number for _, number in pairs})


def first_line_difference(name, expected, actual):
    """Where two texts part, given the texts (original, renumbered) of the two ways."""
    lines, others = expected[1].splitlines(), actual[1].splitlines()
    for index, (line, other) in enumerate(zip(expected[0].splitlines(), actual[0].splitlines())):
        if lines[index] != others[index]:
            return "%s, line %d: %r with shortcuts, %r without" % (
                name, index + 1, line[:200].decode(errors="replace"), other[:200].decode(errors="replace"))
    return "%s: %d lines with shortcuts, %d without" % (name, len(lines), len(others))


def compare(label, runs):
    """Failure naming the first difference between the two ways' runs, if any."""
    (status, output, tables, dumps), (status2, output2, tables2, dumps2) = runs
    if status != status2:
        raise Failure("%s: exit %d with shortcuts, %d without" % (label, status, status2))
    left, right = comparable_tables(tables), comparable_tables(tables2)
    if left != right:
        for name in sorted(set(left) | set(right)):
            if left.get(name) != right.get(name):
                raise Failure("%s: the result table %s differs (identifiers renumbered):\n  with:    %s\n"
                              "  without: %s" % (label, name, json.dumps(left.get(name))[:600],
                                                 json.dumps(right.get(name))[:600]))
    if sorted(dumps) != sorted(dumps2):
        raise Failure("%s: dump files %s with shortcuts, %s without"
                      % (label, sorted(set(dumps) - set(dumps2)), sorted(set(dumps2) - set(dumps))))
    texts, texts2 = printed_texts(output, dumps), printed_texts(output2, dumps2)
    if same_but_numbers([text for _, text in texts], [text for _, text in texts2]):
        return
    renumbering, renumbering2 = Renumbering(), Renumbering()
    for (name, text), (_, text2) in zip(texts, texts2):
        renumbered, renumbered2 = renumbering.text(text), renumbering2.text(text2)
        if renumbered != renumbered2:
            raise Failure("%s: %s" % (label, first_line_difference(name, (text, renumbered), (text2, renumbered2))))
    raise Failure("%s: the printed output and dumps differ" % label)


def check(runner, package, work, label, mutant=None):
    root = os.path.join(work, label, "package")
    package.copy_to(root, mutant)
    model_file = os.path.join(root, os.path.basename(package.model_path))
    code_folder = os.path.join(root, package.code_folder)
    run_folder = os.path.join(work, label, "run")
    for verbose in (False, True):
        runs = [run_once(runner, model_file, code_folder, run_folder, environment, verbose)
                for _, environment in WAYS]
        compare("%s%s" % (label, " --verbose" if verbose else ""), runs)
    shutil.rmtree(os.path.join(work, label), ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True, help="the dorva runner")
    parser.add_argument("--package", required=True, help="the example package's folder")
    parser.add_argument("--work", required=True, help="a scratch folder for copies and results")
    arguments = parser.parse_args()
    runner = os.path.abspath(arguments.runner)
    work = os.path.abspath(arguments.work)
    problems = []
    try:
        package = Package(arguments.package)
    except Failure as failure:
        print("FAILED: " + str(failure))
        return 1
    changed = [("variant_" + v["name"], v) for v in package.variants] + [("mutant_" + m["name"], m)
                                                                         for m in package.mutants]
    for label, mutant in [("package", None)] + changed:
        try:
            check(runner, package, work, label, mutant)
        except Failure as failure:
            problems.append(str(failure))
    for problem in problems:
        print("FAILED: " + problem)
    print("%s: %d variants and mutants, %s" % (package.name, len(changed),
                                  "%d differ" % len(problems) if problems else "the same result both ways"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
