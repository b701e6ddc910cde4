// The semantic layer's way to an expression's text
// (frontend/sema/front_end_links.h). Alone in its file so that test programs
// with a stand-in of their own link without this one.
#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/front_end_links.h"

namespace norba {

FeString exprToString(const Expression* expr) { return expr->exprToString(); }

}  // namespace norba
