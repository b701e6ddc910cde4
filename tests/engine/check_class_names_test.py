#!/usr/bin/env python3
"""Tests of scripts/check-class-names on small source trees of our making:
which pairs of definitions break the one-definition rule, and which do not."""

import sys
import unittest

sys.dont_write_bytecode = True

from source_tree_check import SourceTreeChecks  # noqa: E402


# One class of each name in each namespace, written the ways the sources write them.
CLEAN = {
    "engine/blocks/block_names.h": "namespace DVIR {\n\nclass BZBlock;\n\nclass BlockNames {\n public:\n"
                                   "  struct Entry {\n    int a;\n  };\n};\n\n}  // namespace DVIR\n",
    "engine/ir/object.h": "namespace DVIR {\n\nclass Object {\n};\n\nclass LObject : public Object {\n};\n\n"
                          "template <class Value>\nclass Kept final {\n};\n\n}  // namespace DVIR\n",
    "frontend/types/type.h": "namespace norba {\n\nclass ArrayType : public Type {\n};\n\n}  // namespace norba\n",
    "engine/ir/constructed_types.h": "namespace DVIR {\n\nclass ArrayType : public TObject {\n};\n\n"
                                     "}  // namespace DVIR\n",
    "frontend/parser/glr_parser.cc": "namespace norba {\n\nclass GlrParser::ParseRun {\n};\n\n"
                                     "}  // namespace norba\n",
    "frontend/parser/glr_parser.h": "namespace norba {\n\nclass GlrParser {\n  class ParseRun;\n};\n\n"
                                    "}  // namespace norba\n",
}


class CheckClassNames(SourceTreeChecks, unittest.TestCase):
    SCRIPT = "check-class-names"
    CLEAN = CLEAN

    def test_a_name_defined_twice_in_one_namespace_fails(self):
        cases = [
            ("a scope guard named like the model's table",
             {"engine/codereader/block_scopes.h": "namespace DVIR {\n\nclass BlockNames {\n public:\n"
                                                  "  BlockNames();\n  ~BlockNames();\n};\n\n}  // namespace DVIR\n"},
             "DVIR::BlockNames is defined in engine/blocks/block_names.h, engine/codereader/block_scopes.h"),
            ("a definition on one line",
             {"host/src/tags.cc": "namespace DVIR {\nstruct Object {};\n}  // namespace DVIR\n"},
             "DVIR::Object is defined in engine/ir/object.h, host/src/tags.cc"),
            ("a struct in a source file, final",
             {"host/src/served.cc": "namespace DVIR {\nstruct Object final {\n};\n}  // namespace DVIR\n"},
             "DVIR::Object is defined in engine/ir/object.h, host/src/served.cc"),
            ("nested namespaces",
             {"engine/a.h": "namespace DVIR {\nnamespace adapters {\nclass Run {\n};\n}  // namespace adapters\n"
                            "}  // namespace DVIR\n",
              "engine/b.h": "namespace DVIR {\nnamespace adapters {\nclass Run : public Base {\n};\n"
                            "}  // namespace adapters\n}  // namespace DVIR\n"},
             "DVIR::adapters::Run is defined in engine/a.h, engine/b.h"),
        ]
        self.assert_each_fails(cases)

    def test_a_file_whose_namespaces_it_cannot_follow_fails(self):
        # The anonymous namespace closes with a bare brace: what follows could
        # be taken for its contents and a second definition missed.
        status, errors = self.run_check({"frontend/parser/tables.cc": "namespace norba {\nnamespace {\nint a;\n}\n"
                                                                      "class GlrParser {\n};\n}  // namespace norba\n"})
        self.assertEqual(status, 1)
        self.assertIn("frontend/parser/tables.cc: its namespaces do not close", errors)

    def test_what_is_not_a_second_definition_passes(self):
        cases = [
            ("an anonymous namespace",
             {"engine/ir/object.cc": "namespace DVIR {\nnamespace {\nclass Object {\n};\n}  // namespace\n"
                                     "}  // namespace DVIR\n"}),
            ("another namespace", {"preprocessor/object.h": "namespace quop {\nclass Object {\n};\n}  // namespace quop\n"}),
            ("a forward declaration", {"engine/tags/tag.h": "namespace DVIR {\nclass Object;\nstruct LObject;\n"
                                                            "}  // namespace DVIR\n"}),
            ("a nested class", {"engine/tags/tag.h": "namespace DVIR {\nclass Tag {\n  struct Entry {\n  };\n};\n"
                                                     "}  // namespace DVIR\n"}),
            ("a folder outside the libraries", {"tests/engine/object_test.cc": "namespace DVIR {\nclass Object {\n};\n"
                                                                               "}  // namespace DVIR\n"}),
        ]
        for title, changes in cases:
            with self.subTest(title):
                self.assertEqual(self.run_check(changes)[0], 0)


if __name__ == "__main__":
    unittest.main()
