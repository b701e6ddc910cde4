/*
 * Turns the operator text of a block into model statements. Each block class stores the text in
 * readParameters, so that has to run before buildOutput, which first refuses the forms it records
 * as unsupported, then checks the operand widths, builds the input assignments and last assigns an
 * expression over the inputs to outport 0. BZMath also settles the type it computes in before any
 * input is assigned, and marks the finished body with rounding and saturation.
 */
#include "engine/blocks/math_blocks.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/blocks/property_readers.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"
#include "engine/ir/helper_functions.h"
#include "engine/ir/language_object.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

bool isSingle(const TObject* type) { return type != nullptr && type->isSingle(); }

// The value cast to the output type when that is "single", else unchanged.
Expression asOutput(TObject* out, const Expression& value) { return isSingle(out) ? cast(out, value) : value; }

// The generated-code name of the remainder ("rt_rem") or modulus ("rt_mod")
// function for the output type.
std::string remainderName(const std::string& prefix, const TObject* out, const char* forDouble,
                          const char* forSingle) {
  // Floating outputs take the caller's fixed names and ignore the prefix. Integer names are
  // composed from sign and width: prefix "rt_rem" with a signed 16-bit output gives "rt_rems16_f",
  // and "rt_mod" with an unsigned 8-bit one gives "rt_modu8_f".
  if (out != nullptr && out->isDouble()) return forDouble;
  if (isSingle(out)) return forSingle;
  const std::string width = std::to_string(bitWidthOf(out));
  if (isSignedIntegerType(out)) return prefix + "s" + width + "_f";
  if (isUnsignedIntegerType(out)) return prefix + "u" + width + "_f";
  return prefix;
}

// The operator texts of the logic block: how inputs combine (Nop: not at
// all, only the first input counts) and whether the result is negated.
struct LogicOperator {
  const char* name;
  NodeKind combine;
  bool negated;
};

// The negated forms share the combining kind of their plain form. BitXor serves as a logical
// exclusive or because its operands are truth values, not raw inputs.
const LogicOperator kLogicOperators[] = {
    {"AND", Kind::LogicalAnd, false}, {"OR", Kind::LogicalOr, false}, {"NAND", Kind::LogicalAnd, true},
    {"NOR", Kind::LogicalOr, true},   {"XOR", Kind::BitXor, false},   {"NXOR", Kind::BitXor, true},
};

const struct {
  const char* name;
  NodeKind kind;
} kRelationalOperators[] = {
    {">", Kind::Greater}, {">=", Kind::GreaterEqual}, {"<", Kind::Less},
    {"<=", Kind::LessEqual}, {"==", Kind::Equal},     {"~=", Kind::NotEqual},
};

// The Math operators that have a statement ("conj" and any other text have
// none).
const char* const kMathOperators[] = {"exp", "log",        "10^u",  "log10", "magnitude^2", "square",
                                      "pow", "reciprocal", "hypot", "rem",   "mod"};

// Must stay in step with the branches of buildOperation: buildOutput does not look at that
// method's result, so a name listed here without a branch there would give no statement and no
// recorded reason.
bool isModelledMathOperator(const std::string& text) {
  return std::find(std::begin(kMathOperators), std::end(kMathOperators), text) != std::end(kMathOperators);
}

}  // namespace

bool BZMath::readParameters() {
  BZBlock::readParameters();
  roundingMethod_ = getStringProperty(getObject(), "RndMeth");
  saturate_ = getBoolProperty(getObject(), "SaturateOnIntegerOverflow");
  operator_ = getStringProperty(getObject(), "Operator");
  return true;
}

