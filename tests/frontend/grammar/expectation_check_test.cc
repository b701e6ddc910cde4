/*
 * Checks the comparison of a grammar's stated expectations with the tables built from it. A
 * description is read, buildTables makes the tables, and checkExpectations returns one message per
 * mismatch, or an empty list. The last test does this for the real cc.grammar and also pins its
 * figures.
 */
#include "frontend/grammar/expectation_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/grammar/grammar_reader.h"

namespace norba {
namespace grammar {
namespace {

Grammar read(const std::string& text) {
  std::istringstream in(text);
  return readGrammar(in, "g");
}

// Two cells, both "s r1": on plus and on times after "E plus E".
const char* const kTwoConflicts =
    "terminal 0 EOF\nterminal 1 n\nterminal 2 plus\nterminal 3 times\n"
    "nonterminal 0 Start rank 1\n  0: E EOF\n"
    "nonterminal 1 E rank 0\n  1: E plus E\n  2: E times n\n  3: n\n";

// Each two-way cell takes 3 entries, a count and two actions, hence 6 for two cells. The order of
// actions in a group does not matter: "r1 s" matches "s r1". The plus cell fits both groups but
// counts for a alone, leaving b its one cell.
TEST(ExpectationCheck, AcceptsMatchingCountsAndGroups) {
  Grammar g = read(std::string(kTwoConflicts) +
                   "expect states 8\nexpect terminals 4\nexpect nonterminals 2\n"
                   "expect productions 4\nexpect ambiguous-cells 2\nexpect ambiguous-entries 6\n"
                   "conflict a 1 on plus : r1 s\nconflict b 1 : s r0..3\n");
  TableBuildResult r = buildTables(g);
  EXPECT_EQ(checkExpectations(g, r), std::vector<std::string>{});
}

// Group a covers plus only and b wants production 2, so the times cell belongs to no group. The
// entry count is right and gives no message. The quoted line numbers follow from the ten lines of
// kTwoConflicts.
TEST(ExpectationCheck, ReportsEveryMismatch) {
  Grammar g = read(std::string(kTwoConflicts) +
                   "expect states 9\nexpect ambiguous-entries 6\n"
                   "conflict a 2 on plus : s r1|r2\nconflict b 1 : s r2\n"
                   "prefer reduce 2 plus\n");
  TableBuildResult r = buildTables(g);
  EXPECT_EQ(checkExpectations(g, r),
            (std::vector<std::string>{
                "states: expected 9, the tables have 8",
                "unexpected conflict in state 6 on times: s r1",
                "conflict group a (line 13): expected 2 cells, the tables have 1",
                "conflict group b (line 14): expected 1 cells, the tables have 0",
                "prefer rule for production 2 and plus settled no conflict",
            }));
}

TEST(CcGrammar, TablesHaveTheStatedCountsAndConflictGroups) {
  std::ifstream in(std::string(DORVA_SOURCE_DIR) + "/frontend/grammar/cc.grammar");
  ASSERT_TRUE(in);
  Grammar g = readGrammar(in, "cc.grammar");
  TableBuildResult r = buildTables(g);
  EXPECT_EQ(checkExpectations(g, r), std::vector<std::string>{});
  // A change to the grammar that alters these figures needs an update here too, even when the
  // check above passes.
  EXPECT_EQ(r.tables.numStates, 1271);
  EXPECT_EQ(r.tables.numTerms, 137);
  EXPECT_EQ(r.tables.numNonterms, 192);
  EXPECT_EQ(r.tables.numProds, 702);
  EXPECT_EQ(r.ambiguousCells.size(), 294u);
  // 285 two-way cells with 3 entries and 9 three-way cells with 4 make 855 + 36 = 891.
  EXPECT_EQ(r.tables.ambigTable.size(), 891u);
  size_t threeWay = 0;
  for (const AmbiguousCell& c : r.ambiguousCells) {
    EXPECT_TRUE(c.actions.size() == 2 || c.actions.size() == 3);
    threeWay += c.actions.size() == 3;
  }
  EXPECT_EQ(threeWay, 9u);
  // The six terminals no production uses have no action in any state.
  for (const char* name : {"TOK_TYPE_NAME", "TOK_VARIABLE_NAME", "TOK_PREFER_REDUCE",
                           "TOK_PREFER_SHIFT", "TOK___LABEL__", "TOK___EXTENSION__"}) {
    // The name must be one of the grammar's terminals, since finding it is what ends the search.
    int t = 0;
    while (g.terminalNames[t] != name) {
      ++t;
    }
    for (int s = 0; s < r.tables.numStates; ++s) {
      ASSERT_EQ(r.tables.actionTable[s * r.tables.numTerms + t], 0) << name;
    }
  }
}

}  // namespace
}  // namespace grammar
}  // namespace norba
