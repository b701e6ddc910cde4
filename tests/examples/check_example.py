#!/usr/bin/env python3
"""Inspects one example package end to end through the `dorva` runner.

For the package as it stands:
  - its generated code compiles (gcc -fsyntax-only, warnings as errors);
  - the runner finishes the inspection (exit 0, or 1 for an inspection that
    counted failures) and writes a result file;
  - every identifier in the status, traceability and slice tables names a row
    of BLOCK_DESC / HIDDEN_BLOCK_DESC or CODE_DESC (traceability may also name
    an interface of MODEL_INTERFACE_DESC);
  - no block or line that a failed MODEL_SLICE or CODE_SLICE row names shows
    only PASSED in its status rows of that slice (so for every variant and
    mutant too);
  - a second run writes the same result file, PROFILER times aside.
With --verification the runner must exit 0, the result must also hold the
status, traceability, slice and description tables, and no row may carry a
failing status. A package whose mutants.json lists "unsupported" forms
(blocks whose parameters the model side cannot represent) must instead exit
1 with an "UNSUPPORTED_MODEL_FORM" row per listed block giving its reason,
and no block but those may fail, except in the slices that a listed block
fails (the outputs its nop reaches).

For every variant of the package's mutants.json (a correct rewrite of the
code, in the same form as a mutant): it applies, compiles without warnings and
computes what the model says; with --verification it must verify as the
package does (exit 0, no failing row).

For every mutant of the package's mutants.json (one replacement in one file of
a copy of the package, and the further ones it lists under "also"): the replaced text occurs once, the snippets it names
occur once in the mutated <model>.c, and the mutated code still compiles.
With --mutants each mutant is also inspected: the runner must exit 1, a
failing MODEL_VERIFICATION_STATUS row must name the mutant's block, and, when
the mutant lists code lines, a failing CODE_VERIFICATION_STATUS row must name
one of them.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
import simulate  # noqa: E402

FAILING_MODEL = {"FAILED_TO_VERIFY", "FAIL"}
FAILING_CODE = {"FAILED_TO_VERIFY", "FAIL", "UNEXPECTED"}
REQUIRED_TABLES = ["MODEL_VERIFICATION_STATUS", "CODE_VERIFICATION_STATUS", "MODEL_TRACEABILITY",
                   "CODE_TRACEABILITY", "MODEL_SLICE", "CODE_SLICE", "BLOCK_DESC", "CODE_DESC"]
RUN_SECONDS = 300


class Failure(Exception):
    pass


def load_json(path):
    try:
        with open(path, encoding="utf-8") as source:
            return json.load(source)
    except (OSError, ValueError) as error:
        raise Failure("%s: %s" % (path, error))


def struct_rows(value):
    """The rows of a table's "data": a plain object is one row, a struct array many."""
    if isinstance(value, dict) and value.get("class") == "struct":
        return list(value["data"])
    if isinstance(value, dict):
        return [value]
    raise Failure("a table's rows are neither an object nor a struct array: %r" % (value,))


def read_tables(path):
    """Table name -> list of rows (column -> text), from a result file."""
    document = load_json(path)
    cell = document.get("verification_data")
    if not isinstance(cell, dict) or cell.get("class") != "cell":
        raise Failure("%s: no cell variable \"verification_data\"" % path)
    tables = {}
    for entry in cell["data"]:
        tables[entry["name"]] = struct_rows(entry["data"])
    return tables


def without_times(tables):
    copy = json.loads(json.dumps(tables))
    for row in copy.get("PROFILER", []):
        row["TIME"] = ""
    return copy


def first_difference(expected, actual):
    for index, (want, got) in enumerate(zip(expected, actual)):
        if not simulate.same([want], [got]):
            return "value %d: %s is %r, expected %r" % (index, want[0], got[1], want[1])
    return "%d values printed, %d expected" % (len(actual), len(expected))


def model_file_of(folder):
    """The package's model file: <folder name>.json, else the one model file the folder holds (a
    top model named otherwise); None when there is no such file."""
    named = os.path.join(folder, os.path.basename(folder) + ".json")
    if os.path.exists(named):
        return named
    others = [f for f in sorted(os.listdir(folder)) if f.endswith(".json") and f != "mutants.json"]
    return os.path.join(folder, others[0]) if len(others) == 1 else None


