/*
 * Checks how a parameter text such as "2.5" becomes a constant, a constant vector or a nop, and
 * how state members become expressions. The host evaluates the text and each number must fit the
 * requested type, as heldValue decides; a failure leaves an empty value list, a reason and a nop.
 * The reason reaches the block's unsupported forms once a body that uses the nop is passed to
 * recordValueFailuresUnder. The last test fills the states table by hand after building the
 * interfaces, then looks up paths against the output and initialize interfaces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/run_time_param.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/statements.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "tests/engine/blocks/block_classes_fixture.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

class RunTimeParams : public BlockClasses {
 protected:
  // Block m:1 whose parameter texts "P" and "C" the host evaluates to three
  // values and to a complex value.
  void SetUp() override {
    // The block's name P has nothing to do with the parameter text P, whose value comes from the
    // "values" object below.
    Block parameters{"m:1", "Foo", "P", "", ""};
    parameters.extra = R"(, "values": { "P": [1, 2, 3], "C": { "real": [1], "imag": [2] } })";
    load(R"("1": )" + parameters.json(), "1");
  }
};

TEST_F(RunTimeParams, ValuesBecomeAConstantOrAConstantVectorOfTheType) {
  ExpressionImpl* scalar = evaluateParameter(*block(0), "gain", "2.5", builtInTypeFor(BuiltIn::Double));
  ASSERT_EQ(scalar->getKind(), Kind::Const);
  EXPECT_EQ(static_cast<ExprConstImpl*>(scalar)->getValue(), 2.5);
  EXPECT_EQ(scalar->getType(), builtInTypeFor(BuiltIn::Double));

  // P gives 1, 2 and 3, so the node's type is an array of Int16 with the dimension 3. The
  // dimension is itself a constant expression, typed UInt32 and not Int16.
  RunTimeParam vector("P", builtInTypeFor(BuiltIn::Int16), block(0));
  EXPECT_EQ(vector.getValues(), (std::vector<double>{1, 2, 3}));
  ExpressionImpl* node = vector.toConstantVector();
  ASSERT_EQ(node->getKind(), Kind::ConstVector);
  EXPECT_NE(node, vector.toConstantVector()) << "each call makes a new expression";
  auto* array = dynamic_cast<ArrayType*>(node->getType());
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->getElementType(), builtInTypeFor(BuiltIn::Int16));
  auto* dimension = dynamic_cast<ExprConstImpl*>(array->getDimension());
  ASSERT_NE(dimension, nullptr);
  EXPECT_EQ(dimension->getValue(), 3.0);
  EXPECT_EQ(dimension->getType(), builtInTypeFor(BuiltIn::UInt32));
}

// 0.1 has no exact binary form: the single nearest to it widens to about 0.10000000149, another
// double than 0.1. The constant must hold that widened value.
TEST_F(RunTimeParams, ASingleParameterHoldsTheValueSinglePrecisionGivesIt) {
  ExpressionImpl* tenth = evaluateParameter(*block(0), "gain", "0.1", builtInTypeFor(BuiltIn::Single));
  ASSERT_EQ(tenth->getKind(), Kind::Const);
  EXPECT_EQ(static_cast<ExprConstImpl*>(tenth)->getValue(), static_cast<double>(0.1F));
}

TEST_F(RunTimeParams, AStructureTypeGivesBooleanZeroWithoutAskingTheHost) {
  // The fixture sets no value for this text, and a text without a value leaves the list empty, as
  // " k * 2" does below. The result {0} therefore shows that the text was not evaluated. The
  // parameter also reports Boolean as its type, not the structure.
  RunTimeParam structure("anything at all", makeAggregateType("S"), block(0));
  EXPECT_EQ(structure.getValues(), (std::vector<double>{0}));
  EXPECT_EQ(structure.getType(), builtInTypeFor(BuiltIn::Boolean));
  ExpressionImpl* node = structure.toConstantVector();
  ASSERT_EQ(node->getKind(), Kind::Const);
  EXPECT_EQ(node->getType(), builtInTypeFor(BuiltIn::Boolean));
}

// The first three rows print a warning, the last two only keep a reason. In the void row P gives
// 1, 2 and 3, and the reason names the first of them.
TEST_F(RunTimeParams, UnusableTextsAndTypesGiveANopWithTheirWarningsAndWhy) {
  const struct {
    const char* text;
    TObject* type;
    const char* warning;
    const char* failure;
  } cases[] = {
      {" k * 2", builtInTypeFor(BuiltIn::Double), "warning: unable to resolve the parameter string  k * 2\n",
       "\" k * 2\" gives no value"},
      {"C", builtInTypeFor(BuiltIn::Double), "warning: unable to resolve complex data string C\n",
       "\"C\" gives a complex value"},
      {"1", makePointerType(builtInTypeFor(BuiltIn::Double)), "warning: unknown unit delay init data type ",
       "\"1\" has no value of the type "},
      {"1", builtInTypeFor(BuiltIn::LongDouble), "", "\"1\" has no value of the type long double"},
      {"P", builtInTypeFor(BuiltIn::Void), "", "\"P\" gives 1, which void cannot hold"},
  };
  verboseFlag = 0;
  for (const auto& item : cases) {
    testing::internal::CaptureStdout();
    // The constructor evaluates the text and prints the warning, so the capture closes right after
    // it.
    RunTimeParam parameter(item.text, item.type, block(0));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.substr(0, std::string(item.warning).size()), item.warning) << item.text;
    // An empty expected warning is a prefix of any output, so the comparison above cannot prove
    // silence; this one does for the last two rows.
    EXPECT_EQ(printed.empty(), std::string(item.warning).empty()) << item.text;
    EXPECT_TRUE(parameter.getValues().empty()) << item.text;
    EXPECT_EQ(parameter.getFailure().substr(0, std::string(item.failure).size()), item.failure) << item.text;
    EXPECT_EQ(parameter.toConstantVector()->getKind(), Kind::Nop) << item.text;
  }
}

// What each built-in type holds of a number the host gives: the number
// itself, the nearest single, or nothing, which fails the block.
TEST(ParameterValues, EachTypeHoldsTheNumbersItCanHoldExactly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The integer rows probe the range edges: Int8 holds -128 and refuses 128, UInt32 holds
  // 4294967295 and refuses 4294967296. A fraction is refused, not rounded. Single keeps infinity
  // and NaN but refuses 1e39, as the largest finite single is about 3.4e38.
  const struct {
    BuildInKind type;
    double value;
    std::optional<double> held;
  } cases[] = {
      {BuiltIn::Int8, 2, 2},
      {BuiltIn::Int8, -128, -128},
      {BuiltIn::Int8, 3.5, std::nullopt},
      {BuiltIn::Int8, 300, std::nullopt},
      {BuiltIn::Int8, 128, std::nullopt},
      {BuiltIn::Int8, nan, std::nullopt},
      {BuiltIn::Int8, inf, std::nullopt},
      {BuiltIn::UInt8, -1, std::nullopt},
      {BuiltIn::UInt8, 255, 255},
      {BuiltIn::UInt16, 65536, std::nullopt},
      {BuiltIn::Int16, -32768, -32768},
      {BuiltIn::Int32, 2147483647, 2147483647},
      {BuiltIn::Int32, 2147483648.0, std::nullopt},
      {BuiltIn::UInt32, 4294967295.0, 4294967295.0},
      {BuiltIn::UInt32, 4294967296.0, std::nullopt},
      {BuiltIn::UInt32, -inf, std::nullopt},
      {BuiltIn::Boolean, 1, 1},
      {BuiltIn::Boolean, 0, 0},
      {BuiltIn::Boolean, 0.5, std::nullopt},
      {BuiltIn::Boolean, 2, std::nullopt},
      {BuiltIn::Boolean, -1, std::nullopt},
      {BuiltIn::Double, 0.1, 0.1},
      {BuiltIn::Double, nan, nan},
      {BuiltIn::Double, -inf, -inf},
      {BuiltIn::Single, 0.1, static_cast<double>(0.1F)},
      {BuiltIn::Single, inf, inf},
      {BuiltIn::Single, nan, nan},
      {BuiltIn::Single, 1e39, std::nullopt},
      {BuiltIn::Single, -1e39, std::nullopt},
  };
  for (const auto& item : cases) {
    const std::optional<double> held = heldValue(item.value, builtInTypeFor(item.type));
    const std::string label = builtInKindName(item.type) + " " + std::to_string(item.value);
    // Both sides must agree on having a value before the optionals are dereferenced below; the
    // ASSERT ends the test otherwise.
    ASSERT_EQ(held.has_value(), item.held.has_value()) << label;
    if (!held) continue;
    if (std::isnan(*item.held)) {
      EXPECT_TRUE(std::isnan(*held)) << label;
    } else {
      EXPECT_EQ(*held, *item.held) << label;
    }
  }
  // Negative zero: an integer's zero, a double's own negative zero.
  EXPECT_FALSE(std::signbit(*heldValue(-0.0, builtInTypeFor(BuiltIn::UInt8))));
  // -0.0 == 0.0 holds, so the table's comparison could not tell the two zeros apart; the sign bit
  // does.
  EXPECT_FALSE(std::signbit(*heldValue(-0.0, builtInTypeFor(BuiltIn::Boolean))));
  EXPECT_TRUE(std::signbit(*heldValue(-0.0, builtInTypeFor(BuiltIn::Double))));
}

TEST_F(RunTimeParams, ANumberTheTypeCannotHoldGivesANopAndFailsTheBlockWhereItIsUsed) {
  const struct {
    const char* text;
    BuildInKind type;
    const char* failure;
  } cases[] = {
      {"3.5", BuiltIn::Int8, "\"3.5\" gives 3.5, which int8 cannot hold"},
      {"[1 300 2]", BuiltIn::Int8, "\"[1 300 2]\" gives 300, which int8 cannot hold"},
      {"-1", BuiltIn::UInt8, "\"-1\" gives -1, which uint8 cannot hold"},
      {"nan", BuiltIn::Int32, "\"nan\" gives NaN, which int32 cannot hold"},
      {"0.5", BuiltIn::Boolean, "\"0.5\" gives 0.5, which boolean cannot hold"},
      {"1e39", BuiltIn::Single, "\"1e39\" gives 1e+39, which single cannot hold"},
  };
  // One number that does not fit discards the whole list: [1 300 2] leaves no values, not 1 and 2.
  // The reason quotes the text as written, then the number as evaluated, so 1e39 appears again as
  // 1e+39.
  for (const auto& item : cases) {
    RunTimeParam parameter(item.text, builtInTypeFor(item.type), block(0));
    EXPECT_EQ(parameter.getFailure(), item.failure);
    EXPECT_TRUE(parameter.getValues().empty()) << item.text;
    EXPECT_EQ(parameter.toConstantVector()->getKind(), Kind::Nop) << item.text;
  }
  EXPECT_EQ(RunTimeParam("-0", builtInTypeFor(BuiltIn::UInt8), block(0)).getValues(), std::vector<double>{0});

  // The block keeps the reason with the nop and records it for the body
  // that uses the nop only.
  ExpressionImpl* value = evaluateParameter(*block(0), "value \"Value\"", "3.5", builtInTypeFor(BuiltIn::Int8));
  StatCompImpl unused;
  block(0)->recordValueFailuresUnder(&unused);
  EXPECT_TRUE(block(0)->getUnsupportedForms().empty());
  StatCompImpl body;
  // The failed value counts as used because its nop lies under this body, as the right side of an
  // assignment.
  body.append(makeStatExpr(makeAssign(makeVar("y"), value)));
  block(0)->recordValueFailuresUnder(&body);
  block(0)->recordValueFailuresUnder(&body);
  ASSERT_EQ(block(0)->getUnsupportedForms().size(), 1u) << "one form per function and reason";
  EXPECT_EQ(block(0)->getUnsupportedForms()[0].reason, "value \"Value\": \"3.5\" gives 3.5, which int8 cannot hold");
}

TEST_F(RunTimeParams, PrintsItsIdentifier) {
  RunTimeParam parameter("1", builtInTypeFor(BuiltIn::Double), block(0));
  std::ostringstream printed;
  parameter.print(printed);
  EXPECT_EQ(printed.str(), "(para " + std::to_string(parameter.id()) + ")");
}

// The state side of the header tables: block A has one state member, B two,
// C none; the output function's work-variable argument is rtDW.
TEST_F(BlockClasses, StateMembersBecomeWorkVariablesOnTheDworkArgument) {
  // Only block A is loaded; m/B, m/C and m/D are table keys with no block behind them, which the
  // lookups accept. The third argument adds rtDW to the output function's arguments and starts
  // with a comma because it continues a list.
  load(R"("1": )" + Block{"m:1", "Foo", "A", "", ""}.json(), "1",
       R"(, { "Name": "rtDW", "Bid": "m:0", "GraphicalID": "D", "Type": "double", "PassByRef": true,
              "Dimensions": [] })");
  ASSERT_TRUE(model_->buildInterfaces());
  // An entry maps a block's path to the names of its members in the states structure. The lookup
  // yields one access per name in the same order, so two[1] below is B_y.
  model_->getStatesTable()["m/A"] = {"A_state"};
  model_->getStatesTable()["m/B"] = {"B_x", "B_y"};
  BZInterface* output = model_->getOutputInterface();

  const std::vector<ExpressionImpl*> two = model_->stateFieldExpressions("m/B", output);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0]->getOperand(0), two[1]->getOperand(0)) << "one shared rtDW variable";
  // Another block's accesses have their own variable node, so that one
  // block's origin does not reach the others' slices.
  EXPECT_NE(model_->stateFieldExpressions("m/A", output).front()->getOperand(0), two[0]->getOperand(0));
  EXPECT_EQ(renderedir::render(two[1], {}), "rtDW->B_y");

  // dworkExpression serves a single member: one gives its access, while two or none give a nop.
  EXPECT_EQ(renderedir::render(model_->dworkExpression("m/A", output), {}), "rtDW->A_state");
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(model_->dworkExpression("m/B", output)->getKind(), Kind::Nop);
  EXPECT_EQ(model_->dworkExpression("m/C", output)->getKind(), Kind::Nop);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "TO DO: to support multi dwork for m/B\n");
  EXPECT_EQ(model_->getStatesTable().count("m/C"), 1u) << "a missing path gets an empty entry";
  EXPECT_TRUE(model_->getStateMembers("m/C").empty());

  // The initialize function has no rtDW argument here, so the lookup comes back empty without
  // adding an entry, unlike the one for m/C above.
  BZInterface* initialize = model_->getInitializeInterface();
  EXPECT_TRUE(model_->stateFieldExpressions("m/D", initialize).empty());
  EXPECT_EQ(model_->getStatesTable().count("m/D"), 0u) << "no work-variable argument: the table is not touched";
  EXPECT_TRUE(model_->signalFieldExpressions("m/A", output).empty()) << "no signals-table entry";
}

}  // namespace
