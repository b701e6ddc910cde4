#!/usr/bin/env python3
"""Tests of the example checker's judgement, with a stand-in runner that writes
a result file of our making: which rows count as failing, how identifiers are
resolved, and when a mutant counts as caught."""

import json
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the source tree free of caches

import check_example  # noqa: E402
import simulate  # noqa: E402

SOURCE = os.path.dirname(os.path.abspath(__file__))
SUM_PACKAGE = os.path.join(SOURCE, "..", "..", "examples", "sum")

# Reports the Sum block and the line that holds MARK (from the environment) as
# failing, when the code holds that text; else reports everything as passed.
FAKE_RUNNER = textwrap.dedent("""\
    #!/usr/bin/env python3
    import json, os, sys
    model_path, result = sys.argv[1], sys.argv[sys.argv.index("--result") + 1]
    model = json.load(open(model_path))
    code = os.path.join(os.path.dirname(model_path), model["codeFolder"], model["model"] + ".c")
    text = open(code).read()
    mark = os.environ["MARK"]
    found = mark in text
    line = text[:text.index(mark)].count("\\n") + 1 if found else 1
    status = "FAILED_TO_VERIFY" if found else "PASSED"
    def table(name, rows):
        fields = list(rows[0])
        data = rows[0] if len(rows) == 1 else {"class": "struct", "dims": [1, len(rows)], "fields": fields,
                                                "data": rows}
        return {"name": name, "data": data}
    tables = [table("BLOCK_DESC", [{"ID": "7", "BID": "sum:3"}, {"ID": "8", "BID": "sum:4"}]),
              table("CODE_DESC", [{"ID": "21", "LINE_NUM": str(line), "COLUMN_NUM": "3", "FILE_NAME": code}]),
              table("CODE_VERIFICATION_STATUS", [{"ID": "21", "STATUS": status, "SLICE_OP": "rty_Out1",
                                                  "FUNC": "output"}]),
              table("MODEL_VERIFICATION_STATUS", [{"ID": "7", "STATUS": status, "SLICE_OP": "rty_Out1",
                                                   "FUNC": "output"},
                                                  {"ID": "8", "STATUS": "PASSED", "SLICE_OP": "rty_Out1",
                                                   "FUNC": "output"}])]
    for name in ("MODEL_TRACEABILITY", "CODE_TRACEABILITY", "MODEL_SLICE", "CODE_SLICE"):
        ids = {"MODEL_TRACEABILITY": ("7", "21"), "CODE_TRACEABILITY": ("21", "7")}.get(name)
        row = {"ID1": ids[0], "ID2": ids[1]} if ids else {"SLICE_OP": "rty_Out1",
                                                          "ID": "7" if name == "MODEL_SLICE" else "21",
                                                          "FUNC": "output", "STATUS": status}
        tables.append(table(name, [row]))
    tables.sort(key=lambda t: t["name"])
    json.dump({"verification_data": {"class": "cell", "dims": [1, len(tables)], "data": tables}},
              open(result, "w"))
    sys.exit(1 if found else 0)
""")


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.runner = os.path.join(self.scratch.name, "runner")
        with open(self.runner, "w") as out:
            out.write(FAKE_RUNNER)
        os.chmod(self.runner, 0o755)

    def tearDown(self):
        self.scratch.cleanup()

    def checker(self, mark, mutants=True):
        os.environ["MARK"] = mark
        arguments = type("Arguments", (), dict(runner=self.runner, gcc="", work=self.scratch.name,
                                               verification=False, mutants=mutants, package=SUM_PACKAGE))
        return check_example.Checker(arguments)

    def mutant(self, **fields):
        base = {"name": "swapped", "fault": "swapped operands", "file": "sum_code/sum.c",
                "replace": "*rty_Out1 = *rtu_In1 - *rtu_In2;", "with": "*rty_Out1 = *rtu_In2 - *rtu_In1;",
                "block": "Sum", "lines": ["*rty_Out1 = *rtu_In2 - *rtu_In1;"]}
        base.update(fields)
        return base

    def test_a_mutant_caught_on_its_block_and_line_passes(self):
        self.checker("*rtu_In2 - *rtu_In1").check_mutant(self.mutant())
        # The further replacements of "also" are applied as well.
        spread = self.mutant(replace="#include \"sum.h\"", **{"with": "#include \"sum.h\"\n", "also": [
            {"file": "sum_code/sum.c", "replace": "*rty_Out1 = *rtu_In1 - *rtu_In2;",
             "with": "*rty_Out1 = *rtu_In2 - *rtu_In1;"}]})
        self.checker("*rtu_In2 - *rtu_In1").check_mutant(spread)

    def test_a_mutant_is_refused_when_the_failure_names_another_block_or_line_or_none(self):
        cases = [("the wrong block", "*rtu_In2 - *rtu_In1", dict(block="In1"), "names the block In1"),
                 ("the wrong line", "void sum_output", {}, "no failing CODE_VERIFICATION_STATUS row"),
                 ("no failure", "not in the code", {}, "exits 0, expected 1")]
        for label, mark, fields, message in cases:
            with self.subTest(label):
                with self.assertRaisesRegex(check_example.Failure, message):
                    self.checker(mark).check_mutant(self.mutant(**fields))

    def test_a_variant_passes_only_when_it_verifies(self):
        variant = {"name": "commuted", "form": "commuted sum", "file": "sum_code/sum.c",
                   "replace": "*rty_Out1 = *rtu_In1 - *rtu_In2;", "with": "*rty_Out1 = -*rtu_In2 + *rtu_In1;"}
        self.checker("not in the code").check_variant(variant)
        with self.assertRaisesRegex(check_example.Failure, "variant commuted .*exits 1, expected 0"):
            self.checker("-*rtu_In2 + *rtu_In1").check_variant(variant)

    def test_a_package_that_counts_failures_is_judged_only_with_verification(self):
        failing = "*rty_Out1 = *rtu_In1 - *rtu_In2;"
        self.checker(failing, mutants=False).check_clean()
        with self.assertRaisesRegex(check_example.Failure, "exits 1, expected 0\n"):
            self.checker(failing).check_clean()

    def test_a_mutant_that_does_not_apply_or_names_an_unknown_block_is_refused(self):
        cases = [(dict(replace="no such text"), "occurs 0 times"), (dict(block="Nope"), "which the model lacks"),
                 (dict(also=[{"file": "sum.json", "replace": "no such text", "with": ""}]),
                  "occurs 0 times in sum.json"),
                 (dict(lines=["no such line"]), "occurs 0 times in the mutated")]
        for fields, message in cases:
            with self.subTest(message):
                with self.assertRaisesRegex(check_example.Failure, message):
                    self.checker("x").check_mutant(self.mutant(**fields))

    def test_identifiers_without_description_rows_are_refused(self):
        tables = {"BLOCK_DESC": [{"ID": "7", "BID": "m:1"}], "CODE_DESC": [],
                  "MODEL_TRACEABILITY": [{"ID1": "7", "ID2": "99"}]}
        with self.assertRaisesRegex(check_example.Failure, "MODEL_TRACEABILITY.ID2 names ids .*99"):
            self.checker("x").check_resolvable(tables, "case")

    def test_an_unsupported_form_passes_only_with_its_row_and_no_other_failing_block(self):
        checker = self.checker("x")
        checker.package.unsupported = [{"block": "Sum", "reason": "rounding mode"}]
        row = {"FAILURECODE": "UNSUPPORTED_MODEL_FORM", "DESCRIPTION": "sum/Sum (Sum): rounding mode \"Round\"",
               "COUNT": "1"}

        def tables(rows, failing):
            """failing: (id, status, slice) per failing status row."""
            return {"BLOCK_DESC": [{"ID": "7", "BID": "sum:3"}, {"ID": "8", "BID": "sum:4"}],
                    "INSPECTION_FAILURES": rows,
                    "MODEL_VERIFICATION_STATUS": [{"ID": i, "STATUS": status, "SLICE_OP": op, "FUNC": "output"}
                                                  for i, status, op in failing]}

        fail = ("7", "FAIL", "")
        checker.check_unsupported(tables([row], [fail]))
        # A block downstream fails in the slice that the unsupported one fails.
        checker.check_unsupported(tables([row], [fail, ("7", "FAILED_TO_VERIFY", "y"),
                                                 ("8", "FAILED_TO_VERIFY", "y")]))
        cases = [("no row", tables([], [fail]), "no UNSUPPORTED_MODEL_FORM row names Sum"),
                 ("another reason", tables([dict(row, DESCRIPTION="sum/Sum (Sum): other")], [fail]),
                  "no UNSUPPORTED"),
                 ("another block fails", tables([row], [fail, ("8", "FAIL", "")]), "blocks fail outside"),
                 ("another block fails in another slice",
                  tables([row], [fail, ("7", "FAILED_TO_VERIFY", "y"), ("8", "FAILED_TO_VERIFY", "z")]),
                  "blocks fail outside"),
                 ("the block passes", tables([row], []), "the failing blocks are")]
        for label, given, message in cases:
            with self.subTest(label):
                with self.assertRaisesRegex(check_example.Failure, message):
                    checker.check_unsupported(given)

    def test_a_block_or_line_passed_in_a_slice_shown_failed_is_refused(self):
        def tables(block_status, line_status):
            row = {"SLICE_OP": "y", "FUNC": "output"}
            return {"MODEL_SLICE": [dict(row, ID="7", STATUS="FAILED_TO_VERIFY")],
                    "CODE_SLICE": [dict(row, ID="21", STATUS="FAILED_TO_VERIFY")],
                    "MODEL_VERIFICATION_STATUS": [dict(row, ID="7", STATUS=block_status),
                                                  dict(row, ID="8", STATUS="PASSED")],
                    "CODE_VERIFICATION_STATUS": [dict(row, ID="21", STATUS=line_status)]}

        check_example.Checker.check_slices_agree(tables("FAILED_TO_VERIFY", "FAILED_TO_VERIFY"), "case")
        for block_status, line_status, table in [("PASSED", "FAILED_TO_VERIFY", "MODEL_VERIFICATION_STATUS"),
                                                 ("FAILED_TO_VERIFY", "PASSED", "CODE_VERIFICATION_STATUS")]:
            with self.subTest(table):
                with self.assertRaisesRegex(check_example.Failure, table + " shows passed"):
                    check_example.Checker.check_slices_agree(tables(block_status, line_status), "case")
        repeated = tables("FAILED_TO_VERIFY", "FAILED_TO_VERIFY")
        cases = [("MODEL_VERIFICATION_STATUS", dict(repeated["MODEL_VERIFICATION_STATUS"][0], STATUS="UPSTREAM")),
                 ("CODE_SLICE", repeated["CODE_SLICE"][0]),
                 ("MODEL_TRACEABILITY", {"ID1": "7", "ID2": "21"})]
        for table, row in cases:
            with self.subTest("repeated " + table):
                given = {name: list(rows) for name, rows in repeated.items()}
                given[table] = given.get(table, []) + [row, row] if table.endswith("TRACEABILITY") else \
                    given[table] + [row]
                with self.assertRaisesRegex(check_example.Failure, table + " has two rows"):
                    check_example.Checker.check_slices_agree(given, "case")

    def test_tables_of_one_row_and_of_many_rows_read_alike(self):
        path = os.path.join(self.scratch.name, "r.tvf")
        rows = [{"NAME": "A", "TIME": "1", "OBJECT": "2"}, {"NAME": "B", "TIME": "3", "OBJECT": "4"}]
        document = {"verification_data": {"class": "cell", "dims": [1, 2], "data": [
            {"name": "ONE", "data": rows[0]},
            {"name": "TWO", "data": {"class": "struct", "dims": [1, 2], "fields": ["NAME", "TIME", "OBJECT"],
                                     "data": rows}}]}}
        with open(path, "w") as out:
            json.dump(document, out)
        self.assertEqual(check_example.read_tables(path), {"ONE": rows[:1], "TWO": rows})


class SimulatorArithmetic(unittest.TestCase):
    """The simulator computes what C computes, and its comparison accepts nothing else."""

    def test_an_infinity_matches_only_itself(self):
        inf = float("inf")
        cases = [(inf, inf, True), (-inf, -inf, True), (inf, 0.0, False), (inf, -inf, False), (0.0, inf, False),
                 (1.0, 1.0 + 1e-15, True), (float("nan"), float("nan"), True)]
        for want, got, agree in cases:
            with self.subTest(want=want, got=got):
                self.assertEqual(simulate.same([("out y", want)], [("out y", got)]), agree)

    def test_math_at_the_edges_of_its_domain(self):
        inf = float("inf")
        self.assertEqual(simulate.c_log(simulate.math.log, 0.0), -inf)
        self.assertTrue(simulate.math.isnan(simulate.c_log(simulate.math.log10, -1.0)))
        self.assertEqual(simulate.c_log(simulate.math.log10, 100.0), 2.0)
        self.assertEqual(simulate.c_div(1.0, -0.0), -inf)


if __name__ == "__main__":
    unittest.main()