class Package:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.model_path = model_file_of(self.folder)
        if self.model_path is None:
            raise Failure("%s holds no model file" % self.folder)
        self.model = load_json(self.model_path)
        # The generated files are named after the model, which may differ from the folder's name.
        self.name = self.model["model"]
        self.code_folder = self.model["codeFolder"]
        # Where the code finds its headers besides its own folder (a referenced model's code).
        self.header_folders = [self.model["headerFolder"]] if "headerFolder" in self.model else []
        self.bids = {block["properties"]["Name"]: block["bid"] for block in self.model.get("blocks", {}).values()}
        mutants_path = os.path.join(self.folder, "mutants.json")
        listed = load_json(mutants_path) if os.path.exists(mutants_path) else {}
        self.mutants = listed.get("mutants", [])
        # Correct rewrites of the code, each written like a mutant without block and lines.
        self.variants = listed.get("variants", [])
        # Blocks the model side cannot represent: {"block": name, "reason": text of the row}.
        self.unsupported = listed.get("unsupported", [])

    def code_file(self, root):
        return os.path.join(root, self.code_folder, self.name + ".c")

    def copy_to(self, target, mutant=None):
        """Copies the package to target, with the replacements of the mutant (its own and those it
        lists under "also") made when one is given."""
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(self.folder, target)
        if mutant is None:
            return
        for change in [mutant] + mutant.get("also", []):
            path = os.path.join(target, change["file"])
            with open(path, encoding="utf-8") as source:
                text = source.read()
            count = text.count(change["replace"])
            if count != 1:
                raise Failure("%s: the text to replace occurs %d times in %s" % (mutant["name"], count,
                                                                                       change["file"]))
            with open(path, "w", encoding="utf-8") as out:
                out.write(text.replace(change["replace"], change["with"]))


