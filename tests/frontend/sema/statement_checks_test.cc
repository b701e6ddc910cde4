// Statement checks: every statement kind checks its parts, branches and
// bodies become blocks, declarations in conditions and for-initialisers
// live in the statement's own scope, and case labels are evaluated. The
// statement checks report nothing of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/sema/variable.h"

namespace norba {
namespace {


// The statements of the last function's body after checking the whole
// source.
std::vector<Statement*> checkedBody(CheckedSource& source) {
  source.checkAll();
  std::vector<Statement*> body;
  TopForm* last = source.unit->topForms.last();
  for (OwnerTailListIter<Statement> it(last->asTF_func()->f->body->stmts); !it.isDone(); it.adv()) {
    body.push_back(it.data());
  }
  return body;
}

const Variable* variableOf(const Statement* s) {
  const Expression* e = s->asS_exprC()->expr->expr;
  return e->isE_variable() ? e->asE_variableC()->var : nullptr;
}

TEST(StatementChecks, EveryStatementKindChecks) {
  CheckedSource source(
      "int g(int);\n"
      "void f(int n) {\n"
      "  int total = 0;\n"
      "again:\n"
      "  total = g(total);\n"
      "  if (n) total = 2;\n"
      "  if (n) { total = 3; } else total = 4;\n"
      "  switch (n) { case 1: total = 5; break; case 2 + 1: { total = 6; } default: break; }\n"
      "  while (n) { n = n - 1; continue; }\n"
      "  do total = total - 1; while (total);\n"
      "  for (int i = 0; i < n; i = i + 1) total = i;\n"
      "  goto again;\n"
      "  { int inner; inner = total; }\n"
      "  ;\n"
      "  asm(\"nop\");\n"
      "  return;\n"
      "}\n");
  std::vector<Statement*> body = checkedBody(source);
  EXPECT_EQ(source.messages(), Messages());
  ASSERT_EQ(body.size(), 13u);

  const char* const kinds[] = {"S_decl",  "S_label", "S_if",       "S_if",     "S_switch",
                               "S_while", "S_doWhile", "S_for",    "S_goto",   "S_compound",
                               "S_skip",  "S_asm",   "S_return"};
  for (int i = 0; i < 13; i++) EXPECT_STREQ(body[i]->kindText(), kinds[i]) << i;

  // An if without else: both branches are blocks, the missing one holding
  // the empty statement.
  const S_if* ifThen = body[2]->asS_ifC();
  ASSERT_TRUE(ifThen->thenBranch->isS_compound());
  EXPECT_TRUE(ifThen->thenBranch->asS_compoundC()->stmts.first()->isS_expr());
  ASSERT_TRUE(ifThen->elseBranch->isS_compound());
  EXPECT_TRUE(ifThen->elseBranch->asS_compoundC()->stmts.first()->isS_skip());

  // Case labels carry their values.
  const S_compound* cases = body[4]->asS_switchC()->branches->asS_compoundC();
  EXPECT_EQ(cases->stmts.nth(0)->asS_caseC()->caseValue, 1);
  EXPECT_EQ(cases->stmts.nth(2)->asS_caseC()->caseValue, 3);

  // Expressions of every kind of statement were checked.
  const Variable* n = body[5]->asS_whileC()->cond->asCN_exprC()->expr->expr->asE_variableC()->var;
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->name, intern("n"));
  EXPECT_TRUE(n->hasFlag(DF_PARAMETER));
  EXPECT_EQ(typeText(body[6]->asS_doWhileC()->expr->expr), "int &");
}

TEST(StatementChecks, ForAndConditionDeclarationsLiveInTheStatementsScope) {
  CheckedSource source(
      "int i;\n"
      "void f(void) {\n"
      "  for (int i = 0; i; ) i;\n"
      "  i;\n"
      "}\n");
  std::vector<Statement*> body = checkedBody(source);
  EXPECT_EQ(source.messages(), Messages());
  ASSERT_EQ(body.size(), 2u);
  const S_for* loop = body[0]->asS_forC();
  const Variable* inLoop = loop->init->asS_declC()->decl->decllist->var;
  const Statement* bodyStatement = loop->body->asS_compoundC()->stmts.first();
  EXPECT_EQ(variableOf(bodyStatement), inLoop);
  const Variable* after = variableOf(body[1]);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, inLoop);
  EXPECT_TRUE(after->hasFlag(DF_GLOBAL));

  CheckedSource cplusplus(
      "void f(int n) {\n"
      "  if (int x = n) x;\n"
      "  try { n; } catch (int e) { e; }\n"
      "}\n",
      CheckedSource::CPLUSPLUS);
  std::vector<Statement*> cppBody = checkedBody(cplusplus);
  EXPECT_EQ(cplusplus.messages(), Messages());
  ASSERT_EQ(cppBody.size(), 2u);
  const S_if* ifDecl = cppBody[0]->asS_ifC();
  const Variable* x = ifDecl->cond->asCN_declC()->typeId->decl->var;
  EXPECT_EQ(variableOf(ifDecl->thenBranch->asS_compoundC()->stmts.first()), x);
  const Handler* handler = cppBody[1]->asS_tryC()->handlers;
  const Statement* handlerBody = handler->body->asS_compoundC()->stmts.first();
  EXPECT_EQ(variableOf(handlerBody), handler->typeId->decl->var);
}

TEST(StatementChecks, AnAmbiguousStatementIsReplacedByTheReadingKept) {
  CheckedSource source("int T, q;\nvoid f(void) {\n  { T * q; }\n}\n");
  std::vector<Statement*> body = checkedBody(source);
  EXPECT_EQ(source.messages(), Messages());
  const Statement* kept = body[0]->asS_compoundC()->stmts.first();
  EXPECT_TRUE(kept->isS_expr());
  EXPECT_EQ(kept->ambiguity, nullptr);
}

// The statement checks give no message of their own: a condition of
// structure type, a case label outside a switch and a break or continue
// outside a loop check cleanly (the control-flow pass is what reports the
// misplaced labels and jumps). A case label that is no constant reports the
// evaluation's message and keeps its value.
TEST(StatementChecks, OnlyTheirPartsReportMessages) {
  CheckedSource misplaced(
      "struct S *p;\n"
      "void f(int n) {\n"
      "  if (*p) ;\n"
      "  case 1: ;\n"
      "  break;\n"
      "  continue;\n"
      "  switch (n) { case n: ; }\n"
      "  return n;\n"
      "}\n");
  std::vector<Statement*> body = checkedBody(misplaced);
  EXPECT_EQ(misplaced.messages(), Messages({"error: can't const-eval non-const variable `n'"}));
  ASSERT_EQ(body.size(), 6u);
  EXPECT_EQ(typeText(body[0]->asS_ifC()->cond->asCN_exprC()->expr->expr), "struct S &");
  const S_case* notConstant =
      body[4]->asS_switchC()->branches->asS_compoundC()->stmts.first()->asS_caseC();
  EXPECT_EQ(notConstant->caseValue, 0);
  EXPECT_EQ(typeText(body[5]->asS_returnC()->expr->expr), "int &");
}

}  // namespace
}  // namespace norba
