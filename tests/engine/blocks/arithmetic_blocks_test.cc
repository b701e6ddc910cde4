/*
 * Feeds small JSON descriptions of blocks to the engine and compares what it makes of them with
 * expected text. A test writes one or more Block records, passes them to load together with the
 * list of handles, and then takes the created blocks by zero-based index. From there output gives
 * the statements of a block as text, while built gives the statement tree itself for the tests
 * that look at single nodes. The cases sit in tables, so a new form is usually a new row. Apart
 * from the loaded model, the tests share the global verboseFlag, which decides whether warnings
 * are printed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/blocks/block_creation.h"
#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_port.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "tests/engine/blocks/block_classes_fixture.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

// Creates one block of each type in the table within a single model and checks three things about
// it: that it is not the unsupported kind, that it has exactly the bodies its row names, and that
// it answers yes to the predicate of its class.
TEST_F(BlockClasses, EverySupportedTypeWithAClassIsCreatedAsThatClass) {
  const struct {
    const char* type;
    const char* properties;
    // A pointer to the member function that identifies the class. It is null for types such as Abs
    // or MinMax, and then the row checks the bodies but no class predicate.
    bool (BZBlock::*predicate)() const;
    // Rows that leave this field out get "O", an output body and nothing else. UnitDelay gives
    // "OUI", so its start body must be null; DataStoreMemory gives "S", so it must have no output
    // body at all.
    const char* kinds = "O";  // the bodies it has: Output, Update, Start, Init
  } cases[] = {
      {"Inport", "", &BZBlock::isInport},
      {"Outport", "", &BZBlock::isOutport},
      {"BusCreator", R"(, "InputSignalNames": ["a"], "Inputs": "1")", &BZBlock::isBusCreator},
      {"BusSelector", R"(, "InputSignals": ["a"], "OutputSignals": "a")", &BZBlock::isBusSelector},
      {"BusAssignment", R"(, "InputSignals": ["a"], "AssignedSignals": "a")", &BZBlock::isBusAssignment},
      {"SignalConversion", R"(, "ConversionOutput": "Signal copy", "OutDataTypeStr": "double")",
       &BZBlock::isSignalConversion},
      {"Gain", R"(, "Gain": "2", "SaturateOnIntegerOverflow": false)", &BZBlock::isGain},
      {"Sum", R"(, "Inputs": "++", "SaturateOnIntegerOverflow": false)", &BZBlock::isSum},
      {"Product", R"(, "Inputs": "**", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", &BZBlock::isProduct},
      {"Abs", R"(, "SaturateOnIntegerOverflow": false)", nullptr},
      {"MinMax", R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Function": "min")", nullptr},
      {"Saturate", R"(, "UpperLimit": "1", "LowerLimit": "0")", nullptr},
      {"DataTypeConversion", R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)",
       &BZBlock::isDataTypeConversion},
      {"UnitDelay", R"(, "X0": "0")", &BZBlock::isUnitDelay, "OUI"},
      {"Switch", R"(, "Threshold": "0", "Criteria": "u2 ~= 0")", &BZBlock::isSwitch},
      {"MultiPortSwitch", R"(, "zeroidx": false)", nullptr},
      {"Constant", R"(, "Value": "1")", &BZBlock::isConstant},
      {"DataStoreMemory", R"(, "InitialValue": "0")", nullptr, "S"},
      {"DataStoreRead", "", &BZBlock::isDataStoreRead},
      {"DataStoreWrite", "", &BZBlock::isDataStoreWrite},
      {"Math", R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Operator": "exp")", nullptr},
      {"Trigonometry", R"(, "Operator": "sin")", nullptr},
      {"Logic", R"(, "Operator": "AND")", &BZBlock::isLogic},
      {"RelationalOperator", R"(, "Operator": "==")", &BZBlock::isRelationalOperator},
  };
  // The two texts grow in step, because each key in blocks needs its handle in handles. Handles
  // count from 1 while the table counts from 0: for i = 1 the key is "2", the record is "m:2" with
  // the name "B2", and handles reads "1, 2".
  std::string blocks;
  std::string handles;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string handle = std::to_string(i + 1);
    blocks += (i ? ", \"" : "\"") + handle + "\": " +
              withProperties(Block{"m:" + handle, cases[i].type, "B" + handle, R"("double")", R"("double")"},
                             cases[i].properties)
                  .json();
    handles += (i ? ", " : "") + handle;
  }
  load(blocks, handles);
  // Relies on block(i) following the order of the handles, so that index i is the block made from
  // row i. The type streamed after each check tells which row failed, since the loop goes on after
  // a failed EXPECT.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    BZBlock* made = block(i);
    EXPECT_FALSE(made->isUnsupport()) << cases[i].type;
    const std::string kinds = cases[i].kinds;
    // Both sides are truth values, so the check works in both directions: a body that is missing
    // fails, and so does a body that the row does not name.
    EXPECT_EQ(made->getOutputBody() != nullptr, kinds.find('O') != std::string::npos) << cases[i].type;
    EXPECT_EQ(made->getUpdateBody() != nullptr, kinds.find('U') != std::string::npos) << cases[i].type;
    EXPECT_EQ(made->getStartBody() != nullptr, kinds.find('S') != std::string::npos) << cases[i].type;
    EXPECT_EQ(made->getInitBody() != nullptr, kinds.find('I') != std::string::npos) << cases[i].type;
    // No row has a letter for this body; it must be null for the whole table.
    EXPECT_EQ(made->getRegistrationBody(), nullptr) << cases[i].type;
    if (cases[i].predicate != nullptr) {
      // The parentheses around the member access are required, because a function call binds more
      // tightly than the ->* operator.
      EXPECT_TRUE((made->*cases[i].predicate)()) << cases[i].type;
    }
    EXPECT_FALSE(made->isSFunction()) << cases[i].type;
  }
}

// Property text starts with a comma because it continues the properties already in the block's
// JSON object. A row that passes an empty string adds nothing.
const char* const kUnsaturated = R"(, "SaturateOnIntegerOverflow": false)";

// Instantiated here and in the tests of the other block classes.
TEST_P(BlockOutput, EmitsTheStatementsOfItsParameters) {
  // The parameter is one row of a case table. Its block is loaded alone under handle 1, so it is
  // block(0), and the whole rendered text is compared, including the newline that ends the
  // statement.
  const OutputCase& item = GetParam();
  load(R"("1": )" + withProperties(Block{"m:1", item.type, "B", item.inTypes, item.outTypes}, item.properties).json(),
       "1");
  EXPECT_EQ(output(block(0)), item.statements);
}

// Each row gives the test name, block type, input types, output type, properties and expected
// text. In that text u0 and u1 are inputs, y0 is the output, and 3:double is a constant with its
// type. Bars in a sign list are skipped, so "|+-" gives u0 - u1, and a plain "2" stands for two
// plus signs. A leading minus followed by a plus swaps the operands ("-+" gives u1 - u0), while
// "--" has to start from a typed zero. Matching is case sensitive: "MIN" is not "min" and yields
// the maximum.
const OutputCase kArithmeticCases[] = {
    {"GainMultipliesFromTheLeft", "Gain", R"("double")", R"("double")", R"(, "Gain": "3", "SaturateOnIntegerOverflow": false)",
     "y0 = (3:double * u0)\n"},
    {"GainOnBooleanIsALogicalAnd", "Gain", R"("boolean")", R"("boolean")",
     R"(, "Gain": "1", "SaturateOnIntegerOverflow": false)", "y0 = (1:boolean AND u0)\n"},
    {"GainWithAnUnresolvedTextUsesANop", "Gain", R"("double")", R"("double")",
     R"(, "Gain": "k", "SaturateOnIntegerOverflow": false)", "y0 = (nop * u0)\n"},
    {"SumPlusMinusWithBars", "Sum", R"("double", "double")", R"("double")", R"(, "Inputs": "|+-", "SaturateOnIntegerOverflow": false)",
     "y0 = (u0 - u1)\n"},
    {"SumOfTwo", "Sum", R"("double", "double")", R"("double")", R"(, "Inputs": "2", "SaturateOnIntegerOverflow": false)",
     "y0 = (u0 + u1)\n"},
    {"SumMinusPlus", "Sum", R"("double", "double")", R"("double")", R"(, "Inputs": "-+", "SaturateOnIntegerOverflow": false)",
     "y0 = (u1 - u0)\n"},
    {"SumMinusMinus", "Sum", R"("int16", "int16")", R"("int16")", R"(, "Inputs": "--", "SaturateOnIntegerOverflow": false)",
     "y0 = ((0:int16 - u0) - u1)\n"},
    {"SumUsesTheFirstTwoOfThreeSigns", "Sum", R"("double", "double")", R"("double")",
     R"(, "Inputs": "+-+", "SaturateOnIntegerOverflow": false)", "y0 = (u0 - u1)\n"},
    {"SumOfUnknownSigns", "Sum", R"("double", "double")", R"("double")", R"(, "Inputs": "x", "SaturateOnIntegerOverflow": false)",
     "y0 = nop\n"},
    {"SumOfThreeInportsIsUnsupported", "Sum", R"("double", "double", "double")", R"("double")",
     R"(, "Inputs": "+++", "SaturateOnIntegerOverflow": true)", "y0 = nop\n"},
    {"ProductTimes", "Product", R"("double", "double")", R"("double")",
     R"(, "Inputs": "**", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = (u0 * u1)\n"},
    {"ProductTimesDivide", "Product", R"("double", "double")", R"("double")",
     R"(, "Inputs": "|*|/", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = (u0 / u1)\n"},
    {"ProductDivideTimes", "Product", R"("double", "double")", R"("double")",
     R"(, "Inputs": "/*", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = (u1 / u0)\n"},
    {"ProductDivideDivide", "Product", R"("single", "single")", R"("single")",
     R"(, "Inputs": "//", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = ((1:single / u0) / u1)\n"},
    {"ProductOfTwo", "Product", R"("double", "double")", R"("double")",
     R"(, "Inputs": "2", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = (u0 * u1)\n"},
    {"ProductReciprocal", "Product", R"("double")", R"("double")",
     R"(, "Inputs": "/", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = (1:double / u0)\n"},
    {"ProductWithAMissingInportUsesANop", "Product", R"("double")", R"("double")",
     R"(, "Inputs": "**", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = (u0 * nop)\n"},
    {"ProductOfTheElementsOfOneInputIsUnsupported", "Product", R"("double")", R"("double")",
     R"(, "Inputs": "*", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = nop\n"},
    {"ProductOfThreeInportsIsUnsupported", "Product", R"("double", "double", "double")", R"("double")",
     R"(, "Inputs": "***", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = nop\n"},
    {"ProductOfUnknownOperators", "Product", R"("double", "double")", R"("double")",
     R"(, "Inputs": "x*", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = nop\n"},
    {"AbsOfUnsignedCopies", "Abs", R"("uint8")", R"("uint8")", kUnsaturated, "y0 = u0\n"},
    {"AbsOfFloatingCallsFabs", "Abs", R"("single")", R"("single")", kUnsaturated, "y0 = cast<single>(fabs(u0))\n"},
    {"AbsOfSignedSwitches", "Abs", R"("int16")", R"("int16")", kUnsaturated,
     "y0 = bz_switch((u0 < 0:int16), cast<int16>(-u0), u0)\n"},
    {"AbsOfSaturatingInt8", "Abs", R"("int8")", R"("int8")", R"(, "SaturateOnIntegerOverflow": true)", "y0 = abs(u0)\n"},
    {"AbsOfBooleanIsUnsupported", "Abs", R"("boolean")", R"("boolean")", kUnsaturated, "y0 = nop\n"},
    {"MinNestsToTheLeft", "MinMax", R"("double", "double", "double")", R"("double")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Function": "min")",
     "y0 = bz_min(bz_min(u0, u1), u2)\n"},
    {"MinInCapitalsIsMax", "MinMax", R"("double", "double")", R"("double")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Function": "MIN")", "y0 = bz_max(u0, u1)\n"},
    {"MinMaxOfOneInputCopies", "MinMax", R"("double")", R"("double")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Function": "max")", "y0 = u0\n"},
    {"SaturateOnDouble", "Saturate", R"("double")", R"("double")", R"(, "UpperLimit": "5", "LowerLimit": "-2.5")",
     "y0 = bz_saturate(u0, 5:double, -2.5:double)\n"},
    {"SaturateOnSignedIntegersUsesInt32Limits", "Saturate", R"("int16")", R"("int16")",
     R"(, "UpperLimit": "100", "LowerLimit": "-100")", "y0 = bz_saturate(u0, 100:int32, -100:int32)\n"},
    {"ConversionFloorsDoubleIntoSigned", "DataTypeConversion", R"("double")", R"("int32")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = cast<int32>(floor(u0))\n"},
    {"ConversionFloorsSingleThroughACast", "DataTypeConversion", R"("single")", R"("int16")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = cast<int16>(cast<single>(floor(u0)))\n"},
    // Rounding modes the lowering has no form for: where the block rounds a
    // value to an integer, its output is the unsupported form (a nop);
    // elsewhere the mode changes nothing and the block keeps its statements.
    {"ConversionNearestIntoSignedIsNotSupported", "DataTypeConversion", R"("double")", R"("int32")",
     R"(, "RndMeth": "Nearest", "SaturateOnIntegerOverflow": false)", "y0 = nop\n"},
    {"ConversionCeilingIntoUnsignedIsNotSupported", "DataTypeConversion", R"("single")", R"("uint8")",
     R"(, "RndMeth": "Ceiling", "SaturateOnIntegerOverflow": true)", "y0 = nop\n"},
    {"ConversionRoundBetweenIntegersCasts", "DataTypeConversion", R"("int16")", R"("int8")",
     R"(, "RndMeth": "Round", "SaturateOnIntegerOverflow": false)", "y0 = cast<int8>(u0)\n"},
    {"ConversionConvergentIntoSingleCasts", "DataTypeConversion", R"("double")", R"("single")",
     R"(, "RndMeth": "Convergent", "SaturateOnIntegerOverflow": false)", "y0 = cast<single>(u0)\n"},
    {"ConversionZeroTruncates", "DataTypeConversion", R"("double")", R"("int16")",
     R"(, "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)", "y0 = cast<int16>(u0)\n"},
    {"ConversionOfAnUnknownModeFloors", "DataTypeConversion", R"("double")", R"("int16")",
     R"(, "RndMeth": "nearest", "SaturateOnIntegerOverflow": false)", "y0 = cast<int16>(u0)\n"},
    {"ProductIntegerQuotientNearestIsNotSupported", "Product", R"("int16", "int16")", R"("int16")",
     R"(, "Inputs": "*/", "RndMeth": "Nearest", "SaturateOnIntegerOverflow": false)", "y0 = nop\n"},
    {"ProductUnsignedReciprocalCeilingIsNotSupported", "Product", R"("uint8")", R"("uint8")",
     R"(, "Inputs": "/", "RndMeth": "Ceiling", "SaturateOnIntegerOverflow": true)", "y0 = nop\n"},
    {"ProductOfDoublesIntoIntegerRoundIsNotSupported", "Product", R"("double", "double")", R"("int16")",
     R"(, "Inputs": "**", "RndMeth": "Round", "SaturateOnIntegerOverflow": false)", "y0 = nop\n"},
    {"ProductIntegerTimesConvergentKeepsItsForm", "Product", R"("int16", "int16")", R"("int16")",
     R"(, "Inputs": "**", "RndMeth": "Convergent", "SaturateOnIntegerOverflow": false)", "y0 = (u0 * u1)\n"},
    {"ProductFloatingQuotientNearestKeepsItsForm", "Product", R"("double", "double")", R"("double")",
     R"(, "Inputs": "*/", "RndMeth": "Nearest", "SaturateOnIntegerOverflow": false)", "y0 = (u0 / u1)\n"},
    {"ProductIntegerQuotientZeroKeepsItsForm", "Product", R"("int16", "int16")", R"("int16")",
     R"(, "Inputs": "*/", "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)", "y0 = (u0 / u1)\n"},
    // A block computes in its output type: operands of another type take
    // part converted to it where that is exact, other mixes are not
    // supported (nop, with the block's row).
    {"SumOfTwoWidthsComputesInTheOutputType", "Sum", R"("int8", "int16")", R"("int16")",
     R"(, "Inputs": "++", "SaturateOnIntegerOverflow": true)", "y0 = (cast<int16>(u0) + u1)\n"},
    {"GainIntoAWiderOutputComputesInIt", "Gain", R"("int8")", R"("int16")",
     R"(, "Gain": "3", "SaturateOnIntegerOverflow": false)", "y0 = (cast<int16>(3:int8) * cast<int16>(u0))\n"},
    {"WrappingSumIntoANarrowerOutputConvertsFirst", "Sum", R"("int16", "int16")", R"("int8")",
     R"(, "Inputs": "+-", "SaturateOnIntegerOverflow": false)", "y0 = (cast<int8>(u0) - cast<int8>(u1))\n"},
    {"SaturatingSumIntoANarrowerOutputIsUnsupported", "Sum", R"("int16", "int16")", R"("int8")",
     R"(, "Inputs": "++", "SaturateOnIntegerOverflow": true)", "y0 = nop\n"},
    {"QuotientIntoANarrowerOutputIsUnsupported", "Product", R"("int16", "int16")", R"("int8")",
     R"(, "Inputs": "*/", "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)", "y0 = nop\n"},
    {"SumOfDoublesIntoAnIntegerOutputIsUnsupported", "Sum", R"("double", "double")", R"("int16")",
     R"(, "Inputs": "++", "SaturateOnIntegerOverflow": false)", "y0 = nop\n"},
    {"SumOfSinglesIntoADoubleKeepsTheirType", "Sum", R"("single", "single")", R"("double")",
     R"(, "Inputs": "++", "SaturateOnIntegerOverflow": false)", "y0 = (u0 + u1)\n"},
    {"SumOfInt32IntoADoubleComputesInDouble", "Sum", R"("int32", "int32")", R"("double")",
     R"(, "Inputs": "++", "SaturateOnIntegerOverflow": false)", "y0 = (cast<double>(u0) + cast<double>(u1))\n"},
    {"MaximumOfTwoWidthsComparesInTheOutputType", "MinMax", R"("int8", "int16")", R"("int16")",
     R"(, "Function": "max", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)",
     "y0 = bz_max(cast<int16>(u0), u1)\n"},
    {"WrappingConversionIntoUnsignedFloors", "DataTypeConversion", R"("double")", R"("uint8")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = cast<uint8>(floor(u0))\n"},
    {"SaturatingConversionIntoUnsignedTruncates", "DataTypeConversion", R"("double")", R"("uint8")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": true)", "y0 = cast<uint8>(u0)\n"},
    {"ConversionIntoBooleanCompares", "DataTypeConversion", R"("double")", R"("boolean")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = (u0 != 0:uint8)\n"},
    {"ConversionOfBooleanIntoBooleanCopies", "DataTypeConversion", R"("boolean")", R"("boolean")",
     R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)", "y0 = u0\n"},
};

