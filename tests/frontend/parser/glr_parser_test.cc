/*
 * Runs the GLR parser over small grammars written as text and checks the accepted value, the
 * printed output and the parser's counters. TestGrammar turns the text into tables, TokenList
 * supplies the input, and TextActions builds a bracketed text from the reductions; run() brings
 * them together and returns a ParseOutcome. The cases lead from purely deterministic parsing
 * through splits, merges and refused values to parse errors, exceptions thrown by actions, and
 * tables that the constructor rejects.
 */
#include "frontend/parser/glr_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "parser_test_support.h"

namespace norba {
namespace {

using testing::TestGrammar;
using testing::TextActions;
using testing::TokenList;
using testing::tokensOf;

// Goes in front of kExpressions. Precedence lines can be appended after both, so the same rules
// serve as an ambiguous or an unambiguous grammar.
const char* const kHead = "terminal 0 EOF\nterminal 1 n\nterminal 2 plus\nterminal 3 times\n";

// Without precedence lines these rules leave the grouping of "n plus n plus n" open, which the
// tests for splitting and merging rely on.
const char* const kExpressions =
    "nonterminal 0 Start rank 1\n  0: E EOF\n"
    "nonterminal 1 E rank 0\n  1: E plus E\n  2: E times E\n  3: n\n";

// The result is empty when the parse failed, so tests check ok before they compare it.
struct ParseOutcome {
  bool ok;
  std::string result;
  std::string output;  // what the parser printed on standard output
};

// The caller keeps the parser and can read its counters afterwards. Only what parse() prints is
// captured, not output from the parser's construction. The value is turned into text only after
// success.
ParseOutcome run(GlrParser& parser, TextActions& actions, TokenList& tokens) {
  SemanticValue result = 0;
  ::testing::internal::CaptureStdout();
  bool ok = parser.parse(tokens, result);
  std::string output = ::testing::internal::GetCapturedStdout();
  return {ok, ok ? actions.text(result) : "", output};
}

// Shortcut for tests that need no counters: the parser is built here and gone on return, so every
// call starts with a new one.
ParseOutcome parseText(TestGrammar& g, TextActions& actions, const std::string& input) {
  GlrParser parser(actions, *g.tables);
  TokenList tokens(g.g, tokensOf(g.g, input));
  return run(parser, actions, tokens);
}

// The line for times comes first and binds tighter, so the input groups as (n plus (n times n))
// plus n. The precedence lines settle every conflict, which is why the parser never has to split.
TEST(GlrParser, DeterministicInputStaysInTheLinearCore) {
  TestGrammar g(std::string(kHead) + kExpressions +
                "precedence left times\nprecedence left plus\n");
  TextActions actions(g.g);
  GlrParser parser(actions, *g.tables);
  TokenList tokens(g.g, tokensOf(g.g, "n plus n times n plus n"));
  int nodesBefore = GlrParser::numStackNodesAllocd;
  ParseOutcome r = run(parser, actions, tokens);
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.result, "((((n) plus ((n) times (n))) plus (n)) EOF)");
  // Seven tokens and the end of input make 8 shifts. Four reductions of n and three of operators
  // make 7 reductions; the closing Start production is not in that count although its text appears
  // in the result.
  EXPECT_EQ(parser.detShift, 8);
  EXPECT_EQ(parser.detReduce, 7);
  EXPECT_EQ(parser.nondetShift + parser.nondetReduce, 0);
  EXPECT_EQ(actions.merges, 0);
  // At acceptance the link under the end-of-input token keeps a copy of E's value, freed
  // with the stack; the end-of-input value 0 is neither copied nor freed.
  EXPECT_EQ(actions.copies, 1);
  EXPECT_EQ(actions.nonterminalFrees, 1);
  EXPECT_EQ(actions.terminalFrees, 0);
  // The node counter is static and shared by all parsers, so the test compares it with its value
  // before the parse. An equal value means that every stack node was released.
  EXPECT_EQ(GlrParser::numStackNodesAllocd, nodesBefore);
  EXPECT_EQ(r.output, "");
}

// With "n plus n" read and plus next, the tables allow both reducing and shifting. The two
// groupings later cover the same tokens as one E and are merged once, shown as {left|right} in the
// result.
TEST(GlrParser, AmbiguousStretchSplitsAndMerges) {
  TestGrammar g(std::string(kHead) + kExpressions);
  TextActions actions(g.g);
  GlrParser parser(actions, *g.tables);
  TokenList tokens(g.g, tokensOf(g.g, "n plus n plus n"));
  ParseOutcome r = run(parser, actions, tokens);
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(actions.merges, 1);
  EXPECT_EQ(r.result, "({(((n) plus (n)) plus (n))|((n) plus ((n) plus (n)))} EOF)");
  EXPECT_GT(parser.nondetReduce, 0);
  EXPECT_GT(parser.nondetShift, 0);
}

// Both A -> n and B -> n apply after n, and each leads to an S over the same token. The merge
// therefore happens at S, not at A or B.
TEST(GlrParser, ReduceReduceConflictMergesTheSameNonterminal) {
  TestGrammar g(
      "terminal 0 EOF\nterminal 1 n\n"
      "nonterminal 0 Start rank 3\n  0: S EOF\n"
      "nonterminal 1 S rank 2\n  1: A\n  2: B\n"
      "nonterminal 2 A rank 0\n  3: n\n"
      "nonterminal 3 B rank 1\n  4: n\n");
  TextActions actions(g.g);
  ParseOutcome r = parseText(g, actions, "n");
  ASSERT_TRUE(r.ok) << r.output;
  // A ranks below B, so A's reading is reduced first and becomes the left value.
  EXPECT_EQ(r.result, "({((n))|((n))} EOF)");
  EXPECT_EQ(actions.merges, 1);
}

// Actions that may refuse only the values of the nonterminals they refuse.
struct RefusingOnlyActions : TextActions {
  using TextActions::TextActions;
  // Answering false promises the parser that a value of this nonterminal will not be refused, so
  // it may choose between reductions from the tables alone. Answering true makes it keep the
  // alternatives until the actions have decided.
  bool mayRejectValue(int nonterm) const override { return refused.count(nonterm) != 0; }
};

TEST(GlrParser, AlternativeTheTablesRuleOutNeedsNoSplit) {
  // After "a e" and "b e" the tables share one state, which offers both E -> e and F -> e
  // on c and on d; only one of them can go on to shift the next token.
  TestGrammar g(
      "terminal 0 EOF\nterminal 1 a\nterminal 2 b\nterminal 3 c\nterminal 4 d\nterminal 5 e\n"
      "nonterminal 0 Start rank 3\n  0: S EOF\n"
      "nonterminal 1 S rank 2\n  1: a E c\n  2: a F d\n  3: b F c\n  4: b E d\n"
      "nonterminal 2 E rank 0\n  5: e\n"
      "nonterminal 3 F rank 1\n  6: e\n");
  const struct {
    const char* input;
    const char* result;
  } cases[] = {
      {"a e c", "((a (e) c) EOF)"},
      {"a e d", "((a (e) d) EOF)"},
      {"b e c", "((b (e) c) EOF)"},
      {"b e d", "((b (e) d) EOF)"},
  };
  // For "a e c", reducing e to E leads to a state that shifts c, whereas F after a could only go
  // on with d. Following each reduction one step further thus leaves a single candidate, and the
  // nondeterministic counters stay at 0.
  for (const auto& c : cases) {
    RefusingOnlyActions actions(g.g);
    GlrParser parser(actions, *g.tables);
    TokenList tokens(g.g, tokensOf(g.g, c.input));
    ParseOutcome r = run(parser, actions, tokens);
    ASSERT_TRUE(r.ok) << c.input << ": " << r.output;
    EXPECT_EQ(r.result, c.result) << c.input;
    EXPECT_EQ(parser.nondetShift + parser.nondetReduce, 0) << c.input;
  }
  // A value the actions may refuse on the way leaves the choice to the split.
  RefusingOnlyActions refusing(g.g);
  // The actions know nonterminals by number; 2 is the number given to E in the grammar text above.
  const int E = 2;
  refusing.refused = {E};
  GlrParser parser(refusing, *g.tables);
  // The accepted reading of this input runs through F, so refusing E changes the way to the result
  // but not the result itself.
  TokenList tokens(g.g, tokensOf(g.g, "a e d"));
  ParseOutcome r = run(parser, refusing, tokens);
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.result, "((a (e) d) EOF)");
  EXPECT_GT(parser.nondetReduce, 0);
}

