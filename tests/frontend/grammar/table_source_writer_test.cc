/*
 * Checks the C++ text that writeConstructionCode prints for a parse-table class. One test fills a
 * TableSource by hand with tiny tables, writes it to a string stream under the class name T and
 * the maker function Maker::make, and compares parts of the text with literals. The start must
 * match exactly, while the later sections are found by substring search, so their order is not
 * checked.
 */
#include "frontend/grammar/table_source_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace norba {
namespace grammar {
namespace {

TEST(TableSourceWriter, WritesClassCountsArraysAndFunction) {
  TableSource s;
  s.numTerms = 2;
  s.numNonterms = 1;
  s.numStates = 13;
  s.numProds = 1;
  s.actionCols = 2;
  s.actionRows = 13;
  s.errorBitsRowSize = 4;
  std::vector<short> actions(26);
  // The 26 values are 13 rows of 2 columns. Index i holds i - 3, so the table starts with negative
  // numbers, and row 12 starts at index 24 with 21 and 22.
  for (int i = 0; i < 26; ++i) {
    actions[i] = static_cast<short>(i - 3);
  }
  s.actionTable = {decimalElements(actions.data(), actions.size()), 2};
  s.prodInfo = {productionElements({{2, 0}}), 2};
  unsigned char bits[] = {0x0F, 0xA0};
  s.errorBits = {hexByteElements(bits, 2), 1};
  // An offset of -1 stands for a null row pointer. This list mixes both kinds and needs the fill
  // loop, while the goto list holds nothing but -1 and is written as a plain NULL.
  s.actionRowPointers.offsets = {0, -1, 2};
  s.gotoRowPointers.offsets = {-1, -1};

  std::ostringstream out;
  writeConstructionCode(out, s, "T", "Maker::make");
  std::string text = out.str();

  auto contains = [&](const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << "missing:\n" << part << "\nin:\n" << text;
  };
  // rfind with start position 0 can match only at the very beginning, so this is a prefix check.
  EXPECT_EQ(text.rfind("// this makes a ParseTables from some literal data;\n"
                       "// the code is written by ParseTables::emitConstructionCode()\n"
                       "// in table_source_writer.cc\n"
                       "class T_ParseTables : public ParseTables {\npublic:\n  T_ParseTables();\n};\n\n"
                       "T_ParseTables::T_ParseTables()\n  : ParseTables(false /*owning*/)\n{\n"
                       "  numTerms = 2;\n",
                       0),
            0u);
  contains("  ambigTableSize = 0;\n  startState = (StateId)0;\n  finalProductionIndex = 0;\n");
  contains("  uniqueErrorRows = 0;\n\n  // storage size: 52 bytes\n  // rows: 13  cols: 2\n"
           "  static ActionEntry const actionTable_static[26] = {\n"
           "    /* 0*/ -3, -2, \n    /* 1*/ -1, 0, ");
  contains("\n    /*12*/ 21, 22, \n  };\n"
           "  actionTable = const_cast<ActionEntry*>(actionTable_static);\n\n");
  contains("  gotoTable = NULL;\n");
  contains("  static ParseTables::ProdInfo const prodInfo_static[1] = {\n    /*0*/ {2,0}, \n  };\n");
  contains("  static ErrorBitsEntry const errorBits_static[2] = {\n    /*0*/ 0x0F, 0xA0, \n  };\n");
  contains("  actionRowPointers = new ActionEntry* [3];\n"
           "  static int const actionRowPointers_offsets_static[3] = {\n    /*0*/ 0, -1, 2, \n  };\n"
           "  int const *actionRowPointers_offsets = actionRowPointers_offsets_static;\n\n"
           "  for (int i=0; i < 3; i++) {\n    int ofs = actionRowPointers_offsets[i];\n"
           "    if (ofs >= 0) {\n      actionRowPointers[i] = actionTable + ofs;\n    }\n"
           "    else {\n      actionRowPointers[i] = NULL;\n    }\n  }\n\n");
  contains("  // offset table is empty\n  gotoRowPointers = NULL;\n\n");
  contains("  ambigStateTable = NULL;\n}\n\n\nParseTables *Maker::make()\n{\n"
           "  return new T_ParseTables;\n}\n\n");
}

}  // namespace
}  // namespace grammar
}  // namespace norba
