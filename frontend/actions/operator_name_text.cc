/*
 * Chooses a constant text by the kind of the name node, reading flags for new and delete and
 * indexing operatorFunctionName for other operators.
 */
#include "frontend/actions/operator_name_text.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

const char kAssertSource[] = "operator_name_text";

const char* newDeleteText(const ON_newDel* name) {
  if (name->isNew) return name->isArray ? "operator new[]" : "operator new";
  return name->isArray ? "operator delete[]" : "operator delete";
}

}  // namespace

const char* operatorText(const OperatorName* name) {
  switch (name->kind()) {
    case OperatorName::ON_NEWDEL:
      return newDeleteText(name->asON_newDelC());
    case OperatorName::ON_OPERATOR: {
      const OverloadableOp op = name->asON_operatorC()->op;
      // The unsigned cast makes a negative code huge, so one comparison guards both ends of the
      // table before it is indexed.
      if ((unsigned)op >= (unsigned)NUM_OVERLOADABLE_OPS) xfailure("validCode(op)");
      return operatorFunctionName[op];
    }
    case OperatorName::ON_CONVERSION:
      return "conversion-operator";
    default:
      xfailure("bad OperatorName kind");
  }
}

}  // namespace norba
