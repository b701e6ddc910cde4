// The identifier texts that stand for operator function names in the syntax
// tree ("operator+", "operator new[]", "conversion-operator"). The grammar
// actions intern them as the names of operator and template names
// (class_template_actions.cc); the codes are those of cc_flags.h.
#ifndef NORBA_FRONTEND_ACTIONS_OPERATOR_TEXT_H
#define NORBA_FRONTEND_ACTIONS_OPERATOR_TEXT_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

// The function name of `name` (not null): "operator new", "operator new[]",
// "operator delete" or "operator delete[]" for allocation functions,
// "operator" and the spelling for an overloadable operator, and
// "conversion-operator" for a conversion function. A constant text; an
// operator code outside the overloadable operators fails "validCode(op)".
const char* operatorText(const OperatorName* name);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_OPERATOR_TEXT_H
