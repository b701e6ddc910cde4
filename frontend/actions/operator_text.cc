/*
 * Maps an operator name node to a fixed text, with the operator code checked before it indexes
 * operatorFunctionName.
 */
#include "frontend/actions/operator_text.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_ast_aux";

bool validCode(OverloadableOp op) { return 0 <= op && op < NUM_OVERLOADABLE_OPS; }

const char* allocationText(const ON_newDel* name) {
  if (name->isNew) return name->isArray ? "operator new[]" : "operator new";
  return name->isArray ? "operator delete[]" : "operator delete";
}

}  // namespace

const char* operatorText(const OperatorName* name) {
  switch (name->kind()) {
    case OperatorName::ON_NEWDEL:
      return allocationText(name->asON_newDelC());
    case OperatorName::ON_OPERATOR: {
      OverloadableOp op = name->asON_operatorC()->op;
      xassert(validCode(op));
      return operatorFunctionName[op];
    }
    // Conversion functions arrive here, as does any kind without its own case; the target type
    // plays no part in the text.
    default:
      return "conversion-operator";
  }
}

}  // namespace norba