// After n there is one parser that has seen A and one that has seen B. Both shift c into the same
// state, so one node gets two links, and reducing C has to follow each of them to give both
// readings of S.
TEST(GlrParser, ParsersShiftingIntoOneStateShareANode) {
  TestGrammar g(
      "terminal 0 EOF\nterminal 1 n\nterminal 2 c\n"
      "nonterminal 0 Start rank 4\n  0: S EOF\n"
      "nonterminal 1 S rank 3\n  1: A C\n  2: B C\n"
      "nonterminal 2 A rank 0\n  3: n\n"
      "nonterminal 3 B rank 1\n  4: n\n"
      "nonterminal 4 C rank 2\n  5: c\n");
  TextActions actions(g.g);
  GlrParser parser(actions, *g.tables);
  TokenList tokens(g.g, tokensOf(g.g, "n c"));
  ParseOutcome r = run(parser, actions, tokens);
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.result, "({((n) (c))|((n) (c))} EOF)");
  // One shift of c per parser into the shared state; the second token value is a copy.
  EXPECT_EQ(parser.nondetShift, 3);
  EXPECT_GE(actions.copies, 1);
}

TEST(GlrParser, MergeAfterYieldWarnsOnlyWhenTheValueChanges) {
  // After n, X -> n and Z -> n both reduce. X ranks lowest, so X -> n runs first and S -> X
  // (ranked below Z) consumes its value before Z -> n leads, through the empty W, to a
  // second X over the same token.
  TestGrammar g(
      "terminal 0 EOF\nterminal 1 n\n"
      "nonterminal 0 Start rank 4\n  0: S EOF\n"
      "nonterminal 1 S rank 2\n  1: X\n"
      "nonterminal 2 X rank 0\n  2: n\n  3: Z W\n"
      "nonterminal 3 Z rank 3\n  4: n\n"
      "nonterminal 4 W rank 1\n  5: <empty>\n");
  // The first X has already been used for S when the second X merges into it. If the merge yields
  // a new value, S holds an outdated one and a warning is due; if the merge keeps the left value,
  // S is still right and nothing is printed.
  for (bool keepsLeft : {false, true}) {
    TextActions actions(g.g);
    actions.mergeKeepsLeft = keepsLeft;
    GlrParser parser(actions, *g.tables);
    TokenList tokens(g.g, tokensOf(g.g, "n"));
    ParseOutcome r = run(parser, actions, tokens);
    ASSERT_TRUE(r.ok) << r.output;
    EXPECT_EQ(parser.yieldThenMergeCt, 1);
    EXPECT_EQ(r.output.find("warning: incomplete parse forest: ") != std::string::npos, !keepsLeft)
        << r.output;
    // The result is the same in both rounds: it shows only X -> n, because the reading through Z
    // and W came too late to get into S.
    EXPECT_EQ(r.result, "(((n)) EOF)");
  }
}

