/*
 * Turns arithmetic blocks into statements of the output function. For each block, readParameters()
 * stores the block's texts and flags, and buildOutput() later reads them, so it must run second. A
 * typical build checks the operand widths, brings the operands to the output type, makes the input
 * assignments and then assigns to the outport expression, which emits the statement. The
 * saturation or rounding mark comes last, since it applies to statements already built. A form
 * that cannot be expressed is recorded with a reason and gets the unsupported output instead.
 */
#include "engine/blocks/arithmetic_blocks.h"

#include <boost/regex.hpp>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "engine/blocks/model_services.h"
#include "engine/blocks/property_readers.h"
#include "engine/blocks/run_time_param.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

bool isFloating(const TObject* type) { return type != nullptr && (type->isDouble() || type->isSingle()); }

// The most elements a minimum or maximum of one vector input chains: the
// code reader parses no deeper nesting, so a longer chain could not verify.
constexpr std::int32_t kMaxReducedElements = 5000;

// The two operator characters of an "Inputs" text: the captures of the
// pattern over the whole text; else both of `count` for the text "2"; else
// `single` alone for the text of that one character (when given); else none.
struct Operators {
  std::string first, second;
  bool known = false;
};

// The pattern must match the whole text, but the patterns passed here end in ".*", so characters
// after the second operator are ignored: "|+-" and "+-+" both give "+" and "-". A result from
// `single` leaves `second` empty, which is how callers recognise a lone operator.
Operators operatorsOf(const std::string& text, const char* pattern, const char* repeated, const char* single) {
  boost::smatch match;
  if (boost::regex_match(text, match, boost::regex(pattern))) return {match[1].str(), match[2].str(), true};
  if (text == "2") return {repeated, repeated, true};
  if (single != nullptr && text == single) return {single, "", true};
  return {};
}

}  // namespace

bool BZGain::readParameters() {
  BZBlock::readParameters();
  const std::string gain = getStringProperty(getObject(), "Gain");
  // assign() replaces the list, so reading the parameters again leaves one entry, not two.
  // buildOutput() takes the gain from index 0.
  params().assign(1, evaluateParameter(*this, "gain \"Gain\"", gain, getInportBaseType(0)));
  saturate_ = getBoolProperty(getObject(), "SaturateOnIntegerOverflow");
  return true;
}

void BZGain::buildOutput() {
  if (!operandWidthsFitOutput()) return;
  TObject* type = getInportBaseType(0);
  if (type != nullptr && type->isBoolean()) {
    // A boolean input takes the logical form, with no conversion of the operands to the output
    // type.
    buildInputAssignments();
    outportExpression(0) = paramExpression(0) && inportExpression(0);
  } else {
    // Both operands are converted before the input assignments are made, so a null result ends the
    // build without them. The gain is passed with inport 0's type because it was evaluated for
    // that type.
    ExpressionImpl* gain = operandAtOutputType(paramExpression(0).getNode(), type, OperandUse::Arithmetic, saturate_);
    if (gain == nullptr) return;
    ExpressionImpl* input = operandAtOutputType(getInportVariable(0), type, OperandUse::Arithmetic, saturate_);
    buildInputAssignments();
    outportExpression(0) = Expression(gain) * Expression(input);
  }
  if (saturate_) setSaturationBelow(blockStackTop(), 1);
}

bool BZSum::readParameters() {
  BZBlock::readParameters();
  inputs_ = getStringProperty(getObject(), "Inputs");
  saturate_ = getBoolProperty(getObject(), "SaturateOnIntegerOverflow");
  return true;
}

