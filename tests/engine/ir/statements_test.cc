/*
 * Builds statement trees through the block and branch stacks, then checks their shape, scopes and
 * printed text, and ends with the lookup and type resolution of code functions. Pushing an if or a
 * loop redirects what emit() appends until the matching pop, and the body of a BodyGuard takes the
 * outermost statements. The helpers dig nodes back out, and nodes are compared by pointer, so a
 * copied node would fail. The stacks are shared state that outlives a test: pushes and pops must
 * balance, and printed indentation depends on the block depth.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ir/cfunction.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::BodyGuard;
using dorva_test::builtIn;
using dorva_test::printed;

// Printed trees name nodes by identifier, so expected texts are put together from the live objects
// instead of fixed numbers.
std::string id(const Object* object) { return std::to_string(object->id()); }

// Needs an open block: with the block stack empty, blockStackTop() throws std::logic_error.
void emit(ExpressionImpl* expression) { blockStackTop()->append(makeStatExpr(expression)); }

// The cast is unchecked, so the argument must be an expression statement. Conditions of ifs are
// stored wrapped this way too, which is why the tests also pass getCondition() here.
ExpressionImpl* wrappedOf(StatementImpl* statement) {
  return static_cast<StatExprImpl*>(statement)->getExpression();
}

StatementImpl* onlyStatement(StatementImpl* compound) {
  EXPECT_EQ(compound->getStatements()->size(), 1u);
  return compound->getStatements()->front();
}

// An else-if has no node kind of its own: it becomes a new if, the sole statement in the else
// branch of the one before. Here a/A, b/B and C give if (a) { A } else { if (b) { B } else { C }
// }.
TEST(StatementStacks, ElseIfChainNestsAndRestoresTheStacks) {
  BodyGuard guard;
  const auto blockDepth = blockStackDepth();
  const auto branchDepth = branchStackDepth();
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  ExpressionImpl* first = makeVar("A");
  ExpressionImpl* second = makeVar("B");
  ExpressionImpl* third = makeVar("C");

  pushIfStatement(a);
  emit(first);
  pushElseIfStatement(b);
  emit(second);
  // Applies to the innermost open if, the one on b, so C lands in the inner else and not in the
  // outer one.
  pushElseBranch();
  emit(third);
  // A single pop closes the whole chain, however many else-ifs it has; the depth checks that
  // follow would catch an entry left behind.
  popIfStatement();
  EXPECT_EQ(blockStackDepth(), blockDepth);
  EXPECT_EQ(branchStackDepth(), branchDepth);

  auto* outer = static_cast<StatIfImpl*>(onlyStatement(guard.body()));
  ASSERT_EQ(outer->getKind(), Kind::StatIf);
  EXPECT_EQ(wrappedOf(outer->getCondition()), a);
  EXPECT_EQ(wrappedOf(onlyStatement(outer->getThen())), first);
  auto* inner = static_cast<StatIfImpl*>(onlyStatement(outer->getElse()));
  ASSERT_EQ(inner->getKind(), Kind::StatIf);
  EXPECT_EQ(wrappedOf(inner->getCondition()), b);
  EXPECT_EQ(wrappedOf(onlyStatement(inner->getThen())), second);
  EXPECT_EQ(wrappedOf(onlyStatement(inner->getElse())), third);
}

// Unlike an else-if, an if opened with pushIfStatement() inside an else branch is a separate entry
// and needs its own pop, hence two pops here. The outer then branch received nothing, so hasThen()
// is false.
TEST(StatementStacks, IfOpenedInsideAnIfGoesToTheCurrentBranch) {
  BodyGuard guard;
  pushIfStatement(makeVar("a"));
  pushElseBranch();
  pushIfStatement(makeVar("b"));
  popIfStatement();
  popIfStatement();
  auto* outer = static_cast<StatIfImpl*>(onlyStatement(guard.body()));
  EXPECT_FALSE(outer->hasThen());
  EXPECT_EQ(onlyStatement(outer->getElse())->getKind(), Kind::StatIf);
}

// Opening the else branch again discards what the first one held: "lost" is gone and "kept" is the
// single statement found.
TEST(StatementStacks, SecondElseBranchReplacesTheFirst) {
  BodyGuard guard;
  pushIfStatement(makeVar("a"));
  pushElseBranch();
  emit(makeVar("lost"));
  pushElseBranch();
  emit(makeVar("kept"));
  popIfStatement();
  auto* statement = static_cast<StatIfImpl*>(onlyStatement(guard.body()));
  EXPECT_EQ(static_cast<ExprVarImpl*>(wrappedOf(onlyStatement(statement->getElse())))->getName(),
            "kept");
}

TEST(StatementStacks, LoopParts) {
  BodyGuard guard;
  pushForStatement(nullptr, nullptr, nullptr);
  emit(makeVar("inside"));
  popForStatement();
  // A while loop is a for loop with just a condition, so popForStatement() closes it as well.
  pushWhileStatement(makeVar("c"));
  popForStatement();
  // An init compound without statements counts as no init: getInit() is null for this loop, while
  // the filled compound further down is kept as the same object.
  pushForStatementWithInit(makeStatComp(), makeVar("c"), makeVar("s"));
  popForStatement();
  StatCompImpl* withInit = makeStatComp();
  withInit->append(makeStatExpr(makeVar("i")));
  pushForStatementWithInit(withInit, nullptr, nullptr);
  popForStatement();

  // Copies the list but not the statements, so the pointers compared below are still the ones in
  // the tree.
  auto loops = *guard.body()->getStatements();
  ASSERT_EQ(loops.size(), 4u);
  auto loop = [&](std::size_t index) {
    auto it = loops.begin();
    std::advance(it, index);
    return static_cast<StatForImpl*>(*it);
  };
  EXPECT_EQ(loop(0)->getInit(), nullptr);
  EXPECT_EQ(loop(0)->getCondition(), nullptr);
  EXPECT_EQ(loop(0)->getStep(), nullptr);
  EXPECT_EQ(static_cast<ExprVarImpl*>(wrappedOf(onlyStatement(loop(0)->getBody())))->getName(),
            "inside");
  EXPECT_EQ(static_cast<ExprVarImpl*>(loop(1)->getConditionExpression())->getName(), "c");
  EXPECT_EQ(loop(1)->getInit(), nullptr);
  EXPECT_EQ(loop(2)->getInit(), nullptr);
  EXPECT_NE(loop(2)->getStep(), nullptr);
  EXPECT_EQ(loop(3)->getInit(), withInit);
}

// Covers the stacks first with no block open at all, then with a block but no open if. Opening a
// statement or a branch throws in the wrong state, while popping with nothing open does nothing.
TEST(StatementStacks, MisuseIsAClearErrorNotUndefinedBehaviour) {
  while (blockStackDepth() > 0) blockStackPop();
  EXPECT_THROW(blockStackTop(), std::logic_error);
  EXPECT_THROW(pushIfStatement(makeVar("a")), std::logic_error);
  EXPECT_THROW(pushForStatement(nullptr, nullptr, nullptr), std::logic_error);
  EXPECT_THROW(pushElseBranch(), std::logic_error);
  popIfStatement();
  popForStatement();
  EXPECT_EQ(blockStackDepth(), 0u);

  BodyGuard guard;
  EXPECT_THROW(pushElseBranch(), std::logic_error);
  EXPECT_THROW(pushElseIfStatement(makeVar("a")), std::logic_error);
  // Made directly by the factory, this if never enters the branch stack. It therefore has no
  // current branch to append to, and both calls throw.
  StatIfImpl* open = Factory::instance()->createStatIfImpl(makeVar("c"));
  ASSERT_EQ(branchStackDepth(), 0u);
  EXPECT_THROW(open->append(makeStatComp()), std::logic_error);
  EXPECT_THROW(open->getSymbolTable(), std::logic_error);
}

// findScope() just looks, while getScope() makes the table on first use and returns the same one
// afterwards. The checks for null must therefore come before the first getScope().
TEST(StatementScopes, MadeOnlyWhenAskedFor) {
  BodyGuard guard;
  pushIfStatement(makeVar("c"));
  emit(makeVar("x"));
  popIfStatement();
  auto* branch = static_cast<StatIfImpl*>(guard.body()->getStatements()->back());
  StatForImpl* loop = Factory::instance()->createStatForImpl();
  loop->setCondition(makeVar("k"));
  loop->setBody(makeStatComp());
  const std::vector<StatementImpl*> statements = {makeStatExpr(makeVar("e")), makeStatComp(), branch, loop};
  for (StatementImpl* statement : statements) {
    SCOPED_TRACE(nodeKindName(statement));
    std::vector<LObject*> nodes;
    // Collects nested nodes too, so the loop below also catches a scope made on an inner statement
    // by the walk or by printing.
    collectNodesIf(statement, nodes, [](const LObject*) { return true; });
    printed(statement);
    EXPECT_EQ(statement->findScope(), nullptr) << "walking and printing make no scope";
    EXPECT_TRUE(statement->ownDeclarations().empty());
    for (LObject* node : nodes) {
      if (node->isStatement()) {
        EXPECT_EQ(static_cast<StatementImpl*>(node)->findScope(), nullptr);
      }
    }

    SymbolTable& scope = statement->getScope();
    EXPECT_EQ(statement->findScope(), &scope);
    EXPECT_EQ(&statement->getScope(), &scope);
    // A scope made on demand starts unlinked; lookups reach outer tables once a parent has been
    // set.
    EXPECT_EQ(scope.getParent(), nullptr);
    scope.declare("t", builtIn(BuiltIn::Double));
    ASSERT_EQ(statement->ownDeclarations().size(), 1u);
    EXPECT_EQ(statement->ownDeclarations().front().first.text(), "t");
  }
}

// The indentation comes from the current block depth, not from an argument: with just these three
// bodies open it is nine blanks.
TEST(StatementStacks, PrintIndentWritesThreeBlanksPerEntry) {
  BodyGuard one;
  BodyGuard two;
  BodyGuard three;
  std::ostringstream out;
  printIndent(out, "x");
  EXPECT_EQ(out.str(), std::string(3 * blockStackDepth(), ' ') + "x");
}

TEST(StatementPrinting, CodeFunctionWithNestedIfElseAndLoop) {
  // An entry left on the stack by an earlier test would shift the indented lines of the expected
  // text.
  ASSERT_EQ(blockStackDepth(), 0u);
  TObject* int32 = builtIn(BuiltIn::Int32);
  TranslationUnit* unit = makeTranslationUnit();
  CFunction* function = makeCFunction(unit);
  FunctionType* type = makeFunctionType(builtIn(BuiltIn::Void));
  function->getScope().declare("step", type);
  unit->append(function);

  ExprVarImpl* a = makeVar("a");
  ExprVarImpl* x = makeVar("x");
  ExprVarImpl* y = makeVar("y");
  ExprConstImpl* zero = makeConst(0, int32);
  ExprConstImpl* one = makeConst(1, int32);

  // The body is opened by hand here, without a guard, and must be popped before printing for the
  // same reason.
  blockStackPush(&function->getBody());
  ExprBinaryImpl* sum = makeAdd(a, one);
  ExprAssignImpl* first = makeAssign(y, sum);
  emit(first);
  ExprBinaryImpl* below = makeLess(a, zero);
  pushIfStatement(below);
  ExprAssignImpl* second = makeAssign(x, one);
  emit(second);
  pushElseBranch();
  ExprBinaryImpl* above = makeGreater(a, zero);
  pushWhileStatement(above);
  ExprBinaryImpl* difference = makeSub(a, one);
  ExprAssignImpl* third = makeAssign(a, difference);
  emit(third);
  popForStatement();
  popIfStatement();
  blockStackPop();

  // The variables have no declared type and print as unknown; constants print their value with six
  // decimals even when the type is an integer.
  const std::string A = "(unknown)(a{id_" + id(a) + "})";
  const std::string ZERO = "(int32)(0.000000{id_" + id(zero) + "})";
  const std::string ONE = "(int32)(1.000000{id_" + id(one) + "})";
  // An operator is printed as its own "id := ..." entry ahead of its use, and the statement then
  // refers to it by identifier: y = a + 1 becomes the sum's entry followed by y assigned that
  // identifier. The while loop prints as a FOR whose init and step are absent.
  const std::string expected =
      "CFunction : \n"
      "ENV(" + id(&function->getScope()) + ")\n"
      "step : func void\nENV(" + id(&type->getParameters()) + ")\n\n\n"
      "BODY : \n"
      "\n" + id(sum) + " := (unknown)(" + A + " + " + ONE + ")"
      "\n(unknown)(y{id_" + id(y) + "}) =." + id(first) + " " + id(sum) +
      "\nIF(\n" + id(below) + " := (unknown)(" + A + " < " + ZERO + ") )\n"
      "\n   (unknown)(x{id_" + id(x) + "}) =." + id(second) + " " + ONE + "\n"
      "ELSE\n"
      "\n   FOR(\n   " + id(above) + " := (unknown)(" + A + " > " + ZERO + ") ;   )\n"
      "\n      " + id(difference) + " := (unknown)(" + A + " - " + ONE + ")"
      "\n      " + A + " =." + id(third) + " " + id(difference) + "\n"
      "\n   END\n"
      "\nEND\n"
      "\nEnd of BODY\n"
      "=== Symbol Table ===\n"
      "ENV(" + id(&function->getBody().getScope()) + ")\n"
      "\n=== End of Symbol Table ===\n";
  EXPECT_EQ(printed(function), expected);
  EXPECT_EQ(printed(unit), "TranslationUnit\n" + expected);
  EXPECT_EQ(blockStackDepth(), 0u);
}

TEST(StatementPrinting, EmptyPartsAndNullExpressions) {
  StatForImpl* loop = Factory::instance()->createStatForImpl();
  loop->setBody(makeStatComp());
  EXPECT_EQ(printed(loop), "\nFOR()\n\n\nEND\n");
  EXPECT_EQ(printed(makeStatExpr(nullptr)), "unknown obj");

  // An else branch that was opened but left empty is not printed, while the closing END still is.
  BodyGuard guard;
  pushIfStatement(makeVar("c"));
  pushElseBranch();
  popIfStatement();
  const std::string text = printed(guard.body());
  EXPECT_EQ(text.find("ELSE"), std::string::npos);
  EXPECT_NE(text.find("END"), std::string::npos);
}

// The function takes its name from the declaration in its own scope and its parameters from the
// declared type, so getParameters() is the very table inside that type.
TEST(CodeFunctions, NameParametersAndLookupInTheUnit) {
  TranslationUnit* unit = makeTranslationUnit();
  CFunction* function = makeCFunction(unit);
  FunctionType* type = makeFunctionType(builtIn(BuiltIn::Void));
  type->getParameters().declare("u", builtIn(BuiltIn::Double));
  function->getScope().declare("model_step", type);
  EXPECT_EQ(function->getName(), "model_step");
  EXPECT_EQ(function->getNameVariable(), function->getNameVariable());
  EXPECT_EQ(function->getParameters(), &type->getParameters());
  EXPECT_EQ(function->getBody().getScope().getParent(), &function->getScope());

  EXPECT_EQ(unit->findFunction("model_step"), nullptr);
  // A variable of the same name goes in first to show that findFunction() passes over items that
  // are not functions.
  unit->append(makeVar("model_step"));
  unit->append(function);
  EXPECT_EQ(unit->findFunction("model_step"), function);
  EXPECT_TRUE(unit->hasFunction("model_step"));
  EXPECT_FALSE(unit->hasFunction("Model_step"));
}

TEST(CodeFunctions, ResolveTypesMergesDuplicatesAndResolvesNames) {
  TranslationUnit* unit = makeTranslationUnit();
  CFunction* function = makeCFunction(unit);
  function->getScope().declare("f", makeFunctionType(builtIn(BuiltIn::Void)));
  SymbolTable& global = unit->getGlobalScope();
  // Links body to parameters to global, so that the type names are within reach of the function's
  // scopes.
  function->getParameters()->setParent(&global);
  function->getBody().getScope().setParent(function->getParameters());

  global.declare("real_T", builtIn(BuiltIn::Double));
  AggregateType* node = makeAggregateType("Node");
  // Node points back to itself through the name Node_T, so resolving must cope with a cycle.
  node->getMembers().declare("next", makePointerType(makeNamedType("Node_T", nullptr)));
  node->getMembers().declare("value", makeNamedType("real_T", nullptr));
  global.declare("Node_T", node);
  ExprConstImpl* initial = makeConst(3, builtIn(BuiltIn::Double));
  global.setValue("k", initial);
  // The value of k was set before any declaration and must survive the merge. Of the two
  // declarations the first, real_T, wins, and Int8 is dropped.
  global.declare("k", makeNamedType("real_T", nullptr));
  global.declare("k", builtIn(BuiltIn::Int8));
  global.declare("lost", makeNamedType("nowhere_T", nullptr));

  verboseFlag = 1;
  testing::internal::CaptureStdout();
  function->resolveTypes();
  verboseFlag = 0;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning: duplicate declaration detected k\n");

  const auto& declarations = global.getDeclarations();
  // Five declarations went in and the duplicate k is gone, leaving real_T, Node_T, k and lost in
  // their original order; k is thus at index 2.
  ASSERT_EQ(declarations.size(), 4u);
  EXPECT_EQ(declarations[2].first.text(), "k");
  EXPECT_EQ(declarations[2].second, builtIn(BuiltIn::Double));
  EXPECT_EQ(global.getValue("k"), initial);
  // A name that nothing declares keeps its entry, with a type that prints as unknown.
  EXPECT_EQ(printed(global.lookup("lost")), "unknown");
  EXPECT_EQ(node->getMemberType(1), builtIn(BuiltIn::Double));
  auto* next = static_cast<PointerType*>(node->getMemberType(0));
  // The pointer leads to the declared aggregate itself, not to a copy, which closes the cycle.
  EXPECT_EQ(next->getPointeeType(), node);
}

}  // namespace
