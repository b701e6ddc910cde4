// Free-standing queries over syntax-tree lists. The auxiliary operations of
// single nodes (ambiguity joins, name and declarator queries, location
// texts) are members declared in syntax_tree.nodes and defined in
// ast_aux.cc; the generic ambiguity joins are in ambiguity_links.h.
#ifndef NORBA_FRONTEND_AST_AST_AUX_H
#define NORBA_FRONTEND_AST_AST_AUX_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

// Some parameter of the `next`-linked list has a default argument.
bool anyHaveDefaultArgs(const TemplateParameter* list);

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_AST_AUX_H
