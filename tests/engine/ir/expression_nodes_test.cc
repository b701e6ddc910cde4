/*
 * Checks the IR nodes that the creator functions build: their kinds, names, identifiers and
 * operand storage, and then the functions that read node trees to find paths, root variables,
 * normal forms and index ranges. Many tests run a table of cases, often with a lambda per row so
 * that the nodes are built inside the loop under that row's trace. The identifier counter, the
 * verbose flag and the message raiser are shared between tests. A test that sets the flag or the
 * raiser therefore puts it back, while the counter only moves forward.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/factory.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/init_comp.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/location_forms.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/verbose.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;
using dorva_test::printed;

// A row holds a function, not a node, so a creator that fails does so inside the loop, where the
// trace names the row.
struct KindCase {
  NodeKind kind;
  const char* name;
  std::function<LObject*()> make;
};

TEST(NodeKinds, EveryCreatorMakesItsKindWithItsName) {
  auto x = [] { return makeVar("x"); };
  auto y = [] { return makeVar("y"); };
  TObject* int32 = builtIn(BuiltIn::Int32);
  // Kinds are written as bare numbers to pin their values: inserting or reordering a kind constant
  // makes rows fail even if all code using the constants still agrees. Numbers 15 and 28 have no
  // row here.
  const KindCase cases[] = {
      {5, "==", [&] { return makeEqual(x(), y()); }},
      {6, "!=", [&] { return makeNotEqual(x(), y()); }},
      {7, ">=", [&] { return makeGreaterEqual(x(), y()); }},
      {8, ">", [&] { return makeGreater(x(), y()); }},
      {9, "<=", [&] { return makeLessEqual(x(), y()); }},
      {10, "<", [&] { return makeLess(x(), y()); }},
      {11, "+", [&] { return makeAdd(x(), y()); }},
      {12, "-", [&] { return makeSub(x(), y()); }},
      {13, "*", [&] { return makeMul(x(), y()); }},
      {14, "/", [&] { return makeDiv(x(), y()); }},
      {16, "<<", [&] { return makeShiftLeft(x(), y()); }},
      {17, ">>", [&] { return makeShiftRight(x(), y()); }},
      {18, "&", [&] { return makeBitAnd(x(), y()); }},
      {19, "^", [&] { return makeBitXor(x(), y()); }},
      {20, "|", [&] { return makeBitOr(x(), y()); }},
      {21, "AND", [&] { return makeLogicalAnd(x(), y()); }},
      {22, "OR", [&] { return makeLogicalOr(x(), y()); }},
      {23, "[]", [&] { return makeSubscript(x(), y()); }},
      {24, "=", [&] { return makeAssign(x(), y()); }},
      {25, "+", [&] { return makeUnaryPlus(x()); }},
      {26, "-", [&] { return makeNegate(x()); }},
      {27, "!", [&] { return makeNot(x()); }},
      {29, "&", [&] { return makeAddressOf(x()); }},
      {30, "*", [&] { return makeDeref(x()); }},
      {31, "cast", [&] { return makeCast(x(), int32); }},
      {32, "abs", [&] { return makeAbs(x()); }},
      {33, "cond", [&] { return makeCond(x(), y(), x()); }},
      {34, "func", [&] { return makeFuncCall("f", {x()}); }},
      {35, "bzfunc", [&] { return makeBZFuncCall("bz_min", {x(), y()}); }},
      {36, "FuncVar", [&] { return makeFuncVar(x(), 1, makeFuncCall("f", {})); }},
      {37, "RangedVar", [&] { return makeRangedVar(x(), 0, 2); }},
      {38, "Index", [&] { return makeIndex(0, 1, 1); }},
      {39, "var", [&] { return x(); }},
      {40, "nop", [&] { return makeNop(); }},
      {41, "const", [&] { return makeConst(1, int32); }},
      {42, "const_vector", [&] { return makeConstVector({1, 2}, int32); }},
      {43, "->", [&] { return makeArrow(x(), "f"); }},
      {44, ".", [&] { return makeDot(x(), "f"); }},
      {45, "phi", [&] { return makePhi(); }},
      {46, "phi_opnd", [&] { return makePhiOpnd(x(), nullptr); }},
      {47, "ctrl", [&] { return makeCtrl(x(), Branch::True); }},
      {48, "seg", [&] { return makeSeg(); }},
      {49, "seg_opnd", [&] { return makeSegOpnd(x(), 0, 1); }},
      {50, "stat_expr", [&] { return makeStatExpr(x()); }},
      {51, "stat_comp", [&] { return makeStatComp(); }},
      {52, "If", [&] { return Factory::instance()->createStatIfImpl(x()); }},
      {53, "For", [&] { return Factory::instance()->createStatForImpl(); }},
      {54, "TranslationUnit", [&] { return makeTranslationUnit(); }},
      {55, "InitComp", [&] { return makeInitComp(); }},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    LObject* node = c.make();
    EXPECT_EQ(node->getKind(), c.kind);
    // Names alone cannot tell kinds apart: "+" is both 11 and 25, "-" both 12 and 26, "*" both 13
    // and 30, "&" both 18 and 29. That is why the number is compared as well.
    EXPECT_EQ(nodeKindName(node), c.name);
    // The classes are ranges of kind numbers with one exception: InitComp, 55, is an expression
    // although it lies past the statements, 50 to 53. TranslationUnit, 54, is neither. Subscript,
    // 23, and assignment, 24, take two operands but do not count as binary.
    EXPECT_EQ(node->isExpression(), c.kind < 50 || c.kind == 55);
    EXPECT_EQ(node->isStatement(), c.kind >= 50 && c.kind <= 53);
    EXPECT_EQ(node->isBinary(), c.kind >= 5 && c.kind <= 22);
  }
  // These kinds are looked up by number alone, without a node.
  EXPECT_EQ(nodeKindName(Kind::MemberOperator), ".");
  EXPECT_EQ(nodeKindName(Kind::Complement), "^");
  EXPECT_EQ(nodeKindName(Kind::Function), "Full_Function");
  EXPECT_EQ(nodeKindName(4), "");
  EXPECT_EQ(nodeKindName(57), "");
}

TEST(NodeKinds, KindAndIdentifierKeepApartInTheirSharedWord) {
  // Identifiers past 32 bits, next to kinds at both ends of their range.
  objectIdCounter += std::uint64_t{1} << 33;
  const std::uint64_t before = objectIdCounter;
  ExprBinaryImpl* low = makeBinary(makeVar("a"), makeVar("b"), Kind::Equal);
  StatementImpl* high = Factory::instance()->createStatForImpl();
  // Operands are created before the node that takes them, so low lies more than one step above
  // before. Strict growth up to the counter shows that neither the kind nor the large offset
  // disturbs the identifier.
  EXPECT_GT(low->id(), before);
  EXPECT_GT(high->id(), low->id());
  EXPECT_LE(high->id(), objectIdCounter);
  EXPECT_EQ(low->getKind(), Kind::Equal);
  EXPECT_EQ(high->getKind(), Kind::StatFor);

  // A copy takes identifier and kind; an assignment only the kind.
  ExprBinaryImpl copy(*low);
  // After a copy two node objects carry the same identifier, so it is not a unique key once nodes
  // are copied by value.
  EXPECT_EQ(copy.id(), low->id());
  EXPECT_EQ(copy.getKind(), Kind::Equal);
  ExprBinaryImpl other(makeVar("c"), makeVar("d"), Kind::Div);
  const std::uint64_t otherId = other.id();
  other = copy;
  // The target keeps the identifier it was created with, while its kind changes from Div to Equal.
  EXPECT_EQ(other.id(), otherId);
  EXPECT_EQ(other.getKind(), Kind::Equal);
}

TEST(NodeKinds, LeavesKeepNoOperandList) {
  TObject* int32 = builtIn(BuiltIn::Int32);
  ExpressionImpl* leaves[] = {makeVar("x"), makeNop(), makeConst(1, int32),
                              makeConstVector({1, 2}, int32), makeIndex(0, 1, 1)};
  for (ExpressionImpl* leaf : leaves) {
    SCOPED_TRACE(nodeKindName(leaf));
    EXPECT_FALSE(leaf->keepsOperands());
    EXPECT_EQ(leaf->getOperandCount(), 0u);
    // Asking a leaf for an operand it does not have answers null instead of reading past the end.
    EXPECT_EQ(leaf->getOperand(0), nullptr);
    EXPECT_TRUE(leaf->getOperands().empty());
    EXPECT_EQ(leaf->clone()->getOperandCount(), 0u);
    // The empty list a leaf answers with is shared: clearing it is harmless,
    // growing it is refused.
    leaf->getOperands().clear();
    EXPECT_THROW(leaf->appendOperand(makeVar("y")), std::logic_error);
    EXPECT_TRUE(leaf->getOperands().empty());
  }
  // A new leaf must still report no operands after the refused appends above, since a stray
  // element in the shared list would show up in every leaf.
  EXPECT_EQ(makeVar("z")->getOperandCount(), 0u);

  // Every other kind keeps a list, even an empty one that grows later.
  ExpressionImpl* seg = makeSeg();
  EXPECT_TRUE(seg->keepsOperands());
  seg->appendOperand(makeVar("a"));
  ASSERT_EQ(seg->getOperandCount(), 1u);
  EXPECT_EQ(printed(seg->getOperand(0)), printed(seg->getOperands().front()));
  // The segment grew a list of its own, so a leaf made afterwards still counts zero.
  EXPECT_EQ(makeVar("b")->getOperandCount(), 0u);

  // Where the operands are is told by the kind, so an operator node may not
  // take a leaf's kind.
  EXPECT_THROW(ExprBinaryImpl(makeVar("a"), makeVar("b"), Kind::Var), std::logic_error);
  EXPECT_THROW(ExprUnaryImpl(makeVar("a"), Kind::Const), std::logic_error);
}

TEST(NodeKinds, SaturatingNodesCarryTheMarkInTheirName) {
  ExprBinaryImpl* marked = makeSub(makeVar("a"), makeVar("b"));
  ExprBinaryImpl* plain = makeSub(makeVar("a"), makeVar("b"));
  // The 1 is the saturation setting; the rounding mode leaves no trace in the name.
  setMathMode(marked, MathMode{Rounding::Zero, 1});
  EXPECT_EQ(nodeKindName(marked), "-.sat_on");
  // The mark belongs to the single node, not to the kind: another Sub node keeps the bare name.
  EXPECT_EQ(nodeKindName(plain), "-");
  // Clearing saturation removes the suffix at once, because the name follows the node's current
  // mode.
  setSaturation(marked, 0);
  EXPECT_EQ(nodeKindName(marked), "-");
}

// Each row sets at most one flag. Sub, 12, and Div, 14, belong to no group, and isCommutative() is
// true just for Add and Mul here: it answers false for == and for the bitwise & and |, although
// swapping their operands would give the same value.
TEST(NodeKinds, KindTestsOfTwoOperandNodes) {
  struct Row {
    NodeKind kind;
    bool equality, ordering, commutative, bitwise, logical;
  };
  const Row rows[] = {
      {5, true, false, false, false, false},  {6, true, false, false, false, false},
      {7, false, true, false, false, false},  {10, false, true, false, false, false},
      {11, false, false, true, false, false}, {12, false, false, false, false, false},
      {13, false, false, true, false, false}, {14, false, false, false, false, false},
      {18, false, false, false, true, false}, {20, false, false, false, true, false},
      {21, false, false, false, false, true}, {22, false, false, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    ExprBinaryImpl* node = makeBinary(makeVar("a"), makeVar("b"), row.kind);
    EXPECT_EQ(node->isEquality(), row.equality);
    EXPECT_EQ(node->isOrdering(), row.ordering);
    EXPECT_EQ(node->isCommutative(), row.commutative);
    EXPECT_EQ(node->isBitwise(), row.bitwise);
    EXPECT_EQ(node->isLogical(), row.logical);
  }
}

// A null path means that the path text is not checked for that row. The steps field counts the
// nodes from just above the root variable up to and including the expression itself.
struct PathCase {
  const char* what;
  std::function<ExpressionImpl*()> make;
  const char* path;
  const char* root;
  std::size_t steps;
  bool variableOrMembers;
};

TEST(LValuePaths, PathsAndRootVariables) {
  TObject* int32 = builtIn(BuiltIn::Int32);
  // Index nodes take start, count and stride, but a path shows the last position, start + count -
  // 1. So (2, 3, 1) gives "2:4", and (1, 4, 2) gives "1:2:4" with the stride in the middle. For
  // "a.b->c" the steps are the dot and the arrow, which makes 2, with a as the root. Only
  // variables and member chains set the last flag; one subscript or dereference anywhere clears
  // it.
  const PathCase cases[] = {
      {"variable", [] { return makeVar("x"); }, "x", "x", 0, true},
      {"member chain", [] { return makeArrow(makeDot(makeVar("a"), "b"), "c"); }, "a.b->c", "a", 2, true},
      {"constant subscript", [=] { return makeSubscript(makeVar("x"), makeConst(2, int32)); },
       "x[2]", "x", 1, false},
      {"variable subscript", [] { return makeSubscript(makeVar("a"), makeVar("i")); }, "a[i]", "a", 1, false},
      {"member of an element",
       [] { return makeDot(makeSubscript(makeVar("a"), makeVar("i")), "f"); }, "a[i].f", "a", 2, false},
      {"member of a dereference", [] { return makeDot(makeDeref(makeVar("p")), "f"); }, "*p.f", "p", 2, false},
      {"dereference", [] { return makeDeref(makeVar("p")); }, "*p", "p", 1, false},
      {"range subscript", [] { return makeSubscript(makeVar("x"), makeIndex(2, 3, 1)); },
       "x[2:4]", "x", 1, false},
      {"strided range", [] { return makeSubscript(makeVar("x"), makeIndex(1, 4, 2)); },
       "x[1:2:4]", "x", 1, false},
      {"cast and address-of", [=] { return makeCast(makeAddressOf(makeVar("v")), int32); }, nullptr,
       "v", 2, false},
      {"call argument value",
       [] { return makeFuncVar(makeDeref(makeVar("q")), 2, makeFuncCall("f", {})); }, nullptr, "q", 2, false},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpressionImpl* expression = c.make();
    if (c.path != nullptr) {
      EXPECT_EQ(identifierPathOf(expression), c.path);
    }
    EXPECT_EQ(isVariableOrMemberPath(expression), c.variableOrMembers);
    std::deque<ExpressionImpl*> steps;
    EXPECT_EQ(statementIdentifier(expression, steps), c.root);
    ASSERT_EQ(steps.size(), c.steps);
    // A bare variable is its own root and leaves the list empty, so back() may only be read when
    // there are steps.
    if (!steps.empty()) {
      EXPECT_EQ(steps.back(), expression);
    }
  }
  std::string suffix = "_tail";
  // The path is put in front of the text already in the string, which lets callers build a path
  // from its end towards its root.
  identifierPath(makeConst(0.5, int32), suffix);
  EXPECT_EQ(suffix, "0.5_tail");
  // Constants are written with 17 significant digits, enough to tell any two doubles apart, so 0.1
  // shows its rounding. The Int32 type does not cut the value to an integer.
  EXPECT_EQ(identifierPathOf(makeConst(0.1, int32)), "0.10000000000000001");
  ExpressionImpl* sum = makeAdd(makeVar("a"), makeVar("b"));
  // A subscript that is a computed expression appears in its printed form between the brackets.
  EXPECT_EQ(identifierPathOf(makeSubscript(makeVar("x"), sum)), "x[" + printed(sum) + "]");
}

// One location written several ways has one form: the access path of the
// form each way gives, or "=" where the node is in the form already.
TEST(LocationForms, EachWayOfNamingALocationHasOneForm) {
  TObject* real = builtIn(BuiltIn::Double);
  // The type is set by hand because the normal form depends on whether the base is a pointer or an
  // array; a variable without a known type is left as it is.
  const auto typed = [](const char* name, TObject* type) {
    ExpressionImpl* variable = makeVar(name);
    variable->setType(type);
    return variable;
  };
  TObject* pointer = makePointerType(real);
  TObject* array = makeArrayTypeOfSize(real, 3);
  // Pointers and arrays go opposite ways: p[0] turns into *p, but *a turns into a[0], so each
  // location ends with one spelling. The expression (&a[0])[i] folds to a[i] because the address
  // is that of the first element. From &a[1] the same fold would name the wrong element, so that
  // node stays.
  const struct {
    const char* what;
    std::function<ExpressionImpl*()> make;
    const char* form;
  } cases[] = {
      {"&*p", [&] { return makeAddressOf(makeDeref(typed("p", pointer))); }, "p"},
      {"*&x", [&] { return makeDeref(makeAddressOf(makeDot(typed("s", real), "f"))); }, "s.f"},
      {"p[0] of a pointer", [&] { return makeSubscript(typed("p", pointer), makeConst(0, real)); }, "*p"},
      {"a[0] of an array", [&] { return makeSubscript(typed("a", array), makeConst(0, real)); }, "="},
      {"p[1] of a pointer", [&] { return makeSubscript(typed("p", pointer), makeConst(1, real)); }, "="},
      {"p[i] of a pointer", [&] { return makeSubscript(typed("p", pointer), makeVar("i")); }, "="},
      {"(&x)[0]", [&] { return makeSubscript(makeAddressOf(typed("x", real)), makeConst(0, real)); }, "x"},
      {"(&a[0])[i]", [&] { return makeSubscript(makeAddressOf(makeSubscript(typed("a", array), makeConst(0, real))),
                                                makeVar("i")); }, "a[i]"},
      {"(&a[1])[i]", [&] { return makeSubscript(makeAddressOf(makeSubscript(typed("a", array), makeConst(1, real))),
                                                makeVar("i")); }, "="},
      {"*a of an array", [&] { return makeDeref(typed("a", array)); }, "a[0]"},
      {"*p", [&] { return makeDeref(typed("p", pointer)); }, "="},
      {"*q, q of no known type", [&] { return makeDeref(makeVar("q")); }, "="},
      {"&x", [&] { return makeAddressOf(typed("x", real)); }, "="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpressionImpl* node = c.make();
    ExpressionImpl* form = locationNormalForm(node);
    if (std::string(c.form) == "=") {
      // An unchanged location must come back as the very same node; an equal copy would fail here.
      EXPECT_EQ(form, node);
    } else {
      EXPECT_EQ(identifierPathOf(form), c.form);
    }
  }
}

TEST(LValuePaths, StepsRunFromTheRootOutward) {
  ExprDerefImpl* deref = makeDeref(makeVar("p"));
  ExprDotImpl* member = makeDot(deref, "f");
  std::deque<ExpressionImpl*> steps;
  EXPECT_EQ(statementIdentifier(member, steps), "p");
  // The dereference comes first because it is applied to the root first. The variable p itself is
  // not in the list; it is reported through the returned name.
  EXPECT_EQ(steps, (std::deque<ExpressionImpl*>{deref, member}));
  std::deque<ExpressionImpl*> none;
  // A Nop as the base ends the walk without an error, unlike the constant and the sum in the next
  // test.
  EXPECT_EQ(statementIdentifier(makeSubscript(makeNop(), makeVar("i")), none), "");
}

// Covers two ways of having no root: a bare constant, and a subscript whose base is a sum of two
// variables, neither of which can be chosen.
TEST(LValuePaths, NoRootVariableIsAMessageIdentifiedError) {
  ExprConstImpl* constant = makeConst(3, builtIn(BuiltIn::Int32));
  for (ExpressionImpl* expression :
       {static_cast<ExpressionImpl*>(constant), static_cast<ExpressionImpl*>(makeSubscript(
                                                    makeAdd(makeVar("a"), makeVar("b")), makeVar("i")))}) {
    std::deque<ExpressionImpl*> steps;
    try {
      statementIdentifier(expression, steps);
      // Without this line the test would pass when nothing is thrown, since all the checks sit in
      // the catch block.
      ADD_FAILURE() << "no error raised";
    } catch (const IrError& error) {
      EXPECT_EQ(error.message(), IrMessage::UnsupportedStatExpr);
      EXPECT_EQ(std::string(irMessageName(error.message())), "ERROR_UNSUPPORTED_STAT_EXPR");
      // Searching backwards from position 0 can match only at the start, so this is a prefix test;
      // the rest of the message is left open.
      EXPECT_EQ(std::string(error.what()).rfind("can not get identifier for expression ", 0), 0u);
    }
  }
}

TEST(LValuePaths, InstalledRaiserReceivesTheMessage) {
  // The string is static so that the lambda, which captures nothing, can still write to it.
  static std::string seen;
  setIrMessageRaiser([](IrMessage, const std::string& text) {
    seen = text;
    // The raiser throws an exception of its own type, and that one reaches the caller in place of
    // IrError.
    throw std::runtime_error("host error");
  });
  std::deque<ExpressionImpl*> steps;
  ExprConstImpl* constant = makeConst(3, builtIn(BuiltIn::Int32));
  EXPECT_THROW(statementIdentifier(constant, steps), std::runtime_error);
  // The raiser outlives the test unless it is reset, and later tests that expect IrError would
  // then see the wrong exception.
  setIrMessageRaiser(nullptr);
  EXPECT_EQ(seen, "can not get identifier for expression " + printed(constant));
}

TEST(LValuePaths, ConstantIndexRanges) {
  struct Case {
    ExpressionImpl* index;
    IndexRange expected;
  };
  // A constant counts as a range of one element, so 4.0 gives start 4 and count 1. Starts are
  // unsigned, so -1 wraps to the largest 64-bit value instead of being refused. A stride of 2 or a
  // variable index gives an invalid range with start and count zero.
  const Case cases[] = {
      {makeConst(4.0, builtIn(BuiltIn::Int32)), {true, 4, 1}},
      {makeConst(-1.0, builtIn(BuiltIn::Int32)), {true, ~0ULL, 1}},
      {makeIndex(0, 8, 1), {true, 0, 8}},
      {makeIndex(0, 8, 2), {false, 0, 0}},
      {makeVar("i"), {false, 0, 0}},
  };
  for (const Case& c : cases) {
    const IndexRange range = constantIndexRange(c.index);
    EXPECT_EQ(range.valid, c.expected.valid);
    EXPECT_EQ(range.start, c.expected.start);
    EXPECT_EQ(range.count, c.expected.count);
  }
}

TEST(Creators, SubscriptsByConstantsCarryTriples) {
  ExprVarImpl* a = makeVar("a");
  ExprBracketsImpl* byConstant = makeSubscript(a, makeConst(3.0, builtIn(BuiltIn::Int32)));
  // The constant is replaced by a triple with start 3, count 1 and stride 1 that keeps the
  // constant's type, so code reading subscripts meets Index nodes rather than Const nodes here.
  ASSERT_EQ(byConstant->getOperand(1)->getKind(), Kind::Index);
  auto* triple = static_cast<ExprIndexImpl*>(byConstant->getOperand(1));
  EXPECT_EQ(triple->getStart(), 3u);
  EXPECT_EQ(triple->getCount(), 1u);
  EXPECT_EQ(triple->getStride(), 1u);
  EXPECT_EQ(triple->getType(), builtIn(BuiltIn::Int32));
  ExprVarImpl* i = makeVar("i");
  // A variable subscript is kept as the same node, not wrapped or copied.
  EXPECT_EQ(makeSubscript(a, i)->getOperand(1), i);
  auto* negative = static_cast<ExprIndexImpl*>(
      makeSubscript(a, makeConst(-1.7, builtIn(BuiltIn::Int32)))->getOperand(1));
  // The fraction is cut towards zero before the conversion, so -1.7 becomes -1 and wraps to the
  // largest 64-bit value. Rounding down would give -2 and a start one lower.
  EXPECT_EQ(negative->getStart(), ~0ULL);
}

TEST(Creators, TemporariesAndConstantsAndCalls) {
  ExprVarImpl* first = makeVar("");
  ExprVarImpl* second = makeVar("");
  // Building the name from the node's own identifier is what keeps two temporaries apart.
  EXPECT_EQ(first->getName(), std::to_string(first->id()) + "_temp");
  EXPECT_NE(first->getName(), second->getName());

  ExprConstImpl* constant = makeConst(2.5, builtIn(BuiltIn::Double));
  EXPECT_EQ(constant->getType(), builtIn(BuiltIn::Double));
  // Integer constants are held as floating-point values too, so -3 reads back as -3.0.
  EXPECT_EQ(makeIntConst(-3, builtIn(BuiltIn::Int8))->getValue(), -3.0);

  // makeCall picks the node kind from the callee: fabs becomes a BZFunc, another variable name
  // becomes a Func that keeps the name, and a callee that is not a plain variable becomes a Nop.
  EXPECT_EQ(makeCall(makeVar("fabs"), {makeVar("x")})->getKind(), Kind::BZFunc);
  ExpressionImpl* plain = makeCall(makeVar("model_step"), {makeVar("x")});
  ASSERT_EQ(plain->getKind(), Kind::Func);
  EXPECT_EQ(static_cast<ExprFuncImpl*>(plain)->getCalleeName(), "model_step");
  EXPECT_EQ(plain->getOperandCount(), 1u);

  ExpressionImpl* callee = makeDeref(makeVar("fp"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(makeCall(callee, {makeVar("x")})->getKind(), Kind::Nop);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The flag is global, so it is raised just for this one call and cleared before the comparison;
  // a failing check then cannot leave later tests printing.
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  makeCall(callee, {});
  verboseFlag = 0;
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "TODO : to supported function (" + printed(callee) + "\n");
}

TEST(InitComps, PrintAndCloneShareTheElements) {
  ExprConstImpl* one = makeConst(1, builtIn(BuiltIn::Int32));
  ExprConstImpl* two = makeConst(2, builtIn(BuiltIn::Int32));
  InitComp* init = makeInitComp();
  init->appendOperand(one);
  init->appendOperand(two);
  const std::string id = std::to_string(init->id());
  // Each element is printed in its own wrapper, followed by the identifier of the whole list and
  // with no separator. With identifier 9 and elements A and B the text is
  // "InitComp(A).9InitComp(B).9".
  EXPECT_EQ(printed(init), "InitComp(" + printed(one) + ")." + id + "InitComp(" + printed(two) +
                               ")." + id);
  auto* copy = static_cast<InitComp*>(init->clone());
  // The lists are compared by pointer, so the clone is shallow: both lists refer to the same
  // element nodes, and changing an element through one shows in the other. Just the list node and
  // its identifier are new.
  EXPECT_EQ(copy->getOperands(), init->getOperands());
  const std::string copyId = std::to_string(copy->id());
  EXPECT_EQ(printed(copy), "InitComp(" + printed(one) + ")." + copyId + "InitComp(" + printed(two) +
                               ")." + copyId);
}

}  // namespace
