/*
 * Checks the reader of the textual grammar format: one test reads a description using most of its
 * features and inspects the resulting Grammar, the other feeds in faulty ones and looks for the
 * matching GrammarError. Descriptions are short strings read under the name "g", which is why
 * messages begin with "g:" and a line number.
 */
#include "frontend/grammar/grammar_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace norba {
namespace grammar {
namespace {

Grammar read(const std::string& text) {
  std::istringstream in(text);
  return readGrammar(in, "g");
}

const char* const kHead =
    "terminal 0 EOF\n"
    "terminal 1 NUM\n"
    "terminal 2 PLUS\n"
    "nonterminal 0 Start rank 1\n"
    "  0: Sum EOF\n"
    "nonterminal 1 Sum rank 0\n";

TEST(GrammarReader, ReadsSymbolsProductionsActionsAndDirectives) {
  Grammar g = read("terminal 0 EOF\nterminal 1 NUM\nterminal 2 PLUS\n"
                   "nonterminal 0 Start rank 2\n  0: Sum EOF\nnonterminal 1 Sum rank 1\n"
                   "  1: Sum PLUS Term   { join($1, \"}\", '{'); }\n"
                   "  2: Term {\n    pass($1);\n  }   # comment\n"
                   "nonterminal 2 Term rank 0\n"
                   "  3: NUM\n"
                   "  4: <empty>\n"
                   "precedence left PLUS\n"
                   "prefer shift 1 PLUS\n"
                   "expect states 7\n"
                   "conflict x 2 on PLUS : s r1|r2, r3..4 s\n");
  ASSERT_EQ(g.numTerminals(), 3);
  ASSERT_EQ(g.numNonterminals(), 3);
  ASSERT_EQ(g.numProductions(), 5);
  EXPECT_EQ(g.productions[1].lhs, 1);
  // Symbols share one numbering with the terminals first: with 3 terminals, Sum (nonterminal 1) is
  // 4 and Term (nonterminal 2) is 5.
  EXPECT_EQ(g.productions[1].rhs, (std::vector<Symbol>{4, 2, 5}));
  // The action is kept exactly as written between its braces, blanks included. Braces inside
  // string or character quotes do not close it.
  EXPECT_EQ(g.productions[1].action, " join($1, \"}\", '{'); ");
  EXPECT_EQ(g.productions[2].action, "\n    pass($1);\n  ");
  EXPECT_TRUE(g.productions[4].rhs.empty());
  EXPECT_EQ(g.productions[3].line, 12);
  EXPECT_EQ(g.terminalPrecedence[2].level, 1);
  // Production 1 takes its precedence from PLUS on its right-hand side; production 2 has no
  // terminal and gets level 0, meaning none.
  EXPECT_EQ(g.productionPrecedence(1).level, 1);
  EXPECT_EQ(g.productionPrecedence(2).level, 0);
  ASSERT_EQ(g.preferRules.size(), 1u);
  EXPECT_EQ(g.expectedCounts.at("states"), 7);
  ASSERT_EQ(g.conflictExpectations.size(), 1u);
  const ConflictExpectation& c = g.conflictExpectations[0];
  EXPECT_EQ(c.terminals, std::vector<int>{2});
  // A comma separates patterns, and each keeps its actions in written order. "r1|r2" lists
  // productions, while "r3..4" is a range that includes both ends.
  ASSERT_EQ(c.patterns.size(), 2u);
  EXPECT_TRUE(c.patterns[0][0].shift);
  EXPECT_EQ(c.patterns[0][1].productions, (std::vector<int>{1, 2}));
  EXPECT_EQ(c.patterns[1][0].productions, (std::vector<int>{3, 4}));
}

TEST(GrammarReader, RejectsFaultyDescriptions) {
  // Completes kHead into a usable grammar, so the directive appended after it is what gets
  // rejected.
  const std::string tail = "  1: NUM\n";
  // The later cases concern the grammar as a whole. Ranks must use each number once, so two zeros
  // fail, and in a unit production the right side must rank lower: T with rank 1 may not consist
  // of U with rank 2.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"terminal 1 EOF\n", "g:1: terminal 1 out of order, expected 0"},
      {std::string(kHead) + "  2: NUM\n", "g:7: production 2 out of order, expected 1"},
      {std::string(kHead) + "  1: NUM Foo\n", "unknown symbol 'Foo' in production 1"},
      {std::string(kHead) + "  1:\n", "empty right-hand side must be written <empty>"},
      {std::string(kHead) + tail + "nonterminal 3 X rank 0\n", "nonterminal 3 out of order"},
      {std::string(kHead) + tail + "frobnicate 3\n", "unknown directive 'frobnicate'"},
      {std::string(kHead) + tail + "expect colours 3\n", "unknown count 'colours'"},
      {std::string(kHead) + tail + "prefer shift 9 PLUS\n", "production 9, which does not exist"},
      {std::string(kHead) + tail + "precedence left NUM\nprecedence left NUM\n",
       "two precedence levels"},
      {std::string(kHead) + tail + "conflict a 1 : r1 q2\n", "bad action 'q2'"},
      {std::string(kHead) + "  1: NUM { f(\n", "g:7: action block without closing brace"},
      {"terminal 0 EOF\nterminal 1 NUM\nnonterminal 0 S rank 0\n  0: T EOF\n"
       "nonterminal 1 T rank 0\n  1: NUM\n",
       "ranks are not a permutation"},
      {"terminal 0 EOF\nterminal 1 NUM\nnonterminal 0 S rank 0\n  0: T EOF\n"
       "nonterminal 1 T rank 1\n  1: U\nnonterminal 2 U rank 2\n  2: NUM\n",
       "unit production 1: U must rank below T"},
      {"terminal 0 EOF\nterminal 1 NUM\nnonterminal 0 S rank 1\n  0: T\n"
       "nonterminal 1 T rank 0\n  1: NUM\n",
       "production 0 must end with terminal 0"},
      {"terminal 0 EOF\nterminal 1 NUM\nnonterminal 0 S rank 1\n  0: T EOF\n"
       "nonterminal 1 T rank 0\n  1: NUM EOF\n",
       "uses the start symbol or the end-of-input terminal"},
      {"terminal 0 EOF\nterminal 1 NUM\nnonterminal 0 S rank 1\n  0: T EOF\n"
       "nonterminal 1 T rank 0\nnonterminal 2 U rank 2\n  1: NUM\n",
       "nonterminal T is used but has no productions"},
  };
  for (const Case& c : cases) {
    try {
      read(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const GrammarError& e) {
      // The expected message may be just a part of the full one, so most cases leave out the line
      // number.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << e.what() << "\nwanted: " << c.message;
    }
  }
}

}  // namespace
}  // namespace grammar
}  // namespace norba