void BZMath::buildOutput() {
  if (!isModelledMathOperator(operator_)) {
    // "conj" skips only the console warning; it is still recorded as unsupported below.
    if (verboseFlag && operator_ != "conj") {
      std::cout << "warning: unsupported math function detected " << operator_ << "\n";
    }
    recordUnsupportedForm("the math function \"" + operator_ + "\" is not supported");
    buildUnsupportedOutput();
    return;
  }
  if (!operandWidthsFitOutput()) return;
  TObject* in = getInportBaseType(0);
  TObject* out = getOutportBaseType(0);
  // The arithmetic operators compute in the output type; the functions of a
  // floating input give a floating value that no form rounds into an
  // integer output.
  const bool arithmetic = operator_ == "magnitude^2" || operator_ == "square" || operator_ == "reciprocal";
  // The original node is kept beside the possibly converted one, because comparing the two
  // pointers later tells whether a conversion took place.
  ExpressionImpl* variable = getInportVariable(0);
  ExpressionImpl* first = variable;
  if (arithmetic || (isFloatingType(in) && isIntegerType(out))) {
    // Division is asked for separately because wrapping an operand early changes a quotient but
    // not the low bits of a product. In 8 bits 257 wraps to 1: the squares 66049 and 1 share the
    // low byte 1, while 1/257 is 0 and 1/1 is 1.
    first = operandAtOutputType(variable, in, operator_ == "reciprocal" ? OperandUse::Division
                                                                       : OperandUse::Arithmetic, saturate_);
    if (first == nullptr) return;
  }
  // Placed after the last early return and before the operator's statement, which reads the
  // variables assigned here.
  buildInputAssignments();
  // A converted operand is computed in the output type, an untouched one in its own; the constants
  // 10 and 1 in buildOperation take this type, so they match u0.
  buildOperation(first != variable ? out : in, out, Expression(first));
  // Comes last because it marks the body that the calls above have built.
  applyBodyRoundingMode(roundingMethod_, saturate_);
}

bool BZMath::buildOperation(TObject* in, TObject* out, const Expression& u0) {
  const std::string& op = operator_;
  if (op == "conj") return true;
  // Assigning to this handle builds the statement for the outport, which is why y0 is written
  // below but not returned.
  Expression y0 = outportExpression(0);
  if (op == "exp" || op == "log" || op == "log10") {
    y0 = asOutput(out, Expression(op, u0));
  } else if (op == "10^u") {
    y0 = asOutput(out, Expression("pow", constant(10, in), u0));
  } else if (op == "magnitude^2" || op == "square") {
    // No cast is needed: buildOutput has already asked for this operand at the output type.
    y0 = u0 * u0;
  } else if (op == "pow") {
    const Expression u1 = inportExpression(1);
    const Expression zero = constant(0, builtInTypeFor(BuiltIn::Double));
    const Expression whole = asOutput(out, Expression("floor", u1));
    // C's pow gives NaN for a negative base with a fractional exponent, so that case is computed
    // on -u0 and negated. For u0 = -4 and u1 = 1.5, floor gives 1, the test holds and the result
    // is -pow(4, 1.5) = -8. For u0 = -2 and u1 = 3 the exponent equals its floor, so plain pow
    // gives -8.
    const Expression fractionalNegative = (u0 < zero) && (u1 > whole);
    const Expression negative = -asOutput(out, Expression("pow", -u0, u1));
    const Expression positive = asOutput(out, Expression("pow", u0, u1));
    y0 = modelSwitch(fractionalNegative, negative, positive);
  } else if (op == "reciprocal") {
    y0 = constant(1, in) / u0;
  } else if (op == "hypot") {
    y0 = Expression(isSingle(out) ? "rt_hypotf" : "rt_hypotd", u0, inportExpression(1));
  } else if (op == "rem") {
    // A single output uses fmod, which returns double in C, so the result is cast back to single;
    // other outputs pass through asOutput unchanged.
    y0 = asOutput(out, Expression(remainderName("rt_rem", out, "rt_remd", "fmod"), u0, inportExpression(1)));
  } else if (op == "mod") {
    // The chosen name already depends on the output type, so the result is assigned without a
    // cast.
    y0 = Expression(remainderName("rt_mod", out, "rt_modd", "rt_modf"), u0, inportExpression(1));
  } else {
    return false;
  }
  return true;
}

bool BZTrigonometry::readParameters() {
  BZBlock::readParameters();
  operator_ = getStringProperty(getObject(), "Operator");
  return true;
}

void BZTrigonometry::buildOutput() {
  // "sincos" has two outputs that one call does not give.
  if (!isKnownModelFunction(operator_) || operator_ == "sincos") {
    recordUnsupportedForm("the trigonometric function \"" + operator_ + "\" is not supported");
    buildUnsupportedOutput();
    return;
  }
  if (!operandWidthsFitOutput()) return;
  buildInputAssignments();
  ArgumentList arguments;
  // Inputs become arguments in port order, which decides the result of a function that takes two.
  for (std::size_t i = 0; i < getInports().size(); ++i) arguments.push_back(getInportVariable(i));
  outportExpression(0) = asOutput(getOutportBaseType(0), Expression(makeBZFuncCall(operator_, arguments)));
}