// The row's name becomes the last part of the test name, as in
// Arithmetic/BlockOutput.EmitsTheStatementsOfItsParameters/SumOfTwo. GoogleTest therefore needs
// the names in the table to be unique and made of letters, digits and underscores; a duplicate or
// a name with a space stops the test program.
INSTANTIATE_TEST_SUITE_P(Arithmetic, BlockOutput, testing::ValuesIn(kArithmeticCases),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// One vector input: the minimum or maximum of its elements, never the
// vector itself; a chain longer than the code reader could parse is not
// supported and fails the block.
TEST_F(BlockClasses, MinMaxOfOneVectorInputReducesItsElements) {
  // Width 3 needs two nested calls, built from the left: elements 0 and 1 first, then that result
  // with element 2. Width 2 needs one call. The width 5001 is the first one above the limit of
  // 5000, so it must give a nop and a reason that quotes both numbers.
  const struct {
    const char* width;
    const char* function;
    const char* statements;
    const char* reason;
  } cases[] = {
      {"3", "min", "y0 = bz_min(bz_min(u0[0:1:1], u0[1:1:1]), u0[2:1:1])\n", ""},
      {"2", "max", "y0 = bz_max(u0[0:1:1], u0[1:1:1])\n", ""},
      {"5001", "min", "y0 = nop\n", "a minimum over 5001 elements of one input is not supported (at most 5000)"},
  };
  for (const auto& c : cases) {
    // The function name varies by row, so the property text is put together at run time, and the
    // last piece closes the quote: for "min" it ends in "Function": "min". The first literal is
    // wrapped in std::string because two plain character pointers cannot be joined with +. The
    // output stays one element wide whatever the input width.
    load(R"("1": )" + withProperties(Block{"m:1", "MinMax", "B", R"("double")", R"("double")", c.width, "1"},
                                     std::string(R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, )") +
                                         R"("Function": ")" + c.function + "\"")
                          .json(),
         "1");
    EXPECT_EQ(output(block(0)), c.statements) << c.width;
    // Read after output has built the body, so that a reason recorded during the build is already
    // in the list. An empty list counts as an empty reason, which is what the supported rows
    // expect.
    const auto& forms = block(0)->getUnsupportedForms();
    EXPECT_EQ(forms.empty() ? "" : forms[0].reason, c.reason) << c.width;
  }
}