void BZSum::buildOutput() {
  const std::size_t count = getInports().size();
  // One input would mean summing its elements and gets its own message; none, or three and more,
  // are reported by their number.
  if (count != 2) {
    // Only a sum of two inputs has a statement.
    recordUnsupportedForm(count == 1 ? std::string("a sum of the elements of one input is not supported")
                                     : "a sum of " + std::to_string(count) + " inputs is not supported");
    buildUnsupportedOutput();
    return;
  }
  if (!operandWidthsFitOutput()) return;
  // "|+-" gives "+" and "-", and "2" gives "+" twice. No single operator is accepted, so the text
  // "+" alone is unknown.
  const Operators signs = operatorsOf(inputs_, "\\|*([+-])\\|*([+-]).*", "+", nullptr);
  if (!signs.known) {
    recordUnsupportedForm("the signs \"" + inputs_ + "\" are not supported");
    buildUnsupportedOutput();
    return;
  }
  // The unconverted node is kept so that comparing it with `first` shows whether the conversion
  // replaced it.
  ExpressionImpl* variable = getInportVariable(0);
  ExpressionImpl* first = operandAtOutputType(variable, getInportBaseType(0), OperandUse::Arithmetic, saturate_);
  if (first == nullptr) return;
  ExpressionImpl* second =
      operandAtOutputType(getInportVariable(1), getInportBaseType(1), OperandUse::Arithmetic, saturate_);
  if (second == nullptr) return;
  buildInputAssignments();
  Expression y0 = outportExpression(0);
  const Expression u0(first);
  const Expression u1(second);
  // The first sign belongs to u0 and the second to u1. With u0 = 3 and u1 = 4, "+-" gives -1, "-+"
  // gives 4 - 3 = 1, and "--" gives (0 - 3) - 4 = -7.
  if (signs.first == "+") {
    y0 = signs.second == "+" ? u0 + u1 : u0 - u1;
  } else {
    // The zero must have the type u0 has by now: the output's if the operand was converted, else
    // the inport's.
    TObject* zeroType = first != variable ? getOutportBaseType(0) : getInportBaseType(0);
    y0 = signs.second == "+" ? u1 - u0 : (constant(0, zeroType) - u0) - u1;
  }
  if (saturate_) setSaturationBelow(blockStackTop(), 1);
}

bool BZProduct::readParameters() {
  BZBlock::readParameters();
  inputs_ = getStringProperty(getObject(), "Inputs");
  roundingMethod_ = getStringProperty(getObject(), "RndMeth");
  saturate_ = getBoolProperty(getObject(), "SaturateOnIntegerOverflow");
  return true;
}

void BZProduct::buildOutput() {
  if (getInports().size() >= 3) {
    if (verboseFlag) std::cout << "warning, too many inputs for product block " << getInports().size() << "\n";
    recordUnsupportedForm("a product of " + std::to_string(getInports().size()) + " inputs is not supported");
    buildUnsupportedOutput();
    return;
  }
  // A lone "*" would multiply the elements of the input, while a lone "/" is the reciprocal and
  // goes on below.
  if (getInports().size() == 1 && inputs_ == "*") {
    recordUnsupportedForm("a product of the elements of one input is not supported");
    buildUnsupportedOutput();
    return;
  }
  if (!operandWidthsFitOutput()) return;
  const Operators operators = operatorsOf(inputs_, "\\|*([\\*/])\\|*([\\*/]).*", "*", "/");
  if (!operators.known) {
    if (verboseFlag) std::cout << "warning: to support input string in Product block!" << inputs_ << "\n";
  }
  // One operator names one input: with a second inport the text does not say
  // what to do with it.
  if (!operators.known || (operators.second.empty() && getInports().size() != 1)) {
    recordUnsupportedForm("the operators \"" + inputs_ + "\" are not supported for " +
                          std::to_string(getInports().size()) + " inputs");
    buildUnsupportedOutput();
    return;
  }
  // One "/" in either place makes both operands be converted for division, not only the divisor.
  const OperandUse use = operators.first == "/" || operators.second == "/" ? OperandUse::Division
                                                                           : OperandUse::Arithmetic;
  ExpressionImpl* variable = getInportVariable(0);
  ExpressionImpl* first = operandAtOutputType(variable, getInportBaseType(0), use, saturate_);
  if (first == nullptr) return;
  // With a single inport a no-op node fills the place of the second operand, so that u1 can be
  // built; the reciprocal does not read it.
  ExpressionImpl* second = getInports().size() < 2 ? static_cast<ExpressionImpl*>(makeNop())
                                                   : operandAtOutputType(getInportVariable(1), getInportBaseType(1),
                                                                         use, saturate_);
  if (second == nullptr) return;
  buildInputAssignments();
  Expression y0 = outportExpression(0);
  const Expression u0(first);
  const Expression u1(second);
  // The one of a reciprocal follows the type u0 has after conversion, as the zero does in BZSum.
  const Expression one = constant(1, first != variable ? getOutportBaseType(0) : getInportBaseType(0));
  const bool multiplies = operators.second == "*";
  if (operators.first == "*") {
    y0 = multiplies ? u0 * u1 : u0 / u1;
  } else if (operators.second.empty()) {
    y0 = one / u0;
  } else {
    y0 = multiplies ? u1 / u0 : (one / u0) / u1;
  }
  applyBodyRoundingMode(roundingMethod_, saturate_);
}

bool BZAbs::readParameters() {
  BZBlock::readParameters();
  saturate_ = getBoolProperty(getObject(), "SaturateOnIntegerOverflow");
  return true;
}

