/*
 * Pins down the defaults of the parser's two ready-made action sets and of a token source. An
 * action set hands out plain functions for reducing and reclassifying, and the caller passes the
 * set itself back as their first argument. The trivial set reduces to 0 and keeps token kinds as
 * they are, while the simple set rewrites kind 1 to 3. The identityReclassify flag, which is
 * global state and must be removed after use, switches that rewriting off.
 */
#include "frontend/parser/user_actions.h"

#include <gtest/gtest.h>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/parser/lexer_interface.h"

namespace norba {
namespace {

TEST(UserActions, TrivialActionsBuildNothingAndKeepTheLeftAlternative) {
  TrivialUserActions a;
  SemanticValue args[2] = {7, 9};
  EXPECT_EQ(a.reductionFunction()(&a, 5, args, 0), 0u);
  EXPECT_EQ(a.copyTerminalValue(1, 7), 7u);
  EXPECT_EQ(a.copyNonterminalValue(1, 0), 0u);
  EXPECT_EQ(a.mergeAlternatives(3, 7, 9, 0), 7u);
  EXPECT_TRUE(a.acceptNonterminalValue(3, 0));
  EXPECT_EQ(a.tokenReclassifier()(&a, 1, 0), 1);
  EXPECT_STREQ(a.terminalSymbolName(4), "");
  EXPECT_STREQ(a.nonterminalSymbolName(4), "");
  EXPECT_TRUE(FeString(a.describeTerminal(1, 7)) == FeString(""));
  try {
    a.createTables();
    ADD_FAILURE() << "made tables";
  } catch (const x_assert& e) {
    EXPECT_NE(std::string(e.msg.c_str()).find("this object does not have any tables"), std::string::npos);
  }
}

TEST(UserActions, SimpleActionsTurnNamesIntoVariableNamesUnlessTraced) {
  SimpleActions a;
  ReclassifyFunction reclassify = a.tokenReclassifier();
  const int cases[][2] = {{0, 0}, {1, 3}, {2, 2}, {4, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(reclassify(&a, c[0], 0), c[1]) << c[0];
  }
  addTraceSystem("identityReclassify");
  // The reclassifier is fetched anew once the flag is on, and kind 1 now stays 1.
  EXPECT_EQ(a.tokenReclassifier()(&a, 1, 0), 1);
  traceRemoveSys("identityReclassify");
}

TEST(LexerInterface, StartsUnprimedAtEndOfInput) {
  // Overrides just what is needed to create an object, so the values checked below come from the
  // base class.
  struct Source : LexerInterface {
    NextTokenFunction nextTokenFunction() const override { return nullptr; }
    FeString describeToken() const override { return FeString(""); }
    FeString describeTokenKind(int) const override { return FeString(""); }
  } source;
  EXPECT_EQ(source.tokenType, 0);
  EXPECT_EQ(source.tokenValue, SemanticValue(0x34d9423e));
  EXPECT_EQ(source.tokenLoc, 0);
}

}  // namespace
}  // namespace norba