// The empty production has no symbols to pop, so it can be reduced deterministically on top of the
// node for a. It appears as () between a and b.
TEST(GlrParser, EmptyProductionIsDeterministicOnAnyNode) {
  TestGrammar g(
      "terminal 0 EOF\nterminal 1 a\nterminal 2 b\n"
      "nonterminal 0 Start rank 2\n  0: S EOF\n"
      "nonterminal 1 S rank 1\n  1: a O b\n"
      "nonterminal 2 O rank 0\n  2: <empty>\n");
  TextActions actions(g.g);
  GlrParser parser(actions, *g.tables);
  TokenList tokens(g.g, tokensOf(g.g, "a b"));
  ParseOutcome r = run(parser, actions, tokens);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.result, "((a () b) EOF)");
  EXPECT_EQ(parser.nondetReduce, 0);
}

TEST(GlrParser, ParseErrorListsTheExpectedTokens) {
  TestGrammar g(std::string(kHead) + kExpressions + "precedence left times plus\n");
  TextActions actions(g.g);
  // After plus only an operand can follow, so the list of expected tokens holds nothing but n, and
  // times is named as the offending token.
  ParseOutcome r = parseText(g, actions, "n plus times n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find(", I expected one of these tokens:\n  n, \n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(": Parse error (state "), std::string::npos);
  EXPECT_NE(r.output.find(") at times\n"), std::string::npos);
}

