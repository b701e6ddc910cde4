#include "frontend/grammar/table_builder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontend/grammar/expectation_check.h"
#include "frontend/grammar/grammar_reader.h"

namespace norba {
namespace grammar {
namespace {

Grammar read(const std::string& text) {
  std::istringstream in(text);
  return readGrammar(in, "g");
}

// Runs the tables deterministically over terminal names separated by blanks and returns
// the derivation as a bracketed text: each reduction prints "(" its symbols ")", and a
// terminal its name. Fails the test on an ambiguous cell; returns "error" on a parse error.
std::string parse(const Grammar& g, const ParseTableData& t, const std::string& input) {
  std::vector<int> tokens;
  std::istringstream words(input);
  for (std::string w; words >> w;) {
    int code = 0;
    while (g.terminalNames[code] != w) {
      ++code;
    }
    tokens.push_back(code);
  }
  tokens.push_back(0);
  std::vector<int> states{t.startState};
  std::vector<std::string> values;
  size_t pos = 0;
  for (;;) {
    int state = states.back();
    int a = t.actionTable[state * t.numTerms + tokens[pos]];
    if (a > t.numStates) {
      ADD_FAILURE() << "ambiguous cell in state " << state;
      return "ambiguous";
    }
    if (a == 0) {
      return "error";
    }
    if (a > 0) {
      if (tokens[pos] == 0) {
        return values.back();
      }
      values.push_back(g.terminalNames[tokens[pos++]]);
      states.push_back(a - 1);
      continue;
    }
    int prod = -a - 1;
    int len = t.prodInfo[prod].first;
    std::string text = "(";
    for (int i = 0; i < len; ++i) {
      text += (i ? " " : "") + values[values.size() - len + i];
    }
    values.resize(values.size() - len);
    states.resize(states.size() - len);
    values.push_back(text + ")");
    states.push_back(t.gotoTable[states.back() * t.numNonterms + t.prodInfo[prod].second]);
  }
}

const char* const kExpressions =
    "terminal 0 EOF\nterminal 1 n\nterminal 2 plus\nterminal 3 times\nterminal 4 power\n"
    "nonterminal 0 Start rank 1\n  0: E EOF\n"
    "nonterminal 1 E rank 0\n  1: E plus E\n  2: E times E\n  3: E power E\n  4: n\n";

TEST(TableBuilder, PrecedenceAndAssociativitySettleOperatorConflicts) {
  Grammar g = read(std::string(kExpressions) +
                   "precedence right power\nprecedence left times\nprecedence left plus\n");
  TableBuildResult r = buildTables(g);
  EXPECT_TRUE(r.ambiguousCells.empty());
  EXPECT_EQ(parse(g, r.tables, "n plus n times n"), "((n) plus ((n) times (n)))");
  EXPECT_EQ(parse(g, r.tables, "n plus n plus n"), "(((n) plus (n)) plus (n))");
  EXPECT_EQ(parse(g, r.tables, "n power n power n times n"),
            "(((n) power ((n) power (n))) times (n))");
  EXPECT_EQ(parse(g, r.tables, "n plus plus n"), "error");
}

TEST(TableBuilder, NonassocMakesEqualPrecedenceAnError) {
  Grammar g = read(std::string(kExpressions) + "precedence nonassoc plus times power\n");
  TableBuildResult r = buildTables(g);
  EXPECT_TRUE(r.ambiguousCells.empty());
  EXPECT_EQ(parse(g, r.tables, "n plus n"), "((n) plus (n))");
  EXPECT_EQ(parse(g, r.tables, "n plus n times n"), "error");
}

TEST(TableBuilder, KeepsUnsettledConflictsShiftFirst) {
  Grammar g = read(std::string(kExpressions) + "precedence left times\n");
  TableBuildResult r = buildTables(g);
  // After "E op E" each of the three productions conflicts with shifting each of the three
  // operators; precedence settles only times against times.
  ASSERT_FALSE(r.ambiguousCells.empty());
  for (const AmbiguousCell& cell : r.ambiguousCells) {
    ASSERT_EQ(cell.actions.size(), 2u);
    EXPECT_TRUE(cell.actions[0].shift);
    EXPECT_FALSE(cell.actions[1].shift);
    int v = r.tables.actionTable[cell.state * r.tables.numTerms + cell.terminal];
    ASSERT_GT(v, r.tables.numStates);
    const int16_t* entry = &r.tables.ambigTable[v - r.tables.numStates - 1];
    EXPECT_EQ(entry[0], 2);
    EXPECT_GE(entry[1], 1);
    EXPECT_EQ(entry[2], -cell.actions[1].production - 1);
  }
  EXPECT_EQ(r.ambiguousCells.size(), 8u);
  EXPECT_EQ(r.tables.ambigTable.size(), 24u);
}

TEST(TableBuilder, LookaheadsAreLalrNotFollowSets) {
  // Not SLR(1): eq follows R through L, yet the state after L alone may not reduce on it.
  Grammar g = read(
      "terminal 0 EOF\nterminal 1 id\nterminal 2 eq\nterminal 3 star\n"
      "nonterminal 0 Start rank 3\n  0: S EOF\n"
      "nonterminal 1 S rank 2\n  1: L eq R\n  2: R\n"
      "nonterminal 2 L rank 0\n  3: star R\n  4: id\n"
      "nonterminal 3 R rank 1\n  5: L\n");
  TableBuildResult r = buildTables(g);
  EXPECT_TRUE(r.ambiguousCells.empty());
  EXPECT_EQ(parse(g, r.tables, "star id eq id"), "((star ((id))) eq ((id)))");
}

TEST(TableBuilder, MergedLookaheadsGiveReduceReduceCells) {
  // LR(1) but not LALR(1): the states after "a c" and "b c" merge, so A -> c and
  // B -> c both reduce on d and on e.
  Grammar g = read(
      "terminal 0 EOF\nterminal 1 a\nterminal 2 b\nterminal 3 c\nterminal 4 d\nterminal 5 e\n"
      "nonterminal 0 Start rank 3\n  0: S EOF\n"
      "nonterminal 1 S rank 2\n  1: a A d\n  2: b B d\n  3: a B e\n  4: b A e\n"
      "nonterminal 2 A rank 0\n  5: c\n"
      "nonterminal 3 B rank 1\n  6: c\n");
  TableBuildResult r = buildTables(g);
  ASSERT_EQ(r.ambiguousCells.size(), 2u);
  for (const AmbiguousCell& cell : r.ambiguousCells) {
    EXPECT_EQ(describeCell(cell), "r5 r6");
  }
}

TEST(TableBuilder, EmptyProductionsAndStateSymbols) {
  Grammar g = read(
      "terminal 0 EOF\nterminal 1 a\nterminal 2 b\nterminal 3 c\n"
      "nonterminal 0 Start rank 3\n  0: S EOF\n"
      "nonterminal 1 S rank 2\n  1: A B c\n"
      "nonterminal 2 A rank 0\n  2: <empty>\n  3: a\n"
      "nonterminal 3 B rank 1\n  4: <empty>\n  5: b\n");
  TableBuildResult r = buildTables(g);
  const ParseTableData& t = r.tables;
  EXPECT_TRUE(r.ambiguousCells.empty());
  EXPECT_EQ(parse(g, t, "c"), "(() () c)");
  EXPECT_EQ(parse(g, t, "a b c"), "((a) (b) c)");
  EXPECT_EQ(parse(g, t, "b c"), "(() (b) c)");
  EXPECT_EQ(parse(g, t, "b a c"), "error");
  EXPECT_EQ(t.stateSymbol[0], 0);
  for (int s = 1; s < t.numStates; ++s) {
    EXPECT_NE(t.stateSymbol[s], 0) << s;
  }
  EXPECT_EQ(t.prodInfo[1], std::make_pair(uint8_t(3), uint8_t(1)));
  EXPECT_EQ(t.nontermOrder, (std::vector<uint8_t>{3, 2, 0, 1}));
  // Production 0 is never reduced, and the accepting state has no action.
  for (int16_t a : t.actionTable) {
    EXPECT_NE(a, -1);
  }
}

TEST(TableBuilder, PreferRulesSettleSingleConflictsAndUnusedOnesAreReported) {
  const std::string ifElse =
      "terminal 0 EOF\nterminal 1 if\nterminal 2 else\nterminal 3 x\n"
      "nonterminal 0 Start rank 1\n  0: S EOF\n"
      "nonterminal 1 S rank 0\n  1: if S\n  2: if S else S\n  3: x\n";
  Grammar kept = read(ifElse);
  EXPECT_EQ(buildTables(kept).ambiguousCells.size(), 1u);

  Grammar g = read(ifElse + "prefer shift 1 else\nprefer shift 3 else\n");
  TableBuildResult r = buildTables(g);
  EXPECT_TRUE(r.ambiguousCells.empty());
  EXPECT_EQ(parse(g, r.tables, "if if x else x"), "(if (if (x) else (x)))");
  ASSERT_EQ(r.unusedPreferRules.size(), 1u);
  EXPECT_EQ(r.unusedPreferRules[0].production, 3);

  // Preferring the reduction leaves no place where an else can be shifted.
  Grammar reduce = read(ifElse + "prefer reduce 1 else\n");
  TableBuildResult rr = buildTables(reduce);
  EXPECT_TRUE(rr.ambiguousCells.empty());
  EXPECT_EQ(parse(reduce, rr.tables, "if x"), "(if (x))");
  EXPECT_EQ(parse(reduce, rr.tables, "if x else x"), "error");
}

}  // namespace
}  // namespace grammar
}  // namespace norba
