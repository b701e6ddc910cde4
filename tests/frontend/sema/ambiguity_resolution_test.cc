// Ambiguity resolution: the classic C statements that read both as a
// declaration and as an expression settle by what their names are; a
// rejected reading leaves nothing in the block's scope; the resolver's
// message protocol and its statement-chain rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/ugto_filter.h"
#include "frontend/sema/variable.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// What checking one statement of a block left behind.
struct Outcome {
  // "S_decl <name>: <type>" for a declaration, "S_expr <kind>: <type>" for an
  // expression statement.
  std::string kept;
  std::vector<std::string> messages;
  // The names the block's scope holds afterwards.
  std::vector<std::string> declared;
  int blockChanges = 0;
};

// Works on checked statements: the declarator's `var` and the expression's type are read here. For
// a declaration the first declarator alone is described, and a statement of another kind yields
// just its kind text.
std::string describe(const Statement* s) {
  if (s->isS_decl()) {
    const Declarator* d = s->asS_declC()->decl->decllist;
    return std::string("S_decl ") + d->var->name + ": " + d->var->type->toString().c_str();
  }
  if (s->isS_expr()) {
    const Expression* e = s->asS_exprC()->expr->expr;
    return std::string("S_expr ") + e->kindText() + ": " + typeText(e);
  }
  return s->kindText();
}

// Checks the first statement of `statement` alone, in a block scope of its
// own, after the global declarations.
Outcome checkOneStatement(const std::string& globals, const std::string& statement) {
  // Building the source checks the globals but leaves the function body unchecked, with its
  // ambiguities still in place, so that the statement can be checked by hand below.
  CheckedSource source(globals + "void f(void) {\n  " + statement + "\n}\n");
  Outcome outcome;
  std::vector<Statement*> body = source.bodyOfLastFunction();
  // The outcome returned here has an empty `kept`, which matches no expected text, so an unparsed
  // body shows up as a failure in the caller.
  if (body.empty()) return outcome;
  // With no messages up to this point, those collected at the end all stem from the statement.
  EXPECT_EQ(source.messages(), std::vector<std::string>()) << globals;

  Scope* block = source.env->openScope(SK_FUNCTION, "test block");
  // The count is taken around the check, so the difference covers what both readings did to the
  // scope.
  const int before = block->getChangeCount();
  // The check returns the reading that won, which need not be the node it was called on, so the
  // work goes on with the returned pointer.
  Statement* kept = body.front()->tcheck(*source.env);
  outcome.blockChanges = block->getChangeCount() - before;
  // The names have to be gathered before the scope is closed. They come in the map's own order,
  // which does not matter while a statement declares at most one name.
  for (PointerMapIter it(block->variables); !it.isDone(); it.adv()) {
    outcome.declared.push_back(static_cast<const char*>(it.key()));
  }
  source.env->closeScope(block);

  // The winner must come out unlinked, or a later pass could meet the rejected reading again.
  EXPECT_EQ(kept->ambiguity, nullptr);
  outcome.kept = describe(kept);
  outcome.messages = source.messages();
  return outcome;
}

struct AmbiguityCase {
  const char* what;
  const char* globals;
  const char* statement;
  const char* kept;
  std::vector<std::string> messages;
  std::vector<std::string> declared;
};

TEST(AmbiguityResolution, ClassicCStatementsSettleByWhatTheNamesAre) {
  // The same text is paired with different globals, so the meaning of the names alone decides: "T
  // * q;" declares q as int * after a typedef of T, and multiplies when T and q are int variables.
  // When just one reading fails, its messages are dropped. When both fail, as in the last row, the
  // reasons are printed between BEGIN and END lines, the declaration's first.
  const AmbiguityCase cases[] = {
      {"a pointer declaration when T is a type", "typedef int T;\n", "T * q;", "S_decl q: int *",
       {}, {"q"}},
      {"a multiplication when T is a variable", "int T, q;\n", "T * q;", "S_expr E_binary: int",
       {}, {}},
      {"a multiplication of an undeclared name keeps the expression's plain error", "int T;\n",
       "T * r;", "S_expr E_binary: int", {"error: there is no variable called `r'"}, {}},
      {"a cast of a negation when T is a type", "typedef int T;\nint x;\n", "(T) - x;",
       "S_expr E_cast: int", {}, {}},
      {"a subtraction when x is a variable", "int x;\n", "(x) - 1;", "S_expr E_binary: int", {},
       {}},
      {"a parenthesized declarator when T is a type", "typedef int T;\n", "T (y);",
       "S_decl y: int", {}, {"y"}},
      {"a call when T is a function", "int T(int);\nint y;\n", "T (y);",
       "S_expr E_funCall: int", {}, {}},
      {"a call of a declared function", "int a(int);\nint b;\n", "a (b);",
       "S_expr E_funCall: int", {}, {}},
      {"a call of an undeclared function declares it", "int b;\n", "a (b);",
       "S_expr E_funCall: int", {}, {}},
      {"a call of a variable keeps the expression reading with a plain error", "int a, b;\n",
       "a (b);", "S_expr E_funCall: <error>",
       {"error: you can't use an expression of type `int' as a function"}, {}},
      {"a block variable named like the type it has", "typedef int T;\n", "T T;",
       "S_decl T: int", {}, {"T"}},
      {"both readings fail: the declaration stays and both reasons are reported",
       "int x;\ntypedef int T;\n", "x * T;", "S_decl T: <error>",
       {"error: ---- BEGIN: messages from an ambiguity ----",
        "error: variable name `x' used as if it were a type",
        "error: ---- SEPARATOR: messages from an ambiguity ----",
        "error: `T' used as a variable, but it's actually a type",
        "error: ---- END: messages from an ambiguity ----"},
       {}},
  };
  for (const AmbiguityCase& c : cases) {
    const Outcome outcome = checkOneStatement(c.globals, c.statement);
    EXPECT_EQ(outcome.kept, c.kept) << c.what;
    EXPECT_EQ(outcome.messages, c.messages) << c.what;
    EXPECT_EQ(outcome.declared, c.declared) << c.what;
    // The change count must equal the number of names left, so a rejected declaration that had
    // touched the block would be noticed even where the expected list of names is empty.
    EXPECT_EQ(outcome.blockChanges, static_cast<int>(c.declared.size())) << c.what;
  }
}

