/*
 * Calls the hooks that CCParse offers the parser directly on hand-made values, so no source text
 * is parsed. They cover symbol names, copying of values, merging of ambiguous readings, the rules
 * that reject a reading, and the parse tables. A semantic value is an integer holding a node
 * pointer, and 0 is the null left by a cancelled reduction. A rejection shows as a false result,
 * and its reason reaches standard output while a "cancel" trace channel is open, so those tests
 * open the channel and capture the output around the call. Broken preconditions throw x_assert
 * instead.
 */
#include <memory>
#include <string>

#include "actions_test_support.h"
#include "frontend/actions/ambiguity_checker.h"
#include "frontend/parser/parse_tables.h"
#include "frontend/parser/token_kinds.h"

namespace norba {
namespace {

// Nonterminal numbers used below.
constexpr int kPrimaryExpression = 5;
constexpr int kExpression = 37;
constexpr int kStatement = 42;
constexpr int kInitDeclarator = 74;
constexpr int kSimpleDeclaration = 51;
constexpr int kFunctionDefinition = 97;
constexpr int kFDDeclarator = 98;
constexpr int kUnqualifiedDeclarator = 143;

class CCParseTest : public ActionsTest {
 protected:
  PQName* plainName(const char* text) { return new PQ_name(LOC_UNKNOWN, intern(text)); }
  // "::text", a name qualified by the global scope.
  PQName* globalName(const char* text) {
    // The null qualifier stands for the empty part before a leading "::"; a named scope such as
    // "A::" passes an interned string in its place.
    return new PQ_qualifier(LOC_UNKNOWN, nullptr, nullptr, plainName(text));
  }
  // The D_func goes outside and the declarator it applies to inside, so function() over a D_name f
  // has the shape of "f()".
  IDeclarator* function(IDeclarator* base) {
    return new D_func(LOC_UNKNOWN, base, nullptr, CV_NONE, nullptr, nullptr);
  }
  Statement* skip() { return new S_skip(LOC_UNKNOWN); }
};

TEST_F(CCParseTest, ProductionCodesOutsideTheGrammarFail) {
  // Codes below zero or past the grammar's productions must throw rather than fall into some
  // action.
  for (int production : {-1, 702, 100000}) {
    EXPECT_THROW(reduce(production, {0}), x_assert) << production;
  }
  // The parser reduces through this pointer, and the fixture's reduce() calls the same function,
  // so results seen here hold for a real parse.
  EXPECT_EQ(parser.reductionFunction(), &reduceProduction);
  // A statement production reaches the statement group.
  EXPECT_EQ(reduce(166, {name("l"), 0}), name("l"));
}

TEST_F(CCParseTest, NamesAndDescriptionsOfSymbols) {
  EXPECT_STREQ(parser.terminalSymbolName(TOK_EOF), "TOK_EOF");
  EXPECT_STREQ(parser.nonterminalSymbolName(kStatement), "Statement");
  EXPECT_STREQ(parser.nonterminalSymbolName(191), "ImplicitIntTypeId");
  // The printed value keeps its last five decimal digits, 123456 becoming 23456, while 7 prints
  // without padding.
  EXPECT_STREQ(parser.describeTerminal(TOK_NAME, 123456).c_str(), "TOK_NAME(23456)");
  EXPECT_STREQ(parser.describeNonterminal(kStatement, 7).c_str(), "Statement(7)");
}

TEST_F(CCParseTest, ValuesAreSharedExceptThoseChangedInPlace) {
  EXPECT_EQ(parser.copyTerminalValue(TOK_NAME, 99), 99u);
  // These values are changed in place by later actions, so a second parse gets 0 instead of a
  // shared node. An action that finds 0 there cancels its reading rather than alter a node another
  // parse holds.
  for (int nonterm : {4, 52, 53, 80, 105}) {
    EXPECT_EQ(parser.copyNonterminalValue(nonterm, 99), 0u) << nonterm;
  }
  for (int nonterm : {2, kStatement, kExpression, 191}) {
    EXPECT_EQ(parser.copyNonterminalValue(nonterm, 99), 99u) << nonterm;
  }
  ReclassifyFunction reclassify = parser.tokenReclassifier();
  EXPECT_EQ(reclassify(&parser, TOK_NAME, 5), TOK_NAME);
}

TEST_F(CCParseTest, MergedStatementsBecomeAlternatives) {
  Statement* first = skip();
  Statement* second = skip();
  Statement* third = skip();
  EXPECT_EQ(parser.mergeAlternatives(kStatement, valueOf(first), valueOf(second), LOC_UNKNOWN),
            valueOf(first));
  EXPECT_EQ(parser.mergeAlternatives(kStatement, valueOf(first), valueOf(third), LOC_UNKNOWN),
            valueOf(first));
  // A new alternative goes in right behind the head: first, second becomes first, third, second.
  // The head stays the same node, so pointers already made to it remain good.
  EXPECT_EQ(first->ambiguity, third);
  EXPECT_EQ(third->ambiguity, second);
  EXPECT_EQ(second->ambiguity, nullptr);
  EXPECT_EQ(numAmbiguities(first), 2);
  delete first;
  delete second;
  delete third;
}

TEST_F(CCParseTest, MergedExpressionsSpliceTheWholeChain) {
  Expression* left = new E_boolLit(true);
  Expression* right = new E_boolLit(false);
  Expression* rightAlt = new E_boolLit(false);
  // The right side arrives with an alternative of its own. Linking it must give left, right,
  // rightAlt; overwriting this link would lose rightAlt.
  right->ambiguity = rightAlt;
  parser.mergeAlternatives(kExpression, valueOf(left), valueOf(right), LOC_UNKNOWN);
  EXPECT_EQ(left->ambiguity, right);
  EXPECT_EQ(right->ambiguity, rightAlt);
  delete left;
  delete right;
  delete rightAlt;
}

TEST_F(CCParseTest, MergedDeclaratorsShareTheNext) {
  Declarator* after = new Declarator(new D_name(LOC_UNKNOWN, plainName("z")), nullptr);
  Declarator* left = new Declarator(new D_name(LOC_UNKNOWN, plainName("x")), nullptr);
  // Just the left reading has been linked into a list. The merge must copy that link to the right
  // one, or the declarators after it would vanish if disambiguation picks the right reading.
  left->next = after;
  Declarator* right = new Declarator(new D_name(LOC_UNKNOWN, plainName("y")), nullptr);
  ::testing::internal::CaptureStdout();
  parser.mergeAlternatives(kInitDeclarator, valueOf(left), valueOf(right), LOC_UNKNOWN);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(left->ambiguity, right);
  EXPECT_EQ(right->next, after);
  delete left;
  delete right;
  delete after;
}

TEST_F(CCParseTest, MergeWithoutARuleReportsAndEndsTheParse) {
  Expression* left = new E_boolLit(true);
  Expression* right = new E_boolLit(false);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(
      parser.mergeAlternatives(kPrimaryExpression, valueOf(left), valueOf(right), LOC_UNKNOWN),
      x_assert);
  std::string out = ::testing::internal::GetCapturedStdout();
  // The location prefix is computed rather than spelled out, so the check holds however an unknown
  // location prints.
  EXPECT_EQ(out, std::string(locationText(LOC_UNKNOWN).c_str()) +
                     ": error: there is no action to merge nonterm PrimaryExpression\n");
  // The failed merge must leave the operands unlinked.
  EXPECT_EQ(left->ambiguity, nullptr);
  delete left;
  delete right;
}

TEST_F(CCParseTest, NullCancelsOnlyWhereTheKeepRuleSaysSo) {
  for (int nonterm : {24, 42, 49, 82, 92, 95, 107, 108, 128, 130, 137, 174, 175, 181}) {
    EXPECT_FALSE(parser.acceptNonterminalValue(nonterm, 0)) << nonterm;
    // The value 1 is no valid pointer, so these rules must compare with null and not read the
    // node.
    EXPECT_TRUE(parser.acceptNonterminalValue(nonterm, 1)) << nonterm;
  }
  EXPECT_TRUE(parser.acceptNonterminalValue(kExpression, 0));
  // A cancelled reduction reaches the structural rules as null: rejected, not read.
  for (int nonterm : {kSimpleDeclaration, kFunctionDefinition, kFDDeclarator, kUnqualifiedDeclarator}) {
    EXPECT_FALSE(parser.acceptNonterminalValue(nonterm, 0)) << nonterm;
  }
}

// The parser asks only about nonterminals that may reject: every other one must accept
// anything, null included.
TEST_F(CCParseTest, NonterminalsNotAskedAboutAcceptEveryValue) {
  std::unique_ptr<ParseTables> tables(parser.createTables());
  int asked = 0;
  for (int nonterm = 0; nonterm < tables->getNumNonterms(); nonterm++) {
    if (parser.mayRejectValue(nonterm)) {
      asked++;
    } else {
      EXPECT_TRUE(parser.acceptNonterminalValue(nonterm, 0)) << nonterm;
    }
  }
  // The 18 are the 14 nonterminals of the keep rule and the four structural ones from the test
  // above. A new rejecting rule has to be added to mayRejectValue as well, or the parser would not
  // ask about it.
  EXPECT_EQ(asked, 18);
  EXPECT_FALSE(parser.mayRejectValue(kExpression));
}

// The parser skips the action of a production that passes its first value on: each such
// action must return that value as it is.
TEST_F(CCParseTest, ProductionsPassingTheirFirstValueReturnIt) {
  std::unique_ptr<ParseTables> tables(parser.createTables());
  // No node lives at this value, so an action that reads it instead of handing it on is likely to
  // crash the test.
  const SemanticValue first = 0x5a50;
  int passing = 0;
  for (int production = 0; production < tables->getNumProds(); production++) {
    if (!parser.passesFirstValue(production)) continue;
    passing++;
    EXPECT_EQ(reduce(production, {first, 0, 0, 0, 0, 0, 0, 0}), first) << production;
  }
  // The count keeps the loop from passing with nothing checked, and changes when a production
  // joins or leaves the set.
  EXPECT_EQ(passing, 34);
  EXPECT_FALSE(parser.passesFirstValue(146));  // an assignment builds a node
}

// What counts is the last layer above the name once groupings are skipped. In D_func, D_grouping,
// D_name that is the D_func; in D_func, D_grouping, D_pointer, D_name it is the pointer, so f is a
// variable and cannot have a body.
TEST_F(CCParseTest, FunctionDefinitionDeclaratorMustEndInAFunction) {
  TraceChannel cancel("cancel");
  // int (f)(int): the grouping is looked through.
  std::unique_ptr<IDeclarator> grouped(
      function(new D_grouping(LOC_UNKNOWN, new D_name(LOC_UNKNOWN, plainName("f")))));
  EXPECT_TRUE(parser.acceptNonterminalValue(kFDDeclarator, valueOf(grouped.get())));
  // int (*f)(int): the function is not the innermost declarator.
  std::unique_ptr<IDeclarator> pointer(function(new D_grouping(
      LOC_UNKNOWN, new D_pointer(LOC_UNKNOWN, CV_NONE, new D_name(LOC_UNKNOWN, plainName("f"))))));
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(parser.acceptNonterminalValue(kFDDeclarator, valueOf(pointer.get())));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "%%% cancel: rejecting FDDeclarator w/o D_func at bottom\n");
}

TEST_F(CCParseTest, UnqualifiedDeclaratorRejectsQualifiedNames) {
  std::unique_ptr<IDeclarator> plain(new D_name(LOC_UNKNOWN, plainName("x")));
  EXPECT_TRUE(parser.acceptNonterminalValue(kUnqualifiedDeclarator, valueOf(plain.get())));
  std::unique_ptr<IDeclarator> qualified(
      new D_name(LOC_UNKNOWN, new PQ_qualifier(LOC_UNKNOWN, intern("A"), nullptr, plainName("x"))));
  EXPECT_FALSE(parser.acceptNonterminalValue(kUnqualifiedDeclarator, valueOf(qualified.get())));
}

// "A ::b" can also be read as the qualified name A::b, so the declaration reading is dropped when
// a type name directly precedes a name starting with "::". Function and array layers come after
// the name and do not help, but a "*" stands between the two, and "int" cannot qualify a name.
TEST_F(CCParseTest, TypenameColonColonNameIsNoDeclaration) {
  TraceChannel cancel("cancel");
  struct Case {
    const char* text;
    TypeSpecifier* specifier;
    IDeclarator* declarator;  // null: no declarator list
    bool kept;
  };
  const Case cases[] = {
      {"A ::b;", new TS_name(LOC_UNKNOWN, plainName("A"), false),
       new D_name(LOC_UNKNOWN, globalName("b")), false},
      {"A ::f();", new TS_name(LOC_UNKNOWN, plainName("A"), false),
       function(new D_name(LOC_UNKNOWN, globalName("f"))), false},
      {"struct A ::b[2];", new TS_elaborated(LOC_UNKNOWN, TI_STRUCT, plainName("A")),
       new D_array(LOC_UNKNOWN, new D_name(LOC_UNKNOWN, globalName("b")), nullptr), false},
      {"int ::b;", new TS_simple(LOC_UNKNOWN, ST_INT), new D_name(LOC_UNKNOWN, globalName("b")),
       true},
      {"A *::b;", new TS_name(LOC_UNKNOWN, plainName("A"), false),
       new D_pointer(LOC_UNKNOWN, CV_NONE, new D_name(LOC_UNKNOWN, globalName("b"))), true},
      {"A b;", new TS_name(LOC_UNKNOWN, plainName("A"), false),
       new D_name(LOC_UNKNOWN, plainName("b")), true},
      {"A;", new TS_name(LOC_UNKNOWN, plainName("A"), false), nullptr, true},
  };
  for (const Case& c : cases) {
    Declarator* list = c.declarator ? new Declarator(c.declarator, nullptr) : nullptr;
    std::unique_ptr<Declaration> declaration(new Declaration(DF_NONE, c.specifier, list));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(parser.acceptNonterminalValue(kSimpleDeclaration, valueOf(declaration.get())), c.kept)
        << c.text;
    std::string out = ::testing::internal::GetCapturedStdout();
    // The trace line must appear exactly when the declaration is rejected.
    EXPECT_EQ(out.find(": TYPENAME ::NAME\n") != std::string::npos, !c.kept) << c.text << out;
    delete list;
  }
}

TEST_F(CCParseTest, FunctionDefinitionOfGlobalNameWithTypeNameIsRejected) {
  TraceChannel cancel("cancel");
  // The body and the other parts stay null, as the rule needs just the specifier and the
  // declarator.
  auto definition = [&](TypeSpecifier* specifier, PQName* name) {
    return new Function(DF_NONE, specifier, new Declarator(function(new D_name(LOC_UNKNOWN, name)), nullptr),
                        nullptr, nullptr, nullptr);
  };
  std::unique_ptr<Function> global(
      definition(new TS_name(LOC_UNKNOWN, plainName("A"), false), globalName("f")));
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(parser.acceptNonterminalValue(kFunctionDefinition, valueOf(global.get())));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "%%% cancel: rejecting TYPENAME ::NAME\n");
  std::unique_ptr<Function> simple(
      definition(new TS_simple(LOC_UNKNOWN, ST_INT), globalName("f")));
  EXPECT_TRUE(parser.acceptNonterminalValue(kFunctionDefinition, valueOf(simple.get())));
  std::unique_ptr<Function> notAFunction(new Function(
      DF_NONE, new TS_simple(LOC_UNKNOWN, ST_INT),
      new Declarator(new D_name(LOC_UNKNOWN, plainName("f")), nullptr), nullptr, nullptr, nullptr));
  // A declarator without a D_func is a broken precondition here, not an ambiguity to settle: the
  // FDDeclarator rule rejects such a declarator earlier. Hence the throw instead of false.
  EXPECT_THROW(parser.acceptNonterminalValue(kFunctionDefinition, valueOf(notAFunction.get())),
               x_assert);
}

TEST_F(CCParseTest, TablesAreTheGrammars) {
  std::unique_ptr<ParseTables> tables(parser.createTables());
  // The tests name productions and nonterminals by number, so they make sense only with this
  // grammar's tables; the state count pins them.
  EXPECT_EQ(tables->getNumStates(), 1271);
}

}  // namespace
}  // namespace norba