TEST(GlrParser, UnprimedTokenSourceIsPointedOut) {
  TestGrammar g(std::string(kHead) + kExpressions);
  TextActions actions(g.g);
  GlrParser parser(actions, *g.tables);
  // Without priming, the token source does not yet hold a real first token when the parser starts.
  // This has to end in a failed parse with a hint, not in an ordinary syntax message alone.
  TokenList tokens(g.g, tokensOf(g.g, "n"), /*prime=*/false);
  ParseOutcome r = run(parser, actions, tokens);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("It looks like you forgot to prime the lexer"), std::string::npos);
}

// A and B both cover the single n and both are followed by x, so later input never decides between
// them. Only a refused value can remove one of the readings.
const char* const kTwoReadings =
    "terminal 0 EOF\nterminal 1 n\nterminal 2 x\n"
    "nonterminal 0 Start rank 3\n  0: S EOF\n"
    "nonterminal 1 S rank 2\n  1: A x\n  2: B x\n"
    "nonterminal 2 A rank 0\n  3: n\n"
    "nonterminal 3 B rank 1\n  4: n\n";

TEST(GlrParser, RefusedReductionsCancelReadings) {
  TestGrammar g(kTwoReadings);
  // These are the nonterminal numbers in kTwoReadings.
  const int A = 2, B = 3;
  TextActions actions(g.g);
  // With B refused, only the reading through A reaches the x, so there is nothing left to merge.
  actions.refused = {B};
  ParseOutcome r = parseText(g, actions, "n x");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.result, "(((n) x) EOF)");
  EXPECT_EQ(actions.merges, 0);

  // With every reading refused while several parsers were active, no parser died on an
  // error entry, so no expected tokens can be named.
  actions.refused = {A, B};
  r = parseText(g, actions, "n x");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("(expected-token info not available due to nondeterministic mode)\n"),
            std::string::npos)
      << r.output;
}

// Here n can only become A, so there is one parser throughout. Refusing its value then gives a
// normal error with a token list, unlike the case above in which several parsers were active.
TEST(GlrParser, RefusalWithASingleParserIsAParseError) {
  TestGrammar g(
      "terminal 0 EOF\nterminal 1 n\nterminal 2 x\n"
      "nonterminal 0 Start rank 2\n  0: S EOF\n"
      "nonterminal 1 S rank 1\n  1: A x\n"
      "nonterminal 2 A rank 0\n  2: n\n");
  TextActions actions(g.g);
  actions.refused = {2};
  ParseOutcome r = parseText(g, actions, "n x");
  EXPECT_FALSE(r.ok);
  // Reported in the state entered on A, where x is expected.
  EXPECT_NE(r.output.find("I expected one of these tokens:\n  x, \n"), std::string::npos)
      << r.output;
}

