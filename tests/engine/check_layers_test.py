#!/usr/bin/env python3
"""Tests of scripts/check-layers on small engine trees of our making: which
includes and links break the layer order, and that a clean tree passes."""

import sys
import unittest

sys.dont_write_bytecode = True

from source_tree_check import SourceTreeChecks  # noqa: E402


# A clean tree: tags (above blocks) includes and links blocks and ir.
CLEAN = {
    "engine/ir/object.h": "",
    "engine/ir/CMakeLists.txt": "add_library(dorva_ir STATIC object.cc)\n",
    "engine/blocks/bz_block.h": '#include "engine/ir/object.h"\n',
    "engine/blocks/CMakeLists.txt": "target_link_libraries(dorva_blocks PUBLIC dorva_ir Boost::regex)\n",
    "engine/tags/tag.cc": '#include "engine/tags/tag.h"\n#include "engine/blocks/bz_block.h"\n',
    "engine/tags/CMakeLists.txt": "target_link_libraries(dorva_tags PUBLIC\n  dorva_blocks  # the blocks a tag names\n)\n",
    "engine/model/bz_model.cc": '#include "engine/tags/tag.h"\n',
    "engine/model/CMakeLists.txt": "target_link_libraries(dorva_model PUBLIC dorva_tags)\n",
    "engine/codereader/CMakeLists.txt": "target_link_libraries(dorva_codereader PUBLIC dorva_tags)\n",
}


class CheckLayers(SourceTreeChecks, unittest.TestCase):
    SCRIPT = "check-layers"
    CLEAN = CLEAN

    def test_breaches(self):
        cases = [
            ("upward include",
             {"engine/blocks/bz_block.cc": '#include "engine/ir/object.h"\n#include "engine/model/bz_model.h"\n'},
             "engine/blocks/bz_block.cc:2: blocks includes model, which is not below it"),
            ("include of a folder beside it",
             {"engine/codereader/reader.cc": '#include "engine/model/bz_model.h"\n'},
             "engine/codereader/reader.cc:1: codereader includes model, which is not below it"),
            ("upward link",
             {"engine/blocks/CMakeLists.txt": "target_link_libraries(dorva_blocks PUBLIC dorva_ir dorva_tags)\n"},
             "dorva_blocks links dorva_tags, which is not below it"),
            ("upward include from a lower layer",
             {"engine/inspect/errors.cc": '#include "engine/blocks/bz_block.h"\n'},
             "engine/inspect/errors.cc:1: inspect includes blocks, which is not below it"),
            ("downward include without the link",
             {"engine/codereader/reader.cc": '#include "engine/ir/object.h"\n',
              "engine/codereader/CMakeLists.txt": "target_link_libraries(dorva_codereader PUBLIC)\n"},
             "codereader includes ir, but dorva_codereader does not link dorva_ir"),
            ("folder without a layer",
             {"engine/extras/extra.cc": ""},
             "engine/extras: no layer"),
        ]
        self.assert_each_fails(cases)

    def test_include_reached_through_a_linked_library_passes(self):
        # model links tags only, which links blocks, which links ir.
        self.assertEqual(self.run_check({"engine/model/bz_model.cc": '#include "engine/ir/object.h"\n'}), (0, ""))


if __name__ == "__main__":
    unittest.main()
