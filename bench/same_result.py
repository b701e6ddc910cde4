#!/usr/bin/env python3
"""Checks that two builds of the runner give the same result: every example
package, every mutant of it and chains of Gain blocks (bench/gain_chain.py) are
inspected by both, and their exit status and result files must agree.

Result files are compared after the object identifiers are renumbered in the
order they first appear (an identifier counts every object made before it,
so a build that makes fewer objects numbers them otherwise) and without the
PROFILER table (times and object counts).

  bench/same_result.py --baseline OLD_RUNNER [--runner NEW_RUNNER] [--gains 200 1000] [--only NAME ...]

Exit status 0 when every case agrees, 1 otherwise (each difference is listed).
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from gain_chain import write_chain  # noqa: E402

# Columns that hold object identifiers; other columns may name one inside a
# text: a temporary ("17_temp"), an identity suffix ("{id_17}"), the
# identifier that heads a printed statement ("17 := ..."), the port's
# identifier that ends a port variable's name ("0_outport_Gain_2_17").
ID_COLUMNS = {"ID", "ID1", "ID2"}
EMBEDDED_ID = re.compile(r"(?<![0-9])[0-9]+(?=_temp)|(?<=id_)[0-9]+|^[0-9]+(?= :=)", re.MULTILINE)
PORT_VARIABLE_ID = re.compile(r"(?<![0-9A-Za-z_])([0-9]+_(?:in|out)port_\S*?_)([0-9]+)(?![0-9A-Za-z_])")
RUN_SECONDS = 900


def model_file_of(folder):
    named = os.path.join(folder, os.path.basename(folder) + ".json")
    if os.path.exists(named):
        return named
    others = [f for f in sorted(os.listdir(folder)) if f.endswith(".json") and f != "mutants.json"]
    return os.path.join(folder, others[0]) if len(others) == 1 else None


def rows_of(value):
    if isinstance(value, dict) and value.get("class") == "struct":
        return list(value["data"])
    return [value] if isinstance(value, dict) else []


def normalised(path):
    """The result file's tables, PROFILER aside, with identifiers renumbered."""
    with open(path, encoding="utf-8") as source:
        document = json.load(source)
    numbers = {}

    def renumber(text):
        return numbers.setdefault(text, str(len(numbers) + 1))

    tables = []
    for entry in document["verification_data"]["data"]:
        if entry["name"] == "PROFILER":
            continue
        rows = []
        for row in rows_of(entry["data"]):
            cells = []
            for column, value in row.items():
                if column in ID_COLUMNS:
                    value = renumber(value)
                else:
                    value = EMBEDDED_ID.sub(lambda m: renumber(m.group(0)), value)
                    value = PORT_VARIABLE_ID.sub(lambda m: m.group(1) + "#" + renumber(m.group(2)), value)
                cells.append((column, value))
            rows.append(cells)
        tables.append((entry["name"], rows))
    return tables


def run(runner, model_file, folder):
    """Inspects the model in its own run folder; answers (exit status, result file or None)."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "tmp"))
    result = os.path.join(folder, "result.tvf")
    command = [runner, model_file, "--result", result, "--temp-dir", os.path.join(folder, "tmp")]
    status = subprocess.run(command, cwd=folder, capture_output=True, timeout=RUN_SECONDS).returncode
    return status, (result if os.path.exists(result) else None)


def first_difference(old, new):
    for (old_name, old_rows), (new_name, new_rows) in zip(old, new):
        if old_name != new_name:
            return "table %s where %s was" % (new_name, old_name)
        for index, (old_row, new_row) in enumerate(zip(old_rows, new_rows)):
            if old_row != new_row:
                return "%s row %d: %s, was %s" % (new_name, index, dict(new_row), dict(old_row))
        if len(old_rows) != len(new_rows):
            return "%s has %d rows, had %d" % (new_name, len(new_rows), len(old_rows))
    return "%d tables, had %d" % (len(new), len(old))


def compare(label, model_file, runners, scratch):
    outcomes = []
    for which, runner in zip(("old", "new"), runners):
        outcomes.append(run(runner, model_file, os.path.join(scratch, "%s_%s" % (label, which))))
    (old_status, old_file), (new_status, new_file) = outcomes
    if old_status != new_status:
        return "exit %d, was %d" % (new_status, old_status)
    if (old_file is None) != (new_file is None):
        return "result file %s" % ("missing" if new_file is None else "written, none before")
    if old_file is None:
        return None
    old, new = normalised(old_file), normalised(new_file)
    return None if old == new else first_difference(old, new)


def example_cases(scratch, only):
    """(label, model file) for every package and every mutant, on copies."""
    for name in sorted(os.listdir(EXAMPLES)):
        folder = os.path.join(EXAMPLES, name)
        if not os.path.isdir(folder) or (only and name not in only) or model_file_of(folder) is None:
            continue
        clean = os.path.join(scratch, "packages", name)
        shutil.copytree(folder, clean)
        yield name, model_file_of(clean)
        mutants_path = os.path.join(folder, "mutants.json")
        if not os.path.exists(mutants_path):
            continue
        with open(mutants_path, encoding="utf-8") as source:
            mutants = json.load(source).get("mutants", [])
        for mutant in mutants:
            label = "%s.%s" % (name, mutant["name"])
            copy = os.path.join(scratch, "packages", label)
            shutil.copytree(folder, copy)
            path = os.path.join(copy, mutant["file"])
            with open(path, encoding="utf-8") as source:
                text = source.read()
            with open(path, "w", encoding="utf-8") as out:
                out.write(text.replace(mutant["replace"], mutant["with"], 1))
            yield label, model_file_of(copy)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--baseline", required=True, help="the runner whose results are expected")
    parser.add_argument("--runner", default=os.path.join(HERE, "..", "build", "host", "runner", "dorva"))
    parser.add_argument("--gains", nargs="*", type=int, default=[200, 1000], help="chain lengths to compare")
    parser.add_argument("--only", nargs="*", default=[], help="example packages to compare (default: all)")
    arguments = parser.parse_args()
    runners = [os.path.abspath(arguments.baseline), os.path.abspath(arguments.runner)]
    scratch = tempfile.mkdtemp(prefix="same_result_")
    differences = 0
    cases = 0
    try:
        chains = [("gain_chain_%d" % n, write_chain(n, os.path.join(scratch, "chain%d" % n))) for n in arguments.gains]
        for label, model_file in list(example_cases(scratch, arguments.only)) + chains:
            cases += 1
            difference = compare(label, model_file, runners, scratch)
            if difference is not None:
                differences += 1
                print("DIFFERS %s: %s" % (label, difference))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d cases, %d differ" % (cases, differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
