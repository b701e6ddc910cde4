// Plain texts of possibly qualified names and of template-argument lists,
// built without a print context. The name texts themselves are the PQName
// members toText, qualifierText, qualifiedNameText and toString
// (syntax_tree.nodes), defined in name_text.cc with these helpers.
#ifndef NORBA_FRONTEND_AST_NAME_TEXT_H
#define NORBA_FRONTEND_AST_NAME_TEXT_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/fe_string.h"

namespace norba {

// "<", the arguments with ", " between, ">": the checked arguments `sargs`
// stand for the first syntactic arguments of `templArgs`, the syntactic
// texts for the rest; a leading "template" marker is skipped.
FeString templateArgumentsText(const STemplateArgumentList& sargs,
                               const TemplateArgument* templArgs);

// PQName::toString of `name`, for the semantic layer.
FeString pqNameToString(const PQName* name);

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NAME_TEXT_H
