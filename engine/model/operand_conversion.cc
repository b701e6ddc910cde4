/*
 * Decides whether an operand may be cast to the output type before the operation without changing
 * the result, and words the refusal when it may not. The tests run from pairs left alone, through
 * casts that keep every value, to wrapping integer arithmetic; what remains is unsupported.
 */
#include "engine/model/operand_conversion.h"

#include "engine/ir/builtin_type.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/type.h"

namespace DVIR {

namespace {

bool isArithmetic(const TObject* type) {
  return type != nullptr && type->isBuildIn() && (isIntegerType(type) || isFloatingType(type) || type->isBoolean());
}

std::string typeName(const TObject* type) {
  return type != nullptr && type->isBuildIn() ? builtInKindName(static_cast<const BuildInType*>(type)->getKind())
                                              : std::string("unknown");
}

}  // namespace

OperandConversion operandConversion(const TObject* operand, const TObject* output, OperandUse use, bool saturate) {
  // None does not mean that the types match: a null or structure type and a boolean output end
  // here too.
  if (operand == output || !isArithmetic(operand) || !isArithmetic(output) || output->isBoolean()) {
    return OperandConversion::None;
  }
  const bool integerOperand = isIntegerType(operand) || operand->isBoolean();
  // A floating operand passes only for Choice, since arithmetic carried out in a wider type could
  // round differently.
  if (keepsEveryValue(operand, output) && (use == OperandUse::Choice || integerOperand)) {
    return OperandConversion::ToOutput;
  }
  // Integer +, - and * give the same low bits whatever type they are
  // carried out in, so a wrapping block may convert first.
  if (use == OperandUse::Arithmetic && !saturate && integerOperand && isIntegerType(output)) {
    // With int32 300 + 5 into uint8, converting first gives 44 + 5 = 49, the same as 305 modulo
    // 256.
    return OperandConversion::ToOutput;
  }
  return OperandConversion::Unsupported;
}

std::string unsupportedConversionReason(const TObject* operand, const TObject* output) {
  return "an input of type " + typeName(operand) + " computed into an output of type " + typeName(output) +
         " is not supported";
}

}  // namespace DVIR
