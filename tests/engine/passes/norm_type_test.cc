/*
 * Checks the functor that types operators, removes casts that cannot change a value and writes out
 * implicit conversions that can. In three tables a row builds a small expression, one run rewrites
 * it, and the resulting text or type is compared with the expected one. Further tests cover tags,
 * shared nodes, declared parameters and operations of which a narrower target keeps just the low
 * bits. The last test feeds the inputs of the three tables through the graph iterator and ties the
 * functor's store count to the slots it changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/symbol_table.h"
#include "engine/passes/norm_type.h"
#include "tests/engine/passes/functor_fixtures.h"

namespace {

using namespace DVIR;
using namespace functorfixtures;

// Callers go on with the returned node, not the one passed in, since the root itself may be
// replaced: a removed cast gives back what stood under it. Each call uses a fresh functor and an
// empty symbol table.
ExpressionImpl* normalised(ExpressionImpl* expression, TagHandler* handler = nullptr) {
  return runFunctor(makeNormType(makeSymbolTable(), ComparisonRule::AsC), expression, handler);
}

ExpressionImpl* cast(ExpressionImpl* operand, BuildInKind kind) { return makeCast(operand, type(kind)); }

// The input is a function because a run rewrites its tree in place; calling it again gives a new
// tree, so the same row can serve several tests.
struct TypeCase {
  const char* what;
  std::function<ExpressionImpl*()> input;
  const char* expectedType;
};

// Integers narrower than 32 bits are promoted to int32 first, so uint16 + int32 is int32, while a
// uint32 side makes the result uint32. A double side wins over single, comparisons and logical
// operators give boolean, and a shift takes its promoted left type whatever the right one is.
// boolean + int32 and the negation of a long int come out as unknown.
const TypeCase kOperatorTypes[] = {
    {"int32 + int16", [] { return makeAdd(var("a"), var("b", BuiltIn::Int16)); }, "int32"},
    {"uint32 * int32", [] { return makeMul(var("a", BuiltIn::UInt32), var("b")); }, "uint32"},
    {"uint16 + int32", [] { return makeAdd(var("a", BuiltIn::UInt16), var("b")); }, "int32"},
    {"uint8 - int8 (both promoted)", [] { return makeSub(var("a", BuiltIn::UInt8), var("b", BuiltIn::Int8)); },
     "int32"},
    {"int8 + int8 is promoted", [] { return makeAdd(var("a", BuiltIn::Int8), var("b", BuiltIn::Int8)); }, "int32"},
    {"int32 + double", [] { return makeAdd(var("a"), var("b", BuiltIn::Double)); }, "double"},
    {"int16 >> uint32 has the promoted left type",
     [] { return makeShiftRight(var("a", BuiltIn::Int16), var("b", BuiltIn::UInt32)); }, "int32"},
    {"single * double", [] { return makeMul(var("a", BuiltIn::Single), var("b", BuiltIn::Double)); }, "double"},
    {"boolean + int32", [] { return makeAdd(var("a", BuiltIn::Boolean), var("b")); }, "unknown"},
    {"double < single", [] { return makeLess(var("a", BuiltIn::Double), var("b", BuiltIn::Single)); }, "boolean"},
    {"int32 != int32", [] { return makeNotEqual(var("a"), var("b")); }, "boolean"},
    {"a AND b", [] { return makeLogicalAnd(var("a"), var("b")); }, "boolean"},
    {"-int8", [] { return makeNegate(var("a", BuiltIn::Int8)); }, "int32"},
    {"-uint32", [] { return makeNegate(var("a", BuiltIn::UInt32)); }, "uint32"},
    {"-long int", [] { return makeNegate(var("a", BuiltIn::LongInt)); }, "unknown"},
    {"abs(single)", [] { return makeAbs(var("a", BuiltIn::Single)); }, "single"},
    {"!x", [] { return makeNot(var("a")); }, "boolean"},
    {"inner operators first: (int8 + int8) * int16",
     [] { return makeMul(makeAdd(var("a", BuiltIn::Int8), var("b", BuiltIn::Int8)), var("c", BuiltIn::UInt32)); },
     "uint32"},
};

TEST(NormType, OperatorResultTypes) {
  for (const TypeCase& row : kOperatorTypes) {
    EXPECT_EQ(typeText(normalised(row.input())->getType()), row.expectedType) << row.what;
  }
}

struct CastCase {
  const char* what;
  std::function<ExpressionImpl*()> input;
  const char* expected;
};

// In the expected texts a constant carries its type after a colon. A widening goes when integer
// promotion gives the same value anyway; uint16 to uint32 stays because with u = 1, u - 2 is -1 in
// int32 but 4294967295 in uint32. Constants are decided by value: 200 fits int32 and is retyped,
// but not int8, whose largest value is 127; 0 and 1 equal their boolean form and 2 does not.
const CastCase kCasts[] = {
    {"the same type goes", [] { return cast(var("x"), BuiltIn::Int32); }, "x"},
    {"single to double stays: an operation over it computes in double",
     [] { return cast(var("s", BuiltIn::Single), BuiltIn::Double); }, "(double)(s)"},
    {"double to single stays", [] { return cast(var("d", BuiltIn::Double), BuiltIn::Single); }, "(single)(d)"},
    {"a whole double constant in range becomes an int32 constant",
     [] { return cast(constant(200, BuiltIn::Double), BuiltIn::Int32); }, "200:int32"},
    {"an int8 constant widened to int16 goes", [] { return cast(constant(-5, BuiltIn::Int8), BuiltIn::Int16); },
     "-5:int8"},
    {"an int32 constant into uint32 becomes a uint32 constant",
     [] { return cast(constant(7), BuiltIn::UInt32); }, "7:uint32"},
    {"a constant out of range stays", [] { return cast(constant(200, BuiltIn::Double), BuiltIn::Int8); },
     "(int8)(200:double)"},
    {"a fraction keeps the cast that cuts it", [] { return cast(constant(2.5, BuiltIn::Double), BuiltIn::Int32); },
     "(int32)(2.5:double)"},
    {"uint16 widened to int32 goes", [] { return cast(var("u", BuiltIn::UInt16), BuiltIn::Int32); }, "u"},
    {"int8 widened to int16 goes", [] { return cast(var("i", BuiltIn::Int8), BuiltIn::Int16); }, "i"},
    {"uint16 widened to uint32 stays: it computes unsigned",
     [] { return cast(var("u", BuiltIn::UInt16), BuiltIn::UInt32); }, "(uint32)(u)"},
    {"int16 to uint32 stays", [] { return cast(var("i", BuiltIn::Int16), BuiltIn::UInt32); }, "(uint32)(i)"},
    {"int32 narrowed to int16 stays", [] { return cast(var("i"), BuiltIn::Int16); }, "(int16)(i)"},
    {"a boolean source goes", [] { return cast(var("b", BuiltIn::Boolean), BuiltIn::Int32); }, "b"},
    {"1 to boolean goes", [] { return cast(constant(1), BuiltIn::Boolean); }, "1:int32"},
    {"0 to boolean goes", [] { return cast(constant(0), BuiltIn::Boolean); }, "0:int32"},
    {"2 to boolean stays", [] { return cast(constant(2), BuiltIn::Boolean); }, "(boolean)(2:int32)"},
    {"an int8 target drops both casts",
     [] { return makeAssign(var("v", BuiltIn::Int8), cast(cast(var("x"), BuiltIn::Int16), BuiltIn::Int32)); },
     "v = x"},
    {"an int32 target keeps the narrowing cast",
     [] { return makeAssign(var("v"), cast(cast(var("x"), BuiltIn::Int16), BuiltIn::Int32)); },
     "v = (int16)(x)"},
    {"an integer target keeps the low bits: a cast at least as wide goes, whatever its signedness",
     [] { return makeAssign(var("v", BuiltIn::UInt8), cast(var("x"), BuiltIn::Int16)); }, "v = x"},
    {"a cast narrower than the target stays",
     [] { return makeAssign(var("v", BuiltIn::UInt16), cast(var("x"), BuiltIn::Int8)); }, "v = (int8)(x)"},
    {"a narrower target drops a wider cast of a double",
     [] { return makeAssign(var("v", BuiltIn::Int16), cast(var("d", BuiltIn::Double), BuiltIn::Int32)); },
     "v = d"},
    {"a call drops casts to its result type only",
     [] {
       // div_s32 yields int32, so the cast to int32 goes even from a double, while the int16 cast
       // of the other argument stays.
       return makeBZFuncCall("div_s32", {cast(var("d", BuiltIn::Double), BuiltIn::Int32),
                                         cast(var("x"), BuiltIn::Int16)});
     },
     "div_s32(d, (int16)(x))"},
};

// The rows with a target depend on its width. For x = 70000 the cast to int16 gives 4464; both
// have 112 in their low 8 bits, so an int8 target needs no cast, but an int32 target would store
// 70000 instead of 4464.
TEST(NormType, CastsThatCannotChangeAValueGo) {
  for (const CastCase& row : kCasts) {
    EXPECT_EQ(render(normalised(row.input())), row.expected) << row.what;
  }
}

TEST(NormType, AssignmentLooksThroughSegmentPieces) {
  ExprSegImpl* segment = makeSeg();
  segment->appendOperand(makeSegOpnd(cast(var("d", BuiltIn::Double), BuiltIn::Int32), 0, 1));
  segment->appendOperand(makeSegOpnd(cast(var("e", BuiltIn::Double), BuiltIn::Single), 1, 1));
  // The int16 target reaches through the segment to both pieces. The int32 cast is at least as
  // wide as the target and goes; the cast to single is no integer cast and stays. The pieces are
  // edited in place, so the segment can be read after the run.
  normalised(makeAssign(var("v", BuiltIn::Int16), segment));
  EXPECT_EQ(render(segment->getOperand(0)->getOperand(0)), "d");
  EXPECT_EQ(render(segment->getOperand(1)->getOperand(0)), "(single)(e)");
}

TEST(NormType, OnlyTheFirstTypeEntryIsSet) {
  ExpressionImpl* sum = makeAdd(var("a", BuiltIn::Int16), var("b", BuiltIn::Int16));
  // Adds a second entry behind the operator's own type. The sum of two int16 is promoted, so entry
  // 0 becomes int32, and this int8 must come out as it was.
  sum->getTypes().push_back(type(BuiltIn::Int8));
  normalised(sum);
  EXPECT_EQ(typesText(sum), "int32,int8");
}

// The operand may stand in other places too (another block's reading of
// the same value): a copy takes the cast's place and its origins, and the
// operand keeps its own.
TEST(NormType, RemovedCastHandsItsTagsToACopyOfTheOperand) {
  CodeTagHandler handler;
  ExpressionImpl* x = var("x", BuiltIn::Int8);
  ExpressionImpl* widening = cast(x, BuiltIn::Int32);
  Tag* xTag = tagged(handler, x);
  Tag* castTag = tagged(handler, widening);
  ExpressionImpl* result = normalised(widening, &handler);
  EXPECT_NE(result, x);
  EXPECT_EQ(render(result), "x");
  EXPECT_EQ(compositeText(handler, result), compositeOf("NormType", {xTag, castTag}));
  EXPECT_EQ(handler.getTagFor(x), xTag);
}

// A run enters a normalised node once, but a removed cast goes from every
// cell that holds it.
TEST(NormType, SharedCastLeavesEveryCellThatHoldsIt) {
  ExpressionImpl* widening = cast(var("x", BuiltIn::Int8), BuiltIn::Int32);
  // One cast node sits in both cells of the product, and the product in both cells of the sum.
  // Clearing just the first cell of the product would leave (x * (int32)(x)).
  ExpressionImpl* square = makeMul(widening, widening);
  EXPECT_EQ(render(normalised(makeAdd(square, square))), "((x * x) + (x * x))");
  EXPECT_EQ(typeText(square->getType()), "int32");
}

TEST(NormType, RepeatedRunsChangeNothingFurther) {
  ExpressionImpl* assignment =
      makeAssign(var("v", BuiltIn::Int8), cast(makeAdd(var("a", BuiltIn::Int8), cast(var("b"), BuiltIn::Int8)),
                                                BuiltIn::Int32));
  // The int8 target needs the low 8 bits only, so the outer int32 cast goes and the int8 cast of b
  // inside the sum with it. The sum itself stays int32 from promotion, and the second run must
  // find nothing more to do.
  const std::string once = render(normalised(assignment));
  EXPECT_EQ(once, "v = (a + b)");
  EXPECT_EQ(render(normalised(assignment)), once);
  EXPECT_EQ(typeText(assignment->getOperand(1)->getType()), "int32");
}

// C converts an operand where it meets the other in the common type; the
// conversions that can change its value are written out. The model compares
// values, so its comparisons convert nothing.
struct ConversionCase {
  const char* what;
  std::function<ExpressionImpl*()> input;
  const char* asC;
  const char* byValue;
};

// The two expected texts differ just in comparisons. -1 as uint32 is 4294967295, so u > -1 is
// false for each u in C but true by value. Arithmetic gets its casts under both rules. Into single
// an int32 may be rounded, as 16777217 becomes 16777216, so that cast is written; an int16 fits
// single exactly and an int32 fits double, so those stay bare.
const ConversionCase kConversions[] = {
    {"int32 < uint32 compares unsigned in C", [] { return makeLess(var("a"), var("b", BuiltIn::UInt32)); },
     "((uint32)(a) < b)", "(a < b)"},
    {"int16 == uint32", [] { return makeEqual(var("a", BuiltIn::Int16), var("b", BuiltIn::UInt32)); },
     "((uint32)(a) == b)", "(a == b)"},
    {"uint8 < int8: both promoted, nothing changes",
     [] { return makeLess(var("a", BuiltIn::UInt8), var("b", BuiltIn::Int8)); }, "(a < b)", "(a < b)"},
    {"a negative constant against uint32", [] { return makeGreater(var("u", BuiltIn::UInt32), constant(-1)); },
     "(u > (uint32)(-1:int32))", "(u > -1:int32)"},
    {"a constant the unsigned type holds stays", [] { return makeLess(var("u", BuiltIn::UInt32), constant(5)); },
     "(u < 5:int32)", "(u < 5:int32)"},
    {"int32 + uint32 adds unsigned on both sides", [] { return makeAdd(var("a"), var("b", BuiltIn::UInt32)); },
     "((uint32)(a) + b)", "((uint32)(a) + b)"},
    {"int32 * single rounds the int32", [] { return makeMul(var("a"), var("s", BuiltIn::Single)); },
     "((single)(a) * s)", "((single)(a) * s)"},
    {"int16 * single is exact", [] { return makeMul(var("a", BuiltIn::Int16), var("s", BuiltIn::Single)); },
     "(a * s)", "(a * s)"},
    {"int32 * double is exact", [] { return makeMul(var("a"), var("d", BuiltIn::Double)); }, "(a * d)", "(a * d)"},
};

TEST(NormType, ImplicitConversionsThatCanChangeAValueAreWrittenOut) {
  for (const ConversionCase& row : kConversions) {
    EXPECT_EQ(render(normalised(row.input())), row.asC) << row.what;
    // The row builds a second tree here, since the first run has already written its casts into
    // the other.
    EXPECT_EQ(render(runFunctor(makeNormType(makeSymbolTable(), ComparisonRule::ByValue), row.input(), nullptr)),
              row.byValue)
        << row.what;
  }
}

// A call of a function the code declares converts each argument to the
// declared parameter type, as C does at the call.
TEST(NormType, ArgumentsTakeTheDeclaredParameterTypes) {
  SymbolTable* table = makeSymbolTable();
  FunctionType* scale = makeFunctionType(type(BuiltIn::Int32));
  scale->getParameters().declare("u", type(BuiltIn::Int32));
  scale->getParameters().declare("k", type(BuiltIn::Double));
  table->declare("scale", scale);
  NormType* functor = makeNormType(table, ComparisonRule::AsC);
  ExpressionImpl* call = makeFuncCall("scale", {var("x", BuiltIn::Double), var("y", BuiltIn::Single)});
  // x goes from double to int32, which can cut it, so the cast is written; y goes from single to
  // double without loss and stays bare.
  EXPECT_EQ(render(runFunctor(functor, call, nullptr)), "scale((int32)(x), y)");
  ExpressionImpl* undeclared = makeFuncCall("other", {var("x", BuiltIn::Double)});
  EXPECT_EQ(render(runFunctor(functor, undeclared, nullptr)), "other(x)");
  EXPECT_EQ(call->typeAfterInference(table), type(BuiltIn::Int32)) << "the declared result type";
}

// Where only the low bits of a sum, difference or product count (a store
// into, or a cast to, a narrower integer type), the integer type it is
// carried out in does not matter: the casts of its operands go.
TEST(NormType, LowBitsOfAnOperationDoNotDependOnItsType) {
  auto u8 = [](const char* name) { return var(name, BuiltIn::UInt8); };
  // For a = 200 and b = 100 the sum is 300 in int32 and in uint32 alike, and v keeps 44 from
  // either, so the cast of a changes nothing.
  EXPECT_EQ(render(normalised(makeAssign(u8("v"), makeAdd(cast(u8("a"), BuiltIn::UInt32), u8("b"))))),
            "v = (a + b)");
  // The casts go from under the product and the negation, but the outer cast to uint8 stays: it
  // does the narrowing.
  EXPECT_EQ(render(normalised(cast(makeMul(cast(u8("a"), BuiltIn::UInt32), makeNegate(cast(u8("b"), BuiltIn::Int16))),
                                   BuiltIn::UInt8))),
            "(uint8)((a * -(b)))");
  // A comparison sees the whole value: the unsigned difference stays.
  EXPECT_EQ(render(normalised(makeGreater(makeSub(cast(u8("a"), BuiltIn::UInt32), u8("b")), u8("c")))),
            "(((uint32)(a) - b) > c)");
  // A float converted is no integer's low bits.
  EXPECT_EQ(render(normalised(makeAssign(u8("v"), makeAdd(cast(var("d", BuiltIn::Double), BuiltIn::UInt32), u8("b"))))),
            "v = ((uint32)(d) + b)");
  // Another use of the same operation keeps its casts.
  ExpressionImpl* shared = makeSub(cast(u8("a"), BuiltIn::UInt32), u8("b"));
  // The test still holds the subtraction, as another user of it would. It must come out with its
  // cast and its uint32 type, so the narrowed form for v has to be built apart from it. With a = 1
  // and b = 2 a comparison over this node reads 4294967295, not -1.
  normalised(makeAssign(u8("v"), shared));
  EXPECT_EQ(render(shared), "((uint32)(a) - b)");
  EXPECT_EQ(typeText(shared->getType()), "uint32");
}

// A constant under the narrowing is carried as an int32 whichever integer type
// held it, so a side that widened it (a uint32 1) meets one that did not (a
// uint8 1); a value an int32 cannot hold keeps its type.
TEST(NormType, NarrowedOperationCarriesItsConstantsAsInt32) {
  auto u8 = [](const char* name) { return var(name, BuiltIn::UInt8); };
  auto narrowedSum = [&](BuildInKind constantType, double value) {
    ExpressionImpl* sum = normalised(makeAssign(u8("v"), makeAdd(u8("a"), makeConst(value, type(constantType)))));
    return sum->getOperand(1);
  };
  ExpressionImpl* widened = narrowedSum(BuiltIn::UInt32, 1);
  ExpressionImpl* plain = narrowedSum(BuiltIn::UInt8, 1);
  // The text includes each constant's type, so both constants must have become 1:int32 for the two
  // sums to match.
  EXPECT_EQ(render(widened), render(plain));
  EXPECT_EQ(typeText(widened->getType()), "int32");
  EXPECT_EQ(typeText(plain->getType()), "int32");
  EXPECT_EQ(typeText(widened->getOperand(1)->getType()), "int32");
  // 4294967295 is above the int32 limit of 2147483647, so the constant stays uint32 and draws the
  // whole sum to uint32.
  EXPECT_EQ(typeText(narrowedSum(BuiltIn::UInt32, 4294967295.0)->getType()), "uint32");
}

// Every slot under the block with the node it holds, once per path.
std::vector<std::pair<ExpressionImpl**, ExpressionImpl*>> slotsAndNodes(StatCompImpl* block) {
  std::vector<std::pair<ExpressionImpl**, ExpressionImpl*>> held;
  for (ExpressionImpl** slot : adapters::expressionSlotsUnder(block)) held.emplace_back(slot, *slot);
  return held;
}

// The graph adapter keeps its slot list for the next step when the count of
// stores stood still: over every input of the tables above, a run whose
// count stood still left every slot holding the node it held.
TEST(NormType, ARunThatCountsNoStoreChangesNoSlot) {
  std::vector<std::function<ExpressionImpl*()>> inputs;
  for (const TypeCase& row : kOperatorTypes) inputs.push_back(row.input);
  for (const CastCase& row : kCasts) inputs.push_back(row.input);
  for (const ConversionCase& row : kConversions) inputs.push_back(row.input);
  int unchanged = 0;
  int changed = 0;
  for (const auto& input : inputs) {
    StatCompImpl* block = makeStatComp();
    block->append(makeStatExpr(input()));
    IRGraph* graph = makeIRGraph();
    graph->addNode(block);
    NormType* functor = makeNormType(makeSymbolTable(), ComparisonRule::AsC);
    const auto before = slotsAndNodes(block);
    const std::uint64_t stores = functor->stores();
    makeGraphIterator("Test", graph, functor, nullptr)->run();
    // One direction is checked: an unmoved count must mean unmoved slots. A count that rose does
    // not tell which slots changed, so those inputs are merely counted.
    if (functor->stores() == stores) {
      ++unchanged;
      EXPECT_EQ(slotsAndNodes(block), before) << render(static_cast<StatExprImpl*>(block->statements().front())->getExpression());
    } else {
      ++changed;
    }
  }
  // Inputs of both sorts are needed: without unchanged ones the check above would have tested
  // nothing, and without changed ones the count might simply stand still for good.
  EXPECT_GT(unchanged, 0);
  EXPECT_GT(changed, 0);
}

}  // namespace