class Checker:
    def __init__(self, arguments):
        self.runner = os.path.abspath(arguments.runner)
        self.compiler = arguments.gcc
        self.work = os.path.abspath(arguments.work)
        self.verification = arguments.verification or arguments.mutants
        self.mutants = arguments.mutants
        self.package = Package(arguments.package)

    # Running.
    def copy_package(self, label):
        target = os.path.join(self.work, label)
        self.package.copy_to(target)
        return target

    def compile(self, root, strict):
        """Compiles the code at root on its own (no behaviour driver)."""
        if not self.compiler:
            return
        code = os.path.join(root, self.package.code_folder)
        sources = sorted(os.path.join(code, f) for f in os.listdir(code) if f.endswith(".c"))
        flags = ["-std=c99", "-fsyntax-only"] + self.includes(root) + (["-Wall", "-Werror"] if strict else ["-w"])
        result = subprocess.run([self.compiler] + flags + sources, capture_output=True, text=True)
        if result.returncode != 0:
            raise Failure("the code in %s does not compile:\n%s" % (code, result.stderr))

    def includes(self, root):
        folders = [self.package.code_folder] + self.package.header_folders
        return [flag for folder in folders for flag in ("-I", os.path.join(root, folder))]

    def behaviour(self, root, label, strict):
        """(expected, actual) outputs and states of the model and of the code at root over the
        test inputs, or None when the simulator does not know the model (the code is then only
        compiled) or no compiler was given. Building the driver compiles the code: with strict,
        warnings are errors."""
        if not self.compiler:
            return None
        code = os.path.join(root, self.package.code_folder)
        headers = ""
        for header in (self.package.name + ".h", self.package.name + "_types.h"):
            if os.path.exists(os.path.join(code, header)):
                with open(os.path.join(code, header), encoding="utf-8") as source:
                    headers += source.read()
        # The model file at root: a mutant may change it too.
        model = load_json(os.path.join(root, os.path.basename(self.package.model_path)))
        try:
            simulator = simulate.Simulator(model, headers, "")
            driver = simulate.Driver(model, simulator)
            steps = simulate.test_inputs(simulator, self.package.name)
            expected = driver.expected(steps, simulator.initial_states())
        except simulate.Unsupported as reason:
            print("%s: no behaviour comparison: %s" % (label, reason))
            self.compile(root, strict)
            return None
        folder = os.path.join(self.work, label + "_driver")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, "driver.c"), "w", encoding="utf-8") as out:
            out.write(driver.source(steps))
        sources = sorted(os.path.join(code, f) for f in os.listdir(code) if f.endswith(".c"))
        program = os.path.join(folder, "driver")
        warnings = ["-Wall", "-Werror"] if strict else ["-w"]
        built = subprocess.run([self.compiler, "-std=c99", "-O0"] + warnings + self.includes(root) +
                               [os.path.join(folder, "driver.c")] + sources + ["-lm", "-o", program],
                               capture_output=True, text=True)
        if built.returncode != 0:
            raise Failure("%s: the code does not compile with the behaviour driver:\n%s" % (label, built.stderr))
        ran = subprocess.run([program], capture_output=True, text=True, timeout=RUN_SECONDS)
        if ran.returncode != 0:
            raise Failure("%s: the behaviour driver exits %d" % (label, ran.returncode))
        return expected, simulate.parse_output(ran.stdout)

    def inspect(self, root, label):
        """Runs the runner on the package copy at root; answers (status, tables, output)."""
        run_folder = os.path.join(self.work, label + "_run")
        shutil.rmtree(run_folder, ignore_errors=True)
        os.makedirs(os.path.join(run_folder, "tmp"))
        result_path = os.path.join(run_folder, "result.tvf")
        command = [self.runner, os.path.join(root, os.path.basename(self.package.model_path)), "--result", result_path,
                   "--temp-dir", os.path.join(run_folder, "tmp")]
        try:
            result = subprocess.run(command, cwd=run_folder, capture_output=True, text=True, timeout=RUN_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("%s: the inspection took longer than %d s" % (label, RUN_SECONDS))
        output = result.stdout + result.stderr
        if not os.path.exists(result_path):
            raise Failure("%s: exit %d and no result file\n%s" % (label, result.returncode, output))
        return result.returncode, read_tables(result_path), output

    # What a result file must hold.
    @staticmethod
    def ids(tables, name, column="ID"):
        return {row[column] for row in tables.get(name, [])}

    def check_resolvable(self, tables, label):
        blocks = self.ids(tables, "BLOCK_DESC") | self.ids(tables, "HIDDEN_BLOCK_DESC")
        code = self.ids(tables, "CODE_DESC")
        # The interface definitions trace function interfaces, which their
        # description rows name, to code lines.
        traced = blocks | self.ids(tables, "MODEL_INTERFACE_DESC")
        references = [("MODEL_VERIFICATION_STATUS", "ID", blocks), ("CODE_VERIFICATION_STATUS", "ID", code),
                      ("MODEL_TRACEABILITY", "ID1", traced), ("MODEL_TRACEABILITY", "ID2", code),
                      ("CODE_TRACEABILITY", "ID1", code), ("CODE_TRACEABILITY", "ID2", traced),
                      ("TEMPVAR_TRACEABILITY", "ID1", code), ("TEMPVAR_TRACEABILITY", "ID2", code),
                      ("MODEL_SLICE", "ID", blocks), ("CODE_SLICE", "ID", code)]
        for table, column, known in references:
            unknown = sorted(self.ids(tables, table, column) - known)
            if unknown:
                raise Failure("%s: %s.%s names ids without a description row: %s"
                              % (label, table, column, ", ".join(unknown)))

    @staticmethod
    def check_slices_agree(tables, label):
        """The tables do not contradict themselves: no status, slice or traceability table repeats a
        row or gives one object two statuses in one slice of one function, and a block or line that a
        failed slice row names is not passed in that slice."""
        def key(row):
            return row["ID"], row["SLICE_OP"], row["FUNC"]
        for table in ("MODEL_VERIFICATION_STATUS", "CODE_VERIFICATION_STATUS", "MODEL_SLICE", "CODE_SLICE",
                      "MODEL_TRACEABILITY", "CODE_TRACEABILITY", "MODEL_ELIM_TRACEABILITY",
                      "CODE_ELIM_TRACEABILITY", "TEMPVAR_TRACEABILITY"):
            rows = tables.get(table, [])
            seen = set()
            for row in rows:
                # A "FAIL" row of a block form or a write names no slice and has its own rules.
                whole = tuple(sorted(row.items())) if "ID1" in row or row.get("STATUS") == "FAIL" else key(row)
                if whole in seen:
                    raise Failure("%s: %s has two rows for %s" % (label, table, whole))
                seen.add(whole)
        for slices, statuses in (("MODEL_SLICE", "MODEL_VERIFICATION_STATUS"),
                                 ("CODE_SLICE", "CODE_VERIFICATION_STATUS")):
            failed = {key(row) for row in tables.get(slices, []) if row["STATUS"] != "PASSED"}
            passed = [row for row in tables.get(statuses, []) if row["STATUS"] == "PASSED" and key(row) in failed]
            if passed:
                raise Failure("%s: %s shows passed what %s shows failed: %s" % (label, statuses, slices, passed[:3]))

    def failing_blocks(self, tables):
        bids = {row["ID"]: row["BID"] for row in tables.get("BLOCK_DESC", []) + tables.get("HIDDEN_BLOCK_DESC", [])}
        return {bids.get(row["ID"], "?") for row in tables.get("MODEL_VERIFICATION_STATUS", [])
                if row["STATUS"] in FAILING_MODEL}

    def failing_lines(self, tables):
        """(file base name, line) of every code location with a failing status."""
        places = {row["ID"]: (os.path.basename(row["FILE_NAME"]), int(row["LINE_NUM"]))
                  for row in tables.get("CODE_DESC", [])}
        return {places.get(row["ID"], ("?", -1)) for row in tables.get("CODE_VERIFICATION_STATUS", [])
                if row["STATUS"] in FAILING_CODE}

    # The checks.
    def check_clean(self):
        root = self.copy_package("clean")
        outcome = self.behaviour(root, "clean", strict=True)
        if outcome is not None and not simulate.same(*outcome):
            raise Failure("the code of %s does not compute what the model says: %s"
                          % (self.package.name, first_difference(*outcome)))
        # Without --verification the verdict is not judged: an inspection that
        # counts failures (exit 1) still has to write a sound result file.
        accepted = ((1,) if self.package.unsupported else (0,)) if self.verification else (0, 1)
        status, first, output = self.inspect(root, "clean")
        if status not in accepted:
            raise Failure("the inspection of %s exits %d, expected %s\n%s"
                          % (self.package.name, status, " or ".join(map(str, accepted)), output))
        self.check_resolvable(first, "clean")
        self.check_slices_agree(first, "clean")
        again, second, output = self.inspect(root, "clean_again")
        if again != status:
            raise Failure("the second inspection exits %d, the first %d\n%s" % (again, status, output))
        if without_times(first) != without_times(second):
            raise Failure("two inspections of %s give different result files (times aside)" % self.package.name)
        if self.verification:
            missing = [t for t in REQUIRED_TABLES if t not in first]
            if missing:
                raise Failure("the result file lacks the tables %s" % ", ".join(missing))
            if self.package.unsupported:
                self.check_unsupported(first)
                return
            self.check_no_failing_rows(first, "the result file")

    @staticmethod
    def check_no_failing_rows(tables, label):
        failing = [(t, row) for t in ("MODEL_VERIFICATION_STATUS", "CODE_VERIFICATION_STATUS",
                                      "INTERFACE_VERIFICATION_STATUS", "TEMP_VAR")
                   for row in tables.get(t, []) if row["STATUS"] not in ("PASSED", "UPSTREAM")]
        if failing:
            raise Failure("%s holds failing rows: %s" % (label, failing[:5]))

    def check_variant(self, variant):
        """A correct rewrite of the code: it computes what the model says and verifies as the package does."""
        label = "variant_" + variant["name"]
        root = os.path.join(self.work, label)
        self.package.copy_to(root, variant)
        outcome = self.behaviour(root, label, strict=True)
        if outcome is not None and not simulate.same(*outcome):
            raise Failure("variant %s does not compute what the model says: %s"
                          % (variant["name"], first_difference(*outcome)))
        if not self.verification:
            return
        status, tables, output = self.inspect(root, label)
        where = "variant %s (%s)" % (variant["name"], variant["form"])
        if status != 0:
            raise Failure("%s: the inspection exits %d, expected 0\n%s" % (where, status, output))
        self.check_resolvable(tables, label)
        self.check_slices_agree(tables, label)
        self.check_no_failing_rows(tables, where)

    def check_unsupported(self, tables):
        """Each listed block fails with its row saying why; no other block fails but in the slices
        that a listed block fails (the outputs its nop reaches fail there with it)."""
        rows = [row["DESCRIPTION"] for row in tables.get("INSPECTION_FAILURES", [])
                if row["FAILURECODE"] == "UNSUPPORTED_MODEL_FORM"]
        listed = {self.package.bids[entry["block"]] for entry in self.package.unsupported}
        for entry in self.package.unsupported:
            prefix = "%s/%s (" % (self.package.name, entry["block"])
            if not any(text.startswith(prefix) and entry["reason"] in text for text in rows):
                raise Failure("no UNSUPPORTED_MODEL_FORM row names %s with %r: %s"
                              % (entry["block"], entry["reason"], rows))
        failing = self.failing_blocks(tables)
        if not listed <= failing:
            raise Failure("the failing blocks are %s, expected the unsupported ones %s among them"
                          % (sorted(failing), sorted(listed)))
        bids = {row["ID"]: row["BID"] for row in tables.get("BLOCK_DESC", []) + tables.get("HIDDEN_BLOCK_DESC", [])}
        failed = [(bids.get(row["ID"], "?"), row["STATUS"], row["SLICE_OP"], row["FUNC"])
                  for row in tables.get("MODEL_VERIFICATION_STATUS", []) if row["STATUS"] in FAILING_MODEL]
        unsupported_slices = {(op, func) for bid, _, op, func in failed if bid in listed}
        stray = [row for row in failed
                 if row[0] not in listed and (row[1] == "FAIL" or row[2:] not in unsupported_slices)]
        if stray:
            raise Failure("blocks fail outside the slices of the unsupported ones: %s" % stray)
        if len(rows) != len(listed):
            raise Failure("UNSUPPORTED_MODEL_FORM rows for other blocks than those listed: %s" % rows)

    def apply(self, mutant):
        """A copy of the package with the mutant applied; answers its root and the lines it names."""
        root = os.path.join(self.work, "mutant_" + mutant["name"])
        self.package.copy_to(root, mutant)
        if mutant["block"] not in self.package.bids:
            raise Failure("mutant %s names the block %r, which the model lacks" % (mutant["name"], mutant["block"]))
        code_path = self.package.code_file(root)
        with open(code_path, encoding="utf-8") as source:
            code = source.read()
        lines = []
        for snippet in mutant["lines"]:
            if code.count(snippet) != 1:
                raise Failure("mutant %s: the line %r occurs %d times in the mutated %s"
                              % (mutant["name"], snippet, code.count(snippet), os.path.basename(code_path)))
            lines.append((os.path.basename(code_path), code[:code.index(snippet)].count("\n") + 1))
        outcome = self.behaviour(root, "mutant_" + mutant["name"], strict=False)
        if outcome is not None and simulate.same(*outcome):
            raise Failure("mutant %s computes what the model says on every test input: it shows no fault"
                          % mutant["name"])
        return root, lines

    def check_mutant(self, mutant):
        root, lines = self.apply(mutant)
        if not self.mutants:
            return
        label = "mutant_" + mutant["name"]
        status, tables, output = self.inspect(root, label)
        where = "mutant %s (%s)" % (mutant["name"], mutant["fault"])
        if status != 1:
            raise Failure("%s: the inspection exits %d, expected 1\n%s" % (where, status, output))
        self.check_resolvable(tables, label)
        self.check_slices_agree(tables, label)
        bid = self.package.bids[mutant["block"]]
        if bid not in self.failing_blocks(tables):
            raise Failure("%s: no failing MODEL_VERIFICATION_STATUS row names the block %s (%s)"
                          % (where, mutant["block"], bid))
        if lines and not set(lines) & self.failing_lines(tables):
            raise Failure("%s: no failing CODE_VERIFICATION_STATUS row names %s" % (
                where, " or ".join("%s:%d" % line for line in lines)))

    def run(self):
        problems = []
        for check, label in [(self.check_clean, "package")] + [
                ((lambda v=v: self.check_variant(v)), "variant " + v["name"]) for v in self.package.variants] + [
                ((lambda m=m: self.check_mutant(m)), "mutant " + m["name"]) for m in self.package.mutants]:
            try:
                check()
            except Failure as failure:
                problems.append(str(failure))
        for problem in problems:
            print("FAILED: " + problem)
        print("%s: %d variants, %d mutants, %s" % (self.package.name, len(self.package.variants),
                                                   len(self.package.mutants),
                                      "%d problems" % len(problems) if problems else "all checks passed"))
        return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True, help="the dorva runner")
    parser.add_argument("--package", required=True, help="the example package's folder")
    parser.add_argument("--work", required=True, help="a scratch folder for copies and results")
    parser.add_argument("--gcc", default="", help="C compiler for the compile checks (none: skipped)")
    parser.add_argument("--verification", action="store_true",
                        help="expect the verification tables and no failing rows")
    parser.add_argument("--mutants", action="store_true", help="inspect every mutant (implies --verification)")
    arguments = parser.parse_args()
    try:
        return Checker(arguments).run()
    except Failure as failure:
        print("FAILED: " + str(failure))
        return 1


if __name__ == "__main__":
    sys.exit(main())
