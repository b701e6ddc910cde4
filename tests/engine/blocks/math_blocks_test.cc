/*
 * Checks the statements that math, trigonometry, logic and relational blocks emit, by comparing
 * them as short text with u0, u1 for inputs and y0 for the output. Each table row describes one
 * block by its type, port types and property fragment, and the parameterized suite turns each row
 * into a test of its own. A separate test covers the console messages for operators that give no
 * usable statement, which the rendered text alone cannot tell apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/blocks/bz_block.h"
#include "engine/ir/verbose.h"
#include "tests/engine/blocks/block_classes_fixture.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

// The fragment starts with a comma because it is appended to the properties of a block's JSON
// object. The raw string ends just after an opening quote and "\"" closes it, so MATH("exp") ends
// in "Operator": "exp". Adjacent literals are joined at compile time, so op must be a string
// literal.
#define MATH(op) R"(, "RndMeth": "Floor", "SaturateOnIntegerOverflow": false, "Operator": ")" op "\""
// The same construction without the rounding and saturation settings, for the block types whose
// rows give the operator alone.
#define OPERATOR(op) R"(, "Operator": ")" op "\""

// Operator names are matched with case: "Exp" gives nop although "exp" is known, and the Logic
// operator "and" just passes u0. Squaring int8 into int16 casts both factors first, so an input of
// 100 gives 10000 in a type that holds it. The pow rows test for a negative base with a fractional
// exponent, where C's pow gives NaN: u0 = -4 with u1 = 0.5 meets it, as 0.5 > floor(0.5) = 0,
// while u1 = 2 does not, as 2 > 2 is false.
const OutputCase kMathCases[] = {
    {"MathExp", "Math", R"("double")", R"("double")", MATH("exp"), "y0 = exp(u0)\n"},
    {"MathLogIntoSingleIsCast", "Math", R"("single")", R"("single")", MATH("log"), "y0 = cast<single>(log(u0))\n"},
    {"MathTenToTheInput", "Math", R"("single")", R"("double")", MATH("10^u"), "y0 = pow(10:single, u0)\n"},
    {"MathSquare", "Math", R"("int16")", R"("int16")", MATH("square"), "y0 = (u0 * u0)\n"},
    {"MathMagnitudeSquared", "Math", R"("int16")", R"("int16")", MATH("magnitude^2"), "y0 = (u0 * u0)\n"},
    {"MathConjugateIsUnsupported", "Math", R"("double")", R"("double")", MATH("conj"), "y0 = nop\n"},
    {"MathSquareIntoAWiderOutputComputesInIt", "Math", R"("int8")", R"("int16")", MATH("square"),
     "y0 = (cast<int16>(u0) * cast<int16>(u0))\n"},
    {"MathOfADoubleIntoAnIntegerIsUnsupported", "Math", R"("double")", R"("int16")", MATH("exp"), "y0 = nop\n"},
    {"MathReciprocalTakesTheInputType", "Math", R"("single")", R"("double")", MATH("reciprocal"),
     "y0 = (1:single / u0)\n"},
    {"MathHypotWithAMissingInput", "Math", R"("double")", R"("double")", MATH("hypot"), "y0 = rt_hypotd(u0, nop)\n"},
    {"MathHypotOfSingle", "Math", R"("single", "single")", R"("single")", MATH("hypot"), "y0 = rt_hypotf(u0, u1)\n"},
    {"MathRemOfSingleIsFmodCast", "Math", R"("single", "single")", R"("single")", MATH("rem"),
     "y0 = cast<single>(fmod(u0, u1))\n"},
    {"MathModOfSingleIsNotCast", "Math", R"("single", "single")", R"("single")", MATH("mod"), "y0 = rt_modf(u0, u1)\n"},
    {"MathRemOfDouble", "Math", R"("double", "double")", R"("double")", MATH("rem"), "y0 = rt_remd(u0, u1)\n"},
    {"MathRemOfUint8", "Math", R"("uint8", "uint8")", R"("uint8")", MATH("rem"), "y0 = rt_remu8_f(u0, u1)\n"},
    {"MathModOfInt32", "Math", R"("int32", "int32")", R"("int32")", MATH("mod"), "y0 = rt_mods32_f(u0, u1)\n"},
    {"MathRemOfBoolean", "Math", R"("boolean", "boolean")", R"("boolean")", MATH("rem"), "y0 = rt_rem(u0, u1)\n"},
    {"MathPow", "Math", R"("int8", "int8")", R"("double")", MATH("pow"),
     "y0 = bz_switch(((u0 < 0:double) AND (u1 > floor(u1))), -pow(-u0, u1), pow(u0, u1))\n"},
    {"MathPowIntoSingle", "Math", R"("single", "single")", R"("single")", MATH("pow"),
     "y0 = bz_switch(((u0 < 0:double) AND (u1 > cast<single>(floor(u1)))), -cast<single>(pow(-u0, u1)), "
     "cast<single>(pow(u0, u1)))\n"},
    {"MathUnknownOperatorIsUnsupported", "Math", R"("double")", R"("double")", MATH("Exp"), "y0 = nop\n"},
    {"TrigonometryOverAllInputs", "Trigonometry", R"("double", "double")", R"("double")", OPERATOR("atan2"),
     "y0 = atan2(u0, u1)\n"},
    {"TrigonometryIntoSingleIsCast", "Trigonometry", R"("single")", R"("single")", OPERATOR("sin"),
     "y0 = cast<single>(sin(u0))\n"},
    {"TrigonometryOfAnUnknownNameIsUnsupported", "Trigonometry", R"("double")", R"("double")", OPERATOR("sine"),
     "y0 = nop\n"},
    {"LogicOrNestsToTheLeft", "Logic", R"("int8", "int8", "int8")", R"("boolean")", OPERATOR("OR"),
     "y0 = (((u0 != 0:int8) OR (u1 != 0:int8)) OR (u2 != 0:int8))\n"},
    {"LogicNxorOfBooleans", "Logic", R"("boolean", "boolean")", R"("boolean")", OPERATOR("NXOR"),
     "y0 = !(u0 ^ u1)\n"},
    {"LogicNand", "Logic", R"("boolean", "boolean")", R"("boolean")", OPERATOR("NAND"), "y0 = !(u0 AND u1)\n"},
    // Each input at its own port's type: a boolean first input does not make
    // the others boolean, nor a numeric first input the others numeric.
    {"LogicXorTestsEachInputAtItsOwnType", "Logic", R"("boolean", "int8")", R"("boolean")", OPERATOR("XOR"),
     "y0 = (u0 ^ (u1 != 0:int8))\n"},
    {"LogicNxorOfMixedTypes", "Logic", R"("int8", "boolean", "double")", R"("boolean")", OPERATOR("NXOR"),
     "y0 = !(((u0 != 0:int8) ^ u1) ^ (u2 != 0:double))\n"},
    {"LogicNotOfANumber", "Logic", R"("double")", R"("boolean")", OPERATOR("NOT"), "y0 = !(u0 != 0:double)\n"},
    {"LogicAndOfOneInputIsUnsupported", "Logic", R"("boolean")", R"("boolean")", OPERATOR("AND"), "y0 = nop\n"},
    {"LogicUnknownOperatorPassesTheFirstInput", "Logic", R"("boolean", "boolean")", R"("boolean")",
     OPERATOR("and"), "y0 = u0\n"},
    {"RelationalNotEqual", "RelationalOperator", R"("double", "double")", R"("boolean")", OPERATOR("~="),
     "y0 = (u0 != u1)\n"},
    {"RelationalLessEqual", "RelationalOperator", R"("double", "double")", R"("boolean")", OPERATOR("<="),
     "y0 = (u0 <= u1)\n"},
    {"RelationalCNotEqualIsUnsupported", "RelationalOperator", R"("double", "double")", R"("boolean")",
     OPERATOR("!="), "y0 = nop\n"},
};

// The row's name becomes the test's name, so names must be unique within the table and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Math, BlockOutput, testing::ValuesIn(kMathCases),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// An operator without a usable result is not always announced: "cube" warns, while "conj" and the
// trigonometric "sine" stay silent. XOR is a known operator, but with a single input it has
// nothing to combine and prints the logic message.
TEST_F(BlockClasses, MathAndLogicWarnOfOperatorsTheyCannotBuild) {
  const struct {
    const char* type;
    const char* inTypes;
    const char* properties;
    const char* message;
  } cases[] = {
      {"Math", R"("double")", MATH("cube"), "warning: unsupported math function detected cube\n"},
      {"Math", R"("double")", MATH("conj"), ""},
      {"Logic", R"("boolean")", OPERATOR("XOR"), "TODO: unsupported logic operation\n"},
      {"Trigonometry", R"("double")", OPERATOR("sine"), ""},
  };
  for (const auto& item : cases) {
    load(R"("1": )" + withProperties(Block{"m:1", item.type, "B", item.inTypes, R"("double")"}, item.properties).json(),
         "1");
    verboseFlag = 1;
    // Capturing starts after load, so text printed while the model is read does not enter the
    // comparison.
    testing::internal::CaptureStdout();
    output(block(0));
    // Fetching the text also ends the capture. GoogleTest allows one stdout capture at a time, so
    // this must run before the next pass starts another.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), item.message) << item.properties;
  }
}

}  // namespace