// A block without a statement for its form fails with a reason: an
// operation over inputs wider than its output (a matrix product, the
// elements of one input reduced) would otherwise keep only the last element,
// and an operator or type without a statement would leave the output unset.
TEST_F(BlockClasses, FormsWithoutAStatementGiveTheirReason) {
  // The rows come in pairs where possible, to show which widths fit. An input fits when it has as
  // many elements as the output or just one: "3, 1" into 3 has a statement, "3, 2" into 3 does
  // not, and 3 into 1 fails as well. Parameters follow the same pattern: the limit "[1 2 3]" is
  // accepted for an output of 3 and refused for an output of 1.
  const struct {
    const char* type;
    const char* inTypes;
    // One width per input, in the order of inTypes and separated by commas, so both lists need the
    // same number of entries.
    const char* inWidths;
    const char* outWidth;
    const char* properties;
    const char* reason;  // empty: the form has its statement
  } cases[] = {
      {"Product", R"("double", "double")", "3, 3", "1", R"(, "Inputs": "**", "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)",
       "an input of 3 elements into an output of 1 elements is not supported"},
      {"Product", R"("double")", "3", "1", R"(, "Inputs": "/", "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)",
       "an input of 3 elements into an output of 1 elements is not supported"},
      {"Product", R"("double")", "3", "3", R"(, "Inputs": "/", "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)", ""},
      {"Product", R"("double", "double")", "3, 1", "3", R"(, "Inputs": "*/", "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)", ""},
      {"Product", R"("double", "double")", "1, 1", "1", R"(, "Inputs": "x*", "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)",
       "the operators \"x*\" are not supported for 2 inputs"},
      {"Product", R"("double", "double")", "1, 1", "1", R"(, "Inputs": "/", "RndMeth": "Zero", "SaturateOnIntegerOverflow": false)",
       "the operators \"/\" are not supported for 2 inputs"},
      {"Sum", R"("double", "double")", "3, 2", "3", R"(, "Inputs": "++", "SaturateOnIntegerOverflow": false)",
       "an input of 2 elements into an output of 3 elements is not supported"},
      {"Sum", R"("double", "double")", "1, 1", "1", R"(, "Inputs": "x", "SaturateOnIntegerOverflow": false)",
       "the signs \"x\" are not supported"},
      {"Math", R"("double")", "3", "1", R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Operator": "exp")",
       "an input of 3 elements into an output of 1 elements is not supported"},
      {"Math", R"("double")", "1", "1", R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Operator": "sqrt")",
       "the math function \"sqrt\" is not supported"},
      {"Trigonometry", R"("double")", "1", "1", R"(, "Operator": "sincos")",
       "the trigonometric function \"sincos\" is not supported"},
      {"RelationalOperator", R"("double", "double")", "1, 1", "1", R"(, "Operator": "isNaN")",
       "the relational operator \"isNaN\" is not supported"},
      {"Abs", R"("boolean")", "1", "1", kUnsaturated, "an absolute value of type boolean is not supported"},
      {"Saturate", R"("double")", "1", "1", R"(, "UpperLimit": "[1 2 3]", "LowerLimit": "-1")",
       "a parameter of 3 elements into an output of 1 elements is not supported"},
      {"Saturate", R"("double")", "3", "3", R"(, "UpperLimit": "[1 2 3]", "LowerLimit": "-1")", ""},
      {"Gain", R"("double")", "3", "3", R"(, "Gain": "[1 2 3 4 5 6 7 8 9]", "SaturateOnIntegerOverflow": false)",
       "a parameter of 9 elements into an output of 3 elements is not supported"},
      {"Logic", R"("boolean", "boolean")", "3, 3", "1", R"(, "Operator": "AND")",
       "an input of 3 elements into an output of 1 elements is not supported"},
      {"Switch", R"("double", "double", "double")", "3, 1, 3", "1", R"(, "Criteria": "u2 ~= 0", "Threshold": "0")",
       "an input of 3 elements into an output of 1 elements is not supported"},
      {"Switch", R"("double", "double", "double")", "3, 1, 3", "3", R"(, "Criteria": "u2 ~= 0", "Threshold": "0")", ""},
      {"MinMax", R"("double", "double")", "3, 2", "3", R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Function": "min")",
       "an input of 2 elements into an output of 3 elements is not supported"},
  };
  for (const auto& c : cases) {
    // The output type is double in each row, even where the inputs are boolean; the reasons tested
    // here come from widths, operators, functions or input types.
    load(R"("1": )" + withProperties(Block{"m:1", c.type, "B", c.inTypes, R"("double")", c.inWidths, c.outWidth},
                                     c.properties)
                          .json(),
         "1");
    const std::string statements = output(block(0));
    const auto& forms = block(0)->getUnsupportedForms();
    // Just the first reason is compared. A row with an empty reason fails here as soon as the
    // block reports any unsupported form.
    EXPECT_EQ(forms.empty() ? "" : forms[0].reason, c.reason) << c.type << c.properties;
    // True when the reason has at least one character. The statement text is checked for the
    // refused forms; for a supported form this test settles for the absence of a reason, and its
    // exact text is not compared.
    if (*c.reason != 0) {
      EXPECT_EQ(statements, "y0 = nop\n") << c.type << c.properties;
    }
  }
}

