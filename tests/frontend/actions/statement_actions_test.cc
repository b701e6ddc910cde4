/*
 * Runs the grammar's statement and condition actions one production at a time and checks the nodes
 * they build. reduce() takes a production number, the values of its right-hand side in order and a
 * location; a 0 fills a place whose value the test does not supply, such as a keyword or
 * punctuation. The result of one reduction can be a value for the next, which is how the helpers
 * feed small statements and conditions into larger ones. The test then owns the outermost node and
 * deletes everything below through it.
 */
#include <memory>
#include <string>

#include "actions_test_support.h"

namespace norba {
namespace {

class StatementActionsTest : public ActionsTest {
 protected:
  // Differs from LOC_UNKNOWN, so a node that carries it must have got it from the reduction.
  SourceLocation here = testLocation(7);

  // Passed as an Expression rather than an E_variable, the type under which statements and
  // conditions hold it.
  SemanticValue variable(const char* text) {
    return valueOf<Expression>(new E_variable(new PQ_name(LOC_UNKNOWN, intern(text))));
  }
  SemanticValue statementOf(const char* text) {
    return reduce(193, {variable(text), 0}, here);
  }
  SemanticValue condition(const char* text) { return reduce(198, {variable(text)}); }
  // Works only on an E_variable, which is what variable() makes.
  static const char* variableName(Expression const* e) {
    return e->asE_variableC()->name->getName();
  }
};

TEST_F(StatementActionsTest, LabelsPassTheirNameAndDropAttributes) {
  // Both productions return their first value unchanged, so no node is made and nothing needs
  // deleting.
  EXPECT_EQ(reduce(166, {name("l"), 0}), name("l"));
  EXPECT_EQ(reduce(167, {name("l"), 0, 0}), name("l"));
}

// Productions whose value is one statement node of a fixed kind.
TEST_F(StatementActionsTest, SimpleStatementsGetTheirKindAndLocation) {
  struct Case {
    int production;
    Statement::Kind kind;
  };
  // These actions read none of their values, so zeros are enough for each of them.
  const Case cases[] = {{179, Statement::S_BREAK},
                        {180, Statement::S_CONTINUE},
                        {182, Statement::S_RETURN},
                        {192, Statement::S_SKIP}};
  for (const Case& c : cases) {
    std::unique_ptr<Statement> s(nodeOf<Statement>(reduce(c.production, {0, 0}, here)));
    EXPECT_EQ(s->kind(), c.kind) << c.production;
    EXPECT_EQ(s->loc, here);
  }
  std::unique_ptr<Statement> ret(nodeOf<Statement>(reduce(182, {0, 0}, here)));
  // A return without a value is marked by a null expression, not by an empty one.
  EXPECT_EQ(ret->asS_return()->expr, nullptr);
}

TEST_F(StatementActionsTest, StatementLevelExpressionsAreWrapped) {
  std::unique_ptr<S_expr> expr(nodeOf<S_expr>(statementOf("x")));
  // The first expr is the statement, the second its FullExpression wrapper and the third the
  // expression given to the action.
  EXPECT_STREQ(variableName(expr->expr->expr), "x");

  std::unique_ptr<Statement> ret(nodeOf<Statement>(reduce(181, {0, variable("r"), 0}, here)));
  EXPECT_STREQ(variableName(ret->asS_return()->expr->expr), "r");

  // The values follow do statement while ( expression ) ; so the body is at index 1 and the
  // condition at index 4.
  std::unique_ptr<Statement> loop(
      nodeOf<Statement>(reduce(177, {0, statementOf("b"), 0, 0, variable("c"), 0, 0}, here)));
  EXPECT_STREQ(variableName(loop->asS_doWhile()->expr->expr), "c");
  EXPECT_TRUE(loop->asS_doWhile()->body->isS_expr());

  std::unique_ptr<Condition> cond(nodeOf<Condition>(condition("c")));
  EXPECT_STREQ(variableName(cond->asCN_expr()->expr->expr), "c");
}

TEST_F(StatementActionsTest, IfWithoutElseGetsASkipAtTheIf) {
  // The else branch is never left null: code that walks an S_if can visit both branches without a
  // test. The added skip takes the location of the if.
  std::unique_ptr<S_if> s(
      nodeOf<S_if>(reduce(173, {0, 0, condition("c"), 0, statementOf("t")}, here)));
  ASSERT_NE(s->elseBranch, nullptr);
  EXPECT_TRUE(s->elseBranch->isS_skip());
  EXPECT_EQ(s->elseBranch->loc, here);

  std::unique_ptr<S_if> full(nodeOf<S_if>(
      reduce(174, {0, 0, condition("c"), 0, statementOf("t"), 0, statementOf("e")}, here)));
  EXPECT_STREQ(variableName(full->elseBranch->asS_expr()->expr->expr), "e");
}

TEST_F(StatementActionsTest, EmptyForHeaderReadsAsTrue) {
  SemanticValue init = reduce(202, {reduce(192, {0}, here)});
  // An empty condition has no values to read, and the action supplies a literal true, so the loop
  // runs until something leaves it.
  SemanticValue cond = reduce(200, {});
  SemanticValue step = valueOf<Expression>(new E_boolLit(true));
  // The init statement brings its own semicolon, so only the one after the condition has a place
  // in the list.
  std::unique_ptr<S_for> s(nodeOf<S_for>(
      reduce(178, {0, 0, init, cond, 0, step, 0, reduce(192, {0}, here)}, here)));
  EXPECT_TRUE(s->init->isS_skip());
  ASSERT_TRUE(s->cond->isCN_expr());
  EXPECT_TRUE(s->cond->asCN_expr()->expr->expr->asE_boolLit()->b);
  EXPECT_TRUE(s->after->expr->asE_boolLit()->b);
  EXPECT_TRUE(s->body->isS_skip());
}

TEST_F(StatementActionsTest, CompoundStatementCollectsInOrder) {
  // Starts an empty block. The reductions below append to that same node and return it, so block
  // stays valid throughout and is owned only once, at the end.
  SemanticValue block = reduce(196, {0}, here);
  EXPECT_EQ(reduce(197, {block, statementOf("a")}), block);
  EXPECT_EQ(reduce(197, {block, statementOf("b")}), block);
  EXPECT_EQ(reduce(195, {block, reduce(192, {0}), 0}), block);
  // The closing brace adds nothing, so the count below is 3: a, b and the skip.
  EXPECT_EQ(reduce(194, {block, 0}), block);
  std::unique_ptr<S_compound> s(nodeOf<S_compound>(block));
  ASSERT_EQ(s->stmts.count(), 3);
  EXPECT_STREQ(variableName(s->stmts.nth(0)->asS_expr()->expr->expr), "a");
  EXPECT_STREQ(variableName(s->stmts.nth(1)->asS_expr()->expr->expr), "b");
  EXPECT_TRUE(s->stmts.nth(2)->isS_skip());
}

TEST_F(StatementActionsTest, DeclarationConditionBuildsAnInitializedTypeId) {
  TypeSpecifier* specifier = new TS_simple(LOC_UNKNOWN, ST_INT);
  IDeclarator* decl = new D_name(LOC_UNKNOWN, new PQ_name(LOC_UNKNOWN, intern("x")));
  std::unique_ptr<Condition> cond(nodeOf<Condition>(
      reduce(199, {valueOf(specifier), valueOf(decl), 0, variable("v")}, here)));
  ASTTypeId* typeId = cond->asCN_decl()->typeId;
  // The action puts the given specifier and declarator into the type id themselves, not copies, so
  // they are deleted with the condition.
  EXPECT_EQ(typeId->spec, specifier);
  EXPECT_EQ(typeId->decl->decl, decl);
  IN_expr* init = typeId->decl->init->asIN_expr();
  EXPECT_EQ(init->loc, here);
  EXPECT_STREQ(variableName(init->e), "v");
}

TEST_F(StatementActionsTest, WrappersKeepTheirParts) {
  std::unique_ptr<Statement> label(nodeOf<Statement>(reduce(168, {name("l"), statementOf("s")})));
  EXPECT_EQ(label->asS_label()->name, intern("l"));
  std::unique_ptr<Statement> go(nodeOf<Statement>(reduce(183, {0, name("l"), 0})));
  EXPECT_EQ(go->asS_goto()->target, intern("l"));
  // The bounds are at indexes 1 and 3 and the statement at 5, with the tokens of the range between
  // them.
  std::unique_ptr<Statement> range(nodeOf<Statement>(
      reduce(189, {0, variable("lo"), 0, variable("hi"), 0, statementOf("s")})));
  EXPECT_STREQ(variableName(range->asS_rangeCase()->exprHi), "hi");
  std::unique_ptr<Statement> computed(nodeOf<Statement>(reduce(190, {0, 0, variable("p"), 0})));
  EXPECT_STREQ(variableName(computed->asS_computedGoto()->target), "p");
  Declaration* declaration = new Declaration(DF_NONE, new TS_simple(LOC_UNKNOWN, ST_INT), nullptr);
  // A declaration in a for header becomes an S_decl, so the init part is a statement in either
  // form.
  std::unique_ptr<Statement> forDecl(nodeOf<Statement>(reduce(203, {valueOf(declaration)})));
  EXPECT_EQ(forDecl->asS_decl()->decl, declaration);
}

TEST_F(StatementActionsTest, ImplicitIntStatementNeedsTheLanguageOption) {
  TraceChannel cancel("cancel");
  const ModifierSet modifiers = CV_CONST | DF_STATIC;
  lang.allowImplicitInt = false;
  std::string out;
  Declarator* declarator =
      new Declarator(new D_name(LOC_UNKNOWN, new PQ_name(LOC_UNKNOWN, intern("x"))), nullptr);
  // The refused reduction gives 0 and leaves the declarator alone. It has to, as the same
  // declarator is used again once the option is on.
  EXPECT_EQ(reduceCapturing(191, {modifiers, valueOf(declarator), 0}, out, here), 0u);
  EXPECT_NE(out.find(std::string("%%% cancel: ") + locationText(here).c_str() +
                     ": implicit-int statement-level Declaration in non-implicit-int language\n"),
            std::string::npos)
      << out;
  // A value of 0 is what tells the parser to give up this reading.
  EXPECT_FALSE(parser.acceptNonterminalValue(42, 0));

  lang.allowImplicitInt = true;
  // The same values now build a declaration with an implicit-int specifier and the declarator as
  // its list.
  std::unique_ptr<Statement> s(nodeOf<Statement>(reduce(191, {modifiers, valueOf(declarator), 0}, here)));
  Declaration* declaration = s->asS_decl()->decl;
  EXPECT_EQ(declaration->dflags, DF_STATIC);
  EXPECT_EQ(declaration->spec->asTS_simple()->id, ST_IMPLICIT_INT);
  EXPECT_EQ(declaration->spec->cv, CV_NONE);
  EXPECT_EQ(declaration->decllist, declarator);
}

TEST_F(StatementActionsTest, OtherProductionsAreRejected) {
  // Production 204 is just past 203, the highest number used above. The action throws for it
  // rather than returning 0, which would look like a cancelled reading.
  EXPECT_THROW(reduceStatementProduction(parser, 204, nullptr, LOC_UNKNOWN), x_assert);
}

}  // namespace
}  // namespace norba