TEST(AmbiguityResolution, ARejectedReadingThatDeclaredANameSaysSo) {
  // The declaration reading declares p before its initializer names a
  // type; the expression reading fails on the same name.
  const Outcome outcome = checkOneStatement("typedef int T, U;\n", "T (p) = U;");
  EXPECT_EQ(outcome.kept, "S_decl p: int");
  EXPECT_EQ(outcome.messages,
            (std::vector<std::string>{
                "error: ---- BEGIN: messages from an ambiguity ----",
                "error: `U' used as a variable, but it's actually a type",
                "error: a rejected alternative modified this environment",
                "error: ---- SEPARATOR: messages from an ambiguity ----",
                "error: `U' used as a variable, but it's actually a type",
                "error: ---- END: messages from an ambiguity ----"}));
  EXPECT_EQ(outcome.declared, std::vector<std::string>{"p"});
}

TEST(AmbiguityResolution, EarlierMessagesStayAndTheWinnersJoinThem) {
  CheckedSource source("int T;\nvoid f(void) {\n  T * r;\n}\n");
  std::vector<Statement*> body = source.bodyOfLastFunction();
  ASSERT_EQ(body.size(), 1u);
  // T is a variable here, so the declaration reading fails and the expression wins with its
  // complaint about r. The message put in first must survive the trial of both readings and stay
  // ahead of the winner's.
  source.env->error("an earlier message");
  Statement* kept = body.front()->tcheck(*source.env);
  EXPECT_TRUE(kept->isS_expr());
  EXPECT_EQ(source.messages(), (std::vector<std::string>{"error: an earlier message",
                                                         "error: there is no variable called `r'"}));
  // After the outermost resolution the nesting level is back at 0 and no error list is still set
  // aside; a leftover of either would affect the statements checked next.
  EXPECT_EQ(source.env->disambiguationNestingLevel, 0);
  EXPECT_EQ(source.env->setAsideErrors, nullptr);
}

TEST(AmbiguityResolution, StatementChains) {
  CheckedSource source("typedef int T;\nvoid f(void) {\n  T * q;\n}\n");
  std::vector<Statement*> body = source.bodyOfLastFunction();
  ASSERT_EQ(body.size(), 1u);
  Statement* decl = body.front();
  Statement* expr = decl->ambiguity;
  // The parser put the declaration first and hung the expression on its `ambiguity` link, the
  // order that the rest of this test turns round.
  ASSERT_TRUE(decl->isS_decl() && expr && expr->isS_expr());

  // An expression listed first is moved behind the declaration, which is
  // still checked first and wins.
  decl->ambiguity = nullptr;
  expr->ambiguity = decl;
  // The winning declaration enters q, so the check gets a scope of its own to put it in.
  Scope* block = source.env->openScope(SK_FUNCTION, "test block");
  // The call is made on the expression but returns the declaration, and both links are cleared,
  // whichever node headed the chain.
  EXPECT_EQ(expr->tcheck(*source.env), decl);
  EXPECT_EQ(decl->ambiguity, nullptr);
  EXPECT_EQ(expr->ambiguity, nullptr);

  // A chain that is no declaration-expression pair is an internal error.
  S_skip third(LOC_UNKNOWN);
  decl->ambiguity = expr;
  expr->ambiguity = &third;
  EXPECT_EQ(failedCondition([&] { decl->tcheck(*source.env); }), "unknown statement ambiguity");
  // `third` lives on the stack and is destroyed before `source`, so the chain is taken apart to
  // keep the tree from pointing at a dead node.
  decl->ambiguity = nullptr;
  expr->ambiguity = nullptr;
  source.env->closeScope(block);
}