bool BZLogic::readParameters() {
  BZBlock::readParameters();
  operator_ = getStringProperty(getObject(), "Operator");
  return true;
}

void BZLogic::buildOutput() {
  const std::size_t count = getInports().size();
  if (operator_ != "NOT" && count == 1) {
    if (verboseFlag) std::cout << "TODO: unsupported logic operation\n";
    // The operation over the elements of one input has no statement.
    recordUnsupportedForm("a logical " + operator_ + " of one input is not supported");
    buildUnsupportedOutput();
    return;
  }
  if (count > 1 && !operandWidthsFitOutput()) return;
  buildInputAssignments();
  // Without inputs there is no port 0 for truth(0) to test.
  if (count == 0) return;
  // Each input is tested at its own port's type (a boolean input and an
  // int8 input of one block do not share a type); one zero per type.
  std::vector<std::pair<TObject*, ExpressionImpl*>> zeros;
  auto zeroOf = [&zeros](TObject* type) {
    for (const auto& [known, zero] : zeros) {
      if (known == type) return zero;
    }
    zeros.emplace_back(type, makeConst(0, type));
    return zeros.back().second;
  };
  // Reduces an input to 0 or 1, which the exclusive forms rely on: raw values 5 and 3 would give 5
  // ^ 3 = 6, whereas (5 != 0) ^ (3 != 0) is 0.
  auto truth = [&](std::size_t i) -> ExpressionImpl* {
    TObject* type = getInportBaseType(i);
    ExpressionImpl* input = getInportVariable(i);
    return type != nullptr && type->isBoolean() ? input : makeNotEqual(input, zeroOf(type));
  };
  // Handled apart from the table because it combines nothing and reads the first input only.
  if (operator_ == "NOT") {
    outportExpression(0) = !Expression(truth(0));
    return;
  }
  ExpressionImpl* accumulated = truth(0);
  for (const LogicOperator& logic : kLogicOperators) {
    if (operator_ != logic.name) continue;
    // Folds from the left and negates once at the end, so NOR of a, b and c becomes !((a || b) ||
    // c).
    for (std::size_t i = 1; i < count; ++i) accumulated = makeBinary(accumulated, truth(i), logic.combine);
    if (logic.negated) accumulated = makeNot(accumulated);
  }
  outportExpression(0) = Expression(accumulated);
}

bool BZRelationalOperator::readParameters() {
  BZBlock::readParameters();
  operator_ = getStringProperty(getObject(), "Operator");
  return true;
}

void BZRelationalOperator::buildOutput() {
  // The text is checked before any input is assigned, so the loop below is certain to find its
  // entry.
  const bool known = std::any_of(std::begin(kRelationalOperators), std::end(kRelationalOperators),
                                 [this](const auto& relation) { return operator_ == relation.name; });
  if (!known) {
    recordUnsupportedForm("the relational operator \"" + operator_ + "\" is not supported");
    buildUnsupportedOutput();
    return;
  }
  if (!operandWidthsFitOutput()) return;
  buildInputAssignments();
  for (const auto& relation : kRelationalOperators) {
    if (operator_ != relation.name) continue;
    Expression y0 = outportExpression(0);
    const Expression u0 = inportExpression(0);
    // Both inputs are compared as their ports deliver them; no conversion to a common type is
    // added here.
    y0 = Expression(makeBinary(u0.getNode(), inportExpression(1).getNode(), relation.kind));
  }
}

BZMath* Factory::createBZMath(ModelServices* model) { return create<BZMath>(model); }
BZTrigonometry* Factory::createBZTrigonometry(ModelServices* model) { return create<BZTrigonometry>(model); }
BZLogic* Factory::createBZLogic(ModelServices* model) { return create<BZLogic>(model); }
BZRelationalOperator* Factory::createBZRelationalOperator(ModelServices* model) {
  return create<BZRelationalOperator>(model);
}

}  // namespace DVIR