// The smallest int32, -2147483648, has no positive counterpart in the type, so the negation is
// guarded in a statement of its own. For u0 = -2147483648 the temporary becomes 2147483647 and y0
// takes it. For u0 = -5 the temporary is 5 and y0 is 5. For u0 = 7 the temporary is -7, but the
// second switch picks u0. The lower bound is written as -2147483647 - 1 because 2147483648 itself
// does not fit in an int32 constant.
TEST_F(BlockClasses, SaturatingInt32AbsGoesThroughADeclaredTemporary) {
  load(R"("1": )" + withProperties(Block{"m:1", "Abs", "B", R"("int32")", R"("int32")"},
                                   R"(, "SaturateOnIntegerOverflow": true)")
                        .json(),
       "1");
  // Uses built instead of output because the test needs the nodes, to find the temporary and
  // compare its identity, and not just their text.
  StatCompImpl* body = built([this] { block(0)->buildOutput(); });
  // An ASSERT, because the code below takes the first and last statements and would have nothing
  // valid to read from an empty body.
  ASSERT_EQ(body->statements().size(), 2u);
  // The casts are unchecked and hold as long as both statements are expression statements
  // containing an assignment. Operand 0 of an assignment is its target, here the temporary, and
  // operand 1 is the assigned value.
  auto* first = static_cast<ExprAssignImpl*>(static_cast<StatExprImpl*>(body->statements().front())->getExpression());
  const std::string temporary = static_cast<ExprVarImpl*>(first->getOperand(0))->getName();
  // The temporary must also be declared in the model's symbol table, with the type int32; an
  // undeclared name would not match.
  EXPECT_EQ(model_->getSymbolTable()->lookup(temporary), builtInTypeFor(BuiltIn::Int32));
  // The temporary's name is chosen by the engine, so it is mapped to "tmp" before rendering. The
  // expected text then does not depend on which name was picked.
  renderedir::Names names = portNames(block(0));
  names[temporary] = "tmp";
  EXPECT_EQ(renderedir::render(body, names),
            "tmp = bz_switch((u0 <= cast<int32>((-2147483647:int32 - 1:int32))), 2147483647:int32, -u0)\n"
            "y0 = bz_switch((u0 < 0:int32), tmp, u0)\n");
  // The inner getOperand(1) is the switch assigned to y0, and the outer one is its second
  // argument, the value for negative inputs. Pointers are compared, so an equal name in a separate
  // node would not be enough.
  auto* second = static_cast<ExprAssignImpl*>(static_cast<StatExprImpl*>(body->statements().back())->getExpression());
  EXPECT_EQ(second->getOperand(1)->getOperand(1), first->getOperand(0)) << "one temporary node in both statements";
}