// The exception leaves parse() halfway through an ambiguous input. All stack nodes must still be
// released, and the same parser object must then parse the same text successfully.
TEST(GlrParser, ThrowingActionLeavesTheParserReusable) {
  TestGrammar g(std::string(kHead) + kExpressions);
  TextActions actions(g.g);
  GlrParser parser(actions, *g.tables);
  int nodesBefore = GlrParser::numStackNodesAllocd;
  // Production 1 is E -> E plus E, so the exception comes only after some tokens and values are on
  // the stack. The value -1 used further down matches no production and switches the throwing off.
  actions.throwAtProduction = 1;
  {
    TokenList tokens(g.g, tokensOf(g.g, "n plus n plus n"));
    SemanticValue result = 0;
    EXPECT_THROW(parser.parse(tokens, result), std::runtime_error);
  }
  EXPECT_EQ(GlrParser::numStackNodesAllocd, nodesBefore);
  actions.throwAtProduction = -1;
  // The first token list was partly consumed when the exception came, so the second parse gets a
  // new one.
  TokenList tokens(g.g, tokensOf(g.g, "n plus n plus n"));
  ParseOutcome r = run(parser, actions, tokens);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(GlrParser::numStackNodesAllocd, nodesBefore);
}

TEST(GlrParser, StatisticsFollowOnlyASuccessfulParseUnderTheDebugVariable) {
  TestGrammar g(std::string(kHead) + kExpressions + "precedence left times plus\n");
  TextActions actions(g.g);
  // The variable belongs to the whole process. It is removed again before the quiet run, which
  // also keeps the statistics out of the tests that follow.
  setenv("TABRIN_DEBUG", "1", 1);
  ParseOutcome good = parseText(g, actions, "n plus n");
  ParseOutcome bad = parseText(g, actions, "n plus");
  unsetenv("TABRIN_DEBUG");
  ParseOutcome quiet = parseText(g, actions, "n plus n");
  // Three tokens and the end of input give 4 shifts; two reductions of n and one of plus give 3
  // reductions.
  EXPECT_NE(good.output.find("detShift=4, detReduce=3, nondetShift=0, nondetReduce=0\n"),
            std::string::npos)
      << good.output;
  EXPECT_NE(good.output.find("totalExtracts = 0\nmultipleDelayedExtracts = 0\n"),
            std::string::npos);
  EXPECT_EQ(bad.output.find("stack nodes:"), std::string::npos);
  EXPECT_EQ(quiet.output, "");
}

TEST(GlrParser, RefusesTablesItCannotRun) {
  {
    ParseTables t(1, 1, 1, 1, 0, 0);
    t.finishTables();
    // 30 right-hand side symbols is the largest length accepted, and 31 just exceeds it. The same
    // tables are changed in place, so nothing but the length differs between the two attempts.
    t.setProdInfo(0, 30, 0);
    TestGrammar g(std::string(kHead) + kExpressions);
    TextActions actions(g.g);
    EXPECT_NO_THROW(GlrParser(actions, t));
    t.setProdInfo(0, 31, 0);
    ::testing::internal::CaptureStdout();
    try {
      GlrParser parser(actions, t);
      ADD_FAILURE() << "accepted a production of 31 symbols";
    } catch (const x_assert& e) {
      EXPECT_NE(std::string(e.msg.c_str()).find("cannot continue"), std::string::npos);
    }
    // The capture is ended after the try block, so it is closed whether or not the constructor
    // threw. The explanation goes to standard output, while the exception itself says only that
    // the parser cannot continue.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Production 0 contains 31 right-hand side symbols,\n"
              "but the GLR core has been compiled with a limit of 30.\n"
              "Please adjust MAX_RHSLEN and recompile the GLR core.\n");
  }
  TestGrammar g(std::string(kHead) + kExpressions);
  // Computing the error bits is what makes these otherwise usable tables count as compressed. They
  // are rejected at construction, before any token is read.
  g.tables->computeErrorBits();
  TextActions actions(g.g);
  try {
    GlrParser parser(actions, *g.tables);
    ADD_FAILURE() << "accepted compressed tables";
  } catch (const x_assert& e) {
    EXPECT_NE(std::string(e.msg.c_str()).find("The GLR parser core was compiled with EEF compression disabled, but "
                         "the parse tables generated by Tabrin have it enabled"),
              std::string::npos)
        << e.msg.c_str();
  }
}

}  // namespace
}  // namespace norba
