// The identifier text of an operator function's name, which the name actions
// intern as the `fakeName` of a PQ_operator or the name of an operator
// PQ_template. The name nodes are in frontend/ast/syntax_tree.h.
#ifndef NORBA_FRONTEND_ACTIONS_OPERATOR_NAME_TEXT_H
#define NORBA_FRONTEND_ACTIONS_OPERATOR_NAME_TEXT_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

// "operator new", "operator new[]", "operator delete" or "operator delete[]"
// for ON_newDel; "operator" and the operator's spelling for ON_operator (a
// code outside the operator table fails "validCode(op)"); "conversion-operator"
// for ON_conversion. The text is a constant, never freed.
const char* operatorText(const OperatorName* name);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_OPERATOR_NAME_TEXT_H