TEST(AmbiguityResolution, TwoGoodConditionsKeepTheFirstAndSaySo) {
  KeepingTypeFactory types;
  TestEnv env{types};
  auto literal = [](const char* text) {
    return new FullExpression(new E_intLit(intern(text)));
  };
  // Literals check without errors whatever is declared, so both conditions succeed and nothing but
  // their order can decide.
  CN_expr first(literal("1"));
  CN_expr second(literal("2"));
  first.addAmbiguity(&second);
  EXPECT_EQ(first.tcheck(env), &first);
  EXPECT_EQ(first.ambiguity, nullptr);
  EXPECT_EQ(env.newestMessage(), "more than one ambiguous alternative succeeds");
  // The message carries the disambiguating mark, which sets it apart from an ordinary error.
  EXPECT_TRUE(env.newest()->disambiguates());
}

TEST(AmbiguityResolution, ImplicitIntStatementsAreDecidedByTheName) {
  KeepingTypeFactory types;
  TestEnv env{types};
  // "x;" read as a declaration of x with an omitted type, and as the
  // expression x.
  auto implicitIntDecl = [] {
    // Each call builds a fresh tree, because the second half needs nodes that no earlier
    // resolution has relinked.
    return new S_decl(LOC_UNKNOWN,
                      new Declaration(DF_NONE, new TS_simple(LOC_UNKNOWN, ST_IMPLICIT_INT),
                                      new Declarator(new D_name(LOC_UNKNOWN,
                                                                new PQ_name(LOC_UNKNOWN,
                                                                            intern("x"))),
                                                     nullptr)));
  };
  auto nameExpr = [] {
    return new S_expr(LOC_UNKNOWN,
                      new FullExpression(new E_variable(new PQ_name(LOC_UNKNOWN, intern("x")))));
  };

  std::unique_ptr<Statement> decl(implicitIntDecl());
  std::unique_ptr<Statement> expr(nameExpr());
  // The expression heads this chain, yet the declaration is chosen while x is unknown, so the
  // order of the readings does not decide.
  expr->addAmbiguity(decl.get());
  EXPECT_EQ(resolveImplicitIntAmbiguity(env, expr.get()), decl.get());
  EXPECT_EQ(decl->ambiguity, nullptr);

  // Once x is entered as a typedef the choice flips to the expression, again the reading that is
  // listed second.
  env.enterVariable(env.newVariable(LOC_UNKNOWN, intern("x"), env.getSimpleType(ST_INT),
                                    DF_TYPEDEF));
  std::unique_ptr<Statement> decl2(implicitIntDecl());
  std::unique_ptr<Statement> expr2(nameExpr());
  decl2->addAmbiguity(expr2.get());
  EXPECT_EQ(resolveImplicitIntAmbiguity(env, decl2.get()), expr2.get());
}

TEST(AmbiguityResolution, GreaterThanReadingsOfTemplateArguments) {
  auto var = [](const char* name) { return new E_variable(new PQ_name(LOC_UNKNOWN, intern(name))); };
  auto greater = [&] { return new E_binary(var("a"), BIN_GREATER, var("b")); };

  std::unique_ptr<Expression> plain(greater());
  // The filter takes the pointer by reference and may redirect it to another reading, so each case
  // goes through `slot` while the owner keeps the original node.
  Expression* slot = plain.get();
  EXPECT_TRUE(filterUgtoAlternatives(slot));

  // Parentheses shield the operator: `(a > b)` can stand as a template argument, where a bare `a >
  // b` would end the list.
  std::unique_ptr<Expression> grouped(new E_grouping(greater()));
  slot = grouped.get();
  EXPECT_FALSE(filterUgtoAlternatives(slot));

  // A call looks at its callee only; a cast at its operand.
  std::unique_ptr<Expression> call(new E_funCall(var("f"), new ArgExpression(greater())));
  slot = call.get();
  EXPECT_FALSE(filterUgtoAlternatives(slot));
  std::unique_ptr<Expression> negated(new E_unary(UNY_MINUS, greater()));
  slot = negated.get();
  EXPECT_TRUE(filterUgtoAlternatives(slot));

  // Of two readings the one with the operator goes.
  Expression* withGreater = greater();
  Expression* without = var("x");
  withGreater->addAmbiguity(without);
  slot = withGreater;
  // The result speaks of what remains: the reading `a > b` is cut out, `x` is left in the slot,
  // and so the answer is false.
  EXPECT_FALSE(filterUgtoAlternatives(slot));
  EXPECT_EQ(slot, without);
  EXPECT_EQ(without->ambiguity, nullptr);
  // The filter unlinks the rejected reading without deleting it, so both nodes are released here.
  delete withGreater;
  delete without;
}

}  // namespace
}  // namespace norba
