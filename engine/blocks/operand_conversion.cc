#include "engine/blocks/operand_conversion.h"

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
  if (operand == output || !isArithmetic(operand) || !isArithmetic(output) || output->isBoolean()) {
    return OperandConversion::None;
  }
  if (isFloatingType(operand)) {
    // A floating value computed in its own type and converted to another
    // floating output keeps its form; no form rounds it into an integer.
    return isFloatingType(output) ? OperandConversion::None : OperandConversion::Unsupported;
  }
  if (keepsEveryValue(operand, output)) return OperandConversion::ToOutput;
  // Rounding into a floating type keeps the order of values, so a choice
  // may convert first; integer +, - and * give the same low bits whatever
  // type they are carried out in, so a wrapping block may too.
  if (use == OperandUse::Choice && isFloatingType(output)) return OperandConversion::ToOutput;
  if (use == OperandUse::Arithmetic && !saturate && isIntegerType(output)) return OperandConversion::ToOutput;
  return OperandConversion::Unsupported;
}

std::string unsupportedConversionReason(const TObject* operand, const TObject* output) {
  return "an input of type " + typeName(operand) + " computed into an output of type " + typeName(output) +
         " is not supported";
}

}  // namespace DVIR