// Builds the same block twice, first with warnings off and then with warnings on. The complete
// captured text is compared, so extra output fails too. The Abs message starts with the type name
// on its own line and has no newline at its end.
TEST_F(BlockClasses, VerboseWarningsOfUnhandledInputs) {
  const struct {
    const char* type;
    const char* inTypes;
    const char* properties;
    const char* message;
  } cases[] = {
      {"Product", R"("double", "double", "double")", R"(, "Inputs": "***", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)",
       "warning, too many inputs for product block 3\n"},
      {"Product", R"("double", "double")", R"(, "Inputs": "x*", "RndMeth": "Floor", "SaturateOnIntegerOverflow": false)",
       "warning: to support input string in Product block!x*\n"},
      {"Abs", R"("boolean")", kUnsaturated, "boolean\nTODO: oops, to supports abs type"},
  };
  for (const auto& item : cases) {
    load(R"("1": )" + withProperties(Block{"m:1", item.type, "B", item.inTypes, R"("double")"}, item.properties).json(),
         "1");
    // Set again for each row, because the previous row leaves the flag at 1.
    verboseFlag = 0;
    testing::internal::CaptureStdout();
    // The returned statements are ignored; the call is made for what it prints while building.
    output(block(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << item.message;
    verboseFlag = 1;
    // Fetching the captured text ended the first capture, and GoogleTest allows one capture of
    // stdout at a time, so the second run has to start its own.
    testing::internal::CaptureStdout();
    output(block(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), item.message);
  }
}

// Every arithmetic node and assignment of the body, the input assignment
// from block A included, carries the block's math mode.
TEST_F(BlockClasses, MathModesMarkTheWholeBodyInputAssignmentsIncluded) {
  const struct {
    const char* type;
    const char* inTypes;
    const char* properties;
    // The rows pair "Zero" with 6, "Nearest" with 3 and "Ceiling" with 0. Since 0 is a real mode,
    // the mark for "not checked" has to be negative.
    std::int32_t rounding;  // -1: the block sets saturation only
    std::int32_t saturation;
  } cases[] = {
      {"Gain", R"("int16")", R"(, "Gain": "2", "SaturateOnIntegerOverflow": true)", -1, 1},
      {"Product", R"("int16", "int16")", R"(, "Inputs": "**", "RndMeth": "Zero", "SaturateOnIntegerOverflow": true)", 6, 1},
      {"Product", R"("int16", "int16")", R"(, "Inputs": "**", "RndMeth": "Nearest", "SaturateOnIntegerOverflow": false)", 3, 0},
      {"DataTypeConversion", R"("double")", R"(, "RndMeth": "Zero", "SaturateOnIntegerOverflow": true)", 6, 1},
      {"MinMax", R"("int16", "int16")", R"(, "RndMeth": "Ceiling", "SaturateOnIntegerOverflow": false, "Function": "min")", 0, 0},
      {"Sum", R"("int16", "int16")", R"(, "Inputs": "++", "SaturateOnIntegerOverflow": true)", -1, 1},
  };
  for (const auto& item : cases) {
    // The tested block is the second one in the model. Its source list names element 0 of port 0
    // of block A, one element wide, which is what gives the body an input assignment to check.
    Block tested = withProperties(Block{"m:2", item.type, "B", item.inTypes, R"("int16")"}, item.properties);
    tested.extra = R"(, "sources": [ [ { "block": "m/A", "port": 0, "start": 0, "width": 1 } ] ])";
    // Block A has no inputs and serves as a source with an int16 output. The handles "1, 2" put it
    // at index 0 and the tested block at index 1.
    load(R"("1": )" + Block{"m:1", "Foo", "A", "", R"("int16")"}.json() + R"(, "2": )" + tested.json(), "1, 2");
    // Sources are resolved before the output is built, so that the body can open with the
    // assignment that reads from A.
    block(1)->resolveActualSources();
    StatCompImpl* body = built([this] { block(1)->buildOutput(); });
    std::vector<LObject*> marked;
    // The range test depends on the order of the node kinds: a kind placed between Equal and
    // LogicalOr is collected without a change here. Assignments and casts lie outside that range
    // and are named one by one.
    collectNodesIf(body, marked, [](const LObject* node) {
      const NodeKind kind = node->getKind();
      return (kind >= Kind::Equal && kind <= Kind::LogicalOr) || kind == Kind::Assign || kind == Kind::Cast;
    });
    // Guards the call of front() below, which is undefined for an empty vector, and keeps the loop
    // from passing with nothing to check.
    ASSERT_FALSE(marked.empty()) << item.type;
    EXPECT_EQ(static_cast<ExpressionImpl*>(marked.front())->getKind(), Kind::Assign) << "the input assignment";
    // Each collected node is checked by itself, so a single node built without the block's mode
    // fails the row. Saturation is compared in each row, rounding just where the row gives a mode.
    for (const LObject* node : marked) {
      const auto* expression = static_cast<const ExpressionImpl*>(node);
      EXPECT_EQ(getSaturation(expression), item.saturation) << item.type << item.properties;
      if (item.rounding >= 0) {
        EXPECT_EQ(getRoundingMode(expression), item.rounding) << item.type << item.properties;
      }
    }
  }
}

}  // namespace