void BZAbs::buildOutput() {
  if (!operandWidthsFitOutput()) return;
  TObject* type = getInportBaseType(0);
  // With saturation, only signed integers of 32, 16 and 8 bits have a form below. Any other signed
  // integer type is accepted only without saturation; unsigned and floating types are accepted
  // either way.
  const bool saturatedWidth = type != nullptr && (type->isInt32() || type->isInt16() || type->isInt8());
  const bool modelled = isUnsignedIntegerType(type) || isFloating(type) ||
                        (isSignedIntegerType(type) && (!saturate_ || saturatedWidth));
  if (!modelled) {
    if (verboseFlag) {
      printObject(std::cout, type);
      std::cout << "\nTODO: oops, to supports abs type";
    }
    const std::string name = type != nullptr && type->isBuildIn()
                                 ? builtInKindName(static_cast<const BuildInType*>(type)->getKind())
                                 : std::string("unknown");
    recordUnsupportedForm("an absolute value of type " + name + " is not supported");
    buildUnsupportedOutput();
    return;
  }
  buildInputAssignments();
  const Expression u0 = inportExpression(0);
  Expression y0 = outportExpression(0);
  if (isUnsignedIntegerType(type)) {
    y0 = u0;
  } else if (isFloating(type)) {
    // fabs yields a double, so the cast brings the result back to a single input's type.
    y0 = cast(type, Expression("fabs", u0));
  } else if (isSignedIntegerType(type) && !saturate_) {
    // In C, negating an int8 or int16 gives an int, hence the cast, which makes both branches of
    // the switch the same type.
    y0 = modelSwitch(u0 < constant(0, type), cast(type, -u0), u0);
  } else if (type != nullptr && type->isInt32()) {
    // The absolute value of the lowest int32 does not fit in an int, so this width compares before
    // it negates.
    buildSaturatingInt32(u0, y0, type);
  } else if (type != nullptr && (type->isInt16() || type->isInt8())) {
    // For int8 -128 the absolute value is 128, one above the largest int8. An int still holds it,
    // so a plain abs with the saturation mark is enough for the narrow types.
    y0 = abs(u0);
    setSaturationBelow(blockStackTop(), 1);
  }
}

void BZAbs::buildSaturatingInt32(const Expression& u0, Expression& y0, TObject* type) {
  const Expression max = constant(maxValueOf(type), type);
  // The lowest value is written as -2147483647 - 1, because 2147483648 is not an int constant in
  // C.
  const Expression min = cast(type, (-max) - constant(1, type));
  // The temporary takes the inport's full type when that is a built-in one; otherwise, as for an
  // array, it takes the element type.
  TObject* full = getInportType(0);
  auto* temporaryType = static_cast<BuildInType*>(full != nullptr && full->isBuildIn() ? full : type);
  Expression temporary(temporaryType, getModel()->getSymbolTable());
  // The first statement negates with a guard at the lowest value, and the second uses the result
  // only for negative inputs. -2147483648 gives 2147483647, -5 gives 5, and 7 sets the temporary
  // to -7 but is itself assigned.
  temporary = modelSwitch(u0 <= min, max, -u0);
  y0 = modelSwitch(u0 < constant(0, type), temporary, u0);
}

bool BZMinMax::readParameters() {
  BZBlock::readParameters();
  roundingMethod_ = getStringProperty(getObject(), "RndMeth");
  saturate_ = getBoolProperty(getObject(), "SaturateOnIntegerOverflow");
  function_ = getStringProperty(getObject(), "Function");
  return true;
}

void BZMinMax::buildOutput() {
  // One input is reduced over its elements; several are taken element-wise.
  if (getInports().size() > 1 && !operandWidthsFitOutput()) return;
  // Any function text other than "min" selects the maximum.
  const std::string name = function_ == "min" ? "bz_min" : "bz_max";
  // One vector input: the block reduces its elements.
  const TObject* only = getInports().size() == 1 ? getInportType(0) : nullptr;
  // A width of 0 means that there is no single vector input, so the inports themselves become the
  // operands below.
  const double width =
      only != nullptr && only->isArray() ? constantValue(static_cast<const ArrayType*>(only)->getDimension()) : 0;
  // The limit is tested while the width is still a double, before the loop narrows it to 32 bits.
  if (width > kMaxReducedElements) {
    recordUnsupportedForm(std::string(name == "bz_min" ? "a minimum" : "a maximum") + " over " +
                          std::to_string(static_cast<std::int64_t>(width)) +
                          " elements of one input is not supported (at most " +
                          std::to_string(kMaxReducedElements) + ")");
    buildUnsupportedOutput();
    return;
  }
  std::vector<ExpressionImpl*> operands;
  for (std::int32_t k = 0; k < static_cast<std::int32_t>(width); ++k) {
    operands.push_back(operandAtOutputType(inportExpression(0)[k].getNode(), getInportBaseType(0), OperandUse::Choice,
                                           saturate_));
    if (operands.back() == nullptr) return;
  }
  if (width == 0) {
    for (std::size_t i = 0; i < getInports().size(); ++i) {
      operands.push_back(
          operandAtOutputType(getInportVariable(i), getInportBaseType(i), OperandUse::Choice, saturate_));
      if (operands.back() == nullptr) return;
    }
  }
  buildInputAssignments();
  ExpressionImpl* accumulated = operands.empty() ? static_cast<ExpressionImpl*>(makeNop()) : operands.front();
  // Folds to the left: operands a, b, c become bz_min(bz_min(a, b), c). The nesting grows by one
  // level per further operand, and a single scalar input is passed through without a call.
  for (std::size_t i = 1; i < operands.size(); ++i) accumulated = makeBZFuncCall(name, {accumulated, operands[i]});
  outportExpression(0) = Expression(accumulated);
  applyBodyRoundingMode(roundingMethod_, saturate_);
}

