/*
 * Checks how Scalarize splits assignments over arrays and structs, mostly by comparing rendered
 * text. An expression is built over the names of a Variables object and put into a fresh compound,
 * and the pass runs on that compound with the same symbol table. The compound is changed in place,
 * so results are read back from it. Windows print as start:count:step: x[1:1:1] is element 1,
 * x[0:3:1] is three elements from 0. Where text can't show the outcome, the tests compare node
 * pointers, math modes and tags.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/init_comp.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/passes/scalarize.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_stages.h"
#include "host/include/host_exceptions.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::Renderer;

TObject* int32Type() { return builtInTypeFor(BuiltIn::Int32); }
ExpressionImpl* intConst(double value) { return makeConst(value, int32Type()); }

// The variables the cases use: scalars a, b, c; int arrays x, y of 3, z of
// 2, one of 1, none of 0, q of 4, n of a non-constant length N; structs s and
// t of S {a; b[2]}, o and p of Outer {inner: S; k}.
class Variables {
 public:
  // Cases refer to variables by name through makeVar, and the pass gets this scope beside the
  // tree, so a name needs its type declared here before a case can use it. The members of S are
  // declared a, then b, and a split assignment follows that order.
  Variables() : scope_(makeSymbolTable()) {
    for (const char* name : {"a", "b", "c"}) scope_->declare(name, int32Type());
    declareArray({"x", "y"}, 3);
    declareArray({"z"}, 2);
    declareArray({"one", "one2"}, 1);
    declareArray({"none", "none2"}, 0);
    declareArray({"q"}, 4);
    // The length is the variable N and not a number, so no element count can be worked out for n.
    // The test for the inspection error relies on that.
    scope_->declare("n", makeArrayType(int32Type(), makeVar("N")));
    AggregateType* inner = makeAggregateType("S");
    inner->getMembers().declare("a", int32Type());
    inner->getMembers().declare("b", makeArrayTypeOfSize(int32Type(), 2));
    AggregateType* outer = makeAggregateType("Outer");
    outer->getMembers().declare("inner", inner);
    outer->getMembers().declare("k", builtInTypeFor(BuiltIn::Double));
    // Kept so that an initialiser list can carry the very type object that s and t are declared
    // with.
    inner_ = inner;
    for (const char* name : {"s", "t"}) scope_->declare(name, inner);
    for (const char* name : {"o", "p"}) scope_->declare(name, outer);
  }

  SymbolTable* scope() const { return scope_; }
  AggregateType* structS() const { return inner_; }

 private:
  void declareArray(std::initializer_list<const char*> names, double length) {
    for (const char* name : names) scope_->declare(name, makeArrayTypeOfSize(int32Type(), length));
  }

  SymbolTable* scope_;
  AggregateType* inner_ = nullptr;
};

// A negative value wraps round: -1 becomes 2^64 - 1, which no array length used here reaches, so
// nothing is rolled.
std::uint64_t threshold(std::int64_t value) { return static_cast<std::uint64_t>(value); }

// The statement scalarised: the rendering of the compound that replaces it,
// or of the statement itself when it stays.
std::string scalarized(const Variables& variables, std::uint64_t rollThreshold, ExpressionImpl* expression,
                       TagHandler* handler = nullptr) {
  // The expression needs a compound around it, because that is where the pass puts its
  // replacement. A split statement is swapped for one nested compound and not spliced into the
  // root, so the root still holds one statement afterwards; even arrays of length 0 leave {} in
  // that place.
  StatCompImpl* root = makeStatComp();
  root->append(makeStatExpr(expression));
  makeScalarize(root, variables.scope(), rollThreshold, handler)->run();
  // EXPECT and not ASSERT: the ASSERT macros return without a value, which doesn't compile in a
  // function that returns a string.
  EXPECT_EQ(root->statements().size(), 1u);
  return Renderer()(root->statements().front());
}

ExpressionImpl* assign(const char* target, ExpressionImpl* value) { return makeAssign(makeVar(target), value); }
ExpressionImpl* assign(const char* target, const char* value) { return assign(target, makeVar(value)); }

InitComp* initList(const std::vector<ExpressionImpl*>& elements, TObject* type) {
  InitComp* list = makeInitComp();
  for (ExpressionImpl* element : elements) list->appendOperand(element);
  // The type decides how the operands are read: as elements under an array type, as member values
  // in declaration order under a struct type.
  list->setType(type);
  return list;
}

struct ScalarizeCase {
  std::string name;
  std::int64_t rollThreshold;
  // Gets the test's Variables so that a case can take types from them, such as the declared type
  // of q or structS().
  std::function<ExpressionImpl*(const Variables&)> build;
  std::string expected;
};

// An array of length n is rolled into one window when n is above 1 and the threshold is not above
// n, compared as unsigned numbers; otherwise it becomes n statements. With length 3, threshold 3
// gives the single window x[0:3:1], and threshold 4 gives x[0:1:1], x[1:1:1] and x[2:1:1]. Length
// 1 is unrolled even at threshold 0. In a struct the rule is applied to an array member by its own
// length, while a scalar member gives a plain assignment.
TEST(Scalarize, AssignmentsAreRolledOrUnrolledByTheThreshold) {
  const std::vector<ScalarizeCase> cases = {
      {"scalars stay one statement", 5, [](const Variables&) { return assign("a", "b"); }, "a = b;"},
      {"below the threshold: one statement per element", 5, [](const Variables&) { return assign("x", "y"); },
       "{x[0:1:1] = y[0:1:1]; x[1:1:1] = y[1:1:1]; x[2:1:1] = y[2:1:1];}"},
      {"threshold equal to the length rolls", 3, [](const Variables&) { return assign("x", "y"); },
       "{x[0:3:1] = y[0:3:1];}"},
      {"threshold one above the length unrolls", 4, [](const Variables&) { return assign("x", "y"); },
       "{x[0:1:1] = y[0:1:1]; x[1:1:1] = y[1:1:1]; x[2:1:1] = y[2:1:1];}"},
      {"threshold 0 rolls two elements", 0, [](const Variables&) { return assign("z", makeVar("z")); },
       "{z[0:2:1] = z[0:2:1];}"},
      {"one element is always unrolled", 0, [](const Variables&) { return assign("one", "one2"); },
       "{one[0:1:1] = one2[0:1:1];}"},
      {"a negative threshold rolls nothing", -1, [](const Variables&) { return assign("z", makeVar("z")); },
       "{z[0:1:1] = z[0:1:1]; z[1:1:1] = z[1:1:1];}"},
      {"arrays of length 0 leave an empty compound", 0, [](const Variables&) { return assign("none", "none2"); },
       "{}"},
      {"a scalar is repeated for every element", 5, [](const Variables&) { return assign("x", "c"); },
       "{x[0:1:1] = c; x[1:1:1] = c; x[2:1:1] = c;}"},
      {"operators are rebuilt element-wise", 5,
       [](const Variables&) { return assign("z", makeAdd(makeVar("z"), makeVar("c"))); },
       "{z[0:1:1] = (z[0:1:1] + c); z[1:1:1] = (z[1:1:1] + c);}"},
      {"structs split into leaf members, the array member unrolled", 5,
       [](const Variables&) { return assign("s", "t"); },
       "{s.a = t.a; s.b[0:1:1] = t.b[0:1:1]; s.b[1:1:1] = t.b[1:1:1];}"},
      {"structs split into leaf members, the array member rolled", 2,
       [](const Variables&) { return assign("s", "t"); }, "{s.a = t.a; s.b[0:2:1] = t.b[0:2:1];}"},
      {"nested structs split down to their leaves", 2, [](const Variables&) { return assign("o", "p"); },
       "{o.inner.a = p.inner.a; o.inner.b[0:2:1] = p.inner.b[0:2:1]; o.k = p.k;}"},
      {"an initialiser of constants rolls into a constant vector", 2,
       [](const Variables& v) {
         // Length 4 against threshold 2 rolls, so the list turns into one vector that the window
         // [0:4:1] subscripts. The list takes its type from the declaration of q, which is where
         // the length 4 comes from.
         return assign("q", initList({intConst(1), intConst(2), intConst(3), intConst(4)},
                                     static_cast<TObject*>(v.scope()->lookup("q"))));
       },
       "{q[0:4:1] = [ 1 2 3 4 ][0:4:1];}"},
      {"an initialiser below the threshold is assigned element by element", 5,
       [](const Variables& v) {
         // The same list with 4 below 5: no vector is made, and the operand at position i becomes
         // the value of element i.
         return assign("q", initList({intConst(1), intConst(2), intConst(3), intConst(4)},
                                     static_cast<TObject*>(v.scope()->lookup("q"))));
       },
       "{q[0:1:1] = 1:i32; q[1:1:1] = 2:i32; q[2:1:1] = 3:i32; q[3:1:1] = 4:i32;}"},
      {"a struct initialiser gives each member its value", 5,
       [](const Variables& v) {
         // The nested list pairs with the array member b and has its own array type of length 2.
         // Being below the threshold, it is taken apart into s.b[0:1:1] = 8 and s.b[1:1:1] = 9.
         return assign("s", initList({intConst(7), initList({intConst(8), intConst(9)},
                                                            makeArrayTypeOfSize(int32Type(), 2))},
                                     v.structS()));
       },
       "{s.a = 7:i32; s.b[0:1:1] = 8:i32; s.b[1:1:1] = 9:i32;}"},
      {"a constant takes the value its member's type holds", 5,
       [](const Variables& v) {
         // 7.9 is a double going into the int32 member a, so the fraction is cut off and 7:i32
         // comes out. 300 fits an int32 and stays as it is.
         return assign("s", initList({makeConst(7.9, builtInTypeFor(BuiltIn::Double)),
                                      initList({intConst(300), intConst(9)}, makeArrayTypeOfSize(int32Type(), 2))},
                                     v.structS()));
       },
       "{s.a = 7:i32; s.b[0:1:1] = 300:i32; s.b[1:1:1] = 9:i32;}"},
      {"a constant vector below the threshold becomes its constants", 5,
       [](const Variables&) {
         // Length 3 is below 5, so the values are taken out of the vector and appear as single
         // typed constants, with no subscript left on the right.
         return assign("x", makeConstVector({1, 2, 3}, makeArrayTypeOfSize(int32Type(), 3)));
       },
       "{x[0:1:1] = 1:i32; x[1:1:1] = 2:i32; x[2:1:1] = 3:i32;}"},
      {"a constant vector at the threshold is subscripted whole", 3,
       [](const Variables&) {
         // Here 3 reaches the threshold, so the vector stays in one piece and gets the same window
         // as the target.
         return assign("x", makeConstVector({1, 2, 3}, makeArrayTypeOfSize(int32Type(), 3)));
       },
       "{x[0:3:1] = [ 1 2 3 ][0:3:1];}"},
      {"a ranged variable yields its elements from its start", 5,
       [](const Variables&) { return assign("z", makeRangedVar(makeVar("y"), 1, 2)); },
       "{z[0:1:1] = y[1:1:1]; z[1:1:1] = y[2:1:1];}"},
      {"a ranged variable at the threshold is one window", 2,
       [](const Variables&) { return assign("z", makeRangedVar(makeVar("y"), 1, 2)); },
       "{z[0:2:1] = y[1:2:1];}"},
      {"a ranged call-argument value subscripts what the call writes", 5,
       [](const Variables&) {
         // The subscript goes onto the written operand inside FV, and the last field names the
         // part. With start 0 and count 2, the first statement has y[0:1:1] with [0], the second
         // y[1:1:1] with [1].
         ExpressionImpl* written = makeFuncVar(makeVar("y"), 1, makeFuncCall("f", {}));
         return assign("z", makeRangedVar(written, 0, 2));
       },
       "{z[0:1:1] = FV(y[0:1:1],1,[0]); z[1:1:1] = FV(y[1:1:1],1,[1]);}"},
      // Each part of what a call writes keeps the element or member it is,
      // so that the parts stay apart once the call replaces the operand.
      {"the value a call writes into an array is taken element by element", 5,
       [](const Variables&) { return assign("z", makeFuncVar(makeVar("z"), 1, makeFuncCall("f", {}))); },
       "{z[0:1:1] = FV(z[0:1:1],1,[0]); z[1:1:1] = FV(z[1:1:1],1,[1]);}"},
      {"the value a call writes into a structure is taken member by member", 5,
       [](const Variables&) { return assign("t", makeFuncVar(makeVar("t"), 0, makeFuncCall("f", {}))); },
       "{t.a = FV(t.a,0,.a); t.b[0:1:1] = FV(t.b[0:1:1],0,.b[0]); t.b[1:1:1] = FV(t.b[1:1:1],0,.b[1]);}"},
      {"a ranged scalar is its base", 5,
       [](const Variables&) { return assign("a", makeRangedVar(makeVar("b"), 0, 1)); }, "{a = b;}"},
      {"an index triple operand is kept when its sibling expands", 5,
       [](const Variables&) { return assign("z", makeIndex(0, 2, 1)); },
       "{z[0:1:1] = 0:2:1; z[1:1:1] = 0:2:1;}"},
      {"calls and conditionals are taken whole", 5,
       [](const Variables&) { return assign("a", makeCond(makeVar("c"), makeFuncCall("g", {makeVar("x")}), makeVar("b"))); },
       "a = (c ? g(x) : b);"},
  };
  // One symbol table serves all the cases, but expressions are built anew for each one, since the
  // pass rewrites the tree it is given.
  Variables variables;
  for (const ScalarizeCase& c : cases) {
    EXPECT_EQ(scalarized(variables, threshold(c.rollThreshold), c.build(variables)), c.expected) << c.name;
  }
}

TEST(Scalarize, StatementsInsideIfsAndLoopsAreScalarised) {
  Variables variables;
  StatCompImpl* root = makeStatComp();
  // The condition is an array of two elements, so it has to be split just like a statement.
  StatIfImpl* branch = Factory::instance()->createStatIfImpl(makeVar("z"));
  StatCompImpl* then = makeStatComp();
  then->append(makeStatExpr(assign("z", makeVar("z"))));
  branch->setThen(then);
  root->append(branch);
  makeScalarize(root, variables.scope(), 5, nullptr)->run();
  // The condition changes kind, from an expression to a compound of two reads. Whoever reads it
  // after this pass can't assume that it is still an expression.
  ASSERT_EQ(branch->getCondition()->getKind(), Kind::StatComp);
  EXPECT_EQ(Renderer()(branch->getCondition()), "{z[0:1:1]; z[1:1:1];}");
  // The outer braces are the then-compound; the inner ones are the compound that took the place of
  // its single assignment.
  EXPECT_EQ(Renderer()(branch->getThen()), "{{z[0:1:1] = z[0:1:1]; z[1:1:1] = z[1:1:1];}}");
}

// What needs no splitting is not copied: a scalar statement keeps its
// place, and in a statement that splits, an operand without arrays or
// structs is the same node in every element.
TEST(Scalarize, WhatStaysScalarIsKeptNotCopied) {
  Variables variables;
  StatCompImpl* root = makeStatComp();
  StatExprImpl* scalar = makeStatExpr(assign("a", "b"));
  // The pointer is kept because equal text would not tell a shared node from a copy.
  ExpressionImpl* product = makeMul(makeVar("a"), makeVar("b"));
  root->append(scalar);
  root->append(makeStatExpr(assign("z", makeAdd(makeVar("z"), product))));
  makeScalarize(root, variables.scope(), 5, nullptr)->run();
  ASSERT_EQ(root->statements().size(), 2u);
  EXPECT_EQ(root->statements().front(), scalar);
  EXPECT_EQ(Renderer()(root->statements().back()), "{z[0:1:1] = (z[0:1:1] + (a * b)); z[1:1:1] = (z[1:1:1] + (a * b));}");
  for (StatementImpl* element : *root->statements().back()->getStatements()) {
    // Operand 1 of the assignment is its value, and operand 1 of that sum is the product. Both
    // elements point to the one product node, so a change made to it through one element shows in
    // the other too.
    ExpressionImpl* sum = static_cast<StatExprImpl*>(element)->getExpression()->getOperand(1);
    EXPECT_EQ(sum->getOperand(1), product);
  }
}

TEST(Scalarize, AnArrayWithoutAConstantLengthStopsTheInspection) {
  Variables variables;
  // Two ways to meet an unknown length: a variable whose array type has length N, and a list whose
  // own type has it. The list holds one operand, yet that count does not stand in for the missing
  // length. The target a is a scalar, so the error comes from the right-hand side.
  for (ExpressionImpl* expression :
       {assign("a", "n"), assign("a", initList({intConst(1)}, makeArrayType(int32Type(), makeVar("N"))))}) {
    StatCompImpl* root = makeStatComp();
    root->append(makeStatExpr(expression));
    try {
      makeScalarize(root, variables.scope(), 5, nullptr)->run();
      ADD_FAILURE() << "no error";
    } catch (const zb::except::IUserException& error) {
      EXPECT_EQ(std::string(error.GetMessageID()), "Dorva:dorva:ERROR_UNSUPPORTED_STAT_EXPR");
    }
  }
}

TEST(Scalarize, ARolledInitialiserLeavesOutWhatIsNotConstantWithAWarning) {
  Variables variables;
  TObject* type = static_cast<TObject*>(variables.scope()->lookup("q"));
  // Turned on for the run that should print the warning and set back to 0 below, so that later
  // tests don't inherit it.
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  const std::string text = scalarized(
      variables, 2, assign("q", initList({intConst(1), makeVar("b"), intConst(3), makeNegate(intConst(4))}, type)));
  const std::string output = testing::internal::GetCapturedStdout();
  verboseFlag = 0;
  // The variable b drops out, while the negation of 4 counts as a constant and appears as -4. The
  // text shows a vector because length 4 is over the threshold of 2.
  EXPECT_EQ(text, "{q[0:4:1] = [ 1 3 -4 ][0:4:1];}");
  // Searching backwards from position 0 can match at the very start only, so the output has to
  // begin with the warning.
  EXPECT_EQ(output.rfind("warning: unsupported init", 0), 0u) << output;
}

TEST(Scalarize, ClonesKeepTheMathModeAndNewNodesAreTaggedScalarize) {
  Variables variables;
  CodeTagHandler handler;
  ExpressionImpl* value = makeVar("y");
  // y is tagged before the run. The subscripts and index triples checked below don't exist yet, so
  // their tags must come from the pass.
  handler.tagAllExpressions(value, nullptr);
  ExpressionImpl* assignment = assign("x", value);
  // Set on the whole assignment before it is split. Length 3 is below the threshold of 5, so three
  // assignments replace it, and all of them must carry both settings.
  setMathMode(assignment, MathMode{Rounding::Zero, 1});
  StatCompImpl* root = makeStatComp();
  root->append(makeStatExpr(assignment));
  makeScalarize(root, variables.scope(), 5, &handler)->run();

  const auto* compound = static_cast<StatCompImpl*>(root->statements().front());
  ASSERT_EQ(compound->statements().size(), 3u);
  for (const StatementImpl* statement : compound->statements()) {
    ExpressionImpl* element = static_cast<const StatExprImpl*>(statement)->getExpression();
    EXPECT_EQ(getMathMode(element).saturation, 1);
    EXPECT_EQ(getMathMode(element).roundingMode, Rounding::Zero);
    ExpressionImpl* read = element->getOperand(1);
    // ASSERT, because the next line dereferences the tag.
    ASSERT_NE(handler.getTagFor(read), nullptr);
    EXPECT_EQ(handler.getTagFor(read)->getStage(), transformStageId("Scalarize"));
    EXPECT_EQ(handler.getTagFor(read->getOperand(1))->getStage(), transformStageId("Scalarize"));
  }
}

}  // namespace
