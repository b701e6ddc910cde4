/*
 * Builds expression nodes of many kinds and checks what each one prints, which type inference
 * gives it, what its clone shares or copies, which attributes count when two nodes are compared,
 * and what its accessors answer. Most tests walk a table of cases under SCOPED_TRACE, so a failure
 * names its row. Printed text holds identifiers handed out at run time, so the print tests derive
 * their expected strings from the nodes themselves. Types are mostly compared by address, which
 * relies on builtIn returning one object per kind. Inference reads a scope, and for C calls also a
 * lookup registered globally, which the test using it has to remove again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/ir/symbol_table.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;
using dorva_test::printed;

// Identifiers depend on how many objects were made earlier in the process, so expected texts read
// them from the node and never spell them out.
std::string id(const Object* object) { return std::to_string(object->id()); }

// The inline form of an operand: its type prefix and print in parentheses.
std::string ref(const ExpressionImpl* leaf, const char* type = "unknown") {
  // For the constant two and type "int32" this gives "(int32)(2.000000{id_N})". The default type
  // suits variables that have not been through inference.
  return std::string("(") + type + ")(" + printed(leaf) + ")";
}

// A case is a function and not a ready pair because the expected text needs the identifiers of
// nodes that exist only once the case has built them.
struct PrintCase {
  const char* what;
  std::function<std::pair<ExpressionImpl*, std::string>()> make;
};

TEST(ExpressionClasses, PrintForms) {
  // Line heads are indented by the block stack, and the expected strings have an identifier
  // directly after the newline. A block left open by an earlier test would make these comparisons
  // fail, so the test stops here instead.
  ASSERT_EQ(blockStackDepth(), 0u);
  // These leaves are shared by the cases, whose lambdas capture them by reference. No inference
  // runs on them, which is why the variables appear with the type "unknown" while the constant
  // shows the type it was made with.
  ExprVarImpl* x = makeVar("x");
  ExprVarImpl* c = makeVar("c");
  ExprConstImpl* two = makeConst(2, builtIn(BuiltIn::Int32));
  const std::string X = ref(x);
  const std::string TWO = ref(two, "int32");
  const PrintCase cases[] = {
      {"binary", [&] {
         auto* n = makeAdd(x, two);
         return std::make_pair<ExpressionImpl*>(n, "\n" + id(n) + " := (unknown)(" + X + " + " + TWO + ")");
       }},
      {"unary", [&] {
         auto* n = makeNegate(x);
         return std::make_pair<ExpressionImpl*>(n, "\n" + id(n) + " := (unknown)( - " + X + ")");
       }},
      {"assignment", [&] {
         // An assignment has no ":=" head: its target comes first and its own identifier follows
         // "=.".
         auto* n = makeAssign(x, two);
         return std::make_pair<ExpressionImpl*>(n, "\n" + X + " =." + id(n) + " " + TWO);
       }},
      {"address-of", [&] {
         auto* n = makeAddressOf(x);
         return std::make_pair<ExpressionImpl*>(n, "\n" + id(n) + " := (unknown)(&" + X + ")");
       }},
      {"cast", [&] {
         auto* n = makeCast(x, builtIn(BuiltIn::Int16));
         return std::make_pair<ExpressionImpl*>(n, "\n" + id(n) + " := cast(int16, " + X + ")");
       }},
      {"conditional", [&] {
         auto* n = makeCond(c, x, two);
         return std::make_pair<ExpressionImpl*>(n, "\n" + id(n) + " := " + ref(c) + "? " + X + " : " + TWO);
       }},
      {"C call", [&] {
         // The callee is printed without a type prefix, and each argument carries its position as
         // a suffix, counted from 0. The model call in the next case differs on both points.
         auto* n = makeFuncCall("f", {x, two});
         return std::make_pair<ExpressionImpl*>(
             n, "\n" + id(n) + " := " + printed(n->getCallee()) + "(" + X + "_pos_0 " + TWO +
                    "_pos_1 ){id_" + id(n) + "}");
       }},
      {"model call used as an operand", [&] {
         // A model call starts without a newline and an identifier head. Its text comes before the
         // line of the addition, which then refers to the call by identifier alone.
         auto* call = makeBZFuncCall("bz_min", {x, two});
         auto* n = makeAdd(call, x);
         return std::make_pair<ExpressionImpl*>(
             n, ref(call->getCallee()) + "(" + X + " " + TWO + " ){id_" + id(call) + "}\n" + id(n) +
                    " := (unknown)(" + id(call) + " + " + X + ")");
       }},
      {"call argument value", [&] {
         // The call that writes the value is not part of the print; the position passed here, 1,
         // becomes the suffix ".pos_1".
         auto* n = makeFuncVar(x, 1, makeFuncCall("f", {}));
         return std::make_pair<ExpressionImpl*>(n, "\n" + id(n) + " := (unknown)(" + X + ").pos_1");
       }},
      {"phi with a controlled operand", [&] {
         // Lines come in dependency order: first the control, then the operand that names it, then
         // the phi that names the operand.
         auto* control = makeCtrl(c, Branch::True);
         auto* operand = makePhiOpnd(x, control);
         auto* n = makePhi();
         n->appendOperand(operand);
         return std::make_pair<ExpressionImpl*>(
             n, "\n" + id(control) + " := T_" + ref(c) + "\n" + id(operand) + " := (unknown)(D:[" + X +
                    "]C:[" + id(control) + "])\n" + id(n) + " := (unknown)phi(" + id(operand) + " )");
       }},
      {"false and other controls", [&] {
         auto* f = makeCtrl(c, Branch::False);
         // Branch code 3 is neither True nor False, so the control gets the prefix "X_".
         auto* other = makeCtrl(c, 3);
         auto* n = makeAdd(f, other);
         return std::make_pair<ExpressionImpl*>(
             n, "\n" + id(f) + " := F_" + ref(c) + "\n" + id(other) + " := X_" + ref(c) + "\n" + id(n) +
                    " := (unknown)(" + id(f) + " + " + id(other) + ")");
       }},
      {"control without condition", [&] {
         // Without a condition the branch code is not shown either, although it is True here.
         auto* n = makeCtrl(nullptr, Branch::True);
         return std::make_pair<ExpressionImpl*>(n, "\n" + id(n) + " := NONE");
       }},
      {"segment", [&] {
         // The two numbers are the start and the count of the piece, and both end up in
         // "seg_opnd_0_2".
         auto* piece = makeSegOpnd(x, 0, 2);
         auto* n = makeSeg();
         n->appendOperand(piece);
         return std::make_pair<ExpressionImpl*>(
             n, "\n" + id(piece) + " := seg_opnd_0_2(" + X + ")\n" + id(n) + " := seg(" + id(piece) + " )");
       }},
      {"nop", [&] { return std::make_pair<ExpressionImpl*>(makeNop(), "_nop_"); }},
      {"variable", [&] { return std::make_pair<ExpressionImpl*>(x, "x{id_" + id(x) + "}"); }},
      {"constant", [&] { return std::make_pair<ExpressionImpl*>(two, "2.000000{id_" + id(two) + "}"); }},
      {"constant vector", [&] {
         // Vector elements use the short number format, 1 and 2.5, unlike a single constant, which
         // is written with six decimals.
         auto* n = makeConstVector({1, 2.5}, builtIn(BuiltIn::Double));
         return std::make_pair<ExpressionImpl*>(n, "[1 2.5 ]{id_" + id(n) + "}");
       }},
      {"subscript", [&] {
         // Subscripts, and the dereference, arrow and dot cases below, print inline without a line
         // of their own, so their identifier sits in braces within the text.
         auto* n = makeSubscript(x, c);
         return std::make_pair<ExpressionImpl*>(n, printed(x) + "[" + printed(c) + "]{id_" + id(n) + "}");
       }},
      {"dereference", [&] {
         auto* n = makeDeref(x);
         return std::make_pair<ExpressionImpl*>(n, "*{id_" + id(n) + "}" + printed(x));
       }},
      {"arrow", [&] {
         auto* n = makeArrow(x, "f");
         return std::make_pair<ExpressionImpl*>(n, printed(x) + "->{id_" + id(n) + "}f");
       }},
      {"dot", [&] {
         auto* n = makeDot(x, "f");
         return std::make_pair<ExpressionImpl*>(n, printed(x) + ".{id_" + id(n) + "}f");
       }},
      {"ranged variable", [&] {
         return std::make_pair<ExpressionImpl*>(makeRangedVar(x, 1, 3), printed(x) + "[1:3]");
       }},
      {"index triple", [&] {
         auto* n = makeIndex(1, 2, 3);
         return std::make_pair<ExpressionImpl*>(n, "(1:2:3){id_" + id(n) + "}");
       }},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto made = c.make();
    // Printing comes after the case has built both node and text, so the identifiers on the two
    // sides belong to the same objects.
    EXPECT_EQ(printed(made.first), made.second);
  }
}

TEST(ExpressionClasses, ConstantPrintLeavesTheStreamFormatAlone) {
  // A constant prints with six decimals. If that setting stayed on the stream, the numbers written
  // next would read 2.500000 and 3.000000.
  std::ostringstream out;
  printObject(out, makeConst(2, builtIn(BuiltIn::Double)));
  out << " " << 2.5 << " " << 3.0;
  // Cutting at the first space drops the constant's own text, which contains an identifier and no
  // space.
  EXPECT_EQ(out.str().substr(out.str().find(' ')), " 2.5 3");
}

TEST(ExpressionClasses, LineHeadsIndentByTheBlockStack) {
  dorva_test::BodyGuard outer;
  dorva_test::BodyGuard inner;
  ExprUnaryImpl* node = makeNot(makeVar("x"));
  // With two bodies open, the newline is followed by six spaces. The comparison stops after seven
  // characters because the identifier comes later in the line.
  EXPECT_EQ(printed(node).substr(0, 7), "\n      ");
}

// A subexpression shared by two users is printed at its first use only; the
// later user's line names it by identifier, as it names every operand. A
// chain of stages that each read the stage before twice prints one line per
// operator, not one per path to it.
TEST(ExpressionClasses, ASharedOperandIsPrintedOnce) {
  ExprVarImpl* x = makeVar("x");
  ExpressionImpl* stage = x;
  // Each stage adds two operators, a product and a sum, so 20 stages give 40 lines. Printing along
  // every path would follow T(n) = 2 * T(n - 1) + 2, which is 2097150 lines for 20 stages.
  for (int i = 0; i < 20; ++i) stage = makeAdd(stage, makeMul(stage, x));
  const std::string chain = printed(stage);
  EXPECT_EQ(std::count(chain.begin(), chain.end(), '\n'), 40);

  // Each print starts afresh: the shared line is written again.
  ExpressionImpl* product = makeMul(x, x);
  ExpressionImpl* sum = makeAdd(product, product);
  const std::string X = ref(x);
  const std::string once = "\n" + id(product) + " := (unknown)(" + X + " * " + X + ")\n" + id(sum) +
                           " := (unknown)(" + id(product) + " + " + id(product) + ")";
  EXPECT_EQ(printed(sum), once);
  EXPECT_EQ(printed(sum), once);
}

// Scope: x int16, y int32, u uint8, b boolean, s struct S {f double},
// p pointer to S, arr array of 4 int16, c int8.
class Typing : public testing::Test {
 protected:
  // The variable s and the pointer p refer to the same struct object, so a dereference of p can be
  // compared with S by address. The test framework builds a new fixture for each test, so a
  // redeclaration in one test does not reach the next.
  Typing() {
    S = makeAggregateType("S");
    S->getMembers().declare("f", builtIn(BuiltIn::Double));
    scope.declare("x", builtIn(BuiltIn::Int16));
    scope.declare("y", builtIn(BuiltIn::Int32));
    scope.declare("u", builtIn(BuiltIn::UInt8));
    scope.declare("b", builtIn(BuiltIn::Boolean));
    scope.declare("s", S);
    scope.declare("p", makePointerType(S));
    scope.declare("arr", makeArrayTypeOfSize(builtIn(BuiltIn::Int16), 4));
    scope.declare("c", builtIn(BuiltIn::Int8));
  }
  ExprVarImpl* v(const char* name) { return makeVar(name); }
  // Infers the node against the fixture's scope and returns the resulting type. Tests needing
  // another scope call typeAfterInference directly.
  TObject* typeOf(ExpressionImpl* node) { return node->typeAfterInference(&scope); }

  SymbolTable scope;
  // Kept so that tests can compare results with the struct itself and redeclare its members.
  AggregateType* S;
};

// Within a memo a node is inferred once, unless inferring it makes type
// objects (a ranged variable's array type); without one, every time.
TEST_F(Typing, MemoInfersANodeOnceUnlessItMakesTypes) {
  ExpressionImpl* sum = makeAdd(v("x"), v("y"));
  ExpressionImpl* range = makeRangedVar(v("arr"), 0, 2);
  {
    // The memo is in force for as long as this object lives, so the inner braces decide where it
    // ends.
    InferenceMemo memo;
    inferOperandType(sum, &scope);
    inferOperandType(range, &scope);
    TObject* firstRangeType = range->getType();
    // The change makes a repeated inference visible: the sum would turn from int32 into double. It
    // stays int32 because the memo skips it, whereas the range is inferred again and receives a
    // new array type object.
    scope.redeclare("y", builtIn(BuiltIn::Double));
    inferOperandType(sum, &scope);
    EXPECT_EQ(sum->getType(), builtIn(BuiltIn::Int32));
    inferOperandType(range, &scope);
    EXPECT_NE(range->getType(), firstRangeType);
  }
  // With the memo gone, the same call sees the new declaration of y, and int16 plus double gives
  // double.
  inferOperandType(sum, &scope);
  EXPECT_EQ(sum->getType(), builtIn(BuiltIn::Double));
}

TEST_F(Typing, ResultTypesPerClass) {
  using namespace BuiltIn;
  TObject* int32 = builtIn(Int32);
  auto k = [](double value, BuildInKind kind) { return makeConst(value, builtIn(kind)); };
  struct Case {
    const char* what;
    ExpressionImpl* node;
    TObject* expected;
  };
  // An arrow on something that is not a pointer finds no member and leaves the node's type as it
  // was. UInt16 is set beforehand because it differs from Unknown and from every type in the
  // scope, so a kept type can be recognised.
  ExprArrowImpl* arrowOnScalar = makeArrow(v("x"), "f");
  arrowOnScalar->setType(builtIn(UInt16));
  // In a conditional, a constant adopts the other side's type if its value fits: 100 fits the int8
  // of c and gives int8, but 300 exceeds 127 and gives int32. Two variables give the wider type
  // for int16 and int32, but Unknown for int16 and uint8. A range of count 1 over a scalar has the
  // scalar's type, while count 2 gives Unknown. The name i is not declared, so arr[i] shows that
  // the index's type does not matter.
  const Case cases[] = {
      {"x + y", makeAdd(v("x"), v("y")), int32},
      {"x + u (both promoted)", makeAdd(v("x"), v("u")), int32},
      {"x * 2.0", makeMul(v("x"), k(2, Double)), builtIn(Double)},
      {"y >> 2U has the shifted operand's type", makeShiftRight(v("y"), k(2, UInt32)), int32},
      {"x < y", makeLess(v("x"), v("y")), builtIn(Boolean)},
      {"x == y", makeEqual(v("x"), v("y")), builtIn(Boolean)},
      {"x AND y", makeLogicalAnd(v("x"), v("y")), builtIn(Boolean)},
      {"y & b", makeBitAnd(v("y"), v("b")), builtIn(Boolean)},
      {"y + b", makeAdd(v("y"), v("b")), builtIn(Unknown)},
      {"y | y", makeBitOr(v("y"), v("y")), int32},
      {"-x", makeNegate(v("x")), int32},
      {"!x", makeNot(v("x")), builtIn(Boolean)},
      {"abs u", makeAbs(v("u")), int32},
      {"x = y", makeAssign(v("x"), v("y")), builtIn(Int16)},
      {"*p", makeDeref(v("p")), S},
      {"*x", makeDeref(v("x")), builtIn(Unknown)},
      {"arr[i]", makeSubscript(v("arr"), v("i")), builtIn(Int16)},
      {"x[i]", makeSubscript(v("x"), v("i")), builtIn(Unknown)},
      {"p->f", makeArrow(v("p"), "f"), builtIn(Double)},
      {"p->g", makeArrow(v("p"), "g"), builtIn(Unknown)},
      {"x->f keeps its type", arrowOnScalar, builtIn(UInt16)},
      {"s.f", makeDot(v("s"), "f"), builtIn(Double)},
      {"x.f", makeDot(v("x"), "f"), builtIn(Unknown)},
      {"(uint8)y", makeCast(v("y"), builtIn(UInt8)), builtIn(UInt8)},
      {"c ? x : 300", makeCond(v("b"), v("c"), k(300, Int32)), int32},
      {"c ? x : 100", makeCond(v("b"), v("c"), k(100, Int32)), builtIn(Int8)},
      {"b ? 100 : c", makeCond(v("b"), k(100, Int32), v("c")), builtIn(Int8)},
      {"b ? y : x", makeCond(v("b"), v("y"), v("x")), int32},
      {"b ? x : y", makeCond(v("b"), v("x"), v("y")), int32},
      {"b ? x : x", makeCond(v("b"), v("x"), v("x")), builtIn(Int16)},
      {"b ? x : u", makeCond(v("b"), v("x"), v("u")), builtIn(Unknown)},
      {"phi opnd", makePhiOpnd(v("u"), nullptr), builtIn(UInt8)},
      {"ctrl", makeCtrl(v("b"), Branch::True), builtIn(Boolean)},
      {"ctrl without condition", makeCtrl(nullptr, Branch::True), builtIn(Unknown)},
      {"model call", makeBZFuncCall("div_s16s32", {v("y"), v("y")}), builtIn(Int16)},
      {"call argument value", makeFuncVar(v("x"), 1, makeFuncCall("f", {})), builtIn(Int16)},
      {"arr[0:1] scalar", makeRangedVar(v("x"), 0, 1), builtIn(Int16)},
      {"x[0:2] scalar", makeRangedVar(v("x"), 0, 2), builtIn(Unknown)},
      {"declared variable", v("u"), builtIn(UInt8)},
      {"undeclared variable", v("nowhere"), builtIn(Unknown)},
      {"constant", k(1, Single), builtIn(Single)},
      {"null-typed constant", makeConst(1, nullptr), builtIn(Unknown)},
      {"index triple", makeIndex(0, 1, 1), int32},
      {"nop", makeNop(), builtIn(Unknown)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both sides are pointers, so a row passes only if inference returns the very type object
    // expected, not merely an equal one.
    EXPECT_EQ(typeOf(c.node), c.expected);
  }
}

// Every node of a name shares the memo of the name's last lookup: each must
// still be typed from its own scope or struct, and anew after a change.
TEST_F(Typing, NodesOfOneNameAreTypedEachFromItsOwnScopeAndStruct) {
  SymbolTable other;
  other.declare("x", builtIn(BuiltIn::Double));
  AggregateType* T = makeAggregateType("T");
  T->getMembers().declare("f", builtIn(BuiltIn::Int8));
  other.declare("t", T);
  // Both nodes have the name x, but one is always inferred in the fixture's scope, where x is
  // int16, and the other in the second scope, where it is double.
  ExprVarImpl* here = v("x");
  ExprVarImpl* there = v("x");
  ExprDotImpl* sf = makeDot(v("s"), "f");
  ExprDotImpl* tf = makeDot(v("t"), "f");
  // The second round matters: its lookup of x in the fixture's scope comes after the same name was
  // last found in the other scope, so a remembered answer used without checking would give double
  // here.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(typeOf(here), builtIn(BuiltIn::Int16));
    EXPECT_EQ(there->typeAfterInference(&other), builtIn(BuiltIn::Double));
    EXPECT_EQ(typeOf(sf), builtIn(BuiltIn::Double));
    EXPECT_EQ(tf->typeAfterInference(&other), builtIn(BuiltIn::Int8));
  }
  // Redeclaring changes the scope and the struct in place. The existing nodes must notice this,
  // although their names have already been looked up there.
  scope.redeclare("x", builtIn(BuiltIn::UInt8));
  S->getMembers().redeclare("f", builtIn(BuiltIn::Single));
  EXPECT_EQ(typeOf(here), builtIn(BuiltIn::UInt8));
  EXPECT_EQ(typeOf(sf), builtIn(BuiltIn::Single));
}

TEST_F(Typing, ConstructedResultTypes) {
  // Address-of makes a new pointer type at each inference, even for the same node, so the result
  // is checked through its pointee and not by address.
  TObject* address = typeOf(makeAddressOf(v("x")));
  ASSERT_TRUE(address->isPointer());
  EXPECT_EQ(static_cast<PointerType*>(address)->getPointeeType(), builtIn(BuiltIn::Int16));
  ExprAddressOfImpl* again = makeAddressOf(v("x"));
  EXPECT_NE(typeOf(again), typeOf(again));

  // The arguments are a start and a count: from 1, two elements, hence an array of size 2. The
  // array type is new as well, so equals compares its structure.
  TObject* range = typeOf(makeRangedVar(v("arr"), 1, 2));
  ASSERT_TRUE(range->isArray());
  EXPECT_TRUE(range->equals(makeArrayTypeOfSize(builtIn(BuiltIn::Int16), 2)));
}

TEST_F(Typing, PhisSegmentsAndFunctionVariables) {
  // Wraps each value in a phi operand without a control, so that only the value types decide the
  // phi's type.
  auto phiOf = [&](std::initializer_list<ExpressionImpl*> values) {
    ExprPhiImpl* phi = makePhi();
    for (ExpressionImpl* value : values) phi->appendOperand(makePhiOpnd(value, nullptr));
    return phi;
  };
  EXPECT_EQ(typeOf(phiOf({v("x"), v("x")})), builtIn(BuiltIn::Int16));
  EXPECT_EQ(typeOf(phiOf({v("x"), v("y")})), builtIn(BuiltIn::Int32));
  // Three operands give Unknown even though all are int16, while two operands of that type give
  // int16.
  EXPECT_EQ(typeOf(phiOf({v("x"), v("x"), v("x")})), builtIn(BuiltIn::Unknown));

  ExprSegImpl* segment = makeSeg();
  // A segment without operands has nothing to infer from and keeps the type it had. Void is set
  // first so that this can be told from a reset to Unknown.
  segment->setType(builtIn(BuiltIn::Void));
  segment->inferType(&scope);
  EXPECT_EQ(segment->getType(), builtIn(BuiltIn::Void));
  segment->appendOperand(makeSegOpnd(v("arr"), 0, 2));
  EXPECT_TRUE(typeOf(segment)->isArray());

  // The operand is undeclared, so its type is Unknown. That must not overwrite a type already set
  // on the node.
  ExprFuncVarImpl* unknownWritten = makeFuncVar(v("nowhere"), 0, nullptr);
  unknownWritten->setType(builtIn(BuiltIn::UInt16));
  EXPECT_EQ(typeOf(unknownWritten), builtIn(BuiltIn::UInt16));
}

TEST_F(Typing, ConditionalOfDifferentRanksTakesTwoIdentifiers) {
  ExprCondImpl* choice = makeCond(v("b"), v("x"), v("y"));
  ExprCondImpl* same = makeCond(v("b"), v("x"), v("x"));
  // Asking for each kind up front ensures that no built-in type is made, and takes an identifier,
  // between the two readings of the counter.
  for (BuildInKind kind = 0; kind <= BuiltIn::Unknown; ++kind) builtIn(kind);
  typeOf(same);
  auto before = objectIdCounter;
  typeOf(same);
  EXPECT_EQ(objectIdCounter, before);
  typeOf(choice);
  // Sides of int16 and int32 use up two identifiers per inference, while equal sides use none.
  // Identifiers appear in printed text, so a change in this count would shift the numbers of nodes
  // made later.
  EXPECT_EQ(objectIdCounter, before + 2);
}

TEST_F(Typing, CCallsAreTypedFromTheRegisteredInterface) {
  // The lookup returns whether the name is registered and fills in its result types. The name
  // "none" is registered but has no results, which is a different case from an unknown name.
  setInterfaceResultLookup([](const std::string& name, std::vector<TObject*>& results) {
    if (name == "one") results = {builtIn(BuiltIn::Int16)};
    if (name == "two") results = {builtIn(BuiltIn::Int16), builtIn(BuiltIn::Double)};
    return name == "one" || name == "two" || name == "none";
  });
  ExprFuncImpl* several = makeFuncCall("two", {});
  // With two results there is no single type to take, so the call should keep the one set here.
  several->setType(builtIn(BuiltIn::Single));
  // The registered result is int16, yet the call is typed int32.
  EXPECT_EQ(typeOf(makeFuncCall("one", {})), builtIn(BuiltIn::Int32));
  EXPECT_EQ(typeOf(makeFuncCall("none", {})), builtIn(BuiltIn::Unknown));
  EXPECT_EQ(typeOf(several), builtIn(BuiltIn::Single));
  EXPECT_EQ(typeOf(makeFuncCall("unregistered", {})), builtIn(BuiltIn::Unknown));
  // The lookup outlives the test, so it is removed here; otherwise calls in later tests would be
  // typed by this lambda. The check below confirms that "one" is no longer found.
  setInterfaceResultLookup(nullptr);
  EXPECT_EQ(typeOf(makeFuncCall("one", {})), builtIn(BuiltIn::Unknown));
}

TEST(ExpressionCopies, ClonesShareOperandsAndCopyTypes) {
  ExprVarImpl* x = makeVar("x");
  ExprVarImpl* y = makeVar("y");
  ExprBinaryImpl* sum = makeAdd(x, y);
  // The list is set by hand to two different types, so that a clone that rebuilt its types instead
  // of copying them would show.
  sum->getTypes() = {builtIn(BuiltIn::Int16), builtIn(BuiltIn::Int32)};
  auto* copy = static_cast<ExprBinaryImpl*>(sum->clone());
  EXPECT_NE(copy, sum);
  EXPECT_EQ(copy->getKind(), Kind::Add);
  EXPECT_EQ(copy->getOperand(0), x);
  EXPECT_EQ(copy->getOperand(1), y);
  EXPECT_EQ(copy->getTypes(), sum->getTypes());

  // The factory is called directly with a plain constant as subscript. Cloning turns that constant
  // 3 into an index triple starting at 3, so the copy's second operand is not the original's.
  ExprBracketsImpl* raw =
      Factory::instance()->createExprBracketsImpl(x, makeConst(3, builtIn(BuiltIn::Int32)));
  ExpressionImpl* rawCopy = raw->clone();
  // This has to stop the test on failure, since the next line casts the operand to an index node
  // without a check.
  ASSERT_EQ(rawCopy->getOperand(1)->getKind(), Kind::Index);
  EXPECT_EQ(static_cast<ExprIndexImpl*>(rawCopy->getOperand(1))->getStart(), 3u);

  ExprFuncImpl* call = makeFuncCall("f", {x});
  auto* callCopy = static_cast<ExprFuncImpl*>(call->clone());
  // Arguments are shared between a call and its copy, but the callee node is not, so changing one
  // callee leaves the other alone.
  EXPECT_NE(callCopy->getCallee(), call->getCallee());
  EXPECT_EQ(callCopy->getCalleeName(), "f");
  EXPECT_EQ(callCopy->getOperand(0), x);

  ExprNopImpl* nop = makeNop();
  nop->setType(builtIn(BuiltIn::Int8));
  // A nop is the exception to copied types: its clone starts again at Unknown.
  EXPECT_EQ(nop->clone()->getType(), builtIn(BuiltIn::Unknown));

  ExprPhiImpl* phi = makePhi();
  phi->appendOperand(x);
  phi->appendOperand(y);
  EXPECT_EQ(phi->clone()->getOperands(), phi->getOperands());

  ExprCastImpl* narrowed = makeCast(x, builtIn(BuiltIn::Int8));
  EXPECT_EQ(narrowed->clone()->getType(), builtIn(BuiltIn::Int8));
  ExprFuncVarImpl* written = makeFuncVar(x, 2, call);
  auto* writtenCopy = static_cast<ExprFuncVarImpl*>(written->clone());
  // The clone refers to the same call object, so both values still belong to one call.
  EXPECT_EQ(writtenCopy->getCall(), call);
  EXPECT_EQ(writtenCopy->getPosition(), 2u);
}

// A part of what a call writes (an element, a member) keeps the steps that
// select it, whatever later replaces its operand: two parts of one call at
// one position are alike only when they are the same part.
TEST(ExpressionCopies, TheValueACallWritesKeepsThePartItIs) {
  ExpressionImpl* y = makeVar("y");
  // Makes a value written at position 1 and records the path from the whole to the operand. The
  // record is text held by the value, which is why it can outlast the operand.
  auto part = [&](ExpressionImpl* whole, ExpressionImpl* operand) {
    ExprFuncVarImpl* value = makeFuncVar(operand, 1, nullptr);
    value->recordElementOf(whole);
    return value;
  };
  ExprFuncVarImpl* second = part(y, makeSubscript(y, makeIndex(2, 1, 1)));
  EXPECT_EQ(second->getElement(), "[2]");
  ExpressionImpl* s = makeVar("s");
  EXPECT_EQ(part(s, makeSubscript(makeDot(s, "b"), makeIndex(1, 1, 1)))->getElement(), ".b[1]");
  // The operand is a part of y while the whole is w, so there is no common start to leave out, and
  // the path includes the name y.
  EXPECT_EQ(part(makeVar("w"), makeSubscript(y, makeIndex(0, 1, 1)))->getElement(), "y[0]")
      << "a part that is not over the whole gives its whole path";

  auto* copy = static_cast<ExprFuncVarImpl*>(second->clone());
  EXPECT_EQ(copy->getElement(), "[2]");
  // Once the operand is a call, the path can no longer be read from it. The copy still equals the
  // original because the recorded "[2]" is compared; it differs from "[0]" and from a value with
  // no recorded part.
  copy->setOperand(0, makeFuncCall("f", {}));
  EXPECT_TRUE(copy->sameAttributes(second));
  EXPECT_FALSE(copy->sameAttributes(part(y, makeSubscript(y, makeIndex(0, 1, 1)))));
  EXPECT_FALSE(copy->sameAttributes(makeFuncVar(makeFuncCall("f", {}), 1, nullptr)));
  // This stream hides the helper function of the same name for the rest of the test.
  std::ostringstream printed;
  second->print(printed);
  EXPECT_NE(printed.str().find(").pos_1[2]"), std::string::npos) << printed.str();
}

TEST(ExpressionCopies, ACopyOfACallKeepsTheControlsItRunsUnder) {
  ExprFuncImpl* call = makeFuncCall("f", {makeVar("u")});
  ExpressionImpl* control = makeCtrl(makeVar("c"), Branch::True);
  call->setControls({control});
  // The vectors compare pointers, so the copy must hold the very same control node, not a clone of
  // it.
  EXPECT_EQ(static_cast<ExprFuncImpl*>(call->clone())->getControls(), std::vector<ExpressionImpl*>{control});
  EXPECT_TRUE(makeFuncCall("f", {})->getControls().empty());
}

TEST(ExpressionCopies, SameAttributesPerClass) {
  TObject* dbl = builtIn(BuiltIn::Double);
  TObject* int32 = builtIn(BuiltIn::Int32);
  TObject* sgl = builtIn(BuiltIn::Single);
  struct Case {
    const char* what;
    ExpressionImpl* left;
    ExpressionImpl* right;
    bool same;
  };
  // Operands and types lie outside this comparison: arrows on p and q with one field are alike,
  // and so are casts to two types. Constants depend on their type. Integers must be equal, so 1
  // and 1.0000001 differ. The singles 4294967296 and 4294967040 are one rounding step of 256 apart
  // and count as alike. Against a double, 4294967000 is not rounded to a single first, and the gap
  // of 296 is too large.
  const Case cases[] = {
      {"variables of one name", makeVar("a"), makeVar("a"), true},
      {"variables of two names", makeVar("a"), makeVar("b"), false},
      {"doubles within tolerance", makeConst(0.1 + 0.2, dbl), makeConst(0.3, dbl), true},
      {"integers differing", makeConst(1, int32), makeConst(1.0000001, int32), false},
      {"singles within their tolerance", makeConst(4294967296.0, sgl), makeConst(4294967040.0, sgl), true},
      {"a double beside a single compares as doubles", makeConst(4294967296.0, sgl),
       makeConst(4294967000.0, dbl), false},
      {"vectors alike", makeConstVector({1, 2}, makeArrayTypeOfSize(dbl, 2)),
       makeConstVector({1, 2}, makeArrayTypeOfSize(dbl, 2)), true},
      {"vectors of other lengths", makeConstVector({1, 2}, dbl), makeConstVector({1}, dbl), false},
      {"vectors with another value", makeConstVector({1, 2}, dbl), makeConstVector({1, 3}, dbl), false},
      {"arrows of one field", makeArrow(makeVar("p"), "f"), makeArrow(makeVar("q"), "f"), true},
      {"dots of two fields", makeDot(makeVar("s"), "f"), makeDot(makeVar("s"), "g"), false},
      {"controls of one branch", makeCtrl(nullptr, 1), makeCtrl(makeVar("c"), 1), true},
      {"controls of two branches", makeCtrl(nullptr, 1), makeCtrl(nullptr, 2), false},
      {"argument values at one position", makeFuncVar(makeVar("a"), 1, nullptr),
       makeFuncVar(makeVar("b"), 1, nullptr), true},
      {"argument values at two positions", makeFuncVar(makeVar("a"), 1, nullptr),
       makeFuncVar(makeVar("a"), 2, nullptr), false},
      {"triples alike", makeIndex(1, 2, 1), makeIndex(1, 2, 1), true},
      {"triples of other strides", makeIndex(1, 2, 1), makeIndex(1, 2, 2), false},
      {"pieces alike", makeSegOpnd(makeVar("a"), 0, 2), makeSegOpnd(makeVar("b"), 0, 2), true},
      {"pieces of other counts", makeSegOpnd(makeVar("a"), 0, 2), makeSegOpnd(makeVar("a"), 0, 3), false},
      {"calls of one name", makeFuncCall("f", {}), makeFuncCall("f", {}), true},
      {"calls of two names", makeFuncCall("f", {}), makeFuncCall("g", {}), false},
      {"model calls of two names", makeBZFuncCall("bz_min", {}), makeBZFuncCall("bz_max", {}), false},
      {"casts to other types", makeCast(makeVar("a"), dbl), makeCast(makeVar("a"), int32), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.left->sameAttributes(c.right), c.same);
  }
}

TEST(ExpressionAccessors, ElementsSidesAndSegmentWalks) {
  ExprConstVectorImpl* vector = makeConstVector({4, 5}, makeArrayTypeOfSize(builtIn(BuiltIn::Int16), 2));
  // The element is a constant node made with the array's element type, so it is int16 and not an
  // array.
  ExprConstImpl* element = vector->elementAt(1);
  EXPECT_EQ(element->getValue(), 5);
  EXPECT_EQ(element->getType(), builtIn(BuiltIn::Int16));

  ExprPhiOpndImpl* onTrue = makePhiOpnd(makeVar("a"), makeCtrl(makeVar("c"), Branch::True));
  ExprPhiOpndImpl* onFalse = makePhiOpnd(makeVar("b"), makeCtrl(makeVar("c"), Branch::False));
  ExprPhiImpl* phi = makePhi();
  // The false side is appended first, so the sides can only be told apart by their controls and
  // not by their order.
  phi->appendOperand(onFalse);
  phi->appendOperand(onTrue);
  ExprPhiImpl::Sides sides = phi->getTrueFalse();
  EXPECT_TRUE(sides.found);
  EXPECT_EQ(sides.trueSide, onTrue);
  EXPECT_EQ(sides.falseSide, onFalse);
  ExprPhiImpl* single = makePhi();
  single->appendOperand(onTrue);
  sides = single->getTrueFalse();
  EXPECT_FALSE(sides.found);
  // When no pair is found, the phi itself stands in as the true side, so callers must look at
  // found before treating it as an operand.
  EXPECT_EQ(sides.trueSide, single);

  ExprSegImpl* segment = makeSeg();
  segment->appendOperand(makeSegOpnd(makeVar("a"), 0, 4));
  segment->appendOperand(makeSegOpnd(makeVar("b"), 0, 6));
  // The segment covers 4 + 6 = 10 elements, and all four variables are both input and output.
  // Offset 5 lies beyond the first piece, so it becomes offset 1 in piece 1, and the three
  // elements fit there without being cut.
  std::uint64_t first = 0, last = 9, offset = 5, length = 3;
  EXPECT_TRUE(segment->clipToOperand(first, last, offset, length));
  EXPECT_EQ(std::vector<std::uint64_t>({first, last, offset, length}),
            std::vector<std::uint64_t>({1, 1, 1, 3}));
  // The value of last is carried over as 1. Elements 2 to 6 begin in piece 0, which has only 4 - 2
  // = 2 left, so length is cut to 2 and the rest is for a further call.
  first = 0, offset = 2, length = 5;
  EXPECT_TRUE(segment->clipToOperand(first, last, offset, length));
  EXPECT_EQ(std::vector<std::uint64_t>({first, last, offset, length}),
            std::vector<std::uint64_t>({0, 1, 2, 2}));
  // Offset 10 is just past the last element, so there is no piece to clip to.
  first = 0, offset = 10;
  EXPECT_FALSE(segment->clipToOperand(first, last, offset, length));

  // Seven elements pass the 4 of piece 0 and leave 3 within piece 1. A distance of 11 is more than
  // the 10 elements in total and fails.
  std::uint64_t piece = 0, remaining = 7;
  EXPECT_TRUE(segment->findOperand(piece, remaining));
  EXPECT_EQ(piece, 1u);
  EXPECT_EQ(remaining, 3u);
  piece = 0, remaining = 11;
  EXPECT_FALSE(segment->findOperand(piece, remaining));

  ExprBZFuncImpl* call = makeBZFuncCall("bz_max", {makeVar("a")});
  ExprVarImpl* replacement = makeVar("r");
  call->setArgument(0, replacement);
  EXPECT_EQ(call->getArgument(0), replacement);
  EXPECT_TRUE(call->isMax() && call->isModelFunction());
  // A nop as callee offers no name, so the name-based tests must answer false instead of relying
  // on a variable being there.
  ExprBZFuncImpl* anonymous = Factory::instance()->createExprBZFuncImpl(makeNop(), {});
  EXPECT_FALSE(anonymous->isMin());
  EXPECT_EQ(anonymous->getName(), "");
}

}  // namespace