bool BZSaturate::readParameters() {
  BZBlock::readParameters();
  upperLimit_ = getStringProperty(getObject(), "UpperLimit");
  lowerLimit_ = getStringProperty(getObject(), "LowerLimit");
  TObject* type = getInportBaseType(0);
  // Limits for a narrow signed input are evaluated as int32, so an upper limit of 300 on an int8
  // input is not forced into a type that ends at 127.
  if (isSignedIntegerType(type)) type = builtInTypeFor(BuiltIn::Int32);
  // Sizes the list before the indexed writes. The order, upper then lower, is the one
  // buildOutput() passes on.
  params().assign(2, nullptr);
  params()[0] = evaluateParameter(*this, "upper limit \"UpperLimit\"", upperLimit_, type);
  params()[1] = evaluateParameter(*this, "lower limit \"LowerLimit\"", lowerLimit_, type);
  return true;
}

void BZSaturate::buildOutput() {
  if (!operandWidthsFitOutput()) return;
  buildInputAssignments();
  ExpressionImpl* input = getInports().empty() ? static_cast<ExpressionImpl*>(makeNop()) : getInportVariable(0);
  outportExpression(0) = Expression(makeBZFuncCall("bz_saturate", {input, getParam(0), getParam(1)}));
}

bool BZDataTypeConversion::readParameters() {
  BZBlock::readParameters();
  roundingMethod_ = getStringProperty(getObject(), "RndMeth");
  saturate_ = getBoolProperty(getObject(), "SaturateOnIntegerOverflow");
  return true;
}

void BZDataTypeConversion::buildOutput() {
  if (!operandWidthsFitOutput()) return;
  buildInputAssignments();
  TObject* in = getInportBaseType(0);
  TObject* out = getOutportBaseType(0);
  const Expression u0 = inportExpression(0);
  // Handles are bound once: assigning to one would emit a statement. Floor
  // rounds into an unsigned type too where the conversion wraps (-0.5 gives
  // 255 in uint8); with saturation the truncated value is the same.
  const bool floors = isFloating(in) && roundingMethod_ == "Floor" &&
                      (isSignedIntegerType(out) || (isUnsignedIntegerType(out) && !saturate_));
  // `in` is not null where floor applies, as isFloating() rejects null. A single input is cast
  // back because floor yields a double.
  const Expression value =
      !floors ? u0 : in->isDouble() ? Expression("floor", u0) : cast(in, Expression("floor", u0));
  Expression y0 = outportExpression(0);
  if (out != nullptr && out->isBoolean()) {
    // A boolean output compares with zero instead of casting the number, so 0.5 gives true. A
    // boolean input needs no comparison.
    y0 = in != nullptr && in->isBoolean() ? value : (value != constant(0, builtInTypeFor(BuiltIn::UInt8)));
  } else {
    y0 = cast(out, value);
  }
  applyBodyRoundingMode(roundingMethod_, saturate_);
}

BZGain* Factory::createBZGain(ModelServices* model) { return create<BZGain>(model); }
BZSum* Factory::createBZSum(ModelServices* model) { return create<BZSum>(model); }
BZProduct* Factory::createBZProduct(ModelServices* model) { return create<BZProduct>(model); }
BZAbs* Factory::createBZAbs(ModelServices* model) { return create<BZAbs>(model); }
BZMinMax* Factory::createBZMinMax(ModelServices* model) { return create<BZMinMax>(model); }
BZSaturate* Factory::createBZSaturate(ModelServices* model) { return create<BZSaturate>(model); }
BZDataTypeConversion* Factory::createBZDataTypeConversion(ModelServices* model) {
  return create<BZDataTypeConversion>(model);
}

}  // namespace DVIR
